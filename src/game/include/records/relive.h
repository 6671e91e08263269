// The restoring ceremony at the shrine: the script natives that choose a creature, run the
// ceremony in its room, show the shrine's particle and play a free-standing effect. Scripts
// reach them through the standard-native table.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

void preReliveSetParameter(s32 mode, u32 index);
void reliveMain(void);
void preReliveDisplayHokoraParticle(void);
void std244_spawnEffectAtPosition(f32 x, f32 y, f32 z, f32 rotX, f32 rotY, f32 rotZ);

#ifdef __cplusplus
}
#endif
