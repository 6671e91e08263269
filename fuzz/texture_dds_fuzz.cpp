// Fuzz target: a texture pack's DDS file read whole and cut to its thumbnail tail. What
// comes back holds exactly the bytes its format, size and levels need, copied from within
// the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/texture_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (const auto t = doredo::gfx::dds::parse_dds_bytes(bytes)) {
    if (t->mips == 0 || t->mips > doredo::gfx::dds::max_mip_count(t->width, t->height) ||
        t->data.size() != doredo::gfx::calc_texture_size(t->format, t->width, t->height, t->mips)) {
      std::abort();
    }
  }
  for (uint32_t limit : {0u, 1u, 64u, 100000u}) {
    if (const auto tail = doredo::gfx::dds::parse_dds_mip_tail(bytes, limit)) {
      const auto& t = tail->texture;
      if (t.mips == 0 || std::max(t.width, t.height) > limit ||
          t.data.size() != doredo::gfx::calc_texture_size(t.format, t.width, t.height, t.mips) ||
          t.data.size() > size) {
        std::abort();
      }
    }
  }
  return 0;
}
