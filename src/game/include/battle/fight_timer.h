// The battle's two time limits (per command phase and for the whole battle), each
// counted by a small KX thread of the battle room that adds up elapsed frames.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct BrekkatonBattleTimerState {
  u8 done;
  u8 forceDone;
  u8 pad[2];
  f32 elapsed;
  f32 limit;
  u32 thread;
} BrekkatonBattleTimerState;

extern BrekkatonBattleTimerState lbl_80478800, lbl_80478810;

void fightTimerCommandInit(void);
void fightTimerCommandStart(void);
u8 fightTimerCommandIsOver(void);
f32 fightTimerCommandGetNokoriTime(void);
u8 fightTimerCommandBlock(void);
void fightTimerCommandTerminate(void);
void fightTimerAllInit(void);
void fightTimerAllStart(void);
u8 fightTimerAllIsOver(void);
f32 fightTimerAllGetNokoriTime(void);
u8 fightTimerAllBlock(void);
void fightTimerAllTerminate(void);
f32 fightTimerFramesToSeconds(u32 frames);
u32 fightTimerThreadFunc(u32 state, u32, u32, u32, u32, u32, u32, u32);

#ifdef __cplusplus
}  // extern "C"
#endif
