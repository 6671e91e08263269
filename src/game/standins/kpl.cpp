// Stand-ins of the effects on the scene graph (kpl/kpl.h): empty particle and fade
// systems. The effect system's update and draw tasks stand in the task list, empty, so
// that the task order is the program's.
#include "doredo/standin.h"
#include "game/kx_gapp.h"
#include "kpl/kpl.h"

namespace {
void empty_task(u32, void*) {}
}  // namespace

extern "C" {

VASK_STANDIN void kxParticleInit(u32, u32) {}
VASK_STANDIN void fadeInit(void) {}
VASK_STANDIN void kxParticleUpdate(u32) {}
VASK_STANDIN void kxParticleDraw(u32, u8) {}
VASK_STANDIN void kxParticleUpdateAll(u32) {}

VASK_STANDIN void kxParticleKill(void*, u32) {}
VASK_STANDIN void KXmodelSetParticleVisibility(void*, u8) {}
VASK_STANDIN void psSetFog(KPL_Fog*) {}
VASK_STANDIN void fn_8016EA88(void) {}
VASK_STANDIN void* kxParticleBankLoad(void*, u32) { return nullptr; }
VASK_STANDIN void kxParticleKillAll(void*) {}

VASK_STANDIN void psRemoveParticle(void) {}
VASK_STANDIN void psRemoveGenerator(void) {}
VASK_STANDIN void psRemoveAppSRT(void) {}

VASK_STANDIN void KXeffectInit(u32) {
  KXgappCreate(KXGAPP_FRAME, 127, nullptr, empty_task);
  KXgappCreate(KXGAPP_FRAME, 128, nullptr, empty_task);
}

}  // extern "C"
