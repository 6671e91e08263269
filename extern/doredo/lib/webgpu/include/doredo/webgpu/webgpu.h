/* The C interface of the WebGPU library we load at run time (Dawn, built as
 * libwebgpu_wrapper.so). No header ships with that build, so the handles, enumerations,
 * records and callback types the program uses are declared here, matching that build's
 * ABI: record layouts follow the library's own debug information, the Dawn chain types and
 * feature values were read from the library itself, and the exercise test checks the rest
 * by drawing, computing and copying through them. Only what the platform calls is declared.
 *
 * Entry points are not declared as functions: the library is opened at run time and every
 * entry point is resolved into one table (doredo/webgpu/api.hpp). */
#ifndef DOREDO_WEBGPU_WEBGPU_H
#define DOREDO_WEBGPU_WEBGPU_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles -------------------------------------------------------------------------- */

typedef struct WGPUAdapterImpl* WGPUAdapter;
/* These handle types point to structs that are declared here but not defined, so the program can
   only pass them around and compare them with null. Each has its own struct tag, which lets the
   compiler reject a WGPUSampler where a WGPUTexture is expected; plain void pointers would let
   that through. */
typedef struct WGPUBindGroupImpl* WGPUBindGroup;
typedef struct WGPUBindGroupLayoutImpl* WGPUBindGroupLayout;
typedef struct WGPUBufferImpl* WGPUBuffer;
typedef struct WGPUCommandBufferImpl* WGPUCommandBuffer;
typedef struct WGPUCommandEncoderImpl* WGPUCommandEncoder;
typedef struct WGPUComputePassEncoderImpl* WGPUComputePassEncoder;
typedef struct WGPUComputePipelineImpl* WGPUComputePipeline;
typedef struct WGPUDeviceImpl* WGPUDevice;
typedef struct WGPUInstanceImpl* WGPUInstance;
typedef struct WGPUPipelineLayoutImpl* WGPUPipelineLayout;
typedef struct WGPUQuerySetImpl* WGPUQuerySet;
typedef struct WGPUQueueImpl* WGPUQueue;
typedef struct WGPURenderPassEncoderImpl* WGPURenderPassEncoder;
typedef struct WGPURenderPipelineImpl* WGPURenderPipeline;
typedef struct WGPUSamplerImpl* WGPUSampler;
typedef struct WGPUShaderModuleImpl* WGPUShaderModule;
typedef struct WGPUSurfaceImpl* WGPUSurface;
typedef struct WGPUTextureImpl* WGPUTexture;
typedef struct WGPUTextureViewImpl* WGPUTextureView;

/* Four bytes wide, unlike the one-byte C++ bool. Swapping in bool would often leave the next
   field's offset unchanged: minBindingSize in WGPUBufferBindingLayout would still sit at 16 after
   a bool at 12. The library would then read three padding bytes as part of the flag. */
typedef uint32_t WGPUBool;

/* "Not set" values of optional numbers and sizes. */
#define WGPU_LIMIT_U32_UNDEFINED UINT32_MAX
/* The marker is all ones rather than zero, so a zero-filled WGPULimits does not mean "defaults":
   each zero is read as a requested value. Fields without a wish have to be filled with the marker
   of their own width, 32 or 64 bits. */
#define WGPU_LIMIT_U64_UNDEFINED UINT64_MAX
/* As a binding size it means "from the offset to the end of the buffer": with a 1024-byte buffer
   and offset 256, 768 bytes are bound. */
#define WGPU_WHOLE_SIZE UINT64_MAX
/* Typed by size_t, as mapping ranges are, while WGPU_WHOLE_SIZE is a 64-bit number. The two have
   the same value only where size_t is 64 bits wide, which the layout guard at the end requires. */
#define WGPU_WHOLE_MAP_SIZE SIZE_MAX
#define WGPU_STRLEN SIZE_MAX
/* For bytesPerRow and rowsPerImage in WGPUTexelCopyBufferLayout. A stride may be left unset only
   when the copy does not need it: bytesPerRow for a single row of blocks, rowsPerImage for a
   single image. */
#define WGPU_COPY_STRIDE_UNDEFINED UINT32_MAX
#define WGPU_DEPTH_SLICE_UNDEFINED UINT32_MAX
/* In a view it selects the levels from baseMipLevel to the last: a texture with 5 levels and a
   base of 2 gives a view of 3. A count of 0 is not a synonym; it is an invalid view. */
#define WGPU_MIP_LEVEL_COUNT_UNDEFINED UINT32_MAX
/* What it resolves to depends on the view's dimension: 1 layer for a 2D view, 6 for a cube, and
   the layers left after baseArrayLayer for the array kinds. */
#define WGPU_ARRAY_LAYER_COUNT_UNDEFINED UINT32_MAX

/* ---- Enumerations --------------------------------------------------------------------- */
/* Every enumeration is 32 bits wide in the records; the Force32 value pins that. Success is
 * 1 in every status enumeration. */

typedef enum WGPUSType {
  /* These tags say which record stands behind a WGPUChainedStruct pointer. The library casts by
     the tag alone, so a record chained with another record's tag is read with the wrong layout,
     and the C compiler cannot notice. */
  WGPUSType_ShaderSourceSPIRV = 0x00000001,
  WGPUSType_ShaderSourceWGSL = 0x00000002,
  WGPUSType_SurfaceSourceWindowsHWND = 0x00000005,
  WGPUSType_SurfaceSourceXlibWindow = 0x00000006,
  WGPUSType_SurfaceSourceWaylandSurface = 0x00000007,
  WGPUSType_SurfaceSourceXCBWindow = 0x00000009,
  /* The upper 16 bits number a block and the lower 16 count within it: 0x0002 holds the
     compatibility-mode records and 0x0005 Dawn's own. The blocks have gaps (0x00050007 is followed
     here by 0x0005000A), so the values must stay written out rather than be left to count up. */
  WGPUSType_CompatibilityModeLimits = 0x00020000,
  WGPUSType_TextureBindingViewDimensionDescriptor = 0x00020001,
  WGPUSType_DawnInstanceDescriptor = 0x00050006,
  WGPUSType_DawnCacheDeviceDescriptor = 0x00050007,
  WGPUSType_DawnTogglesDescriptor = 0x0005000A,
  WGPUSType_Force32 = 0x7FFFFFFF
} WGPUSType;

typedef enum WGPUStatus {
  /* Because success is 1, a status variable that was zeroed and then not written by any call or
     callback matches none of the named values and cannot be mistaken for success. It also means
     that a plain truth test is wrong: Error is nonzero too. */
  WGPUStatus_Success = 0x00000001,
  WGPUStatus_Error = 0x00000002,
  WGPUStatus_Force32 = 0x7FFFFFFF
} WGPUStatus;

typedef enum WGPUWaitStatus {
  /* Success says that at least one of the futures waited for has finished; which one is told by
     the completed flag of its WGPUFutureWaitInfo. TimedOut is an ordinary outcome of a bounded
     wait, and the work goes on, so memory its callback uses has to stay alive. */
  WGPUWaitStatus_Success = 0x00000001,
  WGPUWaitStatus_TimedOut = 0x00000002,
  WGPUWaitStatus_Error = 0x00000003,
  WGPUWaitStatus_Force32 = 0x7FFFFFFF
} WGPUWaitStatus;

typedef enum WGPUCallbackMode {
  /* Fires only inside wgpuInstanceWaitAny. */
  WGPUCallbackMode_WaitAnyOnly = 0x00000001,
  /* Fires only inside wgpuInstanceProcessEvents (not wgpuDeviceTick). */
  WGPUCallbackMode_AllowProcessEvents = 0x00000002,
  /* May fire on any thread, also synchronously inside the call that starts the work. */
  WGPUCallbackMode_AllowSpontaneous = 0x00000003,
  WGPUCallbackMode_Force32 = 0x7FFFFFFF
} WGPUCallbackMode;

typedef enum WGPURequestAdapterStatus {
  /* Equal names have different numbers from one status enumeration to the next: Error is 4 here, 3
     in WGPURequestDeviceStatus and 2 in WGPUStatus. Compare a status with the constants of its own
     type and do not cast between them. */
  WGPURequestAdapterStatus_Success = 0x00000001,
  WGPURequestAdapterStatus_CallbackCancelled = 0x00000002,
  WGPURequestAdapterStatus_Unavailable = 0x00000003,
  WGPURequestAdapterStatus_Error = 0x00000004,
  WGPURequestAdapterStatus_Force32 = 0x7FFFFFFF
} WGPURequestAdapterStatus;

typedef enum WGPURequestDeviceStatus {
  WGPURequestDeviceStatus_Success = 0x00000001,
  /* Cancelled means that the callback was run without a result because the instance went away
     first. The callback still runs, so whatever its userdata owns can be released there as on the
     other paths. */
  WGPURequestDeviceStatus_CallbackCancelled = 0x00000002,
  WGPURequestDeviceStatus_Error = 0x00000003,
  WGPURequestDeviceStatus_Force32 = 0x7FFFFFFF
} WGPURequestDeviceStatus;

typedef enum WGPUMapAsyncStatus {
  WGPUMapAsyncStatus_Success = 0x00000001,
  WGPUMapAsyncStatus_CallbackCancelled = 0x00000002,
  WGPUMapAsyncStatus_Error = 0x00000003,
  /* The map was given up because the buffer was unmapped or destroyed while the request was
     pending. This is what tear-down during a pending readback produces, as opposed to Error, which
     reports a request that was not valid. */
  WGPUMapAsyncStatus_Aborted = 0x00000004,
  WGPUMapAsyncStatus_Force32 = 0x7FFFFFFF
} WGPUMapAsyncStatus;

typedef enum WGPUQueueWorkDoneStatus {
  WGPUQueueWorkDoneStatus_Success = 0x00000001,
  WGPUQueueWorkDoneStatus_CallbackCancelled = 0x00000002,
  WGPUQueueWorkDoneStatus_Error = 0x00000003,
  WGPUQueueWorkDoneStatus_Force32 = 0x7FFFFFFF
} WGPUQueueWorkDoneStatus;

typedef enum WGPUPopErrorScopeStatus {
  WGPUPopErrorScopeStatus_Success = 0x00000001,
  WGPUPopErrorScopeStatus_CallbackCancelled = 0x00000002,
  WGPUPopErrorScopeStatus_Error = 0x00000003,
  WGPUPopErrorScopeStatus_Force32 = 0x7FFFFFFF
} WGPUPopErrorScopeStatus;

typedef enum WGPUCompilationInfoRequestStatus {
  /* There is no error value here, since this is the status of asking for the messages and not of
     the compilation. A shader that failed to compile can still give Success, with
     WGPUCompilationMessageType_Error among its messages. */
  WGPUCompilationInfoRequestStatus_Success = 0x00000001,
  WGPUCompilationInfoRequestStatus_CallbackCancelled = 0x00000002,
  WGPUCompilationInfoRequestStatus_Force32 = 0x7FFFFFFF
} WGPUCompilationInfoRequestStatus;

typedef enum WGPUCompilationMessageType {
  WGPUCompilationMessageType_Error = 0x00000001,
  WGPUCompilationMessageType_Warning = 0x00000002,
  WGPUCompilationMessageType_Info = 0x00000003,
  WGPUCompilationMessageType_Force32 = 0x7FFFFFFF
} WGPUCompilationMessageType;

typedef enum WGPUSurfaceGetCurrentTextureStatus {
  /* The first two values come with a texture, the others without one. That is why
     handle_surface_status takes hasTexture beside the status. */
  WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 0x00000001,
  /* The texture can be drawn to and presented, but the surface no longer matches its configuration
     in the best way; configuring it again can wait until after this frame. */
  WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 0x00000002,
  WGPUSurfaceGetCurrentTextureStatus_Timeout = 0x00000003,
  /* Outdated means the surface has changed too much for its present configuration, for example in
     size, and needs configuring again. Lost goes further: the surface object itself has to be made
     again. */
  WGPUSurfaceGetCurrentTextureStatus_Outdated = 0x00000004,
  WGPUSurfaceGetCurrentTextureStatus_Lost = 0x00000005,
  WGPUSurfaceGetCurrentTextureStatus_Error = 0x00000006,
  WGPUSurfaceGetCurrentTextureStatus_Force32 = 0x7FFFFFFF
} WGPUSurfaceGetCurrentTextureStatus;

typedef enum WGPUErrorType {
  /* The type reported when a popped error scope caught nothing. As it is 1 and not 0, the test for
     "no error" has to compare with this constant. */
  WGPUErrorType_NoError = 0x00000001,
  WGPUErrorType_Validation = 0x00000002,
  WGPUErrorType_OutOfMemory = 0x00000003,
  WGPUErrorType_Internal = 0x00000004,
  WGPUErrorType_Unknown = 0x00000005,
  WGPUErrorType_Force32 = 0x7FFFFFFF
} WGPUErrorType;

typedef enum WGPUErrorFilter {
  /* The filters are numbered one lower than the matching WGPUErrorType: Validation is 1 here and 2
     there, OutOfMemory 2 and 3, Internal 3 and 4. A cast between the two types would therefore
     pick the neighbouring kind. */
  WGPUErrorFilter_Validation = 0x00000001,
  WGPUErrorFilter_OutOfMemory = 0x00000002,
  WGPUErrorFilter_Internal = 0x00000003,
  WGPUErrorFilter_Force32 = 0x7FFFFFFF
} WGPUErrorFilter;

typedef enum WGPUDeviceLostReason {
  WGPUDeviceLostReason_Unknown = 0x00000001,
  /* The program's own doing: the device was destroyed. Code that handles a lost device has to tell
     this apart from Unknown, or an ordinary shutdown would look like a driver reset. */
  WGPUDeviceLostReason_Destroyed = 0x00000002,
  WGPUDeviceLostReason_CallbackCancelled = 0x00000003,
  /* A failed device request is also reported through the lost callback, so that callback can run
     for a device the program did not receive. */
  WGPUDeviceLostReason_FailedCreation = 0x00000004,
  WGPUDeviceLostReason_Force32 = 0x7FFFFFFF
} WGPUDeviceLostReason;

typedef enum WGPULoggingType {
  /* Numbered by rising severity, so a threshold can be applied by comparing numbers: a filter of
     "at least Warning" keeps 3 and 4 and drops 1 and 2. */
  WGPULoggingType_Verbose = 0x00000001,
  WGPULoggingType_Info = 0x00000002,
  WGPULoggingType_Warning = 0x00000003,
  WGPULoggingType_Error = 0x00000004,
  WGPULoggingType_Force32 = 0x7FFFFFFF
} WGPULoggingType;

typedef enum WGPUBackendType {
  /* In WGPURequestAdapterOptions this leaves the choice of back end to the library. It is not the
     same as Null, which is 1 and names an actual back end that draws nothing. */
  WGPUBackendType_Undefined = 0x00000000,
  WGPUBackendType_Null = 0x00000001,
  WGPUBackendType_WebGPU = 0x00000002,
  WGPUBackendType_D3D11 = 0x00000003,
  WGPUBackendType_D3D12 = 0x00000004,
  WGPUBackendType_Metal = 0x00000005,
  WGPUBackendType_Vulkan = 0x00000006,
  WGPUBackendType_OpenGL = 0x00000007,
  WGPUBackendType_OpenGLES = 0x00000008,
  WGPUBackendType_Force32 = 0x7FFFFFFF
} WGPUBackendType;

typedef enum WGPUAdapterType {
  WGPUAdapterType_DiscreteGPU = 0x00000001,
  WGPUAdapterType_IntegratedGPU = 0x00000002,
  /* A software renderer that runs on the processor. Such an adapter can satisfy a request like a
     hardware one, so a caller who does not want it has to look at the type in WGPUAdapterInfo. */
  WGPUAdapterType_CPU = 0x00000003,
  /* Unknown is 4, not 0, so zeroing a record does not set it; AdapterInfo in gpu.hpp names it
     explicitly as its default. */
  WGPUAdapterType_Unknown = 0x00000004,
  WGPUAdapterType_Force32 = 0x7FFFFFFF
} WGPUAdapterType;

typedef enum WGPUFeatureLevel {
  WGPUFeatureLevel_Undefined = 0x00000000,
  /* The reduced level for older graphics interfaces such as OpenGL ES. A device of this level can
     lack abilities that Core promises, which is what WGPUCompatibilityModeLimits and the
     CoreFeaturesAndLimits feature describe. */
  WGPUFeatureLevel_Compatibility = 0x00000001,
  WGPUFeatureLevel_Core = 0x00000002,
  WGPUFeatureLevel_Force32 = 0x7FFFFFFF
} WGPUFeatureLevel;

typedef enum WGPUPowerPreference {
  WGPUPowerPreference_Undefined = 0x00000000,
  /* A hint for machines with more than one GPU, not a filter: the adapter that comes back may be
     of the other kind. */
  WGPUPowerPreference_LowPower = 0x00000001,
  WGPUPowerPreference_HighPerformance = 0x00000002,
  WGPUPowerPreference_Force32 = 0x7FFFFFFF
} WGPUPowerPreference;

/* The core range and the Dawn range (0x5xxxx) as this build numbers them; it knows no
 * texture-component-swizzle feature. */
typedef enum WGPUFeatureName {
  /* A feature that the adapter offers is still off until it is listed in requiredFeatures of the
     device descriptor, and listing one that the adapter does not offer makes the device request
     fail. The list therefore has to be chosen from what the adapter reports, as select_features
     does with its offered array. */
  WGPUFeatureName_DepthClipControl = 0x00000001,
  WGPUFeatureName_Depth32FloatStencil8 = 0x00000002,
  /* Needed before a query set of type WGPUQueryType_Timestamp can be made, and so for any
     WGPUPassTimestampWrites. */
  WGPUFeatureName_TimestampQuery = 0x00000003,
  /* Unlocks the BC texture formats, 0x2C to 0x39 below. The ETC2 and ASTC families each have a
     feature of their own, and a GPU commonly offers some of the three but not all. */
  WGPUFeatureName_TextureCompressionBC = 0x00000004,
  WGPUFeatureName_TextureCompressionBCSliced3D = 0x00000005,
  WGPUFeatureName_TextureCompressionETC2 = 0x00000006,
  WGPUFeatureName_TextureCompressionASTC = 0x00000007,
  WGPUFeatureName_TextureCompressionASTCSliced3D = 0x00000008,
  WGPUFeatureName_IndirectFirstInstance = 0x00000009,
  WGPUFeatureName_ShaderF16 = 0x0000000A,
  WGPUFeatureName_RG11B10UfloatRenderable = 0x0000000B,
  WGPUFeatureName_BGRA8UnormStorage = 0x0000000C,
  WGPUFeatureName_Float32Filterable = 0x0000000D,
  WGPUFeatureName_Float32Blendable = 0x0000000E,
  WGPUFeatureName_ClipDistances = 0x0000000F,
  /* Needed for the four blend factors with Src1 in their name; a pipeline that uses them without
     this feature fails validation. */
  WGPUFeatureName_DualSourceBlending = 0x00000010,
  WGPUFeatureName_Subgroups = 0x00000011,
  /* Present on devices with the full core abilities and absent on those limited to compatibility
     mode, so it is the value to look for when code needs to know which of the two it has. */
  WGPUFeatureName_CoreFeaturesAndLimits = 0x00000012,
  /* Dawn's own features start here. Their numbers have holes (0x00050004 is followed by
     0x00050006, and 0x00050007 by 0x0005000C), so an entry inserted without a value of its own
     would take a wrong number. */
  WGPUFeatureName_DawnInternalUsages = 0x00050000,
  WGPUFeatureName_DawnMultiPlanarFormats = 0x00050001,
  WGPUFeatureName_DawnNative = 0x00050002,
  WGPUFeatureName_ChromiumExperimentalTimestampQueryInsidePasses = 0x00050003,
  WGPUFeatureName_ImplicitDeviceSynchronization = 0x00050004,
  WGPUFeatureName_TransientAttachments = 0x00050006,
  WGPUFeatureName_MSAARenderToSingleSampled = 0x00050007,
  WGPUFeatureName_Unorm16TextureFormats = 0x0005000C,
  WGPUFeatureName_Snorm16TextureFormats = 0x0005000D,
  WGPUFeatureName_AdapterPropertiesMemoryHeaps = 0x00050015,
  WGPUFeatureName_AdapterPropertiesVk = 0x00050017,
  WGPUFeatureName_R8UnormStorage = 0x00050018,
  WGPUFeatureName_DawnFormatCapabilities = 0x00050019,
  WGPUFeatureName_Norm16TextureFormats = 0x0005001B,
  WGPUFeatureName_SharedTextureMemoryOpaqueFD = 0x00050023,
  WGPUFeatureName_DawnLoadResolveTexture = 0x00050032,
  WGPUFeatureName_DawnPartialLoadResolveTexture = 0x00050033,
  WGPUFeatureName_MultiDrawIndirect = 0x00050034,
  WGPUFeatureName_FlexibleTextureViews = 0x00050036,
  WGPUFeatureName_TextureFormatsTier1 = 0x0005003A,
  WGPUFeatureName_Force32 = 0x7FFFFFFF
} WGPUFeatureName;

typedef enum WGPUTextureFormat {
  /* In a view descriptor this means "the format of the texture". In a surface configuration or a
     colour target it is not a usable format and has to be replaced first; GraphicsConfig starts
     from it until a format has been chosen. */
  WGPUTextureFormat_Undefined = 0x00000000,
  WGPUTextureFormat_R8Unorm = 0x00000001,
  WGPUTextureFormat_R8Snorm = 0x00000002,
  WGPUTextureFormat_R8Uint = 0x00000003,
  WGPUTextureFormat_R8Sint = 0x00000004,
  WGPUTextureFormat_R16Uint = 0x00000005,
  WGPUTextureFormat_R16Sint = 0x00000006,
  WGPUTextureFormat_R16Float = 0x00000007,
  WGPUTextureFormat_RG8Unorm = 0x00000008,
  WGPUTextureFormat_RG8Snorm = 0x00000009,
  WGPUTextureFormat_RG8Uint = 0x0000000A,
  WGPUTextureFormat_RG8Sint = 0x0000000B,
  WGPUTextureFormat_R32Float = 0x0000000C,
  WGPUTextureFormat_R32Uint = 0x0000000D,
  WGPUTextureFormat_R32Sint = 0x0000000E,
  WGPUTextureFormat_RG16Uint = 0x0000000F,
  WGPUTextureFormat_RG16Sint = 0x00000010,
  WGPUTextureFormat_RG16Float = 0x00000011,
  WGPUTextureFormat_RGBA8Unorm = 0x00000012,
  /* In this list each sRGB format is numbered directly after its linear form: 0x13 after 0x12
     here, 0x18 after 0x17 for BGRA. The stored bytes have the same layout; the sRGB form makes the
     GPU convert on reading and writing. Using it on data that is already encoded would brighten
     the picture. */
  WGPUTextureFormat_RGBA8UnormSrgb = 0x00000013,
  WGPUTextureFormat_RGBA8Snorm = 0x00000014,
  WGPUTextureFormat_RGBA8Uint = 0x00000015,
  WGPUTextureFormat_RGBA8Sint = 0x00000016,
  /* The same 4 bytes per pixel as RGBA8 with red and blue exchanged in memory. Shaders still see
     red first, so the difference matters where bytes are read or written directly, such as a
     buffer copy of a captured picture. */
  WGPUTextureFormat_BGRA8Unorm = 0x00000017,
  WGPUTextureFormat_BGRA8UnormSrgb = 0x00000018,
  WGPUTextureFormat_RGB10A2Uint = 0x00000019,
  WGPUTextureFormat_RGB10A2Unorm = 0x0000001A,
  /* Can be sampled without a feature, but drawing into it needs RG11B10UfloatRenderable on the
     device. */
  WGPUTextureFormat_RG11B10Ufloat = 0x0000001B,
  WGPUTextureFormat_RGB9E5Ufloat = 0x0000001C,
  WGPUTextureFormat_RG32Float = 0x0000001D,
  WGPUTextureFormat_RG32Uint = 0x0000001E,
  WGPUTextureFormat_RG32Sint = 0x0000001F,
  WGPUTextureFormat_RGBA16Uint = 0x00000020,
  WGPUTextureFormat_RGBA16Sint = 0x00000021,
  WGPUTextureFormat_RGBA16Float = 0x00000022,
  WGPUTextureFormat_RGBA32Float = 0x00000023,
  WGPUTextureFormat_RGBA32Uint = 0x00000024,
  WGPUTextureFormat_RGBA32Sint = 0x00000025,
  WGPUTextureFormat_Stencil8 = 0x00000026,
  WGPUTextureFormat_Depth16Unorm = 0x00000027,
  /* The driver picks the real storage behind this format, so its depth cannot be copied to or from
     a buffer. Depth that has to be read back that way needs a format with a defined layout, such
     as Depth32Float. */
  WGPUTextureFormat_Depth24Plus = 0x00000028,
  WGPUTextureFormat_Depth24PlusStencil8 = 0x00000029,
  WGPUTextureFormat_Depth32Float = 0x0000002A,
  /* Needs the Depth32FloatStencil8 feature on the device, unlike the other depth formats of this
     list. */
  WGPUTextureFormat_Depth32FloatStencil8 = 0x0000002B,
  /* The compressed families store blocks of texels, so row strides count blocks. BC formats use
     blocks of 4x4 texels with 8 bytes for BC1 and BC4 and 16 for the others. A BC1 texture of
     256x256 has 64 blocks in a row, which makes 64 * 8 = 512 bytes per row and 32768 bytes in all. */
  WGPUTextureFormat_BC1RGBAUnorm = 0x0000002C,
  WGPUTextureFormat_BC1RGBAUnormSrgb = 0x0000002D,
  WGPUTextureFormat_BC2RGBAUnorm = 0x0000002E,
  WGPUTextureFormat_BC2RGBAUnormSrgb = 0x0000002F,
  WGPUTextureFormat_BC3RGBAUnorm = 0x00000030,
  WGPUTextureFormat_BC3RGBAUnormSrgb = 0x00000031,
  WGPUTextureFormat_BC4RUnorm = 0x00000032,
  WGPUTextureFormat_BC4RSnorm = 0x00000033,
  WGPUTextureFormat_BC5RGUnorm = 0x00000034,
  WGPUTextureFormat_BC5RGSnorm = 0x00000035,
  WGPUTextureFormat_BC6HRGBUfloat = 0x00000036,
  WGPUTextureFormat_BC6HRGBFloat = 0x00000037,
  WGPUTextureFormat_BC7RGBAUnorm = 0x00000038,
  WGPUTextureFormat_BC7RGBAUnormSrgb = 0x00000039,
  WGPUTextureFormat_ETC2RGB8Unorm = 0x0000003A,
  WGPUTextureFormat_ETC2RGB8UnormSrgb = 0x0000003B,
  WGPUTextureFormat_ETC2RGB8A1Unorm = 0x0000003C,
  WGPUTextureFormat_ETC2RGB8A1UnormSrgb = 0x0000003D,
  WGPUTextureFormat_ETC2RGBA8Unorm = 0x0000003E,
  WGPUTextureFormat_ETC2RGBA8UnormSrgb = 0x0000003F,
  WGPUTextureFormat_EACR11Unorm = 0x00000040,
  WGPUTextureFormat_EACR11Snorm = 0x00000041,
  WGPUTextureFormat_EACRG11Unorm = 0x00000042,
  WGPUTextureFormat_EACRG11Snorm = 0x00000043,
  /* The numbers in an ASTC name give the block's width and height in texels, and each block takes
     16 bytes whatever its footprint. So 4x4 costs 128 / 16 = 8 bits per texel and 8x8 costs 128 /
     64 = 2. */
  WGPUTextureFormat_ASTC4x4Unorm = 0x00000044,
  WGPUTextureFormat_ASTC4x4UnormSrgb = 0x00000045,
  WGPUTextureFormat_ASTC5x4Unorm = 0x00000046,
  WGPUTextureFormat_ASTC5x4UnormSrgb = 0x00000047,
  WGPUTextureFormat_ASTC5x5Unorm = 0x00000048,
  WGPUTextureFormat_ASTC5x5UnormSrgb = 0x00000049,
  WGPUTextureFormat_ASTC6x5Unorm = 0x0000004A,
  WGPUTextureFormat_ASTC6x5UnormSrgb = 0x0000004B,
  WGPUTextureFormat_ASTC6x6Unorm = 0x0000004C,
  WGPUTextureFormat_ASTC6x6UnormSrgb = 0x0000004D,
  WGPUTextureFormat_ASTC8x5Unorm = 0x0000004E,
  WGPUTextureFormat_ASTC8x5UnormSrgb = 0x0000004F,
  WGPUTextureFormat_ASTC8x6Unorm = 0x00000050,
  WGPUTextureFormat_ASTC8x6UnormSrgb = 0x00000051,
  WGPUTextureFormat_ASTC8x8Unorm = 0x00000052,
  WGPUTextureFormat_ASTC8x8UnormSrgb = 0x00000053,
  WGPUTextureFormat_ASTC10x5Unorm = 0x00000054,
  WGPUTextureFormat_ASTC10x5UnormSrgb = 0x00000055,
  WGPUTextureFormat_ASTC10x6Unorm = 0x00000056,
  WGPUTextureFormat_ASTC10x6UnormSrgb = 0x00000057,
  WGPUTextureFormat_ASTC10x8Unorm = 0x00000058,
  WGPUTextureFormat_ASTC10x8UnormSrgb = 0x00000059,
  WGPUTextureFormat_ASTC10x10Unorm = 0x0000005A,
  WGPUTextureFormat_ASTC10x10UnormSrgb = 0x0000005B,
  WGPUTextureFormat_ASTC12x10Unorm = 0x0000005C,
  WGPUTextureFormat_ASTC12x10UnormSrgb = 0x0000005D,
  WGPUTextureFormat_ASTC12x12Unorm = 0x0000005E,
  WGPUTextureFormat_ASTC12x12UnormSrgb = 0x0000005F,
  WGPUTextureFormat_Force32 = 0x7FFFFFFF
} WGPUTextureFormat;

typedef enum WGPUTextureDimension {
  WGPUTextureDimension_Undefined = 0x00000000,
  /* There is no array or cube kind here: both are 2D textures with several layers, and the view
     decides how the layers are read. */
  WGPUTextureDimension_1D = 0x00000001,
  WGPUTextureDimension_2D = 0x00000002,
  WGPUTextureDimension_3D = 0x00000003,
  WGPUTextureDimension_Force32 = 0x7FFFFFFF
} WGPUTextureDimension;

typedef enum WGPUTextureViewDimension {
  WGPUTextureViewDimension_Undefined = 0x00000000,
  WGPUTextureViewDimension_1D = 0x00000001,
  WGPUTextureViewDimension_2D = 0x00000002,
  /* The numbers part from WGPUTextureDimension at this point: 3 is a 2D array here but a 3D
     texture there, and a 3D view is 6. Casting a texture's dimension to a view's works for 1D and
     2D and goes wrong for 3D. */
  WGPUTextureViewDimension_2DArray = 0x00000003,
  WGPUTextureViewDimension_Cube = 0x00000004,
  WGPUTextureViewDimension_CubeArray = 0x00000005,
  WGPUTextureViewDimension_3D = 0x00000006,
  WGPUTextureViewDimension_Force32 = 0x7FFFFFFF
} WGPUTextureViewDimension;

typedef enum WGPUTextureAspect {
  WGPUTextureAspect_Undefined = 0x00000000,
  WGPUTextureAspect_All = 0x00000001,
  /* A shader binding reads one aspect at a time, so a view for sampling a combined depth and
     stencil texture has to name the stencil or the depth part. A view used as a render attachment
     covers both with All. */
  WGPUTextureAspect_StencilOnly = 0x00000002,
  WGPUTextureAspect_DepthOnly = 0x00000003,
  WGPUTextureAspect_Force32 = 0x7FFFFFFF
} WGPUTextureAspect;

typedef enum WGPUPresentMode {
  WGPUPresentMode_Undefined = 0x00000000,
  /* Waits for the vertical blank and shows the pictures in order; it is the mode that a surface
     has to support, which makes it the fallback. FifoRelaxed differs when a picture comes late: it
     is shown at once and may tear. */
  WGPUPresentMode_Fifo = 0x00000001,
  WGPUPresentMode_FifoRelaxed = 0x00000002,
  /* Shows a picture without waiting and may tear. Mailbox does not tear either way: it waits for
     the blank but replaces a picture still queued with the newer one, so rendering is not held to
     the display's rate. */
  WGPUPresentMode_Immediate = 0x00000003,
  WGPUPresentMode_Mailbox = 0x00000004,
  WGPUPresentMode_Force32 = 0x7FFFFFFF
} WGPUPresentMode;

typedef enum WGPUCompositeAlphaMode {
  /* Zero is a valid choice here and not a "not set" marker: the library picks the mode itself.
     Asking for one of the others requires that the surface lists it in its capabilities. */
  WGPUCompositeAlphaMode_Auto = 0x00000000,
  WGPUCompositeAlphaMode_Opaque = 0x00000001,
  WGPUCompositeAlphaMode_Premultiplied = 0x00000002,
  WGPUCompositeAlphaMode_Unpremultiplied = 0x00000003,
  WGPUCompositeAlphaMode_Inherit = 0x00000004,
  WGPUCompositeAlphaMode_Force32 = 0x7FFFFFFF
} WGPUCompositeAlphaMode;

typedef enum WGPUAddressMode {
  WGPUAddressMode_Undefined = 0x00000000,
  WGPUAddressMode_ClampToEdge = 0x00000001,
  WGPUAddressMode_Repeat = 0x00000002,
  WGPUAddressMode_MirrorRepeat = 0x00000003,
  WGPUAddressMode_Force32 = 0x7FFFFFFF
} WGPUAddressMode;

typedef enum WGPUFilterMode {
  WGPUFilterMode_Undefined = 0x00000000,
  WGPUFilterMode_Nearest = 0x00000001,
  WGPUFilterMode_Linear = 0x00000002,
  WGPUFilterMode_Force32 = 0x7FFFFFFF
} WGPUFilterMode;

typedef enum WGPUMipmapFilterMode {
  WGPUMipmapFilterMode_Undefined = 0x00000000,
  WGPUMipmapFilterMode_Nearest = 0x00000001,
  WGPUMipmapFilterMode_Linear = 0x00000002,
  WGPUMipmapFilterMode_Force32 = 0x7FFFFFFF
} WGPUMipmapFilterMode;

typedef enum WGPUCompareFunction {
  /* In a sampler, Undefined makes an ordinary sampler, and any other value makes a comparison
     sampler that needs a binding of type Comparison. A zeroed sampler record is therefore the
     ordinary kind. */
  WGPUCompareFunction_Undefined = 0x00000000,
  WGPUCompareFunction_Never = 0x00000001,
  /* The incoming value is the left operand: Less passes when the new fragment's depth is smaller
     than the stored one. With a reversed depth range, where near is 1, the matching test is
     Greater and the depth buffer is cleared to 0. */
  WGPUCompareFunction_Less = 0x00000002,
  WGPUCompareFunction_Equal = 0x00000003,
  WGPUCompareFunction_LessEqual = 0x00000004,
  WGPUCompareFunction_Greater = 0x00000005,
  WGPUCompareFunction_NotEqual = 0x00000006,
  WGPUCompareFunction_GreaterEqual = 0x00000007,
  WGPUCompareFunction_Always = 0x00000008,
  WGPUCompareFunction_Force32 = 0x7FFFFFFF
} WGPUCompareFunction;

/* In the binding layouts 0 means "this kind of binding is not used"; Undefined picks the
 * default kind. */
typedef enum WGPUBufferBindingType {
  WGPUBufferBindingType_BindingNotUsed = 0x00000000,
  WGPUBufferBindingType_Undefined = 0x00000001,
  WGPUBufferBindingType_Uniform = 0x00000002,
  /* Read and write access for the shader. A binding of this kind may not be visible to the vertex
     stage; ReadOnlyStorage may. */
  WGPUBufferBindingType_Storage = 0x00000003,
  WGPUBufferBindingType_ReadOnlyStorage = 0x00000004,
  WGPUBufferBindingType_Force32 = 0x7FFFFFFF
} WGPUBufferBindingType;

typedef enum WGPUSamplerBindingType {
  WGPUSamplerBindingType_BindingNotUsed = 0x00000000,
  WGPUSamplerBindingType_Undefined = 0x00000001,
  WGPUSamplerBindingType_Filtering = 0x00000002,
  WGPUSamplerBindingType_NonFiltering = 0x00000003,
  WGPUSamplerBindingType_Comparison = 0x00000004,
  WGPUSamplerBindingType_Force32 = 0x7FFFFFFF
} WGPUSamplerBindingType;

typedef enum WGPUTextureSampleType {
  WGPUTextureSampleType_BindingNotUsed = 0x00000000,
  WGPUTextureSampleType_Undefined = 0x00000001,
  WGPUTextureSampleType_Float = 0x00000002,
  /* For formats such as R32Float that cannot be filtered without the Float32Filterable feature. A
     texture bound this way may not be sampled through a Filtering sampler, so the sampler's
     binding type has to change along with this one. */
  WGPUTextureSampleType_UnfilterableFloat = 0x00000003,
  WGPUTextureSampleType_Depth = 0x00000004,
  WGPUTextureSampleType_Sint = 0x00000005,
  WGPUTextureSampleType_Uint = 0x00000006,
  WGPUTextureSampleType_Force32 = 0x7FFFFFFF
} WGPUTextureSampleType;

typedef enum WGPUStorageTextureAccess {
  WGPUStorageTextureAccess_BindingNotUsed = 0x00000000,
  WGPUStorageTextureAccess_Undefined = 0x00000001,
  WGPUStorageTextureAccess_WriteOnly = 0x00000002,
  WGPUStorageTextureAccess_ReadOnly = 0x00000003,
  WGPUStorageTextureAccess_ReadWrite = 0x00000004,
  WGPUStorageTextureAccess_Force32 = 0x7FFFFFFF
} WGPUStorageTextureAccess;

typedef enum WGPUBufferMapState {
  WGPUBufferMapState_Unmapped = 0x00000001,
  /* The time between the map request and its callback. In this state, as in Mapped, the buffer may
     not be used by a submission, so a readback buffer has to be unmapped before the GPU writes to
     it again. */
  WGPUBufferMapState_Pending = 0x00000002,
  WGPUBufferMapState_Mapped = 0x00000003,
  WGPUBufferMapState_Force32 = 0x7FFFFFFF
} WGPUBufferMapState;

typedef enum WGPULoadOp {
  /* Not a default: a colour attachment needs Load or Clear. It is the required value, though, for
     the stencil operations of a depth format without stencil, and for an aspect that is marked
     read-only. */
  WGPULoadOp_Undefined = 0x00000000,
  WGPULoadOp_Load = 0x00000001,
  WGPULoadOp_Clear = 0x00000002,
  WGPULoadOp_Force32 = 0x7FFFFFFF
} WGPULoadOp;

typedef enum WGPUStoreOp {
  WGPUStoreOp_Undefined = 0x00000000,
  WGPUStoreOp_Store = 0x00000001,
  /* Drops the attachment's contents after the pass. A multisampled target that is resolved can use
     it, since the resolve takes place all the same and the separate samples are not needed later. */
  WGPUStoreOp_Discard = 0x00000002,
  WGPUStoreOp_Force32 = 0x7FFFFFFF
} WGPUStoreOp;

/* depthWriteEnabled is one of these, not a plain boolean. */
typedef enum WGPUOptionalBool {
  /* Zero is False, so a zeroed record turns depth writes off instead of leaving them unset; unset
     is 2. A depth format requires one of the two definite answers. */
  WGPUOptionalBool_False = 0x00000000,
  WGPUOptionalBool_True = 0x00000001,
  WGPUOptionalBool_Undefined = 0x00000002,
  WGPUOptionalBool_Force32 = 0x7FFFFFFF
} WGPUOptionalBool;

typedef enum WGPUPrimitiveTopology {
  WGPUPrimitiveTopology_Undefined = 0x00000000,
  WGPUPrimitiveTopology_PointList = 0x00000001,
  WGPUPrimitiveTopology_LineList = 0x00000002,
  WGPUPrimitiveTopology_LineStrip = 0x00000003,
  WGPUPrimitiveTopology_TriangleList = 0x00000004,
  WGPUPrimitiveTopology_TriangleStrip = 0x00000005,
  WGPUPrimitiveTopology_Force32 = 0x7FFFFFFF
} WGPUPrimitiveTopology;

typedef enum WGPUIndexFormat {
  WGPUIndexFormat_Undefined = 0x00000000,
  WGPUIndexFormat_Uint16 = 0x00000001,
  WGPUIndexFormat_Uint32 = 0x00000002,
  WGPUIndexFormat_Force32 = 0x7FFFFFFF
} WGPUIndexFormat;

typedef enum WGPUFrontFace {
  WGPUFrontFace_Undefined = 0x00000000,
  WGPUFrontFace_CCW = 0x00000001,
  WGPUFrontFace_CW = 0x00000002,
  WGPUFrontFace_Force32 = 0x7FFFFFFF
} WGPUFrontFace;

typedef enum WGPUCullMode {
  WGPUCullMode_Undefined = 0x00000000,
  WGPUCullMode_None = 0x00000001,
  WGPUCullMode_Front = 0x00000002,
  WGPUCullMode_Back = 0x00000003,
  WGPUCullMode_Force32 = 0x7FFFFFFF
} WGPUCullMode;

typedef enum WGPUStencilOperation {
  WGPUStencilOperation_Undefined = 0x00000000,
  WGPUStencilOperation_Keep = 0x00000001,
  WGPUStencilOperation_Zero = 0x00000002,
  WGPUStencilOperation_Replace = 0x00000003,
  /* The clamp forms stop at the ends of the 8-bit range and the wrap forms go round: at 255,
     IncrementClamp leaves 255 and IncrementWrap gives 0; at 0, DecrementClamp leaves 0 and
     DecrementWrap gives 255. */
  WGPUStencilOperation_Invert = 0x00000004,
  WGPUStencilOperation_IncrementClamp = 0x00000005,
  WGPUStencilOperation_DecrementClamp = 0x00000006,
  WGPUStencilOperation_IncrementWrap = 0x00000007,
  WGPUStencilOperation_DecrementWrap = 0x00000008,
  WGPUStencilOperation_Force32 = 0x7FFFFFFF
} WGPUStencilOperation;

typedef enum WGPUBlendOperation {
  WGPUBlendOperation_Undefined = 0x00000000,
  WGPUBlendOperation_Add = 0x00000001,
  /* Source minus destination, each after its factor; ReverseSubtract exchanges the two. With both
     factors One, a source of 0.25 over 0.75 gives -0.5 here, stored as 0 in a unorm target, and
     0.5 with ReverseSubtract. */
  WGPUBlendOperation_Subtract = 0x00000002,
  WGPUBlendOperation_ReverseSubtract = 0x00000003,
  /* Min and Max compare the unscaled colours, and validation demands that both factors are One
     with them. */
  WGPUBlendOperation_Min = 0x00000004,
  WGPUBlendOperation_Max = 0x00000005,
  WGPUBlendOperation_Force32 = 0x7FFFFFFF
} WGPUBlendOperation;

typedef enum WGPUBlendFactor {
  WGPUBlendFactor_Undefined = 0x00000000,
  WGPUBlendFactor_Zero = 0x00000001,
  /* For a premultiplied picture the source factor is One and the destination factor
     OneMinusSrcAlpha. A half-transparent white pixel is stored as 0.5 with alpha 0.5; over a white
     background that gives 0.5 * 1 + 1.0 * (1 - 0.5) = 1.0. With SrcAlpha as the source factor the
     alpha would be applied twice and the result would be 0.75. */
  WGPUBlendFactor_One = 0x00000002,
  WGPUBlendFactor_Src = 0x00000003,
  WGPUBlendFactor_OneMinusSrc = 0x00000004,
  WGPUBlendFactor_SrcAlpha = 0x00000005,
  WGPUBlendFactor_OneMinusSrcAlpha = 0x00000006,
  WGPUBlendFactor_Dst = 0x00000007,
  WGPUBlendFactor_OneMinusDst = 0x00000008,
  WGPUBlendFactor_DstAlpha = 0x00000009,
  WGPUBlendFactor_OneMinusDstAlpha = 0x0000000A,
  WGPUBlendFactor_SrcAlphaSaturated = 0x0000000B,
  /* Takes its value from the render pass, which sets a blend constant while recording, and not
     from the pipeline. One pipeline can thus serve several constants. */
  WGPUBlendFactor_Constant = 0x0000000C,
  WGPUBlendFactor_OneMinusConstant = 0x0000000D,
  /* These read the second colour that the fragment shader writes for the same target, so they need
     both the DualSourceBlending feature and a shader with that second output. */
  WGPUBlendFactor_Src1 = 0x0000000E,
  WGPUBlendFactor_OneMinusSrc1 = 0x0000000F,
  WGPUBlendFactor_Src1Alpha = 0x00000010,
  WGPUBlendFactor_OneMinusSrc1Alpha = 0x00000011,
  WGPUBlendFactor_Force32 = 0x7FFFFFFF
} WGPUBlendFactor;

typedef enum WGPUVertexStepMode {
  WGPUVertexStepMode_Undefined = 0x00000000,
  /* Moves to the next element of the buffer for each vertex. Instance moves on once per instance,
     so the vertices of one instance all read the same element. */
  WGPUVertexStepMode_Vertex = 0x00000001,
  WGPUVertexStepMode_Instance = 0x00000002,
  WGPUVertexStepMode_Force32 = 0x7FFFFFFF
} WGPUVertexStepMode;

typedef enum WGPUVertexFormat {
  /* There is no zero or "undefined" format, so an attribute whose format was left at zero is not
     valid. */
  WGPUVertexFormat_Uint8 = 0x00000001,
  WGPUVertexFormat_Uint8x2 = 0x00000002,
  WGPUVertexFormat_Uint8x4 = 0x00000003,
  WGPUVertexFormat_Sint8 = 0x00000004,
  WGPUVertexFormat_Sint8x2 = 0x00000005,
  WGPUVertexFormat_Sint8x4 = 0x00000006,
  /* The normalised kinds reach the shader as floats: a byte of 255 becomes 1.0 and 51 becomes 0.2.
     The signed ones map -127 and -128 both to -1.0. The Uint and Sint kinds arrive as integers and
     need an integer input in the shader. */
  WGPUVertexFormat_Unorm8 = 0x00000007,
  WGPUVertexFormat_Unorm8x2 = 0x00000008,
  WGPUVertexFormat_Unorm8x4 = 0x00000009,
  WGPUVertexFormat_Snorm8 = 0x0000000A,
  WGPUVertexFormat_Snorm8x2 = 0x0000000B,
  WGPUVertexFormat_Snorm8x4 = 0x0000000C,
  WGPUVertexFormat_Uint16 = 0x0000000D,
  WGPUVertexFormat_Uint16x2 = 0x0000000E,
  WGPUVertexFormat_Uint16x4 = 0x0000000F,
  WGPUVertexFormat_Sint16 = 0x00000010,
  WGPUVertexFormat_Sint16x2 = 0x00000011,
  WGPUVertexFormat_Sint16x4 = 0x00000012,
  WGPUVertexFormat_Unorm16 = 0x00000013,
  WGPUVertexFormat_Unorm16x2 = 0x00000014,
  WGPUVertexFormat_Unorm16x4 = 0x00000015,
  WGPUVertexFormat_Snorm16 = 0x00000016,
  WGPUVertexFormat_Snorm16x2 = 0x00000017,
  WGPUVertexFormat_Snorm16x4 = 0x00000018,
  WGPUVertexFormat_Float16 = 0x00000019,
  WGPUVertexFormat_Float16x2 = 0x0000001A,
  WGPUVertexFormat_Float16x4 = 0x0000001B,
  WGPUVertexFormat_Float32 = 0x0000001C,
  WGPUVertexFormat_Float32x2 = 0x0000001D,
  WGPUVertexFormat_Float32x3 = 0x0000001E,
  WGPUVertexFormat_Float32x4 = 0x0000001F,
  WGPUVertexFormat_Uint32 = 0x00000020,
  WGPUVertexFormat_Uint32x2 = 0x00000021,
  WGPUVertexFormat_Uint32x3 = 0x00000022,
  WGPUVertexFormat_Uint32x4 = 0x00000023,
  WGPUVertexFormat_Sint32 = 0x00000024,
  WGPUVertexFormat_Sint32x2 = 0x00000025,
  WGPUVertexFormat_Sint32x3 = 0x00000026,
  WGPUVertexFormat_Sint32x4 = 0x00000027,
  /* Four components packed into one 32-bit word, so it takes 4 bytes and not 16; the last
     component has 2 bits and can hold only 0, 1/3, 2/3 and 1. */
  WGPUVertexFormat_Unorm10_10_10_2 = 0x00000028,
  WGPUVertexFormat_Unorm8x4BGRA = 0x00000029,
  WGPUVertexFormat_Force32 = 0x7FFFFFFF
} WGPUVertexFormat;

typedef enum WGPUQueryType {
  /* A query of either type resolves to one 64-bit number: whether samples passed for occlusion, a
     time in nanoseconds for timestamps. The buffer that receives n results needs 8 * n bytes. */
  WGPUQueryType_Occlusion = 0x00000001,
  WGPUQueryType_Timestamp = 0x00000002,
  WGPUQueryType_Force32 = 0x7FFFFFFF
} WGPUQueryType;

/* ---- Bit sets (64-bit in every record) ------------------------------------------------ */

typedef uint64_t WGPUBufferUsage;
/* Each usage is one bit, and a buffer has to be created with the sum of what it will be used for,
   as usages cannot be added later. A vertex buffer filled through the queue needs Vertex | CopyDst
   = 0x20 | 0x8 = 0x28. */
#define WGPUBufferUsage_None ((WGPUBufferUsage)0x0)
/* In core WebGPU a mappable buffer can have one partner usage: MapRead goes with CopyDst (0x9) and
   MapWrite with CopySrc (0x6). Reading back a storage buffer thus takes a second buffer and a copy
   between them. */
#define WGPUBufferUsage_MapRead ((WGPUBufferUsage)0x1)
#define WGPUBufferUsage_MapWrite ((WGPUBufferUsage)0x2)
#define WGPUBufferUsage_CopySrc ((WGPUBufferUsage)0x4)
#define WGPUBufferUsage_CopyDst ((WGPUBufferUsage)0x8)
#define WGPUBufferUsage_Index ((WGPUBufferUsage)0x10)
#define WGPUBufferUsage_Vertex ((WGPUBufferUsage)0x20)
#define WGPUBufferUsage_Uniform ((WGPUBufferUsage)0x40)
#define WGPUBufferUsage_Storage ((WGPUBufferUsage)0x80)
#define WGPUBufferUsage_Indirect ((WGPUBufferUsage)0x100)
#define WGPUBufferUsage_QueryResolve ((WGPUBufferUsage)0x200)

/* The same names carry different bits from the buffer usages: CopySrc is 0x1 here and 0x4 there.
   All these sets are typedefs of uint64_t, so the compiler accepts a buffer usage in a texture
   descriptor without a word. */
typedef uint64_t WGPUTextureUsage;
#define WGPUTextureUsage_None ((WGPUTextureUsage)0x0)
#define WGPUTextureUsage_CopySrc ((WGPUTextureUsage)0x1)
#define WGPUTextureUsage_CopyDst ((WGPUTextureUsage)0x2)
#define WGPUTextureUsage_TextureBinding ((WGPUTextureUsage)0x4)
#define WGPUTextureUsage_StorageBinding ((WGPUTextureUsage)0x8)
/* A target that is drawn to and then sampled needs this together with TextureBinding: 0x10 | 0x4 =
   0x14. */
#define WGPUTextureUsage_RenderAttachment ((WGPUTextureUsage)0x10)

typedef uint64_t WGPUShaderStage;
/* A binding with no stage is visible to no shader. One read by both the vertex and the fragment
   shader needs 0x1 | 0x2 = 0x3. */
#define WGPUShaderStage_None ((WGPUShaderStage)0x0)
#define WGPUShaderStage_Vertex ((WGPUShaderStage)0x1)
#define WGPUShaderStage_Fragment ((WGPUShaderStage)0x2)
#define WGPUShaderStage_Compute ((WGPUShaderStage)0x4)

typedef uint64_t WGPUColorWriteMask;
/* As none is zero, a colour target state that was zeroed and not given a mask draws nothing into
   its target and raises no error. All is the value for ordinary drawing: 0x1 + 0x2 + 0x4 + 0x8 =
   0xF. */
#define WGPUColorWriteMask_None ((WGPUColorWriteMask)0x0)
#define WGPUColorWriteMask_Red ((WGPUColorWriteMask)0x1)
#define WGPUColorWriteMask_Green ((WGPUColorWriteMask)0x2)
#define WGPUColorWriteMask_Blue ((WGPUColorWriteMask)0x4)
#define WGPUColorWriteMask_Alpha ((WGPUColorWriteMask)0x8)
#define WGPUColorWriteMask_All ((WGPUColorWriteMask)0xF)

typedef uint64_t WGPUMapMode;
#define WGPUMapMode_None ((WGPUMapMode)0x0)
#define WGPUMapMode_Read ((WGPUMapMode)0x1)
#define WGPUMapMode_Write ((WGPUMapMode)0x2)

/* ---- Basic records -------------------------------------------------------------------- */

/* {NULL, 0} is the empty string; {NULL, WGPU_STRLEN} is "not set"; a non-null pointer with
 * WGPU_STRLEN is a zero-terminated string. */
typedef struct WGPUStringView {
  /* Borrowed, not owned. The bytes have to stay alive for the call they are given to, and a view
     received in a callback should be copied if it is needed after the callback returns. */
  const char* data;
  /* Counted in bytes, without a terminator. Text that is not zero-terminated, such as a part of a
     longer string, needs its real length, because WGPU_STRLEN makes the library look for the zero. */
  size_t length;
} WGPUStringView;

/* The header of an extension record. It stands first in such a record, so a pointer to the header
   is also a pointer to the record. Extensions form a linked list that starts at a descriptor's
   nextInChain and ends with null; the records in it have to live until the call returns. */
typedef struct WGPUChainedStruct {
  struct WGPUChainedStruct* next;
  WGPUSType sType;
} WGPUChainedStruct;

typedef struct WGPUFuture {
  /* A number that names the pending work and holds no reference to it, so a future can be copied
     freely and has nothing to release. */
  uint64_t id;
} WGPUFuture;

/* Both input and output of a wait: the caller fills in the future and zeroes completed, and the
   library sets completed. With several entries the flag has to be checked for each one. */
typedef struct WGPUFutureWaitInfo {
  WGPUFuture future;
  WGPUBool completed;
} WGPUFutureWaitInfo;

typedef struct WGPUExtent3D {
  uint32_t width;
  uint32_t height;
  /* Layers for a 2D texture and slices for a 3D one. A single picture needs 1 here; 0 describes an
     empty extent, which is no valid texture. */
  uint32_t depthOrArrayLayers;
} WGPUExtent3D;

typedef struct WGPUOrigin3D {
  uint32_t x;
  uint32_t y;
  uint32_t z;
} WGPUOrigin3D;

/* Red first, whatever the byte order of the target, so a BGRA surface needs no exchange here. The
   doubles are converted to the format of the attachment being cleared. */
typedef struct WGPUColor {
  double r;
  double g;
  double b;
  double a;
} WGPUColor;

/* ---- Callbacks and their records ------------------------------------------------------ */

typedef void (*WGPURequestAdapterCallback)(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message,
                                           void* userdata1, void* userdata2);
/* The status has to be looked at before the device, which is null when the request failed. The two
   userdata pointers come back just as they were given in the callback info. */
typedef void (*WGPURequestDeviceCallback)(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message,
                                          void* userdata1, void* userdata2);
/* The device comes as a pointer to a handle, and the handle itself can be null, for example when
   the creation failed. The callback has to check it before it calls anything on the device. */
typedef void (*WGPUDeviceLostCallback)(const WGPUDevice* device, WGPUDeviceLostReason reason, WGPUStringView message,
                                       void* userdata1, void* userdata2);
typedef void (*WGPUUncapturedErrorCallback)(const WGPUDevice* device, WGPUErrorType type, WGPUStringView message,
                                            void* userdata1, void* userdata2);
typedef void (*WGPULoggingCallback)(WGPULoggingType type, WGPUStringView message, void* userdata1, void* userdata2);
/* Does not say which buffer was mapped. Code with several maps pending has to pass the buffer, or
   a record that names it, through a userdata pointer. */
typedef void (*WGPUBufferMapCallback)(WGPUMapAsyncStatus status, WGPUStringView message, void* userdata1,
                                      void* userdata2);
typedef void (*WGPUQueueWorkDoneCallback)(WGPUQueueWorkDoneStatus status, WGPUStringView message, void* userdata1,
                                          void* userdata2);
/* Has two results to check: status tells whether a scope could be popped at all, and type what it
   caught. Success together with Validation means that the pop worked and the scope holds an error. */
typedef void (*WGPUPopErrorScopeCallback)(WGPUPopErrorScopeStatus status, WGPUErrorType type, WGPUStringView message,
                                          void* userdata1, void* userdata2);
/* Declared ahead of its definition because the callback type below takes a pointer to it. The
   callback needs the struct keyword for the same reason: in C the short name does not exist until
   the typedef further down. */
struct WGPUCompilationInfo;
typedef void (*WGPUCompilationInfoCallback)(WGPUCompilationInfoRequestStatus status,
                                            const struct WGPUCompilationInfo* compilationInfo, void* userdata1,
                                            void* userdata2);
/* The blob cache hooks of the device (chained Dawn cache descriptor). The load hook is asked
 * twice: once with no destination for the size, then with a destination of that size. */
typedef size_t (*WGPUDawnLoadCacheDataFunction)(const void* key, size_t keySize, void* value, size_t valueSize,
                                                void* userdata);
/* Returns nothing, so a store that fails cannot be reported to Dawn; the blob is then simply not
   found at the next load. store_to_cache has this signature, and load_from_cache that of the load
   hook. */
typedef void (*WGPUDawnStoreCacheDataFunction)(const void* key, size_t keySize, const void* value, size_t valueSize,
                                               void* userdata);

typedef struct WGPURequestAdapterCallbackInfo {
  /* Callback infos are extensible records like the descriptors, so this has to be null unless a
     record is chained; an uninitialised pointer here would be followed. */
  WGPUChainedStruct* nextInChain;
  /* Has to be set explicitly, since the modes start at 1 and a zeroed record names none. The
     choice fixes which threads the callback can run on, and so whether the data behind userdata
     needs a lock. */
  WGPUCallbackMode mode;
  WGPURequestAdapterCallback callback;
  /* Both pointers are handed on untouched and have to stay valid until the callback has run. After
     a wait that timed out that can be later than the function which started the work, so pointers
     to its local variables do not do. */
  void* userdata1;
  void* userdata2;
} WGPURequestAdapterCallbackInfo;

typedef struct WGPURequestDeviceCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPUCallbackMode mode;
  WGPURequestDeviceCallback callback;
  void* userdata1;
  void* userdata2;
} WGPURequestDeviceCallbackInfo;

/* Lives longer than the other callback infos: the callback can come at any moment of the device's
   life up to its destruction. What userdata points to has to outlast the device and not merely the
   call that creates it. */
typedef struct WGPUDeviceLostCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPUCallbackMode mode;
  WGPUDeviceLostCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUDeviceLostCallbackInfo;

/* Has no mode: the callback fires synchronously inside the failing call. */
typedef struct WGPUUncapturedErrorCallbackInfo {
  /* Without the mode field the callback follows directly at 8 and the record has 32 bytes instead
     of 40. It therefore cannot be exchanged with the callback infos that carry a mode. */
  WGPUChainedStruct* nextInChain;
  WGPUUncapturedErrorCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUUncapturedErrorCallbackInfo;

typedef struct WGPULoggingCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPULoggingCallback callback;
  void* userdata1;
  void* userdata2;
} WGPULoggingCallbackInfo;

typedef struct WGPUBufferMapCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPUCallbackMode mode;
  WGPUBufferMapCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUBufferMapCallbackInfo;

typedef struct WGPUQueueWorkDoneCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPUCallbackMode mode;
  WGPUQueueWorkDoneCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUQueueWorkDoneCallbackInfo;

typedef struct WGPUPopErrorScopeCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPUCallbackMode mode;
  WGPUPopErrorScopeCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUPopErrorScopeCallbackInfo;

typedef struct WGPUCompilationInfoCallbackInfo {
  WGPUChainedStruct* nextInChain;
  WGPUCallbackMode mode;
  WGPUCompilationInfoCallback callback;
  void* userdata1;
  void* userdata2;
} WGPUCompilationInfoCallbackInfo;

/* ---- Instance, adapter, device -------------------------------------------------------- */

typedef struct WGPUInstanceCapabilities {
  WGPUChainedStruct* nextInChain;
  /* Has to be true for waits with a timeout above zero; without it the instance can only be asked
     whether a future is already done. detail::wait_for, which takes a timeout in nanoseconds,
     depends on it. */
  WGPUBool timedWaitAnyEnable;
  /* The most futures that one timed wait may name. */
  size_t timedWaitAnyMaxCount;
} WGPUInstanceCapabilities;

typedef struct WGPUInstanceDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUInstanceCapabilities capabilities;
} WGPUInstanceDescriptor;

/* Dawn's own instance options. The library's C++ record reuses the tail padding of its
 * chain header: the first field sits at +12, not +16. */
typedef enum WGPUDawnBackendValidationLevel {
  /* Zero is the strictest level, so a zeroed descriptor turns full back-end validation on. Turning
     it off takes an explicit 2. */
  WGPUDawnBackendValidationLevel_Full = 0,
  WGPUDawnBackendValidationLevel_Partial = 1,
  WGPUDawnBackendValidationLevel_Disabled = 2,
  WGPUDawnBackendValidationLevel_Force32 = 0x7FFFFFFF
} WGPUDawnBackendValidationLevel;

typedef struct WGPUDawnInstanceDescriptor {
  /* The two header fields are written out instead of using a WGPUChainedStruct member. That member
     would take 16 bytes with its padding and push the count from 12 to 16. The addresses of next
     and sType still agree with the header's, so a pointer to this record can be chained after a
     cast. */
  WGPUChainedStruct* next;
  WGPUSType sType;
  uint32_t additionalRuntimeSearchPathsCount;
  const char* const* additionalRuntimeSearchPaths;
  void* platform;
  WGPUDawnBackendValidationLevel backendValidationLevel;
  /* One byte and not a WGPUBool. It sits at 36, directly after the level at 32, and three bytes of
     padding bring the logging record to 40. */
  uint8_t beginCaptureOnStartup;
  WGPULoggingCallbackInfo loggingCallbackInfo;
} WGPUDawnInstanceDescriptor;

typedef struct WGPUDawnTogglesDescriptor {
  WGPUChainedStruct chain;
  /* Each count belongs to the array that follows it, and the arrays hold zero-terminated names.
     Both arrays have to exist until the call that reads the descriptor returns; the vectors in
     detail::Toggles have the matching element type. */
  size_t enabledToggleCount;
  const char* const* enabledToggles;
  size_t disabledToggleCount;
  const char* const* disabledToggles;
} WGPUDawnTogglesDescriptor;

typedef struct WGPUDawnCacheDeviceDescriptor {
  WGPUChainedStruct chain;
  /* Keeps cached blobs apart: it becomes part of what a blob is stored under, so devices with
     different isolation keys do not share entries and a changed key makes the earlier entries
     unreachable. */
  WGPUStringView isolationKey;
  /* The load and the store hook have to work on the same storage, and one functionUserdata is
     passed to both. Dawn can call them from more than one thread, so that storage needs its own
     locking. */
  WGPUDawnLoadCacheDataFunction loadDataFunction;
  WGPUDawnStoreCacheDataFunction storeDataFunction;
  void* functionUserdata;
} WGPUDawnCacheDeviceDescriptor;

typedef struct WGPURequestAdapterOptions {
  WGPUChainedStruct* nextInChain;
  WGPUFeatureLevel featureLevel;
  WGPUPowerPreference powerPreference;
  /* Asks for the software adapter on purpose. False does not exclude one: it can still be what the
     library offers. */
  WGPUBool forceFallbackAdapter;
  WGPUBackendType backendType;
  /* When set, only an adapter that can present to this surface is returned. Null is right for a
     program without a window, but an adapter chosen that way may turn out unable to present to a
     surface made later. */
  WGPUSurface compatibleSurface;
} WGPURequestAdapterOptions;

typedef struct WGPUAdapterInfo {
  WGPUChainedStruct* nextInChain;
  /* The strings belong to the library and are freed with the record's members. To keep them longer
     they have to be copied, which the std::string fields of AdapterInfo in gpu.hpp allow. */
  WGPUStringView vendor;
  WGPUStringView architecture;
  WGPUStringView device;
  WGPUStringView description;
  WGPUBackendType backendType;
  WGPUAdapterType adapterType;
  uint32_t vendorID;
  uint32_t deviceID;
  uint32_t subgroupMinSize;
  uint32_t subgroupMaxSize;
} WGPUAdapterInfo;

/* Has no chain pointer, unlike most records here, so the count is at 0 and the array at 8. The
   array is allocated by the library and has to be given back through its matching free call after
   the features have been read. */
typedef struct WGPUSupportedFeatures {
  size_t featureCount;
  const WGPUFeatureName* features;
} WGPUSupportedFeatures;

/* Used in both directions: filled by the library with what an adapter can do, and filled by the
   program with what a device should have. A device gets the limits it asked for and not the
   adapter's best, so a larger need has to be requested. */
typedef struct WGPULimits {
  WGPUChainedStruct* nextInChain;
  uint32_t maxTextureDimension1D;
  uint32_t maxTextureDimension2D;
  uint32_t maxTextureDimension3D;
  uint32_t maxTextureArrayLayers;
  uint32_t maxBindGroups;
  uint32_t maxBindGroupsPlusVertexBuffers;
  uint32_t maxBindingsPerBindGroup;
  uint32_t maxDynamicUniformBuffersPerPipelineLayout;
  uint32_t maxDynamicStorageBuffersPerPipelineLayout;
  uint32_t maxSampledTexturesPerShaderStage;
  uint32_t maxSamplersPerShaderStage;
  uint32_t maxStorageBuffersPerShaderStage;
  uint32_t maxStorageTexturesPerShaderStage;
  uint32_t maxUniformBuffersPerShaderStage;
  /* The 14 numbers of 32 bits before this one fill 8 to 64, so the 64-bit field lands on 64
     without padding. One field more or fewer above it would shift everything from here on, which
     the offset checks at the end catch. */
  uint64_t maxUniformBufferBindingSize;
  uint64_t maxStorageBufferBindingSize;
  /* For the two alignments a smaller number is the better one, the reverse of the max fields. If
     the adapter reports 64, a request for 256 is granted and one for 32 refused, so code that
     merges limits cannot use the same min or max for all fields. */
  uint32_t minUniformBufferOffsetAlignment;
  uint32_t minStorageBufferOffsetAlignment;
  uint32_t maxVertexBuffers;
  /* Four bytes of padding stand before this field: maxVertexBuffers ends at 92 and the 64-bit size
     starts at 96. */
  uint64_t maxBufferSize;
  uint32_t maxVertexAttributes;
  uint32_t maxVertexBufferArrayStride;
  uint32_t maxInterStageShaderVariables;
  uint32_t maxColorAttachments;
  uint32_t maxColorAttachmentBytesPerSample;
  uint32_t maxComputeWorkgroupStorageSize;
  uint32_t maxComputeInvocationsPerWorkgroup;
  uint32_t maxComputeWorkgroupSizeX;
  uint32_t maxComputeWorkgroupSizeY;
  uint32_t maxComputeWorkgroupSizeZ;
  uint32_t maxComputeWorkgroupsPerDimension;
  uint32_t maxImmediateSize;
} WGPULimits;

/* Chained to WGPULimits (both when asking and when reading limits). */
typedef struct WGPUCompatibilityModeLimits {
  WGPUChainedStruct chain;
  /* The core limits count per shader stage, the same for vertex and fragment. In compatibility
     mode the two can differ, and the vertex stage may have none at all, so a shader that reads
     storage buffers there has to check this number. */
  uint32_t maxStorageBuffersInVertexStage;
  uint32_t maxStorageTexturesInVertexStage;
  uint32_t maxStorageBuffersInFragmentStage;
  uint32_t maxStorageTexturesInFragmentStage;
} WGPUCompatibilityModeLimits;

typedef struct WGPUQueueDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
} WGPUQueueDescriptor;

typedef struct WGPUDeviceDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  /* Features in this list are demands: the request fails if the adapter lacks a single one.
     Optional features have to be filtered against the adapter before they are put here. */
  size_t requiredFeatureCount;
  const WGPUFeatureName* requiredFeatures;
  /* Null asks for the default limits. The record is read during the request, together with any
     compatibility limits chained to it. */
  const WGPULimits* requiredLimits;
  WGPUQueueDescriptor defaultQueue;
  /* Both error callbacks are part of the descriptor, so they are in force from the start of the
     device's life, and failures during its creation can reach them. */
  WGPUDeviceLostCallbackInfo deviceLostCallbackInfo;
  WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
} WGPUDeviceDescriptor;

/* ---- Surface -------------------------------------------------------------------------- */

typedef struct WGPUSurfaceDescriptor {
  /* Has to lead to a record that describes the window, such as the Xlib or Wayland source below.
     The descriptor itself has nothing but a label and does not say where to present. */
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
} WGPUSurfaceDescriptor;

typedef struct WGPUSurfaceSourceXlibWindow {
  WGPUChainedStruct chain;
  void* display;
  /* An X11 window is a number and not a pointer, kept here in 64 bits; the display before it is a
     pointer. Both have to stay valid for as long as the surface is used. */
  uint64_t window;
} WGPUSurfaceSourceXlibWindow;

typedef struct WGPUSurfaceSourceWaylandSurface {
  WGPUChainedStruct chain;
  /* The wl_display and the wl_surface. Both are pointers, so exchanging them would compile without
     a warning. */
  void* display;
  void* surface;
} WGPUSurfaceSourceWaylandSurface;

typedef struct WGPUSurfaceCapabilities {
  WGPUChainedStruct* nextInChain;
  WGPUTextureUsage usages;
  /* The counts and arrays are filled in by the library, which also owns the arrays and frees them
     with the record's members. SurfaceCapabilities in gpu.hpp has vectors for the same data, which
     can outlive this record. */
  size_t formatCount;
  const WGPUTextureFormat* formats;
  size_t presentModeCount;
  const WGPUPresentMode* presentModes;
  size_t alphaModeCount;
  const WGPUCompositeAlphaMode* alphaModes;
} WGPUSurfaceCapabilities;

typedef struct WGPUSurfaceConfiguration {
  WGPUChainedStruct* nextInChain;
  /* GraphicsConfig initialises this record by position and not by name, so the order of the ten
     fields is part of that code too: the seventh and eighth values there, 0 and nullptr, are the
     view format count and list. */
  WGPUDevice device;
  WGPUTextureFormat format;
  WGPUTextureUsage usage;
  /* Width and height have to be above zero when the surface is configured. A minimised window can
     report 0, so that case has to be caught before the call. */
  uint32_t width;
  uint32_t height;
  size_t viewFormatCount;
  const WGPUTextureFormat* viewFormats;
  WGPUCompositeAlphaMode alphaMode;
  WGPUPresentMode presentMode;
} WGPUSurfaceConfiguration;

typedef struct WGPUSurfaceTexture {
  WGPUChainedStruct* nextInChain;
  WGPUTexture texture;
  /* To be read before the texture, which can be null for the statuses from Timeout on. */
  WGPUSurfaceGetCurrentTextureStatus status;
} WGPUSurfaceTexture;

/* ---- Resources ------------------------------------------------------------------------ */

typedef struct WGPUBufferDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUBufferUsage usage;
  uint64_t size;
  /* Gives a buffer that the program can fill at once, without the MapWrite usage and without
     waiting for a map. The size has to be a multiple of 4 then, and the buffer has to be unmapped
     before the GPU can use it. */
  WGPUBool mappedAtCreation;
} WGPUBufferDescriptor;

typedef struct WGPUTextureDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUTextureUsage usage;
  WGPUTextureDimension dimension;
  WGPUExtent3D size;
  WGPUTextureFormat format;
  /* At least 1; a zeroed record is not a valid texture. A multisampled texture may have exactly
     one level. */
  uint32_t mipLevelCount;
  /* 1 for an ordinary texture and 4 for a multisampled one. Everything drawn into the texture has
     to agree with it: the pipeline's multisample count and the other attachments of the pass. */
  uint32_t sampleCount;
  size_t viewFormatCount;
  /* Other formats that views may use, needed for example to view an RGBA8Unorm texture as
     RGBA8UnormSrgb. The texture's own format does not have to be listed. */
  const WGPUTextureFormat* viewFormats;
} WGPUTextureDescriptor;

typedef struct WGPUTextureViewDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUTextureFormat format;
  WGPUTextureViewDimension dimension;
  uint32_t baseMipLevel;
  /* Has to be WGPU_MIP_LEVEL_COUNT_UNDEFINED or a real count, and arrayLayerCount likewise. The
     zeros of a cleared record ask for an empty view, which validation refuses. */
  uint32_t mipLevelCount;
  uint32_t baseArrayLayer;
  uint32_t arrayLayerCount;
  WGPUTextureAspect aspect;
  /* Zero takes over the usage of the texture; a value of its own can only narrow it. */
  WGPUTextureUsage usage;
} WGPUTextureViewDescriptor;

typedef struct WGPUSamplerDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUAddressMode addressModeU;
  WGPUAddressMode addressModeV;
  WGPUAddressMode addressModeW;
  WGPUFilterMode magFilter;
  WGPUFilterMode minFilter;
  WGPUMipmapFilterMode mipmapFilter;
  float lodMinClamp;
  /* The upper end of the mip levels that may be sampled. A zeroed record has 0 here, which holds
     sampling to the largest level even when the texture has more, so a sampler for mipmaps has to
     raise it. */
  float lodMaxClamp;
  WGPUCompareFunction compare;
  /* At least 1, which means no anisotropic filtering. A value above 1 requires that the
     magnifying, minifying and mipmap filters are all Linear. */
  uint16_t maxAnisotropy;
} WGPUSamplerDescriptor;

/* ---- Shaders -------------------------------------------------------------------------- */

typedef struct WGPUShaderModuleDescriptor {
  /* Carries the shader itself, for example a WGPUShaderSourceWGSL. Without a source in the chain
     there is nothing to compile. */
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
} WGPUShaderModuleDescriptor;

typedef struct WGPUShaderSourceWGSL {
  WGPUChainedStruct chain;
  WGPUStringView code;
} WGPUShaderSourceWGSL;

typedef struct WGPUCompilationMessage {
  WGPUChainedStruct* nextInChain;
  WGPUStringView message;
  WGPUCompilationMessageType type;
  /* Counts from 1, as linePos does, so the pair can be printed as an editor shows it; 0 means that
     the message belongs to no particular line. */
  uint64_t lineNum;
  uint64_t linePos;
  uint64_t offset;
  uint64_t length;
} WGPUCompilationMessage;

typedef struct WGPUCompilationInfo {
  WGPUChainedStruct* nextInChain;
  size_t messageCount;
  const WGPUCompilationMessage* messages;
} WGPUCompilationInfo;

typedef struct WGPUConstantEntry {
  WGPUChainedStruct* nextInChain;
  /* The name of an override constant in the shader, or its number written as text when the shader
     gives it an @id. */
  WGPUStringView key;
  /* A double whatever the constant's type is; it is converted to that type when the pipeline is
     made. A bool counts as true when the value is not 0. */
  double value;
} WGPUConstantEntry;

/* ---- Bindings ------------------------------------------------------------------------- */

typedef struct WGPUBufferBindingLayout {
  WGPUChainedStruct* nextInChain;
  WGPUBufferBindingType type;
  /* When true, the offset is given anew each time the bind group is set, so one bind group can
     serve many draws from one buffer. Each such offset has to be a multiple of the device's
     alignment limit: with 256, a 12-byte block still takes up 256 bytes per draw. */
  WGPUBool hasDynamicOffset;
  /* Zero postpones the size check to each draw or dispatch. A real value has it checked once, when
     the bind group is made. */
  uint64_t minBindingSize;
} WGPUBufferBindingLayout;

typedef struct WGPUSamplerBindingLayout {
  WGPUChainedStruct* nextInChain;
  WGPUSamplerBindingType type;
} WGPUSamplerBindingLayout;

typedef struct WGPUTextureBindingLayout {
  WGPUChainedStruct* nextInChain;
  WGPUTextureSampleType sampleType;
  WGPUTextureViewDimension viewDimension;
  /* Has to match the texture bound later: true for a sample count of 4. Such textures are read
     texel by texel and cannot go through a filtering sampler, so the sample type may not be Float. */
  WGPUBool multisampled;
} WGPUTextureBindingLayout;

typedef struct WGPUStorageTextureBindingLayout {
  WGPUChainedStruct* nextInChain;
  WGPUStorageTextureAccess access;
  WGPUTextureFormat format;
  WGPUTextureViewDimension viewDimension;
} WGPUStorageTextureBindingLayout;

/* Exactly one of the four sub-layouts is used; the others stay zero ("binding not used"). */
typedef struct WGPUBindGroupLayoutEntry {
  WGPUChainedStruct* nextInChain;
  /* The number written as @binding in the shader. It is what entries are matched by; their
     position in the array has no meaning. */
  uint32_t binding;
  WGPUShaderStage visibility;
  /* Zero stands for a single binding that is not an array, so the field can be left cleared. */
  uint32_t bindingArraySize;
  WGPUBufferBindingLayout buffer;
  WGPUSamplerBindingLayout sampler;
  WGPUTextureBindingLayout texture;
  WGPUStorageTextureBindingLayout storageTexture;
} WGPUBindGroupLayoutEntry;

typedef struct WGPUBindGroupLayoutDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t entryCount;
  const WGPUBindGroupLayoutEntry* entries;
} WGPUBindGroupLayoutDescriptor;

typedef struct WGPUBindGroupEntry {
  WGPUChainedStruct* nextInChain;
  uint32_t binding;
  /* One of buffer, sampler and textureView is set, according to the layout entry with the same
     binding number, and the other two stay null. */
  WGPUBuffer buffer;
  uint64_t offset;
  /* For a buffer, the bytes visible to the shader from the offset on, or WGPU_WHOLE_SIZE for the
     rest. Zero is not a shorthand for the rest; it is refused as an empty binding. */
  uint64_t size;
  WGPUSampler sampler;
  WGPUTextureView textureView;
} WGPUBindGroupEntry;

typedef struct WGPUBindGroupDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUBindGroupLayout layout;
  size_t entryCount;
  const WGPUBindGroupEntry* entries;
} WGPUBindGroupDescriptor;

typedef struct WGPUPipelineLayoutDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t bindGroupLayoutCount;
  /* The position in this array is the @group number in the shader, so reordering the layouts
     changes which group each one describes. */
  const WGPUBindGroupLayout* bindGroupLayouts;
  /* Bytes of immediate data that the pipelines of this layout use; it can be no larger than the
     device's maxImmediateSize. */
  uint32_t immediateSize;
} WGPUPipelineLayoutDescriptor;

/* ---- Pipelines ------------------------------------------------------------------------ */

typedef struct WGPUVertexAttribute {
  WGPUChainedStruct* nextInChain;
  WGPUVertexFormat format;
  uint64_t offset;
  /* The @location of the vertex shader's input. Two attributes of one pipeline may not share a
     location, even when they come from different buffers. */
  uint32_t shaderLocation;
} WGPUVertexAttribute;

typedef struct WGPUVertexBufferLayout {
  WGPUChainedStruct* nextInChain;
  WGPUVertexStepMode stepMode;
  /* The bytes from one element to the next, a multiple of 4. Zero is allowed and makes all
     vertices read the same element. */
  uint64_t arrayStride;
  size_t attributeCount;
  const WGPUVertexAttribute* attributes;
} WGPUVertexBufferLayout;

typedef struct WGPUVertexState {
  WGPUChainedStruct* nextInChain;
  WGPUShaderModule module;
  /* {NULL, WGPU_STRLEN} picks the module's only entry point for the stage. A zeroed view does not
     do this, as it is the empty string and names no function. */
  WGPUStringView entryPoint;
  size_t constantCount;
  const WGPUConstantEntry* constants;
  size_t bufferCount;
  const WGPUVertexBufferLayout* buffers;
} WGPUVertexState;

typedef struct WGPUPrimitiveState {
  WGPUChainedStruct* nextInChain;
  WGPUPrimitiveTopology topology;
  /* Matters for strips that are drawn with an index buffer, where the highest index (0xFFFF or
     0xFFFFFFFF) starts a new strip. The pipeline needs to know the width for that; for lists this
     stays Undefined. */
  WGPUIndexFormat stripIndexFormat;
  WGPUFrontFace frontFace;
  WGPUCullMode cullMode;
  /* Needs the DepthClipControl feature on the device. */
  WGPUBool unclippedDepth;
} WGPUPrimitiveState;

typedef struct WGPUStencilFaceState {
  WGPUCompareFunction compare;
  /* The three operations cover the three ways a sample can end: the stencil test fails, the
     stencil test passes but the depth test fails, or both pass. */
  WGPUStencilOperation failOp;
  WGPUStencilOperation depthFailOp;
  WGPUStencilOperation passOp;
} WGPUStencilFaceState;

typedef struct WGPUDepthStencilState {
  WGPUChainedStruct* nextInChain;
  WGPUTextureFormat format;
  WGPUOptionalBool depthWriteEnabled;
  WGPUCompareFunction depthCompare;
  WGPUStencilFaceState stencilFront;
  WGPUStencilFaceState stencilBack;
  /* A zeroed mask makes both sides of the stencil comparison 0, and a zeroed write mask keeps the
     buffer from changing. Code that uses the stencil has to set both; code that does not can leave
     them. */
  uint32_t stencilReadMask;
  uint32_t stencilWriteMask;
  /* The constant part of the bias is an integer in steps of the depth format's precision. The
     slope part grows with the steepness of the surface, and depthBiasClamp limits the total, with
     0 meaning no limit. */
  int32_t depthBias;
  float depthBiasSlopeScale;
  float depthBiasClamp;
} WGPUDepthStencilState;

/* A zeroed record is invalid: count must be 1 (or 4) and mask ~0. */
typedef struct WGPUMultisampleState {
  WGPUChainedStruct* nextInChain;
  /* Has to equal the sample count of the attachments of each pass in which the pipeline is used. */
  uint32_t count;
  uint32_t mask;
  WGPUBool alphaToCoverageEnabled;
} WGPUMultisampleState;

typedef struct WGPUBlendComponent {
  /* The blended value is source * srcFactor combined by this operation with destination *
     dstFactor, worked out apart for colour and alpha in WGPUBlendState. */
  WGPUBlendOperation operation;
  WGPUBlendFactor srcFactor;
  WGPUBlendFactor dstFactor;
} WGPUBlendComponent;

typedef struct WGPUBlendState {
  WGPUBlendComponent color;
  WGPUBlendComponent alpha;
} WGPUBlendState;

typedef struct WGPUColorTargetState {
  WGPUChainedStruct* nextInChain;
  WGPUTextureFormat format;
  /* Null switches blending off, so the shader's colour replaces what the target holds, still
     subject to writeMask. */
  const WGPUBlendState* blend;
  WGPUColorWriteMask writeMask;
} WGPUColorTargetState;

typedef struct WGPUFragmentState {
  WGPUChainedStruct* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  const WGPUConstantEntry* constants;
  /* The position of a target is the @location of the shader's output and the index of the pass's
     colour attachment; count and formats have to match those of the pass. */
  size_t targetCount;
  const WGPUColorTargetState* targets;
} WGPUFragmentState;

typedef struct WGPURenderPipelineDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  /* Null has the layout derived from the shaders. Bind groups made for a derived layout fit that
     one pipeline only, so pipelines that share bind groups need an explicit layout. */
  WGPUPipelineLayout layout;
  WGPUVertexState vertex;
  WGPUPrimitiveState primitive;
  /* Null means that the pipeline uses no depth or stencil, and it then cannot be used in a pass
     that has such an attachment. */
  const WGPUDepthStencilState* depthStencil;
  WGPUMultisampleState multisample;
  /* Null gives a pipeline without colour output, for example to fill a depth buffer. */
  const WGPUFragmentState* fragment;
} WGPURenderPipelineDescriptor;

typedef struct WGPUComputeState {
  WGPUChainedStruct* nextInChain;
  WGPUShaderModule module;
  WGPUStringView entryPoint;
  size_t constantCount;
  const WGPUConstantEntry* constants;
} WGPUComputeState;

typedef struct WGPUComputePipelineDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  WGPUPipelineLayout layout;
  WGPUComputeState compute;
} WGPUComputePipelineDescriptor;

/* ---- Commands ------------------------------------------------------------------------- */

typedef struct WGPUCommandEncoderDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
} WGPUCommandEncoderDescriptor;

typedef struct WGPUCommandBufferDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
} WGPUCommandBufferDescriptor;

typedef struct WGPUPassTimestampWrites {
  WGPUChainedStruct* nextInChain;
  WGPUQuerySet querySet;
  /* The slots of the query set that receive the times at the beginning and at the end of the pass.
     The two have to be different, and both have to lie within the set. */
  uint32_t beginningOfPassWriteIndex;
  uint32_t endOfPassWriteIndex;
} WGPUPassTimestampWrites;

/* depthSlice must be WGPU_DEPTH_SLICE_UNDEFINED for 2D targets; zero is not a default. */
typedef struct WGPURenderPassColorAttachment {
  WGPUChainedStruct* nextInChain;
  WGPUTextureView view;
  uint32_t depthSlice;
  /* Null unless the view is multisampled. It then receives the averaged samples at the end of the
     pass and has to be a single-sampled view of the same size and format. */
  WGPUTextureView resolveTarget;
  WGPULoadOp loadOp;
  WGPUStoreOp storeOp;
  /* Used when loadOp is Clear and ignored with Load. */
  WGPUColor clearValue;
} WGPURenderPassColorAttachment;

typedef struct WGPURenderPassDepthStencilAttachment {
  WGPUChainedStruct* nextInChain;
  WGPUTextureView view;
  WGPULoadOp depthLoadOp;
  WGPUStoreOp depthStoreOp;
  /* Has to lie between 0 and 1 when the depth is cleared. The zero of a cleared record is the
     nearest depth of the usual range, so with a Less test nothing would be drawn; 1 is the value
     for that case. */
  float depthClearValue;
  /* Allows the same depth texture to be sampled while it serves for the test. The load and store
     operations of the aspect then have to be Undefined. */
  WGPUBool depthReadOnly;
  WGPULoadOp stencilLoadOp;
  WGPUStoreOp stencilStoreOp;
  uint32_t stencilClearValue;
  WGPUBool stencilReadOnly;
} WGPURenderPassDepthStencilAttachment;

typedef struct WGPURenderPassDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t colorAttachmentCount;
  const WGPURenderPassColorAttachment* colorAttachments;
  /* Null for a pass without depth; the pipelines used in the pass have to be made without a depth
     state as well. */
  const WGPURenderPassDepthStencilAttachment* depthStencilAttachment;
  WGPUQuerySet occlusionQuerySet;
  const WGPUPassTimestampWrites* timestampWrites;
} WGPURenderPassDescriptor;

typedef struct WGPUComputePassDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  const WGPUPassTimestampWrites* timestampWrites;
} WGPUComputePassDescriptor;

/* bytesPerRow of buffer copies must be a multiple of 256. */
typedef struct WGPUTexelCopyBufferLayout {
  uint64_t offset;
  /* Example: a row of 100 RGBA8 pixels has 400 bytes and has to be given as 512. Whoever reads the
     buffer then has to step by 512 and skip the last 112 bytes of each row. */
  uint32_t bytesPerRow;
  /* Counted in rows of blocks for compressed formats: an image of 64 texels in height has 16 rows
     in a BC format. */
  uint32_t rowsPerImage;
} WGPUTexelCopyBufferLayout;

typedef struct WGPUTexelCopyBufferInfo {
  WGPUTexelCopyBufferLayout layout;
  WGPUBuffer buffer;
} WGPUTexelCopyBufferInfo;

typedef struct WGPUTexelCopyTextureInfo {
  WGPUTexture texture;
  uint32_t mipLevel;
  /* x and y are in texels; z is the first array layer of a 2D texture or the first slice of a 3D
     one. */
  WGPUOrigin3D origin;
  WGPUTextureAspect aspect;
} WGPUTexelCopyTextureInfo;

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---- Layout guard --------------------------------------------------------------------- */
/* Sizes and offsets as the library's debug information gives them. */

#ifdef __cplusplus
#define DOREDO_WGPU_ASSERT(cond) static_assert(cond, #cond)
#else
/* C spells the check _Static_assert where C++ has static_assert. The condition doubles as the
   message, so a failed check names the record and the numbers. */
#define DOREDO_WGPU_ASSERT(cond) _Static_assert(cond, #cond)
#endif
/* Checks one field's position. Sizes alone would not do: two neighbours of equal size can change
   places, or a field can slip into padding, without changing the size of the record. */
#define DOREDO_WGPU_AT(record, field, at) DOREDO_WGPU_ASSERT(offsetof(record, field) == (at))

DOREDO_WGPU_ASSERT(sizeof(WGPUTextureFormat) == 4 && sizeof(WGPUFeatureName) == 4);
/* Holds only where pointers and size_t have 8 bytes each, so a 32-bit build stops here instead of
   running with records of another shape. */
DOREDO_WGPU_ASSERT(sizeof(WGPUStringView) == 16);
DOREDO_WGPU_AT(WGPUStringView, length, 8);
DOREDO_WGPU_ASSERT(sizeof(WGPUChainedStruct) == 16);
DOREDO_WGPU_AT(WGPUChainedStruct, sType, 8);
DOREDO_WGPU_ASSERT(sizeof(WGPUFuture) == 8);
/* 8 bytes for the future and 4 for the flag, rounded up to 16 by the alignment of the 64-bit id.
   In an array of these, the second entry therefore starts at 16. */
DOREDO_WGPU_ASSERT(sizeof(WGPUFutureWaitInfo) == 16);
DOREDO_WGPU_AT(WGPUFutureWaitInfo, completed, 8);
DOREDO_WGPU_ASSERT(sizeof(WGPUExtent3D) == 12 && sizeof(WGPUOrigin3D) == 12);
DOREDO_WGPU_ASSERT(sizeof(WGPUColor) == 32);

DOREDO_WGPU_ASSERT(sizeof(WGPURequestAdapterCallbackInfo) == 40);
DOREDO_WGPU_ASSERT(sizeof(WGPURequestDeviceCallbackInfo) == 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUDeviceLostCallbackInfo) == 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUBufferMapCallbackInfo) == 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUQueueWorkDoneCallbackInfo) == 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUPopErrorScopeCallbackInfo) == 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUCompilationInfoCallbackInfo) == 40);
/* The offsets are checked on this record as the pattern for those with a mode; the others are held
   by their size of 40. The 4 bytes after the mode at 8 are padding, as the callback pointer needs
   a multiple of 8. */
DOREDO_WGPU_AT(WGPURequestAdapterCallbackInfo, mode, 8);
DOREDO_WGPU_AT(WGPURequestAdapterCallbackInfo, callback, 16);
DOREDO_WGPU_AT(WGPURequestAdapterCallbackInfo, userdata1, 24);
DOREDO_WGPU_AT(WGPURequestAdapterCallbackInfo, userdata2, 32);
DOREDO_WGPU_ASSERT(sizeof(WGPUUncapturedErrorCallbackInfo) == 32);
DOREDO_WGPU_AT(WGPUUncapturedErrorCallbackInfo, callback, 8);
DOREDO_WGPU_AT(WGPUUncapturedErrorCallbackInfo, userdata2, 24);
DOREDO_WGPU_ASSERT(sizeof(WGPULoggingCallbackInfo) == 32);

DOREDO_WGPU_ASSERT(sizeof(WGPUInstanceCapabilities) == 24);
DOREDO_WGPU_AT(WGPUInstanceCapabilities, timedWaitAnyEnable, 8);
DOREDO_WGPU_AT(WGPUInstanceCapabilities, timedWaitAnyMaxCount, 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUInstanceDescriptor) == 32);
DOREDO_WGPU_AT(WGPUInstanceDescriptor, capabilities, 8);
/* The logging record at 40 adds its 32 bytes to give 72. */
DOREDO_WGPU_ASSERT(sizeof(WGPUDawnInstanceDescriptor) == 72);
DOREDO_WGPU_AT(WGPUDawnInstanceDescriptor, additionalRuntimeSearchPathsCount, 12);
DOREDO_WGPU_AT(WGPUDawnInstanceDescriptor, additionalRuntimeSearchPaths, 16);
DOREDO_WGPU_AT(WGPUDawnInstanceDescriptor, platform, 24);
DOREDO_WGPU_AT(WGPUDawnInstanceDescriptor, backendValidationLevel, 32);
DOREDO_WGPU_AT(WGPUDawnInstanceDescriptor, beginCaptureOnStartup, 36);
DOREDO_WGPU_AT(WGPUDawnInstanceDescriptor, loggingCallbackInfo, 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUDawnTogglesDescriptor) == 48);
DOREDO_WGPU_AT(WGPUDawnTogglesDescriptor, enabledToggleCount, 16);
DOREDO_WGPU_AT(WGPUDawnTogglesDescriptor, enabledToggles, 24);
DOREDO_WGPU_AT(WGPUDawnTogglesDescriptor, disabledToggleCount, 32);
DOREDO_WGPU_AT(WGPUDawnTogglesDescriptor, disabledToggles, 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUDawnCacheDeviceDescriptor) == 56);
DOREDO_WGPU_AT(WGPUDawnCacheDeviceDescriptor, isolationKey, 16);
DOREDO_WGPU_AT(WGPUDawnCacheDeviceDescriptor, loadDataFunction, 32);
DOREDO_WGPU_AT(WGPUDawnCacheDeviceDescriptor, storeDataFunction, 40);
DOREDO_WGPU_AT(WGPUDawnCacheDeviceDescriptor, functionUserdata, 48);
DOREDO_WGPU_ASSERT(sizeof(WGPURequestAdapterOptions) == 32);
DOREDO_WGPU_AT(WGPURequestAdapterOptions, featureLevel, 8);
DOREDO_WGPU_AT(WGPURequestAdapterOptions, powerPreference, 12);
DOREDO_WGPU_AT(WGPURequestAdapterOptions, forceFallbackAdapter, 16);
DOREDO_WGPU_AT(WGPURequestAdapterOptions, backendType, 20);
DOREDO_WGPU_AT(WGPURequestAdapterOptions, compatibleSurface, 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUAdapterInfo) == 96);
DOREDO_WGPU_AT(WGPUAdapterInfo, vendor, 8);
DOREDO_WGPU_AT(WGPUAdapterInfo, architecture, 24);
DOREDO_WGPU_AT(WGPUAdapterInfo, device, 40);
DOREDO_WGPU_AT(WGPUAdapterInfo, description, 56);
DOREDO_WGPU_AT(WGPUAdapterInfo, backendType, 72);
DOREDO_WGPU_AT(WGPUAdapterInfo, adapterType, 76);
DOREDO_WGPU_AT(WGPUAdapterInfo, vendorID, 80);
DOREDO_WGPU_AT(WGPUAdapterInfo, deviceID, 84);
DOREDO_WGPU_AT(WGPUAdapterInfo, subgroupMinSize, 88);
DOREDO_WGPU_AT(WGPUAdapterInfo, subgroupMaxSize, 92);
DOREDO_WGPU_ASSERT(sizeof(WGPUSupportedFeatures) == 16);
DOREDO_WGPU_AT(WGPUSupportedFeatures, features, 8);
DOREDO_WGPU_ASSERT(sizeof(WGPULimits) == 152);
DOREDO_WGPU_AT(WGPULimits, maxTextureDimension1D, 8);
DOREDO_WGPU_AT(WGPULimits, maxTextureArrayLayers, 20);
DOREDO_WGPU_AT(WGPULimits, maxBindGroups, 24);
DOREDO_WGPU_AT(WGPULimits, maxStorageBuffersPerShaderStage, 52);
DOREDO_WGPU_AT(WGPULimits, maxUniformBuffersPerShaderStage, 60);
DOREDO_WGPU_AT(WGPULimits, maxUniformBufferBindingSize, 64);
DOREDO_WGPU_AT(WGPULimits, maxStorageBufferBindingSize, 72);
DOREDO_WGPU_AT(WGPULimits, minUniformBufferOffsetAlignment, 80);
DOREDO_WGPU_AT(WGPULimits, minStorageBufferOffsetAlignment, 84);
DOREDO_WGPU_AT(WGPULimits, maxVertexBuffers, 88);
DOREDO_WGPU_AT(WGPULimits, maxBufferSize, 96);
DOREDO_WGPU_AT(WGPULimits, maxVertexAttributes, 104);
DOREDO_WGPU_AT(WGPULimits, maxColorAttachments, 116);
DOREDO_WGPU_AT(WGPULimits, maxComputeWorkgroupsPerDimension, 144);
DOREDO_WGPU_AT(WGPULimits, maxImmediateSize, 148);
DOREDO_WGPU_ASSERT(sizeof(WGPUCompatibilityModeLimits) == 32);
DOREDO_WGPU_AT(WGPUCompatibilityModeLimits, maxStorageBuffersInVertexStage, 16);
DOREDO_WGPU_AT(WGPUCompatibilityModeLimits, maxStorageTexturesInFragmentStage, 28);
DOREDO_WGPU_ASSERT(sizeof(WGPUQueueDescriptor) == 24);
/* The parts embedded by value make up the size: the queue descriptor takes 48 to 72, the lost
   callback 72 to 112 and the error callback 112 to 144. A change in one of those records moves
   everything behind it here. */
DOREDO_WGPU_ASSERT(sizeof(WGPUDeviceDescriptor) == 144);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, label, 8);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, requiredFeatureCount, 24);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, requiredFeatures, 32);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, requiredLimits, 40);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, defaultQueue, 48);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, deviceLostCallbackInfo, 72);
DOREDO_WGPU_AT(WGPUDeviceDescriptor, uncapturedErrorCallbackInfo, 112);

DOREDO_WGPU_ASSERT(sizeof(WGPUSurfaceDescriptor) == 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUSurfaceSourceXlibWindow) == 32);
DOREDO_WGPU_AT(WGPUSurfaceSourceXlibWindow, display, 16);
DOREDO_WGPU_AT(WGPUSurfaceSourceXlibWindow, window, 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUSurfaceSourceWaylandSurface) == 32);
DOREDO_WGPU_ASSERT(sizeof(WGPUSurfaceCapabilities) == 64);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, usages, 8);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, formatCount, 16);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, formats, 24);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, presentModeCount, 32);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, presentModes, 40);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, alphaModeCount, 48);
DOREDO_WGPU_AT(WGPUSurfaceCapabilities, alphaModes, 56);
DOREDO_WGPU_ASSERT(sizeof(WGPUSurfaceConfiguration) == 64);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, device, 8);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, format, 16);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, usage, 24);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, width, 32);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, height, 36);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, viewFormatCount, 40);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, viewFormats, 48);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, alphaMode, 56);
DOREDO_WGPU_AT(WGPUSurfaceConfiguration, presentMode, 60);
DOREDO_WGPU_ASSERT(sizeof(WGPUSurfaceTexture) == 24);
DOREDO_WGPU_AT(WGPUSurfaceTexture, texture, 8);
DOREDO_WGPU_AT(WGPUSurfaceTexture, status, 16);

DOREDO_WGPU_ASSERT(sizeof(WGPUBufferDescriptor) == 48);
DOREDO_WGPU_AT(WGPUBufferDescriptor, usage, 24);
DOREDO_WGPU_AT(WGPUBufferDescriptor, size, 32);
DOREDO_WGPU_AT(WGPUBufferDescriptor, mappedAtCreation, 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUTextureDescriptor) == 80);
DOREDO_WGPU_AT(WGPUTextureDescriptor, usage, 24);
DOREDO_WGPU_AT(WGPUTextureDescriptor, dimension, 32);
/* The extent needs an alignment of only 4, so it follows the dimension directly at 36 and ends at
   48, where the format starts. */
DOREDO_WGPU_AT(WGPUTextureDescriptor, size, 36);
DOREDO_WGPU_AT(WGPUTextureDescriptor, format, 48);
DOREDO_WGPU_AT(WGPUTextureDescriptor, mipLevelCount, 52);
DOREDO_WGPU_AT(WGPUTextureDescriptor, sampleCount, 56);
DOREDO_WGPU_AT(WGPUTextureDescriptor, viewFormatCount, 64);
DOREDO_WGPU_AT(WGPUTextureDescriptor, viewFormats, 72);
DOREDO_WGPU_ASSERT(sizeof(WGPUTextureViewDescriptor) == 64);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, format, 24);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, dimension, 28);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, baseMipLevel, 32);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, mipLevelCount, 36);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, baseArrayLayer, 40);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, arrayLayerCount, 44);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, aspect, 48);
DOREDO_WGPU_AT(WGPUTextureViewDescriptor, usage, 56);
DOREDO_WGPU_ASSERT(sizeof(WGPUSamplerDescriptor) == 64);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, addressModeU, 24);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, addressModeV, 28);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, addressModeW, 32);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, magFilter, 36);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, minFilter, 40);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, mipmapFilter, 44);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, lodMinClamp, 48);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, lodMaxClamp, 52);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, compare, 56);
DOREDO_WGPU_AT(WGPUSamplerDescriptor, maxAnisotropy, 60);

DOREDO_WGPU_ASSERT(sizeof(WGPUShaderModuleDescriptor) == 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUShaderSourceWGSL) == 32);
DOREDO_WGPU_AT(WGPUShaderSourceWGSL, code, 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUCompilationMessage) == 64);
DOREDO_WGPU_AT(WGPUCompilationMessage, message, 8);
DOREDO_WGPU_AT(WGPUCompilationMessage, type, 24);
DOREDO_WGPU_AT(WGPUCompilationMessage, lineNum, 32);
DOREDO_WGPU_AT(WGPUCompilationMessage, length, 56);
DOREDO_WGPU_ASSERT(sizeof(WGPUCompilationInfo) == 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUConstantEntry) == 32);
DOREDO_WGPU_AT(WGPUConstantEntry, value, 24);

DOREDO_WGPU_ASSERT(sizeof(WGPUBufferBindingLayout) == 24);
DOREDO_WGPU_AT(WGPUBufferBindingLayout, type, 8);
DOREDO_WGPU_AT(WGPUBufferBindingLayout, hasDynamicOffset, 12);
DOREDO_WGPU_AT(WGPUBufferBindingLayout, minBindingSize, 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUSamplerBindingLayout) == 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUTextureBindingLayout) == 24);
DOREDO_WGPU_AT(WGPUTextureBindingLayout, sampleType, 8);
DOREDO_WGPU_AT(WGPUTextureBindingLayout, viewDimension, 12);
DOREDO_WGPU_AT(WGPUTextureBindingLayout, multisampled, 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUStorageTextureBindingLayout) == 24);
DOREDO_WGPU_AT(WGPUStorageTextureBindingLayout, access, 8);
DOREDO_WGPU_AT(WGPUStorageTextureBindingLayout, format, 12);
DOREDO_WGPU_AT(WGPUStorageTextureBindingLayout, viewDimension, 16);
/* The four sub-layouts stand side by side and do not share memory as a union would: 24 bytes from
   32, 16 from 56, 24 from 72 and 24 from 96 end at 120. Clearing the whole entry is what marks the
   unused ones. */
DOREDO_WGPU_ASSERT(sizeof(WGPUBindGroupLayoutEntry) == 120);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, binding, 8);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, visibility, 16);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, bindingArraySize, 24);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, buffer, 32);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, sampler, 56);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, texture, 72);
DOREDO_WGPU_AT(WGPUBindGroupLayoutEntry, storageTexture, 96);
DOREDO_WGPU_ASSERT(sizeof(WGPUBindGroupLayoutDescriptor) == 40);
DOREDO_WGPU_AT(WGPUBindGroupLayoutDescriptor, entryCount, 24);
DOREDO_WGPU_AT(WGPUBindGroupLayoutDescriptor, entries, 32);
DOREDO_WGPU_ASSERT(sizeof(WGPUBindGroupEntry) == 56);
DOREDO_WGPU_AT(WGPUBindGroupEntry, binding, 8);
DOREDO_WGPU_AT(WGPUBindGroupEntry, buffer, 16);
DOREDO_WGPU_AT(WGPUBindGroupEntry, offset, 24);
DOREDO_WGPU_AT(WGPUBindGroupEntry, size, 32);
DOREDO_WGPU_AT(WGPUBindGroupEntry, sampler, 40);
DOREDO_WGPU_AT(WGPUBindGroupEntry, textureView, 48);
DOREDO_WGPU_ASSERT(sizeof(WGPUBindGroupDescriptor) == 48);
DOREDO_WGPU_AT(WGPUBindGroupDescriptor, layout, 24);
DOREDO_WGPU_AT(WGPUBindGroupDescriptor, entryCount, 32);
DOREDO_WGPU_AT(WGPUBindGroupDescriptor, entries, 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUPipelineLayoutDescriptor) == 48);
DOREDO_WGPU_AT(WGPUPipelineLayoutDescriptor, bindGroupLayoutCount, 24);
DOREDO_WGPU_AT(WGPUPipelineLayoutDescriptor, bindGroupLayouts, 32);
DOREDO_WGPU_AT(WGPUPipelineLayoutDescriptor, immediateSize, 40);

DOREDO_WGPU_ASSERT(sizeof(WGPUVertexAttribute) == 32);
DOREDO_WGPU_AT(WGPUVertexAttribute, format, 8);
DOREDO_WGPU_AT(WGPUVertexAttribute, offset, 16);
DOREDO_WGPU_AT(WGPUVertexAttribute, shaderLocation, 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUVertexBufferLayout) == 40);
DOREDO_WGPU_AT(WGPUVertexBufferLayout, stepMode, 8);
DOREDO_WGPU_AT(WGPUVertexBufferLayout, arrayStride, 16);
DOREDO_WGPU_AT(WGPUVertexBufferLayout, attributeCount, 24);
DOREDO_WGPU_AT(WGPUVertexBufferLayout, attributes, 32);
DOREDO_WGPU_ASSERT(sizeof(WGPUVertexState) == 64);
DOREDO_WGPU_AT(WGPUVertexState, module, 8);
DOREDO_WGPU_AT(WGPUVertexState, entryPoint, 16);
DOREDO_WGPU_AT(WGPUVertexState, constantCount, 32);
DOREDO_WGPU_AT(WGPUVertexState, constants, 40);
DOREDO_WGPU_AT(WGPUVertexState, bufferCount, 48);
DOREDO_WGPU_AT(WGPUVertexState, buffers, 56);
DOREDO_WGPU_ASSERT(sizeof(WGPUPrimitiveState) == 32);
DOREDO_WGPU_AT(WGPUPrimitiveState, topology, 8);
DOREDO_WGPU_AT(WGPUPrimitiveState, stripIndexFormat, 12);
DOREDO_WGPU_AT(WGPUPrimitiveState, frontFace, 16);
DOREDO_WGPU_AT(WGPUPrimitiveState, cullMode, 20);
DOREDO_WGPU_AT(WGPUPrimitiveState, unclippedDepth, 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUStencilFaceState) == 16);
/* All fields after the chain pointer are 4 bytes wide, so the record has no padding: 8 + 16 * 4 =
   72. */
DOREDO_WGPU_ASSERT(sizeof(WGPUDepthStencilState) == 72);
DOREDO_WGPU_AT(WGPUDepthStencilState, format, 8);
DOREDO_WGPU_AT(WGPUDepthStencilState, depthWriteEnabled, 12);
DOREDO_WGPU_AT(WGPUDepthStencilState, depthCompare, 16);
DOREDO_WGPU_AT(WGPUDepthStencilState, stencilFront, 20);
DOREDO_WGPU_AT(WGPUDepthStencilState, stencilBack, 36);
DOREDO_WGPU_AT(WGPUDepthStencilState, stencilReadMask, 52);
DOREDO_WGPU_AT(WGPUDepthStencilState, stencilWriteMask, 56);
DOREDO_WGPU_AT(WGPUDepthStencilState, depthBias, 60);
DOREDO_WGPU_AT(WGPUDepthStencilState, depthBiasSlopeScale, 64);
DOREDO_WGPU_AT(WGPUDepthStencilState, depthBiasClamp, 68);
DOREDO_WGPU_ASSERT(sizeof(WGPUMultisampleState) == 24);
DOREDO_WGPU_AT(WGPUMultisampleState, count, 8);
DOREDO_WGPU_AT(WGPUMultisampleState, mask, 12);
DOREDO_WGPU_AT(WGPUMultisampleState, alphaToCoverageEnabled, 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUBlendComponent) == 12 && sizeof(WGPUBlendState) == 24);
DOREDO_WGPU_AT(WGPUBlendState, alpha, 12);
DOREDO_WGPU_ASSERT(sizeof(WGPUColorTargetState) == 32);
DOREDO_WGPU_AT(WGPUColorTargetState, format, 8);
DOREDO_WGPU_AT(WGPUColorTargetState, blend, 16);
DOREDO_WGPU_AT(WGPUColorTargetState, writeMask, 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUFragmentState) == 64);
DOREDO_WGPU_AT(WGPUFragmentState, module, 8);
DOREDO_WGPU_AT(WGPUFragmentState, entryPoint, 16);
DOREDO_WGPU_AT(WGPUFragmentState, targetCount, 48);
DOREDO_WGPU_AT(WGPUFragmentState, targets, 56);
/* 64 bytes of vertex state from 32, 32 of primitive state from 96, the depth pointer at 128, 24 of
   multisample state from 136 and the fragment pointer at 160 give 168. */
DOREDO_WGPU_ASSERT(sizeof(WGPURenderPipelineDescriptor) == 168);
DOREDO_WGPU_AT(WGPURenderPipelineDescriptor, layout, 24);
DOREDO_WGPU_AT(WGPURenderPipelineDescriptor, vertex, 32);
DOREDO_WGPU_AT(WGPURenderPipelineDescriptor, primitive, 96);
DOREDO_WGPU_AT(WGPURenderPipelineDescriptor, depthStencil, 128);
DOREDO_WGPU_AT(WGPURenderPipelineDescriptor, multisample, 136);
DOREDO_WGPU_AT(WGPURenderPipelineDescriptor, fragment, 160);
DOREDO_WGPU_ASSERT(sizeof(WGPUComputeState) == 48);
DOREDO_WGPU_AT(WGPUComputeState, entryPoint, 16);
DOREDO_WGPU_AT(WGPUComputeState, constants, 40);
DOREDO_WGPU_ASSERT(sizeof(WGPUComputePipelineDescriptor) == 80);
DOREDO_WGPU_AT(WGPUComputePipelineDescriptor, layout, 24);
DOREDO_WGPU_AT(WGPUComputePipelineDescriptor, compute, 32);

DOREDO_WGPU_ASSERT(sizeof(WGPUCommandEncoderDescriptor) == 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUCommandBufferDescriptor) == 24);
DOREDO_WGPU_ASSERT(sizeof(WGPUPassTimestampWrites) == 24);
DOREDO_WGPU_AT(WGPUPassTimestampWrites, querySet, 8);
DOREDO_WGPU_AT(WGPUPassTimestampWrites, beginningOfPassWriteIndex, 16);
DOREDO_WGPU_AT(WGPUPassTimestampWrites, endOfPassWriteIndex, 20);
/* depthSlice at 16 is followed by 4 bytes of padding, so that the resolve target can start at 24;
   the clear colour fills 40 to 72. */
DOREDO_WGPU_ASSERT(sizeof(WGPURenderPassColorAttachment) == 72);
DOREDO_WGPU_AT(WGPURenderPassColorAttachment, view, 8);
DOREDO_WGPU_AT(WGPURenderPassColorAttachment, depthSlice, 16);
DOREDO_WGPU_AT(WGPURenderPassColorAttachment, resolveTarget, 24);
DOREDO_WGPU_AT(WGPURenderPassColorAttachment, loadOp, 32);
DOREDO_WGPU_AT(WGPURenderPassColorAttachment, storeOp, 36);
DOREDO_WGPU_AT(WGPURenderPassColorAttachment, clearValue, 40);
DOREDO_WGPU_ASSERT(sizeof(WGPURenderPassDepthStencilAttachment) == 48);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, view, 8);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, depthLoadOp, 16);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, depthStoreOp, 20);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, depthClearValue, 24);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, depthReadOnly, 28);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, stencilLoadOp, 32);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, stencilStoreOp, 36);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, stencilClearValue, 40);
DOREDO_WGPU_AT(WGPURenderPassDepthStencilAttachment, stencilReadOnly, 44);
DOREDO_WGPU_ASSERT(sizeof(WGPURenderPassDescriptor) == 64);
DOREDO_WGPU_AT(WGPURenderPassDescriptor, colorAttachmentCount, 24);
DOREDO_WGPU_AT(WGPURenderPassDescriptor, colorAttachments, 32);
DOREDO_WGPU_AT(WGPURenderPassDescriptor, depthStencilAttachment, 40);
DOREDO_WGPU_AT(WGPURenderPassDescriptor, occlusionQuerySet, 48);
DOREDO_WGPU_AT(WGPURenderPassDescriptor, timestampWrites, 56);
DOREDO_WGPU_ASSERT(sizeof(WGPUComputePassDescriptor) == 32);
DOREDO_WGPU_AT(WGPUComputePassDescriptor, timestampWrites, 24);
/* The 64-bit offset comes first and the two strides share the next 8 bytes. Embedded in
   WGPUTexelCopyBufferInfo, this puts the buffer handle at 16. */
DOREDO_WGPU_ASSERT(sizeof(WGPUTexelCopyBufferLayout) == 16);
DOREDO_WGPU_AT(WGPUTexelCopyBufferLayout, bytesPerRow, 8);
DOREDO_WGPU_AT(WGPUTexelCopyBufferLayout, rowsPerImage, 12);
DOREDO_WGPU_ASSERT(sizeof(WGPUTexelCopyBufferInfo) == 24);
DOREDO_WGPU_AT(WGPUTexelCopyBufferInfo, buffer, 16);
DOREDO_WGPU_ASSERT(sizeof(WGPUTexelCopyTextureInfo) == 32);
DOREDO_WGPU_AT(WGPUTexelCopyTextureInfo, mipLevel, 8);
DOREDO_WGPU_AT(WGPUTexelCopyTextureInfo, origin, 12);
DOREDO_WGPU_AT(WGPUTexelCopyTextureInfo, aspect, 24);

#undef DOREDO_WGPU_AT
#undef DOREDO_WGPU_ASSERT

#endif /* DOREDO_WEBGPU_WEBGPU_H */
