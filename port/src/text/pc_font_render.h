// The game's letters drawn with open fonts: letters the game's bitmap fonts lack (the
// missing-letter hook), optionally every letter (the glyph-fetch hook), whole text lines
// for the port's additions to game screens, coverage queries for the name keyboard, and
// the warming and font lab of each font bank the game opens. pc_font_render_start
// (pc_text.h) sets it up. Game thread only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A line of UTF-8 text in the open Latin font: w × h bytes of coverage, rows top down,
// `baseline` rows above the baseline; the caller frees it. Null when nothing is drawn.
uint8_t* pc_font_render_line(const char* utf8, float size, float wdth, float wght, int* w, int* h, int* baseline);

// 1 when the open fonts can draw the code point (kept codes never), else 0.
int pc_font_render_can_draw_cp(uint32_t cp);
int pc_font_render_can_draw(uint16_t code);

// Called for every font bank the game opens: warms the sharp atlas with its letters and,
// when VASK_FONT_LAB names a folder, writes the bank's lab files. A null bank only reads
// the variable.
void pc_font_lab_dump(uint16_t fontId, uint8_t cellWidth, uint8_t cellHeight, const uint8_t* bankPtr);

#ifdef __cplusplus
}
#endif
