// The game window's face outside its client area: the title, the icons drawn from the UI
// folder's SVG files (or, on request, the game's own memory-card save icon read from the
// disc), and the cloak that keeps the window hidden from its creation until the hub has
// drawn its first frames. On Linux the desktop takes one icon set: sizes below 48 pixels
// show the title-bar kind (the plain mark, the light mark or the save icon), larger ones
// the full icon of the theme. Title-bar colours and window animations have no Linux
// counterpart and are left alone. Main thread only.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Styles the new window: icons, theme, title, and the cloak in an ordinary run.
void pc_window_style_early(void);
// Sets the icon colour ("rust") and applies the icons again.
void pc_window_icon_set(const char* colour);
// Whether the small icons show the save icon; applies the icons again.
void pc_window_icon_game(int on);
// 1 when the save icon can be read from the disc now.
int pc_window_icon_game_available(void);
// 1 hides the window until the hub is drawn, 0 shows it (and brings it to the front).
void pc_window_cloak(int on);
// Window animations around fullscreen changes: nothing to switch on Linux.
void pc_window_transitions(int on);
// Records the theme (dark non-zero) for the icons.
void pc_window_title_bar_style(int dark);
// "Velmaris · " and the game's name: the in-game title, valid until the next call.
const char* pc_window_title(void);
// Decodes the save icon's 8,704 bytes (frame 3 through its RGB5A3 palette) into 32 x 32
// RGBA pixels.
void pc_window_save_icon_decode(const uint8_t* raw, uint8_t* rgba);
// One RGB5A3 pixel (the 16-bit word) as R, G, B, A bytes, channels scaled with truncation:
// the save icon and the disc's banner read their pixels this way.
void pc_window_rgb5a3_pixel(uint32_t word, uint8_t* rgba);

#ifdef __cplusplus
}
#endif
