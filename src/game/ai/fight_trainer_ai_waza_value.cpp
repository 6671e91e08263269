// The starting values of moves by what is special about them (the default value of plain
// attacks, the attacks that also strike the user's allies, the moves rated only by their
// hit).
#include "ai_internal.h"
#include "ai_value_steps.h"
#include "battle/fight_floor.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "records/vexlorn.h"
#include "records/game_tables.h"
#include "records/waza_data.h"
#include "kx/data_decl.h"
#include "kx/kx_math.h"

using namespace trainer_ai;
using namespace trainer_ai::steps;

namespace {

using Fo = FightOutVexlorn;

// The same three ids are tested in s_chosen and in allies_last. The lists have to stay equal, or
// the records for knowing, choosing and last using one of these moves would stand for different
// sets.
bool knows_s(FightTrainer* t, Fo* c) {
  const Moves moves(t, c);
  return moves.has(182) || moves.has(197) || moves.has(203);
}

// The trainer's side is searched once for the three moves (with no target named, a
// creature's check is a plain read of its action).
bool s_chosen(FightTrainer* t) {
  FightOutVexlorn* mine[8];
  // Unlike other_allies, this walk does not take the user out, so the user's own chosen action
  // counts as well when it is in the list.
  const u16 n = side_list(t, mine, 1);
  for (u16 i = 0; i < n; ++i) {
    for (u16 m : {182, 197, 203}) {
      if (fightOutVexlornIsFightActionAttackWazaOut(mine[i], m, nullptr)) return true;
    }
  }
  return false;
}

// Compares the damage the AI reckons for this move with status 131 of the creature. Equality
// counts: 40 damage against a status of 40 answers true.
bool would_faint(FightTrainer* t, Fo* user, u16 move, Fo* c) {
  return u32(fightTrainerAiGetWazaDamageValue(t, user, move, c, 0)) >=
         vexlornGetStatus(fightOutVexlornGetVexlornPtr(c), 0, 131, 0);
}

// The records of the allies' steps: 'C' matchup, 'B' matchup, knows S, S chosen, then
// (after the middle step) last move in S and would faint.
struct AllyRecords {
  // How often a record is added differs: immune, weak, lastMove and faints are added once for each
  // ally that matches, knows and chosen at most once per scoring. The initialisers are positional,
  // so reordering the fields would silently reassign the record ids.
  u16 immune, weak, knows, chosen, lastMove, faints;
};

// One pass per record keeps the steps grouped: with a first ally at 'B' and a second at 'C', the
// immune record is still applied before the weak one. A single merged loop would change that
// order.
s32 allies_first(FightTrainer* t, Fo* user, u16 move, const AllyRecords& r, Fo** others, u16 n, s32 v) {
  // Type and power depend on the user and the move, not on the ally, so they are taken once for
  // both matchup passes.
  const u16 type = fightTrainerAiGetWazaTenkouValue(t, move, user);
  const s32 power = fightAiGetWazaIryoku(t, move);
  for (u16 i = 0; i < n; ++i) {
    if (fightTrainerAiGetAisyou(t, others[i], type, power) == 'C') v = add_record(v, t, user, move, r.immune);
  }
  for (u16 i = 0; i < n; ++i) {
    if (fightTrainerAiGetAisyou(t, others[i], type, power) == 'B') v = add_record(v, t, user, move, r.weak);
  }
  for (u16 i = 0; i < n; ++i) {
    if (knows_s(t, others[i])) {
      v = add_record(v, t, user, move, r.knows);
      // One ally that knows such a move is enough, so the record is not added again for a second
      // one.
      break;
    }
  }
  return v;
}

// Runs after the caller's middle steps and carries on from the value they reached. Both passes go
// through the whole list, so two allies that would faint add the faints record twice.
s32 allies_last(FightTrainer* t, Fo* user, u16 move, const AllyRecords& r, Fo** others, u16 n, s32 v) {
  for (u16 i = 0; i < n; ++i) {
    const u16 last = fightAiGetLastUseWaza(t, others[i]);
    if (last == 182 || last == 197 || last == 203) v = add_record(v, t, user, move, r.lastMove);
  }
  for (u16 i = 0; i < n; ++i) {
    if (would_faint(t, user, move, others[i])) v = add_record(v, t, user, move, r.faints);
  }
  return v;
}

// The allies other than the user; answers whether there is any ally at all.
bool other_allies(FightTrainer* t, Fo* user, Fo** others, u16* n) {
  // The caller's array needs as much room as this one, since up to every listed creature can be
  // copied over. The count is set to 0 before the walk, so it is valid even when nobody is listed.
  Fo* allies[8];
  const u16 count = side_list(t, allies, 1);
  *n = 0;
  for (u16 i = 0; i < count; ++i) {
    if (allies[i] != user) others[(*n)++] = allies[i];
  }
  // The answer is about the unfiltered list. With the user as the only creature listed it is true
  // while n is 0; the callers then go into the ally steps, whose loops run zero times.
  return count != 0;
}

}  // namespace

extern "C" {

// Ignores its arguments and answers 0, the same value the other handlers start from before their
// first step.
s32 fightTrainerAiWazaValueNull(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*) { return 0; }

s32 fightTrainerAiWazaValueTuujouIryoku(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  return helped(t, user) ? add_record(0, t, user, move, 77) : 0;
}

s32 fightTrainerAiWazaValueToriaezutukae(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  return add_record(0, t, user, move, 371);
}

// Adds its steps in ascending record order: matchups and known moves, then the side's chosen
// action and the help step, then last moves and fainting. That order is why the ally steps are
// split into two functions.
s32 fightTrainerAiWazaValueJisin(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  // Record 173 is left out of the row because it belongs to the help step below, which does not
  // look at the list of other allies.
  static const AllyRecords r{169, 170, 171, 172, 174, 175};
  Fo* others[8];
  u16 n;
  const bool any = other_allies(t, user, others, &n);
  s32 v = 0;
  if (any) v = allies_first(t, user, move, r, others, n, v);
  if (s_chosen(t)) v = add_record(v, t, user, move, r.chosen);
  if (helped(t, user)) v = add_record(v, t, user, move, 173);
  // With no ally listed s_chosen has found nothing either, as it walks the same side, so the help
  // step is the one that can have changed the value.
  if (!any) return v;
  return allies_last(t, user, move, r, others, n, v);
}

s32 fightTrainerAiWazaValueJibaku(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  // The row jumps from 151 to 154 because 152 and 153 are the opponents' steps in the middle of
  // this handler.
  static const AllyRecords r{148, 149, 150, 151, 154, 155};
  Fo* others[8];
  u16 n;
  const bool any = other_allies(t, user, others, &n);
  s32 v = 0;
  if (any) v = allies_first(t, user, move, r, others, n, v);
  if (s_chosen(t)) v = add_record(v, t, user, move, r.chosen);
  Fo* opponents[8];
  const u16 count = side_list(t, opponents, 0);
  for (u16 i = 0; i < count; ++i) {
    // The first opponent in the list has its own record and any later one shares 153. With
    // condition 20 on both of two opponents, 152 and 153 are both added.
    if (fightTrainerAiIsVexlornJoutai(t, opponents[i], 20)) v = add_record(v, t, user, move, i == 0 ? 152 : 153);
  }
  if (!any) return v;
  return allies_last(t, user, move, r, others, n, v);
}

// ---- Moves that become, copy or weigh other moves

namespace {

// The moves whose values are being taken, the scored move first. Game data can lead the
// terrain's move and the move to mirror into each other for ever (a terrain move that
// mirrors, copying the nature-power move): a move already on the way in answers 0, and so
// does a way longer than the list, where the copies of copies would have run the stack out.
struct Following {
  // Entries below depth are the live ones. The scored move takes the first place, so at most seven
  // followed moves fit behind it.
  u16 moves[8];
  u32 depth;
};
// One list serves all trainers and creatures. It has to be empty between two outermost calls,
// which holds because follow takes off again everything it puts on.
Following g_following{};

// Gives the value of m in place of move. For A leading to B and B back to A, the outer call lists
// A and B; the inner call finds A already listed and answers 0, so the whole chain ends at 0 plus
// whatever B's handler adds itself.
s32 follow(FightTrainer* t, Fo* user, u16 move, u16 m, Fo* target) {
  const bool outermost = g_following.depth == 0;
  // Nested calls skip this, because their scored move was already listed as m by the call around
  // them. Depth alone tells the two cases apart.
  if (outermost) g_following.moves[g_following.depth++] = move;
  bool again = false;
  // The whole live list is compared, not just the last entry, so a loop over three or more moves
  // is caught too.
  for (u32 i = 0; i < g_following.depth; ++i) again = again || g_following.moves[i] == m;
  s32 v = 0;
  if (!again && g_following.depth < sizeof g_following.moves / sizeof g_following.moves[0]) {
    g_following.moves[g_following.depth++] = m;
    // Goes back through the common entry, so m gets its own handler, which may itself call follow
    // again. The entry is listed before the call, otherwise that nested call could not recognise
    // it.
    v = fn_8023CA9C(t, user, m, target);
    --g_following.depth;
  }
  // Takes off the scored move pushed above. Leaving it there would make the next scoring look
  // nested and start from a stale list.
  if (outermost) --g_following.depth;
  return v;
}

// ((d / 2) x 100 / hp) / record; a divisor of 0 (no HP, or the record at 0) gives 0.
s32 drain_delta(s32 d, u32 hp, s32 record) {
  // The record is a divisor here, so a larger record gives a smaller step. Each division drops its
  // remainder: d 45, hp 150 and record 5 give 22, then 2200 / 150 = 14, then 14 / 5 = 2.
  if (hp == 0 || record == 0) return 0;
  return ((d / 2) * 100 / s32(hp)) / record;
}

}  // namespace

// The common entry to a move's handler, used by follow as well. Unless the trainer's AI data has
// this flag at 1, every move starts at 0 and no handler runs.
s32 fn_8023CA9C(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  if (fightTrainerAiDataBiosGetWazaInitValueFlag(ai_data(t)) != 1) return 0;
  return value_handler_of(move)(t, user, move, target);
}

s32 fightTrainerAiWazaValueOomugaesi(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  // An answer of 0 means there is no move to follow, and the handler's own move would lead
  // straight back here. Both give 0 without touching the list.
  const u16 m = u16(fightTrainerAiCheckOumu(t, user));
  return m != 0 && m != move ? follow(t, user, move, m, target) : 0;
}

s32 fightTrainerAiWazaValueSizennotikara(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  // The move comes from the floor's status 15 through the terrain table, so neither the user nor
  // the target has a say in which move is weighed.
  const u16 m = tikeiDataBiosGetWazaId(u16(fightFloorGetStatus(nullptr, 0, 15, 0)));
  return m == move ? 0 : follow(t, user, move, m, target);
}

s32 fightTrainerAiWazaValueRandamuSentaku(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  const s32 drawn = s32(KXrand() & 0xFFFF);
  // The added 1 makes the record itself a possible result: a record of 9 gives a divisor of 10 and
  // steps from 0 to 9, and a drawn 65535 gives 5. A record of 0 always gives 0.
  const s32 divisor = record_value(459) + 1;
  // A record of -1 would divide by 0: that step adds nothing.
  const s32 delta = divisor != 0 ? drawn % divisor : 0;
  // The drawn step is passed in ready-made, while 459 still names the record it belongs to.
  return add_delta(0, t, user, move, 459, delta);
}

// Needs three things at once: the user is faster, the target's last used move is a real one, and
// that move is of kind 1. The next handler is its counterpart for moves that are not of kind 1.
s32 fightTrainerAiWazaValueKanasibari(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u16 last = fightAiGetLastUseWaza(t, target);
  if (outspeeds(t, user, target) && real_move(last) && fightTrainerAiIsWazaTypeId(t, last, 1)) {
    return add_record(0, t, user, move, 412);
  }
  return 0;
}

s32 fightTrainerAiWazaValueAnkooru(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  // Reads the move last selected, not the one last used, so the answer can differ from the handler
  // above when a selected move was not carried out.
  const u16 last = fightAiGetLastSelectWaza(t, target);
  if (outspeeds(t, user, target) && real_move(last) && !fightTrainerAiIsWazaTypeId(t, last, 1)) {
    return add_record(0, t, user, move, 400);
  }
  return 0;
}

s32 fightTrainerAiWazaValueUrami(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u16 last = fightAiGetLastUseWaza(t, target);
  if (!real_move(last) || !outspeeds(t, user, target)) return 0;
  // The lookup is by move id alone, with no creature passed. The limits give 407 for 0 to 5, 408
  // for 6 to 10 and nothing from 11 up.
  const u8 pp = fightAiGetWazaPp(t, last);
  if (pp < 6) return add_record(0, t, user, move, 407);
  if (pp <= 10) return add_record(0, t, user, move, 408);
  return 0;
}

s32 fightTrainerAiWazaValueRokkuon(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  s32 v = 0;
  if (!fightTrainerAiIsVexlornJoutai(t, target, 29)) v = add_record(v, t, user, move, 377);
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
  // At most one of the two steps is added. Condition 29 missing gives 377; present with the user's
  // own target id as its parameter gives 378; present because of another creature gives 0. Both
  // ids are cut to 16 signed bits so that they compare alike.
  if (fightTrainerAiIsVexlornJoutai(t, target, 29) &&
      s16(fightOutVexlornGetJoutaiParam(target, 29)) ==
          s16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(user, fightType))) {
    v = add_record(v, t, user, move, 378);
  }
  return v;
}

s32 fightTrainerAiWazaValueKituke(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  return fightTrainerAiIsVexlornJoutai(t, target, 5) ? add_record(0, t, user, move, 323) : 0;
}

s32 fightTrainerAiWazaValueYumekui(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const s32 d = fightTrainerAiGetWazaDamageValue(t, user, move, target, 1);
  // Record 547 does two jobs: its value is the divisor inside drain_delta and its id labels the
  // step. The user's HP is the measure, so the same damage weighs more for a creature with little
  // HP.
  s32 v = add_delta(0, t, user, move, 547, drain_delta(d, fn_802376EC(t, user), record_value(547)));
  if (helped(t, user)) v = add_record(v, t, user, move, 548);
  return v;
}

s32 fightTrainerAiWazaValueKyuusyuu(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const s32 d = fightTrainerAiGetWazaDamageValue(t, user, move, target, 1);
  // Same reckoning as in the handler above, with record 99 as the divisor.
  s32 v = add_delta(0, t, user, move, 99, drain_delta(d, fn_802376EC(t, user), record_value(99)));
  if (helped(t, user)) v = add_record(v, t, user, move, 100);
  if (fn_80237F74(t, target, 64)) v = add_record(v, t, user, move, 101);
  return v;
}

s32 fightTrainerAiWazaValueGamusyara(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u32 hp = fn_802376EC(t, user);
  // No HP of its own would divide by 0: that step adds nothing.
  const s32 delta = hp == 0 ? 0 : s32(fn_802376EC(t, target) / hp) * record_value(384);
  return add_delta(0, t, user, move, 384, delta);
}

// ---- Attacks with added effects

namespace {

// The stat-lowering added effects: first step, ally on 270, the target's stage at 0, guard
// abilities; `byChance` says whether the first, third and fourth steps are chance steps.
struct Lowering {
  // The rows below fill these by position, and a swapped pair of ids would still compile.
  u16 first, helped, bottom, guarded;
  u8 (*stage)(FightTrainer*, FightOutVexlorn*);
  // The list does not own its elements; they live as long as the braced row of the call. A
  // Lowering must therefore not be stored for use after the call.
  std::initializer_list<u16> abilities;
  bool byChance;
  u16 slowed;  // record of the speed handler's condition-5 step, 0 for none
};

s32 lowering(FightTrainer* t, Fo* user, u16 move, Fo* target, const Lowering& l) {
  // Chooses the kind of step for the first, bottom and guarded records. The help and slowed steps
  // bypass it and are plain in every row.
  auto step = [&](s32 v, u16 id) {
    return l.byChance ? add_chance(v, t, user, move, id) : add_record(v, t, user, move, id);
  };
  s32 v = step(0, l.first);
  if (helped(t, user)) v = add_record(v, t, user, move, l.helped);
  // The record id doubles as the switch: rows with 0 here never ask for the condition.
  if (l.slowed != 0 && fightTrainerAiIsVexlornJoutai(t, target, 5)) v = add_record(v, t, user, move, l.slowed);
  if (l.stage(t, target) == 0) v = step(v, l.bottom);
  if (has_ability(t, target, l.abilities)) v = step(v, l.guarded);
  return v;
}

}  // namespace

s32 fightTrainerAiWazaValueTuikouMeityuuDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return lowering(t, u, m, d, {219, 220, 221, 222, fightTrainerAiGetAbicntAverage, {29, 19, 73, 51}, true, 0});
}
s32 fightTrainerAiWazaValueTuikouTokubouDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return lowering(t, u, m, d, {215, 216, 217, 218, fightTrainerAiGetAbicntSpeDef, {29, 19, 73}, true, 0});
}
s32 fightTrainerAiWazaValueTuikouTokukouDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // Not a chance row: with false here the first, bottom and guarded steps are plain records, as in
  // the row of 191 to 194.
  return lowering(t, u, m, d, {211, 212, 213, 214, fightTrainerAiGetAbicntSpeAtk, {29, 19, 73}, false, 0});
}
s32 fightTrainerAiWazaValueTuikouSubayasaDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  // Record 201 sits in the last field, because it is the condition-5 step between help (200) and
  // bottom stage (202). This is the one row that fills it.
  return lowering(t, u, m, d, {199, 200, 202, 203, fightTrainerAiGetAbicntNimbleness, {29, 19, 73}, true, 201});
}
s32 fightTrainerAiWazaValueTuikouBougyoDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return lowering(t, u, m, d, {195, 196, 197, 198, fightTrainerAiGetAbicntPhyDef, {29, 19, 73}, true, 0});
}
s32 fightTrainerAiWazaValueOororabiimu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return lowering(t, u, m, d, {191, 192, 193, 194, fightTrainerAiGetAbicntPhyAtk, {29, 19, 73, 52}, false, 0});
}

s32 fightTrainerAiWazaValueTuikaHirumi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // A slower user skips the chance step and all the condition steps, and can still get the help
  // step after the block.
  if (outspeeds(t, u, d)) {
    v = add_chance(v, t, u, m, 176);
    static const u16 kSteps[][2] = {{3, 177}, {4, 178}, {6, 179},  {28, 180}, {24, 181},
                                    {5, 182}, {9, 183}, {10, 184}, {30, 185}};
    // There is no break, so the conditions add up: a target with 3 and 28 gets both 177 and 180.
    for (const auto& [condition, record] : kSteps) {
      if (fightTrainerAiIsVexlornJoutai(t, d, condition)) v = add_record(v, t, u, m, record);
    }
  }
  if (helped(t, u)) v = add_record(v, t, u, m, 186);
  return v;
}

s32 fightTrainerAiWazaValueSokubaku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u32 held = fn_80235BE4(t, nullptr, d, nullptr);
  FightVexlorn* candidates[6];
  // The candidates themselves are not used, just whether there are any. The array is there because
  // the call needs somewhere to write them.
  const bool canSwitch = fightTrainerGetIrekaeFightVexlornAry(
                             fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, d), candidates) != 0;
  s32 v = 0;
  // This test and the one for 168 at the end are exact opposites, so one of the two records is
  // added in every call.
  if (canSwitch && held == 0) v = add_record(v, t, u, m, 159);
  static const u16 kSteps[][2] = {{3, 160}, {4, 161}, {6, 162}, {9, 164}, {10, 165}, {24, 166}, {30, 167}, {28, 163}};
  for (const auto& [condition, record] : kSteps) {
    if (fightTrainerAiIsVexlornJoutai(t, d, condition)) v = add_record(v, t, u, m, record);
  }
  if (!canSwitch || held != 0) v = add_record(v, t, u, m, 168);
  return v;
}

// ---- HP-based, recoil and fixed-value moves

s32 fightTrainerAiWazaValueItamiwake(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u32 own = fightAiGetHpPercent(t, u), other = fightAiGetHpPercent(t, d);
  // The threefold tests come before the twofold ones, which they also satisfy. With own 20 and
  // other 70 the result is 381; with own 30 it is 380. If both are 0 this first test holds.
  if (other >= 3 * own) return add_record(0, t, u, m, 381);
  if (other >= 2 * own) return add_record(0, t, u, m, 380);
  if (own >= 3 * other) return add_record(0, t, u, m, 383);
  if (own >= 2 * other) return add_record(0, t, u, m, 382);
  return 0;
}

s32 fightTrainerAiWazaValueIkarinomaeba(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return hp_at_least(t, d, 0.5f) ? add_record(0, t, u, m, 399) : 0;
}

s32 fightTrainerAiWazaValueTeiryouDameeji(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  return fightTrainerAiGetVexlornDataId(t, d) == 213 ? add_record(0, t, u, m, 544) : 0;
}

s32 fightTrainerAiWazaValueMitizure(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // The lowest limit goes first, since a user at 8 percent passes all three tests and should get
  // 411 alone.
  if (hp_at_most(t, u, 0.1f)) return add_record(0, t, u, m, 411);
  if (hp_at_most(t, u, 0.3f)) return add_record(0, t, u, m, 410);
  if (hp_at_most(t, u, 0.5f)) return add_record(0, t, u, m, 409);
  return 0;
}

s32 fightTrainerAiWazaValueHandou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (helped(t, u)) v = add_record(v, t, u, m, 272);
  if (fn_80237F74(t, u, 54)) v = add_record(v, t, u, m, 273);
  return add_record(v, t, u, m, 274);
}

s32 fightTrainerAiWazaValueKiaipanti(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (fightAiGetLastUseWaza(t, u) == 279) v = add_record(v, t, u, m, 91);
  Fo* opponents[8];
  const u16 n = side_list(t, opponents, 0);
  // Condition 8 is looked for on all opponents before 7, which keeps 92 ahead of 93. The break
  // leaves just the inner loop, so both records can be added, each at most once.
  for (u16 condition : {8, 7}) {
    for (u16 i = 0; i < n; ++i) {
      if (fightTrainerAiIsVexlornJoutai(t, opponents[i], condition)) {
        v = add_record(v, t, u, m, condition == 8 ? 92 : 93);
        break;
      }
    }
  }
  return add_record(v, t, u, m, 94);
}

s32 fightTrainerAiWazaValueItigekihissatu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return add_record(0, t, u, m, 309);
}

// ---- Weather, healing and sleep-related moves

namespace {

// The two readers differ in the last argument alone. The rain handler below asks for the raw
// weather; the other weather handlers go by the seen one.
u32 weather_seen(FightTrainer* t) { return fightTrainerAiGetNowTenkou(t, nullptr, 1); }
u32 weather_raw(FightTrainer* t) { return fightTrainerAiGetNowTenkou(t, nullptr, 0); }

}  // namespace

s32 fightTrainerAiWazaValueAmagoi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (weather_raw(t) != 2) v = add_record(v, t, u, m, 334);
  FightVexlorn* party[24];
  const u16 n = fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, party, 1, 1);
  for (u16 i = 0; i < n; ++i) {
    // Any one of the three properties on any one party member is enough, and the break keeps 335
    // from being added for each further member. The walk covers the trainer's party, not just the
    // creatures on the field.
    if (fightTrainerAiGetVexlornZokusei(t, party[i], 11) || fightTrainerAiIsVexlornTokusei(t, party[i], 33) ||
        fightTrainerAiIsVexlornTokusei(t, party[i], 44)) {
      v = add_record(v, t, u, m, 335);
      break;
    }
  }
  for (u16 i = 0; i < n; ++i) {
    if (fightTrainerAiGetVexlornDataId2(t, party[i]) == 385) {
      v = add_record(v, t, u, m, 336);
      break;
    }
  }
  // The counterpart of the first step: weather 2 gives 337, anything else gives 334.
  if (weather_raw(t) == 2) v = add_record(v, t, u, m, 337);
  return v;
}

s32 fightTrainerAiWazaValueUezaabooru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  switch (weather_seen(t)) {
    case 1:
    case 2: return add_record(0, t, u, m, 310);
    // Weathers 3 and 4 map to 312 and 311, so the record cannot be reckoned from the weather
    // number.
    case 4: return add_record(0, t, u, m, 311);
    case 3: return add_record(0, t, u, m, 312);
    default: return 0;
  }
}

s32 fightTrainerAiWazaValueSooraabiimu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  const u32 w = weather_seen(t);
  s32 v = 0;
  // Weathers 0, 1 and 2 to 4 exclude each other, so at most one of 288, 290 and 291 is added. The
  // help step is independent of them.
  if (w == 1) v = add_record(v, t, u, m, 288);
  if (helped(t, u)) v = add_record(v, t, u, m, 289);
  if (w >= 2 && w <= 4) v = add_record(v, t, u, m, 290);
  if (w == 0) v = add_record(v, t, u, m, 291);
  return v;
}

s32 fightTrainerAiWazaValueKaihuku1(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  const u32 w = weather_seen(t);
  s32 v = 0;
  if (w == 1) v = add_record(v, t, u, m, 324);
  if (hp_at_most(t, u, 0.5f)) v = add_record(v, t, u, m, 325);
  if (w >= 2 && w <= 4) v = add_record(v, t, u, m, 326);
  return v;
}

s32 fightTrainerAiWazaValueKaihuku2(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return hp_at_most(t, u, 0.5f) ? add_record(0, t, u, m, 327) : 0;
}

s32 fightTrainerAiWazaValueNemuru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  const u16 held = fightTrainerAiGetSoubiItem(t, u);
  if (held == 3 || held == 9) v = add_record(v, t, u, m, 328);
  if (hp_at_most(t, u, 0.5f)) v = add_record(v, t, u, m, 329);
  // The item, HP and status steps are independent and can all add up, and 331 follows in every
  // case.
  if (!fightTrainerAiIsJoutaiNormal(t, u)) v = add_record(v, t, u, m, 330);
  return add_record(v, t, u, m, 331);
}

s32 fightTrainerAiWazaValueNemuriKoudou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // Without condition 8 the move is worth 0. With it, sleeps_on decides between the two records.
  if (!fightTrainerAiIsVexlornJoutai(t, u, 8)) return 0;
  return add_record(0, t, u, m, sleeps_on(t, u) ? 464 : 465);
}

s32 fightTrainerAiWazaValueSawagu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  Fo* partners[8];
  u16 n;
  // The answer can be ignored here because n is set to 0 in any case, and both loops then do
  // nothing.
  other_allies(t, u, partners, &n);
  s32 v = 0;
  for (u16 i = 0; i < n; ++i) {
    if (sleeps_on(t, partners[i])) {
      v = add_record(v, t, u, m, 460);
      break;
    }
  }
  for (u16 i = 0; i < n; ++i) {
    if (knows(t, partners[i], 156)) {
      v = add_record(v, t, u, m, 461);
      break;
    }
  }
  if (sleeps_on(t, d)) v = add_record(v, t, u, m, 462);
  return v;
}

s32 fightTrainerAiWazaValueMigawari(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return hp_at_least(t, u, 0.8f) ? add_record(0, t, u, m, 463) : 0;
}

// ---- Priority, accuracy and counter moves

namespace {
u32 turns_out(Fo* c) { return vexlornGetStatus(c, 0, 237, 0); }
}  // namespace

s32 fightTrainerAiWazaValueNekodamasi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (turns_out(u) != 0) v = add_record(v, t, u, m, 189);
  // Two alternatives for a single step: a target that matches both 39 and 19 still adds 190 once.
  if (fn_80237F74(t, d, 39) || fn_80237F74(t, d, 19)) v = add_record(v, t, u, m, 190);
  return v;
}

s32 fightTrainerAiWazaValueAteminage(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  // Both comparisons leave out 6: avoidance 7 with average 5 adds 88 and 89, while 6 and 6 add
  // neither. The handler below uses the same limits.
  if (fightTrainerAiGetAbicntAvoid(t, d) > 6) v = add_record(v, t, u, m, 88);
  if (fightTrainerAiGetAbicntAverage(t, u) < 6) v = add_record(v, t, u, m, 89);
  return add_record(v, t, u, m, 90);
}

s32 fightTrainerAiWazaValueHittyuu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetAbicntAvoid(t, d) > 6) v = add_record(v, t, u, m, 78);
  if (fightTrainerAiGetAbicntAverage(t, u) < 6) v = add_record(v, t, u, m, 79);
  if (helped(t, u)) v = add_record(v, t, u, m, 80);
  return v;
}

s32 fightTrainerAiWazaValueRibenji(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u16 last = fightAiGetLastUseWaza(t, d);
  s32 v = 0;
  if (real_move(last) && fightTrainerAiIsWazaTypeId(t, last, 1)) v = add_record(v, t, u, m, 86);
  // Added whatever the target did last, so the record before it is a bonus for a last move of kind
  // 1.
  return add_record(v, t, u, m, 87);
}

s32 fightTrainerAiWazaValueTokubetuYuusen(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return add_record(0, t, u, m, 85);
}

s32 fightTrainerAiWazaValueKouPuraioritii(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = add_record(0, t, u, m, 83);
  if (helped(t, u)) v = add_record(v, t, u, m, 84);
  return v;
}

s32 fightTrainerAiWazaValueMajikkukooto(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  // Uses the same status as the 189 step above: at 0 the move gets no value at all.
  return turns_out(u) == 0 ? 0 : add_record(0, t, u, m, 358);
}

s32 fightTrainerAiWazaValueMiyaburu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetZokusei(t, d, 7)) v = add_record(v, t, u, m, 359);
  // Starts at 8, one higher than the avoidance tests above, so a stage of 7 adds nothing here.
  if (fightTrainerAiGetAbicntAvoid(t, d) >= 8) v = add_record(v, t, u, m, 360);
  if (fightTrainerAiIsVexlornJoutai(t, d, 25)) v = add_record(v, t, u, m, 361);
  return v;
}

}  // extern "C"

// The random pick's value handler (a bound row of the moves' handlers) draws before
// anything else: the engine's random number is its first call.
VASK_DATA_CALLED(KXrand, fightTrainerAiWazaValueRandamuSentaku, 1);
