// Stand-in of the models' bound computation (game/kx_model.h): the bound stays an empty box.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void KXmodelRecalculateBound(KXmodel*) {}

}  // extern "C"
