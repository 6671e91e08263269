// The Settings window's one state record, the atomic requests of the pad filter, and the
// entry points that the rest of the program calls: the light ones answer from the state
// here, the others go through what pc_settings_overlay_install set, so that nothing here
// drags the whole window into a program that only links the port.
#include "settings_window.h"

#include "doredo/input/clock.hpp"
#include "pc_overlay.h"
#include "ui_doc.h"

namespace settings_overlay {

WindowState s_win;
std::atomic<bool> s_open_request{false};
std::atomic<bool> s_quit_request{false};
RowsLogger s_rows_logger = nullptr;
const EntryPoints* s_entry = nullptr;
const int* s_pause_value = nullptr;

}  // namespace settings_overlay

using settings_overlay::s_entry;
using settings_overlay::s_win;

extern "C" {

void pc_settings_overlay_log_rows(const char* when) {
  if (s_win.doc == nullptr || settings_overlay::s_rows_logger == nullptr) return;
  settings_overlay::s_rows_logger(when);
}

int pc_settings_overlay_wants_pause(void) {
  if (s_win.test_no_pause) return 0;
  if (settings_overlay::s_pause_value != nullptr && *settings_overlay::s_pause_value != 0) return s_win.open ? 1 : 0;
  return s_win.open && s_win.report ? 1 : 0;
}

int pc_settings_overlay_is_open(void) { return s_win.open ? 1 : 0; }

int pc_settings_overlay_cover_switch(void) {
  if (s_win.doc == nullptr || !s_win.tried) return 0;
  if (s_win.cover_since != 0) return 1;
  s_win.cover_since = doredo::input::now_ms();
  // A request in the clock's first millisecond still counts as a running cover.
  if (s_win.cover_since == 0) s_win.cover_since = 1;
  s_win.cover_switched = 0;
  if (vask::ui::UiElement* body = s_win.doc->element_by_id("body")) {
    body->set_class("covering", true);
    if (!s_win.open) body->set_class("coveronly", true);
  }
  if (vask::ui::UiElement* cover = s_win.doc->element_by_id("cover")) cover->set_property("opacity", "0");
  if (!s_win.open) s_win.doc->show();
  s_win.doc->pull_to_front();
  return 1;
}

void pc_settings_overlay_frame(void) {
  if (s_entry != nullptr) s_entry->frame();
}
void pc_settings_overlay_hub_frame(void) {
  if (s_entry != nullptr) s_entry->hub_frame();
}
void pc_settings_overlay_open_in_hub(void) {
  if (s_entry != nullptr) s_entry->open_in_hub();
}
void pc_settings_overlay_open_in_hub_disc_art(void) {
  if (s_entry != nullptr) s_entry->open_in_hub_disc_art();
}
void pc_settings_overlay_test_whatoff(void) {
  if (s_entry != nullptr) s_entry->test_whatoff();
}
void pc_settings_overlay_open_report(void) {
  if (s_entry != nullptr) s_entry->open_report();
}
void pc_settings_overlay_test_whatadds(void) {
  if (s_entry != nullptr) s_entry->test_whatadds();
}

}  // extern "C"
