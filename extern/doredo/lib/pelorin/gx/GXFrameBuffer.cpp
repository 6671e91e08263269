// Frame-buffer copies and video scaling. A texture copy travels as the port's subcommands
// and is performed on the FIFO processor (copy_tex); a display copy does nothing, because
// the frame core presents the picture itself, and so its scale fills no line. The scaling
// functions give the console's numbers, which the game uses to size its external frame
// buffers.
#include <cmath>
#include <cstdint>

#include "gx_write.hpp"
#include "pelorin/gx.h"

namespace {

using namespace doredo::gx::api;

constexpr u32 kClearRARegister = 0x4F;
constexpr u32 kClearGBRegister = 0x50;
constexpr u32 kClearZRegister = 0x51;
constexpr u32 kCopyExecuteRegister = 0x52;
constexpr u32 kCopyClearBit = 11;
constexpr u32 kCopyToDisplayBit = 14;
constexpr u32 kMaxXfbLines = 1024;

#define VASK_SAMPLES_6                                                                               \
  {                                                                                                  \
    {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, { 6, 6 } \
  }

// The console's float to integer conversion saturates, and gives the lowest value for NaN;
// a plain cast would be undefined for what a caller outside the range passes.
s32 truncate_like_console(f32 value) {
  if (std::isnan(value) || value <= -2147483648.0f) return INT32_MIN;
  if (value >= 2147483648.0f) return INT32_MAX;
  return static_cast<s32>(value);
}

// The console's unsigned division gives 0 for a divisor of 0 instead of trapping.
u32 divide_like_console(u32 dividend, u32 divisor) { return divisor == 0 ? 0 : dividend / divisor; }

}  // namespace

extern "C" {

GXRenderModeObj GXNtsc480IntDf = {
    VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, VASK_SAMPLES_6, {8, 8, 10, 12, 10, 8, 8}};
GXRenderModeObj GXNtsc480Int = {
    VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, VASK_SAMPLES_6, {0, 0, 21, 22, 21, 0, 0}};
GXRenderModeObj GXPal528IntDf = {
    VI_TVMODE_PAL_INT, 704, 528, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, VASK_SAMPLES_6, {8, 8, 10, 12, 10, 8, 8}};
GXRenderModeObj GXMpal480IntDf = {
    VI_TVMODE_PAL_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, VASK_SAMPLES_6, {8, 8, 10, 12, 10, 8, 8}};

void GXSetTexCopySrc(u16 left, u16 top, u16 wd, u16 ht) {
  write_sub(doredo::gx::GX_DOREDO_TEX_COPY_SRC);
  fifo::write_u32(left);
  fifo::write_u32(top);
  fifo::write_u32(wd);
  fifo::write_u32(ht);
}

void GXSetTexCopyDst(u16 wd, u16 ht, GXTexFmt fmt, GXBool mipmap) {
  write_sub(doredo::gx::GX_DOREDO_TEX_COPY_DST);
  fifo::write_u32(wd);
  fifo::write_u32(ht);
  fifo::write_u32(static_cast<u32>(fmt));
  fifo::write_u8(mipmap);
}

void GXSetCopyClear(GXColor color, u32 depth) {
  send_bp((kClearRARegister << 24) | (static_cast<u32>(color.a) << 8) | color.r);
  send_bp((kClearGBRegister << 24) | (static_cast<u32>(color.g) << 8) | color.b);
  send_bp((kClearZRegister << 24) | (depth & 0xFFFFFF));
}

void GXCopyTex(void* dest, GXBool clear) {
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("copytex dest=%p clear=%d", dest, static_cast<int>(clear));
  }
  write_sub(doredo::gx::GX_DOREDO_COPY_TEX);
  fifo::write_u64(reinterpret_cast<uintptr_t>(dest));

  u32 cpTex = sGXData.cpTex;
  cpTex = set_field(cpTex, kCopyClearBit, 1, clear ? 1 : 0);
  cpTex = set_field(cpTex, kCopyToDisplayBit, 1, 0);
  cpTex = set_field(cpTex, 24, 8, kCopyExecuteRegister);
  sGXData.cpTex = cpTex;
  write_bp(cpTex);
  // The processor may perform the copy while the game goes on drawing.
  fifo::publish();
}

void GXSetDispCopySrc(u16, u16, u16, u16) {}
void GXSetDispCopyDst(u16, u16) {}
void GXSetCopyFilter(GXBool, u8[12][2], GXBool, u8*) {}
void GXSetDispCopyGamma(GXGamma) {}
u32 GXSetDispCopyYScale(f32) { return 0; }

void GXCopyDisp(void* dest, GXBool clear) {
  if (vask_gx_zlog_on()) {
    vask_gx_zlog("copydisp dest=%p clear=%d", dest, static_cast<int>(clear));
  }
}

u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale) {
  const u32 scale = static_cast<u32>(truncate_like_console(256.0f / yScale)) & 0x1FF;
  // A scale of 0 (yScale above 256) is outside the interface's range; it is answered as
  // the console answers it.
  u32 lines = divide_like_console((static_cast<u32>(efbHeight) - 1) << 8, scale) + 1;
  if (scale >= 129 && scale <= 255) {
    u32 odd = scale;
    while ((odd & 1) == 0) {
      odd >>= 1;
    }
    if (efbHeight % odd == 0) {
      ++lines;
    }
  }
  return static_cast<u16>(lines > kMaxXfbLines ? kMaxXfbLines : lines);
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
  const f32 efb = static_cast<f32>(efbHeight);
  u32 target = xfbHeight;
  f32 scale = static_cast<f32>(target) / efb;
  u32 lines = GXGetNumXfbLines(efbHeight, scale);
  while (lines > xfbHeight) {
    --target;
    scale = static_cast<f32>(target) / efb;
    lines = GXGetNumXfbLines(efbHeight, scale);
  }
  if (lines >= xfbHeight) {
    return scale;
  }
  f32 below;
  do {
    below = scale;
    ++target;
    scale = static_cast<f32>(target) / efb;
    lines = GXGetNumXfbLines(efbHeight, scale);
  } while (lines < xfbHeight);
  return below;
}

void GXAdjustForOverscan(const GXRenderModeObj* rmin, GXRenderModeObj* rmout, u16 hor, u16 ver) {
  const GXRenderModeObj in = *rmin;
  *rmout = in;
  rmout->fbWidth = static_cast<u16>(in.fbWidth - 2 * hor);
  rmout->efbHeight = static_cast<u16>(in.efbHeight - divide_like_console(2u * ver * in.efbHeight, in.xfbHeight));
  const bool progressive = (in.viTVmode & 2) != 0;
  rmout->xfbHeight = static_cast<u16>(in.xfbHeight - (progressive || in.xFBmode != VI_XFBMODE_SF ? 2 * ver : ver));
  rmout->viXOrigin = static_cast<u16>(in.viXOrigin + hor);
  rmout->viYOrigin = static_cast<u16>(in.viYOrigin + ver);
  rmout->viWidth = static_cast<u16>(in.viWidth - 2 * hor);
  rmout->viHeight = static_cast<u16>(in.viHeight - 2 * ver);
}

}  // extern "C"
