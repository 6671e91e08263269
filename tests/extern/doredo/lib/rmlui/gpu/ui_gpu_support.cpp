/*
 * Brings up one WebGPU device on an offscreen window for the whole test process and gives tests
 * the means to draw on it and read the bytes back. start_device does the set-up once and registers
 * an environment that undoes it after the last test. Renderer frames run between begin and end,
 * which open and close a frame-core frame and wait for the queue; run_pass and fill submit
 * directly. The queue works in order, so read sees whatever was submitted before it. Log lines
 * pass through one callback, which fails the test on an uncaught device error and feeds
 * LogCapture.
 */
#include "ui_gpu_support.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include <SDL3/SDL.h>
#include <fmt/format.h>

#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/log.hpp"
#include "doredo/rmlui/pipeline.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/window.hpp"
#include "support/gpu_wait.h"
#include "support/temp_folder.h"


namespace ui_gpu {
namespace ui_gpu_support {
namespace {
using namespace doredo::webgpu;
namespace gfx = doredo::gfx;
namespace rml = doredo::rmlui;

// Guards g_lines and g_capturing, which the log callback and LogCapture share, so a capture holds
// whichever thread logs.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;
bool g_capturing = false;

void log_line(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  const std::string_view text(message, length);
  {
    std::lock_guard lock(g_linesMutex);
    if (g_capturing) g_lines.emplace_back(text);
  }
  const std::string line = fmt::format("[{}] [{}] {}\n", doredo::detail::log_level_name(level), module, text);
  // Written straight to the descriptor in one call, without stdio buffering, so the line is out
  // even if the process dies right after.
  if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nothing more can be said about a log line that cannot be written.
  }
  if (level >= LOG_WARNING && text.starts_with("WebGPU error")) ADD_FAILURE() << "uncaught device error: " << text;
}

// Stops things in the reverse order of start_device: pipeline, frame core, device, window. The
// cache folder goes last, as the config's cachePath refers to it until then.
class DeviceEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    rml::shutdown_pipeline();
    gfx::shutdown();
    doredo::webgpu::shutdown();
    doredo::window::shutdown();
    cache.reset();
  }
  // Held by pointer so that TearDown can remove the folder at a chosen point, after the shutdowns.
  std::unique_ptr<vask_test::TempFolder> cache = std::make_unique<vask_test::TempFolder>("velmaris-ui-gpu");
};

void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
  // The encoder may be null; then nothing is submitted, but the after-present step and the queued
  // work still run.
  if (encoder) {
    wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer handle = commands.Get();
    api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  }
  gfx::after_present();
  for (auto& work : afterSubmit) work();
}

}  // namespace
}  // namespace ui_gpu_support

// The outcome of the first call is kept. After a failure later calls return false at once without
// another attempt, so each further test skips quickly.
bool start_device() {
  using namespace ui_gpu_support;
  static bool started = false;
  static bool ok = false;
  if (started) return ok;
  started = true;
  doredo::g_config = DoredoConfig{};
  doredo::g_config.msaa = 1;
  doredo::g_config.logLevel = LOG_WARNING;
  doredo::g_config.windowWidth = 320;
  doredo::g_config.windowHeight = 240;
  // Set before the window and the device are made, so that errors during their start reach the
  // callback too.
  doredo::g_config.logCallback = log_line;
  setenv("VASK_GPU_VALIDATE", "1", 1);
  // SDL picks its video driver when video starts, so the hint must come before the window is
  // initialised.
  SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
  if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
  // GoogleTest takes ownership. This runs inside a test's SetUp, when environment set-up is
  // already past, so only the constructor and TearDown of the class do work.
  auto* environment = new DeviceEnvironment;
  ::testing::AddGlobalTestEnvironment(environment);
  doredo::g_config.cachePath = environment->cache->path().c_str();
  ok = initialize(BACKEND_VULKAN, true);
  if (!ok) return false;
  rml::register_pipeline_builder();
  gfx::initialize();
  rml::initialize_pipeline();
  return ok;
}

void UiGpuTest::SetUp() {
  // The skip returns from this function only; a derived SetUp has to check IsSkipped before it
  // touches the device.
  if (!start_device()) GTEST_SKIP() << "no WebGPU adapter";
}

doredo::webgpu::TextureWithSampler make_target(uint32_t width, uint32_t height, WGPUTextureFormat format) {
  using namespace ui_gpu_support;
  TextureWithSampler t;
  WGPUTextureDescriptor desc{};
  desc.label = {"UI test target", WGPU_STRLEN};
  // Covers what the helpers do with a target: passes draw into it, read copies from it, fill
  // writes to it, and a shader may sample it.
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
               WGPUTextureUsage_TextureBinding;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {width, height, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  t.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
  t.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(t.texture.Get(), nullptr));
  t.size = desc.size;
  t.format = desc.format;
  return t;
}

void begin(doredo::rmlui::RenderInterface& r, const doredo::webgpu::TextureWithSampler& target,
           doredo::rmlui::BaseLayerContent content, const doredo::webgpu::TextureWithSampler* scene) {
  using namespace ui_gpu_support;
  // A failed assertion leaves only this function; the caller goes on unless it checks for the
  // failure.
  ASSERT_TRUE(gfx::begin_frame());
  // A target put together by hand may have no format recorded; it is then treated as RGBA8Unorm.
  r.SetRenderTargetFormat(target.format != WGPUTextureFormat_Undefined ? target.format : WGPUTextureFormat_RGBA8Unorm);
  r.CreateDeviceObjects();
  r.SetWindowSize(int(target.size.width), int(target.size.height));
  r.BeginFrame(target, scene != nullptr ? *scene : target, content);
}

// The frame is closed and waited for even when EndFrame reports false, so the next begin does not
// find it still open. On return the GPU has finished the frame.
bool end(doredo::rmlui::RenderInterface& r) {
  using namespace ui_gpu_support;
  const bool rendered = r.EndFrame();
  gfx::finish();
  gfx::end_frame(submit);
  gfx::synchronize();
  vask_test::wait_queue_done(api(), instance().Get(), queue().Get(), "the UI frame");
  return rendered;
}

// Returns tightly packed rows in the texture's own channel order. The target needs a format of
// four bytes a pixel, the CopySrc usage and its size filled in.
Pixels read(const doredo::webgpu::TextureWithSampler& target) {
  using namespace ui_gpu_support;
  const uint32_t w = target.size.width, h = target.size.height;
  // WebGPU wants rows of a texture-to-buffer copy aligned to 256 bytes. A width of 100 gives 400
  // bytes, rounded up to 512; a width of 64 gives exactly 256.
  const uint32_t stride = (w * 4 + 255) / 256 * 256;
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  desc.size = uint64_t{stride} * h;
  wgpu::Buffer buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device().Get(), &desc));
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  WGPUTexelCopyTextureInfo from{target.texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferInfo to{{0, stride, h}, buffer.Get()};
  WGPUExtent3D extent{w, h, 1};
  api().wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &extent);
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  bool mapped = false;
  WGPUBufferMapCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* m, void*) {
    *static_cast<bool*>(m) = status == WGPUMapAsyncStatus_Success;
  };
  info.userdata1 = &mapped;
  Pixels out;
  // Both checks are needed: the wait can end with a map that failed, which leaves mapped false.
  // The caller then gets empty pixels, which tests detect by rgba.empty().
  if (!vask_test::wait_gpu(api(), instance().Get(),
                           api().wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, desc.size, info),
                           "the read-back map") ||
      !mapped) {
    ADD_FAILURE() << "the read-back buffer did not map";
    return out;
  }
  out.width = w, out.height = h;
  out.rgba.resize(size_t{w} * h * 4);
  const auto* src = static_cast<const uint8_t*>(api().wgpuBufferGetConstMappedRange(buffer.Get(), 0, desc.size));
  // Copies row by row to drop the padding: at a width of 100, 400 of every 512 bytes. It must
  // precede the unmap, which invalidates src.
  for (uint32_t y = 0; y < h; ++y) std::memcpy(&out.rgba[size_t{y} * w * 4], src + size_t{y} * stride, size_t{w} * 4);
  api().wgpuBufferUnmap(buffer.Get());
  return out;
}

void run_pass(WGPUTextureView view, WGPUTextureView resolve, WGPULoadOp load,
              const std::function<void(WGPURenderPassEncoder)>& draw) {
  using namespace ui_gpu_support;
  WGPURenderPassColorAttachment color{};
  color.view = view;
  color.resolveTarget = resolve;
  // A 2D view has no depth slice, and the zero left by initialisation would name slice 0 and fail
  // validation.
  color.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  color.loadOp = load;
  color.storeOp = WGPUStoreOp_Store;
  WGPURenderPassDescriptor pass{};
  pass.colorAttachmentCount = 1;
  pass.colorAttachments = &color;
  wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
  WGPURenderPassEncoder encoded = api().wgpuCommandEncoderBeginRenderPass(encoder.Get(), &pass);
  // Without a draw function the pass still loads, stores and resolves, which is all driver_resolve
  // needs.
  if (draw) draw(encoded);
  api().wgpuRenderPassEncoderEnd(encoded);
  // This encoder is a raw handle, not held by a wgpu wrapper, so it is released by hand.
  api().wgpuRenderPassEncoderRelease(encoded);
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
}

Pixels driver_resolve(const wgpu::TextureView& samples, uint32_t width, uint32_t height, WGPUTextureFormat format) {
  using namespace ui_gpu_support;
  const TextureWithSampler into = make_target(width, height, format);
  // Load keeps the samples already in the view; the empty pass then resolves them into the
  // single-sampled target as it ends.
  run_pass(samples.Get(), into.view.Get(), WGPULoadOp_Load, {});
  return read(into);
}

// Expects width * height * 4 bytes in the target's own channel order. Rows may be tightly packed,
// since a queue write has no 256-byte row rule.
void fill(const doredo::webgpu::TextureWithSampler& target, const std::vector<uint8_t>& rgba) {
  using namespace ui_gpu_support;
  WGPUTexelCopyTextureInfo dst{target.texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferLayout layout{0, target.size.width * 4, target.size.height};
  const WGPUExtent3D size{target.size.width, target.size.height, 1};
  api().wgpuQueueWriteTexture(queue().Get(), &dst, rgba.data(), rgba.size(), &layout, &size);
}

doredo::rmlui::GeometryHandle quad(doredo::rmlui::RenderInterface& r, float x0, float y0, float x1, float y1,
                                   doredo::rmlui::Colour c) {
  using namespace ui_gpu_support;
  rml::Vertex v[4];
  // Corners run top left, top right, bottom right, bottom left, each with position and then
  // texture coordinate. Triangles 0-1-2 and 0-2-3 share the diagonal. The colour is passed on as
  // given, without premultiplying.
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    v[i].position[0] = corners[i][0], v[i].position[1] = corners[i][1];
    v[i].texCoord[0] = corners[i][2], v[i].texCoord[1] = corners[i][3];
    v[i].colour[0] = c.r, v[i].colour[1] = c.g, v[i].colour[2] = c.b, v[i].colour[3] = c.a;
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  return r.CompileGeometry(v, indices);
}

// There is one shared buffer, so only one capture can be active at a time; a second would clear
// the first one's lines.
LogCapture::LogCapture() {
  using namespace ui_gpu_support;
  std::lock_guard lock(g_linesMutex);
  g_lines.clear();
  g_capturing = true;
}
LogCapture::~LogCapture() {
  using namespace ui_gpu_support;
  std::lock_guard lock(g_linesMutex);
  g_capturing = false;
}
size_t LogCapture::count(const std::string& part) const {
  using namespace ui_gpu_support;
  std::lock_guard lock(g_linesMutex);
  size_t n = 0;
  // Counts lines, not occurrences: a line that holds the part twice adds 1.
  for (const std::string& line : g_lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace ui_gpu
