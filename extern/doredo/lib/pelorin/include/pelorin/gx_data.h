/* The GX interface's own record of what it has sent: register images as they travel in
 * the command stream (address in bits 24-31, payload below) and the deferred-state bits
 * that say which of them still wait for the next flush, draw or display-list boundary. */
#ifndef PELORIN_GX_DATA_H
#define PELORIN_GX_DATA_H

#include "pelorin/gx_enum.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct __GXData_struct {
  u16 vNum;
  u16 bpSent;
  u32 vLim;
  u32 vcdLo;
  u32 vcdHi;
  u32 vatA[8];
  u32 vatB[8];
  u32 vatC[8];
  u32 lpSize;
  u32 matIdxA;
  u32 matIdxB;
  u32 ambColor[2];
  u32 matColor[2];
  u32 suTs0[8];
  u32 suTs1[8];
  u8 tcsManEnab;
  u32 suScis0;
  u32 suScis1;
  u32 tref[8];
  u32 iref;
  u32 bpMask;
  u32 IndTexScale0;
  u32 IndTexScale1;
  u32 tevc[16];
  u32 teva[16];
  u32 tevKsel[8];
  u32 cmode0;
  u32 cmode1;
  u32 zmode;
  u32 peCtrl;
  u32 cpTex;
  GXAlphaReadMode alphaRead;
  u32 genMode;
  u32 tImage0[8];
  u32 tMode0[8];
  u32 texmapId[16];
  GXAttrType nrmType;
  u8 hasNrms;
  u8 hasBiNrms;
  u32 projType;
  f32 projMtx[6];
  f32 vpLeft;
  f32 vpTop;
  f32 vpWd;
  f32 vpHt;
  f32 vpNearz;
  f32 vpFarz;
  u8 fgRange;
  f32 fgSideX;
  u8 inDispList;
  u8 dlSaveContext;
  u8 dirtyVAT;
  u32 dirtyState;
} __GXData_struct;

/* Bits of dirtyState: which deferred registers the next __GXSetDirtyState sends. */
#define GX_DIRTY_SU_TEX 0x1u
#define GX_DIRTY_BP_MASK 0x2u
#define GX_DIRTY_GEN_MODE 0x4u
#define GX_DIRTY_VCD 0x8u
#define GX_DIRTY_VAT 0x10u

extern __GXData_struct sGXData;
/* Points to sGXData once GXInit has run. */
extern __GXData_struct* __gx;

/* The deferred-register machinery every GX family relies on. */
void __GXSetDirtyState(void);
void __GXSetVCD(void);
void __GXSetVAT(void);
void __GXSetSUTexRegs(void);
void __SetSURegs(u32 tmap, u32 tcoord);
void __GXUpdateBPMask(void);
void __GXSetGenMode(void);
void __GXSendFlushPrim(void);
void __GXSetMatrixIndex(GXAttr attr);

#ifdef __cplusplus
}
#endif

#endif
