// Creature-condition opcodes and the side, floor, weather and terrain opcodes. Most share
// one shape: write the condition when its check answers 2, else fail (a jump, or a fail
// mark and a message variant); the shapes are shared here and every opcode keeps its own
// handler.
#include "moves/ws_conditions.h"

#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "msg/kx_msg_engine.h"
#include "kx/kx_uses.h"
#include "moves/fight_accuracy.h"
#include "moves/fight_added_effects.h"
#include "moves/fight_damage.h"
#include "moves/fight_item_use.h"
#include "moves/fight_rules.h"
#include "moves/ws_machine.h"
#include "pelorin/os_stubs.h"
#include "records/game_tables.h"
#include "records/vexlorn.h"
#include "records/vexlorn_dark.h"
#include "records/vexlorn_grow.h"
#include "records/waza_data.h"
#include "vask/bridge/debug.h"
#include "ws_rules_internal.h"

namespace {

// Server status bit that WS_CHIISAKUNARU requires before it writes its condition.
constexpr u32 kReallyUsed = 0x2000000u;

FightFloor* floor_now() { return fightFloorGetNowPtr(); }
// Ids are resolved for the current fight type. A reference creature makes the id relative to it,
// as role(14, a) does for the partner of a.
FightOutVexlorn* role(u32 id, const void* reference = nullptr) {
  return static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, reference));
}
// Uses the same lookup as role() with a different cast. The id alone decides what kind of object
// comes back, so a side id passed to role(), or a creature id passed here, would give a wrongly
// typed pointer.
FightSide* side_of(u32 id, const FightOutVexlorn* reference) {
  return static_cast<FightSide*>(fightTargetGetPtrAsNowFightType(id, reference));
}
u32 a32(const void* p) { return kx_addr32(p, __FILE__, __LINE__); }
u32 fight_type() { return fightFloorGetStatus(floor_now(), 0, 20, 0); }
bool has(const FightOutVexlorn* fo, u16 id) {
  return fo != nullptr && fightOutVexlornIsVexlornJoutaiDataId(fo, id) != 0;
}
// A null creature answers false, which sends callers down their failure path without a check of
// their own.
bool may(FightOutVexlorn* fo, u16 id) { return fo != nullptr && fn_802025B8(fo, id) == 2; }
void write(FightOutVexlorn* fo, u16 id, u16 parameter = 0) {
  fightOutVexlornWriteVexlornJoutaiDataId(fo, id, parameter);
}
// This byte is how an opcode without a jump operand reports its outcome; the script reads it to
// choose what follows.
void variant(u8 v) { wsSetWorkByte(WS_WORK_BYTES + 5, v); }
void fail_mark(u16 id) { fightFloorSetStatus(floor_now(), 0, 59, id, 0); }
FightWaza* move_of(FightOutVexlorn* fo) {
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}
// Answers 0 without move work, so comparisons with a move number simply do not match.
u16 used_move(FightOutVexlorn* fo) {
  FightWaza* w = move_of(fo);
  return w != nullptr ? w->useWaza : 0;
}
u16 ability(const FightOutVexlorn* fo) { return fo != nullptr ? fightOutVexlornGetTokuseiDataId(fo) : 0; }
// Conditions carry a 16-bit parameter, too small for an address, so a creature is stored as this
// id. wsCmdBE turns such an id back into a pointer.
u16 relative_id(FightOutVexlorn* fo) {
  return u16(fightTargetGetTragetPtrToRelativeHostSideFightTargetId(fo, fight_type()));
}

// The opcode's address operand (length 5), or no value after ending the run.
bool branch_target(u32* target) {
  // The address follows the opcode byte in big-endian order: 80 20 00 10 gives 0x80200010. After a
  // false answer the caller must return without touching the cursor.
  const u8* op = ws::operands(5);
  if (op == nullptr) return false;
  *target = ws::be32(op + 1);
  return true;
}
void go_on_or_jump(bool ok, u32 target) {
  if (ok) {
    ws::advance(5);
  } else {
    lbl_8047B610 = target;
  }
}

// Writes `id` to the creature when it may: no operand.
void write_if_may(FightOutVexlorn* fo, u16 id) {
  // A refusal is silent: the script goes on one byte later either way and gets no variant.
  if (ws::operands(1) == nullptr) return;
  if (may(fo, id)) write(fo, id);
  ws::advance(1);
}
// Writes `id` when it may and goes on, else jumps.
void write_or_jump(FightOutVexlorn* fo, u16 id, bool extra = true) {
  u32 target;
  if (!branch_target(&target)) return;
  // `extra` is a further requirement from the caller; when it is false the condition check is not
  // even asked.
  const bool ok = extra && may(fo, id);
  if (ok) write(fo, id);
  go_on_or_jump(ok, target);
}

// The persisting of record field `field` from a transform copy to the real record.
void persist(FightOutVexlorn* fo, u32 field) {
  // Without a transform copy the creature already acts through its real record, and there is
  // nothing to carry over.
  if (fightOutVexlornIsUseHensinBuff(fo) != 0) fightOutVexlornSetHensinVexlornStatusId(fo, field, 0, 0);
}
// Expects a creature that is not null. The persisting comes last because it carries the record's
// field as it stands: done earlier, the real record would keep the old status.
void cure(FightOutVexlorn* fo) {
  vexlornInitJoutai(fightOutVexlornGetVexlornPtr(fo));
  fightOutVexlornResetSeqStatus(fo, 0);
  fightOutVexlornWriteJoutaiDataId(fo, 23);
  persist(fo, 124);
}

// The vanish condition of the two-turn move in use, 0 for other moves.
u16 vanish_condition(FightOutVexlorn* fo) {
  // WS_KIERUTAME and WS_KIERUTAME_AFTAR each work the condition out anew, so they agree only while
  // the move in use stays the same.
  switch (used_move(fo)) {
    case 19:
    case 340: return 31;
    case 91: return 32;
    case 291: return 33;
    default: return 0;
  }
}

// ---- Sides and the floor

bool side_may(FightSide* side, u16 id) { return side != nullptr && fightSideCheckWriteJoutaiDataId(side, id) == 2; }
void side_write(FightSide* side, u16 id, u16 parameter = 0) { joutaiWriteJoutaiDataId(side, id, parameter); }
bool side_has(FightSide* side, u16 id) { return side != nullptr && fightSideIsJoutaiDataId(side, id) != 0; }

// A barrier on the attacker's own side: the variant tells one creature from two.
void barrier(u16 id, u8 alone, u8 both) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightSide* own = side_of(2, a);
  if (side_may(own, id)) {
    side_write(own, id);
    // Alone means either that floor status 25 is below 2 or that fewer than two valid creatures
    // are counted for the attacker's side. In a double fight with one creature left, the `alone`
    // variant is chosen.
    const bool single = fightFloorGetStatus(floor_now(), 0, 25, 0) < 2 ||
                        fightFloorGetValidFightOutVexlornCount(floor_now(), 1, a, 1) < 2;
    variant(single ? alone : both);
  } else {
    fail_mark(64);
    variant(0);
  }
  ws::advance(1);
}

// A side condition with one success and one failure outcome.
void side_condition(u16 id, u8 success, u16 mark, u8 failure) {
  // The cursor advances on success and failure alike; the variant byte is what separates them.
  if (ws::operands(1) == nullptr) return;
  FightSide* own = side_of(2, role(17));
  if (side_may(own, id)) {
    side_write(own, id);
    variant(success);
  } else {
    fail_mark(mark);
    variant(failure);
  }
  ws::advance(1);
}

// A weather change: floor condition `id`.
void weather(u16 id, u8 success) {
  // Failure is fixed at variant 2, so `success` must be another value. The callers pass 3, 0, 4
  // and 5.
  if (ws::operands(1) == nullptr) return;
  FightFloor* f = floor_now();
  if (fightFloorCheckWriteJoutaiDataId(f, id) == 2) {
    fightFloorWriteJoutaiDataId(f, id, 0);
    variant(success);
  } else {
    fail_mark(64);
    variant(2);
  }
  ws::advance(1);
}

u32 weather_now() { return fightFloorGetNowTenkouDataId(floor_now(), 1); }
u32 max_hp(FightOutVexlorn* fo) { return vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 135, 0); }
u32 hp(FightOutVexlorn* fo) { return vexlornGetStatus(fightOutVexlornGetVexlornPtr(fo), 0, 131, 0); }
bool has_type(FightOutVexlorn* fo, u16 type) { return fightOutVexlornIsZokuseiDataId(fo, type) != 0; }
// Stores an amount in the move work and leaves the HP itself unchanged. Positive means damage and
// negative means healing, and the sign survives the cast to u32. Without move work the amount is
// dropped.
void hp_change(FightOutVexlorn* fo, s32 amount) {
  if (FightWaza* w = move_of(fo)) wazaSetStatus(w, 0, 45, 0, u32(amount));
}

u32 forecast_one(FightOutVexlorn* fo, u32, void*) {
  _fightCheckForecastSub(fo, 0);
  return 1;
}

}  // namespace

extern "C" {

u32 _fightSeqWsKuroikiriSub(FightOutVexlorn* creature, u32, void*) {
  // A creature that is not out in the fight keeps its stages and answers 0.
  if (creature == nullptr || fightOutVexlornCheckFightOut(creature) == 0) return 0;
  fightOutVexlornInitAbiCntAll(creature);
  return 1;
}

void WS_KUROIKIRI(void) {
  if (ws::operands(1) == nullptr) return;
  // Goes through the valid creatures of the whole floor, so the user's own side is reset too.
  fightFloorLoopValidFightOutVexlorn(floor_now(), _fightSeqWsKuroikiriSub, nullptr, 0);
  ws::advance(1);
}

void WS_MARUKUNARU(void) { write_if_may(role(17), 26); }
void WS_MIYABURU(void) { write_if_may(role(18), 25); }
void WS_JUUDEN(void) { write_if_may(role(17), 36); }

void wsCmd9A(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  if (may(a, 15)) {
    write(a, 15);
    variant(0);
  } else {
    fail_mark(69);
    variant(1);
  }
  ws::advance(1);
}

// write_if_may() checks the opcode and advances by itself. The other branch has to do both for
// moves without a vanish condition; an advance shared by both would skip a byte of script.
void WS_KIERUTAME(void) {
  FightOutVexlorn* a = role(17);
  const u16 id = vanish_condition(a);
  if (id != 0) {
    write_if_may(a, id);
  } else if (ws::operands(1) != nullptr) {
    ws::advance(1);
  }
}

void WS_KIERUTAME_AFTAR(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  const u16 id = vanish_condition(a);
  if (id != 0 && has(a, id)) fightOutVexlornWriteJoutaiDataId(a, id);
  ws::advance(1);
}

void WS_CHIISAKUNARU(void) {
  // Without the bit the opcode is still stepped over, but no condition is written.
  if ((wsGetServerStatusFlag() & kReallyUsed) != 0) {
    write_if_may(role(17), 35);
  } else if (ws::operands(1) != nullptr) {
    ws::advance(1);
  }
}

void WS_NEWOHARU(void) { write_or_jump(role(17), 37); }
void WS_ONNEN(void) { write_or_jump(role(17), 40); }
void WS_ICHAMON(void) { write_or_jump(role(18), 27); }
void WS_CHOUHATSU(void) { write_or_jump(role(18), 48); }

void WS_AKUBI(void) {
  FightOutVexlorn* d = role(18);
  bool free = d != nullptr;
  // A creature with a major status condition cannot be made drowsy.
  for (u16 id = 3; free && id <= 8; ++id) free = !has(d, id);
  write_or_jump(d, 38, free);
}

void wsCmdE8(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  // Move status 9 separates the two moves that share this opcode: 201 writes condition 56 with
  // variant 0, anything else writes 57 with variant 1. When refused, the variant keeps its earlier
  // value.
  const u16 id = wazaGetStatus(nullptr, used_move(a), 9, 0) == 201 ? 56 : 57;
  const bool ok = may(a, id);
  if (ok) {
    write(a, id);
    variant(id == 56 ? 0 : 1);
  }
  go_on_or_jump(ok, target);
}

void wsCmdDF(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  fightFloorSetStatus(floor_now(), 0, 67, 0, a != nullptr ? a32(a) : 0);
  // Set before the checks, so it holds whether the opcode succeeds or jumps.
  if (a != nullptr) vexlornSetStatus(a, 0, 280, 0, 1);
  // Fails for the creature acting last in the turn, and may() is then not asked.
  const bool ok = fightFloorIsLastActionFightOutVexlorn(floor_now()) == 0 && may(a, 55);
  if (ok) write(a, 55);
  go_on_or_jump(ok, target);
}

void wsCmdE0(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  if (a != nullptr) vexlornSetStatus(a, 0, 280, 0, 1);
  // Same rule as in wsCmdDF, with condition 51; the target in floor status 67 is left alone here.
  const bool ok = fightFloorIsLastActionFightOutVexlorn(floor_now()) == 0 && may(a, 51);
  if (ok) write(a, 51);
  go_on_or_jump(ok, target);
}

void wsCmdD1(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* partner = a != nullptr ? role(14, a) : nullptr;
  // Needs a partner that is out, more than one creature a side by floor status 25, and condition
  // 50 on neither of the two.
  const bool ok = partner != nullptr && fightOutVexlornCheckFightOut(partner) != 0 &&
                  fightFloorGetStatus(floor_now(), 0, 25, 0) > 1 && !has(a, 50) && !has(partner, 50);
  if (ok) {
    fightFloorSetStatus(floor_now(), 0, 67, 0, a32(partner));
    // A refusal here does not change the outcome: `ok` is settled, so the script still goes on as
    // a success with the partner as target.
    if (may(partner, 50)) write(partner, 50);
  }
  go_on_or_jump(ok, target);
}

void wsCmd97(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  // Ability 12 leaves for a script of its own, neither the jump operand nor the next opcode, and
  // it comes before the other requirements.
  if (ability(d) == 12) {
    lbl_8047B610 = WS_OBLIVIOUS_SCRIPT;
    return;
  }
  const u32 sa = fightOutVexlornGetSex(a), sd = fightOutVexlornGetSex(d);
  // The sexes must differ and neither may be 2: 0 with 1 passes, 1 with 1 and 0 with 2 fail.
  const bool ok = a != nullptr && sa != sd && sa != 2 && sd != 2 && may(d, 10);
  if (ok) write(d, 10, relative_id(a));
  go_on_or_jump(ok, target);
}

void WS_ABARERU(void) {
  if (ws::operands(1) == nullptr) return;
  // Nothing is written to the creature yet. The byte 0x40 + 53 = 117 is left as the pending
  // effect, for a later step to act on.
  if (may(role(17), 13)) wsSetWorkByte(WS_PENDING_EFFECT, 0x40 + 53);
  ws::advance(1);
}

void wsCmdCD(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  // Cures as cure() does but without its condition 23 step. The record is persisted after the
  // cursor has moved; the two do not affect each other.
  const bool ok = a != nullptr && fightOutVexlornIsJoutaiKaragenki(a) != 0;
  if (ok) {
    vexlornInitJoutai(fightOutVexlornGetVexlornPtr(a));
    fightOutVexlornResetSeqStatus(a, 0);
  }
  go_on_or_jump(ok, target);
  if (ok) persist(a, 124);
}

void wsCmdE2(void) {
  const u8* op = ws::operands(2);
  if (op == nullptr) return;
  FightOutVexlorn* c = wsrule::creature_operand(op[1]);
  // Decoding the operand can end the run, and then the cursor must stay where it is.
  if (ws::ended()) return;
  // A creature without ability 30 is passed over silently.
  if (c != nullptr && ability(c) == 30) cure(c);
  ws::advance(2);
}

void wsCmd89(void) {
  const u8* op = ws::operands(6);
  if (op == nullptr) return;
  const u32 at = lbl_8047B610;
  const u32 target = ws::be32(op + 2);
  const u8 code = wsGetWorkByte(WS_STAT_CHANGE_CODE);
  // The code byte is split into its halves: 0x12 is passed as 0x10 and 0x02. An answer of 0 means
  // the change was made. Otherwise the cursor, compared with `at`, shows whether the callee has
  // already chosen where the script goes, and a cursor it moved is left alone.
  if (wsStatBuffChange(u8(code & 0xF0), u8(code & 0x0F), op[1], target) == 0) {
    ws::advance(6);
  } else if (lbl_8047B610 == at) {
    // Refused quietly: the stage stays and the script takes its failure path, where the
    // opcode would otherwise be asked again for ever.
    lbl_8047B610 = target;
  }
}

void wsCmd8B(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  if (may(a, 12)) {
    // Conditions 12 and 34 are written as a pair, with the check made for 12 alone.
    write(a, 12);
    write(a, 34);
  }
  if (a != nullptr) {
    // The move work is copied to the creature's keep area even when the condition was refused.
    fightWazaBiosCopy(fightOutVexlornBiosGetKeepFightWazaPtr(a), move_of(a));
    vexlornSetStatus(a, 0, 245, 0, 0);
  }
  ws::advance(1);
}

// Prepares a delayed hit. The damage is worked out now and stored on the target's condition 52
// together with the move and the attacker's relative id, so later changes to the attacker do not
// alter the stored amount.
void wsCmdC3(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* d = role(18);
  FightWaza* w = move_of(a);
  const bool ok = a != nullptr && w != nullptr && may(d, 52);
  if (ok) {
    const u16 move = used_move(a);
    // Written before the two setters below, which fill in details of this same condition.
    write(d, 52, relative_id(a));
    fightOutVexlornSetVexlornJoutai0C(d, 52, move);
    s32 damage = fightSeqCalcDamage(a32(a), a32(d), a32(side_of(2, d)), move, wazaGetStatus(w, 0, 47, 0),
                                    s32(wazaGetStatus(w, 0, 48, 0)));
    // Half as much again in whole numbers: 41 becomes 615 / 10 = 61.
    if (has(a, 50)) damage = damage * 15 / 10;
    fightOutVexlornSetVexlornJoutai08(d, 52, u32(damage));
    variant(move == 353 ? 1 : 0);
  }
  go_on_or_jump(ok, target);
}

// Counts creatures that really received condition 30; those with ability 43 or refused by may()
// are left out. wsCmdB2 jumps when the count stays 0.
u32 _fightSeqWsHorobinoutaSub(FightOutVexlorn* creature, u32, void* work) {
  if (creature != nullptr && fightOutVexlornCheckFightOut(creature) != 0 && ability(creature) != 43 &&
      may(creature, 30)) {
    write(creature, 30);
    if (work != nullptr) ++*static_cast<u32*>(work);
  }
  return 1;
}

void wsCmdB2(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  // A missed accuracy check jumps before any creature is touched or any extra PP is charged.
  if (a == nullptr || fightCheckAccuracyRules(used_move(a), a32(a), a32(role(18))) == 1) {
    lbl_8047B610 = target;
    return;
  }
  u32 struck = 0;
  fightFloorLoopValidFightOutVexlorn(floor_now(), _fightSeqWsHorobinoutaSub, &struck, 0);
  // Every other creature with ability 46 costs the song one more PP.
  FightOutVexlorn* all[8] = {};
  const u32 n = fightFloorGetFightOutVexlornPtrAry(floor_now(), 1, 0, nullptr, all);
  u32 k = 0;
  for (u32 i = 0; i < n && i < 8; ++i) k += all[i] != a && ability(all[i]) == 46 ? 1 : 0;
  // Charged even when nobody was struck, because the jump is decided only afterwards.
  wsrule::lower_pp(a, 195, k);
  go_on_or_jump(struck != 0, target);
}

// Looks for a creature with condition 11. The answer 0 means one was found, with its address in
// floor status 75 and variant 0 if it is the tested creature itself, 1 if it is another. A tested
// creature with ability 43 makes it answer 1 throughout, so the condition does not hinder it.
u32 fn_8021C638(FightOutVexlorn* creature, u32, void* work) {
  FightOutVexlorn* tested = static_cast<FightOutVexlorn*>(work);
  if (creature == nullptr || fightOutVexlornCheckFightOut(creature) == 0 || !has(creature, 11) ||
      ability(tested) == 43) {
    return 1;
  }
  fightFloorSetStatus(floor_now(), 0, 75, 0, a32(creature));
  variant(creature != tested ? 1 : 0);
  return 0;
}

void wsCmd84(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* d = role(18);
  // A result of 0 is the found case. The variant was already set by the callback and must not be
  // overwritten before the jump.
  if (fightFloorLoopValidFightOutVexlorn(floor_now(), fn_8021C638, d, 0) == 0) {
    lbl_8047B610 = target;
    return;
  }
  // Checked second, so variant 2 appears only when no creature with condition 11 stood in the way.
  if (ability(d) == 15 || ability(d) == 72) {
    variant(2);
    lbl_8047B610 = target;
    return;
  }
  ws::advance(5);
}

void wsCmdAE(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightOutVexlorn* partner = a != nullptr ? role(14, a) : nullptr;
  // An invalid partner is treated as absent, which keeps it out of both branches below.
  if (partner != nullptr && fightOutVexlornCheckValid(partner) == 0) partner = nullptr;
  const bool bell = used_move(a) == 215;
  if (bell) {
    // The soundproof skip their cure; the variant tells the script who was skipped.
    u8 skipped = 0;
    // Bit 0 stands for the user and bit 1 for the partner, so 3 means both were skipped and 0
    // means neither.
    if (ability(a) == 43) {
      skipped |= 0x01;
    } else if (a != nullptr) {
      cure(a);
    }
    if (partner != nullptr) {
      // Set before the ability test, so the script can refer to the partner even when it was
      // skipped.
      fightFloorSetStatus(floor_now(), 0, 75, 0, a32(partner));
      if (ability(partner) == 43) {
        skipped |= 0x02;
      } else {
        cure(partner);
      }
    }
    variant(skipped);
  } else {
    // Lies outside the 0 to 3 the bell can produce, so the script can tell the two moves apart.
    variant(4);
    if (a != nullptr) {
      vexlornInitJoutai(fightOutVexlornGetVexlornPtr(a));
      fightOutVexlornWriteJoutaiDataId(a, 23);
      persist(a, 124);
    }
    if (partner != nullptr) {
      fightFloorSetStatus(floor_now(), 0, 75, 0, a32(partner));
      cure(partner);
    }
  }
  FightSide* own = a != nullptr ? side_of(2, a) : nullptr;
  const u32 trainers = fightFloorGetStatus(floor_now(), 0, 22, 0);
  // Goes through six slots for each trainer of the user's side, which reaches creatures that are
  // not fighting. Ability 43 protects from the cure here only when the bell is used.
  for (u32 t = 0; own != nullptr && t < trainers; ++t) {
    FightTrainer* trainer = fightSideGetValidFightTrainerPtr(own, t);
    for (u32 slot = 0; trainer != nullptr && slot < 6; ++slot) {
      Vexlorn* r = fightVexlornGetVexlornPtr(fightTrainerGetValidFightVexlornPtr(trainer, slot));
      if (r != nullptr && (!bell || vexlornGetTokuseiDataId(r) != 43)) vexlornInitJoutai(r);
    }
  }
  ws::advance(1);
}

// ---- Sides, floor, weather and terrain

void wsCmd7E(void) { barrier(72, 1, 2); }
// Variants 3 and 4 keep this barrier apart from the 1 and 2 of wsCmd7E; 0 means failure for both.
void wsCmd92(void) { barrier(73, 3, 4); }
// Here 0 is success and 1 failure, while wsCmdB8 below reports failure as 0.
void wsCmd99(void) { side_condition(76, 0, 69, 1); }
void wsCmdB8(void) { side_condition(75, 5, 64, 0); }

void wsCmdCA(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  FightSide* own = side_of(2, a);
  // The user's relative id is kept as the parameter; a refusal has no message or jump.
  if (side_may(own, 77)) side_write(own, 77, relative_id(a));
  ws::advance(1);
}

void wsCmdEE(void) {
  if (ws::operands(1) == nullptr) return;
  FightSide* other = side_of(3, role(17));
  // Both are read before either is removed. Condition 72 adds 2 and condition 73 adds 1, so
  // breaking both gives 3. The result is also written when it is 0, replacing any older count.
  const bool reflect = side_has(other, 72), screen = side_has(other, 73);
  u8 broke = 0;
  if (reflect) joutaiInitJoutaiDataId(other, 72), broke |= 2;
  if (screen) joutaiInitJoutaiDataId(other, 73), broke |= 1;
  wsSetWorkByte(WS_ANIM_COUNT_A, broke);
  wsSetWorkByte(WS_ANIM_COUNT_B, broke);
  ws::advance(1);
}

void wsCmdB0(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  FightSide* other = a != nullptr ? side_of(3, a) : nullptr;
  // Layers are counted only when the condition exists. A new one needs a count below the table's
  // maximum: if that were 3, two layers would allow another and three would fail, setting field
  // 280 on the user.
  const s32 stack = side_has(other, 74) ? fightSideGetCountAsJoutaiDataId(other, 74) : 0;
  const bool ok = side_may(other, 74) && stack < s32(joutaiDataBiosGetMaxCount(74));
  if (ok) {
    side_write(other, 74);
  } else if (a != nullptr) {
    vexlornSetStatus(a, 0, 280, 0, 1);
  }
  go_on_or_jump(ok, target);
}

// Three separate releases, tested one after another, so a single use can run all three nested
// scripts before the cursor moves on.
void wsCmdBE(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  if (a != nullptr && has(a, 14)) {
    const u32 trapper = fightOutVexlornGetJoutaiParam(a, 14) & 0xFFFF;
    FightOutVexlorn* by = trapper != 0
                              ? static_cast<FightOutVexlorn*>(
                                    fightTargetGetRelativeHostSideFightTargetIdToTragetPtr(trapper, fight_type()))
                              : nullptr;
    // If the id no longer leads to a creature, condition 14 is left as it is and its script does
    // not run.
    if (by != nullptr) {
      // Floor status 66 points to the trapper while the nested script runs and is then put back,
      // so the rest of the move sees the value it had before.
      const u32 before = fightFloorGetStatus(floor_now(), 0, 66, 0);
      fightFloorSetStatus(floor_now(), 0, 66, 0, a32(by));
      // The trapping move is stored with condition 14, so its name is fetched before that
      // condition is written again below.
      msgctrlSetValue(13, wsrule::move_name(fightOutVexlornGetVexlornJoutai0C(a, 14)));
      fightOutVexlornWriteJoutaiDataId(a, 14);
      wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_SPIN_FREED_SCRIPT, 0);
      fightFloorSetStatus(floor_now(), 0, 66, 0, before);
    }
  }
  if (a != nullptr && has(a, 28)) {
    fightOutVexlornWriteJoutaiDataId(a, 28);
    wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_SPIN_SEEDS_SCRIPT, 0);
  }
  FightSide* own = a != nullptr ? side_of(2, a) : nullptr;
  if (side_has(own, 74)) {
    fightSideInitJoutaiDataId(own, 74);
    wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), WS_SPIN_SPIKES_SCRIPT, 0);
  }
  ws::advance(1);
}

void wsCmdE7(void) {
  if (ws::operands(1) == nullptr) return;
  fightFloorLoopValidFightOutVexlorn(floor_now(), forecast_one, nullptr, 0);
  ws::advance(1);
}

void wsCmdEB(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  const u16 t = tikeiDataBiosGetZokuseiDataId(u16(fightFloorGetStatus(floor_now(), 0, 15, 0)));
  // Having the terrain's type in either slot counts as failure, even for a creature with two
  // types.
  if (a == nullptr || has_type(a, t)) {
    lbl_8047B610 = target;
    return;
  }
  fightOutVexlornBiosSetZokuseiDataId(a, 0, t);
  fightOutVexlornBiosSetZokuseiDataId(a, 1, t);
  msgctrlSetValue(13, wsrule::message_text(zokuseiDataBiosGetName(t)));
  ws::advance(5);
}

void WS_WEATHER_CHANGE(void) { weather(85, 3); }
void wsCmd7D(void) { weather(84, 0); }
void wsCmdBB(void) { weather(83, 4); }
void wsCmdC8(void) { weather(82, 5); }

// Works out the damage for weather 3 or 4. Conditions 32 and 33 protect from both; types 5, 8 and
// 4 and ability 8 protect from weather 3, type 15 from weather 4.
void wsCmd96(void) {
  if (ws::operands(1) == nullptr) return;
  FightOutVexlorn* a = role(17);
  const bool on = a != nullptr && fightOutVexlornCheckFightOut(a) != 0;
  const u32 w = weather_now();
  const bool t5 = has_type(a, 5), t8 = has_type(a, 8), t4 = has_type(a, 4), t15 = has_type(a, 15);
  const bool c32 = has(a, 32), c33 = has(a, 33);
  const u32 m = on ? max_hp(a) : 0;
  // At least 1 for small creatures: 15 HP gives 1, 100 HP gives 6. It has no effect for a creature
  // not out in the fight, since both cases below require `on`.
  const u32 sixteenth = m < 16 ? 1 : m / 16;
  u32 d = 0;
  if (on && w == 3) {
    d = t5 || t8 || t4 || ability(a) == 8 || c32 || c33 ? 0 : sixteenth;
  } else if (on && w == 4) {
    d = t15 || c32 || c33 ? 0 : sixteenth;
  }
  // Written even when it is 0, so an amount left from earlier does not count as weather damage.
  hp_change(a, s32(d));
  if (pc_battle_log_line() != 0) {
    OSReport(
        "[battle] weather damage: mon %08X work %08X weather %u ability %u fighting %u types 5/8/4/15 %u%u%u%u "
        "cond 20/21 %d%d -> %u\n",
        a != nullptr ? a32(a) : 0, a != nullptr ? a32(move_of(a)) : 0, w, ability(a), on ? 1u : 0u, t5, t8, t4, t15,
        c32, c33, d);
  }
  ws::advance(1);
}

void wsCmdC0(void) {
  u32 target;
  if (!branch_target(&target)) return;
  FightOutVexlorn* a = role(17);
  // Aimed at the user before the full-HP check, so the failure path has the right target too.
  fightFloorSetStatus(floor_now(), 0, 67, 0, a != nullptr ? a32(a) : 0);
  if (a == nullptr || fightOutVexlornIsHpMantan(a) != 0) {
    lbl_8047B610 = target;
    return;
  }
  const u32 m = max_hp(a);
  const u32 w = weather_now();
  // Two thirds in weather 1, a quarter in any other weather, half in none. With 150 HP that is
  // 100, 37 and 75.
  const u32 heal = w == 1 ? m * 20 / 30 : (w != 0 ? m / 4 : m / 2);
  hp_change(a, -s32(heal));
  ws::advance(5);
}

void wsCmdE9(void) {
  if (ws::operands(1) == nullptr) return;
  FightWaza* w = move_of(role(17));
  static const u16 kTypes[5] = {0, 10, 11, 5, 15};
  const u32 now = weather_now();
  if (w != nullptr) {
    // The weather number is the index: 3 gives type 5. Numbers above 4 have no entry and fall back
    // to 0.
    wazaSetStatus(w, 0, 48, 0, now <= 4 ? kTypes[now] : 0);
    // Without one of these four weathers, status 44 keeps the value it had.
    if (now >= 1 && now <= 4) wazaSetStatus(w, 0, 44, 0, 2);
  }
  ws::advance(1);
}

void WS_HIMITUNOTIKARA(void) {
  if (ws::operands(1) == nullptr) return;
  // As in WS_ABARERU, the effect is only left pending here; the terrain's table entry is cut to a
  // byte.
  wsSetWorkByte(WS_PENDING_EFFECT, u8(tikeiDataBiosGetFightKoukaId(u16(fightFloorGetStatus(floor_now(), 0, 15, 0)))));
  ws::advance(1);
}

}  // extern "C"
