// Texture set-up at start (render scale, a developer's replacement pack) and the game
// window's menu bar entry point.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Applies settings.ini render_scale and, when VASK_TEXTURE_PACK asks for it, registers
// the replacement textures found in `textures_folder`.
void pc_textures_init(const char* textures_folder);
// Once per frame; the settings overlay owns the menu bar, so this draws nothing.
void pc_menu_bar_draw(void);

#ifdef __cplusplus
}  // extern "C"
#endif
