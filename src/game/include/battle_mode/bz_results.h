// What the battle modes' results settle after a fight: a cleared arena course marked for
// its battle type, and the courses that opens.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Marks course `m_eBrekkaton` cleared for battle type `m_eBattleType`; unlocks course 3
// once courses 0 to 2 are cleared for single and double battles, and course 5 once course
// 4 is.
void menuTaisenCourseCleared(MenuBZBattle* section);

#ifdef __cplusplus
}  // extern "C"
#endif
