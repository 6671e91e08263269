/*
 * Keeps the newest frame packet on the render worker so that its passes can be encoded again,
 * exactly or with blended cameras, without a new recording. At a frame end the exact picture is
 * put back first if a blend was encoded last; then the packet moves in and the older records shift
 * down, ready for the planner. The textures its passes copy into are saved beforehand, and a
 * replay copies them back before it encodes. Other threads reach this state through a published
 * summary under a lock, a few atomics and a locked set of spare vectors.
 */
#include "doredo/gfx/kept_steps.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/smooth_camera.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/types.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace doredo::gfx {
namespace {

using detail::FramePacket;
using webgpu::api;

// A copy target of the kept step and a texture holding what the target contained before the step
// ran. In the pool only the texture, size and format still matter.
struct CaptureKeep {
  TextureHandle target;
  wgpu::Texture saved;
  WGPUExtent3D size{0, 1, 1};
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
};

struct Records {
  std::vector<detail::VaskSmoothCamera> cameras;
  std::vector<detail::VaskSmoothBlock> blocks;
  std::vector<uint8_t> bytes;

  // Counts capacity, not size, because the sets compared with it are usually emptied ones. The
  // sizeof operands are not evaluated, so an empty vector is fine here.
  size_t room() const {
    return cameras.capacity() * sizeof(cameras[0]) + blocks.capacity() * sizeof(blocks[0]) + bytes.capacity();
  }
  // Clearing a vector leaves its capacity, which is what makes the set worth handing on.
  void clear() {
    cameras.clear();
    blocks.clear();
    bytes.clear();
  }
};

// Render worker only.
FramePacket g_keptStep;
bool g_haveKeptStep = false;
// The step before the kept one; g_before2 is the one before that. keep_step moves them down
// together.
Records g_previous;
Records g_before2;
std::vector<CaptureKeep> g_keptCaptures;
// Saved textures that no entry of g_keptCaptures uses, oldest at the front, where the limit takes
// them away.
std::deque<CaptureKeep> g_capturePool;

// What other threads may ask of the kept step. The worker writes both under the lock, so a
// reader never sees one step's flag with another step's frame.
struct Published {
  bool have = false;
  bool keptEfb = false;
  uint32_t frameBufferGeneration = 0;
  uint32_t frameIndex = 0;
};
std::mutex g_publishedMutex;
Published g_published;
// False from the encoding of a blend until the step is replayed exactly or the frame end settles
// it; it tells whether the targets hold a blended picture.
std::atomic<bool> g_keptStepExact{true};
std::atomic<uint64_t> g_restores{0};
std::atomic<uint64_t> g_captureCopies{0};

// Record vectors of a dropped step, emptied, for the next packet: the worker gives, the game
// thread takes.
std::mutex g_spareMutex;
Records g_spare;

// Call after any change to the kept step. With none held, the default summary goes out and readers
// get KeptStep::None.
void publish() {
  Published p;
  if (g_haveKeptStep) {
    p.have = true;
    p.keptEfb = g_keptStep.vaskKeptEfb;
    p.frameBufferGeneration = g_keptStep.vaskFrameBufferGeneration;
    p.frameIndex = g_keptStep.frameIndex;
  }
  std::lock_guard lock(g_publishedMutex);
  g_published = p;
}

// The first reason that applies wins. A step that kept the frame buffer began on the picture
// before it, which is gone after its own draws, so neither its age nor the size matters then.
KeptStep state_of(const Published& p) {
  if (!p.have) return KeptStep::None;
  if (p.keptEfb) return KeptStep::KeptEfb;
  if (p.frameBufferGeneration != webgpu::frame_buffer_generation()) return KeptStep::Resized;
  // Unsigned subtraction survives a wrapping counter: frame 1 and a step from frame 0xFFFFFFFF
  // give an age of 2.
  const uint32_t age = current_frame() - p.frameIndex;
  return age <= KeptStepMaxAge ? KeptStep::Replayable : KeptStep::Stale;
}

// Render worker: from the worker's own record, which publish() copies.
bool replayable() {
  if (!g_haveKeptStep) return false;
  Published p{true, g_keptStep.vaskKeptEfb, g_keptStep.vaskFrameBufferGeneration, g_keptStep.frameIndex};
  return state_of(p) == KeptStep::Replayable;
}

// After the swap the smaller set sits in the caller's object and is freed there, outside the lock.
void give_spare(Records& records) {
  records.clear();
  std::lock_guard lock(g_spareMutex);
  // The roomier set stays; the other is let go.
  if (records.room() > g_spare.room()) std::swap(g_spare, records);
}

wgpu::CommandEncoder make_encoder(const char* label) {
  WGPUCommandEncoderDescriptor desc{};
  desc.label = {label, WGPU_STRLEN};
  return wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(webgpu::device().Get(), &desc));
}

// Finishes the encoder, which takes no further commands. The queue runs buffers in the order
// submitted, and the capture saves rely on that.
void submit(const wgpu::CommandEncoder& encoder, const char* label) {
  WGPUCommandBufferDescriptor desc{};
  desc.label = {label, WGPU_STRLEN};
  const wgpu::CommandBuffer commands =
      wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), &desc));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(webgpu::queue().Get(), 1, &handle);
}

void copy_texture(WGPUCommandEncoder encoder, WGPUTexture from, WGPUTexture to, WGPUExtent3D size) {
  const WGPUTexelCopyTextureInfo src{from, 0, {0, 0, 0}, WGPUTextureAspect_All};
  const WGPUTexelCopyTextureInfo dst{to, 0, {0, 0, 0}, WGPUTextureAspect_All};
  const WGPUExtent3D extent{size.width, size.height, 1};
  api().wgpuCommandEncoderCopyTextureToTexture(encoder, &src, &dst, &extent);
}

// The first encoding overwrote these targets. A pass that samples one before the step writes it
// again must find the earlier contents, or the replay differs from the original.
void put_back_captures(WGPUCommandEncoder encoder) {
  for (const CaptureKeep& capture : g_keptCaptures) {
    if (capture.saved && capture.target && capture.target->texture) {
      copy_texture(encoder, capture.saved.Get(), capture.target->texture.Get(), capture.size);
    }
  }
  g_captureCopies.fetch_add(g_keptCaptures.size());
}

uint32_t replay(const wgpu::CommandEncoder& encoder) {
  put_back_captures(encoder.Get());
  return detail::encode_replay(encoder, g_keptStep);
}

// Has to run before the new packet replaces the kept step, whose commands it replays. A step that
// is no longer replayable is given up, and the flag is set all the same.
void restore_exact_step() {
  if (g_keptStepExact.load() || !g_haveKeptStep) {
    g_keptStepExact.store(true);
    return;
  }
  g_keptStepExact.store(true);
  if (!replayable()) return;
  const wgpu::CommandEncoder encoder = make_encoder("Smoothing restore encoder");
  replay(encoder);
  submit(encoder, "Smoothing restore");
  g_restores.fetch_add(1);
}

// Takes the texture out of the pool, so two captures cannot share one. Size and format must match
// exactly, since the copies cover the whole texture.
wgpu::Texture take_saved(const CaptureKeep& capture) {
  for (auto it = g_capturePool.begin(); it != g_capturePool.end(); ++it) {
    if (it->size.width == capture.size.width && it->size.height == capture.size.height &&
        it->format == capture.format && it->saved) {
      wgpu::Texture saved = std::move(it->saved);
      g_capturePool.erase(it);
      return saved;
    }
  }
  WGPUTextureDescriptor desc{};
  desc.label = {"Frame smoothing saved capture", WGPU_STRLEN};
  desc.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {capture.size.width, capture.size.height, 1};
  desc.format = capture.format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  return wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(webgpu::device().Get(), &desc));
}

void release_step(FramePacket& step) {
  // Its overflow buffers serve later frames; every command that reads them is submitted.
  detail::recycle_spill_buffers(step.spill);
  // When keep_step calls, the vectors have been moved out already, so this set has no room and the
  // spare stays as it is.
  Records dropped{std::move(step.vaskCameras), std::move(step.vaskBlocks), std::move(step.vaskBlockBytes)};
  give_spare(dropped);
  step = FramePacket{};
}

// Takes the packet over, leaving the caller's moved from. With step 7 kept, 6 in g_previous and 5
// in g_before2, the arrival of 8 sends 5's vectors to the spare set, 6 to g_before2 and 7's
// records to g_previous.
void keep_step(FramePacket& packet) {
  // The records move down a step; the room of the oldest set goes to the next packet.
  Records oldest = std::move(g_before2);
  g_before2 = std::move(g_previous);
  g_previous = Records{};
  if (g_haveKeptStep) {
    g_previous.cameras = std::move(g_keptStep.vaskCameras);
    g_previous.blocks = std::move(g_keptStep.vaskBlocks);
    g_previous.bytes = std::move(g_keptStep.vaskBlockBytes);
  }
  give_spare(oldest);

  if (g_haveKeptStep) release_step(g_keptStep);
  g_keptStep = std::move(packet);
  g_haveKeptStep = true;
  // Its byte arrays borrowed a staging buffer that is unmapped now and mapped again for a
  // later frame: nothing may read them through the kept step.
  for (ByteBuffer* bytes :
       {&g_keptStep.verts, &g_keptStep.uniforms, &g_keptStep.indices, &g_keptStep.storage, &g_keptStep.textureUpload}) {
    bytes->release();
  }

  // Pooled before the new list is built, so that take_saved can hand the same textures out again
  // when the sizes repeat.
  for (CaptureKeep& capture : g_keptCaptures) g_capturePool.push_back(std::move(capture));
  g_keptCaptures.clear();
  while (g_capturePool.size() > CapturePoolLimit) g_capturePool.pop_front();

  for (const detail::FrameOp& op : g_keptStep.ops) {
    if (op.type != detail::FrameOpType::RenderPass || op.renderPass == nullptr) continue;
    const detail::RenderPass& pass = *op.renderPass;
    if (pass.discardable || !pass.resolveTarget || !pass.resolveTarget->texture) continue;
    // Two copies into one target need one entry: what has to come back is the content from before
    // the first of them.
    const bool known = std::any_of(g_keptCaptures.begin(), g_keptCaptures.end(),
                                   [&](const CaptureKeep& c) { return c.target == pass.resolveTarget; });
    if (!known) {
      g_keptCaptures.push_back({pass.resolveTarget, {}, pass.resolveTarget->size, pass.resolveTarget->format});
    }
  }
  if (!g_keptCaptures.empty()) {
    const wgpu::CommandEncoder encoder = make_encoder("Smoothing capture save encoder");
    for (CaptureKeep& capture : g_keptCaptures) {
      capture.saved = take_saved(capture);
      copy_texture(encoder.Get(), capture.target->texture.Get(), capture.saved.Get(), capture.size);
    }
    // Ahead of the step's own command buffer: the saved textures hold what the step found.
    submit(encoder, "Smoothing capture save");
    g_captureCopies.fetch_add(g_keptCaptures.size());
  }
  publish();
}

}  // namespace

// The summary is copied under the lock and judged afterwards, so size changes and age count as of
// this call, not as of the last publish.
KeptStep kept_step_state() {
  Published p;
  {
    std::lock_guard lock(g_publishedMutex);
    p = g_published;
  }
  return state_of(p);
}

void plan_kept_step(bool history, uint32_t retrace) {
  if (!g_haveKeptStep) return;
  smooth_camera::plan_step(g_keptStep, g_previous.cameras, g_previous.blocks, g_previous.bytes, history, retrace,
                           smooth_camera::TwoBack{g_before2.cameras, g_before2.blocks, g_before2.bytes});
}

// Zero can mean that nothing could be replayed, or a replay without draws.
uint32_t encode_kept_step(const wgpu::CommandEncoder& encoder) {
  if (!replayable() || !encoder) return 0;
  g_keptStepExact.store(true);
  return replay(encoder);
}

// Suppose prepare finds 12 moving pieces: the blend is encoded and the exact flag falls. If the
// next call finds 0, the exact step is replayed once to remove the blend; a third with 0 encodes
// nothing and leaves `drew` false, unless `always` is set.
uint32_t encode_kept_step_blended(const wgpu::CommandEncoder& encoder, float fraction, uint32_t& reaimed, bool always,
                                  bool& drew) {
  reaimed = 0;
  drew = false;
  if (!replayable() || !encoder) return 0;
  reaimed = smooth_camera::prepare(g_keptStep, fraction);
  if (reaimed != 0) {
    drew = true;
    // The overrides are armed for this replay alone. The caller submits the encoder after
    // returning, hence after end_override has written its replacement data.
    smooth_camera::begin_override();
    const uint32_t draws = replay(encoder);
    smooth_camera::end_override();
    g_keptStepExact.store(false);
    return draws;
  }
  if (!always && g_keptStepExact.load()) return 0;
  drew = true;
  g_keptStepExact.store(true);
  return replay(encoder);
}

bool kept_step_exact() { return g_keptStepExact.load(); }
uint64_t kept_step_restores() { return g_restores.load(); }
uint64_t capture_copies() { return g_captureCopies.load(); }

namespace detail {

// True means that the packet now belongs to the kept step; false leaves it with the caller.
bool kept_steps_frame_end(FramePacket& packet) {
  restore_exact_step();
  if (keep_steps()) {
    keep_step(packet);
    return true;
  }
  if (g_haveKeptStep) drop_kept_steps();
  return false;
}

// Publishes last, so that readers see None once everything is released.
void drop_kept_steps() {
  if (g_haveKeptStep) release_step(g_keptStep);
  g_keptStep = FramePacket{};
  g_haveKeptStep = false;
  g_keptCaptures.clear();
  g_capturePool.clear();
  g_previous = Records{};
  g_before2 = Records{};
  {
    std::lock_guard lock(g_spareMutex);
    g_spare = Records{};
  }
  publish();
}

// Replaces the packet's vectors, contents included, so it belongs before the frame's first record.
// On equal room the packet keeps its own.
void adopt_spare_records(FramePacket& packet) {
  std::lock_guard lock(g_spareMutex);
  const size_t room = packet.vaskCameras.capacity() * sizeof(VaskSmoothCamera) +
                      packet.vaskBlocks.capacity() * sizeof(VaskSmoothBlock) + packet.vaskBlockBytes.capacity();
  if (room >= g_spare.room()) return;
  packet.vaskCameras = std::move(g_spare.cameras);
  packet.vaskBlocks = std::move(g_spare.blocks);
  packet.vaskBlockBytes = std::move(g_spare.bytes);
  g_spare = Records{};
}

// Reads the worker's containers without a lock, so it belongs on the worker or where the worker is
// at rest.
KeptStepCounts kept_step_counts() {
  return {g_keptCaptures.size(), g_capturePool.size(), g_previous.cameras.size(), g_before2.cameras.size()};
}

std::vector<WGPUExtent3D> capture_pool_sizes() {
  std::vector<WGPUExtent3D> out;
  for (const CaptureKeep& c : g_capturePool) out.push_back(c.size);
  return out;
}

}  // namespace detail
}  // namespace doredo::gfx
