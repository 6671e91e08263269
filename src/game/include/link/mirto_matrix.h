// The card matrix (menu 166) as card collection drives it from outside: it points the
// screen at the card just read, plays the card's marks and rebuilds the screen after the
// collection changed. The screen draws the save area's series itself, so none of these
// changes the collection.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Marks of a cell, played on the target: 1 entered, 2 won, 4 settled, 6 a lower pack
// leader first, 7 given up, 8 the pack's summary cleared.
enum {
  MIRTO_MATRIX_MARK_ENTERED = 1,
  MIRTO_MATRIX_MARK_WON = 2,
  MIRTO_MATRIX_MARK_SETTLED = 4,
  MIRTO_MATRIX_MARK_LEADER_FIRST = 6,
  MIRTO_MATRIX_MARK_GIVEN_UP = 7,
  MIRTO_MATRIX_MARK_SUMMARY_CLEARED = 8,
};
// Card 255 names the pack's summary column.
#define MIRTO_MATRIX_SUMMARY 255

void menuMirtoMatrixSetTarget(u8 seriesNumber, s32 level, s32 pack, s32 card, s32 mode);
void menuMirtoMatrixSelectCard(u8 seriesNumber, s32 level);
void menuMirtoMatrixClearTarget(void);
void menuMirtoMatrixRebuild(void);
void menuMirtoMatrixNoteSeries(void);
void menuMirtoMatrixSetTitle(const u16* text);

#ifdef __cplusplus
}  // extern "C"
#endif
