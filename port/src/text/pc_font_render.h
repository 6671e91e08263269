// The game's letters drawn with open fonts: letters the game's bitmap fonts lack (the
// missing-letter hook), optionally every letter (the glyph-fetch hook), whole text lines
// for the port's additions to game screens, coverage queries for the name keyboard, and
// the warming and font lab of each font bank the game opens. pc_font_render_start
// (pc_text.h) sets it up. Game thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vask/bridge/text.h"

#ifdef __cplusplus
extern "C" {
#endif

// A line of UTF-8 text in the open Latin font: w × h bytes of coverage, rows top down,
// `baseline` rows above the baseline; the caller frees it. Null when nothing is drawn.
uint8_t* pc_font_render_line(const char* utf8, float size, float wdth, float wght, int* w, int* h, int* baseline);

// 1 when the open fonts can draw the code point (kept codes never), else 0.
int pc_font_render_can_draw_cp(uint32_t cp);
int pc_font_render_can_draw(uint16_t code);

// pc_font_lab_dump, which the game calls for every font bank it opens, is in
// vask/bridge/text.h.

#ifdef __cplusplus
}
#endif
