// The hero's PDA: the room it opens in, the top screen with its rings, rank and scan lines,
// the mail application (list, sorts, view, attachments, tone picker) and the snag list of
// the shadow creatures met. Everything runs on the game thread as menu callbacks and as the
// room script's built-in; the menus, items and sprites are the game data's by number.
#pragma once

#include "pda/pda_memo.h"
#include "menu/window.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The top screen

typedef struct PdaTopWork {
  s8 choice;  // 0 snag list, 1 strategy memo, 2 mail, 3 leave; -1 (255) after a cancel
  u8 running;  // 1 while an application runs (2: the memo's details), 0 on the top screen
  f32 frameTime;
  f32 ringAngle[3];
  s32 labelWidth[4];
  f32 panelAlpha, panelAlphaTarget;
  f32 slideX, slideY;
  f32 slideXTarget, slideYTarget;
  f32 blinkPhase;
  s32 ringIndex;
  u8 lastChoice;
  u8 offscreenShown;
  u8 leaving;
} PdaTopWork;

extern PdaTopWork pdaTopWork;
// The screen's scrolling texture offset (0..1), shared by the tick and the background.
extern f32 pdaScrollOffset;
// The title's message id and the second word the top screen's configuration points at.
extern u32 pdaTitleMessage, pdaTitleExtra;

// Game data: the rank thresholds (console address of big-endian u32 values, and their
// count) and the phase step of the pulsing pieces.
extern u32 pdaRankThresholdData, pdaRankThresholdData_number;
extern f32 pdaPulseStep;

// Opens the PDA from the field: warps to the PDA room, whose script runs the loop below.
void menuPdaOpen(void);
// The room script's built-in: the opening, the top screen and the chosen applications.
void std027_unkMenuSequence27(void);
// Moves the choice and highlight items for whether the strategy memo is unlocked.
void pdaSetupItemLayout(void);
// The rank icon for an all-time coupon count: 337, 340, 339 or 338.
u16 pdaRankIconSprite(u32 coupons);

// Menu 113's tick, the sprite callback of its items (the placement runs first), the
// placement alone, and the background panel's callback.
void pdaTopCtrl(WindowWork* window);
void pdaTrainerDataDraw(WindowWork* window, WinSprite* sprite);
void pdaTrainerDataPlace(WindowWork* window, WinSprite* sprite);
void pdaBackgroundDraw(WindowWork* window, WinSprite* sprite);

// The top-screen work's choice and running value (a and b stored when not negative).
void fn_8004BDB8(s8 choice, s8 running);
s8 fn_8004BDEC(void);
u8 fn_8004BDFC(void);

// The strategy memo application, run to its end: pda/pda_memo.h.

// ---- Mail

// The application: answers when the player leaves the list.
void pdaMailRun(void);
// (Re)builds the sorted list in the given mode (0 newest first, 1 oldest first, 2 sender,
// 3 subject); frees it with pdaMailFreeList.
void pdaMailBuildList(u8 mode);
void pdaMailFreeList(void);
s32 pdaMailGetMailID(s32 index);
s32 pdaMailCompareSubject(const void* a, const void* b);
s32 pdaMailCompareSender(const void* a, const void* b);

typedef struct PdaMailListArgs {
  u32 scrollPhase;  // console address of the f32 scroll phase
  s16 arrowRightX;  // remembered x of item 1092
  s16 arrowLeftX;  // remembered x of item 1091
} PdaMailListArgs;

// Game data: whether the list still has to remember its arrows' places, and the four
// sort labels (console address of big-endian message ids).
extern u8 lbl_804788E0;
extern u32 pdaMailSortLabelData;
extern u8 kx_gamedata_mail_sort_labels[16];

// The list (menu 115): the chosen mail index or -1; its callbacks.
s32 pdaMailListRun(s32 index);
void pdaMailListKey(WindowWork* window);
void pdaMailListCtrl(WindowWork* window);
void pdaMailListDrawItem(WindowWork* window, WinSprite* sprite);
// The sort menu (menu 117): the chosen mode or -1; its callbacks.
s32 pdaMailSortMenuRun(s32 mode);
void pdaMailSortCtrl(WindowWork* window);
void pdaMailSortDrawItem(WindowWork* window, WinSprite* sprite);

// The view (menu 116): the index it ended on; its callbacks.
extern s32 pdaMailViewIndex;
s32 pdaMailViewRun(s32 index);
void pdaMailViewKey(WindowWork* window);
void pdaMailViewButtonCB(WindowWork* window);
void pdaMailViewCtrl(WindowWork* window);
void pdaMailViewDrawItem(WindowWork* window, WinSprite* sprite);

typedef struct PdaMailAttachmentConfig {
  u32 scrollPhase;  // console address of the f32 scroll phase
  s32 mail;
  u32 selection;  // console address of the s32 picture selection
  s16 arrowRightX;  // remembered x of item 1287
  s16 arrowLeftX;  // remembered x of item 1286
} PdaMailAttachmentConfig;

extern u8 lbl_804788E8;
// The attachment view (menu 119) and its callbacks; the pictures of a loaded group.
void pdaMailAttachRun(s32 mail);
s32 pdaMailAttachPictureCount(u32 group);
void pdaMailAttachKey(WindowWork* window);
void pdaMailAttachButtonCB(WindowWork* window);
void pdaMailAttachCtrl(WindowWork* window);
void pdaMailAttachDrawItem(WindowWork* window, WinSprite* sprite);

// The tone picker (menu 118): the chosen tone index, or 255; its callbacks.
u8 pdaMailPickerRun(u8 index);
void pdaMailPickerKey(WindowWork* window);
void pdaMailPickerCtrl(WindowWork* window);
void pdaMailPickerDrawItem(WindowWork* window, WinSprite* sprite);

// ---- Snag list

typedef struct PdaListEntry {
  u16 species;
  u16 id;
} PdaListEntry;

typedef struct PdaSnagListState {
  s32 selected;
  s32 top, bottom;
  s32 count;
  f32 alpha, alphaTarget;
  f32 listX, listXTarget;
  f32 scroll, scrollTarget;
  f32 pairValue, pairTarget;
  f32 barY, barYTarget;
  f32 frameTime;
  f32 blink;
  f32 holdTime;
  u8 fast;
  u32 personality;
  u32 creature;  // console address of the 320-byte work creature, 0 when none
  u32 entries;  // console address of the PdaListEntry array, 0 when none
  u16 creatureHandle, entriesHandle;
} PdaSnagListState;

extern PdaSnagListState pdaSnagList;
// Game data: the rows' clip rectangle (x, y, width, height).
extern s16 pdaSnagListClipRect[4];

// Builds the list of met shadow creatures, ordered by active index; answers the count.
s32 pdaSnagListBuild(void);
const PdaListEntry* pdaSnagListEntry(s32 index);
void pdaSnagListRun(void);
void pdaSnagListDetailKey(WindowWork* window, u8 enabled);
void pdaSnagListKey(WindowWork* window);
void pdaSnagListDetailPageKey(WindowWork* window);
// The fade of the list toward its target, one frame.
void pdaSnagListFade(void);
const u16* pdaSnagListGetTrainerName(s32 index);
// Builds the preview creature of an entry in the work creature.
void pdaSnagListMakePreview(s32 index);
void pdaSnagListDrawDetail(WindowWork* window, WinSprite* sprite);
void pdaSnagListDrawEntry(WindowWork* window, WinSprite* sprite);
void pdaSnagListCreateVexlorn(WindowWork* window, WinSprite* sprite);
void pdaSnagListDrawCount(WindowWork* window, WinSprite* sprite);
void pdaSnagListDrawMarks(WindowWork* window, WinSprite* sprite);
// The detail page's pieces: the entry's name and its status line with marks and picture.
void pdaSnagListDrawName(WindowWork* window, WinSprite* sprite);
void pdaSnagListDrawStatus(WindowWork* window, WinSprite* sprite);

// ---- The battle-connection screen, which only keeps a flag.
extern u8 menuBrekkatonBattleConnectionFlag;
void menuBrekkatonBattleConnectionInit(void);
void menuBrekkatonBattleConnectionMain(void);
void menuBrekkatonBattleConnectionExit(void);

#ifdef __cplusplus
}  // extern "C"
#endif
