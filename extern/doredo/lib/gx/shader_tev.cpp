// The WGSL generator's colour combiner: TEV and indirect stages, fog, alpha compare and
// the fragment outputs.
#include <array>
#include <cstring>
#include <string_view>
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

// ---- TEV ------------------------------------------------------------------------------

constexpr std::string_view kRegName[] = {"prev", "tevreg0", "tevreg1", "tevreg2"};

// The mask keeps the index inside the four letters, so a selector of 3 gives 'a' and 4 wraps round
// to 'r'.
char chan_comp(uint32_t chan) {
  static constexpr char kLetters[] = {'r', 'g', 'b', 'a'};
  return kLetters[chan & 3];
}

// Several ids share one rasterised colour: even ids up to 4 read rast0, odd ids up to 5 read
// rast1. Callers must deal with the null ids (6, 0xFF) and the bump ids (7, 8) first, since those
// end in the fatal default here.
int channel_number(uint32_t id) {
  switch (id) {
    case 0:
    case 2:
    case 4: return 0;
    case 1:
    case 3:
    case 5: return 1;
    default: Log.fatal("unimplemented color channel {}", id);
  }
}

// indTexAddPrev is not counted here, so gen_fragment tests it separately; a stage may have no
// matrix and no wrap and still add to the running coordinate.
bool stage_has_indirect(const pcfg::TevStage& st) {
  return st.indTexMtxId != 0 || st.indTexWrapS != 0 || st.indTexWrapT != 0;
}

// A stage's arguments are written straight into the text they go in, not made as texts
// of their own first: a stage has eight of them, and making, wrapping and copying each
// took more than writing the stage.
void put_alpha_bump_sel(Text& out, uint32_t s, uint32_t numIndStages, const pcfg::TevStage& st) {
  if (st.indTexStage >= numIndStages || st.indTexAlphaSel == 0) {
    out += "0.0";
    return;
  }
  static constexpr char kComp[] = {'x', 'y', 'z'};
  if (st.indTexAlphaSel > 3) Log.fatal("invalid indTexAlphaSel {} for stage {}", st.indTexAlphaSel, s);
  // Indexed by the indirect format. t_IndTexCoord already holds 0..255, so the mask works on whole
  // bytes: with format 1, 0xB7 & 0xE0 leaves 0xA0, written out as 160 / 255. Selector 1 reads x,
  // which holds the indirect texture's alpha because of the .abg swizzle in gen_fragment.
  static constexpr uint32_t kMask[] = {0xF8, 0xE0, 0xF0, 0xF8};
  if (st.indTexFormat > 3) Log.fatal("invalid indirect format {} for stage {}", st.indTexFormat, s);
  add(out, "(f32(u32(t_IndTexCoord{}.{}) & 0x{:X}u) / 255.0)"_f, st.indTexStage, kComp[st.indTexAlphaSel - 1],
      kMask[st.indTexFormat]);
}

// A bump channel's value, scaled where its format keeps only 248 steps.
void put_bump(Text& out, uint32_t s, const ShaderConfig& config, const pcfg::TevStage& st) {
  // Under mask 0xF8 the largest value is 248/255; multiplying by 255/248 brings it to exactly 1.0.
  // Channel 7 is left unscaled.
  if (st.channelId == 8) {
    out += '(';
    put_alpha_bump_sel(out, s, config.numIndStages, st);
    out += " * (255.0 / 248.0))";
  } else {
    put_alpha_bump_sel(out, s, config.numIndStages, st);
  }
}

bool is_null_channel(uint32_t id) { return id == 6 || id == 0xFF; }  // GX_COLOR_ZERO, GX_COLOR_NULL
bool is_bump_channel(uint32_t id) { return id == 7 || id == 8; }

// The arguments whose text does not depend on the stage, each kept as one 16-byte move: an
// argument's case is as good as random from one argument to the next, and a jump to a copy
// of its own was mispredicted most of the time.
struct FixedArg {
  // Exactly as long as the longest entry, "vec3f(tevreg0.a)", so there may be no terminating zero
  // and size must be used for the length.
  char text[16]{};
  uint8_t size = 0;  // 0: the text depends on the stage
};
// Being consteval, a text longer than 16 characters fails to compile instead of overrunning the
// array. An empty text would get size 0 and be taken for a stage-dependent argument.
consteval FixedArg fixed_arg(std::string_view text) {
  FixedArg arg;
  for (size_t i = 0; i < text.size(); ++i) arg.text[i] = text[i];
  arg.size = uint8_t(text.size());
  return arg;
}
// Indexed by the argument number. Below 8, arg / 2 is the register and an odd number means its
// alpha: 5 is register 2, tevreg1, read as alpha. The clamp lookup in gen_fragment relies on this
// layout. The empty entries, 8 to 11 and 14, are written by the switch in put_color_arg.
constexpr FixedArg kFixedColorArg[16] = {
    fixed_arg("prev.rgb"),
    fixed_arg("vec3f(prev.a)"),
    fixed_arg("tevreg0.rgb"),
    fixed_arg("vec3f(tevreg0.a)"),
    fixed_arg("tevreg1.rgb"),
    fixed_arg("vec3f(tevreg1.a)"),
    fixed_arg("tevreg2.rgb"),
    fixed_arg("vec3f(tevreg2.a)"),
    {},
    {},
    {},
    {},
    fixed_arg("vec3f(1.0)"),
    fixed_arg("vec3f(0.5)"),
    {},
    fixed_arg("vec3f(0.0)"),
};
// Here the argument number is itself the register index for 0 to 3, with no colour/alpha pairs.
// Entries 4 to 6 depend on the stage and go to the switch in put_alpha_arg.
constexpr FixedArg kFixedAlphaArg[8] = {
    fixed_arg("prev.a"), fixed_arg("tevreg0.a"), fixed_arg("tevreg1.a"), fixed_arg("tevreg2.a"), {}, {}, {},
    fixed_arg("0.0"),
};

// Writes a fixed argument's text; false for one that depends on the stage.
template <size_t N>
[[gnu::always_inline]] inline bool put_fixed_arg(Text& out, const FixedArg (&table)[N], uint32_t arg) {
  // A number past the table also returns false, so it reaches the caller's switch and is reported
  // there.
  if (arg >= N || table[arg].size == 0) return false;
  const FixedArg& fixed = table[arg];
  // The copy covers all 16 bytes whatever the text's length, so extend is told both the real size
  // and the room the copy needs. "prev.a" counts as 6 characters although 16 bytes are written.
  std::memcpy(out.extend(fixed.size, sizeof fixed.text), fixed.text, sizeof fixed.text);
  return true;
}

// Whatever is written here is a three-component value; scalars are widened with vec3f(). The .r,
// .rg and .rgb reads in tev_op's comparisons depend on that.
void put_color_arg(Text& out, uint32_t arg, uint32_t s, const ShaderConfig& config, const pcfg::TevStage& st) {
  if (put_fixed_arg(out, kFixedColorArg, arg)) return;
  const bool hasMap = st.texMapId != 255;
  switch (arg) {
    case 8: {
      // No sampled variable is declared for a stage without a map, because stage_uses_texture
      // refuses map 255, so the text must not name one. White stands in for it.
      if (!hasMap) {
        out += "vec3f(1.0)";
        return;
      }
      // The swap table reorders channels through the swizzle: red = 2, green = 1, blue = 0 in
      // stage 0 gives "sampled0.bgr".
      const auto& swapTex = config.tevSwapTable[st.tevSwapTex & 3];
      return add(out, "sampled{}.{}{}{}"_f, s, chan_comp(swapTex.red), chan_comp(swapTex.green),
                 chan_comp(swapTex.blue));
    }
    case 9:
      if (!hasMap) {
        out += "vec3f(1.0)";
        return;
      }
      return add(out, "vec3f(sampled{}.{})"_f, s, chan_comp(config.tevSwapTable[st.tevSwapTex & 3].alpha));
    case 10:
    case 11: {
      // The null and bump tests must come before channel_number, which is fatal for their ids.
      if (is_null_channel(st.channelId)) {
        out += "vec3f(0.0)";
        return;
      }
      if (is_bump_channel(st.channelId)) {
        out += "vec3f(";
        put_bump(out, s, config, st);
        out += ')';
        return;
      }
      const int c = channel_number(st.channelId);
      const auto& swapRas = config.tevSwapTable[st.tevSwapRas & 3];
      if (arg == 10) {
        return add(out, "rast{}.{}{}{}"_f, c, chan_comp(swapRas.red), chan_comp(swapRas.green),
                   chan_comp(swapRas.blue));
      }
      return add(out, "vec3f(rast{}.{})"_f, c, chan_comp(swapRas.alpha));
    }
    // Selectors 1 to 7 count down in eighths: 1 gives 7/8, 4 gives 4/8. 12 to 15 take a whole
    // constant colour. 16 to 31 spread one component: 22 gives 22 % 4 = 2 and (22 - 16) / 4 = 1,
    // so kcolor2.g. 8 to 11 are fatal.
    case 14: {
      const uint32_t k = st.kcSel;
      if (k == 0) {
        out += "vec3f(1.0)";
        return;
      }
      if (k <= 7) return add(out, "vec3f({}.0/8.0)"_f, 8 - k);
      if (k >= 12 && k <= 15) return add(out, "ubuf.kcolor{}.rgb"_f, k - 12);
      if (k >= 16 && k <= 31) return add(out, "vec3f(ubuf.kcolor{}.{})"_f, k % 4, chan_comp((k - 16) / 4));
      Log.fatal("invalid kcSel {}", k);
    }
    default: Log.fatal("invalid color arg {}", arg);
  }
}

// The scalar counterpart of put_color_arg, with its own numbering: 4 is the texture, 5 the
// rasterised or bump alpha and 6 the constant.
void put_alpha_arg(Text& out, uint32_t arg, uint32_t s, const ShaderConfig& config, const pcfg::TevStage& st) {
  if (put_fixed_arg(out, kFixedAlphaArg, arg)) return;
  switch (arg) {
    case 4:
      if (st.texMapId == 255) {
        out += "1.0";
        return;
      }
      return add(out, "sampled{}.{}"_f, s, chan_comp(config.tevSwapTable[st.tevSwapTex & 3].alpha));
    case 5: {
      if (is_null_channel(st.channelId)) {
        out += "0.0";
        return;
      }
      if (is_bump_channel(st.channelId)) return put_bump(out, s, config, st);
      return add(out, "rast{}.{}"_f, channel_number(st.channelId),
                 chan_comp(config.tevSwapTable[st.tevSwapRas & 3].alpha));
    }
    // The same numbering as kcSel except that 12 to 15 are rejected too, since a whole rgb does
    // not fit a scalar. For example, 31 gives kcolor3.a.
    case 6: {
      const uint32_t k = st.kaSel;
      if (k == 0) {
        out += "1.0";
        return;
      }
      if (k <= 7) return add(out, "({}.0/8.0)"_f, 8 - k);
      if (k >= 16 && k <= 31) return add(out, "ubuf.kcolor{}.{}"_f, k % 4, chan_comp((k - 16) / 4));
      Log.fatal("invalid kaSel {}", k);
    }
    default: Log.fatal("invalid alpha arg {}", arg);
  }
}

// Decides whether gen_fragment declares the stage's sampled variable, so it must match the
// arguments that name it: 8 and 9 in put_color_arg, 4 in put_alpha_arg. A map that is bound but
// not read costs no sample.
bool stage_uses_texture(const pcfg::TevStage& st) {
  if (st.texMapId == 255) return false;
  const auto& c = st.colorPass;
  const auto& a = st.alphaPass;
  auto tex = [](uint32_t x) { return x == 8 || x == 9; };
  return tex(c.a) || tex(c.b) || tex(c.c) || tex(c.d) || a.a == 4 || a.b == 4 || a.c == 4 || a.d == 4;
}

// The scale is a power-of-two divisor: 3 gives "(1.0 / 8.0)" and the largest, 8, gives "(1.0 /
// 256.0)".
Text ind_scale(uint32_t scale) {
  if (scale == 0) return "1.0";
  if (scale > 8) Log.fatal("unhandled indirect scale {}", scale);
  return make("(1.0 / {}.0)"_f, 1u << scale);
}

// Each step from 1 to 5 halves the period, from 256 down to 16; 6 drops the coordinate on that
// axis altogether.
Text ind_wrap(const Text& v, uint32_t wrap) {
  switch (wrap) {
    case 0: return v;
    case 1: return make("({} % 256.0)"_f, v);
    case 2: return make("({} % 128.0)"_f, v);
    case 3: return make("({} % 64.0)"_f, v);
    case 4: return make("({} % 32.0)"_f, v);
    case 5: return make("({} % 16.0)"_f, v);
    case 6: return "0.0";
    default: Log.fatal("unhandled indirect wrap {}", wrap);
  }
}

// The indirect text of a stage; returns the coordinate its sample uses.
Text gen_indirect_stage(Gen& g, uint32_t s, const pcfg::TevStage& st, bool samples) {
  const auto& config = g.config;
  // This goes to the same slot as the texture samples, so a stage's coordinate text stands just
  // ahead of the sample that uses it.
  Text& out = g.slot[6];
  const bool hasMap = st.texMapId != 255;
  const bool hasCoord = hasMap && st.texCoordId != 255;
  add(out, "\n    // TEV stage {} indirect"_f, s);
  Text offset;
  bool dynamicWithoutCoord = false;
  if (st.indTexMtxId != 0 && st.indTexStage < config.numIndStages) {
    switch (st.indTexFormat) {
      case 0: add(out, "\n    var ind{0}_coord = t_IndTexCoord{1};"_f, s, st.indTexStage); break;
      case 1:
      case 2:
      case 3: {
        // Dividing and flooring keeps only the upper bits of the 0..255 value: format 1 turns 183
        // into floor(22.875) = 22. The results range up to 31, 15 and 7 for formats 1, 2 and 3.
        static constexpr const char* kDiv[] = {"", " / 8.0", " / 16.0", " / 32.0"};
        add(out, "\n    var ind{0}_coord = floor(t_IndTexCoord{1}{2});"_f, s, st.indTexStage, kDiv[st.indTexFormat]);
        break;
      }
      default: Log.fatal("unhandled indirect format {}", st.indTexFormat);
    }
    if (st.indTexBiasSel != 0) {
      // Each bit biases one component. Format 0 subtracts 128, centring 0..255 on zero, while the
      // shortened formats add 1. A selector of 3 in format 0 gives vec3f(1.0, 1.0, 0.0) * -128.0.
      const uint32_t b = st.indTexBiasSel;
      add(out, "\n    ind{0}_coord = ind{0}_coord + vec3f({1}, {2}, {3}) * {4};"_f, s, (b & 1) ? "1.0"sv : "0.0"sv,
          (b & 2) ? "1.0"sv : "0.0"sv, (b & 4) ? "1.0"sv : "0.0"sv, st.indTexFormat == 0 ? "-128.0"sv : "1.0"sv);
    }
    const uint32_t id = st.indTexMtxId;
    if (id >= 1 && id <= 3) {
      // Ids 1 to 3 are matrices 0 to 2. The two rows lie interleaved in the columns: c0.x, c0.z,
      // c1.x form the first and c0.y, c0.w, c1.y the second. c1.z is not part of either row but a
      // scale on the whole offset.
      add(out, "\n    let ind{0}_c0 = ubuf.ind_mtx[{1}][0];\n    let ind{0}_c1 = ubuf.ind_mtx[{1}][1];"_f, s, id - 1);
      offset = make(
          "vec2f(dot(vec3f(ind{0}_c0.xz, ind{0}_c1.x), ind{0}_coord), dot(vec3f(ind{0}_c0.yw, "
          "ind{0}_c1.y), ind{0}_coord)) * ind{0}_c1.z"_f,
          s);
    } else if ((id >= 5 && id <= 7) || (id >= 9 && id <= 11)) {
      // These ids scale the stage's own coordinate by one indirect component, so without a
      // coordinate there is nothing to scale and the offset stays empty.
      if (hasCoord) {
        // The low two bits pick the matrix and the range picks the component: 6 is matrix 1 with
        // x, 10 is matrix 1 with y. [1][2] is the same scale that the static matrices read as
        // c1.z.
        offset = make("tex{1}_uv * ubuf.texcoord_scale[{1}].xy * ind{0}_coord.{3} * ubuf.ind_mtx[{2}][1][2] / 256.0"_f,
                      s, st.texCoordId, (id & 3) - 1, id <= 7 ? 'x' : 'y');
      } else {
        dynamicWithoutCoord = true;
      }
    }
  }
  Text base;
  bool texelBase = false;
  if (!dynamicWithoutCoord) {
    // With a matrix or a running sum the coordinate is turned into texels, the unit in which
    // offsets are added. texelBase records this, so the result is divided by the texture size
    // before sampling.
    if (st.indTexMtxId != 0 || st.indTexAddPrev) {
      if (hasCoord) {
        add(out, "\n    var ind{0}_texel = tex{1}_uv * ubuf.texcoord_scale[{1}].xy;"_f, s, st.texCoordId);
        base = make("ind{}_texel"_f, s);
        texelBase = true;
      }
    } else if (hasCoord) {
      base = make("tex{}_uv"_f, st.texCoordId);
    }
    if (!base.empty() && (st.indTexWrapS != 0 || st.indTexWrapT != 0)) {
      // Wrapping touches only the stage's own coordinate, before the offset is added; the offset
      // itself is not wrapped.
      base = make("vec2f({}, {})"_f, ind_wrap(base + ".x", st.indTexWrapS), ind_wrap(base + ".y", st.indTexWrapT));
    }
  }
  Text coord;
  // Either part may be missing, and if both are, coord stays empty and t_TexCoord is left as the
  // previous stage set it.
  if (!base.empty() && !offset.empty()) {
    coord = make("{} + ({})"_f, base, offset);
  } else {
    coord = base.empty() ? offset : base;
  }
  // t_TexCoord is declared by gen_fragment only when some indirect stage is used, so it must not
  // be named otherwise. The assignment is written even when this stage does not sample, because a
  // later stage with indTexAddPrev builds on it. That also makes the stage order matter.
  if (g.info.usedIndStages != 0 && !coord.empty()) {
    if (st.indTexAddPrev) {
      add(out, "\n    t_TexCoord += {};"_f, coord);
    } else {
      add(out, "\n    t_TexCoord = {};"_f, coord);
    }
    if (samples) {
      // A coordinate that never became texels is used as it stands; anything else is divided by
      // the map's size to get back to texture units.
      if (!texelBase && !base.empty()) {
        add(out, "\n    var ind{0}_uv = t_TexCoord;"_f, s);
      } else {
        add(out, "\n    var ind{0}_uv = t_TexCoord / ubuf.tex{1}_size_bias.xy;"_f, s, st.texMapId);
      }
      return make("ind{}_uv"_f, s);
    }
  }
  return make("tex{}_uv"_f, st.texCoordId);
}

// Appends the stage's operation to `out`, each argument written by its own writer where
// the operation names it.
template <typename A, typename B, typename C, typename D>
void tev_op(Text& out, uint32_t op, std::string_view bias, std::string_view scale, A&& a, B&& b, C&& c, D&& d,
            std::string_view zero) {
  // The comparisons: "select(zero, c, a OP b) + d", a and b compared as the form reads them.
  auto compare = [&](std::string_view open, std::string_view close, bool greater) {
    // WGSL's select takes the value for false, then the value for true, then the condition, hence
    // c is written before a and b.
    out += "select(";
    out += zero;
    out += ", ";
    c();
    out += open;
    a();
    out += close;
    out += greater ? " > "sv : " == "sv;
    // Drops the leading ", " so that b gets the same opening as a. For op 8 the whole reads
    // "select(zero, c, round(a.r * 255.0) > round(b.r * 255.0)) + d". Bias and scale play no part
    // in the comparisons.
    out += open.substr(2);
    b();
    out += close;
    out += ") + ";
    d();
  };
  switch (op) {
    case 0:
    case 1:
      // Only the mix is negated, not d, and the scale applies after the bias: op 1 with bias 1 and
      // scale 1 gives "((-mix(a, b, c) + d) + 0.5) * 2.0".
      out += op == 1 ? "((-mix("sv : "((mix("sv;
      a();
      out += ", ";
      b();
      out += ", ";
      c();
      out += ") + ";
      d();
      out += ')';
      out += bias;
      out += ')';
      out += scale;
      return;
    case 8:
    case 9: return compare(", round(", ".r * 255.0)", op == 8);
    case 10:
    // The dot product packs bytes into one number with the later component on top: r = 10 and g =
    // 2 give 10 + 2 * 256 = 522. Ops 12 and 13 add blue as the highest byte.
    case 11: return compare(", round(dot(", ".rg * 255.0, vec2(1.0, 256.0)))", op == 10);
    case 12:
    case 13: return compare(", round(dot(", ".rgb * 255.0, vec3(1.0, 256.0, 65536.0)))", op == 12);
    case 14:
    // Without a swizzle the comparison follows the arguments' type: per component for colours, a
    // single test for alpha.
    case 15: return compare(", round(", " * 255.0)", op == 14);
    default: Log.fatal("unimplemented tev op {}", op);
  }
}

// gen_fragment asks for this text even when the op is a comparison that ignores it, so the bias
// must be 0 to 2 there as well.
std::string_view bias_text(uint32_t bias) {
  switch (bias) {
    case 0: return "";
    case 1: return " + 0.5";
    case 2: return " - 0.5";
    default: Log.fatal("invalid tev bias {}", bias);
  }
}

std::string_view scale_text(uint32_t scale) {
  switch (scale) {
    case 0: return "";
    case 1: return " * 2.0";
    case 2: return " * 4.0";
    case 3: return " / 2.0";
    default: Log.fatal("invalid tev scale {}", scale);
  }
}

// expr is empty whenever constant is 0 or 1, so constant has to be checked before expr is pasted
// into other text.
struct AlphaCompareExpr {
  Text expr;
  int constant = -1;  // -1 not constant, 0 always false, 1 always true
};

// Tests that no 0..255 alpha can pass, or none can fail, are folded to constants: "< 0" and ">
// 255" are always false, "<= 255" and ">= 0" always true. This needs ref already masked to a byte.
// The expressions name the shader variable alphaCompare, which gen_fragment declares before using
// them.
AlphaCompareExpr alpha_compare(uint32_t comp, uint32_t ref) {
  switch (comp) {
    case 0: return {"", 0};
    case 1: return ref == 0 ? AlphaCompareExpr{"", 0} : AlphaCompareExpr{make("(alphaCompare < {}u)"_f, ref)};
    case 2: return {make("(alphaCompare == {}u)"_f, ref)};
    case 3: return ref == 255 ? AlphaCompareExpr{"", 1} : AlphaCompareExpr{make("(alphaCompare <= {}u)"_f, ref)};
    case 4: return ref == 255 ? AlphaCompareExpr{"", 0} : AlphaCompareExpr{make("(alphaCompare > {}u)"_f, ref)};
    case 5: return {make("(alphaCompare != {}u)"_f, ref)};
    case 6: return ref == 0 ? AlphaCompareExpr{"", 1} : AlphaCompareExpr{make("(alphaCompare >= {}u)"_f, ref)};
    case 7: return {"", 1};
    default: Log.fatal("invalid alpha comp {}", comp);
  }
}

AlphaCompareExpr alpha_compare_const(bool v) { return {"", v ? 1 : 0}; }

// Putting "!" in front is enough because a non-constant expression is either in brackets or
// already a negated one.
AlphaCompareExpr alpha_compare_not(const AlphaCompareExpr& e) {
  if (e.constant >= 0) return alpha_compare_const(e.constant == 0);
  return {make("!{}"_f, e.expr)};
}

// Constants are settled first, since their text is empty. An always-true test ANDed with
// "(alphaCompare > 127u)" leaves just the second, and XORed with it leaves its negation.
AlphaCompareExpr combine_alpha(uint32_t op, const AlphaCompareExpr& a, const AlphaCompareExpr& b) {
  switch (op) {
    case 0:  // AND
      if (a.constant == 0 || b.constant == 0) return alpha_compare_const(false);
      if (a.constant == 1) return b;
      if (b.constant == 1) return a;
      return {make("({} && {})"_f, a.expr, b.expr)};
    case 1:  // OR
      if (a.constant == 1 || b.constant == 1) return alpha_compare_const(true);
      if (a.constant == 0) return b;
      if (b.constant == 0) return a;
      return {make("({} || {})"_f, a.expr, b.expr)};
    case 2:  // XOR
      if (a.constant >= 0 && b.constant >= 0) return alpha_compare_const(a.constant != b.constant);
      if (a.constant == 0) return b;
      if (b.constant == 0) return a;
      if (a.constant == 1) return alpha_compare_not(b);
      if (b.constant == 1) return alpha_compare_not(a);
      return {make("({} != {})"_f, a.expr, b.expr)};
    case 3:  // XNOR
      if (a.constant >= 0 && b.constant >= 0) return alpha_compare_const(a.constant == b.constant);
      if (a.constant == 1) return b;
      if (b.constant == 1) return a;
      if (a.constant == 0) return alpha_compare_not(b);
      if (b.constant == 0) return alpha_compare_not(a);
      return {make("({} == {})"_f, a.expr, b.expr)};
    default: Log.fatal("invalid alpha compare op {}", op);
  }
}

}  // namespace

// Works in two passes over the stages: the first writes every indirect coordinate and texture
// sample, the second the combiner operations. The second must run in stage order, since
// g.colorClamped and g.alphaClamped describe the registers as left by the stages written so far.
void gen_fragment(Gen& g) {
  const auto& config = g.config;
  const auto& info = g.info;
  Text& decl = g.slot[6];
  Text& body = g.slot[5];

  // Registers go first in the fragment text, ahead of the channel and coordinate lines
  // already written: in a slot of their own, which comes before them.
  Text& regs = g.slot[12];
  // Bit 0 of the mask is prev and bits 1 to 3 are tevreg0 to tevreg2, hence 2u << r below. prev is
  // declared in every case because the outputs read it. A register that is written but not loaded
  // gets no initial value, which WGSL defines as zero.
  regs += (info.loadsTevReg & 1) ? "\n    var prev = ubuf.tevprev;"sv : "\n    var prev: vec4f;"sv;
  for (uint32_t r = 0; r < 3; ++r) {
    if ((info.loadsTevReg & (2u << r)) != 0) {
      add(regs, "\n    var tevreg{0} = ubuf.tevreg{0};"_f, r);
    } else if ((info.writesTevReg & (2u << r)) != 0) {
      add(regs, "\n    var tevreg{0}: vec4f;"_f, r);
    }
  }

  // The ubershader replaces the stages, fog and alpha test, but shares the register declarations
  // above and the output code below.
  if (info.uber) {
    body += uber_fragment_source(info);
  } else {
    for (uint32_t i = 0; i < MaxIndStages; ++i) {
      if ((info.usedIndStages & (1u << i)) == 0) continue;
      const auto& ind = config.indStages[i];
      // The coordinate is brought to texels, scaled down, then divided by the indirect map's own
      // size to become a texture coordinate for that map.
      const Text coord = make("tex{0}_uv * ubuf.texcoord_scale[{0}].xy * vec2f({1}, {2}) / ubuf.tex{3}_size_bias.xy"_f,
                              ind.texCoordId, ind_scale(ind.scaleS), ind_scale(ind.scaleT), ind.texMapId);
      // Multiplying by 255 restores the byte range that the masks, floors and biases expect. The
      // .abg order puts alpha in x, blue in y and green in z.
      add(decl,
          "\n    // Indirect stage {0}\n    var t_IndTexCoord{0} = 255.0 * textureSampleBias(tex{1}, "
          "tex{1}_samp, {2}, ubuf.tex{1}_size_bias.z).abg;"_f,
          i, ind.texMapId, coord);
    }
    // Starting from zero gives a first stage that adds to the previous coordinate something
    // defined to add to.
    if (info.usedIndStages != 0) decl += "\n    var t_TexCoord = vec2f(0.0);";

    const uint32_t stageCount = config.tevStageCount;
    for (uint32_t s = 0; s < stageCount; ++s) {
      const auto& st = config.tevStages[s];
      const bool samples = stage_uses_texture(st);
      if (stage_has_indirect(st) || st.indTexAddPrev) {
        // Called even when the stage does not sample, as it may still move t_TexCoord for later
        // stages.
        const Text coord = gen_indirect_stage(g, s, st, samples);
        if (samples) {
          add(decl, "\n    var sampled{0} = textureSampleBias(tex{1}, tex{1}_samp, {2}, ubuf.tex{1}_size_bias.z);"_f, s,
              st.texMapId, coord);
        }
      } else if (samples) {
        // The stage's own coordinate, named in place.
        add(decl,
            "\n    var sampled{0} = textureSampleBias(tex{1}, tex{1}_samp, tex{2}_uv, ubuf.tex{1}_size_bias.z);"_f, s,
            st.texMapId, st.texCoordId);
      }
    }

    for (uint32_t s = 0; s < stageCount; ++s) {
      const auto& st = config.tevStages[s];
      // A register argument whose last write was not clamped keeps only its low byte.
      auto color = [&](uint32_t arg) {
        // arg is captured by value because the closure outlives the call that made it; a reference
        // to the parameter would dangle by the time tev_op runs it.
        return [&, arg] {
          // Colour arguments up to 7 come in pairs per register: 5 is odd, so it checks
          // alphaClamped[2]; 4 checks colorClamped[2].
          if (arg <= 7 && !((arg & 1) ? g.alphaClamped[arg / 2] : g.colorClamped[arg / 2])) {
            body += "tev_overflow_vec3f(";
          } else {
            body += "vec3f(";
          }
          put_color_arg(body, arg, s, config, st);
          body += ')';
        };
      };
      auto alpha = [&](uint32_t arg) {
        return [&, arg] {
          if (arg <= 3 && !g.alphaClamped[arg]) {
            body += "tev_overflow_f32(";
            put_alpha_arg(body, arg, s, config, st);
            body += ')';
          } else {
            put_alpha_arg(body, arg, s, config, st);
          }
        };
      };
      // The d argument skips the overflow wrapper the other three get, so an unclamped register
      // enters the sum with its full range.
      const auto cd = [&] { put_color_arg(body, st.colorPass.d, s, config, st); };
      const auto ad = [&] { put_alpha_arg(body, st.alphaPass.d, s, config, st); };
      // The alpha comparisons compare the colour's first two arguments, named once.
      const bool cmpAlpha = st.alphaOp.op >= 8 && st.alphaOp.op <= 13;
      if (cmpAlpha) {
        // These are taken before the colour assignment below, which may overwrite a register they
        // read; the alpha comparison then still sees the values from the start of the stage.
        add(body, "\n    let tev_cmp_a{} = "_f, s);
        color(st.colorPass.a)();
        add(body, ";\n    let tev_cmp_b{} = "_f, s);
        color(st.colorPass.b)();
        body += ';';
      }
      const std::string_view cbias = bias_text(st.colorOp.bias);
      const std::string_view cscale = scale_text(st.colorOp.scale);
      const std::string_view abias = bias_text(st.alphaOp.bias);
      const std::string_view ascale = scale_text(st.alphaOp.scale);
      if (st.colorOp.outReg > 3 || st.alphaOp.outReg > 3) Log.fatal("invalid tev register");
      const std::string_view colorReg = kRegName[st.colorOp.outReg];
      // The register's own alpha is carried through the colour write, so the alpha operation that
      // follows still reads the alpha from before this stage.
      add(body, "\n    // TEV stage {1}\n    {0} = vec4f(clamp("_f, colorReg, s);
      tev_op(body, st.colorOp.op, cbias, cscale, color(st.colorPass.a), color(st.colorPass.b), color(st.colorPass.c),
             cd, "vec3f(0.0)");
      if (st.colorOp.clamp) {
        add(body, ", vec3f(0.0), vec3f(1.0)), {0}.a);"_f, colorReg);
      } else {
        add(body, ", vec3f(-4.0), vec3f(4.0)), {0}.a);"_f, colorReg);
      }
      // Updated only after the colour arguments are written, since those must be judged by the
      // earlier stage's write, not by this one.
      g.colorClamped[st.colorOp.outReg] = st.colorOp.clamp;
      add(body, "\n    {0}.a = clamp("_f, kRegName[st.alphaOp.outReg]);
      if (cmpAlpha) {
        tev_op(
            body, st.alphaOp.op, abias, ascale, [&] { add(body, "tev_cmp_a{}"_f, s); },
            [&] { add(body, "tev_cmp_b{}"_f, s); }, alpha(st.alphaPass.c), ad, "0.0");
      } else {
        tev_op(body, st.alphaOp.op, abias, ascale, alpha(st.alphaPass.a), alpha(st.alphaPass.b), alpha(st.alphaPass.c),
               ad, "0.0");
      }
      body += st.alphaOp.clamp ? ", 0.0, 1.0);"sv : ", -4.0, 4.0);"sv;
      g.alphaClamped[st.alphaOp.outReg] = st.alphaOp.clamp;
    }
    bool colorClamped = true;
    bool alphaClamped = true;
    if (stageCount > 0) {
      const auto& last = config.tevStages[stageCount - 1];
      // The output is read from prev, so a final stage that wrote elsewhere is copied there,
      // colour and alpha separately as each may have its own register. A colour register of 2
      // gives "prev = vec4f(tevreg1.rgb, prev.a)".
      if (last.colorOp.outReg != 0) add(body, "\n    prev = vec4f({0}.rgb, prev.a);"_f, kRegName[last.colorOp.outReg]);
      if (last.alphaOp.outReg != 0) add(body, "\n    prev.a = {0}.a;"_f, kRegName[last.alphaOp.outReg]);
      // The flags follow the registers the final values came from. With no stages both stay true
      // and no overflow text is added.
      colorClamped = g.colorClamped[last.colorOp.outReg];
      alphaClamped = g.alphaClamped[last.alphaOp.outReg];
    }

    if (info.usesFog) {
      const uint32_t type = config.fogType;
      const Text depth = "(1.0 - in.pos.z)";
      // Bit 3 marks the orthographic types, where fog is linear in depth; the perspective ones
      // divide by a term in depth. The low three bits choose the curve in the switch below.
      if ((type & 8) != 0) {
        add(body, "\n    // Orthographic fog\n    var fogBase = ubuf.fog.a * {};"_f, depth);
      } else {
        add(body, "\n    // Perspective fog\n    var fogBase = ubuf.fog.a / (ubuf.fog.b - {});"_f, depth);
      }
      if (config.fogRangeEnabled) {
        // One factor is read per pixel column, stored as raw float bits, hence the bitcast.
        body += "\n        fogBase *= bitcast<f32>(abuf[imm.fog_range_base + u32(in.pos.x)]);";
      }
      body += "\n    var fogF = clamp(fogBase - ubuf.fog.c, 0.0, 1.0);";
      // At fogF = 0.5 the curves give 0.5 for type 2, 1 - 2^-4 = 0.9375 for 4, 1 - 2^-2 = 0.75 for
      // 5, 2^-4 = 0.0625 for 6 and 2^-2 = 0.25 for 7. A type outside these pairs is fatal when fog
      // is in use.
      switch (type) {
        case 2:
        case 10: body += "\n    var fogZ = fogF;"; break;
        case 4:
        case 12: body += "\n    var fogZ = 1.0 - exp2(-8.0 * fogF);"; break;
        case 5:
        case 13: body += "\n    var fogZ = 1.0 - exp2(-8.0 * fogF * fogF);"; break;
        case 6:
        case 14: body += "\n    var fogZ = exp2(-8.0 * (1.0 - fogF));"; break;
        case 7:
        case 15: body += "\n    fogF = 1.0 - fogF;\n    var fogZ = exp2(-8.0 * fogF * fogF);"; break;
        default: Log.fatal("invalid fog type {}", type);
      }
      body += "\n    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);";
    }

    // Unclamped results may lie anywhere in -4..4. They are wrapped after fog but before the alpha
    // test and the outputs, and only in the half that was left unclamped.
    if (!colorClamped && !alphaClamped) {
      body += "\n    prev = tev_overflow_vec4f(prev);";
    } else if (!colorClamped) {
      body += "\n    prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a);";
    } else if (!alphaClamped) {
      body += "\n    prev.a = tev_overflow_f32(prev.a);";
    }

    const auto& ac = config.alphaCompare;
    // Comparison 7 passes every pixel, so with both set to it no text is needed whatever the op.
    if (!(ac.comp0 == 7 && ac.comp1 == 7)) {
      const AlphaCompareExpr pass =
          combine_alpha(ac.op, alpha_compare(ac.comp0, ac.ref0 & 0xFF), alpha_compare(ac.comp1, ac.ref1 & 0xFF));
      // The shader discards on failure, so the combined test is inverted. A constant 1 discards
      // every pixel, 0 adds nothing, and -1 needs the run-time test.
      const AlphaCompareExpr fail = alpha_compare_not(pass);
      if (fail.constant == 1) {
        body += "\n    // Alpha compare\n    discard;";
      } else if (fail.constant == -1) {
        // Alpha is rounded to a whole byte so that it compares exactly with the references: 0.25
        // becomes round(63.75) = 64.
        body += "\n    // Alpha compare\n    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));";
        add(body, "\n    if ({}) {{ discard; }}"_f, fail.expr);
      }
    }
  }
  // Comes after the alpha test, which has to see the combiner's own alpha. It applies to the
  // ubershader as well.
  if (g.dstAlphaMode == DstAlphaMode::Replace) body += "\n    prev.a = 1.0;";

  // The first source carries alpha 1.0 as the value to store, while the second keeps the
  // combiner's alpha for the blend factors. This mode is tested first, so no normal is written
  // with it.
  if (g.dstAlphaMode == DstAlphaMode::DualSource) {
    g.slot[9] =
        "\nstruct FragmentOutput {\n    @location(0) @blend_src(0) color: vec4f,\n"
        "    @location(0) @blend_src(1) blend: vec4f,\n};\n";
    g.slot[10] = "FragmentOutput";
    g.slot[11] = "\n    return FragmentOutput(vec4f(prev.rgb, 1.0), prev);";
  } else if (g.normalAttachment != NoNormalAttachment) {
    g.slot[9] =
        make("\nstruct FragmentOutput {{\n    @location(0) color: vec4f,\n    @location({}) normal: vec4f,\n}};\n"_f,
             g.normalAttachment);
    g.slot[10] = "FragmentOutput";
    g.slot[11] = "\n    var out: FragmentOutput;\n    out.color = prev;";
    if (emits_normal_varying(config, info, g.normalAttachment)) {
      // select evaluates both values, so the normalised vector is made even for a near-zero normal
      // but not chosen. Such a normal gives 0.5 in each colour component and alpha 0; a usable one
      // is mapped from -1..1 to 0..1 with alpha 1.
      g.slot[11] +=
          "\n    let nrm_len_sq = dot(in.mv_nrm, in.mv_nrm);"
          "\n    let unit_nrm = select(vec3f(0.0), normalize(in.mv_nrm), nrm_len_sq > 1e-10);"
          "\n    out.normal = vec4f(unit_nrm * 0.5 + 0.5, select(0.0, 1.0, nrm_len_sq > 1e-10));";
    } else {
      // The same value as a near-zero normal gives, with alpha 0 marking that the pixel has none.
      g.slot[11] += "\n    out.normal = vec4f(0.5, 0.5, 0.5, 0.0);";
    }
    g.slot[11] += "\n    return out;";
  } else {
    g.slot[10] = "@location(0) vec4f";
    g.slot[11] = "\n    return prev;";
  }
}

namespace {}  // namespace

// Adds the uniform fields the fragment text reads. The register fields use the same loadsTevReg
// bits as gen_fragment, and the two must agree, or the shader would name a field that does not
// exist. The order of the lines fixes the fields' offsets in the buffer.
void gen_uniform_tail(Gen& g) {
  const auto& info = g.info;
  Text& u = g.slot[0];
  if (info.loadsTevReg & 1) u += "\n    tevprev: vec4f,";
  for (uint32_t r = 0; r < 3; ++r) {
    if (info.loadsTevReg & (2u << r)) add(u, "\n    tevreg{}: vec4f,"_f, r);
  }
  // The Light struct is declared under the same test as the array that uses it, so an unlit shader
  // has neither.
  if (info.lightingEnabled) {
    add(u,
        "\n    lights: array<Light, {}>,\n    lightState0: u32,\n    lightState1: u32,\n"
        "    lightState0a: u32,\n    lightState1a: u32,"_f,
        8);
    g.slot[8] +=
        "\nstruct Light {\n    pos: vec3f,\n    dir: vec3f,\n    color: vec4f,\n    cos_att: vec3f,\n"
        "    dist_att: vec3f,\n};";
  }
}

namespace {}  // namespace
}  // namespace doredo::gx::shader_gen
