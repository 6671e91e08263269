// The GPU side of readback: start and stop, the staging-buffer pool, the encoding of a job
// and the mapping of its result after the frame was submitted.
//
// Mapping callbacks may run inside the call that asks for the mapping (the device allows
// spontaneous callbacks), so no lock is ever held while the device is called.
#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>
#include <utility>
#include <vector>

#include "doredo/gfx/readback.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_prof.hpp"

namespace doredo::gfx::readback::gpu {
namespace {

using webgpu::api;
using TimePoint = std::chrono::steady_clock::time_point;

constexpr Module Log("doredo::gfx::readback");
// One second, counted in nanoseconds.
constexpr std::chrono::nanoseconds ParkTime{1'000'000'000};

std::mutex g_poolMutex;
std::vector<std::pair<uint64_t, wgpu::Buffer>> g_freeBuffers;
// The sum of the sizes in g_freeBuffers, kept under the same lock; parked buffers are not counted.
uint64_t g_freeBytes = 0;
std::vector<std::pair<TimePoint, wgpu::Buffer>> g_parkedBuffers;
// Touched only on the encoding thread.
wgpu::Buffer g_scratch;
uint64_t g_scratchBytes = 0;
// Null means the steady clock; set_clock can put another time source in its place.
std::atomic<detail::Clock> g_clock{nullptr};

TimePoint now() {
  const detail::Clock clock = g_clock.load();
  return clock != nullptr ? clock() : std::chrono::steady_clock::now();
}

wgpu::Buffer make_buffer(const char* label, uint64_t size, WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.size = size;
  desc.usage = usage;
  return wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(webgpu::device().Get(), &desc));
}

void park(wgpu::Buffer buffer) {
  std::lock_guard lock(g_poolMutex);
  g_parkedBuffers.emplace_back(now(), std::move(buffer));
}

const char* map_status_name(WGPUMapAsyncStatus status) {
  switch (status) {
    case WGPUMapAsyncStatus_CallbackCancelled: return "CallbackCancelled";
    case WGPUMapAsyncStatus_Error: return "Error";
    case WGPUMapAsyncStatus_Aborted: return "Aborted";
    default: return "Unknown";
  }
}

// What a pending mapping holds until its completion runs.
struct Mapping {
  std::shared_ptr<Job> job;
  wgpu::Buffer buffer;
};

// Takes back ownership of the Mapping that map_result allocated, so it is freed on every path out
// of here. The job inside it may lose its last owner at that point.
void on_mapped(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata, void*) {
  std::unique_ptr<Mapping> mapping(static_cast<Mapping*>(userdata));
  Job& job = *mapping->job;
  if (status == WGPUMapAsyncStatus_Success) {
    const void* range = api().wgpuBufferGetConstMappedRange(mapping->buffer.Get(), 0, job.outputBytes);
    if (range != nullptr) {
      complete_job(job, {static_cast<const uint8_t*>(range), job.outputBytes});
    } else {
      fail_job(job, "mapped range unavailable");
    }
    // Unmapped only after complete_job has copied the bytes, because the range is gone afterwards.
    // It has to happen before the buffer is pooled, as a mapped buffer cannot be the target of a
    // submitted copy.
    api().wgpuBufferUnmap(mapping->buffer.Get());
    release_buffer(std::move(mapping->buffer), job.bufferBytes);
    return;
  }
  // The message may have no data, or a length of WGPU_STRLEN, which means that it ends at a zero
  // byte and must be measured.
  const std::string_view text =
      message.data != nullptr
          ? std::string_view(message.data, message.length == WGPU_STRLEN ? std::char_traits<char>::length(message.data)
                                                                         : message.length)
          : std::string_view();
  fail_job(job, fmt::format("buffer mapping {}: {}", map_status_name(status), text));
  // A buffer whose mapping was cancelled goes with the device; one that failed may still
  // be in use, so it waits before it is released.
  if (status != WGPUMapAsyncStatus_CallbackCancelled) park(std::move(mapping->buffer));
}

void map_result(const std::shared_ptr<Job>& job) {
  // Moved out of the job so that ~Job cannot put the buffer back in the pool while its mapping is
  // pending.
  wgpu::Buffer buffer = std::move(job->buffer);
  if (!buffer) return;
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = on_mapped;
  // Owned by the callback from here on. The Mapping gets its own reference to the buffer, so the
  // local one keeps the buffer alive through the call below even if the callback runs inside it
  // and gives the other away.
  auto* mapping = new Mapping{job, buffer};
  info.userdata1 = mapping;
  api().wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, job->outputBytes, info);
}

}  // namespace

// Rounds up to a power of two, at least 256, so that jobs of similar size can share pooled
// buffers: 0 and 200 give 256, 300 gives 512, 1000 gives 1024.
uint64_t staging_bytes(uint32_t outputBytes) { return std::bit_ceil(std::max<uint64_t>(outputBytes, 256)); }

void initialize() {
  if (!webgpu::device()) return;
  if (!webgpu::has_core_features()) {
    Log.info("Asynchronous readback is unavailable without core WebGPU features");
    return;
  }
  // The shaders bind single-sampled depth and colour textures.
  if (webgpu::graphics_config().msaaSamples > 1) {
    Log.info("Asynchronous readback is unavailable with MSAA");
    return;
  }
  initialize_efb_gather();
  initialize_copy_pack();
  // Set last, once both pipelines exist, because encode_job takes this flag as leave to use them.
  set_supported(true);
}

void shutdown() {
  if (supported()) {
    // Cleared first, so that a buffer released from now on is dropped by release_buffer instead of
    // entering the pool again.
    set_supported(false);
    shutdown_efb_gather();
    shutdown_copy_pack();
  }
  g_scratch = {};
  g_scratchBytes = 0;
  // Filled by swapping and destroyed on return, so the device buffers are let go outside the lock.
  std::vector<std::pair<uint64_t, wgpu::Buffer>> freeBuffers;
  std::vector<std::pair<TimePoint, wgpu::Buffer>> parked;
  {
    std::lock_guard lock(g_poolMutex);
    freeBuffers.swap(g_freeBuffers);
    parked.swap(g_parkedBuffers);
    g_freeBytes = 0;
  }
}

// Takes the buffer over. It joins the free list while the total stays within PoolLimit and is
// parked otherwise; when readback is not supported it is simply let go on return. The byte count
// must be the buffer's real size, since encode_job finds buffers by it.
void release_buffer(wgpu::Buffer buffer, uint64_t bytes) {
  if (!buffer || !supported()) return;
  std::lock_guard lock(g_poolMutex);
  if (g_freeBytes + bytes > PoolLimit) {
    g_parkedBuffers.emplace_back(now(), std::move(buffer));
    return;
  }
  g_freeBytes += bytes;
  g_freeBuffers.emplace_back(bytes, std::move(buffer));
}

// Records the compute pass that writes the job's words into the scratch buffer, then the copy into
// a staging buffer, and leaves the mapping to a callback that runs after submission. A job that
// cannot be encoded is reported through fail_job and records nothing.
void encode_job(WGPUCommandEncoder encoder, gfx::detail::FramePacket& frame, const std::shared_ptr<Job>& job,
                const FrameInputs& inputs) {
  if (!job) return;
  if (!supported()) {
    fail_job(*job, "readback GPU resources are not initialized");
    return;
  }
  if (job->kind == JobKind::Efb && (!job->depthView || !job->colorView)) {
    fail_job(*job, "the frame buffer has no targets to read");
    return;
  }
  const uint64_t bytes = staging_bytes(job->outputBytes);
  // The scratch buffer only grows and is shared by the jobs. That works because commands run in
  // the order recorded: one job's copy is done before the next job's pass overwrites the words.
  if (g_scratchBytes < bytes) {
    g_scratch = make_buffer("Readback Pack Buffer", bytes, WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc);
    g_scratchBytes = bytes;
  }
  job->bufferBytes = bytes;

  std::vector<std::pair<TimePoint, wgpu::Buffer>> expired;
  wgpu::Buffer staging;
  {
    std::lock_guard lock(g_poolMutex);
    const TimePoint t = now();
    // Moves the buffers still within ParkTime to the front; those after keep have waited long
    // enough and are taken out.
    auto keep = std::partition(g_parkedBuffers.begin(), g_parkedBuffers.end(),
                               [&](const auto& parked) { return t - parked.first <= ParkTime; });
    std::move(keep, g_parkedBuffers.end(), std::back_inserter(expired));
    g_parkedBuffers.erase(keep, g_parkedBuffers.end());
    // Only an exact size will do; a larger free buffer is not used. The power-of-two sizes make
    // such matches likely.
    auto it = std::find_if(g_freeBuffers.begin(), g_freeBuffers.end(),
                           [&](const auto& entry) { return entry.first == bytes; });
    if (it != g_freeBuffers.end()) {
      staging = std::move(it->second);
      g_freeBytes -= it->first;
      g_freeBuffers.erase(it);
    }
  }
  expired.clear();  // released outside the lock
  if (!staging) {
    staging = make_buffer("Readback Staging Buffer", bytes, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst);
  }
  job->buffer = std::move(staging);

  if (job->kind == JobKind::Efb) {
    encode_efb_gather(encoder, *job, inputs, g_scratch.Get());
  } else {
    encode_copy_pack(encoder, *job, inputs, g_scratch.Get());
  }
  {
    webgpu::gpu_prof::Zone zone(encoder, "Readback transfer");
    // A copy's size must be a multiple of 4; the payload is made of whole words.
    const uint64_t copyBytes = (uint64_t{job->outputBytes} + 3) / 4 * 4;
    if (copyBytes != 0) {
      api().wgpuCommandEncoderCopyBufferToBuffer(encoder, g_scratch.Get(), 0, job->buffer.Get(), 0, copyBytes);
    }
  }
  // The callback's copy of the pointer keeps the job alive until then. Mapping has to wait for the
  // submit, because a buffer with a pending mapping may not be used by submitted commands.
  frame.afterSubmitCallbacks.push_back([job] { map_result(job); });
}

// Each group handles 64 words, and WebGPU's default limit is 65535 groups per dimension, so larger
// work spills into rows: 65 words give {2, 1}, while 65536 groups give {65535, 2}. Zero words
// still give one group. The surplus invocations are turned away by the shaders' own bounds checks.
std::pair<uint32_t, uint32_t> dispatch_size(uint32_t words) {
  const uint32_t groups = (words + 63) / 64;
  if (groups == 0) return {1, 1};
  return {std::min<uint32_t>(groups, 65535), (groups + 65534) / 65535};
}

namespace detail {

PoolCounts pool_counts() {
  std::lock_guard lock(g_poolMutex);
  return {g_freeBuffers.size(), g_freeBytes, g_parkedBuffers.size()};
}

void set_clock(Clock clock) { g_clock.store(clock); }

}  // namespace detail
}  // namespace doredo::gfx::readback::gpu
