// The party-menu item handlers over scripted answers: the party menu's choice, the move
// panel's choice and the effect of the item (its log) come from the test, so that what is
// checked is the handler's own part: who is refused, what message and sound follow, and
// how many the bag takes.
#include "menu/item_use_handlers.h"

#include <string.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_floor.h"
#include "kx/kx_uses.h"
#include "menu/bag_menu.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/party_menu.h"
#include "msg/msgctrl.h"
#include "records/evolution.h"
#include "records/item_data.h"
#include "records/item_use.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "evolution_fake.h"
#include "screen_fixture.h"
#include "title_fakes.h"
#include "vask/bridge/hooks.h"

using namespace screentest;

namespace {

// What the faked item use reports for one party slot: how many log entries it writes and the type
// they share. A count of 0 stands for an item that had no effect.
struct Effect {
  s16 count;
  s32 type;
};

// The script and the record of one test. While active is false the wrappers below pass straight to
// the real functions; once it is true, they answer from these queues and sets and append to calls,
// so the order of calls can be compared as a whole.
struct UseFakes {
  bool active = false;
  std::deque<s32> slots;  // the party menu's answers
  std::deque<s32> moves;  // the move panel's answers
  std::map<int, Effect> effects;  // by party slot
  std::set<int> keeps62;  // slots whose creature has condition 62
  std::set<int> dark;  // slots whose creature is dark
  std::vector<std::string> calls;  // "open 20 1", "close 2", "use 20 slot 2 move 0", "light 2", "evolve 3 extra 0"
};
UseFakes g_use;

// Finds the slot by comparing addresses, so it recognises the party records themselves and not
// copies of them. It gives -1 when no slot matches, and that -1 then shows up in the log strings.
int slot_of(const Vexlorn* v) {
  for (int i = 0; i < 6; ++i) {
    if (heroBiosGetVexlornPtr(nullptr, u32(i)) == v) return i;
  }
  return -1;
}

}  // namespace

extern "C" {
// These pairs rely on the linker's --wrap option: a call to itemUseOpenPartyMenu lands in the
// __wrap_ function, and the __real_ name reaches the genuine one. The names have to match exactly,
// hence the C linkage, and a new pair also needs its own --wrap entry in the link.
s32 __real_itemUseOpenPartyMenu(u16 item, u8 choose);
s32 __wrap_itemUseOpenPartyMenu(u16 item, u8 choose) {
  if (!g_use.active) return __real_itemUseOpenPartyMenu(item, choose);
  g_use.calls.push_back("open " + std::to_string(item) + " " + std::to_string(choose));
  // With choose 0 the menu opens without asking for a creature, so no scripted answer is used up.
  // The revive-all item opens it this way, which is why its rows expect "open 45 0" and later
  // "close -1".
  if (choose == 0) return -1;
  // An exhausted script answers like a cancel. A handler that asks again after a refusal therefore
  // ends instead of looping for ever.
  if (g_use.slots.empty()) return -1;
  const s32 s = g_use.slots.front();
  g_use.slots.pop_front();
  return s;
}
s32 __real_itemUseClosePartyMenu(s32 slot);
s32 __wrap_itemUseClosePartyMenu(s32 slot) {
  if (!g_use.active) return __real_itemUseClosePartyMenu(slot);
  g_use.calls.push_back("close " + std::to_string(slot));
  return 0;
}
s16 __real_itemUse2Vexlorn(ItemUseVexlornLog* log, Vexlorn* creature, FightVexlorn* bc, u16 item, u8 moveSlot);
s16 __wrap_itemUse2Vexlorn(ItemUseVexlornLog* log, Vexlorn* creature, FightVexlorn* bc, u16 item, u8 moveSlot) {
  if (!g_use.active) return __real_itemUse2Vexlorn(log, creature, bc, item, moveSlot);
  const int slot = slot_of(creature);
  g_use.calls.push_back("use " + std::to_string(item) + " slot " + std::to_string(slot) + " move " +
                        std::to_string(moveSlot));
  const auto it = g_use.effects.find(slot);
  // A slot without an effect, or with a count of 0, returns 0 and leaves the log untouched.
  if (it == g_use.effects.end() || it->second.count <= 0) return 0;
  // Values count up from 10 so that entries can be told apart: the effect {2, 9} writes {9, 10, 0}
  // and {9, 11, 0}. A null log skips the writing, but the count is still returned.
  for (s16 k = 0; k < it->second.count && log != nullptr; ++k) log[k] = {it->second.type, u16(10 + k), 0};
  return it->second.count;
}
s32 __real_menuVexlornOpenWazaLight(s8 slot);
s32 __wrap_menuVexlornOpenWazaLight(s8 slot) {
  if (!g_use.active) return __real_menuVexlornOpenWazaLight(slot);
  g_use.calls.push_back("light " + std::to_string(slot));
  // -1 again stands for a cancel. In the cancelled move list row it sends the handler back to the
  // party menu, which then takes the second slot answer.
  if (g_use.moves.empty()) return -1;
  const s32 m = g_use.moves.front();
  g_use.moves.pop_front();
  return m;
}
u32 __real_vexlornIsJoutaiDataId(Vexlorn* record, u32 id);
u32 __wrap_vexlornIsJoutaiDataId(Vexlorn* record, u32 id) {
  if (!g_use.active) return __real_vexlornIsJoutaiDataId(record, id);
  // While the fakes are active no condition but 62 is ever reported, whatever the creature's
  // record holds. A test of a handler that asks about another condition would have to extend this.
  return id == 62 && g_use.keeps62.count(slot_of(record)) ? 1 : 0;
}
u8 __real_vexlornIsDarkVexlorn(Vexlorn* record);
u8 __wrap_vexlornIsDarkVexlorn(Vexlorn* record) {
  if (!g_use.active) return __real_vexlornIsDarkVexlorn(record);
  return g_use.dark.count(slot_of(record)) ? 1 : 0;
}
}  // extern "C"

namespace {

class PartyItemUse : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    install();
    // party() gives slot i the species i + 1, so ids 1 to 6 must exist in this table. Eight
    // entries cover them, with index 0 left unused by the party.
    std::vector<rectest::SpeciesSpec> species(8);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    g_use = UseFakes{};
    g_use.active = true;
    // Replaces the evolution itself with a line in the log. A null result is logged as kind 0, so
    // the callback can be called without one.
    evolution_answer() = [](Vexlorn* record, u16 species, const EvolutionResult* result, u8) {
      g_use.calls.push_back("evolve " + std::to_string(species) + " slot " + std::to_string(slot_of(record)) +
                            " kind " + std::to_string(result != nullptr ? result->kind : 0));
      return s32(0);
    };
    // 0 here means outside battle, and the battle test further down sets it to 1. With 0 the
    // target of an item is looked up in the party.
    lbl_8047A2E0 = 0;
    lbl_8047A2F8 = kxtest::addr32(savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr()));
    memset(itemUseSoundItems, 0, sizeof itemUseSoundItems);
    fn_80019070(0);  // an empty menu event queue
    screen_fakes().texts[16993] = u"No effect.";
    screen_fakes().texts[16906] = u"Healed.";
    screen_fakes().texts[16900] = u"Revived.";
  }
  // The evolution callback, the hero address and the sound list are globals that outlive the
  // fixture object, so they are put back here before the base class takes the screen down.
  void TearDown() override {
    evolution_answer() = nullptr;
    g_use = UseFakes{};
    lbl_8047A2F8 = 0;
    memset(itemUseSoundItems, 0, sizeof itemUseSoundItems);
    rectest::clear_species();
    Screen::TearDown();
  }
  // Party slots 0..count-1 hold valid creatures with the HP given (default 20).
  void party(int count, const std::vector<int>& hp = {}) {
    // Goes over all six slots and not just the first count, because tables of cases call this
    // repeatedly. Slots past count are zeroed, so a creature from a larger party of an earlier
    // case can't linger.
    for (int i = 0; i < 6; ++i) {
      Vexlorn* v = heroBiosGetVexlornPtr(nullptr, uint32_t(i));
      ASSERT_NE(v, nullptr);
      memset(v, 0, sizeof *v);
      if (i >= count) continue;
      v->vexlornDataId = uint16_t(i + 1);
      memset(v->attest, 1, sizeof v->attest);
      // A list shorter than count leaves the remaining creatures at 20, which is also their
      // maximum, so they count as healthy. A 0 in the list makes a fainted creature.
      v->hp = uint16_t(size_t(i) < hp.size() ? hp[size_t(i)] : 20);
      v->status[VEXLORN_STAT_MAXHP] = 20;
      ASSERT_EQ(vexlornCheckValid(v), 1) << "slot " << i;
    }
  }
  // Message value 77 holds the address of the prepared text, which message 224 then shows. The
  // cases reset it to 0, so this is read only where a text is expected.
  static std::u16string prepared_text() { return from_game_text(kx_ptr<const void>(msgctrlGetValue(77))); }
  static std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const std::string& e : menu_fakes().events) {
      // Keeps just the events that start with "message 2 " and cuts off those ten characters:
      // "message 2 224" becomes "224". Messages with another first number, such as the stat
      // panel's 9, are left out.
      if (e.compare(0, 10, "message 2 ") == 0) out.push_back(e.substr(10));
    }
    return out;
  }
  static std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const std::string& e : menu_fakes().events) {
      if (e.compare(0, 6, "sound ") == 0) out.push_back(e.substr(6));
    }
    return out;
  }
};

using Handler = s32 (*)(u16, s32*);

// Each row scripts the answers and lists the full trace expected. Result 1 means that nothing was
// used, and out then keeps its starting value; with result 0, out is the number the bag should
// take, which is 0 for items that are kept.
TEST_F(PartyItemUse, TheBagTakesTheItemOnlyWhenItWorked) {
  struct Case {
    const char* what;
    Handler handler;
    u16 item;
    std::vector<s32> slots, moves;
    std::map<int, Effect> effects;
    std::set<int> keeps62, dark;
    std::vector<int> hp;
    s32 result, out;
    std::vector<std::string> calls, messages, sounds;
    std::u16string text;
  };
  const Effect healed{1, 18}, nothing{0, 0};
  const Case cases[] = {
      // clang-format off
      {"cancelled", &menuUseItemRecovery, 20, {-1}, {}, {}, {}, {}, {}, 1, -5, {"open 20 1", "close -1"}, {}, {}, u""},
      {"condition 62 takes no items", &menuUseItemRecovery, 20, {1}, {}, {}, {1}, {}, {}, 1, -5,
       {"open 20 1", "close 1"}, {"16973"}, {}, u""},
      {"no effect: the log's message and nothing taken", &menuUseItemRecovery, 20, {0}, {}, {{0, nothing}}, {}, {}, {},
       1, -5, {"open 20 1", "use 20 slot 0 move 0", "close 0"}, {"224"}, {}, u"No effect."},
      {"healed", &menuUseItemRecovery, 20, {2}, {}, {{2, healed}}, {}, {}, {}, 0, 1,
       {"open 20 1", "use 20 slot 2 move 0", "close 2"}, {"224"}, {"1125"}, u"Healed."},
      {"items 39 to 43 stay in the bag", &menuUseItemRecovery, 40, {2}, {}, {{2, healed}}, {}, {}, {}, 0, 0,
       {"open 40 1", "use 40 slot 2 move 0", "close 2"}, {"224"}, {"1125"}, u"Healed."},
      {"a listed item plays the other sound", &menuUseItemRecovery, 21, {0}, {}, {{0, healed}}, {}, {}, {}, 0, 1,
       {"open 21 1", "use 21 slot 0 move 0", "close 0"}, {"224"}, {"1126"}, u"Healed."},
      {"a move item works on the chosen move", &menuUseItemWPointUp, 70, {1}, {3}, {{1, healed}}, {}, {}, {}, 0, 1,
       {"open 70 1", "light 1", "use 70 slot 1 move 3", "close 1"}, {"224"}, {"1125"}, u"Healed."},
      {"a cancelled move list asks for a creature again", &menuUseItemWPointUp, 70, {1, -1}, {-1}, {}, {}, {}, {}, 1,
       -5, {"open 70 1", "light 1", "open 70 1", "close -1"}, {}, {}, u""},
      {"revive all: only the fainted without condition 62", &menuUseItemAlldeathRcv, 45, {}, {},
       {{1, {1, 22}}, {2, {1, 22}}}, {2}, {}, {20, 0, 0, 20}, 0, 1,
       {"open 45 0", "use 45 slot 1 move 0", "close -1"}, {"224"}, {"1125"}, u"Revived."},
      {"revive all: nobody fainted", &menuUseItemAlldeathRcv, 45, {}, {}, {}, {}, {}, {20, 20}, 1, -5,
       {"open 45 0", "close -1"}, {"16993"}, {}, u""},
      {"level item: a dark creature refuses", &menuUseItemListLVUp, 68, {1}, {}, {{1, healed}}, {}, {1}, {}, 1, -5,
       {"open 68 1", "close 1"}, {"16972"}, {}, u""},
      {"level item: no effect", &menuUseItemListLVUp, 68, {1}, {}, {{1, nothing}}, {}, {}, {}, 1, -5,
       {"open 68 1", "use 68 slot 1 move 0", "close 1"}, {"16993"}, {}, u""},
      {"evolution item: a dark creature refuses", &menuUseItemEvolution, 93, {0}, {}, {{0, healed}}, {}, {0}, {}, 1,
       -5, {"open 93 1", "close 0"}, {"16972"}, {}, u""},
      {"evolution item: no effect", &menuUseItemEvolution, 93, {0}, {}, {{0, nothing}}, {}, {}, {}, 1, -5,
       {"open 93 1", "use 93 slot 0 move 0", "close 0"}, {"16993"}, {}, u""},
      {"cologne: cancelled", &menuUseItemCologn, 543, {-1}, {}, {}, {}, {}, {}, 1, -5, {"open 543 1", "close -1"}, {},
       {}, u""},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without an HP list the party is three healthy creatures; otherwise the list's length is the
    // party's size. In the first revive row {20, 0, 0, 20} makes slots 1 and 2 faint, and
    // condition 62 on slot 2 leaves slot 1 as the one creature the item is used on.
    party(c.hp.empty() ? 3 : int(c.hp.size()), c.hp);
    menu_fakes().clear();
    g_use.calls.clear();
    g_use.slots.assign(c.slots.begin(), c.slots.end());
    g_use.moves.assign(c.moves.begin(), c.moves.end());
    g_use.effects = c.effects;
    g_use.keeps62 = c.keeps62;
    g_use.dark = c.dark;
    // The listed item sits at index 2, behind two zero entries, so the handler has to search past
    // the start of the list. Item 21 then plays 1126 where an unlisted one plays 1125.
    itemUseSoundItems[2] = 21;
    msgctrlSetValue(77, 0);
    // Neither starting value is a result expected from a handler that wrote something. An out that
    // is still -5 afterwards shows that the handler left it alone, which a start of 0 could not
    // show.
    s32 out = -5, result = -9;
    const Handler handler = c.handler;
    const u16 item = c.item;
    start([&] { result = handler(item, &out); });
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(g_use.calls, c.calls);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(sounds(), c.sounds);
    if (!c.text.empty()) EXPECT_EQ(prepared_text(), c.text);
  }
}

// Result 2 tells the caller to leave the menus, because the cologne takes effect in the field. The
// handler only queues the action under the item's number, and the lookup with 544 at the end reads
// it back.
TEST_F(PartyItemUse, ACologneIsQueuedForTheFieldAndTheMenusAreLeft) {
  party(2);
  g_use.slots = {1};
  s32 out = -5, result = -9;
  start([&] { result = menuUseItemCologn(544, &out); });
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(result, 2);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(g_use.calls, (std::vector<std::string>{"open 544 1", "close 1"}));
  EXPECT_EQ(fn_80019070(544), 0x5960010);
}

TEST_F(PartyItemUse, TheTargetIsThePartyCreatureOutsideBattle) {
  party(3);
  Vexlorn* v = nullptr;
  // A dummy that is not null and is never dereferenced. Finding nullptr afterwards proves that the
  // function cleared the pointer itself, instead of leaving it as it was.
  FightVexlorn* bc = reinterpret_cast<FightVexlorn*>(1);
  itemUseGetTargetVexlorn(2, &v, &bc);
  EXPECT_EQ(v, heroBiosGetVexlornPtr(nullptr, 2));
  EXPECT_EQ(bc, nullptr);
  // Slot 6 is one past the last party slot. v still holds slot 2's creature from the call before,
  // so the null has to be written by this call.
  itemUseGetTargetVexlorn(6, &v, &bc);
  EXPECT_EQ(v, nullptr);
}

// In battle the target is the battle creature at that slot of the trainer using the item,
// whatever it holds, and its battle copy of the record.
TEST_F(PartyItemUse, TheTargetIsTheTrainersBattleCreatureInBattle) {
  FightFloor* f = fightFloorGetNowPtr();
  ASSERT_NE(f, nullptr);
  memset(f, 0, sizeof *f);
  FightTrainer* t = &f->sides[0].trainers[0];
  // Both globals are saved here and restored at the end of the test. The checks in between are
  // EXPECTs, which carry on after a failure; an ASSERT would return early and leave the battle
  // mode on for later tests.
  const s32 mode = lbl_8047A2E0;
  const s32 trainer = lbl_8047A2F4;
  lbl_8047A2E0 = 1;
  lbl_8047A2F4 = s32(kxtest::addr32(t));
  Vexlorn* v = nullptr;
  FightVexlorn* bc = nullptr;
  itemUseGetTargetVexlorn(2, &v, &bc);
  EXPECT_EQ(bc, &t->vexlorn[2]);
  // The two results belong together: v points into the battle creature that bc names, not at the
  // party's record.
  EXPECT_EQ(v, &t->vexlorn[2].buff);
  lbl_8047A2E0 = mode;
  lbl_8047A2F4 = trainer;
}

// A battle stat item's message is the first of the list whose log type was logged, with
// the entry's value and extra as signed numbers.
TEST_F(PartyItemUse, AStatItemNamesTheFirstListedChange) {
  struct Case {
    const char* what;
    Effect effect;
    std::set<int> keeps62;
    s32 result, out;
    std::u16string text;
    uint32_t value;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"a listed change", {2, 9}, {}, 0, 1, u"Attack rose.", 10, {"224"}},
      {"an unlisted change", {1, 27}, {}, 0, 1, u"No effect.", 0, {"224"}},
      {"nothing changed", {0, 0}, {}, 1, -5, u"No effect.", 0, {"224"}},
      {"condition 62", {1, 9}, {1}, 1, -5, u"", 0, {"16973"}},
  };
  screen_fakes().texts[5009] = u"Attack rose.";
  // Builds the pairs 30 to 5030, then 9 to 5009, 10 to 5010 and so on up to 14 to 5014. Type 9 is
  // therefore found at the second entry, after one that doesn't match, and type 27 is in no entry,
  // which gives the "No effect." text.
  for (int k = 0; k < 7; ++k) {
    itemBattleMessageList[k][0] = k == 0 ? 30 : 9 + k - 1;
    itemBattleMessageList[k][1] = 5000 + itemBattleMessageList[k][0];
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party(3);
    menu_fakes().clear();
    g_use.calls.clear();
    g_use.effects = {{1, c.effect}};
    g_use.keeps62 = c.keeps62;
    // The creature is named through this global instead of a party menu answer. It must agree with
    // slot 1, to which the effects and condition 62 of the cases are keyed.
    lbl_8047A2EC = 1;
    msgctrlSetValue(47, 0);
    s32 out = -5, result = -9;
    start([&] { result = itemBattleUseApplyXItem(74, &out); });
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(messages(), c.messages);
    if (!c.text.empty()) EXPECT_EQ(prepared_text(), c.text);
    // For {2, 9} the log holds the values 10 and 11, and 10 shows that the first matching entry
    // was used. Where no listed type matched, the 0 set before the run must still be there.
    EXPECT_EQ(msgctrlGetValue(47), c.value);
  }
  memset(itemBattleMessageList, 0, sizeof itemBattleMessageList);
}

TEST_F(PartyItemUse, PlaceBoundReadableAndBallItemsAnswerByWhereTheyAreUsed) {
  party(6);
  s32 out = -5;
  // Not registered here: not now.
  EXPECT_EQ(itemFieldUseCheckUsableList(350, &out), 1);
  EXPECT_EQ(out, -5);
  EXPECT_EQ(messages(), (std::vector<std::string>{"17002"}));
  // Registered by the room's script: the menus are left and the item stays.
  std017_menuQueueAdd(350, 7);
  EXPECT_EQ(itemFieldUseCheckUsableList(350, &out), 2);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(fn_80019070(350), 7) << "the script still finds its entry";
  // A readable item shows its text and is kept.
  menu_fakes().clear();
  // The call before left 0 here, and the next handler is expected to write 0 too. Without the
  // reset its check would pass even if nothing were written.
  out = -5;
  EXPECT_EQ(itemFieldUseReadEinFile(541, &out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(messages(), (std::vector<std::string>{"15158"}));
  // A ball: room in a box lets the battle throw it.
  menu_fakes().clear();
  out = -5;
  EXPECT_EQ(itemFieldUseBall(4, &out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(messages().empty());
}

// The cologne's action: the rumble only without the no-vibration option, the cry, and the
// dark points lowered only for a creature that has some.
TEST_F(PartyItemUse, TheColognesActionRumblesOnlyWhenVibrationIsOn) {
  // The rows share the first two messages. The dark one adds 17015 and 15096 after them, and
  // vibration changes the rumble count alone.
  struct Case {
    const char* what;
    int noVibration;
    float dark;
    bool keeps62;
    int rumbles;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"vibration on, not dark", 0, 0.0f, false, 3, {"15094", "15095"}},
      {"no vibration", 1, 0.0f, false, 0, {"15094", "15095"}},
      {"dark with condition 62", 1, 5.0f, true, 0, {"15094", "15095", "17015", "15096"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party(2);
    menu_fakes().clear();
    screen_fakes().calls.clear();
    gamedatasaveSetStatus(nullptr, 9, uint32_t(c.noVibration));
    Vexlorn* v = heroBiosGetVexlornPtr(nullptr, 1);
    vexlornSetDp(v, c.dark);
    g_use.keeps62 = c.keeps62 ? std::set<int>{1} : std::set<int>{};
    // The species' cry plays for three questions; the action waits for that sound.
    const uint16_t cry = 1234;
    // The cry belongs to the species, not to the creature, so it is set on the species record of
    // slot 1's creature. The same number is given to the fake as the sound that is still playing.
    vexlornDataBiosSetVoice(vexlornDataBiosGetPtr(v->vexlornDataId), cry);
    title_fakes().busySound = cry;
    title_fakes().busyAnswers = 3;
    s32 result = 0;
    start([&] { result = std163_useCologne(543, 1); });
    ASSERT_TRUE(wait_finished(400));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(screen_fakes().count("rumble"), c.rumbles);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(sounds(), std::vector<std::string>{"1234"}) << "the cry";
    EXPECT_EQ(title_fakes().busyAnswers, 0) << "waited while the cry played";
    title_fakes().busySound = 0;
  }
  // Not a cologne, or no creature: nothing at all.
  menu_fakes().clear();
  // The first call has a valid creature but an item that is no cologne. The second has a cologne,
  // but party(2) left slot 4 blank. Both still return 1, so the silence of the log is what tells
  // them from a real use.
  EXPECT_EQ(std163_useCologne(20, 1), 1);
  EXPECT_EQ(std163_useCologne(543, 4), 1);
  EXPECT_TRUE(messages().empty());
}

}  // namespace

namespace {

int g_skipAsk(uint16_t) { return 1; }
// Ignores its arguments, so an out of 3 can only have come from this hook. The hidden machine's
// row also sets it and still expects 0: the count doesn't apply to a machine that stays in the
// bag.
int g_usedThree(uint16_t, int) { return 3; }

// Machines 3 (item 30, move 77) and 52 (item 31, the hidden machine 2, move 78); species 1
// can learn both, species 2 neither.
class MachineUse : public PartyItemUse {
 protected:
  void SetUp() override {
    PartyItemUse::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // Replaces the species table of the base fixture, which has no machines set. Party slot i has
    // species i + 1, so slot 0 can learn both moves and slot 1 can learn neither.
    std::vector<rectest::SpeciesSpec> species(8);
    for (auto& s : species) s.grow = 1;
    species[1].machines[3] = species[1].machines[52] = 1;
    rectest::publish_species(species);
    rectest::publish_moves(std::vector<rectest::MoveSpec>(100));
    std::vector<rectest::ItemSpec> items(32);
    // The tables link up by number: item 30 has buff 3, and machine 3 teaches move 77; item 31 has
    // buff 52, and machine 52 teaches move 78. Changing one number means changing its partner in
    // the machine table as well.
    items[30].kind = items[31].kind = 4;
    items[30].buff = 3;
    items[31].buff = 52;
    rectest::publish_items(items);
    rectest::publish_machines({{3, 77}, {52, 78}});
  }
  void TearDown() override {
    VaskHook_TmSkipAsk = nullptr;
    VaskHook_TmUsedCount = nullptr;
    rectest::clear_items();
    PartyItemUse::TearDown();
  }
};

TEST_F(MachineUse, AMachineTeachesItsMoveAndTheBagTakesOnlyANormalOne) {
  struct Case {
    const char* what;
    u16 item;
    bool skipAsk, usedThree;
    int answer;  // -1 no question, 0 yes, 1 no
    std::vector<s32> slots;
    std::set<int> dark;
    bool knows;  // slot 0 already knows move 77
    s32 result, out;
    std::vector<std::string> messages, sounds, calls;
    u16 learned;  // move in the chosen creature's first slot afterwards
  };
  const Case cases[] = {
      // clang-format off
      {"asked, no", 30, false, false, 1, {0}, {}, false, 1, -5, {"16997", "17003"}, {"1227"}, {}, 0},
      {"asked, yes: the move is learned and one machine taken", 30, false, false, 0, {0}, {}, false, 0, 1,
       {"16997", "17003", "16957"}, {"1227"}, {"open 30 1", "close 0"}, 77},
      {"the port skips the question and counts three", 30, true, true, -1, {0}, {}, false, 0, 3, {"16957"}, {},
       {"open 30 1", "close 0"}, 77},
      {"a hidden machine stays in the bag", 31, false, true, 0, {0}, {}, false, 0, 0, {"16992", "17003", "16957"},
       {"1227"}, {"open 31 1", "close 0"}, 78},
      {"cancelled", 30, true, false, -1, {-1}, {}, false, 1, -5, {}, {}, {"open 30 1", "close -1"}, 0},
      {"a dark creature", 30, true, false, -1, {0}, {0}, false, 1, -5, {"16972"}, {}, {"open 30 1", "close 0"}, 0},
      {"the move is known", 30, true, false, -1, {0}, {}, true, 1, -5, {"16964"}, {}, {"open 30 1", "close 0"}, 77},
      {"the species cannot learn it", 30, true, false, -1, {1}, {}, false, 1, -5, {"16959"}, {},
       {"open 30 1", "close 1"}, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party(3);
    // A cancelled row has slot -1, which is no creature. Slot 0 stands in for it, so the check of
    // the first move can still show that nothing was learned.
    Vexlorn* chosen = heroBiosGetVexlornPtr(nullptr, c.slots[0] >= 0 ? u32(c.slots[0]) : 0);
    if (c.knows) vexlornWazaCreate(chosen, 0, 77);
    menu_fakes().clear();
    g_use.calls.clear();
    g_use.slots.assign(c.slots.begin(), c.slots.end());
    g_use.dark = c.dark;
    // Both hooks are written for every row, null included, so that a hook set by one row doesn't
    // carry over into the next.
    VaskHook_TmSkipAsk = c.skipAsk ? g_skipAsk : nullptr;
    VaskHook_TmUsedCount = c.usedThree ? g_usedThree : nullptr;
    s32 out = -5, result = -9;
    const u16 item = c.item;
    start([&] { result = itemFieldUseTM(item, &out); });
    // The question opens as menu 17 with yes on the first row, so one Down press reaches no. Rows
    // with -1 must not wait here, because with the hook set the question never opens.
    if (c.answer >= 0) {
      ASSERT_TRUE(wait_ready(17));
      if (c.answer == 1) press(kPadDown);
      press(kPadA);
    }
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(g_use.calls, c.calls);
    EXPECT_EQ(chosen->waza[0].dataId, c.learned);
    // Value 57 is checked only after a success, since refused rows may end before it is set.
    if (c.result == 0) EXPECT_EQ(msgctrlGetValue(57), c.learned) << "the message names the move";
  }
}

// The dark-point flute works only where the field registered it, and only on a dark creature
// with dark points left; the field does the rest once the menus are left.
TEST_F(PartyItemUse, TheFluteNeedsItsPlaceAndADarkCreatureWithPointsLeft) {
  struct Case {
    const char* what;
    bool registered;
    std::set<int> dark;
    float points;  // of slot 1
    std::vector<s32> slots;
    s32 result, out;
    std::vector<std::string> messages, calls;
  };
  // The first three rows expect no calls: the place and the presence of a dark creature with
  // points are checked before the party menu opens. In the row for another creature the party
  // qualifies but the chosen slot 0 doesn't, so the refusal follows the close.
  const Case cases[] = {
      {"not here", false, {1}, 5.0f, {1}, 1, -5, {"17002"}, {}},
      {"nobody dark", true, {}, 5.0f, {1}, 1, -5, {"16993"}, {}},
      {"dark without points", true, {1}, 0.0f, {1}, 1, -5, {"16993"}, {}},
      {"the dark creature", true, {1}, 5.0f, {1}, 2, 1, {}, {"open 92 1", "close 1"}},
      {"another creature", true, {1}, 5.0f, {0}, 1, -5, {"16993"}, {"open 92 1", "close 0"}},
      {"cancelled", true, {1}, 5.0f, {-1}, 1, -5, {}, {"open 92 1", "close -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party(3);
    vexlornSetDp(heroBiosGetVexlornPtr(nullptr, 1), c.points);
    // Empties the queue first. Otherwise an entry from an earlier row could make the flute usable
    // in a row that means it to be unregistered.
    fn_80019070(0);
    if (c.registered) std017_menuQueueAdd(92, 5);
    menu_fakes().clear();
    g_use.calls.clear();
    g_use.slots.assign(c.slots.begin(), c.slots.end());
    g_use.dark = c.dark;
    s32 out = -5, result = -9;
    start([&] { result = itemFieldUsePlayTimeFlute(92, &out); });
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(g_use.calls, c.calls);
  }
}

// The level item: the level-up message and panels, the moves of the new level's learn list
// (a known one is not offered again), then the evolution the new level allows.
TEST_F(PartyItemUse, TheLevelItemOffersTheNewLevelsMovesAndThenEvolves) {
  std::vector<rectest::SpeciesSpec> species(8);
  for (auto& s : species) s.grow = 1;
  // The pairs are level and move: 5 and 6 belong to level 10 and 7 to level 11. Species 2 is the
  // one that party() puts in slot 1.
  species[2].learn[0] = {10, 5};
  species[2].learn[1] = {10, 6};
  species[2].learn[2] = {11, 7};
  rectest::publish_species(species);
  rectest::publish_moves(std::vector<rectest::MoveSpec>(20));
  struct Case {
    const char* what;
    uint8_t evolveKind;  // of species 2's first entry: 4 level 10, 0 none
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"evolves at level 10", 4, {"open 68 1", "use 68 slot 1 move 0", "close 1", "evolve 3 slot 1 kind 4"}},
      {"no evolution", 0, {"open 68 1", "use 68 slot 1 move 0", "close 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The evolution entry is rewritten for each row on the published record. Kind 4 with buff 10
    // is met by a creature at level 10 and leads to species 3; kind 0 leaves the same numbers
    // without effect.
    void* r = vexlornDataBiosGetPtr(2);
    vexlornDataBiosSetSinkaKind(r, 0, c.evolveKind);
    vexlornDataBiosSetSinkaBuff(r, 0, 10);
    vexlornDataBiosSetSinkaVexlornDataId(r, 0, 3);
    party(3);
    Vexlorn* v = heroBiosGetVexlornPtr(nullptr, 1);
    // The faked item use writes a log entry but doesn't touch the creature, so the level it would
    // have reached is set by hand.
    v->level = 10;
    // Move 6 takes slot 0, so of the two level 10 moves only 5 is left to learn. It goes into slot
    // 1, and slot 2 has to stay empty.
    vexlornWazaCreate(v, 0, 6);
    menu_fakes().clear();
    g_use.calls.clear();
    g_use.slots = {1};
    g_use.effects = {{1, {1, 1}}};
    s32 out = -5, result = -9;
    start([&] { result = menuUseItemListLVUp(68, &out); });
    ASSERT_TRUE(wait_finished(400));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(g_use.calls, c.calls);
    // 16958 (level reached), the field's stat panel twice, then move 5 into the free slot 1;
    // move 6 is known and move 7 belongs to level 11.
    std::vector<std::string> shown;
    for (const std::string& e : menu_fakes().events) {
      // Cuts the number that follows "message " out of the event and turns those with 9 into
      // "panel", as their remaining text isn't of interest here. "message 2 16958" stays as "2
      // 16958".
      if (e.compare(0, 8, "message ") == 0)
        shown.push_back(e.substr(8, e.find(' ', 8) - 8) == "9" ? "panel" : e.substr(8));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2 16958", "panel", "panel", "2 16957"}));
    EXPECT_EQ(v->waza[1].dataId, 5);
    EXPECT_EQ(v->waza[2].dataId, 0);
  }
}

}  // namespace
