/*
 * Stands in for the per-frame services with functions that append their name and arguments to one
 * list, so a test can check which steps ran and in what order. A test calls start(), runs frames
 * and reads calls(); outside start() and stop() nothing is appended. A few globals steer the
 * answers: they decide how long the overlay holds the game, whether it counts as open, and how
 * many pictures a debug pause shows. These work whether or not recording is on.
 */
#include "frame_steps_fakes.h"

#include <stdint.h>

#include "pc_debug.h"
#include "pc_overlay.h"
#include "pc_saves.h"
#include "pc_smooth.h"
#include "vask/bridge/debug.h"
#include "vask/bridge/saves.h"

namespace frame_steps_fake {

int overlay_holds = 0;
bool overlay_open_in_hub = false;
int pause_pictures = 0;

namespace {

bool g_recording = false;
std::vector<std::string> g_calls;

// Every entry passes through here, so this one check silences all the fakes at once.
void note(const std::string& call) {
  if (g_recording) g_calls.push_back(call);
}
// Joins name and number with a space: frame 7 of the debug step is recorded as "debug 7".
void note(const char* name, uint32_t value) { note(std::string(name) + " " + std::to_string(value)); }

}  // namespace

void start() {
  g_calls.clear();
  g_recording = true;
}
// The list itself is kept, so calls() can still be read after stopping; the next start() empties
// it.
void stop() {
  g_recording = false;
  overlay_holds = 0;
  pause_pictures = 0;
}
// A reference to the live list, not a copy: a caller who needs it beyond the next start() must
// copy it.
const std::vector<std::string>& calls() { return g_calls; }

}  // namespace frame_steps_fake

using frame_steps_fake::note;

extern "C" {

// The health thread.
void pc_health_start(void) {}
void pc_health_frame(void) { note("health"); }
void pc_health_stop(void) {}

// Controller scripts.
void pc_pad_script_window_ready(uint32_t) {}
// Room entries are not recorded, here or in the fakes below, so they cannot appear between the
// steps of a frame.
void pc_pad_script_room_entered(uint32_t) {}
int pc_pad_script_frame(uint32_t frame) {
  note("pad script", frame);
  return 0;
}

// The per-frame game-state logs.
void pc_event_log_frame(uint32_t frame) { note("event log", frame); }
void pc_camera_log_frame(uint32_t frame) { note("camera log", frame); }
void pc_hero_watch_frame(uint32_t frame) { note("hero watch", frame); }
void pc_slice_log_room(uint32_t, uint32_t) {}
void pc_fsys_log_now(const char*) {}

// The debug commands and their pause.
void pc_debug_set_build_stamp(const char*) {}
const char* pc_debug_build_stamp(void) { return ""; }
void pc_debug_sound_group_pushed(unsigned) {}
// This one is a pointer variable that others may set, so it is defined as data, with null for no
// handler.
void (*pc_debug_audio_pause)(int) = nullptr;
void pc_debug_room_entered(uint32_t) {}
void pc_debug_frame(uint32_t frame) { note("debug", frame); }
void pc_debug_hotkeys(void) { note("debug keys"); }
void pc_debug_pause_point(void (*poll)(void), void (*present)(void), volatile int*) {
  note("pause point");
  // The counter is used up as it runs: with 2 the callbacks go poll, present, poll, present, and a
  // later pause point returns at once unless the test sets it again.
  for (; frame_steps_fake::pause_pictures > 0; --frame_steps_fake::pause_pictures) {
    poll();
    present();
  }
}

// The debug panel, the game-side debug services, frame dumps and RenderDoc.
void pc_debug_ui_draw(void) { note("debug panel"); }
void pc_vask_2d_tag(int32_t, uint32_t, uint32_t, float) {}
void pc_party_portraits_frame(void) { note("portraits"); }
void pc_frame_dump_end_of_frame(uint32_t frame) { note("frame dump", frame); }
void pc_renderdoc_frame(uint32_t frame) { note("renderdoc", frame); }

// Play speed, cheats and frame smoothing.
void pc_speed_frame(void) { note("speed"); }
void pc_cheats_frame(void) { note("cheats"); }
void pc_smooth_room_entered(uint32_t) {}
void pc_smooth_step(unsigned kind, unsigned retrace) {
  note("smooth step " + std::to_string(kind) + " " + std::to_string(retrace));
}
void pc_smooth_after_end_frame(void) { note("smooth after end"); }
void pc_smooth_frame(void) { note("smooth frame"); }
// The reason is appended as a C string and must not be null.
void pc_smooth_hold(int on, const char* reason) { note("smooth hold " + std::to_string(on) + " " + reason); }

// The settings overlay.
int pc_settings_overlay_cover_switch(void) { return 0; }
void pc_settings_overlay_log_rows(const char*) {}
void pc_settings_overlay_frame(void) { note("overlay frame"); }
// Counts down with each question: a value of 2 answers 1, 1 and then 0, so a loop that waits for
// the overlay to let go comes to an end.
int pc_settings_overlay_wants_pause(void) {
  if (frame_steps_fake::overlay_holds <= 0) return 0;
  --frame_steps_fake::overlay_holds;
  return 1;
}
// Over the hub the window counts as open from its opening to the hub's next frame.
int pc_settings_overlay_is_open(void) { return frame_steps_fake::overlay_open_in_hub ? 1 : 0; }
void pc_settings_overlay_open_in_hub(void) { frame_steps_fake::overlay_open_in_hub = true; }
void pc_settings_overlay_open_in_hub_disc_art(void) { frame_steps_fake::overlay_open_in_hub = true; }
void pc_settings_overlay_hub_frame(void) { frame_steps_fake::overlay_open_in_hub = false; }
void pc_settings_overlay_test_whatoff(void) {}
void pc_settings_overlay_test_whatadds(void) {}

// The card task record's log (a member of its own in the port library).
void pc_card_timing_set_task(uint32_t*) {}
void pc_card_timing_frame(uint32_t frame) { note("card timing", frame); }

}  // extern "C"
