// The shop's quantity window items: its colour, the marks of the digit being edited, the
// two digits and the total price.
#include "menu/shop_menu.h"
#include "menu/window.h"
#include "menu_internal.h"
#include "msg/kx_msg_print.h"
#include "msg/msgctrl.h"

extern "C" {

ShopQuantityDigit shopQuantityDigits[2];

}  // extern "C"

namespace {

const ShopQuantityArgs* args_of(WindowWork* w) {
  return w != nullptr ? kx_ptr<const ShopQuantityArgs>(windowGetParam(w, 0)) : nullptr;
}

s32 count_of(const ShopQuantityArgs* a) {
  const s32* n = kx_ptr<const s32>(a->quantity);
  return n != nullptr ? *n : 0;
}

}  // namespace

extern "C" {

void fn_8002A3D4(WindowWork* window, WinSprite* sprite) {
  const ShopQuantityArgs* a = args_of(window);
  if (a == nullptr || sprite == nullptr) return;
  sprite->color[0] = a->color[0];
  sprite->color[1] = a->color[1];
  sprite->color[2] = a->color[2];
  sprite->color[3] = 255;
}

void fn_8002A5B0(WindowWork* window, WinSprite* sprite) {
  if (window == nullptr || sprite == nullptr) return;
  for (s32 digit = 0; digit < 2; ++digit) {
    for (s32 marker : shopQuantityDigits[digit].markers) {
      if (marker == sprite->itemId) sprite->color[3] = digit == window->cursor.offset ? 255 : 0;
    }
  }
}

void menuShopNumDrawPriceText(WindowWork* window, WinSprite* sprite) {
  const ShopQuantityArgs* a = args_of(window);
  if (a == nullptr || sprite == nullptr) return;
  msgctrlSetValue(80, u32(count_of(a) * a->price));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, -1, a->coupons != 0 ? 339 : 337);
}

void menuShopNumDrawBuyNum(WindowWork* window, WinSprite* sprite) {
  const ShopQuantityArgs* a = args_of(window);
  if (a == nullptr || sprite == nullptr) return;
  const s32 n = count_of(a);
  s32 digit = -1;
  if (sprite->itemId == shopQuantityDigits[0].item) digit = (n / 10) % 10;
  if (sprite->itemId == shopQuantityDigits[1].item) digit = n % 10;
  if (digit < 0) return;
  msgctrlSetValue(52, u32(digit));
  KXmsgPrintRight(0, 0, sprite->width, sprite->height, -1, 201);
}

}  // extern "C"
