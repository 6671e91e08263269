// Items: the disc's item records (40 bytes, big-endian, swapped on access), their
// parameter, ball, held-item and taste records and the machine table, each indexed with a
// bounds check, and the item field router through which battle, scripts, menus and the
// bag read items and bag slots. An item is valid only when its id is in range and its
// record has a name, which is the one test every bag operation uses.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ITEM_DATA_SIZE = 40,
  ITEM_PARAM_SIZE = 16,
  ITEM_BALL_SIZE = 48,
  TASTE_DATA_SIZE = 32,
  WAZA_MACHINE_SIZE = 8,
  // Room for more rows than the supported disc's count words give.
  ITEM_DATA_ROOM = 512,
  ITEM_ID_ROOM = 1024,
  TASTE_DATA_ROOM = 8,
  ITEM_SOUBI_DATA_SIZE = 2,
  ITEM_SOUBI_DATA_ROOM = 512,
  ITEM_PARAM_ROOM = 256,  // the index is a byte
};

// The item records as the disc holds them, their handler slots bound by record index
// (menu/item_use_handlers.cpp), and the record index of each item id in host order.
extern u8 lbl_80363CF8[ITEM_DATA_SIZE * ITEM_DATA_ROOM];
extern u16 lbl_803681E8[ITEM_ID_ROOM];
// The ball records in host order (item_ball_data holds their address), and the machine
// table (item_waza_machine_no): by machine 0 to 57, the move at 4, in host order.
extern u8 lbl_80367AF0[13 * ITEM_BALL_SIZE];
extern u8 lbl_80368018[58 * WAZA_MACHINE_SIZE];
// The flavour rows (taste_data holds their address): the dislike message word in host
// order, then a liking byte per nature.
extern u8 kx_gamedata_taste[TASTE_DATA_ROOM * TASTE_DATA_SIZE];
// The held-item records (item_soubi_data holds their address): a battle effect id each,
// in host order.
extern u8 kx_gamedata_item_soubi[ITEM_SOUBI_DATA_ROOM * ITEM_SOUBI_DATA_SIZE];
// The item parameter records (item_param_data holds their address), as the disc stores
// them: bit fields read byte by byte.
extern u8 kx_gamedata_item_param[ITEM_PARAM_ROOM * ITEM_PARAM_SIZE];

// Game data published at start-up: plain counts, and console addresses of the tables.
extern u32 item_data_id_number;
extern u32 item_data_index;  // u16 record index per item id, host order
extern u32 item_data_number;
extern u32 item_data;
extern u32 item_param_number;
extern u32 item_param_data;
extern u32 item_ball_data_number;
extern u32 item_ball_data;
extern u32 item_soubi_data_number;
extern u32 item_soubi_data;
extern u32 taste_data_number;
extern u32 taste_data;
extern u32 item_waza_machine_no_number;
extern u32 item_waza_machine_no;

// One row of the conversion table of the packed parameter record of item 175.
typedef struct ItemParamConvertEntry {
  u32 field;
  u32 offset;
  u8 mask;
  u8 pad[3];
  s32 type;
} ItemParamConvertEntry;
extern ItemParamConvertEntry ItemParamConvertTable[32];

void* itemDataBiosGetPtr(u16 item);
void* itemParamGetPtr(u8 index);
void* itemBallDataBiosGetPtr(u16 item);
void* itemSoubiDataBiosGetPtr(u16 id);
void* tasteDataGetPtr(u16 id);

u8 itemDataBiosGetKind(const void* r);
u8 fn_80143FCC(const void* r);  // important (key item)
u8 fn_80143FB4(const void* r);  // useful
u8 fn_80143F9C(const void* r);  // storable in the PC item storage
u8 itemDataBiosGetItemEffectParam(const void* r);
u16 itemDataBiosGetPrice(const void* r);
u16 itemDataBiosGetCoupon(const void* r);
u16 itemDataBiosGetItemSoubiDataId(const void* r);
u16 itemDataBiosGetFightUseKoukaDataId(const void* r);
u32 itemDataBiosGetName(const void* r);
u32 itemDataBiosGetDoc(const void* r);
u32 itemDataBiosGetBuff(const void* r);
u32 itemDataBiosGetFieldUseFunc(const void* r);
u32 itemDataBiosGetBattleUseFunc(const void* r);
s8 itemDataBiosGetUseFriend(const void* r, u32 tier);
void itemDataBiosSetKind(void* r, u8 v);
void itemDataBiosSetImportant(void* r, u8 v);
void itemDataBiosSetUseful(void* r, u8 v);
void itemDataBiosSetPrice(void* r, u16 v);
void itemDataBiosSetItemSoubiDataId(void* r, u16 v);
void itemDataBiosSetFightUseKoukaDataId(void* r, u16 v);
void itemDataBiosSetUseFriend(void* r, u32 tier, s8 v);
void itemDataBiosSetName(void* r, u32 v);
void itemDataBiosSetDoc(void* r, u32 v);
void itemDataBiosSetBuff(void* r, u32 v);
u8 itemDataBiosCheckImportable(const void* r);
u8 itemDataBiosCheckExportable(const void* r);
u8 itemDataBiosGetWazaMachineNo(const void* r);
u8 itemDataBiosGetHidenMachineNo(const void* r);
u16 itemDataBiosGetWazaIDByWazaMachineNo(u8 machine);
u8 itemDataBiosGetKinomiNo(u16 item);
// 1 when the item is valid: id not 0, below the id count, record named.
u8 fn_80142984(u16 item);

u16 itemBallDataBiosGetFightKoukaDataId(const void* r);
void itemBallDataBiosSetFightKoukaDataId(void* r, u16 v);
u32 itemBallDataBiosGetInWzxDataId(const void* r);
u32 itemBallDataBiosGetOpenWzxDataId(const void* r);
u32 itemBallDataBiosGetOutWzxDataId(const void* r);
u32 itemBallDataBiosGetDowninWzxDataId(const void* r);
u32 itemBallDataBiosGetThrowWzxDataId(const void* r);
u32 itemBallDataBiosGetSnatchAttackWzxDataId(const void* r);
u32 itemBallDataBiosGetSnatchBalllandWzxDataId(const void* r);
u32 itemBallDataBiosGetSnatchMissWzxDataId(const void* r);
u32 itemBallDataBiosGetSnatchVexloutWzxDataId(const void* r);
u32 itemBallDataBiosGetSnatchShakeWzxDataId(const void* r);
u32 itemBallDataBiosGetSnatchSnatchWzxDataId(const void* r);
u16 itemSoubiDataBiosGetFightKoukaDataId(const void* r);
u32 tasteDataGetNigateMsgDataId(const void* r);
s8 tasteDataGetAisyou(const void* r, u16 nature);

// Parameter records.
u8 itemParamGetMeromeroFlag(const void* r);
u8 itemParamGetCriticalFlag(const void* r);
u8 itemParamGetAttackUp(const void* r);
u8 itemParamGetDefenceUp(const void* r);
u8 itemParamGetQuickUp(const void* r);
u8 itemParamGetHitUp(const void* r);
u8 itemParamGetSpAttackUp(const void* r);
u8 itemParamGetGuardFlag(const void* r);
u8 itemParamGetLevelUpFlag(const void* r);
u8 itemParamGetSleepFlag(const void* r);
u8 itemParamGetPoisonFlag(const void* r);
u8 itemParamGetBurnFlag(const void* r);
u8 itemParamGetFreezeFlag(const void* r);
u8 itemParamGetParalyzeFlag(const void* r);
u8 itemParamGetConfuseFlag(const void* r);
u8 itemParamGetPPMaxUpFlag(const void* r);
u8 itemParamGetReviveFlag(const void* r);
u8 itemParamGetPPSelectFlag(const void* r);
u8 itemParamGetEvolutionFlag(const void* r);
u8 itemParamGetPPMaxFullFlag(const void* r);
s8 itemParamGetFriend1Up(const void* r);
s8 itemParamGetFriend2Up(const void* r);
s8 itemParamGetFriend3Up(const void* r);
u8 itemParamGetHPEffortUp(const void* r);
u8 itemParamGetAttackEffortUp(const void* r);
u8 itemParamGetHPUp(const void* r);
u8 itemParamGetPPUp(const void* r);
u8 itemParamGetDefenceEffortUp(const void* r);
u8 itemParamGetQuickEffortUp(const void* r);
u8 itemParamGetSpDefenceEffortUp(const void* r);
u8 itemParamGetSpAttackEffortUp(const void* r);
void itemParamConvertOrigFormat(void* destination, const void* packed);
u32 itemParamGetRecoverType(const void* r);

// The field router: ids 1-10 the item record, 11-23 its ball record, 24-25 a held-item
// record, 26-34 the record `obj` names (a bag slot, a battle item record).
u32 itemGetStatus(void* obj, u16 item, u16 field, u16 index);
void itemSetStatus(void* obj, u16 item, u16 field, u32 index, u32 value);

#ifdef __cplusplus
}  // extern "C"
#endif
