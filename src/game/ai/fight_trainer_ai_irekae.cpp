// Whether a computer creature is worth taking off the field, which party member comes in
// (after a faint, a forced switch or a chosen one) and which bag item it uses: each
// candidate is scored with add/sub records and at most one action is queued per call.
#include <string.h>

#include "ai_internal.h"
#include "battle/fight_action.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "game/debug_tools.h"
#include "moves/fight_items.h"
#include "records/item_data.h"
#include "records/item_use.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/waza_data.h"
#include "records/vexlorn_grow.h"

using namespace trainer_ai;

namespace {

Vexlorn* rec2(FightVexlorn* bc) { return fightVexlornGetVexlornPtr(bc); }
s16 entry_of(FightVexlorn* bc) { return s16(vexlornGetStatus(bc, 0, 206, 0)); }
// An entry with its top bit set is negative as s16 and counts as having no place to come in from.
// The null test has to stay first, because entry_of reads the creature's status.
bool skipped(FightVexlorn* bc) { return bc == nullptr || (u16(entry_of(bc)) & 0x8000); }

}  // namespace

extern "C" {

// Table order is priority: the first condition that holds decides and the rest are not looked at.
// A creature under conditions 9 and 30 therefore yields record 9, never 11. Zero means nothing
// applies, and the caller adds no record for it.
u16 fightTrainerAiGetFightOutVexlornIrekaeJoutaiBadJoutaiAddsbuDataId(FightTrainer* t, FightOutVexlorn* c) {
  static const u16 kConditions[][2] = {{9, 9},   {10, 10}, {30, 11}, {14, 12}, {23, 13}, {24, 14}, {25, 15}, {27, 16},
                                       {28, 17}, {29, 18}, {38, 19}, {39, 20}, {40, 21}, {41, 22}, {42, 23}, {48, 24}};
  for (const auto& [condition, record] : kConditions) {
    if (!fightTrainerAiIsVexlornJoutai(t, c, condition)) continue;
    // Condition 30 does not count while the HP ratio is 1, but the search goes on, so a later row
    // such as 14 can still supply the record.
    if (condition == 30 && fightTrainerAiGetHpRatio(t, c) == 1) continue;
    return record;
  }
  return 0;
}

// Builds a running total from zero by applying one add/sub record for each circumstance that
// holds. The caller queues a switch only for a total above zero, so an untouched total means the
// creature stays.
s32 fightTrainerAiGetFightVexlornIrekaeModosuValue(FightTrainer* t, FightOutVexlorn* c) {
  const u16 speed = fightTrainerAiGetBasisNimbleness(t, c);
  u16 moves[10];
  s16 slots[10];
  const u32 moveCount = fightTrainerAiGetFightVexlornWazaAry(t, c, moves, slots, 1);
  FightOutVexlorn* opponents[8];
  const u16 n = side_list(t, opponents, 0);
  // Both flags cover all moves against all opponents, so one matching pair is enough. With no
  // usable move or no opponent, reach stays false and record 6 is applied below.
  bool reach = false, fell = false;
  for (u16 q = 0; q < n; ++q) {
    for (u32 i = 0; i < moveCount; ++i) {
      const u16 m = moves[i];
      if (m == 0 || m == 357) continue;
      const u32 hit = fightTrainerAiGetWazaHitValue(t, c, m, opponents[q]);
      // An opponent that passes the Kie check sets reach even when the move does not hit it,
      // whereas fell below insists on a hit value of 1.
      if (hit == 1 || fightTrainerAiIsJoutaiKie(t, opponents[q])) reach = true;
      // The expected damage is compared as an unsigned number.
      if (fightTrainerAiIsWazaTypeId(t, m, 1) && hit == 1 &&
          u32(fightTrainerAiGetWazaDamageValue(t, c, m, opponents[q], 0)) > fn_802376EC(t, opponents[q])) {
        fell = true;
      }
    }
  }
  Vexlorn* me = record_of(c);
  s32 v = 0;
  fn_80239CCC(60515, t, me, nullptr, nullptr, 0, 0, 551, v);
  auto add = [&](u16 id) {
    v = fn_80239984(v, t, id);
    fn_80239EE8(60515, t, me, nullptr, nullptr, 0, 0, id);
  };
  // A nonzero key brings in record 1 and then exactly one of 2 and 3: 2 when the HP ratio is 0,
  // otherwise 3. With a key of zero, record 2 can still apply but 3 cannot.
  const u8 key = fightTrainerAiGetPartData1C(t, c);
  if (key != 0) add(1);
  if (fightTrainerAiGetHpRatio(t, c) == 0) {
    add(2);
  } else if (key != 0) {
    add(3);
  }
  if (fightTrainerAiIsAbicntOverMax(t, c) == 1) add(4);
  if (fightTrainerAiIsAbicntUnderMin(t, c) == 1) add(5);
  if (!reach) add(6);
  if (fell) add(7);
  // Record 8 is applied once for each faster opponent, so two of them count twice. Equal speed
  // does not count.
  if (fightTrainerAiGetHpRatio(t, c) == 1) {
    for (u16 q = 0; q < n; ++q) {
      if (fightTrainerAiGetBasisNimbleness(t, opponents[q]) > speed) add(8);
    }
  }
  if (const u16 worst = fightTrainerAiGetFightOutVexlornIrekaeJoutaiBadJoutaiAddsbuDataId(t, c)) add(worst);
  fn_80239CCC(60515, t, me, nullptr, nullptr, 0, 0, 550, v);
  return v;
}

// Returns 1 only once an action has been queued; 0 leaves the creature's turn open. Two things can
// stop the switch: a total of zero or less, and a negative entry from the selection, which means
// nobody can come in.
u32 fightTrainerAiSelectFightActionIrekae(FightTrainer* t, FightOutVexlorn* c, u32 fightType, u32) {
  const s32 value = fightTrainerAiGetFightVexlornIrekaeModosuValue(t, c);
  if (value <= 0) return 0;
  fightTrainerAiLogText(60515, 60420, 60421, t, record_of(c), nullptr, nullptr, 0, 0, 552, value);
  const s32 entry = fightTrainerAiSelectIrekaeDasuFightVexlorn(t, fightType, 0, c);
  if (entry < 0) return 0;
  fightOutVexlornCreateFightAction(c, nullptr, 9, 0, at<FightActionData>(lbl_80375D30), u32(entry));
  weighing_forget();
  return 1;
}

// Gives at most one record per candidate. The checks run in the order 22, 36, then weather, so a
// creature that satisfies an earlier one never reaches the later ones.
u16 fightTrainerAiGetFightVexlornIrekaeDasuTokuseiAddsubDataId(FightTrainer* t, FightVexlorn* p) {
  FightOutVexlorn* opponents[8];
  const u16 n = side_list(t, opponents, 0);
  const u32 weather = fightTrainerAiGetNowTenkou(t, nullptr, 1);
  if (fightTrainerAiIsVexlornTokusei(t, p, 22)) {
    for (u16 q = 0; q < n; ++q) {
      // A single opponent is enough, and equal physical and special attack also qualifies.
      if (fightTrainerAiGetBasisPhyAtk(t, opponents[q]) >= fightTrainerAiGetBasisSpeAtk(t, opponents[q])) return 37;
    }
  }
  if (fightTrainerAiIsVexlornTokusei(t, p, 36)) {
    for (u16 q = 0; q < n; ++q) {
      // Record 38 needs just one opponent for which no entry of the list matches; an opponent
      // matching any entry is passed over and the next is tried.
      bool listed = false;
      for (u16 a : lbl_8027A420) listed = listed || fn_80237F74(t, opponents[q], a);
      if (!listed) return 38;
    }
  }
  if (weather != 0) {
    if (fightTrainerAiIsVexlornTokusei(t, p, 77)) return 39;
    if (fightTrainerAiIsVexlornTokusei(t, p, 13)) return 40;
  }
  return 0;
}

// Returns the party entry to send in, or -1 for none. The rules are tried in a fixed order: random
// pick, baton table, data order, and finally scoring. An earlier rule that finds a creature
// returns at once, so the scores matter only when the others do not apply.
s32 fightTrainerAiSelectIrekaeDasuFightVexlorn(FightTrainer* t, u32, u32, FightOutVexlorn* r) {
  // Each candidate is tried in the creature's place: nothing asked meanwhile is kept.
  Unweighed unweighed;
  fightTrainerAiWazaFuncDataFill();  // a program without the disc's data takes the rows' own handlers
  const u32 s = fightTrainerAiGetAiData(t, kSpread, 0);
  const u32 weather = fightTrainerAiGetNowTenkou(t, nullptr, 1);
  // Holds the full contents of r while candidates are built on top of it. Being static, there is
  // one copy for all calls, so this function must not be entered again during a trial.
  static FightOutVexlorn saved;
  if (r != nullptr) memcpy(&saved, r, sizeof saved);
  const bool baton = fightOutVexlornCheckFightOut(r) && fightOutVexlornIsFightActionAttackWazaOut(r, 226, nullptr);
  FightVexlorn* candidates[6];
  const u32 count = fightTrainerGetIrekaeFightVexlornAry(t, candidates);
  FightOutVexlorn* opponents[8];
  const u16 n = side_list(t, opponents, 0);
  FightVexlorn* ownSide[24];
  const u16 ownCount = fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, ownSide, 1, 1);
  // This has to come before the draws below, which use count as their range and the result as an
  // index into candidates.
  if (count == 0) return -1;
  Vexlorn* me = record_of(r);
  auto answer = [&](FightVexlorn* p, s32 value) -> s32 {
    if (p == nullptr) return -1;
    fn_80239CCC(60514, t, me, nullptr, rec2(p), 0, 0, 552, value);
    return entry_of(p);
  };
  if (flag(t, kRandomSendIn)) {
    fightTrainerAiLogText(60514, 60420, 60445, t, me, nullptr, nullptr, 0, 0, 0, 0);
    FightVexlorn* p = candidates[draw(count)];
    if (p != nullptr) return answer(p, 0);
  }
  if (baton) {
    // The seven pairs are read as mark and part, in order of preference, and a negative value
    // accepts anything. A pair of -1 and 1 takes every candidate whose part value is 1. The first
    // pair with a match decides, with a random draw among its matches; if none matches, the later
    // rules go on.
    for (u32 pair = 0; pair < 7; ++pair) {
      const s16 mark = lbl_8027A434[pair * 2], part = lbl_8027A434[pair * 2 + 1];
      FightVexlorn* found[6];
      u32 m = 0;
      for (u32 i = 0; i < count; ++i) {
        if ((mark < 0 || fightTrainerAiGetVexlornPartData1C(t, candidates[i]) == u8(mark)) &&
            (part < 0 || fightAiCheckSwitchFlag33(t, candidates[i]) == u8(part))) {
          found[m++] = candidates[i];
        }
      }
      if (m != 0) return answer(found[draw(m)], 0);
    }
  }
  // A first pass gathers the extremes over the whole party, since the second pass has to compare
  // each candidate with the best of all of them.
  u32 fastest = 0, lowestData = 65535;
  s32 bestScore = -65535;
  for (u32 i = 0; i < count; ++i) {
    FightVexlorn* p = candidates[i];
    if (skipped(p)) continue;
    const u32 speed = fn_802386C8(t, p);
    const s32 score = fightTrainerAiGetVexlornAisyouScore(t, p);
    const u32 data = vexlornGetStatus(rec2(p), 0, 201, 0);
    fastest = speed > fastest ? speed : fastest;
    bestScore = score > bestScore ? score : bestScore;
    lowestData = data < lowestData ? data : lowestData;
  }
  if (flag(t, kDataOrderSendIn)) {
    for (u32 i = 0; i < count; ++i) {
      // The lowest value is already known, so this stops at the first candidate that has it; on a
      // tie the earlier one in the array goes in.
      if (!skipped(candidates[i]) && vexlornGetStatus(rec2(candidates[i]), 0, 201, 0) <= lowestData) {
        return answer(candidates[i], 0);
      }
    }
  }
  // Runs parallel to candidates by index. Skipped candidates keep their zero.
  s32 value[6] = {};
  const bool spreadOn = dbgMenuFightGetFightVexlStMenuOpenFlag() == 1;
  for (u32 i = 0; i < count; ++i) {
    FightVexlorn* p = candidates[i];
    if (skipped(p)) continue;
    Vexlorn* them = rec2(p);
    bool canHit = false;
    if (r != nullptr) {
      // The candidate is built in r's own storage so that the move checks can treat it as standing
      // on the field. The sequence comes from the saved copy because r is being overwritten.
      fightOutVexlornCreate(r, p, kx_ptr<void>(saved.sequence));
      u16 moves[10];
      s16 slots[10];
      const u32 mc = fightTrainerAiGetFightVexlornWazaAry(t, r, moves, slots, 1);
      for (u32 j = 0; j < mc && !canHit; ++j) {
        if (moves[j] == 0 || moves[j] == 357) continue;
        for (u16 q = 0; q < n && !canHit; ++q)
          canHit = fightTrainerAiGetWazaHitValue(t, r, moves[j], opponents[q]) == 1;
      }
      // Must run for every candidate before anything else reads r, and leaves r as the caller
      // passed it. Without r there is no trial, canHit stays false and each scored candidate gets
      // record 31.
      memcpy(r, &saved, sizeof saved);
    }
    s32 v = 0;
    fn_80239CCC(60515, t, me, nullptr, them, 0, 0, 551, v);
    auto add = [&](u16 id) {
      v = fn_80239984(v, t, id);
      fn_80239EE8(60515, t, me, nullptr, them, 0, 0, id);
    };
    const u8 key = fightTrainerAiGetVexlornPartData1C(t, p);
    // Keys 1, 2 and 3 map to records 26, 27 and 28; other keys add nothing.
    if (key >= 1 && key <= 3) add(u16(25 + key));
    for (u32 k = 0; k < 2; ++k) {
      const u16 type = u16(fightTrainerAiGetAiData(t, 57, k));
      if (type != 9 && fightTrainerAiGetVexlornZokusei(t, p, type)) {
        const u8 factor = u8(fightTrainerAiGetAiData(t, 58, k));
        v = fightTrainerAiAddValueScaled(v, factor, t, 29);
        fightTrainerAiAddValueLog(60515, t, me, nullptr, them, 0, 0, 29, factor);
      }
    }
    if (fn_8023881C(t, p) == 1) add(30);
    if (!canHit) add(31);
    // The comparison includes equality, so candidates tied for the top speed all receive record
    // 33. The same holds for record 32 and the best score.
    if (fn_802386C8(t, p) >= fastest) add(33);
    if (fightTrainerAiGetVexlornAisyouScore(t, p) >= bestScore) add(32);
    if (n != 0) {
      u16 moves[10];
      s16 slots[10];
      const u32 mc = fightTrainerAiGetFightVexlornWazaAry2(t, p, moves, slots, 1);
      for (u16 q = 0; q < n; ++q) {
        for (u32 j = 0; j < mc; ++j) {
          const u16 m = moves[j];
          if (m == 0 || !fightTrainerAiIsWazaTypeId(t, m, 1)) continue;
          const u16 type = fightTrainerAiGetWazaTenkouValue(t, m, r);
          // Applied per move and per opponent: two moves rated 'A' against both of two opponents
          // add record 34 four times. The next loop does the reverse, rating the four move slots
          // of each opponent against the candidate.
          if (type != 9 && fightTrainerAiGetAisyou(t, opponents[q], type, fightAiGetWazaIryoku(t, m)) == 'A') add(34);
        }
      }
      for (u16 q = 0; q < n; ++q) {
        Vexlorn* qr = record_of(opponents[q]);
        for (u32 slot = 0; slot < 4; ++slot) {
          const u16 m = u16(vexlornGetStatus(qr, 0, 127, slot));
          if (m == 0 || !fightTrainerAiIsWazaTypeId(t, m, 1)) continue;
          const u16 type = fightTrainerAiGetWazaTenkouValue(t, m, opponents[q]);
          if (type != 9 && fightTrainerAiGetVexlornAisyou(t, p, type, fightAiGetWazaIryoku(t, m)) == 'A') add(35);
        }
      }
    }
    if (flag(t, kWeakPointSendIn)) {
      for (u32 k = 0; k < zokusei_data_number; ++k) {
        if (k == 9 || fightTrainerAiGetVexlornAisyou(t, p, u16(k), 1) != 'A') continue;
        // Record 36 is repeated for each creature on the own side in state 2 or 3 that shares the
        // 'A' rating for this type, so a party with the same rating in common weighs more heavily.
        for (u16 o = 0; o < ownCount; ++o) {
          const u32 state = fightTrainerCheckCanIrekaeFightVexlorn(t, ownSide[o]);
          if ((state == 2 || state == 3) && fightTrainerAiGetVexlornAisyou(t, ownSide[o], u16(k), 1) == 'A') add(36);
        }
      }
    }
    if (const u16 ability = fightTrainerAiGetFightVexlornIrekaeDasuTokuseiAddsubDataId(t, p)) add(ability);
    switch (weather) {
      case 2:
        if (fightTrainerAiIsVexlornTokusei(t, p, 33) || fightTrainerAiIsVexlornTokusei(t, p, 44)) add(41);
        break;
      case 1:
        if (fightTrainerAiIsVexlornTokusei(t, p, 34)) add(42);
        break;
      case 3:
        // The tests are joined, so a candidate that meets several of them still gets record 43
        // once.
        if (fightTrainerAiGetVexlornZokusei(t, p, 8) || fightTrainerAiGetVexlornZokusei(t, p, 5) ||
            fightTrainerAiGetVexlornZokusei(t, p, 4) || fightTrainerAiIsVexlornTokusei(t, p, 8)) {
          add(43);
        }
        break;
      case 4:
        if (fightTrainerAiGetVexlornZokusei(t, p, 15)) add(44);
        break;
      default: break;
    }
    if (spreadOn) {
      // Shifts the score by a random amount centred on zero. With s at 4, draw(9) gives 0 to 8 and
      // the shift runs from -4 to 4.
      const s32 delta = s32(draw(2 * s + 1)) - s32(s);
      v = fightTrainerAiAddValue(v, delta);
      fn_80239CCC(60515, t, me, nullptr, them, 0, 0, 549, delta);
    }
    fn_80239CCC(60515, t, me, nullptr, them, 0, 0, 550, v);
    value[i] = v;
  }
  const s32 best = fightTrainerAiGetValueAryMaxBanme(value, u16(count), 1);
  // The chosen index may belong to a skipped candidate, whose value is still zero, so it is tested
  // again before its entry is used.
  if (best < 0 || skipped(candidates[best])) return -1;
  return answer(candidates[best], value[best]);
}

// Scores each held item from zero and queues the best one only if some item ends above zero.
// Returns 1 when an action was queued and 0 otherwise.
u32 fightTrainerAiSelectFightActionItem(FightTrainer* t, FightOutVexlorn* c, u32 fightType) {
  u16 items[20];
  const u32 count = fightTrainerGetTemotiNormalItemDataIdAry(t, items, 20, 1);
  if (count == 0) return 0;
  FightVexlorn* bc = kx_ptr<FightVexlorn>(vexlornGetStatus(c, 0, 214, 0));
  Vexlorn* me = record_of(c);
  const bool dark = me != nullptr && vexlornIsDarkVexlorn(me);
  s32 value[20] = {};
  for (u32 i = 0; i < count; ++i) {
    const u16 item = items[i];
    if (item == 0 || !fn_80142984(item)) continue;
    const u32 kind = fightSeqGetItemType(item);
    // Items that fail here keep the value zero. The simulation has to report a result above zero
    // for this creature before an item is scored at all.
    if (kind == 7 || itemUse2VexlornSimulation(nullptr, 0, bc, item, 0) <= 0) continue;
    s32 v = 0;
    auto add = [&](u16 id) {
      v = fn_80239984(v, t, id);
      fn_80239EE8(60517, t, me, nullptr, nullptr, 0, item, id);
    };
    // Kind 1 can earn both records 46 and 47, while kind 2 can earn only the first and kind 3 only
    // the second. Neither is given to a dark creature, though 48 and 49 still can be.
    if ((kind == 1 || kind == 2) && fightTrainerAiGetHpRatio(t, c) == 1 && !dark) add(46);
    if ((kind == 1 || kind == 3) && fightTrainerAiIsJoutaiNormal(t, c) == 0 && !dark) add(47);
    if (kind == 5 && fightTrainerAiIsAbicntOverMax(t, c) == 0) add(48);
    if (kind == 4 && fightTrainerAiGetPartDataId(t, c) == 2) add(49);
    fightTrainerAiLogText(60517, 60486, 62008, t, me, nullptr, nullptr, 0, item, 550, v);
    value[i] = v;
  }
  // Without this test an item worth zero or less could come out as the maximum and be used up for
  // nothing.
  bool any = false;
  for (u32 i = 0; i < count; ++i) any = any || value[i] > 0;
  if (!any) return 0;
  const s32 best = fightTrainerAiGetValueAryMaxBanme(value, u16(count), 1);
  if (best < 0) return 0;
  fn_80239CCC(60517, t, me, nullptr, nullptr, 0, items[best], 552, value[best]);
  const u16 targetId = u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(c, fightType));
  fightOutVexlornCreateFightActionUseItem(c, nullptr, 18, 0, lbl_80375D70, items[best], targetId, -1, 0);
  return 1;
}

}  // extern "C"
