// PLACEHOLDERS for the neighbours of VIWaitForRetrace and the retrace interrupt that are
// not built yet: the steps around the platform frame, the overlay frame, the
// per-frame hooks of later subsystems, the debug pause, the Settings overlay's hold and
// the draw-done retrace step. Each is weak, so the real one replaces it as soon as it is linked; the
// issue that builds it deletes its stand-in here. None of them is a finished part of the program.
#include "doredo/doredo.h"
#include "pelorin/types.h"

#define PC_PLACEHOLDER __attribute__((weak))

extern "C" {

// Placeholder for the steps before a frame ends (frame dump, camera log, portraits, menu
// bar, debug interface, Settings overlay, smoothing step) and the smoothing planner's
// step after the platform's end of frame: nothing is shown.
PC_PLACEHOLDER void pc_vi_end_frame_steps(int, u32) {}
PC_PLACEHOLDER void pc_vi_end_frame_after(void) {}
// Placeholder for the overlay frame begun after the debug pause showed pictures.
PC_PLACEHOLDER void pc_vi_platform_begin_overlay_frame(void) {}


// Placeholder for the per-frame hooks of later subsystems, before pc_vi_frame_hook
// (health mark, hero watch, controller script, card timing) and after it (event log,
// debug commands, cheats, speed control, smoothing planner).
PC_PLACEHOLDER void pc_vi_hooks_before(u32) {}
PC_PLACEHOLDER void pc_vi_hooks_after(u32) {}
// Placeholder for the debug hot keys and pause point: never pauses, shows no picture.
PC_PLACEHOLDER u32 pc_vi_debug_pause(u32, volatile int*) { return 0; }
// Placeholder for the capture check after the retrace wait.
PC_PLACEHOLDER void pc_vi_hooks_after_wait(u32) {}
// Placeholder for the Settings overlay: it never holds the game.
PC_PLACEHOLDER int pc_vi_overlay_holds_game(void) { return 0; }
// Placeholder for the health thread's frame mark while the overlay holds the game.
PC_PLACEHOLDER void pc_vi_health_mark(void) {}
// Placeholder for the smoothing hold and release around a pause.
PC_PLACEHOLDER void pc_vi_smoothing_hold(const char*, int) {}

// Placeholder for the draw-done retrace step under the replay clock.
PC_PLACEHOLDER void pc_vi_draw_done_retrace_step(void) {}

}  // extern "C"
