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
// The console-pad hero's move-target chooser: a menu of the two opponents (target ids 15, 16)
// and the partner (14) on the field; null when the player backs out.
void* _fightMenuFightTrainerTsHeroOpenMenuSubWazaSelectDefenseVexlorn(FightOutVexlorn* creature, u16 moveId,
                                                                      u32 fightType);
// The bag of the top menu: 0 when an item action was made, 2 back to the top menu.
u32 _fightMenuFightTrainerTsHeroOpenMenuSubItem(FightTrainer* trainer, FightOutVexlorn* creature, u16 fightType);
// A ball's target: an opponent on the field that is a shadow creature; null when the player
// backs out.
FightOutVexlorn* _fightMenuFightTrainerTsHeroOpenMenuSubBallSelectTargetVexlorn(FightOutVexlorn* creature,
                                                                                u16 fightType);
// The command menu of a handheld-linked player: 1 done, 0 left or after a link error.
u8 fightMenuFightTrainerHlxHeroOpenMenu(FightTrainer* trainer, u16 fightType);
// The target chooser of a handheld-linked player's move: none, the handheld names the
// target itself.
void* _fightMenuFightTrainerHlxHeroSelectDefenseVexlorn(FightOutVexlorn* creature, u16 moveId, u32 fightType);
// The console-pad hero's switch selection: the chosen party index, -1 cancelled with retry,
// -2 after a link error.
s32 fightMenuFightTrainerTsHeroSelectIrekaeFightVexlorn(FightTrainer* trainer, FightOutVexlorn* creature, u16 fightType,
                                                        u8 retry, u8 reopen);
// A handheld-linked player's switch selection (the AI's choice for a creature not on the
// field): the chosen party index, -1 none, -2 after a link error or when the player left.
s32 fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(FightTrainer* trainer, u32 fightType, u32 word,
                                                         FightOutVexlorn* creature);
u32 fightMenuOpenMsg(u32 messageId);
u32 fightMenuOpenTrainerMsg(u32 messageId);
void fightMenuCloseMsg(void);
u32 fightMenuGetFightOutVexlornPtrToStatusMenuId(FightOutVexlorn* creature, u32 fightType);
u32 fightMenuGetFightTrainerPtrToStatusMenuId(FightTrainer* trainer, u32 fightType);
void fn_80265598(FightOutVexlorn* creature, u32 fightType, u8 active);
void fightMenuStatusMenuClose(FightOutVexlorn* creature, u32 fightType, u8 wait);
void fightMenuAllFightTrainerCloseStatusMenu(u8 wait);
void fightMenuAllFightOutVexlornCloseStatusMenu(u8 wait);
void fightMenuCloseInfoMenuInline(u8 wait);
void fightMenuFightOutVexlornRenewStatusMenu(FightOutVexlorn* creature, u32 fightType, u8 active);
void fightMenuFightTrainerRenewStatusMenu(FightTrainer* trainer, u32 fightType);
// Move and effect messages: the move's texts and value in message slots, then the message.
u32 fightMenuWazaOutMsg(u32 value, u16 moveId);
u32 fightMenuWazaKoukaMsg(u32 messageId, u32 value, u16 itemId);
u8 fightMenuYesNo(void);
// The forget-a-move screen between fades: the slot chosen, or -1 when none is forgotten.
s32 fightMenuWazaWasure(void* record, u16 moveId);
// Level-up status: out's six stats (s16 at bytes 2-12) = current minus previous.
void fightMenuSubMenuLvupStatus(const void* current, const void* previous, void* out);
void fightMenuOpenLevelUpStatusMenu(void* record, u8 value);
void fightMenuCloseLevelUpStatusMenu(void);

#ifdef __cplusplus
}  // extern "C"
#endif
