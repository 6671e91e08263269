// The WebGPU library's entry points, resolved once from the loaded library into one table,
// and the small helpers every caller needs: string views, records with the defaults that a
// zeroed record does not get, and enumerator names for log lines.
//
// The library carries its own copies of Abseil, SPIRV-Tools, Tint and the C++ runtime
// pieces they use, so it is opened with RTLD_LOCAL and only ever reached through this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doredo/webgpu/webgpu.h"

// X(return type, name, parameter list) for every entry point the platform calls. The
// parameter types follow the library's own exported signatures.
#define DOREDO_WGPU_FUNCTIONS(X)                                                                                       \
  /* Instance */                                                                                                       \
  X(WGPUInstance, wgpuCreateInstance, (const WGPUInstanceDescriptor* descriptor))                                      \
  X(void, wgpuInstanceAddRef, (WGPUInstance instance))                                                                 \
  X(void, wgpuInstanceRelease, (WGPUInstance instance))                                                                \
  X(WGPUSurface, wgpuInstanceCreateSurface, (WGPUInstance instance, const WGPUSurfaceDescriptor* descriptor))          \
  X(WGPUFuture, wgpuInstanceRequestAdapter,                                                                            \
    (WGPUInstance instance, const WGPURequestAdapterOptions* options, WGPURequestAdapterCallbackInfo callbackInfo))    \
  X(WGPUWaitStatus, wgpuInstanceWaitAny,                                                                               \
    (WGPUInstance instance, size_t futureCount, WGPUFutureWaitInfo * futures, uint64_t timeoutNS))                     \
  X(void, wgpuInstanceProcessEvents, (WGPUInstance instance))                                                          \
  /* Adapter */                                                                                                        \
  X(void, wgpuAdapterAddRef, (WGPUAdapter adapter))                                                                    \
  X(void, wgpuAdapterRelease, (WGPUAdapter adapter))                                                                   \
  X(WGPUStatus, wgpuAdapterGetInfo, (WGPUAdapter adapter, WGPUAdapterInfo * info))                                     \
  X(void, wgpuAdapterInfoFreeMembers, (WGPUAdapterInfo info))                                                          \
  X(WGPUStatus, wgpuAdapterGetLimits, (WGPUAdapter adapter, WGPULimits * limits))                                      \
  X(void, wgpuAdapterGetFeatures, (WGPUAdapter adapter, WGPUSupportedFeatures * features))                             \
  X(WGPUBool, wgpuAdapterHasFeature, (WGPUAdapter adapter, WGPUFeatureName feature))                                   \
  X(void, wgpuSupportedFeaturesFreeMembers, (WGPUSupportedFeatures features))                                          \
  X(WGPUFuture, wgpuAdapterRequestDevice,                                                                              \
    (WGPUAdapter adapter, const WGPUDeviceDescriptor* descriptor, WGPURequestDeviceCallbackInfo callbackInfo))         \
  /* Device */                                                                                                         \
  X(void, wgpuDeviceAddRef, (WGPUDevice device))                                                                       \
  X(void, wgpuDeviceRelease, (WGPUDevice device))                                                                      \
  X(void, wgpuDeviceDestroy, (WGPUDevice device))                                                                      \
  X(WGPUQueue, wgpuDeviceGetQueue, (WGPUDevice device))                                                                \
  X(WGPUStatus, wgpuDeviceGetLimits, (WGPUDevice device, WGPULimits * limits))                                         \
  X(WGPUBool, wgpuDeviceHasFeature, (WGPUDevice device, WGPUFeatureName feature))                                      \
  X(void, wgpuDeviceSetLoggingCallback, (WGPUDevice device, WGPULoggingCallbackInfo callbackInfo))                     \
  X(void, wgpuDevicePushErrorScope, (WGPUDevice device, WGPUErrorFilter filter))                                       \
  X(WGPUFuture, wgpuDevicePopErrorScope, (WGPUDevice device, WGPUPopErrorScopeCallbackInfo callbackInfo))              \
  X(WGPUBuffer, wgpuDeviceCreateBuffer, (WGPUDevice device, const WGPUBufferDescriptor* descriptor))                   \
  X(WGPUTexture, wgpuDeviceCreateTexture, (WGPUDevice device, const WGPUTextureDescriptor* descriptor))                \
  X(WGPUSampler, wgpuDeviceCreateSampler, (WGPUDevice device, const WGPUSamplerDescriptor* descriptor))                \
  X(WGPUShaderModule, wgpuDeviceCreateShaderModule, (WGPUDevice device, const WGPUShaderModuleDescriptor* descriptor)) \
  X(WGPUBindGroupLayout, wgpuDeviceCreateBindGroupLayout,                                                              \
    (WGPUDevice device, const WGPUBindGroupLayoutDescriptor* descriptor))                                              \
  X(WGPUBindGroup, wgpuDeviceCreateBindGroup, (WGPUDevice device, const WGPUBindGroupDescriptor* descriptor))          \
  X(WGPUPipelineLayout, wgpuDeviceCreatePipelineLayout,                                                                \
    (WGPUDevice device, const WGPUPipelineLayoutDescriptor* descriptor))                                               \
  X(WGPURenderPipeline, wgpuDeviceCreateRenderPipeline,                                                                \
    (WGPUDevice device, const WGPURenderPipelineDescriptor* descriptor))                                               \
  X(WGPUComputePipeline, wgpuDeviceCreateComputePipeline,                                                              \
    (WGPUDevice device, const WGPUComputePipelineDescriptor* descriptor))                                              \
  X(WGPUCommandEncoder, wgpuDeviceCreateCommandEncoder,                                                                \
    (WGPUDevice device, const WGPUCommandEncoderDescriptor* descriptor))                                               \
  /* Queue */                                                                                                          \
  X(void, wgpuQueueAddRef, (WGPUQueue queue))                                                                          \
  X(void, wgpuQueueRelease, (WGPUQueue queue))                                                                         \
  X(void, wgpuQueueSubmit, (WGPUQueue queue, size_t commandCount, const WGPUCommandBuffer* commands))                  \
  X(void, wgpuQueueWriteBuffer,                                                                                        \
    (WGPUQueue queue, WGPUBuffer buffer, uint64_t bufferOffset, const void* data, size_t size))                        \
  X(void, wgpuQueueWriteTexture,                                                                                       \
    (WGPUQueue queue, const WGPUTexelCopyTextureInfo* destination, const void* data, size_t dataSize,                  \
     const WGPUTexelCopyBufferLayout* dataLayout, const WGPUExtent3D* writeSize))                                      \
  X(WGPUFuture, wgpuQueueOnSubmittedWorkDone, (WGPUQueue queue, WGPUQueueWorkDoneCallbackInfo callbackInfo))           \
  /* Buffer */                                                                                                         \
  X(void, wgpuBufferAddRef, (WGPUBuffer buffer))                                                                       \
  X(void, wgpuBufferRelease, (WGPUBuffer buffer))                                                                      \
  X(void, wgpuBufferDestroy, (WGPUBuffer buffer))                                                                      \
  X(WGPUFuture, wgpuBufferMapAsync,                                                                                    \
    (WGPUBuffer buffer, WGPUMapMode mode, size_t offset, size_t size, WGPUBufferMapCallbackInfo callbackInfo))         \
  X(void*, wgpuBufferGetMappedRange, (WGPUBuffer buffer, size_t offset, size_t size))                                  \
  X(const void*, wgpuBufferGetConstMappedRange, (WGPUBuffer buffer, size_t offset, size_t size))                       \
  X(void, wgpuBufferUnmap, (WGPUBuffer buffer))                                                                        \
  X(uint64_t, wgpuBufferGetSize, (WGPUBuffer buffer))                                                                  \
  X(WGPUBufferUsage, wgpuBufferGetUsage, (WGPUBuffer buffer))                                                          \
  X(WGPUBufferMapState, wgpuBufferGetMapState, (WGPUBuffer buffer))                                                    \
  /* Texture and view */                                                                                               \
  X(void, wgpuTextureAddRef, (WGPUTexture texture))                                                                    \
  X(void, wgpuTextureRelease, (WGPUTexture texture))                                                                   \
  X(void, wgpuTextureDestroy, (WGPUTexture texture))                                                                   \
  X(WGPUTextureView, wgpuTextureCreateView, (WGPUTexture texture, const WGPUTextureViewDescriptor* descriptor))        \
  X(uint32_t, wgpuTextureGetWidth, (WGPUTexture texture))                                                              \
  X(uint32_t, wgpuTextureGetHeight, (WGPUTexture texture))                                                             \
  X(uint32_t, wgpuTextureGetDepthOrArrayLayers, (WGPUTexture texture))                                                 \
  X(uint32_t, wgpuTextureGetMipLevelCount, (WGPUTexture texture))                                                      \
  X(uint32_t, wgpuTextureGetSampleCount, (WGPUTexture texture))                                                        \
  X(WGPUTextureFormat, wgpuTextureGetFormat, (WGPUTexture texture))                                                    \
  X(WGPUTextureUsage, wgpuTextureGetUsage, (WGPUTexture texture))                                                      \
  X(WGPUTextureDimension, wgpuTextureGetDimension, (WGPUTexture texture))                                              \
  X(void, wgpuTextureViewAddRef, (WGPUTextureView textureView))                                                        \
  X(void, wgpuTextureViewRelease, (WGPUTextureView textureView))                                                       \
  /* Sampler, shader module, bindings, pipelines */                                                                    \
  X(void, wgpuSamplerAddRef, (WGPUSampler sampler))                                                                    \
  X(void, wgpuSamplerRelease, (WGPUSampler sampler))                                                                   \
  X(void, wgpuShaderModuleAddRef, (WGPUShaderModule shaderModule))                                                     \
  X(void, wgpuShaderModuleRelease, (WGPUShaderModule shaderModule))                                                    \
  X(WGPUFuture, wgpuShaderModuleGetCompilationInfo,                                                                    \
    (WGPUShaderModule shaderModule, WGPUCompilationInfoCallbackInfo callbackInfo))                                     \
  X(void, wgpuBindGroupLayoutAddRef, (WGPUBindGroupLayout bindGroupLayout))                                            \
  X(void, wgpuBindGroupLayoutRelease, (WGPUBindGroupLayout bindGroupLayout))                                           \
  X(void, wgpuBindGroupAddRef, (WGPUBindGroup bindGroup))                                                              \
  X(void, wgpuBindGroupRelease, (WGPUBindGroup bindGroup))                                                             \
  X(void, wgpuPipelineLayoutAddRef, (WGPUPipelineLayout pipelineLayout))                                               \
  X(void, wgpuPipelineLayoutRelease, (WGPUPipelineLayout pipelineLayout))                                              \
  X(void, wgpuRenderPipelineAddRef, (WGPURenderPipeline renderPipeline))                                               \
  X(void, wgpuRenderPipelineRelease, (WGPURenderPipeline renderPipeline))                                              \
  X(WGPUBindGroupLayout, wgpuRenderPipelineGetBindGroupLayout,                                                         \
    (WGPURenderPipeline renderPipeline, uint32_t groupIndex))                                                          \
  X(void, wgpuComputePipelineAddRef, (WGPUComputePipeline computePipeline))                                            \
  X(void, wgpuComputePipelineRelease, (WGPUComputePipeline computePipeline))                                           \
  X(WGPUBindGroupLayout, wgpuComputePipelineGetBindGroupLayout,                                                        \
    (WGPUComputePipeline computePipeline, uint32_t groupIndex))                                                        \
  /* Command encoder and command buffer */                                                                             \
  X(void, wgpuCommandEncoderAddRef, (WGPUCommandEncoder commandEncoder))                                               \
  X(void, wgpuCommandEncoderRelease, (WGPUCommandEncoder commandEncoder))                                              \
  X(WGPURenderPassEncoder, wgpuCommandEncoderBeginRenderPass,                                                          \
    (WGPUCommandEncoder commandEncoder, const WGPURenderPassDescriptor* descriptor))                                   \
  X(WGPUComputePassEncoder, wgpuCommandEncoderBeginComputePass,                                                        \
    (WGPUCommandEncoder commandEncoder, const WGPUComputePassDescriptor* descriptor))                                  \
  X(void, wgpuCommandEncoderCopyBufferToBuffer,                                                                        \
    (WGPUCommandEncoder commandEncoder, WGPUBuffer source, uint64_t sourceOffset, WGPUBuffer destination,              \
     uint64_t destinationOffset, uint64_t size))                                                                       \
  X(void, wgpuCommandEncoderCopyBufferToTexture,                                                                       \
    (WGPUCommandEncoder commandEncoder, const WGPUTexelCopyBufferInfo* source,                                         \
     const WGPUTexelCopyTextureInfo* destination, const WGPUExtent3D* copySize))                                       \
  X(void, wgpuCommandEncoderCopyTextureToBuffer,                                                                       \
    (WGPUCommandEncoder commandEncoder, const WGPUTexelCopyTextureInfo* source,                                        \
     const WGPUTexelCopyBufferInfo* destination, const WGPUExtent3D* copySize))                                        \
  X(void, wgpuCommandEncoderCopyTextureToTexture,                                                                      \
    (WGPUCommandEncoder commandEncoder, const WGPUTexelCopyTextureInfo* source,                                        \
     const WGPUTexelCopyTextureInfo* destination, const WGPUExtent3D* copySize))                                       \
  X(void, wgpuCommandEncoderClearBuffer,                                                                               \
    (WGPUCommandEncoder commandEncoder, WGPUBuffer buffer, uint64_t offset, uint64_t size))                            \
  X(void, wgpuCommandEncoderPushDebugGroup, (WGPUCommandEncoder commandEncoder, WGPUStringView groupLabel))            \
  X(void, wgpuCommandEncoderPopDebugGroup, (WGPUCommandEncoder commandEncoder))                                        \
  X(void, wgpuCommandEncoderInsertDebugMarker, (WGPUCommandEncoder commandEncoder, WGPUStringView markerLabel))        \
  X(WGPUCommandBuffer, wgpuCommandEncoderFinish,                                                                       \
    (WGPUCommandEncoder commandEncoder, const WGPUCommandBufferDescriptor* descriptor))                                \
  X(void, wgpuCommandBufferAddRef, (WGPUCommandBuffer commandBuffer))                                                  \
  X(void, wgpuCommandBufferRelease, (WGPUCommandBuffer commandBuffer))                                                 \
  /* Render pass */                                                                                                    \
  X(void, wgpuRenderPassEncoderAddRef, (WGPURenderPassEncoder pass))                                                   \
  X(void, wgpuRenderPassEncoderRelease, (WGPURenderPassEncoder pass))                                                  \
  X(void, wgpuRenderPassEncoderSetPipeline, (WGPURenderPassEncoder pass, WGPURenderPipeline pipeline))                 \
  X(void, wgpuRenderPassEncoderSetBindGroup,                                                                           \
    (WGPURenderPassEncoder pass, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount,                  \
     const uint32_t* dynamicOffsets))                                                                                  \
  X(void, wgpuRenderPassEncoderSetVertexBuffer,                                                                        \
    (WGPURenderPassEncoder pass, uint32_t slot, WGPUBuffer buffer, uint64_t offset, uint64_t size))                    \
  X(void, wgpuRenderPassEncoderSetIndexBuffer,                                                                         \
    (WGPURenderPassEncoder pass, WGPUBuffer buffer, WGPUIndexFormat format, uint64_t offset, uint64_t size))           \
  X(void, wgpuRenderPassEncoderSetViewport,                                                                            \
    (WGPURenderPassEncoder pass, float x, float y, float width, float height, float minDepth, float maxDepth))         \
  X(void, wgpuRenderPassEncoderSetScissorRect,                                                                         \
    (WGPURenderPassEncoder pass, uint32_t x, uint32_t y, uint32_t width, uint32_t height))                             \
  X(void, wgpuRenderPassEncoderSetBlendConstant, (WGPURenderPassEncoder pass, const WGPUColor* color))                 \
  X(void, wgpuRenderPassEncoderSetStencilReference, (WGPURenderPassEncoder pass, uint32_t reference))                  \
  X(void, wgpuRenderPassEncoderSetImmediateData,                                                                       \
    (WGPURenderPassEncoder pass, uint32_t offset, const void* data, size_t size))                                      \
  X(void, wgpuRenderPassEncoderDraw,                                                                                   \
    (WGPURenderPassEncoder pass, uint32_t vertexCount, uint32_t instanceCount, uint32_t firstVertex,                   \
     uint32_t firstInstance))                                                                                          \
  X(void, wgpuRenderPassEncoderDrawIndexed,                                                                            \
    (WGPURenderPassEncoder pass, uint32_t indexCount, uint32_t instanceCount, uint32_t firstIndex, int32_t baseVertex, \
     uint32_t firstInstance))                                                                                          \
  X(void, wgpuRenderPassEncoderPushDebugGroup, (WGPURenderPassEncoder pass, WGPUStringView groupLabel))                \
  X(void, wgpuRenderPassEncoderPopDebugGroup, (WGPURenderPassEncoder pass))                                            \
  X(void, wgpuRenderPassEncoderInsertDebugMarker, (WGPURenderPassEncoder pass, WGPUStringView markerLabel))            \
  X(void, wgpuRenderPassEncoderEnd, (WGPURenderPassEncoder pass))                                                      \
  /* Compute pass */                                                                                                   \
  X(void, wgpuComputePassEncoderAddRef, (WGPUComputePassEncoder pass))                                                 \
  X(void, wgpuComputePassEncoderRelease, (WGPUComputePassEncoder pass))                                                \
  X(void, wgpuComputePassEncoderSetPipeline, (WGPUComputePassEncoder pass, WGPUComputePipeline pipeline))              \
  X(void, wgpuComputePassEncoderSetBindGroup,                                                                          \
    (WGPUComputePassEncoder pass, uint32_t groupIndex, WGPUBindGroup group, size_t dynamicOffsetCount,                 \
     const uint32_t* dynamicOffsets))                                                                                  \
  X(void, wgpuComputePassEncoderDispatchWorkgroups,                                                                    \
    (WGPUComputePassEncoder pass, uint32_t workgroupCountX, uint32_t workgroupCountY, uint32_t workgroupCountZ))       \
  X(void, wgpuComputePassEncoderEnd, (WGPUComputePassEncoder pass))                                                    \
  /* Surface */                                                                                                        \
  X(void, wgpuSurfaceAddRef, (WGPUSurface surface))                                                                    \
  X(void, wgpuSurfaceRelease, (WGPUSurface surface))                                                                   \
  X(WGPUStatus, wgpuSurfaceGetCapabilities,                                                                            \
    (WGPUSurface surface, WGPUAdapter adapter, WGPUSurfaceCapabilities * capabilities))                                \
  X(void, wgpuSurfaceCapabilitiesFreeMembers, (WGPUSurfaceCapabilities capabilities))                                  \
  X(void, wgpuSurfaceConfigure, (WGPUSurface surface, const WGPUSurfaceConfiguration* config))                         \
  X(void, wgpuSurfaceUnconfigure, (WGPUSurface surface))                                                               \
  X(void, wgpuSurfaceGetCurrentTexture, (WGPUSurface surface, WGPUSurfaceTexture * surfaceTexture))                    \
  X(void, wgpuSurfacePresent, (WGPUSurface surface))

namespace doredo::webgpu {

// One pointer per entry point, named as the entry point.
struct Api {
#define DOREDO_WGPU_MEMBER(ret, name, params) ret(*name) params = nullptr;
  DOREDO_WGPU_FUNCTIONS(DOREDO_WGPU_MEMBER)
#undef DOREDO_WGPU_MEMBER
  // Dawn's C++ entry dawn::native::PerformIdleTasks(const wgpu::Device&). The reference is
  // to a record holding only the device handle, so a pointer to a WGPUDevice stands for
  // it. Optional: null when the build does not export it.
  void (*performIdleTasks)(const WGPUDevice* device) = nullptr;
};

// The names of all entry points of the table, in table order.
extern const char* const kApiFunctionNames[];
extern const size_t kApiFunctionCount;

struct LoadedApi {
  void* handle = nullptr;
  std::string path;  // the file that was opened (or tried last)
  std::string error;  // empty when the library and every entry point were found
  Api api{};
};

// Opens one file and resolves every entry point. A missing file or entry point is reported
// in `error` (naming it); nothing is left open on failure.
LoadedApi load_api(const std::string& path);

// The library of this program, opened on first use and kept for the rest of the process
// (its static state does not survive being unloaded). It is looked for first beside the
// program ("libwebgpu_wrapper.so" in the program's folder), then at the path given at
// build time (VASK_DAWN_LIBRARY). Returns null, with the reason in `error`, when neither
// loads.
const Api* try_api(std::string* error = nullptr);

// The loaded table; only valid once try_api has succeeded (the device start-up checks).
const Api& api();

// ---- Strings ---------------------------------------------------------------------------

inline WGPUStringView string_view(std::string_view text) { return {text.data(), text.size()}; }
inline WGPUStringView string_view(const char* text) {
  return text != nullptr ? WGPUStringView{text, WGPU_STRLEN} : WGPUStringView{nullptr, 0};
}
// Copies a library string; the "not set" and empty forms give "".
std::string to_string(WGPUStringView view);

// ---- Records with the defaults a zeroed record lacks -------------------------------------

// Every limit "not set", so only the limits a caller fills are asked for.
WGPULimits undefined_limits();
WGPUCompatibilityModeLimits undefined_compatibility_limits();
// One sample, all samples enabled.
WGPUMultisampleState default_multisample();
// A 2D colour attachment: no depth slice, load clear, store, clear to transparent black.
WGPURenderPassColorAttachment color_attachment(WGPUTextureView view);
// Clamp-to-edge on all axes, linear filters, level-of-detail 0..1000, anisotropy 1.
WGPUSamplerDescriptor linear_sampler_descriptor(const char* label);
// A view of the whole texture in its own format.
WGPUTextureViewDescriptor full_view_descriptor(const char* label);

// ---- Render pipelines of one colour target ----------------------------------------------

// What a render pipeline of one colour target asks for; the defaults are the common case:
// a triangle list, fronts wound anticlockwise, no culling, no depth or stencil, one sample,
// every channel written, `vs_main` and `fs_main` of one module.
struct PipelineParts {
  std::string_view label;
  WGPUPipelineLayout layout = nullptr;
  WGPUShaderModule vertexModule = nullptr;
  const char* vertexEntry = "vs_main";
  // Null: the vertex module holds the fragment stage too.
  WGPUShaderModule fragmentModule = nullptr;
  const char* fragmentEntry = "fs_main";
  uint32_t bufferCount = 0;
  const WGPUVertexBufferLayout* buffers = nullptr;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  const WGPUBlendState* blend = nullptr;
  WGPUColorWriteMask writeMask = WGPUColorWriteMask_All;
  WGPUPrimitiveTopology topology = WGPUPrimitiveTopology_TriangleList;
  WGPUFrontFace frontFace = WGPUFrontFace_CCW;
  WGPUCullMode cullMode = WGPUCullMode_None;
  const WGPUDepthStencilState* depthStencil = nullptr;
  uint32_t sampleCount = 1;
};

// The library's descriptor of those parts. It points into itself (the fragment stage and its
// target), so it is neither copied nor moved; what the parts point at must outlive it.
class PipelineDescriptor {
 public:
  explicit PipelineDescriptor(const PipelineParts& parts);
  PipelineDescriptor(const PipelineDescriptor&) = delete;
  PipelineDescriptor& operator=(const PipelineDescriptor&) = delete;
  const WGPURenderPipelineDescriptor& get() const { return desc_; }

 private:
  WGPUColorTargetState target_{};
  WGPUFragmentState fragment_{};
  WGPURenderPipelineDescriptor desc_{};
};

// The pipeline of those parts (the caller owns what is returned).
WGPURenderPipeline create_render_pipeline(WGPUDevice device, const PipelineParts& parts);

// ---- Small pipelines the conversion passes share (the caller owns what is returned) ----

// A shader module of WGSL text.
WGPUShaderModule create_wgsl_module(WGPUDevice device, std::string_view source, const char* label);
// A pipeline layout of one bind group.
WGPUPipelineLayout create_single_group_layout(WGPUDevice device, WGPUBindGroupLayout group);
// A pipeline that draws the module's target-covering triangle (`vs_main`, `fs_main`) into
// one colour target of `format`, writing every channel: no blending, depth or multisampling.
WGPURenderPipeline create_covering_pipeline(WGPUDevice device, WGPUShaderModule module, WGPUPipelineLayout layout,
                                            WGPUTextureFormat format, const char* label);

// ---- Enumerator names for log lines ("" for a value without a name) -----------------------

std::string_view backend_type_name(WGPUBackendType value);
std::string_view adapter_type_name(WGPUAdapterType value);
std::string_view feature_level_name(WGPUFeatureLevel value);
std::string_view power_preference_name(WGPUPowerPreference value);
std::string_view feature_name(WGPUFeatureName value);
std::string_view texture_format_name(WGPUTextureFormat value);
std::string_view present_mode_name(WGPUPresentMode value);
std::string_view status_name(WGPUStatus value);
std::string_view wait_status_name(WGPUWaitStatus value);
std::string_view request_adapter_status_name(WGPURequestAdapterStatus value);
std::string_view surface_texture_status_name(WGPUSurfaceGetCurrentTextureStatus value);

}  // namespace doredo::webgpu
