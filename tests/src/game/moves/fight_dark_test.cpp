// Hyper mode of the hero's own dark creature: entering by the creature's rate on move 356
// (drawn for any move), the reminder, leaving on a 1-in-256 draw, and the creatures and
// battles for which nothing happens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_dark.h"
#include "moves_fixture.h"
#include "records/vexlorn_data.h"

namespace wstest {
namespace {

// Runs one check function through a table of cases and compares its answer, the creature's
// condition 62 and the floor's entry 54. SetUp fixes the rate and the kind of battle, then reset
// builds both creatures before each table case and makes creature 0 dark or not. Draws are
// scripted just before the call, so a case decides the outcome itself. TearDown puts back the two
// record fields that reset changes.
class DarkCreatures : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // Every nature's hyper-mode rate is 30 at every dark level.
    natures_ = static_cast<uint8_t*>(pc_lowmem_alloc(25 * VEXLORN_SEIKAKU_SIZE));
    memset(natures_, 0, 25 * VEXLORN_SEIKAKU_SIZE);
    // Bytes 24 to 30 of a nature record hold the rates, so the boundary is the same whichever
    // nature the creature has: a draw of 29 enters and 30 does not.
    for (uint32_t n = 0; n < 25; ++n) memset(natures_ + n * VEXLORN_SEIKAKU_SIZE + 24, 30, 7);
    vexlorn_seikaku_data = kxtest::addr32(natures_);
    vexlorn_seikaku_data_number = battletest::count_word(25);
    // Hyper-mode behaviour is on in this kind of battle (floor selector 49).
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[21] = 1;
    set_moves({MoveDef{2}, MoveDef{356}});
  }
  void TearDown() override {
    Vexlorn* v = record(out(0));
    v->darkvexlornDataId = dark_;
    v->dp = dp_;
    FakeBattle::TearDown();
  }
  void reset(const Creature& a, uint16_t move, bool dark = true) {
    set_creature(out(0), a);
    set_creature(out(1), Creature{});
    engage(move);
    Vexlorn* v = record(out(0));
    // Saved on the first reset only, and before the writes below. A later reset would read the 0
    // or 1 left by an earlier case and take it for the original.
    if (!saved_) dark_ = v->darkvexlornDataId, dp_ = v->dp, saved_ = true;
    v->darkvexlornDataId = dark ? 1 : 0;
    v->dp = 0;
    // Entry 54 starts as the other creature, so a check that left creature 0 there would be
    // noticed.
    fightFloorSetStatus(nullptr, 0, 54, 0, kxtest::addr32(out(1)));
  }
  uint8_t* natures_ = nullptr;
  uint16_t dark_ = 0;
  decltype(Vexlorn{}.dp) dp_{};
  bool saved_ = false;
};

TEST_F(DarkCreatures, HyperModeEntersRemindsAndLeaves) {
  // Without these conditions many cases would answer 0 for the wrong reason, so the test stops
  // here if one fails.
  ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 49, 0), 1u);
  ASSERT_TRUE(fightOutVexlornIsTsHeroFightOutVexlorn(out(0)));
  ASSERT_FALSE(fightOutVexlornIsTsHeroFightOutVexlorn(out(1)));
  // Mode 0 tries to enter, 1 reminds and 2 tries to leave. An empty draws list marks a path that
  // should not draw. Leaving looks at the low byte alone: 0x300 leaves, 0x301 stays.
  struct Case {
    const char* name;
    uint8_t mode;
    uint16_t move;
    std::vector<uint16_t> conditions;
    bool dark;
    std::vector<uint32_t> draws;
    uint8_t answer;
    bool hyperAfter;
  } cases[] = {
      {"move 356 below the rate enters", 0, 356, {}, true, {29}, 1, true},
      {"move 356 at the rate does not", 0, 356, {}, true, {30}, 0, false},
      {"another move still draws", 0, 2, {}, true, {0}, 0, false},
      {"a sleeping creature never enters, without a draw", 0, 356, {8}, true, {}, 0, false},
      {"already in hyper mode", 0, 356, {62}, true, {}, 0, true},
      {"not a dark creature", 0, 356, {}, false, {}, 0, false},
      {"the reminder", 1, 2, {62}, true, {}, 1, true},
      {"no reminder outside hyper mode", 1, 2, {}, true, {}, 0, false},
      {"leaving on a low byte of 0", 2, 2, {62, 23}, true, {0x300}, 1, false},
      {"staying otherwise", 2, 2, {62}, true, {0x301}, 0, true},
      {"leaving needs hyper mode, without a draw", 2, 2, {}, true, {}, 0, false},
      {"another mode answers 1", 3, 2, {}, true, {}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    a.conditions = c.conditions;
    reset(a, c.move, c.dark);
    const uint32_t before = fightFloorGetStatus(nullptr, 0, 54, 0);
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(_fightCheckDarkVexlornAppear(out(0), c.mode), c.answer);
    ScriptedRand::disarm();
    EXPECT_EQ(joutaiIsJoutaiDataId(out(0), 62) != 0, c.hyperAfter);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), before);  // put back
    // Leaving also takes condition 23 away, which the leaving case sets beforehand.
    if (c.mode == 2 && c.answer == 1) EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 23));
  }
  // The opponent's dark creature never enters hyper mode.
  Creature a;
  set_creature(out(1), a);
  // Set by hand because reset makes only creature 0 dark, and cleared below because TearDown does
  // not restore this record.
  record(out(1))->darkvexlornDataId = 1;
  ScriptedRand::arm({});
  EXPECT_EQ(_fightCheckDarkVexlornAppear(out(1), 0), 0);
  ScriptedRand::disarm();
  record(out(1))->darkvexlornDataId = 0;
}

}  // namespace
}  // namespace wstest
