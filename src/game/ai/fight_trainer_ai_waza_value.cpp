// The starting values of moves by what is special about them (the default value of plain
// attacks, the attacks that also strike the user's allies, the moves rated only by their
// hit), and the per-move handler table that names every row's value, hit and damage
// handler, filled here where the disc's relocation has not filled it.
#include "ai_internal.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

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

// The value handler of each row among those built: N Null, T default, S and B the ally-
// striking attacks, R rated by the hit alone; 0 not built yet (the Null handler answers).
const char kRowValueKind[358] = {
    'N', 'T', 0, 'T', 'T', 'T', 'T', 0, 0, 0, 'T', 'T', 0, 0, 0, 'T', 'T', 'T', 0, 0,
    0, 'T', 'T', 0, 'T', 'T', 'T', 0, 0, 0, 'T', 'T', 0, 'T', 0, 0, 'T', 0, 'T', 0,
    0, 0, 'T', 0, 0, 0, 0, 0, 'R', 0, 0, 0, 0, 0, 0, 'T', 'T', 'T', 0, 0,
    0, 0, 0, 0, 'T', 'T', 'T', 'T', 0, 0, 'T', 0, 0, 'R', 0, 0, 0, 0, 'R', 0,
    0, 0, 0, 0, 0, 0, 'R', 0, 'T', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'T',
    'N', 0, 0, 0, 0, 0, 0, 0, 0, 'R', 0, 0, 0, 0, 0, 0, 'R', 'T', 0, 0,
    'B', 'T', 0, 0, 0, 0, 0, 'T', 0, 0, 0, 'T', 0, 0, 0, 0, 'T', 'R', 0, 0,
    'T', 0, 0, 0, 0, 0, 0, 'R', 0, 0, 'N', 0, 0, 'B', 'T', 'T', 0, 0, 0, 0,
    0, 0, 0, 0, 0, 'N', 'N', 'T', 0, 0, 0, 0, 0, 0, 0, 'T', 0, 0, 0, 'T',
    0, 0, 0, 0, 0, 0, 'R', 0, 0, 0, 0, 0, 0, 0, 0, 'R', 0, 0, 'T', 0,
    0, 0, 0, 0, 0, 0, 'T', 0, 0, 0, 'T', 0, 0, 'R', 0, 0, 'T', 'T', 'T', 'R',
    0, 0, 'S', 0, 'T', 0, 0, 0, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 'R', 0, 0, 'T', 0, 0, 0, 'T', 0, 0, 0, 0,
    0, 0, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'R', 0, 'R', 0, 0, 0, 0,
    0, 0, 0, 0, 'T', 0, 'R', 0, 0, 0, 0, 0, 'T', 0, 0, 0, 0, 0, 0, 0,
    'R', 0, 0, 0, 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 'T', 0, 0, 0, 'T', 0, 0, 0, 'T', 0, 'T', 0, 0, 0, 'T', 0, 0,
    0, 0, 0, 0, 'T', 0, 'R', 0, 0, 0, 'T', 0, 0, 'R', 0, 'N', 'T', 'N',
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
    case 0: return value_handler(kRowValueKind[row]);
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
        FightTrainerAiWazaFunc f = column < 3 ? fightTrainerAiWazaFuncDataRow(row, column) : nullptr;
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
