// Stand-in of the game's data the mottled-spot effect reads (effect/effect_visual.h) until
// the disc's code is known to lead to it: spot anchors at the image's corner.
#include "doredo/standin.h"
#include "effect/effect_visual.h"

extern "C" {

VASK_STANDIN u8 mottlynSpotAnchors[8] = {0, 0, 0, 0, 0, 0, 0, 0};

}  // extern "C"
