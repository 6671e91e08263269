// Whether a move reaches its target: the accuracy opcode's stages, weather, vanish,
// protection and sure-hit cases, each with its exact draws, the protection opcode, and
// the target choice.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "moves/fight_accuracy.h"
#include "moves/fight_damage.h"
#include "moves_fixture.h"

extern "C" {
int __real_pc_battle_log_line(void);
int __wrap_pc_battle_log_line(void);
}

namespace wstest {
namespace {

// The battle log's switch as these tests set it; -1 asks the port's own.
int g_battleLog = -1;

constexpr uint32_t kScript = 0x80378000u;
constexpr uint32_t kResult = 0x80379000u;

uint8_t result() { return *reinterpret_cast<uint8_t*>(uintptr_t(kResult)); }

class Accuracy : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // Stage 0 to 5: 3/(9 - stage); stage 6: 1/1; above: (stage - 3)/3.
    for (uint32_t s = 0; s < 13; ++s) {
      fight_waza_hit_kakuritu_data[s * 2] = uint8_t(s < 6 ? 3 : s == 6 ? 1 : s - 3);
      fight_waza_hit_kakuritu_data[s * 2 + 1] = uint8_t(s < 6 ? 9 - s : s == 6 ? 1 : 3);
    }
    fight_waza_hit_kakuritu_data_number = 13;
  }
  // 0x01 with the given move operand: 1 in the result byte on a hit, 2 on a miss.
  void run_check(uint16_t operand = 0) {
    *reinterpret_cast<uint8_t*>(uintptr_t(kResult)) = 0;
    Asm a(kScript);
    a.op("fightCheckAccuracy").to("miss").u16(operand);
    a.op("wsCmd2E").u32(kResult).u8(1).op("WS_SEQRET");
    a.label("miss").op("wsCmd2E").u32(kResult).u8(2).op("WS_SEQRET");
    wsRunScript(nullptr, a.place(), 0);
  }
};

TEST_F(Accuracy, TheCheckHitsOrMissesWithItsExactDraws) {
  struct Case {
    const char* name;
    std::function<void(Creature& a, Creature& d, MoveDef& m)> setup;
    uint8_t accuracy;
    std::vector<uint32_t> draws;
    uint8_t expected;  // 1 hit, 2 miss
    uint16_t weatherCondition = 0;
    uint32_t flag = 0;
    uint32_t flagAfter = 0;
  } cases[] = {
      {"base 100 never misses", [](Creature&, Creature&, MoveDef&) {}, 100, {99}, 1},
      {"base 80, roll 81", [](Creature&, Creature&, MoveDef&) {}, 80, {80}, 2},
      {"base 80, roll 80", [](Creature&, Creature&, MoveDef&) {}, 80, {79}, 1},
      {"evasion 12 on accuracy 0 clamps to stage 0: 26",
       [](Creature& a, Creature& d, MoveDef&) { a.stages[5] = 0, d.stages[6] = 12; },
       80,
       {25},
       1},
      {"stage 0, roll 27", [](Creature& a, Creature& d, MoveDef&) { a.stages[5] = 0, d.stages[6] = 12; }, 80, {26}, 2},
      {"condition 25 counts only the accuracy stage",
       [](Creature&, Creature& d, MoveDef&) { d.stages[6] = 12, d.conditions = {25}; },
       80,
       {79},
       1},
      {"ability 14 raises by 130/100", [](Creature& a, Creature&, MoveDef&) { a.ability = 14; }, 70, {90}, 1},
      {"effect 152 in weather 2 needs no roll",
       [](Creature&, Creature&, MoveDef& m) { m.sequence = 152; },
       30,
       {},
       1,
       80},
      {"effect 152 in weather 1 has base 50",
       [](Creature&, Creature&, MoveDef& m) { m.sequence = 152; },
       100,
       {50},
       2,
       79},
      {"effects 17 and 78 always hit", [](Creature&, Creature&, MoveDef& m) { m.sequence = 78; }, 1, {}, 1},
      {"vanish condition 32 misses without its bit",
       [](Creature&, Creature& d, MoveDef&) { d.conditions = {32}; },
       100,
       {},
       2,
       0,
       0x10000,
       0},
      {"vanish condition 32 with its bit rolls and uses the bit up",
       [](Creature&, Creature& d, MoveDef&) { d.conditions = {32}; },
       100,
       {0},
       1,
       0,
       0x20000 | 0x40000,
       0},
      {"vanish condition 31 misses and leaves the later bits",
       [](Creature&, Creature& d, MoveDef&) { d.conditions = {31}; },
       100,
       {},
       2,
       0,
       0x20000,
       0x20000},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    MoveDef m{1};
    c.setup(a, d, m);
    set_moves({m});
    wazaDataBiosSetAvg(wazaDataBiosGetPtr(1), c.accuracy);
    set_creature(out(0), a);
    set_creature(out(1), d);
    joutaiInitAry(&lbl_8046DD90.joutai, 1);
    if (c.weatherCondition != 0) weather(c.weatherCondition);
    engage(1);
    wsSetServerStatusFlag(c.flag);
    ScriptedRand::arm(c.draws);
    run_check();
    ScriptedRand::disarm();
    EXPECT_EQ(result(), c.expected);
    EXPECT_EQ(joutaiIsJoutaiDataId(&out(0)->waza, 64) != 0, c.expected == 2);
    if (c.expected == 2) EXPECT_EQ(vexlornGetStatus(out(1), 0, 244, 0), 9u);
    EXPECT_EQ(wsGetServerStatusFlag(), c.flagAfter);
  }
}

// The check's two lines come whenever the battle log is on, as the event log turns it on in
// a player's run, not only with VASK_BATTLE_LOG set.
TEST_F(Accuracy, TheCheckLogsItsTwoLinesWhileTheBattleLogIsOn) {
  ASSERT_EQ(getenv("VASK_BATTLE_LOG"), nullptr);
  set_moves({MoveDef{1}});
  wazaDataBiosSetAvg(wazaDataBiosGetPtr(1), 80);
  Creature a, d;
  a.stages[5] = 7;
  set_creature(out(0), a);
  set_creature(out(1), d);
  engage(1);
  const u32 species = vexlornGetStatus(fightOutVexlornGetVexlornPtr(out(0)), 0, 110, 0);
  const u32 other = vexlornGetStatus(fightOutVexlornGetVexlornPtr(out(1)), 0, 110, 0);
  g_battleLog = 1;
  testing::internal::CaptureStdout();
  ScriptedRand::arm({79});
  run_check();
  ScriptedRand::disarm();
  const std::string out = testing::internal::GetCapturedStdout();
  g_battleLog = -1;
  EXPECT_EQ(result(), 1);
  std::istringstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("[battle] accuracy", 0) == 0) lines.push_back(line);
  }
  // Stage 7 of the table is 4/3: 80 becomes 106, and the roll 80 hits.
  const std::vector<std::string> want = {
      "[battle] accuracy: move 1 by " + std::to_string(species) + " on " + std::to_string(other) + ": protect check 0",
      "[battle] accuracy roll: acc 7 eva 6 foresight 0 stage 7 base 80 -> 106, roll 80: hit"};
  EXPECT_EQ(lines, want) << out;
  // The switch is asked for each line: turned off (the event log's cap spent), the next
  // check in the same run logs nothing.
  g_battleLog = 0;
  testing::internal::CaptureStdout();
  ScriptedRand::arm({79});
  run_check();
  ScriptedRand::disarm();
  const std::string after = testing::internal::GetCapturedStdout();
  g_battleLog = -1;
  EXPECT_EQ(result(), 1);
  EXPECT_EQ(after.find("[battle] accuracy"), std::string::npos) << after;
}

// A stage row of the disc's table whose divisor is 0 divides as 1 rather than stopping the
// game: at stage 6 with 1/0, a base of 80 stays 80.
TEST_F(Accuracy, AStageRowWhoseDivisorIsZeroDividesAsOne) {
  set_moves({MoveDef{1}});
  wazaDataBiosSetAvg(wazaDataBiosGetPtr(1), 80);
  set_creature(out(0), Creature{});
  set_creature(out(1), Creature{});
  engage(1);
  fight_waza_hit_kakuritu_data[6 * 2 + 1] = 0;
  struct Case {
    uint32_t draw;
    uint8_t expected;  // 1 hit, 2 miss
  } cases[] = {{79, 1}, {80, 2}};
  for (const Case& c : cases) {
    ScriptedRand::arm({c.draw});
    run_check();
    ScriptedRand::disarm();
    EXPECT_EQ(result(), c.expected) << c.draw;
  }
}

TEST_F(Accuracy, StageRowsAreBoundedByTheirTablesCounts) {
  const uint8_t* row = fightWazaHitKakurituDataBiosGetPtr(12);
  ASSERT_EQ(row, fight_waza_hit_kakuritu_data + 24);
  EXPECT_EQ(fightWazaHitKakurituDataBiosGetKake(row), 9u);
  EXPECT_EQ(fightWazaHitKakurituDataBiosGetWaru(row), 3u);
  EXPECT_EQ(fightWazaHitKakurituDataBiosGetPtr(13), nullptr) << "a stage at the count";
  EXPECT_EQ(fightWazaHitKakurituDataBiosGetKake(nullptr), 1u) << "no row multiplies by 1";
  EXPECT_EQ(fightWazaHitKakurituDataBiosGetWaru(nullptr), 1u);
  fight_waza_hit_kakuritu_data_number = 40;
  EXPECT_EQ(fightWazaHitKakurituDataBiosGetPtr(16), nullptr) << "never past the 16 rows the data holds";
  EXPECT_EQ(fightWazaCriticalDataBiosGetPtr(4), fight_waza_critical_data + 4);
  EXPECT_EQ(fightWazaCriticalDataBiosGetPtr(5), nullptr);
  EXPECT_EQ(fightWazaCriticalDataBiosGetBunbo(4), fight_waza_critical_data[4]);
  EXPECT_EQ(fightWazaCriticalDataBiosGetBunbo(5), 0u);
}

TEST_F(Accuracy, ProtectionStopsProtectableMovesBeforeAnyRoll) {
  for (uint8_t protectable : {uint8_t(0), uint8_t(1)}) {
    set_moves({MoveDef{1}});
    wazaDataBiosSetAvg(wazaDataBiosGetPtr(1), 100);
    wazaDataBiosSetMamoru(wazaDataBiosGetPtr(1), protectable);
    Creature d;
    d.conditions = {43};
    set_creature(out(0), Creature{});
    set_creature(out(1), d);
    engage(1);
    memset(reinterpret_cast<void*>(uintptr_t(WS_WORK_BYTES)), 0, 8);
    ScriptedRand::arm(protectable ? std::vector<uint32_t>{} : std::vector<uint32_t>{0});
    run_check();
    ScriptedRand::disarm();
    EXPECT_EQ(result(), protectable ? 2 : 1) << int(protectable);
    EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 6), protectable ? 1 : 0) << int(protectable);
    // The protection opcode alone.
    engage(1);
    Asm a(kScript + 0x100);
    a.op("wsCmd40").to("miss").op("wsCmd2E").u32(kResult).u8(1).op("WS_SEQRET");
    a.label("miss").op("wsCmd2E").u32(kResult).u8(2).op("WS_SEQRET");
    wsRunScript(nullptr, a.place(), 0);
    EXPECT_EQ(result(), protectable ? 2 : 1) << int(protectable);
  }
}

TEST_F(Accuracy, TargetChoiceByTargetKind) {
  set_moves({MoveDef{1}, MoveDef{174}});
  set_creature(out(0), Creature{});
  set_creature(out(1), Creature{});
  engage(1);
  const u32 self = kxtest::addr32(out(0)), foe = kxtest::addr32(out(1));
  struct Case {
    uint16_t move;
    s32 pick, kind;
    u32 expected;
    std::vector<uint32_t> draws;
  } cases[] = {
      {1, 0, 0, 0, {}},  // one opponent, not picking: none
      {1, 1, 0, foe, {7}},  // one opponent, picking: a random other creature
      {1, 0, 1, 0, {}},  // both opponents, not picking
      {1, 1, 1, foe, {}},  // both opponents: the first of the other side
      {1, 1, 2, self, {}},  // the user
      {1, 0, 5, 0, {}},  // the user, not picking
      {1, 1, 3, foe, {3}},  // a random opponent
      {1, 1, 9, 0, {}},  // no such kind
      {174, 1, 0, self, {}},  // the curse move of a creature without type 7
  };
  for (const Case& c : cases) {
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(fightSeqSelectTarget(out(0), c.move, 1, nullptr, c.pick, 0, c.kind), c.expected)
        << c.move << " pick " << c.pick << " kind " << c.kind;
    ScriptedRand::disarm();
  }
}

}  // namespace
}  // namespace wstest

int __wrap_pc_battle_log_line(void) {
  return wstest::g_battleLog >= 0 ? wstest::g_battleLog : __real_pc_battle_log_line();
}
