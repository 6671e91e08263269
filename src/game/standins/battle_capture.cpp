// Stand-ins of the battle engine's capture services (battle/fight_capture_services.h): the
// throw animation plays nothing, the free slot is the first slot without a valid creature, no
// friendship changes and no trainer has a class prefix.
#include "battle/fight_capture_services.h"
#include "battle/fight_floor.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN void fightTrainerHokakuThrowEffect(FightTrainer*, u16, u32) {}
VASK_STANDIN FightVexlorn* fightTrainerSearchInvalidFightVexlornPtr(FightTrainer* trainer, u32 n) {
  if (trainer == nullptr) return nullptr;
  for (u32 i = 0; i < n && i < 6; ++i) {
    if (fightTrainerGetValidFightVexlornPtr(trainer, i) == nullptr) return &trainer->vexlorn[i];
  }
  return nullptr;
}
VASK_STANDIN void fightVexlornGetFriendFormVexlornFriendFilterId(FightVexlorn*, u32) {}
VASK_STANDIN u32 fightTrainerGetKindPrefixName(FightTrainer*) { return 0; }

}  // extern "C"
