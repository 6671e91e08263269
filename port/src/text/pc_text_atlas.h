// What the game letters' drawing uses of the sharp text atlas (pc_text_atlas.cpp), with the
// shaped clusters of names (pc_shape.h) that it draws beside plain letters.
#pragma once

#include <stdint.h>

#include "pc_shape.h"

#ifdef __cplusplus
extern "C" {
#endif

// The sharp atlas's integer scale (1 or less: off).
int pc_text_atlas_scale(void);

// Letters drawn into a copy before their trace was ready, this run (a diagnostic figure).
uint64_t pc_text_atlas_untraced(void);

// Gives the atlas a finished sharp picture (scale × w by scale × h) of the letter whose
// 4-bit pixels are given.
void pc_text_atlas_provide(int w, int h, const uint8_t* pixels4, const uint8_t* sharp8, int scale);

// Queues a letter for sharp tracing before it is first shown.
void pc_text_atlas_warm(int w, int h, const uint8_t* pixels4, uint16_t code);

#ifdef __cplusplus
}
#endif
