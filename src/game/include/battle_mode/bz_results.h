// What the battle modes settle after every fight: the result screen, then, in the computer
// courses, the win count, retries, coupons, cleared and unlocked courses and the gift at
// the end of the mountain; in the versus modes the question of what comes next.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// After a battle: the next menu for the caller (209 fight again, 172 stop the run, 261 the
// course is over, 181 new parties, 179 leave) or -1 (nothing chosen, coupons given up).
s32 menuTaisenRun(MenuBZBattle* section);
// The computer courses' result flow (battle modes 0 and 1) and the versus one.
s32 menuTaisenAwardCoupons(MenuBZBattle* section);
s32 menuTaisenShowResult(MenuBZBattle* section);
// Marks course `m_eBrekkaton` cleared for battle type `m_eBattleType`; unlocks course 3
// once courses 0 to 2 are cleared for single and double battles, and course 5 once course
// 4 is.
void menuTaisenCourseCleared(MenuBZBattle* section);
// Whether player 0 went through the battle without a fainted creature among the entered.
BOOL menuTaisenNoneFainted(void);
// The tick callback of menus 184, 212, 213 and 262: they need none, but their records
// name one.
typedef struct WindowWork WindowWork;
void menuTaisenTickNone(WindowWork* window);

#ifdef __cplusplus
}  // extern "C"
#endif
