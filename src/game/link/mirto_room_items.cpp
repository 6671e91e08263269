// The card room's item callbacks: the rank badges by the all-time coupons, the top menu's
// sprite, and the streak and coupon lines. Values shown are capped as they are stored, so
// a damaged save cannot print more digits than the box holds.
#include "kx/kx_uses.h"
#include "link/mirto_battle.h"
#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_print.h"
#include "records/savedata.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

extern "C" {

u32 mirtoRankThresholds[4];
u32 mirtoTopMenuValues[MIRTO_TOP_MENU_VALUES];

}  // extern "C"

namespace {

constexpr u32 kShownMax = 9999999;
constexpr u32 kTopMenu = 164;
constexpr s16 kTopSprite = 1996;
// The current streak stands out while it beats the best.
constexpr s32 kAboveBestColour = s32(0xF8B800FFu);

u32 capped(s32 value) { return value < 0 ? 0u : (u32(value) > kShownMax ? kShownMax : u32(value)); }

s32 colour_of(const WinSprite* s) {
  return s32((u32(s->color[0]) << 24) | (u32(s->color[1]) << 16) | (u32(s->color[2]) << 8) | s->color[3]);
}

void print_line(WinSprite* s, u32 label, u32 message, u32 slot, u32 value, s32 colour) {
  msgctrlSetValue(slot, value);
  KXmsgPrintColor(0, 0, colour, label);
  KXmsgPrintRect(0, 0, s->width, s->height, colour, message);
}

}  // namespace

extern "C" {

s32 mirtoRankOf(u32 allTime) {
  const u32* t = mirtoRankThresholds;
  if (allTime >= t[3]) return 3;
  if (allTime >= t[2]) return 2;
  if (allTime >= t[1]) return 1;
  if (allTime >= t[0]) return 0;
  return -1;
}

void mirtoRankSpriteDisp(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  const s32 rank = hero != nullptr ? mirtoRankOf(capped(heroBiosGetVexlcouponAll(hero))) : -1;
  s32 wanted = -2;
  switch (sprite->itemId) {
    case 2030:
    case 2051: wanted = 0; break;
    case 2031:
    case 2052: wanted = 1; break;
    case 2032:
    case 2053: wanted = 2; break;
    case 1980:
    case 2033: wanted = 3; break;
    default: return;
  }
  winSpriteSetDisp(sprite, rank == wanted ? 1 : 0);
}

void mirtoTopSpriteDisp(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  winSpriteSetDisp(sprite, mirtoRoom()->state == 1 ? 1 : 0);
  if (sprite->itemId == kTopSprite) {
    const u16 cursor = windowGetCursor(s32(kTopMenu));
    sprite->drawArg = cursor < MIRTO_TOP_MENU_VALUES ? mirtoTopMenuValues[cursor] : 0;
  }
}

void mirtoPrintBestStreak(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  print_line(sprite, 15560, 15561, 52, capped(s32(mirtoRoom()->best)), colour_of(sprite));
}

void mirtoPrintStreak(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  const MirtoRoom& r = *mirtoRoom();
  const u32 streak = capped(s32(r.streak));
  print_line(sprite, 15559, 15561, 52, streak, streak > r.best ? kAboveBestColour : colour_of(sprite));
}

void mirtoPrintCoupons(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  print_line(sprite, 15558, 15571, 52, hero != nullptr ? capped(heroBiosGetVexlcoupon(hero)) : 0, colour_of(sprite));
}

void mirtoSetPlaceValue(WindowWork*, WinSprite*) {
  msgctrlSetValue(55, kx_addr32(mirtoRoom()->place, __FILE__, __LINE__));
}

}  // extern "C"

// The card room's rank badges and its top menu's sprite show or hide themselves; the rank
// thresholds and the top menu's values lie where those callbacks form their addresses.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1980 2030-2033 2051-2053", mirtoRankSpriteDisp);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "1996", mirtoTopSpriteDisp);
VASK_DATA_SWAPPED(mirtoRankThresholds, 0, 16, 4);
VASK_DATA_AT_CODE(mirtoRankThresholds, mirtoRankSpriteDisp, "address", 0);
VASK_DATA_SWAPPED(mirtoTopMenuValues, 0, 32, 4);
VASK_DATA_AT_CODE(mirtoTopMenuValues, mirtoTopSpriteDisp, "address", 0);
