// The grapheme cluster properties of every code point, as Unicode's character data gives
// them: the build makes the table from Debian's unicode-data package
// (tools/vask_grapheme_table.cpp), so that a new Unicode version is a new package, not an
// edit. Constant; any thread.
#pragma once

#include <stddef.h>
#include <stdint.h>

// One row: the code points first..last (inclusive) share a value whose bits 0-3 are the
// cluster-break property, bit 4 Extended_Pictographic and bits 5-6 the Indic conjunct
// break property. Rows are sorted, don't overlap, and no two touching rows share a value;
// a code point in no row is Other with neither property. The precomposed Hangul
// syllables U+AC00..U+D7A3 have no rows: their property follows from the code point.
typedef struct PcGraphemeRange {
  uint32_t first, last;
  uint8_t value;
} PcGraphemeRange;

extern const PcGraphemeRange kGraphemeRanges[];
extern const size_t kGraphemeRangeCount;
