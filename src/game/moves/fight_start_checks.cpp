// The move start checks (opcode 0x00) with the pre-move condition steps and the hyper-mode
// roll, the announcement (0x02) and the PP deduction (0x03).
#include "moves/fight_start_checks.h"

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_menu.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "kx/kx_math.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_thread.h"
#include "kx/kx_uses.h"
#include "moves/fight_dark.h"
#include "moves/fight_damage.h"
#include "moves/fight_field_callbacks.h"
#include "moves/fight_move_lists.h"
#include "moves/fight_rules.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "records/item_data.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace {

// Opens a move in three script commands: WS_HITCHECK decides whether it goes ahead, wsCmd02 shows
// it and wsCmd03 pays its PP. Control leaves a command by ws::advance, by a new script position in
// lbl_8047B610, or with the position untouched after a nested script. In that last case the cursor
// lbl_8047B644 lets a repeated WS_HITCHECK resume at the following step. The server status flags
// carry decisions from one command to the next, such as a PP deduction to skip or an announcement
// already made.
constexpr u32 kNotTakingPlace = 0x80000u;
// Once raised, WS_HITCHECK no longer makes the hyper-mode roll for this move.
constexpr u32 kReallyUsed = 0x2000000u;
// With this flag the attacker need not be able to fight, the PP test passes, and both the
// announcement and the deduction are skipped.
constexpr u32 kSecondOpponent = 0x200u;
constexpr u32 kAnnounced = 0x400u;
// Raised by WS_HITCHECK when ability 43 blocks a move under condition 34, then used up by wsCmd03.
constexpr u32 kSkipPpDeduction = 0x800u;
constexpr u32 kNoPpCheck = 0x800000u;
constexpr u32 kHyperMove = 0x200000u;
// Matches the cases 0 to 14 of run_step; a new step is not reached unless this grows too.
constexpr u32 kStartChecks = 15;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
void end(FightOutVexlorn* fo, u16 id) { fightOutVexlornWriteJoutaiDataId(fo, id); }
u16 ability(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetTokuseiDataId(fo) : 0; }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
u16 used_move(FightOutVexlorn* fo) {
  FightWaza* w = move_of(fo);
  return w != nullptr ? w->useWaza : 0;
}
u32 move_field(u16 move, u16 field) { return wazaGetStatus(nullptr, move, field, 0); }
Vexlorn* record(const FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
void flag(u32 field, FightOutVexlorn* fo) { vexlornSetStatus(fo, 0, field, 0, 1); }
void floor_mark(u16 id) { fightFloorSetStatus(floor_now(), 0, 59, id, 0); }
u8* result_bytes() { return kx_ptr<u8>(WS_WORK_BYTES); }
void set_flag(u32 bits) { wsSetServerStatusFlag(wsGetServerStatusFlag() | bits); }
void clear_flag(u32 bits) { wsSetServerStatusFlag(wsGetServerStatusFlag() & ~bits); }
bool flag_set(u32 bits) { return (wsGetServerStatusFlag() & bits) != 0; }
FightAction* context() { return kx_ptr<FightAction>(lbl_8047B62C); }
void nested(u32 script) { wsRunScript(context(), script, 0); }
// A stopped move: it did not take place, and the script continues at `script`.
void stop(u32 script) {
  set_flag(kNotTakingPlace);
  lbl_8047B610 = script;
}

// Compares addresses with the trainers' own field slots, so null or a pointer to a copy finds no
// trainer.
FightTrainer* trainer_of(const FightOutVexlorn* fo) {
  for (FightSide& side : lbl_8046DD90.sides) {
    for (FightTrainer& t : side.trainers) {
      for (const FightOutVexlorn& o : t.out) {
        if (&o == fo) return &t;
      }
    }
  }
  return nullptr;
}

// The caller's array needs room for eight pointers. Unused entries are null and the returned count
// is capped at 8.
u32 creatures_on_field(FightOutVexlorn** out) {
  for (u32 i = 0; i < 8; ++i) out[i] = nullptr;
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), 1, 0, nullptr, out);
  return n < 8 ? n : 8;
}

// The damage of a creature hurting itself: move 1 at power 40 on itself.
void hurt_itself(FightOutVexlorn* attacker) {
  fightFloorSetStatus(floor_now(), 0, 67, 0, a32(attacker));
  const u32 self = a32(attacker);
  const s32 damage =
      fightSeqCalcDamage(self, self, a32(fightTargetGetPtrAsNowFightType(2, attacker)), 1, 40, s32(move_field(1, 3)));
  if (FightWaza* w = move_of(attacker)) w->damage = u32(damage);
  flag(263, attacker);
}

// ---- The pre-move steps. Each answers 0 (nothing done), 1 or 2.

u32 step_sleep(FightOutVexlorn* a) {
  if (!has(a, 8)) return 0;
  FightOutVexlorn* all[8];
  const u32 n = creatures_on_field(all);
  bool noisy = false;
  // The sleeper itself is among the creatures tested, so its own condition 11 also counts as
  // noise.
  for (u32 i = 0; i < n; ++i) noisy = noisy || (able(all[i]) && has(all[i], 11));
  if (noisy && ability(a) != 43) {
    end(a, 8);
    end(a, 23);
    // Byte 5 tells the shared wake script which case it shows: 1 for woken by noise, 0 for the
    // count running out.
    result_bytes()[5] = 1;
    nested(WS_SCRIPT_WAKES);
    return 2;
  }
  // Ability 48 counts two turns at once. With a limit of 3 a sleeper starting at 0 reaches 1, 2
  // and then wakes at 3; with the ability it reaches 2 and wakes at 4.
  const s32 count = fightOutVexlornGetNowKaisuuJoutaiDataId(a, 8) + 1 + (ability(a) == 48 ? 1 : 0);
  if (count < fightOutVexlornGetKaisuuJoutaiDataId(a, 8)) {
    fn_80201FDC(a, 8, count);
    const u16 move = used_move(a);
    // Moves 173 and 214 go ahead during sleep, but the turn has already been counted above.
    if (move == 173 || move == 214) return 0;
    stop(WS_SCRIPT_ASLEEP);
    return 2;
  }
  end(a, 8);
  end(a, 23);
  result_bytes()[5] = 0;
  nested(WS_SCRIPT_WAKES);
  return 2;
}

u32 step_freeze(FightOutVexlorn* a) {
  if (!has(a, 7)) return 0;
  // One draw in five thaws the creature, before its move is even looked at.
  if (u16(KXrand()) % 5 == 0) {
    end(a, 7);
    result_bytes()[5] = 0;
    nested(WS_SCRIPT_THAWS);
    return 2;
  }
  // A move with sequence 125 passes while still frozen; step 13 does the thawing later.
  if (move_field(used_move(a), 9) == 125) return 0;
  stop(WS_SCRIPT_FROZEN);
  return 2;
}

u32 step_confusion(FightOutVexlorn* a) {
  if (!has(a, 9)) return 0;
  const s32 count = fightOutVexlornGetNowKaisuuJoutaiDataId(a, 9);
  // The limit is tested before counting. With a limit of 2, two turns roll for self-damage and the
  // third ends the condition without a roll.
  if (count >= fightOutVexlornGetKaisuuJoutaiDataId(a, 9)) {
    end(a, 9);
    nested(WS_SCRIPT_CONFUSION_ENDS);
    return 1;
  }
  fn_80201FDC(a, 9, count + 1);
  // An odd draw shows the confusion and lets the remaining steps follow; an even one hurts the
  // creature and stops the move. Byte 5 tells the script which happened.
  if ((KXrand() & 1) != 0) {
    result_bytes()[5] = 0;
    nested(WS_SCRIPT_CONFUSION);
    return 1;
  }
  result_bytes()[5] = 1;
  hurt_itself(a);
  stop(WS_SCRIPT_CONFUSION);
  return 1;
}

u32 step_infatuation(FightOutVexlorn* a) {
  if (!has(a, 10)) return 0;
  // The creature named by condition 10 goes into floor status 75 before either outcome runs the
  // infatuation script.
  fightFloorSetStatus(
      floor_now(), 0, 75, 0,
      a32(fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(fightOutVexlornGetJoutaiParam(a, 10), fight_type())));
  if ((KXrand() & 1) != 0) {
    nested(WS_SCRIPT_INFATUATION);
    return 1;
  }
  fightOutVexlornInitJoutaiKeep(a);
  flag(268, a);
  // Not written as stop(), because the nested script runs before the position is redirected.
  set_flag(kNotTakingPlace);
  nested(WS_SCRIPT_INFATUATION);
  lbl_8047B610 = WS_SCRIPT_INFATUATED;
  return 1;
}

u32 step_storing(FightOutVexlorn* a) {
  if (!has(a, 12)) return 0;
  // With a limit of 3 from a count of 0, two turns store damage and the third goes on to the
  // release.
  const s8 next = s8(fightOutVexlornGetNowKaisuuJoutaiDataId(a, 12) + 1);
  if (next < s8(fightOutVexlornGetKaisuuJoutaiDataId(a, 12))) {
    fn_80201FDC(a, 12, next);
    lbl_8047B610 = WS_SCRIPT_STORING;
    return 1;
  }
  end(a, 12);
  end(a, 34);
  // The release is not subject to the hyper-mode roll, which this flag suppresses.
  set_flag(kReallyUsed);
  const s16 stored = s16(vexlornGetStatus(a, 0, 245, 0));
  if (stored == 0) {
    lbl_8047B610 = WS_SCRIPT_STORE_FAILED;
    return 1;
  }
  if (FightWaza* w = move_of(a)) fightWazaSetUseWazaStatus(w, 117);
  // Twice the stored damage is released: 30 stored gives 60. Zero has already failed above.
  ws::store<u32>(kx_ptr<u8>(WS_RELEASE_DAMAGE), u32(s32(stored) * 2));
  FightOutVexlorn* t = static_cast<FightOutVexlorn*>(
      fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(vexlornGetStatus(a, 0, 246, 0), fight_type()));
  // If the remembered creature can no longer fight, a new target is selected for move 117. The
  // release fails only if that one cannot fight either.
  if (!able(t)) t = kx_ptr<FightOutVexlorn>(fightSeqSelectTarget(a, 117, fight_type(), nullptr, 1, 1, 0));
  if (able(t)) {
    fightFloorSetStatus(floor_now(), 0, 67, 0, a32(t));
    lbl_8047B610 = WS_SCRIPT_RELEASING;
  } else {
    lbl_8047B610 = WS_SCRIPT_STORE_FAILED;
  }
  return 1;
}

// A step that stops the move after ending the keep conditions and raising a no-attack flag.
u32 no_attack(FightOutVexlorn* a, u32 field, u32 script, bool name) {
  fightOutVexlornInitJoutaiKeep(a);
  flag(field, a);
  if (name) msgctrlSetValue(17, a32(a));
  stop(script);
  return 1;
}

// The order of the cases is the order of the checks, since the caller stops at the first answer
// other than 0. Case 0 just ends conditions 21 and 40 and never stops a move.
u32 run_step(u32 step, FightOutVexlorn* a) {
  switch (step) {
    case 0:
      end(a, 21);
      end(a, 40);
      return 0;
    case 1: return step_sleep(a);
    case 2: return step_freeze(a);
    case 3:
      if (ability(a) != 54 || (vexlornGetStatus(a, 0, 249, 0) & 0xFF) == 0) return 0;
      floor_mark(64);
      fightOutVexlornInitJoutaiKeep(a);
      result_bytes()[5] = 0;
      stop(WS_SCRIPT_REST_TURN);
      return 1;
    case 4:
      if (!has(a, 18)) return 0;
      end(a, 18);
      fightOutVexlornInitJoutaiKeep(a);
      stop(WS_SCRIPT_CONDITION_18);
      return 1;
    case 5:
      if (!has(a, 17)) return 0;
      end(a, 17);
      return no_attack(a, 272, WS_SCRIPT_FLINCHED, false);
    case 6: {
      const u16 move = used_move(a);
      // Condition 41 blocks just the one move it holds, and an empty move or move 357 is never
      // blocked by it.
      if (!has(a, 41) || move == 0 || move == 357 || move != fightOutVexlornGetVexlornJoutai0C(a, 41)) return 0;
      return no_attack(a, 269, WS_SCRIPT_DISABLED, true);
    }
    case 7:
      if (!has(a, 48) || move_field(used_move(a), 7) != 0) return 0;
      return no_attack(a, 270, WS_SCRIPT_CONDITION_48, true);
    case 8:
      if (fightFloorCheckHuuinWazaFightOutVexlorn(floor_now(), a, used_move(a)) != 1) return 0;
      return no_attack(a, 267, WS_SCRIPT_SEALED, true);
    case 9: return step_confusion(a);
    case 10:
      // Stops the move on one draw in four.
      if (!has(a, 5) || (KXrand() & 3) != 0) return 0;
      fightOutVexlornInitJoutaiKeep(a);
      flag(262, a);
      stop(WS_SCRIPT_PARALYSED);
      return 1;
    case 11: return step_infatuation(a);
    case 12: return step_storing(a);
    case 13:
      // Completes the exemption of step 2: the creature thaws by its own move here, after steps 3
      // to 12 have had their chance to stop it.
      if (!has(a, 7) || move_field(used_move(a), 9) != 125) return 0;
      end(a, 7);
      result_bytes()[5] = 1;
      nested(WS_SCRIPT_THAWS);
      return 2;
    case 14:
      if (!vexlornIsDarkVexlorn(record(a))) return 0;
      // Condition 62 decides which check is asked for. With it the script position is left alone;
      // without it a positive check redirects to the dark script.
      if (has(a, 62)) return _fightCheckDarkVexlornAppear(a, 2) == 1 ? 2 : 0;
      if (_fightCheckDarkVexlornAppear(a, 0) != 1) return 0;
      fightOutVexlornInitJoutaiKeep(a);
      lbl_8047B610 = WS_SCRIPT_DARK_CHECK;
      return 2;
  }
  return 0;
}

bool is_turn_item(u16 item) {
  return item == 44 || (item >= 133 && item <= 147) || (item >= 168 && item <= 174) || item == 180 || item == 185;
}

// Another of the creature's moves, by the roll's draw; 0 when none is usable.
u16 random_usable_move(FightOutVexlorn* a, u32* slotOut) {
  u16 moves[4] = {};
  u32 slots[4] = {};
  u32 n = 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 m = u16(vexlornGetStatus(record(a), 0, 127, slot));
    if (m == 0 || m == 355 || m == 357 || m == 0xFFFF) continue;
    if (fightOutVexlornCheckCanOutOkWazaBanme(a, slot, 0, nullptr) != 0) continue;
    moves[n] = m;
    // The slot is stored beside the move because skipped slots shift the index. If slots 0 and 2
    // are usable, entry 1 is slot 2.
    slots[n++] = slot;
  }
  // Keeps the modulo below from dividing by zero; slotOut is left unwritten in this case.
  if (n == 0) return 0;
  const u32 pick = u16(KXrand()) % n;
  *slotOut = slots[pick];
  return moves[pick];
}

// A message of 0 shows nothing. Answer 0 lets the chosen move go on, 1 spends the turn without it,
// and 2 means the creature acts in another way.
struct HyperOutcome {
  u32 message;
  u32 script;
  u32 answer;
};

HyperOutcome ignores_the_order() { return {30480, WS_SCRIPT_HYPER_REFUSED, 1}; }

// The roll falls into the first band whose running sum exceeds it. A part of 0 makes an empty
// band, and a roll at or above the last sum means the creature obeys.
HyperOutcome hyper_behaviour(FightOutVexlorn* a, u32 r, const u8 (&sums)[7]) {
  if (r < sums[0]) {
    u32 slot = 0;
    const u16 move = random_usable_move(a, &slot);
    if (move == 0) return ignores_the_order();
    ws::store<u16>(kx_ptr<u8>(WS_CALLED_MOVE), move);
    clear_flag(kAnnounced);
    set_flag(kHyperMove);
    const u32 t = fightSeqSelectTarget(a, move, fight_type(), fightGetRandomOpponent, 1, 1, -1);
    if (FightWaza* w = move_of(a)) {
      // The record is rebuilt with the drawn slot because the PP test and the deduction both find
      // their slot through it.
      fightWazaInit(w);
      fightWazaCreate(w, u8(slot), move,
                      u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(kx_ptr<void>(t), fight_type())), 0);
    }
    fightFloorSetStatus(floor_now(), 0, 67, 0, t);
    msgctrlSetValue(40, wsrule::move_name(move));
    return {30476, WS_SCRIPT_HYPER_OTHER_MOVE, 2};
  }
  if (r < sums[1]) return {30477, WS_SCRIPT_HYPER_REFUSED, 1};
  if (r < sums[2]) return {30478, WS_SCRIPT_HYPER_REFUSED, 1};
  if (r < sums[3]) {
    hurt_itself(a);
    set_flag(kNotTakingPlace);
    return {30479, WS_SCRIPT_HYPER_HURT, 2};
  }
  if (r < sums[4]) return ignores_the_order();
  if (r < sums[5]) {
    const u16 item = u16(vexlornGetStatus(record(a), 0, 130, 0));
    const bool accepted = fn_80142984(item) != 0;
    // When the item check takes effect the message is 0, so the caller opens none; otherwise the
    // text depends on whether the item was accepted.
    if (accepted && is_turn_item(item) && fightOutVexlornDoSoubiItemCheck(a, 2) != 0) {
      return {0, WS_SCRIPT_HYPER_REFUSED, 1};
    }
    return {accepted ? 30481u : 30482u, WS_SCRIPT_HYPER_REFUSED, 1};
  }
  if (r < sums[6]) {
    FightTrainer* trainer = trainer_of(a);
    FightVexlorn* spare[6] = {};
    // Withdrawal needs a party member able to come in; without one the creature merely refuses.
    if (trainer != nullptr && fightTrainerGetIrekaeFightVexlornAry(trainer, spare) != 0) {
      return {30483, WS_SCRIPT_HYPER_WITHDRAWN, 1};
    }
    return {30484, WS_SCRIPT_HYPER_REFUSED, 1};
  }
  return {0, 0, 0};
}

// Each able creature with ability 46 adds one to the cost of a move of kind 4, 6 or 7. Two such
// opponents make it 3. Other kinds look at the defender alone and cost 1 or 2.
u32 pp_cost(FightOutVexlorn* a, FightOutVexlorn* d) {
  if (vexlornGetStatus(a, 0, 280, 0) != 0) return 1;
  const u32 kind = move_field(used_move(a), 5);
  FightOutVexlorn* all[8];
  const u32 n = creatures_on_field(all);
  const void* own = fightTargetGetPtrAsNowFightType(2, a);
  u32 cost = 1;
  if (kind == 4 || kind == 7 || kind == 6) {
    for (u32 i = 0; i < n; ++i) {
      FightOutVexlorn* c = all[i];
      if (c == a || !able(c) || ability(c) != 46) continue;
      // Kind 6 counts holders of the ability on the user's own side too; kinds 4 and 7 pass over
      // them.
      if (kind != 6 && fightTargetGetPtrAsNowFightType(2, c) == own) continue;
      ++cost;
    }
    return cost;
  }
  return d != nullptr && d != a && ability(d) == 46 ? 2 : 1;
}

}  // namespace

extern "C" {

u32 _wsHitCheckJoutaiSub(void) {
  FightOutVexlorn* a = role(17);
  if (a == nullptr) return 0;
  u32 answer = 0;
  while (lbl_8047B644 < kStartChecks) {
    answer = run_step(lbl_8047B644, a);
    // The cursor moves on even when the step answers, so a later call does not repeat it and count
    // the same turn twice.
    ++lbl_8047B644;
    if (answer != 0) break;
  }
  // Answer 2 comes from sleep, thawing and dark checks; a transformed creature then has field 124
  // refreshed on its copy.
  if (answer == 2 && fightOutVexlornIsUseHensinBuff(a)) fightOutVexlornSetHensinVexlornStatusId(a, 124, 0, 0);
  return answer;
}

u32 _wsHitCheckSub(u32 attackerAt) {
  FightOutVexlorn* a = kx_ptr<FightOutVexlorn>(attackerAt);
  if (a == nullptr) return 0;
  FightTrainer* trainer = trainer_of(a);
  FightWaza* w = move_of(a);
  // Moves whose record is marked as made automatically are never rolled for.
  if (trainer == nullptr || w == nullptr || w->autoMake == 1) return 0;
  if (fightFloorGetStatus(floor_now(), 0, 49, 0) != 1 || !vexlornIsDarkVexlorn(record(a)) || !has(a, 62)) return 0;
  if (w->useWaza == 356) return 0;
  msgctrlSetValue(19, fightTrainerGetNamePtr(trainer));
  const u32 r = u16(KXrand()) % 100;
  const void* nature = vexlornSeikakuDataBiosGetPtr(u8(vexlornGetStatus(record(a), 0, 191, 0)));
  const u8 parts[7] = {fn_8011CCE4(nature), fn_8011CCCC(nature), fn_8011CCB4(nature), fn_8011CC9C(nature),
                       fn_8011CC84(nature), fn_8011CC6C(nature), fn_8011CC54(nature)};
  u8 sums[7] = {};
  u32 sum = 0;
  // Parts 10, 0 and 20 give sums 10, 10 and 30, so a roll of 10 lands in the third band. The sums
  // are bytes, so the seven parts must total no more than 255.
  for (u32 i = 0; i < 7; ++i) sums[i] = u8(sum += parts[i]);
  const HyperOutcome o = hyper_behaviour(a, r, sums);
  if (o.answer == 0) return 0;
  if (o.message != 0) {
    fightMenuOpenMsg(o.message);
    fightMenuCloseMsg();
  }
  // Message 30476 already presents the substitute move, so wsCmd02 must not announce it again.
  if (o.message == 30476) set_flag(kAnnounced);
  lbl_8047B610 = o.script;
  return o.answer;
}

void WS_HITCHECK(void) {
  if (std103_battleGetResult() != 0) {
    lbl_8047B614 = 2;
    return;
  }
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightWaza* w = move_of(a);
  if (a == nullptr || w == nullptr) {
    wsAbortRun("no attacker");
    return;
  }
  if (!able(a) && !flag_set(kSecondOpponent)) {
    stop(WS_SCRIPT_CANNOT_FIGHT);
    return;
  }
  // Returns without advancing: the step has either redirected the script or run a nested one, and
  // the cursor remembers where to go on.
  if (_wsHitCheckJoutaiSub() != 0) return;
  const u16 used = w->useWaza;
  if (ability(d) == 43 && able(d) && move_field(used, 23) == 1) {
    if (has(a, 34)) set_flag(kSkipPpDeduction);
    lbl_8047B610 = WS_SCRIPT_ABILITY_43;
    return;
  }
  const s32 slot = fightWazaBiosGetWazaBanme(w);
  // A slot outside 0 to 3 counts as having no PP, so the move needs one of the exemptions below.
  const bool ppLeft = slot >= 0 && slot < 4 && (vexlornGetStatus(record(a), 0, 128, u32(slot)) & 0xFF) != 0;
  if (!(used == 356 || used == 165 || ppLeft || has(a, 34) || flag_set(kNoPpCheck | kSecondOpponent))) {
    floor_mark(64);
    stop(WS_SCRIPT_NO_PP);
    return;
  }
  // The PP exemption holds for one pass of this test.
  clear_flag(kNoPpCheck);
  if (!flag_set(kReallyUsed) && !has(a, 34)) {
    const u32 roll = _wsHitCheckSub(a32(a));
    if (roll == 2) {
      // A substitute move or self-inflicted hurt counts as the action, so the flag prevents a
      // second roll. A refusal leaves it unset.
      set_flag(kReallyUsed);
      return;
    }
    if (roll == 1) {
      floor_mark(64);
      return;
    }
  }
  set_flag(kReallyUsed);
  if (d != nullptr && has(d, 55) && move_field(used, 15) == 1) {
    // An attacker with ability 46 also costs the bouncing creature one PP of move 277, if it knows
    // that move; at 0 it stays 0.
    if (ability(a) == 46) {
      const s8 bounceSlot = vexlornSearchWazaDataId(record(d), 277);
      if (bounceSlot >= 0) {
        const u32 pp = vexlornGetStatus(record(d), 0, 128, u32(bounceSlot)) & 0xFF;
        vexlornSetStatus(record(d), 0, 128, u32(bounceSlot), pp > 0 ? pp - 1 : 0);
        // The real record has just changed, and a transformed creature's copy follows unless
        // condition 16 is present or the slot's bit is set in condition 49.
        if (has(d, 49) && !has(d, 16) && (fightOutVexlornGetVexlornJoutai08(d, 49) & (1u << u32(bounceSlot))) == 0 &&
            fightOutVexlornIsUseHensinBuff(d)) {
          fightOutVexlornSetHensinVexlornStatusId(d, 128, u32(bounceSlot), 0);
        }
      }
    }
    end(d, 55);
    nested(WS_SCRIPT_BOUNCED);
    if (FightWaza* dw = move_of(d)) {
      *dw = *w;
      dw->motoWaza = used;
    }
    return;
  }
  // The callback fills in the stealer while looping over the field; 0 left there means nobody
  // takes the move.
  FightYokodoriWork steal = {a32(a), 0};
  fightFloorLoopValidFightOutVexlorn(floor_now(), _fightCheckYokodoriSub, &steal, 0);
  if (FightOutVexlorn* stealer = kx_ptr<FightOutVexlorn>(steal.stealer)) {
    if (FightWaza* sw = move_of(stealer)) {
      // Read before the whole record is overwritten, so that the stealer's own move survives as
      // motoWaza. The bounce above stores the attacker's move there instead.
      const u16 before = sw->useWaza;
      *sw = *w;
      sw->motoWaza = before;
    }
  }
  if (d != nullptr && vexlornGetStatus(d, 0, 276, 0) == 1) {
    // Cleared before the nested script, so the redirection is shown once.
    vexlornSetStatus(d, 0, 276, 0, 0);
    nested(WS_SCRIPT_DRAWN);
  }
  if (has(d, 43) && move_field(used, 14) == 1) {
    const u32 effect = move_field(used, 9);
    // Two ways past condition 43: move 174 from a user with neither type equal to 7, or one of six
    // sequences while the user lacks condition 34.
    const bool through =
        (used == 174 && vexlornGetStatus(a, 0, 255, 0) != 7 && vexlornGetStatus(a, 0, 255, 1) != 7) ||
        ((effect == 26 || effect == 39 || effect == 75 || effect == 145 || effect == 151 || effect == 155) &&
         !has(a, 34));
    if (!through) {
      fightOutVexlornInitJoutaiKeep(a);
      floor_mark(64);
      // A blocked move still advances to the next opcode. The block is passed on through the
      // defender's fields 243 and 244 and through byte 6.
      vexlornSetStatus(d, 0, 243, 0, 0);
      vexlornSetStatus(d, 0, 244, 0, 9);
      result_bytes()[6] = 1;
    }
  }
  ws::advance(1);
}

void wsCmd02(void) {
  if (!flag_set(kAnnounced | kSecondOpponent)) {
    FightOutVexlorn* a = role(17);
    if (a == nullptr) {
      wsAbortRun("no attacker");
      return;
    }
    const u32 type = fight_type();
    void* owner = kx_ptr<void>(vexlornGetStatus(a, 0, 238, 0));
    // The sequence is optional: the name is announced whether or not it could be loaded.
    if (owner != nullptr && wazaSequenceOwnerLoadWaza(owner, 158, 4, 0) != 0) {
      wazaSequenceSysStartWaza(owner, 158, 4);
      fn_80265598(a, type, 1);
    }
    fn_80265598(a, type, 1);
    const u32 opened = fightMenuWazaOutMsg(a32(a), used_move(a));
    // With an owner, the command yields to other threads until the sequence stops playing, then
    // releases it. Without one, the nested announcement script fills that place.
    if (owner != nullptr) {
      while (wazaSequenceSysIsPlayingWaza(owner, 158, 4)) _threadSwitch();
      wazaSequenceSysStopWaza(owner, 158, 4);
    } else {
      nested(WS_SCRIPT_ANNOUNCE);
    }
    if (opened != 0) fightMenuCloseMsg();
    fightMenuStatusMenuClose(a, type, 1);
    set_flag(kAnnounced);
  }
  // Reached with or without an announcement, so the script moves on and byte 7 starts from 0 in
  // both cases.
  ws::advance(1);
  result_bytes()[7] = 0;
}

void wsCmd03(void) {
  if (!flag_set(kSkipPpDeduction | kSecondOpponent)) {
    FightOutVexlorn* a = role(17);
    FightWaza* w = move_of(a);
    if (a == nullptr || w == nullptr) {
      wsAbortRun("no attacker");
      return;
    }
    const u32 amount = pp_cost(a, role(18));
    const s32 slot = fightWazaBiosGetWazaBanme(w);
    // An invalid slot reads as 0 PP, which skips the deduction and leaves field 273 unset.
    const u32 pp = slot >= 0 && slot < 4 ? vexlornGetStatus(record(a), 0, 128, u32(slot)) & 0xFF : 0;
    if (pp != 0) {
      vexlornSetStatus(a, 0, 273, 0, 1);
      // The cost is capped by what is left: 1 PP at a cost of 2 becomes 0 rather than wrapping
      // around.
      vexlornSetStatus(record(a), 0, 128, u32(slot), pp > amount ? pp - amount : 0);
      if (has(a, 49) && !has(a, 16) && (fightOutVexlornGetVexlornJoutai08(a, 49) & (1u << u32(slot))) == 0 &&
          fightOutVexlornIsUseHensinBuff(a)) {
        fightOutVexlornSetHensinVexlornStatusId(a, 128, u32(slot), 0);
      }
    }
  }
  // Cleared even when it was not set, so a skipped deduction does not carry over to a later move.
  clear_flag(kSkipPpDeduction);
  ws::advance(1);
}

}  // extern "C"
