// Stand-ins of the held-item check (moves/fight_rules.h) that the end of every action and
// the hyper-mode behaviour run, and of the dark creatures' hyper-mode check of the move
// start (moves/fight_dark.h): they do nothing until those rules are built.
#include "doredo/standin.h"
#include "moves/fight_dark.h"
#include "moves/fight_rules.h"

extern "C" {

VASK_STANDIN u8 fightOutVexlornDoSoubiItemCheck(FightOutVexlorn*, u8) { return 0; }

VASK_STANDIN u8 _fightCheckDarkVexlornAppear(FightOutVexlorn*, u8) { return 0; }

}  // extern "C"
