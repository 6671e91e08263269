// The trainer AI's view of the battle: creature, move and battle facts read for it, with
// conditions, types, abilities, part data and key-player marks hidden unless the trainer's
// AI data lets it see them; and the rule checks that several handlers share.
#include "ai_internal.h"
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_move_lists.h"
#include "moves/fight_stages.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

using namespace trainer_ai;

namespace {

Vexlorn* rec(FightOutVexlorn* fo) { return fightOutVexlornGetVexlornPtr(fo); }
Vexlorn* rec2(FightVexlorn* bc) { return fightVexlornGetVexlornPtr(bc); }
// A missing record reads as 0 in every field, which lets the readers below skip their own null
// tests.
u32 field(Vexlorn* v, u32 id, u32 index = 0) { return v ? vexlornGetStatus(v, 0, id, index) : 0; }
// Asks the creature on the field rather than its record. Stat stages, battle types and the
// last-used moves come from here, while HP, level and move slots come through the record.
u32 on_field(FightOutVexlorn* fo, u32 id, u32 index = 0) { return fo ? vexlornGetStatus(fo, 0, id, index) : 0; }
// With no record given, the species number selects the row, so the answer is the species' own
// value and not that of one creature.
u32 species_field(u16 species, u32 id, u32 index = 0) { return vexlornGetStatus(nullptr, species, id, index); }
u16 species_of(FightOutVexlorn* fo) { return u16(field(rec(fo), 110)); }
u16 species_of2(FightVexlorn* bc) { return u16(field(rec2(bc), 110)); }

// A percentage of a maximum; a maximum of 0 reads as 0 per cent.
u32 percent(u32 now, u32 maximum) { return maximum == 0 ? 0 : now * 100 / maximum; }

// Whether the AI sees `ability` on some creature on the field (mode 0, no reference).
bool seen_anywhere(FightTrainer* t, u16 ability) {
  // The layout is shared by position with fightTrainerAiFindTokuseiCB: ability, result, mode,
  // reference, trainer. Pointers travel as 32-bit addresses, and any change in order must be made
  // in both places.
  u32 work[5] = {ability, 0, 0, 0, a32(t)};
  fightFloorLoopValidFightOutVexlorn(nullptr, fightTrainerAiFindTokuseiCB, work, 0);
  return work[1] != 0;
}

// The matchup code over the types the AI sees (none → '?').
u16 dual(u16 moveType, const u16* types, u16 count) {
  // 63 is the character '?', the same code the matchup functions return for a move of type 9.
  return count == 0 ? 63 : zokuseiGetAisyouDualType(moveType, types, count);
}

}  // namespace

extern "C" {

u32 fightTrainerAiGetAiData(FightTrainer* t, u16 selector, u32 index) {
  if (t == nullptr) return 0;
  // The AI asks its flags many times a choice: the trainer's record, its data row and the
  // AI data row are read straight, as the trainer router reads them.
  const u16 aiId = fightTrainerDataBiosGetAiDataId(fightTrainerDataBiosGetPtr(t->dataId));
  // Selectors 31 to 56 are the bytes of the AI row in order, so selector 31 reads row[0], 40 reads
  // row[9] and 56 reads row[25]. Everything outside the range goes through the general status
  // reader.
  if (selector >= 31 && selector <= 56) {
    const u8* row = static_cast<const u8*>(fightTrainerAiDataBiosGetPtr(aiId));
    return row != nullptr ? row[selector - 31] : 0;
  }
  return fightTrainerGetStatus(nullptr, aiId, selector, index);
}

// ---- Stat stages and stats

u8 fightTrainerAiGetAbicntPhyAtk(FightTrainer*, FightOutVexlorn* c) { return u8(on_field(c, 230)); }
u8 fightTrainerAiGetAbicntPhyDef(FightTrainer*, FightOutVexlorn* c) { return u8(on_field(c, 231)); }
u8 fightTrainerAiGetAbicntSpeAtk(FightTrainer*, FightOutVexlorn* c) { return u8(on_field(c, 232)); }
u8 fightTrainerAiGetAbicntSpeDef(FightTrainer*, FightOutVexlorn* c) { return u8(on_field(c, 233)); }
u8 fightTrainerAiGetAbicntNimbleness(FightTrainer*, FightOutVexlorn* c) { return u8(on_field(c, 234)); }
u8 fightTrainerAiGetAbicntAverage(FightTrainer*, FightOutVexlorn* c) { return u8(on_field(c, 235)); }
u8 fightTrainerAiGetAbicntAvoid(FightTrainer* t, FightOutVexlorn* c) {
  const u8 stage = u8(on_field(c, 236));
  // Condition 25 cancels only raised evasion: a stage of 9 is read as 6, while a stage of 4 stays
  // 4. A trainer without condition sight gets the full stage.
  return fightTrainerAiIsVexlornJoutai(t, c, 25) && stage > 6 ? 6 : stage;
}
// The threshold itself counts as high, and in the function below the low threshold counts as low.
// Both come from the trainer's AI data, so the same creature can be judged differently by two
// trainers.
u8 fightTrainerAiIsAbicntOverMax(FightTrainer* t, FightOutVexlorn* c) {
  return fightOutVexlornGetAllAbiCnt(c) >= fightTrainerAiGetAiData(t, kStagesHigh, 0) ? 1 : 0;
}
u8 fightTrainerAiIsAbicntUnderMin(FightTrainer* t, FightOutVexlorn* c) {
  return fightTrainerAiGetAiData(t, kStagesLow, 0) >= fightOutVexlornGetAllAbiCnt(c) ? 1 : 0;
}
u16 fightTrainerAiGetBasisPhyAtk(FightTrainer*, FightOutVexlorn* c) { return u16(species_field(species_of(c), 4)); }
u16 fightTrainerAiGetBasisPhyDef(FightTrainer*, FightOutVexlorn* c) { return u16(species_field(species_of(c), 5)); }
u16 fightTrainerAiGetBasisSpeAtk(FightTrainer*, FightOutVexlorn* c) { return u16(species_field(species_of(c), 6)); }
u16 fightTrainerAiGetBasisSpeDef(FightTrainer*, FightOutVexlorn* c) { return u16(species_field(species_of(c), 7)); }
u16 fightTrainerAiGetBasisNimbleness(FightTrainer*, FightOutVexlorn* c) { return u16(species_field(species_of(c), 8)); }
// The answer is a signed difference and not a yes or no: base values 100 and 80 give 20, the
// reverse gives -20, equal ones 0. Stages and the creature's actual stats play no part.
s32 fightTrainerAiIsFasterBasis(FightTrainer* t, FightOutVexlorn* a, FightOutVexlorn* b) {
  return s32(fightTrainerAiGetBasisNimbleness(t, a)) - s32(fightTrainerAiGetBasisNimbleness(t, b));
}
u16 fn_802386C8(FightTrainer*, FightVexlorn* c) { return u16(field(rec2(c), 140)); }

// ---- HP, level, species, friendship

u16 fn_802376EC(FightTrainer*, FightOutVexlorn* c) { return u16(field(rec(c), 131)); }
u16 fn_80237664(FightTrainer*, FightOutVexlorn* c) { return u16(field(rec(c), 135)); }
u16 fightAiGetHpPercent(FightTrainer*, FightOutVexlorn* c) { return fightOutVexlornGetNowHpPercentage(c); }
u8 fightTrainerAiGetHpRatio(FightTrainer* t, FightOutVexlorn* c) {
  // The answer is a flag, 1 at or below the threshold. The percentage is rounded down first, so 51
  // of 200 HP counts as 25 and passes a threshold of 25. A missing record reads as 0 per cent and
  // also passes.
  return percent(field(rec(c), 131), field(rec(c), 135)) <= fightTrainerAiGetAiData(t, kHpThreshold, 0) ? 1 : 0;
}
u8 fn_8023881C(FightTrainer* t, FightVexlorn* c) {
  return percent(field(rec2(c), 131), field(rec2(c), 135)) <= fightTrainerAiGetAiData(t, kHpThreshold, 0) ? 1 : 0;
}
u8 fightTrainerAiGetHpPercent(FightTrainer*, FightOutVexlorn* c, s8 direction, f32 ratio) {
  // A ratio of 0 means the whole maximum. With it, direction 0 asks whether HP is full.
  if (ratio == 0.0f) ratio = 1.0f;
  const u32 hp = field(rec(c), 131);
  // The goal is cut to a whole number: a maximum of 101 at ratio 0.5 gives 50. Direction then
  // picks the test against it: positive for at least, negative for at most, zero for exactly.
  const u32 g = u32(f32(field(rec(c), 135)) * ratio);
  if (direction == 0) return hp == g ? 1 : 0;
  return (direction > 0 ? hp >= g : hp <= g) ? 1 : 0;
}
u8 fightAiGetLevel(FightTrainer*, FightOutVexlorn* c) { return u8(field(rec(c), 122)); }
u8 fightAiGetLevel2(FightTrainer*, FightVexlorn* c) { return figthVexlornGetLevel(c); }
u16 fightTrainerAiGetVexlornDataId(FightTrainer*, FightOutVexlorn* c) { return species_of(c); }
u16 fightTrainerAiGetVexlornDataId2(FightTrainer*, FightVexlorn* c) { return species_of2(c); }
u16 fn_8023842C(FightTrainer*, FightOutVexlorn* c) { return u16(field(rec(c), 153)); }

// ---- Conditions

s16 fightTrainerAiIsVexlornJoutai(FightTrainer* t, FightOutVexlorn* c, u16 condition) {
  // Hidden conditions read as absent. Callers cannot tell "not there" from "not seen", so a blind
  // trainer acts as though the creature were free of the condition.
  if (!flag(t, kSeeConditions) || c == nullptr) return 0;
  return fightOutVexlornIsVexlornJoutaiDataId(c, condition);
}
u8 fightTrainerAiIsJoutaiKie(FightTrainer* t, FightOutVexlorn* c) {
  return flag(t, kSeeConditions) && c != nullptr && fightOutVexlornIsJoutaiKie(c) != 0 ? 1 : 0;
}
u8 fightTrainerAiIsVexlornJoutaiQuiet(FightTrainer* t, FightOutVexlorn* c, u16 condition) {
  // The Quiet readers default the other way: without sight, or without a creature, the answer is
  // 1. Keep this in mind before replacing one family of calls with the other.
  if (!flag(t, kSeeConditions) || c == nullptr) return 1;
  return fightOutVexlornIsVexlornJoutaiDataIdQuiet(c, condition);
}
u8 fightTrainerAiIsJoutaiKieQuiet(FightTrainer* t, FightOutVexlorn* c) {
  if (!flag(t, kSeeConditions) || c == nullptr) return 1;
  return fightOutVexlornIsJoutaiKieQuiet(c);
}
u8 fightAiIsKaragenki(FightTrainer* t, FightOutVexlorn* c) {
  return flag(t, kSeeConditions) && fightOutVexlornIsJoutaiKaragenki(c) ? 1 : 0;
}
u8 fightTrainerAiIsJoutaiNormal(FightTrainer* t, FightOutVexlorn* c) {
  // An unseen creature is taken to be normal, and so is one without a record, so checks that wait
  // for a normal creature still go ahead.
  if (!flag(t, kSeeConditions)) return 1;
  return rec(c) ? vexlornIsJoutaiNormal(rec(c)) : 1;
}
u8 fightAiIsJoutaiNormal(FightTrainer* t, FightVexlorn* c) {
  if (!flag(t, kSeeConditions)) return 1;
  return rec2(c) ? vexlornIsJoutaiNormal(rec2(c)) : 1;
}
u8 fn_802384B4(FightTrainer* t, FightVexlorn* c, u16 condition) {
  return flag(t, kSeeConditions) && fightVexlornCheckWriteJoutaiDataId(c, condition) ? 1 : 0;
}

// ---- Types and matchups

u8 fightTrainerAiGetZokusei(FightTrainer* t, FightOutVexlorn* c, u16 type) {
  // Without type sight a creature appears to have type 9 only, so a question about any other type
  // is answered with 0.
  if (!flag(t, kSeeTypes)) return type == 9 ? 1 : 0;
  return on_field(c, 255, 0) == type || on_field(c, 255, 1) == type ? 1 : 0;
}
u8 fightTrainerAiGetVexlornZokusei(FightTrainer* t, FightVexlorn* c, u16 type) {
  if (!flag(t, kSeeTypes)) return type == 9 ? 1 : 0;
  // A FightVexlorn is judged by the types of its species, whereas the version above reads the
  // types held on the field.
  const u16 s = species_of2(c);
  return species_field(s, 22, 0) == type || species_field(s, 22, 1) == type ? 1 : 0;
}

// Writes the real types packed from the front and returns how many there are, 0 to 2. The caller
// must provide room for two entries; those past the count are left untouched.
u32 fightAiCheckAllyFlag2A(FightTrainer* t, FightOutVexlorn* c, u16* types) {
  u32 n = 0;
  if (!flag(t, kSeeTypes)) return 0;
  for (u32 i = 0; i < 2; ++i) {
    const u16 ty = u16(on_field(c, 255, i));
    if (ty != 9) types[n++] = ty;
  }
  return n;
}

u16 fightTrainerAiGetAisyou(FightTrainer* t, FightOutVexlorn* target, u16 moveType, s32 power) {
  if (moveType == 9) return '?';
  // Ability 26 settles type 4 before any type is looked at, so it also works for a trainer that
  // sees abilities but not types.
  if (fn_80237F74(t, target, 26) && moveType == 4) return 'C';
  u16 types[2];
  u16 n = 0;
  if (flag(t, kSeeTypes)) {
    for (u32 i = 0; i < 2; ++i) {
      const u16 ty = u16(on_field(target, 255, i));
      if (ty != 9) types[n++] = ty;
    }
  }
  u16 code = dual(moveType, types, n);
  // Under condition 25, moves of type 0 or 1 against a target with type 7 are set to '?', whatever
  // the matchup table answered. The loop runs only over the types the trainer sees.
  if ((moveType == 0 || moveType == 1) && fightTrainerAiIsVexlornJoutai(t, target, 25)) {
    for (u16 i = 0; i < n; ++i) {
      if (types[i] == 7) code = '?';
    }
  }
  // This comes last so that it overrides all earlier results except 'A', including a '?'. A move
  // with power 0 keeps its matchup code, because the ability matters only to moves with power.
  if (fn_80237F74(t, target, 25) && code != 'A' && power > 0) code = 'C';
  return code;
}

// Follows the same steps for a FightVexlorn, but takes the types from the species and has no step
// for condition 25, which is asked of creatures on the field.
u16 fightTrainerAiGetVexlornAisyou(FightTrainer* t, FightVexlorn* target, u16 moveType, s32 power) {
  if (moveType == 9) return '?';
  if (fightTrainerAiIsVexlornTokusei(t, target, 26) && moveType == 4) return 'C';
  u16 types[2];
  u16 n = 0;
  if (flag(t, kSeeTypes)) {
    const u16 s = species_of2(target);
    for (u32 i = 0; i < 2; ++i) {
      const u16 ty = u16(species_field(s, 22, i));
      if (ty != 9) types[n++] = ty;
    }
  }
  u16 code = dual(moveType, types, n);
  if (fightTrainerAiIsVexlornTokusei(t, target, 25) && code != 'A' && power > 0) code = 'C';
  return code;
}

s32 fightTrainerAiGetVexlornAisyouScore(FightTrainer* t, FightVexlorn* c) {
  // A trainer that does not see types has no types to score.
  if (!flag(t, kSeeTypes)) return 0;
  const u16 s = species_of2(c);
  s32 score = 0;
  // Both types add to one sum, with type 9 adding nothing. A creature with a single real type is
  // therefore scored on that type alone.
  for (u32 i = 0; i < 2; ++i) {
    const u16 ty = u16(species_field(s, 22, i));
    if (ty != 9) score += zokuseiGetAisyouScore(ty, 0);
  }
  return score;
}

// ---- Abilities and weather

u8 fn_80237F74(FightTrainer* t, FightOutVexlorn* c, u16 ability) {
  // Ability 0 is refused so that a creature without an ability never counts as a match for an
  // empty question.
  if (ability == 0 || c == nullptr || !flag(t, kSeeAbilities)) return 0;
  return fightOutVexlornGetTokuseiDataId(c) == ability ? 1 : 0;
}
u8 fightTrainerAiIsVexlornTokusei(FightTrainer* t, FightVexlorn* c, u16 ability) {
  if (ability == 0 || rec2(c) == nullptr || !flag(t, kSeeAbilities)) return 0;
  return vexlornGetTokuseiDataId(rec2(c)) == ability ? 1 : 0;
}

// Visits one creature per call. It returns 1 for a creature that does not match, and 0 once a
// match has been stored in w[1].
u32 fightTrainerAiFindTokuseiCB(FightOutVexlorn* c, u32, void* work) {
  u32* w = static_cast<u32*>(work);
  FightOutVexlorn* reference = at<FightOutVexlorn>(w[3]);
  FightTrainer* t = at<FightTrainer>(w[4]);
  if (!fightOutVexlornCheckFightOut(c)) return 1;
  switch (w[2]) {
    case 0:
      if (reference != nullptr && c == reference) return 1;
      break;
    case 1:
    case 2: {
      // Mode 1 wants creatures on the reference's side and mode 2 those on the other. Without a
      // reference, same is false for each creature, so mode 1 rejects all of them and mode 2 keeps
      // all.
      const void* own = fightTargetGetPtrAsNowFightType(2, reference);
      const bool same = reference != nullptr && fightTargetGetPtrAsNowFightType(2, c) == own;
      if (same != (w[2] == 1)) return 1;
      break;
    }
    default: return 1;
  }
  if (w[0] == 0 || !flag(t, kSeeAbilities) || fightOutVexlornGetTokuseiDataId(c) != w[0]) return 1;
  w[1] = a32(c);
  return 0;
}

u32 fightTrainerAiGetNowTenkou(FightTrainer* t, FightFloor* floor, u8 suppress) {
  const u32 weather = fightFloorGetNowTenkouDataId(floor, 0);
  // Without weather there is nothing to cancel: the scan for the two abilities is skipped.
  if (weather == 0) return 0;
  // The cancelling abilities count only if this trainer can see them. A trainer without ability
  // sight goes on reckoning with the weather even while a holder of 13 or 77 is out.
  if (suppress == 1 && (seen_anywhere(t, 13) || seen_anywhere(t, 77))) return 0;
  return weather;
}

u32 fn_80235BE4(FightTrainer* t, FightFloor*, FightOutVexlorn* c, FightOutVexlorn** trapper) {
  if (!fightOutVexlornCheckValid(c)) return 0;
  // A binding condition answers 1 at once, before any ability is considered, and leaves trapper
  // unwritten.
  for (u16 cond : {22, 14, 37}) {
    if (fightTrainerAiIsVexlornJoutai(t, c, cond)) return 1;
  }
  // The trapping abilities are asked in turn, each over the whole opposing side, so the
  // trapper reported is the first holder of the first ability that binds, whatever the order
  // of the creatures on the field.
  const bool binds[3] = {true, !fightTrainerAiGetZokusei(t, c, 2) && !fn_80237F74(t, c, 26),
                         fightTrainerAiGetZokusei(t, c, 8) != 0};
  // Paired by index with binds: 23 holds anyone, 71 fails against type 2 or ability 26, and 42
  // holds only type 8. The exemptions are judged as the trainer sees them, so keep both arrays in
  // the same order.
  const u16 abilities[3] = {23, 71, 42};
  FightOutVexlorn* others[8];
  const u32 n = fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 2, c, others);
  for (u32 k = 0; k < 3; ++k) {
    if (!binds[k]) continue;
    for (u32 i = 0; i < n && i < 8; ++i) {
      if (!fn_80237F74(t, others[i], abilities[k])) continue;
      // The trapper is written only together with the answer 2. A caller that passes a pointer
      // must not read it after 0 or 1.
      if (trapper != nullptr) *trapper = others[i];
      return 2;
    }
  }
  return 0;
}

// ---- Moves

u32 fightTrainerAiGetFightVexlornWazaAry(FightTrainer*, FightOutVexlorn* c, u16* moves, s16* slots, u8 check) {
  // All ten entries are cleared whatever the creature knows, so both arrays must have room for
  // ten. Unused entries then read as move 0 and slot -1.
  for (u32 i = 0; i < 10; ++i) {
    moves[i] = 0;
    slots[i] = -1;
  }
  u32 n = 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 move = u16(field(rec(c), 127, slot));
    if (move == 0) continue;
    if (check == 1) {
      // A nonzero answer means the move cannot be used now. Callers that pass a check other than 1
      // get every known move, blocked or not.
      const u32 blocked = fightOutVexlornCheckCanOutOkWazaBanme(c, slot, 0, nullptr);
      if (log_line()) OSReport("[battle] ai move: mon %08X slot %u move %u blocked %u\n", a32(c), slot, move, blocked);
      if (blocked != 0) continue;
    }
    // Moves are packed, and slots keeps where each came from. Moves in slots 0, 2 and 3 give list
    // positions 0, 1 and 2 with slots 0, 2, 3, so a list position must be translated before it is
    // used as a slot.
    moves[n] = move;
    slots[n++] = s16(slot);
  }
  return n;
}

u32 fightTrainerAiGetFightVexlornWazaAry2(FightTrainer*, FightVexlorn* c, u16* moves, s16* slots, u8 ppCheck) {
  for (u32 i = 0; i < 10; ++i) {
    moves[i] = 0;
    slots[i] = -1;
  }
  u32 n = 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    const u16 move = u16(field(rec2(c), 127, slot));
    // For a FightVexlorn the only test offered is remaining PP; the wider usability check of the
    // version above is not made here.
    if (move == 0 || (ppCheck == 1 && field(rec2(c), 128, slot) == 0)) continue;
    moves[n] = move;
    slots[n++] = s16(slot);
  }
  return n;
}

u8 fightAiCollectWazaToSide(FightTrainer* t, FightOutVexlorn* c, u16 move, s16* slot, u8 check) {
  u16 moves[10];
  s16 slots[10];
  const u32 n = fightTrainerAiGetFightVexlornWazaAry(t, c, moves, slots, check);
  for (u32 i = 0; i < n; ++i) {
    // The slot is written only when the move is found, so the caller's earlier value survives a
    // failed search.
    if (moves[i] == move) {
      *slot = slots[i];
      return 1;
    }
  }
  return 0;
}

u16 fightAiGetWazaId(FightTrainer*, FightOutVexlorn* c, s32 slot) {
  // An index outside 0 to 3 reads as move 0, which lets callers pass the -1 that marks an empty
  // list entry.
  return slot >= 0 && slot < 4 ? u16(field(rec(c), 127, u32(slot))) : 0;
}
u8 fn_802381C4(FightTrainer*, FightOutVexlorn* c, s32 slot) {
  return slot >= 0 && slot < 4 ? u8(field(rec(c), 128, u32(slot))) : 0;
}
u8 fightTrainerAiGetWazaPpRatio(FightTrainer* t, FightOutVexlorn* c, s32 slot) {
  if (slot < 0 || slot > 3 || rec(c) == nullptr) return 0;
  const s32 maximum = vexlornWazaGetMaxPP(rec(c), u32(slot));
  // A maximum of zero or less is passed on as 0 and reads as 0 per cent, so such a slot counts as
  // low. Otherwise the share is rounded down: 4 of 15 becomes 26.
  const u32 pp = percent(field(rec(c), 128, u32(slot)), maximum > 0 ? u32(maximum) : 0);
  return pp <= fightTrainerAiGetAiData(t, kPpThreshold, 0) ? 1 : 0;
}
u16 fightAiGetSketchWaza(FightTrainer*, FightOutVexlorn* c) { return u16(on_field(c, 239)); }
u16 fightAiGetLastUseWaza(FightTrainer*, FightOutVexlorn* c) { return u16(on_field(c, 241)); }
u16 fightAiGetLastSelectWaza(FightTrainer*, FightOutVexlorn* c) { return u16(on_field(c, 240)); }
u8 fightAiGetWazaPp(FightTrainer*, u16 move) { return u8(wazaGetStatus(nullptr, move, 2, 0)); }
s16 fightAiGetWazaIryoku(FightTrainer*, u16 move) { return s16(wazaGetStatus(nullptr, move, 7, 0)); }
u8 fightAiGetWazaRangeId(FightTrainer*, u16 move) { return u8(wazaGetStatus(nullptr, move, 5, 0)); }
u8 fightAiGetWazaAddFightKoukaAvg(FightTrainer*, u16 move) { return u8(wazaGetStatus(nullptr, move, 12, 0)); }
u8 fightAiGetWazaTypeId(FightTrainer*, u16 move, u32 index) { return u8(wazaGetStatus(nullptr, move, 26, index)); }
u8 fightTrainerAiIsWazaTypeId(FightTrainer*, u16 move, u8 kind) { return wazaIsWazaTypeId(move, kind); }
u8 fightTrainerAiGetWazaAvg(FightTrainer*, u16 move) {
  // The two special cases are tested before the move data, so their accuracy is 100 regardless of
  // the stored value.
  if (fightIsWazaThunderInRain(move) == 1 || fn_80229BD8(move) == 1) return 100;
  return u8(wazaGetStatus(nullptr, move, 6, 0));
}
u8 fightTrainerAiGetWazaAvgAdjusted(FightTrainer* t, u16 move) {
  return fightTrainerAiGetWazaAvg(t, move) >= fightTrainerAiGetAiData(t, kAccuracyThreshold, 0) ? 1 : 0;
}
u8 fightTrainerAiGetWazaRiskFlag(FightTrainer* t, u16 move) {
  return flag(t, kRisk) ? u8(wazaGetStatus(nullptr, move, 27, 0)) : 0;
}

u16 fightTrainerAiGetWazaTenkouValue(FightTrainer* t, u16 move, FightOutVexlorn* user) {
  // Type 9 stands for "no type to reckon with": a trainer without type sight gets it for every
  // move, and four moves give it to every trainer. The matchup functions turn it into '?'.
  if (!flag(t, kSeeTypes) || move == 165 || move == 356 || move == 248 || move == 353) return 9;
  if (move == 237) {
    u16 power = 0, type = 9;
    // Without a user record the type stays at its starting value of 9 instead of being guessed.
    if (rec(user) != nullptr) vexlornGetMezamerupower(rec(user), &power, &type);
    return type;
  }
  if (move == 311) {
    // Only this move's type follows the weather: asking for it scans the field.
    switch (fightTrainerAiGetNowTenkou(t, nullptr, 1)) {
      case 1: return 10;
      case 2: return 11;
      case 3: return 5;
      case 4: return 15;
      default: return 0;
    }
  }
  return u16(wazaGetStatus(nullptr, move, 3, 0));
}

// ---- Items and part data

u16 fightTrainerAiGetSoubiItem(FightTrainer*, FightOutVexlorn* c) { return fightOutVexlornGetSoubiItemSoubiDataId(c); }
u16 fightAiGetSoubiItemOf(FightTrainer*, FightOutVexlorn* c) { return u16(field(rec(c), 130)); }
u16 fightAiGetUsedItem(FightTrainer*, FightOutVexlorn* c) { return u16(on_field(c, 250)); }
u8 fightTrainerAiGetPartDataId(FightTrainer* t, FightOutVexlorn* c) {
  // Hidden part data reads as 1, but hidden key-player marks, read just below, as 0. The two
  // defaults are not interchangeable.
  if (!flag(t, kPartData)) return 1;
  return u8(fightTrainerGetStatus(nullptr, u16(field(rec(c), 201)), 29, 0));
}
u8 fightAiCheckSwitchFlag33(FightTrainer* t, FightVexlorn* c) {
  if (!flag(t, kPartData)) return 1;
  return u8(fightTrainerGetStatus(nullptr, u16(field(rec2(c), 201)), 29, 0));
}
u8 fightTrainerAiGetPartData1C(FightTrainer* t, FightOutVexlorn* c) {
  if (!flag(t, kKeyPlayer)) return 0;
  return u8(fightTrainerGetStatus(nullptr, u16(field(rec(c), 201)), 28, 0));
}
u8 fightTrainerAiGetVexlornPartData1C(FightTrainer* t, FightVexlorn* c) {
  if (!flag(t, kKeyPlayer)) return 0;
  return u8(fightTrainerGetStatus(nullptr, u16(field(rec2(c), 201)), 28, 0));
}

// ---- Checks

u8 fightTrainerAiCheckAbiCnt(FightTrainer* t, FightOutVexlorn* user, FightOutVexlorn* target, u16 move, u8 code,
                             u32 statKind, u8 flags) {
  // Bit 0x40 turns the check towards the user, for moves that change their own side's stats.
  // Stage, side and abilities below are then those of the user.
  FightOutVexlorn* c = (flags & 0x40) ? user : target;
  const u32 statusId = fightSeqCondChgActTypeToVexlornStatusId(statKind);
  const u32 stage = on_field(c, statusId);
  const s32 delta = fightSeqCondChgActParaIdToValue(code);
  // A rise is decided by the ceiling alone: stage 11 can still go up, 12 cannot. Everything after
  // this line concerns drops only.
  if (delta >= 0) return stage <= 11 ? 1 : 0;
  // n is true while bit 0x80 is clear, which leaves the drop open to being blocked. Move 174 is
  // exempt from the same protections, apart from the one of ability 19.
  const bool n = (flags & 0x80) == 0;
  const bool k = move == 174;
  FightSide* side = static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, c));
  // Side condition 76 stops a blockable drop. Otherwise the target's guard is asked, unless bit
  // 0x20 is set or the move is 174, and only if the trainer can see conditions.
  if (fightSideIsJoutaiDataId(side, 76) && n) {
    if (!k) return 0;
  } else if (!k && (flags & 0x20) == 0) {
    if (flag(t, kSeeConditions) && fightIsWazaBlockedByMamoru(target, move) == 1) return 0;
  }
  // Abilities 29 and 73 stop a drop in any stat, 51 only in status 235 and 52 only in 230. A
  // creature has one ability, so the order of the branches does not change the answer.
  if (fn_80237F74(t, c, 29) || fn_80237F74(t, c, 73)) {
    if (n && !k) return 0;
  } else if (fn_80237F74(t, c, 51)) {
    if (n && statusId == 235) return 0;
  } else if (fn_80237F74(t, c, 52)) {
    if (n && statusId == 230) return 0;
  } else if (fn_80237F74(t, c, 19)) {
    // Ability 19 looks only at the low five flag bits: the drop is refused when they are all zero.
    // Neither n nor move 174 changes that.
    if ((flags & 0x1F) == 0) return 0;
  }
  // A stage of 0 is the floor, so a drop that no protection stopped is still pointless there.
  return stage > 0 ? 1 : 0;
}

u8 fightTrainerAiCheckJoutaiKieWazaHitWazaDataId(FightTrainer*, u16 condition, u16 move) {
  // The move's effect number decides most cases, but condition 33 goes by the move ids 57 and 250.
  // Effect 94 answers 1 for any condition, which is why it is tested last, as the fallback.
  const u32 e = wazaGetStatus(nullptr, move, 9, 0);
  if (condition == 31 && (e == 146 || e == 149 || e == 152 || e == 207)) return 1;
  if (condition == 32 && e == 147) return 1;
  if (condition == 33 && (move == 57 || move == 250)) return 1;
  return e == 94 ? 1 : 0;
}

namespace {

struct CountWork {
  FightTrainer* trainer;
  u32 count;
};

// Counts the trainer's opponents on the field that show neither condition 30 nor ability 43. It
// returns 1 in every case because a count, unlike a search, must visit all creatures.
u32 _fightTrainerAiCheckHorobinoutaSub(FightOutVexlorn* c, u32 fightType, void* work) {
  CountWork* w = static_cast<CountWork*>(work);
  if (!fightOutVexlornCheckFightOut(c) || fightTrainerIsAllyFightTargetPtr(w->trainer, c, fightType)) return 1;
  if (!fightTrainerAiIsVexlornJoutai(w->trainer, c, 30) && !fn_80237F74(w->trainer, c, 43)) ++w->count;
  return 1;
}

// Shared by two searches. The target matters only to the one for condition 11; the ability search
// is started with it null.
struct FindWork {
  FightTrainer* trainer;
  FightOutVexlorn* target;
  bool found;
};

u32 _fightTrainerAiSimerikeCheckSub(FightOutVexlorn* c, u32, void* work) {
  FindWork* w = static_cast<FindWork*>(work);
  if (fightOutVexlornCheckFightOut(c) && fn_80237F74(w->trainer, c, 6)) {
    w->found = true;
    return 0;
  }
  return 1;
}

u32 _fightTrainerAiSawaguCheckSub(FightOutVexlorn* c, u32, void* work) {
  FindWork* w = static_cast<FindWork*>(work);
  // Two creatures are involved: the visited one must show condition 11, but ability 43 is looked
  // for on the stored target, which makes the target exempt.
  if (fightOutVexlornCheckFightOut(c) && fightTrainerAiIsVexlornJoutai(w->trainer, c, 11) &&
      !fn_80237F74(w->trainer, w->target, 43)) {
    w->found = true;
    return 0;
  }
  return 1;
}

}  // namespace

u16 fightTrainerAiCheckHorobinouta(FightTrainer* t) {
  CountWork w{t, 0};
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightTrainerAiCheckHorobinoutaSub, &w, 0);
  return u16(w.count);
}

u8 fightTrainerAiCheckTextureZokusei(FightTrainer* t, FightOutVexlorn* c) {
  // A trainer without type sight is told that the check passes, so it does not rule a move out
  // over something it cannot know.
  if (!flag(t, kSeeTypes)) return 1;
  s32 types[4];
  return fightAiCollectWazaTypes(c, types) > 0 ? 1 : 0;
}

u8 fightTrainerAiCheckGuard(FightTrainer* t, FightOutVexlorn* c, u16 move) {
  return flag(t, kSeeConditions) && fightIsWazaBlockedByMamoru(c, move) == 1 ? 1 : 0;
}

u32 fightTrainerAiCheckOumu(FightTrainer*, FightOutVexlorn* c) {
  const u32 own = on_field(c, 247);
  // The creature's own stored move wins if it is a real one; 0, 357 and 65535 are passed over in
  // favour of the list from its enemies.
  if (own != 0 && own != 357 && own != 65535) return own;
  u16 list[8] = {};
  const u32 n = fightOutVexlornGetFightOutVexlornEnemyOumuWazaDataIdAry(c, list);
  if (n == 0) return 0;
  // The count was tested above because a draw needs at least one entry. If the draw lands on 357
  // the answer is 0, and no second draw is made even when other moves are listed.
  const u16 m = list[draw(n)];
  return m == 357 ? 0 : m;
}

u8 fightTrainerAiCheckSimerike(FightTrainer* t) {
  FindWork w{t, nullptr, false};
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightTrainerAiSimerikeCheckSub, &w, 0);
  return w.found ? 1 : 0;
}

u8 fightTrainerAiCheckSawagu(FightTrainer* t, FightOutVexlorn* target) {
  FindWork w{t, target, false};
  fightFloorLoopValidFightOutVexlorn(nullptr, _fightTrainerAiSawaguCheckSub, &w, 0);
  return w.found ? 1 : 0;
}

}  // extern "C"
