// Which parts of the GX state a pipeline's shaders read, and the uniform block that carries
// them. Only what a config uses is sent, so the block's layout follows the config.
#include "doredo/gx/shader_info.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "doredo/gfx/texture.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/log.hpp"
#include "gx_log.hpp"

namespace doredo::gx {
namespace {

uint32_t sUniformAlignment = 256;

// With `problem`, a config that cannot be laid out gives its first reason there (and
// no bit) instead of ending the program.
uint32_t bit(std::string* problem, uint32_t index, uint32_t limit, const char* what) {
  if (index >= limit) {
    if (problem == nullptr) {
      Log.fatal("{} index {} out of range", what, index);
    }
    if (problem->empty()) {
      *problem = fmt::format("{} index {} out of range", what, index);
    }
    return 0;
  }
  return 1u << index;
}

// Rasterised channel (0 or 1) of a GXChannelID; -1 for the ones that read no channel.
int ras_channel(uint32_t id) {
  switch (id) {
    case 0:
    case 2:
    case 4: return 0;  // GX_COLOR0, GX_ALPHA0, GX_COLOR0A0
    case 1:
    case 3:
    case 5: return 1;  // GX_COLOR1, GX_ALPHA1, GX_COLOR1A1
    default: return -1;  // zero, bump alphas, null
  }
}

bool is_bump_channel(uint32_t id) { return id == 7 || id == 8; }

constexpr uint32_t kTexMapNull = 255;

void sample_tex(std::string* problem, ShaderInfo& info, const pcfg::TevStage& stage) {
  if (stage.texMapId == kTexMapNull) {
    return;
  }
  info.sampledTexCoords |= bit(problem, stage.texCoordId, MaxTexCoord, "texture coordinate");
  info.sampledTextures |= bit(problem, stage.texMapId, MaxTextures, "texture map");
}

void sample_ras(ShaderInfo& info, const pcfg::TevStage& stage) {
  const int c = ras_channel(stage.channelId);
  if (c >= 0) {
    info.sampledColorChannels |= 1u << c;
  }
}

// What an argument of a stage reads: the registers (a bit each) and the other sources. A
// stage's four colour arguments see the same written registers, as do its four alpha
// arguments, so each pass is summed up first and then noted once per source: the
// arguments of a config vary from stage to stage, and a branch per argument was
// mispredicted more often than not.
enum : uint8_t { kReadsTexture = 1, kReadsRaster = 2, kReadsKonst = 4 };
struct ArgReads {
  uint8_t regs = 0;
  uint8_t sources = 0;
};

constexpr ArgReads kColorArgReads[16] = {
    {1, 0},
    {1, 0},
    {2, 0},
    {2, 0},
    {4, 0},
    {4, 0},
    {8, 0},
    {8, 0},  // registers' colour and alpha
    {0, kReadsTexture},
    {0, kReadsTexture},
    {0, kReadsRaster},
    {0, kReadsRaster},  // texture, raster
    {},
    {},
    {0, kReadsKonst},
    {},  // one, half, konst, zero
};
constexpr ArgReads kAlphaArgReads[8] = {
    {1, 0}, {2, 0}, {4, 0}, {8, 0}, {0, kReadsTexture}, {0, kReadsRaster}, {0, kReadsKonst}, {},
};

template <size_t N>
ArgReads pass_reads(const ArgReads (&table)[N], const pcfg::TevPass& pass) {
  ArgReads sum;
  for (const uint32_t arg : {pass.a, pass.b, pass.c, pass.d}) {
    const ArgReads one = arg < N ? table[arg] : ArgReads{};
    sum.regs |= one.regs;
    sum.sources |= one.sources;
  }
  return sum;
}

// A register is loaded from the uniform when it is read before the stages write it. The
// konst selections that name a konst colour's component or the colour itself start at
// `firstKonst`.
void note_reads(std::string* problem, ShaderInfo& info, const pcfg::TevStage& stage, ArgReads reads, uint32_t konstSel,
                uint32_t firstKonst) {
  info.loadsTevReg |= reads.regs & ~info.writesTevReg;
  if (reads.sources == 0) return;
  if (reads.sources & kReadsTexture) sample_tex(problem, info, stage);
  if (reads.sources & kReadsRaster) sample_ras(info, stage);
  if ((reads.sources & kReadsKonst) && konstSel >= firstKonst && konstSel <= 31) {
    info.sampledKColors |= 1u << (konstSel % 4);
  }
}

bool is_register_src(uint32_t src) { return src == 0; }  // GX_SRC_REG

// A draw's block is some two thousand bytes, filled on the command stream's processor for
// every draw: its room is made (and zeroed) once, and each vector and matrix goes in whole,
// one copy at the cursor; growing the vector for every value zeroed each one's bytes first,
// out of line, and an insert of four bytes at a time was a fifth of that thread's work.
struct Block {
  std::vector<uint8_t>& out;
  size_t at;
  void put(const void* value, size_t size) {
    if (out.size() - at < size) out.resize(at + size);
    std::memcpy(out.data() + at, value, size);
    at += size;
  }
};
template <typename T>
void append(Block& out, const T& value) {
  out.put(&value, sizeof(T));
}
void append_f(Block& out, float v) { append(out, v); }
void append_u(Block& out, uint32_t v) { append(out, v); }
static_assert(sizeof(Vec4) == 4 * sizeof(float) && sizeof(Mat3x4) == 3 * sizeof(Vec4),
              "a vector's and a matrix's bytes are their floats in order");
void append_vec4(Block& out, const Vec4& v) { append(out, v); }
void append_mtx(Block& out, const Mat3x4& m) { append(out, m); }

float tex_offset(uint8_t offset) {
  static constexpr float kOffsets[] = {0.0f, 0.0625f, 0.125f, 0.25f, 0.5f, 1.0f};
  return offset < 6 ? kOffsets[offset] : 0.0f;
}

}  // namespace

void set_uniform_alignment(uint32_t alignment) { sUniformAlignment = std::max(alignment, 1u); }

uint32_t align_uniform(uint32_t size) { return (size + sUniformAlignment - 1) / sUniformAlignment * sUniformAlignment; }

ShaderInfo build_shader_info(const ShaderConfig& config) { return build_shader_info_checked(config, nullptr); }

ShaderInfo build_shader_info_checked(const ShaderConfig& config, std::string* problem) {
  ShaderInfo info;
  info.lineMode = config.lineMode;
  uint32_t size = config.lineMode != 0 ? 1536 : 1520;

  for (uint32_t a = 0; a < MaxVtxAttr; ++a) {
    const uint8_t type = config.attrs[a].attrType;
    if ((a <= 8 && type == 1) || type == 2 || type == 3) {
      info.indexAttr |= 1u << a;
    }
  }

  if (config.pad2 == UberShaderMarker) {
    info.uber = true;
    info.sampledTexCoords = 0xFF;
    info.sampledTextures = 0xFF;
    info.sampledKColors = 0xF;
    info.sampledColorChannels = 0x3;
    info.loadsTevReg = info.writesTevReg = 0xF;
    info.usesPTTexMtx = 0xFFFFF;
    info.usedIndTexMtxs = 0x7;
    info.lightingEnabled = true;
    info.usesFog = true;
    info.colorMembers = 0xFF;
    size += 64 + 656 + 128 + 16 * 4 + 960 + 80 + 128 + 96 + 16 * 8 + 416;
    info.uniformSize = align_uniform(size);
    return info;
  }

  const uint32_t stageCount = std::min<uint32_t>(config.tevStageCount, MaxTevStages);
  for (uint32_t s = 0; s < stageCount; ++s) {
    const auto& stage = config.tevStages[s];
    note_reads(problem, info, stage, pass_reads(kColorArgReads, stage.colorPass), stage.kcSel, 12);
    info.writesTevReg |= bit(problem, stage.colorOp.outReg, MaxTevRegs, "TEV register");
    note_reads(problem, info, stage, pass_reads(kAlphaArgReads, stage.alphaPass), stage.kaSel, 16);
    const uint32_t alphaOut = bit(problem, stage.alphaOp.outReg, MaxTevRegs, "TEV register");
    if ((info.writesTevReg & alphaOut) == 0) {
      info.loadsTevReg |= alphaOut;
      info.writesTevReg |= alphaOut;
    }
  }

  for (uint32_t s = 0; s < stageCount; ++s) {
    const auto& stage = config.tevStages[s];
    const bool hasCoord = stage.texMapId != kTexMapNull && stage.texCoordId != 255;
    // The indirect text of a stage reads its coordinate whenever the stage takes the
    // indirect path, whether or not an indirect stage backs it.
    if (hasCoord &&
        (stage.indTexMtxId != 0 || stage.indTexWrapS != 0 || stage.indTexWrapT != 0 || stage.indTexAddPrev)) {
      info.sampledTexCoords |= bit(problem, stage.texCoordId, MaxTexCoord, "texture coordinate");
    }
    if (stage.indTexStage >= config.numIndStages) {
      continue;
    }
    bool used = false;
    if (stage.indTexMtxId != 0) {
      sample_tex(problem, info, stage);
      used = true;
    } else {
      if ((stage.indTexWrapS != 0 || stage.indTexWrapT != 0 || stage.indTexAddPrev) && stage.texCoordId != 255) {
        info.sampledTexCoords |= bit(problem, stage.texCoordId, MaxTexCoord, "texture coordinate");
      }
      if (stage.indTexAddPrev && stage.texMapId != kTexMapNull) {
        info.sampledTextures |= bit(problem, stage.texMapId, MaxTextures, "texture map");
      }
      used = is_bump_channel(stage.channelId);
    }
    if (used) {
      const auto& ind = config.indStages[stage.indTexStage];
      info.usedIndStages |= 1u << stage.indTexStage;
      info.sampledTextures |= bit(problem, ind.texMapId, MaxTextures, "texture map");
      if (ind.texMapId < MaxTextures) info.sampledIndTextures |= 1u << ind.texMapId;
      info.sampledTexCoords |= bit(problem, ind.texCoordId, MaxTexCoord, "texture coordinate");
      const uint32_t id = stage.indTexMtxId;
      if ((id >= 1 && id <= 3) || (id >= 5 && id <= 7) || (id >= 9 && id <= 11)) {
        info.usedIndTexMtxs |= 1u << ((id & 3) - 1);
      }
    }
  }

  // Coordinates that other coordinates are built from must be generated too: emboss
  // sources, earlier coordinates and channel colours. Sources only point downwards, so
  // one pass from the top settles them.
  for (int i = MaxTexCoord - 1; i >= 0; --i) {
    if ((info.sampledTexCoords & (1u << i)) == 0) {
      continue;
    }
    const auto& tcg = config.tcgs[i];
    if (tcg.type >= 2 && tcg.type <= 9) {
      info.sampledTexCoords |= bit(problem, tcg.embossSrc, MaxTexCoord, "texture coordinate");
      info.lightingEnabled = true;
    } else if (tcg.src >= 12 && tcg.src <= 18) {  // GX_TG_TEXCOORD0..6
      info.sampledTexCoords |= 1u << (tcg.src - 12);
    } else if (tcg.src == 19 || tcg.src == 20) {
      info.sampledColorChannels |= 1u << (tcg.src - 19);
    }
  }
  // A channel read by a coordinate that is itself only an emboss source needs a second look.
  for (uint32_t i = 0; i < MaxTexCoord; ++i) {
    const auto& tcg = config.tcgs[i];
    if ((info.sampledTexCoords & (1u << i)) != 0 && (tcg.type < 2 || tcg.type > 9) &&
        (tcg.src == 19 || tcg.src == 20)) {
      info.sampledColorChannels |= 1u << (tcg.src - 19);
    }
  }

  size += 16 * std::popcount(info.loadsTevReg);
  for (uint32_t c = 0; c < 2; ++c) {
    if ((info.sampledColorChannels & (1u << c)) != 0 &&
        (config.colorChannels[c].lightingEnabled || config.colorChannels[c + 2].lightingEnabled)) {
      info.lightingEnabled = true;
    }
  }
  if (info.lightingEnabled) {
    size += 656;
  }
  for (uint32_t c = 0; c < 2; ++c) {
    if ((info.sampledColorChannels & (1u << c)) == 0) {
      continue;
    }
    const auto& color = config.colorChannels[c];
    const auto& alpha = config.colorChannels[c + 2];
    const uint32_t bits = uint32_t{color.lightingEnabled && is_register_src(color.ambSrc)} |
                          (uint32_t{is_register_src(color.matSrc)} << 1) |
                          (uint32_t{alpha.lightingEnabled && is_register_src(alpha.ambSrc)} << 2) |
                          (uint32_t{is_register_src(alpha.matSrc)} << 3);
    info.colorMembers |= bits << (4 * c);
    size += 16 * std::popcount(bits);
  }
  size += 16 * std::popcount(info.sampledKColors);

  for (uint32_t i = 0; i < MaxTexCoord; ++i) {
    if ((info.sampledTexCoords & (1u << i)) != 0 && config.tcgs[i].postMtx != 125) {
      info.usesPTTexMtx |= bit(problem, (config.tcgs[i].postMtx - 64) / 3, MaxPTTexMtx, "post-transform matrix");
    }
  }
  if (info.usesPTTexMtx != 0) {
    size += 960;
  }
  info.usesFog = config.fogType != 0;
  if (info.usesFog) {
    size += 80;
  }
  size += 128;
  if (info.usedIndTexMtxs != 0) {
    size += 96;
  }
  size += 16 * std::popcount(info.sampledTextures);
  info.uniformSize = align_uniform(size);
  if (info.uniformSize > MaxUniformSize) {
    if (problem == nullptr) {
      Log.fatal("Uniform size exceeds maximum: {} > {}", info.uniformSize, MaxUniformSize);
    }
    if (problem->empty()) {
      *problem = fmt::format("uniform size exceeds maximum: {} > {}", info.uniformSize, MaxUniformSize);
    }
  }
  return info;
}

Mat4x4 uniform_projection(const Mat4x4& proj) {
  Mat4x4 out = proj;
  out.m2 = {-proj.m2.x, -proj.m2.y, -proj.m2.z, -proj.m2.w};
  return out;
}

UniformOffsets fill_uniform(std::vector<uint8_t>& out, const ShaderInfo& info, const GXState& g,
                            const uint32_t* uberProgram) {
  UniformOffsets offsets;
  const size_t base = out.size();
  out.resize(base + info.uniformSize);
  Block block{out, base};
  auto here = [&] { return static_cast<uint32_t>(block.at - base); };

  append_f(block, g.renderViewport.width), append_f(block, g.renderViewport.height);
  append_f(block, g.logicalViewport.width), append_f(block, g.logicalViewport.height);
  if (info.lineMode != 0) {
    const bool points = info.lineMode == 3;
    append_f(block, (points ? g.pointSize : g.lineWidth) / 6.0f);
    append_f(block, (!points && g.lineHalfAspect) ? 0.5f : 1.0f);
    append_f(block, tex_offset(points ? g.pointTexOffset : g.lineTexOffset));
    uint32_t mask = 0;
    for (uint32_t i = 0; i < MaxTexCoord; ++i) {
      if (points ? g.texCoordScales[i].pointOffset : g.texCoordScales[i].lineOffset) {
        mask |= 1u << i;
      }
    }
    append_u(block, mask);
  }
  offsets.projAt = here();
  const Mat4x4 proj = uniform_projection(g.proj);
  append_vec4(block, proj.m0), append_vec4(block, proj.m1), append_vec4(block, proj.m2), append_vec4(block, proj.m3);
  for (const auto& m : g.pnMtx) {
    append_mtx(block, m.pos);
  }
  for (const auto& m : g.texMtxs) {
    append_mtx(block, m);
  }
  for (const auto& m : g.pnMtx) {
    append_mtx(block, m.nrm);
  }

  offsets.color.at = here();
  for (uint32_t r = 0; r < MaxTevRegs; ++r) {
    if ((info.loadsTevReg & (1u << r)) != 0) {
      append_vec4(block, g.colorRegs[r]);  // GX_TEVPREV, GX_TEVREG0..2
    }
  }
  if (info.lightingEnabled) {
    offsets.color.lightAt = here();
    for (const auto& light : g.lights) {
      append_vec4(block, light.pos), append_vec4(block, light.dir), append_vec4(block, light.color);
      append_vec4(block, light.cosAtt), append_vec4(block, light.distAtt);
    }
    for (uint32_t i = 0; i < 4; ++i) {
      append_u(block, g.colorChannelState[i].lightMask);
    }
  }
  for (uint32_t c = 0; c < 2; ++c) {
    if ((info.sampledColorChannels & (1u << c)) == 0) {
      continue;
    }
    const uint32_t bits = info.colorMembers >> (4 * c);
    if (bits & 1) append_vec4(block, g.colorChannelState[c].ambColor);
    if (bits & 2) append_vec4(block, g.colorChannelState[c].matColor);
    if (bits & 4) append_vec4(block, g.colorChannelState[c + 2].ambColor);
    if (bits & 8) append_vec4(block, g.colorChannelState[c + 2].matColor);
  }
  for (uint32_t k = 0; k < MaxKColors; ++k) {
    if ((info.sampledKColors & (1u << k)) != 0) {
      append_vec4(block, g.kcolors[k]);
    }
  }
  offsets.color.end = here();
  offsets.color.layout = info.loadsTevReg | (info.sampledColorChannels << 8) | (info.sampledKColors << 12) |
                         (uint32_t{info.lightingEnabled} << 20) | (uint32_t{info.uber} << 21);
  if (info.usesPTTexMtx != 0) {
    offsets.postMtxAt = here();
    for (const auto& m : g.ptTexMtxs) {
      append_mtx(block, m);
    }
  }
  if (info.usesFog) {
    const auto& fog = g.fog;
    append_vec4(block, fog.color);
    append_f(block, fog.a), append_f(block, fog.b), append_f(block, fog.c);
    const float rc = 2.0f * (fog.rangeCenter - g.logicalViewport.left) / std::max(1.0f, g.logicalViewport.width) -
                     1.0f + 2.0f * g.renderViewport.left / std::max(1.0f, g.renderViewport.width);
    append_f(block, rc);
    float k[12];
    for (uint32_t i = 0; i < 10; ++i) {
      k[i] = static_cast<float>(fog.rangeK[i ^ 1]) / 64.0f;
    }
    k[10] = k[11] = k[9];
    for (float v : k) {
      append_f(block, v);
    }
  }
  for (uint32_t i = 0; i < MaxTexCoord; ++i) {
    append_f(block, g.texCoordScales[i].scaleS + 1.0f), append_f(block, g.texCoordScales[i].scaleT + 1.0f);
    append_f(block, 0.0f), append_f(block, 0.0f);
  }
  if (info.usedIndTexMtxs != 0) {
    offsets.color.indAt = here();
    for (const auto& m : g.indTexMtxs) {
      append_f(block, m.mtx.m0.x), append_f(block, m.mtx.m0.y), append_f(block, m.mtx.m1.x),
          append_f(block, m.mtx.m1.y);
      append_f(block, m.mtx.m2.x), append_f(block, m.mtx.m2.y), append_f(block, std::ldexp(1.0f, m.scaleExp));
      append_f(block, 0.0f);
    }
  }
  for (uint32_t i = 0; i < MaxTextures; ++i) {
    if ((info.sampledTextures & (1u << i)) == 0) {
      continue;
    }
    const GXTexObj_& obj = g.textures[i].texObj;
    auto size_of = [&](uint32_t stored, uint32_t shift) -> float {
      if (stored != 0) return static_cast<float>(stored);
      if (obj.image0 == 0xFFFFFFFFu) return 0.0f;
      return static_cast<float>(((obj.image0 >> shift) & 0x3FF) + 1);
    };
    const auto lodField = static_cast<int8_t>((obj.mode0 >> 9) & 0xFF);
    const float width = size_of(obj.mWidth, 0);
    float lodBias = lodField / 32.0f;
    // Levels drawn by hand carry meaning at the distance the console picks them: at a
    // larger render size, and from a larger picture, the same level is picked again.
    if (const gfx::TextureRef* bound = g.textures[i].ref.get(); bound != nullptr && bound->hasArbitraryMips) {
      const float screen = std::min(g.renderViewport.height / std::max(1.0f, g.logicalViewport.height),
                                    g.renderViewport.width / std::max(1.0f, g.logicalViewport.width));
      const float picture = std::max(0.001f, static_cast<float>(bound->size.width) / std::max(1.0f, width));
      lodBias += std::log2(screen / picture);
    }
    append_f(block, width), append_f(block, size_of(obj.mHeight, 10));
    append_f(block, lodBias), append_f(block, 0.0f);
  }
  if (info.uber) {
    for (uint32_t w = 0; w < 104; ++w) {
      append_u(block, uberProgram != nullptr ? uberProgram[w] : 0u);
    }
  }
  out.resize(base + std::max<size_t>(info.uniformSize, block.at - base), 0);
  return offsets;
}

}  // namespace doredo::gx
