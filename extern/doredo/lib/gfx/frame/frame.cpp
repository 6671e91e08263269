/*
 * Sets up and tears down the shared GPU buffers and carries each frame from recording to
 * submission. begin_frame pairs a packet slot with a mapped staging buffer and starts recording;
 * end_frame queues the rest on the render worker, which unmaps the buffer, hands the encoder to
 * the caller's callback and gives the slots back. The two slot pools bound the frames in flight,
 * so begin_frame waits while either is empty. Each staging buffer's mapping state is atomic, being
 * shared by the recording thread, the worker and the map completions. Tables of runtime draw and
 * encoder task types, and a window of present times for the frame rate, sit behind their own
 * mutexes.
 */
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/texture_replacement.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/gx_backend.hpp"
#include "doredo/gfx/kept_steps.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/resource_cache.hpp"
#include "doredo/gfx/smooth_camera.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gfx/tex_copy_conv.hpp"
#include "doredo/gfx/tex_palette_conv.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/gx/shader_info.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "frame_log.hpp"

namespace doredo::gfx {
namespace {

using namespace webgpu;

// 0x3F00000 bytes is 63 MiB. Buffer creation, the map request and the mapped range all use this
// constant, so a change in the total stops the build here.
static_assert(StagingBufferSize == 0x3F00000);

// A buffer goes from Unmapped to Mapping when a map is asked for, to Mapped when it completes, and
// back to Unmapped when the frame's end item unmaps it. A failed map goes from Mapping straight
// back to Unmapped.
enum class BufferMapState : uint8_t { Unmapped = 0, Mapping = 1, Mapped = 2 };

detail::Resources g_resources;
// Indexed by frame slot. Whoever holds the slot owns the packet: begin_frame takes it, and the end
// item on the worker resets it before releasing the slot.
std::array<detail::FramePacket, FrameSlotCount> g_framePackets;
// Each slot's end-of-frame callback, for its EndFrame item: the item's own work then holds
// no more than fits in it without an allocation.
std::array<EndFrameCallback, FrameSlotCount> g_endFrameCallbacks;
render_worker::FrameSlotPool g_frameSlots{FrameSlotCount};
std::array<wgpu::Buffer, StagingBufferCount> g_stagingBuffers;
// Held from begin_frame until the buffer's next map completes, which is later than the release of
// the frame slot.
render_worker::FrameSlotPool g_stagingSlots{StagingBufferCount};
std::array<std::atomic<BufferMapState>, StagingBufferCount> g_mappingStates{};
// Set by a map that ended in error: the buffer is made anew before the next map.
std::array<std::atomic<bool>, StagingBufferCount> g_stagingBroken{};
// Neither initialize nor shutdown resets this, so ids go on rising across a restart, unlike
// g_frameIndex.
uint64_t g_nextFrameId = 1;
// True while a pump item asked for by a waiting thread is still queued or running on the worker.
std::atomic<bool> g_processEventsQueued{false};
std::mutex g_presentStatsMutex;
detail::PresentWindow g_presentTimes;
std::atomic<int64_t> g_lastPresentNs{0};

// A slot in g_runtimeDrawTypes. A null draw marks it free. The generation starts at 1 so that even
// the id of index 0 is non-zero: 0x100000000.
struct RuntimeDrawType {
  std::string label;
  DrawCallback draw = nullptr;
  void* userdata = nullptr;
  uint32_t generation = 1;
};
// Same scheme as RuntimeDrawType, with callback as the mark of a slot in use. afterSubmit is
// optional and is not checked at registration.
struct RuntimeEncoderTaskType {
  std::string label;
  EncoderTaskCallback callback = nullptr;
  void* userdata = nullptr;
  EncoderTaskCompletionCallback afterSubmit = nullptr;
  uint32_t generation = 1;
};
// Guards both type tables and both free lists below.
std::mutex g_runtimeTypeMutex;
std::vector<RuntimeDrawType> g_runtimeDrawTypes;
std::vector<uint32_t> g_freeDrawTypeSlots;
std::vector<RuntimeEncoderTaskType> g_runtimeEncoderTaskTypes;
std::vector<uint32_t> g_freeEncoderTaskTypeSlots;

const char* map_status_name(WGPUMapAsyncStatus status) {
  switch (status) {
    case WGPUMapAsyncStatus_Success: return "Success";
    case WGPUMapAsyncStatus_CallbackCancelled: return "CallbackCancelled";
    case WGPUMapAsyncStatus_Error: return "Error";
    case WGPUMapAsyncStatus_Aborted: return "Aborted";
    default: return "Unknown";
  }
}

void pump_events() {
  if (webgpu::instance()) {
    api().wgpuInstanceProcessEvents(webgpu::instance().Get());
  }
}

// Raised whenever the staging buffers are made anew or released: a map completion of a
// buffer from an earlier start must not touch the state or slot of its replacement.
std::atomic<uint32_t> g_stagingGeneration{0};

// What a map completion needs to know, packed into two pointers by map_staging_buffer and unpacked
// in its callback.
struct MapRequest {
  size_t slot;
  bool releaseSlot;
  uint32_t generation;
};

// The descriptor is zeroed first, so the buffer does not start out mapped. Acquire takes over the
// reference the create call returns without adding another.
wgpu::Buffer make_buffer(const char* label, uint64_t size, WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.label = {label, WGPU_STRLEN};
  desc.usage = usage;
  desc.size = size;
  return wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(webgpu::device().Get(), &desc));
}

void make_staging_buffer(size_t slot) {
  const std::string label = fmt::format("Staging Buffer {}", slot);
  // The assignment drops the handle to any earlier buffer in this slot. The state is not touched
  // here, so the caller has to have it right.
  g_stagingBuffers[slot] =
      make_buffer(label.c_str(), StagingBufferSize, WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc);
  g_stagingBroken[slot].store(false);
}

void map_staging_buffer(size_t slot, bool releaseSlotOnCompletion) {
  BufferMapState expected = BufferMapState::Unmapped;
  // The exchange lets one caller start the map. For a buffer that is already Mapping or Mapped the
  // call does nothing, and releaseSlotOnCompletion is then ignored.
  if (!g_mappingStates[slot].compare_exchange_strong(expected, BufferMapState::Mapping)) {
    return;
  }
  // Only an unmapped buffer no frame holds gets here, so it can be replaced.
  if (g_stagingBroken[slot].load()) {
    make_staging_buffer(slot);
  }
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  // The request rides in the callback's two words: a map each frame allocates nothing.
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1, void* userdata2) {
    const auto word = reinterpret_cast<uintptr_t>(userdata1);
    const MapRequest request{word >> 1, (word & 1) != 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(userdata2))};
    // The first start runs as generation 1, shutdown raises it to 2 and the next start to 3. A
    // completion still carrying 1 leaves here without changing a state or releasing a slot that
    // now belongs to a new buffer.
    if (request.generation != g_stagingGeneration.load()) {
      return;
    }
    if (status == WGPUMapAsyncStatus_Success) {
      g_mappingStates[request.slot].store(BufferMapState::Mapped);
    } else if (status == WGPUMapAsyncStatus_CallbackCancelled || status == WGPUMapAsyncStatus_Aborted) {
      Log.warn("Buffer mapping {}: {}", map_status_name(status), to_string(message));
      // A cancelled or aborted map does not count against the buffer: it is kept and can be mapped
      // again.
      g_mappingStates[request.slot].store(BufferMapState::Unmapped);
    } else {
      // The frame that waits for it reports the failure; the buffer is replaced.
      Log.error("Buffer mapping failed: {} {}", map_status_name(status), to_string(message));
      g_stagingBroken[request.slot].store(true);
      g_mappingStates[request.slot].store(BufferMapState::Unmapped);
    }
    // Released after the state is stored, so the next holder of the slot sees the outcome and not
    // Mapping. This also happens after a failure, or the pool would lose the slot for good.
    if (request.releaseSlot) {
      g_stagingSlots.release(request.slot);
    }
  };
  // The lowest bit carries the release flag and the rest the slot: slot 2 with release becomes 5,
  // and the callback reads back 5 >> 1 = 2 and 5 & 1 = 1.
  info.userdata1 = reinterpret_cast<void*>((uintptr_t{slot} << 1) | (releaseSlotOnCompletion ? 1 : 0));
  info.userdata2 = reinterpret_cast<void*>(uintptr_t{g_stagingGeneration.load()});
  api().wgpuBufferMapAsync(g_stagingBuffers[slot].Get(), WGPUMapMode_Write, 0, StagingBufferSize, info);
}

// The waits of a frame's beginning: map completions arrive only through the instance's
// events, which an idle worker has pumped here; a busy one pumps them at the end of each frame.
constexpr auto SlotPoll = std::chrono::microseconds(100);
constexpr auto MapPoll = std::chrono::milliseconds(1);

// One polling step for the waits below. When the worker is idle, the events are pumped on it:
// directly if the caller is the worker, otherwise through a queued item. Callers loop and check
// their condition again, since one step promises no progress.
void wait_for_gpu_progress(std::chrono::nanoseconds sleep) {
  if (render_worker::is_idle()) {
    if (render_worker::is_worker_thread()) {
      pump_events();
    } else {
      bool expected = false;
      // Lets at most one pump item be queued, however fast the callers poll. The item clears the
      // flag after pumping, so the next poll can queue another.
      if (g_processEventsQueued.compare_exchange_strong(expected, true)) {
        render_worker::enqueue_work([] {
          pump_events();
          g_processEventsQueued.store(false);
        });
      }
    }
  }
  if (sleep.count() > 0) std::this_thread::sleep_for(sleep);
}

// The entries are read during the create call, so a braced list written in the call lives long
// enough.
wgpu::BindGroup make_group(const char* label, const wgpu::BindGroupLayout& layout,
                           std::initializer_list<WGPUBindGroupEntry> entries) {
  WGPUBindGroupDescriptor desc{};
  desc.label = {label, WGPU_STRLEN};
  desc.layout = layout.Get();
  desc.entryCount = entries.size();
  desc.entries = entries.begin();
  return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
}

// The offset stays 0. For a binding with a dynamic offset, size is the window that is seen from
// that offset on, not the size of the whole buffer.
WGPUBindGroupEntry buffer_entry(uint32_t binding, const wgpu::Buffer& buffer, uint64_t size) {
  WGPUBindGroupEntry e{};
  e.binding = binding;
  e.buffer = buffer.Get();
  e.size = size;
  return e;
}

// An id holds the slot index in its low 32 bits and the generation in its high 32: 0x300000005 is
// index 5, generation 3. A slot that has been unregistered since has another generation, so old
// ids fail. The caller must hold g_runtimeTypeMutex.
template <typename Slot>
bool valid_id(const std::vector<Slot>& slots, uint64_t id) {
  const uint32_t index = static_cast<uint32_t>(id);
  const uint32_t generation = static_cast<uint32_t>(id >> 32);
  return id != 0 && index < slots.size() && slots[index].generation == generation;
}

// Texels go up with the frame being recorded, ahead of its next operation; outside a
// frame there is nothing to order them with, and they go at once.
void upload_into_frame(const uint8_t* data, uint32_t bytesPerRow, uint32_t rowsPerImage,
                       const TexelCopyTexture& texture, WGPUExtent3D size) {
  if (detail::recording_packet() != nullptr) {
    queue_texture_upload_data(data, bytesPerRow, rowsPerImage, texture, size);
    return;
  }
  if (!texture.texture) return;
  const WGPUTexelCopyTextureInfo dest = texture.info();
  const WGPUTexelCopyBufferLayout layout{0, bytesPerRow, rowsPerImage};
  // The byte count is widened to size_t before the multiplication, which would otherwise wrap at
  // 32 bits.
  api().wgpuQueueWriteTexture(webgpu::queue().Get(), &dest, data, size_t{bytesPerRow} * rowsPerImage, &layout, &size);
}

}  // namespace

// The shared buffers have to exist before the bind groups that refer to them, and gx has to be
// initialized before its layouts are asked for. The backend and upload queue are installed once
// those resources are ready.
void initialize() {
  g_frameIndex.store(0);
  g_processEventsQueued.store(false);
  g_lastPresentNs.store(0);
  {
    std::lock_guard lock(g_presentStatsMutex);
    g_presentTimes.clear();
  }
  render_worker::initialize();
  readback::initialize();

  api().wgpuDeviceGetLimits(webgpu::device().Get(), &g_resources.limits);
  g_resources.uniformBuffer =
      make_buffer("Shared Uniform Buffer", UniformStagingSize, WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
  g_resources.vertexBuffer = make_buffer("Shared Vertex Buffer", VertexStagingSize,
                                         WGPUBufferUsage_Vertex | WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
  g_resources.indexBuffer =
      make_buffer("Shared Index Buffer", IndexStagingSize, WGPUBufferUsage_Index | WGPUBufferUsage_CopyDst);
  g_resources.storageBuffer =
      make_buffer("Shared Storage Buffer", StorageStagingSize, WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);

  // Raised before the first map below, so that the new requests carry the new number and
  // completions from an earlier start do not match it.
  g_stagingGeneration.fetch_add(1);
  for (size_t i = 0; i < StagingBufferCount; ++i) {
    make_staging_buffer(i);
    // map_staging_buffer starts a map from Unmapped only, so the state must be set first.
    g_mappingStates[i].store(BufferMapState::Unmapped);
    // No frame holds these slots yet and the pool counts them as free, so the completion must not
    // release them.
    map_staging_buffer(i, false);
  }

  // The GX pipelines are laid out on these groups: group 0 the vertex bytes and the
  // uploaded arrays, group 1 the uniform block and the draw's immediates, both with
  // dynamic offsets into the shared uniform buffer.
  if (!gx::initialized()) {
    gx::initialize();
  }
  g_resources.staticBindGroupLayout = gx::static_bind_group_layout();
  g_resources.staticBindGroup = make_group("Static bind group", g_resources.staticBindGroupLayout,
                                           {buffer_entry(0, g_resources.vertexBuffer, VertexStagingSize),
                                            buffer_entry(1, g_resources.storageBuffer, StorageStagingSize)});
  g_resources.uniformBindGroupLayout = gx::uniform_bind_group_layout();
  // Both entries cover the same buffer from byte 0, one with the window of a uniform block and the
  // other with that of one immediate slot. gx::render then moves each by its own dynamic offset.
  g_resources.uniformBindGroup = make_group("Uniform bind group", g_resources.uniformBindGroupLayout,
                                            {buffer_entry(0, g_resources.uniformBuffer, MaxUniformSize),
                                             buffer_entry(1, g_resources.uniformBuffer, gx::ImmediateSlotSize)});
  // WebGPU rejects a dynamic uniform offset that is not a multiple of this limit, so gx has to
  // space its blocks by it.
  gx::set_uniform_alignment(g_resources.limits.minUniformBufferOffsetAlignment);

  install_gx_backend();
  set_texture_upload_queue(upload_into_frame);
  clear::initialize();
  initialize_pipeline_cache();
  tex_palette_conv::initialize();
  tex_copy_conv::initialize();
}

void shutdown() {
  // Drains the worker before anything is released, because its queued items use the packets,
  // staging buffers and callbacks by slot.
  render_worker::synchronize();
  render_worker::shutdown();
  detail::drop_held_clear();
  smooth_camera::shutdown();
  detail::drop_kept_steps();
  shutdown_pipeline_cache();
  readback::shutdown();
  tex_palette_conv::shutdown();
  tex_copy_conv::shutdown();
  // Clears every replacement (the GX cache forgets them) and stops the texture workers.
  texture_replacement::shutdown();
  // The GX texture cache, the renderer's bindings and its shared objects go before the
  // device does.
  gx::texture::shutdown();
  gx::shutdown();
  set_texture_upload_queue(nullptr);
  uninstall_gx_backend();
  detail::shutdown_resource_cache();
  {
    std::lock_guard lock(g_runtimeTypeMutex);
    g_runtimeDrawTypes.clear();
    g_freeDrawTypeSlots.clear();
    g_runtimeEncoderTaskTypes.clear();
    g_freeEncoderTaskTypeSlots.clear();
  }
  g_processEventsQueued.store(false);
  g_lastPresentNs.store(0);
  {
    std::lock_guard lock(g_presentStatsMutex);
    g_presentTimes.clear();
  }
  g_resources.vertexBuffer = {};
  g_resources.uniformBuffer = {};
  g_resources.indexBuffer = {};
  g_resources.storageBuffer = {};
  // Raised before the handles are dropped: a map still pending on one of them can complete later,
  // and must not release a slot into the pool that is reset below.
  g_stagingGeneration.fetch_add(1);
  for (auto& buffer : g_stagingBuffers) {
    buffer = {};
  }
  for (auto& packet : g_framePackets) {
    // Assigning a fresh packet lets go of the GPU objects and callbacks the old one still holds.
    packet = detail::FramePacket{};
  }
  detail::shutdown_recording();
  g_resources.staticBindGroup = {};
  g_resources.staticBindGroupLayout = {};
  g_resources.uniformBindGroup = {};
  g_resources.uniformBindGroupLayout = {};
  g_frameIndex.store(NoFrame);
  g_frameSlots.reset();
  g_stagingSlots.reset();
  for (auto& state : g_mappingStates) {
    state.store(BufferMapState::Unmapped);
  }
  for (auto& broken : g_stagingBroken) {
    broken.store(false);
  }
}

// Blocks with no time limit until a slot is free. With every packet in flight, this is what holds
// the recording thread back.
size_t acquire_frame_slot() {
  // A frame slot comes back when the render worker has submitted that frame.
  for (;;) {
    if (const std::optional<size_t> slot = g_frameSlots.try_acquire()) return *slot;
    wait_for_gpu_progress(SlotPoll);
  }
}

// Returns true once the buffer is mapped, and false for a slot out of range or when the map
// attempt failed. The caller must hold the staging slot, or another frame could be using the
// buffer.
bool wait_for_staging_buffer(size_t slot) {
  if (slot >= StagingBufferCount) return false;
  // Usually the map was started when the last frame ended, and this does nothing. After a failure
  // the state is Unmapped, so this makes a new attempt, on a new buffer if the old one was marked
  // broken.
  map_staging_buffer(slot, false);
  for (;;) {
    const BufferMapState state = g_mappingStates[slot].load();
    if (state != BufferMapState::Mapping) return state == BufferMapState::Mapped;
    wait_for_gpu_progress(MapPoll);
  }
}

std::optional<size_t> acquire_mapped_staging_buffer() {
  // A staging slot comes back when the GPU has finished the copies out of its buffer.
  std::optional<size_t> staging;
  while (!(staging = g_stagingSlots.try_acquire())) wait_for_gpu_progress(SlotPoll);
  if (!wait_for_staging_buffer(*staging)) {
    // Giving the slot back on failure lets a later begin_frame try again.
    g_stagingSlots.release(*staging);
    return std::nullopt;
  }
  return staging;
}

// Takes a frame slot, then a mapped staging buffer, and may block on either. On false both slots
// have been given back and nothing is being recorded.
bool begin_frame() {
  const size_t frameSlot = acquire_frame_slot();
  const std::optional<size_t> staging = acquire_mapped_staging_buffer();
  if (!staging) {
    Log.error("No frame begun: a staging buffer could not be mapped");
    g_frameSlots.release(frameSlot);
    return false;
  }
  auto* mapped =
      static_cast<uint8_t*>(api().wgpuBufferGetMappedRange(g_stagingBuffers[*staging].Get(), 0, StagingBufferSize));
  if (mapped == nullptr) {
    // A buffer that says it is mapped but gives no range is as broken as a failed map.
    g_stagingBroken[*staging].store(true);
    // Left as Mapped, the next map request would return at once. Unmapped together with the broken
    // mark makes it replace the buffer.
    g_mappingStates[*staging].store(BufferMapState::Unmapped);
    Log.error("No frame begun: staging buffer {} could not be mapped", *staging);
    g_stagingSlots.release(*staging);
    g_frameSlots.release(frameSlot);
    return false;
  }

  detail::FramePacket& packet = g_framePackets[frameSlot];
  packet.reset();
  if (keep_steps()) detail::adopt_spare_records(packet);
  // frameId rises with each frame begun and ties the worker's items to it. frameIndex is read from
  // a counter that end_frame raises even when no frame was being recorded.
  packet.frameId = g_nextFrameId++;
  packet.frameIndex = g_frameIndex.load();
  packet.stagingBuffer = *staging;
  // The packet writes straight into the mapping, so the pointer holds until the end item unmaps
  // the buffer.
  packet.borrow_staging(mapped);
  detail::begin_recording(packet, frameSlot);
  begin_pipeline_frame();

  // The pointer outlives the queued item: the packets sit in a static array, and the slot is held
  // until the end item releases it.
  detail::FramePacket* target = &packet;
  render_worker::enqueue_begin_frame(packet.frameId, [target] {
    WGPUCommandEncoderDescriptor desc{};
    desc.label = {"Redraw encoder", WGPU_STRLEN};
    target->encoder =
        wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(webgpu::device().Get(), &desc));
  });
  return true;
}

// Stops recording on the calling thread and leaves the unmapping, the callback and the recycling
// to one worker item. If no frame was being recorded, the frame index still advances, but the
// callback is dropped without being called.
void end_frame(EndFrameCallback callback) {
  const detail::RecordedFrame frame = detail::end_recording();
  end_pipeline_frame();
  g_frameIndex.fetch_add(1);
  if (frame.packet == nullptr) {
    return;
  }
  const size_t frameSlot = frame.frameSlot;
  const size_t staging = frame.packet->stagingBuffer;
  g_endFrameCallbacks[frameSlot] = std::move(callback);
  render_worker::enqueue_end_frame(frame.packet->frameId, [frameSlot, staging] {
    const EndFrameCallback cb = std::move(g_endFrameCallbacks[frameSlot]);
    // Emptied now so that the slot does not hold on to what the callback captured until its next
    // frame.
    g_endFrameCallbacks[frameSlot] = nullptr;
    // The overflow buffers take the region bytes straight from the mapping.
    detail::write_spilled_data(g_framePackets[frameSlot]);
    // WebGPU does not accept a submit whose commands use a mapped buffer, so the unmap has to come
    // before the callback. The spilled data above is read from the mapping and so has to come
    // before the unmap.
    api().wgpuBufferUnmap(g_stagingBuffers[staging].Get());
    g_mappingStates[staging].store(BufferMapState::Unmapped);
    detail::FramePacket& packet = g_framePackets[frameSlot];
    // Every present step submits the encoder it is given; without one, nothing is.
    detail::note_frame_end(packet, cb && packet.encoder);
    // The encoder, the callbacks and the stats are taken out here because the reset below empties
    // the packet.
    wgpu::CommandEncoder encoder = std::move(packet.encoder);
    std::vector<std::function<void()>> afterSubmit = std::move(packet.afterSubmitCallbacks);
    const DoredoStats stats = packet.stats;
    // A kept step takes its overflow buffers along: its replays read them.
    std::array<detail::SpillRegion, detail::SpillKindCount> spill;
    // When a kept step holds on to the overflow buffers, this array stays empty and the recycling
    // below has nothing to take.
    if (!detail::kept_steps_frame_end(packet)) spill = std::move(packet.spill);
    packet.reset();
    DoredoStats& out = g_resources.stats;
    out.drawCallCount = stats.drawCallCount;
    out.mergedDrawCallCount = stats.mergedDrawCallCount;
    out.lastVertSize = stats.lastVertSize;
    out.lastUniformSize = stats.lastUniformSize;
    out.lastIndexSize = stats.lastIndexSize;
    out.lastStorageSize = stats.lastStorageSize;
    out.lastTextureUploadSize = stats.lastTextureUploadSize;
    out.lastSpillPushes = stats.lastSpillPushes;
    out.lastSpillBytes = stats.lastSpillBytes;
    // Without a callback nothing is submitted from here, and the after-submit callbacks are
    // destroyed uncalled.
    if (cb) {
      cb(encoder, std::move(afterSubmit));
    }
    // Only now: a later frame writes into a recycled buffer on the queue, which must come
    // after this frame's commands.
    detail::recycle_spill_buffers(spill);
    // From here on begin_frame may take this packet again, so the lines below use the staging slot
    // and not the packet.
    g_frameSlots.release(frameSlot);
    detail::expire_cached_bind_groups();
    // The map can complete once the GPU is done with the submitted copies. Its completion then
    // releases the staging slot, which is why the flag is true here.
    map_staging_buffer(staging, true);
    pump_events();
  });
}

void after_present() {
  const auto now = std::chrono::steady_clock::now();
  g_lastPresentNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
  std::lock_guard lock(g_presentStatsMutex);
  g_presentTimes.add(now);
}

// The window is trimmed against the present moment, so the rate falls to 0 some time after
// presents stop instead of keeping its last value.
float calculate_fps() {
  std::lock_guard lock(g_presentStatsMutex);
  return g_presentTimes.rate(std::chrono::steady_clock::now());
}

namespace detail {

// Drops times older than Span from the front of the ring. It stops at the first one recent enough,
// which relies on times being added in rising order.
void PresentWindow::drop_before(Clock::time_point now) {
  while (m_count > 0 && now - m_times[m_first] > Span) {
    m_first = (m_first + 1) % Room;
    --m_count;
  }
}

void PresentWindow::add(Clock::time_point at) {
  drop_before(at);
  // A full ring gives up its oldest time. With a Room of 4, m_first 1 and m_count 4, m_first
  // becomes 2 and m_count 3, and the new time goes to (2 + 3) % 4 = 1, the place just freed.
  if (m_count == Room) {
    m_first = (m_first + 1) % Room;
    --m_count;
  }
  m_times[(m_first + m_count) % Room] = at;
  ++m_count;
}

// Counts the intervals between times, one fewer than the times: 31 presents spread over 0.5 s give
// 30 / 0.5 = 60. Fewer than two times give 0.
float PresentWindow::rate(Clock::time_point now) {
  drop_before(now);
  if (m_count < 2) return 0.0f;
  const Clock::time_point last = m_times[(m_first + m_count - 1) % Room];
  const double span = std::chrono::duration<double>(last - m_times[m_first]).count();
  // Times that are all equal would lead to a division by zero.
  if (span <= 0.0) return 0.0f;
  return static_cast<float>(double(m_count - 1) / span);
}

}  // namespace detail

void synchronize() { render_worker::synchronize(); }
void gpu_synchronize() { render_worker::synchronize(); }

// Takes the most recently freed slot, or adds one, and returns an id made of its generation and
// index. A null draw callback gives 0, which valid_id refuses. The label is copied, but userdata
// is kept as a bare pointer and must last as long as the type is used.
DrawTypeId register_draw_type(const DrawTypeDescriptor& descriptor) {
  if (descriptor.draw == nullptr) {
    Log.warn("register_draw_type: draw callback is null");
    return 0;
  }
  std::lock_guard lock(g_runtimeTypeMutex);
  uint32_t index;
  if (!g_freeDrawTypeSlots.empty()) {
    index = g_freeDrawTypeSlots.back();
    g_freeDrawTypeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(g_runtimeDrawTypes.size());
    g_runtimeDrawTypes.emplace_back();
  }
  RuntimeDrawType& slot = g_runtimeDrawTypes[index];
  slot.label = descriptor.label != nullptr ? descriptor.label : "";
  slot.draw = descriptor.draw;
  slot.userdata = descriptor.userdata;
  return (uint64_t{slot.generation} << 32) | index;
}

// Unknown, stale and zero ids are ignored. The new generation makes a second call with the same id
// fail, so a slot cannot enter the free list twice.
void unregister_draw_type(DrawTypeId id) {
  std::lock_guard lock(g_runtimeTypeMutex);
  if (!valid_id(g_runtimeDrawTypes, id) || g_runtimeDrawTypes[static_cast<uint32_t>(id)].draw == nullptr) return;
  RuntimeDrawType& slot = g_runtimeDrawTypes[static_cast<uint32_t>(id)];
  slot.label.clear();
  // Skips 0 when the counter wraps, because generation 0 with index 0 would make the id 0.
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  slot.draw = nullptr;
  slot.userdata = nullptr;
  g_freeDrawTypeSlots.push_back(static_cast<uint32_t>(id));
}

// Works like register_draw_type on a table of its own. Ids do not tell the kind: the first draw
// type and the first task type both get 0x100000000, so an id must go back to the functions of its
// kind.
EncoderTaskId register_encoder_task_type(const EncoderTaskDescriptor& descriptor) {
  if (descriptor.callback == nullptr) {
    Log.warn("register_encoder_task_type: callback is null");
    return 0;
  }
  std::lock_guard lock(g_runtimeTypeMutex);
  uint32_t index;
  if (!g_freeEncoderTaskTypeSlots.empty()) {
    index = g_freeEncoderTaskTypeSlots.back();
    g_freeEncoderTaskTypeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(g_runtimeEncoderTaskTypes.size());
    g_runtimeEncoderTaskTypes.emplace_back();
  }
  RuntimeEncoderTaskType& slot = g_runtimeEncoderTaskTypes[index];
  slot.label = descriptor.label != nullptr ? descriptor.label : "";
  slot.callback = descriptor.callback;
  slot.userdata = descriptor.userdata;
  slot.afterSubmit = descriptor.afterSubmit;
  return (uint64_t{slot.generation} << 32) | index;
}

void unregister_encoder_task_type(EncoderTaskId id) {
  std::lock_guard lock(g_runtimeTypeMutex);
  if (!valid_id(g_runtimeEncoderTaskTypes, id) ||
      g_runtimeEncoderTaskTypes[static_cast<uint32_t>(id)].callback == nullptr) {
    return;
  }
  RuntimeEncoderTaskType& slot = g_runtimeEncoderTaskTypes[static_cast<uint32_t>(id)];
  slot.label.clear();
  slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
  slot.callback = nullptr;
  slot.userdata = nullptr;
  slot.afterSubmit = nullptr;
  g_freeEncoderTaskTypeSlots.push_back(static_cast<uint32_t>(id));
}

namespace detail {

Resources& resources() { return g_resources; }
const wgpu::Buffer& staging_buffer(size_t slot) { return g_stagingBuffers[slot]; }

// Returns a copy, so the callback can be run after the lock is released and may itself register or
// unregister types. A copy taken before an unregister remains in the caller's hands.
std::optional<RegisteredDrawType> find_runtime_draw_type(DrawTypeId id) {
  std::lock_guard lock(g_runtimeTypeMutex);
  if (!valid_id(g_runtimeDrawTypes, id)) return std::nullopt;
  const RuntimeDrawType& slot = g_runtimeDrawTypes[static_cast<uint32_t>(id)];
  if (slot.draw == nullptr) return std::nullopt;
  return RegisteredDrawType{slot.draw, slot.userdata};
}

std::optional<RegisteredEncoderTaskType> find_runtime_encoder_task_type(EncoderTaskId id) {
  std::lock_guard lock(g_runtimeTypeMutex);
  if (!valid_id(g_runtimeEncoderTaskTypes, id)) return std::nullopt;
  const RuntimeEncoderTaskType& slot = g_runtimeEncoderTaskTypes[static_cast<uint32_t>(id)];
  if (slot.callback == nullptr) return std::nullopt;
  return RegisteredEncoderTaskType{slot.callback, slot.userdata, slot.afterSubmit};
}

size_t free_frame_slots() { return g_frameSlots.free_count(); }
size_t free_staging_slots() { return g_stagingSlots.free_count(); }
// Reads each state on its own, so while maps are completing the total is a snapshot.
size_t mapped_staging_buffers() {
  size_t count = 0;
  for (const auto& state : g_mappingStates) count += state.load() == BufferMapState::Mapped ? 1 : 0;
  return count;
}

}  // namespace detail
}  // namespace doredo::gfx

extern "C" {
// Points at the live struct that each frame's end item updates, so the values change under the
// caller from frame to frame.
DoredoStats* doredo_get_stats() { return &doredo::gfx::detail::resources().stats; }
float doredo_get_fps() { return doredo::gfx::calculate_fps(); }
}
