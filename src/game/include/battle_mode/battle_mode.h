// The battle-mode rules and team records as a battle reads them: the time limits and
// whether the battle's trainers come from the battle-mode teams, the kind of the registered
// trainer and the rule options the move rules consult. With no rule in force there is no
// limit and every option is off.
#pragma once

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

s32 menuBZRule_GetBattleTimeLimit(void);
s16 menuBZRule_GetCommandTimeLimit(void);
u8 fn_8006B57C(void);
void* savedataBattleGetTeamPtr(u32 index);
// The kind of the battle mode's saved hero.
u32 savedataBattleGetSavedHeroKind(void);
// The move rules of battle mode: 1 when the rule allows (or forbids, for the last) the move.
u8 menuBZRule_EnableSkill_SonicBoom(void);
u8 menuBZRule_EnableSkill_Michidure(void);
u8 menuBZRule_EnableSkillSwap(void);
u8 menuBZRule_EnableSbToSleep(void);
u8 menuBZRule_EnableSbToIceed(void);
u8 menuBZRule_ProhibitionSuicide(void);

#ifdef __cplusplus
}  // extern "C"
#endif
