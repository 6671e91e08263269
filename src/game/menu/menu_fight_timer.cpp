// Opening and closing the battle's two time-limit windows (the whole battle, the current
// command). Apart from the windows' handlers so that the battle tests can replace these
// alone.
#include "menu/menu.h"
#include "menu/menu_fight_info.h"

extern "C" {

void menuFightOpenTotalTimer(void) { menuOpenCustom(MENU_FIGHT_TOTAL_TIMER, 0, nullptr, 0, 0, 0); }
void menuFightCloseTotalTimer(void) { menuCloseCustom(MENU_FIGHT_TOTAL_TIMER, 0, 0); }
u8 menuFightCloseCheckTotalTimer(void) { return menuIsCheck(MENU_FIGHT_TOTAL_TIMER) != 0 ? 1 : 0; }

void menuFightOpenCountDown(void) { menuOpenCustom(MENU_FIGHT_COUNT_DOWN, 0, nullptr, 0, 0, 0); }
void menuFightCloseCountDown(void) { menuCloseCustom(MENU_FIGHT_COUNT_DOWN, 0, 0); }
u8 menuFightCloseCheckCountDown(void) { return menuIsCheck(MENU_FIGHT_COUNT_DOWN) != 0 ? 1 : 0; }

}  // extern "C"
