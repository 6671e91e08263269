// Stand-ins of the entry checks of abilities and held items (moves/fight_rules.h) that the
// end of every action runs, and the dark creatures' hyper-mode check of the move start:
// they do nothing until those rules are built.
#include "doredo/standin.h"
#include "moves/fight_dark.h"
#include "moves/fight_rules.h"

extern "C" {

VASK_STANDIN void _fightDoIkakuSub(FightOutVexlorn*, u8) {}
VASK_STANDIN void _fightDoTraceSub(FightOutVexlorn*) {}
VASK_STANDIN u8 fightOutVexlornDoSoubiItemCheck(FightOutVexlorn*, u8) { return 0; }
VASK_STANDIN void _fightCheckForecastSub(FightOutVexlorn*, u8) {}
VASK_STANDIN u32 fightCheckTokuseiWazaKyuushuu(u32, u32, u16) { return 0; }

VASK_STANDIN u8 _fightCheckDarkVexlornAppear(FightOutVexlorn*, u8) { return 0; }

}  // extern "C"
