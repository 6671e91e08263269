// The retrace wait's two calls into play speed and the cheats, apart from their work so
// that programs replacing the frame steps can still test that work: the cheats' requests,
// then the speed decision on what the rest of the program says of this frame.
#include "pc_controls.h"
#include "pc_debug.h"
#include "pc_overlay.h"
#include "pc_platform.h"
#include "pc_smooth.h"
#include "vask/bridge/video.h"

extern "C" {

void pc_cheats_frame(void) { pc_cheats_run_requests(); }

void pc_speed_frame(void) {
  PcSpeedFacts facts{};
  facts.game_frame = pc_vi_heartbeat;
  facts.automated = pc_platform_automated_run();
  if (!facts.automated) {
    const PcDebugApi* api = pc_debug_api();
    facts.battle = api != nullptr && api->battle_number != nullptr && api->battle_number() != 0 ? 1 : 0;
    pc_ff_first_start_check();
    facts.ff_held = pc_ff_held();
    facts.menu_open = pc_settings_overlay_is_open() != 0 || pc_controls_ui_is_open() != 0 ? 1 : 0;
  }
  pc_speed_frame_with(&facts);
}

}  // extern "C"
