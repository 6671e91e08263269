// Damage application and the result messages on FakeBattle: the HP change through or past
// a substitute with its records, the HP bar's end of an emptied substitute, the result
// message and its several results one after another, the message-open flag, and the
// animation opcode's miss and switched-off paths.
#include <gtest/gtest.h>

#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/ws_damage_apply.h"
#include "moves_fixture.h"
#include "records/item_data.h"

namespace wstest {
namespace ws_damage_apply_test {
namespace {

// Scripts, variables and table live at fixed addresses that the helpers cast straight to pointers.
// kTable starts 16 bytes after kVars, just past the block the tests zero, so variables must stay
// below index 16 or they would run into the table.
constexpr uint32_t kScript = 0x80378100u;
constexpr uint32_t kVars = 0x80379000u;
constexpr uint32_t kTable = 0x80379010u;

// Matches the whole event text at any position, so it proves neither order nor count. Clear the
// recorder before the step under test, or an event from an earlier row satisfies the check.
bool saw(const std::string& event) {
  for (const std::string& e : recorder().events) {
    if (e == event) return true;
  }
  return false;
}

class DamageApply : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({MoveDef{2, 80, 0}, MoveDef{3, 80, 10}, MoveDef{144, 80, 0}, MoveDef{220, 80, 0}});
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
    // Each fixed script marks its run in its own variable.
    const uint32_t scripts[] = {WS_NO_ANIMATION_SCRIPT, WS_SUBSTITUTE_GONE_SCRIPT, WS_RESULT_BOTH_SCRIPT,
                                WS_RESULT_ENDURED_SCRIPT, WS_RESULT_ITEM_SCRIPT};
    // wsCmd2F adds its operand to the variable, so each byte counts runs: 0 no animation, 1
    // substitute gone, 2 both, 3 endured, 4 item. The tests refer to these indexes directly, so
    // the order of the array matters.
    for (uint32_t i = 0; i < 5; ++i) Asm(scripts[i]).op("wsCmd2F").u32(kVars + i).u8(1).op("WS_SEQRET").place();
  }
  void TearDown() override {
    // The message table is a global that two tests fill in; zeroing it here keeps their ids from
    // reaching later tests.
    memset(lbl_80279D18, 0, sizeof lbl_80279D18);
    FakeBattle::TearDown();
  }
  static uint8_t var(uint32_t i) { return *reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }
  static uint32_t field(FightOutVexlorn* fo, uint32_t id) { return vexlornGetStatus(fo, 0, id, 0); }
  static uint32_t hp(FightOutVexlorn* fo) { return record(fo)->hp; }
  // Assembles a script of one opcode and its return, then runs it at once. A negative operand
  // means that no operand byte is emitted, which differs from passing 0.
  static void one(const std::string& name, int operand = -1) {
    Asm a(kScript);
    a.op(name);
    if (operand >= 0) a.u8(uint8_t(operand));
    a.op("WS_SEQRET");
    wsRunScript(nullptr, a.place(), 0);
  }
};

TEST_F(DamageApply, TheDamageOpcodeChangesHpThroughOrPastASubstitute) {
  // One row is a complete hit: the state before it, then what the opcode must leave behind. With
  // damage 80 against 50 HP, the HP ends at 0, the dealt amount and fields 283, 258 and 284 are
  // capped at 50, but field 245 keeps the full 80.
  struct Case {
    const char* name;
    uint16_t move;
    int32_t damage;
    uint16_t hp;
    uint32_t substitute;  // 0 none
    uint32_t flags;
    bool missed;
    uint32_t mark283;  // field 283 before
    // Expected:
    uint16_t hpAfter;
    uint32_t dealt;
    uint32_t stored245;
    uint32_t mark283After;
    uint32_t substituteAfter;
    uint32_t physical;  // fields 258 and 284
    uint32_t special;  // fields 260 and 286
    // Expected to be 0 in every row, including those that start with 0x100, 0x120 or 0x100000: the
    // opcode uses up these bits, so they do not carry over to the next hit.
    uint32_t flagsAfter;
  };
  const Case cases[] = {
      {"more than the HP left", 2, 80, 50, 0, 0, false, 0, 0, 50, 80, 50, 0, 50, 0, 0},
      {"a special hit", 3, 30, 200, 0, 0, false, 0, 170, 30, 30, 30, 0, 0, 30, 0},
      {"move 220 is not physical damage", 220, 30, 200, 0, 0, false, 0, 170, 30, 30, 30, 0, 0, 0, 0},
      {"the substitute takes at most its HP", 2, 80, 200, 30, 0, false, 0, 200, 30, 0, 30, 0, 0, 0, 0},
      {"a substitute left standing", 2, 20, 200, 50, 0, false, 0, 200, 20, 0, 20, 30, 0, 0, 0},
      {"bit 0x100 strikes past the substitute", 2, 40, 200, 30, 0x100, false, 0, 160, 40, 40, 40, 30, 40, 0, 0},
      {"healing up to the maximum", 2, -80, 150, 0, 0, false, 0, 200, 7, 0, 0, 0, 0, 0, 0},
      {"bit 0x20 leaves the attacker's record", 2, 30, 200, 0, 0x120, false, 0, 170, 30, 0, 30, 0, 30, 0, 0},
      {"bit 0x100000 leaves the move's records", 2, 30, 200, 0, 0x100000, false, 0, 170, 30, 30, 0, 0, 0, 0, 0},
      {"a miss marks 283", 2, 30, 200, 0, 0, true, 0, 200, 7, 0, 0xFFFF, 0, 0, 0, 0},
      {"a miss keeps a 283 already set", 2, 30, 200, 0, 0, true, 12, 200, 7, 0, 12, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature d;
    d.hp = c.hp;
    if (c.substitute != 0) d.conditions = {20};
    set_creature(out(0), Creature{});
    set_creature(out(1), d);
    engage(c.move);
    // A substitute needs two settings: condition 20 on the creature and this separate HP value.
    if (c.substitute != 0) fightOutVexlornSetJoutaiMigawariHp(out(1), c.substitute);
    FightWaza* r = move_record(out(0));
    r->damage = uint32_t(c.damage);
    // 7 is a marker. The healing row and the miss rows expect it back, which shows that the opcode
    // leaves hitDamage alone there; a start value of 0 could not tell "untouched" from "set to 0".
    r->hitDamage = 7;
    if (c.missed) fightWazaWriteJoutaiDataId(r, 64, 0);
    // The rows expect 0 wherever a record is not written, so leftovers must go first. Field 283 is
    // set apart because its old value matters: a miss turns 0 into 0xFFFF but keeps 12.
    for (uint32_t f : {245u, 246u, 258u, 259u, 260u, 261u, 284u, 285u, 286u, 287u})
      vexlornSetStatus(out(1), 0, f, 0, 0);
    vexlornSetStatus(out(1), 0, 283, 0, c.mark283);
    wsSetServerStatusFlag(c.flags);
    recorder().clear();
    // Operand 18 selects the defender, out(1), as the creature whose HP changes.
    one("wsCmd0B", 18);
    EXPECT_EQ(hp(out(1)), c.hpAfter);
    EXPECT_EQ(r->hitDamage, c.dealt);
    EXPECT_EQ(field(out(1), 245), c.stored245);
    EXPECT_EQ(field(out(1), 283), c.mark283After);
    EXPECT_EQ(fightOutVexlornGetJoutaiMigawariHp(out(1)), c.substituteAfter);
    EXPECT_EQ(field(out(1), 258), c.physical);
    EXPECT_EQ(field(out(1), 284), c.physical);
    EXPECT_EQ(field(out(1), 260), c.special);
    EXPECT_EQ(field(out(1), 286), c.special);
    EXPECT_EQ(wsGetServerStatusFlag(), c.flagsAfter);
    // The substitute's message and its wait of 64 are due only when the substitute really takes
    // the hit: bit 0x100 goes past it, and a miss touches nothing.
    const bool substituted = c.substitute != 0 && (c.flags & 0x100) == 0 && !c.missed;
    EXPECT_EQ(saw("message 30129"), substituted);
    if (substituted) EXPECT_EQ(recorder().waits, std::vector<uint32_t>{64});
    // The source recorded is the attacker's relative target id.
    const uint32_t source =
        fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(0), fightFloorGetStatus(nullptr, 0, 20, 0));
    // Each source field is checked only when its amount was recorded: 246 goes with 245, 285 with
    // 258 and 284, 287 with 260 and 286.
    if (c.stored245 != 0) EXPECT_EQ(field(out(1), 246), source);
    if (c.physical != 0) EXPECT_EQ(field(out(1), 285), source);
    if (c.special != 0) EXPECT_EQ(field(out(1), 287), source);
  }
}

// Damage 25 meets a substitute with 10 HP. wsCmd0B takes the 10 and leaves the creature at 200;
// wsCmd0C then finds the substitute empty and runs the script that shows its end. Condition 20
// must survive both, so a substitute with 0 HP that is still marked present is a valid state at
// this point.
TEST_F(DamageApply, AnEmptiedSubstituteStaysUntilTheAfterMoveSteps) {
  Creature d;
  d.conditions = {20};
  set_creature(out(0), Creature{});
  set_creature(out(1), d);
  engage(2);
  fightOutVexlornSetJoutaiMigawariHp(out(1), 10);
  move_record(out(0))->damage = 25;
  Asm a(kScript);
  a.op("wsCmd0B").u8(18).op("wsCmd0C").u8(18).op("WS_SEQRET");
  wsRunScript(nullptr, a.place(), 0);
  EXPECT_EQ(var(1), 1);  // the substitute's end shown once
  EXPECT_TRUE(fightOutVexlornIsVexlornJoutaiDataId(out(1), 20));
  EXPECT_EQ(fightOutVexlornGetJoutaiMigawariHp(out(1)), 0u);
  EXPECT_EQ(hp(out(1)), 200u);
}

TEST_F(DamageApply, TheResultMessageAnnouncesEachResultInTurn) {
  // Entries 1 to 5 become 31001 to 31005, so a message id reveals which index was used. Entry 0 is
  // set to 0 to cover a miss that has no text.
  for (uint32_t i = 0; i < 6; ++i) lbl_80279D18[i] = 31000 + i;
  lbl_80279D18[0] = 0;
  // The message is the last one shown, while the three counters tell which fixed scripts ran on
  // the way. With 68 and 70 together, the "both" script runs once and 30153 follows; with 70, 71
  // and 65, the "endured" script runs once and 30263 follows.
  struct Case {
    const char* name;
    std::vector<uint16_t> conditions;
    uint8_t index;
    uint32_t message;  // 0 none
    uint8_t both, endured, item;
  };
  const Case cases[] = {
      {"super effective", {65}, 0, 30263, 0, 0, 0},
      {"not very effective", {66}, 0, 30262, 0, 0, 0},
      {"no effect", {67}, 0, 30019, 0, 0, 0},
      {"a miss by its index", {64}, 1, 31001, 0, 0, 0},
      {"a miss whose message is 0", {64}, 0, 0, 0, 0, 0},
      {"a miss with no effect below index 3", {64, 67}, 1, 30019, 0, 0, 0},
      {"a miss with no effect from index 3", {64, 67}, 3, 31003, 0, 0, 0},
      {"a miss past the table's six messages shows none", {64}, 6, 0, 0, 0, 0},
      {"68 then 70", {68, 70}, 0, 30153, 1, 0, 0},
      {"70 then 71 in one", {70, 71, 65}, 0, 30263, 0, 1, 0},
      {"the item alone", {71}, 0, 0, 0, 0, 1},
      {"forbidden", {69}, 0, 30279, 0, 0, 0},
      {"nothing", {}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    record(out(1))->itemDataId = 5;
    engage(2);
    FightWaza* r = move_record(out(0));
    fightWazaInitJoutaiDataId(r, 63);
    for (uint16_t id : c.conditions) fightWazaWriteJoutaiDataId(r, id, 0);
    // This byte picks the miss message, and it also decides between results: with 64 and 67 both
    // set, index 1 gives the no-effect message 30019, but index 3 gives 31003 from the table.
    wsSetWorkByte(WS_WORK_BYTES + 6, c.index);
    // Starts as open so that rows without a message prove that the opcode clears the flag rather
    // than merely leaving it at 0.
    wsSetWorkByte(WS_MESSAGE_OPEN, 1);
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
    fightFloorSetStatus(nullptr, 0, 86, 0, 0);
    recorder().clear();
    fightFloorSetStatus(nullptr, 0, 83, 0, 0);
    one("wsCmd0F");
    EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 83, 0), c.message);
    EXPECT_EQ(wsGetWorkByte(WS_MESSAGE_OPEN), c.message != 0 ? 1 : 0);
    EXPECT_EQ(var(2), c.both);
    EXPECT_EQ(var(3), c.endured);
    EXPECT_EQ(var(4), c.item);
    if (c.item != 0) {
      // Before its script runs, the item result must publish the item id (5, given to the defender
      // above) in field 86 and the holder's address in field 73.
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 86, 0), 5u);
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 73, 0), kxtest::addr32(out(1)));
    }
  }
}

TEST_F(DamageApply, MessagesOpenedHereAreClosedByTheWait) {
  lbl_80279D18[2] = 30500;
  const uint32_t table = kTable;
  for (uint32_t i = 0; i < 3; ++i) {
    uint8_t* e = reinterpret_cast<uint8_t*>(uintptr_t(table + 4 * i));
    const uint32_t id = i == 1 ? 0 : 30600 + i;
    // Script data is big-endian, so the bytes are stored one by one whatever the host's order:
    // 30602 becomes 00 00 77 8A. Entry 1 stays 0, which stands for "no message".
    for (int b = 0; b < 4; ++b) e[b] = uint8_t(id >> (24 - 8 * b));
  }
  set_creature(out(0), Creature{});
  set_creature(out(1), Creature{});
  engage(2);
  struct Case {
    const char* name;
    uint32_t address;
    uint8_t variant;
    uint32_t prepared;
    uint32_t message;
  };
  // A table address makes wsCmd13 pick the entry numbered by the variant byte, so variant 2 reads
  // 30602. Address 0 makes it take the message prepared in floor field 80 instead.
  const Case cases[] = {
      {"by the variant", table, 2, 0, 30602},
      {"the prepared message", 0, 0, 30700, 30700},
      {"a 0 entry shows nothing", table, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wsSetWorkByte(WS_WORK_BYTES + 5, c.variant);
    wsSetWorkByte(WS_MESSAGE_OPEN, 0);
    fightFloorSetStatus(nullptr, 0, 80, 0, c.prepared);
    recorder().clear();
    Asm a(kScript);
    a.op("wsCmd13").u32(c.address).op("wsCmd12").u16(40).op("WS_SEQRET");
    wsRunScript(nullptr, a.place(), 0);
    if (c.message != 0) EXPECT_TRUE(saw("message " + std::to_string(c.message)));
    // wsCmd12 depends on what wsCmd13 did: after a 0 entry nothing is open, so it neither waits
    // nor closes.
    EXPECT_EQ(recorder().waits, c.message != 0 ? std::vector<uint32_t>{40} : std::vector<uint32_t>{});
    EXPECT_EQ(saw("close message"), c.message != 0);
    EXPECT_EQ(wsGetWorkByte(WS_MESSAGE_OPEN), 0);
  }
  // A critical hit shows its message; 0x12 waits only for a message these opcodes opened.
  move_record(out(0))->critical = 2;
  recorder().clear();
  Asm a(kScript);
  // The first wsCmd12 waits 30 and closes the critical-hit message, so the second finds nothing
  // open and its 50 never appears among the waits. wsCmd11 then opens 30601, and with no wait
  // after it the flag ends at 1.
  a.op("wsCmd0D").op("wsCmd12").u16(30).op("wsCmd12").u16(50).op("wsCmd11").u16(30601).op("WS_SEQRET");
  wsRunScript(nullptr, a.place(), 0);
  EXPECT_TRUE(saw("message 30257"));
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 82, 0), 30257u);
  EXPECT_EQ(recorder().waits, std::vector<uint32_t>{30});
  EXPECT_TRUE(saw("message 30601"));
  EXPECT_EQ(wsGetWorkByte(WS_MESSAGE_OPEN), 1);
}

TEST_F(DamageApply, TheSequenceWaitClosesTheCreatureWindowsAfterKinds2And6) {
  struct Case {
    const char* name;
    uint16_t move;
    uint32_t flags;
    uint8_t kind;
    bool closes;
  };
  // Kinds 2 and 6 close the creature windows. Flag 0x80 turns the opcode into a no-op, except for
  // move 144, which behaves as if animations were on.
  const Case cases[] = {
      {"kind 6", 2, 0, 6, true},
      {"kind 2", 2, 0, 2, true},
      {"kind 1 waits only", 2, 0, 1, false},
      {"animations off: nothing", 2, 0x80, 6, false},
      {"animations off but move 144", 144, 0x80, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    engage(c.move);
    wsSetServerStatusFlag(c.flags);
    recorder().clear();
    Asm a(kScript);
    // The increment after the opcode is reached only if the script continues. Variable 8 is not
    // reset between rows, so the five rows add up to the 5 checked at the end.
    a.op("wsCmd0A").u8(c.kind).op("wsCmd2F").u32(kVars + 8).u8(1).op("WS_SEQRET");
    wsRunScript(nullptr, a.place(), 0);
    EXPECT_EQ(saw("close creature menus"), c.closes);
  }
  EXPECT_EQ(var(8), 5);  // each went on past the opcode
}

TEST_F(DamageApply, TheAnimationOpcodeMissesOrRunsItsStandInScript) {
  set_creature(out(0), Creature{});
  set_creature(out(1), Creature{});
  engage(2);
  wsSetWorkByte(WS_ANIM_COUNT_A, 0);
  wsSetWorkByte(WS_ANIM_COUNT_B, 0);
  // Animations switched off: the fixed script stands in and both counters count.
  wsSetServerStatusFlag(0x80);
  one("wsCmd09");
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_A), 1);
  EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_B), 1);
  // A miss closes the creature windows and tries the miss sequence; nothing counts.
  fightWazaWriteJoutaiDataId(move_record(out(0)), 64, 0);
  recorder().clear();
  one("wsCmd09");
  EXPECT_TRUE(saw("close creature menus"));
  EXPECT_EQ(var(0), 1);
  EXPECT_EQ(wsGetWorkByte(WS_ANIM_COUNT_A), 1);
}

}  // namespace
}  // namespace ws_damage_apply_test
}  // namespace wstest
