// Stand-ins of the game's data the move effects read (effect/effect_visual.h,
// effect/effect_water.h, effect/effect_aura.h) until it is filled from the disc: spot
// anchors at the image's corner, the surf resting flat with its normals taken about the x
// axis, a billboard without a camera at the origin in its own size.
#include "doredo/standin.h"
#include "effect/effect_aura.h"
#include "effect/effect_visual.h"
#include "effect/effect_water.h"

extern "C" {

VASK_STANDIN u8 mottlynSpotAnchors[8] = {0, 0, 0, 0, 0, 0, 0, 0};
VASK_STANDIN f32 surfRestNormal[3] = {0.0f, 1.0f, 0.0f};
VASK_STANDIN f32 surfNormalAxis[3] = {1.0f, 0.0f, 0.0f};
VASK_STANDIN f32 billboardDefaultPosition[3] = {0.0f, 0.0f, 0.0f};
VASK_STANDIN f32 billboardDefaultScale[3] = {1.0f, 1.0f, 1.0f};

}  // extern "C"
