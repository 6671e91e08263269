// Stand-in of the battle mode's saved hero (battle_mode/battle_mode.h): its kind is 0. A file
// of its own, apart from the rules' stand-ins that the battle tests replace whole.
#include "battle_mode/battle_mode.h"
#include "doredo/standin.h"

extern "C" {

VASK_STANDIN u32 savedataBattleGetSavedHeroKind(void) { return 0; }

}  // extern "C"
