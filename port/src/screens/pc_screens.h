// The port's additions to the game's screens (title load and save list, name keyboard
// and message re-wrapping, long names, field and PC menus, bag tweaks, party portraits,
// right-stick walking) and the input method that the name keyboard types with. Those not
// built yet have stand-ins (standins/screens.cpp) that set no hook, so the game keeps the
// console behaviour there.
#pragma once

#include <stdbool.h>
#include <stdint.h>

struct SDL_Window;

#ifdef __cplusplus
extern "C" {
#endif

// The input method: SDL's hint before the window exists (the game draws compositions and
// candidates; false when SDL refused it), the window handed over once it exists (null does
// nothing), and the routing of its input-method messages while the name keyboard types.
bool pc_ime_win32_hint(void);
void pc_ime_win32_install(struct SDL_Window* window);
// The name keyboard owns the input method's text while it types (start and end of typing).
void pc_ime_win32_own_ui(bool on);
// Whether an input method is open for typing; lang receives its primary language id (0 where
// the system doesn't tell, as on Linux, where it is open only while composing).
bool pc_ime_win32_status(int32_t* lang);
// The name field's input-method mark, UTF-8: none (null) with nothing composed (first 0) and
// no input method open; else by the language (Korean 0x12, Chinese 0x04, Japanese 0x11), and
// for another language by the composition's first letter (Hangul, CJK ideograph, else kana).
const char* pc_ime_mark(int32_t lang, bool open, uint32_t first);

// The name keyboard's answer to the long names in messages: 1 with out filled (the typed
// name, big-endian and zero-ended, fewer than cap units) when text is the game's form of the
// name the keyboard holds, else 0.
int32_t pc_name_keyboard_full(const uint16_t* text, uint16_t* out, int32_t cap);

// The fades of the way back after B left the list of ready names are short.
void pc_fast_fades_backout(void);
// The next fade-outs of leaving the PC stay short (0 drops those still pending).
void pc_fast_fades(int32_t fadeOuts);
// The spot PC MENU opened the PC at, while that PC is in use: 1 with out filled, else 0.
int32_t pc_field_menu_pc_spot(struct VaskFieldSpot* out);
// The way back to the game's main menu from anywhere in the field (the hang watch asks).
void pc_pc_screen_leave_for_main_menu(void);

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
