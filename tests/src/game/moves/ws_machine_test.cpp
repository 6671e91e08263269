// The move-script machine: flow, compare and store opcodes, nested runs and end states,
// the move entry, the trace, and damaged scripts (bad opcodes, addresses outside console
// memory, ids past the script table, handlers that never move on).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <unistd.h>

#include "battle/fight_action.h"
#include "moves/ws_flow.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "moves_fixture.h"

namespace wstest {
namespace ws_machine_test {
namespace {

constexpr uint32_t kScript = 0x80378000u;
constexpr uint32_t kSub = 0x80378400u;
constexpr uint32_t kVars = 0x80379000u;  // the tests' work variables

uint8_t* var(uint32_t offset) { return reinterpret_cast<uint8_t*>(uintptr_t(kVars + offset)); }

class WsMachine : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1, 40, 0, 0, 1}, {2, 40, 0, 0, 2}});
    engage(1);
  }
  void run(uint32_t script, uint32_t mode = 0) { wsRunScript(nullptr, script, mode); }
};

TEST_F(WsMachine, RepeatCounterRunsTheBodyCountTimesAndOnceForZeroOrOne) {
  struct Case {
    uint8_t count;
    uint8_t runs;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}};
  for (const Case& c : cases) {
    *var(0) = 0;
    Asm a(kScript);
    a.op("wsCmd26").u8(c.count).label("body").op("wsCmd2F").u32(kVars).u8(1).op("wsCmd27").to("body").op("WS_SEQRET");
    run(a.place());
    EXPECT_EQ(*var(0), c.runs) << int(c.count);
    EXPECT_EQ(out(0)->waza.kaisuu, 0) << int(c.count);
  }
}

TEST_F(WsMachine, CompareKindsJumpOnTheirConditionAndAlwaysAdvance) {
  // Byte 5 against 3: the kinds' answers; kind 6 never jumps.
  struct Case {
    uint8_t kind;
    bool jumps;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {6, false}, {255, false}};
  for (const Case& c : cases) {
    *var(0) = 5;
    *var(1) = 0;
    Asm a(kScript);
    a.op("wsCmd29").u8(c.kind).u32(kVars).u8(3).to("yes");
    a.op("wsCmd2E").u32(kVars + 1).u8(1).op("WS_SEQRET");
    a.label("yes").op("wsCmd2E").u32(kVars + 1).u8(2).op("WS_SEQRET");
    run(a.place());
    EXPECT_EQ(*var(1), c.jumps ? 2 : 1) << int(c.kind);
  }
}

TEST_F(WsMachine, WideVariablesAreNativeOrderAtAnyAlignment) {
  const uint16_t v16 = 0x1234;
  memcpy(var(1), &v16, 2);  // odd address
  const uint32_t v32 = 0x01020304u;
  memcpy(var(7), &v32, 4);
  Asm a(kScript);
  a.op("wsCmd2A").u8(0).u32(kVars + 1).u16(0x1234).to("a");
  a.op("WS_SEQRET");
  a.label("a").op("wsCmd34").u32(kVars + 1).u16(0x8001);
  a.op("wsCmd37").u32(kVars + 1).u16(0x0004);
  a.op("wsCmd2B").u8(0).u32(kVars + 7).u32(0x01020304u).to("b");
  a.op("WS_SEQRET");
  a.label("b").op("wsCmd35").u32(kVars + 7).u32(0xF0000000u);
  a.op("wsCmd38").u32(kVars + 7).u32(0x00000004u);
  a.op("wsCmd2E").u32(kVars + 20).u8(255).op("wsCmd2F").u32(kVars + 20).u8(1);
  a.op("wsCmd2E").u32(kVars + 21).u8(0).op("wsCmd30").u32(kVars + 21).u8(1);
  a.op("WS_SEQRET");
  run(a.place());
  uint16_t got16;
  memcpy(&got16, var(1), 2);
  EXPECT_EQ(got16, 0x9231);
  uint32_t got32;
  memcpy(&got32, var(7), 4);
  EXPECT_EQ(got32, 0xF1020300u);
  EXPECT_EQ(*var(20), 0);
  EXPECT_EQ(*var(21), 255);
}

TEST_F(WsMachine, StringComparesAndCopies) {
  struct Case {
    const char* op;
    const char* first;
    const char* second;
    uint8_t count;
    bool jumps;
  } cases[] = {{"wsCmd2C", "abc", "abc", 3, true},  {"wsCmd2C", "abc", "abd", 3, false},
               {"wsCmd2C", "abc", "xyz", 0, true},  {"wsCmd2D", "abc", "abd", 3, true},
               {"wsCmd2D", "abc", "abc", 3, false}, {"wsCmd2D", "abc", "xyz", 0, false}};
  for (const Case& c : cases) {
    memcpy(var(0), c.first, 3);
    memcpy(var(8), c.second, 3);
    *var(16) = 0;
    Asm a(kScript);
    a.op(c.op).u32(kVars).u32(kVars + 8).u8(c.count).to("yes").op("WS_SEQRET");
    a.label("yes").op("wsCmd2E").u32(kVars + 16).u8(1).op("WS_SEQRET");
    run(a.place());
    EXPECT_EQ(*var(16), c.jumps ? 1 : 0) << c.op << " " << c.first << "/" << c.second << " " << int(c.count);
  }
  // 0x32 reads its index byte again for every byte: a destination over the index moves it.
  const uint8_t table[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  memcpy(var(32), table, 8);
  *var(48) = 1;  // the index, also the destination's first byte
  Asm a(kScript);
  a.op("wsCmd32").u32(kVars + 48).u32(kVars + 32).u32(kVars + 48).u8(3);
  a.op("wsCmd31").u32(kVars + 56).u32(kVars + 32).u8(4).op("WS_SEQRET");
  run(a.place());
  // Byte 0 = table[1] = 11, so the index becomes 11; byte 1 = table[11 + 1] lies past
  // the table in the clear area, byte 2 likewise.
  EXPECT_EQ(*var(48), 11);
  EXPECT_EQ(*var(49), 0);
  EXPECT_EQ(memcmp(var(56), table, 4), 0);
}

TEST_F(WsMachine, SubScriptEndingTheActionReturnsToItsCaller) {
  *var(0) = 0;
  Asm sub(kSub);
  sub.op("wsCmd2F").u32(kVars).u8(1).op("WS_WAZAEND");
  sub.place();
  Asm a(kScript);
  a.op("wsCmd41").u32(kSub).op("wsCmd2F").u32(kVars).u8(10).op("WS_SEQRET");
  lbl_8047B62C = 0x1234;
  run(a.place());
  EXPECT_EQ(*var(0), 11);
  // The caller's frame comes back whole.
  EXPECT_EQ(lbl_8047B62C, 0x1234u);
  EXPECT_EQ(lbl_8047B614, 0);
}

TEST_F(WsMachine, WaitsTypesAbilitiesAndInertOpcodes) {
  out(1)->zokusei[1] = 7;
  out(1)->tokusei = 33;
  Asm a(kScript);
  a.op("wsCmd39").u16(12).op("wsCmd3A").op("wsCmd3B").u8(0xEE).op("wsCmdF1").u32(0xDEADBEEF).op("wsCmdF2");
  a.op("wsCmdF3").u32(0).op("wsCmdF4").op("wsCmdF5");
  a.op("wsCmd42").u8(18).u8(7).to("typed").op("WS_SEQRET");
  a.label("typed").op("wsCmd43").u8(33).to("able").op("WS_SEQRET");
  a.label("able").op("wsCmd2E").u32(kVars).u8(9).op("WS_SEQRET");
  *var(0) = 0;
  run(a.place());
  EXPECT_EQ(*var(0), 9);
  ASSERT_EQ(recorder().waits.size(), 1u);
  EXPECT_EQ(recorder().waits[0], 12u);
}

TEST_F(WsMachine, StatusAccessReadsAndWritesRecordsThroughTheRouters) {
  // Creature record (kind 5) of the defender: HP (field 131) read in three widths and
  // written back; a kind outside 1 to 9 reads 0 and writes nothing.
  record(out(1))->hp = 0x1234;
  const uint32_t recordAt = kxtest::addr32(record(out(1)));
  memcpy(var(0), &recordAt, 4);
  memset(var(8), 0xAA, 12);
  auto status = [](Asm& a, const char* op, uint8_t kind, uint16_t field, uint32_t value) {
    a.op(op).u8(kind).u32(kVars).u32(0).u16(field).u32(0).u32(value);
  };
  Asm a(kScript);
  status(a, "WS_STATUS_GET8", 5, 131, kVars + 8);
  status(a, "WS_STATUS_GET16", 5, 131, kVars + 9);  // odd address
  status(a, "WS_STATUS_GET32", 5, 131, kVars + 12);
  status(a, "WS_STATUS_GET32", 10, 131, kVars + 16);
  a.op("wsCmd2E").u32(kVars + 24).u8(77);
  status(a, "WS_STATUS_SET8", 5, 131, kVars + 24);
  status(a, "WS_STATUS_SET8", 0, 131, kVars + 8);
  a.op("WS_SEQRET");
  run(a.place());
  EXPECT_EQ(*var(8), 0x34);
  uint16_t v16;
  memcpy(&v16, var(9), 2);
  EXPECT_EQ(v16, 0x1234);
  uint32_t v32;
  memcpy(&v32, var(12), 4);
  EXPECT_EQ(v32, 0x1234u);
  memcpy(&v32, var(16), 4);
  EXPECT_EQ(v32, 0u);
  EXPECT_EQ(record(out(1))->hp, 77);
}

TEST_F(WsMachine, TopLevelPlainEndSkipsTheFaintScriptsButClears) {
  // A faint flag is up; the faint script would count.
  out(1)->kizetu = 1;
  Asm faint(WS_FAINT_SCRIPT);
  faint.op("wsCmd2F").u32(kVars).u8(1).op("WS_SEQRET");
  faint.place();
  Asm eoa(WS_END_OF_ACTION_SCRIPT);
  eoa.op("wsCmd2F").u32(kVars + 1).u8(1).op("WS_SEQRET");
  eoa.place();
  struct Case {
    const char* end;
    uint8_t faints, endScripts;
  } cases[] = {{"WS_SEQRET", 0, 0}, {"WS_SPEABIEND", 0, 0}, {"WS_WAZAEND", 1, 1}, {"WS_SEQEND", 1, 1}};
  for (const Case& c : cases) {
    *var(0) = *var(1) = 0;
    wsSetServerStatusFlag(0xFFFFFFFFu);
    wsSetWorkByte(WS_PENDING_EFFECT, 5);
    wsSetWorkByte(WS_ANIM_COUNT_B, 2);
    out(0)->waza.damage = 99;
    Asm a(kScript);
    a.op(c.end);
    lbl_8047B614 = 0;
    run(a.place(), 1);
    EXPECT_EQ(*var(0), c.faints) << c.end;
    EXPECT_EQ(*var(1), c.endScripts) << c.end;
    EXPECT_EQ(wsGetServerStatusFlag(), 0xF1E892AFu & ~0x80200u) << c.end;
    EXPECT_EQ(wsGetWorkByte(WS_PENDING_EFFECT), 0) << c.end;
    EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_B), 0) << c.end;
    EXPECT_EQ(out(0)->waza.damage, 0u) << c.end;
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 244, 0), 9u) << c.end;
    EXPECT_EQ(lbl_8047B614, 0) << c.end;
  }
}

// ---- The move entry and damaged scripts

class WsMove : public WsMachine {
 protected:
  void SetUp() override {
    WsMachine::SetUp();
    fightOutVexlornCreateFightActionAttackWaza(out(0), nullptr, 19, 0, lbl_80375CA8, 1, 0, 0, 0);
    engage(1);
  }
  std::string run_move(uint16_t move) {
    recorder().clear();
    testing::internal::CaptureStdout();
    fightSeqRunWaza(&out(0)->action, move);
    return testing::internal::GetCapturedStdout();
  }
  static bool freed_and_closed() {
    const auto& e = recorder().events;
    return std::find(e.begin(), e.end(), "free sequences") != e.end() &&
           std::find(e.begin(), e.end(), "close message") != e.end();
  }
};

TEST_F(WsMove, TheMoveRunsItsSequenceScriptAndTidiesAfter) {
  *var(0) = 0;
  Asm a(kScript);
  a.op("wsCmd2F").u32(kVars).u8(1).op("WS_SEQRET");
  set_script(1, a.place());
  wazaSetStatus(nullptr, 1, 1, 0, 2001);
  const std::string log = run_move(1);
  EXPECT_EQ(*var(0), 1);
  EXPECT_TRUE(freed_and_closed());
  EXPECT_EQ(log, "");
  EXPECT_EQ(msgctrlGetValue(40), kxtest::addr32(KXmsgGetKXchar(2001))) << "the text of the move's name";
}

TEST_F(WsMove, DamagedScriptsLogEndTheMoveAndTheBattleGoesOn) {
  struct Case {
    const char* name;
    uint16_t sequence;
    std::vector<uint8_t> script;  // empty: the table entry stays 0
    const char* line;
  } cases[] = {
      {"a target that is no creature",
       1,
       {0x64, 0x01},
       "[ws] op 0x64 at 0x80378000: target id names no creature; run ended\n"},
      {"no handler", 1, {0xFE}, "[ws] op 0xFE at 0x80378000: no handler; run ended\n"},
      {"address outside memory",
       1,
       {0x2E, 0x00, 0x00, 0x00, 0x10, 0x01},
       "[ws] op 0x2E at 0x80378000: address 0x00000010 outside console memory; run ended\n"},
      {"address past the space",
       1,
       {0x2E, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
       "[ws] op 0x2E at 0x80378000: address 0xFFFFFFFF outside console memory; run ended\n"},
      {"jump out of memory",
       1,
       {0x28, 0x00, 0x00, 0x20, 0x00},
       "[ws] script position 0x00002000 outside console memory after op 0x28 at 0x80378000; run ended\n"},
      {"jump to itself",
       1,
       {0x28, 0x80, 0x37, 0x80, 0x00},
       "[ws] op 0x28 at 0x80378000 ran 256 times without moving; run ended\n"},
      {"null position",
       1,
       {0x28, 0x00, 0x00, 0x00, 0x00},
       "[ws] script position NULL after op 0x28 at 0x80378000 (script 0x80378000)\n"},
      {"a script that calls itself",
       1,
       {0x41, 0x80, 0x37, 0x80, 0x00, 0x3C},
       "[ws] script 0x80378000 would nest 65 runs deep; not run\n"},
      {"a loop between two positions",
       1,
       {0x28, 0x80, 0x37, 0x80, 0x05, 0x28, 0x80, 0x37, 0x80, 0x00},
       "[ws] script 0x80378000 dispatched 65536 opcodes without ending; run ended\n"},
      {"a record outside memory",
       1,
       {0xF8, 0x05, 0x80, 0x37, 0x90, 0x00, 0, 0, 0, 0, 0x00, 0x83, 0, 0, 0, 0, 0x80, 0x37, 0x90, 0x08},
       "[ws] op 0xF8 at 0x80378000: record outside console memory; run ended\n"},
      {"empty entry", 1, {}, "[waza] move 1: script index 1 slot 0x80379c03 reads 0\n"},
      {"id past the table",
       214,
       {0x3C},
       "[ws] move 2: sequence id 214 is past the script table's 214 entries; nothing run\n"},
  };
  const uint32_t outside = 0x10;
  memcpy(var(0), &outside, 4);  // the record variable of the status case
  for (const Case& c : cases) {
    set_script(1, 0);
    if (!c.script.empty()) {
      memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), c.script.data(), c.script.size());
      set_script(1, kScript);
    }
    const uint16_t move = c.sequence == 214 ? 2 : 1;
    if (c.sequence == 214) wazaDataBiosSetSeqId(wazaDataBiosGetPtr(2), 214);
    out(0)->waza.damage = 5;
    const std::string log = run_move(move);
    if (c.script.empty()) {
      // The empty entry still runs: after its own line the run reports its null position.
      EXPECT_EQ(log.substr(0, strlen(c.line)), c.line) << c.name;
      EXPECT_NE(log.find("[ws] script position NULL after op"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(log, c.line) << c.name;
    }
    EXPECT_TRUE(freed_and_closed()) << c.name;
    // Whatever ran, the action's state is cleared and the frame is the caller's.
    EXPECT_EQ(lbl_8047B614, 0) << c.name;
    if (c.sequence != 214) EXPECT_EQ(out(0)->waza.damage, 0u) << c.name;
  }
  // The battle goes on: the next move runs.
  Asm a(kScript);
  a.op("wsCmd2E").u32(kVars).u8(4).op("WS_SEQRET");
  set_script(1, a.place());
  run_move(1);
  EXPECT_EQ(*var(0), 4);
}

// Opcodes whose operand names the creature they damage, faint, name or cure: target id 11
// names a trainer, whose record a damaged script must not make them read as a creature.
TEST_F(WsMove, OpcodesNamingACreatureRefuseATrainersId) {
  const std::vector<std::vector<uint8_t>> scripts = {{0x0B, 11}, {0x0C, 11}, {0x19, 11, 1, 0x80, 0x37, 0x80, 0x00},
                                                     {0x1A, 11}, {0x1B, 11}, {0x51, 11, 2},
                                                     {0x73, 11}, {0x74, 11}, {0xE2, 11}};
  for (const auto& s : scripts) {
    memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), s.data(), s.size());
    set_script(1, kScript);
    char line[96];
    snprintf(line, sizeof line, "[ws] op 0x%02X at 0x80378000: target id names no creature; run ended\n", s[0]);
    EXPECT_EQ(run_move(1), line);
  }
}

// Opcodes that act on the attacking or defending creature, its move or its trainer's hero,
// run while the battle names none (a damaged script, or one run outside a move): each ends
// the run with its line, and the opcode after it is never reached.
TEST_F(WsMachine, OpcodesWithoutTheCreaturesTheyActOnEndTheRunWithALine) {
  struct Case {
    const char* name;
    std::vector<uint8_t> op;
    bool defenderOnly;  // the attacker stays, the defender is none
    const char* why;
  } cases[] = {
      {"the hit check", {0x00}, false, "no attacker"},
      {"the accuracy check", {0x01, 0x80, 0x37, 0x80, 0x40, 0x00, 0x00}, false, "no attacker or defender"},
      {"... without a defender", {0x01, 0x80, 0x37, 0x80, 0x40, 0x00, 0x00}, true, "no attacker or defender"},
      {"the announcement", {0x02}, false, "no attacker"},
      {"the PP deduction", {0x03}, false, "no attacker"},
      {"the accuracy of a move that never misses", {0x40, 0x80, 0x37, 0x80, 0x40}, false, "no attacker or defender"},
      {"the damage", {0x09}, false, "no attacking creature"},
      {"the damage to a creature", {0x0B, 17}, false, "no creature to damage"},
      {"the HP bar", {0x0C, 18}, true, "no creature for the HP bar"},
      {"the result messages", {0x0F}, false, "no attacking creature"},
      {"a move called at random", {0x9E}, false, "no move to call at random"},
      {"the throw", {0xEF}, false, "no thrower or no target"},
      {"the capture", {0xF0, 0x80, 0x37, 0x80, 0x40}, false, "no thrower or no target"},
      {"... without a target", {0xF0, 0x80, 0x37, 0x80, 0x40}, true, "no thrower or no target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engage(1);
    if (!c.defenderOnly) fightFloorSetStatus(nullptr, 0, 54, 0, 0);
    fightFloorSetStatus(nullptr, 0, 66, 0, 0);
    memset(reinterpret_cast<void*>(uintptr_t(kScript)), 0, 0x80);
    memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), c.op.data(), c.op.size());
    Asm after(kScript + uint32_t(c.op.size()));
    after.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET").place();
    Asm(0x80378040u).op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET").place();  // every jump's target
    *var(0) = 0;
    wsSetServerStatusFlag(0);
    testing::internal::CaptureStdout();
    run(kScript);
    const std::string log = testing::internal::GetCapturedStdout();
    char line[128];
    snprintf(line, sizeof line, "[ws] op 0x%02X at 0x80378000: %s; run ended\n", c.op[0], c.why);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(*var(0), 0) << "nothing after the opcode ran";
  }
}

// The dispatch limit holds for a run and the runs nested in it together: A calls B twice
// and B loops until the limit, so after B's run A ends at its next opcode instead of
// starting B again. Counted per run, a script calling itself twice doubled its work at
// each of 64 levels.
TEST_F(WsMove, NestedRunsShareOneDispatchLimit) {
  const std::vector<uint8_t> a = {0x41, 0x80, 0x37, 0x81, 0x00, 0x41, 0x80, 0x37, 0x81, 0x00, 0x3C};
  const std::vector<uint8_t> b = {0x28, 0x80, 0x37, 0x81, 0x05, 0x28, 0x80, 0x37, 0x81, 0x00};
  memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), a.data(), a.size());
  memcpy(reinterpret_cast<void*>(uintptr_t(kScript + 0x100)), b.data(), b.size());
  set_script(1, kScript);
  EXPECT_EQ(run_move(1),
            "[ws] script 0x80378100 dispatched 65536 opcodes without ending; run ended\n"
            "[ws] script 0x80378000 dispatched 65536 opcodes without ending; run ended\n");
  // A script that calls itself twice: the nesting it is refused is logged once, and the
  // runs end within the one limit.
  const std::vector<uint8_t> twice = {0x41, 0x80, 0x37, 0x80, 0x00, 0x41, 0x80, 0x37, 0x80, 0x00, 0x3C};
  memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), twice.data(), twice.size());
  set_script(1, kScript);
  const std::string log = run_move(1);
  size_t nest = 0;
  for (size_t at = log.find("would nest"); at != std::string::npos; at = log.find("would nest", at + 1)) ++nest;
  EXPECT_EQ(nest, 1u);
  EXPECT_NE(log.find("[ws] script 0x80378000 dispatched 65536 opcodes without ending; run ended\n"), std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 19)
      << "the nesting, sixteen nested endings, the rest left out, and A's own";
  // The next move has the whole limit again.
  set_script(1, kScript + 0x100);
  EXPECT_EQ(run_move(1), "[ws] script 0x80378100 dispatched 65536 opcodes without ending; run ended\n");
}

// Asks about the page of 0xF4F4F4F4 are counted and refused; the rest go to the port.
uint32_t g_unmapped_asks = 0;
int counting_memory(uint32_t address, uint32_t length, int written) {
  if ((address >> 12) == (0xF4F4F4F4u >> 12)) {
    ++g_unmapped_asks;
    return 0;
  }
  return pc_mem_console_range_ok(address, length, written);
}

// A calls B until the dispatch limit and B stores outside memory: within the one outermost
// run the mapping is asked about that page once, and the lines of B's many endings stop
// after sixteen, with one line for the rest; A's own ending is logged.
TEST_F(WsMove, ARunCallingAFailingScriptAgainAndAgainAsksOnceAndLogsAFew) {
  const std::vector<uint8_t> a = {0x41, 0x80, 0x37, 0x81, 0x00, 0x28, 0x80, 0x37, 0x80, 0x00};
  const std::vector<uint8_t> b = {0x2E, 0xF4, 0xF4, 0xF4, 0xF4, 0x01, 0x3C};
  memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), a.data(), a.size());
  memcpy(reinterpret_cast<void*>(uintptr_t(kScript + 0x100)), b.data(), b.size());
  set_script(1, kScript);
  g_unmapped_asks = 0;
  pc_ar_set_main_memory_check(counting_memory);
  const std::string log = run_move(1);
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
  EXPECT_EQ(g_unmapped_asks, 1u);
  std::string expected;
  for (int i = 0; i < 16; ++i)
    expected += "[ws] op 0x2E at 0x80378100: address 0xF4F4F4F4 outside console memory; run ended\n";
  expected += "[ws] more nested runs end in this run; their lines are left out\n";
  expected += "[ws] script 0x80378000 dispatched 65536 opcodes without ending; run ended\n";
  EXPECT_EQ(log, expected);
}

// Game memory that ends at 0x81000000 (the memory past it is still mapped here, so a read
// past the end would go unseen).
int memory_to_81000000(uint32_t address, uint32_t length, int) {
  return address >= 0x80000000u && uint64_t(address) + length <= 0x81000000u ? 1 : 0;
}

// A status opcode's record must lie whole in game memory, not only its first word: the
// router reads the structure of its kind (a creature, a creature on the field, a trainer,
// the hero), and a record that would run past the end is refused while one that fits is
// read.
TEST_F(WsMove, AStatusRecordMustLieWholeInGameMemory) {
  constexpr uint32_t kEnd = 0x81000000u;
  struct Case {
    const char* name;
    uint8_t kind;
    uint16_t field;
    uint32_t record;
    bool refused;
  } cases[] = {
      {"a creature's last word", 5, 131, kEnd - 4, true},
      {"a whole creature", 5, 131, kEnd - VEXLORN_SIZE, false},
      {"a creature on the field in a creature's room", 5, 224, kEnd - VEXLORN_SIZE, true},
      {"a whole creature on the field", 5, 224, kEnd - uint32_t(sizeof(FightOutVexlorn)), false},
      {"a trainer", 9, 72, kEnd - 100, true},
      {"the hero", 3, 12, kEnd - 1000, true},
      {"a species field reads no record", 5, 1, kEnd - 4, false},
  };
  pc_ar_set_main_memory_check(memory_to_81000000);
  for (const Case& c : cases) {
    memcpy(var(0), &c.record, 4);
    const std::vector<uint8_t> script = {
        0xFA, c.kind, 0x80, 0x37, 0x90, 0x00, 0,    0,    0,   0, uint8_t(c.field >> 8), uint8_t(c.field),
        0,    0,      0,    0,    0x80, 0x37, 0x90, 0x08, 0x3C};
    memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), script.data(), script.size());
    set_script(1, kScript);
    EXPECT_EQ(run_move(1), c.refused ? "[ws] op 0xFA at 0x80378000: record outside console memory; run ended\n" : "")
        << c.name;
  }
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
}

// The program's own memory lies below 4 GB too, mapped and writable, but no script
// position or address operand may name it: a damaged script neither reads nor writes it.
uint8_t sProgramByte = 7;

TEST_F(WsMove, ScriptsNeverReachTheProgramsOwnMemory) {
  const uintptr_t host = reinterpret_cast<uintptr_t>(&sProgramByte);
  ASSERT_LT(host, uintptr_t(0x80000000u)) << "the test program lies in the low 2 GB";
  const uint32_t at = uint32_t(host);
  char line[3][160];
  snprintf(line[0], sizeof line[0], "[ws] op 0x2E at 0x80378000: address 0x%08X outside console memory; run ended\n",
           at);
  snprintf(line[1], sizeof line[1], "[ws] op 0x29 at 0x80378000: address 0x%08X outside console memory; run ended\n",
           at);
  snprintf(line[2], sizeof line[2],
           "[ws] script position 0x%08X outside console memory after op 0x28 at 0x80378000; run ended\n", at);
  struct Case {
    const char* name;
    std::vector<uint8_t> script;
    const char* line;
  } cases[] = {
      {"a store", {0x2E, uint8_t(at >> 24), uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at), 0x01}, line[0]},
      {"a compare",
       {0x29, 0x01, uint8_t(at >> 24), uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at), 7, 0x80, 0x37, 0x80, 0x00},
       line[1]},
      {"a jump", {0x28, uint8_t(at >> 24), uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at)}, line[2]},
  };
  for (const Case& c : cases) {
    memcpy(reinterpret_cast<void*>(uintptr_t(kScript)), c.script.data(), c.script.size());
    set_script(1, kScript);
    EXPECT_EQ(run_move(1), c.line) << c.name;
    EXPECT_EQ(sProgramByte, 7) << c.name;
  }
}

TEST_F(WsMove, AMoveWithNoOneToHitRunsNothing) {
  Asm a(kScript);
  a.op("wsCmd2E").u32(kVars).u8(4).op("WS_SEQRET");
  set_script(1, a.place());
  *var(0) = 0;
  record(out(1))->hp = 0;  // the defender fainted and has no partner
  EXPECT_EQ(run_move(1), "");
  EXPECT_EQ(*var(0), 0);
  EXPECT_TRUE(recorder().events.empty());
}

// The trace of a nested run, printed by a child run of this program with VASK_WS_TRACE
// set (the switch is read once per process).
TEST_F(WsMachine, DISABLED_TraceChild) {
  Asm sub(kSub);
  sub.op("wsCmd3A").op("WS_SEQRET");
  sub.place();
  Asm a(kScript);
  a.op("wsCmd41").u32(kSub).op("wsCmd3B").u8(0).op("WS_SEQRET");
  run(a.place());
}

TEST(WsTrace, ANestedRunIsTracedOpcodeByOpcode) {
  const std::string command = "VASK_WS_TRACE=1 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_also_run_disabled_tests --gtest_filter=WsMachine.DISABLED_TraceChild 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string lines;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, p) != nullptr) {
    if (strncmp(buffer, "[ws]", 4) == 0) lines += buffer;
  }
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(lines,
            "[ws] op 0x41 at 0x80378000\n"
            "[ws] op 0x3A at 0x80378400\n"
            "[ws] op 0x3C at 0x80378401\n"
            "[ws] op 0x3B at 0x80378005\n"
            "[ws] op 0x3C at 0x80378007\n");
}

}  // namespace
}  // namespace ws_machine_test
}  // namespace wstest
