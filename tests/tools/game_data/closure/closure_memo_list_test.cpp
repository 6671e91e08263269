// The memo's list window as the build binds it from the closure's disc: a menu known by one
// of its items (797), not by its id, whose chain holds a frame, the list's items, the scroll
// bar and the two arrows, beside a window of the same shape that lacks item 797. Walked from
// the menu's record as the menu core walks it and called through the items' slots, the bar
// follows the list and each arrow shows only while rows lie on its side.
#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "pda/pda.h"
#include "pda/pda_memo.h"
#include "support/player_disc_facts.h"

namespace closure_memo_list {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Draw = void (*)(WindowWork*, WinSprite*);

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

struct Item {
  uint32_t id, word;
};

// A menu's items in chain order, from its record's first item to the one marked last.
std::vector<Item> chain_of(uint32_t menu) {
  std::vector<Item> items;
  uint32_t id = be16(kx_gamedata_menu_data + 28 * menu + 4);
  for (uint32_t step = 0; step < MENU_ITEM_MAX && id < MENU_ITEM_MAX; ++step) {
    const uint8_t* item = kx_gamedata_menu_item + 28 * id;
    items.push_back({id, closure_be32(item + 20)});
    if (item[0] & 0x40) break;
    id = be16(item + 24);
  }
  return items;
}

// The menu the disc's facts lay the list window at: the one whose items include 797.
uint32_t list_menu() {
  for (const playerdisc::MenuItems& m : playerdisc::menu_items())
    if (std::find(m.ids.begin(), m.ids.end(), 797) != m.ids.end()) return m.menu;
  ADD_FAILURE() << "no menu of the facts holds item 797";
  return 0;
}

// The place and size the disc's item table holds for an item.
int16_t item_field(uint32_t id, uint32_t at) { return int16_t(be16(kx_gamedata_menu_item + 28 * id + at)); }

TEST(GameDataClosureMemoList, TheListWindowsChainIsFoundByItsItemAndHoldsTheBarAndArrowsInTheirPlaces) {
  closure_relocate();
  const std::vector<Item> items = chain_of(list_menu());
  ASSERT_EQ(items.size(), 7u);
  const auto fn32 = [](Draw f) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); };
  const std::vector<uint32_t> want = {0,
                                      fn32(&pdaMemoListDraw),
                                      fn32(&pdaMemoListDraw),
                                      fn32(&pdaMemoScrollBarDraw),
                                      fn32(&pdaMemoDownArrowDraw),
                                      fn32(&pdaMemoUpArrowDraw),
                                      fn32(&pdaMemoListDraw)};
  for (size_t k = 0; k < items.size(); ++k) EXPECT_EQ(items[k].word, want[k]) << k;
  EXPECT_EQ(items[1].id, 797u);
  EXPECT_EQ(items[6].id, 798u);
  // The report says which menu the item named and binds no handler of the window of the same
  // shape before it.
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  EXPECT_THAT(report, HasSubstr("\n  kx_gamedata_menu_item along kx_gamedata_menu_data row " +
                                std::to_string(list_menu()) + ", the one whose chain holds item 797 ("));
  EXPECT_THAT(report, Not(HasSubstr("kx_gamedata_menu_item along kx_gamedata_menu_data row holding item 797")));
  EXPECT_THAT(report, Not(::testing::ContainsRegex("\n  kx_gamedata_menu_[a-z]+ row [0-9]+ slot \\+0x")));
}

TEST(GameDataClosureMemoList, TheBarFollowsTheListAndEachArrowShowsOnlyWhileRowsLieOnItsSide) {
  closure_relocate();
  const std::vector<Item> items = chain_of(list_menu());
  ASSERT_EQ(items.size(), 7u);
  const Item &bar = items[3], &down = items[4], &up = items[5];
  const f32 top = item_field(bar.id, 4), travel = item_field(bar.id, 8);
  const f32 down_y = item_field(down.id, 4), up_y = item_field(up.id, 4);
  ASSERT_GT(travel, 0.0f);
  ASSERT_NE(down_y, up_y);
  const auto call = [](const Item& item, WindowWork& window, WinSprite& sprite) {
    sprite = WinSprite{};
    sprite.itemId = s16(item.id);
    sprite.flags = 0x05;  // in use, hidden
    reinterpret_cast<Draw>(uintptr_t(item.word))(&window, &sprite);
  };
  const u16 saved_count = pdaMemoIdCount;
  const u32 saved_entries = pdaMemoEntryCount;
  const PdaSceneWork saved = pdaSceneWork;
  // Rows of the list, entries of the memo, the selected row and the list's offset (a row is
  // 27 pixels): the bar shown past 10 rows at its top plus the share of the travel the
  // offset has come of the last row's; the down arrow while a row lies below the selection
  // and the memo has entries, the up arrow while one lies above.
  const struct {
    const char* name;
    u16 rows;
    u32 entries;
    s32 index;
    f32 listY;
    bool bar;
    f32 share;
    bool down, up;
  } cases[] = {
      {"ten rows: no bar", 10, 10, 0, 0.0f, false, 0.0f, true, false},
      {"eleven rows, at the top", 11, 11, 0, 0.0f, true, 0.0f, true, false},
      {"eleven rows, half way", 11, 11, 5, -135.0f, true, 0.5f, true, true},
      {"eleven rows, at the last", 11, 11, 10, -270.0f, true, 1.0f, false, true},
      {"twenty rows, easing toward the second", 20, 20, 1, -13.5f, true, 13.5f / 19.0f / 27.0f, true, true},
      {"a filtered list of one row", 1, 20, 0, 0.0f, false, 0.0f, false, false},
      {"an empty memo", 0, 0, 0, 0.0f, false, 0.0f, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pdaMemoIdCount = c.rows;
    pdaMemoEntryCount = c.entries;
    pdaSceneWork.currentIndex = c.index;
    pdaSceneWork.listY = c.listY;
    pdaSceneWork.listAlpha = 0.5f;
    pdaSceneWork.blinkPhase = 0.1f;  // the arrows bob by 4 × sin(4π × 0.1) pixels, the up one the other way
    WindowWork window{};
    WinSprite sprite{};
    call(bar, window, sprite);
    EXPECT_EQ(window.color[3], 127);
    EXPECT_EQ((sprite.flags & 0x02) != 0, c.bar);
    if (c.bar) {
      EXPECT_EQ(sprite.y, s16(top + c.share * travel));
    }
    call(down, window, sprite);
    EXPECT_EQ((sprite.flags & 0x02) != 0, c.down);
    EXPECT_EQ(sprite.y, s16(down_y + 4.0 * sin(4.0 * M_PI * 0.1)));
    call(up, window, sprite);
    EXPECT_EQ((sprite.flags & 0x02) != 0, c.up);
    EXPECT_EQ(sprite.y, s16(up_y + 4.0 * sin(4.0 * M_PI * 0.1 + M_PI)));
  }
  pdaMemoIdCount = saved_count;
  pdaMemoEntryCount = saved_entries;
  pdaSceneWork = saved;
}

}  // namespace
}  // namespace closure_memo_list
