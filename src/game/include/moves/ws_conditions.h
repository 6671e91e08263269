// The opcodes that give creatures lasting conditions (and cure them), and those that act on
// a side or the whole floor: barriers, hazards, veils, weather, weather damage and healing,
// and the moves whose type or added effect follows the weather or the terrain. The
// condition rules themselves (which ids exclude which) are the condition data's.
#pragma once

#include "battle/fight_types.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_OBLIVIOUS_SCRIPT = 0x8037984Du,  // where 0x97 goes for a defender with ability 12
};

// Loop callback: resets every stat stage of a creature on the field; 0 stops the loop at
// one that is not.
u32 _fightSeqWsKuroikiriSub(FightOutVexlorn* creature, u32 fightType, void* work);

void WS_KUROIKIRI(void);
void WS_MARUKUNARU(void);
void WS_MIYABURU(void);
void WS_JUUDEN(void);
void wsCmd9A(void);
void WS_KIERUTAME(void);
void WS_KIERUTAME_AFTAR(void);
void WS_CHIISAKUNARU(void);
void WS_NEWOHARU(void);
void WS_ONNEN(void);
void WS_ICHAMON(void);
void WS_CHOUHATSU(void);
void WS_AKUBI(void);
void wsCmdE8(void);
void wsCmdDF(void);
void wsCmdE0(void);
void wsCmdD1(void);
void wsCmd97(void);
void WS_ABARERU(void);
void wsCmdCD(void);
void wsCmdE2(void);

void wsCmd7E(void);
void wsCmd92(void);
void wsCmd99(void);
void wsCmdB8(void);
void wsCmdCA(void);
void wsCmdEE(void);
void WS_WEATHER_CHANGE(void);
void wsCmd7D(void);
void wsCmdBB(void);
void wsCmdC8(void);
void wsCmd96(void);
void wsCmdC0(void);
void wsCmdE9(void);
void WS_HIMITUNOTIKARA(void);

#ifdef __cplusplus
}  // extern "C"
#endif
