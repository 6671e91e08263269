// Stand-in of the rule that makes the other creatures forget a creature leaving the battle
// (moves/fight_field_callbacks.h): until it is built they keep their conditions and
// mirror-move memory of it.
#include "doredo/standin.h"
#include "moves/fight_field_callbacks.h"

extern "C" {

VASK_STANDIN void fn_80232FE4(FightOutVexlorn*) {}

}  // extern "C"
