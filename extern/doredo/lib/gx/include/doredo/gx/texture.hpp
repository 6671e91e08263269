// The GX texture cache: the texture objects the game loaded into the eight texture maps
// become GPU textures at draw time, decoded and uploaded once and kept between draws and
// frames. It does not watch game memory: it keys on the objects' identities and data
// versions, on the destroy subcommands, on copy revisions and, when those miss, on a hash
// of the texture bytes. A game that rewrites texels in place without GXInitTexObjData keeps
// seeing the texture decoded before, by design.
//
// Threads: resolution runs on the "Doredo FIFO processor" thread, the frame end on the
// game thread while the FIFO is drained. Other threads only raise the pending counters
// (invalidate_bindings, clear_static_texture_cache), read the statistics snapshot and
// register high-resolution textures (doredo/gx/hires_texture.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "doredo/gx/draw.hpp"
#include "doredo/gx/frame_types.hpp"
#include "doredo/gx/gx.hpp"
#include "pelorin/gx_struct.h"

namespace doredo::gx {

// Counters of the cache. The first fifteen count the frame in progress (zeroed at every
// frame end); the last three are what the texture-pack service reported at the last one.
struct TextureStats {
  uint64_t uploadBytes = 0;  // GPU bytes of static and palette textures created
  uint64_t hashedBytes = 0;  // texture and TLUT bytes hashed for content keys
  uint64_t objectHits = 0;  // answered by the cache of texture objects
  uint64_t contentHits = 0;  // answered by the content cache
  uint64_t replacementHits = 0;  // answered by a loaded texture-pack replacement
  uint64_t misses = 0;  // static and palette textures created
  uint64_t evictions = 0;  // content-cache entries removed
  uint64_t contentCacheBytes = 0;  // unpinned bytes of the content cache
  uint64_t contentCacheEntries = 0;  // unpinned entries of the content cache
  uint64_t copyCacheBytes = 0;
  uint64_t copyCacheEntries = 0;
  uint64_t copyCacheHits = 0;
  uint64_t copyCacheMisses = 0;
  uint64_t copyCacheEvictions = 0;
  uint64_t currentCopyBytes = 0;
  uint64_t pendingLoads = 0;
  uint64_t publishes = 0;
  uint64_t publishBytes = 0;
  bool operator==(const TextureStats&) const = default;
};

// Binds a texture for every map the draw samples into the GX state's texture bindings.
void resolve_sampled_textures(const DrawShaderInfo& info);
// The port's destroy subcommands: forget a texture object, or a TLUT object and every
// texture decoded with it; the loaded copies of the object get the evicted mark.
void evict_texture_object(uint32_t texObjId);
void evict_tlut_object(uint32_t tlutObjId);
// Forgets every texture object (content, copies and dynamic palettes survive). Any thread;
// takes effect at the next draw or frame end.
void clear_static_texture_cache();
// A copy of the counters, safe to read on any thread.
TextureStats texture_stats();
// The port's subcommand 0x34: forgets the destination and every copy texture made for it;
// an address no copy was made to changes nothing.
void evict_copy_texture(const void* dest);
// Forgets every destination and copy texture; the dynamic palettes made from them go too.
void clear_copy_texture_cache();

}  // namespace doredo::gx

namespace doredo::gx::texture {

inline constexpr uint64_t ObjectCacheIdleFrames = 600;
inline constexpr uint64_t ContentCacheBudgetBytes = 134217728;
inline constexpr uint64_t DynamicPaletteIdleFrames = 4;
inline constexpr size_t DynamicPaletteMaxSpares = 8;

// The texture of a non-palette object: high-resolution picture, cache of objects,
// replacement, content cache or a new upload. Null when none can be made.
gfx::TextureHandle resolve_static_texture(const GXTexObj_& obj);
// The RGBA texture of a colour-index object whose indices and palette are in memory.
gfx::TextureHandle resolve_static_palette_texture(const GXTexObj_& obj, const GXTlutObj_& tlut);
// Finds or makes the texture of a frame-buffer copy, raises its revision and records it for
// the destination (key.dest); returns a copy of the destination's record.
CopyTextureRef resolve_copy_texture(const CopyTextureKey& key);
struct CopyCacheCounts {
  size_t entries = 0;
  size_t pinned = 0;
  uint64_t frame = 0;
};
CopyCacheCounts copy_cache_counts();
// Applies pending invalidations and returns the bind generation (never 0).
uint64_t current_bind_generation();
// Every binding is resolved again at its next draw. Any thread.
void invalidate_bindings();
// Forgets every texture object recorded with that replacement.
void invalidate_replacement(uint64_t replacementId);
// The frame-end work: streaming, counters, idle sweeps, the statistics line.
void end_frame();
// Empties every cache and resets every counter; registered high-resolution textures stay.
void shutdown();

// The VASK_TEX_STATS interval: none when unset, else its leading decimal digits, at least 1.
std::optional<uint64_t> stats_interval(const char* env);
// The cache summary that the statistics line carries.
std::string stats_summary();

// Sizes of the cache's maps, for the statistics line and tests.
struct CacheCounts {
  size_t textureObjects = 0;
  size_t tlutRecords = 0;
  size_t staticUsers = 0;
  size_t dynamicPalettes = 0;
  size_t spares = 0;
  size_t sourceKeys = 0;
  size_t contentEntries = 0;
};
CacheCounts cache_counts();

}  // namespace doredo::gx::texture
