/*
 * Drives visits to the creature storage frame by frame and checks that a creature is in exactly
 * one place after it is moved, swapped, withdrawn or released. The fixture builds small test menus
 * around the storage's own routines and fills the tables that tie grid positions to slots. A test
 * of a visit places creatures, starts the storage routine, queues answers for the faked command
 * menu, chooses positions and leaves through the question; other tests call single routines
 * directly. The hand and the boxes move over several frames, so the helpers wait for rest before
 * they press.
 */
#include <string.h>

#include <map>

#include <gtest/gtest.h>

#include "../../records/records_fixture.h"
#include "../screen_fixture.h"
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

std::vector<std::u16string> g_lines;

// Runs as the frame routine of message window 155 and stores the text on the window's first frame.
// The flag in freeWork keeps a window that stays in phase 0 for several frames from being recorded
// twice.
void record_line(WindowWork* w) {
  if (w->phase == 0 && w->freeWork[15] == 0) {
    w->freeWork[15] = 1;
    g_lines.push_back(from_game_text(pcBoxMessageText));
  }
}

constexpr int kGrid = 147;
// Grid position p uses item 2000 + p, so a position can be turned into its item and back without a
// search.
constexpr int kGridFirstItem = 2000;

// The storage visit on a six-by-five grid with the header above it and the party button
// below, three box windows, the party panel and list, the hand window and the small menus.
class PcBoxScreen : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    pc_fakes() = PcFakes{};
    g_lines.clear();
    tables.menus.resize(280);
    for (int id = 240; id < 280; ++id) tables.menus[size_t(id)] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    menu(155, 0, 0, 4, rows(3750, 1), nullptr, reinterpret_cast<const void*>(&menuBrekkatonBattleMessageButtonCB),
         reinterpret_cast<const void*>(&record_line));
    menu(167, 1, 1, 1, rows(3770, 2), nullptr, reinterpret_cast<const void*>(&menuButtonNormal));
    menu(158, 1, 1, 1, rows(3775, 2), nullptr, reinterpret_cast<const void*>(&menuButtonNormal));
    // The grid: positions 0-29 the slots, 30 the party button, 31 the header.
    for (int p = 0; p < 32; ++p) {
      // Lays the slots out six to a row, 40 units apart: position 8 is column 2 of row 1, at x 100
      // and y 100.
      int16_t x = int16_t(40 * (p % 6) + 20), y = int16_t(40 * (p / 6) + 60);
      int kind = 0, slot = p;
      // The party button and the header leave the regular layout and carry slot -1, since neither
      // stands for a place in a box.
      if (p == 30) x = 120, y = 300, kind = 2, slot = -1;
      if (p == 31) x = 120, y = 20, kind = 1, slot = -1;
      // The items form a chain in which each one names the next. Position 31 ends it, with a next
      // item of 0 and the extra bit 0x40.
      tables.items[size_t(kGridFirstItem + p)] = {
          uint8_t(0x80 | (p == 31 ? 0x40 : 0)),         255, x, y, 32, 32, 0, 0, 0, 0,
          int16_t(p == 31 ? 0 : kGridFirstItem + p + 1)};
      lbl_80267398[p] = {kGridFirstItem + p, kind, slot};
    }
    menu(kGrid, 1, 4, 4, kGridFirstItem, reinterpret_cast<const void*>(&fn_80054C44),
         reinterpret_cast<const void*>(&fn_80054E7C), reinterpret_cast<const void*>(&fn_800550B4));
    for (int b = 0; b < 3; ++b) {
      lbl_8026768C[b] = 171 + b;
      menu(171 + b, 0, 0, 0, 0, nullptr, nullptr, reinterpret_cast<const void*>(&fn_80056610));
    }
    menu(143, 0, 0, 0, 0, nullptr, nullptr, reinterpret_cast<const void*>(&fn_800544A8));
    // The first six rows stand for the party slots, alternating between 0 and 1 in the last field.
    // The seventh has slot -1 and is the exit row.
    for (int r = 0; r < 6; ++r) pcBoxRoster[r] = {0, int16_t(r), int16_t(r % 2)};
    pcBoxRoster[6] = {1, -1, 0};
    menu(148, 1, 4, 4, rows(3780, 7), reinterpret_cast<const void*>(&fn_80058880),
         reinterpret_cast<const void*>(&fn_80058AB0), reinterpret_cast<const void*>(&fn_80058DCC));
    install();
    std::vector<rectest::SpeciesSpec> species(12);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
    // Short texts take the place of the message lines, so g_lines can be compared with plain
    // words.
    auto& t = screen_fakes().texts;
    t[7028] = u"WHAT";
    t[7037] = u"PARTY FULL";
    t[7038] = u"STILL HOLDING";
    t[7051] = u"LEAVE?";
    t[7057] = u"RELEASE?";
    t[7058] = u"BYE";
    t[7059] = u"GONE";
    fn_800576C4(0);
    fn_800576A4(0);
    fn_80057830(0, 0, 1);
    lbl_8047A578 = 0.0f;
  }
  void TearDown() override {
    rectest::clear_species();
    memset(pcBoxRoster, 0, sizeof pcBoxRoster);
    memset(lbl_80267398, 0, sizeof lbl_80267398);
    for (s32& id : lbl_8026768C) id = -1;
    fn_80057830(0, 0, 1);
    lbl_8047A578 = 0.0f;
    Screen::TearDown();
  }
  // Builds a record that passes the validity check: zeroed, then given a species and filled attest
  // bytes. The species number is the creature's identity in these tests.
  static Vexlorn make(int species, int hp = 20) {
    Vexlorn v;
    memset(&v, 0, sizeof v);
    v.vexlornDataId = uint16_t(species);
    memset(v.attest, 1, sizeof v.attest);
    v.hp = uint16_t(hp);
    return v;
  }
  static void put_party(int slot, int species) {
    Vexlorn v = make(species);
    vexlornBiosCopy(heroBiosGetVexlornPtr(nullptr, uint32_t(slot)), &v);
  }
  static void put_box(int box, int slot, int species) {
    Vexlorn v = make(species);
    ASSERT_EQ(PCBOX::setVexlorn(nullptr, &v, uint32_t(box), uint32_t(slot)), 1);
  }
  // Answers 0 for an empty or invalid slot. The tests number species from 1, so 0 cannot be
  // mistaken for a creature.
  static int box_species(int box, int slot) {
    Vexlorn* v = PCBOX::getVexlorn(nullptr, uint32_t(box), uint32_t(slot));
    return v != nullptr && vexlornCheckValid(v) ? v->vexlornDataId : 0;
  }
  static int party_species(int slot) {
    Vexlorn* v = heroBiosGetVexlornPtr(nullptr, uint32_t(slot));
    return vexlornCheckValid(v) ? v->vexlornDataId : 0;
  }
  static int held_species() {
    Vexlorn* v = fn_800574E0();
    // The hand's state is asked first: a record still lying in the hand's storage does not count
    // as held unless the hand says it is holding.
    return fn_800576B4() == PC_BOX_HAND_HOLDING && vexlornCheckValid(v) ? v->vexlornDataId : 0;
  }
  // Where every species is: party slots, then box slots, then the hand.
  static std::map<int, int> census() {
    // Counts instead of only noting presence, so a duplicate shows as 2 and a lost creature as a
    // missing key. It covers the six party slots, three boxes of 30 and the hand.
    std::map<int, int> seen;
    for (int i = 0; i < 6; ++i) {
      if (int s = party_species(i)) ++seen[s];
    }
    for (int b = 0; b < 3; ++b) {
      for (int i = 0; i < 30; ++i) {
        if (int s = box_species(b, i)) ++seen[s];
      }
    }
    if (int s = held_species()) ++seen[s];
    return seen;
  }
  // Puts the grid's cursor on a position and chooses it.
  void choose(int position) {
    ASSERT_TRUE(wait_ready(kGrid));
    // The grid ignores A while the hand glides or a box slides, so the press has to wait for both.
    ASSERT_TRUE(settle());
    menuSetCursor(kGrid, position);
    press(kPadA);
  }
  // Frames until the hand and the box slide are still again and the grid waits.
  ::testing::AssertionResult settle(int frames = 120) {
    for (int i = 0; i < frames; ++i) {
      const WindowWork* w = windowSearchID(kGrid);
      // Rest means that neither movement is running and that the grid is open, in phase 2, not
      // closing and the active menu. The test comes before the step, so a screen already at rest
      // costs no frame, and the frame limit turns a hang into a failure.
      if (!fn_800573C0() && !fn_800566E8() && w != nullptr && w->phase == 2 && w->close == 0 &&
          s32(winSysWork.activeID) == kGrid) {
        return ::testing::AssertionSuccess();
      }
      step(0);
    }
    return ::testing::AssertionFailure() << "the hand or the boxes did not come to rest (hand state " << fn_800576B4()
                                         << ", active menu " << winSysWork.activeID << ")";
  }
  // Answers each waiting message line with A until the grid waits again.
  ::testing::AssertionResult answer_lines(int frames = 300) {
    for (int i = 0; i < frames; ++i) {
      const WindowWork* line = windowSearchID(155);
      // With a limit of 1, settle() looks once and, if the grid is not ready, spends one frame of
      // its own before the step below.
      if (line == nullptr && settle(1)) return ::testing::AssertionSuccess();
      // A is pressed only when the line is ready and active; any other frame passes without input,
      // so no press leaks into another menu.
      step(line != nullptr && line->phase == 2 && s32(winSysWork.activeID) == 155 ? kPadA : 0);
    }
    return ::testing::AssertionFailure() << "the message lines did not end (active menu " << winSysWork.activeID << ")";
  }
  // Leaves through the question: row 1 answers leave.
  void leave() {
    ASSERT_TRUE(settle());
    press(kPadB);
    ASSERT_TRUE(wait_ready(167));
    press(kPadDown);
    press(kPadA);
    ASSERT_TRUE(wait_finished(200));
  }
};

// Follows four creatures through one visit and takes the census after the risky steps. A swap or a
// move that wrote only one of its two places would change a count.
TEST_F(PcBoxScreen, CreaturesMovedSwappedAndReleasedAreEachInExactlyOnePlace) {
  put_party(0, 1);
  put_box(0, 3, 3);
  put_box(0, 4, 4);
  put_box(1, 1, 7);
  start([] { pcBoxStorageMain(); });

  // Pick up box 0 slot 3.
  pc_fakes().commands = {0};
  // The queue holds what the faked command menu answers next. In these tests 0 picks up, 1 puts
  // down, 2 swaps, 4 withdraws and 7 releases.
  choose(3);
  ASSERT_TRUE(settle());
  EXPECT_EQ(held_species(), 3);
  EXPECT_EQ(box_species(0, 3), 0);
  // The picked-up creature has left its slot but still counts, because the census includes the
  // hand.
  EXPECT_EQ(census(), (std::map<int, int>{{1, 1}, {3, 1}, {4, 1}, {7, 1}}));

  // Leaving while holding is refused.
  press(kPadB);
  ASSERT_TRUE(answer_lines());
  EXPECT_EQ(g_lines.back(), u"STILL HOLDING");

  // R slides to box 1; put it down in slot 0.
  press(kPadR);
  // The box number changes as the slide starts, so it can be checked before the windows have come
  // to rest.
  EXPECT_EQ(fn_80056A78(), 1);
  ASSERT_TRUE(settle());
  pc_fakes().commands = {1};
  choose(0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(box_species(1, 0), 3);
  EXPECT_EQ(fn_800576B4(), u32(PC_BOX_HAND_EMPTY));

  // Pick up slot 1 and swap it with slot 0: the slot gets the held one, the hand the other.
  pc_fakes().commands = {0, 2};
  // The two queued answers serve two choices: the pick-up here and the swap at slot 0 further
  // down.
  choose(1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(held_species(), 7);
  choose(0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(box_species(1, 0), 7);
  EXPECT_EQ(held_species(), 3);
  EXPECT_EQ(census(), (std::map<int, int>{{1, 1}, {3, 1}, {4, 1}, {7, 1}}));
  EXPECT_EQ(pc_fakes().index("command 2 0"), 4) << ::testing::PrintToString(pc_fakes().calls);

  // Quick mode: A puts the held creature down on the empty slot 1 without a menu.
  press(kPadX);
  EXPECT_EQ(fn_80057694(), 1u);
  ASSERT_TRUE(settle());
  // Remembers how often the command menu was asked. An equal count afterwards proves that quick
  // mode put the creature down without it.
  const int commandsBefore = pc_fakes().count("command");
  choose(1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(box_species(1, 1), 3);
  EXPECT_EQ(pc_fakes().count("command"), commandsBefore);
  // Turns quick mode off again, since the release below has to go through the command menu.
  press(kPadX);

  // Release slot 0 after the question (cursor on "keep", up to "release").
  g_lines.clear();
  pc_fakes().commands = {7};
  choose(0);
  ASSERT_TRUE(wait_ready(167));
  press(kPadUp);
  press(kPadA);
  ASSERT_TRUE(answer_lines());
  EXPECT_EQ(g_lines, (std::vector<std::u16string>{u"WHAT", u"RELEASE?", u"BYE", u"GONE"}));
  // The swap left species 7 in slot 0, so that is the one that disappears. Species 3 stays, in
  // slot 1 since the quick put-down.
  EXPECT_EQ(census(), (std::map<int, int>{{1, 1}, {3, 1}, {4, 1}}));

  leave();
  EXPECT_EQ(pc_fakes().sounds.back(), 40u);
  EXPECT_EQ(windowSearchID(kGrid), nullptr);
  EXPECT_EQ(windowSearchID(160), nullptr);
  EXPECT_EQ(windowSearchID(143), nullptr);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(windowSearchID(171 + b), nullptr) << b;
}

TEST_F(PcBoxScreen, AWithdrawnCreatureDropsIntoTheFirstEmptyPartySlotAndThePartyCheckClearsTheFlag) {
  struct Case {
    const char* what;
    bool withdraw;
    int flagWrites;
  };
  const Case cases[] = {{"nothing changed", false, 0}, {"a creature withdrawn", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    savedataInit(nullptr);
    // Starts an empty call log for each visit, so the positions of the load and the releases below
    // belong to this visit.
    pc_fakes() = PcFakes{};
    put_party(0, 1);
    put_party(1, 2);
    put_box(0, 5, 9);
    start([] { pcBoxStorageMain(); });
    if (c.withdraw) {
      pc_fakes().commands = {4};
      choose(5);
      // The pick-up closes the grid, the panel lowers and the party list drops the creature.
      ASSERT_TRUE(settle(300));
      // Slots 0 and 1 are taken, so the first empty one is slot 2.
      EXPECT_EQ(party_species(2), 9);
      EXPECT_EQ(box_species(0, 5), 0);
      EXPECT_EQ(fn_800576B4(), u32(PC_BOX_HAND_EMPTY));
      EXPECT_EQ(lbl_8047A560, 0);
      EXPECT_EQ(fn_80054680(), 1) << "the panel is raised again";
      EXPECT_EQ(menuGetCursor(kGrid), 5) << "the grid keeps its cursor";
    }
    leave();
    // The flag is written once after a withdrawal and not at all when the party stayed as it was.
    EXPECT_EQ(pc_fakes().count("flag false 3550"), c.flagWrites);
    // The box archive was loaded and both archives were released after the visit.
    EXPECT_EQ(pc_fakes().index("load 1803"), 0);
    EXPECT_GE(pc_fakes().index("release 1162"), 0);
    // The check before this one shows that archive 1162 was released at all, and this one that
    // 1803 followed it.
    EXPECT_GT(pc_fakes().index("release 1803"), pc_fakes().index("release 1162"));
    EXPECT_EQ(lbl_8047A590, 0u);
  }
}

TEST_F(PcBoxScreen, WithdrawingIntoAFullPartyMovesNothing) {
  for (int i = 0; i < 6; ++i) put_party(i, i + 1);
  put_box(0, 0, 9);
  start([] { pcBoxStorageMain(); });
  pc_fakes().commands = {4};
  choose(0);
  ASSERT_TRUE(answer_lines());
  EXPECT_EQ(g_lines.back(), u"PARTY FULL");
  // A refusal must leave the creature where it was. The hand is checked as well, since the
  // withdrawal otherwise passes through it.
  EXPECT_EQ(box_species(0, 0), 9);
  EXPECT_EQ(fn_800576B4(), u32(PC_BOX_HAND_EMPTY));
  leave();
}

TEST_F(PcBoxScreen, AAndBWaitWhileTheHandGlidesOrTheBoxesSlide) {
  put_box(0, 0, 3);
  start([] { pcBoxStorageMain(); });
  ASSERT_TRUE(settle());
  // A box slide takes 30 frames; B during it is ignored.
  press(kPadR);
  // Guards the premise: the ignored B below means something only while the slide is still running.
  ASSERT_TRUE(fn_800566E8());
  press(kPadB);
  // Menu 167 is the question about leaving, so its absence shows that B was dropped and not merely
  // delayed by a frame.
  EXPECT_EQ(windowSearchID(167), nullptr);
  ASSERT_TRUE(settle());
  EXPECT_EQ(fn_80056A78(), 1);
  // The cursor moving glides the hand for six frames.
  press(kPadRight);
  EXPECT_TRUE(fn_800573C0());
  press(kPadB);
  EXPECT_EQ(windowSearchID(167), nullptr);
  for (int i = 0; i < 6; ++i) step(0);
  EXPECT_FALSE(fn_800573C0());
  // L goes back to box 0.
  press(0x0040);
  ASSERT_TRUE(settle());
  EXPECT_EQ(fn_80056A78(), 0);
  leave();
}

TEST_F(PcBoxScreen, BoxesWrapBothWaysAndASlideMovesTheWindowsByAWholeBox) {
  struct Case {
    int from;
    bool next;
    int to;
  };
  // With three boxes, next from 2 wraps to 0 and previous from 0 wraps to 2; the two moves from
  // box 1 show the plain steps.
  for (const Case& c : {Case{2, true, 0}, Case{0, false, 2}, Case{1, true, 2}, Case{1, false, 0}}) {
    fn_80056B74(c.from, 0);
    EXPECT_EQ(c.next ? fn_800567AC() : fn_80056704(), c.to) << c.from << (c.next ? " next" : " previous");
  }
  // Thirty frames of slide, the old box 422 units out to one side, the new one in place.
  fn_80056B74(0, 0);
  for (int b = 0; b < 3; ++b) menuOpenCustom(u32(171 + b), 31, nullptr, 0, 0, 0);
  fn_800567AC();
  int frames = 0;
  // The limit of 100 lets a slide that never ends fail the count below and not hang the test.
  while (fn_800566E8() && frames < 100) {
    fn_80056854();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(windowSearchID(172)->x, 0);
  EXPECT_EQ(windowSearchID(171)->state & 0x02, 0) << "the old box is hidden when the slide ends";
  fn_80056704();
  fn_80056854();
  // One frame moves both windows by 14 units, the whole part of 422 / 30: the incoming one goes
  // from -422 to -408 and the current one from 0 to 14. They stay a box width apart.
  EXPECT_EQ(windowSearchID(171)->x, -422 + 14) << "the previous box comes in from the left";
  EXPECT_EQ(windowSearchID(172)->x, 14);
}

TEST_F(PcBoxScreen, TheBoxSelectWrapsByTheBoxCount) {
  struct Case {
    int from;
    uint16_t keys;
    int to;
  };
  // Right and left in the same frame leave the box unchanged, as does no key at all.
  const Case cases[] = {{2, MENU_KEY_RIGHT, 0},
                        {0, MENU_KEY_LEFT, 2},
                        {1, MENU_KEY_RIGHT, 2},
                        {1, MENU_KEY_RIGHT | MENU_KEY_LEFT, 1},
                        {1, 0, 1}};
  for (const Case& c : cases) {
    WindowWork w{};
    w.cursor.offset = int8_t(c.from);
    winSysWork.keyInfo.repeatKeys = c.keys;
    pcBoxBoxSelectKey(&w);
    // The row is the sum of base and offset, so the check holds whichever of the two the routine
    // changes.
    EXPECT_EQ(w.cursor.base + w.cursor.offset, c.to) << c.from << " keys " << c.keys;
  }
  // The key word is shared by the whole window system, so the last case's keys must not stay in
  // it.
  winSysWork.keyInfo.repeatKeys = 0;
}

TEST_F(PcBoxScreen, SummaryPagingSkipsEmptySlotsStopsAtTheEndsAndKeepsAHeldCreature) {
  put_box(1, 2, 3);
  put_box(1, 5, 4);
  put_box(1, 29, 5);
  struct Case {
    int holding, from, direction, slot;
    bool same;
  };
  // Direction 2 looks forward and 1 backward; 3 is neither and changes nothing. From slot 2
  // forward, the empty slots 3 and 4 are passed and 5 is found. From 29 there is nothing further,
  // so the creature passed in comes back and the slot stays.
  const Case cases[] = {{0, 2, 2, 5, false}, {0, 5, 2, 29, false}, {0, 29, 2, 29, true}, {0, 5, 1, 2, false},
                        {0, 2, 1, 2, true},  {1, 2, 2, 2, true},   {0, 5, 3, 5, true}};
  // Three words shared with the paging routine: whether a creature is held, the box and the slot.
  // The routine writes the slot it found back into the third.
  static s32 navigation[3];
  int current = 0;
  for (const Case& c : cases) {
    navigation[0] = c.holding;
    navigation[1] = 1;
    navigation[2] = c.from;
    void* r = fn_800551CC(&current, c.direction, kxtest::addr32(navigation));
    EXPECT_EQ(navigation[2], c.slot) << c.from << " dir " << c.direction;
    EXPECT_EQ(r == &current, c.same) << c.from << " dir " << c.direction;
    if (!c.same) {
      EXPECT_EQ(r, PCBOX::getVexlorn(nullptr, 1, uint32_t(c.slot)));
    }
  }
  int slot = 77;
  // Grid positions run from 0 to 31, so 32 and -1 lie just outside. Both answer 3 and leave the
  // caller's slot as it was, which the 77 shows.
  EXPECT_EQ(fn_80055194(&slot, 32), 3);
  EXPECT_EQ(fn_80055194(&slot, -1), 3);
  EXPECT_EQ(slot, 77);
}

TEST_F(PcBoxScreen, TheInformationPanelShowsTheCreatureUnderTheCursorOrNothing) {
  put_box(0, 2, 3);
  Vexlorn* v = PCBOX::getVexlorn(nullptr, 0, 2);
  v->level = 99;
  vexlornBiosSetPcboxMark(v, 0x5);
  menuOpenCustom(kGrid, 0, nullptr, 0, 0, 0);
  WindowWork* grid = windowSearchID(kGrid);
  ASSERT_NE(grid, nullptr);
  fn_80056B74(0, 0);
  // The upper half of this value is the width of the faked text, 40 units, which the expected
  // level positions subtract.
  menu_fakes().msgRect = 40u << 16;
  WinSprite sprite{};
  sprite.width = 200;
  struct Case {
    const char* what;
    int position;
    int level;
    bool creature;
    int levelX;
  };
  // The level's x is the sprite's width less a margin and the text width: 200 - 30 - 40 = 130 for
  // two digits, and 200 - 45 - 40 = 115 for three.
  const Case cases[] = {{"an empty slot", 0, 0, false, 0},
                        {"level 99", 2, 99, true, 200 - 30 - 40},
                        {"level 100 sits 15 further left", 2, 100, true, 200 - 45 - 40}};
  void (*const marks[4])(WindowWork*, WinSprite*) = {fn_80053B98, fn_80053B30, fn_80053AC8, fn_80053A60};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->level = uint8_t(c.level > 0 ? c.level : 99);
    menuSetCursor(kGrid, c.position);
    pc_fakes().prints.clear();
    EXPECT_EQ(pcBoxGetCursorVexlorn() != nullptr, c.creature);
    // A marker that neither outcome uses, so both the 222 for a creature and the 0 for an empty
    // slot must have been written by the call.
    sprite.drawArg = 77;
    pcBoxDrawLevel(grid, &sprite);
    EXPECT_EQ(sprite.drawArg, c.creature ? 222u : 0u);
    pcBoxDrawNickname(grid, &sprite);
    if (c.creature) {
      ASSERT_EQ(pc_fakes().prints.size(), 2u);
      EXPECT_EQ(pc_fakes().prints[0].x, c.levelX);
      EXPECT_EQ(pc_fakes().prints[0].key, 7042u);
      EXPECT_EQ(pc_fakes().prints[1].key, 231u);
    } else {
      EXPECT_TRUE(pc_fakes().prints.empty());
    }
    sprite.drawArg = 77;
    fn_80053CE8(grid, &sprite);
    if (!c.creature) {
      EXPECT_EQ(sprite.drawArg, 0u);
    }
    for (int m = 0; m < 4; ++m) {
      marks[m](grid, &sprite);
      // The mark value 0x5 sets bits 0 and 2, so the first and third marks show and the other two
      // stay hidden. Without a creature all four are hidden.
      EXPECT_EQ(winSpriteGetDisp(&sprite) != 0, c.creature && (0x5 & (1 << m)) != 0) << "mark " << m;
    }
  }
  // A held creature comes before the one under the cursor.
  static Vexlorn held = make(5);
  fn_80057A64(&held, 0);
  EXPECT_EQ(pcBoxGetCursorVexlorn()->vexlornDataId, 5);
  fn_800576C4(0);
  fn_800574A8();
}

// While the party list is open its cursor's creature comes first; on its exit row, or on an
// empty party slot, the panel shows the creature under the grid's cursor.
TEST_F(PcBoxScreen, WithThePartyListOffACreatureThePanelShowsTheGridsCreature) {
  // Box slot 2 and party slot 1 are the only places filled. List row 3 therefore has no creature
  // and falls back to species 3 under the grid's cursor.
  put_box(0, 2, 3);
  put_party(1, 7);
  menuOpenCustom(kGrid, 0, nullptr, 0, 0, 0);
  ASSERT_NE(windowSearchID(kGrid), nullptr);
  fn_80056B74(0, 0);
  menuSetCursor(kGrid, 2);
  menuOpenCustom(148, 0, nullptr, 0, 0, 0);
  ASSERT_NE(windowSearchID(148), nullptr);
  struct Case {
    const char* what;
    int listRow;
    int species;
  } cases[] = {{"a party creature", 1, 7}, {"an empty party slot", 3, 3}, {"the exit row", 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menuSetCursor(148, c.listRow);
    Vexlorn* v = pcBoxGetCursorVexlorn();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->vexlornDataId, c.species);
  }
}

TEST_F(PcBoxScreen, TheCommandLabelsFollowTheSideAndContextAndThePanelSlidesItsItems) {
  struct Case {
    int side, context;
    bool labels[5];  // context 0, 1, 2, box side, party side
  };
  // The first three labels follow the context and the last two the side, so one of each group is
  // visible: side 0 with context 2 shows the third and the fourth.
  const Case cases[] = {{0, 0, {true, false, false, true, false}},
                        {0, 2, {false, false, true, true, false}},
                        {1, 1, {false, true, false, false, true}}};
  void (*const labels[5])(WindowWork*, WinSprite*) = {fn_80054A68, fn_80054A2C, fn_800549F0, fn_80054AE0, fn_80054AA4};
  for (const Case& c : cases) {
    WindowWork w{};
    w.params[0] = uint32_t(c.side);
    w.params[1] = uint32_t(c.context);
    for (int i = 0; i < 5; ++i) {
      // A fresh sprite for each label keeps the visibility left by one routine from passing for
      // the result of the next.
      WinSprite sprite{};
      labels[i](&w, &sprite);
      EXPECT_EQ(winSpriteGetDisp(&sprite) != 0, c.labels[i])
          << "side " << c.side << " context " << c.context << " label " << i;
    }
  }
  // The panel's items rest at their own height when lowered and 383 units higher when raised.
  lbl_802E61E8[0] = {1570, 50};
  WindowWork w{};
  WinSprite sprite{};
  sprite.itemId = 1570;
  for (float slide : {0.0f, 1.0f, 0.5f}) {
    lbl_8047A558 = slide;
    fn_80054420(&w, &sprite);
    // The product is cut to a whole number before the base height is added. At half way -191.5
    // becomes -191, which gives -141; fully raised the item is at -333.
    EXPECT_EQ(sprite.y, int16_t(int(-383.0f * slide) + 50)) << slide;
  }
  sprite.itemId = 1571;
  sprite.y = 9;
  fn_80054420(&w, &sprite);
  EXPECT_EQ(sprite.y, 9) << "an item missing from the layout keeps its place";
  lbl_802E61E8[0] = {0, 0};
}

TEST_F(PcBoxScreen, AnEmptySlotDrawsNoPictureAndTheModelViewShowsACurtainWhileLoading) {
  // Enters the sprite's item in the table first, so the empty drawing list comes from the empty
  // slot and not from an unknown item.
  lbl_80267518[0][1] = 2088;
  menu_fakes().clear();
  WinSprite slot{};
  slot.itemId = 2088;
  slot.width = slot.height = 32;
  fn_80056084(nullptr, &slot);
  EXPECT_TRUE(menu_fakes().prims.empty());
  memset(lbl_80267518, 0, sizeof lbl_80267518);

  // While the pictures load the model view shows a curtain that grows, then fades.
  pcBoxPrefetchJob.running = 1;
  struct Curtain {
    float q, height;
  };
  // At 0.25 the curtain covers 40 of the sprite's 80 units, half its height; at 0.75 it has its
  // full height. The eight numbers are four corners as x and y, so index 5 is the y of the third
  // corner.
  for (const Curtain& c : {Curtain{0.25f, 40.0f}, Curtain{0.75f, 80.0f}}) {
    menu_fakes().clear();
    lbl_8047A540 = c.q;
    WinSprite sprite{};
    sprite.width = 100;
    sprite.height = 80;
    fn_80053778(nullptr, &sprite);
    ASSERT_EQ(menu_fakes().prims.size(), 1u);
    const DrawnPrim& p = menu_fakes().prims[0];
    ASSERT_EQ(p.xy.size(), 8u);
    EXPECT_EQ(p.xy[5], c.height) << c.q;
    EXPECT_EQ(p.rgba[3], 0) << "the top edge is clear";
  }
  pcBoxPrefetchJob.running = 0;
  lbl_8047A540 = 0.0f;
}

}  // namespace
