// The battle entry screen: before each battle-mode fight every trainer picks which party
// creatures enter and in which order (players by controller, the computer by itself, a
// linked handheld over the link), and the chosen creatures become the battle party. Also
// the face loader the entry screen and the battle-start screen share.
#pragma once

#include "battle_mode/bz_section.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

typedef struct MenuBZEntryFace {
  u8 valid;
  u16 sprite;
} MenuBZEntryFace;

// The screen's one work record.
typedef struct MenuBZEntryWork {
  s32 state;  // 0 order choice, 1 confirmation, 2 status page, 3 finished
  u8 ready[4];
  u8 multiSlot[4];
  s32 selection;
  s32 faceIndex;
  MenuBZEntryFace faces[4][6];
  MenuBZBattle sectionCopy;
  s32 entryMode;
  s32 statusX;
  u8 facesRead;
  f32 frameTime;
  struct {
    f32 offset[6], target[6];
  } tracks[4];
  f32 cpuTimer;
  s32 cpuStep;
  u8 linkOk;
  s32 lostController;
} MenuBZEntryWork;
extern MenuBZEntryWork lbl_803A9F08;

// Game data: the computer's choices, 32-bit big-endian button masks (console address).
extern u32 lbl_802EDB64;

// Runs the screen: 184 when the battle can start, 179 when a linked handheld dropped out.
s32 menuTaisenSetupBattle(MenuBZBattle* section);
// True when every player who must choose is ready (the computer finishes here).
BOOL menuTaisenEntryCheck(void);
// One frame of a player's controller, and of a linked handheld player.
void menuBZEntryPadInput(s32 player);
void menuBZVexlornEntryEntCheckTBX(s32 controllerId, s32 player);
// Menus 197, 198, 199: buttons; 198: the controllers' repeat records; 183, 196, 198, 199:
// the order markers' slide.
void menuBZEntryButton(WindowWork* window);
void menuBZEntryCursor(WindowWork* window);
void menuBZEntryTick(WindowWork* window);

// The face loader: asks the face service for every party position's face in turn.
void menuBZVexlornEntryLoadTex(void);
Vexlorn* menuBZVexlornEntryLoadCallBack(u32 flag);
u8 menuBZVexlornEntryGetReadFlag(void);
void menuBZVexlornEntryTexWorkInit(void);
BOOL menuBZVexlornEntryDispVexlornFace(WindowWork* window, WinSprite* item, s32 player, s32 position);

// Game data: the 72 rows of (item id, party position) of the panels' per-position items
// (console address of big-endian 32-bit pairs, and their count); the panels' colours, three
// bytes per battle player id (console address, and the number of ids).
extern u32 menu_bz_entry_position_data, menu_bz_entry_position_data_number;
// The item-to-position table as the disc holds it: 72 rows of item id and party position.
extern u8 menuBzEntryPositionTable[72 * 8];
// The panel colours as the disc holds them: three bytes per battle player id.
extern u8 menuBzEntryColourTable[4 * 3];
extern u32 menu_bz_entry_colour_data, menu_bz_entry_colour_data_number;
// Item callbacks: the four panels of the choice screen, the status page (menu 199), and the
// background pieces and fixed texts.
void menuBZEntryDraw(WindowWork* window, WinSprite* item);
void menuBZEntryStatusDraw(WindowWork* window, WinSprite* item);
void menuBZEntryBackgroundDraw(WindowWork* window, WinSprite* item);

// Starts a showing of the screen over the section: what the set-up does before its loop.
void menuBZEntryBegin(MenuBZBattle* section);

#ifdef __cplusplus
}  // extern "C"
#endif
