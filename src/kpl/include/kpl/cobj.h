/* Camera objects: eye and interest world objects, roll or up vector, viewport and scissor
 * in 640x480 screen units, near and far planes and one of three projections. Making a
 * camera current loads viewport, scissor and projection for the render pass, builds the
 * viewing matrix and tells the port. */
#ifndef KPL_COBJ_H
#define KPL_COBJ_H

#include "kpl/aobj.h"
#include "kpl/archive.h"
#include "kpl/class.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Left incomplete here, so includers can only pass its address on. The two sizes differ by 8
   bytes, the same as the gap between the two floats of a perspective and the four of a frustum or
   ortho projection. */
typedef struct KPL_CObjDesc KPL_CObjDesc; /* 56 or 64 bytes, big-endian */
typedef struct KPL_CameraAnim KPL_CameraAnim; /* 12 bytes, big-endian */

/* Kinds start at 1, so a zeroed projection_type matches none of them. */
#define PROJ_PERSPECTIVE 1u
#define PROJ_FRUSTUM 2u
#define PROJ_ORTHO 3u

/* Independent bits of one flags word: test them with a mask, not by equality. */
#define COBJ_UPVECTOR 0x1u
#define COBJ_MTX_FROZEN 0x2u
#define COBJ_MTX_DIRTY 0x40000000u
#define COBJ_INV_DIRTY 0x80000000u

/* Holds edges, not a corner and a size: the full 640x480 screen is 0, 640, 0, 480, with both x
   values first. */
typedef struct KPL_RectF32 {
  f32 xmin, xmax, ymin, ymax;
} KPL_RectF32;

typedef struct KPL_RectS16 {
  s16 xmin, xmax, ymin, ymax;
} KPL_RectS16;

/* Unsigned, so an edge left of or above the screen must be clamped to 0 before it is stored; -1
   would become 65535. */
typedef struct Scissor {
  u16 left, right, top, bottom;
} Scissor;

/* The base object comes first, so a camera's address is also its KPL_Obj address, as the generic
   reference-count functions need. */
struct KPL_CObj {
  KPL_Obj parent;
  u32 flags;
  KPL_RectF32 viewport;
  Scissor scissor;
  /* Eye and interest are held by pointer, so moving a world object that two cameras share moves
     both views. */
  KPL_WObj* eyepos;
  KPL_WObj* interest;
  /* roll occupies the same bytes as up.x, so storing either one destroys the other. */
  union {
    f32 roll;
    Vec up;
  } u;
  f32 near;
  f32 far;
  /* projection_type tells which member is valid. Read through the wrong one, a perspective of fov
     30 and aspect 1.5 looks like a frustum with top 30 and bottom 1.5. */
  union {
    struct {
      f32 fov;
      f32 aspect;
    } perspective;
    struct {
      f32 top, bottom, left, right;
    } frustum;
    struct {
      f32 top, bottom, left, right;
    } ortho;
  } projection_param;
  u8 projection_type;
  Mtx view_mtx;
  KPL_AObj* aobj;
  /* Only a pointer, unlike view_mtx, whose storage is inside the camera. */
  MtxPtr proj_mtx;
};

typedef struct KPL_CObj KPL_CObj;

typedef struct KPL_CObjInfo {
  KPL_ClassInfo parent;
  s32 (*load)(KPL_CObj* cobj, const KPL_CObjDesc* desc);
  KPL_ObjUpdateFunc update;
} KPL_CObjInfo;

extern KPL_CObjInfo kplCObj;

/* The viewport-load function: (jitter, left, top, width, height, near z, far z). */
typedef void (*KPL_CObjViewportFunc)(s32 jitter, f32 left, f32 top, f32 width, f32 height, f32 nearz, f32 farz);

KPL_CObj* KPL_CObjAlloc(void);
KPL_CObj* KPL_CObjLoadDesc(const KPL_CObjDesc* desc);
void KPL_CObjAddAnim(KPL_CObj* cobj, const KPL_CameraAnim* anim);
void KPL_CObjRemoveAnimByFlags(KPL_CObj* cobj, u32 flags);
void KPL_CObjRemoveAnim(KPL_CObj* cobj);
void KPL_CObjReqAnim(KPL_CObj* cobj, f32 frame);
void KPL_CObjAnim(KPL_CObj* cobj);
KPL_WObj* KPL_CObjGetEyePositionWObj(KPL_CObj* cobj);
KPL_WObj* KPL_CObjGetInterestWObj(KPL_CObj* cobj);
void KPL_CObjGetEyePosition(KPL_CObj* cobj, Vec* pos);
void KPL_CObjSetEyePosition(KPL_CObj* cobj, const Vec* pos);
void KPL_CObjGetInterest(KPL_CObj* cobj, Vec* pos);
void KPL_CObjSetInterest(KPL_CObj* cobj, const Vec* pos);
/* Check the result before using out: an eye and interest at the same point define no direction. */
BOOL KPL_CObjGetEyeVector(KPL_CObj* cobj, Vec* out);
f32 KPL_CObjGetEyeDistance(KPL_CObj* cobj);
BOOL KPL_CObjGetUpVector(KPL_CObj* cobj, Vec* out);
void KPL_CObjSetUpVector(KPL_CObj* cobj, const Vec* up);
void KPL_CObjSetRoll(KPL_CObj* cobj, f32 roll);
void KPL_CObjSetMtxDirty(KPL_CObj* cobj);
f32 KPL_CObjGetFov(const KPL_CObj* cobj);
void KPL_CObjSetFov(KPL_CObj* cobj, f32 fov);
f32 KPL_CObjGetAspect(const KPL_CObj* cobj);
void KPL_CObjSetAspect(KPL_CObj* cobj, f32 aspect);
f32 KPL_CObjGetTop(const KPL_CObj* cobj);
f32 KPL_CObjGetBottom(const KPL_CObj* cobj);
f32 KPL_CObjGetLeft(const KPL_CObj* cobj);
f32 KPL_CObjGetRight(const KPL_CObj* cobj);
f32 KPL_CObjGetNear(const KPL_CObj* cobj);
void KPL_CObjSetNear(KPL_CObj* cobj, f32 near);
f32 KPL_CObjGetFar(const KPL_CObj* cobj);
void KPL_CObjSetFar(KPL_CObj* cobj, f32 far);
void KPL_CObjSetScissor(KPL_CObj* cobj, const Scissor* scissor);
void KPL_CObjSetScissorx4(KPL_CObj* cobj, u16 left, u16 right, u16 top, u16 bottom);
void KPL_CObjSetViewport(KPL_CObj* cobj, const KPL_RectS16* viewport);
void KPL_CObjSetViewportfx4(KPL_CObj* cobj, f32 left, f32 right, f32 top, f32 bottom);
u8 KPL_CObjGetProjectionType(const KPL_CObj* cobj);
void KPL_CObjSetProjectionType(KPL_CObj* cobj, u8 type);
void KPL_CObjSetPerspective(KPL_CObj* cobj, f32 fov, f32 aspect);
/* Top and bottom come first here, but left and right come first in KPL_CObjSetViewportfx4. All are
   f32, so a mix-up still compiles. */
void KPL_CObjSetFrustum(KPL_CObj* cobj, f32 top, f32 bottom, f32 left, f32 right);
void KPL_CObjSetOrtho(KPL_CObj* cobj, f32 top, f32 bottom, f32 left, f32 right);
void KPL_CObjGetPerspective(const KPL_CObj* cobj, f32* fov, f32* aspect);
void KPL_CObjGetOrtho(const KPL_CObj* cobj, f32* top, f32* bottom, f32* left, f32* right);
void KPL_CObjSetFlags(KPL_CObj* cobj, u32 flags);
void KPL_CObjClearFlags(KPL_CObj* cobj, u32 flags);
void KPL_CObjSetupViewingMtx(KPL_CObj* cobj);
MtxPtr KPL_CObjGetViewingMtxPtr(KPL_CObj* cobj);
void KPL_CObjGetViewingMtx(KPL_CObj* cobj, Mtx out);
MtxPtr KPL_CObjGetInvViewingMtxPtrDirect(KPL_CObj* cobj);
/* Call it after KPL_StartRender, since the current pass decides how viewport, scissor and
   projection are loaded. Drawing calls given a null view matrix then use this camera. */
BOOL KPL_CObjSetCurrent(KPL_CObj* cobj);
KPL_CObj* KPL_CObjGetCurrent(void);
void KPL_CObjEndCurrent(void);
void fn_80196C3C(KPL_CObjViewportFunc func);
/* Has the KPL_CObjViewportFunc signature. It takes sizes where the camera stores edges: xmin 100
   and xmax 420 make a width of 320. */
void fn_80196C54(s32 jitter, f32 left, f32 top, f32 width, f32 height, f32 nearz, f32 farz);
u32 makeProjectionMtx(KPL_CObj* cobj, Mtx44 m);

#ifdef __cplusplus
}
#endif

#endif /* KPL_COBJ_H */
