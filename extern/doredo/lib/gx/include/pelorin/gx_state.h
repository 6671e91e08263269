/* The console GX interface's state calls: pixel and vertex formats, matrices, textures,
 * colour combiner, blending, draw-done and draw-sync. */
#ifndef PELORIN_GX_STATE_H
#define PELORIN_GX_STATE_H

#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the state that later draws use: formats, matrices, vertex layout, textures, colour combiner
   and blending. A setting holds until it is changed, so what a batch needs must be set before its
   GXBegin. A texture goes from GXInitTexObj through GXLoadTexObj to a texture map, which
   GXSetTevOrder then ties to a combiner stage. Several enums name only some of the interface's
   values, so their explicit numbers must stay as they are. */
typedef u8 GXBool;
#define GX_FALSE 0
#define GX_TRUE 1
#define GX_DISABLE 0
#define GX_ENABLE 1

typedef struct GXColor { u8 r, g, b, a; } GXColor;
/* Signed 16-bit channels, because combiner registers hold signed 10-bit values (-1024 to 1023)
   that the u8 channels of GXColor cannot carry. */
typedef struct GXColorS10 { s16 r, g, b, a; } GXColorS10;
/* Opaque storage of 8 x 4 = 32 bytes that the caller owns; the GXInitTexObj calls fill it. */
typedef struct GXTexObj { u32 dummy[8]; } GXTexObj;
typedef struct GXFogAdjTable { u16 r[10]; } GXFogAdjTable;

typedef enum { GX_PF_RGB8_Z24 = 0 } GXPixelFmt;
typedef enum { GX_ZC_LINEAR = 0 } GXZFmt16;
typedef enum { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 } GXProjectionType;
typedef enum { GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS } GXCompare;
typedef enum { GX_BM_NONE = 0, GX_BM_BLEND, GX_BM_LOGIC, GX_BM_SUBTRACT } GXBlendMode;
typedef enum { GX_BL_ZERO = 0, GX_BL_ONE = 1 } GXBlendFactor;
typedef enum { GX_LO_CLEAR = 0, GX_LO_SET = 15 } GXLogicOp;
typedef enum { GX_GM_1_0 = 0, GX_GM_1_7, GX_GM_2_2 } GXGamma;
typedef enum {
  GX_TEXCOORD0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3,
  GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6, GX_TEXCOORD7,
  GX_TEXCOORD_NULL = 0xFF
} GXTexCoordID;
typedef enum { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1 } GXTexGenType;
typedef enum { GX_TG_POS = 0, GX_TG_NRM, GX_TG_BINRM, GX_TG_TANGENT, GX_TG_TEX0 } GXTexGenSrc;
/* Matrix ids count rows of matrix memory, so neighbouring three-row matrices lie 3 ids apart. */
#define GX_IDENTITY 60
#define GX_PTIDENTITY 125
#define GX_PNMTX0 0
/* Starts at 9 because the nine matrix-index attributes, one for position and eight for texture
   coordinates, come before it. */
typedef enum { GX_VA_POS = 9, GX_VA_NRM, GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0 } GXAttr;
typedef enum { GX_NONE = 0, GX_DIRECT, GX_INDEX8, GX_INDEX16 } GXAttrType;
/* The same number means different things by attribute: 1 is XYZ for a position but ST for a
   texture coordinate. */
typedef enum { GX_POS_XY = 0, GX_POS_XYZ = 1, GX_TEX_S = 0, GX_TEX_ST = 1 } GXCompCnt;
typedef enum { GX_U8 = 0, GX_S8, GX_U16, GX_S16, GX_F32 } GXCompType;
typedef enum { GX_TEVSTAGE0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3 } GXTevStageID;
typedef enum { GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP_NULL = 0xFF } GXTexMapID;
typedef enum { GX_COLOR0A0 = 4, GX_COLOR_NULL = 0xFF } GXChannelID;
typedef enum {
  GX_CC_CPREV, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
  GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO
} GXTevColorArg;
typedef enum {
  GX_CA_APREV, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO
} GXTevAlphaArg;
typedef enum { GX_TEV_ADD = 0, GX_TEV_SUB = 1 } GXTevOp;
typedef enum { GX_TB_ZERO = 0 } GXTevBias;
typedef enum { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1 } GXTevScale;
typedef enum { GX_TEVPREV = 0, GX_TEVREG0, GX_TEVREG1, GX_TEVREG2 } GXTevRegID;
typedef enum { GX_KCOLOR0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 } GXTevKColorID;
typedef enum { GX_TEV_KCSEL_K0 = 0x0C, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3 } GXTevKColorSel;
typedef enum { GX_TEV_KASEL_K0_A = 0x1C, GX_TEV_KASEL_K1_A = 0x1D } GXTevKAlphaSel;
typedef enum { GX_TEV_SWAP0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 } GXTevSwapSel;
typedef enum { GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA } GXTevColorChan;
typedef enum { GX_MODULATE, GX_DECAL, GX_BLEND, GX_REPLACE, GX_PASSCLR } GXTevMode;
typedef enum { GX_TF_I8 = 1 } GXTexFmt;
typedef enum { GX_CLAMP = 0, GX_REPEAT, GX_MIRROR } GXTexWrapMode;
typedef enum { GX_NEAR = 0, GX_LINEAR } GXTexFilter;
typedef enum { GX_ANISO_1 = 0 } GXAnisotropy;

/* Runs on the decoder thread, so data it shares with the game thread needs synchronisation. */
typedef void (*GXDrawDoneCallback)(void);
typedef void (*GXDrawSyncCallback)(u16 token);

void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);
void GXSetProjection(const Mtx44 mtx, GXProjectionType type);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXLoadPosMtxImm(const Mtx mtx, u32 id);
void GXSetCurrentMtx(u32 id);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
/* The factors matter only for GX_BM_BLEND and `op` only for GX_BM_LOGIC. */
void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetNumChans(u8 n);
void GXSetNumTexGens(u8 n);
/* The source is multiplied by `mtx`, normalised if asked, then multiplied by `postMtx`;
   GX_IDENTITY and GX_PTIDENTITY leave it unchanged at their step. */
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType type, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx);
void GXInvalidateTexAll(void);
/* Sets the attributes back to GX_NONE. Without it, an attribute left on from an earlier layout
   would still be expected in each vertex. */
void GXClearVtxDesc(void);
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
/* `frac` is the number of fraction bits of an integer component: an s16 of 384 with `frac` 8 is
   read as 384 / 256 = 1.5. */
void GXSetVtxAttrFmt(u32 vtxFmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
/* A count, not an index: with 2, stages 0 and 1 run. */
void GXSetNumTevStages(u8 n);
/* A stage that samples no texture takes GX_TEXCOORD_NULL and GX_TEXMAP_NULL. */
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, GXTexMapID map, GXChannelID color);
/* The stage blends a to b by c and adds the result to d, or subtracts it under GX_TEV_SUB. With a
   and d zero, b = GX_CC_TEXC and c = GX_CC_RASC it multiplies texture by vertex colour: 0.5 x 0.5
   = 0.25, or 0.5 with GX_CS_SCALE_2. */
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
/* Takes effect only where an input of the stage is GX_CC_KONST. */
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel ras, GXTevSwapSel tex);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan r, GXTevColorChan g, GXTevColorChan b,
                           GXTevColorChan a);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
/* Shorthand that sets a stage's inputs and operations together, replacing what the separate calls
   set before it. */
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap);
/* Call after GXInitTexObj, which puts filter and LOD settings back to defaults. */
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, f32 minLod, f32 maxLod,
                     f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
/* Also call this after rewriting texels in place, or the texture cache goes on using the picture
   it decoded before. */
void GXInitTexObjData(GXTexObj* obj, void* image);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID id);
/* Vertex data rather than state: it belongs between GXBegin and GXEnd. */
void GXTexCoord2u16(u16 s, u16 t);

/* Draw-done: the marker in the command stream, and the callback the decoder thread calls
 * when it reaches one (the previous callback is returned). */
void GXSetDrawDone(void);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
/* Waits until the decoder has processed everything sent so far. */
void DoredoGXSync(void);
/* Called on the game thread each time the game issues a draw-done. */
void DoredoSetDrawDoneIssuedHook(void (*hook)(void));

#ifdef __cplusplus
}
#endif

#endif
