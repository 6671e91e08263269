// The texture-pack service as the GX texture cache asks it: pictures from texture packs
// that replace a game texture, found by the texture's data address or by its source key,
// loaded on worker threads and published at frame ends. The cache remembers what it took
// under the replacement's id and forgets it when the service says the picture changed.
#pragma once

#include <cstdint>
#include <optional>

#include "doredo/gfx/types.hpp"
#include "pelorin/gx_struct.h"

namespace doredo::texture {

// What identifies a texture to the packs: its base level's bytes, the part of its palette
// those bytes index, its size and format.
struct TextureSourceKey {
  uint64_t textureHash = 0;
  uint64_t tlutHash = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  bool hasTlut = false;
  bool operator==(const TextureSourceKey&) const = default;
};

}  // namespace doredo::texture

namespace doredo::gfx::texture_replacement {

// A replacement found: its texture (null while it is still loading) and the id under which
// the cache remembers it (0 is never a replacement).
struct ReplacementResult {
  TextureHandle handle;
  uint64_t id = 0;
};

struct StreamingStats {
  uint64_t pendingLoads = 0;
  uint64_t publishes = 0;
  uint64_t publishBytes = 0;
};

// Replacements load on worker threads and are published at frame ends.
inline constexpr bool AsyncTextureReplacements = true;
// The side of the service's thumbnails.
inline constexpr uint32_t ReplacementThumbnailDim = 64;
// The most replacement bytes one frame end publishes.
inline constexpr uint64_t ReplacementPublishBudgetBytes = 12582912;

// A replacement registered for the object's data address; none when the object has no
// data address. May start a load.
std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj);
// A replacement matching the source key.
std::optional<ReplacementResult> find_source_replacement(const GXTexObj_& obj, const texture::TextureSourceKey& key);
// Whether lookups need a source key at all (packs keyed by source key, or texture dumps).
bool should_build_source_key();
// Once per frame end on the game thread: publishes the pictures that finished loading.
StreamingStats process_streaming();

}  // namespace doredo::gfx::texture_replacement
