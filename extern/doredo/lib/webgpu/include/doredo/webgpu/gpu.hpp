// The one WebGPU device of the program, its window surface and the render targets sized by
// the window, and what the presenter needs to put the game picture on screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL_video.h>

#include "doredo/config.h"
#include "doredo/webgpu/viewport.hpp"
#include "doredo/webgpu/wgpu.hpp"

namespace doredo::webgpu {

// ---- Records ---------------------------------------------------------------------------

// The shared rendering configuration. The surface configuration's device stays null: the
// configuration is always applied with g_device.
struct GraphicsConfig {
  WGPUSurfaceConfiguration surfaceConfiguration{
      nullptr, nullptr, WGPUTextureFormat_Undefined, WGPUTextureUsage_RenderAttachment, 0, 0,
      0,       nullptr, WGPUCompositeAlphaMode_Auto, WGPUPresentMode_Undefined};
  WGPUTextureFormat depthFormat = WGPUTextureFormat_Undefined;
  uint32_t msaaSamples = 0;
  uint16_t textureAnisotropy = 0;
  bool normalBuffer = false;
};

struct AdapterInfo {
  std::string vendor;
  std::string architecture;
  std::string device;
  std::string description;
  WGPUBackendType backendType = WGPUBackendType_Undefined;
  WGPUAdapterType adapterType = WGPUAdapterType_Unknown;
  uint32_t vendorID = 0;
  uint32_t deviceID = 0;
};

struct SurfaceCapabilities {
  WGPUTextureUsage usages = WGPUTextureUsage_None;
  std::vector<WGPUTextureFormat> formats;
  std::vector<WGPUPresentMode> presentModes;
  std::vector<WGPUCompositeAlphaMode> alphaModes;
};

// A render target or sampled texture with its whole-texture view and (optional) sampler.
struct TextureWithSampler {
  wgpu::Texture texture;
  wgpu::TextureView view;
  WGPUExtent3D size{0, 1, 1};
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  wgpu::Sampler sampler;
};

// The resample shader's uniform block (12 bytes in a 16-byte buffer).
struct ResampleUniformBlock {
  uint32_t samplerMode;  // 1 area, 0 bilinear
  float frameWidth;
  float frameHeight;
};
static_assert(sizeof(ResampleUniformBlock) == 12);

// ---- The device as the other libraries see it -----------------------------------------
// The device state belongs to this library; the other libraries read it through these.

// Null before initialize and after shutdown.
const wgpu::Instance& instance();
const wgpu::Device& device();
const wgpu::Queue& queue();
// The adapter the device was made on, and what it says of itself (empty before a device).
const wgpu::Adapter& adapter();
const AdapterInfo& adapter_info();
// Null while the device runs headless and while the surface is released.
const wgpu::Surface& surface();
WGPUBackendType backend_type();
// The shared rendering configuration (swap chain, depth format, samples, anisotropy).
const GraphicsConfig& graphics_config();
// Features the device was created with.
bool has_core_features();
bool dual_source_blending_supported();
// The device samples BC-compressed textures; texture views can swizzle their components.
bool bc_textures_supported();
// The device samples ASTC-compressed textures.
bool astc_textures_supported();
bool texture_component_swizzle_supported();

// The render targets sized by the window, and the presenter's copy pipeline.
const TextureWithSampler& frame_buffer();
const TextureWithSampler& frame_buffer_resolved();
const TextureWithSampler& depth_buffer();
const TextureWithSampler& normal_buffer();
// Raised each time the frame buffers are made anew; readers compare it with what they saw.
uint32_t frame_buffer_generation();
const wgpu::RenderPipeline& copy_pipeline();
// The copy that blends a premultiplied picture over what the target holds.
const wgpu::RenderPipeline& copy_premultiplied_pipeline();

// ---- Device start-up -------------------------------------------------------------------

// Creates (or reuses) the instance, the window surface, the adapter for the back end and the
// device, and configures the swap chain and frame buffers. True when everything is ready.
// A window whose video driver has nothing to present into (no window, or SDL's offscreen
// driver) starts the device headless: no surface, frame buffers at the window's size.
bool initialize(DoredoBackend doredoBackend, bool allowCpu);
// The two steps of initialize that need no window, for a program that opens its device
// first and its windows' surfaces later (the studio): the instance (made once and kept),
// then the adapter for the back end and the device with its queue.
bool open_instance();
bool open_device(WGPUBackendType backendType, bool allowCpu);
// Who is told when the device is lost other than on purpose (a driver reset or removal),
// with the device's reason in words ("unknown", "its creation failed") and its message;
// with none, a lost device after start-up stops the program.
using DeviceLostHandler = void (*)(const char* reason, const char* message);
void set_device_lost_handler(DeviceLostHandler handler);
// Releases everything, in a fixed order, and closes the blob cache.
void shutdown();
// Lets Dawn run its idle tasks (which store the pipeline cache) when a device exists.
void save_pipeline_cache();
// A surface for the SDL window on the instance; null when either is null or the window has
// no native surface.
wgpu::Surface create_window_surface(WGPUInstance instance, SDL_Window* window, const char* label);
// True when the device runs without a window surface.
bool is_headless();

// ---- Surface and swap chain ------------------------------------------------------------

bool create_surface();
WGPUPresentMode select_present_mode(const SurfaceCapabilities& capabilities);
bool vsync_enabled();
// g_frameBufferResolved when multisampling, else g_frameBuffer.
const TextureWithSampler& present_source();
void set_resampler(DoredoSampler sampler);
DoredoSampler get_resampler();
void set_present_inset_top(uint32_t pixels);
// Content of cw x ch fitted into a sw x sh surface, aspect kept, centred.
Viewport calculate_present_viewport(uint32_t surface_width, uint32_t surface_height, uint32_t content_width,
                                    uint32_t content_height);
// The same below the top inset, when one is set and smaller than the surface.
Viewport calculate_game_present_viewport(uint32_t surface_width, uint32_t surface_height, uint32_t content_width,
                                         uint32_t content_height);
bool enable_normal_buffer();
void create_copy_pipeline();
void create_resample_pipeline();
// A new bind group (sampler at 0, view at 1) on g_CopyBindGroupLayout.
wgpu::BindGroup create_copy_bind_group(const TextureWithSampler& source);
TextureWithSampler create_render_texture(uint32_t width, uint32_t height, bool multisampled);
// One pass that clears `view` (resolving into `resolve` when given) to `colour`, in a
// submission of its own labelled `label`.
void clear_view(WGPUTextureView view, WGPUTextureView resolve, WGPUColor colour, const char* label);
// Encodes the present source resampled to the viewport's size; render worker only.
const TextureWithSampler& resample_present_source(WGPUCommandEncoder encoder, const Viewport& viewport);
void resize_swapchain(uint32_t width, uint32_t height, uint32_t nativeWidth, uint32_t nativeHeight, bool force);
void resize_swapchain_internal(uint32_t width, uint32_t height, uint32_t nativeWidth, uint32_t nativeHeight,
                               bool force);
bool refresh_surface(bool recreate);
void release_surface();
// Releases the surface at once, without waiting for the GPU (a surface in error).
void drop_surface();
void set_resize_workaround(uint32_t bits);
void wait_gpu_idle(const char* when);

namespace detail {
// Waits on the instance for one future; `completed` tells whether it finished in time.
// The frame layer blocks on its buffer maps with it instead of polling for them.
WGPUWaitStatus wait_for(WGPUFuture future, uint64_t timeoutNs, bool* completed = nullptr);
}  // namespace detail

// ---- Acquire results of the presenter --------------------------------------------------

// What the presenter does when acquiring the surface texture gave no texture to draw into.
enum class SurfaceStatusAction {
  Present,  // a texture came back: draw and present
  Reconfigure,  // posted RefreshSurface: the window layer configures the swap chain again
  Nothing,  // nothing to do this frame (a time-out, or a minimised window)
  Release,  // released the surface (waiting for the GPU); the next frame makes a new one
  Drop,  // dropped the surface at once
  Failed,  // logged the failure
};

// Applies the remedy for an acquire status: `hasTexture` says whether a texture came back.
// Logs under the module "doredo" as the presenter does.
SurfaceStatusAction handle_surface_status(WGPUSurfaceGetCurrentTextureStatus status, bool hasTexture);

namespace detail {

WGPUBackendType backend_type_for(DoredoBackend backend);
// The first of RGBA8UnormSrgb, BGRA8UnormSrgb, RGBA8Unorm, BGRA8Unorm offered (the sRGB ones
// as their linear forms), else the first offered format.
WGPUTextureFormat choose_surface_format(const std::vector<WGPUTextureFormat>& formats);

struct RequiredLimits {
  WGPULimits limits;
  WGPUCompatibilityModeLimits compatibility;
};
RequiredLimits required_limits(const WGPULimits& adapter);

// The features to request, in the adapter's order; sets the feature flags.
std::vector<WGPUFeatureName> select_features(const WGPUFeatureName* offered, size_t count);

struct Toggles {
  std::vector<const char*> enabled;
  std::vector<const char*> disabled;
};
// Robustness (shaders' out-of-range accesses clamped) stays on unless `robust` is false;
// validation keeps it on in any case.
Toggles device_toggles(bool validate, bool robust, bool useFxc);

struct ErrorCounter {
  uint32_t logged = 0;
};
// The uncaptured-error policy: fatal after start-up unless `logOnly`, else a warning for
// the first 40 errors of the run.
void report_uncaptured_error(ErrorCounter& counter, bool logOnly, bool initialized, WGPUErrorType type,
                             std::string_view message);
// Fatal after start-up, a warning before it or once shutdown has begun.
void report_device_lost(bool initialized, std::string_view message);

}  // namespace detail
}  // namespace doredo::webgpu

extern "C" {
// Switches vertical sync; the new present mode takes effect when the window layer refreshes
// the surface.
void doredo_enable_vsync(bool enabled);
}
