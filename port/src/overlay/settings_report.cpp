// The Settings window's report panel: opening it with a screenshot asked for, its text
// box, closing it without a report, finishing it after one, and the save that waits for
// the screenshot, writes the archive, puts it on the clipboard and shows its size.
#include <stdio.h>

#include <string>

#include <SDL3/SDL.h>

#include "doredo/input/clock.hpp"
#include "doredo/text.hpp"
#include "pc_debug.h"
#include "pc_desktop.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_report.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "settings_window.h"
#include "ui_doc.h"

namespace settings_overlay {

namespace {

constexpr int kShotWait = 90;  // frames a save waits for its screenshot

vask::ui::UiElement* el(const char* id) { return s_win.doc != nullptr ? s_win.doc->element_by_id(id) : nullptr; }

// The text is set as markup, so it is escaped first: a file name with & or < would otherwise be
// read as part of the document.
void set_text(const char* id, const std::string& text) {
  if (vask::ui::UiElement* e = el(id)) e->set_inner_rml(vask::ui::rml_escape(text));
}

void saved(const std::string& path) {
  s_win.shot_file.clear();
  s_win.report_save = 0;
  // An automated run leaves the clipboard alone and shows the "not copied" text, the same as when
  // copying fails.
  const bool copied = !pc_platform_automated_run() && pc_clipboard_set_file(path.c_str()) != 0;
  s_win.report_zip = path;
  s_win.report_done = true;
  if (vask::ui::UiElement* note = el("note")) note->blur();
  SDL_PathInfo info{};
  // If the file can't be looked up, the size counts as 0 and no warning shows.
  const uint64_t bytes = SDL_GetPathInfo(path.c_str(), &info) ? info.size : 0;
  const double mib = double(bytes) / 1048576.0;
  const std::string size = doredo::text::byte_size(bytes);
  set_text("rsavedmsg", tx(copied ? "report.saved_body" : "report.saved_not_copied"));
  set_text("rfilename", doredo::text::file_name(path));
  set_text("rfilesize", tx("report.size", {{"size", size}}));
  // Measured in units of 1048576 bytes: 10,000,000 bytes come to about 9.54 and get the warning,
  // 9,900,000 to about 9.44 and don't.
  const bool big = mib > 9.5;
  // Empty text clears a warning left by an earlier report.
  set_text("rbig", big ? tx("report.too_big", {{"size", size}}) : std::string());
  if (vask::ui::UiElement* e = el("rfilesize")) e->set_class("big", big);
  char mb[32];
  snprintf(mb, sizeof mb, "%.1f MB", mib);
  printf("[settings_overlay] Report a problem saved: %s, %s%s\n", mb,
         copied ? "copied to the clipboard as a file" : "not copied", big ? " (over 9.5 MB)" : "");
  rebuild();
}

// Drops the screenshot, leaves the report state and closes the window before it puts up the toast.
void not_saved() {
  if (!s_win.shot_file.empty()) {
    SDL_RemovePath(s_win.shot_file.c_str());
    s_win.shot_file.clear();
  }
  s_win.report_save = 0;
  s_win.report = s_win.report_alone = false;
  set_open(false, "report not saved");
  s_win.toast_msg =
      "<b>" + tx("settings.report.failed") + "</b><span id='tsub'>" + tx("settings.report.failed.sub") + "</span>";
  // The toast stays for four seconds.
  s_win.toast_until = doredo::input::now_ms() + 4000;
  rebuild();
  fit_to_window();
  // The window has just been closed, so the document is shown again to carry the toast.
  if (s_win.doc != nullptr) s_win.doc->show();
  printf("[settings_overlay] Report a problem could not be saved\n");
}

}  // namespace

// Without a document or a text box the note is empty, just as when nothing was typed.
std::string note_text() {
  vask::ui::UiElement* note = el("note");
  return note != nullptr ? note->value() : std::string();
}

void update_note_placeholder() {
  if (vask::ui::UiElement* body = el("body")) body->set_class("hasnote", !note_text().empty());
}

// With alone set, the window was opened for the report, and close_report shuts it; otherwise
// closing leads back to Settings.
void open_report(bool alone) {
  if (s_win.doc == nullptr) return;
  s_win.report_alone = alone;
  s_win.report = true;
  s_win.report_save = 0;
  s_win.report_done = false;
  if (vask::ui::UiElement* note = el("note")) note->set_value("");
  char folder[1300];
  pc_paths_dir(PC_PLACE_REPORTS, folder, sizeof folder);
  // The screenshot is written into this folder, so the folder has to exist before the request.
  SDL_CreateDirectory(folder);
  s_win.shot_file = std::string(folder) + "/.report_screenshot.png";
  pc_frame_dump_request_screenshot_to(s_win.shot_file.c_str());
  rebuild();
  update_note_placeholder();
  // Counted down in report_frame: 2, then 1, then 0, so the box takes the focus on the second
  // frame.
  s_win.focus_note = 2;
  printf("[settings_overlay] Report a problem opened\n");
}

void close_report(const char* why) {
  // Read first, because the next line clears it.
  const bool alone = s_win.report_alone;
  s_win.report = s_win.report_alone = s_win.report_done = false;
  s_win.report_save = 0;
  if (!s_win.shot_file.empty()) {
    SDL_RemovePath(s_win.shot_file.c_str());
    s_win.shot_file.clear();
  }
  printf("[settings_overlay] Report a problem closed (%s)\n", why);
  if (alone) set_open(false, why);
  else rebuild();
}

// Closes the whole window, however the report was opened, where close_report may go back to
// Settings.
void finish_report(const char* why) {
  s_win.report = s_win.report_alone = s_win.report_done = false;
  s_win.report_save = 0;
  printf("[settings_overlay] Report a problem closed (%s)\n", why);
  set_open(false, why);
}

// Runs the open report frame by frame: the delayed focus, the placeholder and a save that is
// waiting. A report_save of 0 means no save was asked for; above 0 it counts the frames waited.
void report_frame() {
  if (!s_win.report) return;
  if (s_win.focus_note > 0 && --s_win.focus_note == 0) {
    vask::ui::UiElement* note = el("note");
    if (note != nullptr) note->focus();
    printf("[settings_overlay] report text box focused: %s\n", note != nullptr && note->focused() ? "yes" : "no");
  }
  // Typed text reaches the box in the presenter's frame, after the key's event: the
  // placeholder follows here, so that it goes with the first letter.
  if (!s_win.report_done) update_note_placeholder();
  if (s_win.report_save <= 0) return;
  const bool busy = pc_frame_dump_screenshot_busy() != 0;
  // Counting from 1, a save waits while report_save is 1 to 90. At 91 it goes ahead although the
  // screenshot is still busy.
  if (busy && s_win.report_save <= kShotWait) {
    ++s_win.report_save;
    return;
  }
  const std::string note = note_text();
  char out[1300];
  // A screenshot still being written may be incomplete, so the report goes out without it.
  const bool shot = !busy && !s_win.shot_file.empty();
  if (pc_report_write(note.c_str(), shot ? s_win.shot_file.c_str() : nullptr, out, sizeof out)) {
    saved(out);
  } else {
    not_saved();
  }
}

void open_report_entry() {
  if (s_win.doc == nullptr) return;
  if (!s_win.open) {
    // The window must be open before the report is, and just this path passes true, so that
    // closing the report closes the window too.
    set_open(true, "Help > Report a problem");
    open_report(true);
  } else {
    open_report(false);
  }
}

}  // namespace settings_overlay
