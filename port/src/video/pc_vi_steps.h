// The steps around the frame end and the retrace wait of VIWaitForRetrace that gather the
// per-frame work of later services (frame dumps, the debug panel and pause, the settings
// overlay, the health thread, controller scripts, card timing, frame smoothing, the disc
// read counters). They are not built yet; their stand-ins (standins/video_steps.cpp) do
// nothing, never hold the game and never pause.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Before a frame ends (frame dump, camera log, portraits, menu bar, debug interface,
// settings overlay, smoothing step), with the reason of the end and the retraces waited.
void pc_vi_end_frame_steps(int reason, u32 retraces);
// The smoothing planner's step after the platform's end of frame.
void pc_vi_end_frame_after(void);
// Begins the overlay frame after the debug pause showed pictures.
void pc_vi_platform_begin_overlay_frame(void);

// The per-frame hooks of later services, before pc_vi_frame_hook (health mark, hero
// watch, controller script, card timing) and after it (event log, debug commands, cheats,
// speed control, smoothing planner).
void pc_vi_hooks_before(u32 game_frame);
void pc_vi_hooks_after(u32 game_frame);
// The per-frame steps after the retrace wait (capture check, GX log).
void pc_vi_hooks_after_wait(u32 game_frame);

// The debug hot keys and pause point: the retraces the pause took (0: no pause).
u32 pc_vi_debug_pause(u32 game_frame, volatile int* exit_requested);
// Whether the settings overlay holds the game now, and the health thread's frame mark
// while it does.
int pc_vi_overlay_holds_game(void);
void pc_vi_health_mark(void);
// Holds (on) or resumes frame smoothing around a pause, with the reason.
void pc_vi_smoothing_hold(const char* reason, int on);

#ifdef __cplusplus
}
#endif
