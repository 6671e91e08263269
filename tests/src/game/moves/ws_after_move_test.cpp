// The after-move steps of opcode 0x49: the step counter in console memory, the return to
// the interpreter after a step that played a script, the three modes, the end step that
// closes the windows, and the move memories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_bios.h"
#include "moves/ws_after_move.h"
#include "moves_fixture.h"

namespace wstest {
namespace {

constexpr uint32_t kScript = 0x80378100u;
constexpr uint32_t kVars = 0x80379000u;
constexpr uint32_t kRage = 0x80378D02u;
constexpr uint32_t kInflict = 0x8037992Fu;

class AfterMove : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2, 80, 0}});
    wazaDataBiosSetDageki(wazaDataBiosGetPtr(2), 1);
    Asm(kRage).op("wsCmd2F").u32(kVars + 1).u8(1).op("WS_SEQRET").place();
    Asm(kInflict).op("wsCmd2F").u32(kVars + 2).u8(1).op("WS_SEQRET").place();
  }
  void reset(const Creature& a, const Creature& d) {
    set_creature(out(0), a);
    set_creature(out(1), d);
    engage(2);
    vexlornSetStatus(out(1), 0, 284, 0, 30);
    vexlornSetStatus(out(0), 0, 263, 0, 0);
    for (uint32_t f : {240u, 241u}) vexlornSetStatus(out(0), 0, f, 0, 0);
    vexlornSetStatus(out(1), 0, 243, 0, 0);
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 4);
    recorder().clear();
  }
  // The opcode, then a marker that shows the run went past it.
  static void run(uint8_t mode, uint8_t last, uint8_t counter) {
    wsSetWorkByte(WS_AFTER_MOVE_STEP, counter);
    Asm a(kScript);
    a.op("wsCmd49").u8(mode).u8(last);
    a.op("wsCmd2F").u32(kVars).u8(1).op("WS_SEQRET");
    wsRunScript(nullptr, a.place(), 0);
  }
  static uint8_t var(uint32_t i) { return *reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }
  static uint8_t counter() { return wsGetWorkByte(WS_AFTER_MOVE_STEP); }
  static size_t closes() {
    size_t n = 0;
    for (const std::string& e : recorder().events) n += e.rfind("close", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_F(AfterMove, ModeZeroReturnsOnceForRageThenRunsToTheEnd) {
  Creature a, d;
  d.conditions = {19};
  reset(a, d);
  wsSetServerStatusFlag(0x2000000u);
  ScriptedRand::arm({});
  run(0, 0, 0);
  ScriptedRand::disarm();
  EXPECT_EQ(var(1), 1);  // rage announced once
  EXPECT_EQ(out(1)->abicnt[0], 7);
  EXPECT_EQ(var(0), 1);  // went on after the steps
  EXPECT_EQ(counter(), 17);
  EXPECT_EQ(closes(), 0u);  // the windows stay open
  // The memories: the chosen and used move on the attacker, the used move on the defender.
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 240, 0), 2u);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 241, 0), 2u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 243, 0), 2u);
  // Run again without a reset: only the end step, which closes the windows.
  run(0, 0, counter());
  EXPECT_EQ(var(1), 1);
  EXPECT_EQ(var(0), 2);
  EXPECT_EQ(closes(), 3u);
  EXPECT_EQ(counter(), 17);
}

TEST_F(AfterMove, NotReallyUsedLeavesNoUsedMemory) {
  reset(Creature{}, Creature{});
  wsSetServerStatusFlag(0);
  run(0, 0, 0);
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 240, 0), 0xFFFFu);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 241, 0), 0xFFFFu);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 243, 0), 0xFFFFu);
}

TEST_F(AfterMove, ModeOneGoesOnOnlyWhileStepsFire) {
  Creature a, d;
  d.ability = 9;
  reset(a, d);
  ScriptedRand::arm({0});
  run(1, 0, 3);
  ScriptedRand::disarm();
  EXPECT_EQ(var(2), 1);  // the after-damage ability fired once
  EXPECT_EQ(var(0), 1);  // then step 4 fired nothing and the opcode ended
  EXPECT_EQ(counter(), 17);
  // Off the draw, the first step ends it at once.
  reset(a, d);
  ScriptedRand::arm({1});
  run(1, 0, 3);
  ScriptedRand::disarm();
  EXPECT_EQ(var(2), 0);
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(counter(), 17);
}

TEST_F(AfterMove, ModeTwoStopsAtItsLastStep) {
  Creature a, d;
  d.conditions = {19};
  reset(a, d);
  run(2, 3, 1);  // steps 1 and 2, then the counter reaches 3
  EXPECT_EQ(var(1), 0);
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(counter(), 17);
}

TEST_F(AfterMove, ACounterPastTheEndEndsTheSteps) {
  reset(Creature{}, Creature{});
  run(0, 0, 40);
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(closes(), 0u);
}

}  // namespace
}  // namespace wstest
