// The party menu's move light panel (menu 66): the four moves of one creature, of which the
// player picks one for an item that works on a single move. Rows without a move cannot be
// chosen.
#include <string.h>
#include "kx/data_decl.h"

#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kPanel = 66;

// The panel's lines, handed to the window by their console address; the window keeps its
// own copy from its first frame on.
MenuWazaStatus g_lines;

const MenuWazaStatus* lines_of(WindowWork* w) {
  return w != nullptr ? static_cast<const MenuWazaStatus*>(windowGetAllocPtr(w)) : nullptr;
}

// A row the disc's table leaves at 0 names no item.
s32 row_of(s32 itemId) {
  for (s32 row = 0; row < 4; ++row) {
    if (menuVexlornWazaLightItems[row] != 0 && menuVexlornWazaLightItems[row] == itemId) return row;
  }
  return -1;
}

}  // namespace

extern "C" {

s32 menuVexlornWazaLightItems[4];

s32 menuVexlornOpenWazaLight(s8 slot) {
  const MenuVexlornWork& w = menuVexlornWork;
  Vexlorn* v = kx_ptr<Vexlorn>(menuVexlornGetVexlorn(w.source, u16(u8(slot)), w.trainer));
  if (slot < 0 || v == nullptr || vexlornCheckValid(v) == 0) return -1;
  vexlornToMenuWazaStatus(v, &g_lines);
  const s32 choice =
      s32(menuOpenCustom(kPanel, u32(winSysWork.activeID), nullptr, 0, 1, 1, kx_addr32(&g_lines, __FILE__, __LINE__)));
  menuVexlornCloseWazaLight();
  return choice;
}

void menuVexlornCloseWazaLight(void) { menuCloseCustom(kPanel, 0, 1); }

void fn_800199F4(WindowWork* window) {
  if (window == nullptr) return;
  if (window->phaseFrame == 0 && window->phase == 0) {
    window->phaseFrame = 1;
    const MenuWazaStatus* record = kx_ptr<const MenuWazaStatus>(window->params[0]);
    if (void* copy = windowAllocMemory(window, sizeof(MenuWazaStatus))) {
      if (record != nullptr) memcpy(copy, record, sizeof(MenuWazaStatus));
    }
    const MenuWazaStatus* lines = lines_of(window);
    for (s32 row = 0; row < 4; ++row) {
      const s32 item = menuVexlornWazaLightItems[row];
      if (item != 0) menuItemBiosSetSelectFlag(item, lines != nullptr && lines->line[row].name != 0 ? 1 : 0);
    }
  }
  window->value = u32(row_of(menuGetCursorItemID(u32(window->id))));
}

void fn_80019938(WindowWork* window, WinSprite* sprite) {
  const MenuWazaStatus* lines = lines_of(window);
  if (lines == nullptr || sprite == nullptr) return;
  const s32 row = row_of(sprite->itemId);
  if (row < 0 || lines->line[row].name == 0) return;
  msgctrlSetValue(55, lines->line[row].name);
  KXmsgPrintColor(0, 0, s32(0xFFFFFF00u | window->color[3]), 231);
}

}  // extern "C"

// The move light panel (menu 66) ticks through one function, its four rows draw through
// another.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "66", fn_800199F4);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "3731-3734", fn_80019938);

// The four rows' item ids, as 32-bit words like the other menus' lists of row items: the one
// table of the initialised data the panel's per-frame handler forms (its window's memory and
// the cursor's item are the menu core's).
VASK_DATA_SWAPPED(menuVexlornWazaLightItems, 0, 16, 4);
VASK_DATA_AT_CODE(menuVexlornWazaLightItems, fn_800199F4, "data", 0);
// Rows 0 to 3 are the panel's items 3731 to 3734, in their order.
VASK_DATA_VALUES(menuVexlornWazaLightItems, "0:4=3731..3734 0:4^");
VASK_DATA_OPTIONAL(menuVexlornWazaLightItems, "no row of the move light panel is marked or drawn");
