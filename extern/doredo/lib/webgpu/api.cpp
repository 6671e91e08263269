/*
 * Opens the WebGPU library at run time, fills a table with its entry points, and offers helpers
 * that build common descriptors and name enum values. try_api does the loading once per process,
 * first from the program's folder and then under the build's library name, and keeps the table or
 * the failure text in one static. api() hands out that same table without loading anything, so a
 * successful try_api has to come before the helpers that create modules, layouts and pipelines.
 * The functions that only fill descriptors or return names do not use the table.
 */
#include "doredo/webgpu/api.hpp"

#include <climits>
#include <type_traits>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_loadso.h>

#ifndef VASK_DAWN_LIBRARY
// A build may define its own path or name. This bare file name leaves the search to the system's
// loader.
#define VASK_DAWN_LIBRARY "libwebgpu_wrapper.so"
#endif

namespace doredo::webgpu {

namespace {

// Looked for beside the program under this name even when the build defines VASK_DAWN_LIBRARY
// otherwise.
constexpr const char* kLibraryFileName = "libwebgpu_wrapper.so";
// dawn::native::PerformIdleTasks(wgpu::Device const&)
constexpr const char* kPerformIdleTasksSymbol = "_ZN4dawn6native16PerformIdleTasksERKN4wgpu6DeviceE";

// Empty when SDL cannot tell the folder, which makes try_api skip the look beside the program. SDL
// owns the returned text, so it is copied and not freed.
std::string program_folder() {
  const char* folder = SDL_GetBasePath();
  return folder != nullptr ? std::string(folder) : std::string();
}

// SDL's own text names the file again in front of the system's reason.
std::string load_failure(const std::string& path) {
  // SDL keeps only its latest message, so this has to be read before another SDL call can replace
  // it.
  std::string why = SDL_GetError();
  const std::string named = "Failed loading " + path + ": ";
  // For the path a.so, "Failed loading a.so: not found" is cut to "not found", and load_api then
  // reports "cannot load a.so: not found" with the path in it once. A message of another shape is
  // kept whole.
  if (why.starts_with(named)) {
    why.erase(0, named.size());
  }
  return why.empty() ? "unknown reason" : why;
}

// The loaded result is written only inside the call_once on this flag; after that it is only read,
// which is why the readers take no lock.
struct ProcessApi {
  std::once_flag once;
  LoadedApi loaded;
};

ProcessApi& process_api() {
  // Built on first use, so it also exists for a caller that runs during static initialisation. It
  // lives until the process ends, and so do pointers into its table.
  static ProcessApi state;
  return state;
}

}  // namespace

// The function list calls the macro it is given once per entry point; here each becomes its name
// in quotes. load_api walks the same list, so the names and the slots it fills cannot drift apart.
#define DOREDO_WGPU_NAME(ret, name, params) #name,
const char* const kApiFunctionNames[] = {DOREDO_WGPU_FUNCTIONS(DOREDO_WGPU_NAME)};
#undef DOREDO_WGPU_NAME
const size_t kApiFunctionCount = sizeof(kApiFunctionNames) / sizeof(kApiFunctionNames[0]);

// Works apart from the process-wide state: each call opens the path it is given. An empty error in
// the result means success, and the handle is then left open because the table's pointers lead
// into the library.
LoadedApi load_api(const std::string& path) {
  LoadedApi result;
  result.path = path;
  SDL_SharedObject* handle = SDL_LoadObject(path.c_str());
  if (handle == nullptr) {
    result.error = "cannot load " + path + ": " + load_failure(path);
    return result;
  }
  std::string missing;
  // The slot's own type supplies the cast, so one lambda serves functions of every signature. A
  // missing symbol does not stop the walk; the first missing name is the one reported.
  auto resolve = [&](auto& slot, const char* name) {
    SDL_FunctionPointer symbol = SDL_LoadFunction(handle, name);
    if (symbol == nullptr && missing.empty()) {
      missing = name;
    }
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
  };
#define DOREDO_WGPU_RESOLVE(ret, name, params) resolve(result.api.name, #name);
  DOREDO_WGPU_FUNCTIONS(DOREDO_WGPU_RESOLVE)
#undef DOREDO_WGPU_RESOLVE
  if (!missing.empty()) {
    result.error = path + " lacks the entry point " + missing;
    // The pointers already found would lead into code that is no longer mapped once the library is
    // unloaded, so the table is emptied along with it.
    result.api = Api{};
    SDL_UnloadObject(handle);
    return result;
  }
  // Optional: its absence is not counted among the missing names, so the pointer may be null after
  // a successful load and has to be tested before use. The symbol is a C++ function taking a
  // reference to wgpu::Device, which is passed as the address of an object holding just the device
  // handle; hence the pointer parameter.
  result.api.performIdleTasks =
      reinterpret_cast<void (*)(const WGPUDevice*)>(SDL_LoadFunction(handle, kPerformIdleTasksSymbol));
  result.handle = handle;
  return result;
}

// Gives the table, or null with the reason in error when that is not null. Threads arriving during
// the first call wait for it to finish. A failure is remembered as well: later calls return the
// same text and do not try again.
const Api* try_api(std::string* error) {
  ProcessApi& state = process_api();
  std::call_once(state.once, [&state] {
    std::string besideProgram;
    const std::string folder = program_folder();
    if (!folder.empty()) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / kLibraryFileName;
      std::error_code ec;
      // The error_code form does not throw; a folder that cannot be examined counts as having no
      // library.
      if (std::filesystem::exists(candidate, ec)) {
        state.loaded = load_api(candidate.string());
        if (state.loaded.error.empty()) {
          return;
        }
        // Kept so that a failure of both attempts is told in full, as "cannot load
        // /app/libwebgpu_wrapper.so: reason; cannot load libwebgpu_wrapper.so: reason". If the
        // second attempt succeeds, this text is dropped.
        besideProgram = state.loaded.error + "; ";
      }
    }
    // Replaces the whole result of the first attempt, its error included, so success here leaves
    // the error empty.
    state.loaded = load_api(VASK_DAWN_LIBRARY);
    if (!state.loaded.error.empty()) {
      state.loaded.error = besideProgram + state.loaded.error;
    }
  });
  if (!state.loaded.error.empty()) {
    if (error != nullptr) {
      *error = state.loaded.error;
    }
    return nullptr;
  }
  return &state.loaded.api;
}

// Neither loads nor checks: before try_api has returned a table, or after it has returned null,
// there are no entry points here to call.
const Api& api() { return process_api().loaded.api; }

std::string to_string(WGPUStringView view) {
  // Null data gives an empty string whatever the length says, since a std::string must not be
  // built from a null pointer.
  if (view.data == nullptr) {
    return {};
  }
  // This length marks text that ends in a NUL. With any other, exactly that many bytes are taken
  // and no terminator is needed: "abcdef" with length 3 gives "abc".
  if (view.length == WGPU_STRLEN) {
    return std::string(view.data);
  }
  return std::string(view.data, view.length);
}

// Asks for nothing in particular: a limit left undefined takes its default when a device is
// requested. Zero is not the same, being read as a real value, so each field is set by name; a
// field added to the struct would stay 0 until it is listed here too.
WGPULimits undefined_limits() {
  WGPULimits limits{};
  limits.maxTextureDimension1D = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxTextureDimension2D = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxTextureDimension3D = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxTextureArrayLayers = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxBindGroups = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxBindGroupsPlusVertexBuffers = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxBindingsPerBindGroup = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxDynamicUniformBuffersPerPipelineLayout = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxDynamicStorageBuffersPerPipelineLayout = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxSampledTexturesPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxSamplersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxStorageBuffersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxStorageTexturesPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxUniformBuffersPerShaderStage = WGPU_LIMIT_U32_UNDEFINED;
  // The byte sizes are 64-bit fields with a marker of their own; the 32-bit one stored here would
  // read as a real limit of 4294967295.
  limits.maxUniformBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
  limits.maxStorageBufferBindingSize = WGPU_LIMIT_U64_UNDEFINED;
  limits.minUniformBufferOffsetAlignment = WGPU_LIMIT_U32_UNDEFINED;
  limits.minStorageBufferOffsetAlignment = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxVertexBuffers = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxBufferSize = WGPU_LIMIT_U64_UNDEFINED;
  limits.maxVertexAttributes = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxVertexBufferArrayStride = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxInterStageShaderVariables = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxColorAttachments = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxColorAttachmentBytesPerSample = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxComputeWorkgroupStorageSize = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxComputeInvocationsPerWorkgroup = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxComputeWorkgroupSizeX = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxComputeWorkgroupSizeY = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxComputeWorkgroupSizeZ = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxComputeWorkgroupsPerDimension = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxImmediateSize = WGPU_LIMIT_U32_UNDEFINED;
  return limits;
}

WGPUCompatibilityModeLimits undefined_compatibility_limits() {
  WGPUCompatibilityModeLimits limits{};
  // The library recognises a chained struct by its sType, so this must be set before the struct is
  // hung on another's nextInChain.
  limits.chain.sType = WGPUSType_CompatibilityModeLimits;
  limits.maxStorageBuffersInVertexStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxStorageTexturesInVertexStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxStorageBuffersInFragmentStage = WGPU_LIMIT_U32_UNDEFINED;
  limits.maxStorageTexturesInFragmentStage = WGPU_LIMIT_U32_UNDEFINED;
  return limits;
}

// Zeros would not do as defaults: a sample count of 0 is invalid, and a mask of 0 would discard
// every sample.
WGPUMultisampleState default_multisample() {
  WGPUMultisampleState state{};
  state.count = 1;
  state.mask = 0xFFFFFFFFu;
  return state;
}

// The source is passed with its length, so it needs no terminator. As WebGPU reports errors,
// mistakes in the shader go to the device's error handling; a module returned here is no proof
// that the source compiled.
WGPUShaderModule create_wgsl_module(WGPUDevice device, std::string_view source, const char* label) {
  WGPUShaderSourceWGSL wgsl{};
  wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
  wgsl.code = {source.data(), source.size()};
  WGPUShaderModuleDescriptor desc{};
  // The descriptor has no field for the source itself; the chained struct carries it, and its
  // sType says that it is WGSL. Both are locals, which need to last only until the create call
  // returns.
  desc.nextInChain = &wgsl.chain;
  desc.label = string_view(label);
  return api().wgpuDeviceCreateShaderModule(device, &desc);
}

// The group becomes index 0, so shaders used with this layout can bind resources in @group(0)
// only.
WGPUPipelineLayout create_single_group_layout(WGPUDevice device, WGPUBindGroupLayout group) {
  const WGPUBindGroupLayout layouts[1] = {group};
  WGPUPipelineLayoutDescriptor desc{};
  desc.bindGroupLayoutCount = 1;
  desc.bindGroupLayouts = layouts;
  return api().wgpuDeviceCreatePipelineLayout(device, &desc);
}

WGPURenderPipeline create_covering_pipeline(WGPUDevice device, WGPUShaderModule module, WGPUPipelineLayout layout,
                                            WGPUTextureFormat format, const char* label) {
  // A string_view must not be built from a null pointer, hence the test on the label. No fragment
  // module is named, so the vertex module serves both stages; whatever else is left out keeps the
  // defaults of PipelineParts.
  const PipelineParts parts{.label = label != nullptr ? std::string_view(label) : std::string_view(),
                            .layout = layout,
                            .vertexModule = module,
                            .format = format};
  return create_render_pipeline(device, parts);
}

// The finished descriptor points at this object's own fragment_ and target_, so a memberwise copy
// would still point into the original. The label, entry names, buffers and depth state are
// likewise referred to and not copied, and must outlive its use.
PipelineDescriptor::PipelineDescriptor(const PipelineParts& parts) {
  target_.format = parts.format;
  target_.blend = parts.blend;
  target_.writeMask = parts.writeMask;
  // One module may hold both entry points; a separate fragment module is used only when it is
  // given.
  fragment_.module = parts.fragmentModule != nullptr ? parts.fragmentModule : parts.vertexModule;
  fragment_.entryPoint = string_view(parts.fragmentEntry);
  fragment_.targetCount = 1;
  fragment_.targets = &target_;
  desc_.label = string_view(parts.label);
  desc_.layout = parts.layout;
  desc_.vertex.module = parts.vertexModule;
  desc_.vertex.entryPoint = string_view(parts.vertexEntry);
  desc_.vertex.bufferCount = parts.bufferCount;
  desc_.vertex.buffers = parts.buffers;
  desc_.primitive.topology = parts.topology;
  desc_.primitive.frontFace = parts.frontFace;
  desc_.primitive.cullMode = parts.cullMode;
  desc_.depthStencil = parts.depthStencil;
  // The default comes first for its full mask; only the count is then replaced by the caller's.
  desc_.multisample = default_multisample();
  desc_.multisample.count = parts.sampleCount;
  desc_.fragment = &fragment_;
}

WGPURenderPipeline create_render_pipeline(WGPUDevice device, const PipelineParts& parts) {
  // Kept as a local for the length of the call, because get() refers to the object's own members.
  const PipelineDescriptor desc(parts);
  return api().wgpuDeviceCreateRenderPipeline(device, &desc.get());
}

// Clears to transparent black and keeps the result. A pass that has to draw over what the view
// already holds must change loadOp to load.
WGPURenderPassColorAttachment color_attachment(WGPUTextureView view) {
  WGPURenderPassColorAttachment attachment{};
  attachment.view = view;
  // Needed for a view that is not 3D: the 0 left by the initialiser would name a slice, which
  // WebGPU refuses for such views.
  attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  attachment.loadOp = WGPULoadOp_Clear;
  attachment.storeOp = WGPUStoreOp_Store;
  attachment.clearValue = WGPUColor{0.0, 0.0, 0.0, 0.0};
  return attachment;
}

WGPUSamplerDescriptor linear_sampler_descriptor(const char* label) {
  WGPUSamplerDescriptor desc{};
  desc.label = string_view(label);
  desc.addressModeU = WGPUAddressMode_ClampToEdge;
  desc.addressModeV = WGPUAddressMode_ClampToEdge;
  desc.addressModeW = WGPUAddressMode_ClampToEdge;
  desc.magFilter = WGPUFilterMode_Linear;
  desc.minFilter = WGPUFilterMode_Linear;
  desc.mipmapFilter = WGPUMipmapFilterMode_Linear;
  desc.lodMinClamp = 0.0f;
  // Higher than any mip level a texture can have, so the whole chain is open to sampling; left at
  // 0 it would hold sampling to the base level.
  desc.lodMaxClamp = 1000.0f;
  // Undefined makes this an ordinary filtering sampler and not a comparison one.
  desc.compare = WGPUCompareFunction_Undefined;
  // 1 means no anisotropic filtering; the 0 from the initialiser is not a valid value.
  desc.maxAnisotropy = 1;
  return desc;
}

WGPUTextureViewDescriptor full_view_descriptor(const char* label) {
  WGPUTextureViewDescriptor desc{};
  desc.label = string_view(label);
  desc.format = WGPUTextureFormat_Undefined;  // the texture's own
  // Worked out from the texture: a 2D texture with one layer is viewed as 2D, one with several
  // layers as a 2D array. A shader expecting a cube, or a plain 2D view of one layer, needs this
  // set.
  desc.dimension = WGPUTextureViewDimension_Undefined;
  desc.baseMipLevel = 0;
  // Means all the levels from the base on, as the layer count below does for layers; a count of 0
  // would be an empty range.
  desc.mipLevelCount = WGPU_MIP_LEVEL_COUNT_UNDEFINED;
  desc.baseArrayLayer = 0;
  desc.arrayLayerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED;
  desc.aspect = WGPUTextureAspect_All;
  desc.usage = WGPUTextureUsage_None;  // the texture's own
  return desc;
}

// ---- Names -----------------------------------------------------------------------------------

std::string_view backend_type_name(WGPUBackendType value) {
  // A value without a case gives "", which differs from the named value "Undefined", so a caller
  // can tell an unlisted number from an unset one. The other name functions below treat unlisted
  // values the same way. The views refer to literals and stay valid throughout the run.
  switch (value) {
    case WGPUBackendType_Undefined: return "Undefined";
    case WGPUBackendType_Null: return "Null";
    case WGPUBackendType_WebGPU: return "WebGPU";
    case WGPUBackendType_D3D11: return "D3D11";
    case WGPUBackendType_D3D12: return "D3D12";
    case WGPUBackendType_Metal: return "Metal";
    case WGPUBackendType_Vulkan: return "Vulkan";
    case WGPUBackendType_OpenGL: return "OpenGL";
    case WGPUBackendType_OpenGLES: return "OpenGLES";
    default: return "";
  }
}

std::string_view adapter_type_name(WGPUAdapterType value) {
  switch (value) {
    case WGPUAdapterType_DiscreteGPU: return "DiscreteGPU";
    case WGPUAdapterType_IntegratedGPU: return "IntegratedGPU";
    case WGPUAdapterType_CPU: return "CPU";
    // Unknown is an answer the library itself can give, hence a name and not "".
    case WGPUAdapterType_Unknown: return "Unknown";
    default: return "";
  }
}

std::string_view feature_level_name(WGPUFeatureLevel value) {
  switch (value) {
    case WGPUFeatureLevel_Undefined: return "Undefined";
    case WGPUFeatureLevel_Compatibility: return "Compatibility";
    case WGPUFeatureLevel_Core: return "Core";
    default: return "";
  }
}

std::string_view power_preference_name(WGPUPowerPreference value) {
  switch (value) {
    case WGPUPowerPreference_Undefined: return "Undefined";
    case WGPUPowerPreference_LowPower: return "LowPower";
    case WGPUPowerPreference_HighPerformance: return "HighPerformance";
    default: return "";
  }
}

std::string_view feature_name(WGPUFeatureName value) {
  // Which features exist depends on the library's version and the adapter, so "" must be expected
  // here; a new feature gets a name only when a case is added.
  switch (value) {
    case WGPUFeatureName_DepthClipControl: return "DepthClipControl";
    case WGPUFeatureName_Depth32FloatStencil8: return "Depth32FloatStencil8";
    case WGPUFeatureName_TimestampQuery: return "TimestampQuery";
    case WGPUFeatureName_TextureCompressionBC: return "TextureCompressionBC";
    case WGPUFeatureName_TextureCompressionBCSliced3D: return "TextureCompressionBCSliced3D";
    case WGPUFeatureName_TextureCompressionETC2: return "TextureCompressionETC2";
    case WGPUFeatureName_TextureCompressionASTC: return "TextureCompressionASTC";
    case WGPUFeatureName_TextureCompressionASTCSliced3D: return "TextureCompressionASTCSliced3D";
    case WGPUFeatureName_IndirectFirstInstance: return "IndirectFirstInstance";
    case WGPUFeatureName_ShaderF16: return "ShaderF16";
    case WGPUFeatureName_RG11B10UfloatRenderable: return "RG11B10UfloatRenderable";
    case WGPUFeatureName_BGRA8UnormStorage: return "BGRA8UnormStorage";
    case WGPUFeatureName_Float32Filterable: return "Float32Filterable";
    case WGPUFeatureName_Float32Blendable: return "Float32Blendable";
    case WGPUFeatureName_ClipDistances: return "ClipDistances";
    case WGPUFeatureName_DualSourceBlending: return "DualSourceBlending";
    case WGPUFeatureName_Subgroups: return "Subgroups";
    case WGPUFeatureName_CoreFeaturesAndLimits: return "CoreFeaturesAndLimits";
    case WGPUFeatureName_DawnInternalUsages: return "DawnInternalUsages";
    case WGPUFeatureName_DawnMultiPlanarFormats: return "DawnMultiPlanarFormats";
    case WGPUFeatureName_DawnNative: return "DawnNative";
    case WGPUFeatureName_ChromiumExperimentalTimestampQueryInsidePasses:
      return "ChromiumExperimentalTimestampQueryInsidePasses";
    case WGPUFeatureName_ImplicitDeviceSynchronization: return "ImplicitDeviceSynchronization";
    case WGPUFeatureName_TransientAttachments: return "TransientAttachments";
    case WGPUFeatureName_MSAARenderToSingleSampled: return "MSAARenderToSingleSampled";
    case WGPUFeatureName_Unorm16TextureFormats: return "Unorm16TextureFormats";
    case WGPUFeatureName_Snorm16TextureFormats: return "Snorm16TextureFormats";
    case WGPUFeatureName_AdapterPropertiesMemoryHeaps: return "AdapterPropertiesMemoryHeaps";
    case WGPUFeatureName_AdapterPropertiesVk: return "AdapterPropertiesVk";
    case WGPUFeatureName_R8UnormStorage: return "R8UnormStorage";
    case WGPUFeatureName_DawnFormatCapabilities: return "DawnFormatCapabilities";
    case WGPUFeatureName_Norm16TextureFormats: return "Norm16TextureFormats";
    case WGPUFeatureName_SharedTextureMemoryOpaqueFD: return "SharedTextureMemoryOpaqueFD";
    case WGPUFeatureName_DawnLoadResolveTexture: return "DawnLoadResolveTexture";
    case WGPUFeatureName_DawnPartialLoadResolveTexture: return "DawnPartialLoadResolveTexture";
    case WGPUFeatureName_MultiDrawIndirect: return "MultiDrawIndirect";
    case WGPUFeatureName_FlexibleTextureViews: return "FlexibleTextureViews";
    case WGPUFeatureName_TextureFormatsTier1: return "TextureFormatsTier1";
    default: return "";
  }
}

std::string_view texture_format_name(WGPUTextureFormat value) {
  // Only the formats a surface or a render target of this program can have are named.
  switch (value) {
    // An unset format is named, while a format outside this list gives "", so an empty name does
    // not mean that there is no format.
    case WGPUTextureFormat_Undefined: return "Undefined";
    case WGPUTextureFormat_R8Unorm: return "R8Unorm";
    case WGPUTextureFormat_RG8Unorm: return "RG8Unorm";
    case WGPUTextureFormat_R32Float: return "R32Float";
    case WGPUTextureFormat_RGBA8Unorm: return "RGBA8Unorm";
    case WGPUTextureFormat_RGBA8UnormSrgb: return "RGBA8UnormSrgb";
    case WGPUTextureFormat_BGRA8Unorm: return "BGRA8Unorm";
    case WGPUTextureFormat_BGRA8UnormSrgb: return "BGRA8UnormSrgb";
    case WGPUTextureFormat_RGB10A2Unorm: return "RGB10A2Unorm";
    case WGPUTextureFormat_RG11B10Ufloat: return "RG11B10Ufloat";
    case WGPUTextureFormat_RGBA16Float: return "RGBA16Float";
    case WGPUTextureFormat_RGBA32Float: return "RGBA32Float";
    case WGPUTextureFormat_Stencil8: return "Stencil8";
    case WGPUTextureFormat_Depth16Unorm: return "Depth16Unorm";
    case WGPUTextureFormat_Depth24Plus: return "Depth24Plus";
    case WGPUTextureFormat_Depth24PlusStencil8: return "Depth24PlusStencil8";
    case WGPUTextureFormat_Depth32Float: return "Depth32Float";
    case WGPUTextureFormat_Depth32FloatStencil8: return "Depth32FloatStencil8";
    default: return "";
  }
}

std::string_view present_mode_name(WGPUPresentMode value) {
  switch (value) {
    case WGPUPresentMode_Undefined: return "Undefined";
    case WGPUPresentMode_Fifo: return "Fifo";
    case WGPUPresentMode_FifoRelaxed: return "FifoRelaxed";
    case WGPUPresentMode_Immediate: return "Immediate";
    case WGPUPresentMode_Mailbox: return "Mailbox";
    default: return "";
  }
}

std::string_view status_name(WGPUStatus value) {
  switch (value) {
    case WGPUStatus_Success: return "Success";
    case WGPUStatus_Error: return "Error";
    default: return "";
  }
}

std::string_view wait_status_name(WGPUWaitStatus value) {
  switch (value) {
    case WGPUWaitStatus_Success: return "Success";
    // TimedOut is kept apart from Error: the wait ended before the futures completed, which is no
    // failure of the work itself.
    case WGPUWaitStatus_TimedOut: return "TimedOut";
    case WGPUWaitStatus_Error: return "Error";
    default: return "";
  }
}

std::string_view request_adapter_status_name(WGPURequestAdapterStatus value) {
  switch (value) {
    case WGPURequestAdapterStatus_Success: return "Success";
    case WGPURequestAdapterStatus_CallbackCancelled: return "CallbackCancelled";
    case WGPURequestAdapterStatus_Unavailable: return "Unavailable";
    case WGPURequestAdapterStatus_Error: return "Error";
    default: return "";
  }
}

std::string_view surface_texture_status_name(WGPUSurfaceGetCurrentTextureStatus value) {
  switch (value) {
    case WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal: return "SuccessOptimal";
    // Suboptimal still comes with a texture that can be drawn to, though the surface no longer
    // matches it perfectly. The statuses after it bring no texture for the frame.
    case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal: return "SuccessSuboptimal";
    case WGPUSurfaceGetCurrentTextureStatus_Timeout: return "Timeout";
    case WGPUSurfaceGetCurrentTextureStatus_Outdated: return "Outdated";
    case WGPUSurfaceGetCurrentTextureStatus_Lost: return "Lost";
    case WGPUSurfaceGetCurrentTextureStatus_Error: return "Error";
    default: return "";
  }
}

}  // namespace doredo::webgpu
