// The rule screen's keys: the two pages that show a battle rule and let the player change
// the player rules (levels, level total, options, held items, time limits) within their
// limits, and the regulation list that switches single held items on and off. A fixed rule
// (rule types 0 to 2) is shown but not changed.
#pragma once

#include "battle_mode/bz_section.h"
#include "menu/win_sprite.h"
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

// Game data. The two pages' label tables (console addresses of big-endian pairs of 32-bit
// item id and message id, and their counts: page 1's, then page 2's; each page copies its
// table once into its own native-order table), and the disc's rows they point to, as
// stored; the rule choice's eight labels (pairs as above, in the machine's order); the row
// highlights of page 1 (levels, total, 2508 to 2513) and page 2 (2551, 2552, 2553, battle
// time, command time, back); the list's 11 rows of (name, state, icon, cursor marker) items.
#define BZ_RULE_LABEL_ROOM 64
extern u32 menu_bz_rule_label_data, menu_bz_rule_label_data_number;
extern u32 menu_bz_rule_label2_data, menu_bz_rule_label2_data_number;
extern u8 kx_gamedata_bz_rule_labels1[BZ_RULE_LABEL_ROOM * 8], kx_gamedata_bz_rule_labels2[BZ_RULE_LABEL_ROOM * 8];
extern u32 menu_bz_rule_choice_labels[8][2];
extern s16 menu_bz_rule_page1_highlights[8], menu_bz_rule_page2_highlights[6];
extern s16 menu_bz_rule_list_items[11][4];

// Display of page 1 and page 2 (labels, highlights, the rows' texts; the page ends when
// the cursor reaches its leave row); the digit cells' and the course selection's level
// labels (an item callback); the rule choice (menu 191) with its R key.
void fn_8006F720(WindowWork* window);
void fn_8006F284(WindowWork* window);
void fn_8006E9A4(WindowWork* window, WinSprite* item);
void fn_8006E9A4_ShowNumber(WindowWork* window, WinSprite* item, s32 digit);
void fn_8006FBFC(WindowWork* window);

#ifdef __cplusplus
}  // extern "C"
#endif
