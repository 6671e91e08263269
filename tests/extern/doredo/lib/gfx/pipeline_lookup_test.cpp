// Pipeline ids, priorities and the per-frame build budget, with a fake create function
// that records what it was asked to build.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "gfx_test_support.hpp"
#include "gpu_internal.hpp"
#include "pipeline_records.hpp"

namespace {

using namespace doredo::gfx;

// Lookups go to the real pipeline cache, while the fixture's Build stands in for the code that
// creates pipelines and records each configuration and layout key it is given. A test calls Start
// once to choose between a worker thread and building on the calling thread, makes its lookups,
// then compares ids, build counts and build order. With a worker, Build runs on another thread, so
// the records and the gate flags are shared under mutex_. A record carrying kGate holds the worker
// inside Build until Open, which lets a test fill the queue before anything else is built.
class PipelineLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doredo::g_config = DoredoConfig{};
    // The path is held in a member so that the characters behind c_str() last as long as the
    // fixture does.
    cachePath_ = scratch_.path().string();
    doredo::g_config.cachePath = cachePath_.c_str();
    doredo::g_config.resourcesPath = cachePath_.c_str();
    doredo::webgpu::g_graphicsConfig.msaaSamples = 1;
    g_frameIndex = 0;
    for (ShaderType type : {ShaderType::Clear, ShaderType::GX, ShaderType::Rml}) {
      // The create functions capture this fixture, so TearDown has to replace them before the
      // object goes away.
      set_pipeline_create_function(type, [this](std::span<const uint8_t> config, const RenderTargetLayout& layout) {
        return Build(config, layout);
      });
    }
  }

  void TearDown() override {
    // A build still waiting at the gate would never return otherwise, so the gate opens before the
    // cache is shut down.
    Open();
    shutdown_pipeline_cache();
    doredo::webgpu::cache_shutdown();
    for (ShaderType type : {ShaderType::Clear, ShaderType::GX, ShaderType::Rml}) {
      set_pipeline_create_function(type, {});
    }
    doredo::webgpu::g_backendType = WGPUBackendType_Undefined;
    doredo::webgpu::g_graphicsConfig = {};
    g_frameIndex = NoFrame;
    doredo::g_config = DoredoConfig{};
  }

  // The back end type decides whether the cache gets a worker, so it is set before the cache is
  // initialized. Null stands for a worker and WebGPU for none.
  void Start(bool workerThread) {
    doredo::webgpu::g_backendType = workerThread ? WGPUBackendType_Null : WGPUBackendType_WebGPU;
    initialize_pipeline_cache();
  }

  // Returns an empty CompiledPipeline, so a build is counted but yields no pipeline to hand out.
  // The record is stored before the gate is looked at, so a gated build already shows up in
  // Built() while it is blocked.
  CompiledPipeline Build(std::span<const uint8_t> config, const RenderTargetLayout& layout) {
    std::unique_lock<std::mutex> lock(mutex_);
    built_.emplace_back(config.begin(), config.end());
    layouts_.push_back(layout.key);
    // Byte 9 is where gx_record puts its variant. The size test keeps shorter records from being
    // read past their end, and in an rml_record this byte is 0.
    if (config.size() > 9 && config[9] == kGate) {
      gateEntered_ = true;
      cv_.notify_all();
      // Waiting gives up the mutex, so Built() and Open() still work meanwhile. The condition also
      // lets the build pass when the gate was opened earlier.
      cv_.wait(lock, [this] { return gateOpen_; });
    }
    return {};
  }

  // The gate record blocks the worker inside its build until Open().
  void WaitAtGate() {
    // The flag is never cleared, so this returns at once if the worker got to the gate first.
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return gateEntered_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    gateOpen_ = true;
    cv_.notify_all();
  }
  // Gives back a copy made under the lock, so a test can compare it while the worker adds more.
  std::vector<std::vector<uint8_t>> Built() {
    std::lock_guard<std::mutex> lock(mutex_);
    return built_;
  }
  size_t BuiltCount() { return Built().size(); }
  void WaitForBuilds(size_t count) {
    // The count alone is not enough: Build adds its record at the start, while the cache still
    // counts the build as queued. There is no time limit, so waiting for more builds than were
    // asked for never ends.
    while (BuiltCount() < count || pipeline_counts().queued != 0) {
      std::this_thread::yield();
    }
  }

  static constexpr uint8_t kGate = 0xEE;

  gfx_test::ScratchFolder scratch_;
  std::string cachePath_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool gateEntered_ = false;
  bool gateOpen_ = false;
  std::vector<std::vector<uint8_t>> built_;
  std::vector<uint64_t> layouts_;
};

RenderTargetLayout target(uint32_t width, uint32_t samples) {
  RenderTargetLayout layout;
  layout.colorAttachmentCount = 1;
  // The width is used for the height too, so target(640, 1) is a 640 × 640 target.
  layout.colorAttachments[0] = {ColorAttachmentSemantic::SceneColor, WGPUTextureFormat_RGBA8Unorm, width, width};
  layout.depthStencilFormat = WGPUTextureFormat_Depth32Float;
  layout.sampleCount = samples;
  // Has to come after the fields are set, since it works out the layout key from them.
  finalize_render_target_layout(layout);
  return layout;
}

TEST_F(PipelineLookupTest, SameConfigurationAndLayoutIsOneBuild) {
  Start(false);
  const auto gx = gfx_test::gx_record(1);
  const PipelineRef a = find_pipeline(ShaderType::GX, gx, target(640, 1), false);
  const PipelineRef b = find_pipeline(ShaderType::GX, gx, target(640, 1), false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(BuiltCount(), 1u);
  // An id comes about in two steps: a key of the type and configuration bytes, then that key
  // combined with the layout.
  EXPECT_EQ(a, pipeline_runtime_key(ShaderType::GX, pipeline_cache_key(ShaderType::GX, gx), target(640, 1)));
}

TEST_F(PipelineLookupTest, TargetSizeSharesIdsSampleCountDoesNot) {
  Start(false);
  const auto gx = gfx_test::gx_record(2);
  const PipelineRef small = find_pipeline(ShaderType::GX, gx, target(640, 1), false);
  const PipelineRef large = find_pipeline(ShaderType::GX, gx, target(1920, 1), false);
  const PipelineRef msaa = find_pipeline(ShaderType::GX, gx, target(640, 4), false);
  EXPECT_EQ(small, large);
  EXPECT_NE(small, msaa);
  const clear::PipelineConfig clearConfig;
  EXPECT_NE(find_pipeline(clearConfig, target(640, 1), false), small);
  // One build each for the GX record at 1 sample, the same record at 4 samples, and the clear
  // configuration; the 1920 target added none.
  EXPECT_EQ(BuiltCount(), 3u);
}

TEST_F(PipelineLookupTest, UiPipelineIsBuiltBeforeTheLookupReturnsWhateverTheLayout) {
  Start(true);
  const auto ui = gfx_test::rml_record(2);
  const PipelineRef id = find_ui_pipeline(ui);
  // A worker is running, yet the count is read without waiting: the UI lookup returns only after
  // the build.
  EXPECT_EQ(BuiltCount(), 1u);
  EXPECT_EQ(id, pipeline_cache_key(ShaderType::Rml, ui));
  // For the UI type the layout does not enter the id, so even a 4-sample target leaves it
  // unchanged.
  EXPECT_EQ(pipeline_runtime_key(ShaderType::Rml, id, target(640, 4)), id);
  EXPECT_EQ(find_ui_pipeline(ui), id);
  EXPECT_EQ(BuiltCount(), 1u);
}

TEST_F(PipelineLookupTest, BlockingLookupWaitsForTheWorker) {
  Start(true);
  const auto gx = gfx_test::gx_record(3);
  // The last argument asks the lookup to wait. With false, the worker might not have started by
  // the time the count is read.
  find_pipeline(ShaderType::GX, gx, target(640, 1), true);
  EXPECT_EQ(BuiltCount(), 1u);
  EXPECT_EQ(pipeline_counts().queued, 0u);
}

TEST_F(PipelineLookupTest, WithoutAWorkerFiveObjectsAreBuiltPerFrame) {
  Start(false);
  begin_pipeline_frame();
  for (uint8_t i = 0; i < 6; ++i) {
    find_pipeline(ShaderType::GX, gfx_test::gx_record(10 + i), target(640, 1), false);
  }
  // Variants 10 to 14 use up the five builds of this frame, and 15 stays in the queue.
  EXPECT_EQ(BuiltCount(), 5u);
  EXPECT_EQ(pipeline_counts().queued, 1u);
  end_pipeline_frame();  // this frame's budget is spent
  EXPECT_EQ(BuiltCount(), 5u);
  g_frameIndex = 1;
  begin_pipeline_frame();
  end_pipeline_frame();
  EXPECT_EQ(BuiltCount(), 6u);
  EXPECT_EQ(pipeline_counts().queued, 0u);
  EXPECT_EQ(Built().back(), gfx_test::gx_record(15));
  // A blocking lookup is built at once whatever the budget.
  begin_pipeline_frame();
  for (uint8_t i = 0; i < 5; ++i) {
    find_pipeline(ShaderType::GX, gfx_test::gx_record(20 + i), target(640, 1), false);
  }
  find_pipeline(ShaderType::GX, gfx_test::gx_record(30), target(640, 1), true);
  // Six from before, five within the new budget and the blocking one make 12.
  EXPECT_EQ(BuiltCount(), 12u);
}

TEST_F(PipelineLookupTest, NormalLookupOvertakesBackgroundWork) {
  Start(true);
  auto gate = gfx_test::gx_record(kGate);
  // With the worker held at this record, the order of the later builds depends on the queue and
  // not on thread timing.
  find_pipeline(ShaderType::GX, gate, scene_render_target_layout(), false);
  WaitAtGate();
  // Known configurations come back as background work in first-use order.
  const auto a = gfx_test::gx_record(40);
  const auto b = gfx_test::gx_record(41);
  const auto c = gfx_test::gx_record(42);
  remember_pipeline_config(ShaderType::GX, a, 1, false);
  remember_pipeline_config(ShaderType::GX, b, 2, false);
  remember_pipeline_config(ShaderType::GX, c, 3, false);
  rebuild_pipeline_cache();
  // The gate and three known records. The scene has 1 sample here, so scene and offscreen targets
  // share a layout and each record is queued once, not twice.
  EXPECT_EQ(pipeline_counts().queued, 4u);  // the gate is still counted until it is built
  // A second background request for a queued id changes nothing; a normal one moves it ahead.
  rebuild_pipeline_cache();
  // The layout has to be the scene's, the one the background request used, or this would be a
  // different id and a fifth build.
  find_pipeline(ShaderType::GX, c, scene_render_target_layout(), false);
  Open();
  WaitForBuilds(4);
  const auto built = Built();
  ASSERT_EQ(built.size(), 4u);
  EXPECT_EQ(built[0], gate);
  EXPECT_EQ(built[1], c);
  EXPECT_EQ(built[2], a);
  EXPECT_EQ(built[3], b);
}

TEST_F(PipelineLookupTest, LayoutChangeQueuesKnownConfigurationsForSceneAndOffscreen) {
  Start(false);
  const auto gx = gfx_test::gx_record(50);
  const auto ui = gfx_test::rml_record(1);
  // The third argument is the first use that orders background work: the UI record has 0 and goes
  // ahead of the GX record with 5, although it is remembered second.
  remember_pipeline_config(ShaderType::GX, gx, 5, false);
  remember_pipeline_config(ShaderType::Rml, ui, 0, false);
  doredo::webgpu::g_graphicsConfig.msaaSamples = 4;
  begin_pipeline_frame();  // the scene layout differs from the one last queued for
  // The UI once (first use 0), the GX record for the 4-sample scene and the offscreen target.
  ASSERT_EQ(BuiltCount(), 3u);
  EXPECT_EQ(Built()[0], ui);
  RenderTargetLayout offscreen = scene_render_target_layout();
  offscreen.sampleCount = 1;
  // layouts_ can be read without the lock because this test runs without a worker, so all builds
  // happened on this thread.
  EXPECT_EQ(layouts_[1], scene_render_target_layout().key);
  EXPECT_EQ(layouts_[2], finalize_render_target_layout(offscreen));
  begin_pipeline_frame();  // same layout: nothing new
  EXPECT_EQ(BuiltCount(), 3u);
}

TEST_F(PipelineLookupTest, BuildsWithoutPipelinesAreNotRetriedAndNotHandedOut) {
  Start(false);
  const auto gx = gfx_test::gx_record(60);
  const PipelineRef id = find_pipeline(ShaderType::GX, gx, target(640, 1), false);
  CompiledPipeline pipeline;
  // Build returned no pipeline, so the id is known but there is nothing to give out. The ready
  // lookup below must not start a second build either.
  EXPECT_FALSE(get_pipeline(id, pipeline));
  PipelineRef ready = 0;
  EXPECT_FALSE(find_pipeline_if_ready(gx, target(640, 1), ready));
  EXPECT_EQ(BuiltCount(), 1u);
  EXPECT_FALSE(get_pipeline(12345, pipeline));
}

}  // namespace
