// The PC menu's wheel of icons, its rows' slide-in and colours, its cursor, slides and
// decorations. The wheel turns at a fixed angular speed toward the selected row's angle;
// the port's added rows take their angles and places from the hooks.
#include <math.h>
#include "kx/data_decl.h"
#include "menu/menu_data.h"

#include "battle/fight_dark.h"
#include "kx/kx_gfx.h"
#include "msg/kx_msg_engine.h"
#include "game/main.h"
#include "menu/menu.h"
#include "menu/menu_draw.h"
#include "menu/pc_menu.h"
#include "menu/pc_terminal.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "vask/bridge/hooks.h"

extern "C" {

s8 pcWheelSelectedRow;
s8 pcWheelLastRow;
f32 pcWheelAngle;
f32 pcWheelTargetAngle;
f32 pcWheelLastStep;
f32 pcSpinAngle;
f32 pcFrameFactor;
f32 pcWheelRowTargets[4];
f32 pcWheelIconAngles[4];
f32 pcCursorPlaces[4][2];
const s16 pcRowItemIds[2][4] = {{848, 849, 850, 851}, {853, 854, 855, 856}};
PcRowAnim pcRowAnims[2][4];
u32 pcSaveShownPlayTime;

}  // extern "C"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kTwoPi = 6.28318531f;
constexpr f32 kStepSpeed = 2.4f;
constexpr f32 kRadius = 130.0f;
constexpr f32 kCentreX = 544.0f;
constexpr f32 kCentreY = 215.0f;
constexpr f32 kSpinSpeed = 0.41887903f;

f32 wrap_positive(f32 a) {
  a = fmodf(a, kTwoPi);
  if (a < 0.0f) a += kTwoPi;
  if (a >= kTwoPi) a = 0.0f;
  return a;
}

// Into (-pi, pi].
f32 wrap_signed(f32 a) {
  a = wrap_positive(a);
  return a > kPi ? a - kTwoPi : a;
}

s32 selected_index(const WindowWork* w) { return w->cursor.base + w->cursor.offset; }

bool rows_sliding() {
  for (const PcRowAnim& r : pcRowAnims[0]) {
    if (r.offset != 0.0f) return true;
  }
  return false;
}

u8 slide_alpha(f32 offset) {
  const f32 a = 255.0f + offset;
  return a <= 0.0f ? 0 : a >= 255.0f ? 255 : u8(a);
}

void slide(PcRowAnim& r) {
  if (r.offset >= 0.0f) return;
  r.offset += r.velocity;
  r.velocity += r.acceleration * pcFrameFactor;
  if (r.offset > 0.0f) r.offset = 0.0f;
}

// A slide sequence started once when the window opens and once when it closes.
void open_close(WindowWork* w, u16 opening, u16 closing) {
  if (w == nullptr) return;
  if (w->phase == 0 && w->phaseFrame == 0) {
    w->phaseFrame = 1;
    winSeqSetMenu(w->id, opening);
  } else if (w->phase == 3 && w->phaseFrame == 0) {
    w->phaseFrame = 1;
    winSeqSetMenu(w->id, closing);
  }
}

u32 text_colour(const WindowWork* w) { return 0xFFFFFF00u | w->color[3]; }

void quad(f32 x, f32 y, f32 w, f32 h, const u8* left, const u8* right) {
  gfxSetVtxDesc(menuVtxDesc);
  gfxSetTevStage(0, 0, 0, 0, 4);
  gfxSetPrimitive(6);
  gfxBegin(4);
  const f32 xs[4] = {x, x + w, x + w, x};
  const f32 ys[4] = {y, y, y + h, y + h};
  for (int i = 0; i < 4; ++i) {
    const u8* c = (i == 1 || i == 2) ? right : left;
    gfxVtxPos2f32(xs[i], ys[i]);
    gfxVtxColor4u8(0, c[0], c[1], c[2], c[3]);
    for (u8 t = 0; t < 3; ++t) gfxVtxTexCoord(t, 0.0f, 0.0f);
  }
  gfxEnd();
}

}  // namespace

extern "C" {

void pdaUpdateOrbitSprite(WinSprite* sprite, f32 baseAngle, s32 refreshTarget) {
  f32 stepFactor = 1.0f, spread = 1.0f;
  const s32 row = pcWheelSelectedRow;
  if (VaskHook_PcMenuWheel != nullptr) {
    f32 target = row >= 0 && row < 4 ? pcWheelRowTargets[row] : pcWheelTargetAngle;
    VaskHook_PcMenuWheel(row, &target, &stepFactor, &spread);
    if (refreshTarget) pcWheelTargetAngle = wrap_positive(target);
  } else if (refreshTarget && row >= 0 && row < 4) {
    pcWheelTargetAngle = pcWheelRowTargets[row];
  }

  f32 a = wrap_positive(pcWheelAngle - baseAngle);
  if (spread != 1.0f) {
    const f32 d = wrap_signed(a - 1.5f * kPi);
    a = 1.5f * kPi + d * spread;
  }

  const f32 step = kStepSpeed * pcFrameFactor * stepFactor;
  if (pcWheelAngle != pcWheelTargetAngle) {
    const f32 diff = pcWheelTargetAngle - pcWheelAngle;
    const f32 signedStep = diff < 0.0f ? -step : step;
    if (fabsf(step) > fabsf(diff)) {
      pcWheelAngle = pcWheelTargetAngle;
      pcWheelLastStep = 0.0f;
    } else {
      pcWheelLastStep = signedStep;
      pcWheelAngle = wrap_positive(pcWheelAngle + signedStep);
    }
  } else if (pcWheelSelectedRow != pcWheelLastRow) {
    pcWheelLastStep = s8(pcWheelLastRow - pcWheelSelectedRow) <= 0 ? step : -step;
    pcWheelLastRow = pcWheelSelectedRow;
  }

  if (sprite == nullptr) return;
  sprite->x = s16(kCentreX + kRadius * sinf(a));
  sprite->y = s16(kCentreY + kRadius * cosf(a));
}

void pcMenuWheelIcon0(WindowWork*, WinSprite* sprite) { pdaUpdateOrbitSprite(sprite, pcWheelIconAngles[0], 0); }
void pcMenuWheelIcon1(WindowWork*, WinSprite* sprite) { pdaUpdateOrbitSprite(sprite, pcWheelIconAngles[1], 0); }
void pcMenuWheelIcon2(WindowWork*, WinSprite* sprite) { pdaUpdateOrbitSprite(sprite, pcWheelIconAngles[2], 0); }
void pcMenuWheelIcon3(WindowWork*, WinSprite* sprite) { pdaUpdateOrbitSprite(sprite, pcWheelIconAngles[3], 1); }

void pcMenuCursorPlaceCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  if (rows_sliding()) {
    winSpriteSetDisp(sprite, 0);
    return;
  }
  winSpriteSetDisp(sprite, 1);
  const s32 row = selected_index(window);
  pcWheelSelectedRow = s8(row);
  f32 x = 0.0f, y = 0.0f;
  if (row >= 0 && row < 4) {
    x = pcCursorPlaces[row][0];
    y = pcCursorPlaces[row][1];
  } else if (VaskHook_PcMenuRowPlace != nullptr) {
    VaskHook_PcMenuRowPlace(row, &x, &y);
  }
  sprite->x = s16(x);
  sprite->y = s16(y);
}

void pcMenuRowCB(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  for (int piece = 0; piece < 2; ++piece) {
    for (int row = 0; row < 4; ++row) {
      if (pcRowItemIds[piece][row] != sprite->itemId) continue;
      PcRowAnim& r = pcRowAnims[piece][row];
      sprite->color[3] = slide_alpha(r.offset);
      slide(r);
      sprite->x = s16(r.baseX + r.offset);
      if (piece == 1) {
        const bool selected = selected_index(window) == row;
        sprite->color[0] = selected ? 255 : 70;
        sprite->color[1] = selected ? 255 : 143;
        sprite->color[2] = selected ? 255 : 180;
      }
      return;
    }
  }
}

void pcMenuCursorCB(WindowWork* window) {
  if (window == nullptr) return;
  const MenuKeyInfo* k = windowGetKeyInfo();
  const u16 keys = k != nullptr ? k->repeatKeys : 0;
  s8 selection = s8(selected_index(window));
  if (VaskHook_PcMenuCursor != nullptr && VaskHook_PcMenuCursor(&selection, keys) != 0) {
    window->cursor.offset = s8(selection - window->cursor.base);
    return;
  }
  itemStorageTopCursorCB(window);
}

void pcMenuWheelTick(WindowWork* window) { open_close(window, 188, 192); }
void pcMenuRowsTick(WindowWork* window) { open_close(window, 196, 200); }

void pcMenuDrawPurifiedCount(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  const u32 flag14 = darkVexlornCountFlag14();
  if (sprite->itemId == 876) {
    msgctrlSetValue(76, pcSaveShownPlayTime != 0 ? pcSaveShownPlayTime : fn_80005748());
    msgctrlSetValue(47, darkVexlornCountFlag12());
    msgctrlSetValue(48, flag14);
    // The hero's model, once it has loaded, fills the item's box.
    menuDrawModelPicture(menuModelRender(&pcMenuModel), f32(sprite->width), f32(sprite->height));
    return;
  }
  winSpriteSetDisp(sprite, flag14 != 0 ? 1 : 0);
}

void pcMenuStatusLineCB(WindowWork* window, WinSprite*) {
  if (window == nullptr) return;
  static const u32 kLines[4] = {7003, 7004, 7005, 7006};
  const u32 key = pcChosenRow >= 0 && pcChosenRow < 4 ? kLines[pcChosenRow] : 7001;
  KXmsgPrintColor(-4, 0, s32(text_colour(window)), key);
}

void pcMenuTitleCB(WindowWork* window, WinSprite*) {
  if (window == nullptr || pcHelpMessage == 0) return;
  KXmsgPrintColor(0, 0, s32(text_colour(window)), pcHelpMessage);
}

void pcMenuBarCB(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  static const u8 kLeft[4] = {0, 59, 109, 255};
  static const u8 kRight[4] = {72, 157, 236, 255};
  quad(0.0f, 0.0f, f32(sprite->width), f32(sprite->height), kLeft, kRight);
}

void pcMenuSpinnerCB(WindowWork*, WinSprite* sprite) {
  pcSpinAngle = wrap_positive(pcSpinAngle + kSpinSpeed * pcFrameFactor);
  if (sprite != nullptr) sprite->rotation = pcSpinAngle;
}

void pcMenuSpinnerCounterCB(WindowWork*, WinSprite* sprite) {
  if (sprite != nullptr) sprite->rotation = 0.5f * kPi - pcSpinAngle;
}

}  // extern "C"

// The PC menu's row choice moves its cursor, the wheel's and the rows' windows slide,
// and the save window's picture and counts draw, through the functions their records name.
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 12, "29", pcMenuCursorCB);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "26", pcMenuWheelTick);
VASK_DATA_BIND(kx_gamedata_menu_data, 28, 20, "27", pcMenuRowsTick);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "876", pcMenuDrawPurifiedCount);
// The rows' buttons and labels, one of each per row of the PC screen, slide in and take
// their colours through the one row callback.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "848-851 853-856", pcMenuRowCB);
// The wheel picture of the creature storage, the first row's icon, turns on the wheel from
// the first row's base angle; the one word its code loads is that angle, the first of the
// four rows' base angles, floats the code reads in its own order.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "861", pcMenuWheelIcon0);
VASK_DATA_SWAPPED(pcWheelIconAngles, 0, 16, 4);
VASK_DATA_AT_CODE(pcWheelIconAngles, pcMenuWheelIcon0, "load", 0);

// The lit bar (item 852) follows the cursor through its drawing; the places of rows 0 to 3
// (x and y, floats in the machine's order) are the one address of the game data it forms.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "852", pcMenuCursorPlaceCB);
VASK_DATA_SWAPPED(pcCursorPlaces, 0, 32, 4);
VASK_DATA_AT_CODE(pcCursorPlaces, pcMenuCursorPlaceCB, "data", 0);
// The icon turns the wheel through the orbit step, its one call; the rows' target angles
// are the one address of the game data the step forms (the wheel's state is its own).
VASK_DATA_CALLED(pdaUpdateOrbitSprite, pcMenuWheelIcon0, 1);
VASK_DATA_SHAPE(pdaUpdateOrbitSprite, "frame");
VASK_DATA_SWAPPED(pcWheelRowTargets, 0, 16, 4);
VASK_DATA_AT_CODE(pcWheelRowTargets, pdaUpdateOrbitSprite, "data", 0);
