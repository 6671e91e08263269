// The texture cache's own state, shared by its sources (resolution, palettes, keys,
// budgets, high-resolution textures). Nothing outside the cache includes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "doredo/gfx/lru_cache.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/log.hpp"

namespace doredo::gx::texture::detail {

inline constexpr Module Log("doredo::gx");

// The counters, written by the FIFO side and read as a snapshot by anyone.
struct StatsCounters {
  std::atomic<uint64_t> values[18]{};
};
enum StatIndex : uint32_t {
  UploadBytes,
  HashedBytes,
  ObjectHits,
  ContentHits,
  ReplacementHits,
  Misses,
  Evictions,
  ContentCacheBytes,
  ContentCacheEntries,
  CopyCacheBytes,
  CopyCacheEntries,
  CopyCacheHits,
  CopyCacheMisses,
  CopyCacheEvictions,
  CurrentCopyBytes,
  PendingLoads,
  Publishes,
  PublishBytes,
};

StatsCounters& stats();
inline void count(StatIndex index, uint64_t amount = 1) {
  stats().values[index].fetch_add(amount, std::memory_order_relaxed);
}

// One texture object's last resolution.
struct CachedTextureEntry {
  gfx::TextureHandle handle;
  uint32_t texDataVersion = 0;
  uint32_t tlutObjId = 0;  // 0 for a texture decoded without a palette
  uint32_t tlutDataVersion = 0;
  uint64_t replacementId = 0;  // the replacement it came from or waits for
  uint64_t lastUsedFrame = 0;
};

struct CachedTlutTextureEntry {
  gfx::TextureHandle handle;
  uint32_t tlutDataVersion = 0;
};

// One TLUT object: its one-row texture (made for dynamic palettes) and the objects decoded
// on the CPU with it.
struct TlutObjectCache {
  CachedTlutTextureEntry tlutTexture;
  absl::flat_hash_set<uint32_t> staticTextureUsers;
  uint64_t lastUsedFrame = 0;
};

struct DynamicPaletteKey {
  const void* sourceIdentity = nullptr;  // the copy texture itself, not its address
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t format = 0;
  uint32_t tlutFormat = 0;
  uint32_t tlutEntries = 0;
  uint64_t tlutHash = 0;
  bool operator==(const DynamicPaletteKey&) const = default;
  template <typename H>
  friend H AbslHashValue(H h, const DynamicPaletteKey& k) {
    return H::combine(std::move(h), k.sourceIdentity, k.width, k.height, k.format, k.tlutFormat, k.tlutEntries,
                      k.tlutHash);
  }
};

struct DynamicPaletteEntry {
  gfx::TextureHandle handle;
  uint32_t sourceRevision = 0xFFFFFFFF;  // never converted
  uint64_t lastUsedFrame = 0;
};

struct SourceKeyCacheEntry {
  doredo::texture::TextureSourceKey sourceKey;  // tlutHash 0
  uint32_t minTlutIndex = 0xFFFFFFFF;
  uint32_t maxTlutIndex = 0;
};

struct CopyTextureKeyHash {
  size_t operator()(const CopyTextureKey& k) const { return absl::HashOf(k.dest, k.width, k.height, k.format); }
};
// The copy cache's removal callback: the dynamic palettes made from the texture go.
void retire_copy_texture(CopyTextureRef& ref);

// FIFO thread (and the game thread while the FIFO is drained), no lock.
struct CacheState {
  absl::flat_hash_map<uint32_t, CachedTextureEntry> textureObjects;
  absl::flat_hash_map<uint32_t, TlutObjectCache> tluts;
  absl::flat_hash_map<uint64_t, absl::flat_hash_set<uint32_t>> replacementUsers;
  absl::flat_hash_map<DynamicPaletteKey, DynamicPaletteEntry> dynamicPalettes;
  std::vector<gfx::TextureHandle> spares;
  absl::flat_hash_map<Hash128, SourceKeyCacheEntry> sourceKeys;
  // No idle limit: only the byte budget evicts from it.
  gfx::LruCache<TextureContentKey, gfx::TextureHandle> contentCache{
      gfx::LruCacheLimits{ContentCacheBudgetBytes, std::nullopt, 1}, [](gfx::TextureHandle&) { count(Evictions); }};
  // Copy textures by the copy that made them; pinned while a destination holds one.
  gfx::LruCache<CopyTextureKey, CopyTextureRef, CopyTextureKeyHash> copyCache{gfx::RenderTextureCacheLimits,
                                                                              &retire_copy_texture};
  // Objects and addresses already reported as refused, so each is reported once.
  absl::flat_hash_set<uint64_t> refusalsLogged;
  uint64_t frameCount = 0;
  uint64_t bindGeneration = 1;
};

CacheState& state();
std::atomic<uint64_t>& pending_invalidations();
std::atomic<uint64_t>& pending_cache_clears();

void apply_pending_invalidations();
// Records a resolution in the cache of objects (nothing for texObjId 0).
void store_cached_texture(const GXTexObj_& obj, const gfx::TextureHandle& handle, uint32_t tlutObjId,
                          uint32_t tlutDataVersion, uint64_t replacementId);
void clear_texture_dependency(uint32_t texObjId, uint32_t tlutObjId, uint64_t replacementId);
// Erases an object's entry and clears its dependencies.
void erase_texture_object(uint32_t texObjId);

// Whether an object of this size, format and level count can be made; otherwise logs why,
// once per object, and answers false.
bool texture_allowed(const GXTexObj_& obj, const EffectiveTexture& eff, WGPUTextureFormat gpuFormat);
// Whether the source range fits its console region; otherwise logs once per object.
bool source_allowed(const GXTexObj_& obj, const void* data, uint64_t size, const char* what);

// Replacement lookup of steps 3 to 5 of a resolution; `keys` is filled when it computed
// them. Sets `replacementId` to a loading replacement's id.
gfx::TextureHandle find_replacement(const GXTexObj_& obj, const GXTlutObj_* tlut, std::optional<TextureKeys>& keys,
                                    uint64_t& replacementId);

// Content cache (budgets).
void cache_content_texture(const TextureContentKey& key, const gfx::TextureHandle& handle);
gfx::TextureHandle find_content_texture(const TextureContentKey& key);
void update_cache_stats();
void reset_stats();
void print_stats_line();

// Palettes.
gfx::TextureHandle resolve_dynamic_palette(const GXTexObj_& obj, const GXTlutObj_& tlut, const CopyTextureRef& copy);
void touch_dynamic_palette(const GXTexObj_& obj, const GXTlutObj_& tlut, const CopyTextureRef& copy);
void retire_dynamic_palette(DynamicPaletteEntry& entry);
void sweep_palettes();

// High-resolution textures: the picture registered for the object's data, brought up to
// date; null when none is.
gfx::TextureHandle vask_hires_texture(const GXTexObj_& obj);

bool is_index_format(uint32_t format);

}  // namespace doredo::gx::texture::detail
