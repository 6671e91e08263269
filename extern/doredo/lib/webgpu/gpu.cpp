// Device start-up and shutdown.
#include "doredo/webgpu/gpu.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "doredo/dawn/BackendBinding.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "doredo/webgpu/gpu_prof.hpp"
#include "doredo/webgpu/render_worker_hooks.hpp"
#include "doredo/window.hpp"
#include "gpu_internal.hpp"

namespace doredo::webgpu {

// Brings up a WebGPU device and holds it in globals that the accessors expose. initialize runs the
// start-up in order: instance, back end, window surface, adapter, device and queue, then the
// shared configuration, pipelines and swap chain, with g_initialized set last. Each request to the
// library is asynchronous but is waited for on the spot, its callback filling a shared heap state.
// The error and device-lost callbacks read g_initialized to choose between a warning and a fatal
// report. shutdown clears that flag first and then releases the objects, dependents before the
// instance.
wgpu::Instance g_instance;
wgpu::Adapter g_adapter;
AdapterInfo g_adapterInfo;
wgpu::Device g_device;
wgpu::Queue g_queue;
wgpu::Surface g_surface;
// The back end the chosen adapter reports, not the one asked for; open_device fills it from
// g_adapterInfo.
WGPUBackendType g_backendType = WGPUBackendType_Undefined;
SurfaceCapabilities g_surfaceCapabilities;
GraphicsConfig g_graphicsConfig;
// The feature flags from here on are rewritten by detail::select_features each time open_device
// gets that far, so they describe the adapter of that attempt.
bool g_hasCoreFeatures = false;
bool g_bcTexturesSupported = false;
bool g_astcTexturesSupported = false;
bool g_dualSourceBlendingSupported = false;
bool g_textureComponentSwizzleSupported = false;
// Atomic because the device callbacks read it and may run on another thread. True only from the
// end of initialize to the start of shutdown.
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_vsyncEnabled{true};

// True when there is no window, or the window yields no surface descriptor. g_surface is then null
// and the surface capabilities stay empty.
bool g_headless = false;

// The handle accessors return references to the globals, so a caller that keeps the reference sees
// the handle turn null at shutdown; copy the handle to hold the object longer.
const wgpu::Instance& instance() { return g_instance; }
const wgpu::Device& device() { return g_device; }
const wgpu::Queue& queue() { return g_queue; }
const wgpu::Adapter& adapter() { return g_adapter; }
const AdapterInfo& adapter_info() { return g_adapterInfo; }
const wgpu::Surface& surface() { return g_surface; }
WGPUBackendType backend_type() { return g_backendType; }
const GraphicsConfig& graphics_config() { return g_graphicsConfig; }
bool has_core_features() { return g_hasCoreFeatures; }
bool dual_source_blending_supported() { return g_dualSourceBlendingSupported; }
bool bc_textures_supported() { return g_bcTexturesSupported; }
bool astc_textures_supported() { return g_astcTexturesSupported; }
bool texture_component_swizzle_supported() { return g_textureComponentSwizzleSupported; }

namespace {

// Five seconds, applied to each wait separately. A start-up that probes for an adapter, asks again
// and then requests the device can block for up to 15 seconds.
constexpr uint64_t kRequestTimeoutNs = 5'000'000'000ull;

// ---- Logging callbacks ----------------------------------------------------------------------

void log_webgpu_message(WGPULoggingType type, WGPUStringView message) {
  const std::string text = to_string(message);
  switch (type) {
    case WGPULoggingType_Verbose: Log.debug("WebGPU message: {}", text); break;
    case WGPULoggingType_Info: Log.info("WebGPU message: {}", text); break;
    case WGPULoggingType_Warning: Log.warn("WebGPU message: {}", text); break;
    case WGPULoggingType_Error: Log.error("WebGPU message: {}", text); break;
    // A severity outside the four known ones is handled as the gravest.
    default: Log.fatal("WebGPU message: {}", text);
  }
}

// One function serves both the instance and the device logging callbacks; neither registration
// passes user data.
void wgpu_log(WGPULoggingType type, WGPUStringView message, void*, void*) { log_webgpu_message(type, message); }

// The environment variable is read once, at the first error, so changing it later has no effect.
// The counter is static too: its allowance of warnings covers the whole process and does not start
// again with a new device.
void on_uncaptured_error(const WGPUDevice*, WGPUErrorType type, WGPUStringView message, void*, void*) {
  static const bool s_logOnly = std::getenv("VASK_GPU_VALIDATE") != nullptr;
  static detail::ErrorCounter s_logged;
  detail::report_uncaptured_error(s_logged, s_logOnly, g_initialized.load(), type, to_string(message));
}

// Null selects the default reporting in on_device_lost.
DeviceLostHandler g_lostHandler = nullptr;

// An installed handler replaces the default report entirely, including for the deliberate releases
// that it is not told about. Without a handler a deliberate release does reach report_device_lost,
// where it is only a warning in shutdown because g_initialized is already false.
void on_device_lost(const WGPUDevice*, WGPUDeviceLostReason reason, WGPUStringView message, void*, void*) {
  // A device let go of on purpose, or with its instance, is not lost to its owner.
  if (g_lostHandler != nullptr) {
    if (reason != WGPUDeviceLostReason_Destroyed && reason != WGPUDeviceLostReason_CallbackCancelled) {
      // Every remaining reason except a failed creation is passed on as "unknown". The message
      // points into a temporary string that dies after this call, so a handler must copy what it
      // wants to keep.
      g_lostHandler(reason == WGPUDeviceLostReason_FailedCreation ? "its creation failed" : "unknown",
                    to_string(message).c_str());
    }
    return;
  }
  detail::report_device_lost(g_initialized.load(), to_string(message));
}

// ---- Asynchronous requests ------------------------------------------------------------------

// The state a request's callback fills. It lives on the heap and is shared with the
// callback, so that a callback which only fires after the wait gave up (cancelled when the
// instance goes) still writes into live memory.
template <typename Handle>
struct RequestState {
  // Tells a callback that never ran from one that ran and reported status 0.
  bool called = false;
  // Kept as a plain integer so that one template serves both the adapter and the device status
  // enums; readers cast it back.
  uint32_t status = 0;
  Handle result;
  std::string message;
};

// Shared body of the request callbacks. userdata is a heap-allocated shared_ptr made by the
// requester, and this function owns and deletes it, so it must run no more than once per request.
template <typename Handle, typename CHandle, typename Status>
void fill_request(Status status, CHandle handle, WGPUStringView message, void* userdata) {
  std::unique_ptr<std::shared_ptr<RequestState<Handle>>> holder(
      static_cast<std::shared_ptr<RequestState<Handle>>*>(userdata));
  RequestState<Handle>& state = **holder;
  state.called = true;
  state.status = static_cast<uint32_t>(status);
  // Acquire takes over the reference the callback was given without adding one. A failed request
  // hands over a null handle, which leaves result empty.
  state.result = Handle::Acquire(handle);
  state.message = to_string(message);
}

void on_adapter(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void* userdata1, void*) {
  fill_request<wgpu::Adapter>(status, adapter, message, userdata1);
}

void on_device(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void* userdata1, void*) {
  fill_request<wgpu::Device>(status, device, message, userdata1);
}

// Keeps the outcome of the wait apart from the outcome of the request: a wait can time out with
// the callback not yet called, and a successful wait can still carry a refused request.
struct AdapterRequest {
  WGPUWaitStatus wait = WGPUWaitStatus_Error;
  std::shared_ptr<RequestState<wgpu::Adapter>> state;
};

// Issues one adapter request on g_instance and blocks until it completes or times out. The caller
// must check both wait and state->result before using the adapter.
AdapterRequest request_adapter(const WGPURequestAdapterOptions& options) {
  AdapterRequest request;
  request.state = std::make_shared<RequestState<wgpu::Adapter>>();
  WGPURequestAdapterCallbackInfo info{};
  // With this mode the callback fires inside the wait, on this thread, so after a successful wait
  // the state can be read without a lock.
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = &on_adapter;
  // A second owner for the callback, deleted in fill_request. If the wait times out and the caller
  // drops its own copy, this one still keeps the state alive.
  info.userdata1 = new std::shared_ptr<RequestState<wgpu::Adapter>>(request.state);
  const WGPUFuture future = api().wgpuInstanceRequestAdapter(g_instance.Get(), &options, info);
  request.wait = detail::wait_for(future, kRequestTimeoutNs);
  return request;
}

// Returns a default-constructed AdapterInfo when the query fails, so callers see empty strings
// rather than an error.
AdapterInfo read_adapter_info(WGPUAdapter adapter) {
  AdapterInfo result;
  WGPUAdapterInfo info{};
  if (api().wgpuAdapterGetInfo(adapter, &info) != WGPUStatus_Success) {
    return result;
  }
  result.vendor = to_string(info.vendor);
  result.architecture = to_string(info.architecture);
  result.device = to_string(info.device);
  result.description = to_string(info.description);
  result.backendType = info.backendType;
  result.adapterType = info.adapterType;
  result.vendorID = info.vendorID;
  result.deviceID = info.deviceID;
  // The strings in info belong to the library; they are released only after the copies above have
  // been made.
  api().wgpuAdapterInfoFreeMembers(info);
  return result;
}

// The result may view the argument's own storage, so it must not outlive that string. The uses
// here stay within a single log call.
std::string_view or_unknown(const std::string& text) {
  return text.empty() ? std::string_view("Unknown") : std::string_view(text);
}

// Step 4 of the start-up: the adapter by the configured preference. False (logged) when no
// adapter came back.
bool choose_adapter(WGPUBackendType backendType) {
  WGPUPowerPreference power = WGPUPowerPreference_HighPerformance;
  // A null preference becomes an empty string and takes the last branch below, as does any word
  // other than "software" and "low-power".
  const std::string_view preference = g_config.gpuPreference != nullptr ? std::string_view(g_config.gpuPreference) : "";

  WGPURequestAdapterOptions options{};
  // Asks for the lower feature level, so adapters without the core feature set qualify too;
  // select_features later records whether core is offered.
  options.featureLevel = WGPUFeatureLevel_Compatibility;
  options.backendType = backendType;

  if (preference == "software") {
    options.powerPreference = WGPUPowerPreference_Undefined;
    options.forceFallbackAdapter = 1;
    options.compatibleSurface = g_surface.Get();
    const AdapterRequest request = request_adapter(options);
    if (request.wait == WGPUWaitStatus_Success && request.state->result) {
      g_adapter = request.state->result;
    } else {
      // Not a failure yet: the common request below still runs, with high-performance power
      // preference and no forced fallback, so "software" may end with a hardware adapter.
      Log.warn("No software adapter for this backend: {}", request.state->message);
    }
  } else if (preference == "low-power") {
    // Makes no request of its own and only changes the power preference of the common request.
    power = WGPUPowerPreference_LowPower;
  } else {
    options.powerPreference = WGPUPowerPreference_HighPerformance;
    options.forceFallbackAdapter = 0;
    // Leaving the surface out widens the search to adapters the library would otherwise filter
    // away; whether the result can present is then checked by hand.
    options.compatibleSurface = nullptr;
    const AdapterRequest probe = request_adapter(options);
    if (probe.wait == WGPUWaitStatus_Success && probe.state->result) {
      const AdapterInfo info = read_adapter_info(probe.state->result.Get());
      // Stays false when there is no surface, so a headless start never keeps the probed adapter
      // and always goes on to the common request.
      bool presents = false;
      if (g_surface) {
        WGPUSurfaceCapabilities caps{};
        if (api().wgpuSurfaceGetCapabilities(g_surface.Get(), probe.state->result.Get(), &caps) == WGPUStatus_Success) {
          presents = caps.formatCount > 0;
          api().wgpuSurfaceCapabilitiesFreeMembers(caps);
        }
      }
      Log.info("High-performance adapter (any surface): {} ({}), presents to the window: {}", or_unknown(info.device),
               adapter_type_name(info.adapterType), presents);
      // Only a discrete GPU that can present is kept. An integrated one, or a discrete one
      // reporting 0 surface formats, is dropped and the common request decides with the surface as
      // a constraint.
      if (info.adapterType == WGPUAdapterType_DiscreteGPU && presents) {
        g_adapter = probe.state->result;
      }
    }
  }

  if (g_adapter) {
    return true;
  }
  // The fields are set again because options still carries the values of the branch above; after
  // "software", forceFallbackAdapter would otherwise still be 1.
  options.featureLevel = WGPUFeatureLevel_Compatibility;
  options.powerPreference = power;
  options.forceFallbackAdapter = 0;
  options.backendType = backendType;
  // Null when headless, which leaves the choice unconstrained by any surface.
  options.compatibleSurface = g_surface.Get();
  Log.info(
      "Requesting adapter\n  Feature level: {}\n  Power preference: {}\n  Backend: {}\n"
      "  Compatible surface: {}",
      feature_level_name(options.featureLevel), power_preference_name(power), backend_type_name(backendType),
      static_cast<bool>(g_surface));
  const AdapterRequest request = request_adapter(options);
  const RequestState<wgpu::Adapter>& state = *request.state;
  const auto statusName = request_adapter_status_name(static_cast<WGPURequestAdapterStatus>(state.status));
  // Looks at the callback rather than the wait status: an adapter that was delivered is used
  // whatever the wait reported.
  if (state.called) {
    if (state.status == WGPURequestAdapterStatus_Success && state.result) {
      g_adapter = state.result;
    } else {
      Log.warn("Adapter request failed: {}: {}", statusName, state.message);
    }
  }
  if (g_adapter) {
    return true;
  }
  // From here on the start-up has failed; the branches only choose the message, by whether the
  // wait succeeded and whether the callback ran.
  const auto waitName = wait_status_name(request.wait);
  if (request.wait == WGPUWaitStatus_Success) {
    if (state.called) {
      Log.error("Failed to create adapter: request status {}, message: {}", statusName, state.message);
    } else {
      Log.error("Failed to create adapter: request callback did not complete");
    }
  } else if (state.called) {
    Log.error("Failed to create adapter: wait status {}, request status {}, message: {}", waitName, statusName,
              state.message);
  } else {
    Log.error("Failed to create adapter: wait status {}, request callback did not complete", waitName);
  }
  return false;
}

// Needs g_surface and g_adapter set, so initialize skips it when headless. True guarantees at
// least one format and one present mode for the choices that follow.
bool read_surface_capabilities() {
  // Cleared first, so a failed query leaves empty lists and not those of an earlier adapter.
  g_surfaceCapabilities = SurfaceCapabilities{};
  WGPUSurfaceCapabilities caps{};
  const WGPUStatus status = api().wgpuSurfaceGetCapabilities(g_surface.Get(), g_adapter.Get(), &caps);
  if (status != WGPUStatus_Success) {
    Log.error("Failed to get surface capabilities: {}", status_name(status));
    return false;
  }
  g_surfaceCapabilities.usages = caps.usages;
  g_surfaceCapabilities.formats.assign(caps.formats, caps.formats + caps.formatCount);
  g_surfaceCapabilities.presentModes.assign(caps.presentModes, caps.presentModes + caps.presentModeCount);
  g_surfaceCapabilities.alphaModes.assign(caps.alphaModes, caps.alphaModes + caps.alphaModeCount);
  // Frees the arrays inside caps, hence after the three copies.
  api().wgpuSurfaceCapabilitiesFreeMembers(caps);
  if (g_surfaceCapabilities.formats.empty()) {
    Log.error("Surface has no formats");
    return false;
  }
  if (g_surfaceCapabilities.presentModes.empty()) {
    Log.error("Surface has no present modes");
    return false;
  }
  return true;
}

// Does nothing without a device. The entry point is optional in the function table, so a missing
// table or a null pointer also makes this a no-op.
void perform_idle_tasks() {
  if (!g_device) {
    return;
  }
  const Api* table = try_api();
  if (table != nullptr && table->performIdleTasks != nullptr) {
    const WGPUDevice device = g_device.Get();
    table->performIdleTasks(&device);
  }
}

}  // namespace

// ---- Helpers shared with the swap-chain code -----------------------------------------------

WGPUWaitStatus detail::wait_for(WGPUFuture future, uint64_t timeoutNs, bool* completed) {
  WGPUFutureWaitInfo info{future, 0};
  // A non-zero timeout depends on timedWaitAnyEnable, and the single future on
  // timedWaitAnyMaxCount, both set in open_instance.
  const WGPUWaitStatus status = api().wgpuInstanceWaitAny(g_instance.Get(), 1, &info, timeoutNs);
  if (completed != nullptr) {
    *completed = status == WGPUWaitStatus_Success && info.completed != 0;
  }
  return status;
}

// ---- Pure pieces of the start-up -------------------------------------------------------------

WGPUBackendType detail::backend_type_for(DoredoBackend backend) {
  switch (backend) {
    case BACKEND_D3D11: return WGPUBackendType_D3D11;
    case BACKEND_D3D12: return WGPUBackendType_D3D12;
    case BACKEND_METAL: return WGPUBackendType_Metal;
    case BACKEND_VULKAN: return WGPUBackendType_Vulkan;
    case BACKEND_OPENGL: return WGPUBackendType_OpenGL;
    case BACKEND_OPENGLES: return WGPUBackendType_OpenGLES;
    case BACKEND_WEBGPU: return WGPUBackendType_WebGPU;
    // Any other value selects the Null back end, which open_device also exempts from its CPU
    // adapter check.
    default: return WGPUBackendType_Null;
  }
}

// Takes the first 8-bit RGBA or BGRA format in the surface's own order, with sRGB turned into its
// linear twin. For {RGBA16Float, BGRA8UnormSrgb, RGBA8Unorm} the first is passed over and the
// second gives BGRA8Unorm. With no 8-bit entry the first format is used, and an empty list gives
// Undefined.
WGPUTextureFormat detail::choose_surface_format(const std::vector<WGPUTextureFormat>& formats) {
  for (const WGPUTextureFormat format : formats) {
    switch (format) {
      case WGPUTextureFormat_RGBA8UnormSrgb: return WGPUTextureFormat_RGBA8Unorm;
      case WGPUTextureFormat_BGRA8UnormSrgb: return WGPUTextureFormat_BGRA8Unorm;
      case WGPUTextureFormat_RGBA8Unorm:
      case WGPUTextureFormat_BGRA8Unorm: return format;
      default: break;
    }
  }
  return formats.empty() ? WGPUTextureFormat_Undefined : formats.front();
}

// Builds the limits to request from what the adapter reports. The compatibility part is returned
// unlinked; open_device must chain it before use.
detail::RequiredLimits detail::required_limits(const WGPULimits& adapter) {
  RequiredLimits required{undefined_limits(), undefined_compatibility_limits()};
  WGPULimits& limits = required.limits;
  // Zero counts as not reported and becomes the undefined marker: 0 gives
  // WGPU_LIMIT_U32_UNDEFINED, 16384 stays 16384.
  auto adapterValue = [](uint32_t value) { return value == 0 ? WGPU_LIMIT_U32_UNDEFINED : value; };
  limits.maxTextureDimension1D = adapterValue(adapter.maxTextureDimension1D);
  limits.maxTextureDimension2D = adapterValue(adapter.maxTextureDimension2D);
  limits.maxTextureDimension3D = adapterValue(adapter.maxTextureDimension3D);
  limits.maxTextureArrayLayers = adapterValue(adapter.maxTextureArrayLayers);
  limits.maxStorageBuffersPerShaderStage = 2;
  // For alignments a larger number asks for less, so the maximum never demands more than the
  // adapter can give: an adapter value of 256 stays 256, while 32 becomes 64.
  limits.minUniformBufferOffsetAlignment = std::max<uint32_t>(adapter.minUniformBufferOffsetAlignment, 64);
  limits.minStorageBufferOffsetAlignment = std::max<uint32_t>(adapter.minStorageBufferOffsetAlignment, 16);
  // Asking for more immediate data than the adapter has fails the whole device request;
  // adapters offer less than 64 bytes (16 on this library), so ask for no more than offered.
  limits.maxImmediateSize = std::min<uint32_t>(64, adapter.maxImmediateSize);
  required.compatibility.maxStorageBuffersInVertexStage = 2;
  required.compatibility.maxStorageBuffersInFragmentStage = 2;
  return required;
}

// Returns the offered features that are wanted and, as a side effect, sets the global flags.
// Requesting only from the offered list matters because a device request naming an unsupported
// feature fails.
std::vector<WGPUFeatureName> detail::select_features(const WGPUFeatureName* offered, size_t count) {
  // Reset first, so flags from an earlier attempt with another adapter do not survive.
  g_hasCoreFeatures = false;
  g_bcTexturesSupported = false;
  g_astcTexturesSupported = false;
  g_dualSourceBlendingSupported = false;
  g_textureComponentSwizzleSupported = false;
  std::vector<WGPUFeatureName> requested;
  for (size_t i = 0; i < count; ++i) {
    const WGPUFeatureName feature = offered[i];
    switch (feature) {
      case WGPUFeatureName_CoreFeaturesAndLimits: g_hasCoreFeatures = true; break;
      case WGPUFeatureName_TextureCompressionBC: g_bcTexturesSupported = true; break;
      case WGPUFeatureName_TextureCompressionASTC: g_astcTexturesSupported = true; break;
      case WGPUFeatureName_DualSourceBlending: g_dualSourceBlendingSupported = true; break;
      case WGPUFeatureName_ImplicitDeviceSynchronization: break;
      // Continues the loop, not just the switch, so an unlisted feature skips the push_back below.
      default: continue;
    }
    requested.push_back(feature);
  }
  return requested;
}

// Builds both toggle lists from three switches. With validate and robust false and useFxc true,
// enabled gains skip_validation and disable_robustness, and disabled gains use_dxc. With validate
// true, robust has no effect.
detail::Toggles detail::device_toggles(bool validate, bool robust, bool useFxc) {
  Toggles toggles;
  toggles.enabled = {"use_user_defined_labels_in_backend", "disable_symbol_renaming", "enable_immediate_error_handling",
                     "gl_allow_context_on_multi_threads", "vulkan_monolithic_pipeline_cache"};
  // use_dxc always lands in exactly one of the two lists, so the library's own default never
  // decides the shader compiler.
  if (!useFxc) {
    toggles.enabled.push_back("use_dxc");
  }
  if (!validate) {
    toggles.enabled.push_back("skip_validation");
  }
  // Validation always keeps robustness: out-of-range accesses are what it is there to find.
  if (!robust && !validate) {
    toggles.enabled.push_back("disable_robustness");
  }
  toggles.disabled = {"timestamp_quantization", "use_spirv_reconvergence_mode"};
  if (useFxc) {
    toggles.disabled.push_back("use_dxc");
  }
  return toggles;
}

// Errors during start-up, or in log-only mode, are warnings because the attempt can still fail in
// an orderly way or is being diagnosed; otherwise they are fatal.
void detail::report_uncaptured_error(ErrorCounter& counter, bool logOnly, bool initialized, WGPUErrorType type,
                                     std::string_view message) {
  if (initialized && !logOnly) {
    Log.fatal("WebGPU error {}: {}", static_cast<uint32_t>(type), message);
  }
  // After 40 warnings on the same counter further ones are dropped silently, so a repeated error
  // cannot flood the log.
  if (counter.logged >= 40) {
    return;
  }
  ++counter.logged;
  Log.warn("WebGPU error {}: {}", static_cast<uint32_t>(type), message);
}

// Before start-up has finished, or once shutdown has begun, a lost device is only worth a warning.
void detail::report_device_lost(bool initialized, std::string_view message) {
  if (initialized) {
    Log.fatal("Device lost: {}", message);
  }
  Log.warn("Device lost: {}", message);
}

// ---- Start-up --------------------------------------------------------------------------------

wgpu::Surface create_window_surface(WGPUInstance instance, SDL_Window* window, const char* label) {
  if (instance == nullptr || window == nullptr) {
    return nullptr;
  }
  // The surface descriptor points into this object, so it must stay alive until
  // wgpuInstanceCreateSurface has returned.
  const std::shared_ptr<const WGPUChainedStruct> source = utils::SetupWindowAndGetSurfaceDescriptor(window);
  if (!source) {
    return nullptr;
  }
  WGPUSurfaceDescriptor desc{};
  desc.nextInChain = const_cast<WGPUChainedStruct*>(source.get());
  desc.label = string_view(label);
  return wgpu::Surface::Acquire(api().wgpuInstanceCreateSurface(instance, &desc));
}

bool is_headless() { return g_headless; }

// Returns true at once while g_instance exists; only shutdown clears it. It must succeed before
// create_window_surface or open_device can be given a usable instance.
bool open_instance() {
  // 1. The instance, made once and kept across attempts.
  if (!g_instance) {
    Log.info("Creating WebGPU instance");
    std::string why;
    // Checks that the function table can be had, and why not, before the first use of api().
    if (try_api(&why) == nullptr) {
      Log.error("{}", why);
      Log.error("Failed to create WebGPU instance");
      return false;
    }
    static const char* const kInstanceToggles[] = {"allow_unsafe_apis"};
    WGPUDawnTogglesDescriptor toggles{};
    toggles.chain.sType = WGPUSType_DawnTogglesDescriptor;
    toggles.enabledToggleCount = 1;
    toggles.enabledToggles = kInstanceToggles;
    WGPUDawnInstanceDescriptor dawnOptions{};
    dawnOptions.next = &toggles.chain;
    dawnOptions.sType = WGPUSType_DawnInstanceDescriptor;
    dawnOptions.backendValidationLevel = WGPUDawnBackendValidationLevel_Disabled;
    dawnOptions.loggingCallbackInfo.callback = &wgpu_log;
    WGPUInstanceDescriptor desc{};
    // The chain runs desc, dawnOptions, toggles. This descriptor spells out next and sType itself
    // instead of holding a chain member, hence the cast.
    desc.nextInChain = reinterpret_cast<WGPUChainedStruct*>(&dawnOptions);
    // Without this the library rejects waits with a non-zero timeout, and every request in the
    // start-up relies on them.
    desc.capabilities.timedWaitAnyEnable = 1;
    desc.capabilities.timedWaitAnyMaxCount = 1;
    g_instance = wgpu::Instance::Acquire(api().wgpuCreateInstance(&desc));
    if (!g_instance) {
      Log.error("Failed to create WebGPU instance");
      return false;
    }
  }

  return true;
}

// Needs an open instance, and g_surface already set if the device is to present, since the adapter
// choice reads it. On success g_device and g_queue are set. On failure g_adapter may remain set
// until the next attempt clears it.
bool open_device(WGPUBackendType backendType, bool allowCpu) {
  // 4. The adapter. One left by an earlier attempt may belong to another back end, so every
  // attempt chooses afresh.
  g_adapter = nullptr;
  if (!choose_adapter(backendType)) {
    return false;
  }

  // 5. Its information.
  g_adapterInfo = read_adapter_info(g_adapter.Get());
  // Applies to the "software" preference as well: an adapter that reports itself as CPU is refused
  // unless allowCpu is set or the Null back end was asked for.
  if (g_adapterInfo.adapterType == WGPUAdapterType_CPU && !allowCpu && backendType != WGPUBackendType_Null) {
    Log.warn("Ignoring CPU adapter: {}", or_unknown(g_adapterInfo.device));
    // Cleared so that adapter_info() does not describe the adapter just refused.
    g_adapterInfo = AdapterInfo{};
    g_adapter = nullptr;
    return false;
  }
  g_backendType = g_adapterInfo.backendType;
  Log.info("Graphics adapter information\n  API: {}\n  Device: {} ({})\n  Driver: {}", backend_type_name(g_backendType),
           or_unknown(g_adapterInfo.device), adapter_type_name(g_adapterInfo.adapterType),
           or_unknown(g_adapterInfo.description));

  // 6. Limits.
  WGPULimits adapterLimits{};
  api().wgpuAdapterGetLimits(g_adapter.Get(), &adapterLimits);
  detail::RequiredLimits required = detail::required_limits(adapterLimits);
  // Linked here and not in required_limits because the pointer refers to a member of this very
  // object, which has to be in its final place.
  required.limits.nextInChain = &required.compatibility.chain;
  const WGPULimits& limits = required.limits;
  Log.info(
      "Using limits:\n  maxTextureDimension1D: {}\n  maxTextureDimension2D: {}\n"
      "  maxTextureDimension3D: {}\n  maxTextureArrayLayers: {}\n"
      "  maxStorageBuffersPerShaderStage: {}\n  minUniformBufferOffsetAlignment: {}\n"
      "  minStorageBufferOffsetAlignment: {}\n  maxImmediateSize: {}",
      limits.maxTextureDimension1D, limits.maxTextureDimension2D, limits.maxTextureDimension3D,
      limits.maxTextureArrayLayers, limits.maxStorageBuffersPerShaderStage, limits.minUniformBufferOffsetAlignment,
      limits.minStorageBufferOffsetAlignment, limits.maxImmediateSize);

  // 7. Features.
  WGPUSupportedFeatures offered{};
  api().wgpuAdapterGetFeatures(g_adapter.Get(), &offered);
  // As with the other variables below, only presence counts; one set to an empty value still
  // switches the listing on.
  if (std::getenv("VASK_GPU_FEATURES") != nullptr) {
    std::string list;
    for (size_t i = 0; i < offered.featureCount; ++i) {
      list +=
          fmt::format("\n  0x{:X} {}", static_cast<uint32_t>(offered.features[i]), feature_name(offered.features[i]));
    }
    Log.info("Adapter offers {} features:{}", offered.featureCount, list);
  }
  // Reads the library's array, so it has to run before the members are freed on the next line.
  const std::vector<WGPUFeatureName> features = detail::select_features(offered.features, offered.featureCount);
  api().wgpuSupportedFeaturesFreeMembers(offered);
  {
    std::string list;
    for (const WGPUFeatureName feature : features) {
      const std::string_view name = feature_name(feature);
      list += "\n  ";
      list += name.empty() ? fmt::format("0x{:X}", static_cast<uint32_t>(feature)) : std::string(name);
    }
    Log.info("Enabling features: {}", list);
  }

  // 8. Toggles.
  const bool validate = std::getenv("VASK_GPU_VALIDATE") != nullptr;
  // Inverted: robustness is on unless the variable is present.
  const bool robust = std::getenv("VASK_GPU_NO_ROBUSTNESS") == nullptr;
  const bool useFxc = std::getenv("VASK_D3D12_FXC") != nullptr;
  if (validate) {
    Log.info("VASK_GPU_VALIDATE: Dawn validation on; WebGPU errors are logged, not fatal");
  } else if (!robust) {
    Log.info("VASK_GPU_NO_ROBUSTNESS: Dawn robustness off; shaders' out-of-range accesses are not clamped");
  }
  if (useFxc) {
    Log.info("VASK_D3D12_FXC: Direct3D 12 shaders compiled with FXC (use_dxc off)");
  }
  const detail::Toggles toggleLists = detail::device_toggles(validate, robust, useFxc);

  // 9. The device.
  WGPUDawnCacheDeviceDescriptor cache{};
  cache.chain.sType = WGPUSType_DawnCacheDeviceDescriptor;
  cache.isolationKey = WGPUStringView{nullptr, 0};
  // The device can call these two for as long as it lives, which is why shutdown releases the
  // device before it calls cache_shutdown.
  cache.loadDataFunction = &load_from_cache;
  cache.storeDataFunction = &store_to_cache;
  WGPUDawnTogglesDescriptor deviceToggles{};
  deviceToggles.chain.sType = WGPUSType_DawnTogglesDescriptor;
  // The descriptor's chain runs deviceDesc, toggles, cache; dropping this link would leave the
  // cache functions unregistered.
  deviceToggles.chain.next = &cache.chain;
  deviceToggles.enabledToggleCount = toggleLists.enabled.size();
  // Points into the vectors of toggleLists, which must stay unchanged until the device request has
  // been made.
  deviceToggles.enabledToggles = toggleLists.enabled.data();
  deviceToggles.disabledToggleCount = toggleLists.disabled.size();
  deviceToggles.disabledToggles = toggleLists.disabled.data();

  WGPUDeviceDescriptor deviceDesc{};
  deviceDesc.nextInChain = &deviceToggles.chain;
  deviceDesc.label = WGPUStringView{nullptr, 0};
  deviceDesc.requiredFeatureCount = features.size();
  deviceDesc.requiredFeatures = features.data();
  deviceDesc.requiredLimits = &required.limits;
  // The loss may be reported at any time and on any thread, not only during a wait.
  deviceDesc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
  deviceDesc.deviceLostCallbackInfo.callback = &on_device_lost;
  deviceDesc.uncapturedErrorCallbackInfo.callback = &on_uncaptured_error;

  auto deviceState = std::make_shared<RequestState<wgpu::Device>>();
  WGPURequestDeviceCallbackInfo deviceCallback{};
  deviceCallback.mode = WGPUCallbackMode_WaitAnyOnly;
  deviceCallback.callback = &on_device;
  // Same ownership as in request_adapter: this copy belongs to the callback, and fill_request
  // deletes it.
  deviceCallback.userdata1 = new std::shared_ptr<RequestState<wgpu::Device>>(deviceState);
  const WGPUFuture deviceFuture = api().wgpuAdapterRequestDevice(g_adapter.Get(), &deviceDesc, deviceCallback);
  const WGPUWaitStatus deviceWait = detail::wait_for(deviceFuture, kRequestTimeoutNs);
  // Stricter than the adapter request: a wait that did not succeed ends the attempt without
  // looking at the state.
  if (deviceWait != WGPUWaitStatus_Success) {
    Log.error("Failed to create device: {}", wait_status_name(deviceWait));
    return false;
  }
  if (deviceState->called && deviceState->status == WGPURequestDeviceStatus_Success && deviceState->result) {
    g_device = deviceState->result;
  } else {
    if (deviceState->called) {
      Log.warn("Device request failed: {}", deviceState->message);
    }
    return false;
  }

  // 10. Logging and the queue.
  WGPULoggingCallbackInfo logging{};
  logging.callback = &wgpu_log;
  api().wgpuDeviceSetLoggingCallback(g_device.Get(), logging);
  // The getter returns a reference that the caller owns, so it is acquired and not added to.
  g_queue = wgpu::Queue::Acquire(api().wgpuDeviceGetQueue(g_device.Get()));

  return true;
}

// The pointer is not guarded by a lock, while the loss callback may read it from another thread;
// set it before the device is opened.
void set_device_lost_handler(DeviceLostHandler handler) { g_lostHandler = handler; }

// Returns false at the first step that fails and leaves g_initialized untouched. Objects from
// earlier steps stay in the globals, so another call can try a different back end on the same
// instance.
bool initialize(DoredoBackend doredoBackend, bool allowCpu) {
  if (!open_instance()) {
    return false;
  }

  // 2. The back end.
  const WGPUBackendType backendType = detail::backend_type_for(doredoBackend);
  Log.info("Attempting to initialize {}", backend_type_name(backendType));

  // 3. The window surface, unless the window has nothing native to present into.
  SDL_Window* window = window::get_sdl_window();
  // The descriptor is built only to see whether the window can give one, and is dropped at once.
  g_headless = window == nullptr || !utils::SetupWindowAndGetSurfaceDescriptor(window);
  if (g_headless) {
    g_surface = nullptr;
    Log.info("No window surface to present to ({}); starting the device headless",
             window == nullptr ? "no window" : SDL_GetCurrentVideoDriver());
  } else if (!create_surface()) {
    return false;
  }

  if (!open_device(backendType, allowCpu)) {
    return false;
  }

  // 11, 12. Surface capabilities, format and present mode.
  WGPUTextureFormat format = WGPUTextureFormat_BGRA8Unorm;
  g_vsyncEnabled = g_config.vsync;
  WGPUPresentMode presentMode = WGPUPresentMode_Fifo;
  if (g_headless) {
    g_surfaceCapabilities = SurfaceCapabilities{};
  } else {
    if (!read_surface_capabilities()) {
      return false;
    }
    format = detail::choose_surface_format(g_surfaceCapabilities.formats);
    presentMode = select_present_mode(g_surfaceCapabilities);
  }
  Log.info("Using surface format {}, present mode {}", texture_format_name(format), present_mode_name(presentMode));

  // 13. The shared configuration.
  const DoredoWindowSize size = window::get_window_size();
  WGPUSurfaceConfiguration& surfaceConfig = g_graphicsConfig.surfaceConfiguration;
  surfaceConfig.device = nullptr;
  surfaceConfig.format = format;
  surfaceConfig.usage = WGPUTextureUsage_RenderAttachment;
  // The surface takes the native frame-buffer size, while the resize below receives both that and
  // the window's other frame-buffer size.
  surfaceConfig.width = size.native_fb_width;
  surfaceConfig.height = size.native_fb_height;
  surfaceConfig.viewFormatCount = 0;
  surfaceConfig.viewFormats = nullptr;
  surfaceConfig.alphaMode = WGPUCompositeAlphaMode_Auto;
  surfaceConfig.presentMode = presentMode;
  g_graphicsConfig.depthFormat = WGPUTextureFormat_Depth32Float;
  g_graphicsConfig.msaaSamples = g_config.msaa;
  g_graphicsConfig.textureAnisotropy = g_config.maxTextureAnisotropy;
  g_graphicsConfig.normalBuffer = false;

  // 14. Pipelines of the presenter, then the swap chain and frame buffers.
  create_copy_pipeline();
  create_resample_pipeline();
  gpu_prof::initialize();
  {
    // Lives until the closing brace, so the idle hook is paused across both the synchronize and
    // the resize.
    render_worker::IdleHookPause pause;
    render_worker::synchronize();
    resize_swapchain_internal(size.fb_width, size.fb_height, size.native_fb_width, size.native_fb_height, true);
  }

  // 15.
  g_initialized = true;
  return true;
}

// Writes nothing itself: it runs the device's idle tasks, and does nothing when there is no device
// or the library has no such entry.
void save_pipeline_cache() { perform_idle_tasks(); }

void shutdown() {
  // Cleared before anything is released, so that the loss report caused by letting the device go
  // is not taken as fatal.
  g_initialized = false;
  render_worker::synchronize();
  // Has to come before the device is released, as it returns early without one.
  perform_idle_tasks();
  gpu_prof::shutdown();

  release_presentation_objects();

  g_queue = nullptr;
  g_surface = nullptr;
  g_device = nullptr;
  g_adapter = nullptr;
  // Goes after everything made from it. Requests whose wait timed out get their callbacks
  // cancelled with the instance, which also frees the state they still hold.
  g_instance = nullptr;
  g_surfaceCapabilities = SurfaceCapabilities{};
  g_headless = false;

  // Last, because the device could call the cache functions until it was released.
  cache_shutdown();
}

}  // namespace doredo::webgpu
