// Immediate-mode vertex submission: a begin call writes the draw header, the writers
// append the vertex components big-endian, and GXEnd closes the draw and hands it over.
#include <cmath>
#include <cstring>

#include "doredo/log.hpp"
#include "gx_write.hpp"
#include "pelorin/gx.h"

namespace {

namespace fifo = doredo::gx::fifo;
using doredo::gx::api::Log;

// The open primitive; game thread only.
bool sInBegin = false;
bool sBeginAuto = false;
u16 sBeginNVerts = 0;
u32 sBeginFifoSize = 0;
u32 sBeginSizeOffset = 0;

// The whole write of a writer's values: stored big-endian straight into the stream where it
// has room, else packed into one small block and appended at once (into a display list,
// or as the stream grows).
template <typename... T>
void put(T... values) {
  if (fifo::write_in_place(values...)) return;
  u8 bytes[(sizeof(T) + ... + 0)];
  u8* out = bytes;
  ((out = fifo::detail::store_be(out, values)), ...);
  fifo::detail::append(bytes, sizeof bytes);
}

// The low 8 bits of the component times 255, truncated toward zero. Doubles of 2^63 and
// more are multiples of 256, so their low bits are 0; so are a NaN's. The range check keeps
// the integer conversion defined.
u8 color_byte(f32 component) {
  const f64 scaled = static_cast<f64>(component) * 255.0;
  if (!(std::fabs(scaled) < 9223372036854775808.0)) {
    return 0;
  }
  return static_cast<u8>(static_cast<u64>(static_cast<s64>(scaled)));
}

void flush_before_draw() {
  if (sGXData.dirtyState != 0) {
    __GXSetDirtyState();
  }
  if (sGXData.vNum != 0 || sGXData.bpSent != 0) {
    __GXSendFlushPrim();
  }
}

}  // namespace

extern "C" {

void GXBegin(GXPrimitive primitive, GXVtxFmt vtxFmt, u16 nVerts) {
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("begin prim=0x%02x fmt=%d verts=%u", static_cast<unsigned>(primitive), static_cast<int>(vtxFmt),
                 static_cast<unsigned>(nVerts));
  }
  flush_before_draw();
  sBeginAuto = nVerts == GX_AUTO;
  const u8 op = static_cast<u8>(static_cast<u32>(primitive) | static_cast<u32>(vtxFmt));
  if (sBeginAuto) {
    if (fifo::in_display_list()) {
      Log.fatal("GXBegin: GX_AUTO not supported in display lists");
    }
    fifo::write_u8(doredo::gx::CP_CMD_DOREDO);
    fifo::write_u16(doredo::gx::GX_DOREDO_DRAW_SIZED);
    fifo::write_u8(op);
    sBeginSizeOffset = fifo::get_buffer_size();
    fifo::write_u32(0);
  } else {
    fifo::write_u8(op);
    fifo::write_u16(nVerts);
  }
  sBeginNVerts = nVerts;
  sInBegin = true;
  sBeginFifoSize = fifo::get_buffer_size();
}

void GXBeginIndexed(GXVtxFmt vtxFmt, u16 nVerts, const u16* indices, u32 nIndices) {
  flush_before_draw();
  if (nVerts == 0) {
    Log.fatal("GXBeginIndexed: vertex count must be nonzero");
  }
  if (indices == nullptr) {
    Log.fatal("GXBeginIndexed: indices must not be null");
  }
  if (nIndices == 0) {
    Log.fatal("GXBeginIndexed: index count must be nonzero");
  }
  if (nIndices % 3 != 0) {
    Log.fatal("GXBeginIndexed: index count must describe whole triangles");
  }
  if (nIndices >= 0x80000000u) {
    Log.fatal("GXBeginIndexed: index data size overflow");
  }
  sBeginAuto = false;
  fifo::write_u8(doredo::gx::CP_CMD_DOREDO);
  fifo::write_u16(doredo::gx::GX_DOREDO_DRAW_INDEXED);
  fifo::write_u8(static_cast<u8>(static_cast<u32>(GX_TRIANGLES) | static_cast<u32>(vtxFmt)));
  fifo::write_u16(nVerts);
  fifo::write_u32(nIndices);
  fifo::write_data(indices, nIndices * 2);
  sBeginNVerts = nVerts;
  sInBegin = true;
  sBeginFifoSize = fifo::get_buffer_size();
}

void GXEnd(void) {
  if (!sInBegin) {
    return;
  }
  const u32 bytes = fifo::get_buffer_size() - sBeginFifoSize;
  if (sBeginAuto) {
    fifo::patch_u32(sBeginSizeOffset, bytes);
    sBeginAuto = false;
  } else if (sBeginNVerts != 0 && bytes != 0 && bytes % sBeginNVerts != 0) {
    Log.warn("GXEnd: vertex data not evenly divisible: {} bytes for {} vertices", bytes, sBeginNVerts);
  }
  sInBegin = false;
  fifo::finish_draw();
}

void GXColor4f32(f32 r, f32 g, f32 b, f32 a) { put(color_byte(r), color_byte(g), color_byte(b), color_byte(a)); }

}  // extern "C"

// The writers' symbols: the whole write, in place or appended. The inline writers come here
// when the stream has no room in place; so do C callers and callers through an address.
namespace pelorin_gx {

void GXPosition3f32(f32 x, f32 y, f32 z) { put(x, y, z); }
void GXPosition3u16(u16 x, u16 y, u16 z) { put(x, y, z); }
void GXPosition3s16(s16 x, s16 y, s16 z) { put(x, y, z); }
void GXPosition3u8(u8 x, u8 y, u8 z) { put(x, y, z); }
void GXPosition3s8(s8 x, s8 y, s8 z) { put(x, y, z); }
void GXPosition2f32(f32 x, f32 y) { put(x, y); }
void GXPosition2u16(u16 x, u16 y) { put(x, y); }
void GXPosition2s16(s16 x, s16 y) { put(x, y); }
void GXPosition2u8(u8 x, u8 y) { put(x, y); }
void GXPosition2s8(s8 x, s8 y) { put(x, y); }
void GXPosition1x16(u16 index) { put(index); }
void GXPosition1x8(u8 index) { put(index); }
void GXNormal3f32(f32 x, f32 y, f32 z) { put(x, y, z); }
void GXNormal3s16(s16 x, s16 y, s16 z) { put(x, y, z); }
void GXNormal3s8(s8 x, s8 y, s8 z) { put(x, y, z); }
void GXNormal1x16(u16 index) { put(index); }
void GXNormal1x8(u8 index) { put(index); }
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { put(r, g, b, a); }
void GXColor3u8(u8 r, u8 g, u8 b) { put(r, g, b); }
void GXColor1u32(u32 color) { put(color); }
void GXColor1u16(u16 color) { put(color); }
void GXColor1x16(u16 index) { put(index); }
void GXColor1x8(u8 index) { put(index); }
void GXTexCoord2f32(f32 s, f32 t) { put(s, t); }
void GXTexCoord2u16(u16 s, u16 t) { put(s, t); }
void GXTexCoord2s16(s16 s, s16 t) { put(s, t); }
void GXTexCoord2u8(u8 s, u8 t) { put(s, t); }
void GXTexCoord2s8(s8 s, s8 t) { put(s, t); }
void GXTexCoord1f32(f32 s) { put(s); }
void GXTexCoord1u16(u16 s) { put(s); }
void GXTexCoord1s16(s16 s) { put(s); }
void GXTexCoord1u8(u8 s) { put(s); }
void GXTexCoord1s8(s8 s) { put(s); }
void GXTexCoord1x16(u16 index) { put(index); }
void GXTexCoord1x8(u8 index) { put(index); }
void GXCmd1u8(u8 value) { put(value); }
void GXCmd1u16(u16 value) { put(value); }
void GXCmd1u32(u32 value) { put(value); }
void GXCmd1u64(u64 value) { put(value); }
void GXParam1u8(u8 value) { put(value); }
void GXParam1s8(s8 value) { put(value); }
void GXParam1u16(u16 value) { put(value); }
void GXParam1s16(s16 value) { put(value); }
void GXParam1u32(u32 value) { put(value); }
void GXParam1s32(s32 value) { put(value); }
void GXParam1f32(f32 value) { put(value); }
void GXParam3f32(f32 x, f32 y, f32 z) { put(x, y, z); }
void GXParam4f32(f32 x, f32 y, f32 z, f32 w) { put(x, y, z, w); }

}  // namespace pelorin_gx
