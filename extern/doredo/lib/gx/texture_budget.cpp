// The texture cache's budgets and statistics: the content cache of uploaded textures, the
// counters and their snapshot, and the statistics line of VASK_TEX_STATS.
#include <cstdlib>

#include <fmt/format.h>

#include "doredo/gfx/texture_format.hpp"
#include "texture_internal.hpp"

namespace doredo::gx::texture {
namespace detail {

// The byte cost covers the whole mip chain, because that is what the content cache weighs against
// its budget. A null handle or a size of zero leaves the cache unchanged.
void cache_content_texture(const TextureContentKey& key, const gfx::TextureHandle& handle) {
  if (!handle) return;
  const uint64_t bytes =
      gfx::calc_texture_size(handle->format, handle->size.width, handle->size.height, handle->mipCount);
  CacheState& s = state();
  // A texture larger than the whole budget is used but never kept.
  if (bytes == 0 || bytes > s.contentCache.limits().bytes) return;
  s.contentCache.insert(key, handle, bytes);
  // The stored statistics are absolute sizes, so they are refreshed only after the insertion has
  // changed them.
  update_cache_stats();
}

// Only a hit is counted here. On null the caller decodes the texture and counts the miss itself
// once the texture exists.
gfx::TextureHandle find_content_texture(const TextureContentKey& key) {
  auto* entry = state().contentCache.find(key);
  if (entry == nullptr) return nullptr;
  count(ContentHits);
  return entry->value;
}

// Overwrites the cache sizes with current totals instead of adding to them, so it has to run after
// every change to either cache. With 10 MiB in the copy cache, 4 of them pinned, CopyCacheBytes
// becomes 6 MiB and CurrentCopyBytes 4 MiB.
void update_cache_stats() {
  const CacheState& s = state();
  StatsCounters& c = stats();
  c.values[ContentCacheBytes].store(s.contentCache.bytes() - s.contentCache.pinned_bytes(), std::memory_order_relaxed);
  c.values[ContentCacheEntries].store(s.contentCache.size() - s.contentCache.pinned_count(), std::memory_order_relaxed);
  // The copy cache's own share: the copies no destination holds now, which its budget bounds.
  c.values[CopyCacheBytes].store(s.copyCache.bytes() - s.copyCache.pinned_bytes(), std::memory_order_relaxed);
  c.values[CopyCacheEntries].store(s.copyCache.size() - s.copyCache.pinned_count(), std::memory_order_relaxed);
  c.values[CurrentCopyBytes].store(s.copyCache.pinned_bytes(), std::memory_order_relaxed);
}

void reset_stats() {
  // The loop relies on the order of StatIndex: counters before PendingLoads are zeroed, while
  // PendingLoads and those after it keep their values.
  for (uint32_t i = 0; i < PendingLoads; ++i) stats().values[i].store(0, std::memory_order_relaxed);
}

void print_stats_line() {
  // Read once, at the first frame end.
  static const std::optional<uint64_t> interval = stats_interval(std::getenv("VASK_TEX_STATS"));
  const uint64_t frame = state().frameCount;
  // The interval is at least 1, so the remainder is always defined; 60 prints on frames divisible
  // by 60.
  if (!interval || frame % *interval != 0) return;
  const std::string summary = stats_summary();
  gfx::log_texture_stats(frame, summary.c_str());
}

}  // namespace detail

using namespace detail;

// An unset variable turns the line off. A set one always gives an interval: "60" gives 60, while
// "0", "-5" or a word without digits gives 1.
std::optional<uint64_t> stats_interval(const char* env) {
  if (env == nullptr) return std::nullopt;
  const long value = std::strtol(env, nullptr, 10);
  return value < 1 ? 1 : static_cast<uint64_t>(value);
}

// Reads the live containers without a lock, so it belongs on the thread that owns CacheState.
std::string stats_summary() {
  const CacheCounts counts = cache_counts();
  const TextureStats st = texture_stats();
  constexpr double kMiB = 1048576.0;
  return fmt::format(
      "texobj caches {}, tlut caches {} (static users {}), dynamic palettes {} (+{} spare), content cache {} entries "
      "{:.1f} MiB, copy cache {} entries {:.1f} MiB (pinned {:.1f} MiB), copy dests {}, source keys {}",
      counts.textureObjects, counts.tlutRecords, counts.staticUsers, counts.dynamicPalettes, counts.spares,
      st.contentCacheEntries, st.contentCacheBytes / kMiB, st.copyCacheEntries, st.copyCacheBytes / kMiB,
      st.currentCopyBytes / kMiB, g_gxState.copyTextures.size(), counts.sourceKeys);
}

CacheCounts cache_counts() {
  const CacheState& s = state();
  CacheCounts counts;
  counts.textureObjects = s.textureObjects.size();
  counts.tlutRecords = s.tluts.size();
  for (const auto& [id, record] : s.tluts) counts.staticUsers += record.staticTextureUsers.size();
  counts.dynamicPalettes = s.dynamicPalettes.size();
  counts.spares = s.spares.size();
  counts.sourceKeys = s.sourceKeys.size();
  // Pinned entries are included here, unlike in ContentCacheEntries.
  counts.contentEntries = s.contentCache.size();
  return counts;
}

}  // namespace doredo::gx::texture
