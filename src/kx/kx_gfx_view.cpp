// What the immediate-mode layer takes from the active camera: its matrices, world points
// projected onto the 640x480 screen, and the room's fog, which also sets the erase colour.
#include <string.h>

#include "kx/kx_camera.h"
#include "kx/kx_gfx.h"
#include "kpl/class.h"
#include "kpl/state.h"
#include "particle/ps_disp.h"
#include "pelorin/gx.h"

namespace {

Mtx s_inverse;

// GXProject's projection parameters: the kind (perspective), then the six elements that a
// perspective projection uses.
void projection_params(const f32 (*p)[4], f32 pm[7]) {
  pm[0] = f32(GX_PERSPECTIVE);
  pm[1] = p[0][0], pm[2] = p[0][2], pm[3] = p[1][1], pm[4] = p[1][2], pm[5] = p[2][2], pm[6] = p[2][3];
}

struct Projector {
  MtxPtr view;
  f32 pm[7];
  f32 behindZ;
  f32 vp[6] = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};

  bool ready() {
    view = gfxGetCameraMatrix(0);
    MtxPtr proj = gfxGetCameraMatrix(2);
    if (view == nullptr || proj == nullptr) return false;
    projection_params(proj, pm);
    behindZ = proj[2][3];
    return true;
  }
  // False for a point at or behind the camera's plane.
  bool project(const KXvec& p, KXvec* out) const {
    const f32 z = view[2][0] * p.x + view[2][1] * p.y + view[2][2] * p.z + view[2][3];
    if (z >= behindZ) return false;
    GXProject(p.x, p.y, p.z, view, pm, vp, &out->x, &out->y, &out->z);
    return true;
  }
};

}  // namespace

extern "C" {

MtxPtr gfxGetCameraMatrix(u32 mode) {
  KXRenderCamera* camera = KXcameraGetActiveCamera();
  if (camera == nullptr) return nullptr;
  switch (mode) {
    case 0: return KXcameraGetMatrixPtr(camera);
    case 1: return KXcameraGetInvMatrixPtr(camera, s_inverse);
    case 2: return KXcameraGetProjMatrixPtr(camera);
    default: return nullptr;
  }
}

s32 gfxWorldToScreen(const KXvec* point, KXvec* screen) {
  Projector p;
  if (!p.ready()) return 0;
  return p.project(*point, screen) ? 2 : 1;
}

s32 gfxProjectPoint(const KXvec* points, KXvec* screen, s32 count) {
  Projector p;
  if (!p.ready()) return 0;
  bool behind = false;
  for (s32 i = 0; i < count; ++i) {
    if (!p.project(points[i], &screen[i])) {
      screen[i].set(1.0f, 1.0f, 1.0f);
      behind = true;
    }
  }
  return behind ? 3 : 2;
}

void gfxSetFog(const void* desc) {
  if (lbl_8047AA8C != nullptr) KPL_ObjUnref(lbl_8047AA8C);
  lbl_8047AA8C = nullptr;
  if (desc == nullptr) {
    KPL_FogSet(nullptr);
    fn_8016EA88();
    return;
  }
  KPL_Fog* fog = KPL_FogLoadDesc(static_cast<const KPL_FogDesc*>(desc));
  lbl_8047AA8C = fog;
  psSetFog(fog);
  if (fog == nullptr) return;
  KXgfxState* st = kxgfxState;
  const u8 c[4] = {fog->color.r, fog->color.g, fog->color.b, fog->color.a};
  memcpy(st->eraseColor, c, 4);
  st->eraseEnabled = (c[0] | c[1] | c[2] | c[3]) != 0 ? 1 : 0;
}

}  // extern "C"
