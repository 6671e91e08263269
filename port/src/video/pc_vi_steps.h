// The steps around the frame end and the retrace wait of VIWaitForRetrace that call the
// per-frame work of the port's services (frame dumps, the camera log, the party
// portraits, the menu bar, the debug panel and commands, the settings overlay, the health
// thread, controller scripts, card timing, the event logs, cheats, play speed, frame
// smoothing, RenderDoc captures), one call per service in their fixed order
// (pc_vi_steps.cpp). Each service's own function is in its header; the ones not built yet
// are stand-ins that never hold the game.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Before a frame ends: frame dump, camera log, party portraits, menu bar, debug panel,
// settings overlay and the smoothing step, with the reason of the end (0 display copy,
// 1 retrace, 2 movie frame, 4 frame shown while the Settings overlay holds the game) and
// the retraces so far.
void pc_vi_end_frame_steps(int reason, u32 retraces);

// The per-frame hooks with the new game frame, before pc_vi_frame_hook (health mark, hero
// watch, controller script, card timing) and after it (event log, debug commands, cheats,
// speed control, smoothing control).
void pc_vi_hooks_before(u32 game_frame);
void pc_vi_hooks_after(u32 game_frame);
// The per-frame step after the retrace wait, once the next frame has begun (RenderDoc's
// capture check).
void pc_vi_hooks_after_wait(u32 game_frame);


#ifdef __cplusplus
}
#endif
