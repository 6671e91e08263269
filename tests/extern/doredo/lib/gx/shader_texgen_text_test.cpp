// The texture coordinates' text in the generated vertex stage: which source vector each
// coordinate starts from, which matrix row and post matrix it takes, how it reaches the
// fragment stage, and the order in which the coordinates are made.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/gx/shader.hpp"
#include "doredo/gx/shader_info.hpp"
#include "doredo/gx/ubershader.hpp"

namespace doredo::gx {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// F32 position, NBT normal, RGBA8 colour and two texture coordinates; one stage per used
// coordinate, each showing its own map's colour through it.
ShaderConfig texgen_config(uint32_t coordinates) {
  ShaderConfig s;
  reset_shader_config(s);
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.attrs[10] = {1, 9, 4, 12, 0, 0, false, false};
  s.attrs[11] = {1, 4, 5, 48, 0, 0, false, false};
  s.attrs[13] = {1, 2, 4, 52, 0, 0, false, false};
  s.attrs[14] = {1, 2, 4, 60, 0, 0, false, false};
  s.vtxStride = 68;
  for (uint32_t i = 0; i < 8; ++i) s.tcgs[i] = {1, 4, 60, 125, false, 0, 0, 0};
  s.tevStageCount = coordinates;
  for (uint32_t i = 0; i < coordinates; ++i) {
    auto& st = s.tevStages[i];
    st.colorPass = {15, 15, 15, 8};  // the texture's colour alone: no channel is used
    st.alphaPass = {7, 7, 7, 4};
    st.texCoordId = i;
    st.texMapId = i;
    st.channelId = 0xFF;
  }
  return s;
}

std::string text_of(const ShaderConfig& s) { return build_shader_source(s, DstAlphaMode::None, NoNormalAttachment); }

struct Case {
  const char* name;
  uint32_t coordinates;
  pcfg::TcgConfig tcg;  // of the last coordinate
  std::vector<std::string> lines;
};

TEST(TexgenText, SourcesMatricesAndOutputs) {
  const Case cases[] = {
      {"two by four from TEX1, identity",
       1,
       {1, 5, 60, 125, false, 0, 0, 0},
       {"\n    var tc0 = vec4f(in_tex1_uv, 1.0, 1.0);", "\n    var tc0_tmp = tc0.xyz;", "\n    tc0_tmp.z = 1.0f;",
        "\n    var tc0_proj = tc0_tmp;", "\n    out.tex0_uv = tc0_proj.xy;", "\n    var tex0_uv = in.tex0_uv.xy;",
        "\n    @location(0) tex0_uv: vec2f,"}},
      // GX_TEXMTX3 is row 39: entry 13 of the matrices; divided per fragment, not per vertex.
      {"three by four through GX_TEXMTX3",
       2,
       {0, 0, 39, 125, false, 0, 0, 0},
       {"\n    var tc1 = vec4f(in_pos, 1.0);", "\n    var tc1_tmp = tc1 * ubuf.postex_mtx[13];",
        "\n    out.tex1_uvw = tc1_proj.xyz;", "\n    var tex1_uv = in.tex1_uvw.xy / in.tex1_uvw.z;",
        "\n    @location(1) tex1_uvw: vec3f,"}},
      // GX_PTTEXMTX2 is 70: entry 2 of the post matrices.
      {"normalised, through GX_PTTEXMTX2",
       1,
       {1, 1, 60, 70, true, 0, 0, 0},
       {"\n    var tc0 = vec4f(in_nrm, 1.0);", "\n    tc0_tmp = normalize(tc0_tmp);",
        "\n    var tc0_proj = vec4f(tc0_tmp.xyz, 1.0) * ubuf.postmtx[2];"}},
      {"a colour strip",
       1,
       {10, 19, 60, 125, false, 0, 0, 0},
       {"\n    var tc0 = out.cc0;", "\n    var tc0_tmp = vec3f(tc0.xy, 1.0f);"}},
      // An earlier coordinate's source vector, not its result.
      {"from GX_TG_TEXCOORD0",
       2,
       {1, 12, 33, 125, false, 0, 0, 0},
       {"\n    var tc1 = tc0;", "\n    var tc1_tmp = tc1 * ubuf.postex_mtx[11];"}},
      // Mended: a coordinate made from itself or a later one has nothing made yet, and reads
      // as zero rather than as text the compiler rejects.
      {"from itself", 2, {1, 13, 60, 125, false, 0, 0, 0}, {"\n    var tc1 = vec4f(0.0);"}},
      {"from a later coordinate", 2, {1, 15, 60, 125, false, 0, 0, 0}, {"\n    var tc1 = vec4f(0.0);"}},
  };
  for (const Case& c : cases) {
    ShaderConfig s = texgen_config(c.coordinates);
    s.tcgs[c.coordinates - 1] = c.tcg;
    const std::string text = text_of(s);
    for (const std::string& line : c.lines) EXPECT_THAT(text, HasSubstr(line)) << c.name;
  }
}

// A bump coordinate is made in its place among the others, from the projected coordinate of
// its emboss source.
TEST(TexgenText, ABumpCoordinateIsMadeInItsPlace) {
  ShaderConfig s = texgen_config(3);
  s.tcgs[1] = {5, 12, 60, 125, false, 0, 0, 0};  // GX_TG_BUMP3 over coordinate 0
  const std::string text = text_of(s);
  const std::string bump =
      "\n    let bump_ldir1 = normalize(ubuf.lights[3].pos - mv_pos);"
      "\n    let bump_tan1 = vec4f(in_tangent, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
      "\n    let bump_bin1 = vec4f(in_binrm, 0.0) * ubuf.nrm_mtx[in_pnmtxidx];"
      "\n    out.tex1_uv = tc0_proj.xy + vec2f(dot(bump_ldir1, bump_tan1), dot(bump_ldir1, bump_bin1));";
  const size_t at = text.find(bump);
  ASSERT_NE(at, std::string::npos) << text;
  const size_t first = text.find("\n    out.tex0_uv = tc0_proj.xy;");
  const size_t third = text.find("\n    var tc2 = ");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  EXPECT_LT(first, at);
  EXPECT_LT(at, third);
  EXPECT_THAT(text, HasSubstr("\n    var tex1_uv = in.tex1_uv.xy;"));
  EXPECT_THAT(text, HasSubstr("\n    @location(1) tex1_uv: vec2f,"));
}

// Mended: an emboss source that is not made before the bump coordinate (itself, a later
// coordinate, or another bump coordinate) reads as zero, and the light's offset alone
// remains; naming it would make text the compiler rejects.
TEST(TexgenText, AnEmbossSourceNotYetMadeReadsAsZero) {
  struct Emboss {
    const char* name;
    uint8_t source;
    bool sourceIsBump;
  };
  const Emboss cases[] = {{"itself", 1, false}, {"a later coordinate", 2, false}, {"a bump coordinate", 0, true}};
  for (const Emboss& c : cases) {
    ShaderConfig s = texgen_config(3);
    s.tcgs[1] = {2, 12, 60, 125, false, c.source, 0, 0};
    if (c.sourceIsBump) s.tcgs[0] = {3, 12, 60, 125, false, 2, 0, 0};
    const std::string text = text_of(s);
    EXPECT_THAT(text, HasSubstr("\n    out.tex1_uv = vec2f(0.0) + vec2f(dot(bump_ldir1, bump_tan1), "
                                "dot(bump_ldir1, bump_bin1));"))
        << c.name;
    EXPECT_THAT(text, Not(HasSubstr("tc1_proj"))) << c.name;
  }
}

// Mended: a stage on the indirect path (here a matrix set) reads its coordinate in the
// indirect text whether or not an indirect stage backs it, so the coordinate is made even
// when no indirect stage is in use and no stage samples through it directly.
TEST(TexgenText, AStageOnTheIndirectPathWithoutAnIndirectStageStillHasItsCoordinate) {
  ShaderConfig s = texgen_config(1);
  auto& st = s.tevStages[0];
  st.texCoordId = 1;
  st.colorPass = {15, 15, 15, 15};
  st.alphaPass = {7, 7, 7, 7};
  st.indTexStage = 2;
  st.indTexMtxId = 1;  // GX_ITM_0
  s.numIndStages = 0;
  EXPECT_NE(build_shader_info(s).sampledTexCoords & 2u, 0u);
  const std::string text = text_of(s);
  EXPECT_THAT(text, HasSubstr("\n    var tex1_uv = in.tex1_uv.xy;"));
  EXPECT_THAT(text, HasSubstr("\n    var ind0_texel = tex1_uv * ubuf.texcoord_scale[1].xy;"));
}

// 8-bit components pass their fraction bits as a plain number; 16-bit ones as an unsigned
// one, component by component.
TEST(VertexFetchText, ComponentsByTheirType) {
  struct Case {
    uint8_t cnt, compType, frac;
    const char* load;
  };
  const Case cases[] = {
      {2, 0, 7, "let in_tex0_uv = fetch_u8_2(&vbuf, imm.vtx_start + vidx * 68u + 52u, 7, false);"},
      {2, 1, 0, "let in_tex0_uv = fetch_s8_2(&vbuf, imm.vtx_start + vidx * 68u + 52u, 0, false);"},
      {2, 3, 8,
       "let in_tex0_uv = vec2f(fetch_s16_1(&vbuf, imm.vtx_start + vidx * 68u + 52u + 0u, 8u, false), "
       "fetch_s16_1(&vbuf, imm.vtx_start + vidx * 68u + 52u + 2u, 8u, false));"},
      {1, 4, 0, "let in_tex0_uv = vec2f(fetch_f32_1(&vbuf, imm.vtx_start + vidx * 68u + 52u, false), 0.0);"},
  };
  for (const Case& c : cases) {
    ShaderConfig s = texgen_config(1);
    s.attrs[13] = {1, c.cnt, c.compType, 52, 0, c.frac, false, false};
    EXPECT_THAT(text_of(s), HasSubstr(c.load)) << int{c.compType};
  }
}

// The ubershader's vertex stage walks the 21 attribute words once: matrix indices as bytes,
// the other twelve attributes into uber_av with the colours fetched as colours; outside line
// and point mode the position and its matrix come from that walk, in line mode each end loads
// its own position and matrix.
TEST(UberVertexText, TheFetchWalksTheAttributeWordsIntoItsArray) {
  struct Case {
    uint8_t lineMode;
    std::vector<std::string> has, lacks;
  };
  const std::string walk =
      "\n    for (var a = 0u; a < 21u; a++) {"
      "\n        let w = uber_attr_word(a);"
      "\n        if ((w & 3u) == 0u) { continue; }"
      "\n        if (a < 9u) {";
  const std::string load =
      "\n            uber_av[a - 9u] = uber_load(w, uber_vbase, uber_array_start(a), a == 11u || a == 12u);";
  const std::string own = "\n    let in_pnmtxidx = uber_pn;\n    let in_pos = uber_av[0].xyz;";
  const Case cases[] = {
      {0,
       {"\n    // --- uber vertex fetch\n    let uber_vbase = imm.vtx_start + vidx * ((ubuf.uber_prog[0].z >> 16u) & "
        "0xFFu);",
        walk, load, own, "\n    let in_nrm = select(vec3f(1.0, 0.0, 0.0), uber_av[10u - 9u].xyz, uber_nrm_present);",
        "fn uber_load(w: u32, vbase: u32, astart: u32, clr: bool) -> vec4f {"},
       {"uber_load_clr", "uber_tex["}},
      {1,
       {"\n    let uber_vstride = (ubuf.uber_prog[0].z >> 16u) & 0xFFu;",
        "\n    let pos_a = uber_load(uber_attr_word(9u), imm.vtx_start + vidx_a * uber_vstride, imm.array_start0.x, "
        "false).xyz;",
        "\n    let pnmtxidx_b = uber_pnmtx(imm.vtx_start + vidx_b * uber_vstride, imm.current_pnmtx);",
        "let uber_vbase = imm.vtx_start + in_vidx * ", walk, load},
       {own}},
      {3,
       {"\n    let in_pos = uber_load(uber_attr_word(9u), imm.vtx_start + in_vidx * uber_vstride, imm.array_start0.x, "
        "false).xyz;",
        walk},
       {own}},
  };
  for (const Case& c : cases) {
    ShaderConfig s = texgen_config(1);
    s.lineMode = c.lineMode;
    ASSERT_TRUE(uber_eligible(s));
    uber_encode_program(s);
    uber_normalize(s);
    ASSERT_TRUE(build_shader_info(s).uber);
    const std::string text = text_of(s);
    for (const std::string& h : c.has) EXPECT_THAT(text, HasSubstr(h)) << int{c.lineMode};
    for (const std::string& l : c.lacks) EXPECT_THAT(text, Not(HasSubstr(l))) << int{c.lineMode};
  }
}

}  // namespace
}  // namespace doredo::gx
