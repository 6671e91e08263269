/*
 * Runs the party and box commands on a fake screen and checks the party, the boxes, the hand's
 * state and the order of messages and loading calls. The base fixture registers message, mark and
 * choice windows; a test then fills the party, queues menu answers in the shared fakes, starts the
 * command as a flow and steps frames until it ends. Texts reach the checks through a global list
 * that the message window's tick fills. The hand, the fakes and several labels are globals that
 * outlive a test, so setup resets them and tests that change others put them back. A derived
 * fixture adds the party panel and its roster.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "../../records/records_fixture.h"
#include "../screen_fixture.h"
#include "battle_mode/battle_mode.h"
#include "kx/kx_thread.h"
#include "menu/menu.h"
#include "menu/pc_box.h"
#include "menu/pc_box_screen.h"
#include "menu/window.h"
#include "pc_fakes.h"
#include "records/pcbox.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

using namespace screentest;

namespace {

std::vector<std::u16string> g_messages;

// Menu 155's tick: records each message line as its window opens.
void record_message(WindowWork* w) {
  // The tick can run more than once in phase 0, so freeWork[15] serves as a latch: one opened
  // window adds exactly one entry, which lets tests compare the whole list.
  if (w->phase == 0 && w->freeWork[15] == 0) {
    w->freeWork[15] = 1;
    g_messages.push_back(from_game_text(pcBoxMessageText));
  }
}

class PcBox : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    pc_fakes() = PcFakes{};
    g_messages.clear();
    menu(155, 0, 0, 4, rows(3750, 1), nullptr, reinterpret_cast<const void*>(&menuBrekkatonBattleMessageButtonCB),
         reinterpret_cast<const void*>(&record_message));
    // The mark editor: four mark rows and OK (item 1853).
    menu(157, 3, 1, 4, rows(1849, 5), nullptr, reinterpret_cast<const void*>(&fn_8005D6A8));
    // The two-row choice: row 0 release, row 1 keep.
    menu(167, 1, 1, 1, rows(3770, 2), nullptr, reinterpret_cast<const void*>(&menuButtonNormal));
    install();
    // Eight entries cover ids 0 to 7. party() gives out ids 1 to 6, and 0 stands for an empty
    // slot.
    std::vector<rectest::SpeciesSpec> species(8);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    // Each text is short and distinct, so a recorded list shows which message ids were displayed
    // and in what order.
    auto& t = screen_fakes().texts;
    t[7028] = u"WHAT";
    t[7040] = u"WHICH BOX";
    t[7048] = u"MARKS";
    t[7056] = u"LAST";
    t[7057] = u"RELEASE?";
    t[7058] = u"BYE";
    t[7059] = u"GONE";
    // Empties the hand in normal mode first, then sets its state to 0, so no creature carried in
    // an earlier test leaks into this one.
    fn_80057A64(nullptr, 0);
    fn_800576C4(0);
    // The hand and the box slide outlive a screen: start every case with both still.
    fn_80057830(0, 0, 1);
    lbl_8047A578 = 0.0f;
  }
  void TearDown() override {
    rectest::clear_species();
    Screen::TearDown();
  }
  // Party slots hold species 1..count with the given HP.
  void party(std::vector<int> hp) {
    void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
    for (int i = 0; i < 6; ++i) {
      Vexlorn* v = heroBiosGetVexlornPtr(hero, uint32_t(i));
      ASSERT_NE(v, nullptr);
      memset(v, 0, sizeof *v);
      if (i >= int(hp.size())) continue;
      v->vexlornDataId = uint16_t(i + 1);
      // Must follow the memset, which would clear it again; the check below requires the finished
      // record to count as valid.
      memset(v->attest, 1, sizeof v->attest);
      v->hp = uint16_t(hp[size_t(i)]);
      ASSERT_EQ(vexlornCheckValid(v), 1) << "slot " << i;
    }
  }
  // Passes a null hero, and so relies on that reaching the same party that party() fills through
  // the save data.
  static int species_at(int slot) { return heroBiosGetVexlornPtr(nullptr, uint32_t(slot))->vexlornDataId; }
  // Runs the command for a party slot, answering each waiting message with A.
  int command(int slot) {
    // -9 is a value the tests never expect, so a command that ends without setting a result can't
    // pass for 0 or 1.
    int result = -9;
    start([&result, slot] { result = fn_80059034(slot); });
    for (int i = 0; i < 400 && !finished(); ++i) {
      const WindowWork* w = windowSearchID(155);
      // A is sent only while the message window is in phase 2, and the empty step after it
      // releases the key, so the next A counts as a new press. The 400 rounds bound a command that
      // hangs.
      step(w != nullptr && w->phase == 2 ? kPadA : 0);
      step(0);
    }
    EXPECT_TRUE(finished()) << "the command did not end";
    return result;
  }
};

TEST_F(PcBox, ALoneFighterCannotBeDepositedReleasedOrSwappedAway) {
  struct Case {
    const char* what;
    bool quick;
    std::vector<int32_t> commands;
    bool carryFainted;
    std::vector<std::u16string> messages;
  };
  // Quick mode queues no command and expects no WHAT, because the command menu is skipped there.
  // From the menu, 2 swaps, 5 deposits and 7 releases; LAST must end each of them.
  const Case cases[] = {
      {"picked up in quick mode", true, {}, false, {u"LAST"}},
      {"deposited", false, {5}, false, {u"WHAT", u"LAST"}},
      {"released", false, {7}, false, {u"WHAT", u"LAST"}},
      {"swapped for a fainted creature in quick mode", true, {}, true, {u"LAST"}},
      {"swapped for a fainted creature from the menu", false, {2}, true, {u"WHAT", u"LAST"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party({20, 0});  // slot 0 fights, slot 1 has fainted
    g_messages.clear();
    pc_fakes() = PcFakes{};
    pc_fakes().commands.assign(c.commands.begin(), c.commands.end());
    if (c.carryFainted) {
      static Vexlorn fainted;
      vexlornBiosCopy(&fainted, heroBiosGetVexlornPtr(nullptr, 1));
      fn_80057A64(&fainted, c.quick ? 1 : 0);
    } else {
      fn_80057A64(nullptr, c.quick ? 1 : 0);
      fn_800576C4(0);
    }
    // Read after the hand is prepared, since the starting state differs between the carrying and
    // empty-handed cases; a refusal has to leave either one as it was.
    const u32 stateBefore = fn_800576B4();
    EXPECT_EQ(command(0), 0);
    EXPECT_EQ(g_messages, c.messages);
    EXPECT_EQ(species_at(0), 1);
    EXPECT_EQ(species_at(1), 2);
    EXPECT_EQ(fn_800576B4(), stateBefore);
    // The refusal must come before a box is chosen, and box 0 must still have all its 30 slots
    // free.
    EXPECT_EQ(pc_fakes().count("box list"), 0);
    EXPECT_EQ(pcboxGetVexlornBoxNbEmptySlot(nullptr, 0), 30);
  }
}

TEST_F(PcBox, WithASecondFighterTheCreatureIsDepositedAndThePartyClosesUp) {
  party({20, 15, 9});
  pc_fakes().commands = {5};
  pc_fakes().boxes = {1};
  EXPECT_EQ(command(0), 0);
  // Species 1 leaves slot 0, so 1, 2, 3 becomes 2, 3, empty. Box 1 takes it and goes from 30 free
  // slots to 29.
  EXPECT_EQ(species_at(0), 2);
  EXPECT_EQ(species_at(1), 3);
  EXPECT_EQ(species_at(2), 0);
  EXPECT_EQ(pcboxGetVexlornBoxNbEmptySlot(nullptr, 1), 29);
  EXPECT_EQ(g_messages, (std::vector<std::u16string>{u"WHAT", u"WHICH BOX"}));
}

TEST_F(PcBox, AReleaseAsksThenNamesTheCreatureGone) {
  party({20, 15});
  pc_fakes().commands = {7};
  int result = -9;
  // Started by hand instead of through command(), which only answers window 155 and would never
  // move the cursor in choice window 167.
  start([&] { result = fn_80059034(1); });
  ASSERT_TRUE(wait_ready(167));
  press(kPadUp);  // the cursor starts on row 1 (keep)
  press(kPadA);  // row 0: release
  // The two closing messages wait for a key each.
  for (int i = 0; i < 200 && !finished(); ++i) {
    const WindowWork* w = windowSearchID(155);
    step(w != nullptr && w->phase == 2 ? kPadA : 0);
    step(0);
  }
  ASSERT_TRUE(finished()) << "the release did not end";
  // A completed release returns 1, unlike the deposit and the refusals, which return 0.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(species_at(1), 0);
  EXPECT_EQ(species_at(0), 1);
  EXPECT_EQ(g_messages, (std::vector<std::u16string>{u"WHAT", u"RELEASE?", u"BYE", u"GONE"}));
}

TEST_F(PcBox, ACancelledMarkMenuKeepsTheMarks) {
  party({20, 15});
  Vexlorn* v = heroBiosGetVexlornPtr(nullptr, 0);
  vexlornBiosSetPcboxMark(v, 0x5);
  struct Case {
    const char* what;
    std::vector<uint16_t> pads;
    uint8_t marks;
    std::vector<uint32_t> sounds;
  };
  // The cases share one creature and the marks aren't reset between them, so their order matters.
  // The first turns 0x5 into 0x7 by flipping value 2 and confirming on row 4. The second starts
  // from 0x7, flips the same mark off in the editor, and B drops that edit, leaving 0x7.
  const Case cases[] = {
      // A on row 1 flips bit 2; down to OK and A keeps the edit.
      {"confirmed", {kPadDown, kPadA, kPadDown, kPadDown, kPadDown, kPadA}, 0x7, {966}},
      // The same edit, then B: the marks stay as they were.
      {"cancelled", {kPadDown, kPadA, kPadB}, 0x7, {966}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc_fakes() = PcFakes{};
    pc_fakes().commands = {6};
    start([] { fn_80059034(0); });
    ASSERT_TRUE(wait_ready(157));
    for (uint16_t pad : c.pads) press(pad);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(vexlornBiosGetPcboxMark(v), c.marks);
    EXPECT_EQ(pc_fakes().sounds, c.sounds);
  }
}

// A release waits while the released icon shrinks and its window grows it back; with that
// window gone (the grid 147, the panel 143) nothing grows it back, so the wait ends.
TEST_F(PcBox, TheShrinkWaitsEndWhenTheWindowThatGrowsTheIconBackIsGone) {
  struct Case {
    const char* name;
    f32* shrink;
    s32 (*waiting)(void);
  } cases[] = {
      {"the carried icon over the grid", &lbl_8047A588, fn_80057428},
      {"the grid's icon", &lbl_8047A570, fn_800566B4},
      {"the panel's icon", &lbl_8047A54C, fn_8005464C},
  };
  // The test only means something while both windows are absent, so this is checked before the
  // waits are called.
  ASSERT_EQ(windowSearchID(147), nullptr);
  ASSERT_EQ(windowSearchID(143), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These are live globals, so each shrink value is put back before the next case. With the
    // value at 0 a wait would normally continue; here it must report 0, not waiting.
    const f32 saved = *c.shrink;
    *c.shrink = 0.0f;
    EXPECT_EQ(c.waiting(), 0);
    *c.shrink = saved;
  }
}

TEST_F(PcBox, TheSoundLookupReadsTheFiveEventsAndNothingElse) {
  const uint8_t table[10] = {0x00, 0x04, 0x00, 0x05, 0x00, 0x01, 0x00, 0x02, 0x01, 0x03};
  // Kinds 0 and 6 lie just outside the five events and give 0, as do a negative kind and a null
  // table. Kind 3 expects 0x103, the one value above 0xFF, so a lookup that lost the high byte
  // would fail.
  const uint16_t expected[7] = {0, 1, 2, 0x103, 4, 5, 0};
  for (int kind = 0; kind <= 6; ++kind) EXPECT_EQ(menuSeTableLookup(table, kind), expected[kind]) << kind;
  EXPECT_EQ(menuSeTableLookup(nullptr, 1), 0);
  EXPECT_EQ(menuSeTableLookup(table, -1), 0);
}

// Picture ids for the loading job, ended by 0: it requests 11, 12 and 13, then stops. The list is
// global because the job gets it as a 32-bit address.
s32 g_ids[4] = {11, 12, 13, 0};

TEST_F(PcBox, TheStatusScreenWaitsForTheLoadingPictureAndTheJobResumesAfterIt) {
  party({20, 15});
  lbl_8047A590 = kxtest::addr32(g_ids);
  pc_fakes().loadFrames = 3;
  KXThread* job = KXthreadCreate(10, screen_fakes().roomContext, 0x10000, 1, 1, reinterpret_cast<void*>(&fn_80057E70));
  ASSERT_NE(job, nullptr);
  step(0);  // the job asks for its first picture and waits for the archive
  ASSERT_EQ(pc_fakes().calls, (std::vector<std::string>{"request 11"}));
  // fn_80057E40 reports the job's state: 0 while it works, 1 while it is paused, 2 once it has
  // ended.
  EXPECT_EQ(fn_80057E40(), 0);
  bool sawPaused = false;
  // Runs inside the status screen call, the only moment at which the pause can be seen: the job
  // must be paused and the picture archive no longer busy.
  pc_fakes().onStatus = [&] { sawPaused = fn_80057E40() == 1 && pc_fakes().busy[PC_BOX_PICTURE_ARCHIVE] == 0; };
  start([] { fn_80057C9C(heroBiosGetVexlornPtr(nullptr, 0), &fn_80058F40, nullptr); });
  // The fixture's frame runs the threads only while the flow runs; the job may outlast it.
  for (int i = 0; i < 60 && fn_80057E40() != 2; ++i) {
    if (finished()) KXthreadExecuteAll();
    step(0);
  }
  ASSERT_EQ(fn_80057E40(), 2) << "the job did not end; calls: " << ::testing::PrintToString(pc_fakes().calls);
  ASSERT_TRUE(wait_finished());
  EXPECT_TRUE(sawPaused);
  // The job's first request is finished before the status screen swaps groups 1803 and 1647. Both
  // are swapped back before request 12, so no picture load falls in between.
  const std::vector<std::string> expected = {"request 11",   "release 1803", "group 1803", "load 1647",  "status",
                                             "release 1647", "group 1647",   "load 1803",  "request 12", "request 13"};
  EXPECT_EQ(pc_fakes().calls, expected);
  EXPECT_EQ(pcBoxPrefetchJob.request, 0);
  lbl_8047A590 = 0;
}

TEST_F(PcBox, ACancelledJobReleasesThePictureArchive) {
  lbl_8047A590 = kxtest::addr32(g_ids);
  KXThread* job = KXthreadCreate(10, screen_fakes().roomContext, 0x10000, 1, 1, reinterpret_cast<void*>(&fn_80057E70));
  ASSERT_NE(job, nullptr);
  step(0);
  // Cancels while picture 11 is still pending: 12 and 13 are never requested, but the job still
  // releases 1162 before it ends.
  pcBoxPrefetchJob.canceled = 1;
  for (int i = 0; i < 20 && fn_80057E40() != 2; ++i) {
    KXthreadExecuteAll();
    menutest::frame();
  }
  ASSERT_EQ(fn_80057E40(), 2) << "the job did not end";
  EXPECT_EQ(pc_fakes().calls, (std::vector<std::string>{"request 11", "release 1162", "group 1162"}));
  lbl_8047A590 = 0;
}

TEST_F(PcBox, PartyNavigationStepsOverEmptySlotsAndStopsAtTheEnds) {
  party({20, 15, 9});
  vexlornInit(heroBiosGetVexlornPtr(nullptr, 1));
  struct Case {
    int from, direction, carrying, slot;
    bool fallback;
  };
  // Slots 0 and 2 are filled. Direction 2 goes up, so 0 skips empty slot 1 and lands on 2;
  // direction 1 goes back. With nothing further that way, or with a creature carried, the slot
  // stays and the first argument is returned.
  const Case cases[] = {
      {0, 2, 0, 2, false}, {2, 1, 0, 0, false}, {0, 1, 0, 0, true}, {2, 2, 0, 2, true}, {0, 2, 1, 0, true}};
  int fallback = 0;
  static s32 state[2];  // named by a 32-bit address, as the status screen hands it over
  for (const Case& c : cases) {
    state[0] = c.carrying;
    state[1] = c.from;
    void* r = fn_80058F40(&fallback, c.direction, kxtest::addr32(state));
    EXPECT_EQ(state[1], c.slot) << c.from << " " << c.direction;
    EXPECT_EQ(r == &fallback, c.fallback) << c.from << " " << c.direction;
  }
}

}  // namespace

namespace {

class PcBoxPanel : public PcBox {
 protected:
  void SetUp() override {
    PcBox::SetUp();
    // Six party rows in two columns and the leave row.
    for (int r = 0; r < 6; ++r) pcBoxRoster[r] = {0, int16_t(r), int16_t(r % 2)};
    pcBoxRoster[6] = {1, -1, 0};
    menu(148, 1, 4, 4, rows(3780, 7), reinterpret_cast<const void*>(&fn_80058880),
         reinterpret_cast<const void*>(&fn_80058AB0), reinterpret_cast<const void*>(&fn_80058DCC));
    // Called again because the base setup installed its menus before 148 was added.
    install();
  }
  void TearDown() override {
    memset(pcBoxRoster, 0, sizeof pcBoxRoster);
    PcBox::TearDown();
  }
};

TEST_F(PcBoxPanel, TheCursorWrapsAndJumpsToTheOtherColumnsLastRow) {
  pcBoxColumnRow[0] = 0;
  pcBoxColumnRow[1] = 3;
  struct Case {
    const char* what;
    int from;
    uint16_t key;
    int to;
  };
  // The cases share pcBoxColumnRow, so order matters: column 0 starts at row 0, the up case lands
  // on 6, and the left case expects that 6 back.
  const Case cases[] = {
      {"down wraps from the last row", 6, MENU_KEY_DOWN, 0},
      {"up wraps from the first row", 0, MENU_KEY_UP, 6},
      {"right goes to the other column's row", 0, MENU_KEY_RIGHT, 3},
      {"left comes back to the row this column used last", 3, MENU_KEY_LEFT, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowWork w{};
    w.cursor.offset = int8_t(c.from);
    winSysWork.keyInfo.repeatKeys = c.key;
    fn_80058880(&w);
    EXPECT_EQ(w.cursor.base + w.cursor.offset, c.to);
  }
  // While the hand moves the keys are ignored; X or Y switch the hand's mode.
  fn_800576C4(1);
  WindowWork w{};
  w.cursor.offset = 2;
  winSysWork.keyInfo.repeatKeys = MENU_KEY_DOWN;
  fn_80058880(&w);
  EXPECT_EQ(w.cursor.offset, 2);
  fn_800576C4(0);
  const u32 quick = fn_80057694();
  winSysWork.keyInfo.repeatKeys = 0x40;
  fn_80058880(&w);
  EXPECT_NE(fn_80057694(), quick);
  // The key state is global, so it is cleared to keep a held key out of later tests.
  winSysWork.keyInfo.repeatKeys = 0;
}

TEST_F(PcBoxPanel, DroppingPutsTheCarriedCreatureIntoTheFirstEmptySlotAndCloses) {
  party({20, 15});
  static Vexlorn carried;
  vexlornBiosCopy(&carried, heroBiosGetVexlornPtr(nullptr, 1));
  // Species 5 differs from both party members, so finding it in slot 2 proves the carried creature
  // was placed there. The hand's state goes from 3, carrying, to 0, empty.
  carried.vexlornDataId = 5;
  fn_80057A64(&carried, 0);
  ASSERT_EQ(fn_800576B4(), 3u);
  start([] { fn_800599AC(1); });
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(species_at(2), 5);
  EXPECT_EQ(fn_800576B4(), 0u);
  EXPECT_EQ(windowSearchID(148), nullptr);
}

}  // namespace
