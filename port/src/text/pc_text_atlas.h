// What the game letters' drawing uses of the sharp text atlas and of the shaping of
// clusters: both are built by later work, and stand-ins (standins/text.cpp) answer
// "off" and "no cluster" until then.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { PC_SHAPE_MAX_GLYPHS = 24 };

typedef struct PcShapedGlyph {
  uint32_t gid;
  int32_t x;  // font units
  int32_t y;  // font units, upward
} PcShapedGlyph;

// A shaped cluster that one fallback row's face drew.
typedef struct PcShapedRun {
  int32_t chain;       // row of the fallback table
  uint32_t first_cp;
  int32_t upem;
  int32_t advance;     // font units
  int32_t count;       // glyphs, at most PC_SHAPE_MAX_GLYPHS
  PcShapedGlyph glyph[PC_SHAPE_MAX_GLYPHS];
} PcShapedRun;

// Whether the game letter code stands for a shaped cluster; fills the run.
int pc_shape_cluster(uint16_t code, PcShapedRun* run);

// The sharp atlas's integer scale (1 or less: off).
int pc_text_atlas_scale(void);

// Gives the atlas a finished sharp picture (scale × w by scale × h) of the letter whose
// 4-bit pixels are given.
void pc_text_atlas_provide(int w, int h, const uint8_t* pixels4, const uint8_t* sharp8, int scale);

// Queues a letter for sharp tracing before it is first shown.
void pc_text_atlas_warm(int w, int h, const uint8_t* pixels4, uint16_t code);

#ifdef __cplusplus
}
#endif
