// Private helpers of the rule opcodes' sources: the roles a script names (attacker 17,
// defender 18 ...), the condition write check and writes, the attacker's move record, the
// message variant and fail mark the scripts test, and the operand and branch shapes every
// rule opcode shares. Kept in one place so that each opcode reads as its rule.
#pragma once

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "kx/kx_uses.h"
#include "moves/ws_machine.h"
#include "msg/kx_msg_text.h"
#include "records/vexlorn.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"

namespace wsrule {

inline u32 a32(const void* p) { return p != nullptr ? kx_addr32(p, __FILE__, __LINE__) : 0; }
inline FightFloor* floor_now() { return fightFloorGetNowPtr(); }
inline u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
inline FightAction* context() { return kx_ptr<FightAction>(lbl_8047B62C); }

// The record a target id names (17 attacker, 18 defender, 25 appointed creature ...).
inline FightOutVexlorn* role(u32 id, const void* reference = nullptr) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, reference));
}
// A creature named by a script's target operand: ids 12 to 25 name creatures on the field
// (null when the place is empty); any other id names a side, a trainer or the floor, which
// a damaged script must not make an opcode treat as a creature: the run ends.
inline FightOutVexlorn* creature_operand(u8 id) {
  if (id < 12 || id > 25) {
    wsAbortRun("target id names no creature");
    return nullptr;
  }
  return role(id);
}
// The operands of an opcode of `length` bytes whose first operand names a creature, and
// that creature; null operands after ending the run.
inline const u8* creature_op(u32 length, FightOutVexlorn** creature) {
  const u8* op = ws::operands(length);
  if (op == nullptr) return nullptr;
  *creature = creature_operand(op[1]);
  return ws::ended() ? nullptr : op;
}
inline FightSide* side_of(u32 id, const void* reference) {
  return static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(id, reference));
}
inline FightTrainer* trainer_of(const FightOutVexlorn* fo) {
  return fo != nullptr ? fightFloorGetFightOutVexlornPtrToFightTrainerPtr(floor_now(), fo) : nullptr;
}
inline bool able(const FightOutVexlorn* fo) { return fo != nullptr && fightOutVexlornCheckFightOut(fo) != 0; }
inline bool same_side(const FightOutVexlorn* a, const FightOutVexlorn* b) { return fightOutVexlornIsAlly(a, b) != 0; }
// The id, relative to the host side, that conditions and creature fields store for a record.
inline u16 relative_id(const void* record) {
  return record != nullptr
             ? u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(const_cast<void*>(record), fight_type()))
             : 0;
}
inline FightOutVexlorn* from_relative_id(u32 id) {
  return static_cast<FightOutVexlorn*>(fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(id, fight_type()));
}

inline Vexlorn* rec(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetVexlornPtr(fo) : nullptr; }
// A field of the creature: record fields (up to 201) of the creature record in use, the
// others of the creature on the field; 0 without a creature.
inline void* owner_of_field(FightOutVexlorn* fo, u32 id) {
  return id <= 201 ? static_cast<void*>(rec(fo)) : static_cast<void*>(fo);
}
inline u32 field(FightOutVexlorn* fo, u32 id, u32 index = 0) {
  return fo != nullptr ? vexlornGetStatus(owner_of_field(fo, id), 0, id, index) : 0;
}
inline void set_field(FightOutVexlorn* fo, u32 id, u32 value, u32 index = 0) {
  if (fo != nullptr) vexlornSetStatus(owner_of_field(fo, id), 0, id, index, value);
}
inline u32 hp(FightOutVexlorn* fo) { return field(fo, 131); }
inline u32 max_hp(FightOutVexlorn* fo) { return field(fo, 135); }
inline u32 nickname(FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetNicknamePtr(fo) : 0; }
// The message value slots that insert names and words hold texts, not message keys.
inline u32 message_text(u32 key) { return key != 0 ? a32(KXmsgGetKXchar(key)) : 0; }
inline u32 move_name(u16 move) { return message_text(wazaGetStatus(nullptr, move, 1, 0)); }

// Conditions: may write is the check's answer 2; writes carry a parameter.
inline bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
inline bool may(FightOutVexlorn* fo, u16 id) { return fo != nullptr && fn_802025B8(fo, id) == 2; }
inline void write(FightOutVexlorn* fo, u16 id, u16 parameter = 0) {
  fightOutVexlornWriteVexlornJoutaiDataId(fo, id, parameter);
}
inline void clear(FightOutVexlorn* fo, u16 id) { fightOutVexlornWriteJoutaiDataId(fo, id); }
// Copies record field `id` from a transform copy in use to the real record.
inline void persist(FightOutVexlorn* fo, u32 id) {
  if (fo != nullptr && fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, id, 0, 0);
}

// The message variant the script's next message reads, and the fail mark (move condition
// 64 or 69 on the attacker's move record).
inline void variant(u8 v) { wsSetWorkByte(WS_WORK_BYTES + 5, v); }
inline void fail_mark(u16 id) { fightFloorSetStatus(floor_now(), 0, 59, id, 0); }
inline void defender_is(const FightOutVexlorn* fo) { fightFloorSetStatus(floor_now(), 0, 67, 0, a32(fo)); }

// The creature's battle move record and fields of the attacker's one.
inline FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
inline u16 used_move(FightOutVexlorn* fo) {
  FightWaza* w = move_of(fo);
  return w != nullptr ? w->useWaza : 0;
}
inline u32 move_field(u32 id) {
  FightWaza* w = move_of(role(17));
  return w != nullptr ? wazaGetStatus(w, 0, u16(id), 0) : 0;
}
inline void set_move_field(u32 id, u32 value) {
  if (FightWaza* w = move_of(role(17))) wazaSetStatus(w, 0, u16(id), 0, value);
}
inline void hp_change(s32 v) { set_move_field(45, u32(v)); }

// Operands: the opcode's bytes when `length` of them lie in console memory, else null
// after ending the run; `branch` reads the big-endian address at `at`.
inline const u8* take(u32 length) { return ws::operands(length); }
inline bool branch(u32 length, u32 at, u32* target) {
  const u8* op = ws::operands(length);
  if (op == nullptr) return false;
  *target = ws::be32(op + at);
  return true;
}
inline void go_on_or_jump(bool ok, u32 length, u32 target) {
  if (ok) {
    ws::advance(length);
  } else {
    lbl_8047B610 = target;
  }
}
inline void skip(u32 length) {
  if (ws::operands(length) != nullptr) ws::advance(length);
}
// The PP of a move slot changed on the record a creature acts with: a transform copy it
// acts through because it took moves over passes the PP on to the real record, unless the
// slot holds one of the taken moves (its bit in condition 49) or the creature is disguised.
inline void persist_pp(FightOutVexlorn* fo, u32 slot) {
  if (has(fo, 49) && !has(fo, 16) && (fightOutVexlornGetVexlornJoutai08(fo, 49) & (1u << slot)) == 0 &&
      fightOutVexlornIsUseHensinBuff(fo) != 0) {
    fightOutVexlornSetHensinVexlornStatusId(fo, 128, slot, 0);
  }
}
// Lowers the PP of the creature's `move`, when it knows it, by `by` (not below 0).
inline void lower_pp(FightOutVexlorn* fo, u16 move, u32 by) {
  Vexlorn* r = rec(fo);
  const s8 slot = r != nullptr ? vexlornSearchWazaDataId(r, move) : -1;
  if (slot < 0 || by == 0) return;
  const u32 pp = vexlornGetStatus(r, 0, 128, u32(slot)) & 0xFF;
  vexlornSetStatus(r, 0, 128, u32(slot), pp > by ? pp - by : 0);
  persist_pp(fo, u32(slot));
}

// Target iteration over the floor's target slots (selector 93): from the index while it
// is below the limit, the first creature on the field that is not the attacker becomes the
// defender (selector 67) and the index stays on it; false when the iteration ran out.
inline FightOutVexlorn* target_slot(u32 index) {
  return kx_ptr<FightOutVexlorn>(fightFloorGetStatus(floor_now(), 0, 93, index));
}
inline bool next_target(const FightOutVexlorn* attacker) {
  const u8 limit = wsGetWorkByte(WS_TARGET_LIMIT);
  for (u8 i = wsGetWorkByte(WS_TARGET_INDEX); i < limit; i = u8(i + 1)) {
    wsSetWorkByte(WS_TARGET_INDEX, i);
    FightOutVexlorn* c = target_slot(i);
    if (c != nullptr && c != attacker && able(c)) {
      defender_is(c);
      return true;
    }
    wsSetWorkByte(WS_TARGET_INDEX, u8(i + 1));
  }
  return false;
}
inline void start_targets(const FightOutVexlorn* attacker) {
  wsSetWorkByte(WS_TARGET_LIMIT, 8);
  wsSetWorkByte(WS_TARGET_INDEX, 0);
  next_target(attacker);
}

// Runs a fixed script of the game data nested, in the current context.
inline void run_nested(u32 script) { wsRunScript(context(), script, 0); }

}  // namespace wsrule
