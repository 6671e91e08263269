// The battle module's life cycle inside the battle room (its room jobs are in
// battle/battle.h): encounter start, the battle main thread that runs a whole
// battle through the action kinds, the battle result and the current encounter, and the
// frame waits the battle code shares.
#pragma once

#include "battle/battle.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern u32 lbl_8047B5D0;  // battle main thread (console address)
extern u8 lbl_8047B5D4, lbl_8047B5D5;
extern u16 lbl_8047B5D6, lbl_8047B5D8;
extern u8 lbl_8047B5DA, lbl_8047B5E0, lbl_8047B5E1;
extern s32 pc_fight_initializing;
extern s32 pc_battle_serial;
extern s32 pc_idle_camera_depth;
// The three words registered for room-state type 2: push size, push and pop.
extern u32 lbl_80279B78[3];
extern u32 lbl_80279B84[21];
// The engine log lines of the battle's set-up and tear-down, as the disc's code forms them;
// null until the disc gives them, and the lines then log their own.
typedef struct FightMainTexts {
  const char* initialise;
  const char* finalise;
} FightMainTexts;
extern FightMainTexts fightMainTexts;
// Game data: the battle preload list, pairs of (archive-list row, group), and its length in
// u16 words. The archive list is the move sequences' row table (lbl_803727C8).
#define FIGHT_PRELOAD_WORDS 128
extern u16 lbl_803752A0[FIGHT_PRELOAD_WORDS];
extern u16 lbl_80478D10;

u16 fightStartEncount(u16 encountId);
u32 fightMainThread(u32, u32, u32, u32, u32, u32, u32, u32);
void battleSetResult(u16 result);
u16 std103_battleGetResult(void);
void fightSetEncountId(u16 id);
u8 fightIsBattleActive(void);
void fightStartBgm(u8 start);
void fightStartEnvSound(u8 start);
void fightResetSoundFlags(void);
void fightMainSetAllDispFlag(u32 visible);
u8 battleCameraSelect(u8 simple);
void fightDbgMenuCheck(void);
void fightCloseAllMenus(void);
void fightWaitFrames(u32 count);
void fightMainWaitFrame(u32 frames);
// Preloads the listed battle archives of a group (any negative group: all of them), waiting
// for each load it starts.
void fightPreloadResources(s8 group);
void* darkVexlornSaveGetPtr(void* block);
void darkVexlornSaveSetName(u16 id, const u16* name);
void darkVexlornSaveSet4A6(u16 id, u16 value);

#ifdef __cplusplus
}  // extern "C"
#endif
