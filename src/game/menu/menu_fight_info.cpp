// The battle's creature panels, ball rows and time-limit windows. A bar animation lasts
// about one frame per percent of the bar that changes; the gauge drawing interpolates from
// the start value to the shown value by time over duration while the duration is not 0.
#include "menu/menu_fight_info.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_timer.h"
#include "field/field_menu_sprite.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "menu/menu_data.h"
#include "menu/menu_draw.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"

static_assert(sizeof(WindowDisplayAnim) == 16, "the panel counters fill the window's free work");

namespace {

// The panel record (48 bytes, host order) that the window keeps in its memory.
constexpr u32 kPanelRecordSize = 48;
constexpr u32 kMaxHp = 24, kHp = 26, kProgressMax = 28, kProgress = 32;
// The fields of the same record that the sprite gate reads.
constexpr u32 kMode = 44, kFlag = 45;

WindowDisplayAnim anim_of(WindowWork* w) {
  WindowDisplayAnim a;
  memcpy(&a, w->freeWork, sizeof a);
  return a;
}
void store(WindowWork* w, const WindowDisplayAnim& a) { memcpy(w->freeWork, &a, sizeof a); }

u8* panel(WindowWork* w) { return static_cast<u8*>(windowGetAllocPtr(w)); }

template <typename T>
T field(WindowWork* w, u32 offset) {
  T v{};
  if (const u8* p = panel(w)) memcpy(&v, p + offset, sizeof v);
  return v;
}
template <typename T>
void put(WindowWork* w, u32 offset, T v) {
  if (u8* p = panel(w)) memcpy(p + offset, &v, sizeof v);
}

// The two sprites the panel hides while it opens.
s16 hidden_item(s32 id) { return id == 69 || id == 70 || id == 73 ? 1336 : 1344; }

u32 wait_anim(s32 id, u8 wait, bool exp) {
  for (;;) {
    WindowWork* w = windowSearchID(id);
    if (w == nullptr) return 0;
    const WindowDisplayAnim a = anim_of(w);
    if ((exp ? a.expDuration : a.duration) == 0) return 0;
    if (wait == 0) return 1;
    _threadSwitch();
  }
}

u16 be(u16 v) { return u16((v >> 8) | (v << 8)); }

u16 g_timerText[6];
const u16 kBallSprites[4] = {436, 940, 942, 941};

}  // namespace

extern "C" {

void menuFightStatusStartAnimHP(s32 id, s16 hp) {
  WindowWork* w = windowSearchID(id);
  if (w == nullptr) return;
  WindowDisplayAnim a = anim_of(w);
  const s32 shown = field<s16>(w, kHp);
  const s32 max = field<s16>(w, kMaxHp);
  const s32 change = shown > hp ? shown - hp : hp - shown;
  // A panel without a maximum (an empty record) animates for one frame.
  s32 duration = max != 0 ? change * 100 / max : 1;
  if (duration <= 0) duration = 1;
  a.start = s16(shown);
  a.duration = s16(duration);
  a.time = 0;
  put<s16>(w, kHp, hp);
  store(w, a);
}

u32 menuFightStatusWaitAnimeHP(s32 id, u8 wait) { return wait_anim(id, wait, false); }

void menuFightStatusStartAnimEXP(s32 id, u32 exp) {
  WindowWork* w = windowSearchID(id);
  if (w == nullptr) return;
  WindowDisplayAnim a = anim_of(w);
  const u32 shown = field<u32>(w, kProgress);
  const u32 span = field<u32>(w, kProgressMax);
  const u32 change = (shown > exp ? shown - exp : exp - shown) * 100u;
  s16 duration = span != 0 ? s16(change / span) : 15;
  if (duration < 15) duration = 15;
  a.expStart = shown;
  a.expDuration = duration;
  a.expTime = 0;
  put<u32>(w, kProgress, exp);
  store(w, a);
  soundStartSE(MENU_FIGHT_EXP_SOUND);
}

u32 menuFightStatusWaitAnimeEXP(s32 id, u8 wait) { return wait_anim(id, wait, true); }

void menuFightStatusSetHP(s32 id, u16 hp) {
  if (WindowWork* w = windowSearchID(id)) put<s16>(w, kHp, s16(hp));
}

u8 menuFightStatusGetAnim(s32 id, WindowDisplayAnim* out) {
  WindowWork* w = windowSearchID(id);
  if (w == nullptr || out == nullptr) return 0;
  *out = anim_of(w);
  return 1;
}

void fn_800129A8(WindowWork* w) {
  if (w == nullptr) return;
  if (w->phase == 0) {
    const u8* record = kx_ptr<const u8>(windowGetParam(w, 0));
    if (u8* p = static_cast<u8*>(windowAllocMemory(w, kPanelRecordSize))) {
      if (record != nullptr) memcpy(p, record, kPanelRecordSize);
    }
    const s16 item = hidden_item(w->id);
    fn_80103F74(w, item, 0);
    fn_80103F74(w, s16(item + 1), 0);
  }
  WindowDisplayAnim a = anim_of(w);
  if (a.duration != 0) {
    ++a.time;
    if (a.duration < a.time) a.duration = 0;
  }
  if (a.expDuration != 0) {
    ++a.expTime;
    if (a.expDuration < a.expTime) {
      a.expDuration = 0;
      soundStopSE(MENU_FIGHT_EXP_SOUND);
    }
  }
  a.frame = u16((a.frame + 1) % 1200);
  store(w, a);
}

void fn_80012858(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  // Without the panel's record nothing gated is shown.
  const bool known = panel(w) != nullptr;
  const u8 mode = field<u8>(w, kMode);
  const u8 flag = field<u8>(w, kFlag);
  switch (sprite->itemId) {
    case 153:
    case 164:
    case 1334:
    case 1342: winSpriteSetDisp(sprite, known && flag != 0 && mode != 1); break;
    case 1332:
    case 1340: winSpriteSetDisp(sprite, known && flag == 0 && mode != 1); break;
    default: break;
  }
}

void fn_80012B94(WindowWork* w) {
  if (w == nullptr) return;
  const u32* entries = static_cast<const u32*>(windowGetAllocPtr(w));
  s32 count = s8(windowGetParam(w, 2));
  const s32 limit = menuDataBiosGetType(w->id);
  if (count > limit) count = limit;
  if (count < 0 || entries == nullptr) count = 0;
  s32 widest = 0;
  s32 height = 0;
  for (s32 i = 0; i < count; ++i) {
    const u32 rect = KXmsgGetRect(entries[i]);
    if (s32(rect >> 16) > widest) widest = s32(rect >> 16);
    height += s32(rect & 0xFFFF) + 2;
  }
  const u8 style = u8(windowGetParam(w, 0));
  if (style == 0 || style == 1) {
    fn_8001E644(0, 0, widest + 32, height, w->color[3]);
  } else if (style == 127) {
    windowDrawPanel(0, 0, widest + 32, height);
  }
  s32 y = 1;
  const s32 selected = w->cursor.base + w->cursor.offset;
  for (s32 i = 0; i < count; ++i) {
    if (entries[i] == 0) {
      y += 20;
      continue;
    }
    KXmsgPrintColor(32, y, -1, entries[i]);
    if (i == selected) windowDrawSprite(32, y, w, 343, 0);
    y += s32(KXmsgGetRect(entries[i]) & 0xFFFF) + 2;
  }
}

void menuFightTimerText(u16* text, s32 seconds) {
  if (text == nullptr) return;
  // The digit table has ten characters: outside 0-99 minutes the text stays at its ends.
  if (seconds < 0) seconds = 0;
  if (seconds > 99 * 60 + 59) seconds = 99 * 60 + 59;
  const s32 minutes = seconds / 60;
  const s32 rest = seconds % 60;
  const u16 digits[5] = {msgctrl_digits[0][minutes / 10], msgctrl_digits[0][minutes % 10], 58,
                         msgctrl_digits[0][rest / 10], msgctrl_digits[0][rest % 10]};
  for (int i = 0; i < 5; ++i) text[i] = be(digits[i]);
  text[5] = 0;
}

void menuFightCtrlTimer(WindowWork* w) {
  if (w == nullptr) return;
  const f32 left = w->id == MENU_FIGHT_COUNT_DOWN ? fightTimerCommandGetNokoriTime() : fightTimerAllGetNokoriTime();
  windowSetParam(w, 0, u32(s32(left)));
}

void menuFightDrawTimer(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr) return;
  const s32 seconds = s32(windowGetParam(w, 0));
  const s32 colour = s32((u32(sprite->color[0]) << 24) | (u32(sprite->color[1]) << 16) | (u32(sprite->color[2]) << 8) |
                         sprite->color[3]);
  switch (sprite->itemId) {
    case 4781:
      menuFightTimerText(g_timerText, seconds);
      msgctrlSetValue(55, kx_addr32(g_timerText, __FILE__, __LINE__));
      KXmsgPrintColor(0, 0, colour, 207);
      break;
    case 4783:
      msgctrlSetValue(52, u32(seconds));
      KXmsgPrintRect(0, 0, sprite->width, sprite->height, colour, 222);
      break;
    default: break;
  }
}

void menuFightCtrlBall(WindowWork* w) {
  if (w == nullptr || w->phase != 0) return;
  if (const u8* states = kx_ptr<const u8>(windowGetParam(w, 0))) memcpy(w->freeWork, states, 6);
}

void menuFightDrawBall(WindowWork* w, WinSprite* sprite) {
  if (w == nullptr || sprite == nullptr || sprite->itemId < 4522 || sprite->itemId > 4545) return;
  const u8 state = w->freeWork[(sprite->itemId - 4522) % 6];
  if (state < 4) windowDrawSprite(0, 0, w, kBallSprites[state], 0);
}

}  // extern "C"

// Where the menu records' readers lie: the choice list's third call asks for its menu's
// type.
VASK_DATA_CALLED(menuDataBiosGetType, fn_80012B94, 3);

// The timer's item names its handler.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4781", menuFightDrawTimer);
// The ball rows and the two time windows step through their per-frame functions; their
// items name their drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "241-244", menuFightCtrlBall);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4522-4545", menuFightDrawBall);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "266-267", menuFightCtrlTimer);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4780 4782-4783", menuFightDrawTimer);

// The status panels' tick, their gated sprites and the choice list's drawing.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "69-74", fn_800129A8);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "153 164 1332 1334 1340 1342", fn_80012858);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 24, "231", fn_80012B94);
