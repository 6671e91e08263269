// Immediate-mode vertex submission: each call appends its part of a draw command.
#include "pelorin/gx.h"

#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/log.hpp"

namespace {

constexpr doredo::Module Log{"doredo::gx"};

namespace fifo = doredo::gx::fifo;

// The open primitive; game thread only.
bool sInBegin = false;
bool sBeginAuto = false;
u16 sBeginNVerts = 0;
// Buffer size just after the draw header, from which GXEnd() measures the vertex bytes.
u32 sBeginFifoSize = 0;
u32 sBeginSizeOffset = 0;

u8 color_byte(f32 component) {
  // Truncates and keeps the low eight bits without clamping: 0.5 gives 127, while 2.0 gives 510
  // and so 254. The step through s64 matters because converting an out-of-range float directly to
  // u8 is undefined.
  return static_cast<u8>(static_cast<s64>(static_cast<f64>(component) * 255.0));
}

}  // namespace

extern "C" {

void GXBegin(GXPrimitive primitive, GXVtxFmt vtxFmt, u16 nVerts) {
  sBeginAuto = nVerts == GX_AUTO;
  const u8 op = static_cast<u8>(static_cast<u32>(primitive) | static_cast<u32>(vtxFmt));
  if (sBeginAuto) {
    // The size is filled in later by patch_u32(), which refuses to work while a display list is
    // open.
    if (fifo::in_display_list()) {
      Log.fatal("GXBegin: GX_AUTO not supported in display lists");
    }
    fifo::write_u8(doredo::gx::CP_CMD_DOREDO);
    fifo::write_u16(doredo::gx::GX_DOREDO_DRAW_SIZED);
    fifo::write_u8(op);
    // Taken before the placeholder is written, so it is the offset of the four bytes that GXEnd()
    // overwrites.
    sBeginSizeOffset = fifo::get_buffer_size();
    fifo::write_u32(0);
  } else {
    fifo::write_u8(op);
    fifo::write_u16(nVerts);
  }
  sBeginNVerts = nVerts;
  sInBegin = true;
  // Read after the header in both branches, so that the opcode and count are not measured as
  // vertex data.
  sBeginFifoSize = fifo::get_buffer_size();
}

void GXBeginIndexed(GXVtxFmt vtxFmt, u16 nVerts, const u16* indices, u32 nIndices) {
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
  // The byte count below is 32-bit: 0x80000000 indices times two would wrap to 0.
  if (nIndices >= 0x80000000u) {
    Log.fatal("GXBeginIndexed: index data size overflow");
  }
  sBeginAuto = false;
  fifo::write_u8(doredo::gx::CP_CMD_DOREDO);
  fifo::write_u16(doredo::gx::GX_DOREDO_DRAW_INDEXED);
  fifo::write_u8(static_cast<u8>(static_cast<u32>(GX_TRIANGLES) | static_cast<u32>(vtxFmt)));
  fifo::write_u16(nVerts);
  fifo::write_u32(nIndices);
  // Copied in host byte order, unlike the header fields; the command handler expects little-endian
  // indices.
  fifo::write_data(indices, nIndices * 2);
  sBeginNVerts = nVerts;
  sInBegin = true;
  // Vertices follow the index list, so the start is taken behind it and GXEnd() leaves the indices
  // out of its count.
  sBeginFifoSize = fifo::get_buffer_size();
}

void GXEnd(void) {
  // An unmatched call must not reach finish_draw(), which would count a draw that was never begun.
  if (!sInBegin) {
    return;
  }
  // Three vertices with only a three-float position give 36 bytes. The difference holds only if
  // the buffer was not emptied since the matching begin, as drain() would do.
  const u32 bytes = fifo::get_buffer_size() - sBeginFifoSize;
  // A GX_AUTO draw has no vertex count to check against; its header receives the measured byte
  // size instead.
  if (sBeginAuto) {
    fifo::patch_u32(sBeginSizeOffset, bytes);
    sBeginAuto = false;
  } else if (sBeginNVerts != 0 && bytes != 0 && bytes % sBeginNVerts != 0) {
    Log.warn("GXEnd: vertex data not evenly divisible: {} bytes for {} vertices", bytes, sBeginNVerts);
  }
  sInBegin = false;
  // Called last, after the size is patched, because it may publish the batch, and published bytes
  // can no longer be patched.
  fifo::finish_draw();
}

void GXPosition3f32(f32 x, f32 y, f32 z) { fifo::write_f32(x); fifo::write_f32(y); fifo::write_f32(z); }
void GXPosition3u16(u16 x, u16 y, u16 z) { fifo::write_u16(x); fifo::write_u16(y); fifo::write_u16(z); }
// The casts keep the bit pattern, so signed and unsigned values share one writer: -2 is written as
// 0xFFFE.
void GXPosition3s16(s16 x, s16 y, s16 z) { GXPosition3u16(static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(z)); }
void GXPosition3u8(u8 x, u8 y, u8 z) { fifo::write_u8(x); fifo::write_u8(y); fifo::write_u8(z); }
void GXPosition3s8(s8 x, s8 y, s8 z) { GXPosition3u8(static_cast<u8>(x), static_cast<u8>(y), static_cast<u8>(z)); }
void GXPosition2f32(f32 x, f32 y) { fifo::write_f32(x); fifo::write_f32(y); }
void GXPosition2u16(u16 x, u16 y) { fifo::write_u16(x); fifo::write_u16(y); }
void GXPosition2s16(s16 x, s16 y) { GXPosition2u16(static_cast<u16>(x), static_cast<u16>(y)); }
void GXPosition2u8(u8 x, u8 y) { fifo::write_u8(x); fifo::write_u8(y); }
void GXPosition2s8(s8 x, s8 y) { GXPosition2u8(static_cast<u8>(x), static_cast<u8>(y)); }
void GXPosition1x16(u16 index) { fifo::write_u16(index); }
void GXPosition1x8(u8 index) { fifo::write_u8(index); }
void GXNormal3f32(f32 x, f32 y, f32 z) { GXPosition3f32(x, y, z); }
void GXNormal3s16(s16 x, s16 y, s16 z) { GXPosition3s16(x, y, z); }
void GXNormal3s8(s8 x, s8 y, s8 z) { GXPosition3s8(x, y, z); }
void GXNormal1x16(u16 index) { fifo::write_u16(index); }
void GXNormal1x8(u8 index) { fifo::write_u8(index); }
void GXColor4f32(f32 r, f32 g, f32 b, f32 a) {
  GXColor4u8(color_byte(r), color_byte(g), color_byte(b), color_byte(a));
}
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { fifo::write_u8(r); fifo::write_u8(g); fifo::write_u8(b); fifo::write_u8(a); }
void GXColor3u8(u8 r, u8 g, u8 b) { GXPosition3u8(r, g, b); }
void GXColor1u32(u32 color) { fifo::write_u32(color); }
void GXColor1u16(u16 color) { fifo::write_u16(color); }
void GXColor1x16(u16 index) { fifo::write_u16(index); }
void GXColor1x8(u8 index) { fifo::write_u8(index); }

}  // extern "C"
