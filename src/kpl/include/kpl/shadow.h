/* Projected shadows: caster joint trees drawn from a light as a grey silhouette into a small
 * texture, which shadow-receiving materials then project onto themselves. The engine's
 * model shadows fill one per shadow each frame: casters, the camera (projection, interest,
 * light, near and far, a viewing rectangle around the casters), the size, then the render
 * inside the off-screen pass. */
#ifndef KPL_SHADOW_H
#define KPL_SHADOW_H

#include "kpl/class.h"
#include "kpl/cobj.h"
#include "kpl/jobj.h"
#include "kpl/lobj.h"
#include "kpl/tobj.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_Shadow {
  KPL_SList* objects; /* caster joints, one reference each */
  KPL_CObj* camera;
  KPL_TObj* texture; /* its image description is the shadow image */
  f32 scaleS, scaleT, transS, transT;
  BOOL active; /* registered with the receiving materials */
  u8 intensity; /* grey level of the silhouette, 0 black */
  void* user_data;
} KPL_Shadow;

/* The rectangle around the casters as the shadow camera will see it. */
typedef struct KPL_ViewingRect {
  Vec origin;
  Vec up_v, right_v;
  Vec eye_v, eye_vn;
  f32 distance;
  f32 top, bottom, left, right;
  s32 perspective;
} KPL_ViewingRect;

void KPL_ShadowInitAllocData(void);
KPL_ObjAllocData* KPL_ShadowGetAllocData(void);
KPL_Shadow* KPL_ShadowAlloc(void);
void KPL_ShadowSetSize(KPL_Shadow* shadow, u16 width, u16 height);
/* Gives the shadow image back to the engine heap. */
void fn_801B06DC(KPL_Shadow* shadow);
void KPL_ShadowInit(KPL_Shadow* shadow);
void KPL_ShadowSetLight(KPL_Shadow* shadow, KPL_LObj* light, f32 distance);
void KPL_ShadowAddObject(KPL_Shadow* shadow, KPL_JObj* jobj);
/* Null removes every caster. */
void KPL_ShadowDeleteObject(KPL_Shadow* shadow, KPL_JObj* jobj);
void KPL_ShadowSetActive(KPL_Shadow* shadow, BOOL active);
void KPL_ShadowSetDebug(u8 debug);
void KPL_ShadowStartRender(KPL_Shadow* shadow);
void KPL_ShadowEndRender(KPL_Shadow* shadow);
void KPL_ShadowSetViewingRect(KPL_Shadow* shadow, f32 top, f32 bottom, f32 left, f32 right);

void KPL_ViewingRectInit(KPL_ViewingRect* rect, const Vec* position, const Vec* interest, const Vec* up,
                         s32 perspective);
s32 KPL_ViewingRectCheck(const KPL_ViewingRect* rect);
void KPL_ViewingRectAddRect(KPL_ViewingRect* rect, const Vec* position, f32 top, f32 bottom, f32 left, f32 right);

void shadow_stripped_a_assert(f32 a);
void shadow_stripped_radius_assert(f32 radius);

/* Whether the shadow trace (VASK_SHADOW_LOG, "%u-%u", read once) covers the frame. */
BOOL KPL_ShadowLogFrame(u32 frame);

/* Tests: VASK_SHADOW_LOG is read again at its next use. */
void _KPL_ShadowForgetLogSetting(void);

#ifdef __cplusplus
}
#endif

#endif /* KPL_SHADOW_H */
