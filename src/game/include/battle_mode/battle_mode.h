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
// The entry record of a player (0 to 3; null above), the rule's creatures per player, the
// section itself (its first 28 bytes the result record), the run's coupons, and the player
// id and home place of an entry record.
void* savedataBattleGetEntryPtr(u32 player);
u32 fn_8006B1D4(void);
void* fn_8006B5A8(void);
u32 savedataBattleGetCouponRun(void);
u32 menuBZTrainerBios_GetPlayerID(const void* entry);
u16 menuBZTrainerBios_GetHomePlace(const void* entry);
// The kind of the battle mode's saved hero.
u32 savedataBattleGetSavedHeroKind(void);
// The move rules of battle mode: 1 when the rule allows (or forbids, for the last) the move.
u8 menuBZRule_EnableSkill_SonicBoom(void);
u8 menuBZRule_EnableSkill_Michidure(void);
u8 menuBZRule_EnableSkillSwap(void);
u8 menuBZRule_EnableSbToSleep(void);
u8 menuBZRule_EnableSbToIceed(void);
u8 menuBZRule_ProhibitionSuicide(void);
// Back from a battle-mode battle to the menu room; its 16-bit result.
u16 menuBZBattleReturnToMenuRoom(void);
// Saves the battle-mode progress into the game save: 0 on success.
s32 menuSaveLoadSaveGame(u32 mode);
// The extra disc's key-code grid: 0 when it accepts the three species.
s32 dnaKeyCodeCheck(u32 species1, u32 species2, u32 species3);
// The extra disc's shrine model: open for a species, whether it is open, closed and freed.
void exShrineModelOpen(u32 species);
u8 exShrineModelIsOpen(void);
void fn_8007565C(void);
// The battle-mode main menu entered from the top menu (entry 0 or 3); stand-in
// (src/game/standins/battle_mode_menus.cpp) returns at once.
void menuBrekkatonBattle(s32 entry);
// The PDA screens until they close; stand-in beside menuBrekkatonBattle.
void menuPdaOpen(void);
// The sound id of a menu sound table's event (1 cursor, 2 decide, 3 cancel, 4 open,
// 5 close), 0 for any other; stand-in beside menuBrekkatonBattle.
u16 menuSeTableLookup(const u8* table, s32 event);

#ifdef __cplusplus
}  // extern "C"
#endif
