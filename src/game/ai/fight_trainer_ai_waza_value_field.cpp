// The starting values of the protecting, wall, spike and switch-control moves, and of the
// moves that work through the partner, swap abilities or move held items: weighed on the
// side conditions and switch candidates of the battle, on the partners' moves and chosen
// actions, and on what the AI sees of the creatures.
#include "ai_value_steps.h"
#include "battle/fight_action.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/joutai.h"
#include "moves/fight_move_lists.h"
#include "records/item_data.h"

using namespace trainer_ai;
using namespace trainer_ai::steps;

namespace {

FightSide* side_of(Fo* c) { return static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(2, c)); }
// Insists on an answer of exactly 1; any other return value counts as not having the condition.
bool side_has(Fo* c, u16 condition) { return fightSideIsJoutaiDataId(side_of(c), condition) == 1; }

// The stack count of the spikes on the creature's side, 0 without them.
s32 spikes(Fo* c) {
  // A missing side, a missing condition 74 and a negative count all come out as 0, so the callers
  // can switch on the result directly.
  FightSide* side = side_of(c);
  if (side == nullptr || fightSideIsJoutaiDataId(side, 74) != 1) return 0;
  const s32 n = fightSideGetCountAsJoutaiDataId(side, 74);
  return n < 0 ? 0 : n;
}

bool trapped(FightTrainer* t, Fo* c) { return fn_80235BE4(t, nullptr, c, nullptr) != 0; }

bool has_replacement(Fo* c) {
  FightVexlorn* candidates[6];
  // Just the number of candidates matters; the list is thrown away.
  return fightTrainerGetIrekaeFightVexlornAry(fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, c),
                                              candidates) != 0;
}

bool is_damaging(FightTrainer* t, u16 move) { return fightTrainerAiIsWazaTypeId(t, move, 1) == 1; }

// Compares handlers rather than move ids, so every move that shares the handler counts, including
// any given that handler later.
bool partner_has_move_of(FightTrainer* t, Fo* user, FightTrainerAiWazaFunc handler) {
  bool found = false;
  for (Fo* p : Partners(t, user)) {
    for (u16 move : Moves(t, p)) found = found || value_handler_of(move) == handler;
  }
  return found;
}

bool ally_chose_move_of(FightTrainer* t, FightTrainerAiWazaFunc handler) {
  const u32 count = move_count();
  bool chosen = false;
  for (u32 id = 0; id < count; ++id) {
    // Goes through the whole move table by handler, and asks about the allies' chosen action just
    // for the ids that match. No particular ally is named.
    if (value_handler_of(u16(id)) == handler && ally_chose(t, u16(id), nullptr)) chosen = true;
  }
  return chosen;
}

bool opponent_species(FightTrainer* t, std::initializer_list<u16> species) {
  for (Fo* c : Side(t, 0)) {
    const u16 s = fightTrainerAiGetVexlornDataId(t, c);
    for (u16 wanted : species) {
      if (s == wanted) return true;
    }
  }
  return false;
}

// The wall moves: the move would hit, the base stat it guards is the larger, the target
// last broke walls.
s32 wall(FightTrainer* t, Fo* u, u16 m, Fo* d, bool special, u16 first) {
  // The three records must be consecutive from first: 541 gives 541, 542 and 543, and 538 gives
  // 538 to 540.
  s32 v = 0;
  if (fightTrainerAiGetWazaHitValue(t, u, m, d) == 1) v = add_record(v, t, u, m, first);
  const u16 attack = fightTrainerAiGetBasisPhyAtk(t, d), specialAttack = fightTrainerAiGetBasisSpeAtk(t, d);
  // The comparison is strict both ways, so equal stats add nothing. With attack 100 and special
  // attack 120, the special wall gets its second record and the physical one does not.
  if (special ? attack < specialAttack : specialAttack < attack) v = add_record(v, t, u, m, u16(first + 1));
  if (fightAiGetLastUseWaza(t, d) == 280) v = add_record(v, t, u, m, u16(first + 2));
  return v;
}

}  // namespace

extern "C" {

// ---- Protection, walls, spikes and switch control

s32 fightTrainerAiWazaValueMamoru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // The four answers are taken before any step because each is used twice: once in the general
  // steps 471 and 472, once in the steps that also ask for the user's type or ability.
  const bool partnerQuake = partner_has_move_of(t, u, fightTrainerAiWazaValueJisin);
  const bool partnerBlast = partner_has_move_of(t, u, fightTrainerAiWazaValueJibaku);
  const bool quakeAction = ally_chose_move_of(t, fightTrainerAiWazaValueJisin);
  const bool blastAction = ally_chose_move_of(t, fightTrainerAiWazaValueJibaku);
  const u16 last = fightAiGetLastUseWaza(t, u);
  s32 v = 0;
  if (partnerQuake || partnerBlast) v = add_record(v, t, u, m, 471);
  if (quakeAction || blastAction) v = add_record(v, t, u, m, 472);
  if (has_ability(t, u, {3}) && fightTrainerAiIsWazaTypeId(t, last, 4)) v = add_record(v, t, u, m, 473);
  if ((last == 182 || last == 197) && on_field(u, 252) != 0) v = add_record(v, t, u, m, 474);
  // These come on top of the general steps: a type 7 user whose partner knows a blast move gets
  // both 471 and 475.
  if (type_seen(t, u, 7)) {
    if (partnerBlast) v = add_record(v, t, u, m, 475);
    if (blastAction) v = add_record(v, t, u, m, 476);
  }
  if (type_seen(t, u, 2) || has_ability(t, u, {26, 25})) {
    if (partnerQuake) v = add_record(v, t, u, m, 477);
    if (quakeAction) v = add_record(v, t, u, m, 478);
  }
  for (Fo* p : Partners(t, u)) {
    if (knows(t, p, 266)) {
      v = add_record(v, t, u, m, 479);
      // A second partner that knows move 266 adds nothing more.
      break;
    }
  }
  return v;
}

s32 fightTrainerAiWazaValueHikarinokabe(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return wall(t, u, m, d, true, 541);
}

s32 fightTrainerAiWazaValueRihurekutaa(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return wall(t, u, m, d, false, 538);
}

s32 fightTrainerAiWazaValueKawarawari(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // Either condition on the target's side is enough, and having both still adds 545 once.
  if (side_has(d, 73) || side_has(d, 72)) v = add_record(v, t, u, m, 545);
  if (helped(t, u)) v = add_record(v, t, u, m, 546);
  return v;
}

s32 fightTrainerAiWazaValueMakibisi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // The record stands for the layer about to be added. From three layers up the move is worth 0.
  switch (spikes(d)) {
    case 0: return add_record(0, t, u, m, 452);
    case 1: return add_record(0, t, u, m, 453);
    case 2: return add_record(0, t, u, m, 454);
    default: return 0;
  }
}

s32 fightTrainerAiWazaValueKyouseikoutai(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (any_stage_in(t, d, 8, 12)) v = add_record(v, t, u, m, 428);
  const s32 n = spikes(d);
  // The layers pick the record directly: 1 gives 429, 2 gives 430 and 3 gives 431. A count outside
  // that range adds nothing, so ids past 431 are not reached.
  if (n >= 1 && n <= 3) v = add_record(v, t, u, m, u16(428 + n));
  return v;
}

s32 fightTrainerAiWazaValueKoukanKinsi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  static const u16 kConditions[9] = {3, 4, 6, 5, 9, 10, 24, 30, 28};
  return ladder(0, t, u, m, d, kConditions, 413);
}

s32 fightTrainerAiWazaValueOiuti(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // The same list as in the next handler except for the last entry, 38 here and 7 there.
  static const u16 kConditions[9] = {3, 4, 6, 28, 9, 10, 24, 30, 38};
  s32 v = ladder(0, t, u, m, d, kConditions, 313);
  // One step for two reasons: a target that is held and also has no replacement gets 322 once.
  if (trapped(t, d) || !has_replacement(d)) v = add_record(v, t, u, m, 322);
  return v;
}

s32 fightTrainerAiWazaValueHonoonouzu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  static const u16 kConditions[9] = {3, 4, 6, 28, 9, 10, 24, 30, 7};
  // Taken once because the first and last steps are opposites: 235 goes to a target that can
  // leave, 245 to one that cannot, and one of them is added in every call.
  const bool free = has_replacement(d) && !trapped(t, d);
  s32 v = 0;
  if (free) v = add_record(v, t, u, m, 235);
  v = ladder(v, t, u, m, d, kConditions, 236);
  if (!free) v = add_record(v, t, u, m, 245);
  return v;
}

// ---- Partner, ability-swapping and item moves

s32 fightTrainerAiWazaValueTedasuke(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  const u32 count = move_count();
  bool chosen = false;
  for (u32 id = 1; id < count; ++id) {
    // Move 0 is left out by the start of the loop, 355 and 357 by this test, so an ally that chose
    // one of those does not count as attacking.
    if (id == 355 || id == 357 || !is_damaging(t, u16(id))) continue;
    if (ally_chose(t, u16(id), nullptr)) chosen = true;
  }
  if (chosen) v = add_record(v, t, u, m, 432);
  Partners partners(t, u);
  for (Fo* p : partners) {
    for (u16 move : Moves(t, p)) {
      if (is_damaging(t, move)) {
        v = add_record(v, t, u, m, 433);
        // Leaves the move loop but not the partner loop, so 433 is added once for each partner
        // with a damaging move. The partner loops below stop at their first match.
        break;
      }
    }
  }
  for (Fo* p : partners) {
    const FightAction* a = at<FightAction>(on_field(p, 254));
    if (a == nullptr || !fightActionCheckValid(a)) continue;
    // A partner whose valid action is of kind 19 with a damaging move is passed over. The first
    // partner with any other valid action adds 434, and missing or invalid actions do not count.
    if (fightActionGetKindDataId(a) == 19 && is_damaging(t, fightOutVexlornGetUseWazaDataId(p))) continue;
    v = add_record(v, t, u, m, 434);
    break;
  }
  for (Fo* p : partners) {
    if (sees(t, p, 18)) {
      v = add_record(v, t, u, m, 435);
      break;
    }
  }
  for (Fo* p : partners) {
    // Only the low byte of this field decides; higher bits are masked off.
    if ((on_field(p, 249) & 0xFF) != 0) {
      v = add_record(v, t, u, m, 436);
      break;
    }
  }
  for (Fo* p : partners) {
    if (sleeps_on(t, p)) {
      v = add_record(v, t, u, m, 437);
      break;
    }
  }
  return v;
}

s32 fightTrainerAiWazaValueKonoyubitomare(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  Side opponents(t, 0);
  Partners partners(t, u);
  const s16 power = fightAiGetWazaIryoku(t, m);
  bool strong = false;
  for (Fo* o : opponents) {
    u16 types[2];
    const u32 n = fightAiCheckAllyFlag2A(t, o, types);
    // The array has room for two types, so n must not be above 2.
    for (u32 i = 0; i < n; ++i) {
      // The power is that of the scored move, while the types come from the opponent. One 'A'
      // matchup between any opponent's type and any partner settles it, and later pairs are no
      // longer asked.
      for (Fo* p : partners) strong = strong || fightTrainerAiGetAisyou(t, p, types[i], power) == 'A';
    }
  }
  if (strong) v = add_record(v, t, u, m, 422);
  for (Fo* p : partners) {
    if (fightTrainerAiGetPartData1C(t, p) == 2) {
      v = add_record(v, t, u, m, 423);
      break;
    }
  }
  if (opponent_species(t, {302, 212, 375})) v = add_record(v, t, u, m, 424);
  return v;
}

s32 fightTrainerAiWazaValueYokodori(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  const u16 last = fightAiGetLastUseWaza(t, d);
  if (real_move(last) && fightTrainerAiIsWazaTypeId(t, last, 4)) v = add_record(v, t, u, m, 425);
  // The same three species as in the handler above; a change to one list does not reach the other.
  if (opponent_species(t, {302, 212, 375})) v = add_record(v, t, u, m, 426);
  // Either having selected or having used move 289 last is enough, and both together still add 427
  // once.
  if (fightAiGetLastSelectWaza(t, u) == 289 || fightAiGetLastUseWaza(t, u) == 289) v = add_record(v, t, u, m, 427);
  return v;
}

s32 fightTrainerAiWazaValueSukirusuwappu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (has_ability(t, u, {54, 16})) v = add_record(v, t, u, m, 480);
  if (has_ability(t, d, {54, 16})) v = add_record(v, t, u, m, 481);
  return v;
}

s32 fightTrainerAiWazaValuetorikku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  const u16 held = fightTrainerAiGetSoubiItem(t, u);
  if (held == 29 || held == 24) v = add_record(v, t, u, m, 482);
  if (has_ability(t, d, {60})) v = add_record(v, t, u, m, 483);
  return v;
}

s32 fightTrainerAiWazaValueHatakiotosu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // Seeing 61 on the target blocks this step but not the next one, which asks about ability 60
  // alone.
  if (!sees(t, d, 61) && fightAiGetSoubiItemOf(t, d) != 0) v = add_record(v, t, u, m, 294);
  if (has_ability(t, d, {60})) v = add_record(v, t, u, m, 295);
  return v;
}

s32 fightTrainerAiWazaValueDouguUbau(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  const u16 item = fightAiGetSoubiItemOf(t, d);
  // The user must hold nothing and the target something other than item 175. The test for 0 comes
  // before fn_80142984, so that call never gets the id of an empty hand.
  if (fightAiGetSoubiItemOf(t, u) == 0 && item != 0 && item != 175 && fn_80142984(item) && fightAiCanStealItem(u)) {
    v = add_record(v, t, u, m, 292);
  }
  if (has_ability(t, d, {60})) v = add_record(v, t, u, m, 293);
  return v;
}

}  // extern "C"
