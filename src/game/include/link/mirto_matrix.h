// The card matrix (menu 166): its window procedure and item callbacks, and the calls card
// collection drives it with from outside: it points the screen at the card just read,
// plays the card's marks and rebuilds the screen after the collection changed. The screen
// draws the save area's series itself, so none of these changes the collection.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;
typedef struct WinSprite WinSprite;

// 6 packs x (5 cards and the summary), indexed pack x 6 + column.
#define MIRTO_MATRIX_CELLS 36
#define MIRTO_MATRIX_TITLE_CHARS 80
// More than the series area holds at the smallest series record (170 bytes).
#define MIRTO_MATRIX_SERIES_MAX 128

// Cell items of the previous view [0] and the current one [1]: pictures, numbers, names.
extern const s16 sMirtoMatrixIds0[2][MIRTO_MATRIX_CELLS];
extern const s16 sMirtoMatrixIds1[2][MIRTO_MATRIX_CELLS];
extern const s16 sMirtoMatrixIds2[2][MIRTO_MATRIX_CELLS];
// Menu sprites by pack kind: a present card, a cleared summary.
extern const u16 sMirtoMatrixCellSprites[8];
extern const u16 sMirtoMatrixEndSprites[8];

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

// Opens the screen's state on the window (the procedure does it on the first frame): the
// save area's series in display order, the first one's lowest level shown.
void menuMirtoMatrixCreate(WindowWork* window, const u16* title);
// Each frame: paging by the pad, page turns, the target's marks, the cells and markers.
// Phase 5 frees the state.
void menuMirtoMatrixWindowProc(WindowWork* window);
// The item callbacks: a cell's picture or text, the title, a level tab's name, the EX
// trainer line (only once that level's EX trainer was beaten) and the series name.
void menuMirtoMatrixCellText(WindowWork* window, WinSprite* sprite);
void menuMirtoMatrixTitle(WindowWork* window, WinSprite* sprite);
void menuMirtoMatrixLevelName(WindowWork* window, WinSprite* sprite);
void menuMirtoMatrixExTrainer(WindowWork* window, WinSprite* sprite);
void menuMirtoMatrixSeriesName(WindowWork* window, WinSprite* sprite);
// The control calls wait, yielding, until a running page turn has ended.
void menuMirtoMatrixSetTarget(u8 seriesNumber, s32 level, s32 pack, s32 card, s32 mode);
void menuMirtoMatrixSelectCard(u8 seriesNumber, s32 level);
void menuMirtoMatrixClearTarget(void);
void menuMirtoMatrixRebuild(void);
void menuMirtoMatrixNoteSeries(void);
void menuMirtoMatrixSetTitle(const u16* text);
void menuMirtoMatrixShowFirst(void);
void menuMirtoMatrixSetInput(BOOL on);
void menuMirtoMatrixSetReadHint(BOOL on);

#ifdef __cplusplus
}  // extern "C"
#endif
