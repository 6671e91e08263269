// The shop's list window (menu 96: ten rows scrolling one at a time, the description line,
// the slide-in and blink phases) and its quantity window (menu 97: two digits between a
// minimum and a maximum).
#include "kx/kx_sound.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"
#include "menu/menu.h"
#include "menu/shop_menu.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "records/item_data.h"

extern "C" {

// Moves the cursor of the goods list and edits the number in the quantity window. A cursor step
// changes the row at once and sets shopScroll to a full row height, which menuShopCtrl then brings
// back to zero; until it gets there fn_8002BE08 takes no further step. The drawing callbacks read
// these shared values to place and fade their items. The chosen item and quantity go back to the
// shop visit through pointers in the window's parameter.
u16 shopSelection = 0;
f32 shopScroll = 0.0f;
f32 shopMarqueePhase = 0.0f;
// 1 when the last step moved the list under a still cursor, 0 when the cursor itself moved; the
// drawing picks which of the two glides by it.
s32 shopScrollFlag = 0;
f32 shopBlinkPhase = 0.0f;
u32 shopDocId = 0;

}  // extern "C"

namespace {

constexpr f32 kRow = 31.0f;

const ShopListMenu* list_of(const WindowWork* w) {
  return kx_ptr<const ShopListMenu>(windowGetParam(const_cast<WindowWork*>(w), 0));
}

u16 item_at(const ShopListMenu* m, s32 row) {
  if (m == nullptr || row < 0 || row >= m->count || m->list == 0) return 0;
  return doredo::load_be16(kx_ptr<const u8>(m->list) + 2 * row);
}

}  // namespace

extern "C" {

void fn_8002BE08(WindowWork* w) {
  if (w == nullptr || shopScroll != 0.0f) return;
  const ShopListMenu* m = list_of(w);
  if (m == nullptr) return;
  const MenuKeyInfo& k = winSysWork.keyInfo;
  const u16 keys = u16(k.pressedKeys | k.heldKeys);
  s32 base = w->cursor.base, offset = w->cursor.offset;
  if (keys & MENU_KEY_DOWN) {
    // Row m->count, one past the last item, can be selected too: with 12 items the cursor stops at
    // base 3, offset 9.
    if (offset + 1 + base < m->count + 1) {
      if (offset + 1 <= 9) {
        ++offset;
        shopScrollFlag = 0;
      } else {
        ++base;
        shopScrollFlag = 1;
      }
      shopScroll = -kRow;
    }
  } else if (keys & MENU_KEY_UP) {
    if (offset > 0) {
      --offset;
      shopScrollFlag = 0;
      shopScroll = kRow;
    } else if (base > 0) {
      --base;
      shopScrollFlag = 1;
      shopScroll = kRow;
    }
  }
  w->cursor.base = s8(base);
  w->cursor.offset = s8(offset);
  // Reached without a key press as well, so the description also matches the row the window opens
  // on.
  const s32 row = base + offset;
  if (row < m->count) {
    shopDocId = itemDataBiosGetDoc(itemDataBiosGetPtr(item_at(m, row)));
  } else {
    shopDocId = m->mode <= 1 ? 11053 : (m->flag != 0 ? 11078 : 11063);
  }
}

void fn_8002C014(WindowWork* w) {
  if (w == nullptr) return;
  const ShopListMenu* m = list_of(w);
  if (m != nullptr && (winSysWork.keyInfo.pressedKeys & MENU_KEY_DECIDE) != 0) {
    const s32 row = w->cursor.base + w->cursor.offset;
    if (row >= 0 && row < m->count) {
      // A look-only list ignores the decide key on an item and stays open.
      if (m->flag != 0) return;
      // The extra last row skips this write, so the selection keeps the 0 open_list gave it, which
      // buying loops take as leaving.
      if (u16* sel = kx_ptr<u16>(m->selection)) *sel = item_at(m, row);
    }
  }
  menuButtonNormal(w);
}

void menuShopCtrl(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0 && w->phaseFrame == 0) {
    winSeqSetMenu(96, 118);
    // A slide left over from an earlier visit would block the cursor keys.
    shopScroll = 0.0f;
    shopScrollFlag = 0;
    shopBlinkPhase = shopMarqueePhase = 0.0f;
    w->phaseFrame = 1;
  } else if (w->phase == 2) {
    if (shopScroll > 0.0f) {
      // Stops at exactly 0, which the key handler tests for: 31 goes 25, 19, 13, 7, 1, 0.
      shopScroll = shopScroll - 6.0f < 0.0f ? 0.0f : shopScroll - 6.0f;
    } else if (shopScroll < 0.0f) {
      shopScroll = shopScroll + 6.0f > 0.0f ? 0.0f : shopScroll + 6.0f;
    }
    shopBlinkPhase += 1.0f / 15.0f;
    if (shopBlinkPhase > 1.0f) shopBlinkPhase = 0.0f;
    shopMarqueePhase += 0.008f;
    if (shopMarqueePhase >= 1.0f) shopMarqueePhase -= 1.0f;
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    winSeqSetMenu(96, 122);
    w->phaseFrame = 1;
  }
}

void fn_8002A618(WindowWork* w) {
  if (w == nullptr) return;
  const u16 k = winSysWork.keyInfo.repeatKeys;
  if ((k & 0x000F) == 0) return;
  const ShopQuantityArgs* a = kx_ptr<const ShopQuantityArgs>(windowGetParam(w, 0));
  s32* value = a != nullptr ? kx_ptr<s32>(a->quantity) : nullptr;
  if (value == nullptr) return;
  // Cursor 0 is the tens digit, 1 the units.
  s32 c = w->cursor.offset < 0 ? 0 : (w->cursor.offset > 1 ? 1 : w->cursor.offset);
  const s32 lo = a->minimum, hi = a->maximum;
  s32 v = *value;
  const s32 before = v;
  if (k & (MENU_KEY_UP | MENU_KEY_DOWN)) {
    if (c == 1) {
      if (k & MENU_KEY_UP) {
        // The units step moves the whole value and wraps at the limits: with 1 to 12, up from 12
        // gives 1.
        v = v + 1 > hi ? lo : v + 1;
      } else {
        v = v - 1 < lo ? hi : v - 1;
      }
    } else {
      s32 d = (v / 10) % 10;
      const s32 rest = v - 10 * d;
      s32 top = -1;
      // Finds the highest tens digit that fits with the other digits kept: at 17 with a maximum of
      // 25 it is 1, so up gives 7.
      for (s32 t = 9; t >= 0; --t) {
        if (10 * t + rest <= hi) {
          top = t;
          break;
        }
      }
      if (k & MENU_KEY_UP) {
        d = d + 1 > top ? 0 : d + 1;
      } else {
        d = d == 0 ? top : d - 1;
      }
      if (d < 0) d = 0;
      v = 10 * d + rest;
      // Taking 10 down to 0 tens leaves 0, which a minimum of 1 raises to 1.
      if (v < lo) v = lo;
    }
  } else if (k & MENU_KEY_RIGHT) {
    c = c + 1 > 1 ? 1 : c + 1;
  } else if (k & MENU_KEY_LEFT) {
    c = c - 1 < 0 ? 0 : c - 1;
  }
  w->cursor.offset = s8(c);
  *value = v;
  // Moving between digits is silent, and so is a step that ends on the same value.
  if (v != before) soundStart(35, 0, 255, 0);
}

void menuShopNumCtrl(WindowWork* w) {
  if (w == nullptr || w->phaseFrame != 0) return;
  if (w->phase == 0) {
    winSeqSetMenu(97, 126);
    w->phaseFrame = 1;
  } else if (w->phase == 3) {
    winSeqSetMenu(97, 130);
    w->phaseFrame = 1;
  }
}

}  // extern "C"

// The goods list and the quantity window take their keys and per-frame steps from their
// menu records.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "96", fn_8002BE08);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "96", fn_8002C014);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "96", menuShopCtrl);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "97", fn_8002A618);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "97", menuShopNumCtrl);
