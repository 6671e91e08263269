// The battle's side of the menus: the console-pad hero's command menu and the status
// windows of trainers and creatures on the field, the battle message window.
#pragma once

#include "battle/fight_types.h"

#ifdef __cplusplus
extern "C" {
#endif

u8 fightMenuFightTrainerTsHeroOpenMenu(FightTrainer* trainer, u16 fightType, u8 cancelAllowed);
u32 _fightMenuFightTrainerTsHeroOpenMenuSubMain(FightTrainer* trainer, FightOutVexlorn* creature, u16 fightType,
                                                s32 choice);
u8 fightMenuFightTrainerHlxHeroOpenMenu(FightTrainer* trainer, u16 fightType);
u32 fightMenuOpenMsg(u32 messageId);
u32 fightMenuOpenTrainerMsg(u32 messageId);
void fightMenuCloseMsg(void);
u32 fightMenuGetFightOutVexlornPtrToStatusMenuId(FightOutVexlorn* creature, u32 fightType);
u32 fightMenuGetFightTrainerPtrToStatusMenuId(FightTrainer* trainer, u32 fightType);
void fn_80265598(FightOutVexlorn* creature, u32 fightType, u8 active);
void fightMenuStatusMenuClose(FightOutVexlorn* creature, u32 fightType, u8 wait);
void fightMenuAllFightTrainerCloseStatusMenu(u8 wait);
void fightMenuAllFightOutVexlornCloseStatusMenu(u8 wait);

#ifdef __cplusplus
}  // extern "C"
#endif
