// Stand-ins of the engine's model animation calls (game/kx_model.h): no model animates,
// none ends. A file of its own, so that tests can link recording fakes of exactly these.
#include "doredo/standin.h"
#include "game/kx_model.h"

extern "C" {

VASK_STANDIN void KXmodelSetAnimIndex(void*, u32) {}
VASK_STANDIN void KXmodelSetAnimFrame(void*, f32) {}
VASK_STANDIN void KXmodelSetAnimRate(void*, f32) {}
VASK_STANDIN void KXmodelSetAnimType(void*, u32) {}
VASK_STANDIN void KXmodelStartAnimation(void*) {}
VASK_STANDIN u8 KXmodelIsAnimating(void*) { return 0; }
VASK_STANDIN u8 KXmodelHasAnimationEnded(void*) { return 0; }
VASK_STANDIN void KXmodelGetAnimIndex(void*, s32* current, s32* second) {
  if (current != nullptr) *current = -1;
  if (second != nullptr) *second = -1;
}
VASK_STANDIN f32 KXmodelGetAnimFrame(void*) { return 0.0f; }
VASK_STANDIN f32 KXmodelGetAnimRate(void*) { return 0.0f; }
VASK_STANDIN u32 KXmodelGetAnimType(void*) { return 0; }
VASK_STANDIN void KXmodelSetAnimEndedCallback(void*, KXanimEndedCallback, void*) {}
VASK_STANDIN void KXmodelSetTexAnimIndex(void*, u32) {}
VASK_STANDIN void KXmodelSetTexAnimFrame(void*, f32) {}
VASK_STANDIN void KXmodelSetTexAnimRate(void*, f32) {}
VASK_STANDIN void KXmodelSetTexAnimType(void*, u32) {}
VASK_STANDIN void KXmodelStartTexAnimation(void*) {}
VASK_STANDIN void KXmodelLinkTexAnimToAnim(void*, u32) {}

}  // extern "C"
