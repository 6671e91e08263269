// Stand-ins of the move scripts and battle rules (moves/move_scripts.h): no script runs
// and no move does anything.
#include "doredo/standin.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN void wsRunEndOfTurnScript2(void) {}
VASK_STANDIN void fightSeqInit(void) {}
VASK_STANDIN void fightSeqPost(void) {}
VASK_STANDIN void fightActionFlowAllFightOutVexlornDoFightActionPost(void) {}
VASK_STANDIN void fightActionCallMain(void) {}
VASK_STANDIN void fightCheckYsaShadowSense(FightOutVexlorn*, u8) {}

}  // extern "C"
