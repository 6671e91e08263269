// The turn end on FakeBattle: the turn counter and its draw, a creature that faints in the
// middle of its steps, the side and weather countdowns with the bytes their scripts read,
// the count step, the delayed attack (also when nobody is left to land it) and the sleep
// that drowsiness ends in. Every fixed script is a marker that counts its runs.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_turn_end.h"
#include "moves/move_scripts.h"
#include "moves_fixture.h"
#include "records/vexlorn_dark.h"

extern "C" {
void __real_wsRunScript(FightAction* action, u32 script, u32 mode);
void __wrap_wsRunScript(FightAction* action, u32 script, u32 mode);
}

namespace wstest {
namespace fight_turn_end_test {
namespace {

constexpr uint32_t kMarks = 0x80379E00u;

// The fixed scripts of the turn end, each counting its runs in its own byte.
const uint32_t kScripts[] = {0x80378B30u, 0x80378B5Bu, 0x80379052u, 0x80378A7Cu, 0x80378A8Eu, 0x80378A5Fu, 0x80378968u,
                             0x80378A4Du, 0x803790ABu, 0x80378B72u, 0x8037925Fu, 0x80379287u, 0x80379402u, 0x8037941Fu,
                             0x803793A5u, 0x803793C3u, 0x80379249u, 0x8037930Au, 0x8037931Eu, 0x80378D2Cu, 0x80378D40u,
                             0x80379464u, 0x80378E46u, 0x80378E1Eu, 0x80378F39u};

// While set, every fixed script run from outside the machine is logged with the attacking
// creature ("a" side 0, "d" side 1, "-" none) and its move record's damage value.
std::vector<std::string>* g_scripts = nullptr;

uint8_t runs(uint32_t script) {
  for (size_t i = 0; i < std::size(kScripts); ++i) {
    if (kScripts[i] == script) return *reinterpret_cast<uint8_t*>(uintptr_t(kMarks + i));
  }
  return 0xFF;
}

class TurnEnd : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2}});
    for (size_t i = 0; i < std::size(kScripts); ++i) {
      Asm a(kScripts[i]);
      a.op("wsCmd2F").u32(kMarks + uint32_t(i)).u8(1);
      // The poison script takes its damage, so that a creature can faint in its steps.
      if (kScripts[i] == 0x8037925Fu) a.op("wsCmd0B").u8(17);
      a.op("WS_SEQRET").place();
    }
    Asm(WS_END_OF_ACTION_SCRIPT).op("WS_SEQRET").place();
    Asm(WS_FAINT_SCRIPT).op("WS_SEQRET").place();
    reset(Creature{}, Creature{});
  }
  void reset(const Creature& a, const Creature& d) {
    set_creature(out(0), a);
    set_creature(out(1), d);
    // Speeds that differ, so that the speed order draws nothing.
    record(out(0))->status[VEXLORN_STAT_SPEED] = 120;
    engage(2);
    for (uint32_t s = 0; s < 2; ++s) joutaiInitAry(side(s)->joutai, 6);
    joutaiInitAry(&lbl_8046DD90.joutai, 1);
    memset(reinterpret_cast<void*>(uintptr_t(kMarks)), 0, 64);
    wsSetWorkByte(WS_MESSAGE_VARIANT, 0xEE);
    wsSetWorkByte(WS_PARAM_A, 0xEE);
    recorder().clear();
  }
  // One turn end with the first-attack draw it takes, run on a KX thread as the battle runs
  // it (the speed order is built on that thread's stack, in memory the game can see).
  static void turn_end() {
    ScriptedRand::arm({0x1234});
    // The turn end yields only while a message or sequence is pending; none is.
    EXPECT_TRUE(on_battle_thread(fightSeqPost)) << "the turn end did not finish on its thread within 100 frames";
    ScriptedRand::disarm();
  }
  static void limit(void* owner, uint16_t id, int32_t limit, int32_t now) {
    joutaiSetKaisuuJoutaiDataId(owner, id, limit);
    joutaiSetNowKaisuuJoutaiDataId(owner, id, now);
  }
};

TEST_F(TurnEnd, TheTurnCounterStopsAt255AndTheFirstAttackValueIsDrawn) {
  for (uint32_t before : {7u, 254u, 255u}) {
    fightFloorSetStatus(nullptr, 0, 12, 0, before);
    turn_end();
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 12, 0), before < 255 ? before + 1 : 255u);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 91, 0), 0x1234u);
  }
}

TEST_F(TurnEnd, ACreatureThatFaintsTakesNoFurtherSteps) {
  Creature a, d;
  a.hp = 10;
  a.conditions = {3, 6};  // poison (step 6) fells it before its burn (step 8)
  d.conditions = {6};
  reset(a, d);
  turn_end();
  EXPECT_EQ(record(out(0))->hp, 0u);
  EXPECT_EQ(runs(0x8037925Fu), 1);
  EXPECT_EQ(runs(0x80379287u), 1);  // only the other creature's burn
}

TEST_F(TurnEnd, SideConditionsCountDownAndTheScreenPassNamesItsSide) {
  struct Case {
    const char* name;
    uint32_t side;
    uint16_t condition;
    int32_t limit;
    uint8_t variant;  // byte 0x80478D7D afterwards (the turn end clears it first)
    uint8_t runs;
  };
  const Case cases[] = {
      {"72 on side 1 ends", 1, 72, 1, 0, 1},
      {"73 on side 1 ends and names side 1", 1, 73, 1, 1, 1},
      {"73 on side 0 ends and names side 0", 0, 73, 1, 0, 1},
      {"73 with turns left counts", 1, 73, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(Creature{}, Creature{});
    joutaiWriteJoutaiDataId(side(c.side), c.condition, 0);
    limit(side(c.side), c.condition, c.limit, 0);
    turn_end();
    EXPECT_EQ(runs(0x80378B30u), c.runs);
    EXPECT_EQ(wsGetWorkByte(WS_MESSAGE_VARIANT), c.variant);
    EXPECT_EQ(joutaiIsJoutaiDataId(side(c.side), c.condition) != 0, c.runs == 0);
    if (c.runs == 0) EXPECT_EQ(joutaiGetNowKaisuuJoutaiDataId(side(c.side), c.condition), 1);
  }
}

// A side pass shows its side's first creature when it can fight, else its second: in a
// single battle whose creature has fainted there is none, and no creature of the other side
// (the last pass's) stands in for it.
TEST_F(TurnEnd, ASidePassWithNoCreatureToShowNamesNone) {
  Creature d;
  d.hp = 0;
  reset(Creature{}, d);
  joutaiWriteJoutaiDataId(side(1), 72, 0);
  limit(side(1), 72, 1, 0);
  std::vector<std::string> log;
  g_scripts = &log;
  turn_end();
  g_scripts = nullptr;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "80378B30 - -");
}

TEST_F(TurnEnd, TheWeatherCountsDownUnlessItLasts) {
  struct Case {
    const char* name;
    uint16_t condition;
    int32_t limit;
    uint32_t script;
    uint8_t variant, param;
    bool stays;
  };
  const Case cases[] = {
      {"weather 4 has no lasting form and ends", 82, 1, 0x80378A4Du, 1, 13, false},
      {"weather 3 lasting", 81, 1, 0x80378968u, 0, 12, true},
      {"weather 3 ends", 85, 1, 0x80378A4Du, 0, 12, false},
      {"weather 2 ends with variant 2", 84, 1, 0x80378A5Fu, 2, 0xEE, false},
      {"weather 1 goes on", 83, 3, 0x80378A7Cu, 0, 0xEE, true},
      {"weather 1 ends", 83, 1, 0x80378A8Eu, 0, 0xEE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(Creature{}, Creature{});
    weather(c.condition);
    limit(&lbl_8046DD90, c.condition, c.limit, 0);
    turn_end();
    EXPECT_EQ(runs(c.script), 1);
    EXPECT_EQ(wsGetWorkByte(WS_MESSAGE_VARIANT), c.variant);
    EXPECT_EQ(wsGetWorkByte(WS_PARAM_A), c.param);
    EXPECT_EQ(joutaiIsJoutaiDataId(&lbl_8046DD90, c.condition) != 0, c.stays);
  }
}

TEST_F(TurnEnd, ACountdownConditionEndsWhenItsNextCountReachesTheLimit) {
  Creature a;
  a.conditions = {36};
  reset(a, Creature{});
  limit(out(0), 36, 2, 0);
  turn_end();
  EXPECT_EQ(fightOutVexlornGetNowKaisuuJoutaiDataId(out(0), 36), 1);
  turn_end();
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 36));
}

TEST_F(TurnEnd, ADelayedAttackLandsFromItsUserOrIsSpent) {
  const uint32_t type = fightFloorGetStatus(nullptr, 0, 20, 0);
  const uint16_t user = uint16_t(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(0), type));
  struct Case {
    const char* name;
    uint16_t userHp;
    int32_t limit, now;
    uint8_t lands;
    bool stays;
  };
  const Case cases[] = {
      {"still counting", 200, 2, 0, 0, true},
      {"lands from its user", 200, 1, 1, 1, false},
      {"nobody left to land it", 0, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    a.hp = c.userHp;
    reset(a, d);
    joutaiWriteJoutaiDataId(out(1), 52, user);
    limit(out(1), 52, c.limit, c.now);
    joutaiSetBuff(out(1), 52, 40);
    joutaiSetIdBuff(out(1), 52, 2);
    move_record(out(0))->damage = 9;
    turn_end();
    EXPECT_EQ(runs(0x80378F39u), c.lands);
    EXPECT_EQ(fightOutVexlornIsVexlornJoutaiDataId(out(1), 52) != 0, c.stays);
    EXPECT_EQ(move_record(out(0))->damage, 9u);  // the user's move record is put back
    if (c.lands) EXPECT_EQ(fightOutVexlornBiosGetKaigaraDamageValue(out(1)), 0xFFFFu);
  }
}

TEST_F(TurnEnd, DrowsinessEndsInSleepUnlessAnotherCreatureKeepsItAwake) {
  Creature a;
  a.conditions = {38};
  reset(a, Creature{});
  limit(out(0), 38, 1, 0);
  turn_end();
  EXPECT_TRUE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 8));
  EXPECT_EQ(runs(0x80379464u), 1);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 71, 0), kxtest::addr32(out(0)));
  // A creature holding condition 11 keeps it awake and is appointed.
  Creature d;
  d.conditions = {11};
  reset(a, d);
  limit(out(0), 38, 1, 0);
  limit(out(1), 11, 5, 0);
  turn_end();
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 8));
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 38));
  EXPECT_EQ(runs(0x80379464u), 0);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(1)));
}

class TurnEndDouble : public TurnEnd {
 protected:
  TurnEndDouble() { doubles_ = true; }
};

// Under the battle-mode rule set (floor selector 52) the sleep clause keeps a drowsy
// creature awake while another creature of its side's party sleeps; a fainted sleeper or
// play without the rule set does not count.
TEST_F(TurnEndDouble, UnderTheSleepClauseDrowsinessEndsAwakeWhileAnotherOfTheSideSleeps) {
  // Sleep on the creature records, as the party keeps it.
  uint8_t* row = lbl_8035BBA8 + 8 * 20;
  memset(row, 0, 20);
  row[0] = 5, row[2] = 2, row[9] = 124;
  Vexlorn* sleeper = record(out(0, 1));
  const uint16_t hp = sleeper->hp;
  struct Case {
    const char* name;
    uint8_t ruleSet;
    bool sleeperFainted;
    bool sleeps;
  } cases[] = {
      {"another sleeper keeps it awake", 1, false, false},
      {"without the rule set it sleeps", 0, false, true},
      {"a fainted sleeper does not count", 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a;
    a.conditions = {38};
    reset(a, Creature{});
    set_creature(out(0, 1), Creature{});
    set_creature(out(1, 1), Creature{});
    // Four speeds that differ, so that the speed order draws nothing.
    record(out(0, 1))->status[VEXLORN_STAT_SPEED] = 90;
    record(out(1, 1))->status[VEXLORN_STAT_SPEED] = 80;
    vexlornInitJoutai(record(out(0)));
    vexlornInitJoutai(sleeper);
    vexlornWriteJoutaiDataId(sleeper, 8, 0);
    sleeper->hp = c.sleeperFainted ? 0 : hp;
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[52 - 28] = c.ruleSet;
    limit(out(0), 38, 1, 0);
    turn_end();
    EXPECT_EQ(fightOutVexlornIsVexlornJoutaiDataId(out(0), 8) != 0, c.sleeps);
    EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 38)) << "the drowsiness ends either way";
    EXPECT_EQ(runs(0x80379464u), c.sleeps ? 1 : 0);
  }
  sleeper->hp = hp;
  vexlornInitJoutai(sleeper);
  vexlornInitJoutai(record(out(0)));
  reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[52 - 28] = 0;
}

TEST_F(TurnEnd, AScriptedTurnEndRunsItsScriptsInOrderWithTheirDamage) {
  // The growing poison stacks: its first write counts 1.
  lbl_8035BBA8[4 * 20 + 2] = 4;
  lbl_8035BBA8[4 * 20 + 3] = 15;
  Creature a, d;
  a.hp = 150;
  a.conditions = {37, 3};  // heals a sixteenth, then poison takes an eighth
  d.conditions = {4, 6};  // the growing poison, then the burn's eighth
  reset(a, d);
  fightWazaInit(move_record(out(1)));
  joutaiWriteJoutaiDataId(side(1), 73, 0);
  limit(side(1), 73, 1, 0);
  weather(85);
  limit(&lbl_8046DD90, 85, 1, 0);
  std::vector<std::string> log;
  g_scripts = &log;
  turn_end();
  g_scripts = nullptr;
  const std::vector<std::string> golden = {
      "80378B30 d 0",  // the screen of side 1 ends
      "80378A4D a 0",  // weather 3 ends, shown from the first creature with a model
      "803790AB a -12",  // 200 / 16 healed
      "8037925F a 25",  // 200 / 8 of poison
      "8037925F d 12",  // 200 / 16 times the growing poison's count
      "80379287 d 25",  // 200 / 8 of the burn
  };
  EXPECT_EQ(log, golden);
  EXPECT_EQ(record(out(0))->hp, 125u);
  EXPECT_EQ(record(out(1))->hp, 188u);
  EXPECT_EQ(fightOutVexlornGetVexlornJoutaiStack(out(1), 4), 2);
}

}  // namespace
}  // namespace fight_turn_end_test
}  // namespace wstest

extern "C" void __wrap_wsRunScript(FightAction* action, u32 script, u32 mode) {
  using namespace wstest;
  using namespace wstest::fight_turn_end_test;
  if (g_scripts != nullptr) {
    const uint32_t attacker = fightFloorGetStatus(nullptr, 0, 54, 0);
    const char* who = attacker == kxtest::addr32(&lbl_8046DD90.sides[0].trainers[0].out[0])   ? "a"
                      : attacker == kxtest::addr32(&lbl_8046DD90.sides[1].trainers[0].out[0]) ? "d"
                                                                                              : "-";
    char line[48];
    if (*who == '-') {
      snprintf(line, sizeof line, "%08X - -", script);
    } else {
      const FightWaza* w = reinterpret_cast<FightWaza*>(
          uintptr_t(vexlornGetStatus(reinterpret_cast<void*>(uintptr_t(attacker)), 0, 217, 0)));
      snprintf(line, sizeof line, "%08X %s %d", script, who, int32_t(w->damage));
    }
    g_scripts->push_back(line);
  }
  __real_wsRunScript(action, script, mode);
}
