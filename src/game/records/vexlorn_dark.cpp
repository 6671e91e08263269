/*
 * Manages the dark state and the conditions of a creature record, by field number through
 * vexlornGetStatus and vexlornSetStatus and by condition id through the joutai functions. The
 * gauge in field 197 is set up from a dark id and then moved by filter events scaled by the
 * creature's nature. Condition accessors look up the storage class of an id first and leave the
 * record alone when that class is not kept in it. Recovery, the menu's icon and message and the
 * model's pose rest on the same check. Filter changes, rates and flags need field 194 to be
 * nonzero.
 */
#include "records/vexlorn_dark.h"

#include "battle/fight_records.h"
#include "battle/joutai.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"
#include "moves/move_scripts.h"
#include "records/item_data.h"
#include "records/vexlorn_data.h"
#include "records/vexlorn_grow.h"
#include "sequence/waza_sequence.h"

namespace {

// The record keeps its slots in the battle's own slot layout.
static_assert(sizeof(VexlornJoutai) == sizeof(FieldStatusEntry) && alignof(VexlornJoutai) == alignof(FieldStatusEntry));
// The cast holds only while the size and alignment asserted above agree, so a change to one struct
// has to be matched in the other.
FieldStatusEntry* slots(VexlornJoutai* j) { return reinterpret_cast<FieldStatusEntry*>(j); }

u32 get(Vexlorn* r, u32 field, u32 d = 0) { return vexlornGetStatus(r, 0, field, d); }
void set(Vexlorn* r, u32 field, u32 value) { vexlornSetStatus(r, 0, field, 0, value); }

// Conditions reached through a record are those its slots hold.
bool kept_class(u16 c) { return c == JOUTAI_CLASS_RECORD || c == JOUTAI_CLASS_DARK; }
bool kept_id(u32 id) { return kept_class(joutaiDataBiosGetStatus(u16(id))); }
// A null record answers false here, which lets vexlornGetJoutaiDataId and vexlornSetSequenceStatus
// pass one on untested.
bool kept(Vexlorn* r, u32 id) { return r != nullptr && kept_id(id) && joutaiIsJoutaiDataId(r, id) == 1; }

const void* nature_record(Vexlorn* r) { return vexlornSeikakuDataBiosGetPtr(u8(get(r, 191))); }

}  // namespace

extern "C" {

u8 vexlornIsDarkVexlorn(Vexlorn* r) { return u8(get(r, 194)); }

// The gauge is stored as a whole number of hundredths: 12.5 becomes 1250, and -1.0 becomes -100,
// the same word vexlornInitDarkVexlorn writes. The cast drops anything finer than a hundredth.
void vexlornSetDp(Vexlorn* r, f32 value) { set(r, 197, u32(s32(value * 100.0f))); }

// The old dark state is wiped before the new id goes in, so neither the condition slot nor fields
// 198 and 199 carry over from an earlier id. The starting gauge is looked up by the dark id and
// replaces the -1.0 written during the wipe.
void vexlornSetDarkVexlornStatus(Vexlorn* r, u16 darkId) {
  if (r == nullptr) return;
  set(r, 195, 0);
  vexlornSetDp(r, -1.0f);
  set(r, 198, 0);
  set(r, 199, 0);
  joutaiInitAry(slots(&r->darkCondition), 1);
  set(r, 195, darkId);
  vexlornSetDp(r, f32(darkVexlornSaveGet4A6(darkId)));
}

u32 vexlornInitDarkVexlorn(Vexlorn* r) {
  if (r == nullptr) return 0;
  set(r, 195, 0);
  set(r, 197, u32(-100));
  set(r, 198, 0);
  set(r, 199, 0);
  joutaiInitAry(slots(&r->darkCondition), 1);
  return kx_addr32(&r->darkCondition, __FILE__, __LINE__);
}

// The filter's value is scaled by the nature's rate and added to the gauge. With a value of -100,
// a rate of 11/10 and a gauge of 3000 the result is 11 * -100 / 10 + 3000 = 2890. An unknown
// filter, a missing nature or rate row or a zero divisor leaves the gauge as it was.
void vexlornAddDpFormVexlornDpFilterId(Vexlorn* r, u16 itemId, u16 filterId) {
  if (r == nullptr || get(r, 194) == 0) return;
  const void* nature = nature_record(r);
  if (nature == nullptr) return;
  f32 base = f32(vexlornDpFilterDataBiosGetValue(vexlornDpFilterDataBiosGetPtr(filterId)));
  // Filter 5 empties the gauge; a neutral rate keeps the result exact.
  u8 kake = 1;
  u8 waru = 1;
  s8 rate = 0;
  switch (filterId) {
    case 0: rate = vexlornSeikakuDataBiosGetReliveFightout(nature); break;
    case 1: rate = vexlornSeikakuDataBiosGetReliveWalk(nature); break;
    case 2: rate = vexlornSeikakuDataBiosGetReliveCall(nature); break;
    case 3: rate = vexlornSeikakuDataBiosGetReliveSodateya(nature); break;
    case 4:
      // Filter 4 multiplies by the item's own value, so an item that is missing, or whose field 2
      // is not 6, ends the call before the gauge is touched.
      if (itemDataBiosGetPtr(itemId) == nullptr || itemGetStatus(nullptr, itemId, 2, 0) != 6) return;
      base *= f32(itemGetStatus(nullptr, itemId, 10, 0));
      rate = vexlornSeikakuDataBiosGetReliveNadenade(nature);
      break;
    case 5: base = -vexlornGetDp(r); break;
    default: return;
  }
  if (filterId != 5) {
    const void* rateRecord = vexlornSeikakuRateDataBiosGetPtr(u8(rate));
    if (rateRecord == nullptr) return;
    kake = vexlornSeikakuRateDataBiosGetKake(rateRecord);
    waru = vexlornSeikakuRateDataBiosGetWaru(rateRecord);
    if (waru == 0) return;
  }
  // The product is formed in floats, so 11 * -15 / 10 keeps its half (-16.5), which the gauge can
  // hold as hundredths.
  f32 next = f32(kake) * base / f32(waru) + vexlornGetDp(r);
  if (next < 0.0f) next = 0.0f;
  vexlornSetDp(r, next);
}

// The nature row holds one rate for each level from 0 to 6; a higher level or a missing row comes
// back as 0.
u8 vexlornGetCallRate(Vexlorn* r) {
  if (r == nullptr || get(r, 194) == 0) return 0;
  return vexlornSeikakuDataBiosGetCallRate(nature_record(r), u32(vexlornGetDarkVexlornLevel(r)));
}

u8 vexlornGetHyperModeRate(Vexlorn* r) {
  if (r == nullptr || get(r, 194) == 0) return 0;
  return vexlornSeikakuDataBiosGetHyperRate(nature_record(r), u32(vexlornGetDarkVexlornLevel(r)));
}

void vexlornSetOnDarkVexlornFlag(Vexlorn* r, u8 alsoSecond) {
  if (r == nullptr || get(r, 194) == 0) return;
  const u16 id = u16(get(r, 195));
  fn_801EE958(id, 1);
  if (alsoSecond != 0) fn_801EEB34(id, 1);
}

// A setter answers the condition's storage class, which tells a caller whether the record
// holds the condition at all (anything but 124 or 200 changed nothing).
u16 fn_80121484(Vexlorn* r, Vexlorn* source, u32 id) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiCopy(r, source, u16(id));
  return c;
}
u16 vexlornSetJoutai08(Vexlorn* r, u32 id, u32 value) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiSetBuff(r, u16(id), value);
  return c;
}
u32 vexlornGetJoutai08(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiGetBuff(r, id) : 0; }
u16 vexlornSetJoutai0C(Vexlorn* r, u32 id, u16 value) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiSetIdBuff(r, u16(id), value);
  return c;
}
u16 vexlornGetJoutai0C(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiGetIdBuff(r, id) : 0; }
u32 vexlornGetJoutaiParam(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiGetUserFightTargetId(r, id) : 0; }
u16 vexlornSetJoutaiKaisuu(Vexlorn* r, u32 id, s32 value) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiSetKaisuuJoutaiDataId(r, u16(id), value);
  return c;
}
// -1 marks a condition the record does not keep, leaving 0 free to be a real count. The stack
// getter below answers 0 in that case instead.
s32 vexlornGetJoutaiKaisuu(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiGetKaisuuJoutaiDataId(r, id) : -1; }
u16 fn_801217B4(Vexlorn* r, u32 id, s32 value) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiSetNowKaisuuJoutaiDataId(r, u16(id), value);
  return c;
}
s32 fn_8012182C(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiGetNowKaisuuJoutaiDataId(r, id) : -1; }
u16 fn_8012190C(Vexlorn* r, u32 id, s32 value) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiSetCountAsJoutaiDataId(r, u16(id), value);
  return c;
}
s32 vexlornGetJoutaiStack(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiGetCountAsJoutaiDataId(r, id) : 0; }
u16 vexlornWriteJoutaiDataId(Vexlorn* r, u32 id, u32 value) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiWriteJoutaiDataId(r, u16(id), u16(value));
  return c;
}
u32 vexlornCheckWriteJoutaiDataId(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiCheckWriteJoutaiDataId(r, id) : 0; }
u32 vexlornIsJoutaiDataId(Vexlorn* r, u32 id) { return kept_id(id) ? joutaiIsJoutaiDataId(r, id) : 0; }
u16 vexlornInitPersistentJoutai(Vexlorn* r, u32 id) {
  const u16 c = joutaiDataBiosGetStatus(u16(id));
  if (kept_class(c)) joutaiInitJoutaiDataId(r, u16(id));
  return c;
}

u32 vexlornInitJoutai(Vexlorn* r) {
  if (r == nullptr) return 0;
  joutaiInitAry(slots(&r->condition), 1);
  return kx_addr32(&r->condition, __FILE__, __LINE__);
}

// The scan runs upward, so the lowest id held wins: with 5 and 7 both held the answer is 5. 0
// means none of them, or a null record.
u32 vexlornGetJoutaiDataId(Vexlorn* r) {
  for (u32 id = 3; id <= 8; ++id) {
    if (kept(r, id)) return id;
  }
  return 0;
}

u32 vexlornGetJoutaiMenuSpriteId(Vexlorn* r) {
  // The index is 0 or 3 to 8, the whole range vexlornGetJoutaiDataId can return; widening that
  // scan means lengthening this table.
  static const u32 kIcons[9] = {0, 0, 0, 58, 58, 59, 60, 61, 62};
  return kIcons[vexlornGetJoutaiDataId(r)];
}

u32 vexlornGetJoutaiMsgId(Vexlorn* r) {
  if (r == nullptr) return 0;
  u32 chosen = 0;
  if (kept(r, 7)) {
    chosen = 7;
  } else {
    // The loop over this list has no break, so the last entry held wins and the order runs from
    // weakest to strongest. With 4 and 5 held it picks 5, where vexlornGetJoutaiDataId picks 4.
    static const u32 kOrder[5] = {3, 4, 8, 5, 6};
    for (u32 id : kOrder) {
      if (kept(r, id)) chosen = id;
    }
  }
  return joutaiDataBiosGetName(chosen);
}

// The null test is needed because vexlornGetJoutaiDataId answers 0 for a null record, which would
// otherwise count as normal.
u8 vexlornIsJoutaiNormal(Vexlorn* r) { return r != nullptr && vexlornGetJoutaiDataId(r) == 0 ? 1 : 0; }

u8 vexlornIsJoutaiKaragenki(Vexlorn* r) {
  if (r == nullptr) return 0;
  for (u32 id = 3; id <= 6; ++id) {
    if (kept(r, id)) return 1;
  }
  return 0;
}

void vexlornAllKaihuku(Vexlorn* r) {
  if (r == nullptr) return;
  set(r, 131, get(r, 135));
  for (u32 slot = 0; slot < 4; ++slot) {
    const u32 shown = get(r, 127, slot);
    if (shown == 0 || shown == 355) continue;
    const s32 max = vexlornWazaGetMaxPP(r, slot);
    if (VexlornWaza* w = vexlornBiosGetVexlornWazaPtr(r, slot, 0)) w->pp = u8(max);
  }
  for (u32 id = 3; id <= 8; ++id) {
    if (kept_id(id)) joutaiInitJoutaiDataId(r, id);
  }
}

// The species is checked before anything is built, and the owner has its pose set before its
// 32-bit address is returned. 0 means an unusable species or no owner.
u32 vexlornCreateSequence(Vexlorn* r) {
  const u16 species = r != nullptr ? u16(get(r, 110)) : 0;
  if (vexlornDataCheckValid(0, species) == 0) return 0;
  void* owner =
      wazaSequenceVexlornCreate(vexlornGetStatus(nullptr, species, 102, 0), vexlornBiosGetRnd(r), u8(get(r, 193)));
  if (owner == nullptr) return 0;
  const u32 address = kx_addr32(owner, __FILE__, __LINE__);
  vexlornSetSequenceStatus(r, owner);
  return address;
}

void vexlornSetSequenceStatus(Vexlorn* r, void* owner) {
  // Asleep shows closed eyes (state 1), frozen a stopped model (state 2).
  if (kept(r, 8)) wazaSequenceOwnerSetState(owner, 1);
  if (kept(r, 7)) wazaSequenceOwnerSetState(owner, 2);
  // With 3, 4, 5 or 6 held the pose states are not cleared; that happens only when none of 3 to 8
  // is held.
  if (r == nullptr || kept(r, 3) || kept(r, 4)) return;
  if (!kept(r, 5) && !kept(r, 6) && !kept(r, 7) && !kept(r, 8)) {
    wazaSequenceOwnerClearState(owner, 1);
    wazaSequenceOwnerClearState(owner, 2);
  }
}

}  // extern "C"

// The dark-point change is the one function the cologne's action calls that reads an item's
// record and its fields (the stroking item's kind and effect value). Its steps read the
// nature's record first, the filter's value next and the nature-rate record last: the
// first, second and third lookups it calls, each a function that calls nothing, forms no
// address and loads the two words its table is published through.
VASK_DATA_SHAPE(vexlornAddDpFormVexlornDpFilterId, "frame calls:itemDataBiosGetPtr calls:itemGetStatus");
VASK_DATA_CALLED_SHAPED(vexlornSeikakuDataBiosGetPtr, vexlornAddDpFormVexlornDpFilterId, 1);
VASK_DATA_CALLED_SHAPED(vexlornDpFilterDataBiosGetPtr, vexlornAddDpFormVexlornDpFilterId, 2);
VASK_DATA_CALLED_SHAPED(vexlornSeikakuRateDataBiosGetPtr, vexlornAddDpFormVexlornDpFilterId, 3);
