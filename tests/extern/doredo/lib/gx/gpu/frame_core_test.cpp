// The GPU frame core on the headless device: frame slots and staging buffers across the
// lifecycle, the render worker's ordering, recording rules, the staging-region limits, and
// a whole GX frame from the GX interface to pixels read back from the frame buffer.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/config.h"
#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/render_worker_hooks.hpp"
#include "gx_gpu_support.hpp"
#include "pelorin/gx.h"
#include "support/gpu_wait.h"
#include "support/wait_until.h"

namespace frame_core_test {
namespace {

namespace gfx = doredo::gfx;
namespace rw = doredo::gfx::render_worker;
using namespace doredo::webgpu;

// The frame core's buffer maps complete when events are pumped after the GPU has done the
// work they wait for. Each round waits for everything submitted so far, by its event, and
// then pumps; the requests were all made before the call, so a round or two settles them.
template <typename Done>
bool pump_until(Done done, const char* what) {
  for (int round = 0; round < 8 && !done(); ++round) {
    if (!vask_test::wait_queue_done(api(), instance().Get(), queue().Get(), what)) return false;
    api().wgpuInstanceProcessEvents(instance().Get());
  }
  if (!done()) ADD_FAILURE() << what << ": still not done after the GPU finished all its work";
  return done();
}

// The present step of a headless shell: finish and submit the frame's commands, then run
// the after-submit work.
void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
  if (encoder) {
    wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer handle = commands.Get();
    api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  }
  gfx::after_present();
  for (auto& work : afterSubmit) work();
}

std::vector<uint8_t> read_frame_buffer() {
  const TextureWithSampler& fb = frame_buffer();
  const uint32_t w = fb.size.width, h = fb.size.height;
  const uint32_t stride = (w * 4 + 255) / 256 * 256;
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  desc.size = uint64_t{stride} * h;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device().Get(), &desc));
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  WGPUTexelCopyTextureInfo from{fb.texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferInfo to{{0, stride, h}, buffer.Get()};
  WGPUExtent3D extent{w, h, 1};
  api().wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &extent);
  submit(encoder, {});
  std::atomic<int> state{0};
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* s, void*) {
    static_cast<std::atomic<int>*>(s)->store(status == WGPUMapAsyncStatus_Success ? 1 : 2);
  };
  info.userdata1 = &state;
  if (!vask_test::wait_gpu(api(), instance().Get(),
                           api().wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, desc.size, info),
                           "the frame buffer's read-back map")) {
    return {};
  }
  if (state.load() != 1) {
    ADD_FAILURE() << "the frame buffer's read-back buffer did not map";
    return {};
  }
  std::vector<uint8_t> out(size_t{w} * h * 4);
  const auto* src = static_cast<const uint8_t*>(api().wgpuBufferGetConstMappedRange(buffer.Get(), 0, desc.size));
  const bool bgra = fb.format == WGPUTextureFormat_BGRA8Unorm || fb.format == WGPUTextureFormat_BGRA8UnormSrgb;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = src + size_t{y} * stride + size_t{x} * 4;
      uint8_t* q = &out[(size_t{y} * w + x) * 4];
      q[0] = bgra ? p[2] : p[0], q[1] = p[1], q[2] = bgra ? p[0] : p[2], q[3] = p[3];
    }
  }
  api().wgpuBufferUnmap(buffer.Get());
  return out;
}

// The render worker held on an item of its own until released (at the latest when the
// test's scope ends, so that a failed assertion never leaves it held).
class HeldWorker {
 public:
  HeldWorker() {
    rw::enqueue_work([this] {
      while (!m_released.load()) std::this_thread::yield();
    });
  }
  ~HeldWorker() { release(); }
  HeldWorker(const HeldWorker&) = delete;
  HeldWorker& operator=(const HeldWorker&) = delete;
  void release() { m_released = true; }

 private:
  std::atomic<bool> m_released{false};
};

// The frame core started on the shared device for each test, and stopped again, so that
// no test sees another's frames, slots or registrations.
class FrameCoreTest : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    gfx::initialize();
    started_ = true;
  }
  void TearDown() override {
    if (started_) gfx::shutdown();
    gx_gpu::GpuTest::TearDown();
  }

  // Ends the frame begun last after closing its pass, and waits until the worker handed
  // it over.
  void end_frame_and_wait(gfx::EndFrameCallback callback = submit) {
    gfx::finish();
    gfx::end_frame(std::move(callback));
    gfx::synchronize();
  }

  bool started_ = false;
};

TEST_F(FrameCoreTest, FrameTakesAndGivesBackItsSlotAndStagingBuffer) {
  EXPECT_EQ(gfx::current_frame(), 0u);
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  ASSERT_NE(packet, nullptr);
  const uint64_t firstId = packet->frameId;
  EXPECT_EQ(gfx::detail::free_frame_slots(), 1u);
  EXPECT_EQ(gfx::detail::free_staging_slots(), 4u);
  // The byte arrays borrow the mapped staging regions, empty, each as large as its region of
  // a 63 MiB buffer from the first frame on.
  EXPECT_FALSE(packet->verts.owned());
  EXPECT_EQ(packet->verts.capacity(), 0x500000u);
  EXPECT_EQ(packet->uniforms.capacity(), 0x1800000u);
  EXPECT_EQ(packet->indices.capacity(), 0x200000u);
  EXPECT_EQ(packet->storage.capacity(), 0x800000u);
  EXPECT_EQ(packet->textureUpload.capacity(), 0x1800000u);
  EXPECT_EQ(api().wgpuBufferGetSize(gfx::detail::staging_buffer(packet->stagingBuffer).Get()), 0x3F00000u);
  // One frame-buffer pass with its viewport and scissor.
  ASSERT_EQ(packet->renderPasses.size(), 1u);
  EXPECT_EQ(packet->renderPasses[0].label, "EFB");
  ASSERT_EQ(packet->renderPasses[0].commands.size(), 2u);

  const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(gfx::push_verts(bytes, 10, 4), (gfx::Range{0, 10}));
  EXPECT_EQ(gfx::push_verts(nullptr, 0, 16), (gfx::Range{16, 0}));
  EXPECT_EQ(packet->verts.size(), 16u);

  bool called = false;
  end_frame_and_wait([&](wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> after) {
    called = true;
    EXPECT_TRUE(encoder);
    submit(encoder, std::move(after));
  });
  EXPECT_TRUE(called);
  EXPECT_EQ(gfx::current_frame(), 1u);
  EXPECT_EQ(gfx::detail::free_frame_slots(), 2u);
  EXPECT_EQ(doredo_get_stats()->lastVertSize, 16u);
  // The staging buffer returns once the GPU has finished the copies out of it.
  EXPECT_TRUE(pump_until([] { return gfx::detail::free_staging_slots() == 5; }, "the staging buffers' return"));

  // Without a present step the slots still come back.
  ASSERT_TRUE(gfx::begin_frame());
  EXPECT_EQ(gfx::detail::recording_packet()->frameId, firstId + 1);
  end_frame_and_wait(nullptr);
  EXPECT_EQ(gfx::detail::free_frame_slots(), 2u);
  EXPECT_TRUE(pump_until([] { return gfx::detail::free_staging_slots() == 5; }, "the staging buffers' return"));
}

TEST_F(FrameCoreTest, BeginFrameWaitsForAStagingMapItselfWhenAllAreInFlight) {
  // Twice as many frames as staging buffers, and nobody here pumps events: from the sixth
  // frame on every buffer is still on its way back, and begin_frame must block until the
  // oldest map completes rather than give up or spin.
  for (size_t i = 0; i < 2 * gfx::StagingBufferCount; ++i) {
    ASSERT_TRUE(gfx::begin_frame()) << "frame " << i;
    const uint8_t bytes[16] = {};
    gfx::push_verts(bytes, sizeof(bytes), 4);
    end_frame_and_wait();
  }
  EXPECT_EQ(gfx::current_frame(), 2 * gfx::StagingBufferCount);
  EXPECT_TRUE(pump_until([] { return gfx::detail::free_staging_slots() == gfx::StagingBufferCount; },
                         "the staging buffers' return"));
}

TEST_F(FrameCoreTest, TwoFramesInFlightUseBothSlots) {
  // Mapping completes only while someone pumps GPU events; the held worker below cannot.
  ASSERT_TRUE(pump_until([] { return gfx::detail::mapped_staging_buffers() == gfx::StagingBufferCount; },
                         "the staging buffers' maps"));
  // Hold the worker so that the first frame cannot be handed over yet.
  HeldWorker held;
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* first = gfx::detail::recording_packet();
  gfx::finish();
  gfx::end_frame(submit);
  ASSERT_TRUE(gfx::begin_frame());
  EXPECT_EQ(gfx::detail::free_frame_slots(), 0u);
  EXPECT_NE(gfx::detail::recording_packet(), first);
  held.release();
  end_frame_and_wait();
  EXPECT_EQ(gfx::detail::free_frame_slots(), 2u);
  EXPECT_EQ(gfx::current_frame(), 2u);
}

TEST_F(FrameCoreTest, ShutdownAndRestartResetTheFrameCounter) {
  gfx::shutdown();
  EXPECT_EQ(gfx::current_frame(), gfx::NoFrame);
  gfx::initialize();
  EXPECT_EQ(gfx::current_frame(), 0u);
  // The old buffers' map requests end as aborted when events are pumped; they must not
  // mark the new buffers unmapped.
  ASSERT_TRUE(pump_until([] { return gfx::detail::mapped_staging_buffers() == gfx::StagingBufferCount; },
                         "the staging buffers' maps"));
  ASSERT_TRUE(gfx::begin_frame());
  end_frame_and_wait();
}

TEST_F(FrameCoreTest, PassesAreEncodedInOrderWhileTheFrameIsRecorded) {
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  // Closing the EFB pass hands it to the worker at once.
  gfx::end_color_pass();
  gfx::synchronize();
  ASSERT_EQ(packet->ops.size(), 1u);
  EXPECT_TRUE(packet->renderPasses[0].sealed);
  // The data of an operation is copied before it: the pass captured no vertex bytes.
  EXPECT_EQ(packet->copied.verts, 0u);

  const uint8_t bytes[100] = {};
  gfx::push_verts(bytes, 100, 4);
  gfx::ColorPassDescriptor desc;
  desc.label = "UI";
  desc.colorView = frame_buffer().view;
  desc.colorFormat = frame_buffer().format;
  desc.targetSize = frame_buffer().size;
  desc.colorLoadOp = WGPULoadOp_Load;
  gfx::begin_color_pass(desc);
  gfx::end_color_pass();
  gfx::synchronize();
  ASSERT_EQ(packet->ops.size(), 2u);
  EXPECT_EQ(packet->ops[1].highWater.verts, 100u);
  EXPECT_EQ(packet->copied.verts, 100u);
  end_frame_and_wait();
}

// The worker held while the recorder hands over two passes: the first one's copies take
// the second one's bytes along (they reach the device only at the submission), and a
// probe queued between the two sees them copied.
TEST_F(FrameCoreTest, APassHandedOverBehindAnotherHasItsBytesCopiedWithTheFirst) {
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  HeldWorker held;
  const uint8_t bytes[100] = {};
  gfx::push_verts(bytes, 100, 4);
  gfx::end_color_pass();
  uint32_t seen = 0;
  rw::enqueue_work([&] { seen = packet->copied.verts; });
  gfx::push_verts(bytes, 60, 4);
  gfx::ColorPassDescriptor desc;
  desc.label = "UI";
  desc.colorView = frame_buffer().view;
  desc.colorFormat = frame_buffer().format;
  desc.targetSize = frame_buffer().size;
  desc.colorLoadOp = WGPULoadOp_Load;
  gfx::begin_color_pass(desc);
  gfx::end_color_pass();
  held.release();
  gfx::synchronize();
  EXPECT_EQ(seen, 160u);
  EXPECT_EQ(packet->copied.verts, 160u);
  end_frame_and_wait();
}

// An encoder task's commands may use the shared buffers on the device: the copies of the
// pass before it stop at that pass's own bytes.
TEST_F(FrameCoreTest, APassCopiesNoBytesOfPassesPastAnEncoderTask) {
  gfx::EncoderTaskDescriptor task;
  task.label = "nothing";
  task.callback = [](const gfx::EncoderTaskContext&, WGPUCommandEncoder, const void*, size_t, void*) {};
  const gfx::EncoderTaskId id = gfx::register_encoder_task_type(task);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  HeldWorker held;
  const uint8_t bytes[100] = {};
  gfx::push_verts(bytes, 100, 4);
  ASSERT_TRUE(gfx::push_encoder_task(id, nullptr, 0));
  uint32_t seen = 0;
  rw::enqueue_work([&] { seen = packet->copied.verts; });
  gfx::push_verts(bytes, 60, 4);
  gfx::end_color_pass();
  held.release();
  gfx::synchronize();
  EXPECT_EQ(seen, 100u);
  EXPECT_EQ(packet->copied.verts, 160u);
  end_frame_and_wait();
  gfx::unregister_encoder_task_type(id);
}

TEST_F(FrameCoreTest, RecordingRulesOutsideAndInsideAPass) {
  // Outside a frame pushes are refused.
  EXPECT_EQ(gfx::push_uniform(nullptr, 16), gfx::Range{});
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  auto& commands = packet->renderPasses[0].commands;
  const size_t before = commands.size();
  const gfx::ClipRect rect{1, 2, 30, 40};
  gfx::set_scissor(rect);
  gfx::set_scissor(rect);
  EXPECT_EQ(commands.size(), before + 1);
  EXPECT_EQ(gfx::get_render_target_layout().colorAttachments[0].format, frame_buffer().format);
  gfx::finish();
  // A draw after the last pass closed is dropped but still counted.
  const uint8_t payload[8] = {};
  gfx::push_draw_command([](const void*, WGPURenderPassEncoder, const gfx::detail::RenderPass&) {}, payload, 8);
  EXPECT_EQ(packet->renderPasses[0].commands.size(), before + 1);
  gfx::end_frame(submit);
  gfx::synchronize();
  EXPECT_EQ(doredo_get_stats()->drawCallCount, 1u);
}

TEST_F(FrameCoreTest, FullStagingRegionsSpillPastTheirEndAndCount) {
  ASSERT_TRUE(gfx::begin_frame());
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  const gfx::detail::StagingOverflows before = gfx::detail::staging_overflows();
  struct Case {
    const char* name;
    doredo::ByteBuffer* buffer;
    gfx::Range (*push)(const uint8_t*, size_t);
    size_t reserve;
    uint64_t gfx::detail::StagingOverflows::*refused;
  };
  const Case cases[] = {
      {"verts", &packet->verts, [](const uint8_t* d, size_t n) { return gfx::push_verts(d, n, 4); }, 0,
       &gfx::detail::StagingOverflows::verts},
      {"indices", &packet->indices, [](const uint8_t* d, size_t n) { return gfx::push_indices(d, n, 4); }, 0,
       &gfx::detail::StagingOverflows::indices},
      {"storage", &packet->storage, gfx::push_storage, 0, &gfx::detail::StagingOverflows::storage},
      {"uniforms", &packet->uniforms, gfx::push_uniform, gfx::MaxUniformSize, &gfx::detail::StagingOverflows::uniforms},
  };
  std::vector<uint8_t> chunk(4096, 0xAB);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t capacity = c.buffer->capacity();
    // Fill the region to just below its usable end, at an odd length.
    const size_t usable = capacity - c.reserve;
    c.buffer->resize(usable - 1023);
    const size_t length = c.buffer->size();
    // The push goes on past the region's end, in the same offset space.
    const gfx::Range spilled = c.push(chunk.data(), chunk.size());
    EXPECT_EQ(spilled.size, chunk.size());
    EXPECT_GE(spilled.offset, length);
    EXPECT_LT(spilled.offset, length + 256);
    // The region itself is never written past, and stays closed for the frame even for
    // data that would still fit.
    EXPECT_EQ(c.buffer->size(), length);
    EXPECT_EQ(c.buffer->capacity(), capacity);
    EXPECT_FALSE(c.buffer->owned());
    const gfx::Range next = c.push(chunk.data(), 256);
    EXPECT_EQ(next.size, 256u);
    EXPECT_GE(next.offset, spilled.offset + spilled.size);
    EXPECT_EQ(c.buffer->size(), length);
    // Only a push no buffer could hold is refused.
    const auto refusedBefore = gfx::detail::staging_overflows().*c.refused;
    EXPECT_EQ(c.push(chunk.data(), size_t{1} << 40), gfx::Range{});
    EXPECT_EQ(gfx::detail::staging_overflows().*c.refused, refusedBefore + 1);
  }
  const gfx::detail::StagingOverflows after = gfx::detail::staging_overflows();
  EXPECT_EQ(after.spilledPushes, before.spilledPushes + 8);
  EXPECT_EQ(after.spilledBytes, before.spilledBytes + 4 * (4096 + 256));
  // The end-of-frame padding never reaches past the region either.
  gfx::finish();
  EXPECT_LE(packet->uniforms.size(), packet->uniforms.capacity());
  gfx::end_frame(submit);
  gfx::synchronize();
  EXPECT_EQ(doredo_get_stats()->lastSpillPushes, 8u);
  EXPECT_EQ(doredo_get_stats()->lastSpillBytes, 4u * (4096 + 256));

  // The next frame starts with empty regions and nothing spilled.
  ASSERT_TRUE(gfx::begin_frame());
  const uint8_t bytes[8] = {};
  EXPECT_EQ(gfx::push_verts(bytes, 8, 4), (gfx::Range{0, 8}));
  end_frame_and_wait();
  EXPECT_EQ(doredo_get_stats()->lastSpillPushes, 0u);
}

TEST_F(FrameCoreTest, EveryFrameOnEveryStagingBufferHasTheWholeRegions) {
  // A first frame of nearly five MiB of vertex bytes and most of the texel region fits its
  // staging buffer, as does every frame after it, on whichever buffer: nothing spills.
  std::vector<uint8_t> verts(0x500000 - 64, 0x5A);
  std::vector<uint8_t> texels(0x1000000, 0xA5);
  for (size_t i = 0; i < gfx::StagingBufferCount + 1; ++i) {
    ASSERT_TRUE(gfx::begin_frame());
    gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
    EXPECT_EQ(packet->verts.capacity(), 0x500000u) << "frame " << i;
    EXPECT_EQ(gfx::push_verts(verts.data(), verts.size(), 4), (gfx::Range{0, uint32_t(verts.size())}));
    EXPECT_EQ(gfx::push_texture_data(texels.data(), 0x1000, 0x1000), (gfx::Range{0, uint32_t(texels.size())}));
    EXPECT_FALSE(packet->spill[0].spilled) << "frame " << i;
    end_frame_and_wait();
    EXPECT_EQ(doredo_get_stats()->lastSpillBytes, 0u) << "frame " << i;
  }
}

TEST_F(FrameCoreTest, TheWaitsOfAFrameTakeItsSlotsAndAMappedBufferWhileTheWorkerIsIdle) {
  // Nothing but the waits themselves has the GPU's events pumped here: with the worker
  // idle, they have it pump them until the first maps have completed.
  const std::optional<size_t> staging = gfx::acquire_mapped_staging_buffer();
  ASSERT_TRUE(staging.has_value());
  EXPECT_LT(*staging, gfx::StagingBufferCount);
  EXPECT_EQ(gfx::detail::free_staging_slots(), gfx::StagingBufferCount - 1);
  EXPECT_NE(api().wgpuBufferGetMappedRange(gfx::detail::staging_buffer(*staging).Get(), 0, 0x3F00000), nullptr);
  // A buffer already mapped is waited for at once.
  EXPECT_TRUE(gfx::wait_for_staging_buffer(*staging));
  const size_t first = gfx::acquire_frame_slot();
  const size_t second = gfx::acquire_frame_slot();
  EXPECT_NE(first, second);
  EXPECT_LT(std::max(first, second), gfx::FrameSlotCount);
  EXPECT_EQ(gfx::detail::free_frame_slots(), 0u);
}

TEST_F(FrameCoreTest, AStagingBufferThatCannotBeMappedFailsTheFrameAndIsMadeAnew) {
  // Every staging buffer destroyed under the frame core: the frames that find one report
  // that no frame was begun, the program goes on, and once each broken buffer has been
  // made anew frames begin again.
  ASSERT_TRUE(pump_until([] { return gfx::detail::mapped_staging_buffers() == gfx::StagingBufferCount; },
                         "the staging buffers' maps"));
  api().wgpuDevicePushErrorScope(device().Get(), WGPUErrorFilter_Validation);
  for (size_t slot = 0; slot < gfx::StagingBufferCount; ++slot) {
    api().wgpuBufferDestroy(gfx::detail::staging_buffer(slot).Get());
  }
  size_t failed = 0;
  bool begun = false;
  for (size_t i = 0; i < 4 * gfx::StagingBufferCount && !begun; ++i) {
    begun = gfx::begin_frame();
    if (!begun) {
      ++failed;
      EXPECT_EQ(gfx::detail::recording_packet(), nullptr);
      EXPECT_EQ(gfx::detail::free_frame_slots(), gfx::FrameSlotCount);
      EXPECT_EQ(gfx::detail::free_staging_slots(), gfx::StagingBufferCount);
    }
  }
  EXPECT_GE(failed, 1u);
  ASSERT_TRUE(begun) << "no frame began after the broken buffers were made anew";
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(gfx::push_verts(bytes, sizeof(bytes), 4), (gfx::Range{0, 8}));
  end_frame_and_wait();
  EXPECT_EQ(doredo_get_stats()->lastVertSize, 8u);
  ASSERT_TRUE(vask_test::wait_queue_done(api(), instance().Get(), queue().Get(), "the frame after the failures"));
  struct Scope {
    std::atomic<int> done{0};
  } scope;
  WGPUPopErrorScopeCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType, WGPUStringView, void* s, void*) {
    static_cast<Scope*>(s)->done.store(1);
  };
  info.userdata1 = &scope;
  vask_test::wait_gpu(api(), instance().Get(), api().wgpuDevicePopErrorScope(device().Get(), info), "the error scope");
}

TEST_F(FrameCoreTest, AMapThatFailsLeavesTheGameRunningAndTheBufferIsMadeAnew) {
  // The frame's buffer is destroyed in its present step, so the map the end of the frame
  // asks for on the worker fails (a validation error, caught in the worker's own scope); the
  // game goes on, and the next frame on that slot gets a new buffer.
  rw::enqueue_work([] { api().wgpuDevicePushErrorScope(device().Get(), WGPUErrorFilter_Validation); });
  ASSERT_TRUE(gfx::begin_frame());
  const size_t slot = gfx::detail::recording_packet()->stagingBuffer;
  const WGPUBuffer broken = gfx::detail::staging_buffer(slot).Get();
  end_frame_and_wait([slot](wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
    submit(encoder, std::move(afterSubmit));
    api().wgpuBufferDestroy(gfx::detail::staging_buffer(slot).Get());
  });
  std::atomic<int> caught{0};
  rw::enqueue_work([&caught] {
    WGPUPopErrorScopeCallbackInfo info{};
    info.mode = WGPUCallbackMode_AllowSpontaneous;
    info.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView, void* c, void*) {
      static_cast<std::atomic<int>*>(c)->store(type == WGPUErrorType_Validation ? 1 : 2);
    };
    info.userdata1 = &caught;
    api().wgpuDevicePopErrorScope(device().Get(), info);
  });
  gfx::synchronize();
  ASSERT_TRUE(pump_until(
      [&caught] { return caught.load() != 0 && gfx::detail::free_staging_slots() == gfx::StagingBufferCount; },
      "the failed map and its slot"));
  EXPECT_EQ(caught.load(), 1) << "the map did not fail";
  EXPECT_EQ(gfx::detail::mapped_staging_buffers(), gfx::StagingBufferCount - 1);
  ASSERT_TRUE(gfx::begin_frame());
  EXPECT_EQ(gfx::detail::recording_packet()->stagingBuffer, slot);
  EXPECT_NE(gfx::detail::staging_buffer(slot).Get(), broken);
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(gfx::push_verts(bytes, sizeof(bytes), 4), (gfx::Range{0, 8}));
  end_frame_and_wait();
  EXPECT_EQ(doredo_get_stats()->lastVertSize, 8u);
}

TEST_F(FrameCoreTest, DrawTypeIdsAreReusedWithANewGeneration) {
  const gfx::DrawCallback draw = [](const gfx::DrawContext&, WGPURenderPassEncoder, const void*, size_t, void*) {};
  EXPECT_EQ(gfx::register_draw_type({"none", nullptr, nullptr}), 0u);
  const gfx::DrawTypeId first = gfx::register_draw_type({nullptr, draw, nullptr});
  EXPECT_EQ(first, (uint64_t{1} << 32) | 0);
  gfx::unregister_draw_type(first);
  EXPECT_FALSE(gfx::detail::find_runtime_draw_type(first));
  const gfx::DrawTypeId second = gfx::register_draw_type({"again", draw, nullptr});
  EXPECT_EQ(second, (uint64_t{2} << 32) | 0);
  EXPECT_TRUE(gfx::detail::find_runtime_draw_type(second));
  EXPECT_FALSE(gfx::detail::find_runtime_draw_type(first));
  EXPECT_FALSE(gfx::detail::find_runtime_draw_type(0));
}

TEST(RenderWorker, RunsItemsInOrderAndInlineWhereItMust) {
  // Without a worker every item runs on its caller.
  int inline_runs = 0;
  rw::enqueue_work([&] { ++inline_runs; });
  EXPECT_EQ(inline_runs, 1);
  rw::synchronize();

  rw::initialize();
  rw::initialize();
  std::vector<int> order;
  for (int i = 0; i < 300; ++i) {  // more than the queue holds: producers wait, nothing is lost
    rw::enqueue_work([&order, i] { order.push_back(i); });
  }
  bool nestedRanFirst = false;
  rw::enqueue_work([&] {
    EXPECT_TRUE(rw::is_worker_thread());
    bool nested = false;
    rw::enqueue_work([&] { nested = true; });
    nestedRanFirst = nested;
    rw::synchronize();  // returns at once on the worker
  });
  rw::synchronize();
  EXPECT_TRUE(nestedRanFirst);
  ASSERT_EQ(order.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(rw::is_worker_thread());
  rw::shutdown();
  rw::shutdown();
  int after = 0;
  rw::enqueue_work([&] { ++after; });
  EXPECT_EQ(after, 1);
}

// ---- A whole GX frame ----

struct Vtx {
  float x, y;
  std::array<uint8_t, 4> rgba;
};

// Draws the triangle below through the GX interface into the frame buffer, the clear
// colour elsewhere, and checks the pixels. `fill` runs first in the frame. The triangle
// is drawn as a strip (so it has indices) with colours from an indexed array (so it has
// storage data).
void FrameCoreTest_draw_and_check(const std::function<void(gfx::detail::FramePacket&)>& fill,
                                  const std::function<void()>& state = {}) {
  namespace fifo = doredo::gx::fifo;
  const uint32_t w = frame_buffer().size.width, h = frame_buffer().size.height;
  ASSERT_GT(w, 0u);
  fifo::init();
  GXInit(nullptr, 0);
  DoredoSetDrawsBlocking(true);
  const GXColor clear{32, 64, 96, 255};
  GXSetCopyClear(clear, 0xFFFFFF);
  fifo::drain();

  ASSERT_TRUE(gfx::begin_frame());
  fill(*gfx::detail::recording_packet());
  fifo::begin_frame();
  gx_gpu::load_screen_space_state(w, h);
  GXSetNumTexGens(0);
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  if (state) state();
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  // The lower-left half of the target: clip-space corners (-1,-1), (-1,1), (1,-1).
  const Vtx tri[3] = {{-1, -1, {255, 0, 0, 255}}, {-1, 1, {0, 255, 0, 255}}, {1, -1, {0, 0, 255, 255}}};
  static std::array<uint8_t, 12> colours;
  for (size_t i = 0; i < 3; ++i) std::memcpy(&colours[i * 4], tri[i].rgba.data(), 4);
  GXSetArray(GX_VA_CLR0, colours.data(), colours.size(), 4, false);
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 3);
  for (uint8_t i = 0; i < 3; ++i) {
    GXPosition3f32(tri[i].x, tri[i].y, 0.0f);
    GXColor1x8(i);
  }
  GXEnd();
  fifo::drain();
  gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  ASSERT_NE(packet, nullptr);
  EXPECT_TRUE(packet->renderPasses[0].hasDraws);
  gfx::finish();
  gfx::end_frame(submit);
  gfx::synchronize();
  fifo::end_frame();
  fifo::shutdown();
  EXPECT_EQ(doredo_get_stats()->drawCallCount, 1u);

  const std::vector<uint8_t> px = read_frame_buffer();
  ASSERT_EQ(px.size(), size_t{w} * h * 4);
  auto at = [&](uint32_t x, uint32_t y) { return &px[(size_t{y} * w + x) * 4]; };
  // Above the diagonal: the clear colour.
  for (auto [x, y] : {std::pair{w - 2, 1u}, std::pair{w / 2 + 10, h / 2 - 10}}) {
    const uint8_t* p = at(x, y);
    EXPECT_NEAR(p[0], clear.r, 1) << x << "," << y;
    EXPECT_NEAR(p[1], clear.g, 1) << x << "," << y;
    EXPECT_NEAR(p[2], clear.b, 1) << x << "," << y;
  }
  // Inside: the vertex colours interpolated (barycentric weights at the pixel centre).
  for (auto [x, y] : {std::pair{5u, h - 5}, std::pair{w / 4, h / 2 + 40}, std::pair{w / 3, h - 20}}) {
    const float nx = (x + 0.5f) / w * 2.0f - 1.0f;
    const float ny = 1.0f - (y + 0.5f) / h * 2.0f;
    // With these corners: weight of (-1,1) is (ny+1)/2, of (1,-1) is (nx+1)/2.
    const float wg = (ny + 1.0f) / 2.0f, wb = (nx + 1.0f) / 2.0f, wr = 1.0f - wg - wb;
    ASSERT_GE(wr, 0.0f);
    const uint8_t* p = at(x, y);
    EXPECT_NEAR(p[0], wr * 255.0f, 1.0) << x << "," << y;
    EXPECT_NEAR(p[1], wg * 255.0f, 1.0) << x << "," << y;
    EXPECT_NEAR(p[2], wb * 255.0f, 1.0) << x << "," << y;
  }
}

TEST_F(FrameCoreTest, GxTriangleAndClearColourReachTheFrameBuffer) {
  FrameCoreTest_draw_and_check([](gfx::detail::FramePacket&) {});
  EXPECT_EQ(doredo_get_stats()->lastSpillPushes, 0u);
}

// A heavy frame: every region is full before the draw, so its vertices, indices, colour
// array, uniform block and immediates all go to the overflow buffers, and it still draws.
TEST_F(FrameCoreTest, GxTriangleWhoseDataSpilledStillDraws) {
  FrameCoreTest_draw_and_check([](gfx::detail::FramePacket& packet) {
    packet.verts.resize(packet.verts.capacity() - 8);
    packet.indices.resize(packet.indices.capacity() - 2);
    packet.storage.resize(packet.storage.capacity() - 4);
    packet.uniforms.resize(packet.uniforms.capacity() - gfx::MaxUniformSize - 4);
  });
  const DoredoStats& stats = *doredo_get_stats();
  // Vertices, indices, the colour array, the uniform block and the immediates at least.
  EXPECT_GE(stats.lastSpillPushes, 5u);
  EXPECT_GE(stats.lastSpillBytes, 3u * 16 + 3 * 2 + 12 + 64);
}

// A state whose specialised pipeline was never compiled draws at once through the
// ubershader (the hybrid mode, the default on every adapter), which asks for the specialised
// one; a later frame draws with that one when it is there. The pixels are the same either way.
TEST_F(FrameCoreTest, AStateNotCompiledYetDrawsThroughTheUbershaderThenItsOwnPipeline) {
  namespace gx = doredo::gx;
  ASSERT_TRUE(gx::uber_enabled());
  ASSERT_TRUE(gx::uber_hybrid());
  // An alpha test that every pixel passes: a shader no other test of this program draws.
  const auto state = [] { GXSetAlphaCompare(GX_GEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0); };
  const gx::fifo::UberCounters first = gx::fifo::uber_counters();
  FrameCoreTest_draw_and_check([](gfx::detail::FramePacket&) {}, state);
  const gx::fifo::UberCounters drawn = gx::fifo::uber_counters();
  EXPECT_EQ(drawn.uberTaken, first.uberTaken + 1);
  EXPECT_EQ(drawn.specialized, first.specialized);
  ASSERT_TRUE(vask_test::wait_until([] { return gfx::pipeline_counts().queued == 0; },
                                    "the specialised pipeline's compilation"));
  FrameCoreTest_draw_and_check([](gfx::detail::FramePacket&) {}, state);
  const gx::fifo::UberCounters again = gx::fifo::uber_counters();
  EXPECT_EQ(again.specialized, drawn.specialized + 1);
  EXPECT_EQ(again.uberTaken, drawn.uberTaken);
}

// A frame whose first pass only clears the frame buffer skips that pass when the frames
// submitted before it left the frame buffer holding that very clear: the frame that shows
// the UI layer alone, one after another. Anything else that reaches the frame buffer
// between them makes the next one clear it again.
class EmptyFramesTest : public FrameCoreTest {
 protected:
  void SetUp() override {
    FrameCoreTest::SetUp();
    if (IsSkipped()) return;
    saved_ = doredo::gx::g_gxState.clearColor;
    savedDepth_ = doredo::gx::g_gxState.clearDepth;
    other_ = gx_gpu::make_render_target(16, 16, WGPUTextureFormat_RGBA8Unorm);
    otherView_ = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(other_.Get(), nullptr));
  }
  void TearDown() override {
    if (started_) {
      doredo::gx::g_gxState.clearColor = saved_;
      doredo::gx::g_gxState.clearDepth = savedDepth_;
    }
    otherView_ = {};
    other_ = {};
    FrameCoreTest::TearDown();
  }

  enum class Also { Nothing, OtherTarget, FrameBufferCleared, NotSubmitted };

  // One frame with nothing drawn into the frame buffer, cleared to `rgb`; true when its first
  // pass was skipped.
  bool empty_frame(float r, float g, float b, Also also = Also::Nothing) {
    doredo::gx::g_gxState.clearColor = {r, g, b, 1.0f};
    const uint64_t before = gfx::detail::skipped_first_passes();
    if (!gfx::begin_frame()) {
      ADD_FAILURE() << "no frame begun";
      return false;
    }
    gfx::end_color_pass();
    if (also == Also::OtherTarget || also == Also::FrameBufferCleared) {
      gfx::ColorPassDescriptor desc;
      desc.label = "UI";
      const bool into = also == Also::FrameBufferCleared;
      desc.colorView = into ? frame_buffer().view : otherView_;
      desc.colorFormat = into ? frame_buffer().format : WGPUTextureFormat_RGBA8Unorm;
      desc.targetSize = into ? frame_buffer().size : WGPUExtent3D{16, 16, 1};
      desc.colorLoadOp = WGPULoadOp_Clear;
      desc.clearColor = {1.0, 1.0, 1.0, 1.0};
      gfx::begin_color_pass(desc);
      gfx::end_color_pass();
    }
    gfx::end_frame(also == Also::NotSubmitted ? gfx::EndFrameCallback{} : gfx::EndFrameCallback{submit});
    gfx::synchronize();
    return gfx::detail::skipped_first_passes() != before;
  }

  // The frame buffer's pixel at the middle and at a corner.
  std::vector<std::array<uint8_t, 3>> pixels() {
    const std::vector<uint8_t> px = read_frame_buffer();
    const uint32_t w = frame_buffer().size.width, h = frame_buffer().size.height;
    std::vector<std::array<uint8_t, 3>> out;
    if (px.size() != size_t{w} * h * 4) return out;
    for (size_t at : {(size_t{h / 2} * w + w / 2) * 4, size_t{0}, (size_t{h - 1} * w + w - 1) * 4}) {
      out.push_back({px[at], px[at + 1], px[at + 2]});
    }
    return out;
  }

  doredo::gx::Vec4 saved_{};
  uint32_t savedDepth_ = 0;
  wgpu::Texture other_;
  wgpu::TextureView otherView_;
};

TEST_F(EmptyFramesTest, AClearTheFrameBufferHoldsIsNotMadeAgain) {
  using Px = std::vector<std::array<uint8_t, 3>>;
  const Px blue(3, {64, 128, 191}), green(3, {0, 255, 0}), white(3, {255, 255, 255});
  // The first frame has nothing to go by; the second clears what the first left.
  EXPECT_FALSE(empty_frame(0.25f, 0.5f, 0.75f));
  EXPECT_TRUE(empty_frame(0.25f, 0.5f, 0.75f));
  EXPECT_EQ(pixels(), blue);
  // Another colour is cleared, and held from then on.
  EXPECT_FALSE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(pixels(), green);
  // A pass into a target of its own leaves the frame buffer as it was.
  EXPECT_TRUE(empty_frame(0.0f, 1.0f, 0.0f, Also::OtherTarget));
  EXPECT_TRUE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(pixels(), green);
  // A later pass of the frame clears the frame buffer to white: this frame's first pass
  // still had nothing to do, the next one has.
  EXPECT_TRUE(empty_frame(0.0f, 1.0f, 0.0f, Also::FrameBufferCleared));
  EXPECT_EQ(pixels(), white);
  EXPECT_FALSE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(pixels(), green);
  // A frame not submitted, and a write outside the frames, leave nothing known.
  EXPECT_TRUE(empty_frame(0.0f, 1.0f, 0.0f, Also::NotSubmitted));
  EXPECT_FALSE(empty_frame(0.0f, 1.0f, 0.0f));
  gfx::detail::forget_frame_buffer_contents();
  EXPECT_FALSE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(empty_frame(0.0f, 1.0f, 0.0f));
  // Keeping the frame buffer into the next frame loads it instead of clearing.
  gfx::detail::keep_efb_next_frame();
  EXPECT_FALSE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_FALSE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(empty_frame(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(pixels(), green);
}

// A frame that draws into the frame buffer leaves more than its clear: the next empty frame
// clears again, and the triangle is gone.
TEST_F(EmptyFramesTest, AFrameThatDrawsIsClearedAfter) {
  EXPECT_FALSE(empty_frame(0.25f, 0.5f, 0.75f));
  EXPECT_TRUE(empty_frame(0.25f, 0.5f, 0.75f));
  FrameCoreTest_draw_and_check([](gfx::detail::FramePacket&) {});
  EXPECT_FALSE(empty_frame(0.25f, 0.5f, 0.75f));
  const std::vector<uint8_t> px = read_frame_buffer();
  ASSERT_FALSE(px.empty());
  for (size_t at = 0; at < px.size(); at += 4) {
    ASSERT_EQ((std::array<uint8_t, 3>{px[at], px[at + 1], px[at + 2]}), (std::array<uint8_t, 3>{64, 128, 191}))
        << "pixel " << at / 4;
  }
}

}  // namespace
}  // namespace frame_core_test
