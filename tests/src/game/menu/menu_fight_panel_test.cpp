// The creature panels' drawing rules: bar colours by fifths and halves, widths rounded up,
// the HP shown while a bar moves, and which parts a dark creature or a hidden panel shows.
#include "menu/menu_fight_panel.h"

#include <string.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "../kx_test_support.h"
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
      {25, 50, 432, 48},
      {26, 50, 433, 50},  // above half
      {50, 50, 433, 96},
      {1, 500, 429, 1},   // the smallest part still shows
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
      {40, 10, 60, 0, 40}, {40, 10, 60, 30, 25}, {40, 10, 60, 60, 10}, {40, 10, 0, 5, 10},
      {2, 0, 100, 99, 1},  // 0.02 left: still 1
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
      {0, 0, 153, false}, {1, 0, 153, true},   {1, 1, 153, false},  // dark only, and hidden numbers
      {0, 0, 155, true},  {1, 0, 155, false},                      // not dark only
      {0, 0, 1332, true}, {0, 1, 1332, false}, {1, 0, 1335, true}, {1, 1, 1343, false},
      {0, 1, 160, true},  {1, 1, 154, true},                       // everything else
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
