// What the language discs would give the game once their reader is built: no regional
// text, word picture, font or overlay file is loaded, so every lookup answers none and
// the start calls install nothing.
#include <string.h>

#include "pc_lang.h"

extern "C" {

void pc_options_lang_start(void) {}

void pc_word_pictures_start(void) {}

void pc_lang_files_apply(void) {}

void pc_region_text_finish(void) {}

const char* pc_game_text_language(void) { return "en"; }

const uint8_t* pc_game_text_translate(uint32_t, const uint8_t*) { return nullptr; }

int32_t pc_region_text_has(const char*) { return 0; }

const uint8_t* pc_region_text_get(const char*, uint32_t, uint64_t* size) {
  if (size != nullptr) *size = 0;
  return nullptr;
}

int pc_region_text_uses(uint16_t) { return -1; }

const uint8_t* pc_region_font_picture(uint16_t, uint16_t, int32_t*, int32_t*, int32_t*) { return nullptr; }

const uint8_t* pc_region_font_glyph(int, uint16_t, int, const uint8_t**) { return nullptr; }

int pc_region_font_has(int, uint16_t) { return 0; }

void* pc_word_pictures_piece(const char*, int, uint16_t*, size_t* size) {
  if (size != nullptr) *size = 0;
  return nullptr;
}

void* pc_word_pictures_read(const char*, const char*, size_t* size) {
  if (size != nullptr) *size = 0;
  return nullptr;
}

int pc_lang_files_disc_timing(void*, uint32_t*, uint32_t*) { return 0; }

}  // extern "C"
