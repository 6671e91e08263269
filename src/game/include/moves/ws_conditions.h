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
  // What 0xBE runs as it frees the attacker from a trap, seeds and the spikes of its side.
  WS_SPIN_FREED_SCRIPT = 0x80378EFDu,
  WS_SPIN_SEEDS_SCRIPT = 0x80378F11u,
  WS_SPIN_SPIKES_SCRIPT = 0x80378F25u,
};

// Loop callback: resets every stat stage of a creature on the field; 0 stops the loop at
// one that is not.
u32 _fightSeqWsKuroikiriSub(FightOutVexlorn* creature, u32 fightType, void* work);

// Loop callbacks: the perish count for a creature on the field that may take it (the
// work a u32 counter of those that did), and the uproar test of whether `work`, the
// tested creature, can fall asleep (0 stops the loop at an uproar that keeps it awake;
// the appointed creature and the message variant name it).
u32 _fightSeqWsHorobinoutaSub(FightOutVexlorn* creature, u32 fightType, void* work);
u32 fn_8021C638(FightOutVexlorn* creature, u32 fightType, void* work);

void WS_KUROIKIRI(void);
void wsCmd89(void);
void wsCmd8B(void);
void wsCmdC3(void);
void wsCmdB2(void);
void wsCmd84(void);
void wsCmdAE(void);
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
void wsCmdB0(void);
void wsCmdBE(void);
void wsCmdE7(void);
void wsCmdEB(void);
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
