// Moves and the type chart: the one way the game reads the disc's move records (kept
// big-endian, swapped on each access) and the type chart the data fill converts to host
// order. Battle rules, move scripts, the trainer AI and the menus all read moves through
// the field-id router here, so that an id past the table always means the empty move.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Game data published at start-up: console addresses of the 56-byte move records and of
// their u32 count; the 44-byte type records (host order) with their plain count.
extern u32 waza_data;
extern u32 waza_data_number;
extern u32 zokusei_data;
extern u32 zokusei_data_number;

enum { WAZA_RECORD_SIZE = 56, WAZA_FUNC_ROW_SIZE = 20, ZOKUSEI_RECORD_SIZE = 44, WAZA_FUNC_ROWS = 358 };
// The per-move handler table, filled from the disc and relocated at start-up (host order):
// a 20-byte row of five program addresses each (the trainer AI's value, hit and damage
// handlers, the move effect's type and variation functions), and its row count. A move's
// row is the big-endian u16 at 28 of its record.
extern u32 waza_func_data[WAZA_FUNC_ROWS * 5];
extern u32 waza_func_data_number;
// The type chart in host order (zokusei_data holds its address): by attacking type 0 to
// 17, its category at 0, its name at 4 and the effect code against each defending type
// from 8.
extern u8 lbl_8035B500[18 * ZOKUSEI_RECORD_SIZE];

void* wazaDataBiosGetPtr(u16 moveId);

s32 wazaDataBiosGetPri(const void* record);
u8 wazaDataBiosGetPp(const void* record);
u8 wazaDataBiosGetZokuseiDataId(const void* record);
u8 wazaDataBiosGetRangeId(const void* record);
u8 wazaDataBiosGetAvg(const void* record);
u8 wazaDataBiosGetAddFightKoukaAvg(const void* record);
u8 wazaDataBiosGetDageki(const void* record);
u8 wazaDataBiosGetMamoru(const void* record);
u8 wazaDataBiosGetMajikku(const void* record);
u8 wazaDataBiosGetYokodori(const void* record);
u8 wazaDataBiosGetOumugaesi(const void* record);
u8 wazaDataBiosGetOujanosirusi(const void* record);
u8 wazaDataBiosGetYubiwohuru(const void* record);
u8 wazaDataBiosGetMonomane(const void* record);
u8 wazaDataBiosGetNekonote(const void* record);
u8 wazaDataBiosGetNegoto(const void* record);
u8 wazaDataBiosGetBouon(const void* record);
u8 wazaDataBiosGetPressure(const void* record);
u8 wazaDataBiosGetHidenFlag(const void* record);
u8 wazaDataBiosGetRiskFlag(const void* record);
u8 fn_8011C7A8(const void* record);  // byte 20: the status screen's display-list index
u8 fn_8011C790(const void* record);  // byte 21: the status screen's category sprite index
s16 wazaDataBiosGetIryoku(const void* record);
u16 wazaDataBiosGetFightKoukaDataId(const void* record);
u16 wazaDataBiosGetSeqId(const void* record);
u32 wazaDataBiosGetName(const void* record);
u32 wazaDataBiosGetFightAttackTunagiMsgId(const void* record);
u32 wazaDataBiosGetFightAttackMsgId(const void* record);
u32 wazaDataBiosGetDoc(const void* record);
u32 wazaDataBiosGetWazawzxdataId(const void* record);
u8 wazaDataBiosGetTypeId(const void* record, u32 index);

void wazaDataBiosSetPri(void* record, s32 value);
void wazaDataBiosSetPp(void* record, u8 value);
void wazaDataBiosSetZokuseiDataId(void* record, u8 value);
void wazaDataBiosSetRangeId(void* record, u8 value);
void wazaDataBiosSetAvg(void* record, u8 value);
void wazaDataBiosSetAddFightKoukaAvg(void* record, u8 value);
void wazaDataBiosSetDageki(void* record, u8 value);
void wazaDataBiosSetMamoru(void* record, u8 value);
void wazaDataBiosSetMajikku(void* record, u8 value);
void wazaDataBiosSetYokodori(void* record, u8 value);
void wazaDataBiosSetOumugaesi(void* record, u8 value);
void wazaDataBiosSetOujanosirusi(void* record, u8 value);
void wazaDataBiosSetYubiwohuru(void* record, u8 value);
void wazaDataBiosSetMonomane(void* record, u8 value);
void wazaDataBiosSetNekonote(void* record, u8 value);
void wazaDataBiosSetNegoto(void* record, u8 value);
void wazaDataBiosSetBouon(void* record, u8 value);
void wazaDataBiosSetPressure(void* record, u8 value);
void wazaDataBiosSetHidenFlag(void* record, u8 value);
void wazaDataBiosSetRiskFlag(void* record, u8 value);
void fn_8011C5F0(void* record, u8 value);
void fn_8011C5E0(void* record, u8 value);
void wazaDataBiosSetIryoku(void* record, s16 value);
void wazaDataBiosSetFightKoukaDataId(void* record, u16 value);
void wazaDataBiosSetSeqId(void* record, u16 value);
void wazaDataBiosSetName(void* record, u32 value);
void wazaDataBiosSetFightAttackMsgId(void* record, u32 value);
void wazaDataBiosSetDoc(void* record, u32 value);
void wazaDataBiosSetWazawzxdataId(void* record, u32 value);
void wazaDataBiosSetTypeId(void* record, u32 index, u8 value);

// The move's handler row (slots 0-4): AI value, AI hit, AI damage, sequence type and
// sequence variation handlers; stored and returned, never called here.
u32 wazaDataBiosGetFightTrainerAiWazaValueFuncPtr(const void* record);
u32 wazaDataBiosGetFightTrainerAiWazaHitFuncPtr(const void* record);
u32 wazaDataBiosGetFightTrainerAiWazaDamageFuncPtr(const void* record);
u32 wazaDataBiosGetFightWazaWzxTypeFuncPtr(const void* record);
u32 wazaDataBiosGetFightWazaWzxVariationFuncPtr(const void* record);
void wazaDataBiosSetFightTrainerAiWazaValueFuncPtr(void* record, u32 value);
void wazaDataBiosSetFightTrainerAiWazaHitFuncPtr(void* record, u32 value);
void wazaDataBiosSetFightTrainerAiWazaDamageFuncPtr(void* record, u32 value);
void wazaDataBiosSetFightWazaWzxTypeFuncPtr(void* record, u32 value);
void wazaDataBiosSetFightWazaWzxVariationFuncPtr(void* record, u32 value);

u32 wazaGetStatus(void* battleMove, u16 moveId, u16 field, u32 index);
void wazaSetStatus(void* battleMove, u16 moveId, u16 field, u32 index, u32 value);

u8 wazaGetMaxPP(u16 moveId, u8 ppUps);
u8 wazaIsWazaTypeId(u16 moveId, u8 kind);
u32 wazaGetWazaTypeIdName(u8 kind);

u8 zokuseiDataBiosGetCategory(u16 type);
u32 zokuseiDataBiosGetName(u16 type);
u16 fn_8010C46C(u16 type);  // the type's window-sprite id
u16 zokuseiDataBiosGetAisyou(u32 attacking, u32 defending);
u16 zokuseiGetWazaJoutai(u16 attacking, u16 defending);
s32 zokuseiGetAisyouScore(u16 type, u8 mode);
u16 zokuseiGetAisyouDualType(u16 attacking, const u16* defending, u16 count);

#ifdef __cplusplus
}  // extern "C"
#endif
