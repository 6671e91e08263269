// The texture-pack registry, the lookups the GX texture cache makes, the cache of the
// selected replacements' GPU textures and the report mode of pack authors.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

#include "doredo/config.h"
#include "doredo/gfx/dds_io.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_format.hpp"
#include "doredo/io.hpp"
#include "doredo/log.hpp"
#include "texture_replacement_internal.hpp"

namespace doredo::texture {
namespace detail {
namespace {

// Holds every registered replacement under its key, picks the one that applies, and bounds the GPU
// textures made from them by a byte budget. The register and unregister functions take the
// registry mutex, change the entry lists and pass through the cache and memo invalidation, so a
// later lookup has to choose again. Calls back into the GX cache are gathered in a DeferredCalls
// that is declared before the lock, so its destructor makes them after the mutex is released.
// Functions ending in `_locked` expect the caller to hold that mutex already.
std::mutex s_hooksMutex;
gfx::texture_replacement::CacheHooks s_hooks;

// Returns a copy, so a hook is called with this mutex released and may itself come back here.
gfx::texture_replacement::CacheHooks hooks() {
  std::lock_guard lock(s_hooksMutex);
  return s_hooks;
}

// Alternative 0 is the pointer key and 1 the source key; the order of the variant's alternatives
// matters here.
bool is_source_key(const ReplacementKey& key) { return key.index() == 1; }


}  // namespace

Registry& registry() {
  static Registry* r = new Registry();  // lives to the end of the process, past every static
  return *r;
}

// Runs from the destructor, and clears its lists at the end so that an explicit call beforehand
// does not make the hooks run twice. With two evicted ids the cache gets two invalidateReplacement
// calls but a single invalidateBindings after them.
void DeferredCalls::run() {
  if (invalidated.empty() && !clearStatic) return;
  const gfx::texture_replacement::CacheHooks h = hooks();
  for (uint64_t id : invalidated) {
    if (h.invalidateReplacement != nullptr) h.invalidateReplacement(id);
  }
  if (!invalidated.empty() && h.invalidateBindings != nullptr) h.invalidateBindings();
  if (clearStatic && h.clearStaticTextureCache != nullptr) h.clearStaticTextureCache();
  invalidated.clear();
  clearStatic = false;
}

// The slot is checked before the hook sees it: 0 to 19 pass, and 20 or more gives null, as does a
// hook that is not set.
const GXTlutObj_* tlut_slot(uint32_t slot) {
  const auto h = hooks();
  return slot < 20 && h.tlutSlot != nullptr ? h.tlutSlot(slot) : nullptr;
}

// Without a hook there is no region to test against, so every source counts as inside.
bool source_in_region(const void* data, uint64_t size) {
  const auto h = hooks();
  return h.sourceInRegion == nullptr || h.sourceInRegion(data, size);
}

bool dumps_allowed() { return g_config.allowTextureDumps; }

// The pointer leads into the key's vector: it holds only while the lock is held and no entry is
// added to or removed from that list.
ReplacementEntry* find_entry_locked(const ReplacementKey& key, uint64_t id) {
  auto it = registry().entries.find(key);
  if (it == registry().entries.end()) return nullptr;
  for (ReplacementEntry& e : it->second) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

// The highest priority wins, and among equals the latest registered. Given priority 5 with
// sequence 1, priority 5 with sequence 4 and priority 2 with sequence 9, the entry with sequence 4
// is chosen.
ReplacementEntry* find_selected_entry_locked(const ReplacementKey& key) {
  auto it = registry().entries.find(key);
  if (it == registry().entries.end()) return nullptr;
  ReplacementEntry* best = nullptr;
  for (ReplacementEntry& e : it->second) {
    if (best == nullptr || e.priority > best->priority ||
        (e.priority == best->priority && e.sequence > best->sequence)) {
      best = &e;
    }
  }
  return best;
}

// Tries the exact key, then any palette, then any texture hash, and returns the key the entries
// are stored under, which may differ from the one asked for. The last attempt starts again from
// the original key, so it still requires the original palette hash.
std::optional<ReplacementKey> find_source_replacement_key_locked(const TextureSourceKey& key) {
  const auto& entries = registry().entries;
  if (entries.contains(ReplacementKey(key))) return ReplacementKey(key);
  if (key.hasTlut) {
    TextureSourceKey wild = key;
    wild.tlutHash = kReplacementWildcardTlutHash;
    if (entries.contains(ReplacementKey(wild))) return ReplacementKey(wild);
  }
  TextureSourceKey wild = key;
  wild.textureHash = kReplacementWildcardTextureHash;
  if (entries.contains(ReplacementKey(wild))) return ReplacementKey(wild);
  return std::nullopt;
}

void erase_cache_locked(const ReplacementKey& key) {
  Registry& r = registry();
  // Every change of the entries comes through here: a runtime key may now find another one.
  fold_memo_locked();
  // The fold must come first: it carries the draw stamps over only while memoGeneration equals
  // generation. The bump happens even when nothing is cached under this key, since a new exact
  // entry can take over from a wildcard one cached under another key.
  ++r.generation;
  auto it = r.cache.find(key);
  if (it == r.cache.end()) return;
  r.cacheBytes -= std::min(r.cacheBytes, it->second.bytes);
  r.cache.erase(it);
}

namespace {

// Nodes start on a cache line, so that the count at the start of the allocation and the
// key, texture and id after it are read in one.
template <typename T>
struct LineAllocator {
  using value_type = T;
  LineAllocator() = default;
  // allocate_shared rebinds the allocator to its own node type, which needs this conversion.
  template <typename U>
  LineAllocator(const LineAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{64})); }
  // Memory from the aligned operator new has to go back through the aligned delete with the same
  // alignment.
  void deallocate(T* p, size_t) { ::operator delete (p, std::align_val_t{64}); }
  template <typename U>
  bool operator==(const LineAllocator<U>&) const {
    return true;
  }
};

}  // namespace

// The raw texture pointer stays valid because the same node also holds a handle to that texture.
MemoHitNode make_memo_hit(const TextureSourceKey& key, const gfx::TextureHandle& handle, uint64_t id,
                          uint64_t lastUse) {
  return std::allocate_shared<MemoHit>(LineAllocator<MemoHit>{}, MemoHit{key, handle.get(), id, lastUse, handle});
}

void fold_memo_locked() {
  Registry& r = registry();
  if (r.memoGeneration == r.generation && !r.memo.empty()) {
    // A memo entry holds the very handle that its cache entry holds.
    absl::flat_hash_map<const gfx::TextureRef*, uint64_t> used;
    used.reserve(r.memo.size());
    for (const MemoHitNode& hit : r.memo) {
      // Several runtime keys can share one texture through a wildcard entry, so the latest stamp
      // counts: 7 and 12 give 12. A texture seen for the first time starts at 0.
      uint64_t& stamp = used[hit->texture];
      stamp = std::max(stamp, hit->lastUse);
    }
    for (auto& [key, cached] : r.cache) {
      if (auto it = used.find(cached.handle.get()); it != used.end()) {
        cached.lastUse = std::max(cached.lastUse, it->second);
      }
    }
  }
  r.memo.clear();
  r.memoGeneration = r.generation;
}

// Replaces whatever was cached under the key; a null handle only drops the old texture. Ids
// evicted to meet the budget are added to `calls` for the GX cache to hear of after unlocking.
void cache_replacement_locked(const ReplacementKey& key, uint64_t id, gfx::TextureHandle handle, Tier tier,
                              DeferredCalls& calls) {
  Registry& r = registry();
  erase_cache_locked(key);
  if (!handle) return;
  const uint64_t bytes =
      gfx::calc_texture_size(handle->format, handle->size.width, handle->size.height, handle->mipCount);
  fold_memo_locked();
  ++r.generation;
  r.cache.emplace(key, SelectedCache{std::move(handle), id, bytes, ++r.useClock, tier});
  r.cacheBytes += bytes;
  // The least recently drawn go first. Finding it walks the cache, but only a new texture
  // over the budget does that, and its upload costs far more; the draws of every frame only
  // set their stamp.
  while (r.cacheBytes > r.cacheBudget && !r.cache.empty()) {
    // With a budget of 100, textures of 60 (stamp 3) and 30 (stamp 5) and a new one of 50 make
    // 140; dropping the 60 leaves 80 and the loop ends. The new texture has a fresh stamp, so
    // older ones go before it, but one larger than the whole budget is evicted too.
    auto victim = r.cache.begin();
    for (auto it = r.cache.begin(); it != r.cache.end(); ++it) {
      if (it->second.lastUse < victim->second.lastUse) victim = it;
    }
    // Copied out because the record is gone after the erase.
    const uint64_t victimId = victim->second.id;
    r.cacheBytes -= std::min(r.cacheBytes, victim->second.bytes);
    r.cache.erase(victim);
    if (victimId != 0) calls.invalidated.push_back(victimId);
  }
}

// Evicts nothing by itself: the new budget is applied the next time a texture is cached.
void set_cache_budget_for_tests(uint64_t bytes) {
  std::lock_guard lock(registry().mutex);
  registry().cacheBudget = bytes != 0 ? bytes : gfx::texture_replacement::ReplacementCacheBudgetBytes;
}

uint64_t cache_bytes_for_tests() {
  std::lock_guard lock(registry().mutex);
  return registry().cacheBytes;
}

namespace {

ReplacementRegistration add_entry_locked(const ReplacementKey& key, ReplacementEntry entry,
                                         const ReplacementOptions& options, DeferredCalls& calls) {
  Registry& r = registry();
  // Ids start at 1, which leaves 0 to mean no registration; the unregister functions skip it.
  entry.id = r.nextId++;
  entry.priority = options.priority;
  entry.sequence = r.nextSequence++;
  std::vector<ReplacementEntry>& list = r.entries[key];
  list.push_back(std::move(entry));
  const ReplacementEntry& added = list.back();
  // This count lets lookups skip building a source key when only pointer keys are registered.
  if (is_source_key(key)) ++r.sourceEntryCount;
  // Only DDS files have thumbnails: a PNG's snapshot would be copied to be dropped.
  if (added.kind != EntryKind::Raw && is_dds_entry(added)) queue_thumbnail_load(snapshot_entry(key, added));
  erase_cache_locked(key);
  calls.clearStatic = true;
  return {added.id, key};
}

std::string file_label(const std::filesystem::path& path) {
  std::string name;
  try {
    name = io::fs_path_to_string(path.filename());
  } catch (const std::exception&) {
    name = path.filename().string();
  }
  return fmt::format("TextureReplacement {}", name);
}

// Returns false for an unknown key or id, so removing the same registration twice changes nothing.
// Reads and queued jobs are cancelled while the entry still exists, and the states to wait for go
// to `waits`, for the caller to wait on after unlocking.
bool unregister_locked(const ReplacementRegistration& reg, std::vector<std::shared_ptr<VirtualReadState>>& waits) {
  Registry& r = registry();
  auto it = r.entries.find(reg.key);
  if (it == r.entries.end()) return false;
  auto entry =
      std::find_if(it->second.begin(), it->second.end(), [&](const ReplacementEntry& e) { return e.id == reg.id; });
  if (entry == it->second.end()) return false;
  cancel_virtual_entry_locked(*entry, waits);
  cancel_queued_jobs(entry->id);
  if (is_source_key(reg.key) && r.sourceEntryCount > 0) --r.sourceEntryCount;
  r.failed.erase(entry->id);
  erase_cache_locked(reg.key);
  it->second.erase(entry);
  // An empty list must not stay behind: the has_replacement lookups take the mere presence of a
  // key as a replacement.
  if (it->second.empty()) r.entries.erase(it);
  return true;
}

}  // namespace

ReplacementRegistration register_file_replacement(const TextureSourceKey& key, std::filesystem::path path,
                                                  const ReplacementOptions& options, DeferredCalls& calls) {
  ReplacementEntry entry;
  entry.kind = EntryKind::File;
  // Must precede the next line, which moves the path away.
  entry.label = file_label(path);
  entry.path = std::move(path);
  return add_entry_locked(ReplacementKey(key), std::move(entry), options, calls);
}

}  // namespace detail

using namespace detail;

ReplacementRegistration register_replacement(const ReplacementKey& key, const RawTextureReplacement& raw,
                                             const ReplacementOptions& options) {
  if (key.index() == 0 && std::get<0>(key).data == nullptr) return {};
  if (raw.bytes.empty() || raw.width == 0 || raw.height == 0 || raw.mipCount == 0) return {};
  ReplacementEntry entry;
  entry.kind = EntryKind::Raw;
  // The entry stores a span, not a copy, so the caller's pixels must outlive the registration. The
  // label, by contrast, is copied.
  entry.bytes = raw.bytes;
  entry.width = raw.width;
  entry.height = raw.height;
  entry.mipCount = raw.mipCount;
  entry.gxFormat = raw.gxFormat;
  entry.label = std::string(raw.label);
  // Declared before the lock so that it is destroyed after it; swapping the two would call the
  // hooks with the registry mutex held.
  DeferredCalls calls;
  std::lock_guard lock(registry().mutex);
  return add_entry_locked(key, std::move(entry), options, calls);
}

ReplacementRegistration register_virtual_replacement(std::string_view path, const VirtualFileSource& source,
                                                     const ReplacementOptions& options) {
  if (source.read == nullptr) return {};
  const size_t slash = path.rfind('/');
  // Only the part after the last '/' is parsed for the key: "pack/a/name.dds" gives "name.dds",
  // and a path without a slash is used whole.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::optional<TextureSourceKey> key = parse_replacement_filename(name);
  if (!key) return {};
  ReplacementEntry entry;
  entry.kind = EntryKind::Virtual;
  entry.label = fmt::format("TextureReplacement {}", name);
  entry.virtualPath = std::string(path);
  entry.source = source;
  entry.virtualReadState = std::make_shared<VirtualReadState>();
  DeferredCalls calls;
  std::lock_guard lock(registry().mutex);
  return add_entry_locked(ReplacementKey(*key), std::move(entry), options, calls);
}

// Removes the whole batch under one lock with at most one clearing of the static cache. The inner
// scope releases the mutex, the outer one runs the deferred calls, and only then are the cancelled
// reads waited for.
void unregister_replacements(std::span<const ReplacementRegistration> registrations) {
  std::vector<std::shared_ptr<VirtualReadState>> waits;
  {
    DeferredCalls calls;
    {
      std::lock_guard lock(registry().mutex);
      for (const ReplacementRegistration& reg : registrations) {
        if (reg.id != 0 && unregister_locked(reg, waits)) calls.clearStatic = true;
      }
    }
  }
  wait_for_virtual_reads(waits);
}

void unregister_replacement(const ReplacementRegistration& registration) {
  if (registration.id == 0) return;
  unregister_replacements(std::span(&registration, 1));
}

void unregister_replacements(const ReplacementGroup& group) { unregister_replacements(group.registrations); }

// Removes every entry under the key, whatever its priority or who registered it.
void unregister_replacements(const ReplacementKey& key) {
  std::vector<std::shared_ptr<VirtualReadState>> waits;
  {
    DeferredCalls calls;
    std::lock_guard lock(registry().mutex);
    Registry& r = registry();
    auto it = r.entries.find(key);
    if (it == r.entries.end()) return;
    if (is_source_key(key)) {
      r.sourceEntryCount -= std::min<uint32_t>(r.sourceEntryCount, static_cast<uint32_t>(it->second.size()));
    }
    for (const ReplacementEntry& e : it->second) {
      cancel_virtual_entry_locked(e, waits);
      cancel_queued_jobs(e.id);
      r.failed.erase(e.id);
    }
    erase_cache_locked(key);
    r.entries.erase(it);
    calls.clearStatic = true;
  }
  wait_for_virtual_reads(waits);
}

// nextId and nextSequence are left running, so a registration from before the clear cannot match
// an entry added later.
void clear_replacements() {
  std::vector<std::shared_ptr<VirtualReadState>> waits;
  {
    DeferredCalls calls;
    std::lock_guard lock(registry().mutex);
    Registry& r = registry();
    for (const auto& [key, list] : r.entries) {
      for (const ReplacementEntry& e : list) {
        cancel_virtual_entry_locked(e, waits);
        cancel_queued_jobs(e.id);
      }
    }
    fold_memo_locked();
    r.entries.clear();
    r.cache.clear();
    ++r.generation;
    r.failed.clear();
    r.reportedMisses.clear();
    r.cacheBytes = 0;
    r.sourceEntryCount = 0;
    calls.clearStatic = true;
  }
  wait_for_virtual_reads(waits);
}

bool has_replacement(const GXTexObj_* obj, const GXTlutObj_* tlut) {
  if (obj == nullptr) return false;
  if (tlut == nullptr) return gfx::texture_replacement::has_replacement(*obj);
  return gfx::texture_replacement::has_replacement(*obj, *tlut);
}

}  // namespace doredo::texture

namespace doredo::gfx::texture_replacement {

using namespace doredo::texture;
using namespace doredo::texture::detail;

// A caller that has already copied the old hooks may still call them after this returns.
void set_cache_hooks(const CacheHooks& h) {
  std::lock_guard lock(s_hooksMutex);
  s_hooks = h;
}

bool has_replacement(const GXTexObj_& obj) {
  std::lock_guard lock(registry().mutex);
  Registry& r = registry();
  if (r.entries.empty()) return false;
  // The pointer test comes first because it needs no source key to be built.
  if (obj.data != nullptr && r.entries.contains(ReplacementKey(TexturePointerKey{obj.data}))) return true;
  if (r.sourceEntryCount == 0) return false;
  return find_source_replacement_key_locked(build_source_key(obj)).has_value();
}

bool has_replacement(const GXTexObj_& obj, const GXTlutObj_& tlut) {
  std::lock_guard lock(registry().mutex);
  Registry& r = registry();
  if (r.entries.empty()) return false;
  if (obj.data != nullptr && r.entries.contains(ReplacementKey(TexturePointerKey{obj.data}))) return true;
  if (r.sourceEntryCount == 0) return false;
  std::span<const uint8_t> palette;
  // Palette entries take two bytes each, so 16 entries make a span of 32 bytes; null data leaves
  // the span empty.
  if (tlut.data != nullptr) palette = {static_cast<const uint8_t*>(tlut.data), size_t{tlut.numEntries} * 2};
  return find_source_replacement_key_locked(build_source_key_with_tlut(obj, palette)).has_value();
}

}  // namespace doredo::gfx::texture_replacement

namespace doredo::texture::detail {

// Dumps need the key even when no source replacement is registered. This takes the registry mutex,
// which is not recursive, so the caller must not hold it.
bool source_key_wanted() {
  std::lock_guard lock(registry().mutex);
  return registry().sourceEntryCount != 0 || dumps_allowed();
}

}  // namespace doredo::texture::detail
