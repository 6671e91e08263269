// The day-care record and the walk that makes its creature grow: one step callback of the
// hero's movement, registered at game start, also keeps the walked-step counter and the
// party's shadow creatures' walk counters.
#include "field/day_care.h"

#include <string.h>

#include "battle/fight_dark.h"
#include "field/hero_move.h"
#include "records/flags.h"
#include "records/savedata.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"

namespace {

constexpr u32 kPartySlots = 6;
constexpr u32 kFlagStepsOn = 208;
constexpr u32 kFlagSteps = 209;
constexpr u32 kStepsMax = 10000;
// Passed on to the gauge change by walk_shadow: 1 for creatures in the party, 3 for the one in the
// record.
constexpr u16 kWalkFilterParty = 1;
constexpr u16 kWalkFilterDayCare = 3;
constexpr u32 kConditionKept = 62;

// Keeps the answer of heroMoveAddStepCallback; it is -1 until sodateyaHeroCallBackInit has run.
s32 g_callbackSlot = -1;

// A null argument means the save's own record: status 11 gives its address as a 32-bit number. An
// address of 0 comes back as null, so callers test the result again.
DayCareRecord* record_or_save(DayCareRecord* record) {
  if (record != nullptr) return record;
  const u32 address = savedataGetStatus(nullptr, 11);
  return reinterpret_cast<DayCareRecord*>(uintptr_t(address));
}

// A shadow creature that still walks its heart gauge down: its walk counter counts one
// step, and every 256 steps the gauge changes by the filter.
void walk_shadow(Vexlorn* r, u16 filter) {
  const u16 id = vexlornBiosGetDarkvexlornDataId(r);
  // Leaves the stored counter untouched for a creature without a shadow id, with flag 14 set or
  // with an empty gauge.
  if (id == 0 || darkVexlornCheckFlag14(id) || vexlornBiosGetDp(r) == 0) return;
  u16 steps = darkVexlornSaveGetWalkSteps(id);
  // A stored 255 becomes 256, changes the gauge and is saved as 0, so the saved counter stays
  // within 0 to 255.
  if (steps <= 255) ++steps;
  if (steps >= 256) {
    vexlornAddDpFormVexlornDpFilterId(r, 0, filter);
    steps = 0;
  }
  darkVexlornSaveSetWalkSteps(id, steps);
}

}  // namespace

extern "C" {

void sodateyaInit(void* section) {
  auto* r = static_cast<DayCareRecord*>(section);
  if (r == nullptr) return;
  r->state = 0;
  r->level = 0;
  r->steps = 0;
}

u8 daycareGetState(DayCareRecord* record) {
  DayCareRecord* r = record_or_save(record);
  return r != nullptr ? r->state : 0;
}

s32 daycareGetValue1(DayCareRecord* record) {
  DayCareRecord* r = record_or_save(record);
  return r != nullptr && r->state != 0 ? s32(r->level) : -1;
}

s32 daycareGetValue4(DayCareRecord* record) {
  DayCareRecord* r = record_or_save(record);
  return r != nullptr && r->state != 0 ? r->heart : -1;
}

Vexlorn* sodateyaGetVexlornPtr(DayCareRecord* record) {
  DayCareRecord* r = record_or_save(record);
  return r != nullptr ? &r->creature : nullptr;
}

// Moves the record's creature out to destination, overwriting what was there. The copy must come
// before vexlornInit, which empties the source.
u32 daycareDeposit(DayCareRecord* record, Vexlorn* destination) {
  DayCareRecord* r = record_or_save(record);
  if (destination == nullptr || r == nullptr) return 0;
  vexlornBiosCopy(destination, &r->creature);
  r->state = 0;
  vexlornInit(&r->creature);
  return 1;
}

// Moves a creature into the record and empties the caller's slot. Level and heart are noted as
// they are on entry, because pc_daycare_price later charges by the difference.
u32 daycareWithdraw(DayCareRecord* record, Vexlorn* creature) {
  DayCareRecord* r = record_or_save(record);
  if (creature == nullptr || r == nullptr) return 0;
  r->level = vexlornBiosGetLevel(creature);
  vexlornInitPersistentJoutai(creature, kConditionKept);
  vexlornBiosCopy(&r->creature, creature);
  r->heart = vexlornIsDarkVexlorn(creature) ? vexlornBiosGetDp(creature) : 0;
  r->state = 1;
  vexlornInit(creature);
  return 1;
}

void sodateyaHeroCallBackInit(void) { g_callbackSlot = heroMoveAddStepCallback(fn_801ED3B8, 0); }

s32 pc_daycare_callback_slot(void) { return g_callbackSlot; }

void fn_801ED3B8(u32) {
  void* hero = savedataBiosGetHeroPtr(savedataBiosGetNowSavedataPtr());
  for (u32 i = 0; i < kPartySlots; ++i) {
    Vexlorn* r = heroBiosGetVexlornPtr(hero, i);
    if (vexlornCheckValid(r)) walk_shadow(r, kWalkFilterParty);
  }
  u32 steps = 0;
  // While flag 208 is clear nothing is counted, and the record's steps are written as 0 below.
  if (std081_flagCheckTrue(kFlagStepsOn)) {
    steps = std082_flagGetValue(kFlagSteps);
    if (steps < kStepsMax) _flagSet(kFlagSteps, ++steps);
  }
  DayCareRecord* d = record_or_save(nullptr);
  if (d == nullptr || d->state == 0) return;
  Vexlorn* c = &d->creature;
  const u16 shadow = vexlornBiosGetDarkvexlornDataId(c);
  if (shadow == 0 || darkVexlornCheckFlag14(shadow)) {
    const u32 exp = vexlornBiosGetExp(c);
    // The test for 0xFFFFFFFF also keeps exp + 1 from wrapping to 0.
    if (exp != 0xFFFFFFFFu && vexlornBiosGetLevel(c) < 100) {
      vexlornGrowBasisStatus(c, exp + 1);
      // The level is read after the experience step, so a level just gained is the one used here.
      // The calls go on, with counter one higher each time, until the answer is -3.
      u8 counter = 0;
      while (vexlornOboeWaza(c, vexlornBiosGetLevel(c), 1, &counter) != -3) ++counter;
    }
  } else {
    walk_shadow(c, kWalkFilterDayCare);
  }
  d->steps = u16(steps);
}

}  // extern "C"
