// Stand-ins of the sharp text atlas and the cluster shaping (text/pc_text_atlas.h): the
// atlas is off and no code stands for a cluster.
#include "doredo/standin.h"
#include "pc_text_atlas.h"

extern "C" {

VASK_STANDIN int pc_shape_cluster(uint16_t, PcShapedRun*) { return 0; }
VASK_STANDIN int pc_text_atlas_scale(void) { return 1; }
VASK_STANDIN void pc_text_atlas_provide(int, int, const uint8_t*, const uint8_t*, int) {}
VASK_STANDIN void pc_text_atlas_warm(int, int, const uint8_t*, uint16_t) {}

}  // extern "C"
