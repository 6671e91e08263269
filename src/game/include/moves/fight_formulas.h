// The power and damage formulas that moves without a fixed power use and that the
// trainer AI's expected-damage handlers call with values of their own: weight, low HP,
// friendship, the scaled friendship power and the party attack.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data: the weight table (six (threshold, power) pairs of u16 ending at 0xFFFF, host
// order) and the low-HP table (six (threshold, power) byte pairs).
extern u16 KetaguriTbl[12];
extern u8 JitabataTbl[12];

u16 fightSeqGetKetaguriIryoku(u16 weight);
u8 fightSeqGetJitabataIryoku(u16 hp, u16 maxHp);
s32 fightSeqGetOngaeshiIryoku(u16 friendship);
u16 fightAiScale10Div25(u16 value);
u32 fn_80216CF8(u16 moveId, u16 attackerSpecies, u8 level, u16 defenderSpecies);

#ifdef __cplusplus
}  // extern "C"
#endif
