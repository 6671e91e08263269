// Bind groups by id and samplers by description. Draws are recorded on one thread and
// encoded later on the render worker, so they name their bind groups by a 64-bit id; a
// bind group no frame has asked for in a while is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

inline constexpr uint32_t BindGroupCacheRetainFrames = 32;
inline constexpr uint32_t BindGroupCacheSweepPeriod = 16;

// The id of the bind group for this descriptor, creating it on first use. The id hashes
// the layout, the entry count and the entries' raw bytes (not the label), so callers build
// their entries zero-initialised.
BindGroupRef bind_group_ref(const WGPUBindGroupDescriptor& descriptor);
// The cached bind group with a new reference; empty for an id that is not (or no longer)
// cached.
wgpu::BindGroup find_bind_group(BindGroupRef id);
// One sampler per distinct description (label and chain aside), kept for the whole run.
wgpu::Sampler sampler_ref(const WGPUSamplerDescriptor& descriptor);

BindGroupRef bind_group_id(const WGPUBindGroupDescriptor& descriptor);
uint64_t sampler_id(const WGPUSamplerDescriptor& descriptor);

namespace detail {

// Once per frame on the render worker: on every 16th frame, drops the bind groups unused
// for more than 32 frames.
void expire_cached_bind_groups();
void clear_bind_group_cache();
// Releases every bind group and sampler; before the device goes.
void shutdown_resource_cache();

size_t cached_bind_group_count();
size_t cached_sampler_count();

}  // namespace detail
}  // namespace doredo::gfx
