// Language discs and regional text: texts, word pictures and looks taken from other
// regions' disc images, the language files and the language options. They are not built
// yet; their stand-ins (standins/lang.cpp) add nothing to the game.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The regional texts' feature start call: sets the message and archive-cache hooks.
void pc_game_text_start(void);
// Adds the Language row to the game's Options screen.
void pc_options_lang_start(void);
// Waits for the language-disc reader to end when one was started.
void pc_region_text_finish(void);

// For a read of an overlay file: 1 with offset and length replaced by those of the same
// data in the supported disc's file (so that the read is timed as that one), 0 when left.
int pc_lang_files_disc_timing(void* overlay_handle, uint32_t* offset, uint32_t* length);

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
