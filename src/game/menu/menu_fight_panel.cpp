// The creature panels' item callback. Visibility is decided anew every frame: some parts
// belong to dark creatures only, some to others only, and the opponent's panels hide the
// exact numbers.
#include "menu/menu_fight_panel.h"
#include "menu/menu_data.h"

#include "kx/data_decl.h"
#include "menu/menu_draw.h"

#include <string.h>

#include <initializer_list>

#include "battle/fight_records.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "menu/menu_data.h"
#include "menu/menu_face.h"
#include "menu/menu_fight_info.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/kx_msg_text.h"
#include "smooth/smooth_services.h"
#include "vask/bridge/debug.h"

namespace {

// The summary record (48 bytes, host order) in the panel window's memory.
constexpr u32 kName = 0, kHideNumbers = 22, kLevel = 23, kMaxHp = 24, kHp = 26, kProgressMax = 28, kProgress = 32,
              kConditionIcon = 36, kFace = 38, kSex = 40, kDark = 41;

// The bytes are copied out with memcpy so that one record offset can be read as different types,
// such as kProgress as u32 or as f32. r must not be null; the callback returns before its first
// read when the window has no record.
template <typename T>
T field(const u8* r, u32 offset) {
  T v;
  memcpy(&v, r + offset, sizeof v);
  return v;
}

bool one_of(s16 id, std::initializer_list<s16> ids) {
  for (s16 x : ids) {
    if (x == id) return true;
  }
  return false;
}

// The dark lists are tested first, then the hiding. Item 1333 on an ordinary creature passes both
// lists but still goes when hide is set, as it lies in 1332-1335. An id in none of the tests is
// shown.
bool visible(s16 id, bool dark, bool hide) {
  if (one_of(id, {153, 157, 158, 164, 168, 169, 1334, 1335, 1342, 1343}) && !dark) return false;
  if (one_of(id, {155, 156, 166, 167, 1332, 1333, 1340, 1341}) && dark) return false;
  if (hide && (id == 153 || id == 164 || (id >= 1332 && id <= 1335) || (id >= 1340 && id <= 1343))) return false;
  return true;
}

}  // namespace

extern "C" {

// The result is not clamped: 30 of 20 gives 150. A maximum of zero or less gives 0 instead of a
// division.
f32 kxGaugeGetPercent(f32 value, f32 max) { return max <= 0.0f ? 0.0f : value * 100.0f / max; }

// A straight line from start to hp: from 100 to 40 over 60 frames, frame 15 gives 100 - 60 * 15 /
// 60 = 85. Duration 0 means no animation, which also keeps the division valid.
s32 menuFightPanelShownHp(s32 start, s32 hp, s32 duration, s32 time) {
  if (duration == 0) return hp;
  const f32 exact = f32(start) + f32(hp - start) * f32(time) / f32(duration);
  const s32 shown = s32(exact);
  // Truncation would turn 0.4 into 0, so a value still above zero shows as 1.
  return shown == 0 && exact > 0.0f ? 1 : shown;
}

// Both limits belong to the lower band, and the lowest is tested first. With a maximum of 200, 40
// gives 429, 41 to 100 give 432 and 101 gives 433.
u16 menuFightHpBarSprite(f32 cur, f32 max) {
  if (cur <= max * 20.0f / 100.0f) return 429;
  if (cur <= max * 50.0f / 100.0f) return 432;
  return 433;
}

s32 menuFightBarWidth(s32 width, f32 cur, f32 max) {
  if (max <= 0.0f) return 0;
  // Adding max - 1 rounds up, so a single point still draws a pixel: width 48 with 1 of 100 gives
  // 147 / 100 = 1, while 0 of 100 gives 0.
  return s32((f32(width) * cur + max - 1.0f) / max);
}

void fn_80011EA4(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const u8* r = static_cast<const u8*>(windowGetAllocPtr(w));
  if (r == nullptr) return;
  const bool dark = field<u8>(r, kDark) != 0;
  const bool hide = field<u8>(r, kHideNumbers) == 1;
  const s16 id = sprite->itemId;
  const bool on = visible(id, dark, hide);
  // Written on both outcomes, so an item follows the record when its dark state changes.
  winSpriteSetDisp(sprite, on ? 1 : 0);
  if (!on) return;
  WindowDisplayAnim a;
  memcpy(&a, w->freeWork, sizeof a);
  // The window's alpha fills the low byte, so text and bars fade together with the window.
  const s32 white = s32(0xFFFFFF00u | w->color[3]);
  const s32 maxHp = field<s16>(r, kMaxHp);
  // Digits and bar both use this interpolated value, so they agree during an animation.
  const s32 hp = menuFightPanelShownHp(a.start, field<s16>(r, kHp), a.duration, a.time);
  switch (id) {
    case 154:
    case 165: fn_8010B9E8(w, sprite, field<u16>(r, kFace)); return;
    case 157:
    case 158:
    case 168:
    case 169:
      // A creature whose dark state keeps condition 62 glints instead of showing the plain mark.
      if (field<u8>(r, kDark) != 2) return;
      // The panel's tick wraps frame at 1200, so the phase runs from 0 to just under 1; frame 300
      // gives 0.25. The item's own display is switched off again after the glint.
      fn_8001DACC(w, sprite, f32(a.frame) / 1200.0f);
      winSpriteSetDisp(sprite, 0);
      return;
    case 161:
    case 172:
      // Hiding alone does not drop the numbers here; the floor's status 50 must be nonzero too.
      if (hide && fightFloorGetStatus(nullptr, 0, 50, 0) != 0) return;
      KXmsgPrintColor(32, -2, white, 405);
      // Both numbers go through value 52, so each must be set directly before its own print.
      msgctrlSetValue(52, u32(hp));
      KXmsgPrintRight(0, -2, 24, sprite->height, white, 203);
      msgctrlSetValue(52, u32(maxHp));
      KXmsgPrintRight(0, -2, sprite->width, sprite->height, white, 203);
      return;
    case 162:
    case 173:
      msgctrlSetValue(52, field<u8>(r, kLevel));
      KXmsgPrintRight(0, 0, sprite->width, sprite->height, white, 203);
      return;
    case 163:
    case 174: {
      msgctrlSetValue(55, kx_addr32(r + kName, __FILE__, __LINE__));
      KXmsgPrintColor(0, -1, white, 233);
      const u8 sex = field<u8>(r, kSex);
      if (sex > 1) return;
      // The name's width is taken while value 55 still points at the name; the mark then replaces
      // that value and is printed at this offset.
      const s32 nameWidth = s32(KXmsgGetRect(233) >> 16);
      const u16* mark = KXmsgGetKXchar(sex == 0 ? 3431 : 3432);
      msgctrlSetValue(55, mark != nullptr ? kx_addr32(mark, __FILE__, __LINE__) : 0);
      KXmsgPrintColor(nameWidth, -1, white, 208);
      return;
    }
    case 1330:
    case 1338:
      windowDrawSprite2(0, 0, sprite->width, sprite->height, 0xFFFFFF00u | w->color[3], w,
                        field<u16>(r, kConditionIcon), 0);
      return;
    case 1331:
    case 1339: {
      const f32 max = f32(maxHp);
      if (a.duration != 0) {
        // While the bar moves, the HP it started from stays behind it in its own colour.
        const f32 start = f32(a.start);
        // The limits match menuFightHpBarSprite, but are applied to the starting HP. The low byte
        // stays 0 because alpha is taken from the window.
        const u32 colour = start <= 0.0f                   ? 0u
                           : start <= max * 20.0f / 100.0f ? 0x80000000u
                           : start <= max * 50.0f / 100.0f ? 0x64640000u
                                                           : 0x00800000u;
        const u8 rgba[4] = {u8(colour >> 24), u8(colour >> 16), u8(colour >> 8), w->color[3]};
        menuDrawRectOutline(0, 0, menuFightBarWidth(sprite->width, start, max), sprite->height, rgba);
      }
      if (hp <= 0) return;
      const u16 bar = menuFightHpBarSprite(f32(hp), max);
      const s32 width = menuFightBarWidth(sprite->width, f32(hp), max);
      // Frame smoothing follows the bar's width between pictures by this tag.
      const uintptr_t windowAddress = reinterpret_cast<uintptr_t>(w);
      pc_vask_2d_tag(s32(id), bar, windowAddress <= 0xFFFFFFFFu ? u32(windowAddress) : 0, f32(width));
      windowDrawSprite2(0, 0, width, sprite->height, 0xFFFFFF00u | w->color[3], w, bar, 0);
      // Clears the tag so that later sprites are not taken for this bar.
      pc_vask_2d_tag(0, 0, 0, 0.0f);
      return;
    }
    case 1333:
    case 1341: {
      const u32 span = field<u32>(r, kProgressMax);
      if (span == 0) return;
      u32 p = field<u32>(r, kProgress);
      if (a.expDuration != 0) {
        // Signed 64-bit steps allow progress to fall as well as rise: from 100 to 400, frame 5 of
        // 15 gives 200.
        p = u32(s64(a.expStart) + (s64(p) - s64(a.expStart)) * a.expTime / a.expDuration);
      }
      const u32 shown = p < span ? p : span;
      const u32 width = (u32(sprite->width) * shown + span - 1) / span;
      windowDrawSprite2(0, 0, s32(width), sprite->height, 0xFFFFFF00u | w->color[3], w, 428, 0);
      return;
    }
    case 1335:
    case 1343: {
      const f32 max = field<f32>(r, kProgressMax);
      const f32 p = field<f32>(r, kProgress);
      // Reads the same two offsets as the case above, but as floats. That works because visible()
      // lets 1333 and 1341 through only for ordinary creatures, and 1335 and 1343 only for dark
      // ones. The negated test also turns away a NaN maximum.
      if (!(max > 0.0f)) return;
      const f32 shown = p < max ? p : max;
      s32 width = s32(f32(sprite->width) * shown / max);
      if (width < 1 && shown > 0.0f) width = 1;
      windowDrawSprite2(0, 0, width, sprite->height, 0xFFFFFF00u | w->color[3], w, 427, 0);
      return;
    }
    default: return;
  }
}

}  // extern "C"

// Every item of the panel menus draws through the panel's one callback, but for the six
// whose sprites the panels' gate shows and hides instead.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "154-163 165-174 1330-1331 1333 1335-1339 1341 1343", fn_80011EA4);
