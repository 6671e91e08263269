// The drawing services the graphics layer lends the scene graph (kpl/engine.h): the
// projection of world points and the immediate drawing the model bounds' debug frames use.
// The table the start-up registered is completed, not replaced, so its other services stay.
#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kpl/engine.h"

namespace {

KPL_Engine s_engine;

// The library declares these calls with its own types.
s32 world_to_screen(const Vec* world, Vec* screen) {
  return gfxWorldToScreen(reinterpret_cast<const KXvec*>(world), reinterpret_cast<KXvec*>(screen));
}
void set_vtx_desc(void* descriptor) { gfxSetVtxDesc(static_cast<KXVtxDesc*>(descriptor)); }

}  // namespace

extern "C" void gfxRegisterSceneGraphServices(void) {
  const KPL_Engine* current = KPL_GetEngine();
  if (current != &s_engine) s_engine = current != nullptr ? *current : KPL_Engine{};
  s_engine.world_to_screen = world_to_screen;
  s_engine.load_active_camera = _cameraLoadCameraMatrix;
  s_engine.gfx_set_flags = gfxSetFlags;
  s_engine.gfx_clear_flags = gfxClearFlags;
  s_engine.gfx_set_cull_mode = gfxSetCullMode;
  s_engine.gfx_set_blend_mode = gfxSetBlendMode;
  s_engine.gfx_set_vtx_desc = set_vtx_desc;
  s_engine.gfx_set_primitive = gfxSetPrimitive;
  s_engine.gfx_begin = gfxBegin;
  s_engine.gfx_vtx_pos = gfxVtxPos;
  s_engine.gfx_vtx_color4u8 = gfxVtxColor4u8;
  s_engine.gfx_end = gfxEnd;
  KPL_SetEngine(&s_engine);
}
