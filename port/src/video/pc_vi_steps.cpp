/*
 * Passes each point of the video frame on to the services as plain calls in a fixed order and
 * keeps no state of its own. The frame-end steps number the frame by the heartbeat counter, while
 * the hooks use the game frame their caller hands in.
 */
#include "pc_vi_steps.h"

#include "pc_debug.h"
#include "pc_overlay.h"
#include "pc_saves.h"
#include "pc_smooth.h"
#include "pc_textures.h"
#include "vask/bridge/video.h"

extern "C" {

void pc_vi_end_frame_steps(int reason, u32 retraces) {
  // Read once, so the frame dump and the camera log get the same number.
  const u32 frame = pc_vi_heartbeat;
  pc_frame_dump_end_of_frame(frame);
  pc_camera_log_frame(frame);
  pc_party_portraits_frame();
  pc_menu_bar_draw();
  pc_debug_ui_draw();
  pc_settings_overlay_frame();
  pc_smooth_step(static_cast<unsigned>(reason), retraces);
}

void pc_vi_hooks_before(u32 game_frame) {
  pc_health_frame();
  pc_hero_watch_frame(game_frame);
  (void)pc_pad_script_frame(game_frame);
  pc_card_timing_frame(game_frame);
}

void pc_vi_hooks_after(u32 game_frame) {
  pc_event_log_frame(game_frame);
  pc_debug_frame(game_frame);
  pc_cheats_frame();
  pc_speed_frame();
  pc_smooth_frame();
}

void pc_vi_hooks_after_wait(u32 game_frame) { pc_renderdoc_frame(game_frame); }

}  // extern "C"
