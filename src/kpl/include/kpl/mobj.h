/* Material objects: how the polygons of one display object are coloured (colour and alpha
 * sources, lighting, textures, specular light, the pixel engine). A material compiles its
 * colour computation once into TEV stages and is set up before each polygon group it
 * draws; the engine's material layer derives its own class from this one. */
#ifndef KPL_MOBJ_H
#define KPL_MOBJ_H

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/state.h"
#include "kpl/texp.h"
#include "kpl/tobj.h"
#include "pelorin/gx_struct.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_MObjDesc KPL_MObjDesc; /* 24 bytes, big-endian */
typedef struct KPL_MatAnim KPL_MatAnim; /* 16 bytes, big-endian */

typedef struct KPL_Material {
  GXColor ambient;
  GXColor diffuse;
  GXColor specular;
  f32 alpha;
  f32 shininess;
} KPL_Material;

typedef struct KPL_MObj {
  KPL_Obj parent;
  u32 rendermode;
  KPL_TObj* tobj;
  KPL_Material* mat;
  KPL_PEDesc* pe;
  KPL_AObj* aobj;
  KPL_TevDesc* tevdesc;
  KPL_TExp* texp;
} KPL_MObj;

typedef struct KPL_MObjInfo {
  KPL_ClassInfo parent;
  void (*setup)(KPL_MObj* mobj, u32 rendermode);
  s32 (*load)(KPL_MObj* mobj, const KPL_MObjDesc* desc);
  KPL_TExp* (*make_texp)(KPL_MObj* mobj, KPL_TObj* tobj, KPL_TExp** list);
  void (*setup_tev)(KPL_MObj* mobj, KPL_TObj* tobj, u32 rendermode);
  KPL_ObjUpdateFunc update;
  void (*unset)(KPL_MObj* mobj, u32 rendermode);
} KPL_MObjInfo;

extern KPL_MObjInfo kplMObj;

KPL_MObj* KPL_MObjLoadDesc(const KPL_MObjDesc* desc);
KPL_MObj* KPL_MObjAlloc(void);
void KPL_MObjSetDefaultClass(KPL_ClassInfo* info);
KPL_Material* KPL_MaterialAlloc(void);
void KPL_MObjCompileTev(KPL_MObj* mobj);
void KPL_MObjSetup(KPL_MObj* mobj, u32 rendermode);
void KPL_MObjUnset(KPL_MObj* mobj, u32 rendermode);
u32 KPL_MObjGetFlags(const KPL_MObj* mobj);
void KPL_MObjSetFlags(KPL_MObj* mobj, u32 flags);
void KPL_MObjClearFlags(KPL_MObj* mobj, u32 flags);
void KPL_MObjSetAlpha(KPL_MObj* mobj, f32 alpha);
KPL_TObj* KPL_MObjGetTObj(KPL_MObj* mobj);
void KPL_MObjAddTObj(KPL_MObj* mobj, KPL_TObj* tobj);
void KPL_MObjAddTObjNext(KPL_MObj* mobj, KPL_TObj* tobj, KPL_TObj* next);
void KPL_MObjSetCurrent(KPL_MObj* mobj);
void KPL_MObjAddAnim(KPL_MObj* mobj, const KPL_MatAnim* matanim);
void KPL_MObjReqAnimByFlags(KPL_MObj* mobj, f32 frame, u32 flags);
void KPL_MObjAnim(KPL_MObj* mobj);
void KPL_MObjRemove(KPL_MObj* mobj);
void KPL_MObjAddShadowTexture(KPL_TObj* tobj);
void KPL_MObjDeleteShadowTexture(KPL_TObj* tobj);

#ifdef __cplusplus
}
#endif

#endif /* KPL_MOBJ_H */
