// The extra disc's counters and offers. A save carries the gift counter, so it is capped
// where it is read as well as where it is raised.
#include "link/ex_disc.h"

#include "link/mirto_battle.h"
#include "menu/menu.h"
#include "menu/menu_sub.h"
#include "menu/win_msg.h"
#include "msg/kx_msg_engine.h"
#include "msg/kx_msg_text.h"
#include "kx/kx_uses.h"
#include "records/flags.h"

u32 exDiscRankThresholds[8];
u32 exDiscRankCount;

namespace {

ExDiscCoupon s_coupon;

constexpr u32 kExchangeMenu = 225;
constexpr u32 kRankMenu = 239;

void say(u32 message) { winMsgOpen(2, message, 1, 0); }

bool ask_yes(u32 message) {
  winMsgOpen(2, message, 0, 0);
  return menuSubOpenYesNo(0, -1, -1, 0) == 0;
}

// Every way out of the dialog but an accepted offer.
BOOL end_dialog(BOOL fromLink) {
  if (fromLink) say(17615);
  menuCloseCustom(kRankMenu, 0, 1);
  mirtoWait(0.3f);
  s_coupon.state = 1;
  return FALSE;
}

}  // namespace

extern "C" {

ExDiscCoupon* exDiscCoupon(void) { return &s_coupon; }

s32 exDiscRank(u32 allTime) {
  const u32 count = exDiscRankCount < 8 ? exDiscRankCount : 8;
  s32 rank = -1;
  for (u32 i = 0; i < count; ++i) {
    if (exDiscRankThresholds[i] <= allTime) rank = s32(i);
  }
  return rank;
}

BOOL exDiscCouponRank(BOOL fromLink, u32 allTime) {
  ExDiscCoupon& c = s_coupon;
  c.offerA = c.offerB = c.offerC = 0;
  menuCloseCustom(kExchangeMenu, 0, 1);
  mirtoWait(0.1f);
  menuOpen(kRankMenu, 0);
  mirtoWait(0.3f);
  const s32 rank = exDiscRank(allTime);
  const bool a = c.receivedA != 0, b = c.receivedB != 0, cc = c.receivedC != 0;
  u32 message = 0;
  if (rank >= 4) {
    menuCloseCustom(kRankMenu, 0, 1);
    mirtoWait(0.3f);
    c.state = 1;
    return FALSE;
  }
  if (rank <= 0) {
    message = 17319;
  } else if (rank == 1) {
    message = a ? 17326 : 17332;
    c.offerA = !a;
  } else if (rank == 2) {
    if (a && b) {
      message = 17323;
    } else if (a) {
      message = 17331, c.offerB = 1;
    } else {
      message = 17334, c.offerA = c.offerB = 1;
    }
  } else {
    if (a && b && cc) {
      message = 17321;
    } else if (a && b) {
      message = 17329, c.offerC = 1;
    } else if (a) {
      message = 17333, c.offerB = c.offerC = 1;
    } else if (b) {
      message = 17329, c.offerC = 1;
    } else {
      message = 17346, c.offerA = c.offerB = c.offerC = 1;
    }
  }
  say(message);
  if ((c.offerA | c.offerB | c.offerC) == 0) return end_dialog(fromLink);
  if (ask_yes(17361)) return TRUE;
  return end_dialog(fromLink);
}

BOOL exShrineIncCounter(void) {
  const u32 raised = std082_flagGetValue(EX_FLAG_SYLVANI_SENT) + 1;
  _flagSet(EX_FLAG_SYLVANI_SENT, raised < EX_SYLVANI_GIFTS ? raised : EX_SYLVANI_GIFTS);
  return raised <= EX_SYLVANI_GIFTS ? TRUE : FALSE;
}

u32 exShrineGiftsLeft(void) {
  const u32 sent = std082_flagGetValue(EX_FLAG_SYLVANI_SENT);
  return sent <= EX_SYLVANI_GIFTS ? EX_SYLVANI_GIFTS - sent : 0;
}

s32 exDiscShrineOfferTransfer(void) {
  say(17327);
  const u32 left = exShrineGiftsLeft();
  if (left == 0) {
    say(17330);
    return EX_SHRINE_LEAVE;
  }
  msgctrlSetValue(47, left);
  if (ask_yes(17339)) {
    say(17348);
    return EX_SHRINE_RECEIVE;
  }
  say(17345);
  return EX_SHRINE_LEAVE;
}

void exDiscRuleText(u8 kind) {
  u32 message = 1;
  switch (kind) {
    case 0: message = 17340; break;
    case 1: message = 17338; break;
    case 2: message = 17342; break;
    default: break;
  }
  msgctrlSetValue(55, kx_addr32(KXmsgGetKXchar(message), __FILE__, __LINE__));
}

}  // extern "C"
