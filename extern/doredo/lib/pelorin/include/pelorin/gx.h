/* The console GX interface as the game calls it: vertex submission and display lists. */
#ifndef PELORIN_GX_H
#define PELORIN_GX_H

#include "pelorin/types.h"
#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"
#include "pelorin/gx_data.h"
#include "pelorin/gx_state.h"
#include "pelorin/gx_manage.h"
#include "pelorin/gx_geometry.h"
#include "pelorin/gx_transform.h"
#include "pelorin/gx_pixel.h"
#include "pelorin/gx_cull.h"
#include "pelorin/gx_doredo.h"
#include "pelorin/gx_texture.h"
#include "pelorin/gx_frame_buffer.h"
#include "pelorin/gx_tev.h"

#ifdef __cplusplus
extern "C" {
#endif

void GXBegin(GXPrimitive primitive, GXVtxFmt vtxFmt, u16 nVerts);
void GXBeginIndexed(GXVtxFmt vtxFmt, u16 nVerts, const u16* indices, u32 nIndices);
void GXEnd(void);

void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition3u8(u8 x, u8 y, u8 z);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition2u16(u16 x, u16 y);
void GXPosition2s16(s16 x, s16 y);
void GXPosition2u8(u8 x, u8 y);
void GXPosition2s8(s8 x, s8 y);
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x16(u16 index);
void GXNormal1x8(u8 index);
void GXColor4f32(f32 r, f32 g, f32 b, f32 a);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor3u8(u8 r, u8 g, u8 b);
void GXColor1u32(u32 color);
void GXColor1u16(u16 color);
void GXColor1x16(u16 index);
void GXColor1x8(u8 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u8(u8 s, u8 t);
void GXTexCoord2s8(s8 s, s8 t);
void GXTexCoord1f32(f32 s);
void GXTexCoord1u16(u16 s);
void GXTexCoord1s16(s16 s);
void GXTexCoord1u8(u8 s);
void GXTexCoord1s8(s8 s);
void GXTexCoord1x16(u16 index);
void GXTexCoord1x8(u8 index);
/* Raw writers of one value each, for callers that pack their own vertices. */
void GXCmd1u8(u8 value);
void GXCmd1u16(u16 value);
void GXCmd1u32(u32 value);
void GXCmd1u64(u64 value);
void GXParam1u8(u8 value);
void GXParam1s8(s8 value);
void GXParam1u16(u16 value);
void GXParam1s16(s16 value);
void GXParam1u32(u32 value);
void GXParam1s32(s32 value);
void GXParam1f32(f32 value);
void GXParam3f32(f32 x, f32 y, f32 z);
void GXParam4f32(f32 x, f32 y, f32 z, f32 w);

void GXBeginDisplayList(void* list, u32 size);
u32 GXEndDisplayList(void);
void GXCallDisplayList(const void* data, u32 nbytes);

#ifdef __cplusplus
}
#endif

#endif
