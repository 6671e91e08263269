// Power and HP formula opcodes on FakeBattle, each with its exact draws: the present's roll
// bytes, the magnitude ladder, the hit-count draw, the HP-change rewrites, the low-HP and
// HP-scaled powers (with a maximum HP of 0 counting as full), stockpiling and swallowing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "moves/fight_formulas.h"
#include "moves/ws_power.h"
#include "moves_fixture.h"
#include "msg/msgctrl.h"
#include "records/waza_data.h"

namespace wstest {
namespace ws_power_test {
namespace {

// The opcode under test is placed at this address, with its jump target 0x200 bytes further on and
// the marker byte at 0x80379000, so the three don't overlap.
constexpr uint32_t kScript = 0x80378100u;

// The tests read the attacker's move record by field id: 45 holds the HP change (negative heals),
// 46 the damage dealt, 47 the power and 49 the number of hits.
class WsPower : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}});
    reset();
  }
  // Tables of cases call this before each row, so HP, stages and the server flags of one row can't
  // leak into the next. The expected values rest on its creatures having 200 of 200 HP.
  void reset() {
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(1);
    wsSetServerStatusFlag(0);
  }
  // The status getter's result is cast to signed because healing is stored as a negative number,
  // such as -50.
  static int32_t field(uint16_t id) { return int32_t(wazaGetStatus(move_record(out(0)), 0, id, 0)); }
  static void set(uint16_t id, int32_t v) { wazaSetStatus(move_record(out(0)), 0, id, 0, uint32_t(v)); }
};

// Where the run went: 1 on past the opcode, 2 its jump (to 0x80378300), 3 to 5 the
// present's fixed scripts; each place stores its marker.
uint32_t ending(const std::string& name, std::vector<uint8_t> operands) {
  constexpr uint32_t kVars = 0x80379000u;
  Asm a(kScript);
  a.op(name);
  for (uint8_t b : operands) a.u8(b);
  // This marker is reached only if the opcode consumed exactly its operands and fell through; a
  // jump lands on the script below instead.
  a.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
  a.place();
  Asm j(0x80378300u);
  j.op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
  j.place();
  for (uint32_t at :
       {uint32_t(WS_PRESENT_DAMAGE_SCRIPT), uint32_t(WS_PRESENT_FULL_SCRIPT), uint32_t(WS_PRESENT_HEAL_SCRIPT)}) {
    Asm f(at);
    f.op("wsCmd2E").u32(kVars).u8(uint8_t(at == WS_PRESENT_DAMAGE_SCRIPT ? 3 : at == WS_PRESENT_FULL_SCRIPT ? 4 : 5));
    f.op("WS_SEQRET");
    f.place();
  }
  *reinterpret_cast<uint8_t*>(uintptr_t(kVars)) = 0;
  // The marker byte was zeroed just before, so a result of 0 means that no marker was reached, and
  // a value from an earlier run can't pass for this one.
  wsRunScript(nullptr, kScript, 0);
  return *reinterpret_cast<uint8_t*>(uintptr_t(kVars));
}
// The jump operand is the address 0x80378300 with its high byte first, as the script stores it.
std::vector<uint8_t> jump_to_marker() { return {0x80, 0x37, 0x83, 0x00}; }

TEST_F(WsPower, ThePresentRollsItsPowerOrHeals) {
  struct Case {
    uint32_t draw;
    uint16_t hp;
    uint32_t ending;  // 3 damage script, 4 full, 5 heal
    int32_t power;
  } cases[] = {{101, 200, 3, 40},  {102, 200, 3, 80},  {177, 200, 3, 80}, {178, 200, 3, 120},
               {203, 200, 3, 120}, {0x1CC, 200, 4, 0}, {204, 100, 5, 0},  {0xFF00 + 101, 200, 3, 40}};
  // Only the low byte of the draw counts: up to 101 gives 40, up to 177 gives 80, up to 203 gives
  // 120, and the rest heal. So 0x1CC rolls 204 and heals, while 0xFF00 + 101 rolls 101.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    reset();
    record(out(1))->hp = c.hp;
    // Condition 67 is set beforehand so that its removal shows: the heal takes it away, a target
    // at full HP keeps it.
    joutaiWriteJoutaiDataId(move_record(out(0)), 67, 0);
    ScriptedRand::arm({c.draw});
    EXPECT_EQ(ending("wsCmdB7", {}), c.ending);
    ScriptedRand::disarm();
    if (c.ending == 3) {
      EXPECT_EQ(field(47), c.power);
    } else {
      EXPECT_EQ(field(45), -50) << "a quarter of the maximum HP";
      EXPECT_EQ(fightWazaIsJoutaiDataId(move_record(out(0)), 67) != 0, c.ending == 4);
    }
  }
}

TEST_F(WsPower, TheMagnitudeLadder) {
  const std::pair<uint32_t, std::pair<int32_t, uint32_t>> cases[] = {
      {4, {10, 4}},  {5, {30, 5}},  {14, {30, 5}},  {15, {50, 6}},  {34, {50, 6}},   {35, {70, 7}},    {64, {70, 7}},
      {65, {90, 8}}, {84, {90, 8}}, {85, {110, 9}}, {94, {110, 9}}, {95, {150, 10}}, {199, {150, 10}}, {200, {10, 4}},
  };
  // The draw is taken modulo 100, which is why 199 lands on the top step as 99 and 200 starts
  // again at the bottom as 0.
  for (const auto& [draw, expected] : cases) {
    ScriptedRand::arm({draw});
    EXPECT_EQ(ending("wsCmdB9", {}), 1u);
    ScriptedRand::disarm();
    EXPECT_EQ(field(47), expected.first) << draw;
    EXPECT_EQ(msgctrlGetValue(47), expected.second) << draw;
  }
}

TEST_F(WsPower, TheHitCountDrawNeverGivesOneOrSix) {
  const std::pair<std::vector<uint32_t>, int32_t> cases[] = {
      {{0}, 2}, {{1}, 3}, {{2, 0}, 2}, {{3, 1}, 3}, {{6, 2}, 4}, {{7, 3}, 5}, {{0xFFFF, 0xFFFF}, 5}};
  // The draw's low two bits decide: 0 or 1 gives 2 or 3 hits at once, while 2 or 3 draws again and
  // adds 2 to the new low bits. Thus 6 reads as 2, and the second draw of 2 makes 4 hits. With
  // even draws, 2 and 3 hits come up three times in eight each, 4 and 5 once in eight.
  for (const auto& [draws, count] : cases) {
    ScriptedRand::arm(draws);
    EXPECT_EQ(ending("wsCmd8D", {0}), 1u);
    ScriptedRand::disarm();
    EXPECT_EQ(field(49), count);
  }
  EXPECT_EQ(ending("wsCmd8D", {4}), 1u);
  EXPECT_EQ(field(49), 4) << "a fixed count draws nothing";
}

TEST_F(WsPower, HpChangesAndPowers) {
  struct Case {
    const char* name;
    std::function<void()> before;
    const char* op;
    std::vector<uint8_t> operands;
    uint32_t ending;
    uint16_t field;
    int32_t value;
  } cases[] = {
      {"0x80 mode 0 negates", [] { set(45, 30); }, "wsCmd80", {0}, 1, 45, -30},
      {"0x80 mode 1 halves, at least 1", [] { set(45, 1); }, "wsCmd80", {1}, 1, 45, 1},
      {"0x80 mode 1 at most half the defender's maximum",
       [] {
         set(45, 300);
         // Half of 300 would be 150, but the cap is half of this maximum, 50.
         record(out(1))->status[VEXLORN_STAT_MAXHP] = 100;
       },
       "wsCmd80",
       {1},
       1,
       45,
       50},
      {"0x80 mode 2 doubles", [] { set(45, 21); }, "wsCmd80", {2}, 1, 45, 42},
      // A damaged word wraps as the console's 32-bit arithmetic does.
      {"0x80 mode 2 wraps", [] { set(45, 0x4C000000u); }, "wsCmd80", {2}, 1, 45, int32_t(0x98000000u)},
      {"0x80 mode 0 of the lowest word", [] { set(45, 0x80000000u); }, "wsCmd80", {0}, 1, 45, INT32_MIN},
      {"0x88 half the damage dealt", [] { set(46, 41); }, "wsCmd88", {}, 1, 45, -20},
      {"0x88 at least 1", [] { set(46, 1); }, "wsCmd88", {}, 1, 45, -1},
      {"0x94 half the defender's HP", [] { record(out(1))->hp = 77; }, "wsCmd94", {}, 1, 45, 38},
      {"0x9F the level", [] { record(out(0))->level = 37; }, "wsCmd9F", {}, 1, 45, 37},
      {"0xD8 the HP difference", [] { record(out(0))->hp = 20; }, "wsCmdD8", jump_to_marker(), 1, 45, 180},
      {"0xD8 fails when not lower", [] {}, "wsCmdD8", jump_to_marker(), 2, 45, 0},
      {"0x7B costs half the user's maximum",
       [] { record(out(0))->hp = 150; },
       "wsCmd7B",
       {0x80, 0x37, 0x83, 0x00, 17},
       1,
       45,
       -100},
      {"0x7B fails at full HP", [] {}, "wsCmd7B", {0x80, 0x37, 0x83, 0x00, 18}, 2, 45, -100},
      {"0xBC maximises attack for half the HP", [] {}, "wsCmdBC", jump_to_marker(), 1, 45, 100},
      {"0xBC fails at half HP", [] { record(out(0))->hp = 100; }, "wsCmdBC", jump_to_marker(), 2, 45, 0},
      {"0xD9 scales the power by HP",
       [] {
         set(47, 150);
         // 150 * 50 / 200 is 37.5, cut down to 37.
         record(out(0))->hp = 50;
       },
       "wsCmdD9",
       {},
       1,
       47,
       37},
      {"0xD9 at least 1",
       [] {
         set(47, 150);
         record(out(0))->hp = 1;
       },
       "wsCmdD9",
       {},
       1,
       47,
       1},
      {"0xD9 not for the second opponent",
       [] {
         set(47, 150);
         record(out(0))->hp = 50;
         // With this flag set the opcode leaves the power at 150 instead of scaling it to 37.
         wsSetServerStatusFlag(0x200);
       },
       "wsCmdD9",
       {},
       1,
       47,
       150},
      {"0xD9 maximum HP 0 counts as full",
       [] {
         set(47, 150);
         record(out(0))->hp = 0;
         record(out(0))->status[VEXLORN_STAT_MAXHP] = 0;
       },
       "wsCmdD9",
       {},
       1,
       47,
       150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    set(45, 0);
    // Runs after the reset and the clearing of field 45, so a row's own values stand and a failing
    // row that writes nothing reads 0.
    c.before();
    EXPECT_EQ(ending(c.op, c.operands), c.ending);
    // Checked after jumps too: 0x7B at full HP still leaves -100, because it writes the amount
    // even when it fails.
    EXPECT_EQ(field(c.field), c.value);
  }
  EXPECT_EQ(out(0)->abicnt[0], 6) << "the last reset leaves the stage";
}

TEST_F(WsPower, TheLowHpPowerReadsTheTableWithMaximumHpZeroAsFull) {
  // Pairs of an upper limit and a power, in rising order, with HP measured in 48ths of the
  // maximum. 50 of 200 is 12, past 9 but within 16, so the power is 80.
  const uint8_t table[12] = {1, 200, 4, 150, 9, 100, 16, 80, 32, 40, 48, 20};
  memcpy(JitabataTbl, table, 12);
  struct Case {
    uint16_t hp, maxHp;
    int32_t power;
  } cases[] = {{1, 200, 200}, {200, 200, 20}, {0, 0, 20}, {50, 200, 80}};
  for (const Case& c : cases) {
    reset();
    record(out(0))->hp = c.hp;
    record(out(0))->status[VEXLORN_STAT_MAXHP] = c.maxHp;
    EXPECT_EQ(ending("wsCmdAC", {}), 1u);
    EXPECT_EQ(field(47), c.power) << c.hp << "/" << c.maxHp;
  }
}

TEST_F(WsPower, StockpileAndSwallow) {
  // Condition 45's record, at 20 bytes a record, is filled in here because the stockpile opcode
  // relies on its stacking rule and limit.
  lbl_8035BBA8[45 * 20 + 2] = 4;  // stacking
  lbl_8035BBA8[45 * 20 + 3] = 3;  // at most three
  // Swallowing restores max HP / 2^(3 - s).
  const std::pair<int32_t, int32_t> heals[] = {{3, -200}, {2, -100}, {1, -50}};
  for (const auto& [stacks, heal] : heals) {
    reset();
    // Below full HP, since swallowing is refused at full HP.
    record(out(0))->hp = 10;
    for (int32_t i = 0; i < stacks; ++i) EXPECT_EQ(ending("wsCmd85", {}), 1u);
    EXPECT_EQ(msgctrlGetValue(47), uint32_t(stacks));
    EXPECT_EQ(ending("wsCmd87", jump_to_marker()), 1u);
    // The amount isn't cut to the HP missing: three stacks give -200 though only 190 are lost.
    EXPECT_EQ(field(45), heal) << stacks;
    EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_A), stacks);
    EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 45));
  }
  // Without stacks, or at full HP, it fails with its variants.
  reset();
  EXPECT_EQ(ending("wsCmd87", jump_to_marker()), 2u);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 5), 0);
  EXPECT_EQ(ending("wsCmd85", {}), 1u);
  // One stack is held but HP is full: the swallow fails with variant 1 rather than 0, and still
  // uses up the stack, so the count below starts from nothing.
  EXPECT_EQ(ending("wsCmd87", jump_to_marker()), 2u);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 5), 1);
  EXPECT_FALSE(fightOutVexlornIsVexlornJoutaiDataId(out(0), 45));
  // A fourth stockpile fails.
  for (int i = 0; i < 3; ++i) ending("wsCmd85", {});
  // 0x85 has no jump operand, so the refused fourth runs on like the others and only the work byte
  // tells of the failure.
  EXPECT_EQ(ending("wsCmd85", {}), 1u);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_BYTES + 5), 1);
}

}  // namespace
}  // namespace ws_power_test
}  // namespace wstest
