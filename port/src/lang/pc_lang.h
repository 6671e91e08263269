// Language discs and regional text: the other regions' disc images the player keeps in
// "ROM Other Regions/", the port's own message texts (keys from 0xFFF00000, which the
// game's message functions print like its own), and the texts, word pictures and fonts
// taken from language discs. The game's text language is chosen at the start; the kept
// discs are read on a thread of their own, and each language is there for the lookups
// once its disc is read whole. When the chosen language is a kept disc's, that disc's
// archives of the language stand in for the supported disc's (pc_lang_files.h), and a
// menu sprite whose texture that disc holds too shows the disc's texture (the word
// pictures). The game's Options screen gains a Language row that changes the language.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Start calls ------------------------------------------------------------------------

// The regional texts' feature start call: serves the port's own texts through
// VaskHook_MessageExtra (chained: other keys go to the handler set before) and starts the
// regional texts.
void pc_game_text_start(void);
// Chooses the run's game text language, gives the game's messages through
// VaskHook_MessageText in that language where a language disc has them (chained), and
// starts the reader of the kept language discs. Once.
void pc_region_text_start(void);
// The Language row of the game's Options screen, under the game's rows (VaskHook_MenuExtra
// chained, VaskHook_OptionsScreen, VaskHook_OptionsKeys, VaskHook_OptionsCancelKeeps): its
// label and the language's own name, stepped by left and right through English and the
// languages the kept discs give; the choice is saved as "game_language" when the screen
// closes. Once.
void pc_options_lang_start(void);
// The word pictures' start: VaskHook_MenuSprite gives a sprite whose texture the chosen
// language's disc holds a copy of its record naming that texture, loaded on the first
// question under an id of its own, which VaskHook_ResourceMissing answers (both chained:
// other sprites and ids go to the handlers set before). The sprite keeps the game's place
// and size of its piece, which the regions share. Once.
void pc_word_pictures_start(void);
// The archive cache's hooks (the room of a cached piece: the supported disc's size of it
// where a language disc's archive stands in, else the size asked; the short blocks of the
// copy layer) and, when the chosen language is a kept disc's, that disc's archives of the
// language as overlay files of the disc open, each in place of the archive of its path.
void pc_lang_files_apply(void);
// Waits for the language-disc reader to end when one was started.
void pc_region_text_finish(void);
// Back to a fresh process's state, the reader ended (tests).
void pc_region_text_reset(void);

// ---- Language discs ---------------------------------------------------------------------

typedef struct PcLangDisc {
  char path[1100];  // the image in "ROM Other Regions/"
  char name[260];  // its file name
  char id[7];  // its game code and maker, "RQ4P01"
  int region;  // 1 Japan, 3 Europe, 0 other
} PcLangDisc;

// The images in "ROM Other Regions/" of another disc than the supported one whose game
// code begins with `prefix`, by file name: how many there are (0 when none or the folder
// cannot be read); at most `capacity` of them are written.
int pc_lang_discs_list(const char* prefix, PcLangDisc* out, int capacity);
// 1 when the image at `path` is another region's disc of the game (its game code begins
// "RQ4" and it is not the supported disc), else 0; nothing is logged.
int pc_lang_disc_is_other_region(const char* path);
// Copies (or, with `move`, moves) an image of another region's disc of the game into
// "ROM Other Regions/" under its name, or "Name (2).iso" and on when that is taken,
// through a ".part" file; a moved source is removed only once the copy has its size. The
// path written goes to `written` (may be null). 1 on success, 0 after a log line.
int pc_lang_discs_add(const char* path, int move, char* written, size_t size);
// The supported disc image the shared rule (pc_platform_disc_survey) picks in the ROM
// folder now, as a full path; "" when there is none. The disc layer's image open before
// the call is open again after it.
const char* pc_us_disc_pick(char* out, size_t size);

// ---- The port's own texts ---------------------------------------------------------------

// The key's text, or null for keys the store does not hold; the game's message lookup asks
// it through VaskHook_MessageExtra for keys its banks lack.
const uint16_t* pc_game_text_own(uint32_t key, MessageGroup** group);
// Stores, under the store's lock, the port's own text of a key of its range (0xFFF00000
// and up), replacing an earlier one: big-endian 16-bit letters in low memory (a letter
// above U+FFFF gets its standin code). A text still being printed is not pulled away: a
// new text that fits is written over it in place, a longer one goes to a new buffer and
// the old one stays. The font reference is 0xF0000000 + n (n 0 to 7: a group the store
// makes with n in its byte 3) or a message key whose group the text takes; 0 or a key
// without a group gives the store's default group (byte 3 = 0). 1 when stored; 0 for a key
// outside the range or without low memory, logged.
int pc_game_text_set_own(uint32_t key, const char* utf8, uint32_t font_reference);
// The same, with the entry's wait flag set.
int pc_game_text_set_own_wait(uint32_t key, const char* utf8, uint32_t font_reference);
// Whether the key's own text carries the wait flag.
int pc_game_text_own_waits(uint32_t key);
// The game's lookup of a message key's group (the program registers it); null forgets it.
void pc_game_text_set_group_finder(MessageGroup* (*finder)(u32 key));

// ---- Regional texts, word pictures and fonts ------------------------------------------

// The language code of the game's texts: chosen at the start from the setting
// "game_language" ("en" when not set; "auto": the UI's language) when it is "en", "pseudo"
// or a language a kept disc gives, else "en"; the Options screen's Language row changes it.
const char* pc_game_text_language(void);
// The chosen language's text of a message key, or null when there is none.
const uint8_t* pc_game_text_translate(uint32_t key, const uint8_t* text);
// Whether another region's texts for that language ("de", "fr", "it", "es", "ja") are
// loaded, and a message key's big-endian text from them (null when not; *size gets its
// length in bytes when given).
int32_t pc_region_text_has(const char* code);
const uint8_t* pc_region_text_get(const char* code, uint32_t key, uint64_t* size);
// 1 when some loaded regional text uses the letter, 0 when none does, -1 when no regional
// text is loaded.
int pc_region_text_uses(uint16_t code);
// A regional font's picture of a letter (4-bit grey, two pixels a byte, the left one high,
// rows of (width + 1) / 2 bytes) with its cell size and picture size; null, the outputs
// untouched, when none is loaded.
const uint8_t* pc_region_font_picture(uint16_t font, uint16_t code, int32_t* cell, int32_t* width, int32_t* height);
// The language disc font's glyph record for the slot and code at that cell height, with
// *bank set to the record's bank; null (bank untouched) when there is none.
const uint8_t* pc_region_font_glyph(int slot, uint16_t code, int cellHeight, const uint8_t** bank);
// Whether the language disc's font has the slot's code at any cell height.
int pc_region_font_has(int slot, uint16_t code);
// A language's title texture holding a word picture, with the sprite's rectangle (x, y,
// width, height) as the game's sprite record gives it: a malloc'ed buffer, or null when
// that language's disc was not read (yet), the game's services are not ready or the disc
// has no texture of the sprite's id.
void* pc_word_pictures_piece(const char* code, int sprite, uint16_t rect[4], size_t* size);
// A named entry of the language's battle-menu archive ("menu_070"), unpacked: a malloc'ed
// buffer, or null when the disc was not read (yet) or its archive has no such entry.
void* pc_word_pictures_read(const char* code, const char* entry, size_t* size);

// For a read of an overlay file: 1 with offset and length replaced by those of the same
// data in the supported disc's file (so that the read is timed as that one), 0 when left.
int pc_lang_files_disc_timing(void* overlay_handle, uint32_t* offset, uint32_t* length);

// Forgets the own texts and hooks (tests); their low memory stays.
void pc_game_text_reset(void);

#ifdef __cplusplus
}
#endif
