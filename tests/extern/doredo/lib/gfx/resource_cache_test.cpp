// The bind-group and sampler cache and the pipeline hand-out, against real objects of a
// device on the WebGPU library's Null back end (no GPU or window needed).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/resource_cache.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "gfx_test_support.hpp"
#include "gpu_internal.hpp"
#include "pipeline_records.hpp"
#include "support/gpu_wait.h"

namespace resource_cache_test {
namespace {

using namespace doredo::gfx;
using namespace doredo::webgpu;

// Bind groups, samplers and a render pipeline are created on a Null device, and the tests check
// when the caches return the same object, a new one or none. SetUp makes the device, a bind group
// layout and a buffer, from which Ref builds bind groups that differ by offset. The caches work on
// global state such as g_device and g_frameIndex, so tests move time by setting the frame index,
// and TearDown puts the globals back. Without a WebGPU library the tests are skipped.
class NullDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doredo::g_config = DoredoConfig{};
    cachePath_ = scratch_.path().string();
    doredo::g_config.cachePath = cachePath_.c_str();
    doredo::g_config.resourcesPath = cachePath_.c_str();
    doredo::g_config.msaa = 1;
    std::string error;
    if (try_api(&error) == nullptr) {
      // The skip leaves SetUp here and the test body does not run, but GoogleTest still calls
      // TearDown, which therefore has to work with no device, layout or buffer.
      GTEST_SKIP() << "no WebGPU library: " << error;
    }
    ASSERT_TRUE(StartNullDevice());
    g_frameIndex = 0;

    WGPUBindGroupLayoutEntry entry{};
    entry.binding = 0;
    entry.visibility = WGPUShaderStage_Fragment;
    entry.buffer.type = WGPUBufferBindingType_Uniform;
    WGPUBindGroupLayoutDescriptor layoutDesc{};
    layoutDesc.label = string_view("test layout");
    layoutDesc.entryCount = 1;
    layoutDesc.entries = &entry;
    layout_ = wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(g_device.Get(), &layoutDesc));
    WGPUBufferDescriptor bufferDesc{};
    bufferDesc.usage = WGPUBufferUsage_Uniform;
    // Room for Ref(0) to Ref(63). The step of 256 bytes is WebGPU's default alignment for uniform
    // buffer offsets.
    bufferDesc.size = 64 * 256;
    buffer_ = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(g_device.Get(), &bufferDesc));
  }

  void TearDown() override {
    // The caches are emptied first, as they hold objects of the device; then the fixture's own
    // objects, the device and finally the instance are let go.
    shutdown_pipeline_cache();
    set_pipeline_create_function(ShaderType::GX, {});
    g_backendType = WGPUBackendType_Undefined;
    doredo::webgpu::cache_shutdown();
    doredo::gfx::detail::shutdown_resource_cache();
    layout_ = nullptr;
    buffer_ = nullptr;
    g_device = nullptr;
    instance_ = nullptr;
    g_frameIndex = NoFrame;
    doredo::g_config = DoredoConfig{};
  }

  // A device of the library's Null back end, made directly so that no window is involved.
  bool StartNullDevice() {
    WGPUInstanceDescriptor instanceDesc{};
    // WebGPU allows waiting on a future with a timeout only on an instance that has this enabled.
    instanceDesc.capabilities.timedWaitAnyEnable = 1;
    instanceDesc.capabilities.timedWaitAnyMaxCount = 1;
    instance_ = wgpu::Instance::Acquire(api().wgpuCreateInstance(&instanceDesc));
    if (!instance_) {
      return false;
    }
    WGPURequestAdapterOptions options{};
    options.backendType = WGPUBackendType_Null;
    WGPURequestAdapterCallbackInfo adapterInfo{};
    // In this mode the callback runs only inside a wait on the returned future, so it can write to
    // a local of this function.
    adapterInfo.mode = WGPUCallbackMode_WaitAnyOnly;
    adapterInfo.callback = [](WGPURequestAdapterStatus, WGPUAdapter adapter, WGPUStringView, void* out, void*) {
      *static_cast<WGPUAdapter*>(out) = adapter;
    };
    // Starts as null, so a request that ends without an adapter is caught by the check after
    // Acquire.
    WGPUAdapter adapterHandle = nullptr;
    adapterInfo.userdata1 = &adapterHandle;
    if (!vask_test::wait_gpu(api(), instance_.Get(),
                             api().wgpuInstanceRequestAdapter(instance_.Get(), &options, adapterInfo),
                             "the Null adapter's request")) {
      return false;
    }
    wgpu::Adapter adapter = wgpu::Adapter::Acquire(adapterHandle);
    if (!adapter) {
      return false;
    }
    WGPUDeviceDescriptor deviceDesc{};
    deviceDesc.label = string_view("gfx test device");
    WGPURequestDeviceCallbackInfo deviceInfo{};
    deviceInfo.mode = WGPUCallbackMode_WaitAnyOnly;
    deviceInfo.callback = [](WGPURequestDeviceStatus, WGPUDevice device, WGPUStringView, void* out, void*) {
      *static_cast<WGPUDevice*>(out) = device;
    };
    WGPUDevice deviceHandle = nullptr;
    deviceInfo.userdata1 = &deviceHandle;
    if (!vask_test::wait_gpu(api(), instance_.Get(),
                             api().wgpuAdapterRequestDevice(adapter.Get(), &deviceDesc, deviceInfo),
                             "the Null device's request")) {
      return false;
    }
    // Acquire takes over the reference that the request handed out and adds none of its own.
    g_device = wgpu::Device::Acquire(deviceHandle);
    return static_cast<bool>(g_device);
  }

  // Bind group `n` binds 16 bytes at offset n × 256 of the test buffer.
  BindGroupRef Ref(uint32_t n, const char* label = "bind group") {
    WGPUBindGroupEntry entry{};
    entry.binding = 0;
    entry.buffer = buffer_.Get();
    entry.offset = uint64_t(n) * 256;
    entry.size = 16;
    WGPUBindGroupDescriptor desc{};
    desc.label = string_view(label);
    desc.layout = layout_.Get();
    desc.entryCount = 1;
    desc.entries = &entry;
    // Asking again for the same binding returns the same id and counts as a use in the current
    // frame.
    return bind_group_ref(desc);
  }

  gfx_test::ScratchFolder scratch_;
  std::string cachePath_;
  wgpu::Instance instance_;
  wgpu::BindGroupLayout layout_;
  wgpu::Buffer buffer_;
};

TEST_F(NullDeviceTest, LabelsDoNotMakeBindGroupsOrSamplersDiffer) {
  const BindGroupRef a = Ref(1, "first label");
  const BindGroupRef b = Ref(1, "second label");
  EXPECT_EQ(a, b);
  EXPECT_NE(Ref(2), a);
  // Three calls, but the two that differ only in the label share one entry.
  EXPECT_EQ(doredo::gfx::detail::cached_bind_group_count(), 2u);
  EXPECT_TRUE(find_bind_group(a));
  // One flipped bit gives an id that was never handed out.
  EXPECT_FALSE(find_bind_group(a ^ 1));

  WGPUSamplerDescriptor first = linear_sampler_descriptor("one");
  WGPUSamplerDescriptor second = linear_sampler_descriptor("two");
  const wgpu::Sampler s1 = sampler_ref(first);
  const wgpu::Sampler s2 = sampler_ref(second);
  EXPECT_TRUE(s1);
  EXPECT_EQ(s1, s2);
  second.maxAnisotropy = 4;
  // WebGPU accepts an anisotropy above 1 only with linear filtering throughout, so both filters
  // are set along with it.
  second.minFilter = WGPUFilterMode_Linear;
  second.mipmapFilter = WGPUMipmapFilterMode_Linear;
  EXPECT_NE(sampler_ref(second), s1);
  EXPECT_EQ(doredo::gfx::detail::cached_sampler_count(), 2u);

  doredo::gfx::detail::shutdown_resource_cache();
  EXPECT_EQ(doredo::gfx::detail::cached_bind_group_count(), 0u);
  EXPECT_EQ(doredo::gfx::detail::cached_sampler_count(), 0u);
  EXPECT_FALSE(find_bind_group(a));
}

TEST_F(NullDeviceTest, BindGroupsUnusedForMoreThan32FramesExpireOnSweepFrames) {
  g_frameIndex = 100;
  const BindGroupRef at100 = Ref(1);
  g_frameIndex = 96;
  const BindGroupRef at96 = Ref(2);
  struct Sweep {
    uint32_t frame;
    bool keeps100;
    bool keeps96;
  };
  // Sweeps happen on multiples of 16. At 112 the groups are 12 and 16 frames old, at 128 they are
  // 28 and 32, and at 144 they are 44 and 48, so both go. At 143 they are already older than 32
  // but stay, because that is not a sweep frame.
  const Sweep sweeps[] = {
      {112, true, true}, {127, true, true},  // not a sweep frame
      {128, true, true},  // 128 - 96 = 32 is not more than 32
      {143, true, true}, {144, false, false},
  };
  for (const Sweep& sweep : sweeps) {
    g_frameIndex = sweep.frame;
    doredo::gfx::detail::expire_cached_bind_groups();
    // Finding a bind group does not count as a use; otherwise the lookups at 143 would keep both
    // alive at 144.
    EXPECT_EQ(bool(find_bind_group(at100)), sweep.keeps100) << sweep.frame;
    EXPECT_EQ(bool(find_bind_group(at96)), sweep.keeps96) << sweep.frame;
  }
}

TEST_F(NullDeviceTest, UseRefreshesAndNoSweepBeforeTheFrameCoreStarts) {
  g_frameIndex = 0;
  const BindGroupRef id = Ref(3);
  g_frameIndex = 40;
  // Without this use the group would be 64 frames old at the sweep in frame 64 and expire; with it
  // the age is 24.
  Ref(3);  // used again at 40
  g_frameIndex = 64;
  doredo::gfx::detail::expire_cached_bind_groups();
  EXPECT_TRUE(find_bind_group(id));
  // With NoFrame nothing is swept, whatever the age. At 80 the last use is 40 frames back, more
  // than 32, and the group goes.
  g_frameIndex = NoFrame;
  doredo::gfx::detail::expire_cached_bind_groups();
  EXPECT_TRUE(find_bind_group(id));
  g_frameIndex = 80;
  doredo::gfx::detail::expire_cached_bind_groups();
  EXPECT_FALSE(find_bind_group(id));
}

// Builds a real pipeline that draws nothing, for the GX create function.
CompiledPipeline build_real_pipeline(std::span<const uint8_t>, const RenderTargetLayout&) {
  // The vertex shader puts every vertex at the same point, so the triangles have no area.
  // Configuration and layout are ignored: any GX record gives this same pipeline.
  static const char* kSource =
      "@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f { return vec4f(0.0, 0.0, 0.0, 1.0); }\n"
      "@fragment fn fs() -> @location(0) vec4f { return vec4f(1.0); }\n";
  WGPUShaderSourceWGSL wgsl{};
  // The WGSL source reaches the module descriptor through its nextInChain pointer, and this tag
  // tells the library which structure it finds there.
  wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
  wgsl.code = string_view(kSource);
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  moduleDesc.label = string_view("test shader");
  wgpu::ShaderModule module =
      wgpu::ShaderModule::Acquire(api().wgpuDeviceCreateShaderModule(g_device.Get(), &moduleDesc));
  WGPUColorTargetState colorTarget{};
  colorTarget.format = WGPUTextureFormat_RGBA8Unorm;
  colorTarget.writeMask = WGPUColorWriteMask_All;
  WGPUFragmentState fragment{};
  fragment.module = module.Get();
  fragment.entryPoint = string_view("fs");
  fragment.targetCount = 1;
  fragment.targets = &colorTarget;
  WGPURenderPipelineDescriptor desc{};
  desc.label = string_view("test pipeline");
  desc.vertex.module = module.Get();
  desc.vertex.entryPoint = string_view("vs");
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  desc.multisample = default_multisample();
  desc.fragment = &fragment;
  CompiledPipeline result;
  // Only the main pipeline is filled in, so the test expects an empty prepass.
  result.main = wgpu::RenderPipeline::Acquire(api().wgpuDeviceCreateRenderPipeline(g_device.Get(), &desc));
  return result;
}

TEST_F(NullDeviceTest, ReadyPipelinesAreHandedOutOnceBuilt) {
  // Installed before the cache starts, so the worker has it from its first build.
  set_pipeline_create_function(ShaderType::GX, &build_real_pipeline);
  g_backendType = WGPUBackendType_Null;  // with a worker thread
  initialize_pipeline_cache();
  const auto gx = gfx_test::gx_record(70);
  RenderTargetLayout layout = scene_render_target_layout();
  PipelineRef id = 0;
  EXPECT_FALSE(find_pipeline_if_ready(gx, layout, id));
  // This lookup blocks until the build is done, so the ready lookup after it has to succeed
  // without further waiting.
  const PipelineRef built = find_pipeline(ShaderType::GX, gx, layout, true);
  EXPECT_TRUE(find_pipeline_if_ready(gx, layout, id));
  EXPECT_EQ(id, built);
  CompiledPipeline pipeline;
  ASSERT_TRUE(get_pipeline(id, pipeline));
  EXPECT_TRUE(pipeline.main);
  EXPECT_FALSE(pipeline.prepass);
  // The record was asked for three times and built once.
  EXPECT_EQ(pipeline_counts().created, 1u);
  // Drops the test's own reference to the pipeline before the cache is shut down.
  pipeline = {};
  // TearDown shuts the cache down again, so a second shutdown has to be harmless. After it, an id
  // that was good before finds nothing.
  shutdown_pipeline_cache();
  set_pipeline_create_function(ShaderType::GX, {});
  g_backendType = WGPUBackendType_Undefined;
  EXPECT_FALSE(get_pipeline(id, pipeline));
}

}  // namespace
}  // namespace resource_cache_test
