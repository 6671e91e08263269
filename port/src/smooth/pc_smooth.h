// Frame smoothing, texture packs and play speed: the game side of frame smoothing (whether
// it runs and at what picture rate, the steps it hands the planner, its holds and resets),
// the inventory of 2D pieces it works with, texture replacement packs, play speed and the
// cheats. The texture packs and the 2D inventory are not built yet; their stand-ins (one
// file per service in standins/) register no texture and count nothing.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vask/bridge/debug.h"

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

// ---- Cheats: each installs a game hook while it is on; nothing is saved, so every run
// starts with all off and the experience multiplier at 1.

enum {
  PC_CHEAT_INSTANT_WIN = 0,
  PC_CHEAT_INSTANT_CATCH = 1,
  PC_CHEAT_INFINITE_MONEY = 2,
  PC_CHEAT_ITEMS_NEVER_RUN_OUT = 3,
  PC_CHEAT_SWITCH_COUNT = 4
};

int pc_cheats_allowed(void);
int pc_cheat_on(int which);  // 0 outside the four
const char* pc_cheat_name_key(int which);  // "" outside the four
void pc_cheat_set(int which, int on);
int pc_cheat_exp_multiplier(void);
// 2, 5 and 10 are kept; anything else means 1.
void pc_cheat_set_exp_multiplier(int times);
// The switchable cheats on, plus one while the multiplier is above 1.
int pc_cheats_on_count(void);
// The active cheats as one line for problem reports, cut to the buffer.
void pc_cheats_list(char* out, unsigned size);
// The put-in-PC rows: each tops an item up to 99 in the PC storage at the next frame.
int pc_cheat_put_count(void);
const char* pc_cheat_put_key(int index);  // "" outside the rows
void pc_cheat_put_in_pc(int index);
int pc_cheat_put_mark(int index);  // 0 none, 1 done, 2 failed
void pc_cheat_put_clear_marks(void);
int pc_cheat_put_take_changed(void);
// pc_cheats_frame's work: the money fill and the put-in-PC requests made since the last
// frame, done on the game thread.
void pc_cheats_run_requests(void);
// A failure notice for the settings window: 1 with the text when one waits.
int pc_cheats_take_notice(char* out, unsigned size);
// The game side's routines (pc_cheats_money_fill, pc_cheats_pc_top_up) are declared in
// vask/bridge/debug.h: the game sets them when it registers.
// Back to the state of a fresh process, hooks cleared (tests).
void pc_cheats_reset(void);

// ---- Play speed

// The lists the settings window shows, in ascending percent; each row stands for a stored
// code (stored codes keep their meaning, so 400 percent came last).
enum { PC_SPEED_LIST_FF = 0, PC_SPEED_LIST_GAME = 1, PC_SPEED_LIST_BATTLE = 2 };
// The code of a row; -1 for another list or a row outside it.
int pc_speed_code_for_row(int list, int row);
// The first row showing the code; -1 when none does or for another list.
int pc_speed_row_for_code(int list, int code);
// The badge's change counter; the percent it shows goes through `percent` when not null.
unsigned pc_speed_badge_serial(unsigned* percent);

// The sound output's speed call (percent, music follows), registered by the sound output
// once it is open; until then the sound is not told.
void pc_speed_set_sound_output(void (*set_speed)(uint32_t percent, int music_follows));

// What pc_speed_frame gathers from the rest of the program each frame: the game frame,
// whether the run is automated, whether the fast-forward key is held, whether a menu that
// takes the key (the settings window, the controls screen) is open, whether a battle runs.
typedef struct PcSpeedFacts {
  uint32_t game_frame;
  int automated;
  int ff_held;
  int menu_open;
  int battle;
} PcSpeedFacts;
// The per-frame decision on given facts (pc_speed_frame's body; tests call it directly).
void pc_speed_frame_with(const PcSpeedFacts* facts);
// Back to the state of a fresh process, test switches unread (tests).
void pc_speed_reset(void);

// The inventory of 2D pieces (VASK_UI_INVENTORY): started once, told of each room entry.
void pc_ui_inventory_init(void);
void pc_ui_inventory_room_entered(uint32_t room);

#ifdef __cplusplus
}
#endif
