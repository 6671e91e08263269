// Whether the attacker acts: the pre-move condition steps with their exact draws and the
// step counter that resumes after a message, the PP check, ability 43, protection, the
// announcement and the PP deduction with its pressure cost.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "moves/fight_start_checks.h"
#include "msg/msgctrl.h"
#include "records/vexlorn_data.h"
#include "moves_fixture.h"

namespace wstest {
namespace fight_start_checks_test {
namespace {

// The tests put two creatures and a move into the fake battle, fix the random draws, and let the
// code under test run against small scripts written into game memory. The outcome is read back
// from shared globals: the script position, the machine's state byte, the server status flags, the
// work bytes and the status values of the creatures. The message scripts are replaced by markers,
// so a nested run shows up as a count and a jump as the final position. In StartChecks, prepare()
// comes first in each case because it resets that state; a case's own counts, flags and PP are
// written after it.
constexpr uint32_t kScript = 0x80378000u;
// Byte i from here belongs to kNested[i].
constexpr uint32_t kMarks = 0x80378E00u;
// WS_HITCHECK takes one byte, so this is the WS_SEQRET behind it: ending here means the check let
// the script go on.
constexpr uint32_t kPass = kScript + 1;

// The message scripts the checks run nested, each counting its runs in its own byte.
constexpr uint32_t kNested[] = {WS_SCRIPT_WAKES,   WS_SCRIPT_THAWS, WS_SCRIPT_CONFUSION_ENDS, WS_SCRIPT_INFATUATION,
                                WS_SCRIPT_BOUNCED, WS_SCRIPT_DRAWN, WS_SCRIPT_ANNOUNCE,       WS_SCRIPT_CONFUSION};
// Must keep the order of kNested, since nested_runs() uses one index for both tables.
const char* const kNestedNames[] = {"wakes",   "thaws", "confusion ends", "infatuation",
                                    "bounced", "drawn", "announce",       "confusion"};

uint8_t* marks() { return reinterpret_cast<uint8_t*>(uintptr_t(kMarks)); }

// Turns the counters into text in table order, not in the order the scripts ran. Counts of 2 in
// byte 0 and 1 in byte 7 give "wakes,wakes,confusion"; no runs give an empty string.
std::string nested_runs() {
  std::string out;
  for (size_t i = 0; i < std::size(kNested); ++i) {
    for (uint8_t n = 0; n < marks()[i]; ++n) out += std::string(out.empty() ? "" : ",") + kNestedNames[i];
  }
  return out;
}

// Gives each test marker scripts and a one-opcode script at kScript, then offers prepare() to
// build a case and hit_check() to drive the opcode by hand.
class StartChecks : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    for (size_t i = 0; i < std::size(kNested); ++i) {
      // The marker is placed at the message script's own address, so the code under test needs no
      // hook: it starts the script it normally would, and the run adds 1 to the byte.
      Asm(kNested[i]).op("wsCmd2F").u32(kMarks + uint32_t(i)).u8(1).op("WS_SEQRET").place();
    }
    // kPass depends on this layout, with the check first and the return directly after it.
    Asm(kScript).op("WS_HITCHECK").op("WS_SEQRET").place();
  }

  // Sets the two creatures and the move (slot 0 of the attacker, 10 PP) and engages them.
  void prepare(const Creature& a, const Creature& d, const MoveDef& m) {
    // Move 117 has to be defined as well because the storing case that releases its damage
    // switches to it.
    set_moves({m, MoveDef{1, 40}, MoveDef{117}});
    set_creature(out(0), a);
    set_creature(out(1), d);
    // Status 127 is the move in a slot and 128 its PP. Both go to the creature's record, the place
    // the PP tests read back from.
    vexlornSetStatus(record(out(0)), 0, 127, 0, m.id);
    vexlornSetStatus(record(out(0)), 0, 128, 0, 10);
    engage(m.id);
    // Sixteen bytes cover the eight counters, so a case counts its own runs and none of the
    // previous case's.
    memset(marks(), 0, 16);
    wsSetServerStatusFlag(0);
    memset(reinterpret_cast<void*>(uintptr_t(WS_WORK_BYTES)), 0, 8);
    // This is the step counter the check resumes from. A value left by the previous case would
    // make the next one start in the middle of the steps.
    lbl_8047B644 = 0;
  }

  // Dispatches opcode 0x00 as the machine would while it leaves the position on itself.
  // Answers the position it ends on (the run ended: the script); the frame comes back.
  uint32_t hit_check() {
    // The position, the state byte and a third machine global are borrowed for the run and put
    // back below.
    const uint32_t saved[3] = {lbl_8047B610, lbl_8047B614, lbl_8047B62C};
    lbl_8047B610 = kScript;
    lbl_8047B614 = 0;
    lbl_8047B62C = 0;
    // A step that shows a message leaves the position where it was, so the opcode is called again
    // and continues from its step counter. The loop ends when the position moves or the state
    // becomes nonzero; the limit of 20 calls keeps a check that does neither from hanging the
    // test.
    for (int i = 0; i < 20 && lbl_8047B610 == kScript && lbl_8047B614 == 0; ++i) WS_HITCHECK();
    const uint32_t position = lbl_8047B610;
    // Has to be read before the saved state byte is written back.
    state_ = lbl_8047B614;
    lbl_8047B610 = saved[0];
    lbl_8047B614 = uint8_t(saved[1]);
    lbl_8047B62C = saved[2];
    return position;
  }
  uint8_t state_ = 0;  // the state byte hit_check() ended with
};

// prepare() clears the first eight of these bytes, so a nonzero value comes from the case itself.
uint8_t result_byte(int i) { return reinterpret_cast<uint8_t*>(uintptr_t(WS_WORK_BYTES))[i]; }

// Each row gives the creatures one or two conditions and states the whole effect: the draws used,
// where the script ends, which messages ran nested and whether the move was stopped.
TEST_F(StartChecks, PreMoveStepsActWithTheirExactDraws) {
  struct Case {
    const char* name;
    std::function<void(Creature& a, Creature& d, MoveDef& m)> creatures;
    std::function<void()> after;  // slot counts and buffers once the conditions are written
    std::vector<uint32_t> draws;
    // A WS_SCRIPT_ address here means the check jumped to that script; a message that merely ran
    // on the way is listed in nested instead.
    uint32_t position;
    std::string nested;
    // Separate from the position: the storing rows jump to another script and still leave this
    // flag clear.
    bool stopped;  // the move did not take place (0x80000)
    // The value expected in work byte 5; -1 leaves it unchecked.
    int byte5 = -1;
    std::function<void()> check = [] {};
  };
  // Returns a function instead of writing at once, because the condition the count belongs to is
  // not on the creature until prepare() has run.
  auto counts = [](uint16_t id, int now, int limit) {
    return [=] {
      joutaiSetNowKaisuuJoutaiDataId(out(0), id, now);
      joutaiSetKaisuuJoutaiDataId(out(0), id, limit);
    };
  };
  // In the sleep rows the count is raised before it is compared. With a limit of 3, a count of 0
  // becomes 1 and the sleep lasts, while ability 48 takes 1 to 3 and wakes the creature in the
  // same step. The draws sit next to each other on both sides of a decision: 5 thaws and 6 does
  // not, 4 (binary 100) paralyses and 5 (binary 101) does not.
  Case cases[] = {
      // clang-format off
      {"no condition passes without a draw", [](Creature&, Creature&, MoveDef&) {}, [] {}, {}, kPass, "", false},
      {"asleep, move 173 passes the sleep step and goes on",
       [](Creature& a, Creature&, MoveDef& m) { a.conditions = {8}; m.id = 173; }, counts(8, 0, 3), {}, kPass, "",
       false, -1, [] { EXPECT_EQ(joutaiGetNowKaisuuJoutaiDataId(out(0), 8), 1); }},
      {"asleep, any other move is stopped", [](Creature& a, Creature&, MoveDef&) { a.conditions = {8}; },
       counts(8, 0, 3), {}, WS_SCRIPT_ASLEEP, "", true},
      {"ability 48 counts sleep twice and wakes at the limit",
       [](Creature& a, Creature&, MoveDef&) { a.conditions = {8}, a.ability = 48; }, counts(8, 1, 3), {}, kPass, "wakes",
       false, 0, [] { EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 8)); }},
      {"condition 11 on a creature still fighting wakes the sleeper at once",
       [](Creature& a, Creature& d, MoveDef&) { a.conditions = {8, 23}, d.conditions = {11}; }, counts(8, 0, 3), {},
       kPass, "wakes", false, 1, [] {
         // Waking takes condition 23 away together with sleep, so both are checked.
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 8));
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 23));
       }},
      {"ability 43 sleeps through condition 11",
       [](Creature& a, Creature& d, MoveDef&) { a.conditions = {8}, a.ability = 43, d.conditions = {11}; },
       counts(8, 0, 3), {}, WS_SCRIPT_ASLEEP, "", true},
      {"frozen, a draw of 5 thaws", [](Creature& a, Creature&, MoveDef&) { a.conditions = {7}; }, [] {}, {5}, kPass,
       "thaws", false, 0},
      {"frozen, a draw of 6 stops the move", [](Creature& a, Creature&, MoveDef&) { a.conditions = {7}; }, [] {}, {6},
       WS_SCRIPT_FROZEN, "", true},
      {"frozen with effect 125 passes step 2 and thaws in step 13",
       [](Creature& a, Creature&, MoveDef& m) { a.conditions = {7}, m.sequence = 125; }, [] {}, {6}, kPass, "thaws",
       false, 1, [] { EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 7)); }},
      {"condition 18 stops the move", [](Creature& a, Creature&, MoveDef&) { a.conditions = {18}; }, [] {}, {},
       WS_SCRIPT_CONDITION_18, "", true},
      {"flinching stops the move and raises its flag", [](Creature& a, Creature&, MoveDef&) { a.conditions = {17}; },
       [] {}, {}, WS_SCRIPT_FLINCHED, "", true, -1, [] { EXPECT_EQ(vexlornGetStatus(out(0), 0, 272, 0), 1u); }},
      {"the disabled move is stopped", [](Creature& a, Creature&, MoveDef&) { a.conditions = {41}; },
       [] { joutaiSetIdBuff(out(0), 41, 2); }, {}, WS_SCRIPT_DISABLED, "", true},
      {"another disabled move goes on", [](Creature& a, Creature&, MoveDef&) { a.conditions = {41}; },
       [] { joutaiSetIdBuff(out(0), 41, 3); }, {}, kPass, "", false},
      {"condition 48 stops a move of power 0",
       [](Creature& a, Creature&, MoveDef& m) { a.conditions = {48}, m.power = 0; }, [] {}, {},
       WS_SCRIPT_CONDITION_48, "", true},
      {"confusion at its limit ends with a message", [](Creature& a, Creature&, MoveDef&) { a.conditions = {9}; },
       counts(9, 2, 2), {}, kPass, "confusion ends", false},
      {"confusion, odd draw: the message and the move goes on",
       [](Creature& a, Creature&, MoveDef&) { a.conditions = {9}; }, counts(9, 0, 3), {7}, kPass, "confusion", false, 0,
       [] { EXPECT_EQ(joutaiGetNowKaisuuJoutaiDataId(out(0), 9), 1); }},
      {"confusion, even draw: it hurts itself",
       [](Creature& a, Creature&, MoveDef&) { a.conditions = {9}; }, counts(9, 0, 3), {8}, WS_SCRIPT_CONFUSION, "",
       true, 1, [] {
         // Status 263 marks that the creature hurt itself; the hyper-mode test expects the same
         // mark.
         EXPECT_EQ(vexlornGetStatus(out(0), 0, 263, 0), 1u);
         // Selector 66 names the creature that takes the damage, here the attacker itself. In the
         // formula below, 22 is 2 * 50 / 5 + 2, and 880 / 50 is cut to 17 before the 2 is added.
         EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(0)));
         // Level 50, attack 100 on defence 100, power 40: 2 + 22 * 40 * 100 / 100 / 50 = 19.
         EXPECT_EQ(out(0)->waza.damage, 19u);
       }},
      {"paralysis stops on a draw with the low bits clear",
       [](Creature& a, Creature&, MoveDef&) { a.conditions = {5}; }, [] {}, {4}, WS_SCRIPT_PARALYSED, "", true, -1,
       [] { EXPECT_EQ(vexlornGetStatus(out(0), 0, 262, 0), 1u); }},
      {"paralysis lets other draws pass", [](Creature& a, Creature&, MoveDef&) { a.conditions = {5}; }, [] {}, {5},
       kPass, "", false},
      {"infatuation, odd draw: the message only", [](Creature& a, Creature&, MoveDef&) { a.conditions = {10}; }, [] {},
       {3}, kPass, "infatuation", false},
      {"infatuation, even draw: the message and the move stops",
       [](Creature& a, Creature&, MoveDef&) { a.conditions = {10}; }, [] {}, {2}, WS_SCRIPT_INFATUATED, "infatuation",
       true, -1, [] { EXPECT_EQ(vexlornGetStatus(out(0), 0, 268, 0), 1u); }},
      {"storing below its limit", [](Creature& a, Creature&, MoveDef&) { a.conditions = {12}; }, counts(12, 0, 2), {},
       WS_SCRIPT_STORING, "", false},
      {"storing ends with nothing stored", [](Creature& a, Creature&, MoveDef&) { a.conditions = {12}; },
       counts(12, 1, 2), {}, WS_SCRIPT_STORE_FAILED, "", false, -1,
       [] { EXPECT_NE(wsGetServerStatusFlag() & 0x2000000u, 0u); }},
      {"storing ends with 30 stored: move 117 releases 60 on the dealer",
       [](Creature& a, Creature&, MoveDef&) { a.conditions = {12, 34}; },
       [&] {
         // The count stands at 1 of 2, so this turn's step brings it to the limit and the storing
         // ends.
         counts(12, 1, 2)();
         // Status 245 is the stored damage and 246 its dealer, kept as a relative target id and
         // not as a pointer, hence the conversion.
         vexlornSetStatus(out(0), 0, 245, 0, 30);
         vexlornSetStatus(out(0), 0, 246, 0,
                          fightTargetGetTragetPtrToRelativeHostSideFightTargetId(out(1), fightFloorGetStatus(nullptr, 0, 20, 0)));
       },
       {}, WS_SCRIPT_RELEASING, "", false, -1, [] {
         // The creature's own move was 2; the release replaces it with 117 and doubles the stored
         // 30 to 60.
         EXPECT_EQ(out(0)->waza.useWaza, 117);
         EXPECT_EQ(*reinterpret_cast<uint32_t*>(uintptr_t(WS_RELEASE_DAMAGE)), 60u);
         EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
         EXPECT_FALSE(joutaiIsJoutaiDataId(out(0), 34));
       }},
      // clang-format on
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    MoveDef m{2};
    // Runs before prepare() because a row may change the move's id, as the one with move 173 does,
    // and prepare() both defines and engages that id.
    c.creatures(a, d, m);
    prepare(a, d, m);
    c.after();
    // The list holds the draws in the order they are taken; an empty one stands for a row that
    // should decide without chance.
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(hit_check(), c.position);
    EXPECT_EQ(state_, 0);
    ScriptedRand::disarm();
    EXPECT_EQ(nested_runs(), c.nested);
    // prepare() cleared the flags, so this bit was raised during the run.
    EXPECT_EQ((wsGetServerStatusFlag() & 0x80000u) != 0, c.stopped);
    if (c.byte5 >= 0) EXPECT_EQ(result_byte(5), c.byte5);
    // The counter passed every step once, whatever acted on the way.
    if (c.position == kPass) EXPECT_EQ(lbl_8047B644, 15u);
    // Runs while the case's creatures are still in place, as the next prepare() overwrites them.
    c.check();
  }
}

// The attacker has no condition in these rows, so the steps let it through and the result comes
// from the PP, the defender or the battle's state.
TEST_F(StartChecks, TheMoveItselfIsCheckedAfterTheSteps) {
  struct Case {
    const char* name;
    std::function<void(Creature& a, Creature& d, MoveDef& m)> creatures;
    std::function<void()> after;
    uint32_t flags;
    // kScript means the position did not move at all.
    uint32_t position;
    bool missedMark;  // move condition 64
    // Expected work byte 6, which is 1 when protection blocked the move.
    uint8_t byte6 = 0;
  } cases[] = {
      // clang-format off
      {"no PP left", [](Creature&, Creature&, MoveDef&) {}, [] { vexlornSetStatus(record(out(0)), 0, 128, 0, 0); }, 0,
       WS_SCRIPT_NO_PP, true},
      {"no PP left, but this move needs no PP check", [](Creature&, Creature&, MoveDef&) {},
       [] { vexlornSetStatus(record(out(0)), 0, 128, 0, 0); }, 0x800000, kPass, false},
      {"no PP left, the second opponent's run", [](Creature&, Creature&, MoveDef&) {},
       [] { vexlornSetStatus(record(out(0)), 0, 128, 0, 0); }, 0x200, kPass, false},
      {"a sound move on ability 43", [](Creature&, Creature& d, MoveDef&) { d.ability = 43; },
       [] { wazaSetStatus(nullptr, 2, 23, 0, 1); }, 0, WS_SCRIPT_ABILITY_43, false},
      {"protection blocks a protectable move", [](Creature&, Creature& d, MoveDef&) { d.conditions = {43}; },
       [] { wazaSetStatus(nullptr, 2, 14, 0, 1); }, 0, kPass, true, 1},
      {"effect 26 goes through protection", [](Creature&, Creature& d, MoveDef& m) { d.conditions = {43}, m.sequence = 26; },
       [] { wazaSetStatus(nullptr, 2, 14, 0, 1); }, 0, kPass, false, 0},
      {"a battle with a result ends the run where it is", [](Creature&, Creature&, MoveDef&) {},
       [] { battleSetResult(1); }, 0, kScript, false},
      // clang-format on
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    MoveDef m{2};
    c.creatures(a, d, m);
    prepare(a, d, m);
    c.after();
    // Set after prepare(), which clears the flags.
    wsSetServerStatusFlag(c.flags);
    EXPECT_EQ(hit_check(), c.position);
    // State 2 is how the run ends when the battle already has a result. The position alone would
    // not show it, since it is still on the opcode.
    EXPECT_EQ(state_, c.position == kScript ? 2 : 0);
    // Taken back here so that the result does not end the checks of a later case as well.
    battleSetResult(0);
    // With protection the script still goes on to kPass; what tells the rest of the move that it
    // failed is this mark.
    EXPECT_EQ(fightWazaIsJoutaiDataId(&out(0)->waza, 64) != 0, c.missedMark);
    EXPECT_EQ(result_byte(6), c.byte6);
    // The flag that waives the PP check is used up by it, so it is gone even in the row that set
    // it.
    EXPECT_EQ(wsGetServerStatusFlag() & 0x800000u, 0u);
  }
}

// Runs the PP opcode once per row through the script machine, then the announcement opcode with
// and without a sequence owner.
TEST_F(StartChecks, AnnouncementAndPpDeduction) {
  struct Case {
    const char* name;
    // The target kind decides whose ability 46 can raise the cost; 0 is a single target.
    uint8_t range;
    uint16_t defenderAbility;
    bool noPressure;
    uint32_t flags;
    uint8_t pp;
    // The cost is 1, plus 1 for the opponent's pressure: 10 becomes 8. With 1 PP left a cost of 2
    // stops at 0 and does not wrap around.
    uint8_t ppAfter;
  } cases[] = {
      {"one PP", 0, 0, false, 0, 10, 9},
      {"a single target with pressure", 0, 46, false, 0, 10, 8},
      {"both opponents (kind 4) with pressure", 4, 46, false, 0, 10, 8},
      {"every other creature (kind 6) with pressure", 6, 46, false, 0, 10, 8},
      {"the no-pressure flag costs 1", 0, 46, true, 0, 10, 9},
      {"not below 0", 0, 46, false, 0, 1, 0},
      {"skipped once by 0x800", 0, 0, false, 0x800, 10, 10},
      {"skipped for the second opponent", 0, 0, false, 0x200, 10, 10},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    d.ability = c.defenderAbility;
    MoveDef m{2};
    m.range = c.range;
    prepare(a, d, m);
    // Overwrites the 10 PP that prepare() gave the slot.
    vexlornSetStatus(record(out(0)), 0, 128, 0, c.pp);
    if (c.noPressure) vexlornSetStatus(out(0), 0, 280, 0, 1);
    wsSetServerStatusFlag(c.flags);
    // Replaces the hit-check script that SetUp() placed at the same address.
    Asm(kScript).op("wsCmd03").op("WS_SEQRET").place();
    wsRunScript(nullptr, kScript, 0);
    EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 128, 0), c.ppAfter);
    // The flag holds for one deduction, so it has to be clear after the row that set it.
    EXPECT_EQ(wsGetServerStatusFlag() & 0x800u, 0u);
    // Status 273 records that PP were taken, so it stays 0 in the two skipped rows, where the PP
    // are unchanged.
    EXPECT_EQ(vexlornGetStatus(out(0), 0, 273, 0), c.ppAfter != c.pp ? 1u : 0u);
    // Neither mark may carry over into the next row.
    vexlornSetStatus(out(0), 0, 280, 0, 0);
    vexlornSetStatus(out(0), 0, 273, 0, 0);
  }

  // The announcement: once per move, the message script when the creature has no
  // sequence owner, and result byte 7 cleared either way.
  prepare(Creature{}, Creature{}, MoveDef{2});
  vexlornSetStatus(out(0), 0, 238, 0, 0);
  // The opcode appears twice in one script: the second finds flag 0x400 raised by the first and
  // must stay quiet, so a single "announce" is counted.
  Asm(kScript).op("wsCmd02").op("wsCmd02").op("WS_SEQRET").place();
  // Set to 1 first, because prepare() leaves it 0 and the clearing would not show.
  reinterpret_cast<uint8_t*>(uintptr_t(WS_WORK_BYTES))[7] = 1;
  wsRunScript(nullptr, kScript, 0);
  EXPECT_EQ(nested_runs(), "announce");
  EXPECT_NE(wsGetServerStatusFlag() & 0x400u, 0u);
  EXPECT_EQ(result_byte(7), 0);

  // With an owner whose sequence does not load, nothing is started.
  prepare(Creature{}, Creature{}, MoveDef{2});
  // Any nonzero address counts as an owner here; the work bytes serve because no sequence can be
  // loaded from them.
  vexlornSetStatus(out(0), 0, 238, 0, WS_WORK_BYTES);
  // Drops what the setup recorded, so the events searched below come from this script.
  recorder().clear();
  Asm(kScript).op("wsCmd02").op("WS_SEQRET").place();
  wsRunScript(nullptr, kScript, 0);
  const std::vector<std::string>& ev = recorder().events;
  // The load has to have been tried; otherwise the missing start would prove nothing.
  EXPECT_NE(std::find(ev.begin(), ev.end(), "load"), ev.end());
  EXPECT_EQ(std::find(ev.begin(), ev.end(), "start"), ev.end());
}

}  // namespace

namespace {

// Builds on FakeBattle directly, so it has no marker scripts and no prepare(); the test sets up
// its four creatures itself.
class StartChecksDouble : public FakeBattle {
 protected:
  void SetUp() override {
    // Comes before the base SetUp(), which builds the battle with two creatures on each side when
    // this is set.
    doubles_ = true;
    FakeBattle::SetUp();
  }
};

TEST_F(StartChecksDouble, PressureOnBothOpponentsCostsOneMorePpEach) {
  struct Case {
    const char* name;
    uint8_t range;
    uint16_t abilities[3];  // the two opponents and the partner
    // From 10 PP, 1 is taken for the move and 1 for each counted creature with ability 46. Kind 4
    // with both opponents costs 3 and leaves 7; kind 6 adds the partner, costs 4 and leaves 6.
    uint8_t ppAfter;
  } cases[] = {
      {"kind 4 against two with pressure: 3", 4, {46, 46, 0}, 7},
      {"kind 4 counts only the other side", 4, {46, 0, 46}, 8},
      {"kind 6 counts the partner too", 6, {46, 46, 46}, 6},
      {"a single target counts the defender only", 0, {46, 46, 46}, 8},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoveDef m{2};
    m.range = c.range;
    set_moves({m});
    set_creature(out(0), Creature{});
    Creature o1, o2, partner;
    o1.ability = c.abilities[0];
    o2.ability = c.abilities[1];
    partner.ability = c.abilities[2];
    // The first opponent is also the defender, the one creature a single-target move counts.
    set_creature(out(1), o1);
    set_creature(out(1, 1), o2);
    set_creature(out(0, 1), partner);
    vexlornSetStatus(record(out(0)), 0, 127, 0, 2);
    vexlornSetStatus(record(out(0)), 0, 128, 0, 10);
    engage(2);
    wsSetServerStatusFlag(0);
    Asm(0x80378000u).op("wsCmd03").op("WS_SEQRET").place();
    wsRunScript(nullptr, 0x80378000u, 0);
    EXPECT_EQ(vexlornGetStatus(record(out(0)), 0, 128, 0), c.ppAfter);
  }
}

}  // namespace

namespace {

// The hyper-mode roll of a dark creature in hyper mode: one draw mod 100 against the
// running sums of its nature's seven percentages (here 10 each), and a second draw for the
// move it uses instead.
class HyperMode : public StartChecks {
 protected:
  void SetUp() override {
    StartChecks::SetUp();
    // The table's address is stored in a 32-bit global, so it needs memory that such an address
    // can reach.
    natures_ = static_cast<uint8_t*>(pc_lowmem_alloc(25 * VEXLORN_SEIKAKU_SIZE));
    memset(natures_, 0, 25 * VEXLORN_SEIKAKU_SIZE);
    // Bytes 11 to 17 are the seven percentages. Filling all 25 natures alike makes the creature's
    // own nature irrelevant; the sums run 10, 20 up to 70.
    for (uint32_t n = 0; n < 25; ++n) memset(natures_ + n * VEXLORN_SEIKAKU_SIZE + 11, 10, 7);
    vexlorn_seikaku_data = kxtest::addr32(natures_);
    vexlorn_seikaku_data_number = battletest::count_word(25);
    // Hyper-mode behaviour is on in this kind of battle (floor selector 49).
    reinterpret_cast<uint8_t*>(uintptr_t(fight_kind_data))[21] = 1;
  }
  uint8_t* natures_ = nullptr;
};

TEST_F(HyperMode, TheRollPicksTheBehaviourByTheNaturesSums) {
  // Reads back the switch set in SetUp(); without it the rolls below would be meaningless.
  ASSERT_EQ(fightFloorGetStatus(nullptr, 0, 49, 0), 1u);
  struct Case {
    const char* name;
    bool dark;
    bool movesUsable;
    // The first draw is reduced mod 100, so 105 counts as 5 and 170 as 70, just past the last sum.
    std::vector<uint32_t> draws;
    // 0 lets the chosen move go on, 1 is a refusal, and 2 means the creature acts differently:
    // another move, or hurting itself.
    uint32_t answer;
    uint32_t position;  // 0: unchanged
    uint32_t flagsSet;
  } cases[] = {
      {"not a dark creature: no draw", false, true, {}, 0, 0, 0},
      // The draws: the roll, the move among the usable, the opponent of the target choice.
      {"below 10: another move, drawn among the usable",
       true,
       true,
       {5, 0, 0},
       2,
       WS_SCRIPT_HYPER_OTHER_MOVE,
       0x200400},
      {"below 10 with no usable move: ignores the order", true, false, {105}, 1, WS_SCRIPT_HYPER_REFUSED, 0},
      {"10 to 19: refuses", true, true, {15}, 1, WS_SCRIPT_HYPER_REFUSED, 0},
      {"20 to 29: refuses", true, true, {29}, 1, WS_SCRIPT_HYPER_REFUSED, 0},
      {"30 to 39: hurts itself", true, true, {30}, 2, WS_SCRIPT_HYPER_HURT, 0x80000},
      {"40 to 49: ignores the order", true, true, {45}, 1, WS_SCRIPT_HYPER_REFUSED, 0},
      {"50 to 59: no item to turn to", true, true, {55}, 1, WS_SCRIPT_HYPER_REFUSED, 0},
      {"60 to 69: no one to go back for", true, true, {69}, 1, WS_SCRIPT_HYPER_REFUSED, 0},
      {"70 or above: obeys", true, true, {170}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Creature a, d;
    a.conditions = {62};
    prepare(a, d, MoveDef{2});
    Vexlorn* v = record(out(0));
    // Kept so that the record can be put back at the end of the row.
    const uint16_t dark = v->darkvexlornDataId;
    const auto dp = v->dp;
    v->darkvexlornDataId = c.dark ? 1 : 0;
    v->dp = 0;
    // A dark creature's first slot reads as its dark move 356; disabled (condition 41
    // naming it), nothing is left to choose.
    if (!c.movesUsable) {
      joutaiWriteJoutaiDataId(out(0), 41, 0);
      joutaiSetIdBuff(out(0), 41, 356);
    }
    // The function is called directly and not through hit_check(), so the position is set by hand;
    // finding it unchanged means no script was chosen.
    lbl_8047B610 = kScript;
    msgctrlSetValue(19, 0);
    ScriptedRand::arm(c.draws);
    EXPECT_EQ(_wsHitCheckSub(kxtest::addr32(out(0))), c.answer);
    // The behaviour's messages name the trainer: slot 19 holds the name, not the record.
    FightTrainer* trainer = &lbl_8046DD90.sides[0].trainers[0];
    // The expected name is this trainer's, which is right only while the attacker is its first
    // creature on the field.
    ASSERT_EQ(&trainer->out[0], out(0));
    // The name is expected for every dark creature, even one that obeys, and slot 19 stays 0 for
    // the others.
    EXPECT_EQ(msgctrlGetValue(19), c.dark ? fightTrainerGetNamePtr(trainer) : 0u);
    if (c.dark) {
      EXPECT_NE(msgctrlGetValue(19), 0u);
      EXPECT_NE(msgctrlGetValue(19), kxtest::addr32(trainer));
    }
    ScriptedRand::disarm();
    EXPECT_EQ(lbl_8047B610, c.position != 0 ? c.position : kScript);
    EXPECT_EQ(wsGetServerStatusFlag() & (0x200400u | 0x80000u), c.flagsSet);
    if (c.answer == 2 && c.position == WS_SCRIPT_HYPER_OTHER_MOVE) {
      // The dark move in the first slot is the one drawn, not the ordered move 2.
      EXPECT_EQ(*reinterpret_cast<uint16_t*>(uintptr_t(WS_CALLED_MOVE)), 356);
    }
    if (c.position == WS_SCRIPT_HYPER_HURT) EXPECT_EQ(vexlornGetStatus(out(0), 0, 263, 0), 1u);
    v->darkvexlornDataId = dark;
    v->dp = dp;
    lbl_8047B610 = 0;
  }
}

}  // namespace
}  // namespace fight_start_checks_test
}  // namespace wstest
