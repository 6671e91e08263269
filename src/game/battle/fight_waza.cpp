// Condition slots by condition id, and the move and item use records of a creature on
// the field.
#include "battle/fight_data.h"
#include "battle/fight_floor.h"
#include "battle/fight_records.h"
#include "kx/kx_math.h"
#include "battle/fight_vexlorn.h"
#include "battle/fight_vexlorn_bios.h"
#include "battle_internal.h"
#include "records/effect_records.h"
#include "records/vexlorn.h"
#include "records/waza_data.h"
#include "kx/data_decl.h"

using namespace battle;

extern "C" {

// 1720 bytes are 86 rows of 20 bytes. The u32 after the table holds its published row count.
// Readers test both that count and the fixed 86, so a larger published count cannot carry a read
// past this buffer.
u8 lbl_8035BBA8[1720];
u32 lbl_80478B48;
// Eight rows of 24 bytes. Each has a four-byte head, with the form at 0 and the first link id at
// 2, followed by two operand blocks of ten bytes at offsets 4 and 14.
u8 lbl_80375A08[8 * 24];
u32 lbl_80478D28;
// Room for eight rows of six bytes: the joint at 0, the id of a battle-condition row at 2 and the
// id of the next link at 4.
u8 lbl_80478D30[6 * 8];
u32 lbl_80478D38;

}  // extern "C"

// The condition data stays big-endian (each byte as stored) and is swapped at each read;
// the battle-condition and link rows are turned into host order field by field. The row
// counts are published beside them.
VASK_DATA_RECORDS(lbl_8035BBA8, 0x8035BBA8, 20, 20, 86,
                  "0:1 1:1 2:1 3:1 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1 14:1 15:1 16:1 17:1 18:1 19:1");
VASK_DATA_COUNT(lbl_80478B48, lbl_8035BBA8);
// Each pair in the layout text is an offset and a width, and these have to agree with the offsets
// the readers use. For example, "2:2" is the link id that fightJoukenDataBiosGetLink takes from
// row + 2.
VASK_DATA_RECORDS(lbl_80375A08, 0x80375A08, 24, 24, 8,
                  "0:1 1:1 2:2 4:1 5:1 6:2 8:2 10:2 12:2 14:1 15:1 16:2 18:2 20:2 22:2");
VASK_DATA_COUNT(lbl_80478D28, lbl_80375A08);
VASK_DATA_RECORDS(lbl_80478D30, 0x80478D30, 6, 6, 1, "0:1 1:1 2:2 4:2");
VASK_DATA_COUNT(lbl_80478D38, lbl_80478D30);

// The status writer is the one caller of the entry's id setter; the roll of a count
// record's turns is its second call after it sets the user.
VASK_DATA_CALLER(joutaiWriteJoutaiDataId, fn_80119FF0);
VASK_DATA_CALLED_AFTER(kaisuuGetKaisuu, joutaiWriteJoutaiDataId, fn_80119FE0, 2);

namespace {

// Null for an id past the table. Otherwise callers read the row at fixed offsets: 0 owner kind, 1
// slot index, 2 write mode, 3 highest count, 4 the id for the turn roll, then big-endian halves at
// 8 and 10 and a word at 16. Id 0 is an ordinary row here, so functions that take 0 to mean no
// condition test for it themselves.
const u8* condition_row(u16 id) {
  if (id >= lbl_80478B48 || id >= 86) return nullptr;
  // Id 85 starts at byte 1700 and ends at 1719, the last byte of the buffer.
  return lbl_8035BBA8 + size_t(id) * 20;
}

// How many slots each owner hands out under the selector that its rows name.
u32 owner_slot_count(u8 kind, u16 selector) {
  // Zero stands for a pair that no owner serves, and it makes routed_slot refuse every index. The
  // counts must stay equal to the limits written into slot_of's cases, and to the real lengths of
  // the arrays.
  switch (kind) {
    case 5:
      if (selector == 216) return 52;
      if (selector == 205 || selector == 124 || selector == 200) return 1;
      return 0;
    case 6: return selector == 42 ? 9 : 0;
    case 7: return selector == 9 ? 1 : 0;
    case 8: return selector == 6 ? 6 : 0;
    default: return 0;
  }
}

// The owner's array of condition slots under the row's selector, as its router answers
// it: the creature on the field's, the battle creature's, the floor's and the side's
// arrays straight from their records, the rest through the router.
u32 condition_array(u8 kind, void* owner, u16 selector) {
  // Four pairs are answered here without a call. Selectors 124 and 200 of kind 5, and the whole of
  // kind 6, go to statusGetStatus. The result is a 32-bit address, and routed_slot takes 0 to mean
  // that there is no array.
  switch (kind) {
    case 5:
      // The selector also settles what owner must point to: under the same kind 5 it is a
      // FightOutVexlorn for 216 and a FightVexlorn for 205. The caller has to pass the object that
      // the condition's row names.
      if (selector == 216) return BATTLE_A32(&static_cast<FightOutVexlorn*>(owner)->joutai[0]);
      if (selector == 205) return BATTLE_A32(&static_cast<FightVexlorn*>(owner)->joutai);
      break;
    case 7:
      if (selector == 9) return BATTLE_A32(&static_cast<FightFloor*>(owner)->joutai);
      break;
    case 8:
      if (selector == 6) return BATTLE_A32(&static_cast<FightSide*>(owner)->joutai[0]);
      break;
    default: break;
  }
  return statusGetStatus(kind, owner, 0, selector, 0);
}

// The slot of a row naming any other owner or selector, through the router; a row whose
// slot index lies outside its owner's array is refused with a line.
[[gnu::noinline]] FieldStatusEntry* routed_slot(void* owner, u16 id, u8 kind, u8 index, u16 selector) {
  // The array is asked for before the index is checked, so an owner without one gives null with no
  // log line. The line appears only when an array exists and the row's index lies past its end.
  const u32 array = condition_array(kind, owner, selector);
  if (array == 0) return nullptr;
  const u32 slots = owner_slot_count(kind, selector);
  // For kind 8 and selector 6 there are six slots: index 5 passes and index 6 is refused. An
  // unlisted pair has zero slots, so even index 0 is refused.
  if (index >= slots) {
    OSReport("[battle] condition %u: slot %u outside its owner's %u slots (kind %u selector %u), refused\n", id, index,
             slots, kind, selector);
    return nullptr;
  }
  return at<FieldStatusEntry>(array) + index;
}

// The slot of condition `id` in owner, or null.
FieldStatusEntry* slot_of(void* owner, u16 id) {
  // This gives the place where the condition belongs, whatever is stored there now. Writers need
  // that place even when it is empty or taken; readers go through held_slot, which also checks the
  // occupant.
  if (owner == nullptr || id == 0) return nullptr;
  // The row's owner kind, slot index and selector (joutaiDataBiosGetObjectKind,
  // joutaiDataBiosGetUseBanme, joutaiDataBiosGetStatus) from one look at the row: every
  // condition query of a turn comes through here.
  const u8* row = condition_row(id);
  // An id past the table becomes kind 0, which matches no case below. In routed_slot kind 0 has
  // zero slots, so the answer is null whatever the router returns.
  const u8 kind = row != nullptr ? row[0] : 0;
  const u8 index = row != nullptr ? row[1] : 0;
  const u16 selector = row != nullptr ? be16(row + 8) : 0;
  // The arrays read straight from their records, with their slot counts: most queries.
  switch (kind) {
    case 5:
      // An index past the limit is not answered here but drops out of the switch to routed_slot. A
      // row with kind 5, selector 216 and index 52 is therefore logged and refused there.
      if (selector == 216 && index < 52) return &static_cast<FightOutVexlorn*>(owner)->joutai[index];
      if (selector == 205 && index < 1) return &static_cast<FightVexlorn*>(owner)->joutai;
      // A creature record's condition and dark condition, as its router answers them.
      if (selector == 124 && index < 1) {
        // The creature's own field is viewed in place as a slot, so a write through the result
        // changes the creature record itself. The field has to keep the layout of
        // FieldStatusEntry.
        return reinterpret_cast<FieldStatusEntry*>(&static_cast<Vexlorn*>(owner)->condition);
      }
      if (selector == 200 && index < 1) {
        return reinterpret_cast<FieldStatusEntry*>(&static_cast<Vexlorn*>(owner)->darkCondition);
      }
      break;
    case 6:
      if (selector == 42 && index < 9) return &static_cast<FightWaza*>(owner)->joutai[index];
      break;
    case 7:
      if (selector == 9 && index < 1) return &static_cast<FightFloor*>(owner)->joutai;
      break;
    case 8:
      if (selector == 6 && index < 6) return &static_cast<FightSide*>(owner)->joutai[index];
      break;
    default: break;
  }
  return routed_slot(owner, id, kind, index, selector);
}

// Rows may name the same slot, so finding the slot does not prove that the condition is there: if
// it holds 7, asking for 8 gives null. An empty slot has id 0, which slot_of turns away, so it can
// never match.
FieldStatusEntry* held_slot(void* owner, u16 id) {
  FieldStatusEntry* s = slot_of(owner, id);
  return s != nullptr && s->id == id ? s : nullptr;
}

}  // namespace

extern "C" {

// ---- One slot's fields

u16 joutaiBiosGetJoutaiDataId(const FieldStatusEntry* e) { return e ? e->id : 0; }
// These field accessors accept a null entry: a getter answers 0 and a setter does nothing. The
// owner-level functions further down depend on that, because they pass held_slot's result straight
// in.
void fn_80119FF0(FieldStatusEntry* e, u16 v) {
  if (e) e->id = v;
}
u16 joutaiBiosGetUserFightTargetId(const FieldStatusEntry* e) { return e ? e->sub_id : 0; }
void fn_80119FE0(FieldStatusEntry* e, u16 v) {
  if (e) e->sub_id = v;
}
// byte4 receives the turns rolled when the condition is written, while byte5 is left at 0 by that
// write and is set separately.
u8 joutaiBiosGetKaisuu(const FieldStatusEntry* e) { return e ? e->byte4 : 0; }
void fn_80119FD0(FieldStatusEntry* e, u8 v) {
  if (e) e->byte4 = v;
}
u8 joutaiBiosGetNowKaisuu(const FieldStatusEntry* e) { return e ? e->byte5 : 0; }
void joutaiBiosSetNowKaisuu(FieldStatusEntry* e, u8 v) {
  if (e) e->byte5 = v;
}
u8 joutaiBiosGetCount(const FieldStatusEntry* e) { return e ? e->count : 0; }
void fn_80119FB0(FieldStatusEntry* e, u8 v) {
  if (e) e->count = v;
}
u32 joutaiBiosGetBuff(const FieldStatusEntry* e) { return e ? e->value : 0; }
void joutaiBiosSetBuff(FieldStatusEntry* e, u32 v) {
  if (e) e->value = v;
}
u16 joutaiBiosGetIdBuff(const FieldStatusEntry* e) { return e ? e->half_c : 0; }
void joutaiBiosSetIdBuff(FieldStatusEntry* e, u16 v) {
  if (e) e->half_c = v;
}

// ---- The condition table

u8 joutaiDataBiosGetObjectKind(u16 id) { return condition_row(id) ? condition_row(id)[0] : 0; }
u8 joutaiDataBiosGetUseBanme(u16 id) { return condition_row(id) ? condition_row(id)[1] : 0; }
// An unknown id also reads as 0, and 0 is a real write mode that permits writing.
// joutaiCheckWriteJoutaiDataId avoids mixing up the two by asking slot_of first, which gives null
// for an unknown id.
u8 joutaiDataBiosGetWriteMode(u16 id) { return condition_row(id) ? condition_row(id)[2] : 0; }
u8 joutaiDataBiosGetMaxCount(u16 id) { return condition_row(id) ? condition_row(id)[3] : 0; }
u8 joutaiDataBiosGetKaisuuDataId(u16 id) { return condition_row(id) ? condition_row(id)[4] : 0; }
// Stored bytes 00 D8 give 216, the selector of the field creature's slots. Read in little-endian
// order they would give 55296, which matches no owner's selector.
u16 joutaiDataBiosGetStatus(u16 id) { return condition_row(id) ? be16(condition_row(id) + 8) : 0; }
u16 joutaiDataBiosGetSameJoutai(u16 id) { return condition_row(id) ? be16(condition_row(id) + 10) : 0; }
u32 joutaiDataBiosGetName(u16 id) { return condition_row(id) ? be32(condition_row(id) + 16) : 0; }

// The count is in entries, not bytes, and must not exceed the array's length. Zeroing leaves each
// id at 0, which is the empty state.
void joutaiInitAry(FieldStatusEntry* base, u32 count) {
  if (base != nullptr) memset(base, 0, sizeof(FieldStatusEntry) * count);
}

u8 joutaiIsJoutaiDataId(void* owner, u16 id) { return held_slot(owner, id) != nullptr; }

// Says whether slot_of can settle this query without the router and without the refusal line; it
// does not say whether the condition is held. A null owner or id 0 gives 1, because slot_of
// returns at once for them. A 0 means only that the caller cannot count on a quiet answer.
u8 joutaiIsJoutaiDataIdQuiet(void* owner, u16 id) {
  if (owner == nullptr || id == 0) return 1;
  const u8* row = condition_row(id);
  const u8 kind = row != nullptr ? row[0] : 0;
  const u8 index = row != nullptr ? row[1] : 0;
  const u16 selector = row != nullptr ? be16(row + 8) : 0;
  // Only the arrays read straight from their records: the router's answers are its own.
  const bool direct = (kind == 5 && (selector == 216 || selector == 205)) || (kind == 7 && selector == 9) ||
                      (kind == 8 && selector == 6);
  // For kind 8 and selector 6, index 5 gives 1. Index 6 gives 0, since slot_of would hand it to
  // routed_slot, which logs it.
  return direct && index < owner_slot_count(kind, selector) ? 1 : 0;
}

// Clears the slot only while it holds this very id, so another condition that has taken the same
// slot survives.
void joutaiInitJoutaiDataId(void* owner, u16 id) {
  if (FieldStatusEntry* s = held_slot(owner, id)) memset(s, 0, sizeof *s);
}

// Overwrites the slot whatever it holds and does not ask whether the write mode allows it. A
// caller that cares asks joutaiCheckWriteJoutaiDataId first and writes on an answer of 2. With no
// slot nothing happens.
void joutaiWriteJoutaiDataId(void* owner, u16 id, u16 user) {
  FieldStatusEntry* s = slot_of(owner, id);
  if (s == nullptr) return;
  // Has to be read before the memset wipes it. It comes from whichever condition held the slot, so
  // a stack carries on when the new id replaces a related one.
  const u8 oldCount = s->count;
  memset(s, 0, sizeof *s);
  fn_80119FF0(s, id);
  fn_80119FE0(s, user);
  // The order of calls matters to the declaration near the top: after the user is set, the first
  // call looks up the count id and the second rolls the turns. A call added between them would
  // shift that position. The roll is stored as one byte.
  fn_80119FD0(s, u8(kaisuuGetKaisuu(joutaiDataBiosGetKaisuuDataId(id))));
  if (joutaiDataBiosGetWriteMode(id) == 4) {
    // Widened before adding, so 255 becomes 256 and is capped instead of wrapping to 0. With a
    // maximum of 3, an old count of 2 becomes 3, and an old count of 3 stays at 3.
    const u32 raised = u32(oldCount) + 1;
    const u8 most = joutaiDataBiosGetMaxCount(id);
    fn_80119FB0(s, u8(raised > most ? most : raised));
  }
}

// Changes nothing. 2 means the condition may be written, 1 that it is turned down (id 0 included),
// and 0 that it has no slot or an unknown write mode.
u32 joutaiCheckWriteJoutaiDataId(void* owner, u16 id) {
  if (id == 0) return 1;
  FieldStatusEntry* s = slot_of(owner, id);
  if (s == nullptr) return 0;
  const u16 cur = s->id;
  switch (joutaiDataBiosGetWriteMode(id)) {
    case 0:
    case 1: return 2;
    case 2: return cur == 0 ? 2 : 1;
    // The relation is read from the occupant's row. If 5 is held and its row names 6 as the same
    // condition, writing 5 or 6 gives 1, while an unrelated 7 gives 2 and may replace it.
    case 3: return cur != 0 && (cur == id || joutaiDataBiosGetSameJoutai(cur) == id) ? 1 : 2;
    // The reverse of mode 3, as stacking needs: with 5 held and 6 named in its row, writing 5 or 6
    // gives 2 so that the count can rise, and an unrelated 7 gives 1.
    case 4: return cur != 0 && cur != id && joutaiDataBiosGetSameJoutai(cur) != id ? 1 : 2;
    default: return 0;
  }
}

// A condition that is not held and one whose stored value is 0 both answer 0. Where the difference
// matters, ask joutaiIsJoutaiDataId as well.
u32 joutaiGetBuff(void* owner, u16 id) { return joutaiBiosGetBuff(held_slot(owner, id)); }
// The field is a byte, so -1 lies outside its range and marks a condition that is not held, apart
// from one that is held with 0 turns.
s32 joutaiGetKaisuuJoutaiDataId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? joutaiBiosGetKaisuu(s) : -1;
}
s32 joutaiGetNowKaisuuJoutaiDataId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? joutaiBiosGetNowKaisuu(s) : -1;
}
s32 joutaiGetCountAsJoutaiDataId(void* owner, u16 id) {
  const FieldStatusEntry* s = held_slot(owner, id);
  return s ? joutaiBiosGetCount(s) : -1;
}

u16 joutaiGetIdBuff(void* owner, u16 id) { return joutaiBiosGetIdBuff(held_slot(owner, id)); }
u32 joutaiGetUserFightTargetId(void* owner, u16 id) { return joutaiBiosGetUserFightTargetId(held_slot(owner, id)); }
void joutaiSetBuff(void* owner, u16 id, u32 value) { joutaiBiosSetBuff(held_slot(owner, id), value); }
void joutaiSetIdBuff(void* owner, u16 id, u16 value) { joutaiBiosSetIdBuff(held_slot(owner, id), value); }
// Like the setters around it, this works only on a condition already held; otherwise held_slot
// gives null and the write is dropped. The value is cut to a byte, so 256 is stored as 0.
void joutaiSetKaisuuJoutaiDataId(void* owner, u16 id, s32 value) { fn_80119FD0(held_slot(owner, id), u8(value)); }
void joutaiSetNowKaisuuJoutaiDataId(void* owner, u16 id, s32 value) {
  joutaiBiosSetNowKaisuu(held_slot(owner, id), u8(value));
}
void joutaiSetCountAsJoutaiDataId(void* owner, u16 id, s32 value) { fn_80119FB0(held_slot(owner, id), u8(value)); }
// The source must hold the condition, but the destination needs only a slot for it: its present
// occupant is overwritten whole, without a look at the write mode. If the source lacks the
// condition, the destination stays as it was and is not cleared.
void joutaiCopy(void* dst, void* src, u16 id) {
  const FieldStatusEntry* from = held_slot(src, id);
  FieldStatusEntry* to = slot_of(dst, id);
  if (from != nullptr && to != nullptr) *to = *from;
}

// ---- Battle conditions

namespace {

const u8* jouken_row(u16 id) { return id < lbl_80478D28 && id < 8 ? lbl_80375A08 + id * 24 : nullptr; }
// Within an operand block the kind is at 0, the scale flag at 1, and four halves follow at 2, 4, 6
// and 8. Slot 1 of row 2 starts at 48 + 4 + 10 = byte 62.
const u8* jouken_value(u16 id, u32 slot) {
  return jouken_row(id) && slot <= 1 ? jouken_row(id) + 4 + slot * 10 : nullptr;
}
const u8* link_row(u16 id) { return id < lbl_80478D38 && id < 8 ? lbl_80478D30 + id * 6 : nullptr; }
// These rows are already in host order, so the half is copied as it stands; be16, which suits the
// condition table, would be wrong here. memcpy also avoids any demand on alignment.
u16 h16(const u8* p) {
  u16 v;
  memcpy(&v, p, 2);
  return v;
}

// Operand 1 stands on the left of each test. With a = 50 and b = 30, forms 2, 3 and 6 hold and
// forms 1, 4 and 5 do not. Both operands are fetched before the form is looked at, so a random
// operand is drawn even under form 0.
bool compare(u16 rowId, void* target) {
  const s32 a = fightJoukenGetValue(rowId, 0, target);
  const s32 b = fightJoukenGetValue(rowId, 1, target);
  switch (fightJoukenDataBiosGetForm(rowId)) {
    case 0: return true;
    case 1: return b == a;
    case 2: return b != a;
    case 3: return b <= a;
    case 4: return b >= a;
    case 5: return b > a;
    case 6: return b < a;
    default: return false;
  }
}

}  // namespace

u8 fightJoukenDataBiosGetForm(u16 id) { return jouken_row(id) ? jouken_row(id)[0] : 0; }
u16 fightJoukenDataBiosGetLink(u16 id) { return jouken_row(id) ? h16(jouken_row(id) + 2) : 0; }
u8 fightJoukenDataBiosGetValueKind(u16 id, u32 slot) { return jouken_value(id, slot) ? jouken_value(id, slot)[0] : 0; }
u8 fightJoukenDataBiosGetValueHoseiFlag(u16 id, u32 slot) {
  return jouken_value(id, slot) ? jouken_value(id, slot)[1] : 0;
}
u16 fightJoukenDataBiosGetValueKake(u16 id, u32 slot) {
  return jouken_value(id, slot) ? h16(jouken_value(id, slot) + 2) : 0;
}
u16 fightJoukenDataBiosGetValueWaru(u16 id, u32 slot) {
  return jouken_value(id, slot) ? h16(jouken_value(id, slot) + 4) : 0;
}
u16 fightJoukenDataBiosGetValueTarget(u16 id, u32 slot) {
  return jouken_value(id, slot) ? h16(jouken_value(id, slot) + 6) : 0;
}
u16 fightJoukenDataBiosGetValueBuff(u16 id, u32 slot) {
  return jouken_value(id, slot) ? h16(jouken_value(id, slot) + 8) : 0;
}
u8 fightJoukenLinkDataBiosGetJoint(u16 id) { return link_row(id) ? link_row(id)[0] : 0; }
u16 fightJoukenLinkDataBiosGetJoukenDataId(u16 id) { return link_row(id) ? h16(link_row(id) + 2) : 0; }
u16 fightJoukenLinkDataBiosGetNextLinkDataId(u16 id) { return link_row(id) ? h16(link_row(id) + 4) : 0; }

// Works out one operand from its kind: a constant, a random number, or a status read from the
// record that the target id resolves to. A missing row, an unknown kind or an unresolved record
// gives 0, and compare then uses that 0 like any other value.
s32 fightJoukenGetValue(u16 rowId, u32 slot, void* target) {
  if (jouken_value(rowId, slot) == nullptr) return 0;
  const u8 kind = fightJoukenDataBiosGetValueKind(rowId, slot);
  const u8 scale = fightJoukenDataBiosGetValueHoseiFlag(rowId, slot);
  const u16 kake = fightJoukenDataBiosGetValueKake(rowId, slot);
  const u16 waru = fightJoukenDataBiosGetValueWaru(rowId, slot);
  const u16 constant = fightJoukenDataBiosGetValueTarget(rowId, slot);
  const u16 buff = fightJoukenDataBiosGetValueBuff(rowId, slot);
  s32 value;
  switch (kind) {
    case 1: value = constant; break;
    // The constant is the low end and buff the high end: 10 and 15 ask for a random number with 5
    // and add 10 to it.
    case 2: value = s32(constant + _fadeEffectGetRandom(u32(buff - constant))); break;
    case 3: {
      void* record = fightTargetGetPtrAsNowFightType(constant, target);
      if (record == nullptr) return 0;
      const u8 status = fightTargetDataBiosGetStatusKid(fightTargetDataBiosGetPtr(constant));
      // kake and waru have two uses. Without the scale flag they are extra arguments to the
      // router, and its answer is returned as it is. With the flag they are a multiplier and a
      // divisor, so the router gets 0 in their places.
      if (scale != 1) return s32(statusGetStatus(status, record, kake, buff, waru));
      value = s32(statusGetStatus(status, record, 0, buff, 0));
      break;
    }
    default: return 0;
  }
  if (scale == 1) {
    // Multiplying first keeps precision: 50 with 3 and 4 gives 150 / 4 = 37, where dividing first
    // would give 12 * 3 = 36. Both factors are taken as signed, so 0xFFFF counts as -1, and a
    // divisor of 0 skips the division.
    value *= s16(kake);
    if (waru != 0) value /= s16(waru);
  }
  return value;
}

// Evaluates the row and then its chain of links strictly from left to right, with no precedence:
// "A or B and C" is worked out as (A or B) and C. If A is true and C is false, the answer is 0.
u8 fn_8020A8E0(u16 rowId, void* target) {
  bool result = compare(rowId, target);
  // The links come with the disc: a chain that comes back on itself ends after as many
  // links as the table holds.
  u32 followed = 0;
  for (u16 link = fightJoukenDataBiosGetLink(rowId); link != 0 && followed < 8; ++followed) {
    if (link_row(link) == nullptr) break;
    // The comparison runs before the joint is read, so its operands are fetched even when the
    // result is already settled. The joint stored in a link ties that link's own condition to the
    // result so far; a value other than 1 or 2 leaves the result unchanged.
    const bool next = compare(fightJoukenLinkDataBiosGetJoukenDataId(link), target);
    const u8 joint = fightJoukenLinkDataBiosGetJoint(link);
    if (joint == 1) result = result || next;
    if (joint == 2) result = result && next;
    link = fightJoukenLinkDataBiosGetNextLinkDataId(link);
  }
  return result ? 1 : 0;
}

// ---- Move record

void fightWazaInitJoutai(FightWaza* w) {
  if (w == nullptr) return;
  joutaiInitAry(w->joutai, 9);
  // Selector 42 is the move record's own array. The test matters because slot_of casts the owner
  // to whatever type the row names, and w is a FightWaza. The slots have just been cleared, so
  // write modes 0 to 4 all answer 2 here.
  if (joutaiDataBiosGetStatus(63) == 42 && joutaiCheckWriteJoutaiDataId(w, 63) == 2) joutaiWriteJoutaiDataId(w, 63, 0);
}

// Resets the conditions and the two fields that start at 1, and keeps the move ids, target, power
// and damage. fightWazaInit clears the whole record instead.
void fightWazaInitLoop(FightWaza* w) {
  if (w == nullptr) return;
  fightWazaInitJoutai(w);
  w->critical = 1;
  w->damageValue = 1;
}

void fightWazaInit(FightWaza* w) {
  if (w == nullptr) return;
  // Has to come first, since it would wipe the defaults that follow and condition 63 as well.
  memset(w, 0, sizeof *w);
  w->banme = 255;
  fightWazaInitJoutai(w);
  w->critical = 1;
  w->damageValue = 1;
  w->zokusei = 9;
}

// Starts from fightWazaInit so that nothing of an earlier move, such as its damage or conditions,
// is carried over. Both move ids begin equal; iryoku and zokusei are read from the move's data.
void fightWazaCreate(FightWaza* w, u8 slot, u16 moveId, u16 targetId, u8 autoMade) {
  if (w == nullptr) return;
  fightWazaInit(w);
  w->banme = slot;
  w->target = targetId;
  w->motoWaza = w->useWaza = moveId;
  w->iryoku = u16(wazaGetStatus(nullptr, moveId, 7, 0));
  w->zokusei = u16(wazaGetStatus(nullptr, moveId, 3, 0));
  w->autoMake = autoMade;
}

// Swaps the move in use and leaves motoWaza as it was. iryoku and zokusei are read again with it,
// or they would still describe the previous move; fightWazaBiosSetUseWazaDataId changes the id
// alone.
void fightWazaSetUseWazaStatus(FightWaza* w, u16 moveId) {
  if (w == nullptr) return;
  w->useWaza = moveId;
  w->iryoku = u16(wazaGetStatus(nullptr, moveId, 7, 0));
  w->zokusei = u16(wazaGetStatus(nullptr, moveId, 3, 0));
}

// Ids 0 and 355 are refused for both the original move and the one in use, and a target id is
// required. A record fresh from fightWazaInit is therefore not valid.
u8 fightWazaCheckValid(const FightWaza* w) {
  return w != nullptr && w->motoWaza != 0 && w->motoWaza != 355 && w->useWaza != 0 && w->useWaza != 355 &&
         w->target != 0;
}

// Copying a record onto itself is skipped because memcpy does not allow its source and destination
// to overlap.
void fightWazaBiosCopy(FightWaza* dst, const FightWaza* src) {
  if (dst != nullptr && src != nullptr && dst != src) memcpy(dst, src, sizeof *dst);
}

void fightItemInit(FightItem* item) {
  if (item == nullptr) return;
  item->item = item->target = 0;
  // All bits set rather than 0, so a count that was never given differs from a real count of 0.
  item->count = 0xFFFFFFFFu;
  item->buff = 0;
}

void fightItemCreate(FightItem* item, u16 itemId, u16 targetId, u32 count) {
  if (item == nullptr) return;
  fightItemInit(item);
  item->item = itemId;
  item->target = targetId;
  item->count = count;
}

// ---- Field accessors of the routers

#define WAZA(p) static_cast<const FightWaza*>(p)
// The accessors take void*, and the cast trusts the caller to pass a FightWaza. Null alone is
// handled: getters answer 0 and setters do nothing.
#define WWAZA(p) static_cast<FightWaza*>(p)
s32 fightWazaBiosGetWazaBanme(const void* m) { return m ? WAZA(m)->banme : 0; }
u16 fightWazaBiosGetMotoWazaDataId(const void* m) { return m ? WAZA(m)->motoWaza : 0; }
u16 fightWazaBiosGetUseWazaDataId(const void* m) { return m ? WAZA(m)->useWaza : 0; }
u16 fightWazaBiosGetTargetDataId(const void* m) { return m ? WAZA(m)->target : 0; }
// The array has nine slots: 8 is the last index answered, and 9 or more gives 0.
u32 fightWazaBiosGetJoutaiPtr(const void* m, u32 i) { return m && i < 9 ? BATTLE_A32(&WAZA(m)->joutai[i]) : 0; }
u8 fightWazaBiosGetCritical(const void* m) { return m ? WAZA(m)->critical : 0; }
u8 fightWazaBiosGetDamageValue(const void* m) { return m ? WAZA(m)->damageValue : 0; }
u32 fightWazaBiosGetDamage(const void* m) { return m ? WAZA(m)->damage : 0; }
u32 fightWazaBiosGetHitDamage(const void* m) { return m ? WAZA(m)->hitDamage : 0; }
u16 fightWazaBiosGetIryoku(const void* m) { return m ? WAZA(m)->iryoku : 0; }
u16 fightWazaBiosGetZokusei(const void* m) { return m ? WAZA(m)->zokusei : 0; }
u8 fightWazaBiosGetKaisuu(const void* m) { return m ? WAZA(m)->kaisuu : 0; }
u8 fightWazaBiosGetAutoMakeFlag(const void* m) { return m ? WAZA(m)->autoMake : 0; }
// Cut to a byte, so -1 is stored as 255, the value fightWazaInit uses before a slot is given.
void fightWazaBiosSetWazaBanme(void* m, s32 v) {
  if (m) WWAZA(m)->banme = u8(v);
}
void fightWazaBiosSetMotoWazaDataId(void* m, u16 v) {
  if (m) WWAZA(m)->motoWaza = v;
}
void fightWazaBiosSetUseWazaDataId(void* m, u16 v) {
  if (m) WWAZA(m)->useWaza = v;
}
void fightWazaBiosSetTargetDataId(void* m, u16 v) {
  if (m) WWAZA(m)->target = v;
}
void fightWazaBiosSetCritical(void* m, u8 v) {
  if (m) WWAZA(m)->critical = v;
}
void fightWazaBiosSetDamageValue(void* m, u8 v) {
  if (m) WWAZA(m)->damageValue = v;
}
// fightWazaWzxTypeFuncVampire reads this field to choose between its two endings, so it has to be
// set before that effect's second hit is shown.
void fightWazaBiosSetDamage(void* m, u32 v) {
  if (m) WWAZA(m)->damage = v;
}
void fightWazaBiosSetHitDamage(void* m, u32 v) {
  if (m) WWAZA(m)->hitDamage = v;
}
// Replaces the power read from the move's data until the move in use is set again. Several
// variation functions pick the effect's variant by this field, so a change here also changes what
// is shown.
void fightWazaBiosSetIryoku(void* m, u16 v) {
  if (m) WWAZA(m)->iryoku = v;
}
void fightWazaBiosSetZokusei(void* m, u16 v) {
  if (m) WWAZA(m)->zokusei = v;
}
void fightWazaBiosSetKaisuu(void* m, u8 v) {
  if (m) WWAZA(m)->kaisuu = v;
}
void fightWazaBiosSetAutoMakeFlag(void* m, u8 v) {
  if (m) WWAZA(m)->autoMake = v;
}

#define ITEM(p) static_cast<const FightItem*>(p)
// The same rule as for the move records: the caller must pass a FightItem, and null reads as 0 or
// is ignored.
#define WITEM(p) static_cast<FightItem*>(p)
u16 fightItemBiosGetItemDataId(const void* i) { return i ? ITEM(i)->item : 0; }
u16 fightItemBiosGetTargetDataId(const void* i) { return i ? ITEM(i)->target : 0; }
u32 fightItemBiosGetCount(const void* i) { return i ? ITEM(i)->count : 0; }
u32 fightItemBiosGetBuff(const void* i) { return i ? ITEM(i)->buff : 0; }
void fightItemBiosSetItemDataId(void* i, u16 v) {
  if (i) WITEM(i)->item = v;
}
void fightItemBiosSetTargetDataId(void* i, u16 v) {
  if (i) WITEM(i)->target = v;
}
void fightItemBiosSetCount(void* i, u32 v) {
  if (i) WITEM(i)->count = v;
}
void fightItemBiosSetBuff(void* i, u32 v) {
  if (i) WITEM(i)->buff = v;
}

}  // extern "C"
