// The controls screen itself: its one document, the state that every step of the screen
// reads and writes (what is focused, listened for, calibrated, open), its rebuild, the
// listening for a new input, the input and navigation, and the live view of Player 1's
// device. Bindings, profiles, calibration numbers and the rumble pulse are the model's
// and their own headers'; this is what the player sees and moves on. The screen talks to
// its document only through UiDoc, so its tests run it on the recording fake.
// Main thread only; time comes from ui_now_ms, which the tests set.
#pragma once

#include <stdint.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "doredo/input/event.hpp"
#include "pc_controls_ui_calib.h"
#include "pc_controls_ui_model.h"
#include "ui_doc.h"

namespace vask_controls_ui {

enum Dialog { D_NONE = 0, D_SWITCH, D_NAME_NEW, D_NAME_RENAME, D_DELETE, D_FF };

// Profile state (kb, profile, dirty, note) lives in profile_state(); the rest is here.
struct ScreenState {
  vask::ui::UiDocument* doc = nullptr;
  bool open = false;
  int focus = 0;
  int stick = 0;
  bool asking = false;
  int prompt_focus = 0;
  bool listing = false;
  int list_focus = 0;
  bool plisting = false;
  int plist_focus = 0;
  Dialog dialog = D_NONE;
  int dialog_focus = 0;
  std::string pending;  // a profile waiting to be switched to
  PcShortcutMember ff_pending = {0, 0};
  uint32_t ff_pending_ts = 0;
  int drag = -1;
  float drag_left = 0;
  float drag_width = 1;
  int scroll_frames = 0;
  int name_focus_frames = 0;
  std::string last_prompt;  // the key of what the dialog area holds
  // Listening.
  int listen = -1;
  bool listen_armed = false;
  int listen_event = -1;
  uint64_t listen_until = 0;
  std::vector<PcShortcutMember> combo;
  // Live view.
  std::map<std::string, bool> was_held;
  std::map<std::string, uint64_t> flash_until;
  // Navigation by the left stick.
  float nav_x = 0, nav_y = 0;
  int nav_held = 0;
};
ScreenState& screen();
// The screen closed, its state as at start; the document and the loading attempt are
// forgotten too, so a test can load its own (tests).
void screen_reset();

constexpr int kListenMarkerTrigger = 1000;

// ---- Life ----
bool init();
void close_screen();
void note(const std::string& text, bool ok);
void changed(const std::string& text, bool ok);
void ff_commit(const PcShortcutMember& m, uint32_t ts);
std::string ff_release(int value);
std::string shortcut_shown(const char* name);

// ---- Document ----
void refresh();
void fit();
// The screen's UI scale for a window of w x h pixels on a display of that scale: the
// 1340 x 800 dp design fitted, never above the display's own scale.
float fit_scale(float w, float h, float display);
std::string elem_id(int slot);
std::string cls(int slot, const char* base);
std::string bold(const std::string& s);
std::string slider(int slot, int pct, int tick);
void set_class(const char* id, const char* name, bool on);
// Centres an element `half` dp wide on the point (px, py) dp from the middle of its
// stick's gate box, y up.
void place(const char* id, float px, float py, float half);
struct Box {
  float x, y, w, h;
};
std::optional<Box> box_of(int slot);
// The side panel's and the dialogs' RML (refresh's parts).
std::string side_panel_rml(bool dark, Kind kind, bool accurate);
std::string device_list_rml();
std::string profile_list_rml();
std::string prompt_rml(std::string& key);
bool accurate_in_game();

// ---- Listening ----
void start_listen(int slot);
void listen_frame();
std::string listen_text();

// ---- Input ----
bool on_event(const doredo::input::InputEvent& event);
void on_click(vask::ui::UiEvent& event);
void on_drag(vask::ui::UiEvent& event);
bool focusable(int slot);
void move(int dx, int dy);
void choose();
void back();
void reset_one();
void set_slider(int slot, float t);
int plist_count();
void plist_choose();
void dialog_choose();

// ---- Live view ----
void live_frame();
void start_calib();
void finish_calib();
void trigger_now(bool left, float& amount, bool& click);
int trigger_click_pct(bool left);
float dir_now(uint32_t axis);
void raw_stick(int stick, float& x, float& y);

}  // namespace vask_controls_ui
