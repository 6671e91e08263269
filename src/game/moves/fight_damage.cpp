// Damage: the opcode chain 0x04 to 0x08 and 0x4A, the base damage, the matchups, the
// spread and the simulated damage of the trainer AI.
#include "moves/fight_damage.h"
#include "kx/data_decl.h"

#include <string.h>

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "kx/kx_math.h"
#include "kx/kx_uses.h"
#include "kpl/mtx.h"
#include "moves/ws_machine.h"
#include "pelorin/os_stubs.h"
#include "records/game_tables.h"
#include "records/savedata.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"
#include "vask/bridge/hooks.h"

extern "C" {

// Works out the damage of a move in steps that pass their results on through the attacker's move
// record: the critical factor, the base damage from stats, the type matchups, and last the random
// spread with the HP clamps. The script commands run one step each on roles 17 and 18 and move the
// script on, so their order matters: each step reads what the one before left in the record. The
// AI's entry point runs the steps in one go on the live records, then restores them from copies,
// and may answer from two small tables of earlier results instead.
u8 lbl_80279ED0[34];
u8 fight_waza_critical_data[16];
u32 fight_waza_critical_data_number;

}  // extern "C"

namespace {

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
FightOutVexlorn* role(u32 id) { return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr)); }
FightOutVexlorn* fo_at(u32 address) { return kx_ptr<FightOutVexlorn>(address); }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }

u32 stat(const FightOutVexlorn* fo, u32 selector) {
  return fo != nullptr ? vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, selector, 0) : 0;
}
bool has(FightOutVexlorn* fo, u16 condition) { return fo != nullptr && joutaiIsJoutaiDataId(fo, condition) != 0; }
u16 ability(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetTokuseiDataId(fo) : 0; }
u16 item_effect(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetSoubiItemSoubiDataId(fo) : 0; }
u32 item_param(const FightOutVexlorn* fo) { return fo != nullptr ? figthOutVexlornGetSoubiItemBuff(fo) : 0; }
u16 species(const FightOutVexlorn* fo) { return fo != nullptr ? figthOutVexlornGetVexlornDataId(fo) : 0; }
u32 type_slot(FightOutVexlorn* fo, u32 i) { return fo != nullptr ? fightOutVexlornGetZokuseiDataId(fo, i) : 0; }
bool major_status(const FightOutVexlorn* fo) {
  const Vexlorn* v = fo != nullptr ? fightOutVexlornGetVexlornPtr(fo) : nullptr;
  return v != nullptr && v->condition.dataId != 0;
}
u32 sequence_id(u32 move) { return wazaGetStatus(nullptr, u16(move), 9, 0); }

bool move_has(FightWaza* w, u16 id) { return fightWazaIsJoutaiDataId(w, id) != 0; }
// Writes the condition only when the check answers 2; any other answer leaves the record as it is.
void move_write(FightWaza* w, u16 id) {
  if (fightWazaCheckWriteJoutaiDataId(w, id) == 2) fightWazaWriteJoutaiDataId(w, id, 0);
}
void move_clear(FightWaza* w, u16 id) { fightWazaInitJoutaiDataId(w, id); }
bool move_hit(FightWaza* w) { return w != nullptr && fightWazaIsHit(w) != 0; }
// Floor selector 59: a move condition on the attacking creature's move record.
void floor_mark(u16 id) { fightFloorSetStatus(floor_now(), 0, 59, id, 0); }

u8* result_bytes() { return kx_ptr<u8>(WS_WORK_BYTES); }

// The result array holds eight pointers and the loop stops at eight whatever count comes back. The
// search ends at the first creature that passes the test.
bool any_on_field(bool (*test)(FightOutVexlorn*, u32), u32 value, u8 ableOnly) {
  FightOutVexlorn* all[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), ableOnly, 0, nullptr, all);
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (all[i] != nullptr && test(all[i], value)) return true;
  }
  return false;
}
// This and with_ability give the two checks the one signature any_on_field takes.
bool with_condition(FightOutVexlorn* fo, u32 id) { return has(fo, u16(id)); }
bool with_ability(FightOutVexlorn* fo, u32 id) { return ability(fo) == id; }

// A quotient whose divisor the data leaves at 0 divides by 1.
s32 sdiv(s32 value, s32 divisor) { return value / (divisor != 0 ? divisor : 1); }
// levelFactor × (power × A) as the console's 32-bit multiplies give it: damaged stats
// wrap round instead of overflowing, and the signed division reads the wrapped word.
s32 scaled_power(s32 levelFactor, u16 power, u16 a) { return s32(u32(levelFactor) * (u32(power) * u32(a))); }
// Keeps the low 16 bits, so a boosted stat wraps: 40000 doubled is 80000 and becomes 14464.
u16 trunc16(s32 v) { return u16(v); }

// True means that ability 25 applies. While server flag 0x08000000 is clear it applies to every
// effect; with the flag set, the listed effects get past it, and effect 151 does so except in
// weather 1.
bool stopped_by_ability25(u32 seq, u32 weatherRaw) {
  if ((wsGetServerStatusFlag() & 0x08000000u) == 0) return true;
  if (seq == 26 || seq == 39 || seq == 75 || seq == 145 || seq == 155) return false;
  if (seq == 151 && weatherRaw != 1) return false;
  return true;
}

void reset_hit_move(FightOutVexlorn* defender) {
  if (defender == nullptr) return;
  vexlornSetStatus(defender, 0, 243, 0, 0);
  vexlornSetStatus(defender, 0, 244, 0, 9);
}

void damage_step() {
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  FightWaza* w = move_of(attacker);
  if (w == nullptr || defender == nullptr) return;
  const u32 side = a32(fightTargetGetPtrAsNowFightType(2, defender));
  s32 damage = fightSeqCalcDamage(a32(attacker), a32(defender), side, w->useWaza, w->iryoku, s32(w->zokusei));
  // The critical factor multiplies the whole base damage, its final 2 included: 37 becomes 74.
  // That is why the critical check has to run first.
  damage = damage * s32(w->critical) * s32(w->damageValue);
  if (w->zokusei == 13 && has(attacker, 36)) damage *= 2;
  if (has(attacker, 50)) damage = damage * 15 / 10;
  fightWazaBiosSetDamage(w, u32(damage));
}

s32 hook_damage(FightOutVexlorn* attacker, FightOutVexlorn* defender, s32 damage) {
  if (VaskHook_MoveDamage == nullptr || attacker == nullptr || defender == nullptr) return damage;
  const void* side0 = fightTargetGetPtrAsNowFightType(4, nullptr);
  // Each creature is told to the hook as 1 when it is on the side that target id 4 names,
  // otherwise as 0. Without a hook, or with a creature missing, the damage comes back unchanged.
  const int a = fightTargetGetPtrAsNowFightType(2, attacker) == side0 ? 1 : 0;
  const int d = fightTargetGetPtrAsNowFightType(2, defender) == side0 ? 1 : 0;
  return VaskHook_MoveDamage(a, d, damage, u16(stat(defender, 131)));
}

// The simulations kept while the AI weighs one creature's move.
struct KeptDamage {
  u32 trainer, move, attackerAt, defenderAt;
  FightSeqDamageCallback before, after;
  u32 result;
  // Compares everything but the result. The callbacks belong to the key because they run inside
  // the simulation and can change its outcome.
  bool same(const KeptDamage& o) const {
    return trainer == o.trainer && move == o.move && attackerAt == o.attackerAt && defenderAt == o.defenderAt &&
           before == o.before && after == o.after;
  }
};
struct KeptDamages {
  static constexpr u32 kMax = 64;
  u32 depth = 0;
  u32 count = 0;
  KeptDamage entries[kMax];
} g_kept;

// The plain simulations held across the trainers' choices of one turn; a trainer's view
// plays no part in them, so they are told by move and creatures alone.
struct HeldDamage {
  u32 move, attackerAt, defenderAt, result;
};
struct HeldDamages {
  static constexpr u32 kMax = 64;
  // Entries are used only while depth is above 0 and suspended is 0. Both are counters, so holds
  // and suspensions can nest.
  u32 depth = 0;
  u32 suspended = 0;
  u32 count = 0;
  HeldDamage entries[kMax];
} g_held;

// What a kept simulation leaves behind when it is given again: its last writes, the roles
// as they stand.
void replay_role_writes(FightFloor* f) {
  fightFloorSetStatus(f, 0, 54, 0, fightFloorGetStatus(f, 0, 54, 0));
  fightFloorSetStatus(f, 0, 66, 0, fightFloorGetStatus(f, 0, 66, 0));
}

u32 simulate_damage(FightFloor* f, u32 trainer, u32 move, u32 attackerAt, u32 defenderAt, u8 rollCritical, u8 vary,
                    FightSeqDamageCallback before, FightSeqDamageCallback after);

}  // namespace

extern "C" {

// The table has room for 16 entries, so a larger count from the data is cut to 16. A stage past
// the end gives null, which fightWazaCriticalDataBiosGetBunbo turns into 0, meaning no critical.
const u8* fightWazaCriticalDataBiosGetPtr(u32 stage) {
  const u32 n = fight_waza_critical_data_number < 16 ? fight_waza_critical_data_number : 16;
  return stage < n ? fight_waza_critical_data + stage : nullptr;
}

u8 fightWazaCriticalDataBiosGetBunbo(u32 stage) {
  const u8* row = fightWazaCriticalDataBiosGetPtr(stage);
  return row != nullptr ? *row : 0;
}

void fightSeqCriticalCheck(void) {
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  FightWaza* w = move_of(attacker);
  if (w == nullptr) return;
  const u16 move = w->useWaza;
  const u32 effect = sequence_id(move);
  const u16 item = item_effect(attacker);
  const u16 kind = species(attacker);
  // Each source adds to one stage: condition 15 counts two, and with effect 43 the stage is 3. The
  // items 63 and 66 count only when held by species 113 and 83.
  s32 stage = 2 * (has(attacker, 15) ? 1 : 0) + (effect == 43) + (effect == 75) + (effect == 200) + (effect == 209) +
              (item == 41) + 2 * (item == 63 && kind == 113) + 2 * (item == 66 && kind == 83);
  const s32 last = s32(fight_waza_critical_data_number) - 1;
  // High stages share the last entry. With an empty table the stage becomes 0, whose lookup fails
  // and gives no critical.
  if (stage > last) stage = last < 0 ? 0 : last;
  u8 critical = 1;
  const u16 guard = ability(defender);
  // A guarding ability, or floor status 41 not being 1, rules a critical out before any random
  // number is drawn.
  if (guard == 4 || guard == 75 || fightFloorGetStatus(floor_now(), 0, 41, 0) != 1) {
    critical = 1;
  } else {
    const u32 n = fightWazaCriticalDataBiosGetBunbo(u32(stage));
    const u16 r = u16(KXrand());
    // An entry of 0 never crits; the draw is still made.
    if (n != 0 && r % n == 0) {
      critical = 2;
    } else if (move == 356 && has(attacker, 62)) {
      if (u16(KXrand()) % 100 < 90) critical = 2;
    }
  }
  fightWazaBiosSetCritical(w, critical);
}

// Gives the base damage before critical, matchup and spread. A base power of 0 and a negative type
// both mean that the move's own table entry is used. A missing creature, or a type whose category
// is neither 1 nor 2, gives 2.
s32 fightSeqCalcDamage(u32 attackerAt, u32 defenderAt, u32 attackSide, u32 move, u32 basePower, s32 moveType) {
  FightOutVexlorn* attacker = fo_at(attackerAt);
  FightOutVexlorn* defender = fo_at(defenderAt);
  FightFloor* f = floor_now();
  void* side = kx_ptr<void>(attackSide);
  if (attacker == nullptr || defender == nullptr) return 2;
  const u32 power0 = basePower != 0 ? basePower : wazaGetStatus(nullptr, u16(move), 7, 0);
  const u32 type = moveType < 0 ? wazaGetStatus(nullptr, u16(move), 3, 0) : u32(moveType);
  const u32 weather = fightFloorGetNowTenkouDataId(f, 1);
  const u32 badges = fightFloorGetStatus(f, 0, 29, 0);
  const u32 itemFlag = fightFloorGetStatus(f, 0, 44, 0);
  const u32 targetKind = wazaGetStatus(nullptr, u16(move), 5, 0);
  FightWaza* w = move_of(attacker);
  const u8 critical = w != nullptr ? w->critical : 1;
  // The count of the defender's side only matters to a spread move or under a side's
  // screen; it walks every creature on the field, so it is counted only then (a plain read).
  s32 counted = -1;
  const auto count = [&]() -> u32 {
    if (counted < 0) counted = s32(fightFloorGetValidFightOutVexlornCount(f, 1, defender, 0));
    return u32(counted);
  };
  const u32 perSide = fightFloorGetStatus(f, 0, 25, 0);

  // Every change to a stat below is rounded down and cut to 16 bits before the next, so the order
  // and the separate steps matter: 19 raised by 10 percent is 20 and then by half is 30, while a
  // single factor of 1.65 would give 31.
  u16 attack = trunc16(s32(stat(attacker, 136)));
  u16 defense = trunc16(s32(stat(defender, 137)));
  u16 specialAttack = trunc16(s32(stat(attacker, 138)));
  u16 specialDefense = trunc16(s32(stat(defender, 139)));
  const u16 aAbility = ability(attacker);
  const u16 dAbility = ability(defender);
  const u16 aItem = item_effect(attacker);
  const u16 dItem = item_effect(defender);
  const s32 aParam = s32(item_param(attacker));
  const u16 aKind = species(attacker);
  const u16 dKind = species(defender);

  if (aAbility == 37 || aAbility == 74) attack = trunc16(s32(attack) * 2);
  // The four bonuses of a tenth hang on three hero flags: 15 for attack, 19 for defense, and 21
  // for both special stats, read from the attacker's hero for one and the defender's for the
  // other.
  if (badges == 1) {
    void* aHero = fightFloorGetFightOutVexlornPtrToHeroPtr(f, attacker);
    void* dHero = fightFloorGetFightOutVexlornPtrToHeroPtr(f, defender);
    if (heroGetStatus(aHero, 15, 0) == 1) attack = trunc16(s32(attack) * 110 / 100);
    if (heroGetStatus(dHero, 19, 0) == 1) defense = trunc16(s32(defense) * 110 / 100);
    if (heroGetStatus(aHero, 21, 0) == 1) specialAttack = trunc16(s32(specialAttack) * 110 / 100);
    if (heroGetStatus(dHero, 21, 0) == 1) specialDefense = trunc16(s32(specialDefense) * 110 / 100);
  }
  // The category comes from the type, not from the move, so changing a move's type can also change
  // which pair of stats it uses.
  const u8 category = zokuseiDataBiosGetCategory(u16(type));
  // The table is 17 pairs of bytes, an item effect and the type it boosts. The item's parameter is
  // a percentage: with parameter 10 a stat of 100 becomes 110. Only the attacking stat of the
  // type's category is raised.
  for (u32 i = 0; i < 17; ++i) {
    if (lbl_80279ED0[i * 2] != aItem || lbl_80279ED0[i * 2 + 1] != type) continue;
    if (category == 1) attack = trunc16(s32(attack) * (100 + aParam) / 100);
    if (category == 2) specialAttack = trunc16(s32(specialAttack) * (100 + aParam) / 100);
  }
  if (aItem == 29) attack = trunc16(s32(attack) * 150 / 100);
  if (itemFlag == 1) {
    if (aItem == 34 && (aKind == 407 || aKind == 408)) specialAttack = trunc16(s32(specialAttack) * 150 / 100);
    if (dItem == 34 && (dKind == 407 || dKind == 408)) specialDefense = trunc16(s32(specialDefense) * 150 / 100);
  }
  if (aItem == 35 && aKind == 373) specialAttack = trunc16(s32(specialAttack) * 2);
  if (dItem == 36 && dKind == 373) specialDefense = trunc16(s32(specialDefense) * 2);
  if (aItem == 45 && aKind == 25) specialAttack = trunc16(s32(specialAttack) * 2);
  if (dItem == 64 && dKind == 132) defense = trunc16(s32(defense) * 2);
  if (aItem == 65 && (aKind == 104 || aKind == 105)) attack = trunc16(s32(attack) * 2);

  // This ability belongs to the defender but is applied by halving the attacker's special attack.
  if (dAbility == 47 && (type == 10 || type == 15)) specialAttack = trunc16(s32(specialAttack) / 2);
  if (aAbility == 55) attack = trunc16(s32(attack) * 150 / 100);
  // Abilities 57 and 58 each need a holder of the other one on the field; a second holder of the
  // same ability doesn't count.
  if ((aAbility == 57 && any_on_field(with_ability, 58, 1)) || (aAbility == 58 && any_on_field(with_ability, 57, 1))) {
    specialAttack = trunc16(s32(specialAttack) * 150 / 100);
  }
  if (aAbility == 62 && major_status(attacker)) attack = trunc16(s32(attack) * 150 / 100);
  if (dAbility == 63 && major_status(defender)) defense = trunc16(s32(defense) * 150 / 100);

  u16 power = trunc16(s32(power0));
  // Any creature in the list with the condition weakens the move, whichever one it is; the 0 asks
  // for the list without the able-only filter.
  if (type == 13 && any_on_field(with_condition, 56, 0)) power = trunc16(s32(power) / 2);
  if (type == 10 && any_on_field(with_condition, 57, 0)) power = trunc16(s32(power) / 2);
  // The third is rounded down before comparing: with a maximum of 100 HP, 33 qualifies and 34
  // doesn't.
  if (stat(attacker, 131) <= stat(attacker, 135) / 3) {
    if ((aAbility == 66 && type == 10) || (aAbility == 65 && type == 12) || (aAbility == 67 && type == 11) ||
        (aAbility == 68 && type == 6)) {
      power = trunc16(s32(power) * 150 / 100);
    }
  }
  if (sequence_id(move) == 7) defense = trunc16(s32(defense) / 2);

  const s32 level = s32(figthOutVexlornGetLevel(attacker));
  // The level is doubled before the division, so level 53 gives 106 / 5 + 2 = 23.
  const s32 levelFactor = (2 * level) / 5 + 2;
  // All three must hold, and count() stands behind the target test so that the walk over the field
  // is skipped for other moves.
  const bool spread = targetKind == 4 && count() > 1 && perSide > 1;
  if (category == 1) {
    u16 a = attack, d = defense;
    const u8 aStage = attacker->abicnt[0];
    const u8 dStage = defender->abicnt[1];
    // Stage 6 leaves a stat unchanged. A critical keeps only the stages that help the attacker: a
    // raised attack and a lowered defense count, a lowered attack and a raised defense are
    // ignored.
    if (critical == 2) {
      if (aStage > 6) a = trunc16(s32(fightAbicntDoKakeWaru(aStage, attack)));
      if (dStage < 6) d = trunc16(s32(fightAbicntDoKakeWaru(dStage, defense)));
    } else {
      a = trunc16(s32(fightAbicntDoKakeWaru(aStage, attack)));
      d = trunc16(s32(fightAbicntDoKakeWaru(dStage, defense)));
    }
    // Level 50, power 80 and both stats at 100 give 22 * 80 * 100 / 100 = 1760; divided by 50 that
    // is 35, and the function returns 37.
    const s32 x = sdiv(scaled_power(levelFactor, power, a), s32(d));
    s32 damage = (has(attacker, 6) && aAbility != 62) ? x / 100 : x / 50;
    // Condition 72 on the defender's side cuts a hit that isn't critical. Against one creature 35
    // becomes 17; with more than one there it becomes 35 / 3 * 2 = 22.
    if (critical == 1 && side != nullptr && joutaiIsJoutaiDataId(side, 72)) {
      damage = (count() > 1 && perSide > 1) ? (damage / 3) * 2 : damage / 2;
    }
    if (spread) damage /= 2;
    // A physical result of 0 is lifted to 1 before the 2 is added, so it returns 3. Category 2 has
    // no such step, and a 0 there returns 2.
    if (damage == 0) damage = 1;
    return damage + 2;
  }
  if (category == 2) {
    u16 a = specialAttack, d = specialDefense;
    const u8 aStage = attacker->abicnt[2];
    const u8 dStage = defender->abicnt[3];
    s32 damage;
    if (critical == 2) {
      if (aStage > 6) a = trunc16(s32(fightAbicntDoKakeWaru(aStage, specialAttack)));
      if (dStage < 6) d = trunc16(s32(fightAbicntDoKakeWaru(dStage, specialDefense)));
      damage = sdiv(scaled_power(levelFactor, power, a), s32(d)) / 50;
    } else {
      a = trunc16(s32(fightAbicntDoKakeWaru(aStage, specialAttack)));
      d = trunc16(s32(fightAbicntDoKakeWaru(dStage, specialDefense)));
      const s32 x = sdiv(scaled_power(levelFactor, power, a), s32(d));
      damage = x / 50;
      // The special screen works from the quotient before its division by 50: 1760 gives 17
      // against one creature, or 11 * 2 = 22 against more. Criticals took the other branch and
      // never look at the screen.
      if (side != nullptr && joutaiIsJoutaiDataId(side, 73)) {
        damage = (count() > 1 && perSide > 1) ? (x / 150) * 2 : x / 100;
      }
    }
    if (spread) damage /= 2;
    // Weather changes the damage in this category only. Weather 2 halves type 10 and raises type
    // 11 by half, 35 to 52; weather 1 does the reverse below.
    if (weather == 2) {
      if (type == 10) damage /= 2;
      if (type == 11) damage = damage * 15 / 10;
    }
    if (tenkouDataBiosGetSolarFlag(u16(weather)) == 0 && move == 76) damage /= 2;
    if (weather == 1) {
      if (type == 10) damage = damage * 15 / 10;
      if (type == 11) damage /= 2;
    }
    if (has(attacker, 58) && type == 10) damage = damage * 15 / 10;
    return damage + 2;
  }
  return 2;
}

// Applies the matchup of one type slot, so a defender with two types goes through here twice.
// Matchup 65 doubles, 66 halves and 67 means no effect. Without apply the damage stays as it is
// and only the conditions on the move are kept up to date.
void _fightSeqApplyAisyouToDamage(u32 moveRecord, u16 matchup, u16 move, u8 apply) {
  FightWaza* w = kx_ptr<FightWaza>(moveRecord);
  if (w == nullptr) return;
  if (move_has(w, 67) && apply == 0) return;
  // Moves without power, and moves that didn't hit, get no mark for a strong or weak matchup,
  // though their damage is still scaled when apply is 1.
  const bool counts = wazaGetStatus(nullptr, move, 7, 0) != 0 && move_hit(w);
  switch (matchup) {
    case 65:
    case 66: {
      if (apply == 1) {
        s32 d = s32(w->damage) * (matchup == 65 ? 20 : 5) / 10;
        if (d < 1) d = 1;
        w->damage = u32(d);
      }
      const u16 other = matchup == 65 ? 66 : 65;
      if (counts) {
        // Opposite matchups cancel: 65 then 66 takes 37 to 74 and back to 37, and the move ends
        // with neither mark.
        if (move_has(w, other)) {
          move_clear(w, other);
        } else {
          move_write(w, matchup);
        }
      }
      break;
    }
    case 67:
      if (apply == 1) w->damage = 0;
      // No effect overrides what an earlier slot left, so both other marks are removed.
      move_write(w, 67);
      move_clear(w, 66);
      move_clear(w, 65);
      break;
    default: break;
  }
}

// With apply 0 this is a trial that puts the move record back and keeps only the miss and
// no-effect marks. The flag messages controls the floor marks for the two abilities, and advance
// moves the script on by one byte even when there is no move or defender.
void fightSeqWazaTypeCalc(u8 apply, u8 advance, u8 messages, u8 checkOnly) {
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  FightWaza* w = move_of(attacker);
  if (w == nullptr || defender == nullptr) {
    if (advance == 1) ws::advance(1);
    return;
  }
  FightWaza snapshot;
  memcpy(&snapshot, w, sizeof snapshot);
  const u16 move = w->useWaza;
  const u32 dataPower = wazaGetStatus(nullptr, move, 7, 0);
  const u16 type = w->zokusei;
  // Moves 165 and 356 get neither the same-type bonus nor any matchup; checkOnly also passes over
  // moves without power.
  const bool skip = move == 165 || move == 356 || (checkOnly == 1 && dataPower == 0);
  if (!skip) {
    // One matching slot is enough and two don't add up: 37 becomes 55 once.
    if (apply == 1 && (type == type_slot(attacker, 0) || type == type_slot(attacker, 1))) {
      w->damage = u32(s32(w->damage) * 15 / 10);
    }
    if (ability(defender) == 26 && type == 4) {
      if (messages == 1) {
        floor_mark(67);
        floor_mark(64);
        reset_hit_move(defender);
      }
      // Byte 6 of the work area records which ability stopped the move: 4 here, 3 for ability 25
      // below.
      result_bytes()[6] = 4;
    } else {
      const u32 t1 = type_slot(defender, 0);
      const u32 t2 = type_slot(defender, 1);
      // Under condition 25 a type 7 defender has both its slots passed over for types 0 and 1,
      // leaving the damage at its neutral value.
      if (!(has(defender, 25) && (t1 == 7 || t2 == 7) && (type == 0 || type == 1))) {
        _fightSeqApplyAisyouToDamage(a32(w), zokuseiGetWazaJoutai(type, u16(t1)), move, apply);
        // A creature with a single type has it in both slots, so without this test a double
        // matchup would count four times.
        if (t2 != t1) _fightSeqApplyAisyouToDamage(a32(w), zokuseiGetWazaJoutai(type, u16(t2)), move, apply);
      }
      if (ability(defender) == 25 &&
          stopped_by_ability25(sequence_id(move), fightFloorGetNowTenkouDataId(floor_now(), 0))) {
        // Against ability 25 only a move that ended up strong gets through, or one without power.
        // This reads the marks set just above, so it must follow both matchup calls.
        const bool through = (move_has(w, 65) && !move_has(w, 66)) || dataPower == 0;
        if (!through) {
          if (messages == 1) {
            floor_mark(64);
            reset_hit_move(defender);
          }
          result_bytes()[6] = 3;
        }
      }
    }
    if (move_has(w, 67)) vexlornSetStatus(attacker, 0, 264, 0, 1);
  }
  if (apply == 0) {
    // The marks have to be read before the record is restored, because the copy wipes them; they
    // are then written again through the floor.
    const bool missed = move_has(w, 64);
    const bool none = move_has(w, 67);
    memcpy(w, &snapshot, sizeof snapshot);
    if (missed) floor_mark(64);
    if (none) floor_mark(67);
  }
  if (advance == 1) ws::advance(1);
}

// Applies the random spread, then keeps the defender at 1 HP where a condition, an item or effect
// 101 calls for it. The clamp comes last so that it sees the final damage.
void fightApplyDamageVariance(u8 allowEffect101, u8 vary) {
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  FightWaza* w = move_of(attacker);
  if (w == nullptr || defender == nullptr) return;
  if (vary == 1) {
    // The number is drawn even for zero damage, so the random sequence advances alike. Its low
    // four bits take off 0 to 15 percent: 37 ends between 31 and 37.
    const u32 r = KXrand();
    if (w->damage != 0) {
      // The product wraps as the console's 32-bit multiply does; only then is it divided.
      s32 d = s32(u32(w->damage) * u32(100 - (r & 15))) / 100;
      if (d < 1) d = 1;
      w->damage = u32(d);
    }
  }
  // The item's parameter is its chance in percent. The draw happens only for item effect 39, and a
  // success is kept in field 282, which the clamp reads below.
  if (item_effect(defender) == 39 && u16(KXrand()) % 100 < item_param(defender)) {
    vexlornSetStatus(defender, 0, 282, 0, 1);
  }
  // Condition 20 turns every clamp off, but only after the item's draw has been made.
  if (has(defender, 20)) return;
  const bool itemHeld = vexlornGetStatus(defender, 0, 282, 0) != 0;
  const bool clamp = (sequence_id(w->useWaza) == 101 && allowEffect101 == 1) || has(defender, 44) || itemHeld;
  if (!clamp) return;
  const s32 hp = s32(stat(defender, 131));
  // With 30 HP left, 45 damage becomes 29. Condition 44 takes the mark before the item does;
  // effect 101 by itself leaves none.
  if (s32(w->damage) >= hp) {
    w->damage = u32(hp - 1);
    if (has(defender, 44)) {
      move_write(w, 70);
    } else if (itemHeld) {
      move_write(w, 71);
      fightFloorSetStatus(floor_now(), 0, 86, 0, stat(defender, 130));
    }
  }
}

void fightSeqDamageKeepBegin(void) { ++g_kept.depth; }

// Only the outermost end empties the table, and an end without a begin is ignored.
void fightSeqDamageKeepEnd(void) {
  if (g_kept.depth > 0 && --g_kept.depth == 0) g_kept.count = 0;
}

// Empties both tables but leaves the depths alone, so keeping and holding go on with fresh
// results. It is needed when something the simulations read has changed.
void fightSeqDamageKeepForget(void) {
  g_kept.count = 0;
  g_held.count = 0;
}

void fightSeqDamageKeepForgetChoice(void) { g_kept.count = 0; }

// Returns the depth that must be handed back to fightSeqDamageKeepResume. Setting it to 0 stops
// keeping meanwhile, and the counter stops holding without losing its depth.
u32 fightSeqDamageKeepSuspend(void) {
  const u32 depth = g_kept.depth;
  g_kept.depth = 0;
  g_kept.count = 0;
  ++g_held.suspended;
  g_held.count = 0;
  return depth;
}

void fightSeqDamageKeepResume(u32 depth) {
  g_kept.depth = depth;
  g_kept.count = 0;
  if (g_held.suspended > 0) --g_held.suspended;
  // Emptied again on resuming, so no result from before the pause is given afterwards.
  g_held.count = 0;
}

void fightSeqDamageHoldBegin(void) {
  if (g_held.depth++ == 0) g_held.count = 0;
}

void fightSeqDamageHoldEnd(void) {
  if (g_held.depth > 0 && --g_held.depth == 0) g_held.count = 0;
}

u32 fightSeqGetNromalWazaDamage(u32 trainer, u32 move, u32 attackerAt, u32 defenderAt, u8 rollCritical, u8 vary,
                                FightSeqDamageCallback before, FightSeqDamageCallback after) {
  FightFloor* f = floor_now();
  FightOutVexlorn* attacker = fo_at(attackerAt);
  FightOutVexlorn* defender = fo_at(defenderAt);
  if (attacker == nullptr || defender == nullptr) return 0;
  const KeptDamage key{trainer, move, attackerAt, defenderAt, before, after, 0};
  const bool plain = rollCritical == 0 && vary == 0;
  // Held results have no trainer in their key, so calls with callbacks, which are handed the
  // trainer, must not use them. A call that can be held is not kept as well.
  const bool holding = plain && g_held.depth > 0 && g_held.suspended == 0 && before == nullptr && after == nullptr;
  const bool keeping = !holding && plain && g_kept.depth > 0;
  if (holding) {
    for (u32 i = 0; i < g_held.count; ++i) {
      const HeldDamage& h = g_held.entries[i];
      if (h.move != move || h.attackerAt != attackerAt || h.defenderAt != defenderAt) continue;
      replay_role_writes(f);
      return h.result;
    }
  }
  if (keeping) {
    for (u32 i = 0; i < g_kept.count; ++i) {
      const KeptDamage& k = g_kept.entries[i];
      if (!k.same(key)) continue;
      replay_role_writes(f);
      return k.result;
    }
  }
  // The random seed and the count of report lines are noted first, to tell afterwards whether the
  // simulation touched either. A null seed pointer counts as unchanged.
  const u32 seed = lbl_80478C94 != nullptr ? *lbl_80478C94 : 0;
  const u32 reports = OSReportCountPC();
  const u32 result = simulate_damage(f, trainer, move, attackerAt, defenderAt, rollCritical, vary, before, after);
  // What drew a random number or wrote a line is done again each time it is asked.
  const bool quiet = (lbl_80478C94 == nullptr || *lbl_80478C94 == seed) && OSReportCountPC() == reports;
  // A full table takes no more entries; the result is still returned and is simply worked out
  // again next time.
  if (holding && quiet && g_held.count < HeldDamages::kMax) {
    g_held.entries[g_held.count++] = {move, attackerAt, defenderAt, result};
  } else if (keeping && quiet && g_kept.count < KeptDamages::kMax) {
    g_kept.entries[g_kept.count] = key;
    g_kept.entries[g_kept.count++].result = result;
  }
  return result;
}

}  // extern "C"

namespace {

// Runs the real battle steps on the live records, which is why everything they write that is saved
// here is put back at the end: floor selectors 54 and 66, script position, server flag, eight work
// bytes, both creatures and the move.
u32 simulate_damage(FightFloor* f, u32 trainer, u32 move, u32 attackerAt, u32 defenderAt, u8 rollCritical, u8 vary,
                    FightSeqDamageCallback before, FightSeqDamageCallback after) {
  FightOutVexlorn* attacker = fo_at(attackerAt);
  FightOutVexlorn* defender = fo_at(defenderAt);
  const u32 saved54 = fightFloorGetStatus(f, 0, 54, 0);
  const u32 saved66 = fightFloorGetStatus(f, 0, 66, 0);
  const u32 savedPc = lbl_8047B610;
  const u32 savedFlag = wsGetServerStatusFlag();
  u8 savedBytes[8];
  memcpy(savedBytes, result_bytes(), 8);
  // The attacker may be the defender (a move on itself): both copies are taken first and
  // put back in the same order.
  FightOutVexlorn savedAttacker, savedDefender;
  fightOutVexlornBiosCopy(&savedAttacker, attacker);
  fightOutVexlornBiosCopy(&savedDefender, defender);
  FightWaza* w = move_of(attacker);
  FightWaza savedMove;
  fightWazaBiosCopy(&savedMove, w);

  // The steps find their creatures through the role lookups and not through arguments, so the
  // roles must point at this pair before any step runs.
  fightFloorSetStatus(f, 0, 54, 0, attackerAt);
  fightFloorSetStatus(f, 0, 66, 0, defenderAt);
  fightWazaInit(w);
  fightWazaCreate(w, 0, u16(move), 0, 0);
  // A cleared flag also means that stopped_by_ability25 answers true for every move simulated
  // here.
  wsSetServerStatusFlag(0);
  memset(result_bytes(), 0, 8);
  if (before != nullptr) before(trainer, move, attackerAt, defenderAt);
  if (rollCritical == 1) fightSeqCriticalCheck();
  damage_step();
  // Advance is 0 so that the script stays where it is.
  fightSeqWazaTypeCalc(1, 0, 1, 0);
  if (vary == 1) fightApplyDamageVariance(1, 1);
  if (after != nullptr) after(trainer, move, attackerAt, defenderAt);
  // Must be read before the copies go back, since restoring the move record overwrites the damage.
  // A move that doesn't hit counts as 0.
  const u32 result = move_hit(w) ? w->damage : 0;

  fightWazaBiosCopy(w, &savedMove);
  fightOutVexlornBiosCopy(defender, &savedDefender);
  fightOutVexlornBiosCopy(attacker, &savedAttacker);
  memcpy(result_bytes(), savedBytes, 8);
  wsSetServerStatusFlag(savedFlag);
  lbl_8047B610 = savedPc;
  fightFloorSetStatus(f, 0, 54, 0, saved54);
  fightFloorSetStatus(f, 0, 66, 0, saved66);
  return result;
}

}  // namespace

extern "C" {

void WS_CRITICAL_CHECK(void) {
  fightSeqCriticalCheck();
  ws::advance(1);
}

void wsCmd05(void) {
  damage_step();
  ws::advance(1);
}

void WS_TYPE_CHECK(void) { fightSeqWazaTypeCalc(1, 1, 1, 0); }

void WS_DAMAGE_LOSS(void) {
  fightApplyDamageVariance(1, 1);
  FightOutVexlorn* attacker = role(17);
  FightOutVexlorn* defender = role(18);
  if (FightWaza* w = move_of(attacker)) {
    // The hook sees the damage after the spread and the clamps, so its answer isn't clamped again.
    // Simulations call fightApplyDamageVariance directly and don't pass through the hook.
    const s32 replaced = hook_damage(attacker, defender, s32(w->damage));
    if (replaced != s32(w->damage)) w->damage = u32(replaced);
  }
  ws::advance(1);
}

void WS_DAMAGE_LOSS_ONLY(void) {
  // The 0 leaves out the clamp of effect 101; condition 44 and the item can still keep the
  // defender at 1 HP.
  fightApplyDamageVariance(0, 1);
  ws::advance(1);
}

// The trial form: the script learns of a miss or no effect, while the damage in the move record
// stays unchanged.
void wsCmd4A(void) { fightSeqWazaTypeCalc(0, 1, 1, 0); }

}  // extern "C"

// Filled from the disc at their console addresses, in the byte order the code reads them.
VASK_DATA_PLAIN(lbl_80279ED0, 0x80279ED0, 34);
// The critical stages' denominators at their console address. Their count is the disc's
// own word, which decides the last stage that crits: the one word the critical check
// loads, the first call of its move-script command.
VASK_DATA_PLAIN(fight_waza_critical_data, 0x80478D58, 8);
VASK_DATA_SWAPPED(fight_waza_critical_data_number, 0, 4, 4);
VASK_DATA_AT_CODE(fight_waza_critical_data_number, fightSeqCriticalCheck, "load", 0);
VASK_DATA_CALLED(fightSeqCriticalCheck, WS_CRITICAL_CHECK, 1);
