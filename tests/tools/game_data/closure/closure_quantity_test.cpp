// The quantity menus' (91-94) layout rows on the closure's disc, in an order of their own
// (menu 93's first) where the digit markers' drawing forms their address, beside a copy
// another function forms: the build places the rows from that drawing's code, and each row
// holds its menu's number of digits and leads to that many digit entries of its menu's
// chain. (The menus' cursors over those digits: closure_chain_test.cpp.)
#include <stdint.h>
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "kx/kx_uses.h"
#include "menu/bag_panels.h"
#include "menu/menu_data.h"

namespace closure_quantity {
namespace {

using ::testing::HasSubstr;

// A quantity menu's digits as the game gives them: menus 91 and 93 two, 92 and 94 three.
s32 digits_of(s32 menu) { return menu == 92 || menu == 94 ? 3 : 2; }

TEST(GameDataClosureQuantity, TheLayoutRowsArePlacedFromTheMarkersDrawingAndEachHoldsItsMenusDigits) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  ASSERT_EQ(closure().located.count("menuQuantityLayouts"), 1u);
  ASSERT_EQ(closure().decoys.count("menuQuantityLayouts"), 1u);
  const uint32_t at = closure().located.at("menuQuantityLayouts");
  EXPECT_NE(at, closure().decoys.at("menuQuantityLayouts"));
  char head[96];
  snprintf(head, sizeof head, "\n  menuQuantityLayouts: step 2, 0x%08X, ", at);
  const size_t line = report.find(head);
  ASSERT_NE(line, std::string::npos) << report;
  EXPECT_THAT(report.substr(line + 1, report.find('\n', line + 1) - line - 1), HasSubstr(" in fn_80014234"));

  closure_relocate();
  // The disc's rows in its own order: where a row's place is taken for its menu, menus 92
  // and 93 get the other's number of digits.
  EXPECT_EQ(menuQuantityLayouts[0].menuId, 93);
  EXPECT_EQ(menuQuantityLayouts[1].menuId, 91);
  std::set<s32> menus;
  for (const MenuQuantityLayout& l : menuQuantityLayouts) menus.insert(l.menuId);
  EXPECT_EQ(menus, (std::set<s32>{91, 92, 93, 94})) << "one row a menu";
  for (s32 menu = 91; menu <= 94; ++menu) {
    SCOPED_TRACE(menu);
    const MenuQuantityLayout* l = menuQuantityLayoutFind(menu);
    ASSERT_NE(l, nullptr);
    const s32 n = digits_of(menu);
    EXPECT_EQ(l->count, n);
    // Each digit: the item that shows it and its two markers, in the menu's chain after its
    // frame, the digits first, then the markers two by two.
    const std::vector<uint32_t> ids = closure_chain_ids(uint32_t(menu));
    ASSERT_EQ(ids.size(), size_t(1 + 3 * n + 3));
    const MenuQuantityDigit* d = kx_ptr<const MenuQuantityDigit>(l->digits);
    ASSERT_NE(d, nullptr);
    for (s32 j = 0; j < n; ++j) {
      EXPECT_EQ(u32(d[j].item), ids[size_t(1 + j)]) << j;
      EXPECT_EQ(u32(d[j].markers[0]), ids[size_t(1 + n + 2 * j)]) << j;
      EXPECT_EQ(u32(d[j].markers[1]), ids[size_t(2 + n + 2 * j)]) << j;
    }
  }
}

}  // namespace
}  // namespace closure_quantity
