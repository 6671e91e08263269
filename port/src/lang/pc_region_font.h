// What the text and font code uses of the language discs: the game's text language and the
// Japanese font taken from a language disc. Stand-ins (standins/region_font.cpp) answer
// "the UI's language" and "no such font" until the language discs are built.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The language code of the game's texts for this run.
const char* pc_game_text_language(void);

// The language disc font's glyph record for the slot and code at that cell height, with
// *bank set to the record's bank; null (bank untouched) when there is none.
const uint8_t* pc_region_font_glyph(int slot, uint16_t code, int cellHeight, const uint8_t** bank);

// Whether the language disc's font has the slot's code at any cell height.
int pc_region_font_has(int slot, uint16_t code);

#ifdef __cplusplus
}
#endif
