// Frame-buffer copy textures: each copy gets a GPU texture that stands at its destination
// address, where a later texture load finds it. Textures of earlier copies stay in the copy
// cache for reuse; the one a destination holds is pinned.
#include "doredo/gfx/tex_copy_conv.hpp"
#include "texture_internal.hpp"

namespace doredo::gx {
namespace texture {
namespace detail {

void retire_copy_texture(CopyTextureRef& ref) {
  CacheState& s = state();
  const void* identity = ref.handle.get();
  if (identity != nullptr) {
    for (auto it = s.dynamicPalettes.begin(); it != s.dynamicPalettes.end();) {
      if (it->first.sourceIdentity == identity) {
        retire_dynamic_palette(it->second);
        s.dynamicPalettes.erase(it++);
      } else {
        ++it;
      }
    }
  }
  count(CopyCacheEvictions);
}

}  // namespace detail

using namespace detail;

CopyTextureRef resolve_copy_texture(const CopyTextureKey& key) {
  CacheState& s = state();
  auto* entry = s.copyCache.find(key);
  if (entry != nullptr && !entry->pinned) s.copyCache.pin(*entry);

  CopyTextureRef& record = g_gxState.copyTextures[key.dest];
  if (record.handle && !(record.key == key)) {
    // The destination lets go of its old texture: reusable by a later copy of that key, or
    // evicted by the budget.
    if (auto* old = s.copyCache.find(record.key); old != nullptr && old->pinned) {
      s.copyCache.unpin(record.key);
    }
    entry = s.copyCache.find(key);
  }

  if (entry != nullptr) {
    count(CopyCacheHits);
  } else {
    gfx::TextureHandle handle = gfx::tex_copy_conv::needs_conversion(key.format)
                                    ? gfx::new_conv_texture(key.width, key.height, key.format, "Copy Conv Texture")
                                    : gfx::new_render_texture(key.width, key.height, GX_TF_RGBA8, "Resolved Texture");
    const uint64_t bytes =
        handle ? gfx::calc_texture_size(handle->format, handle->size.width, handle->size.height, 1) : 0;
    CopyTextureRef fresh;
    fresh.handle = std::move(handle);
    fresh.key = key;
    s.copyCache.insert_pinned(key, std::move(fresh), bytes);
    entry = s.copyCache.find(key);
    count(CopyCacheMisses);
  }
  CopyTextureRef& cached = entry->value;
  ++cached.revision;

  record.handle = cached.handle;
  record.revision = cached.revision;
  record.key = key;
  record.width = cached.width;
  record.height = cached.height;
  record.pixelFormat = cached.pixelFormat;
  update_cache_stats();
  pending_invalidations().fetch_add(1);
  return record;
}

CopyCacheCounts copy_cache_counts() {
  const CacheState& s = state();
  return {s.copyCache.size(), s.copyCache.pinned_count(), s.copyCache.frame()};
}

}  // namespace texture

using namespace texture::detail;

void evict_copy_texture(const void* dest) {
  auto it = g_gxState.copyTextures.find(dest);
  if (it == g_gxState.copyTextures.end()) return;
  g_gxState.copyTextures.erase(it);
  state().copyCache.erase_if([dest](const auto& entry) { return entry.key.dest == dest; });
  update_cache_stats();
  pending_invalidations().fetch_add(1);
}

void clear_copy_texture_cache() {
  g_gxState.copyTextures.clear();
  CacheState& s = state();
  s.copyCache.clear();
  update_cache_stats();
  pending_invalidations().fetch_add(1);
}

}  // namespace doredo::gx
