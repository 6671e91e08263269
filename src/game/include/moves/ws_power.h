// The opcodes of moves whose power, hit count or HP change is not a number of the move
// data: halving and doubling HP changes, resting, stockpiling and swallowing, random and
// ladder powers, friendship, low HP and weight powers, fixed damages and HP costs. The
// formulas the trainer AI shares are moves/fight_formulas.h.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WS_PRESENT_DAMAGE_SCRIPT = 0x80375F98u,  // 0xB7 rolled a power
  WS_PRESENT_FULL_SCRIPT = 0x80377AD9u,  // 0xB7 would heal a creature at full HP
  WS_PRESENT_HEAL_SCRIPT = 0x80377AB8u,  // 0xB7 heals
  WS_MISSED_SCRIPT = 0x80375FDFu,  // 0xB3 and 0xB5 after a miss
  WS_STURDY_SCRIPT = 0x803797A0u,  // the one-hit knock-out against ability 5
  WS_DAMP_SCRIPT = 0x803797BBu,  // 0x78 while a creature with ability 6 is out
};

void wsCmd80(void);
void wsCmd81(void);
void wsCmd85(void);
void wsCmd87(void);
void wsCmd88(void);
void wsCmd8D(void);
void wsCmd94(void);
void wsCmd9F(void);
void wsCmdAC(void);
void wsCmdB6(void);
void wsCmdB7(void);
void wsCmdB9(void);
void wsCmdBC(void);
void wsCmdD6(void);
void wsCmdD8(void);
void wsCmdD9(void);
void wsCmdDD(void);
void wsCmd79(void);
void wsCmd7B(void);
void wsCmd86(void);
// Opcode 0x93, the one-hit knock-out check.
void fightCheckOneHitKO(void);
void wsCmdAF(void);
void wsCmdB3(void);
void wsCmdB5(void);
void wsCmdC1(void);
void wsCmdC4(void);
void wsCmdC9(void);
void wsCmdD4(void);
void wsCmd78(void);

#ifdef __cplusplus
}  // extern "C"
#endif
