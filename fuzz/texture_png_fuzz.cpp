// Fuzz target: a texture pack's PNG picture through the texture reader (and the one image
// reader under it): a texture of the size it names, four bytes a texel, or no texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "doredo/config.h"
#include "doredo/gfx/png_io.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  doredo::g_config.logLevel = LOG_FATAL;  // refusals log; the run should not
  const auto t = doredo::gfx::png::parse_png_bytes(std::span<const uint8_t>(data, size));
  if (t && (t->width == 0 || t->height == 0 || t->mips != 1 || t->format != WGPUTextureFormat_RGBA8Unorm ||
            t->data.size() != size_t{t->width} * t->height * 4)) {
    std::abort();
  }
  return 0;
}
