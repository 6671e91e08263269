// PLACEHOLDERS for what the platform start calls of subsystems that are not built yet: the
// UI texts and fonts, the
// input method, textures, the hub's waiting screen, the save slots, the settings overlay,
// the controls and the 18 start calls. Each is weak, so the real one replaces it as soon
// as it is linked; the issue that builds it deletes its stand-in here. None of them is a
// finished part of the program.
#include <SDL3/SDL.h>

#include "doredo/log.hpp"
#include "doredo/system_info.hpp"
#include "doredo/window.hpp"
#include "pc_platform.h"
#include "pc_textures.h"

#define PC_PLACEHOLDER __attribute__((weak))

extern "C" {

// Placeholder: UI texts and fonts, input method, textures and window styling do nothing.
PC_PLACEHOLDER void pc_text_init(void) {}
PC_PLACEHOLDER void pc_ime_win32_hint(void) {}
PC_PLACEHOLDER void pc_ime_win32_install(void) {}
PC_PLACEHOLDER void pc_ui_font_engine_install(void) {}
PC_PLACEHOLDER void pc_window_style_early(SDL_Window*) {}
PC_PLACEHOLDER void pc_window_transitions(int) {}

// Placeholder: no texture-replacement layer; a pack registers nothing.
PC_PLACEHOLDER size_t pc_texture_pack_register(const char*) { return 0; }

// Placeholder: no hub to wait in; as if its window was closed.
PC_PLACEHOLDER int pc_hub_wait_for_disc(void) { return 0; }

// Placeholder: no memory cards and no save slots.
PC_PLACEHOLDER void pc_card_init(void) {}
PC_PLACEHOLDER int pc_saves_ready(void) { return 0; }
PC_PLACEHOLDER int pc_saves_current_accurate(void) { return 0; }

// Placeholder: no settings overlay; the fullscreen switch happens at once.
PC_PLACEHOLDER void pc_settings_overlay_log_rows(const char*) {}
PC_PLACEHOLDER int pc_settings_overlay_cover_switch(void) { return 0; }

// Placeholder: controls; Player 1 is not known to use a console controller.
PC_PLACEHOLDER int pc_stick_player1_is_tessaron(void) { return 0; }

// Placeholder: the health monitor and the 17 feature start functions set no hook, so the
// game keeps the console behaviour everywhere.
PC_PLACEHOLDER void pc_health_start(void) {}
PC_PLACEHOLDER void pc_font_render_start(void) {}
PC_PLACEHOLDER void pc_game_text_start(void) {}
PC_PLACEHOLDER void pc_options_lang_start(void) {}
PC_PLACEHOLDER void pc_title_loadsave_start(void) {}
PC_PLACEHOLDER void pc_name_keyboard_start(void) {}
PC_PLACEHOLDER void pc_msg_rewrap_start(void) {}
PC_PLACEHOLDER void pc_names_start(void) {}
PC_PLACEHOLDER void pc_field_menu_start(void) {}
PC_PLACEHOLDER void pc_pc_screen_start(void) {}
PC_PLACEHOLDER void pc_autosave_start(void) {}
PC_PLACEHOLDER void pc_save_windows_start(void) {}
PC_PLACEHOLDER void pc_savecheck_start(void) {}
PC_PLACEHOLDER void pc_pose_rows_start(void) {}
PC_PLACEHOLDER void pc_bag_tweaks_start(void) {}
PC_PLACEHOLDER void pc_relic_forest_start(void) {}
PC_PLACEHOLDER void pc_cstick_walk_start(void) {}
PC_PLACEHOLDER void pc_party_ui_start(void) {}

}  // extern "C"
