// The quantity menus' digit rules, the action menu's cursor over greyed rows, their slide
// phases, and the party menu opened and closed around an item use.
#include "menu/bag_panels.h"
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include "kx/kx_sound.h"
#include "menu/bag_screen.h"
#include "menu/menu.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "vask/bridge/hooks.h"

extern "C" {

f32 lbl_8047A2C0 = 0.0f;
s32 lbl_8047A2F4 = 0;
s32 lbl_8047A2EC = -1;

}  // extern "C"

namespace {

s32 power10(s32 n) {
  s32 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The largest digit 0-9 that keeps rest + d * place within the maximum; -1 when none.
s32 top_digit(s32 rest, s32 place, s32 maximum) {
  for (s32 d = 9; d >= 0; --d) {
    if (rest + d * place <= maximum) return d;
  }
  return -1;
}

bool greyed(const MenuActionArgs* a, s32 row) {
  const SummaryMenuItem* items = kx_ptr<const SummaryMenuItem>(a->items);
  return items != nullptr && row >= 0 && row < a->count && (items[row].flags & 1) != 0;
}

}  // namespace

extern "C" {

void fn_80014574(WindowWork* w) {
  if (w == nullptr) return;
  const u16 k = winSysWork.keyInfo.repeatKeys;
  if ((k & 0x000F) == 0) return;
  const MenuVexlornQuantityArgs* r = kx_ptr<const MenuVexlornQuantityArgs>(windowGetParam(w, 0));
  if (r == nullptr) return;
  // The number of digits is the disc's layout row's for this menu; a menu it has no row
  // for has no digit to move over or count up, so the count and the cursor stay.
  const MenuQuantityLayout* row = menuQuantityLayoutFind(r->menuId);
  if (row == nullptr) return;
  const s32 D = row->count;
  s32 s = w->cursor.offset;
  if (s < 0) s = 0;
  if (s > D - 1) s = D - 1;
  const s32 place = power10(D - s - 1);
  const s32 lo = r->minimum, hi = r->maximum;
  s32 n = lbl_8047A2FC;
  bool sound = false;
  if ((k & MENU_KEY_UP) != 0 && lo != hi) {
    if (place == 1) {
      n = n + 1 > hi ? lo : n + 1;
      sound = true;
    } else {
      const s32 digit = (n / place) % 10;
      const s32 rest = n - digit * place;
      const s32 top = top_digit(rest, place, hi);
      n = digit + 1 > top ? rest : n + place;
      if (n < lo) {
        n = lo;
      } else {
        sound = true;
      }
    }
  } else if ((k & MENU_KEY_DOWN) != 0 && lo != hi) {
    if (place == 1) {
      n = n - 1 < lo ? hi : n - 1;
      sound = true;
    } else {
      const s32 digit = (n / place) % 10;
      const s32 rest = n - digit * place;
      const s32 top = top_digit(rest, place, hi);
      const s32 d = digit == 0 ? top : digit - 1;
      n = rest + (d < 0 ? 0 : d) * place;
      if (n < lo) {
        n = lo;
      } else {
        sound = true;
      }
    }
  } else if ((k & MENU_KEY_RIGHT) != 0) {
    s = s + 1 > D - 1 ? D - 1 : s + 1;
  } else if ((k & MENU_KEY_LEFT) != 0) {
    s = s - 1 < 0 ? 0 : s - 1;
  }
  w->cursor.offset = s8(s);
  lbl_8047A2FC = n;
  if (sound) soundStart(35, 0, 255, 0);
}

void menuPocket2NumCtrl(WindowWork* w) {
  if (w == nullptr || w->phaseFrame != 0) return;
  const MenuVexlornQuantityArgs* r = kx_ptr<const MenuVexlornQuantityArgs>(windowGetParam(w, 0));
  if (r == nullptr) return;
  if (w->phase == 0) {
    winSeqSetMenu(r->menuId, 110);
    w->phaseFrame = 1;
  } else if (w->phase == 3) {
    winSeqSetMenu(r->menuId, 114);
    w->phaseFrame = 1;
  }
}

void fn_80014E50(WindowWork* w) {
  if (w == nullptr) return;
  const MenuActionArgs* a = kx_ptr<const MenuActionArgs>(windowGetParam(w, 0));
  if (a == nullptr || a->count <= 0) return;
  const u16 k = winSysWork.keyInfo.repeatKeys;
  const s32 o = w->cursor.offset;
  s32 t = o;
  if (k & MENU_KEY_DOWN) {
    t = o + 1 > a->count - 1 ? a->count - 1 : o + 1;
    if (greyed(a, t)) t = t + 1 < a->count && !greyed(a, t + 1) ? t + 1 : o;
  } else if (k & MENU_KEY_UP) {
    t = o - 1 < 0 ? 0 : o - 1;
    if (greyed(a, t)) t = t - 1 >= 0 && !greyed(a, t - 1) ? t - 1 : o;
  }
  // The menu core plays the cursor sound when it sees the cursor changed.
  w->cursor.offset = s8(t);
}

void fn_80014F48(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0 && w->phaseFrame == 0) {
    winSeqSetMenu(90, 102);
    lbl_8047A2C0 = 0.0f;
    w->phaseFrame = 1;
  } else if (w->phase == 2) {
    lbl_8047A2C0 += 1.0f / 30.0f;
    if (lbl_8047A2C0 > 1.0f) lbl_8047A2C0 = 0.0f;
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    winSeqSetMenu(90, 106);
    w->phaseFrame = 1;
  }
}

s32 itemUseOpenPartyMenu(u16 item, u8 choose) {
  menuCloseCustom(89, 0, 1);
  const s32 r = s32(menuVexlornOpenItemUse(lbl_8047A2E0 == 1 ? 4 : 3, choose, item, u32(lbl_8047A2F4)));
  const s32 result = choose != 0 ? r : -1;
  if (VaskHook_PartyListHold != nullptr) VaskHook_PartyListHold(1, result);
  return result;
}

s32 itemUseClosePartyMenu(s32 slot) {
  lbl_8047A2EC = slot;
  if (VaskHook_PartyListHold != nullptr) {
    const s32 keep = VaskHook_PartyListHold(2, slot);
    if (keep != 0) return keep;
  }
  menuVexlornClose();
  return 0;
}

void fn_800140FC(u32* hero, s32* trainer) {
  if (hero != nullptr) *hero = lbl_8047A2F8;
  if (trainer != nullptr) *trainer = lbl_8047A2F4;
}

s32 fn_80014110(void) { return lbl_8047A2EC; }

s32 fn_80013744(void) { return 1; }

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047A2C0, 0x8047A2C0);
VASK_DATA_ZERO(lbl_8047A2F4, 0x8047A2F4);

// The four quantity menus step through one per-frame function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "91-94", menuPocket2NumCtrl);

// The quantity menus and the action menu name their cursors, the action menu its tick.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "91-94", fn_80014574);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "90", fn_80014E50);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "90", fn_80014F48);
