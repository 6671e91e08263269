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

// nVerts is a promise: exactly that many vertices must follow before GXEnd, each with the
// components that the current vertex description asks for, in its order. One component too many or
// too few shifts how all later bytes of the stream are read.
void GXBegin(GXPrimitive primitive, GXVtxFmt vtxFmt, u16 nVerts);
// The indices refer to the nVerts vertices written after this call, so each must be below nVerts.
// A shared vertex is written once and named several times, which lets nIndices exceed nVerts: two
// triangles with a common edge take 4 vertices and 6 indices.
void GXBeginIndexed(GXVtxFmt vtxFmt, u16 nVerts, const u16* indices, u32 nIndices);
void GXEnd(void);

/* The one converting writer: each component becomes a byte. */
void GXColor4f32(f32 r, f32 g, f32 b, f32 a);

/* The vertex writers. The console's games call them once per vertex component, so in C++
 * each is an inline append of its values straight into the command stream, and calls the
 * writer's own symbol (GXVert.cpp) only where they cannot be stored in place: the stream
 * must grow, or a display list records. C code calls the symbols. */
#ifndef __cplusplus
void GXPosition3f32(f32 x, f32 y, f32 z);
// The suffix gives the number and type of the values: 3u16 appends three 2-byte values, 6 bytes in
// all. Integer forms are not scaled here; the vertex format decides what fraction they stand for,
// and it has to name the same type.
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition3u8(u8 x, u8 y, u8 z);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition2u16(u16 x, u16 y);
void GXPosition2s16(s16 x, s16 y);
void GXPosition2u8(u8 x, u8 y);
void GXPosition2s8(s8 x, s8 y);
// The x forms send an index into the attribute's array in place of the value itself: index 5 picks
// the sixth element. Use the 8-bit or 16-bit form that the vertex description names, since the two
// differ in size in the stream.
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x16(u16 index);
void GXNormal1x8(u8 index);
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
// These carry no attribute, so the caller alone is responsible for making the sequence of widths
// add up to whole vertices of the current description.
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
#else
}
#include "doredo/gx/fifo.hpp"
/* The writers' symbols, named apart from the inline writers that call them. */
namespace pelorin_gx {
// These declarations stand outside extern "C" and would get mangled C++ names; the asm label binds
// each one to the plain symbol instead. With C linkage they would clash with the inline functions
// of the same names below. The compiler does not compare label and name, so a misspelt label shows
// up at link time at best, or reaches a different writer.
void GXPosition3f32(f32 x, f32 y, f32 z) __asm__("GXPosition3f32");
void GXPosition3u16(u16 x, u16 y, u16 z) __asm__("GXPosition3u16");
void GXPosition3s16(s16 x, s16 y, s16 z) __asm__("GXPosition3s16");
void GXPosition3u8(u8 x, u8 y, u8 z) __asm__("GXPosition3u8");
void GXPosition3s8(s8 x, s8 y, s8 z) __asm__("GXPosition3s8");
void GXPosition2f32(f32 x, f32 y) __asm__("GXPosition2f32");
void GXPosition2u16(u16 x, u16 y) __asm__("GXPosition2u16");
void GXPosition2s16(s16 x, s16 y) __asm__("GXPosition2s16");
void GXPosition2u8(u8 x, u8 y) __asm__("GXPosition2u8");
void GXPosition2s8(s8 x, s8 y) __asm__("GXPosition2s8");
void GXPosition1x16(u16 index) __asm__("GXPosition1x16");
void GXPosition1x8(u8 index) __asm__("GXPosition1x8");
void GXNormal3f32(f32 x, f32 y, f32 z) __asm__("GXNormal3f32");
void GXNormal3s16(s16 x, s16 y, s16 z) __asm__("GXNormal3s16");
void GXNormal3s8(s8 x, s8 y, s8 z) __asm__("GXNormal3s8");
void GXNormal1x16(u16 index) __asm__("GXNormal1x16");
void GXNormal1x8(u8 index) __asm__("GXNormal1x8");
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) __asm__("GXColor4u8");
void GXColor3u8(u8 r, u8 g, u8 b) __asm__("GXColor3u8");
void GXColor1u32(u32 color) __asm__("GXColor1u32");
void GXColor1u16(u16 color) __asm__("GXColor1u16");
void GXColor1x16(u16 index) __asm__("GXColor1x16");
void GXColor1x8(u8 index) __asm__("GXColor1x8");
void GXTexCoord2f32(f32 s, f32 t) __asm__("GXTexCoord2f32");
void GXTexCoord2u16(u16 s, u16 t) __asm__("GXTexCoord2u16");
void GXTexCoord2s16(s16 s, s16 t) __asm__("GXTexCoord2s16");
void GXTexCoord2u8(u8 s, u8 t) __asm__("GXTexCoord2u8");
void GXTexCoord2s8(s8 s, s8 t) __asm__("GXTexCoord2s8");
void GXTexCoord1f32(f32 s) __asm__("GXTexCoord1f32");
void GXTexCoord1u16(u16 s) __asm__("GXTexCoord1u16");
void GXTexCoord1s16(s16 s) __asm__("GXTexCoord1s16");
void GXTexCoord1u8(u8 s) __asm__("GXTexCoord1u8");
void GXTexCoord1s8(s8 s) __asm__("GXTexCoord1s8");
void GXTexCoord1x16(u16 index) __asm__("GXTexCoord1x16");
void GXTexCoord1x8(u8 index) __asm__("GXTexCoord1x8");
void GXCmd1u8(u8 value) __asm__("GXCmd1u8");
void GXCmd1u16(u16 value) __asm__("GXCmd1u16");
void GXCmd1u32(u32 value) __asm__("GXCmd1u32");
void GXCmd1u64(u64 value) __asm__("GXCmd1u64");
void GXParam1u8(u8 value) __asm__("GXParam1u8");
void GXParam1s8(s8 value) __asm__("GXParam1s8");
void GXParam1u16(u16 value) __asm__("GXParam1u16");
void GXParam1s16(s16 value) __asm__("GXParam1s16");
void GXParam1u32(u32 value) __asm__("GXParam1u32");
void GXParam1s32(s32 value) __asm__("GXParam1s32");
void GXParam1f32(f32 value) __asm__("GXParam1f32");
void GXParam3f32(f32 x, f32 y, f32 z) __asm__("GXParam3f32");
void GXParam4f32(f32 x, f32 y, f32 z, f32 w) __asm__("GXParam4f32");
// The values stored in place where the stream has room, else the writer's symbol called.
template <auto Writer, typename... T>
[[gnu::always_inline]] inline void write(T... values) {
  // Exactly one of the two paths may append. The writer receives all the values again, so a false
  // from write_in_place has to mean that none of them was stored. Writer is a template argument,
  // not a pointer passed at run time, so the slow path is a direct call to a fixed symbol.
  if (!doredo::gx::fifo::write_in_place(values...)) Writer(values...);
}
}  // namespace pelorin_gx
// The pelorin_gx:: before the writer's name is essential: a bare GXPosition3f32 here would mean
// this very function, which would then call itself without end whenever the values cannot be
// stored in place.
static inline void GXPosition3f32(f32 x, f32 y, f32 z) { pelorin_gx::write<pelorin_gx::GXPosition3f32>(x, y, z); }
// The typed parameters fix the width before write deduces its types. GXPosition3u16(1, 2, 3)
// passes three u16 values, 6 bytes; calling write directly with the same literals would deduce int
// and offer 12. They also convert silently: -1 becomes 65535.
static inline void GXPosition3u16(u16 x, u16 y, u16 z) { pelorin_gx::write<pelorin_gx::GXPosition3u16>(x, y, z); }
static inline void GXPosition3s16(s16 x, s16 y, s16 z) { pelorin_gx::write<pelorin_gx::GXPosition3s16>(x, y, z); }
static inline void GXPosition3u8(u8 x, u8 y, u8 z) { pelorin_gx::write<pelorin_gx::GXPosition3u8>(x, y, z); }
static inline void GXPosition3s8(s8 x, s8 y, s8 z) { pelorin_gx::write<pelorin_gx::GXPosition3s8>(x, y, z); }
static inline void GXPosition2f32(f32 x, f32 y) { pelorin_gx::write<pelorin_gx::GXPosition2f32>(x, y); }
static inline void GXPosition2u16(u16 x, u16 y) { pelorin_gx::write<pelorin_gx::GXPosition2u16>(x, y); }
static inline void GXPosition2s16(s16 x, s16 y) { pelorin_gx::write<pelorin_gx::GXPosition2s16>(x, y); }
static inline void GXPosition2u8(u8 x, u8 y) { pelorin_gx::write<pelorin_gx::GXPosition2u8>(x, y); }
static inline void GXPosition2s8(s8 x, s8 y) { pelorin_gx::write<pelorin_gx::GXPosition2s8>(x, y); }
// An index takes the same path as a coordinate, as a single u16. Nothing here compares it with the
// size of the array it points into.
static inline void GXPosition1x16(u16 index) { pelorin_gx::write<pelorin_gx::GXPosition1x16>(index); }
static inline void GXPosition1x8(u8 index) { pelorin_gx::write<pelorin_gx::GXPosition1x8>(index); }
static inline void GXNormal3f32(f32 x, f32 y, f32 z) { pelorin_gx::write<pelorin_gx::GXNormal3f32>(x, y, z); }
static inline void GXNormal3s16(s16 x, s16 y, s16 z) { pelorin_gx::write<pelorin_gx::GXNormal3s16>(x, y, z); }
static inline void GXNormal3s8(s8 x, s8 y, s8 z) { pelorin_gx::write<pelorin_gx::GXNormal3s8>(x, y, z); }
static inline void GXNormal1x16(u16 index) { pelorin_gx::write<pelorin_gx::GXNormal1x16>(index); }
static inline void GXNormal1x8(u8 index) { pelorin_gx::write<pelorin_gx::GXNormal1x8>(index); }
static inline void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { pelorin_gx::write<pelorin_gx::GXColor4u8>(r, g, b, a); }
static inline void GXColor3u8(u8 r, u8 g, u8 b) { pelorin_gx::write<pelorin_gx::GXColor3u8>(r, g, b); }
// Passes one u32 where GXColor4u8 passes four u8 values. Both come to 4 bytes, but here the caller
// has packed the channels, so their order within the word is the caller's concern.
static inline void GXColor1u32(u32 color) { pelorin_gx::write<pelorin_gx::GXColor1u32>(color); }
static inline void GXColor1u16(u16 color) { pelorin_gx::write<pelorin_gx::GXColor1u16>(color); }
static inline void GXColor1x16(u16 index) { pelorin_gx::write<pelorin_gx::GXColor1x16>(index); }
static inline void GXColor1x8(u8 index) { pelorin_gx::write<pelorin_gx::GXColor1x8>(index); }
static inline void GXTexCoord2f32(f32 s, f32 t) { pelorin_gx::write<pelorin_gx::GXTexCoord2f32>(s, t); }
static inline void GXTexCoord2u16(u16 s, u16 t) { pelorin_gx::write<pelorin_gx::GXTexCoord2u16>(s, t); }
static inline void GXTexCoord2s16(s16 s, s16 t) { pelorin_gx::write<pelorin_gx::GXTexCoord2s16>(s, t); }
static inline void GXTexCoord2u8(u8 s, u8 t) { pelorin_gx::write<pelorin_gx::GXTexCoord2u8>(s, t); }
static inline void GXTexCoord2s8(s8 s, s8 t) { pelorin_gx::write<pelorin_gx::GXTexCoord2s8>(s, t); }
// Appends s alone, for a texture coordinate whose format has one component; a format with two
// would take the next value in the stream as t.
static inline void GXTexCoord1f32(f32 s) { pelorin_gx::write<pelorin_gx::GXTexCoord1f32>(s); }
static inline void GXTexCoord1u16(u16 s) { pelorin_gx::write<pelorin_gx::GXTexCoord1u16>(s); }
static inline void GXTexCoord1s16(s16 s) { pelorin_gx::write<pelorin_gx::GXTexCoord1s16>(s); }
static inline void GXTexCoord1u8(u8 s) { pelorin_gx::write<pelorin_gx::GXTexCoord1u8>(s); }
static inline void GXTexCoord1s8(s8 s) { pelorin_gx::write<pelorin_gx::GXTexCoord1s8>(s); }
static inline void GXTexCoord1x16(u16 index) { pelorin_gx::write<pelorin_gx::GXTexCoord1x16>(index); }
static inline void GXTexCoord1x8(u8 index) { pelorin_gx::write<pelorin_gx::GXTexCoord1x8>(index); }
/* Raw writers of one value each, for callers that pack their own vertices. */
static inline void GXCmd1u8(u8 value) { pelorin_gx::write<pelorin_gx::GXCmd1u8>(value); }
// GXCmd1u16 and GXParam1u16 hand write_in_place the same single u16, so they behave alike while
// the stream has room. They differ in the symbol called when it has none.
static inline void GXCmd1u16(u16 value) { pelorin_gx::write<pelorin_gx::GXCmd1u16>(value); }
static inline void GXCmd1u32(u32 value) { pelorin_gx::write<pelorin_gx::GXCmd1u32>(value); }
static inline void GXCmd1u64(u64 value) { pelorin_gx::write<pelorin_gx::GXCmd1u64>(value); }
static inline void GXParam1u8(u8 value) { pelorin_gx::write<pelorin_gx::GXParam1u8>(value); }
static inline void GXParam1s8(s8 value) { pelorin_gx::write<pelorin_gx::GXParam1s8>(value); }
static inline void GXParam1u16(u16 value) { pelorin_gx::write<pelorin_gx::GXParam1u16>(value); }
static inline void GXParam1s16(s16 value) { pelorin_gx::write<pelorin_gx::GXParam1s16>(value); }
static inline void GXParam1u32(u32 value) { pelorin_gx::write<pelorin_gx::GXParam1u32>(value); }
static inline void GXParam1s32(s32 value) { pelorin_gx::write<pelorin_gx::GXParam1s32>(value); }
static inline void GXParam1f32(f32 value) { pelorin_gx::write<pelorin_gx::GXParam1f32>(value); }
// Offers the same three f32 values, 12 bytes, as GXPosition3f32; the stream holds no mark of which
// writer put them there.
static inline void GXParam3f32(f32 x, f32 y, f32 z) { pelorin_gx::write<pelorin_gx::GXParam3f32>(x, y, z); }
static inline void GXParam4f32(f32 x, f32 y, f32 z, f32 w) { pelorin_gx::write<pelorin_gx::GXParam4f32>(x, y, z, w); }
extern "C" {
#endif

// From here to GXEndDisplayList the commands go into list, and size is the room it has. The caller
// owns that memory and must keep it for as long as the list may be called.
void GXBeginDisplayList(void* list, u32 size);
// Returns the number of bytes the recording took, which is the nbytes to give GXCallDisplayList.
// Keep this value and not the buffer's capacity, as the part behind the recorded commands is not
// part of the list.
u32 GXEndDisplayList(void);
// Replays the recorded commands under the state current at the call, so vertex descriptions and
// formats that the list does not set itself must match those it was recorded for.
void GXCallDisplayList(const void* data, u32 nbytes);

#ifdef __cplusplus
}
#endif

#endif
