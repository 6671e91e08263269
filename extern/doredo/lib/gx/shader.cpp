// The WGSL generator. The module is one frame template with twelve slots; each part of
// the generator appends to its slots and the fixed texts between the slots, cut once, are
// joined with them at the end. Vertex data stays in the console's byte order in storage
// buffers and every attribute is fetched by byte address, so pipelines carry no vertex layouts.
#include "doredo/gx/shader.hpp"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <xxhash.h>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "shader_text.hpp"

namespace doredo::gx {
namespace {

constexpr Module Log("doredo::gfx::gx");

using shader_text::add;
using shader_text::format;
using shader_text::Format;
using shader_text::make;
using shader_text::Text;

constexpr uint32_t kAttrPnMtxIdx = 0;
constexpr uint32_t kAttrClr0 = 11;
constexpr uint32_t kAttrTex0 = 13;
constexpr uint32_t kAttrTex7 = 20;

// ---- The fixed text ------------------------------------------------------------------

// Byte-stream readers over the storage buffers. Byte n of a buffer is bits 8(n mod 4) and
// up of word n / 4.
std::string make_preamble() {
  std::string s = R"(fn bswap32(v: u32, le: bool) -> u32 {
    if (le) { return v; }
    return ((v & 0xFFu) << 24u) | ((v & 0xFF00u) << 8u) | ((v >> 8u) & 0xFF00u) | (v >> 24u);
}
fn bswap16(v: u32, le: bool) -> u32 {
    if (le) { return v; }
    return ((v & 0xFFu) << 8u) | ((v >> 8u) & 0xFFu);
}
// The bound check is not for routine out-of-range reads: without it some drivers apply
// storage-buffer optimisations that broke geometry.
fn load_word(p: ptr<storage, array<u32>>, word_idx: u32) -> u32 {
    if (word_idx < arrayLength(p)) { return (*p)[word_idx]; }
    return 0u;
}
fn load_u8(p: ptr<storage, array<u32>>, byte_off: u32) -> u32 {
    return (load_word(p, byte_off >> 2u) >> (8u * (byte_off & 3u))) & 0xFFu;
}
fn load_u32_raw(p: ptr<storage, array<u32>>, byte_off: u32) -> u32 {
    let shift = 8u * (byte_off & 3u);
    let lo = load_word(p, byte_off >> 2u);
    if (shift == 0u) { return lo; }
    let hi = load_word(p, (byte_off >> 2u) + 1u);
    return (lo >> shift) | (hi << (32u - shift));
}
fn load_u16(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    return bswap16(load_u32_raw(p, byte_off) & 0xFFFFu, le);
}
fn load_u24(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    let v = load_u32_raw(p, byte_off) & 0xFFFFFFu;
    if (le) { return v; }
    return ((v & 0xFFu) << 16u) | (v & 0xFF00u) | ((v >> 16u) & 0xFFu);
}
fn load_u32(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> u32 {
    return bswap32(load_u32_raw(p, byte_off), le);
}
fn load_f32(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> f32 {
    return bitcast<f32>(load_u32(p, byte_off, le));
}
)";
  static constexpr const char* kU[] = {"u32", "vec2u", "vec3u", "vec4u"};
  static constexpr const char* kI[] = {"i32", "vec2i", "vec3i", "vec4i"};
  static constexpr const char* kF[] = {"f32", "vec2f", "vec3f", "vec4f"};
  for (int n = 1; n <= 4; ++n) {
    const char* u = kU[n - 1];
    const char* i = kI[n - 1];
    const char* f = kF[n - 1];
    auto elems = [&](const char* fmtOne, int step) {
      std::string e;
      for (int k = 0; k < n; ++k) {
        e += (k != 0 ? ", " : "") + format(std::string_view(fmtOne), k * step);
      }
      return n == 1 ? e : format("{}({})", n == 1 ? "" : u, e);
    };
    auto elemsF = [&](const char* fmtOne, int step) {
      std::string e;
      for (int k = 0; k < n; ++k) {
        e += (k != 0 ? ", " : "") + format(std::string_view(fmtOne), k * step);
      }
      return n == 1 ? e : format("{}({})", f, e);
    };
    const std::string splat24 = n == 1 ? "24u" : format("{}(24u)", u);
    const std::string splat16 = n == 1 ? "16u" : format("{}(16u)", u);
    add(s, "fn raw_fetch_u8_{0}(p: ptr<storage, array<u32>>, byte_off: u32) -> {1} {{\n    return {2};\n}}\n",
                     n, u, elems("load_u8(p, byte_off + {}u)", 1));
    add(s,
        "fn raw_fetch_u16_{0}(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> {1} {{\n    return {2};\n}}\n",
        n, u, elems("load_u16(p, byte_off + {}u, le)", 2));
    add(s,
        "fn raw_fetch_f32_{0}(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> {1} {{\n    return {2};\n}}\n",
        n, f, elemsF("load_f32(p, byte_off + {}u, le)", 4));
    add(s, "fn fetch_u8_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
                     "    return {1}(raw_fetch_u8_{0}(p, byte_off)) / f32(1u << frac);\n}}\n",
                     n, f);
    add(s, "fn fetch_s8_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
                     "    return {1}(bitcast<{2}>(raw_fetch_u8_{0}(p, byte_off) << {3}) >> {3}) / f32(1u << frac);\n}}\n",
                     n, f, i, splat24);
    add(s, "fn fetch_u16_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
                     "    return {1}(raw_fetch_u16_{0}(p, byte_off, le)) / f32(1u << frac);\n}}\n",
                     n, f);
    add(s, "fn fetch_s16_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
                     "    return {1}(bitcast<{2}>(raw_fetch_u16_{0}(p, byte_off, le) << {3}) >> {3}) / f32(1u << frac);\n}}\n",
                     n, f, i, splat16);
    add(s, "fn fetch_f32_{0}(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> {1} {{\n"
                     "    return raw_fetch_f32_{0}(p, byte_off, le);\n}}\n",
                     n, f);
  }
  s += R"(fn fetch_rgb565(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let v = load_u16(p, byte_off, le);
    return vec4f(f32((v >> 11u) & 31u) / 31.0, f32((v >> 5u) & 63u) / 63.0, f32(v & 31u) / 31.0, 1.0);
}
fn fetch_rgb8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return vec4f(vec3f(raw_fetch_u8_3(p, byte_off)) / 255.0, 1.0);
}
fn fetch_rgbx8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return vec4f(vec3f(raw_fetch_u8_3(p, byte_off)) / 255.0, 1.0);
}
fn fetch_rgba4(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let v = load_u16(p, byte_off, le);
    return vec4f(f32((v >> 12u) & 15u), f32((v >> 8u) & 15u), f32((v >> 4u) & 15u), f32(v & 15u)) / 15.0;
}
fn fetch_rgba6(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    let v = load_u24(p, byte_off, le);
    return vec4f(f32((v >> 18u) & 63u), f32((v >> 12u) & 63u), f32((v >> 6u) & 63u), f32(v & 63u)) / 63.0;
}
fn fetch_rgba8(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> vec4f {
    return vec4f(raw_fetch_u8_4(p, byte_off)) / 255.0;
}
// The console keeps only the low 8 bits of a TEV value where these are used.
fn tev_overflow_f32(in: f32) -> f32 {
  let byte_space = in * 255.0;
  return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}
fn tev_overflow_vec3f(in: vec3f) -> vec3f {
  let byte_space = in * 255.0;
  return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}
fn tev_overflow_vec4f(in: vec4f) -> vec4f {
  let byte_space = in * 255.0;
  return (byte_space - floor(byte_space / 256.0) * 256.0) / 255.0;
}
)";
  return s;
}

const std::string& preamble() {
  static const std::string text = make_preamble();
  return text;
}

constexpr const char* kFrame = R"({8}
struct Immediate {{
    vtx_start: u32,
    current_pnmtx: u32,
    fog_range_base: u32,
    _pad: u32,
    array_start0: vec4u,
    array_start1: vec4u,
    array_start2: vec4u,
}};
@group(1) @binding(1)
var<uniform> imm: Immediate;
struct Uniform {{
    render_viewport_size: vec2f,
    logical_viewport_size: vec2f,{0}
}};
@group(0) @binding(0)
var<storage, read> vbuf: array<u32>;
@group(0) @binding(1)
var<storage, read> abuf: array<u32>;
@group(1) @binding(0)
var<uniform> ubuf: Uniform;{1}
struct VertexOutput {{
    @builtin(position) pos: vec4f,{2}
}};
@vertex
fn vs_main(
    @builtin(vertex_index) vidx: u32{3}
) -> VertexOutput {{
    var out: VertexOutput;{7}{4}
    return out;
}}
{9}
@fragment
fn fs_main(in: VertexOutput) -> {10} {{{6}{5}{11}
}}
)";

// The frame cut once into its fixed texts, each followed by the slot that comes after
// it (-1 for none), with the doubled braces made single: the module is then joined
// without parsing the frame again for every shader.
struct FramePiece {
  std::string text;
  int slot = -1;
};

std::vector<FramePiece> cut_frame() {
  std::vector<FramePiece> pieces(1);
  const std::string_view frame = kFrame;
  for (size_t i = 0; i < frame.size(); ++i) {
    const char c = frame[i];
    if ((c == '{' || c == '}') && i + 1 < frame.size() && frame[i + 1] == c) {
      pieces.back().text += c;
      ++i;
    } else if (c == '{') {
      const size_t end = frame.find('}', i);
      pieces.back().slot = std::stoi(std::string(frame.substr(i + 1, end - i - 1)));
      pieces.emplace_back();
      i = end;
    } else {
      pieces.back().text += c;
    }
  }
  return pieces;
}

const std::vector<FramePiece>& frame_pieces() {
  static const std::vector<FramePiece> pieces = cut_frame();
  return pieces;
}

// ---- Names ----------------------------------------------------------------------------

std::string comp_type_text(uint32_t type) {
  static constexpr const char* kNames[] = {"GX_U8|GX_RGB565", "GX_S8|GX_RGB8", "GX_U16|GX_RGBX8",
                                           "GX_S16|GX_RGBA4", "GX_F32|GX_RGBA6", "GX_RGBA8"};
  return type < 6 ? kNames[type] : format("GXCompType({})", type);
}

bool present(const ShaderConfig& config, uint32_t attr) { return config.attrs[attr].attrType != 0; }

// The name of an attribute's value, or its default when absent.
Text vtx_attr(const ShaderConfig& config, uint32_t attr) {
  const bool has = present(config, attr);
  if (attr == kAttrPnMtxIdx) return has ? "in_pnmtxidx" : "imm.current_pnmtx";
  if (attr >= 1 && attr <= 8) {
    if (!has) Log.fatal("unmapped vtx attr {}", attr_name(attr));
    return make("in_texmtxidx{}", attr - 1);
  }
  if (attr == kAttrPos) {
    if (!has) Log.fatal("unmapped vtx attr {}", attr_name(attr));
    return "in_pos";
  }
  if (attr == kAttrNrm) return has ? "in_nrm" : "vec3f(1.0, 0.0, 0.0)";
  if (attr == kAttrClr0 || attr == kAttrClr0 + 1) {
    return has ? make("in_clr{}", attr - kAttrClr0) : "vec4f(0.0, 0.0, 0.0, 0.0)";
  }
  if (attr >= kAttrTex0 && attr <= kAttrTex7) {
    if (!has) Log.fatal("unmapped vtx attr {}", attr_name(attr));
    return make("in_tex{}_uv", attr - kAttrTex0);
  }
  Log.fatal("unhandled vtx attr {}", attr_name(attr));
}

// ---- Vertex fetch ---------------------------------------------------------------------

struct AttrAddress {
  Text offs;
  Text buf;
  bool le = false;
};

AttrAddress attr_address(const pcfg::AttrConfig& attr, uint32_t a, const Text& idx, uint32_t vtxStride,
                         uint32_t dlExtra, uint32_t within) {
  if (attr.attrType == 2 || attr.attrType == 3) {
    static constexpr char kLetters[] = {'x', 'y', 'z', 'w'};
    const Text base = make("imm.array_start{}.{}", (a - 9) / 4, kLetters[(a - 9) % 4]);
    const Format tmpl = attr.attrType == 2
                            ? Format("{} + raw_fetch_u8_1(&vbuf, imm.vtx_start + {} * {}u + {}u) * {}u + {}u")
                            : Format("{} + raw_fetch_u16_1(&vbuf, imm.vtx_start + {} * {}u + {}u, false) * {}u + {}u");
    return {make(tmpl, base, idx, vtxStride, attr.offset + dlExtra, attr.stride, within),
            "abuf", attr.le};
  }
  return {make("imm.vtx_start + {} * {}u + {}u", idx, vtxStride, attr.offset + dlExtra + within), "vbuf",
          false};
}

const char* bool_text(bool b) { return b ? "true" : "false"; }

Text fetch_fixed16_attr(const char* stem, uint32_t cnt, uint32_t frac, const AttrAddress& ad) {
  auto one = [&](uint32_t plus) {
    return make("{}_1(&{}, {} + {}u, {}u, {})", stem, ad.buf, ad.offs, plus, frac, bool_text(ad.le));
  };
  if (cnt == 2) return make("vec2f({}, {})", one(0), one(2));
  if (cnt == 3) return make("vec3f({}, {}, {})", one(0), one(2), one(4));
  return make("{}_{}(&{}, {}, {}u, {})", stem, cnt, ad.buf, ad.offs, frac, bool_text(ad.le));
}

Text fetch_attr(uint32_t cnt, uint32_t compType, uint32_t frac, const AttrAddress& ad) {
  switch (compType) {
  case 0:
    return make("fetch_u8_{}(&{}, {}, {}u, {})", cnt, ad.buf, ad.offs, frac, bool_text(ad.le));
  case 1:
    return make("fetch_s8_{}(&{}, {}, {}u, {})", cnt, ad.buf, ad.offs, frac, bool_text(ad.le));
  case 2: return fetch_fixed16_attr("fetch_u16", cnt, frac, ad);
  case 3: return fetch_fixed16_attr("fetch_s16", cnt, frac, ad);
  case 4: return make("fetch_f32_{}(&{}, {}, {})", cnt, ad.buf, ad.offs, bool_text(ad.le));
  case 5: return make("unpack4x8unorm(load_u32_raw(&{}, {}))", ad.buf, ad.offs);
  default: Log.fatal("fetch_attr: Unimplemented {}", comp_type_text(compType));
  }
}

Text attr_load(const ShaderConfig& config, uint32_t a, const Text& idx) {
  const auto& attr = config.attrs[a];
  const AttrAddress ad = attr_address(attr, a, idx, config.vtxStride, 0, 0);
  if (a == kAttrPnMtxIdx) return make("(raw_fetch_u8_1(&{}, {}) / 3u)", ad.buf, ad.offs);
  if (a >= 1 && a <= 8) return make("raw_fetch_u8_1(&{}, {})", ad.buf, ad.offs);
  if (a == kAttrClr0 || a == kAttrClr0 + 1) {
    static constexpr const char* kFns[] = {"fetch_rgb565", "fetch_rgb8",  "fetch_rgbx8",
                                           "fetch_rgba4",  "fetch_rgba6", "fetch_rgba8"};
    if (attr.compType > 5) Log.fatal("fetch_color_attr: Unimplemented {}", comp_type_text(attr.compType));
    return make("{}(&{}, {}, {})", kFns[attr.compType], ad.buf, ad.offs, bool_text(ad.le));
  }
  if (a == kAttrPos || a == kAttrNrm || (a >= kAttrTex0 && a <= kAttrTex7)) {
    uint32_t cnt = attr.cnt;
    if (a == kAttrNrm && cnt > 3) cnt = 3;
    Text e = fetch_attr(cnt, attr.compType, attr.frac, ad);
    if (attr.compType == 5) {
      // Whole-colour components in a vector attribute: keep the vector's width.
      return e + (a == kAttrPos || a == kAttrNrm ? ".xyz" : ".xy");
    }
    if (a == kAttrPos && cnt == 2) return make("vec3f({}, 0.0)", e);
    if (a >= kAttrTex0 && cnt == 1) return make("vec2f({}, 0.0)", e);
    return e;
  }
  Log.fatal("attr_load: Unimplemented {}", attr_name(a));
}

enum class NbtSlice : uint32_t { N = 0, B = 1, T = 2 };

Text attr_load_nbt_slice(const ShaderConfig& config, NbtSlice slice, const Text& idx) {
  const auto& attr = config.attrs[kAttrNrm];
  if (attr.attrType == 0 || attr.cnt != 9) {
    Log.fatal("attr_load_nbt_slice: GX_TG_BINRM/TANGENT requires GX_NRM_NBT or GX_NRM_NBT3");
  }
  const uint32_t s = static_cast<uint32_t>(slice);
  const uint32_t compSize = attr.compType == 4 ? 4 : (attr.compType >= 2 ? 2 : 1);
  uint32_t dlExtra = 0;
  if (attr.nbt3) dlExtra = attr.attrType == 2 ? s : (attr.attrType == 3 ? 2 * s : 0);
  const AttrAddress ad = attr_address(attr, kAttrNrm, idx, config.vtxStride, dlExtra, compSize * s * 3);
  return fetch_attr(3, attr.compType, attr.frac, ad);
}

// ---- Generation state -----------------------------------------------------------------

struct Gen {
  const ShaderConfig& config;
  ShaderInfo info;
  DstAlphaMode dstAlphaMode;
  uint32_t normalAttachment;
  std::array<Text, 12> slot;
  uint32_t location = 0;
  bool colorClamped[4]{};
  bool alphaClamped[4]{};
};

// ---- Lighting and texture coordinates -----------------------------------------------

Text lighting_func(Gen& g, const pcfg::ColorChannelConfig& cc, uint32_t c, bool alpha) {
  const Text target = make("out.cc{}", c);
  const char* suffix = alpha ? ".a" : "";
  const char* letter = alpha ? "a" : "";
  auto source = [&](uint32_t src, const char* which) {
    if (src == 1) return vtx_attr(g.config, kAttrClr0 + c);
    return make("ubuf.cc{}{}_{}", c, letter, which);
  };
  const Text mat = source(cc.matSrc, "mat");
  if (!cc.lightingEnabled) {
    return make("\n    {0}{2} = {1}{2};", target, mat, suffix);
  }
  const Text amb = source(cc.ambSrc, "amb");
  Text diff;
  switch (cc.diffFn) {
  case 1: diff = "dot(ldir, mv_nrm)"; break;
  case 2: diff = "max(0.0, dot(ldir, mv_nrm))"; break;
  default: diff = "1.0"; break;
  }
  Text attn;
  if (cc.attnFn == 1) {
    attn = "\n          var cosine = max(0.0, dot(ldir, light.dir));"
           "\n          var cos_attn = dot(light.cos_att, vec3f(1.0, cosine, cosine * cosine));"
           "\n          var dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));"
           "\n          attn = max(0.0, cos_attn / dist_attn);";
  } else if (cc.attnFn == 0) {
    const char* dist = cc.diffFn == 0 ? "max(0.0, dot(light.dist_att, vec3f(1.0, attn, attn * attn)));"
                                      : "max(0.0, dot(normalize(light.dist_att), vec3f(1.0, attn, attn * attn)));";
    attn = make("\n          attn = select(0.0, max(0.0, dot({0}, light.dir)), dot({0}, ldir) >= 0.0);"
                       "\n          var cos_attn = dot(light.cos_att, vec3f(1.0, attn, attn * attn));"
                       "\n          var dist_attn = {1};"
                       "\n          attn = max(0.0, cos_attn / dist_attn);",
                       "mv_nrm", dist);
  } else {
    attn = "\n          attn = 1.0;";
  }
  return make(
      "\n    {{\n      var lighting = {5};\n      for (var i = 0u; i < {1}u; i++) {{\n"
      "          if ((ubuf.lightState{0}{9} & (1u << i)) == 0u) {{ continue; }}\n"
      "          var light = ubuf.lights[i];\n          var ldir = light.pos - {6};\n"
      "          var dist2 = dot(ldir, ldir);\n          var dist = sqrt(dist2);\n          ldir = ldir / dist;\n"
      "          var attn: f32;{2}\n          var diff = {3};\n"
      "          lighting = lighting + (attn * diff * light.color);\n      }}\n"
      "      {7}{8} = ({4} * clamp(lighting, vec4f(0.0), vec4f(1.0))){8};\n    }}",
      c, 8, attn, diff, mat, amb, "mv_pos", target, suffix, letter);
}

void gen_channels(Gen& g) {
  for (uint32_t c = 0; c < 2; ++c) {
    if (!g.info.uber && (g.info.sampledColorChannels & (1u << c)) == 0) continue;
    const auto& color = g.config.colorChannels[c];
    const auto& alpha = g.config.colorChannels[c + 2];
    if (g.info.uber) {
      add(g.slot[0], "\n    cc{0}_amb: vec4f,\n    cc{0}_mat: vec4f,\n    cc{0}a_amb: vec4f,\n"
                               "    cc{0}a_mat: vec4f,",
                               c);
    } else {
      const uint32_t bits = g.info.colorMembers >> (4 * c);
      if (bits & 1) add(g.slot[0], "\n    cc{}_amb: vec4f,", c);
      if (bits & 2) add(g.slot[0], "\n    cc{}_mat: vec4f,", c);
      if (bits & 4) add(g.slot[0], "\n    cc{}a_amb: vec4f,", c);
      if (bits & 8) add(g.slot[0], "\n    cc{}a_mat: vec4f,", c);
    }
    add(g.slot[2], "\n    @location({}) cc{}: vec4f,", g.location++, c);
    if (!g.info.uber) {
      g.slot[4] += lighting_func(g, color, c, false);
      g.slot[4] += lighting_func(g, alpha, c, true);
    }
    add(g.slot[6], "\n    var rast{0} = in.cc{0};", c);
  }
}

bool is_bump(uint32_t type) { return type >= 2 && type <= 9; }

void gen_texcoords(Gen& g) {
  const auto& config = g.config;
  if (g.info.uber) {
    for (uint32_t i = 0; i < MaxTexCoord; ++i) {
      add(g.slot[2], "\n    @location({}) tex{}_uvw: vec3f,", g.location++, i);
      g.slot[6] += uber_texcoord_source(i);
    }
    g.slot[4] += uber_vertex_source(config.lineMode);
    return;
  }
  Text bumps;
  for (uint32_t i = 0; i < MaxTexCoord; ++i) {
    if ((g.info.sampledTexCoords & (1u << i)) == 0) continue;
    const auto& tcg = config.tcgs[i];
    const bool mtx3 = tcg.type == 0;
    add(g.slot[2], (mtx3 ? Format("\n    @location({}) tex{}_uvw: vec3f,") : Format("\n    @location({}) tex{}_uv: vec2f,")),
                             g.location++, i);
    if (is_bump(tcg.type)) {
      // Emitted after all others: the emboss source may have a higher number.
      add(bumps, "\n    let bump_ldir{0} = normalize(ubuf.lights[{1}].pos - mv_pos);"
                           "\n    let bump_tan{0} = vec4f(in_tangent, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
                           "\n    let bump_bin{0} = vec4f(in_binrm, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
                           "\n    out.tex{0}_uv = tc{2}_proj.xy + vec2f(dot(bump_ldir{0}, bump_tan{0}), "
                           "dot(bump_ldir{0}, bump_bin{0}));",
                           i, tcg.type - 2, tcg.embossSrc);
      add(g.slot[6], "\n    var tex{0}_uv = in.tex{0}_uv.xy;", i);
      continue;
    }
    Text& s = g.slot[4];
    const uint32_t src = tcg.src;
    if (src == 0) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);", i, vtx_attr(config, kAttrPos));
    } else if (src == 1) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);", i, vtx_attr(config, kAttrNrm));
    } else if (src == 2) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);", i, "in_binrm");
    } else if (src == 3) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);", i, "in_tangent");
    } else if (src >= 4 && src <= 11) {
      add(s, "\n    var tc{} = vec4f({}, 1.0, 1.0);", i, vtx_attr(config, kAttrTex0 + src - 4));
    } else if (src >= 12 && src <= 18) {
      // Only an earlier coordinate's source exists yet; naming itself or a later one would
      // make text the compiler rejects (or worse), so such a source reads as zero.
      if (src - 12 < i) {
        add(s, "\n    var tc{} = tc{};", i, src - 12);
      } else {
        add(s, "\n    var tc{} = vec4f(0.0);", i);
      }
    } else if (src == 19 || src == 20) {
      add(s, "\n    var tc{} = out.cc{};", i, src - 19);
    } else {
      Log.fatal("unhandled tcg src {}", src);
    }
    if (tcg.type == 0 || tcg.type == 1) {
      if ((g.info.indexAttr & (1u << (i + 1))) != 0) {
        add(s, "\n    var tc{0}_tmp = tc{0} * ubuf.postex_mtx[in_texmtxidx{0} / 3u];", i);
      } else if (tcg.mtx == 60) {
        add(s, "\n    var tc{0}_tmp = tc{0}.xyz;", i);
      } else {
        add(s, "\n    var tc{0}_tmp = tc{0} * ubuf.postex_mtx[{1}];", i, tcg.mtx / 3);
      }
      if (tcg.type == 1) add(s, "\n    tc{0}_tmp.z = 1.0f;", i);
    } else {
      add(s, "\n    var tc{0}_tmp = vec3f(tc{0}.xy, 1.0f);", i);
    }
    if (tcg.normalize) add(s, "\n    tc{0}_tmp = normalize(tc{0}_tmp);", i);
    if (tcg.postMtx == 125) {
      add(s, "\n    var tc{0}_proj = tc{0}_tmp;", i);
    } else {
      add(s, "\n    var tc{0}_proj = vec4f(tc{0}_tmp.xyz, 1.0) * ubuf.postmtx[{1}];", i,
                       (tcg.postMtx - 64) / 3);
    }
    if (config.lineMode == 3) {
      add(s, "\n    if ((ubuf.line_texcoord_mask & (1u << {0})) != 0u) {{"
                       "\n        if ((vidx & 1u) != 0u) {{ tc{0}_proj.x += ubuf.line_tex_offset; }}"
                       "\n        if (vidx >= 2u) {{ tc{0}_proj.y += ubuf.line_tex_offset; }}\n    }}",
                       i);
    } else if (config.lineMode != 0) {
      add(s, "\n    if ((ubuf.line_texcoord_mask & (1u << {0})) != 0u && (vidx & 1u) != 0u) {{"
                       "\n        tc{0}_proj.y += ubuf.line_tex_offset;\n    }}",
                       i);
    }
    if (mtx3) {
      add(s, "\n    out.tex{0}_uvw = tc{0}_proj.xyz;", i);
      add(g.slot[6], "\n    var tex{0}_uv = in.tex{0}_uvw.xy / in.tex{0}_uvw.z;", i);
    } else {
      add(s, "\n    out.tex{0}_uv = tc{0}_proj.xy;", i);
      add(g.slot[6], "\n    var tex{0}_uv = in.tex{0}_uv.xy;", i);
    }
  }
  g.slot[4] += bumps;
}

// ---- Vertex stage ---------------------------------------------------------------------

void gen_vertex(Gen& g) {
  const auto& config = g.config;
  const bool lines = config.lineMode == 1 || config.lineMode == 2;
  const bool points = config.lineMode == 3;
  const Text idx = config.lineMode != 0 ? "in_vidx" : "vidx";
  Text& s = g.slot[7];

  if (config.lineMode != 0) {
    g.slot[3] += ",\n    @builtin(instance_index) iidx: u32";
    g.slot[0] += "\n    line_width: f32,\n    line_aspect_y: f32,\n    line_tex_offset: f32,\n    line_texcoord_mask: u32,";
  }
  g.slot[0] += "\n    proj: mat4x4f,";
  add(g.slot[0], "\n    postex_mtx: array<mat3x4f, {}>,", 20);
  add(g.slot[0], "\n    nrm_mtx: array<mat3x4f, {}>,", 10);

  auto pos_for = [&](const Text& v) {
    return g.info.uber ? make("uber_load(uber_attr_word(9u), imm.vtx_start + {} * uber_vstride, "
                                     "imm.array_start0.x).xyz",
                                     v)
                       : attr_load(config, kAttrPos, v);
  };
  auto pnmtx_for = [&](const Text& v) {
    if (g.info.uber) return make("uber_pnmtx(imm.vtx_start + {} * uber_vstride, imm.current_pnmtx)", v);
    return present(config, kAttrPnMtxIdx) ? attr_load(config, kAttrPnMtxIdx, v) : Text("imm.current_pnmtx");
  };
  if (g.info.uber && config.lineMode != 0) {
    s += "\n    let uber_vstride = (ubuf.uber_prog[0].z >> 16u) & 0xFFu;";
  }
  if (lines) {
    add(s, "\n    let use_b = vidx >= 2u;\n    let vidx_a = iidx * {}u;\n    let vidx_b = vidx_a + 1u;"
                     "\n    let in_vidx = select(vidx_a, vidx_b, use_b);\n    let pos_a = {};\n    let pos_b = {};"
                     "\n    let in_pos = select(pos_a, pos_b, use_b);\n    let pnmtxidx_a = {};\n    let pnmtxidx_b = {};"
                     "\n    let in_pnmtxidx = select(pnmtxidx_a, pnmtxidx_b, use_b);"
                     "\n    let mv_pos_a = vec4f(pos_a, 1.0) * ubuf.postex_mtx[pnmtxidx_a];"
                     "\n    let mv_pos_b = vec4f(pos_b, 1.0) * ubuf.postex_mtx[pnmtxidx_b];"
                     "\n    let mv_pos = select(mv_pos_a, mv_pos_b, use_b);",
                     config.lineMode == 1 ? 2 : 1, pos_for("vidx_a"), pos_for("vidx_b"), pnmtx_for("vidx_a"),
                     pnmtx_for("vidx_b"));
  } else if (points) {
    add(s, "\n    let in_vidx = iidx;\n    let in_pos = {};\n    let in_pnmtxidx = {};"
                     "\n    let mv_pos = vec4f(in_pos, 1.0) * ubuf.postex_mtx[in_pnmtxidx];",
                     pos_for("in_vidx"), pnmtx_for("in_vidx"));
  }

  if (g.info.uber) {
    s += uber_vertex_fetch_source(std::string(idx), config.lineMode != 0);
  } else {
    if (!present(config, kAttrPnMtxIdx) && config.lineMode == 0) {
      s += "\n    let in_pnmtxidx = imm.current_pnmtx;";
    }
    for (uint32_t a = 0; a <= kAttrTex7; ++a) {
      if (!present(config, a)) continue;
      if (config.lineMode != 0 && (a == kAttrPos || a == kAttrPnMtxIdx)) continue;
      const Text name = vtx_attr(config, a);
      add(s, "\n    let {} = {};", name, attr_load(config, a, idx));
    }
    for (uint32_t a = kAttrTex7 + 1; a < MaxVtxAttr; ++a) {
      if (present(config, a)) Log.fatal("unhandled vtx attr {}", attr_name(a));
    }
    bool needBinormal = false;
    bool needTangent = false;
    for (uint32_t i = 0; i < MaxTexCoord; ++i) {
      if ((g.info.sampledTexCoords & (1u << i)) == 0) continue;
      const auto& tcg = config.tcgs[i];
      needBinormal |= tcg.src == 2 || is_bump(tcg.type);
      needTangent |= tcg.src == 3 || is_bump(tcg.type);
    }
    if (needBinormal) add(s, "\n    let {} = {};", "in_binrm", attr_load_nbt_slice(config, NbtSlice::B, idx));
    if (needTangent) add(s, "\n    let {} = {};", "in_tangent", attr_load_nbt_slice(config, NbtSlice::T, idx));
  }

  if (lines) {
    s += "\n    let clip_a = vec4f(mv_pos_a, 1.0) * ubuf.proj;\n    let clip_b = vec4f(mv_pos_b, 1.0) * ubuf.proj;"
         "\n    let ndc_a = clip_a.xy / clip_a.w;\n    let ndc_b = clip_b.xy / clip_b.w;"
         "\n    let viewport_scale = ubuf.render_viewport_size / max(ubuf.logical_viewport_size, vec2f(1.0));"
         "\n    let dir_px = (ndc_b - ndc_a) / 2.0 * ubuf.render_viewport_size;"
         "\n    let dir_len_sq = dot(dir_px, dir_px);"
         "\n    let line_dir = select(vec2f(1.0, 0.0), dir_px / sqrt(max(dir_len_sq, 1e-30)), dir_len_sq > 1e-10);"
         "\n    let line_perp = vec2f(-line_dir.y, line_dir.x);"
         "\n    let line_px = ubuf.line_width * min(viewport_scale.x, viewport_scale.y);"
         "\n    let side = select(-1.0, 1.0, (vidx & 1u) != 0u);"
         "\n    let offset_px = line_perp * (line_px / 2.0) * side;"
         "\n    let offset_ndc = offset_px * 2.0 / ubuf.render_viewport_size;"
         "\n    let clip_base = select(clip_a, clip_b, use_b);"
         "\n    out.pos = vec4f(clip_base.xy + offset_ndc * clip_base.w, clip_base.zw);";
  } else if (points) {
    s += "\n    let clip = vec4f(mv_pos, 1.0) * ubuf.proj;"
         "\n    let viewport_scale = ubuf.render_viewport_size / max(ubuf.logical_viewport_size, vec2f(1.0));"
         "\n    let point_size = ubuf.line_width * min(viewport_scale.x, viewport_scale.y);"
         "\n    let x_sign = select(-1.0, 1.0, (vidx & 1u) != 0u);\n    let y_sign = select(-1.0, 1.0, vidx >= 2u);"
         "\n    let offset_px = vec2f(x_sign, y_sign) * (point_size / 2.0);"
         "\n    let offset_ndc = (offset_px * 2.0) / ubuf.render_viewport_size;"
         "\n    out.pos = vec4f(clip.xy + offset_ndc * clip.w, clip.zw);";
  } else {
    add(s, "\n    let mv_pos = vec4f({}, 1.0) * ubuf.postex_mtx[in_pnmtxidx];"
                     "\n    out.pos = vec4f(mv_pos, 1.0) * ubuf.proj;",
                     "in_pos");
  }
  add(s, "\n    let nrm_tmp = vec4f({}, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
                   "\n    let mv_nrm = select(nrm_tmp, normalize(nrm_tmp), dot(nrm_tmp, nrm_tmp) > 1e-10);",
                   g.info.uber ? "in_nrm" : vtx_attr(config, kAttrNrm));
  if (emits_normal_varying(config, g.info, g.normalAttachment)) {
    add(g.slot[2], "\n    @location({}) mv_nrm: vec3f,", g.location++);
    s += g.info.uber ? "\n    out.mv_nrm = select(vec3f(0.0), mv_nrm, uber_nrm_present);" : "\n    out.mv_nrm = mv_nrm;";
  }
}

// ---- TEV ------------------------------------------------------------------------------

constexpr const char* kRegName[] = {"prev", "tevreg0", "tevreg1", "tevreg2"};

char chan_comp(uint32_t chan) {
  static constexpr char kLetters[] = {'r', 'g', 'b', 'a'};
  return kLetters[chan & 3];
}

int channel_number(uint32_t id) {
  switch (id) {
  case 0: case 2: case 4: return 0;
  case 1: case 3: case 5: return 1;
  default: Log.fatal("unimplemented color channel {}", id);
  }
}

bool stage_has_indirect(const pcfg::TevStage& st) {
  return st.indTexMtxId != 0 || st.indTexWrapS != 0 || st.indTexWrapT != 0;
}

Text alpha_bump_sel(uint32_t s, uint32_t numIndStages, const pcfg::TevStage& st) {
  if (st.indTexStage >= numIndStages || st.indTexAlphaSel == 0) return "0.0";
  static constexpr char kComp[] = {'x', 'y', 'z'};
  if (st.indTexAlphaSel > 3) Log.fatal("invalid indTexAlphaSel {} for stage {}", st.indTexAlphaSel, s);
  static constexpr uint32_t kMask[] = {0xF8, 0xE0, 0xF0, 0xF8};
  if (st.indTexFormat > 3) Log.fatal("invalid indirect format {} for stage {}", st.indTexFormat, s);
  return make("(f32(u32({}) & 0x{:X}u) / 255.0)",
                     make("t_IndTexCoord{}.{}", st.indTexStage, kComp[st.indTexAlphaSel - 1]),
                     kMask[st.indTexFormat]);
}

bool is_null_channel(uint32_t id) { return id == 6 || id == 0xFF; }  // GX_COLOR_ZERO, GX_COLOR_NULL
bool is_bump_channel(uint32_t id) { return id == 7 || id == 8; }

Text color_arg_reg(uint32_t arg, uint32_t s, const ShaderConfig& config, const pcfg::TevStage& st) {
  const auto& swapTex = config.tevSwapTable[st.tevSwapTex & 3];
  const auto& swapRas = config.tevSwapTable[st.tevSwapRas & 3];
  const bool hasMap = st.texMapId != 255;
  switch (arg) {
  case 0: return "prev.rgb";
  case 1: return "vec3f(prev.a)";
  case 2: return "tevreg0.rgb";
  case 3: return "vec3f(tevreg0.a)";
  case 4: return "tevreg1.rgb";
  case 5: return "vec3f(tevreg1.a)";
  case 6: return "tevreg2.rgb";
  case 7: return "vec3f(tevreg2.a)";
  case 8:
    if (!hasMap) return "vec3f(1.0)";
    return make("sampled{}.{}{}{}", s, chan_comp(swapTex.red), chan_comp(swapTex.green), chan_comp(swapTex.blue));
  case 9:
    if (!hasMap) return "vec3f(1.0)";
    return make("vec3f(sampled{}.{})", s, chan_comp(swapTex.alpha));
  case 10:
  case 11: {
    if (is_null_channel(st.channelId)) return "vec3f(0.0)";
    if (is_bump_channel(st.channelId)) {
      const Text b = alpha_bump_sel(s, config.numIndStages, st);
      return make("vec3f({})", st.channelId == 8 ? make("({} * (255.0 / 248.0))", b) : b);
    }
    const int c = channel_number(st.channelId);
    if (arg == 10) {
      return make("rast{}.{}{}{}", c, chan_comp(swapRas.red), chan_comp(swapRas.green), chan_comp(swapRas.blue));
    }
    return make("vec3f(rast{}.{})", c, chan_comp(swapRas.alpha));
  }
  case 12: return "vec3f(1.0)";
  case 13: return "vec3f(0.5)";
  case 14: {
    const uint32_t k = st.kcSel;
    if (k <= 7) return k == 0 ? "vec3f(1.0)" : make("vec3f({}.0/8.0)", 8 - k);
    if (k >= 12 && k <= 15) return make("ubuf.kcolor{}.rgb", k - 12);
    if (k >= 16 && k <= 31) return make("vec3f(ubuf.kcolor{}.{})", k % 4, chan_comp((k - 16) / 4));
    Log.fatal("invalid kcSel {}", k);
  }
  case 15: return "vec3f(0.0)";
  default: Log.fatal("invalid color arg {}", arg);
  }
}

Text alpha_arg_reg(uint32_t arg, uint32_t s, const ShaderConfig& config, const pcfg::TevStage& st) {
  const auto& swapTex = config.tevSwapTable[st.tevSwapTex & 3];
  const auto& swapRas = config.tevSwapTable[st.tevSwapRas & 3];
  switch (arg) {
  case 0: return "prev.a";
  case 1: return "tevreg0.a";
  case 2: return "tevreg1.a";
  case 3: return "tevreg2.a";
  case 4:
    if (st.texMapId == 255) return "1.0";
    return make("sampled{}.{}", s, chan_comp(swapTex.alpha));
  case 5: {
    if (is_null_channel(st.channelId)) return "0.0";
    if (is_bump_channel(st.channelId)) {
      const Text b = alpha_bump_sel(s, config.numIndStages, st);
      return st.channelId == 8 ? make("({} * (255.0 / 248.0))", b) : b;
    }
    return make("rast{}.{}", channel_number(st.channelId), chan_comp(swapRas.alpha));
  }
  case 6: {
    const uint32_t k = st.kaSel;
    if (k == 0) return "1.0";
    if (k <= 7) return make("({}.0/8.0)", 8 - k);
    if (k >= 16 && k <= 31) return make("ubuf.kcolor{}.{}", k % 4, chan_comp((k - 16) / 4));
    Log.fatal("invalid kaSel {}", k);
  }
  case 7: return "0.0";
  default: Log.fatal("invalid alpha arg {}", arg);
  }
}

bool stage_uses_texture(const pcfg::TevStage& st) {
  if (st.texMapId == 255) return false;
  const auto& c = st.colorPass;
  const auto& a = st.alphaPass;
  auto tex = [](uint32_t x) { return x == 8 || x == 9; };
  return tex(c.a) || tex(c.b) || tex(c.c) || tex(c.d) || a.a == 4 || a.b == 4 || a.c == 4 || a.d == 4;
}

Text ind_scale(uint32_t scale) {
  if (scale == 0) return "1.0";
  if (scale > 8) Log.fatal("unhandled indirect scale {}", scale);
  return make("(1.0 / {}.0)", 1u << scale);
}

Text ind_wrap(const Text& v, uint32_t wrap) {
  switch (wrap) {
  case 0: return v;
  case 1: return make("({} % 256.0)", v);
  case 2: return make("({} % 128.0)", v);
  case 3: return make("({} % 64.0)", v);
  case 4: return make("({} % 32.0)", v);
  case 5: return make("({} % 16.0)", v);
  case 6: return "0.0";
  default: Log.fatal("unhandled indirect wrap {}", wrap);
  }
}

// The indirect text of a stage; returns the coordinate its sample uses.
Text gen_indirect_stage(Gen& g, uint32_t s, const pcfg::TevStage& st, bool samples) {
  const auto& config = g.config;
  Text& out = g.slot[6];
  const bool hasMap = st.texMapId != 255;
  const bool hasCoord = hasMap && st.texCoordId != 255;
  add(out, "\n    // TEV stage {} indirect", s);
  Text offset;
  bool dynamicWithoutCoord = false;
  if (st.indTexMtxId != 0 && st.indTexStage < config.numIndStages) {
    switch (st.indTexFormat) {
    case 0: add(out, "\n    var ind{0}_coord = t_IndTexCoord{1};", s, st.indTexStage); break;
    case 1: case 2: case 3: {
      static constexpr const char* kDiv[] = {"", " / 8.0", " / 16.0", " / 32.0"};
      add(out, "\n    var ind{0}_coord = floor(t_IndTexCoord{1}{2});", s, st.indTexStage, kDiv[st.indTexFormat]);
      break;
    }
    default: Log.fatal("unhandled indirect format {}", st.indTexFormat);
    }
    if (st.indTexBiasSel != 0) {
      const uint32_t b = st.indTexBiasSel;
      add(out, "\n    ind{0}_coord = ind{0}_coord + vec3f({1}, {2}, {3}) * {4};", s, (b & 1) ? "1.0" : "0.0",
                         (b & 2) ? "1.0" : "0.0", (b & 4) ? "1.0" : "0.0", st.indTexFormat == 0 ? "-128.0" : "1.0");
    }
    const uint32_t id = st.indTexMtxId;
    if (id >= 1 && id <= 3) {
      add(out, "\n    let ind{0}_c0 = ubuf.ind_mtx[{1}][0];\n    let ind{0}_c1 = ubuf.ind_mtx[{1}][1];", s, id - 1);
      offset = make("vec2f(dot(vec3f(ind{0}_c0.xz, ind{0}_c1.x), ind{0}_coord), dot(vec3f(ind{0}_c0.yw, "
                           "ind{0}_c1.y), ind{0}_coord)) * ind{0}_c1.z",
                           s);
    } else if ((id >= 5 && id <= 7) || (id >= 9 && id <= 11)) {
      if (hasCoord) {
        offset = make("tex{1}_uv * ubuf.texcoord_scale[{1}].xy * ind{0}_coord.{3} * ubuf.ind_mtx[{2}][1][2] / 256.0",
                             s, st.texCoordId, (id & 3) - 1, id <= 7 ? 'x' : 'y');
      } else {
        dynamicWithoutCoord = true;
      }
    }
  }
  Text base;
  bool texelBase = false;
  if (!dynamicWithoutCoord) {
    if (st.indTexMtxId != 0 || st.indTexAddPrev) {
      if (hasCoord) {
        add(out, "\n    var ind{0}_texel = tex{1}_uv * ubuf.texcoord_scale[{1}].xy;", s, st.texCoordId);
        base = make("ind{}_texel", s);
        texelBase = true;
      }
    } else if (hasCoord) {
      base = make("tex{}_uv", st.texCoordId);
    }
    if (!base.empty() && (st.indTexWrapS != 0 || st.indTexWrapT != 0)) {
      base = make("vec2f({}, {})", ind_wrap(base + ".x", st.indTexWrapS), ind_wrap(base + ".y", st.indTexWrapT));
    }
  }
  Text coord;
  if (!base.empty() && !offset.empty()) {
    coord = make("{} + ({})", base, offset);
  } else {
    coord = base.empty() ? offset : base;
  }
  if (g.info.usedIndStages != 0 && !coord.empty()) {
    add(out, (st.indTexAddPrev ? Format("\n    t_TexCoord += {};") : Format("\n    t_TexCoord = {};")), coord);
    if (samples) {
      if (!texelBase && !base.empty()) {
        add(out, "\n    var ind{0}_uv = t_TexCoord;", s);
      } else {
        add(out, "\n    var ind{0}_uv = t_TexCoord / ubuf.tex{1}_size_bias.xy;", s, st.texMapId);
      }
      return make("ind{}_uv", s);
    }
  }
  return make("tex{}_uv", st.texCoordId);
}

// Appends the stage's operation on its four arguments to `out`.
void tev_op(Text& out, uint32_t op, std::string_view bias, std::string_view scale, std::string_view a,
            std::string_view b, std::string_view c, std::string_view d, std::string_view zero, bool isColor) {
  switch (op) {
  case 0:
  case 1:
    return add(out, "(({0}mix({1}, {2}, {3}) + {4}){5}){6}", op == 1 ? "-" : "", a, b, c, d, bias, scale);
  case 8: case 9:
    return add(out, "select({3}, {2}, round({0}.r * 255.0) {5} round({1}.r * 255.0)) + {4}", a, b, c, zero, d,
                       op == 8 ? ">" : "==");
  case 10: case 11:
    return add(out, "select({3}, {2}, round(dot({0}.rg * 255.0, vec2(1.0, 256.0))) {5} "
                       "round(dot({1}.rg * 255.0, vec2(1.0, 256.0)))) + {4}",
                       a, b, c, zero, d, op == 10 ? ">" : "==");
  case 12: case 13:
    return add(out, "select({3}, {2}, round(dot({0}.rgb * 255.0, vec3(1.0, 256.0, 65536.0))) {5} "
                       "round(dot({1}.rgb * 255.0, vec3(1.0, 256.0, 65536.0)))) + {4}",
                       a, b, c, zero, d, op == 12 ? ">" : "==");
  case 14: case 15:
    (void)isColor;
    return add(out, "select({3}, {2}, round({0} * 255.0) {5} round({1} * 255.0)) + {4}", a, b, c, zero, d,
                       op == 14 ? ">" : "==");
  default: Log.fatal("unimplemented tev op {}", op);
  }
}

const char* bias_text(uint32_t bias) {
  switch (bias) {
  case 0: return "";
  case 1: return " + 0.5";
  case 2: return " - 0.5";
  default: Log.fatal("invalid tev bias {}", bias);
  }
}

const char* scale_text(uint32_t scale) {
  switch (scale) {
  case 0: return "";
  case 1: return " * 2.0";
  case 2: return " * 4.0";
  case 3: return " / 2.0";
  default: Log.fatal("invalid tev scale {}", scale);
  }
}

struct AlphaCompareExpr {
  Text expr;
  int constant = -1;  // -1 not constant, 0 always false, 1 always true
};

AlphaCompareExpr alpha_compare(uint32_t comp, uint32_t ref) {
  switch (comp) {
  case 0: return {"", 0};
  case 1: return ref == 0 ? AlphaCompareExpr{"", 0} : AlphaCompareExpr{make("(alphaCompare < {}u)", ref)};
  case 2: return {make("(alphaCompare == {}u)", ref)};
  case 3: return ref == 255 ? AlphaCompareExpr{"", 1} : AlphaCompareExpr{make("(alphaCompare <= {}u)", ref)};
  case 4: return ref == 255 ? AlphaCompareExpr{"", 0} : AlphaCompareExpr{make("(alphaCompare > {}u)", ref)};
  case 5: return {make("(alphaCompare != {}u)", ref)};
  case 6: return ref == 0 ? AlphaCompareExpr{"", 1} : AlphaCompareExpr{make("(alphaCompare >= {}u)", ref)};
  case 7: return {"", 1};
  default: Log.fatal("invalid alpha comp {}", comp);
  }
}

AlphaCompareExpr alpha_compare_const(bool v) { return {"", v ? 1 : 0}; }

AlphaCompareExpr alpha_compare_not(const AlphaCompareExpr& e) {
  if (e.constant >= 0) return alpha_compare_const(e.constant == 0);
  return {make("!{}", e.expr)};
}

AlphaCompareExpr combine_alpha(uint32_t op, const AlphaCompareExpr& a, const AlphaCompareExpr& b) {
  switch (op) {
  case 0:  // AND
    if (a.constant == 0 || b.constant == 0) return alpha_compare_const(false);
    if (a.constant == 1) return b;
    if (b.constant == 1) return a;
    return {make("({} && {})", a.expr, b.expr)};
  case 1:  // OR
    if (a.constant == 1 || b.constant == 1) return alpha_compare_const(true);
    if (a.constant == 0) return b;
    if (b.constant == 0) return a;
    return {make("({} || {})", a.expr, b.expr)};
  case 2:  // XOR
    if (a.constant >= 0 && b.constant >= 0) return alpha_compare_const(a.constant != b.constant);
    if (a.constant == 0) return b;
    if (b.constant == 0) return a;
    if (a.constant == 1) return alpha_compare_not(b);
    if (b.constant == 1) return alpha_compare_not(a);
    return {make("({} != {})", a.expr, b.expr)};
  case 3:  // XNOR
    if (a.constant >= 0 && b.constant >= 0) return alpha_compare_const(a.constant == b.constant);
    if (a.constant == 1) return b;
    if (b.constant == 1) return a;
    if (a.constant == 0) return alpha_compare_not(b);
    if (b.constant == 0) return alpha_compare_not(a);
    return {make("({} == {})", a.expr, b.expr)};
  default: Log.fatal("invalid alpha compare op {}", op);
  }
}

void gen_fragment(Gen& g) {
  const auto& config = g.config;
  const auto& info = g.info;
  Text& decl = g.slot[6];
  Text& body = g.slot[5];

  // Registers go first in the fragment text, ahead of the channel and coordinate lines.
  Text regs = (info.loadsTevReg & 1) ? "\n    var prev = ubuf.tevprev;" : "\n    var prev: vec4f;";
  for (uint32_t r = 0; r < 3; ++r) {
    if ((info.loadsTevReg & (2u << r)) != 0) {
      add(regs, "\n    var tevreg{0} = ubuf.tevreg{0};", r);
    } else if ((info.writesTevReg & (2u << r)) != 0) {
      add(regs, "\n    var tevreg{0}: vec4f;", r);
    }
  }
  decl = regs + decl;

  if (info.uber) {
    body += uber_fragment_source(info);
  } else {
    for (uint32_t i = 0; i < MaxIndStages; ++i) {
      if ((info.usedIndStages & (1u << i)) == 0) continue;
      const auto& ind = config.indStages[i];
      const Text coord = make("tex{0}_uv * ubuf.texcoord_scale[{0}].xy * vec2f({1}, {2}) / ubuf.tex{3}_size_bias.xy",
                                            ind.texCoordId, ind_scale(ind.scaleS), ind_scale(ind.scaleT), ind.texMapId);
      add(decl, "\n    // Indirect stage {0}\n    var t_IndTexCoord{0} = 255.0 * textureSampleBias(tex{1}, "
                          "tex{1}_samp, {2}, ubuf.tex{1}_size_bias.z).abg;",
                          i, ind.texMapId, coord);
    }
    if (info.usedIndStages != 0) decl += "\n    var t_TexCoord = vec2f(0.0);";

    const uint32_t stageCount = config.tevStageCount;
    for (uint32_t s = 0; s < stageCount; ++s) {
      const auto& st = config.tevStages[s];
      const bool samples = stage_uses_texture(st);
      Text coord = make("tex{}_uv", st.texCoordId);
      if (stage_has_indirect(st) || st.indTexAddPrev) {
        coord = gen_indirect_stage(g, s, st, samples);
      }
      if (samples) {
        add(decl, "\n    var sampled{0} = textureSampleBias(tex{1}, tex{1}_samp, {2}, ubuf.tex{1}_size_bias.z);",
                            s, st.texMapId, coord);
      }
    }

    for (uint32_t s = 0; s < stageCount; ++s) {
      const auto& st = config.tevStages[s];
      auto wrap_color = [&](uint32_t arg) {
        const Text v = color_arg_reg(arg, s, config, st);
        if (arg <= 7) {
          const uint32_t reg = arg / 2;
          const bool clamped = (arg & 1) ? g.alphaClamped[reg] : g.colorClamped[reg];
          if (!clamped) return make("tev_overflow_vec3f({})", v);
        }
        return make("vec3f({})", v);
      };
      auto wrap_alpha = [&](uint32_t arg) {
        const Text v = alpha_arg_reg(arg, s, config, st);
        if (arg <= 3 && !g.alphaClamped[arg]) return make("tev_overflow_f32({})", v);
        return v;
      };
      const Text ca = wrap_color(st.colorPass.a), cb = wrap_color(st.colorPass.b), cc = wrap_color(st.colorPass.c);
      const Text cd = color_arg_reg(st.colorPass.d, s, config, st);
      Text aa = wrap_alpha(st.alphaPass.a), ab = wrap_alpha(st.alphaPass.b);
      const Text ac = wrap_alpha(st.alphaPass.c);
      const Text ad = alpha_arg_reg(st.alphaPass.d, s, config, st);
      if (st.alphaOp.op >= 8 && st.alphaOp.op <= 13) {
        add(body, "\n    let tev_cmp_a{0} = {1};\n    let tev_cmp_b{0} = {2};", s, ca, cb);
        aa = make("tev_cmp_a{}", s);
        ab = make("tev_cmp_b{}", s);
      }
      const char* const cbias = bias_text(st.colorOp.bias);
      const char* const cscale = scale_text(st.colorOp.scale);
      const char* const abias = bias_text(st.alphaOp.bias);
      const char* const ascale = scale_text(st.alphaOp.scale);
      if (st.colorOp.outReg > 3 || st.alphaOp.outReg > 3) Log.fatal("invalid tev register");
      // The operations and their clamps are written into the body in place.
      const char* colorReg = kRegName[st.colorOp.outReg];
      add(body, "\n    // TEV stage {1}\n    {0} = vec4f(clamp(", colorReg, s);
      tev_op(body, st.colorOp.op, cbias, cscale, ca, cb, cc, cd, "vec3f(0.0)", true);
      add(body, st.colorOp.clamp ? Format(", vec3f(0.0), vec3f(1.0)), {0}.a);") : Format(", vec3f(-4.0), vec3f(4.0)), {0}.a);"),
          colorReg);
      g.colorClamped[st.colorOp.outReg] = st.colorOp.clamp;
      add(body, "\n    {0}.a = clamp(", kRegName[st.alphaOp.outReg]);
      tev_op(body, st.alphaOp.op, abias, ascale, aa, ab, ac, ad, "0.0", false);
      body += st.alphaOp.clamp ? ", 0.0, 1.0);" : ", -4.0, 4.0);";
      g.alphaClamped[st.alphaOp.outReg] = st.alphaOp.clamp;
    }
    bool colorClamped = true;
    bool alphaClamped = true;
    if (stageCount > 0) {
      const auto& last = config.tevStages[stageCount - 1];
      if (last.colorOp.outReg != 0) add(body, "\n    prev = vec4f({0}.rgb, prev.a);", kRegName[last.colorOp.outReg]);
      if (last.alphaOp.outReg != 0) add(body, "\n    prev.a = {0}.a;", kRegName[last.alphaOp.outReg]);
      colorClamped = g.colorClamped[last.colorOp.outReg];
      alphaClamped = g.alphaClamped[last.alphaOp.outReg];
    }

    if (info.usesFog) {
      const uint32_t type = config.fogType;
      const Text depth = "(1.0 - in.pos.z)";
      if ((type & 8) != 0) {
        add(body, "\n    // Orthographic fog\n    var fogBase = ubuf.fog.a * {};", depth);
      } else {
        add(body, "\n    // Perspective fog\n    var fogBase = ubuf.fog.a / (ubuf.fog.b - {});", depth);
      }
      if (config.fogRangeEnabled) {
        body += "\n        fogBase *= bitcast<f32>(abuf[imm.fog_range_base + u32(in.pos.x)]);";
      }
      body += "\n    var fogF = clamp(fogBase - ubuf.fog.c, 0.0, 1.0);";
      switch (type) {
      case 2: case 10: body += "\n    var fogZ = fogF;"; break;
      case 4: case 12: body += "\n    var fogZ = 1.0 - exp2(-8.0 * fogF);"; break;
      case 5: case 13: body += "\n    var fogZ = 1.0 - exp2(-8.0 * fogF * fogF);"; break;
      case 6: case 14: body += "\n    var fogZ = exp2(-8.0 * (1.0 - fogF));"; break;
      case 7: case 15: body += "\n    fogF = 1.0 - fogF;\n    var fogZ = exp2(-8.0 * fogF * fogF);"; break;
      default: Log.fatal("invalid fog type {}", type);
      }
      body += "\n    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);";
    }

    if (!colorClamped && !alphaClamped) {
      body += "\n    prev = tev_overflow_vec4f(prev);";
    } else if (!colorClamped) {
      body += "\n    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);";
    } else if (!alphaClamped) {
      body += "\n    prev.a = tev_overflow_f32(prev.a);";
    }

    const auto& ac = config.alphaCompare;
    if (!(ac.comp0 == 7 && ac.comp1 == 7)) {
      const AlphaCompareExpr pass =
          combine_alpha(ac.op, alpha_compare(ac.comp0, ac.ref0 & 0xFF), alpha_compare(ac.comp1, ac.ref1 & 0xFF));
      const AlphaCompareExpr fail = alpha_compare_not(pass);
      if (fail.constant == 1) {
        body += "\n    // Alpha compare\n    discard;";
      } else if (fail.constant == -1) {
        body += "\n    // Alpha compare\n    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));";
        add(body, "\n    if ({}) {{ discard; }}", fail.expr);
      }
    }
  }
  if (g.dstAlphaMode == DstAlphaMode::Replace) body += "\n    prev.a = 1.0;";

  if (g.dstAlphaMode == DstAlphaMode::DualSource) {
    g.slot[9] = "\nstruct FragmentOutput {\n    @location(0) @blend_src(0) color: vec4f,\n"
                "    @location(0) @blend_src(1) blend: vec4f,\n};\n";
    g.slot[10] = "FragmentOutput";
    g.slot[11] = "\n    return FragmentOutput(vec4f(prev.rgb, 1.0), prev);";
  } else if (g.normalAttachment != NoNormalAttachment) {
    g.slot[9] = make("\nstruct FragmentOutput {{\n    @location(0) color: vec4f,\n    @location({}) normal: vec4f,\n}};\n",
                            g.normalAttachment);
    g.slot[10] = "FragmentOutput";
    g.slot[11] = "\n    var out: FragmentOutput;\n    out.color = prev;";
    if (emits_normal_varying(config, info, g.normalAttachment)) {
      g.slot[11] += "\n    let nrm_len_sq = dot(in.mv_nrm, in.mv_nrm);"
                    "\n    let unit_nrm = select(vec3f(0.0), normalize(in.mv_nrm), nrm_len_sq > 1e-10);"
                    "\n    out.normal = vec4f(unit_nrm * 0.5 + 0.5, select(0.0, 1.0, nrm_len_sq > 1e-10));";
    } else {
      g.slot[11] += "\n    out.normal = vec4f(0.5, 0.5, 0.5, 0.0);";
    }
    g.slot[11] += "\n    return out;";
  } else {
    g.slot[10] = "@location(0) vec4f";
    g.slot[11] = "\n    return prev;";
  }
}

void gen_uniform_tail(Gen& g) {
  const auto& info = g.info;
  Text& u = g.slot[0];
  if (info.loadsTevReg & 1) u += "\n    tevprev: vec4f,";
  for (uint32_t r = 0; r < 3; ++r) {
    if (info.loadsTevReg & (2u << r)) add(u, "\n    tevreg{}: vec4f,", r);
  }
  if (info.lightingEnabled) {
    add(u, "\n    lights: array<Light, {}>,\n    lightState0: u32,\n    lightState1: u32,\n"
                     "    lightState0a: u32,\n    lightState1a: u32,",
                     8);
    g.slot[8] += "\nstruct Light {\n    pos: vec3f,\n    dir: vec3f,\n    color: vec4f,\n    cos_att: vec3f,\n"
                 "    dist_att: vec3f,\n};";
  }
}

}  // namespace

bool emits_normal_varying(const ShaderConfig& config, const ShaderInfo& info, uint32_t normalAttachment) {
  // One rule for both stages: a lit draw needs its normal in the attachment as much as an
  // unlit one, so lighting does not enter into it.
  return normalAttachment != NoNormalAttachment && (info.uber || config.attrs[kAttrNrm].attrType != 0);
}

std::string build_shader_source(const ShaderConfig& config, DstAlphaMode dstAlphaMode, uint32_t normalAttachment) {
  // The parts and every text made on the way live until the module is joined.
  const shader_text::Arena::Scope scope;
  Gen g{config, build_shader_info(config), dstAlphaMode, normalAttachment, {}, 0, {}, {}};
  // Room for what a large shader writes into each part, so that they seldom grow.
  for (Text& part : g.slot) part.reserve(2048);
  if (!g.info.uber && config.tevStageCount == 0) {
    Log.fatal("shader config without TEV stages");
  }
  if (g.info.uber) g.slot[8] += uber_helper_source();

  gen_vertex(g);          // position, normal; uniform head
  gen_uniform_tail(g);    // registers, lights
  gen_channels(g);        // channel members, varyings, lighting
  for (uint32_t k = 0; k < MaxKColors; ++k) {
    if (g.info.sampledKColors & (1u << k)) add(g.slot[0], "\n    kcolor{}: vec4f,", k);
  }
  if (g.info.usesPTTexMtx != 0) add(g.slot[0], "\n    postmtx: array<mat3x4f, {}>,", 20);
  if (g.info.usesFog) {
    g.slot[0] += "\n    fog: Fog,";
    g.slot[8] += "\nstruct Fog {\n    color: vec4f,\n    a: f32,\n    b: f32,\n    c: f32,\n    range_center: f32,\n"
                 "    range_k: array<vec4f, 3>,\n}";
  }
  add(g.slot[0], "\n    texcoord_scale: array<vec4f, {}>,", 8);
  if (g.info.usedIndTexMtxs != 0) add(g.slot[0], "\n    ind_mtx: array<mat2x4f, {}>,", 3);
  for (uint32_t i = 0; i < MaxTextures; ++i) {
    if ((g.info.sampledTextures & (1u << i)) == 0) continue;
    add(g.slot[0], "\n    tex{}_size_bias: vec4f,", i);
    add(g.slot[1], "\n@group(2) @binding({1})\nvar tex{0}: texture_2d<f32>;\n@group(2) @binding({2})\n"
                             "var tex{0}_samp: sampler;",
                             i, 2 * i, 2 * i + 1);
  }
  if (g.info.uber) add(g.slot[0], "\n    uber_prog: array<vec4u, {}>,", UberProgramVec4s);

  gen_texcoords(g);
  gen_fragment(g);

  constexpr std::string_view kDualSource = "enable dual_source_blending;\n";
  size_t size = kDualSource.size() + preamble().size();
  for (const FramePiece& piece : frame_pieces()) {
    size += piece.text.size() + (piece.slot >= 0 ? g.slot[piece.slot].size() : 0);
  }
  std::string text;
  text.reserve(size);
  if (dstAlphaMode == DstAlphaMode::DualSource) text += kDualSource;
  text += preamble();
  for (const FramePiece& piece : frame_pieces()) {
    text += piece.text;
    if (piece.slot >= 0) text += g.slot[piece.slot];
  }
  return text;
}

uint32_t normal_attachment(const RenderTargetLayout& layout) {
  uint32_t index = NoNormalAttachment;
  for (uint32_t i = 0; i < layout.colorAttachmentCount && i < 8; ++i) {
    if (layout.colorAttachments[i].semantic == gfx::ColorAttachmentSemantic::Normal) index = i;
  }
  return index;
}

uint64_t shader_key(const ShaderConfig& config, uint32_t normalAttachment, DstAlphaMode dstAlphaMode) {
  const uint64_t h0 = XXH3_64bits_withSeed(&config, sizeof(config), 0);
  const uint64_t h1 = XXH3_64bits_withSeed(&normalAttachment, sizeof(normalAttachment), h0);
  const auto mode = static_cast<uint8_t>(dstAlphaMode);
  return XXH3_64bits_withSeed(&mode, 1, h1);
}

wgpu::ShaderModule build_shader(const ShaderConfig& config, const RenderTargetLayout& layout, DstAlphaMode dstAlphaMode) {
  const uint32_t normalIndex = normal_attachment(layout);
  const std::string text = build_shader_source(config, dstAlphaMode, normalIndex);
  const std::string label = fmt::format("GX Shader {:x}", shader_key(config, normalIndex, dstAlphaMode));
  WGPUShaderSourceWGSL source{};
  source.chain.sType = WGPUSType_ShaderSourceWGSL;
  source.code = {text.c_str(), text.size()};
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  desc.label = {label.c_str(), label.size()};
  return wgpu::ShaderModule::Acquire(
      webgpu::api().wgpuDeviceCreateShaderModule(webgpu::device().Get(), &desc));
}

}  // namespace doredo::gx
