// Stand-ins of the battle services that item use calls and the battle engine and move
// rules have not built yet (battle/fight_floor.h, battle/fight_vexlorn_services.h): the
// trainer's creature on the field for a battle creature (on the battle records as the engine
// will).
#include "battle/fight_floor.h"
#include "battle/fight_vexlorn_services.h"
#include "battle/joutai.h"
#include "doredo/standin.h"
#include "game/kx_uses.h"

extern "C" {

VASK_STANDIN FightOutVexlorn* fightTrainerCheckFightVexlornFightOut(FightTrainer* trainer, const FightVexlorn* bc) {
  if (trainer == nullptr || bc == nullptr) return nullptr;
  const u32 address = kx_addr32(bc, __FILE__, __LINE__);
  for (FightOutVexlorn& fo : trainer->out) {
    if (fo.moto == address) return &fo;
  }
  return nullptr;
}

}  // extern "C"
