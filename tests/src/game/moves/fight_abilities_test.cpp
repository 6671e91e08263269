// Abilities at entry and when a move is about to hit: the entry marks and effects with
// their announcing scripts and draws, the weather form, and the absorbing abilities.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_rules.h"
#include "moves/move_scripts.h"
#include "moves_fixture.h"

namespace wstest {
namespace {

// Start of the run counters, one byte per announcing script. reset() clears 8 bytes, which covers
// the five in use.
constexpr uint32_t kMarks = 0x80378E00u;
// The announcing scripts, each counting its runs in its own byte.
constexpr uint32_t kScripts[] = {0x803795F5u, 0x803795FEu, 0x80379667u, 0x803796D7u, 0x8037959Eu};
// Runs parallel to kScripts: a name's index is also its script's index and its counter's offset
// from kMarks.
const char* const kNames[] = {"intimidate after an action", "intimidate", "trace", "form", "weather 2"};

// Repeats a name once per run and joins them with commas. The order is that of the table, not the
// order in which the scripts ran.
std::string announced() {
  std::string out;
  const uint8_t* marks = reinterpret_cast<uint8_t*>(uintptr_t(kMarks));
  for (size_t i = 0; i < std::size(kScripts); ++i) {
    for (uint8_t n = 0; n < marks[i]; ++n) out += std::string(out.empty() ? "" : ",") + kNames[i];
  }
  return out;
}

// Replaces the announcing scripts with counters, so a test can tell which rule fired without
// playing the real scripts.
class Abilities : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    for (size_t i = 0; i < std::size(kScripts); ++i) {
      Asm(kScripts[i]).op("wsCmd2F").u32(kMarks + uint32_t(i)).u8(1).op("WS_SEQRET").place();
    }
    // The end of an action runs its fixed script before the entry effects: here it is empty.
    Asm(WS_END_OF_ACTION_SCRIPT).op("WS_SEQRET").place();
    // Weather conditions replace one another but not themselves.
    lbl_8035BBA8[80 * 20 + 2] = 3;
  }
  // The move table is filled before engage() looks for the move's id. Fields 278, 279 and 273 and
  // weather condition 80 would otherwise carry over from one case to the next; 278, for example,
  // blocks a second entry mark.
  void reset(const Creature& a, const Creature& d, const MoveDef& m = MoveDef{2}) {
    set_moves({m});
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(m.id);
    memset(reinterpret_cast<void*>(uintptr_t(kMarks)), 0, 8);
    for (uint32_t f : {278u, 279u, 273u}) vexlornSetStatus(out(0), 0, f, 0, 0);
    joutaiInitJoutaiDataId(&lbl_8046DD90, 80);
  }
};

// Each case sets up two creatures, runs its action with a fixed list of random draws, and then
// compares the scripts that ran and the conditions left behind. Condition 59 is the pending mark
// for ability 22, and 60 the one for ability 36.
TEST_F(Abilities, EntryMarksAndTheEntryEffects) {
  struct Case {
    const char* name;
    std::function<void(Creature& a, Creature& d)> creatures;
    std::function<void()> act;
    std::vector<uint32_t> draws;
    std::string scripts;
    std::function<void()> check;
  } cases[] = {
      {"ability 22 marks once per entry, then intimidates after the action",
       [](Creature& a, Creature&) { a.ability = 22; },
       [] {
         // The first call sets mark 59. It is removed by hand so that the second call can show it
         // does not come back, then written again for the end of the turn, which runs the script
         // and clears it.
         fightOutVexlornTokuseiCheckAppear(out(0));
         EXPECT_TRUE(joutaiIsJoutaiDataId(out(0), 59));
         fightOutVexlornWriteJoutaiDataId(out(0), 59);
         fightOutVexlornTokuseiCheckAppear(out(0));  // field 278 keeps it from marking again
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 59));
         joutaiWriteJoutaiDataId(out(0), 59, 0);
         wsRunEndOfTurnScript();
       },
       {},
       "intimidate after an action",
       [] { EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 59)); }},
      {"intimidation with flag 0 runs the other script",
       [](Creature& a, Creature&) { a.ability = 22, a.conditions = {59}; },
       [] { _fightDoIkakuSub(out(0), 0); },
       {},
       "intimidate",
       [] {}},
      {"ability 36 takes the opponent's ability with one draw",
       [](Creature& a, Creature& d) { a.ability = 36, d.ability = 7; },
       [] {
         // Entry only leaves mark 60; the trace itself copies ability 7 from the opponent, uses
         // the one draw and clears the mark.
         fightOutVexlornTokuseiCheckAppear(out(0));
         fightDoTraceAll();
       },
       {0},
       "trace",
       [] {
         EXPECT_EQ(fightOutVexlornGetTokuseiDataId(out(0)), 7);
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 60));
       }},
      {"tracing waits while the other side has no one in the fight",
       [](Creature& a, Creature& d) { a.ability = 36, a.conditions = {60}, d.hp = 0; },
       [] { fightDoTraceAll(); },
       {},
       "",
       [] { EXPECT_TRUE(joutaiIsJoutaiDataId(out(0), 60)); }},
      {"ability 2 writes weather condition 80 once",
       [](Creature& a, Creature&) { a.ability = 2; },
       [] {
         // The second call finds condition 80 already present, so the script is announced once and
         // not twice.
         fightOutVexlornTokuseiCheckAppear(out(0));
         fightOutVexlornTokuseiCheckAppear(out(0));
       },
       {},
       "weather 2",
       [] { EXPECT_TRUE(joutaiIsJoutaiDataId(&lbl_8046DD90, 80)); }},
      {"species 385 with ability 59 takes the sun's form",
       [](Creature& a, Creature&) { a.ability = 59; },
       [] {
         // The species is written straight into the record because reset() has already built the
         // creature; the loop below puts the old number back.
         record(out(0))->vexlornDataId = 385;
         weather(79);
         fightOutVexlornTokuseiCheckAppear(out(0));
         _fightCheckForecastSub(out(0), 0);  // already of the form's type: nothing more
       },
       {},
       "form",
       [] {
         // Both type slots change to 10 under weather 79. The weather is ended here because
         // reset() only clears condition 80.
         EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(0), 0), 10);
         EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(0), 1), 10);
         EXPECT_EQ(*reinterpret_cast<uint8_t*>(uintptr_t(0x8038FFF3u)), 1);
         joutaiInitJoutaiDataId(&lbl_8046DD90, 79);
       }},
      {"ability 59 on another species never changes form",
       [](Creature& a, Creature&) { a.ability = 59; },
       [] {
         weather(79);
         _fightCheckForecastSub(out(0), 0);
       },
       {},
       "",
       [] {
         // Type 9 is what the creature had before the check, so neither the weather nor the
         // ability alone changes it.
         EXPECT_EQ(fightOutVexlornBiosGetZokuseiDataId(out(0), 0), 9);
         joutaiInitJoutaiDataId(&lbl_8046DD90, 79);
       }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Species up to 385 exist (the weather-form species among them).
    if (std::string(c.name).find("species") != std::string::npos) {
      // The table needs 386 entries for index 385 to exist, and it is published before reset()
      // builds the creatures.
      rectest::publish_species(std::vector<rectest::SpeciesSpec>(386));
    }
    Creature a, d;
    c.creatures(a, d);
    reset(a, d);
    const uint16_t species = record(out(0))->vexlornDataId;
    // The draws are armed only around the action, so that setup and checks cannot use them up.
    ScriptedRand::arm(c.draws);
    c.act();
    ScriptedRand::disarm();
    EXPECT_EQ(announced(), c.scripts);
    c.check();
    record(out(0))->vexlornDataId = species;
  }
}

// Abilities 10 and 11 answer 1 and heal through negative damage: a quarter of 200 HP is 50, stored
// as -50. Ability 18 answers 2, deals no damage and sets condition 58. An answer of 0 means the
// move was not absorbed, and the script position is then left alone.
TEST_F(Abilities, AbsorbingAbilitiesTakeTheirType) {
  struct Case {
    const char* name;
    uint16_t ability;
    uint8_t type;
    int16_t power;
    uint16_t hp;
    bool entersLate;  // field 273 set: the scripts are entered one byte later
    std::vector<uint16_t> conditions;
    uint32_t answer;
    // The script address expected in lbl_8047B610. With field 273 set it is one higher, 0x80379715
    // in place of 0x80379714.
    uint32_t position;
    int32_t damage;
  } cases[] = {
      {"ability 11 heals a quarter from type 11", 11, 11, 80, 100, false, {}, 1, 0x80379714u, -50},
      {"entered one byte later", 11, 11, 80, 100, true, {}, 1, 0x80379715u, -50},
      {"at full HP only the message", 11, 11, 80, 200, false, {}, 1, 0x80379752u, 0},
      {"ability 10 takes type 13", 10, 13, 80, 100, false, {}, 1, 0x80379714u, -50},
      {"a move of power 0 is not absorbed", 11, 11, 0, 100, false, {}, 0, 0, 0},
      {"another type is not absorbed", 11, 10, 80, 100, false, {}, 0, 0, 0},
      {"ability 18 takes type 10 of any power", 18, 10, 0, 100, false, {}, 2, 0x80379783u, 0},
      {"ability 18 on a frozen creature absorbs nothing", 18, 10, 80, 100, false, {7}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    d.ability = c.ability;
    d.hp = c.hp;
    d.conditions = c.conditions;
    MoveDef m{2, c.power, c.type};
    reset(a, d, m);
    // The type is also set on the move in progress, next to the one in its table entry, and the
    // damage starts at 0 so that any healing shows up by itself.
    out(0)->waza.zokusei = c.type;
    out(0)->waza.damage = 0;
    if (c.entersLate) vexlornSetStatus(out(0), 0, 273, 0, 1);
    // Cleared before the call, so a case that absorbs nothing can expect 0 here.
    lbl_8047B610 = 0;
    EXPECT_EQ(fightCheckTokuseiWazaKyuushuu(kxtest::addr32(out(0)), kxtest::addr32(out(1)), 2), c.answer);
    EXPECT_EQ(lbl_8047B610, c.position);
    EXPECT_EQ(int32_t(out(0)->waza.damage), c.damage);
    if (c.ability == 18 && c.answer == 2) {
      EXPECT_TRUE(joutaiIsJoutaiDataId(out(1), 58));
      EXPECT_EQ(wsGetWorkByte(0x80478D7Du), 0);
    }
  }
  // The position is a global that outlives the fixture, so the last case's value is cleared.
  lbl_8047B610 = 0;
}

}  // namespace
}  // namespace wstest
