// The uniform block's bytes against the struct the WGSL declares: the layout is computed
// here from the WGSL text with the WGSL uniform layout rules, independently of the code
// that fills the block.
#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "doredo/gfx/texture.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/shader.hpp"
#include "doredo/gx/shader_info.hpp"
#include "doredo/gx/ubershader.hpp"

namespace {

namespace gx = doredo::gx;

struct TypeLayout {
  uint32_t align = 0;
  uint32_t size = 0;
};

struct Member {
  std::string name;
  uint32_t offset = 0;
  uint32_t size = 0;
};

// The multiple comes first: round_up(16, 20) is (20 + 15) / 16 * 16 = 32, and a value that is
// already a multiple stays as it is. k must not be zero.
uint32_t round_up(uint32_t k, uint32_t n) { return (n + k - 1) / k * k; }

// Turns WGSL struct text into byte offsets. type() and structure() call each other, so a member
// that is itself a struct, or an array of structs, is laid out from its own declaration first.
class WgslLayout {
 public:
  explicit WgslLayout(const std::string& text) : text_(text) {}

  // Tries the built-in types, then the array pattern, and takes whatever is left for the name of a
  // struct in the text. vec3f is the entry whose size is below its alignment: a scalar after it
  // goes in at byte 12 of the same row.
  TypeLayout type(const std::string& t) {
    static const std::map<std::string, TypeLayout> kScalars = {
        {"f32", {4, 4}},     {"u32", {4, 4}},     {"i32", {4, 4}},       {"vec2f", {8, 8}},     {"vec3f", {16, 12}},
        {"vec4f", {16, 16}}, {"vec4u", {16, 16}}, {"mat4x4f", {16, 64}}, {"mat3x4f", {16, 48}}, {"mat2x4f", {16, 32}}};
    if (auto it = kScalars.find(t); it != kScalars.end()) return it->second;
    std::smatch m;
    // The first group is greedy, so the split falls on the last comma and the element type may
    // hold commas itself: array<array<vec4f, 2>, 3> gives the element array<vec4f, 2> and the
    // count 3, hence 3 x 32 = 96 bytes.
    if (std::regex_match(t, m, std::regex(R"(array<(.+),\s*(\d+)>)"))) {
      const TypeLayout e = type(m[1]);
      const uint32_t align = round_up(16, e.align);  // uniform arrays align to 16
      const uint32_t stride = round_up(e.align, e.size);
      return {align, stride * static_cast<uint32_t>(std::stoul(m[2]))};
    }
    const auto members = structure(t);
    uint32_t align = 16;  // uniform structs align to 16
    uint32_t end = 0;
    for (const auto& mem : members) end = std::max(end, mem.offset + mem.size);
    // Padding at the tail counts towards the size: members that end at byte 20 make a struct of 32
    // bytes, which is then also its stride in an array.
    return {align, round_up(align, end)};
  }

  // Reads the body up to the first closing brace, one member to a line. A line counts as a member
  // only if it has the form name: type with a comma at its end, so blank lines fall out, and so
  // would a last member written without its comma.
  std::vector<Member> structure(const std::string& name) {
    const size_t at = text_.find("struct " + name + " {");
    EXPECT_NE(at, std::string::npos) << name;
    const size_t open = text_.find('{', at);
    const size_t close = text_.find('}', open);
    std::istringstream body(text_.substr(open + 1, close - open - 1));
    std::vector<Member> members;
    uint32_t offset = 0;
    for (std::string line; std::getline(body, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, std::regex(R"((\w+):\s*(.+),\s*$)"))) continue;
      const TypeLayout t = type(m[2]);
      offset = round_up(t.align, offset);
      members.push_back({m[1], offset, t.size});
      offset += t.size;
    }
    return members;
  }

 private:
  std::string text_;
};

// Null means that the shader does not declare the member, which lets the tests skip checks that do
// not apply to a configuration.
const Member* find(const std::vector<Member>& ms, const std::string& name) {
  for (const auto& m : ms) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

float read_f32(const std::vector<uint8_t>& bytes, uint32_t at) {
  float f;
  std::memcpy(&f, &bytes[at], 4);
  return f;
}

// A GX state whose values tell the members apart.
void fill_state(gx::GXState& g) {
  // Each value is a base for the array plus the index, so a wrong slot shows up as a wrong number:
  // 13 can only be colorRegs[3], and 43 only the material colour of channel state 3.
  for (uint32_t i = 0; i < 4; ++i) {
    g.colorRegs[i] = {10.0f + i, 0, 0, 0};
    g.kcolors[i] = {20.0f + i, 0, 0, 0};
    g.colorChannelState[i].ambColor = {30.0f + i, 0, 0, 0};
    g.colorChannelState[i].matColor = {40.0f + i, 0, 0, 0};
  }
  g.lights[0].pos = {50.0f, 0, 0, 0};
  g.lights[7].distAtt = {0, 0, 57.0f, 0};
  g.fog.color = {60.0f, 0, 0, 0};
  g.fog.a = 61.0f;
  g.ptTexMtxs[0].m0.x = 70.0f;
  g.indTexMtxs[0].mtx.m0.x = 80.0f;
  // The test looks for 90 in the block, because the scale is sent as this value plus one.
  g.texCoordScales[7].scaleS = 89;
  g.proj.m0.x = 90.0f;
  g.renderViewport.width = 640.0f;
  for (auto& t : g.textures) t.texObj.mWidth = 100;
  g.textures[5].texObj.mWidth = 105;
}

// Builds 60 pseudo-random configurations and adds a normalised uber one. The seed is fixed and the
// numbers come from mt19937 by modulo, not through a library distribution whose results may differ
// between implementations, so runs see the same list. One more pick() call shifts the draws after
// it.
std::vector<gx::ShaderConfig> configs() {
  std::vector<gx::ShaderConfig> out;
  std::mt19937 rng(7);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  for (int n = 0; n < 60; ++n) {
    gx::ShaderConfig s;
    gx::reset_shader_config(s);
    s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
    s.attrs[13] = {1, 2, 4, 12, 0, 0, false, false};
    s.attrs[10] = {1, 3, 4, 20, 0, 0, false, false};
    s.vtxStride = 32;
    s.lineMode = pick(4);
    s.fogType = pick(2) == 0 ? 4 : 0;
    for (auto& t : s.tcgs) t = {pick(2), 4, 60, pick(2) == 0 ? 125u : 64u + 3 * pick(20), false, 0, 0, 0};
    for (auto& c : s.colorChannels) c = {pick(2), pick(2), 2, 2, pick(2) == 0, 0, 0, 0};
    s.numIndStages = pick(2);
    s.indStages[0] = {0, 5, 0, 0};
    s.tevStageCount = 1 + pick(4);
    for (uint32_t i = 0; i < s.tevStageCount; ++i) {
      auto& st = s.tevStages[i];
      st.colorPass = {pick(16), pick(16), pick(16), pick(16)};
      st.alphaPass = {pick(8), pick(8), pick(8), pick(8)};
      st.colorOp.outReg = pick(4);
      st.alphaOp.outReg = pick(4);
      st.kcSel = 12 + pick(20);
      st.kaSel = 16 + pick(16);
      st.texCoordId = pick(8);
      st.texMapId = pick(8);
      st.channelId = pick(6);
      // A matrix is chosen only when the configuration has an indirect stage; without one the id
      // stays 0.
      st.indTexMtxId = s.numIndStages > 0 && pick(2) == 0 ? 1 + pick(3) : 0;
    }
    out.push_back(s);
  }
  gx::ShaderConfig uber;
  gx::reset_shader_config(uber);
  gx::uber_normalize(uber);
  out.push_back(uber);
  return out;
}

// For each configuration three sizes must agree: the one in the shader info, the number of bytes
// written and the one worked out from the shader text. After that, single members are read back at
// their declared offsets, which catches two members swapped within a block of the right size.
TEST(UniformLayoutTest, BlockMatchesTheDeclaredStruct) {
  gx::GXState saved = gx::g_gxState;
  fill_state(gx::g_gxState);
  gx::set_uniform_alignment(16);  // every member is whole rows, so this is the exact size
  std::array<uint32_t, gx::UberProgramWords> program{};
  // Word w holds 1000 + w, so word 103, at byte 412 of uber_prog, must read 1103.
  for (uint32_t w = 0; w < program.size(); ++w) program[w] = 1000 + w;
  int index = 0;
  for (const auto& config : configs()) {
    SCOPED_TRACE(index++);
    const gx::ShaderInfo info = gx::build_shader_info(config);
    WgslLayout wgsl(gx::build_shader_source(config, gx::DstAlphaMode::None, gx::NoNormalAttachment));
    const auto members = wgsl.structure("Uniform");
    const uint32_t declared = wgsl.type("Uniform").size;
    std::vector<uint8_t> bytes;
    const gx::UniformOffsets offsets = gx::fill_uniform(bytes, info, gx::g_gxState, program.data());
    EXPECT_EQ(info.uniformSize, declared);
    EXPECT_EQ(bytes.size(), declared);

    ASSERT_NE(find(members, "proj"), nullptr);
    EXPECT_EQ(offsets.projAt, find(members, "proj")->offset);
    // A line mode other than 0 puts one more 16-byte row ahead of the projection.
    EXPECT_EQ(offsets.projAt, config.lineMode != 0 ? 32u : 16u);
    EXPECT_EQ(read_f32(bytes, offsets.projAt), 90.0f);
    EXPECT_EQ(offsets.color.at, find(members, "nrm_mtx")->offset + 480);
    // A member that the shader leaves out is passed over without a failure, so one list of
    // expectations serves all the configurations.
    auto expect_value = [&](const char* name, float want) {
      if (const Member* m = find(members, name)) {
        EXPECT_EQ(read_f32(bytes, m->offset), want) << name;
      }
    };
    expect_value("render_viewport_size", 640.0f);
    expect_value("tevprev", 10.0f);
    expect_value("tevreg2", 13.0f);
    expect_value("cc0_amb", 30.0f);
    expect_value("cc1_mat", 41.0f);
    expect_value("cc1a_mat", 43.0f);
    expect_value("kcolor0", 20.0f);
    expect_value("kcolor3", 23.0f);
    expect_value("postmtx", 70.0f);
    expect_value("fog", 60.0f);
    expect_value("ind_mtx", 80.0f);
    expect_value("tex5_size_bias", 105.0f);
    if (const Member* m = find(members, "texcoord_scale")) {
      EXPECT_EQ(read_f32(bytes, m->offset + 7 * 16), 90.0f);
    }
    if (const Member* m = find(members, "lights")) {
      EXPECT_EQ(offsets.color.lightAt, m->offset);
      EXPECT_EQ(read_f32(bytes, m->offset), 50.0f);
      EXPECT_EQ(read_f32(bytes, m->offset + 7 * 80 + 64 + 8), 57.0f);  // light 7's dist_att.z
    }
    if (const Member* m = find(members, "uber_prog")) {
      uint32_t w;
      std::memcpy(&w, &bytes[m->offset + 4 * 103], 4);
      EXPECT_EQ(w, 1103u);
    }
    if (const Member* m = find(members, "postmtx")) {
      EXPECT_EQ(offsets.postMtxAt, m->offset);
    }
    if (const Member* m = find(members, "ind_mtx")) {
      EXPECT_EQ(offsets.color.indAt, m->offset);
    }
  }
  gx::set_uniform_alignment(256);
  gx::g_gxState = saved;
}

// The same configuration is measured twice. Its 1520 + 16 + 128 = 1664 bytes are 104 rows of 16,
// so the first size is exact; with 256 they become 7 x 256 = 1792.
TEST(UniformLayoutTest, SizeIsRoundedToTheOffsetAlignment) {
  gx::ShaderConfig s;
  gx::reset_shader_config(s);
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.tevStageCount = 1;
  s.tevStages[0].colorPass = {15, 15, 15, 10};  // RASC, channel 0 unlit, material register
  s.tevStages[0].channelId = 4;
  s.colorChannels[2].matSrc = 1;  // the alpha half from the vertex: only cc0_mat is sent
  gx::set_uniform_alignment(16);
  EXPECT_EQ(gx::build_shader_info(s).uniformSize, 1520u + 16u + 128u);
  gx::set_uniform_alignment(256);
  EXPECT_EQ(gx::build_shader_info(s).uniformSize, 1792u);
}

// A texture whose levels were drawn by hand (their mip chain is not the picture scaled down)
// must show the level the console shows at that distance: its LOD bias makes up for the
// render size over the console's and for the picture's size over the texture object's.
TEST(UniformLayoutTest, ATextureWithLevelsOfItsOwnPicksTheConsolesLevel) {
  gx::GXState saved = gx::g_gxState;
  gx::ShaderConfig s;
  gx::reset_shader_config(s);
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.attrs[13] = {1, 2, 4, 12, 0, 0, false, false};
  s.vtxStride = 20;
  s.tcgs[0] = {1, 4, 60, 125, false, 0, 0, 0};
  s.tevStageCount = 1;
  s.tevStages[0].colorPass = {15, 15, 15, 8};  // TEXC
  s.tevStages[0].texMapId = 0;
  s.tevStages[0].texCoordId = 0;
  const gx::ShaderInfo info = gx::build_shader_info(s);
  ASSERT_EQ(info.sampledTextures & 1u, 1u);
  WgslLayout wgsl(gx::build_shader_source(s, gx::DstAlphaMode::None, gx::NoNormalAttachment));
  const Member* member = find(wgsl.structure("Uniform"), "tex0_size_bias");
  ASSERT_NE(member, nullptr);

  // The expected bias is log2 of the render scale, minus log2 of the picture width over the
  // object's 64, plus the object's own bias. For the 256-wide picture at twice the size that is 1
  // - 2 = -1. The picture without levels of its own expects 0 although it is just as wide and
  // drawn just as large.
  struct Case {
    const char* what;
    bool ownLevels;
    uint32_t pictureWidth;
    float renderScale;
    // A signed byte in steps of 1/32: 0xE0 is -32, so -1 level, which cancels the +1 of the
    // doubled render size in the last case.
    uint32_t biasField;  // mode 0 bits 9-16
    float bias;
  };
  const Case cases[] = {
      {"console levels, any size", false, 256, 2.0f, 0, 0.0f},
      {"own levels at the console's size", true, 64, 1.0f, 0, 0.0f},
      {"own levels, twice the render size", true, 64, 2.0f, 0, 1.0f},
      {"own levels, a picture four times as wide at twice the size", true, 256, 2.0f, 0, -1.0f},
      {"own levels with the object's bias of -1", true, 64, 2.0f, 0xE0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gx::GXState& g = gx::g_gxState;
    g.logicalViewport = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
    g.renderViewport = {0.0f, 0.0f, 640.0f * c.renderScale, 480.0f * c.renderScale, 0.0f, 1.0f};
    auto picture = std::make_shared<doredo::gfx::TextureRef>();
    picture->size = {c.pictureWidth, c.pictureWidth / 2, 1};
    picture->hasArbitraryMips = c.ownLevels;
    g.textures[0].ref = picture;
    g.textures[0].texObj = gx::unloaded_tex_obj();
    g.textures[0].texObj.mWidth = 64;
    g.textures[0].texObj.mHeight = 32;
    g.textures[0].texObj.mode0 = c.biasField << 9;
    std::vector<uint8_t> bytes;
    gx::fill_uniform(bytes, info, g, nullptr);
    EXPECT_EQ(read_f32(bytes, member->offset), 64.0f);
    EXPECT_FLOAT_EQ(read_f32(bytes, member->offset + 8), c.bias);
  }
  gx::g_gxState = saved;
}

}  // namespace
