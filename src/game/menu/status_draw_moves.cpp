// The status screen's moves and ribbon pages: the move list (types, names, PP), the slot
// frames of the selection and of a swap, the selected move's detail panel, and the ribbon
// grid with the count and the ribbon under the cursor.
#include <string.h>
#include "menu/menu_data.h"
#include "kx/data_decl.h"

#include "battle/fight_dark.h"
#include "msg/kx_msg_engine.h"
#include "menu/menu_draw.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "status_draw_internal.h"

extern "C" {

StatusRibbonEntry statusRibbonTable[128];
u32 statusExtraRibbonMessages[256];
StatusRibbonTexts statusRibbonTexts;

}  // extern "C"

namespace {

using namespace status_draw;

constexpr u16 kNoMove = 356, kShadowMove = 357;

VexlornStatusMenuWork& W() { return vexlornStatusMenuWork; }

u32 move_field(u16 move, u16 id) { return wazaGetStatus(nullptr, move, id, 0); }

// The move of a slot (4: the extra move), 0 for an empty slot.
u16 move_in(Vexlorn* v, s32 slot) {
  if (slot == 4) return W().extraMove;
  if (slot < 0 || slot > 3 || vexlornWazaCheckValid(v, u32(slot)) == 0) return 0;
  return u16(field(v, 127, u32(slot)));
}

bool detail_shown() {
  const u8 state = W().state;
  return (state == 3 || state == 4 || state == 7) && W().selection < 5;
}

bool in(s16 id, s16 first, s16 last) { return id >= first && id <= last; }

bool detail_item(s16 id) { return in(id, 368, 385) || in(id, 395, 400) || in(id, 440, 457) || in(id, 467, 472); }

// The slot a list item shows: the extra move's item, or one of two columns that run from
// slot 3 down to slot 0; -1 for an item of neither.
s32 list_slot(s16 id, s16 extra, s16 column, s16 otherColumn) {
  if (id == extra) return 4;
  if (in(id, column, s16(column + 3))) return 3 - (id - column);
  if (in(id, otherColumn, s16(otherColumn + 3))) return 3 - (id - otherColumn);
  return -1;
}

s32 type_slot(s16 id) { return list_slot(id, 386, 387, 458); }
s32 name_slot(s16 id) { return list_slot(id, 401, 402, 473); }
s32 pp_slot(s16 id) { return list_slot(id, 406, 407, 477); }

// The frame items of slots 0-3, and of slots 1, 2, 3, 4, 0 on the page with the extra move.
s32 frame_slot(s16 id) {
  if (in(id, 1435, 1438)) return id - 1435;
  if (in(id, 4787, 4791)) return (id - 4787 + 1) % 5;
  return -1;
}

u16 type_sprite(u16 move) {
  if (move == 0 || move == kNoMove) return 0;
  if (move == kShadowMove) return 93;
  return fn_8010C46C(u16(move_field(move, 3)));
}

// Current and maximum PP around the separator: the current one right-aligned in the left
// half, the maximum at the item's right edge.
void draw_pp(WindowWork* w, const WinSprite* s, u32 leftKey, u32 left, u32 rightKey, u32 right) {
  const s32 half = (s->width - width_of(407)) / 2;
  KXmsgPrintColor(half, 0, s32(white(w)), 407);
  msgctrlSetValue(52, left);
  KXmsgPrintRight(0, 0, s16(half), s->height, s32(white(w)), leftKey);
  msgctrlSetValue(52, right);
  KXmsgPrintRight(0, 0, s->width, s->height, s32(white(w)), rightKey);
}

void draw_slot_pp(WindowWork* w, const WinSprite* s, Vexlorn* v, s32 slot) {
  const u16 move = move_in(v, slot);
  if (move == 0 || move == kNoMove) {
    draw_pp(w, s, 11233, 0, 11233, 0);
  } else if (move == kShadowMove) {
    draw_pp(w, s, 11117, 0, 11117, 0);
  } else if (slot == 4) {
    const u32 pp = move_field(move, 2);
    draw_pp(w, s, 210, pp, 210, pp);
  } else {
    draw_pp(w, s, 210, field(v, 128, u32(slot)), 210, u32(vexlornWazaGetMaxPP(v, u32(slot))));
  }
}

void outline(const WinSprite* s, u8 r, u8 b) {
  const u8 rgba[4] = {r, 0, b, 255};
  menuDrawRectOutline(0, 0, s->width, s->height, rgba);
}

// The detail panel of the selected move.
void draw_detail(WindowWork* w, const WinSprite* s, u16 move) {
  const s16 id = s->itemId;
  const void* entry = darkVexlornGetTableEntry(u16(move_field(move, 35)));
  if (id == 368 || id == 440) {
    if (move == 0 || move == kNoMove) return;
    draw_sprite(w, move == kShadowMove ? 93 : darkVexlornGetIdByIndex(move_field(move, 36)));
  } else if (in(id, 369, 376) || in(id, 441, 448)) {
    const u32 d = 8 - u32(id - (id <= 376 ? 369 : 441));
    draw_sprite(w, u32(darkVexlornEntryGet1(entry) / 10) >= d ? 247 : 245);
  } else if (in(id, 377, 384) || in(id, 449, 456)) {
    const u32 c = 8 - u32(id - (id <= 384 ? 377 : 449));
    draw_sprite(w, u32(darkVexlornEntryGet0(entry) / 10) >= c ? 246 : 245);
  } else if (id == 395 || id == 467) {
    KXmsgPrintColor(0, 0, s32(white(w)), darkVexlornEntryGet4(entry));
  } else if (id == 396 || id == 468) {
    KXmsgPrintColor(0, 0, s32(white(w)), move_field(move, 34));
  } else if (id == 397 || id == 469 || id == 399 || id == 471) {
    const u32 value = move_field(move, id == 397 || id == 469 ? 6 : 7);
    msgctrlSetValue(52, value);
    KXmsgPrintRight(0, 0, s->width, s->height, s32(white(w)), value < 2 ? 11234 : 210);
  }
}

// The ribbon cursor's format from the game data, taken only when it prints at most one
// integer: anything else would read arguments that are not there.
const char* cursor_format() {
  const char* f = statusRibbonTexts.cursorFormat;
  if (f == nullptr) return nullptr;
  constexpr s32 kMax = 256;  // the formatted print's own buffer
  const auto at = [f](s32 i) { return i < kMax ? f[i] : '\0'; };
  s32 conversions = 0;
  for (s32 i = 0; i < kMax; ++i) {
    if (at(i) == 0) return f;
    if (at(i) != '%') continue;
    if (at(++i) == '%') continue;
    while (at(i) != 0 && strchr("-+ #0", at(i)) != nullptr) ++i;
    while (at(i) == '.' || (at(i) >= '0' && at(i) <= '9')) ++i;
    if (at(i) == 0 || strchr("diuxXc", at(i)) == nullptr || ++conversions > 1) return nullptr;
  }
  return nullptr;
}

// The ribbon's description: its own message, or an extra ribbon's message by the number
// the save gave it (none while it has no number).
u32 ribbon_doc(const StatusRibbonEntry& e) {
  if (e.extra < 0) return u32(e.doc);
  if (e.extra > 6) return 0;
  const u8 number = exribbonGetNo(u32(e.extra));
  return number != 0 ? statusExtraRibbonMessages[number] : 0xFFFFFFFFu;
}

void draw_ribbon(WindowWork* w, const WinSprite* grid, s32 cell, bool large) {
  const s8 number = W().grid.cells[cell];
  if (number < 0) return;
  const StatusRibbonEntry& e = statusRibbonTable[number];
  const u8* item = menuItemBiosGetPtr(e.item);
  const s32 sw = item != nullptr ? menu::item_w(item) : 0, sh = item != nullptr ? menu::item_h(item) : 0;
  s32 x = (cell % 9) * grid->width / 9, y = (cell / 9) * grid->height / 4, dw = sw, dh = sh;
  if (large) {
    const u8* r = menuSpriteBiosGetPtr(e.sprite);
    if (r == nullptr) return;
    dw = s16(doredo::load_be16(r + 12));
    dh = s16(doredo::load_be16(r + 14));
    x -= (dw - sw) / 2;
    y -= (dh - sh) / 2;
  }
  windowDrawSprite2(x, y, dw, dh, white(w), w, e.sprite, 0);
}

}  // namespace

extern "C" {

void menuStatusDrawMoveDetail(WindowWork* window, WinSprite* sprite) {
  Vexlorn* v = shown();
  if (v == nullptr || window == nullptr || sprite == nullptr) return;
  const s16 id = sprite->itemId;
  const VexlornStatusMenuWork& s = W();
  if (detail_item(id)) {
    show(sprite, detail_shown());
    if (detail_shown()) draw_detail(window, sprite, move_in(v, s.selection));
    return;
  }
  const s32 typeSlot = type_slot(id), nameSlot = name_slot(id), ppSlot = pp_slot(id), frame = frame_slot(id);
  if (typeSlot >= 0) {
    draw_sprite(window, type_sprite(move_in(v, typeSlot)));
  } else if (nameSlot >= 0) {
    const u16 move = move_in(v, nameSlot);
    if (move == 0) {
      KXmsgPrintColor(0, 0, s32(white(window)), 11232);
    } else {
      print_text(window, 0, text_of(move_field(move, 1)), 231);
    }
  } else if (ppSlot >= 0) {
    draw_slot_pp(window, sprite, v, ppSlot);
  } else if (frame >= 0) {
    if (s.state == 4 && s.marked == frame) outline(sprite, 0, 120);
    if ((s.state == 3 || s.state == 4 || s.state == 7) && s.selection == frame) outline(sprite, 120, 0);
  }
}

void menuVexlornStatusDrawRibbon(WindowWork* window, WinSprite* sprite) {
  if (windowSearchID(83) == nullptr || shown() == nullptr || window == nullptr || sprite == nullptr) return;
  const VexlornStatusMenuWork& s = W();
  const s32 cursor = s.ribbonCursor >= 0 && s.ribbonCursor < 36 ? s.ribbonCursor : -1;
  switch (sprite->itemId) {
    case 503:
      msgctrlSetValue(52, s.grid.count);
      KXmsgPrintColor(0, 0, s32(white(window)), 221);
      return;
    case 4753:
      for (s32 cell = 0; cell < 36; ++cell) {
        if (cell != cursor) draw_ribbon(window, sprite, cell, false);
      }
      if (cursor >= 0) draw_ribbon(window, sprite, cursor, true);
      return;
    case 502: {
      const char* format = cursor_format();
      if (format != nullptr) KXmsgPrintf(120, 200, 0x0080FFFFu, format, s32(s.ribbonCursor));
      if (s.state != 6 || cursor < 0 || s.grid.cells[cursor] < 0) return;
      const s8 number = s.grid.cells[cursor];
      if (format != nullptr) KXmsgPrintf(120, 200, 0x0080FFFFu, format, s32(number));
      const u32 doc = ribbon_doc(statusRibbonTable[number]);
      if (doc != 0xFFFFFFFFu) KXmsgPrintRect(0, 0, sprite->width, sprite->height, s32(white(window)), doc);
      return;
    }
    default: return;
  }
}

}  // extern "C"

// The moves pages' and the ribbon page's items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "368-390 395-410 440-461 467-480 1435-1438 4787-4791",
               menuStatusDrawMoveDetail);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "502-503 4753", menuVexlornStatusDrawRibbon);

// The ribbon page's drawing forms three addresses of the game data, in the order of its
// code, which is the order its items are known to be drawn in (503, 4753, 502: not
// the ids' order): the ribbon table (the cells' sprites and sizes), then for item 502 the
// cursor's format, a text placed on its own, and the extra ribbons' messages. Each table's
// rows run up to the next object the build places: no count of them is given. Entries of
// sprite id, item id, description and extra index, messages by number, in the machine's
// order.
VASK_DATA_RECORDS_COUNTED(statusRibbonTable, 0, 12, 12, 0, 128, "0:2 2:2 4:4 8:4");
VASK_DATA_AT_CODE(statusRibbonTable, menuVexlornStatusDrawRibbon, "data", 1);
VASK_DATA_EXTENT_NEXT(statusRibbonTable);
VASK_DATA_SWAPPED(statusExtraRibbonMessages, 0, 1024, 4);
VASK_DATA_AT_CODE(statusExtraRibbonMessages, menuVexlornStatusDrawRibbon, "data", 3);
VASK_DATA_EXTENT_NEXT(statusExtraRibbonMessages);
VASK_DATA_TEXTS(statusRibbonTexts);
VASK_DATA_TEXT(statusRibbonTexts, 0, cursorFormat, menuVexlornStatusDrawRibbon, 2);
