// The items of the menus whose item ids nobody gives (the PC item storage's list, the bag's
// quantity menus) as the build binds them from the closure's disc, where they hang on
// their menu's record in the order the console's game lists them, a frame without a handler
// among them: walked from the record as the menu core walks them, each item holds the
// program's handler for its place, and called through its slot the storage's cursor item
// follows the cursor row.
#include <stdint.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "menu/bag_panels.h"
#include "menu/menu_data.h"
#include "menu/pc_terminal.h"
#include "menu/win_sprite.h"

namespace closure_chains {
namespace {

using Draw = void (*)(WindowWork*, WinSprite*);
uint32_t fn32(Draw f) { return uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<const void*>(f))); }
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// The handler words of a menu's items in chain order, from its record's first item to the
// one marked last.
std::vector<uint32_t> chain_of(uint32_t menu) {
  std::vector<uint32_t> words;
  uint32_t id = be16(kx_gamedata_menu_data + 28 * menu + 4);
  for (uint32_t step = 0; step < MENU_ITEM_MAX && id < MENU_ITEM_MAX; ++step) {
    const uint8_t* item = kx_gamedata_menu_item + 28 * id;
    words.push_back(closure_be32(item + 20));
    if (item[0] & 0x40) break;
    id = be16(item + 24);
  }
  return words;
}

TEST(GameDataClosureChains, EachChainedItemHoldsTheHandlerOfItsPlace) {
  closure_relocate();
  EXPECT_EQ(chain_of(37), (std::vector<uint32_t>{0, fn32(&itemStorageListDrawCB), fn32(&itemStorageCursorCB),
                                                 fn32(&itemStoragePickedCB), fn32(&itemStorageArrowDownCB),
                                                 fn32(&itemStorageArrowUpCB), fn32(&itemStorageTitleCB),
                                                 fn32(&itemStorageHelpCB), 0}));
  for (uint32_t menu = 91; menu <= 94; ++menu) {
    SCOPED_TRACE(menu);
    const uint32_t digits = menu == 91 || menu == 93 ? 2 : 3;
    std::vector<uint32_t> want = {0};
    want.insert(want.end(), digits, fn32(&menuPocket2PrintNumMenu));
    want.insert(want.end(), 2 * digits, fn32(&fn_80014234));
    want.push_back(fn32(&menuPocket2PrintPrice));
    want.insert(want.end(), 2, fn32(&fn_80014550));
    EXPECT_EQ(chain_of(menu), want);
  }
  // The report has no handler slot left to a stand-in.
  EXPECT_THAT(closure_text(VASK_CLOSURE_REPORT), ::testing::HasSubstr("handlers missing from the program: 0 slots"));
}

TEST(GameDataClosureChains, TheStoragesCursorAndUpArrowItemsFollowTheListThroughTheirSlots) {
  closure_relocate();
  const std::vector<uint32_t> words = chain_of(37);
  ASSERT_EQ(words.size(), 9u);
  const auto call = [&](size_t place, WinSprite& sprite) {
    reinterpret_cast<Draw>(uintptr_t(words[place]))(nullptr, &sprite);
  };
  WinSprite sprite{};
  storageCursor = 3, storageScroll = 0.0f, storageScrollShift = 0;
  call(2, sprite);
  EXPECT_EQ(sprite.y, 3 * 31 + 154);
  storageTop = 0;
  sprite.flags = 0x03;
  call(5, sprite);
  EXPECT_EQ(sprite.flags & 0x02, 0);
  storageTop = 4;
  call(5, sprite);
  EXPECT_EQ(sprite.flags & 0x02, 0x02);
  storageTop = 0, storageCursor = 0;
}

}  // namespace
}  // namespace closure_chains
