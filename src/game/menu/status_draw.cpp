// The status screen's summary page: the numbers (experience, stats, HP, trainer id), the
// experience bar, the dark level and its gauge. Every item reads the creature of the
// screen's work record and draws nothing while none is set.
#include <math.h>

#include "menu/menu_data.h"
#include "menu/status_screen.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kTopLevel = 100;

Vexlorn* shown() { return kx_ptr<Vexlorn>(vexlornStatusMenuWork.creature); }

u32 field(Vexlorn* v, u32 id) { return vexlornGetStatus(v, 0, id, 0); }

u32 white(const WindowWork* w) { return 0xFFFFFF00u | w->color[3]; }

void print_value(WindowWork* w, const WinSprite* s, s32 width, u32 value) {
  msgctrlSetValue(52, value);
  KXmsgPrintRight(0, 0, s16(width), s->height, s32(white(w)), 222);
}

// The width of the item's own message, after which some items continue.
s32 own_message_width(const WinSprite* s) {
  const u8* item = menuItemBiosGetPtr(s->itemId);
  const u32 key = item != nullptr ? menu::item_message(item) : 0;
  return key != 0 ? s32(KXmsgGetRect(key) >> 16) : 0;
}

// The stretched sprite of a bar or a gauge cell.
void fill(WindowWork* w, const WinSprite* s, u16 sprite, s32 width) {
  if (width > 0) windowDrawSprite2(0, 0, width, s->height, white(w), w, sprite, 0);
}

s32 gauge_cell(s16 itemId) {
  switch (itemId) {
    case 1429: return 0;
    case 4792: return 1;
    case 4793: return 2;
    case 4794: return 3;
    case 4795: return 4;
    default: return -1;
  }
}

// How much of a gauge cell (0..1) the dark points fill. The maximum (field 196) counts whole
// points while the record keeps hundredths, so the points are read as a number.
f32 gauge_fill(Vexlorn* v, s32 cell) {
  const f32 start = f32(field(v, 196));
  const f32 points = vexlornGetDp(v);
  f32 ratio = 1.0f;
  if (start != 0.0f) ratio = (points < start ? points : start) / start;
  if (ratio < 0.0f) ratio = 0.0f;
  s32 a = 4;
  if (ratio < 0.8f) a = ratio >= 0.6f ? 3 : ratio >= 0.4f ? 2 : ratio >= 0.2f ? 1 : 0;
  if (cell < a) return 1.0f;
  if (cell > a) return 0.0f;
  // Fifths counted from ratio x 5 so that a full gauge fills its last cell exactly.
  const f32 part = ratio * 5.0f - f32(a);
  return part < 0.0f ? 0.0f : part > 1.0f ? 1.0f : part;
}

}  // namespace

extern "C" {

void menuStatusDrawVexlornInfo(WindowWork* window, WinSprite* sprite) {
  Vexlorn* v = shown();
  if (v == nullptr || window == nullptr || sprite == nullptr) return;
  const s16 id = sprite->itemId;
  const u32 level = field(v, 122);
  const u32 exp = field(v, 121);
  switch (id) {
    case 323: {
      const u32 next = level < kTopLevel ? vexlornGetLevelToExp(v, level + 1) : 0;
      print_value(window, sprite, sprite->width, next > exp ? next - exp : 0);
      return;
    }
    case 324: print_value(window, sprite, sprite->width, exp); return;
    case 327: case 1411: print_value(window, sprite, sprite->width, field(v, 140)); return;
    case 328: case 1412: print_value(window, sprite, sprite->width, field(v, 139)); return;
    case 329: case 1413: print_value(window, sprite, sprite->width, field(v, 138)); return;
    case 330: case 1414: print_value(window, sprite, sprite->width, field(v, 137)); return;
    case 331: case 1415: print_value(window, sprite, sprite->width, field(v, 136)); return;
    case 332: case 1416:
      print_value(window, sprite, 55, field(v, 131));
      KXmsgPrintColor(55, 0, s32(white(window)), 11220);
      print_value(window, sprite, sprite->width, field(v, 135));
      return;
    case 340: case 1425: {
      const s32 x = own_message_width(sprite);
      if (field(v, 194) != 0) {
        KXmsgPrintColor(x, 0, s32(white(window)), 11120);
        return;
      }
      const u32 trainer = field(v, 117);
      u32 place = 10000;
      for (s32 k = 0; k < 5; ++k, place /= 10) {
        msgctrlSetValue(52, (trainer / place) % 10);
        KXmsgPrintColor(x + 13 * k, 0, s32(white(window)), 202);
      }
      return;
    }
    case 344: {
      if (level >= kTopLevel) return;
      const u32 from = vexlornGetLevelToExp(v, level), to = vexlornGetLevelToExp(v, level + 1);
      if (to <= from) return;
      const u32 gained = exp > from ? (exp < to ? exp - from : to - from) : 0;
      fill(window, sprite, 279, s32(ceilf(f32(sprite->width) * f32(gained) / f32(to - from))));
      return;
    }
    case 1410: {
      const s32 dark = vexlornGetDarkVexlornLevel(v);
      if (dark >= 0 && dark <= 6) KXmsgPrintColor(0, 0, s32(white(window)), 11225 + u32(dark));
      return;
    }
    default: break;
  }
  if (const s32 cell = gauge_cell(id); cell >= 0) {
    fill(window, sprite, 278, s32(f32(sprite->width) * gauge_fill(v, cell)));
  }
}

}  // extern "C"
