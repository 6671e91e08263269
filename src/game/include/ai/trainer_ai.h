// The computer trainer's choices as the battle calls them, and the frame they rest on:
// the clamped and scaled adds of AI values, the best-entry choice, the hit and damage
// dispatch through the per-move handler table, the scoring of moves against a target,
// the target and partner choice, switching and items, and the debug texts every step
// writes. The queries and checks the AI sees the battle through are in
// ai/trainer_ai_queries.h, the per-move handlers in ai/trainer_ai_handlers.h.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- The turn (called by the battle engine)
void fightTrainerAiSelectFightAction(FightTrainer* trainer, u32 fightType);
// Whether a creature's move choice keeps the hits and simulated damages it asks twice (on,
// 1, unless set otherwise): the choice is the same either way; off asks everything anew.
void fightTrainerAiSetWeighingPC(u8 on);
// Around the choices of all the trainers of a turn: the plain simulated damages are held
// from one trainer's choice to the next (see fightSeqDamageHoldBegin). Begin answers
// whether it held (weighing on); End takes that answer.
u8 fightTrainerAiChoicesBegin(void);
void fightTrainerAiChoicesEnd(u8 begun);
// The enemy assessment: marks the opponents' enemy records (lowest HP, level, defence,
// most dangerous moves, highest stats).
void fn_80234A0C(FightTrainer* trainer);
// The step of a passed combo roll: reads the AI data, queues nothing.
s32 fn_8024E534(FightTrainer* trainer);

// ---- AI values
s32 fightTrainerAiAddValue(s32 value, s32 delta);
s32 fn_80239984(s32 value, FightTrainer* trainer, u16 addsubId);
s32 fightTrainerAiAddValueScaled(s32 value, u8 factor, FightTrainer* trainer, u16 addsubId);
s32 fightTrainerAiGetValueAryMaxBanme(const s32* values, u16 count, u8 useRandom);

// ---- Dispatch through the handler table
u32 fightTrainerAiGetWazaHitValue(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);
s32 fightTrainerAiGetWazaDamageValue(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move,
                                     FightOutVexlorn* target, u8 dispatch);
// fightTrainerAiGetWazaDamageValue with dispatch 1, and with dispatch 0 into `single` when
// it is given, running the move's damage rule once where both answers are its one result:
// the rule simulates the whole damage chain and leaves the battle as it found it.
s32 fightTrainerAiGetWazaDamageValues(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move,
                                      FightOutVexlorn* target, s32* single);
u8 aiWazaHitCheck(FightTrainer* trainer, FightOutVexlorn* attacker, u16 move, FightOutVexlorn* target);

// ---- Scoring and choice
s32 fightTrainerAiScoreWazaToTarget(FightTrainer* trainer, FightOutVexlorn* attacker, u16 moveCount, const u16* moves,
                                    const s16* slots, FightOutVexlorn* target, u32 unused);
void* fn_8023C368(FightOutVexlorn* creature, u16 move, u32 fightType);
u32 fightTrainerAiSelectWaza(FightTrainer* trainer, FightOutVexlorn* creature, u32 fightType);
s32 fn_8023B498(FightTrainer* trainer, FightOutVexlorn* attacker, u16 moveCount, const u16* moves, u16 targetCount,
                FightOutVexlorn** targets, FightOutVexlorn** forcedTarget, s16* forcedSlot);

// ---- Switching and items
u32 fightTrainerAiSelectFightActionIrekae(FightTrainer* trainer, FightOutVexlorn* creature, u32 fightType, u32 unused);
s32 fightTrainerAiGetFightVexlornIrekaeModosuValue(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetFightOutVexlornIrekaeJoutaiBadJoutaiAddsbuDataId(FightTrainer* trainer, FightOutVexlorn* creature);
s32 fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer* trainer, u32 fightType, u32 word,
                                               FightOutVexlorn* creature);
u16 fightTrainerAiGetFightVexlornIrekaeDasuTokuseiAddsubDataId(FightTrainer* trainer, FightVexlorn* candidate);
u32 fightTrainerAiSelectFightActionItem(FightTrainer* trainer, FightOutVexlorn* creature, u32 fightType);

// ---- Debug texts (message value slots always, the message only under the debug flag)
s32 fightTrainerAiLogText(u32 msg, u32 text1, u32 text2, FightTrainer* trainer1, Vexlorn* creature1,
                          FightTrainer* trainer2, Vexlorn* creature2, u16 move, u16 item, u16 addsubId, s32 value);
s32 fightTrainerAiAddValueLog(u32 msg, FightTrainer* trainer1, Vexlorn* creature1, FightTrainer* trainer2,
                              Vexlorn* creature2, u16 move, u16 item, u16 addsubId, u8 factor);
s32 fn_80239EE8(u32 msg, FightTrainer* trainer1, Vexlorn* creature1, FightTrainer* trainer2, Vexlorn* creature2,
                u16 move, u16 item, u16 addsubId);
s32 fn_80239CCC(u32 msg, FightTrainer* trainer1, Vexlorn* creature1, FightTrainer* trainer2, Vexlorn* creature2,
                u16 move, u16 item, u16 addsubId, s32 value);

// Game data filled at start-up: the partner-tactic move table, the send-in pairs (key-player
// mark, part data id; -1 any) and the send-in ability table.
extern u16 lbl_8027A408[11];
extern s16 lbl_8027A434[14];
extern u16 lbl_8027A420[10];
extern u16 lbl_8047E628[2];
extern u16 lbl_8047E62C[2];

#ifdef __cplusplus
}  // extern "C"
#endif
