// The device start-up, the frame buffers sized by the window, resizing and presentation,
// against the real library on the Vulkan software driver.
#include <gtest/gtest.h>

#include <string>

#include <SDL3/SDL.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "doredo/system_info.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gpu_internal.hpp"
#include "gpu_test_support.hpp"
#include "support/gpu_wait.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using namespace doredo::webgpu;
using gpu_test::LogCapture;
using gpu_test::window_state;

// Starts each test with a clean platform configuration, no window, and ends it with the
// device shut down and SDL's video closed.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doredo::g_config = DoredoConfig{};
    doredo::g_config.msaa = 1;
    doredo::g_config.vsync = true;
    doredo::g_config.maxTextureAnisotropy = 16;
    // Dawn's blob cache goes with this test's own temporary files.
    doredo::g_config.cachePath = cache_.path().c_str();
    window_state() = gpu_test::WindowState{};
    g_presentInsetTop = 0;
    g_resizeWorkaround = 0;
    set_resampler(SAMPLER_BILINEAR);
  }

  void TearDown() override {
    shutdown();
    if (window_state().window != nullptr) {
      SDL_DestroyWindow(window_state().window);
    }
    window_state() = gpu_test::WindowState{};
    if (sdlStarted_) {
      SDL_Quit();
    }
    doredo::g_config = DoredoConfig{};
  }

  // Opens a window with SDL's video driver `driver`; false when that driver cannot start
  // here (no display).
  bool OpenWindow(const char* driver, int width, int height) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, driver);
    if (!SDL_Init(SDL_INIT_VIDEO)) {
      return false;
    }
    sdlStarted_ = true;
    window_state().window = SDL_CreateWindow("velmaris gpu test", width, height, SDL_WINDOW_RESIZABLE);
    return window_state().window != nullptr;
  }

  // Waits for the queue to finish its work.
  static void Finish() {
    bool done = false;
    WGPUQueueWorkDoneCallbackInfo info{};
    info.mode = WGPUCallbackMode_AllowSpontaneous;
    info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void* done, void*) {
      *static_cast<bool*>(done) = true;
    };
    info.userdata1 = &done;
    const WGPUFuture future = api().wgpuQueueOnSubmittedWorkDone(g_queue.Get(), info);
    ASSERT_TRUE(vask_test::wait_gpu(api(), g_instance.Get(), future, "the queue's work"));
    ASSERT_TRUE(done);
  }

  // The pixels of a 4-byte-per-texel 2D texture, row by row.
  static std::vector<uint32_t> ReadPixels(const TextureWithSampler& source) {
    const Api& a = api();
    const uint32_t width = source.size.width;
    const uint32_t height = source.size.height;
    const uint32_t stride = (width * 4 + 255) / 256 * 256;
    WGPUBufferDescriptor bufferDesc{};
    bufferDesc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
    bufferDesc.size = uint64_t(stride) * height;
    wgpu::Buffer buffer = wgpu::Buffer::Acquire(a.wgpuDeviceCreateBuffer(g_device.Get(), &bufferDesc));
    wgpu::CommandEncoder encoder =
        wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(g_device.Get(), nullptr));
    WGPUTexelCopyTextureInfo from{source.texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
    WGPUTexelCopyBufferInfo to{{0, stride, height}, buffer.Get()};
    WGPUExtent3D extent{width, height, 1};
    a.wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &extent);
    wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer handle = commands.Get();
    a.wgpuQueueSubmit(g_queue.Get(), 1, &handle);

    bool mapped = false;
    WGPUBufferMapCallbackInfo info{};
    info.mode = WGPUCallbackMode_AllowSpontaneous;
    info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* mapped, void*) {
      *static_cast<bool*>(mapped) = status == WGPUMapAsyncStatus_Success;
    };
    info.userdata1 = &mapped;
    std::vector<uint32_t> pixels;
    if (!vask_test::wait_gpu(a, g_instance.Get(),
                             a.wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, bufferDesc.size, info),
                             "the read-back buffer's map")) {
      return pixels;
    }
    if (!mapped) {
      ADD_FAILURE() << "read-back buffer did not map";
      return pixels;
    }
    const auto* bytes = static_cast<const uint8_t*>(a.wgpuBufferGetConstMappedRange(buffer.Get(), 0, bufferDesc.size));
    pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
      std::memcpy(&pixels[size_t(y) * width], bytes + size_t(y) * stride, size_t(width) * 4);
    }
    a.wgpuBufferUnmap(buffer.Get());
    return pixels;
  }

  // Fills a 4-byte-per-texel texture with the given texels.
  static void WritePixels(const TextureWithSampler& target, const std::vector<uint32_t>& pixels) {
    const uint32_t width = target.size.width;
    const uint32_t height = target.size.height;
    WGPUTexelCopyTextureInfo to{target.texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
    WGPUTexelCopyBufferLayout layout{0, width * 4, height};
    WGPUExtent3D extent{width, height, 1};
    api().wgpuQueueWriteTexture(g_queue.Get(), &to, pixels.data(), pixels.size() * 4, &layout, &extent);
  }

  bool sdlStarted_ = false;
  vask_test::TempFolder cache_{"velmaris-device"};
};

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

TEST_F(DeviceTest, StartsHeadlessWithoutAWindow) {
  LogCapture log;
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
  EXPECT_TRUE(g_initialized.load());
  EXPECT_TRUE(is_headless());
  EXPECT_TRUE(g_device);
  EXPECT_TRUE(g_queue);
  EXPECT_FALSE(g_surface);
  EXPECT_EQ(g_backendType, WGPUBackendType_Vulkan);
  EXPECT_EQ(g_adapterInfo.adapterType, WGPUAdapterType_CPU);
  EXPECT_TRUE(g_hasCoreFeatures);
  EXPECT_TRUE(g_bcTexturesSupported);
  EXPECT_TRUE(g_dualSourceBlendingSupported);
  EXPECT_FALSE(g_astcTexturesSupported);
  EXPECT_EQ(g_graphicsConfig.depthFormat, WGPUTextureFormat_Depth32Float);
  EXPECT_EQ(g_graphicsConfig.msaaSamples, 1u);
  EXPECT_EQ(g_graphicsConfig.textureAnisotropy, 16);
  EXPECT_TRUE(log.has(LOG_INFO, "Attempting to initialize Vulkan"));
  EXPECT_TRUE(log.has(LOG_INFO, "Graphics adapter information\n  API: Vulkan"));
  EXPECT_TRUE(log.has(LOG_INFO, "Using surface format BGRA8Unorm, present mode Fifo"));
  EXPECT_TRUE(log.has(LOG_INFO, "Enabling features: \n  "));
  // Without a window there is nothing to size the frame buffers by.
  EXPECT_FALSE(g_frameBuffer.texture);

  log.clear();
  shutdown();
  // Losing the device once shutdown has begun is no longer fatal.
  for (const auto& line : log.lines()) {
    EXPECT_NE(line.level, LOG_FATAL) << line.text;
  }
  EXPECT_FALSE(g_initialized.load());
  EXPECT_FALSE(g_device);
  EXPECT_FALSE(g_instance);
  EXPECT_FALSE(g_CopyPipeline);
}

TEST_F(DeviceTest, RefusesTheCpuAdapterUnlessAllowed) {
  LogCapture log;
  EXPECT_FALSE(initialize(BACKEND_VULKAN, false));
  EXPECT_TRUE(log.has(LOG_WARNING, "Ignoring CPU adapter: llvmpipe")) << log.dump();
  EXPECT_FALSE(g_adapter);
  EXPECT_FALSE(g_device);
  EXPECT_FALSE(g_initialized.load());
  // The instance stays for the next attempt, which may allow it.
  EXPECT_TRUE(g_instance);
  log.clear();
  EXPECT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
  EXPECT_FALSE(log.has(LOG_INFO, "Creating WebGPU instance"));
}

TEST_F(DeviceTest, AdapterPreferences) {
  {
    // No software (fallback) adapter in this build: one warning, then the main request
    // without the probe.
    doredo::g_config.gpuPreference = "software";
    LogCapture log;
    ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
    EXPECT_EQ(log.count(LOG_WARNING, "No software adapter for this backend: "), 1u) << log.dump();
    EXPECT_FALSE(log.has(LOG_INFO, "High-performance adapter (any surface)"));
    EXPECT_TRUE(log.has(LOG_INFO, "Power preference: HighPerformance"));
    shutdown();
  }
  {
    doredo::g_config.gpuPreference = "low-power";
    LogCapture log;
    ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
    EXPECT_FALSE(log.has(LOG_INFO, "High-performance adapter (any surface)"));
    EXPECT_TRUE(log.has(LOG_INFO, "Power preference: LowPower")) << log.dump();
    shutdown();
  }
  {
    // The probe's CPU adapter is not discrete, so the main request supplies the adapter.
    doredo::g_config.gpuPreference = nullptr;
    LogCapture log;
    ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
    EXPECT_TRUE(log.has(LOG_INFO, "High-performance adapter (any surface): llvmpipe"));
    EXPECT_TRUE(log.has(LOG_INFO, "(CPU), presents to the window: false"));
    EXPECT_TRUE(log.has(
        LOG_INFO,
        "Requesting adapter\n  Feature level: Compatibility\n  Power preference: HighPerformance\n  Backend: Vulkan\n  Compatible surface: false"));
  }
}

// Direct3D is not a back end of this system: the attempt fails with the adapter line, and
// the platform's walk goes on to the next back end.
TEST_F(DeviceTest, Direct3DIsUnavailable) {
  LogCapture log;
  EXPECT_FALSE(initialize(BACKEND_D3D12, true));
  EXPECT_TRUE(log.has(LOG_INFO, "Attempting to initialize D3D12"));
  EXPECT_TRUE(log.has(LOG_ERROR, "Failed to create adapter: request status ")) << log.dump();
  EXPECT_FALSE(g_device);
}

TEST_F(DeviceTest, AutoRunsOnTheNullBackEnd) {
  LogCapture log;
  // The Null adapter is a CPU adapter, which the Null back end takes even when CPU
  // adapters are not allowed.
  ASSERT_TRUE(initialize(BACKEND_AUTO, false)) << log.dump();
  EXPECT_TRUE(log.has(LOG_INFO, "Attempting to initialize Null"));
  EXPECT_EQ(g_backendType, WGPUBackendType_Null);
  EXPECT_EQ(g_adapterInfo.adapterType, WGPUAdapterType_CPU);
}

// An SDL window of the offscreen driver has a size but nothing to present into: the device
// starts headless with frame buffers of the window's size, cleared to opaque black.
struct MsaaCase {
  uint32_t msaa;
  bool resolvedIsSource;
};

class DeviceMsaaTest : public DeviceTest, public ::testing::WithParamInterface<MsaaCase> {};

TEST_P(DeviceMsaaTest, OffscreenWindowGetsClearedFrameBuffers) {
  ASSERT_TRUE(OpenWindow("offscreen", 64, 48)) << SDL_GetError();
  doredo::g_config.msaa = GetParam().msaa;
  LogCapture log;
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
  EXPECT_TRUE(is_headless());
  EXPECT_TRUE(log.has(LOG_INFO, "Frame buffers 0x1 -> 64x48 (surface 64x48) (forced)")) << log.dump();
  EXPECT_EQ(g_frameBuffer.size.width, 64u);
  EXPECT_EQ(g_frameBuffer.size.height, 48u);
  EXPECT_EQ(api().wgpuTextureGetSampleCount(g_frameBuffer.texture.Get()), GetParam().msaa);
  EXPECT_EQ(api().wgpuTextureGetSampleCount(g_frameBufferResolved.texture.Get()), 1u);
  EXPECT_EQ(api().wgpuTextureGetSampleCount(g_depthBuffer.texture.Get()), GetParam().msaa);
  EXPECT_EQ(api().wgpuTextureGetFormat(g_depthBuffer.texture.Get()), WGPUTextureFormat_Depth32Float);
  EXPECT_EQ(&present_source(), GetParam().resolvedIsSource ? &g_frameBufferResolved : &g_frameBuffer);
  EXPECT_TRUE(g_CopyBindGroup);
  const std::vector<uint32_t> pixels = ReadPixels(g_frameBufferResolved);
  ASSERT_EQ(pixels.size(), 64u * 48u);
  for (uint32_t pixel : pixels) {
    ASSERT_EQ(pixel, kOpaqueBlack);
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, DeviceMsaaTest, ::testing::Values(MsaaCase{1, false}, MsaaCase{4, true}),
                         [](const ::testing::TestParamInfo<MsaaCase>& info) {
                           return "Msaa" + std::to_string(info.param.msaa);
                         });

TEST_F(DeviceTest, ResizeRecreatesOnlyOnChangeOrForce) {
  ASSERT_TRUE(OpenWindow("offscreen", 64, 48)) << SDL_GetError();
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  LogCapture log;
  const uint32_t generation = g_frameBufferGeneration.load();

  resize_swapchain(32, 24, 40, 30, false);
  EXPECT_TRUE(log.has(LOG_INFO, "Frame buffers 64x48 -> 32x24 (surface 40x30)")) << log.dump();
  EXPECT_FALSE(log.has(LOG_INFO, "(forced)"));
  EXPECT_EQ(g_frameBuffer.size.width, 32u);
  EXPECT_EQ(g_depthBuffer.size.height, 24u);
  EXPECT_EQ(g_graphicsConfig.surfaceConfiguration.width, 40u);
  EXPECT_EQ(g_frameBufferGeneration.load(), generation + 1);

  log.clear();
  resize_swapchain(32, 24, 40, 30, false);
  EXPECT_TRUE(log.lines().empty()) << log.dump();
  EXPECT_EQ(g_frameBufferGeneration.load(), generation + 1);

  resize_swapchain(32, 24, 40, 30, true);
  EXPECT_TRUE(log.has(LOG_INFO, "Frame buffers 32x24 -> 32x24 (surface 40x30) (forced)"));
  EXPECT_EQ(g_frameBufferGeneration.load(), generation + 2);

  // Zero sizes and a minimised window change nothing.
  log.clear();
  resize_swapchain(0, 24, 40, 30, true);
  resize_swapchain(32, 24, 40, 0, true);
  window_state().minimized = true;
  resize_swapchain(16, 16, 16, 16, true);
  window_state().minimized = false;
  EXPECT_TRUE(log.lines().empty()) << log.dump();
  EXPECT_EQ(g_frameBuffer.size.width, 32u);
  EXPECT_EQ(g_frameBufferGeneration.load(), generation + 2);

  // A headless refresh follows the window's size.
  SDL_SetWindowSize(window_state().window, 50, 20);
  EXPECT_TRUE(refresh_surface(false));
  EXPECT_EQ(g_frameBuffer.size.width, 50u);
  EXPECT_EQ(g_frameBuffer.size.height, 20u);
}

TEST_F(DeviceTest, NormalBufferNeedsSingleSampling) {
  ASSERT_TRUE(OpenWindow("offscreen", 64, 48)) << SDL_GetError();
  doredo::g_config.msaa = 4;
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  EXPECT_FALSE(enable_normal_buffer());
  EXPECT_FALSE(g_normalBuffer.texture);
  shutdown();

  doredo::g_config.msaa = 1;
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  ASSERT_TRUE(enable_normal_buffer());
  EXPECT_EQ(g_normalBuffer.size.width, 64u);
  EXPECT_EQ(api().wgpuTextureGetFormat(g_normalBuffer.texture.Get()), WGPUTextureFormat_RGB10A2Unorm);
  const WGPUTexture first = g_normalBuffer.texture.Get();
  EXPECT_TRUE(enable_normal_buffer());
  EXPECT_EQ(g_normalBuffer.texture.Get(), first);
  // From now on every change of the frame buffers brings a new one.
  resize_swapchain(20, 10, 20, 10, false);
  EXPECT_EQ(g_normalBuffer.size.width, 20u);
  EXPECT_EQ(g_normalBuffer.size.height, 10u);
}

// The area filter: at equal sizes every output pixel is its source pixel; halving averages
// each 2 x 2 block exactly.
TEST_F(DeviceTest, AreaResampleKeepsOrAveragesPixels) {
  ASSERT_TRUE(OpenWindow("offscreen", 4, 2)) << SDL_GetError();
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  ASSERT_EQ(g_frameBuffer.size.width, 4u);
  set_resampler(SAMPLER_AREA);
  // BGRA bytes in memory: 0xAARRGGBB as a little-endian word.
  const std::vector<uint32_t> source = {0xFF000000, 0xFF0000FE, 0xFF00FE00, 0xFFFE0000,
                                        0xFF0000FE, 0xFF000000, 0xFFFE0000, 0xFF00FE00};
  WritePixels(g_frameBuffer, source);

  auto resample = [](float width, float height) {
    wgpu::CommandEncoder encoder =
        wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(g_device.Get(), nullptr));
    resample_present_source(encoder.Get(), Viewport{0, 0, width, height, 0, 1});
    wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer handle = commands.Get();
    api().wgpuQueueSubmit(g_queue.Get(), 1, &handle);
  };
  resample(4.0f, 2.0f);
  EXPECT_EQ(ReadPixels(g_resampledFrameBuffer), source);

  resample(2.0f, 1.0f);
  ASSERT_EQ(g_resampledFrameBuffer.size.width, 2u);
  const std::vector<uint32_t> halved = ReadPixels(g_resampledFrameBuffer);
  ASSERT_EQ(halved.size(), 2u);
  auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
  // Left block: two black, two blue pixels. Right block: two green, two red.
  EXPECT_NEAR(channel(halved[0], 0), 0x7F, 1) << std::hex << halved[0];
  EXPECT_EQ(channel(halved[0], 8), 0) << std::hex << halved[0];
  EXPECT_EQ(channel(halved[0], 16), 0) << std::hex << halved[0];
  EXPECT_EQ(channel(halved[1], 0), 0) << std::hex << halved[1];
  EXPECT_NEAR(channel(halved[1], 8), 0x7F, 1) << std::hex << halved[1];
  EXPECT_NEAR(channel(halved[1], 16), 0x7F, 1) << std::hex << halved[1];

  // Away from the render worker the queue write is refused.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  window_state().onRenderWorker = false;
  EXPECT_DEATH(resample(4.0f, 2.0f), "Present resample queue write must run on the render worker");
}

// A broken shader is an uncaptured validation error even with validation skipped.
void CreateBrokenShader() {
  WGPUShaderSourceWGSL source{};
  source.chain.sType = WGPUSType_ShaderSourceWGSL;
  source.code = string_view("this is not WGSL");
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  wgpu::ShaderModule::Acquire(api().wgpuDeviceCreateShaderModule(g_device.Get(), &desc));
}

TEST_F(DeviceTest, DeviceErrorsBeforeTheEndOfStartUpAreWarnings) {
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  g_initialized = false;  // as while still starting up
  LogCapture log;
  CreateBrokenShader();
  EXPECT_TRUE(log.has(LOG_WARNING, "WebGPU error 2: ")) << log.dump();
}

TEST_F(DeviceTest, DeviceErrorAfterStartUpIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        if (initialize(BACKEND_VULKAN, true)) {
          CreateBrokenShader();
        }
      },
      "WebGPU error 2: ");
}

TEST_F(DeviceTest, DeviceLossAfterStartUpIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        if (initialize(BACKEND_VULKAN, true)) {
          api().wgpuDeviceDestroy(g_device.Get());
        }
      },
      "Device lost: ");
}

// The report of the machine comes before any device and no longer says it cannot name the
// adapter; the adapter is named once the device is up.
TEST_F(DeviceTest, SystemReportNamesTheAdapterOnceTheDeviceIsUp) {
  {
    LogCapture log;
    doredo::log_system_information();
    EXPECT_TRUE(log.has(LOG_INFO, "OS: ")) << log.dump();
    EXPECT_EQ(log.count(LOG_ERROR, "graphics adapters"), 0u) << log.dump();
    doredo::log_graphics_adapter();
    EXPECT_TRUE(log.has(LOG_ERROR, "Unable to list graphics adapters: no WebGPU adapter")) << log.dump();
  }
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  LogCapture log;
  doredo::log_graphics_adapter();
  EXPECT_TRUE(log.has(LOG_INFO, "Detected GPU: " + g_adapterInfo.device)) << log.dump();
  EXPECT_EQ(log.count(LOG_ERROR, "graphics adapters"), 0u) << log.dump();
}

// Robustness stays on in a normal run; the switch turns it off and says so.
TEST_F(DeviceTest, RobustnessIsOnUnlessSwitchedOff) {
  {
    LogCapture log;
    ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
    EXPECT_EQ(log.count(LOG_INFO, "robustness off"), 0u) << log.dump();
  }
  shutdown();
  vasktest::ScopedEnv env;
  env.set("VASK_GPU_NO_ROBUSTNESS", "1");
  LogCapture log;
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
  EXPECT_TRUE(log.has(LOG_INFO,
                      "VASK_GPU_NO_ROBUSTNESS: Dawn robustness off; shaders' out-of-range accesses are "
                      "not clamped"))
      << log.dump();
}

// The rows of this test's blob cache, and their total size (-1 when it cannot be read).
std::pair<int64_t, int64_t> CacheRows(const std::string& folder) {
  sqlite3* db = nullptr;
  std::pair<int64_t, int64_t> rows{-1, -1};
  if (sqlite3_open_v2((folder + "/dawn_cache.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*), TOTAL(size) FROM cache", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      rows = {sqlite3_column_int64(stmt, 0), static_cast<int64_t>(sqlite3_column_double(stmt, 1))};
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

// Dawn's idle tasks store the driver's pipeline cache (the device keeps one for all its
// pipelines) in the blob cache: after the presenter's pipelines were made, a new row.
TEST_F(DeviceTest, IdleTasksRunOnTheDevice) {
  save_pipeline_cache();  // no device: nothing
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true));
  ASSERT_NE(api().performIdleTasks, nullptr) << "Dawn's idle-task entry was not found in the library";
  const auto before = CacheRows(cache_.path());
  save_pipeline_cache();
  const auto after = CacheRows(cache_.path());
  ASSERT_GE(before.first, 0) << "no blob cache in " << cache_.path();
  EXPECT_EQ(after.first, before.first + 1);
}

// Under a display (Xvfb in the test runs) the device presents to a real X11 window.
TEST_F(DeviceTest, PresentsAClearedFrameToAnX11Window) {
  if (!OpenWindow("x11", 320, 200)) {
    GTEST_SKIP() << "no X11 display: " << SDL_GetError();
  }
  LogCapture log;
  ASSERT_TRUE(initialize(BACKEND_VULKAN, true)) << log.dump();
  EXPECT_FALSE(is_headless());
  ASSERT_TRUE(g_surface);
  EXPECT_TRUE(log.has(LOG_INFO, "Using surface format BGRA8Unorm, present mode Fifo")) << log.dump();
  EXPECT_EQ(g_graphicsConfig.surfaceConfiguration.width, 320u);
  EXPECT_EQ(g_graphicsConfig.surfaceConfiguration.height, 200u);

  auto presentClearedFrame = [](WGPUColor colour) {
    const Api& a = api();
    WGPUSurfaceTexture surfaceTexture{};
    a.wgpuSurfaceGetCurrentTexture(g_surface.Get(), &surfaceTexture);
    const wgpu::Texture texture = wgpu::Texture::Acquire(surfaceTexture.texture);
    if (handle_surface_status(surfaceTexture.status,
                              surfaceTexture.status == WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal && texture) !=
        SurfaceStatusAction::Present) {
      return surfaceTexture.status;
    }
    const wgpu::TextureView view = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(texture.Get(), nullptr));
    const wgpu::CommandEncoder encoder =
        wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(g_device.Get(), nullptr));
    WGPURenderPassColorAttachment attachment = color_attachment(view.Get());
    attachment.clearValue = colour;
    WGPURenderPassDescriptor passDesc{};
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &attachment;
    const wgpu::RenderPassEncoder pass =
        wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder.Get(), &passDesc));
    // The game picture, letterboxed, over the cleared bars.
    const Viewport viewport =
        calculate_game_present_viewport(a.wgpuTextureGetWidth(texture.Get()), a.wgpuTextureGetHeight(texture.Get()),
                                        present_source().size.width, present_source().size.height);
    a.wgpuRenderPassEncoderSetViewport(pass.Get(), viewport.left, viewport.top, viewport.width, viewport.height,
                                       viewport.znear, viewport.zfar);
    a.wgpuRenderPassEncoderSetPipeline(pass.Get(), g_CopyPipeline.Get());
    a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, g_CopyBindGroup.Get(), 0, nullptr);
    a.wgpuRenderPassEncoderDraw(pass.Get(), 3, 1, 0, 0);
    a.wgpuRenderPassEncoderEnd(pass.Get());
    const wgpu::CommandBuffer commands =
        wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    const WGPUCommandBuffer handle = commands.Get();
    a.wgpuQueueSubmit(g_queue.Get(), 1, &handle);
    a.wgpuSurfacePresent(g_surface.Get());
    return surfaceTexture.status;
  };
  EXPECT_EQ(presentClearedFrame(WGPUColor{0.0, 0.5, 1.0, 1.0}), WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal);
  ASSERT_NO_FATAL_FAILURE(Finish());

  // The window layer's resize event reconfigures the surface at the new size.
  SDL_SetWindowSize(window_state().window, 400, 300);
  SDL_SyncWindow(window_state().window);
  ASSERT_TRUE(refresh_surface(false));
  EXPECT_EQ(g_graphicsConfig.surfaceConfiguration.width, 400u);
  EXPECT_EQ(g_frameBuffer.size.height, 300u);
  EXPECT_EQ(presentClearedFrame(WGPUColor{1.0, 0.0, 0.0, 1.0}), WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal);

  // Vertical sync off: Mailbox on Vulkan, applied when the window layer refreshes.
  log.clear();
  doredo_enable_vsync(false);
  EXPECT_TRUE(log.has(LOG_INFO, "V-Sync off: present mode Mailbox")) << log.dump();
  ASSERT_EQ(window_state().events.size(), 1u);
  EXPECT_EQ(window_state().events[0], doredo::window::CustomEvent::RefreshSurface);
  ASSERT_TRUE(refresh_surface(false));
  EXPECT_EQ(presentClearedFrame(WGPUColor{0.0, 1.0, 0.0, 1.0}), WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal);

  // A surface in error is dropped; the next frame makes a new one.
  EXPECT_EQ(handle_surface_status(WGPUSurfaceGetCurrentTextureStatus_Error, false), SurfaceStatusAction::Drop);
  EXPECT_FALSE(g_surface);
  ASSERT_TRUE(refresh_surface(true));
  ASSERT_TRUE(g_surface);
  EXPECT_EQ(presentClearedFrame(WGPUColor{0.0, 0.0, 1.0, 1.0}), WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal);

  // A window that cannot present gives up its surface.
  window_state().presentable = false;
  EXPECT_FALSE(refresh_surface(false));
  EXPECT_FALSE(g_surface);
  ASSERT_NO_FATAL_FAILURE(Finish());
}

}  // namespace
