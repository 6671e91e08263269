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

}  // namespace doredo::gfx::readback
