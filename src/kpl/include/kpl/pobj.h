/* Polygon objects: one display list of a display object with its vertex descriptions and
 * how its vertices follow joints: rigidly (one or two joints), by blending shapes, or by
 * envelopes of weighted joints. Ready display lists go to GX whole; shape sets are blended
 * on the CPU and sent vertex by vertex. Vertex arrays, descriptors and joint matrices are
 * not sent again while consecutive polygons share them. */
#ifndef KPL_POBJ_H
#define KPL_POBJ_H

#include "kpl/aobj.h"
#include "kpl/class.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_PObjDesc KPL_PObjDesc; /* 24 bytes, big-endian */
typedef struct KPL_ShapeAnim KPL_ShapeAnim; /* 8 bytes, big-endian */

typedef struct KPL_PObjInfo {
  KPL_ClassInfo parent;
  void (*disp)(KPL_PObj* pobj, const Mtx vmtx, const Mtx pmtx, u32 rendermode);
  void (*setup_mtx)(KPL_PObj* pobj, const Mtx vmtx, const Mtx pmtx, u32 rendermode);
  s32 (*load)(KPL_PObj* pobj, const KPL_PObjDesc* desc);
  KPL_ObjUpdateFunc update;
} KPL_PObjInfo;

extern KPL_PObjInfo kplPObj;

/* Entries of the blending buffers (positions, normals). */
#define KPL_SHAPE_BUFFER_SIZE 2000u

KPL_PObj* KPL_PObjAlloc(void);
/* Forgets the blending buffers, which the next blended draw takes from the library's heap. */
void KPL_PObjInitAllocData(void);
void KPL_PObjSetDefaultClass(KPL_ClassInfo* info);
KPL_PObj* KPL_PObjLoadDesc(const KPL_PObjDesc* desc);
void KPL_PObjResolveRefs(KPL_PObj* pobj, const KPL_PObjDesc* desc);
void KPL_PObjResolveRefsAll(KPL_PObj* pobj, const KPL_PObjDesc* desc);
void KPL_PObjRemove(KPL_PObj* pobj);
void KPL_PObjRemoveAll(KPL_PObj* pobj);
void KPL_PObjAddAnim(KPL_PObj* pobj, const KPL_ShapeAnim* anim);
void KPL_PObjAddAnimAll(KPL_PObj* pobj, const KPL_ShapeAnim* anim);
void KPL_PObjReqAnimAllByFlags(KPL_PObj* pobj, f32 frame, u32 flags);
void KPL_PObjAnim(KPL_PObj* pobj);
void KPL_PObjAnimAll(KPL_PObj* pobj);
void KPL_PObjDisp(KPL_PObj* pobj, const Mtx vmtx, const Mtx pmtx, u32 rendermode);
void KPL_ClearVtxDesc(void);
void KPL_PObjClearMtxMark(void* obj, u32 mark);
void KPL_PObjSetMtxMark(s32 slot, void* obj, u32 mark);
void KPL_PObjGetMtxMark(s32 slot, void** obj, u32* mark);
void KPL_PObjCountVertices(const KPL_PObj* pobj, u32* vertices, u32* triangles);

#ifdef __cplusplus
}
#endif

#endif /* KPL_POBJ_H */
