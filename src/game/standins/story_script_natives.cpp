// Stand-ins of script natives whose screens are still to come: the restoring ceremony
// (records/relive.h) does nothing, and the title room's opening returns at once.
#include "doredo/standin.h"
#include "menu/title_menu.h"
#include "records/relive.h"

extern "C" {

VASK_STANDIN void preReliveSetParameter(s32, u32) {}
VASK_STANDIN void reliveMain(void) {}
VASK_STANDIN void preReliveDisplayHokoraParticle(void) {}
VASK_STANDIN void std244_spawnEffectAtPosition(f32, f32, f32, f32, f32, f32) {}
VASK_STANDIN void std021_newGameIntroSequence(void) {}

}  // extern "C"
