// Smoke test of Dawn's WebGPU C library on this machine: it loads, finds the CPU Vulkan
// adapter, gives a device, and that device executes queue work whose result we read back.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "doredo/webgpu/api.hpp"
#include "support/gpu_wait.h"

namespace {

using doredo::webgpu::Api;
using doredo::webgpu::to_string;

// Each asynchronous call here follows one path: a callback copies its outcome into a record, the
// fixture waits on the call's future, and the test then reads the record. Statuses are stored as
// plain uint32_t, so this one constant serves the adapter, device, queue and map results alike.
constexpr uint32_t kStatusSuccess = 1;  // success is 1 in every status enumeration

// Makes an owning copy. A string view handed to a callback is valid only while that callback runs,
// but the records are read afterwards.
std::string ToString(WGPUStringView view) { return to_string(view); }

// ---- What the callbacks report ------------------------------------------------------------

struct AdapterResult {
  // Tells a callback that never ran apart from one that reported a status.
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

// Shared by queue completion and buffer mapping, whose callbacks deliver a status and a message
// but no object.
struct StatusResult {
  bool called = false;
  uint32_t status = 0;
  std::string message;
};

// Unlike the one-shot results above, this accumulates for as long as the device lives, and two
// different callbacks write to it.
struct DeviceEvents {
  int lostCount = 0;
  uint32_t lostReason = 0;
  int errorCount = 0;
  std::string firstError;
};

// Stores the handle whatever the status is; judging the outcome is left to the fixture, because an
// assertion here could not stop the test.
void OnAdapter(WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message, void* userdata1, void*) {
  auto* r = static_cast<AdapterResult*>(userdata1);
  r->called = true;
  r->status = status;
  r->adapter = adapter;
  r->message = ToString(message);
}

void OnDevice(WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message, void* userdata1, void*) {
  auto* r = static_cast<DeviceResult*>(userdata1);
  r->called = true;
  r->status = status;
  r->device = device;
  r->message = ToString(message);
}

// A template because the two status enumerations are distinct types behind otherwise identical
// callback signatures. Each use names its enumeration to get a matching function pointer.
template <typename Status>
void OnStatus(Status status, WGPUStringView message, void* userdata1, void*) {
  auto* r = static_cast<StatusResult*>(userdata1);
  r->called = true;
  r->status = status;
  r->message = ToString(message);
}

void OnDeviceLost(const WGPUDevice*, WGPUDeviceLostReason reason, WGPUStringView, void* userdata1, void*) {
  auto* e = static_cast<DeviceEvents*>(userdata1);
  ++e->lostCount;
  e->lostReason = reason;
}

void OnUncapturedError(const WGPUDevice*, WGPUErrorType type, WGPUStringView message, void* userdata1, void*) {
  auto* e = static_cast<DeviceEvents*>(userdata1);
  // The post-increment lets only the first error store its text: a first error of type 2 gives "2:
  // " plus its message, and later ones just raise the count.
  if (e->errorCount++ == 0) e->firstError = std::to_string(type) + ": " + ToString(message);
}

// Info must be named by the caller, while Callback is deduced. In this mode the callback runs only
// inside a wait on its future, so a request made with it reports nothing until Wait is called.
template <typename Info, typename Callback>
Info WaitAnyOnly(Callback callback, void* userdata) {
  // Zeroing leaves the chain pointer and the second user pointer null.
  Info info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = callback;
  info.userdata1 = userdata;
  return info;
}

// ---- Fixture --------------------------------------------------------------------------------

// Owns the objects in creation order and releases them in reverse, so that the instance is
// always dropped last and any callback still pending is cancelled while its result record
// (a member here) is alive.
class DawnSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    api_ = doredo::webgpu::try_api(&why);
    ASSERT_NE(api_, nullptr) << why;
  }

  void TearDown() override {
    // TearDown runs even when the assertion in SetUp has failed, and without the API table there
    // is nothing to call. The checks below do the same for a test that stopped halfway.
    if (api_ == nullptr) return;
    if (buffer_) api_->wgpuBufferRelease(buffer_);
    if (queue_) api_->wgpuQueueRelease(queue_);
    if (device_) api_->wgpuDeviceRelease(device_);
    if (adapter_) api_->wgpuAdapterRelease(adapter_);
    if (instance_) api_->wgpuInstanceRelease(instance_);
  }

  // Waits for one future, by its event; a broken driver fails the test instead of hanging it.
  bool Wait(WGPUFuture future) { return vask_test::wait_gpu(*api_, instance_, future, "a request"); }

  void CreateInstance() {
    WGPUInstanceDescriptor desc{};
    // A wait with a non-zero timeout must be enabled when the instance is created. A maximum of 1
    // is enough because Wait passes a single future.
    desc.capabilities.timedWaitAnyEnable = 1;
    desc.capabilities.timedWaitAnyMaxCount = 1;
    instance_ = api_->wgpuCreateInstance(&desc);
    ASSERT_NE(instance_, nullptr);
  }

  // The adapter here is Mesa's CPU rasteriser behind Vulkan. It is offered as an ordinary
  // adapter: forcing the fallback adapter finds none, since that one is Dawn's own software
  // renderer, which this build lacks.
  void RequestAdapter() {
    // A failed ASSERT returns only from the function it stands in, so this wrapper is needed to
    // stop the caller as well.
    ASSERT_NO_FATAL_FAILURE(CreateInstance());
    WGPURequestAdapterOptions options{};
    options.backendType = WGPUBackendType_Vulkan;
    const WGPUFuture future = api_->wgpuInstanceRequestAdapter(
        instance_, &options, WaitAnyOnly<WGPURequestAdapterCallbackInfo>(&OnAdapter, &adapterResult_));
    ASSERT_TRUE(Wait(future)) << "adapter request did not complete";
    ASSERT_TRUE(adapterResult_.called);
    // Taken before the status check, so that TearDown releases any handle received even if the
    // next assertion returns.
    adapter_ = adapterResult_.adapter;
    ASSERT_EQ(adapterResult_.status, kStatusSuccess) << adapterResult_.message;
    ASSERT_NE(adapter_, nullptr);
  }

  void RequestDevice() {
    ASSERT_NO_FATAL_FAILURE(RequestAdapter());
    WGPUDeviceDescriptor desc{};
    // No one waits on the loss future, so its callback must be allowed to fire at any time,
    // including during the device's release in TearDown. Its record is a fixture member and still
    // exists then.
    desc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
    desc.deviceLostCallbackInfo.callback = &OnDeviceLost;
    desc.deviceLostCallbackInfo.userdata1 = &deviceEvents_;
    desc.uncapturedErrorCallbackInfo.callback = &OnUncapturedError;
    desc.uncapturedErrorCallbackInfo.userdata1 = &deviceEvents_;
    const WGPUFuture future = api_->wgpuAdapterRequestDevice(
        adapter_, &desc, WaitAnyOnly<WGPURequestDeviceCallbackInfo>(&OnDevice, &deviceResult_));
    ASSERT_TRUE(Wait(future)) << "device request did not complete";
    ASSERT_TRUE(deviceResult_.called);
    device_ = deviceResult_.device;
    ASSERT_EQ(deviceResult_.status, kStatusSuccess) << deviceResult_.message;
    ASSERT_NE(device_, nullptr);
    // This returns a reference of its own, which TearDown releases separately from the device.
    queue_ = api_->wgpuDeviceGetQueue(device_);
    ASSERT_NE(queue_, nullptr);
  }

  const Api* api_ = nullptr;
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
  // The views point into memory that wgpuAdapterInfoFreeMembers releases, so the strings are
  // copied first.
  const std::string vendor = ToString(info.vendor);
  const std::string architecture = ToString(info.architecture);
  const std::string device = ToString(info.device);
  const std::string description = ToString(info.description);
  const WGPUBackendType backendType = info.backendType;
  const WGPUAdapterType adapterType = info.adapterType;
  const uint32_t vendorID = info.vendorID;
  const uint32_t deviceID = info.deviceID;
  api_->wgpuAdapterInfoFreeMembers(info);

  RecordProperty("adapter_vendor", vendor);
  RecordProperty("adapter_device", device);
  RecordProperty("adapter_description", description);
  std::printf(
      "adapter: vendor \"%s\" architecture \"%s\" device \"%s\" description \"%s\"\n"
      "         backend %u, type %u, vendorID 0x%x, deviceID 0x%x\n",
      vendor.c_str(), architecture.c_str(), device.c_str(), description.c_str(), static_cast<unsigned>(backendType),
      static_cast<unsigned>(adapterType), vendorID, deviceID);

  EXPECT_EQ(adapterType, WGPUAdapterType_CPU);
  EXPECT_EQ(backendType, WGPUBackendType_Vulkan);
  EXPECT_FALSE(device.empty());
}

// A write through the queue followed by a submitted clear of its second half must both have
// reached the buffer once the queue reports the work done.
TEST_F(DawnSmokeTest, DeviceRunsQueueWorkAndReadsItBack) {
  ASSERT_NO_FATAL_FAILURE(RequestDevice());

  constexpr size_t kSize = 16;
  WGPUBufferDescriptor bufferDesc{};
  // WebGPU allows MapRead to be combined only with CopyDst, which both the queue write and the
  // clear require.
  bufferDesc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  bufferDesc.size = kSize;
  buffer_ = api_->wgpuDeviceCreateBuffer(device_, &bufferDesc);
  ASSERT_NE(buffer_, nullptr);

  std::array<uint8_t, kSize> pattern{};
  // Bytes 0xA0 to 0xAF: none is zero, so written bytes differ both from cleared ones and from a
  // new buffer's initial zeros.
  for (size_t i = 0; i < kSize; ++i) pattern[i] = static_cast<uint8_t>(0xA0 + i);
  // The data is copied during the call, and the write takes effect before any later submit on this
  // queue.
  api_->wgpuQueueWriteBuffer(queue_, buffer_, 0, pattern.data(), pattern.size());

  WGPUCommandEncoder encoder = api_->wgpuDeviceCreateCommandEncoder(device_, nullptr);
  ASSERT_NE(encoder, nullptr);
  // Offset 8, size 8. Both must be multiples of 4.
  api_->wgpuCommandEncoderClearBuffer(encoder, buffer_, kSize / 2, kSize / 2);
  WGPUCommandBuffer commands = api_->wgpuCommandEncoderFinish(encoder, nullptr);
  // Released before the assertion, which would otherwise return with the encoder still held.
  api_->wgpuCommandEncoderRelease(encoder);
  ASSERT_NE(commands, nullptr);
  api_->wgpuQueueSubmit(queue_, 1, &commands);
  api_->wgpuCommandBufferRelease(commands);

  ASSERT_TRUE(Wait(api_->wgpuQueueOnSubmittedWorkDone(
      queue_, WaitAnyOnly<WGPUQueueWorkDoneCallbackInfo>(&OnStatus<WGPUQueueWorkDoneStatus>, &workDone_))))
      << "queue work did not finish";
  ASSERT_TRUE(workDone_.called);
  EXPECT_EQ(workDone_.status, kStatusSuccess) << workDone_.message;

  ASSERT_TRUE(
      Wait(api_->wgpuBufferMapAsync(buffer_, WGPUMapMode_Read, 0, kSize,
                                    WaitAnyOnly<WGPUBufferMapCallbackInfo>(&OnStatus<WGPUMapAsyncStatus>, &mapped_))))
      << "buffer mapping did not finish";
  ASSERT_TRUE(mapped_.called);
  // Must be fatal, since the mapped range below exists only after a successful map.
  ASSERT_EQ(mapped_.status, kStatusSuccess) << mapped_.message;
  const void* range = api_->wgpuBufferGetConstMappedRange(buffer_, 0, kSize);
  ASSERT_NE(range, nullptr);
  std::array<uint8_t, kSize> contents{};
  // Unmapping invalidates the range, so the bytes are copied out before it.
  std::memcpy(contents.data(), range, kSize);
  api_->wgpuBufferUnmap(buffer_);

  std::array<uint8_t, kSize> expected = pattern;
  // Leaves 0xA0 to 0xA7 followed by eight zeros. A lost write would show in the first half, a lost
  // clear in the second.
  for (size_t i = kSize / 2; i < kSize; ++i) expected[i] = 0;
  EXPECT_EQ(contents, expected);

  // Validation errors arrive through the device callback and creation calls can still return
  // non-null handles, so the null checks above do not replace this one.
  EXPECT_EQ(deviceEvents_.errorCount, 0) << deviceEvents_.firstError;
  EXPECT_EQ(deviceEvents_.lostCount, 0);
}

}  // namespace
