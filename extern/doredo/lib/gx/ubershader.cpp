// The ubershader: eligibility, the program that carries a GX state in 104 uniform words,
// the normalised config every eligible state shares, and the generic WGSL that interprets
// the program.
#include "doredo/gx/ubershader.hpp"

#include <cstdlib>

#include <fmt/format.h>

#include "doredo/gx/gx.hpp"

namespace doredo::gx {
namespace {

// Last program encoded for a draw. Words 0-3 hold stage count, alpha compare, flags and swap
// tables; 4-7 the colour channels, 8-15 the texgens, 16-36 the attributes, 37-39 the indirect
// stages. TEV stage s then takes four words from 40 + 4 * s, so stage 15 ends at word 103. The
// WGSL below reads these positions and bit offsets as literals, so encoder and shader text must
// change together.
std::array<uint32_t, UberProgramWords> s_program{};
// Bit n is set when texture map n is read by the program in s_program, directly or through an
// indirect stage. Both are written by the same call, so they describe the same state.
uint32_t s_texMask = 0;

// Read once, at the first draw.
UberMode mode() {
  static const UberMode m = parse_uber_mode(std::getenv("VASK_UBERSHADER"));
  return m;
}

// Ids 1-3 apply a whole matrix in the fragment source, while 5-7 and 9-11 scale the stage's own
// coordinate. The gaps 4 and 8 have zero low bits, which the shader's (ind_mtx & 3) - 1 index
// cannot express.
bool valid_ind_mtx(uint32_t id) {
  return id == 0 || (id >= 1 && id <= 3) || (id >= 5 && id <= 7) || (id >= 9 && id <= 11);
}

// Layout: type in bits 0-1, count 2-5, component type 6-9, offset 10-17, fraction 18-22,
// little-endian flag 23, stride 24-31. Type 2, count 3, component type 4, offset 12 and stride 12
// give 0x0C00310E. An absent attribute is a zero word, and the shader tests the low two bits for
// that.
uint32_t attr_word(const pcfg::AttrConfig& a, uint32_t attr) {
  if (a.attrType == 0) return 0;
  uint32_t cnt = a.cnt;
  // A normal with count 9 carries three vectors. The general fetch wants just the first; the other
  // two are loaded by uber_load_nbt when bit 24 of word 2 is set.
  if (attr == 10 && cnt > 3) cnt = 3;
  return (a.attrType & 3u) | ((cnt & 15u) << 2) | ((a.compType & 15u) << 6) | (uint32_t{a.offset} << 10) |
         ((a.frac & 31u) << 18) | (uint32_t{a.le} << 23) | (uint32_t{a.stride} << 24);
}

// Bit 0 means active and bits 1-2 hold the kind, so ordinary texgens have 1, 3 or 5 in their low
// three bits. That leaves 7 free to mark emboss, whose remaining bits have a different layout.
uint32_t texgen_word(const pcfg::TcgConfig& t) {
  if (t.src == 21) return 0;  // unused
  if (t.type >= 2 && t.type <= 9) {
    // Types 2-9 select light 0-7, so type 5 stores light 3 in bits 21-23. Bits 24-26 name the
    // coordinate that gets displaced.
    return 7u | ((t.type - 2) << 21) | ((t.embossSrc & 7u) << 24);
  }
  const uint32_t kind = t.type == 0 ? 0 : (t.type == 1 ? 1 : 2);
  uint32_t w = 1u | (kind << 1) | ((t.src & 31u) << 3);
  // Matrix id 60 means the source passes through untransformed. The shader looks at a per-vertex
  // matrix index first, so this flag matters just when that attribute is absent.
  if (t.mtx == 60) w |= 1u << 8;
  // Matrix ids advance by three per matrix, so id 33 becomes index 11 of postex_mtx.
  w |= ((t.mtx / 3) & 31u) << 9;
  if (t.normalize) w |= 1u << 14;
  if (t.postMtx == 125) {
    w |= 1u << 15;
  } else {
    // Post matrix ids start at 64 and also step by three: 64 gives index 0, 67 gives 1 and 121
    // gives 19. uber_eligible has to bound the id first, since the mask would hide an out-of-range
    // one.
    w |= (((t.postMtx - 64) / 3) & 31u) << 16;
  }
  return w;
}

uint32_t channel_word(const pcfg::ColorChannelConfig& c) {
  // Renumbers the attenuation function for uber_light: 1 uses angle and distance, 2 derives the
  // attenuation from the normal, and 0 leaves it at 1.0. Input 0 maps to 2, not to "none"; values
  // other than 0 and 1 become 0.
  const uint32_t attn = c.attnFn == 1 ? 1 : (c.attnFn == 0 ? 2 : 0);
  return uint32_t{c.lightingEnabled} | ((c.matSrc & 1u) << 1) | ((c.ambSrc & 1u) << 2) | ((c.diffFn & 3u) << 4) |
         (attn << 8);
}

// Fits in 11 bits, so the colour and alpha operations share one word, alpha shifted up by 16. The
// shader therefore finds the clamp flags at bits 8 and 24 and the output registers at bits 9 and
// 25.
uint32_t op_word(const pcfg::TevOp& op) {
  return (op.op & 15u) | ((op.bias & 3u) << 4) | ((op.scale & 3u) << 6) | (uint32_t{op.clamp} << 8) |
         ((op.outReg & 3u) << 9);
}

}  // namespace

// The first character decides: "10" turns it on, while "off" starts with neither digit and so
// gives Hybrid, as do an unset and an empty variable.
UberMode parse_uber_mode(const char* value) {
  if (value == nullptr || value[0] == '\0') return UberMode::Hybrid;
  if (value[0] == '0') return UberMode::Off;
  if (value[0] == '1') return UberMode::On;
  return UberMode::Hybrid;
}

// Hybrid counts as enabled too; callers that need to tell it from On must also ask uber_hybrid.
bool uber_enabled() { return mode() != UberMode::Off; }
bool uber_hybrid() { return mode() == UberMode::Hybrid; }

// Rejects states that the packed fields or the WGSL cannot represent. The encoder masks values to
// their field width without reporting anything, so this has to pass before a program is encoded
// for drawing.
bool uber_eligible(const ShaderConfig& c) {
  if (c.fogRangeEnabled || c.numIndStages > 4 || c.tevStageCount < 1 || c.tevStageCount > 16) return false;
  for (uint32_t k = 0; k < c.numIndStages; ++k) {
    const auto& s = c.indStages[k];
    // The ids travel in 3-bit fields, where 8 would come out as 0 and sample the wrong map. The
    // scales are exponents, from 1 down to 1/256.
    if (s.texCoordId > 7 || s.texMapId > 7 || s.scaleS > 8 || s.scaleT > 8) return false;
  }
  for (uint32_t s = 0; s < c.tevStageCount; ++s) {
    const auto& st = c.tevStages[s];
    // The stage loop maps channels 0, 2, 4 to rast0 and 1, 3, 5 to rast1, and treats any other id
    // as zero. 7 and 8 are turned away here instead of being drawn as zero.
    if (st.channelId == 7 || st.channelId == 8) return false;
    if (st.indTexFormat > 3 || st.indTexWrapS > 6 || st.indTexWrapT > 6 || st.indTexStage > 3) return false;
    if (!valid_ind_mtx(st.indTexMtxId)) return false;
    // 255 stands for no texture. It survives encoding because the map id gets a full byte, and the
    // shader then uses a texel of 1.0.
    if (st.texMapId > 7 && st.texMapId != 255) return false;
  }
  const auto& nrm = c.attrs[10];
  for (const auto& t : c.tcgs) {
    if (t.src == 21) continue;
    if (t.type >= 2 && t.type <= 9) {
      // Emboss projects the light direction onto the tangent and binormal, which are fetched just
      // when the normal has all nine components.
      if (nrm.attrType == 0 || nrm.cnt != 9 || t.embossSrc > 7) return false;
      continue;
    }
    if (t.type != 0 && t.type != 1 && t.type != 10) return false;
    // The vertex source has no branch for sources 2, 3 or anything above 20; they would silently
    // yield a zero coordinate. Sources 4-11 index uber_av directly, which lands on attributes
    // 13-20.
    if (t.src == 2 || t.src == 3 || t.src > 20) return false;
    if (t.mtx > 60) return false;
    // 121 is the highest id accepted because it is the start of the twentieth post matrix, (121 -
    // 64) / 3 = 19.
    if (t.postMtx != 125 && (t.postMtx < 64 || t.postMtx > 121)) return false;
  }
  // Attributes 0-8 are matrix indices. The fetch code reads them as a byte straight from the
  // vertex and ignores the type, so indexed forms have to be refused.
  for (uint32_t a = 0; a <= 8; ++a) {
    if (c.attrs[a].attrType > 1) return false;
  }
  // Position is mandatory: without it the fetch loop would leave in_pos at zero for the whole
  // draw.
  if (c.attrs[9].attrType == 0) return false;
  for (uint32_t a = 9; a <= 20; ++a) {
    // The fraction is used as a shift count on a 32-bit value and stored in five bits, hence the
    // limit of 31.
    if (c.attrs[a].attrType != 0 && (c.attrs[a].compType > 5 || c.attrs[a].frac > 31)) return false;
  }
  return true;
}

// Writes through its parameters and leaves the globals alone, so a program can be built into a
// caller's own buffer. What the arrays held before is irrelevant.
void uber_encode_program_into(const ShaderConfig& c, std::array<uint32_t, UberProgramWords>& p, uint32_t& mask) {
  // Clearing comes first because words 3 and 37-39 are built with |=. In a reused buffer, bits of
  // the previous state would otherwise remain, as would words of stages this state does not have.
  p.fill(0);
  mask = 0;
  p[0] = c.tevStageCount;
  const auto& ac = c.alphaCompare;
  // Each comparison takes a half word: function in the low bits, reference in the upper byte.
  // comp0 6, ref0 128, comp1 7, ref1 0 gives 0x00078006.
  p[1] = (ac.comp0 & 7u) | (ac.ref0 << 8) | ((ac.comp1 & 7u) << 16) | (ac.ref1 << 24);
  const auto& nrm = c.attrs[10];
  // This has to look at the original count. attr_word cuts it to 3, so the attribute word no
  // longer tells a nine-component normal from a plain one and the shader relies on bits 24 and 25
  // here.
  const bool nbt = nrm.attrType != 0 && nrm.cnt == 9;
  p[2] = (ac.op & 3u) | (uint32_t{c.fogType} << 8) | (uint32_t{c.vtxStride} << 16) | (uint32_t{nbt} << 24) |
         (uint32_t{nbt && nrm.nbt3} << 25);
  for (uint32_t t = 0; t < 4; ++t) {
    const auto& s = c.tevSwapTable[t];
    // A table is one byte with two bits per output component. The identity swizzle 0, 1, 2, 3
    // packs to 0xE4, and uber_swz extracts it by shifting by 8 * table.
    p[3] |= ((s.red & 3u) | ((s.green & 3u) << 2) | ((s.blue & 3u) << 4) | ((s.alpha & 3u) << 6)) << (8 * t);
  }
  // The shader reads 4 + c for colour and 6 + c for alpha, so the array has to hold both colour
  // channels first, then both alpha channels.
  for (uint32_t i = 0; i < 4; ++i) p[4 + i] = channel_word(c.colorChannels[i]);
  for (uint32_t i = 0; i < 8; ++i) p[8 + i] = texgen_word(c.tcgs[i]);
  for (uint32_t a = 0; a <= 20; ++a) p[16 + a] = attr_word(c.attrs[a], a);
  for (uint32_t k = 0; k < 4; ++k) {
    const auto& s = c.indStages[k];
    const uint32_t half =
        (s.texCoordId & 7u) | ((s.texMapId & 7u) << 3) | ((s.scaleS & 15u) << 6) | ((s.scaleT & 15u) << 10);
    // Two indirect stages share a word: 0 and 1 go to word 37, 2 and 3 to word 38, the odd one in
    // the upper half. Stages past numIndStages are packed as well, but the shader stops at the
    // count.
    p[37 + k / 2] |= half << (16 * (k & 1));
  }
  p[39] = c.numIndStages & 7u;
  // The extra bound of 16 keeps writes inside the array even if a config with a larger count gets
  // here.
  for (uint32_t s = 0; s < c.tevStageCount && s < 16; ++s) {
    const auto& st = c.tevStages[s];
    if (st.texMapId <= 7) mask |= 1u << st.texMapId;
    // Bit 3 records that some stage applies a matrix to an existing indirect stage. The fragment
    // source reads it as uber_ind_used and, when it is clear, leaves texture coordinates unchanged
    // whatever the wrap and add-previous settings say.
    if (st.indTexMtxId != 0 && st.indTexStage < c.numIndStages) p[39] |= 1u << 3;
    const uint32_t base = 40 + 4 * s;
    // Colour arguments need four bits and alpha arguments three, 28 bits in total.
    p[base] = (st.colorPass.a & 15u) | ((st.colorPass.b & 15u) << 4) | ((st.colorPass.c & 15u) << 8) |
              ((st.colorPass.d & 15u) << 12) | ((st.alphaPass.a & 7u) << 16) | ((st.alphaPass.b & 7u) << 19) |
              ((st.alphaPass.c & 7u) << 22) | ((st.alphaPass.d & 7u) << 25);
    p[base + 1] = op_word(st.colorOp) | (op_word(st.alphaOp) << 16);
    // The add-previous flag occupies bit 31, so the shader can isolate it with a plain shift and
    // no mask.
    p[base + 2] = (st.kcSel & 31u) | ((st.kaSel & 31u) << 8) | ((st.tevSwapRas & 3u) << 16) |
                  ((st.tevSwapTex & 3u) << 18) | ((st.indTexStage & 3u) << 20) | ((st.indTexFormat & 3u) << 22) |
                  ((st.indTexBiasSel & 7u) << 24) | ((st.indTexMtxId & 15u) << 27) | (uint32_t{st.indTexAddPrev} << 31);
    p[base + 3] = (st.texMapId & 0xFFu) | ((st.texCoordId & 0xFFu) << 8) | ((st.channelId & 0xFFu) << 16) |
                  ((st.indTexWrapS & 7u) << 24) | ((st.indTexWrapT & 7u) << 27);
  }
  // Indirect lookups sample textures too, so their maps must join the mask even when no stage
  // names them directly. The test mirrors the shader's condition for entering its indirect block,
  // limited to indirect stages that exist.
  for (uint32_t s = 0; s < c.tevStageCount && s < 16; ++s) {
    const auto& st = c.tevStages[s];
    if (st.indTexStage < c.numIndStages &&
        (st.indTexMtxId != 0 || st.indTexWrapS != 0 || st.indTexWrapT != 0 || st.indTexAddPrev)) {
      mask |= 1u << (c.indStages[st.indTexStage].texMapId % 8);
    }
  }
}

// Replaces the shared program and mask together. Anything still needing the previous draw's words
// must have consumed them by now.
void uber_encode_program(const ShaderConfig& config) { uber_encode_program_into(config, s_program, s_texMask); }

// Collapses a config so that states which differ just in encoded data become identical and can
// share a shader. It wipes what the encoder reads, so encoding the same object has to happen
// before this call.
void uber_normalize(ShaderConfig& c) {
  // Line mode is the one setting kept, because uber_vertex_source generates different text for it
  // instead of reading it from the program. It is saved first since the reset overwrites it.
  const uint8_t lineMode = c.lineMode;
  reset_shader_config(c);
  c.tevStageCount = 0;
  c.numIndStages = 0;
  c.fogType = 0;
  c.fogRangeEnabled = 0;
  c.vtxStride = 0;
  c.lineMode = lineMode;
  // Sets the shared config apart from an ordinary one that has the same values in its other
  // fields.
  c.pad2 = UberShaderMarker;
}

// Zeroes fields that have no effect in the current mode, so that equivalent pipelines compare
// equal. In blend mode 1, for instance, configs with blendOp 5 and blendOp 0 end up the same; mode
// 2 keeps the op and drops the factors instead.
void uber_canonicalize_state(PipelineConfig& c) {
  if (c.blendMode == 0 || c.blendMode == 3) {
    c.blendFacSrc = c.blendFacDst = 0;
    c.blendOp = 0;
  } else if (c.blendMode == 1) {
    c.blendOp = 0;
  } else if (c.blendMode == 2) {
    c.blendFacSrc = c.blendFacDst = 0;
  }
  // The depth function means nothing while the comparison is off.
  if (!c.depthCompare) c.depthFunc = 0;
}

// This refers to the live buffer, not a snapshot: its contents change with the next
// uber_encode_program.
const std::array<uint32_t, UberProgramWords>& uber_program() { return s_program; }
uint32_t uber_texture_mask() { return s_texMask; }

// WGSL functions the other sources call. uber_word turns a flat index into vector and component,
// so word 39 is uber_prog[9].w. For attribute fetches, uber_address picks the buffer: type 1 reads
// the vertex itself, types 2 and 3 read an 8- or 16-bit index there and go to the array at astart
// + index * stride. Index 5 with stride 12 lands 60 bytes in. uber_fetch_n then scales numbers by
// 2^-frac and uber_fetch_clr unpacks colours.
std::string uber_helper_source() {
  // In the TEV helpers, the clamped mask has bits 0-3 for register colours and 4-7 for alphas.
  // Arguments a, b and c read from a register whose bit is clear go through tev_overflow; d keeps
  // its full range. Ops 8-13 compare packed channels, even meaning greater and odd equal: op 10
  // gives n = 2 and compares r + 256 * g. Alpha ops in that range compare the colour arguments.
  // Constant selector 22 reads register 2, component 1, and selector 2 gives 0.75.
  std::string s = R"(
fn uber_word(i: u32) -> u32 { return ubuf.uber_prog[i >> 2u][i & 3u]; }
fn uber_attr_word(a: u32) -> u32 { return uber_word(16u + a); }
fn uber_array_start(a: u32) -> u32 {
    let k = a - 9u;
    let v = select(select(imm.array_start2, imm.array_start1, k < 8u), imm.array_start0, k < 4u);
    return v[k & 3u];
}
struct UberAddr {
    off: u32,
    from_a: bool,
    le: bool,
}
fn uber_address(w: u32, vbase: u32, astart: u32, dl_extra: u32, within: u32) -> UberAddr {
    let t = w & 3u;
    let off = (w >> 10u) & 0xFFu;
    let le = ((w >> 23u) & 1u) != 0u;
    if (t == 2u) {
        let idx = load_u8(&vbuf, vbase + off + dl_extra);
        return UberAddr(astart + idx * (w >> 24u) + within, true, le);
    }
    if (t == 3u) {
        let idx = load_u16(&vbuf, vbase + off + dl_extra, false);
        return UberAddr(astart + idx * (w >> 24u) + within, true, le);
    }
    return UberAddr(vbase + off + dl_extra + within, false, false);
}
fn uber_rd_u8(a: UberAddr, plus: u32) -> u32 {
    if (a.from_a) { return load_u8(&abuf, a.off + plus); }
    return load_u8(&vbuf, a.off + plus);
}
fn uber_rd_u16(a: UberAddr, plus: u32) -> u32 {
    if (a.from_a) { return load_u16(&abuf, a.off + plus, a.le); }
    return load_u16(&vbuf, a.off + plus, a.le);
}
fn uber_rd_u24(a: UberAddr) -> u32 {
    if (a.from_a) { return load_u24(&abuf, a.off, a.le); }
    return load_u24(&vbuf, a.off, a.le);
}
fn uber_rd_u32(a: UberAddr, plus: u32, le: bool) -> u32 {
    if (a.from_a) { return load_u32(&abuf, a.off + plus, le); }
    return load_u32(&vbuf, a.off + plus, le);
}
fn uber_fetch_n(a: UberAddr, cnt: u32, ctype: u32, frac: u32) -> vec4f {
    if (ctype == 5u) { return unpack4x8unorm(uber_rd_u32(a, 0u, true)); }
    var r = vec4f(0.0);
    let scale = 1.0 / f32(1u << frac);
    for (var i = 0u; i < 4u; i++) {
        if (i >= cnt) { break; }
        var v = 0.0;
        switch ctype {
            case 0u: { v = f32(uber_rd_u8(a, i)) * scale; }
            case 1u: { v = f32(bitcast<i32>(uber_rd_u8(a, i) << 24u) >> 24u) * scale; }
            case 2u: { v = f32(uber_rd_u16(a, 2u * i)) * scale; }
            case 3u: { v = f32(bitcast<i32>(uber_rd_u16(a, 2u * i) << 16u) >> 16u) * scale; }
            default: { v = bitcast<f32>(uber_rd_u32(a, 4u * i, a.le)); }
        }
        r[i] = v;
    }
    return r;
}
fn uber_fetch_clr(a: UberAddr, ctype: u32) -> vec4f {
    switch ctype {
        case 0u: {
            let v = uber_rd_u16(a, 0u);
            return vec4f(f32((v >> 11u) & 31u) / 31.0, f32((v >> 5u) & 63u) / 63.0, f32(v & 31u) / 31.0, 1.0);
        }
        case 1u, 2u: {
            return vec4f(f32(uber_rd_u8(a, 0u)), f32(uber_rd_u8(a, 1u)), f32(uber_rd_u8(a, 2u)), 255.0) / 255.0;
        }
        case 3u: {
            let v = uber_rd_u16(a, 0u);
            return vec4f(f32((v >> 12u) & 15u), f32((v >> 8u) & 15u), f32((v >> 4u) & 15u), f32(v & 15u)) / 15.0;
        }
        case 4u: {
            let v = uber_rd_u24(a);
            return vec4f(f32((v >> 18u) & 63u), f32((v >> 12u) & 63u), f32((v >> 6u) & 63u), f32(v & 63u)) / 63.0;
        }
        default: {
            return vec4f(f32(uber_rd_u8(a, 0u)), f32(uber_rd_u8(a, 1u)), f32(uber_rd_u8(a, 2u)), f32(uber_rd_u8(a, 3u))) / 255.0;
        }
    }
}
fn uber_load(w: u32, vbase: u32, astart: u32, clr: bool) -> vec4f {
    if ((w & 3u) == 0u) { return vec4f(0.0); }
    let a = uber_address(w, vbase, astart, 0u, 0u);
    if (clr) { return uber_fetch_clr(a, (w >> 6u) & 15u); }
    return uber_fetch_n(a, (w >> 2u) & 15u, (w >> 6u) & 15u, (w >> 18u) & 31u);
}
fn uber_load_nbt(w: u32, vbase: u32, astart: u32, slice: u32, nbt3: bool) -> vec3f {
    let ctype = (w >> 6u) & 15u;
    let comp = select(select(1u, 2u, ctype >= 2u), 4u, ctype >= 4u);
    var dl_extra = 0u;
    if (nbt3) { dl_extra = select(2u * slice, slice, (w & 3u) == 2u); }
    return uber_fetch_n(uber_address(w, vbase, astart, dl_extra, comp * slice * 3u), 3u, ctype, (w >> 18u) & 31u).xyz;
}
fn uber_pnmtx(vbase: u32, current: u32) -> u32 {
    let w = uber_attr_word(0u);
    if ((w & 3u) == 0u) { return current; }
    return load_u8(&vbuf, vbase + ((w >> 10u) & 0xFFu)) / 3u;
}
fn uber_swz(v: vec4f, table: u32) -> vec4f {
    let b = (uber_word(3u) >> (8u * table)) & 0xFFu;
    return vec4f(v[b & 3u], v[(b >> 2u) & 3u], v[(b >> 4u) & 3u], v[(b >> 6u) & 3u]);
}
fn uber_kcolor(i: u32) -> vec4f {
    let k = array<vec4f, 4>(ubuf.kcolor0, ubuf.kcolor1, ubuf.kcolor2, ubuf.kcolor3);
    return k[i & 3u];
}
fn uber_kc(sel: u32) -> vec3f {
    if (sel < 8u) { return vec3f(f32(8u - sel) / 8.0); }
    if (sel >= 12u && sel <= 15u) { return uber_kcolor(sel - 12u).rgb; }
    if (sel >= 16u) { return vec3f(uber_kcolor(sel & 3u)[(sel - 16u) / 4u]); }
    return vec3f(0.0);
}
fn uber_ka(sel: u32) -> f32 {
    if (sel < 8u) { return f32(8u - sel) / 8.0; }
    if (sel >= 16u) { return uber_kcolor(sel & 3u)[(sel - 16u) / 4u]; }
    return 0.0;
}
fn uber_carg(a: u32, r: array<vec4f, 4>, clamped: u32, tex: vec4f, ras: vec4f, k: vec3f, wrap: bool) -> vec3f {
    if (a <= 7u) {
        let reg = a / 2u;
        let is_alpha = (a & 1u) != 0u;
        var v = select(r[reg].rgb, vec3f(r[reg].a), is_alpha);
        let known = ((clamped >> select(reg, reg + 4u, is_alpha)) & 1u) != 0u;
        if (wrap && !known) { v = tev_overflow_vec3f(v); }
        return v;
    }
    switch a {
        case 8u: { return tex.rgb; }
        case 9u: { return vec3f(tex.a); }
        case 10u: { return ras.rgb; }
        case 11u: { return vec3f(ras.a); }
        case 12u: { return vec3f(1.0); }
        case 13u: { return vec3f(0.5); }
        case 14u: { return k; }
        default: { return vec3f(0.0); }
    }
}
fn uber_aarg(a: u32, r: array<vec4f, 4>, clamped: u32, tex: vec4f, ras: vec4f, k: f32, wrap: bool) -> f32 {
    if (a <= 3u) {
        var v = r[a].a;
        if (wrap && ((clamped >> (a + 4u)) & 1u) == 0u) { v = tev_overflow_f32(v); }
        return v;
    }
    switch a {
        case 4u: { return tex.a; }
        case 5u: { return ras.a; }
        case 6u: { return k; }
        default: { return 0.0; }
    }
}
fn uber_bias(b: u32) -> f32 { return select(select(0.0, -0.5, b == 2u), 0.5, b == 1u); }
fn uber_scale1(v: f32, s: u32) -> f32 {
    switch s {
        case 1u: { return v * 2.0; }
        case 2u: { return v * 4.0; }
        case 3u: { return v / 2.0; }
        default: { return v; }
    }
}
fn uber_scale3(v: vec3f, s: u32) -> vec3f {
    switch s {
        case 1u: { return v * 2.0; }
        case 2u: { return v * 4.0; }
        case 3u: { return v / 2.0; }
        default: { return v; }
    }
}
fn uber_cmp(x: f32, y: f32, gt: bool) -> bool { return select(x == y, x > y, gt); }
fn uber_packed(v: vec3f, n: u32) -> f32 {
    if (n == 1u) { return round(v.r * 255.0); }
    if (n == 2u) { return round(dot(v.rg * 255.0, vec2f(1.0, 256.0))); }
    return round(dot(v * 255.0, vec3f(1.0, 256.0, 65536.0)));
}
fn uber_op3(w: u32, a: vec3f, b: vec3f, c: vec3f, d: vec3f) -> vec3f {
    let op = w & 15u;
    var r: vec3f;
    if (op <= 1u) {
        let m = mix(a, b, c);
        r = uber_scale3(select(m, -m, op == 1u) + d + vec3f(uber_bias((w >> 4u) & 3u)), (w >> 6u) & 3u);
    } else if (op >= 8u && op <= 13u) {
        let n = (op - 6u) / 2u;
        r = d + select(vec3f(0.0), c, uber_cmp(uber_packed(a, n), uber_packed(b, n), (op & 1u) == 0u));
    } else {
        let gt = (op & 1u) == 0u && op == 14u;
        let t = vec3<bool>(uber_cmp(round(a.r * 255.0), round(b.r * 255.0), gt),
                           uber_cmp(round(a.g * 255.0), round(b.g * 255.0), gt),
                           uber_cmp(round(a.b * 255.0), round(b.b * 255.0), gt));
        r = d + select(vec3f(0.0), c, t);
    }
    if (((w >> 8u) & 1u) != 0u) { return clamp(r, vec3f(0.0), vec3f(1.0)); }
    return clamp(r, vec3f(-4.0), vec3f(4.0));
}
fn uber_op1(w: u32, a: f32, b: f32, c: f32, d: f32, ca: vec3f, cb: vec3f) -> f32 {
    let op = w & 15u;
    var r: f32;
    if (op <= 1u) {
        let m = mix(a, b, c);
        r = uber_scale1(select(m, -m, op == 1u) + d + uber_bias((w >> 4u) & 3u), (w >> 6u) & 3u);
    } else if (op >= 8u && op <= 13u) {
        let n = (op - 6u) / 2u;
        r = d + select(0.0, c, uber_cmp(uber_packed(ca, n), uber_packed(cb, n), (op & 1u) == 0u));
    } else {
        r = d + select(0.0, c, uber_cmp(round(a * 255.0), round(b * 255.0), op == 14u));
    }
    if (((w >> 8u) & 1u) != 0u) { return clamp(r, 0.0, 1.0); }
    return clamp(r, -4.0, 4.0);
}
fn uber_pow2neg(s: u32) -> f32 { return 1.0 / f32(1u << s); }
fn uber_wrap(v: f32, w: u32) -> f32 {
    if (w == 0u) { return v; }
    if (w >= 6u) { return 0.0; }
    return v % f32(256u >> (w - 1u));
}
fn uber_light(w: u32, mask: u32, amb: vec4f, mat: vec4f, mv_pos: vec3f, mv_nrm: vec3f) -> vec4f {
    if ((w & 1u) == 0u) { return mat; }
    let diff_fn = (w >> 4u) & 3u;
    let attn_fn = (w >> 8u) & 3u;
    var lighting = amb;
    for (var i = 0u; i < 8u; i++) {
        if ((mask & (1u << i)) == 0u) { continue; }
        let light = ubuf.lights[i];
        var ldir = light.pos - mv_pos;
        let dist2 = dot(ldir, ldir);
        let dist = sqrt(dist2);
        ldir = ldir / dist;
        var attn = 1.0;
        if (attn_fn == 1u) {
            let cosine = max(0.0, dot(ldir, light.dir));
            let cos_attn = dot(light.cos_att, vec3f(1.0, cosine, cosine * cosine));
            let dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));
            attn = max(0.0, cos_attn / dist_attn);
        } else if (attn_fn == 2u) {
            attn = select(0.0, max(0.0, dot(mv_nrm, light.dir)), dot(mv_nrm, ldir) >= 0.0);
            let cos_attn = dot(light.cos_att, vec3f(1.0, attn, attn * attn));
            let datt = select(normalize(light.dist_att), light.dist_att, diff_fn == 0u);
            attn = max(0.0, cos_attn / max(0.0, dot(datt, vec3f(1.0, attn, attn * attn))));
        }
        var diff = 1.0;
        if (diff_fn == 1u) { diff = dot(ldir, mv_nrm); } else if (diff_fn == 2u) { diff = max(0.0, dot(ldir, mv_nrm)); }
        lighting = lighting + attn * diff * light.color;
    }
    return mat * clamp(lighting, vec4f(0.0), vec4f(1.0));
}
fn uber_acmp(comp: u32, a: u32, r: u32) -> bool {
    switch comp {
        case 0u: { return false; }
        case 1u: { return a < r; }
        case 2u: { return a == r; }
        case 3u: { return a <= r; }
        case 4u: { return a > r; }
        case 5u: { return a != r; }
        case 6u: { return a >= r; }
        default: { return true; }
    }
}
fn uber_tex_size(map: u32) -> vec4f {
    switch map {
)";
  // The textures are separate bindings, which WGSL cannot index with a runtime value, so a switch
  // with one case per map is generated for the size and another for the sample.
  for (uint32_t i = 0; i < 8; ++i) {
    s += fmt::format("        case {}u: {{ return ubuf.tex{}_size_bias; }}\n", i, i);
  }
  // The size of 1 by 1 for other ids keeps the division by map size harmless when a stage has
  // indirect settings but no texture.
  s +=
      "        default: { return vec4f(1.0, 1.0, 0.0, 0.0); }\n    }\n}\nfn uber_sample(map: u32, uv: vec2f) -> vec4f {\n"
      "    switch map {\n";
  // The LOD bias travels in z of the size vector. textureSampleBias needs derivatives, so
  // uber_sample can be called from fragment code alone.
  for (uint32_t i = 0; i < 8; ++i) {
    s += fmt::format(
        "        case {0}u: {{ return textureSampleBias(tex{0}, tex{0}_samp, uv, ubuf.tex{0}_size_bias.z); }}\n", i);
  }
  s += "        default: { return vec4f(1.0); }\n    }\n}\n";
  return s;
}

// vidx is pasted as text in front of a multiplication by the stride, so a compound expression must
// bring its own parentheses. The result declares uber_av, uber_mtxidx, in_nrm and the colours, and
// must therefore precede uber_vertex_source. With skipPosition, surrounding code has to declare
// in_pos and in_pnmtxidx itself, because the later source reads both. A missing normal becomes (1,
// 0, 0), not zero, so normalising it stays defined.
std::string uber_vertex_fetch_source(const std::string& vidx, bool skipPosition) {
  // One walk over the attribute words: the matrix indices are direct bytes, every other
  // attribute lands in its place of uber_av (position first), zero when the word is off.
  return fmt::format(
      "\n    // --- uber vertex fetch"
      "\n    let uber_vbase = imm.vtx_start + {5} * ((ubuf.uber_prog[0].z >> 16u) & 0xFFu);"
      "\n    var uber_pn = imm.current_pnmtx;"
      "\n    var uber_mtxidx: array<u32, 8>;"
      "\n    var uber_av: array<vec4f, 12>;"
      "\n    for (var a = 0u; a < {0}u; a++) {{"
      "\n        let w = uber_attr_word(a);"
      "\n        if ((w & 3u) == 0u) {{ continue; }}"
      "\n        if (a < {1}u) {{"
      "\n            let m = load_u8(&vbuf, uber_vbase + ((w >> 10u) & 0xFFu));"
      "\n            if (a == 0u) {{ uber_pn = m / 3u; }} else {{ uber_mtxidx[a - 1u] = m; }}"
      "\n        }} else {{"
      "\n            uber_av[a - {1}u] = uber_load(w, uber_vbase, uber_array_start(a), a == {2}u || a == {3}u);"
      "\n        }}"
      "\n    }}"
      "\n    let uber_nrm_word = uber_attr_word({4}u);"
      "\n    let uber_nrm_present = (uber_nrm_word & 3u) != 0u;"
      "\n    let in_nrm = select(vec3f(1.0, 0.0, 0.0), uber_av[{4}u - {1}u].xyz, uber_nrm_present);"
      "\n    let in_clr0 = uber_av[{2}u - {1}u];"
      "\n    let in_clr1 = uber_av[{3}u - {1}u];"
      "\n    var in_binrm = vec3f(0.0);"
      "\n    var in_tangent = vec3f(0.0);"
      "\n    if (((ubuf.uber_prog[0].z >> 24u) & 1u) != 0u) {{"
      "\n        let nbt3 = ((ubuf.uber_prog[0].z >> 25u) & 1u) != 0u;"
      "\n        in_binrm = uber_load_nbt(uber_nrm_word, uber_vbase, uber_array_start({4}u), 1u, nbt3);"
      "\n        in_tangent = uber_load_nbt(uber_nrm_word, uber_vbase, uber_array_start({4}u), 2u, nbt3);"
      "\n    }}{6}",
      21, 9, 11, 12, 10, vidx,
      skipPosition ? "" : "\n    let in_pnmtxidx = uber_pn;\n    let in_pos = uber_av[0].xyz;");
}

// Expects mv_pos, mv_nrm and out in scope besides the fetched attributes. Line modes other than 0
// also need vidx as a variable under that name.
std::string uber_vertex_source(uint8_t lineMode) {
  // Order matters here. Lighting comes first because sources 19 and 20 read out.cc0 and out.cc1.
  // Sources 12-18 take uber_src of another texgen, its input before any matrix, so that texgen
  // must have a lower index to be filled in already. Emboss entries are skipped and left to a
  // second loop. A per-vertex matrix index wins over the identity flag, which wins over the matrix
  // in the word.
  std::string s = R"(
    // --- uber channels
    for (var c = 0u; c < 2u; c++) {
        let vclr = select(in_clr0, in_clr1, c == 1u);
        let cw = uber_word(4u + c);
        let aw = uber_word(6u + c);
        let amb = select(select(ubuf.cc0_amb, ubuf.cc1_amb, c == 1u), vclr, (cw & 4u) != 0u);
        let mat = select(select(ubuf.cc0_mat, ubuf.cc1_mat, c == 1u), vclr, (cw & 2u) != 0u);
        let amba = select(select(ubuf.cc0a_amb, ubuf.cc1a_amb, c == 1u), vclr, (aw & 4u) != 0u);
        let mata = select(select(ubuf.cc0a_mat, ubuf.cc1a_mat, c == 1u), vclr, (aw & 2u) != 0u);
        let cm = select(ubuf.lightState0, ubuf.lightState1, c == 1u);
        let am = select(ubuf.lightState0a, ubuf.lightState1a, c == 1u);
        let res = vec4f(uber_light(cw, cm, amb, mat, mv_pos, mv_nrm).rgb, uber_light(aw, am, amba, mata, mv_pos, mv_nrm).a);
        if (c == 0u) { out.cc0 = res; } else { out.cc1 = res; }
    }
    // --- uber texture coordinates
    var uber_src: array<vec4f, 8>;
    var uber_tc: array<vec3f, 8>;
    for (var i = 0u; i < 8u; i++) {
        let w = uber_word(8u + i);
        if ((w & 1u) == 0u || (w & 7u) == 7u) { continue; }
        let src = (w >> 3u) & 31u;
        var tc = vec4f(0.0);
        if (src == 0u) { tc = vec4f(in_pos, 1.0); }
        else if (src == 1u) { tc = vec4f(in_nrm, 1.0); }
        else if (src >= 4u && src <= 11u) { tc = vec4f(uber_av[src].xy, 1.0, 1.0); }
        else if (src >= 12u && src <= 18u) { tc = uber_src[src - 12u]; }
        else if (src == 19u) { tc = out.cc0; }
        else if (src == 20u) { tc = out.cc1; }
        uber_src[i] = tc;
        let kind = (w >> 1u) & 3u;
        var tmp: vec3f;
        if (kind == 2u) {
            tmp = vec3f(tc.xy, 1.0);
        } else {
            if ((uber_attr_word(1u + i) & 3u) != 0u) { tmp = tc * ubuf.postex_mtx[uber_mtxidx[i] / 3u]; }
            else if (((w >> 8u) & 1u) != 0u) { tmp = tc.xyz; }
            else { tmp = tc * ubuf.postex_mtx[(w >> 9u) & 31u]; }
            if (kind == 1u) { tmp.z = 1.0; }
        }
        if (((w >> 14u) & 1u) != 0u) { tmp = normalize(tmp); }
        if (((w >> 15u) & 1u) == 0u) { tmp = vec4f(tmp, 1.0) * ubuf.postmtx[(w >> 16u) & 31u]; }
)";
  // In mode 3 the vertex number identifies a corner: odd ones shift x, and 2 and 3 shift y, so
  // vertex 3 gets both. It is applied before the coordinate is stored, so an emboss texgen built
  // on it inherits the shift.
  if (lineMode == 3) {
    s += "        if ((ubuf.line_texcoord_mask & (1u << i)) != 0u) {\n"
         "            if ((vidx & 1u) != 0u) { tmp.x += ubuf.line_tex_offset; }\n"
         "            if (vidx >= 2u) { tmp.y += ubuf.line_tex_offset; }\n        }\n";
  } else if (lineMode != 0) {
    // The remaining line modes widen along y alone, on odd vertices.
    s +=
        "        if ((ubuf.line_texcoord_mask & (1u << i)) != 0u && (vidx & 1u) != 0u) { tmp.y += ubuf.line_tex_offset; }\n";
  }
  // Emboss runs after the ordinary coordinates because it adds to a finished one. The offset is
  // the light direction dotted with the transformed tangent for x and binormal for y, and z is set
  // to 1.
  s += R"(        uber_tc[i] = tmp;
    }
    for (var i = 0u; i < 8u; i++) {
        let w = uber_word(8u + i);
        if ((w & 7u) != 7u) { continue; }
        let ldir = normalize(ubuf.lights[(w >> 21u) & 7u].pos - mv_pos);
        let etan = vec4f(in_tangent, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];
        let ebin = vec4f(in_binrm, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];
        uber_tc[i] = vec3f(uber_tc[(w >> 24u) & 7u].xy + vec2f(dot(ldir, etan), dot(ldir, ebin)), 1.0);
    })";
  // Struct members cannot be picked by a runtime index, so the copy is unrolled. Unused
  // coordinates are written as zero from the initial value of uber_tc.
  for (uint32_t i = 0; i < 8; ++i) s += fmt::format("\n    out.tex{0}_uvw = uber_tc[{0}];", i);
  return s;
}

// The division by z is for kind 0 texgens, whose low three bits equal 1. Kinds 1 and 2 (3 and 5),
// emboss (7) and inactive ones (0) keep xy as it is. select computes both operands, so a z of zero
// in those cases just produces a quotient that is dropped.
std::string uber_texcoord_source(uint32_t index) {
  return fmt::format(
      "\n    var tex{0}_uv = select(in.tex{0}_uvw.xy, in.tex{0}_uvw.xy / in.tex{0}_uvw.z, "
      "(uber_word({1}u) & 7u) == 1u);",
      index, 8 + index);
}

// Must follow uber_texcoord_source for the sampled coordinates and the declarations of prev,
// tevreg0-2, rast0 and rast1. It changes prev and the registers in place.
std::string uber_fragment_source(const ShaderInfo& info) {
  std::string s = "\n    // --- uber fragment\n    var uber_uvs = array<vec2f, 8>(";
  for (uint32_t i = 0; i < 8; ++i) {
    // A set bit promises that texN_uv has been declared; for the others the name may not exist, so
    // a zero vector keeps the array at eight entries and the shader compiling.
    s += (i != 0 ? ", " : "") +
         ((info.sampledTexCoords & (1u << i)) != 0 ? fmt::format("tex{}_uv", i) : std::string("vec2f(0.0)"));
  }
  // Indirect lookups come first, as any stage may use them. Register numbers follow the array
  // order, with prev as 0. Stages read the copy r, so the alpha operation does not see the colour
  // written by the same stage. uber_acc carries over between stages for add-previous. Wrap mode 1
  // repeats at 256 texels, mode 5 at 16, and 6 forces zero. After the loop, prev takes colour and
  // alpha from the last stage's output registers, which need not be register 0.
  s += R"();
    let uber_indw = ubuf.uber_prog[9];
    let uber_nind = uber_indw.w & 7u;
    let uber_ind_used = (uber_indw.w & 8u) != 0u;
    var uber_ind: array<vec3f, 4>;
    for (var k = 0u; k < 4u; k++) {
        if (k >= uber_nind) { break; }
        let iw = (select(uber_indw.y, uber_indw.z, k >= 2u) >> (16u * (k & 1u))) & 0xFFFFu;
        let itc = iw & 7u;
        let imap = (iw >> 3u) & 7u;
        let icoord = uber_uvs[itc] * ubuf.texcoord_scale[itc].xy *
                     vec2f(uber_pow2neg((iw >> 6u) & 15u), uber_pow2neg((iw >> 10u) & 15u)) / uber_tex_size(imap).xy;
        uber_ind[k] = 255.0 * uber_sample(imap, icoord).abg;
    }
    var uber_regs = array<vec4f, 4>(prev, tevreg0, tevreg1, tevreg2);
    var uber_clamped = 0u;
    var uber_acc = vec2f(0.0);
    var uber_last = 0u;
    let uber_n = uber_word(0u);
    for (var s = 0u; s < 16u; s++) {
        if (s >= uber_n) { break; }
        let w0 = uber_word(40u + 4u * s);
        let w1 = uber_word(41u + 4u * s);
        let w2 = uber_word(42u + 4u * s);
        let w3 = uber_word(43u + 4u * s);
        let map = w3 & 0xFFu;
        let tc = (w3 >> 8u) & 0xFFu;
        let chan = (w3 >> 16u) & 0xFFu;
        let has_coord = map < 8u && tc < 8u;
        var uv = uber_uvs[tc & 7u];
        let ind_stage = (w2 >> 20u) & 3u;
        let ind_fmt = (w2 >> 22u) & 3u;
        let ind_mtx = (w2 >> 27u) & 15u;
        let add_prev = (w2 >> 31u) != 0u;
        let wrap_s = (w3 >> 24u) & 7u;
        let wrap_t = (w3 >> 27u) & 7u;
        if (ind_mtx != 0u || wrap_s != 0u || wrap_t != 0u || add_prev) {
            var offset = vec2f(0.0);
            if (ind_mtx != 0u && ind_stage < uber_nind) {
                var c = uber_ind[ind_stage];
                if (ind_fmt == 1u) { c = floor(c / 8.0); } else if (ind_fmt == 2u) { c = floor(c / 16.0); } else if (ind_fmt == 3u) { c = floor(c / 32.0); }
                let b = (w2 >> 24u) & 7u;
                c = c + vec3f(f32(b & 1u), f32((b >> 1u) & 1u), f32((b >> 2u) & 1u)) * select(1.0, -128.0, ind_fmt == 0u);
                if (ind_mtx >= 1u && ind_mtx <= 3u) {
                    let m = ubuf.ind_mtx[ind_mtx - 1u];
                    offset = vec2f(dot(vec3f(m[0].xz, m[1].x), c), dot(vec3f(m[0].yw, m[1].y), c)) * m[1].z;
                } else if (has_coord && ((ind_mtx >= 5u && ind_mtx <= 7u) || (ind_mtx >= 9u && ind_mtx <= 11u))) {
                    let comp = select(c.y, c.x, ind_mtx <= 7u);
                    offset = uv * ubuf.texcoord_scale[tc].xy * comp * ubuf.ind_mtx[(ind_mtx & 3u) - 1u][1][2] / 256.0;
                }
            }
            var base = vec2f(0.0);
            var normalised = false;
            if (has_coord) {
                if (ind_mtx != 0u || add_prev) { base = uv * ubuf.texcoord_scale[tc].xy; } else { base = uv; normalised = true; }
                base = vec2f(uber_wrap(base.x, wrap_s), uber_wrap(base.y, wrap_t));
            }
            if (uber_ind_used) {
                if (add_prev) { uber_acc += base + offset; } else { uber_acc = base + offset; }
                uv = select(uber_acc / uber_tex_size(map).xy, uber_acc, normalised);
            }
        }
        var texel = vec4f(1.0);
        if (map < 8u) { texel = uber_swz(uber_sample(map, uv), (w2 >> 18u) & 3u); }
        var ras = vec4f(0.0);
        if (chan == 0u || chan == 2u || chan == 4u) { ras = uber_swz(rast0, (w2 >> 16u) & 3u); }
        else if (chan == 1u || chan == 3u || chan == 5u) { ras = uber_swz(rast1, (w2 >> 16u) & 3u); }
        let kc = uber_kc(w2 & 31u);
        let ka = uber_ka((w2 >> 8u) & 31u);
        let r = uber_regs;
        let ca = uber_carg(w0 & 15u, r, uber_clamped, texel, ras, kc, true);
        let cb = uber_carg((w0 >> 4u) & 15u, r, uber_clamped, texel, ras, kc, true);
        let cc = uber_carg((w0 >> 8u) & 15u, r, uber_clamped, texel, ras, kc, true);
        let cd = uber_carg((w0 >> 12u) & 15u, r, uber_clamped, texel, ras, kc, false);
        let aa = uber_aarg((w0 >> 16u) & 7u, r, uber_clamped, texel, ras, ka, true);
        let ab = uber_aarg((w0 >> 19u) & 7u, r, uber_clamped, texel, ras, ka, true);
        let ac = uber_aarg((w0 >> 22u) & 7u, r, uber_clamped, texel, ras, ka, true);
        let ad = uber_aarg((w0 >> 25u) & 7u, r, uber_clamped, texel, ras, ka, false);
        let cres = uber_op3(w1 & 0xFFFFu, ca, cb, cc, cd);
        let ares = uber_op1(w1 >> 16u, aa, ab, ac, ad, ca, cb);
        let cout = (w1 >> 9u) & 3u;
        let aout = (w1 >> 25u) & 3u;
        uber_regs[cout] = vec4f(cres, uber_regs[cout].a);
        uber_regs[aout].a = ares;
        uber_clamped = (uber_clamped & ~(1u << cout)) | (((w1 >> 8u) & 1u) << cout);
        uber_clamped = (uber_clamped & ~(1u << (aout + 4u))) | (((w1 >> 24u) & 1u) << (aout + 4u));
        uber_last = cout | (aout << 2u);
    }
    let uber_cl = uber_last & 3u;
    let uber_al = (uber_last >> 2u) & 3u;
    prev = vec4f(uber_regs[uber_cl].rgb, uber_regs[uber_al].a);
    tevreg0 = uber_regs[1];
    tevreg1 = uber_regs[2];
    tevreg2 = uber_regs[3];
    let uber_fog = (uber_word(2u) >> 8u) & 0xFFu;
    if (uber_fog != 0u) {
        let depth = 1.0 - in.pos.z;
        var base = ubuf.fog.a / (ubuf.fog.b - depth);
        if ((uber_fog & 8u) != 0u) { base = ubuf.fog.a * depth; }
        let f = clamp(base - ubuf.fog.c, 0.0, 1.0);
        var z = f;
        switch uber_fog & 7u {
            case 4u: { z = 1.0 - exp2(-8.0 * f); }
            case 5u: { z = 1.0 - exp2(-8.0 * f * f); }
            case 6u: { z = exp2(-8.0 * (1.0 - f)); }
            case 7u: { z = exp2(-8.0 * (1.0 - f) * (1.0 - f)); }
            default: {}
        }
        prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(z, 0.0, 1.0)), prev.a);
    }
    if (((uber_clamped >> uber_cl) & 1u) == 0u) { prev = vec4f(tev_overflow_vec3f(prev.rgb), prev.a); }
    if (((uber_clamped >> (uber_al + 4u)) & 1u) == 0u) { prev.a = tev_overflow_f32(prev.a); }
    let uber_acw = uber_word(1u);
    let uber_c0 = uber_acw & 7u;
    let uber_c1 = (uber_acw >> 16u) & 7u;
    if (!(uber_c0 == 7u && uber_c1 == 7u)) {
        let alpha8 = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));
        let p0 = uber_acmp(uber_c0, alpha8, (uber_acw >> 8u) & 0xFFu);
        let p1 = uber_acmp(uber_c1, alpha8, uber_acw >> 24u);
        var keep = p0 && p1;
        switch uber_word(2u) & 3u {
            case 1u: { keep = p0 || p1; }
            case 2u: { keep = p0 != p1; }
            case 3u: { keep = p0 == p1; }
            default: {}
        }
        if (!keep) { discard; }
    })";
  // In the tail just appended, fog is mixed in before the overflow wrap, and the alpha test comes
  // last so that it sees the final value. It compares 8-bit integers: alpha 0.5 rounds to 128 and
  // passes "at least 128". The two results combine by and, or, xor or xnor according to the low
  // bits of word 2. When both comparisons are 7, always true, the block is skipped and nothing is
  // discarded.
  return s;
}

}  // namespace doredo::gx
