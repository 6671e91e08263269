// The battle-mode rules and team records as a battle reads them: the time limits and
// whether the battle's trainers come from the battle-mode teams, the kind of the registered
// trainer and the rule options the move rules consult. With no rule in force there is no
// limit and every option is off.
#pragma once

#include "battle_mode/bz_section.h"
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
// The key-code check (battle_mode/key_code.h): 2 when a symbol is outside the grid, else
// the key-code room's answer.
s32 dnaKeyCodeCheck(u32 species1, u32 species2, u32 species3);
// The sound id of a menu sound table's event (1 cursor, 2 decide, 3 cancel, 4 open,
// 5 close), 0 for any other (src/game/menu/pc_box_menus.cpp).
u16 menuSeTableLookup(const u8* table, s32 event);

#ifdef __cplusplus
}  // extern "C"
#endif
