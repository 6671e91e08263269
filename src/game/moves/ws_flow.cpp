// Flow, compare, store and status access opcodes of the move scripts. Operands are
// big-endian and unaligned in the script; the variables behind address operands are native
// order at their console addresses.
#include "moves/ws_flow.h"

#include <stdlib.h>

#include "battle/fight_floor.h"
#include "battle/fight_main.h"
#include "battle/fight_records.h"
#include "battle/fight_vexlorn.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "moves/ws_machine.h"
#include "pelorin/os_stubs.h"
#include "records/vexlorn.h"

namespace {

using ws::be16;
using ws::be32;

// Null when there is no attacker, so callers have to test the result.
FightWaza* attacker_move() {
  auto* fo = static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(17, nullptr));
  return fo != nullptr ? kx_ptr<FightWaza>(vexlornGetStatus(fo, 0, 217, 0)) : nullptr;
}

// All comparisons are unsigned. With stored 6 and value 2, kinds 1, 2 and 4 hold (6 & 2 is 2) and
// kinds 0, 3 and 5 do not. An unknown kind is false, so the script simply goes on.
bool compare(u8 kind, u32 stored, u32 value) {
  switch (kind) {
    case 0: return stored == value;
    case 1: return stored != value;
    case 2: return stored > value;
    case 3: return stored < value;
    case 4: return (stored & value) != 0;
    case 5: return (stored & value) == 0;
    default: return false;
  }
}

// The opcode, kind, address, value and jump take 10 bytes plus the width of T, so the length
// passed in must be 11, 12 or 14 for one, two or four bytes.
template <typename T>
void compare_op(u32 length) {
  const u8* p = ws::operands(length);
  if (p == nullptr) return;
  const u8 kind = p[1];
  const u32 address = be32(p + 2);
  u32 value;
  if constexpr (sizeof(T) == 1) {
    value = p[6];
  } else if constexpr (sizeof(T) == 2) {
    value = be16(p + 6);
  } else {
    value = be32(p + 6);
  }
  const u32 jump = be32(p + 6 + sizeof(T));
  const u8* v = ws::variable(address, sizeof(T), false);
  if (v == nullptr) return;
  // The position moves past the opcode first, so that a true comparison can overwrite it with the
  // jump. In the other order the advance would be added to the jump address.
  ws::advance(length);
  if (compare(kind, ws::load<T>(v), value)) lbl_8047B610 = jump;
}

// Stores, adds, subtracts, sets or clears bits of a variable of T: an address and a
// value of T's width.
enum class Op { Store, Add, Sub, Set, Clear };
// The opcode, address and value take 5 bytes plus the width of T. The variable is checked for
// writing before it is read, and a refused address ends the run with nothing changed.
template <typename T, Op op>
void modify() {
  constexpr u32 length = 5 + sizeof(T);
  const u8* p = ws::operands(length);
  if (p == nullptr) return;
  u32 value;
  if constexpr (sizeof(T) == 1) {
    value = p[5];
  } else if constexpr (sizeof(T) == 2) {
    value = be16(p + 5);
  } else {
    value = be32(p + 5);
  }
  u8* v = ws::variable(be32(p + 1), sizeof(T), true);
  if (v == nullptr) return;
  const T old = ws::load<T>(v);
  T now = old;
  switch (op) {
    case Op::Store: now = T(value); break;
    // The cast back to T makes results wrap: for a byte, 250 plus 10 stores 4, and 3 minus 5
    // stores 254.
    case Op::Add: now = T(old + value); break;
    case Op::Sub: now = T(old - value); break;
    case Op::Set: now = T(old | value); break;
    // The operand names the bits to remove: 0x0F with value 0x05 leaves 0x0A.
    case Op::Clear: now = T(old & ~value); break;
  }
  ws::store<T>(v, now);
  ws::advance(length);
}

// Operands are two addresses, a byte count and a jump. With a count of 0 neither address is
// checked and the strings count as equal, so the equal form jumps and the unequal form does not.
void string_compare(bool jumpWhenEqual) {
  const u8* p = ws::operands(14);
  if (p == nullptr) return;
  const u32 first = be32(p + 1);
  const u32 second = be32(p + 5);
  const u8 count = p[9];
  const u32 jump = be32(p + 10);
  const u8* a = count != 0 ? ws::variable(first, count, false) : nullptr;
  const u8* b = count != 0 && a != nullptr ? ws::variable(second, count, false) : nullptr;
  // A refused first address leaves b null as well, so this one test covers both.
  if (count != 0 && b == nullptr) return;
  ws::advance(14);
  if (jumpWhenEqual) {
    u32 i = 0;
    while (i < count && a[i] == b[i]) ++i;
    // For the bytes 1 2 3 against 1 2 4 the loop stops at 2, short of the count of 3, and there is
    // no jump. The other form counts 2 equal bytes and does jump.
    if (i == count) lbl_8047B610 = jump;
  } else {
    u32 equal = 0;
    for (u32 i = 0; i < count; ++i) equal += a[i] == b[i] ? 1 : 0;
    if (equal != count) lbl_8047B610 = jump;
  }
}

// The status access opcodes: kind, record, second, field, index, value (20 bytes).
bool battle_log_on() {
  // The environment is read on the first call and the answer kept, so a later change has no
  // effect.
  static int on = -1;
  if (on < 0) on = getenv("VASK_BATTLE_LOG") != nullptr ? 1 : 0;
  return on == 1;
}

// Operands hold addresses of variables, not the values themselves, except for kind and field. The
// record goes through two steps: recordAt names a variable, and that variable holds the record's
// address. An address of 0 for record, second or index stands for the value 0.
template <typename T, bool write>
void status_op() {
  const u8* p = ws::operands(20);
  if (p == nullptr) return;
  const u8 kind = p[1];
  const u32 recordAt = be32(p + 2);
  const u32 secondAt = be32(p + 6);
  const u16 field = be16(p + 10);
  const u32 indexAt = be32(p + 12);
  const u32 valueAt = be32(p + 16);
  u32 record = 0, second = 0, index = 0;
  if (recordAt != 0) {
    const u8* v = ws::variable(recordAt, 4, false);
    if (v == nullptr) return;
    record = ws::load<u32>(v);
  }
  if (secondAt != 0) {
    const u8* v = ws::variable(secondAt, 1, false);
    if (v == nullptr) return;
    second = *v;
  }
  if (indexAt != 0) {
    const u8* v = ws::variable(indexAt, 1, false);
    if (v == nullptr) return;
    index = *v;
  }
  // A get opcode writes this variable and a set opcode reads it, so the access asked for is the
  // opposite of the template's flag.
  u8* value = ws::variable(valueAt, sizeof(T), write == false);
  if (value == nullptr) return;
  // The record comes from the script's variables: all of it that the router reaches must
  // be game memory too.
  const u32 recordSize = statusRecordSize(kind, field);
  // If the router gives no size for the kind and field, at least 4 bytes are checked. This is the
  // wider range test, which, unlike the one for script variables, does not refuse addresses below
  // the console base.
  if (record != 0 && !wsGameRangeOk(record, recordSize != 0 ? recordSize : 4, 0)) {
    wsAbortRun("record outside console memory");
    return;
  }
  if (kind >= 1 && kind <= 9) {
    void* obj = kx_ptr<void>(record);
    if constexpr (write) {
      statusSetStatus(kind, obj, second, field, index, u32(ws::load<T>(value)));
    } else {
      const u32 got = statusGetStatus(kind, obj, second, field, index);
      // The status is cut to the variable's width: 300 read by the byte form stores 44.
      ws::store<T>(value, T(got));
      if (sizeof(T) == 4 && kind == 7 && field == 0x3E && battle_log_on()) {
        OSReport("[battle] status get32: kind 7 field 0x3E -> %u (into %p)\n", got,
                 reinterpret_cast<void*>(uintptr_t(valueAt)));
      }
    }
  } else if constexpr (!write) {
    // A get with a kind outside 1 to 9 stores 0, so the script does not go on with an old value. A
    // set with such a kind changes nothing.
    ws::store<T>(value, T(0));
  }
  ws::advance(20);
}

// Passes over an opcode that has no effect here, though its operands must still be readable.
void skip(u32 length) {
  if (ws::operands(length) != nullptr) ws::advance(length);
}

}  // namespace

extern "C" {

void wsCmd26(void) {
  const u8* p = ws::operands(2);
  if (p == nullptr) return;
  if (FightWaza* m = attacker_move()) fightWazaBiosSetKaisuu(m, p[1]);
  ws::advance(2);
}

// Closes a loop whose count wsCmd26 stored in the attacker's move record. With a count of 3 it
// jumps at 3 and at 2, then clears the count and goes on, so a body placed before it runs three
// times. A count of 0 or 1, or no move record, never jumps.
void wsCmd27(void) {
  const u8* p = ws::operands(5);
  if (p == nullptr) return;
  FightWaza* m = attacker_move();
  const u8 count = m != nullptr ? fightWazaBiosGetKaisuu(m) : 0;
  if (count >= 2) {
    fightWazaBiosSetKaisuu(m, u8(count - 1));
    lbl_8047B610 = be32(p + 1);
  } else {
    if (m != nullptr) fightWazaBiosSetKaisuu(m, 0);
    ws::advance(5);
  }
}

void wsCmd28(void) {
  const u8* p = ws::operands(5);
  // The target is not checked here; the dispatch loop ends the run if it lies outside console
  // memory.
  if (p != nullptr) lbl_8047B610 = be32(p + 1);
}

void wsCmd29(void) { compare_op<u8>(11); }
void wsCmd2A(void) { compare_op<u16>(12); }
void wsCmd2B(void) { compare_op<u32>(14); }
void wsCmd2C(void) { string_compare(true); }
void wsCmd2D(void) { string_compare(false); }
void wsCmd2E(void) { modify<u8, Op::Store>(); }
void wsCmd2F(void) { modify<u8, Op::Add>(); }
void wsCmd30(void) { modify<u8, Op::Sub>(); }

void wsCmd31(void) {
  const u8* p = ws::operands(10);
  if (p == nullptr) return;
  const u8 count = p[9];
  if (count != 0) {
    u8* dst = ws::variable(be32(p + 1), count, true);
    if (dst == nullptr) return;
    const u8* src = ws::variable(be32(p + 5), count, false);
    if (src == nullptr) return;
    // Both ranges were checked in full before the first byte is written. Bytes go in ascending
    // order, so a destination one byte above its source fills with the first source byte.
    for (u32 i = 0; i < count; ++i) dst[i] = src[i];
  }
  ws::advance(10);
}

void wsCmd32(void) {
  const u8* p = ws::operands(14);
  if (p == nullptr) return;
  const u32 dstAt = be32(p + 1);
  const u32 tableAt = be32(p + 5);
  const u32 indexAt = be32(p + 9);
  const u8 count = p[13];
  if (count != 0) {
    u8* dst = ws::variable(dstAt, count, true);
    if (dst == nullptr) return;
    const u8* index = ws::variable(indexAt, 1, false);
    if (index == nullptr) return;
    for (u32 i = 0; i < count; ++i) {
      // The index is a byte offset and is not scaled by the count: index 3 with count 2 copies
      // table bytes 3 and 4. Each source byte is checked by itself, so a refusal partway leaves
      // the earlier bytes written.
      const u8* src = ws::variable(tableAt + *index + i, 1, false);
      if (src == nullptr) return;
      dst[i] = *src;
    }
  }
  ws::advance(14);
}

void wsCmd33(void) { modify<u8, Op::Set>(); }
void wsCmd34(void) { modify<u16, Op::Set>(); }
void wsCmd35(void) { modify<u32, Op::Set>(); }
void wsCmd36(void) { modify<u8, Op::Clear>(); }
void wsCmd37(void) { modify<u16, Op::Clear>(); }
void wsCmd38(void) { modify<u32, Op::Clear>(); }

void wsCmd39(void) {
  const u8* p = ws::operands(3);
  if (p == nullptr) return;
  fightMainWaitFrame(be16(p + 1));
  ws::advance(3);
}

void wsCmd3A(void) { skip(1); }
void wsCmd3B(void) { skip(2); }

void wsCmd41(void) {
  const u8* p = ws::operands(5);
  if (p == nullptr) return;
  // The called script shares this run's action. Its end does not end the caller, because
  // wsRunScript restores the state and position, and the advance below then steps past this
  // opcode.
  wsRunScript(kx_ptr<FightAction>(lbl_8047B62C), be32(p + 1), 0);
  ws::advance(5);
}

void wsCmd42(void) {
  const u8* p = ws::operands(7);
  if (p == nullptr) return;
  const u8 id = p[1];
  const u8 type = p[2];
  const u32 jump = be32(p + 3);
  auto* fo = static_cast<FightOutVexlorn*>(fightTargetGetPtrAsNowFightType(id, nullptr));
  ws::advance(7);
  // A match on either of the creature's two types is enough. A missing creature counts as no
  // match.
  if (fo != nullptr && (vexlornGetStatus(fo, 0, 255, 0) == type || vexlornGetStatus(fo, 0, 255, 1) == type)) {
    lbl_8047B610 = jump;
  }
}

void wsCmd43(void) {
  const u8* p = ws::operands(6);
  if (p == nullptr) return;
  const u8 ability = p[1];
  const u32 jump = be32(p + 2);
  FightOutVexlorn* all[8] = {};
  // The search covers at most eight creatures and stops at the first with the ability, so several
  // holders still cause a single jump.
  const u32 n = fightFloorGetFightOutVexlornPtrAry(nullptr, 1, 0, nullptr, all);
  ws::advance(6);
  for (u32 i = 0; i < n && i < 8; ++i) {
    if (all[i] != nullptr && fightOutVexlornGetTokuseiDataId(all[i]) == ability) {
      lbl_8047B610 = jump;
      break;
    }
  }
}

void wsCmdF1(void) { skip(5); }
void wsCmdF2(void) { skip(1); }
void wsCmdF3(void) { skip(5); }
void wsCmdF4(void) { skip(1); }
void wsCmdF5(void) { skip(1); }

// The width is that of the script's variable; false reads a status into it and true writes a
// status from it.
void WS_STATUS_GET8(void) { status_op<u8, false>(); }
void WS_STATUS_GET16(void) { status_op<u16, false>(); }
void WS_STATUS_GET32(void) { status_op<u32, false>(); }
void WS_STATUS_SET8(void) { status_op<u8, true>(); }
void WS_STATUS_SET16(void) { status_op<u16, true>(); }
void WS_STATUS_SET32(void) { status_op<u32, true>(); }

}  // extern "C"
