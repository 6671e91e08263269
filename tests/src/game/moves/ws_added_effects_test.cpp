// The added-effect opcodes: the chance roll with its one draw (and the debug switch that
// makes every effect happen), kind 53 under the roll, the undoing of the pending effect's
// condition, the stat message kind of a change code and the stat-change animation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "added_effects_fixture.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

// Answered by the wrapped debug query below. It outlives the fixture, so a value left at 1 would
// reach later tests; TearDown puts it back to 0.
uint8_t g_debugSwitch = 0;
// The codes in call order. An empty list after a run means that the opcode asked for no animation.
std::vector<uint8_t> g_animations;

}  // namespace
}  // namespace wstest

extern "C" {
// The linker's wrap option sends calls of a symbol to its `__wrap_` name. That name must match
// exactly, so these need C linkage; a mangled C++ name would not be found.
u8 __wrap_dbgMenuFightGetTuikakoukaFlag(void);
void __wrap_wsPlayStatChangeAnimation(u8 code);
u8 __wrap_dbgMenuFightGetTuikakoukaFlag(void) { return wstest::g_debugSwitch; }
// The creature is the one byte 1 of the running opcode names; recorded with the code.
void __wrap_wsPlayStatChangeAnimation(u8 code) { wstest::g_animations.push_back(code); }
}

namespace wstest {
namespace {

class AddedEffectOpcodes : public AddedEffectsBattle {
 protected:
  void TearDown() override {
    g_debugSwitch = 0;
    g_animations.clear();
    AddedEffectsBattle::TearDown();
  }
  // The attacker's move (2) with its added-effect chance.
  static void chance(uint8_t percent) { wazaDataBiosSetAddFightKoukaAvg(wazaDataBiosGetPtr(2), percent); }
};

// A draw counts by its remainder of 100 and takes effect when it is not above the chance: with a
// chance of 10, 110 gives 10 and applies, 111 gives 11 and does not. That is why a chance of 0
// still takes 300.
TEST_F(AddedEffectOpcodes, TheChanceRollDrawsOnceAndApplies) {
  struct Case {
    const char* name;
    uint8_t chance;
    // The low bits hold the effect kind and 0x80 is the certain bit, so 0x85 is kind 5 made
    // certain.
    uint8_t pending;
    bool hit;
    // Attacker ability 32 doubles the chance, 50 becoming 100. Defender ability 7 refuses the
    // paralysis, which shows whether a refusal is announced or quiet.
    uint16_t attackerAbility, defenderAbility;
    uint8_t debugSwitch;
    // The values handed out in order; an empty list goes with the cases that make no draw.
    std::vector<uint32_t> draws;
    // What is announced: "k5" when the effect applies, "981F" for a refusal of a certain effect,
    // and nothing for a quiet refusal or a failed roll.
    std::string scripts;
    bool paralysed;
  } cases[] = {
      {"a chance of 10 takes 10", 10, 5, true, 0, 0, 0, {110}, "k5", true},
      {"but not 11", 10, 5, true, 0, 0, 0, {111}, "", false},
      {"a chance of 0 still takes 0", 0, 5, true, 0, 0, 0, {300}, "k5", true},
      {"a missed move takes nothing after its draw", 100, 5, false, 0, 0, 0, {0}, "", false},
      {"nothing pending: the draw is made all the same", 50, 0, true, 0, 0, 0, {0}, "", false},
      {"below 100 the refusal is quiet", 99, 5, true, 0, 7, 0, {0}, "", false},
      {"a chance of 100 is certain: its refusal is announced", 100, 5, true, 0, 7, 0, {99}, "981F", false},
      {"ability 32 doubles 50 into a certain effect", 50, 5, true, 32, 7, 0, {99}, "981F", false},
      {"the certain bit of a hit move applies without a draw", 0, 0x85, true, 0, 7, 0, {}, "981F", false},
      {"the certain bit of a missed move is rolled for and not applied", 0, 0x85, false, 0, 0, 0, {0}, "", false},
      {"the debug switch throws the draw away and applies", 0, 5, true, 0, 0, 1, {57}, "k5", true},
      {"at 99, quietly", 0, 5, true, 0, 7, 1, {57}, "", false},
      {"the debug switch with the certain bit draws nothing", 0, 0x85, true, 0, 0, 1, {}, "k5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    a.ability = c.attackerAbility;
    d.ability = c.defenderAbility;
    reset(a, d);
    chance(c.chance);
    // State 64 marks the attacker's move as missed.
    if (!c.hit) fightWazaWriteJoutaiDataId(&out(0)->waza, 64, 0);
    g_debugSwitch = c.debugSwitch;
    wsSetWorkByte(WS_PENDING_EFFECT, c.pending);
    // A value other than zero, so that the check for 0 after the run proves the opcode cleared it.
    wsSetWorkByte(WS_PENDING_FLAGS, 0x55);
    recorder().clear();
    ScriptedRand::arm(c.draws);
    EXPECT_TRUE(run_op("wsCmd15"));
    ScriptedRand::disarm();
    EXPECT_EQ(announced(), c.scripts);
    EXPECT_EQ(has(out(1), 5), c.paralysed);
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 0);
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_FLAGS), 0);
    const std::vector<std::string> closed = {"close trainer menus", "close creature menus", "close message"};
    // Guards the range below: with fewer than three events, `begin() + 3` would run past the end.
    ASSERT_GE(recorder().events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(recorder().events.begin(), recorder().events.begin() + 3), closed);
  }
}

TEST_F(AddedEffectOpcodes, KindFiftyThreeUnderTheRollDrawsOnceMore) {
  // The roll applies kind 53 to the user and clears the pending effect; the opcode runs
  // again, draws, finds nothing pending and moves on.
  reset(Creature{}, Creature{});
  chance(100);
  // 0x40 | 53 is 0x75: the kind sits below bit 0x40.
  wsSetWorkByte(WS_PENDING_EFFECT, 0x40 | 53);
  // One value for the roll that applies the effect, one for the second run that finds nothing
  // pending.
  ScriptedRand::arm({0, 0});
  EXPECT_TRUE(run_op("wsCmd15"));
  ScriptedRand::disarm();
  EXPECT_TRUE(has(out(0), 13));
  EXPECT_TRUE(has(out(0), 34));
  EXPECT_FALSE(has(out(1), 13));
}

// Target 18 is the defender, which holds condition 5 in each case, and 17 is the attacker. The
// lookup takes the whole pending byte: 0x45 is read as 69, past the table, and not as kind 5. Both
// pending bytes are cleared even when no condition is.
TEST_F(AddedEffectOpcodes, UndoingThePendingCondition) {
  struct Case {
    const char* name;
    uint8_t pending;
    uint8_t target;
    bool keeps;
  } cases[] = {
      {"the target loses the pending kind's condition", 5, 18, false},
      {"another creature keeps its own", 5, 17, true},
      {"a kind without a condition clears nothing", 36, 18, true},
      {"a byte past the table clears nothing", 0x45, 18, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature d;
    d.conditions = {5};
    reset(Creature{}, d);
    wsSetWorkByte(WS_PENDING_EFFECT, c.pending);
    wsSetWorkByte(WS_PENDING_FLAGS, 0x55);
    EXPECT_TRUE(run_op("wsCmd18", {c.target}));
    EXPECT_EQ(has(out(1), 5), c.keeps);
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 0);
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_FLAGS), 0);
  }
}

TEST_F(AddedEffectOpcodes, TheStatMessageKindOfAChangeCode) {
  // The low digit is the stat, the high digit picks a base, and the kind is base + stat - 1. The
  // bases are 15 for 0x1_, 22 for 0x9_, 39 for 0x2_ and 46 for 0xA_, so 0xA3 gives 46 + 3 - 1 =
  // 48. Other high digits have base 0: 0x31 gives 0, and 0x00 wraps round to 0xFF.
  const std::pair<uint8_t, uint8_t> codes[] = {{0x11, 15}, {0x13, 17}, {0x91, 22}, {0x97, 28},  {0x21, 39},
                                               {0xA3, 48}, {0x90, 21}, {0x31, 0},  {0x00, 0xFF}};
  for (auto [code, kind] : codes) {
    SCOPED_TRACE(code);
    reset(Creature{}, Creature{});
    wsSetWorkByte(WS_STAT_CODE, code);
    wsSetWorkByte(WS_STAT_KIND_SECOND, 7);
    EXPECT_TRUE(run_op("wsCmd47"));
    EXPECT_EQ(wsGetWorkByte(WS_STAT_KIND), kind);
    EXPECT_EQ(wsGetWorkByte(WS_STAT_KIND_SECOND), 0);
  }
}

// One movable stat plays base + bit number, with bases 15 and 39 for a rise of one or two stages
// and 22 for a fall of one: mask 0x04 raised by two is 39 + 2 = 41. Two movable stats share one
// code: 55 or 56 up, 57 or 58 down, the second of each pair for two stages.
TEST_F(AddedEffectOpcodes, TheStatAnimationCountsTheStatsThatCanMove) {
  struct Case {
    const char* name;
    // In the flags, 0x01 lowers, 0x02 means two stages, 0x04 is the several-stats mode and 0x08
    // ignores protections.
    uint8_t target, mask, flags;
    std::function<void()> setup;
    // While this byte is set, no animation plays. The opcode sets it only when a several-stats
    // animation plays in the 0x04 mode, so the plain two-stat cases leave it at 0.
    uint8_t playedBefore;
    std::vector<uint8_t> animations;
    uint8_t playedAfter;
  } cases[] = {
      {"one stage of attack up", 18, 0x01, 0x00, [] {}, 0, {15}, 0},
      {"two stages of speed up", 18, 0x04, 0x02, [] {}, 0, {41}, 0},
      {"evasion down on the attacker", 17, 0x40, 0x01, [] {}, 0, {28}, 0},
      {"attack at 12 does not rise", 18, 0x01, 0x00, [] { out(1)->abicnt[0] = 12; }, 0, {}, 0},
      {"two stats up", 18, 0x03, 0x00, [] {}, 0, {55}, 0},
      {"two stats up, two stages, in the several-stats mode", 18, 0x03, 0x06, [] {}, 0, {56}, 1},
      {"after a several-stats animation no other plays", 18, 0x03, 0x00, [] {}, 1, {}, 1},
      {"nor a single one", 18, 0x01, 0x00, [] {}, 1, {}, 1},
      {"one stat in the several-stats mode plays nothing", 18, 0x01, 0x04, [] {}, 0, {}, 0},
      {"only one of two can rise", 18, 0x03, 0x00, [] { out(1)->abicnt[1] = 12; }, 0, {15}, 0},
      {"two stats down by two", 18, 0x06, 0x03, [] {}, 0, {58}, 0},
      {"two stats down by one", 18, 0x06, 0x01, [] {}, 0, {57}, 0},
      {"the side keeps its stats", 18, 0x01, 0x01, [] { side_condition(1, 76); }, 0, {}, 0},
      {"unless protections are ignored", 18, 0x01, 0x09, [] { side_condition(1, 76); }, 0, {22}, 0},
      {"ability 51 keeps accuracy", 18, 0x20, 0x01, [] { out(1)->tokusei = 51; }, 0, {}, 0},
      {"but not attack", 18, 0x01, 0x01, [] { out(1)->tokusei = 51; }, 0, {22}, 0},
      {"ability 52 keeps attack", 18, 0x01, 0x03, [] { out(1)->tokusei = 52; }, 0, {}, 0},
      {"a stat at 0 does not fall", 18, 0x01, 0x01, [] { out(1)->abicnt[0] = 0; }, 0, {}, 0},
      {"an empty mask", 18, 0x00, 0x00, [] {}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(Creature{}, Creature{});
    // Must follow the reset, since the setups change the stat stages, ability or side condition of
    // the freshly placed creatures.
    c.setup();
    wsSetWorkByte(WS_STAT_ANIM_PLAYED, c.playedBefore);
    g_animations.clear();
    EXPECT_TRUE(run_op("wsCmd48", {c.target, c.mask, c.flags}));
    EXPECT_EQ(g_animations, c.animations);
    EXPECT_EQ(wsGetWorkByte(WS_STAT_ANIM_PLAYED), c.playedAfter);
  }
}

}  // namespace
}  // namespace wstest
