/* Light objects: ambient, infinite, point and spot lights with positions held in world
 * objects. Lights that shine are kept in the current-light list; once per camera they get
 * hardware slots (eight, plus the ambient one), are carried into eye space and loaded, and
 * leave the light masks the channel set-up reads. */
#ifndef KPL_LOBJ_H
#define KPL_LOBJ_H

#include "kpl/aobj.h"
#include "kpl/archive.h"
#include "kpl/class.h"
#include "pelorin/gx_struct.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Left incomplete here, so code that includes this header can pass a stored description around but
   cannot read its big-endian fields as host values. */
typedef struct KPL_LightDesc KPL_LightDesc; /* 28 bytes, big-endian */
typedef struct KPL_LightAnim KPL_LightAnim; /* 16 bytes, big-endian */
typedef struct KPL_CObj KPL_CObj;

/* The four types are numbers in the low two bits, not separate flags: a spot (3) has the bits of
   both infinite (1) and point (2). Mask with LOBJ_TYPE_MASK and compare; testing flags &
   LOBJ_POINT would also accept a spot. */
#define LOBJ_AMBIENT 0u
#define LOBJ_INFINITE 1u
#define LOBJ_POINT 2u
#define LOBJ_SPOT 3u
#define LOBJ_TYPE_MASK 0x3u
#define LOBJ_DIFFUSE 0x4u
#define LOBJ_SPECULAR 0x8u
#define LOBJ_ALPHA 0x10u
#define LOBJ_HIDDEN 0x20u
#define LOBJ_RAW_PARAM 0x40u
#define LOBJ_DIFF_DIRTY 0x80u
#define LOBJ_SPEC_DIRTY 0x100u

/* One bit above the eight GX light ids, which run from 1 (GX_LIGHT0) to 128 (GX_LIGHT7), so the
   ambient light cannot be mistaken for a hardware slot. */
#define KPL_LIGHT_AMBIENT_ID 256u

typedef struct KPL_LObj {
  KPL_Obj parent;
  /* Sixteen bits wide, while the flag functions take and return u32: a new flag must stay at or
     below 0x8000 to fit. */
  u16 flags;
  u16 priority;
  struct KPL_LObj* next;
  GXColor color;
  GXColor hw_color;
  KPL_WObj* position;
  KPL_WObj* interest;
  /* The three views share storage, so writing one overwrites the others. Point and spot have the
     same layout; in attn, a0 lies over cutoff, a2 over ref_br and k0 over ref_dist. */
  union {
    struct {
      f32 cutoff;
      u32 point_func;
      f32 ref_br;
      f32 ref_dist;
      u32 dist_func;
    } point;
    struct {
      f32 cutoff;
      u32 spot_func;
      f32 ref_br;
      f32 ref_dist;
      u32 dist_func;
    } spot;
    struct {
      f32 a0, a1, a2;
      f32 k0, k1, k2;
    } attn;
  } u;
  f32 shininess;
  Vec lvec;
  KPL_AObj* aobj;
  u32 id;
  GXLightObj lightobj;
  /* Separate from id and lightobj, so the specular GX light can be held beside the ordinary one. */
  s32 spec_id;
  GXLightObj spec_lightobj;
} KPL_LObj;

typedef struct KPL_LObjInfo {
  KPL_ClassInfo parent;
  s32 (*load)(KPL_LObj* lobj, const KPL_LightDesc* desc);
  KPL_ObjUpdateFunc update;
} KPL_LObjInfo;

extern KPL_LObjInfo kplLObj;

KPL_ClassInfo* KPL_LObjGetDefaultClass(void);
KPL_LObj* KPL_LObjAlloc(void);
KPL_LObj* KPL_LObjLoadDesc(const KPL_LightDesc* desc);
void KPL_LObjAddAnim(KPL_LObj* lobj, const KPL_LightAnim* anim);
void KPL_LObjAddAnimAll(KPL_LObj* lobj, const KPL_LightAnim* anim);
void KPL_LObjRemoveAnimByFlags(KPL_LObj* lobj, u32 flags);
void KPL_LObjRemoveAnim(KPL_LObj* lobj);
void KPL_LObjRemoveAnimAll(KPL_LObj* lobj);
void KPL_LObjReqAnim(KPL_LObj* lobj, f32 frame);
void KPL_LObjReqAnimAll(KPL_LObj* lobj, f32 frame);
void KPL_LObjAnim(KPL_LObj* lobj);
void KPL_LObjAnimAll(KPL_LObj* lobj);
u32 KPL_LObjGetFlags(const KPL_LObj* lobj);
void KPL_LObjSetFlags(KPL_LObj* lobj, u32 flags);
void KPL_LObjClearFlags(KPL_LObj* lobj, u32 flags);
u32 KPL_LObjGetType(const KPL_LObj* lobj);
void KPL_LObjSetColor(KPL_LObj* lobj, GXColor color);
GXColor KPL_LObjGetColor(const KPL_LObj* lobj);
void KPL_LObjSetSpot(KPL_LObj* lobj, f32 cutoff, u32 spot_func);
/* Takes the distance before the brightness, the reverse of the field order in the union. Both are
   f32, so swapped arguments compile without a warning. */
void KPL_LObjSetDistAttn(KPL_LObj* lobj, f32 ref_dist, f32 ref_br, u32 dist_func);
void KPL_LObjSetAttnA(KPL_LObj* lobj, f32 a0, f32 a1, f32 a2);
void KPL_LObjSetAttnK(KPL_LObj* lobj, f32 k0, f32 k1, f32 k2);
void KPL_LObjSetAttn(KPL_LObj* lobj, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void KPL_LObjSetPosition(KPL_LObj* lobj, const Vec* pos);
void KPL_LObjSetInterest(KPL_LObj* lobj, const Vec* interest);
s32 KPL_LObjGetPosition(KPL_LObj* lobj, Vec* pos);
s32 KPL_LObjGetInterest(KPL_LObj* lobj, Vec* interest);
KPL_WObj* KPL_LObjGetPositionWObj(KPL_LObj* lobj);
KPL_WObj* KPL_LObjGetInterestWObj(KPL_LObj* lobj);
void KPL_LObjSetPositionWObj(KPL_LObj* lobj, KPL_WObj* wobj);
void KPL_LObjSetInterestWObj(KPL_LObj* lobj, KPL_WObj* wobj);
void KPL_LObjGetLightVector(KPL_LObj* lobj, Vec* dir);
void KPL_LObjAddCurrent(KPL_LObj* lobj);
void KPL_LObjAddCurrentAll(KPL_LObj* lobj);
void KPL_LObjDeleteCurrent(KPL_LObj* lobj);
void KPL_LObjDeleteCurrentAll(KPL_LObj* lobj);
void KPL_LObjRemoveAll(KPL_LObj* lobj);
void KPL_LObjUnrefThis(KPL_LObj* lobj);
KPL_LObj* KPL_LObjGetCurrentByType(u32 kind);
void KPL_LObjClearActive(void);
s32 KPL_LObjGetNbActive(void);
KPL_LObj* KPL_LObjGetActiveByIndex(s32 index);
KPL_LObj* KPL_LObjGetActiveByID(u32 id);
/* GX light ids are single bits, not counts: GX_LIGHT3 is 8, so an id must be converted before it
   can serve as an index. */
u32 KPL_LightID2Index(u32 id);
s32 KPL_Index2LightID(u32 index);
u32 KPL_LObjGetLightMaskDiffuse(void);
u32 KPL_LObjGetLightMaskAttnFunc(void);
u32 KPL_LObjGetLightMaskAlpha(void);
u32 KPL_LObjGetLightMaskSpecular(void);
void KPL_LObjSetup(KPL_CObj* cobj);
void KPL_LObjSetupSpecularInit(const Mtx pmtx);
/* Shininess is an argument because GX expresses it through the light's attenuation coefficients,
   which therefore depend on the surface drawn. */
void KPL_LObjSetupSpecular(KPL_LObj* lobj, GXColor color, f32 shininess);

#ifdef __cplusplus
}
#endif

#endif /* KPL_LOBJ_H */
