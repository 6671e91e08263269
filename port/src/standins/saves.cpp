// Stand-ins of the port's saves (pc_saves.h): no memory card, no save slot, no autosave.
#include "doredo/standin.h"
#include "pc_saves.h"

extern "C" {

VASK_STANDIN void pc_card_init(void) {}
VASK_STANDIN void pc_card_open(void) {}
VASK_STANDIN int pc_saves_ready(void) { return 0; }
VASK_STANDIN int pc_saves_current_accurate(void) { return 0; }
VASK_STANDIN void pc_autosave_flag_changed(int, uint32_t, uint32_t) {}
VASK_STANDIN void pc_autosave_start(void) {}
VASK_STANDIN void pc_save_windows_start(void) {}
VASK_STANDIN void pc_savecheck_start(void) {}

}  // extern "C"
