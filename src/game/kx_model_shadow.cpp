// The projected shadows' per-model settings (receiving surfaces, light, roles) and the
// settings all shadows share (texture size, intensity, distance threshold, extents).
#include <string.h>

#include "game/kx_light.h"
#include "game/kx_mem.h"
#include "game/kx_model.h"
#include "kpl/lobj.h"

namespace {

constexpr u32 kShadowFlagShift = 28;

}  // namespace

extern "C" {

u32 _modelShadowXsize = 384;
u32 _modelShadowYsize = 384;
u8 lbl_8047AB94 = 128;
f32 lbl_8047AB88 = 0.0f;
u32 lbl_8047AB84 = 0;
u32 lbl_8047AB80 = 0;

void modelShadowInit(void) {
  _modelShadowXsize = 384;
  _modelShadowYsize = 384;
  lbl_8047AB94 = 128;
  lbl_8047AB88 = 0.0f;
  lbl_8047AB84 = 0;
}

void modelShadowFreeModelList(KXmodel* m) {
  if (m == nullptr) return;
  if (m->shadowSurfaceHandle != 0) {
    fn_800E24B0(m->shadowSurfaceHandle);
    KXmemFree(m->shadowSurfaceHandle);
  }
  m->shadowSurfaceHandle = 0;
  m->shadowSurfaces = nullptr;
  m->shadowSurfaceCount = 0;
}

void KXmodelSetShadowSurface(KXmodel* m, s32 count, const u32* list) {
  if (m == nullptr) return;
  if (count < 0) count = 0;
  if (u32(count) != m->shadowSurfaceCount) {
    // The count always describes the block: a freed block leaves no surfaces, and a new
    // one is made only when there is a list to fill it.
    modelShadowFreeModelList(m);
    if (count == 0 || list == nullptr) return;
    const u16 handle = KXmemAlloc(u32(count) * 4, 32);
    u32* block = handle != 0 ? static_cast<u32*>(KXmemLock(handle)) : nullptr;
    if (block == nullptr) {
      if (handle != 0) KXmemFree(handle);
      return;  // no memory: the model has no surfaces
    }
    m->shadowSurfaceHandle = handle;
    m->shadowSurfaces = block;
    m->shadowSurfaceCount = u32(count);
  }
  if (list != nullptr && m->shadowSurfaces != nullptr) memcpy(m->shadowSurfaces, list, m->shadowSurfaceCount * 4);
}

void KXmodelSetShadowLight(KXmodel* m, KXlight* light) {
  if (m == nullptr) return;
  const bool casts = light != nullptr && (KPL_LObjGetFlags(light->lobj) & LOBJ_TYPE_MASK) != 0;
  m->shadowLight = casts ? light : nullptr;
}

void KXmodelSetShadowFlags(KXmodel* m, u32 mask) {
  if (m != nullptr) m->flags |= (mask & 7u) << kShadowFlagShift;
}

void KXmodelClearShadowFlags(KXmodel* m, u32 mask) {
  if (m != nullptr) m->flags &= ~((mask & 7u) << kShadowFlagShift);
}

void KXmodelSetShadowTextureSize(s32 width, s32 height) {
  width += width & 1;
  height += height & 1;
  if (width < 2 || width > 640 || height < 2 || height > 480) return;
  _modelShadowXsize = u32(width);
  _modelShadowYsize = u32(height);
}

void KXmodelSetShadowBoundExpansion(u32 extent, u32 single) {
  lbl_8047AB84 = extent;
  lbl_8047AB80 = single;
}

void KXmaterialSetDistanceThreshold(f32 distance) { lbl_8047AB88 = distance * distance; }

}  // extern "C"
