// The window's composition on the studio's WebGPU device.
#include "studio/compose.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>

#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "studio/lang.h"
#include "studio/log.h"
#include "vask_core.h"

namespace studio {
namespace compose_local {
namespace {

using doredo::webgpu::Api;
using doredo::webgpu::api;
using doredo::webgpu::string_view;

// One textured rectangle: where it goes (clip space) and what it shows (texture space).
const char* const kShader = R"(
struct Quad { dst: vec4f, src: vec4f };
@group(0) @binding(0) var samp: sampler;
@group(0) @binding(1) var tex: texture_2d<f32>;
@group(0) @binding(2) var<uniform> quad: Quad;
struct VOut { @builtin(position) pos: vec4f, @location(0) uv: vec2f };
@vertex fn vs(@builtin(vertex_index) i: u32) -> VOut {
  let k = vec2f(f32(i & 1u), f32((i >> 1u) & 1u));
  var o: VOut;
  o.pos = vec4f(mix(quad.dst.x, quad.dst.z, k.x), mix(quad.dst.y, quad.dst.w, k.y), 0.0, 1.0);
  o.uv = vec2f(mix(quad.src.x, quad.src.z, k.x), mix(quad.src.y, quad.src.w, k.y));
  return o;
}
@fragment fn fs(v: VOut) -> @location(0) vec4f { return textureSample(tex, samp, v.uv); }
)";

// The same format serves the layers, the window's surface and the capture texture, so one pair of
// pipelines can draw into either target.
constexpr WGPUTextureFormat kFormat = WGPUTextureFormat_BGRA8Unorm;
// Each quad's uniform slice sits at its own offset, as bindings need.
constexpr uint64_t kSlice = 256;
// The values give the paint order and also pick each quad's slice in the uniform buffer.
enum QuadIndex { kBase = 0, kView = 1, kTop = 2, kQuads = 3 };

// State of the one device that all composers share. `generation` goes up by one at each successful
// open, and a composer holding another number rebuilds its objects. `failed` only means that the
// failure is already logged.
struct Gpu {
  bool failed = false;
  bool lost = false;
  uint32_t generation = 0;
  bool opened = false;
};

Gpu& gpu() {
  static Gpu g;
  return g;
}

}  // namespace

// Outside the anonymous namespace: the composer's state, a class its header names, holds two.
struct Layer {
  wgpu::Texture texture;
  wgpu::TextureView view;
  int w = 0, h = 0;
};

namespace {

// Keeps the texture when it already has this size, else replaces it. A new texture starts zeroed,
// so the caller must fill it. After a failure the size is 0, which makes the next call try again.
bool make_layer(Layer& l, int w, int h) {
  if (l.texture && l.w == w && l.h == h) return true;
  WGPUTextureDescriptor d{};
  d.label = string_view("Studio page layer");
  d.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  d.dimension = WGPUTextureDimension_2D;
  d.size = {uint32_t(w), uint32_t(h), 1};
  d.format = kFormat;
  d.mipLevelCount = 1;
  d.sampleCount = 1;
  l.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &d));
  l.view = l.texture ? wgpu::TextureView::Acquire(api().wgpuTextureCreateView(l.texture.Get(), nullptr)) : nullptr;
  l.w = l.view ? w : 0;
  l.h = l.view ? h : 0;
  return bool(l.view);
}

void upload(Layer& l, const LayerPixels& px, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  WGPUTexelCopyTextureInfo dst{};
  dst.texture = l.texture.Get();
  dst.origin = {uint32_t(x), uint32_t(y), 0};
  dst.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyBufferLayout layout{};
  layout.offset = 0;
  layout.bytesPerRow = uint32_t(px.stride);
  layout.rowsPerImage = uint32_t(h);
  const WGPUExtent3D size{uint32_t(w), uint32_t(h), 1};
  const uint8_t* from = px.data + size_t(y) * size_t(px.stride) + size_t(x) * 4;
  // The last row counts only its own pixels, since the source may end right there. With a stride
  // of 400, x = 10, y = 2, w = 20 and h = 3, the copy starts at byte 840 and spans 2 * 400 + 80 =
  // 880 bytes.
  const size_t bytes = size_t(h - 1) * size_t(px.stride) + size_t(w) * 4;
  api().wgpuQueueWriteTexture(doredo::webgpu::queue().Get(), &dst, from, bytes, &layout, &size);
}

}  // namespace
}  // namespace compose_local

// Called through ready() at every paint, so the path with a working device returns at once. After
// a loss the old device is torn down here, before another is opened, and not in the loss callback.
bool gpu_open() {
  using namespace compose_local;
  Gpu& g = gpu();
  if (g.opened && !g.lost && doredo::webgpu::device()) return true;
  if (g.lost) gpu_drop();
  doredo::webgpu::set_device_lost_handler(gpu_device_lost);
  // The back end is named, as the game's own start names it: a request open to every back
  // end lets the GPU library try OpenGL ES too, and it unloads Mesa's EGL driver after each
  // such request while threads that driver just started may not have run yet; one that
  // starts after the unload runs into unmapped code.
  if (!doredo::webgpu::open_instance() || !doredo::webgpu::open_device(WGPUBackendType_Vulkan, true)) {
    // Every paint tries again; the line is written once until a device comes.
    if (!g.failed) logf(Level::Error, "draw", "no WebGPU device: the page cannot be shown");
    g.failed = true;
    return false;
  }
  // With the device up, a later crash is no reason to set Dawn's cache aside.
  doredo::webgpu::cache_startup_done();
  g.failed = false;
  g.opened = true;
  g.lost = false;
  // Composers start at 0, so the first open, which makes this 1, already counts as a change for
  // them.
  ++g.generation;
  return true;
}

// Makes a texture that encode can sample as the 3D view. The last holder of the pointer gives the
// WebGPU reference back. It opens no device itself and returns null without one.
std::shared_ptr<WGPUTextureImpl> make_frame_texture(int width, int height) {
  using namespace compose_local;
  if (width <= 0 || height <= 0 || !doredo::webgpu::device()) return nullptr;
  WGPUTextureDescriptor d{};
  d.label = string_view("Studio shared 3D frame");
  d.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  d.dimension = WGPUTextureDimension_2D;
  d.size = {uint32_t(width), uint32_t(height), 1};
  d.format = kFormat;
  d.mipLevelCount = 1;
  d.sampleCount = 1;
  WGPUTexture t = api().wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &d);
  if (!t) return nullptr;
  return std::shared_ptr<WGPUTextureImpl>(t, [](WGPUTexture x) { api().wgpuTextureRelease(x); });
}

// Only raises the flag: the old device's objects stay until the next gpu_open, so none is freed
// under a paint that is using it.
void gpu_device_lost(const char* reason, const char* message) {
  compose_local::gpu().lost = true;
  logf(Level::Warn, "draw", "graphics device lost: %s, the device's reason %s; recreating",
       message && *message ? message : "no message", reason && *reason ? reason : "unknown");
}

bool gpu_lost() { return compose_local::gpu().lost; }
uint32_t gpu_generation() { return compose_local::gpu().generation; }

// The flags are cleared after the shutdown, so a loss reported while it runs is cleared too. The
// generation stays: composers let go of their old objects in ready(), once a new device has moved
// it.
void gpu_drop() {
  using namespace compose_local;
  doredo::webgpu::shutdown();
  gpu().opened = false;
  gpu().lost = false;
}

// What one composer holds on the device. present and read_back both go through ready,
// upload_layers and encode in that order; only present needs the surface.
struct Composer::Impl {
  SDL_Window* window = nullptr;
  uint32_t generation = 0;
  wgpu::Surface surface;
  int surface_w = 0, surface_h = 0;
  WGPUTextureFormat surface_format = WGPUTextureFormat_Undefined;
  wgpu::RenderPipeline opaque, blended;
  wgpu::BindGroupLayout group_layout;
  wgpu::Sampler nearest, linear;
  wgpu::Buffer uniforms;
  compose_local::Layer base, top;
  int stretched = 0;
  bool format_refused = false;

  bool ready();
  wgpu::RenderPipeline make_pipeline(WGPUShaderModule module, WGPUPipelineLayout layout, bool blend);
  wgpu::Sampler make_sampler(bool nearest_filter);
  wgpu::BindGroup group(WGPUTextureView view, bool nearest_filter, int quad);
  void encode(const Composition& c, WGPUTextureView target, int width, int height, WGPUCommandEncoder encoder);
  void upload_layers(const Composition& c);
  bool configure(int width, int height);
};

// Returns at once when the generation matches and the opaque pipeline exists; otherwise it
// rebuilds everything, also after an attempt that left no opaque pipeline.
bool Composer::Impl::ready() {
  using namespace compose_local;
  if (!gpu_open()) return false;
  if (generation == gpu().generation && opaque) return true;
  // A new device: everything of the old one goes.
  SDL_Window* const keep = window;
  *this = Impl{};
  window = keep;
  generation = gpu().generation;
  const WGPUDevice device = doredo::webgpu::device().Get();
  const wgpu::ShaderModule module =
      wgpu::ShaderModule::Acquire(doredo::webgpu::create_wgsl_module(device, kShader, "Studio compose"));
  WGPUBindGroupLayoutEntry entries[3]{};
  entries[0].binding = 0;
  entries[0].visibility = WGPUShaderStage_Fragment;
  entries[0].sampler.type = WGPUSamplerBindingType_Filtering;
  entries[1].binding = 1;
  entries[1].visibility = WGPUShaderStage_Fragment;
  entries[1].texture.sampleType = WGPUTextureSampleType_Float;
  entries[1].texture.viewDimension = WGPUTextureViewDimension_2D;
  entries[2].binding = 2;
  entries[2].visibility = WGPUShaderStage_Vertex;
  entries[2].buffer.type = WGPUBufferBindingType_Uniform;
  entries[2].buffer.minBindingSize = 32;
  WGPUBindGroupLayoutDescriptor ld{};
  ld.label = string_view("Studio compose group");
  ld.entryCount = 3;
  ld.entries = entries;
  group_layout = wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(device, &ld));
  const wgpu::PipelineLayout layout =
      wgpu::PipelineLayout::Acquire(doredo::webgpu::create_single_group_layout(device, group_layout.Get()));
  opaque = make_pipeline(module.Get(), layout.Get(), false);
  blended = make_pipeline(module.Get(), layout.Get(), true);
  nearest = make_sampler(true);
  linear = make_sampler(false);
  WGPUBufferDescriptor bd{};
  bd.label = string_view("Studio compose quads");
  bd.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
  bd.size = kSlice * kQuads;
  uniforms = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(device, &bd));
  // Without a window there is no surface: read_back still works, while present fails in configure.
  // That is why the result below leaves the surface out.
  if (window)
    surface = doredo::webgpu::create_window_surface(doredo::webgpu::instance().Get(), window, "Studio window");
  return opaque && blended && uniforms;
}

// The two pipelines differ in blending alone, so the same bind groups fit both. There are no
// vertex buffers: the shader derives the corners from the vertex index.
wgpu::RenderPipeline Composer::Impl::make_pipeline(WGPUShaderModule module, WGPUPipelineLayout layout, bool blend) {
  using namespace compose_local;
  // Source-over for colours already multiplied by their alpha: source + target * (1 - alpha).
  // Half-covered white, stored as 0.5 with alpha 0.5, gives 0.5 over black and 1.0 over white.
  const WGPUBlendComponent over{WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
  const WGPUBlendState state{over, over};
  const doredo::webgpu::PipelineParts parts{.label = blend ? "Studio compose over" : "Studio compose opaque",
                                            .layout = layout,
                                            .vertexModule = module,
                                            .vertexEntry = "vs",
                                            .fragmentEntry = "fs",
                                            .format = kFormat,
                                            .blend = blend ? &state : nullptr,
                                            .topology = WGPUPrimitiveTopology_TriangleStrip};
  return wgpu::RenderPipeline::Acquire(doredo::webgpu::create_render_pipeline(doredo::webgpu::device().Get(), parts));
}

wgpu::Sampler Composer::Impl::make_sampler(bool nearest_filter) {
  using namespace compose_local;
  WGPUSamplerDescriptor d =
      doredo::webgpu::linear_sampler_descriptor(nearest_filter ? "Studio nearest" : "Studio linear");
  if (nearest_filter) {
    d.magFilter = WGPUFilterMode_Nearest;
    d.minFilter = WGPUFilterMode_Nearest;
    d.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  }
  return wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(doredo::webgpu::device().Get(), &d));
}

// Made anew for each drawn quad at each paint, because the layer textures and the frame's view can
// change in between.
wgpu::BindGroup Composer::Impl::group(WGPUTextureView view, bool nearest_filter, int quad) {
  using namespace compose_local;
  WGPUBindGroupEntry e[3]{};
  e[0].binding = 0;
  e[0].sampler = nearest_filter ? nearest.Get() : linear.Get();
  e[1].binding = 1;
  e[1].textureView = view;
  e[2].binding = 2;
  e[2].buffer = uniforms.Get();
  // Quad 2 reads bytes 512 to 543. The offset must be a multiple of the device's uniform
  // alignment, for which 256 is the WebGPU default.
  e[2].offset = kSlice * uint64_t(quad);
  e[2].size = 32;
  WGPUBindGroupDescriptor d{};
  d.label = string_view("Studio compose quad");
  d.layout = group_layout.Get();
  d.entryCount = 3;
  d.entries = e;
  return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(doredo::webgpu::device().Get(), &d));
}

// Turns the composition into up to three quads and records the one render pass that draws them.
// All paints share the uniform buffer, so each encode needs its submit before the next encode
// writes that buffer.
void Composer::Impl::encode(const Composition& c, WGPUTextureView target, int width, int height,
                            WGPUCommandEncoder encoder) {
  using namespace compose_local;
  const Api& a = api();
  const float s = c.scale > 0 ? c.scale : 1;
  // The quads in clip space from pixel rectangles, and their texture rectangles.
  float quads[kQuads][8] = {};
  // Pixels count down from the top and clip space up from the centre, hence the flipped y. In an
  // 800 x 600 target, x = 200 and w = 400 give -0.5 to 0.5, and y = 0 and h = 300 give 1 to 0.
  const auto clip = [&](float* q, float x, float y, float w, float h) {
    q[0] = x / float(width) * 2 - 1, q[1] = 1 - y / float(height) * 2;
    q[2] = (x + w) / float(width) * 2 - 1, q[3] = 1 - (y + h) / float(height) * 2;
  };
  bool draw[kQuads] = {false, false, false};
  wgpu::BindGroup groups[kQuads];

  // The base keeps its own pixel size, so a page painted for another window size is cut or leaves
  // a margin instead of being scaled.
  if (c.base.data && base.view) {
    clip(quads[kBase], 0, 0, float(base.w), float(base.h));
    quads[kBase][4] = 0, quads[kBase][5] = 0, quads[kBase][6] = 1, quads[kBase][7] = 1;
    groups[kBase] = group(base.view.Get(), true, kBase);
    draw[kBase] = true;
  }
  wgpu::TextureView view_view;
  bool exact = false;
  if (c.view && c.frame_w > 0 && c.frame_h > 0) {
    // The frame may fill only the top-left part of its texture, so the texture rectangle ends with
    // the frame: 640 pixels of a 1024-wide texture end at 0.625.
    const float tw = float(a.wgpuTextureGetWidth(c.view)), th = float(a.wgpuTextureGetHeight(c.view));
    view_view = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(c.view, nullptr));
    // Whether the frame has the stage's size in device pixels: a stage 500.3 DIPs wide at scale
    // 1.25 is 625.375, so a frame 625 wide matches. An exact frame is sampled nearest and stays
    // sharp; another one is scaled with linear filtering.
    exact = c.frame_w == int(roundf(c.stage.w * s)) && c.frame_h == int(roundf(c.stage.h * s));
    // Counts the scaled paints and logs the total once, when an exact frame arrives. Captures come
    // through here too and are counted.
    if (!exact) {
      ++stretched;
    } else if (stretched != 0) {
      logf(Level::Detail, "page view", "after a resize: %d paints showed the last frame stretched", stretched);
      stretched = 0;
    }
    clip(quads[kView], c.stage.x * s, c.stage.y * s, c.stage.w * s, c.stage.h * s);
    quads[kView][4] = 0, quads[kView][5] = 0;
    quads[kView][6] = float(c.frame_w) / tw, quads[kView][7] = float(c.frame_h) / th;
    groups[kView] = group(view_view.Get(), exact, kView);
    draw[kView] = bool(groups[kView]);
  }
  const Rect& tb = c.top_bounds;
  int tx = 0, ty = 0, tw = 0, th = 0;
  if (c.top.data && top.view && tb.w > 0 && tb.h > 0) {
    // Start edges round down and end edges up, so partly covered pixels are included: x = 10.5 and
    // w = 20 at scale 1.5 give 15.75 and 45.75, thus 15 to 46, 31 pixels. upload_layers must round
    // the same way, or the quad would show pixels not uploaded for this paint.
    tx = std::clamp(int(floorf(tb.x * s)), 0, top.w);
    ty = std::clamp(int(floorf(tb.y * s)), 0, top.h);
    tw = std::clamp(int(ceilf((tb.x + tb.w) * s)), tx, top.w) - tx;
    th = std::clamp(int(ceilf((tb.y + tb.h) * s)), ty, top.h) - ty;
    if (tw > 0 && th > 0) {
      clip(quads[kTop], float(tx), float(ty), float(tw), float(th));
      quads[kTop][4] = float(tx) / float(top.w), quads[kTop][5] = float(ty) / float(top.h);
      quads[kTop][6] = float(tx + tw) / float(top.w), quads[kTop][7] = float(ty + th) / float(top.h);
      groups[kTop] = group(top.view.Get(), true, kTop);
      draw[kTop] = true;
    }
  }
  uint8_t block[kSlice * kQuads] = {};
  for (int q = 0; q < kQuads; ++q) memcpy(block + kSlice * uint64_t(q), quads[q], sizeof quads[q]);
  // A queue write takes effect before command buffers submitted after it, so the pass recorded
  // below reads these values.
  a.wgpuQueueWriteBuffer(doredo::webgpu::queue().Get(), uniforms.Get(), 0, block, sizeof block);

  WGPURenderPassColorAttachment attachment = doredo::webgpu::color_attachment(target);
  attachment.clearValue = {0, 0, 0, 1};
  WGPURenderPassDescriptor pd{};
  pd.label = string_view("Studio compose");
  pd.colorAttachmentCount = 1;
  pd.colorAttachments = &attachment;
  const wgpu::RenderPassEncoder pass =
      wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder, &pd));
  // The base comes first, the 3D frame covers it, and the top layer is blended last, so its
  // transparent pixels let both show through.
  for (int q = 0; q < kQuads; ++q) {
    if (!draw[q]) continue;
    a.wgpuRenderPassEncoderSetPipeline(pass.Get(), q == kTop ? blended.Get() : opaque.Get());
    a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, groups[q].Get(), 0, nullptr);
    if (q == kView) {
      // The frame never reaches outside the page.
      const int x0 = std::clamp(int(floorf(c.page.x * s)), 0, width),
                y0 = std::clamp(int(floorf(c.page.y * s)), 0, height);
      // WebGPU refuses a scissor rectangle that reaches outside the target, so the page's edges
      // are clamped to it. A page with nothing inside the target leaves the frame undrawn.
      const int x1 = std::clamp(int(ceilf((c.page.x + c.page.w) * s)), x0, width);
      const int y1 = std::clamp(int(ceilf((c.page.y + c.page.h) * s)), y0, height);
      if (x1 <= x0 || y1 <= y0) continue;
      a.wgpuRenderPassEncoderSetScissorRect(pass.Get(), uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0),
                                            uint32_t(y1 - y0));
    } else {
      // The scissor stays set for the rest of the pass: without this line the top layer would be
      // cut to the page after the frame is drawn.
      a.wgpuRenderPassEncoderSetScissorRect(pass.Get(), 0, 0, uint32_t(width), uint32_t(height));
    }
    a.wgpuRenderPassEncoderDraw(pass.Get(), 4, 1, 0, 0);
  }
  a.wgpuRenderPassEncoderEnd(pass.Get());
}

// Must run before encode, which draws a layer only when its view exists. The base is sent whole
// but only when it changed; the top layer is sent at every call but only within its bounds.
void Composer::Impl::upload_layers(const Composition& c) {
  using namespace compose_local;
  const float sc = c.scale > 0 ? c.scale : 1;
  if (c.base.data && c.base.width > 0 && c.base.height > 0) {
    // Worked out before make_layer, which overwrites the stored size. A new texture holds nothing
    // of the page, so it is filled even when the page did not change.
    const bool remade = !base.texture || base.w != c.base.width || base.h != c.base.height;
    if (make_layer(base, c.base.width, c.base.height) && (c.base_changed || remade))
      upload(base, c.base, 0, 0, c.base.width, c.base.height);
  }
  if (c.top.data && c.top.width > 0 && c.top.height > 0 && c.top_bounds.w > 0 && c.top_bounds.h > 0 &&
      make_layer(top, c.top.width, c.top.height)) {
    const int x = std::clamp(int(floorf(c.top_bounds.x * sc)), 0, top.w);
    const int y = std::clamp(int(floorf(c.top_bounds.y * sc)), 0, top.h);
    const int x1 = std::clamp(int(ceilf((c.top_bounds.x + c.top_bounds.w) * sc)), x, top.w);
    const int y1 = std::clamp(int(ceilf((c.top_bounds.y + c.top_bounds.h) * sc)), y, top.h);
    upload(top, c.top, x, y, x1 - x, y1 - y);
  }
}

// Returns early while size and format stand, so the capability query is not repeated at each paint
// of an unchanged window.
bool Composer::Impl::configure(int width, int height) {
  using namespace compose_local;
  if (!surface) return false;
  if (surface_w == width && surface_h == height && surface_format != WGPUTextureFormat_Undefined) return true;
  const Api& a = api();
  WGPUSurfaceCapabilities caps{};
  if (a.wgpuSurfaceGetCapabilities(surface.Get(), doredo::webgpu::adapter().Get(), &caps) != WGPUStatus_Success)
    return false;
  bool has_format = false;
  for (size_t i = 0; i < caps.formatCount; ++i) has_format |= caps.formats[i] == kFormat;
  a.wgpuSurfaceCapabilitiesFreeMembers(caps);
  if (!has_format) {
    if (!format_refused) logf(Level::Error, "draw", "the window's surface takes no BGRA8 pictures");
    format_refused = true;
    return false;
  }
  WGPUSurfaceConfiguration config{};
  config.device = doredo::webgpu::device().Get();
  config.format = kFormat;
  config.usage = WGPUTextureUsage_RenderAttachment;
  config.width = uint32_t(width);
  config.height = uint32_t(height);
  config.alphaMode = WGPUCompositeAlphaMode_Auto;
  // Fifo is the mode that every surface has to offer, so it needs no check against the
  // capabilities.
  config.presentMode = WGPUPresentMode_Fifo;
  a.wgpuSurfaceConfigure(surface.Get(), &config);
  surface_w = width, surface_h = height, surface_format = kFormat;
  return true;
}

Composer::Composer(SDL_Window* window) : impl_(std::make_unique<Impl>()) { impl_->window = window; }
Composer::~Composer() = default;

// Paints one composition into the window. False means that nothing was shown; the next call starts
// again from the device check, which is how a lost device or a stale surface gets replaced.
bool Composer::present(const Composition& c, int width, int height) {
  using namespace compose_local;
  Impl& m = *impl_;
  if (width <= 0 || height <= 0 || !m.ready() || !m.configure(width, height)) return false;
  const Api& a = api();
  WGPUSurfaceTexture current{};
  a.wgpuSurfaceGetCurrentTexture(m.surface.Get(), &current);
  // Taken over before the status is checked, so the reference is released on the failing path too.
  const wgpu::Texture texture = wgpu::Texture::Acquire(current.texture);
  if (current.status != WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal &&
      current.status != WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal) {
    m.surface_w = m.surface_h = 0;  // configured again at the next paint
    return false;
  }
  m.upload_layers(c);
  const wgpu::TextureView target = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(texture.Get(), nullptr));
  const wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(doredo::webgpu::device().Get(), nullptr));
  m.encode(c, target.Get(), width, height, encoder.Get());
  const wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  const WGPUCommandBuffer list[1] = {commands.Get()};
  a.wgpuQueueSubmit(doredo::webgpu::queue().Get(), 1, list);
  a.wgpuSurfacePresent(m.surface.Get());
  return true;
}

// Draws as present does, but into a texture of its own, so it needs no surface. The result is
// tight rows of RGBA; `rgba` is left as it was when the device, the drawing's resources or the
// mapping fail.
bool Composer::read_back(const Composition& c, int width, int height, std::vector<uint8_t>& rgba) {
  using namespace compose_local;
  Impl& m = *impl_;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !m.ready()) return false;
  const Api& a = api();
  const WGPUDevice device = doredo::webgpu::device().Get();
  WGPUTextureDescriptor td{};
  td.label = string_view("Studio capture");
  td.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  td.dimension = WGPUTextureDimension_2D;
  td.size = {uint32_t(width), uint32_t(height), 1};
  td.format = kFormat;
  td.mipLevelCount = 1;
  td.sampleCount = 1;
  const wgpu::Texture texture = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(device, &td));
  if (!texture) return false;
  // Copies from a texture to a buffer need rows at a multiple of 256 bytes. A width of 100 is 400
  // bytes and becomes (400 + 255) & ~255 = 512; a width of 64 is exactly 256 and stays.
  const uint32_t row = (uint32_t(width) * 4 + 255) & ~255u;
  WGPUBufferDescriptor bd{};
  bd.label = string_view("Studio capture pixels");
  bd.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  bd.size = uint64_t(row) * uint64_t(height);
  const wgpu::Buffer buffer = wgpu::Buffer::Acquire(a.wgpuDeviceCreateBuffer(device, &bd));
  if (!buffer) return false;
  m.upload_layers(c);
  const wgpu::TextureView target = wgpu::TextureView::Acquire(a.wgpuTextureCreateView(texture.Get(), nullptr));
  const wgpu::CommandEncoder encoder = wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(device, nullptr));
  m.encode(c, target.Get(), width, height, encoder.Get());
  WGPUTexelCopyTextureInfo from{};
  from.texture = texture.Get();
  from.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyBufferInfo to{};
  to.buffer = buffer.Get();
  to.layout.bytesPerRow = row;
  to.layout.rowsPerImage = uint32_t(height);
  const WGPUExtent3D size{uint32_t(width), uint32_t(height), 1};
  a.wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &from, &to, &size);
  const wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  const WGPUCommandBuffer list[1] = {commands.Get()};
  a.wgpuQueueSubmit(doredo::webgpu::queue().Get(), 1, list);
  bool mapped = false;
  WGPUBufferMapCallbackInfo info{};
  // In this mode the callback runs inside the wait below, so it can write to the local `mapped`.
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* done, void*) {
    *static_cast<bool*>(done) = status == WGPUMapAsyncStatus_Success;
  };
  info.userdata1 = &mapped;
  WGPUFutureWaitInfo wait{a.wgpuBufferMapAsync(buffer.Get(), WGPUMapMode_Read, 0, size_t(bd.size), info), 0};
  // A software driver on a loaded machine can take long; the bound only keeps a lost
  // device from holding the window thread for ever.
  const WGPUWaitStatus status = a.wgpuInstanceWaitAny(doredo::webgpu::instance().Get(), 1, &wait, 60'000'000'000ull);
  // The wait succeeds once the request has completed, even if the mapping itself failed, so both
  // must be checked.
  if (status != WGPUWaitStatus_Success || !mapped) return false;
  const auto* p = static_cast<const uint8_t*>(a.wgpuBufferGetConstMappedRange(buffer.Get(), 0, size_t(bd.size)));
  if (!p) return false;
  rgba.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = p + size_t(y) * row;
    uint8_t* dst = rgba.data() + size_t(y) * size_t(width) * 4;
    // Swaps blue and red and makes the pixel opaque, whatever alpha the blending left.
    for (int x = 0; x < width; ++x, src += 4, dst += 4) dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = 255;
  }
  a.wgpuBufferUnmap(buffer.Get());
  return true;
}

// Cuts a rectangle to the client. In a client 80 wide, x = -10 and w = 100 become x = 0 and w =
// 80, while x = 200 and w = 50 lie outside and become x = 80 and w = 0.
PixelRect shot_part(PixelRect view, int width, int height) {
  PixelRect kept;
  // 64-bit edges: a rectangle far off the client must not wrap into it.
  const long long x1 = static_cast<long long>(view.x) + view.w, y1 = static_cast<long long>(view.y) + view.h;
  kept.x = int(std::clamp<long long>(view.x, 0, width));
  kept.y = int(std::clamp<long long>(view.y, 0, height));
  kept.w = int(std::clamp<long long>(x1, kept.x, width)) - kept.x;
  kept.h = int(std::clamp<long long>(y1, kept.y, height)) - kept.y;
  return kept;
}

// Writes the whole client, or the part under `view` when given, as a PNG. The whole is read back
// in both cases and cut afterwards, so a part has the same pixels as the full picture.
bool capture(Composer& composer, const Composition& c, int width, int height, const std::string& path,
             const PixelRect* view) {
  std::vector<uint8_t> rgba;
  bool written = false;
  if (composer.read_back(c, width, height, rgba)) {
    PixelRect keep{0, 0, width, height};
    if (view) {
      keep = shot_part(*view, width, height);
      if (keep.w != view->w || keep.h != view->h) {
        logf(Level::Warn, "screenshot", "the 3D view (%d x %d at %d, %d) is cut to %d x %d by the %d x %d client",
             view->w, view->h, view->x, view->y, keep.w, keep.h, width, height);
      }
    }
    // Comparing sizes is enough: a part as large as the client can only start at 0, 0.
    if (keep.w != width || keep.h != height) {
      std::vector<uint8_t> part(size_t(keep.w) * size_t(keep.h) * 4);
      for (int y = 0; y < keep.h; ++y)
        memcpy(part.data() + size_t(y) * size_t(keep.w) * 4,
               rgba.data() + (size_t(keep.y + y) * size_t(width) + size_t(keep.x)) * 4, size_t(keep.w) * 4);
      rgba = std::move(part);
    }
    VaskImage image{};
    image.width = keep.w;
    image.height = keep.h;
    image.rgba = rgba.data();
    // An empty part is not handed to the writer and counts as a failure.
    written = keep.w > 0 && keep.h > 0 && vask_png_write(path.c_str(), &image) != 0;
  }
  logf(Level::Info, "shot", "%dx%d -> %s", width, height, written ? "written" : "FAILED");
  return written;
}

}  // namespace studio
