/*
 * Runs GX state through the real WebGPU device for tests and reads the pixels back. There are two
 * routes: draw renders one hand-built pipeline into its own textures, while begin_gx_frame, the GX
 * calls and end_gx_frame go through the library's fifo and frame recording. Both need start_device
 * to have succeeded, which GpuTest::SetUp takes care of. They share the global gx::g_gxState,
 * which the fixture saves, resets for each test and restores. Failures on the device reach the
 * test through ErrorScope, the log callback or a failed read-back.
 */
#include "gx_gpu_support.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include <SDL3/SDL.h>
#include <fmt/format.h>

#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gx/fifo.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"
#include "pelorin/gx.h"
#include "pelorin/gx_doredo.h"
#include "support/gpu_wait.h"
#include "support/temp_folder.h"


namespace gx_gpu {
namespace gx_gpu_support {
namespace {
using namespace doredo::webgpu;
namespace gx = doredo::gx;

bool wait_future(WGPUFuture future, const std::string& what) {
  return vask_test::wait_gpu(api(), instance().Get(), future, what);
}

// The platform's log lines go to standard error as usual; a WebGPU error that no error
// scope caught (validation is on, so it is only logged) fails the running test.
void log_line(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  // The text is cut by the given length, so the message needs no terminating zero.
  const std::string_view text(message, length);
  const std::string line = fmt::format("[{}] [{}] {}\n", doredo::detail::log_level_name(level), module, text);
  if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing more can be said about a log line that cannot be written.
  }
  // Both conditions must hold: an ordinary warning is only printed. ADD_FAILURE is non-fatal, so
  // the code that raised the error carries on.
  if (level >= LOG_WARNING && text.starts_with("WebGPU error")) {
    ADD_FAILURE() << "uncaught device error: " << text;
  }
}

// Creates a buffer and optionally fills it. The size is at least 16 bytes and is rounded up to a
// multiple of 4, because WebGPU queue writes need that alignment: 5 bytes become 16, and 18 become
// 20. With null data or size 0 nothing is written, and WebGPU hands the buffer out zeroed.
wgpu::Buffer make_buffer(uint64_t size, WGPUBufferUsage usage, const void* data) {
  WGPUBufferDescriptor desc{};
  // CopyDst is added for every caller, since wgpuQueueWriteBuffer refuses a buffer without it.
  desc.usage = usage | WGPUBufferUsage_CopyDst;
  desc.size = (std::max<uint64_t>(size, 16) + 3) / 4 * 4;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device().Get(), &desc));
  if (data != nullptr && size > 0) {
    // The copy goes through a zeroed vector because the write covers the rounded size, which can
    // reach past the end of the caller's data.
    std::vector<uint8_t> padded(desc.size, 0);
    std::memcpy(padded.data(), data, size);
    api().wgpuQueueWriteBuffer(queue().Get(), buffer.Get(), 0, padded.data(), padded.size());
  }
  return buffer;
}

wgpu::Texture make_target(uint32_t w, uint32_t h, WGPUTextureFormat format) {
  WGPUTextureDescriptor desc{};
  // CopySrc is what lets read_texture copy the result out after rendering.
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {w, h, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  // One sample per pixel has to agree with the pipelines drawn into this texture; start_device
  // sets msaa to 1 for the same reason.
  desc.sampleCount = 1;
  return wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
}

std::vector<uint8_t> read_texture(const wgpu::Texture& texture, uint32_t w, uint32_t h) {
  // WebGPU wants each row of a texture-to-buffer copy to start at a multiple of 256 bytes. A width
  // of 8 gives 32 bytes, rounded to 256; a width of 65 gives 260, rounded to 512. The factor 4
  // means that only formats with four bytes per texel can be read.
  const uint32_t stride = (w * 4 + 255) / 256 * 256;
  WGPUBufferDescriptor bufferDesc{};
  bufferDesc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  bufferDesc.size = uint64_t{stride} * h;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device().Get(), &bufferDesc));
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  WGPUTexelCopyTextureInfo from{texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferInfo to{{0, stride, h}, buffer.Get()};
  WGPUExtent3D extent{w, h, 1};
  api().wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &extent);
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  bool mapped = false;
  WGPUBufferMapCallbackInfo info{};
  // Spontaneous mode lets the callback run as soon as the map completes, without waiting for a
  // particular event call.
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* m, void*) {
    *static_cast<bool*>(m) = status == WGPUMapAsyncStatus_Success;
  };
  info.userdata1 = &mapped;
  if (!wait_future(api().wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, bufferDesc.size, info),
                   "the read-back buffer's map")) {
    return {};
  }
  // A finished wait only says that the callback ran; the map itself can still have failed, so its
  // status is checked separately.
  if (!mapped) {
    ADD_FAILURE() << "the read-back buffer did not map";
    return {};
  }
  std::vector<uint8_t> out(size_t{w} * h * 4);
  const auto* src = static_cast<const uint8_t*>(api().wgpuBufferGetConstMappedRange(buffer.Get(), 0, bufferDesc.size));
  // Drops the row padding, so that the result is tightly packed at w * 4 bytes per row.
  for (uint32_t y = 0; y < h; ++y) std::memcpy(&out[size_t{y} * w * 4], src + size_t{y} * stride, size_t{w} * 4);
  api().wgpuBufferUnmap(buffer.Get());
  return out;
}

}  // namespace

namespace {
// Releases the device before the library's own statics go, as the program's shutdown does.
class DeviceEnvironment : public ::testing::Environment {
 public:
  // Tears down in reverse order of creation: the GX objects live on the device, so they go first,
  // then the device, then the window. The unqualified shutdown() is the one from doredo::webgpu.
  // The cache folder goes last, when the device no longer uses it.
  void TearDown() override {
    gx::shutdown();
    shutdown();
    doredo::window::shutdown();
    cache.reset();
  }
  // Dawn's blob cache of this process.
  std::unique_ptr<vask_test::TempFolder> cache = std::make_unique<vask_test::TempFolder>("velmaris-gx-gpu");
};
}  // namespace

namespace {
uint32_t g_startWidth = 640;
uint32_t g_startHeight = 480;
}  // namespace
}  // namespace gx_gpu_support

// Only has an effect before the first start_device call, which copies the size into the
// configuration once.
void set_start_window(uint32_t width, uint32_t height) {
  using namespace gx_gpu_support;
  g_startWidth = width;
  g_startHeight = height;
}

// Starts the window, device and GX layer once per process. Later calls return the first result, so
// a failed start is not retried and each further test is skipped quickly.
bool start_device() {
  using namespace gx_gpu_support;
  static bool started = false;
  static bool ok = false;
  if (started) return ok;
  // Set before any step can fail; the early return below then leaves ok at false for later
  // callers.
  started = true;
  doredo::g_config = DoredoConfig{};
  doredo::g_config.msaa = 1;
  doredo::g_config.logLevel = LOG_WARNING;
  doredo::g_config.windowWidth = g_startWidth;
  doredo::g_config.windowHeight = g_startHeight;
  doredo::g_config.logCallback = log_line;
  // Dawn validates everything, so that a shader or pipeline the generator gets wrong is an
  // error a test sees rather than undefined behaviour on the device.
  setenv("VASK_GPU_VALIDATE", "1", 1);
  // No display is needed: the offscreen driver gives a window without a surface, and the
  // device starts headless.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
  // GoogleTest takes ownership of the environment and deletes it, so it must not be deleted here.
  // Its TearDown runs after the last test, even though it is registered while tests are already
  // running.
  auto* environment = new DeviceEnvironment;
  ::testing::AddGlobalTestEnvironment(environment);
  // The path has to be in the configuration before initialize creates the device.
  doredo::g_config.cachePath = environment->cache->path().c_str();
  ok = initialize(BACKEND_VULKAN, true);
  if (ok) gx::initialize();
  return ok;
}

// Error scopes form a stack on the device, so each push here needs exactly one pop, made by
// finish.
ErrorScope::ErrorScope() {
  using namespace gx_gpu_support;
  api().wgpuDevicePushErrorScope(device().Get(), WGPUErrorFilter_Validation);
}

ErrorScope::~ErrorScope() {
  // Keeps push and pop paired when a function returns early, as draw does without a pipeline. The
  // messages are dropped on this path; call finish to see them.
  if (open_) finish();
}

// Returns an empty list when nothing went wrong and otherwise one message, because a WebGPU scope
// keeps only the first error it catches. Call it once per scope: each call pops one.
std::vector<std::string> ErrorScope::finish() {
  using namespace gx_gpu_support;
  // Cleared before the pop, so that the destructor does not pop a second scope that belongs to
  // someone else.
  open_ = false;
  struct Result {
    bool called = false;
    WGPUErrorType type = WGPUErrorType_NoError;
    std::string message;
  } result;
  WGPUPopErrorScopeCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView message, void* r, void*) {
    auto* res = static_cast<Result*>(r);
    res->called = true;
    res->type = type;
    res->message = to_string(message);
  };
  info.userdata1 = &result;
  if (!wait_future(api().wgpuDevicePopErrorScope(device().Get(), info), "the error scope's answer") || !result.called) {
    // A missing answer is reported as an error, so callers that test for an empty list do not take
    // silence for success.
    return {"error scope never answered"};
  }
  if (result.type == WGPUErrorType_NoError) return {};
  return {result.message};
}

// Puts the global state into a known minimum: identity matrices, one TEV stage that passes the
// vertex colour through, and no culling, depth test or blending. A test then changes just what it
// is about. Positions are therefore already clip coordinates, from -1 to 1 across the target.
void reset_state_for_draw() {
  using namespace gx_gpu_support;
  gx::GXState& g = gx::g_gxState;
  // Starts from a fresh object, so that nothing set by an earlier test can leak into this one.
  g = gx::GXState{};
  for (auto& m : g.pnMtx) {
    m.pos = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    m.nrm = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  }
  g.proj = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  g.currentPnMtx = 0;
  g.cullMode = 0;
  g.numTevStages = 1;
  g.numChans = 1;
  gx::TevStage& st = g.tevStages[0];
  st = gx::TevStage{};
  st.colorPass = {15, 15, 15, 10};  // RASC
  st.alphaPass = {7, 7, 7, 5};  // RASA
  st.channelId = 4;  // GX_COLOR0A0
  g.colorChannelConfig[0].matSrc = 1;  // vertex colour
  g.colorChannelConfig[2].matSrc = 1;
  // With these two attributes a vertex takes 16 bytes: three floats of 4 bytes for the position,
  // then 4 bytes of colour. Test vertex data has to follow this layout.
  g.vtxDesc = {};
  g.vtxDesc[9] = 1;  // POS direct
  g.vtxFmts[0].attrs[9] = {1, 4, 0};  // XYZ, F32
  g.vtxDesc[11] = 1;  // CLR0 direct
  g.vtxFmts[0].attrs[11] = {1, 5, 0};  // RGBA, RGBA8
  g.pixelFmt = 1;  // GX_PF_RGBA6_Z24: alpha is written
  // All bits set means that no constant alpha is in use; draw compares against the same value
  // before it sets a blend constant.
  g.dstAlpha = 0xFFFFFFFF;
  g.alphaUpdate = true;
  g.colorUpdate = true;
  g.depthCompare = false;
  g.depthUpdate = false;
  g.blendMode = 0;
  g.renderViewport = {0, 0, 8, 8, 0, 1};
  g.logicalViewport = {0, 0, 8, 8, 0, 1};
}

// Describes the attachments of draw's render pass. Formats and count must match the textures made
// there, because WebGPU rejects a pipeline whose targets differ from the pass. The second entry is
// filled in regardless, but counts only when colorAttachmentCount is 2.
doredo::gx::RenderTargetLayout layout_for(const Target& target) {
  using namespace gx_gpu_support;
  gx::RenderTargetLayout layout;
  layout.key = target.normal ? 2 : 1;
  layout.colorAttachmentCount = target.normal ? 2 : 1;
  layout.colorAttachments[0] = {doredo::gfx::ColorAttachmentSemantic::SceneColor, WGPUTextureFormat_RGBA8Unorm};
  layout.colorAttachments[1] = {doredo::gfx::ColorAttachmentSemantic::Normal, WGPUTextureFormat_RGBA8Unorm};
  return layout;
}

// Draws the vertices once into new textures and returns their bytes. The pipeline comes from
// config, but the uniforms come from the global gx::g_gxState, so the state must still be the one
// that config describes. Without a main pipeline the result is an empty Pixels and a failed
// expectation.
Pixels draw(const doredo::gx::PipelineConfig& config, const std::vector<uint8_t>& vertices, uint32_t vtxCount,
            const Target& target, uint32_t instanceCount) {
  using namespace gx_gpu_support;
  Pixels pixels;
  const gx::RenderTargetLayout layout = layout_for(target);
  // Everything the draw does on the device must be valid; errors are this draw's failure.
  ErrorScope scope;
  const gx::CompiledPipeline pipeline = gx::create_pipeline(config, layout);
  EXPECT_TRUE(pipeline.main) << "no pipeline";
  if (!pipeline.main) return pixels;

  const gx::ShaderInfo info = gx::build_shader_info(config.shaderConfig);
  std::vector<uint8_t> uniform;
  gx::fill_uniform(uniform, info, gx::g_gxState, gx::uber_program().data());
  gx::DrawImmediateData imm;
  imm.currentPnMtx = gx::g_gxState.currentPnMtx;

  wgpu::Buffer vbuf = make_buffer(vertices.size(), WGPUBufferUsage_Storage, vertices.data());
  const uint32_t zero[4] = {};
  // The second storage binding has to be filled even though the attributes are direct and read
  // nothing from it; 16 zero bytes serve as a placeholder.
  wgpu::Buffer abuf = make_buffer(16, WGPUBufferUsage_Storage, zero);
  wgpu::Buffer ubuf = make_buffer(uniform.size(), WGPUBufferUsage_Uniform, uniform.data());
  wgpu::Buffer ibuf = make_buffer(sizeof(imm), WGPUBufferUsage_Uniform, &imm);

  auto group = [&](const wgpu::BindGroupLayout& l, std::vector<WGPUBindGroupEntry> entries) {
    WGPUBindGroupDescriptor desc{};
    desc.layout = l.Get();
    desc.entryCount = entries.size();
    desc.entries = entries.data();
    return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(device().Get(), &desc));
  };
  auto entry = [](uint32_t binding, const wgpu::Buffer& b, uint64_t size) {
    WGPUBindGroupEntry e{};
    e.binding = binding;
    e.buffer = b.Get();
    e.size = size;
    return e;
  };
  wgpu::BindGroup g0 =
      group(gx::static_bind_group_layout(), {entry(0, vbuf, WGPU_WHOLE_SIZE), entry(1, abuf, WGPU_WHOLE_SIZE)});
  // The immediate data is bound with a fixed range of 64 bytes, which must fit inside the buffer
  // sized from DrawImmediateData. Keep the two in step if that struct changes.
  wgpu::BindGroup g1 = group(gx::uniform_bind_group_layout(), {entry(0, ubuf, uniform.size()), entry(1, ibuf, 64)});

  wgpu::Texture color = make_target(target.width, target.height, WGPUTextureFormat_RGBA8Unorm);
  wgpu::Texture normal =
      target.normal ? make_target(target.width, target.height, WGPUTextureFormat_RGBA8Unorm) : nullptr;
  wgpu::TextureView colorView = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(color.Get(), nullptr));
  wgpu::TextureView normalView =
      target.normal ? wgpu::TextureView::Acquire(api().wgpuTextureCreateView(normal.Get(), nullptr)) : nullptr;
  // Without a normal target the second entry holds a null view; the attachment count of 1 below
  // keeps WebGPU from looking at it.
  WGPURenderPassColorAttachment attachments[2] = {color_attachment(colorView.Get()),
                                                  color_attachment(normalView.Get())};
  attachments[0].clearValue = {target.clear[0], target.clear[1], target.clear[2], target.clear[3]};
  WGPURenderPassDescriptor passDesc{};
  passDesc.colorAttachmentCount = target.normal ? 2 : 1;
  passDesc.colorAttachments = attachments;

  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  // No viewport or scissor is set on the pass, so WebGPU's default applies and the draw covers the
  // whole target.
  WGPURenderPassEncoder pass = api().wgpuCommandEncoderBeginRenderPass(encoder.Get(), &passDesc);
  api().wgpuRenderPassEncoderSetBindGroup(pass, 0, g0.Get(), 0, nullptr);
  // Both buffers of group 1 are bound with dynamic offsets, and WebGPU wants one offset for each;
  // zero selects the start of each buffer.
  const uint32_t offsets[2] = {0, 0};
  api().wgpuRenderPassEncoderSetBindGroup(pass, 1, g1.Get(), 2, offsets);
  api().wgpuRenderPassEncoderSetBindGroup(pass, 2, gx::empty_texture_bind_group().Get(), 0, nullptr);
  if (config.dstAlpha != 0xFFFFFFFF) {
    // Only alpha is carried, scaled from 0..255 to 0..1: a dstAlpha of 128 becomes about 0.502.
    const WGPUColor constant{0.0, 0.0, 0.0, config.dstAlpha / 255.0};
    api().wgpuRenderPassEncoderSetBlendConstant(pass, &constant);
  }
  // When the pipeline has a prepass, the same geometry is drawn twice within one pass, prepass
  // first, so that the main draw sees its effect.
  if (pipeline.prepass) {
    api().wgpuRenderPassEncoderSetPipeline(pass, pipeline.prepass.Get());
    api().wgpuRenderPassEncoderDraw(pass, vtxCount, instanceCount, 0, 0);
  }
  api().wgpuRenderPassEncoderSetPipeline(pass, pipeline.main.Get());
  api().wgpuRenderPassEncoderDraw(pass, vtxCount, instanceCount, 0, 0);
  api().wgpuRenderPassEncoderEnd(pass);
  // The pass encoder is a raw handle rather than a wgpu wrapper, so it must be released by hand.
  api().wgpuRenderPassEncoderRelease(pass);
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);

  pixels.width = target.width;
  pixels.height = target.height;
  pixels.rgba = read_texture(color, target.width, target.height);
  if (target.normal) pixels.normal = read_texture(normal, target.width, target.height);
  // The scope closes after the read-backs, so errors in the copies count as well as those in the
  // pipeline, bindings and draw.
  const std::vector<std::string> errors = scope.finish();
  // GoogleTest evaluates the streamed message only when the expectation fails, so front() is not
  // called on an empty list.
  EXPECT_TRUE(errors.empty()) << "the draw was not valid: " << errors.front();
  return pixels;
}

// Appends the float with its most significant byte first, the order GX vertex data uses: 1.0 has
// the bits 0x3F800000 and is stored as 3F 80 00 00.
void put_f32(std::vector<uint8_t>& out, float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(bits >> s));
}

void put_u8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void GpuTest::SetUp() {
  using namespace gx_gpu_support;
  // The copy is taken before the device starts, because starting it and resetting the state may
  // both change the global.
  saved_ = new gx::GXState(gx::g_gxState);
  // GTEST_SKIP returns from SetUp at once. TearDown still runs afterwards and frees the saved
  // copy.
  if (!start_device()) GTEST_SKIP() << "no WebGPU device";
  reset_state_for_draw();
}

void GpuTest::TearDown() {
  using namespace gx_gpu_support;
  if (saved_ != nullptr) {
    gx::g_gxState = *saved_;
    delete saved_;
    saved_ = nullptr;
  }
}

// The callback that end_gx_frame hands to end_frame. The order matters: the commands go to the
// queue first, and only then does the deferred work run, since it may depend on them having been
// submitted.
void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
  using namespace gx_gpu_support;
  // An empty encoder means there is nothing to submit, but the remaining steps still run.
  if (encoder) {
    wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer handle = commands.Get();
    api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  }
  doredo::gfx::after_present();
  for (auto& work : afterSubmit) work();
}

wgpu::Texture make_render_target(uint32_t w, uint32_t h, WGPUTextureFormat format) {
  return gx_gpu_support::make_target(w, h, format);
}

// Reads a texture with four bytes per texel into tightly packed RGBA rows. The bytes are returned
// as stored, apart from the channel order, so sRGB values are not converted.
std::vector<uint8_t> read_texture(const wgpu::Texture& texture, uint32_t w, uint32_t h, bool bgra) {
  using namespace gx_gpu_support;
  const uint32_t stride = (w * 4 + 255) / 256 * 256;
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  desc.size = uint64_t{stride} * h;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device().Get(), &desc));
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  WGPUTexelCopyTextureInfo from{texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferInfo to{{0, stride, h}, buffer.Get()};
  WGPUExtent3D extent{w, h, 1};
  api().wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &extent);
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  // The state is 0 while pending, 1 when mapped and 2 on failure. It is atomic because a
  // spontaneous callback may run on another thread.
  std::atomic<int> state{0};
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* s, void*) {
    static_cast<std::atomic<int>*>(s)->store(status == WGPUMapAsyncStatus_Success ? 1 : 2);
  };
  info.userdata1 = &state;
  if (!vask_test::wait_gpu(api(), instance().Get(),
                           api().wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, desc.size, info),
                           "the read-back buffer's map") ||
      state.load() != 1) {
    ADD_FAILURE() << "the read-back buffer did not map";
    return {};
  }
  std::vector<uint8_t> out(size_t{w} * h * 4);
  const auto* src = static_cast<const uint8_t*>(api().wgpuBufferGetConstMappedRange(buffer.Get(), 0, desc.size));
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = src + size_t{y} * stride + size_t{x} * 4;
      uint8_t* q = &out[(size_t{y} * w + x) * 4];
      // For a BGRA source red and blue change places: the bytes 10, 20, 30, 255 come out as 30,
      // 20, 10, 255.
      q[0] = bgra ? p[2] : p[0], q[1] = p[1], q[2] = bgra ? p[0] : p[2], q[3] = p[3];
    }
  }
  api().wgpuBufferUnmap(buffer.Get());
  return out;
}

// The frame buffer's format can be BGRA or RGBA, so the order is taken from the texture itself and
// callers always get RGBA.
Picture read_frame_buffer() {
  const doredo::webgpu::TextureWithSampler& fb = doredo::webgpu::frame_buffer();
  const bool bgra = fb.format == WGPUTextureFormat_BGRA8Unorm || fb.format == WGPUTextureFormat_BGRA8UnormSrgb;
  return {fb.size.width, fb.size.height, read_texture(fb.texture, fb.size.width, fb.size.height, bgra)};
}

// Issues the state through the public GX calls, so it belongs after begin_gx_frame, whose GXInit
// would overwrite it. Both matrices are identity: positions run from -1 to 1 across the viewport,
// not from 0 to width.
void load_screen_space_state(uint32_t width, uint32_t height) {
  Mtx identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  Mtx44 proj = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  GXSetViewport(0, 0, static_cast<f32>(width), static_cast<f32>(height), 0, 1);
  GXSetScissor(0, 0, width, height);
  GXSetProjection(proj, GX_ORTHOGRAPHIC);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  GXSetCullMode(GX_CULL_NONE);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
}

// Opens a frame for GX calls. A false result means that no frame is open, so check it before
// drawing.
bool begin_gx_frame() {
  doredo::gx::fifo::init();
  GXInit(nullptr, 0);
  DoredoSetDrawsBlocking(true);
  // Clears to opaque black, with the largest 24-bit depth value.
  GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  // Processes the set-up commands before the frame opens, so that the clear values are already in
  // the state when begin_frame runs.
  doredo::gx::fifo::drain();
  if (!doredo::gfx::begin_frame()) return false;
  doredo::gx::fifo::begin_frame();
  return true;
}

void end_gx_frame() {
  // Commands still waiting in the fifo must be turned into draws before the recording is finished,
  // or they would miss this frame.
  doredo::gx::fifo::drain();
  doredo::gfx::finish();
  doredo::gfx::end_frame(submit);
  // Comes after the frame has been handed to submit and before the fifo is shut down;
  // read_frame_buffer can be used once this function has returned.
  doredo::gfx::synchronize();
  doredo::gx::fifo::end_frame();
  doredo::gx::fifo::shutdown();
}

}  // namespace gx_gpu
