// The device's decisions that need no GPU: back-end mapping, surface format, limits,
// features, toggles, present mode, viewport fitting, acquire remedies, error policy and the
// loader's errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doredo/webgpu/gpu.hpp"
#include "gpu_internal.hpp"
#include "gpu_test_support.hpp"

namespace {

using namespace doredo::webgpu;
using gpu_test::LogCapture;
using gpu_test::window_state;

// The automatic choice, the null back end and a value outside the enum (99) all give the Null
// type, so the mapping has an answer for each input tried here.
TEST(GpuPolicy, BackEndMapping) {
  const std::pair<DoredoBackend, WGPUBackendType> cases[] = {
      {BACKEND_D3D11, WGPUBackendType_D3D11},   {BACKEND_D3D12, WGPUBackendType_D3D12},
      {BACKEND_METAL, WGPUBackendType_Metal},   {BACKEND_VULKAN, WGPUBackendType_Vulkan},
      {BACKEND_OPENGL, WGPUBackendType_OpenGL}, {BACKEND_OPENGLES, WGPUBackendType_OpenGLES},
      {BACKEND_WEBGPU, WGPUBackendType_WebGPU}, {BACKEND_AUTO, WGPUBackendType_Null},
      {BACKEND_NULL, WGPUBackendType_Null},     {static_cast<DoredoBackend>(99), WGPUBackendType_Null},
  };
  for (const auto& [backend, expected] : cases) {
    EXPECT_EQ(detail::backend_type_for(backend), expected) << backend;
  }
}

TEST(GpuPolicy, SurfaceFormatChoice) {
  using F = std::vector<WGPUTextureFormat>;
  // An sRGB format is answered with its plain counterpart, even when that one isn't offered
  // itself, as in the second case. A plain 8-bit format wins over an earlier 10-bit one. If the
  // list has no 8-bit format the first entry is taken, and an empty list gives Undefined.
  const std::pair<F, WGPUTextureFormat> cases[] = {
      {{WGPUTextureFormat_BGRA8UnormSrgb, WGPUTextureFormat_BGRA8Unorm}, WGPUTextureFormat_BGRA8Unorm},
      {{WGPUTextureFormat_RGBA8UnormSrgb}, WGPUTextureFormat_RGBA8Unorm},
      {{WGPUTextureFormat_RGB10A2Unorm, WGPUTextureFormat_RGBA8Unorm}, WGPUTextureFormat_RGBA8Unorm},
      {{WGPUTextureFormat_RGB10A2Unorm}, WGPUTextureFormat_RGB10A2Unorm},
      {{WGPUTextureFormat_RGBA16Float, WGPUTextureFormat_RGB10A2Unorm}, WGPUTextureFormat_RGBA16Float},
      {{}, WGPUTextureFormat_Undefined},
  };
  for (const auto& [formats, expected] : cases) {
    EXPECT_EQ(detail::choose_surface_format(formats), expected);
  }
}

TEST(GpuPolicy, RequiredLimits) {
  // Starting from undefined limits means that fields not set below, such as maxBindGroups, show
  // that an undefined adapter value stays undefined in the request.
  WGPULimits adapter = undefined_limits();
  adapter.maxTextureDimension1D = 8192;
  adapter.maxTextureDimension2D = 16384;
  adapter.maxTextureDimension3D = 0;  // an adapter value of 0 is left undefined
  adapter.maxTextureArrayLayers = 2048;
  adapter.minUniformBufferOffsetAlignment = 256;
  // An alignment is a minimum, so a small adapter value is raised: 8 becomes 16 for storage
  // buffers, while 256 for uniform buffers is already large enough and stays.
  adapter.minStorageBufferOffsetAlignment = 8;
  adapter.maxImmediateSize = 16;
  detail::RequiredLimits required = detail::required_limits(adapter);
  EXPECT_EQ(required.limits.maxTextureDimension1D, 8192u);
  EXPECT_EQ(required.limits.maxTextureDimension2D, 16384u);
  EXPECT_EQ(required.limits.maxTextureDimension3D, WGPU_LIMIT_U32_UNDEFINED);
  EXPECT_EQ(required.limits.maxTextureArrayLayers, 2048u);
  // The adapter's value was never set here, so the 2 comes from required_limits itself. The
  // compatibility limits for the vertex and fragment stages below ask for the same number.
  EXPECT_EQ(required.limits.maxStorageBuffersPerShaderStage, 2u);
  EXPECT_EQ(required.limits.minUniformBufferOffsetAlignment, 256u);
  EXPECT_EQ(required.limits.minStorageBufferOffsetAlignment, 16u);
  EXPECT_EQ(required.limits.maxImmediateSize, 16u);
  EXPECT_EQ(required.limits.maxBindGroups, WGPU_LIMIT_U32_UNDEFINED);
  EXPECT_EQ(required.limits.maxBufferSize, WGPU_LIMIT_U64_UNDEFINED);
  EXPECT_EQ(required.compatibility.chain.sType, WGPUSType_CompatibilityModeLimits);
  EXPECT_EQ(required.compatibility.maxStorageBuffersInVertexStage, 2u);
  EXPECT_EQ(required.compatibility.maxStorageBuffersInFragmentStage, 2u);
  EXPECT_EQ(required.compatibility.maxStorageTexturesInVertexStage, WGPU_LIMIT_U32_UNDEFINED);

  // The second round takes the other side of both bounds: a uniform alignment of 32 is raised to
  // 64, and an immediate size of 128 is cut to 64, where 16 passed unchanged before.
  adapter.minUniformBufferOffsetAlignment = 32;
  adapter.maxImmediateSize = 128;
  required = detail::required_limits(adapter);
  EXPECT_EQ(required.limits.minUniformBufferOffsetAlignment, 64u);
  EXPECT_EQ(required.limits.maxImmediateSize, 64u);
}

TEST(GpuPolicy, FeaturesRequestedInTheAdaptersOrder) {
  // Wanted and unwanted features are mixed on purpose of the order check: DepthClipControl,
  // ShaderF16 and TimestampQuery must drop out, and the other five must keep their places.
  const WGPUFeatureName offered[] = {
      WGPUFeatureName_DepthClipControl,       WGPUFeatureName_ImplicitDeviceSynchronization,
      WGPUFeatureName_TextureCompressionASTC, WGPUFeatureName_ShaderF16,
      WGPUFeatureName_DualSourceBlending,     WGPUFeatureName_CoreFeaturesAndLimits,
      WGPUFeatureName_TextureCompressionBC,   WGPUFeatureName_TimestampQuery,
  };
  // Set beforehand because the swizzle feature isn't in the offered list: the flag can only read
  // false afterwards if select_features clears it.
  g_textureComponentSwizzleSupported = true;
  const std::vector<WGPUFeatureName> requested = detail::select_features(offered, std::size(offered));
  EXPECT_THAT(requested,
              ::testing::ElementsAre(WGPUFeatureName_ImplicitDeviceSynchronization,
                                     WGPUFeatureName_TextureCompressionASTC, WGPUFeatureName_DualSourceBlending,
                                     WGPUFeatureName_CoreFeaturesAndLimits, WGPUFeatureName_TextureCompressionBC));
  EXPECT_TRUE(g_hasCoreFeatures);
  EXPECT_TRUE(g_bcTexturesSupported);
  EXPECT_TRUE(g_astcTexturesSupported);
  EXPECT_TRUE(g_dualSourceBlendingSupported);
  EXPECT_FALSE(g_textureComponentSwizzleSupported);

  // Every attempt starts with the flags cleared.
  EXPECT_TRUE(detail::select_features(offered, 1).empty());
  // A count of 1 offers DepthClipControl alone, which isn't requested, so the flags set by the
  // first call must have been cleared by the second.
  EXPECT_FALSE(g_hasCoreFeatures || g_bcTexturesSupported || g_astcTexturesSupported || g_dualSourceBlendingSupported);
}

// The three arguments are, in order, validation, robustness and the use of FXC. ElementsAre also
// fixes the order of the toggles, and StrEq compares the text of the names where a plain
// comparison of C strings would compare pointers.
TEST(GpuPolicy, DeviceToggles) {
  using ::testing::ElementsAre;
  // A normal run skips validation and keeps robustness.
  const detail::Toggles plain = detail::device_toggles(false, true, false);
  EXPECT_THAT(plain.enabled, ElementsAre(::testing::StrEq("use_user_defined_labels_in_backend"),
                                         ::testing::StrEq("disable_symbol_renaming"),
                                         ::testing::StrEq("enable_immediate_error_handling"),
                                         ::testing::StrEq("gl_allow_context_on_multi_threads"),
                                         ::testing::StrEq("vulkan_monolithic_pipeline_cache"),
                                         ::testing::StrEq("use_dxc"), ::testing::StrEq("skip_validation")));
  EXPECT_THAT(plain.disabled, ElementsAre(::testing::StrEq("timestamp_quantization"),
                                          ::testing::StrEq("use_spirv_reconvergence_mode")));

  // Robustness goes only when switched off.
  const detail::Toggles unsafe = detail::device_toggles(false, false, false);
  EXPECT_THAT(
      unsafe.enabled,
      ElementsAre(::testing::StrEq("use_user_defined_labels_in_backend"), ::testing::StrEq("disable_symbol_renaming"),
                  ::testing::StrEq("enable_immediate_error_handling"),
                  ::testing::StrEq("gl_allow_context_on_multi_threads"),
                  ::testing::StrEq("vulkan_monolithic_pipeline_cache"), ::testing::StrEq("use_dxc"),
                  ::testing::StrEq("skip_validation"), ::testing::StrEq("disable_robustness")));

  // Validation keeps robustness, even when switched off; FXC moves use_dxc to the disabled
  // list.
  const detail::Toggles debug = detail::device_toggles(true, false, true);
  // Five are left of the seven in a normal run: skip_validation goes because validation is on, and
  // use_dxc goes to the disabled list.
  EXPECT_EQ(debug.enabled.size(), 5u);
  EXPECT_THAT(debug.enabled, ::testing::Not(::testing::Contains(::testing::StrEq("disable_robustness"))));
  EXPECT_THAT(debug.disabled,
              ElementsAre(::testing::StrEq("timestamp_quantization"), ::testing::StrEq("use_spirv_reconvergence_mode"),
                          ::testing::StrEq("use_dxc")));
}

// With vsync on, Fifo is chosen even when all modes are offered. With it off, Vulkan takes Mailbox
// before Immediate, while Metal takes Immediate although Mailbox is there too. Fifo is the
// fallback, also for an empty list.
TEST(GpuPolicy, PresentModeChoice) {
  struct Case {
    bool vsync;
    WGPUBackendType backend;
    std::vector<WGPUPresentMode> offered;
    WGPUPresentMode expected;
  };
  const std::vector<WGPUPresentMode> all = {WGPUPresentMode_Fifo, WGPUPresentMode_FifoRelaxed,
                                            WGPUPresentMode_Immediate, WGPUPresentMode_Mailbox};
  const Case cases[] = {
      {true, WGPUBackendType_Vulkan, all, WGPUPresentMode_Fifo},
      {false, WGPUBackendType_Vulkan, all, WGPUPresentMode_Mailbox},
      {false, WGPUBackendType_Metal, all, WGPUPresentMode_Immediate},
      {false, WGPUBackendType_Vulkan, {WGPUPresentMode_Fifo, WGPUPresentMode_Immediate}, WGPUPresentMode_Immediate},
      {false, WGPUBackendType_Vulkan, {WGPUPresentMode_Fifo}, WGPUPresentMode_Fifo},
      {false, WGPUBackendType_Vulkan, {}, WGPUPresentMode_Fifo},
  };
  for (const Case& c : cases) {
    // select_present_mode reads vsync and the back end from globals, so both must be set before
    // each call.
    g_vsyncEnabled = c.vsync;
    g_backendType = c.backend;
    SurfaceCapabilities caps;
    caps.presentModes = c.offered;
    EXPECT_EQ(select_present_mode(caps), c.expected) << c.vsync << " " << c.backend;
  }
  // The globals outlive the test, so they are put back for the tests that follow.
  g_vsyncEnabled = true;
  g_backendType = WGPUBackendType_Undefined;
}

TEST(GpuPolicy, PresentViewportFitsAndCentres) {
  struct Case {
    uint32_t sw, sh, cw, ch;
    Viewport expected;
  };
  // The first case, worked through: filling the width of 1920 would need a height of 1440, more
  // than 1080, so the height decides. The width is 1080 * 640 / 480 = 1440, and the left bar is
  // (1920 - 1440) / 2 = 240. For 641 x 480 the height would be 480.75, rounded to 481, so the
  // height decides there as well. A zero in any of the four sizes gives a default Viewport.
  const Case cases[] = {
      {1920, 1080, 640, 480, {240, 0, 1440, 1080, 0, 1}},  // bars left and right
      {1280, 1024, 640, 480, {0, 32, 1280, 960, 0, 1}},  // bars above and below
      {640, 480, 640, 480, {0, 0, 640, 480, 0, 1}},  // exact fit
      {641, 480, 640, 480, {0, 0, 640, 480, 0, 1}},  // height 481 would not fit
      {3, 1000, 640, 480, {0, 499, 3, 2, 0, 1}},  // height rounds 2.25 down
      {1000, 1, 640, 480, {499, 0, 1, 1, 0, 1}},  // a width of 0 becomes 1
      {0, 1080, 640, 480, {}},
      {1920, 0, 640, 480, {}},
      {1920, 1080, 0, 480, {}},
      {1920, 1080, 640, 0, {}},
  };
  for (const Case& c : cases) {
    const Viewport v = calculate_present_viewport(c.sw, c.sh, c.cw, c.ch);
    // The comparison is exact, so each expected value must be the whole number left after
    // rounding. An odd remainder is halved downwards: 1000 - 1 = 999 gives an offset of 499.
    EXPECT_EQ(v, c.expected) << c.sw << "x" << c.sh << " <- " << c.cw << "x" << c.ch << ": " << v.left << "," << v.top
                             << " " << v.width << "x" << v.height;
  }
}

// The inset takes rows from the top of the surface before the content is fitted. With 30 rows
// gone, 690 * 640 / 480 = 920 is the width, (1280 - 920) / 2 = 180 the left edge, and the top
// moves from 0 to 30.
TEST(GpuPolicy, GamePresentViewportBelowTheInset) {
  struct Case {
    uint32_t inset;
    Viewport expected;
  };
  // A 1280 x 720 surface with 640 x 480 content.
  const Case cases[] = {
      {0, {160, 0, 960, 720, 0, 1}},
      {30, {180, 30, 920, 690, 0, 1}},  // fitted into 1280 x 690, moved down by 30
      {720, {160, 0, 960, 720, 0, 1}},  // an inset as tall as the surface is ignored
      {5000, {160, 0, 960, 720, 0, 1}},
  };
  for (const Case& c : cases) {
    // The inset is kept between calls and read by calculate_game_present_viewport, hence the reset
    // to 0 after the loop.
    set_present_inset_top(c.inset);
    const Viewport v = calculate_game_present_viewport(1280, 720, 640, 480);
    EXPECT_EQ(v, c.expected) << c.inset << ": " << v.left << "," << v.top << " " << v.width << "x" << v.height;
  }
  set_present_inset_top(0);
}

TEST(GpuPolicy, ResamplerChoice) {
  // Only 1 selects the area sampler. Values with no sampler of their own, here 2 and 0xFFFFFFFF,
  // fall back to bilinear and aren't stored as given.
  const std::pair<uint32_t, DoredoSampler> cases[] = {
      {0, SAMPLER_BILINEAR}, {1, SAMPLER_AREA}, {2, SAMPLER_BILINEAR}, {0xFFFFFFFF, SAMPLER_BILINEAR}};
  for (const auto& [value, expected] : cases) {
    set_resampler(static_cast<DoredoSampler>(value));
    EXPECT_EQ(get_resampler(), expected) << value;
  }
  set_resampler(SAMPLER_BILINEAR);
}

// The setting is a set of bits, and the log line names the ones that are set: 7 is 1 (wait for the
// GPU) + 2 (named, but ignored) + 4 (hold 250 ms), joined by semicolons. With 0 nothing is logged.
TEST(GpuPolicy, ResizeWorkaroundLogLine) {
  LogCapture log;
  set_resize_workaround(0);
  EXPECT_TRUE(log.lines().empty());
  set_resize_workaround(7);
  EXPECT_TRUE(log.has(LOG_INFO,
                      "Resize workaround (port-gaps 90 test): wait for the GPU; "
                      "(2, a new surface: dropped, ignored) hold 250 ms"));
  set_resize_workaround(4);
  EXPECT_TRUE(log.has(LOG_INFO, "Resize workaround (port-gaps 90 test): hold 250 ms"));
  set_resize_workaround(0);
}

// Each acquire status without a texture, on a window that is or is not minimised and can or
// cannot present: the remedy, the log line and whether RefreshSurface was posted.
TEST(GpuPolicy, AcquireStatusRemedies) {
  // One row holds the input (status, minimized, presentable) followed by the expected outcome. The
  // level is only compared when a line is expected.
  struct Case {
    uint32_t status;
    bool minimized;
    bool presentable;
    SurfaceStatusAction action;
    DoredoLogLevel level;
    const char* line;  // null: nothing logged
    bool refresh;
  };
  // Minimised windows get no remedy for statuses 2 and 4, so no refresh is posted for them. The
  // last row has a good status but a window that can't present: the surface is released without a
  // log line. Statuses 0 and 7 have no name to print, so their message ends after the colon.
  const Case cases[] = {
      {2, false, true, SurfaceStatusAction::Reconfigure, LOG_INFO,
       "Surface texture is SuccessSuboptimal, reconfiguring swapchain", true},
      {4, false, true, SurfaceStatusAction::Reconfigure, LOG_INFO,
       "Surface texture is Outdated, reconfiguring swapchain", true},
      {4, true, true, SurfaceStatusAction::Nothing, LOG_INFO, nullptr, false},
      {2, true, true, SurfaceStatusAction::Nothing, LOG_INFO, nullptr, false},
      {3, false, true, SurfaceStatusAction::Nothing, LOG_WARNING, "Surface texture acquisition timed out", false},
      {5, false, true, SurfaceStatusAction::Release, LOG_WARNING, "Surface texture is Lost, releasing surface", false},
      {6, false, true, SurfaceStatusAction::Drop, LOG_WARNING, "Surface texture is Error, dropping surface", false},
      {1, false, true, SurfaceStatusAction::Failed, LOG_ERROR, "Failed to get surface texture: SuccessOptimal", false},
      {7, false, true, SurfaceStatusAction::Failed, LOG_ERROR, "Failed to get surface texture: ", false},
      {0, false, true, SurfaceStatusAction::Failed, LOG_ERROR, "Failed to get surface texture: ", false},
      {1, false, false, SurfaceStatusAction::Release, LOG_INFO, nullptr, false},
  };
  for (const Case& c : cases) {
    // A fresh state per case empties the event list, otherwise a refresh posted by one case would
    // count for the next.
    window_state() = gpu_test::WindowState{};
    int fake = 0;
    // Any non-null address will do, since is_presentable and is_minimized only compare it with
    // null. It isn't a real window and must not reach SDL, which get_window_size would pass it to.
    window_state().window = reinterpret_cast<SDL_Window*>(&fake);
    window_state().minimized = c.minimized;
    window_state().presentable = c.presentable;
    LogCapture log;
    const SurfaceStatusAction action =
        handle_surface_status(static_cast<WGPUSurfaceGetCurrentTextureStatus>(c.status), false);
    EXPECT_EQ(action, c.action) << c.status;
    if (c.line != nullptr) {
      // This has to be an ASSERT, because the lines below index the first entry.
      ASSERT_EQ(log.lines().size(), 1u) << c.status << "\n" << log.dump();
      EXPECT_EQ(log.lines()[0].level, c.level) << c.status;
      EXPECT_EQ(log.lines()[0].module, "doredo") << c.status;
      EXPECT_EQ(log.lines()[0].text, c.line) << c.status;
    } else {
      EXPECT_TRUE(log.lines().empty()) << c.status << "\n" << log.dump();
    }
    EXPECT_EQ(!window_state().events.empty(), c.refresh) << c.status;
  }
  // Also drops the pointer to the loop's local variable, which no longer exists here.
  window_state() = gpu_test::WindowState{};
  // A texture that came back is drawn whatever the status says.
  EXPECT_EQ(handle_surface_status(WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal, true),
            SurfaceStatusAction::Present);
}

// The two flags after the counter are validation mode and whether start-up is over. The loop
// reports 41 errors, numbered 0 to 40: the first 40 are logged, the last being "bad 39", and the
// 41st is only swallowed. The counter belongs to the caller, so each test starts at zero.
TEST(GpuPolicy, UncapturedErrorsDuringStartUpAreWarningsUpToForty) {
  LogCapture log;
  detail::ErrorCounter counter;
  for (int i = 0; i < 41; ++i) {
    detail::report_uncaptured_error(counter, false, false, WGPUErrorType_Validation, "bad " + std::to_string(i));
  }
  EXPECT_EQ(log.count(LOG_WARNING, "WebGPU error 2: bad "), 40u);
  EXPECT_TRUE(log.has(LOG_WARNING, "WebGPU error 2: bad 39"));
  EXPECT_FALSE(log.has(LOG_WARNING, "WebGPU error 2: bad 40"));
}

// The same call without validation mode ends the process, as the death test below shows. The
// number in the message is the value of the error type, 3 for out of memory.
TEST(GpuPolicy, ValidationModeKeepsErrorsNonFatalAfterStartUp) {
  LogCapture log;
  detail::ErrorCounter counter;
  detail::report_uncaptured_error(counter, true, true, WGPUErrorType_OutOfMemory, "no room");
  EXPECT_TRUE(log.has(LOG_WARNING, "WebGPU error 3: no room"));
}

// EXPECT_DEATH runs the call in a child process and matches the text against that child's stderr,
// so the test program itself goes on. The DeathTest ending of the suite name makes GoogleTest run
// it before the ordinary suites.
TEST(GpuPolicyDeathTest, UncapturedErrorAfterStartUpIsFatal) {
  detail::ErrorCounter counter;
  EXPECT_DEATH(detail::report_uncaptured_error(counter, false, true, WGPUErrorType_Validation, "boom"),
               "WebGPU error 2: boom");
}

TEST(GpuPolicyDeathTest, DeviceLossAfterStartUpIsFatal) {
  // The flag alone separates this from the warning case below: true ends the process, false only
  // logs.
  EXPECT_DEATH(detail::report_device_lost(true, "gone"), "Device lost: gone");
}

TEST(GpuPolicy, DeviceLossOutsideStartUpIsAWarning) {
  LogCapture log;
  detail::report_device_lost(false, "Device was destroyed.");
  EXPECT_TRUE(log.has(LOG_WARNING, "Device lost: Device was destroyed."));
}

TEST(GpuLoader, MissingLibraryOrEntryPointIsNamed) {
  const LoadedApi missingFile = load_api("/nonexistent/libwebgpu_wrapper.so");
  EXPECT_EQ(missingFile.handle, nullptr);
  // Only the start is compared, as the text after the colon is the reason for the failed load and
  // not fixed by this test.
  EXPECT_THAT(missingFile.error, ::testing::StartsWith("cannot load /nonexistent/libwebgpu_wrapper.so: "));

  // The C maths library exists and can be opened, but has no WebGPU functions. The load must still
  // count as failed: no handle, an error naming the missing entry point, and a null pointer in the
  // table. The file name ties this test to Linux with glibc.
  const LoadedApi wrongLibrary = load_api("libm.so.6");
  EXPECT_EQ(wrongLibrary.handle, nullptr);
  EXPECT_EQ(wrongLibrary.error, "libm.so.6 lacks the entry point wgpuCreateInstance");
  EXPECT_EQ(wrongLibrary.api.wgpuCreateInstance, nullptr);
}

TEST(GpuLoader, EveryEntryPointResolves) {
  std::string why;
  // A null table means the library couldn't be loaded, and the reason then goes into the failure
  // message.
  const Api* table = try_api(&why);
  ASSERT_NE(table, nullptr) << why;
  // The table is one pointer per listed entry point, then the optional idle-task entry.
  static_assert(sizeof(Api) % sizeof(void*) == 0);
  // The loop below reads the struct as an array of pointers, which only works while it holds
  // nothing else. An entry added to Api but not to the list of names fails here first.
  ASSERT_EQ(sizeof(Api) / sizeof(void*), kApiFunctionCount + 1);
  const auto* slots = reinterpret_cast<void* const*>(table);
  for (size_t i = 0; i < kApiFunctionCount; ++i) {
    // Slot i and name i must belong together, so the order of the names has to follow the order of
    // the members for the message to name the right function.
    EXPECT_NE(slots[i], nullptr) << kApiFunctionNames[i];
  }
  EXPECT_NE(table->performIdleTasks, nullptr);
}

}  // namespace
