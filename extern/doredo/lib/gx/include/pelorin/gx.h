/* The console GX interface as the game calls it: vertex submission and display lists. */
#ifndef PELORIN_GX_H
#define PELORIN_GX_H

#include "pelorin/types.h"
#include "pelorin/gx_state.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Carries geometry from the game into the command stream. GXBegin or GXBeginIndexed opens a batch
   with a vertex format, the attribute calls then write it vertex by vertex, and GXEnd closes it.
   The attribute data has no tags, so its order and types must match what GXSetVtxDesc and
   GXSetVtxAttrFmt set up. The primitive values step by 8 because the low three bits of the command
   byte hold the format: GX_TRIANGLES with GX_VTXFMT3 gives 0x93. */
typedef enum {
  GX_QUADS = 0x80,
  GX_TRIANGLES = 0x90,
  GX_TRIANGLESTRIP = 0x98,
  GX_TRIANGLEFAN = 0xA0,
  GX_LINES = 0xA8,
  GX_LINESTRIP = 0xB0,
  GX_POINTS = 0xB8,
} GXPrimitive;

typedef enum {
  GX_VTXFMT0 = 0,
  GX_VTXFMT1,
  GX_VTXFMT2,
  GX_VTXFMT3,
  GX_VTXFMT4,
  GX_VTXFMT5,
  GX_VTXFMT6,
  GX_VTXFMT7,
  GX_MAX_VTXFMT,
} GXVtxFmt;

/* A vertex count taken from the bytes written until GXEnd. */
#define GX_AUTO 0xFFFF

void GXBegin(GXPrimitive primitive, GXVtxFmt vtxFmt, u16 nVerts);
void GXBeginIndexed(GXVtxFmt vtxFmt, u16 nVerts, const u16* indices, u32 nIndices);
void GXEnd(void);

/* The digit in these names is the number of components and the suffix their type; the 1x8 and 1x16
   forms write an index into the attribute's array instead. */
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

void GXBeginDisplayList(void* list, u32 size);
u32 GXEndDisplayList(void);
void GXCallDisplayList(const void* data, u32 nbytes);

#ifdef __cplusplus
}
#endif

#endif
