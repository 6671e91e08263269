// Fuzz target: a full load whose base and sidecar files come from the input, over a virtual
// source answering every sidecar path it is asked for (the last file again once the input's
// run out), or over the pack's files themselves, written into a folder of the target's own
// and read through the file readers (the PNG reader's stream, the DDS reader's header-first
// reads). The load ends, and what it gives is a whole chain no longer than its size allows.
//
// Input: one byte (bit 0: the base is a ".png", else ".dds"; bit 1: BC support; bit 2:
// ASTC support; bit 3: a device of 64 a side at most; bit 4: files, not a virtual source),
// then files, each a little-endian 16-bit length and that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

// The target's folder, made once and removed at the end of the run: in memory where the
// system has a memory file system, since every input writes its files again.
struct Folder {
  std::filesystem::path path;
  Folder() {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (root / "texture_load_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::filesystem::path& folder() {
  static const Folder made;
  return made.path;
}

// The base as the pack's file and each further file as its sidecar; sidecars an earlier input
// left behind are removed.
std::filesystem::path write_pack(const Files& files, const char* extension) {
  static size_t written = 0;
  const std::filesystem::path base = folder() / (std::string("tex1_8x8_1_5") + extension);
  for (size_t i = 0; i < std::max(files.files.size(), written); ++i) {
    const std::filesystem::path path = i == 0 ? base : folder() / ("tex1_8x8_1_5_mip" + std::to_string(i) + extension);
    if (i >= files.files.size()) {
      std::filesystem::remove(path);
      continue;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(files.files[i].data()), std::streamsize(files.files[i].size()));
  }
  written = files.files.size();
  return base;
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
  const doredo::texture::DeviceFormatSupport support{(flags & 2) != 0, (flags & 4) != 0,
                                                     (flags & 8) != 0 ? 64u : 16384u};
  std::optional<doredo::gfx::ConvertedTexture> t;
  if ((flags & 16) != 0) {
    doredo::texture::FileTextureSource source(write_pack(files, (flags & 1) != 0 ? ".png" : ".dds"));
    t = doredo::texture::load_encoded_replacement(source, support);
    files.reads = 0;
  } else {
    const std::string path = (flags & 1) != 0 ? "pack/tex1_8x8_1_5.png" : "pack/tex1_8x8_1_5.dds";
    doredo::texture::VirtualTextureSource source(path, {&serve, &files},
                                                 std::make_shared<doredo::texture::VirtualReadState>());
    t = doredo::texture::load_encoded_replacement(source, support);
  }
  if (t && (t->mips == 0 || t->width > support.maxSide || t->height > support.maxSide ||
            t->mips > doredo::gfx::dds::max_mip_count(t->width, t->height) ||
            t->data.size() != doredo::gfx::calc_texture_size(t->format, t->width, t->height, t->mips) ||
            t->data.size() > doredo::gfx::dds::MaxTextureBytes ||
            files.reads > 2 * doredo::gfx::dds::max_mip_count(t->width, t->height))) {
    std::abort();
  }
  return 0;
}
