// Branch opcodes on conditions, abilities, sides, stages and types: each taken and not
// taken, with the lengths they move past and the one change they make (the ability branch
// names its creature).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "moves_fixture.h"

namespace wstest {
namespace ws_branches_test {
namespace {

// Scripts are assembled here and run from the same address, so each run overwrites the one before
// it.
constexpr uint32_t kScript = 0x80378100u;
// One byte here reports how a run ended; run_op clears it first, so a leftover 0 means neither
// ending was reached.
constexpr uint32_t kVars = 0x80379000u;

class WsBranches : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    // Move 1 has to be defined because both tests engage with it.
    set_moves({{1}});
  }
  // 1 fell through, 2 jumped.
  static uint8_t run_op(const std::string& name, const std::vector<uint8_t>& operands) {
    // Builds the opcode, its operands and its branch target, followed by two endings that store 1
    // or 2. The operands must fill exactly the bytes the opcode reads before its target: one too
    // many or too few and the target is read from the wrong place.
    Asm a(kScript);
    a.op(name);
    for (uint8_t b : operands) a.u8(b);
    a.to("jumped");
    a.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
    a.label("jumped").op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
    *reinterpret_cast<uint8_t*>(uintptr_t(kVars)) = 0;
    wsRunScript(nullptr, a.place(), 0);
    return *reinterpret_cast<uint8_t*>(uintptr_t(kVars));
  }
  // The game keeps the major statuses in the creature record (owner selector 124), not in
  // the slots of the creature on the field where the fixture puts its conditions.
  static void keep_in_record(Vexlorn* v, uint16_t id) {
    // Rows are 20 bytes, so condition 4 starts at byte 80. This edits the table shared by every
    // test, and the caller has to save the row beforehand and put it back.
    uint8_t* r = lbl_8035BBA8 + id * 20;
    r[1] = 0;
    r[8] = 0;
    r[9] = 124;
    joutaiWriteJoutaiDataId(v, id, 0);
  }
  // The opcode's three-byte condition operand after the target id: u32 big-endian.
  static std::vector<uint8_t> id32(uint8_t target, uint16_t id) {
    // For example, target 18 with condition 9 gives 18, 0, 0, 0, 9.
    return {target, 0, 0, uint8_t(id >> 8), uint8_t(id)};
  }
};

TEST_F(WsBranches, EachTestJumpsOrFallsThrough) {
  struct Case {
    const char* name;
    std::function<void(Creature& a, Creature& d)> creatures;
    std::string op;
    // Target 17 is the attacker and 18 the defender. wsCmd20 takes target, comparison, stat and
    // value: comparisons 0 to 5 are equal, differs, above, below, bits in common and none in
    // common. An untouched stage is 6, so 6 & 2 leaves a bit and 6 & 1 leaves none. Stat 1 reads
    // stages[0], 2 reads stages[1], but 3 reads stages[4].
    std::vector<uint8_t> operands;
    uint8_t expected;
    uint16_t recordKept = 0;  // a condition the defender's creature record keeps
  } cases[] = {
      {"0x1C id 1 on a major status", [](Creature&, Creature& d) { d.conditions = {6}; }, "WS_CONDITION_CHECK",
       id32(18, 1), 2},
      {"0x1C id 1 without one", [](Creature&, Creature&) {}, "WS_CONDITION_CHECK", id32(18, 1), 1},
      {"0x1C id 1 on a fainted creature still by its status",
       [](Creature&, Creature& d) {
         // Zero HP does not hide a major status from id 1, unlike the check for condition 9 on a
         // fainted creature further down.
         d.hp = 0;
         d.conditions = {8};
       },
       "WS_CONDITION_CHECK", id32(18, 1), 2},
      {"0x1D id 2 on condition 4", [](Creature&, Creature&) {}, "wsCmd1D", id32(18, 2), 2, 4},
      {"0x1D id 2 on sleep", [](Creature&, Creature& d) { d.conditions = {8}; }, "wsCmd1D", id32(18, 2), 1},
      {"0x1C a condition", [](Creature& a, Creature&) { a.conditions = {9}; }, "WS_CONDITION_CHECK", id32(17, 9), 2},
      {"0x1C a condition on a fainted creature",
       [](Creature& a, Creature&) {
         a.hp = 0;
         a.conditions = {9};
       },
       "WS_CONDITION_CHECK", id32(17, 9), 1},
      {"0x1E the ability matches", [](Creature&, Creature& d) { d.ability = 22; }, "wsCmd1E", {18, 22}, 2},
      {"0x1E another ability", [](Creature&, Creature& d) { d.ability = 21; }, "wsCmd1E", {18, 22}, 1},
      {"0x20 stage 7 above 6", [](Creature& a, Creature&) { a.stages[0] = 7; }, "wsCmd20", {17, 2, 1, 6}, 2},
      {"0x20 stage 6 not above 6", [](Creature&, Creature&) {}, "wsCmd20", {17, 2, 1, 6}, 1},
      {"0x20 equal on speed", [](Creature& a, Creature&) { a.stages[4] = 3; }, "wsCmd20", {17, 0, 3, 3}, 2},
      {"0x20 differs", [](Creature&, Creature&) {}, "wsCmd20", {17, 1, 2, 6}, 1},
      {"0x20 below", [](Creature& a, Creature&) { a.stages[1] = 2; }, "wsCmd20", {17, 3, 2, 6}, 2},
      {"0x20 bits in common", [](Creature&, Creature&) {}, "wsCmd20", {17, 4, 6, 2}, 2},
      {"0x20 no bits in common", [](Creature&, Creature&) {}, "wsCmd20", {17, 5, 6, 1}, 2},
      {"0x20 comparison above 5", [](Creature&, Creature&) {}, "wsCmd20", {17, 6, 1, 6}, 1},
      {"0x20 stat index 0 reads no stage", [](Creature&, Creature&) {}, "wsCmd20", {17, 0, 0, 6}, 1},
      {"0x21 has it, expected 1",
       [](Creature& a, Creature&) { a.conditions = {10}; },
       "WS_WAZAKOUKA_CHECK",
       {17, 0, 0, 0, 10, 1},
       2},
      {"0x21 lacks it, expected 0", [](Creature&, Creature&) {}, "WS_WAZAKOUKA_CHECK", {17, 0, 0, 0, 10, 0}, 2},
      {"0x21 lacks it, expected 1", [](Creature&, Creature&) {}, "WS_WAZAKOUKA_CHECK", {17, 0, 0, 0, 10, 1}, 1},
      {"0x22 the second type", [](Creature&, Creature& d) { d.types[1] = 12; }, "WS_CHECK_TYPE", {18, 12}, 2},
      {"0x22 neither type", [](Creature&, Creature&) {}, "WS_CHECK_TYPE", {18, 12}, 1},
      {"0xB4 the defender confused at stage 12",
       [](Creature&, Creature& d) {
         // Both halves are needed: the next two cases drop the confusion, then lower the stage by
         // one, and neither jumps.
         d.conditions = {9};
         d.stages[0] = 12;
       },
       "wsCmdB4",
       {1},
       2},
      {"0xB4 not confused", [](Creature&, Creature& d) { d.stages[0] = 12; }, "wsCmdB4", {1}, 1},
      {"0xB4 stage 11",
       [](Creature&, Creature& d) {
         d.conditions = {9};
         d.stages[0] = 11;
       },
       "wsCmdB4",
       {1},
       1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    c.creatures(a, d);
    set_creature(out(0), a);
    set_creature(out(1), d);
    uint8_t row[20];
    if (c.recordKept != 0) {
      memcpy(row, lbl_8035BBA8 + c.recordKept * 20, sizeof row);
      // Done after set_creature, so the condition lands on the creature already placed for this
      // case.
      keep_in_record(record(out(1)), c.recordKept);
    }
    engage(1);
    // Cleared so that a creature named by an earlier case cannot pass for this one's result.
    fightFloorSetStatus(nullptr, 0, 72, 0, 0);
    // A non-fatal check, so a mismatch still reaches the code that restores the shared row.
    EXPECT_EQ(run_op(c.op, c.operands), c.expected);
    if (c.recordKept != 0) {
      // The condition is removed while the row still describes where it was written; only then
      // does the row go back.
      joutaiInitJoutaiDataId(record(out(1)), c.recordKept);
      memcpy(lbl_8035BBA8 + c.recordKept * 20, row, sizeof row);
    }
    if (c.op == "wsCmd1E") {
      // A taken ability branch leaves the defender's console address here, and one not taken
      // leaves the 0 set before the run.
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 72, 0), c.expected == 2 ? kxtest::addr32(out(1)) : 0u);
    }
  }
}

TEST_F(WsBranches, TheSideConditionBranch) {
  set_creature(out(0), Creature{});
  set_creature(out(1), Creature{});
  engage(1);
  // Both sides start with no conditions, so the first check has to fall through.
  joutaiInitAry(side(0)->joutai, 6);
  joutaiInitAry(side(1)->joutai, 6);
  EXPECT_EQ(run_op("WS_SIDECONDITION_CHECK", {18, 0, 72}), 1);
  joutaiWriteJoutaiDataId(side(1), 72, 0);
  EXPECT_EQ(run_op("WS_SIDECONDITION_CHECK", {18, 0, 72}), 2);
  // The condition sits on the defender's side only, so asking about the attacker's side falls
  // through.
  EXPECT_EQ(run_op("WS_SIDECONDITION_CHECK", {17, 0, 72}), 1);
  joutaiInitAry(side(1)->joutai, 6);
}

}  // namespace
}  // namespace ws_branches_test
}  // namespace wstest
