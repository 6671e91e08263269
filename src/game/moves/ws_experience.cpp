// Opcode 0x23: the experience a fainted creature gives the other side, shared between the
// creatures that met it and the holders of the sharing item, the level-ups it brings, and
// the experience a dark creature stores instead.
#include "battle/fight_capture_services.h"
#include "battle/fight_floor.h"
#include "battle/fight_grid.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "menu/menu.h"
#include "menu/menu_fight_info.h"
#include "moves/move_scripts.h"
#include "moves/ws_faint.h"
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "moves/ws_rewards.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

namespace {

// Shares out the experience for a faint in two walks over the same creatures. wsCmd23 first counts
// those that met the fainted creature and those that hold the sharing item, then gives each its
// amount. Both walks go through for_each_gainer, because the counts are the divisors and must come
// from the same filter. Creatures that are not dark go through gain, which shows the messages,
// bars and level-ups, while dark ones only add to a stored amount.
constexpr u16 kShareItem = 25;
constexpr u16 kBoostItem = 40;
constexpr u32 kTopLevel = 100;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 selector(u32 id) { return fightFloorGetStatus(floor_now(), 0, id, 0); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
u32 level_of(Vexlorn* r) { return vexlornGetStatus(r, 0, 122, 0); }
bool holds(FightVexlorn* bc, u16 effect) { return fightVexlornGetSoubiItemSoubiDataId(bc) == effect; }
// The product is formed in 32 bits, since 1000 * 150 already exceeds 16, and the division drops
// the fraction: 7 becomes 10.
u16 boosted(u16 gain) { return u16(u32(gain) * 150 / 100); }

// The trainers of the side whose creatures gain experience.
template <typename F>
void for_each_gainer(FightSide* side, F&& f) {
  const u32 trainers = selector(22);
  // At most two trainers are visited, whatever selector 22 returns.
  for (u32 t = 0; t < trainers && t < 2; ++t) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
    if (trainer == nullptr || fightTrainerCheckCanGetExp(trainer) == 0) continue;
    for (u32 slot = 0; slot < 6; ++slot) {
      FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(trainer, slot);
      if (bc != nullptr && fightVexlornCheckFightOut(bc)) f(trainer, bc);
    }
  }
}

// One creature's experience bar on its status window: started, waited on and renewed.
void show_bar(FightOutVexlorn* fo, u32 exp, bool pause) {
  const u32 type = selector(20);
  const s32 window = s32(fightMenuGetFightOutVexlornPtrToStatusMenuId(fo, type));
  menuFightStatusStartAnimEXP(window, exp);
  // The extra 64 frames are asked for only when the bar stops short of a level; on a level-up the
  // script follows at once.
  if (pause) fightMainWaitFrame(64);
  menuFightStatusWaitAnimeEXP(window, 1);
  fightMenuFightOutVexlornRenewStatusMenu(fo, type, 1);
}

// Hands the gain to a creature that is not dark: the message, the effort values and the
// levels it reaches.
void gain(FightTrainer* trainer, FightVexlorn* k, u32 g, u32 word, u16 defeated) {
  Vexlorn* r = fightVexlornGetVexlornPtr(k);
  // Null when the creature is not out in the fight; the messages and level-ups still run, and only
  // the window work is skipped.
  FightOutVexlorn* fo = fightTrainerCheckFightVexlornFightOut(trainer, k);
  const u32 type = selector(20);
  if (fo != nullptr) fn_80265598(fo, type, 1);
  msgctrlSetValue(13, vexlornBiosGetNicknamePtr(r));
  msgctrlSetValue(14, wsrule::message_text(word));
  msgctrlSetValue(47, g);
  // Remembers whether this message still has to be closed at the end. A level-up resets it, as its
  // script takes over the message display.
  bool open = fightMenuOpenMsg(30002) != 0;
  fightVexlornGetEffortFromVexlorn(k, 0, defeated);
  // Here g is experience not yet placed, and each pass handles at most one level. The loop ends
  // when nothing is left, the creature is no longer eligible or level 100 is reached.
  while (g != 0 && fightVexlornCheckFightOut(k) && level_of(r) < kTopLevel) {
    fightVexlornToMenuLvupStatus(k, lbl_80478278);
    lbl_8047B64C = a32(k);
    // Turns the gain into a running total. With 900 stored, a gain of 300 and the next level at
    // 1000, g is 1200, a level is gained and 200 is carried over. The next pass adds field 121
    // again, so it relies on that field having reached 1000 in the growth step.
    g += vexlornGetStatus(r, 0, 121, 0);
    const u32 next = fightVexlornGetLevelToExp(k);
    if (g < next) {
      vexlornSetStatus(r, 0, 121, 0, g);
      // The bar counts from the start of the current level, so that level's own threshold is taken
      // off the total.
      if (fo != nullptr) show_bar(fo, g - vexlornGetLevelToExp(r, level_of(r)), true);
      lbl_8047B64C = 0;
      break;
    }
    fightVexlornGrowBasisStatus(k, next);
    open = false;
    msgctrlSetValue(13, vexlornBiosGetNicknamePtr(r));
    msgctrlSetValue(47, level_of(r));
    if (selector(39) == 1 && fightTrainerIsTsHero(trainer)) fightVexlornGetFriendFormVexlornFriendFilterId(k, 0);
    fightVexlornBiosSetLevelUpFlag(k, 1);
    if (fo != nullptr) {
      if (fightOutVexlornIsUseHensinBuff(fo)) {
        fightOutVexlornSetHensinStatusAfterLevelUp(fo);
        fightOutVexlornSetHensinFightVexlornStatusId(fo, 208, 1);
      }
      // The level has already risen, so the old level's threshold is found at level - 1, which
      // makes the bar run to its full length.
      show_bar(fo, next - vexlornGetLevelToExp(r, level_of(r) - 1), false);
    }
    // The script runs while lbl_8047B64C still holds this creature's address; it is zeroed on both
    // ways out of the pass.
    wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_LEVEL_UP_SCRIPT, 0);
    lbl_8047B64C = 0;
    g -= next;
  }
  if (open) fightMenuCloseMsg();
  if (fo != nullptr) fightMenuStatusMenuClose(fo, type, 0);
}

}  // namespace

extern "C" {

void wsCmd23(void) {
  const u8* op = ws::operands(2);
  if (op == nullptr) return;
  FightOutVexlorn* x = static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(op[1], nullptr));
  FightSide* side = x != nullptr ? static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(3, x)) : nullptr;
  // The step comes before the checks, so each early return below still moves the script on.
  ws::advance(2);
  if (x == nullptr || fightOutVexlornIsTsHeroFightOutVexlorn(x) || selector(36) == 0 || side == nullptr ||
      !fightSideCheckValid(side)) {
    return;
  }
  u32 met = 0, holders = 0;
  for_each_gainer(side, [&](FightTrainer*, FightVexlorn* bc) {
    // A creature that both met the fainted one and holds the item is counted in both groups.
    met += fightOutVexlornCheckMeetEnemyFightVexlorn(x, bc) != 0 ? 1 : 0;
    holders += holds(bc, kShareItem) ? 1 : 0;
  });
  // With both counts at 0 there is nobody to pay, and this also keeps the division by met below
  // from dividing by zero.
  if (met == 0 && holders == 0) return;

  const u16 defeated = figthOutVexlornGetVexlornDataId(x);
  // Field 16 of the fainted kind times its level, divided by 7: a value of 64 at level 20 gives
  // 1280 / 7 = 182.
  const u16 total = u16(vexlornGetStatus(nullptr, defeated, 16, 0) * level_of(fightOutVexlornGetVexlornPtr(x)) / 7);
  u16 part = 0, share = 0;
  // With holders, half goes to each group: from 182, two that met get 45 each and a single holder
  // gets 91. Without holders, the two would get 91 each. Amounts that round down to 0 are raised
  // to 1.
  if (holders > 0) {
    const u16 half = total / 2;
    if (met > 0) part = u16(half / met);
    if (part == 0 && met > 0) part = 1;
    share = u16(half / holders);
    if (share == 0) share = 1;
  } else {
    part = u16(total / met);
    if (part == 0) part = 1;
  }

  bool first = true;
  for_each_gainer(side, [&](FightTrainer* trainer, FightVexlorn* k) {
    Vexlorn* r = fightVexlornGetVexlornPtr(k);
    // Creatures at level 100 were still counted above, so their part is lost and not passed to the
    // others.
    if (level_of(r) >= kTopLevel) return;
    const bool holder = holds(k, kShareItem);
    u16 g = 0;
    if (fightOutVexlornCheckMeetEnemyFightVexlorn(x, k)) {
      // A holder that also met the fainted creature gets both amounts, 45 + 91 = 136 in the
      // example above.
      g = u16(part + (holder ? share : 0));
    } else if (holder && share != 0) {
      g = share;
    } else {
      return;
    }
    // The boosts stack one after another and round down each time, so with all three, 45 becomes
    // 67, then 100, then 150.
    if (holds(k, kBoostItem)) g = boosted(g);
    if (selector(45) == 1) g = boosted(g);
    const bool own = fightTrainerIsMineFightVexlorn(trainer, k) != 0;
    if (!own) g = boosted(g);
    u32 gained = g;
    // The hook, when set, has the last word on the amount, for dark creatures too.
    if (VaskHook_ExpGained != nullptr) gained = VaskHook_ExpGained(gained);
    if (!vexlornIsDarkVexlorn(r)) {
      // The grid and camera are set once, before the first creature that shows its gain; dark
      // creatures do not trigger it.
      if (first) {
        battleGridUpdate();
        battleCameraSelect(1);
        first = false;
      }
      gain(trainer, k, gained, own ? 30003 : 30004, defeated);
    } else if (vexlornGetDarkVexlornLevel(r) >= 3) {
      vexlornSetStatus(r, 0, 198, 0, vexlornGetStatus(r, 0, 198, 0) + gained);
      FightOutVexlorn* fo = fightTrainerCheckFightVexlornFightOut(trainer, k);
      if (fo != nullptr && fightOutVexlornIsUseHensinBuff(fo)) fightOutVexlornSetHensinVexlornStatusId(fo, 198, 0, 1);
    }
  });
}

}  // extern "C"
