// The window surface, the swap chain, the render targets sized by the window and the
// presenter's copy and resample passes.
#include <cerrno>
#include <cmath>
#include <ctime>
#include <memory>

#include "doredo/log.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_prof.hpp"
#include "doredo/webgpu/render_worker_hooks.hpp"
#include "doredo/window.hpp"
#include "gpu_internal.hpp"

namespace doredo::webgpu {

// The scene's colour target, multisampled when msaaSamples is above 1. Sampling code should go
// through present_source(), because the layouts here accept single-sampled textures only.
TextureWithSampler g_frameBuffer;
// Made at every size change even without multisampling, but present_source() picks it only from
// two samples up.
TextureWithSampler g_frameBufferResolved;
TextureWithSampler g_depthBuffer;
TextureWithSampler g_normalBuffer;
// Sized by the present viewport rather than the window. A resize leaves it alone;
// resample_present_source replaces it when the next viewport or format differs.
TextureWithSampler g_resampledFrameBuffer;
std::atomic<uint32_t> g_frameBufferGeneration{0};
wgpu::BindGroupLayout g_CopyBindGroupLayout;
wgpu::RenderPipeline g_CopyPipeline;
wgpu::RenderPipeline g_CopyPremultipliedAlphaPipeline;
// Refers to the view of present_source() as it was when the group was made, so it has to be
// rebuilt whenever the frame buffers are replaced.
wgpu::BindGroup g_CopyBindGroup;
wgpu::BindGroupLayout g_ResampleBindGroupLayout;
wgpu::RenderPipeline g_ResamplePipeline;
wgpu::Buffer g_ResampleUniformBuffer;
DoredoSampler g_Resampler = SAMPLER_BILINEAR;
std::atomic<uint32_t> g_presentInsetTop{0};
std::atomic<uint32_t> g_resizeWorkaround{0};

// These accessors return references to globals whose contents a resize replaces. A view or bind
// group taken from them keeps pointing at the old texture, so holders compare
// frame_buffer_generation() with the value they saw before.
const TextureWithSampler& frame_buffer() { return g_frameBuffer; }
const TextureWithSampler& frame_buffer_resolved() { return g_frameBufferResolved; }
const TextureWithSampler& depth_buffer() { return g_depthBuffer; }
const TextureWithSampler& normal_buffer() { return g_normalBuffer; }
uint32_t frame_buffer_generation() { return g_frameBufferGeneration.load(); }
const wgpu::RenderPipeline& copy_pipeline() { return g_CopyPipeline; }
const wgpu::RenderPipeline& copy_premultiplied_pipeline() { return g_CopyPremultipliedAlphaPipeline; }

namespace {

constexpr WGPUColor kOpaqueBlack{0.0, 0.0, 0.0, 1.0};
constexpr const char* kInitialClear = "Frame buffer initial clear";

// The presenter's acquire handling logs as the platform shell does.
constexpr Module PresenterLog{"doredo"};
// Two seconds, the longest a resize with the waiting workaround blocks for each of its two waits.
constexpr uint64_t kGpuIdleTimeoutNs = 2'000'000'000ull;

// One triangle covering the target, from the vertex index; texture coordinates run 0..1 over
// the visible part.
constexpr const char* kFullScreenTriangle = R"(
struct VertexOutput {
  @builtin(position) position: vec4<f32>,
  @location(0) uv: vec2<f32>,
};

@vertex
fn vs_main(@builtin(vertex_index) index: u32) -> VertexOutput {
  var positions = array<vec2<f32>, 3>(vec2<f32>(-1.0, 1.0), vec2<f32>(-1.0, -3.0), vec2<f32>(3.0, 1.0));
  var uvs = array<vec2<f32>, 3>(vec2<f32>(0.0, 0.0), vec2<f32>(0.0, 2.0), vec2<f32>(2.0, 0.0));
  var out: VertexOutput;
  out.position = vec4<f32>(positions[index], 0.0, 1.0);
  out.uv = uvs[index];
  return out;
}
)";

// The bindings must match create_copy_pipeline's layout: sampler at 0, texture at 1. The opaque
// entry forces alpha to 1, whatever the frame buffer holds there; the other passes alpha through
// for the blend state to use.
constexpr const char* kCopyShader = R"(
@group(0) @binding(0) var efb_sampler: sampler;
@group(0) @binding(1) var efb_texture: texture_2d<f32>;

@fragment
fn fs_opaque(in: VertexOutput) -> @location(0) vec4<f32> {
  return vec4<f32>(textureSample(efb_texture, efb_sampler, in.uv).rgb, 1.0);
}

@fragment
fn fs_premultiplied_alpha(in: VertexOutput) -> @location(0) vec4<f32> {
  return textureSample(efb_texture, efb_sampler, in.uv);
}
)";

// The area filter weighs every source pixel under the output pixel's footprint by how much
// of it is covered (at most 16 x 16 source pixels).
constexpr const char* kResampleShader = R"(
struct ResampleUniforms {
  sampler_mode: u32,
  frame_width: f32,
  frame_height: f32,
};

@group(0) @binding(0) var<uniform> uniforms: ResampleUniforms;
@group(0) @binding(1) var src_sampler: sampler;
@group(0) @binding(2) var src_texture: texture_2d<f32>;

fn area_sample(p: vec2<f32>) -> vec4<f32> {
  let dims = vec2<i32>(textureDimensions(src_texture));
  let source_size = vec2<f32>(dims);
  let target_size = max(vec2<f32>(uniforms.frame_width, uniforms.frame_height), vec2<f32>(1.0, 1.0));
  let smin = clamp((p - vec2<f32>(0.5)) / target_size, vec2<f32>(0.0), vec2<f32>(1.0)) * source_size;
  let smax = clamp((p + vec2<f32>(0.5)) / target_size, vec2<f32>(0.0), vec2<f32>(1.0)) * source_size;
  let first = vec2<i32>(floor(smin));
  let end = vec2<i32>(ceil(smax));
  let last_texel = dims - vec2<i32>(1);
  var sum = vec4<f32>(0.0);
  var total = 0.0;
  for (var j = 0; j < 16; j++) {
    let y = first.y + j;
    if (y >= end.y) {
      break;
    }
    let wy = max(min(f32(y + 1), smax.y) - max(f32(y), smin.y), 0.0);
    for (var i = 0; i < 16; i++) {
      let x = first.x + i;
      if (x >= end.x) {
        break;
      }
      let wx = max(min(f32(x + 1), smax.x) - max(f32(x), smin.x), 0.0);
      let texel = textureLoad(src_texture, clamp(vec2<i32>(x, y), vec2<i32>(0), last_texel), 0);
      sum += (wx * wy) * texel;
      total += wx * wy;
    }
  }
  return sum / max(total, 0.000001);
}

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4<f32> {
  var color = textureSample(src_texture, src_sampler, in.uv);
  if (uniforms.sampler_mode == 1u) {
    color = area_sample(in.position.xy);
  }
  return vec4<f32>(color.rgb, 1.0);
}
)";

// The descriptor only views the text of `code` and `label`, so both must stay alive until the
// create call returns; a temporary string in the caller's argument does. Needs g_device.
wgpu::ShaderModule create_shader_module(const char* label, const std::string& code) {
  WGPUShaderSourceWGSL source{};
  source.chain.sType = WGPUSType_ShaderSourceWGSL;
  source.code = string_view(std::string_view(code));
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &source.chain;
  desc.label = string_view(label);
  return wgpu::ShaderModule::Acquire(api().wgpuDeviceCreateShaderModule(g_device.Get(), &desc));
}

// Builds for the surface's format as configured at this moment, so the format must be settled
// first. create_render_texture uses the same format, which lets the resample pass draw into its
// own target with such a pipeline. A null `blend` means the output overwrites the target.
wgpu::RenderPipeline create_fullscreen_pipeline(const char* label, WGPUPipelineLayout layout, WGPUShaderModule module,
                                                const char* fragmentEntry, const WGPUBlendState* blend) {
  const PipelineParts parts{.label = label,
                            .layout = layout,
                            .vertexModule = module,
                            .fragmentEntry = fragmentEntry,
                            .format = g_graphicsConfig.surfaceConfiguration.format,
                            .blend = blend};
  return wgpu::RenderPipeline::Acquire(create_render_pipeline(g_device.Get(), parts));
}

// A filtering sampler may only be paired with a filterable texture, which is what the Float sample
// type in texture_entry declares.
WGPUBindGroupLayoutEntry sampler_entry(uint32_t binding) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = WGPUShaderStage_Fragment;
  entry.sampler.type = WGPUSamplerBindingType_Filtering;
  return entry;
}

// The multisampled flag stays zero, so a view of a multisampled texture is refused by this entry.
// That is why the passes read present_source() and not always g_frameBuffer.
WGPUBindGroupLayoutEntry texture_entry(uint32_t binding) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = WGPUShaderStage_Fragment;
  entry.texture.sampleType = WGPUTextureSampleType_Float;
  entry.texture.viewDimension = WGPUTextureViewDimension_2D;
  return entry;
}

wgpu::BindGroupLayout create_bind_group_layout(const char* label, const WGPUBindGroupLayoutEntry* entries,
                                               size_t count) {
  WGPUBindGroupLayoutDescriptor desc{};
  desc.label = string_view(label);
  desc.entryCount = count;
  desc.entries = entries;
  return wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(g_device.Get(), &desc));
}

// Each pipeline here uses a single bind group, at index 0. `layout` is a by-value parameter, so
// its address serves as the one-element array during the call.
wgpu::PipelineLayout create_pipeline_layout(const char* label, WGPUBindGroupLayout layout) {
  WGPUPipelineLayoutDescriptor desc{};
  desc.label = string_view(label);
  desc.bindGroupLayoutCount = 1;
  desc.bindGroupLayouts = &layout;
  return wgpu::PipelineLayout::Acquire(api().wgpuDeviceCreatePipelineLayout(g_device.Get(), &desc));
}

// Makes a one-mip 2D texture with a view of it and, if samplerLabel is not null, a linear sampler.
// The size and format are kept beside the handles because later code compares them to decide
// whether a target still fits. Without a sampler the result cannot be the source of
// create_copy_bind_group or the resample pass, which both bind source.sampler.
TextureWithSampler create_texture(const char* label, const char* viewLabel, const char* samplerLabel, uint32_t width,
                                  uint32_t height, WGPUTextureFormat format, WGPUTextureUsage usage, uint32_t samples) {
  TextureWithSampler result;
  WGPUTextureDescriptor desc{};
  desc.label = string_view(label);
  desc.usage = usage;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = WGPUExtent3D{width, height, 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = samples;
  result.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(g_device.Get(), &desc));
  const WGPUTextureViewDescriptor viewDesc = full_view_descriptor(viewLabel);
  result.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(result.texture.Get(), &viewDesc));
  result.size = desc.size;
  result.format = format;
  if (samplerLabel != nullptr) {
    const WGPUSamplerDescriptor samplerDesc = linear_sampler_descriptor(samplerLabel);
    result.sampler = wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(g_device.Get(), &samplerDesc));
  }
  return result;
}

constexpr WGPUTextureUsage kRenderTextureUsage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
                                                 WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;

// Takes the same sample count as g_frameBuffer, since all attachments of one render pass must
// agree on it.
TextureWithSampler create_depth_texture(uint32_t width, uint32_t height) {
  return create_texture(
      "Depth texture", "Depth texture view", "Depth sampler", width, height, g_graphicsConfig.depthFormat,
      WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment, g_graphicsConfig.msaaSamples);
}

// Fixed at one sample and made without a sampler or sampling usage: it can be rendered to and
// copied from, but not bound as a texture. The single sample is why enable_normal_buffer refuses a
// multisampled setup.
TextureWithSampler create_normal_texture(uint32_t width, uint32_t height) {
  return create_texture("Scene normals", "Scene normals view", nullptr, width, height, WGPUTextureFormat_RGB10A2Unorm,
                        WGPUTextureUsage_CopySrc | WGPUTextureUsage_RenderAttachment, 1);
}

// Blocks the calling thread. When a signal interrupts the sleep, nanosleep writes the time left
// back into `left`, so the loop goes on with the remainder instead of starting over: interrupted
// after 100 ms, it sleeps another 150 ms.
void hold_250ms() {
  timespec left{0, 250'000'000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Drops the surface under the same lock that create_surface and the configure call take. It does
// not wait for the render worker; release_surface does that first.
void release_surface_locked() {
  window::SurfaceLock lock;
  g_surface = nullptr;
}

// Shared between wait_gpu_idle and its callback. The flag needs no atomic, because a WaitAnyOnly
// callback runs inside the wait call itself.
struct WorkDone {
  bool done = false;
};

// userdata1 is a heap-allocated shared_ptr that wait_gpu_idle gave away. The unique_ptr takes it
// back and frees it on return, so the callback must run at most once per allocation.
void on_work_done(WGPUQueueWorkDoneStatus status, WGPUStringView, void* userdata1, void*) {
  std::unique_ptr<std::shared_ptr<WorkDone>> holder(static_cast<std::shared_ptr<WorkDone>*>(userdata1));
  (*holder)->done = status == WGPUQueueWorkDoneStatus_Success;
}

// The full-screen triangle's vertex stage ahead of a fragment stage.
std::string full_screen_shader(const char* fragment) {
  // The fragment stages use the VertexOutput struct declared in the triangle's source, so both
  // parts have to be compiled as one module.
  std::string source(kFullScreenTriangle);
  source.append(fragment);
  return source;
}

}  // namespace

// Records and submits a pass without any draw; the attachment's own settings do the work. With a
// `resolve` view the cleared samples are also resolved into it, so one pass fills both textures.
// `view` must then be multisampled and `resolve` single-sampled; otherwise pass null. The
// submission happens at once, ahead of anything the caller submits later.
void clear_view(WGPUTextureView view, WGPUTextureView resolve, WGPUColor colour, const char* label) {
  const Api& a = api();
  WGPUCommandEncoderDescriptor encoderDesc{};
  encoderDesc.label = string_view(label);
  const wgpu::CommandEncoder encoder =
      wgpu::CommandEncoder::Acquire(a.wgpuDeviceCreateCommandEncoder(g_device.Get(), &encoderDesc));
  WGPURenderPassColorAttachment attachment = color_attachment(view);
  attachment.resolveTarget = resolve;
  attachment.clearValue = colour;
  WGPURenderPassDescriptor passDesc{};
  passDesc.label = string_view(label);
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  const wgpu::RenderPassEncoder pass =
      wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder.Get(), &passDesc));
  a.wgpuRenderPassEncoderEnd(pass.Get());
  const wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(a.wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  const WGPUCommandBuffer handle = commands.Get();
  a.wgpuQueueSubmit(g_queue.Get(), 1, &handle);
}

// ---- Surface ---------------------------------------------------------------------------------

bool create_surface() {
  SDL_Window* window = window::get_sdl_window();
  if (window == nullptr) {
    Log.error("Failed to create surface: no window");
    return false;
  }
  {
    window::SurfaceLock lock;
    // The old surface is let go before the new one is made, so that two surfaces do not claim the
    // same window at once.
    g_surface = nullptr;
    g_surface = create_window_surface(g_instance.Get(), window, "Surface");
  }
  if (!g_surface) {
    Log.error("Failed to create surface");
    return false;
  }
  return true;
}

// Reads g_vsyncEnabled, so the flag must be set before the call. Fifo is the fallback because
// WebGPU requires every surface to support it, which also covers an empty capability list.
WGPUPresentMode select_present_mode(const SurfaceCapabilities& capabilities) {
  if (g_vsyncEnabled.load()) {
    return WGPUPresentMode_Fifo;
  }
  const auto& modes = capabilities.presentModes;
  if (modes.empty()) {
    return WGPUPresentMode_Fifo;
  }
  auto offered = [&modes](WGPUPresentMode mode) {
    for (const WGPUPresentMode m : modes) {
      if (m == mode) {
        return true;
      }
    }
    return false;
  };
  // With V-Sync off, Mailbox is preferred as it does not tear; Immediate may. On Metal, Mailbox is
  // passed over even if offered. A Vulkan surface offering both gets Mailbox, a Metal one
  // Immediate.
  if (g_backendType != WGPUBackendType_Metal && offered(WGPUPresentMode_Mailbox)) {
    return WGPUPresentMode_Mailbox;
  }
  if (offered(WGPUPresentMode_Immediate)) {
    return WGPUPresentMode_Immediate;
  }
  return WGPUPresentMode_Fifo;
}

bool vsync_enabled() { return g_vsyncEnabled.load(); }

// The single-sampled texture that holds the finished frame. With multisampling this is the resolve
// target, so its contents are as recent as the last pass that resolved into it.
const TextureWithSampler& present_source() {
  return g_graphicsConfig.msaaSamples >= 2 ? g_frameBufferResolved : g_frameBuffer;
}

// Any value other than SAMPLER_AREA falls back to bilinear, so g_Resampler holds one of two modes.
void set_resampler(DoredoSampler sampler) { g_Resampler = sampler == SAMPLER_AREA ? SAMPLER_AREA : SAMPLER_BILINEAR; }

DoredoSampler get_resampler() { return g_Resampler; }

void set_present_inset_top(uint32_t pixels) { g_presentInsetTop = pixels; }

// Fits the content into the surface with its aspect ratio kept and centres it. It first takes the
// full width; if the height then does not fit, it takes the full height. A 1920x1080 surface with
// 640x480 content would need 1440 rows, so the result is 1440x1080 with left 240 and top 0. On a
// 1080x1920 surface the same content becomes 1080x810 with top 555. A zero in any size gives a
// default Viewport.
Viewport calculate_present_viewport(uint32_t surface_width, uint32_t surface_height, uint32_t content_width,
                                    uint32_t content_height) {
  if (surface_width == 0 || surface_height == 0 || content_width == 0 || content_height == 0) {
    return Viewport{};
  }
  const uint32_t sw = surface_width;
  const uint32_t sh = surface_height;
  // Keeps at least one pixel: content of 10000x10 on a 100x100 surface works out at 0.1 rows,
  // which would round to an empty viewport.
  auto rounded = [](double value) {
    const double r = std::round(value);  // half away from zero
    return r < 1.0 ? 1u : static_cast<uint32_t>(r);
  };
  uint32_t left = 0;
  uint32_t width = sw;
  // Converted to double before multiplying, so that large sizes cannot wrap in 32 bits.
  uint32_t height = rounded(static_cast<double>(sw) * content_height / content_width);
  if (height >= sh) {
    height = sh;
    // Rounding the height up to the limit can make the width come out too large. Content of
    // 1004x100 on a 1000x100 surface gives 99.6 rows, rounded to 100, and then a width of 1004,
    // which the minimum cuts back to 1000.
    width = std::min(rounded(static_cast<double>(sh) * content_width / content_height), sw);
    left = (sw - width) / 2;
  }
  // Integer division: an odd remainder puts the extra row below the picture, as it puts the extra
  // column to the right above.
  const uint32_t top = (sh - height) / 2;
  return Viewport{static_cast<float>(left),
                  static_cast<float>(top),
                  static_cast<float>(width),
                  static_cast<float>(height),
                  0.0f,
                  1.0f};
}

// Fits the content into the area below the top inset, then shifts the result down by it. With an
// inset of 100, a 1080x1920 surface and 640x480 content, the fit uses 1820 rows, giving top 505,
// and the result has top 605.
Viewport calculate_game_present_viewport(uint32_t surface_width, uint32_t surface_height, uint32_t content_width,
                                         uint32_t content_height) {
  const uint32_t inset = g_presentInsetTop.load();
  // An inset that leaves no rows is ignored and the whole surface is used. The test also keeps the
  // unsigned subtraction from wrapping.
  if (inset != 0 && inset < surface_height) {
    Viewport viewport =
        calculate_present_viewport(surface_width, surface_height - inset, content_width, content_height);
    viewport.top += static_cast<float>(inset);
    return viewport;
  }
  return calculate_present_viewport(surface_width, surface_height, content_width, content_height);
}

// ---- Render targets --------------------------------------------------------------------------

TextureWithSampler create_render_texture(uint32_t width, uint32_t height, bool multisampled) {
  // The surface's format, so that the full-screen pipelines fit the texture as a target. The
  // sample count is 1 unless `multisampled` asks for the configured one.
  const WGPUTextureFormat format = g_graphicsConfig.surfaceConfiguration.format;
  if (width == 0 || height == 0) {
    Log.fatal("Invalid render texture size! {}x{}, multisampled {}, format {}", width, height, multisampled,
              texture_format_name(format));
  }
  return create_texture("Render texture", "Render texture view", "Render sampler", width, height, format,
                        kRenderTextureUsage, multisampled ? g_graphicsConfig.msaaSamples : 1);
}

// Switches the normal buffer on late, at the current frame buffer size. Once the flag is set, each
// resize makes the texture anew, so a second call has nothing to do. It returns false and changes
// nothing without core features, with multisampling, or before the device and frame buffers exist.
bool enable_normal_buffer() {
  if (g_graphicsConfig.normalBuffer) {
    return true;
  }
  if (!g_hasCoreFeatures || g_graphicsConfig.msaaSamples != 1 || !g_device || g_frameBuffer.size.width == 0 ||
      g_frameBuffer.size.height == 0) {
    return false;
  }
  g_normalBuffer = create_normal_texture(g_frameBuffer.size.width, g_frameBuffer.size.height);
  g_graphicsConfig.normalBuffer = true;
  return true;
}

// The source needs a sampler and a single-sampled view. g_CopyBindGroupLayout must exist already,
// so create_copy_pipeline has to run before the first resize that reaches this call.
wgpu::BindGroup create_copy_bind_group(const TextureWithSampler& source) {
  WGPUBindGroupEntry entries[2]{};
  entries[0].binding = 0;
  entries[0].sampler = source.sampler.Get();
  entries[1].binding = 1;
  entries[1].textureView = source.view.Get();
  WGPUBindGroupDescriptor desc{};
  desc.label = string_view("XFB Copy Bind Group");
  desc.layout = g_CopyBindGroupLayout.Get();
  desc.entryCount = 2;
  desc.entries = entries;
  return wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(g_device.Get(), &desc));
}

// ---- Pipelines -------------------------------------------------------------------------------

void create_copy_pipeline() {
  const wgpu::ShaderModule module = create_shader_module("XFB Copy Module", full_screen_shader(kCopyShader));
  const WGPUBindGroupLayoutEntry entries[2] = {sampler_entry(0), texture_entry(1)};
  g_CopyBindGroupLayout = create_bind_group_layout("XFB Copy Bind Group Layout", entries, 2);
  const wgpu::PipelineLayout layout = create_pipeline_layout("XFB Copy Pipeline Layout", g_CopyBindGroupLayout.Get());
  // Both pipelines share one module and one layout, so a group from create_copy_bind_group works
  // with either.
  g_CopyPipeline = create_fullscreen_pipeline("XFB Copy Pipeline", layout.Get(), module.Get(), "fs_opaque", nullptr);
  // Source plus destination times one minus source alpha, for colour and alpha alike. Half-covered
  // red, stored as (0.5, 0, 0, 0.5), over white gives (1, 0.5, 0.5). The source colour must
  // already be multiplied by its alpha, or it comes out too bright.
  const WGPUBlendComponent premultiplied{WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
  const WGPUBlendState blend{premultiplied, premultiplied};
  g_CopyPremultipliedAlphaPipeline = create_fullscreen_pipeline("XFB Premultiplied Alpha Copy Pipeline", layout.Get(),
                                                                module.Get(), "fs_premultiplied_alpha", &blend);
}

void create_resample_pipeline() {
  const wgpu::ShaderModule module =
      create_shader_module("Present Resample Module", full_screen_shader(kResampleShader));
  // Entry 0 starts blank and is filled in below as the uniform buffer. The binding numbers must
  // match the resample shader and the groups made in resample_present_source.
  WGPUBindGroupLayoutEntry entries[3] = {{}, sampler_entry(1), texture_entry(2)};
  entries[0].binding = 0;
  entries[0].visibility = WGPUShaderStage_Fragment;
  entries[0].buffer.type = WGPUBufferBindingType_Uniform;
  g_ResampleBindGroupLayout = create_bind_group_layout("Present Resample Bind Group Layout", entries, 3);
  const wgpu::PipelineLayout layout =
      create_pipeline_layout("Present Resample Pipeline Layout", g_ResampleBindGroupLayout.Get());
  g_ResamplePipeline =
      create_fullscreen_pipeline("Present Resample Pipeline", layout.Get(), module.Get(), "fs_main", nullptr);
  WGPUBufferDescriptor bufferDesc{};
  bufferDesc.label = string_view("Present Resample Uniform Buffer");
  bufferDesc.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
  // The shader's three 4-byte fields take 12 bytes; the buffer has 16, the size that the bind
  // group also states.
  bufferDesc.size = 16;
  g_ResampleUniformBuffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(g_device.Get(), &bufferDesc));
}

// Records a pass that scales the present source to the viewport's size, and returns the target.
// The caller still has to submit `encoder`. Only the viewport's width and height matter here; its
// position is left to whoever draws the result. The returned reference is to a global that a later
// call with another size refills.
const TextureWithSampler& resample_present_source(WGPUCommandEncoder encoder, const Viewport& viewport) {
  const Api& a = api();
  const TextureWithSampler& source = present_source();
  // Negative widths are raised to 0 before rounding, so the unsigned cast cannot wrap, and the
  // outer maximum keeps the texture from being empty: 1439.6 becomes 1440, and -3 becomes 1.
  const uint32_t width = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(std::max(viewport.width, 0.0f))));
  const uint32_t height = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(std::max(viewport.height, 0.0f))));
  // The target is kept from frame to frame and replaced only when it is absent or no longer fits,
  // which saves an allocation per present.
  if (!g_resampledFrameBuffer.view || g_resampledFrameBuffer.size.width != width ||
      g_resampledFrameBuffer.size.height != height || g_resampledFrameBuffer.format != source.format) {
    g_resampledFrameBuffer = create_render_texture(width, height, false);
  }

  // The mode must be 1 for the area filter, as the shader tests for it. The sizes are the
  // output's, from which the filter derives each pixel's footprint: going from 1280 to 640
  // columns, output column 0 covers source columns 0 to 2, so two texels count equally.
  const ResampleUniformBlock block{g_Resampler == SAMPLER_AREA ? 1u : 0u, static_cast<float>(width),
                                   static_cast<float>(height)};
  if (!render_worker::is_worker_thread()) {
    Log.fatal("Present resample queue write must run on the render worker");
  }
  // A queue write takes effect before any command buffer submitted after it, so the pass recorded
  // below sees these values. Two resamples recorded before one submit would both see the second
  // write.
  a.wgpuQueueWriteBuffer(g_queue.Get(), g_ResampleUniformBuffer.Get(), 0, &block, sizeof(block));

  WGPUBindGroupEntry entries[3]{};
  entries[0].binding = 0;
  entries[0].buffer = g_ResampleUniformBuffer.Get();
  entries[0].size = 16;
  entries[1].binding = 1;
  entries[1].sampler = source.sampler.Get();
  entries[2].binding = 2;
  entries[2].textureView = source.view.Get();
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.label = string_view("Present Resample Bind Group");
  groupDesc.layout = g_ResampleBindGroupLayout.Get();
  groupDesc.entryCount = 3;
  groupDesc.entries = entries;
  // Made on each call, because a resize replaces the source view and this group is not rebuilt
  // there as g_CopyBindGroup is.
  const wgpu::BindGroup group = wgpu::BindGroup::Acquire(a.wgpuDeviceCreateBindGroup(g_device.Get(), &groupDesc));

  WGPURenderPassColorAttachment attachment = color_attachment(g_resampledFrameBuffer.view.Get());
  WGPURenderPassDescriptor passDesc{};
  passDesc.label = string_view("Present resample render pass");
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  passDesc.timestampWrites = gpu_prof::pass_writes("Present resample");
  const wgpu::RenderPassEncoder pass =
      wgpu::RenderPassEncoder::Acquire(a.wgpuCommandEncoderBeginRenderPass(encoder, &passDesc));
  a.wgpuRenderPassEncoderSetPipeline(pass.Get(), g_ResamplePipeline.Get());
  a.wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, group.Get(), 0, nullptr);
  a.wgpuRenderPassEncoderSetViewport(pass.Get(), 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height),
                                     0.0f, 1.0f);
  // No vertex buffer is bound: the vertex stage computes the three corners from the vertex index.
  a.wgpuRenderPassEncoderDraw(pass.Get(), 3, 1, 0, 0);
  a.wgpuRenderPassEncoderEnd(pass.Get());
  return g_resampledFrameBuffer;
}

// ---- Swap-chain changes ----------------------------------------------------------------------

void resize_swapchain_internal(uint32_t width, uint32_t height, uint32_t nativeWidth, uint32_t nativeHeight,
                               bool force) {
  // A headless device has no surface but still keeps frame buffers of the window's size.
  if ((!g_surface && !g_headless) || !g_device) {
    return;
  }
  // Nothing can be created at size zero, so a minimized window keeps its old targets and
  // configuration.
  if (width == 0 || height == 0 || nativeWidth == 0 || nativeHeight == 0 || window::is_minimized()) {
    return;
  }
  WGPUSurfaceConfiguration& config = g_graphicsConfig.surfaceConfiguration;
  // `force` gets past this test when the surface needs configuring although no size changed, as
  // after it was recreated or its present mode switched.
  if (nativeWidth == config.width && nativeHeight == config.height && width == g_frameBuffer.size.width &&
      height == g_frameBuffer.size.height && !force) {
    return;
  }
  Log.info("Frame buffers {}x{} -> {}x{} (surface {}x{}){}", g_frameBuffer.size.width, g_frameBuffer.size.height, width,
           height, nativeWidth, nativeHeight, force ? " (forced)" : "");

  // Read once, so that the waits before and after belong together even if another thread changes
  // the bits in between.
  const uint32_t workaround = g_resizeWorkaround.load();
  if (workaround & kResizeWaitForGpu) {
    wait_gpu_idle("before the change");
  }
  // Stored even when headless: refresh_surface falls back on these sizes when there is no window.
  config.width = nativeWidth;
  config.height = nativeHeight;
  if (g_surface) {
    window::SurfaceLock lock;
    // The device goes into a copy, so the long-lived configuration does not carry a raw device
    // handle.
    WGPUSurfaceConfiguration applied = config;
    applied.device = g_device.Get();
    api().wgpuSurfaceConfigure(g_surface.Get(), &applied);
  }

  g_frameBuffer = create_render_texture(width, height, true);
  g_frameBufferResolved = create_render_texture(width, height, false);
  g_depthBuffer = create_depth_texture(width, height);
  if (g_graphicsConfig.normalBuffer) {
    g_normalBuffer = create_normal_texture(width, height);
  }
  // Raised after all the targets are in place, so a reader who notices the new number finds the
  // new textures.
  g_frameBufferGeneration.fetch_add(1);

  // With multisampling one pass clears the samples and resolves them into the second texture.
  // Without it there is nothing to resolve, and the second texture needs a pass of its own.
  if (g_graphicsConfig.msaaSamples > 1) {
    clear_view(g_frameBuffer.view.Get(), g_frameBufferResolved.view.Get(), kOpaqueBlack, kInitialClear);
  } else {
    clear_view(g_frameBuffer.view.Get(), nullptr, kOpaqueBlack, kInitialClear);
    clear_view(g_frameBufferResolved.view.Get(), nullptr, kOpaqueBlack, kInitialClear);
  }

  // Must follow the creation of the targets; the previous group still refers to the replaced view,
  // and presenting with it would show the old texture.
  g_CopyBindGroup = create_copy_bind_group(present_source());

  if (workaround & kResizeWaitForGpu) {
    wait_gpu_idle("after the change");
  }
  if (workaround & kResizeHold250ms) {
    hold_250ms();
  }
}

// The entry for callers outside the render worker's queue: it pauses the idle hook for the whole
// change and lets queued work finish before the targets that work may use are replaced.
void resize_swapchain(uint32_t width, uint32_t height, uint32_t nativeWidth, uint32_t nativeHeight, bool force) {
  render_worker::IdleHookPause pause;
  render_worker::synchronize();
  resize_swapchain_internal(width, height, nativeWidth, nativeHeight, force);
}

// Brings the surface back in step with the window. `recreate` asks for a new surface even if one
// exists. False means there is no usable surface or no device; true does not promise that a resize
// took place.
bool refresh_surface(bool recreate) {
  render_worker::IdleHookPause pause;
  render_worker::synchronize();
  if (!g_instance || !g_device) {
    return false;
  }
  if (!g_headless) {
    if (!window::is_presentable()) {
      // A window that cannot be presented to loses its surface; a later call finds g_surface null
      // and makes a new one.
      release_surface_locked();
      return false;
    }
    // The surface is made inside the condition: create_surface runs only if one is absent or a new
    // one was asked for.
    if ((!g_surface || recreate) && !create_surface()) {
      return false;
    }
  }
  if (window::is_minimized()) {
    // The surface exists but is not configured here, as a minimized window has no useful size.
    // Another refresh has to follow once the window is restored.
    return true;
  }
  uint32_t width, height, nativeWidth, nativeHeight;
  if (window::get_sdl_window() != nullptr) {
    const DoredoWindowSize size = window::get_window_size();
    width = size.fb_width;
    height = size.fb_height;
    nativeWidth = size.native_fb_width;
    nativeHeight = size.native_fb_height;
  } else {
    // Without a window the last configured size stands for both the render targets and the
    // surface.
    width = nativeWidth = g_graphicsConfig.surfaceConfiguration.width;
    height = nativeHeight = g_graphicsConfig.surfaceConfiguration.height;
  }
  if (width != 0 && height != 0) {
    // Forced, since a recreated surface has no configuration even when every size is the same. The
    // internal form is used because this function has synchronized already.
    resize_swapchain_internal(width, height, nativeWidth, nativeHeight, true);
  }
  return true;
}

void release_surface() {
  render_worker::IdleHookPause pause;
  render_worker::synchronize();
  release_surface_locked();
}

// Unlike release_surface, this neither pauses the idle hook nor waits for the render worker.
void drop_surface() { release_surface_locked(); }

// The bits are read at the next resize that changes something. They combine: 5 waits for the GPU
// and then holds for 250 ms. Bit 2 only shows up in the log.
void set_resize_workaround(uint32_t bits) {
  g_resizeWorkaround = bits;
  if (bits != 0) {
    Log.info("Resize workaround (port-gaps 90 test): {}{}{}", (bits & kResizeWaitForGpu) ? "wait for the GPU; " : "",
             (bits & kResizeNewSurface) ? "(2, a new surface: dropped, ignored) " : "",
             (bits & kResizeHold250ms) ? "hold 250 ms" : "");
  }
}

// Waits until the work submitted so far is finished, or the timeout passes. The outcome is only
// logged, so a resize continues after a timeout too. `when` is text for the log.
void wait_gpu_idle(const char* when) {
  if (!g_queue || !g_instance) {
    return;
  }
  auto state = std::make_shared<WorkDone>();
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_WaitAnyOnly;
  info.callback = &on_work_done;
  // The callback gets its own share of the state. If the wait times out and the callback comes
  // later, it still writes to live memory and not to this function's finished frame.
  info.userdata1 = new std::shared_ptr<WorkDone>(state);
  const WGPUFuture future = api().wgpuQueueOnSubmittedWorkDone(g_queue.Get(), info);
  const WGPUWaitStatus status = detail::wait_for(future, kGpuIdleTimeoutNs);
  // A successful wait says only that the callback has run; its own flag says whether the GPU work
  // succeeded.
  if (status == WGPUWaitStatus_Success && state->done) {
    Log.info("Resize workaround: GPU idle {} ({})", when, "done");
  } else {
    Log.info("Resize workaround: GPU idle {} ({})", when, wait_status_name(status));
  }
}

// ---- Acquire results -------------------------------------------------------------------------

SurfaceStatusAction handle_surface_status(WGPUSurfaceGetCurrentTextureStatus status, bool hasTexture) {
  if (hasTexture) {
    return SurfaceStatusAction::Present;
  }
  const std::string_view name = surface_texture_status_name(status);
  switch (status) {
    case WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal:
    case WGPUSurfaceGetCurrentTextureStatus_Outdated:
      // Reconfiguring would do nothing while minimized, so no event is queued and the frame is
      // simply skipped.
      if (window::is_minimized()) {
        return SurfaceStatusAction::Nothing;
      }
      PresenterLog.info("Surface texture is {}, reconfiguring swapchain", name);
      // The refresh is queued as a window event rather than done here; the frame at hand is given
      // up.
      window::push_custom_event(window::CustomEvent::RefreshSurface);
      return SurfaceStatusAction::Reconfigure;
    case WGPUSurfaceGetCurrentTextureStatus_Timeout:
      PresenterLog.warn("Surface texture acquisition timed out");
      return SurfaceStatusAction::Nothing;
    case WGPUSurfaceGetCurrentTextureStatus_Lost:
      PresenterLog.warn("Surface texture is {}, releasing surface", name);
      release_surface();
      return SurfaceStatusAction::Release;
    case WGPUSurfaceGetCurrentTextureStatus_Error:
      PresenterLog.warn("Surface texture is {}, dropping surface", name);
      // The surface goes without waiting for the render worker, in contrast to the lost case
      // above.
      drop_surface();
      return SurfaceStatusAction::Drop;
    default:
      // An unrecognized status on a window that cannot be presented to is expected, so the surface
      // is released quietly; on a presentable window it counts as a failure.
      if (!window::is_presentable()) {
        release_surface();
        return SurfaceStatusAction::Release;
      }
      PresenterLog.error("Failed to get surface texture: {}", name);
      return SurfaceStatusAction::Failed;
  }
}

// ---- Shutdown --------------------------------------------------------------------------------

void release_presentation_objects() {
  g_CopyBindGroupLayout = nullptr;
  g_CopyPipeline = nullptr;
  g_CopyPremultipliedAlphaPipeline = nullptr;
  g_CopyBindGroup = nullptr;
  g_ResampleBindGroupLayout = nullptr;
  g_ResamplePipeline = nullptr;
  g_ResampleUniformBuffer = nullptr;
  // Assigning an empty struct drops the texture, view and sampler together, and resets the size
  // that later comparisons use.
  g_resampledFrameBuffer = TextureWithSampler{};
  g_frameBuffer = TextureWithSampler{};
  g_frameBufferResolved = TextureWithSampler{};
  g_depthBuffer = TextureWithSampler{};
  g_normalBuffer = TextureWithSampler{};
  // Otherwise enable_normal_buffer would return early after a restart and report a buffer that no
  // longer exists.
  g_graphicsConfig.normalBuffer = false;
}

}  // namespace doredo::webgpu

// ---- Flat interface ----------------------------------------------------------------------------

extern "C" void doredo_enable_vsync(bool enabled) {
  using namespace doredo::webgpu;
  // The flag comes first because select_present_mode reads it. The chosen mode is only stored
  // here; the surface takes it up at the next configure call, which the refresh event asks for.
  g_vsyncEnabled = enabled;
  const WGPUPresentMode mode = select_present_mode(g_surfaceCapabilities);
  g_graphicsConfig.surfaceConfiguration.presentMode = mode;
  Log.info("V-Sync {}: present mode {}", enabled ? "on" : "off", present_mode_name(mode));
  doredo::window::push_custom_event(doredo::window::CustomEvent::RefreshSurface);
}
