// Fuzz target: rows of the pipeline cache database, through the record check and, when
// the check accepts a GX record, the WGSL generator. The first input byte picks the
// shader type; the rest is the row's blob. GX blobs are completed to a whole record of
// the current version so that mutations spend themselves on the fields. Any config the
// check accepts must be generated without the generator ending the program, in every
// output mode.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gx/shader.hpp"

namespace gfx = doredo::gfx;
namespace gx = doredo::gx;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The check as the program registers it.
  gfx::set_pipeline_check_function(gfx::ShaderType::GX, [](std::span<const uint8_t> config) {
    gx::PipelineConfig c{};
    std::memcpy(&c, config.data(), std::min(config.size(), sizeof(c)));
    return gx::shader_config_problem(c.shaderConfig);
  });
  return 0;
}

namespace {

// A config that draws: position, NBT normal, colour and two texture coordinates, two
// stages reading textures, the rasterised colour, registers and constants.
gx::PipelineConfig drawing_config() {
  gx::PipelineConfig c;
  std::memset(static_cast<void*>(&c), 0, sizeof(c));
  c = gx::PipelineConfig{};
  gx::reset_shader_config(c.shaderConfig);
  auto& s = c.shaderConfig;
  s.attrs[9] = {1, 3, 4, 0, 0, 0, false, false};
  s.attrs[10] = {1, 9, 4, 12, 0, 0, false, false};
  s.attrs[11] = {1, 4, 5, 48, 0, 0, false, false};
  s.attrs[13] = {1, 2, 4, 52, 0, 0, false, false};
  s.attrs[14] = {1, 2, 4, 60, 0, 0, false, false};
  s.vtxStride = 68;
  for (uint32_t i = 0; i < 8; ++i) s.tcgs[i] = {1, i % 2 == 0 ? 4u : 5u, 60, 125, false, 0, 0, 0};
  s.tevStageCount = 2;
  for (uint32_t i = 0; i < 2; ++i) {
    auto& st = s.tevStages[i];
    st.colorPass = {i == 0 ? 15u : 0u, 8, 10, 14};
    st.alphaPass = {7, 4, 5, i == 0 ? 7u : 0u};
    st.texCoordId = i;
    st.texMapId = i;
    st.channelId = 4;
    st.kcSel = 12;
  }
  return c;
}

// Small edits of a drawing config: three bytes each, a place in the shader config and a
// value, written as a word on word places and as a byte elsewhere. Values stay small, so
// most edits keep every field in range and the combinations are what gets explored.
std::vector<uint8_t> edited(const uint8_t* data, size_t size) {
  gx::PipelineConfig c = drawing_config();
  auto* bytes = reinterpret_cast<uint8_t*>(&c);
  for (size_t i = 0; i + 3 <= size; i += 3) {
    const size_t at = 8 + ((size_t(data[i]) << 8) | data[i + 1]) % sizeof(gx::ShaderConfig);
    const uint8_t v = data[i + 2];
    const uint32_t value = v >= 0xF0 ? 0xFFu : v % 34;
    if (at % 4 == 0) {
      std::memcpy(bytes + at, &value, 4);
    } else {
      bytes[at] = static_cast<uint8_t>(v >= 0xF0 ? 0xFF : v % 10);
    }
  }
  return {bytes, bytes + sizeof(c)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // 'E' starts a list of edits of a drawing config; otherwise the row is taken as it is.
  const bool edits = data[0] == 'E';
  const auto type = edits ? gfx::ShaderType::GX : static_cast<gfx::ShaderType>(data[0] % 4);  // 3 is no type
  std::vector<uint8_t> blob = edits ? edited(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  if (type == gfx::ShaderType::GX && (data[0] & 0x80) == 0) {
    blob.resize(sizeof(gx::PipelineConfig), 0);
    const uint32_t version = gx::GXPipelineConfigVersion;
    std::memcpy(blob.data(), &version, 4);
  }
  const std::string problem = gfx::check_pipeline_config(type, blob);
  if (!problem.empty() || type != gfx::ShaderType::GX) return 0;

  gx::PipelineConfig config;
  std::memcpy(static_cast<void*>(&config), blob.data(), sizeof(config));
  for (gx::DstAlphaMode mode : {gx::DstAlphaMode::None, gx::DstAlphaMode::Replace, gx::DstAlphaMode::DualSource}) {
    for (uint32_t normal : {gx::NoNormalAttachment, 1u}) {
      (void)gx::build_shader_source(config.shaderConfig, mode, normal);
    }
  }
  return 0;
}
