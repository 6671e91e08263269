// The steps the value handlers are written in, shared by their sources so that every
// handler reads as its list of steps: adding a record or a computed delta with its debug
// text, the chance-over-record step that must not divide by 0, what the AI sees of a
// creature, the allies, partners and opponents on the field, and the partner help test.
#pragma once

#include <initializer_list>

#include "ai_internal.h"
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_services.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"

namespace trainer_ai::steps {

using Fo = FightOutVexlorn;

inline s32 record_value(u16 id) { return s32(fightTrainerGetStatus(nullptr, id, 62, 0)); }

// value + delta, shown as the step of record `id`.
inline s32 add_delta(s32 value, FightTrainer* t, Fo* user, u16 move, u16 id, s32 delta) {
  value = fightTrainerAiAddValue(value, delta);
  fn_80239CCC(60516, t, record_of(user), nullptr, nullptr, move, 0, id, delta);
  return value;
}

// The move's added-effect chance over record `id`; a record of 0 adds nothing.
inline s32 add_chance(s32 value, FightTrainer* t, Fo* user, u16 move, u16 id) {
  const s32 divisor = record_value(id);
  const s32 delta = divisor != 0 ? s32(fightAiGetWazaAddFightKoukaAvg(t, move)) / divisor : 0;
  return add_delta(value, t, user, move, id, delta);
}

inline bool sees(FightTrainer* t, Fo* c, u16 condition) { return fightTrainerAiIsVexlornJoutai(t, c, condition) != 0; }
inline bool has_ability(FightTrainer* t, Fo* c, std::initializer_list<u16> abilities) {
  for (u16 a : abilities) {
    if (fn_80237F74(t, c, a) == 1) return true;
  }
  return false;
}
inline bool type_seen(FightTrainer* t, Fo* c, u16 type) { return fightTrainerAiGetZokusei(t, c, type) == 1; }
inline bool unhealthy(FightTrainer* t, Fo* c) { return fightTrainerAiIsJoutaiNormal(t, c) == 0; }
inline bool outspeeds(FightTrainer* t, Fo* a, Fo* b) { return fightTrainerAiIsFasterBasis(t, a, b) > 0; }
inline bool real_move(u16 m) { return m != 0 && m != 0xFFFF && m != 355 && m != 357; }
inline bool hp_at_least(FightTrainer* t, Fo* c, f32 ratio) { return fightTrainerAiGetHpPercent(t, c, 1, ratio) == 1; }
inline bool hp_at_most(FightTrainer* t, Fo* c, f32 ratio) { return fightTrainerAiGetHpPercent(t, c, -1, ratio) == 1; }
inline u32 on_field(Fo* c, u32 id) { return vexlornGetStatus(c, 0, id, 0); }

// An ally has chosen this turn to use `move` at `target` (null: at any target).
inline bool ally_chose(FightTrainer* t, u16 move, const Fo* target) {
  return fightFloorGetFightTrainerFightOutVexlornIsFightActionAttackWazaOut(nullptr, t, 1, 1, move, target) == 1;
}
// An ally has chosen move 270 aimed at the user.
inline bool helped(FightTrainer* t, Fo* user) { return ally_chose(t, 270, user); }

// The creatures on the field of the trainer's side (`ally` 1) or the other (0).
struct Side {
  Fo* list[8];
  u16 count;
  Side(FightTrainer* t, u8 ally) { count = side_list(t, list, ally); }
  Fo** begin() { return list; }
  Fo** end() { return list + count; }
};

// The allies other than the user.
struct Partners {
  Fo* list[8];
  u16 count = 0;
  Partners(FightTrainer* t, Fo* user) {
    Side allies(t, 1);
    for (Fo* c : allies) {
      if (c != user) list[count++] = c;
    }
  }
  Fo** begin() { return list; }
  Fo** end() { return list + count; }
};

// The creature's usable moves.
struct Moves {
  u16 list[10];
  s16 slots[10];
  u32 count;
  Moves(FightTrainer* t, Fo* c) { count = fightTrainerAiGetFightVexlornWazaAry(t, c, list, slots, 1); }
  const u16* begin() const { return list; }
  const u16* end() const { return list + count; }
  bool has(u16 move) const {
    for (u16 m : *this) {
      if (m == move) return true;
    }
    return false;
  }
};

inline bool knows(FightTrainer* t, Fo* c, u16 move) { return Moves(t, c).has(move); }

// The number of moves in the move data.
inline u32 move_count() {
  const u32* count = kx_ptr<const u32>(waza_data_number);
  return count != nullptr ? *count : 0;
}

// Asleep, and not waking at the next turn end as far as the AI sees.
inline bool sleeps_on(FightTrainer* t, Fo* c) {
  if (!sees(t, c, 8)) return false;
  const s32 now = s8(fightOutVexlornGetNowKaisuuJoutaiDataId(c, 8)) + 1 + (fn_80237F74(t, c, 48) ? 1 : 0);
  return s8(now) < s8(fightOutVexlornGetKaisuuJoutaiDataId(c, 8));
}

// The conditions of a ladder, in the order its nine records follow.
inline s32 ladder(s32 v, FightTrainer* t, Fo* user, u16 move, Fo* c, const u16 (&conditions)[9], u16 first) {
  for (u16 i = 0; i < 9; ++i) {
    if (sees(t, c, conditions[i])) v = add_record(v, t, user, move, u16(first + i));
  }
  return v;
}

// The value handler that a move's row names (the Null handler for none).
inline FightTrainerAiWazaFunc value_handler_of(u16 move) {
  const u32 address = wazaGetStatus(nullptr, move, 28, 0);
  return address != 0 ? reinterpret_cast<FightTrainerAiWazaFunc>(uintptr_t(address)) : fightTrainerAiWazaValueNull;
}

// The seven stages of a creature as the AI reads them.
inline void stages_of(FightTrainer* t, Fo* c, u8 out[7]) {
  out[0] = fightTrainerAiGetAbicntPhyAtk(t, c);
  out[1] = fightTrainerAiGetAbicntPhyDef(t, c);
  out[2] = fightTrainerAiGetAbicntSpeAtk(t, c);
  out[3] = fightTrainerAiGetAbicntSpeDef(t, c);
  out[4] = fightTrainerAiGetAbicntNimbleness(t, c);
  out[5] = fightTrainerAiGetAbicntAverage(t, c);
  out[6] = fightTrainerAiGetAbicntAvoid(t, c);
}
inline bool any_stage_in(FightTrainer* t, Fo* c, u8 low, u8 high) {
  u8 s[7];
  stages_of(t, c, s);
  for (u8 v : s) {
    if (v >= low && v <= high) return true;
  }
  return false;
}

}  // namespace trainer_ai::steps
