/*
 * Answers questions about moves and types from two tables, and lets callers change a move's
 * fields. Move records are found by id and stay big-endian in memory, so they are read and written
 * byte by byte, while type records are read as host-order values. Handler addresses live outside
 * the move record, in a separate table that the record points into by row number. The two status
 * routers take a field number and send it either to the record of a move id or to the battle move
 * passed in. The functions at the end turn the matchup codes of the type table into a score or a
 * single verdict.
 */
#include "records/waza_data.h"

#include "battle/fight_records.h"
#include "fsys/fsys_slot.h"
#include "kx/data_decl.h"
#include "kx/kx_uses.h"

extern "C" {

u32 waza_data;
// Holds the address of the count, so it is dereferenced before use, unlike zokusei_data_number,
// which is compared with an index directly.
u32 waza_data_number;
u32 zokusei_data;
u32 zokusei_data_number;
u8 lbl_8035B500[18 * ZOKUSEI_RECORD_SIZE];
u32 waza_func_data[WAZA_FUNC_ROWS * 5];
u32 waza_func_data_number;

}  // extern "C"

// The moves' handler rows: five function slots a row, which the relocation fills with the
// program's handlers in host order; the trainer AI and the battle bind their columns to the
// handlers each row names (ai/fight_trainer_ai_waza_rows.cpp, battle/fight_wzx_rows.cpp).
VASK_DATA_SWAPPED(waza_func_data, 0x8035C430, 7160, 4);
// A row is five words, 20 bytes, so the 7160 bytes above make 358 rows.
VASK_DATA_SLOTS(waza_func_data, 20, 20, "0:fn 4:fn 8:fn 12:fn 16:fn");
VASK_DATA_COUNT(waza_func_data_number, waza_func_data);

// The move table and the address of its count are zero-initialised on the console: the
// common module publishes into them. The move reader loads the count's address first,
// then the table's; it is the first call of the field router (whose own address the
// battle's move predicates give).
VASK_DATA_ZERO(waza_data_number, 0);
VASK_DATA_AT_CODE(waza_data_number, wazaDataBiosGetPtr, "load", 1);
// Its count lies in the common module, big-endian there: count slot 2 turns it native.
VASK_DATA_NAMES(pc_common_rel_count_slots, 2, waza_data_number);
VASK_DATA_ZERO(waza_data, 0);
VASK_DATA_AT_CODE(waza_data, wazaDataBiosGetPtr, "load", 2);
VASK_DATA_CALLED(wazaDataBiosGetPtr, wazaGetStatus, 1);

// A record is two bytes, a halfword at 2, a word at 4 and then eighteen halfwords from 8, one for
// each defending type: 8 + 18 * 2 = 44, the record size. The list gives each field's width, which
// the swap to host order depends on.
VASK_DATA_RECORDS(
    lbl_8035B500, 0x8035B500, 44, 44, 18,
    "0:1 1:1 2:2 4:4 8:2 10:2 12:2 14:2 16:2 18:2 20:2 22:2 24:2 26:2 28:2 30:2 32:2 34:2 36:2 38:2 40:2 42:2");
VASK_DATA_HOLDER(zokusei_data, lbl_8035B500);
VASK_DATA_COUNT(zokusei_data_number, lbl_8035B500);

namespace {

inline u8* rec(void* r) { return static_cast<u8*>(r); }
inline const u8* rec(const void* r) { return static_cast<const u8*>(r); }

// Stores the high byte first whatever the host order, so 0x1234 becomes 12 34, the form kx_be16
// reads back. Writing bytes also works at odd addresses.
inline void put16(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}

// The move's row of the handler table, or null past the table.
u32* func_row(const void* record) {
  if (record == nullptr) return nullptr;
  // The halfword at 28 is a row number, not a move id, so several moves may name the same row.
  const u16 row = kx_be16(rec(record) + 28);
  // The second test bounds the array itself, so a count larger than the array still cannot lead
  // past its end.
  if (row >= waza_func_data_number || row >= WAZA_FUNC_ROWS) return nullptr;
  return &waza_func_data[u32(row) * 5];
}

// The slot is not checked and must be 0 to 4. A result of 0 means either an empty slot or a record
// without a row; callers cannot tell which.
u32 func_get(const void* record, int slot) {
  const u32* row = func_row(record);
  return row != nullptr ? row[slot] : 0;
}
// The write goes to the shared row and not to the record, so it changes the handler of every move
// that names this row. Without a row it does nothing.
void func_set(void* record, int slot, u32 value) {
  if (u32* row = func_row(record)) row[slot] = value;
}

// An index past the table gives null here, whereas the move lookup below falls back to record 0.
const u8* type_record(u32 type) {
  if (zokusei_data == 0 || type >= zokusei_data_number) return nullptr;
  return kx_ptr<const u8>(zokusei_data + type * ZOKUSEI_RECORD_SIZE);
}

}  // namespace

extern "C" {

// Gives null only while no table is published. After that there is always a record: with a count
// of 100, id 99 gives its own record and id 100 gives record 0, as does any id while the count's
// address is null.
void* wazaDataBiosGetPtr(u16 moveId) {
  if (waza_data == 0) return nullptr;
  // The count is read as a host-order word, which relies on the count slot declared above having
  // been turned native.
  const u32* count = kx_ptr<const u32>(waza_data_number);
  const u32 id = (count != nullptr && moveId < *count) ? moveId : 0;
  return kx_ptr<void>(waza_data + id * WAZA_RECORD_SIZE);
}

// The accessors accept a null record, reading 0 and ignoring writes, so the result of
// wazaDataBiosGetPtr can be passed straight in.
#define WAZA_U8(Name, offset)                                                           \
  u8 wazaDataBiosGet##Name(const void* r) { return r != nullptr ? rec(r)[offset] : 0; } \
  void wazaDataBiosSet##Name(void* r, u8 v) {                                           \
    if (r != nullptr) rec(r)[offset] = v;                                               \
  }
#define WAZA_U16(Name, offset)                                                                     \
  u16 wazaDataBiosGet##Name(const void* r) { return r != nullptr ? kx_be16(rec(r) + offset) : 0; } \
  void wazaDataBiosSet##Name(void* r, u16 v) {                                                     \
    if (r != nullptr) put16(rec(r) + offset, v);                                                   \
  }
// Getter and setter are separate macros because the word at 36 has only a getter; wazaSetStatus
// writes that word itself.
#define WAZA_U32_GET(Name, offset) \
  u32 wazaDataBiosGet##Name(const void* r) { return r != nullptr ? kx_be32(rec(r) + offset) : 0; }
#define WAZA_U32_SET(Name, offset)                     \
  void wazaDataBiosSet##Name(void* r, u32 v) {         \
    if (r != nullptr) kx_put_be32(rec(r) + offset, v); \
  }

WAZA_U8(Pp, 1)
WAZA_U8(ZokuseiDataId, 2)
WAZA_U8(RangeId, 3)
WAZA_U8(Avg, 4)
WAZA_U8(AddFightKoukaAvg, 5)
WAZA_U8(Dageki, 6)
WAZA_U8(Mamoru, 7)
WAZA_U8(Majikku, 8)
WAZA_U8(Yokodori, 9)
WAZA_U8(Oumugaesi, 10)
WAZA_U8(Oujanosirusi, 11)
WAZA_U8(Yubiwohuru, 12)
WAZA_U8(Monomane, 13)
WAZA_U8(Nekonote, 14)
WAZA_U8(Negoto, 15)
WAZA_U8(Bouon, 16)
WAZA_U8(Pressure, 17)
WAZA_U8(HidenFlag, 18)
WAZA_U8(RiskFlag, 19)
WAZA_U16(FightKoukaDataId, 24)
WAZA_U16(SeqId, 26)
WAZA_U32_GET(Name, 32)
WAZA_U32_SET(Name, 32)
WAZA_U32_GET(FightAttackTunagiMsgId, 36)
WAZA_U32_GET(FightAttackMsgId, 40)
WAZA_U32_SET(FightAttackMsgId, 40)
WAZA_U32_GET(Doc, 44)
WAZA_U32_SET(Doc, 44)
WAZA_U32_GET(WazawzxdataId, 48)
WAZA_U32_SET(WazawzxdataId, 48)

s32 wazaDataBiosGetPri(const void* r) { return r != nullptr ? s32(s8(rec(r)[0])) : 0; }
// The value is kept as one signed byte: -1 is stored as 0xFF and the getter sign-extends it back
// to -1. Values outside -128 to 127 do not survive the round trip.
void wazaDataBiosSetPri(void* r, s32 v) {
  if (r != nullptr) rec(r)[0] = u8(v);
}
// The bytes at 20 and 21 are fields 35 and 36 of the status routers.
u8 fn_8011C7A8(const void* r) { return r != nullptr ? rec(r)[20] : 0; }
void fn_8011C5F0(void* r, u8 v) {
  if (r != nullptr) rec(r)[20] = v;
}
u8 fn_8011C790(const void* r) { return r != nullptr ? rec(r)[21] : 0; }
void fn_8011C5E0(void* r, u8 v) {
  if (r != nullptr) rec(r)[21] = v;
}
// The halfword is signed, so 0xFFFF reads as -1, unlike the unsigned halfwords made by WAZA_U16.
s16 wazaDataBiosGetIryoku(const void* r) { return r != nullptr ? s16(kx_be16(rec(r) + 22)) : 0; }
void wazaDataBiosSetIryoku(void* r, s16 v) {
  if (r != nullptr) put16(rec(r) + 22, u16(v));
}
// Three bytes, at 52 to 54. An index of 3 or more reads 0 and its write is dropped.
u8 wazaDataBiosGetTypeId(const void* r, u32 index) { return r != nullptr && index < 3 ? rec(r)[52 + index] : 0; }
void wazaDataBiosSetTypeId(void* r, u32 index, u8 v) {
  if (r != nullptr && index < 3) rec(r)[52 + index] = v;
}

// Slots 0 to 4 are fields 28, 29, 30, 32 and 33 of the routers; field 31 between them is an
// ordinary record word.
u32 wazaDataBiosGetFightTrainerAiWazaValueFuncPtr(const void* r) { return func_get(r, 0); }
u32 wazaDataBiosGetFightTrainerAiWazaHitFuncPtr(const void* r) { return func_get(r, 1); }
u32 wazaDataBiosGetFightTrainerAiWazaDamageFuncPtr(const void* r) { return func_get(r, 2); }
u32 wazaDataBiosGetFightWazaWzxTypeFuncPtr(const void* r) { return func_get(r, 3); }
u32 wazaDataBiosGetFightWazaWzxVariationFuncPtr(const void* r) { return func_get(r, 4); }
void wazaDataBiosSetFightTrainerAiWazaValueFuncPtr(void* r, u32 v) { func_set(r, 0, v); }
void wazaDataBiosSetFightTrainerAiWazaHitFuncPtr(void* r, u32 v) { func_set(r, 1, v); }
void wazaDataBiosSetFightTrainerAiWazaDamageFuncPtr(void* r, u32 v) { func_set(r, 2, v); }
void wazaDataBiosSetFightWazaWzxTypeFuncPtr(void* r, u32 v) { func_set(r, 3, v); }
void wazaDataBiosSetFightWazaWzxVariationFuncPtr(void* r, u32 v) { func_set(r, 4, v); }

// Fields 1 to 36 use moveId and ignore battleMove; fields 38 to 52 use battleMove and ignore
// moveId. The index matters only for fields 26 and 42. Field 37, other numbers and a missing
// record or battle move all give 0.
u32 wazaGetStatus(void* battleMove, u16 moveId, u16 field, u32 index) {
  if (field >= 1 && field <= 36) {
    const void* r = wazaDataBiosGetPtr(moveId);
    if (r == nullptr) return 0;
    switch (field) {
      case 1: return wazaDataBiosGetName(r);
      case 2: return wazaDataBiosGetPp(r);
      case 3: return wazaDataBiosGetZokuseiDataId(r);
      // Sign-extended to the full word, so -1 comes back as 0xFFFFFFFF and the caller must cast to
      // s32. Field 7 does the same.
      case 4: return u32(wazaDataBiosGetPri(r));
      case 5: return wazaDataBiosGetRangeId(r);
      case 6: return wazaDataBiosGetAvg(r);
      case 7: return u32(s32(wazaDataBiosGetIryoku(r)));
      case 8: return wazaDataBiosGetFightKoukaDataId(r);
      case 9: return wazaDataBiosGetSeqId(r);
      case 10: return wazaDataBiosGetFightAttackTunagiMsgId(r);
      case 11: return wazaDataBiosGetFightAttackMsgId(r);
      case 12: return wazaDataBiosGetAddFightKoukaAvg(r);
      case 13: return wazaDataBiosGetDageki(r);
      case 14: return wazaDataBiosGetMamoru(r);
      case 15: return wazaDataBiosGetMajikku(r);
      case 16: return wazaDataBiosGetYokodori(r);
      case 17: return wazaDataBiosGetOumugaesi(r);
      case 18: return wazaDataBiosGetOujanosirusi(r);
      case 19: return wazaDataBiosGetYubiwohuru(r);
      case 20: return wazaDataBiosGetMonomane(r);
      case 21: return wazaDataBiosGetNekonote(r);
      case 22: return wazaDataBiosGetNegoto(r);
      case 23: return wazaDataBiosGetBouon(r);
      case 24: return wazaDataBiosGetPressure(r);
      case 25: return wazaDataBiosGetHidenFlag(r);
      case 26: return wazaDataBiosGetTypeId(r, index);
      case 27: return wazaDataBiosGetRiskFlag(r);
      case 28: return func_get(r, 0);
      case 29: return func_get(r, 1);
      case 30: return func_get(r, 2);
      case 31: return wazaDataBiosGetWazawzxdataId(r);
      case 32: return func_get(r, 3);
      case 33: return func_get(r, 4);
      case 34: return wazaDataBiosGetDoc(r);
      case 35: return fn_8011C7A8(r);
      case 36: return fn_8011C790(r);
    }
    return 0;
  }
  if (field < 38 || field > 52 || battleMove == nullptr) return 0;
  switch (field) {
    case 38: return u32(fightWazaBiosGetWazaBanme(battleMove));
    case 39: return fightWazaBiosGetMotoWazaDataId(battleMove);
    case 40: return fightWazaBiosGetUseWazaDataId(battleMove);
    case 41: return fightWazaBiosGetTargetDataId(battleMove);
    case 42: return fightWazaBiosGetJoutaiPtr(battleMove, index);
    case 43: return fightWazaBiosGetCritical(battleMove);
    case 44: return fightWazaBiosGetDamageValue(battleMove);
    case 45: return fightWazaBiosGetDamage(battleMove);
    case 46: return fightWazaBiosGetHitDamage(battleMove);
    case 47: return fightWazaBiosGetIryoku(battleMove);
    case 48: return fightWazaBiosGetZokusei(battleMove);
    case 49: return fightWazaBiosGetKaisuu(battleMove);
    case 50: return fightWazaBiosGetAutoMakeFlag(battleMove);
    // Fields 51 and 52 take two steps: the battle move gives a move id, and that move's table
    // record gives the type byte. They therefore show the table's type, while field 48 shows the
    // battle move's own value.
    case 51: return wazaDataBiosGetZokuseiDataId(wazaDataBiosGetPtr(fightWazaBiosGetMotoWazaDataId(battleMove)));
    case 52: return wazaDataBiosGetZokuseiDataId(wazaDataBiosGetPtr(fightWazaBiosGetUseWazaDataId(battleMove)));
  }
  return 0;
}

// Fields 1 to 36 change the shared move table, so later reads of that move see the new value, in
// whichever battle move it is used.
void wazaSetStatus(void* battleMove, u16 moveId, u16 field, u32 index, u32 value) {
  if (field >= 1 && field <= 36) {
    void* r = wazaDataBiosGetPtr(moveId);
    if (r == nullptr) return;
    // Byte fields keep only the low eight bits, so 0x1FF is stored as 0xFF.
    const u8 b = u8(value);
    switch (field) {
      case 1: wazaDataBiosSetName(r, value); break;
      case 2: wazaDataBiosSetPp(r, b); break;
      case 3: wazaDataBiosSetZokuseiDataId(r, b); break;
      case 4: wazaDataBiosSetPri(r, s8(b)); break;
      case 5: wazaDataBiosSetRangeId(r, b); break;
      case 6: wazaDataBiosSetAvg(r, b); break;
      case 7: wazaDataBiosSetIryoku(r, s16(value)); break;
      case 8: wazaDataBiosSetFightKoukaDataId(r, u16(value)); break;
      case 9: wazaDataBiosSetSeqId(r, u16(value)); break;
      // The two message ids take the low 16 bits, zero-extended into their word.
      case 10: kx_put_be32(static_cast<u8*>(r) + 36, value & 0xFFFFu); break;
      case 11: wazaDataBiosSetFightAttackMsgId(r, value & 0xFFFFu); break;
      case 12: wazaDataBiosSetAddFightKoukaAvg(r, b); break;
      case 13: wazaDataBiosSetDageki(r, b); break;
      case 14: wazaDataBiosSetMamoru(r, b); break;
      case 15: wazaDataBiosSetMajikku(r, b); break;
      case 16: wazaDataBiosSetYokodori(r, b); break;
      case 17: wazaDataBiosSetOumugaesi(r, b); break;
      case 18: wazaDataBiosSetOujanosirusi(r, b); break;
      case 19: wazaDataBiosSetYubiwohuru(r, b); break;
      case 20: wazaDataBiosSetMonomane(r, b); break;
      case 21: wazaDataBiosSetNekonote(r, b); break;
      case 22: wazaDataBiosSetNegoto(r, b); break;
      case 23: wazaDataBiosSetBouon(r, b); break;
      case 24: wazaDataBiosSetPressure(r, b); break;
      case 25: wazaDataBiosSetHidenFlag(r, b); break;
      case 26: wazaDataBiosSetTypeId(r, index, b); break;
      case 27: wazaDataBiosSetRiskFlag(r, b); break;
      // Handler fields take the whole word, since it is an address.
      case 28: func_set(r, 0, value); break;
      case 29: func_set(r, 1, value); break;
      case 30: func_set(r, 2, value); break;
      case 31: wazaDataBiosSetWazawzxdataId(r, value); break;
      case 32: func_set(r, 3, value); break;
      case 33: func_set(r, 4, value); break;
      case 34: wazaDataBiosSetDoc(r, value); break;
      case 35: fn_8011C5F0(r, b); break;
      case 36: fn_8011C5E0(r, b); break;
    }
    return;
  }
  // The range stops at 50 because 51 and 52 are derived. Field 42 passes this test but has no
  // case, so writing it does nothing.
  if (field < 38 || field > 50 || battleMove == nullptr) return;
  switch (field) {
    case 38: fightWazaBiosSetWazaBanme(battleMove, s32(value)); break;
    case 39: fightWazaBiosSetMotoWazaDataId(battleMove, u16(value)); break;
    case 40: fightWazaBiosSetUseWazaDataId(battleMove, u16(value)); break;
    case 41: fightWazaBiosSetTargetDataId(battleMove, u16(value)); break;
    case 43: fightWazaBiosSetCritical(battleMove, u8(value)); break;
    case 44: fightWazaBiosSetDamageValue(battleMove, u8(value)); break;
    case 45: fightWazaBiosSetDamage(battleMove, value); break;
    case 46: fightWazaBiosSetHitDamage(battleMove, value); break;
    case 47: fightWazaBiosSetIryoku(battleMove, u16(value)); break;
    case 48: fightWazaBiosSetZokusei(battleMove, u16(value)); break;
    case 49: fightWazaBiosSetKaisuu(battleMove, u8(value)); break;
    case 50: fightWazaBiosSetAutoMakeFlag(battleMove, u8(value)); break;
  }
}

u8 wazaGetMaxPP(u16 moveId, u8 ppUps) {
  const u32 base = wazaDataBiosGetPp(wazaDataBiosGetPtr(moveId));
  // Each step adds a fifth of the base. Multiplying before dividing keeps small bases exact: 5
  // with 3 steps gives 5 + 300 / 100 = 8, whereas 20 / 100 on its own would be 0.
  return u8(base + (base * ppUps * 20) / 100);
}

u8 wazaIsWazaTypeId(u16 moveId, u8 kind) {
  // 0 also stands in a slot that holds no kind, and is what a missing record reads as, so without
  // this test kind 0 would match those moves.
  if (kind == 0) return 0;
  const void* r = wazaDataBiosGetPtr(moveId);
  for (u32 i = 0; i < 3; ++i) {
    if (wazaDataBiosGetTypeId(r, i) == kind) return 1;
  }
  return 0;
}

u32 wazaGetWazaTypeIdName(u8 kind) {
  // The ids do not run in step with the kinds: 3 gives 60498 and 5 gives 60499, but 4 gives 60681,
  // so a table is needed. Kind 0 and kinds past 11 have no name and give 0.
  static const u32 kNames[12] = {0, 60496, 60497, 60498, 60681, 60499, 60500, 60501, 60502, 60503, 60504, 60505};
  return kind < 12 ? kNames[kind] : 0;
}

u8 zokuseiDataBiosGetCategory(u16 type) {
  const u8* r = type_record(type);
  return r != nullptr ? r[0] : 0;
}
u32 zokuseiDataBiosGetName(u16 type) {
  const u8* r = type_record(type);
  // Read in host order, because the field list above had this word swapped; kx_be32 would be wrong
  // here.
  return r != nullptr ? *reinterpret_cast<const u32*>(r + 4) : 0;
}
u16 fn_8010C46C(u16 type) {
  const u8* r = type_record(type);
  return r != nullptr ? *reinterpret_cast<const u16*>(r + 2) : 0;
}
u16 zokuseiDataBiosGetAisyou(u32 attacking, u32 defending) {
  const u8* r = type_record(attacking);
  // A row has eighteen entries; defending type 18 would read at 8 + 36 = 44, the start of the next
  // record. The 0 returned matches none of the codes tested below.
  if (r == nullptr || defending > 17) return 0;
  return reinterpret_cast<const u16*>(r + 8)[defending];
}
u16 zokuseiGetWazaJoutai(u16 attacking, u16 defending) { return zokuseiDataBiosGetAisyou(attacking, defending); }

// Mode 1 rates the type as attacker over the defending types; other modes rate it as defender,
// with the sign turned so that a higher score is still better for the type. Five codes 65, three
// 66 and one 67 give 50 - 40 = 10 in mode 1, and -10 in the other modes.
s32 zokuseiGetAisyouScore(u16 type, u8 mode) {
  s32 score = 0;
  for (u32 i = 0; i < zokusei_data_number; ++i) {
    if (i == 9) continue;  // the typeless type
    const u16 code = mode == 1 ? zokuseiDataBiosGetAisyou(type, i) : zokuseiDataBiosGetAisyou(i, type);
    const s32 sign = mode == 1 ? 1 : -1;
    if (code == 65) score += 10 * sign;
    if (code == 66 || code == 67) score -= 10 * sign;
  }
  return score;
}

// Folds the codes against several defending types into one: 67 if any code is 67, otherwise 65 or
// 66 by majority, and 63 for a tie or an empty list.
u16 zokuseiGetAisyouDualType(u16 attacking, const u16* defending, u16 count) {
  if (count == 0 || defending == nullptr) return 63;
  u32 supers = 0;
  u32 weaks = 0;
  for (u32 i = 0; i < count; ++i) {
    if (i == 9) continue;  // the position is skipped, whatever type stands there
    const u16 code = zokuseiDataBiosGetAisyou(attacking, defending[i]);
    // Ends the loop at once because nothing outweighs this code: 65 followed by 67 still gives 67.
    if (code == 67) return 67;
    if (code == 65) ++supers;
    if (code == 66) ++weaks;
  }
  // Only the balance counts, not its size: one 65 and one 66 cancel to 63, while two 65 give the
  // same 65 as one. A type listed twice therefore does not change the verdict.
  if (supers == weaks) return 63;
  return weaks > supers ? 66 : 65;
}

}  // extern "C"
