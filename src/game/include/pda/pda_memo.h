// The PDA's strategy memo: the creatures the hero has met, one entry per species, as a
// list that three filters narrow and five sorts order, each entry's data beside a 3D model
// of the creature (from the front, turned freely, or beside the hero for size) and its cry
// drawn as fading wave trails. One work record serves the whole application; everything
// runs on the game thread as the memo's loop and as callbacks of the game data's menus.
#pragma once

#include "menu/menu_model.h"
#include "menu/window.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Memo ids: the species in bits 0 to 13; bit 15 for an entry whose details are not known.
#define PDA_MEMO_SPECIES_MASK 0x3FFF
#define PDA_MEMO_UNKNOWN 0x8000
// The id list's block holds this many ids; a longer memo is cut there.
#define PDA_MEMO_MAX_IDS 512

// One search row's remembered option view.
typedef struct PdaOptionView {
  u8 valid;
  u8 firstVisible, lastVisible;
  f32 scroll[4];
} PdaOptionView;

typedef struct PdaSearchFields {
  u8 initialFilter;  // 0 none, else the 1-based letter group
  u8 colourFilter;  // 0 none, else the colour id
  u8 typeFilter[2];  // 0 none, else the mapped type (1..17)
  u8 sort;  // 0 name, 1 heaviest, 2 lightest, 3 tallest, 4 shortest
  u8 searchRow;  // 0 initial, 1 colour, 2 type, 3 sort, 4 run
  u8 typeSlot;  // which type filter the type row edits
  u8 optionCursor, optionCount;
  PdaOptionView views[5];
  u8 firstVisible, lastVisible;
  f32 optionScroll, optionScrollTarget, optionScrollFrom, optionScrollStep;
  f32 panelX, panelXTarget;  // 300 closed, 0 open
  u32 resultState;  // 0 no search run, 1 results shown, 2 nothing found
} PdaSearchFields;

typedef struct PdaSceneWork {
  s32 currentIndex;
  s32 listFirst, listLast;  // first and last row to print, minus one
  s32 listCount;
  s32 inDetails;
  s32 topChoice;  // 0 list, 1 search, -1 cancel
  s32 state;
  s32 cryRunning;
  s32 nextState;  // entered after a model cross-fade
  s32 page;  // 0 data and cry, 1 free view, 2 size view
  f32 listY, listYTarget;
  f32 frameTime;
  f32 blinkPhase;
  f32 holdTime;
  u8 fastScroll;
  f32 listAlpha, listAlphaTarget;
  f32 infoAlpha, infoAlphaTarget;
  f32 modelAlpha, modelAlphaTarget;
  f32 orbitZoom, frontZoom;
  f32 orbitAngles[3];  // pitch, yaw, 0
  s32 detailRoomShown;
  MenuModel creatureView;
  MenuModel heroView;
  s32 roomModelId;
  u32 roomModel;  // console address of the room model in use
  u32 listCamera;  // console address of the room camera
  f32 roomCameraPos[3], roomCameraRot[3], roomCameraPersp[4];
  s32 searchOpen;
  PdaSearchFields search;
  f32 sizeCameraPos[3], sizeCameraInterest[3], sizeCameraPersp[4], sizeCameraDistance;
  u8 modelReady;
  f32 listCameraStoredPos[3], listCameraStoredInterest[3], listCameraStoredPersp[4];
} PdaSceneWork;

// The memo's pad record: keys in the menu layout, one repeat counter per key bit.
typedef struct PdaPadRecord {
  u16 current, previous, pressed, triggered;
  s16 counter[16];
} PdaPadRecord;

// One cry trail: the wave entry's console address (0 empty), points, the sound played,
// points faded out, frames held, points fading, points drawn, a full point's alpha and
// the fading speed.
typedef struct PdaStatLine {
  u32 data;
  f32 count;
  u32 voice;
  f32 drawn;
  s32 wait;
  f32 lifted;
  s32 segments;
  f32 height;
  f32 speed;
} PdaStatLine;

extern PdaSceneWork pdaSceneWork;
extern PdaPadRecord pdaPad;
// The id list (engine heap), its length, the work creature and the repeat interval.
extern u32 pdaMemoIds;
extern u16 pdaMemoIdsHandle;
extern u16 pdaMemoIdCount;
extern u32 pdaMemoCreature;
extern u16 pdaMemoCreatureHandle;
extern u8 pdaRepeatInterval;
// The memo's entry count when the application started.
extern u32 pdaMemoEntryCount;
// The cry trails and the ring's head.
extern PdaStatLine pdaStatLines[8];
extern s32 pdaStatLineHead;
// The picture's screen offset; the list's and the size view's offsets (game data).
extern s16 s_pdaModelPos[2];
extern s16 pdaModelListPos[2], pdaModelSizePos[2];
// Game data: the letter groups (console address of 64-byte records and their count), the
// option count of each search row, and the type-icon sprite of each type.
extern u32 pdaLetterGroupData, pdaLetterGroupData_number;
extern u8 pdaSearchOptionCounts[4];
extern u16 pdaTypeIconSprites[18];
// The screen's up vector and the models' interest point (game data).
extern f32 pdaModelUp[3], pdaModelInterest[3];

// ---- Screen flow
void pdaStrategyMemoRun(void);
// Refreshes the pad record from controller 1.
void pdaReadPadInput(PdaPadRecord* pad);
// The fades and easings of one frame.
void pdaMemoFades(void);
// Top menu (58): button callback; cursor callbacks of menus 58, 62/162 and 206.
void pdaUpdateFadeAndSelect(WindowWork* window);
void pdaMemoTopCursor(WindowWork* window);
void pdaMemoDetailsCursor(WindowWork* window);
void pdaMemoSearchCursor(WindowWork* window);
// The list cursor and fast scroll of one frame.
void pdaMemoListCursor(void);
s32 pdaMemoGetPage(void);

// ---- List, filters and search
s32 pdaMemoBuildList(void);
s32 pdaMemoLoadVexlorn(void);
// The id at a list row, 0 outside the list.
u16 pdaMemoIdAt(s32 row);
// The filter value of a species type (0..17 -> 1..17, skipping 9).
u8 pdaMemoTypeFilterValue(u8 type);
void pdaMemoSearchControl(void);
void pdaMemoSearchButton(WindowWork* window);
void pdaMemoSearchDraw(WindowWork* window, WinSprite* sprite);

// ---- Entry display
// Recreates the work creature for a memo id; the creature, null when absent.
void* pdaMemoLookUp(u16 id);
// Writes a height as game text ("5'07''") into `out` (10 characters).
void pdaMemoHeightText(u16 height, u16* out);
// Game data: the items whose places the entry's pieces take (name, first and second
// ability, height, weight, category, first and second type icon).
#define PDA_MEMO_ENTRY_PIECES 8
extern u16 pdaMemoEntryItems[PDA_MEMO_ENTRY_PIECES];
// The list window's items (names, the entry count, the model picture), the scroll bar,
// the arrows, the details' page marks and names, and the entry's data.
void pdaMemoListDraw(WindowWork* window, WinSprite* sprite);
void pdaMemoScrollBarDraw(WindowWork* window, WinSprite* sprite);
void pdaMemoUpArrowDraw(WindowWork* window, WinSprite* sprite);
void pdaMemoDownArrowDraw(WindowWork* window, WinSprite* sprite);
void pdaMemoMarksDraw(WindowWork* window, WinSprite* sprite);
void pdaMemoEntryDraw(WindowWork* window, WinSprite* sprite);

// ---- Model viewer
// The spread of a model slot: its sequence owner's size class, 1.0 otherwise.
f32 pdaModelSpread(const MenuModel* slot);
// The front view (list and data page): 1 when the camera was set, 0 when not ready.
s32 fn_80047CC0(MenuModel* slot);
s32 pdaModelOrbitCamera(MenuModel* slot);
s32 pdaModelFrameCamera(MenuModel* slot, MenuModel* heroSlot);
s32 pdaModelSizeReapply(MenuModel* heroSlot);
void pdaModelViewerControl(WindowWork* window, s32 details);
// Turns the free view by controller 1's right stick for one frame.
void pdaModelTurn(s8 stickX, s8 stickY);
// The model picture item's sprite callback.
void pdaModelPictureDraw(WindowWork* window, WinSprite* sprite);
// The tick of menus 53, 58, 62 and 206: keeps the framing of the memo's state current.
void fn_8003D1FC(WindowWork* window);
// Requests and frames the selected entry's model.
void pdaMemoShowSelected(void);

// ---- Cry page
void pdaMemoCryPage(void);
void pdaMemoClearTrails(void);
void pdaMemoPushCry(void);
void pdaMemoCryDraw(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
