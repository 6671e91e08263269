// The card matrix over a window of its own item sprites and a save area the test fills:
// the series in display order, paging with its sounds and page turns, a small series
// drawn centred, the empty collection, the cell callbacks' texts, the target's marks and a
// rebuild that finds the shown series again by its number.
#include <string.h>

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "link/mirto.h"
#include "link/mirto_battle.h"
#include "link/mirto_matrix.h"
#include "link/sjis.h"
#include "kx/kx_mem.h"
#include "link_fixture.h"
#include "menu/menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "mirto_room_fakes.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"

namespace {

using linktest::LinkTest;
using mirtoroomfake::fakes;

constexpr int kMatrixMenu = 166;

class MirtoMatrix : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    previous_ = savedataBiosGetNowSavedataPtr();
    body_ = static_cast<u8*>(savedataBiosGetSavedataBufferPtr());
    memset(body_, 0, SAVEDATA_SIZE);
    savedataBiosSetNowSavedataPtr(body_);
    static const u16 heroName[3] = {0x4800, 0x6F00, 0};
    savedataCreate(body_, heroName);
    ASSERT_NE(mirtoSaveArea(nullptr), nullptr);
    mirtoSaveClear(mirtoSaveArea(nullptr));
    winSpriteInit();
    for (int v = 0; v < 2; ++v) {
      for (int c = 0; c < MIRTO_MATRIX_CELLS; ++c) {
        // Cell 0 of each view at (100, 50), columns 40 and rows 30 apart.
        add(sMirtoMatrixIds0[v][c], int16_t(100 + (c % 6) * 40), int16_t(50 + (c / 6) * 30));
        add(sMirtoMatrixIds1[v][c]);
        add(sMirtoMatrixIds2[v][c]);
      }
    }
    for (int16_t id : {1947, 1920, 1921, 1922, 4499, 4501, 4500, 1937, 4389, 4390, 4502, 1941, 1938,
                       1945, 1946, 2085, 2086, 4506, 4546, 1936, 1944, 1935, 1940, 1948, 1949})
      add(id);
    int16_t x = 20;
    for (int16_t id : {1942, 1939, 1943}) add(id, x += 60, 10);
    window_.id = kMatrixMenu;
    window_.phase = 2;
    savedActive_ = winSysWork.activeID;
    winSysWork.activeID = kMatrixMenu;
    mirtoroomfake::arm();
  }
  void TearDown() override {
    mirtoroomfake::disarm();
    close();
    menuMirtoMatrixSetInput(FALSE);
    menuMirtoMatrixSetReadHint(FALSE);
    winSpriteRelease(&window_.itemSprites);
    winSysWork.activeID = savedActive_;
    savedataBiosSetNowSavedataPtr(previous_);
    LinkTest::TearDown();
  }
  void close() {
    window_.phase = 5;
    menuMirtoMatrixWindowProc(&window_);
    window_.phase = 2;
  }
  void add(int16_t id, int16_t x = 0, int16_t y = 0) {
    WinSprite* s = winSpriteAdd(&window_.itemSprites);
    ASSERT_NE(s, nullptr);
    s->itemId = id;
    s->x = x;
    s->y = y;
    winSpriteSetDisp(s, 0);
  }
  WinSprite* sprite(int id) { return windowSearchItemID(&window_, int16_t(id)); }
  bool shown(int id) { return winSpriteGetDisp(sprite(id)) != 0; }
  // A series of the given shape; the cards given as (level, pack, card) are present.
  MirtoGridEntry* series(int number, int levels, int packs, int cards, std::vector<std::array<int, 3>> present = {}) {
    MirtoData d{};
    d.kind = 0;
    d.series_number = u8(number);
    d.level_max = u8(levels);
    d.pack_max = u8(packs);
    d.trainer_card_max = u8(cards);
    d.series_name[0] = u16(0x4100 + number);
    MirtoGridEntry* e = mirtoSaveFindSeries(mirtoSaveArea(nullptr), &d, TRUE);
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return nullptr;
    for (const auto& p : present) {
      MirtoGridMatrixCell* cell = mirtoSaveGetCard(e, p[0], p[1], p[2]);
      EXPECT_NE(cell, nullptr);
      if (cell == nullptr) continue;
      cell->valid = 1;
      cell->card_number = u16(7 + p[2]);
      cell->name[0] = 0x4300;
    }
    return e;
  }
  void frame(uint16_t pressed = 0) {
    fakes().pressedKeys = pressed;
    menuMirtoMatrixWindowProc(&window_);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Opens the screen with input on and lets the opening frame pass.
  void open() {
    frame();
    menuMirtoMatrixSetInput(TRUE);
    fakes().sounds.clear();
  }
  // The series number the current view's name item shows.
  int shown_series() {
    WinSprite* s = sprite(4389);
    menuMirtoMatrixSeriesName(&window_, s);
    if (s->drawArg != 227) return -1;
    const u16* name = reinterpret_cast<const u16*>(uintptr_t(msgctrlGetValue(55)));
    return name[0] - 0x4100;
  }
  int count(uint32_t se) {
    int n = 0;
    for (uint32_t s : fakes().sounds) n += s == se ? 1 : 0;
    return n;
  }
  WindowWork window_{};
  void* previous_ = nullptr;
  u8* body_ = nullptr;
  s32 savedActive_ = 0;
};

TEST_F(MirtoMatrix, MoreSeriesPacksComeFirstAndPagingPlaysItsSoundsAndTurnsThePage) {
  series(5, 2, 2, 1, {{0, 0, 0}});
  series(9, 3, 6, 5, {{0, 0, 0}, {1, 2, 3}});
  series(3, 1, 2, 1, {{0, 1, 0}});
  open();
  EXPECT_EQ(shown_series(), 9);
  EXPECT_FALSE(shown(1945)) << "no series above the first";
  EXPECT_TRUE(shown(2086));

  struct Step {
    uint16_t key;
    uint32_t sound;
    int series;
  };
  const Step steps[] = {
      {MENU_KEY_UP, 38, 9},    {MENU_KEY_LEFT, 38, 9},  {MENU_KEY_RIGHT, 965, 9}, {MENU_KEY_RIGHT, 38, 9},
      {MENU_KEY_DOWN, 965, 3}, {MENU_KEY_DOWN, 965, 5}, {MENU_KEY_DOWN, 38, 5},   {MENU_KEY_UP, 965, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.key << " to series " << s.series);
    fakes().sounds.clear();
    frame(s.key);
    frame();  // released
    EXPECT_EQ(fakes().sounds, std::vector<uint32_t>{s.sound});
    frames(16);
    EXPECT_EQ(shown_series(), s.series);
  }
  // Level 2 of series 9 is empty, so right stopped at level 1; series 3 came in at its
  // only level, the down arrow shows while a next series exists.
  EXPECT_TRUE(shown(1945));
  EXPECT_TRUE(shown(2086));

  // A refused key held down plays its sound once, a new press again.
  frame(MENU_KEY_DOWN);
  frames(16);
  fakes().sounds.clear();
  for (int i = 0; i < 5; ++i) frame(MENU_KEY_DOWN);
  EXPECT_EQ(count(38), 1);
  frame();
  frame(MENU_KEY_DOWN);
  EXPECT_EQ(count(38), 2);
  EXPECT_FALSE(shown(2086));

  // Without input nothing pages.
  menuMirtoMatrixSetInput(FALSE);
  fakes().sounds.clear();
  frame(MENU_KEY_UP);
  frames(16);
  EXPECT_TRUE(fakes().sounds.empty());
  EXPECT_EQ(shown_series(), 5);
}

// Card collection opens the matrix and waits for the player's choice: meanwhile the player
// pages through the collection; once the choice is made (here: leaving it), the matrix
// takes no paging while cards are read.
TEST_F(MirtoMatrix, WhileCollectionWaitsForTheChoiceThePlayerPages) {
  series(5, 1, 2, 1, {{0, 0, 0}});
  series(9, 2, 6, 5, {{0, 0, 0}});
  frame();  // the window's first frame makes the context
  EXPECT_EQ(shown_series(), 9);
  int during = -1;
  fakes().onMenu = [&](uint32_t menu) {
    if (menu != kMatrixMenu) return;
    frame(MENU_KEY_DOWN);
    frame();
    frames(16);
    during = shown_series();
  };
  fakes().menuAnswers = {1};  // the player leaves the matrix
  EXPECT_EQ(_sysvarsProcessData(), 1);
  EXPECT_EQ(during, 5);
  EXPECT_EQ(count(965), 1);
  fakes().onMenu = nullptr;
  fakes().sounds.clear();
  frame(MENU_KEY_UP);
  frames(16);
  EXPECT_TRUE(fakes().sounds.empty());
  EXPECT_EQ(shown_series(), 5);
}

// A series turn slides the names the way the grid turns, by 10 pixels: the old name out,
// the new one in from the other side, fading across; then the new one stands at its place.
TEST_F(MirtoMatrix, ASeriesTurnSlidesTheOldNameOutAndTheNewOneIn) {
  series(5, 1, 2, 1, {{0, 0, 0}});
  series(3, 1, 2, 1, {{0, 0, 0}});
  sprite(1937)->y = 200;
  sprite(4389)->y = 200;
  open();
  EXPECT_EQ(sprite(4389)->y, 200);
  struct Turn {
    uint16_t key;
    int start, half;  // the new name's place as the turn starts and half-way; the old one's half-way
    int oldHalf;
  };
  for (const Turn& turn : {Turn{MENU_KEY_DOWN, 210, 205, 195}, Turn{MENU_KEY_UP, 190, 195, 205}}) {
    SCOPED_TRACE(turn.key);
    frame(turn.key);
    EXPECT_EQ(sprite(4389)->y, turn.start);
    EXPECT_EQ(sprite(1937)->y, 200);
    EXPECT_EQ(sprite(4389)->color[3], 0);
    frames(8);
    EXPECT_EQ(sprite(4389)->y, turn.half);
    EXPECT_EQ(sprite(1937)->y, turn.oldHalf);
    EXPECT_TRUE(shown(1937));
    frames(8);
    EXPECT_EQ(sprite(4389)->y, 200);
    EXPECT_EQ(sprite(4389)->color[3], 255);
    EXPECT_FALSE(shown(1937));
  }
  EXPECT_EQ(shown_series(), 3);
}

TEST_F(MirtoMatrix, ASmallSeriesIsDrawnCentredWithOnlyItsPresentCardsAndClearedSummaries) {
  MirtoGridEntry* e = series(4, 1, 3, 2, {{0, 1, 1}});
  ASSERT_NE(e, nullptr);
  mirtoSaveGetLevel(e, 0)->summary[2].cleared = 1;
  open();
  std::vector<int> drawn;
  for (int c = 0; c < MIRTO_MATRIX_CELLS; ++c) {
    if (shown(sMirtoMatrixIds0[1][c])) drawn.push_back(c);
    EXPECT_FALSE(shown(sMirtoMatrixIds0[0][c])) << "the previous view only shows during a page turn";
  }
  EXPECT_EQ(drawn, (std::vector<int>{1 * 6 + 1, 2 * 6 + 2}));
  // 3 missing columns and 3 missing rows: 1.5 cells in from the top left.
  const WinSprite* card = sprite(sMirtoMatrixIds0[1][7]);
  EXPECT_EQ(card->x, 100 + 60 + 40);
  EXPECT_EQ(card->y, 50 + 45 + 30);
  EXPECT_EQ(card->color[3], 255);
  EXPECT_TRUE(shown(sMirtoMatrixIds1[1][7]));
  EXPECT_TRUE(shown(sMirtoMatrixIds2[1][7]));
  // One tab for the one level, white as the shown one.
  EXPECT_TRUE(shown(1942));
  EXPECT_FALSE(shown(1939));
  EXPECT_EQ(sprite(1942)->color[2], 255);
  EXPECT_FALSE(shown(4546));
}

TEST_F(MirtoMatrix, AnEmptyCollectionShowsOnlyItsNoticeAndThePadsRefusal) {
  open();
  EXPECT_TRUE(shown(4546));
  for (int c = 0; c < MIRTO_MATRIX_CELLS; ++c) EXPECT_FALSE(shown(sMirtoMatrixIds0[1][c]));
  EXPECT_FALSE(shown(1942));
  frame(MENU_KEY_DOWN);
  frame(MENU_KEY_DOWN);
  EXPECT_EQ(fakes().sounds, std::vector<uint32_t>{38});
  // Control calls on the empty list change nothing.
  menuMirtoMatrixSetTarget(1, 0, 0, 0, MIRTO_MATRIX_MARK_ENTERED);
  menuMirtoMatrixShowFirst();
  frame();
  EXPECT_TRUE(shown(4546));
  EXPECT_EQ(shown_series(), -1);
}

TEST_F(MirtoMatrix, CellCallbacksGiveTheTrainersNameTheNumberAndTheSummarysLine) {
  MirtoGridEntry* e = series(2, 1, 2, 2, {{0, 0, 1}});
  ASSERT_NE(e, nullptr);
  MirtoPageLayout* page = mirtoSaveGetLevel(e, 0);
  page->summary[1].cleared = 1;
  page->summary[1].name[0] = 0x4C00;
  open();
  struct Case {
    int16_t item;
    uint32_t message;
    uint16_t first;  // the value's first character, 0 for none
  };
  const Case cases[] = {
      {sMirtoMatrixIds2[1][1], 229, 0x4300},  // the card's trainer
      {sMirtoMatrixIds1[1][1], 229, 0},  // its number, checked below
      {sMirtoMatrixIds2[1][0], 0, 0},  // a missing card says nothing
      {sMirtoMatrixIds2[1][8], 229, 0x4C00},  // pack 1's cleared summary: its leader
      {sMirtoMatrixIds1[1][8], 15567, 0},    {sMirtoMatrixIds2[1][2], 0, 0},  // pack 0's summary is not cleared
      {sMirtoMatrixIds2[1][12], 0, 0},  // no third pack
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    WinSprite* s = sprite(c.item);
    s->drawArg = 12345;
    menuMirtoMatrixCellText(&window_, s);
    EXPECT_EQ(s->drawArg, c.message);
    if (c.first != 0) {
      EXPECT_EQ(reinterpret_cast<const u16*>(uintptr_t(msgctrlGetValue(55)))[0], c.first);
    }
  }
  menuMirtoMatrixCellText(&window_, sprite(sMirtoMatrixIds1[1][1]));
  const u16* number = reinterpret_cast<const u16*>(uintptr_t(msgctrlGetValue(55)));
  u16 expected[4];
  SJIStoKXchar(expected, "008");
  EXPECT_EQ(memcmp(number, expected, sizeof expected), 0);
  // The EX trainer line only once that level's EX trainer was beaten.
  WinSprite* ex = sprite(1941);
  menuMirtoMatrixExTrainer(&window_, ex);
  EXPECT_EQ(ex->drawArg, 0u);
  page->ex_beaten = 1;
  page->ex_place = 4;
  menuMirtoMatrixExTrainer(&window_, ex);
  EXPECT_EQ(ex->drawArg, 15550u);
  EXPECT_EQ(msgctrlGetValue(88), 4u);
  frame();
  EXPECT_TRUE(shown(1941));
  EXPECT_TRUE(shown(1938));
}

TEST_F(MirtoMatrix, TheTargetsMarksPlayOnTheCellAndTheirStatesFollowEachOther) {
  series(6, 1, 2, 3, {{0, 0, 0}, {0, 0, 2}});
  open();
  const int16_t picture = sMirtoMatrixIds0[1][2], name = sMirtoMatrixIds2[1][2];
  menuMirtoMatrixSetTarget(6, 0, 0, 2, MIRTO_MATRIX_MARK_ENTERED);
  frames(8);
  EXPECT_TRUE(shown(picture));
  EXPECT_FALSE(shown(name)) << "the name waits for the card to come in";
  EXPECT_GT(sprite(picture)->color[3], 0);
  EXPECT_LT(sprite(picture)->color[3], 255);
  frames(8);  // into the highlight
  frames(4);
  EXPECT_TRUE(shown(4506));
  EXPECT_EQ(sprite(4506)->x, sprite(picture)->x);
  // Given up: the picture fades out and then everything of the cell stays hidden.
  menuMirtoMatrixSetTarget(6, 0, 0, 2, MIRTO_MATRIX_MARK_GIVEN_UP);
  frames(17);
  frame();
  EXPECT_FALSE(shown(picture));
  EXPECT_FALSE(shown(name));
  EXPECT_TRUE(shown(sMirtoMatrixIds0[1][0])) << "other cells are drawn as ever";
  menuMirtoMatrixClearTarget();
  frame();
  EXPECT_TRUE(shown(picture));
  EXPECT_TRUE(shown(name));
  // A leader first: the pack's missing cards blink on the highlight.
  menuMirtoMatrixSetTarget(6, 0, 0, 0, MIRTO_MATRIX_MARK_LEADER_FIRST);
  frames(16);
  EXPECT_TRUE(shown(4506));
  EXPECT_EQ(sprite(4506)->x, 100 + 40 + 40) << "the missing second card, two columns in";
}

TEST_F(MirtoMatrix, WhileAMarkPlaysTheMessageBoxLetsTheCardShowThroughAndClosingMarksItsStep) {
  const WindowSystemWork savedWindows = winSysWork;
  windowInit(24);
  winSysWork.activeID = kMatrixMenu;
  WindowWork* box = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
  box->state = 0x07;
  box->phase = 2;
  box->id = 232;
  box->next = box->prev = 0;
  winSysWork.windows = kxtest::addr32(box);
  WinSprite* marked = winSpriteAdd(&box->itemSprites);
  WinSprite* unmarked = winSpriteAdd(&box->itemSprites);
  ASSERT_NE(marked, nullptr);
  ASSERT_NE(unmarked, nullptr);
  unmarked->flags &= u8(~0x04);
  unmarked->color[3] = 0x40;
  series(6, 1, 1, 2, {{0, 0, 0}});
  series(7, 1, 1, 2, {{0, 0, 0}});
  open();
  EXPECT_EQ(marked->color[3], 0xFF);
  menuMirtoMatrixSetTarget(6, 0, 0, 0, MIRTO_MATRIX_MARK_ENTERED);
  frame();
  EXPECT_EQ(marked->color[3], 0xAA);
  EXPECT_EQ(unmarked->color[3], 0x40) << "only the marked sprites";
  // A page turn draws the box whole while it runs.
  frame(MENU_KEY_DOWN);
  EXPECT_EQ(marked->color[3], 0xFF);
  frames(16);
  EXPECT_EQ(shown_series(), 7);
  EXPECT_EQ(marked->color[3], 0xAA);
  menuMirtoMatrixClearTarget();
  frame();
  EXPECT_EQ(marked->color[3], 0xFF);
  EXPECT_EQ(unmarked->color[3], 0x40);

  EXPECT_EQ(window_.phaseFrame, 0);
  window_.phase = 3;
  frame();
  EXPECT_EQ(window_.phaseFrame, 1) << "the closing step is done at once";
  window_.phase = 2;
  window_.phaseFrame = 0;
  winSpriteRelease(&box->itemSprites);
  winSysWork = savedWindows;
}

TEST_F(MirtoMatrix, ClosingTheWindowGivesItsStateBack) {
  const u32 before = _kxmemActiveAllocs;
  series(3, 1, 1, 1, {{0, 0, 0}});
  open();
  EXPECT_EQ(_kxmemActiveAllocs, before + 1);
  close();
  EXPECT_EQ(_kxmemActiveAllocs, before);
  // Control calls after closing reach nothing.
  menuMirtoMatrixSetTarget(3, 0, 0, 0, MIRTO_MATRIX_MARK_ENTERED);
  menuMirtoMatrixRebuild();
  EXPECT_EQ(_kxmemActiveAllocs, before);
}

TEST_F(MirtoMatrix, ARebuildFindsTheShownSeriesAgainByItsNumber) {
  series(8, 2, 1, 1, {{0, 0, 0}, {1, 0, 0}});
  open();
  frame(MENU_KEY_RIGHT);
  frames(17);
  EXPECT_EQ(shown_series(), 8);
  // A series with more packs sorts before it.
  menuMirtoMatrixNoteSeries();
  series(1, 1, 4, 1, {{0, 3, 0}});
  menuMirtoMatrixRebuild();
  frames(17);
  EXPECT_EQ(shown_series(), 8);
  EXPECT_TRUE(shown(1945)) << "series 1 now stands above";
  EXPECT_TRUE(shown(1939)) << "still on level 1";
  // Its level 1 emptied: the level comes down to one that holds a card.
  mirtoSaveGetCard(mirtoSaveGetSeries(mirtoSaveArea(nullptr), 0), 1, 0, 0)->valid = 0;
  menuMirtoMatrixNoteSeries();
  menuMirtoMatrixRebuild();
  frames(17);
  frame(MENU_KEY_RIGHT);
  EXPECT_EQ(count(38), 1) << "no level above 0 holds a card now";
  menuMirtoMatrixShowFirst();
  frames(17);
  EXPECT_EQ(shown_series(), 1);
}

}  // namespace
