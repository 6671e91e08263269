// Texture set-up at start (render scale, a developer's replacement pack) and the game
// window's menu bar entry point.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Applies settings.ini render_scale and, when VASK_TEXTURE_PACK asks for it, registers
// the replacement textures found in `textures_folder`.
void pc_textures_init(const char* textures_folder);
// Once per frame; the settings overlay owns the menu bar, so this draws nothing.
void pc_menu_bar_draw(void);

// Loads the replacement pack in `folder` (default options) and lets it replace the
// registered list; returns the number of entries now registered.
size_t pc_texture_pack_register(const char* folder);

#ifdef __cplusplus
}  // extern "C"
#endif
