/* Drawing joint trees and the display objects that hang on joints (one material with its
 * polygons): the walk that skips subtrees without polygons of the wanted kind, position
 * matrices with billboards, the skeleton helpers of skinning, the screen-erase quad, the
 * deferred depth-sorted lists. */
#ifndef KPL_DOBJ_H
#define KPL_DOBJ_H

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/jobj.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A display-object description (16 bytes, big-endian, in an archive). */
typedef struct KPL_DObjDesc KPL_DObjDesc;

typedef struct KPL_DObjInfo {
  KPL_ClassInfo parent;
  void (*disp)(KPL_DObj* dobj, const Mtx vmtx, const Mtx pmtx, u32 rendermode);
  s32 (*load)(KPL_DObj* dobj, const KPL_DObjDesc* desc);
  KPL_ObjUpdateFunc update;
} KPL_DObjInfo;

extern KPL_DObjInfo kplDObj;

/* Transparency kinds. */
#define KPL_TRSP_OPA 1u
#define KPL_TRSP_XLU 2u
#define KPL_TRSP_TEXEDGE 4u
#define KPL_TRSP_ALL 7u

/* Render-mode word bit of the shadow pass: materials are neither set up nor unset. */
#define KPL_RENDER_SHADOW 0x4000000u

#define DOBJ_HIDDEN 0x1u

/* ---- Drawing ------------------------------------------------------------------------- */

/* Joints drawn since the count was last cleared (the engine's layer log reads and clears it). */
extern u32 pc_jobj_disp_count;

/* A null view matrix means the current camera's. */
void KPL_JObjDispAll(KPL_JObj* jobj, const Mtx vmtx, u32 trsp_mask, u32 rendermode);
void KPL_JObjDisp(KPL_JObj* jobj, const Mtx vmtx, u32 trsp_mask, u32 rendermode);
void KPL_JObjSetSPtclCallback(KPL_JObjPtclCallback callback);
void KPL_JObjDispDObj(KPL_JObj* jobj, const Mtx vmtx, const Mtx pmtx, u32 trsp_mask, u32 rendermode);
void KPL_JObjMakePositionMtx(KPL_JObj* jobj, const Mtx vmtx, Mtx pmtx);
KPL_JObj* KPL_JObjFindSkeleton(KPL_JObj* jobj);
MtxPtr _KPL_mkEnvelopeModelNodeMtx(KPL_JObj* jobj, Mtx result);
void KPL_SetEraseColor(u8 r, u8 g, u8 b, u8 a);
void KPL_EraseRect(f32 top, f32 bottom, f32 left, f32 right, f32 z, s32 color, s32 alpha, s32 depth);

void KPL_ZListInitAllocData(void);
KPL_ObjAllocData* KPL_ZListGetAllocData(void);
void _KPL_ZListClear(void);
void _KPL_ZListSort(void);
void _KPL_ZListDisp(void);
void _KPL_DispForgetMemory(void);

/* ---- Display objects ----------------------------------------------------------------- */

KPL_DObj* KPL_DObjAlloc(void);
KPL_DObj* KPL_DObjLoadDesc(const KPL_DObjDesc* desc);
void KPL_DObjResolveRefs(KPL_DObj* dobj, const KPL_DObjDesc* desc);
void KPL_DObjResolveRefsAll(KPL_DObj* dobj, const KPL_DObjDesc* desc);
void KPL_DObjDisp(KPL_DObj* dobj, const Mtx vmtx, const Mtx pmtx, u32 rendermode);
void KPL_DObjRemoveAll(KPL_DObj* dobj);
void KPL_DObjSetCurrent(KPL_DObj* dobj);
KPL_DObj* KPL_DObjGetCurrent(void);
void KPL_DObjAddAnim(KPL_DObj* dobj, const u8* matanim, const u8* shapeanimdobj);
void KPL_DObjAddAnimAll(KPL_DObj* dobj, const u8* matanim, const u8* shapeanimdobj);
void KPL_DObjReqAnimAllByFlags(KPL_DObj* dobj, f32 frame, u32 flags);
void KPL_DObjAnim(KPL_DObj* dobj);
void KPL_DObjAnimAll(KPL_DObj* dobj);
void KPL_DObjCountVertices(const KPL_DObj* dobj, u32* vertices, u32* triangles);

#ifdef __cplusplus
}
#endif

#endif /* KPL_DOBJ_H */
