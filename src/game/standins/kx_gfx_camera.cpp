// Stand-ins of the model queries the field camera makes (game/kx_model.h): no model is
// followed. A file of its own, so that the field camera's tests can link a recording fake of
// exactly these.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void KXmodelGetPosition(void*, KXvec* out) { out->clear(); }
VASK_STANDIN void* KXmodelGetPart(void*, s32) { return nullptr; }
VASK_STANDIN void KXpartGetTransform(void*, KXvec* position, KXvec* rotation, KXvec* scale) {
  position->clear();
  if (rotation != nullptr) rotation->clear();
  if (scale != nullptr) scale->set(1.0f, 1.0f, 1.0f);
}
VASK_STANDIN void KXpartFree(void*) {}

}  // extern "C"
