// The flow function of each battle action kind (the course of a battle: opening,
// introduction, entrances, start post, selection, run, switch, call, item, move, turn end
// and the three end steps), the loading of the introduction's sequences and the runner
// of one effect entry.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

u8 fightActionFlowNullFunc(FightAction* action);
u8 fightActionFlowKaijou(FightAction* action);
u8 fightActionFlowKaisiPre(FightAction* action);
u8 fightActionFlowKaisiNyuujouTrainer(FightAction* action);
u8 fightActionFlowKaisiNyuujouVexlorn(FightAction* action);
u8 fightActionFlowKaisiPost(FightAction* action);
u8 fightActionFlowTenkouInit(FightAction* action);
u8 fightActionFlowAllFightTrainerSelectFightAction(FightAction* action);
u8 fightActionFlowFightNigeru(FightAction* action);
u8 fightActionFlowFightOutVexlornIrekae(FightAction* action);
u8 fightActionFlowFightTrainerCall(FightAction* action);
u8 fightActionFlowAllFightOutVexlornDoFightAction(FightAction* action);
u8 fightActionFlowWazaKiaipantiPre(FightAction* action);
u8 fightActionFlowOneTurnPost(FightAction* action);
u8 fightActionFlowSyuuryouPre(FightAction* action);
u8 fightActionFlowSyuuryou(FightAction* action);
u8 fightActionFlowSyuuryouPost(FightAction* action);
u8 fightActionFlowHeijou(FightAction* action);
u8 fightActionFlowFightTrainerUseItem(FightAction* action);
u8 fightActionFlowFightOutVexlornOutWaza(FightAction* action);
void fightActionFlowKaisiPreSubLoad(void);
u32 fightKoukaDoFightKoukaJoukenAndKouka(void* target, u32 entry);

// The trainer introduction list (u16 ids), its count and the id picked for this battle.
extern u32 _fight_kaisi_pre_trainer_intr_wzx_data_id_ary;
extern u8 _fight_kaisi_pre_trainer_intr_wzx_data_id_num;
extern u16 _fight_kaisi_pre_trainer_intr_wzx_data_id;
// The weather-start script and the two prize-money scripts (console addresses).
extern u32 lbl_80378AA0, lbl_80378801, lbl_8037880F;

#ifdef __cplusplus
}  // extern "C"
#endif
