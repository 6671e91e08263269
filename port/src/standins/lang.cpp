// Stand-ins of the language discs and regional texts (pc_lang.h): no hook is set and no
// read is retimed as disc data.
#include "doredo/standin.h"
#include "pc_lang.h"

extern "C" {

VASK_STANDIN void pc_game_text_start(void) {}
VASK_STANDIN void pc_options_lang_start(void) {}
VASK_STANDIN void pc_region_text_finish(void) {}
VASK_STANDIN int pc_lang_files_disc_timing(void*, uint32_t*, uint32_t*) { return 0; }

}  // extern "C"
