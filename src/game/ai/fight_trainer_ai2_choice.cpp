// The choice of one computer creature's move: partner tactics in a double battle, the
// scoring of the opponents as targets, the scoring of the moves against the chosen one,
// and the attack-move action queued for the winner.
#include "ai_internal.h"
#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "game/debug_tools.h"
#include "kx/data_decl.h"
#include "moves/move_scripts.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"

using namespace trainer_ai;

namespace {

// The attacker can use `move` from a slot that passes the usability check.
bool usable(FightTrainer* t, FightOutVexlorn* attacker, u16 move, s16* slot) {
  *slot = -1;
  // The slot is cleared first because the collector writes it only on a match. The check argument
  // of 1 leaves out moves that the battle rules block for this creature at the moment.
  return fightAiCollectWazaToSide(t, attacker, move, slot, 1) == 1 && *slot >= 0;
}

// The first partner tactic that applies to partner p: the slot to use, or -1.
s16 partner_tactic(FightTrainer* t, FightOutVexlorn* attacker, FightOutVexlorn* p) {
  s16 slots[16];
  u32 n = 0;
  s16 slot;
  // Both facts pass through the trainer's sight flags. Without ability sight the tactic never
  // starts, while without condition sight condition 58 reads as absent and does not hold it back.
  if (fn_80237F74(t, p, 18) && !fightTrainerAiIsVexlornJoutai(t, p, 58)) {
    for (u16 m : lbl_8027A408) {
      if (m == 0 || !usable(t, attacker, m, &slot)) continue;
      // Move 237 has no fixed type: it is computed from the attacker's own record, so it joins the
      // candidates only when that result is type 10. The other moves in the list need no such
      // test.
      if (m == 237) {
        u16 power = 0, type = 9;
        vexlornGetMezamerupower(record_of(attacker), &power, &type);
        if (type != 10) continue;
      }
      slots[n++] = slot;
    }
    // Each usable candidate has the same chance. The test for n comes first because a draw needs
    // at least one entry; with none, control falls through to the next tactic.
    if (n != 0) return slots[draw(n)];
  }
  if ((fn_80237F74(t, p, 62) || fn_80237F74(t, p, 63)) && fightTrainerAiIsJoutaiNormal(t, p) == 1) {
    n = 0;
    for (u16 m : {lbl_8047E628[0], lbl_8047E628[1], lbl_8047E62C[0], lbl_8047E62C[1]}) {
      if (usable(t, attacker, m, &slot)) slots[n++] = slot;
    }
    if (n != 0) return slots[draw(n)];
  }
  // This reads 0 when the trainer may not see key-player marks, which switches off both marked
  // cases below and leaves ability 54 as the only reason for move 285.
  const u8 k = fightTrainerAiGetPartData1C(t, p);
  // The two marks look at different creatures: mark 2 wants ability 37 or 74 on the partner, mark
  // 3 wants it on the attacker.
  const bool swap = fn_80237F74(t, p, 54) || (k == 2 && (fn_80237F74(t, p, 37) || fn_80237F74(t, p, 74))) ||
                    (k == 3 && (fn_80237F74(t, attacker, 37) || fn_80237F74(t, attacker, 74)));
  if (swap && usable(t, attacker, 285, &slot)) return slot;
  const u16 held = fightTrainerAiGetSoubiItem(t, p);
  // Move 207 is for a partner whose stage total is still below the trainer's threshold, and it
  // needs a held item of 8 or 9 or ability 20 as well. The next tactic covers the opposite case,
  // so the two cannot both apply to one partner.
  if (fightTrainerAiIsAbicntOverMax(t, p) != 1 && (held == 8 || held == 9 || fn_80237F74(t, p, 20)) &&
      usable(t, attacker, 207, &slot)) {
    return slot;
  }
  // Only worth it when the partner has reached the threshold and the attacker has not. With a
  // threshold of 50, a partner at 52 and an attacker at 45 pass, but an attacker at 50 does not.
  if (fightTrainerAiIsAbicntOverMax(t, p) == 1 && fightTrainerAiIsAbicntOverMax(t, attacker) != 1 &&
      usable(t, attacker, 244, &slot)) {
    return slot;
  }
  return -1;
}

FightTrainer* trainer_of(FightOutVexlorn* fo) { return fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, fo); }

// Declared ahead because the exported entry point below calls both, while their bodies follow it.
u32 weigh_move(FightTrainer* t, FightOutVexlorn* creature, u32 fightType, u16* moves, s16* slots, u32* moveCountOut,
               FightOutVexlorn** targetOut, s32* targetIndexOut, s32* moveIndexOut);
u32 queue_move(FightOutVexlorn* creature, u32 fightType, const u16* moves, const s16* slots, FightOutVexlorn* target,
               s32 moveIndex);

}  // namespace

extern "C" {

void* fn_8023C368(FightOutVexlorn*, u16, u32) { return nullptr; }

// Answers an index into targets, or a negative number. The forced pair is written only when a
// partner tactic applies, so the caller must preset it to tell a tactic from no choice at all.
s32 fn_8023B498(FightTrainer* t, FightOutVexlorn* attacker, u16 moveCount, const u16* moves, u16 targetCount,
                FightOutVexlorn** targets, FightOutVexlorn** forcedTarget, s16* forcedSlot) {
  const u32 s = fightTrainerAiGetAiData(t, kSpread, 0);
  FightOutVexlorn* partners[8];
  const u16 partnerCount = side_list(t, partners, 1);
  // Partner tactics outrank all target scoring: the first partner with an applicable tactic ends
  // the function before any opponent is weighed.
  for (u16 i = 0; i < partnerCount; ++i) {
    FightOutVexlorn* p = partners[i];
    if (p == attacker || !fightOutVexlornCheckFightOut(p)) continue;
    const s16 slot = partner_tactic(t, attacker, p);
    if (slot >= 0) {
      *forcedTarget = p;
      *forcedSlot = slot;
      return -1;
    }
  }
  // The working arrays hold eight entries, so a larger count is cut before it can index past them.
  if (targetCount > 8) targetCount = 8;
  s32 value[8] = {}, highest[8] = {};
  u8 canHit[8] = {}, canFell[8] = {};
  s32 highestAll = 0;
  auto skipped = [](FightOutVexlorn* k) { return k == nullptr || (u16(fightOutVexlornGetFightEntryId(k)) & 0x8000); };
  // This pass must finish before any target is scored, since record 55 compares each target with
  // the highest damage over all of them.
  for (u16 k = 0; k < targetCount; ++k) {
    FightOutVexlorn* target = targets[k];
    if (skipped(target)) continue;
    const u32 hp = fn_802376EC(t, target);
    for (u16 i = 0; i < moveCount; ++i) {
      const u16 m = moves[i];
      if (m == 0 || m == 357) continue;
      const u32 hit = fightTrainerAiGetWazaHitValue(t, attacker, m, target);
      if (hit == 1) canHit[k] = 1;
      if (fightTrainerAiIsWazaTypeId(t, m, 1)) {
        s32 single = 0;
        // The two results serve different tests. The returned value feeds the highest-damage
        // comparison even for a move without a hit value of 1; the one written through the pointer
        // is requested only for a hit and decides whether the target could be felled.
        const s32 spread = fightTrainerAiGetWazaDamageValues(t, attacker, m, target, hit == 1 ? &single : nullptr);
        highest[k] = spread > highest[k] ? spread : highest[k];
        if (hit == 1 && single > s32(hp)) canFell[k] = 1;
      }
    }
    highestAll = highest[k] > highestAll ? highest[k] : highestAll;
  }
  Vexlorn* me = record_of(attacker);
  const bool spreadOn = dbgMenuFightGetFightVexlStMenuOpenFlag() == 1;
  for (u16 k = 0; k < targetCount; ++k) {
    FightOutVexlorn* target = targets[k];
    if (skipped(target)) continue;
    Vexlorn* them = record_of(target);
    FightTrainer* other = trainer_of(target);
    const u32 id = u32(u16(fightOutVexlornGetFightEntryId(target)));
    s32 v = 0;
    fn_80239CCC(60524, t, me, other, them, 0, 0, 551, v);
    // Each record that applies changes the running value through fn_80239984, which also receives
    // the trainer, so the weight of a fact is not fixed here. The order of the calls is the order
    // in which the value builds up.
    auto add = [&](u16 record) {
      v = fn_80239984(v, t, record);
      fn_80239EE8(60524, t, me, other, them, 0, 0, record);
    };
    if (fightTrainerGetStatus(t, u16(id), 82, 0) != 0) add(52);
    if (fightTrainerGetStatus(t, u16(id), 83, 0) != 0) add(53);
    if (fightTrainerGetStatus(t, u16(id), 85, 0) != 0) add(54);
    // Ties all qualify: with highest damages of 30, 45 and 45 the last two get record 55. If no
    // move does damage, highestAll stays 0 and every target that is not skipped gets it.
    if (highest[k] >= highestAll) add(55);
    if (fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(nullptr, t, 1, 1, 0, target)) add(56);
    if (fightTrainerGetStatus(t, u16(id), 86, 0) != 0) add(57);
    if (!canHit[k]) add(58);
    if (canFell[k]) add(59);
    if (spreadOn) {
      // The draw covers 0 to 2s, so the shift is even around zero: with s = 10, a draw of 0 gives
      // -10, 10 gives 0 and 20 gives +10. The signed casts are needed for the negative half.
      const s32 delta = s32(draw(2 * s + 1)) - s32(s);
      v = fightTrainerAiAddValue(v, delta);
      fn_80239CCC(60524, t, me, other, them, 0, 0, 549, delta);
    }
    fn_80239CCC(60524, t, me, other, them, 0, 0, 550, v);
    value[k] = v;
  }
  const s32 chosen = fightTrainerAiGetValueAryMaxBanme(value, targetCount, 1);
  if (chosen >= 0) {
    fn_80239CCC(60524, t, me, trainer_of(targets[chosen]), record_of(targets[chosen]), 0, 0, 552, value[chosen]);
  }
  return chosen;
}

u32 fightTrainerAiSelectWaza(FightTrainer* t, FightOutVexlorn* creature, u32 fightType) {
  s32 targetIndex = -1, moveIndex = -1;
  FightOutVexlorn* target = nullptr;
  // Ten entries are required although a creature has four move slots, because the collector clears
  // ten in both arrays before it fills them.
  u16 moves[10];
  s16 slots[10];
  u32 moveCount = 0;
  u32 chosen;
  {
    // Up to the move's action the choice only weighs: what it asks twice is kept.
    Weighing weighing;
    chosen = weigh_move(t, creature, fightType, moves, slots, &moveCount, &target, &targetIndex, &moveIndex);
  }
  const bool move = chosen == 2;
  if (move) chosen = queue_move(creature, fightType, moves, slots, target, moveIndex);
  // A queued action changes the battle for whatever the turn weighs next; a queued move
  // (or none) leaves the plain simulated damages as they were.
  if (move || chosen == 0) {
    weighing_forget_choice();
  } else {
    weighing_forget();
  }
  return chosen;
}

}  // extern "C"

namespace {

// The target and move the creature would use: 2 when they are chosen (then queued), else
// what the choice answers (1 when it queued a partner tactic, 0 for none).
u32 weigh_move(FightTrainer* t, FightOutVexlorn* creature, u32 fightType, u16* moves, s16* slots, u32* moveCountOut,
               FightOutVexlorn** targetOut, s32* targetIndexOut, s32* moveIndexOut) {
  const u32 moveCount = fightTrainerAiGetFightVexlornWazaAry(t, creature, moves, slots, 1);
  *moveCountOut = moveCount;
  if (moveCount == 0) return 0;
  FightOutVexlorn* targets[8];
  const u16 targetCount = side_list(t, targets, 0);
  if (targetCount == 0) return 0;
  const bool randomTarget = flag(t, kRandomTarget);
  const bool randomMove = flag(t, kRandomMove);
  Vexlorn* me = record_of(creature);
  s32 targetIndex;
  if (randomTarget) {
    fightTrainerAiLogText(60523, 60460, 60461, t, me, nullptr, nullptr, 0, 0, 0, 0);
    // The random pick bypasses fn_8023B498 altogether, so partner tactics are not considered
    // either. The null test further down covers an empty entry being drawn.
    targetIndex = s32(draw(targetCount));
  } else {
    FightOutVexlorn* forced = nullptr;
    s16 forcedSlot = -1;
    targetIndex = fn_8023B498(t, creature, u16(moveCount), moves, targetCount, targets, &forced, &forcedSlot);
    if (targetIndex < 0) {
      if (forced == nullptr || forcedSlot < 0) return 0;
      const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(forced, fightType));
      // The tactic reports only a slot, so the move id is read back from the creature's record
      // here.
      const u16 move = fightAiGetWazaId(t, creature, forcedSlot);
      if (move == 0) return 0;
      // The tactic queues its own action, unlike an ordinary choice. The answer of 1 rather than 2
      // keeps fightTrainerAiSelectWaza from queueing a second one and makes it drop the wider set
      // of kept results.
      fightOutVexlornCreateFightActionAttackWaza(creature, nullptr, 19, 0, lbl_80375CA8, move, targetId,
                                                 u8(s8(forcedSlot)), 0);
      fightTrainerAiLogText(60524, 60460, 60461, t, me, t, record_of(forced), 0, 0, 552, 0);
      fightTrainerAiLogText(60516, 60460, 60466, t, me, nullptr, nullptr, move, 0, 552, 0);
      return 1;
    }
  }
  FightOutVexlorn* target = targets[targetIndex];
  if (target == nullptr) return 0;
  s32 moveIndex;
  if (randomMove) {
    fightTrainerAiLogText(60523, 60460, 60466, t, me, nullptr, nullptr, 0, 0, 0, 0);
    moveIndex = s32(draw(moveCount));
  } else {
    moveIndex = fightTrainerAiScoreWazaToTarget(t, creature, u16(moveCount), moves, slots, target, 0);
  }
  if (log_line()) {
    const u16 aiId = u16(fightTrainerGetStatus(nullptr, u16(fightTrainerGetStatus(t, 0, 67, 0)), 2, 0));
    OSReport(
        "[battle] ai: mon %08X targets [%08X %08X %08X %08X] pick %d; moves %u [%u %u %u %u] pick %d; random target %u "
        "move %u (ai data %u)\n",
        a32(creature), a32(targets[0]), a32(targets[1]), a32(targets[2]), a32(targets[3]), targetIndex, moveCount,
        moves[0], moves[1], moves[2], moves[3], moveIndex, randomTarget ? 1u : 0u, randomMove ? 1u : 0u, aiId);
  }
  // The index is tested first because it subscripts both arrays. The outputs below are written
  // only once all three tests pass, so they hold a usable choice exactly when the answer is 2.
  if (moveIndex < 0 || moves[moveIndex] == 0 || slots[moveIndex] < 0) return 0;
  *targetOut = target;
  *targetIndexOut = targetIndex;
  *moveIndexOut = moveIndex;
  return 2;
}

u32 queue_move(FightOutVexlorn* creature, u32 fightType, const u16* moves, const s16* slots, FightOutVexlorn* target,
               s32 moveIndex) {
  const u16 move = moves[moveIndex];
  // The selection may name a different target for this move, and that one replaces the scored
  // target. The target id must therefore be computed after this step.
  void* named = at<void>(fightSeqSelectTarget(creature, move, fightType, fn_8023C368, 1, 0, -1));
  if (named != nullptr) target = static_cast<FightOutVexlorn*>(named);
  const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(target, fightType));
  // The action takes the creature's real slot, not the position in the packed list. If slot 1 was
  // blocked, list index 1 may stand for slot 2, and passing the index would name the wrong move.
  fightOutVexlornCreateFightActionAttackWaza(creature, nullptr, 19, 0, lbl_80375CA8, move, targetId,
                                             u8(s8(slots[moveIndex])), 0);
  return 1;
}

}  // namespace

// The target choice reads the AI's random-term setting after its one call of the target's
// HP reader: the move's hit value, whether it is a damaging move, its damage and the
// attacker's record come first.
VASK_DATA_CALLED_AFTER(dbgMenuFightGetFightVexlStMenuOpenFlag, fn_8023B498, fn_802376EC, 5);
