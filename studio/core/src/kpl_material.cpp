// Materials of a model: a display object's colours, render mode, pixel-engine state and
// texture stages, and the model's textures, each texel block decoded once.
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "kpl_model.hpp"

namespace vask {

namespace {

bool format_ok(uint32_t fmt) {
  switch (fmt) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 14: return true;
    default: return false;
  }
}

}  // namespace

void Parser::material(uint32_t mobj, Material& m) {
  m.render_mode = a.u32(uint64_t(mobj) + 4);
  const uint32_t md = a.ptr(uint64_t(mobj) + 12);
  if (md != 0) {
    // The file holds ambient first.
    for (int i = 0; i < 4; ++i) {
      m.ambient[i] = a.b(uint64_t(md) + uint64_t(i));
      m.diffuse[i] = a.b(uint64_t(md) + 4 + uint64_t(i));
      m.specular[i] = a.b(uint64_t(md) + 8 + uint64_t(i));
    }
    m.alpha = a.f32(uint64_t(md) + 12);
    m.shininess = a.f32(uint64_t(md) + 16);
  }
  const uint32_t pe = a.ptr(uint64_t(mobj) + 20);
  if (pe != 0 && a.in(pe, 12)) {
    m.has_pe = true;
    memcpy(m.pe, a.data.data() + pe, 12);
  }
  uint32_t td = a.ptr(uint64_t(mobj) + 8);
  for (int n = 0; td != 0 && n < 16; ++n) {
    const uint32_t img = a.ptr(uint64_t(td) + 76), tl = a.ptr(uint64_t(td) + 80);
    const int32_t t = decode_image(img, tl);
    if (t >= 0) {
      if (m.stage_count < 8) {
        tex_stage(td, t, m.stages[m.stage_count]);
        ++m.stage_count;
      } else {
        ++m.dropped_stages;
      }
    }
    td = a.ptr(uint64_t(td) + 4);
  }
}

void Parser::tex_stage(uint32_t td, int32_t texture, VaskTexStage& st) const {
  const uint64_t o = td;
  const float sx = float(a.f32(o + 28)), sy = float(a.f32(o + 32));
  const float tx = float(a.f32(o + 40)), ty = float(a.f32(o + 44));
  const uint8_t rs_ = a.b(o + 60), rt_ = a.b(o + 61);
  const double rs = rs_ != 0 ? rs_ : 1, rt = rt_ != 0 ? rt_ : 1;
  st.texture = texture;
  st.wrap_s = uint8_t(std::min<uint32_t>(a.u32(o + 52), 2));
  st.wrap_t = uint8_t(std::min<uint32_t>(a.u32(o + 56), 2));
  st.su = fabs(double(sx)) < 1e-7 ? 0.0f : float(rs / sx);
  st.sv = fabs(double(sy)) < 1e-7 ? 0.0f : float(rt / sy);
  const double mirror = st.sv != 0 && st.wrap_t == 2 ? 1 / double(st.sv) : 0;
  st.tu = float(-double(tx));
  st.tv = float(-(double(ty) + mirror));
  st.rotated = fabs(a.f32(o + 16)) > 1e-6 || fabs(a.f32(o + 20)) > 1e-6 || fabs(a.f32(o + 24)) > 1e-6 ? 1 : 0;
  st.flags = a.u32(o + 64);
  st.blending = bef32(a.data, o + 68);
  const uint32_t tev = a.u32(o + 88);
  if (tev != 0 && uint64_t(tev) + 32 <= a.data.size()) {
    st.has_tev = 1;
    memcpy(st.tev, a.data.data() + tev, 32);
  } else {
    st.has_tev = 0;
  }
  st.map_id = a.u32(o + 8);
  st.translate[0] = tx;
  st.translate[1] = ty;
  st.scale[0] = sx;
  st.scale[1] = sy;
  st.repeat[0] = rs_;
  st.repeat[1] = rt_;
  const uint32_t src = a.u32(o + 12);
  st.uv_set = src >= 4 && src <= 11 ? int32_t(src) - 4 : -1;
}

int32_t Parser::decode_image(uint32_t img, uint32_t tl) {
  if (img == 0) return -1;
  const uint32_t data = a.ptr(img);
  const uint32_t w = a.u16(uint64_t(img) + 4), h = a.u16(uint64_t(img) + 6);
  const uint32_t fmt = a.u32(uint64_t(img) + 8);
  if (data == 0 || !format_ok(fmt) || w < 1 || w > 1024 || h < 1 || h > 1024) return -1;
  const auto known = tex_index.find(data);
  if (known != tex_index.end()) return known->second;
  std::vector<uint32_t> palette;
  if ((fmt == 8 || fmt == 9 || fmt == 10) && tl != 0) {
    const uint32_t pd = a.ptr(tl);
    const uint32_t pf = a.u32(uint64_t(tl) + 4);
    const uint16_t n = a.u16(uint64_t(tl) + 12);
    if (pd != 0) palette = decode_tlut(a.data.data() + pd, a.data.size() - pd, int(std::min<uint32_t>(pf, 2)), n);
  }
  Bytes rgba;
  if (!decode_gx(a.data.data() + data, a.data.size() - data, int(fmt), int(w), int(h),
                 palette.empty() ? nullptr : &palette, rgba))
    return -1;
  const int32_t number = int32_t(textures.size());
  VaskImage im{int32_t(w), int32_t(h), static_cast<uint8_t*>(malloc(rgba.size()))};
  if (im.rgba == nullptr) throw std::bad_alloc();
  memcpy(im.rgba, rgba.data(), rgba.size());
  try {
    textures.push_back(im);
  } catch (...) {
    free(im.rgba);
    throw;
  }
  tex_index[data] = number;
  VaskTextureSource src{};
  src.data_offset = data - 32;
  src.format = fmt;
  if (tl != 0) {
    const uint32_t lut = a.ptr(tl);
    src.tlut_offset = lut != 0 ? lut - 32 : 0;
    src.tlut_format = a.u32(uint64_t(tl) + 4);
  }
  src.width = int32_t(w);
  src.height = int32_t(h);
  tex_src.push_back(src);
  return number;
}

}  // namespace vask

extern "C" int vask_model_texture_source(const VaskModel* m, int texture, VaskTextureSource* out) {
  const vask::ModelInternal* mi = vask::internal_of(m);
  if (mi == nullptr || out == nullptr || texture < 0 || size_t(texture) >= mi->tex_src.size()) return 0;
  *out = mi->tex_src[size_t(texture)];
  return 1;
}
