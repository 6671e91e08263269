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

TEST_F(AfterMove, SwappedMemoriesFallOnTheSwappedCreatures) {
  // The defender used move 3 on the attacker; with bit 0x1000 the memories are the
  // defender's, as if it had attacked.
  set_moves({MoveDef{2, 80, 0}, MoveDef{3, 60, 4}});
  reset(Creature{}, Creature{});
  fightWazaCreate(&out(1)->waza, 0, 3, 0, 0);
  for (uint32_t f : {239u, 240u, 241u}) vexlornSetStatus(out(1), 0, f, 0, 0);
  for (uint32_t f : {242u, 243u, 244u}) vexlornSetStatus(out(0), 0, f, 0, 0);
  wsSetServerStatusFlag(0x2000000u | 0x1000u);
  run(2, 15, 14);
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(wsGetServerStatusFlag() & 0x1000u, 0u);
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 54, 0), kxtest::addr32(out(1)));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(0)));
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 239, 0), 3u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 240, 0), 3u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 241, 0), 3u);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 242, 0),
            fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(1), fightFloorGetStatus(nullptr, 0, 20, 0)));
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 243, 0), 3u);
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 244, 0), 4u);
  // The first attacker's memories are untouched.
  EXPECT_EQ(vexlornGetStatus(out(0), 0, 240, 0), 0u);
  EXPECT_EQ(vexlornGetStatus(out(1), 0, 243, 0), 0u);
}

// Two a side: a move aimed at both opponents runs its script once more against the
// defender's partner.
class AfterMoveDouble : public AfterMove {
 protected:
  AfterMoveDouble() { doubles_ = true; }
  static constexpr uint32_t kMoveScript = 0x80378600u;
  static constexpr uint32_t kBetween = 0x80379BF4u;
  void SetUp() override {
    AfterMove::SetUp();
    set_moves({MoveDef{2, 80, 0, 4, 3}});
    wazaDataBiosSetDageki(wazaDataBiosGetPtr(2), 1);
    set_script(3, kMoveScript);
    Asm(kMoveScript).op("wsCmd2F").u32(kVars + 3).u8(1).op("WS_SEQRET").place();
    Asm(kBetween).op("wsCmd2F").u32(kVars + 2).u8(1).op("WS_SEQRET").place();
  }
};

TEST_F(AfterMoveDouble, TheSecondTargetRunsTheScriptOnceMore) {
  reset(Creature{}, Creature{});
  wsSetServerStatusFlag(0x2000000u | 0x40u | 0x4000u);
  wsSetWorkByte(WS_PENDING_EFFECT, 5);
  wsSetWorkByte(WS_WORK_7E, 2);
  fightWazaWriteJoutaiDataId(&out(0)->waza, 65, 0);
  out(0)->waza.critical = 2;
  out(0)->waza.damageValue = 3;
  run(0, 0, 16);
  EXPECT_EQ(var(2), 1) << "the fixed script between the targets";
  EXPECT_EQ(var(3), 1) << "the move's script again";
  EXPECT_EQ(var(0), 0) << "the position went to the move's script, not past the opcode";
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1, 1)));
  EXPECT_EQ(counter(), 0);
  EXPECT_EQ(wsGetServerStatusFlag(), 0x2000000u | 0x200u);
  EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 0);
  EXPECT_EQ(wsGetWorkByte(WS_WORK_7E), 0) << "the result message index";
  EXPECT_FALSE(fightWazaIsJoutaiDataId(&out(0)->waza, 65));
  EXPECT_EQ(out(0)->waza.critical, 1) << "the first target's critical hit is not carried over";
  EXPECT_EQ(out(0)->waza.damageValue, 1);

  // Only once: with bit 0x200 set the steps end and the opcode moves on.
  run(0, 0, 16);
  EXPECT_EQ(var(3), 1);
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(counter(), 17);
}

// The restart is a step that fired like any other: in mode 2 the last-step test still
// follows it, so a last step of 0 (the counter the restart sets) ends the steps.
TEST_F(AfterMoveDouble, InModeTwoTheRestartMeetsTheLastStepTest) {
  reset(Creature{}, Creature{});
  wsSetServerStatusFlag(0x2000000u);
  run(2, 0, 16);
  EXPECT_EQ(var(2), 1) << "the fixed script between the targets";
  EXPECT_EQ(var(3), 1) << "the move's script again";
  EXPECT_EQ(var(0), 0) << "a step that fired does not advance";
  EXPECT_EQ(counter(), 17);
}

// A move whose sequence id lies past the script table has no script to run again: the
// run says so and ends instead of reading past the table.
TEST_F(AfterMoveDouble, ASequenceIdPastTheTableEndsTheRun) {
  reset(Creature{}, Creature{});
  wazaDataBiosSetSeqId(wazaDataBiosGetPtr(2), 214);
  wsSetServerStatusFlag(0x2000000u);
  testing::internal::CaptureStdout();
  run(0, 0, 16);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[ws] move 2: sequence id 214 is past the script table's 214 entries"), std::string::npos) << log;
  EXPECT_EQ(var(2), 1) << "the fixed script between the targets ran";
  EXPECT_EQ(var(0), 0) << "the run ended rather than going past the opcode";
}

TEST_F(AfterMoveDouble, NoSecondTargetWithoutAPartnerOrAfterAnEarlyEnd) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool partnerFainted;
    uint8_t kind;
    uint32_t after;
  } cases[] = {
      {"the partner has fainted: only the bit", 0x2000000u, true, 4, 0x2000000u | 0x200u},
      {"the move ended early", 0x2000000u | 0x80000u, false, 4, 0x2000000u | 0x80000u},
      {"a move aimed at one", 0x2000000u, false, 0, 0x2000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature partner;
    if (c.partnerFainted) partner.hp = 0;
    set_creature(out(1, 1), partner);
    wazaDataBiosSetRangeId(wazaDataBiosGetPtr(2), c.kind);
    reset(Creature{}, Creature{});
    wsSetServerStatusFlag(c.flags);
    run(0, 0, 16);
    EXPECT_EQ(var(0), 1);
    EXPECT_EQ(var(2) + var(3), 0);
    EXPECT_EQ(counter(), 17);
    EXPECT_EQ(wsGetServerStatusFlag(), c.after);
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
  }
}

}  // namespace
}  // namespace wstest
