// The party panes' drawing: one handler for every part of a pane (frame, name, level, HP
// bar and numbers, condition, held-item mark, face, dark marks, cursor marks, and the label a
// move machine shows instead of the HP bar).
#include <initializer_list>
#include "kx/data_decl.h"

#include "kx/kx_log.h"
#include "msg/kx_msg_engine.h"
#include "menu/menu.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/menu_face.h"
#include "menu/menu_sub.h"
#include "menu/party_menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "records/item_data.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "vask/bridge/hooks.h"

namespace {

// Draws the party panes one sprite at a time. menuVexlornDrawItem takes the pane's status record
// and slot number from the window's two parameters, sets the sprite's brightness, and then lets
// the item id decide whether the part is hidden, shown, drawn or printed. An item in use, the
// cursor and the switch source come from the shared menuVexlornWork, which the party window's
// handlers update. The HP bar's colour and width are worked out apart, in menuVexlornHpBar.
MenuVexlornWork& W() { return menuVexlornWork; }

bool in(s16 id, std::initializer_list<s16> ids) {
  for (s16 x : ids) {
    if (x == id) return true;
  }
  return false;
}

void set_color(WinSprite* s, u8 v) {
  s->color[0] = s->color[1] = s->color[2] = v;
  s->color[3] = 255;
}

bool g_maxZeroLogged = false;

// Starts the sequence only when fn_80107E78 answers 0 for the same window, item and sequence, so
// repeated draws don't restart it while the answer is nonzero.
void start_once(WindowWork* window, WinSprite* sprite, u16 sequence) {
  if (fn_80107E78(window, sprite->itemId, sequence) == 0) fn_801081F8(window, sprite->itemId, sequence);
}

}  // namespace

extern "C" {

void menuVexlornHpBar(s16 cur, s16 max, s16* sprite, s32* width, s32 w) {
  *sprite = 0;
  if (cur > 0) {
    // The limits are integer divisions: with max 45 they are 9 and 22, so 9 HP gives sprite 102,
    // 22 gives 101 and 23 gives 100. With no HP the sprite stays 0, which the caller takes as no
    // bar.
    if (cur <= max * 20 / 100) {
      *sprite = 102;
    } else if (cur <= max * 50 / 100) {
      *sprite = 101;
    } else {
      *sprite = 100;
    }
  }
  // The width rounds up so that a creature with little HP still shows a sliver: w 48, cur 1, max
  // 200 gives 247 / 200 = 1. With cur 0 it gives 0.
  if (max != 0) {
    *width = (w * cur + max - 1) / max;
  } else {
    if (!g_maxZeroLogged) {
      g_maxZeroLogged = true;
      KXlogWrite("[menuvexl] HP bar with max 0 (cur %d): drawn as on the Tessaron\n", cur);
    }
    *width = w * cur >= 1 ? 0 : -1;
  }
}

void menuVexlornDrawItem(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const MenuVexlornStatus* r = kx_ptr<const MenuVexlornStatus>(windowGetParam(window, 0));
  if (r == nullptr) return;
  const s16 id = sprite->itemId;
  // menuVexlornCtrl opens each pane with these two parameters: the address of its status record,
  // then its index from 0 to 5.
  const s32 slot = s32(windowGetParam(window, 1));
  // The name is big-endian game text: a first character below 256 has a zero high byte.
  if (r->name[0] == 0 && r->name[1] == 0) {
    // In an empty pane these parts are hidden and left at once. The others go on at full
    // brightness, so the cursor marks still work there.
    if (in(id, {954, 955, 956, 957, 958, 959, 960, 961, 964, 969, 970, 971, 1349, 1350, 1351, 4768, 4769, 4770})) {
      set_color(sprite, 255);
      winSpriteSetDisp(sprite, 0);
      return;
    }
    set_color(sprite, 255);
  } else if (r->hp == 0 && in(id, {952, 953, 964, 965, 966, 967, 968, 4765, 4766, 4768})) {
    set_color(sprite, 128);
  } else {
    set_color(sprite, 255);
  }
  // Must follow set_color: everything drawn or printed below takes this colour, not the sprite's.
  const u32 c = menuSubCalcColor(window, sprite);
  const s32 w = sprite->width, h = sprite->height;

  const void* itemRecord = itemDataBiosGetPtr(W().itemId);
  // This has to come before the choice by id below, where 958 and 4770 would draw the HP bar that
  // the label replaces.
  if ((W().mode == 3 || W().mode == 4) && itemDataBiosGetKind(itemRecord) == 4) {
    if (id == 956 || id == 4769) {
      Vexlorn* v = kx_ptr<Vexlorn>(menuVexlornGetVexlorn(W().source, u16(slot), W().trainer));
      // 11109 stands unless the creature exists, is not dark, and its species has a nonzero entry
      // for this machine. The hook, when set, has the last word, and it may be given a null
      // creature.
      u32 key = 11109;
      if (v != nullptr && vexlornIsDarkVexlorn(v) == 0) {
        const void* species = vexlornDataBiosGetPtr(vexlornBiosGetVexlornDataId(v));
        key = vexlornDataBiosGetWazaMcn(species, itemDataBiosGetWazaMachineNo(itemRecord)) != 0 ? 11108 : 11109;
      }
      if (VaskHook_TmLabel != nullptr) key = VaskHook_TmLabel(key, v, W().itemId);
      KXmsgPrintColor(0, -4, s32(c), key);
      sprite->drawFlags = u8(sprite->drawFlags & ~0x03);
      return;
    }
    if (id == 958 || id == 4770) {
      winSpriteSetDisp(sprite, 0);
      return;
    }
  }

  if (in(id, {950, 951})) {
    winSpriteSetDisp(sprite, W().subState == 0 || W().subState == 2 ? 1 : 0);
  } else if (in(id, {952, 953, 963, 967, 968})) {
    // A value outside 0 to 2 leaves the display flag as it was.
    if (r->darkState == 0) {
      winSpriteSetDisp(sprite, 0);
    } else if (r->darkState == 1) {
      winSpriteSetDisp(sprite, 1);
    } else if (r->darkState == 2) {
      // A creature that keeps its dark condition glints instead of showing the plain mark.
      fn_8001DACC(window, sprite, f32(menuVexlornBlink) / 1000.0f);
      // The plain mark is hidden after the glint gets its phase, menuVexlornBlink / 1000; a count
      // of 250 gives 0.25.
      winSpriteSetDisp(sprite, 0);
    }
  } else if (in(id, {954, 971})) {
    if (r->conditionIcon != 0) windowDrawSprite2(0, 0, w, h, c, window, r->conditionIcon, 0);
  } else if (in(id, {955, 970})) {
    winSpriteSetDisp(sprite, r->status82 != 0 ? 1 : 0);
  } else if (in(id, {958, 4770})) {
    s16 bar = 0;
    s32 width = 0;
    menuVexlornHpBar(r->hp, r->maxHp, &bar, &width, w);
    if (bar != 0) windowDrawSprite2(0, 0, width, h, c, window, u16(bar), 0);
  } else if (id == 959 || id == 1349) {
    const bool big = id == 959;
    KXmsgPrintColor(big ? 46 : 27, 0, s32(c), big ? 11220 : 405);
    // Both numbers go through message value 52, so the current HP has to be printed before the
    // maximum replaces it.
    msgctrlSetValue(52, u32(r->hp));
    KXmsgPrintRect(0, 0, s16(big ? 44 : 27), s16(h), s32(c), big ? 222 : 223);
    msgctrlSetValue(52, u32(r->maxHp));
    KXmsgPrintRect(0, 0, s16(w - 2), s16(h), s32(c), big ? 222 : 223);
  } else if (in(id, {960, 1350})) {
    msgctrlSetValue(52, r->level);
    KXmsgPrintRect(0, 0, s16(w), s16(h), s32(c), 211);
  } else if (in(id, {961, 1351})) {
    msgctrlSetValue(55, menu::addr(r));
    KXmsgPrintColor(0, 0, s32(c), 231);
    if (r->sex == 0 || r->sex == 1) {
      // Measured while value 55 still holds the name, because the next line replaces it. The upper
      // half is used as the x position: 0x00300010 puts the mark at 48 - 2 = 46.
      const u32 rect = KXmsgGetRect(231);
      msgctrlSetValue(55, menu::addr(KXmsgGetKXchar(r->sex == 0 ? 3431 : 3432)));
      KXmsgPrintColor(s32(rect >> 16) - 2, 0, s32(c), 207);
    }
  } else if (in(id, {964, 4768})) {
    fn_8010B9E8(window, sprite, r->displayValue);
  } else if (in(id, {962, 965, 966, 4765, 4766})) {
    winSpriteSetDisp(sprite, r->darkState == 0 ? 1 : 0);
  } else if (in(id, {1346, 4771})) {
    const s32 cur = W().cursor;
    // The range check keeps the Cancel row, 6, out of the six-pane table. Each pane runs this and
    // finds itself by its menu id.
    const bool mine = cur >= 0 && cur <= 5 && menuVexlornLayouts[W().layout & 1][cur].menu == window->id;
    winSpriteSetDisp(sprite, mine ? 1 : 0);
    if (mine) start_once(window, sprite, W().subState == 0 || W().subState == 2 ? 45 : 525);
  } else if (in(id, {1347, 4772})) {
    const s32 src = W().switchSource;
    winSpriteSetDisp(sprite, src <= 5 && menuVexlornLayouts[W().layout & 1][src].menu == window->id ? 1 : 0);
  }
}

}  // extern "C"

// Every part of the six panes is one item that names the same drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "950-971 1346-1351", menuVexlornDrawItem);
