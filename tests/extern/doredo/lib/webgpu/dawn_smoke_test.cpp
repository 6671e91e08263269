// Smoke test of Dawn's WebGPU C library on this machine: it loads, finds the CPU Vulkan
// adapter, gives a device, and that device executes queue work whose result we read back.
//
// No header ships with the library, so the few records and entry points used here are
// declared by hand; every record the test fills is checked against the layouts measured
// from the library's own debug info.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef VASK_DAWN_LIBRARY
#error "VASK_DAWN_LIBRARY must name the path of libwebgpu_wrapper.so"
#endif

namespace {

// ---- Declarations of the C ABI ---------------------------------------------------------

using WGPUInstance = struct WGPUInstanceImpl*;
using WGPUAdapter = struct WGPUAdapterImpl*;
using WGPUDevice = struct WGPUDeviceImpl*;
using WGPUQueue = struct WGPUQueueImpl*;
using WGPUBuffer = struct WGPUBufferImpl*;
using WGPUCommandEncoder = struct WGPUCommandEncoderImpl*;
using WGPUCommandBuffer = struct WGPUCommandBufferImpl*;

struct WGPUChainedStruct {
  WGPUChainedStruct* next;
  uint32_t sType;
};

struct WGPUStringView {
  const char* data;
  size_t length;
};

struct WGPUFuture {
  uint64_t id;
};

struct WGPUFutureWaitInfo {
  WGPUFuture future;
  uint32_t completed;
};

struct WGPUInstanceCapabilities {
  WGPUChainedStruct* nextInChain;
  uint32_t timedWaitAnyEnable;
  size_t timedWaitAnyMaxCount;
};

struct WGPUInstanceDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUInstanceCapabilities capabilities;
};

struct WGPURequestAdapterOptions {
  WGPUChainedStruct* nextInChain;
  uint32_t featureLevel;
  uint32_t powerPreference;
  uint32_t forceFallbackAdapter;
  uint32_t backendType;
  void* compatibleSurface;
};

// Every callback-info record of the asynchronous requests has this one shape.
struct WGPUCallbackInfo {
  WGPUChainedStruct* nextInChain;
  uint32_t mode;
  void* callback;
  void* userdata1;
  void* userdata2;
};

struct WGPUAdapterInfo {
  WGPUChainedStruct* nextInChain;
  WGPUStringView vendor;
  WGPUStringView architecture;
  WGPUStringView device;
  WGPUStringView description;
  uint32_t backendType;
  uint32_t adapterType;
  uint32_t vendorID;
  uint32_t deviceID;
  uint32_t subgroupMinSize;
  uint32_t subgroupMaxSize;
};

struct WGPUQueueDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
};

struct WGPUUncapturedErrorCallbackInfo {
  WGPUChainedStruct* nextInChain;
  void* callback;
  void* userdata1;
  void* userdata2;
};

struct WGPUDeviceDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  size_t requiredFeatureCount;
  const uint32_t* requiredFeatures;
  const void* requiredLimits;
  WGPUQueueDescriptor defaultQueue;
  WGPUCallbackInfo deviceLostCallbackInfo;
  WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
};

struct WGPUBufferDescriptor {
  WGPUChainedStruct* nextInChain;
  WGPUStringView label;
  uint64_t usage;
  uint64_t size;
  uint32_t mappedAtCreation;
};

static_assert(sizeof(WGPUChainedStruct) == 16 && offsetof(WGPUChainedStruct, sType) == 8);
static_assert(sizeof(WGPUStringView) == 16 && offsetof(WGPUStringView, length) == 8);
static_assert(sizeof(WGPUFuture) == 8);
static_assert(sizeof(WGPUFutureWaitInfo) == 16 && offsetof(WGPUFutureWaitInfo, completed) == 8);
static_assert(sizeof(WGPUInstanceCapabilities) == 24);
static_assert(offsetof(WGPUInstanceCapabilities, timedWaitAnyEnable) == 8);
static_assert(offsetof(WGPUInstanceCapabilities, timedWaitAnyMaxCount) == 16);
static_assert(sizeof(WGPUInstanceDescriptor) == 32);
static_assert(offsetof(WGPUInstanceDescriptor, capabilities) == 8);
static_assert(sizeof(WGPURequestAdapterOptions) == 32);
static_assert(offsetof(WGPURequestAdapterOptions, featureLevel) == 8);
static_assert(offsetof(WGPURequestAdapterOptions, powerPreference) == 12);
static_assert(offsetof(WGPURequestAdapterOptions, forceFallbackAdapter) == 16);
static_assert(offsetof(WGPURequestAdapterOptions, backendType) == 20);
static_assert(offsetof(WGPURequestAdapterOptions, compatibleSurface) == 24);
static_assert(sizeof(WGPUCallbackInfo) == 40);
static_assert(offsetof(WGPUCallbackInfo, mode) == 8);
static_assert(offsetof(WGPUCallbackInfo, callback) == 16);
static_assert(offsetof(WGPUCallbackInfo, userdata1) == 24);
static_assert(offsetof(WGPUCallbackInfo, userdata2) == 32);
static_assert(sizeof(WGPUAdapterInfo) == 96);
static_assert(offsetof(WGPUAdapterInfo, vendor) == 8);
static_assert(offsetof(WGPUAdapterInfo, architecture) == 24);
static_assert(offsetof(WGPUAdapterInfo, device) == 40);
static_assert(offsetof(WGPUAdapterInfo, description) == 56);
static_assert(offsetof(WGPUAdapterInfo, backendType) == 72);
static_assert(offsetof(WGPUAdapterInfo, adapterType) == 76);
static_assert(offsetof(WGPUAdapterInfo, vendorID) == 80);
static_assert(offsetof(WGPUAdapterInfo, deviceID) == 84);
static_assert(offsetof(WGPUAdapterInfo, subgroupMinSize) == 88);
static_assert(offsetof(WGPUAdapterInfo, subgroupMaxSize) == 92);
static_assert(sizeof(WGPUQueueDescriptor) == 24 && offsetof(WGPUQueueDescriptor, label) == 8);
static_assert(sizeof(WGPUUncapturedErrorCallbackInfo) == 32);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, callback) == 8);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, userdata1) == 16);
static_assert(offsetof(WGPUUncapturedErrorCallbackInfo, userdata2) == 24);
static_assert(sizeof(WGPUDeviceDescriptor) == 144);
static_assert(offsetof(WGPUDeviceDescriptor, label) == 8);
static_assert(offsetof(WGPUDeviceDescriptor, requiredFeatureCount) == 24);
static_assert(offsetof(WGPUDeviceDescriptor, requiredFeatures) == 32);
static_assert(offsetof(WGPUDeviceDescriptor, requiredLimits) == 40);
static_assert(offsetof(WGPUDeviceDescriptor, defaultQueue) == 48);
static_assert(offsetof(WGPUDeviceDescriptor, deviceLostCallbackInfo) == 72);
static_assert(offsetof(WGPUDeviceDescriptor, uncapturedErrorCallbackInfo) == 112);
static_assert(sizeof(WGPUBufferDescriptor) == 48);
static_assert(offsetof(WGPUBufferDescriptor, label) == 8);
static_assert(offsetof(WGPUBufferDescriptor, usage) == 24);
static_assert(offsetof(WGPUBufferDescriptor, size) == 32);
static_assert(offsetof(WGPUBufferDescriptor, mappedAtCreation) == 40);

constexpr uint32_t kStatusSuccess = 1;  // success is 1 in every status enumeration
constexpr uint32_t kWaitSuccess = 1;
constexpr uint32_t kCallbackModeWaitAnyOnly = 1;
constexpr uint32_t kCallbackModeAllowSpontaneous = 3;
constexpr uint32_t kBackendVulkan = 6;
constexpr uint32_t kAdapterTypeCpu = 3;
constexpr uint64_t kBufferUsageMapRead = 0x1;
constexpr uint64_t kBufferUsageCopyDst = 0x8;
constexpr uint64_t kMapModeRead = 0x1;

// Every wait is bounded, so a broken driver fails the test instead of hanging it.
constexpr uint64_t kWaitTimeoutNs = 30ull * 1000 * 1000 * 1000;

using RequestAdapterCallback = void (*)(uint32_t status, WGPUAdapter adapter,
                                        WGPUStringView message, void* userdata1,
                                        void* userdata2);
using RequestDeviceCallback = void (*)(uint32_t status, WGPUDevice device,
                                       WGPUStringView message, void* userdata1,
                                       void* userdata2);
using DeviceLostCallback = void (*)(const WGPUDevice* device, uint32_t reason,
                                    WGPUStringView message, void* userdata1, void* userdata2);
using UncapturedErrorCallback = void (*)(const WGPUDevice* device, uint32_t type,
                                         WGPUStringView message, void* userdata1,
                                         void* userdata2);
using StatusCallback = void (*)(uint32_t status, WGPUStringView message, void* userdata1,
                                void* userdata2);

// The entry points the test calls, resolved from the loaded library.
struct Dawn {
  WGPUInstance (*wgpuCreateInstance)(const WGPUInstanceDescriptor*);
  void (*wgpuInstanceRelease)(WGPUInstance);
  WGPUFuture (*wgpuInstanceRequestAdapter)(WGPUInstance, const WGPURequestAdapterOptions*,
                                           WGPUCallbackInfo);
  uint32_t (*wgpuInstanceWaitAny)(WGPUInstance, size_t, WGPUFutureWaitInfo*, uint64_t);
  uint32_t (*wgpuAdapterGetInfo)(WGPUAdapter, WGPUAdapterInfo*);
  void (*wgpuAdapterInfoFreeMembers)(WGPUAdapterInfo);
  WGPUFuture (*wgpuAdapterRequestDevice)(WGPUAdapter, const WGPUDeviceDescriptor*,
                                         WGPUCallbackInfo);
  void (*wgpuAdapterRelease)(WGPUAdapter);
  WGPUQueue (*wgpuDeviceGetQueue)(WGPUDevice);
  WGPUBuffer (*wgpuDeviceCreateBuffer)(WGPUDevice, const WGPUBufferDescriptor*);
  WGPUCommandEncoder (*wgpuDeviceCreateCommandEncoder)(WGPUDevice, const void*);
  void (*wgpuDeviceRelease)(WGPUDevice);
  void (*wgpuQueueWriteBuffer)(WGPUQueue, WGPUBuffer, uint64_t, const void*, size_t);
  void (*wgpuQueueSubmit)(WGPUQueue, size_t, const WGPUCommandBuffer*);
  WGPUFuture (*wgpuQueueOnSubmittedWorkDone)(WGPUQueue, WGPUCallbackInfo);
  void (*wgpuQueueRelease)(WGPUQueue);
  void (*wgpuCommandEncoderClearBuffer)(WGPUCommandEncoder, WGPUBuffer, uint64_t, uint64_t);
  WGPUCommandBuffer (*wgpuCommandEncoderFinish)(WGPUCommandEncoder, const void*);
  void (*wgpuCommandEncoderRelease)(WGPUCommandEncoder);
  void (*wgpuCommandBufferRelease)(WGPUCommandBuffer);
  WGPUFuture (*wgpuBufferMapAsync)(WGPUBuffer, uint64_t, size_t, size_t, WGPUCallbackInfo);
  const void* (*wgpuBufferGetConstMappedRange)(WGPUBuffer, size_t, size_t);
  void (*wgpuBufferUnmap)(WGPUBuffer);
  void (*wgpuBufferRelease)(WGPUBuffer);
};

struct Loaded {
  void* handle = nullptr;
  std::string error;  // empty when everything resolved
  Dawn api{};
};

template <typename Fn>
void Resolve(Loaded& loaded, Fn& slot, const char* name) {
  void* symbol = dlsym(loaded.handle, name);
  if (symbol == nullptr && loaded.error.empty()) loaded.error = std::string("missing symbol ") + name;
  slot = reinterpret_cast<Fn>(symbol);
}

// The library carries its own Abseil, SPIRV-Tools and Tint; RTLD_LOCAL keeps those copies
// from binding to anything else in the process. It is loaded once and never unloaded:
// its static C++ state is not built to survive dlclose and a fresh dlopen.
const Loaded& LoadDawn() {
  static const Loaded loaded = [] {
    Loaded l;
    l.handle = dlopen(VASK_DAWN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (l.handle == nullptr) {
      const char* why = dlerror();
      l.error = std::string("cannot load " VASK_DAWN_LIBRARY ": ") + (why ? why : "?") +
                " (install it with tools/deps.sh)";
      return l;
    }
#define VASK_RESOLVE(name) Resolve(l, l.api.name, #name)
    VASK_RESOLVE(wgpuCreateInstance);
    VASK_RESOLVE(wgpuInstanceRelease);
    VASK_RESOLVE(wgpuInstanceRequestAdapter);
    VASK_RESOLVE(wgpuInstanceWaitAny);
    VASK_RESOLVE(wgpuAdapterGetInfo);
    VASK_RESOLVE(wgpuAdapterInfoFreeMembers);
    VASK_RESOLVE(wgpuAdapterRequestDevice);
    VASK_RESOLVE(wgpuAdapterRelease);
    VASK_RESOLVE(wgpuDeviceGetQueue);
    VASK_RESOLVE(wgpuDeviceCreateBuffer);
    VASK_RESOLVE(wgpuDeviceCreateCommandEncoder);
    VASK_RESOLVE(wgpuDeviceRelease);
    VASK_RESOLVE(wgpuQueueWriteBuffer);
    VASK_RESOLVE(wgpuQueueSubmit);
    VASK_RESOLVE(wgpuQueueOnSubmittedWorkDone);
    VASK_RESOLVE(wgpuQueueRelease);
    VASK_RESOLVE(wgpuCommandEncoderClearBuffer);
    VASK_RESOLVE(wgpuCommandEncoderFinish);
    VASK_RESOLVE(wgpuCommandEncoderRelease);
    VASK_RESOLVE(wgpuCommandBufferRelease);
    VASK_RESOLVE(wgpuBufferMapAsync);
    VASK_RESOLVE(wgpuBufferGetConstMappedRange);
    VASK_RESOLVE(wgpuBufferUnmap);
    VASK_RESOLVE(wgpuBufferRelease);
#undef VASK_RESOLVE
    return l;
  }();
  return loaded;
}

std::string ToString(WGPUStringView view) {
  if (view.data == nullptr) return {};
  if (view.length == SIZE_MAX) return std::string(view.data);  // NUL-terminated form
  return std::string(view.data, view.length);
}

// ---- What the callbacks report ------------------------------------------------------------

struct AdapterResult {
  bool called = false;
  uint32_t status = 0;
  WGPUAdapter adapter = nullptr;
  std::string message;
};

struct DeviceResult {
  bool called = false;
  uint32_t status = 0;
  WGPUDevice device = nullptr;
  std::string message;
};

struct StatusResult {
  bool called = false;
  uint32_t status = 0;
  std::string message;
};

struct DeviceEvents {
  int lostCount = 0;
  uint32_t lostReason = 0;
  int errorCount = 0;
  std::string firstError;
};

void OnAdapter(uint32_t status, WGPUAdapter adapter, WGPUStringView message, void* userdata1,
               void*) {
  auto* r = static_cast<AdapterResult*>(userdata1);
  r->called = true;
  r->status = status;
  r->adapter = adapter;
  r->message = ToString(message);
}

void OnDevice(uint32_t status, WGPUDevice device, WGPUStringView message, void* userdata1,
              void*) {
  auto* r = static_cast<DeviceResult*>(userdata1);
  r->called = true;
  r->status = status;
  r->device = device;
  r->message = ToString(message);
}

void OnStatus(uint32_t status, WGPUStringView message, void* userdata1, void*) {
  auto* r = static_cast<StatusResult*>(userdata1);
  r->called = true;
  r->status = status;
  r->message = ToString(message);
}

void OnDeviceLost(const WGPUDevice*, uint32_t reason, WGPUStringView, void* userdata1, void*) {
  auto* e = static_cast<DeviceEvents*>(userdata1);
  ++e->lostCount;
  e->lostReason = reason;
}

void OnUncapturedError(const WGPUDevice*, uint32_t type, WGPUStringView message,
                       void* userdata1, void*) {
  auto* e = static_cast<DeviceEvents*>(userdata1);
  if (e->errorCount++ == 0) e->firstError = std::to_string(type) + ": " + ToString(message);
}

template <typename Callback>
WGPUCallbackInfo WaitAnyOnly(Callback callback, void* userdata) {
  return WGPUCallbackInfo{nullptr, kCallbackModeWaitAnyOnly, reinterpret_cast<void*>(callback),
                          userdata, nullptr};
}

// ---- Fixture --------------------------------------------------------------------------------

// Owns the objects in creation order and releases them in reverse, so that the instance is
// always dropped last and any callback still pending is cancelled while its result record
// (a member here) is alive.
class DawnSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Loaded& loaded = LoadDawn();
    ASSERT_TRUE(loaded.error.empty()) << loaded.error;
    api_ = &loaded.api;
  }

  void TearDown() override {
    if (api_ == nullptr) return;
    if (buffer_) api_->wgpuBufferRelease(buffer_);
    if (queue_) api_->wgpuQueueRelease(queue_);
    if (device_) api_->wgpuDeviceRelease(device_);
    if (adapter_) api_->wgpuAdapterRelease(adapter_);
    if (instance_) api_->wgpuInstanceRelease(instance_);
  }

  // Waits for one future; true when it completed within the bound.
  bool Wait(WGPUFuture future) {
    WGPUFutureWaitInfo info{future, 0};
    const uint32_t status = api_->wgpuInstanceWaitAny(instance_, 1, &info, kWaitTimeoutNs);
    return status == kWaitSuccess && info.completed != 0;
  }

  void CreateInstance() {
    WGPUInstanceDescriptor desc{};
    desc.capabilities.timedWaitAnyEnable = 1;
    desc.capabilities.timedWaitAnyMaxCount = 1;
    instance_ = api_->wgpuCreateInstance(&desc);
    ASSERT_NE(instance_, nullptr);
  }

  // The adapter here is Mesa's CPU rasteriser behind Vulkan. It is offered as an ordinary
  // adapter: forcing the fallback adapter finds none, since that one is Dawn's own software
  // renderer, which this build lacks.
  void RequestAdapter() {
    ASSERT_NO_FATAL_FAILURE(CreateInstance());
    WGPURequestAdapterOptions options{};
    options.backendType = kBackendVulkan;
    const WGPUFuture future = api_->wgpuInstanceRequestAdapter(
        instance_, &options, WaitAnyOnly(&OnAdapter, &adapterResult_));
    ASSERT_TRUE(Wait(future)) << "adapter request did not complete";
    ASSERT_TRUE(adapterResult_.called);
    adapter_ = adapterResult_.adapter;
    ASSERT_EQ(adapterResult_.status, kStatusSuccess) << adapterResult_.message;
    ASSERT_NE(adapter_, nullptr);
  }

  void RequestDevice() {
    ASSERT_NO_FATAL_FAILURE(RequestAdapter());
    WGPUDeviceDescriptor desc{};
    desc.deviceLostCallbackInfo = WGPUCallbackInfo{
        nullptr, kCallbackModeAllowSpontaneous, reinterpret_cast<void*>(&OnDeviceLost),
        &deviceEvents_, nullptr};
    desc.uncapturedErrorCallbackInfo = WGPUUncapturedErrorCallbackInfo{
        nullptr, reinterpret_cast<void*>(&OnUncapturedError), &deviceEvents_, nullptr};
    const WGPUFuture future = api_->wgpuAdapterRequestDevice(
        adapter_, &desc, WaitAnyOnly(&OnDevice, &deviceResult_));
    ASSERT_TRUE(Wait(future)) << "device request did not complete";
    ASSERT_TRUE(deviceResult_.called);
    device_ = deviceResult_.device;
    ASSERT_EQ(deviceResult_.status, kStatusSuccess) << deviceResult_.message;
    ASSERT_NE(device_, nullptr);
    queue_ = api_->wgpuDeviceGetQueue(device_);
    ASSERT_NE(queue_, nullptr);
  }

  const Dawn* api_ = nullptr;
  AdapterResult adapterResult_;
  DeviceResult deviceResult_;
  DeviceEvents deviceEvents_;
  StatusResult workDone_;
  StatusResult mapped_;
  WGPUInstance instance_ = nullptr;
  WGPUAdapter adapter_ = nullptr;
  WGPUDevice device_ = nullptr;
  WGPUQueue queue_ = nullptr;
  WGPUBuffer buffer_ = nullptr;
};

// ---- Tests ----------------------------------------------------------------------------------

TEST_F(DawnSmokeTest, AdapterIsTheCpuVulkanDevice) {
  ASSERT_NO_FATAL_FAILURE(RequestAdapter());

  WGPUAdapterInfo info{};
  ASSERT_EQ(api_->wgpuAdapterGetInfo(adapter_, &info), kStatusSuccess);
  const std::string vendor = ToString(info.vendor);
  const std::string architecture = ToString(info.architecture);
  const std::string device = ToString(info.device);
  const std::string description = ToString(info.description);
  const uint32_t backendType = info.backendType;
  const uint32_t adapterType = info.adapterType;
  const uint32_t vendorID = info.vendorID;
  const uint32_t deviceID = info.deviceID;
  api_->wgpuAdapterInfoFreeMembers(info);

  RecordProperty("adapter_vendor", vendor);
  RecordProperty("adapter_device", device);
  RecordProperty("adapter_description", description);
  std::printf("adapter: vendor \"%s\" architecture \"%s\" device \"%s\" description \"%s\"\n"
              "         backend %u, type %u, vendorID 0x%x, deviceID 0x%x\n",
              vendor.c_str(), architecture.c_str(), device.c_str(), description.c_str(),
              backendType, adapterType, vendorID, deviceID);

  EXPECT_EQ(adapterType, kAdapterTypeCpu);
  EXPECT_EQ(backendType, kBackendVulkan);
  EXPECT_FALSE(device.empty());
}

// A write through the queue followed by a submitted clear of its second half must both have
// reached the buffer once the queue reports the work done.
TEST_F(DawnSmokeTest, DeviceRunsQueueWorkAndReadsItBack) {
  ASSERT_NO_FATAL_FAILURE(RequestDevice());

  constexpr size_t kSize = 16;
  WGPUBufferDescriptor bufferDesc{};
  bufferDesc.usage = kBufferUsageMapRead | kBufferUsageCopyDst;
  bufferDesc.size = kSize;
  buffer_ = api_->wgpuDeviceCreateBuffer(device_, &bufferDesc);
  ASSERT_NE(buffer_, nullptr);

  std::array<uint8_t, kSize> pattern{};
  for (size_t i = 0; i < kSize; ++i) pattern[i] = static_cast<uint8_t>(0xA0 + i);
  api_->wgpuQueueWriteBuffer(queue_, buffer_, 0, pattern.data(), pattern.size());

  WGPUCommandEncoder encoder = api_->wgpuDeviceCreateCommandEncoder(device_, nullptr);
  ASSERT_NE(encoder, nullptr);
  api_->wgpuCommandEncoderClearBuffer(encoder, buffer_, kSize / 2, kSize / 2);
  WGPUCommandBuffer commands = api_->wgpuCommandEncoderFinish(encoder, nullptr);
  api_->wgpuCommandEncoderRelease(encoder);
  ASSERT_NE(commands, nullptr);
  api_->wgpuQueueSubmit(queue_, 1, &commands);
  api_->wgpuCommandBufferRelease(commands);

  ASSERT_TRUE(Wait(api_->wgpuQueueOnSubmittedWorkDone(queue_, WaitAnyOnly(&OnStatus, &workDone_))))
      << "queue work did not finish";
  ASSERT_TRUE(workDone_.called);
  EXPECT_EQ(workDone_.status, kStatusSuccess) << workDone_.message;

  ASSERT_TRUE(Wait(api_->wgpuBufferMapAsync(buffer_, kMapModeRead, 0, kSize,
                                            WaitAnyOnly(&OnStatus, &mapped_))))
      << "buffer mapping did not finish";
  ASSERT_TRUE(mapped_.called);
  ASSERT_EQ(mapped_.status, kStatusSuccess) << mapped_.message;
  const void* range = api_->wgpuBufferGetConstMappedRange(buffer_, 0, kSize);
  ASSERT_NE(range, nullptr);
  std::array<uint8_t, kSize> contents{};
  std::memcpy(contents.data(), range, kSize);
  api_->wgpuBufferUnmap(buffer_);

  std::array<uint8_t, kSize> expected = pattern;
  for (size_t i = kSize / 2; i < kSize; ++i) expected[i] = 0;
  EXPECT_EQ(contents, expected);

  EXPECT_EQ(deviceEvents_.errorCount, 0) << deviceEvents_.firstError;
  EXPECT_EQ(deviceEvents_.lostCount, 0);
}

}  // namespace
