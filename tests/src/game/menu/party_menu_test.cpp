#include <string.h>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "draw_record.h"
#include "screen_fixture.h"

using namespace screentest;

namespace {

class PartyMenu : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    // Menu 99: six slot rows and the Cancel row (item 950); seven rows in its type byte.
    party_window();
    install();
    std::vector<rectest::SpeciesSpec> species(8);
    for (auto& s : species) s.grow = 1;
    rectest::publish_species(species);
  }
  void TearDown() override {
    rectest::clear_species();
    memset(menuVexlornLayouts, 0, sizeof menuVexlornLayouts);
    Screen::TearDown();
  }
  // Party slots hold species 1..count.
  void party(int count) {
    void* hero = savedataBiosGetHeroPtr(nullptr);
    for (int i = 0; i < 6; ++i) {
      Vexlorn* v = heroBiosGetVexlornPtr(hero, uint32_t(i));
      ASSERT_NE(v, nullptr);
      memset(v, 0, sizeof *v);
      if (i >= count) continue;
      v->vexlornDataId = uint16_t(i + 1);
      memset(v->attest, 1, sizeof v->attest);
      ASSERT_EQ(vexlornCheckValid(v), 1) << "slot " << i;
    }
  }
  std::vector<int> species_order() {
    std::vector<int> out;
    void* hero = savedataBiosGetHeroPtr(nullptr);
    for (int i = 0; i < 6; ++i) out.push_back(heroBiosGetVexlornPtr(hero, uint32_t(i))->vexlornDataId);
    return out;
  }
};

TEST_F(PartyMenu, ReorderingSlots2And5SwapsExactlyThoseRecords) {
  party(6);
  start([] {
    menuVexlornOpen(1, 0, 0);
    menuVexlornMain();
  });
  ASSERT_TRUE(wait_ready(99));
  EXPECT_EQ(screen_fakes().count("warp 911"), 1);
  press(kPadRight);  // slot 0 -> 2
  EXPECT_EQ(menuVexlornWork.cursor, 2);
  press(kPadA);
  ASSERT_TRUE(wait_ready(107));
  press(kPadDown);
  press(kPadA);  // Switch
  ASSERT_TRUE(wait_ready(99));
  EXPECT_EQ(menuVexlornWork.switchSource, 2);
  for (int i = 0; i < 3; ++i) press(kPadDown);
  EXPECT_EQ(menuVexlornWork.cursor, 5);
  press(kPadA);
  ASSERT_TRUE(wait_ready(99, 120)) << "the list comes back after the panes slid";
  EXPECT_EQ(species_order(), (std::vector<int>{1, 2, 6, 4, 5, 3}));
  EXPECT_EQ(menuVexlornWork.switchSource, 255);
  press(kPadB);
  ASSERT_TRUE(wait_finished());
  EXPECT_EQ(menuVexlornWork.result, -1);
  EXPECT_EQ(windowSearchID(99), nullptr);
}

TEST_F(PartyMenu, TheCursorJumpsBetweenColumnsAndSkipsEmptySlots) {
  struct Case {
    const char* what;
    int party, from, previous;
    uint16_t pad;
    int to;
  };
  const Case cases[] = {
      {"right from 0", 6, 0, 0, kPadRight, 2},
      {"right from 0 after 3", 6, 0, 3, kPadRight, 3},
      {"right from 1", 6, 1, 0, kPadRight, 4},
      {"left from 5", 6, 5, 0, kPadLeft, 1},
      {"left from 3", 6, 3, 0, kPadLeft, 0},
      {"up from 0", 6, 0, 0, kPadUp, 6},
      {"down from Cancel", 6, 6, 0, kPadDown, 0},
      {"party of two: right from 0", 2, 0, 0, kPadRight, 6},
      {"party of two: down from 1", 2, 1, 0, kPadDown, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    party(c.party);
    menuVexlornWork = MenuVexlornWork{};
    menuVexlornWork.layout = 1;
    menuVexlornWork.selectable = 1;
    menuVexlornWork.cancelAllowed = 1;
    menuVexlornWork.switchSource = 255;
    u32 cursor = u32(c.from);
    menuOpenCustom(99, 0, &cursor, 0, 0, 1, kxtest::addr32(partyMenuVexlornStatus));
    ASSERT_TRUE(wait_ready(99));
    menuVexlornWork.previousCursor = int8_t(c.previous);
    step(c.pad);
    EXPECT_EQ(windowSearchID(99)->cursor.offset, c.to);
    step(0);
    menuCloseCustom(99, 0, 0);
    for (int i = 0; i < 10 && windowSearchID(99) != nullptr; ++i) step(0);
  }
}

// The move light panel (menu 66): only rows with a move can be chosen, the window's value is
// the row under the cursor, and only named rows print.
TEST_F(PartyMenu, TheMoveLightPanelChoosesOnlyRowsWithAMove) {
  const int16_t rowsItems[4] = {3731, 3732, 3733, 3734};
  for (int k = 0; k < 4; ++k) {
    item(rowsItems[k], uint8_t(0x80 | (k == 3 ? 0x40 : 0)), int16_t(20 * k), k == 3 ? 0 : rowsItems[k + 1],
         reinterpret_cast<const void*>(&fn_80019938));
  }
  menu(66, 2, 1, 1, 3731, nullptr, nullptr, reinterpret_cast<const void*>(&fn_800199F4));
  install();
  party(2);
  menuVexlornWork = MenuVexlornWork{};
  EXPECT_EQ(menuVexlornOpenWazaLight(3), -1) << "an empty slot opens nothing";
  EXPECT_EQ(menuVexlornOpenWazaLight(-1), -1);
  EXPECT_EQ(windowSearchID(66), nullptr);

  static MenuWazaStatus lines;
  lines = MenuWazaStatus{};
  lines.line[0].name = 0x1000;
  lines.line[2].name = 0x3000;
  menuOpenCustom(66, 0, nullptr, 0, 0, 1, kxtest::addr32(&lines));
  ASSERT_TRUE(wait_ready(66));
  EXPECT_EQ(menuItemBiosGetSelectFlag(3732), 0);
  EXPECT_EQ(menuItemBiosGetSelectFlag(3734), 0);
  EXPECT_EQ(windowSearchID(66)->value, 0u);
  press(kPadDown);
  EXPECT_EQ(windowSearchID(66)->value, 2u) << "row 1 has no move: the cursor skips it";
  press(kPadDown);
  EXPECT_EQ(windowSearchID(66)->value, 2u) << "nothing below row 2 can be chosen";

  printed().clear();
  step(0);
  std::vector<uint32_t> names;
  for (const Printed& p : printed()) {
    if (p.key == 231) names.push_back(p.key);
  }
  EXPECT_EQ(names.size(), 2u) << "the two named rows print, the others nothing";
  WinSprite row{};
  row.itemId = 3733;
  fn_80019938(windowSearchID(66), &row);
  EXPECT_EQ(msgctrlGetValue(55), 0x3000u);
  press(kPadA);
  for (int i = 0; i < 10 && windowSearchID(66) != nullptr && windowSearchID(66)->close == 0; ++i) step(0);
  EXPECT_EQ(windowGetValue(66), 2);
}

}  // namespace

namespace {

TEST(PartyPane, TheHpBarPicksItsSpriteByFifthsAndHalvesAndRoundsItsWidthUp) {
  struct Case {
    int16_t cur, max;
    int32_t w;
    int16_t sprite;
    int32_t width;
  };
  const Case cases[] = {
      {1, 5, 50, 102, 10}, {3, 6, 60, 101, 30}, {4, 6, 60, 100, 40},
      {1, 200, 48, 102, 1}, {0, 10, 48, 0, 0},  {7, 0, 48, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cur << "/" << c.max);
    int16_t sprite = -1;
    int32_t width = -9;
    menuVexlornHpBar(c.cur, c.max, &sprite, &width, c.w);
    EXPECT_EQ(sprite, c.sprite);
    EXPECT_EQ(width, c.width);
  }
}

}  // namespace
