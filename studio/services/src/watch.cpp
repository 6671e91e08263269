// The resource watch and the performance rows, on the window thread.
#include "studio/watch.h"

#include <stdio.h>

#include <deque>
#include <mutex>
#include <string>

#include "log_internal.h"
#include "services_sys.h"
#include "studio/lang.h"
#include "studio/log.h"

namespace studio {
namespace {

constexpr size_t kWarningsKept = 20;

// Every difference is taken from last, while base holds the level after loading and counts only
// once have_base is set. The two warned figures are the levels at which a warning was last raised.
struct Watch {
  Usage last;
  Usage base;
  bool have_base = false;
  std::deque<std::string> warnings;
  double warned_private = 0, warned_growth = 0;
};

struct Perf {
  FILE* file = nullptr;
  bool off = false;
  // A wall_last of zero means there is no earlier sample to measure from.
  uint64_t cpu_last = 0, wall_last = 0;
  int slow_run = 0, busy_run = 0;
  uint32_t warned[4] = {0, 0, 0, 0};
  std::filesystem::path path;
};

Watch& watch() {
  static Watch w;
  return w;
}

Perf& perf() {
  static Perf p;
  return p;
}

// Without a frame source perf_tick writes zeros; without a processor or graphics memory source the
// sys functions are asked instead.
FrameStatsFn g_viewer_stats = nullptr;
FrameStatsFn g_page_stats = nullptr;
CpuTimesFn g_cpu_times = nullptr;
GpuMemoryFn g_gpu_memory = nullptr;

std::u16string num(double v) {
  char buf[48];
  snprintf(buf, sizeof buf, "%.1f", v);
  return widen(buf);
}

// The key is kept for watch_lines and the text goes to the log. Repeats are kept too, and past 20
// the oldest goes first.
void raise_warning(const char* key, const char* text, const char* place) {
  Watch& w = watch();
  w.warnings.push_back(key);
  while (w.warnings.size() > kWarningsKept) w.warnings.pop_front();
  logf(Level::Warn, "watch", "%s (after %s)", text, place);
}

// Gives the load since the previous successful call as a share of all processors: 2 s of busy time
// over 1 s on 8 processors is 25. The first call only stores its sample and returns -1, as does a
// failed reading.
double cpu_pct_now() {
  Perf& p = perf();
  uint64_t busy = 0, now = 0;
  unsigned processors = 0;
  const bool ok = g_cpu_times ? g_cpu_times(busy, now, processors) : sys::cpu_times(busy, now, processors);
  if (!ok) return -1;
  double answer = -1;
  if (p.wall_last != 0 && p.wall_last < now)
    answer = double(busy - p.cpu_last) * 100.0 / (double(now - p.wall_last) * double(processors ? processors : 1));
  p.cpu_last = busy;
  p.wall_last = now;
  return answer;
}

// The drivers' own figures of this process's graphics memory; -1 where none reports one.
double gpu_mb_now() {
  double mb = 0;
  const bool ok = g_gpu_memory ? g_gpu_memory(mb) : sys::gpu_memory_mb(mb);
  return ok ? mb : -1;
}

// The format must take exactly two floating-point values, and kind indexes warned, so it stays
// within 0 to 3.
void perf_warn(int kind, const char* format, double a, double b) {
  Perf& p = perf();
  const uint32_t now = log_ticks_ms();
  // At most one warning of a kind per minute; the unsigned difference stays right when the tick
  // counter wraps.
  if (p.warned[kind] != 0 && uint32_t(now - p.warned[kind]) <= 59999) return;
  // Zero means never warned, so a tick of 0 is stored as 1.
  p.warned[kind] = now ? now : 1;
  char text[200];
  snprintf(text, sizeof text, format, a, b);
  logf(Level::Warn, "perf", "%s", text);
}

}  // namespace

void watch_restart(const Usage& sample) {
  watch() = Watch{};
  watch().last = sample;
  Perf& p = perf();
  // The file is closed before the state is replaced, or its handle would be lost. The next
  // perf_tick opens its file with "w", which empties an existing one.
  if (p.file) fclose(p.file);
  p = Perf{};
}

void set_frame_stats_sources(FrameStatsFn viewer, FrameStatsFn page) {
  g_viewer_stats = viewer;
  g_page_stats = page;
}

void set_cpu_times_source(CpuTimesFn source) { g_cpu_times = source; }

void set_gpu_memory_source(GpuMemoryFn source) { g_gpu_memory = source; }

void watch_check(const char* place) { watch_line(place, nullptr); }

void log_state(const char* state) { watch_line("the last 30 s", state); }

// The place must not be null even when a state is given, since the warnings name it.
void watch_line(const char* place, const char* state) {
  Watch& w = watch();
  const Usage u = usage_now();
  const double read = u.read_mb - w.last.read_mb, written = u.written_mb - w.last.written_mb;
  if (state) {
    logf(
        Level::Info, "state",
        "%s, %s; memory: private %.1f MB, working set %.1f MB (peak %.1f); read %.1f MB, wrote %.2f MB in the last 30 s",
        clock_text(false).c_str(), state, u.private_mb, u.working_mb, u.peak_mb, read, written);
  } else {
    logf(Level::Info, "watch",
         "after %s: private %.1f MB, working set %.1f MB (peak %.1f), read %.1f MB, wrote %.2f MB", place, u.private_mb,
         u.working_mb, u.peak_mb, read, written);
  }
  // Warns again only after a further 50 MB: 610 warns, 655 stays silent, 661 warns.
  if (u.private_mb > 600 && u.private_mb > w.warned_private + 50) {
    w.warned_private = u.private_mb;
    raise_warning("studio.dev.warn.private", "private memory above the 600 MB budget", place);
  }
  // With a base of 300 MB the first warning comes above 450; after one at 455 the next needs more
  // than 505.
  if (w.have_base && u.private_mb > w.base.private_mb + 150 && u.private_mb > w.warned_growth + 50) {
    w.warned_growth = u.private_mb;
    raise_warning("studio.dev.warn.growth", "memory has grown 150 MB past its level after loading", place);
  }
  if (read > 200) raise_warning("studio.dev.warn.read", "one piece of work read more than 200 MB", place);
  if (written > 5) raise_warning("studio.dev.warn.written", "more than 5 MB written since the last check", place);
  // The base is taken once, after the growth test, and stays until watch_restart.
  if (!w.have_base && std::string(place) == "first load") {
    w.base = u;
    w.have_base = true;
  }
  w.last = u;
}

// Takes its own sample and leaves last alone, so showing these lines does not shorten the span the
// next check measures.
std::vector<std::u16string> watch_lines() {
  const Watch& w = watch();
  const Usage u = usage_now();
  std::vector<std::u16string> out;
  out.push_back(tx("studio.dev.memory",
                   {{"private", num(u.private_mb)}, {"working", num(u.working_mb)}, {"peak", num(u.peak_mb)}}));
  out.push_back(tx("studio.dev.disk", {{"read", num(u.read_mb)}, {"written", num(u.written_mb)}}));
  if (w.have_base) out.push_back(tx("studio.dev.base", {{"private", num(w.base.private_mb)}}));
  out.push_back(tx(w.warnings.empty() ? "studio.dev.ok" : "studio.dev.out_of_place"));
  for (const std::string& key : w.warnings) out.push_back(u"  " + tx(key.c_str()));
  return out;
}

// Moves only the disk totals forward, so reads and writes up to now are not charged to the next
// check.
void watch_forget_io() {
  Watch& w = watch();
  const Usage u = usage_now();
  w.last.read_mb = u.read_mb;
  w.last.written_mb = u.written_mb;
}

void perf_tick(const char* where) {
  Perf& p = perf();
  const std::filesystem::path stem = log_stem();
  // An empty stem is tried again on the next tick, but a failed open sets off and ends the rows
  // until watch_restart.
  if (p.off || stem.empty()) return;
  if (!p.file) {
    p.path = stem.string() + "_perf.csv";
    p.file = fopen(p.path.c_str(), "w");
    if (!p.file) {
      p.off = true;
      p.path.clear();
      return;
    }
    fputs("# Velmaris Studio performance, one row a second (studio/win32/log perf_tick)\n", p.file);
    fputs(
        "seconds,where,frames,avg_ms,worst_ms,private_mb,ram_mb,cpu_pct,gpu_mb,page_frames,page_avg_ms,page_worst_ms\n",
        p.file);
  }
  int frames = 0, page_frames = 0;
  double mean = 0, worst = 0, page_mean = 0, page_worst = 0;
  if (g_viewer_stats) g_viewer_stats(frames, mean, worst);
  if (g_page_stats) g_page_stats(page_frames, page_mean, page_worst);
  const Usage u = usage_now();
  const double cpu = cpu_pct_now();
  const double gpu = gpu_mb_now();
  const double seconds = double(uint32_t(log_ticks_ms() - log_start_ticks())) / 1000.0;
  fprintf(p.file, "%.1f,%s,%d,%.2f,%.2f,%.1f,%.1f,%.1f,%.1f,%d,%.2f,%.2f\n", seconds, where ? where : "", frames, mean,
          worst, u.private_mb, u.working_mb, cpu, gpu, page_frames, page_mean, page_worst);
  // Flushed per row so that the rows written so far survive a crash of the process.
  fflush(p.file);
  if (worst > 250) perf_warn(0, "the 3D view stalled: a frame took %.0f ms (%.0f frames this second)", worst, frames);
  // The fifth slow tick in a row warns. A tick with fewer than 10 frames also resets the run, so
  // an idle view does not count as slow.
  if (frames > 9 && mean > 20) {
    if (++p.slow_run > 4)
      perf_warn(1, "the 3D view runs slow: %.1f ms a frame for 5 seconds (%.0f frames a second)", mean, frames);
  } else {
    p.slow_run = 0;
  }
  // An unknown load of -1 resets the run like a quiet tick; the tenth busy tick in a row warns.
  if (cpu > 50) {
    if (++p.busy_run > 9)
      perf_warn(2, "the processor stayed busy: %.0f%% of the machine for 10 seconds (%.0f)", cpu, 10);
  } else {
    p.busy_run = 0;
  }
  if (gpu > 2048) perf_warn(3, "graphics memory above the 2048 MB budget: %.0f MB (%.0f)", gpu, 0);
}

std::filesystem::path perf_file_path() { return perf().file ? perf().path : std::filesystem::path(); }

void perf_flush() {
  if (perf().file) fflush(perf().file);
}

}  // namespace studio
