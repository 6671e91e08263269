// The starting values of moves tied to a major status condition or to confusion, and of the
// terrain move whose added effect follows the floor: a base step, the partner's help, the
// target's present state and the abilities that guard it, as far as the AI sees them.
#include "ai_value_steps.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_services.h"
#include "records/game_tables.h"

using namespace trainer_ai;
using namespace trainer_ai::steps;

namespace {

// Another creature of the opposing party than the target's own already has the condition.
bool party_has(FightTrainer* t, Fo* target, u16 condition) {
  // The call below is given no capacity, so this array has to be large enough for whatever number
  // of creatures it writes.
  FightVexlorn* party[24];
  // The 0 selects the opposing side; the own party is fetched with 1 in the same place.
  const u16 n = fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, party, 0, 1);
  // The target is a creature on the field while the list holds battle creatures, so the pointers
  // cannot be compared directly. Field 213 yields the value that is matched against the list
  // entries through a32.
  const u32 own = vexlornGetStatus(target, 0, 213, 0);
  for (u16 i = 0; i < n; ++i) {
    // The target's own entry is skipped first, so a condition on the target itself does not make
    // this true.
    if (a32(party[i]) != own && fn_802384B4(t, party[i], condition)) return true;
  }
  return false;
}

// Checks the whole opposing side on the field, not only the move's target. The braced list of a
// call lives until that call ends, so passing it by value is fine.
bool opponent_species(FightTrainer* t, std::initializer_list<u16> species) {
  for (Fo* c : Side(t, 0)) {
    const u16 s = fightTrainerAiGetVexlornDataId(t, c);
    for (u16 wanted : species) {
      if (s == wanted) return true;
    }
  }
  return false;
}

bool locked_on(FightTrainer* t, Fo* user, Fo* target) {
  // The parameter of condition 29 is read only after the condition is seen on the target, since it
  // has a meaning only while the condition is there.
  if (!sees(t, target, 29)) return false;
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  // The parameter has to name this user; a lock set by another creature does not count. Both sides
  // are cut to 16 signed bits, so that 65535 on one side and -1 on the other compare equal.
  return s16(fightOutVexlornGetJoutaiParam(target, 29)) ==
         s16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(user, fightType));
}

// The added-status rule: chance over the first record, the partner's help, then a target
// that is unhealthy or guarded by one of the abilities.
s32 added_status(FightTrainer* t, Fo* u, u16 m, Fo* d, u16 first, std::initializer_list<u16> guards) {
  // Takes three consecutive records from first, so 275 covers 275 to 277 and 260 covers 260 to
  // 262. The help record is added whole, the other two through add_chance.
  s32 v = add_chance(0, t, u, m, first);
  if (helped(t, u)) v = add_record(v, t, u, m, u16(first + 1));
  // One step covers both reasons: a target that is unhealthy and also guarded adds the third
  // record once.
  if (unhealthy(t, d) || has_ability(t, d, guards)) v = add_chance(v, t, u, m, u16(first + 2));
  return v;
}

s32 added_confusion(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  s32 v = add_chance(0, t, u, m, 227);
  if (helped(t, u)) v = add_record(v, t, u, m, 228);
  // The present condition and the guarding abilities are separate steps here, so a target in
  // condition 9 with ability 19 adds both 229 and 230, where the added-status rule would count
  // one.
  if (sees(t, d, 9)) v = add_chance(v, t, u, m, 229);
  if (has_ability(t, d, {19, 20})) v = add_chance(v, t, u, m, 230);
  return v;
}

// The terrain's sleep effect: no help step.
s32 terrain_sleep(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  s32 v = add_chance(0, t, u, m, 269);
  // Looks for condition 8 in the rest of the target's party, as the handler
  // fightTrainerAiWazaValueNemurare does, and this has to sit between the base and the guard step.
  if (party_has(t, d, 8)) v = add_chance(v, t, u, m, 270);
  if (unhealthy(t, d) || has_ability(t, d, {15, 19})) v = add_chance(v, t, u, m, 271);
  return v;
}

// The terrain's attack-lowering effect: records added whole.
s32 terrain_attack_down(FightTrainer* t, Fo* u, u16 m, Fo* d) {
  s32 v = add_record(0, t, u, m, 191);
  if (helped(t, u)) v = add_record(v, t, u, m, 192);
  // Stage 0 is the bottom of the scale, so the effect has nothing left to lower.
  if (fightTrainerAiGetAbicntPhyAtk(t, d) == 0) v = add_record(v, t, u, m, 193);
  if (has_ability(t, d, {29, 19, 73, 52})) v = add_record(v, t, u, m, 194);
  return v;
}

// The terrain's defence-, speed- and accuracy-lowering effects.
s32 terrain_lowering(FightTrainer* t, Fo* u, u16 m, Fo* d, u16 first, u8 stage, bool slowed,
                     std::initializer_list<u16> guards) {
  s32 v = add_chance(0, t, u, m, first);
  if (helped(t, u)) v = add_record(v, t, u, m, u16(first + 1));
  // The record positions depend on slowed. Without it, 195 gives 195 base, 196 help, 197 stage and
  // 198 abilities; with it, 199 gives 199 base, 200 help, 201 condition 5, 202 stage and 203
  // abilities.
  u16 next = u16(first + 2);
  if (slowed) {
    if (sees(t, d, 5)) v = add_record(v, t, u, m, next);
    // Advances whether or not condition 5 was seen, because the record keeps its place in the
    // block either way.
    ++next;
  }
  if (stage == 0) v = add_chance(v, t, u, m, next);
  if (has_ability(t, d, guards)) v = add_chance(v, t, u, m, u16(next + 1));
  return v;
}

}  // namespace

extern "C" {

// ---- Status moves

s32 fightTrainerAiWazaValueNemurare(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (!unhealthy(t, d)) v = add_record(v, t, u, m, 332);
  // Independent of the step before: a healthy target whose party already has another creature in
  // condition 8 adds both 332 and 333.
  if (party_has(t, d, 8)) v = add_record(v, t, u, m, 333);
  return v;
}

s32 fightTrainerAiWazaValueDoku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (opponent_species(t, {202, 213, 303, 360})) v = add_record(v, t, u, m, 533);
  // Move 287 is the one whose own value depends on its user being unhealthy. Only the target's
  // last move is read, while the species test above takes in the whole opposing side.
  if (fightAiGetLastUseWaza(t, d) == 287) v = add_record(v, t, u, m, 534);
  return v;
}

s32 fightTrainerAiWazaValueOnibi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (opponent_species(t, {202, 213, 303, 360})) v = add_record(v, t, u, m, 535);
  if (fightTrainerAiGetBasisSpeAtk(t, d) < fightTrainerAiGetBasisPhyAtk(t, d)) v = add_record(v, t, u, m, 536);
  if (fightAiGetLastUseWaza(t, d) == 287) v = add_record(v, t, u, m, 537);
  return v;
}

s32 fightTrainerAiWazaValueAkumu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // A target already seen in condition 23 makes the move worth 0.
  return sees(t, d, 23) ? 0 : add_record(0, t, u, m, 379);
}

// ---- Attacks with a status added effect

s32 fightTrainerAiWazaValueTuikaDoku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // Draws on the same records as effect 2 of the terrain move, so a change to 275 to 277 shifts
  // both.
  return added_status(t, u, m, d, 275, {17, 19});
}

s32 fightTrainerAiWazaValueDokudokunokiba(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // The conditions are those of the added-status rule, but all three records are added whole,
  // which is why the shared function is not used.
  s32 v = add_record(0, t, u, m, 282);
  if (helped(t, u)) v = add_record(v, t, u, m, 283);
  if (unhealthy(t, d) || has_ability(t, d, {17, 19})) v = add_record(v, t, u, m, 284);
  return v;
}

s32 fightTrainerAiWazaValuePoizunteeru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = add_record(0, t, u, m, 278);
  // Two records in a row are added without a condition. They are separate entries, and the value
  // needs both.
  v = add_record(v, t, u, m, 279);
  if (helped(t, u)) v = add_record(v, t, u, m, 280);
  if (unhealthy(t, d) || has_ability(t, d, {17, 19})) v = add_record(v, t, u, m, 281);
  return v;
}

s32 fightTrainerAiWazaValueTuikaMahi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return added_status(t, u, m, d, 260, {7, 19});
}

s32 fightTrainerAiWazaValueDenjihou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // There is no base step: the value starts at 0 and gets 263 once if the target outspeeds at
  // least one ally.
  for (Fo* ally : Side(t, 1)) {
    if (outspeeds(t, d, ally)) {
      v = add_record(v, t, u, m, 263);
      break;
    }
  }
  if (locked_on(t, u, d)) v = add_record(v, t, u, m, 264);
  if (unhealthy(t, d) || has_ability(t, d, {7, 19})) v = add_record(v, t, u, m, 265);
  return v;
}

s32 fightTrainerAiWazaValueTuikaKoori(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = add_chance(0, t, u, m, 256);
  if (helped(t, u)) v = add_record(v, t, u, m, 257);
  // This extra step between the help and the guard takes the block to four records, so the
  // three-record rule does not fit.
  if (party_has(t, d, 7)) v = add_chance(v, t, u, m, 258);
  if (unhealthy(t, d) || has_ability(t, d, {40, 19})) v = add_chance(v, t, u, m, 259);
  return v;
}

s32 fightTrainerAiWazaValueIryokuHonoo(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = add_chance(0, t, u, m, 231);
  if (helped(t, u)) v = add_record(v, t, u, m, 232);
  if (sees(t, d, 7)) v = add_record(v, t, u, m, 233);
  // Only ability 41 is listed here, whereas the handlers for rows 299 and 172 list 41 and 19.
  if (unhealthy(t, d) || has_ability(t, d, {41})) v = add_chance(v, t, u, m, 234);
  return v;
}

s32 fightTrainerAiWazaValueBureizukikku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = add_record(0, t, u, m, 251);
  v = add_record(v, t, u, m, 252);
  if (helped(t, u)) v = add_record(v, t, u, m, 253);
  if (sees(t, d, 7)) v = add_record(v, t, u, m, 254);
  if (unhealthy(t, d) || has_ability(t, d, {41, 19})) v = add_record(v, t, u, m, 255);
  return v;
}

s32 fightTrainerAiWazaValueJikokaitou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // Condition 7 is tested on both sides in this handler: on the user for 246 and on the target for
  // 249.
  if (sees(t, u, 7)) v = add_record(v, t, u, m, 246);
  v = add_chance(v, t, u, m, 247);
  if (helped(t, u)) v = add_record(v, t, u, m, 248);
  if (sees(t, d, 7)) v = add_record(v, t, u, m, 249);
  if (unhealthy(t, d) || has_ability(t, d, {41, 19})) v = add_chance(v, t, u, m, 250);
  return v;
}

s32 fightTrainerAiWazaValueToraiatakku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = add_record(0, t, u, m, 285);
  if (unhealthy(t, d)) v = add_record(v, t, u, m, 286);
  // Any one of the four abilities is enough, and an unhealthy target adds 286 separately from
  // this.
  if (has_ability(t, d, {19, 7, 41, 40})) v = add_record(v, t, u, m, 287);
  return v;
}

// ---- Confusing moves

s32 fightTrainerAiWazaValueTuikouKonran(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return added_confusion(t, u, m, d);
}

s32 fightTrainerAiWazaValueBakuretuPanti(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (locked_on(t, u, d)) v = add_record(v, t, u, m, 266);
  v = add_record(v, t, u, m, 267);
  // Being in condition 9 and having ability 20 share one record, unlike in the added confusion
  // rule, where they are two steps.
  if (sees(t, d, 9) || has_ability(t, d, {20})) v = add_record(v, t, u, m, 268);
  return v;
}

s32 fightTrainerAiWazaValueHurahuradansu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (fightFloorGetStatus(nullptr, 0, 24, 0) > 1) v = add_record(v, t, u, m, 455);
  // The list is built once and walked twice, because the item and the ability may belong to
  // different partners. One partner with both adds 456 and 457; two partners with the item add 456
  // once.
  Partners partners(t, u);
  for (Fo* p : partners) {
    const u16 held = fightTrainerAiGetSoubiItem(t, p);
    if (held == 8 || held == 9) {
      v = add_record(v, t, u, m, 456);
      break;
    }
  }
  for (Fo* p : partners) {
    if (has_ability(t, p, {20})) {
      v = add_record(v, t, u, m, 457);
      break;
    }
  }
  // Added for the mere presence of a partner. With none, 455 is the only record that can apply.
  if (partners.count != 0) v = add_record(v, t, u, m, 458);
  return v;
}

s32 fightTrainerAiWazaValueIbaru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  const u16 attack = fightTrainerAiGetBasisPhyAtk(t, d);
  // This comparison is the reverse of the one in the next handler; the defence test is the same.
  // With physical attack 80, special attack 100 and defence 70, this one adds 401 and 402, the
  // next one only 405.
  if (attack < fightTrainerAiGetBasisSpeAtk(t, d)) v = add_record(v, t, u, m, 401);
  if (fightTrainerAiGetBasisPhyDef(t, d) < attack) v = add_record(v, t, u, m, 402);
  if (has_ability(t, d, {20})) v = add_record(v, t, u, m, 403);
  return v;
}

s32 fightTrainerAiWazaValueOdareru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  const u16 attack = fightTrainerAiGetBasisPhyAtk(t, d);
  if (fightTrainerAiGetBasisSpeAtk(t, d) < attack) v = add_record(v, t, u, m, 404);
  if (fightTrainerAiGetBasisPhyDef(t, d) < attack) v = add_record(v, t, u, m, 405);
  if (has_ability(t, d, {20})) v = add_record(v, t, u, m, 406);
  return v;
}

// ---- The terrain move

s32 fightTrainerAiWazaValueHimitunotikara(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // The terrain number read from the floor is turned into an effect number, and the switch weighs
  // the move as that effect alone. An effect without a case gives 0.
  const u8 effect = u8(tikeiDataBiosGetFightKoukaId(u16(fightFloorGetStatus(nullptr, 0, 15, 0))));
  switch (effect) {
    case 1: return terrain_sleep(t, u, m, d);
    case 2: return added_status(t, u, m, d, 275, {17, 19});
    case 5: return added_status(t, u, m, d, 260, {7, 19});
    case 7: return added_confusion(t, u, m, d);
    case 8: return fightTrainerAiWazaValueTuikaHirumi(t, u, m, d);
    case 22: return terrain_attack_down(t, u, m, d);
    // The stage passed in has to belong to the stat the record block is about, as it decides the
    // step for stage 0. Only effect 24 sets the flag that inserts the extra record.
    case 23: return terrain_lowering(t, u, m, d, 195, fightTrainerAiGetAbicntPhyDef(t, d), false, {29, 19, 73});
    case 24: return terrain_lowering(t, u, m, d, 199, fightTrainerAiGetAbicntNimbleness(t, d), true, {29, 19, 73});
    case 27: return terrain_lowering(t, u, m, d, 219, fightTrainerAiGetAbicntAverage(t, d), false, {29, 19, 73, 51});
    default: return 0;
  }
}

}  // extern "C"
