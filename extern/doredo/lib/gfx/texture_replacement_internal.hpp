// The texture-pack service's shared records: the registry with its cache (one mutex), the
// load snapshots and the calls into the GX cache that wait until that mutex is released.
// Lock order: the registry, then the job queue or a read guard, never the reverse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/texture_convert.hpp"
#include "doredo/gfx/texture_replacement.hpp"
#include "doredo/gfx/texture_replacement_loading.hpp"
#include "doredo/log.hpp"

namespace doredo::texture {
// The replacement textures' sources log under one module.
inline constexpr Module Log("doredo::texture");
}  // namespace doredo::texture

namespace doredo::texture::detail {

enum class Tier : uint32_t { Thumbnail = 0, Full = 1 };

struct ReplacementEntry {
  uint64_t id = 0;
  int32_t priority = 0;
  uint64_t sequence = 0;
  EntryKind kind = EntryKind::Raw;
  std::span<const uint8_t> bytes;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t mipCount = 1;
  uint32_t gxFormat = 0;
  std::string label;
  std::filesystem::path path;
  std::string virtualPath;
  VirtualFileSource source;
  std::shared_ptr<VirtualReadState> virtualReadState;
  std::shared_ptr<const gfx::ConvertedTexture> thumbnail;
  bool thumbnailIncludesBase = false;
};

struct EntryLoadSnapshot {
  ReplacementKey key;
  uint64_t id = 0;
  EntryKind kind = EntryKind::Raw;
  std::string label;
  std::filesystem::path path;
  std::string virtualPath;
  VirtualFileSource source;
  std::shared_ptr<VirtualReadState> virtualReadState;
};

struct SelectedCache {
  gfx::TextureHandle handle;
  uint64_t id = 0;
  uint64_t bytes = 0;
  // When it was last drawn (the registry's use clock): the least recent goes first.
  uint64_t lastUse = 0;
  Tier tier = Tier::Full;
};

// Calls into the GX cache gathered while the registry lock is held and made after it is
// released: the cache calls us from inside its own lookup, and may hold its own locks.
struct DeferredCalls {
  std::vector<uint64_t> invalidated;
  bool clearStatic = false;
  ~DeferredCalls() { run(); }
  void run();
};

// A runtime key's last cached whole texture. The node shares one cache line with its own
// use count, and a draw is given the texture through that count (an aliasing handle): the
// draw of a known texture reads and writes this line and no other, where a copy of the
// texture's handle would write the texture's count, a second miss behind the first. Its
// use stamp is kept here and folded into the cache before the cache is changed or walked.
struct MemoHit {
  TextureSourceKey key;
  gfx::TextureRef* texture = nullptr;
  uint64_t id = 0;
  // Below the first line: written on a hit, read only when folded.
  uint64_t lastUse = 0;
  gfx::TextureHandle handle;
};
static_assert(offsetof(MemoHit, lastUse) == 48, "a node's count and its first 48 bytes fill one line");
using MemoHitNode = std::shared_ptr<MemoHit>;
// A node whose count and first fields share a cache line.
MemoHitNode make_memo_hit(const TextureSourceKey& key, const gfx::TextureHandle& handle, uint64_t id, uint64_t lastUse);
struct MemoHitHash {
  using is_transparent = void;
  size_t operator()(const TextureSourceKey& key) const { return absl::Hash<TextureSourceKey>{}(key); }
  size_t operator()(const MemoHitNode& hit) const { return (*this)(hit->key); }
};
struct MemoHitEq {
  using is_transparent = void;
  static const TextureSourceKey& key_of(const TextureSourceKey& key) { return key; }
  static const TextureSourceKey& key_of(const MemoHitNode& hit) { return hit->key; }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return key_of(a) == key_of(b);
  }
};

struct Registry {
  std::mutex mutex;
  absl::flat_hash_map<ReplacementKey, std::vector<ReplacementEntry>, ReplacementKeyHash> entries;
  uint64_t nextId = 1;
  uint64_t nextSequence = 1;
  uint32_t sourceEntryCount = 0;
  absl::flat_hash_map<ReplacementKey, SelectedCache, ReplacementKeyHash> cache;
  uint64_t useClock = 0;
  // Bumped by every change to the entries or the cache (after fold_memo_locked). A texture
  // drawn every frame is then found by its runtime key in one probe: the whole texture it
  // was last given, still cached while the generation holds (its record cannot have moved
  // or gone since).
  uint64_t generation = 1;
  uint64_t memoGeneration = 0;
  absl::flat_hash_set<MemoHitNode, MemoHitHash, MemoHitEq> memo;
  uint64_t cacheBytes = 0;
  uint64_t cacheBudget = gfx::texture_replacement::ReplacementCacheBudgetBytes;
  absl::flat_hash_set<uint64_t> failed;
  absl::flat_hash_set<TextureSourceKey> reportedHits;
  absl::flat_hash_set<TextureSourceKey> reportedMisses;
};
Registry& registry();

const GXTlutObj_* tlut_slot(uint32_t slot);
bool source_in_region(const void* data, uint64_t size);
bool dumps_allowed();

// With the registry lock held.
ReplacementRegistration register_file_replacement(const TextureSourceKey& key, std::filesystem::path path,
                                                  const ReplacementOptions& options, DeferredCalls& calls);
ReplacementEntry* find_entry_locked(const ReplacementKey& key, uint64_t id);
ReplacementEntry* find_selected_entry_locked(const ReplacementKey& key);
std::optional<ReplacementKey> find_source_replacement_key_locked(const TextureSourceKey& key);
void cache_replacement_locked(const ReplacementKey& key, uint64_t id, gfx::TextureHandle handle, Tier tier,
                              DeferredCalls& calls);
void erase_cache_locked(const ReplacementKey& key);
// Before the cache changes: the draws' stamps kept in the memo go to the cache, and the memo
// is emptied for the next generation.
void fold_memo_locked();
// Tests: a smaller cache budget (0 restores the real one).
void set_cache_budget_for_tests(uint64_t bytes);
uint64_t cache_bytes_for_tests();

// Loads; the queue functions are called with the registry lock held.
EntryLoadSnapshot snapshot_entry(const ReplacementKey& key, const ReplacementEntry& entry);
void queue_full_load(EntryLoadSnapshot snapshot);
void queue_thumbnail_load(EntryLoadSnapshot snapshot);
void cancel_queued_jobs(uint64_t id);
void cancel_virtual_entry_locked(const ReplacementEntry& entry,
                                 std::vector<std::shared_ptr<VirtualReadState>>& waitStates);
void wait_for_virtual_reads(const std::vector<std::shared_ptr<VirtualReadState>>& waitStates);
bool is_dds_entry(const EntryLoadSnapshot& snapshot);
bool is_dds_entry(const ReplacementEntry& entry);
std::optional<gfx::dds::MipTail> load_thumbnail(const EntryLoadSnapshot& snapshot);
gfx::TextureHandle create_converted_texture_handle(const EntryLoadSnapshot& snapshot,
                                                   const gfx::ConvertedTexture& texture);
void stop_streaming();

// The four calls of the GX texture cache, kept apart from the rest of the service so that
// the cache's tests can link their own in their place.
std::optional<gfx::texture_replacement::ReplacementResult> pointer_lookup(const GXTexObj_& obj);
std::optional<gfx::texture_replacement::ReplacementResult> source_lookup(const GXTexObj_& obj,
                                                                         const TextureSourceKey& key);
bool source_key_wanted();
gfx::texture_replacement::StreamingStats stream_frame();

}  // namespace doredo::texture::detail
