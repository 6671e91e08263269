// Which bytes of console memory identify a texture, and the keys the texture cache makes
// of them: the content key (every byte the GPU texture is made from, with the palette's)
// finds an uploaded texture with the same bytes; the source key (the base level and the
// part of the palette it indexes) is what texture packs match. Keys are computed on the
// FIFO processor thread, only when the cache of texture objects misses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "doredo/gfx/texture_replacement.hpp"
#include "pelorin/gx_struct.h"

namespace doredo::gx::texture {

inline constexpr size_t SourceKeyCacheMaxEntries = 16384;

struct Hash128 {
  uint64_t low = 0;
  uint64_t high = 0;
  bool operator==(const Hash128&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const Hash128& v) {
    return H::combine(std::move(h), v.low, v.high);
  }
};

struct TextureContentKey {
  Hash128 textureHash;  // XXH3 128-bit of all levels' source bytes
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  uint32_t mipCount = 0;
  Hash128 tlutHash;  // XXH3 128-bit of the palette's entries; 0 without one
  uint32_t tlutFormat = 0;
  uint16_t tlutEntries = 0;
  bool operator==(const TextureContentKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const TextureContentKey& k) {
    return H::combine(std::move(h), k.textureHash, k.width, k.height, k.format, k.mipCount, k.tlutHash, k.tlutFormat,
                      k.tlutEntries);
  }
};

struct TextureKeys {
  TextureContentKey contentKey;
  std::optional<doredo::texture::TextureSourceKey> sourceKey;
};

// What every reader of a texture object takes as its size, format and level count: the
// stored fields, or the image register's when the object was built from register words.
// The level count is clamped to what the size has (the device refuses more levels).
struct EffectiveTexture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  uint32_t mipCount = 1;
};
EffectiveTexture effective_texture(const GXTexObj_& obj);

// Bytes of GX texture data of `mipCount` levels; 0 for a format without a size rule.
uint64_t texture_source_size(uint32_t format, uint32_t width, uint32_t height, uint32_t mipCount);
uint64_t tlut_source_size(uint16_t numEntries);

// The keys of an object (and its palette, for a colour-index object); the source key only
// when asked for. Counts the bytes hashed.
TextureKeys hash_texture_source(const GXTexObj_& obj, const GXTlutObj_* tlut, bool buildSourceKey);

// Whether `size` bytes at `data` stay inside the console memory region they start in
// (main memory, the low-memory area, the locked cache) or inside one region added below.
// An address no known region holds is refused: texture words come from game data, and a
// damaged one may name anything.
bool source_in_region(const void* data, uint64_t size);
// Adds memory that holds textures besides the console's regions: the program's image (the
// game's initialised data, static textures), a tool's or a test's own buffers. A region
// that overlaps earlier ones replaces them. False for an empty or wrapping range.
bool add_source_region(const void* begin, uint64_t size);

}  // namespace doredo::gx::texture
