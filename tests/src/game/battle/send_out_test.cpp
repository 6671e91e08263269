// The creatures' entrance: each creature gets its owner from the creature records with the
// model state its conditions show, an opponent's creatures go into the memo,
// and every trainer's send-out line names one creature or both of a trainer who sends two.
#include <gtest/gtest.h>

#include "battle/fight_capture_services.h"
#include "battle/fight_vexlorn_services.h"
#include "battle_fixture.h"
#include "records/mail_memo.h"
#include "records/vexlorn_dark.h"

namespace battletest {
namespace {

class SendOut : public BattleFixture {
 protected:
  // The opening as far as both trainers' entrances: one creature each, or two each.
  void open_trainers(bool twoEach) {
    BattleSpec spec;
    if (twoEach) spec.entries = spec.out = 2;
    fightActionFifoInit();
    open_battle(spec, false);
  }
  // The entrance of side 1 (buffer 5) or side 0 (buffer 4), with the messages and values it
  // set alone.
  void enter(u32 side) {
    fakes().messages.clear();
    fakes().values.clear();
    run_kind(4, side == 0 ? 4 : 5);
  }
  static FightTrainer* trainer(u32 side) { return &lbl_8046DD90.sides[side].trainers[0]; }
  static FightOutVexlorn* out(u32 side, u32 slot) { return &trainer(side)->out[slot]; }
  static uint32_t nickname(FightOutVexlorn* fo) {
    return vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 119, 0);
  }
  static FakeOwner* owner_of(FightOutVexlorn* fo) { return reinterpret_cast<FakeOwner*>(uintptr_t(fo->sequence)); }
  static bool in_memo(u16 species) {
    for (u32 i = 0; i < memoDataGetCount(nullptr); ++i) {
      if ((memoDataGetVexlornID(nullptr, i) & 0x3FFF) == species) return true;  // past the "new" mark
    }
    return false;
  }
  static void kind_flag(u16 selector, u8 value) {
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[selector - 28] = value;
  }
};

TEST_F(SendOut, EachCreatureGetsItsOwnerTheLineAndTheMemoMarkOfAnOpponent) {
  open_trainers(false);
  // The opponent's creature is asleep (a condition its record keeps); the fight kind
  // marks opponents' creatures seen.
  uint8_t* row = lbl_8035BBA8 + 8 * 20;
  row[0] = 5, row[8] = 0, row[9] = 124;
  FightVexlorn* sleeper = &trainer(1)->vexlorn[0];
  vexlornWriteJoutaiDataId(&sleeper->buff, 8, 0);
  ASSERT_EQ(vexlornIsJoutaiDataId(&sleeper->buff, 8), 1u);
  kind_flag(30, 1);
  const u16 heroSpecies = 2, opponentSpecies = 1;
  ASSERT_FALSE(in_memo(heroSpecies));
  ASSERT_FALSE(in_memo(opponentSpecies));

  enter(1);
  FightOutVexlorn* theirs = out(1, 0);
  ASSERT_NE(theirs->sequence, 0u);
  EXPECT_EQ(fakes().lastCreatureModel, 400u + opponentSpecies) << "the species' model";
  EXPECT_EQ(owner_of(theirs)->flags & 1, 1) << "asleep: the closed-eyes state";
  EXPECT_TRUE(in_memo(opponentSpecies)) << "an opponent's creature goes into the memo";
  // A trainer without a class title reads as a player; with one, as a trainer.
  const uint32_t title = fightTrainerGetKindPrefixName(trainer(1));
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{title == 0 ? 30323u : 30320u}));
  EXPECT_EQ(fakes().values[20], nickname(theirs));
  EXPECT_EQ(fakes().values[22], nickname(theirs));
  EXPECT_EQ(fakes().values[34], title);
  EXPECT_EQ(fakes().values[35], fightTrainerGetNamePtr(trainer(1)));
  EXPECT_EQ(fakes().values[37], fightTrainerGetNamePtr(trainer(1)));

  enter(0);
  FightOutVexlorn* mine = out(0, 0);
  ASSERT_NE(mine->sequence, 0u);
  EXPECT_EQ(fakes().lastCreatureModel, 400u + heroSpecies);
  EXPECT_EQ(owner_of(mine)->flags & 3, 0) << "no condition: neither state";
  EXPECT_FALSE(in_memo(heroSpecies)) << "the hero's own does not";
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{30328}));
  EXPECT_EQ(fakes().values[20], nickname(mine));
  EXPECT_EQ(fakes().values[35], fightTrainerGetNamePtr(trainer(0)));
}

TEST_F(SendOut, ATrainerSendingTwoNamesBothInTheOrderOfItsLine) {
  open_trainers(true);
  enter(1);
  ASSERT_NE(out(1, 1)->sequence, 0u);
  // The opponent's line names its first creature first.
  const uint32_t title = fightTrainerGetKindPrefixName(trainer(1));
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{title == 0 ? 30324u : 30321u}));
  EXPECT_EQ(fakes().values[20], nickname(out(1, 0)));
  EXPECT_EQ(fakes().values[22], nickname(out(1, 0)));
  EXPECT_EQ(fakes().values[21], nickname(out(1, 1)));
  EXPECT_EQ(fakes().values[23], nickname(out(1, 1)));
  // The hero's line names them the other way round.
  enter(0);
  ASSERT_NE(out(0, 1)->sequence, 0u);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{30329}));
  EXPECT_EQ(fakes().values[21], nickname(out(0, 0)));
  EXPECT_EQ(fakes().values[20], nickname(out(0, 1)));
  // In a fight-kind-16 battle every trainer reads as a player.
  uint8_t* encounter = static_cast<uint8_t*>(fightEncountDataBiosGetPtr(1));
  encounter[0] = 16;
  enter(0);
  EXPECT_EQ(fakes().messages, (std::vector<uint32_t>{30324}));
  EXPECT_EQ(fakes().values[20], nickname(out(0, 0)));
  encounter[0] = 0;
}

}  // namespace
}  // namespace battletest
