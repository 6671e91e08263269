// The creature panels' drawing rules: bar colours by fifths and halves, widths rounded up,
// the HP shown while a bar moves, and which parts a dark creature or a hidden panel shows.
#include "menu/menu_fight_panel.h"

#include <string.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "src/kx/kx_test_support.h"
#include "menu/window.h"

namespace {

TEST(FightPanel, BarSpritesAndWidths) {
  struct Case {
    float cur, max;
    uint16_t sprite;
    int32_t width;  // of a 96-pixel bar
  } cases[] = {
      {10, 50, 429, 20},  // a fifth counts as red: ceil(960 / 50)
      {11, 50, 432, 22},  // 21.12 up
      {25, 50, 432, 48}, {26, 50, 433, 50},  // above half
      {50, 50, 433, 96}, {1, 500, 429, 1},  // the smallest part still shows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuFightHpBarSprite(c.cur, c.max), c.sprite) << c.cur << "/" << c.max;
    EXPECT_EQ(menuFightBarWidth(96, c.cur, c.max), c.width) << c.cur << "/" << c.max;
  }
  EXPECT_EQ(menuFightBarWidth(96, 5, 0), 0);
  EXPECT_EQ(kxGaugeGetPercent(5, 0), 0.0f);
  EXPECT_EQ(kxGaugeGetPercent(5, 20), 25.0f);
}

TEST(FightPanel, TheShownHpMovesFromTheStart) {
  struct Case {
    int32_t start, hp, duration, time, shown;
  } cases[] = {
      {40, 10, 60, 0, 40}, {40, 10, 60, 30, 25}, {40, 10, 60, 60, 10},
      {40, 10, 0, 5, 10},  {2, 0, 100, 99, 1},  // 0.02 left: still 1
      {2, 0, 100, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(menuFightPanelShownHp(c.start, c.hp, c.duration, c.time), c.shown) << c.start << " " << c.time;
  }
}

class FightPanelWindow : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    kxtest::EngineHeap::SetUp();
    windowInit(24);
    w_ = reinterpret_cast<WindowWork*>(uintptr_t(winSysWork.works));
    w_->state = 0x07;
    w_->phase = 2;
    w_->id = 69;
    winSysWork.windows = kxtest::addr32(w_);
    r_ = static_cast<uint8_t*>(windowAllocMemory(w_, 48));
    ASSERT_NE(r_, nullptr);
    memset(r_, 0, 48);
  }
  bool shown(int16_t item) {
    WinSprite s = {};
    s.itemId = item;
    s.flags = 0x03;
    fn_80011EA4(w_, &s);
    return (s.flags & 0x02) != 0;
  }
  WindowWork* w_ = nullptr;
  uint8_t* r_ = nullptr;
};

TEST_F(FightPanelWindow, DarkCreaturesAndHiddenNumbersChooseTheParts) {
  struct Case {
    uint8_t dark, hide;
    int16_t item;
    bool shown;
  } cases[] = {
      {0, 0, 153, false},  {1, 0, 153, true},   {1, 1, 153, false},  // dark only, and hidden numbers
      {0, 0, 155, true},   {1, 0, 155, false},  // not dark only
      {0, 0, 1332, true},  {0, 1, 1332, false}, {1, 0, 1335, true},
      {1, 1, 1343, false}, {0, 1, 160, true},   {1, 1, 154, true},  // everything else
  };
  for (const Case& c : cases) {
    r_[41] = c.dark;
    r_[22] = c.hide;
    EXPECT_EQ(shown(c.item), c.shown) << int(c.dark) << int(c.hide) << " " << c.item;
  }
}

}  // namespace

#include "menu/menu_fight_info.h"
#include "menu_fakes.h"

namespace {

TEST_F(FightPanelWindow, ASelectListShowsNoMoreEntriesThanItsMenuAllows) {
  menutest::Tables t;
  t.menus.resize(232);
  t.menus[231].type = 2;
  t.install();
  w_->id = 231;
  uint32_t* entries = static_cast<uint32_t*>(windowAllocMemory(w_, 16));
  ASSERT_NE(entries, nullptr);
  entries[0] = 500;
  entries[1] = 501;
  entries[2] = 502;
  w_->params[0] = 127;
  w_->params[2] = 3;
  menu_fakes().msgRect = (100u << 16) | 18u;
  // The panel's far corner, for the menu's entry limit given.
  auto corner = [&](uint8_t limit) {
    t.menus[231].type = limit;
    t.install();
    menu_fakes().clear();
    fn_80012B94(w_);
    float right = 0, bottom = 0;
    for (const DrawnPrim& p : menu_fakes().prims) {
      for (size_t i = 0; i + 1 < p.xy.size(); i += 2) {
        right = std::max(right, p.xy[i]);
        bottom = std::max(bottom, p.xy[i + 1]);
      }
    }
    return std::make_pair(right, bottom);
  };
  const auto three = corner(5);  // the window asks for three
  const auto two = corner(2);
  EXPECT_EQ(three.first, two.first) << "as wide as the widest entry";
  EXPECT_EQ(three.second - two.second, 20.0f) << "one entry of 18 + 2 less";
  EXPECT_EQ(two.first - two.second, 132.0f - 40.0f) << "100 + 32 wide, 2 x (18 + 2) high";
  menu_fakes().msgRect = 0;
}

}  // namespace

namespace {

// The HP bar while it moves from 40 to 10 of 50: the trail of the start under the bar, and
// the bar's tag for frame smoothing around its own drawing.
TEST_F(FightPanelWindow, AMovingHpBarDrawsItsTrailAndTagsTheBarWithItsWidth) {
  menutest::Tables t;
  t.menus.resize(70);
  // Bars as plain quads (a primitive record), so that their drawing shows.
  t.sprites.resize(434, menutest::Sprite{0xA000, 0, 0, 255, 255, 255, 255, 8, 0x10002, 0});
  t.install();
  w_->color[3] = 200;
  int16_t maxHp = 50, hp = 10;
  memcpy(r_ + 24, &maxHp, 2);
  memcpy(r_ + 26, &hp, 2);
  const uint32_t window = kxtest::addr32(w_);
  struct Case {
    const char* what;
    int16_t start, duration, time;
    bool trail;
    uint8_t rgb[3];
    int32_t trailWidth;
    uint16_t bar;
    float width;
  } cases[] = {
      {"from 40: above half, green", 40, 60, 30, true, {0x00, 0x80, 0x00}, 77, 432, 48},
      {"from 20: at most half, yellow", 20, 60, 0, true, {0x64, 0x64, 0x00}, 39, 432, 39},
      {"from 10: a fifth, red", 10, 60, 59, true, {0x80, 0x00, 0x00}, 20, 429, 20},
      {"still: no trail", 0, 0, 0, false, {0, 0, 0}, 0, 429, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowDisplayAnim a{};
    a.start = c.start;
    a.duration = c.duration;
    a.time = c.time;
    memcpy(w_->freeWork, &a, sizeof a);
    menu_fakes().clear();
    WinSprite s = {};
    s.itemId = 1331;
    s.flags = 0x03;
    s.width = 96;
    s.height = 6;
    fn_80011EA4(w_, &s);
    const std::vector<DrawnPrim>& prims = menu_fakes().prims;
    ASSERT_EQ(prims.size(), c.trail ? 2u : 1u);
    if (c.trail) {
      EXPECT_EQ(std::vector<uint8_t>(prims[0].rgba, prims[0].rgba + 4),
                (std::vector<uint8_t>{c.rgb[0], c.rgb[1], c.rgb[2], 200}));
      ASSERT_EQ(prims[0].xy.size(), 4u);
      EXPECT_EQ(prims[0].xy[2], float(c.trailWidth));
      EXPECT_EQ(prims[0].xy[3], 6.0f);
    }
    // The bar's own tag surrounds the sprite's drawing, which tags itself inside it.
    const std::vector<Drawn2DTag>& tags = menu_fakes().tags;
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].kind, 1331);
    EXPECT_EQ(tags[0].variant, c.bar);
    EXPECT_EQ(tags[0].id, window);
    EXPECT_EQ(tags[0].value, c.width);
    EXPECT_EQ(tags[0].primsBefore, c.trail ? 1u : 0u) << "after the trail, before the bar";
    EXPECT_EQ(tags[1].kind, int32_t(0x40000 | c.bar));
    EXPECT_EQ(tags[3].kind, 0);
    EXPECT_EQ(tags[3].id, 0u);
    EXPECT_EQ(tags[3].primsBefore, prims.size());
  }
  // An empty bar draws only the trail, untagged.
  hp = 0;
  memcpy(r_ + 26, &hp, 2);
  WindowDisplayAnim a{};
  a.start = 5, a.duration = 60, a.time = 60;
  memcpy(w_->freeWork, &a, sizeof a);
  menu_fakes().clear();
  WinSprite s = {};
  s.itemId = 1339;
  s.flags = 0x03;
  s.width = 96;
  s.height = 6;
  fn_80011EA4(w_, &s);
  EXPECT_EQ(menu_fakes().prims.size(), 1u);
  EXPECT_TRUE(menu_fakes().tags.empty());
}

}  // namespace
