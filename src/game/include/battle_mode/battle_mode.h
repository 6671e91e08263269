// The battle-mode rules and team records as a battle reads them: the time limits and
// whether the battle's trainers come from the battle-mode teams. The battle-mode menus
// own them; until they land their stand-ins (src/game/standins/battle_mode.cpp) set no
// limit and no team.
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
// The battle-mode main menu entered from the top menu (entry 0 or 3); stand-in
// (src/game/standins/battle_mode_menus.cpp) returns at once.
void menuBrekkatonBattle(s32 entry);
// The PDA screens until they close; stand-in beside menuBrekkatonBattle.
void menuPdaOpen(void);
// The battle mode's saved hero record, or 0 when it holds none; stand-in beside
// menuBrekkatonBattle (none).
u32 fn_8006AEEC(void);
// The sound id of a menu sound table's event (1 cursor, 2 decide, 3 cancel, 4 open,
// 5 close), 0 for any other; stand-in beside menuBrekkatonBattle.
u16 menuSeTableLookup(const u8* table, s32 event);

#ifdef __cplusplus
}  // extern "C"
#endif
