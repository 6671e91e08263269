// The particle drawer's passes: the draw-order walk of the chosen lists, the draw frame
// counter the transform records key their matrices on, the particle fog object, and the
// port's bracket around every drawn particle.
#include "game/ps_disp.h"

#include "game/particle.h"
#include "game/ps_generator.h"
#include "kpl/class.h"
#include "kpl/state.h"
#include "vask/bridge/hooks.h"

namespace {

u8 g_draw_frame = 1;
KPL_Fog* g_fog;

bool drawn(const KPL_Particle* p) { return !(psGetMinSizePC() > p->size) && !(p->kind & PS_KIND_HIDDEN); }

void draw_one(KPL_Particle* p) {
  if (VaskHook_ParticleDraw != nullptr) VaskHook_ParticleDraw(p, (u32(p->bank) << 16) | p->idnum, p->life);
  if (VaskHook_ParticleDraw != nullptr) VaskHook_ParticleDraw(nullptr, 0, 0);
}

}  // namespace

extern "C" {

u8 psGetDrawFrameCounterPC(void) { return g_draw_frame; }

void psDispMain(u32 mask, u32 mode) {
  if (mode == 0) {
    g_draw_frame = u8(g_draw_frame == 255 ? 1 : g_draw_frame + 1);
    return;
  }
  bool any = false;
  for (s32 i = 0; i < PS_NUM_LINK; ++i) {
    if (!(mask & (1u << i))) continue;
    KPL_Particle* first;
    KPL_Particle* second;
    particleSort(i, &first, &second);
    KPL_Particle* p = mode == 1 ? first : second;
    for (; p != nullptr; p = p->next) {
      if (mode == 1 && !(p->kind & PS_KIND_FIRST_PASS)) break;
      if (!drawn(p)) continue;
      any = true;
      draw_one(p);
    }
  }
  if (any) KPL_StateInvalidate(KPL_STATE_ALL);
}

void psSetFog(KPL_Fog* fog) {
  fn_8016EA88();
  g_fog = fog;
  if (fog != nullptr) KPL_ObjRef(fog);
}

void fn_8016EA88(void) {
  if (g_fog != nullptr) KPL_ObjUnref(g_fog);
  g_fog = nullptr;
}

}  // extern "C"
