// The port's additions to the game's screens (title load and save list, name keyboard
// and message re-wrapping, long names, field and PC menus, bag tweaks, party portraits,
// right-stick walking) and the input method that the name keyboard types with. Those not
// built yet have stand-ins (standins/screens.cpp) that set no hook, so the game keeps the
// console behaviour there.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The input method: SDL's hint before the window exists, and the routing of the window's
// input-method messages while the name keyboard types.
void pc_ime_win32_hint(void);
void pc_ime_win32_install(void);

// The name keyboard's answer to the long names in messages: 1 with out filled (the typed
// name, big-endian and zero-ended, fewer than cap units) when text is the game's form of the
// name the keyboard holds, else 0.
int32_t pc_name_keyboard_full(const uint16_t* text, uint16_t* out, int32_t cap);

// The feature start calls: each sets the game hooks it serves.
void pc_title_loadsave_start(void);
void pc_name_keyboard_start(void);
void pc_msg_rewrap_start(void);
void pc_names_start(void);
void pc_field_menu_start(void);
void pc_pc_screen_start(void);
void pc_pose_rows_start(void);
void pc_bag_tweaks_start(void);
void pc_relic_forest_start(void);
void pc_cstick_walk_start(void);
void pc_party_ui_start(void);

#ifdef __cplusplus
}
#endif
