// Stand-ins of the language discs and regional texts (pc_lang.h): no hook is set, no read
// is retimed as disc data, the game speaks the UI's language and no language disc font is
// loaded.
#include "doredo/standin.h"
#include "pc_lang.h"
#include "pc_text.h"

extern "C" {

VASK_STANDIN void pc_game_text_start(void) {}
VASK_STANDIN void pc_options_lang_start(void) {}
VASK_STANDIN void pc_region_text_finish(void) {}
VASK_STANDIN int pc_lang_files_disc_timing(void*, uint32_t*, uint32_t*) { return 0; }
VASK_STANDIN const char* pc_game_text_language(void) { return pc_text_language(); }
VASK_STANDIN const uint8_t* pc_region_font_glyph(int, uint16_t, int, const uint8_t**) { return nullptr; }
VASK_STANDIN int pc_region_font_has(int, uint16_t) { return 0; }

}  // extern "C"
