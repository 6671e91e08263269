// Stand-in of the sequence owner's own drawing (moves/move_scripts.h): the owner's model
// alone, without attached models or particles.
#include "doredo/standin.h"
#include "game/kx_model.h"
#include "moves/move_scripts.h"

extern "C" {

VASK_STANDIN void wazaSequenceOwnerDraw(void* owner) {
  if (void* model = owner != nullptr ? wazaSequenceOwnerGetModel(owner) : nullptr) KXmodelDrawModel(model, 0);
}

}  // extern "C"
