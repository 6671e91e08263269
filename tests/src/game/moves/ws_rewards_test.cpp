// The level-up, message, sound and inert opcodes on FakeBattle: learning the moves of a
// level through the learn list, forgetting a move through scripted dialogue answers, the
// level-up window's records, the message values that name creatures, the ability
// announcement to each opponent, sounds, and the opcodes that only advance.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "battle/fight_menu.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/move_scripts.h"
#include "moves/fight_field_callbacks.h"
#include "moves/ws_rewards.h"
#include "msg/kx_msg_text.h"
#include "moves_fixture.h"
#include "msg/msgctrl.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

extern "C" {
// These pairs follow the linker's --wrap convention: calls to fightMenuYesNo arrive at
// __wrap_fightMenuYesNo, and __real_fightMenuYesNo reaches the game's own function. C linkage
// keeps the names unmangled, without which the linker could not match them.
u8 __real_fightMenuYesNo(void);
s32 __real_fightMenuWazaWasure(void* record, u16 moveId);
u8 __wrap_fightMenuYesNo(void);
s32 __wrap_fightMenuWazaWasure(void* record, u16 moveId);
u32 __wrap_soundStart(u32 id, u32 start, u32 volume, u32 ignored);
void __wrap_fightMenuOpenLevelUpStatusMenu(void* record, u8 value);
void __wrap_fightMenuCloseLevelUpStatusMenu(void);
}

namespace wstest {
namespace ws_rewards_test {
namespace {

// Message values hold 32-bit addresses, so a text is compared by where it lies and not by its
// characters.
uint32_t text_of(uint32_t key) { return kxtest::addr32(KXmsgGetKXchar(key)); }

// Scripted answers of the yes/no dialogue and the forget screen; empty queues fall through
// to the battle menus.
std::deque<uint8_t> g_yes;
// An answer is the slot picked, 0 to 3; the cases below also use -1 and 4, which leave the screen
// without a choice.
std::deque<int32_t> g_forget;

constexpr uint32_t kScript = 0x80378100u;
// Result bytes written by the test scripts: byte 0 takes the ending that run_branching reports,
// byte 1 counts the ability announcements.
constexpr uint32_t kVars = 0x80379000u;

// One line per recorded event, in order, so a single comparison checks content, order and number.
// Nothing recorded gives an empty string.
std::string joined() {
  std::string s;
  for (const std::string& e : recorder().events) s += e + "\n";
  return s;
}

class WsRewards : public FakeBattle {
 protected:
  void SetUp() override {
    FakeBattle::SetUp();
    set_moves({{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}});
    // Move n is named by message 2000 + n.
    for (uint16_t m = 1; m <= 9; ++m) wazaSetStatus(nullptr, m, 1, 0, 2000u + m);
    set_creature(out(0), Creature{});
    set_creature(out(1), Creature{});
    memset(reinterpret_cast<void*>(uintptr_t(kVars)), 0, 16);
    // The learner is reached through this global, so it has to be set after the creature is
    // created and before the first call of learner() below.
    lbl_8047B64C = vexlornGetStatus(out(0), 0, 213, 0);
    lbl_8047B642 = 0;
    lbl_8047B61C = 0;
    species_ = u16(vexlornGetStatus(learner(), 0, 110, 0));
    // Empties all 20 entries of the species' learn list, levels (29) and moves (30), so that only
    // the four entries written next can match a level.
    for (uint32_t i = 0; i < 20; ++i) {
      vexlornSetStatus(nullptr, species_, 29, i, 0);
      vexlornSetStatus(nullptr, species_, 30, i, 0);
    }
    // Pairs of level and move. Level 50 has two neighbouring entries, at indexes 1 and 2, which
    // lets a test learn one move and continue with the next.
    const std::pair<uint8_t, uint16_t> list[] = {{10, 5}, {50, 7}, {50, 8}, {60, 9}};
    for (uint32_t i = 0; i < 4; ++i) {
      vexlornSetStatus(nullptr, species_, 29, i, list[i].first);
      vexlornSetStatus(nullptr, species_, 30, i, list[i].second);
    }
    g_yes.clear();
    g_forget.clear();
    recorder().clear();
  }
  void TearDown() override {
    lbl_8047B64C = 0;
    // An answer left over means the opcode asked less often than the test expected. The queues are
    // then cleared so the leftovers reach no later test.
    EXPECT_TRUE(g_yes.empty()) << "dialogue answers left";
    EXPECT_TRUE(g_forget.empty()) << "forget-screen answers left";
    g_yes.clear();
    g_forget.clear();
    FakeBattle::TearDown();
  }
  static Vexlorn* learner() {
    return fightVexlornGetVexlornPtr(reinterpret_cast<FightVexlorn*>(uintptr_t(lbl_8047B64C)));
  }
  // Needs four elements, one for each slot; a 0 empties its slot.
  static void moves(std::vector<uint16_t> m) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (m[i] == 0) {
        vexlornWazaInit(learner(), i);
      } else {
        vexlornWazaCreate(learner(), i, m[i]);
      }
    }
  }
  static uint8_t* var(uint32_t i) { return reinterpret_cast<uint8_t*>(uintptr_t(kVars + i)); }
  // Runs `a` followed by the two endings: going on stores 1, the jump target stores 2 (and
  // the second target 3).
  static uint8_t run_branching(Asm& a) {
    a.op("wsCmd2E").u32(kVars).u8(1).op("WS_SEQRET");
    a.label("yes").op("wsCmd2E").u32(kVars).u8(2).op("WS_SEQRET");
    a.label("done").op("wsCmd2E").u32(kVars).u8(3).op("WS_SEQRET");
    *var(0) = 0;
    wsRunScript(nullptr, a.place(), 0);
    return *var(0);
  }
  u16 species_ = 0;
};

TEST_F(WsRewards, TheInertOpcodesOnlyAdvance) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"wsCmd53", 2}, {"wsCmd57", 1}, {"wsCmd5E", 2}, {"wsCmd60", 2}, {"wsCmd61", 2},
      {"wsCmd62", 2}, {"wsCmd67", 1}, {"wsCmd6B", 1}, {"wsCmd6D", 1}, {"wsCmd6E", 1},
      {"wsCmd70", 1}, {"wsCmd72", 5}, {"wsCmd83", 1}, {"wsCmdE5", 1}, {"wsCmdEC", 5},
  };
  for (const auto& [name, length] : cases) {
    Asm a(kScript);
    a.op(name);
    // Filler operands that would be opcodes of their own if not skipped.
    for (uint32_t i = 1; i < length; ++i) a.u8(0x3C);
    EXPECT_EQ(run_branching(a), 1) << name;
  }
  EXPECT_EQ(joined(), "");
}

TEST_F(WsRewards, SoundsAndFanfares) {
  Asm a(kScript);
  a.op("wsCmd54").u16(0x1234).op("wsCmd55").u16(1014);
  EXPECT_EQ(run_branching(a), 1);
  // 0x1234 is 4660 in decimal. The two opcodes leave differently worded events, which shows that
  // they start their sounds through different functions.
  EXPECT_EQ(joined(), "sound effect 4660 0 255 0\nsound 1014 0 255\n");
}

TEST_F(WsRewards, LearningTheMovesOfANewLevel) {
  // The index ends just past the entry that was learned: with move 7 known, entry 1 is skipped,
  // entry 2 gives move 8 and the index becomes 3. With no free slot it stays at 1 and move 7 is
  // kept as the one to learn. A search that finds nothing ends at 20.
  struct Case {
    const char* name;
    uint8_t level;
    std::vector<uint16_t> known;
    uint8_t first, index;  // the learn index before and after
    uint8_t ending;  // 1 went on, 2 learned, 3 done
    uint16_t toLearn;
    std::vector<uint16_t> after;
  } cases[] = {
      {"no entry for the level", 55, {1, 0, 0, 0}, 1, 20, 3, 0, {1, 0, 0, 0}},
      {"into the free slot", 50, {1, 0, 0, 0}, 1, 2, 2, 7, {1, 7, 0, 0}},
      {"a known move is skipped", 50, {7, 0, 0, 0}, 1, 3, 2, 8, {7, 8, 0, 0}},
      {"no free slot", 50, {1, 2, 3, 4}, 1, 1, 1, 7, {1, 2, 3, 4}},
      {"continuing past the level's moves", 50, {1, 7, 8, 0}, 0, 20, 3, 0, {1, 7, 8, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record(out(0))->level = c.level;
    moves(c.known);
    // A nonzero first operand starts the search at the top of the list; 0 continues from the
    // stored index. Starting at 3 leaves only the level 60 entry and the empty ones, so level 50
    // finds nothing more.
    lbl_8047B642 = c.first != 0 ? 0 : 3;
    lbl_8047B61C = 0;
    Asm a(kScript);
    // The first address is taken when a move was learned, the second when the level has no more
    // moves. Going on means that a move is waiting but no slot is free.
    a.op("WS_WAZAOBOE_CHECK").to("yes").to("done").u8(c.first);
    EXPECT_EQ(run_branching(a), c.ending);
    EXPECT_EQ(lbl_8047B642, c.index);
    EXPECT_EQ(lbl_8047B61C, c.toLearn);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(vexlornGetStatus(learner(), 0, 127, i), c.after[i]) << i;
  }
}

TEST_F(WsRewards, ForgettingAMoveForTheNewOne) {
  wazaSetStatus(nullptr, 1, 25, 0, 1);  // move 1 may not be forgotten
  // Here the jump means that a move was replaced, and going on means that the creature keeps its
  // four. Picking slot 0 hits the protected move 1: message 30261 appears and the screen asks
  // again, so {0, 3} ends with move 7 in slot 3.
  struct Case {
    const char* name;
    std::vector<uint8_t> yes;
    std::vector<int32_t> forget;
    uint8_t ending;
    std::vector<uint16_t> after;
    std::string log;
  } cases[] = {
      {"no", {0}, {}, 1, {1, 2, 3, 4}, ""},
      {"yes, slot 2", {1}, {2}, 2, {1, 2, 7, 4}, "close message\n"},
      {"a move that may not be forgotten, then leaving",
       {1},
       {0, -1},
       1,
       {1, 2, 3, 4},
       "close message\nmessage 30261\nclose message\nclose message\n"},
      {"refused, then slot 3",
       {1},
       {0, 3},
       2,
       {1, 2, 3, 7},
       "close message\nmessage 30261\nclose message\nclose message\n"},
      {"a slot past 3 leaves", {1}, {4}, 1, {1, 2, 3, 4}, "close message\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    moves({1, 2, 3, 4});
    lbl_8047B61C = 7;
    g_yes.assign(c.yes.begin(), c.yes.end());
    g_forget.assign(c.forget.begin(), c.forget.end());
    recorder().clear();
    // Cleared so that the value 1128 left by an earlier successful case cannot satisfy the check
    // below.
    msgctrlSetValue(93, 0);
    Asm a(kScript);
    a.op("wsCmd5A").to("yes");
    EXPECT_EQ(run_branching(a), c.ending);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(vexlornGetStatus(learner(), 0, 127, i), c.after[i]) << i;
    EXPECT_EQ(joined(), c.log);
    if (c.ending == 2) {
      EXPECT_EQ(msgctrlGetValue(93), 1128u);
      // Slot n held move n + 1.
      const u16 forgotten = u16(c.forget.back() + 1);
      // Only the last answer counts, as earlier ones were refused. Slot 2 held move 3, whose name
      // is message 2003.
      EXPECT_EQ(msgctrlGetValue(14), text_of(wazaGetStatus(nullptr, forgotten, 1, 0))) << "the forgotten move's name";
    }
  }
  wazaSetStatus(nullptr, 1, 25, 0, 0);
}

TEST_F(WsRewards, TheLearnDialogueMovesTheIndexOnYes) {
  for (uint8_t yes : {1, 0}) {
    lbl_8047B642 = 4;
    g_yes = {yes};
    Asm a(kScript);
    a.op("wsCmd5B").to("yes");
    // The branches run opposite to wsCmd5A: yes goes on and moves the index from 4 to 5, while no
    // takes the jump and leaves it at 4.
    EXPECT_EQ(run_branching(a), yes ? 1 : 2);
    EXPECT_EQ(lbl_8047B642, yes ? 5 : 4);
  }
}

TEST_F(WsRewards, MessageValuesNameTheCreatures) {
  lbl_8047B61C = 8;
  fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(out(1)));
  // Marker values that no name would give, so that a write by mode 1 would show.
  msgctrlSetValue(13, 0xAAAA);
  msgctrlSetValue(14, 0xBBBB);
  Asm keep(kScript);
  keep.op("wsCmd51").u8(18).u8(1);
  EXPECT_EQ(run_branching(keep), 1);
  EXPECT_EQ(msgctrlGetValue(13), 0xAAAAu) << "mode 1 names nothing";
  Asm a(kScript);
  a.op("wsCmd51").u8(18).u8(2);
  EXPECT_EQ(run_branching(a), 1);
  EXPECT_EQ(msgctrlGetValue(13), vexlornBiosGetNicknamePtr(record(out(1))));
  EXPECT_EQ(msgctrlGetValue(14), text_of(vexlornGetStatus(nullptr, vexlornGetStatus(record(out(1)), 0, 110, 0), 1, 0)))
      << "the species' name";
  Asm b(kScript);
  b.op("wsCmd71");
  EXPECT_EQ(run_branching(b), 1);
  EXPECT_EQ(msgctrlGetValue(13), vexlornBiosGetNicknamePtr(learner()));
  // Move 8 comes from lbl_8047B61C, set at the start, and the creature from the learner global;
  // wsCmd71 has no operands.
  EXPECT_EQ(msgctrlGetValue(14), text_of(wazaGetStatus(nullptr, 8, 1, 0))) << "the move's name";
}

TEST_F(WsRewards, TheLevelUpWindowShowsTheIncreasesThenTheValues) {
  Vexlorn* r = learner();
  // Before: every stat 10 below the creature's.
  u16 now[7] = {};
  fightVexlornToMenuLvupStatus(reinterpret_cast<FightVexlorn*>(uintptr_t(lbl_8047B64C)), now);
  // Entry 0 is not used. Lowering stat i by 10 + i gives every stat its own increase, 11 to 16, so
  // swapped stats would be noticed.
  for (uint32_t i = 1; i < 7; ++i) lbl_80478278[i] = u16(now[i] - 10 - i);
  Asm a(kScript);
  a.op("wsCmd6C");
  EXPECT_EQ(run_branching(a), 1);
  std::string values;
  for (uint32_t i = 1; i < 7; ++i) values += " " + std::to_string(now[i]);
  EXPECT_EQ(joined(), "level-up 1 11 12 13 14 15 16\nlevel-up 0" + values + "\nlevel-up closed\n");
  EXPECT_NE(r, nullptr);
}

TEST_F(WsRewards, TheAbilityIsAnnouncedToEachOpponent) {
  // Placed at the fixed address where the opcode looks for its announcement script. It counts in
  // byte 1 because run_branching resets and writes byte 0.
  Asm s(FIGHT_ANNOUNCE_ABILITY_SCRIPT);
  s.op("wsCmd2F").u32(kVars + 1).u8(1).op("WS_SEQRET");
  s.place();
  fightFloorSetStatus(nullptr, 0, 75, 0, kxtest::addr32(out(0)));
  // Starts as the ability's owner, so finding out(1) here afterwards proves that the opcode
  // changed it.
  fightFloorSetStatus(nullptr, 0, 66, 0, kxtest::addr32(out(0)));
  *var(1) = 0;
  Asm a(kScript);
  a.op("wsCmdE1").u32(0xFFFFFFFFu);
  EXPECT_EQ(run_branching(a), 1);
  EXPECT_EQ(*var(1), 1) << "one opponent in a one-on-one battle";
  EXPECT_EQ(fightFloorGetStatus(nullptr, 0, 66, 0), kxtest::addr32(out(1)));
}

}  // namespace
}  // namespace ws_rewards_test
}  // namespace wstest

using wstest::recorder;

extern "C" {

u8 __wrap_fightMenuYesNo(void) {
  if (wstest::ws_rewards_test::g_yes.empty()) return __real_fightMenuYesNo();
  const u8 v = wstest::ws_rewards_test::g_yes.front();
  wstest::ws_rewards_test::g_yes.pop_front();
  return v;
}
// A scripted answer ignores both arguments; replacing the move in its slot is left to the opcode
// under test.
s32 __wrap_fightMenuWazaWasure(void* record, u16 moveId) {
  if (wstest::ws_rewards_test::g_forget.empty()) return __real_fightMenuWazaWasure(record, moveId);
  const s32 v = wstest::ws_rewards_test::g_forget.front();
  wstest::ws_rewards_test::g_forget.pop_front();
  return v;
}
// Records the arguments in decimal and plays nothing.
u32 __wrap_soundStart(u32 id, u32 start, u32 volume, u32 ignored) {
  recorder().events.push_back("sound effect " + std::to_string(id) + " " + std::to_string(start) + " " +
                              std::to_string(volume) + " " + std::to_string(ignored));
  return 0;
}
// Reads the record as 16-bit values and logs entries 1 to 6, the same range the window test fills.
// The value printed first is 1 for the increases and 0 for the final stats.
void __wrap_fightMenuOpenLevelUpStatusMenu(void* record, u8 value) {
  std::string s = "level-up " + std::to_string(value);
  const u16* r = static_cast<const u16*>(record);
  for (int i = 1; i < 7; ++i) s += " " + std::to_string(r[i]);
  recorder().events.push_back(s);
}
void __wrap_fightMenuCloseLevelUpStatusMenu(void) { recorder().events.push_back("level-up closed"); }

}  // extern "C"
