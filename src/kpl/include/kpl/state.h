/* The render-state cache: every pixel-engine, channel and material-colour setting the scene
 * graph sends is remembered and sent again only when it changes, which keeps the command
 * stream short (two equal materials in a row cost nothing). Code that programs GX directly
 * invalidates what it touched. Also the lighting channels a material's render mode asks
 * for, the closing set-up of a material, and fog objects. */
#ifndef KPL_STATE_H
#define KPL_STATE_H

#include "kpl/aobj.h"
#include "kpl/class.h"
#include "pelorin/gx_struct.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Invalidation mask bits. */
#define KPL_STATE_PRIMITIVE 0x01u
#define KPL_STATE_VTX_ATTR 0x02u
#define KPL_STATE_COLOR_CHANNEL 0x04u
#define KPL_STATE_TEV_STAGE 0x08u
#define KPL_STATE_TEV_REGISTER 0x10u
#define KPL_STATE_TEX_COORD_GEN 0x20u
#define KPL_STATE_RENDER_MODE 0x40u
#define KPL_STATE_ALL 0x7Fu

/* Render-mode bits of a material. */
#define RM_COLOR_SRC_MASK 0x3u
#define RM_LIT 0x4u
#define RM_SPECULAR 0x8u
#define RM_TOON 0x1000u
#define RM_ALPHA_SRC_MASK 0x6000u
#define RM_SHADOW 0x4000000u
#define RM_Z_ALWAYS 0x8000000u
#define RM_NO_Z_UPDATE 0x20000000u
#define RM_BLEND 0x40000000u

/* A material's pixel-engine description (12 bytes, kept as read). */
typedef struct KPL_PEDesc {
  u8 flags;
  u8 ref0, ref1;
  u8 dst_alpha;
  u8 type;
  u8 src_factor, dst_factor;
  u8 logic_op;
  u8 z_comp;
  u8 alpha_comp0, alpha_op, alpha_comp1;
} KPL_PEDesc;

#define PE_COLOR_UPDATE 0x01u
#define PE_ALPHA_UPDATE 0x02u
#define PE_DST_ALPHA 0x04u
#define PE_BEFORE_TEX 0x08u
#define PE_Z_COMP 0x10u
#define PE_Z_UPDATE 0x20u
#define PE_DITHER 0x40u

/* The material colours last set (the game global lbl_80465710). */
typedef struct KPL_MaterialState {
  GXColor ambient;
  GXColor diffuse;
  GXColor specular;
  u8 alpha;
  f32 shininess;
} KPL_MaterialState;
extern KPL_MaterialState lbl_80465710;

void KPL_StateInvalidate(u32 mask);
void KPL_StateSetCullMode(s32 mode);
void KPL_StateSetZMode(u8 enable, s32 func, u8 update);
void KPL_StateSetColorUpdate(u8 on);
void KPL_StateSetAlphaUpdate(u8 on);
void KPL_SetMaterialColor(GXColor ambient, GXColor diffuse, GXColor specular, f32 alpha);
void KPL_SetMaterialShininess(f32 shininess);
void KPL_SetupPEMode(u32 rendermode, const KPL_PEDesc* pe);
void KPL_SetupChannelMode(u32 rendermode);
void KPL_SetupRenderModeWithCustomPE(u32 rendermode, const KPL_PEDesc* pe);
void _KPL_StateInvalidatePrimitive(void);
void _KPL_StateInvalidateVtxAttr(void);
void _KPL_StateInvalidateRenderMode(void);

/* ---- Fog ----------------------------------------------------------------------------- */

typedef struct KPL_FogDesc KPL_FogDesc; /* 20 bytes, big-endian */
typedef struct KPL_FogAdjDesc KPL_FogAdjDesc; /* 72 bytes, big-endian */

typedef struct KPL_FogAdj {
  KPL_Obj parent;
  u32 flags; /* 0x1 center, 0x2 width, 0x4 mtx */
  s16 center;
  u16 width;
  Mtx44 mtx;
  KPL_AObj* aobj;
} KPL_FogAdj;

typedef struct KPL_Fog {
  KPL_Obj parent;
  u32 type;
  KPL_FogAdj* fog_adj;
  f32 start;
  f32 end;
  GXColor color;
  KPL_AObj* aobj;
} KPL_Fog;

typedef struct KPL_FogInfo {
  KPL_ClassInfo parent;
  KPL_ObjUpdateFunc update;
} KPL_FogInfo;

extern KPL_FogInfo kplFog;
extern KPL_ClassInfo kplFogAdj;
/* The colour of the "no fog" set-up (a game global). */
extern GXColor lbl_8047E720;

KPL_Fog* KPL_FogAlloc(void);
void KPL_FogInit(KPL_Fog* fog, const KPL_FogDesc* desc);
KPL_Fog* KPL_FogLoadDesc(const KPL_FogDesc* desc);
KPL_FogAdj* KPL_FogAdjAlloc(void);
void KPL_FogAdjInit(KPL_FogAdj* adj, const KPL_FogAdjDesc* desc);
KPL_FogAdj* KPL_FogAdjLoadDesc(const KPL_FogAdjDesc* desc);
void KPL_FogSet(KPL_Fog* fog);
void KPL_FogAddAnim(KPL_Fog* fog, const KPL_AObjDesc* desc);
void KPL_FogReqAnimByFlags(KPL_Fog* fog, u32 flags, f32 frame);
void KPL_FogReqAnim(KPL_Fog* fog, f32 frame);
void KPL_FogInterpretAnim(KPL_Fog* fog);

#ifdef __cplusplus
}
#endif

#endif /* KPL_STATE_H */
