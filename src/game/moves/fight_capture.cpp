// The capture throw (0xEF) and the capture (0xF0).
#include "moves/fight_capture.h"

#include <math.h>

#include "battle/fight_capture_services.h"
#include "battle/fight_dark.h"
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/data_decl.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_sound.h"
#include "kx/kx_uses.h"
#include "moves/fight_field_callbacks.h"
#include "moves/ws_machine.h"
#include "pelorin/os_stubs.h"
#include "records/item_data.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "vask/bridge/hooks.h"

extern "C" {
// Decides how a thrown ball ends and hands a caught creature to the hero. The throw command turns
// the ball kind, HP, conditions and catch rate of the target into a value, the value into a limit,
// and checks up to four random draws against it; four passes are a catch. It plays the effects in
// steps and leaves the address of the catch or the escape script in lbl_8047B610. The capture
// command gives the record to the hero, puts a party member into a free battle slot, and takes the
// target out of the battle. Both commands work on roles 17 and 18 and abort when either is null.
u32 lbl_80279E1C[6] = {};
}

// The messages of a failed throw by the number of shakes.
VASK_DATA_SWAPPED(lbl_80279E1C, 0x80279E1C, 24, 4);

namespace {

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
u32 floor_get(u16 selector) { return fightFloorGetStatus(floor_now(), 0, selector, 0); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
u32 stat(Vexlorn* r, u32 field) { return r != nullptr ? vexlornGetStatus(r, 0, field, 0) : 0; }

// The ball in the thrower's battle item record: its item id is the ball kind.
void* item_record(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<void>(vexlornGetStatus(fo, 0, 229, 0)) : nullptr;
}
// Without an item record the kind is 0, which gets multiplier 0 in fightSeqGetBallBairitu and so
// normally ends in zero shakes.
u16 ball_of(FightOutVexlorn* fo) {
  void* item = item_record(fo);
  return item != nullptr ? u16(itemGetStatus(item, 0, 30, 0)) : 0;
}

bool is_dark(Vexlorn* r) { return r != nullptr && vexlornIsDarkVexlorn(r) != 0; }

// A dark creature is looked up by its own field 195, any other by the table row its field 110
// names; passing a null record makes the second argument the row number.
u8 catch_rate(Vexlorn* r) {
  if (is_dark(r)) return fn_801EEE44(u16(stat(r, 195)));
  return u8(vexlornGetStatus(nullptr, stat(r, 110), 18, 0));
}

}  // namespace

extern "C" {

// The multiplier is in tenths, since fightSeqGetHokakuValue divides by 10 again: 10 is plain, 15
// is one and a half times, 35 is three and a half times.
u8 fightSeqGetBallBairitu(u16 ball, FightOutVexlorn* target) {
  Vexlorn* r = target != nullptr ? fightOutVexlornGetVexlornPtr(target) : nullptr;
  switch (ball) {
    case 2: return 20;
    case 3: return 15;
    case 4:
    case 5:
    case 11:
    case 12: return 10;
    case 6: {
      for (u32 i = 0; i < 2; ++i) {
        // A null target reads as type 9, which matches neither 11 nor 6 and so gets the plain 10.
        const u16 type = target != nullptr ? fightOutVexlornBiosGetZokuseiDataId(target, i) : 9;
        if (type == 11 || type == 6) return 30;
      }
      return 10;
    }
    case 7: {
      const u32 terrain = floor_get(15);
      return terrain == 3 || terrain == 4 || terrain == 5 ? 35 : 10;
    }
    case 8: {
      const u32 level = stat(r, 122);
      // The level is unsigned, so the test against 40 must come first or the subtraction would
      // wrap. Level 12 gives 28, level 31 would give 9 and is raised to 10.
      return level < 40 && 40 - level >= 10 ? u8(40 - level) : 10;
    }
    case 9: {
      const bool seen = is_dark(r) ? darkVexlornCheckFlag12(u16(stat(r, 195))) != 0
                                   : vexlornGetStatus(nullptr, stat(r, 110), 99, 0) == 1;
      return seen ? 30 : 10;
    }
    case 10: {
      const u8 turns = u8(floor_get(12));
      const u8 k = u8(turns + 10);
      // The ball gains a tenth per turn up to four times: 12 turns give 22, 35 turns give 45 and
      // are cut to 40.
      return k > 40 ? 40 : k;
    }
    default: return 0;
  }
}

s32 fightSeqGetHokakuValue(FightOutVexlorn* target, u8 k) {
  Vexlorn* r = target != nullptr ? fightOutVexlornGetVexlornPtr(target) : nullptr;
  if (r == nullptr) return 0;
  s32 maxHp = s32(stat(r, 135));
  s32 hp = s32(stat(r, 131));
  // A record without a maximum HP counts as at full HP rather than dividing by zero.
  if (maxHp == 0) maxHp = hp = 1;
  // Each division rounds down in turn. Multiplier 10 and rate 45 give 45; at 100 of 100 HP that
  // becomes 45 * 100 / 300 = 15, at 1 HP 45 * 298 / 300 = 44.
  s32 v = (s32(k) * s32(catch_rate(r)) / 10) * (3 * maxHp - 2 * hp) / (3 * maxHp);
  // Conditions within one group don't add up, but the two groups do: 15 becomes 30 here, and 45 if
  // one of 3 to 6 is present as well.
  if (has(target, 8) || has(target, 7)) v *= 2;
  if (has(target, 3) || has(target, 4) || has(target, 5) || has(target, 6)) v = s32(u32(v) * 15u / 10u);
  return v;
}

// Gives the bound a 16-bit draw must stay below to pass one shake. Value 15 gives 1114112, then
// roots 1055 and 32, then 32767, so about half the draws pass. Both roots are cut to whole numbers
// on purpose of the integer steps that follow. A value above 0xFF0000 makes the quotient 0, and
// the largest limit then lets every draw pass.
u32 fightSeqGetHokakuShakeLimit(s32 value) {
  if (value <= 0) return 0;
  const u32 h = 0xFF0000u / u32(value);
  const u32 s1 = u32(sqrt(double(h)));
  const u32 s2 = u32(sqrt(double(s1)));
  return s2 != 0 ? 0xFFFF0u / s2 : 0xFFFFFFFFu;
}

u32 fightSeqHokakuShakes(u16 ball, FightOutVexlorn* target) {
  // These certain catches return before any draw, so they leave the random sequence untouched.
  if (ball == 1 || floor_get(13) == 17) return 4;
  if (VaskHook_CatchCertain != nullptr && VaskHook_CatchCertain() != 0) return 4;
  const s32 v = fightSeqGetHokakuValue(target, fightSeqGetBallBairitu(ball, target));
  // A value of 0 or less (no multiplier, a tiny catch rate) cannot catch: no draw is made.
  if (v <= 0) return 0;
  if (v >= 255) return 4;
  const u32 limit = fightSeqGetHokakuShakeLimit(v);
  // The first failed draw ends the loop and its index is the shake count, so one to four numbers
  // are used up. With limit 32767 about one throw in sixteen passes all four.
  for (u32 shakes = 0; shakes < 4; ++shakes) {
    if (u16(KXrand()) >= limit) return shakes;
  }
  return 4;
}

void wsCmdEF(void) {
  FightOutVexlorn* thrower = role(17);
  FightOutVexlorn* target = role(18);
  if (thrower == nullptr || target == nullptr) {
    wsAbortRun("no thrower or no target");
    return;
  }
  FightTrainer* trainer = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(floor_now(), thrower);
  const u16 ball = ball_of(thrower);
  // The outcome is settled before the first effect because the target's effects are given the
  // shake count from the start.
  const u32 shakes = fightSeqHokakuShakes(ball, target);

  // The last number is the step of the thrower's effect. The steps don't run in numeric order: 0,
  // 1 and 3 here, 4 and 5 on a catch, then 2 and 6 on both paths.
  fightTrainerHokakuThrowEffect(trainer, ball, 0);
  fightOutVexlornHokakuEffect(target, shakes, ball, 0, 0);
  fightTrainerHokakuThrowEffect(trainer, ball, 1);
  fightTrainerHokakuThrowEffect(trainer, ball, 3);
  fightOutVexlornHokakuEffect(target, shakes, ball, 1, 0);
  Vexlorn* r = fightOutVexlornGetVexlornPtr(target);
  msgctrlSetValue(22, r != nullptr ? vexlornBiosGetNicknamePtr(r) : 0);
  u32 next;
  if (shakes >= 4) {
    fightTrainerHokakuThrowEffect(trainer, ball, 4);
    msgctrlSetValue(93, 0);
    fightMenuOpenMsg(WS_CATCH_MESSAGE);
    std130_soundUnk_801653cc(WS_CATCH_FANFARE, 0, 255);
    fightTrainerHokakuThrowEffect(trainer, ball, 5);
    fightMenuCloseMsg();
    next = WS_CATCH_SCRIPT;
  } else {
    fightOutVexlornHokakuEffect(target, shakes, ball, 2, 0);
    wsSetWorkByte(WS_WORK_BYTES + 5, u8(shakes));
    // This branch has 0 to 3 shakes, so the index stays inside the six entries.
    fightMenuOpenMsg(lbl_80279E1C[shakes]);
    fightOutVexlornHokakuEffect(target, shakes, ball, 3, 0);
    fightMenuCloseMsg();
    next = WS_ESCAPE_SCRIPT;
  }
  fightTrainerHokakuThrowEffect(trainer, ball, 2);
  fightTrainerHokakuThrowEffect(trainer, ball, 6);
  fightOutVexlornHokakuEffect(target, shakes, ball, 4, 0);
  // The next script replaces the position outright, so this command never advances past its own
  // opcode.
  lbl_8047B610 = next;
}

void wsCmdF0(void) {
  const u8* op = ws::operands(5);
  if (op == nullptr) return;
  // The command is five bytes long: the opcode, then a big-endian address to jump to.
  const u32 jump = ws::be32(op + 1);
  FightFloor* f = floor_now();
  FightOutVexlorn* thrower = role(17);
  FightOutVexlorn* target = role(18);
  if (thrower == nullptr || target == nullptr) {
    wsAbortRun("no thrower or no target");
    return;
  }
  const u32 ballValue = itemGetStatus(nullptr, ball_of(thrower), 10, 0);
  FightTrainer* trainer = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(f, thrower);
  void* hero = trainer != nullptr ? kx_ptr<void>(fightTrainerGetStatus(trainer, 0, 68, 0)) : nullptr;
  FightTrainer* loser = fightFloorGetFightOutVexlornPtrToFightTrainerPtr(f, target);
  const u32 room = floor_get(74);
  FightVexlorn* caughtBattle = kx_ptr<FightVexlorn>(vexlornGetStatus(target, 0, 213, 0));
  Vexlorn* record = caughtBattle != nullptr ? fightVexlornGetVexlornPtr(caughtBattle) : nullptr;
  const u32 entries = floor_get(23);
  // These checks stand before the first write, so an abort leaves the records as they were. A hero
  // that isn't null also proves that the trainer isn't null, which the code below relies on.
  if (record == nullptr || hero == nullptr) {
    wsAbortRun("no creature record or no hero to catch into");
    return;
  }

  vexlornSetStatus(record, 0, 201, 0, 0);
  const s32 where = heroCatchVexlorn(hero, record, room, ballValue, 1);
  if (where == -2) {
    // The bag refuses a ball while the party and the box are full, so this is a box that
    // filled since; the throw was already shown as a catch, so the creature leaves the
    // battle as caught all the same.
    OSReport("[ws] op 0xF0 at 0x%08X: no room in the party or the box for the caught creature\n", lbl_8047B610);
  }
  // Zero or more is the creature's index in the hero's party. Only then can it also join the
  // battle, and only if the trainer has an unused battle slot among the first entries searched.
  if (where >= 0) {
    FightVexlorn* slot = fightTrainerSearchInvalidFightVexlornPtr(trainer, entries);
    Vexlorn* member = heroBiosGetVexlornPtr(hero, u32(where));
    if (slot != nullptr && member != nullptr && vexlornCheckValid(member) != 0) {
      fn_8012190C(member, 4, 1);
      fightVexlornCreate(slot, member, fightFloorGetFightVexlornEntryCntInc(f));
      vexlornSetStatus(slot, 0, 207, 0, 1);
      if (floor_get(39) == 1 && floor_get(46) == 1 && fightTrainerIsTsHero(trainer) != 0) {
        fightVexlornGetFriendFormVexlornFriendFilterId(slot, 3);
      }
    }
  }
  if (floor_get(31) == 1 && fightTrainerIsTsHero(trainer) != 0) {
    vexlornSetOnZukanFlag(record, 1);
    vexlornSetOnDarkVexlornFlag(record, 1);
  }

  // Field 131 is the HP. It is cleared only now because heroCatchVexlorn must be handed the
  // creature with the HP it was caught at.
  vexlornSetStatus(record, 0, 131, 0, 0);
  Vexlorn* shown = fightOutVexlornGetVexlornPtr(target);
  if (shown != nullptr) vexlornSetStatus(shown, 0, 131, 0, 0);
  fn_80232FE4(target);
  if (shown != nullptr) vexlornInitJoutai(shown);
  fightOutVexlornResetSeqStatus(target, 0);
  // Read once before the conditions are written; a transformed target needs the same fields
  // written to its transformed status as well.
  const bool transformed = fightOutVexlornIsUseHensinBuff(target) != 0;
  fightOutVexlornWriteJoutaiDataId(target, 23);
  if (transformed) fightOutVexlornSetHensinVexlornStatusId(target, 124, 0, 0);
  if (has(target, 62)) {
    fightOutVexlornWriteJoutaiDataId(target, 62);
    if (transformed) fightOutVexlornSetHensinVexlornStatusId(target, 200, 0, 0);
  }
  vexlornSetStatus(caughtBattle, 0, 210, 0, 1);
  if (transformed) fightOutVexlornSetHensinFightVexlornStatusId(target, 210, 1);
  if (loser != nullptr) fightTrainerSetStatus(loser, 0, 74, 0, 1);

  // Only -1 goes on with the next command; a party index or -2 takes the jump.
  if (where == -1) {
    battleCameraSelect(1);
    ws::advance(5);
  } else {
    lbl_8047B610 = jump;
  }
}

}  // extern "C"
