/*
 * Serves texture replacements by the address of the texture data and publishes finished ones when
 * process_streaming runs. An entry starts with a null texture, finish_loading only queues the real
 * one, and the next process_streaming installs it and invalidates the texture cache. The map and
 * the queue share one mutex; the lookup counter is atomic and is read without it.
 */
#include "fakes/texture_replacement_fake.hpp"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "doredo/gfx/texture.hpp"
#include "doredo/gx/texture.hpp"

namespace replacement_fake {
namespace {

struct Replacement {
  uint64_t id = 0;
  doredo::gfx::TextureHandle texture;  // null while loading
};

std::mutex g_mutex;
std::map<const void*, Replacement> g_byData;
std::vector<std::pair<uint64_t, doredo::gfx::TextureHandle>> g_finished;
std::atomic<uint64_t> g_lookups{0};

}  // namespace

void reset() {
  std::lock_guard lock(g_mutex);
  g_byData.clear();
  g_finished.clear();
  g_lookups = 0;
}

void add(const void* data, uint64_t id) {
  std::lock_guard lock(g_mutex);
  // Adding an address again puts it back to loading.
  g_byData[data] = {id, nullptr};
}

void finish_loading(uint64_t id, doredo::gfx::TextureHandle texture) {
  std::lock_guard lock(g_mutex);
  g_finished.emplace_back(id, std::move(texture));
}

uint64_t lookups() { return g_lookups.load(); }

}  // namespace replacement_fake

namespace doredo::gfx::texture_replacement {

using namespace replacement_fake;

std::optional<ReplacementResult> find_pointer_replacement(const GXTexObj_& obj) {
  ++g_lookups;
  std::lock_guard lock(g_mutex);
  auto it = g_byData.find(obj.data);
  if (it == g_byData.end()) return std::nullopt;
  // The texture is null while the entry loads, so a result does not yet mean there is something to
  // show.
  return ReplacementResult{it->second.texture, it->second.id};
}

std::optional<ReplacementResult> find_source_replacement(const GXTexObj_&, const texture::TextureSourceKey&) {
  return std::nullopt;
}

bool should_build_source_key() { return false; }

StreamingStats process_streaming() {
  std::vector<std::pair<uint64_t, TextureHandle>> finished;
  StreamingStats stats;
  {
    std::lock_guard lock(g_mutex);
    finished.swap(g_finished);
    // Counted before the finished textures go in, so one published by this call still counts as
    // pending.
    for (const auto& [data, r] : g_byData) {
      if (!r.texture) ++stats.pendingLoads;
    }
    for (auto& [id, texture] : finished) {
      // Walks the whole map because several addresses may share an id.
      for (auto& [data, r] : g_byData) {
        if (r.id == id) r.texture = texture;
      }
    }
  }
  // Runs after the lock is released: a lookup reached from these calls would lock the same
  // non-recursive mutex.
  for (auto& [id, texture] : finished) {
    ++stats.publishes;
    stats.publishBytes += texture ? texture->statsBytes : 0;
    doredo::gx::texture::invalidate_replacement(id);
    doredo::gx::texture::invalidate_bindings();
  }
  return stats;
}

}  // namespace doredo::gfx::texture_replacement
