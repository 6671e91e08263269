/* Projection, matrices, viewport, light objects and colour channels. */
#ifndef PELORIN_GX_TRANSFORM_H
#define PELORIN_GX_TRANSFORM_H

#include <stdbool.h>

#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/mtx.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Only six entries and the type are kept (projMtx, projType); type decides whether the x and y
   offsets come from column 2 (perspective) or column 3. */
void GXSetProjection(const Mtx44 mtx, GXProjectionType type);
/* ptr: the type (0.0 perspective), then the six projection parameters. */
void GXSetProjectionv(const f32* ptr);
/* id is a row address in matrix memory: a position matrix fills three rows, so consecutive
   matrices are 3 apart. */
void GXLoadPosMtxImm(const Mtx mtx, u32 id);
void GXLoadPosMtxIndx(u16 mtxIndx, u32 id);
void GXLoadNrmMtxImm(const Mtx mtx, u32 id);
void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id);
void GXLoadTexMtxImm(const Mtx mtx, u32 id, GXTexMtxType type);
void GXSetCurrentMtx(u32 id);
void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
/* pm takes the seven floats of GXGetProjectionv, type first, and vp the six of GXGetViewportv. */
void GXProject(f32 x, f32 y, f32 z, const f32 mtx[3][4], const f32* pm, const f32* vp, f32* sx, f32* sy, f32* sz);
void GXGetProjectionv(f32* p);
void GXGetViewportv(f32* vp);

/* The a terms weigh the angle and form the numerator, the k terms weigh distance and form the
   denominator; k = 1, 0, 0 means no falloff with distance. */
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightAttnA(GXLightObj* light, f32 a0, f32 a1, f32 a2);
void GXInitLightAttnK(GXLightObj* light, f32 k0, f32 k1, f32 k2);
/* Works out the a terms, so it and GXInitLightAttnA overwrite each other. */
void GXInitLightSpot(GXLightObj* light, f32 cutoff, GXSpotFn spotFn);
void GXInitLightDistAttn(GXLightObj* light, f32 refDistance, f32 refBrightness, GXDistAttnFn distFunc);
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
/* Uses the position as well as the direction of the light, so a later GXInitLightPos or
   GXInitLightDir undoes it. */
void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz);
void GXInitSpecularDirHA(GXLightObj* light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz);
void GXInitLightColor(GXLightObj* light, GXColor col);
void GXGetLightAttnA(const GXLightObj* light, f32* a0, f32* a1, f32* a2);
void GXGetLightAttnK(const GXLightObj* light, f32* k0, f32* k1, f32* k2);
void GXGetLightPos(const GXLightObj* light, f32* x, f32* y, f32* z);
void GXGetLightDir(const GXLightObj* light, f32* nx, f32* ny, f32* nz);
void GXGetLightColor(const GXLightObj* light, GXColor* col);
/* Later edits to the object need another load to take effect. */
void GXLoadLightObjImm(GXLightObj* light, GXLightID id);
void GXSetChanAmbColor(GXChannelID id, GXColor color);
void GXSetChanMatColor(GXChannelID id, GXColor color);
void GXSetNumChans(u8 num);
/* lightState is a mask with one bit per light: lights 0 and 2 together are 1 | 4 = 5. */
void GXSetChanCtrl(GXChannelID id, bool lightingEnabled, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightState,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);

#ifdef __cplusplus
}
#endif

#endif
