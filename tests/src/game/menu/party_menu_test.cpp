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
    void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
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
    void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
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
// the row under the cursor, and only named rows print, from the window's copy of its record.
TEST_F(PartyMenu, TheMoveLightPanelChoosesOnlyRowsWithAMove) {
  const int16_t rowsItems[4] = {3731, 3732, 3733, 3734};
  for (int k = 0; k < 4; ++k) {
    item(rowsItems[k], uint8_t(0x80 | (k == 3 ? 0x40 : 0)), int16_t(20 * k), k == 3 ? 0 : rowsItems[k + 1],
         reinterpret_cast<const void*>(&fn_80019938));
  }
  menu(66, 2, 1, 1, 3731, nullptr, nullptr, reinterpret_cast<const void*>(&fn_800199F4));
  install();
  // The rows' item ids as the game data holds them.
  for (int k = 0; k < 4; ++k) menuVexlornWazaLightItems[k] = rowsItems[k];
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
  // The window keeps its own copy of the record it was opened with.
  lines.line[2].name = 0x4000;
  fn_80019938(windowSearchID(66), &row);
  EXPECT_EQ(msgctrlGetValue(55), 0x3000u) << "the copy taken on the first frame";
  lines.line[2].name = 0x3000;
  press(kPadA);
  for (int i = 0; i < 10 && windowSearchID(66) != nullptr && windowSearchID(66)->close == 0; ++i) step(0);
  EXPECT_EQ(windowGetValue(66), 2);
  for (int k = 0; k < 4; ++k) menuVexlornWazaLightItems[k] = 0;
}

// A disc whose rows' table the build left at zero gives the panel no rows: it marks no item
// (item 0's record keeps its mark), prints no name, and its value names no row.
TEST_F(PartyMenu, TheMoveLightPanelWithoutItsRowsTableMarksAndPrintsNothing) {
  const int16_t rowsItems[4] = {3731, 3732, 3733, 3734};
  item(0, 0x80, 0, 0);
  for (int k = 0; k < 4; ++k) {
    item(rowsItems[k], uint8_t(0x80 | (k == 3 ? 0x40 : 0)), int16_t(20 * k), k == 3 ? 0 : rowsItems[k + 1],
         reinterpret_cast<const void*>(&fn_80019938));
  }
  menu(66, 2, 1, 1, 3731, nullptr, nullptr, reinterpret_cast<const void*>(&fn_800199F4));
  install();
  for (int k = 0; k < 4; ++k) menuVexlornWazaLightItems[k] = 0;
  static MenuWazaStatus lines;
  lines = MenuWazaStatus{};
  lines.line[0].name = 0x1000;
  menuOpenCustom(66, 0, nullptr, 0, 0, 1, kxtest::addr32(&lines));
  ASSERT_TRUE(wait_ready(66));
  EXPECT_EQ(menuItemBiosGetSelectFlag(0), 1);
  for (const int16_t id : rowsItems) EXPECT_EQ(menuItemBiosGetSelectFlag(id), 1) << id;
  EXPECT_EQ(s32(windowSearchID(66)->value), -1);
  printed().clear();
  step(0);
  for (const Printed& p : printed()) EXPECT_NE(p.key, 231u);
  menuCloseCustom(66, 0, 0);
  for (int i = 0; i < 10 && windowSearchID(66) != nullptr; ++i) step(0);
}

// The status sprite is the entry of the creature's kind (0 well, 1 fainted) in table A for
// the party and in table B for the other menus, and the party's status records take table A.
TEST_F(PartyMenu, TheStatusSpriteIsTheKindsEntryOfTableAOrB) {
  party(2);
  for (int k = 0; k < 8; ++k) {
    menuVexlornStatusSprites[0][k] = uint16_t(100 + k);
    menuVexlornStatusSprites[1][k] = uint16_t(200 + k);
  }
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  Vexlorn* well = heroBiosGetVexlornPtr(hero, 0);
  Vexlorn* fainted = heroBiosGetVexlornPtr(hero, 1);
  well->hp = 12;
  fainted->hp = 0;
  EXPECT_EQ(menuVexlornGetStatusSprite(well, 0), 100);
  EXPECT_EQ(menuVexlornGetStatusSprite(well, 1), 200);
  EXPECT_EQ(menuVexlornGetStatusSprite(fainted, 0), 101);
  EXPECT_EQ(menuVexlornGetStatusSprite(fainted, 7), 201) << "any flag but 0 takes table B";
  menuVexlornRefresh();
  EXPECT_EQ(partyMenuVexlornStatus[0].conditionIcon, 100);
  EXPECT_EQ(partyMenuVexlornStatus[1].conditionIcon, 101);
  memset(menuVexlornStatusSprites, 0, sizeof menuVexlornStatusSprites);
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
      {1, 5, 50, 102, 10},  {3, 6, 60, 101, 30}, {4, 6, 60, 100, 40},
      {1, 200, 48, 102, 1}, {0, 10, 48, 0, 0},   {7, 0, 48, 100, 0},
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

namespace {

// A pane (menu 200) over one slot's summary, as the party window opens it.
class PartyPaneDrawing : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    item(3620, 0x80, 0, 0);
    menu(200, 1, 0, 0, 3620);
    install();
    memset(&partyMenuVexlornStatus[0], 0, sizeof partyMenuVexlornStatus[0]);
  }
  WindowWork* pane() {
    menuOpenCustom(200, 0, nullptr, 0, 0, 2, kxtest::addr32(&partyMenuVexlornStatus[0]), 0u);
    return windowSearchID(200);
  }
  void name(const std::u16string& text) {
    const std::vector<uint16_t> units = game_text(text);
    memcpy(partyMenuVexlornStatus[0].name, units.data(), units.size() * 2);
  }
};

// A name is game text of 16-bit characters: one whose first character is below 256 (every
// Latin letter) starts with a zero byte and is still a name.
TEST_F(PartyPaneDrawing, APaneIsEmptyOnlyWhenItsNameHasNoFirstCharacter) {
  struct Case {
    const char* what;
    std::u16string text;
    bool shown;
  } cases[] = {{"a Latin name", u"Ab", true}, {"a name above 255", u"\u30a2", true}, {"no name", u"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memset(partyMenuVexlornStatus[0].name, 0, sizeof partyMenuVexlornStatus[0].name);
    name(c.text);
    partyMenuVexlornStatus[0].sex = 2;  // no mark after the name
    WindowWork* w = pane();
    ASSERT_NE(w, nullptr);
    printed().clear();
    WinSprite label = item_sprite(961, 120, 16);
    winSpriteSetDisp(&label, 1);
    menuVexlornDrawItem(w, &label);
    EXPECT_EQ(winSpriteGetDisp(&label) != 0, c.shown);
    ASSERT_EQ(printed().size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(printed()[0].key, 231u);
      EXPECT_EQ(printed()[0].slot55, kxtest::addr32(&partyMenuVexlornStatus[0]));
    }
  }
}

// The dark marks: hidden for an ordinary creature, shown for a dark one, and for one that
// keeps its dark condition the glint takes the plain mark's place.
TEST_F(PartyPaneDrawing, TheDarkMarksFollowTheDarkState) {
  name(u"Ab");
  partyMenuVexlornStatus[0].hp = 5;
  partyMenuVexlornStatus[0].maxHp = 9;
  struct Case {
    uint8_t darkState, before, after;
  } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {3, 0, 0}};
  WindowWork* w = pane();
  ASSERT_NE(w, nullptr);
  for (int16_t id : {952, 953, 963, 967, 968}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "item " << id << ", dark state " << int(c.darkState));
      partyMenuVexlornStatus[0].darkState = c.darkState;
      WinSprite mark = item_sprite(id, 16, 16);
      winSpriteSetDisp(&mark, c.before);
      menuVexlornDrawItem(w, &mark);
      EXPECT_EQ(winSpriteGetDisp(&mark) != 0, c.after != 0);
    }
  }
}

}  // namespace
