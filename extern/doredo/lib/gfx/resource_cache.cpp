/*
 * Caches bind groups and samplers under a hash of their descriptors, so equal descriptions share
 * one device object. bind_group_ref creates or refreshes a group and returns its id, which
 * find_bind_group later turns back into the object. A periodic sweep drops bind groups that have
 * gone unused, while samplers stay until shutdown. Each cache has its own mutex.
 */
#include "doredo/gfx/resource_cache.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <xxhash.h>

#include "doredo/gfx/frame_state.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace doredo::gfx {

namespace {

// The frame is renewed by bind_group_ref only; looking a group up with find_bind_group does not
// keep it from expiring.
struct CachedBindGroup {
  wgpu::BindGroup bindGroup;
  uint32_t lastUsedFrame = 0;
};

std::mutex g_bindGroupCacheMutex;
std::unordered_map<BindGroupRef, CachedBindGroup> g_cachedBindGroups;
std::mutex g_samplerCacheMutex;
std::unordered_map<uint64_t, wgpu::Sampler> g_cachedSamplers;

// The part of a sampler description that makes samplers differ: addressModeU up to and
// including maxAnisotropy.
constexpr size_t kSamplerKeyStart = offsetof(WGPUSamplerDescriptor, addressModeU);
constexpr size_t kSamplerKeyEnd = offsetof(WGPUSamplerDescriptor, maxAnisotropy) + sizeof(uint16_t);
// The range is hashed as raw bytes. Six enums, two floats, another enum and a 16-bit value make 24
// + 8 + 4 + 2 = 38, so there is no padding inside it.
static_assert(kSamplerKeyEnd - kSamplerKeyStart == 38);
static_assert(sizeof(WGPUBindGroupEntry) == 56);

}  // namespace

// The layout and entry count seed the hash of the entries; the label plays no part. Entries are
// hashed in order with their padding, so they should be built from zeroed structs for equal ones
// to give equal ids.
BindGroupRef bind_group_id(const WGPUBindGroupDescriptor& descriptor) {
  std::array<uint8_t, 16> head{};
  const WGPUBindGroupLayout layout = descriptor.layout;
  const uint64_t count = descriptor.entryCount;
  std::memcpy(head.data(), &layout, sizeof layout);
  std::memcpy(head.data() + 8, &count, sizeof count);
  const uint64_t seed = XXH3_64bits_withSeed(head.data(), head.size(), 0);
  const size_t bytes = descriptor.entries != nullptr ? descriptor.entryCount * sizeof(WGPUBindGroupEntry) : 0;
  return XXH3_64bits_withSeed(descriptor.entries, bytes, seed);
}

uint64_t sampler_id(const WGPUSamplerDescriptor& descriptor) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&descriptor);
  return XXH3_64bits_withSeed(bytes + kSamplerKeyStart, kSamplerKeyEnd - kSamplerKeyStart, 0);
}

BindGroupRef bind_group_ref(const WGPUBindGroupDescriptor& descriptor) {
  const BindGroupRef id = bind_group_id(descriptor);
  std::lock_guard<std::mutex> lock(g_bindGroupCacheMutex);
  auto it = g_cachedBindGroups.find(id);
  if (it != g_cachedBindGroups.end()) {
    it->second.lastUsedFrame = current_frame();
    return id;
  }
  // Created under the lock, so two threads asking for the same id cannot both create it.
  wgpu::BindGroup bindGroup = wgpu::BindGroup::Acquire(
      doredo::webgpu::api().wgpuDeviceCreateBindGroup(doredo::webgpu::device().Get(), &descriptor));
  g_cachedBindGroups.emplace(id, CachedBindGroup{std::move(bindGroup), current_frame()});
  return id;
}

// Gives an empty wrapper for an unknown or expired id. Otherwise the returned copy holds its own
// reference, and a later sweep cannot free the group while it is in use.
wgpu::BindGroup find_bind_group(BindGroupRef id) {
  std::lock_guard<std::mutex> lock(g_bindGroupCacheMutex);
  auto it = g_cachedBindGroups.find(id);
  return it != g_cachedBindGroups.end() ? it->second.bindGroup : wgpu::BindGroup{};
}

wgpu::Sampler sampler_ref(const WGPUSamplerDescriptor& descriptor) {
  const uint64_t id = sampler_id(descriptor);
  std::lock_guard<std::mutex> lock(g_samplerCacheMutex);
  auto it = g_cachedSamplers.find(id);
  if (it == g_cachedSamplers.end()) {
    wgpu::Sampler sampler = wgpu::Sampler::Acquire(
        doredo::webgpu::api().wgpuDeviceCreateSampler(doredo::webgpu::device().Get(), &descriptor));
    it = g_cachedSamplers.emplace(id, std::move(sampler)).first;
  }
  return it->second;
}

namespace detail {

void expire_cached_bind_groups() {
  std::lock_guard<std::mutex> lock(g_bindGroupCacheMutex);
  const uint32_t frame = current_frame();
  if (g_cachedBindGroups.empty() || frame == NoFrame || frame % BindGroupCacheSweepPeriod != 0) {
    return;
  }
  // The unsigned difference stays right when the frame counter wraps: last use 4294967290 and
  // frame 4 give 10.
  std::erase_if(g_cachedBindGroups,
                [frame](const auto& entry) { return frame - entry.second.lastUsedFrame > BindGroupCacheRetainFrames; });
}

void clear_bind_group_cache() {
  std::lock_guard<std::mutex> lock(g_bindGroupCacheMutex);
  g_cachedBindGroups.clear();
}

void shutdown_resource_cache() {
  // Takes and releases the bind group lock before the sampler lock is taken, so the two are never
  // held together.
  clear_bind_group_cache();
  std::lock_guard<std::mutex> lock(g_samplerCacheMutex);
  g_cachedSamplers.clear();
}

size_t cached_bind_group_count() {
  std::lock_guard<std::mutex> lock(g_bindGroupCacheMutex);
  return g_cachedBindGroups.size();
}

size_t cached_sampler_count() {
  std::lock_guard<std::mutex> lock(g_samplerCacheMutex);
  return g_cachedSamplers.size();
}

}  // namespace detail
}  // namespace doredo::gfx
