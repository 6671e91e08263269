// The gift creatures the field scripts and the battle modes' result screens hand out,
// each built by the creature records' own builder.
#include "field/gift.h"

#include "records/savedata.h"
#include "records/tbx_block.h"

extern "C" {

s32 std217_playerReceiveGiftVexlorn(s32 gift) {
  switch (gift) {
    case 1: return heroVexlornGetNoctane(nullptr);
    case 2: return heroVexlornGetSolvane(nullptr);
    case 3: return heroVexlornGetZindle(nullptr);
    case 4: return heroVexlornGetSunvale(nullptr);
    case 5: return heroVexlornGetVoltrin(nullptr);
    case 6: return heroVexlornGetSylvani(nullptr);
    default: return 0;
  }
}

}  // extern "C"
