// The scent list: the scents the hero holds and the cancel row, the frame moved down and
// shrunk by a row per missing scent, the rows' names and counts, the cursor without wrap,
// the cursor row's frame and blinking highlight, and the port's starting cursor.
#include "bag_fixture.h"
#include "draw_record.h"
#include "vask/bridge/hooks.h"

namespace bagtest {
namespace {

constexpr uint16_t kScentA = 28, kScentB = 29;

class ScentList : public BagScreen {
 protected:
  void SetUp() override {
    BagScreen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<rectest::ItemSpec> items(31);
    for (int id = 1; id <= 30; ++id) items[id].doc = 700 + id;
    for (uint16_t id : {kScentA, kScentB}) {
      items[id].kind = 6;
      items[id].name = 900u + id;
    }
    rectest::publish_items(items);
    menuScentLayout[0] = {624, 0, 0, 1};
    menuScentLayout[1] = {625, 0, 0, 0};
    menuScentLayoutPending = 1;
    menu_fakes().msgRect = 0x00140010;  // every text 20 wide
    printed().clear();
  }
  void TearDown() override {
    VaskHook_ScentListOpen = nullptr;
    for (MenuVexlornSlotPos& e : menuScentLayout) e = MenuVexlornSlotPos{};
    menuScentLayoutPending = 1;
    BagScreen::TearDown();
  }
  void open(uint32_t color = 0x11223344) {
    chosen_ = 0xFFFF;
    start([this, color] { chosen_ = fn_80019754(color); });
  }
  const MenuScentListArgs* list() const {
    return reinterpret_cast<const MenuScentListArgs*>(uintptr_t(windowGetParam(windowSearchID(95), 0)));
  }
  static WinSprite* sprite(int itemId) { return windowSearchItemID(windowSearchID(95), s16(itemId)); }
  static int row() { return windowSearchID(95)->cursor.base + windowSearchID(95)->cursor.offset; }
  // The texts the rows printed in one frame.
  std::vector<Printed> one_frame() {
    printed().clear();
    step(0);
    return printed();
  }
  uint16_t chosen_ = 0xFFFF;
};

TEST_F(ScentList, TwoScentsShowTheirCountsMoveTheFrameARowDownAndTheCursorStopsAtTheEnds) {
  ASSERT_EQ(heroItemAddItemDataId(hero, kScentA, 3, -1), 0);
  ASSERT_EQ(heroItemAddItemDataId(hero, kScentB, 1, -1), 0);
  open();
  ASSERT_TRUE(wait_ready(95));
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->rows, 3);
  EXPECT_EQ(std::vector<uint16_t>(list()->items, list()->items + 4), (std::vector<uint16_t>{kScentA, kScentB, 0, 0}));

  // The frame's resting places were read from the item records on the first opening.
  EXPECT_EQ(menuScentLayoutPending, 0);
  EXPECT_EQ(menuScentLayout[0].x, 40);
  EXPECT_EQ(menuScentLayout[0].y, 100);
  EXPECT_EQ(menuScentLayout[1].x, 50);
  step(0);
  EXPECT_EQ(sprite(624)->y, 40 + 31) << "one row missing: 31 lower";
  EXPECT_EQ(sprite(624)->height, 100 - 31) << "and 31 shorter";
  EXPECT_EQ(sprite(625)->y, 50 + 31);
  EXPECT_EQ(sprite(625)->height, 10) << "no shift flag: the height stays";
  EXPECT_EQ(std::vector<int>(sprite(624)->color, sprite(624)->color + 4), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(std::vector<int>(sprite(622)->color, sprite(622)->color + 4), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(sprite(620)->color[0], 255) << "item 620 keeps its own colour";

  // Rows from the top: 632 shows nothing, 631 and 630 the scents, 629 the cancel row. A
  // scent's row: its name, the pocket's limit (99) and right after it its count, ending at 195.
  const std::vector<Printed> texts = one_frame();
  std::vector<std::vector<uint32_t>> got;
  for (const Printed& p : texts) got.push_back({p.key, uint32_t(p.x), p.key == 302 || p.key == 202 ? p.slot52 : 0});
  const std::vector<std::vector<uint32_t>> expected = {
      {928, 0, 0}, {302, 155, 99}, {202, 175, 3}, {929, 0, 0}, {302, 155, 99}, {202, 175, 1}, {308, 0, 0},
  };
  EXPECT_EQ(got, expected);

  // The cursor: no wrap at either end; its row's frame is shown and its highlight blinks.
  struct Move {
    uint16_t pad;
    int row;
  };
  for (const Move m : {Move{kPadUp, 0}, Move{kPadDown, 1}, Move{kPadDown, 2}, Move{kPadDown, 2}, Move{kPadUp, 1}}) {
    press(m.pad);
    step(0);
    ASSERT_EQ(row(), m.row);
    // Frames 637, 635, 633 and highlights 638, 636, 634 stand at rows 0, 1, 2; 639 and 640 above.
    for (int r = -1; r < 3; ++r) {
      const int frame = 633 + 2 * (2 - r), glow = frame + 1;
      EXPECT_EQ(winSpriteGetDisp(sprite(frame)), r == m.row ? 1 : 0) << "frame " << frame << " at row " << m.row;
      EXPECT_EQ(winSpriteGetDisp(sprite(glow)), r == m.row ? 1 : 0) << "highlight " << glow << " at row " << m.row;
    }
    EXPECT_EQ(sprite(636 + 2 * (1 - m.row))->color[3], u8(s32((1.0f - menuScentBlink) * 255.0f)));
  }
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(chosen_, kScentB);
}

TEST_F(ScentList, WithoutScentsOnlyTheCancelRowShowsThreeRowsLowerAndChoosingItGivesNothing) {
  open();
  ASSERT_TRUE(wait_ready(95));
  EXPECT_EQ(list()->rows, 1);
  const std::vector<Printed> texts = one_frame();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].key, 308u);
  EXPECT_EQ(sprite(624)->y, 40 + 93);
  EXPECT_EQ(sprite(624)->height, 100 - 93);
  EXPECT_TRUE(winSpriteGetDisp(sprite(633))) << "the cancel row's frame";
  press(kPadUp);
  step(0);
  EXPECT_EQ(row(), 0);
  press(kPadA);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(chosen_, 0);
}

TEST_F(ScentList, ThePortMayPlaceTheStartingCursorOnAScent) {
  ASSERT_EQ(heroItemAddItemDataId(hero, kScentA, 1, -1), 0);
  ASSERT_EQ(heroItemAddItemDataId(hero, kScentB, 1, -1), 0);
  struct Case {
    int32_t answer;
    int row;
  };
  for (const Case c : {Case{1, 1}, Case{2, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.answer);
    static int32_t answer;
    static int32_t seen;
    answer = c.answer;
    seen = -1;
    VaskHook_ScentListOpen = [](u16* items, s32 count) -> s32 {
      seen = count;
      return items[0] == kScentA && items[1] == kScentB ? answer : -99;
    };
    open();
    ASSERT_TRUE(wait_ready(95));
    EXPECT_EQ(seen, 2) << "the hook hears the two scents";
    EXPECT_EQ(row(), c.row) << "only a scent's row is taken; the cancel row is not";
    press(kPadB);
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(chosen_, 0) << "a cancel gives nothing";
  }
}

TEST_F(ScentList, TheBlinkRisesEachActiveFrameAndStartsAgainPastOne) {
  static WindowWork w;
  w = WindowWork{};
  w.phase = 2;
  menuScentBlink = 0.98f;
  fn_80019680(&w);
  EXPECT_FLOAT_EQ(menuScentBlink, 0.0f) << "0.98 + 1/30 passes 1";
  fn_80019680(&w);
  EXPECT_FLOAT_EQ(menuScentBlink, 0.033333335f);
  w.phase = 0;
  w.phaseFrame = 0;
  fn_80019680(&w);
  EXPECT_EQ(menuScentBlink, 0.0f) << "opening starts it at 0";
  EXPECT_EQ(w.phaseFrame, 1);
}

}  // namespace
}  // namespace bagtest
