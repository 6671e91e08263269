// What the battle asks of trainers, sides and creatures on the field by name: party and
// field slots, entry ids, the bench, switch reservations, allies, types and the types a
// move is resisted by, HP shares, names, the enemy HP rates, the lock-in's kept target and
// whole-record copies.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn_dark.h"
#include "services_fixture.h"

namespace battletest {
namespace {

// Opens a battle in the global lbl_8046DD90, asks the battle library about its records and
// compares each answer with an exact slot, pointer or number. The main fixture supplies the hero's
// trainer record and a way to fill his bench. Tests then change one thing at a time, such as a
// faint flag, a reservation or an HP status, and ask again, so later checks in a test depend on
// the earlier changes. LockIn builds on the plain BattleFixture instead, because its test opens a
// double battle itself.
class TrainerQueries : public BattleServices {
 protected:
  FightTrainer* hero() { return &lbl_8046DD90.sides[0].trainers[0]; }
  // Three more battle creatures (entry ids 11-13) from the hero's creature on the field.
  void bench_of_three() {
    FightTrainer* t = hero();
    // Records refer to each other by 32-bit address, so moto is widened through uintptr_t before
    // it becomes a pointer. Slot 0 must already hold a creature, because all three new ones take
    // its party record as their source.
    Vexlorn* party = reinterpret_cast<Vexlorn*>(uintptr_t(t->vexlorn[0].moto));
    // The entry id is 10 plus the slot: vexlorn[1] gets 11, vexlorn[2] gets 12 and vexlorn[3] gets
    // 13. Tests below name creatures by these ids.
    for (u32 i = 1; i <= 3; ++i) fightVexlornCreate(&t->vexlorn[i], party, s16(10 + i));
  }
  static u32 turn_list() { return lbl_80375D30; }
};

TEST_F(TrainerQueries, SlotsAndEntryIdsNameTheTrainersOwnRecordsOnly) {
  FightTrainer* t = hero();
  bench_of_three();
  // The answer is the index within this trainer's own out array. A record outside that array gives
  // -1, even the trainer's own outBuff.
  EXPECT_EQ(fightTrainerGetFightOutVexlornToTemotiBanme(t, &t->out[1]), 1);
  EXPECT_EQ(fightTrainerGetFightOutVexlornToTemotiBanme(t, out(1)), -1) << "the opponent's";
  EXPECT_EQ(fightTrainerGetFightOutVexlornToTemotiBanme(t, &t->outBuff), -1);
  EXPECT_EQ(fightTrainerGetFightOutVexlornToTemotiBanme(nullptr, out(0)), -1);
  // Slot 5 is free at this point and still answers 5, so the lookup goes by the record's place and
  // not by whether a creature is in it.
  EXPECT_EQ(fightTrainerGetFightVexlornToTemotiBanme(t, &t->vexlorn[5]), 5);
  EXPECT_EQ(fightTrainerGetFightVexlornToTemotiBanme(t, &t->out[0].hensin), -1);
  EXPECT_EQ(fightTrainerGetEntryIdToFightVexlornPtr(t, 12), &t->vexlorn[2]);
  EXPECT_EQ(fightTrainerGetEntryIdToFightVexlornPtr(t, 14), nullptr);
  // A plain comparison would match the first free slot, so -1 has to be turned away as an id.
  EXPECT_EQ(fightTrainerGetEntryIdToFightVexlornPtr(t, -1), nullptr) << "the free slots hold -1";
  EXPECT_EQ(fightTrainerGetDoFightOutFightOutVexlornCount(t), 1u);
  fightOutVexlornBiosSetKizetuFlag(&t->out[0], 1);
  EXPECT_EQ(fightTrainerGetDoFightOutFightOutVexlornCount(t), 0u) << "a fainted creature is not out";
}

TEST_F(TrainerQueries, TheBenchLeavesTheEmptyFieldSlotsTheirCreaturesFirst) {
  FightTrainer* t = hero();
  FightSide* side = &lbl_8046DD90.sides[0];
  bench_of_three();
  // The arguments are how many battle-creature slots to look at and how many field slots the
  // trainer has. With 4 and 2, three creatures wait, one is set aside for the empty second field
  // slot, and 2 remain.
  EXPECT_EQ(fightTrainerGetHikaeFightVexlornNum(t, 4, 2), 2u) << "one out, three on the bench, two field slots";
  EXPECT_EQ(fightTrainerGetHikaeFightVexlornNum(t, 4, 1), 3u);
  EXPECT_EQ(fightTrainerGetHikaeFightVexlornNum(t, 2, 2), 0u) << "the one on the bench fills the second slot";
  // With no slots looked at, the count stays at 0 and does not wrap below zero when the field
  // slots are taken off.
  EXPECT_EQ(fightTrainerGetHikaeFightVexlornNum(t, 0, 2), 0u);
  t->vexlorn[3].hokaku = 1;  // a creature caught in this battle cannot fight
  // The caught creature drops out before the field slot is filled: two are left waiting, one goes
  // to the second slot, one remains.
  EXPECT_EQ(fightTrainerGetHikaeFightVexlornNum(t, 4, 2), 1u);
  // For a side, the first number is how many of its trainer slots to add up; the other two are
  // passed on as in the trainer's own query.
  EXPECT_EQ(fightSideGetHikaeFightVexlornNum(side, 1, 4, 2), 1u);
  EXPECT_EQ(fightSideGetHikaeFightVexlornNum(side, 0, 4, 2), 0u) << "no trainer slot counted";
  EXPECT_EQ(fightSideGetDoFightTrainerCount(side), 1u);
  EXPECT_EQ(fightSideGetDoFightTrainerCount(&lbl_8046DD90.sides[1]), 1u);
  EXPECT_EQ(fightSideGetDoFightTrainerCount(nullptr), 0u);
  battleSetResult(1);
  EXPECT_EQ(fightSideGetDoFightTrainerCount(side), 0u) << "nobody fights on after a link error";
  // The result is kept outside the trainer and side records, so it is put back and the link error
  // does not outlive this check.
  battleSetResult(0);
}

TEST_F(TrainerQueries, ACreatureReservedBySwitchActionOrSwitchTargetIsNoCandidate) {
  FightTrainer* t = hero();
  FightOutVexlorn* fo = &t->out[0];
  bench_of_three();
  // The answer is a reason code: 0 means the creature may be switched in, 2 that it is already on
  // the field and 3 that another switch has reserved it.
  EXPECT_EQ(fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[2]), 0u);
  EXPECT_FALSE(fightOutVexlornCheckIrekaeReserveFightVexlorn(fo, &t->vexlorn[2]));
  const FightActionData* turn = reinterpret_cast<const FightActionData*>(uintptr_t(turn_list()));
  // The last argument is the entry id the switch action carries, here 12, which is vexlorn[2].
  ASSERT_NE(fightOutVexlornCreateFightAction(fo, nullptr, 9, 0, turn, 12), nullptr);
  EXPECT_TRUE(fightOutVexlornCheckIrekaeReserveFightVexlorn(fo, &t->vexlorn[2]));
  EXPECT_EQ(fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[2]), 3u) << "reserved by the switch action";
  // This is a second way to reserve, independent of the action: id 13 blocks vexlorn[3] while the
  // action still blocks vexlorn[2].
  fo->irekaeTarget = 13;
  EXPECT_EQ(fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[3]), 3u) << "reserved as the switch target";
  FightVexlorn* candidates[6];
  // Of the four creatures, slot 0 is on the field and slots 2 and 3 are reserved, so slot 1 is the
  // one candidate.
  ASSERT_EQ(fightTrainerGetIrekaeFightVexlornAry(t, candidates), 1u);
  EXPECT_EQ(candidates[0], &t->vexlorn[1]);
  EXPECT_EQ(fightTrainerCheckCanIrekaeFightVexlorn(t, &t->vexlorn[0]), 2u) << "on the field";
  // A run action names no creature, and a battle creature without an entry id none either.
  ASSERT_NE(fightOutVexlornCreateFightAction(fo, nullptr, 8, 0, turn, 12), nullptr);
  // The action still carries 12, but under kind 8 that number is not read as an entry id.
  EXPECT_FALSE(fightOutVexlornCheckIrekaeReserveFightVexlorn(fo, &t->vexlorn[2]));
  FightVexlorn none = t->vexlorn[1];
  none.entryId = -1;
  // Both the switch target and the creature's entry id are now -1. Two unset ids are equal, but
  // that must not count as a reservation.
  fo->irekaeTarget = -1;
  EXPECT_FALSE(fightOutVexlornCheckIrekaeReserveFightVexlorn(fo, &none));
}

TEST_F(TrainerQueries, AlliesTypesAndTheTypesAMoveIsResistedBy) {
  // A creature counts as its own ally.
  EXPECT_TRUE(fightOutVexlornIsAlly(out(0), out(0)));
  EXPECT_FALSE(fightOutVexlornIsAlly(out(0), &hero()->out[1])) << "a field slot past the fight type's is on no side";
  EXPECT_FALSE(fightOutVexlornIsAlly(out(0), out(1)));
  EXPECT_FALSE(fightOutVexlornIsAlly(out(0), nullptr));
  FightOutVexlorn* fo = out(1);
  fightOutVexlornSetZokuseiDataId(fo, 0, 7);
  fightOutVexlornSetZokuseiDataId(fo, 1, 2);
  // A creature has type slots 0 and 1. The write to index 2 must leave nothing behind: reading it
  // back gives 0, and the creature does not count as type 4.
  fightOutVexlornSetZokuseiDataId(fo, 2, 4);  // no third type
  EXPECT_EQ(fightOutVexlornGetZokuseiDataId(fo, 0), 7u);
  EXPECT_EQ(fightOutVexlornGetZokuseiDataId(fo, 2), 0u);
  EXPECT_TRUE(fightOutVexlornIsZokuseiDataId(fo, 2));
  EXPECT_FALSE(fightOutVexlornIsZokuseiDataId(fo, 4));
  // Type 1 is resisted (66) by 4, 7 and 16 and weak (65) against 5; type 7 is the creature's.
  rectest::publish_types(18, [](uint32_t a, uint32_t d) -> uint16_t {
    // Values for attacking type 1 by defending type: 66 for types 4 and 7, 67 for 16, 65 for 5 and
    // 0 for the rest. Other attacking types get 0 throughout.
    if (a != 1) return 0;
    return d == 4 || d == 7 ? 66 : d == 16 ? 67 : d == 5 ? 65 : 0;
  });
  s32 types[18];
  // Types 4 and 16 are listed in ascending order. Type 7 has the same value as 4 but is left out
  // because the creature already has it, and the 65 of type 5 does not qualify.
  ASSERT_EQ(fightOutVexlornGetTeikouZokuseiDataIdAry(fo, 1, types), 2u);
  EXPECT_EQ(types[0], 4);
  EXPECT_EQ(types[1], 16);
  // Unused places are filled with -1 up to all 18 types, so the caller's array must have room for
  // 18.
  for (u32 i = 2; i < 18; ++i) EXPECT_EQ(types[i], -1) << i;
  EXPECT_EQ(fightOutVexlornGetTeikouZokuseiDataIdAry(fo, 2, types), 0u);
  EXPECT_EQ(fightOutVexlornGetTeikouZokuseiDataIdAry(nullptr, 1, types), 0u);
  // The 4 from the first call is gone, so an empty result does not leave old entries in the array.
  EXPECT_EQ(types[0], -1);
}

TEST_F(TrainerQueries, HpSharesNamesExperienceAndRecordCopies) {
  FightOutVexlorn* fo = out(1);
  Vexlorn* v = copy(fo);
  vexlornSetStatus(v, 0, 131, 0, 100);
  // The share is current HP divided by the second argument, rounded down: 100 / 3 is 33. Dividing
  // by 101 would give 0 and is raised to 1, while a divisor of 0 answers 0.
  EXPECT_EQ(fightOutVexlornNowHpWaruValue(fo, 3), 33u);
  EXPECT_EQ(fightOutVexlornNowHpWaruValue(fo, 101), 1u) << "some HP left reads at least 1";
  EXPECT_EQ(fightOutVexlornNowHpWaruValue(fo, 0), 0u);
  EXPECT_EQ(fightOutVexlornNowHpWaruValue(nullptr, 2), 0u);
  EXPECT_EQ(fightOutVexlornGetNicknamePtr(fo), vexlornGetStatus(v, 0, 119, 0));
  EXPECT_NE(fightOutVexlornGetNicknamePtr(fo), 0u);
  FightVexlorn* bc = &lbl_8046DD90.sides[1].trainers[0].vexlorn[0];
  EXPECT_EQ(fightVexlornGetNicknamePtr(bc), fightOutVexlornGetNicknamePtr(fo));
  // A null creature with a data id reads the species' data instead of one creature. Status 1 there
  // is a message id, which the text system turns into the address compared here.
  EXPECT_EQ(fightOutVexlornGetNamePtr(fo), addr32(KXmsgGetKXchar(vexlornGetStatus(nullptr, v->vexlornDataId, 1, 0))));
  vexlornSetStatus(nullptr, v->vexlornDataId, 97, 0, 555);
  EXPECT_EQ(fightOutVexlornGetVoiceSndId(fo), 555u);
  EXPECT_EQ(fightOutVexlornGetNamePtr(nullptr), 0u);
  EXPECT_EQ(figthOutVexlornGetLevel(fo), 50u);
  EXPECT_EQ(figthVexlornGetVexlornDataId(bc), v->vexlornDataId);
  figthVexlornSetExp(bc, 12345);
  EXPECT_EQ(figthVexlornGetExp(bc), 12345u);
  // The setter writes through to the battle's working record, where status 121 shows the same
  // value.
  EXPECT_EQ(vexlornGetStatus(&bc->buff, 0, 121, 0), 12345u);
  EXPECT_EQ(figthVexlornGetExp(nullptr), 0u);
  // Whole-record copies and swaps.
  FightTrainer* t = hero();
  bench_of_three();
  fightVexlornBiosSwap(&t->vexlorn[1], &t->vexlorn[3]);
  EXPECT_EQ(t->vexlorn[1].entryId, 13);
  EXPECT_EQ(t->vexlorn[3].entryId, 11);
  // Without a partner nothing is exchanged, and the slot keeps the record that the first swap gave
  // it.
  fightVexlornBiosSwap(&t->vexlorn[1], nullptr);
  EXPECT_EQ(t->vexlorn[1].entryId, 13);
  fightOutVexlornBiosCopy(&t->outBuff, &t->out[0]);
  EXPECT_EQ(0, memcmp(&t->outBuff, &t->out[0], sizeof(FightOutVexlorn)));
  fightOutVexlornBiosCopy(&t->outBuff, nullptr);
}

TEST_F(TrainerQueries, ACreatureLeavesTheBattleWithItsKeptConditionFourCountedOnce) {
  FightTrainer* t = hero();
  row(4, 0, 124);
  Vexlorn* working = &t->vexlorn[0].buff;
  Vexlorn* party = reinterpret_cast<Vexlorn*>(uintptr_t(t->vexlorn[0].moto));
  vexlornWriteJoutaiDataId(working, 4, 0);
  fn_8012190C(working, 4, 5);
  // The HP is set on the working record alone, so finding 33 in the party record afterwards proves
  // the copy back.
  vexlornSetStatus(working, 0, 131, 0, 33);
  fightTrainerBackFightVexlornToTemotiVexlorn(t, 0);
  EXPECT_EQ(vexlornGetStatus(party, 0, 131, 0), 33u) << "the working record copied back";
  EXPECT_TRUE(vexlornIsJoutaiDataId(party, 4));
  // The condition travels with the record, but its count of 5 starts again at 1 in the party.
  EXPECT_EQ(vexlornGetJoutaiStack(party, 4), 1);
  EXPECT_EQ(vexlornGetJoutaiStack(working, 4), 5) << "the battle's own copy keeps its count";
}

TEST_F(TrainerQueries, TheEnemySideRatesReadTheEnemyMemoryAndTheOpponentsHp) {
  FightOutVexlorn* self = out(0);
  FightOutVexlorn* enemy = out(1);
  EXPECT_EQ(fightFloorGetEnemyFightSideManyDamageHpRate(nullptr, self), -1) << "no entry whose enemy is out";
  fightOutVexlornEnemyInitAry(self->enemy, 4);
  fightOutVexlornEnemyCreate(&self->enemy[0], enemy);
  fightOutVexlornEnemyBiosSetInitHp(&self->enemy[0], 200);
  fightOutVexlornEnemyBiosSetDamage(&self->enemy[0], 50);
  // Damage taken as a percentage of the HP at the start: 50 * 100 / 200 = 25.
  EXPECT_EQ(fightFloorGetEnemyFightSideManyDamageHpRate(nullptr, self), 25);
  fightOutVexlornEnemyCreate(&self->enemy[2], enemy);
  fightOutVexlornEnemyBiosSetInitHp(&self->enemy[2], 0);  // divides as 1
  fightOutVexlornEnemyBiosSetDamage(&self->enemy[2], 3);
  // 3 * 100 / 1 = 300. The highest rate among the entries is returned, so this one replaces the
  // 25.
  EXPECT_EQ(fightFloorGetEnemyFightSideManyDamageHpRate(nullptr, self), 300);
  // outBuff is not a creature on the field, so this entry must be skipped; its damage of 60000
  // would otherwise win easily.
  fightOutVexlornEnemyCreate(&self->enemy[3], &hero()->outBuff);  // no creature on the field
  fightOutVexlornEnemyBiosSetDamage(&self->enemy[3], 60000);
  EXPECT_EQ(fightFloorGetEnemyFightSideManyDamageHpRate(nullptr, self), 300);
  EXPECT_EQ(fightFloorGetEnemyFightSideManyDamageHpRate(nullptr, nullptr), -1);

  const u32 most = vexlornGetStatus(copy(enemy), 0, 135, 0);
  vexlornSetStatus(copy(enemy), 0, 131, 0, most / 4);
  // The expected value multiplies before it divides and rounds down twice. With a maximum of 150,
  // a quarter is 37 and 37 * 100 / 150 gives 24.
  EXPECT_EQ(fightFloorGetEnemyFightSideLittleNokoriHpRate(nullptr, self), s32(most / 4 * 100 / most));
  EXPECT_EQ(fightFloorGetEnemyFightSideLittleNokoriHpRate(nullptr, nullptr), -1);
  vexlornSetStatus(copy(enemy), 0, 131, 0, 0);
  EXPECT_EQ(fightFloorGetEnemyFightSideLittleNokoriHpRate(nullptr, self), -1) << "the fainted are not out";
}

TEST_F(TrainerQueries, TheFieldCountsCreaturesThatAreOutWithACondition) {
  row(60, 3, 216);
  EXPECT_EQ(fightFloorCheckFightOutVexlornPtrAryJoutaiDataId(nullptr, 60), 0u);
  fightOutVexlornWriteVexlornJoutaiDataId(out(0), 60, 0);
  fightOutVexlornWriteVexlornJoutaiDataId(out(1), 60, 0);
  EXPECT_EQ(fightFloorCheckFightOutVexlornPtrAryJoutaiDataId(nullptr, 60), 2u);
  fightOutVexlornBiosSetKizetuFlag(out(1), 1);
  // The fainted creature still has condition 60; it is dropped because it is no longer out.
  EXPECT_EQ(fightFloorCheckFightOutVexlornPtrAryJoutaiDataId(nullptr, 60), 1u) << "only those out";
}

class LockIn : public BattleFixture {};

// A creature locked into its move repeats it at the opponent its kept move names, whichever
// of the two that is.
TEST_F(LockIn, TheRepeatAimsAtTheKeptTarget) {
  // The kept target changes from round to round, so an answer left over from the round before, or
  // a fixed choice of opponent, would fail.
  for (const u16 kept : {u16(16), u16(15), u16(16)}) {
    open_double_battle();
    FightOutVexlorn* fo = &lbl_8046DD90.sides[0].trainers[0].out[0];
    // Condition rows are 20 bytes each, so this is the row of condition 18. It is cleared first so
    // that only the bytes set below count.
    uint8_t* r = lbl_8035BBA8 + 18 * 20;
    memset(r, 0, 20);
    r[0] = 5, r[1] = 6, r[8] = 0, r[9] = 216;
    fightOutVexlornWriteVexlornJoutaiDataId(fo, 18, 0);
    fightWazaCreate(&fo->keepWaza, 0, 1, kept, 0);
    // Both sides go through the same step from target id to record, so the check is that the kept
    // id is the one used.
    EXPECT_EQ(_fightOutVexlornCheckFightActionSelectSub(fo, 1, fightFloorGetStatus(nullptr, 0, 20, 0)),
              fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(kept, fightFloorGetStatus(nullptr, 0, 20, 0)));
    // 0 means the player is not asked. The call has already built the move action itself, with
    // kind 19, the kept target and autoMake set, as the next checks show.
    EXPECT_EQ(fightOutVexlornCheckFightActionSelect(fo, 1), 0u) << "no choice to make";
    EXPECT_EQ(fightActionGetKindDataId(&fo->action), 19u);
    EXPECT_EQ(fo->waza.target, kept);
    EXPECT_EQ(fo->waza.autoMake, 1u);
  }
}

}  // namespace
}  // namespace battletest
