// The calling and copying moves' exclusion list, the AI's move predicates and collectors,
// and the random opponent with its draw.
#include <gtest/gtest.h>

#include "moves/fight_move_lists.h"
#include "moves_fixture.h"

namespace wstest {
namespace {

class MoveLists : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // 20 may not be copied; 30 may not be called; 40 lies past the end.
    const u16 list[6] = {20, 0xFFFE, 30, 0xFFFF, 40, 0};
    memset(YubihuriNGTbl, 0, sizeof YubihuriNGTbl);
    memcpy(YubihuriNGTbl, list, sizeof list);
  }
  void TearDown() override {
    memset(YubihuriNGTbl, 0, sizeof YubihuriNGTbl);
    FakeBattle::TearDown();
  }
};

TEST_F(MoveLists, PredicatesFollowTheirListsAndTheExclusionTable) {
  struct Case {
    u16 move;
    u8 copyBanned, linked, special, encoreBanned, callable;
  } cases[] = {
      {0, 1, 1, 1, 0, 0},   {20, 1, 0, 0, 0, 0},  {30, 0, 0, 0, 0, 0},     {40, 0, 0, 0, 0, 1},
      {118, 0, 1, 0, 0, 1}, {119, 0, 1, 0, 1, 1}, {165, 0, 0, 1, 1, 1},    {227, 0, 0, 0, 1, 1},
      {355, 1, 0, 0, 0, 0}, {357, 1, 1, 1, 0, 0}, {0xFFFF, 0, 0, 1, 1, 1}, {5, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fightSeqMonomaneNGCheck(c.move), c.copyBanned) << c.move;
    EXPECT_EQ(fightSeqRendouWazaCheck(c.move), c.linked) << c.move;
    EXPECT_EQ(fn_80219270(c.move), c.special) << c.move;
    EXPECT_EQ(fightSeqIsEncoreNgWazaDataId(c.move), c.encoreBanned) << c.move;
    EXPECT_EQ(fightSeqCheckYubiwohuruWazaDataId(c.move), c.callable) << c.move;
  }
  // Charging moves by sequence id: only the six listed ids count.
  set_moves({{1, 40, 0, 0, 26}, {2, 40, 0, 0, 27}, {3, 40, 0, 0, 155}, {4, 40, 0, 0, 150}});
  EXPECT_EQ(fn_8021901C(1), 1);
  EXPECT_EQ(fn_8021901C(2), 0);
  EXPECT_EQ(fn_8021901C(3), 1);
  EXPECT_EQ(fn_8021901C(4), 0);
}

TEST_F(MoveLists, TypesACreatureCouldTakeFromItsMoves) {
  // Moves: 1 type 3, 2 typeless, 3 type 5 (the creature's own), 165 excluded.
  set_moves({{1, 40, 3}, {2, 40, 9}, {3, 40, 5}, {165, 40, 4}});
  Vexlorn* v = record(out(0));
  const u16 moves[4] = {1, 2, 3, 165};
  for (u32 i = 0; i < 4; ++i) v->waza[i].dataId = moves[i];
  struct Case {
    u16 types[2];
    std::vector<s32> expected;
  } cases[] = {{{5, 5}, {3, 0}}, {{5, 7}, {3}}, {{3, 0}, {5}}};
  for (const Case& c : cases) {
    Creature cr;
    cr.types[0] = c.types[0];
    cr.types[1] = c.types[1];
    set_creature(out(0), cr);
    for (u32 i = 0; i < 4; ++i) v->waza[i].dataId = moves[i];
    s32 got[4];
    const u32 n = fightAiCollectWazaTypes(out(0), got);
    EXPECT_EQ(std::vector<s32>(got, got + n), c.expected) << c.types[0] << "/" << c.types[1];
    for (u32 i = n; i < 4; ++i) EXPECT_EQ(got[i], -1);
  }
}

TEST_F(MoveLists, PartyMovesLeaveOutTheCreatureItself) {
  u16 buffer[8];
  memset(buffer, 0xAB, sizeof buffer);
  FightTrainer* trainer = &side(0)->trainers[0];
  // The trainer's only creature is the one on the field: nothing to lend.
  EXPECT_EQ(fightSeqGetTemotiVexlornNekonoteWazaDataAry(trainer, buffer, 8, out(0)), 0u);
  for (u16 b : buffer) EXPECT_EQ(b, 0);
  // Asked for another creature, its moves count (move 1 of the fixture's trainer data).
  EXPECT_EQ(fightSeqGetTemotiVexlornNekonoteWazaDataAry(trainer, buffer, 8, out(1)), 1u);
  EXPECT_EQ(buffer[0], 1);
}

TEST_F(MoveLists, ARandomOpponentIsAnyOtherCreatureAndTakesOneDraw) {
  ScriptedRand::arm({5});
  EXPECT_EQ(fightGetRandomOpponent(out(0), 1, 1), out(1));
  ScriptedRand::disarm();
  EXPECT_EQ(fightAiCanStealItem(out(1)), 1);
}

}  // namespace
}  // namespace wstest
