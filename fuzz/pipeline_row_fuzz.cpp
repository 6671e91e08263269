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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto type = static_cast<gfx::ShaderType>(data[0] % 4);  // 3 is no type
  std::vector<uint8_t> blob(data + 1, data + size);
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
