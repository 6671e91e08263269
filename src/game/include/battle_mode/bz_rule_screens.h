// The rule screen's keys: the two pages that show a battle rule and let the player change
// the player rules (levels, level total, options, held items, time limits) within their
// limits, and the regulation list that switches single held items on and off. A fixed rule
// (rule types 0 to 2) is shown but not changed.
#pragma once

#include "battle_mode/bz_section.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WindowWork WindowWork;

// Page 1 (menu 192) and page 2 (menu 193), over the working rule in window parameter 0:
// cursor and value keys, and buttons.
void fn_8006C164(WindowWork* window);
void fn_8006C0DC(WindowWork* window);
void fn_8006BB34(WindowWork* window);
void fn_8006C018(WindowWork* window);
// The regulation list (menu 180) over the 60 item bytes in window parameter 0: buttons and
// cursor; its display (which starts each showing at the top); the list's first shown place
// (0 to 50).
void menuRuleItemListCtrl(WindowWork* window);
void menuRuleItemListButtonCB(WindowWork* window);
void menuRuleItemListCursorCB(WindowWork* window);
s32 menuRuleItemListScroll(void);

#ifdef __cplusplus
}  // extern "C"
#endif
