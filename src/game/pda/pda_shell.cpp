// The PDA's room and top screen: the opening in room 914, the loop over the applications,
// and the top screen's tick, item placement, trainer panel and scan-line background.
#include <math.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include <initializer_list>

#include "field/camera.h"
#include "field/floor.h"
#include "kx/kx_gfx.h"
#include "kx/kx_light.h"
#include "kx/kx_model.h"
#include "menu/menu_items.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_res.h"
#include "kx/kx_sound.h"
#include "kx/kx_sprite.h"
#include "kx/kx_thread.h"
#include "game/main.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "menu/menu_picture.h"
#include "pda/pda.h"
#include "effect/fade.h"
#include "msg/kx_msg_print.h"
#include "records/flags.h"
#include "records/savedata.h"

using namespace menu;

extern "C" {
PdaTopWork pdaTopWork;
f32 pdaScrollOffset;
u32 pdaTitleMessage, pdaTitleExtra;
u32 pdaRankThresholdData, pdaRankThresholdData_number;
f32 pdaPulseStep;
}

namespace {

constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kPi = 3.1415927f;
constexpr u32 kMemoFlag = 1008;
constexpr u32 kModel = 0x0C541000u, kLight = 0x0C541601u, kLightB = 0x0C541600u, kLightC = 0x0C541602u;
constexpr u32 kCameraAnimation = 0x0C541800u;

// What menu 113 is opened with: the title's colour and where its message ids live.
struct PdaTopConfig {
  u8 rgb[3];
  u8 pad;
  u32 title;
  u32 extra;
};
PdaTopConfig s_config;

PdaTopWork& W() { return pdaTopWork; }

bool memo_unlocked() { return std081_flagCheckTrue(kMemoFlag) != FALSE; }

void place_item(s32 id, s16 y) {
  if (u8* r = menuItemBiosGetPtr(id)) menuItemBiosSetXY(id, item_x(r), y);
}

s16 table_x(s32 id) {
  const u8* r = menuItemBiosGetPtr(id);
  return r != nullptr ? item_x(r) : 0;
}
s16 table_y(s32 id) {
  const u8* r = menuItemBiosGetPtr(id);
  return r != nullptr ? item_y(r) : 0;
}

// Eases toward the target by ten times the distance a second, at most 20 a step, and
// snaps when the step reaches the distance or the distance is below one.
void slide(f32& value, f32 target, f32 dt) {
  const f32 d = target - value;
  f32 move = d * 10.0f * dt;
  if (move > 20.0f) move = 20.0f;
  if (move < -20.0f) move = -20.0f;
  if (fabsf(move) >= fabsf(d) || fabsf(d) < 1.0f) {
    value = target;
  } else {
    value += move;
  }
}

s32 colour_of(const WinSprite* s, u8 alpha) {
  return s32((u32(s->color[0]) << 24) | (u32(s->color[1]) << 16) | (u32(s->color[2]) << 8) | alpha);
}

// The choice an answer of the choice menu stands for: the item under the cursor.
s32 choice_of(s32 answer) {
  s32 id = 0;
  if (selectable_at(menuDataBiosGetPtr(114), answer, &id) == nullptr) return answer;
  return id >= 1079 && id <= 1082 ? id - 1079 : answer;
}

void opening() {
  void* model = KXresFindById(kModel);
  auto* light = static_cast<KXlight*>(KXresFindById(kLight));
  if (model != nullptr) {
    fn_800E3CC8(model, 1);
    cameraPlayAnime(23, kCameraAnimation, 0, 0);
    KXmodelSetAnimIndex(model, 0);
    KXmodelSetAnimFrame(model, 0.0f);
    KXmodelSetAnimRate(model, 0.5f);
    KXmodelSetAnimType(model, 0);
  }
  if (light != nullptr) {
    KXlightSetAnimRate(light, 0.5f);
    KXlightSetAnimFrame(light, 0.0f);
    KXlightSetAnimType(light, 0);
  }
  if (model != nullptr) KXmodelStartAnimation(model);
  if (light != nullptr) KXlightStartAnimation(light);
  soundStartRaw(1096, 0, 255);
  if (model != nullptr) {
    while (KXmodelIsAnimating(model)) _threadSwitch();
    KXmodelStopAnimation(model);
    cameraWaitSyncAnime(1);
  }
  for (u32 id : {kLight, kLightB, kLightC}) {
    if (auto* l = static_cast<KXlight*>(KXresFindById(id))) KXlightSetActive(l, 0);
  }
}

void run_choice(s32 choice, u32* nextCursor) {
  W().slideXTarget = 400.0f;
  while (W().slideX != W().slideXTarget) _threadSwitch();
  menuClose(151);
  menuCloseSync(151, 1);
  switch (choice) {
    case 1:
      pdaTitleMessage = 14005;
      pdaStrategyMemoRun();
      *nextCursor = 1;
      break;
    case 2:
      pdaTitleMessage = 14003;
      pdaMailRun();
      *nextCursor = memo_unlocked() ? 2 : 1;
      break;
    default:
      pdaTitleMessage = 14004;
      pdaSnagListRun();
      *nextCursor = 0;
      break;
  }
  W().running = 0;
  W().slideXTarget = 0.0f;
}

void leave() {
  fadeSet(3, 0.8f);
  W().slideXTarget = 400.0f;
  W().slideYTarget = -100.0f;
  W().leaving = 1;
  fadeCheck(1);
  if (!W().offscreenShown) {
    menuOffScreenSetDisp(1);
    W().offscreenShown = 1;
  }
  for (u32 id : {151u, 240u, 113u}) {
    menuClose(id);
    menuCloseSync(id, 1);
  }
  fadeSet(2, 0.5f);
  fadeCheck(1);
  floorBattleEndTerminateScripts();
  floorSetFadeScript(0, 0);
}

void vertex(f32 x, f32 y, u8 r, u8 g, u8 b, u8 a) {
  gfxVtxPos2f32(x, y);
  gfxVtxColor4u8(0, r, g, b, a);
  for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, 0.0f, 0.0f);
}

// A horizontal line across the panel.
void line(f32 width, f32 y, u8 r, u8 g, u8 b, u8 a) {
  gfxSetPrimitive(1);
  gfxBegin(2);
  vertex(0.0f, y, r, g, b, a);
  vertex(width, y, r, g, b, a);
  gfxEnd();
}

// The ring a ring piece belongs to, or -1.
s32 ring_of(s32 id) {
  if (id >= 1767 && id <= 1769) return id - 1767;
  if (id >= 1885 && id <= 1893) return (id - 1885) % 3;
  return -1;
}

}  // namespace

extern "C" {

void pdaSetupItemLayout(void) {
  const bool on = memo_unlocked();
  place_item(1079, 143);
  place_item(1763, 143);
  place_item(1080, on ? 199 : 311);
  place_item(1764, on ? 199 : 311);
  place_item(1081, on ? 255 : 199);
  place_item(1765, on ? 255 : 199);
  place_item(1082, on ? 311 : 255);
  place_item(1766, on ? 311 : 255);
  const s16 rings[4][3] = {{150, 145, 140}, {206, 201, 196}, {262, 257, 252}, {318, 313, 308}};
  // The places of memo, mail and leave: with the memo locked, mail and leave move up one
  // row and the memo goes last.
  const int row[4] = {0, on ? 1 : 3, on ? 2 : 1, on ? 3 : 2};
  for (int k = 0; k < 3; ++k) place_item(1767 + k, rings[0][k]);
  for (int c = 1; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) place_item(1885 + 3 * (c - 1) + k, rings[row[c]][k]);
  }
  // Already here, not only in the tick: the choice menu counts its choosable items when
  // it opens, before the top screen's first tick.
  menuItemBiosSetSelectFlag(1080, on ? 1 : 0);
}

void std027_unkMenuSequence27(void) {
  PdaTopWork& w = W();
  w = PdaTopWork{};
  w.choice = 0;
  w.panelAlpha = w.panelAlphaTarget = 1.0f;
  w.slideX = 300.0f;
  w.slideY = -100.0f;
  w.offscreenShown = 1;
  menuOffScreenSetPriority(0);
  opening();

  pdaSetupItemLayout();
  menuOpen(240, 0);
  menuOpen(269, 0);
  s_config = {{0, 255, 0}, 0, addr(&pdaTitleMessage), addr(&pdaTitleExtra)};
  menuOpenCustom(113, u32(windowGetActiveID()), nullptr, 0, 0, 1, addr(&s_config));
  if (void* model = KXresFindById(kModel)) KXmodelSetVisibility(model, 0);

  u32 cursor = 0;
  while (!w.leaving) {
    pdaTitleMessage = 14002;
    for (u32 id : {151u, 152u, 153u, 154u}) menuOpen(id, 0);
    u32 start = cursor;
    const s32 answer = s32(menuOpenCustom(114, u32(windowGetActiveID()), &start, 0, 1, 0));
    if (answer < 0) {
      w.choice = -1;
      w.running = 1;
      break;
    }
    const s32 choice = choice_of(answer);
    w.choice = s8(choice);
    w.lastChoice = u8(choice);
    w.running = 1;
    if (choice == 3) break;
    run_choice(choice, &cursor);
  }
  leave();
}

void fn_8004BDB8(s8 choice, s8 running) {
  if (choice >= 0) W().choice = choice;
  if (running >= 0) W().running = u8(running);
}
s8 fn_8004BDEC(void) { return W().choice; }
u8 fn_8004BDFC(void) { return W().running; }

u16 pdaRankIconSprite(u32 coupons) {
  static const u16 kIcons[4] = {337, 340, 339, 338};
  u32 rank = 0;
  const u8* table = pdaRankThresholdData != 0 ? kx_ptr<u8>(pdaRankThresholdData) : nullptr;
  for (u32 i = 0; table != nullptr && i < pdaRankThresholdData_number; ++i) {
    if (doredo::load_be32(table + 4 * i) <= coupons) rank = i;
  }
  if (rank > 3) rank = 0;
  return kIcons[rank];
}

void pdaTopCtrl(WindowWork* window) {
  PdaTopWork& w = W();
  w.frameTime = f32(KXgetFrameStep()) / f32(fn_800D37CC());
  menuItemBiosSetSelectFlag(1080, memo_unlocked() ? 1 : 0);
  w.blinkPhase += w.frameTime * 0.5f;
  if (w.blinkPhase > 1.0f) w.blinkPhase = 0.0f;
  slide(w.slideX, w.slideXTarget, w.frameTime);
  slide(w.slideY, w.slideYTarget, w.frameTime);
  if (window == nullptr) return;
  if (window->phase == 0) {
    if (window->phaseFrame == 0) {
      pdaScrollOffset = 0.0f;
      window->phaseFrame = 1;
    }
  } else if (window->phase == 2) {
    pdaScrollOffset += 0.003125f;
    if (pdaScrollOffset >= 1.0f) pdaScrollOffset -= 1.0f;
  } else if (window->phase == 3) {
    window->phaseFrame = 1;
  }
}

void pdaTrainerDataPlace(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  PdaTopWork& w = W();
  const s32 id = sprite->itemId;
  if ((id >= 1074 && id <= 1078) || id == 1757) sprite->y = s16(f32(table_y(id)) + w.slideY);
  if ((id >= 1079 && id <= 1082) || id == 1911 || (id >= 1763 && id <= 1769) || (id >= 1780 && id <= 1782)) {
    sprite->color[3] = u8(255.0f - (w.slideX < 255.0f ? w.slideX : 255.0f));
  }
  if (id == 1760 || id == 1762 || (id >= 1873 && id <= 1880)) {
    sprite->x = s16(f32(table_x(id)) + w.slideX);
    fn_800FE6D0(s16(window->x + sprite->x), s16(window->y + sprite->y));
  }
  if (id >= 1770 && id <= 1779) {
    const s32 k = (id - 1770) % 5;
    const f32 phase = kTwoPi * w.blinkPhase + f32(k) * pdaPulseStep;
    f32 v = (sinf(phase) + 1.0f) * 0.5f * 256.0f;
    if (v < 0.0f) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    for (int c = 0; c < 4; ++c) sprite->color[c] = u8(v);
  }
  if (id == 1783 || id == 1784) winSpriteSetDisp(sprite, 0);
  const s32 r = ring_of(id);
  if (r >= 0) {
    w.ringIndex = r;
    static const f32 kPeriod[3] = {14.0f, -12.0f, 10.0f};
    // One advance a frame, on the ring's first piece.
    if (id == 1767 + r) {
      f32 a = w.ringAngle[r] + kTwoPi / kPeriod[r] * w.frameTime;
      while (a >= kTwoPi) a -= kTwoPi;
      while (a < 0.0f) a += kTwoPi;
      w.ringAngle[r] = a;
    }
    sprite->rotation = w.ringAngle[r];
    const s32 c = w.choice >= 0 ? w.choice : w.lastChoice;
    const s32 base = c <= 0 ? 1767 : 1885 + 3 * (c - 1);
    sprite->x = table_x(base + r);
    sprite->y = table_y(base + r);
  }
}

void pdaTrainerDataDraw(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  pdaTrainerDataPlace(window, sprite);
  PdaTopWork& w = W();
  const s32 id = sprite->itemId;
  const bool unlocked = memo_unlocked();
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  switch (id) {
    case 1075:
    case 1078: winSpriteSetDisp(sprite, w.choice == 1 && w.running == 1 ? 1 : 0); break;
    case 1077:
      sprite->color[0] = s_config.rgb[0];
      sprite->color[1] = s_config.rgb[1];
      sprite->color[2] = s_config.rgb[2];
      sprite->drawArg = pdaTitleMessage;
      if (w.choice == 1) winSpriteSetDisp(sprite, w.running == 2 ? 0 : 1);
      break;
    case 1079:
    case 1080:
    case 1081:
    case 1082:
      w.labelWidth[id - 1079] = s32(KXmsgGetRect(sprite->drawArg) >> 16);
      if (id == 1080) winSpriteSetDisp(sprite, unlocked ? 1 : 0);
      // Only on the top screen: a cancel's choice stays while the PDA closes.
      if (id == 1082 && w.running == 0) {
        const s32 under = menuGetCursorItemID(114);
        if (under >= 1079 && under <= 1082) w.choice = s8(under - 1079);
      }
      break;
    case 1761: {
      const u16 icon = pdaRankIconSprite(heroGetStatus(hero, 14, 0));
      // The sprite record's own offset is added by the drawing.
      windowDrawSprite(s32(w.slideX), 0, window, icon, 0);
      break;
    }
    case 1763:
    case 1764:
    case 1765:
    case 1766: {
      const s32 k = id - 1763;
      s32 x = w.labelWidth[k] + 84;
      if (k == w.choice) x += s32(4.0f * sinf(4.0f * kPi * w.blinkPhase));
      sprite->x = s16(x);
      winSpriteSetDisp(sprite, id != 1764 || unlocked ? 1 : 0);
      break;
    }
    case 1876: msgctrlSetValue(76, fn_80005748()); break;
    case 1877: msgctrlSetValue(80, heroGetStatus(hero, 13, 0)); break;
    case 1878: msgctrlSetValue(80, heroGetStatus(hero, 12, 0)); break;
    case 1879: {
      u32 number = heroGetStatus(hero, 2, 0) & 0xFFFF;
      for (s32 d = 0; d < 5; ++d) {
        msgctrlSetValue(52, number % 10);
        number /= 10;
        KXmsgPrintColor(sprite->width - 9 - 13 * d, 0, colour_of(sprite, sprite->color[3]), 202);
      }
      break;
    }
    case 1911: {
      const u32 msg = w.choice >= 0 && w.choice <= 3 ? 14038u + u32(w.choice) : 1u;
      KXmsgPrintColor(-80, -4, colour_of(sprite, sprite->color[3]), msg);
      break;
    }
    default: break;
  }
}

void pdaBackgroundDraw(WindowWork* window, WinSprite* sprite) {
  PdaTopWork& w = W();
  const f32 step = 2.0f * w.frameTime;
  if (w.panelAlpha < w.panelAlphaTarget) {
    w.panelAlpha = w.panelAlpha + step > w.panelAlphaTarget ? w.panelAlphaTarget : w.panelAlpha + step;
  } else if (w.panelAlpha > w.panelAlphaTarget) {
    w.panelAlpha = w.panelAlpha - step < w.panelAlphaTarget ? w.panelAlphaTarget : w.panelAlpha - step;
  }
  if (w.panelAlpha < 0.0f) w.panelAlpha = 0.0f;
  if (w.panelAlpha > 1.0f) w.panelAlpha = 1.0f;
  if (w.choice == 1) {
    if (w.offscreenShown && !w.leaving) {
      menuOffScreenSetDisp(0);
      w.offscreenShown = 0;
    }
    if (w.running) {
      w.panelAlphaTarget = 0.0f;
      return;
    }
  } else if (!w.offscreenShown) {
    menuOffScreenSetDisp(1);
    w.offscreenShown = 1;
  }
  w.panelAlphaTarget = 1.0f;
  if (window == nullptr || sprite == nullptr) return;
  const s32 width = sprite->width, height = sprite->height;
  const u8 quad[4] = {3, 20, 14, u8(w.panelAlpha * 255.0f)};
  menuDrawRectOutline(0, 0, width, height, quad);
  gfxSetLineWidth(1.0f);
  for (s32 i = 0; i < 120; ++i) line(f32(width), f32(4 * i), 0, 128, 0, 128);
  for (s32 j = 0; j < 12; ++j) {
    f32 f = pdaScrollOffset - f32(4 * j) / 480.0f;
    if (f < 0.0f) f += 1.0f;
    const f32 y = f * 480.0f;
    line(f32(width), y, 0, 128, 0, u8((1.0f - f32(j) / 12.0f) * 255.0f));
  }
}

u8 menuBrekkatonBattleConnectionFlag;
void menuBrekkatonBattleConnectionInit(void) { menuBrekkatonBattleConnectionFlag = 0; }
void menuBrekkatonBattleConnectionMain(void) { menuBrekkatonBattleConnectionFlag = 1; }
void menuBrekkatonBattleConnectionExit(void) {}

}  // extern "C"

// The PDA's top screen slides and follows its choice in its per-frame function.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "113", pdaTopCtrl);

// The top screen's items name the callback that places and draws them: those its own
// work takes by id and those only the placement moves, fades, pulses or hides.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1074-1082 1757 1760-1784 1873-1880 1885-1893 1911", pdaTrainerDataDraw);

// The placement callback the top screen's drawing runs first for every item, before its
// own item's work: the first call the drawing makes, a function with a frame that reads
// the item table for the items' places. The pulsing pieces' phase step is the one float
// of the game data it loads among the literals its steps give (the alpha's 255, the
// pulse's 1, 0.5 and 256, 2 pi for the phase and the rings, the rings' periods of 14,
// 12 and 10 seconds): a compiler that folds the rings' rates into constants of
// their own makes the count differ, and it is left at zero.
VASK_DATA_CALLED(pdaTrainerDataPlace, pdaTrainerDataDraw, 1);
VASK_DATA_SHAPE(pdaTrainerDataPlace, "frame calls:menuItemBiosGetPtr");
VASK_DATA_SWAPPED(pdaPulseStep, 0, 4, 4);
VASK_DATA_AT_CODE(pdaPulseStep, pdaTrainerDataPlace, "float 0.5 1 6.2831855 10 12 14 255 256", 0);

// Read by the code, placed by no declaration yet: they stay zero, and the build's report
// names them.
VASK_DATA_NOT_PLACED(
    pdaRankThresholdData,
    "the trainer rank's thresholds: step 2 failed: the bound top screen drawing pdaTrainerDataDraw reads them for item 1761 among the places and tables its other items read and what is known of the console's game does not say which of its formed addresses or loads are theirs; step 4 failed: their count is not given");
VASK_DATA_NOT_PLACED(
    pdaRankThresholdData_number,
    "the count of the trainer rank's thresholds: step 2 failed: read beside them by the bound top screen drawing pdaTrainerDataDraw and what is known of the console's game does not say which of its loads is the count");

// Read by the code through its address, placed by no declaration yet: it stays zero,
// and the build's report names it.
VASK_DATA_NOT_PLACED(
    pdaTitleExtra,
    "the top window's second title word: step 2 failed: the PDA's start hands its address to the top window beside the title's but what is known of the console's game does not say whether the console's data gives it a value or which address it is");
