// The storage box screen's helper routines: its one-line message window, the background job
// that preloads the creatures' menu pictures, the status screen and name entry opened with
// their archives swapped in, the party panel with its hand and command loop, the small
// yes/no and choice menus, the box-mark editor and the menus' sound lookup. They run on the
// game thread inside the box screen's flow; the job hands over to it only at yields.
#pragma once

#include "menu/status_screen.h"
#include "menu/win_sprite.h"
#include "pelorin/types.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

enum {
  PC_BOX_PICTURE_ARCHIVE = 1162,
  PC_BOX_ARCHIVE = 1803,
  PC_BOX_STATUS_ARCHIVE = 1647,
  PC_BOX_NAME_ARCHIVE = 1648,
  PC_BOX_MESSAGE_UNITS = 36,  // 33 characters and the end, in 72 bytes
};

// ---- Message line (menu 155) ----------------------------------------------------------

extern u16 pcBoxMessageText[PC_BOX_MESSAGE_UNITS];
// Loads the message's text (an empty line for 0) and opens menu 155; with `close` set
// waits for a key, closes it again and gives its result.
s32 menuBrekkatonBattleOpenMessage(u32 message, s32 close);
void menuBrekkatonBattleCloseMessage(void);
void menuBrekkatonBattleMessageButtonCB(WindowWork* window);
void fn_80058754(WindowWork* window);

// ---- Picture prefetch job --------------------------------------------------------------

// The job's four words; the box screen builds the zero-ended id list (lbl_8047A590 holds
// its console address) and starts fn_80057E70 as a KX thread.
typedef struct PcBoxPrefetch {
  s32 running;
  s32 ready;
  s32 request;
  s32 canceled;
} PcBoxPrefetch;
extern PcBoxPrefetch pcBoxPrefetchJob;
extern u32 lbl_8047A590;

// Game data: the form-letter species' menu pictures, (normal, shiny) per letter.
typedef struct BrekkatonRuniqMenuIds {
  u32 normal;
  u32 shiny;
} BrekkatonRuniqMenuIds;
extern BrekkatonRuniqMenuIds lbl_802676F0[28];

void fn_80057E70(void);
// 2 when the job is not running, else 1 when paused and 0 while loading.
s32 fn_80057E40(void);
// The creature's menu picture id (0 none), and its loaded picture (null until loaded).
u32 pcBoxPictureId(Vexlorn* creature);
void* fn_80057F94(Vexlorn* creature);
s32 fn_80057DE8(Vexlorn* creature);

// ---- Screens with a swapped archive ----------------------------------------------------

void fn_80057C9C(Vexlorn* creature, MenuStatusPaging navigate, void* state);
s32 fn_80057B34(s32 kind, s32 index);

// ---- Commands of both sides --------------------------------------------------------------

// The subject of a command on a slot holding `there`: the held creature when the hand holds
// one (context 2 over an occupied slot, 1 over an empty one), else the slot's own creature
// (context 0); -1 and no subject for an empty slot with an empty hand.
s32 pcBoxCommandSubject(Vexlorn* there, Vexlorn** subject);
// The command menu for the subject under message 7028, which names it (side 0 box, 1 party).
s32 pcBoxAskCommand(Vexlorn* subject, s32 context, s32 side);
// The mark editor on the subject's marks, under message 7048; a cancel keeps them.
void pcBoxEditMarks(Vexlorn* subject);

// ---- Party panel (menu 148) -------------------------------------------------------------

// Game data: the panel's seven rows (menuId 0 a party slot, 1 the leave row; action 0 and
// 1 its two columns).
typedef struct PcBoxRosterRow {
  s16 menuId;
  s16 partyIndex;
  s16 action;
} PcBoxRosterRow;
extern PcBoxRosterRow pcBoxRoster[7];
// Set while the panel only puts the carried creature into the party.
extern s32 pcBoxPartyDrop;
// The row each column last used.
extern s32 pcBoxColumnRow[2];
// Game data: the box screen's fade seconds.
extern f32 lbl_8047BE98;

s32 fn_80058F08(s32* partyIndex, s32 cursor);
void* fn_80058F40(void* fallback, s32 direction, u32 state);
void fn_80058DCC(WindowWork* window);
void fn_80058880(WindowWork* window);
void fn_80058AB0(WindowWork* window);
// One step of the hand on the party side; 1 when a move has just ended.
s32 fn_80058AF0(WindowWork* window);
void fn_800599AC(s32 drop);
s32 fn_80059034(s32 slot);

// ---- Small menus ------------------------------------------------------------------------

// Game data: the answers of the yes/no menu 158 and of the choice menu 167.
extern s32 pcBoxYesNoAnswers[2];
extern s32 pcBoxChoiceAnswers[2];
// Game data: the tags shown by cursor row (two windows of two rows each, and six rows).
extern s16 pcBoxTwoRowTags[2][3];
extern s16 pcBoxTwoRowTagsSecond[2][3];
extern s16 pcBoxSixRowTags[6][3];
s32 fn_8005D26C(void);
s32 fn_8005D3D0(s32 target);
u8 fn_8005D738(u8 marks);
void fn_8005D6A8(WindowWork* window);
void fn_8005D4AC(WindowWork* window, WinSprite* sprite);
void fn_8005D4F4(WindowWork* window, WinSprite* sprite);
void fn_8005D53C(WindowWork* window, WinSprite* sprite);
void fn_8005D584(WindowWork* window, WinSprite* sprite);
void fn_8005D184(WindowWork* window, WinSprite* sprite);
void fn_8005D2E8(WindowWork* window, WinSprite* sprite);
void fn_8005D5CC(WindowWork* window, WinSprite* sprite);

#ifdef __cplusplus
}  // extern "C"
#endif
