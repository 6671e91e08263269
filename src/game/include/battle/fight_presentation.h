// How a battle shows its creatures: the move-sequence owner of a creature on the field,
// the loading and playing of its move effects, the fixed scenes (send-out, recall, hit
// blink, shadow-creature scenes) and the family of presentation functions that each
// move names through its function row to decide who plays which part of its effect.
// The move scripts, the item rules and the battle flows call these; the faint, capture,
// substitute and dark-state scenes used before this file existed stay declared in
// battle/fight_vexlorn_services.h and battle/fight_capture_services.h.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Sequence owner of a creature on the field
// A new owner for the creature's current battle copy (its species' model, the substitute
// doll while condition 20 holds, the weather form of the forecast creature), or null.
void* fightOutVexlornCreateSequence(FightOutVexlorn* fo, u32 form);
void fightOutVexlornSetWazaEffectDownFlag(FightOutVexlorn* fo, u8 flag);
void fightOutVexlornFreeAllSequenceWaza(FightOutVexlorn* fo);
// The faint effect id of the creature's ball.
u32 fightOutVexlornRegWzxLoad(FightOutVexlorn* fo);

// ---- Move effects (group 1 the user's part, 2 the target's, 3 the user alone, 4 scenes)
void fightOutVexlornLoadWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u32 variant);
void fightOutVexlornFreeWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group);
// Starts the move's effect on the owner; with wait 1 yields until it ends and stops it.
void fightWazaDoEffect(void* owner, u16 moveId, u32 group, u8 wait);
// As fightWazaDoEffect on the creature's owner; a window value not below 0 also shows the
// creature's status window while the effect plays (closed after a waited effect).
void fightOutVexlornWazaEffect(FightOutVexlorn* fo, u16 moveId, u32 group, u8 wait, s32 window);
// Yields until the owner's sequence (a, b, c) has ended.
void fn_80208554(FightOutVexlorn* fo, u32 a, u32 b, u32 c);

// ---- Fixed scenes, played step by step (mode); nothing without an owner
void fightOutVexlornDasuEffect(FightOutVexlorn* fo, u32 mode);
void fightOutVexlornModosuEffect(FightOutVexlorn* fo, u32 mode);
void fightOutVexlornDamageEffect(FightOutVexlorn* fo);
// The trainer's throw of the ball that caught `fo` as it sends it out: 0 loads, 1 starts,
// 2 yields until it has played, 3 stops; nothing without a trainer model or a creature.
void fightTrainerBallThrowEffect(FightTrainer* trainer, FightOutVexlorn* fo, u32 mode);

// ---- The presentation family a move's function row names
typedef u32 (*FightWazaWzxVariationFunc)(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
typedef u32 (*FightWazaWzxTypeFunc)(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                    u32 variation);
// The program's address of the type function (column 3) or the variation function
// (column 4) of row `row` of the moves' handler table, as the rows list them; 0 for other
// columns and rows past the table.
u32 fightWazaWzxFuncDataAddress(u32 row, u32 column);
// The battle byte the pursuit's variation function reads (1: variation 1); cleared at start-up
// and written by nothing.
extern u8 lbl_8047B600;

// The type function of each pair (the substitute's is battle/fight_vexlorn_services.h's, beside
// the faint command that plays it) and its variation function.
u32 fightWazaWzxTypeFuncNull(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncNull(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncNormal(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncNormal(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncSpc(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncSpc(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncAtt(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncAtt(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncTame(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncTame(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncAllAlly(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                u32 variation);
u32 fightWazaWzxVariationFuncAllAlly(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncAttDefSpc(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncAttDefSpc(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncVampire(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                u32 variation);
u32 fightWazaWzxVariationFuncVampire(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncAttDef(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncAttDef(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncWeatherHP(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncWeatherHP(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncKetaguri(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                 u32 variation);
u32 fightWazaWzxVariationFuncKetaguri(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncTikyuunage(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                   u32 variation);
u32 fightWazaWzxVariationFuncTikyuunage(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncHensin(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncHensin(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncTripleKick(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                   u32 variation);
u32 fightWazaWzxVariationFuncTripleKick(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncAllEnemy(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                 u32 variation);
u32 fightWazaWzxVariationFuncAllEnemy(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncKorogaru(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                 u32 variation);
u32 fightWazaWzxVariationFuncKorogaru(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncRenzokugiri(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                    u32 variation);
u32 fightWazaWzxVariationFuncRenzokugiri(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncOngaesi(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                u32 variation);
u32 fightWazaWzxVariationFuncOngaesi(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncPresent(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                u32 variation);
u32 fightWazaWzxVariationFuncPresent(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncYatuatari(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncYatuatari(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncItamiwake(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncItamiwake(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncMagnitude(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncMagnitude(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncOiuchi(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncOiuchi(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncHakidasu(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                 u32 variation);
u32 fightWazaWzxVariationFuncHakidasu(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncNomikomu(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                 u32 variation);
u32 fightWazaWzxVariationFuncNomikomu(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncTedasuke(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                 u32 variation);
u32 fightWazaWzxVariationFuncTedasuke(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncNegaigoto(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncNegaigoto(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncMagiccort(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                  u32 variation);
u32 fightWazaWzxVariationFuncMagiccort(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncKawarawari(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                   u32 variation);
u32 fightWazaWzxVariationFuncKawarawari(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncHuuin(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fightWazaWzxVariationFuncHuuin(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncIceball(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                u32 variation);
u32 fightWazaWzxVariationFuncIceball(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxTypeFuncWeatherBall(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex,
                                    u32 variation);
u32 fightWazaWzxVariationFuncWeatherBall(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fightWazaWzxVariationFuncMigawari(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fn_80210B08(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fn_80210BF0(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);

#ifdef __cplusplus
}  // extern "C"
#endif
