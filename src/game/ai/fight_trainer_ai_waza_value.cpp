// The starting values of moves by what is special about them (the default value of plain
// attacks, the attacks that also strike the user's allies, the moves rated only by their
// hit), and the per-move handler table that names every row's value, hit and damage
// handler, filled here where the disc's relocation has not filled it.
#include "ai_internal.h"
#include "battle/fight_floor.h"
#include "battle/fight_presentation.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "records/vexlorn.h"
#include "records/game_tables.h"
#include "records/waza_data.h"
#include "kx/kx_math.h"

using namespace trainer_ai;

namespace {

using Fo = FightOutVexlorn;

// Some creature of the trainer's side has chosen move 270 aimed at the user.
bool ally_on_270(FightTrainer* t, Fo* user) {
  return fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(nullptr, t, 1, 1, 270, user) == 1;
}

bool knows_s(FightTrainer* t, Fo* c) {
  u16 moves[10];
  s16 slots[10];
  const u32 n = fightTrainerAiGetFightVexlornWazaAry(t, c, moves, slots, 1);
  for (u32 i = 0; i < n; ++i) {
    if (moves[i] == 182 || moves[i] == 197 || moves[i] == 203) return true;
  }
  return false;
}

bool s_chosen(FightTrainer* t) {
  for (u16 m : {182, 197, 203}) {
    if (fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(nullptr, t, 1, 1, m, nullptr)) return true;
  }
  return false;
}

bool would_faint(FightTrainer* t, Fo* user, u16 move, Fo* c) {
  return u32(fightTrainerAiGetWazaDamageValue(t, user, move, c, 0)) >=
         vexlornGetStatus(fightOutVexlornGetVexlornPtr(c), 0, 131, 0);
}

// The records of the allies' steps: 'C' matchup, 'B' matchup, knows S, S chosen, then
// (after the middle step) last move in S and would faint.
struct AllyRecords {
  u16 immune, weak, knows, chosen, lastMove, faints;
};

s32 allies_first(FightTrainer* t, Fo* user, u16 move, const AllyRecords& r, Fo** others, u16 n, s32 v) {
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
      break;
    }
  }
  return v;
}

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
  Fo* allies[8];
  const u16 count = side_list(t, allies, 1);
  *n = 0;
  for (u16 i = 0; i < count; ++i) {
    if (allies[i] != user) others[(*n)++] = allies[i];
  }
  return count != 0;
}

}  // namespace

extern "C" {

s32 fightTrainerAiWazaValueNull(FightTrainer*, FightOutVexlorn*, u16, FightOutVexlorn*) { return 0; }

s32 fightTrainerAiWazaValueTuujouIryoku(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  return ally_on_270(t, user) ? add_record(0, t, user, move, 77) : 0;
}

s32 fightTrainerAiWazaValueToriaezutukae(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  return add_record(0, t, user, move, 371);
}

s32 fightTrainerAiWazaValueJisin(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  static const AllyRecords r{169, 170, 171, 172, 174, 175};
  Fo* others[8];
  u16 n;
  const bool any = other_allies(t, user, others, &n);
  s32 v = 0;
  if (any) v = allies_first(t, user, move, r, others, n, v);
  if (s_chosen(t)) v = add_record(v, t, user, move, r.chosen);
  if (ally_on_270(t, user)) v = add_record(v, t, user, move, 173);
  if (!any) return v;
  return allies_last(t, user, move, r, others, n, v);
}

s32 fightTrainerAiWazaValueJibaku(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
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
    if (fightTrainerAiIsVexlornJoutai(t, opponents[i], 20)) v = add_record(v, t, user, move, i == 0 ? 152 : 153);
  }
  if (!any) return v;
  return allies_last(t, user, move, r, others, n, v);
}

// ---- Moves that become, copy or weigh other moves

namespace {

// One step into the move another move turns into at most: game data could lead the
// terrain's move or the move to mirror back to the move itself for ever.
u32 g_following = 0;

s32 follow(FightTrainer* t, Fo* user, u16 m, Fo* target) {
  if (g_following != 0) return 0;
  ++g_following;
  const s32 v = fn_8023CA9C(t, user, m, target);
  --g_following;
  return v;
}

bool real_move(u16 m) { return m != 0 && m != 0xFFFF && m != 355 && m != 357; }
bool faster(FightTrainer* t, Fo* a, Fo* b) { return fightTrainerAiIsFasterBasis(t, a, b) > 0; }

// value + delta of a record used as a divisor or factor, with its debug text.
s32 add_delta(s32 value, FightTrainer* t, Fo* user, u16 move, u16 id, s32 delta) {
  value = fightTrainerAiAddValue(value, delta);
  fn_80239CCC(60516, t, record_of(user), nullptr, nullptr, move, 0, id, delta);
  return value;
}

s32 record_value(u16 id) { return s32(fightTrainerGetStatus(nullptr, id, 62, 0)); }

// ((d / 2) x 100 / hp) / record; a divisor of 0 (no HP, or the record at 0) gives 0.
s32 drain_delta(s32 d, u32 hp, s32 record) {
  if (hp == 0 || record == 0) return 0;
  return ((d / 2) * 100 / s32(hp)) / record;
}

}  // namespace

s32 fn_8023CA9C(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  if (fightTrainerAiDataBiosGetWazaInitValueFlag(ai_data(t)) != 1) return 0;
  const u32 address = wazaGetStatus(nullptr, move, 28, 0);
  FightTrainerAiWazaFunc f = address != 0 ? reinterpret_cast<FightTrainerAiWazaFunc>(uintptr_t(address))
                                          : fightTrainerAiWazaValueNull;
  return f(t, user, move, target);
}

s32 fightTrainerAiWazaValueOomugaesi(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  if (g_following != 0) return 0;
  const u16 m = u16(fightTrainerAiCheckOumu(t, user));
  return m != 0 && m != move ? follow(t, user, m, target) : 0;
}

s32 fightTrainerAiWazaValueSizennotikara(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u16 m = tikeiDataBiosGetWazaId(u16(fightFloorGetStatus(nullptr, 0, 15, 0)));
  return m == move ? 0 : follow(t, user, m, target);
}

s32 fightTrainerAiWazaValueRandamuSentaku(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn*) {
  const s32 drawn = s32(KXrand() & 0xFFFF);
  const s32 divisor = record_value(459) + 1;
  // A record of -1 would divide by 0: that step adds nothing.
  const s32 delta = divisor != 0 ? drawn % divisor : 0;
  return add_delta(0, t, user, move, 459, delta);
}

s32 fightTrainerAiWazaValueKanasibari(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u16 last = fightAiGetLastUseWaza(t, target);
  if (faster(t, user, target) && real_move(last) && fightTrainerAiIsWazaTypeId(t, last, 1)) {
    return add_record(0, t, user, move, 412);
  }
  return 0;
}

s32 fightTrainerAiWazaValueAnkooru(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u16 last = fightAiGetLastSelectWaza(t, target);
  if (faster(t, user, target) && real_move(last) && !fightTrainerAiIsWazaTypeId(t, last, 1)) {
    return add_record(0, t, user, move, 400);
  }
  return 0;
}

s32 fightTrainerAiWazaValueUrami(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const u16 last = fightAiGetLastUseWaza(t, target);
  if (!real_move(last) || !faster(t, user, target)) return 0;
  const u8 pp = fightAiGetWazaPp(t, last);
  if (pp < 6) return add_record(0, t, user, move, 407);
  if (pp <= 10) return add_record(0, t, user, move, 408);
  return 0;
}

s32 fightTrainerAiWazaValueRokkuon(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  s32 v = 0;
  if (!fightTrainerAiIsVexlornJoutai(t, target, 29)) v = add_record(v, t, user, move, 377);
  const u32 fightType = fightFloorGetStatus(nullptr, 0, 20, 0);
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
  s32 v = add_delta(0, t, user, move, 547, drain_delta(d, fn_802376EC(t, user), record_value(547)));
  if (ally_on_270(t, user)) v = add_record(v, t, user, move, 548);
  return v;
}

s32 fightTrainerAiWazaValueKyuusyuu(FightTrainer* t, FightOutVexlorn* user, u16 move, FightOutVexlorn* target) {
  const s32 d = fightTrainerAiGetWazaDamageValue(t, user, move, target, 1);
  s32 v = add_delta(0, t, user, move, 99, drain_delta(d, fn_802376EC(t, user), record_value(99)));
  if (ally_on_270(t, user)) v = add_record(v, t, user, move, 100);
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

// The move's added-effect chance divided by record n; a record of 0 adds nothing.
s32 chance(FightTrainer* t, Fo* user, u16 move, u16 id, s32 v) {
  const s32 divisor = record_value(id);
  const s32 delta = divisor != 0 ? s32(fightAiGetWazaAddFightKoukaAvg(t, move)) / divisor : 0;
  return add_delta(v, t, user, move, id, delta);
}

bool guards(FightTrainer* t, Fo* target, std::initializer_list<u16> abilities) {
  for (u16 a : abilities) {
    if (fn_80237F74(t, target, a)) return true;
  }
  return false;
}

// The stat-lowering added effects: first step, ally on 270, the target's stage at 0, guard
// abilities; `byChance` says whether the first, third and fourth steps are chance steps.
struct Lowering {
  u16 first, helped, bottom, guarded;
  u8 (*stage)(FightTrainer*, FightOutVexlorn*);
  std::initializer_list<u16> abilities;
  bool byChance;
  u16 slowed;  // record of the speed handler's condition-5 step, 0 for none
};

s32 lowering(FightTrainer* t, Fo* user, u16 move, Fo* target, const Lowering& l) {
  auto step = [&](s32 v, u16 id) { return l.byChance ? chance(t, user, move, id, v) : add_record(v, t, user, move, id); };
  s32 v = step(0, l.first);
  if (ally_on_270(t, user)) v = add_record(v, t, user, move, l.helped);
  if (l.slowed != 0 && fightTrainerAiIsVexlornJoutai(t, target, 5)) v = add_record(v, t, user, move, l.slowed);
  if (l.stage(t, target) == 0) v = step(v, l.bottom);
  if (guards(t, target, l.abilities)) v = step(v, l.guarded);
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
  return lowering(t, u, m, d, {211, 212, 213, 214, fightTrainerAiGetAbicntSpeAtk, {29, 19, 73}, false, 0});
}
s32 fightTrainerAiWazaValueTuikouSubayasaDaun(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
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
  if (faster(t, u, d)) {
    v = chance(t, u, m, 176, v);
    static const u16 kSteps[][2] = {{3, 177}, {4, 178}, {6, 179}, {28, 180}, {24, 181},
                                    {5, 182}, {9, 183}, {10, 184}, {30, 185}};
    for (const auto& [condition, record] : kSteps) {
      if (fightTrainerAiIsVexlornJoutai(t, d, condition)) v = add_record(v, t, u, m, record);
    }
  }
  if (ally_on_270(t, u)) v = add_record(v, t, u, m, 186);
  return v;
}

s32 fightTrainerAiWazaValueSokubaku(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u32 held = fn_80235BE4(t, nullptr, d, nullptr);
  FightVexlorn* candidates[6];
  const bool canSwitch =
      fightTrainerGetIrekaeFightVexlornAry(fightFloorGetFightOutVexlornPtrToFightTrainerPtr(nullptr, d), candidates) != 0;
  s32 v = 0;
  if (canSwitch && held == 0) v = add_record(v, t, u, m, 159);
  static const u16 kSteps[][2] = {{3, 160}, {4, 161}, {6, 162}, {9, 164}, {10, 165}, {24, 166}, {30, 167}, {28, 163}};
  for (const auto& [condition, record] : kSteps) {
    if (fightTrainerAiIsVexlornJoutai(t, d, condition)) v = add_record(v, t, u, m, record);
  }
  if (!canSwitch || held != 0) v = add_record(v, t, u, m, 168);
  return v;
}

// ---- HP-based, recoil and fixed-value moves

namespace {
bool hp_at_least(FightTrainer* t, Fo* c, f32 ratio) { return fightTrainerAiGetHpPercent(t, c, 1, ratio) == 1; }
bool hp_at_most(FightTrainer* t, Fo* c, f32 ratio) { return fightTrainerAiGetHpPercent(t, c, -1, ratio) == 1; }
}  // namespace

s32 fightTrainerAiWazaValueItamiwake(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u32 own = fightAiGetHpPercent(t, u), other = fightAiGetHpPercent(t, d);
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
  if (hp_at_most(t, u, 0.1f)) return add_record(0, t, u, m, 411);
  if (hp_at_most(t, u, 0.3f)) return add_record(0, t, u, m, 410);
  if (hp_at_most(t, u, 0.5f)) return add_record(0, t, u, m, 409);
  return 0;
}

s32 fightTrainerAiWazaValueHandou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (ally_on_270(t, u)) v = add_record(v, t, u, m, 272);
  if (fn_80237F74(t, u, 54)) v = add_record(v, t, u, m, 273);
  return add_record(v, t, u, m, 274);
}

s32 fightTrainerAiWazaValueKiaipanti(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (fightAiGetLastUseWaza(t, u) == 279) v = add_record(v, t, u, m, 91);
  Fo* opponents[8];
  const u16 n = side_list(t, opponents, 0);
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

u32 weather_seen(FightTrainer* t) { return fightTrainerAiGetNowTenkou(t, nullptr, 1); }
u32 weather_raw(FightTrainer* t) { return fightTrainerAiGetNowTenkou(t, nullptr, 0); }

bool sleeps_on(FightTrainer* t, Fo* c) {
  if (!fightTrainerAiIsVexlornJoutai(t, c, 8)) return false;
  const s32 now = s8(fightOutVexlornGetNowKaisuuJoutaiDataId(c, 8)) + 1 + (fn_80237F74(t, c, 48) ? 1 : 0);
  return s8(now) < s8(fightOutVexlornGetKaisuuJoutaiDataId(c, 8));
}

bool knows(FightTrainer* t, Fo* c, u16 move) {
  u16 moves[10];
  s16 slots[10];
  const u32 n = fightTrainerAiGetFightVexlornWazaAry(t, c, moves, slots, 1);
  for (u32 i = 0; i < n; ++i) {
    if (moves[i] == move) return true;
  }
  return false;
}

}  // namespace

s32 fightTrainerAiWazaValueAmagoi(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = 0;
  if (weather_raw(t) != 2) v = add_record(v, t, u, m, 334);
  FightVexlorn* party[24];
  const u16 n = fightFloorGetFightTrainerFightVexlornPtrAry(nullptr, t, party, 1, 1);
  for (u16 i = 0; i < n; ++i) {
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
  if (weather_raw(t) == 2) v = add_record(v, t, u, m, 337);
  return v;
}

s32 fightTrainerAiWazaValueUezaabooru(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  switch (weather_seen(t)) {
    case 1:
    case 2: return add_record(0, t, u, m, 310);
    case 4: return add_record(0, t, u, m, 311);
    case 3: return add_record(0, t, u, m, 312);
    default: return 0;
  }
}

s32 fightTrainerAiWazaValueSooraabiimu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  const u32 w = weather_seen(t);
  s32 v = 0;
  if (w == 1) v = add_record(v, t, u, m, 288);
  if (ally_on_270(t, u)) v = add_record(v, t, u, m, 289);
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
  if (!fightTrainerAiIsJoutaiNormal(t, u)) v = add_record(v, t, u, m, 330);
  return add_record(v, t, u, m, 331);
}

s32 fightTrainerAiWazaValueNemuriKoudou(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  if (!fightTrainerAiIsVexlornJoutai(t, u, 8)) return 0;
  return add_record(0, t, u, m, sleeps_on(t, u) ? 464 : 465);
}

s32 fightTrainerAiWazaValueSawagu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  Fo* partners[8];
  u16 n;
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
  if (fn_80237F74(t, d, 39) || fn_80237F74(t, d, 19)) v = add_record(v, t, u, m, 190);
  return v;
}

s32 fightTrainerAiWazaValueAteminage(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetAbicntAvoid(t, d) > 6) v = add_record(v, t, u, m, 88);
  if (fightTrainerAiGetAbicntAverage(t, u) < 6) v = add_record(v, t, u, m, 89);
  return add_record(v, t, u, m, 90);
}

s32 fightTrainerAiWazaValueHittyuu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetAbicntAvoid(t, d) > 6) v = add_record(v, t, u, m, 78);
  if (fightTrainerAiGetAbicntAverage(t, u) < 6) v = add_record(v, t, u, m, 79);
  if (ally_on_270(t, u)) v = add_record(v, t, u, m, 80);
  return v;
}

s32 fightTrainerAiWazaValueRibenji(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  const u16 last = fightAiGetLastUseWaza(t, d);
  s32 v = 0;
  if (real_move(last) && fightTrainerAiIsWazaTypeId(t, last, 1)) v = add_record(v, t, u, m, 86);
  return add_record(v, t, u, m, 87);
}

s32 fightTrainerAiWazaValueTokubetuYuusen(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return add_record(0, t, u, m, 85);
}

s32 fightTrainerAiWazaValueKouPuraioritii(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  s32 v = add_record(0, t, u, m, 83);
  if (ally_on_270(t, u)) v = add_record(v, t, u, m, 84);
  return v;
}

s32 fightTrainerAiWazaValueMajikkukooto(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn*) {
  return turns_out(u) == 0 ? 0 : add_record(0, t, u, m, 358);
}

s32 fightTrainerAiWazaValueMiyaburu(FightTrainer* t, FightOutVexlorn* u, u16 m, FightOutVexlorn* d) {
  s32 v = 0;
  if (fightTrainerAiGetZokusei(t, d, 7)) v = add_record(v, t, u, m, 359);
  if (fightTrainerAiGetAbicntAvoid(t, d) >= 8) v = add_record(v, t, u, m, 360);
  if (fightTrainerAiIsVexlornJoutai(t, d, 25)) v = add_record(v, t, u, m, 361);
  return v;
}

// ---- The handler table

namespace {

// The AI kind of each row (-1 for the Null hit and damage handlers).
const s16 kRowKind[358] = {
    -1, 0, 43, 29, 29, 0, 34, 4, 5, 6, 0, 0, 38, 39, 50, 0, 149, 0, 28, 155,
    42, 0, 0, 150, 44, 0, 45, 31, 23, 31, 0, 29, 38, 0, 6, 42, 48, 27, 198, 19,
    2, 77, 29, 19, 31, 18, 28, 1, 49, 130, 86, 69, 4, 4, 46, 0, 0, 0, 5, 5,
    76, 70, 68, 80, 0, 0, 48, 196, 89, 87, 0, 3, 3, 84, 13, 43, 151, 66, 67, 1,
    27, 20, 41, 42, 6, 6, 67, 152, 0, 147, 38, 155, 33, 76, 72, 1, 10, 52, 103, 81,
    153, 87, 82, 59, 16, 32, 11, 108, 23, 49, 11, 156, 51, 35, 25, 65, 47, 26, 83, 9,
    7, 0, 6, 2, 2, 31, 4, 0, 42, 17, 145, 29, 70, 54, 23, 157, 45, 67, 8, 66,
    29, 3, 1, 75, 57, 70, 76, 1, 23, 88, 85, 51, 43, 7, 29, 44, 37, 31, 31, 10,
    30, 36, 40, 43, 79, 48, 95, 104, 105, 106, 94, 107, 125, 92, 109, 99, 93, 43, 60, 99,
    100, 5, 111, 103, 60, 17, 49, 142, 2, 73, 73, 112, 6, 113, 98, 114, 70, 111, 29, 94,
    27, 115, 3, 116, 58, 117, 101, 118, 157, 6, 119, 138, 106, 120, 97, 102, 121, 122, 123, 124,
    91, 125, 126, 76, 0, 6, 127, 90, 128, 129, 24, 69, 139, 78, 132, 133, 134, 135, 43, 146,
    136, 137, 72, 144, 143, 103, 140, 72, 148, 69, 42, 154, 158, 159, 160, 161, 162, 4, 164, 165,
    166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185,
    186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 197, 155, 29, 213, 53, 72, 71, 58, 199, 200,
    201, 117, 150, 32, 0, 202, 69, 80, 80, 139, 150, 203, 102, 62, 43, 204, 113, 70, 140, 62,
    1, 205, 206, 190, 76, 17, 150, 207, 42, 38, 73, 29, 17, 29, 51, 106, 10, 0, 80, 208,
    155, 70, 209, 105, 198, 17, 210, 211, 43, 212, 29, 17, 76, 148, 204, -1, 48, -1,
};

// The value handler of each row among those here (the letters of value_handler below); 0
// for the rows listed with their handlers in fight_trainer_ai_waza_value_rows.cpp.
const char kRowValueKind[358] = {
    'N', 'T', 0, 'T', 'T', 'T', 'T', 0, 0, 0, 'T', 'T', 'o', 0, 0, 'T', 'T', 'T', 0, 0,
    'h', 'T', 'T', 'g', 'T', 'T', 'T', 'g', 0, 'g', 'T', 'T', 'o', 'T', 0, 'h', 'T', 0, 'T', 0,
    0, 0, 'T', 0, 'g', 0, 0, 0, 'R', 'k', 'K', 'e', 0, 0, 0, 'T', 'T', 'T', 0, 0,
    0, 'd', 'f', 'm', 'T', 'T', 'T', 'T', 0, 'k', 'T', 'Q', 'Q', 'R', 0, 0, 'r', 0, 'R', 0,
    0, 0, 'k', 0, 0, 0, 'R', 0, 'T', 'S', 'o', 0, 0, 0, 'b', 0, 0, 0, 'F', 'T',
    'N', 'k', 'X', 0, 0, 't', 0, 0, 0, 'R', 0, 0, 0, 0, 0, 0, 'R', 'T', 'E', 'O',
    'B', 'T', 0, 0, 0, 'g', 0, 'T', 'h', 'C', 0, 'T', 'd', 0, 0, 't', 'T', 'R', 'Y', 0,
    'T', 'Q', 0, 0, 'X', 'd', 0, 'R', 0, 'k', 'N', 0, 0, 'B', 'T', 'T', 'u', 'g', 'g', 0,
    'X', 0, 'j', 0, 'x', 'N', 'N', 'T', 0, 0, 'L', 0, 0, 'v', 0, 'T', 'X', 0, 0, 'T',
    'U', 0, 0, 'F', 0, 'C', 'R', 0, 0, 0, 'a', 0, 0, 'J', 'l', 'R', 0, 0, 'T', 'L',
    0, 0, 'Q', 0, 0, 0, 'T', 0, 't', 0, 'T', 0, 0, 'R', 'v', 0, 'T', 'T', 'T', 'R',
    'i', 0, 'S', 0, 'T', 0, 0, 'A', 0, 'T', 0, 'e', 0, 'z', 's', 's', 's', 'E', 0, 'g',
    'p', 0, 'b', 0, 0, 'F', 0, 'b', 'R', 'e', 'h', 'T', 'y', 'w', 0, 'T', 't', 0, 0, 'X',
    0, 0, 'l', 'T', 'n', 'I', 0, 'Z', 0, 'X', 0, 0, 'X', 'R', 'E', 'R', 0, 'H', 0, 'D',
    0, 0, 0, 'G', 'T', 0, 'R', 0, 'l', 0, 0, 0, 'T', 'X', 0, 'b', 'c', 0, 0, 0,
    'R', 0, 'g', 't', 'T', 0, 'e', 'm', 'm', 0, 'g', 'q', 0, 0, 0, 0, 'J', 0, 0, 0,
    0, 0, 0, 'T', 0, 'C', 'g', 'T', 'h', 'o', 'a', 'T', 'C', 'T', 0, 0, 0, 'T', 'm', 0,
    0, 0, 0, 0, 'T', 'C', 'R', 0, 0, 0, 'T', 'C', 0, 'R', 0, 'N', 'T', 'N',
};

struct KindHandlers {
  FightTrainerAiWazaFunc hit, damage;
};

// Kind numbers are written with three digits; 1nnn - 1000 reads them as decimal.
#define VASK_AI_KIND_ENTRY(n) {1##n - 1000, {fightTrainerAiWazaHit##n, fightTrainerAiWazaDamage##n}},
const struct {
  s32 kind;
  KindHandlers handlers;
} kKinds[] = {VASK_AI_KINDS(VASK_AI_KIND_ENTRY)};
#undef VASK_AI_KIND_ENTRY

KindHandlers kind_handlers(s32 kind) {
  for (const auto& k : kKinds) {
    if (k.kind == kind) return k.handlers;
  }
  return {fightTrainerAiWazaHitNull, fightTrainerAiWazaDamageNull};
}

FightTrainerAiWazaFunc value_handler(char code) {
  switch (code) {
    case 'N': return fightTrainerAiWazaValueNull;
    case 'T': return fightTrainerAiWazaValueTuujouIryoku;
    case 'S': return fightTrainerAiWazaValueJisin;
    case 'B': return fightTrainerAiWazaValueJibaku;
    case 'R': return fightTrainerAiWazaValueToriaezutukae;
    case 'O': return fightTrainerAiWazaValueOomugaesi;
    case 'Z': return fightTrainerAiWazaValueSizennotikara;
    case 'X': return fightTrainerAiWazaValueRandamuSentaku;
    case 'K': return fightTrainerAiWazaValueKanasibari;
    case 'A': return fightTrainerAiWazaValueAnkooru;
    case 'U': return fightTrainerAiWazaValueUrami;
    case 'L': return fightTrainerAiWazaValueRokkuon;
    case 'I': return fightTrainerAiWazaValueKituke;
    case 'Y': return fightTrainerAiWazaValueYumekui;
    case 'Q': return fightTrainerAiWazaValueKyuusyuu;
    case 'G': return fightTrainerAiWazaValueGamusyara;
    case 'a': return fightTrainerAiWazaValueTuikouMeityuuDaun;
    case 'b': return fightTrainerAiWazaValueTuikouTokubouDaun;
    case 'c': return fightTrainerAiWazaValueTuikouTokukouDaun;
    case 'd': return fightTrainerAiWazaValueTuikouSubayasaDaun;
    case 'e': return fightTrainerAiWazaValueTuikouBougyoDaun;
    case 'f': return fightTrainerAiWazaValueOororabiimu;
    case 'g': return fightTrainerAiWazaValueTuikaHirumi;
    case 'h': return fightTrainerAiWazaValueSokubaku;
    case 'i': return fightTrainerAiWazaValueItamiwake;
    case 'j': return fightTrainerAiWazaValueIkarinomaeba;
    case 'k': return fightTrainerAiWazaValueTeiryouDameeji;
    case 'l': return fightTrainerAiWazaValueMitizure;
    case 'm': return fightTrainerAiWazaValueHandou;
    case 'n': return fightTrainerAiWazaValueKiaipanti;
    case 'o': return fightTrainerAiWazaValueItigekihissatu;
    case 'p': return fightTrainerAiWazaValueAmagoi;
    case 'q': return fightTrainerAiWazaValueUezaabooru;
    case 'r': return fightTrainerAiWazaValueSooraabiimu;
    case 's': return fightTrainerAiWazaValueKaihuku1;
    case 't': return fightTrainerAiWazaValueKaihuku2;
    case 'u': return fightTrainerAiWazaValueNemuru;
    case 'v': return fightTrainerAiWazaValueNemuriKoudou;
    case 'w': return fightTrainerAiWazaValueSawagu;
    case 'x': return fightTrainerAiWazaValueMigawari;
    case 'y': return fightTrainerAiWazaValueNekodamasi;
    case 'z': return fightTrainerAiWazaValueAteminage;
    case 'C': return fightTrainerAiWazaValueHittyuu;
    case 'D': return fightTrainerAiWazaValueRibenji;
    case 'E': return fightTrainerAiWazaValueTokubetuYuusen;
    case 'F': return fightTrainerAiWazaValueKouPuraioritii;
    case 'H': return fightTrainerAiWazaValueMajikkukooto;
    case 'J': return fightTrainerAiWazaValueMiyaburu;
    default: return nullptr;
  }
}

// The game program's own data lies below 4 GB, so the table's address fits its field.
u32 g_table[FIGHT_TRAINER_AI_WAZA_ROWS * 5];
bool g_filled = false;

}  // namespace

FightTrainerAiWazaFunc fightTrainerAiWazaFuncDataRow(u32 row, u32 column) {
  if (row >= FIGHT_TRAINER_AI_WAZA_ROWS) return nullptr;
  switch (column) {
    case 0: return kRowValueKind[row] != 0 ? value_handler(kRowValueKind[row]) : value_row_handler(row);
    case 1: return kind_handlers(kRowKind[row]).hit;
    case 2: return kind_handlers(kRowKind[row]).damage;
    default: return nullptr;
  }
}

u32 fightTrainerAiWazaFuncDataFill(void) {
  if (!g_filled) {
    g_filled = true;
    for (u32 row = 0; row < FIGHT_TRAINER_AI_WAZA_ROWS; ++row) {
      for (u32 column = 0; column < 5; ++column) {
        if (column >= 3) {
          // The presentation pair is the battle's.
          g_table[row * 5 + column] = fightWazaWzxFuncDataAddress(row, column);
          continue;
        }
        FightTrainerAiWazaFunc f = fightTrainerAiWazaFuncDataRow(row, column);
        // Handlers live in the game program, linked below 4 GB.
        g_table[row * 5 + column] = f != nullptr ? kx_addr32(reinterpret_cast<const void*>(f), __FILE__, __LINE__) : 0;
      }
    }
  }
  waza_func_data = a32(g_table);
  waza_func_data_number = FIGHT_TRAINER_AI_WAZA_ROWS;
  return waza_func_data;
}

}  // extern "C"
