// The battle-mode room (917): entering it from the title with a battle mode, its start
// (music, the work area, the check of the section read from the card, the trainers and the
// first menu on a fresh entry) and its end. The menus' own flow runs in between.
#pragma once

#include "battle_mode/bz_rules.h"
#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The menu work area (69,472 bytes from the engine heap while the room runs).
typedef struct MenuBZWork {
  MenuBZPlayer trainer;  // a trainer being registered
  u8 heroes[4][HERO_SAVE_SIZE];  // trainers read from the story save or the link
  MenuRuleCopy rule;  // the rule being viewed or edited
  u8 pad17172[4];
  MenuBZBattle snapshot;  // the section before an action a failed write must undo
} MenuBZWork;

#ifdef __cplusplus
static_assert(offsetof(MenuBZWork, heroes) == 5728 && offsetof(MenuBZWork, rule) == 17088, "work area");
static_assert(offsetof(MenuBZWork, snapshot) == 17176, "work area snapshot");
static_assert(((sizeof(MenuBZWork) + 31) & ~size_t(31)) == 69472, "work area size");
#endif

enum { BZ_ROOM = 917, BZ_FIGHT_ROOM = 919, BZ_LEAVE_ROOM = 929 };

// From the title: 0 the arena modes, 3 random teams.
void menuBrekkatonBattle(s32 battleMode);
void menuBrekkatonBattleInit(void);
void menuBrekkatonBattleSetup(MenuBZBattle* section);
void menuBrekkatonBattleExit(void);
// The work area while the room runs, else null.
MenuBZWork* menuBrekkatonBattleWork(void);

#ifdef __cplusplus
}  // extern "C"
#endif
