// The turn end and the battle start's clearing of per-turn state: the order of the steps,
// the side and weather countdowns, the delayed attack and the countdown of condition 30.
// The per-creature condition steps are in fight_turn_end_conditions.cpp.
#include "moves/fight_turn_end.h"

#include <initializer_list>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

namespace {

// Carries a battle from one turn to the next. fightSeqTurnEnd is the driver: it drops short-lived
// conditions, lets fightSeqTurnEndAll step the sides, condition 53 and the weather, then loops
// over the creatures for their own conditions, the delayed attack and the countdown, and at last
// resets state and raises the turn number. Per-creature work sits in callbacks handed to the
// floor's loop, with extra input or a result passed through the void pointer. Scripts are prepared
// through shared state (floor statuses, message values, work bytes), which is therefore set before
// they run. The result is tested again between phases, since a script may have decided the battle.
FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 selector(u32 id) { return fightFloorGetStatus(floor_now(), 0, id, 0); }
void set_selector(u32 id, u32 v) { fightFloorSetStatus(floor_now(), 0, id, 0, v); }
bool decided() { return std103_battleGetResult() != 0; }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
// Gives null for a null creature; callers also test the returned record before they write to it.
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
// Needs a matching flags_off on each path. The callbacks below return early for an unable creature
// before this call, so the bits don't stay on.
void flags_on() { wsSetServerStatusFlag(wsGetServerStatusFlag() | WS_TURN_END_BITS); }
void flags_off() { wsSetServerStatusFlag(wsGetServerStatusFlag() & ~WS_TURN_END_BITS); }

void close_all() {
  fightMenuAllFightTrainerCloseStatusMenu(0);
  fightMenuAllFightOutVexlornCloseStatusMenu(0);
  fightMenuCloseMsg();
}

void clear_work_bytes(u32 count) {
  for (u32 i = 0; i < count; ++i) wsSetWorkByte(WS_WORK_BYTES + i, 0);
}

// The count step of a condition on a side or the floor: true when the condition ran out
// (the caller clears it). Counts and limits compare as signed bytes.
bool count_step(void* owner, u16 id) {
  // With a limit of 5 and a count of 3, one call stores 4 and returns false; the next finds 5 < 5
  // false and returns true with 4 still stored. From zero, a limit of 0 or 1 runs out on the first
  // call.
  const s8 now = s8(joutaiGetNowKaisuuJoutaiDataId(owner, id));
  const s8 limit = s8(joutaiGetKaisuuJoutaiDataId(owner, id));
  if (s8(now + 1) < limit) {
    joutaiSetNowKaisuuJoutaiDataId(owner, id, s8(now + 1));
    return false;
  }
  return true;
}

void clear_side_77() {
  for (u32 s = 0; s < 2; ++s) {
    if (FightSide* side = fightFloorGetValidFightSidePtr(nullptr, s)) joutaiInitJoutaiDataId(side, 77);
  }
}

u32 one_self_turn(FightOutVexlorn* fo, u32, void*) {
  fightOutVexlornInitOneSelfTurn(fo);
  return 1;
}

u32 turn_end_mode(u8 mode) {
  return fightFloorLoopValidFightOutVexlorn(nullptr, _fightSeqTurnEndSubFightOutVexlorn, &mode, 0);
}

struct SidePass {
  u16 condition;
  u16 move;  // named in message value 13, 0 for none
  u32 script;
  bool variant;  // byte 0x80478D7D tells which side
};
// Row order is the outer order: both sides are done with condition 72 before either is counted for
// 73.
constexpr SidePass kSidePasses[] = {
    {72, 115, 0x80378B30u, false},
    {73, 113, 0x80378B30u, true},
    {76, 54, 0x80378B30u, false},
    {75, 0, 0x80378B5Bu, false},
};

void side_passes() {
  for (const SidePass& pass : kSidePasses) {
    for (u32 s = 0; s < 2; ++s) {
      // Tested for each side, since the script of the side before may have decided the battle.
      if (decided()) return;
      FightSide* side = fightFloorGetValidFightSidePtr(nullptr, s);
      if (side == nullptr) continue;
      FightOutVexlorn* first = static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(12, side));
      // Target 12 of the side is preferred; target 13 stands in when it is null or unable to
      // fight, and status 54 becomes 0 when there is neither.
      FightOutVexlorn* attacker =
          able(first) ? first : static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(13, side));
      set_selector(54, attacker != nullptr ? a32(attacker) : 0);
      // The count moves only while the condition is in force. When it runs out, count_step leaves
      // the condition set, so it is cleared here before the script runs.
      if (!joutaiIsJoutaiDataId(side, pass.condition) || !count_step(side, pass.condition)) continue;
      joutaiInitJoutaiDataId(side, pass.condition);
      if (pass.move != 0) msgctrlSetValue(13, wsrule::move_name(pass.move));
      if (pass.variant) wsSetWorkByte(WS_MESSAGE_VARIANT, u8(s));
      run(pass.script);
    }
    wazaSequenceSysFreeAll();
  }
}

struct Weather {
  // While this condition is in force the weather isn't counted down.
  u16 lasting;  // 0 for none
  u16 counting;
  // Signed, so that -1 can mean "leave the byte alone": 0 is a real variant.
  s16 variant;  // byte 0x80478D7D while in force, -1 not set
  s16 variantEnded;  // on expiry
  s16 param;  // byte 0x8038FFFC, -1 not set
  u32 inForce;
  u32 ended;
};
// Indexed by the weather number, so rows can't be reordered; row 0 only holds the place of no
// weather.
constexpr Weather kWeathers[5] = {
    {},
    {79, 83, -1, -1, -1, 0x80378A7Cu, 0x80378A8Eu},
    {80, 84, 0, 2, -1, 0x80378A5Fu, 0x80378A5Fu},
    {81, 85, 0, 0, 12, 0x80378968u, 0x80378A4Du},
    {0, 82, 1, 1, 13, 0x80378968u, 0x80378A4Du},
};

// Example: weather 2 without condition 80, and with 84 at count 4 of 5, runs out. Condition 84 is
// cleared and variant 2 is written instead of 0. Both of its script addresses are the same, so the
// variant byte is what tells expiry from a normal turn.
void weather_step(u32 weather, FightOutVexlorn* sequenced) {
  if (weather == 0 || weather > 4) return;
  const Weather& w = kWeathers[weather];
  FightFloor* f = floor_now();
  set_selector(54, sequenced != nullptr ? a32(sequenced) : 0);
  bool ended = false;
  // When neither the lasting nor the counted condition is set, ended stays false and the in-force
  // script still runs.
  if (w.lasting == 0 || !joutaiIsJoutaiDataId(f, w.lasting)) {
    if (joutaiIsJoutaiDataId(f, w.counting) && count_step(f, w.counting)) {
      joutaiInitJoutaiDataId(f, w.counting);
      ended = true;
    }
  }
  const s16 variant = ended ? w.variantEnded : w.variant;
  if (variant >= 0) wsSetWorkByte(WS_MESSAGE_VARIANT, u8(variant));
  if (w.param >= 0) wsSetWorkByte(WS_PARAM_A, u8(w.param));
  run(ended ? w.ended : w.inForce);
}

// A creature's own-record count step (creature conditions): true when it ran out.
bool creature_count_step(FightOutVexlorn* fo, u16 id) {
  const s8 now = s8(fightOutVexlornGetNowKaisuuJoutaiDataId(fo, id));
  const s8 limit = s8(fightOutVexlornGetKaisuuJoutaiDataId(fo, id));
  if (s8(now + 1) < limit) {
    fn_80201FDC(fo, id, s8(now + 1));
    return false;
  }
  // The condition is still set at this point. Callers clear it themselves: 18 at once, 53 after
  // its script.
  return true;
}

}  // namespace

extern "C" {

// Mode 1 runs ahead of the turn-end scripts and drops 43 and 44; mode 0 is the fuller reset
// afterwards and also counts condition 18 down. A null pointer counts as mode 0. The test of
// condition 20 at the end applies to both.
u32 _fightSeqTurnEndSubFightOutVexlorn(FightOutVexlorn* fo, u32, void* mode) {
  if (fo == nullptr) return 1;
  const u8 m = mode != nullptr ? *static_cast<const u8*>(mode) : 0;
  if (m == 1) {
    fightOutVexlornWriteJoutaiDataId(fo, 43);
    fightOutVexlornWriteJoutaiDataId(fo, 44);
  } else if (m == 0) {
    fightOutVexlornInitOneTurn(fo);
    for (u16 id : {u16(50), u16(55), u16(51)}) fightOutVexlornWriteJoutaiDataId(fo, id);
    const u16 turns = fightOutVexlornBiosGetFightoutTurnCount(fo);
    // The test for 0 keeps the u16 from wrapping to 65535.
    if (turns != 0) fightOutVexlornBiosSetFightoutTurnCount(fo, u16(turns - 1));
    if (fightOutVexlornIsVexlornJoutaiDataId(fo, 18) && creature_count_step(fo, 18)) {
      fightOutVexlornWriteJoutaiDataId(fo, 18);
    }
  }
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 20) && fightOutVexlornGetJoutaiMigawariHp(fo) == 0) {
    fightOutVexlornWriteJoutaiDataId(fo, 20);
  }
  return 1;
}

// Runs before the condition steps, so a creature with both 8 and 34 has gone through
// fightOutVexlornInitJoutaiKeep by the time they look at it.
u32 _fightSeqTurnCheckSubFightOutVexlorn(FightOutVexlorn* fo, u32, void*) {
  if (!able(fo)) return 1;
  fightOutVexlornWriteJoutaiDataId(fo, 17);
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 8) && fightOutVexlornIsVexlornJoutaiDataId(fo, 34)) {
    fightOutVexlornInitJoutaiKeep(fo);
  }
  return 1;
}

u32 _fightSeqInitSubFightOutVexlorn(FightOutVexlorn* fo, u32, void*) {
  if (able(fo)) fightOutVexlornWriteJoutaiDataId(fo, 17);
  return 1;
}

// Returns 0 at the first match. Without a match the caller's null stays in place, and weather_step
// then writes 0 to status 54.
u32 _fightFindFightOutVexlornWithSequenceSub(FightOutVexlorn* fo, u32, void* found) {
  FightOutVexlorn** out = static_cast<FightOutVexlorn**>(found);
  if (fo == nullptr || out == nullptr || fightOutVexlornBiosGetSequencePtr(fo) == 0) return 1;
  *out = fo;
  return 0;
}

u32 fn_80232024(FightOutVexlorn* fo, u32, void*) {
  if (!able(fo) || !fightOutVexlornIsVexlornJoutaiDataId(fo, 53)) return 1;
  if (creature_count_step(fo, 53)) {
    set_selector(54, a32(fo));
    set_selector(67, a32(fo));
    // This script runs with condition 53 still set, the reverse of the side passes, which clear
    // first.
    run(0x80379052u);
    fightOutVexlornWriteJoutaiDataId(fo, 53);
  }
  return 1;
}

u32 _fightJoutai1ETurnEndSub(FightOutVexlorn* fo, u32, void*) {
  if (!able(fo)) return 1;
  flags_on();
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 30)) {
    set_selector(54, a32(fo));
    const s32 now = fightOutVexlornGetNowKaisuuJoutaiDataId(fo, 30);
    const s32 limit = fightOutVexlornGetKaisuuJoutaiDataId(fo, 30);
    // Taken before the count moves: with a limit of 3 the value is 3, 2 and 1 on successive turns,
    // then 0 on the turn that takes the other branch.
    msgctrlSetValue(47, u32(limit - now));
    if (limit > now) {
      fn_80201FDC(fo, 30, now + 1);
      run(0x80378E46u);
    } else {
      // The amount is status 131 of the creature's own record, put in the move record before the
      // script starts.
      if (FightWaza* r = move_of(fo)) r->damage = vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 131, 0);
      fightOutVexlornWriteJoutaiDataId(fo, 30);
      run(0x80378E1Eu);
    }
    wsRunEndOfTurnScript();
  }
  flags_off();
  return 1;
}

u32 fn_80230318(FightOutVexlorn* fo, u32 fightType, void*) {
  if (!able(fo)) return 1;
  flags_on();
  if (fightOutVexlornIsVexlornJoutaiDataId(fo, 52)) {
    const s32 now = fightOutVexlornGetNowKaisuuJoutaiDataId(fo, 52);
    const s32 limit = fightOutVexlornGetKaisuuJoutaiDataId(fo, 52);
    // With a limit of 2 and a count of 0, two turn ends just store 1 and 2; the third lands the
    // attack.
    if (now < limit) {
      fn_80201FDC(fo, 52, now + 1);
    } else {
      // The amount, move and user are all read from condition 52 while it is still set, as it is
      // cleared before the script runs.
      const u32 stored = fightOutVexlornGetVexlornJoutai08(fo, 52);
      const u16 move = fightOutVexlornGetVexlornJoutai0C(fo, 52);
      FightOutVexlorn* user = static_cast<FightOutVexlorn*>(fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(
          fightOutVexlornGetJoutaiParam(fo, 52) & 0xFFFF, fightType));
      // A user that can't fight is replaced by target 14 looked up from it; r stays null if that
      // one is unable too.
      if (!able(user))
        user = user != nullptr ? static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(14, user)) : nullptr;
      FightWaza* r = able(user) ? move_of(user) : nullptr;
      if (r == nullptr) {
        // Neither the user nor its partner is left to land the attack: it is spent.
        fightOutVexlornWriteJoutaiDataId(fo, 52);
      } else {
        wsSetWorkByte(WS_MESSAGE_VARIANT, move == 248 ? 0 : 1);
        msgctrlSetValue(13, wsrule::move_name(move));
        set_selector(66, a32(fo));
        set_selector(54, a32(user));
        // The attack borrows its user's move record. fightWazaCreate refills it, so the contents
        // are copied here and put back after the attack script, before the end-of-turn script.
        const FightWaza saved = *r;
        fightWazaCreate(r, 255, move, u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(fo, fightType)), 0);
        // Written after fightWazaCreate, so that the amount stored with the condition is what the
        // record holds when the script starts.
        r->damage = stored;
        fightOutVexlornBiosSetKaigaraDamageValue(fo, 0xFFFF);
        fightOutVexlornWriteJoutaiDataId(fo, 52);
        run(0x80378F39u);
        *r = saved;
        wsRunEndOfTurnScript();
      }
    }
  }
  flags_off();
  return 1;
}

// Reuses the turn end's mode 0 pass and clearing of 77, adds the one_self_turn reset and zeroes
// lbl_8047B62C, the action that run hands to scripts.
void fightSeqInit(void) {
  turn_end_mode(0);
  clear_side_77();
  fightFloorLoopValidFightOutVexlorn(nullptr, one_self_turn, nullptr, 0);
  clear_work_bytes(8);
  lbl_8047B62C = 0;
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightSeqInitSubFightOutVexlorn, nullptr, 0);
}

// Bit 0x100000 is already off when the turn end starts; fightSeqTurnEnd clears it again with three
// others near its close.
void fightSeqPost(void) {
  wsSetServerStatusFlag(wsGetServerStatusFlag() & ~0x100000u);
  fightSeqTurnEnd();
}

void fightSeqTurnEnd(void) {
  close_all();
  clear_work_bytes(8);
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightSeqTurnCheckSubFightOutVexlorn, nullptr, 0);
  fightFloorInitFightOutVexlornPtrAryFightWazaJoutai(nullptr);
  turn_end_mode(1);
  clear_side_77();
  fightSeqTurnEndAll();
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightSeqTurnEndJoutaiSub, nullptr, 1);
  wsRunEndOfTurnScript();
  fightFloorLoopValidFightOutVexlorn(nullptr, fn_80230318, nullptr, 0);
  wazaSequenceSysFreeAll();
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightJoutai1ETurnEndSub, nullptr, 1);
  wazaSequenceSysFreeAll();
  turn_end_mode(0);
  clear_side_77();
  wsSetServerStatusFlag(wsGetServerStatusFlag() & ~(0x200u | 0x80000u | 0x100000u | 0x400000u));
  wsSetWorkByte(WS_ANIM_COUNT_A, 0);
  wsSetWorkByte(WS_ANIM_COUNT_B, 0);
  clear_work_bytes(5);
  // The resets above happen for a decided battle too; the turn number and the random value in
  // status 91 are then left as they were.
  if (decided()) return;
  const u32 turn = selector(12) + 1;
  // 254 becomes 255 and 255 stays 255, so the turn number can't wrap.
  set_selector(12, turn < 255 ? turn : 255);
  set_selector(91, u16(KXrand()));
  wazaSequenceSysFreeAll();
  close_all();
}

void fightSeqTurnEndAll(void) {
  if (decided()) return;
  // Read before the side passes and condition 53 run their scripts, so weather_step works on the
  // weather found at the start of this phase.
  const u32 weather = fightFloorGetNowTenkouDataId(nullptr, 0);
  fightFloorCreateFightOutVexlornPtrAry(nullptr);
  fightFloorSortFightOutVexlornPtrAry(nullptr, 0);
  FightOutVexlorn* sequenced = nullptr;
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightFindFightOutVexlornWithSequenceSub, &sequenced, 0);
  side_passes();
  // side_passes stops early on a decided battle but returns nothing, so the result is tested again
  // here.
  if (decided()) return;
  fightFloorLoopValidFightOutVexlorn(nullptr, fn_80232024, nullptr, 1);
  wazaSequenceSysFreeAll();
  if (decided()) return;
  weather_step(weather, sequenced);
  wazaSequenceSysFreeAll();
}

}  // extern "C"
