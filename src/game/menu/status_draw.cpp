// The status screen's summary page: the types, the trainer memo, the numbers (experience,
// stats, HP, trainer id), the ability, the original trainer's name, where the creature was
// met, the experience bar, the dark level and its gauge. Every item reads the creature of
// the screen's work record and draws nothing while none is set.
#include <math.h>
#include "kx/data_decl.h"

#include "field/floor.h"
#include "menu/menu_data.h"
#include "menu/status_screen.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "status_draw_internal.h"
#include "vask/bridge/hooks.h"

namespace {

using namespace status_draw;

constexpr u32 kTopLevel = 100;

void print_value(WindowWork* w, const WinSprite* s, s32 width, u32 value) {
  msgctrlSetValue(52, value);
  KXmsgPrintRight(0, 0, s16(width), s->height, s32(white(w)), 222);
}

// The stretched sprite of a bar or a gauge cell.
void fill(WindowWork* w, const WinSprite* s, u16 sprite, s32 width) {
  if (width > 0) windowDrawSprite2(0, 0, width, s->height, white(w), w, sprite, 0);
}

u32 species_of(Vexlorn* v) { return field(v, 110); }

bool story_partner(Vexlorn* v) { return species_of(v) == 196 || species_of(v) == 197; }

void draw_type(WindowWork* w, Vexlorn* v, u32 index) {
  const u32 type = vexlornGetStatus(nullptr, species_of(v), 22, index);
  if (index == 1 && type == vexlornGetStatus(nullptr, species_of(v), 22, 0)) return;
  draw_sprite(w, fn_8010C46C(u16(type)));
}

// The trainer memo: the nature once the creature is open enough, the level it was met at.
void draw_memo(WindowWork* w, Vexlorn* v) {
  if (vexlornGetDarkVexlornLevel(v) > 2) {
    const u32 nature = vexlornSeikakuDataBiosGetName(vexlornSeikakuDataBiosGetPtr(u8(field(v, 191))));
    msgctrlSetValue(85, nature);
    msgctrlSetValue(86, nature == 3206 || nature == 3222 ? 1 : 11224);
  } else {
    msgctrlSetValue(85, 2356);
    msgctrlSetValue(86, 11224);
  }
  const u32 level = field(v, 114);
  msgctrlSetValue(52, level != 0 ? level : 5);
  const u32 key = menuStatusIsOriginalTrainer(v) != 0 && story_partner(v) ? 11235 : 11213;
  KXmsgPrintColor(0, 0, s32(white(w)), key);
}

// Where the creature was met, as the message to print (with the place name in value slot
// 55 for message 11223).
u32 met_key(Vexlorn* v) {
  const u32 room = field(v, 113);
  const auto with_place = [](u32 at) -> u32 {
    const u32 place = floorGetPlaceName(at);
    if (place == 0) return 11238;
    msgctrlSetValue(55, text_of(place));
    return 11223;
  };
  if (menuStatusIsOriginalTrainer(v) != 0) return story_partner(v) ? 11236 : with_place(room);
  const u32 version = gamedataGetStatus(kx_ptr<void>(field(v, 112)), 2);
  const bool noPlace = room == 255;
  if (version <= 10) return noPlace && version >= 8 ? 11237 : 11238;
  if (version != 11) return 11238;
  const u16* giver = KXmsgGetKXchar(4780);
  if (field(v, 117) == 37149 && giver != nullptr &&
      KXcharNCmp(kx_ptr<void>(field(v, 118)), giver, VEXLORN_NAME_UNITS) == 0) {
    return 11239;
  }
  return noPlace ? 11237 : with_place(room);
}

const void* ability(Vexlorn* v) { return vexlornTokuseiDataBiosGetPtr(u16(vexlornGetTokuseiDataId(v))); }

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
    case 327:
    case 1411: print_value(window, sprite, sprite->width, field(v, 140)); return;
    case 328:
    case 1412: print_value(window, sprite, sprite->width, field(v, 139)); return;
    case 329:
    case 1413: print_value(window, sprite, sprite->width, field(v, 138)); return;
    case 330:
    case 1414: print_value(window, sprite, sprite->width, field(v, 137)); return;
    case 331:
    case 1415: print_value(window, sprite, sprite->width, field(v, 136)); return;
    case 332:
    case 1416:
      print_value(window, sprite, 55, field(v, 131));
      KXmsgPrintColor(55, 0, s32(white(window)), 11220);
      print_value(window, sprite, sprite->width, field(v, 135));
      return;
    case 340:
    case 1425: {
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
    case 315:
    case 1403: draw_type(window, v, 0); return;
    case 316:
    case 1405: draw_type(window, v, 1); return;
    case 322:
    case 1409: draw_memo(window, v); return;
    case 339:
    case 1423: print_text(window, 0, text_of(vexlornTokuseiDataBiosGetDoc(ability(v))), 207); return;
    case 1357:
    case 1424: print_text(window, 0, text_of(vexlornTokuseiDataBiosGetName(ability(v))), 207); return;
    case 341:
    case 1426: {
      const u32 name = field(v, 194) != 0 ? text_of(11120) : field(v, 118);
      VaskHook_PrintPlace = 341;
      print_text(window, own_message_width(sprite), name, 207);
      VaskHook_PrintPlace = 0;
      return;
    }
    case 1358:
    case 1433: KXmsgPrintColor(0, 0, s32(white(window)), met_key(v)); return;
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

// The summary pages' items (menus 84 and 85) name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20,
               "315-316 322-324 327-332 339-341 344 1357-1358 1403 1405 1409-1416 1423-1426 1429 1433 4792-4795",
               menuStatusDrawVexlornInfo);
