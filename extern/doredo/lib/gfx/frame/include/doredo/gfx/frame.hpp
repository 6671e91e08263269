// The frame core's front door: shared GPU resources, the frame lifecycle from begin_frame
// on the game thread to the hand-over for presentation on the render worker, the pools
// that bound how far recording runs ahead, run-time draw and encoder-task types, and the
// present-rate statistics.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx {

struct DrawContext {
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
  WGPUBuffer vertexBuffer = nullptr;
  WGPUBuffer indexBuffer = nullptr;
  WGPUBuffer uniformBuffer = nullptr;
  WGPUBuffer storageBuffer = nullptr;
  RenderTargetLayout layout;
};

struct EncoderTaskContext {
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
  WGPUBuffer vertexBuffer = nullptr;
  WGPUBuffer indexBuffer = nullptr;
  WGPUBuffer uniformBuffer = nullptr;
  WGPUBuffer storageBuffer = nullptr;
};

struct EncoderTaskCompletionContext {
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
};

using DrawCallback = void (*)(const DrawContext& context, WGPURenderPassEncoder pass, const void* payload,
                              size_t payloadSize, void* userdata);
using EncoderTaskCallback = void (*)(const EncoderTaskContext& context, WGPUCommandEncoder encoder, const void* payload,
                                     size_t payloadSize, void* userdata);
using EncoderTaskCompletionCallback = void (*)(const EncoderTaskCompletionContext& context, const void* payload,
                                               size_t payloadSize, void* userdata);

struct DrawTypeDescriptor {
  const char* label = nullptr;
  DrawCallback draw = nullptr;
  void* userdata = nullptr;
};

struct EncoderTaskDescriptor {
  const char* label = nullptr;
  EncoderTaskCallback callback = nullptr;
  void* userdata = nullptr;
  EncoderTaskCompletionCallback afterSubmit = nullptr;
};

// Takes the frame's command encoder and the work to run after it was submitted.
using EndFrameCallback =
    std::function<void(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit)>;

inline constexpr size_t FrameSlotCount = 2;
inline constexpr size_t StagingBufferCount = 5;
inline constexpr uint32_t MaxUniformSize = 8192;

// After the WebGPU device exists.
void initialize();
void shutdown();
// False when no staging buffer could be mapped; then no frame was begun.
bool begin_frame();
// The waits of begin_frame, each polling and having the GPU's events pumped while the render
// worker is idle: a free frame slot; a free staging slot whose buffer is mapped (none, and
// the slot given back, when its mapping failed); and the mapping of one staging slot's
// buffer, started when it is unmapped (false when it failed).
size_t acquire_frame_slot();
std::optional<size_t> acquire_mapped_staging_buffer();
bool wait_for_staging_buffer(size_t slot);
void end_frame(EndFrameCallback callback);
void after_present();
float calculate_fps();
void synchronize();
void gpu_synchronize();

DrawTypeId register_draw_type(const DrawTypeDescriptor& descriptor);
void unregister_draw_type(DrawTypeId id);
EncoderTaskId register_encoder_task_type(const EncoderTaskDescriptor& descriptor);
void unregister_encoder_task_type(EncoderTaskId id);

namespace detail {

struct Resources {
  wgpu::Buffer vertexBuffer;
  wgpu::Buffer uniformBuffer;
  wgpu::Buffer indexBuffer;
  wgpu::Buffer storageBuffer;
  wgpu::BindGroupLayout staticBindGroupLayout;
  wgpu::BindGroup staticBindGroup;
  wgpu::BindGroupLayout uniformBindGroupLayout;
  wgpu::BindGroup uniformBindGroup;
  WGPULimits limits{};
  DoredoStats stats{};
};
Resources& resources();
const wgpu::Buffer& staging_buffer(size_t slot);

struct RegisteredDrawType {
  DrawCallback draw = nullptr;
  void* userdata = nullptr;
};
struct RegisteredEncoderTaskType {
  EncoderTaskCallback callback = nullptr;
  void* userdata = nullptr;
  EncoderTaskCompletionCallback afterSubmit = nullptr;
};
std::optional<RegisteredDrawType> find_runtime_draw_type(DrawTypeId id);
std::optional<RegisteredEncoderTaskType> find_runtime_encoder_task_type(EncoderTaskId id);

// The presents of the last second, for the frame rate. A present is noted every frame, so
// the times lie in a ring of fixed room and noting one allocates nothing; at a rate past
// the room, the oldest go first and the rate is read over the ones kept.
class PresentWindow {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t Room = 1024;
  static constexpr Clock::duration Span = std::chrono::seconds(1);

  void add(Clock::time_point at);
  // Presents a second over the ones of the second before `now`; 0 for fewer than two.
  float rate(Clock::time_point now);
  void clear() { m_count = 0; }
  size_t size() const { return m_count; }

 private:
  void drop_before(Clock::time_point now);

  std::array<Clock::time_point, Room> m_times{};
  size_t m_first = 0;
  size_t m_count = 0;
};

// Free slots of the two pools (for tests and diagnostics).
size_t free_frame_slots();
size_t free_staging_slots();
size_t mapped_staging_buffers();

}  // namespace detail
}  // namespace doredo::gfx

extern "C" {
DoredoStats* doredo_get_stats();
float doredo_get_fps();
}
