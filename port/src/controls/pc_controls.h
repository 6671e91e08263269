// Player 1's controls beyond the key and button mappings themselves: the default keys set
// at start-up, the port's shortcuts (menu, quit, fast-forward) with their text form in
// settings.ini, the walk modifier, the shaping of both sticks with their calibration, and
// the filter that applies all of it to Player 1's pad on every read. Every value lives in
// settings.ini and is read anew on each call (only the calibration is kept), so a change
// counts from the next call; the setters leave saving to their caller. Main thread only.
#pragma once

#include <stdint.h>

#include "doredo/input/pad_records.h"

#ifdef __cplusplus
extern "C" {
#endif

// Member types of a binding.
enum { PC_SC_NATIVE = 0, PC_SC_TS = 1, PC_SC_KEY = 2 };
// What else already uses a fast-forward input.
enum { PC_FF_FREE = 0, PC_FF_GAME = 1, PC_FF_STICK = 2, PC_FF_VELMARIS = 3 };

// One input of a binding: an SDL gamepad button, console button bits or an SDL scancode.
typedef struct PcShortcutMember {
  int32_t type;
  int32_t value;
} PcShortcutMember;

// Player 1's default keys, then PADInit (not in automated runs); once a run, the first
// call of the hub waiting for a disc or of start-up.
void pc_controls_init(void);

// Menu shortcuts (`keyboard` non-zero: the keyboard's, else the controller's) and the quit
// shortcut (controller only). Getters give the member count with the defaults applied.
int pc_shortcut_get(int keyboard, PcShortcutMember out[2]);
void pc_shortcut_set(int keyboard, const PcShortcutMember* members, int count);
int pc_shortcut_is_default(int keyboard);
int pc_shortcut_held(int keyboard);
int pc_shortcut_by_event(int keyboard);
const char* pc_shortcut_name(int keyboard);
int pc_quit_shortcut_get(PcShortcutMember out[2]);
void pc_quit_shortcut_set(const PcShortcutMember* members, int count);
const char* pc_quit_shortcut_name(void);

// Fast-forward binding (one member per device).
int pc_ff_get(int keyboard, PcShortcutMember* out);
void pc_ff_set(int keyboard, const PcShortcutMember* member);  // null: no binding
void pc_ff_reset(int keyboard);
int pc_ff_conflict(int keyboard, const PcShortcutMember* member, uint32_t* ts_out);
int pc_ff_held(void);
const char* pc_ff_name(int keyboard);
const char* pc_ff_member_name(const PcShortcutMember* member);
const char* pc_ff_ts_name(uint32_t bits);
// Once per installation and device: a default that clashes with a mapping becomes "none".
void pc_ff_first_start_check(void);
// The controls screen. Opening does nothing when its document cannot be loaded or it is
// already open; `_ff` focuses the fast-forward row, `keyboard` non-zero forcing keyboard
// mode. The frame step runs from the Settings window's every frame.
void pc_controls_ui_open(void);
void pc_controls_ui_open_ff(int keyboard);
void pc_controls_ui_frame(void);
// Whether the controls screen is open (it takes the fast-forward key meanwhile).
int pc_controls_ui_is_open(void);
// Gives Player 1 the controller of the console's USB adapter; 1 when there was one.
int pc_controls_claim_tessaron_pad(void);

// Walk modifier.
int pc_stick_walk_key(void);
void pc_stick_set_walk_key(int scancode);
int pc_stick_walk_button(void);
void pc_stick_set_walk_button(int native);
int pc_stick_walk_pct(void);
void pc_stick_set_walk_pct(int pct);
int pc_stick_walk_held(void);

// Sticks (`stick` 0 the main stick, 1 the C-stick).
int pc_stick_range_default(int stick);
int pc_stick_range(int stick);
void pc_stick_set_range(int stick, int units);
int pc_stick_dead_limit(void);
int pc_stick_dead(int stick);
void pc_stick_set_dead(int stick, int units);
int pc_stick_snap(void);
void pc_stick_set_snap(int on);
int pc_stick_has_calibration(int stick);
int pc_stick_get_calibration(int stick, float radii[32]);
void pc_stick_set_calibration(int stick, const float radii[32], float cx, float cy);
void pc_stick_clear_calibration(int stick);
// Whether player 1 plays with the console's own controller.
int pc_stick_player1_is_tessaron(void);

// One stick reading (x, y in units of full deflection) shaped into -127..127.
void pc_stick_shape(int stick, float x, float y, int walk, int* out_x, int* out_y);
// An analog trigger's axis (SDL units) as the console trigger: its button bit and value.
void pc_trigger_shape(int axis, int* pressed, uint8_t* analog);
// Shapes Player 1's status in place; bit 0: a menu shortcut fired, bit 1: the quit one.
int pc_pad_filter_player1(PADStatus* status);

// Names of a key (SDL scancode) and of a controller button (SDL button, for Player 1's
// kind of controller), as RML text; each valid until the same function's next call.
const char* pc_controls_key_label(int scancode);
const char* pc_controls_native_label(int native);

// The name of the menu shortcut as the Settings window's chips and menus show it (RML).
const char* pc_controls_menu_name(int keyboard);

#ifdef __cplusplus
}
#endif
