// The problem report's panel state and archive.
#include "studio/report.h"

#include <SDL3/SDL_video.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "pc_desktop.h"
#include "studio/compose.h"
#include "studio/diag.h"
#include "studio/disc_folders.h"
#include "studio/lang.h"
#include "studio/layout.h"
#include "studio/log.h"
#include "studio/paint.h"
#include "studio/report_files.h"
#include "studio/report_panel.h"
#include "studio/text_field.h"
#include "studio/trail.h"
#include "studio/watch.h"
#include "studio/win_state.h"
#include "studio/window.h"

namespace studio {

namespace {

// localtime_r fills a struct of our own instead of the static one localtime shares. Years count
// from 1900 and months from 0, hence the additions where it is used.
std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

// The format may use int conversions only, six at most; unused arguments are ignored, as with the
// five-field time in about_text(). Text beyond 63 characters is cut.
std::string printed(const char* format, int a, int b, int c, int d, int e, int f = 0) {
  char buf[64];
  snprintf(buf, sizeof buf, format, a, b, c, d, e, f);
  return buf;
}

// One picture of every studio window, in the order they opened, each with its panel
// closed for the picture; n counts every window, also one whose picture came out empty.
void add_pictures(std::vector<ReportFile>& files) {
  const uint32_t clicked = g.window;
  // The ids are copied out first, so the loop doesn't walk g_windows while activate() switches
  // windows.
  std::vector<uint32_t> windows;
  for (const WindowSlot& s : g_windows) windows.push_back(s.window);
  const ReportPictureScope painting;
  int n = 0;
  for (uint32_t w : windows) {
    // Counted before anything can fail, so numbers keep matching the windows: if the second of
    // three can't be activated, the files are window-1 and window-3.
    ++n;
    if (!activate(w)) continue;
    // Read after activate(), since g then holds that window's state. The flag is set directly
    // because close_report() would also take the focus from the note.
    const bool was_open = g.report_open;
    g.report_open = false;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (window_picture(rgba, width, height)) {
      std::vector<uint8_t> jpeg = shrink_to_jpeg(rgba.data(), width, height);
      if (!jpeg.empty())
        files.push_back({"screenshots/window-" + std::to_string(n) + ".jpg", std::string(jpeg.begin(), jpeg.end())});
    }
    g.report_open = was_open;
  }
  activate(clicked);
  place_children();
}

}  // namespace

void open_report() {
  // A second call while the panel is open must not wipe the note being typed.
  if (g.report_open) return;
  g.report_open = true;
  g.report_stage = 0;
  g.report_error.clear();
  if (!g.report_note) g.report_note = std::make_unique<TextField>(true);
  g.report_note->set_text(u"");
  place_children();
  if (SDL_Window* w = SDL_GetWindowFromID(g.window)) g.report_note->focus(w);
  invalidate_window(g.window);
  trail_note("report", "panel opened");
}

void close_report() {
  if (!g.report_open) return;
  g.report_open = false;
  if (g.report_note) g.report_note->blur();
  place_children();
  invalidate_window(g.window);
}

// True means the note has used the event up. k turns pointer positions into layout units and ppd
// is its inverse: with k 0.5 a press at 400 lands at 200 and ppd is 2.
bool report_note_event(const SDL_Event& e, float k) {
  if (!g.report_open || g.report_stage != 0 || !g.report_note) return false;
  TextField& note = *g.report_note;
  Canvas* measure = measure_canvas();
  if (!measure) return false;
  const float ppd = k > 0 ? 1 / k : 1;
  if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
    if (e.button.button != SDL_BUTTON_LEFT) return false;
    const Rect r = note.box();
    const float x = e.button.x * k, y = e.button.y * k;
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return false;
    if (!note.focused()) {
      if (SDL_Window* w = SDL_GetWindowFromID(g.window)) note.focus(w);
    }
    note.handle(e, *measure, ppd);
    invalidate_window(g.window);
    return true;
  }
  if (!note.focused()) return false;
  if (e.type == SDL_EVENT_MOUSE_MOTION || e.type == SDL_EVENT_MOUSE_BUTTON_UP) {
    // A drag that began in the note selects there; the window still sees the pointer.
    if (note.handle(e, *measure, ppd)) invalidate_window(g.window);
    return false;
  }
  // Escape is handed back to the caller even while the note has the focus.
  if (e.type == SDL_EVENT_KEY_DOWN && e.key.key == SDLK_ESCAPE) return false;
  if (e.type != SDL_EVENT_KEY_DOWN && e.type != SDL_EVENT_TEXT_INPUT) return false;
  if (note.handle(e, *measure, ppd)) invalidate_window(g.window);
  // Keys and text count as used even when the note did nothing with them.
  return true;
}

void draw_report_note(Canvas& c, float w, float h) {
  if (!g.report_open || g.report_stage != 0 || !g.report_note) return;
  // Set on every draw, and report_note_event() tests presses against this box, so clicks follow
  // the panel as last drawn.
  g.report_note->set_box(report_note_rect(w, h));
  g.report_note->draw(c, g.pal);
}

std::string about_text() {
  std::string out = "Velmaris Studio report\n";
  if (const char* stamp = diag_build_stamp()) out += stamp;
  const std::tm t = local_now();
  out += "\nsaved: " +
         printed("%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min) + "\n";
  std::vector<char> buf(4096);
  // Each call returns the length to copy, so the buffer can serve again for the displays.
  out.append(buf.data(), diag_sysinfo(buf.data(), buf.size()));
  out.append(buf.data(), diag_displays(buf.data(), buf.size()));
  for (const std::string& line : g.disc_lines) out += line + "\n";
  int monitors = 0;
  // Only the count is wanted, but SDL hands over an array that the caller must free.
  SDL_free(SDL_GetDisplays(&monitors));
  out += std::string("layout: ") + (g.root_dir.empty() ? "development" : "portable");
  out += "\nlanguage: " + g.prefs.lang_code;
  out += std::string("\ntheme: ") + (g.pal.dark ? "dark" : "light");
  out += "\nmonitors: " + std::to_string(monitors);
  out += "\nscale: " + std::to_string(std::lround(100.0 * double(g.scale))) +
         "%\nwindows open: " + std::to_string(g_windows.size()) + "\n";
  for (const std::u16string& line : watch_lines()) out += "memory: " + narrow(line) + "\n";
  return out;
}

bool save_report() {
  ReportAsk ask;
  ask.note = g.report_note ? narrow(g.report_note->text()) : std::string();
  // Gathered before add_pictures() switches windows, so the scale and theme are those of the
  // window the report was asked from.
  ask.about = about_text();
  ask.from_crash_bar = g.report_prev;
  ask.whats_open = g.report_tick[1];
  log_flush();
  logf(Level::Info, "report", "saving: screenshots %s, what's open %s", g.report_tick[0] ? "yes" : "no",
       g.report_tick[1] ? "yes" : "no");
  // Flushed again so the line just logged is written out before the report's files are gathered.
  log_flush();
  std::vector<ReportFile> files = report_files(ask);
  if (g.report_tick[0]) add_pictures(files);
  const std::tm t = local_now();
  const std::string name = printed("Studio-%04d%02d%02d-%02d%02d%02d.zip", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                                   t.tm_hour, t.tm_min, t.tm_sec);
  const std::filesystem::path dir = reports_dir();
  std::error_code ec;
  // A failure here isn't acted on at once: the write below then fails, and ec serves as the reason
  // if errno has none.
  std::filesystem::create_directories(dir, ec);
  const std::filesystem::path path = dir / name;
  // Zeroed so that an older error can't be logged as the cause, and copied right after the failure
  // before other calls change it.
  errno = 0;
  if (!write_report(path, files)) {
    const int err = errno;
    g.report_error = tx("studio.report.failed");
    logf(Level::Error, "report", "the zip %s couldn't be written (%zu files, into the reports folder): %s",
         name.c_str(), files.size(),
         err  ? strerror(err)
         : ec ? ec.message().c_str()
              : "no C runtime error");
    invalidate_window(g.window);
    // The stage hasn't moved, so the note can still be edited and the save tried again.
    return false;
  }
  // A run started with a selection or a screenshot request leaves the user's clipboard alone.
  const bool test_run = g.select_given || !g.screenshot.empty();
  const bool copied = !test_run && pc_clipboard_set_file(path.string().c_str()) == 1;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  // 3145728 bytes give 3.0; a size that can't be read is logged as 0.0 and doesn't fail the save.
  const double mb = ec ? 0.0 : double(bytes) / 1048576.0;
  logf(Level::Info, "report", "saved %s: %zu files, %.1f MB, %s", name.c_str(), files.size(), mb,
       copied     ? "copied to the clipboard"
       : test_run ? "not copied (a test run)"
                  : "not copied (the clipboard refused it)");
  trail_note("report", "saved");
  g.report_prev = false;
  watch_forget_io();
  g.report_copied = copied;
  g.report_mb = mb;
  g.report_file = name;
  // Leaving stage 0 stops both the drawing of the note and its events.
  g.report_stage = 1;
  if (g.report_note) g.report_note->blur();
  invalidate_window(g.window);
  return true;
}

}  // namespace studio
