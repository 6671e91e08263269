/*
 * Checks the snag list of the PDA by building it from fake shadow creatures, feeding it keys one
 * frame at a time and reading back what it drew. The fixture fills the item tables, and the tests
 * then work on the global pdaSnagList, the menu key state in winSysWork and the records in
 * pda_fakes(). Key tests compare the list's selection and scroll values, while drawing tests pass
 * hand-made window and sprite records and search the fakes' call log. A list has to be built
 * before any key or draw call. The last test instead starts the whole run and steers it with pad
 * presses.
 */
#include <string.h>

#include <gtest/gtest.h>

#include "../menu/menu_fakes.h"
#include "../menu/screen_fixture.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "pda/pda.h"
#include "menu/window.h"
#include "pda_fakes.h"
#include "records/vexlorn.h"

using namespace screentest;

namespace {

class PdaSnag : public Screen {
 protected:
  // The fakes and pdaSnagList are global, so both are reset for each test. The table entries have
  // to be in place before install().
  void SetUp() override {
    Screen::SetUp();
    pda_fakes() = PdaFakes{};
    // The bar, arrows and scroll bar of the list, and the two sprites of caught marks.
    item(737, 0x00, 40, 0);
    item(735, 0x00, 30, 0);
    tables.items[735].h = 100;  // the scroll bar's travel
    item(733, 0x00, 300, 0);
    item(731, 0x00, 20, 0);
    tables.sprites.resize(360, {0x8000, 0, 0, 255, 0, 0, 8, 8, 0, 0});
    install();
    memset(&pdaSnagList, 0, sizeof pdaSnagList);
  }
  void TearDown() override {
    releaseList();
    Screen::TearDown();
  }
  // Shadow creatures 1..n met, species 10 + id, active index given per creature.
  void met(const std::vector<int16_t>& activeIndexes) {
    // Creature ids start at 1 while the vector starts at 0: the first value goes to creature 1
    // with species 11. Ids beyond the vector's length keep whatever record they had.
    for (size_t i = 0; i < activeIndexes.size(); ++i) {
      FakeShadow s;
      s.species = uint16_t(10 + i + 1);
      s.flag16 = true;
      s.activeIndex = activeIndexes[i];
      pda_fakes().shadows[int(i + 1)] = s;
    }
  }
  // Builds the list as the run does at its start (reset values, bottom, frame time).
  void open(const std::vector<int16_t>& activeIndexes) {
    met(activeIndexes);
    pdaSnagListBuild();
    // The window shows at most ten rows, so 11 entries give a bottom of 10 and 3 entries a bottom
    // of 3. Alpha equals its target, which leaves no fade under way.
    pdaSnagList.bottom = pdaSnagList.count < 10 ? pdaSnagList.count : 10;
    pdaSnagList.alpha = pdaSnagList.alphaTarget = 1.0f;
  }
  // Frees only handles that are not zero and zeroes them afterwards, so it also works on a list
  // that was never built or was already released.
  void releaseList() {
    for (u16* h : {&pdaSnagList.creatureHandle, &pdaSnagList.entriesHandle}) {
      if (*h != 0) {
        fn_800E24B0(*h);
        KXmemFree(*h);
      }
      *h = 0;
    }
    pdaSnagList.creature = pdaSnagList.entries = 0;
  }
  std::vector<int> ids() {
    std::vector<int> out;
    for (int i = 0; i < pdaSnagList.count; ++i) out.push_back(pdaSnagListEntry(i)->id);
    return out;
  }
  // One frame of the list's cursor with these menu keys held (and repeated on a press).
  void key(uint16_t repeat, uint16_t held) {
    // A press sets both values. A key that is merely held sets only keys, which lets a test add
    // hold time without the repeat that moves the cursor.
    winSysWork.keyInfo.repeatKeys = repeat;
    winSysWork.keyInfo.keys = held;
    pdaSnagListKey(nullptr);
  }
  // Position stays at zero and the colour is full white, so logged coordinates are the drawing
  // code's own offsets and logged colours are not tinted.
  WinSprite sprite(int16_t item) {
    WinSprite s;
    memset(&s, 0, sizeof s);
    s.itemId = item;
    s.flags = 0x07;
    memset(s.color, 255, 4);
    s.width = 100;
    s.height = 20;
    return s;
  }
  WindowWork window() {
    WindowWork w;
    memset(&w, 0, sizeof w);
    memset(w.color, 255, 4);
    w.scaleX = w.scaleY = 1.0f;
    return w;
  }
};

// In the mixed case, exchanging entries three apart moves creature 1 (index 2) behind creature 3
// (also 2), because creature 4 (index 0) takes its place. Sorting neighbours afterwards leaves
// ties alone, hence 3, 1, 6 at the end.
TEST_F(PdaSnag, OrdersByActiveIndexAndNeverSwapsEqualOnes) {
  const struct {
    const char* name;
    std::vector<int16_t> active;
    std::vector<int> want;
  } cases[] = {
      {"all equal", {4, 4, 4, 4, 4, 4, 4}, {1, 2, 3, 4, 5, 6, 7}},
      {"descending", {9, 7, 5, 3, 1}, {5, 4, 3, 2, 1}},
      {"mixed: a wide gap may pass a tie", {2, -1, 2, 0, -1, 2}, {2, 5, 4, 3, 1, 6}},
  };
  for (const auto& c : cases) {
    // met() overwrites only the ids it is given; without this, creatures 6 and 7 of the first case
    // would turn up in the second.
    pda_fakes().shadows.clear();
    open(c.active);
    EXPECT_EQ(ids(), c.want) << c.name;
  }
}

TEST_F(PdaSnag, KeepsOnlyCreaturesMetWithASpecies) {
  met({0, 0, 0, 0});
  pda_fakes().shadows[2].species = 0;  // no species
  pda_fakes().shadows[3].flag16 = false;  // not met and no flag-1C value
  pda_fakes().shadows[4].flag16 = false;
  pda_fakes().shadows[4].flag1C = 3;  // met through its flag-1C value
  EXPECT_EQ(pdaSnagListBuild(), 2);
  EXPECT_EQ(ids(), (std::vector<int>{1, 4}));
}

// Eleven entries are one more than the window holds, so the list can scroll by exactly one row of
// 24 units.
TEST_F(PdaSnag, ElevenEntriesShowTheScrollBarAndScrollAtEntryTen) {
  open(std::vector<int16_t>(11, 0));
  WindowWork w = window();
  WinSprite bar = sprite(735), up = sprite(731), down = sprite(733);
  pdaSnagListDrawMarks(&w, &bar);
  EXPECT_EQ(winSpriteGetDisp(&bar), 1);
  pdaSnagListDrawMarks(&w, &down);
  EXPECT_EQ(winSpriteGetDisp(&down), 1) << "more rows below";
  // Nine presses move the selection from 0 to 9, the last visible row, so nothing scrolls yet.
  for (int i = 0; i < 9; ++i) key(MENU_KEY_DOWN, MENU_KEY_DOWN);
  EXPECT_EQ(pdaSnagList.selected, 9);
  EXPECT_EQ(pdaSnagList.scrollTarget, 0.0f);
  key(0, 0);
  key(MENU_KEY_DOWN, MENU_KEY_DOWN);
  EXPECT_EQ(pdaSnagList.selected, 10);
  EXPECT_EQ(pdaSnagList.scrollTarget, -24.0f);
  EXPECT_EQ(pdaSnagList.top, 1);
  EXPECT_EQ(pdaSnagList.bottom, 11);
  key(MENU_KEY_DOWN, MENU_KEY_DOWN);
  EXPECT_EQ(pdaSnagList.selected, 10) << "not past the last entry";
  pdaSnagListDrawMarks(&w, &up);
  EXPECT_EQ(winSpriteGetDisp(&up), 1) << "more rows above";
  pdaSnagListDrawMarks(&w, &down);
  EXPECT_EQ(winSpriteGetDisp(&down), 0);
  for (int i = 0; i < 200; ++i) key(0, 0);
  // The easing's step is a fixed share of the distance, so the value closes in on the
  // target without reaching it exactly.
  EXPECT_NEAR(pdaSnagList.scroll, -24.0f, 1e-3f) << "eased to its target";
  pdaSnagListDrawMarks(&w, &bar);
  EXPECT_NEAR(bar.y, 30 + 100, 1) << "the bar at the end of its travel";
  // Nine moves and then one more make ten sounds; the press at the last entry adds none.
  EXPECT_EQ(pda_fakes().count("sound start 35"), 10);
}

// With a frame step of 1, the switch is expected after about 60 frames, give or take one. The
// limit of 120 ends the loop if it never comes.
TEST_F(PdaSnag, HoldingOneSecondSwitchesToFastScroll) {
  open(std::vector<int16_t>(60, 0));
  menu_fakes().frameStep = 1;
  key(MENU_KEY_DOWN, MENU_KEY_DOWN);
  int frames = 1;
  while (!pdaSnagList.fast && frames < 120) {
    key(0, MENU_KEY_DOWN);  // held, not repeated
    ++frames;
  }
  ASSERT_EQ(pdaSnagList.fast, 1) << "never fast";
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
  // Taken after the switch, so it does not matter whether the switching frame moved the cursor
  // itself.
  const int at = pdaSnagList.selected;
  key(0, MENU_KEY_DOWN);
  key(0, MENU_KEY_DOWN);
  EXPECT_EQ(pdaSnagList.selected, at + 2) << "one entry every frame while fast";
  key(0, 0);
  EXPECT_EQ(pdaSnagList.fast, 0);
  EXPECT_EQ(pdaSnagList.holdTime, 0.0f);
}

TEST_F(PdaSnag, CaughtMarksAndPreviewFollowFlags12And14) {
  open({0, 0});
  // The flags change after the list was built, so the marks and the preview have to come from the
  // creature's current state.
  pda_fakes().shadows[1].flag12 = true;
  pda_fakes().shadows[1].flag14 = true;
  pda_fakes().shadows[2].flag12 = true;
  WindowWork w = window();
  WinSprite rows = sprite(739);
  pdaSnagListDrawDetail(&w, &rows);
  EXPECT_TRUE(pda_fakes().has("sprite 352 -67 0"));
  EXPECT_TRUE(pda_fakes().has("sprite 353 -74 20"));
  auto* c = kx_ptr<Vexlorn>(pdaSnagList.creature);
  // The argument is a position in the list, not a creature id: position 0 holds creature 1, whose
  // species is 11.
  pdaSnagListMakePreview(0);
  EXPECT_EQ(c->vexlornDataId, 11);
  EXPECT_EQ(vexlornBiosGetDarkvexlornDataId(c), 0) << "a caught and purified creature";
  EXPECT_EQ(vexlornBiosGetDp(c), 0);
  pdaSnagListMakePreview(1);
  EXPECT_EQ(vexlornBiosGetDarkvexlornDataId(c), 1) << "still a shadow";
  EXPECT_EQ(vexlornBiosGetDp(c), 10);
}

TEST_F(PdaSnag, RowsAreDrawnOnlyForEntriesOfTheList) {
  open({0, 0, 0});
  pdaSnagList.top = 0;
  pdaSnagList.bottom = 3;
  WindowWork w = window();
  WinSprite rows = sprite(739);
  pda_fakes().texts[1] = "?";
  // Drops what was logged before, so the counts below cover this single draw.
  pda_fakes().calls.clear();
  pdaSnagListDrawDetail(&w, &rows);
  // Three names, captions and owners; none for the entry before the first or after the last.
  EXPECT_EQ(pda_fakes().count("print 231 0 "), 3);
  EXPECT_TRUE(pda_fakes().has("print 231 0 48 ? #FFFFFFFF")) << "the third row at 2 x 24";
  EXPECT_EQ(pda_fakes().count("print 231 0 -24"), 0);
  EXPECT_EQ(pda_fakes().count("print 231 0 72"), 0);
}

TEST_F(PdaSnag, StatusLineTellsCaughtAndPurified) {
  open({0});
  WindowWork w = window();
  const struct {
    bool f16, f14;
    const char* want;
  } cases[] = {{true, true, "print 14055 0 0"}, {true, false, "print 14054 0 0"}, {false, false, "print 14056 0 0"}};
  for (const auto& c : cases) {
    // The list is not built again here. A build would drop the creature once flag16 is false, and
    // the third status text could not be tested.
    pda_fakes().shadows[1].flag16 = c.f16;
    pda_fakes().shadows[1].flag14 = c.f14;
    pda_fakes().calls.clear();
    WinSprite line = sprite(777);
    pdaSnagListDrawStatus(&w, &line);
    // Stops the test if nothing was logged, since the next line reads calls[0]. That line compares
    // only the beginning of the entry.
    ASSERT_EQ(pda_fakes().calls.size(), 1u) << c.want;
    EXPECT_EQ(pda_fakes().calls[0].rfind(c.want, 0), 0u) << pda_fakes().calls[0];
  }
  pda_fakes().calls.clear();
  for (int16_t id : {int16_t(776), int16_t(779), int16_t(3478), int16_t(3479), int16_t(3481)}) {
    WinSprite quiet = sprite(id);
    pdaSnagListDrawStatus(&w, &quiet);
  }
  EXPECT_TRUE(pda_fakes().calls.empty());
}

// Main runs first to raise the flag to 1; only then do Exit leaving it alone and Init clearing it
// show as different results.
TEST_F(PdaSnag, BattleConnectionScreenOnlyKeepsItsFlag) {
  menuBrekkatonBattleConnectionMain();
  EXPECT_EQ(menuBrekkatonBattleConnectionFlag, 1);
  menuBrekkatonBattleConnectionExit();
  EXPECT_EQ(menuBrekkatonBattleConnectionFlag, 1);
  menuBrekkatonBattleConnectionInit();
  EXPECT_EQ(menuBrekkatonBattleConnectionFlag, 0);
}

TEST_F(PdaSnag, RunWithNoCreaturesLeavesOnCancel) {
  menu(50, 1, 4, 1, rows(3800, 1), reinterpret_cast<const void*>(&pdaSnagListKey));
  menu(52, 1, 4, 1, rows(3810, 1), reinterpret_cast<const void*>(&pdaSnagListDetailPageKey));
  // The two menus were added after SetUp had installed the tables, so they are installed again
  // before the run starts.
  install();
  start([] { pdaSnagListRun(); });
  ASSERT_TRUE(wait_ready(50));
  EXPECT_EQ(pdaSnagList.count, 0);
  press(kPadA);  // nothing to open: the list opens again
  ASSERT_TRUE(wait_ready(50));
  EXPECT_EQ(pda_fakes().count("sound start 36"), 0);
  press(kPadB);
  ASSERT_TRUE(wait_finished(200));
  // The run must clear these itself, as releaseList() is not called until TearDown.
  EXPECT_EQ(pdaSnagList.creature, 0u);
  EXPECT_EQ(pdaSnagList.entries, 0u);
  for (int id : {43, 44, 45, 46, 47, 48, 50}) EXPECT_EQ(windowSearchID(id), nullptr) << "menu " << id;
}

}  // namespace
