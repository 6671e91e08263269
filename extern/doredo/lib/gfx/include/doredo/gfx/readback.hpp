// Frame-buffer readback brings pixels the GPU produced back to the CPU without a stall:
// requesters open streams, each capture becomes a job that a frame encodes and maps after
// its submission, and the newest finished result of a stream is read by output key. This
// is the service's stream table, its jobs and its result packets; the GX side records the
// captures and decodes them into jobs.
//
// Threads: streams are made, read and given sequence numbers on the game thread, jobs are
// made on the FIFO processor thread, and results are published from whatever thread the
// device delivers a mapping on; one lock guards the table.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "doredo/gfx/frame_packet.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::gfx::readback {

// Bits 32-63 the slot's generation, bits 0-31 the slot index plus one; 0 names no stream.
using StreamHandle = uint64_t;

enum class JobKind : uint8_t { Efb = 0, Copy = 1 };

struct Output {
  uint64_t key = 0;
  uint32_t payloadOffset = 0;
  uint32_t payloadSize = 0;
};

// One capture's result; outputs sorted by key.
struct Packet {
  StreamHandle stream = 0;
  uint64_t sequence = 0;
  std::chrono::steady_clock::time_point recordedAt;
  std::vector<Output> outputs;
  std::vector<uint8_t> payload;
  // The output of `key` (the first one when keys repeat), or null.
  const Output* find(uint64_t key) const;
};

struct CopySource {
  TextureHandle texture;
  Range params;  // the pack parameters in the frame's uniform buffer
  uint32_t wordCount = 0;
};

// One readback in flight, shared by its creator, its frame and its pending mapping.
struct Job {
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job();

  std::shared_ptr<Packet> packet;
  JobKind kind = JobKind::Efb;
  uint32_t outputBytes = 0;
  wgpu::TextureView depthView;
  wgpu::TextureView colorView;
  Range gatherJobs;
  Range gatherParams;
  uint32_t gatherWords = 0;
  std::vector<CopySource> copies;
  wgpu::Buffer buffer;
  uint64_t bufferBytes = 0;
};

// Graphics start-up and shutdown: the stream table starts empty; handles issued before
// name no stream afterwards.
void initialize();
void shutdown();
bool supported();
void set_supported(bool value);

StreamHandle create_stream();
void destroy_stream(StreamHandle handle);
bool valid_stream(StreamHandle handle);
// The stream's next sequence number (the first is 1); 0 for an invalid handle.
uint64_t next_sequence(StreamHandle handle);
// The newest published result; null for an invalid handle or when none is.
std::shared_ptr<const Packet> latest(StreamHandle handle);

std::shared_ptr<Job> create_job(StreamHandle stream, uint64_t sequence, JobKind kind, std::vector<Output> outputs,
                                uint32_t payloadBytes);
// Publishes the mapped bytes of a job unless a newer result of its stream is published.
void complete_job(Job& job, std::span<const uint8_t> bytes);
void fail_job(Job& job, std::string_view reason);

// The GPU side: the gather and pack passes, the staging buffers the results travel in and
// their mapping. Encoding runs on the render worker; mappings complete on any thread.
namespace gpu {

// Idle staging buffers kept for reuse, in bytes; a buffer returned beyond this is parked
// for a second and then released.
inline constexpr uint64_t PoolLimit = 0x1000000;

// The frame's byte buffers a job's pass inputs lie in (the overflow buffers when the
// frame's data spilled before the job was recorded).
struct FrameInputs {
  WGPUBuffer uniforms = nullptr;
  WGPUBuffer storage = nullptr;
};

// Readback is supported after this only on a device with core features and without
// multisampling.
void initialize();
void shutdown();
// Encodes the job's pass into the frame's encoder, copies its bytes into a staging buffer
// and adds the buffer's mapping to the frame's after-submit work.
void encode_job(WGPUCommandEncoder encoder, gfx::detail::FramePacket& frame, const std::shared_ptr<Job>& job,
                const FrameInputs& inputs);
// Returns a staging buffer to the pool (or parks it when the pool is full).
void release_buffer(wgpu::Buffer buffer, uint64_t bytes);
// The staging size of a job of `outputBytes`: a power of two, at least 256.
uint64_t staging_bytes(uint32_t outputBytes);

// The two compute passes.
void initialize_efb_gather();
void initialize_copy_pack();
void shutdown_efb_gather();
void shutdown_copy_pack();
void encode_efb_gather(WGPUCommandEncoder encoder, const Job& job, const FrameInputs& inputs, WGPUBuffer out);
void encode_copy_pack(WGPUCommandEncoder encoder, const Job& job, const FrameInputs& inputs, WGPUBuffer out);
// Workgroups (x, y) that cover `words` words at 64 a group; (1, 1) for none.
std::pair<uint32_t, uint32_t> dispatch_size(uint32_t words);

namespace detail {
// The pool's state, and the clock it parks by, for tests.
struct PoolCounts {
  size_t freeBuffers = 0;
  uint64_t freeBytes = 0;
  size_t parkedBuffers = 0;
};
PoolCounts pool_counts();
using Clock = std::chrono::steady_clock::time_point (*)();
// Null: the steady clock.
void set_clock(Clock clock);
}  // namespace detail

}  // namespace gpu
}  // namespace doredo::gfx::readback
