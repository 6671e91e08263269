// The studio's log file: one line per call under a leaf lock, flushed at once.
#include "studio/log.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "log_internal.h"
#include "services_sys.h"
#include "studio/diag.h"
#include "studio/lang.h"
#include "studio/watch.h"

namespace studio {
namespace log_local {
namespace {

// Writes timestamped lines to one file per run and judges from the newest earlier file whether the
// run before ended properly. log_open clears the run's figures, prunes old files, judges the last
// one and only then creates its own; logf formats a line and hands it to write_line, which writes
// under the mutex. The "exit line: on" line from log_open and the "clean" line from log_exit are
// the pair ended_cleanly looks for, so their wording and the line prefix must change together with
// the code that reads them.
const char* const names[4] = {"ERROR", "warn", "info", "detail"};
// Earlier logs kept beside the new one, and the same count of performance files.
constexpr size_t kKeep = 9;
// Names tried for a start within one second of another: "_02" to "_99" after the time.
constexpr int kSameSecondNames = 99;

struct State {
  FILE* log = nullptr;
  bool detail = false;
  std::mutex mutex;
  uint32_t start = 0;
  std::filesystem::path stem;
  int errors = 0, warnings = 0;
  std::filesystem::path prev_unclean;
  int window = 0;
  std::thread::id ui_thread;
  int most_windows = 0, most_tabs = 0;
  double slowest_ms = 0;
  std::string slowest;
};

// Built on first use, so a call made while other static objects are being set up already finds it
// ready.
State& state() {
  static State s;
  return s;
}

const Probes* g_probes = nullptr;

std::vector<std::string> matching(const std::filesystem::path& folder, const char* suffix) {
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  // A folder of ours holds a few dozen files; the bound keeps a crowded one cheap.
  for (size_t n = 0; !ec && it != end && n < 100000; it.increment(ec), ++n) {
    const std::string name = it->path().filename().string();
    // 7 is the length of "studio-"; the size test keeps the prefix and the suffix from sharing
    // characters.
    if (name.size() >= 7 + strlen(suffix) && name.starts_with("studio-") && name.ends_with(suffix)) out.push_back(name);
  }
  // Plain code-unit order: the fixed-width date and time put the oldest first.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    const std::u16string wa = widen(a), wb = widen(b);
    return wa < wb;
  });
  return out;
}

// The text of one line: every control character escaped, so that a caller's text (a file
// name may hold a line break) can never start a line of its own.
void append_escaped(std::string& out, const char* text, size_t n) {
  static const char hex[] = "0123456789abcdef";
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F) {
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}

void write_line(Level level, const char* area, const char* text, size_t n) {
  State& s = state();
  // The mutex is not recursive: code that holds it must not call logf, or the thread would wait
  // for itself.
  std::lock_guard<std::mutex> lock(s.mutex);
  // With no file open the line is dropped, and its error or warning is not counted either.
  if (!s.log) return;
  if (level == Level::Error) ++s.errors;
  if (level == Level::Warn) ++s.warnings;
  char tag[16] = "";
  // Only lines from the thread that opened the log carry the window number; those of other threads
  // leave the column blank.
  if (s.window > 0 && std::this_thread::get_id() == s.ui_thread) snprintf(tag, sizeof tag, "w%d", s.window);
  tag[7] = 0;
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps past 32 bits
  // once during a run.
  const uint32_t ms = log_ticks_ms() - s.start;
  char prefix[96];
  snprintf(prefix, sizeof prefix, "%8.3f %-6s %-3s [", double(ms) / 1000.0, names[int(level) & 3], tag);
  // The area and the text are escaped but the final line break is not, so one call always makes
  // exactly one line.
  std::string line = prefix;
  append_escaped(line, area ? area : "", area ? strlen(area) : 0);
  line += "] ";
  append_escaped(line, text, n);
  line += '\n';
  fwrite(line.data(), 1, line.size(), s.log);
  fflush(s.log);
}

}  // namespace
}  // namespace log_local

namespace log_detail {

// Reads the prefix that write_line prints and accepts only if it ends exactly at `at`. In "
// 12.345 info   w1  [exit] clean" it passes the blanks, 12, the dot, three digits, info and w1,
// and stops at the bracket. A change to the prefix format has to be made here too.
bool exit_line_at(const std::string& tail, size_t at) {
  // The exit line's area stands after the line's own prefix: the seconds, the level word
  // "info", an optional window tag and blanks. Text inside another line never matches.
  const size_t line_start = tail.rfind('\n', at == 0 ? 0 : at - 1);
  size_t p = (line_start == std::string::npos || at == 0) ? 0 : line_start + 1;
  if (at == 0) return false;
  const auto skip_blanks = [&] {
    while (p < at && tail[p] == ' ') ++p;
  };
  skip_blanks();
  size_t digits = 0;
  while (p < at && tail[p] >= '0' && tail[p] <= '9') ++p, ++digits;
  if (digits == 0 || p >= at || tail[p] != '.') return false;
  ++p;
  for (int k = 0; k < 3; ++k, ++p)
    if (p >= at || tail[p] < '0' || tail[p] > '9') return false;
  if (p >= at || tail[p] != ' ') return false;
  skip_blanks();
  if (tail.compare(p, 4, "info") != 0) return false;
  p += 4;
  if (p >= at || tail[p] != ' ') return false;
  skip_blanks();
  if (p < at && tail[p] == 'w') {
    ++p;
    size_t n = 0;
    while (p < at && tail[p] >= '0' && tail[p] <= '9') ++p, ++n;
    if (n == 0 || p >= at || tail[p] != ' ') return false;
    skip_blanks();
  }
  return p == at;
}

bool ended_cleanly(const std::filesystem::path& path) {
  FILE* f = fopen(path.c_str(), "rb");
  // A file that can't be opened counts as clean, so it never raises a report of a crash.
  if (!f) return true;
  std::string head(4096, '\0');
  head.resize(fread(head.data(), 1, head.size(), f));
  bool clean = true;
  // Only a log that announces its exit line can be judged by the lack of one; others count as
  // clean. The announcement has to stand in the first 4096 bytes, which is why log_open writes it
  // among its first lines.
  if (head.find("[log] exit line: on") != std::string::npos) {
    std::string tail(8192, '\0');
    long size = 0;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    const long from = size > 8192 ? size - 8192 : 0;
    if (size >= 0 && fseek(f, from, SEEK_SET) == 0) {
      tail.resize(fread(tail.data(), 1, tail.size(), f));
      clean = false;
      // The words may also occur inside another line's text, so the search goes on until a match
      // is a line of its own or the last 8192 bytes are used up.
      for (size_t at = tail.find("[exit] clean"); at != std::string::npos; at = tail.find("[exit] clean", at + 1)) {
        if (exit_line_at(tail, at)) {
          clean = true;
          break;
        }
      }
    }
  }
  fclose(f);
  return clean;
}

}  // namespace log_detail

// Keeps the pointer, not a copy, so the object must live as long as it is set. Set it before
// log_open if the start time is to come from the same clock as the later lines.
void set_probes(const Probes* probes) { log_local::g_probes = probes; }

uint32_t log_ticks_ms() {
  using namespace log_local;
  return g_probes && g_probes->ticks_ms ? g_probes->ticks_ms() : sys::tick_ms();
}

uint32_t log_start_ticks() { return log_local::state().start; }

std::filesystem::path log_stem() { return log_local::state().stem; }

std::string clock_text(bool date) {
  const sys::LocalTime t = sys::local_time();
  char buf[40];
  if (date)
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  else snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

Usage usage_now() {
  using namespace log_local;
  if (g_probes && g_probes->usage) return g_probes->usage();
  Usage u;
  // Figures that can't be read become 0, memory and I/O separately, so one failing does not lose
  // the other.
  if (!sys::memory_usage(u)) u.working_mb = u.private_mb = u.peak_mb = 0;
  if (!sys::io_usage(u.read_mb, u.written_mb)) u.read_mb = u.written_mb = 0;
  return u;
}

void log_open(const std::filesystem::path& folder, bool detail) {
  using namespace log_local;
  State& s = state();
  {
    // From here until the new file is stored below, lines from other threads are dropped. The lock
    // is released in between because the closing lines of this function go through logf, which
    // takes it itself.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.log && s.log != stderr) fclose(s.log);
    s.log = nullptr;
    s.errors = s.warnings = 0;
    s.prev_unclean.clear();
    s.window = 0;
    s.most_windows = s.most_tabs = 0;
    s.slowest_ms = 0;
    s.slowest.clear();
  }
  s.detail = detail;
  s.start = log_ticks_ms();
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);

  // Listed before the new file exists; otherwise the last name would be this run's own log.
  std::vector<std::string> logs = matching(folder, ".log");
  if (!logs.empty()) {
    if (logs.size() > kKeep) {
      // The oldest come first in the list. With 12 logs, the first 3 go, each with the .dmp file
      // of the same name, and 9 stay.
      for (size_t i = 0; i < logs.size() - kKeep; ++i) {
        std::filesystem::remove(folder / logs[i], ec);
        std::filesystem::remove(folder / (logs[i].substr(0, logs[i].size() - 4) + ".dmp"), ec);
      }
    }
    // The newest earlier log is never among the removed ones, so it can still be judged after the
    // pruning.
    if (!log_detail::ended_cleanly(folder / logs.back())) s.prev_unclean = folder / logs.back();
  }
  std::vector<std::string> perfs = matching(folder, "_perf.csv");
  if (perfs.size() > kKeep)
    for (size_t i = 0; i < perfs.size() - kKeep; ++i) std::filesystem::remove(folder / perfs[i], ec);

  const sys::LocalTime t = sys::local_time();
  char base[64];
  snprintf(base, sizeof base, "studio-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  watch_restart(usage_now());

  // Created exclusively: a start within the same second takes the next free name and
  // never writes into another run's log.
  FILE* f = nullptr;
  std::string chosen = base;
  // The first try has no number and the second ends in "_02". Only a name already taken leads to
  // another try; a failure for another reason, such as a folder that can't be written, ends the
  // search with no file.
  for (int k = 1; k <= kSameSecondNames && !f; ++k) {
    char name[80];
    if (k == 1) snprintf(name, sizeof name, "%s", base);
    else snprintf(name, sizeof name, "%s_%02d", base, k);
    bool existed = false;
    f = sys::create_exclusive(folder / (std::string(name) + ".log"), existed);
    chosen = name;
    if (!f && !existed) break;
  }
  // Standard error is redirected only if nobody would see it, so a terminal or pipe that receives
  // it keeps its output.
  if (f && sys::standard_error_unused()) sys::join_standard_error(f);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.log = f;
    // Set even when no file could be made; log_file_path tells the two cases apart by returning an
    // empty path.
    s.stem = folder / chosen;
    s.ui_thread = std::this_thread::get_id();
  }
  logf(Level::Info, "app", "%s", diag_build_stamp());
  logf(Level::Info, "log", "exit line: on");
  logf(Level::Info, "app", "started %s (local time)", clock_text(true).c_str());
  logf(Level::Info, "app", "exe loaded at 0x%llx, linked %08lx (for crash reports)",
       static_cast<unsigned long long>(sys::image_load_address()), static_cast<unsigned long>(sys::image_link_time()));
}

void logf(Level level, const char* area, const char* format, ...) {
  using namespace log_local;
  State& s = state();
  // Tested before formatting, so detail lines cost next to nothing while detail is off.
  if (level == Level::Detail && !s.detail) return;
  char small[512];
  va_list ap;
  va_start(ap, format);
  const int n = vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  if (n < 0) return;
  // n does not count the closing zero, so 511 characters still fit and 512 take the second path.
  if (size_t(n) < sizeof small) {
    write_line(level, area, small, size_t(n));
    return;
  }
  std::string big(size_t(n) + 1, '\0');
  // The first vsnprintf used up the argument list, so it has to be started again for the second
  // pass.
  va_start(ap, format);
  vsnprintf(big.data(), big.size(), format, ap);
  va_end(ap);
  write_line(level, area, big.data(), size_t(n));
}

// Empty when the run before ended properly, when there was none, or after log_forget_previous.
std::filesystem::path previous_run_unclean() { return log_local::state().prev_unclean; }

void log_set_window(int window) { log_local::state().window = window; }

void log_note_open(int windows, int tabs) {
  using namespace log_local;
  State& s = state();
  s.most_windows = std::max(s.most_windows, windows);
  s.most_tabs = std::max(s.most_tabs, tabs);
}

void log_note_step(const char* step, double ms) {
  using namespace log_local;
  State& s = state();
  // Strictly greater: of two steps that took equally long, the first keeps its place.
  if (ms > s.slowest_ms) {
    s.slowest_ms = ms;
    s.slowest = step ? step : "";
  }
}

// Leaves out the line's first word and logs the rest: "12 open file" becomes "open file". A line
// of a single word is logged whole.
void log_trail_line(const char* line) {
  if (!line) return;
  const char* p = line;
  while (*p == ' ') ++p;
  const char* word_end = strchr(p, ' ');
  if (word_end) {
    const char* rest = word_end;
    while (*rest == ' ') ++rest;
    if (*rest) {
      logf(Level::Info, "do", "%s", rest);
      return;
    }
  }
  logf(Level::Info, "do", "%s", line);
}

void log_flush() {
  using namespace log_local;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.log) fflush(s.log);
  // Runs with the log's mutex still held, so nothing inside it may call logf.
  perf_flush();
}

void log_exit(int windows, size_t tabs) {
  using namespace log_local;
  State& s = state();
  const Usage u = usage_now();
  // Counts the current windows and tabs first, so the "at most" figures are never below the ones
  // printed at exit.
  log_note_open(windows, int(tabs));
  // The area "exit", the level Info and the leading word "clean" are what the next start searches
  // for.
  logf(Level::Info, "exit",
       "clean at %s: %d window(s), %zu tab(s); %d warning(s), %d error(s); memory peak %.0f MB working set, %.0f MB "
       "private; at most %d window(s) and %d tab(s) open; the slowest step: %s (%.0f ms)",
       clock_text(false).c_str(), windows, tabs, s.warnings, s.errors, u.peak_mb, u.private_mb, s.most_windows,
       s.most_tabs, s.slowest.empty() ? "none timed" : s.slowest.c_str(), s.slowest_ms);
}

void log_forget_previous() {
  using namespace log_local;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.prev_unclean.clear();
}

void log_discard() {
  using namespace log_local;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Without an open file nothing is removed, so a second call does no harm.
  if (!s.log) return;
  fclose(s.log);
  s.log = nullptr;
  std::error_code ec;
  // The extension is appended to the stem as text, the same way the name was put together in
  // log_open.
  std::filesystem::remove(std::filesystem::path(s.stem.string() + ".log"), ec);
}

std::filesystem::path log_file_path() {
  using namespace log_local;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.log) return {};
  return std::filesystem::path(s.stem.string() + ".log");
}

}  // namespace studio
