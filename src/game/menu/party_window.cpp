// The party window's handlers: opening and sliding the six panes, the layout-aware cursor
// between the creatures and the Cancel row, the cancel rule, and the help line.
#include "menu/menu.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "records/item_data.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"

namespace {

// Runs the party window, menu 99, through separate handlers that meet in the shared
// menuVexlornWork. The per-frame step opens the six panes with their status records and later
// starts their closing sequences, while the cursor handler writes the chosen slot that the panes
// and the help line read back. The button handler answers cancel by closing the window or
// refusing, and leaves other presses to the common menu handler.
MenuVexlornWork& W() { return menuVexlornWork; }

// Slot 6 is the Cancel row and can always be reached; any other slot needs a creature behind it.
bool valid(s32 slot) {
  if (slot == 6) return true;
  return menuVexlornGetVexlorn(W().source, u16(slot), W().trainer) != 0;
}

bool machine_in_use() {
  return (W().mode == 3 || W().mode == 4) && itemDataBiosGetKind(itemDataBiosGetPtr(W().itemId)) == 4;
}

}  // namespace

extern "C" {

s32 menuVexlornCtrl(WindowWork* window) {
  if (window == nullptr || windowGetParam(window, 0) == 0) return 0;
  const MenuVexlornPaneLayout* layout = menuVexlornLayouts[W().layout & 1];
  if (window->phase == 0) {
    window->previousCursor.offset = -1;
    // phaseFrame becomes 1 below, so the panes are opened once although phase 0 may last many
    // frames. The closing branch is guarded in the same way.
    if (window->phaseFrame == 0) {
      for (s32 i = 0; i < 6; ++i) {
        const MenuVexlornPaneLayout& p = layout[i];
        menuItemBiosSetXY(p.item, p.x, p.y);
        menuDataBiosSetXY(p.menu, p.x, p.y);
        menuOpenCustom(u32(p.menu), 99, nullptr, 0, 0, 2, menu::addr(&partyMenuVexlornStatus[i]), u32(i));
        // The sequence depends on the side: a pane at x 250 or less gets 286, one further right
        // 278. Closing uses the same limit with 290 and 282.
        winSeqSetMenu(p.menu, p.x <= 250 ? 286 : 278);
      }
      winSeqSetMenu(window->id, 1);
      window->phaseFrame = 1;
    }
  } else if (window->phase == 3 && window->phaseFrame == 0) {
    for (s32 i = 0; i < 6; ++i) {
      s16 x = 0, y = 0;
      menuDataBiosGetXY(layout[i].menu, &x, &y);
      winSeqSetMenu(layout[i].menu, x <= 250 ? 290 : 282);
    }
    winSeqSetMenu(window->id, 7);
    window->phaseFrame = 1;
  }
  // Runs 0 to 999 and starts over; the pane drawing divides it by 1000 for its glint.
  menuVexlornBlink = s16((menuVexlornBlink + 1) % 1000);
  return 0;
}

void menuVexlornCursor(WindowWork* window) {
  if (window == nullptr) return;
  const u16 k = winSysWork.keyInfo.repeatKeys;
  const s32 n = menuDataBiosGetType(99);
  const s32 c = window->cursor.offset;
  const s32 L = W().layout;
  const s32 P = W().previousCursor;
  bool jump = false;
  s32 T = 0, D = 0;
  if (k & MENU_KEY_RIGHT) {
    D = 1;
    if (c == 0 && (L == 0 || L == 1)) {
      jump = true;
      // Right from slot 0 goes back to 3 if the cursor came from there, otherwise to 2. Layout 1
      // does the same from slot 1 with 5 and 4.
      T = P == 3 ? 3 : 2;
    } else if (L == 1 && c == 1) {
      jump = true;
      T = P == 5 ? 5 : 4;
    }
  } else if (k & MENU_KEY_LEFT) {
    D = -1;
    if ((L == 0 && c >= 1 && c <= 5) || (L == 1 && (c == 2 || c == 3))) {
      jump = true;
      T = 0;
    } else if (L == 1 && (c == 4 || c == 5)) {
      jump = true;
      T = 1;
    }
  }
  // Up or down is applied on top of a sideways jump: left and down together from slot 4 in layout
  // 0 jump to 0 and then step to 1.
  const s32 from = jump ? T : c;
  s32 t = from, d = D;
  if (k & MENU_KEY_UP) {
    t = from - 1 == -1 ? 6 : from - 1;
    d = -1;
  } else if (k & MENU_KEY_DOWN) {
    t = from + 1 >= n ? 0 : from + 1;
    // The direction also steers the skip over empty slots. Going down, that skip ends at the
    // Cancel row at the latest, since valid accepts 6.
    d = 1;
  } else if (!jump && d == 0) {
    return;
  }
  while (t >= 0 && t <= 6 && !valid(t)) t += d;
  if (t < 0 || t > 6) t = 7;
  if (t != c) {
    // Saved before the cursor changes, and only on a real move, so that the right key can find its
    // way back.
    W().previousCursor = s8(c);
    W().cursor = s8(t);
    window->cursor.offset = s8(t);
  }
}

void menuVexlornButton(WindowWork* window) {
  if (window == nullptr) return;
  if (W().selectable == 0) {
    window->close = 1;
    return;
  }
  const u16 pressed = winSysWork.keyInfo.pressedKeys;
  if (((pressed & MENU_KEY_DECIDE) && menuGetCursorItemID(u32(window->id)) == 950) || (pressed & MENU_KEY_CANCEL)) {
    // A refused cancel plays a sound and leaves the window open.
    if (W().cancelAllowed != 0) {
      window->close = 1;
      window->back = 1;
    } else {
      soundStartSE(38);
    }
    return;
  }
  menuButtonNormal(window);
}

void menuVexlornDrawHelp(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  u32 key = 0;
  switch (W().subState) {
    case 0:
      if (W().mode == 3 || W().mode == 4) {
        key = machine_in_use() ? 11107 : 11105;
      } else {
        key = W().mode == 5 ? 11106 : 11101;
      }
      break;
    case 1: {
      const s32 c = W().cursor;
      // The test keeps the Cancel row from indexing past the six records; the message then gets 0.
      msgctrlSetValue(50, c >= 0 && c < 6 ? menu::addr(&partyMenuVexlornStatus[c]) : 0);
      key = 11102;
      break;
    }
    case 2: key = 11103; break;
    case 3: key = 11104; break;
    default: return;
  }
  // White with the window's own alpha in the low byte: alpha 128 gives 0xFFFFFF80.
  KXmsgPrintColor(0, 0, s32(0xFFFFFF00u | window->color[3]), key);
}

}  // extern "C"

// The party window takes its per-frame step, its cursor and its buttons from its menu
// record, and its help line names its drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "99", menuVexlornCursor);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 16, "99", menuVexlornButton);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "99", menuVexlornCtrl);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "943", menuVexlornDrawHelp);
