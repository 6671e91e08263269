// Stand-in of the added-effect rule's work array (moves/fight_added_effects.h), which the
// turn end sets and restores around that rule until the rule that owns it is built.
#include "doredo/standin.h"
#include "moves/fight_added_effects.h"

extern "C" {

VASK_STANDIN u32 lbl_80399F58[8];

}  // extern "C"
