// The battle's game-data tables as the start-up publishes them (encounters, fight types,
// fight kinds, start wipes, floors, sides, targets, trainer kinds, trainers, trainer
// creatures, AI data, effect links) and their accessors. The records stay big-endian in
// place and every field is swapped at its read, so each lookup is bounded by the table's
// own count before a byte is touched.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Console addresses of each table and of its count word (0 until published).
extern u32 fight_encount_data, fight_encount_data_number;
extern u32 fight_type_data, fight_type_data_number;
extern u32 fight_kind_data, fight_kind_data_number;
extern u32 fight_floor_data, fight_floor_data_number;
extern u32 fight_side_data, fight_side_data_number;
extern u32 fight_target_data, fight_target_data_number;
extern u32 fight_kouka_data, fight_kouka_data_number;
extern u32 fight_trainer_kind_data, fight_trainer_kind_data_number;
// The target rows as stored and the effect links in host order, with their count words
// (native, host order), as the game data fills them; the holders above give their
// addresses.
enum { FIGHT_TARGET_DATA_ROOM = 64, FIGHT_KOUKA_DATA_ROOM = 1024 };
extern u8 kx_gamedata_fight_target[FIGHT_TARGET_DATA_ROOM * 8];
extern u32 kx_gamedata_fight_target_count;
extern u8 kx_gamedata_fight_kouka[FIGHT_KOUKA_DATA_ROOM * 6];
extern u32 kx_gamedata_fight_kouka_count;
// The encounters, battle kinds, floors, trainer kinds, fight types and sides as stored, each with its count word (host
// order) as the game data fills them; the holders above give their addresses.
enum { FIGHT_ENCOUNT_DATA_ROOM = 1024, FIGHT_KIND_DATA_ROOM = 256, FIGHT_FLOOR_DATA_ROOM = 512 };
extern u8 kx_gamedata_fight_encount[FIGHT_ENCOUNT_DATA_ROOM * 56];
extern u32 kx_gamedata_fight_encount_count;
extern u8 kx_gamedata_fight_kind[FIGHT_KIND_DATA_ROOM * 32];
extern u32 kx_gamedata_fight_kind_count;
extern u8 kx_gamedata_fight_floor[FIGHT_FLOOR_DATA_ROOM * 24];
extern u32 kx_gamedata_fight_floor_count;
enum { FIGHT_TRAINER_KIND_DATA_ROOM = 256 };
extern u8 kx_gamedata_fight_trainer_kind[FIGHT_TRAINER_KIND_DATA_ROOM * 12];
extern u32 kx_gamedata_fight_trainer_kind_count;
enum { FIGHT_TYPE_DATA_ROOM = 64, FIGHT_SIDE_DATA_ROOM = 256 };
extern u8 kx_gamedata_fight_type[FIGHT_TYPE_DATA_ROOM * 8];
extern u32 kx_gamedata_fight_type_count;
extern u8 kx_gamedata_fight_side[FIGHT_SIDE_DATA_ROOM * 20];
extern u32 kx_gamedata_fight_side_count;
extern u32 lbl_80478F24, lbl_80478F20;  // trainers
extern u32 lbl_80478F14, lbl_80478F10;  // trainer creatures
extern u32 lbl_80478F34, lbl_80478F30;  // AI data
extern u32 fight_trainer_ai_value_addsub_data, fight_trainer_ai_value_addsub_data_number;  // AI value add/sub
// The add/sub records as the disc holds them, and their count, which the count holder names.
enum { FIGHT_AI_ADDSUB_RECORDS = 553 };
extern u8 kx_gamedata_fight_ai_addsub[FIGHT_AI_ADDSUB_RECORDS * 20];
extern u32 kx_gamedata_fight_ai_addsub_rows;
// The start-wipe table (the program's own, eleven rows) and the row count from the disc.
typedef void (*FightWipeHook)(void);
typedef struct FightEncountWipeData {
  u8 snapshotUse;
  u8 pad_01;
  u16 wipeEffectSndId;
  f32 wipeEffectTime;
  FightWipeHook wipeFunction;
} FightEncountWipeData;
extern FightEncountWipeData fight_encount_wipe_data[11];
extern u32 fight_encount_wipe_data_number;

// Encounters (56 bytes).
void* fightEncountDataBiosGetPtr(u16 id);
u8 fightEncountDataBiosGetFightKind(const void* record);
void fightEncountDataBiosSetFightKind(void* record, u8 value);
u8 fightEncountDataBiosGetTrainer(const void* record);
void fightEncountDataBiosSetTrainer(void* record, u8 value);
u8 fightEncountDataBiosGetZenmetuFlag(const void* record);
u16 fightEncountDataBiosGetFightFloorDataId(const void* record);
void fightEncountDataBiosSetFightFloorDataId(void* record, u16 value);
u32 fightEncountDataBiosGetFightName(const void* record);
u32 fightEncountDataBiosGetBgmSndId(const void* record);
void fightEncountDataBiosSetBgmSndId(void* record, u32 value);
u32 fightEncountDataBiosGetWipeId(const void* record);
u32 fightEncountDataBiosGetSyoukaiWzxDataId(const void* record);
void fightEncountDataBiosSetSyoukaiWzxDataId(void* record, u32 value);
u16 fightEncountDataBiosGetFightTrainerDataId(const void* record, u8 slot);
void fightEncountDataBiosSetFightTrainerDataId(void* record, u8 slot, u16 value);
u32 fightEncountDataBiosGetKXInputDevice(const void* record, u8 slot);
void fightEncountDataBiosSetKXInputDevice(void* record, u8 slot, u32 value);
FightEncountWipeData* fightEncountWipeDataBiosGetPtr(u32 row);
u8 fightEncountDataBiosGetWipeSnapshotUse(const FightEncountWipeData* row);
u16 fightEncountDataBiosGetWipeEffectSndID(const FightEncountWipeData* row);
f32 fightEncountDataBiosGetWipeEffectTime(const FightEncountWipeData* row);
FightWipeHook fightEncountDataBiosGetWipeFunction(const FightEncountWipeData* row);
u32 fightEncountGetEnvSndDataId(u16 id);
u32 fightEncountGetBgmSndDataId(u16 id);

// Fight types (8 bytes) and fight kinds (32 bytes).
void* fightTypeDataBiosGetPtr(u16 id);
u8 fightTypeDataBiosGetTrainerNum(const void* record);
u8 fightTypeDataBiosGetEntryVexlornNum(const void* record);
u8 fightTypeDataBiosGetFightoutVexlornNum(const void* record);
u32 fightTypeDataBiosGetName(const void* record);
u16 fightTypeGetFightSideFightOutVexlornMax(u16 id);
void* fightKindDataBiosGetPtr(u16 id);
// Flag byte `offset` (0-24) of a fight kind; the named getter of each flag below reads it.
u8 fightKindDataBiosGetFlag(const void* record, u32 offset);
u8 fightKindDataBiosGetBackSaveDataFlag(const void* record);  // 0
u8 fightKindDataBiosGetDoBadgeCheckFlag(const void* record);  // 1
u8 fightKindDataBiosGetDoZukanMitaFlag(const void* record);  // 2
u8 fightKindDataBiosGetDoZukanTukamaetaFlag(const void* record);  // 3
u8 fightKindDataBiosGetUseItemFlag(const void* record);  // 4
u8 fightKindDataBiosGetCallFlag(const void* record);  // 5
u8 fightKindDataBiosGetNigeruFlag(const void* record);  // 6
u8 fightKindDataBiosGetDrawFlag(const void* record);  // 7
u8 fightKindDataBiosGetGetExpFlag(const void* record);  // 8
u8 fightKindDataBiosGetGetOkaneFlag(const void* record);  // 9
u8 fightKindDataBiosGetOkanePoolFlag(const void* record);  // 10
u8 fightKindDataBiosGetGetNekoniKobanFlag(const void* record);  // 11
u8 fightKindDataBiosGetGetFriendFlag(const void* record);  // 12
u8 fightKindDataBiosGetGetInfectVexlrusFlag(const void* record);  // 13
u8 fightKindDataBiosGetDoCriticalAttackFlag(const void* record);  // 14
u8 fightKindDataBiosGetDoQuenlaAiFlag(const void* record);  // 15
u8 fightKindDataBiosGetDoQuenlaMiyaburiFlag(const void* record);  // 16
u8 fightKindDataBiosGetDoItemSoubiTokukoutokubouupFlag(const void* record);  // 17
u8 fightKindDataBiosGetKeikentihueruFlag(const void* record);  // 18
u8 fightKindDataBiosGetBossFlag(const void* record);  // 19
u8 fightKindDataBiosGetDorobouFlag(const void* record);  // 20
u8 fightKindDataBiosGetMonohiroiFlag(const void* record);  // 21
u8 fightKindDataBiosGetDarkvexlornHypermodeFlag(const void* record);  // 22
u8 fightKindDataBiosGetVexlornStatusMenuSubbarFlag(const void* record);  // 23
u8 fightKindDataBiosGetHostEnemyMsgFlag(const void* record);  // 24
u32 fightKindDataBiosGetName(const void* record);
s32 fightAbicntFitMinMax(s32 value);

// Battle floors (24 bytes) and sides (20 bytes).
void* fightFloorDataBiosGetPtr(u16 id);
u32 fightFloorDataBiosGetField(const void* record, u32 selector, u32 index);
void fightFloorDataBiosSetField(void* record, u32 selector, u32 index, u32 value);
void* fightSideDataBiosGetPtr(u16 id);
u16 fightSideDataBiosGetYrot(const void* record);
u32 fightSideDataBiosGetTrainerWindow(const void* record, u32 index);
u32 fightSideDataBiosGetVexlornWindow(const void* record, u32 index);

// Target data (8 bytes).
void* fightTargetDataBiosGetPtr(u16 id);
u8 fightTargetDataBiosGetStatusKid(const void* record);
u8 fightTargetDataBiosGetRelativeFlag(const void* record);
s32 fightTargetDataBiosGetBuff(const void* record);

// Trainer kinds (12 bytes) and trainers (52); the trainer's other records are in
// battle/fight_trainer_data.h.
void* fightTrainerKindDataBiosGetPtr(u16 id);
u16 fightTrainerKindDataBiosGetSyoukinBairitu(const void* record);
u32 fightTrainerKindDataBiosGetPrefixName(const void* record);
u32 fightTrainerKindDataBiosGetBgmSndId(const void* record);
void* fightTrainerDataBiosGetPtr(u16 id);
// The trainer-data count, read through the word that holds its address; 0 while unpublished.
u32 fightTrainerDataCount(void);
u16 fightTrainerDataBiosGetKindDataId(const void* record);
void fightTrainerDataBiosSetKindDataId(void* record, u16 kind);
u32 fightTrainerDataBiosGetNameMsgId(const void* record);
u16 fightTrainerDataBiosGetAiDataId(const void* record);
u32 fightTrainerDataBiosGetFightMsgId(const void* record, u32 index);
u8 fn_801FCCAC(const void* record);
u16 fn_801FCC3C(const void* record);
u16 fn_801FCC08(const void* record, u32 index);
u32 fn_801FCBF0(const void* record);
u32 fn_801FCBA4(const void* record);
// The setters of the trainer's fields by byte offset: sex (0), first trainer creature (4),
// AI data id (6), name (8), entrance effect (12), model (16), item i (20, 0-7) and battle
// line i (36, 0-3).
void fightTrainerSet00(void* record, u8 value);
void fightTrainerSet04(void* record, u16 value);
void fightTrainerSet06(void* record, u16 value);
void fightTrainerSet08(void* record, u32 value);
void fightTrainerSet0C(void* record, u32 value);
void fightTrainerSet10(void* record, u32 value);
void fightTrainerSetU16Arr14(void* record, u32 index, u16 value);
void fightTrainerSet24Arr(void* record, u32 index, u32 value);

// Effect links (6 bytes, host order).
void* fightKoukaDataBiosGetPtr(u16 id);
u16 fightKoukaDataBiosGetFightJoukenDataId(const void* record);
u16 fightKoukaDataBiosGetFightTargetDataId(const void* record);
u16 fightKoukaDataBiosGetKoukaDataId(const void* record);

#ifdef __cplusplus
}  // extern "C"
#endif
