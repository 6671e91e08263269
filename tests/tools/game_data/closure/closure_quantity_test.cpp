// The quantity menus (91-94) on the closure's disc, whose layout rows stand in an order of
// their own (menu 93's first) where the digit markers' drawing forms their address, beside
// a copy another function forms: the build places the rows from that drawing's code, each
// row holds its menu's number of digits and leads to that many digit entries of its menu's
// chain, and a quantity menu opened by the menu core moves its cursor over as many digits
// as its own row gives, stopping at either end, and counts the selected digit up and down.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "kx/kx_uses.h"
#include "menu/bag_panels.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/msgctrl.h"

namespace closure_quantity {
namespace {

using ::testing::HasSubstr;

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// A quantity menu's digits as the game gives them: menus 91 and 93 two, 92 and 94 three.
s32 digits_of(s32 menu) { return menu == 92 || menu == 94 ? 3 : 2; }

// A menu's item ids in chain order, from its record's first item to the one marked last.
std::vector<uint32_t> chain_ids(uint32_t menu) {
  std::vector<uint32_t> ids;
  uint32_t id = be16(kx_gamedata_menu_data + 28 * menu + 4);
  for (uint32_t step = 0; step < MENU_ITEM_MAX && id < MENU_ITEM_MAX; ++step) {
    ids.push_back(id);
    if (kx_gamedata_menu_item[28 * id] & 0x40) break;
    id = be16(kx_gamedata_menu_item + 28 * id + 24);
  }
  return ids;
}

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
    const std::vector<uint32_t> ids = chain_ids(uint32_t(menu));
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

// One press of controller 1's buttons, and its release, each a frame of the menu core.
void press(u16 buttons) {
  InputPad& pad = _inputPads[0];
  pad.id = 1;
  pad.status = 0;
  pad.current.button = buttons;
  menuDaemon();
  pad.current.button = 0;
  menuDaemon();
}

// The digit a digit item shows, drawn through its own slot.
u32 shown(WindowWork* w, uint32_t item) {
  WinSprite* s = windowSearchItemID(w, s16(item));
  if (s == nullptr) return 77;
  _msgctrlStoreValue(52, 77);
  winSpriteDraw(w, s);
  return msgctrlGetValue(52);
}

// Opened by the menu core from the disc's records, each quantity menu's cursor runs from its
// slot: right stops at the ones digit its row gives, left at the leftmost, and up and down
// count the selected digit's place.
TEST(GameDataClosureQuantity, EachMenusCursorMovesOverTheDigitsOfItsOwnRow) {
  closure_relocate();
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  static MenuVexlornQuantityArgs* const args =
      static_cast<MenuVexlornQuantityArgs*>(pc_lowmem_alloc(sizeof(MenuVexlornQuantityArgs)));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  kxgfxState->frameRetraces = 1;
  memset(_inputPads, 0, sizeof _inputPads);
  constexpr u16 kPadLeft = 0x0001, kPadRight = 0x0002, kPadDown = 0x0004, kPadUp = 0x0008;
  struct Case {
    const char* what;
    s32 menu, count, maximum;
    std::vector<u16> presses;
    s32 selected;  // the digit the cursor ends on
    s32 after;  // the count after the presses
  };
  const Case cases[] = {
      {"91: right stops at the ones", 91, 42, 99, {kPadRight, kPadRight, kPadRight}, 1, 42},
      {"91: up on the ones", 91, 42, 99, {kPadRight, kPadUp}, 1, 43},
      {"92: right stops at the ones", 92, 305, 999, {kPadRight, kPadRight, kPadRight, kPadRight}, 2, 305},
      {"92: up on the hundreds", 92, 305, 999, {kPadUp}, 0, 405},
      {"92: left stops at the hundreds", 92, 305, 999, {kPadRight, kPadLeft, kPadLeft, kPadLeft}, 0, 305},
      {"93: right stops at the ones", 93, 17, 99, {kPadRight, kPadRight, kPadRight}, 1, 17},
      {"93: down on the tens", 93, 17, 99, {kPadDown}, 0, 7},
      {"94: right reaches the ones", 94, 120, 150, {kPadRight, kPadRight, kPadRight}, 2, 120},
      {"94: down on the ones from the minimum wraps", 94, 1, 150, {kPadRight, kPadRight, kPadDown}, 2, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const s32 n = digits_of(c.menu);
    const std::vector<uint32_t> ids = chain_ids(uint32_t(c.menu));
    ASSERT_EQ(ids.size(), size_t(1 + 3 * n + 3));
    *args = MenuVexlornQuantityArgs{{10, 20, 30}, 0, c.menu, c.maximum, 1, 0};
    lbl_8047A2FC = c.count;
    menuInit(24);
    menuOpenCustom(c.menu, 0, nullptr, 0, 0, 1, u32(reinterpret_cast<uintptr_t>(args)));
    WindowWork* w = windowSearchID(c.menu);
    ASSERT_NE(w, nullptr);
    winSysWork.activeID = c.menu;
    for (int k = 0; k < 60 && w->phase != 2; ++k) menuDaemon();
    ASSERT_EQ(w->phase, 2);
    for (const u16 p : c.presses) press(p);
    EXPECT_EQ(w->cursor.offset, c.selected);
    EXPECT_EQ(lbl_8047A2FC, c.after);
    // The digit items show the count, leftmost first, as many as the row gives.
    s32 rest = c.after;
    for (s32 j = n - 1; j >= 0; --j, rest /= 10) EXPECT_EQ(shown(w, ids[size_t(1 + j)]), u32(rest % 10)) << j;
    menuCloseCustom(c.menu, 0, 0);
    for (int k = 0; k < 60 && windowSearchID(c.menu) != nullptr; ++k) menuDaemon();
  }
  winSysWork.activeID = 0;
}

}  // namespace
}  // namespace closure_quantity
