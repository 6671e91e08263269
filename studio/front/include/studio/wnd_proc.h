// The one window procedure of every studio window on SDL's events: what a window does when
// it is made (its minimum size, its 3D view, the theme), and its reaction to size, display
// scale, move, focus and system-theme changes. The event's window is made current first;
// every window's state is then reached through `g`.
#pragma once

#include <stdint.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include "studio/window.h"

namespace studio {

// The window's smallest size in DIPs.
inline constexpr int kMinTrackW = kWindowMinW, kMinTrackH = kWindowMinH;
// After the last move event of a drag the move counts as ended (SDL has no end of the
// move loop).
inline constexpr int kMoveEndTimer = 30;
inline constexpr uint32_t kMoveEndMs = 250;

// What the command line asks of every window's 3D view beyond the shared settings: a held
// frame (-1 none), the model's turn, the game's camera file, the seven numbers of a fixed
// battle camera, and playing the chosen move once its model is in.
struct ViewStart {
  int hold_frame = -1;
  float yaw = 0;
  bool has_yaw = false;
  std::filesystem::path game_camera;
  std::vector<float> shot_camera;  // eye, target and field of view; empty for none
  bool play = false;
};
void set_view_start(const ViewStart& start);

// The rest of a new window's making once it is current: its minimum size, its 3D view
// (none with `no_view`, logged) with the saved settings and the start options applied, the
// theme in force.
void window_made(SDL_Window* window, bool no_view);
// A further window, current and holding the tabs it was opened with: made as the first
// was (with a view unless the run has none), then its current tab's page, or Home.
void further_window_made(SDL_Window* window, bool brought_tabs);
// Handles one event of the current window (key presses, the navigation buttons and the
// middle press go to the shortcuts, other pointer input to `input_event`); false for
// events it does not take.
bool window_event(const SDL_Event& e);
// The move-end timer of the current window fired.
void window_move_ended();
// Pointer input of the current window that the shortcuts leave (`key_event` takes the
// side buttons and a middle press on a tab): moves (the hover, its card and the cursor),
// the left and right buttons (a tab press, the timeline, clicks, the tab menu), the wheels
// and the pointer leaving. Input over the 3D view's stage goes to the view first. False for
// other events.
bool input_event(const SDL_Event& e);
// The current window lost the pointer's capture (its focus went elsewhere): a held
// timeline lets go, and a tab press with the button still down ends.
void capture_lost();
// One timer of the current window: the 3D view's pacing (1), the toast (3), the playhead
// (9), a new tab's growth (20) and a disc copy's progress (21). False for timers it does
// not know.
bool window_timer(int id);
// One of the 3D view's messages to the current window (its own go back to it); false for
// other codes.
bool view_message(const SDL_Event& e);
// The species list read for the current window, after the shell took it over (`stay`: a
// reload that keeps the pages, `count` rows read in `ms`): the count is logged; unless
// staying, a window without tabs takes back the last session's tabs, or else opens the
// species numbered `select_at_start` (else the first); every window is placed and repainted.
// True when the session's tabs came back.
bool list_arrived(bool stay, size_t count, double ms, int select_at_start);
// A model read for the current window: a current one goes to the view (its size logged), a
// superseded one is dropped. 1 a model arrived, -1 the species has none, 0 stale or not a
// model's record.
int model_arrived(std::unique_ptr<AppRecord> record);
// Window points to DIPs for the current window.
float dips_per_point();
// Forgets which windows had the focus (tests).
void wnd_proc_reset();

}  // namespace studio
