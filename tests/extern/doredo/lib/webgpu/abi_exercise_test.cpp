// Calls every declared entry point of the library on the Vulkan software driver and checks
// the results that depend on the declared records and enumeration values (a drawn and
// read-back picture, a compute result, texture copies, error scopes). The calls go through a
// counting copy of the table, so the test also proves that none was left out.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "doredo/dawn/BackendBinding.hpp"
#include "doredo/webgpu/api.hpp"
#include "support/gpu_wait.h"

namespace {

using namespace doredo::webgpu;

// The library's own table, to which the counting wrappers forward. It is global because the
// wrappers are plain function pointers and have no room for state.
Api g_real;
// One flag per slot of the table, in the order of kApiFunctionNames. counting_api gives it its
// size, so a wrapper must not run before that.
std::vector<bool> g_called;

// Turns a member pointer into a slot number: the member's byte offset in Api divided by the size
// of a pointer, so with 8-byte pointers offset 16 is slot 2. This holds only while Api consists of
// function pointers alone, in the same order as kApiFunctionNames; another kind of field would
// shift the flags against the names.
template <auto Member>
void mark_called() {
  // The probe is there only for its address: the offset is measured on a real object, since
  // offsetof takes a member's name and not a member pointer.
  static const Api probe{};
  const auto offset = reinterpret_cast<const char*>(&(probe.*Member)) - reinterpret_cast<const char*>(&probe);
  g_called[static_cast<size_t>(offset) / sizeof(void*)] = true;
}

// Declared without a body, so a table member that is not a function pointer fails to compile
// instead of going uncounted.
template <auto Member, typename Fn>
struct Counted;
// Splits the function pointer type into result and parameters so that call gets exactly the same
// signature. Member is part of the type, so two entry points with equal signatures still have
// separate wrappers and separate flags.
template <auto Member, typename R, typename... A>
struct Counted<Member, R (*)(A...)> {
  static R call(A... args) {
    mark_called<Member>();
    // Returning the call's result also compiles when R is void, so one wrapper serves both kinds
    // of entry point.
    return (g_real.*Member)(args...);
  }
};

// Builds the table the test calls through: a copy of the real one in which the listed functions
// are replaced by their wrappers. Calling it again clears the flags, so a count covers only the
// calls made since the last time.
Api counting_api(const Api& real) {
  g_real = real;
  g_called.assign(kApiFunctionCount, false);
  Api table = real;
// Expands once per function of the list. The return type and parameters go unused here, because
// decltype of the member already carries them.
#define DOREDO_COUNTED(ret, name, params) table.name = &Counted<&Api::name, decltype(Api::name)>::call;
  DOREDO_WGPU_FUNCTIONS(DOREDO_COUNTED)
#undef DOREDO_COUNTED
  return table;
}

// What the asynchronous callbacks leave behind. The status is kept as a bare number, so one record
// serves different status enumerations; extra takes a second number, such as an error type or a
// message count. A Flag has to outlive the request it was given to, since the library keeps only
// its address.
struct Flag {
  bool called = false;
  uint32_t status = 0;
  uint32_t extra = 0;
  std::string message;
};

// Holds the counting table and the handles the helpers share. SetUp fills the table only;
// instance, device and queue stay null until the test body creates them, and the body also
// releases them, so a helper may be used only once its handle exists.
class AbiExerciseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    const Api* real = try_api(&why);
    // Without the library the test fails with the reason instead of skipping.
    ASSERT_NE(real, nullptr) << why;
    a_ = counting_api(*real);
  }

  // Waits through instance_, so the instance has to exist first. Its result may be ignored where
  // the callback's own flag is checked afterwards.
  bool Wait(WGPUFuture future, const char* what = "a request") {
    return vask_test::wait_gpu(a_, instance_, future, what);
  }

  // Fills a callback record whose callback may run whenever the library is ready, even before a
  // wait begins. The record type must be named by the caller, as it cannot be deduced; the
  // callback has to be a lambda without captures, so that it converts to a function pointer, and
  // it finds its Flag in the first user pointer.
  template <typename Info, typename Callback>
  static Info Spontaneous(Callback callback, Flag* flag) {
    Info info{};
    info.mode = WGPUCallbackMode_AllowSpontaneous;
    info.callback = callback;
    info.userdata1 = flag;
    return info;
  }

  // Finishes the encoder and submits the result. The encoder stays the caller's to release; the
  // command buffer's reference is dropped here, as the queue needs no handle of ours once it is
  // submitted. An ASSERT leaves only this function, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void Submit(WGPUCommandEncoder encoder) {
    WGPUCommandBufferDescriptor desc{};
    desc.label = string_view("exercise commands");
    WGPUCommandBuffer commands = a_.wgpuCommandEncoderFinish(encoder, &desc);
    ASSERT_NE(commands, nullptr);
    a_.wgpuQueueSubmit(queue_, 1, &commands);
    a_.wgpuCommandBufferRelease(commands);
  }

  // Maps a MapRead buffer and copies its bytes out.
  std::vector<uint8_t> ReadBuffer(WGPUBuffer buffer, size_t size) {
    // Lives on this stack frame while the map is pending, so the wait below has to finish the
    // request before the function returns.
    Flag mapped;
    const auto info = Spontaneous<WGPUBufferMapCallbackInfo>(
        [](WGPUMapAsyncStatus status, WGPUStringView, void* flag, void*) {
          static_cast<Flag*>(flag)->called = true;
          static_cast<Flag*>(flag)->status = status;
        },
        &mapped);
    const WGPUFuture future = a_.wgpuBufferMapAsync(buffer, WGPUMapMode_Read, 0, size, info);
    // A spontaneous callback may already have run by now, so either a pending state or a finished
    // callback is right.
    EXPECT_EQ(a_.wgpuBufferGetMapState(buffer) == WGPUBufferMapState_Pending || mapped.called, true);
    Wait(future, "a read-back map");
    std::vector<uint8_t> bytes(size);
    // A failure is added by hand because ASSERT cannot be used in a function that returns a value.
    // The zeroed bytes keep their full size, so a caller's indexing stays in range and its
    // comparisons fail instead.
    if (!mapped.called || mapped.status != WGPUMapAsyncStatus_Success) {
      ADD_FAILURE() << "mapping failed";
      return bytes;
    }
    EXPECT_EQ(a_.wgpuBufferGetMapState(buffer), WGPUBufferMapState_Mapped);
    // The bytes are copied out before the unmap, which ends the life of the mapped pointer.
    std::memcpy(bytes.data(), a_.wgpuBufferGetConstMappedRange(buffer, 0, size), size);
    a_.wgpuBufferUnmap(buffer);
    return bytes;
  }

  // With mapped set the buffer starts out mapped for writing, even without a map usage. WebGPU
  // then wants a size that is a multiple of 4, and the caller must unmap it before a submission
  // uses it.
  WGPUBuffer MakeBuffer(WGPUBufferUsage usage, uint64_t size, bool mapped = false) {
    WGPUBufferDescriptor desc{};
    desc.label = string_view("exercise buffer");
    desc.usage = usage;
    desc.size = size;
    desc.mappedAtCreation = mapped ? 1 : 0;
    return a_.wgpuDeviceCreateBuffer(device_, &desc);
  }

  // The WGSL text travels as a chained record, which the library recognises by its sType. Source
  // and descriptor live on the stack, as they are read only during the call.
  WGPUShaderModule MakeShader(const char* code) {
    WGPUShaderSourceWGSL source{};
    source.chain.sType = WGPUSType_ShaderSourceWGSL;
    source.code = string_view(code);
    WGPUShaderModuleDescriptor desc{};
    desc.nextInChain = &source.chain;
    desc.label = string_view("exercise shader");
    return a_.wgpuDeviceCreateShaderModule(device_, &desc);
  }

  // The counting copy made in SetUp. Helpers and test body both call through it, so the helpers'
  // calls count too.
  Api a_;
  WGPUInstance instance_ = nullptr;
  WGPUDevice device_ = nullptr;
  WGPUQueue queue_ = nullptr;
};

// Multiplies three inputs, so a wrong binding or vertex format shows in the picture: white * (1,
// 0.5, 0, 1) * a white texel gives (255, 128, 0, 255). The sample point is the centre of a 4 x 4
// texture, where a linear filter mixes rows 1 and 2, one from each of the two uploads below, so
// both have to have arrived.
constexpr const char* kDrawShader = R"(
struct Tint { scale: vec4<f32> };
@group(0) @binding(0) var<uniform> tint: Tint;
@group(0) @binding(1) var tex: texture_2d<f32>;
@group(0) @binding(2) var samp: sampler;

struct VsOut {
  @builtin(position) position: vec4<f32>,
  @location(0) colour: vec4<f32>,
};

@vertex
fn vs(@location(0) position: vec2<f32>, @location(1) colour: vec4<f32>) -> VsOut {
  var out: VsOut;
  out.position = vec4<f32>(position, 0.5, 1.0);
  out.colour = colour;
  return out;
}

@fragment
fn fs(in: VsOut) -> @location(0) vec4<f32> {
  let texel = textureSampleLevel(tex, samp, vec2<f32>(0.5, 0.5), 0.0);
  return in.colour * tint.scale * texel;
}
)";

// Writes odd numbers by index. The dispatch covers 128 invocations for 100 values, so the length
// check keeps the last 28 from writing.
constexpr const char* kComputeShader = R"(
@group(0) @binding(0) var<storage, read_write> values: array<u32>;
@compute @workgroup_size(64)
fn main(@builtin(global_invocation_id) id: vec3<u32>) {
  if (id.x < arrayLength(&values)) {
    values[id.x] = id.x * 2u + 1u;
  }
}
)";

// Runs in one piece because later stages use the objects of earlier ones, and the count at the end
// needs the calls of them all. A failed ASSERT returns at once, without the teardown and without
// the count.
TEST_F(AbiExerciseTest, EveryEntryPointAgainstTheLibrary) {
  const Api& a = a_;

  // ---- Instance and adapter ----
  WGPUInstanceDescriptor instanceDesc{};
  // Allows waiting on a future with a time limit, one future at a time.
  instanceDesc.capabilities.timedWaitAnyEnable = 1;
  instanceDesc.capabilities.timedWaitAnyMaxCount = 1;
  instance_ = a.wgpuCreateInstance(&instanceDesc);
  ASSERT_NE(instance_, nullptr);
  // A reference taken and dropped again leaves the count where it was. The same pair follows for
  // other objects, so that both entry points are called while the handle stays valid.
  a.wgpuInstanceAddRef(instance_);
  a.wgpuInstanceRelease(instance_);
  a.wgpuInstanceProcessEvents(instance_);

  struct AdapterResult {
    WGPURequestAdapterStatus status{};
    WGPUAdapter adapter = nullptr;
  } adapterResult;
  WGPURequestAdapterOptions options{};
  options.featureLevel = WGPUFeatureLevel_Core;
  options.powerPreference = WGPUPowerPreference_HighPerformance;
  // Asks for Vulkan by name, so that the adapter checked below is the Vulkan one.
  options.backendType = WGPUBackendType_Vulkan;
  WGPURequestAdapterCallbackInfo adapterCallback{};
  // In this mode the callback runs only inside a wait, so the local record is filled by the time
  // Wait succeeds.
  adapterCallback.mode = WGPUCallbackMode_WaitAnyOnly;
  adapterCallback.callback = [](WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView, void* r, void*) {
    static_cast<AdapterResult*>(r)->status = status;
    static_cast<AdapterResult*>(r)->adapter = adapter;
  };
  adapterCallback.userdata1 = &adapterResult;
  ASSERT_TRUE(Wait(a.wgpuInstanceRequestAdapter(instance_, &options, adapterCallback)));
  ASSERT_EQ(adapterResult.status, WGPURequestAdapterStatus_Success);
  // The callback hands over a reference, which is released in the teardown.
  WGPUAdapter adapter = adapterResult.adapter;
  a.wgpuAdapterAddRef(adapter);
  a.wgpuAdapterRelease(adapter);

  WGPUAdapterInfo info{};
  ASSERT_EQ(a.wgpuAdapterGetInfo(adapter, &info), WGPUStatus_Success);
  // These two values come from the library, so they match only if the record's layout and the
  // enumeration values are declared as the library has them.
  EXPECT_EQ(info.backendType, WGPUBackendType_Vulkan);
  EXPECT_EQ(info.adapterType, WGPUAdapterType_CPU);
  // The strings inside the record were allocated by the library and go back to it; the numbers
  // were checked first.
  a.wgpuAdapterInfoFreeMembers(info);

  WGPULimits limits{};
  ASSERT_EQ(a.wgpuAdapterGetLimits(adapter, &limits), WGPUStatus_Success);
  // The measured limits of this adapter land in the declared fields.
  EXPECT_EQ(limits.maxTextureDimension2D, 16384u);
  EXPECT_EQ(limits.maxTextureArrayLayers, 2048u);
  EXPECT_EQ(limits.maxBindGroups, 4u);
  EXPECT_EQ(limits.maxColorAttachments, 8u);
  EXPECT_EQ(limits.maxUniformBufferBindingSize, 65536u);
  EXPECT_EQ(limits.maxStorageBufferBindingSize, 134217728u);
  EXPECT_EQ(limits.minUniformBufferOffsetAlignment, 16u);

  WGPUSupportedFeatures features{};
  a.wgpuAdapterGetFeatures(adapter, &features);
  bool sawBc = false, sawImplicitSync = false;
  // The feature list belongs to the library, so what matters is noted in two flags before the list
  // is freed.
  for (size_t i = 0; i < features.featureCount; ++i) {
    sawBc |= features.features[i] == WGPUFeatureName_TextureCompressionBC;
    sawImplicitSync |= features.features[i] == WGPUFeatureName_ImplicitDeviceSynchronization;
  }
  a.wgpuSupportedFeaturesFreeMembers(features);
  EXPECT_TRUE(sawBc);
  EXPECT_TRUE(sawImplicitSync);
  // The adapter offers this feature, but it is not asked for below, so the device must report that
  // it lacks it.
  EXPECT_TRUE(a.wgpuAdapterHasFeature(adapter, WGPUFeatureName_DualSourceBlending));
  EXPECT_FALSE(a.wgpuAdapterHasFeature(adapter, WGPUFeatureName_TextureCompressionASTC));

  // ---- Device ----
  const WGPUFeatureName wanted[] = {WGPUFeatureName_TextureCompressionBC};
  // Both flags are handed to the device and written for as long as it lives, so they are declared
  // in the test body, which outlasts the device's release.
  Flag lost, uncaptured;
  WGPUDeviceDescriptor deviceDesc{};
  deviceDesc.requiredFeatureCount = 1;
  deviceDesc.requiredFeatures = wanted;
  // Spontaneous mode lets the loss be reported as soon as the device is destroyed; the teardown
  // checks it without a wait.
  deviceDesc.deviceLostCallbackInfo = Spontaneous<WGPUDeviceLostCallbackInfo>(
      [](const WGPUDevice*, WGPUDeviceLostReason reason, WGPUStringView, void* flag, void*) {
        static_cast<Flag*>(flag)->called = true;
        static_cast<Flag*>(flag)->status = reason;
      },
      &lost);
  // Takes the errors that no error scope caught. This record has no callback mode, so it is filled
  // by hand and not by Spontaneous.
  deviceDesc.uncapturedErrorCallbackInfo.callback = [](const WGPUDevice*, WGPUErrorType type, WGPUStringView message,
                                                       void* flag, void*) {
    static_cast<Flag*>(flag)->called = true;
    static_cast<Flag*>(flag)->status = type;
    // The text is copied because the view is good only during the callback.
    static_cast<Flag*>(flag)->message = to_string(message);
  };
  deviceDesc.uncapturedErrorCallbackInfo.userdata1 = &uncaptured;
  struct DeviceResult {
    WGPURequestDeviceStatus status{};
    WGPUDevice device = nullptr;
  } deviceResult;
  WGPURequestDeviceCallbackInfo deviceCallback{};
  deviceCallback.mode = WGPUCallbackMode_WaitAnyOnly;
  deviceCallback.callback = [](WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView, void* r, void*) {
    static_cast<DeviceResult*>(r)->status = status;
    static_cast<DeviceResult*>(r)->device = device;
  };
  deviceCallback.userdata1 = &deviceResult;
  ASSERT_TRUE(Wait(a.wgpuAdapterRequestDevice(adapter, &deviceDesc, deviceCallback)));
  ASSERT_EQ(deviceResult.status, WGPURequestDeviceStatus_Success);
  device_ = deviceResult.device;
  a.wgpuDeviceAddRef(device_);
  a.wgpuDeviceRelease(device_);
  EXPECT_TRUE(a.wgpuDeviceHasFeature(device_, WGPUFeatureName_TextureCompressionBC));
  EXPECT_FALSE(a.wgpuDeviceHasFeature(device_, WGPUFeatureName_DualSourceBlending));
  WGPULimits deviceLimits{};
  ASSERT_EQ(a.wgpuDeviceGetLimits(device_, &deviceLimits), WGPUStatus_Success);
  EXPECT_EQ(deviceLimits.maxBindGroups, 4u);  // the WebGPU default when none is asked for
  WGPULoggingCallbackInfo logging{};
  // Does nothing, but is a real function, so the setter gets a callback it can call.
  logging.callback = [](WGPULoggingType, WGPUStringView, void*, void*) {};
  a.wgpuDeviceSetLoggingCallback(device_, logging);
  // Returns a new reference, which the teardown releases apart from the device's own.
  queue_ = a.wgpuDeviceGetQueue(device_);
  ASSERT_NE(queue_, nullptr);
  a.wgpuQueueAddRef(queue_);
  a.wgpuQueueRelease(queue_);

  // ---- Error scopes: a zero-sized texture is a validation error, caught by the scope ----
  a.wgpuDevicePushErrorScope(device_, WGPUErrorFilter_Validation);
  WGPUTextureDescriptor badDesc{};
  badDesc.usage = WGPUTextureUsage_TextureBinding;
  badDesc.dimension = WGPUTextureDimension_2D;
  badDesc.size = {0, 0, 1};
  badDesc.format = WGPUTextureFormat_RGBA8Unorm;
  badDesc.mipLevelCount = 1;
  badDesc.sampleCount = 1;
  // Creation with a wrong descriptor still returns a handle, an error object, which has to be
  // released like a good one.
  WGPUTexture bad = a.wgpuDeviceCreateTexture(device_, &badDesc);
  Flag scope;
  // Kept for the second error scope further down, which changes only the flag it points to.
  WGPUPopErrorScopeCallbackInfo popInfo{};
  popInfo.mode = WGPUCallbackMode_WaitAnyOnly;
  popInfo.callback = [](WGPUPopErrorScopeStatus status, WGPUErrorType type, WGPUStringView, void* flag, void*) {
    static_cast<Flag*>(flag)->called = true;
    static_cast<Flag*>(flag)->status = status;
    static_cast<Flag*>(flag)->extra = type;
  };
  popInfo.userdata1 = &scope;
  ASSERT_TRUE(Wait(a.wgpuDevicePopErrorScope(device_, popInfo)));
  // The status says that the scope was popped properly; the caught error's type is in extra.
  EXPECT_EQ(scope.status, WGPUPopErrorScopeStatus_Success);
  EXPECT_EQ(scope.extra, WGPUErrorType_Validation);
  a.wgpuTextureRelease(bad);
  // The scope consumed the error, so the device-wide callback must not have seen it.
  EXPECT_FALSE(uncaptured.called) << uncaptured.message;

  // ---- Resources for a draw ----
  // A 1x1 white texture, sampled; written through the queue and through a buffer copy.
  WGPUTextureDescriptor texDesc{};
  texDesc.label = string_view("white");
  // CopyDst is for the two uploads, CopySrc for the later copy into a second texture, which is
  // made from this same descriptor.
  texDesc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc;
  texDesc.dimension = WGPUTextureDimension_2D;
  texDesc.size = {4, 4, 1};
  texDesc.format = WGPUTextureFormat_RGBA8Unorm;
  texDesc.mipLevelCount = 1;
  texDesc.sampleCount = 1;
  WGPUTexture white = a.wgpuDeviceCreateTexture(device_, &texDesc);
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(a.wgpuTextureGetWidth(white), 4u);
  EXPECT_EQ(a.wgpuTextureGetHeight(white), 4u);
  EXPECT_EQ(a.wgpuTextureGetDepthOrArrayLayers(white), 1u);
  EXPECT_EQ(a.wgpuTextureGetMipLevelCount(white), 1u);
  EXPECT_EQ(a.wgpuTextureGetSampleCount(white), 1u);
  EXPECT_EQ(a.wgpuTextureGetFormat(white), WGPUTextureFormat_RGBA8Unorm);
  EXPECT_EQ(a.wgpuTextureGetUsage(white), texDesc.usage);
  EXPECT_EQ(a.wgpuTextureGetDimension(white), WGPUTextureDimension_2D);
  a.wgpuTextureAddRef(white);
  a.wgpuTextureRelease(white);
  std::array<uint32_t, 16> whitePixels;
  whitePixels.fill(0xFFFFFFFFu);
  WGPUTexelCopyTextureInfo whiteAt{white, 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferLayout whiteLayout{0, 16, 4};
  // Half of the texture: 4 x 2 texels, so each of the two uploads fills two rows.
  WGPUExtent3D whiteSize{4, 2, 1};
  // Writes rows 0 and 1: 2 rows of 16 bytes are the 32 bytes given. A queue write may use tight
  // rows; the 256-byte row alignment applies to copies from a buffer.
  a.wgpuQueueWriteTexture(queue_, &whiteAt, whitePixels.data(), 32, &whiteLayout, &whiteSize);
  // The lower half through a staging buffer mapped at creation.
  WGPUBuffer staging = MakeBuffer(WGPUBufferUsage_CopySrc, 512, true);
  // 512 bytes are two rows of 256, the smallest row stride a buffer copy accepts, although only 16
  // bytes of a row are used.
  std::memset(a.wgpuBufferGetMappedRange(staging, 0, 512), 0xFF, 512);
  // Has to come before the submission, since a mapped buffer cannot be used by the queue.
  a.wgpuBufferUnmap(staging);
  // A null descriptor asks for the default view of the whole texture.
  WGPUTextureView whiteView = a.wgpuTextureCreateView(white, nullptr);
  a.wgpuTextureViewAddRef(whiteView);
  a.wgpuTextureViewRelease(whiteView);
  const WGPUSamplerDescriptor samplerDesc = linear_sampler_descriptor("exercise sampler");
  WGPUSampler sampler = a.wgpuDeviceCreateSampler(device_, &samplerDesc);
  a.wgpuSamplerAddRef(sampler);
  a.wgpuSamplerRelease(sampler);

  // Uniform: scale red by 1, green by 0.5, blue by 0, alpha 1.
  const float tint[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  // CopyDst is what allows the queue write below; the size is one vec4 of floats, as the shader's
  // Tint.
  WGPUBuffer uniform = MakeBuffer(WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, 16);
  a.wgpuQueueWriteBuffer(queue_, uniform, 0, tint, sizeof(tint));
  EXPECT_EQ(a.wgpuBufferGetSize(uniform), 16u);
  EXPECT_EQ(a.wgpuBufferGetUsage(uniform), WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
  EXPECT_EQ(a.wgpuBufferGetMapState(uniform), WGPUBufferMapState_Unmapped);
  a.wgpuBufferAddRef(uniform);
  a.wgpuBufferRelease(uniform);

  // One triangle covering the target: position (float32x2) and colour (unorm8x4, white).
  struct Vertex {
    float x, y;
    uint8_t rgba[4];
  };
  const Vertex vertices[3] = {
      {-1, -1, {255, 255, 255, 255}}, {3, -1, {255, 255, 255, 255}}, {-1, 3, {255, 255, 255, 255}}};
  WGPUBuffer vertexBuffer = MakeBuffer(WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst, sizeof(vertices));
  a.wgpuQueueWriteBuffer(queue_, vertexBuffer, 0, vertices, sizeof(vertices));
  // Three indices would be 6 bytes, and a queue write needs a multiple of 4; the fourth is padding
  // that the draw does not use.
  const uint16_t indices[4] = {0, 1, 2, 0};
  WGPUBuffer indexBuffer = MakeBuffer(WGPUBufferUsage_Index | WGPUBufferUsage_CopyDst, sizeof(indices));
  a.wgpuQueueWriteBuffer(queue_, indexBuffer, 0, indices, sizeof(indices));

  // Has to agree with the shader's group 0: uniform, texture and sampler at bindings 0, 1 and 2.
  // Fragment visibility is enough, because the vertex stage reads none of them.
  WGPUBindGroupLayoutEntry layoutEntries[3]{};
  layoutEntries[0].binding = 0;
  layoutEntries[0].visibility = WGPUShaderStage_Fragment;
  layoutEntries[0].buffer.type = WGPUBufferBindingType_Uniform;
  layoutEntries[1].binding = 1;
  layoutEntries[1].visibility = WGPUShaderStage_Fragment;
  layoutEntries[1].texture.sampleType = WGPUTextureSampleType_Float;
  layoutEntries[1].texture.viewDimension = WGPUTextureViewDimension_2D;
  layoutEntries[2].binding = 2;
  layoutEntries[2].visibility = WGPUShaderStage_Fragment;
  // Filtering matches the float sample type above; a linear sampler is not accepted at a
  // non-filtering binding.
  layoutEntries[2].sampler.type = WGPUSamplerBindingType_Filtering;
  WGPUBindGroupLayoutDescriptor bglDesc{};
  bglDesc.entryCount = 3;
  bglDesc.entries = layoutEntries;
  WGPUBindGroupLayout bgl = a.wgpuDeviceCreateBindGroupLayout(device_, &bglDesc);
  a.wgpuBindGroupLayoutAddRef(bgl);
  a.wgpuBindGroupLayoutRelease(bgl);
  WGPUBindGroupEntry groupEntries[3]{};
  groupEntries[0].binding = 0;
  groupEntries[0].buffer = uniform;
  groupEntries[0].size = 16;
  groupEntries[1].binding = 1;
  groupEntries[1].textureView = whiteView;
  groupEntries[2].binding = 2;
  groupEntries[2].sampler = sampler;
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.layout = bgl;
  groupDesc.entryCount = 3;
  groupDesc.entries = groupEntries;
  WGPUBindGroup group = a.wgpuDeviceCreateBindGroup(device_, &groupDesc);
  a.wgpuBindGroupAddRef(group);
  a.wgpuBindGroupRelease(group);
  WGPUPipelineLayoutDescriptor plDesc{};
  plDesc.bindGroupLayoutCount = 1;
  plDesc.bindGroupLayouts = &bgl;
  WGPUPipelineLayout pipelineLayout = a.wgpuDeviceCreatePipelineLayout(device_, &plDesc);
  a.wgpuPipelineLayoutAddRef(pipelineLayout);
  a.wgpuPipelineLayoutRelease(pipelineLayout);

  WGPUShaderModule drawShader = MakeShader(kDrawShader);
  a.wgpuShaderModuleAddRef(drawShader);
  a.wgpuShaderModuleRelease(drawShader);
  Flag compilation;
  const auto compilationInfo = Spontaneous<WGPUCompilationInfoCallbackInfo>(
      [](WGPUCompilationInfoRequestStatus status, const WGPUCompilationInfo* info, void* flag, void*) {
        static_cast<Flag*>(flag)->called = true;
        static_cast<Flag*>(flag)->status = status;
        // A missing record gives 99, so it cannot pass for the expected count of 0 messages.
        static_cast<Flag*>(flag)->extra = info != nullptr ? static_cast<uint32_t>(info->messageCount) : 99;
      },
      &compilation);
  // The result is not checked here, because the spontaneous callback may come by itself; the flag
  // decides.
  Wait(a.wgpuShaderModuleGetCompilationInfo(drawShader, compilationInfo), "the compilation information");
  EXPECT_TRUE(compilation.called);
  EXPECT_EQ(compilation.status, WGPUCompilationInfoRequestStatus_Success);
  EXPECT_EQ(compilation.extra, 0u);

  // Offset 8 is where rgba starts after two floats, and the last numbers are the shader's
  // locations. Unorm8x4 turns 255 into 1.0, the white the shader expects.
  const WGPUVertexAttribute attributes[2] = {{nullptr, WGPUVertexFormat_Float32x2, 0, 0},
                                             {nullptr, WGPUVertexFormat_Unorm8x4, 8, 1}};
  const WGPUVertexBufferLayout vertexLayout{nullptr, WGPUVertexStepMode_Vertex, sizeof(Vertex), 2, attributes};
  // Blend: result = src * constant + dst * 0, with the constant (1, 1, 1, 1).
  const WGPUBlendComponent blendComponent{WGPUBlendOperation_Add, WGPUBlendFactor_Constant, WGPUBlendFactor_Zero};
  // Colour and alpha blend alike. As the source is scaled by the blend constant, the picture also
  // depends on the pass setting that constant.
  const WGPUBlendState blend{blendComponent, blendComponent};
  const WGPUColorTargetState target{nullptr, WGPUTextureFormat_RGBA8Unorm, &blend, WGPUColorWriteMask_All};
  WGPUFragmentState fragment{};
  fragment.module = drawShader;
  fragment.entryPoint = string_view("fs");
  fragment.targetCount = 1;
  fragment.targets = &target;
  WGPUDepthStencilState depthStencil{};
  depthStencil.format = WGPUTextureFormat_Depth24PlusStencil8;
  depthStencil.depthWriteEnabled = WGPUOptionalBool_True;
  // The triangle's depth of 0.5 passes against the clear value of 1.0. It is written, so a second
  // draw over the same pixels would fail on Less; the two draws below use separate halves.
  depthStencil.depthCompare = WGPUCompareFunction_Less;
  // Draws only where the stencil equals the reference, and leaves it unchanged.
  const WGPUStencilFaceState face{WGPUCompareFunction_Equal, WGPUStencilOperation_Keep, WGPUStencilOperation_Keep,
                                  WGPUStencilOperation_Keep};
  depthStencil.stencilFront = face;
  depthStencil.stencilBack = face;
  depthStencil.stencilReadMask = 0xFF;
  depthStencil.stencilWriteMask = 0xFF;
  WGPURenderPipelineDescriptor pipelineDesc{};
  pipelineDesc.label = string_view("exercise pipeline");
  pipelineDesc.layout = pipelineLayout;
  pipelineDesc.vertex.module = drawShader;
  pipelineDesc.vertex.entryPoint = string_view("vs");
  pipelineDesc.vertex.bufferCount = 1;
  pipelineDesc.vertex.buffers = &vertexLayout;
  pipelineDesc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  // The triangle (-1, -1), (3, -1), (-1, 3) runs counter-clockwise, so it faces front; with the
  // other winding, back-face culling would drop it and leave the clear colour.
  pipelineDesc.primitive.frontFace = WGPUFrontFace_CCW;
  pipelineDesc.primitive.cullMode = WGPUCullMode_Back;
  pipelineDesc.depthStencil = &depthStencil;
  pipelineDesc.multisample = default_multisample();
  pipelineDesc.fragment = &fragment;
  WGPURenderPipeline pipeline = a.wgpuDeviceCreateRenderPipeline(device_, &pipelineDesc);
  ASSERT_NE(pipeline, nullptr);
  a.wgpuRenderPipelineAddRef(pipeline);
  a.wgpuRenderPipelineRelease(pipeline);
  // Even for a pipeline with an explicit layout this hands out a reference of its own, released at
  // once.
  WGPUBindGroupLayout pipelineGroup = a.wgpuRenderPipelineGetBindGroupLayout(pipeline, 0);
  a.wgpuBindGroupLayoutRelease(pipelineGroup);

  // Target 8x8 RGBA8Unorm and a depth-stencil buffer whose stencil is cleared to 3.
  WGPUTextureDescriptor targetDesc = texDesc;
  // The copied descriptor keeps format, mip count and sample count; the format must match the
  // pipeline's colour target.
  targetDesc.label = string_view("target");
  targetDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  targetDesc.size = {8, 8, 1};
  WGPUTexture targetTex = a.wgpuDeviceCreateTexture(device_, &targetDesc);
  WGPUTextureView targetView = a.wgpuTextureCreateView(targetTex, nullptr);
  // Taken from the target's descriptor so that the size and sample count agree, which a render
  // pass demands of its attachments.
  WGPUTextureDescriptor depthDesc = targetDesc;
  depthDesc.usage = WGPUTextureUsage_RenderAttachment;
  depthDesc.format = WGPUTextureFormat_Depth24PlusStencil8;
  WGPUTexture depthTex = a.wgpuDeviceCreateTexture(device_, &depthDesc);
  const WGPUTextureViewDescriptor depthViewDesc = full_view_descriptor("depth view");
  WGPUTextureView depthView = a.wgpuTextureCreateView(depthTex, &depthViewDesc);

  WGPUCommandEncoderDescriptor encoderDesc{};
  encoderDesc.label = string_view("exercise encoder");
  WGPUCommandEncoder encoder = a.wgpuDeviceCreateCommandEncoder(device_, &encoderDesc);
  a.wgpuCommandEncoderAddRef(encoder);
  a.wgpuCommandEncoderRelease(encoder);
  // Closed again just before the encoder is finished; an open group would make the finish an
  // error.
  a.wgpuCommandEncoderPushDebugGroup(encoder, string_view("exercise"));
  a.wgpuCommandEncoderInsertDebugMarker(encoder, string_view("marker"));
  WGPUTexelCopyBufferInfo stagingAt{{0, 256, 2}, staging};
  WGPUTexelCopyTextureInfo lowerHalf{white, 0, {0, 2, 0}, WGPUTextureAspect_All};
  // Recorded ahead of the render pass, so the lower two rows are white by the time the shader
  // samples them. The origin y of 2 places them below the rows the queue wrote.
  a.wgpuCommandEncoderCopyBufferToTexture(encoder, &stagingAt, &lowerHalf, &whiteSize);

  WGPURenderPassColorAttachment colour = color_attachment(targetView);
  // Blue shows up what was not drawn: a missed pixel reads 255 in the blue channel, a drawn one 0.
  colour.clearValue = WGPUColor{0.0, 0.0, 1.0, 1.0};
  WGPURenderPassDepthStencilAttachment depth{};
  depth.view = depthView;
  depth.depthLoadOp = WGPULoadOp_Clear;
  depth.depthStoreOp = WGPUStoreOp_Store;
  depth.depthClearValue = 1.0f;
  depth.stencilLoadOp = WGPULoadOp_Clear;
  depth.stencilStoreOp = WGPUStoreOp_Store;
  // Equal to the reference set in the pass, so the stencil test passes.
  depth.stencilClearValue = 3;
  WGPURenderPassDescriptor passDesc{};
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &colour;
  passDesc.depthStencilAttachment = &depth;
  WGPURenderPassEncoder pass = a.wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  a.wgpuRenderPassEncoderAddRef(pass);
  a.wgpuRenderPassEncoderRelease(pass);
  a.wgpuRenderPassEncoderPushDebugGroup(pass, string_view("draw"));
  a.wgpuRenderPassEncoderInsertDebugMarker(pass, string_view("triangle"));
  a.wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  a.wgpuRenderPassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
  a.wgpuRenderPassEncoderSetVertexBuffer(pass, 0, vertexBuffer, 0, sizeof(vertices));
  a.wgpuRenderPassEncoderSetIndexBuffer(pass, indexBuffer, WGPUIndexFormat_Uint16, 0, sizeof(indices));
  const WGPUColor constant{1.0, 1.0, 1.0, 1.0};
  // The constant starts as transparent black, which would blend the triangle away, so this call
  // has to take effect for the picture to be right.
  a.wgpuRenderPassEncoderSetBlendConstant(pass, &constant);
  // The reference starts at 0 and the stencil holds 3; without this call both draws would be
  // rejected.
  a.wgpuRenderPassEncoderSetStencilReference(pass, 3);
  // Left half through the plain draw, right half through the indexed one.
  a.wgpuRenderPassEncoderSetViewport(pass, 0, 0, 8, 8, 0, 1);
  // The triangle covers the whole target, and the scissor cuts it to columns 0 to 3 here and 4 to
  // 7 for the indexed draw, so a failure's x tells which draw went wrong.
  a.wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, 4, 8);
  a.wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  a.wgpuRenderPassEncoderSetScissorRect(pass, 4, 0, 4, 8);
  a.wgpuRenderPassEncoderDrawIndexed(pass, 3, 1, 0, 0, 0);
  a.wgpuRenderPassEncoderPopDebugGroup(pass);
  // Ends the pass, since the encoder accepts no copies while one is open.
  a.wgpuRenderPassEncoderEnd(pass);
  a.wgpuRenderPassEncoderRelease(pass);

  // A row of 8 pixels is 32 bytes but takes 256 in the buffer, so 8 rows need 2048 bytes.
  WGPUBuffer readBack = MakeBuffer(WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, 256 * 8);
  WGPUTexelCopyTextureInfo targetAt{targetTex, 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferInfo readBackAt{{0, 256, 8}, readBack};
  WGPUExtent3D targetSize{8, 8, 1};
  a.wgpuCommandEncoderCopyTextureToBuffer(encoder, &targetAt, &readBackAt, &targetSize);
  // The white texture copied into a second texture, then read back.
  WGPUTexture copy = a.wgpuDeviceCreateTexture(device_, &texDesc);
  WGPUTexelCopyTextureInfo whiteAll{white, 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyTextureInfo copyAll{copy, 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUExtent3D fourByFour{4, 4, 1};
  // Follows the upload of the lower half in the same encoder, so it copies a texture that is
  // complete.
  a.wgpuCommandEncoderCopyTextureToTexture(encoder, &whiteAll, &copyAll, &fourByFour);
  WGPUBuffer copyBack = MakeBuffer(WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, 256 * 4);
  WGPUTexelCopyBufferInfo copyBackAt{{0, 256, 4}, copyBack};
  a.wgpuCommandEncoderCopyTextureToBuffer(encoder, &copyAll, &copyBackAt, &fourByFour);
  a.wgpuCommandEncoderPopDebugGroup(encoder);
  // One submission carries upload, draw and copies in the order they were recorded. If it fails
  // the test ends here, before the buffers are mapped.
  ASSERT_NO_FATAL_FAILURE(Submit(encoder));
  a.wgpuCommandEncoderRelease(encoder);

  const std::vector<uint8_t> pixels = ReadBuffer(readBack, 256 * 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Steps by the padded row of 256 bytes, not by the 32 bytes of pixels.
      const uint8_t* p = &pixels[size_t(y) * 256 + size_t(x) * 4];
      ASSERT_EQ(p[0], 255) << x << "," << y;
      // 0.5 * 255 is 127.5, which a driver may round to either side, so one step of difference is
      // allowed.
      ASSERT_NEAR(p[1], 128, 1) << x << "," << y;
      ASSERT_EQ(p[2], 0) << x << "," << y;
      ASSERT_EQ(p[3], 255) << x << "," << y;
    }
  }
  const std::vector<uint8_t> copied = ReadBuffer(copyBack, 256 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(copied[size_t(y) * 256 + i], 255) << y << "," << i;
    }
  }

  // ---- Compute: values[i] = 2i + 1, then the first 16 bytes cleared ----
  WGPUShaderModule computeShader = MakeShader(kComputeShader);
  // No pipeline layout is given, so the library derives one from the shader.
  WGPUComputePipelineDescriptor computeDesc{};
  computeDesc.label = string_view("exercise compute");
  computeDesc.compute.module = computeShader;
  computeDesc.compute.entryPoint = string_view("main");
  WGPUComputePipeline compute = a.wgpuDeviceCreateComputePipeline(device_, &computeDesc);
  ASSERT_NE(compute, nullptr);
  a.wgpuComputePipelineAddRef(compute);
  a.wgpuComputePipelineRelease(compute);
  // A derived layout belongs to its pipeline, so the bind group must be made from this one and not
  // from a layout built by hand.
  WGPUBindGroupLayout computeLayout = a.wgpuComputePipelineGetBindGroupLayout(compute, 0);
  constexpr uint32_t kCount = 100;
  WGPUBuffer storage = MakeBuffer(WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc, kCount * 4);
  WGPUBindGroupEntry storageEntry{};
  storageEntry.binding = 0;
  storageEntry.buffer = storage;
  storageEntry.size = WGPU_WHOLE_SIZE;
  WGPUBindGroupDescriptor storageGroupDesc{};
  storageGroupDesc.layout = computeLayout;
  storageGroupDesc.entryCount = 1;
  storageGroupDesc.entries = &storageEntry;
  WGPUBindGroup storageGroup = a.wgpuDeviceCreateBindGroup(device_, &storageGroupDesc);
  // A storage buffer cannot also be mapped for reading in core WebGPU, so the values go through
  // this second buffer.
  WGPUBuffer storageBack = MakeBuffer(WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, kCount * 4);
  WGPUCommandEncoder computeEncoder = a.wgpuDeviceCreateCommandEncoder(device_, nullptr);
  WGPUComputePassDescriptor computePassDesc{};
  computePassDesc.label = string_view("exercise compute pass");
  WGPUComputePassEncoder computePass = a.wgpuCommandEncoderBeginComputePass(computeEncoder, &computePassDesc);
  a.wgpuComputePassEncoderAddRef(computePass);
  a.wgpuComputePassEncoderRelease(computePass);
  a.wgpuComputePassEncoderSetPipeline(computePass, compute);
  a.wgpuComputePassEncoderSetBindGroup(computePass, 0, storageGroup, 0, nullptr);
  // Two groups of 64 invocations reach indices 0 to 127, enough for the 100 values; one group
  // would leave the values from 64 on unwritten.
  a.wgpuComputePassEncoderDispatchWorkgroups(computePass, 2, 1, 1);
  a.wgpuComputePassEncoderEnd(computePass);
  a.wgpuComputePassEncoderRelease(computePass);
  a.wgpuCommandEncoderCopyBufferToBuffer(computeEncoder, storage, 0, storageBack, 0, kCount * 4);
  // Clears the first four values in the read-back buffer, not in the storage. It has to follow the
  // copy, which would otherwise overwrite the zeros.
  a.wgpuCommandEncoderClearBuffer(computeEncoder, storageBack, 0, 16);
  WGPUCommandBuffer computeCommands = a.wgpuCommandEncoderFinish(computeEncoder, nullptr);
  a.wgpuCommandBufferAddRef(computeCommands);
  a.wgpuCommandBufferRelease(computeCommands);
  a.wgpuQueueSubmit(queue_, 1, &computeCommands);
  a.wgpuCommandBufferRelease(computeCommands);
  a.wgpuCommandEncoderRelease(computeEncoder);
  Flag workDone;
  // Either a good wait or a callback that already ran counts as done; the status below is read
  // from the flag in both cases.
  ASSERT_TRUE(Wait(a.wgpuQueueOnSubmittedWorkDone(
                  queue_, Spontaneous<WGPUQueueWorkDoneCallbackInfo>(
                              [](WGPUQueueWorkDoneStatus status, WGPUStringView, void* flag, void*) {
                                static_cast<Flag*>(flag)->called = true;
                                static_cast<Flag*>(flag)->status = status;
                              },
                              &workDone))) ||
              workDone.called);
  EXPECT_EQ(workDone.status, WGPUQueueWorkDoneStatus_Success);
  const std::vector<uint8_t> values = ReadBuffer(storageBack, kCount * 4);
  for (uint32_t i = 0; i < kCount; ++i) {
    uint32_t value;
    std::memcpy(&value, &values[i * 4], 4);
    // Values 0 to 3 were cleared; from there on the shader's numbers stand, 9 at index 4 up to 199
    // at index 99.
    ASSERT_EQ(value, i < 4 ? 0u : i * 2 + 1) << i;
  }

  // ---- Immediate data needs the unsafe toggle this device lacks: a captured error ----
  a.wgpuDevicePushErrorScope(device_, WGPUErrorFilter_Validation);
  WGPUCommandEncoder immediateEncoder = a.wgpuDeviceCreateCommandEncoder(device_, nullptr);
  // Uses the earlier pass description again. The commands are not submitted, so the target is not
  // touched.
  WGPURenderPassEncoder immediatePass = a.wgpuCommandEncoderBeginRenderPass(immediateEncoder, &passDesc);
  const uint32_t word = 7;
  a.wgpuRenderPassEncoderSetImmediateData(immediatePass, 0, &word, sizeof(word));
  a.wgpuRenderPassEncoderEnd(immediatePass);
  a.wgpuRenderPassEncoderRelease(immediatePass);
  // An encoder holds back errors made while recording and reports them when it is finished, so
  // this has to happen before the scope is popped.
  WGPUCommandBuffer immediateCommands = a.wgpuCommandEncoderFinish(immediateEncoder, nullptr);
  a.wgpuCommandBufferRelease(immediateCommands);
  a.wgpuCommandEncoderRelease(immediateEncoder);
  Flag immediateScope;
  // Only the flag changes; mode and callback stay as set for the first scope.
  popInfo.userdata1 = &immediateScope;
  ASSERT_TRUE(Wait(a.wgpuDevicePopErrorScope(device_, popInfo)));
  EXPECT_EQ(immediateScope.extra, WGPUErrorType_Validation);

  // ---- Surface, when a display is there ----
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
  // The window and the display connection outlive the device: the driver's present thread
  // of the swap chain may still talk to the display until the device is gone.
  SDL_Window* window = nullptr;
  // Kept until the end of the test, where it decides whether SDL is shut down.
  const bool video = SDL_Init(SDL_INIT_VIDEO);
  if (video) {
    window = SDL_CreateWindow("exercise", 64, 64, 0);
    ASSERT_NE(window, nullptr);
    // Owns the platform record that the surface descriptor points to, so it must live until the
    // surface is created.
    const auto sourceRecord = utils::SetupWindowAndGetSurfaceDescriptor(window);
    ASSERT_TRUE(sourceRecord);
    WGPUSurfaceDescriptor surfaceDesc{};
    surfaceDesc.nextInChain = const_cast<WGPUChainedStruct*>(sourceRecord.get());
    WGPUSurface surface = a.wgpuInstanceCreateSurface(instance_, &surfaceDesc);
    ASSERT_NE(surface, nullptr);
    a.wgpuSurfaceAddRef(surface);
    a.wgpuSurfaceRelease(surface);
    WGPUSurfaceTexture early{};
    a.wgpuSurfaceGetCurrentTexture(surface, &early);
    EXPECT_EQ(early.status, WGPUSurfaceGetCurrentTextureStatus_Error);  // not configured yet
    WGPUSurfaceCapabilities caps{};
    // The capability lists are allocated by the library: they are read first and then given back.
    ASSERT_EQ(a.wgpuSurfaceGetCapabilities(surface, adapter, &caps), WGPUStatus_Success);
    ASSERT_GE(caps.formatCount, 1u);
    EXPECT_EQ(caps.formats[0], WGPUTextureFormat_BGRA8UnormSrgb);
    EXPECT_NE(caps.usages & WGPUTextureUsage_RenderAttachment, 0u);
    a.wgpuSurfaceCapabilitiesFreeMembers(caps);
    WGPUSurfaceConfiguration config{};
    config.device = device_;
    config.format = WGPUTextureFormat_BGRA8Unorm;
    config.usage = WGPUTextureUsage_RenderAttachment;
    config.width = 64;
    config.height = 64;
    config.alphaMode = WGPUCompositeAlphaMode_Opaque;
    config.presentMode = WGPUPresentMode_Immediate;
    // Has to come before a texture can be acquired; the format must be one the surface supports,
    // and the size matches the window's 64 x 64.
    a.wgpuSurfaceConfigure(surface, &config);
    WGPUSurfaceTexture current{};
    // Hands over a reference to the surface's texture, which is released after presenting.
    a.wgpuSurfaceGetCurrentTexture(surface, &current);
    EXPECT_EQ(current.status, WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal);
    ASSERT_NE(current.texture, nullptr);
    EXPECT_EQ(a.wgpuTextureGetWidth(current.texture), 64u);
    WGPUTextureView surfaceView = a.wgpuTextureCreateView(current.texture, nullptr);
    WGPUCommandEncoder surfaceEncoder = a.wgpuDeviceCreateCommandEncoder(device_, nullptr);
    WGPURenderPassColorAttachment surfaceColour = color_attachment(surfaceView);
    WGPURenderPassDescriptor surfacePass{};
    surfacePass.colorAttachmentCount = 1;
    surfacePass.colorAttachments = &surfaceColour;
    WGPURenderPassEncoder clearPass = a.wgpuCommandEncoderBeginRenderPass(surfaceEncoder, &surfacePass);
    a.wgpuRenderPassEncoderEnd(clearPass);
    a.wgpuRenderPassEncoderRelease(clearPass);
    // Submitted before the present, so that the picture shown includes this pass.
    ASSERT_NO_FATAL_FAILURE(Submit(surfaceEncoder));
    a.wgpuCommandEncoderRelease(surfaceEncoder);
    a.wgpuSurfacePresent(surface);
    a.wgpuTextureViewRelease(surfaceView);
    a.wgpuTextureRelease(current.texture);
    // Detaches the surface from the device while both still exist.
    a.wgpuSurfaceUnconfigure(surface);
    a.wgpuSurfaceRelease(surface);
  } else {
    // Mark them so the count check below can pass without a display; say so.
    std::printf("no display: the surface entry points were not exercised\n");
    // Chosen by name: an entry point with "Surface" in it counts as called, so the remaining ones
    // are still checked on a machine without a display.
    for (size_t i = 0; i < kApiFunctionCount; ++i) {
      if (std::string(kApiFunctionNames[i]).find("Surface") != std::string::npos) {
        g_called[i] = true;
      }
    }
  }

  // Covers the whole run up to here: the two expected errors went to their scopes, so one seen
  // here comes from a call that should have been correct.
  EXPECT_FALSE(uncaptured.called) << uncaptured.message;

  // ---- Teardown, then the count ----
  a.wgpuBindGroupRelease(storageGroup);
  a.wgpuBindGroupLayoutRelease(computeLayout);
  // Destroy gives up the buffer's memory at once but not the handle, so the release still has to
  // follow.
  a.wgpuBufferDestroy(storage);
  a.wgpuBufferRelease(storage);
  a.wgpuBufferRelease(storageBack);
  a.wgpuComputePipelineRelease(compute);
  a.wgpuShaderModuleRelease(computeShader);
  for (WGPUBuffer buffer : {readBack, copyBack, staging, uniform, vertexBuffer, indexBuffer}) {
    a.wgpuBufferRelease(buffer);
  }
  for (WGPUTextureView view : {targetView, depthView, whiteView}) {
    a.wgpuTextureViewRelease(view);
  }
  // The copy is destroyed and then released with the others in the loop; destroying does not use
  // up the reference.
  a.wgpuTextureDestroy(copy);
  for (WGPUTexture texture : {targetTex, depthTex, white, copy}) {
    a.wgpuTextureRelease(texture);
  }
  a.wgpuRenderPipelineRelease(pipeline);
  a.wgpuShaderModuleRelease(drawShader);
  a.wgpuPipelineLayoutRelease(pipelineLayout);
  a.wgpuBindGroupRelease(group);
  a.wgpuBindGroupLayoutRelease(bgl);
  a.wgpuSamplerRelease(sampler);
  a.wgpuQueueRelease(queue_);
  // Destroying the device reports it as lost, with Destroyed as the reason and without an error.
  // The device handle is still valid until its release below.
  a.wgpuDeviceDestroy(device_);
  EXPECT_TRUE(lost.called);
  EXPECT_EQ(lost.status, WGPUDeviceLostReason_Destroyed);
  a.wgpuDeviceRelease(device_);
  a.wgpuAdapterRelease(adapter);
  a.wgpuInstanceRelease(instance_);
  // Only now, with the device and instance released, may the window and then SDL's display
  // connection go.
  if (window != nullptr) SDL_DestroyWindow(window);
  if (video) SDL_Quit();

  // Checks the flags one by one with EXPECT, so a single run names all the entry points left out.
  // It comes last because the teardown's destroy and release calls count as well.
  for (size_t i = 0; i < kApiFunctionCount; ++i) {
    EXPECT_TRUE(g_called[i]) << kApiFunctionNames[i] << " was never called";
  }
}

}  // namespace
