// The hub's problem report, its bar after a run that ended unexpectedly, and the link to
// the studio: the report is written from the note the player types, and where it went and
// how big it is are shown, since a report over the mail's usual limit needs another way.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <SDL3/SDL.h>

#include "doredo/text.hpp"
#include "hub_internal.h"
#include "pc_desktop.h"
#include "pc_log.h"
#include "pc_overlay.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_report.h"
#include "pc_single_instance.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "ui_window.h"

namespace hub {

// Runs the report panel, the crash bar and the studio link. report opens the panel, save_report
// writes the file and switches it to its saved view, and close_report leaves either view. s_report
// says the panel is open and s_report_saved which view it shows, so the second is true only while
// the first is. report_event takes the input meanwhile, while report_frame and studio_link_frame
// do the work that waits for a later frame or the clock. report_reset puts the state back for a
// new page.
bool s_report_saved = false;
std::string s_report_zip;
// Calls of report_frame left until the note field gets the focus; 0 means none is due.
int s_focus_note = 0;

namespace {

constexpr size_t kReportPathMax = 1300;
// In units of 1,048,576 bytes, and only a larger file counts as big: 10,000,000 bytes is about
// 9.54 and gets the warning.
constexpr double kBigMiB = 9.5;
int s_studio_shown = -1;  // the studio link's label, last written: -1 none yet
uint64_t s_studio_looked = 0;
// Kept apart from the time, because a time of 0 can't tell "never looked" from "looked at 0" and
// could hold back the first look.
bool s_studio_looked_once = false;
bool s_test_settings_done = false, s_test_studio_done = false;
std::string s_root;

vask::ui::UiElement* element(const char* id) { return s_doc != nullptr ? s_doc->element_by_id(id) : nullptr; }

// A test run or an automated one leaves the desktop alone.
bool quiet_run() { return getenv("VASK_TEST_RUN") != nullptr || pc_platform_automated_run(); }

const std::string& root() {
  // Looked up once and kept until report_reset; the same text then goes to each pc_apps call, so
  // they all ask about the same place.
  if (s_root.empty()) {
    char path[1100];
    s_root = pc_paths_dir(PC_PLACE_ROOT, path, sizeof path);
  }
  return s_root;
}

void blur_note() {
  if (vask::ui::UiElement* note = element("rnote")) note->blur();
}

// Seconds given by a test variable, or -1.
long test_seconds(const char* name) {
  const char* v = getenv(name);
  if (v == nullptr || v[0] == '\0') return -1;
  char* end = nullptr;
  const long n = strtol(v, &end, 10);
  // The whole text must be a number from 0 to 86400, a day: "12" gives 12, while "12s" and "-3"
  // give -1. A number too large for strtol comes back as the type's limit and fails the range too.
  return end != v && *end == '\0' && n >= 0 && n <= 86400 ? n : -1;
}

}  // namespace

// Gives an empty string when the page or the field isn't there, so callers need no check of their
// own.
std::string report_note() {
  vask::ui::UiElement* note = element("rnote");
  return note != nullptr ? note->value() : std::string();
}

void report() {
  // Doesn't open over a running PLAY lift, and a second call while the panel is open can't wipe
  // what has been typed.
  if (s_play || s_report || s_doc == nullptr) return;
  s_report = true;
  if (vask::ui::UiElement* note = element("rnote")) note->set_value("");
  // Where the file goes is told before it is written, so that the person can find it again.
  char folder[kReportPathMax];
  // The path is escaped because set_text is given markup here; a "<" or "&" in a folder's name
  // would otherwise be read as such.
  set_text("rwhere", vask::ui::rml_escape(
                         tx("report.where", {{"folder", pc_paths_dir(PC_PLACE_REPORTS, folder, sizeof folder)}})));
  set_body_class("reporting", true);
  set_body_class("hasnote", !report_note().empty());
  // Focus comes on the second report_frame after this, not in the same call that makes the panel
  // appear.
  s_focus_note = 2;
  printf("[hub] Report a problem opened\n");
}

void save_report() {
  // Once saved, another press writes no second file; the panel has to be closed and opened again
  // first.
  if (!s_report || s_report_saved) return;
  std::string text = report_note();
  // The note comes first, then an empty line, then where it was saved from; without a note that
  // last line stands alone.
  if (!text.empty()) text += "\n\n";
  text += s_no_disc ? "(saved from the hub, no disc added yet)" : "(saved from the hub, before the game started)";
  char path[kReportPathMax] = "";
  // A result of 0 means nothing was written. The panel closes, so the message goes to the hub's
  // own note line.
  if (pc_report_write(text.c_str(), nullptr, path, sizeof path) == 0) {
    close_report("saved, failed");
    set_note(tx("hub.note.report_failed"));
    return;
  }
  // quiet_run is asked first, so a test run never reaches the clipboard. A failed copy doesn't
  // undo the save; it only changes the message.
  const bool copied = !quiet_run() && pc_clipboard_set_file(path) != 0;
  printf("[hub] report %s\n",
         copied ? "copied to the clipboard as a file" : "not copied (a test run, or no clipboard)");
  s_report_zip = path;
  s_report_saved = true;
  blur_note();
  SDL_PathInfo info{};
  // If the size can't be read it counts as 0, so no size warning is shown.
  const uint64_t bytes = SDL_GetPathInfo(path, &info) ? info.size : 0;
  const double mib = double(bytes) / 1048576.0;
  const std::string size = doredo::text::byte_size(bytes);
  const bool big = mib > kBigMiB;
  set_text("rsavedmsg", vask::ui::rml_escape(tx(copied ? "report.saved_body" : "report.saved_not_copied")));
  set_text("rfilename", vask::ui::rml_escape(file_name(s_report_zip)));
  set_text("rfilesize", vask::ui::rml_escape(tx("report.size", {{"size", size}})));
  // Written even when empty, since this line may still hold a warning or a folder message from an
  // earlier report.
  set_text("rbig", big ? vask::ui::rml_escape(tx("report.too_big", {{"size", size}})) : std::string());
  if (vask::ui::UiElement* e = element("rfilesize")) e->set_class("big", big);
  set_body_class("reportsaved", true);
  char mb[32];
  snprintf(mb, sizeof mb, "%.1f MB", mib);
  printf("[hub] report saved: %s, %s%s\n", mb, copied ? "copied" : "not copied", big ? " (over 9.5 MB)" : "");
}

// Works from both views and does nothing when the panel is closed; reason goes only to the log.
// s_report_zip keeps its old path, which is why report_open_folder tests s_report_saved first.
void close_report(const char* reason) {
  if (!s_report) return;
  s_report = s_report_saved = false;
  blur_note();
  set_body_class("reporting", false);
  set_body_class("reportsaved", false);
  printf("[hub] Report a problem closed (%s)\n", reason);
}

void report_open_folder() {
  if (!s_report_saved || s_report_zip.empty()) return;
  printf("[hub] report: Open folder\n");
  // Comes after the log line, so a test run can still show that the button was reached.
  if (quiet_run()) return;
  // The folder goes to the file browser as a file URI, never through a command line.
  const std::string folder = std::filesystem::path(s_report_zip).parent_path().string();
  if (pc_desktop_open_folder(folder.c_str())) return;
  // The line under the file's name: the person goes to the folder from its path.
  set_text("rbig", vask::ui::rml_escape(tx("report.folder_failed", {{"folder", folder}})));
}

// Consumes each event it is given, so nothing typed or pressed here also acts on the hub behind
// the panel.
doredo::input::EventResult report_event(const doredo::input::InputEvent& event) {
  using doredo::input::AxisChanged;
  using doredo::input::ButtonChanged;
  using doredo::input::KeyChanged;
  if (const ButtonChanged* b = event.payload.get_if<ButtonChanged>()) {
    if (!b->pressed) return doredo::input::EventResult::Consume;
    // The two views give the buttons different meanings, and the else keeps one press of South
    // from both saving and closing.
    if (!s_report_saved) {
      if (b->button == SDL_GAMEPAD_BUTTON_SOUTH) save_report();
      if (b->button == SDL_GAMEPAD_BUTTON_EAST || b->button == SDL_GAMEPAD_BUTTON_WEST) close_report("B");
    } else {
      if (b->button == SDL_GAMEPAD_BUTTON_SOUTH || b->button == SDL_GAMEPAD_BUTTON_EAST) close_report("Done");
      if (b->button == SDL_GAMEPAD_BUTTON_NORTH) report_open_folder();
    }
    return doredo::input::EventResult::Consume;
  }
  if (event.payload.get_if<AxisChanged>() != nullptr) return doredo::input::EventResult::Consume;
  if (const KeyChanged* k = event.payload.get_if<KeyChanged>(); k != nullptr && k->pressed) {
    if (k->keycode == SDLK_ESCAPE) {
      close_report(s_report_saved ? "Done" : "Esc");
      return doredo::input::EventResult::Consume;
    }
    // In the saved view Enter closes and other keys are swallowed. Before that, Enter falls
    // through to the page like any other typed key.
    if (s_report_saved) {
      if (k->keycode == SDLK_RETURN || k->keycode == SDLK_KP_ENTER) close_report("Done");
      return doredo::input::EventResult::Consume;
    }
  } else if (k != nullptr && s_report_saved) {
    return doredo::input::EventResult::Consume;
  }
  vask::ui::window_input(event);
  // Read after the page has had the event, so the class matches the text as it now is; the flags
  // are tested again because handling the event can change them.
  if (s_report && !s_report_saved) set_body_class("hasnote", !report_note().empty());
  return doredo::input::EventResult::Consume;
}

void report_frame() {
  if (!s_report || s_focus_note <= 0) return;
  if (--s_focus_note == 0) {
    if (vask::ui::UiElement* note = element("rnote")) note->focus();
  }
}

void crash_bar_show(bool on) {
  set_body_class("crashed", on);
  if (on) set_text("cbtext", vask::ui::rml_escape(tx("report.crash_bar", {{"program", "Velmaris"}})));
}

void crash_bar_dismiss() {
  printf("[hub] closed-unexpectedly bar: Not now\n");
  pc_log_previous_unclean_clear();
  crash_bar_show(false);
}

void studio_link() {
  // Asked first, so that a studio already open for this root is brought up instead of started a
  // second time.
  if (pc_apps_running(PC_APP_STUDIO, root().c_str())) {
    const int shown = pc_apps_show(PC_APP_STUDIO, root().c_str());
    printf("[hub] Open Studio: it's open, shown (%d)\n", shown);
    return;
  }
  if (pc_apps_start(PC_APP_STUDIO, root().c_str())) {
    printf("[hub] Open Studio: %s (%s)\n", "started", root().c_str());
  } else {
    printf("[hub] Open Studio: %s (%s)\n", "not started, no launcher here", root().c_str());
    set_note(tx("hub.note.studio"));
  }
}

void studio_link_frame() {
  if (s_doc == nullptr) return;
  const uint64_t now = now_ms();
  // Looks at most once a second. The test timers below sit behind the same limit, so they can fire
  // up to about a second late.
  if (s_studio_looked_once && now - s_studio_looked < 1000) return;
  s_studio_looked_once = true;
  s_studio_looked = now;
  // The test variables count from the program's start, which SDL's ticks measure.
  const uint64_t running = SDL_GetTicks();
  const long settings_at = test_seconds("VASK_HUB_TEST_SETTINGS");
  if (!s_test_settings_done && settings_at >= 0 && running >= uint64_t(settings_at) * 1000) {
    // Set before the action, so each test variable acts once until report_reset.
    s_test_settings_done = true;
    pc_settings_overlay_open_in_hub();
  }
  const long studio_at = test_seconds("VASK_HUB_TEST_STUDIO");
  if (!s_test_studio_done && studio_at >= 0 && running >= uint64_t(studio_at) * 1000) {
    s_test_studio_done = true;
    if (vask::ui::UiElement* e = element("b-studio")) on_click(e);
  }
  const int open = pc_apps_running(PC_APP_STUDIO, root().c_str()) ? 1 : 0;
  // The label is rewritten only when the answer changes; the -1 at the start equals neither
  // answer, so the first look writes it.
  if (open == s_studio_shown) return;
  s_studio_shown = open;
  if (vask::ui::UiElement* e = element("b-studio")) {
    // Only the translated text is escaped; the span after it is markup and would show as plain
    // text if it were escaped too.
    e->set_inner_rml(vask::ui::rml_escape(tx(open ? "hub.link.studio_open" : "hub.link.studio")) +
                     " <span class=\"sym\">\xE2\x86\x97</span>");
    e->set_class("open", open != 0);
  }
}

void report_reset() {
  s_report = s_report_saved = false;
  s_report_zip.clear();
  s_focus_note = 0;
  // Back to "none yet", so a page built afterwards gets its label even if the studio's state is
  // the same.
  s_studio_shown = -1;
  s_studio_looked = 0;
  s_studio_looked_once = false;
  s_test_settings_done = s_test_studio_done = false;
  s_root.clear();
}

}  // namespace hub
