// Stand-ins of the text and font work still to come: the UI font engine (pc_text.h) sets
// nothing up, the sharp text atlas is off and keeps no copies of the game's letter
// atlases (pc_text_atlas.h, vask/bridge/text.h), no letter code stands for a shaped
// cluster, and no name is shaped (names take pc_rtl.h's pass).
#include "doredo/standin.h"
#include "pc_text.h"
#include "pc_text_atlas.h"
#include "vask/bridge/text.h"

extern "C" {

VASK_STANDIN void pc_ui_font_engine_install(void) {}

VASK_STANDIN int pc_shape_cluster(uint16_t, PcShapedRun*) { return 0; }
VASK_STANDIN int pc_shape_needed(const uint32_t*, int) { return 0; }
VASK_STANDIN int pc_shape_name(const uint32_t*, int, PcShapedItem*, int) { return -1; }
VASK_STANDIN int pc_text_atlas_scale(void) { return 1; }
VASK_STANDIN void pc_text_atlas_provide(int, int, const uint8_t*, const uint8_t*, int) {}
VASK_STANDIN void pc_text_atlas_warm(int, int, const uint8_t*, uint16_t) {}
VASK_STANDIN void pc_text_atlas_init(const void*, const void*) {}
VASK_STANDIN void pc_text_atlas_glyph(const void*, int, int, int, int, const uint8_t*) {}

}  // extern "C"
