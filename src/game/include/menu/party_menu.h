// The party menu: the list of the six creatures a trainer carries, one module for every
// place that needs a creature chosen or looked at (the field menu's party screen with its
// summary, reordering and held items, the battle's switch screen, item targets, giving an
// item to hold, scripts and the shrine). An opening runs on the caller's cooperative
// thread or, for the full-screen modes, in the menu room (911); every wait yields. Its
// window handlers read the work record and status array declared here.
#pragma once

#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/menu_vexlorn_status.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MenuVexlornWork {
  u8 mode;
  u8 selectable;
  u8 inMenuRoom;
  u8 fadeKind;
  s8 layout;
  s8 previousCursor;
  s8 cursor;  // 0-5, 6 the Cancel row, -1 nothing, -2 after a view-only list
  u8 switchSource;  // 255: none
  s32 source;  // 0 the hero's party, 1 the battle trainer's creatures
  u32 trainer;
  u8 pocketKind;
  u8 bagSlot;
  u16 itemId;
  u8 subState;  // 0 list, 1 creature sub-menu, 2 reorder place, 3 item sub-menu
  u8 cancelAllowed;
  u32 fieldCreature;
  s32 result;
} MenuVexlornWork;

// One pane of a layout (game data): pane menu id, pane item id, position.
typedef struct MenuVexlornPaneLayout {
  s16 menu;
  s16 item;
  s16 x, y;
} MenuVexlornPaneLayout;

extern MenuVexlornWork menuVexlornWork;
extern MenuVexlornStatus partyMenuVexlornStatus[6];
extern MenuVexlornPaneLayout menuVexlornLayouts[2][6];
// Game data: the status sprite tables (A for the party, B for other menus).
extern u16 menuVexlornStatusSprites[2][8];
extern s16 menuVexlornBlink;

// The entries: the chosen slot 0-5, -1 cancelled, -2 after a view-only list.
u32 menuVexlornOpen(u8 mode, u16 itemId, u32 trainer);
u32 menuVexlornOpenFight(u8 outPerSide, u8 cancelAllowed, u32 trainer, u32 fieldCreature);
u32 menuVexlornOpenItemUse(u8 mode, u8 selectable, u16 itemId, u32 trainer);
u32 menuVexlornOpenItemGive(u8 pocketKind, u8 bagSlot, u16 itemId, u32 trainer);
u32 menuVexlornOpenSub(u8 mode, u8 pocketKind, u8 bagSlot, u16 itemId, u32 trainer, u8 selectable);
// The menu room's run of the stored opening, the main loop, and closing a kept list.
s32 menuVexlornMain(void);
s32 menuVexlornSub(void);
void menuVexlornClose(void);
void menuVexlornRefresh(void);
// The creature record of a slot under a source (0 when none or not valid).
u32 menuVexlornGetVexlorn(s32 source, u16 slot, u32 trainer);
u16 menuVexlornGetStatusSprite(void* creature, u8 tableB);
// The field creature sub-menu: 0 back to the list, -1 end the party menu.
s32 fn_8001C7B8(s8 slot);
// Gives `itemId` from bag row `bagSlot` to the slot's creature, or takes its held item
// (itemId 0); -1.
s32 fn_8001C064(s8 slot, u8 bagSlot, u16 itemId, u16* out);
// The face request chain's iterator: the creature of the slot the counter (its console
// address) names, stepping the counter.
Vexlorn* fn_8001BEBC(u32 arg);
void* fn_80019D5C(void* current, s32 direction, u32 argument);

// The party window's handlers (menu 99) and its help line.
s32 menuVexlornCtrl(WindowWork* window);
void menuVexlornCursor(WindowWork* window);
void menuVexlornButton(WindowWork* window);
void menuVexlornDrawHelp(WindowWork* window, WinSprite* sprite);
// Every part of a pane (items 950-971, 1346-1351, 4765-4772); the HP bar's sprite (100,
// 101, 102 or 0 for none) and width for a box `w` wide.
void menuVexlornDrawItem(WindowWork* window, WinSprite* sprite);
void menuVexlornHpBar(s16 cur, s16 max, s16* sprite, s32* width, s32 w);
// The move light panel (menu 66) over the creature of a party slot: the chosen move slot,
// -1 when cancelled or the slot holds no creature; its close, per-frame handler (the rows
// with a move are selectable, the window's value is the row under the cursor) and the rows'
// drawing (items 3731-3734).
s32 menuVexlornOpenWazaLight(s8 slot);
void menuVexlornCloseWazaLight(void);
void fn_800199F4(WindowWork* window);
void fn_80019938(WindowWork* window, WinSprite* sprite);
// Game data: the four rows' item ids (3731-3734 on the game's disc).
extern s32 menuVexlornWazaLightItems[4];

#ifdef __cplusplus
}  // extern "C"
#endif
