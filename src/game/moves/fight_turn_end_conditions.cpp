// A creature's end-of-turn condition steps, in their order: healing and damage over time,
// abilities and held items, binding, sleep and its companions, the move locks and
// countdowns, the drowsiness that ends in sleep, and the hyper-mode reminder.
#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "battle_mode/battle_mode.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_ability_steps.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_dark.h"
#include "moves/fight_rules.h"
#include "moves/fight_turn_end.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "ws_rules_internal.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace {

// Takes one creature through twenty numbered end-of-turn steps. _fightSeqTurnEndJoutaiSub is the
// loop callback: it points floor status 54 at the creature, then calls step for each number with
// the turn-end bits on and frees the sequences in between. A typical condition step tests its own
// condition, leaves an amount in the creature's move record or a choice in the work bytes, and
// then runs a script. Plain countdowns share count_step, and the one for condition 38 leads on to
// sleep_attempt. The step order is part of the behaviour.
constexpr u16 kSleep = 8;
// The move lock: condition 11 renews it each turn it lasts, and the end of condition 13 removes
// it.
constexpr u16 kKeepMove = 34;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
u32 selector(u32 id) { return fightFloorGetStatus(floor_now(), 0, id, 0); }
void set_selector(u32 id, u32 v) { fightFloorSetStatus(floor_now(), 0, id, 0, v); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool has(FightOutVexlorn* fo, u16 id) { return fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0; }
// Removes a condition. The similarly named fightOutVexlornWriteVexlornJoutaiDataId, with a third
// argument, is the one used here to put a condition on.
void clear(FightOutVexlorn* fo, u16 id) { fightOutVexlornWriteJoutaiDataId(fo, id); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
void run(u32 script) { wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), script, 0); }
u32 max_hp_over(FightOutVexlorn* fo, u32 n) { return fightOutVexlornMaxHpWaruValue(fo, n); }
// Only records the amount for the script that follows. Healing is passed as a negative, so -10 is
// kept as 0xFFFFFFF6. Without a move record nothing is stored.
void damage(FightOutVexlorn* fo, s32 amount) {
  if (FightWaza* r = move_of(fo)) r->damage = u32(amount);
}
// A transformed creature's condition record follows the one written through the copy.
void sync_conditions(FightOutVexlorn* fo) {
  if (fightOutVexlornIsUseHensinBuff(fo)) fightOutVexlornSetHensinVexlornStatusId(fo, 124, 0, 0);
}
s32 now_count(FightOutVexlorn* fo, u16 id) { return fightOutVexlornGetNowKaisuuJoutaiDataId(fo, id); }
s32 limit_of(FightOutVexlorn* fo, u16 id) { return fightOutVexlornGetKaisuuJoutaiDataId(fo, id); }

// The count step: true when the condition ran out and was cleared.
bool count_step(FightOutVexlorn* fo, u16 id) {
  // With a limit of 3 and a count of 1, this call stores 2 and returns false; the next one clears
  // the condition and returns true. Callers must not clear it again or read its data afterwards.
  const s8 now = s8(now_count(fo, id));
  const s8 limit = s8(limit_of(fo, id));
  if (s8(now + 1) < limit) {
    fn_80201FDC(fo, id, s8(now + 1));
    return false;
  }
  clear(fo, id);
  return true;
}

struct SleepWork {
  FightOutVexlorn* creature;
  FightOutVexlorn* blocker;
};

// The ability tested is that of the creature about to sleep, not of x: with ability 43 no blocker
// is found at all. x may be the creature itself. Returning 0 marks the first match.
u32 find_blocker(FightOutVexlorn* x, u32, void* work) {
  SleepWork* w = static_cast<SleepWork*>(work);
  if (!able(x) || !has(x, 11) || fightOutVexlornGetTokuseiDataId(w->creature) == 43) return 1;
  w->blocker = x;
  return 0;
}

// Under the battle-mode sleep clause, whether a creature of the side's parties sleeps.
bool side_has_sleeper(FightOutVexlorn* fo) {
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, fo));
  const u32 trainers = selector(22);
  // Status 22 gives the number of trainers, capped at 2 for a side; a null side skips the loop and
  // counts as having no sleeper.
  for (u32 t = 0; side != nullptr && t < trainers && t < 2; ++t) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(side, t);
    for (u32 slot = 0; trainer != nullptr && slot < 6; ++slot) {
      FightVexlorn* bc = fightTrainerGetValidFightVexlornPtr(trainer, slot);
      if (bc != nullptr && fightVexlornCheckFightOut(bc) && fightVexlornCheckWriteJoutaiDataId(bc, kSleep) == 1) {
        return true;
      }
    }
  }
  return false;
}

// Drowsiness (condition 38) has run out: the creature falls asleep unless something
// keeps it awake.
void sleep_attempt(FightOutVexlorn* fo) {
  // Condition 38 is already cleared when this is called, so each early return means the creature
  // stays awake and the drowsiness is spent.
  const u16 ability = fightOutVexlornGetTokuseiDataId(fo);
  if (!fightOutVexlornIsJoutaiNormal(fo) || ability == 72 || ability == 15) return;
  SleepWork w{fo, nullptr};
  fightFloorLoopValidFightOutVexlorn(nullptr, find_blocker, &w, 1);
  if (w.blocker != nullptr) {
    set_selector(75, a32(w.blocker));
    wsSetWorkByte(WS_MESSAGE_VARIANT, w.blocker != fo ? 1 : 0);
    return;
  }
  if (selector(52) == 1) {
    const u8 sleepAllowed = menuBZRule_EnableSbToSleep();
    menuBZRule_EnableSbToIceed();
    // A sleeper in the parties matters only when the rule's answer is not 1; otherwise the search
    // is skipped.
    if (sleepAllowed != 1 && side_has_sleeper(fo)) return;
  }
  // Only the answer 2 lets sleep be written.
  if (fn_802025B8(fo, kSleep) != 2) return;
  fightOutVexlornWriteVexlornJoutaiDataId(fo, kSleep, 0);
  fightOutVexlornInitJoutaiKeep(fo);
  // Has to follow the write of sleep, or the transformed creature's record would miss it.
  sync_conditions(fo);
  set_selector(71, a32(fo));
  run(0x80379464u);
}

// Applies added effect 71 (the end of a rampage confuses) outside any script: the rule
// works on the script position and on element 7 of its work array, both put back after.
void rampage_confusion() {
  // The effect number travels in this work byte, not as an argument. Nothing is returned, so the
  // caller looks at condition 9 afterwards to learn whether it took hold.
  wsSetWorkByte(WS_PENDING_EFFECT, 71);
  const u32 position = lbl_8047B610;
  const u32 element = lbl_80399F58[7];
  lbl_80399F58[7] = 0x80379BFEu;
  fightSeqSetTsuikaKouka(1, 0);
  lbl_8047B610 = position;
  lbl_80399F58[7] = element;
}

// An n outside 1 to 20 does nothing. The caller checks that the creature can fight before each
// call; fightType is needed only to turn creature ids into pointers and back in step 5.
void step(FightOutVexlorn* fo, u32 n, u32 fightType) {
  switch (n) {
    case 1:
      if (has(fo, 37) && !fightOutVexlornIsHpMantan(fo)) {
        damage(fo, -s32(max_hp_over(fo, 16)));
        run(0x803790ABu);
      }
      break;
    case 2: fn_8022DF08(fo); break;
    case 3: fightOutVexlornDoSoubiItemCheck(fo, 0); break;
    case 4: fightOutVexlornDoSoubiItemCheck(fo, 1); break;
    case 5:
      if (has(fo, 28)) {
        // The low 16 bits hold the id of the other creature. If that one can't fight, no damage is
        // recorded and condition 28 stays set.
        const u32 otherId = fightOutVexlornGetJoutaiParam(fo, 28) & 0xFFFF;
        FightOutVexlorn* other =
            static_cast<FightOutVexlorn*>(fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(otherId, fightType));
        if (able(other)) {
          set_selector(67, a32(other));
          damage(fo, s32(max_hp_over(fo, 8)));
          wsSetWorkByte(WS_PARAM_A, u8(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(other, fightType)));
          wsSetWorkByte(WS_PARAM_B, u8(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(fo, fightType)));
          run(0x80378B72u);
        }
      }
      break;
    case 6:
      if (has(fo, 3)) {
        damage(fo, s32(max_hp_over(fo, 8)));
        run(0x8037925Fu);
      }
      break;
    case 7:
      if (has(fo, 4)) {
        // Uses the stack as it stands before condition 4 is written again below: with 160 maximum
        // HP and a stack of 3, 10 * 3 gives 30.
        damage(fo, s32(max_hp_over(fo, 16)) * fightOutVexlornGetVexlornJoutaiStack(fo, 4));
        fightOutVexlornWriteVexlornJoutaiDataId(fo, 4, 0);
        sync_conditions(fo);
        run(0x8037925Fu);
      }
      break;
    case 8:
      if (has(fo, 6)) {
        damage(fo, s32(max_hp_over(fo, 8)));
        run(0x80379287u);
      }
      break;
    case 9:
      if (has(fo, 23)) {
        // Condition 23 lives only as long as sleep does; on a creature that is awake it is dropped
        // without a script.
        if (has(fo, kSleep)) {
          damage(fo, s32(max_hp_over(fo, 4)));
          run(0x80379402u);
        } else {
          clear(fo, 23);
        }
      }
      break;
    case 10:
      if (has(fo, 24)) {
        damage(fo, s32(max_hp_over(fo, 4)));
        run(0x8037941Fu);
      }
      break;
    case 11:
      if (has(fo, 14)) {
        const u16 move = fightOutVexlornGetVexlornJoutai0C(fo, 14);
        msgctrlSetValue(13, wsrule::move_name(move));
        const s32 now = now_count(fo, 14);
        if (now < limit_of(fo, 14)) {
          // The move number is split over two bytes: 328 (0x148) gives 72 in A and 1 in B.
          wsSetWorkByte(WS_PARAM_A, u8(move));
          wsSetWorkByte(WS_PARAM_B, u8(move >> 8));
          // With a limit of 3 and a count of 0, three turns do damage and the fourth only releases
          // the creature.
          damage(fo, s32(max_hp_over(fo, 16)));
          fn_80201FDC(fo, 14, now + 1);
          run(0x803793A5u);
        } else {
          clear(fo, 14);
          run(0x803793C3u);
        }
      }
      break;
    case 12:
      if (has(fo, 11)) {
        fightFloorLoopValidFightOutVexlorn(nullptr, fn_802316FC, nullptr, 0);
        // The loop above points status 54 at each creature it wakes, so it is set back to this one
        // before the script.
        set_selector(54, a32(fo));
        // Kept in a variable so that the count moves even when the no-attack flag alone would
        // decide the branch.
        const bool ended = count_step(fo, 11);
        if (fightOutVexlornCheckNoAttackFlag(fo) || ended) {
          fightOutVexlornInitJoutaiKeep(fo);
          wsSetWorkByte(WS_MESSAGE_VARIANT, 1);
        } else {
          fightOutVexlornWriteVexlornJoutaiDataId(fo, kKeepMove, 0);
          // Must be written even for 0, because waking a sleeper above leaves 1 in this byte.
          wsSetWorkByte(WS_MESSAGE_VARIANT, 0);
        }
        run(0x8037930Au);
      }
      break;
    case 13:
      if (has(fo, 13)) {
        const bool ended = count_step(fo, 13);
        if (fightOutVexlornCheckNoAttackFlag(fo)) {
          // A rampage cut short this way causes no confusion, even if its count ran out on the
          // same turn.
          fightOutVexlornInitJoutaiKeep(fo);
        } else if (ended && has(fo, kKeepMove)) {
          clear(fo, kKeepMove);
          // Confusion already present is left alone, and the script runs only if condition 9 is
          // there after the attempt.
          if (!has(fo, 9)) {
            rampage_confusion();
            if (has(fo, 9)) run(0x8037931Eu);
          }
        }
      }
      break;
    case 14:
      if (has(fo, 41)) {
        const s32 next = now_count(fo, 41) + 1;
        fn_80201FDC(fo, 41, next);
        const u16 move = fightOutVexlornGetVexlornJoutai0C(fo, 41);
        // If the creature no longer has the move, the condition goes silently; the script is kept
        // for a count that reaches its limit.
        if (vexlornSearchWazaDataId(fightOutVexlornGetVexlornPtr(fo), move) < 0) {
          clear(fo, 41);
        } else if (next >= limit_of(fo, 41)) {
          clear(fo, 41);
          run(0x80378D2Cu);
        }
      }
      break;
    case 15:
      if (has(fo, 42)) {
        const s32 next = now_count(fo, 42) + 1;
        fn_80201FDC(fo, 42, next);
        const u32 slot = fightOutVexlornGetVexlornJoutai08(fo, 42);
        Vexlorn* r = fightOutVexlornGetVexlornPtr(fo);
        // Slot and move were stored together. When the slot now holds another move the condition
        // ends without a script; reaching the limit, or status 128 of the slot at 0, ends it with
        // one.
        if (vexlornGetStatus(r, 0, 127, slot) != fightOutVexlornGetVexlornJoutai0C(fo, 42)) {
          clear(fo, 42);
        } else if (next >= limit_of(fo, 42) || vexlornGetStatus(r, 0, 128, slot) == 0) {
          clear(fo, 42);
          run(0x80378D40u);
        }
      }
      break;
    case 16:
    case 17:
    case 18: {
      const u16 id = n == 16 ? 29 : (n == 17 ? 36 : 48);
      // These three expire without a script, and count_step does the clearing, so its result isn't
      // needed.
      if (has(fo, id)) count_step(fo, id);
      break;
    }
    case 19:
      // Coming after step 9, sleep that starts here can't bring that step's damage until the next
      // turn end.
      if (has(fo, 38) && count_step(fo, 38)) sleep_attempt(fo);
      break;
    case 20: _fightCheckDarkVexlornAppear(fo, 1); break;
    default: break;
  }
}

}  // namespace

extern "C" {

// Called from step 12 for each creature on the floor. Condition 23 goes with sleep, since it
// depends on it. Leaves status 54 and the variant byte changed, so the caller sets both again.
u32 fn_802316FC(FightOutVexlorn* x, u32, void*) {
  if (x == nullptr || !has(x, kSleep) || fightOutVexlornGetTokuseiDataId(x) == 43) return 1;
  clear(x, kSleep);
  clear(x, 23);
  wsSetWorkByte(WS_MESSAGE_VARIANT, 1);
  set_selector(54, a32(x));
  run(0x80379249u);
  sync_conditions(x);
  return 1;
}

u32 _fightSeqTurnEndJoutaiSub(FightOutVexlorn* fo, u32 fightType, void*) {
  // 0 is returned only for a decided battle; a creature that can't fight returns 1.
  if (std103_battleGetResult() != 0) return 0;
  if (!able(fo)) return 1;
  set_selector(54, a32(fo));
  for (u32 n = 1; n <= 20; ++n) {
    // Tested before each step, since an earlier one may have taken the creature out; its remaining
    // steps are then skipped.
    if (!able(fo)) return 1;
    wsSetServerStatusFlag(wsGetServerStatusFlag() | WS_TURN_END_BITS);
    step(fo, n, fightType);
    // The bits cover just the step itself and are off again before the sequences are freed.
    wsSetServerStatusFlag(wsGetServerStatusFlag() & ~WS_TURN_END_BITS);
    wazaSequenceSysFreeAll();
  }
  return 1;
}

}  // extern "C"
