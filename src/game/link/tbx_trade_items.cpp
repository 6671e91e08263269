// The trade room's window items that show the link's side: the chosen creatures' models
// and the titles naming the handheld player. Each shows or hides its item, so a model that
// is not made yet leaves an empty box rather than a stale picture.
#include "battle_mode/bz_draw.h"
#include "kx/kx_uses.h"
#include "link/link.h"
#include "menu/exchange.h"
#include "menu/menu_model.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_print.h"
#include "records/savedata.h"

namespace {

constexpr u32 kTitleColourMask = 0xA1400000u;

// 0 or 1 for the model items, -1 for any other.
int model_of(s16 id) {
  if (id == 4300 || id == 4301) return 0;
  if (id == 4302 || id == 4303) return 1;
  return -1;
}

// 1 for the first title of a pair (the handheld player's name), 2 for the second, else 0.
int title_of(s16 id) {
  switch (id) {
    case 3946: case 4028: case 4298: return 1;
    case 3947: case 4029: case 4299: return 2;
    default: return 0;
  }
}

}  // namespace

extern "C" {

void tbxTradeDrawModel(WindowWork*, WinSprite* item) {
  if (item == nullptr) return;
  const int m = model_of(item->itemId);
  const bool made = m >= 0 && m < tradeWork.modelsMade;
  winSpriteSetDisp(item, made ? 1 : 0);
  if (!made) return;
  if (KXtextureHandle* picture = menuModelRender(&tradeWork.models[m])) {
    menuBZDrawPicture(picture, 0.0f, 0.0f, f32(item->width), f32(item->height), 255);
  }
}

void tbxTradeDrawTitle(WindowWork* window, WinSprite* item) {
  if (item == nullptr) return;
  const int which = title_of(item->itemId);
  winSpriteSetDisp(item, which != 0 ? 1 : 0);
  if (which == 0) return;
  const u32 colour = (u32(item->color[0]) << 24 | u32(item->color[1]) << 16 | u32(item->color[2]) << 8) &
                     kTitleColourMask;
  const u32 alpha = window != nullptr ? window->color[3] : 255u;
  if (which == 1) {
    msgctrlSetValue(77, kx_addr32(heroBiosGetNamePtr(tradePartnerHero), __FILE__, __LINE__));
    KXmsgPrintColor(0, 0, s32(colour | alpha), 17427);
  } else {
    KXmsgPrintColor(0, 0, s32(colour | alpha), 17426);
  }
}

}  // extern "C"
