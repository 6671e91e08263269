// Stand-ins of the battle engine's move-effect presentation (battle/fight_presentation.h)
// that the animation player and the dark-creature sensing call: they load and play
// nothing, and no creature gets a new model.
#include "battle/fight_presentation.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void* fightOutVexlornCreateSequence(FightOutVexlorn*, u32) { return nullptr; }
VASK_STANDIN void fightOutVexlornLoadWazaEffect(FightOutVexlorn*, u16, u32, u32) {}
VASK_STANDIN void fightOutVexlornFreeWazaEffect(FightOutVexlorn*, u16, u32) {}
VASK_STANDIN void fightOutVexlornWazaEffect(FightOutVexlorn*, u16, u32, u8, s32) {}

}  // extern "C"
