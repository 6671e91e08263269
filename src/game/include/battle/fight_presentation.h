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
// (column 4) of function row `row`; 0 for other columns and rows past the table. The
// table's filler uses it where the disc's relocation has not filled the rows.
u32 fightWazaWzxFuncDataAddress(u32 row, u32 column);
#define FIGHT_WAZA_WZX_FUNC_ROWS 358

#define FIGHT_WAZA_WZX_PAIR(stem)                                                                         \
  u32 fightWazaWzxTypeFunc##stem(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, \
                                 u32 variation);                                                         \
  u32 fightWazaWzxVariationFunc##stem(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
FIGHT_WAZA_WZX_PAIR(Null)
FIGHT_WAZA_WZX_PAIR(Normal)
FIGHT_WAZA_WZX_PAIR(Spc)
FIGHT_WAZA_WZX_PAIR(Att)
FIGHT_WAZA_WZX_PAIR(Tame)
FIGHT_WAZA_WZX_PAIR(AllAlly)
FIGHT_WAZA_WZX_PAIR(AttDefSpc)
FIGHT_WAZA_WZX_PAIR(Vampire)
FIGHT_WAZA_WZX_PAIR(AttDef)
FIGHT_WAZA_WZX_PAIR(WeatherHP)
FIGHT_WAZA_WZX_PAIR(Ketaguri)
FIGHT_WAZA_WZX_PAIR(Tikyuunage)
FIGHT_WAZA_WZX_PAIR(Hensin)
FIGHT_WAZA_WZX_PAIR(TripleKick)
FIGHT_WAZA_WZX_PAIR(AllEnemy)
FIGHT_WAZA_WZX_PAIR(Korogaru)
FIGHT_WAZA_WZX_PAIR(Renzokugiri)
FIGHT_WAZA_WZX_PAIR(Ongaesi)
FIGHT_WAZA_WZX_PAIR(Present)
FIGHT_WAZA_WZX_PAIR(Yatuatari)
FIGHT_WAZA_WZX_PAIR(Itamiwake)
FIGHT_WAZA_WZX_PAIR(Magnitude)
FIGHT_WAZA_WZX_PAIR(Oiuchi)
FIGHT_WAZA_WZX_PAIR(Hakidasu)
FIGHT_WAZA_WZX_PAIR(Nomikomu)
FIGHT_WAZA_WZX_PAIR(Tedasuke)
FIGHT_WAZA_WZX_PAIR(Negaigoto)
FIGHT_WAZA_WZX_PAIR(Magiccort)
FIGHT_WAZA_WZX_PAIR(Kawarawari)
FIGHT_WAZA_WZX_PAIR(Huuin)
FIGHT_WAZA_WZX_PAIR(Iceball)
FIGHT_WAZA_WZX_PAIR(WeatherBall)
#undef FIGHT_WAZA_WZX_PAIR
u32 fightWazaWzxVariationFuncMigawari(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);
u32 fn_80210B08(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex, u32 variation);
u32 fn_80210BF0(u16 moveId, FightOutVexlorn* user, FightOutVexlorn* target, u32 hitIndex);

#ifdef __cplusplus
}  // extern "C"
#endif
