// Pixel engine: fog, blending, depth, frame-buffer format and field settings; and the
// Z log, a trace of GX calls over a chosen range of game frames.
#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "doredo/log.hpp"
#include "gx_write.hpp"
#include "gx_zlog_sys.h"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

// Turns pixel-engine settings into BP words and can trace some of the calls. cmode0, cmode1 and
// peCtrl are shared between setters, so a setter changes its own fields and resends the full word,
// while fog has no shadow here and is rebuilt from its arguments. The trace depends on this frame
// number, which the code here reads but does not advance: vask_gx_zlog_on compares it with a range
// from the environment, and callers test that before calling vask_gx_zlog.
u32 vask_gx_zlog_frame = 0;

namespace {

// -1 means the environment has not been read yet, 0 is off, and 1 is on with an inclusive frame
// range in s_first and s_last.
int s_state = -1;
unsigned s_first = 0;
unsigned s_last = 0;
unsigned s_seq = 0;

// The top 20 bits of an IEEE single.
u32 float20(f32 value) { return std::bit_cast<u32>(value) >> 12; }

void send_cmode0() { send_bp(sGXData.cmode0); }

}  // namespace

extern "C" void vask_gx_zlog_reset(void) {
  // Makes the next vask_gx_zlog_on read the environment again.
  s_state = -1;
  s_first = 0;
  s_last = 0;
  s_seq = 0;
}

extern "C" {

void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
  // Equal near and far or equal start and end would divide by zero below; a and c then stay 0.
  const bool degenerate = farZ == nearZ || endZ == startZ;
  f32 a = 0.0f;
  f32 c = 0.0f;
  u32 mantissa = 0;
  u32 shift = 0;
  if ((type & 8) == 0) {
    f32 A = 0.0f;
    f32 B = 0.5f;
    f32 C = 0.0f;
    if (!degenerate) {
      A = (farZ * nearZ) / ((farZ - nearZ) * (endZ - startZ));
      B = farZ / (farZ - nearZ);
      C = startZ / (endZ - startZ);
    }
    // Splits B into a mantissa between 0.5 and 1 and a power of two. With near 1 and far 5, B =
    // 1.25 becomes 0.625 with e = 1, so the shift is 2 and A is divided by 4 to match.
    s32 e = 0;
    if (B > 0.0f) {
      while (B > 1.0f) {
        B *= 0.5f;
        ++e;
      }
      while (B > 0.0f && B < 0.5f) {
        B *= 2.0f;
        --e;
      }
    }
    a = A / static_cast<f32>(static_cast<u32>(1u << ((e + 1) & 31)));
    mantissa = static_cast<u32>(static_cast<s64>(B * 8388638.0f)) & 0xFFFFFF;
    shift = static_cast<u32>(e + 1) & 31;
    c = C;
  } else if (!degenerate) {
    // Orthographic depth is already linear, so there is no B term and mantissa and shift stay 0.
    const f32 r = 1.0f / (endZ - startZ);
    a = (farZ - nearZ) * r;
    c = (startZ - nearZ) * r;
  }
  send_bp(0xEEu << 24 | float20(a));
  send_bp(0xEFu << 24 | mantissa);
  send_bp(0xF0u << 24 | shift);
  send_bp(0xF1u << 24 | float20(c) | ((static_cast<u32>(type) >> 3) & 1) << 20 | (static_cast<u32>(type) & 7) << 21);
  GXSetFogColor(color);
}

void GXSetFogColor(GXColor color) {
  send_bp(0xF2u << 24 | static_cast<u32>(color.r) << 16 | static_cast<u32>(color.g) << 8 | color.b);
}

void GXSetFogRangeAdj(GXBool enable, u16 center, GXFogAdjTable* table) {
  // The table is read just when the adjustment is enabled, which lets GXInit pass null. A register
  // packs two 12-bit entries, the odd one in the upper field.
  if (enable) {
    for (u32 k = 0; k < 5; ++k) {
      write_bp((0xE9u + k) << 24 | (table->r[2 * k + 1] & 0xFFFu) << 12 | (table->r[2 * k] & 0xFFFu));
    }
  }
  send_bp(0xE8u << 24 | ((center + 342u) & 0x3FF) | static_cast<u32>(enable != 0) << 10);
}

void GXSetBlendMode(GXBlendMode type, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) {
  u32& r = sGXData.cmode0;
  // Subtract sets the blend bit as well as its own bit 11.
  r = set_field(r, 0, 1, type == GX_BM_BLEND || type == GX_BM_SUBTRACT);
  r = set_field(r, 1, 1, type == GX_BM_LOGIC);
  r = set_field(r, 11, 1, type == GX_BM_SUBTRACT);
  r = set_field(r, 8, 3, src & 7);
  r = set_field(r, 5, 3, dst & 7);
  r = set_field(r, 12, 4, op & 15);
  send_cmode0();
}

void GXSetColorUpdate(GXBool enabled) {
  if (vask_gx_zlog_on()) vask_gx_zlog("colorupdate %d", enabled);
  sGXData.cmode0 = set_field(sGXData.cmode0, 3, 1, enabled & 1);
  send_cmode0();
}

void GXSetAlphaUpdate(GXBool enabled) {
  if (vask_gx_zlog_on()) vask_gx_zlog("alphaupdate %d", enabled);
  sGXData.cmode0 = set_field(sGXData.cmode0, 4, 1, enabled & 1);
  send_cmode0();
}

void GXSetDither(GXBool dither) {
  sGXData.cmode0 = set_field(sGXData.cmode0, 2, 1, dither & 1);
  send_cmode0();
}

void GXSetDstAlpha(GXBool enabled, u8 value) {
  // Bits 9-10 of this word belong to GXSetPixelFmt and are kept.
  sGXData.cmode1 = set_field(sGXData.cmode1, 0, 8, value);
  sGXData.cmode1 = set_field(sGXData.cmode1, 8, 1, enabled & 1);
  send_bp(sGXData.cmode1);
}

void GXSetZMode(GXBool compare_enable, GXCompare func, GXBool update_enable) {
  if (vask_gx_zlog_on()) vask_gx_zlog("zmode compare=%d func=%d update=%d", compare_enable, func, update_enable);
  u32& r = sGXData.zmode;
  r = set_field(r, 0, 1, compare_enable & 1);
  r = set_field(r, 1, 3, func & 7);
  r = set_field(r, 4, 1, update_enable & 1);
  send_bp(r);
}

void GXSetZCompLoc(GXBool before_tex) {
  sGXData.peCtrl = set_field(sGXData.peCtrl, 6, 1, before_tex & 1);
  send_bp(sGXData.peCtrl);
}

void GXSetPixelFmt(GXPixelFmt pix_fmt, GXZFmt16 z_fmt) {
  static constexpr u8 kFormatCode[8] = {0, 1, 2, 3, 4, 4, 4, 5};
  if (static_cast<u32>(pix_fmt) > 7) {
    Log.fatal("GXSetPixelFmt: unsupported pixel format {}", static_cast<u32>(pix_fmt));
  }
  const u32 code = kFormatCode[pix_fmt];
  const u32 before = sGXData.peCtrl;
  sGXData.peCtrl = set_field(sGXData.peCtrl, 0, 3, code);
  sGXData.peCtrl = set_field(sGXData.peCtrl, 3, 3, z_fmt & 7);
  if (sGXData.peCtrl != before) {
    write_bp(sGXData.peCtrl);
    sGXData.genMode = set_field(sGXData.genMode, 9, 1, pix_fmt == GX_PF_RGB565_Z16);
    sGXData.dirtyState |= GX_DIRTY_GEN_MODE;
  }
  // Formats 4, 5 and 6 share code 4, so switching between them can leave peCtrl unchanged. cmode1
  // tells them apart with 0, 1 or 2, which is why it is written outside the test above.
  if (code == 4) {
    sGXData.cmode1 = set_field(sGXData.cmode1, 9, 2, pix_fmt & 3);
    write_bp(sGXData.cmode1);
  }
  sGXData.bpSent = 1;
}

void GXSetFieldMask(GXBool odd_mask, GXBool even_mask) {
  send_bp(0x44u << 24 | (even_mask & 1u) | (odd_mask & 1u) << 1);
}

void GXSetFieldMode(GXBool field_mode, GXBool half_aspect_ratio) {
  sGXData.lpSize = set_field(sGXData.lpSize, 22, 1, half_aspect_ratio & 1);
  write_bp(sGXData.lpSize);
  __GXFlushTextureState();
  write_bp(0x68u << 24 | (field_mode & 0xFFFFFFu));
  __GXFlushTextureState();
}

int vask_gx_zlog_on(void) {
  if (s_state < 0) {
    const char* range = std::getenv("VASK_GX_ZLOG");
    if (range == nullptr || range[0] == '\0') {
      s_state = 0;
    } else {
      char* end = nullptr;
      s_first = static_cast<unsigned>(std::strtoul(range, &end, 10));
      s_last = s_first;
      // "120-180" selects both ends and the frames between; "120" selects that one frame. Text
      // without leading digits parses as 0.
      if (end != nullptr && *end == '-') {
        s_last = static_cast<unsigned>(std::strtoul(end + 1, nullptr, 10));
      }
      s_state = 1;
      std::fprintf(stderr, "[gxz] on: game frames %u-%u; exe base %p (addr2line -e <exe>: address - base)\n", s_first,
                   s_last, doredo::gx::zlog_sys::program_base());
    }
  }
  return s_state == 1 && s_first <= vask_gx_zlog_frame && vask_gx_zlog_frame <= s_last;
}

void vask_gx_zlog(const char* fmt, ...) {
  char message[256];
  va_list args;
  va_start(args, fmt);
  // Longer messages are cut to 255 characters.
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);

  void* frames[10];
  const int captured = doredo::gx::zlog_sys::return_addresses(frames, 10);
  char stack[200];
  stack[0] = '\0';
  size_t used = 0;
  // The two innermost frames are left out. The 20 leaves room for a comma and a 64-bit pointer
  // printed as 0x and 16 digits, so such an address is not cut short.
  for (int i = 2; i < captured && used + 20 < sizeof stack - 1; ++i) {
    const int n = std::snprintf(stack + used, sizeof stack - used, "%s%p", i == 2 ? "" : ",", frames[i]);
    if (n < 0) break;
    used = std::min(sizeof stack - 1, used + static_cast<size_t>(n));
  }
  const unsigned n = s_seq++;
  std::fprintf(stderr, "[gxz] f=%u n=%u %s st=%s\n", static_cast<unsigned>(vask_gx_zlog_frame), n, message, stack);
}

}  // extern "C"
