// Frame smoothing's kept steps on the device: a step that samples a frame-buffer copy made by
// the step before and then copies again is drawn once more exactly (same draws, same
// pixels, the copy target put back first); blended pictures through the presentation's hooks
// and a fake planner, and the restore the next frame submits before its own work; the kept
// step's state by age, resize and kept frame buffer; the saved copy targets and their pool;
// the smoothing records moving down a step. Through GX, the FIFO, the frame core and Dawn on
// the CPU Vulkan driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "doredo/doredo.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/kept_steps.hpp"
#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/smooth.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "fakes/smooth_camera_fake.hpp"
#include "fakes/texture_replacement_fake.hpp"
#include "gx_gpu_support.hpp"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"

namespace kept_step_gpu_test {
namespace {

namespace gfx = doredo::gfx;
namespace fifo = doredo::gx::fifo;
namespace tex = doredo::gx::texture;
namespace fake = smooth_camera_fake;
using namespace doredo::webgpu;
using gx_gpu::Picture;

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kFirst{200, 40, 40};
constexpr Rgb kSecond{40, 200, 40};
constexpr Rgb kWipe{255, 0, 255};

constexpr uint32_t kW = 32, kH = 16;
alignas(32) uint8_t sSource[2][kW * kH * 4];
alignas(32) uint8_t sCopy[kW * kH * 4];
alignas(32) uint8_t sMany[40][48 * 8 * 4];

// A one-colour picture in the console's tiled RGBA8 layout: per 4x4 tile the alpha-red
// pairs, then the green-blue pairs.
void fill_source(uint8_t* out, Rgb c) {
  for (uint32_t tile = 0; tile < (kW / 4) * (kH / 4); ++tile) {
    uint8_t* t = out + tile * 64;
    for (int i = 0; i < 16; ++i) {
      t[2 * i] = 255, t[2 * i + 1] = c.r;
      t[32 + 2 * i] = c.g, t[32 + 2 * i + 1] = c.b;
    }
  }
}

bool is(const uint8_t* px, Rgb c) { return px[0] == c.r && px[1] == c.g && px[2] == c.b; }

class KeptStepGpuTest : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    // The buffers stand where the game's textures and copies lie.
    tex::add_source_region(sSource, sizeof sSource);
    tex::add_source_region(sCopy, sizeof sCopy);
    tex::add_source_region(sMany, sizeof sMany);
    gfx::initialize();
    replacement_fake::reset();
    fake::reset();
    fifo::init();
    GXInit(nullptr, 0);
    DoredoSetDrawsBlocking(true);
    DoredoSetViewportPolicy(DOREDO_VIEWPORT_NATIVE);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    fifo::drain();
    fill_source(sSource[0], kFirst);
    fill_source(sSource[1], kSecond);
    std::memset(sCopy, 0, sizeof sCopy);
    gfx::set_keep_steps(true);
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      gfx::set_keep_steps(false);
      doredo::smooth::reset();
      fifo::shutdown();
      gfx::shutdown();
      replacement_fake::reset();
      fake::reset();
    }
    gx_gpu::GpuTest::TearDown();
  }

  void begin() {
    ASSERT_TRUE(gfx::begin_frame());
    fifo::begin_frame();
    width_ = frame_buffer().size.width;
    height_ = frame_buffer().size.height;
    gx_gpu::load_screen_space_state(width_, height_);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  }
  void end(gfx::EndFrameCallback callback = gx_gpu::submit) {
    fifo::drain();
    gfx::finish();
    gfx::end_frame(std::move(callback));
    gfx::synchronize();
    fifo::end_frame();
    tex::end_frame();
  }

  void quad(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    auto cx = [&](uint32_t px) { return 2.0f * static_cast<float>(px) / static_cast<float>(width_) - 1.0f; };
    auto cy = [&](uint32_t py) { return 1.0f - 2.0f * static_cast<float>(py) / static_cast<float>(height_); };
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(cx(x), cy(y), 0), GXTexCoord2f32(0, 0);
    GXPosition3f32(cx(x + w), cy(y), 0), GXTexCoord2f32(1, 0);
    GXPosition3f32(cx(x + w), cy(y + h), 0), GXTexCoord2f32(1, 1);
    GXPosition3f32(cx(x), cy(y + h), 0), GXTexCoord2f32(0, 1);
    GXEnd();
  }
  void load(const void* data, uint32_t w, uint32_t h) {
    GXTexObj obj;
    GXInitTexObj(&obj, const_cast<void*>(data), static_cast<u16>(w), static_cast<u16>(h), GX_TF_RGBA8, GX_CLAMP,
                 GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
  }
  void copy(const void* dest, uint32_t w, uint32_t h) {
    GXSetTexCopySrc(0, 0, static_cast<u16>(w), static_cast<u16>(h));
    GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(const_cast<void*>(dest), GX_FALSE);
  }

  // One game step: the copy the step before made is drawn at (40, 0), then the step's own
  // picture at (0, 0), which is copied to the same place for the next step.
  void step_body(int picture) {
    load(sCopy, kW, kH);
    quad(40, 0, kW, kH);
    load(sSource[picture], kW, kH);
    quad(0, 0, kW, kH);
    copy(sCopy, kW, kH);
  }
  void step(int picture, gfx::EndFrameCallback callback = gx_gpu::submit) {
    begin();
    step_body(picture);
    end(std::move(callback));
  }

  // Runs `work` on the render worker with a new encoder, then submits the encoder.
  uint32_t on_worker(const std::function<uint32_t(const wgpu::CommandEncoder&)>& work) {
    uint32_t result = 0;
    gfx::render_worker::enqueue_work([&] {
      wgpu::CommandEncoder encoder =
          wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
      result = work(encoder);
      gx_gpu::submit(encoder, {});
    });
    gfx::render_worker::synchronize();
    return result;
  }

  // Paints the frame buffer one colour, so that only a replay can bring the step back.
  void wipe_frame_buffer() {
    on_worker([](const wgpu::CommandEncoder& encoder) {
      WGPURenderPassColorAttachment color{};
      color.view = frame_buffer().view.Get();
      color.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
      color.loadOp = WGPULoadOp_Clear;
      color.storeOp = WGPUStoreOp_Store;
      color.clearValue = {kWipe.r / 255.0, kWipe.g / 255.0, kWipe.b / 255.0, 1.0};
      WGPURenderPassDescriptor desc{};
      desc.colorAttachmentCount = 1;
      desc.colorAttachments = &color;
      WGPURenderPassEncoder pass = api().wgpuCommandEncoderBeginRenderPass(encoder.Get(), &desc);
      api().wgpuRenderPassEncoderEnd(pass);
      api().wgpuRenderPassEncoderRelease(pass);
      return 0u;
    });
  }

  uint32_t blended(float fraction, bool always, uint32_t& reaimed, bool& drew) {
    return on_worker([&](const wgpu::CommandEncoder& encoder) {
      return gfx::encode_kept_step_blended(encoder, fraction, reaimed, always, drew);
    });
  }

  uint32_t width_ = 0, height_ = 0;
  bool started_ = false;
};

TEST_F(KeptStepGpuTest, AStepThatCopiesAndSamplesTheEfbReplaysExactly) {
  step(0);
  step(1);
  const Picture kept = gx_gpu::read_frame_buffer();
  ASSERT_FALSE(kept.rgba.empty());
  // The step drew the first step's copy beside its own picture.
  ASSERT_TRUE(is(kept.at(45, 5), kFirst));
  ASSERT_TRUE(is(kept.at(5, 5), kSecond));
  const uint32_t draws = doredo_get_stats()->drawCallCount;
  EXPECT_EQ(gfx::detail::kept_step_counts().captures, 1u);

  for (int replay = 0; replay < 2; ++replay) {
    SCOPED_TRACE(replay);
    wipe_frame_buffer();
    const uint32_t replayed = on_worker([](const wgpu::CommandEncoder& e) { return gfx::encode_kept_step(e); });
    EXPECT_EQ(replayed, draws);
    const Picture again = gx_gpu::read_frame_buffer();
    ASSERT_EQ(again.rgba.size(), kept.rgba.size());
    // The copy target was put back first: the replay samples what the step found there.
    EXPECT_TRUE(is(again.at(45, 5), kFirst));
    EXPECT_TRUE(again.rgba == kept.rgba) << "the replay's pixels differ from the step's";
  }
  EXPECT_TRUE(gfx::kept_step_exact());
}

TEST_F(KeptStepGpuTest, ABlendedPictureMakesTheNextFrameRestoreBeforeItsOwnWork) {
  doredo::smooth::reset();
  doredo::present::register_smoothing_hooks();
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 1);
  ASSERT_TRUE(gfx::keep_steps());
  fake::set_moving(3);
  const uint64_t restores = gfx::kept_step_restores();

  // The flat interface's frame end: the step's own picture, then one picture between steps,
  // which the fake planner blends.
  begin();
  step_body(0);
  doredo_end_frame();
  gfx::synchronize();
  const uint32_t draws = doredo_get_stats()->drawCallCount;
  fake::Calls calls = fake::calls();
  EXPECT_EQ(calls.plans, 1);
  EXPECT_EQ(calls.prepares, 1);
  EXPECT_EQ(calls.begins, 1);
  EXPECT_EQ(calls.ends, 1);
  EXPECT_GT(calls.uniformAsks, 0);
  EXPECT_FALSE(gfx::kept_step_exact());
  DoredoSmoothStats stats{};
  doredo_smooth_get_stats(&stats);
  EXPECT_EQ(stats.replays, 1u);
  EXPECT_EQ(stats.blended, 1u);
  EXPECT_EQ(stats.replayDraws, draws);

  // The next frame's own command buffer finds the restore already submitted.
  doredo_smooth_configure(DOREDO_SMOOTH_OFF, 0, 0);
  gfx::set_keep_steps(true);
  uint64_t restoresAtSubmit = 0;
  step(1, [&](wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> after) {
    restoresAtSubmit = gfx::kept_step_restores();
    gx_gpu::submit(encoder, std::move(after));
  });
  EXPECT_EQ(restoresAtSubmit, restores + 1);
  EXPECT_EQ(gfx::kept_step_restores(), restores + 1);
  EXPECT_TRUE(gfx::kept_step_exact());
  doredo_smooth_get_stats(&stats);
  EXPECT_EQ(stats.restores, restores + 1);
  EXPECT_EQ(stats.captureCopies, gfx::capture_copies());
  // Exact from here on: the frame after restores nothing.
  step(0);
  EXPECT_EQ(gfx::kept_step_restores(), restores + 1);
}

TEST_F(KeptStepGpuTest, WithNothingToBlendOnlyAlwaysDrawsOverTheExactStep) {
  step(0);
  struct Case {
    uint32_t moving;
    bool always;
    bool drew;
    bool exactAfter;
  };
  const Case cases[] = {
      {0, false, false, true},  // the targets already show the exact step
      {0, true, true, true},
      {2, false, true, false},  // blended: the targets no longer show the step
      {0, false, true, true},  // after a blend, the exact step is drawn again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moving " << c.moving << " always " << c.always);
    fake::set_moving(c.moving);
    uint32_t reaimed = 99;
    bool drew = !c.drew;
    const uint32_t draws = blended(0.5f, c.always, reaimed, drew);
    EXPECT_EQ(reaimed, c.moving);
    EXPECT_EQ(drew, c.drew);
    EXPECT_EQ(draws > 0, c.drew);
    EXPECT_EQ(gfx::kept_step_exact(), c.exactAfter);
  }
}

TEST_F(KeptStepGpuTest, TheStateFollowsAgeResizeAndTheKeptFrameBuffer) {
  EXPECT_EQ(gfx::kept_step_state(), gfx::KeptStep::None);
  uint32_t reaimed = 0;
  bool drew = true;
  EXPECT_EQ(blended(0.5f, true, reaimed, drew), 0u);
  EXPECT_FALSE(drew);
  step(0);
  struct Case {
    uint32_t laterFrames;  // frames ended since the step
    gfx::KeptStep state;
  };
  for (const Case& c :
       {Case{1, gfx::KeptStep::Replayable}, Case{16, gfx::KeptStep::Replayable}, Case{17, gfx::KeptStep::Stale}}) {
    SCOPED_TRACE(c.laterFrames);
    gfx::g_frameIndex.fetch_add(c.laterFrames - 1);
    EXPECT_EQ(gfx::kept_step_state(), c.state);
    const uint32_t draws = on_worker([](const wgpu::CommandEncoder& e) { return gfx::encode_kept_step(e); });
    EXPECT_EQ(draws > 0, c.state == gfx::KeptStep::Replayable);
    gfx::g_frameIndex.fetch_sub(c.laterFrames - 1);
  }
  const uint32_t w = width_, h = height_;
  resize_swapchain(w, h, w, h, true);
  EXPECT_EQ(gfx::kept_step_state(), gfx::KeptStep::Resized);
  EXPECT_EQ(on_worker([](const wgpu::CommandEncoder& e) { return gfx::encode_kept_step(e); }), 0u);
  step(0);
  EXPECT_EQ(gfx::kept_step_state(), gfx::KeptStep::Replayable);
  doredo_keep_efb_next_frame();
  step(1);
  EXPECT_EQ(gfx::kept_step_state(), gfx::KeptStep::KeptEfb);
  resize_swapchain(w, h, w, h, true);
  EXPECT_EQ(gfx::kept_step_state(), gfx::KeptStep::KeptEfb);
  EXPECT_EQ(blended(0.5f, true, reaimed, drew), 0u);
  EXPECT_FALSE(drew);
}

// Other threads ask the state and the exact flag while the worker keeps steps and draws
// pictures between them: every answer is one the steps really had.
TEST_F(KeptStepGpuTest, OtherThreadsReadTheStateWhileTheWorkerKeepsSteps) {
  std::atomic<bool> done{false};
  std::atomic<int> odd{0};
  std::atomic<uint64_t> reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      const gfx::KeptStep state = gfx::kept_step_state();
      if (state != gfx::KeptStep::None && state != gfx::KeptStep::Replayable) odd.fetch_add(1);
      (void)gfx::kept_step_exact();
      reads.fetch_add(1);
    }
  });
  fake::set_moving(1);
  for (int i = 0; i < 6; ++i) {
    step(i % 2);
    uint32_t reaimed = 0;
    bool drew = false;
    blended(0.5f, false, reaimed, drew);
    EXPECT_TRUE(drew);
  }
  done.store(true);
  reader.join();
  EXPECT_EQ(odd.load(), 0);
  EXPECT_GT(reads.load(), 0u);
}

TEST_F(KeptStepGpuTest, CopyTargetsAreSavedOnceAndTheirPoolKeepsTheNewest) {
  // Two copies into one texture: one saved target.
  const uint64_t before = gfx::capture_copies();
  begin();
  step_body(0);
  copy(sCopy, kW, kH);
  end();
  EXPECT_EQ(gfx::detail::kept_step_counts().captures, 1u);
  EXPECT_EQ(gfx::capture_copies(), before + 1);

  // Forty targets of forty sizes; the next step hands their textures to the pool, which
  // keeps the 32 returned last.
  begin();
  load(sSource[0], kW, kH);
  quad(0, 0, kW, kH);
  for (uint32_t i = 0; i < 40; ++i) copy(sMany[i], 8 + i, 8);
  end();
  EXPECT_EQ(gfx::detail::kept_step_counts().captures, 40u);
  step(1);
  const gfx::detail::KeptStepCounts counts = gfx::detail::kept_step_counts();
  EXPECT_EQ(counts.captures, 1u);
  // This step's one saved target (32 x 16) found no texture of its size there.
  const std::vector<WGPUExtent3D> pool = gfx::detail::capture_pool_sizes();
  ASSERT_EQ(pool.size(), gfx::CapturePoolLimit);
  for (size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(pool[i].width, 16 + i) << i;
  // A step that copies at a size the pool holds takes that texture.
  begin();
  load(sSource[0], kW, kH);
  quad(0, 0, kW, kH);
  copy(sMany[39], 47, 8);
  end();
  const std::vector<WGPUExtent3D> after = gfx::detail::capture_pool_sizes();
  // 32 x 16 came back (pushing the oldest out), then 47 x 8 was taken.
  EXPECT_EQ(after.size(), gfx::CapturePoolLimit - 1);
  EXPECT_EQ(after.front().width, 17u);
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const WGPUExtent3D& e) { return e.width == 47; }));

  // Keeping off: the next frame end drops the step, after the restore a blend asked for.
  fake::set_moving(1);
  uint32_t reaimed = 0;
  bool drew = false;
  blended(0.5f, false, reaimed, drew);
  const uint64_t restores = gfx::kept_step_restores();
  gfx::set_keep_steps(false);
  step(0);
  EXPECT_EQ(gfx::kept_step_restores(), restores + 1);
  EXPECT_EQ(gfx::kept_step_state(), gfx::KeptStep::None);
  EXPECT_EQ(gfx::detail::kept_step_counts().pool, 0u);
  EXPECT_EQ(gfx::detail::kept_step_counts().captures, 0u);
}

TEST_F(KeptStepGpuTest, TheRecordsMoveDownAStepAndTheirRoomComesBack) {
  const f32 view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5};
  for (uint64_t cameras = 1; cameras <= 3; ++cameras) {
    begin();
    for (uint64_t c = 0; c < cameras; ++c) GXVaskSmoothCamera(c + 1, 0, view, nullptr);
    step_body(0);
    end();
  }
  gfx::render_worker::enqueue_work([] { gfx::plan_kept_step(true, 77); });
  gfx::render_worker::synchronize();
  const fake::Calls calls = fake::calls();
  EXPECT_EQ(calls.plans, 1);
  EXPECT_TRUE(calls.history);
  EXPECT_EQ(calls.retrace, 77u);
  EXPECT_EQ(calls.keptCameras, 3u);
  EXPECT_EQ(calls.previousCameras, 2u);
  EXPECT_EQ(calls.twoBackCameras, 1u);
  // One step more and the one-camera records fall off the end: the next packet starts with
  // their room.
  step(0);
  begin();
  const gfx::detail::FramePacket* packet = gfx::detail::recording_packet();
  ASSERT_NE(packet, nullptr);
  EXPECT_TRUE(packet->vaskCameras.empty());
  EXPECT_GE(packet->vaskCameras.capacity(), 1u);
  end();
}

}  // namespace
}  // namespace kept_step_gpu_test
