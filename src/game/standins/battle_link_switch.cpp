// Stand-in of a handheld-linked player's switch selection (battle/fight_menu.h) until the
// link menus exist: the handheld never answers here, so the time-out's choice stands.
#include "battle/fight_floor.h"
#include "battle/fight_menu.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN s32 fightMenuFightTrainerHlxHeroSelectIrekaeFightVexlorn(FightTrainer* trainer, u32, u32,
                                                                     FightOutVexlorn*) {
  return fightTrainerTimeOutSelectIrekaeFightVexlorn(trainer);
}

}  // extern "C"
