// Frame smoothing, texture packs and play speed: the game side of frame smoothing (whether
// it runs and at what picture rate, the steps it hands the planner, its holds and resets),
// the inventory of 2D pieces it works with, texture replacement packs, play speed and the
// cheats. The last four are not built yet; their stand-ins (one file per service in
// standins/) register no texture and keep the game's own speed.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Resets frame smoothing at a room change.
void pc_smooth_room_entered(uint32_t room);
// The planner's step at the end of a game frame, before the platform layer's end of frame:
// the kind of the end (0 a display copy, 1 a retrace, 2 a movie frame, 4 a frame shown
// while the Settings overlay holds the game) and the retrace count.
void pc_smooth_step(unsigned step_kind, unsigned retrace);
// Right after the platform layer's end of frame: in the test mode, waits for the
// in-between pictures of the step just ended.
void pc_smooth_after_end_frame(void);
// Once per game frame, after the speed control: follows the retrace rate and the display.
void pc_smooth_frame(void);
// Holds (on) or resumes smoothing while something holds the game, with the reason.
void pc_smooth_hold(int on, const char* reason);
// The settings window changed frame_smoothing: the next step applies it.
void pc_smooth_setting_changed(void);
// 1 while smoothing runs (the random-draw counter stays installed meanwhile).
int pc_smooth_on(void);
// Before each draw of the game's shared random generator: a draw during an in-between
// picture means game code ran outside its step, and the program stops.
void pc_smooth_check_rng_draw(void);

// Once per game frame from the retrace wait: the cheats' work, then the play speed (which
// sets the enhancement speed of the retrace clock).
void pc_cheats_frame(void);
void pc_speed_frame(void);

// The inventory of 2D pieces (VASK_UI_INVENTORY): started once, told of each room entry.
void pc_ui_inventory_init(void);
void pc_ui_inventory_room_entered(uint32_t room);

#ifdef __cplusplus
}
#endif
