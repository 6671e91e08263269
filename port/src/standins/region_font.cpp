// Stand-ins of the language discs' text language and font (lang/pc_region_font.h): the
// game speaks the UI's language and no language disc font is loaded.
#include "doredo/standin.h"
#include "pc_region_font.h"
#include "pc_text.h"

extern "C" {

VASK_STANDIN const char* pc_game_text_language(void) { return pc_text_language(); }
VASK_STANDIN const uint8_t* pc_region_font_glyph(int, uint16_t, int, const uint8_t**) { return nullptr; }
VASK_STANDIN int pc_region_font_has(int, uint16_t) { return 0; }

}  // extern "C"
