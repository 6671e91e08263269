// The bag's drawing: what the pocket lists, the bag window's items and the quantity, action
// and level-up panels print, and how they colour, hide and place their sprites.
#include "bag_fixture.h"
#include "draw_record.h"
#include "menu/bag_draw.h"
#include "menu/menu_draw.h"

namespace bagtest {
namespace {

class BagPanels : public BagScreen {
 protected:
  void SetUp() override {
    BagScreen::SetUp();
    printed().clear();
    stretched().clear();
  }
  void TearDown() override {
    for (MenuQuantityLayout& l : menuQuantityLayouts) l.digits = 0;
    for (int i = 0; i < 5; ++i) menuActionGlowItems[i] = menuActionHighlightItems[i] = menuActionLabelItems[i] = 0;
    for (MenuVexlornPosEntry& e : menuActionLayout) e = MenuVexlornPosEntry{};
    BagScreen::TearDown();
  }
  static WinSprite sprite(int itemId, int w = 40, int h = 20) { return item_sprite(itemId, w, h); }
};

TEST_F(BagPanels, TheQuantityMenuPrintsItsDigitsMarksTheSelectedOneAndTotalsThePrice) {
  static MenuQuantityDigit digits[3] = {{601, {611, 612}}, {602, {613, 614}}, {603, {615, 616}}};
  menuQuantityLayouts[1].digits = menutest::fn_addr(digits);
  static MenuVexlornQuantityArgs args;
  args = MenuVexlornQuantityArgs{{10, 20, 30}, 0, 92, 150, 1, 20};
  static WindowWork w;
  w = WindowWork{};
  w.params[0] = menutest::fn_addr(&args);
  w.cursor.offset = 1;
  lbl_8047A2FC = 145;

  for (int item : {601, 602, 603, 699}) {
    WinSprite s = sprite(item);
    menuPocket2PrintNumMenu(&w, &s);
  }
  ASSERT_EQ(printed().size(), 3u) << "one print per digit item, none for another item";
  const uint32_t expected[3] = {1, 4, 5};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(printed()[j].key, 201u);
    EXPECT_EQ(printed()[j].slot52, expected[j]) << "digit " << j;
    EXPECT_EQ(printed()[j].colour, -1);
    EXPECT_EQ(printed()[j].w, 40) << "right-aligned in the item's box";
  }

  for (int marker = 611; marker <= 616; ++marker) {
    WinSprite s = sprite(marker);
    fn_80014234(&w, &s);
    EXPECT_EQ(s.color[3], marker == 613 || marker == 614 ? 255 : 0) << "marker " << marker;
  }
  WinSprite other = sprite(699);
  fn_80014234(&w, &other);
  EXPECT_EQ(other.color[3], 9) << "items that are no marker are left alone";

  printed().clear();
  WinSprite price = sprite(620, 120);
  menuPocket2PrintPrice(&w, &price);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 337u);
  EXPECT_EQ(printed()[0].slot80, 2900u);
  EXPECT_EQ(printed()[0].w, 120);
  args.price = 0;
  menuPocket2PrintPrice(&w, &price);
  EXPECT_EQ(printed().size(), 1u) << "no total without a unit price";

  WinSprite tinted = sprite(621);
  fn_80014550(&w, &tinted);
  EXPECT_EQ(tinted.color[0], 10);
  EXPECT_EQ(tinted.color[1], 20);
  EXPECT_EQ(tinted.color[2], 30);
  EXPECT_EQ(tinted.color[3], 9);
}

TEST_F(BagPanels, TheActionRowsSitAtTheBottomAndGreyedOnesPrintGrey) {
  for (int i = 0; i < 5; ++i) {
    menuActionGlowItems[i] = 700 + i;
    menuActionHighlightItems[i] = 710 + i;
    menuActionLabelItems[i] = 720 + i;
  }
  static SummaryMenuItem rows[3] = {{5001, 0, 0, 0}, {5002, 0, 1, 0}, {5003, 0, 0, 0}};
  static MenuActionArgs args;
  args = MenuActionArgs{{1, 2, 3}, 0, menutest::fn_addr(rows), 3};
  static WindowWork w;
  w = WindowWork{};
  w.params[0] = menutest::fn_addr(&args);
  w.cursor.offset = 2;  // the third action: row slot 4
  lbl_8047A2C0 = 0.4f;

  for (int slot = 0; slot < 5; ++slot) {
    WinSprite glow = sprite(700 + slot), high = sprite(710 + slot), label = sprite(720 + slot);
    fn_80014AE4(&w, &glow);
    fn_80014BA0(&w, &high);
    fn_80014C38(&w, &label);
    EXPECT_EQ(glow.color[3], slot == 4 ? 153 : 0) << "slot " << slot;
    EXPECT_EQ(high.color[3], slot == 4 ? 255 : 0) << "slot " << slot;
  }
  ASSERT_EQ(printed().size(), 3u) << "the two top row slots stay empty";
  EXPECT_EQ(printed()[0].key, 5001u);
  EXPECT_EQ(printed()[0].colour, -1);
  EXPECT_EQ(printed()[1].key, 5002u);
  EXPECT_EQ(printed()[1].colour, 0x7F7F7FFF) << "a greyed action";
  EXPECT_EQ(printed()[2].key, 5003u);
}

TEST_F(BagPanels, WithFewerActionsTheLayoutMovesDownAndShrinks) {
  menuActionLayout[0] = {730, 100, 200, 1};
  menuActionLayout[1] = {731, 50, 20, 0};
  static MenuActionArgs args;
  struct Case {
    int count, item, y, height;
  };
  const Case cases[] = {{2, 730, 193, 107}, {2, 731, 143, 20}, {4, 730, 131, 169}, {5, 730, 7, 20}};
  static WindowWork w;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " actions, item " << c.item);
    args = MenuActionArgs{{1, 2, 3}, 0, 0, c.count};
    w = WindowWork{};
    w.params[0] = menutest::fn_addr(&args);
    WinSprite s = sprite(c.item, 40, 20);
    s.y = 7;
    fn_80014D1C(&w, &s);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.color[0], 1) << "tinted in the page's colour";
  }
  WinSprite keep = sprite(547);
  fn_80014D1C(&w, &keep);
  EXPECT_EQ(keep.color[0], 9) << "item 547 keeps its own colour";
}

TEST_F(BagPanels, TheLevelUpPanelPrintsGainsWithAPlusAndFramesTheFieldsPanel) {
  static MenuLevelUpStats stats;
  stats = MenuLevelUpStats{1, 0, {3, 2, 1, 4, 5, 6}};
  static WindowWork w;
  w = WindowWork{};
  w.id = 81;
  w.color[3] = 200;
  w.params[0] = menutest::fn_addr(&stats);
  for (int item = 147; item <= 152; ++item) {
    WinSprite s = sprite(item, 80, 20);
    fn_8001329C(&w, &s);
  }
  ASSERT_EQ(printed().size(), 12u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(printed()[2 * i].key, 416u);
    EXPECT_EQ(printed()[2 * i].w, 48) << "the plus mark ends 32 pixels before the box's edge";
    EXPECT_EQ(printed()[2 * i + 1].key, 201u);
    EXPECT_EQ(printed()[2 * i + 1].slot52, uint32_t(stats.stats[i]));
    EXPECT_EQ(printed()[2 * i + 1].colour, int32_t(0xFFFFFFC8u));
  }
  printed().clear();
  stats.gains = 0;
  WinSprite value = sprite(147, 80, 20);
  fn_8001329C(&w, &value);
  ASSERT_EQ(printed().size(), 1u) << "levels, not gains: no plus mark";
  EXPECT_EQ(printed()[0].key, 201u);

  // The background: the decorated frame in the field's window, the dimmed message
  // background in battle.
  for (int id : {263, 81}) {
    SCOPED_TRACE(id);
    menu_fakes().clear();
    if (id == 263) {
      fn_8001E644(0, 0, 80, 60, 200);
    } else {
      msgWinDrawBackground(0, 0, 80, 60, 200, 1);
    }
    const size_t reference = menu_fakes().prims.size();
    ASSERT_GT(reference, 0u);
    menu_fakes().clear();
    w.id = id;
    WinSprite back = sprite(146, 80, 60);
    fn_8001329C(&w, &back);
    EXPECT_EQ(menu_fakes().prims.size(), reference);
  }
}

// Eight normal items fill the eight lines; a scroll-up shows a ninth, on which the name and
// item lists keep the close row while the numbered list drops it.
TEST_F(BagPanels, TheListsShowTheirLinesAndTheCloseRowWhileScrolling) {
  for (uint16_t item = 1; item <= 8; ++item) ASSERT_EQ(heroItemAddItemDataId(hero, item, item, -1), 0);
  const uint32_t cursor = 0;  // top 0, row 0
  struct Case {
    const char* name;
    void (*draw)(s32, s32, u32);
    float offset;
    int scrolled;
    bool closeRow;
    int closeY;
  };
  const Case cases[] = {
      {"item list, still: eight lines of items", &menuPocketDrawItemList, 0.0f, 0, false, 0},
      {"item list, scrolling up", &menuPocketDrawItemList, 10.0f, 1, true, 238},
      {"numbered list, scrolling up", &fn_800150E4, 10.0f, 1, false, 0},
      {"item list, the bar gliding", &menuPocketDrawItemList, 10.0f, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    printed().clear();
    lbl_8047A2D0 = c.offset;
    lbl_8047A2C8 = c.scrolled;
    c.draw(5, kNormalPage, cursor);
    int closes = 0;
    for (const Printed& p : printed()) {
      if (p.key != 11006) continue;
      ++closes;
      EXPECT_EQ(p.x, 5);
      EXPECT_EQ(p.y, c.closeY);
    }
    EXPECT_EQ(closes, c.closeRow ? 1 : 0);
  }
  lbl_8047A2D0 = 0.0f;
  lbl_8047A2C8 = 0;

  // The count column: the limit's sign lined up, then the count ending at x + 282.
  menu_fakes().msgRect = 12u << 16;
  printed().clear();
  menuPocketDrawItemList(5, kNormalPage, cursor);
  std::vector<Printed> counts, signs;
  for (const Printed& p : printed()) {
    if (p.key == 202) counts.push_back(p);
    if (p.key == 302) signs.push_back(p);
  }
  ASSERT_EQ(counts.size(), 8u);
  ASSERT_EQ(signs.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(counts[i].slot52, uint32_t(i + 1));
    EXPECT_EQ(counts[i].x, 5 + 282 - 12);
    EXPECT_EQ(counts[i].y, 31 * i);
    EXPECT_EQ(signs[i].x, 5 + 282 - 12 - 12);
  }
  menu_fakes().msgRect = 0;
}

TEST_F(BagPanels, TheBarArrowsTabsAndMoneyFollowTheScreensState) {
  for (uint16_t item = 1; item <= 9; ++item) ASSERT_EQ(heroItemAddItemDataId(hero, item, 1, -1), 0);
  for (int p = 0; p < 6; ++p) {
    lbl_80266918[p].colorMatchId = 515 + p;
    lbl_80266918[p].gaugeMatchId = 523 + p;
  }
  static WindowWork w;
  w = WindowWork{};
  w.cursor.offset = kNormalPage;
  bagPageSetCursor(kNormalPage, 1, 2);
  lbl_8047A2D0 = 0.0f;
  lbl_8047A2C4 = 0.0f;
  lbl_8047A2D8 = -1;
  lbl_8047A2E8 = -1;

  WinSprite bar = sprite(506);
  fn_80016F14(&w, &bar);
  EXPECT_EQ(bar.y, 149 + 62);
  EXPECT_EQ(bar.color[3], 114) << "dimmed while the player chooses";
  lbl_8047A2E8 = 0;  // moving the item above the visible band
  lbl_8047A2C8 = 1;
  fn_80016F14(&w, &bar);
  EXPECT_EQ(bar.y, 149 - 31);
  EXPECT_EQ(bar.color[3], 0);
  lbl_8047A2E8 = -1;
  lbl_8047A2C8 = 0;

  WinSprite below = sprite(529), above = sprite(530);
  fn_800164D0(&w, &below);
  fn_80016618(&w, &above);
  EXPECT_EQ(below.color[3], 255) << "top 1 + 8 rows reach the 9 items";
  EXPECT_EQ(above.color[3], 255);
  lbl_8047A2D8 = kNormalPage;
  fn_800164D0(&w, &below);
  EXPECT_EQ(below.color[3], 0) << "hidden once a pocket was chosen";
  lbl_8047A2D8 = -1;

  WinSprite partnerTab = sprite(515 + kPartnerPage), berryTab = sprite(515 + kBerryPage);
  fn_80017790(&w, &partnerTab);
  fn_80017790(&w, &berryTab);
  EXPECT_EQ(partnerTab.color[3], 0) << "the partner's tab is hidden";
  EXPECT_EQ(berryTab.color[0], lbl_80266918[kBerryPage].displayColor[0]);
  EXPECT_EQ(berryTab.color[3], 9);
  for (int p = 0; p < 6; ++p) {
    WinSprite marker = sprite(523 + p);
    fn_80017990(&w, &marker);
    EXPECT_EQ(marker.color[3], p == kNormalPage ? 255 : 0) << "marker " << p;
  }

  for (int mode : {0, 3}) {
    SCOPED_TRACE(mode);
    lbl_8047A2E0 = mode;
    printed().clear();
    WinSprite frame = sprite(533), money = sprite(535, 100);
    fn_800178EC(&w, &frame);
    menuPocket2PrintMoney(&w, &money);
    EXPECT_EQ(frame.color[3], mode == 3 ? 204 : 0);
    ASSERT_EQ(printed().size(), mode == 3 ? 1u : 0u) << "money only while selling";
    if (mode == 3) {
      EXPECT_EQ(printed()[0].key, 337u);
      EXPECT_EQ(printed()[0].slot80, heroGetStatus(hero, 12, 0));
    }
  }
  lbl_8047A2E0 = 0;
}

}  // namespace
}  // namespace bagtest
