// Stand-in of the dark-creature sensing of the move rules (moves/move_scripts.h): nothing
// is sensed until it is built.
#include "doredo/standin.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN void fightCheckYsaShadowSense(FightOutVexlorn*, u8) {}

}  // extern "C"
