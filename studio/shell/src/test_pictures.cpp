// The flash test's judging of composed frames and the several-window test picture.
#include "studio/test_pictures.h"

#include <SDL3/SDL_video.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "studio/hit.h"
#include "studio/log.h"
#include "vask_core.h"

namespace studio {

namespace {

// Judges screen reads for white flashes and builds one picture out of several windows, logging the
// results and writing PNGs beside the log. A flash test goes through flash_test_start, then
// flash_test_frame for each read, then flash_test_finish, which share one FlashRun; flash_judge
// does the measuring on a record of its caller's, so it can work without a running test.
// drag_test_shot_of places the windows' pixels by their screen positions through compose_shot and
// cuts the result to the displays. Both kinds of rectangle union, of windows and of displays,
// treat an empty rectangle as absent.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Without a log file the picture goes to the current folder.
std::string in_logs(const char* name) {
  const std::filesystem::path log = log_file_path();
  const std::filesystem::path folder = log.empty() ? std::filesystem::path(".") : log.parent_path();
  return (folder / name).string();
}

// Text past 511 characters is cut off, so long lines are put together from several short calls.
// The attribute lets the compiler check the arguments against the format.
__attribute__((format(printf, 1, 2))) std::string format(const char* f, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// ran stays set once a test has begun, while running ends with it; together they allow one test
// per run of the program.
struct FlashRun {
  FlashRecord record;
  bool running = false;
  bool ran = false;
  std::chrono::steady_clock::time_point start;
};

FlashRun& flash_run() {
  static FlashRun run;
  return run;
}

// The image only borrows the vector's pixels, so it must not be freed here. The cast is needed
// because VaskImage holds a non-const pointer.
bool write_png(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) {
  VaskImage image{w, h, const_cast<uint8_t*>(rgba.data())};
  return w > 0 && h > 0 && vask_png_write(path.c_str(), &image) != 0;
}

}  // namespace

// Later parts cover earlier ones. Windows at 0,0 and 150,0, each 100x100, with grow 40 make an
// area from -40,-40 to 290,140; on a screen that starts at 0,0 and is large enough, 290x140 pixels
// remain. On failure rgba and area are left untouched.
bool compose_shot(const std::vector<ShotPart>& parts, const SDL_Rect& screen, int grow, std::vector<uint8_t>& rgba,
                  SDL_Rect& area) {
  SDL_Rect u{};
  for (const ShotPart& p : parts) {
    if (p.at.w <= 0 || p.at.h <= 0) continue;
    // The copying below trusts the part's size, so a buffer too short for it is refused here.
    if (p.rgba.size() < size_t(p.at.w) * size_t(p.at.h) * 4) return false;
    u = unite(u, p.at);
  }
  if (u.w <= 0 || u.h <= 0) return false;
  SDL_Rect grown{u.x - grow, u.y - grow, u.w + 2 * grow, u.h + 2 * grow};
  SDL_Rect cut{};
  if (!SDL_GetRectIntersection(&grown, &screen, &cut) || cut.w <= 0 || cut.h <= 0) return false;
  area = cut;
  rgba.assign(size_t(cut.w) * size_t(cut.h) * 4, 0);
  // The gaps between windows become opaque black.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  for (const ShotPart& p : parts) {
    if (p.at.w <= 0 || p.at.h <= 0) continue;
    SDL_Rect seen{};
    if (!SDL_GetRectIntersection(&p.at, &cut, &seen)) continue;
    for (int y = seen.y; y < seen.y + seen.h; ++y) {
      // The same screen pixel has a different offset in each buffer: the source counts from the
      // part's corner, the target from the cut's.
      const uint8_t* from = p.rgba.data() + (size_t(y - p.at.y) * size_t(p.at.w) + size_t(seen.x - p.at.x)) * 4;
      uint8_t* to = rgba.data() + (size_t(y - cut.y) * size_t(cut.w) + size_t(seen.x - cut.x)) * 4;
      for (int x = 0; x < seen.w; ++x) {
        // The colour replaces what is there without blending, and the part's own alpha is ignored.
        to[4 * x] = from[4 * x], to[4 * x + 1] = from[4 * x + 1], to[4 * x + 2] = from[4 * x + 2];
        to[4 * x + 3] = 255;
      }
    }
  }
  return true;
}

// Displays left of or above the main one give negative coordinates. With no displays the result is
// empty, which the caller has to handle.
SDL_Rect virtual_screen() {
  SDL_Rect u{};
  int count = 0;
  SDL_DisplayID* displays = SDL_GetDisplays(&count);
  for (int i = 0; displays && i < count; ++i) {
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(displays[i], &b)) u = unite(u, b);
  }
  SDL_free(displays);
  return u;
}

bool drag_test_shot_of(const char* name, const std::vector<ShotPart>& parts) {
  std::vector<uint8_t> rgba;
  SDL_Rect area{};
  SDL_Rect screen = virtual_screen();
  // Without display bounds (an offscreen driver) the windows' own union is the screen.
  if (screen.w <= 0 || screen.h <= 0) screen = {-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
  if (!compose_shot(parts, screen, 40, rgba, area)) return false;
  const bool written = write_png(rgba, area.w, area.h, in_logs(name));
  logf(Level::Info, "test", "drag test: %s (%dx%d) %s", name, area.w, area.h, written ? "written" : "FAILED");
  return written;
}

// Keeps the whitest read and the strongest brightening that lasts a single read. A brightening
// shows only once the next read is darker again, so it is always the previous read that is judged
// here.
void flash_judge(FlashRecord& r, const uint8_t* rgba, int w, int h, int tab, double ms) {
  if (!rgba || w <= 0 || h <= 0) return;
  const size_t n = size_t(w) * size_t(h);
  size_t white = 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = rgba + 4 * i;
    // Near white means that red, green and blue are each above 225.
    if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++white;
    sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
  }
  FlashSample s;
  s.ms = ms, s.white = double(white) / double(n), s.tab = tab, s.mean = sum / double(n);
  if (s.white > r.worst_share) {
    r.worst.assign(rgba, rgba + 4 * n);
    r.worst_w = w, r.worst_h = h, r.worst_share = s.white, r.worst_ms = ms;
  }
  // A changed size starts the brightening comparison afresh, as the earlier frames no
  // longer show the same area.
  if (w != r.prev_w || h != r.prev_h) r.means = 0;
  // Two earlier reads of the same size are needed. Means of 40, 90 and 45 give a jump of 90 - 45 =
  // 45, while 40, 90, 90 give 0, because a lasting change is no flash.
  if (r.means >= 2) {
    const double jump = r.m1 - std::max(s.mean, r.m2);
    if (jump >= 10 && jump > r.spike_jump) {
      r.spike_jump = jump;
      // The new sample is not stored yet, so the last sample and r.prev still belong to the bright
      // read. Storing it earlier would save the wrong picture and time.
      r.spike_ms = r.samples.back().ms;
      r.spike = r.prev;
      r.spike_w = r.prev_w, r.spike_h = r.prev_h;
    }
  }
  r.samples.push_back(s);
  r.prev.assign(rgba, rgba + 4 * n);
  r.prev_w = w, r.prev_h = h;
  r.m2 = r.m1, r.m1 = s.mean;
  r.means = std::min(r.means + 1, 2);
}

std::vector<std::string> flash_result_lines(const FlashRecord& r) {
  const std::vector<FlashSample>& s = r.samples;
  double lowest = 1, highest = 0;
  int over_half = 0;
  for (const FlashSample& x : s) {
    // The lowest share counts page tab 0 alone and stays 1 if that tab was never read.
    if (x.tab == 0) lowest = std::min(lowest, x.white);
    highest = std::max(highest, x.white);
    if (x.white > 0.5) ++over_half;
  }
  std::vector<std::string> out;
  out.push_back(
      format("result: %zu screen reads, near-white share lowest %.3f, highest %.3f; reads over half white: %d",
             s.size(), lowest, highest, over_half));
  for (const FlashSample& x : s)
    if (x.white > 0.5) out.push_back(format("  white read at %.0f ms (%.2f, page tab %d)", x.ms, x.white, x.tab));
  std::string per;
  for (const FlashSample& x : s) per += format("%ld%s", std::lround(x.mean), x.tab == 0 ? "o " : "m ");
  out.push_back("brightness per read (o Overview, m Moves): " + per);
  for (const FlashSample& x : s)
    if (x.white > 0.03)
      out.push_back(format("  whitish read at %.0f ms after the start: %.3f of the area", x.ms, x.white));
  int count = 0;
  // The first and last reads lack a neighbour and are passed over. Writing the bound as k + 1
  // keeps an empty list from wrapping around.
  for (size_t k = 1; k + 1 < s.size(); ++k) {
    const double jump = s[k].mean - std::max(s[k - 1].mean, s[k + 1].mean);
    if (jump < 10) continue;
    // Counting goes on past 40, but the further ones are not listed.
    if (++count <= 40)
      out.push_back(format("  brightening at %.0f ms after the start: +%.0f (%.0f -> %.0f -> %.0f), page tab %d",
                           s[k].ms, jump, s[k - 1].mean, s[k].mean, s[k + 1].mean, s[k].tab));
  }
  out.push_back(format("one-read brightenings of 10 or more: %d", count));
  return out;
}

// flips is only logged; the caller makes the page changes and ends the test. A second start is
// refused, as is an empty area.
bool flash_test_start(int flips, const SDL_Rect& area) {
  FlashRun& run = flash_run();
  if (run.ran || area.w <= 0 || area.h <= 0) return false;
  logf(Level::Info, "flash", "test: %d flips, reading %dx%d screen pixels at %ld,%ld", flips, area.w, area.h,
       long(area.x), long(area.y));
  run.record = FlashRecord{};
  run.running = run.ran = true;
  run.start = std::chrono::steady_clock::now();
  return true;
}

bool flash_test_running() { return flash_run().running; }

void flash_test_frame(const uint8_t* rgba, int w, int h, int tab) {
  FlashRun& run = flash_run();
  if (!run.running) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - run.start).count();
  flash_judge(run.record, rgba, w, h, tab, ms);
}

// Does nothing unless a test is running, so a repeated call logs nothing twice. The record stays
// readable through flash_record.
void flash_test_finish() {
  FlashRun& run = flash_run();
  if (!run.running) return;
  run.running = false;
  const FlashRecord& r = run.record;
  for (const std::string& line : flash_result_lines(r)) logf(Level::Info, "flash", "%s", line.c_str());
  // It is empty when no single read stood out by at least 10.
  if (!r.spike.empty()) {
    const std::string path = in_logs("flash_spike.png");
    write_png(r.spike, r.spike_w, r.spike_h, path);
    logf(Level::Info, "flash", "the biggest brightening (+%.0f at %.0f ms) written to %s", r.spike_jump, r.spike_ms,
         path.c_str());
  }
  if (!r.worst.empty()) {
    const std::string path = in_logs("flash_whitest.png");
    write_png(r.worst, r.worst_w, r.worst_h, path);
    logf(Level::Info, "flash", "the whitest read (%.3f, at %.0f ms) written to %s", r.worst_share, r.worst_ms,
         path.c_str());
  }
}

const FlashRecord& flash_record() { return flash_run().record; }

// No value, an empty one and an unknown word all mean the plain tab flipping.
FlashKind flash_kind_of(const char* value) {
  if (!value || !*value) return FlashKind::Tabs;
  const std::string v(value);
  if (v == "mix") return FlashKind::Mix;
  if (v == "species") return FlashKind::Species;
  if (v == "jump") return FlashKind::Jump;
  return FlashKind::Tabs;
}

// Gives the hit code for the next tick. From tab 0 the flip goes to tab 1, from elsewhere back to
// tab 0. An empty list leaves only flips to make, and Species moves down a row until it stays on
// the last.
int flash_command(FlashKind kind, int tab, int pos, int rows, int tick) {
  const int flip = HIT_TAB + (tab == 0 ? 1 : 0);
  if (kind == FlashKind::Tabs || rows <= 0) return flip;
  pos = std::clamp(pos, 0, rows - 1);
  if (kind == FlashKind::Species) return HIT_ROW + std::min(pos + 1, rows - 1);
  // Wide steps through the list, so neighbouring ticks land far apart.
  const int64_t jump = (int64_t(7) * pos + int64_t(13) * tick + 37) % rows;
  // Of every six ticks, the second goes to tab 1 and the fifth to tab 0; the other four jump
  // through the list.
  if (kind == FlashKind::Mix) {
    if (tick % 6 == 1) return HIT_TAB + 1;
    if (tick % 6 == 4) return HIT_TAB;
  }
  // With 10 rows and pos 3, tick 2 gives (21 + 26 + 37) % 10 = row 4, and tick 3 gives row 7.
  return HIT_ROW + int(jump);
}

}  // namespace studio
