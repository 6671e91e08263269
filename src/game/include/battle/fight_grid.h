// The battle grid (which trainer and creature models stand where on the battle floor,
// spaced by the largest creature) and the battle camera's mode and random cuts.
#pragma once

#include "kx/kx_math.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BattleGridGroupEntry {
  u32 slot;
  u32 vexlorn[2];
  u16 memberCount;
  u8 arg1;
  u8 arg2;
} BattleGridGroupEntry;

typedef struct BattleGridGroupTable {
  BattleGridGroupEntry entries[4];
  u16 count;
  u16 vexlornCount;
} BattleGridGroupTable;

extern BattleGridGroupTable gBattleGrid;
extern u8 gBattleGridSimpleCamera;
extern u8 lbl_8047B398, lbl_8047B39A;
extern u8 lbl_8047B39C[12];
extern s32 lbl_80478CA8;
extern u32 lbl_80478CAC;
// Game data: the camera offset's position and rotation during an offset animation.
extern f32 lbl_802757F0[3];
// The grid's log line for a creature's replace with a null owner, as the disc's code forms
// it; null until the disc gives it, and the line then logs its own.
typedef struct BattleGridTexts {
  const char* replaceVexlornNull;
} BattleGridTexts;
extern BattleGridTexts battleGridTexts;

void battleGridInit(void);
void battleGridReset(void);
BattleGridGroupTable* battleGridGetPtr(void);
void battleGridAddTrainer(void* owner, u8 arg1, u8 arg2);
void battleGridAddVexlorn(void* trainerOwner, void* owner);
void battleGridRemoveVexlorn(void* owner);
void battleGridReplaceVexlorn(void* owner, void* replacement);
// The same for a group's trainer: the replacement takes the old owner's place and facing,
// the old owner is hidden and faces nowhere; a null argument only writes a log line.
void battleGridReplaceTrainer(void* owner, void* replacement);
u16 battleGridGetNumVexlornsForTrainer(u32 trainerOwner);
void battleGridUpdate(void);
void battleGridApplyFloorScale(void);
f32 battleGridGetDistance(u8 side);
void battleGridHideModelsExcept(void* owner);
void battleGridResetModelVisibilityFlags(void);
// The grid's scale of the current floor as a factor (1 in every component on a floor of
// normal size); sequences place world-placed models and particles with it.
void battleGridGetNormalisedScale(KXvec* out);
u8 battleCameraIsSimple(void);
void battleCameraDoSimple(void);
void battleCameraDoFull(void);
void battleCameraDisable(void);
void battleCameraStartOffsetAnime(u32 group, u32 id);
void battleCameraStartRandom(void);

#ifdef __cplusplus
}  // extern "C"
#endif
