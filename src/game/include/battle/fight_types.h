// The battle's own records as the battle engine lays them out: the condition slot, the
// action and its list entries, the move and item use records, the battle creature, the
// creature on the field, the trainer, the side and the floor. They sit in game-visible
// memory and every pointer inside them is a 32-bit console address, so that move
// scripts, the AI and the menus can hold them in 32-bit fields like the console's.
#pragma once

#include "pelorin/types.h"
#include "records/savedata.h"
#include "records/vexlorn.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FieldStatusEntry {
  u16 id;
  u16 sub_id;
  u8 byte4;  // count limit
  u8 byte5;  // current count
  u8 count;  // stack count
  u8 pad7;
  u32 value;
  u16 half_c;
  u16 pad_e;
} FieldStatusEntry;

typedef struct FightActionData {
  u16 kind;
  u8 pad_02[2];
  u32 buff;
} FightActionData;

typedef struct FightAction {
  u16 kind;
  u8 pad02[2];
  u32 buff;
  u32 data;  // the list before matching, the matched entry after
  u32 buffData;
  u32 buffDataId;
  u32 actorTarget;
  u32 motoActionData;
  s32 fifoIndex;
  u32 displayBuff[4];
} FightAction;

typedef struct FightWaza {
  u8 banme;
  u8 critical;
  u16 motoWaza;
  u16 useWaza;
  u16 target;
  FieldStatusEntry joutai[9];
  u8 damageValue;
  u8 kaisuu;
  u8 autoMake;
  u8 pad;
  u32 damage;
  u32 hitDamage;
  u16 iryoku;
  u16 zokusei;
} FightWaza;

typedef struct FightItem {
  u16 item;
  u16 target;
  u32 count;
  u32 buff;
} FightItem;

typedef struct FightVexlorn {
  u32 moto;
  Vexlorn buff;
  FieldStatusEntry joutai;
  s16 entryId;
  u8 catchEntry;
  u8 levelUp;
  u8 darkOut;
  u8 hokaku;
  u8 pad[2];
} FightVexlorn;

typedef struct FightOutVexlornEnemy {
  u32 target;
  u16 oumu;
  u16 initHp;
  u16 damage;
  u16 pad;
} FightOutVexlornEnemy;

typedef struct FightOutVexlorn {
  u32 moto;
  u32 current;
  FightVexlorn hensin;
  FieldStatusEntry joutai[52];
  FightWaza waza;
  FightWaza keepWaza;
  FightItem item;
  u32 sequence;
  u8 abicnt[7];
  u8 fd830pad;
  u16 fd830;
  u16 turnCount;
  s16 meetEnemy[12];
  FightAction action;
  u16 zokusei[2];
  u16 tokusei;
  u16 pad1;
  u32 wazaMenuCur;
  u16 w239_247[9];  // ids 239 to 247 in order
  u8 namake;  // 249
  u8 successCnt;  // 252
  u16 usedItem;  // 250
  u16 stockItem;  // 251
  u16 d258_261[4];  // 258 to 261
  u8 f262_282[21];  // 262 to 282
  u8 kizetu;  // 288
  u32 kaigara;  // 283
  u16 d284_287[4];  // 284 to 287
  s16 irekaeTarget;  // 289
  u16 pad2;
  FightOutVexlornEnemy enemy[4];
  u8 tail[12];  // records lie 1,760 bytes apart
} FightOutVexlorn;

typedef struct FightTrainerEnemy {
  s16 entryId;
  u16 values[4];
  u16 tokuseiFlag;
  u16 storeTokusei;
  u8 marks[5];
  u8 pad;
} FightTrainerEnemy;

typedef struct FightTrainer {
  u16 dataId;
  u8 pad0[2];
  u8 hero[HERO_SAVE_SIZE];
  FightVexlorn vexlorn[6];
  FightOutVexlorn out[2];
  FightOutVexlorn outBuff;
  u8 okaneBai;
  u8 nigeruCount;
  u8 pad1[2];
  u32 koban;
  u8 controllerId;
  u8 pad[3];
  u32 sequence;
  FightAction action;
  FightTrainerEnemy enemy[12];
} FightTrainer;

typedef struct FightSide {
  u16 dataId;
  u8 pad[2];
  FieldStatusEntry joutai[6];
  FightTrainer trainers[2];
  u8 makibisi;
  u8 pad2[3];
} FightSide;

typedef struct FightFloor {
  FieldStatusEntry joutai;
  u16 turnCount;
  u16 encountId;
  FightSide sides[2];
  u32 roles[13];  // selectors 54, 66, 68-73, 75-79 in that order
  u32 attackMsgId;  // 81
  u32 criticalMsgId;  // 82
  u32 wazakoukaMsgId;  // 83
  u32 appointMsgId;  // 80
  u16 appointIds[4];  // 84-87
  s16 entryCnt;
  u8 pad[2];
  u32 outAry[8];
  u16 firstAttackRnd;
  u8 pad2[2];
} FightFloor;

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(FieldStatusEntry) == 16, "condition slot");
static_assert(sizeof(FightAction) == 48, "action");
static_assert(sizeof(FightOutVexlorn) == 1760, "creature on the field");
static_assert(sizeof(FightFloor) == 42216, "the battle record, as the item-use simulation copies it whole");
#endif
