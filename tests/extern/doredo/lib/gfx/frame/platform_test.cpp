// The flat interface's back-end walk and getters, the present scissor, and frame begin and
// end on a headless device.
#include <cmath>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/gfx/ui_hooks.hpp"
#include "doredo/smooth.hpp"
#include "doredo/vask_dump.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"
#include "support/gpu_wait.h"
#include "support/temp_folder.h"

namespace {

// Guards g_lines, because lines are logged from the render worker as well as from the test's own
// thread.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

// Copies the text by its given length, so the stored line depends neither on a terminator nor on
// the caller's buffer afterwards.
void capture(DoredoLogLevel, const char*, const char* message, uint32_t length) {
  std::lock_guard lock(g_linesMutex);
  g_lines.emplace_back(message, length);
}

// Collects log lines for as long as it lives. The member initializers save the old callback and
// level before the constructor body replaces them. All captures share g_lines and each new one
// clears it, so two must not overlap.
struct LogCapture {
  DoredoLogCallback savedCallback = doredo::g_config.logCallback;
  DoredoLogLevel savedLevel = doredo::g_config.logLevel;
  LogCapture() {
    std::lock_guard lock(g_linesMutex);
    g_lines.clear();
    doredo::g_config.logCallback = &capture;
    // The device start-up leaves the level at warning; debug lets the quieter lines the tests
    // count through as well.
    doredo::g_config.logLevel = LOG_DEBUG;
  }
  ~LogCapture() {
    doredo::g_config.logCallback = savedCallback;
    doredo::g_config.logLevel = savedLevel;
  }
  // Counts lines, not occurrences: a line that holds the text twice adds one. When the line comes
  // from the worker, synchronize with it before counting.
  size_t count(const std::string& part) const {
    std::lock_guard lock(g_linesMutex);
    size_t n = 0;
    for (const std::string& line : g_lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

// One walk: which window and device steps are made to fail, and the exact steps, result and number
// of skip messages that must follow.
struct WalkCase {
  const char* name;
  DoredoBackend desired;
  std::vector<DoredoBackend> windowFails;
  std::vector<DoredoBackend> deviceFails;
  std::vector<std::string> expectedSteps;  // "w:<backend>", "d:<backend>", "x" (window destroyed)
  // Empty when no back end could be started.
  std::optional<DoredoBackend> chosen;
  size_t unavailableLines;
};

bool contains(const std::vector<DoredoBackend>& list, DoredoBackend b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

// The expected counts follow the order D3D12, Vulkan, D3D11, Null. Both D3D back ends are skipped
// with a log line and no step. Automatic choice that ends on Vulkan logs one skip; going on to
// Null also passes D3D11 and logs two. A desired D3D12 logs two even when Vulkan works, once as
// the wish and once in the order.
TEST(BackendWalk, TriesTheDesiredBackendThenThePreferredOrder) {
  using doredo::platform::backend_name;
  const WalkCase cases[] = {
      {"auto starts on Vulkan after skipping D3D12", BACKEND_AUTO, {}, {}, {"w:Vulkan", "d:Vulkan"}, BACKEND_VULKAN, 1},
      {"auto falls to Null when Vulkan's device fails",
       BACKEND_AUTO,
       {},
       {BACKEND_VULKAN},
       {"w:Vulkan", "d:Vulkan", "x", "w:Null", "d:Null"},
       BACKEND_NULL,
       2},
      {"a desired Vulkan is used at once", BACKEND_VULKAN, {}, {}, {"w:Vulkan", "d:Vulkan"}, BACKEND_VULKAN, 0},
      {"a desired Vulkan that fails is tried again in the order",
       BACKEND_VULKAN,
       {},
       {BACKEND_VULKAN},
       {"w:Vulkan", "d:Vulkan", "x", "w:Vulkan", "d:Vulkan", "x", "w:Null", "d:Null"},
       BACKEND_NULL,
       2},
      {"a desired D3D12 is skipped, then the order",
       BACKEND_D3D12,
       {},
       {},
       {"w:Vulkan", "d:Vulkan"},
       BACKEND_VULKAN,
       2},
      {"a window that cannot be made is not destroyed",
       BACKEND_AUTO,
       {BACKEND_VULKAN},
       {},
       {"w:Vulkan", "w:Null", "d:Null"},
       BACKEND_NULL,
       2},
      {"nothing works",
       BACKEND_AUTO,
       {},
       {BACKEND_VULKAN, BACKEND_NULL},
       {"w:Vulkan", "d:Vulkan", "x", "w:Null", "d:Null", "x"},
       std::nullopt,
       2},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case starts its count of skip messages from zero.
    LogCapture log;
    std::vector<std::string> steps;
    // The hooks stand in for making the window, making the device and destroying the window. They
    // only record and answer, so the walk is tested without touching SDL or a GPU. A destroy step
    // is expected only after a device failure, as a failed window leaves nothing to destroy.
    const doredo::platform::BackendSteps hooks{[&](DoredoBackend b) {
                                                 steps.push_back(std::string("w:") + backend_name(b));
                                                 return !contains(c.windowFails, b);
                                               },
                                               [&](DoredoBackend b, bool allowCpu) {
                                                 // The flag given to choose_backend must reach the
                                                 // device step unchanged.
                                                 EXPECT_TRUE(allowCpu);
                                                 steps.push_back(std::string("d:") + backend_name(b));
                                                 return !contains(c.deviceFails, b);
                                               },
                                               [&] { steps.push_back("x"); }};
    EXPECT_EQ(doredo::platform::choose_backend(c.desired, true, hooks), c.chosen);
    EXPECT_EQ(steps, c.expectedSteps);
    EXPECT_EQ(log.count("is not available on this system, skipping it"), c.unavailableLines);
  }
}

TEST(FlatInterface, AvailableBackendsAndTheWindowBeforeStartUp) {
  size_t count = 0;
  const DoredoBackend* table = doredo_get_available_backends(&count);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(table[0], BACKEND_D3D12);
  EXPECT_EQ(table[1], BACKEND_VULKAN);
  EXPECT_EQ(table[2], BACKEND_D3D11);
  EXPECT_EQ(table[3], BACKEND_NULL);
  // The count is optional, and each call returns the same table rather than a new copy.
  EXPECT_EQ(doredo_get_available_backends(nullptr), table);

  // The headless tests keep a window open until the process ends, so when they have run first, as
  // in a shuffled run, these checks do not apply.
  if (doredo_get_window() == nullptr) {
    const DoredoWindowSize size = doredo_get_window_size();
    EXPECT_EQ(size.width, 0u);
    EXPECT_EQ(size.height, 0u);
    EXPECT_EQ(size.fb_width, 0u);
    EXPECT_EQ(size.fb_height, 0u);
    EXPECT_EQ(size.native_fb_width, 0u);
    EXPECT_EQ(size.native_fb_height, 0u);
    EXPECT_EQ(size.scale, 0.0f);
  }
}

TEST(FlatInterface, SettersChangeTheConfigurationInPlace) {
  const DoredoConfig saved = doredo::g_config;
  doredo_set_log_level(LOG_ERROR);
  EXPECT_EQ(doredo::g_config.logLevel, LOG_ERROR);
  doredo_set_pause_on_focus_lost(true);
  EXPECT_TRUE(doredo::g_config.pauseOnFocusLost);
  doredo_set_background_input(true);
  EXPECT_TRUE(doredo::g_config.allowJoystickBackgroundEvents);
  // The setter also passes the value on to SDL as a hint, besides storing it in the configuration.
  EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"), "1");
  doredo_set_background_input(false);
  EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"), "0");
  doredo::g_config = saved;
}

TEST(PresentScissor, RoundsOutwardsAndClampsToTheSurface) {
  using doredo::present::Scissor;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Edges are rounded, not sizes: x 10.5 with width 100 spans 10.5 to 110.5, which becomes 10 to
  // 111 and so width 101; y 20.25 to 70.25 becomes 20 to 71, height 51. Clamping comes on top: -5
  // to 695 is cut to 0 to 640. A NaN x makes the right edge NaN too, so both count as 0 and the
  // width is 0.
  struct Case {
    const char* name;
    doredo::webgpu::Viewport viewport;
    Scissor expected;
  } cases[] = {
      {"whole surface", {0, 0, 640, 480, 0, 1}, {0, 0, 640, 480}},
      {"pillarbox", {80, 0, 480, 480, 0, 1}, {80, 0, 480, 480}},
      {"fractional edges widen", {10.5f, 20.25f, 100.0f, 50.0f, 0, 1}, {10, 20, 101, 51}},
      {"beyond the surface", {-5, -5, 700, 500, 0, 1}, {0, 0, 640, 480}},
      {"not finite counts as 0", {nan, 10, 100, 100, 0, 1}, {0, 10, 0, 100}},
      {"wholly outside", {700, 0, 10, 10, 0, 1}, {640, 0, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(doredo::present::present_scissor(c.viewport, 640, 480), c.expected);
  }
}

// ---- A headless device --------------------------------------------------------------------

class DeviceEnvironment : public ::testing::Environment {
 public:
  // Shuts down in the reverse order of start_device: gfx uses the device, and the device was made
  // with the window there. The cache folder goes last, once nothing can write to it.
  void TearDown() override {
    if (started) {
      doredo::gfx::shutdown();
      doredo::webgpu::shutdown();
      doredo::window::shutdown();
    }
    cache.reset();
  }
  // Set only after gfx has been initialized, so TearDown does not shut down parts that never
  // started.
  bool started = false;
  // Dawn's blob cache of this process.
  std::unique_ptr<vask_test::TempFolder> cache = std::make_unique<vask_test::TempFolder>("velmaris-platform");
};

DeviceEnvironment* g_environment = nullptr;

// Starts the window, the device and gfx once for the whole process. The first outcome is
// remembered, so after a failure every later test skips at once instead of trying again.
bool start_device() {
  static bool tried = false;
  static bool ok = false;
  if (tried) return ok;
  tried = true;
  doredo::g_config = DoredoConfig{};
  doredo::g_config.msaa = 1;
  doredo::g_config.logLevel = LOG_WARNING;
  doredo::g_config.windowWidth = 640;
  doredo::g_config.windowHeight = 480;
  // SDL reads this hint when its video part starts, so it has to be set before window::initialize.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
  // GoogleTest owns and deletes the environment once it is registered; g_environment is only a
  // view of it.
  g_environment = new DeviceEnvironment;
  ::testing::AddGlobalTestEnvironment(g_environment);
  // Must be set before the device starts, since that is when the cache path is needed. The folder
  // belongs to the environment and so outlives the device.
  doredo::g_config.cachePath = g_environment->cache->path().c_str();
  ok = doredo::webgpu::initialize(BACKEND_VULKAN, true);
  if (ok) {
    doredo::gfx::initialize();
    g_environment->started = true;
  }
  return ok;
}

class HeadlessFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies may take a working device
    // for granted.
    if (!start_device()) GTEST_SKIP() << "no WebGPU device";
  }
};

TEST_F(HeadlessFrame, BeginFrameDrawsNothingWithoutASurface) {
  // The flat call refuses a frame here. Tests that need one call gfx::begin_frame directly, which
  // does start a frame on this headless device.
  ASSERT_TRUE(doredo::webgpu::is_headless());
  EXPECT_FALSE(doredo_begin_frame());
  // Nothing was begun: every frame slot is still free.
  EXPECT_EQ(doredo::gfx::detail::free_frame_slots(), doredo::gfx::FrameSlotCount);
}

TEST_F(HeadlessFrame, SubmissionRunsTheCallbacksInOrderEvenWithoutAPicture) {
  LogCapture log;
  std::vector<int> order;
  // The empty entry in the middle must be passed over without stopping the callback after it.
  std::vector<std::function<void()>> callbacks{[&] { order.push_back(1); }, nullptr, [&] { order.push_back(2); }};
  bool presented = true;
  // The item runs on the worker and captures locals by reference, so synchronize has to return
  // before they are read or go out of scope.
  doredo::gfx::render_worker::enqueue_work([&] {
    wgpu::CommandEncoder encoder = wgpu::CommandEncoder::Acquire(
        doredo::webgpu::api().wgpuDeviceCreateCommandEncoder(doredo::webgpu::device().Get(), nullptr));
    // Starts as a success, so finding an error afterwards shows that encode_window_picture wrote
    // the status itself.
    WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal;
    const wgpu::Texture texture = doredo::present::encode_window_picture(encoder, {}, status);
    EXPECT_FALSE(texture);
    EXPECT_EQ(status, WGPUSurfaceGetCurrentTextureStatus_Error);
    presented = doredo::present::submit_and_present(encoder, texture, status, true, false, std::move(callbacks));
  });
  doredo::gfx::render_worker::synchronize();
  EXPECT_FALSE(presented);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(log.count("Skipping present; window not presentable"), 1u);
}

// The presentation's timing maxima reach the smoothing statistics, read and reset there.
TEST_F(HeadlessFrame, PresentTimingMaximaReachTheSmoothingStatistics) {
  // The statistics reach the presentation's timings only through these hooks.
  doredo::present::register_smoothing_hooks();
  // Clears what the submits of earlier tests left behind, so the maxima below come from this one
  // submit.
  doredo::present::timing_maxima(true);
  doredo::gfx::render_worker::enqueue_work([] {
    wgpu::CommandEncoder encoder = wgpu::CommandEncoder::Acquire(
        doredo::webgpu::api().wgpuDeviceCreateCommandEncoder(doredo::webgpu::device().Get(), nullptr));
    doredo::present::submit_and_present(encoder, {}, WGPUSurfaceGetCurrentTextureStatus_Error, false, false, {});
  });
  doredo::gfx::render_worker::synchronize();
  // Reads without resetting, so the statistics call that follows can still find the same values.
  const doredo::present::TimingMaxima seen = doredo::present::timing_maxima(false);
  ASSERT_GT(seen.submitNs, 0u);  // the submit was timed

  DoredoSmoothStats stats{};
  // This read takes the maxima and clears them at their source, which is why the direct read
  // further down and the second statistics read both see zero.
  doredo_smooth_get_stats(&stats);
  EXPECT_EQ(stats.worstSubmitNs, seen.submitNs);
  EXPECT_EQ(stats.worstAcquireNs, seen.acquireNs);
  EXPECT_EQ(stats.worstPresentNs, seen.presentNs);
  // Sums over all the kinds, so the check does not depend on which one the worker's item is
  // counted under.
  uint64_t items = 0;
  for (const uint64_t n : stats.itemCount) items += n;
  EXPECT_GT(items, 0u);  // the worker's item ran and was timed
  const doredo::present::TimingMaxima after = doredo::present::timing_maxima(false);
  EXPECT_EQ(after.submitNs, 0u);
  EXPECT_EQ(after.acquireNs, 0u);
  EXPECT_EQ(after.presentNs, 0u);
  doredo_smooth_get_stats(&stats);
  EXPECT_EQ(stats.worstSubmitNs, 0u);
  // The hooks are global; empty ones keep this test's registration from reaching the next.
  doredo::smooth::set_hooks({});
}

// Waits, a bounded number of rounds of the queue's work, until every dumped file is there
// (the dumps are written from the map callbacks once the GPU has done their copies).
void wait_for_dumps(const std::vector<std::filesystem::path>& files, const char* what) {
  const auto& a = doredo::webgpu::api();
  const auto all_there = [&] {
    return std::all_of(files.begin(), files.end(), [](const auto& f) { return std::filesystem::exists(f); });
  };
  // At most eight rounds. A failed wait ends the loop early, and nothing is reported here: the
  // callers check for the files themselves.
  for (int round = 0; round < 8 && !all_there(); ++round) {
    if (!vask_test::wait_queue_done(a, doredo::webgpu::instance().Get(), doredo::webgpu::queue().Get(), what)) {
      break;
    }
    // Map callbacks are delivered while events are processed, so finished copies turn into files
    // only through this call.
    a.wgpuInstanceProcessEvents(doredo::webgpu::instance().Get());
  }
}

// A smoothing dump writes every picture made between steps, each once, through the dump the
// start-up gives the smoothing (the step's own picture is the frame end's).
TEST_F(HeadlessFrame, ASmoothingDumpWritesEachPictureBetweenSteps) {
  namespace fs = std::filesystem;
  vask_test::TempFolder folder("smooth_dumps");
  const fs::path dir(folder.path());
  doredo::present::register_smoothing_hooks();
  // The last argument asks for two pictures between steps, hence the two files _ib1 and _ib2
  // expected below.
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 2);
  const std::string prefix = (dir / "s").string();
  // Calls the step directly on the worker with no frame around it, so no _step file is expected.
  // The prefix is captured by reference and must live until synchronize returns.
  doredo::gfx::render_worker::enqueue_work(
      [&] { doredo::smooth::present_step(doredo::smooth::Stamp{}, prefix.c_str()); });
  doredo::gfx::render_worker::synchronize();
  const std::vector<fs::path> files{dir / "s_ib1.ppm", dir / "s_ib2.ppm"};
  wait_for_dumps(files, "the smoothing dumps' copies");
  for (const fs::path& f : files) EXPECT_TRUE(fs::exists(f)) << f;
  // Counts every regular file in the folder, so an extra dump under an unexpected name fails the
  // test too.
  size_t written = 0;
  for (const auto& e : fs::directory_iterator(dir)) written += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(written, files.size());  // no picture twice, nothing else
  // Mode, hooks and smoothing state are shared by the whole process; all three are put back for
  // the tests that follow.
  doredo_smooth_configure(DOREDO_SMOOTH_OFF, 60, 0);
  doredo::smooth::set_hooks({});
  doredo::smooth::reset();
}

// A UI that draws the whole window picture is dumped beside the step's picture and beside
// each picture between steps, which keep the step's layer.
TEST_F(HeadlessFrame, ASmoothingDumpWritesTheWholeWindowUiBesideEachPicture) {
  namespace fs = std::filesystem;
  vask_test::TempFolder folder("smooth_ui_dumps");
  const fs::path dir(folder.path());
  // 48x32 is unlike the 640x480 window, so the size in a dump's header tells which picture was
  // written.
  const doredo::webgpu::TextureWithSampler target = doredo::webgpu::create_render_texture(48, 32, false);
  doredo::present::UiHooks ui;
  // Returns the same target for each recording. The hook refers to the local target, so it has to
  // be removed before the test returns.
  ui.recordLayer = [&](const doredo::webgpu::Viewport&) {
    return doredo::present::UiLayer{doredo::webgpu::create_copy_bind_group(target), false, target};
  };
  doredo::present::set_ui_hooks(ui);
  doredo::present::register_smoothing_hooks();
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 1);
  const std::string prefix = (dir / "s").string();
  // Has to come before the frame, whose end writes the requested dump.
  doredo_smooth_request_dump(prefix.c_str());
  ASSERT_TRUE(doredo::gfx::begin_frame());
  doredo_end_frame();
  doredo::gfx::render_worker::synchronize();
  // One picture between steps gives two pictures, the step's and _ib1, each with a "ui" twin: four
  // files.
  const std::vector<fs::path> files{dir / "s_step.ppm", dir / "s_stepui.ppm", dir / "s_ib1.ppm", dir / "s_ib1ui.ppm"};
  wait_for_dumps(files, "the smoothing dumps' copies");
  for (const fs::path& f : files) EXPECT_TRUE(fs::exists(f)) << f;
  size_t written = 0;
  for (const auto& e : fs::directory_iterator(dir)) written += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(written, files.size());
  std::ifstream uiFile(dir / "s_ib1ui.ppm", std::ios::binary);
  std::string magic, width, height;
  // A binary PPM starts with text, so formatted reads get the magic and the size without touching
  // the pixels.
  uiFile >> magic >> width >> height;
  EXPECT_EQ(magic + " " + width + "x" + height, "P6 48x32");  // the UI target, not the game picture
  doredo_smooth_configure(DOREDO_SMOOTH_OFF, 60, 0);
  doredo::present::set_ui_hooks({});
  doredo::smooth::set_hooks({});
  doredo::smooth::reset();
}

// The test wipe clears the game picture to magenta before each picture between steps; with
// nothing blended after it (2) that is the picture shown and dumped. The present mode named
// is the surface's.
TEST_F(HeadlessFrame, ATestWipeLeavesTheGamePictureMagentaBetweenStepsAndThePresentModeIsTheSurfaces) {
  namespace fs = std::filesystem;
  vask_test::TempFolder folder("smooth_wipe");
  const fs::path dir(folder.path());
  doredo::present::register_smoothing_hooks();
  // There is no surface on this device, and the call still has to return a name.
  EXPECT_STREQ(doredo_smooth_present_mode(), "Fifo (V-Sync)");
  doredo_smooth_configure(DOREDO_SMOOTH_FORCED, 60, 1);
  doredo_smooth_test_wipe(2);
  const std::string prefix = (dir / "w").string();
  doredo_smooth_request_dump(prefix.c_str());
  ASSERT_TRUE(doredo::gfx::begin_frame());
  doredo_end_frame();
  doredo::gfx::render_worker::synchronize();
  const fs::path picture = dir / "w_ib1.ppm";
  wait_for_dumps({picture}, "the wiped picture's copy");
  std::ifstream in(picture, std::ios::binary);
  ASSERT_TRUE(in) << picture;
  std::string magic;
  unsigned width = 0, height = 0, top = 0;
  in >> magic >> width >> height >> top;
  // One whitespace byte separates the header from the pixels and the reads above leave it in the
  // stream; kept, it would shift every channel by one.
  in.get();
  ASSERT_EQ(magic, "P6");
  // Stops on an empty picture, where the offset of the last pixel, size minus 3, would wrap
  // around.
  ASSERT_GT(width * height, 0u);
  // PPM pixels are three bytes, red, green and blue, with no alpha.
  std::vector<char> pixels(size_t{width} * height * 3);
  in.read(pixels.data(), std::streamsize(pixels.size()));
  ASSERT_TRUE(in);
  // Samples the first, the middle and the last pixel. For a 4x2 picture the offsets would be 0, (1
  // * 4 + 2) * 3 = 18 and 24 - 3 = 21.
  for (const size_t at : {size_t{0}, (size_t{height / 2} * width + width / 2) * 3, pixels.size() - 3}) {
    // char may be signed, in which case a full channel reads as -1; the cast brings it back to
    // 255.
    EXPECT_EQ(uint8_t(pixels[at]), 255u);
    EXPECT_EQ(uint8_t(pixels[at + 1]), 0u);
    EXPECT_EQ(uint8_t(pixels[at + 2]), 255u);
  }
  // The wipe is a separate global setting, so it is switched off on its own besides the smoothing.
  doredo_smooth_test_wipe(0);
  doredo_smooth_configure(DOREDO_SMOOTH_OFF, 60, 0);
  doredo::smooth::set_hooks({});
  doredo::smooth::reset();
}

TEST_F(HeadlessFrame, EndFrameHandsTheFrameToTheWorkerAndFreesItsSlot) {
  LogCapture log;
  // The counter runs on through the whole process, so the test compares it with its value before
  // the frame instead of with zero.
  const uint64_t presentedBefore = doredo::present::presented_frames();
  ASSERT_TRUE(doredo::gfx::begin_frame());
  doredo_end_frame();
  // The slot is given back by work on the worker, so counting the free slots before this would
  // race with it.
  doredo::gfx::render_worker::synchronize();
  EXPECT_EQ(log.count("Skipping present; window not presentable"), 1u);
  // A skipped present must not count as a presented frame.
  EXPECT_EQ(doredo::present::presented_frames(), presentedBefore);
  EXPECT_EQ(doredo::gfx::detail::free_frame_slots(), doredo::gfx::FrameSlotCount);
}

// The frame end ends the texture cache's frame too, after the drain: its per-frame
// counters start again.
TEST_F(HeadlessFrame, EndFrameEndsTheTextureCachesFrame) {
  // An 8x4 I8 texture has one byte per texel, so its source is exactly 32 bytes.
  std::vector<uint8_t> texels(32, 7);
  GXTexObj_ obj = doredo::gx::unloaded_tex_obj();
  obj.data = texels.data();
  obj.mWidth = 8;
  obj.mHeight = 4;
  obj.mFormat = GX_TF_I8;
  // Hashes before any frame begins, so the counter has a value that the frame end must clear.
  doredo::gx::texture::hash_texture_source(obj, nullptr, false);
  ASSERT_EQ(doredo::gx::texture_stats().hashedBytes, 32u);
  ASSERT_TRUE(doredo::gfx::begin_frame());
  doredo_end_frame();
  doredo::gfx::render_worker::synchronize();
  // Read only after the worker has finished, since the cache's frame ends after the drain.
  EXPECT_EQ(doredo::gx::texture_stats().hashedBytes, 0u);
}

}  // namespace
