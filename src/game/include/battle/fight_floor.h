// The battle floor (the one record of the battle in progress), its two sides, their
// trainers, the target ids that name records by role, and the loops, searches and speed
// order over them. Everything else in the battle reaches the battle through these
// records and their selector routers; the generic status router sends object kinds 7, 8
// and 9 here (battle/fight_records.h).
#pragma once

#include "battle/fight_records.h"
#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

extern FightFloor lbl_8046DD90;
extern u32 lbl_8047B5F0;  // the encounter's room id (selector 74)

typedef u32 (*FightTrainerLoopCallback)(FightTrainer* trainer, u32 fightType, void* work);
typedef u32 (*FightOutVexlornLoopCallback)(FightOutVexlorn* creature, u32 fightType, void* work);

// ---- Floor
FightFloor* fightFloorBiosGetFightFloorPtr(void);
FightFloor* fightFloorGetNowPtr(void);
FightSide* fightFloorBiosGetFightSidePtr(FightFloor* floor, u32 index);
void fightFloorInit(FightFloor* floor, u16 encountId);
void fightFloorInitFightTarget(FightFloor* floor);
void fightFloorInitFightStart(FightFloor* floor);
s16 fightFloorGetFightVexlornEntryCntInc(FightFloor* floor);
FightSide* fightFloorGetValidFightSidePtr(FightFloor* floor, u32 index);
FightTrainer* fightFloorGetTsHeroFightTrainerPtr(FightFloor* floor);
FightTrainer* fightFloorGetFightVexlornPtrToFightTrainerPtr(FightFloor* floor, const FightVexlorn* bc);
FightTrainer* fightFloorGetFightOutVexlornPtrToFightTrainerPtr(FightFloor* floor, const FightOutVexlorn* fo);
void* fightFloorGetFightOutVexlornPtrToHeroPtr(FightFloor* floor, const FightOutVexlorn* fo);
u32 fightFloorCreateFightOutVexlornPtrAry(FightFloor* floor);
void fightFloorSortFightOutVexlornPtrAry(FightFloor* floor, u8 usePriority);
u8 fightFloorIsLastActionFightOutVexlorn(FightFloor* floor);
u32 fightFloorGetNowTenkouDataId(FightFloor* floor, u32 abilitiesCancel);
u8 fightFloorIsUseFightTimerCommand(FightFloor* floor);
u8 fightFloorIsUseFightTimerAll(FightFloor* floor);
u8 fn_801F1888(FightFloor* floor);
u8 fn_801F18DC(FightFloor* floor);
void fightFloorSetShadow(void);
// Fills the top command menu's record for the creature: its nickname and byte 22, 1 unless
// the fight kind lets the player run.
void fightFloorSetMenuFightAction(FightFloor* floor, FightOutVexlorn* creature, void* menuRecord);
u32 fightFloorSetFightResultId(FightFloor* floor, u16 id);
void fightFloorSetTimeOutAllFightResult(FightFloor* floor);
void fightFloorSetTuusinErrorFightResult(FightFloor* floor);
u8 fightFloorIsTsHeroWin(FightFloor* floor, u16 result);
void fightFloorSetMeetEnemyFightVexlornEnemySideAll(FightFloor* floor);
void fightFloorRegistFightTrainerEnemyVexlornFightSideAll(FightFloor* floor);
void fightFloorCreateFightVexlornEnemyAryEnemySideAll(FightFloor* floor);

// ---- Loops, searches and order
u32 fightFloorLoopValidFightTrainer(FightFloor* floor, FightTrainerLoopCallback callback, void* work, u8 useThreads);
u32 fightFloorLoopValidFightOutVexlorn(FightFloor* floor, FightOutVexlornLoopCallback callback, void* work,
                                       u8 useActionOrder);
u32 fightFloorGetFightOutVexlornPtrAry(FightFloor* floor, u8 fightOutOnly, u32 mode, const FightOutVexlorn* reference,
                                       FightOutVexlorn** out);
// The collector behind the array above: every valid creature on the field of both sides
// (side, trainer slot, field slot order) that mode 0 (all), 1 (reference's side), 2 (the
// other side) or 3 (all but reference) takes; 8 entries cleared first.
u32 _fightFloorCreateFightOutVexlornPtrAry(FightFloor* floor, u8 fightOutOnly, u32 mode,
                                           const FightOutVexlorn* reference, FightOutVexlorn** out);
// How many creatures that are out have the creature condition.
u32 fightFloorCheckFightOutVexlornPtrAryJoutaiDataId(FightFloor* floor, u16 condition);
// From the creature's enemy memory, the highest damage in percent of an enemy's HP when met
// (-1 without an entry whose enemy is on the field); among the creatures out on its other
// side, the lowest current HP in percent of the maximum (-1 without one).
s32 fightFloorGetEnemyFightSideManyDamageHpRate(FightFloor* floor, FightOutVexlorn* creature);
s32 fightFloorGetEnemyFightSideLittleNokoriHpRate(FightFloor* floor, FightOutVexlorn* creature);
// A creature on the field drawn with KXrand modulo the candidates of `mode` (as for the
// array above), or 0 when there is none.
FightOutVexlorn* fightFloorGetFightOutVexlornPtrRandom(FightFloor* floor, u8 fightOutOnly, u32 mode,
                                                       const FightOutVexlorn* reference);
// Swaps the attacking and the defending creature through selectors 54 and 67, so that the
// message values and the new attacker's move target follow.
void fightFloorReplaceFightOutVexlornAttackToDefense(FightFloor* floor);
// Floor-wide conditions (only those whose owner selector is the floor's slot, 9; a null
// floor is the current one): 2 when one may be written now (0 for a condition kept
// elsewhere), writing, testing and clearing it, and its counts (-1 when it does not hold).
u32 fightFloorCheckWriteJoutaiDataId(FightFloor* floor, u16 id);
void fightFloorWriteJoutaiDataId(FightFloor* floor, u16 id, u16 user);
u8 fightFloorIsJoutaiDataId(FightFloor* floor, u16 id);
void fightFloorInitJoutaiDataId(FightFloor* floor, u16 id);
void fightFloorSetNowKaisuuJoutaiDataId(FightFloor* floor, u16 id, s32 count);
s32 fightFloorGetNowKaisuuJoutaiDataId(FightFloor* floor, u16 id);
s32 fightFloorGetKaisuuJoutaiDataId(FightFloor* floor, u16 id);
u32 fightFloorGetValidFightOutVexlornCount(FightFloor* floor, u32 mode, const FightOutVexlorn* reference,
                                           u8 fightOutOnly);
u32 fightFloorCheckFightOutVexlornPtrAryVexlornTokuseiDataId(FightFloor* floor, u16 ability, u32 mode,
                                                             const FightOutVexlorn* reference);
// The first creature that is out with the ability under the side filter, in action order
// (useActionOrder 1) or the floor's side, trainer and field-slot order; null when none.
FightOutVexlorn* fightFloorGetFightOutVexlornPtrAryVexlornTokuseiDataIdFirst(FightFloor* floor, u16 ability,
                                                                             u8 useActionOrder, u32 mode,
                                                                             const FightOutVexlorn* reference);
u8 fightFloorCmpfightOutVexlornNimbleness(FightFloor* floor, FightOutVexlorn* a, FightOutVexlorn* b, u8 usePriority);
void fightFloorSortFightOutVexlornPtrArySub(FightFloor* floor, FightOutVexlorn** array, u32 n, u8 usePriority);
// The speeds the sort without priorities compares, one for each entry (0 for an empty
// one), and that sort over speeds read so before: the same comparisons, draws and lines
// as fightFloorSortFightOutVexlornPtrArySub(floor, array, n, 0) while no speed changed.
void fightFloorGetFightOutVexlornSortSpeeds(FightFloor* floor, FightOutVexlorn* const* array, u32 n, u32* speeds);
void fightFloorSortFightOutVexlornPtrAryBySpeeds(FightFloor* floor, FightOutVexlorn** array, u32 n, const u32* speeds);

// ---- Sides and targets
void fightSideCreate(FightSide* side, u16 sideDataId);
void fightSideInitAry(FightSide* first, u32 count);
u8 fightSideCheckValid(const FightSide* side);
FightTrainer* fightSideGetValidFightTrainerPtr(FightSide* side, u32 slot);
// How many of the side's two trainers still have a creature able to fight (0-2).
u32 fightSideGetDoFightTrainerCount(FightSide* side);
// The bench of the side's valid trainers, summed (fightTrainerGetHikaeFightVexlornNum).
u32 fightSideGetHikaeFightVexlornNum(FightSide* side, u32 trainers, u32 entries, u32 fieldSlots);
u32 fightSideGetFightVexlornNum(FightSide* side, u32 trainers, u32 entries);
u32 fightSideGetFightVexlornNokoriHp(FightSide* side, u32 trainers, u32 entries);
u32 fightSideGetFightVexlornMaxHp(FightSide* side, u32 trainers, u32 entries);
void fightSideGetFightTrainerGridParam(u16 sideDataId, u32 trainersPerSide, u32 trainerSlot, u8* outFacing,
                                       u8* outOffset);
void fightSideRegistFightSideEnemyVexlornFightAll(FightSide* enemySide, FightTrainer* trainer, u32 fightType,
                                                  u32 trainers, u32 fieldSlots);
void* fightTargetGetPtr(u32 id, const void* reference, u32 fightType);
void* fightTargetGetPtrAsNowFightType(u32 id, const void* reference);
u8 fightTargetIsHostSide(const void* record, u32 fightType);
void* fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(u32 id, u32 fightType);

// ---- Trainers
void fightTrainerInit(FightTrainer* first, u32 count);
void fightTrainerCreate(FightTrainer* trainer, const void* hero, u16 trainerDataId, u8 controllerId, void* sequence);
u8 fightTrainerCheckValid(const FightTrainer* trainer);
u8 fightTrainerCheckTrainerDataIdValid(u16 dataId, u32 controllerId);
u8 fightTrainerCheckDoFight(FightTrainer* trainer);
u8 fightTrainerIsTsHero(const FightTrainer* trainer);
// The party's balls for the trainer's status window: six bytes, per party slot 1 able to
// fight, 2 able with a condition, 3 not able, 0 no creature (or one caught in this battle).
void fightTrainerToMenuBallStatus(FightTrainer* trainer, u16* out);
void* fightTrainerCreateSequence(u16 trainerDataId);
FightOutVexlorn* fightTrainerGetValidFightOutVexlornPtr(FightTrainer* trainer, u32 index);
FightVexlorn* fightTrainerGetValidFightVexlornPtr(FightTrainer* trainer, u32 index);
// The field slot (0 or 1) of one of the trainer's creatures on the field, the party slot
// (0-5) of one of its battle creatures; -1 for a record that is not the trainer's.
s32 fightTrainerGetFightOutVexlornToTemotiBanme(const FightTrainer* trainer, const FightOutVexlorn* creature);
s32 fightTrainerGetFightVexlornToTemotiBanme(const FightTrainer* trainer, const FightVexlorn* bc);
// The trainer's first valid battle creature of the entry id (null for a negative id).
FightVexlorn* fightTrainerGetEntryIdToFightVexlornPtr(FightTrainer* trainer, s16 entryId);
// How many of its two creatures on the field are out (0-2).
u32 fightTrainerGetDoFightOutFightOutVexlornCount(FightTrainer* trainer);
// Its bench among the first `entries` battle creatures: those able to fight and not on the
// field, less the ones that must fill empty field slots first.
u32 fightTrainerGetHikaeFightVexlornNum(FightTrainer* trainer, u32 entries, u32 fieldSlots);
// Non-zero when one of the trainer's creatures on the field chose a ball this turn / an
// item of another kind.
u32 fightTrainerIsSelectedItemBall(FightTrainer* trainer);
u32 fightTrainerIsUsedItem(FightTrainer* trainer);
// Switch candidates: 1 not able to fight, 2 on the field, 3 reserved to come in, 0 free.
u32 fightTrainerCheckCanIrekaeFightVexlorn(FightTrainer* trainer, FightVexlorn* creature);
u32 fightTrainerGetIrekaeFightVexlornAry(FightTrainer* trainer, FightVexlorn** out);
// Whether the trainer's creatures gain experience; whether a battle creature is its own
// (not traded).
u8 fightTrainerCheckCanGetExp(FightTrainer* trainer);
u8 fightTrainerIsMineFightVexlorn(FightTrainer* trainer, FightVexlorn* bc);
// The first battle creature from party index *index on that can come in (the index is left
// at its slot), or null with the index at 6.
FightVexlorn* fightTrainerGetIrekaeFightVexlorn(FightTrainer* trainer, u32* index);
// The entry id of the replacement the trainer chooses for the creature (menu or AI); -1
// none, -2 a link error.
s32 fightTrainerSelectIrekaeFightVexlorn(FightTrainer* trainer, u32 fightType, u32 mode, FightOutVexlorn* creature);
// Whether any trainer has a creature on the field to replace.
u8 fightFloorIsIrekaeFightOutVexlorn(FightFloor* floor);
// Clears the move-condition records of every creature on the field.
void fightFloorInitFightOutVexlornPtrAryFightWazaJoutai(FightFloor* floor);
// Choices the time-out makes when the command limit runs out.
s32 fightTrainerTimeOutSelectIrekaeFightVexlorn(FightTrainer* trainer);
u32 fightTrainerTimeOutSelectFightAction(FightTrainer* trainer, FightOutVexlorn* creature, u32 fightType);
FightVexlorn* fightTrainerCheckTemotiVexlornFightEntry(FightTrainer* trainer, const Vexlorn* record);
void fightTrainerAllInitFightActionBuff(FightTrainer* trainer);
void fightTrainerBackFightVexlornToTemotiVexlorn(FightTrainer* trainer, u8 restoreItem);
u32 fightTrainerSelectFightAction(FightTrainer* trainer, u32 fightType, void* work);
void fightTrainerCreateFightTrainerDataIdToHero(u16 trainerDataId, u32 controllerId, void* hero);
u32 fightTrainerCreateFightTrainerVexlornDataIdToVexlorn(u16 trainerCreatureId, Vexlorn* creature, u32 originId);
void fightTrainerSortFightTrainerDataIdToHeroTemotiVexlorn(FightTrainer* trainer, u32 entries, u32 fieldSlots);
// The party choice of a computer trainer: up to `count` (at most 6) of the hero's creature
// records in `out`, picked with KXrand by the AI data's flags and the key-player marks and
// put in order; returns how many were picked.
u32 fightTrainerSortTemoti(FightTrainer* trainer, void* hero, Vexlorn** out, u32 count, u32 fieldSlots);
// The hero's party creatures able to fight, not among the first `chosenCount` of `chosen`,
// that mode 1 (leaders), 2 (closers), 3 (neither) or 0 (any) takes, in party order in
// `candidates` (6 entries cleared first); their count. Each one looked at is made a battle
// creature in the trainer's first record, which is given back afterwards.
u32 fightTrainerCreateTemotiFightVexlorn(FightTrainer* trainer, void* hero, Vexlorn* const* chosen, u32 chosenCount,
                                         u32 mode, Vexlorn** candidates);
// The defensive type score of a creature record's species that orders the middle of the
// party (0 unless the AI data's type check is on).
s32 sumPower(FightTrainer* trainer, const Vexlorn* creature);
// ---- What the trainer AI asks of sides, trainers and creatures
// Creatures on the field that are (ally non-zero) or are not (ally 0) on the trainer's side,
// in the floor's creature-loop order; with onField 1 only those still fighting. Clears 8
// entries.
u16 fightFloorGetFightTrainerFightOutVexlornPtrAry(FightFloor* floor, FightTrainer* trainer, FightOutVexlorn** out,
                                                   u8 ally, u8 onField);
// Battle creatures of the trainers allied (non-zero) or not (0) with the trainer, in the
// trainer loop's order (players first), the first entry-count party slots of each; with
// able 1 only those able to fight. Clears 24 entries.
u16 fightFloorGetFightTrainerFightVexlornPtrAry(FightFloor* floor, FightTrainer* trainer, FightVexlorn** out, u8 ally,
                                                u8 able);
// 1 when a creature of that list holds a valid use-move action of the move (0 any) at the
// target (null any).
u8 fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(FightFloor* floor, FightTrainer* trainer, u8 ally,
                                                                      u8 onField, u16 move,
                                                                      const FightOutVexlorn* target);
// 0 free to switch out, 1 held by condition 22, 14 or 37, 2 trapped by a creature that is
// out: ability 23 on the other side, else 71 there (not for a creature of type 2 or with
// ability 26), else 42 anywhere for a creature of type 8 (the trapper written to `trapper`
// when given).
u32 fightFloorCheckFightActionFightOutVexlornIrekaeSelect(FightFloor* floor, FightOutVexlorn* creature,
                                                          FightOutVexlorn** trapper);
FightOutVexlorn* fightTrainerGetNoActionFightOutVexlornPtr(FightTrainer* trainer, u32 index);
void fightTrainerInitEnemyVexlornFightOutStatus(FightTrainer* trainer, u8 validOnly);
// Whether a battle record (side, trainer, battle creature or creature on the field) is on the
// trainer's side under the fight type.
u8 fightTrainerIsAllyFightTargetPtr(FightTrainer* trainer, const void* record, u32 fightType);
// The hero's normal items with a count above 0, in pocket order, up to the capacity (which
// is cleared first); mode 1 first takes off one for each choice of that item this turn by
// the trainer's creatures that are out, leaving out an item whose count so reaches 0.
u32 fightTrainerGetTemotiNormalItemDataIdAry(FightTrainer* trainer, u16* out, u32 capacity, u32 mode);
// Whether the trainer's hero has a ball in the ball pocket.
u8 fightTrainerCheckItemKind(FightTrainer* trainer);
// The name text of the trainer's hero record (console address), 0 for a trainer not valid.
u32 fightTrainerGetNamePtr(FightTrainer* trainer);
// Side conditions: each acts only on a condition whose owner selector is the side's slot
// selector (6), else does nothing or answers its default (0, or -1 for the counts).
u8 fightSideIsJoutaiDataId(FightSide* side, u16 condition);
u32 fightSideCheckWriteJoutaiDataId(FightSide* side, u16 condition);
void fightSideWriteJoutaiDataId(FightSide* side, u16 condition, u16 value);
void fightSideInitJoutaiDataId(FightSide* side, u16 condition);
void fightSideSetNowKaisuuJoutaiDataId(FightSide* side, u16 condition, s32 count);
s32 fightSideGetNowKaisuuJoutaiDataId(FightSide* side, u16 condition);
s32 fightSideGetKaisuuJoutaiDataId(FightSide* side, u16 condition);
s32 fightSideGetCountAsJoutaiDataId(FightSide* side, u16 condition);
u32 fightSideGetJoutaiUserFightTargetId(FightSide* side, u16 condition);
// The trainer's valid creature on the field that the battle creature came out as, or null;
// the same only while that creature is out.
FightOutVexlorn* fightTrainerGetFightVexlornPtrToFightOutVexlornPtr(FightTrainer* trainer, const FightVexlorn* bc);
FightOutVexlorn* fightTrainerCheckFightVexlornFightOut(FightTrainer* trainer, const FightVexlorn* bc);
u32 fightAbicntDoKakeWaru(u32 stage, u32 value);

// The stage-ratio table (16 rows of numerator, denominator) and its count.
extern u8 lbl_80375D10[32];
extern u16 lbl_80279C48[6], lbl_80279C54[6];
extern u32 lbl_80478D68;

#ifdef __cplusplus
}  // extern "C"
#endif
