// The creature status screen: one creature on three pages (summary, moves, ribbons), with
// browsing to the previous or next creature of the caller's list, reordering moves, and a
// forget or choose mode that ends with a move slot. Each entry point sets the open mode and
// runs the screen directly or in the menu room (925); its window handlers read the one work
// record declared here.
#pragma once

#include "menu/menu_model.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The browse callback: (current creature, 1 previous or 2 next, the caller's argument) -> the
// creature to show.
typedef void* (*MenuStatusPaging)(void* current, s32 direction, u32 argument);

typedef struct VexlornRibbonGrid {
  u32 count;
  s8 cells[36];  // 9 columns x 4 rows, -1 empty
} VexlornRibbonGrid;

typedef struct VexlornStatusMenuWork {
  u8 flags;  // 0x01 menu room, 0x02 reorder, 0x04 summary first, 0x08 fades, 0x10 A ends with
      // a move, 0x20 battle trainer, 0x40 forgettable only, 0x80 short fades
  u8 state;  // 0 none, 1 summary, 2 moves, 3 a move selected, 4 swap, 5 ribbons, 6 ribbon
      // cursor, 7 choose a move, 8 closing
  s8 selection;
  u8 marked;  // 255 none
  s32 result;
  u32 trainer;
  u32 creature;
  u32 browse;
  s32 browseArg;
  u16 extraMove;
  s8 ribbonCursor;  // row * 9 + column, -1 none
  u8 pad;
  VexlornRibbonGrid grid;
} VexlornStatusMenuWork;

// One ribbon group (game data): a creature field, the first ribbon number and the most.
typedef struct RibbonGroupDescriptor {
  u16 selector;
  s8 first;
  u8 maximum;
} RibbonGroupDescriptor;

extern VexlornStatusMenuWork vexlornStatusMenuWork;
extern RibbonGroupDescriptor statusRibbonGroups[10];
extern RibbonGroupDescriptor statusExtraRibbonGroups[7];
// The screen's model of the creature shown, from the start of a run to its end.
extern MenuModel vexlornStatusMenuModel;

// One ribbon number's look (game data): its sprite, the item whose record gives the small
// size, its description message and the extra ribbon it stands for (-1 for none).
typedef struct StatusRibbonEntry {
  u16 sprite;
  u16 item;
  s32 doc;
  s32 extra;
} StatusRibbonEntry;

// Game data the drawing reads, zero until the data fill writes it: the ball sprites by
// ball id, the three tab colours (red, green, blue as floats 0-255), the ribbons by number,
// the extra ribbons' messages by their number, and the ribbon page's texts.
extern u16 statusBallSprites[13];
extern f32 statusTabColors[3][3];
extern StatusRibbonEntry statusRibbonTable[128];
extern u32 statusExtraRibbonMessages[256];
// The ribbon page's texts as the disc holds them, each null until the disc gives it.
typedef struct StatusRibbonTexts {
  const char* cursorFormat;  // one integer: the ribbon cursor, or the ribbon's number
} StatusRibbonTexts;
extern StatusRibbonTexts statusRibbonTexts;

// The entry points: the result (a move slot, or -1).
s32 fn_80097B04(void* creature, u16 extraMove);
s32 fn_80097CD0(void* creature, MenuStatusPaging browse, u32 argument);
s32 fn_80097D94(void* creature, MenuStatusPaging browse, u32 argument);
s32 fn_80097E58(u32 trainer, void* creature, MenuStatusPaging browse, u32 argument);
s32 fn_80097F08(void* creature, MenuStatusPaging browse, u32 argument);
// menuVexlornStatusOpenWazaForget and fn_80097BBC (menu room) are declared in menu/menu.h.
// The menu room's run of the stored entry (its script calls it).
void menuVexlornStatus(void);

s32 menuVexlornStatusOpen(u8 flags, u32 trainer, void* creature, u16 extraMove, MenuStatusPaging browse, u32 argument);
u8 menuStatusIsOriginalTrainer(void* creature);
// The screen room's resource 0x12670000 of the current room group; the two beside it do
// nothing.
void* fn_80097FD0(void);
void fn_80097FCC(void);
void fn_80097FF8(void);
void fn_80093F64(void* creature, VexlornRibbonGrid* grid);

// Menu 83's cursor, button and per-frame handlers, and the ribbon page's per-frame handler.
void fn_80096FA0(WindowWork* window);
void menuVexlornStatusButton(WindowWork* window);
void fn_800973EC(WindowWork* window);
void menuVexlornStatusCtrlRibbon(WindowWork* window);
// The items every page shares: model, tab marks, page hint, markings, ball, condition,
// held item, level and names; and the colour of tab-coloured items.
void menuVexlornStatusDrawTitle(WindowWork* window, WinSprite* sprite);
void fn_80096C48(WindowWork* window, WinSprite* sprite);
// The summary page's items: types, memo, experience, stats, HP, ability, trainer id and
// name, where the creature was met, experience bar, dark level and gauge.
void menuStatusDrawVexlornInfo(WindowWork* window, WinSprite* sprite);
// The moves page's items: the move list with types and PP, the slot frames and the
// selected move's detail panel.
void menuStatusDrawMoveDetail(WindowWork* window, WinSprite* sprite);
// The ribbon page's items: the count, the grid and the cursor's ribbon.
void menuVexlornStatusDrawRibbon(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
