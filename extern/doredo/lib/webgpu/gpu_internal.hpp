// The device library's own state, shared between the device start-up, the swap-chain code
// and the device's helpers. Other libraries read what they need of it through gpu.hpp;
// only this library's sources (and its tests) include this header.
#pragma once

#include <atomic>
#include <cstdint>

#include "doredo/log.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace doredo::webgpu {

// The device start-up and the swap chain log under one module.
inline constexpr Module Log{"doredo::gpu"};

// ---- Device state (alive from initialize to shutdown) ----------------------------------

extern wgpu::Instance g_instance;
extern wgpu::Adapter g_adapter;
extern AdapterInfo g_adapterInfo;
extern wgpu::Device g_device;
extern wgpu::Queue g_queue;
extern wgpu::Surface g_surface;
extern WGPUBackendType g_backendType;
extern SurfaceCapabilities g_surfaceCapabilities;
extern GraphicsConfig g_graphicsConfig;
extern bool g_hasCoreFeatures;
extern bool g_bcTexturesSupported;
extern bool g_astcTexturesSupported;
extern bool g_dualSourceBlendingSupported;
// This library build has no component-swizzle feature, so the flag never gets set.
extern bool g_textureComponentSwizzleSupported;
extern std::atomic<bool> g_initialized;
extern std::atomic<bool> g_vsyncEnabled;

// ---- Render targets and presentation state ---------------------------------------------

extern TextureWithSampler g_frameBuffer;
extern TextureWithSampler g_frameBufferResolved;
extern TextureWithSampler g_depthBuffer;
extern TextureWithSampler g_normalBuffer;
extern TextureWithSampler g_resampledFrameBuffer;
// Raised each time the frame buffers are made anew; readers compare it with what they saw.
extern std::atomic<uint32_t> g_frameBufferGeneration;
extern wgpu::BindGroupLayout g_CopyBindGroupLayout;
extern wgpu::RenderPipeline g_CopyPipeline;
extern wgpu::RenderPipeline g_CopyPremultipliedAlphaPipeline;
extern wgpu::BindGroup g_CopyBindGroup;
extern wgpu::BindGroupLayout g_ResampleBindGroupLayout;
extern wgpu::RenderPipeline g_ResamplePipeline;
extern wgpu::Buffer g_ResampleUniformBuffer;
extern DoredoSampler g_Resampler;
extern std::atomic<uint32_t> g_presentInsetTop;
extern std::atomic<uint32_t> g_resizeWorkaround;

// Bits of g_resizeWorkaround.
constexpr uint32_t kResizeWaitForGpu = 1;
constexpr uint32_t kResizeNewSurface = 2;  // kept for its log text only
constexpr uint32_t kResizeHold250ms = 4;

// Set by initialize when the window has no surface to present into.
extern bool g_headless;

// Releases the presenter's pipelines, layouts and buffers and every render target, in the
// order shutdown needs.
void release_presentation_objects();


}  // namespace doredo::webgpu
