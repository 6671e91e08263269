// Stand-ins of the text and font work still to come: the UI font engine (pc_text.h) sets
// nothing up, no letter code stands for a shaped cluster, and no name is shaped (names
// take pc_rtl.h's pass).
#include "doredo/standin.h"
#include "pc_text.h"
#include "pc_text_atlas.h"
#include "vask/bridge/text.h"

extern "C" {

VASK_STANDIN void pc_ui_font_engine_install(void) {}

VASK_STANDIN int pc_shape_cluster(uint16_t, PcShapedRun*) { return 0; }
VASK_STANDIN int pc_shape_needed(const uint32_t*, int) { return 0; }
VASK_STANDIN int pc_shape_name(const uint32_t*, int, PcShapedItem*, int) { return -1; }

}  // extern "C"
