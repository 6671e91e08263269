// The trainer's records of the game data beside the trainer itself: trainer creatures
// (80 bytes), creature parts (20), the computer trainers' AI settings (40) and the AI's
// named value adjustments (20), field by field, and the trainer router's selectors 1-65.
// The records stay big-endian in place; a getter of a missing record answers 0, or -1 for
// the signed fields whose negative value means "keep", and a setter of one does nothing.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The creature-part table and its count word (0 until published).
extern u32 fight_trainer_vexlorn_part_data, fight_trainer_vexlorn_part_data_number;
// The part records and their count as the disc holds them (a part id is a byte).
enum { FIGHT_TRAINER_PART_DATA_ROOM = 256 };
extern u8 kx_gamedata_fight_trainer_part[FIGHT_TRAINER_PART_DATA_ROOM * 20];
extern u32 kx_gamedata_fight_trainer_part_count;

// ---- Trainer creatures; stat indices 0-5 and move indices 0-3 (others read 0)
void* fightTrainerVexlornDataBiosGetPtr(u16 id);
s8 fightTrainerVexlornDataBiosGetTokuseiFlag(const void* record);  // bit 7: keep the own ability
void fightTrainerVexlornDataBiosSetTokuseiFlag(void* record, s8 value);
s8 fightTrainerVexlornDataBiosGetSexDataId(const void* record);
void fightTrainerVexlornDataBiosSetSexDataId(void* record, s8 value);
s8 fightTrainerVexlornDataBiosGetSeikakuDataId(const void* record);
void fightTrainerVexlornDataBiosSetSeikakuDataId(void* record, s8 value);
u16 fightTrainerVexlornDataBiosGetDarkVexlornFlag(const void* record);  // the shadow creature, 0 none
void fightTrainerVexlornDataBiosSetDarkVexlornFlag(void* record, u16 value);
u8 fightTrainerVexlornDataBiosGetLevel(const void* record);
void fightTrainerVexlornDataBiosSetLevel(void* record, u8 value);
u8 fightTrainerVexlornDataBiosGetKeyPlayerFlag(const void* record);
void fightTrainerVexlornDataBiosSetKeyPlayerFlag(void* record, u8 value);
u8 fightTrainerVexlornDataBiosGetPartDataId(const void* record);
void fightTrainerVexlornDataBiosSetPartDataId(void* record, u8 value);
s16 fightTrainerVexlornDataBiosGetFriend(const void* record);
void fightTrainerVexlornDataBiosSetFriend(void* record, s16 value);
u16 fightTrainerVexlornDataBiosGetVexlornDataId(const void* record);
void fightTrainerVexlornDataBiosSetVexlornDataId(void* record, u16 value);
u16 fightTrainerVexlornDataBiosGetItemBallId(const void* record);
void fightTrainerVexlornDataBiosSetItemBallId(void* record, u16 value);
s32 fightTrainerVexlornDataBiosGetItemDataId(const void* record);
void fightTrainerVexlornDataBiosSetItemDataId(void* record, s32 value);
u32 fightTrainerVexlornDataBiosGetNickname(const void* record);  // message id, 0 none
void fightTrainerVexlornDataBiosSetNickname(void* record, u32 value);
s8 fightTrainerVexlornDataBiosGetStatusRnd(const void* record, u32 index);
void fightTrainerVexlornDataBiosSetStatusRnd(void* record, u32 index, s8 value);
s16 fightTrainerVexlornDataBiosGetStatusEffort(const void* record, u32 index);
void fightTrainerVexlornDataBiosSetStatusEffort(void* record, u32 index, s16 value);
u8 fightTrainerVexlornDataBiosGetPpCnt(const void* record, u32 index);
void fightTrainerVexlornDataBiosSetPpCnt(void* record, u32 index, u8 value);
s32 fightTrainerVexlornDataBiosGetWazaDataId(const void* record, u32 index);
void fightTrainerVexlornDataBiosSetWazaDataId(void* record, u32 index, s32 value);

// ---- Creature parts: a name and twelve move-type revisions
void* fightTrainerVexlornPartDataBiosGetPtr(u16 id);
u32 fightTrainerVexlornPartDataBiosGetName(const void* record);
void fightTrainerVexlornPartDataBiosSetName(void* record, u32 value);
u8 fightTrainerVexlornPartDataBiosGetWazaTypeRevise(const void* record, u32 index);  // 0-11
void fightTrainerVexlornPartDataBiosSetWazaTypeRevise(void* record, u32 index, u8 value);

// ---- AI data: one byte each in record order (selectors 31-56), then two pairs each of a
// type and its value (57, 58) and of a move type and its value (59, 60), index 0 or 1
void* fightTrainerAiDataBiosGetPtr(u16 id);
u8 fightTrainerAiDataBiosGetVexlornSelectRandomFlag(const void* record);
void fightTrainerAiDataBiosSetVexlornSelectRandomFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetVexlornSelectWeakPointFlag(const void* record);
void fightTrainerAiDataBiosSetVexlornSelectWeakPointFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetVexlornDataOrderOutFlag(const void* record);
void fightTrainerAiDataBiosSetVexlornDataOrderOutFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetVexlornDataOrderAceBossFlag(const void* record);
void fightTrainerAiDataBiosSetVexlornDataOrderAceBossFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetKeyPlayerFlag(const void* record);
void fightTrainerAiDataBiosSetKeyPlayerFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetVexlornJoutaiFlag(const void* record);
void fightTrainerAiDataBiosSetVexlornJoutaiFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetComboValue(const void* record);
void fightTrainerAiDataBiosSetComboValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetIrekaeValue(const void* record);
void fightTrainerAiDataBiosSetIrekaeValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetItemValue(const void* record);
void fightTrainerAiDataBiosSetItemValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetParamExpectFlag(const void* record);
void fightTrainerAiDataBiosSetParamExpectFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetParamStoreFlag(const void* record);
void fightTrainerAiDataBiosSetParamStoreFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetZokuseiCheckFlag(const void* record);
void fightTrainerAiDataBiosSetZokuseiCheckFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetTokuseiCheckFlag(const void* record);
void fightTrainerAiDataBiosSetTokuseiCheckFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetNokoriHpValue(const void* record);
void fightTrainerAiDataBiosSetNokoriHpValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaDamageFlag(const void* record);
void fightTrainerAiDataBiosSetWazaDamageFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetAbicntMaxValue(const void* record);
void fightTrainerAiDataBiosSetAbicntMaxValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetAbicntMinValue(const void* record);
void fightTrainerAiDataBiosSetAbicntMinValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetDefenseVexlornRndSelectFlag(const void* record);
void fightTrainerAiDataBiosSetDefenseVexlornRndSelectFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaRndSelectFlag(const void* record);
void fightTrainerAiDataBiosSetWazaRndSelectFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaInitValueFlag(const void* record);
void fightTrainerAiDataBiosSetWazaInitValueFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetPartFlag(const void* record);
void fightTrainerAiDataBiosSetPartFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaHitFlag(const void* record);
void fightTrainerAiDataBiosSetWazaHitFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaAvgValue(const void* record);
void fightTrainerAiDataBiosSetWazaAvgValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaRiskFlag(const void* record);
void fightTrainerAiDataBiosSetWazaRiskFlag(void* record, u8 value);
u8 fightTrainerAiDataBiosGetWazaNokoriPpValue(const void* record);
void fightTrainerAiDataBiosSetWazaNokoriPpValue(void* record, u8 value);
u8 fightTrainerAiDataBiosGetLastValueRevise(const void* record);
void fightTrainerAiDataBiosSetLastValueRevise(void* record, u8 value);
u8 fightTrainerAiDataBiosGetZokuseiReviseZokuseiDataId(const void* record, u32 index);
void fightTrainerAiDataBiosSetZokuseiReviseZokuseiDataId(void* record, u32 index, u8 value);
u8 fightTrainerAiDataBiosGetZokuseiReviseValue(const void* record, u32 index);
void fightTrainerAiDataBiosSetZokuseiReviseValue(void* record, u32 index, u8 value);
u8 fightTrainerAiDataBiosGetWazaTypeReviseTypeDataId(const void* record, u32 index);
void fightTrainerAiDataBiosSetWazaTypeReviseTypeDataId(void* record, u32 index, u8 value);
u8 fightTrainerAiDataBiosGetWazaTypeReviseValue(const void* record, u32 index);
void fightTrainerAiDataBiosSetWazaTypeReviseValue(void* record, u32 index, u8 value);

// ---- AI value add/sub records: value, action name, prefix and name messages
void* fightTrainerAiValueAddsubDataBiosGetPtr(u16 id);
s32 fightTrainerAiValueAddsubDataBiosGetValue(const void* record);
void fightTrainerAiValueAddsubDataBiosSetValue(void* record, s32 value);
u32 fightTrainerAiValueAddsubDataBiosGetKoudouName(const void* record);
void fightTrainerAiValueAddsubDataBiosSetKoudouName(void* record, u32 value);
u32 fightTrainerAiValueAddsubDataBiosGetPrefixName(const void* record);
void fightTrainerAiValueAddsubDataBiosSetPrefixName(void* record, u32 value);
u32 fightTrainerAiValueAddsubDataBiosGetName(const void* record);
void fightTrainerAiValueAddsubDataBiosSetName(void* record, u32 value);

// ---- Selectors 1-65 of the trainer router: trainer (1-9), creature part (11, 12), trainer
// creature (14-29), AI data (31-60) and AI add/sub (62-65) records by id
u32 fightTrainerDataGetStatus(u16 dataId, u16 selector, u32 index);
void fightTrainerDataSetStatus(u16 dataId, u16 selector, u32 index, u32 value);

#ifdef __cplusplus
}  // extern "C"
#endif
