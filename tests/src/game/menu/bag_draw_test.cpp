// The bag's drawing: what the pocket lists, the bag window's items and the quantity, action
// and level-up panels print, and how they colour, hide and place their sprites.
#include <math.h>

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
    for (int i = 0; i < 5; ++i) menuActionGlowItems[i] = menuActionHighlightItems[i] = menuActionLabelItems[i] = 0;
    for (MenuVexlornPosEntry& e : menuActionLayout) e = MenuVexlornPosEntry{};
    BagScreen::TearDown();
  }
  static WinSprite sprite(int itemId, int w = 40, int h = 20) { return item_sprite(itemId, w, h); }
};

TEST_F(BagPanels, TheQuantityMenuPrintsItsDigitsMarksTheSelectedOneAndTotalsThePrice) {
  static MenuQuantityDigit digits[3] = {{601, {611, 612}}, {602, {613, 614}}, {603, {615, 616}}};
  for (MenuQuantityLayout& l : menuQuantityLayouts)
    if (l.menuId == 92) l.digits = menutest::fn_addr(digits);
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

// The berry list numbers a berry by its place among the berries; the machine list numbers
// machines and hidden machines apart and names the move each teaches.
TEST_F(BagPanels, TheBerryAndMachineListsNumberTheirLinesAndNameTheMoves) {
  std::vector<rectest::ItemSpec> items(176);
  items[140].kind = 3;
  items[140].name = 900;
  items[30].kind = items[31].kind = 4;
  items[30].buff = 4;  // machine 5
  items[31].buff = 52;  // hidden machine 3
  items[30].name = 901;
  items[31].name = 902;
  rectest::publish_items(items);
  rectest::publish_machines({{4, 7}, {52, 8}});
  std::vector<rectest::MoveSpec> moves(10);
  moves[7].name = 5007;
  moves[8].name = 5008;
  rectest::publish_moves(moves);
  ASSERT_EQ(heroItemAddItemDataId(hero, 140, 5, -1), 0);
  ASSERT_EQ(heroItemAddItemDataId(hero, 31, 1, -1), 0);
  ASSERT_EQ(heroItemAddItemDataId(hero, 30, 2, -1), 0);
  menu_fakes().msgRect = 12u << 16;  // every text 12 wide
  struct Line {
    int32_t x, y;
    uint32_t key, slot52;
  };
  struct Case {
    const char* what;
    void (*draw)(s32, s32, u32);
    int page;
    std::vector<Line> lines;  // up to the name; the count column follows each
  };
  const Case cases[] = {
      {"berries: 'No.' 08 and the name 9 after",
       &fn_800155B0,
       kBerryPage,
       {{5, 0, 11007, 0}, {17, 0, 202, 0}, {29, 0, 202, 8}, {50, 0, 900, 8}}},
      {"machines: 05 teaching move 7, then hidden 03 teaching move 8",
       &bagDrawTMList,
       3,
       {{5, 0, 11007, 0},
        {17, 0, 202, 0},
        {29, 0, 202, 5},
        {50, 0, 5007, 5},
        {5, 31, 11008, 0},
        {17, 31, 202, 0},
        {29, 31, 202, 3},
        {50, 31, 5008, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printed().clear();
    c.draw(5, c.page, 0);
    std::vector<Line> got;
    for (const Printed& p : printed()) {
      if (p.key == 302 || p.key == 11006 || (p.key == 202 && p.x > 200)) continue;  // count column, close row
      got.push_back({p.x, p.y, p.key, p.slot52});
    }
    ASSERT_EQ(got.size(), c.lines.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.lines[i].x) << i;
      EXPECT_EQ(got[i].y, c.lines[i].y) << i;
      EXPECT_EQ(got[i].key, c.lines[i].key) << i;
      if (c.lines[i].key == 202) EXPECT_EQ(got[i].slot52, c.lines[i].slot52) << i;
    }
  }
  menu_fakes().msgRect = 0;
}

// The list area draws the shown pocket at the slide's offset and, while it slides, the
// neighbour coming in from the side 338 units away, each with its own saved cursor.
std::vector<std::vector<int64_t>>& drawn_pages() {
  static std::vector<std::vector<int64_t>> pages;
  return pages;
}
void record_page(s32 x, s32 page, u32 cursor) { drawn_pages().push_back({x, page, int64_t(cursor)}); }

TEST_F(BagPanels, TheListAreaSlidesTheNeighbourInFrom338UnitsAway) {
  for (SummaryPageEntry& e : lbl_80266918) e.drawPage = menutest::fn_addr(reinterpret_cast<const void*>(&record_page));
  for (int p = 0; p < 6; ++p) bagPageSetCursor(p, s8(p), s8(p + 1));
  const auto packed = [](int p) { return int64_t((uint32_t(p) << 16) | (uint32_t(p + 1) << 24)); };
  struct Case {
    int page;
    float slide;
    std::vector<std::vector<int64_t>> drawn;
  };
  const Case cases[] = {
      {4, 0.0f, {{0, 4, packed(4)}}},
      {4, 100.7f, {{100, 4, packed(4)}, {-238, 5, packed(5)}}},
      {5, 50.0f, {{50, 5, packed(5)}, {-288, 1, packed(1)}}},  // after 5 comes 1
      {1, -60.0f, {{-60, 1, packed(1)}, {278, 5, packed(5)}}},  // below 1 comes 5
      {3, -60.0f, {{-60, 3, packed(3)}, {278, 2, packed(2)}}},
  };
  static WindowWork w;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " slide " << c.slide);
    w = WindowWork{};
    w.cursor.offset = s8(c.page);
    lbl_8047A2D4 = c.slide;
    drawn_pages().clear();
    WinSprite area = sprite(510);
    fn_800161B0(&w, &area);
    EXPECT_EQ(drawn_pages(), c.drawn);
  }
  lbl_8047A2D4 = 0.0f;
}

// Four trails of 45 lights run round the bar's outline: the top edge, the right half
// circle, the bottom edge at h - 2 and the left half circle, each light 2 units behind the
// next and brighter toward the trail's head.
TEST_F(BagPanels, TheRunningLightsCircleTheBarInFourTrails) {
  static WindowWork w;
  w = WindowWork{};
  w.cursor.offset = kNormalPage;
  bagPageSetCursor(kNormalPage, 0, 2);
  lbl_8047A2D8 = -1;
  lbl_8047A2E8 = -1;
  lbl_8047A2D0 = 0.0f;
  lbl_8047A2C8 = 0;
  const float width = 60.0f, height = 20.0f, arc = 3.14159265f * height / 2.0f, total = 2.0f * width + 2.0f * arc;
  struct Light {
    float d;  // distance along the outline of trail 0's first light
    int32_t x, y;
  };
  const Light lights[] = {
      {0.0f, 0, 0},  // the top edge's start
      {width + arc / 3.0f, 67, 5},  // a third round the right half circle: 60 + 9 cos 30°, 10 - 9 sin 30°
      {width + arc + 15.0f, 45, 18},  // the bottom edge, running back
      {2.0f * width + arc + arc / 2.0f, -9, 10},  // the left half circle's outermost point
  };
  for (const Light& l : lights) {
    SCOPED_TRACE(l.d);
    lbl_8047A2CC = l.d / total;
    stretched().clear();
    WinSprite bar = sprite(509, int(width), int(height));
    menuPocketDrawMarqueeFrame(&w, &bar);
    ASSERT_EQ(stretched().size(), 180u);
    EXPECT_EQ(bar.y, 149 + 62) << "the bar's place";
    EXPECT_EQ(bar.color[3], 114);
    const StretchedSprite& head = stretched()[0];
    EXPECT_EQ(head.sprite, 209);
    EXPECT_EQ(head.w, 2);
    EXPECT_EQ(head.h, 2);
    EXPECT_NEAR(head.x, l.x, 1);
    EXPECT_NEAR(head.y, l.y, 1);
  }
  // Light k of a trail has alpha trunc(k / 45 x 255) in white, 2 units further on.
  lbl_8047A2CC = 0.0f;
  stretched().clear();
  WinSprite bar = sprite(509, int(width), int(height));
  menuPocketDrawMarqueeFrame(&w, &bar);
  for (int k = 0; k < 45; ++k) {
    EXPECT_EQ(stretched()[size_t(k)].rgba, 0xFFFFFF00u | uint32_t(k * 255 / 45)) << k;
    if (2 * k < int(width)) EXPECT_NEAR(stretched()[size_t(k)].x, 2 * k, 1) << k;
  }
  // A trail that starts past the end of the outline starts again at its beginning.
  lbl_8047A2CC = 0.9f;
  stretched().clear();
  menuPocketDrawMarqueeFrame(&w, &bar);
  EXPECT_NEAR(stretched()[45].x, 0.15f * total, 1.0f) << "trail 1 at 0.9 + 0.25 - 1";
  EXPECT_EQ(stretched()[45].y, 0);
  // None while a pocket is chosen or an item is being moved.
  for (auto [chosen, moving] : {std::pair{kNormalPage, -1}, std::pair{-1, 3}}) {
    lbl_8047A2D8 = chosen;
    lbl_8047A2E8 = moving;
    stretched().clear();
    menuPocketDrawMarqueeFrame(&w, &bar);
    EXPECT_TRUE(stretched().empty());
  }
  lbl_8047A2D8 = -1;
  lbl_8047A2E8 = -1;
  lbl_8047A2CC = 0.0f;
}

// The ball rolls with the list: half a turn per 31-unit row, the scroll's offset included,
// kept between -pi and pi.
TEST_F(BagPanels, TheBallRollsHalfATurnPerRow) {
  static WindowWork w;
  w = WindowWork{};
  w.cursor.offset = kNormalPage;
  constexpr float kPi = 3.14159265f;
  struct Case {
    float offset;
    int top, row;
    float angle;
    int y;
  };
  const Case cases[] = {
      {0.0f, 0, 1, kPi / 2.0f, 149 + 31},
      {0.0f, 1, 2, -kPi / 2.0f, 149 + 62},  // 1.5 pi comes back to -0.5 pi
      {10.7f, 0, 0, 10.0f * kPi / 62.0f, 149 + 10},
      {0.0f, 2, 2, 0.0f, 149 + 62},  // two whole half turns... a full turn is none
  };
  lbl_8047A2C8 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " " << c.top << " " << c.row);
    bagPageSetCursor(kNormalPage, s8(c.top), s8(c.row));
    lbl_8047A2D0 = c.offset;
    WinSprite ball = sprite(531);
    fn_800166BC(&w, &ball);
    EXPECT_NEAR(ball.rotation, c.angle, 1e-4);
    EXPECT_EQ(ball.y, c.y);
  }
  lbl_8047A2D0 = 0.0f;
}

// The level-up panel slides in with sequence 38 when it opens (or while the slide out, 42,
// still runs) and out with 42 once when it closes.
TEST_F(BagPanels, TheLevelUpPanelSlidesInOnOpeningAndOutOnClosing) {
  tables.seq.assign(50, menutest::Cmd{0, 0, 0, 0, 0});
  tables.seq[38] = {0, 1, 1000, 0, 0};  // a long wait
  tables.seq[42] = {0, 1, 1000, 0, 0};
  menu(81, 1, 0, 1, rows(3950, 1));
  install();
  menuOpenCustom(81, 0, nullptr, 0, 0, 0);
  WindowWork* w = windowSearchID(81);
  ASSERT_NE(w, nullptr);
  struct Step {
    const char* what;
    uint8_t phase, phaseFrame;
    int running;  // the sequence running before the call, 0 none
    int after;  // and after it
  };
  const Step steps[] = {
      {"opening", 0, 0, 0, 38},
      {"opening, already started", 0, 1, 38, 38},
      {"closing", 3, 0, 38, 42},
      {"closing, already started", 3, 1, 42, 42},
      {"opening again while sliding out", 0, 1, 42, 38},
      {"shown", 2, 0, 38, 38},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.running != 0) winSeqSetMenu(81, u16(s.running));
    w->phase = s.phase;
    w->phaseFrame = s.phaseFrame;
    menuPanelCtrlLvUp(w);
    EXPECT_EQ(winSeqIsCheck(81, 38), s.after == 38 ? 1 : 0);
    EXPECT_EQ(winSeqIsCheck(81, 42), s.after == 42 ? 1 : 0);
    if (s.running != s.after) EXPECT_EQ(w->phaseFrame, 1) << "the step is marked done";
  }
}

}  // namespace
}  // namespace bagtest
