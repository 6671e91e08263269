// Damage: the critical roll, the base damage from the two creatures' stats, the same-type
// bonus and the type matchups, the random spread with the survive-with-1-HP rules, and the
// simulated damage that the trainer AI works out on a saved and restored battle state. The
// arithmetic is the console's (32-bit signed, truncating, multiply-then-divide in a fixed
// order, stats cut to 16 bits at every store), because recordings replay on it.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Type-boosting held items: 17 pairs of (held-item effect, type), and the critical table
// (one divisor per stage) with its count; game data filled at start-up.
extern u8 lbl_80279ED0[34];
extern u8 fight_waza_critical_data[16];
extern u32 fight_waza_critical_data_number;

typedef void (*FightSeqDamageCallback)(u32 trainer, u32 move, u32 attacker, u32 defender);

// A critical stage's row (null for a stage not below the count) and its denominator (0 for
// such a stage).
const u8* fightWazaCriticalDataBiosGetPtr(u32 stage);
u8 fightWazaCriticalDataBiosGetBunbo(u32 stage);
s32 fightSeqCalcDamage(u32 attacker, u32 defender, u32 attackSide, u32 move, u32 basePower, s32 moveType);
void fightSeqWazaTypeCalc(u8 apply, u8 advance, u8 messages, u8 checkOnly);
void _fightSeqApplyAisyouToDamage(u32 moveRecord, u16 matchup, u16 move, u8 apply);
void fightApplyDamageVariance(u8 allowEffect101, u8 vary);
// The critical roll of the attacking creature's move (opcode 0x04's work).
void fightSeqCriticalCheck(void);
u32 fightSeqGetNromalWazaDamage(u32 trainer, u32 move, u32 attacker, u32 defender, u8 rollCritical, u8 vary,
                                FightSeqDamageCallback before, FightSeqDamageCallback after);
// While a computer trainer weighs one creature's move the battle stands still (the AI only
// reads it, and each simulation puts back what it changed), so a simulated damage asked
// again is the one it gave: between these two calls simulations without a critical roll
// or spread, that drew no random number and wrote no line, are kept and given again, with
// the role writes they end on. Calls nest; the last End forgets them.
void fightSeqDamageKeepBegin(void);
void fightSeqDamageKeepEnd(void);
// Forgets the kept simulations (the battle was changed), and keeps none until resumed with
// the depth that suspending answers (the battle is changed for a while).
void fightSeqDamageKeepForget(void);
u32 fightSeqDamageKeepSuspend(void);
void fightSeqDamageKeepResume(u32 depth);
// While every computer trainer chooses its actions for the turn, a queued move changes
// nothing a plain simulation reads (no pre- or post-step, whose view is the trainer's):
// between these two calls such simulations are held for all the trainers, past the
// forgets of a queued move (fightSeqDamageKeepForgetChoice), and dropped by a full
// forget or a suspension. Calls nest; the last End drops them.
void fightSeqDamageHoldBegin(void);
void fightSeqDamageHoldEnd(void);
// Forgets what one creature's choice kept, keeping the held plain simulations.
void fightSeqDamageKeepForgetChoice(void);

void WS_CRITICAL_CHECK(void);
void wsCmd05(void);
void WS_TYPE_CHECK(void);
void WS_DAMAGE_LOSS(void);
void WS_DAMAGE_LOSS_ONLY(void);
void wsCmd4A(void);

#ifdef __cplusplus
}  // extern "C"
#endif
