// The party menu's move light panel (menu 66) as the build placed it from the closure's disc:
// its four rows' item ids lie where the panel's per-frame handler, at its console address,
// forms their table, away from the decoy another function forms, and each names an item of
// the panel's chain that holds the rows' drawing at its console address. Opened by the menu
// core from the disc's records, the panel marks a row without a move as one the cursor
// cannot rest on, its window's value follows the cursor row by row, and only rows with a
// move print their name.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "closure_disc.h"
#include "closure_drawn.h"
#include "kx/kx_gfx.h"
#include "kx/kx_input.h"
#include "kx/kx_mem.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/party_menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/msgctrl.h"
#include "pc_lowmem.h"
#include "records/vexlorn_grow.h"

namespace closure_move_light {
namespace {

using ::testing::HasSubstr;

constexpr uint32_t kPanel = 66;
constexpr uint32_t kRowDrawing = 0x80019938;

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// The disc's bytes at a console address of its data.
const uint8_t* on_disc(uint32_t address) { return closure().data.data() + (address - closure().data_lo); }

// The panel's item ids in chain order, from the disc's record of the menu.
std::vector<uint32_t> chain_ids() {
  const uint32_t menus = closure().located.at("kx_gamedata_menu_data");
  const uint32_t items = closure().located.at("kx_gamedata_menu_item");
  std::vector<uint32_t> ids;
  uint32_t id = be16(on_disc(menus + 28 * kPanel + 4));
  for (uint32_t step = 0; step < MENU_ITEM_MAX && id < MENU_ITEM_MAX; ++step) {
    const uint8_t* item = on_disc(items + 28 * id);
    ids.push_back(id);
    if (item[0] & 0x40) break;
    id = be16(item + 24);
  }
  return ids;
}

TEST(GameDataClosureMoveLight, TheRowsIdsAreTheTableThePanelsHandlerFormsAndNameItsDrawnRows) {
  const std::string report = closure_text(VASK_CLOSURE_REPORT);
  const char* table = "menuVexlornWazaLightItems";
  ASSERT_EQ(closure().located.count(table), 1u);
  ASSERT_EQ(closure().decoys.count(table), 1u);
  EXPECT_NE(closure().decoys.at(table), closure().located.at(table));
  char head[120];
  snprintf(head, sizeof head, "\n  %s: step 2, 0x%08X, ", table, closure().located.at(table));
  const size_t at = report.find(head);
  ASSERT_NE(at, std::string::npos) << report;
  EXPECT_THAT(report.substr(at + 1, report.find('\n', at + 1) - at - 1), HasSubstr(" in fn_800199F4"));

  closure_relocate();
  const uint8_t* rows = on_disc(closure().located.at(table));
  const std::vector<uint32_t> chain = chain_ids();
  const uint32_t items = closure().located.at("kx_gamedata_menu_item");
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t id = closure_be32(rows + 4 * k);
    EXPECT_EQ(uint32_t(menuVexlornWazaLightItems[k]), id);
    EXPECT_EQ(id, 3731u + uint32_t(k));
    // An item of the panel, whose record holds the rows' drawing at its console address.
    EXPECT_NE(std::find(chain.begin(), chain.end(), id), chain.end());
    EXPECT_EQ(closure_be32(on_disc(items + 28 * id + 20)), kRowDrawing);
  }
}

// The panel opened by the menu core from the disc's records, over a creature whose second
// and fourth move slots are empty.
TEST(GameDataClosureMoveLight, ARowWithoutAMoveCannotBeChosenAndTheValueFollowsTheCursor) {
  closure_relocate();
  static uint8_t* const heap = static_cast<uint8_t*>(pc_lowmem_alloc(4u << 20));
  static MenuWazaStatus* const lines = static_cast<MenuWazaStatus*>(pc_lowmem_alloc(sizeof(MenuWazaStatus)));
  ASSERT_NE(heap, nullptr);
  KXmemInit(0, heap, heap + (4u << 20));
  kxgfxState->frameRetraces = 1;
  memset(_inputPads, 0, sizeof _inputPads);
  *lines = MenuWazaStatus{};
  lines->line[0].name = 0x1000;
  lines->line[2].name = 0x3000;
  for (int k = 0; k < 4; ++k) menuItemBiosSetSelectFlag(3731 + k, 1);
  menuInit(24);
  menuOpenCustom(kPanel, 0, nullptr, 0, 0, 1, u32(reinterpret_cast<uintptr_t>(lines)));
  WindowWork* w = windowSearchID(kPanel);
  ASSERT_NE(w, nullptr);
  winSysWork.activeID = kPanel;
  for (int n = 0; n < 60 && w->phase != 2; ++n) menuDaemon();
  ASSERT_EQ(w->phase, 2);
  EXPECT_EQ(menuItemBiosGetSelectFlag(3731), 1);
  EXPECT_EQ(menuItemBiosGetSelectFlag(3732), 0);
  EXPECT_EQ(menuItemBiosGetSelectFlag(3733), 1);
  EXPECT_EQ(menuItemBiosGetSelectFlag(3734), 0);
  EXPECT_EQ(w->value, 0u);
  constexpr u16 kPadUp = 0x0008, kPadDown = 0x0004;
  const auto press = closure_press;
  press(kPadDown);
  EXPECT_EQ(w->value, 2u) << "the second row has no move: the cursor passes it";
  press(kPadDown);
  EXPECT_EQ(w->value, 2u) << "no row below the third can be chosen";
  press(kPadUp);
  EXPECT_EQ(w->value, 0u);
  // Through each row's slot, only the rows with a move print their name.
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    WinSprite* s = windowSearchItemID(w, s16(3731 + k));
    ASSERT_NE(s, nullptr);
    closure_memo_entry::g_drawn.clear();
    closure_memo_entry::g_recording = true;
    _msgctrlStoreValue(55, 0);
    winSpriteDraw(w, s);
    closure_memo_entry::g_recording = false;
    std::vector<std::string> printed;
    for (const closure_memo_entry::Drawn& d : closure_memo_entry::g_drawn) printed.push_back(d.what);
    const bool named = lines->line[k].name != 0;
    EXPECT_EQ(printed, named ? std::vector<std::string>{"print 231"} : std::vector<std::string>{});
    if (named) EXPECT_EQ(msgctrlGetValue(55), lines->line[k].name);
  }
  menuCloseCustom(kPanel, 0, 0);
  for (int n = 0; n < 60 && windowSearchID(kPanel) != nullptr; ++n) menuDaemon();
  winSysWork.activeID = 0;
}

}  // namespace
}  // namespace closure_move_light
