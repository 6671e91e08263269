// Whether a move reaches its target: the battle-mode rule bans, protection, the sure-hit
// and sure-miss cases and the accuracy roll (opcodes 0x01 and 0x40), the choice of the
// creature a move is aimed at, and the rule queries through which the trainer AI predicts
// these checks without running them.
#pragma once

#include "battle/fight_types.h"
#include "moves/move_scripts.h"

#ifdef __cplusplus
extern "C" {
#endif

// The accuracy table: (multiplier, divisor) by stage 0 to 12, and its count; game data.
extern u8 fight_waza_hit_kakuritu_data[32];
extern u32 fight_waza_hit_kakuritu_data_number;
// A stage's row (null for a stage not below the count) and its multiplier and divisor (1
// from a null row).
const u8* fightWazaHitKakurituDataBiosGetPtr(u32 stage);
u8 fightWazaHitKakurituDataBiosGetKake(const u8* row);
u8 fightWazaHitKakurituDataBiosGetWaru(const u8* row);

void fightCheckAccuracy(void);
// The end of opcode 0x01, hit or miss: a hit goes on past the opcode (unless an absorbing
// ability moved the script), a miss jumps to the opcode's miss address.
void fn_802284B0_hit(u16 move);
void wsCmd40(void);
u8 fightCheckAccuracyRules(u16 move, u32 attacker, u32 defender);
u32 _fightCheckAccuracySpecial(u32 attacker, u32 defender, u16 move);

// Queries of the trainer AI.
u8 fn_8022967C(u16 move);
u32 fightAiCheckRule0E0F(u16 condition, u32 target);
u8 fightIsWazaThunderInRain(u16 move);
u8 fn_80229BD8(u16 move);
u8 fightIsWazaBlockedByMamoru(FightOutVexlorn* creature, u16 move);

#ifdef __cplusplus
}  // extern "C"
#endif
