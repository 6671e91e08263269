// The WGSL generator's vertex side. Vertex data stays in the console's byte order in
// storage buffers and every attribute is fetched by byte address, so pipelines carry no
// vertex layouts.
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "doredo/gx/gx.hpp"
#include "doredo/gx/shader.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/log.hpp"
#include "shader_gen.hpp"
#include "shader_text.hpp"

namespace doredo::gx::shader_gen {
namespace {

using shader_text::add;
using namespace shader_text::literals;
using namespace std::string_view_literals;
using shader_text::format;
using shader_text::Format;
using shader_text::make;

// ---- Names ----------------------------------------------------------------------------

std::string comp_type_text(uint32_t type) {
  // One number stands for a component type in vectors and for a colour format in colours, so each
  // entry gives both names. Number 5 has a colour name only.
  static constexpr const char* kNames[] = {"GX_U8|GX_RGB565", "GX_S8|GX_RGB8",   "GX_U16|GX_RGBX8",
                                           "GX_S16|GX_RGBA4", "GX_F32|GX_RGBA6", "GX_RGBA8"};
  // The bound keeps the lookup inside the table: type 6 or above is written as its number, so a
  // fatal message can still be made for it.
  return type < 6 ? kNames[type] : format("GXCompType({})"_f, type);
}

// An attrType of 0 marks an absent attribute. Of the others, 2 and 3 are an 8-bit and a 16-bit
// index into an array, and attr_address takes the rest as data lying in the vertex itself.
bool present(const ShaderConfig& config, uint32_t attr) { return config.attrs[attr].attrType != 0; }

// The name of an attribute's value, or its default when absent.
Text vtx_attr(const ShaderConfig& config, uint32_t attr) {
  const bool has = present(config, attr);
  if (attr == kAttrPnMtxIdx) return has ? "in_pnmtxidx"sv : "imm.current_pnmtx"sv;
  // Attributes 1 to 8 are the texture matrix indices, so attribute 1 gives in_texmtxidx0.
  // gen_texcoords counts on the same shift when it tests bit i + 1 of indexAttr.
  if (attr >= 1 && attr <= 8) {
    if (!has) Log.fatal("unmapped vtx attr {}", attr_name(attr));
    return make("in_texmtxidx{}"_f, attr - 1);
  }
  if (attr == kAttrPos) {
    if (!has) Log.fatal("unmapped vtx attr {}", attr_name(attr));
    return "in_pos";
  }
  // Normals and colours may be absent: a constant of the right width takes their place, so the
  // expressions built around the name remain valid WGSL.
  if (attr == kAttrNrm) return has ? "in_nrm"sv : "vec3f(1.0, 0.0, 0.0)"sv;
  if (attr == kAttrClr0 || attr == kAttrClr0 + 1) {
    return has ? make("in_clr{}"_f, attr - kAttrClr0) : "vec4f(0.0, 0.0, 0.0, 0.0)";
  }
  if (attr >= kAttrTex0 && attr <= kAttrTex7) {
    if (!has) Log.fatal("unmapped vtx attr {}", attr_name(attr));
    return make("in_tex{}_uv"_f, attr - kAttrTex0);
  }
  Log.fatal("unhandled vtx attr {}", attr_name(attr));
}

// ---- Vertex fetch ---------------------------------------------------------------------

struct AttrAddress {
  // A WGSL expression for the byte offset. It is a plain sum, so a caller may put "+ 2u" after it
  // without brackets.
  Text offs;
  // The storage buffer's name without the "&", which the fetch texts add themselves.
  Text buf;
  // Set from the attribute for array data only; what lies in the vertex stream is read with false.
  bool le = false;
};

// For an indexed attribute two reads are nested: the index comes from vbuf, then index * stride +
// within is the place in abuf. dlExtra moves the read in the vertex stream and within moves it
// inside the array element; for direct data both are simply added to the stream offset.
AttrAddress attr_address(const pcfg::AttrConfig& attr, uint32_t a, const Text& idx, uint32_t vtxStride,
                         uint32_t dlExtra, uint32_t within) {
  if (attr.attrType == 2 || attr.attrType == 3) {
    static constexpr char kLetters[] = {'x', 'y', 'z', 'w'};
    // Array starts are packed four to a vector, beginning with attribute 9: 9 gives
    // array_start0.x, and 14 gives (14 - 9) / 4 = 1 and 5 % 4 = 1, so array_start1.y. The
    // subtraction is unsigned, so a must be at least 9 here.
    const Text base = make("imm.array_start{}.{}"_f, (a - 9) / 4, kLetters[(a - 9) % 4]);
    const uint32_t offset = attr.offset + dlExtra;
    // The 16-bit index is read with a fixed false where the data fetches pass le: attr.le
    // describes the array's data, not the index in the stream.
    Text offs = attr.attrType == 2
                    ? make("{} + raw_fetch_u8_1(&vbuf, imm.vtx_start + {} * {}u + {}u) * {}u + {}u"_f, base, idx,
                           vtxStride, offset, attr.stride, within)
                    : make("{} + raw_fetch_u16_1(&vbuf, imm.vtx_start + {} * {}u + {}u, false) * {}u + {}u"_f, base,
                           idx, vtxStride, offset, attr.stride, within);
    return {std::move(offs), "abuf", attr.le};
  }
  return {make("imm.vtx_start + {} * {}u + {}u"_f, idx, vtxStride, attr.offset + dlExtra + within), "vbuf", false};
}

std::string_view bool_text(bool b) { return b ? "true"sv : "false"sv; }

// Two or three components are put together from single fetches 2 bytes apart: cnt 3 reads at +0,
// +2 and +4. Any other count calls the WGSL function whose name ends in that count.
Text fetch_fixed16_attr(std::string_view stem, uint32_t cnt, uint32_t frac, const AttrAddress& ad) {
  auto one = [&](uint32_t plus) {
    return make("{}_1(&{}, {} + {}u, {}u, {})"_f, stem, ad.buf, ad.offs, plus, frac, bool_text(ad.le));
  };
  if (cnt == 2) return make("vec2f({}, {})"_f, one(0), one(2));
  if (cnt == 3) return make("vec3f({}, {}, {})"_f, one(0), one(2), one(4));
  return make("{}_{}(&{}, {}, {}u, {})"_f, stem, cnt, ad.buf, ad.offs, frac, bool_text(ad.le));
}

// Returns an expression as wide as cnt, except for type 5. Floats carry no fraction bits, so frac
// is left out for type 4.
Text fetch_attr(uint32_t cnt, uint32_t compType, uint32_t frac, const AttrAddress& ad) {
  switch (compType) {
    case 0: return make("fetch_u8_{}(&{}, {}, {}, {})"_f, cnt, ad.buf, ad.offs, frac, bool_text(ad.le));
    case 1: return make("fetch_s8_{}(&{}, {}, {}, {})"_f, cnt, ad.buf, ad.offs, frac, bool_text(ad.le));
    case 2: return fetch_fixed16_attr("fetch_u16", cnt, frac, ad);
    case 3: return fetch_fixed16_attr("fetch_s16", cnt, frac, ad);
    case 4: return make("fetch_f32_{}(&{}, {}, {})"_f, cnt, ad.buf, ad.offs, bool_text(ad.le));
    // Yields four components whatever cnt says; attr_load cuts the result down to the width its
    // attribute needs.
    case 5: return make("unpack4x8unorm(load_u32_raw(&{}, {}))"_f, ad.buf, ad.offs);
    default: Log.fatal("fetch_attr: Unimplemented {}", comp_type_text(compType));
  }
}

Text attr_load(const ShaderConfig& config, uint32_t a, const Text& idx) {
  const auto& attr = config.attrs[a];
  const AttrAddress ad = attr_address(attr, a, idx, config.vtxStride, 0, 0);
  // The stored index counts matrix rows, three to a matrix, so 6 means matrix 2. Texture matrix
  // indices below are left undivided, because gen_texcoords divides them where it uses them.
  if (a == kAttrPnMtxIdx) return make("(raw_fetch_u8_1(&{}, {}) / 3u)"_f, ad.buf, ad.offs);
  if (a >= 1 && a <= 8) return make("raw_fetch_u8_1(&{}, {})"_f, ad.buf, ad.offs);
  if (a == kAttrClr0 || a == kAttrClr0 + 1) {
    static constexpr std::string_view kFns[] = {"fetch_rgb565", "fetch_rgb8",  "fetch_rgbx8",
                                                "fetch_rgba4",  "fetch_rgba6", "fetch_rgba8"};
    // Must come before the table lookup, which has entries for types 0 to 5 only.
    if (attr.compType > 5) Log.fatal("fetch_color_attr: Unimplemented {}", comp_type_text(attr.compType));
    return make("{}(&{}, {}, {})"_f, kFns[attr.compType], ad.buf, ad.offs, bool_text(ad.le));
  }
  if (a == kAttrPos || a == kAttrNrm || (a >= kAttrTex0 && a <= kAttrTex7)) {
    uint32_t cnt = attr.cnt;
    // A normal of nine components holds three vectors; only the first is loaded here, the other
    // two come through attr_load_nbt_slice.
    if (a == kAttrNrm && cnt > 3) cnt = 3;
    Text e = fetch_attr(cnt, attr.compType, attr.frac, ad);
    if (attr.compType == 5) {
      // Whole-colour components in a vector attribute: keep the vector's width.
      return e + (a == kAttrPos || a == kAttrNrm ? ".xyz"sv : ".xy"sv);
    }
    // Users write vec4f(in_pos, 1.0), which needs exactly three components, so a flat position
    // gets z = 0. A texture coordinate is likewise filled up to two.
    if (a == kAttrPos && cnt == 2) return make("vec3f({}, 0.0)"_f, e);
    if (a >= kAttrTex0 && cnt == 1) return make("vec2f({}, 0.0)"_f, e);
    return e;
  }
  Log.fatal("attr_load: Unimplemented {}", attr_name(a));
}

// The values are used in arithmetic: each is the vector's place among the three, and
// attr_load_nbt_slice multiplies it into byte offsets.
enum class NbtSlice : uint32_t { N = 0, B = 1, T = 2 };

// Loads one vector of a nine-component normal. Any other normal ends the program, since there
// would be no binormal or tangent to read.
Text attr_load_nbt_slice(const ShaderConfig& config, NbtSlice slice, const Text& idx) {
  const auto& attr = config.attrs[kAttrNrm];
  if (attr.attrType == 0 || attr.cnt != 9) {
    Log.fatal("attr_load_nbt_slice: GX_TG_BINRM/TANGENT requires GX_NRM_NBT or GX_NRM_NBT3");
  }
  const uint32_t s = static_cast<uint32_t>(slice);
  // Bytes per component: one for types 0 and 1, two for 2 and 3, four for 4. With 16-bit
  // components the T slice starts 2 * 2 * 3 = 12 bytes into the element.
  const uint32_t compSize = attr.compType == 4 ? 4 : (attr.compType >= 2 ? 2 : 1);
  uint32_t dlExtra = 0;
  // With nbt3 each vector has an index of its own in the stream, so the index read moves on by s
  // entries of one or two bytes. Otherwise one index serves all three.
  if (attr.nbt3) dlExtra = attr.attrType == 2 ? s : (attr.attrType == 3 ? 2 * s : 0);
  const AttrAddress ad = attr_address(attr, kAttrNrm, idx, config.vtxStride, dlExtra, compSize * s * 3);
  return fetch_attr(3, attr.compType, attr.frac, ad);
}

// ---- Lighting and texture coordinates -----------------------------------------------

// Appends one channel's colour or alpha: its material, or the lit sum over the lights.
// The fixed text is written in a few long runs with the arguments between them.
void put_lighting(Text& out, Gen& g, const pcfg::ColorChannelConfig& cc, uint32_t c, bool alpha) {
  // The suffix picks a component in an expression, the letter picks a uniform's name: alpha of
  // channel 1 writes out.cc1.a and reads ubuf.cc1a_mat and ubuf.lightState1a.
  const std::string_view suffix = alpha ? ".a" : "";
  const std::string_view letter = alpha ? "a" : "";
  // Source 1 is the vertex colour, which reads as zeros when the vertex has none; any other source
  // is the channel's uniform.
  auto source = [&](uint32_t src, std::string_view which) {
    if (src == 1) return vtx_attr(g.config, kAttrClr0 + c);
    return make("ubuf.cc{}{}_{}"_f, c, letter, which);
  };
  const Text mat = source(cc.matSrc, "mat");
  if (!cc.lightingEnabled) {
    add(out, "\n    out.cc{0}{2} = {1}{2};"_f, c, mat, suffix);
    return;
  }
  const Text amb = source(cc.ambSrc, "amb");
  // The outer braces give each channel a WGSL scope of its own, so lighting can be declared again
  // for the next. The text reads mv_pos and mv_nrm, which gen_vertex declares in slot 7, so that
  // slot must stand before slot 4 in the shader.
  add(out,
      "\n    {{\n      var lighting = {1};\n      for (var i = 0u; i < 8u; i++) {{\n"
      "          if ((ubuf.lightState{0}{2} & (1u << i)) == 0u) {{ continue; }}\n"
      "          var light = ubuf.lights[i];\n          var ldir = light.pos - mv_pos;\n"
      "          var dist2 = dot(ldir, ldir);\n          var dist = sqrt(dist2);\n          ldir = ldir / dist;\n"
      "          var attn: f32;"_f,
      c, amb, letter);
  if (cc.attnFn == 1) {
    out +=
        "\n          var cosine = max(0.0, dot(ldir, light.dir));"
        "\n          var cos_attn = dot(light.cos_att, vec3f(1.0, cosine, cosine * cosine));"
        "\n          var dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));"
        "\n          attn = max(0.0, cos_attn / dist_attn);";
  } else if (cc.attnFn == 0) {
    // Here attn first holds the highlight term, zero where the surface faces away from the light.
    // Both polynomials read it before the last line replaces it with their quotient.
    out +=
        "\n          attn = select(0.0, max(0.0, dot(mv_nrm, light.dir)), dot(mv_nrm, ldir) >= 0.0);"
        "\n          var cos_attn = dot(light.cos_att, vec3f(1.0, attn, attn * attn));"
        "\n          var dist_attn = ";
    out += cc.diffFn == 0 ? "max(0.0, dot(light.dist_att, vec3f(1.0, attn, attn * attn)));"sv
                          : "max(0.0, dot(normalize(light.dist_att), vec3f(1.0, attn, attn * attn)));"sv;
    out += ";\n          attn = max(0.0, cos_attn / dist_attn);";
  } else {
    out += "\n          attn = 1.0;";
  }
  // Case 1 keeps the sign, so a light behind the surface takes brightness away from the sum; case
  // 2 stops at zero.
  switch (cc.diffFn) {
    case 1: out += "\n          var diff = dot(ldir, mv_nrm);"; break;
    case 2: out += "\n          var diff = max(0.0, dot(ldir, mv_nrm));"; break;
    default: out += "\n          var diff = 1.0;"; break;
  }
  // The clamp comes after the loop and before the material: ambient 0.5 and two lights adding 0.4
  // each make 1.3, which is cut to 1.0 and then multiplied. Clamping inside the loop would change
  // results with negative light.
  add(out,
      "\n          lighting = lighting + (attn * diff * light.color);\n      }}\n"
      "      out.cc{0}{1} = ({2} * clamp(lighting, vec4f(0.0), vec4f(1.0))){1};\n    }}"_f,
      c, suffix, mat);
}

}  // namespace

// Writes the colour channels into the shader's parts: uniform members in slot 0, varyings in slot
// 2, vertex statements in slot 4 and fragment statements in slot 6. It must run before
// gen_texcoords, whose sources 19 and 20 read out.cc from the same slot 4.
void gen_channels(Gen& g) {
  for (uint32_t c = 0; c < 2; ++c) {
    if (!g.info.uber && (g.info.sampledColorChannels & (1u << c)) == 0) continue;
    const auto& color = g.config.colorChannels[c];
    // Colour settings lie at 0 and 1, the matching alpha settings at 2 and 3.
    const auto& alpha = g.config.colorChannels[c + 2];
    if (g.info.uber) {
      add(g.slot[0],
          "\n    cc{0}_amb: vec4f,\n    cc{0}_mat: vec4f,\n    cc{0}a_amb: vec4f,\n"
          "    cc{0}a_mat: vec4f,"_f,
          c);
    } else {
      // Four bits per channel say which members exist: 0x90 shifted for channel 1 gives 9, so
      // cc1_amb and cc1a_mat. They have to cover whatever uniforms put_lighting names, and their
      // order here is their order in the uniform block.
      const uint32_t bits = g.info.colorMembers >> (4 * c);
      if (bits & 1) add(g.slot[0], "\n    cc{}_amb: vec4f,"_f, c);
      if (bits & 2) add(g.slot[0], "\n    cc{}_mat: vec4f,"_f, c);
      if (bits & 4) add(g.slot[0], "\n    cc{}a_amb: vec4f,"_f, c);
      if (bits & 8) add(g.slot[0], "\n    cc{}a_mat: vec4f,"_f, c);
    }
    // The location counter is shared with gen_texcoords and gen_vertex, so varyings never collide,
    // but the order of the calls decides their numbers.
    add(g.slot[2], "\n    @location({}) cc{}: vec4f,"_f, g.location++, c);
    if (!g.info.uber) {
      // Colour goes first: it assigns all four components, and the alpha text then overwrites .a.
      // The other way round, alpha would be lost.
      put_lighting(g.slot[4], g, color, c, false);
      put_lighting(g.slot[4], g, alpha, c, true);
    }
    add(g.slot[6], "\n    var rast{0} = in.cc{0};"_f, c);
  }
}

namespace {

// Eight types, one for each light: type - 2 is the light's number.
bool is_bump(uint32_t type) { return type >= 2 && type <= 9; }

}  // namespace

void gen_texcoords(Gen& g) {
  const auto& config = g.config;
  if (g.info.uber) {
    // The uber shader declares every coordinate, and always with three components, whatever the
    // configuration samples.
    for (uint32_t i = 0; i < MaxTexCoord; ++i) {
      add(g.slot[2], "\n    @location({}) tex{}_uvw: vec3f,"_f, g.location++, i);
      g.slot[6] += uber_texcoord_source(i);
    }
    g.slot[4] += uber_vertex_source(config.lineMode);
    return;
  }
  for (uint32_t i = 0; i < MaxTexCoord; ++i) {
    if ((g.info.sampledTexCoords & (1u << i)) == 0) continue;
    const auto& tcg = config.tcgs[i];
    const bool mtx3 = tcg.type == 0;
    if (mtx3) {
      add(g.slot[2], "\n    @location({}) tex{}_uvw: vec3f,"_f, g.location++, i);
    } else {
      add(g.slot[2], "\n    @location({}) tex{}_uv: vec2f,"_f, g.location++, i);
    }
    if (is_bump(tcg.type)) {
      // The console makes the coordinates in increasing number, so an emboss source is one
      // made before this coordinate. Any other (this one, a later one, or another bump,
      // which has no projected coordinate of its own) has nothing made yet and reads as
      // zero; naming it would make text the compiler rejects, losing the draw.
      const uint32_t from = tcg.embossSrc;
      // The test from < i stands first, so tcgs is not read beyond the coordinates already passed.
      const bool made = from < i && !is_bump(config.tcgs[from].type) && (g.info.sampledTexCoords & (1u << from)) != 0;
      const Text base = made ? make("tc{}_proj.xy"_f, from) : Text("vec2f(0.0)");
      // in_tangent and in_binrm exist because gen_vertex applies the same is_bump test to the
      // sampled coordinates; the two tests must stay in step.
      add(g.slot[4],
          "\n    let bump_ldir{0} = normalize(ubuf.lights[{1}].pos - mv_pos);"
          "\n    let bump_tan{0} = vec4f(in_tangent, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
          "\n    let bump_bin{0} = vec4f(in_binrm, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
          "\n    out.tex{0}_uv = {2} + vec2f(dot(bump_ldir{0}, bump_tan{0}), "
          "dot(bump_ldir{0}, bump_bin{0}));"_f,
          i, tcg.type - 2, base);
      add(g.slot[6], "\n    var tex{0}_uv = in.tex{0}_uv.xy;"_f, i);
      // A bump coordinate is finished here: it gets no tcN_proj, no matrix and no line offset.
      continue;
    }
    Text& s = g.slot[4];
    const uint32_t src = tcg.src;
    if (src == 0) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);"_f, i, vtx_attr(config, kAttrPos));
    } else if (src == 1) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);"_f, i, vtx_attr(config, kAttrNrm));
    } else if (src == 2) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);"_f, i, "in_binrm");
    } else if (src == 3) {
      add(s, "\n    var tc{} = vec4f({}, 1.0);"_f, i, "in_tangent");
    } else if (src >= 4 && src <= 11) {
      // Source 6 gives in_tex2_uv. vtx_attr ends the program if the vertex lacks that attribute.
      add(s, "\n    var tc{} = vec4f({}, 1.0, 1.0);"_f, i, vtx_attr(config, kAttrTex0 + src - 4));
    } else if (src >= 12 && src <= 18) {
      // Only an earlier coordinate's source exists yet (the console makes them in
      // increasing number); naming itself or a later one would make text the compiler
      // rejects, losing the draw, so such a source reads as zero.
      if (src - 12 < i) {
        // Source 13 for coordinate 3 gives "var tc3 = tc1;": the earlier coordinate as it was
        // before its matrix, not its tc1_proj.
        add(s, "\n    var tc{} = tc{};"_f, i, src - 12);
      } else {
        add(s, "\n    var tc{} = vec4f(0.0);"_f, i);
      }
    } else if (src == 19 || src == 20) {
      add(s, "\n    var tc{} = out.cc{};"_f, i, src - 19);
    } else {
      Log.fatal("unhandled tcg src {}", src);
    }
    if (tcg.type == 0 || tcg.type == 1) {
      // A matrix index in the vertex goes before the configured matrix. Bit i + 1 is the attribute
      // number of in_texmtxidx for coordinate i.
      if ((g.info.indexAttr & (1u << (i + 1))) != 0) {
        // Row numbers become matrix numbers on division by 3, so 33 is matrix 11. The value 60
        // means no matrix and is kept away from the lookup: 60 / 3 = 20 is one past the 20 entries
        // of postex_mtx.
        add(s, "\n    var tc{0}_tmp = tc{0} * ubuf.postex_mtx[in_texmtxidx{0} / 3u];"_f, i);
      } else if (tcg.mtx == 60) {
        add(s, "\n    var tc{0}_tmp = tc{0}.xyz;"_f, i);
      } else {
        add(s, "\n    var tc{0}_tmp = tc{0} * ubuf.postex_mtx[{1}];"_f, i, tcg.mtx / 3);
      }
      if (tcg.type == 1) add(s, "\n    tc{0}_tmp.z = 1.0f;"_f, i);
    } else {
      add(s, "\n    var tc{0}_tmp = vec3f(tc{0}.xy, 1.0f);"_f, i);
    }
    // Normalizing belongs between the two matrices; after the second it would undo that one's
    // scale.
    if (tcg.normalize) add(s, "\n    tc{0}_tmp = normalize(tc{0}_tmp);"_f, i);
    // 125 means no second matrix. Others count rows from 64, so 70 is postmtx[2].
    if (tcg.postMtx == 125) {
      add(s, "\n    var tc{0}_proj = tc{0}_tmp;"_f, i);
    } else {
      add(s, "\n    var tc{0}_proj = vec4f(tc{0}_tmp.xyz, 1.0) * ubuf.postmtx[{1}];"_f, i, (tcg.postMtx - 64) / 3);
    }
    // Points widen in both directions: corner 3 moves x and y, corner 0 neither. Lines below move
    // only y, on the odd corners. The offset is added to tcN_proj, so with three components it is
    // still divided by z afterwards.
    if (config.lineMode == 3) {
      add(s,
          "\n    if ((ubuf.line_texcoord_mask & (1u << {0})) != 0u) {{"
          "\n        if ((vidx & 1u) != 0u) {{ tc{0}_proj.x += ubuf.line_tex_offset; }}"
          "\n        if (vidx >= 2u) {{ tc{0}_proj.y += ubuf.line_tex_offset; }}\n    }}"_f,
          i);
    } else if (config.lineMode != 0) {
      add(s,
          "\n    if ((ubuf.line_texcoord_mask & (1u << {0})) != 0u && (vidx & 1u) != 0u) {{"
          "\n        tc{0}_proj.y += ubuf.line_tex_offset;\n    }}"_f,
          i);
    }
    if (mtx3) {
      add(s, "\n    out.tex{0}_uvw = tc{0}_proj.xyz;"_f, i);
      // The division is left to the fragment stage: dividing per vertex and interpolating the
      // quotient would bend a projected texture.
      add(g.slot[6], "\n    var tex{0}_uv = in.tex{0}_uvw.xy / in.tex{0}_uvw.z;"_f, i);
    } else {
      add(s, "\n    out.tex{0}_uv = tc{0}_proj.xy;"_f, i);
      add(g.slot[6], "\n    var tex{0}_uv = in.tex{0}_uv.xy;"_f, i);
    }
  }
}

namespace {

// ---- Vertex stage ---------------------------------------------------------------------

}  // namespace

// Writes the start of the vertex stage into slot 7: fetches, the eye-space position and normal,
// and out.pos. Line modes 1 and 2 turn each segment into a quad, mode 3 each point; there an
// instance is one primitive and vidx only its corner, 0 to 3.
void gen_vertex(Gen& g) {
  const auto& config = g.config;
  const bool lines = config.lineMode == 1 || config.lineMode == 2;
  const bool points = config.lineMode == 3;
  // The expression that numbers the vertex to fetch. In line modes vidx is a corner, so in_vidx,
  // declared further down, takes its place.
  const Text idx = config.lineMode != 0 ? "in_vidx"sv : "vidx"sv;
  Text& s = g.slot[7];

  if (config.lineMode != 0) {
    g.slot[3] += ",\n    @builtin(instance_index) iidx: u32";
    // Four members of 4 bytes move proj and what follows by exactly 16 bytes, which whoever fills
    // the uniforms must match in line modes.
    g.slot[0] +=
        "\n    line_width: f32,\n    line_aspect_y: f32,\n    line_tex_offset: f32,\n    line_texcoord_mask: u32,";
  }
  g.slot[0] += "\n    proj: mat4x4f,";
  add(g.slot[0], "\n    postex_mtx: array<mat3x4f, {}>,"_f, 20);
  add(g.slot[0], "\n    nrm_mtx: array<mat3x4f, {}>,"_f, 10);

  // Takes the index as text, because a line fetches the position of both its ends and not just the
  // current corner's.
  auto pos_for = [&](const Text& v) {
    return g.info.uber ? make(
                             "uber_load(uber_attr_word(9u), imm.vtx_start + {} * uber_vstride, "
                             "imm.array_start0.x, false).xyz"_f,
                             v)
                       : attr_load(config, kAttrPos, v);
  };
  auto pnmtx_for = [&](const Text& v) {
    if (g.info.uber) return make("uber_pnmtx(imm.vtx_start + {} * uber_vstride, imm.current_pnmtx)"_f, v);
    return present(config, kAttrPnMtxIdx) ? attr_load(config, kAttrPnMtxIdx, v) : Text("imm.current_pnmtx");
  };
  if (g.info.uber && config.lineMode != 0) {
    // The stride is the byte at bits 16 to 23: 0x200000 gives 32. It must be declared before the
    // fetches from pos_for and pnmtx_for, which name it.
    s += "\n    let uber_vstride = (ubuf.uber_prog[0].z >> 16u) & 0xFFu;";
  }
  if (lines) {
    // Instance 3 joins vertices 6 and 7 in mode 1, separate lines, and 3 and 4 in mode 2, a strip.
    // Corners 0 and 1 lie at end a, 2 and 3 at end b. Both ends are transformed for every corner,
    // since the line's direction needs them.
    add(s,
        "\n    let use_b = vidx >= 2u;\n    let vidx_a = iidx * {}u;\n    let vidx_b = vidx_a + 1u;"
        "\n    let in_vidx = select(vidx_a, vidx_b, use_b);\n    let pos_a = {};\n    let pos_b = {};"
        "\n    let in_pos = select(pos_a, pos_b, use_b);\n    let pnmtxidx_a = {};\n    let pnmtxidx_b = {};"
        "\n    let in_pnmtxidx = select(pnmtxidx_a, pnmtxidx_b, use_b);"
        "\n    let mv_pos_a = vec4f(pos_a, 1.0) * ubuf.postex_mtx[pnmtxidx_a];"
        "\n    let mv_pos_b = vec4f(pos_b, 1.0) * ubuf.postex_mtx[pnmtxidx_b];"
        "\n    let mv_pos = select(mv_pos_a, mv_pos_b, use_b);"_f,
        config.lineMode == 1 ? 2 : 1, pos_for("vidx_a"), pos_for("vidx_b"), pnmtx_for("vidx_a"), pnmtx_for("vidx_b"));
  } else if (points) {
    add(s,
        "\n    let in_vidx = iidx;\n    let in_pos = {};\n    let in_pnmtxidx = {};"
        "\n    let mv_pos = vec4f(in_pos, 1.0) * ubuf.postex_mtx[in_pnmtxidx];"_f,
        pos_for("in_vidx"), pnmtx_for("in_vidx"));
  }

  if (g.info.uber) {
    s += uber_vertex_fetch_source(std::string(idx), config.lineMode != 0);
  } else {
    // Line modes have already declared in_pnmtxidx above, and WGSL rejects a second declaration in
    // the same scope. The loop skips the position and matrix index for the same reason.
    if (!present(config, kAttrPnMtxIdx) && config.lineMode == 0) {
      s += "\n    let in_pnmtxidx = imm.current_pnmtx;";
    }
    for (uint32_t a = 0; a <= kAttrTex7; ++a) {
      if (!present(config, a)) continue;
      if (config.lineMode != 0 && (a == kAttrPos || a == kAttrPnMtxIdx)) continue;
      const Text name = vtx_attr(config, a);
      add(s, "\n    let {} = {};"_f, name, attr_load(config, a, idx));
    }
    for (uint32_t a = kAttrTex7 + 1; a < MaxVtxAttr; ++a) {
      if (present(config, a)) Log.fatal("unhandled vtx attr {}", attr_name(a));
    }
    bool needBinormal = false;
    bool needTangent = false;
    for (uint32_t i = 0; i < MaxTexCoord; ++i) {
      if ((g.info.sampledTexCoords & (1u << i)) == 0) continue;
      const auto& tcg = config.tcgs[i];
      // A bump needs both vectors, sources 2 and 3 one each. Fetching them unasked would end the
      // program for a vertex without a nine-component normal.
      needBinormal |= tcg.src == 2 || is_bump(tcg.type);
      needTangent |= tcg.src == 3 || is_bump(tcg.type);
    }
    if (needBinormal) add(s, "\n    let {} = {};"_f, "in_binrm", attr_load_nbt_slice(config, NbtSlice::B, idx));
    if (needTangent) add(s, "\n    let {} = {};"_f, "in_tangent", attr_load_nbt_slice(config, NbtSlice::T, idx));
  }

  if (lines) {
    // The direction is measured in pixels, so width is even on any aspect. A segment of no length
    // takes (1, 0), and the inner max keeps the division finite, as select evaluates both
    // operands. Rendering 1280x960 for a logical 640x480 scales by 2: a width of 3 becomes 6
    // pixels, 3 to each side. Multiplying by w cancels the later perspective divide.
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
    // The two signs spread the four corners around one centre, half the point's size each way; the
    // scale and the factor w work as for lines.
    s += "\n    let clip = vec4f(mv_pos, 1.0) * ubuf.proj;"
         "\n    let viewport_scale = ubuf.render_viewport_size / max(ubuf.logical_viewport_size, vec2f(1.0));"
         "\n    let point_size = ubuf.line_width * min(viewport_scale.x, viewport_scale.y);"
         "\n    let x_sign = select(-1.0, 1.0, (vidx & 1u) != 0u);\n    let y_sign = select(-1.0, 1.0, vidx >= 2u);"
         "\n    let offset_px = vec2f(x_sign, y_sign) * (point_size / 2.0);"
         "\n    let offset_ndc = (offset_px * 2.0) / ubuf.render_viewport_size;"
         "\n    out.pos = vec4f(clip.xy + offset_ndc * clip.w, clip.zw);";
  } else {
    add(s,
        "\n    let mv_pos = vec4f({}, 1.0) * ubuf.postex_mtx[in_pnmtxidx];"
        "\n    out.pos = vec4f(mv_pos, 1.0) * ubuf.proj;"_f,
        "in_pos");
  }
  // The zero as fourth component leaves out the matrix's translation. A normal of nearly no length
  // is passed on as it is, since normalizing it would divide by zero.
  add(s,
      "\n    let nrm_tmp = vec4f({}, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
      "\n    let mv_nrm = select(nrm_tmp, normalize(nrm_tmp), dot(nrm_tmp, nrm_tmp) > 1e-10);"_f,
      g.info.uber ? "in_nrm" : vtx_attr(config, kAttrNrm));
  // The uber shader learns only when it runs whether the vertex has a normal, and writes zero if
  // not.
  if (emits_normal_varying(config, g.info, g.normalAttachment)) {
    add(g.slot[2], "\n    @location({}) mv_nrm: vec3f,"_f, g.location++);
    s += g.info.uber ? "\n    out.mv_nrm = select(vec3f(0.0), mv_nrm, uber_nrm_present);"sv
                     : "\n    out.mv_nrm = mv_nrm;"sv;
  }
}

namespace {}  // namespace
}  // namespace doredo::gx::shader_gen
