// What the computer trainer sees of the battle: every query hides conditions, types,
// abilities, part data and key-player marks unless the trainer's AI data lets it see them,
// and the shared rule checks (stage changes, vanished targets, protection, mirror move)
// answer from that view. The AI reads the battle only through these and its handlers.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The trainer's AI data field by selector 31 to 60 (0 for no AI data).
u32 fightTrainerAiGetAiData(FightTrainer* trainer, u16 selector, u32 index);

// ---- Stat stages and stats
u8 fightTrainerAiGetAbicntPhyAtk(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetAbicntPhyDef(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetAbicntSpeAtk(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetAbicntSpeDef(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetAbicntNimbleness(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetAbicntAverage(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetAbicntAvoid(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiIsAbicntOverMax(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiIsAbicntUnderMin(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetBasisNimbleness(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetBasisPhyAtk(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetBasisPhyDef(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetBasisSpeAtk(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetBasisSpeDef(FightTrainer* trainer, FightOutVexlorn* creature);
s32 fightTrainerAiIsFasterBasis(FightTrainer* trainer, FightOutVexlorn* a, FightOutVexlorn* b);
u16 fn_802386C8(FightTrainer* trainer, FightVexlorn* creature);

// ---- HP, level, species, friendship
u16 fn_802376EC(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fn_80237664(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightAiGetHpPercent(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetHpRatio(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fn_8023881C(FightTrainer* trainer, FightVexlorn* creature);
u8 fightTrainerAiGetHpPercent(FightTrainer* trainer, FightOutVexlorn* creature, s8 direction, f32 ratio);
u8 fightAiGetLevel(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightAiGetLevel2(FightTrainer* trainer, FightVexlorn* creature);
u16 fightTrainerAiGetVexlornDataId(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightTrainerAiGetVexlornDataId2(FightTrainer* trainer, FightVexlorn* creature);
u16 fn_8023842C(FightTrainer* trainer, FightOutVexlorn* creature);

// ---- Conditions
s16 fightTrainerAiIsVexlornJoutai(FightTrainer* trainer, FightOutVexlorn* creature, u16 condition);
u8 fightTrainerAiIsJoutaiKie(FightTrainer* trainer, FightOutVexlorn* creature);
// Whether those two questions are answered with no line written: the hit check then asks
// them where its answer would otherwise count as hanging on the speed order.
u8 fightTrainerAiIsVexlornJoutaiQuiet(FightTrainer* trainer, FightOutVexlorn* creature, u16 condition);
u8 fightTrainerAiIsJoutaiKieQuiet(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightAiIsKaragenki(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiIsJoutaiNormal(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightAiIsJoutaiNormal(FightTrainer* trainer, FightVexlorn* creature);
// Whether a party member already has the condition (none seen while conditions are hidden).
u8 fn_802384B4(FightTrainer* trainer, FightVexlorn* creature, u16 condition);

// ---- Types and matchups
u8 fightTrainerAiGetZokusei(FightTrainer* trainer, FightOutVexlorn* creature, u16 type);
u8 fightTrainerAiGetVexlornZokusei(FightTrainer* trainer, FightVexlorn* creature, u16 type);
// The creature's types other than 9 as the AI sees them (none while types are hidden).
u32 fightAiCheckAllyFlag2A(FightTrainer* trainer, FightOutVexlorn* creature, u16* types);
u16 fightTrainerAiGetAisyou(FightTrainer* trainer, FightOutVexlorn* target, u16 moveType, s32 power);
u16 fightTrainerAiGetVexlornAisyou(FightTrainer* trainer, FightVexlorn* target, u16 moveType, s32 power);
s32 fightTrainerAiGetVexlornAisyouScore(FightTrainer* trainer, FightVexlorn* creature);

// ---- Abilities and weather
u8 fn_80237F74(FightTrainer* trainer, FightOutVexlorn* creature, u16 ability);
u8 fightTrainerAiIsVexlornTokusei(FightTrainer* trainer, FightVexlorn* creature, u16 ability);
u32 fightTrainerAiGetNowTenkou(FightTrainer* trainer, FightFloor* floor, u8 suppress);
// The battle's loop callback that looks for a seen ability; its work is five words: the
// ability, the found creature (out), the mode, the reference creature and the trainer.
u32 fightTrainerAiFindTokuseiCB(FightOutVexlorn* creature, u32 fightType, void* work);
u32 fn_80235BE4(FightTrainer* trainer, FightFloor* floor, FightOutVexlorn* creature, FightOutVexlorn** trapper);

// ---- Moves
u32 fightTrainerAiGetFightVexlornWazaAry(FightTrainer* trainer, FightOutVexlorn* creature, u16* moves, s16* slots,
                                         u8 check);
u32 fightTrainerAiGetFightVexlornWazaAry2(FightTrainer* trainer, FightVexlorn* creature, u16* moves, s16* slots,
                                          u8 ppCheck);
u8 fightAiCollectWazaToSide(FightTrainer* trainer, FightOutVexlorn* creature, u16 move, s16* slot, u8 check);
u16 fightAiGetWazaId(FightTrainer* trainer, FightOutVexlorn* creature, s32 slot);
// The PP left in the slot (0 for a slot outside 0 to 3).
u8 fn_802381C4(FightTrainer* trainer, FightOutVexlorn* creature, s32 slot);
u8 fightTrainerAiGetWazaPpRatio(FightTrainer* trainer, FightOutVexlorn* creature, s32 slot);
u16 fightAiGetSketchWaza(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightAiGetLastUseWaza(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightAiGetLastSelectWaza(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightAiGetWazaPp(FightTrainer* trainer, u16 move);
s16 fightAiGetWazaIryoku(FightTrainer* trainer, u16 move);
u8 fightAiGetWazaRangeId(FightTrainer* trainer, u16 move);
u8 fightAiGetWazaAddFightKoukaAvg(FightTrainer* trainer, u16 move);
u8 fightAiGetWazaTypeId(FightTrainer* trainer, u16 move, u32 index);
u8 fightTrainerAiIsWazaTypeId(FightTrainer* trainer, u16 move, u8 kind);
u8 fightTrainerAiGetWazaAvg(FightTrainer* trainer, u16 move);
u8 fightTrainerAiGetWazaAvgAdjusted(FightTrainer* trainer, u16 move);
u8 fightTrainerAiGetWazaRiskFlag(FightTrainer* trainer, u16 move);
u16 fightTrainerAiGetWazaTenkouValue(FightTrainer* trainer, u16 move, FightOutVexlorn* user);

// ---- Items and part data
u16 fightTrainerAiGetSoubiItem(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightAiGetSoubiItemOf(FightTrainer* trainer, FightOutVexlorn* creature);
u16 fightAiGetUsedItem(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetPartDataId(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightAiCheckSwitchFlag33(FightTrainer* trainer, FightVexlorn* creature);
u8 fightTrainerAiGetPartData1C(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiGetVexlornPartData1C(FightTrainer* trainer, FightVexlorn* creature);

// ---- Checks shared by the handlers
u8 fightTrainerAiCheckAbiCnt(FightTrainer* trainer, FightOutVexlorn* user, FightOutVexlorn* target, u16 move, u8 code,
                             u32 statKind, u8 flags);
u8 fightTrainerAiCheckJoutaiKieWazaHitWazaDataId(FightTrainer* trainer, u16 condition, u16 move);
u16 fightTrainerAiCheckHorobinouta(FightTrainer* trainer);
u8 fightTrainerAiCheckTextureZokusei(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiCheckGuard(FightTrainer* trainer, FightOutVexlorn* creature, u16 move);
u32 fightTrainerAiCheckOumu(FightTrainer* trainer, FightOutVexlorn* creature);
u8 fightTrainerAiCheckSimerike(FightTrainer* trainer);
u8 fightTrainerAiCheckSawagu(FightTrainer* trainer, FightOutVexlorn* target);

#ifdef __cplusplus
}  // extern "C"
#endif
