// Stand-ins of the model calls room characters make (game/kx_model.h): a model stays where
// it is, never blends, never attaches. A file of its own, so that the characters' tests can
// link recording fakes of exactly these.
#include "doredo/standin.h"
#include "game/kx_model.h"

namespace {
KXvec g_nowhere;
}  // namespace

extern "C" {

VASK_STANDIN KXvec* KXmodelGetPositionPtr(void*) { return &g_nowhere; }
VASK_STANDIN KXvec* KXmodelGetRotationPtr(void*) { return &g_nowhere; }
VASK_STANDIN void KXmodelGetRotation(void*, KXvec* out) { out->clear(); }
VASK_STANDIN void KXmodelSetBoundCheck(void*, u8) {}
VASK_STANDIN u32 fn_800E3C64(void*) { return 0; }
VASK_STANDIN void KXmodelStopAnimation(void*) {}
VASK_STANDIN void KXmodelGetFrameCount(void*, f32* first, f32* second) {
  if (first != nullptr) *first = 0.0f;
  if (second != nullptr) *second = 0.0f;
}
VASK_STANDIN void KXmodelEnableAnimBlend(void*) {}
VASK_STANDIN void KXmodelSetAnimBlend(void*, s32, s32) {}
VASK_STANDIN void KXmodelSetBlendFactor(void*, f32) {}
VASK_STANDIN u8 KXmodelIsBlending(void*) { return 0; }
VASK_STANDIN void KXmodelSetBlendAnimFrameForce(void*, f32, u32) {}
VASK_STANDIN void KXpartRegisterRotation(void*, f32*, u32) {}
VASK_STANDIN void* fn_800EE288(void*) { return nullptr; }
VASK_STANDIN void KXmodelAttachToKXpart(void*, void*, u32, u32, u32) {}
VASK_STANDIN void KXmodelDetachFromKXpart(void*, u32) {}
VASK_STANDIN void KXmodelGetOverrideTransform(void*, KXvec* position, KXvec* rotation) {
  position->clear();
  rotation->clear();
}

}  // extern "C"
