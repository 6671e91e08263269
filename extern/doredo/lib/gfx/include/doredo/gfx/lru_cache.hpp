// A cache of GPU objects bounded by bytes: the least recently used unpinned entry goes
// first when the budget is exceeded, and entries unused for a number of cache frames are
// swept. Pinned entries (a texture something holds right now) cost no budget and are never
// evicted. The GX texture cache keeps its content textures and frame-buffer copies in it,
// the frame recorder its off-screen targets. Not thread-safe: each instance has one owner.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <utility>

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>

namespace doredo::gfx {

struct LruCacheLimits {
  uint64_t bytes = 0;  // budget of the unpinned entries
  std::optional<uint64_t> idleFrames;  // unpinned entries older than this are swept
  uint64_t sweepFrames = 1;  // the sweep runs on cache frames that are multiples of this
};

// Render targets and copy textures: 64 MiB, idle after 32 cache frames, swept every 16.
inline constexpr LruCacheLimits RenderTextureCacheLimits{67108864, 32, 16};

template <typename Key, typename Value, typename Hash = absl::Hash<Key>>
class LruCache {
 public:
  struct Entry {
    Key key;
    Value value;
    uint64_t bytes = 0;
    uint64_t lastUsedFrame = 0;
    bool pinned = false;
  };
  using Iterator = typename std::list<Entry>::iterator;
  using OnEvict = std::function<void(Value&)>;

  explicit LruCache(LruCacheLimits limits, OnEvict onEvict = {}) : m_limits(limits), m_onEvict(std::move(onEvict)) {}
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // On a hit the entry becomes the most recently used of this cache frame.
  Entry* find(const Key& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return nullptr;
    Iterator entry = it->second;
    entry->lastUsedFrame = m_frame;
    m_lru.splice(m_lru.begin(), m_lru, entry);
    return &*entry;
  }
  // Whether the key is cached, without touching the entry.
  bool contains(const Key& key) const { return m_entries.contains(key); }

  // Replaces an entry of the same key; an entry larger than the whole budget goes again
  // at once. Then trims.
  void insert(const Key& key, Value value, uint64_t bytes) {
    remove_key(key);
    m_lru.push_front(Entry{key, std::move(value), bytes, m_frame, false});
    m_entries.emplace(key, m_lru.begin());
    m_bytes += bytes;
    if (bytes > m_limits.bytes) {
      erase(m_lru.begin());
    }
    trim();
  }
  // Replaces an entry of the same key with a pinned one; no trimming.
  Value& insert_pinned(const Key& key, Value value, uint64_t bytes) {
    remove_key(key);
    m_lru.push_front(Entry{key, std::move(value), bytes, m_frame, true});
    m_entries.emplace(key, m_lru.begin());
    m_bytes += bytes;
    m_pinnedBytes += bytes;
    ++m_pinnedCount;
    return m_lru.front().value;
  }

  void pin(Entry& entry) {
    if (entry.pinned) return;
    entry.pinned = true;
    m_pinnedBytes += entry.bytes;
    ++m_pinnedCount;
  }
  // An entry larger than the budget goes at once; then trims.
  void unpin(const Key& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !it->second->pinned) return;
    Iterator entry = it->second;
    entry->pinned = false;
    m_pinnedBytes -= entry->bytes;
    --m_pinnedCount;
    if (entry->bytes > m_limits.bytes) erase(entry);
    trim();
  }

  void erase(Iterator entry) {
    if (m_onEvict) m_onEvict(entry->value);
    m_bytes -= entry->bytes;
    if (entry->pinned) {
      m_pinnedBytes -= entry->bytes;
      --m_pinnedCount;
    }
    m_entries.erase(entry->key);
    m_lru.erase(entry);
  }
  bool remove_key(const Key& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    erase(it->second);
    return true;
  }
  // Removes every entry the predicate picks, pinned or not.
  template <typename Pred>
  void erase_if(Pred pred) {
    for (auto it = m_lru.begin(); it != m_lru.end();) {
      auto next = std::next(it);
      if (pred(*it)) erase(it);
      it = next;
    }
  }

  // Erases least recently used unpinned entries while the unpinned bytes exceed the budget.
  void trim() {
    while (m_bytes - m_pinnedBytes > m_limits.bytes) {
      auto it = m_lru.end();
      bool found = false;
      while (it != m_lru.begin()) {
        --it;
        if (!it->pinned) {
          found = true;
          break;
        }
      }
      if (!found) return;
      erase(it);
    }
  }
  void set_budget(uint64_t bytes) {
    m_limits.bytes = bytes;
    trim();
  }
  // The frame step: advances the cache frame and, on sweep frames, erases unpinned entries
  // idle for longer than the limit. Without an idle limit nothing happens.
  void sweep() {
    if (!m_limits.idleFrames) return;
    ++m_frame;
    if (m_limits.sweepFrames == 0 || m_frame % m_limits.sweepFrames != 0) return;
    const uint64_t idle = *m_limits.idleFrames;
    auto it = m_lru.end();
    while (it != m_lru.begin()) {
      --it;
      if (m_frame - it->lastUsedFrame <= idle) return;
      if (!it->pinned) {
        erase(it);
        it = m_lru.end();
      }
    }
  }
  // Removes every entry front to back; the cache frame starts again at 0.
  void clear() {
    while (!m_lru.empty()) erase(m_lru.begin());
    m_frame = 0;
  }

  const LruCacheLimits& limits() const { return m_limits; }
  size_t size() const { return m_lru.size(); }
  uint64_t frame() const { return m_frame; }
  uint64_t bytes() const { return m_bytes; }
  uint64_t pinned_bytes() const { return m_pinnedBytes; }
  size_t pinned_count() const { return m_pinnedCount; }
  // Most recently used first.
  const std::list<Entry>& entries() const { return m_lru; }

 private:
  LruCacheLimits m_limits;
  OnEvict m_onEvict;
  std::list<Entry> m_lru;
  absl::flat_hash_map<Key, Iterator, Hash> m_entries;
  uint64_t m_frame = 0;
  uint64_t m_bytes = 0;
  uint64_t m_pinnedBytes = 0;
  size_t m_pinnedCount = 0;
};

}  // namespace doredo::gfx
