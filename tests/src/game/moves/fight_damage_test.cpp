// Damage against a hand-computed table: the opcode chain critical roll, base damage, type
// check and spread with its exact draws, the matchup marks, the survival clamp, the port's
// damage hook, zero divisors from the data, and the trainer AI's simulated damage.
#include <gtest/gtest.h>

#include <functional>

#include "moves_fixture.h"
#include "vask/bridge/hooks.h"

namespace wstest {
namespace {

// The address of the shared script: SetUp writes the opcode chain here, and a test with a script
// of its own places it 0x100 further on, clear of the chain.
constexpr uint32_t kChain = 0x80378000u;

// Writes the chain once per test. A test then only has to set the creatures and the move, engage,
// arm its draws and run the script at kChain, and the result is read from the attacker's waza.
class Damage : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // Critical hits are allowed in this kind of battle (floor selector 41).
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[13] = 1;
    // Reads the byte back through the floor selector. If critical hits were not allowed here, the
    // critical rows below would fail for a reason that has nothing to do with the damage code.
    ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 41, 0), 1u);
    Asm a(kChain);
    a.op("WS_CRITICAL_CHECK").op("wsCmd05").op("WS_TYPE_CHECK").op("WS_DAMAGE_LOSS").op("WS_SEQRET");
    a.place();
  }
  // The hook is a global pointer, so one left set would replace the damage in whatever test runs
  // next.
  void TearDown() override {
    VaskHook_MoveDamage = nullptr;
    FakeBattle::TearDown();
  }

  // Attack 120 against an otherwise default creature gives the 42 from which the table starts: 42
  // + 2 = 44 for a plain physical hit.
  static Creature attacker() {
    Creature c;
    c.attack = 120;
    return c;
  }

  static s32 hook_seven(int, int, s32, u16) { return 7; }
};

// Each row changes one thing from the plain hit, so its number can be followed by hand: 44, times
// 1.5 for the same type is 66, times 2 for the matchup is 132, times 2 for a critical is 264. The
// spread comes last and rounds down: 132 * 85 / 100 = 112 and 264 * 85 / 100 = 224.
TEST_F(Damage, TheChainMatchesTheHandTable) {
  struct Case {
    const char* name;
    std::function<void(Damage&, Creature& a, Creature& d, MoveDef& m)> setup;
    // With the critical entry at 16, a roll that 16 divides is a critical: 0 and 16 are, 1 is not.
    // The spread takes the low four bits of its draw off 100 percent, so 0 keeps the full damage
    // and both 15 and 0xFFFF leave 85 percent.
    std::vector<uint32_t> draws;  // the critical roll, then the spread
    int32_t damage;
    // Condition ids expected on the attacker's waza after the run, and below them those that must
    // be absent. An empty list checks nothing.
    std::vector<uint16_t> marks;
    std::vector<uint16_t> unmarked;
  } cases[] = {
      {"physical", [](Damage&, Creature&, Creature&, MoveDef&) {}, {1, 0}, 44, {63}, {65, 66, 67}},
      {"same type", [](Damage&, Creature& a, Creature&, MoveDef&) { a.types[0] = 0; }, {1, 0}, 66, {}, {}},
      {"super effective",
       [](Damage& t, Creature& a, Creature& d, MoveDef&) {
         a.types[0] = 0;
         d.types[0] = d.types[1] = 3;
         t.matchup(0, 3, 65);
       },
       {1, 0},
       132,
       {65},
       {66}},
      {"spread nibble 15",
       [](Damage& t, Creature& a, Creature& d, MoveDef&) {
         a.types[0] = 0;
         d.types[0] = d.types[1] = 3;
         t.matchup(0, 3, 65);
       },
       {1, 0xFFF0 | 15},
       112,
       {65},
       {}},
      {"critical",
       [](Damage& t, Creature& a, Creature& d, MoveDef&) {
         a.types[0] = 0;
         d.types[0] = d.types[1] = 3;
         t.matchup(0, 3, 65);
       },
       {16, 0},
       264,
       {65},
       {}},
      {"critical with spread",
       [](Damage& t, Creature& a, Creature& d, MoveDef&) {
         a.types[0] = 0;
         d.types[0] = d.types[1] = 3;
         t.matchup(0, 3, 65);
       },
       {0, 15},
       224,
       {},
       {}},
      {"defence stage 8", [](Damage&, Creature&, Creature& d, MoveDef&) { d.stages[1] = 8; }, {1, 0}, 23, {}, {}},
      {"critical ignores defence stage 8",
       [](Damage&, Creature&, Creature& d, MoveDef&) { d.stages[1] = 8; },
       {0, 0},
       88,
       {},
       {}},
      {"special power 0",
       [](Damage&, Creature&, Creature&, MoveDef& m) { m.power = 0, m.type = 10; },
       {1, 0},
       2,
       {},
       {}},
      {"physical power 0", [](Damage&, Creature&, Creature&, MoveDef& m) { m.power = 0; }, {1, 0}, 3, {}, {}},
      {"a 65/66 pair cancels",
       [](Damage& t, Creature&, Creature& d, MoveDef&) {
         // Two different defending types, one doubling and one halving: 44 * 2 / 2 is 44 again,
         // and neither mark may remain.
         d.types[0] = 3;
         d.types[1] = 4;
         t.matchup(0, 3, 65);
         t.matchup(0, 4, 66);
       },
       {1, 0},
       44,
       {},
       {65, 66}},
      {"no effect still draws the spread",
       [](Damage& t, Creature&, Creature& d, MoveDef&) {
         d.types[0] = d.types[1] = 5;
         t.matchup(0, 5, 67);
       },
       {1, 7},
       0,
       {67},
       {65, 66}},
      {"condition 44 leaves 1 HP",
       [](Damage&, Creature&, Creature& d, MoveDef&) {
         // The hit would do 44 to a creature with 10 HP. Condition 44 on the defender cuts it to
         // 10 - 1 = 9, and mark 70 is set rather than 71.
         d.hp = 10;
         d.conditions = {44};
       },
       {1, 0},
       9,
       {70},
       {71}},
      {"the hook replaces the damage",
       [](Damage&, Creature&, Creature&, MoveDef&) { VaskHook_MoveDamage = hook_seven; },
       {1, 0},
       7,
       {},
       {}},
      {"a stage past the table leaves defence 0, which divides as 1",
       [](Damage&, Creature&, Creature& d, MoveDef&) { d.stages[1] = 13; },
       {1, 0},
       4226,
       {},
       {}},
      {"a critical entry of 0 never crits",
       [](Damage&, Creature&, Creature&, MoveDef&) { fight_waza_critical_data[0] = 0; },
       {0, 0},
       44,
       {},
       {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Matchups and the critical entry are shared data that a row's setup may change, so both are
    // put back before each setup runs. Otherwise a doubled matchup from one row would carry into
    // the next.
    publish_type_table();
    fight_waza_critical_data[0] = 16;
    Creature a = attacker(), d;
    MoveDef m{1};
    // The setup must run before the move and creatures are published below, since it edits the
    // local descriptions that those calls take.
    c.setup(*this, a, d, m);
    set_moves({m});
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(1);
    ScriptedRand::arm(c.draws);
    wsRunScript(nullptr, kChain, 0);
    ScriptedRand::disarm();
    EXPECT_EQ(s32(out(0)->waza.damage), c.damage);
    for (uint16_t id : c.marks) EXPECT_TRUE(joutaiIsJoutaiDataId(&out(0)->waza, id)) << id;
    for (uint16_t id : c.unmarked) EXPECT_FALSE(joutaiIsJoutaiDataId(&out(0)->waza, id)) << id;
    // Rows after the hook's own would otherwise all read 7.
    VaskHook_MoveDamage = nullptr;
  }
}

// Stats and a power damaged past what the game makes: level 100 (factor 42) times 65535
// squared wraps in the console's 32-bit multiplies to -5504982, which the signed division
// reads as it stands; physical and special alike.
TEST_F(Damage, DamagedStatsWrapAsTheConsolesMultipliesDo) {
  // 65535 * 65535 wraps to -131071, and times 42 that is -5504982. A defence of 1 leaves it alone,
  // the division by 50 truncates toward zero to -110099, and adding 2 gives -110097. An unsigned
  // division or a wider multiply would give another number.
  publish_type_table();
  Creature a = attacker(), d;
  a.level = 100;
  a.attack = a.specialAttack = 0xFFFF;
  d.defense = d.specialDefense = 1;
  set_moves({MoveDef{1}});
  set_creature(out(0), a);
  set_creature(out(1), d);
  engage(1);
  // Type 0 reads attack and defence, type 10 the special pair. Both pairs hold the same values, so
  // both must wrap alike.
  for (const s32 type : {0, 10}) {
    EXPECT_EQ(fightSeqCalcDamage(kxtest::addr32(out(0)), kxtest::addr32(out(1)), 0, 1, 0xFFFF, type), -5504982 / 50 + 2)
        << "type " << type;
  }
}

// Two creatures a side: the physical wall takes a third instead of a half, and a move
// aimed at both opponents halves again.
class DamageDouble : public Damage {
 protected:
  // The flag has to be set before the base set-up, which builds the battle. The test asserts two
  // creatures a side before it relies on that.
  void SetUp() override {
    doubles_ = true;
    Damage::SetUp();
  }
};

// Both reductions act on the 42 before the 2 is added: the wall gives 42 / 3 * 2 = 28, a move of
// range 4 then halves that to 14, and the results are 30 and 16. Adding the 2 first would give
// different numbers.
TEST_F(DamageDouble, TheWallAndTheSpreadOfAMoveAimedAtBoth) {
  ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 25, 0), 2u);
  struct Case {
    const char* name;
    bool wall;
    uint8_t range;
    int32_t damage;
  } cases[] = {
      {"no wall", false, 0, 44},
      {"a wall: 42 / 3 * 2 + 2", true, 0, 30},
      {"kind 4 through the wall: 28 / 2 + 2", true, 4, 16},
      {"kind 4 alone: 42 / 2 + 2", false, 4, 23},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoveDef m{1};
    m.range = c.range;
    set_moves({m});
    set_creature(out(0), attacker());
    set_creature(out(1), Creature{});
    // The wall belongs to the defender's side and outlasts a row, so it is cleared first. The last
    // row expects no wall and follows two rows that raise one.
    joutaiInitJoutaiDataId(side(1), 72);
    if (c.wall) joutaiWriteJoutaiDataId(side(1), 72, 0);
    engage(1);
    ScriptedRand::arm({1, 0});
    wsRunScript(nullptr, kChain, 0);
    ScriptedRand::disarm();
    EXPECT_EQ(s32(out(0)->waza.damage), c.damage);
  }
}

// Runs the type check opcode alone on a damage already set. The 50 must stay in all three cases,
// even for no effect, and of the matchup marks only 67 may remain.
TEST_F(Damage, TypeCheckOnlyKeepsTheDamageAndTheMatchupMarksButKeepsMissAndNoEffect) {
  struct Case {
    uint16_t code;
    bool noEffect;
  } cases[] = {{65, false}, {66, false}, {67, true}};
  for (const Case& c : cases) {
    publish_type_table();
    matchup(0, 3, c.code);
    Creature a = attacker(), d;
    d.types[0] = d.types[1] = 3;
    set_moves({MoveDef{1}});
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(1);
    out(0)->waza.damage = 50;
    Asm s(kChain + 0x100);
    s.op("wsCmd4A").op("WS_SEQRET");
    wsRunScript(nullptr, s.place(), 0);
    EXPECT_EQ(out(0)->waza.damage, 50u) << c.code;
    EXPECT_FALSE(joutaiIsJoutaiDataId(&out(0)->waza, 65)) << c.code;
    EXPECT_FALSE(joutaiIsJoutaiDataId(&out(0)->waza, 66)) << c.code;
    EXPECT_EQ(joutaiIsJoutaiDataId(&out(0)->waza, 67) != 0, c.noEffect) << c.code;
  }
}

// Simulates move 1 from side 0 while move 2 from side 1 is under way, so attacker and move both
// differ from the battle's own and have to be put back afterwards.
TEST_F(Damage, SimulatedDamageRestoresTheBattle) {
  Creature a = attacker(), d;
  a.types[0] = 0;
  set_moves({MoveDef{1}, MoveDef{2, 0}});
  set_creature(out(0), a);
  set_creature(out(1), d);
  // The battle is in the middle of another move: move 2 from side 1.
  engage(2, 1);
  // Nonzero values, so that a simulation which cleared the damage or the status flags would show,
  // not only one that overwrote them.
  out(1)->waza.damage = 17;
  wsSetServerStatusFlag(0x400);
  const u32 attackerBefore = fightFloorGetStatus(nullptr, 0, 54, 0);
  // A copy of the whole structure, compared byte by byte at the end, catches a change in any field
  // of the simulated attacker and not just in its damage.
  const FightOutVexlorn before0 = *out(0);
  ScriptedRand::arm({});
  EXPECT_EQ(fightSeqGetNromalWazaDamage(0, 1, kxtest::addr32(out(0)), kxtest::addr32(out(1)), 0, 0, nullptr, nullptr),
            66u);
  // With the critical roll and the spread: a critical and the lowest factor.
  ScriptedRand::arm({0, 15});
  // The two arguments set to 1 turn on the critical roll and the spread: 66 * 2 = 132, and 85
  // percent of that rounds down to 112. With both at 0 the call above gives the plain 66.
  EXPECT_EQ(fightSeqGetNromalWazaDamage(0, 1, kxtest::addr32(out(0)), kxtest::addr32(out(1)), 1, 1, nullptr, nullptr),
            112u);
  ScriptedRand::disarm();
  // Checked after both simulations, so neither the plain one nor the one with draws may leave a
  // trace.
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), attackerBefore);
  EXPECT_EQ(wsGetServerStatusFlag(), 0x400u);
  EXPECT_EQ(out(1)->waza.damage, 17u);
  EXPECT_EQ(memcmp(&before0, out(0), sizeof before0), 0);
}

}  // namespace
}  // namespace wstest
