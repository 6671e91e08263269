// Fuzz target: a full load over a virtual source whose base and sidecar files come from
// the input, with the source answering every sidecar path it is asked for (the last file
// again once the input's run out). The load ends, and what it gives is a whole chain no
// longer than its size allows.
//
// Input: one byte (bit 0: the base is a ".png", else ".dds"; bit 1: BC support; bit 2:
// ASTC support; bit 3: a device of 64 a side at most), then files, each a little-endian 16-bit length and that many bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "doredo/config.h"
#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/gfx/texture_replacement_loading.hpp"

namespace {

struct Files {
  std::vector<std::vector<uint8_t>> files;
  uint32_t reads = 0;
};

bool serve(void* user, const char*, std::vector<uint8_t>& out) {
  auto* f = static_cast<Files*>(user);
  if (f->files.empty()) return false;
  out = f->files[std::min<size_t>(f->reads++, f->files.size() - 1)];
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  doredo::g_config.logLevel = LOG_FATAL;
  const uint8_t flags = data[0];
  Files files;
  size_t at = 1;
  while (at + 2 <= size && files.files.size() < 64) {
    const size_t length = std::min<size_t>(data[at] | size_t{data[at + 1]} << 8, size - at - 2);
    files.files.emplace_back(data + at + 2, data + at + 2 + length);
    at += 2 + length;
  }
  const std::string path = (flags & 1) != 0 ? "pack/tex1_8x8_1_5.png" : "pack/tex1_8x8_1_5.dds";
  doredo::texture::VirtualTextureSource source(path, {&serve, &files},
                                               std::make_shared<doredo::texture::VirtualReadState>());
  const doredo::texture::DeviceFormatSupport support{(flags & 2) != 0, (flags & 4) != 0,
                                                     (flags & 8) != 0 ? 64u : 16384u};
  const auto t = doredo::texture::load_encoded_replacement(source, support);
  if (t && (t->mips == 0 || t->width > support.maxSide || t->height > support.maxSide || t->mips > doredo::gfx::dds::max_mip_count(t->width, t->height) ||
            t->data.size() != doredo::gfx::calc_texture_size(t->format, t->width, t->height, t->mips) ||
            files.reads > 2 * doredo::gfx::dds::max_mip_count(t->width, t->height))) {
    std::abort();
  }
  return 0;
}
