// One stat-stage change: rises and falls with their limits, the side's condition 76, the
// shielded defender, the abilities that keep stats, quiet and announced protections, and
// the result each gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "added_effects_fixture.h"
#include "msg/kx_msg_text.h"
#include "msg/msgctrl.h"
#include "records/waza_data.h"

namespace wstest {
namespace {

// Each row prepares the defender or its side, calls wsStatBuffChange() directly and compares
// everything the call can leave behind. That is the result, the stage, the message variant, the
// script position, the announced scripts and the miss and reflect marks. Stages run from 0 to 12
// and start at 6. reset() comes before a row's setup, which then adds the one protection or limit
// being tested.
class StatStages : public AddedEffectsBattle {};

// Where the script stands before each call; still being here afterwards means the call did not
// redirect it.
constexpr uint32_t kAt = 0x80378F00u;
constexpr uint32_t kContinue = 0x80378F80u;

TEST_F(StatStages, ProtectionsLimitsAndResults) {
  struct Case {
    const char* name;
    // In the code, 0x10 and 0x20 are one and two stages and 0x80 makes it a fall, so 0xA0 falls by
    // two. In the flags, 1 asks for the message, 0x20 skips the reflect check, 0x40 picks the
    // attacker and 0x80 makes the fall unpreventable.
    uint8_t code, index, flags;
    std::function<void()> setup;
    // 0 does not prove a change: a rise at stage 12 gives 1 when quiet, but 0 with a miss mark
    // when the message was asked for.
    uint8_t result;
    uint8_t stage;  // after, of the stat changed (attack unless named)
    uint8_t variant;  // 0xEE: not set
    uint32_t position;  // after
    std::string scripts;
  } cases[] = {
      {"the defender's attack rises", 0x10, 1, 0, [] {}, 0, 7, 1, kAt, ""},
      {"the attacker's by two", 0x20, 1, 0x40, [] {}, 0, 8, 0, kAt, ""},
      {"no rise past 12", 0x10, 1, 0, [] { out(1)->abicnt[0] = 12; }, 1, 12, 2, kAt, ""},
      {"told of it when asked, with a miss mark", 0x10, 1, 1, [] { out(1)->abicnt[0] = 12; }, 0, 12, 2, kAt, ""},
      {"an unknown code changes nothing, worded as a rise", 0x30, 1, 0, [] {}, 0, 6, 1, kAt, ""},
      {"a fall by one", 0x90, 1, 0, [] {}, 0, 5, 1, kAt, ""},
      {"a fall by two stops at 0", 0xA0, 1, 0, [] { out(1)->abicnt[0] = 1; }, 0, 0, 1, kAt, ""},
      {"no fall below 0", 0x90, 1, 0, [] { out(1)->abicnt[0] = 0; }, 1, 0, 2, kAt, ""},
      {"the side keeps its stats quietly", 0x90, 1, 0, [] { side_condition(1, 76); }, 1, 6, 0xEE, kAt, ""},
      {"and says so when asked, going on at the continuation", 0x90, 1, 1, [] { side_condition(1, 76); }, 1, 6, 0xEE,
       kContinue, "8CEB"},
      {"once per action", 0x90, 1, 1,
       [] {
         side_condition(1, 76);
         // The mark that the message was already shown: the script is skipped, yet the position
         // still moves to the continuation.
         vexlornSetStatus(out(1), 0, 275, 0, 1);
       },
       1, 6, 0xEE, kContinue, ""},
      {"an unpreventable fall passes the side", 0x90 | 0, 1, 0x80, [] { side_condition(1, 76); }, 0, 5, 1, kAt, ""},
      {"a creature lowering itself with move 174 passes its side", 0x90, 1, 0,
       [] {
         side_condition(1, 76);
         fightWazaCreate(&out(1)->waza, 0, 174, 0, 0);
         // The creature is shielded too, so the row shows that neither its side nor its shield
         // stops a fall it causes itself.
         wazaDataBiosSetMamoru(wazaDataBiosGetPtr(2), 1);
         joutaiWriteJoutaiDataId(out(1), 43, 0);
       },
       0, 5, 1, kAt, ""},
      {"a shielded defender sends the move to the reflect script", 0x90, 1, 0,
       [] {
         // The reflection needs both parts: a move that can be blocked and a defender holding
         // condition 43.
         wazaDataBiosSetMamoru(wazaDataBiosGetPtr(2), 1);
         joutaiWriteJoutaiDataId(out(1), 43, 0);
         vexlornSetStatus(out(1), 0, 243, 0, 2);
         vexlornSetStatus(out(1), 0, 244, 0, 3);
       },
       1, 6, 0xEE, 0x80377B05u, ""},
      {"not when the reflect check is skipped", 0x90, 1, 0x20,
       [] {
         wazaDataBiosSetMamoru(wazaDataBiosGetPtr(2), 1);
         joutaiWriteJoutaiDataId(out(1), 43, 0);
       },
       0, 5, 1, kAt, ""},
      {"ability 29 keeps the stats quietly", 0x90, 1, 0, [] { out(1)->tokusei = 29; }, 1, 6, 0xEE, kAt, ""},
      {"ability 73 says so when asked", 0x90, 1, 1, [] { out(1)->tokusei = 73; }, 1, 6, 0xEE, kContinue, "97F1"},
      {"ability 51 keeps accuracy, every time", 0x90, 6, 1,
       [] {
         out(1)->tokusei = 51;
         // The mark is set beforehand and the message is still expected, so ability 51 does not
         // follow the once-per-action rule.
         vexlornSetStatus(out(1), 0, 275, 0, 1);
       },
       1, 6, 0xEE, kContinue, "98BB"},
      {"but not attack", 0x90, 1, 0, [] { out(1)->tokusei = 51; }, 0, 5, 1, kAt, ""},
      {"ability 52 keeps attack", 0x90, 1, 0, [] { out(1)->tokusei = 52; }, 1, 6, 0xEE, kAt, ""},
      {"an unpreventable fall passes ability 29", 0x90, 1, 0x80, [] { out(1)->tokusei = 29; }, 0, 5, 1, kAt, ""},
      {"ability 19 stops a quiet fall even so", 0x90, 1, 0x80, [] { out(1)->tokusei = 19; }, 1, 6, 0xEE, kAt, ""},
      {"but not an announced one", 0x90, 1, 1, [] { out(1)->tokusei = 19; }, 0, 5, 1, kAt, ""},
      {"a stat index past the table names nothing and moves nothing", 0x10, 9, 0, [] {}, 0, 6, 1, kAt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset(Creature{}, Creature{});
    // Cleared before the setup so that the move can be blocked just in the rows that ask for it.
    wazaDataBiosSetMamoru(wazaDataBiosGetPtr(2), 0);
    c.setup();
    lbl_8047B610 = kAt;
    // A dummy value, so that a name left from the previous row cannot pass the check.
    msgctrlSetValue(13, 1);
    EXPECT_EQ(wsStatBuffChange(c.code, c.index, c.flags, kContinue), c.result);
    // The stat's name: the text of its message, or of message 0 past the table's 9 entries.
    EXPECT_EQ(msgctrlGetValue(13), kxtest::addr32(KXmsgGetKXchar(c.index < 9 ? 5000 + c.index : 0)));
    FightOutVexlorn* p = (c.flags & 0x40) != 0 ? out(0) : out(1);
    // Accuracy, index 6, is field 5; the other rows read attack, which also shows that index 9
    // moved nothing there.
    const uint32_t field = c.index == 6 ? 5 : 0;
    EXPECT_EQ(stage(p, field), c.stage);
    EXPECT_EQ(variant(), c.variant);
    EXPECT_EQ(lbl_8047B610, c.position);
    EXPECT_EQ(announced(), c.scripts);
    // Matches just the row that asked for the message at the limit.
    const bool missMark = c.result == 0 && c.variant == 2;
    const bool stopped = c.position == 0x80377B05u;
    EXPECT_EQ(fightWazaIsJoutaiDataId(&out(0)->waza, 64) != 0, missMark || stopped);
    if (!c.scripts.empty()) {
      EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 75, 0), kxtest::addr32(out(1)));
    }
    // Ability 51's script is left out because its row sets the mark itself.
    if (c.scripts == "8CEB" || c.scripts == "97F1") {
      EXPECT_EQ(vexlornGetStatus(out(1), 0, 275, 0), 1u);
    }
    EXPECT_EQ(wsGetWorkByte(WS_REFLECT_MARK), stopped ? 1 : 0);
    if (stopped) {
      // The move missed, so the defender forgets the hit it remembered.
      EXPECT_EQ(vexlornGetStatus(out(1), 0, 243, 0), 0u);
      EXPECT_EQ(vexlornGetStatus(out(1), 0, 244, 0), 9u);
    }
  }
  lbl_8047B610 = 0;
}

}  // namespace
}  // namespace wstest
