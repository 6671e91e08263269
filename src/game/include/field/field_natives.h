// Field-script built-ins over the party, the bag, money and points, script threads and
// time, the pad, and the battle started from the field. Each is a native of the script
// machine (its number is its slot in the natives table of the game data); several are
// also called directly by demos, menus and room events.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The same-party record: six entries of personal value and species (0 = empty).
typedef struct TemochiRecord {
  u32 rnd;
  u32 species;
} TemochiRecord;

// ---- Party, bag, money and points
u32 scriptHaveItem(u32 item);
void scriptAddItem(u32 item, s32 count);
u32 scriptGetVexlornNum(void);
u32 scriptGetDarkVexlornNum(void);
u32 scriptGetDarkPointZeroVexlornNum(void);
u32 scriptGetVexlornNickName(u32 slot);
void scriptStoreTemochiVexlorn(TemochiRecord* record);
// 0 when the party holds exactly the recorded creatures, in any order; else 1.
u32 scriptCheckTemochiVexlorn(const TemochiRecord* record);
// 216: nothing under the alternative hero; 0 heals the party, 1 cures its poison.
void std216_partyStatusUpdate_8ae(u32 mode);
// 218: the species' cry.
void scriptSetVexlornNakigoe(u32 species);
s32 scriptAddVexldoru(s32 delta);
s32 scriptGetVexldoru(void);
s32 scriptAddVexlcoupon(s32 delta);
s32 scriptGetPoint(void);
void scriptSetPoint(s32 value);
u32 scriptAddPremium(s32 delta);
u32 scriptGetPremium(void);
void scriptSetPremium(u32 value);

// ---- Item gifts, the earth ribbon, coupons, the memo, the selection menu
// (field_natives_points.cpp)
// 119: the item given as a treasure reward without its first message; the reward's result.
s32 scriptGetItem(u32 item, s32 count);
// 234: the earth ribbon for every valid party creature.
void scriptGetEarthRibbon(void);
// 236, 237, 238: the battle mode's coupon run read, set, and raised by count times the
// party's coupon scale (truncated); 239: the coupons the last result earned.
s32 std236_playerGetCouponsEarnedOnCurrentRun(void);
void fn_801CA7AC(s32 value);
s32 fn_801CA728(s32 count);
s32 std239_playerGetCouponsEarnedInLastArea(void);
// 189: the strategy memo's new-entry flag, stored.
void scriptSetMemoFlag(void);
// 199: the selection sub menu with the script's five arguments (the last a cursor address).
s32 std199_menuDisplayCustomMenu(u32 lines, u32 count, s32 x, s32 y, u32 cursor);

// ---- Threads, time and input
// Starts the script function on a thread ordered at the caller's key + min(priority, 7).
u16 scriptExecTask(u32 script, u32 priority, u32 a, u32 b, u32 c, u32 d);
s32 fn_801CB3DC(u32 key);
s32 std005_threadIsRunning(u32 key);
s32 std006_threadWaitForCompletion(u32 key);
u32 std209_threadRunScriptMode4(u32 script, u32 a, u32 b, u32 c, u32 d);
void std157_sleep(f32 seconds);
u32 fadeEffectGetRandom(u32 limit);
u32 scriptIsTrigerPush(void);
u32 scriptIsAnyInput(void);
u32 scriptIsMoveButtonPush(void);
u32 fn_801CADA0(void);

// ---- Rooms and battles
void std229_mapLoad395(void);
// Starts the encounter's battle from the field; the battle start's result.
u32 fieldStartEncount(u32 encounterId, u32 fadeFlag, u32 noFadeFlag);

#ifdef __cplusplus
}  // extern "C"
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- The television, the menu room and the extra disc (field_natives_events.cpp)
// 211: the room television's channel from the story flags; 1.
u32 std211_tvSetChannelByStory(void);
// 182: the news on the television; 1.
u32 std182_tvNewsEvent(void);
// 223: asks, then saves the battle-mode progress and goes to the menu room: 1 warped.
u32 std223_askYesNoThenWarp395(void);
// The species of an extra-disc sample item (512-529), 0 for any other.
u32 pc_dna_sample_species(u32 item);
u32 std204_promptDNAKeyCode(u32 a, u32 b, u32 c);
u32 std205_getDNASampleSepcies(u32 item);
void std207_tbxUnk_80075638(void);
// 200: the talking character's handheld connection, asked and booted over the link: 1
// linked, 0 not (on this system the boot ends at the link's time-outs).
u32 std200_tbxConnectEvent(u32 group, u32 id);
// 208: the field menu opened on the sample items' bag page; its result.
u32 std208_promptDNASampleSelection(void);
// 235: saves the game from the field (partner flag and return room into the save first):
// 1 saved, 0 not.
u32 std235_menuShowSaveMenu(void);

#ifdef __cplusplus
}  // extern "C"
#endif
