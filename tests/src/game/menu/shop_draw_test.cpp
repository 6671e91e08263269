// The shop's windows' items: the list's rows, cursor parts, running lights, arrows, tints,
// balance, owned count and rank; the quantity window's digits, marks, total and colour.
#include <math.h>

#include "bag_fixture.h"
#include "draw_record.h"
#include "game/debug_tools.h"
#include "msg/msgctrl.h"

using namespace bagtest;

namespace {

// Sets up one browsing shop list in static storage and calls the draw functions on it directly,
// without running a menu flow. Text lands in printed() and stretched sprites in stretched(), so a
// test clears the recorder, draws, then reads back keys, positions and slot values. The shop's
// scroll, selection and phases are globals: SetUp gives every test the same start and TearDown
// puts them back.
class ShopDraw : public BagScreen {
 protected:
  void SetUp() override {
    BagScreen::SetUp();
    // A fatal failure inside BagScreen::SetUp only returns from that function, so it has to be
    // checked for here before the setup goes on.
    ASSERT_FALSE(HasFatalFailure());
    // Items 1-12 named 101-112, priced 10 x id, costing id coupons.
    std::vector<rectest::ItemSpec> items(31);
    // The vector has 31 entries so that the index is the item id. Item 3, for example, is named
    // 103, costs 30 of money or 3 coupons.
    for (int id = 1; id <= 30; ++id) {
      items[id].name = uint32_t(100 + id);
      items[id].price = uint16_t(10 * id);
      items[id].coupon = uint16_t(id);
    }
    items[0].name = 0;
    rectest::publish_items(items);
    for (int i = 0; i < 12; ++i) {
      // Each list entry is two bytes, high byte first, so entry i reads as the 16-bit id i + 1.
      g_list[2 * i] = 0;
      g_list[2 * i + 1] = uint8_t(i + 1);
    }
    list = ShopListMenu{};
    // The list refers to the global itself, so a test that assigns shopSelection changes what the
    // list reports as chosen.
    list.selection = menutest::fn_addr(&shopSelection);
    list.list = menutest::fn_addr(g_list);
    list.count = 12;
    for (int m = 0; m < 5; ++m) {
      // Every mode gets its own three bytes, so a drawn tint tells both mode and channel: mode 3
      // is 13, 23, 33.
      g_shopColors[3 * m] = uint8_t(10 + m);
      g_shopColors[3 * m + 1] = uint8_t(20 + m);
      g_shopColors[3 * m + 2] = uint8_t(30 + m);
    }
    w = WindowWork{};
    w.params[0] = menutest::fn_addr(&list);
    shopSelection = 0;
    shopScroll = shopBlinkPhase = shopMarqueePhase = 0.0f;
    shopScrollFlag = 0;
    printed().clear();
    stretched().clear();
  }
  void TearDown() override {
    for (ShopQuantityDigit& d : shopQuantityDigits) d = ShopQuantityDigit{};
    for (ShopListLayoutEntry& e : shopListLayout) e = ShopListLayoutEntry{};
    // Drawing the cursor parts turns this to 0, so it goes back to 1 together with the emptied
    // layout.
    shopListLayoutPending = 1;
    shopRankTable = ShopRankTable{};
    shopSelection = 0;
    shopScroll = shopBlinkPhase = shopMarqueePhase = 0.0f;
    shopScrollFlag = 0;
    BagScreen::TearDown();
  }
  // The default height of 310 is ten rows of 31 units.
  static WinSprite sprite(int itemId, int w = 300, int h = 310) { return item_sprite(itemId, w, h); }
  // The rows drawn: the item names' and the exit row's y, in order.
  static std::vector<std::pair<uint32_t, int32_t>> rows() {
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const Printed& p : printed()) {
      // Prices and labels go to the same recorder as the names, so only the item name keys 101-112
      // and the two exit row keys pass.
      if ((p.key > 100 && p.key <= 112) || p.key == 11052 || p.key == 11079) out.push_back({p.key, p.y});
    }
    return out;
  }
  // These are static because the list and the window keep their addresses in plain fields, which
  // must stay valid through every draw call.
  static inline uint8_t g_list[24];
  static inline ShopListMenu list;
  static inline WindowWork w;
};

TEST_F(ShopDraw, TheQuantityWindowShowsItsTwoDigitsTheSelectedMarksAndTheTotal) {
  // Each entry pairs a digit's item with its two marker items: tens 696 with 691 and 692, ones 697
  // with 693 and 694. The cursor offset picks the entry whose markers light up.
  shopQuantityDigits[0] = {696, {691, 692}};
  shopQuantityDigits[1] = {697, {693, 694}};
  static s32 count;
  static ShopQuantityArgs args;
  static WindowWork w;
  count = 37;
  // The quantity runs from 1 to 99 at 15 apiece, and 5, 6, 7 is the window's colour. The count is
  // passed by address, so the window reads the current value.
  args = ShopQuantityArgs{1, 99, 15, menutest::fn_addr(&count), {5, 6, 7}, 0, 0};
  w = WindowWork{};
  w.params[0] = menutest::fn_addr(&args);
  w.cursor.offset = 1;  // the ones digit
  printed().clear();

  // 37 is split into 3 for item 696 and 7 for item 697. Item 698 is in neither digit entry and
  // must print nothing, which is why two prints are expected from three calls.
  for (int item : {696, 697, 698}) {
    WinSprite s{};
    s.itemId = s16(item);
    s.width = 30;
    menuShopNumDrawBuyNum(&w, &s);
  }
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].slot52, 3u);
  EXPECT_EQ(printed()[1].slot52, 7u);
  EXPECT_EQ(printed()[1].key, 201u);
  EXPECT_EQ(printed()[1].w, 30);

  for (int marker = 691; marker <= 694; ++marker) {
    WinSprite s{};
    s.itemId = s16(marker);
    s.color[3] = 9;
    fn_8002A5B0(&w, &s);
    EXPECT_EQ(s.color[3], marker >= 693 ? 255 : 0) << marker;
  }

  struct Case {
    s32 coupons;
    uint32_t key;
  };
  // The coupons field only changes the message key; the total is 37 x 15 = 555 either way.
  for (const Case c : {Case{0, 337}, Case{1, 339}}) {
    printed().clear();
    args.coupons = c.coupons;
    WinSprite s{};
    s.itemId = 695;
    s.width = 90;
    menuShopNumDrawPriceText(&w, &s);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0].key, c.key);
    EXPECT_EQ(printed()[0].slot80, 37u * 15u);
  }

  WinSprite frame{};
  frame.itemId = 687;
  fn_8002A3D4(&w, &frame);
  EXPECT_EQ(frame.color[0], 5);
  EXPECT_EQ(frame.color[2], 7);
  EXPECT_EQ(frame.color[3], 255);
}

// A list of 12 items: ten rows at a time, the exit row after the last item.
TEST_F(ShopDraw, TheListShowsTenRowsAtATimeAndSlidesByOneWhileScrolling) {
  struct Case {
    const char* name;
    s8 base;
    f32 scroll;
    s32 flag;
    uint32_t firstKey;
    int32_t firstY;
    size_t rows;  // with the exit row
    bool exit;
  };
  // Twelve items and the exit row make 13 rows, so the base goes up to 13 - 10 = 3. While the flag
  // is set a row stands at (row - base) x 31 - scroll and an eleventh row is drawn: with base 3
  // and scroll -20, row 2 (key 103) is at -31 + 20 = -11. Without the flag the scroll moves no
  // row.
  const Case cases[] = {
      {"at the top", 0, 0.0f, 0, 101, 0, 10, false},
      {"at the end", 3, 0.0f, 0, 104, 0, 10, true},
      {"only the cursor glides", 3, -20.0f, 0, 104, 0, 10, true},
      {"scrolling down: the row that leaves at the top", 3, -20.0f, 1, 103, -11, 11, true},
      {"scrolling up: the row that comes in at the top", 2, 20.0f, 1, 103, -20, 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.cursor.base = c.base;
    shopScroll = c.scroll;
    shopScrollFlag = c.flag;
    printed().clear();
    WinSprite text = sprite(646);
    menuShopDrawListText(&w, &text);
    const auto drawn = rows();
    ASSERT_EQ(drawn.size(), c.rows);
    EXPECT_EQ(drawn.front().first, c.firstKey);
    EXPECT_EQ(drawn.front().second, c.firstY);
    for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].second, drawn[0].second + 31 * int32_t(i));
    EXPECT_EQ(drawn.back().first, c.exit ? 11052u : uint32_t(drawn.front().first + c.rows - 1));
  }

  // Prices: money shops print the label and the price, coupon counters the coupons.
  w.cursor.base = 0;
  shopScroll = 0.0f;
  // The upper half of this faked extent is the text's width. The label then starts 30 units left
  // of the list's right edge, at x 270.
  menu_fakes().msgRect = 15u << 16;
  for (const u8 mode : {u8(0), u8(4)}) {
    SCOPED_TRACE(int(mode));
    list.mode = mode;
    printed().clear();
    WinSprite text = sprite(646);
    menuShopDrawListText(&w, &text);
    std::vector<Printed> prices, labels;
    for (const Printed& p : printed()) {
      if (p.key == 219 || p.key == 339) prices.push_back(p);
      if (p.key == 335) labels.push_back(p);
    }
    ASSERT_EQ(prices.size(), 10u);
    // Index 2 is item 3, which lies at 2 x 31 = 62 and shows 30 of money or 3 coupons depending on
    // the mode.
    EXPECT_EQ(prices[2].key, mode == 0 ? 219u : 339u);
    EXPECT_EQ(prices[2].slot80, mode == 0 ? 30u : 3u);
    EXPECT_EQ(prices[2].y, 62);
    EXPECT_EQ(prices[2].w, 300) << "right-aligned to the list's width";
    ASSERT_EQ(labels.size(), mode == 0 ? 10u : 0u);
    if (mode == 0) {
      EXPECT_EQ(labels[0].x, 300 - 15 - 15);
    }
  }

  // With three items the exit row is the fourth, at 3 x 31 = 93, and the flag swaps its key from
  // 11052 to 11079.
  list.flag = 1;
  list.count = 3;
  printed().clear();
  WinSprite text = sprite(646);
  menuShopDrawListText(&w, &text);
  EXPECT_EQ(rows().back(), (std::pair<uint32_t, int32_t>{11079, 93})) << "the exit row of a list only looked at";
}

TEST_F(ShopDraw, TheCursorPartsFollowTheRowAndTheArrowsShowWhatLiesBeyond) {
  tables.items[642] = {0, 255, 0, 40, 10, 10, 0, 0, 0, 0, 0};
  tables.items[655] = {0, 255, 0, 44, 10, 10, 0, 0, 0, 0, 0};
  tables.install();
  // The layout entries start with zeros; the first draw after the tables are installed fills in
  // the items' resting positions, 40 and 44, and clears the pending flag.
  shopListLayout[0] = {642, 0, 0};
  shopListLayout[1] = {655, 0, 0};
  w.cursor.base = 1;
  w.cursor.offset = 3;
  shopScroll = -12.0f;

  WinSprite cursor = sprite(642, 20, 20);
  fn_8002BCE8(&w, &cursor);
  // Only the offset within the visible rows counts here, not the base: 3 x 31 = 93, and the scroll
  // of -12 gives 121.
  EXPECT_EQ(cursor.y, 40 + 93 - 12) << "gliding with the cursor";
  EXPECT_EQ(cursor.color[3], 114);
  EXPECT_EQ(shopListLayoutPending, 0);
  shopScrollFlag = 1;
  shopSelection = 4;
  fn_8002BCE8(&w, &cursor);
  EXPECT_EQ(cursor.y, 40 + 93) << "resting while the rows scroll";
  EXPECT_EQ(cursor.color[3], 255) << "bright once an item is chosen";
  WinSprite other = sprite(643, 20, 20);
  other.y = 7;
  fn_8002BCE8(&w, &other);
  EXPECT_EQ(other.y, 7) << "an item the layout does not list stays";

  // The rotating icon turns by pi/62 per unit of the cursor row's travel.
  shopScroll = 0.0f;
  WinSprite icon = sprite(655, 20, 20);
  fn_8002B40C(&w, &icon);
  EXPECT_EQ(icon.y, 44 + 93);
  // Unlike the y, the angle counts the base: row 1 + 3 = 4 has travelled 4 x 31 = 124 units, which
  // is 2 pi at pi/62 each. One whole turn is taken off, so the angle is near 0 and needs a
  // tolerance.
  EXPECT_NEAR(icon.rotation, 124.0f * 0.050670855f - 2.0f * 3.14159265f, 1e-4f);

  struct Arrow {
    s8 base;
    u16 selection;
    u8 down, up;
  };
  shopBlinkPhase = 0.4f;
  // Of the 13 rows, base 0 leaves rows only below, base 2 leaves them on both sides and base 3
  // only above. A chosen item hides both arrows. The visible alpha 153 is 0.6 x 255 at phase 0.4.
  for (const Arrow a : {Arrow{0, 0, 153, 0}, Arrow{2, 0, 153, 153}, Arrow{3, 0, 0, 153}, Arrow{2, 4, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "base " << int(a.base) << ", chosen " << a.selection);
    w.cursor.base = a.base;
    shopSelection = a.selection;
    WinSprite down = sprite(653, 20, 20), up = sprite(654, 20, 20);
    fn_8002B0BC(&w, &down);
    fn_8002B134(&w, &up);
    EXPECT_EQ(down.color[3], a.down);
    EXPECT_EQ(up.color[3], a.up);
  }

  // Tints by the list's mode: the money shops' parts and the looked-at list's hidden ones.
  struct Tint {
    u8 mode, flag;
    u8 frame, moneyAlpha, moneyRed, hiddenAlpha;
  };
  // An expected 9 means the draw function left that byte alone, since sprite() fills the colour
  // with 9. The first part keeps its mode's tint and full alpha in all three cases.
  for (const Tint t : {Tint{0, 0, 204, 255, 10, 9}, Tint{1, 0, 204, 255, 11, 9}, Tint{3, 1, 0, 0, 9, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(t.mode));
    list.mode = t.mode;
    list.flag = t.flag;
    WinSprite tinted = sprite(647), frame = sprite(670), money = sprite(671), looked = sprite(656);
    fn_8002AB00(&w, &tinted);
    fn_8002AE68(&w, &frame);
    fn_8002AE9C(&w, &money);
    fn_8002AE44(&w, &looked);
    EXPECT_EQ(tinted.color[0], 10 + t.mode);
    EXPECT_EQ(tinted.color[2], 30 + t.mode);
    EXPECT_EQ(tinted.color[3], 255);
    EXPECT_EQ(frame.color[3], t.frame);
    EXPECT_EQ(money.color[3], t.moneyAlpha);
    EXPECT_EQ(money.color[0], t.moneyRed);
    EXPECT_EQ(looked.color[3], t.hiddenAlpha);
  }
}

// The running lights: four trails of 45 around a capsule 100 x 20, a quarter apart.
TEST_F(ShopDraw, FourTrailsOfLightsRunAroundTheCursorRowWhileBrowsing) {
  shopMarqueePhase = 0.8f;
  WinSprite frame = sprite(645, 100, 20);
  menuShopDrawMarqueeFrame(&w, &frame);
  ASSERT_EQ(stretched().size(), 180u);
  for (const StretchedSprite& s : stretched()) {
    EXPECT_EQ(s.sprite, 209);
    EXPECT_EQ(s.w, 2);
    EXPECT_EQ(s.h, 2);
  }
  // The path is two straight edges of 100 and two half circles of radius 20 / 2 = 10, about 262.8
  // units in total.
  const f32 pi = 3.14159265f, length = 2.0f * (100.0f + pi * 10.0f);
  // Trail 0 starts at 0.8, on the bottom edge; trail 1 at 0.8 + 0.25 - 1 = 0.05, on the top.
  const f32 bottomFrom = (100.0f + pi * 10.0f) / length, bottomTo = (200.0f + pi * 10.0f) / length;
  // The bottom edge is run from right to left. Position 0.8 lies 0.3 / 0.38 = 0.79 of the way
  // along it, which gives x 21.
  EXPECT_EQ(stretched()[0].x, int32_t((1.0f - (0.8f - bottomFrom) / (bottomTo - bottomFrom)) * 100.0f));
  // A light is 2 high, so on the bottom edge of a frame 20 high its top is at 18.
  EXPECT_EQ(stretched()[0].y, 18);
  // Each trail takes 45 consecutive records, so index 45 is trail 1's first light, at 0.05 x 262.8
  // = 13.
  EXPECT_EQ(stretched()[45].x, int32_t(0.05f * length));
  EXPECT_EQ(stretched()[45].y, 0);
  EXPECT_EQ(stretched()[0].rgba, 0xFFFFFF00u) << "the first light is dark";
  // Alpha grows by 1/45 of 255 per light, so the last of a trail reaches 249 and not 255.
  EXPECT_EQ(stretched()[44].rgba, 0xFFFFFF00u | uint32_t(44.0f / 45.0f * 255.0f));
  EXPECT_EQ(stretched()[46].x - stretched()[45].x, 2) << "two units apart";

  stretched().clear();
  shopSelection = 3;
  menuShopDrawMarqueeFrame(&w, &frame);
  EXPECT_TRUE(stretched().empty()) << "no lights once an item is chosen";
}

TEST_F(ShopDraw, TheBalanceOwnedCountAndRankFollowTheKindOfShop) {
  menu_fakes().msgRect = 40u << 16;
  // Status 12 is the money balance and status 13 the coupon balance, as the first two cases below
  // read them.
  heroSetStatus(hero, 12, 12345);
  heroSetStatus(hero, 13, 77);
  static ShopInventory inventory;
  inventory = ShopInventory{};
  inventory.currency = 70;
  inventory.secondCounter = 600;
  list.work = menutest::fn_addr(&inventory);
  struct Case {
    u8 mode, flag;
    uint32_t key, value;
    int32_t x;
  };
  dbgMenuTBXAddCoupon_value = 5;
  // The money text starts at 300 - 40 = 260, the coupon text 6 further right. In mode 3 the
  // balance comes from the inventory: the pending 5 makes 70 into 75 on the first draw and is then
  // zeroed, so the repeated case stays at 75. Key 0 stands for nothing printed.
  const Case cases[] = {{0, 0, 337, 12345, 260},
                        {4, 0, 339, 77, 266},
                        {3, 0, 339, 75, 266},  // the handheld's, with the debug menu's 5 added
                        {3, 0, 339, 75, 266},  // added once
                        {0, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " flag " << int(c.flag));
    list.mode = c.mode;
    list.flag = c.flag;
    printed().clear();
    WinSprite balance = sprite(658, 300, 20);
    menuShopDrawMoneyText(&w, &balance);
    ASSERT_EQ(printed().size(), c.key != 0 ? 1u : 0u);
    if (c.key == 0) continue;
    EXPECT_EQ(printed()[0].key, c.key);
    EXPECT_EQ(printed()[0].slot80, c.value);
    EXPECT_EQ(printed()[0].x, c.x);
  }
  // The debug amount goes into both counters, and only once: 600 + 5, not 610.
  EXPECT_EQ(inventory.secondCounter, 605);
  EXPECT_EQ(dbgMenuTBXAddCoupon_value, 0u);

  // The owned count of the item on the cursor row, over all its pocket's slots.
  ASSERT_EQ(heroItemAddItemDataId(hero, 4, 3, -1), 0);
  list.mode = 0;
  list.flag = 0;
  w.cursor.base = 1;
  w.cursor.offset = 2;  // row 3: item 4
  printed().clear();
  // No sprite is passed, so these two calls have only the window to draw from.
  fn_8002AEF8(&w, nullptr);
  fn_8002B03C(&w, nullptr);
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].key, 11055u);
  EXPECT_EQ(msgctrlGetValue(45), 4u);
  EXPECT_EQ(printed()[0].slot52, 3u);
  EXPECT_EQ(printed()[1].key, 11054u);
  // Row 1 + 11 = 12 equals the list's count, one past the last item's row 11.
  w.cursor.offset = 11;  // the exit row
  printed().clear();
  fn_8002AEF8(&w, nullptr);
  ASSERT_TRUE(printed().empty()) << "no item on the exit row";
  // The cursor returns to item 4 so that the empty result below comes from the mode and not from
  // the exit row.
  w.cursor.offset = 2;
  list.mode = 4;
  fn_8002AEF8(&w, nullptr);
  fn_8002B03C(&w, nullptr);
  EXPECT_TRUE(printed().empty()) << "coupon counters show neither";

  // The rank: the highest threshold reached, at most the fourth icon.
  shopRankTable.count = 5;
  const u32 thresholds[5] = {100, 200, 500, 1000, 5000};
  memcpy(shopRankTable.thresholds, thresholds, sizeof thresholds);
  for (int i = 0; i < 4; ++i) shopRankTable.icons[i] = 681 + i;
  struct Rank {
    u8 mode, flag;
    u32 allTime;
    int shown;  // -1: none
  };
  // Below the first threshold the first icon still shows, and an equal count has reached its
  // threshold: 200 gives the second. 6000 passes all five but stops at the fourth icon. Mode 3
  // ignores the hero's count of 0 and uses the inventory's second counter, left at 605 by the
  // balance draws above, which passes 500 and gives the third.
  const Rank ranks[] = {{4, 0, 50, 681}, {4, 0, 200, 682}, {4, 0, 6000, 684},
                        {3, 0, 0, 683},  {0, 0, 6000, -1}, {4, 1, 6000, -1}};
  for (const Rank& r : ranks) {
    SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << ", " << r.allTime << " coupons");
    list.mode = r.mode;
    list.flag = r.flag;
    heroSetStatus(hero, 14, r.allTime);
    // All four icons are drawn for every case, since each call decides only whether its own icon
    // is the one shown.
    for (int id = 681; id <= 684; ++id) {
      WinSprite icon = sprite(id, 20, 20);
      fn_8002AB40(&w, &icon);
      EXPECT_EQ(icon.color[3], id == r.shown ? 255 : 0) << "icon " << id;
    }
  }
  dbgMenuTBXAddCoupon_value = 0;
}

}  // namespace
