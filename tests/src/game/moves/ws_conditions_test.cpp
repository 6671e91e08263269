// Condition, side, floor and weather opcodes on FakeBattle: the shared shapes (write when
// the check answers 2, else jump or mark the failure) through every handler that uses
// them, the vanish conditions by move, the barriers and their break, weather changes and
// the weather-dependent healing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "moves/ws_conditions.h"
#include "moves_fixture.h"
#include "records/waza_data.h"

namespace wstest {
namespace ws_conditions_test {
namespace {

constexpr uint32_t kScript = 0x80378100u;
constexpr uint32_t kVars = 0x80379000u;

class WsConditions : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {19}, {91}, {291}, {340}});
    // These conditions exclude themselves: a second write is refused (answer 1).
    for (uint16_t id : {15, 27, 37, 38, 40, 48, 72, 73}) lbl_8035BBA8[id * 20 + 2] = 3;
    reset();
  }
  void reset() {
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    joutaiInitAry(side(0)->joutai, 6);
    joutaiInitAry(side(1)->joutai, 6);
    engage(1);
    wsSetServerStatusFlag(0);
    wsSetWorkByte(WS_WORK_BYTES + 5, 9);
  }
  static uint8_t* var(uint32_t i) { return reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }
  // Runs one opcode (with a branch target when `branching`): 1 went on, 2 jumped.
  static uint8_t run_op(const std::string& name, bool branching, std::vector<uint8_t> operands = {}) {
    Asm a(kScript);
    a.op(name);
    for (uint8_t b : operands) a.u8(b);
    if (branching) a.to("jumped");
    a.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
    a.label("jumped").op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
    *var(0) = 0;
    wsRunScript(nullptr, a.place(), 0);
    return *var(0);
  }
  static bool has(FightOutVexlorn* fo, uint16_t id) { return fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0; }
  static uint8_t variant() { return wsGetWorkByte(WS_WORK_BYTES + 5); }
};

TEST_F(WsConditions, WriteWhenItMayElseJump) {
  struct Case {
    const char* op;
    uint32_t side;  // who receives it: 0 attacker, 1 defender
    uint16_t id;
    std::vector<uint16_t> before;  // conditions already on the receiver
    uint8_t ending;
  } cases[] = {
      {"WS_NEWOHARU", 0, 37, {}, 1},  {"WS_NEWOHARU", 0, 37, {37}, 2},  {"WS_ONNEN", 0, 40, {}, 1},
      {"WS_ONNEN", 0, 40, {40}, 2},   {"WS_ICHAMON", 1, 27, {}, 1},     {"WS_ICHAMON", 1, 27, {27}, 2},
      {"WS_CHOUHATSU", 1, 48, {}, 1}, {"WS_CHOUHATSU", 1, 48, {48}, 2}, {"WS_AKUBI", 1, 38, {}, 1},
      {"WS_AKUBI", 1, 38, {38}, 2},   {"WS_AKUBI", 1, 38, {8}, 2},      {"WS_AKUBI", 1, 38, {5}, 2},
  };
  for (const Case& c : cases) {
    reset();
    FightOutVexlorn* r = out(c.side);
    for (uint16_t id : c.before) joutaiWriteJoutaiDataId(r, id, 0);
    SCOPED_TRACE(std::string(c.op) + " with " + std::to_string(c.before.empty() ? 0 : c.before[0]));
    EXPECT_EQ(run_op(c.op, true), c.ending);
    EXPECT_EQ(has(r, c.id), c.ending == 1 || !c.before.empty() && c.before[0] == c.id);
  }
}

TEST_F(WsConditions, WriteWhenItMayAndGoOn) {
  struct Case {
    const char* name;
    const char* op;
    uint16_t move;
    uint32_t flags;
    uint32_t side;
    uint16_t id;  // 0: nothing written
  } cases[] = {
      {"curl", "WS_MARUKUNARU", 1, 0, 0, 26},
      {"foresight", "WS_MIYABURU", 1, 0, 1, 25},
      {"charge", "WS_JUUDEN", 1, 0, 0, 36},
      {"vanish by move 19", "WS_KIERUTAME", 19, 0, 0, 31},
      {"vanish by move 340", "WS_KIERUTAME", 340, 0, 0, 31},
      {"vanish by move 91", "WS_KIERUTAME", 91, 0, 0, 32},
      {"vanish by move 291", "WS_KIERUTAME", 291, 0, 0, 33},
      {"no vanish for move 1", "WS_KIERUTAME", 1, 0, 0, 0},
      {"minimize while really used", "WS_CHIISAKUNARU", 1, 0x2000000u, 0, 35},
      {"minimize otherwise does nothing", "WS_CHIISAKUNARU", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    engage(c.move);
    wsSetServerStatusFlag(c.flags);
    EXPECT_EQ(run_op(c.op, false), 1);
    for (uint16_t id : {25, 26, 31, 32, 33, 35, 36}) EXPECT_EQ(has(out(c.side), id), id == c.id) << id;
  }
  // The vanish state ends with its own move, and not with another.
  reset();
  engage(91);
  joutaiWriteJoutaiDataId(out(0), 31, 0);
  joutaiWriteJoutaiDataId(out(0), 32, 0);
  EXPECT_EQ(run_op("WS_KIERUTAME_AFTAR", false), 1);
  EXPECT_FALSE(has(out(0), 32));
  EXPECT_TRUE(has(out(0), 31));
}

TEST_F(WsConditions, FailMarksAndVariants) {
  // 0x9A: condition 15 on the attacker, else fail mark 69.
  EXPECT_EQ(run_op("wsCmd9A", false), 1);
  EXPECT_TRUE(has(out(0), 15));
  EXPECT_EQ(variant(), 0);
  EXPECT_EQ(run_op("wsCmd9A", false), 1);
  EXPECT_EQ(variant(), 1);
  EXPECT_TRUE(fightWazaIsJoutaiDataId(move_record(out(0)), 69));
  // 0x7E: the barrier of a one-on-one battle names one creature; a second fails.
  EXPECT_EQ(run_op("wsCmd7E", false), 1);
  EXPECT_TRUE(fightSideIsJoutaiDataId(side(0), 72));
  EXPECT_EQ(variant(), 1);
  EXPECT_EQ(run_op("wsCmd7E", false), 1);
  EXPECT_EQ(variant(), 0);
  EXPECT_TRUE(fightWazaIsJoutaiDataId(move_record(out(0)), 64));
  EXPECT_EQ(run_op("wsCmd92", false), 1);
  EXPECT_TRUE(fightSideIsJoutaiDataId(side(0), 73));
  EXPECT_EQ(variant(), 3);
}

TEST_F(WsConditions, BreakingTheBarriersCountsThemForTheAnimation) {
  struct Case {
    bool reflect, screen;
    uint8_t count;
  } cases[] = {{true, true, 3}, {false, true, 1}, {true, false, 2}, {false, false, 0}};
  for (const Case& c : cases) {
    reset();
    if (c.reflect) joutaiWriteJoutaiDataId(side(1), 72, 0);
    if (c.screen) joutaiWriteJoutaiDataId(side(1), 73, 0);
    wsSetWorkByte(WS_ANIM_COUNT_A, 9);
    wsSetWorkByte(WS_ANIM_COUNT_B, 9);
    EXPECT_EQ(run_op("wsCmdEE", false), 1);
    EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_A), c.count);
    EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_B), c.count);
    EXPECT_FALSE(fightSideIsJoutaiDataId(side(1), 72));
    EXPECT_FALSE(fightSideIsJoutaiDataId(side(1), 73));
  }
}

TEST_F(WsConditions, WeatherChangesAndTheSelfHeal) {
  struct Case {
    const char* op;
    uint16_t id;
    uint8_t variant;
  } cases[] = {{"WS_WEATHER_CHANGE", 85, 3}, {"wsCmd7D", 84, 0}, {"wsCmdBB", 83, 4}, {"wsCmdC8", 82, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    joutaiInitAry(&lbl_8046DD90.joutai, 1);
    EXPECT_EQ(run_op(c.op, false), 1);
    EXPECT_TRUE(joutaiIsJoutaiDataId(&lbl_8046DD90, c.id));
    EXPECT_EQ(variant(), c.variant);
  }
  joutaiInitAry(&lbl_8046DD90.joutai, 1);
  // Full HP: the heal fails. Half HP without weather: half the maximum.
  EXPECT_EQ(run_op("wsCmdC0", true), 2);
  record(out(0))->hp = 50;
  EXPECT_EQ(run_op("wsCmdC0", true), 1);
  EXPECT_EQ(s32(wazaGetStatus(move_record(out(0)), 0, 45, 0)), -100);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(0)));
  // Without weather no one takes weather damage, and the type becomes 0.
  EXPECT_EQ(run_op("wsCmd96", false), 1);
  EXPECT_EQ(wazaGetStatus(move_record(out(0)), 0, 45, 0), 0u);
  wazaSetStatus(move_record(out(0)), 0, 48, 0, 7);
  EXPECT_EQ(run_op("wsCmdE9", false), 1);
  EXPECT_EQ(wazaGetStatus(move_record(out(0)), 0, 48, 0), 0u);
}

TEST_F(WsConditions, StageResetAndRampage) {
  out(0)->abicnt[0] = 9;
  out(1)->abicnt[3] = 2;
  EXPECT_EQ(run_op("WS_KUROIKIRI", false), 1);
  EXPECT_EQ(out(0)->abicnt[0], 6);
  EXPECT_EQ(out(1)->abicnt[3], 6);
  wsSetWorkByte(WS_PENDING_EFFECT, 0);
  EXPECT_EQ(run_op("WS_ABARERU", false), 1);
  EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 117);
}

}  // namespace
}  // namespace ws_conditions_test
}  // namespace wstest
