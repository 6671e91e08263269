// What the game letters' drawing uses of the sharp text atlas (pc_text_atlas.cpp) and of
// the shaping of clusters, which later work builds: its stand-ins (standins/text.cpp)
// answer "no cluster" until then.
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

// One item of a shaped name: a code point to draw (0 for a shaped chunk) or the standin
// code of a shaped chunk, and the logical code points it covers.
typedef struct PcShapedItem {
  uint32_t cp;
  uint16_t cluster;
  int32_t first;
  int32_t last;
} PcShapedItem;

// Whether a name needs shaping, and its shaped items in display order (at most max; -1
// when it is not shaped, and the callers use pc_rtl.h's pass).
int pc_shape_needed(const uint32_t* cps, int n);
int pc_shape_name(const uint32_t* cps, int n, PcShapedItem* out, int max);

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
