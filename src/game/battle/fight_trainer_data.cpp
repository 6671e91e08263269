// The trainer's records in the game data, field by field: trainers, trainer creatures,
// creature parts, the AI settings and the AI's named value adjustments, and the trainer
// router's selectors 1-65 that reach each field by number.
#include "battle/fight_data.h"
#include "kx/data_decl.h"
#include "ai/trainer_ai.h"
#include "battle/fight_records.h"
#include "battle/fight_trainer_data.h"
#include "battle_internal.h"

using namespace battle;

extern "C" {

// Part lookups go through these two 32-bit words and not through the arrays below by name. The
// first leads to the records, the second to their count.
u32 fight_trainer_vexlorn_part_data, fight_trainer_vexlorn_part_data_number;
// Raw bytes, 20 to a record, because the fields are decoded on each read by the accessors.
u8 kx_gamedata_fight_trainer_part[FIGHT_TRAINER_PART_DATA_ROOM * 20];
u32 kx_gamedata_fight_trainer_part_count;

// ---- Trainers (52 bytes)

void fightTrainerSet00(void* r, u8 v) {
  // Every setter here that takes a record ignores a null one, so the router can pass on the result
  // of a failed lookup without testing it.
  if (r) wbytes(r)[0] = v;
}
// Fields wider than a byte go through put16 and put32 instead of a cast, because the records hold
// them big-endian; be16 and be32 are the matching reads.
void fightTrainerSet04(void* r, u16 v) {
  if (r) put16(wbytes(r) + 4, v);
}
void fightTrainerSet06(void* r, u16 v) {
  if (r) put16(wbytes(r) + 6, v);
}
void fightTrainerSet08(void* r, u32 v) {
  if (r) put32(wbytes(r) + 8, v);
}
void fightTrainerSet0C(void* r, u32 v) {
  if (r) put32(wbytes(r) + 12, v);
}
void fightTrainerSet10(void* r, u32 v) {
  if (r) put32(wbytes(r) + 16, v);
}
// Eight 16-bit values at bytes 20 to 35. Index 7 lands on byte 34, and index 8 would run into the
// 32-bit values that start at 36.
void fightTrainerSetU16Arr14(void* r, u32 i, u16 v) {
  if (r && i <= 7) put16(wbytes(r) + 20 + i * 2, v);
}
// Four 32-bit values that close the record: index 3 writes bytes 48 to 51 of the 52.
void fightTrainerSet24Arr(void* r, u32 i, u32 v) {
  if (r && i <= 3) put32(wbytes(r) + 36 + i * 4, v);
}

// ---- Trainer creatures (80 bytes). The signed fields read -1 from a missing record, the
// value that means "keep the creature's own"; an index out of range reads 0.

void* fightTrainerVexlornDataBiosGetPtr(u16 id) { return table_row(lbl_80478F14, lbl_80478F10, id, 80); }

// Unsigned byte field: a missing record reads 0, which cannot be told from a stored 0.
#define TC_U8(get, set, offset)                              \
  u8 get(const void* r) { return r ? bytes(r)[offset] : 0; } \
  void set(void* r, u8 v) {                                  \
    if (r) wbytes(r)[offset] = v;                            \
  }
// Signed byte field. A stored 0xFF reads as -1, the same answer as a missing record, so both lead
// a caller to the same default.
#define TC_S8(get, set, offset)                                   \
  s8 get(const void* r) { return r ? s8(bytes(r)[offset]) : -1; } \
  void set(void* r, s8 v) {                                       \
    if (r) wbytes(r)[offset] = u8(v);                             \
  }
// Offsets 0 to 6 in order, except 3, which is written out below because its accessors take and
// return a u16.
TC_S8(fightTrainerVexlornDataBiosGetTokuseiFlag, fightTrainerVexlornDataBiosSetTokuseiFlag, 0)
TC_S8(fightTrainerVexlornDataBiosGetSexDataId, fightTrainerVexlornDataBiosSetSexDataId, 1)
TC_S8(fightTrainerVexlornDataBiosGetSeikakuDataId, fightTrainerVexlornDataBiosSetSeikakuDataId, 2)
TC_U8(fightTrainerVexlornDataBiosGetLevel, fightTrainerVexlornDataBiosSetLevel, 4)
TC_U8(fightTrainerVexlornDataBiosGetKeyPlayerFlag, fightTrainerVexlornDataBiosSetKeyPlayerFlag, 5)
TC_U8(fightTrainerVexlornDataBiosGetPartDataId, fightTrainerVexlornDataBiosSetPartDataId, 6)
#undef TC_U8
#undef TC_S8

u16 fightTrainerVexlornDataBiosGetDarkVexlornFlag(const void* r) { return r ? bytes(r)[3] : 0; }
// Only the low byte is kept, although v is 16 bits wide: 0x0100 is stored as 0 and reads back as
// 0.
void fightTrainerVexlornDataBiosSetDarkVexlornFlag(void* r, u16 v) {
  if (r) wbytes(r)[3] = u8(v);
}
// The cast to s16 comes after the big-endian read, so the stored bytes FF FF give -1.
s16 fightTrainerVexlornDataBiosGetFriend(const void* r) { return r ? s16(be16(bytes(r) + 8)) : -1; }
void fightTrainerVexlornDataBiosSetFriend(void* r, s16 v) {
  if (r) put16(wbytes(r) + 8, u16(v));
}
u16 fightTrainerVexlornDataBiosGetVexlornDataId(const void* r) { return r ? be16(bytes(r) + 10) : 0; }
void fightTrainerVexlornDataBiosSetVexlornDataId(void* r, u16 v) {
  if (r) put16(wbytes(r) + 10, v);
}
u16 fightTrainerVexlornDataBiosGetItemBallId(const void* r) { return r ? be16(bytes(r) + 12) : 0; }
void fightTrainerVexlornDataBiosSetItemBallId(void* r, u16 v) {
  if (r) put16(wbytes(r) + 12, v);
}
// All 32 bits are signed here, so 0xFFFFFFFF in the record and a missing record both read as -1.
s32 fightTrainerVexlornDataBiosGetItemDataId(const void* r) { return r ? s32(be32(bytes(r) + 16)) : -1; }
void fightTrainerVexlornDataBiosSetItemDataId(void* r, s32 v) {
  if (r) put32(wbytes(r) + 16, u32(v));
}
u32 fightTrainerVexlornDataBiosGetNickname(const void* r) { return r ? be32(bytes(r) + 20) : 0; }
void fightTrainerVexlornDataBiosSetNickname(void* r, u32 v) {
  if (r) put32(wbytes(r) + 20, v);
}
// Six signed bytes at 28 to 33. The record is tested before the index, so a null record gives -1
// even when i is out of range.
s8 fightTrainerVexlornDataBiosGetStatusRnd(const void* r, u32 i) {
  if (r == nullptr) return -1;
  return i <= 5 ? s8(bytes(r)[28 + i]) : 0;
}
void fightTrainerVexlornDataBiosSetStatusRnd(void* r, u32 i, s8 v) {
  if (r && i <= 5) wbytes(r)[28 + i] = u8(v);
}
// Six signed 16-bit values from byte 34, directly after the six bytes of
// fightTrainerVexlornDataBiosGetStatusRnd. Index 5 reads bytes 44 and 45.
s16 fightTrainerVexlornDataBiosGetStatusEffort(const void* r, u32 i) {
  if (r == nullptr) return -1;
  return i <= 5 ? s16(be16(bytes(r) + 34 + i * 2)) : 0;
}
void fightTrainerVexlornDataBiosSetStatusEffort(void* r, u32 i, s16 v) {
  if (r && i <= 5) put16(wbytes(r) + 34 + i * 2, u16(v));
}
// The move slots are four groups of 8 bytes from byte 48: this count in the first byte of a group,
// the move id in its last four. Slot 3 has its count at 72 and its id at 76 to 79, the end of the
// 80-byte record.
u8 fightTrainerVexlornDataBiosGetPpCnt(const void* r, u32 i) { return r && i <= 3 ? bytes(r)[48 + i * 8] : 0; }
void fightTrainerVexlornDataBiosSetPpCnt(void* r, u32 i, u8 v) {
  if (r && i <= 3) wbytes(r)[48 + i * 8] = v;
}
// Unlike the count of the same slot, which reads 0 from a missing record, the id reads -1 there;
// an index above 3 gives 0 for both.
s32 fightTrainerVexlornDataBiosGetWazaDataId(const void* r, u32 i) {
  if (r == nullptr) return -1;
  return i <= 3 ? s32(be32(bytes(r) + 48 + i * 8 + 4)) : 0;
}
// Writes the id alone. The count in the same slot is set apart, through
// fightTrainerVexlornDataBiosSetPpCnt.
void fightTrainerVexlornDataBiosSetWazaDataId(void* r, u32 i, s32 v) {
  if (r && i <= 3) put32(wbytes(r) + 48 + i * 8 + 4, u32(v));
}

// ---- Creature parts (20 bytes)

void* fightTrainerVexlornPartDataBiosGetPtr(u16 id) {
  return table_row(fight_trainer_vexlorn_part_data, fight_trainer_vexlorn_part_data_number, id, 20);
}
u32 fightTrainerVexlornPartDataBiosGetName(const void* r) { return r ? be32(bytes(r)) : 0; }
void fightTrainerVexlornPartDataBiosSetName(void* r, u32 v) {
  if (r) put32(wbytes(r), v);
}
// Twelve bytes, 8 to 19, that fill the record to its end, so index 11 is the last one inside it. A
// missing record or a larger index reads 0.
u8 fightTrainerVexlornPartDataBiosGetWazaTypeRevise(const void* r, u32 i) { return r && i <= 11 ? bytes(r)[8 + i] : 0; }
void fightTrainerVexlornPartDataBiosSetWazaTypeRevise(void* r, u32 i, u8 v) {
  if (r && i <= 11) wbytes(r)[8 + i] = v;
}

// ---- AI data (40 bytes): 26 single bytes, then the two type and the two move-type pairs

void* fightTrainerAiDataBiosGetPtr(u16 id) { return table_row(lbl_80478F34, lbl_80478F30, id, 40); }

// Every AI byte is unsigned and reads 0 from a missing record; there is no -1 default as with the
// trainer creatures.
#define AI_BYTE(get, set, offset)                            \
  u8 get(const void* r) { return r ? bytes(r)[offset] : 0; } \
  void set(void* r, u8 v) {                                  \
    if (r) wbytes(r)[offset] = v;                            \
  }
// The step of 2 interleaves an id with its value. With offsets 32 and 33, entry 0 has its id at 32
// and its value at 33, and entry 1 has them at 34 and 35.
#define AI_PAIR(get, set, offset)                                                     \
  u8 get(const void* r, u32 i) { return r && i <= 1 ? bytes(r)[offset + i * 2] : 0; } \
  void set(void* r, u32 i, u8 v) {                                                    \
    if (r && i <= 1) wbytes(r)[offset + i * 2] = v;                                   \
  }
// These offsets run from 0 to 25 without a gap, and the router counts on it: it reaches the bytes
// as selector minus 31 and does not call these accessors. Moving a field here means changing the
// router's selectors 31 to 56 too.
AI_BYTE(fightTrainerAiDataBiosGetVexlornSelectRandomFlag, fightTrainerAiDataBiosSetVexlornSelectRandomFlag, 0)
AI_BYTE(fightTrainerAiDataBiosGetVexlornSelectWeakPointFlag, fightTrainerAiDataBiosSetVexlornSelectWeakPointFlag, 1)
AI_BYTE(fightTrainerAiDataBiosGetVexlornDataOrderOutFlag, fightTrainerAiDataBiosSetVexlornDataOrderOutFlag, 2)
AI_BYTE(fightTrainerAiDataBiosGetVexlornDataOrderAceBossFlag, fightTrainerAiDataBiosSetVexlornDataOrderAceBossFlag, 3)
AI_BYTE(fightTrainerAiDataBiosGetKeyPlayerFlag, fightTrainerAiDataBiosSetKeyPlayerFlag, 4)
AI_BYTE(fightTrainerAiDataBiosGetVexlornJoutaiFlag, fightTrainerAiDataBiosSetVexlornJoutaiFlag, 5)
AI_BYTE(fightTrainerAiDataBiosGetComboValue, fightTrainerAiDataBiosSetComboValue, 6)
AI_BYTE(fightTrainerAiDataBiosGetIrekaeValue, fightTrainerAiDataBiosSetIrekaeValue, 7)
AI_BYTE(fightTrainerAiDataBiosGetItemValue, fightTrainerAiDataBiosSetItemValue, 8)
AI_BYTE(fightTrainerAiDataBiosGetParamExpectFlag, fightTrainerAiDataBiosSetParamExpectFlag, 9)
AI_BYTE(fightTrainerAiDataBiosGetParamStoreFlag, fightTrainerAiDataBiosSetParamStoreFlag, 10)
AI_BYTE(fightTrainerAiDataBiosGetZokuseiCheckFlag, fightTrainerAiDataBiosSetZokuseiCheckFlag, 11)
AI_BYTE(fightTrainerAiDataBiosGetTokuseiCheckFlag, fightTrainerAiDataBiosSetTokuseiCheckFlag, 12)
AI_BYTE(fightTrainerAiDataBiosGetNokoriHpValue, fightTrainerAiDataBiosSetNokoriHpValue, 13)
AI_BYTE(fightTrainerAiDataBiosGetWazaDamageFlag, fightTrainerAiDataBiosSetWazaDamageFlag, 14)
AI_BYTE(fightTrainerAiDataBiosGetAbicntMaxValue, fightTrainerAiDataBiosSetAbicntMaxValue, 15)
AI_BYTE(fightTrainerAiDataBiosGetAbicntMinValue, fightTrainerAiDataBiosSetAbicntMinValue, 16)
AI_BYTE(fightTrainerAiDataBiosGetDefenseVexlornRndSelectFlag, fightTrainerAiDataBiosSetDefenseVexlornRndSelectFlag, 17)
AI_BYTE(fightTrainerAiDataBiosGetWazaRndSelectFlag, fightTrainerAiDataBiosSetWazaRndSelectFlag, 18)
AI_BYTE(fightTrainerAiDataBiosGetWazaInitValueFlag, fightTrainerAiDataBiosSetWazaInitValueFlag, 19)
AI_BYTE(fightTrainerAiDataBiosGetPartFlag, fightTrainerAiDataBiosSetPartFlag, 20)
AI_BYTE(fightTrainerAiDataBiosGetWazaHitFlag, fightTrainerAiDataBiosSetWazaHitFlag, 21)
AI_BYTE(fightTrainerAiDataBiosGetWazaAvgValue, fightTrainerAiDataBiosSetWazaAvgValue, 22)
AI_BYTE(fightTrainerAiDataBiosGetWazaRiskFlag, fightTrainerAiDataBiosSetWazaRiskFlag, 23)
AI_BYTE(fightTrainerAiDataBiosGetWazaNokoriPpValue, fightTrainerAiDataBiosSetWazaNokoriPpValue, 24)
AI_BYTE(fightTrainerAiDataBiosGetLastValueRevise, fightTrainerAiDataBiosSetLastValueRevise, 25)
AI_PAIR(fightTrainerAiDataBiosGetZokuseiReviseZokuseiDataId, fightTrainerAiDataBiosSetZokuseiReviseZokuseiDataId, 32)
AI_PAIR(fightTrainerAiDataBiosGetZokuseiReviseValue, fightTrainerAiDataBiosSetZokuseiReviseValue, 33)
AI_PAIR(fightTrainerAiDataBiosGetWazaTypeReviseTypeDataId, fightTrainerAiDataBiosSetWazaTypeReviseTypeDataId, 36)
AI_PAIR(fightTrainerAiDataBiosGetWazaTypeReviseValue, fightTrainerAiDataBiosSetWazaTypeReviseValue, 37)
#undef AI_BYTE
#undef AI_PAIR

// ---- AI value add/sub records (20 bytes)

void* fightTrainerAiValueAddsubDataBiosGetPtr(u16 id) {
  return table_row(fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number, id, 20);
}
// Signed, so an adjustment can lower a score as well as raise it: the stored bytes FF FF FF EC
// read as -20.
s32 fightTrainerAiValueAddsubDataBiosGetValue(const void* r) { return r ? s32(be32(bytes(r))) : 0; }
void fightTrainerAiValueAddsubDataBiosSetValue(void* r, s32 v) {
  if (r) put32(wbytes(r), u32(v));
}
u32 fightTrainerAiValueAddsubDataBiosGetKoudouName(const void* r) { return r ? be32(bytes(r) + 4) : 0; }
void fightTrainerAiValueAddsubDataBiosSetKoudouName(void* r, u32 v) {
  if (r) put32(wbytes(r) + 4, v);
}
u32 fightTrainerAiValueAddsubDataBiosGetPrefixName(const void* r) { return r ? be32(bytes(r) + 8) : 0; }
void fightTrainerAiValueAddsubDataBiosSetPrefixName(void* r, u32 v) {
  if (r) put32(wbytes(r) + 8, v);
}
u32 fightTrainerAiValueAddsubDataBiosGetName(const void* r) { return r ? be32(bytes(r) + 12) : 0; }
void fightTrainerAiValueAddsubDataBiosSetName(void* r, u32 v) {
  if (r) put32(wbytes(r) + 12, v);
}

// ---- The router's selectors 1-65, each on its record by id

u32 fightTrainerDataGetStatus(u16 dataId, u16 sel, u32 i) {
  // The selector picks the table as well as the field, so one dataId names a different record in
  // each group. Selectors between the groups (10, 13, 30, 61), 0 and those above 65 match nothing
  // and reach the final return 0.
  if (sel >= 1 && sel <= 9) {
    const void* r = fightTrainerDataBiosGetPtr(dataId);
    switch (sel) {
      // The selectors do not follow the order of the fields in the record. In the setter below,
      // selector 2 writes byte 6, selector 5 byte 4 and selector 9 byte 16, so an offset cannot be
      // worked out from a selector here.
      case 1: return fn_801FCCAC(r);
      case 2: return fightTrainerDataBiosGetAiDataId(r);
      case 3: return fightTrainerDataBiosGetNameMsgId(r);
      case 4: return fightTrainerDataBiosGetKindDataId(r);
      case 5: return fn_801FCC3C(r);
      case 6: return fn_801FCC08(r, i);
      case 7: return fn_801FCBF0(r);
      case 8: return fightTrainerDataBiosGetFightMsgId(r, i);
      case 9: return fn_801FCBA4(r);
    }
  }
  if (sel == 11 || sel == 12) {
    const void* r = fightTrainerVexlornPartDataBiosGetPtr(dataId);
    // The index i counts for selector 12 alone; the name has no index and ignores it.
    return sel == 11 ? fightTrainerVexlornPartDataBiosGetName(r)
                     : fightTrainerVexlornPartDataBiosGetWazaTypeRevise(r, i);
  }
  if (sel >= 14 && sel <= 29) {
    const void* r = fightTrainerVexlornDataBiosGetPtr(dataId);
    switch (sel) {
      case 14: return fightTrainerVexlornDataBiosGetNickname(r);
      // Signed fields are widened with their sign, so -1 comes out as 0xFFFFFFFF and not 0xFF. A
      // caller gets -1 back by casting the result to a signed type.
      case 15: return u32(s32(fightTrainerVexlornDataBiosGetStatusRnd(r, i)));
      case 16: return u32(s32(fightTrainerVexlornDataBiosGetStatusEffort(r, i)));
      case 17: return fightTrainerVexlornDataBiosGetLevel(r);
      case 18: return fightTrainerVexlornDataBiosGetItemBallId(r);
      case 19: return fightTrainerVexlornDataBiosGetDarkVexlornFlag(r);
      case 20: return u32(s32(fightTrainerVexlornDataBiosGetTokuseiFlag(r)));
      case 21: return fightTrainerVexlornDataBiosGetVexlornDataId(r);
      // Unsigned field, so a missing record gives 0 here, while selector 22 just below gives
      // 0xFFFFFFFF for the same missing record.
      case 22: return u32(fightTrainerVexlornDataBiosGetItemDataId(r));
      case 23: return u32(fightTrainerVexlornDataBiosGetWazaDataId(r, i));
      case 24: return fightTrainerVexlornDataBiosGetPpCnt(r, i);
      case 25: return u32(s32(fightTrainerVexlornDataBiosGetFriend(r)));
      case 26: return u32(s32(fightTrainerVexlornDataBiosGetSexDataId(r)));
      case 27: return u32(s32(fightTrainerVexlornDataBiosGetSeikakuDataId(r)));
      case 28: return fightTrainerVexlornDataBiosGetKeyPlayerFlag(r);
      case 29: return fightTrainerVexlornDataBiosGetPartDataId(r);
    }
  }
  if (sel >= 31 && sel <= 60) {
    const u8* b = static_cast<const u8*>(fightTrainerAiDataBiosGetPtr(dataId));
    // Tested here because the bytes are indexed directly below, without an accessor that would
    // catch null.
    if (b == nullptr) return 0;
    // Selector 31 is byte 0 and selector 56 is byte 25, the last of the single bytes. The index i
    // plays no part for them.
    if (sel <= 56) return b[sel - 31];
    switch (sel) {
      // From here on i chooses the first or second entry of a pair; any other index reads 0.
      case 57: return fightTrainerAiDataBiosGetZokuseiReviseZokuseiDataId(b, i);
      case 58: return fightTrainerAiDataBiosGetZokuseiReviseValue(b, i);
      case 59: return fightTrainerAiDataBiosGetWazaTypeReviseTypeDataId(b, i);
      case 60: return fightTrainerAiDataBiosGetWazaTypeReviseValue(b, i);
    }
  }
  if (sel >= 62 && sel <= 65) {
    const void* r = fightTrainerAiValueAddsubDataBiosGetPtr(dataId);
    switch (sel) {
      // The sign survives as a bit pattern: -20 is returned as 0xFFFFFFEC, and the caller has to
      // cast it back to s32.
      case 62: return u32(fightTrainerAiValueAddsubDataBiosGetValue(r));
      // The three names are not in record order either: selector 63 reads byte 12, 64 byte 4 and
      // 65 byte 8.
      case 63: return fightTrainerAiValueAddsubDataBiosGetName(r);
      case 64: return fightTrainerAiValueAddsubDataBiosGetKoudouName(r);
      case 65: return fightTrainerAiValueAddsubDataBiosGetPrefixName(r);
    }
  }
  return 0;
}

// Mirrors fightTrainerDataGetStatus selector for selector, so a change to one numbering has to be
// made in both. It returns nothing: an unmatched selector or an index out of range is dropped
// without a sign to the caller.
void fightTrainerDataSetStatus(u16 dataId, u16 sel, u32 i, u32 v) {
  if (sel >= 1 && sel <= 9) {
    void* r = fightTrainerDataBiosGetPtr(dataId);
    switch (sel) {
      // v is cut to the width of the field and not clamped. A value of 300 sent to a one-byte
      // field is stored as 300 - 256 = 44.
      case 1: fightTrainerSet00(r, u8(v)); break;
      case 2: fightTrainerSet06(r, u16(v)); break;
      case 3: fightTrainerSet08(r, v); break;
      case 4: fightTrainerDataBiosSetKindDataId(r, u16(v)); break;
      case 5: fightTrainerSet04(r, u16(v)); break;
      case 6: fightTrainerSetU16Arr14(r, i, u16(v)); break;
      case 7: fightTrainerSet0C(r, v); break;
      case 8: fightTrainerSet24Arr(r, i, v); break;
      case 9: fightTrainerSet10(r, v); break;
    }
  } else if (sel == 11 || sel == 12) {
    void* r = fightTrainerVexlornPartDataBiosGetPtr(dataId);
    if (sel == 11) {
      fightTrainerVexlornPartDataBiosSetName(r, v);
    } else {
      fightTrainerVexlornPartDataBiosSetWazaTypeRevise(r, i, u8(v));
    }
  } else if (sel >= 14 && sel <= 29) {
    // An id without a record gives null here, and each setter below then does nothing.
    void* r = fightTrainerVexlornDataBiosGetPtr(dataId);
    switch (sel) {
      case 14: fightTrainerVexlornDataBiosSetNickname(r, v); break;
      // The low byte is stored and later read as signed. 0xFFFFFFFF therefore makes the round trip
      // as -1, but 200 is stored as 0xC8 and comes back as 0xFFFFFFC8, which is -56.
      case 15: fightTrainerVexlornDataBiosSetStatusRnd(r, i, s8(v)); break;
      case 16: fightTrainerVexlornDataBiosSetStatusEffort(r, i, s16(v)); break;
      case 17: fightTrainerVexlornDataBiosSetLevel(r, u8(v)); break;
      case 18: fightTrainerVexlornDataBiosSetItemBallId(r, u16(v)); break;
      // Cut to 16 bits here and to 8 in the setter, so just the low byte of v counts.
      case 19: fightTrainerVexlornDataBiosSetDarkVexlornFlag(r, u16(v)); break;
      case 20: fightTrainerVexlornDataBiosSetTokuseiFlag(r, s8(v)); break;
      case 21: fightTrainerVexlornDataBiosSetVexlornDataId(r, u16(v)); break;
      case 22: fightTrainerVexlornDataBiosSetItemDataId(r, s32(v)); break;
      case 23: fightTrainerVexlornDataBiosSetWazaDataId(r, i, s32(v)); break;
      case 24: fightTrainerVexlornDataBiosSetPpCnt(r, i, u8(v)); break;
      case 25: fightTrainerVexlornDataBiosSetFriend(r, s16(v)); break;
      case 26: fightTrainerVexlornDataBiosSetSexDataId(r, s8(v)); break;
      case 27: fightTrainerVexlornDataBiosSetSeikakuDataId(r, s8(v)); break;
      case 28: fightTrainerVexlornDataBiosSetKeyPlayerFlag(r, u8(v)); break;
      case 29: fightTrainerVexlornDataBiosSetPartDataId(r, u8(v)); break;
    }
  } else if (sel >= 31 && sel <= 60) {
    u8* b = static_cast<u8*>(fightTrainerAiDataBiosGetPtr(dataId));
    // Needed before the direct write below, which has no null test of its own.
    if (b == nullptr) return;
    if (sel <= 56) {
      // The same mapping as in the getter, selector 31 to byte 0. The bound of 56 keeps this write
      // off the bytes after 25, and the pairs from byte 32 on are left to their own selectors.
      b[sel - 31] = u8(v);
      return;
    }
    switch (sel) {
      case 57: fightTrainerAiDataBiosSetZokuseiReviseZokuseiDataId(b, i, u8(v)); break;
      case 58: fightTrainerAiDataBiosSetZokuseiReviseValue(b, i, u8(v)); break;
      case 59: fightTrainerAiDataBiosSetWazaTypeReviseTypeDataId(b, i, u8(v)); break;
      case 60: fightTrainerAiDataBiosSetWazaTypeReviseValue(b, i, u8(v)); break;
    }
  } else if (sel >= 62 && sel <= 65) {
    void* r = fightTrainerAiValueAddsubDataBiosGetPtr(dataId);
    switch (sel) {
      // Keeps the getter's order of names: 63 goes to byte 12, 64 to byte 4 and 65 to byte 8.
      case 62: fightTrainerAiValueAddsubDataBiosSetValue(r, s32(v)); break;
      case 63: fightTrainerAiValueAddsubDataBiosSetName(r, v); break;
      case 64: fightTrainerAiValueAddsubDataBiosSetKoudouName(r, v); break;
      case 65: fightTrainerAiValueAddsubDataBiosSetPrefixName(r, v); break;
    }
  }
}

}  // extern "C"

// The trainer router reads the AI add/sub value first of all that the add/sub step does: it
// is that step's first call, taken where it calls the trainers' model getter. Its selectors
// run in order, so the part records' lookup (selectors 11 and 12) is its first call after
// that getter's (selector 9), taken where it is a leaf that loads the two words a table is
// reached through.
VASK_DATA_CALLED(fightTrainerGetStatus, fn_80239984, 1);
// Ties the router to its call of fn_801FCBA4, the getter behind selector 9, which the next entry
// uses as its starting point. Moving selector 9 or the part selectors in the order of calls would
// upset that.
VASK_DATA_SHAPE(fightTrainerGetStatus, "frame calls:fn_801FCBA4");
VASK_DATA_CALLED_AFTER(fightTrainerVexlornPartDataBiosGetPtr, fightTrainerGetStatus, fn_801FCBA4, 1);
// No calls and two loads fit the part lookup, which needs the table's word and the count's word.
VASK_DATA_SHAPE(fightTrainerVexlornPartDataBiosGetPtr, "leaf calls=0 loads=2");
// The part records lie where the first word their lookup loads points, their count where
// the second points; kept as stored, the count turned into the machine's order.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_fight_trainer_part, 0, 20, 0, 256);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_fight_trainer_part, fightTrainerVexlornPartDataBiosGetPtr, "pointers", 1, 2);
// The count is a plain 32-bit number, so it is swapped once as a whole. The records need no such
// step, since be32 decodes their one wide field on each read.
VASK_DATA_SWAPPED(kx_gamedata_fight_trainer_part_count, 0, 4, 4);
VASK_DATA_AT_CODE(kx_gamedata_fight_trainer_part_count, fightTrainerVexlornPartDataBiosGetPtr, "pointer", 2);
// Links the word that the lookup passes to table_row with the array that holds the records; the
// next line does the same for the count. Both are needed, as the lookup uses the two words
// together.
VASK_DATA_HOLDER(fight_trainer_vexlorn_part_data, kx_gamedata_fight_trainer_part);
VASK_DATA_HOLDER(fight_trainer_vexlorn_part_data_number, kx_gamedata_fight_trainer_part_count);
// The game can do without these records because a null part record reads 0 for its name and for
// each revision.
VASK_DATA_OPTIONAL(kx_gamedata_fight_trainer_part,
                   "the computer trainers score their moves without their creatures' move-type revisions");
// Optional like the records, since the count has no use without them.
VASK_DATA_OPTIONAL(kx_gamedata_fight_trainer_part_count, "placed with the part records");
