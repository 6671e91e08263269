// The replay's redirections: while armed, a GX draw whose uniform block or vertex start has a
// blended copy binds the copy instead, found by bisection in the tables the preparation
// sorted. The immediates travel in the uniform buffer beside the block, so a draw that binds
// the blend buffer, or whose vertex start moved, gets a copy of its immediates there too;
// those copies reach the device in one write when the replay ends. Also the blend buffer and
// its bind groups on the device, and the planner's shutdown.
#include <algorithm>
#include <cstring>
#include <new>

#include "doredo/gfx/frame.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "planner.hpp"

namespace doredo::gfx::smooth_camera {
namespace {

Patch g_patch;
const BlendDevice* g_device = nullptr;

// ---- The blend buffer on the device ----

struct DawnBlend {
  wgpu::Buffer buffer;
  wgpu::BindGroup both, block, immediates;
};
DawnBlend g_dawn;

WGPUBindGroupEntry entry(uint32_t binding, WGPUBuffer buffer, uint64_t size) {
  WGPUBindGroupEntry e{};
  e.binding = binding;
  e.buffer = buffer;
  e.offset = 0;
  e.size = size;
  return e;
}

wgpu::BindGroup make_group(const char* label, WGPUBuffer block, WGPUBuffer immediates) {
  const WGPUBindGroupEntry entries[2] = {entry(0, block, MaxUniformSize), entry(1, immediates, gx::ImmediateSlotSize)};
  WGPUBindGroupDescriptor desc{};
  desc.label = {label, WGPU_STRLEN};
  desc.layout = detail::resources().uniformBindGroupLayout.Get();
  desc.entryCount = 2;
  desc.entries = entries;
  return wgpu::BindGroup::Acquire(webgpu::api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
}

void dawn_release() { g_dawn = DawnBlend{}; }

bool dawn_ensure() {
  if (g_dawn.buffer && g_dawn.both && g_dawn.block && g_dawn.immediates) return true;
  dawn_release();
  const detail::Resources& res = detail::resources();
  if (!webgpu::device() || !res.uniformBindGroupLayout || !res.uniformBuffer) return false;
  WGPUBufferDescriptor desc{};
  desc.label = {"Frame smoothing blend uniforms", WGPU_STRLEN};
  desc.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
  desc.size = BlendBufferSize;
  desc.mappedAtCreation = false;
  g_dawn.buffer = wgpu::Buffer::Acquire(webgpu::api().wgpuDeviceCreateBuffer(webgpu::device().Get(), &desc));
  if (!g_dawn.buffer) return false;
  WGPUBuffer blend = g_dawn.buffer.Get(), shared = res.uniformBuffer.Get();
  g_dawn.both = make_group("Frame smoothing blend uniform bind group", blend, blend);
  g_dawn.block = make_group("Frame smoothing blend block bind group", blend, shared);
  g_dawn.immediates = make_group("Frame smoothing blend immediates bind group", shared, blend);
  if (!g_dawn.both || !g_dawn.block || !g_dawn.immediates) {
    dawn_release();
    return false;
  }
  return true;
}

void dawn_write(uint64_t offset, const void* data, size_t size) {
  webgpu::api().wgpuQueueWriteBuffer(webgpu::queue().Get(), g_dawn.buffer.Get(), offset, data, size);
}

void dawn_write_vertices(uint64_t offset, const void* data, size_t size) {
  webgpu::api().wgpuQueueWriteBuffer(webgpu::queue().Get(), detail::resources().vertexBuffer.Get(), offset, data, size);
}

uint32_t dawn_alignment() { return detail::resources().limits.minUniformBufferOffsetAlignment; }

const BlendDevice g_dawnDevice{
    &dawn_ensure,
    &dawn_write,
    &dawn_write_vertices,
    &dawn_alignment,
    [] { return g_dawn.both.Get(); },
    [] { return g_dawn.block.Get(); },
    [] { return g_dawn.immediates.Get(); },
    [] { return detail::resources().uniformBindGroup.Get(); },
    &dawn_release,
};

// The pair of `table` whose first value is `key`, or null.
const std::pair<uint32_t, uint32_t>* find(const std::vector<std::pair<uint32_t, uint32_t>>& table, uint32_t key) {
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const std::pair<uint32_t, uint32_t>& p, uint32_t k) { return p.first < k; });
  return it != table.end() && it->first == key ? &*it : nullptr;
}

// A copy of a draw's immediates (with `vtxStart`) behind the picture's blocks; its offset,
// or false when the blend buffer has no room.
bool copy_immediates(const gx::DrawImmediateData& immediates, uint32_t vtxStart, uint32_t& offset) {
  Patch& p = g_patch;
  const uint64_t stride = (uint64_t{gx::ImmediateSlotSize} + p.align - 1) / p.align * p.align;
  const uint64_t at = p.ibase + p.immediates.size();
  if (at + stride > BlendBufferSize) return false;
  p.immediates.resize(p.immediates.size() + stride);
  gx::DrawImmediateData copy = immediates;
  copy.vtxStart = vtxStart;
  std::memcpy(p.immediates.data() + (at - p.ibase), &copy, sizeof copy);
  offset = static_cast<uint32_t>(at);
  return true;
}

}  // namespace

void set_blend_device(const BlendDevice* device) { g_device = device; }
const BlendDevice& blend_device() { return g_device != nullptr ? *g_device : g_dawnDevice; }
Patch& patch() { return g_patch; }

void begin_override() {
  Patch& p = g_patch;
  p.armed = !p.map.empty() || !p.vmap.empty();
  p.immediates.clear();
  p.ibase = (p.bytes.size() + p.align - 1) / p.align * p.align;
}

void end_override() {
  Patch& p = g_patch;
  if (p.armed && !p.immediates.empty())
    blend_device().write_uniforms(p.ibase, p.immediates.data(), p.immediates.size());
  p.immediates.clear();
  p.armed = false;
}

bool override_vertices(uint32_t& vtxStart) {
  if (!g_patch.armed || g_patch.vmap.empty()) return false;
  const auto* hit = find(g_patch.vmap, vtxStart);
  if (hit == nullptr) return false;
  vtxStart = hit->second;
  return true;
}

bool override_uniform(uint32_t& uniformOffset, uint32_t& immediateOffset, const gx::DrawImmediateData& immediates,
                      WGPUBindGroup& group) {
  const Patch& p = g_patch;
  if (!p.armed) return false;
  const auto* block = p.map.empty() ? nullptr : find(p.map, uniformOffset);
  const auto* vertices = p.vmap.empty() ? nullptr : find(p.vmap, immediates.vtxStart);
  if (block == nullptr && vertices == nullptr) return false;
  const BlendDevice& device = blend_device();
  // The recorded bytes are in the shared buffer unless the draw binds an overflow group.
  const bool shared = group != nullptr && group == device.shared_group();
  if (block == nullptr && !shared) return false;  // its block lies where no blend group reaches
  if (vertices == nullptr && shared) {
    uniformOffset = block->second;
    group = device.group_block();
    return true;
  }
  uint32_t copied = 0;
  if (!copy_immediates(immediates, vertices != nullptr ? vertices->second : immediates.vtxStart, copied)) return false;
  if (block != nullptr) {
    uniformOffset = block->second;
    group = device.group_both();
  } else {
    group = device.group_immediates();
  }
  immediateOffset = copied;
  return true;
}

uint32_t last_model_writes() { return g_patch.lastModelWrites; }

void shutdown() {
  Patch& p = g_patch;
  p.armed = false;
  p.map.clear();
  p.bytes.clear();
  p.vmap.clear();
  p.vbytes.clear();
  p.immediates.clear();
  p.kept.valid = false;
  PlanState& s = state();
  s.plan.clear();
  s.models.clear();
  s.blockModel.clear();
  blend_device().release();
}

void reset_for_tests() {
  shutdown();
  PlanState& s = state();
  s = PlanState{};
  g_patch = Patch{};
  AtomicStats& c = counters();
  c.~AtomicStats();
  new (&c) AtomicStats();
  reset_cut_for_tests();
  reset_switches_for_tests();
  reset_model_log_for_tests();
}

}  // namespace doredo::gfx::smooth_camera
