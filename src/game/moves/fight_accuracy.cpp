// Accuracy, protection and target choice: opcodes 0x01 and 0x40, the battle-mode rule
// bans, the sure-hit and sure-miss cases, fightSeqSelectTarget and the AI's rule queries.
#include "moves/fight_accuracy.h"
#include "kx/data_decl.h"


#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "battle_mode/battle_mode.h"
#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "moves/fight_damage.h"
#include "moves/fight_rules.h"
#include "moves/ws_machine.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"

extern "C" {

u8 fight_waza_hit_kakuritu_data[32];
u32 fight_waza_hit_kakuritu_data_number;

const u8* fightWazaHitKakurituDataBiosGetPtr(u32 stage) {
  // The 32 bytes hold 16 rows of two, so a larger count is cut to 16 to keep the lookup inside the
  // table.
  const u32 rows = fight_waza_hit_kakuritu_data_number < 16 ? fight_waza_hit_kakuritu_data_number : 16;
  return stage < rows ? fight_waza_hit_kakuritu_data + stage * 2 : nullptr;
}
// A missing row reads as multiplier 1 and divisor 1, which leaves a move's base accuracy
// unchanged.
u8 fightWazaHitKakurituDataBiosGetKake(const u8* row) { return row != nullptr ? row[0] : 1; }
u8 fightWazaHitKakurituDataBiosGetWaru(const u8* row) { return row != nullptr ? row[1] : 1; }

}  // extern "C"

namespace {

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
FightOutVexlorn* fo_at(u32 address) { return kx_ptr<FightOutVexlorn>(address); }
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && joutaiIsJoutaiDataId(const_cast<FightOutVexlorn*>(fo), id) != 0;
}
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
u32 move_field(u16 move, u16 field) { return wazaGetStatus(nullptr, move, field, 0); }
bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
bool move_hit(FightWaza* w) { return w != nullptr && fightWazaIsHit(w) != 0; }
void floor_mark(u16 id) { fightFloorSetStatus(floor_now(), 0, 59, id, 0); }
u8* result_bytes() { return kx_ptr<u8>(WS_WORK_BYTES); }
u32 relative_id(const void* record) {
  return fightTargetGetTragetPtrToRelativeHostSideFightTargetId(const_cast<void*>(record), fight_type());
}
void reset_hit_move(FightOutVexlorn* defender) {
  if (defender == nullptr) return;
  vexlornSetStatus(defender, 0, 243, 0, 0);
  vexlornSetStatus(defender, 0, 244, 0, 9);
}

// The battle log's switch, asked for each line: the lines the event log turned on stop with
// the others once its cap is spent.
bool battle_log() { return pc_battle_log_line() != 0; }

// A creature whose moves always hit this one (condition 29 naming the attacker).
bool locked_on(FightOutVexlorn* defender, FightOutVexlorn* attacker) {
  return has(defender, 29) && joutaiGetBuff(defender, 29) == relative_id(attacker);
}

bool protected_from(FightOutVexlorn* defender, u16 usedMove) {
  return has(defender, 43) && move_field(usedMove, 14) == 1;
}

// Sets server flag 0x40 when a defender with condition 21 is hit from the other side, unless flag
// 0x1000000 rules it out. Hits within one side do not count.
void reaction_bit(FightOutVexlorn* attacker, FightOutVexlorn* defender) {
  if (has(defender, 21) &&
      fightTargetGetPtrAsNowFightType(2, attacker) != fightTargetGetPtrAsNowFightType(2, defender) &&
      (wsGetServerStatusFlag() & 0x1000000u) == 0) {
    wsSetServerStatusFlag(wsGetServerStatusFlag() | 0x40u);
  }
}

// After the check, hit or miss: a hit goes on past the opcode (unless an absorbing ability
// moved the script), a miss jumps to the miss address.
void hit_dispatch(FightOutVexlorn* attacker, FightOutVexlorn* defender, u16 move, u32 miss, u32 length) {
  if (move_hit(move_of(attacker))) {
    reaction_bit(attacker, defender);
    // A nonzero answer means the absorbing ability has already pointed lbl_8047B610 at its own
    // script; advancing then would skip into it.
    if (fightCheckTokuseiWazaKyuushuu(a32(attacker), a32(defender), move) == 0) ws::advance(length);
    return;
  }
  reset_hit_move(defender);
  lbl_8047B610 = miss;
}

// Creatures able to fight other than `except`, on the side `side` (null: any side).
u32 able_others(FightOutVexlorn* except, const void* side, FightOutVexlorn** out) {
  FightOutVexlorn* all[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), 1, 0, nullptr, all);
  u32 k = 0;
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (all[i] == nullptr || all[i] == except) continue;
    if (side != nullptr && fightTargetGetPtrAsNowFightType(2, all[i]) != side) continue;
    out[k++] = all[i];
  }
  return k;
}

FightOutVexlorn* random_of(FightOutVexlorn** candidates, u32 n) {
  // Guards the modulo below against a division by zero and gives callers null for an empty list.
  if (n == 0) return nullptr;
  return candidates[u16(KXrand()) % n];
}

}  // namespace

extern "C" {

// Returns 1 if the battle mode's rules forbid the move. They apply only while floor status 52 is
// 1; otherwise everything is allowed.
u8 fightCheckAccuracyRules(u16 move, u32 attackerAt, u32 defenderAt) {
  FightFloor* f = floor_now();
  if (fightFloorGetStatus(f, 0, 52, 0) != 1) return 0;
  FightOutVexlorn* attacker = fo_at(attackerAt);
  FightOutVexlorn* defender = fo_at(defenderAt);
  if ((move == 49 || move == 82) && menuBZRule_EnableSkill_SonicBoom() != 1) return 1;
  if (move == 194 || move == 195) {
    auto* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, attacker));
    const u32 left =
        fightSideGetFightVexlornNum(side, fightFloorGetStatus(f, 0, 22, 0), fightFloorGetStatus(f, 0, 23, 0));
    // These two moves are barred only to a side down to its last creature; with two or more left
    // they pass whatever the rule says.
    if (left <= 1 && menuBZRule_EnableSkill_Michidure() != 1) return 1;
  }
  if (move == 285 && menuBZRule_EnableSkillSwap() != 1) return 1;
  // With the rule off, a move of effect 1 is barred when the defender's side already has a
  // creature with condition 8. fightAiCheckRule0E0F makes that search.
  if (move_field(move, 9) == 1 && menuBZRule_EnableSbToSleep() != 1 && defender != nullptr &&
      fightAiCheckRule0E0F(8, defenderAt) == 1) {
    return 1;
  }
  return 0;
}

// Settles the cases that need no roll. A result of 1 means the hit or miss has already been
// dispatched and the script moved, so the caller must return at once; 0 leaves the roll to be
// made.
u32 _fightCheckAccuracySpecial(u32 attackerAt, u32 defenderAt, u16 move) {
  FightOutVexlorn* attacker = fo_at(attackerAt);
  FightOutVexlorn* defender = fo_at(defenderAt);
  const u32 effect = move_field(move, 9);
  // Comes before the vanish conditions, so a locked-on defender is hit even while it has one of
  // them.
  if (locked_on(defender, attacker)) {
    fn_802284B0_hit(move);
    return 1;
  }
  static const u32 kBits[3] = {0x10000u, 0x20000u, 0x40000u};
  // Each vanish condition misses unless the script set its bit, which the check then uses
  // up; a miss ends the check, leaving the later bits for later.
  for (u32 i = 0; i < 3; ++i) {
    // Bit and condition go in pairs: 0x10000 with 31, 0x20000 with 32, 0x40000 with 33. The flag
    // word is read again each round because the previous round may have changed it.
    const u32 flag = wsGetServerStatusFlag();
    if ((flag & kBits[i]) != 0) {
      wsSetServerStatusFlag(flag & ~kBits[i]);
    } else if (has(defender, u16(31 + i))) {
      // The mark has to precede the dispatch: hit_dispatch asks the move whether it hit, and the
      // mark is what turns that into a miss.
      floor_mark(64);
      fn_802284B0_hit(move);
      return 1;
    }
  }
  const u32 weather = fightFloorGetNowTenkouDataId(floor_now(), 1);
  // Effects 17 and 78 hit without a roll, and effect 152 does so in weather 2. No mark is set, so
  // the dispatch takes the hit path.
  if ((effect == 152 && weather == 2) || effect == 17 || effect == 78) {
    fn_802284B0_hit(move);
    return 1;
  }
  return 0;
}

// Opcode 0x01. Its 7 bytes are the opcode, a 4-byte miss address and a 2-byte move. The checks run
// in a fixed order: rule ban, protection, the sure cases, then the roll, and the first that
// applies decides.
void fightCheckAccuracy(void) {
  const u8* p = ws::operands(7);
  if (p == nullptr) return;
  const u32 miss = ws::be32(p + 1);
  const u16 m = ws::be16(p + 5);
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  FightWaza* w = move_of(attacker);
  if (attacker == nullptr || defender == nullptr || w == nullptr) {
    wsAbortRun("no attacker or defender");
    return;
  }
  const u16 used = w->useWaza;
  // These two move values ask only whether the defender can be reached, with no roll. 0xFFFF lets
  // a lock-on pass first; 0xFFFE ignores lock-ons.
  if (m == 0xFFFF || m == 0xFFFE) {
    if (m == 0xFFFF && locked_on(defender, attacker)) {
      ws::advance(7);
    } else if (has(defender, 31) || has(defender, 32) || has(defender, 33)) {
      lbl_8047B610 = miss;
    } else if (protected_from(defender, used)) {
      floor_mark(64);
      fn_802284B0_hit(0);
      result_bytes()[6] = 1;
    } else {
      ws::advance(7);
    }
    return;
  }
  // A move of 0 in the script means the one being used, whose current type is taken from its
  // record. A named move brings its type from the move data.
  const u16 move = m != 0 ? m : used;
  const u32 type = m != 0 ? move_field(m, 3) : w->zokusei;
  const u8 banned = fightCheckAccuracyRules(move, a32(attacker), a32(defender));
  if (battle_log()) {
    OSReport("[battle] accuracy: move %u by %u on %u: protect check %u\n", move,
             vexlornGetStatus(fightOutVexlornGetVexlornPtr(attacker), 0, 110, 0),
             vexlornGetStatus(fightOutVexlornGetVexlornPtr(defender), 0, 110, 0), banned);
  }
  if (banned == 1) {
    floor_mark(69);
    // A banned move jumps straight to the miss address, without hit_dispatch and so without
    // resetting the defender's hit record.
    lbl_8047B610 = miss;
    return;
  }
  // Tested before the sure cases, so protection also stops a locked-on attacker.
  if (protected_from(defender, used)) {
    floor_mark(64);
    fn_802284B0_hit(move);
    result_bytes()[6] = 1;
    return;
  }
  if (_fightCheckAccuracySpecial(a32(attacker), a32(defender), move) == 1) return;

  const u8 accuracyStage = attacker->abicnt[5];
  const u8 evasionStage = defender->abicnt[6];
  const bool foresight = has(defender, 25);
  // Stages are neutral at 6. Accuracy 6 against evasion 8 gives stage 4; 0 against 12 gives -6,
  // which the signed byte keeps negative so that the clamp below makes it 0. Condition 25 leaves
  // evasion out altogether.
  s32 stage = foresight ? s8(accuracyStage) : s8(u8(accuracyStage - evasionStage + 6));
  stage = stage < 0 ? 0 : stage > 12 ? 12 : stage;
  u32 base = move_field(move, 6);
  const u32 weather = fightFloorGetNowTenkouDataId(floor_now(), 1);
  if (weather == 1 && move_field(move, 9) == 152) base = 50;
  const u8* row = fightWazaHitKakurituDataBiosGetPtr(u32(stage));
  const u32 multiplier = fightWazaHitKakurituDataBiosGetKake(row);
  const u32 divisor = fightWazaHitKakurituDataBiosGetWaru(row);
  // A divisor of 0 in the data divides as 1.
  s32 acc = s32(u16(multiplier * base)) / s32(divisor != 0 ? divisor : 1);
  const u16 attackerAbility = fightOutVexlornGetTokuseiDataId(attacker);
  // Each factor is applied to the already truncated result, so their order matters: 75 becomes 97
  // here, and a following 80 percent makes it 77.
  if (attackerAbility == 14) acc = acc * 130 / 100;
  if (weather == 3 && fightOutVexlornGetTokuseiDataId(defender) == 8) acc = acc * 80 / 100;
  if (attackerAbility == 55 && zokuseiDataBiosGetCategory(u16(type)) == 1) acc = acc * 80 / 100;
  if (fightOutVexlornGetSoubiItemSoubiDataId(defender) == 22) {
    // The item's value is the percentage taken off: with 10, an accuracy of 100 becomes 90.
    acc = acc * s32(100 - figthOutVexlornGetSoubiItemBuff(defender)) / 100;
  }
  // The roll runs from 1 to 100 and misses only when it exceeds the accuracy. At 70 the rolls 1 to
  // 70 hit, and at 100 or more none can miss.
  const s32 roll = s32(u16(KXrand()) % 100) + 1;
  const bool missed = s32(u16(acc)) < roll;
  if (battle_log()) {
    OSReport("[battle] accuracy roll: acc %u eva %u foresight %u stage %d base %u -> %u, roll %d: %s\n", accuracyStage,
             evasionStage, foresight ? 1u : 0u, int(stage), base, unsigned(u16(acc)), int(roll),
             missed ? "miss" : "hit");
  }
  if (missed) {
    floor_mark(64);
    const u32 kind = move_field(move, 5);
    // Code 2 is for moves of target kind 4 or 6 when floor status 25 is above 1; other misses get
    // 0.
    const u8 code = (kind == 4 || kind == 6) && fightFloorGetStatus(floor_now(), 0, 25, 0) > 1 ? 2 : 0;
    result_bytes()[6] = code;
    fightSeqWazaTypeCalc(0, 0, 0, 1);
    // The type calculation may overwrite the byte. Its result stands except for 3, which is put
    // back to the miss code.
    if (result_bytes()[6] == 3) result_bytes()[6] = code;
  }
  // Hits and misses both leave through here; the mark set above is what separates them.
  fn_802284B0_hit(move);
}

// Reads the miss address from the opcode's operands again, so it may only be called while the
// script still stands on that 7-byte opcode.
void fn_802284B0_hit(u16 move) {
  const u8* p = ws::operands(7);
  if (p == nullptr) return;
  hit_dispatch(role(17), role(18), move, ws::be32(p + 1), 7);
}

// Opcode 0x40 tests protection alone: an unprotected defender lets the script pass its 5 bytes, a
// protected one counts as a miss. Passing move 0 to the dispatch keeps absorbing abilities out of
// it.
void wsCmd40(void) {
  const u8* p = ws::operands(5);
  if (p == nullptr) return;
  const u32 miss = ws::be32(p + 1);
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  FightWaza* w = move_of(attacker);
  if (attacker == nullptr || defender == nullptr || w == nullptr) {
    wsAbortRun("no attacker or defender");
    return;
  }
  if (!protected_from(defender, w->useWaza)) {
    ws::advance(5);
    return;
  }
  floor_mark(64);
  hit_dispatch(attacker, defender, 0, miss, 5);
  result_bytes()[6] = 1;
}

// Returns the address of the creature a move is aimed at, or 0 for none. A new target is chosen
// only when `pick` is 1; otherwise kind 0 may report the current defender and the other kinds give
// 0. `redirect` set to 1 lets other creatures draw the move to themselves.
u32 fightSeqSelectTarget(FightOutVexlorn* attacker, u16 move, u32 fightType, FightSeqTargetCallback chooser, s32 pick,
                         s32 redirect, s32 kind) {
  if (attacker == nullptr) return 0;
  // The kind is a signed byte: callers that pass 255 ask for the move's own target kind.
  kind = s8(kind);
  if (kind < 0) kind = s32(move_field(move, 5));
  const void* otherSide = fightTargetGetPtrAsNowFightType(3, attacker);
  // Move 174 is aimed at its user unless status 255 holds 7 at index 0 or 1.
  if (move == 174 && vexlornGetStatus(attacker, 0, 255, 0) != 7 && vexlornGetStatus(attacker, 0, 255, 1) != 7) {
    return pick == 1 ? a32(attacker) : 0;
  }
  FightOutVexlorn* candidates[8] = {};
  switch (kind) {
    case 0: {
      // With fewer than two others able to fight there is nothing to choose, so the chooser and
      // the redirection are skipped.
      if (able_others(attacker, nullptr, candidates) < 2) {
        if (pick != 1) return 0;
        FightOutVexlorn* any = random_of(candidates, able_others(attacker, nullptr, candidates));
        return any != nullptr ? a32(any) : 0;
      }
      FightOutVexlorn* chosen = nullptr;
      if (pick != 1) {
        chosen = role(18);
      } else if (chooser != nullptr) {
        chosen = static_cast<FightOutVexlorn*>(chooser(attacker, move, fightType));
      } else {
        chosen = random_of(candidates, able_others(attacker, otherSide, candidates));
      }
      if (redirect == 1) {
        void* side = const_cast<void*>(otherSide);
        // Condition 77 on the opposing side names a creature that draws moves to itself. It is
        // asked first and so wins over ability 31 below, provided it can still fight.
        if (side != nullptr && joutaiIsJoutaiDataId(side, 77)) {
          auto* user = static_cast<FightOutVexlorn*>(fightTargetGetPtr(joutaiGetBuff(side, 77), nullptr, fightType));
          if (able(user)) return a32(user);
        }
        // A move of type 13 goes to the first opponent with ability 31, which is marked through
        // status 276. If the chosen target has that ability already, nothing is redirected or
        // marked.
        if (move_field(move, 3) == 13 && (chosen == nullptr || fightOutVexlornGetTokuseiDataId(chosen) != 31)) {
          const u32 n = able_others(attacker, otherSide, candidates);
          for (u32 i = 0; i < n; ++i) {
            if (fightOutVexlornGetTokuseiDataId(candidates[i]) == 31) {
              vexlornSetStatus(candidates[i], 0, 276, 0, 1);
              return a32(candidates[i]);
            }
          }
        }
      }
      return chosen != nullptr ? a32(chosen) : 0;
    }
    case 1:
    case 4:
    case 6:
    case 7: {
      if (pick != 1) return 0;
      FightOutVexlorn* first = static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(15, attacker));
      // If the first opponent can no longer fight, the creature found from it under role 14 takes
      // its place.
      if (!able(first) && first != nullptr) {
        first = static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(14, first));
      }
      return first != nullptr ? a32(first) : 0;
    }
    case 2:
    case 5: return pick == 1 ? a32(attacker) : 0;
    case 3: {
      if (pick != 1) return 0;
      FightOutVexlorn* any = random_of(candidates, able_others(attacker, otherSide, candidates));
      return any != nullptr ? a32(any) : 0;
    }
    default: return 0;
  }
}

u8 fn_8022967C(u16 move) {
  return fightFloorGetStatus(floor_now(), 0, 52, 0) == 1 && move_field(move, 9) == 7 &&
                 menuBZRule_ProhibitionSuicide() == 1
             ? 1
             : 0;
}

// Returns 1 if a creature able to fight on the target's side has the condition while the rules
// limit it. Only conditions 8 and 7 are covered, each by its own rule; other conditions give 0.
u32 fightAiCheckRule0E0F(u16 condition, u32 targetAt) {
  FightFloor* f = floor_now();
  if (fightFloorGetStatus(f, 0, 52, 0) != 1) return 0;
  if (!((condition == 8 && menuBZRule_EnableSbToSleep() != 1) ||
        (condition == 7 && menuBZRule_EnableSbToIceed() != 1))) {
    return 0;
  }
  auto* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, kx_ptr<void>(targetAt)));
  if (side == nullptr) return 0;
  // The search covers every valid trainer of the side, so a partner's creatures count as well.
  for (FightTrainer& t : side->trainers) {
    if (!fightTrainerCheckValid(&t)) continue;
    for (FightVexlorn& bc : t.vexlorn) {
      if (!fightVexlornCheckFightOut(&bc)) continue;
      if (bc.buff.condition.dataId == condition) return 1;
    }
  }
  return 0;
}

u8 fightIsWazaThunderInRain(u16 move) {
  return move_field(move, 9) == 152 && fightFloorGetNowTenkouDataId(floor_now(), 1) == 2 ? 1 : 0;
}

u8 fn_80229BD8(u16 move) {
  const u32 effect = move_field(move, 9);
  return effect == 17 || effect == 78 ? 1 : 0;
}

// The same test as protected_from, offered to callers elsewhere with the move of their choice.
u8 fightIsWazaBlockedByMamoru(FightOutVexlorn* creature, u16 move) {
  return move_field(move, 14) == 1 && has(creature, 43) ? 1 : 0;
}

}  // extern "C"

// The accuracy stages' multipliers and divisors at their console address. The moves read
// stages 0 to 12 of its 16 rows, so the rows it holds serve as its count.
VASK_DATA_RECORDS(fight_waza_hit_kakuritu_data, 0x80375DD0, 2, 2, 16, "0:1 1:1");
VASK_DATA_COUNT(fight_waza_hit_kakuritu_data_number, fight_waza_hit_kakuritu_data);
