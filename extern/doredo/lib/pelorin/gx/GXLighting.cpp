// Light objects, their loading, and the colour channels. The light-object calls only fill
// the caller's record; nothing reaches the stream before GXLoadLightObjImm.
#include <cmath>
#include <initializer_list>

#include "gx_write.hpp"
#include "pelorin/gx.h"

using namespace doredo::gx::api;

namespace {

// Fills light records held by the caller and turns lighting settings into XF writes. The init and
// get calls reach a GXLightObj through view(), which lays this 52-byte struct over it;
// GXLoadLightObjImm later sends the finished record to a hardware slot, so a changed record has no
// effect until it is loaded again. The channel colour calls instead write at once and keep their
// words in sGXData, because colour and alpha share a register.
struct GXLightObj_ {
  GXColor color;
  f32 a0, a1, a2;
  f32 k0, k1, k2;
  f32 px, py, pz;
  f32 nx, ny, nz;
};
static_assert(sizeof(GXLightObj_) == 52 && sizeof(GXLightObj_) <= sizeof(GXLightObj));

GXLightObj_* view(GXLightObj* light) { return reinterpret_cast<GXLightObj_*>(light); }
const GXLightObj_* view(const GXLightObj* light) { return reinterpret_cast<const GXLightObj_*>(light); }

u32 pack(GXColor c) {
  return static_cast<u32>(c.r) << 24 | static_cast<u32>(c.g) << 16 | static_cast<u32>(c.b) << 8 | c.a;
}

// One channel's colour (bits 8-31) or alpha (bits 0-7), stored and sent.
void set_channel_color(u32* store, u16 xfBase, GXChannelID id, GXColor color) {
  const bool colour = id == GX_COLOR0 || id == GX_COLOR1;
  const u32 channel = (id == GX_COLOR0 || id == GX_ALPHA0) ? 0 : 1;
  // The stored word is edited in place, so setting the colour keeps the old alpha and setting the
  // alpha keeps the old colour; the XF register takes both together.
  u32& reg = store[channel];
  if (colour) {
    reg = (pack(color) & 0xFFFFFF00u) | (reg & 0xFF);
  } else {
    reg = (reg & 0xFFFFFF00u) | color.a;
  }
  write_xf(static_cast<u16>(xfBase + channel), reg);
  sGXData.bpSent = 0;
}

void set_chan_color(u32* store, u16 xfBase, GXChannelID id, GXColor color) {
  if (id == GX_COLOR0A0 || id == GX_COLOR1A1) {
    const bool first = id == GX_COLOR0A0;
    set_channel_color(store, xfBase, first ? GX_COLOR0 : GX_COLOR1, color);
    set_channel_color(store, xfBase, first ? GX_ALPHA0 : GX_ALPHA1, color);
  } else {
    set_channel_color(store, xfBase, id, color);
  }
}

}  // namespace

extern "C" {

void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  GXLightObj_* l = view(light);
  l->a0 = a0;
  l->a1 = a1;
  l->a2 = a2;
  l->k0 = k0;
  l->k1 = k1;
  l->k2 = k2;
}

void GXInitLightAttnA(GXLightObj* light, f32 a0, f32 a1, f32 a2) {
  GXLightObj_* l = view(light);
  l->a0 = a0;
  l->a1 = a1;
  l->a2 = a2;
}

void GXInitLightAttnK(GXLightObj* light, f32 k0, f32 k1, f32 k2) {
  GXLightObj_* l = view(light);
  l->k0 = k0;
  l->k1 = k1;
  l->k2 = k2;
}

// Picks the coefficients of a0 + a1*x + a2*x*x, where x is the cosine of the angle from the
// light's axis. A cutoff outside (0, 90] or an unlisted function keeps 1, 0, 0, which does not
// vary with angle.
void GXInitLightSpot(GXLightObj* light, f32 cutoff, GXSpotFn spotFn) {
  f32 a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
  if (cutoff > 0.0f && cutoff <= 90.0f) {
    const f32 cr = std::cos(cutoff * 3.1415927f / 180.0f);
    const f32 d = (1.0f - cr) * (1.0f - cr);
    switch (spotFn) {
      case GX_SP_FLAT:
        a0 = -1000.0f * cr;
        a1 = 1000.0f;
        a2 = 0.0f;
        break;
      // Falls linearly from 1 on the axis to 0 at the cutoff: 60 degrees gives cr = 0.5, a0 = -1
      // and a1 = 2, so a cosine of 0.5 yields 0.
      case GX_SP_COS:
        a0 = -cr / (1.0f - cr);
        a1 = 1.0f / (1.0f - cr);
        a2 = 0.0f;
        break;
      case GX_SP_COS2:
        a0 = 0.0f;
        a1 = -cr / (1.0f - cr);
        a2 = 1.0f / (1.0f - cr);
        break;
      case GX_SP_SHARP:
        a0 = cr * (cr - 2.0f);
        a1 = 2.0f / d;
        a2 = -1.0f / d;
        break;
      case GX_SP_RING1:
        a0 = 4.0f * cr / d;
        a1 = 4.0f * (1.0f + cr) / d;
        a2 = -4.0f / d;
        break;
      case GX_SP_RING2:
        a0 = 1.0f - 2.0f * cr * cr / d;
        a1 = 4.0f * cr / d;
        a2 = -2.0f / d;
        break;
      default: break;
    }
  }
  GXInitLightAttnA(light, a0, a1, a2);
}

// Solves 1 / (k0 + k1*d + k2*d*d) = refBrightness at d = refDistance, with k0 fixed at 1. For
// distance 100 and brightness 0.5, GX_DA_GENTLE gives k1 = 0.01, so the divisor at 100 is 2. A
// negative input or a brightness of 1 or more leaves no falloff.
void GXInitLightDistAttn(GXLightObj* light, f32 refDistance, f32 refBrightness, GXDistAttnFn distFunc) {
  const f32 rd = refDistance;
  const f32 rb = refBrightness;
  f32 k1 = 0.0f, k2 = 0.0f;
  if (!(rd < 0.0f || rb < 0.0f || rb >= 1.0f)) {
    switch (distFunc) {
      case GX_DA_GENTLE: k1 = (1.0f - rb) / (rb * rd); break;
      case GX_DA_MEDIUM:
        k1 = 0.5f * (1.0f - rb) / (rb * rd);
        k2 = 0.5f * (1.0f - rb) / (rb * rd * rd);
        break;
      case GX_DA_STEEP: k2 = (1.0f - rb) / (rb * rd * rd); break;
      default: break;
    }
  }
  GXInitLightAttnK(light, 1.0f, k1, k2);
}

void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z) {
  GXLightObj_* l = view(light);
  l->px = x;
  l->py = y;
  l->pz = z;
}

void GXInitLightDir(GXLightObj* light, f32 nx, f32 ny, f32 nz) {
  GXLightObj_* l = view(light);
  // Stored negated; GXGetLightDir flips the sign back.
  l->nx = -nx;
  l->ny = -ny;
  l->nz = -nz;
}

void GXInitSpecularDir(GXLightObj* light, f32 nx, f32 ny, f32 nz) {
  const f32 hx = -nx;
  const f32 hy = -ny;
  const f32 hz = 1.0f - nz;
  const f32 sum = hx * hx + hy * hy + hz * hz;
  // The half-angle is the normalised sum of the reversed direction and (0, 0, 1). A direction of
  // (0, 0, 1) makes that sum zero, and a zero vector is stored instead of dividing by it.
  const f32 s = sum != 0.0f ? 1.0f / std::sqrt(sum) : 0.0f;
  GXInitSpecularDirHA(light, nx, ny, nz, hx * s, hy * s, hz * s);
}

void GXInitSpecularDirHA(GXLightObj* light, f32 nx, f32 ny, f32 nz, f32 hx, f32 hy, f32 hz) {
  // A specular light sits far away along its direction.
  GXLightObj_* l = view(light);
  // The factor is -2^20, which puts the light opposite its direction. The half-angle then takes
  // the direction fields without the sign flip of GXInitLightDir, so GXGetLightDir returns it
  // negated.
  l->px = nx * -1048576.0f;
  l->py = ny * -1048576.0f;
  l->pz = nz * -1048576.0f;
  l->nx = hx;
  l->ny = hy;
  l->nz = hz;
}

void GXInitLightColor(GXLightObj* light, GXColor col) { view(light)->color = col; }

void GXGetLightAttnA(const GXLightObj* light, f32* a0, f32* a1, f32* a2) {
  const GXLightObj_* l = view(light);
  *a0 = l->a0;
  *a1 = l->a1;
  *a2 = l->a2;
}

void GXGetLightAttnK(const GXLightObj* light, f32* k0, f32* k1, f32* k2) {
  const GXLightObj_* l = view(light);
  *k0 = l->k0;
  *k1 = l->k1;
  *k2 = l->k2;
}

void GXGetLightPos(const GXLightObj* light, f32* x, f32* y, f32* z) {
  const GXLightObj_* l = view(light);
  *x = l->px;
  *y = l->py;
  *z = l->pz;
}

void GXGetLightDir(const GXLightObj* light, f32* nx, f32* ny, f32* nz) {
  const GXLightObj_* l = view(light);
  *nx = -l->nx;
  *ny = -l->ny;
  *nz = -l->nz;
}

void GXGetLightColor(const GXLightObj* light, GXColor* col) { *col = view(light)->color; }

void GXLoadLightObjImm(GXLightObj* light, GXLightID id) {
  const u32 mask = static_cast<u32>(id);
  // The id is a bit mask and the slot is its highest set bit: 0x04 has 29 leading zeros, giving
  // slot 2 and address 0x620. Zero is handled apart because __builtin_clz(0) is undefined.
  const u32 slot = mask == 0 ? 0 : 31 - static_cast<u32>(__builtin_clz(mask));
  const GXLightObj_* l = view(light);
  // The header announces 16 words, which the three zeros, the colour and the twelve floats below
  // must fill exactly, or the stream is misread from there on.
  write_xf_header(static_cast<u16>(0x600 + 16 * slot), 16);
  fifo::write_u32(0);
  fifo::write_u32(0);
  fifo::write_u32(0);
  fifo::write_u32(pack(l->color));
  for (f32 v : {l->a0, l->a1, l->a2, l->k0, l->k1, l->k2, l->px, l->py, l->pz, l->nx, l->ny, l->nz}) {
    fifo::write_f32(v);
  }
}

void GXSetChanAmbColor(GXChannelID id, GXColor color) { set_chan_color(sGXData.ambColor, 0x100A, id, color); }

void GXSetChanMatColor(GXChannelID id, GXColor color) { set_chan_color(sGXData.matColor, 0x100C, id, color); }

void GXSetNumChans(u8 num) {
  sGXData.genMode = set_field(sGXData.genMode, 4, 3, num & 7);
  write_xf(0x1009, num);
  sGXData.dirtyState |= GX_DIRTY_GEN_MODE;
}

void GXSetChanCtrl(GXChannelID id, bool lightingEnabled, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightState,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
  // The register address is 0x100E plus id, so a combined id has to become one colour call and one
  // alpha call.
  if (id == GX_COLOR0A0 || id == GX_COLOR1A1) {
    const bool first = id == GX_COLOR0A0;
    GXSetChanCtrl(first ? GX_COLOR0 : GX_COLOR1, lightingEnabled, ambSrc, matSrc, lightState, diffFn, attnFn);
    GXSetChanCtrl(first ? GX_ALPHA0 : GX_ALPHA1, lightingEnabled, ambSrc, matSrc, lightState, diffFn, attnFn);
    return;
  }
  // The light mask is split: lights 0-3 go to bits 2-5 and lights 4-7 to bits 11-14. A lightState
  // of 0x12 sets bits 3 and 11.
  u32 word = (matSrc & 1) | (lightingEnabled ? 1u : 0u) << 1 | (lightState & 0xF) << 2 | (ambSrc & 1u) << 6 |
             (lightState >> 4 & 0xF) << 11;
  // Specular attenuation drops diffFn and leaves bit 10 clear; GX_AF_NONE sets bit 10 without bit
  // 9; spot attenuation sets both.
  if (attnFn != GX_AF_SPEC) {
    word |= (diffFn & 3u) << 7;
    word |= 1u << 10;
  }
  if (attnFn != GX_AF_NONE) {
    word |= 1u << 9;
  }
  write_xf(static_cast<u16>(0x100E + id), word);
  sGXData.bpSent = 0;
}

}  // extern "C"
