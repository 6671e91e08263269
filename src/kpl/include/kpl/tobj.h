/* Texture objects: one image placed on a material (where its coordinates come from, its
 * matrix, how it blends with what the material computed so far, its palette, filters and
 * level of detail, a small TEV program of its own, its animation). Image, palette and LOD
 * records stay big-endian in the archive and are converted where used. */
#ifndef KPL_TOBJ_H
#define KPL_TOBJ_H

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "kpl/texp.h"
#include "pelorin/gx_struct.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KPL_TObjDesc KPL_TObjDesc; /* 92 bytes, big-endian */
typedef struct KPL_TexAnim KPL_TexAnim; /* 24 bytes, big-endian */
typedef struct KPL_ImageDesc KPL_ImageDesc; /* 24 bytes, big-endian */
typedef struct KPL_TlutDesc KPL_TlutDesc; /* 16 bytes, big-endian */
typedef struct KPL_TexLODDesc KPL_TexLODDesc; /* 16 bytes, big-endian */
typedef struct KPL_TObjTevDesc KPL_TObjTevDesc; /* 32 bytes */

/* Coordinate modes (flags bits 0-3). */
#define TEX_COORD_UV 0u
#define TEX_COORD_REFLECTION 1u
#define TEX_COORD_HILIGHT 2u
#define TEX_COORD_SHADOW 3u
#define TEX_COORD_TOON 4u
#define TEX_COORD_CAMERA 5u
#define TEX_COORD_SCREEN 6u
#define TEX_COORD_MASK 0xFu
#define TEX_LIGHTMAP_DIFFUSE 0x10u
#define TEX_LIGHTMAP_SPECULAR 0x20u
#define TEX_LIGHTMAP_AMBIENT 0x40u
#define TEX_LIGHTMAP_EXT 0x80u
#define TEX_SHADOW_RUN 0x100u
#define TEX_BUMP 0x1000000u
#define TEX_MTX_DIRTY 0x80000000u

typedef struct KPL_Tlut {
  u8* lut;
  u32 fmt;
  u32 tlut_name;
  u16 n_entries;
} KPL_Tlut;

typedef struct KPL_TObjTev {
  u8 color_op, alpha_op, color_bias, alpha_bias, color_scale, alpha_scale, color_clamp, alpha_clamp;
  u8 color_a, color_b, color_c, color_d;
  u8 alpha_a, alpha_b, alpha_c, alpha_d;
  GXColor konst, tev0, tev1;
  u32 active; /* bit 30 colour program, bit 31 alpha program */
} KPL_TObjTev;

struct KPL_TObj {
  KPL_Obj parent;
  KPL_TObj* next;
  s32 id; /* texture map 0..7, 255 unused */
  s32 src;
  s32 mtxid;
  Quaternion rotate;
  Vec scale;
  Vec translate;
  s32 wrap_s, wrap_t;
  u8 repeat_s, repeat_t;
  u16 anim_id;
  u32 flags;
  f32 blending;
  s32 magFilt;
  u8* imagedesc; /* KPL_ImageDesc, big-endian (an archive's, or one of KPL_ImageDescAlloc) */
  KPL_Tlut* tlut;
  const u8* lod; /* KPL_TexLODDesc in the archive, or null */
  KPL_AObj* aobj;
  const u8* imagetbl; /* big-endian image-description addresses */
  KPL_Tlut** tluttbl; /* null-terminated */
  u8 tlut_no;
  Mtx mtx;
  s32 coord;
  KPL_TObjTev* tev;
};

typedef struct KPL_TObjInfo {
  KPL_ClassInfo parent;
  void (*make_mtx)(KPL_TObj* tobj);
  s32 (*load)(KPL_TObj* tobj, const KPL_TObjDesc* desc);
  void (*make_texp)(KPL_TObj* tobj, u32 lightmap, u32 done, KPL_TExp** c, KPL_TExp** a, KPL_TExp** list);
  KPL_ObjUpdateFunc update;
} KPL_TObjInfo;

extern KPL_TObjInfo kplTObj;

KPL_TObj* KPL_TObjLoadDesc(const KPL_TObjDesc* desc);
KPL_TObj* KPL_TObjAlloc(void);
KPL_ClassInfo* KPL_TObjGetDefaultClass(void);
s32 KPL_TObjAssignResources(KPL_TObj* list);
void KPL_TObjSetup(KPL_TObj* list);
void KPL_TObjSetupTextureCoordGen(KPL_TObj* list);
void KPL_TObjSetupVolatileTev(KPL_TObj* list, u32 rendermode);
void KPL_TObjAnim(KPL_TObj* tobj);
void KPL_TObjAnimAll(KPL_TObj* list);
void KPL_TObjReqAnimByFlags(KPL_TObj* tobj, f32 frame, u32 flags);
void KPL_TObjReqAnimAllByFlags(KPL_TObj* list, f32 frame, u32 flags);
void KPL_TObjAddAnim(KPL_TObj* tobj, const KPL_TexAnim* texanim);
void KPL_TObjAddAnimToList(KPL_TObj* list, const KPL_TexAnim* texanim);
void KPL_TObjAddNext(KPL_TObj* tobj, KPL_TObj* next);
void KPL_TObjRemove(KPL_TObj* tobj);
void KPL_TObjRemoveAll(KPL_TObj* list);
KPL_TObj* _KPL_TObjGetCurrentByType(KPL_TObj* from, u32 mode);
u32 KPL_Index2TexMap(u32 i);
u32 KPL_Index2TexCoord(u32 i);
u32 KPL_Index2TexMtx(u32 i);
u32 KPL_TexCoordID2TexGenSrc(u32 coord);
KPL_Tlut* KPL_TlutAlloc(void);
KPL_Tlut* KPL_TlutLoadDesc(const KPL_TlutDesc* desc);
void KPL_TlutFree(KPL_Tlut* tlut);
void KPL_TlutRemove(KPL_Tlut* tlut);
KPL_TObjTev* KPL_TObjTevAlloc(void);
KPL_TObjTev* KPL_TObjTevLoadDesc(const KPL_TObjTevDesc* desc);
void KPL_TObjTevFree(KPL_TObjTev* tev);
void KPL_TObjTevRemove(KPL_TObjTev* tev);
u8* KPL_ImageDescAlloc(void);
void KPL_ImageDescFree(u8* desc);
void KPL_ImageDescRemove(u8* desc);

#ifdef __cplusplus
}
#endif

#endif /* KPL_TOBJ_H */
