// Field-script built-ins over treasure-like item gifts, the earth ribbon, the battle
// mode's coupon run, the strategy memo's flag and the selection sub menu.
#include "battle/battle_entry.h"
#include "battle_mode/bz_section.h"
#include "field/field_events.h"
#include "field/field_natives.h"
#include "field/field_records.h"
#include "kx/kx_uses.h"
#include "menu/menu_sub.h"
#include "records/mail_memo.h"
#include "records/savedata.h"
#include "records/vexlorn_grow.h"

extern "C" {

s32 scriptGetItem(u32 item, s32 count) { return floorEventGetTresure(4, item, count); }

void scriptGetEarthRibbon(void) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  for (u32 i = 0; i < 6; ++i) {
    Vexlorn* r = heroBiosGetVexlornPtr(hero, i);
    // Empty slots are skipped. Each call also repeats the same exribbonSetNo(5, 45), so the extra
    // ribbon entry ends up the same however many members there are.
    if (vexlornCheckValid(r)) exribbonSetEarthRibbon(r);
  }
}

s32 std236_playerGetCouponsEarnedOnCurrentRun(void) { return savedataBattleGetCouponRun(); }

void fn_801CA7AC(s32 value) { savedataBattleSetCouponRun(value); }

// Adds count times the party figure to the coupon run, stores the new total and returns it. The
// product is cut toward zero before the addition: with a run of 10, a product of 4.5 adds 4 and
// gives 14.
s32 fn_801CA728(s32 count) {
  const s32 value = savedataBattleGetCouponRun() + s32(f32(count) * heroCountPartyInList(nullptr));
  savedataBattleSetCouponRun(value);
  return value;
}

s32 std239_playerGetCouponsEarnedInLastArea(void) { return couponCalcEarned(); }

void scriptSetMemoFlag(void) { memoDataSetMemoFlag(nullptr); }

// The cursor arrives as a 32-bit script address and is turned into a pointer here, while x and y
// are narrowed to 16 bits.
s32 std199_menuDisplayCustomMenu(u32 lines, u32 count, s32 x, s32 y, u32 cursor) {
  return menuSubOpenSelect(1, lines, count, s16(x), s16(y), kx_ptr<u32>(cursor));
}

}  // extern "C"
