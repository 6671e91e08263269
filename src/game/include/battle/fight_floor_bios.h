// One accessor pair per field of the battle floor record: the creatures, trainer, move,
// side and item that messages and move scripts name by role, the four message ids and the
// four appointed data ids, the counters, the encounter, the condition slot and the eight
// creature-on-field slots. Unlike the router these take the record as given: a getter of
// a null floor answers 0 and a setter of one does nothing; a setter stores no message
// values (selectors 54, 66, 71, 75, 86 and 87 of the router do).
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Role records (selectors 54, 66, 68-73, 75-79)
FightOutVexlorn* fightFloorBiosGetAttackVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetAttackVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetDefenseVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetDefenseVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetEscapeVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetEscapeVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetIrekaeVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetIrekaeVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetKizetuVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetKizetuVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetTuikakoukaVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetTuikakoukaVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetTokuseiVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetTokuseiVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetItemVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetItemVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightOutVexlorn* fightFloorBiosGetAppointVexlornPtr(const FightFloor* floor);
void fightFloorBiosSetAppointVexlornPtr(FightFloor* floor, const FightOutVexlorn* creature);
FightTrainer* fightFloorBiosGetAppointTrainerPtr(const FightFloor* floor);
void fightFloorBiosSetAppointTrainerPtr(FightFloor* floor, const FightTrainer* trainer);
FightWaza* fightFloorBiosGetAppointWazaPtr(const FightFloor* floor);
void fightFloorBiosSetAppointWazaPtr(FightFloor* floor, const FightWaza* move);
FightSide* fightFloorBiosGetAppointSidePtr(const FightFloor* floor);
void fightFloorBiosSetAppointSidePtr(FightFloor* floor, const FightSide* side);
FightItem* fightFloorBiosGetAppointItemPtr(const FightFloor* floor);
void fightFloorBiosSetAppointItemPtr(FightFloor* floor, const FightItem* item);

// ---- Message ids (selectors 80-83)
u32 fightFloorBiosGetAppointMsgId(const FightFloor* floor);
void fightFloorBiosSetAppointMsgId(FightFloor* floor, u32 value);
u32 fightFloorBiosGetAttackMsgId(const FightFloor* floor);
void fightFloorBiosSetAttackMsgId(FightFloor* floor, u32 value);
u32 fightFloorBiosGetCriticalMsgId(const FightFloor* floor);
void fightFloorBiosSetCriticalMsgId(FightFloor* floor, u32 value);
u32 fightFloorBiosGetWazakoukaMsgId(const FightFloor* floor);
void fightFloorBiosSetWazakoukaMsgId(FightFloor* floor, u32 value);

// ---- Appointed data ids (selectors 84-87)
u16 fightFloorBiosGetAppointVexlornDataId(const FightFloor* floor);
void fightFloorBiosSetAppointVexlornDataId(FightFloor* floor, u16 value);
u16 fightFloorBiosGetAppointWazaDataId(const FightFloor* floor);
void fightFloorBiosSetAppointWazaDataId(FightFloor* floor, u16 value);
u16 fightFloorBiosGetAppointItemDataId(const FightFloor* floor);
void fightFloorBiosSetAppointItemDataId(FightFloor* floor, u16 value);
u16 fightFloorBiosGetAppointTokuseiDataId(const FightFloor* floor);
void fightFloorBiosSetAppointTokuseiDataId(FightFloor* floor, u16 value);

// ---- Counters and the encounter; the encounter's room id is a global of its own
s32 fightFloorBiosGetFightVexlornEntryCnt(const FightFloor* floor);  // sign-extended
void fightFloorBiosSetFightVexlornEntryCnt(FightFloor* floor, s16 value);
u16 fightFloorBiosGetFirstAttackRnd(const FightFloor* floor);
void fightFloorBiosSetFirstAttackRnd(FightFloor* floor, u16 value);
u16 fightFloorBiosGetTurnCount(const FightFloor* floor);
void fightFloorBiosSetTurnCount(FightFloor* floor, u16 value);
u16 fightFloorBiosGetEncountDataId(const FightFloor* floor);
void fightFloorBiosSetEncountDataId(FightFloor* floor, u16 value);
u32 fightFloorBiosGetEncountFloorId(void);
void fightFloorBiosSetEncountFloorId(u32 roomId);

// ---- The condition slot (index 0 only) and the eight creature-on-field slots (0-7); the
// array setter copies eight console addresses from `slots`
FieldStatusEntry* fightFloorBiosGetJoutaiPtr(FightFloor* floor, u32 index);
FightOutVexlorn* fightFloorBiosGetFightOutVexlornPtr(const FightFloor* floor, u32 index);
void fightFloorBiosSetFightOutVexlornPtr(FightFloor* floor, u32 index, const FightOutVexlorn* creature);
u32* fightFloorBiosGetFightOutVexlornPtrAryPtr(FightFloor* floor);
void fightFloorBiosSetFightOutVexlornPtrAryPtr(FightFloor* floor, const u32* slots);

#ifdef __cplusplus
}  // extern "C"
#endif
