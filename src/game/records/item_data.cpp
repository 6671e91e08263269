#include "records/item_data.h"

#include <string.h>

#include "battle/fight_records.h"
#include "records_internal.h"

#include "kx/data_decl.h"

extern "C" {

u8 lbl_80363CF8[ITEM_DATA_SIZE * ITEM_DATA_ROOM];
u16 lbl_803681E8[ITEM_ID_ROOM];
u8 lbl_80367AF0[13 * ITEM_BALL_SIZE];
u8 lbl_80368018[58 * WAZA_MACHINE_SIZE];
u32 item_data_id_number;
u32 item_data_index;
u32 item_data_number;
u32 item_data;
u32 item_param_number;
u32 item_param_data;
u32 item_ball_data_number;
u32 item_ball_data;
u32 item_soubi_data_number;
u32 item_soubi_data;
u32 taste_data_number;
u32 taste_data;
u32 item_waza_machine_no_number;
u32 item_waza_machine_no;
ItemParamConvertEntry ItemParamConvertTable[32];
u8 kx_gamedata_taste[TASTE_DATA_ROOM * TASTE_DATA_SIZE];
u8 kx_gamedata_item_soubi[ITEM_SOUBI_DATA_ROOM * ITEM_SOUBI_DATA_SIZE];
u8 kx_gamedata_item_param[ITEM_PARAM_ROOM * ITEM_PARAM_SIZE];

}  // extern "C"

// The record count at 0x80478BB0 and the id count at 0x80478BD8 are words of the disc.
VASK_DATA_PLAIN_COUNTED(lbl_80363CF8, 0x80363CF8, 40, 0x80478BB0, 512);
VASK_DATA_SLOTS(lbl_80363CF8, 40, 40, "28:fn 32:fn");
VASK_DATA_RECORDS_COUNTED(lbl_803681E8, 0x803681E8, 2, 2, 0x80478BD8, 1024, "0:2");
VASK_DATA_HOLDER(item_data, lbl_80363CF8);
VASK_DATA_COUNT(item_data_number, lbl_80363CF8);
VASK_DATA_HOLDER(item_data_index, lbl_803681E8);
VASK_DATA_COUNT(item_data_id_number, lbl_803681E8);
VASK_DATA_RECORDS(lbl_80367AF0, 0x80367AF0, 48, 48, 13, "0:2 2:2 4:4 8:4 12:4 16:4 20:4 24:4 28:4 32:4 36:4 40:4 44:4");
VASK_DATA_HOLDER(item_ball_data, lbl_80367AF0);
VASK_DATA_COUNT(item_ball_data_number, lbl_80367AF0);
VASK_DATA_RECORDS(lbl_80368018, 0x80368018, 8, 8, 58, "0:4 4:4");
VASK_DATA_HOLDER(item_waza_machine_no, lbl_80368018);
VASK_DATA_COUNT(item_waza_machine_no_number, lbl_80368018);

// The flavours' rows lie where the word their reader loads points, the next word it loads
// their count: the message word in host order, the likings as single bytes.
VASK_DATA_RECORDS_COUNTED(
    kx_gamedata_taste, 0, 32, 32, 0, 8,
    "0:4 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:1 13:1 14:1 15:1 16:1 17:1 18:1 19:1 20:1 21:1 22:1 23:1 24:1 25:1 26:1 27:1 28:1 29:1 30:1 31:1");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_taste, tasteDataGetPtr, "pointer", 0, 2);
VASK_DATA_HOLDER(taste_data, kx_gamedata_taste);
VASK_DATA_COUNT(taste_data_number, kx_gamedata_taste);

// The held-item rows lie where the word their reader loads points, the next word their
// count. The item status reader is the one caller of the items' second flag reader; its
// cases call on in order, the held-item rows' reader eight calls after that one.
VASK_DATA_RECORDS_COUNTED(kx_gamedata_item_soubi, 0, 2, 2, 0, 512, "0:2");
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_item_soubi, itemSoubiDataBiosGetPtr, "pointer", 0, 2);
VASK_DATA_HOLDER(item_soubi_data, kx_gamedata_item_soubi);
VASK_DATA_COUNT(item_soubi_data_number, kx_gamedata_item_soubi);
VASK_DATA_CALLER(itemGetStatus, fn_80143FB4);
VASK_DATA_CALLED_AFTER(itemSoubiDataBiosGetPtr, itemGetStatus, fn_80143FB4, 8);

// The item parameter rows lie where their reader forms their address, as stored; the one
// word it loads is their count. The item status reader looks the item up first of all;
// the battle item's script command then reads the item's parameters two calls after its
// one look-up of the item.
VASK_DATA_PLAIN_COUNTED(kx_gamedata_item_param, 0, 16, 0, 256);
VASK_DATA_AT_CODE_COUNTED(kx_gamedata_item_param, itemParamGetPtr, "address", 0, 1);
VASK_DATA_HOLDER(item_param_data, kx_gamedata_item_param);
VASK_DATA_COUNT(item_param_number, kx_gamedata_item_param);
VASK_DATA_CALLED(itemDataBiosGetPtr, itemGetStatus, 1);

namespace {

using records::put_be16;

inline const u8* rec(const void* r) { return static_cast<const u8*>(r); }
inline u8* rec(void* r) { return static_cast<u8*>(r); }

void* row(u32 base, u32 count, u32 id, u32 size) {
  if (base == 0 || id >= count) return nullptr;
  return kx_ptr<void>(base + id * size);
}

u32 host32(const void* r, u32 offset) {
  u32 v;
  memcpy(&v, rec(r) + offset, 4);
  return v;
}

u8 bit(const void* r, u32 byte, u32 b) { return r != nullptr ? (rec(r)[byte] >> b) & 1 : 0; }
u8 nibble(const void* r, u32 byte, u32 shift) { return r != nullptr ? (rec(r)[byte] >> shift) & 0xF : 0; }
u8 byte_of(const void* r, u32 byte) { return r != nullptr ? rec(r)[byte] : 0; }

void put_bit(u8* r, u32 byte, u32 b, u32 on) {
  if (on != 0) r[byte] = u8(r[byte] | (1u << b));
}
void put_nibble(u8* r, u32 byte, u32 shift, u32 v) {
  r[byte] = u8((r[byte] & ~(0xFu << shift)) | ((v & 0xF) << shift));
}

}  // namespace

extern "C" {

void* itemDataBiosGetPtr(u16 item) {
  if (item_data == 0 || item_data_index == 0 || item >= item_data_id_number) return nullptr;
  const u16 index = kx_ptr<const u16>(item_data_index)[item];
  return row(item_data, item_data_number, index, ITEM_DATA_SIZE);
}
void* itemParamGetPtr(u8 index) { return row(item_param_data, item_param_number, index, ITEM_PARAM_SIZE); }
void* itemBallDataBiosGetPtr(u16 item) { return row(item_ball_data, item_ball_data_number, item, ITEM_BALL_SIZE); }
void* itemSoubiDataBiosGetPtr(u16 id) { return row(item_soubi_data, item_soubi_data_number, id, 2); }
void* tasteDataGetPtr(u16 id) { return row(taste_data, taste_data_number, id, TASTE_DATA_SIZE); }

#define ITEM_U8(Get, offset) \
  u8 Get(const void* r) { return r != nullptr ? rec(r)[offset] : 0; }
#define ITEM_U8_SET(Set, offset)          \
  void Set(void* r, u8 v) {               \
    if (r != nullptr) rec(r)[offset] = v; \
  }
#define ITEM_U16(Name, offset)                                                                     \
  u16 itemDataBiosGet##Name(const void* r) { return r != nullptr ? kx_be16(rec(r) + offset) : 0; } \
  void itemDataBiosSet##Name(void* r, u16 v) {                                                     \
    if (r != nullptr) put_be16(rec(r) + offset, v);                                                \
  }
#define ITEM_U32(Name, offset)                                                                     \
  u32 itemDataBiosGet##Name(const void* r) { return r != nullptr ? kx_be32(rec(r) + offset) : 0; } \
  void itemDataBiosSet##Name(void* r, u32 v) {                                                     \
    if (r != nullptr) kx_put_be32(rec(r) + offset, v);                                             \
  }

ITEM_U8(itemDataBiosGetKind, 0)
ITEM_U8_SET(itemDataBiosSetKind, 0)
ITEM_U8(fn_80143FCC, 1)
ITEM_U8_SET(itemDataBiosSetImportant, 1)
ITEM_U8(fn_80143FB4, 2)
ITEM_U8_SET(itemDataBiosSetUseful, 2)
ITEM_U8(fn_80143F9C, 3)
ITEM_U8(itemDataBiosGetItemEffectParam, 4)
ITEM_U16(Price, 6)
ITEM_U16(ItemSoubiDataId, 10)
ITEM_U16(FightUseKoukaDataId, 12)
ITEM_U32(Name, 16)
ITEM_U32(Doc, 20)
ITEM_U32(Buff, 24)

u16 itemDataBiosGetCoupon(const void* r) { return r != nullptr ? kx_be16(rec(r) + 8) : 0; }
u32 itemDataBiosGetFieldUseFunc(const void* r) { return r != nullptr ? kx_be32(rec(r) + 28) : 0; }
u32 itemDataBiosGetBattleUseFunc(const void* r) { return r != nullptr ? kx_be32(rec(r) + 32) : 0; }
s8 itemDataBiosGetUseFriend(const void* r, u32 tier) { return r != nullptr && tier < 3 ? s8(rec(r)[36 + tier]) : 0; }
void itemDataBiosSetUseFriend(void* r, u32 tier, s8 v) {
  if (r != nullptr && tier < 3) rec(r)[36 + tier] = u8(v);
}
u8 itemDataBiosCheckImportable(const void* r) { return itemDataBiosGetName(r) != 0 ? 1 : 0; }
u8 itemDataBiosCheckExportable(const void* r) { return r != nullptr && rec(r)[1] == 0 ? 1 : 0; }

u8 itemDataBiosGetWazaMachineNo(const void* r) {
  if (r == nullptr) return 0;
  if (itemDataBiosGetKind(r) != 4) return 255;
  return u8(itemDataBiosGetBuff(r));
}
u8 itemDataBiosGetHidenMachineNo(const void* r) {
  if (r == nullptr || itemDataBiosGetKind(r) != 4) return 255;
  const u8 machine = u8(itemDataBiosGetBuff(r));
  const u8 hidden = u8(machine - 50);
  if (hidden > 204 || machine >= item_waza_machine_no_number) return 255;
  return hidden;
}
u16 itemDataBiosGetWazaIDByWazaMachineNo(u8 machine) {
  const void* r = row(item_waza_machine_no, item_waza_machine_no_number, machine, WAZA_MACHINE_SIZE);
  u16 v = 0;
  if (r != nullptr) memcpy(&v, rec(r) + 4, 2);
  return v;
}
u8 itemDataBiosGetKinomiNo(u16 item) { return item >= 133 && item <= 175 ? u8(item - 133) : 255; }
u8 fn_80142984(u16 item) {
  if (item == 0 || item >= item_data_id_number) return 0;
  return itemDataBiosGetName(itemDataBiosGetPtr(item)) != 0 ? 1 : 0;
}

u16 itemBallDataBiosGetFightKoukaDataId(const void* r) {
  u16 v = 0;
  if (r != nullptr) memcpy(&v, r, 2);
  return v;
}
void itemBallDataBiosSetFightKoukaDataId(void* r, u16 v) {
  if (r != nullptr) memcpy(r, &v, 2);
}
#define BALL_U32(Name, slot) \
  u32 itemBallDataBiosGet##Name(const void* r) { return r != nullptr ? host32(r, 4 + (slot)*4) : 0; }
BALL_U32(InWzxDataId, 0)
BALL_U32(OpenWzxDataId, 1)
BALL_U32(OutWzxDataId, 2)
BALL_U32(DowninWzxDataId, 3)
BALL_U32(ThrowWzxDataId, 4)
BALL_U32(SnatchAttackWzxDataId, 5)
BALL_U32(SnatchBalllandWzxDataId, 6)
BALL_U32(SnatchMissWzxDataId, 7)
BALL_U32(SnatchVexloutWzxDataId, 8)
BALL_U32(SnatchShakeWzxDataId, 9)
BALL_U32(SnatchSnatchWzxDataId, 10)

u16 itemSoubiDataBiosGetFightKoukaDataId(const void* r) {
  u16 v = 0;
  if (r != nullptr) memcpy(&v, r, 2);
  return v;
}
u32 tasteDataGetNigateMsgDataId(const void* r) { return r != nullptr ? host32(r, 0) : 0; }
s8 tasteDataGetAisyou(const void* r, u16 nature) { return r != nullptr && nature < 25 ? s8(rec(r)[4 + nature]) : 0; }

u8 itemParamGetMeromeroFlag(const void* r) { return bit(r, 0, 7); }
u8 itemParamGetCriticalFlag(const void* r) { return bit(r, 0, 5); }
u8 itemParamGetAttackUp(const void* r) { return nibble(r, 0, 1); }
u8 itemParamGetDefenceUp(const void* r) { return nibble(r, 1, 4); }
u8 itemParamGetQuickUp(const void* r) { return nibble(r, 1, 0); }
u8 itemParamGetHitUp(const void* r) { return nibble(r, 2, 4); }
u8 itemParamGetSpAttackUp(const void* r) { return nibble(r, 2, 0); }
u8 itemParamGetGuardFlag(const void* r) { return bit(r, 3, 7); }
u8 itemParamGetLevelUpFlag(const void* r) { return bit(r, 3, 6); }
u8 itemParamGetSleepFlag(const void* r) { return bit(r, 3, 5); }
u8 itemParamGetPoisonFlag(const void* r) { return bit(r, 3, 4); }
u8 itemParamGetBurnFlag(const void* r) { return bit(r, 3, 3); }
u8 itemParamGetFreezeFlag(const void* r) { return bit(r, 3, 2); }
u8 itemParamGetParalyzeFlag(const void* r) { return bit(r, 3, 1); }
u8 itemParamGetConfuseFlag(const void* r) { return bit(r, 3, 0); }
u8 itemParamGetPPMaxUpFlag(const void* r) { return bit(r, 4, 7); }
u8 itemParamGetReviveFlag(const void* r) { return bit(r, 4, 6); }
u8 itemParamGetPPSelectFlag(const void* r) { return bit(r, 4, 5); }
u8 itemParamGetEvolutionFlag(const void* r) { return bit(r, 4, 4); }
u8 itemParamGetPPMaxFullFlag(const void* r) { return bit(r, 4, 3); }
s8 itemParamGetFriend1Up(const void* r) { return s8(byte_of(r, 5)); }
s8 itemParamGetFriend2Up(const void* r) { return s8(byte_of(r, 6)); }
s8 itemParamGetFriend3Up(const void* r) { return s8(byte_of(r, 7)); }
u8 itemParamGetHPEffortUp(const void* r) { return byte_of(r, 8); }
u8 itemParamGetAttackEffortUp(const void* r) { return byte_of(r, 9); }
u8 itemParamGetHPUp(const void* r) { return byte_of(r, 10); }
u8 itemParamGetPPUp(const void* r) { return byte_of(r, 11); }
u8 itemParamGetDefenceEffortUp(const void* r) { return byte_of(r, 12); }
u8 itemParamGetQuickEffortUp(const void* r) { return byte_of(r, 13); }
u8 itemParamGetSpDefenceEffortUp(const void* r) { return byte_of(r, 14); }
u8 itemParamGetSpAttackEffortUp(const void* r) { return byte_of(r, 15); }

void itemParamConvertOrigFormat(void* destination, const void* packed) {
  if (destination == nullptr || packed == nullptr) return;
  u8* d = rec(destination);
  const u8* s = rec(packed);
  memset(d, 0, ITEM_PARAM_SIZE);
  u32 cursor = 6;
  u32 flag = 0;
  u32 value = 0;
  s32 signedValue = 0;
  for (const ItemParamConvertEntry& e : ItemParamConvertTable) {
    // The packed record is 8 bytes: offsets and the value cursor stay inside it.
    const u8 flags = e.offset < 8 ? s[e.offset] : 0;
    if (e.type == 2 || e.type == 3) {
      if ((flags & e.mask) != 0) {
        const u8 byte = cursor < 8 ? s[cursor] : 0;
        value = byte;
        if (e.type == 3) signedValue = s8(byte);
        ++cursor;
      } else if (e.type == 3) {
        signedValue = 0;
      }
    } else {
      const u32 shift = e.mask != 0 ? u32(__builtin_ctz(e.mask)) : 8;
      value = u32(flags & e.mask) >> shift;
      if (e.type == 0) flag = value != 0 ? 1 : 0;
    }
    switch (e.field) {
      case 0: put_bit(d, 0, 7, flag); break;
      case 2: put_bit(d, 0, 5, flag); break;
      case 3: d[0] = u8((d[0] & ~0x1Eu) | ((value & 0xF) << 1)); break;
      case 4: put_nibble(d, 1, 4, value); break;
      case 5: put_nibble(d, 1, 0, value); break;
      case 6: put_nibble(d, 2, 4, value); break;
      case 7: put_nibble(d, 2, 0, value); break;
      case 8: put_bit(d, 3, 7, flag); break;
      case 9: put_bit(d, 3, 6, flag); break;
      case 10: put_bit(d, 3, 5, flag); break;
      case 11: put_bit(d, 3, 4, flag); break;
      case 12: put_bit(d, 3, 3, flag); break;
      case 13: put_bit(d, 3, 2, flag); break;
      case 14: put_bit(d, 3, 1, flag); break;
      case 15: put_bit(d, 3, 0, flag); break;
      case 16: put_bit(d, 4, 7, flag); break;
      case 19: put_bit(d, 4, 6, flag); break;
      case 21: put_bit(d, 4, 5, flag); break;
      case 23: put_bit(d, 4, 4, flag); break;
      case 28: put_bit(d, 4, 3, flag); break;
      case 17: d[8] = u8(value); break;
      case 18: d[9] = u8(value); break;
      case 20: d[10] = u8(value); break;
      case 22: d[11] = u8(value); break;
      case 24: d[12] = u8(value); break;
      case 25: d[13] = u8(value); break;
      case 26: d[14] = u8(value); break;
      case 27: d[15] = u8(value); break;
      case 29: d[5] = u8(signedValue); break;
      case 30: d[6] = u8(signedValue); break;
      case 31: d[7] = u8(signedValue); break;
    }
  }
}

u32 itemParamGetRecoverType(const void* r) {
  if (r == nullptr) return 22;
  if (itemParamGetAttackUp(r) != 0 || itemParamGetDefenceUp(r) != 0 || itemParamGetQuickUp(r) != 0 ||
      itemParamGetHitUp(r) != 0 || itemParamGetSpAttackUp(r) != 0 || itemParamGetCriticalFlag(r) != 0 ||
      itemParamGetGuardFlag(r) != 0) {
    return 0;
  }
  if (bit(r, 0, 6) != 0) return 1;
  if (itemParamGetLevelUpFlag(r) != 0) return 2;
  const u8 cures[7] = {itemParamGetSleepFlag(r),   itemParamGetPoisonFlag(r),   itemParamGetBurnFlag(r),
                       itemParamGetFreezeFlag(r),  itemParamGetParalyzeFlag(r), itemParamGetConfuseFlag(r),
                       itemParamGetMeromeroFlag(r)};
  u32 count = 0;
  u32 first = 0;
  for (u32 i = 0; i < 7; ++i) {
    if (cures[i] != 0 && count++ == 0) first = i;
  }
  if (count >= 2) return 10;
  if (count == 1) return 3 + first;
  if (itemParamGetHPUp(r) != 0) return 11;
  if (itemParamGetAttackEffortUp(r) != 0) return 12;
  if (itemParamGetHPEffortUp(r) != 0) return 13;
  if (itemParamGetSpAttackEffortUp(r) != 0) return 14;
  if (itemParamGetSpDefenceEffortUp(r) != 0) return 15;
  if (itemParamGetQuickEffortUp(r) != 0) return 16;
  if (itemParamGetDefenceEffortUp(r) != 0) return 17;
  if (itemParamGetEvolutionFlag(r) != 0) return 18;
  if (itemParamGetPPMaxUpFlag(r) != 0) return 19;
  if (itemParamGetPPMaxFullFlag(r) != 0) return 20;
  if (itemParamGetPPSelectFlag(r) != 0 || itemParamGetPPUp(r) != 0) return 21;
  return 22;
}

u32 itemGetStatus(void* obj, u16 item, u16 field, u16 index) {
  if (field >= 1 && field <= 10) {
    const void* r = itemDataBiosGetPtr(item);
    if (r == nullptr) return 0;
    switch (field) {
      case 1: return itemDataBiosGetName(r);
      case 2: return itemDataBiosGetKind(r);
      case 3: return itemDataBiosGetPrice(r);
      case 4: return fn_80143FCC(r);
      case 5: return fn_80143FB4(r);
      case 6: return itemDataBiosGetDoc(r);
      case 7: return itemDataBiosGetItemSoubiDataId(r);
      case 8: return itemDataBiosGetFightUseKoukaDataId(r);
      case 9: return u32(s32(itemDataBiosGetUseFriend(r, index)));
      case 10: return itemDataBiosGetBuff(r);
    }
    return 0;
  }
  if (field >= 12 && field <= 23) {
    const void* r = itemBallDataBiosGetPtr(item);
    if (r == nullptr) return 0;
    if (field == 12) return itemBallDataBiosGetFightKoukaDataId(r);
    return host32(r, 4 + (field - 13) * 4);
  }
  if (field == 25) return itemSoubiDataBiosGetFightKoukaDataId(itemSoubiDataBiosGetPtr(item));
  if (obj == nullptr) return 0;
  switch (field) {
    case 27: return *static_cast<const u16*>(obj);
    case 28: return static_cast<const u16*>(obj)[1];
    case 30: return fightItemBiosGetItemDataId(obj);
    case 31: return fightItemBiosGetTargetDataId(obj);
    case 32: return fightItemBiosGetCount(obj);
    case 33: return fightItemBiosGetBuff(obj);
  }
  return 0;
}

void itemSetStatus(void* obj, u16 item, u16 field, u32 index, u32 value) {
  if (field >= 1 && field <= 10) {
    void* r = itemDataBiosGetPtr(item);
    if (r == nullptr) return;
    switch (field) {
      case 1: return itemDataBiosSetName(r, value);
      case 2: return itemDataBiosSetKind(r, u8(value));
      case 3: return itemDataBiosSetPrice(r, u16(value));
      case 4: return itemDataBiosSetImportant(r, u8(value));
      case 5: return itemDataBiosSetUseful(r, u8(value));
      case 6: return itemDataBiosSetDoc(r, value);
      case 7: return itemDataBiosSetItemSoubiDataId(r, u16(value));
      case 8: return itemDataBiosSetFightUseKoukaDataId(r, u16(value));
      case 9: return itemDataBiosSetUseFriend(r, index, s8(value));
      case 10: return itemDataBiosSetBuff(r, value);
    }
    return;
  }
  if (field == 12) return itemBallDataBiosSetFightKoukaDataId(itemBallDataBiosGetPtr(item), u16(value));
  if (obj == nullptr) return;
  switch (field) {
    case 27: static_cast<u16*>(obj)[0] = u16(value); return;
    case 28: static_cast<u16*>(obj)[1] = u16(value); return;
    case 30: return fightItemBiosSetItemDataId(obj, u16(value));
    case 31: return fightItemBiosSetTargetDataId(obj, u16(value));
    case 32: return fightItemBiosSetCount(obj, value);
    case 33: return fightItemBiosSetBuff(obj, value);
  }
}

}  // extern "C"

// The conversion rows lie where the converter forms their address, the one table it reads
// (taken only where its code forms one data address): 32 rows of destination field,
// source offset, mask and row type, in the machine's order.
VASK_DATA_SHAPE(itemParamConvertOrigFormat, "forms=1");
VASK_DATA_RECORDS(ItemParamConvertTable, 0, 16, 16, 32, "0:4 4:4 8:1 12:4");
VASK_DATA_AT_CODE(ItemParamConvertTable, itemParamConvertOrigFormat, "address", 0);
