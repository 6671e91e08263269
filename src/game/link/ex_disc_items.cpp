// The coupon exchange's rank window (menu 239): its item callbacks, which show what the
// dialog read (where the coupons came from, their balance, the rank reached), and the alarm
// handler that wakes a thread waiting with an alarm. The balance comes from a save or a
// handheld, so it is capped to the digits the box holds.
#include "link/ex_disc.h"

#include "menu/win_sprite.h"
#include "menu/window.h"
#include "msg/kx_msg_engine.h"
#include "pelorin/os_thread.h"
#include "kx/data_decl.h"
#include "menu/menu_data.h"

namespace {

constexpr u32 kShownMax = 9999999;
constexpr u32 kBalanceSlot = 52;
constexpr s16 kHandheldSprite = 4287;
constexpr s16 kStorySaveSprite = 4288;
constexpr s16 kNoRankSprite = 4290;
constexpr s16 kRankSprites[3] = {4291, 4292, 4293};

s16 rank_sprite(s32 rank) { return rank >= 1 && rank <= 3 ? kRankSprites[rank - 1] : kNoRankSprite; }

}  // namespace

extern "C" {

void exDiscCouponPrint(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  // The item's own message (its box text) prints the value slot, as the card room's coupon
  // line does.
  const u32 balance = exDiscCoupon()->balance;
  msgctrlSetValue(kBalanceSlot, balance > kShownMax ? kShownMax : balance);
}

void exDiscCouponSourceSprite(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  if (sprite->itemId != kHandheldSprite && sprite->itemId != kStorySaveSprite) return;
  const s16 shown = exDiscCoupon()->fromLink != 0 ? kHandheldSprite : kStorySaveSprite;
  winSpriteSetDisp(sprite, sprite->itemId == shown ? 1 : 0);
}

void exDiscCouponRankSprite(WindowWork*, WinSprite* sprite) {
  if (sprite == nullptr) return;
  if (sprite->itemId < kNoRankSprite || sprite->itemId > kRankSprites[2]) return;
  winSpriteSetDisp(sprite, sprite->itemId == rank_sprite(exDiscCoupon()->rank) ? 1 : 0);
}

void fn_8007C23C(OSAlarm* alarm, OSContext*) {
  if (alarm == nullptr) return;
  OSThread* thread = reinterpret_cast<ExDiscAlarmWait*>(alarm)->thread;
  if (thread != nullptr) OSResumeThread(thread);
}

}  // extern "C"

// The coupon exchange's source and rank badges: each item shows or hides itself.
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4287-4288", exDiscCouponSourceSprite);
VASK_DATA_BIND(kx_gamedata_menu_item, 28, 20, "4290-4293", exDiscCouponRankSprite);
