// Stand-in of the PDA's strategy memo (menu/pda.h): the memo closes at once.
#include "doredo/standin.h"
#include "menu/pda.h"

extern "C" {

VASK_STANDIN void pdaStrategyMemoRun(void) {}

}  // extern "C"
