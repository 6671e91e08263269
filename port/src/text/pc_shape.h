// Name shaping: the game's message font draws one 16-bit code per letter cell, so a name in
// a script that joins, stacks or combines its letters (Arabic, Indic scripts, marks over
// Latin letters, Hangul jamo, emoji sequences and flags) is shaped with HarfBuzz over the
// fallback table's fonts (pc_noto.h), in bidirectional runs, and each shaped chunk gets a
// standin code (pc_text_standin.h) that stands for its positioned glyphs. The letter drawing
// turns such a code back into its run. When shaping is off or a name can't be shaped,
// callers use pc_rtl.h's table pass. Any thread; the fonts are shared under one lock.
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
  int32_t chain;  // row of the fallback table
  uint32_t first_cp;
  int32_t upem;
  int32_t advance;  // font units
  int32_t count;  // glyphs, at most PC_SHAPE_MAX_GLYPHS
  PcShapedGlyph glyph[PC_SHAPE_MAX_GLYPHS];
} PcShapedRun;

// One item of a shaped name: a code point to draw (0 for a shaped chunk) or the standin
// code of a shaped chunk, and the logical code points it covers.
typedef struct PcShapedItem {
  uint32_t cp;
  uint16_t cluster;
  int32_t first;
  int32_t last;
} PcShapedItem;

// 1 when names are shaped: decided once a run ("VASK_SHAPING" beginning with 0 turns it off).
int pc_shape_enabled(void);

// Whether a name needs shaping, and its shaped items in display order (at most max; -1
// when it is not shaped, and the callers use pc_rtl.h's pass). Size out for n items.
int pc_shape_needed(const uint32_t* cps, int n);
int pc_shape_name(const uint32_t* cps, int n, PcShapedItem* out, int max);

// 1 when the name's base direction (its first strong letter; left to right without one)
// is right to left.
int pc_shape_base_rtl(const uint32_t* cps, int n);

// Whether the game letter code stands for a shaped cluster; fills the run.
int pc_shape_cluster(uint16_t code, PcShapedRun* run);

// Closes the fonts and forgets the switch, the per-letter font choices and the failure
// line, as a fresh run has them (tests; nobody may be shaping). Standin codes stay.
void pc_shape_reset(void);

#ifdef __cplusplus
}
#endif
