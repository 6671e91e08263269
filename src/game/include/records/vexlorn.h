// The creature record (312 bytes, numbers in host order, names big-endian game text) and
// the routers through which every screen, script and battle rule reads and writes it by
// field id. The routers are the single place where values are narrowed and clamped and
// where derived values (sex, nature, level from experience, rarity, dark state and the
// dark creature's hidden moves) are made, so that every reader sees the same creature.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A condition slot, kept on the record and copied whole; its meaning belongs to the
// battle engine's condition code.
typedef struct VexlornJoutai {
  u16 dataId;
  u16 targetId;
  u8 turnLimit;
  u8 turns;
  u8 stack;
  u8 byte7;
  u32 buff;
  u16 idBuff;
  u8 tail[2];
} VexlornJoutai;

// A move slot; ids 0 and 355 both mean no move.
typedef struct VexlornWaza {
  u16 dataId;
  u8 pp;
  u8 ppCount;
} VexlornWaza;

enum {
  VEXLORN_STAT_MAXHP,
  VEXLORN_STAT_ATK,
  VEXLORN_STAT_DEF,
  VEXLORN_STAT_SPATK,
  VEXLORN_STAT_SPDEF,
  VEXLORN_STAT_SPEED
};

typedef struct Vexlorn {
  u16 vexlornDataId;
  u8 pad2[2];
  u32 rnd;
  u8 attest[4];
  u16 catchFloorId;
  u8 catchLevel;
  u8 catchBallId;
  u8 catchTrainerSex;
  u8 pad17[3];
  u32 catchTrainerRnd;
  u8 catchTrainerName[22];
  u8 nickname[22];
  u8 nicknameOrg[24];
  u32 exp;
  u8 level;
  u8 pad97[3];
  VexlornJoutai condition;
  u32 conditionAmari;
  VexlornWaza waza[4];
  u16 itemDataId;
  u16 hp;
  u16 status[6];
  u16 effort[6];
  u16 rndStat[6];
  u16 friendship;
  u8 contest[5];  // style, beautiful, cute, clever, strong
  u8 medal[5];  // the same order
  u8 fur;
  u8 ribbon[13];  // champ, winning, victory, bromide, ganba, marine, land, sky, country, national, earth, world, amari
  u8 vexlrus;
  u8 tamagoFlag;
  u8 tokuseiFlag;
  u8 fuseiFlag;
  u8 flagAmari;
  u8 pcboxMark;
  u8 mailId;
  u8 pad209;
  u16 para1Amari;
  u16 amari;
  u16 fightTrainerVexlornDataId;
  u16 darkvexlornDataId;
  u8 pad218[2];
  s32 dp;
  u32 poolExp;
  u16 poolFriend;
  u8 pad230[2];
  VexlornJoutai darkCondition;
  u32 eventGetFlag;
  u8 reserved[60];
} Vexlorn;

enum { VEXLORN_SIZE = 312, VEXLORN_DARK_MOVE = 356, VEXLORN_HIDDEN_MOVE = 357 };
// Units of a name field (nickname, trainer name, the hero's name): ten letters and room
// for the terminator, which a damaged record may lack.
enum { VEXLORN_NAME_UNITS = 11 };

// The routers. selector 1-108: species `id`'s record (obj ignored); 110-201: a Vexlorn
// record; 203-291: battle records, forwarded to the battle engine when it lands.
u32 vexlornGetStatus(void* obj, u32 id, u32 selector, u32 d);
void vexlornSetStatus(void* obj, u32 id, u32 selector, u32 subindex, u32 value);

// Routes by owner kind (low byte): 1 game data, 2 PC box, 3 hero, 4 item, 5 creature,
// 6 move, 7 battle floor, 8 battle side, 9 battle trainer.
u32 statusGetStatus(u32 kind, void* obj, u32 id, u32 selector, u32 d);
u32 statusSetStatus(u32 kind, void* obj, u32 id, u32 selector, u32 subindex, u32 value);
// Bytes of the record that the routers read or write for a kind and selector, 0 when they
// leave the record alone: a record named by a script must lie whole in game memory.
u32 statusRecordSize(u32 kind, u32 selector);

// The move slot seen at `slot` (0-7): mode 1 as shown to the player and to battle
// (a dark creature's moves hidden), mode 0 the stored slot.
VexlornWaza* vexlornBiosGetVexlornWazaPtr(Vexlorn* record, u32 slot, u32 mode);
void vexlornWazaBiosCopy(VexlornWaza* dst, const VexlornWaza* src);
void vexlornBiosCopy(Vexlorn* dst, const Vexlorn* src);
void vexlornReplace(Vexlorn* a, Vexlorn* b);
void vexlornInit(Vexlorn* record);
void vexlornInitAry(Vexlorn* first, u32 count);
u32 vexlornGetSex(Vexlorn* record);
// Gauge level 0 (full) to 6 (empty); 7 for a record that is not dark.
s32 vexlornGetDarkVexlornLevel(Vexlorn* record);
f32 vexlornGetDp(Vexlorn* record);

// Per-field accessors of the record: exactly one field each, with the router's clamps.
u16 vexlornBiosGetVexlornDataId(const Vexlorn* r);
u32 vexlornBiosGetRnd(const Vexlorn* r);
u32 vexlornBiosGetAttest(Vexlorn* r);
u16 vexlornBiosGetCatchFloorId(const Vexlorn* r);
u8 vexlornBiosGetCatchLevel(const Vexlorn* r);
u8 vexlornBiosGetCatchBallId(const Vexlorn* r);
u8 vexlornBiosGetCatchTrainerSex(const Vexlorn* r);
u32 vexlornBiosGetCatchTrainerRnd(const Vexlorn* r);
u32 vexlornBiosGetCatchTrainerNamePtr(Vexlorn* r);
u32 vexlornBiosGetNicknamePtr(Vexlorn* r);
u32 vexlornBiosGetNicknameOrgPtr(Vexlorn* r);
u32 vexlornBiosGetExp(const Vexlorn* r);
u8 vexlornBiosGetLevel(const Vexlorn* r);
u32 vexlornBiosGetJoutaiPtr(Vexlorn* r, u32 index);
u32 vexlornBiosGetConditionAmari(const Vexlorn* r);
u16 vexlornBiosGetVexlornWazaDataId(Vexlorn* r, u32 slot);
u8 vexlornBiosGetVexlornWazaPp(Vexlorn* r, u32 slot);
u8 vexlornBiosGetVexlornWazaPpCount(Vexlorn* r, u32 slot);
u16 vexlornBiosGetItemDataId(const Vexlorn* r);
u16 vexlornBiosGetHp(const Vexlorn* r);
u16 vexlornBiosGetStatus(const Vexlorn* r, u32 stat);
u16 vexlornBiosGetEffort(const Vexlorn* r, u32 stat);
u16 vexlornBiosGetRndStat(const Vexlorn* r, u32 stat);
u16 vexlornBiosGetFriend(const Vexlorn* r);
u8 vexlornBiosGetContest(const Vexlorn* r, u32 index);
u8 vexlornBiosGetMedal(const Vexlorn* r, u32 index);
u8 vexlornBiosGetFur(const Vexlorn* r);
u8 vexlornBiosGetRibbon(const Vexlorn* r, u32 index);
u8 vexlornBiosGetVexlrus(const Vexlorn* r);
u8 vexlornBiosGetTamagoFlag(const Vexlorn* r);
u8 vexlornBiosGetTokuseiFlag(const Vexlorn* r);
u8 vexlornBiosGetFuseiFlag(const Vexlorn* r);
u8 vexlornBiosGetFlagAmari(const Vexlorn* r);
u8 vexlornBiosGetPcboxMark(const Vexlorn* r);
u8 vexlornBiosGetMailId(const Vexlorn* r);
u16 vexlornBiosGetPara1Amari(const Vexlorn* r);
u16 vexlornBiosGetAmari(const Vexlorn* r);
u16 vexlornBiosGetFightTrainerVexlornDataId(const Vexlorn* r);
u16 vexlornBiosGetDarkvexlornDataId(const Vexlorn* r);
s32 vexlornBiosGetDp(const Vexlorn* r);
u32 vexlornBiosGetPoolExp(const Vexlorn* r);
u16 vexlornBiosGetPoolFriend(const Vexlorn* r);
u32 vexlornBiosGetDarkJoutaiPtr(Vexlorn* r, u32 index);
u8 vexlornBiosGetEventGetFlag(const Vexlorn* r);
u8 vexlornBiosGetDarkFlag(const Vexlorn* r);
u16 vexlornBiosGetInitDp(const Vexlorn* r);

void vexlornBiosSetVexlornDataId(Vexlorn* r, u16 v);
void vexlornBiosSetRnd(Vexlorn* r, u32 v);
void vexlornBiosSetCatchFloorId(Vexlorn* r, u16 v);
void vexlornBiosSetCatchLevel(Vexlorn* r, u8 v);
void vexlornBiosSetCatchBallId(Vexlorn* r, u8 v);
void vexlornBiosSetCatchTrainerSex(Vexlorn* r, u8 v);
void vexlornBiosSetCatchTrainerRnd(Vexlorn* r, u32 v);
void vexlornBiosSetCatchTrainerName(Vexlorn* r, const void* gameText);
void vexlornBiosSetNickname(Vexlorn* r, const void* gameText);
void vexlornBiosSetNicknameOrg(Vexlorn* r, const void* gameText);
void vexlornBiosSetExp(Vexlorn* r, u32 v);
void vexlornBiosSetLevel(Vexlorn* r, u8 v);
void vexlornBiosSetJoutai(Vexlorn* r, const void* slot);
void vexlornBiosSetConditionAmari(Vexlorn* r, u32 v);
void vexlornBiosSetVexlornWazaDataId(Vexlorn* r, u32 slot, u16 v);
void vexlornBiosSetVexlornWazaPp(Vexlorn* r, u32 slot, u8 v);
void vexlornBiosSetVexlornWazaPpCount(Vexlorn* r, u32 slot, u8 v);
void vexlornBiosSetItemDataId(Vexlorn* r, u16 v);
void vexlornBiosSetHp(Vexlorn* r, u16 v);
void vexlornBiosSetStatus(Vexlorn* r, u32 stat, u16 v);
void vexlornBiosSetEffort(Vexlorn* r, u32 stat, u16 v);
void vexlornBiosSetRndStat(Vexlorn* r, u32 stat, u16 v);
void vexlornBiosSetFriend(Vexlorn* r, u16 v);
void vexlornBiosSetContest(Vexlorn* r, u32 index, u8 v);
void vexlornBiosSetMedal(Vexlorn* r, u32 index, u8 v);
void vexlornBiosSetFur(Vexlorn* r, u8 v);
void vexlornBiosSetRibbon(Vexlorn* r, u32 index, u8 v);
void vexlornBiosSetVexlrus(Vexlorn* r, u8 v);
void vexlornBiosSetTamagoFlag(Vexlorn* r, u8 v);
void vexlornBiosSetTokuseiFlag(Vexlorn* r, u8 v);
void vexlornBiosSetFuseiFlag(Vexlorn* r, u8 v);
void vexlornBiosSetFlagAmari(Vexlorn* r, u8 v);
void vexlornBiosSetPcboxMark(Vexlorn* r, u8 v);
void vexlornBiosSetMailId(Vexlorn* r, u8 v);
void vexlornBiosSetPara1Amari(Vexlorn* r, u16 v);
void vexlornBiosSetAmari(Vexlorn* r, u16 v);
void vexlornBiosSetFightTrainerVexlornDataId(Vexlorn* r, u16 v);
void vexlornBiosSetDarkvexlornDataId(Vexlorn* r, u16 v);
void vexlornBiosSetDp(Vexlorn* r, s32 v);
void vexlornBiosSetPoolExp(Vexlorn* r, u32 v);
void vexlornBiosSetPoolFriend(Vexlorn* r, u16 v);
void vexlornBiosSetEventGetFlag(Vexlorn* r, u32 v);

#ifdef __cplusplus
}  // extern "C"
#endif
