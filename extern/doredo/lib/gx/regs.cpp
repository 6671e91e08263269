/*
 * Turns writes to the BP, CP and XF register banks into fields of the shared g_gxState. Each bank
 * has a handler that finds the register's entry in a table, normally drops a write that repeats
 * the cached value, and otherwise ORs in the entry's dirty bits and calls its decoder. XF
 * addresses below 0x1000 are matrix and light memory instead, where changes are found word by word
 * as they are stored. Some state is held by two registers in different banks; a decoder that sets
 * it clears the other's valid bit, so that a later load there is not mistaken for a repeat.
 */
#include "doredo/gx/regs.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "doredo/byte_order.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/log.hpp"
#include "pelorin/gx_enum.h"
#include "gx_log.hpp"

namespace doredo::gx {
namespace {

GXState& g = g_gxState;

using Decode = void (*)(uint8_t reg, uint32_t v);

// An entry left at its defaults still has its value cached by the handlers; it only decodes
// nothing and dirties nothing. Decoders that read other registers from the cache depend on this.
struct RegHandler {
  Decode decode = nullptr;
  uint8_t dirty = 0;
  // For registers whose write is an action or an error report, so that repeating the same value
  // must still have an effect.
  bool alwaysHandle = false;
};

constexpr uint8_t P = DirtyPipeline;
constexpr uint8_t T = DirtyTextures;
constexpr uint8_t U = DirtyUniform;
constexpr uint8_t I = DirtyImmediates;

// Moves bit 10 up to bit 31 and shifts back arithmetically, which copies the sign down: 0x7FF
// gives -1 and 0x400 gives -1024. Bits above the field fall off, so callers need not mask.
int32_t sext11(uint32_t v) { return static_cast<int32_t>(v << 21) >> 21; }
int32_t sext9(uint32_t v) { return static_cast<int32_t>(v << 23) >> 23; }
bool bit(uint32_t v, uint32_t n) { return (v >> n) & 1; }
float byte_unorm(uint32_t v, uint32_t shift) { return static_cast<float>((v >> shift) & 0xFF) / 255.0f; }

// A 20-bit float: sign bit 19, exponent bits 11-18, the top 11 mantissa bits below.
float float20(uint32_t v) { return std::bit_cast<float>((v & 0xFFFFF) << 12); }

// ---- BP ----

void bp_gen_mode(uint8_t, uint32_t v) {
  g.numTexGens = v & 0xF;
  g.numChans = (v >> 4) & 7;
  g.numTevStages = static_cast<uint8_t>(((v >> 10) & 0xF) + 1);
  g.numIndStages = (v >> 16) & 7;
  // The two middle codes are translated by name because the register counts 1 as back and 2 as
  // front, the reverse of the GX enum's order.
  switch ((v >> 14) & 3) {
    case 0: g.cullMode = GX_CULL_NONE; break;
    case 1: g.cullMode = GX_CULL_BACK; break;
    case 2: g.cullMode = GX_CULL_FRONT; break;
    default: g.cullMode = GX_CULL_ALL; break;
  }
  // The XF copies of the same counts must be applied again at their next load.
  g.xfRegValid.reset(0x09);
  // numTexGens is also written by XF 0x3F, as numChans is by 0x09. With the valid bits left set,
  // an XF load equal to its last one would be dropped and the counts from here would stay.
  g.xfRegValid.reset(0x3F);
}

// Three registers make up one matrix, a column each: 0x0A is 4 past the first, so it is matrix 1,
// column 1. The elements are signed 11-bit values in units of 1/1024.
void bp_ind_mtx(uint8_t reg, uint32_t v) {
  const uint32_t m = (reg - 0x06) / 3;
  const uint32_t c = (reg - 0x06) % 3;
  IndTexMtxInfo& info = g.indTexMtxs[m];
  const Vec2 column{static_cast<float>(sext11(v & 0x7FF)) / 1024.0f,
                    static_cast<float>(sext11((v >> 11) & 0x7FF)) / 1024.0f};
  // The matrix's five-bit scale is spread over its three column registers: bits 0-1 come with
  // column 0, bits 2-3 with column 1 and bit 4 with column 2. Each load replaces just its own
  // bits, so adjScaleRaw has to persist between loads.
  const uint8_t scale = (v >> 22) & 3;
  switch (c) {
    case 0:
      info.mtx.m0 = column;
      info.adjScaleRaw = static_cast<uint8_t>((info.adjScaleRaw & ~0x03) | scale);
      break;
    case 1:
      info.mtx.m1 = column;
      info.adjScaleRaw = static_cast<uint8_t>((info.adjScaleRaw & ~0x0C) | (scale << 2));
      break;
    default:
      info.mtx.m2 = column;
      info.adjScaleRaw = static_cast<uint8_t>((info.adjScaleRaw & ~0x10) | ((scale & 1) << 4));
      break;
  }
  // Recomputed at each column, so the exponent is final only once all three have been loaded.
  // Scale parts 1, 0 and 1 make raw 17, which is exponent 0; the range is -17 to 14.
  info.scaleExp = static_cast<int8_t>(info.adjScaleRaw - 17);
}

void bp_tev_ind(uint8_t reg, uint32_t v) {
  TevStage& s = g.tevStages[reg - 0x10];
  s.indTexStage = v & 3;
  s.indTexFormat = (v >> 2) & 3;
  s.indTexBiasSel = (v >> 4) & 7;
  s.indTexAlphaSel = (v >> 7) & 3;
  s.indTexMtxId = (v >> 9) & 0xF;
  s.indTexWrapS = (v >> 13) & 7;
  s.indTexWrapT = (v >> 16) & 7;
  s.indTexUseOrigLOD = bit(v, 19);
  s.indTexAddPrev = bit(v, 20);
}

// Ignores its argument and reads all three scissor registers from the cache, since any of them may
// be the one just written. That works because handle_bp stores the new value before it calls the
// decoder.
void bp_scissor(uint8_t, uint32_t) {
  const uint32_t tl = g.bpRegCache[0x20];
  const uint32_t br = g.bpRegCache[0x21];
  const uint32_t off = g.bpRegCache[0x59];
  const int32_t left = static_cast<int32_t>((tl >> 12) & 0x7FF);
  const int32_t top = static_cast<int32_t>(tl & 0x7FF);
  const int32_t offX = sext9(off & 0x1FF) * 2;
  const int32_t offY = sext9((off >> 10) & 0x1FF) * 2;
  const int32_t right = static_cast<int32_t>((br >> 12) & 0x7FF);
  const int32_t bottom = static_cast<int32_t>(br & 0x7FF);
  // The bottom right corner is inclusive, hence the + 1: left 342 and right 981 give a width of
  // 640. A corner before the top left one gives an empty box rather than a negative size.
  set_logical_scissor({left + offX, top + offY, std::max(0, right - left + 1), std::max(0, bottom - top + 1)});
}

void bp_line_point_size(uint8_t, uint32_t v) {
  g.lineWidth = v & 0xFF;
  g.pointSize = (v >> 8) & 0xFF;
  g.lineTexOffset = (v >> 16) & 7;
  g.pointTexOffset = (v >> 19) & 7;
  g.lineHalfAspect = bit(v, 22);
}

// Each register holds two stages: 0x25 has stages 0 and 1, 0x26 has 2 and 3.
void bp_ind_scale(uint8_t reg, uint32_t v) {
  IndStage* stages = &g.indStages[reg == 0x25 ? 0 : 2];
  stages[0].scaleS = v & 0xF;
  stages[0].scaleT = (v >> 4) & 0xF;
  stages[1].scaleS = (v >> 8) & 0xF;
  stages[1].scaleT = (v >> 12) & 0xF;
}

void bp_ind_ref(uint8_t, uint32_t v) {
  // Six bits per stage, the map in the low three and the coordinate in the high three; stage 1
  // therefore starts at bit 6.
  for (uint32_t i = 0; i < MaxIndStages; ++i) {
    g.indStages[i].texMapId = (v >> (6 * i)) & 7;
    g.indStages[i].texCoordId = (v >> (6 * i + 3)) & 7;
  }
}

void bp_tref(uint8_t reg, uint32_t v) {
  // Rasterised colour codes of the register to channel IDs: COLOR0A0, COLOR1A1, ...,
  // ALPHA_BUMP, ALPHA_BUMPN, COLOR_ZERO.
  constexpr uint8_t r2c[8] = {4, 5, 4, 5, 4, 7, 8, 6};
  // Each register describes two neighbouring stages, the even one in the low 12 bits and the odd
  // one above: 0x2A holds stages 4 and 5.
  TevStage& even = g.tevStages[(reg - 0x28) * 2];
  TevStage& odd = g.tevStages[(reg - 0x28) * 2 + 1];
  even.texCoordId = (v >> 3) & 7;
  // Bit 6 enables the texture for the even stage, bit 18 for the odd one. With it clear the map
  // field is ignored and 0xFF stands for no texture.
  even.texMapId = bit(v, 6) ? (v & 7) : 0xFF;
  even.channelId = r2c[(v >> 7) & 7];
  odd.texCoordId = (v >> 15) & 7;
  odd.texMapId = bit(v, 18) ? ((v >> 12) & 7) : 0xFF;
  odd.channelId = r2c[(v >> 19) & 7];
}

void bp_su_scale(uint8_t reg, uint32_t v) {
  TexCoordScale& s = g.texCoordScales[(reg - 0x30) / 2];
  // An even register holds the S half of a coordinate and the odd one after it the T half, so 0x34
  // and 0x35 both belong to coordinate 2. The line and point offset bits exist just in the S half.
  if ((reg & 1) == 0) {
    s.scaleS = v & 0xFFFF;
    s.biasS = bit(v, 16);
    s.cylWrapS = bit(v, 17);
    s.lineOffset = bit(v, 18);
    s.pointOffset = bit(v, 19);
  } else {
    s.scaleT = v & 0xFFFF;
    s.biasT = bit(v, 16);
    s.cylWrapT = bit(v, 17);
  }
}

void bp_z_mode(uint8_t, uint32_t v) {
  g.depthCompare = bit(v, 0);
  g.depthFunc = (v >> 1) & 7;
  g.depthUpdate = bit(v, 4);
}

void bp_cmode0(uint8_t, uint32_t v) {
  // The order of the tests is the priority: subtract wins over blend, and blend over logic, when
  // several enable bits are set.
  if (bit(v, 11)) {
    g.blendMode = GX_BM_SUBTRACT;
  } else if (bit(v, 0)) {
    g.blendMode = GX_BM_BLEND;
  } else if (bit(v, 1)) {
    g.blendMode = GX_BM_LOGIC;
  } else {
    g.blendMode = GX_BM_NONE;
  }
  g.blendFacSrc = (v >> 8) & 7;
  g.blendFacDst = (v >> 5) & 7;
  g.blendOp = (v >> 12) & 0xF;
  g.colorUpdate = bit(v, 3);
  g.alphaUpdate = bit(v, 4);
}

void bp_cmode1(uint8_t, uint32_t v) {
  // All ones marks destination alpha as off; an enabled value is at most 0xFF, so the two cannot
  // be confused.
  g.dstAlpha = bit(v, 8) ? (v & 0xFF) : 0xFFFFFFFF;
  // The pixel format depends on both 0x42 and 0x43. Each one's decoder combines its new value with
  // the other's cached one, so the result is right whichever is loaded last.
  g.pixelFmt = decode_pixel_fmt(g.bpRegCache[0x43], v);
}

void bp_pe_ctrl(uint8_t, uint32_t v) {
  g.pixelFmt = decode_pixel_fmt(v, g.bpRegCache[0x42]);
  g.zFmt = (v >> 3) & 7;
  g.zCompLocBeforeTex = bit(v, 6);
}

void bp_clear_ra(uint8_t, uint32_t v) {
  g.clearColor.x = byte_unorm(v, 0);
  g.clearColor.w = byte_unorm(v, 8);
}

void bp_clear_bg(uint8_t, uint32_t v) {
  g.clearColor.y = byte_unorm(v, 8);
  g.clearColor.z = byte_unorm(v, 0);
}

void bp_clear_depth(uint8_t, uint32_t v) { g.clearDepth = v & 0xFFFFFF; }

// The write itself starts the copy, which is why the table marks it alwaysHandle: a second copy
// with the same settings sends the same value. The destination in texCopyDest has to be set
// beforehand.
void bp_efb_copy(uint8_t, uint32_t v) {
  if (bit(v, 14)) {
    fifo::Log.warn("STUB: display copy is not implemented");
    return;
  }
  copy_tex(g.texCopyDest, static_cast<GXBool>(bit(v, 11)));
}

void bp_tlut_load(uint8_t, uint32_t v) {
  const uint32_t slot = v & 0x3FF;
  if (slot < MaxTluts) {
    g.loadedTluts[slot].numEntries = static_cast<uint16_t>(((v >> 10) & 0x3FF) + 1);
    // The address comes from register 0x64, which has no decoder and is only cached, so it must be
    // loaded first. It can change while this register's value repeats, hence alwaysHandle in the
    // table.
    g.loadedTluts[slot].loadTlut0 = g.bpRegCache[0x64];
  }
}

void bp_tex(uint8_t reg, uint32_t v) {
  // Textures 0-3 use the registers from 0x80 and 4-7 those from 0xA0; the low two bits pick the
  // texture within the group. 0xB6 is therefore texture 6, and (0xB6 & 0x1F) >> 2 is 5, its image3
  // word.
  GXTexObj_& obj = g.loadedTextures[(reg & 3) + (reg >= 0xA0 ? 4 : 0)];
  switch ((reg & 0x1F) >> 2) {
    case 0: obj.mode0 = v; break;
    case 1: obj.mode1 = v; break;
    case 2:
      obj.image0 = v;
      // Size and format now come from the image register until the object load names them.
      obj.mWidth = 0;
      obj.mHeight = 0;
      obj.mFormat = 0xFFFFFFFF;
      break;
    case 5: obj.image3 = v; break;
    default: break;
  }
}

// Colour and alpha registers share this layout in bits 16-23, so one function serves both.
void decode_tev_op(TevOp& op, uint32_t v) {
  op.clamp = bit(v, 19);
  op.outReg = (v >> 22) & 3;
  const uint8_t bias = (v >> 16) & 3;
  if (bias == 3) {
    // The compare ops: GX_TEV_COMP_R8_GT (8) and onwards.
    op.op = static_cast<uint8_t>(8 + ((v >> 20) & 3) * 2 + ((v >> 18) & 1));
    op.bias = 0;
    op.scale = 0;
  } else {
    op.op = (v >> 18) & 1;
    op.bias = bias;
    op.scale = (v >> 20) & 3;
  }
}

void bp_tev_color(uint8_t reg, uint32_t v) {
  TevStage& s = g.tevStages[(reg - 0xC0) / 2];
  s.colorPass = {static_cast<uint8_t>((v >> 12) & 0xF), static_cast<uint8_t>((v >> 8) & 0xF),
                 static_cast<uint8_t>((v >> 4) & 0xF), static_cast<uint8_t>(v & 0xF)};
  decode_tev_op(s.colorOp, v);
}

void bp_tev_alpha(uint8_t reg, uint32_t v) {
  TevStage& s = g.tevStages[(reg - 0xC0) / 2];
  s.tevSwapRas = v & 3;
  s.tevSwapTex = (v >> 2) & 3;
  s.alphaPass = {static_cast<uint8_t>((v >> 13) & 7), static_cast<uint8_t>((v >> 10) & 7),
                 static_cast<uint8_t>((v >> 7) & 7), static_cast<uint8_t>((v >> 4) & 7)};
  decode_tev_op(s.alphaOp, v);
}

void bp_tev_reg(uint8_t reg, uint32_t v) {
  const uint32_t index = (reg - 0xE0) / 2;
  const bool even = (reg & 1) == 0;
  // Bit 23 tells which of two register sets shares this address: the constant colours, with
  // unsigned 8-bit components, or the TEV colour registers, with signed 11-bit ones. The latter
  // can leave 0 to 1, reaching from about -4.02 to 4.01.
  if (bit(v, 23)) {
    Vec4& k = g.kcolors[index];
    if (even) {
      k.w = byte_unorm(v, 12);
      k.x = byte_unorm(v, 0);
    } else {
      k.y = byte_unorm(v, 12);
      k.z = byte_unorm(v, 0);
    }
  } else {
    Vec4& c = g.colorRegs[index];
    const float low = static_cast<float>(sext11(v & 0x7FF)) / 255.0f;
    const float high = static_cast<float>(sext11((v >> 12) & 0x7FF)) / 255.0f;
    // The halves are not in RGBA order: the even register carries red and alpha, the odd one blue
    // and green.
    if (even) {
      c.x = low;
      c.w = high;
    } else {
      c.z = low;
      c.y = high;
    }
  }
}

void bp_fog_range_base(uint8_t, uint32_t v) {
  g.fog.rangeCenter = static_cast<int16_t>(static_cast<int32_t>(v & 0x3FF) - 342);
  const bool enabled = bit(v, 10);
  // The table marks this register as uniform only. Switching the range adjustment on or off also
  // needs the pipeline, so that bit is added here, and the comparison must come before the new
  // value is stored.
  if (enabled != g.fog.rangeEnabled) {
    g.dirty |= DirtyPipeline;
  }
  g.fog.rangeEnabled = enabled;
}

void bp_fog_range_k(uint8_t reg, uint32_t v) {
  // Two 12-bit coefficients per register: 0xE9 fills entries 0 and 1, 0xED entries 8 and 9.
  const uint32_t i = (reg - 0xE9) * 2;
  g.fog.rangeK[i] = v & 0xFFF;
  g.fog.rangeK[i + 1] = (v >> 12) & 0xFFF;
}

// Fog a depends on three registers: the mantissa and exponent in 0xEE, the shift in 0xF0 and the
// type in 0xF1. Each of their decoders calls this with the raw words kept so far, so they may
// arrive in any order.
void recompute_fog_a() {
  float a = float20(g.fog.fog0Raw);
  if ((g.fog.type & 8) == 0) {  // perspective fog
    a = std::ldexp(a, static_cast<int>(g.fog.fog2Raw & 0x1F));
  }
  g.fog.a = a;
}

void recompute_fog_b() {
  // The mask drops the register number, which handle_bp leaves in the top byte of the word. The
  // shift is shared with fog a, so a load of 0xF0 has to recompute both.
  g.fog.b =
      std::ldexp(static_cast<float>(g.fog.fog1Raw & 0xFFFFFF) / 8388638.0f, static_cast<int>(g.fog.fog2Raw & 0x1F) - 1);
}

void bp_fog0(uint8_t, uint32_t v) {
  g.fog.fog0Raw = v;
  recompute_fog_a();
}

void bp_fog1(uint8_t, uint32_t v) {
  g.fog.fog1Raw = v;
  recompute_fog_b();
}

void bp_fog2(uint8_t, uint32_t v) {
  g.fog.fog2Raw = v;
  recompute_fog_a();
  recompute_fog_b();
}

void bp_fog3(uint8_t, uint32_t v) {
  // The low three type bits come from bits 21-23, and bit 20 moves down to become the 8 that marks
  // orthographic fog. The type must be stored before recompute_fog_a, which tests that bit.
  g.fog.type = ((v >> 21) & 7) | ((v >> 17) & 8);
  recompute_fog_a();
  g.fog.c = float20(v);
}

void bp_fog_color(uint8_t, uint32_t v) { g.fog.color = {byte_unorm(v, 16), byte_unorm(v, 8), byte_unorm(v, 0), 1.0f}; }

void bp_alpha_compare(uint8_t, uint32_t v) {
  g.alphaCompare.comp0 = (v >> 16) & 7;
  g.alphaCompare.ref0 = v & 0xFF;
  g.alphaCompare.comp1 = (v >> 19) & 7;
  g.alphaCompare.ref1 = (v >> 8) & 0xFF;
  g.alphaCompare.op = (v >> 22) & 3;
}

// Each register mixes two unrelated things: half of a swap table, and the constant selections of
// two stages. 0xF9 has i = 3, so it sets blue and alpha of table 1 and the selections of stages 6
// and 7.
void bp_ksel(uint8_t reg, uint32_t v) {
  const uint32_t i = reg - 0xF6;
  TevSwap& swap = g.tevSwapTable[i / 2];
  if (i % 2 == 0) {
    swap.red = v & 3;
    swap.green = (v >> 2) & 3;
  } else {
    swap.blue = v & 3;
    swap.alpha = (v >> 2) & 3;
  }
  g.tevStages[2 * i].kcSel = (v >> 4) & 0x1F;
  g.tevStages[2 * i].kaSel = (v >> 9) & 0x1F;
  g.tevStages[2 * i + 1].kcSel = (v >> 14) & 0x1F;
  g.tevStages[2 * i + 1].kaSel = (v >> 19) & 0x1F;
}

// Built at compile time. The dirty mask must name everything derived from the fields its decoder
// sets, unless the decoder raises g.dirty itself, as bp_fog_range_base does.
constexpr std::array<RegHandler, 256> make_bp_regs() {
  std::array<RegHandler, 256> t{};
  auto set = [&t](uint32_t first, uint32_t last, Decode decode, uint8_t dirty, bool always = false) {
    for (uint32_t r = first; r <= last; ++r) {
      t[r] = {decode, dirty, always};
    }
  };
  set(0x00, 0x00, bp_gen_mode, P);
  set(0x06, 0x0E, bp_ind_mtx, U);
  set(0x10, 0x1F, bp_tev_ind, P);
  set(0x20, 0x21, bp_scissor, 0);
  set(0x59, 0x59, bp_scissor, 0);
  set(0x22, 0x22, bp_line_point_size, U);
  set(0x25, 0x26, bp_ind_scale, P);
  set(0x27, 0x27, bp_ind_ref, P);
  set(0x28, 0x2F, bp_tref, P);
  set(0x30, 0x3F, bp_su_scale, U);
  set(0x40, 0x40, bp_z_mode, P);
  set(0x41, 0x41, bp_cmode0, P);
  set(0x42, 0x42, bp_cmode1, P);
  set(0x43, 0x43, bp_pe_ctrl, P);
  set(0x4F, 0x4F, bp_clear_ra, 0);
  set(0x50, 0x50, bp_clear_bg, 0);
  set(0x51, 0x51, bp_clear_depth, 0);
  set(0x52, 0x52, bp_efb_copy, 0, true);
  set(0x65, 0x65, bp_tlut_load, T, true);
  set(0x80, 0x8B, bp_tex, T);
  set(0x94, 0x97, bp_tex, T);
  set(0xA0, 0xAB, bp_tex, T);
  set(0xB4, 0xB7, bp_tex, T);
  // Colour and alpha registers alternate, a pair per stage, so 0xC4 and 0xC5 are the colour and
  // alpha of stage 2.
  for (uint32_t r = 0xC0; r <= 0xDF; ++r) {
    t[r] = {(r & 1) == 0 ? bp_tev_color : bp_tev_alpha, P, false};
  }
  set(0xE0, 0xE7, bp_tev_reg, U);
  set(0xE8, 0xE8, bp_fog_range_base, U);
  set(0xE9, 0xED, bp_fog_range_k, U);
  set(0xEE, 0xEE, bp_fog0, U);
  set(0xEF, 0xEF, bp_fog1, U);
  set(0xF0, 0xF0, bp_fog2, U);
  set(0xF1, 0xF1, bp_fog3, P | U);
  set(0xF2, 0xF2, bp_fog_color, U);
  set(0xF3, 0xF3, bp_alpha_compare, P);
  set(0xF6, 0xFD, bp_ksel, P);
  return t;
}

constexpr std::array<RegHandler, 256> kBpRegs = make_bp_regs();

// ---- CP ----

void cp_mtx_index(uint8_t, uint32_t v) {
  // The register counts matrix rows, three to a matrix, so 6 means matrix 2.
  g.currentPnMtx = (v & 0x3F) / 3;
  // XF 0x18 carries the same index: its next load must be applied.
  g.xfRegValid.reset(0x18);
}

void cp_vcd_lo(uint8_t, uint32_t v) {
  decode_vcd_lo(g.vtxDesc, v);
  // The descriptor has changed, so the remembered vertex format is dropped. The other descriptor
  // and format decoders below do the same.
  g.lastVtxFmt = kNoVtxFmt;
}

void cp_vcd_hi(uint8_t, uint32_t v) {
  decode_vcd_hi(g.vtxDesc, v);
  g.lastVtxFmt = kNoVtxFmt;
}

void cp_vat_a(uint8_t reg, uint32_t v) {
  decode_vat_a(g.vtxFmts[reg & 7], v);
  g.lastVtxFmt = kNoVtxFmt;
}

void cp_vat_b(uint8_t reg, uint32_t v) {
  decode_vat_b(g.vtxFmts[reg & 7], v);
  g.lastVtxFmt = kNoVtxFmt;
}

void cp_vat_c(uint8_t reg, uint32_t v) {
  decode_vat_c(g.vtxFmts[reg & 7], v);
  g.lastVtxFmt = kNoVtxFmt;
}

void cp_arraybase_unsupported(uint8_t, uint32_t) {
  fifo::Log.error("CP_REG_ARRAYBASE_ID is not supported. Use GX_DOREDO_LOAD_ARRAYBASE instead.");
}

// The array entries are indexed by attribute number, and the first array attribute, position, is
// 9: 0xB0 - 0xA7 = 9.
void cp_array_stride(uint8_t reg, uint32_t v) { g.arrays[reg - 0xA7].stride = v & 0xFF; }

constexpr std::array<RegHandler, 256> make_cp_regs() {
  std::array<RegHandler, 256> t{};
  auto set = [&t](uint32_t first, uint32_t last, Decode decode, uint8_t dirty, bool always = false) {
    for (uint32_t r = first; r <= last; ++r) {
      t[r] = {decode, dirty, always};
    }
  };
  set(0x30, 0x30, cp_mtx_index, I);
  set(0x50, 0x50, cp_vcd_lo, P);
  set(0x60, 0x60, cp_vcd_hi, P);
  set(0x70, 0x77, cp_vat_a, P);
  set(0x80, 0x87, cp_vat_b, P);
  set(0x90, 0x97, cp_vat_c, P);
  set(0xA0, 0xAF, cp_arraybase_unsupported, 0, true);
  set(0xB0, 0xBF, cp_array_stride, P);
  return t;
}

constexpr std::array<RegHandler, 256> kCpRegs = make_cp_regs();

// ---- XF ----

void xf_num_chans(uint8_t, uint32_t v) {
  g.numChans = static_cast<uint8_t>(v);
  // The count is also part of BP 0x00, whose next load must be applied even if it repeats its
  // cached value.
  g.bpRegValid.reset(0x00);
}

void xf_chan_color(uint8_t reg, uint32_t v) {
  const Vec4 color{byte_unorm(v, 24), byte_unorm(v, 16), byte_unorm(v, 8), byte_unorm(v, 0)};
  const uint32_t channel = (reg - 0x0A) & 1;
  const bool ambient = reg < 0x0C;
  // A colour register serves both the colour channel and the alpha channel of its pair, so 0x0B
  // sets the ambient colour of channels 1 and 3.
  for (uint32_t c : {channel, channel + 2}) {
    (ambient ? g.colorChannelState[c].ambColor : g.colorChannelState[c].matColor) = color;
  }
}

void xf_chan_ctrl(uint8_t reg, uint32_t v) {
  const uint32_t channel = reg - 0x0E;
  ColorChannelConfig& config = g.colorChannelConfig[channel];
  config.matSrc = v & 1;
  config.lightingEnabled = bit(v, 1);
  config.ambSrc = (v >> 6) & 1;
  config.diffFn = (v >> 7) & 3;
  // Bit 10 is tested first because with it clear the attenuation is specular whatever bit 9 holds;
  // bit 9 only separates spot from none.
  if (!bit(v, 10)) {
    config.attnFn = GX_AF_SPEC;
  } else if (bit(v, 9)) {
    config.attnFn = GX_AF_SPOT;
  } else {
    config.attnFn = GX_AF_NONE;
  }
  // The light mask is split in the register: lights 0-3 are in bits 2-5 and lights 4-7 in bits
  // 11-14.
  g.colorChannelState[channel].lightMask = static_cast<uint8_t>(((v >> 2) & 0xF) | (((v >> 11) & 0xF) << 4));
}

void xf_mtx_index_a(uint8_t, uint32_t v) {
  g.currentPnMtx = (v & 0x3F) / 3;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint8_t mtx = (v >> (6 + 6 * i)) & 0x3F;
    // The table marks this register with DirtyImmediates alone, so that changing just the position
    // matrix, the low six bits, leaves the pipeline alone. A changed texture matrix does need it,
    // and is checked for here.
    if (g.tcgs[i].mtx != mtx) {
      g.tcgs[i].mtx = mtx;
      g.dirty |= DirtyPipeline;
    }
  }
  g.cpRegValid.reset(0x30);
}

void xf_mtx_index_b(uint8_t, uint32_t v) {
  for (uint32_t i = 0; i < 4; ++i) {
    g.tcgs[4 + i].mtx = (v >> (6 * i)) & 0x3F;
  }
}

void xf_num_texgens(uint8_t, uint32_t v) {
  g.numTexGens = static_cast<uint8_t>(v);
  g.bpRegValid.reset(0x00);
}

void xf_texgen(uint8_t reg, uint32_t v) {
  const uint32_t i = reg - 0x40;
  if (i >= MaxTexCoord) {
    return;
  }
  constexpr uint8_t rowToSrc[13] = {GX_TG_POS,  GX_TG_NRM,  GX_TG_COLOR0, GX_TG_BINRM, GX_TG_TANGENT,
                                    GX_TG_TEX0, GX_TG_TEX1, GX_TG_TEX2,   GX_TG_TEX3,  GX_TG_TEX4,
                                    GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7};
  TcgConfig& tcg = g.tcgs[i];
  const uint32_t kind = (v >> 4) & 7;
  switch (kind) {
    case 0: tcg.type = bit(v, 1) ? GX_TG_MTX3x4 : GX_TG_MTX2x4; break;
    case 1: tcg.type = static_cast<uint8_t>(GX_TG_BUMP0 + ((v >> 15) & 7)); break;
    case 2:
    case 3:
      tcg.type = GX_TG_SRTG;
      tcg.src = kind == 2 ? GX_TG_COLOR0 : GX_TG_COLOR1;
      break;
    default: break;
  }
  tcg.embossSrc = (v >> 12) & 7;
  // The colour kinds have already fixed their source above, so the row field must not overwrite
  // it. For the others row 7 gives GX_TG_TEX2, and a row beyond the table leaves the source as it
  // was.
  if (kind != 2 && kind != 3) {
    const uint32_t row = (v >> 7) & 0x1F;
    if (row <= 12) {
      tcg.src = rowToSrc[row];
    }
  }
}

void xf_post_mtx(uint8_t reg, uint32_t v) {
  TcgConfig& tcg = g.tcgs[reg - 0x50];
  // Post-transform matrix IDs begin at 64, so the register's row 61 becomes 125, GX_PTIDENTITY.
  tcg.postMtx = static_cast<uint8_t>((v & 0x3F) + 64);
  tcg.normalize = bit(v, 8);
}

constexpr std::array<RegHandler, XfRegCount> make_xf_regs() {
  std::array<RegHandler, XfRegCount> t{};
  auto set = [&t](uint32_t first, uint32_t last, Decode decode, uint8_t dirty) {
    for (uint32_t r = first; r <= last; ++r) {
      t[r] = {decode, dirty, false};
    }
  };
  set(0x09, 0x09, xf_num_chans, 0);
  set(0x0A, 0x0D, xf_chan_color, U);
  set(0x0E, 0x11, xf_chan_ctrl, P | U);
  set(0x18, 0x18, xf_mtx_index_a, I);
  set(0x19, 0x19, xf_mtx_index_b, P);
  set(0x3F, 0x3F, xf_num_texgens, P);
  set(0x40, 0x4F, xf_texgen, P);
  set(0x50, 0x57, xf_post_mtx, P);
  return t;
}

constexpr std::array<RegHandler, XfRegCount> kXfRegs = make_xf_regs();

// Compares with the cached register and caches the value; true when it was loaded before
// with the same value.
bool xf_reg_unchanged(uint32_t r, uint32_t value) {
  const bool unchanged = g.xfRegValid.test(r) && g.xfRegCache[r] == value;
  g.xfRegCache[r] = value;
  g.xfRegValid.set(r);
  return unchanged;
}

uint32_t be_word(const uint8_t* words, uint32_t i) {
  uint32_t w;
  // Copied rather than read through a cast pointer, since the words may lie at any alignment.
  std::memcpy(&w, words + 4 * i, 4);
  return to_from_big_endian(w);
}

// Undoes the scale and offset form in which a viewport is sent. Height comes from a negated scale,
// so -240 gives 480. Depth is in 24-bit units: sz and oz both 16777215 give near 0 and far 1.
// These registers bypass the cache, so each complete load is applied.
void xf_viewport(const uint8_t* words) {
  float p[6];
  for (uint32_t i = 0; i < 6; ++i) {
    p[i] = std::bit_cast<float>(be_word(words, i));
  }
  const float sx = p[0], sy = p[1], sz = p[2], ox = p[3], oy = p[4], oz = p[5];
  Viewport vp;
  vp.width = 2.0f * sx;
  vp.height = -2.0f * sy;
  vp.left = ox - 340.0f - vp.width / 2.0f;
  vp.top = oy - 340.0f - vp.height / 2.0f;
  vp.znear = (oz - sz) / 16777215.0f;
  vp.zfar = oz / 16777215.0f;
  set_logical_viewport(vp);
}

void xf_projection(const uint8_t* words) {
  uint32_t w[7];
  bool changed = false;
  for (uint32_t i = 0; i < 7; ++i) {
    w[i] = be_word(words, i);
    // The call is on the right of |=, which does not short-circuit, so all seven registers are
    // cached even after a change has been found.
    changed |= !xf_reg_unchanged(0x20 + i, w[i]);
  }
  if (!changed) {
    return;
  }
  float p[6];
  for (uint32_t i = 0; i < 6; ++i) {
    p[i] = std::bit_cast<float>(w[i]);
  }
  g.proj = {};
  g.projType = w[6];
  g.proj.m0.x = p[0];
  g.proj.m1.y = p[2];
  g.proj.m2.z = p[4];
  g.proj.m2.w = p[5];
  // Both projections use the same six numbers, but the second and fourth are translations in
  // column w for an orthographic one and offsets in column z for a perspective one. The reset to
  // zero above clears what the other kind left behind.
  if (w[6] == GX_ORTHOGRAPHIC) {
    g.proj.m0.w = p[1];
    g.proj.m1.w = p[3];
    g.proj.m3.w = 1.0f;
  } else {
    g.proj.m0.z = p[1];
    g.proj.m1.z = p[3];
    g.proj.m3.z = -1.0f;
  }
  g.dirty |= DirtyUniform;
}

// ---- XF memory ----

float& component(Vec4& v, uint32_t i) {
  switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
  }
}

Vec4& row(Mat3x4& m, uint32_t i) {
  switch (i) {
    case 0: return m.m0;
    case 1: return m.m1;
    default: return m.m2;
  }
}

// Word w (0-11) of a 3 x 4 matrix, row by row.
float& mat_word(Mat3x4& m, uint32_t w) { return component(row(m, w / 4), w % 4); }

// A view of the caller's words that owns nothing, so the data must outlive it. Words are swapped
// only for big-endian data.
class XfWords {
 public:
  XfWords(const void* data, Endian endian) : mData(static_cast<const uint8_t*>(data)), mEndian(endian) {}
  uint32_t operator[](uint32_t i) const {
    uint32_t w;
    std::memcpy(&w, mData + 4 * size_t{i}, 4);
    return mEndian == Endian::Big ? to_from_big_endian(w) : w;
  }
  float f32(uint32_t i) const { return std::bit_cast<float>((*this)[i]); }

 private:
  const uint8_t* mData;
  Endian mEndian;
};

// Stores by bit pattern, so that a NaN already stored counts as unchanged.
void store(float& dst, float value) {
  if (std::bit_cast<uint32_t>(dst) != std::bit_cast<uint32_t>(value)) {
    dst = value;
    g.dirty |= DirtyUniform;
  }
}

void store_vec3(Vec4& dst, uint32_t c, float value) { store(component(dst, c), value); }

// Positions count from the first word of the load, not from its address; 0, 5 and 10 are the
// diagonal of a matrix with four words per row. An empty load counts as identity.
bool is_identity(const XfWords& words, uint32_t len) {
  for (uint32_t i = 0; i < len; ++i) {
    const float expected = (i == 0 || i == 5 || i == 10) ? 1.0f : 0.0f;
    if (words.f32(i) != expected) {
      return false;
    }
  }
  return true;
}

// w is the word's place in the 16-word light, i its place in the load. Words 0-2 carry nothing
// that is stored and are skipped; word 3 packs the colour with red in the top byte.
void store_light_word(Light& light, uint32_t w, const XfWords& words, uint32_t i) {
  if (w == 3) {
    const uint32_t rgba = words[i];
    for (uint32_t c = 0; c < 4; ++c) {
      store(component(light.color, c), byte_unorm(rgba, 24 - 8 * c));
    }
  } else if (w >= 4 && w <= 6) {
    store_vec3(light.cosAtt, w - 4, words.f32(i));
  } else if (w >= 7 && w <= 9) {
    store_vec3(light.distAtt, w - 7, words.f32(i));
  } else if (w >= 10 && w <= 12) {
    store_vec3(light.pos, w - 10, words.f32(i));
  } else if (w >= 13 && w <= 15) {
    store_vec3(light.dir, w - 13, words.f32(i));
  }
}

}  // namespace

// Formats 0-3 stand for themselves, while 4 needs the subtype from bits 9-10 of cmode1. Unknown
// values are logged and fall back to a usable format.
uint32_t decode_pixel_fmt(uint32_t peCtrl, uint32_t cmode1) {
  const uint32_t f = peCtrl & 7;
  if (f <= 3) {
    return f;
  }
  if (f == 4) {
    const uint32_t sub = (cmode1 >> 9) & 3;
    switch (sub) {
      case 0: return GX_PF_Y8;
      case 1: return GX_PF_U8;
      case 2: return GX_PF_V8;
      default: fifo::Log.warn("command_processor: unsupported cmode1 pixel subtype {}", sub); return GX_PF_Y8;
    }
  }
  if (f == 5) {
    return GX_PF_YUV420;
  }
  fifo::Log.warn("command_processor: unsupported PE pixel format {}", f);
  return GX_PF_RGB8_Z24;
}

void handle_bp(uint32_t value) {
  const uint8_t reg = static_cast<uint8_t>(value >> 24);
  if (reg == 0xFE) {
    g.bpRegCache[0xFE] = value & 0xFFFFFF;
    return;
  }
  const uint32_t mask = g.bpRegCache[0xFE];
  // The mask holds for one write only. It is reset before the repeat check below, so even a
  // dropped write uses it up.
  g.bpRegCache[0xFE] = 0xFFFFFF;
  const uint32_t old = g.bpRegCache[reg];
  // Bits outside the mask keep their cached value: mask 0x0000FF, old 0x123456 and new 0xABCDEF
  // give 0x1234EF. The register number stays in the top byte.
  const uint32_t merged = (((value & mask) | (old & ~mask)) & 0xFFFFFF) | (value & 0xFF000000);
  const RegHandler& entry = kBpRegs[reg];
  if (g.bpRegValid.test(reg) && merged == old && !entry.alwaysHandle) {
    return;
  }
  g.bpRegValid.set(reg);
  // The cache must be updated before the decoder runs, since bp_scissor reads its own register
  // back from there.
  g.bpRegCache[reg] = merged;
  g.dirty |= entry.dirty;
  if (entry.decode != nullptr) {
    entry.decode(reg, merged);
  }
}

void handle_cp(uint8_t addr, uint32_t value) {
  const RegHandler& entry = kCpRegs[addr];
  // Registers marked alwaysHandle are neither compared nor cached, so each write reaches the
  // decoder.
  if (!entry.alwaysHandle) {
    if (g.cpRegValid.test(addr) && g.cpRegCache[addr] == value) {
      return;
    }
    g.cpRegValid.set(addr);
    g.cpRegCache[addr] = value;
  }
  g.dirty |= entry.dirty;
  if (entry.decode != nullptr) {
    entry.decode(addr, value);
  }
}

void handle_xf(uint16_t addr, std::span<const uint8_t> data) {
  const uint32_t count = static_cast<uint32_t>(data.size() / 4);
  // Called for register addresses too, where it matches no range and stores nothing. Its result is
  // not used here.
  copy_xf_data(addr, data.data(), count, Endian::Big);
  if (addr < 0x1000) {
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t r = addr + i - 0x1000u;
    const uint8_t* words = data.data() + 4 * size_t{i};
    // One load may span single registers and a whole block. Eight words from 0x1018 set 0x18 and
    // 0x19 singly, then the remaining six as the viewport; the loop's own increment accounts for
    // the block's first word.
    if (r == 0x1A && count - i >= 6) {
      xf_viewport(words);
      i += 5;
    } else if (r == 0x20 && count - i >= 7) {
      xf_projection(words);
      i += 6;
    } else if (r >= 0x1A && r <= 0x26) {
      // A single register of the viewport or projection block means nothing alone.
    } else if (r < XfRegCount) {
      const uint32_t value = be_word(words, 0);
      if (!xf_reg_unchanged(r, value)) {
        const RegHandler& entry = kXfRegs[r];
        g.dirty |= entry.dirty;
        if (entry.decode != nullptr) {
          entry.decode(static_cast<uint8_t>(r), value);
        }
      }
    }
  }
}

// Returns false for an address it does not handle, and for a load to a fixed identity matrix that
// is not the identity. Loads that run past the end of an array are cut off there and still return
// true.
bool copy_xf_data(uint16_t addr, const void* data, uint32_t len, Endian endian) {
  const XfWords words(data, endian);
  if (addr < 0x078) {
    // A position matrix is followed by the normal matrix of the same entry.
    const uint32_t base = addr / 12 * 24;
    // Each entry takes 24 words, 12 of position and 12 of normal matrix, but addresses advance by
    // 12: address 12 is entry 1, base 24.
    for (uint32_t k = 0; k < len && base + k < MaxPnMtx * 24; ++k) {
      const uint32_t w = base + k;
      PnMtx& entry = g.pnMtx[w / 24];
      store(mat_word(w % 24 < 12 ? entry.pos : entry.nrm, w % 12), words.f32(k));
    }
    return true;
  }
  if (addr < 0x0F0) {
    // Texture matrices follow the ten position matrices, hence the 10: address 0x84 is 132, and
    // 132 / 12 - 10 is matrix 1.
    const uint32_t base = (addr / 12 - 10) * 12;
    for (uint32_t k = 0; k < len && base + k < MaxTexMtx * 12; ++k) {
      store(mat_word(g.texMtxs[(base + k) / 12], (base + k) % 12), words.f32(k));
    }
    return true;
  }
  if (addr < 0x100) {
    return is_identity(words, len);  // GX_IDENTITY is fixed
  }
  if (addr >= 0x400 && addr < 0x45A) {
    // Normal matrices are three rows of three.
    const uint32_t base = (addr - 0x400u) / 9 * 9;
    for (uint32_t k = 0; k < len && base + k < MaxPnMtx * 9; ++k) {
      const uint32_t w = base + k;
      // Nine words fill x, y and z of the three rows, so the w components stay untouched.
      store(component(row(g.pnMtx[w / 9].nrm, (w % 9) / 3), w % 3), words.f32(k));
    }
    return true;
  }
  if (addr >= 0x500 && addr < 0x5F0) {
    const uint32_t base = (addr - 0x500u) / 12 * 12;
    for (uint32_t k = 0; k < len && base + k < MaxPTTexMtx * 12; ++k) {
      store(mat_word(g.ptTexMtxs[(base + k) / 12], (base + k) % 12), words.f32(k));
    }
    return true;
  }
  if (addr >= 0x5F4 && addr < 0x600) {
    return is_identity(words, len);  // GX_PTIDENTITY is fixed
  }
  if (addr >= 0x600 && addr < 0x680) {
    Light& light = g.lights[(addr - 0x600u) / 16];
    const uint32_t first = (addr - 0x600u) % 16;
    // Unlike the matrices, a light may be loaded from any word within it. The load stops at the
    // end of that light and does not run on into the next.
    for (uint32_t k = 0; k < len && first + k < 16; ++k) {
      store_light_word(light, first + k, words, k);
    }
    return true;
  }
  return false;
}

}  // namespace doredo::gx
