// Culling, clipping, the co-planar flag and the scissor.
#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

extern "C" {

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
  // The scissor registers count from 342; the second corner is the last pixel inside.
  sGXData.suScis0 = set_field(sGXData.suScis0, 0, 11, (top + 342) & 0x7FF);
  sGXData.suScis0 = set_field(sGXData.suScis0, 12, 11, (left + 342) & 0x7FF);
  sGXData.suScis1 = set_field(sGXData.suScis1, 0, 11, (top + height + 341) & 0x7FF);
  sGXData.suScis1 = set_field(sGXData.suScis1, 12, 11, (left + width + 341) & 0x7FF);
  write_bp(sGXData.suScis0);
  write_bp(sGXData.suScis1);
  sGXData.bpSent = 1;
}

void GXSetScissorBoxOffset(s32 x, s32 y) {
  const u32 hx = (static_cast<u32>(x - 342) >> 1) & 0x3FF;
  const u32 hy = (static_cast<u32>(y - 342) >> 1) & 0x3FF;
  send_bp(0x59u << 24 | hy << 10 | hx);
}

void GXSetCullMode(GXCullMode mode) {
  // The hardware exchanges front and back.
  u32 code = mode & 3;
  if (mode == GX_CULL_FRONT) code = 2;
  if (mode == GX_CULL_BACK) code = 1;
  sGXData.genMode = set_field(sGXData.genMode, 14, 2, code);
  sGXData.dirtyState |= GX_DIRTY_GEN_MODE;
}

void GXSetClipMode(GXClipMode mode) { write_xf(0x1005, mode); }

void GXSetCoPlanar(GXBool enable) {
  sGXData.genMode = set_field(sGXData.genMode, 19, 1, enable & 1);
  write_bp(0xFE080000);
  send_bp(sGXData.genMode);
}

}  // extern "C"
