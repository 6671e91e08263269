// Stand-ins of the card matrix's controls (link/mirto_matrix.h): the screen is not built
// yet, so pointing it at a card, marking and rebuilding show nothing. Card collection
// works on the save area all the same.
#include "doredo/standin.h"
#include "link/mirto_matrix.h"

extern "C" {

VASK_STANDIN void menuMirtoMatrixSetTarget(u8, s32, s32, s32, s32) {}
VASK_STANDIN void menuMirtoMatrixSelectCard(u8, s32) {}
VASK_STANDIN void menuMirtoMatrixClearTarget(void) {}
VASK_STANDIN void menuMirtoMatrixRebuild(void) {}
VASK_STANDIN void menuMirtoMatrixNoteSeries(void) {}
VASK_STANDIN void menuMirtoMatrixSetTitle(const u16*) {}

}  // extern "C"
