// The status screen's drawing: the items every page shares, the summary page (numbers,
// types, memo, ability, trainer, where it was met), the moves page with its detail panel
// and the ribbon page.
#include <math.h>
#include <string.h>

#include <array>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "battle/fight_dark.h"
#include "battle/fight_main.h"
#include "draw_record.h"
#include "field/floor.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/status_screen.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "screen_fixture.h"
#include "vask/bridge/hooks.h"

namespace {

using namespace screentest;
using kxtest::Bytes;

// Game texts by message key, placed in low memory and answered through the port's extra
// message hook (the fixture has no message banks).
std::map<uint32_t, const u16*>& texts() {
  // A function-local static, so one map serves the whole test run and is built on first use. It
  // stores pointers and owns no text; SetUp empties it, because texts placed by one test must not
  // answer the keys of the next.
  static std::map<uint32_t, const u16*> t;
  return t;
}
// Has the signature of the message hook; the group argument is ignored. Null is the answer for a
// key that no test has added, so a test that compares slot 55 with a text has to add that text
// first.
const u16* lookup_text(u32 key, MessageGroup**) {
  const auto it = texts().find(key);
  return it != texts().end() ? it->second : nullptr;
}
// Writes the characters as 16-bit units with a closing zero and returns the 32-bit address, the
// form in which creature fields and message slots hold text in these tests.
u32 place_text(const std::u16string& s) {
  Bytes b;
  for (char16_t c : s) b.u16(c);
  b.u16(0);
  return kxtest::addr32(b.place());
}
// Registers the text under its key and also returns its address, so a test can compare a message
// slot with the exact string it placed. Adding a key again replaces the earlier pointer.
u32 add_text(uint32_t key, const std::u16string& s) {
  const u32 a = place_text(s);
  // The 32-bit address is widened through uintptr_t before it becomes a pointer again, which works
  // because place_text gives addresses that fit in 32 bits.
  texts()[key] = reinterpret_cast<const u16*>(uintptr_t(a));
  return a;
}

constexpr int kRibbonSize = 700;  // the item record giving a ribbon's small size: 20 x 16
// The move number handled as the shadow move: the list and the panel draw sprite 93 for it and its
// PP is replaced by message 11117. StatusMovesDraw publishes 358 move records so that index 357
// exists.
constexpr u16 kShadow = 357;

// Each test fills in one creature, points the menu work at it, draws single items by number and
// reads what the recorders caught: printed messages, stretched sprites, plain sprites and
// formatted lines. The drawing code reads global state, so SetUp builds all of it afresh and
// TearDown puts the globals back.
class StatusDraw : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    // Items 341 and 1362 carry a message of their own, 3501, which is drawn before the value; the
    // tests on the trainer's name and the level rely on it to see the value shifted right by the
    // measured width.
    for (int id : {341, 1362}) tables.items[id] = {0x40, 255, 0, 0, 80, 16, 0, 0, 3501, 0, 0};
    tables.items[kRibbonSize] = {0x40, 255, 0, 0, 20, 16, 0, 0, 0, 0, 0};
    // The sprite table is first grown to 80 entries by copying entry 0, so that ids 60 to 62 exist
    // before they are written. Those three are the large ribbons, 30 x 24.
    tables.sprites.resize(80, tables.sprites[0]);
    for (int id = 60; id <= 62; ++id) tables.sprites[id] = {0x8000, 0, 0, 255, 0, 0, 30, 24, 0, 0};
    install();
    // 198 entries reach past species 196, the highest number a test gives the creature. All of
    // them share growth curve 1, the one curve published below.
    std::vector<rectest::SpeciesSpec> species(198);
    for (auto& s : species) s.grow = 1;
    species[1].types[0] = 3;
    species[1].types[1] = 5;
    species[2].types[0] = species[2].types[1] = 4;
    rectest::publish_species(species);
    rectest::publish_cubic_growth(1);
    rectest::publish_types(18, [](uint32_t, uint32_t) -> uint16_t { return 0; });
    memset(&creature, 0, sizeof creature);
    creature.vexlornDataId = 1;
    memset(creature.attest, 1, sizeof creature.attest);
    // Value initialisation leaves zeros, but 0 is a real ribbon and a real cell. The cursor and
    // the grid are therefore set to -1 afterwards; filling the bytes with 0xFF gives -1 in a
    // signed cell of whatever width.
    vexlornStatusMenuWork = VexlornStatusMenuWork{};
    vexlornStatusMenuWork.creature = menutest::fn_addr(&creature);
    vexlornStatusMenuWork.ribbonCursor = -1;
    memset(vexlornStatusMenuWork.grid.cells, -1, sizeof vexlornStatusMenuWork.grid.cells);
    window = WindowWork{};
    window.color[3] = 255;
    texts().clear();
    VaskHook_MessageExtra = &lookup_text;
    printed().clear();
    stretched().clear();
    sprites_drawn().clear();
    formatted().clear();
  }
  // The tables and pointers cleared here are globals that outlive the test and may point at memory
  // placed for it, so they are reset before the base class tears down the rest.
  void TearDown() override {
    VaskHook_MessageExtra = nullptr;
    vexlornStatusMenuWork = VexlornStatusMenuWork{};
    memset(statusBallSprites, 0, sizeof statusBallSprites);
    memset(statusTabColors, 0, sizeof statusTabColors);
    memset(statusRibbonTable, 0, sizeof statusRibbonTable);
    memset(statusExtraRibbonMessages, 0, sizeof statusExtraRibbonMessages);
    statusRibbonTexts = StatusRibbonTexts{};
    vexlorn_tokusei_data_number = 0;
    lbl_80478F74 = lbl_80478F78 = lbl_80478F7C = 0;
    fn_800FF81C(nullptr, 0);
    rectest::clear_species();
    rectest::clear_published();
    Screen::TearDown();
  }
  // Writes a creature field by number through the game's own setter. Among the numbers used below,
  // 117 is the trainer's id, 118 the trainer's name, 121 the experience, 122 the level, 130 the
  // held item, and 131 and 135 the current and maximum HP.
  void set(u32 field, u32 value) { vexlornSetStatus(&creature, 0, field, 0, value); }
  // Builds an item that starts out shown: with these flags winSpriteGetDisp is nonzero until a
  // draw function hides the item. The bool helpers depend on that, since they report what is left
  // after the draw.
  static WinSprite item(int itemId, int w = 100, int h = 8) {
    WinSprite s{};
    s.itemId = s16(itemId);
    s.width = s16(w);
    s.height = s16(h);
    s.flags = 0x07;
    return s;
  }
  // Draws an item of the summary page from a local copy, so whatever the draw changes in the item
  // is dropped and only the recorders can be checked.
  void draw(int itemId, int w = 100, int h = 8) {
    WinSprite s = item(itemId, w, h);
    menuStatusDrawVexlornInfo(&window, &s);
  }
  // Draws an item of the shared frame and tells whether it is left shown.
  bool common(int itemId) {
    WinSprite s = item(itemId);
    menuVexlornStatusDrawTitle(&window, &s);
    return winSpriteGetDisp(&s) != 0;
  }
  // The counterpart of common() for the moves page. The default width of 60 is the one the PP
  // positions and the accuracy box are checked against.
  bool moves(int itemId, int w = 60, int h = 8) {
    WinSprite s = item(itemId, w, h);
    menuStatusDrawMoveDetail(&window, &s);
    return winSpriteGetDisp(&s) != 0;
  }
  // The tabs' window, open without running (its cursor is the page tab).
  WindowWork* open_tabs() {
    menuOpenCustom(83, 0, nullptr, 0, 0, 0);
    return windowSearchID(83);
  }
  // Empties the four recorders and the menu fakes. The creature, the menu work and the registered
  // texts stay as they are, so a test can go on from its current state.
  void clear_records() {
    printed().clear();
    stretched().clear();
    sprites_drawn().clear();
    formatted().clear();
    menu_fakes().clear();
  }
  // Static, so one creature and one window are shared by all tests and keep a fixed address for
  // the menu work to hold. SetUp has to wipe both, or values would leak from test to test.
  static inline Vexlorn creature;
  static inline WindowWork window;
};

TEST_F(StatusDraw, TheExperienceBarAndTheRestToTheNextLevel) {
  // The experience is put a third of the way from level 5 to 6. If the curve is the plain cube,
  // the bounds are 125 and 216: a third of 91 is 30, so 61 remain and the bar is ceil(90 * 30 /
  // 91) = 30 wide.
  const u32 from = vexlornGetLevelToExp(&creature, 5), to = vexlornGetLevelToExp(&creature, 6);
  // A gap above 3 makes the integer third at least 1; without that the bar could be empty and the
  // check for one stretched sprite would fail for the wrong reason.
  ASSERT_GT(to, from + 3);
  set(121, from + (to - from) / 3);
  set(122, 5);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 122, 0), 5u);
  draw(323);
  draw(344, 90);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 222u);
  EXPECT_EQ(printed()[0].slot52, to - (from + (to - from) / 3));
  ASSERT_EQ(stretched().size(), 1u);
  EXPECT_EQ(stretched()[0].sprite, 279);
  // The third is taken in integers before the conversion to float, just as the experience was set
  // above. Rounding up means that even the smallest gain shows as one pixel.
  EXPECT_EQ(stretched()[0].w, int32_t(ceilf(90.0f * f32((to - from) / 3) / f32(to - from))));
  EXPECT_EQ(stretched()[0].h, 8);

  // At the top level: no bar and nothing left to gain.
  printed().clear();
  stretched().clear();
  set(121, vexlornGetLevelToExp(&creature, 100));
  set(122, 100);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 122, 0), 100u);
  draw(323);
  draw(344, 90);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].slot52, 0u);
  EXPECT_TRUE(stretched().empty());
}

TEST_F(StatusDraw, TheTrainerIdShowsFiveDigitsUnlessTheCreatureIsDark) {
  set(117, 1234);
  draw(340);
  ASSERT_EQ(printed().size(), 5u);
  // 1234 is padded to 01234 and each digit is a separate message in slot 52, placed 13 apart: x is
  // 0, 13, 26, 39 and 52.
  const uint32_t digits[5] = {0, 1, 2, 3, 4};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(printed()[k].key, 202u);
    EXPECT_EQ(printed()[k].slot52, digits[k]);
    EXPECT_EQ(printed()[k].x, 13 * k);
  }
  printed().clear();
  vexlornBiosSetDarkvexlornDataId(&creature, 1);
  vexlornBiosSetDp(&creature, 10);
  // Guards the setup: field 194 has to be nonzero here, so that message 11120 below can be put
  // down to the dark state and not to the different item number.
  ASSERT_NE(vexlornGetStatus(&creature, 0, 194, 0), 0u);
  draw(1425);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 11120u);
}

TEST_F(StatusDraw, HpShowsCurrentAndMaximumAndNothingIsDrawnWithoutACreature) {
  set(135, 40);
  set(131, 25);
  draw(332, 120);
  ASSERT_EQ(printed().size(), 3u);
  // Compared with what the record returns and not with the literals 25 and 40. The current value's
  // box is 55 wide, ending where the separator starts, and the maximum gets the item's full 120.
  EXPECT_EQ(printed()[0].slot52, vexlornGetStatus(&creature, 0, 131, 0));
  EXPECT_EQ(printed()[0].w, 55);
  EXPECT_EQ(printed()[1].key, 11220u);
  EXPECT_EQ(printed()[1].x, 55);
  EXPECT_EQ(printed()[2].slot52, vexlornGetStatus(&creature, 0, 135, 0));
  EXPECT_EQ(printed()[2].w, 120);

  printed().clear();
  vexlornStatusMenuWork.creature = 0;
  // Items from several parts of the page, each of which must return before it reads the creature,
  // since the address is 0 from here on.
  for (int item : {323, 324, 332, 340, 344, 1410, 1429}) draw(item);
  EXPECT_TRUE(printed().empty());
  EXPECT_TRUE(stretched().empty());
}

// The dark gauge over the save's dark-creature table: creature 5's gauge holds 50 points, and
// the five cells fill in fifths of it.
TEST_F(StatusDraw, TheDarkGaugeFillsItsCellsInFifthsOfTheTablesMaximum) {
  // The save's maximum has to be in place before the creature is made dark, because that step
  // fills the gauge to the maximum; the two assertions below hold this order fast.
  darkVexlornSaveSet4A6(5, 50);
  vexlornSetDarkVexlornStatus(&creature, 5);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 196, 0), 50u) << "the maximum comes from the save's table";
  ASSERT_EQ(vexlornGetDp(&creature), 50.0f) << "made dark with a full gauge";
  // Draws the five cells from left to right and returns their widths. A cell that stretches no
  // sprite counts as 0, so an empty cell and a missing draw look the same here.
  const auto cells = [this] {
    std::vector<int> out;
    for (int item : {1429, 4792, 4793, 4794, 4795}) {
      stretched().clear();
      draw(item);
      out.push_back(stretched().empty() ? 0 : stretched()[0].w);
      if (!stretched().empty()) {
        EXPECT_EQ(stretched()[0].sprite, 278);
        EXPECT_EQ(stretched()[0].h, 8);
      }
    }
    return out;
  };
  struct Case {
    float points;
    std::vector<int> widths;
  };
  // With a maximum of 50 each cell stands for 10 points and is 100 wide when full. 12.5 points
  // fill cell 0 and a quarter of cell 1, giving 100 and 25; 45 points leave the last cell at half,
  // 50.
  const Case cases[] = {
      {50.0f, {100, 100, 100, 100, 100}}, {25.0f, {100, 100, 50, 0, 0}},  // half: cells 0 and 1 full, cell 2 half
      {45.0f, {100, 100, 100, 100, 50}},  {12.5f, {100, 25, 0, 0, 0}},   {0.0f, {0, 0, 0, 0, 0}},
      {80.0f, {100, 100, 100, 100, 100}},  // above the maximum: full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    // 80 lies above the maximum of 50. The case checks the drawn result, so it holds whether the
    // value is limited when it is stored or when it is drawn.
    vexlornSetDp(&creature, c.points);
    EXPECT_EQ(cells(), c.widths);
  }
}

TEST_F(StatusDraw, TheSharedFrameFollowsTheTabTheStateAndTheCreaturesMarks) {
  WindowWork* tabs = open_tabs();
  ASSERT_NE(tabs, nullptr);
  struct Mark {
    int item, tab;
  };
  // Two items belong to each tab. The tab is chosen by writing the cursor offset directly, and
  // every mark is drawn on every tab, so both showing and hiding are covered.
  const Mark marks[] = {{243, 0}, {272, 0}, {245, 1}, {274, 1}, {244, 2}, {273, 2}};
  for (int tab = 0; tab < 3; ++tab) {
    tabs->cursor.offset = s8(tab);
    for (const Mark& m : marks) EXPECT_EQ(common(m.item), m.tab == tab) << "tab " << tab << ", item " << m.item;
  }

  // The page hint and its frame: shown together, by state.
  struct Hint {
    u8 state, flags;
    u32 ribbons, key;
  };
  // State 3 shows a hint when flag 0x02 is set, and it is the same one as in state 4. State 5
  // needs at least one ribbon, while state 6 shows none even with three.
  const Hint hints[] = {{1, 0, 0, 0},     {2, 0, 0, 11215}, {3, 0, 0, 0},     {3, 0x02, 0, 11216},
                        {4, 0, 0, 11216}, {5, 0, 0, 0},     {5, 0, 3, 11218}, {6, 0, 3, 0}};
  for (const Hint& h : hints) {
    SCOPED_TRACE(testing::Message() << "state " << int(h.state) << " flags " << int(h.flags));
    vexlornStatusMenuWork.state = h.state;
    vexlornStatusMenuWork.flags = h.flags;
    vexlornStatusMenuWork.grid.count = h.ribbons;
    printed().clear();
    EXPECT_EQ(common(262), h.key != 0);
    common(1432);
    ASSERT_EQ(printed().size(), h.key != 0 ? 1u : 0u);
    if (h.key != 0) {
      EXPECT_EQ(printed()[0].key, h.key);
    }
  }

  set(187, 0x5);
  // 5 is 0101 in its low four bits, and the results for items 263 to 266 read the same way from
  // left to right: hidden, shown, hidden, shown.
  EXPECT_FALSE(common(263));
  EXPECT_TRUE(common(264));
  EXPECT_FALSE(common(265));
  EXPECT_TRUE(common(266));

  EXPECT_FALSE(common(270)) << "nothing held";
  set(130, 12);
  EXPECT_TRUE(common(270));

  // Ball, condition and status sprites.
  statusBallSprites[4] = 77;
  struct Look {
    u32 field, value;
    int item;
    int sprite;  // 0: none
  };
  // Ball 4 goes through the table entry set above. In the last three rows 0x10 alone gives sprite
  // 231, but 0x13, which adds the low bits, gives 232, so the low bits take precedence; 0 draws
  // nothing.
  const Look looks[] = {
      {115, 4, 267, 77}, {115, 13, 267, 0}, {181, 0x10, 268, 231}, {181, 0x13, 268, 232}, {181, 0, 268, 0}};
  for (const Look& l : looks) {
    SCOPED_TRACE(testing::Message() << "field " << l.field << " = " << l.value);
    set(l.field, l.value);
    sprites_drawn().clear();
    common(l.item);
    ASSERT_EQ(sprites_drawn().size(), l.sprite != 0 ? 1u : 0u);
    if (l.sprite != 0) {
      EXPECT_EQ(sprites_drawn()[0].sprite, l.sprite);
    }
  }

  // Without a creature every item is left as it was.
  vexlornStatusMenuWork.creature = 0;
  clear_records();
  // Item 272 belongs to tab 0 and would be hidden on tab 1. It is still shown after the draw,
  // which proves that the function returns before it touches the item when there is no creature.
  WinSprite mark = item(272);
  tabs->cursor.offset = 1;
  menuVexlornStatusDrawTitle(&window, &mark);
  EXPECT_TRUE(winSpriteGetDisp(&mark));
  for (int id : {231, 267, 268, 1361, 1362, 1364, 1365, 1432}) common(id);
  EXPECT_TRUE(printed().empty());
  EXPECT_TRUE(sprites_drawn().empty());
  EXPECT_TRUE(menu_fakes().prims.empty());
}

TEST_F(StatusDraw, TheNameLineLevelAndHeldItemFollowEachOther) {
  const u32 species = add_text(100, u"Ferret");
  const u32 male = add_text(3431, u"M");
  const u32 female = add_text(3432, u"F");
  set(119, place_text(u"Zip"));
  set(122, 31);
  set(130, 12);
  // The measured width sits in the upper 16 bits. A fixed width makes the second message of a line
  // land at x = 12 wherever it follows another.
  menu_fakes().msgRect = 12u << 16;  // every message measures 12 wide

  common(1362);  // its own message is 3501
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 210u);
  EXPECT_EQ(printed()[0].x, 12) << "right after the item's own message";
  EXPECT_EQ(printed()[0].slot52, 31u);
  EXPECT_EQ(printed()[0].colour, int32_t(0xFFFFFFFFu));

  printed().clear();
  common(1364);
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].key, 11220u);
  EXPECT_EQ(printed()[1].key, 231u);
  EXPECT_EQ(printed()[1].x, 12);
  EXPECT_EQ(printed()[1].slot55, species);

  printed().clear();
  // The sex is read through the game's own function and the expected text is chosen from it, so
  // the test does not depend on how the fixture's zeroed creature comes out. Values above 1 would
  // have no text here.
  const u8 sex = menuSubGetVexlornSexForDisp(&creature);
  ASSERT_LE(sex, 1) << "the fixture's creature has a sex";
  common(1365);
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].key, 231u);
  // The expected address is the one the creature's nickname getter returns, not the address of the
  // text handed to set(119).
  EXPECT_EQ(printed()[0].slot55, vexlornBiosGetNicknamePtr(&creature));
  EXPECT_EQ(printed()[1].key, 207u);
  EXPECT_EQ(printed()[1].x, 12);
  EXPECT_EQ(printed()[1].slot55, sex == 0 ? male : female);

  printed().clear();
  common(1361);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 11219u);
  // This 12 is the number of the held item set at the top of the test, not the measured width,
  // which happens to be the same.
  EXPECT_EQ(msgctrlGetValue(45), 12u);
}

TEST_F(StatusDraw, TabColouredItemsTakeTheColourOfTheTab) {
  // The third row holds values outside a byte on purpose: 300 is cut to 255, -5 is raised to 0 and
  // 90.5 loses its fraction and becomes 90.
  const f32 colours[3][3] = {{10.0f, 20.0f, 30.0f}, {40.0f, 50.0f, 60.0f}, {300.0f, -5.0f, 90.5f}};
  memcpy(statusTabColors, colours, sizeof colours);
  WinSprite s = item(600);
  s.color[0] = s.color[1] = s.color[2] = s.color[3] = 9;
  fn_80096C48(&window, &s);
  EXPECT_EQ(s.color[0], 9) << "nothing while the tabs are not open";

  WindowWork* tabs = open_tabs();
  ASSERT_NE(tabs, nullptr);
  struct Case {
    s8 tab;
    u8 r, g, b;
  };
  // Tab 5 has no row in the table and takes the colours of tab 1, so an offset out of range does
  // not read past the three rows.
  for (const Case c : {Case{0, 10, 20, 30}, Case{1, 40, 50, 60}, Case{2, 255, 0, 90}, Case{5, 40, 50, 60}}) {
    tabs->cursor.offset = c.tab;
    fn_80096C48(&window, &s);
    EXPECT_EQ(s.color[0], c.r) << "tab " << int(c.tab);
    EXPECT_EQ(s.color[1], c.g) << "tab " << int(c.tab);
    EXPECT_EQ(s.color[2], c.b) << "tab " << int(c.tab);
    EXPECT_EQ(s.color[3], 9) << "the alpha stays the item's";
  }
}

TEST_F(StatusDraw, TypesAbilityAndTheTrainerMemo) {
  // Species 1 has types 3 and 5; species 2 has type 4 twice.
  draw(315);
  draw(316);
  ASSERT_EQ(sprites_drawn().size(), 2u);
  // A type's sprite is 500 plus the type number: 3 gives 503, 5 gives 505 and, further down, 4
  // gives 504.
  EXPECT_EQ(sprites_drawn()[0].sprite, 503);
  EXPECT_EQ(sprites_drawn()[1].sprite, 505);
  sprites_drawn().clear();
  creature.vexlornDataId = 2;
  draw(1403);
  draw(1405);
  ASSERT_EQ(sprites_drawn().size(), 1u) << "the second type only when it differs";
  EXPECT_EQ(sprites_drawn()[0].sprite, 504);
  creature.vexlornDataId = 1;

  const u32 name = add_text(6001, u"Guard");
  const u32 doc = add_text(6002, u"Keeps it safe.");
  // Two entries are declared, and entry 1 is the one the creature uses. Its name and description
  // message ids lie side by side from byte 4, so one copy fills both.
  vexlorn_tokusei_data_number = 2;
  const u32 ids[2] = {6001, 6002};
  memcpy(vexlorn_tokusei_data[1] + 4, ids, sizeof ids);
  draw(1357);
  draw(339);
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].key, 207u);
  EXPECT_EQ(printed()[0].slot55, name);
  EXPECT_EQ(printed()[1].slot55, doc);

  // The memo: the nature once the creature is open enough, the level it was met at (5 for
  // 0), and the partners' own memo when the player raised them.
  Bytes natures;
  // A single nature record of zeros, with the message id of its name at byte 20. The separate
  // count of 1 tells the game that this one record exists.
  for (int i = 0; i < VEXLORN_SEIKAKU_SIZE; ++i) natures.u8(0);
  natures.put32(20, 3206);
  Bytes count;
  count.u32(0);
  uint32_t* n = reinterpret_cast<uint32_t*>(count.place());
  *n = 1;
  vexlorn_seikaku_data = kxtest::addr32(natures.place());
  vexlorn_seikaku_data_number = kxtest::addr32(n);
  ASSERT_EQ(vexlornGetStatus(&creature, 0, 191, 0), 0u);
  struct Case {
    bool dark;
    u32 metLevel, slot85, slot86, slot52;
  };
  // A met level of 0 is shown as 5, and other levels as they are. The dark case replaces the
  // nature's message 3206 by 2356 and puts 11224 in slot 86, but still shows its level of 9.
  for (const Case c : {Case{false, 0, 3206, 1, 5}, Case{false, 17, 3206, 1, 17}, Case{true, 9, 2356, 11224, 9}}) {
    SCOPED_TRACE(testing::Message() << (c.dark ? "dark" : "plain") << ", met at " << c.metLevel);
    vexlornBiosSetDarkvexlornDataId(&creature, c.dark ? 1 : 0);
    vexlornBiosSetDp(&creature, 10000);  // all its dark points: level 0
    set(114, c.metLevel);
    printed().clear();
    draw(322);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0].key, 11213u);
    EXPECT_EQ(msgctrlGetValue(85), c.slot85);
    EXPECT_EQ(msgctrlGetValue(86), c.slot86);
    EXPECT_EQ(printed()[0].slot52, c.slot52);
  }
}

TEST_F(StatusDraw, TheOriginalTrainersNameIsPrintedWhileThePortKnowsWhichFieldItIs) {
  const u32 trainer = place_text(u"Wes");
  set(118, trainer);
  const u32 hidden = add_text(11120, u"?????");
  menu_fakes().msgRect = 20u << 16;
  for (int id : {341, 1426}) draw(id);
  ASSERT_EQ(printed().size(), 2u);
  EXPECT_EQ(printed()[0].x, 20) << "right after item 341's own message";
  // Both items must report place 341 while they print, including item 1426, because the place
  // names the kind of field and not the item being drawn.
  for (const Printed& p : printed()) {
    EXPECT_EQ(p.key, 207u);
    EXPECT_EQ(p.slot55, vexlornGetStatus(&creature, 0, 118, 0));
    EXPECT_EQ(p.place, 341u) << "set while the name is printed";
  }
  EXPECT_EQ(VaskHook_PrintPlace, 0u) << "and back to 0 afterwards";

  printed().clear();
  vexlornBiosSetDarkvexlornDataId(&creature, 1);
  vexlornBiosSetDp(&creature, 10);
  draw(341);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].slot55, hidden) << "a dark creature hides its trainer";
}

// Rooms 10 (named 7010) and 11 (no name); room 255 means no place.
TEST_F(StatusDraw, WhereTheCreatureWasMetDependsOnItsTrainerItsGameAndThePlace) {
  Bytes rooms;
  for (uint32_t room : {10u, 11u}) {
    const size_t at = rooms.size();
    // Each room record is 0x4C bytes, with the room number at 0x0C and the message id of its name
    // at 0x24. Room 11 gets 0 there, which stands for a room without a name.
    for (int i = 0; i < 0x4C; ++i) rooms.u8(0);
    rooms.put32(at + 0x0C, room);
    rooms.put32(at + 0x24, room == 10 ? 7010 : 0);
  }
  fn_800FF81C(rooms.place(), 2);
  const u32 place = add_text(7010, u"Harbour");
  add_text(4780, u"Duke");
  const u32 duke = place_text(u"Duke");
  const u32 player = place_text(u"Ann");
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  // Hero field 1 is the name and field 2 the id. The cases called the player's repeat both values,
  // 4242 and the same text, in the creature's trainer fields.
  heroSetStatus(hero, 1, player);
  heroSetStatus(hero, 2, 4242);

  struct Case {
    const char* name;
    u8 version;
    u32 trainerId, trainerName, room;
    u16 species;
    u32 key;
  };
  // Version 11 counts as this game, 9 and 5 as earlier ones and 12 as a later one. Species 196
  // gets its message although room 10 has a name, so the partner check comes before the place. The
  // name Duke with id 1 does not give 11239; the gift message appears with id 37149.
  const Case cases[] = {
      {"the player's partner", 11, 4242, player, 10, 196, 11236},
      {"the player's, at a named place", 11, 4242, player, 10, 1, 11223},
      {"the player's, nowhere", 11, 4242, player, 255, 1, 11238},
      {"an older game's, nowhere", 9, 1, duke, 255, 1, 11237},
      {"an old game's, nowhere", 5, 1, duke, 255, 1, 11238},
      {"an older game's, somewhere", 9, 1, duke, 10, 1, 11238},
      {"the game's gift trainer", 11, 37149, duke, 10, 1, 11239},
      {"this game's, nowhere", 11, 1, duke, 255, 1, 11237},
      {"this game's, at a named place", 11, 1, duke, 10, 1, 11223},
      {"this game's, at a room without a name", 11, 1, duke, 11, 1, 11238},
      {"a newer game's", 12, 1, duke, 10, 1, 11238},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first of these bytes is read as the game version the creature comes from.
    creature.attest[0] = c.version;
    creature.vexlornDataId = c.species;
    set(117, c.trainerId);
    set(118, c.trainerName);
    set(113, c.room);
    // Slot 55 is cleared in each round, since a place name left over from an earlier case would
    // let the check for 11223 pass without being set again.
    msgctrlSetValue(55, 0);
    printed().clear();
    // The first letter of the case's name picks the item: names starting with t are drawn through
    // 1358, those starting with a through 1433. Rewording a name can therefore change which item
    // is tested.
    draw(c.name[0] == 't' ? 1358 : 1433);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed()[0].key, c.key);
    if (c.key == 11223) {
      EXPECT_EQ(printed()[0].slot55, place);
    }
  }
}

// Moves 1 (type 2, 20 PP, display entry 1, category sprite list index 2) and 2 (15 PP).
class StatusMovesDraw : public StatusDraw {
 protected:
  void SetUp() override {
    StatusDraw::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<rectest::MoveSpec> specs(358);
    specs[1] = {.pp = 20, .type = 2, .power = 1, .name = 6101};
    specs[2] = {.pp = 15, .type = 4, .power = 80, .name = 6102};
    uint8_t* records = rectest::publish_moves(specs);
    // Records are 56 bytes long. For move 1, byte 20 selects the display entry, byte 21 the place
    // in the category sprite list, and bytes 44 to 47 hold the description's message id.
    records[56 * 1 + 20] = 1;
    records[56 * 1 + 21] = 2;
    Bytes doc;
    doc.u32(6103);
    memcpy(records + 56 * 1 + 44, doc.data.data(), 4);
    Bytes entries;
    // An entry is 8 bytes: the type byte, the variant byte, two unused here, and a message id.
    // Entry 0 stays blank so that move 1 can point at entry 1.
    entries.u8(0).u8(0).u16(0).u32(0);
    entries.u8(35).u8(52).u16(0).u32(6201);
    Bytes count;
    count.u32(2);
    Bytes categories;
    categories.u16(0).u16(0).u16(88);
    lbl_80478F7C = kxtest::addr32(entries.place());
    lbl_80478F78 = kxtest::addr32(count.place());
    lbl_80478F74 = kxtest::addr32(categories.place());
    vexlornBiosSetVexlornWazaDataId(&creature, 0, 1);
    vexlornBiosSetVexlornWazaDataId(&creature, 1, 2);
    // 7 is below the maximum, so the current and the maximum PP differ and a mix-up of the two
    // halves would show.
    vexlornBiosSetVexlornWazaPp(&creature, 0, 7);
    ASSERT_EQ(vexlornGetStatus(&creature, 0, 127, 0), 1u);
    ASSERT_EQ(vexlornGetStatus(&creature, 0, 127, 1), 2u);
    ASSERT_EQ(vexlornWazaCheckValid(&creature, 2), 0);
    name1 = add_text(6101, u"Tackle");
  }
  u32 name1 = 0;
};

TEST_F(StatusMovesDraw, TheListShowsEachSlotsTypeNameAndPp) {
  vexlornStatusMenuWork.extraMove = kShadow;
  moves(390);  // slot 0
  moves(389);  // slot 1
  moves(388);  // slot 2: empty
  moves(386);  // the extra move
  moves(461);  // slot 0 on the other page
  // Five items are drawn but four sprites appear, because the empty slot 2 draws none. Item
  // numbers fall as the slot rises: 390 is slot 0, 389 slot 1 and 388 slot 2.
  ASSERT_EQ(sprites_drawn().size(), 4u);
  EXPECT_EQ(sprites_drawn()[0].sprite, 502);
  EXPECT_EQ(sprites_drawn()[1].sprite, 504);
  EXPECT_EQ(sprites_drawn()[2].sprite, 93) << "the shadow move's own sprite";
  EXPECT_EQ(sprites_drawn()[3].sprite, 502);

  moves(405);
  moves(403);
  moves(476);
  ASSERT_EQ(printed().size(), 3u);
  EXPECT_EQ(printed()[0].key, 231u);
  EXPECT_EQ(printed()[0].slot55, name1);
  EXPECT_EQ(printed()[1].key, 11232u) << "an empty slot";
  EXPECT_EQ(printed()[2].slot55, name1);

  // PP: the separator in the middle, the current PP right-aligned in the left half, the
  // maximum at the right edge.
  menu_fakes().msgRect = 10u << 16;
  struct Case {
    const char* name;
    int item;
    u16 extra;
    uint32_t left, right, leftValue, rightValue;
  };
  // An extra move is not yet in a slot, so both its numbers come from the move record: move 2
  // shows 15 of 15. Without a move both halves print 11233, and for the shadow move both print
  // 11117.
  const Case cases[] = {
      {"slot 0", 410, 0, 210, 210, 7, u32(vexlornWazaGetMaxPP(&creature, 0))},
      {"slot 0, other page", 480, 0, 210, 210, 7, u32(vexlornWazaGetMaxPP(&creature, 0))},
      {"an empty slot", 408, 0, 11233, 11233, 0, 0},
      {"the shadow move", 406, kShadow, 11117, 11117, 0, 0},
      {"no extra move", 406, 0, 11233, 11233, 0, 0},
      {"an extra move", 406, 2, 210, 210, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vexlornStatusMenuWork.extraMove = c.extra;
    printed().clear();
    moves(c.item, 60);
    ASSERT_EQ(printed().size(), 3u);
    EXPECT_EQ(printed()[0].key, 407u);
    // A separator 10 wide centred in 60 starts at (60 - 10) / 2 = 25, and the current PP gets a
    // box of the same 25 so that it ends there.
    EXPECT_EQ(printed()[0].x, 25);
    EXPECT_EQ(printed()[1].key, c.left);
    EXPECT_EQ(printed()[1].w, 25);
    EXPECT_EQ(printed()[2].key, c.right);
    EXPECT_EQ(printed()[2].w, 60);
    if (c.left == 210) {
      EXPECT_EQ(printed()[1].slot52, c.leftValue);
      EXPECT_EQ(printed()[2].slot52, c.rightValue);
    }
  }
  EXPECT_GT(vexlornWazaGetMaxPP(&creature, 0), 7);
}

TEST_F(StatusMovesDraw, TheSlotFramesMarkTheSelectionAndTheSwapSource) {
  struct Case {
    u8 state, marked;
    s8 selection;
    int item;
    std::vector<std::array<uint8_t, 4>> outlines;
  };
  const std::array<uint8_t, 4> red = {120, 0, 0, 255}, blue = {0, 0, 120, 255};
  // Item 1435 is slot 0 and 1436 is slot 1; in choose mode 4787 is slot 1 and 4790 slot 4. Blue
  // marks the swap source in state 4 and is ignored in state 3. When source and selection are the
  // same slot, blue is drawn first and red over it.
  const Case cases[] = {
      {4, 1, 0, 1436, {blue}},  {4, 1, 0, 1435, {red}},   {4, 1, 1, 1436, {blue, red}},
      {3, 1, 0, 1436, {}},      {3, 255, 0, 1435, {red}}, {2, 255, 0, 1435, {}},
      {7, 255, 4, 4790, {red}}, {7, 255, 1, 4787, {red}}, {7, 255, 1, 4791, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << ", item " << c.item);
    vexlornStatusMenuWork.state = c.state;
    vexlornStatusMenuWork.marked = c.marked;
    vexlornStatusMenuWork.selection = c.selection;
    menu_fakes().clear();
    moves(c.item, 200, 30);
    ASSERT_EQ(menu_fakes().prims.size(), c.outlines.size());
    for (size_t i = 0; i < c.outlines.size(); ++i) {
      EXPECT_EQ(menu_fakes().prims[i].xy, (std::vector<float>{0, 0, 200, 30}));
      for (int k = 0; k < 4; ++k) EXPECT_EQ(menu_fakes().prims[i].rgba[k], c.outlines[i][k]);
    }
  }
}

TEST_F(StatusMovesDraw, TheDetailPanelShowsTheSelectedMoveOnlyWhileOneIsSelected) {
  vexlornStatusMenuWork.state = 2;
  EXPECT_FALSE(moves(369));
  EXPECT_FALSE(moves(395));
  EXPECT_TRUE(sprites_drawn().empty());
  EXPECT_TRUE(printed().empty());

  vexlornStatusMenuWork.state = 3;
  vexlornStatusMenuWork.selection = 0;
  EXPECT_TRUE(moves(368));
  ASSERT_EQ(sprites_drawn().size(), 1u);
  EXPECT_EQ(sprites_drawn()[0].sprite, 88) << "the category from the sprite list";
  // Display entry 1: type byte 35 (3 cells), variant byte 52 (5 cells), counted from the end.
  sprites_drawn().clear();
  // Items 369 to 376 are the variant cells and 377 to 384 the type cells. Filling from the end, 5
  // of 8 lights indices 3 to 7, and 3 of 8 lights 13 to 15; sprite 245 is the unlit cell.
  for (int id = 369; id <= 384; ++id) moves(id);
  ASSERT_EQ(sprites_drawn().size(), 16u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sprites_drawn()[i].sprite, i >= 3 ? 247 : 245) << "variant cell " << i;
  for (int i = 8; i < 16; ++i) EXPECT_EQ(sprites_drawn()[i].sprite, i >= 13 ? 246 : 245) << "type cell " << i;

  moves(467);
  moves(396);
  moves(397);
  moves(471);
  ASSERT_EQ(printed().size(), 4u);
  EXPECT_EQ(printed()[0].key, 6201u);
  EXPECT_EQ(printed()[1].key, 6103u);
  EXPECT_EQ(printed()[2].key, 210u);
  // The move's spec gives no accuracy, so 100 is the default of the fixture. Its power of 1 is not
  // printed as a number but replaced by message 11234.
  EXPECT_EQ(printed()[2].slot52, 100u) << "accuracy";
  EXPECT_EQ(printed()[2].w, 60);
  EXPECT_EQ(printed()[3].key, 11234u) << "a power below 2";

  // The extra move in choose mode: the shadow move's own category; none for no move.
  vexlornStatusMenuWork.state = 7;
  vexlornStatusMenuWork.selection = 4;
  // 356 lies inside the published records but is not a move that was set up, so it draws no
  // category, while the panel item itself stays shown.
  for (const u16 extra : {kShadow, u16(356)}) {
    vexlornStatusMenuWork.extraMove = extra;
    sprites_drawn().clear();
    EXPECT_TRUE(moves(440));
    ASSERT_EQ(sprites_drawn().size(), extra == kShadow ? 1u : 0u);
    if (extra == kShadow) {
      EXPECT_EQ(sprites_drawn()[0].sprite, 93);
    }
  }
}

// Ribbons 0, 1 and 2 in cells 0, 1 and 10 (row 1, column 1) of a grid 180 x 80: cells are
// 20 x 20 apart, ribbons small at 20 x 16 and large at 30 x 24.
TEST_F(StatusDraw, TheRibbonPageDrawsTheGridWithTheCursorsRibbonLargeAndDescribed) {
  WinSprite grid = item(4753, 180, 80);
  menuVexlornStatusDrawRibbon(&window, &grid);
  EXPECT_TRUE(stretched().empty()) << "nothing while the tabs are not open";
  ASSERT_NE(open_tabs(), nullptr);

  VexlornStatusMenuWork& w = vexlornStatusMenuWork;
  w.grid.cells[0] = 0;
  w.grid.cells[1] = 1;
  w.grid.cells[10] = 2;
  w.grid.count = 3;
  // The columns are the large sprite, the item giving the small size, the description message and
  // the extra ribbon index, where -1 marks an ordinary ribbon. Index 4 is looked up in the save;
  // index 7 lies beyond the extra ribbons.
  statusRibbonTable[0] = {60, kRibbonSize, 6300, -1};
  statusRibbonTable[1] = {61, kRibbonSize, 6301, 4};
  statusRibbonTable[2] = {62, kRibbonSize, 6302, 7};
  statusExtraRibbonMessages[44] = 6444;
  Bytes format;
  for (char c : std::string("cell %02d")) format.u8(uint8_t(c));
  format.u8(0);
  statusRibbonTexts.cursorFormat = reinterpret_cast<const char*>(format.place());

  WinSprite count = item(503);
  menuVexlornStatusDrawRibbon(&window, &count);
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_EQ(printed()[0].key, 221u);
  EXPECT_EQ(printed()[0].slot52, 3u);

  struct Cell {
    int32_t x, y, w, h;
    uint16_t sprite;
  };
  const auto drawn_cells = [&] {
    std::vector<Cell> cells;
    for (const StretchedSprite& s : stretched()) cells.push_back({s.x, s.y, s.w, s.h, s.sprite});
    return cells;
  };
  menuVexlornStatusDrawRibbon(&window, &grid);
  std::vector<Cell> cells = drawn_cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].x, 0);
  EXPECT_EQ(cells[1].x, 20);
  EXPECT_EQ(cells[2].x, 20);
  EXPECT_EQ(cells[2].y, 20);
  // Packs both sizes into one number: 20 * 100 + 16 = 2016.
  for (const Cell& c : cells) EXPECT_EQ(c.w * 100 + c.h, 2016) << "small";

  w.state = 6;
  // Cell 10 is in row 1, column 1, so its corner is (20, 20). The large ribbon is centred on the
  // small one: x = 20 + (20 - 30) / 2 = 15 and y = 20 + (16 - 24) / 2 = 16.
  w.ribbonCursor = 10;
  stretched().clear();
  menuVexlornStatusDrawRibbon(&window, &grid);
  cells = drawn_cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[2].sprite, 62) << "the cursor's ribbon last, over the others";
  EXPECT_EQ(cells[2].x, 15);
  EXPECT_EQ(cells[2].y, 16);
  EXPECT_EQ(cells[2].w, 30);
  EXPECT_EQ(cells[2].h, 24);

  // The cursor line and the description: a ribbon's own, an extra ribbon's by the number
  // the save gave it (none before), and message 0 for an index beyond the extra ribbons.
  struct Case {
    s8 cursor;
    u8 extraNumber;
    std::vector<std::string> lines;
    std::string description;  // "" for none
  };
  // The first line is the cell under the cursor and the second the ribbon in it, which is why cell
  // 10 gives 10 and then 02. The empty cell 5 prints the cursor line alone and no description.
  const Case cases[] = {
      {0, 0, {"cell 00", "cell 00"}, "print 6300"},
      {1, 0, {"cell 01", "cell 01"}, ""},
      {1, 44, {"cell 01", "cell 01"}, "print 6444"},
      {10, 0, {"cell 10", "cell 02"}, "print 0"},
      {5, 0, {"cell 05"}, ""},
  };
  WinSprite line = item(502, 300, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << int(c.cursor) << ", extra ribbon number " << int(c.extraNumber));
    w.ribbonCursor = c.cursor;
    // Clears the save's 11 extra ribbon numbers in each round, so the number 44 of one case does
    // not reach the next. The index 4 given to exribbonSetNo matches the one in ribbon 1's table
    // row.
    memset(savedataBiosGetExRibbonPtr(savedataBiosGetNowSavedataPtr()), 0, 11);
    if (c.extraNumber != 0) exribbonSetNo(4, c.extraNumber);
    formatted().clear();
    menu_fakes().clear();
    menuVexlornStatusDrawRibbon(&window, &line);
    EXPECT_EQ(formatted(), c.lines);
    std::vector<std::string> prints;
    for (const std::string& e : menu_fakes().events) {
      if (e.compare(0, 6, "print ") == 0) prints.push_back(e);
    }
    EXPECT_EQ(prints, c.description.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.description});
  }

  // A format that would read anything but one integer is not printed.
  for (const char* bad : {"%s", "%d %d", "%n", "%ld", "%", "%*d"}) {
    Bytes b;
    for (const char* p = bad; *p != 0; ++p) b.u8(uint8_t(*p));
    b.u8(0);
    statusRibbonTexts.cursorFormat = reinterpret_cast<const char*>(b.place());
    formatted().clear();
    menuVexlornStatusDrawRibbon(&window, &line);
    EXPECT_TRUE(formatted().empty()) << bad;
  }
}

}  // namespace
