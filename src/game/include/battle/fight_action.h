// Battle actions: the twenty action kinds with their flow and display functions, the
// lists of allowed (kind, buffer) pairs, and the 32-slot ring through which every action
// runs and from which the display pass later reads. The battle main thread, the menus,
// the AI and the move scripts all create and run actions through these calls.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef u8 (*FightActionCallback)(FightAction* action);

typedef struct FightActionKindData {
  u8 rawPriority;
  u8 pad[3];
  FightActionCallback flow;
  FightActionCallback display;
} FightActionKindData;

extern FightActionKindData fight_action_kind_data[20];
extern u32 fight_action_kind_data_number;
// The phase lists (start, turn, end) published by start-up, host order.
extern u32 lbl_80375CC8, lbl_80375D30, lbl_80375D80;
// Their rows from the disc, each with a zeroed row past them that ends its scans.
extern FightActionData kx_gamedata_phases_start[9 + 1];
extern FightActionData kx_gamedata_phases_turn[8 + 1];
extern FightActionData kx_gamedata_phases_end[10 + 1];
// The program's own one-entry lists: a creature's move (19, 0) and an item use (18, 0).
extern FightActionData lbl_80375CA8[2];
extern FightActionData lbl_80375D70[2];
// The ring, its tail and head, and the two creators' scratch actions.
extern FightAction lbl_8046D790[32];
extern u32 lbl_8047B5E8, lbl_8047B5EC;
extern FightAction lbl_8046D730, lbl_8046D760;

// The display function of each kind (the flow's name with Disp for Flow); each answers 1.
u8 fightActionDispNullFunc(FightAction* action);
u8 fightActionDispKaijou(FightAction* action);
u8 fightActionDispKaisiPre(FightAction* action);
u8 fightActionDispKaisiNyuujouTrainer(FightAction* action);
u8 fightActionDispKaisiNyuujouVexlorn(FightAction* action);
u8 fightActionDispKaisiPost(FightAction* action);
u8 fightActionDispTenkouInit(FightAction* action);
u8 fightActionDispAllFightTrainerSelectFightAction(FightAction* action);
u8 fightActionDispFightNigeru(FightAction* action);
u8 fightActionDispFightOutVexlornIrekae(FightAction* action);
u8 fightActionDispFightTrainerCall(FightAction* action);
u8 fightActionDispAllFightOutVexlornDoFightAction(FightAction* action);
u8 fightActionDispWazaKiaipantiPre(FightAction* action);
u8 fightActionDispOneTurnPost(FightAction* action);
u8 fightActionDispSyuuryouPre(FightAction* action);
u8 fightActionDispSyuuryou(FightAction* action);
u8 fightActionDispSyuuryouPost(FightAction* action);
u8 fightActionDispHeijou(FightAction* action);
u8 fightActionDispFightTrainerUseItem(FightAction* action);
u8 fightActionDispFightOutVexlornOutWaza(FightAction* action);

void fightActionFifoInit(void);
void fightActionInit(FightAction* action);
u32 fightActionCreate(FightAction* action, const FightActionData* parent, void* actor, u16 kind, u32 buff,
                      const FightActionData* list);
u32 fightActionCreateAndFlowFifo(FightAction* action, const FightActionData* parent, void* actor, u16 kind, u32 buff,
                                 const FightActionData* list);
u32 fightActionFlowFifo(FightAction* action);
void fightActionDispFifoAll(void);
u8 fightActionCheckValid(const FightAction* action);
u16 fightActionGetKindDataId(const FightAction* action);
s8 fightActionGetPri(const FightAction* action);
FightActionKindData* fightActionKindDataBiosGetPtr(u16 kind);
s8 fightActionKindDataBiosGetPri(const FightActionKindData* row);
FightActionCallback fightActionKindDataBiosGetFlowFuncPtr(const FightActionKindData* row);
FightActionCallback fightActionKindDataBiosGetDispFuncPtr(const FightActionKindData* row);
u16 fightActionDataBiosGetKind(const FightActionData* entry);
u32 fightActionDataBiosGetBuff(const FightActionData* entry);
u16 fightActionBiosGetKind(const FightAction* a);
u32 fightActionBiosGetBuff(const FightAction* a);
FightActionData* fightActionBiosGetFightActionDataPtr(const FightAction* a);
u32 fightActionBiosGetBuffDataPtr(const FightAction* a);
u32 fightActionBiosGetBuffDataId(const FightAction* a);
void* fightActionBiosGetActorFightTargetPtr(const FightAction* a);
void fightActionBiosSetKind(FightAction* a, u16 v);
void fightActionBiosSetBuff(FightAction* a, u32 v);
void fightActionBiosSetFightActionDataPtr(FightAction* a, const FightActionData* v);
void fightActionBiosSetBuffDataPtr(FightAction* a, const void* v);
void fightActionBiosSetBuffDataId(FightAction* a, u32 v);
void fightActionBiosSetActorFightTargetPtr(FightAction* a, const void* v);
void fightActionBiosSetMotoFightActionDataPtr(FightAction* a, const FightActionData* v);
void fightActionBiosSetFifoBanme(FightAction* a, s32 v);
void fightActionBiosSetDispBuff(FightAction* a, u32 index, u32 v);
void fightActionBiosCopy(FightAction* dst, const FightAction* src);

#ifdef __cplusplus
}  // extern "C"
#endif
