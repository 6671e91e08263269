// The WGSL generator's fixed text: the byte-stream readers and the module's frame.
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
using shader_text::format;
using shader_text::Format;
using shader_text::make;

// ---- The fixed text ------------------------------------------------------------------

// Byte-stream readers over the storage buffers. Byte n of a buffer is bits 8(n mod 4) and
// up of word n / 4.
std::string make_preamble() {
  // Multi-byte loads may start at any byte. With byte_off 6 the shift is 16, so load_u32_raw takes
  // the top half of word 1 and the bottom half of word 2. The early return at shift 0 is needed
  // because the other path would then shift by 32, the full width of a u32. With le false the
  // bytes are swapped: 0x12 0x34 loads as 0x3412 and becomes 0x1234.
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
  // One set of readers per component count. The colour readers appended after the loop call
  // raw_fetch_u8_3 and raw_fetch_u8_4, so the loop has to reach 4.
  for (int n = 1; n <= 4; ++n) {
    const char* u = kU[n - 1];
    const char* i = kI[n - 1];
    const char* f = kF[n - 1];
    // Writes one load per component, step bytes apart: n = 3 with step 2 gives offsets 0, 2 and 4
    // inside vec3u(...). A single component stays a bare expression.
    auto elems = [&](const char* fmtOne, int step) {
      std::string e;
      for (int k = 0; k < n; ++k) {
        e += (k != 0 ? ", " : "") + format(std::string_view(fmtOne), k * step);
      }
      return n == 1 ? e : format("{}({})"_f, n == 1 ? "" : u, e);
    };
    // The same list wrapped in the float vector type, since load_f32 already yields f32.
    auto elemsF = [&](const char* fmtOne, int step) {
      std::string e;
      for (int k = 0; k < n; ++k) {
        e += (k != 0 ? ", " : "") + format(std::string_view(fmtOne), k * step);
      }
      return n == 1 ? e : format("{}({})"_f, f, e);
    };
    // WGSL wants a vector shifted by a vector of counts, so the count is splatted for n above 1
    // and stays a plain literal for a scalar.
    const std::string splat24 = n == 1 ? "24u" : format("{}(24u)"_f, u);
    const std::string splat16 = n == 1 ? "16u" : format("{}(16u)"_f, u);
    // Doubled braces come out of the formatter as single ones. Single bytes have no order, hence
    // no le parameter here.
    add(s, "fn raw_fetch_u8_{0}(p: ptr<storage, array<u32>>, byte_off: u32) -> {1} {{\n    return {2};\n}}\n"_f, n, u,
        elems("load_u8(p, byte_off + {}u)", 1));
    add(s,
        "fn raw_fetch_u16_{0}(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> {1} {{\n    return {2};\n}}\n"_f,
        n, u, elems("load_u16(p, byte_off + {}u, le)", 2));
    add(s,
        "fn raw_fetch_f32_{0}(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> {1} {{\n    return {2};\n}}\n"_f,
        n, f, elemsF("load_f32(p, byte_off + {}u, le)", 4));
    // frac is the number of fraction bits: a byte of 96 with frac 6 gives 96 / 64 = 1.5. le goes
    // unread but keeps the parameter list equal to that of the 16-bit readers.
    add(s,
        "fn fetch_u8_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
        "    return {1}(raw_fetch_u8_{0}(p, byte_off)) / f32(1u << frac);\n}}\n"_f,
        n, f);
    // Sign extension: the left shift brings bit 7 up to bit 31, and the bitcast has to come before
    // the right shift so that this shift copies the sign. 0xF0 becomes -16, and with frac 4 the
    // result is -1.0; an unsigned right shift would give 240.
    add(s,
        "fn fetch_s8_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
        "    return {1}(bitcast<{2}>(raw_fetch_u8_{0}(p, byte_off) << {3}) >> {3}) / f32(1u << frac);\n}}\n"_f,
        n, f, i, splat24);
    add(s,
        "fn fetch_u16_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
        "    return {1}(raw_fetch_u16_{0}(p, byte_off, le)) / f32(1u << frac);\n}}\n"_f,
        n, f);
    // As for signed bytes, but bit 15 is the sign, so the shift is 16: 0xFFFE becomes -2.
    add(s,
        "fn fetch_s16_{0}(p: ptr<storage, array<u32>>, byte_off: u32, frac: u32, le: bool) -> {1} {{\n"
        "    return {1}(bitcast<{2}>(raw_fetch_u16_{0}(p, byte_off, le) << {3}) >> {3}) / f32(1u << frac);\n}}\n"_f,
        n, f, i, splat16);
    // Floats carry no fraction bits, so there is no frac parameter and no division.
    add(s,
        "fn fetch_f32_{0}(p: ptr<storage, array<u32>>, byte_off: u32, le: bool) -> {1} {{\n"
        "    return raw_fetch_f32_{0}(p, byte_off, le);\n}}\n"_f,
        n, f);
  }
  // Each colour reader scales its channels to 0..1 and sets alpha to 1.0 where the format has
  // none; 0xF800 in rgb565 gives (1, 0, 0, 1). In the overflow helpers floor makes negative values
  // wrap upwards too: -1/255 becomes 255/255, and 256/255 becomes 0, while 1.0 stays 1.0.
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

}  // namespace

const std::string& preamble() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference.
  static const std::string text = make_preamble();
  return text;
}

namespace {

// A number in single braces is a slot, and the text order is not the numeric order: the fragment
// body runs 12, 6, 5, 11. Slot 3 follows a parameter without a comma, so text put there must bring
// its own. The two viewport sizes that open Uniform match the first 16 bytes fill_uniform writes;
// members added through slot 0 have to follow its order as well.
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
fn fs_main(in: VertexOutput) -> {10} {{{12}{6}{5}{11}
}}
)";

// The frame cut once into its fixed texts with the doubled braces made single: the module
// is then joined without parsing the frame again for every shader.

std::vector<FramePiece> cut_frame() {
  // Starts with one empty piece so that back() is valid from the first character. The frame opens
  // with slot 8, so this piece keeps an empty text.
  std::vector<FramePiece> pieces(1);
  const std::string_view frame = kFrame;
  for (size_t i = 0; i < frame.size(); ++i) {
    const char c = frame[i];
    // Doubled braces are tested before slots. In "{{{12}" the first two characters give one
    // literal brace and the third opens slot 12; testing for a slot first would try to read a
    // number from the wrong place.
    if ((c == '{' || c == '}') && i + 1 < frame.size() && frame[i + 1] == c) {
      pieces.back().text += c;
      ++i;
    } else if (c == '{') {
      const size_t end = frame.find('}', i);
      // The slot goes on the piece that ends here, before a new one is started for the text behind
      // it. Neighbouring slots such as {7}{4} therefore leave a piece with empty text between
      // them.
      pieces.back().slot = std::stoi(std::string(frame.substr(i + 1, end - i - 1)));
      pieces.emplace_back();
      // Stops on the closing brace; the loop's own increment steps past it.
      i = end;
    } else {
      pieces.back().text += c;
    }
  }
  // The text after the last slot forms a final piece whose slot stays -1, so thirteen slots give
  // fourteen pieces.
  return pieces;
}

}  // namespace

const std::vector<FramePiece>& frame_pieces() {
  // Cut on the first call; later calls return the same vector.
  static const std::vector<FramePiece> pieces = cut_frame();
  return pieces;
}

namespace {}  // namespace
}  // namespace doredo::gx::shader_gen
