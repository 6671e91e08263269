// The battle's records and rules case by case: the action ring, result rules and the
// time-out, speed, targets, conditions, battle conditions, the scene push and pop, the
// grid, and the shadow save block's bounds.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/fight_grid.h"
#include "battle/fight_scene.h"
#include "battle/fight_timer.h"
#include "battle/fight_vexlorn_bios.h"
#include "records/item_data.h"
#include "battle_fixture.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kpl/mtx.h"
#include "vask/bridge/hooks.h"

namespace battletest {
namespace {

// Every case starts from the base fixture's battle with the action ring initialised and the result
// set to 0. Both are shared by the whole program, so without this a case would combine its results
// with those of the case before it.
class BattleCases : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    fightActionFifoInit();
    battleSetResult(0);
  }

  FightOutVexlorn* out(u32 side) { return &lbl_8046DD90.sides[side].trainers[0].out[0]; }
  // The creature on the field holds its owner's battle record as a 32-bit address, hence the cast
  // through uintptr_t. This reaches the creature data inside that record, not a copy held by the
  // field record.
  static Vexlorn* at_moto(FightOutVexlorn* fo) { return &reinterpret_cast<FightVexlorn*>(uintptr_t(fo->moto))->buff; }
};

// The create call's answers are told apart here: 1 for an action made and queued, 2 for a full
// ring, 4 for a kind and id the list does not hold. The full ring is reached with the same pair
// that succeeded 31 times, so the 2 can come only from the fill.
TEST_F(BattleCases, TheThirtySecondPendingActionFindsTheRingFull) {
  publish_battle({}, {Trainer{}}, {TrainerCreature{0}}, {});
  const FightActionData* end = reinterpret_cast<const FightActionData*>(uintptr_t(lbl_80375D80));
  FightAction a;
  for (int i = 0; i < 31; ++i) ASSERT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, 17, 0, end), 1u) << i;
  EXPECT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, 17, 0, end), 2u);
  // Disposing of the queue makes room again: the very call that answered 2 now answers 1.
  fightActionDispFifoAll();
  EXPECT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, 17, 0, end), 1u);
  // A pair the list does not hold matches nothing.
  EXPECT_EQ(fightActionCreateAndFlowFifo(&a, nullptr, nullptr, 15, 9, end), 4u);
}

// The disc's end list fills its ten rows with no ending row; a pair it does not hold is
// looked for no further than the zeroed row the program keeps past them.
TEST_F(BattleCases, APairTheEndListLacksIsSoughtNoFurtherThanItsTenRows) {
  // Eleven rows are kept, the ten that are overwritten and the zeroed one after them. The list is
  // program data that other cases read, so it is put back at the end; the checks in between are
  // EXPECTs, so a failed one still reaches the restore.
  FightActionData kept[11];
  memcpy(kept, kx_gamedata_phases_end, sizeof kept);
  // Kinds cycle through 14 to 17 while ids run from 0 to 9. Row 7 therefore holds kind 14 + 7 % 4
  // = 17 with id 7, the pair found below; kind 15 stands in rows 1, 5 and 9, none with id 99, so
  // that search has to pass all ten.
  for (int i = 0; i < 10; ++i) kx_gamedata_phases_end[i] = FightActionData{u16(14 + i % 4), {}, u32(i)};
  FightAction a;
  EXPECT_EQ(fightActionCreate(&a, nullptr, nullptr, 15, 99, kx_gamedata_phases_end), 4u);
  EXPECT_EQ(fightActionCreate(&a, nullptr, nullptr, 17, 7, kx_gamedata_phases_end), 1u);
  EXPECT_EQ(a.data, addr32(&kx_gamedata_phases_end[7]));
  memcpy(kx_gamedata_phases_end, kept, sizeof kept);
}

// The priority is one signed byte: the third row expects -1, which would come out as 255 if the
// byte were widened unsigned.
TEST_F(BattleCases, ActionPrioritiesAreTheKindRowsSignedBytes) {
  struct Case {
    u16 kind;
    u32 list;
    s8 pri;
  } cases[] = {{18, addr32(lbl_80375D70), 1}, {19, addr32(lbl_80375CA8), 4}, {7, lbl_80375D30, -1}};
  // The lists are carried as 32-bit addresses because one of the three is already stored as such;
  // each is turned into a pointer at the call. Creation must succeed first, as the priority is
  // read through the action.
  for (const Case& c : cases) {
    FightAction a;
    ASSERT_EQ(
        fightActionCreate(&a, nullptr, nullptr, c.kind, 0, reinterpret_cast<const FightActionData*>(uintptr_t(c.list))),
        1u);
    EXPECT_EQ(fightActionGetPri(&a), c.pri) << c.kind;
  }
  // An action that was initialised but not created from a list has no row to read and answers
  // -128, the lowest value the byte can hold, so it sorts below any real priority.
  FightAction none;
  fightActionInit(&none);
  EXPECT_EQ(fightActionGetPri(&none), -128);
}

// Each row gives the draw flag, the result written first, the one written second and what the two
// leave. With the flag on, 2 and 3 combine to 7, and 4 and 5 to 6; with it off, 2 and 3 leave 3 in
// either order. A 1 already set is not replaced by a later 2.
TEST_F(BattleCases, ResultsFollowTheDrawRuleAndALinkErrorIsFinal) {
  struct Case {
    u8 drawFlag;
    u16 first, second, expected;
  } cases[] = {
      {1, 2, 3, 7}, {0, 2, 3, 3}, {1, 4, 5, 6}, {0, 3, 2, 3}, {0, 0, 7, 3}, {0, 0, 6, 5}, {1, 7, 2, 7}, {0, 1, 2, 1},
  };
  for (const Case& c : cases) {
    BattleSpec spec;
    spec.drawFlag = c.drawFlag;
    publish_battle(spec, {Trainer{}}, {TrainerCreature{0}}, {});
    fightFloorInit(&lbl_8046DD90, 1);
    // The result outlives the floor's initialisation as far as this loop is concerned, so it is
    // cleared each time round; otherwise the next row would combine with the last one's outcome.
    battleSetResult(0);
    // A first value of 0 means no earlier write. The single write is then converted by the rule
    // alone: with the flag off, 7 is stored as 3 and 6 as 5.
    if (c.first != 0) fightFloorSetFightResultId(nullptr, c.first);
    fightFloorSetFightResultId(nullptr, c.second);
    EXPECT_EQ(std103_battleGetResult(), c.expected) << int(c.drawFlag) << " " << c.first << " " << c.second;
  }
}

TEST_F(BattleCases, TheResultWrittenThroughTheFloorRouterIsCombinedAndAnswersNothing) {
  BattleSpec spec;
  spec.drawFlag = 1;
  publish_battle(spec, {Trainer{}}, {TrainerCreature{0}}, {});
  fightFloorInit(&lbl_8046DD90, 1);
  battleSetResult(0);
  // Selector 92 goes through the same combining as the direct setter, so 2 followed by 3 reads
  // back as 7 instead of the last value written. The setter itself returns 0 both times, whatever
  // the result has become.
  EXPECT_EQ(fightFloorSetStatus(nullptr, 0, 92, 0, 2), 0u);
  EXPECT_EQ(fightFloorSetStatus(nullptr, 0, 92, 0, 3), 0u);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 92, 0), 7u) << "a win for each side is a draw under the draw rule";
}

// Two untouched sides have equal shares left, so the draw flag alone decides: 7 with it, 3 without
// it.
TEST_F(BattleCases, ATimeOutWithEqualSidesIsADrawOnlyUnderTheDrawRule) {
  for (u8 drawFlag : {1, 0}) {
    BattleSpec spec;
    spec.drawFlag = drawFlag;
    open_battle(spec);
    fightFloorSetTimeOutAllFightResult(nullptr);
    EXPECT_EQ(std103_battleGetResult(), drawFlag ? 7 : 3);
  }
  // Both sides with no creature able to fight: the percentages are 0, not a division.
  open_battle();
  // Status 131 is zeroed in the owner's battle record of each side's creature, so neither side has
  // anything to count. The default battle has the draw rule off, so the equal zero shares must end
  // in 3, as the equal full ones did.
  for (u32 s = 0; s < 2; ++s) vexlornSetStatus(at_moto(out(s)), 0, 131, 0, 0);
  fightFloorSetTimeOutAllFightResult(nullptr);
  EXPECT_EQ(std103_battleGetResult(), 3);
}

TEST_F(BattleCases, SpeedAppliesAbilityStageBadgeAndConditionInOrder) {
  open_battle();
  FightOutVexlorn* fo = out(0);
  Vexlorn* v = fightOutVexlornGetVexlornPtr(fo);
  ASSERT_NE(v, nullptr) << "the hero's creature is on the field";
  vexlornSetStatus(v, 0, 140, 0, 100);
  fo->tokusei = 33;
  // Condition rows are 20 bytes each, indexed by id. Byte 0 is the kind of owner, byte 1 the slot,
  // and bytes 8 and 9 the selector of the owner's slot array with the high byte first, so 216 fits
  // in byte 9. The row must be filled before the condition is written, as the write looks its slot
  // up here.
  uint8_t* row = lbl_8035BBA8 + 5 * 20;  // condition 5 on the creature's slot 3
  memset(row, 0, 20);
  row[0] = 5;
  row[1] = 3;
  row[9] = 216;
  joutaiWriteJoutaiDataId(fo, 5, 0);
  void* hero = rectest::low_record<uint8_t[HERO_SAVE_SIZE]>();
  heroSetStatus(hero, 17, 1);
  EXPECT_EQ(fightOutVexlornGetNowNimbleness(fo, 1, 2, 0, hero), 55);
  EXPECT_EQ(fightOutVexlornGetNowNimbleness(fo, 0, 0, 0, nullptr), 25);
}

// The sort over speeds read before compares, draws on a tie and orders as the plain sort:
// four creatures, all alike, two pairs alike, one pair alike, none alike.
TEST_F(BattleCases, TheSortOverSpeedsReadBeforeDrawsAndOrdersAsThePlainSort) {
  open_double_battle();
  ASSERT_NE(lbl_80478C94, nullptr);
  const u16 cases[][4] = {{80, 80, 80, 80}, {50, 90, 50, 90}, {70, 30, 70, 10}, {40, 60, 20, 100}};
  uint32_t drawn = 0;
  for (const auto& speeds : cases) {
    // The trace number joins the first and third speeds, as in 80080 or 40020, so a failure names
    // its case.
    SCOPED_TRACE(speeds[0] * 1000 + speeds[2]);
    FightOutVexlorn* all[8];
    ASSERT_EQ(fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 0, nullptr, all), 4u);
    for (u32 i = 0; i < 4; ++i) vexlornSetStatus(fightOutVexlornGetVexlornPtr(all[i]), 0, 140, 0, speeds[i]);
    // The generator is not reset between rounds. Each round starts from the state the last sort
    // left, so the ties are tried with several different draws.
    for (u32 round = 0; round < 8; ++round) {
      // The state is kept so that the second sort can start from the same one. Started from any
      // other, its ties could fall differently and the two orders could not be compared.
      const u32 seed = *lbl_80478C94;
      // The sorts reorder the array they are given, so each works on its own copy of the same
      // starting order.
      FightOutVexlorn* plain[8];
      memcpy(plain, all, sizeof plain);
      fightFloorSortFightOutVexlornPtrArySub(nullptr, plain, 8, 0);
      const u32 plainRng = *lbl_80478C94;
      *lbl_80478C94 = seed;
      u32 read[8];
      // The speeds are read in the order of the unsorted array, and the copy sorted below starts
      // in that order, so entry i of one belongs to entry i of the other. Reading them for an
      // already sorted array would pair creatures with the wrong speeds.
      fightFloorGetFightOutVexlornSortSpeeds(nullptr, all, 8, read);
      FightOutVexlorn* given[8];
      memcpy(given, all, sizeof given);
      fightFloorSortFightOutVexlornPtrAryBySpeeds(nullptr, given, 8, read);
      EXPECT_EQ(*lbl_80478C94, plainRng);
      for (u32 i = 0; i < 8; ++i) EXPECT_EQ(given[i], plain[i]) << i;
      // Counts the rounds in which the plain sort moved the generator. If none did, the equal
      // generator states above would say nothing about how ties are drawn.
      drawn += plainRng != seed;
    }
  }
  EXPECT_GT(drawn, 0u) << "the ties drew";
}

// An id names a role seen from the reference creature: 2 asked by side 1's creature is side 1
// itself, 15 asked by side 0's creature is the opponent, and 12 is the creature that asks. Ids 3
// and 11 are asked with no reference and resolve to side 0 and its first trainer.
TEST_F(BattleCases, TargetIdsResolveByRoleRelativeToTheReference) {
  open_battle();
  const u32 type = 1;
  EXPECT_EQ(fightTargetGetPtr(3, nullptr, type), &lbl_8046DD90.sides[0]);
  EXPECT_EQ(fightTargetGetPtr(2, out(1), type), &lbl_8046DD90.sides[1]);
  EXPECT_EQ(fightTargetGetPtr(15, out(0), type), out(1));
  EXPECT_EQ(fightTargetGetPtr(12, out(1), type), out(1));
  EXPECT_EQ(fightTargetGetPtr(11, nullptr, type), &lbl_8046DD90.sides[0].trainers[0]);
  // The way back takes the host side as its viewpoint, and the host here is side 0. Side 1's
  // creature is therefore 15, its opponent, and side 0 is 2, its own side.
  EXPECT_EQ(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(1), type), 15u);
  EXPECT_EQ(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(&lbl_8046DD90.sides[0], type), 2u);
}

TEST_F(BattleCases, ConditionWriteModesThreeAndFour) {
  open_battle();
  FightOutVexlorn* fo = out(0);
  // Conditions 10 (P), 11 (Q, partner P) and 12 (R, partner 13) share slot 4; 20 (mode 4,
  // most 2) and 21 (mode 4, partner 20) share slot 5.
  auto row = [](u16 id, u8 mode, u8 slot, u8 most, u16 partner) {
    // Besides owner, slot and selector, byte 2 holds the write mode, byte 3 the most that may
    // stack, and bytes 10 and 11 the partner's id with the high byte first.
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = 5, r[1] = slot, r[2] = mode, r[3] = most, r[9] = 216;
    r[10] = uint8_t(partner >> 8), r[11] = uint8_t(partner);
  };
  row(10, 3, 4, 1, 0);
  row(11, 3, 4, 1, 10);
  row(12, 3, 4, 1, 13);
  row(20, 4, 5, 2, 0);
  row(21, 4, 5, 2, 20);
  // In mode 3 it is the condition already in the slot whose partner counts: 11 is held and names
  // 10, so asking to write 10 answers 1. After 12, whose partner is 13, has taken the slot, the
  // same question answers 2.
  joutaiWriteJoutaiDataId(fo, 11, 0);
  EXPECT_EQ(joutaiCheckWriteJoutaiDataId(fo, 10), 1u);
  joutaiWriteJoutaiDataId(fo, 12, 0);
  EXPECT_EQ(joutaiCheckWriteJoutaiDataId(fo, 10), 2u);
  // Three writes against a most of 2 leave a count of 2, so the extra write does not add to the
  // stack.
  for (int i = 0; i < 3; ++i) joutaiWriteJoutaiDataId(fo, 20, 0);
  EXPECT_EQ(joutaiGetCountAsJoutaiDataId(fo, 20), 2);
  // Here the condition being asked about names the partner: 21 names 20, which is in the shared
  // slot, so the answer is 1.
  EXPECT_EQ(joutaiCheckWriteJoutaiDataId(fo, 21), 1u);
  // A condition that is held without turns answers 0, while one that is not in its slot answers
  // -1. This also shows that 12 replaced 11 in slot 4 and that 10 was only asked about, not
  // written.
  EXPECT_EQ(joutaiGetKaisuuJoutaiDataId(fo, 12), 0);
  EXPECT_EQ(joutaiGetKaisuuJoutaiDataId(fo, 10), -1);
  // A row whose slot lies outside its owner's 52 slots is refused; readers give defaults.
  row(30, 0, 60, 1, 0);
  testing::internal::CaptureStdout();
  joutaiWriteJoutaiDataId(fo, 30, 0);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(joutaiIsJoutaiDataId(fo, 30));
  EXPECT_EQ(joutaiGetCountAsJoutaiDataId(fo, 30), -1);
  EXPECT_NE(said.find("outside its owner's 52 slots"), std::string::npos) << said;
}

// Each owner whose condition slots are read straight from its record gives the slot its
// router names, slot by slot, and a row naming the slot past its last is refused with the line.
TEST_F(BattleCases, ConditionSlotsReadStraightAreTheRoutersAndEndWhereTheirArraysEnd) {
  open_battle();
  // One row for each pair of owner kind and selector, with the length of its slot array. The
  // length depends on the selector as well as the kind: the four rows of kind 5 reach three record
  // types, with 52 slots in one and a single slot in the others.
  struct Case {
    u8 kind;
    u16 selector;
    u32 slots;
    void* owner;
  };
  const Case cases[] = {{5, 216, 52, rectest::low_record<FightOutVexlorn>()},
                        {5, 205, 1, rectest::low_record<FightVexlorn>()},
                        {5, 124, 1, rectest::low_record<Vexlorn>()},
                        {5, 200, 1, rectest::low_record<Vexlorn>()},
                        {6, 42, 9, rectest::low_record<FightWaza>()},
                        {7, 9, 1, &lbl_8046DD90},
                        {8, 6, 6, &lbl_8046DD90.sides[1]}};
  const u16 id = 40;
  uint8_t* r = lbl_8035BBA8 + id * 20;
  for (const Case& c : cases) {
    // The trace joins kind and selector: 5216 is kind 5 with selector 216.
    SCOPED_TRACE(c.kind * 1000 + c.selector);
    memset(r, 0, 20);
    r[0] = c.kind, r[8] = u8(c.selector >> 8), r[9] = u8(c.selector);
    // The router's array is the reference. The condition functions write through the owner itself,
    // and the test then looks for the id in this array, so a wrong offset on either way in would
    // show as a missing id.
    const auto* array =
        reinterpret_cast<const FieldStatusEntry*>(uintptr_t(statusGetStatus(c.kind, c.owner, 0, c.selector, 0)));
    ASSERT_NE(array, nullptr);
    for (u32 index = 0; index < c.slots; ++index) {
      // The same condition is moved from slot to slot by changing its row, since the functions
      // take the slot from there and not from the caller.
      r[1] = u8(index);
      joutaiWriteJoutaiDataId(c.owner, id, 0);
      EXPECT_EQ(array[index].id, id) << index;
      EXPECT_TRUE(joutaiIsJoutaiDataId(c.owner, id)) << index;
      // The slot has to be cleared while the row still names it. Once byte 1 moves on, the
      // condition functions no longer reach this entry.
      joutaiInitJoutaiDataId(c.owner, id);
      EXPECT_EQ(array[index].id, 0) << index;
    }
    // The slot count is itself the first index out of range: for an array of 9 the last good slot
    // is 8, and 9 must be refused.
    r[1] = u8(c.slots);
    testing::internal::CaptureStdout();
    joutaiWriteJoutaiDataId(c.owner, id, 0);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(joutaiIsJoutaiDataId(c.owner, id));
    EXPECT_NE(said.find("outside its owner's " + std::to_string(c.slots) + " slots"), std::string::npos) << said;
  }
}

TEST_F(BattleCases, SideConditionsActOnlyOnRowsOwnedByTheSide) {
  open_battle();
  FightSide* side = &lbl_8046DD90.sides[1];
  // Condition 74 stacks to 3 in the side's slot 2; 75 names the same slot kind but belongs
  // to the creature on the field, so the side operations leave it alone.
  auto row = [](u16 id, u8 mode, u8 slot, u8 most, u16 owner) {
    // Both rows say owner kind 8 and differ in the selector, 6 for the side's own slots and 216
    // for the creature's, so the kind alone does not decide whether a side may use a row.
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = 8, r[1] = slot, r[2] = mode, r[3] = most;
    r[8] = uint8_t(owner >> 8), r[9] = uint8_t(owner);
  };
  row(74, 4, 2, 3, 6);
  row(75, 0, 3, 1, 216);
  // The slot is still empty, and the check answers 2. A row the side does not own gets 0 below.
  EXPECT_EQ(fightSideCheckWriteJoutaiDataId(side, 74), 2u);
  for (int i = 0; i < 4; ++i) fightSideWriteJoutaiDataId(side, 74, 0);
  EXPECT_TRUE(fightSideIsJoutaiDataId(side, 74));
  EXPECT_EQ(fightSideGetCountAsJoutaiDataId(side, 74), 3) << "the stack stops at its most";
  // The side's own counter and the general one must agree on a row that belongs to the side.
  EXPECT_EQ(fightSideGetCountAsJoutaiDataId(side, 74), joutaiGetCountAsJoutaiDataId(side, 74));
  EXPECT_FALSE(fightSideIsJoutaiDataId(&lbl_8046DD90.sides[0], 74)) << "the other side has none";
  fightSideWriteJoutaiDataId(side, 75, 0);
  EXPECT_FALSE(joutaiIsJoutaiDataId(side, 75));
  // Each question about a row the side does not own has its neutral answer: 0 for the write check
  // and the user's target id, -1 for the counts and turns. A null side gets the same -1.
  EXPECT_EQ(fightSideCheckWriteJoutaiDataId(side, 75), 0u);
  EXPECT_EQ(fightSideGetCountAsJoutaiDataId(side, 75), -1);
  EXPECT_EQ(fightSideGetKaisuuJoutaiDataId(side, 75), -1);
  EXPECT_EQ(fightSideGetNowKaisuuJoutaiDataId(side, 75), -1);
  EXPECT_EQ(fightSideGetJoutaiUserFightTargetId(side, 75), 0u);
  EXPECT_EQ(fightSideGetCountAsJoutaiDataId(nullptr, 74), -1);
  fightSideInitJoutaiDataId(side, 74);
  EXPECT_FALSE(fightSideIsJoutaiDataId(side, 74));
}

TEST_F(BattleCases, BattleConditionRows) {
  auto put = [](u16 id, u8 form, u8 kind0, u16 constant0, u16 bound0) {
    // Battle condition rows are 24 bytes each. The first value starts at byte 4: its kind there,
    // its constant 6 bytes on and its bound 8 bytes on. The halves are copied in the machine's own
    // byte order, unlike the condition rows, which keep the high byte first.
    uint8_t* r = lbl_80375A08 + id * 24;
    memset(r, 0, 24);
    r[0] = form;
    r[4] = kind0;
    memcpy(r + 4 + 6, &constant0, 2);
    memcpy(r + 4 + 8, &bound0, 2);
  };
  // The row count has to be raised before any row is read, because an id at or past the count is
  // treated as a row of form 0 whatever its bytes say. It is set back to 0 at the end, since it is
  // shared by the whole program.
  lbl_80478D28 = 8;
  put(0, 7, 1, 1, 0);
  EXPECT_EQ(fn_8020A8E0(0, nullptr), 0);
  put(1, 0, 1, 1, 0);
  EXPECT_EQ(fn_8020A8E0(1, nullptr), 1);
  // Kind 2 draws from the constant up to the bound, which is left out: 10 and 20 give 10 to 19.
  // Two hundred draws make a value outside that range likely to turn up if there were one.
  put(2, 0, 2, 10, 20);
  for (int i = 0; i < 200; ++i) {
    const s32 v = fightJoukenGetValue(2, 0, nullptr);
    ASSERT_GE(v, 10);
    ASSERT_LE(v, 19);
  }
  lbl_80478D28 = 0;
}

TEST_F(BattleCases, ConditionRowFieldsAndLinksJoinedLeftToRight) {
  auto put = [](u16 id, u8 form, u16 link, std::initializer_list<u16> slot0, std::initializer_list<u16> slot1) {
    // Each row holds its form at byte 0, its link at byte 2 and two values of ten bytes, at 4 and
    // 14. A value is written as two single bytes followed by four halves: kind, correction flag,
    // multiplier, divisor, then the fields the Target and Buff getters read. For kind 1, the
    // Target field is the constant.
    uint8_t* r = lbl_80375A08 + id * 24;
    memset(r, 0, 24);
    r[0] = form;
    memcpy(r + 2, &link, 2);
    for (u32 s = 0; s < 2; ++s) {
      const std::initializer_list<u16>& v = s == 0 ? slot0 : slot1;
      const u16* f = v.begin();
      r[4 + s * 10] = u8(f[0]), r[5 + s * 10] = u8(f[1]);
      for (u32 k = 2; k < 6; ++k) memcpy(r + 4 + s * 10 + (k - 1) * 2, &f[k], 2);
    }
  };
  auto link = [](u16 id, u8 joint, u16 row, u16 next) {
    // Links are 6 bytes each: the joint (1 for or, 2 for and), a zero, the row to join and the
    // next link, where 0 ends the chain.
    uint8_t* l = lbl_80478D30 + id * 6;
    l[0] = joint, l[1] = 0;
    memcpy(l + 2, &row, 2);
    memcpy(l + 4, &next, 2);
  };
  // Rows and links are counted separately, and both counts have to be raised for a chain to be
  // followed.
  lbl_80478D28 = 8;
  lbl_80478D38 = 8;
  // Row 1: 5 == 5 (true), linked to row 2 (false) by 1 "or" then to row 3 (false) by "and".
  put(1, 1, 1, {1, 0, 2, 3, 5, 6}, {1, 1, 7, 0, 5, 9});
  put(2, 6, 0, {1, 0, 0, 0, 4, 0}, {1, 0, 0, 0, 4, 0});
  put(3, 7, 0, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0});
  EXPECT_EQ(fightJoukenDataBiosGetForm(1), 1u);
  EXPECT_EQ(fightJoukenDataBiosGetLink(1), 1u);
  EXPECT_EQ(fightJoukenDataBiosGetValueKind(1, 1), 1u);
  EXPECT_EQ(fightJoukenDataBiosGetValueHoseiFlag(1, 1), 1u);
  EXPECT_EQ(fightJoukenDataBiosGetValueKake(1, 0), 2u);
  EXPECT_EQ(fightJoukenDataBiosGetValueWaru(1, 0), 3u);
  EXPECT_EQ(fightJoukenDataBiosGetValueTarget(1, 0), 5u);
  EXPECT_EQ(fightJoukenDataBiosGetValueBuff(1, 1), 9u);
  EXPECT_EQ(fightJoukenDataBiosGetValueKind(1, 2), 0u) << "no third slot";
  EXPECT_EQ(fightJoukenDataBiosGetForm(8), 0u) << "a row past the count";
  EXPECT_EQ(fn_8020A8E0(8, nullptr), 1) << "a row past the count has form 0, which holds";
  // With the correction flag set, the constant 5 is multiplied by 7. The divisor is 0, so the
  // division is skipped and 35 stands.
  EXPECT_EQ(fightJoukenGetValue(1, 1, nullptr), 35) << "the constant times the multiplier, divisor 0 leaves it";
  // The second value's correction flag is now off. With it on, row 1 compared 5 with 35; without
  // it, both sides are 5 and the row is true, which the chains below start from.
  put(1, 1, 1, {1, 0, 2, 3, 5, 6}, {1, 0, 7, 0, 5, 9});
  // Link 1 joins row 2 with "or", and link 2 joins row 3 with "and". Taken from left to right this
  // is (true or false) and false, which is 0. If "and" bound more tightly, it would be true or
  // (false and false), which is 1, so the result tells the two readings apart.
  link(1, 1, 2, 2);
  link(2, 2, 3, 0);
  EXPECT_EQ(fightJoukenLinkDataBiosGetJoint(1), 1u);
  EXPECT_EQ(fightJoukenLinkDataBiosGetJoukenDataId(1), 2u);
  EXPECT_EQ(fightJoukenLinkDataBiosGetNextLinkDataId(1), 2u);
  EXPECT_EQ(fightJoukenLinkDataBiosGetJoint(8), 0u);
  EXPECT_EQ(fn_8020A8E0(1, nullptr), 0) << "(true or false) and false";
  link(2, 1, 3, 0);
  EXPECT_EQ(fn_8020A8E0(1, nullptr), 1) << "(true or false) or false";
  // Row 3 is false but its joint is neither "or" nor "and", so the row's own truth is the answer.
  link(1, 0, 3, 0);
  EXPECT_EQ(fn_8020A8E0(1, nullptr), 1) << "a joint of 0 changes nothing";
  // A chain that comes back on itself: (true and false), then that link again and again.
  link(1, 2, 3, 1);
  EXPECT_EQ(fn_8020A8E0(1, nullptr), 0) << "a link that names itself ends";
  // The bytes of row 1 are still in place, yet its form now reads as 0, because the count is
  // looked at before the row.
  lbl_80478D28 = lbl_80478D38 = 0;
  EXPECT_EQ(fightJoukenDataBiosGetForm(1), 0u);
}

TEST_F(BattleCases, ASlotsFieldsAndTheMoveRecordsCancellingMarks) {
  FieldStatusEntry slot{};
  // The setters are checked against the record's fields and the getters against the same values
  // afterwards, so a setter and getter that agreed on the wrong field would still be caught.
  fn_80119FF0(&slot, 41);
  fn_80119FE0(&slot, 15);
  fn_80119FD0(&slot, 5);
  joutaiBiosSetNowKaisuu(&slot, 2);
  fn_80119FB0(&slot, 3);
  joutaiBiosSetBuff(&slot, 0xCAFE);
  joutaiBiosSetIdBuff(&slot, 354);
  EXPECT_EQ(slot.id, 41u);
  EXPECT_EQ(slot.sub_id, 15u);
  EXPECT_EQ(slot.byte4, 5u);
  EXPECT_EQ(slot.byte5, 2u);
  EXPECT_EQ(slot.count, 3u);
  EXPECT_EQ(slot.value, 0xCAFEu);
  EXPECT_EQ(slot.half_c, 354u);
  EXPECT_EQ(joutaiBiosGetJoutaiDataId(&slot), 41u);
  EXPECT_EQ(joutaiBiosGetUserFightTargetId(&slot), 15u);
  EXPECT_EQ(joutaiBiosGetKaisuu(&slot), 5u);
  EXPECT_EQ(joutaiBiosGetNowKaisuu(&slot), 2u);
  EXPECT_EQ(joutaiBiosGetCount(&slot), 3u);
  EXPECT_EQ(joutaiBiosGetBuff(&slot), 0xCAFEu);
  EXPECT_EQ(joutaiBiosGetIdBuff(&slot), 354u);
  EXPECT_EQ(joutaiBiosGetBuff(nullptr), 0u);
  joutaiBiosSetBuff(nullptr, 1);
  // Move-owned conditions 65 and 66 (the move record's slots 1 and 2) cancel out together.
  for (u16 id : {u16(65), u16(66)}) {
    // The slot is worked out from the id: 65 - 64 = 1 and 66 - 64 = 2. Owner kind 6 with selector
    // 42 is the move record's array of nine slots.
    uint8_t* r = lbl_8035BBA8 + id * 20;
    memset(r, 0, 20);
    r[0] = 6, r[1] = u8(id - 64), r[9] = 42;
  }
  FightWaza* w = rectest::low_record<FightWaza>();  // the slots are reached by console address
  fightWazaInit(w);
  // The cancelling mark needs both conditions together: none and one alone each answer false, and
  // a null move does too.
  EXPECT_FALSE(fightWazaIsJoutaiSousai(w));
  fightWazaWriteJoutaiDataId(w, 65, 0);
  EXPECT_FALSE(fightWazaIsJoutaiSousai(w));
  fightWazaWriteJoutaiDataId(w, 66, 0);
  EXPECT_TRUE(fightWazaIsJoutaiSousai(w));
  EXPECT_FALSE(fightWazaIsJoutaiSousai(nullptr));
}

TEST_F(BattleCases, AStageWhoseDivisorIsZeroKeepsTheValue) {
  // The stage table holds pairs of bytes, multiplier then divisor, so stage 2 starts at byte 4.
  // Here it says 3 over 0.
  lbl_80375D10[2 * 2] = 3;
  lbl_80375D10[2 * 2 + 1] = 0;
  // The output is captured and dropped so that whatever the zero divisor writes does not clutter
  // the test's own.
  testing::internal::CaptureStdout();
  EXPECT_EQ(fightAbicntDoKakeWaru(2, 77), 77u);
  testing::internal::GetCapturedStdout();
  // Stages run from 0 to 12. One past them gives 0, unlike a zero divisor inside the range, which
  // gives the value back.
  EXPECT_EQ(fightAbicntDoKakeWaru(16, 77), 0u);
}

// The push writes the grid's state into a block and frees the models of two trainers and two
// creatures; the pop makes new models and has to put their addresses back in both the battle
// records and the grid.
TEST_F(BattleCases, TheScenePushKeepsCellsAndThePopMakesNewOwners) {
  open_battle();
  ASSERT_EQ(gBattleGrid.count, 2);
  ASSERT_EQ(gBattleGrid.vexlornCount, 2);
  ASSERT_EQ(fightKXfloorGetPushDataSize(), 560u);
  const u16 handle = KXmemAlloc(560, 32);
  ASSERT_NE(handle, 0);
  const u32 oldTrainer = lbl_8046DD90.sides[0].trainers[0].sequence;
  const u32 oldCreature = out(1)->sequence;
  // The fake's counter may already stand above 0 by now, so the four freed owners are measured as
  // a difference.
  const u32 freedBefore = fakes().ownersFreed;
  fightKXfloorPushData(KXmemLock(handle));
  fn_800E24B0(handle);
  EXPECT_EQ(fakes().ownersFreed - freedBefore, 4u);
  EXPECT_EQ(gBattleGrid.count, 0);
  KXmemOptimize();
  // The block is locked anew after the heap has been compacted, so no address from the push is
  // used here; only the handle is carried across.
  fightKXfloorPopData(KXmemLock(handle));
  fn_800E24B0(handle);
  KXmemFree(handle);
  const u32 newTrainer = lbl_8046DD90.sides[0].trainers[0].sequence;
  const u32 newCreature = out(1)->sequence;
  EXPECT_NE(newTrainer, 0u);
  EXPECT_NE(newTrainer, oldTrainer);
  EXPECT_NE(newCreature, oldCreature);
  // The records above already hold new owners. This looks for those same addresses on the grid, in
  // whichever group and in either of its two creature places, since a grid left with the old ones
  // would point at freed models.
  bool trainerOnGrid = false, creatureOnGrid = false;
  for (const BattleGridGroupEntry& e : gBattleGrid.entries) {
    trainerOnGrid = trainerOnGrid || e.slot == newTrainer;
    creatureOnGrid = creatureOnGrid || e.vexlorn[0] == newCreature || e.vexlorn[1] == newCreature;
  }
  EXPECT_TRUE(trainerOnGrid);
  EXPECT_TRUE(creatureOnGrid);
}

TEST_F(BattleCases, TwoTrainersAloneStandAtPlusMinus56Point875) {
  battleGridInit();
  // The update adds to this list, so it is emptied first to make entries 0 and 1 the ones placed
  // here.
  placements().clear();
  fakes().sizeClass = 3;
  void* a = wazaSequenceTrainerCreate(1);
  void* b = wazaSequenceTrainerCreate(2);
  battleGridAddTrainer(a, 0, 0);
  battleGridAddTrainer(b, 1, 0);
  battleGridUpdate();
  ASSERT_EQ(placements().size(), 2u);
  // The two stand evenly about the middle, 113.75 apart, with side 0 at plus facing 1 and side 1
  // at minus facing -1.
  EXPECT_FLOAT_EQ(placements()[0].x, 56.875f);
  EXPECT_FLOAT_EQ(placements()[1].x, -56.875f);
  EXPECT_EQ(wazaSequenceOwnerGetFacing(a), 1);
  EXPECT_EQ(wazaSequenceOwnerGetFacing(b), -1);
  EXPECT_FLOAT_EQ(battleGridGetDistance(1), 35.0f);
  battleGridInit();
  EXPECT_FLOAT_EQ(battleGridGetDistance(0), 65.0f);
}

// The refused trainer leaves no gap: the next one added takes entry 0.
TEST_F(BattleCases, ANullTrainerOwnerTakesNoGroup) {
  battleGridInit();
  battleGridAddTrainer(nullptr, 0, 0);
  EXPECT_EQ(gBattleGrid.count, 0u);
  EXPECT_FLOAT_EQ(battleGridGetDistance(0), 65.0f) << "no group: distance factor 1";
  void* a = wazaSequenceTrainerCreate(1);
  battleGridAddTrainer(a, 0, 0);
  EXPECT_EQ(gBattleGrid.count, 1u);
  EXPECT_EQ(gBattleGrid.entries[0].slot, addr32(a));
  battleGridInit();
}

TEST_F(BattleCases, AReplacedTrainerModelTakesTheOldOnesPlaceAndFacing) {
  battleGridInit();
  void* a = wazaSequenceTrainerCreate(1);
  void* b = wazaSequenceTrainerCreate(2);
  void* creature = wazaSequenceVexlornCreate(1, 0, 0);
  battleGridAddTrainer(a, 0, 0);
  battleGridAddTrainer(b, 1, 0);
  battleGridAddVexlorn(b, creature);
  void* next = wazaSequenceTrainerCreate(3);
  // The old model is made visible first, so the 0 read after the replacement must come from the
  // replacement hiding it.
  wazaSequenceOwnerSetVisibility(b, 1);
  battleGridReplaceTrainer(b, next);
  EXPECT_EQ(gBattleGrid.entries[1].slot, addr32(next));
  EXPECT_EQ(gBattleGrid.entries[1].vexlorn[0], addr32(creature)) << "its creature stays in the group";
  EXPECT_EQ(gBattleGrid.entries[0].slot, addr32(a));
  EXPECT_EQ(wazaSequenceOwnerGetFacing(next), -1);
  EXPECT_EQ(wazaSequenceOwnerGetFacing(b), 0);
  EXPECT_EQ(static_cast<FakeOwner*>(b)->visible, 0u);
  EXPECT_EQ(gBattleGrid.count, 2u);
  EXPECT_EQ(gBattleGrid.vexlornCount, 1u);
  battleGridReplaceTrainer(creature, a);  // a creature is no group's trainer
  EXPECT_EQ(gBattleGrid.entries[0].slot, addr32(a));
  // A null replacement is refused with a log line, and the model already in the group keeps its
  // place.
  battleGridReplaceTrainer(next, nullptr);
  EXPECT_EQ(gBattleGrid.entries[1].slot, addr32(next));
  EXPECT_TRUE(kxtest::logged("[battle] grid: replace a trainer with a null owner"));
  battleGridInit();
}

// A creature's replace with a null owner changes nothing and writes the grid's line the
// disc's code forms for it, or the grid's own words where the disc gives none or one that
// would read an argument the call never passes.
TEST_F(BattleCases, AReplaceWithANullOwnerLogsTheDiscsLine) {
  battleGridInit();
  void* trainer = wazaSequenceTrainerCreate(1);
  void* creature = wazaSequenceVexlornCreate(1, 0, 0);
  battleGridAddTrainer(trainer, 0, 0);
  battleGridAddVexlorn(trainer, creature);
  // The first column is the text the disc supplies, the second the line expected in the log. The
  // text with %s must not be used as a format here, since no argument goes with it, so the grid's
  // own words are written instead.
  const char* cases[][2] = {
      {"battleGridReplaceVexlorn : NULL\n", "battleGridReplaceVexlorn : NULL\n"},
      {nullptr, "[battle] grid: replace with a null owner\n"},
      {"battleGridReplaceVexlorn : %s\n", "[battle] grid: replace with a null owner\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[1]);
    battleGridTexts.replaceVexlornNull = c[0];
    for (const auto& [owner, replacement] : {std::pair<void*, void*>{creature, nullptr}, {nullptr, creature}}) {
      // The count before the call is also the index of the line the call adds, so one number
      // serves to check that exactly one line came and to read it.
      const u32 before = KXlogGetLineCount();
      battleGridReplaceVexlorn(owner, replacement);
      ASSERT_EQ(KXlogGetLineCount(), before + 1);
      EXPECT_STREQ(KXlogGetLine(before), c[1]);
    }
    EXPECT_EQ(gBattleGrid.entries[0].vexlorn[0], addr32(creature));
    EXPECT_EQ(gBattleGrid.vexlornCount, 1u);
  }
  // The texts are shared by the whole program, so the default ones are put back for the cases that
  // follow.
  battleGridTexts = BattleGridTexts{};
  battleGridInit();
}

TEST_F(BattleCases, AnOffsetAnimationStopsTheFieldCameraStartsFromTheFixedOffsetAndEnablesTheCuts) {
  lbl_802757F0[0] = 1.5f, lbl_802757F0[1] = -2.0f, lbl_802757F0[2] = 40.0f;
  // The flag and the timer start at values other than the 0 and 200 expected below, so both have
  // to be written by the animation's start.
  lbl_8047B398 = 1;
  lbl_80478CA8 = 3;
  cameraMovePositionXYZ(10.0f, 0.0f, 0.0f, 30.0f);  // a field camera move under way
  ASSERT_EQ(cameraMoveEndCheck(0), 1u);
  // The grid's largest creature, of size class 2, scales the camera's offset by 1.2.
  battleGridInit();
  fakes().sizeClass = 2;
  void* trainer = wazaSequenceTrainerCreate(1);
  void* creature = wazaSequenceTrainerCreate(2);
  battleGridAddTrainer(trainer, 0, 0);
  battleGridAddVexlorn(trainer, creature);
  // The scale is zeroed so that the 1.2 must come from the start call.
  lbl_80452EC8.offsetScale = KXvec{};
  battleCameraStartOffsetAnime(0, 0x7B1800);
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetScale.x, 1.2f);
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetScale.y, 1.2f);
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetScale.z, 1.2f);
  battleGridInit();
  // Emptying the grid is enough to bring the scale back to 1; the camera is not started again in
  // between.
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetScale.x, 1.0f) << "an empty grid gives the offset its own scale";
  EXPECT_EQ(cameraMoveEndCheck(0), 0u) << "the field camera's move is stopped";
  // The same three numbers feed both the position and the rotation offset: 1.5, -2 and 40.
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetPosition.y, -2.0f);
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetPosition.z, 40.0f);
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetRotation.x, 1.5f);
  EXPECT_FLOAT_EQ(lbl_80452EC8.offsetRotation.z, 40.0f);
  EXPECT_EQ(lbl_8047B398, 0u);
  EXPECT_EQ(lbl_80478CA8, 200);
  lbl_802757F0[0] = lbl_802757F0[1] = lbl_802757F0[2] = 0.0f;
}

TEST_F(BattleCases, TheCameraCutsToTheOnlyOwnerAgainWhenItWasTheLastCut) {
  battleGridInit();
  void* only = wazaSequenceTrainerCreate(1);
  battleGridAddTrainer(only, 0, 0);
  ASSERT_EQ(u32(gBattleGrid.count) + gBattleGrid.vexlornCount, 1u);
  // Index 0 is marked as the last cut, and 0 is the only owner there is. A picker that insisted on
  // a different owner would have nothing to choose.
  lbl_80478CAC = 0;
  fakes().cameraCuts.clear();
  // Half the timers that run out cut; the generator's draws from a fixed seed decide which.
  VaskHook_FixedRngSeed = 0x1234ABCD;
  // The fixed seed is switched on only for the call that seeds the generator. The draws after it
  // then follow one known sequence, and the switch does not reach later cases.
  VaskHook_FixedRngSeedSet = 1;
  fn_800E0C78();
  VaskHook_FixedRngSeedSet = 0;
  for (int i = 0; i < 16; ++i) {
    // The timer is forced to run out before each call, so each one decides whether to cut and
    // starts the count again.
    lbl_80478CA8 = 0;
    battleCameraStartRandom();
    EXPECT_EQ(lbl_80478CA8, 200) << "the timer starts again";
  }
  // Without at least one cut, the loop below would have nothing to compare and would pass idly.
  ASSERT_FALSE(fakes().cameraCuts.empty());
  for (const void* cut : fakes().cameraCuts) EXPECT_EQ(cut, only);
  EXPECT_EQ(lbl_80478CAC, 0u);
  battleGridInit();
}

TEST_F(BattleCases, TheNormalisedScaleFollowsTheLargestCreature) {
  battleGridInit();
  KXvec scale{};
  battleGridGetNormalisedScale(&scale);
  EXPECT_FLOAT_EQ(scale.x, 1.7105263f) << "no group: distance factor 1";
  fakes().sizeClass = 2;
  void* trainer = wazaSequenceTrainerCreate(1);
  void* creature = wazaSequenceVexlornCreate(1, 0, 0);
  battleGridAddTrainer(trainer, 0, 0);
  battleGridAddVexlorn(trainer, creature);
  battleGridGetNormalisedScale(&scale);
  // The empty grid's scale is multiplied by the 1.8 that goes with size class 2, giving about
  // 3.079, the same on all three axes.
  EXPECT_FLOAT_EQ(scale.x, 1.8f * 1.7105263f);
  EXPECT_FLOAT_EQ(scale.y, scale.x);
  EXPECT_FLOAT_EQ(scale.z, scale.x);
  // A null destination is accepted; the call has nothing to write to and must simply return.
  battleGridGetNormalisedScale(nullptr);
  battleGridInit();
}

TEST_F(BattleCases, AQuickClawRollBelowItsShareMovesFirst) {
  open_battle();
  // Item 3 holds effect 26 with parameter 20: rolls below 20 x 65,535 / 100 = 13,107.
  std::vector<rectest::ItemSpec> items(8);
  items[0].name = 0;
  items[3].buff = 20;
  rectest::publish_items(items);
  // Item records are 40 bytes each and lie in reverse order of id, so item 3 of 8 is row 8 - 1 - 3
  // = 4, at byte 160.
  uint8_t* record = reinterpret_cast<uint8_t*>(uintptr_t(item_data)) + (8 - 1 - 3) * 40;
  record[10] = 0;
  record[11] = 26;
  Vexlorn* v = fightOutVexlornGetVexlornPtr(out(0));
  vexlornSetStatus(v, 0, 140, 0, 100);
  vexlornSetStatus(v, 0, 130, 0, 3);
  // A roll that succeeds gives -1 in place of a speed. 13,106 is below the share and succeeds;
  // 13,107 is equal to it and leaves the speed of 100.
  EXPECT_EQ(fightOutVexlornGetNowNimbleness(out(0), 0, 0, 13106, nullptr), -1);
  EXPECT_EQ(fightOutVexlornGetNowNimbleness(out(0), 0, 0, 13107, nullptr), 100);
  // Only the low 16 bits of the roll count: 0x10000 + 13,106 is taken as 13,106 and succeeds as
  // above.
  EXPECT_EQ(fightOutVexlornGetNowNimbleness(out(0), 0, 0, 0x10000 + 13106, nullptr), -1);
}

TEST_F(BattleCases, TimeLimitsCountFramesOnTheirOwnThreads) {
  // A limit of -1 means none: the timer is started and is still not over.
  fakes().battleLimit = -1;
  fightTimerAllInit();
  fightTimerAllStart();
  EXPECT_EQ(fightTimerAllIsOver(), 0);
  EXPECT_FLOAT_EQ(fightTimerAllGetNokoriTime(), -3600.0f);
  fakes().battleLimit = 30;
  fightTimerAllInit();
  EXPECT_EQ(fightTimerAllIsOver(), 1) << "no thread yet";
  fightTimerAllStart();
  ASSERT_NE(lbl_80478810.thread, 0u);
  testing::internal::CaptureStdout();
  KXthreadExecuteAll();  // the thread's first run starts the count at 0
  // The limit of 30 is 30 x 60 = 1,800 frames. After the run that sets the count to 0, 1,799 more
  // leave the time one frame short, and the next run ends it.
  for (int frame = 0; frame < 1799; ++frame) KXthreadExecuteAll();
  EXPECT_EQ(fightTimerAllIsOver(), 0);
  KXthreadExecuteAll();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fightTimerAllIsOver(), 1);
  EXPECT_NE(said.find("[timer]"), std::string::npos);
  EXPECT_FLOAT_EQ(fightTimerAllGetNokoriTime(), 0.0f);
  // With its thread gone, the timer again answers that it is over, as it did before the start.
  fightTimerAllTerminate();
  EXPECT_EQ(fightTimerAllIsOver(), 1);
}

TEST_F(BattleCases, StageCountersAndMusicFallBackToTheirNeutralAnswers) {
  struct Case {
    s32 in, out;
  } cases[] = {{-3, 0}, {13, 12}, {7, 7}, {0, 0}, {12, 12}};
  // Stage counters are held to 0 through 12: -3 becomes 0, 13 becomes 12, and both ends are kept
  // as they are.
  for (const Case& c : cases) EXPECT_EQ(fightAbicntFitMinMax(c.in), c.out) << c.in;
  publish_battle({}, {Trainer{}, Trainer{0, 1, 0, 1, 0, 11}, Trainer{1, 2, 1, 1, 0, 12}},
                 {TrainerCreature{0}, TrainerCreature{1}}, {1, 2});
  EXPECT_EQ(fightEncountGetBgmSndDataId(1), 1u);
  // The valid ids run up to the count less one, so an id equal to the count is the first to be
  // refused.
  EXPECT_EQ(fightEncountDataBiosGetPtr(2), nullptr) << "an id equal to the count";
  EXPECT_EQ(fightTypeDataBiosGetPtr(2), nullptr) << "an id equal to the count";
  EXPECT_EQ(fightEncountWipeDataBiosGetPtr(11), nullptr);
  EXPECT_FLOAT_EQ(fightEncountDataBiosGetWipeEffectTime(fightEncountWipeDataBiosGetPtr(1)), 2.5f);
}

TEST_F(BattleCases, TheShadowSaveBlockRefusesIdsBeyondItsEntries) {
  fn_801EF128(nullptr);
  // Id 96 is the last entry. The write to 97 has to be dropped, not just hidden on reading, as it
  // would land beyond the entries; reading it back gives 0 and not 99.
  darkVexlornSaveSet4A6(96, 1234);
  EXPECT_EQ(darkVexlornSaveGet4A6(96), 1234);
  darkVexlornSaveSet4A6(97, 99);
  EXPECT_EQ(darkVexlornSaveGet4A6(97), 0);
  EXPECT_EQ(darkVexlornSaveGet4A6(0xFFFF), 0);
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

// The relative id of a record is the first relative id (in the table's order) that the
// host side names it by; checked against that definition for every record a single and a
// double battle have, with only the creature ids relative and then with every id relative.
class RelativeIds : public BattleFixture {
 protected:
  // The slow definition is the yardstick: each id from 1 is tried in turn, those without the
  // relative flag are passed over, and the first that the host side resolves to the record wins.
  // Ids start at 1 because 0 is the answer for a record no relative id names.
  void expect_every_record_matches_the_definition() {
    const u32 type = fightFloorGetStatus(nullptr, 0, 20, 0);
    const u32 count = *reinterpret_cast<const u32*>(uintptr_t(fight_target_data_number));
    const auto by_definition = [&](const void* record) -> u32 {
      for (u32 id = 1; id < count; ++id) {
        if (!fightTargetDataBiosGetRelativeFlag(fightTargetDataBiosGetPtr(u16(id)))) continue;
        if (fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(id, type) == record) return id;
      }
      return 0;
    };
    // The floor, the sides, their trainers and each trainer's places on the field are all asked,
    // including places that hold no creature in this battle.
    std::vector<void*> records = {&lbl_8046DD90};
    for (FightSide& side : lbl_8046DD90.sides) {
      records.push_back(&side);
      for (FightTrainer& t : side.trainers) {
        records.push_back(&t);
        for (FightOutVexlorn& fo : t.out) records.push_back(&fo);
      }
    }
    // Records without a name match as 0 against 0. At least five must have a real id, or the
    // agreement would prove little.
    u32 named = 0;
    for (void* record : records) {
      const u32 want = by_definition(record);
      named += want != 0;
      EXPECT_EQ(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(record, type), want);
    }
    EXPECT_GT(named, 4u);
  }
  void every_id_relative() {
    // Target rows are 8 bytes each with the relative flag in byte 1. Setting it for ids 1 to 29
    // lets more ids name the same record, so picking the first in table order matters more.
    u8* rows = reinterpret_cast<u8*>(uintptr_t(fight_target_data));
    for (u32 id = 1; id < 30; ++id) rows[id * 8 + 1] = 1;
  }
};

TEST_F(RelativeIds, ARecordsRelativeIdIsTheFirstIdTheHostSideNamesItByInASingleBattle) {
  open_battle();
  // The table's own flags have to be tested first, because setting every flag overwrites them.
  expect_every_record_matches_the_definition();
  every_id_relative();
  expect_every_record_matches_the_definition();
}

TEST_F(RelativeIds, ARecordsRelativeIdIsTheFirstIdTheHostSideNamesItByInADoubleBattle) {
  // The double battle fills more of the field places than the single one, so ids that named
  // nothing there can resolve to a record here.
  open_double_battle();
  expect_every_record_matches_the_definition();
  every_id_relative();
  expect_every_record_matches_the_definition();
}

}  // namespace
}  // namespace battletest
