// Stand-in of the added-effect rule (moves/fight_added_effects.h) that the flinch item
// runs: it applies nothing and only moves past its opcode until that rule is built.
#include "doredo/standin.h"
#include "moves/fight_added_effects.h"
#include "moves/ws_machine.h"

extern "C" {

VASK_STANDIN void fightSeqSetTsuikaKouka(u8, u8) { ws::advance(1); }

}  // extern "C"
