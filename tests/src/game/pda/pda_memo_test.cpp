/*
 * Checks the strategy memo: its id list with filters and sorts, its cursors, its drawing, the
 * model view, and the way its menus follow each other. The PdaMemo fixture gives each test a
 * species table, an id block and a cleared scene, and its tests call single functions, then read
 * the scene record, the logged calls or the drawn primitives. PdaMemoFlow adds the menus and runs
 * the whole memo with key presses. Species and the fake memo's ids have to be set before the list
 * is loaded, since loading filters and sorts by them.
 */
#include <math.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "../menu/menu_fakes.h"
#include "../menu/screen_fixture.h"
#include "kx/kx_gfx.h"
#include "kx/kx_sprite.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "pda_fakes.h"
#include "records/vexlorn_data.h"

using namespace screentest;

namespace {

// Room for the largest test, which uses species ids up to 600.
constexpr uint32_t kSpecies = 620;
constexpr uint32_t kGuardBytes = 64;
// A pattern that differs from the zeros of the id block, so an id or a zero written past its end
// is noticed.
constexpr uint8_t kGuard = 0xA5;
// Single precision, because the pitch test compares its own results with the game's for exact
// equality.
constexpr float kPi = 3.1415927f;

// The part of a species record that the tests need. Fields left out are 0, and a null name leaves
// the record without a name text.
struct Species {
  uint16_t id;
  const char* name;  // nullptr: no name text
  uint8_t colour = 0;
  uint8_t type0 = 0, type1 = 0;
  uint16_t weight = 0, height = 0;
  uint16_t voice = 0;
};

// Puts the memo's globals in a known state and gives back the borrowed ones at the end. Tests on
// this class work without running the menus.
class PdaMemo : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    pda_fakes() = PdaFakes{};
    // These globals are shared with other tests, so their values are taken before anything is
    // replaced and put back in TearDown.
    savedCount_ = lbl_80478F90;
    savedTable_ = lbl_80478F94;
    savedCryCount_ = vexlorn_nakigoe_data_number;
    savedCry_ = vexlorn_nakigoe_data[0];
    // The table and its count are reached through 32-bit addresses, so both must be in low memory.
    auto* count = static_cast<uint32_t*>(pc_lowmem_alloc(4));
    *count = kSpecies;
    table_ = static_cast<uint8_t*>(pc_lowmem_alloc(kSpecies * VEXLORN_DATA_SIZE));
    memset(table_, 0, kSpecies * VEXLORN_DATA_SIZE);
    lbl_80478F90 = kxtest::addr32(count);
    lbl_80478F94 = kxtest::addr32(table_);
    memset(&pdaSceneWork, 0, sizeof pdaSceneWork);
    memset(&pdaPad, 0, sizeof pdaPad);
    memset(pdaStatLines, 0, sizeof pdaStatLines);
    pdaStatLineHead = 0;
    // The normal repeat interval. The memo shortens it during fast scrolling, so it has to be set
    // again for each test.
    pdaRepeatInterval = 5;
    // The search panel starts at 300 with its target there too, which means closed and not moving.
    // Opening it sets the target to 0.
    pdaSceneWork.search.panelX = pdaSceneWork.search.panelXTarget = 300.0f;
    // The search rows' option counts as the disc's game data holds them: a byte a row, as
    // many as the row's option names.
    memcpy(savedOptionCounts_, pdaSearchOptionCounts, sizeof savedOptionCounts_);
    const uint8_t counts[4] = {10, 11, 18, 5};
    memcpy(pdaSearchOptionCounts, counts, sizeof counts);
    // The list's scroll bar: at y 60, 100 pixels of travel.
    item(3300, 0x00, 60, 0);
    tables.items[3300].h = 100;
    // The list of names: an area of 320 x 81 pixels, three rows.
    item(3990, 0x00, 40, 0);
    tables.items[3990].w = 320;
    // 81 pixels are three rows of 27, the row height that also appears in the list's scroll
    // values.
    tables.items[3990].h = 81;
    // The search's option list: 260 x 290 pixels.
    item(3439, 0x00, 50, 0);
    tables.items[3439].w = 260;
    tables.items[3439].h = 290;
    install();
    // The id block with guard bytes after it.
    ids_ = static_cast<uint8_t*>(pc_lowmem_alloc(PDA_MEMO_MAX_IDS * 2 + kGuardBytes));
    memset(ids_, 0, PDA_MEMO_MAX_IDS * 2);
    memset(ids_ + PDA_MEMO_MAX_IDS * 2, kGuard, kGuardBytes);
    pdaMemoIds = kxtest::addr32(ids_);
    pdaMemoIdCount = 0;
    pdaMemoCreature = 0;
    pdaMemoEntryCount = 0;
  }
  // Runs after a failed test too, so the saved globals come back in any case. The id address is
  // cleared because the block belongs to the test.
  void TearDown() override {
    lbl_80478F90 = savedCount_;
    lbl_80478F94 = savedTable_;
    vexlorn_nakigoe_data_number = savedCryCount_;
    vexlorn_nakigoe_data[0] = savedCry_;
    memcpy(pdaSearchOptionCounts, savedOptionCounts_, sizeof savedOptionCounts_);
    pdaMemoIds = 0;
    pdaMemoIdCount = 0;
    pda_fakes() = PdaFakes{};
    Screen::TearDown();
  }

  // Fills the record through the game's setters and registers the name under message 20000 + id.
  // An ASSERT that fails in here leaves this helper but not the calling test. Names reach the
  // list's sort through the fakes' texts.
  void species(const Species& s) {
    void* r = vexlornDataBiosGetPtr(s.id);
    ASSERT_NE(r, nullptr);
    if (s.name != nullptr) {
      vexlornDataBiosSetName(r, 20000u + s.id);
      pda_fakes().texts[20000u + s.id] = s.name;
    }
    vexlornDataBiosSetFaceColor(r, 0, s.colour);
    vexlornDataBiosSetZokuseiDataId(r, 0, s.type0);
    vexlornDataBiosSetZokuseiDataId(r, 1, s.type1);
    vexlornDataBiosSetWeight(r, s.weight);
    vexlornDataBiosSetHeight(r, s.height);
    vexlornDataBiosSetVoice(r, s.voice);
  }
  // Reads the ids as stored, so an unknown entry still carries its bit 15.
  std::vector<uint16_t> list() const {
    std::vector<uint16_t> out;
    for (int i = 0; i < pdaMemoIdCount; ++i) out.push_back(pdaMemoIdAt(i));
    return out;
  }
  bool guard_intact() const {
    for (uint32_t i = 0; i < kGuardBytes; ++i) {
      if (ids_[PDA_MEMO_MAX_IDS * 2 + i] != kGuard) return false;
    }
    return true;
  }
  // Gives the message ids of the normal print calls in the order drawn. Right-aligned prints are
  // left out, as a word follows "print" there and stoul would throw. In "print 14062 0 0" the
  // conversion stops at the space after the id.
  std::vector<uint32_t> printed() const {
    std::vector<uint32_t> keys;
    for (const std::string& c : pda_fakes().calls) {
      if (c.compare(0, 6, "print ") == 0 && c.compare(0, 12, "print right ") != 0) {
        keys.push_back(uint32_t(std::stoul(c.substr(6))));
      }
    }
    return keys;
  }
  static WinSprite sprite(int16_t item) {
    WinSprite s;
    memset(&s, 0, sizeof s);
    s.itemId = item;
    s.flags = 0x07;
    // Full colour and alpha, so any lower alpha in a drawn primitive comes from the drawing
    // function itself.
    memset(s.color, 255, 4);
    s.width = 200;
    s.height = 20;
    return s;
  }
  static WindowWork window() {
    WindowWork w;
    memset(&w, 0, sizeof w);
    memset(w.color, 255, 4);
    // Without a scale of 1 the zeroed window would shrink its contents to nothing.
    w.scaleX = w.scaleY = 1.0f;
    return w;
  }
  static float frame_time() { return 1.0f / float(fn_800D37CC()); }

  uint8_t* table_ = nullptr;
  uint8_t* ids_ = nullptr;

 private:
  u32 savedCount_ = 0, savedTable_ = 0, savedCryCount_ = 0, savedCry_ = 0;
  uint8_t savedOptionCounts_[4] = {};
};

TEST_F(PdaMemo, HoldingTwoSecondsRepeatsEveryTwoSteps) {
  ASSERT_GT(fn_800D37CC(), 0u);
  for (uint16_t s = 1; s <= 300; ++s) pda_fakes().memo.push_back(s);
  pdaMemoLoadVexlorn();
  ASSERT_EQ(pdaMemoIdCount, 300);
  pdaSceneWork.state = 2;
  pdaSceneWork.listAlpha = pdaSceneWork.listAlphaTarget = 1.0f;
  // One repeat step for each call, so the differences between trigger frames below can be read as
  // steps.
  menu_fakes().frameStep = 1;
  std::vector<int> triggers;
  const int frames = int(2.5f / frame_time());
  for (int f = 0; f < frames; ++f) {
    // The key is set again before each call, as a pad held down would report it.
    menutest::hold(kPadDown);
    pdaMemoTopCursor(nullptr);
    if (pdaPad.triggered & MENU_KEY_DOWN) triggers.push_back(f);
  }
  ASSERT_GE(triggers.size(), 8u);
  EXPECT_EQ(triggers[0], 0) << "the press itself";
  EXPECT_EQ(triggers[1], 15) << "the first repeat waits 15 steps";
  EXPECT_EQ(triggers[2] - triggers[1], 5) << "then every 5 steps";
  EXPECT_EQ(pdaSceneWork.fastScroll, 2);
  // The two extra frames skip the moment of the change, where an interval may have begun at the
  // slow rate.
  const int twoSeconds = int(2.0f / frame_time()) + 2;
  int checked = 0;
  for (size_t i = 1; i < triggers.size(); ++i) {
    // An interval is checked only if it starts in the fast phase. If it merely ended there, it
    // could still be five steps long.
    if (triggers[i - 1] < twoSeconds) continue;
    EXPECT_EQ(triggers[i] - triggers[i - 1], 2) << "at frame " << triggers[i];
    ++checked;
  }
  EXPECT_GE(checked, 5);
  // The cursor starts at 0 and the list of 300 is long enough that it never reaches the end, so
  // the index equals the number of triggers.
  EXPECT_EQ(pdaSceneWork.currentIndex, int(triggers.size())) << "one row per trigger";
  menutest::hold(0);
  pdaMemoTopCursor(nullptr);
  EXPECT_EQ(pdaSceneWork.fastScroll, 0) << "released";
  EXPECT_EQ(pdaSceneWork.holdTime, 0.0f);
}

TEST_F(PdaMemo, ListCursorMovesByRowsAndPagesOfTen) {
  const struct {
    const char* name;
    int count, start;
    uint16_t key;
    int want;
    float yTarget;
    // How far the drawn range moves along with the cursor. From row 5 of 12, Right goes to row 11,
    // a shift of 6, and the range 0 to 10 becomes 6 to 16, even though that is past the last
    // entry.
    int firstShift;  // listFirst's change
    bool sound;
    bool rangeReset;
  } cases[] = {
      {"down", 12, 0, MENU_KEY_DOWN, 1, -27.0f, 1, true, false},
      {"down on the last row", 12, 11, MENU_KEY_DOWN, 11, -297.0f, 0, false, false},
      {"up on row 0", 12, 0, MENU_KEY_UP, 0, 0.0f, 0, false, false},
      {"right at row 5 of 12 lands on 11 silently", 12, 5, MENU_KEY_RIGHT, 11, -297.0f, 6, false, false},
      {"right by a page", 30, 0, MENU_KEY_RIGHT, 10, -270.0f, 10, true, false},
      {"left from row 3 jumps to row 0 silently", 12, 3, MENU_KEY_LEFT, 0, 0.0f, 0, false, true},
      {"left by a page", 30, 15, MENU_KEY_LEFT, 5, -135.0f, -10, true, false},
      {"down on an empty list", 0, 0, MENU_KEY_DOWN, 0, 0.0f, 0, false, false},
  };
  for (const auto& c : cases) {
    pda_fakes().calls.clear();
    pdaMemoIdCount = uint16_t(c.count);
    pdaSceneWork.currentIndex = c.start;
    // The target is minus 27 pixels for each row: row 5 starts at -135, and row 11 ends at -297.
    pdaSceneWork.listYTarget = -27.0f * float(c.start);
    pdaSceneWork.listFirst = c.start - 5;
    pdaSceneWork.listLast = c.start + 5;
    pdaSceneWork.inDetails = 0;
    pdaPad.triggered = c.key;
    pdaPad.current = 0;
    pdaMemoListCursor();
    EXPECT_EQ(pdaSceneWork.currentIndex, c.want) << c.name;
    EXPECT_EQ(pdaSceneWork.listYTarget, c.yTarget) << c.name;
    EXPECT_EQ(pdaSceneWork.state, 2) << c.name;
    EXPECT_EQ(pda_fakes().has("sound start 35"), c.sound) << c.name;
    // The jump to row 0 sets the range anew to -5 to 5 instead of shifting it, and refreshes the
    // stored count. From row 3 a shift by -3 would have given the same range, so the count is what
    // tells the two apart.
    if (c.rangeReset) {
      EXPECT_EQ(pdaSceneWork.listFirst, -5) << c.name;
      EXPECT_EQ(pdaSceneWork.listLast, 5) << c.name;
      EXPECT_EQ(pdaSceneWork.listCount, c.count) << c.name;
    } else {
      EXPECT_EQ(pdaSceneWork.listFirst, c.start - 5 + c.firstShift) << c.name;
      EXPECT_EQ(pdaSceneWork.listLast, c.start + 5 + c.firstShift) << c.name;
    }
  }
  // On a details page right and left are the viewer's.
  pdaMemoIdCount = 30;
  pdaSceneWork.currentIndex = 0;
  // With the details open, Right must leave the list's index alone, or paging would also change
  // the entry shown.
  pdaSceneWork.inDetails = 1;
  pdaPad.triggered = MENU_KEY_RIGHT;
  pdaMemoListCursor();
  EXPECT_EQ(pdaSceneWork.currentIndex, 0);
}

TEST_F(PdaMemo, TheWeightSortDropsUnknownEntriesAndTheNameSortKeepsThem) {
  species({1, "DELTA", 0, 0, 0, 50, 120});
  species({2, "ALPHA", 0, 0, 0, 70, 90});
  species({3, "CHARLIE", 0, 0, 0, 90, 300});
  species({4, "BRAVO", 0, 0, 0, 10, 40});
  // Bit 15 marks an entry whose details aren't known; the remaining bits are still the species
  // number.
  const uint16_t unknown = uint16_t(2 | PDA_MEMO_UNKNOWN);
  pda_fakes().memo = {1, unknown, 3, 4};
  const struct {
    uint8_t sort;
    // The ids wanted, in order. By name the unknown ALPHA comes first, then BRAVO, CHARLIE and
    // DELTA. The weight and height orders leave it out, as its measurements would give away what
    // isn't known.
    std::vector<uint16_t> want;
  } cases[] = {
      {0, {unknown, 4, 3, 1}},  // by name, the unknown entry among them
      {1, {3, 1, 4}},  // heaviest first
      {2, {4, 1, 3}},  // lightest first
      {3, {3, 1, 4}},  // tallest first
      {4, {4, 1, 3}},  // shortest first
      {5, {1, unknown, 3, 4}},  // no sort
  };
  for (const auto& c : cases) {
    pdaSceneWork.search.sort = c.sort;
    EXPECT_EQ(pdaMemoLoadVexlorn(), int(c.want.size())) << int(c.sort);
    EXPECT_EQ(list(), c.want) << int(c.sort);
    EXPECT_EQ(pdaSceneWork.listFirst, -5);
    // The range ends at 5 or at the number of entries if that is smaller: with three entries left
    // it is 3.
    EXPECT_EQ(pdaSceneWork.listLast, std::min<int>(int(c.want.size()), 5));
  }
  // Sort 5 was still set from the last case. Building the whole list puts the sort back to 0,
  // which gives the name order.
  EXPECT_EQ(pdaMemoBuildList(), 4) << "the whole memo, by name";
  EXPECT_EQ(list(), (std::vector<uint16_t>{unknown, 4, 3, 1}));
  EXPECT_EQ(pdaSceneWork.search.sort, 0);
}

TEST_F(PdaMemo, TwoEqualTypeFiltersKeepOnlySpeciesOfThatTypeTwice) {
  species({1, "A", 0, 3, 3});
  species({2, "B", 0, 3, 5});
  species({3, "C", 0, 5, 3});
  species({4, "D", 0, 5, 5});
  species({5, "E", 0, 3, 3});
  const uint16_t unknown = uint16_t(5 | PDA_MEMO_UNKNOWN);
  pda_fakes().memo = {1, 2, 3, 4, unknown};
  // In a filter field 0 means no filter, so a type can't be stored as its bare number: type 0 is
  // stored as 1 and type 3 as 4.
  const uint8_t three = pdaMemoTypeFilterValue(3), five = pdaMemoTypeFilterValue(5);
  const struct {
    const char* name;
    uint8_t a, b;
    // With one filter a species matches in either type place. Two different filters need both
    // types, in any order, and two equal ones need the type in both places. The unknown entry 5
    // has type 3 twice and is still dropped as soon as a filter is set.
    std::vector<uint16_t> want;
  } cases[] = {
      {"equal pair", three, three, {1}},     {"a pair in either order", five, three, {2, 3}},
      {"one filter", three, 0, {1, 2, 3}},   {"the second filter alone", 0, five, {2, 3, 4}},
      {"none", 0, 0, {1, 2, 3, 4, unknown}},
  };
  for (const auto& c : cases) {
    pdaSceneWork.search.sort = 5;
    pdaSceneWork.search.typeFilter[0] = c.a;
    pdaSceneWork.search.typeFilter[1] = c.b;
    pdaMemoLoadVexlorn();
    EXPECT_EQ(list(), c.want) << c.name;
  }
  // Types up to 8 are stored one higher, while 10 and 17 are stored unchanged.
  const struct { uint8_t type, value; } mapping[] = {{0, 1}, {3, 4}, {8, 9}, {10, 10}, {17, 17}};
  for (const auto& m : mapping) EXPECT_EQ(pdaMemoTypeFilterValue(m.type), m.value) << int(m.type);
}

TEST_F(PdaMemo, AMemoOf600EntriesIsCutAt512WithoutWritingPastItsBlock) {
  for (uint16_t s = 1; s <= 600; ++s) {
    // The remainders give many species the same weight and height, so the sorts are tried with
    // long runs of equal keys. No species has a name, which tries the name sort without texts.
    species({s, nullptr, 2, 0, 0, uint16_t(s % 7), uint16_t(s % 5)});
    pda_fakes().memo.push_back(s);
  }
  // Sort by name, by weight, by height, and 9, which is past the known modes.
  for (uint8_t sort : {0, 1, 4, 9}) {
    pdaSceneWork.search.colourFilter = 2;
    pdaSceneWork.search.sort = sort;
    EXPECT_EQ(pdaMemoLoadVexlorn(), PDA_MEMO_MAX_IDS) << int(sort);
    EXPECT_TRUE(guard_intact()) << int(sort);
    const std::vector<uint16_t> got = list();
    const std::set<uint16_t> seen(got.begin(), got.end());
    EXPECT_EQ(seen.size(), size_t(PDA_MEMO_MAX_IDS)) << "every id once: " << int(sort);
    // There are 512 different ids and the greatest is 512, so they must be exactly 1 to 512. A cut
    // made after sorting would have let higher ids in.
    EXPECT_EQ(*seen.rbegin(), PDA_MEMO_MAX_IDS) << "the first 512 of the memo";
  }
  pdaSceneWork.search.colourFilter = 3;
  EXPECT_EQ(pdaMemoLoadVexlorn(), 0) << "no species of that colour";
  EXPECT_TRUE(guard_intact());
}

TEST_F(PdaMemo, ALetterGroupKeepsNamesStartingWithOneOfItsStrings) {
  species({1, "ALPHA"});
  species({2, "BRAVO"});
  species({3, "CHARLIE"});
  species({4, nullptr});
  species({5, "ABLE"});
  pda_fakes().memo = {1, 2, 3, 4, 5};
  // Group 1: "A" and "B"; group 2: "C".
  auto text = [](const char* sjis) {
    // The group table holds 32-bit addresses of its strings, so each one is copied into low memory
    // together with its terminator.
    auto* p = static_cast<char*>(pc_lowmem_alloc(strlen(sjis) + 1));
    strcpy(p, sjis);
    return kxtest::addr32(p);
  };
  kxtest::Bytes groups;
  // CHARLIE is expected for "CAT", although the name doesn't begin with it: the first character of
  // the string decides.
  const std::vector<std::vector<const char*>> strings = {{"A", "B"}, {"CAT"}};
  for (const auto& g : strings) {
    // A group is 64 bytes: fifteen string addresses, with 0 in the unused places, and then the
    // number of strings.
    for (size_t k = 0; k < 15; ++k) groups.u32(k < g.size() ? text(g[k]) : 0);
    groups.u32(uint32_t(g.size()));
  }
  const uint32_t savedGroups = pdaLetterGroupData, savedCount = pdaLetterGroupData_number;
  pdaLetterGroupData = kxtest::addr32(groups.place());
  pdaLetterGroupData_number = 2;
  const struct {
    uint8_t group;
    std::vector<uint16_t> want;
  } cases[] = {{1, {1, 2, 5}}, {2, {3}}, {3, {1, 2, 3, 4, 5}} /* no such group: no filter */};
  for (const auto& c : cases) {
    // Groups are counted from 1, so 2 picks the second record. With two groups, 3 is past the
    // table and must not be looked up.
    pdaSceneWork.search.initialFilter = c.group;
    pdaSceneWork.search.sort = 5;
    pdaMemoLoadVexlorn();
    EXPECT_EQ(list(), c.want) << int(c.group);
  }
  pdaLetterGroupData = savedGroups;
  pdaLetterGroupData_number = savedCount;
}

TEST_F(PdaMemo, AnOptionCountPastTheRowsNamesStopsAtTheNames) {
  const uint8_t saved = pdaSearchOptionCounts[0];
  // Twice the number of names. The memo has to cut this value both when the row is opened and when
  // a choice is stored.
  pdaSearchOptionCounts[0] = 20;  // the letter row has ten names
  pdaSceneWork.listAlpha = pdaSceneWork.listAlphaTarget = 1.0f;
  pdaSceneWork.search.searchRow = 0;
  WindowWork w = window();
  pdaPad.pressed = 0x0010;  // A
  pdaMemoSearchButton(&w);
  EXPECT_EQ(pdaSceneWork.searchOpen, 1);
  EXPECT_EQ(pdaSceneWork.search.optionCount, 10);
  EXPECT_EQ(pdaSceneWork.search.panelXTarget, 0.0f);
  pdaPad.pressed = 0;
  // 25 presses are more than either count, so the cursor would pass the last name if it followed
  // the count of 20.
  for (int i = 0; i < 25; ++i) {
    pdaPad.triggered = MENU_KEY_DOWN;
    pdaMemoSearchControl();
  }
  EXPECT_EQ(pdaSceneWork.search.optionCursor, 9);
  EXPECT_EQ(pdaSceneWork.search.lastVisible, 10) << "all ten shown, none scrolled";
  // Puts the panel at its open place at once, so the options are drawn without running the slide.
  pdaSceneWork.search.panelX = 0.0f;
  pda_fakes().calls.clear();
  WinSprite s = sprite(3439);
  // As the window draws it: the view's origin at the window's place plus the item's.
  w.x = 20;
  w.y = 30;
  s.x = 100;
  s.y = 50;
  // 20 + 100 and 30 + 50. The clipping area depends on this origin, so it is set before drawing
  // and put back to 0, 0 afterwards.
  fn_800FE6D0(120, 80);
  menu_fakes().scissors.clear();
  pdaMemoSearchDraw(&w, &s);
  fn_800FE6D0(0, 0);
  const std::vector<uint32_t> keys = printed();
  EXPECT_EQ(keys, (std::vector<uint32_t>{14062, 14063, 14064, 14065, 14066, 14067, 14068, 14069, 14070, 14071}));
  // The options are cut at the list's own area, where the item stands.
  EXPECT_EQ(menu_fakes().scissors, (std::vector<std::vector<uint16_t>>{{120, 80, 380, 370}, {0, 0, 639, 479}}));
  // Storing the choice keeps it within the names.
  pdaPad.pressed = 0x0010;
  // The same button opens the list and, while it is open, stores the option under the cursor and
  // closes it.
  pdaMemoSearchButton(&w);
  EXPECT_EQ(pdaSceneWork.search.initialFilter, 9);
  EXPECT_EQ(pdaSceneWork.searchOpen, 0);
  pdaSearchOptionCounts[0] = saved;
}

TEST_F(PdaMemo, HeightsPrintAsFeetAndInches) {
  const struct {
    // Feet times 100 plus inches: 507 is 5 feet 7 inches, and inches below ten get a leading zero.
    uint16_t height;
    const char* text;
  } cases[] = {{507, "5'07''"}, {7, "0'07''"}, {1203, "12'03''"}, {0, "0'00''"}, {100, "1'00''"}, {10003, "100'03''"}};
  for (const auto& c : cases) {
    // The longest text, "100'03''", has eight characters and a terminator, which fit in the ten
    // units.
    u16 got[10];
    // The fill isn't zero, so a missing terminator can't pass by chance.
    memset(got, 0xEE, sizeof got);
    pdaMemoHeightText(c.height, got);
    u16 want[16] = {};
    KXcharMakeFromSJIS(want, c.text);
    const size_t n = strlen(c.text);
    // Runs up to and including n, which compares the terminator as well.
    for (size_t i = 0; i <= n; ++i) EXPECT_EQ(got[i], want[i]) << c.text << " at " << i;
  }
}

TEST_F(PdaMemo, ListRowsAreDrawnOnlyForEntriesOfTheList) {
  species({1, "ONE"});
  species({2, "TWO"});
  species({3, "THREE"});
  pda_fakes().memo = {1, 2, 3};
  pdaSceneWork.search.sort = 5;
  pdaMemoLoadVexlorn();
  // The range begins five rows before the list, so the drawing itself has to skip the rows that
  // have no entry.
  ASSERT_EQ(pdaSceneWork.listFirst, -5);
  WindowWork w = window();
  WinSprite s = sprite(3990);
  pda_fakes().calls.clear();
  fn_800FE6D0(100, 60);
  menu_fakes().scissors.clear();
  pdaMemoListDraw(&w, &s);
  fn_800FE6D0(0, 0);
  // Rows are 27 pixels apart, at -2, 25 and 52. The name comes from the text of slot 55, set just
  // before each print.
  EXPECT_EQ(pda_fakes().count("print 231 0 -2 ONE"), 1);
  EXPECT_EQ(pda_fakes().count("print 231 0 25 TWO"), 1);
  EXPECT_EQ(pda_fakes().count("print 231 0 52 THREE"), 1);
  EXPECT_EQ(pda_fakes().count("print 231"), 3) << "no row before or after the list";
  // The rows are cut at the list's own area (the item's place and size), then the whole
  // screen is open again.
  EXPECT_EQ(menu_fakes().scissors, (std::vector<std::vector<uint16_t>>{{100, 60, 420, 141}, {0, 0, 639, 479}}));
}

TEST_F(PdaMemo, TheSpreadFollowsTheSizeClassAndIsNeutralOtherwise) {
  MenuModel slot;
  memset(&slot, 0, sizeof slot);
  slot.handle24 = 0x1000;  // an owner the size class is asked of (the link answers)
  slot.next.type = 1;
  const struct {
    int32_t sizeClass;
    // Classes -2 to 3 have a spread of their own. Anything outside, such as -3, 4 or -100, falls
    // back to 1.
    float spread;
  } cases[] = {{-3, 1.0f}, {-2, 0.65625f}, {-1, 0.75f}, {0, 1.05f},  {1, 1.05f},
               {2, 1.35f}, {3, 1.65f},     {4, 1.0f},   {-100, 1.0f}};
  for (const auto& c : cases) {
    pda_fakes().sizeClass = c.sizeClass;
    EXPECT_EQ(pdaModelSpread(&slot), c.spread) << c.sizeClass;
  }
  // With type 0 the size class isn't used: it is still -100 from the last case, and a missing slot
  // gives 1 as well.
  slot.next.type = 0;  // a room object's model
  EXPECT_EQ(pdaModelSpread(&slot), 1.0f);
  EXPECT_EQ(pdaModelSpread(nullptr), 1.0f);
}

TEST_F(PdaMemo, ThePitchStopsOneFramesChangeShortOfTheHalfTurn) {
  const struct {
    int8_t stick;
    float pole;
  } cases[] = {{127, kPi / 2.0f}, {-128, -kPi / 2.0f}, {40, kPi / 2.0f}};
  for (const auto& c : cases) {
    pdaSceneWork.orbitAngles[0] = pdaSceneWork.orbitAngles[1] = 0.0f;
    pdaSceneWork.frameTime = 1.0f / 60.0f;
    // Uses the same order of operations as the expected result, since the comparisons below allow
    // no rounding difference.
    const float change = float(c.stick) * kPi / 128.0f * pdaSceneWork.frameTime;
    bool reached = false;
    for (int f = 0; f < 600 && !reached; ++f) {
      const float before = pdaSceneWork.orbitAngles[0];
      pdaModelTurn(0, c.stick);
      // The angle this frame would reach if nothing held it back. For stick 127 the change is
      // about 0.05195 a frame, so frame 31 would give 1.6105, past the pole at 1.5708, and the
      // pitch is set to 1.5189 instead.
      const float would = before + change;
      // A negative stick goes toward the lower pole, so the comparison turns round with the sign.
      reached = c.pole > 0.0f ? would >= c.pole : would <= c.pole;
      if (reached) {
        EXPECT_EQ(pdaSceneWork.orbitAngles[0], c.pole - change) << int(c.stick);
      } else {
        EXPECT_EQ(pdaSceneWork.orbitAngles[0], would) << int(c.stick);
      }
      // Holds in each frame. At the half turn itself the camera would look straight along its up
      // direction.
      EXPECT_LT(fabsf(pdaSceneWork.orbitAngles[0]), kPi / 2.0f) << int(c.stick);
    }
    EXPECT_TRUE(reached) << int(c.stick);
  }
  pdaSceneWork.orbitAngles[0] = pdaSceneWork.orbitAngles[1] = 0.0f;
  pdaModelTurn(64, 0);
  EXPECT_FLOAT_EQ(pdaSceneWork.orbitAngles[1], 64.0f * kPi / 128.0f / 60.0f) << "the yaw is free";
}

TEST_F(PdaMemo, APlayingCryBlocksPagingRight) {
  species({1, "ONE"});
  species({2, "TWO"});
  const uint16_t unknown = uint16_t(2 | PDA_MEMO_UNKNOWN);
  const struct {
    const char* name;
    uint16_t id;
    int cryRunning;
    uint16_t key;
    // The next state belongs to the page being opened: 2 for the data page, 4 for the free view
    // and 5 for the size view. It stays 0 if the key is refused.
    int startPage, wantPage, wantNext;
    float wantZoom;
  } cases[] = {
      {"a playing cry", 1, 1, MENU_KEY_RIGHT, 0, 0, 0, 0.0f},
      {"an unknown entry", unknown, 0, MENU_KEY_RIGHT, 0, 0, 0, 0.0f},
      {"free view", 1, 0, MENU_KEY_RIGHT, 0, 1, 4, 2.0f},
      {"size view", 1, 0, MENU_KEY_RIGHT, 1, 2, 5, 1.5f},
      {"no page past the size view", 1, 0, MENU_KEY_RIGHT, 2, 2, 0, 0.0f},
      {"back to the data page", unknown, 1, MENU_KEY_LEFT, 1, 0, 2, 1.5f},
  };
  for (const auto& c : cases) {
    pda_fakes().memo = {c.id};
    pdaSceneWork.search.sort = 5;
    pdaMemoLoadVexlorn();
    pdaSceneWork.currentIndex = 0;
    // Matches the state to the page the case starts on, as the viewer would have left it.
    pdaSceneWork.state = c.startPage == 0 ? 2 : c.startPage == 1 ? 4 : 5;
    pdaSceneWork.page = c.startPage;
    pdaSceneWork.cryRunning = c.cryRunning;
    pdaSceneWork.inDetails = 1;
    pdaSceneWork.infoAlpha = pdaSceneWork.infoAlphaTarget = 0.0f;
    // Cleared for each case, so the values of an earlier page change can't satisfy a case in which
    // nothing should happen.
    pdaSceneWork.nextState = 0;
    pdaSceneWork.orbitZoom = 0.0f;
    pdaPad = PdaPadRecord{};
    pdaPad.triggered = c.key;
    pdaModelViewerControl(nullptr, 1);
    EXPECT_EQ(pdaSceneWork.page, c.wantPage) << c.name;
    EXPECT_EQ(pdaSceneWork.nextState, c.wantNext) << c.name;
    if (c.wantPage != c.startPage) {
      // A page change goes through state 13 while the model fades to alpha 0, and nextState says
      // where to go from there. Left is allowed even with a cry running and for an unknown entry.
      EXPECT_EQ(pdaSceneWork.state, 13) << c.name;
      EXPECT_EQ(pdaSceneWork.modelAlphaTarget, 0.0f) << c.name;
      EXPECT_EQ(pdaSceneWork.orbitZoom, c.wantZoom) << c.name;
    }
  }
}

TEST_F(PdaMemo, ANinthCryOverwritesTheOldestAndEveryAlphaDrawnIsFinite) {
  // A wave of four samples for species 1's cry.
  auto* wave = static_cast<uint8_t*>(pc_lowmem_alloc(8));
  // The first byte is the number of samples, and the four samples follow as signed bytes, so 0xF6
  // is -10 and 0x80 is -128.
  const uint8_t samples[] = {4, 10, 0xF6, 40, 0x80};
  memcpy(wave, samples, sizeof samples);
  vexlorn_nakigoe_data[0] = kxtest::addr32(wave);
  vexlorn_nakigoe_data_number = 1;
  species({1, "ONE", 0, 0, 0, 0, 0, 77});
  // The cry lookup needs a work creature. If its address is 0, the lookup fails and nothing is
  // played.
  auto* creature = static_cast<uint8_t*>(pc_lowmem_alloc(512));
  pdaMemoCreature = kxtest::addr32(creature);
  pda_fakes().memo = {1};
  pdaSceneWork.search.sort = 5;
  pdaMemoLoadVexlorn();
  pdaMemoClearTrails();
  for (int i = 0; i < 8; ++i) pdaMemoPushCry();
  // The head moves on before a trail is written, so the first press fills slot 1 and the eighth
  // fills slot 0, with no slot left free.
  EXPECT_EQ(pdaStatLineHead, 0);
  for (const PdaStatLine& t : pdaStatLines) {
    EXPECT_EQ(t.data, kxtest::addr32(wave));
    EXPECT_EQ(t.voice, 77u);
  }
  EXPECT_EQ(pda_fakes().count("sound start 77"), 8);
  // Age the ring, then a ninth press takes the oldest trail's place (the one after the head).
  WindowWork w = window();
  WinSprite s = sprite(5000);
  pdaSceneWork.listAlpha = 1.0f;
  // Three frames of drawing move the trails on, so the trail that is overwritten differs visibly
  // from a new one.
  for (int f = 0; f < 3; ++f) pdaMemoCryDraw(&w, &s);
  const float waitBefore = float(pdaStatLines[0].wait);
  pdaMemoPushCry();
  EXPECT_EQ(pdaStatLineHead, 1);
  EXPECT_EQ(pdaStatLines[1].segments, 1);
  EXPECT_EQ(pdaStatLines[1].height, 255.0f);
  EXPECT_EQ(pdaStatLines[1].wait, 0);
  // The ends of the fading span are equal, so its length is zero. An alpha found by dividing by
  // that length would not be a finite number, which the checks below guard against.
  EXPECT_EQ(pdaStatLines[1].drawn, pdaStatLines[1].lifted) << "no fading span yet";
  EXPECT_EQ(pdaStatLines[0].speed, 0.5f + 0.2f) << "the previous head fades faster";
  // The previous trail's wait goes up by the whole length of its wave, four samples and two ends,
  // 4 + 2 = 6.
  EXPECT_EQ(float(pdaStatLines[0].wait), waitBefore + 6.0f) << "and its hold ends (four samples, two ends)";
  // Only the new trail left: its points keep the full alpha.
  for (int i = 0; i < 8; ++i) {
    // A trail without data isn't drawn, so this leaves slot 1, the trail of the ninth press.
    if (i != 1) pdaStatLines[i].data = 0;
  }
  menu_fakes().prims.clear();
  pdaMemoCryDraw(&w, &s);
  // The new trail has a single segment, which gives one primitive.
  ASSERT_EQ(menu_fakes().prims.size(), 1u);
  EXPECT_EQ(menu_fakes().prims[0].rgba[3], 255);
  // Through growing, holding and fading, no point is drawn with an alpha from a bad number.
  int faded = 0;
  for (int f = 0; f < 200; ++f) {
    menu_fakes().prims.clear();
    pdaMemoCryDraw(&w, &s);
    for (const PdaStatLine& t : pdaStatLines) {
      ASSERT_TRUE(std::isfinite(t.drawn) && std::isfinite(t.lifted) && std::isfinite(t.height));
    }
    for (const DrawnPrim& p : menu_fakes().prims) {
      // Four numbers are the x and y of two points, one line piece of the wave.
      ASSERT_EQ(p.xy.size(), 4u);
      EXPECT_EQ(p.rgba[0], 54);
      // Counts the points that have faded completely. The total must be above zero in the end,
      // which shows that 200 frames were enough to reach the fading.
      faded += p.rgba[3] == 0;
    }
  }
  EXPECT_GT(faded, 0) << "the trails fade out in the end";
  EXPECT_GT(pdaStatLines[1].drawn, 0.0f);
}

TEST_F(PdaMemo, AnEntryWhoseCryLookupFailsPlaysNothingAndAddsAnEmptyTrail) {
  pda_fakes().memo = {1};
  pdaSceneWork.search.sort = 5;
  pdaMemoLoadVexlorn();
  pdaMemoCreature = 0;  // no work creature: the lookup fails
  pdaMemoClearTrails();
  pdaMemoPushCry();
  // A failed lookup still takes a place in the ring, so the head moves on, but the trail has
  // neither a wave nor a voice.
  EXPECT_EQ(pdaStatLineHead, 1);
  EXPECT_EQ(pdaStatLines[1].data, 0u);
  EXPECT_EQ(pdaStatLines[1].voice, 0u);
  EXPECT_EQ(pda_fakes().count("sound start"), 0);
  menu_fakes().prims.clear();
  WindowWork w = window();
  WinSprite s = sprite(5000);
  pdaMemoCryDraw(&w, &s);
  EXPECT_TRUE(menu_fakes().prims.empty());
}

TEST_F(PdaMemo, TenRowsShowNoScrollBarAndElevenDo) {
  WindowWork w = window();
  const struct {
    int count;
    int index;
    bool shown;
    // The bar's place is 60 + 100 * index / (count - 1). Index 10 of 21 gives 60 + 50 = 110, and
    // index 10 of 11 gives the bottom, 160. With ten entries the bar is hidden and its y isn't
    // checked.
    int16_t y;
  } cases[] = {{10, 0, false, 0}, {11, 0, true, 60}, {11, 10, true, 160}, {21, 10, true, 110}};
  for (const auto& c : cases) {
    pdaMemoIdCount = uint16_t(c.count);
    pdaSceneWork.listY = -27.0f * float(c.index);
    WinSprite s = sprite(3300);
    s.y = 0;
    pdaMemoScrollBarDraw(&w, &s);
    EXPECT_EQ(winSpriteGetDisp(&s) != 0, c.shown) << c.count;
    if (c.shown) EXPECT_EQ(s.y, c.y) << c.count << " at " << c.index;
  }
}

TEST_F(PdaMemo, APageJumpSnapsTheListAndSingleRowsEase) {
  pdaSceneWork.frameTime = 1.0f / 60.0f;
  pdaSceneWork.listY = 0.0f;
  // Ten rows of 27 pixels, which is over the limit of nine rows for a jump.
  pdaSceneWork.listYTarget = -270.0f;
  pdaMemoFades();
  EXPECT_EQ(pdaSceneWork.listY, -270.0f) << "nine rows or more jump";
  pdaSceneWork.listYTarget = -297.0f;
  pdaMemoFades();
  EXPECT_LT(pdaSceneWork.listY, -270.0f);
  EXPECT_GT(pdaSceneWork.listY, -297.0f) << "a single row eases";
  // The distance moved in one frame from -270, as a negative number. The start is restored below
  // so that the fast case covers the same way.
  const float slow = pdaSceneWork.listY + 270.0f;
  pdaSceneWork.listY = -270.0f;
  pdaSceneWork.fastScroll = 2;
  // The easing is scaled by 5 over the interval, so an interval of 2 gives 5/2 of the normal step.
  pdaRepeatInterval = 2;
  pdaMemoFades();
  EXPECT_FLOAT_EQ(pdaSceneWork.listY + 270.0f, slow * 5.0f / 2.0f) << "fast scroll eases 5/2 faster";
  for (int i = 0; i < 200; ++i) pdaMemoFades();
  EXPECT_NEAR(pdaSceneWork.listY, -297.0f, 0.001f) << "and comes to the target";
}

TEST_F(PdaMemo, TheEntryShowsOneOfEqualAbilitiesAndNothingOfAnUnknownEntry) {
  const uint32_t savedCount = vexlorn_tokusei_data_number;
  uint8_t saved[4][12];
  // The test writes into the game's own ability table, so the four records of 12 bytes are kept
  // and put back at the end.
  memcpy(saved, vexlorn_tokusei_data, sizeof saved);
  vexlorn_tokusei_data_number = 4;
  for (uint32_t a = 0; a < 4; ++a) {
    const uint32_t name = 31000 + a;
    // The name's message id is at byte 4 of a record. It is copied because the table is an array
    // of bytes.
    memcpy(&vexlorn_tokusei_data[a][4], &name, 4);
    pda_fakes().texts[name] = "ABILITY" + std::to_string(a);
  }
  // The weight is in tenths, so 123 is printed through two values, 12 and 3. The height of 507
  // goes through the right-aligned print.
  species({1, "ONE", 0, 0, 0, 123, 507});
  species({2, "TWO", 0, 0, 0, 5, 7});
  vexlornDataBiosSetTokuseiDataId(vexlornDataBiosGetPtr(1), 0, 2);
  // Both ability places hold the same id, so the entry must print it once. Species 2 has two
  // different ones and prints both.
  vexlornDataBiosSetTokuseiDataId(vexlornDataBiosGetPtr(1), 1, 2);
  vexlornDataBiosSetTokuseiDataId(vexlornDataBiosGetPtr(2), 0, 2);
  vexlornDataBiosSetTokuseiDataId(vexlornDataBiosGetPtr(2), 1, 3);
  const uint16_t unknown = uint16_t(2 | PDA_MEMO_UNKNOWN);
  const struct {
    uint16_t id;
    int abilities;
    std::vector<std::string> want;
  } cases[] = {
      {1,
       1,
       {"print 206 0 0 #", "print 231 0 0 ABILITY2", "print right 207", "value 52 12", "value 53 3", "print 6300"}},
      {2, 2, {"print 231 0 0 ABILITY3"}},
      {unknown, 0, {"print 206 0 0 #", "print 14113", "print 14107", "print 14106", "value 49 14108", "sprite 93 0 0"}},
  };
  for (const auto& c : cases) {
    pda_fakes().memo = {c.id};
    pdaSceneWork.search.sort = 5;
    pdaMemoLoadVexlorn();
    pdaSceneWork.currentIndex = 0;
    // Cleared after loading, so the counts below cover just the drawing of this entry.
    pda_fakes().calls.clear();
    WindowWork w = window();
    WinSprite s = sprite(4200);
    pdaMemoEntryDraw(&w, &s);
    EXPECT_EQ(pda_fakes().count("print 231"), c.abilities) << c.id;
    for (const std::string& want : c.want) EXPECT_GE(pda_fakes().count(want), 1) << c.id << ": " << want;
  }
  // The log still holds the last case, the unknown entry, where sprite 93 takes the place of each
  // type picture.
  EXPECT_EQ(pda_fakes().count("sprite 93"), 2) << "both type places";
  vexlorn_tokusei_data_number = savedCount;
  memcpy(vexlorn_tokusei_data, saved, sizeof saved);
}

// The memo's menus over the screen fixture: the top menu (58), the search (206) and the
// details (162, 62) run the memo's callbacks; the rest are plain windows.
class PdaMemoFlow : public PdaMemo {
 protected:
  void SetUp() override {
    // The base fixture comes first, as the menus here are added to its tables and then installed
    // with them.
    PdaMemo::SetUp();
    int first = 3800;
    // Eleven menus that need no callbacks here. They take items 3800 to 3810, one each, so their
    // ids don't meet those of the menus below.
    for (int id : {59, 54, 55, 56, 57, 150, 161, 60, 63, 61, 159}) {
      menu(id, 0, 0, 0, rows(first, 1));
      ++first;
    }
    const void* tick = reinterpret_cast<const void*>(&fn_8003D1FC);
    menu(53, 0, 0, 0, rows(3840, 1), nullptr, nullptr, tick);
    menu(58, 1, 4, 4, rows(3850, 1), reinterpret_cast<const void*>(&pdaMemoTopCursor),
         reinterpret_cast<const void*>(&pdaUpdateFadeAndSelect), tick);
    menu(206, 1, 4, 4, rows(3860, 1), reinterpret_cast<const void*>(&pdaMemoSearchCursor),
         reinterpret_cast<const void*>(&pdaMemoSearchButton), tick);
    menu(162, 1, 4, 1, rows(3870, 1), reinterpret_cast<const void*>(&pdaMemoDetailsCursor));
    menu(62, 0, 4, 0, rows(3880, 1), reinterpret_cast<const void*>(&pdaMemoDetailsCursor), nullptr, tick);
    // Installs the tables a second time, since the base fixture did so before these menus were
    // added.
    install();
    // The running memo then uses its own block, so the guard bytes of the base fixture say nothing
    // in these tests.
    pdaMemoIds = 0;  // the memo allocates its own
  }
  // Frames without keys until the memo's fades have settled.
  void settle(int frames = 40) {
    for (int i = 0; i < frames; ++i) step(0);
  }
};

TEST_F(PdaMemoFlow, AnEmptyMemoTakesOnlyBAndEnds) {
  start([] { pdaStrategyMemoRun(); });
  ASSERT_TRUE(wait_ready(58));
  settle();
  // With no entry there is nothing to open or search. Neither key may end the memo or play sound
  // 36.
  press(kPadA);
  press(kPadX);
  settle(5);
  EXPECT_FALSE(finished());
  EXPECT_EQ(pda_fakes().count("sound start 36"), 0);
  press(kPadB);
  ASSERT_TRUE(wait_finished(120));
  EXPECT_EQ(pda_fakes().count("sound start 37"), 1);
  // The list and the work creature belong to one run, so both addresses must be 0 after it.
  EXPECT_EQ(pdaMemoIds, 0u) << "the id list is released";
  EXPECT_EQ(pdaMemoCreature, 0u);
}

TEST_F(PdaMemoFlow, TheListLeadsToTheDataPageAndBackToTheTopMenu) {
  species({1, "ONE", 0, 0, 0, 10, 10});
  species({2, "TWO", 0, 0, 0, 20, 20});
  pda_fakes().memo = {1, 2};
  start([] { pdaStrategyMemoRun(); });
  ASSERT_TRUE(wait_ready(58));
  EXPECT_EQ(pdaMemoIdCount, 2);
  EXPECT_EQ(pdaSceneWork.listLast, 2);
  settle();
  // Opens the entry under the cursor. The list fades out first, so the wait for the data page is
  // given a higher limit.
  press(kPadA);
  ASSERT_TRUE(wait_ready(162, 120)) << "the data page";
  EXPECT_EQ(pdaSceneWork.inDetails, 1);
  EXPECT_EQ(pdaSceneWork.page, 0);
  EXPECT_NE(windowSearchID(60), nullptr);
  EXPECT_EQ(fn_8004BDFC(), 2) << "the PDA knows the details are shown";
  settle();
  press(kPadB);
  ASSERT_TRUE(wait_ready(58, 120)) << "back on the top menu";
  EXPECT_EQ(pdaSceneWork.inDetails, 0);
  EXPECT_EQ(pdaSceneWork.detailRoomShown, 0) << "the list room again";
  settle();
  press(kPadB);
  ASSERT_TRUE(wait_finished(120));
}

TEST_F(PdaMemoFlow, ASearchThatFindsNothingSaysSoUntilAIsPressedAgain) {
  // Colour 4, while the search below asks for colour 2, so no entry can match.
  species({1, "ONE", 4});
  pda_fakes().memo = {1};
  start([] { pdaStrategyMemoRun(); });
  ASSERT_TRUE(wait_ready(58));
  settle();
  press(kPadX);
  ASSERT_TRUE(wait_ready(206, 120)) << "the search";
  settle();
  // The colour row: open it, take colour 2, close it.
  press(kPadDown);
  EXPECT_EQ(pdaSceneWork.search.searchRow, 1);
  press(kPadA);
  settle(80);  // the panel slides in
  EXPECT_EQ(pdaSceneWork.searchOpen, 1);
  EXPECT_EQ(pdaSceneWork.search.panelX, 0.0f);
  press(kPadDown);
  // The option cursor starts at 0, and two presses bring it to 2, which the next A stores as the
  // filter.
  press(kPadDown);
  press(kPadA);
  settle(80);
  EXPECT_EQ(pdaSceneWork.search.colourFilter, 2);
  // From the colour row, row 1, three presses reach row 4, where A starts the search.
  for (int i = 0; i < 3; ++i) press(kPadDown);
  EXPECT_EQ(pdaSceneWork.search.searchRow, 4);
  press(kPadA);
  EXPECT_EQ(pdaSceneWork.search.resultState, 2u) << "nothing found";
  // This press just takes the message away. The search stays open, with the filter still set.
  press(kPadA);
  EXPECT_EQ(pdaSceneWork.search.resultState, 0u);
  // B rebuilds the whole list and leaves the search, which closes.
  press(kPadB);
  ASSERT_TRUE(wait_ready(58, 120));
  // The failed search left the list empty, so the one entry shows that B has rebuilt it without
  // the filter.
  EXPECT_EQ(pdaMemoIdCount, 1);
  settle();
  EXPECT_EQ(windowSearchID(206), nullptr);
  press(kPadB);
  ASSERT_TRUE(wait_finished(120));
}

// A search that finds entries ends on A and the top menu shows the found entries, not the
// search screen again.
TEST_F(PdaMemoFlow, AFinishedSearchShowsItsResultsOnTheTopMenu) {
  species({1, "ONE", 4});
  // Two of the three species have colour 2, so a filtered list of two can be told from the whole
  // list.
  species({2, "TWO", 2});
  species({3, "SIX", 2});
  pda_fakes().memo = {1, 2, 3};
  start([] { pdaStrategyMemoRun(); });
  ASSERT_TRUE(wait_ready(58));
  settle();
  press(kPadX);
  ASSERT_TRUE(wait_ready(206, 120)) << "the search";
  settle();
  press(kPadDown);
  press(kPadA);
  settle(80);
  press(kPadDown);
  press(kPadDown);
  press(kPadA);
  settle(80);
  ASSERT_EQ(pdaSceneWork.search.colourFilter, 2);
  for (int i = 0; i < 3; ++i) press(kPadDown);
  press(kPadA);
  // A result of 1 means that entries were found. The list already holds them, and the next A
  // leaves the search.
  ASSERT_EQ(pdaSceneWork.search.resultState, 1u);
  EXPECT_EQ(pdaMemoIdCount, 2);
  press(kPadA);
  ASSERT_TRUE(wait_ready(58, 120)) << "back on the top menu";
  settle();
  EXPECT_EQ(windowSearchID(206), nullptr) << "the search screen is not opened again";
  // Leaving by A must not rebuild the list as B does, or all three entries would be back.
  EXPECT_EQ(pdaMemoIdCount, 2) << "the found entries stay listed";
  press(kPadB);
  ASSERT_TRUE(wait_finished(120));
}

TEST_F(PdaMemoFlow, TheCryPanelClosesByItselfWhenTheLastCryHasFinished) {
  auto* wave = static_cast<uint8_t*>(pc_lowmem_alloc(8));
  const uint8_t samples[] = {2, 10, 0xF6};
  memcpy(wave, samples, sizeof samples);
  vexlorn_nakigoe_data[0] = kxtest::addr32(wave);
  vexlorn_nakigoe_data_number = 1;
  species({1, "ONE", 0, 0, 0, 0, 0, 77});
  pda_fakes().memo = {1};
  start([] { pdaStrategyMemoRun(); });
  ASSERT_TRUE(wait_ready(58));
  settle();
  press(kPadA);
  ASSERT_TRUE(wait_ready(162, 120));
  settle();
  // Set before the key, because the panel looks at the sound's status in its frames and would
  // close at once if the cry didn't seem to play.
  pda_fakes().soundStatus = 2;  // the cry plays
  press(kPadA);
  settle(3);
  EXPECT_EQ(pda_fakes().count("sound start 77"), 1);
  EXPECT_EQ(pdaSceneWork.cryRunning, 1);
  EXPECT_NE(windowSearchID(62), nullptr) << "the cry panel";
  // The head points at the trail just added, so its data is the wave of this species.
  EXPECT_EQ(pdaStatLines[pdaStatLineHead].data, kxtest::addr32(wave));
  press(kPadA);
  settle(3);
  EXPECT_EQ(pda_fakes().count("sound start 77"), 2) << "A plays it again";
  // Right is refused while cryRunning is set, as a model page would otherwise open under the cry
  // panel.
  press(kPadRight);
  settle(3);
  EXPECT_EQ(pdaSceneWork.page, 0) << "no paging while the cry plays";
  // No key is pressed after this. The status alone has to close the panel and give the keys back
  // to menu 162.
  pda_fakes().soundStatus = 0;  // the last cry has finished
  settle(3);
  EXPECT_EQ(pdaSceneWork.cryRunning, 0);
  ASSERT_TRUE(wait_ready(162, 120)) << "the data page takes the keys again";
  press(kPadB);
  ASSERT_TRUE(wait_ready(58, 120));
  settle();
  press(kPadB);
  ASSERT_TRUE(wait_finished(120));
}

}  // namespace
