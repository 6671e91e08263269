/*
 * Draws an indexed texture through a palette texture into an RGBA8 target, giving each pixel its
 * looked-up colour. Three pipelines differ only in how the fragment gets the index back from the
 * source texel, and request.variant chooses among them. initialize has to run before run, which
 * makes a bind group from the chosen pipeline's layout and records one pass into the caller's
 * encoder. The pipelines and the sampler are globals that shutdown releases.
 */
#include "doredo/gfx/tex_palette_conv.hpp"

#include <string>

#include <fmt/format.h>

#include "doredo/gfx/texture.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_prof.hpp"
#include "fullscreen_wgsl.hpp"

namespace doredo::gfx::tex_palette_conv {
namespace {

using webgpu::api;

constexpr Module Log("doredo::gfx::tex_palette_conv");

// The vertex stage: the target-covering triangle reads the source whole.
constexpr const char* kVertex = R"(
@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(positions[vidx], 0.0, 1.0);
    out.uv = uvs[vidx];
    return out;
}
)";

// The palette lookup shared by the three variants. An index past the palette would load
// outside the palette texture; it is transparent black, as on the CPU.
constexpr const char* kLookup = R"(
@group(0) @binding(0) var src_samp: sampler;
@group(0) @binding(2) var tlut: texture_2d<f32>;

fn palette(index: i32) -> vec4f {
    if (index < 0 || index >= i32(textureDimensions(tlut).x)) {
        return vec4f(0.0);
    }
    return textureLoad(tlut, vec2i(index, 0), 0);
}
)";

// For sources that hold the index as a signed integer. The texel is loaded and not sampled,
// because blending two indices would name an unrelated palette entry. With source and target both
// 64 wide, pixel 10 has its centre at uv 10.5/64, which floors to texel 10.
constexpr const char* ShaderDirect = R"(
@group(0) @binding(1) var src: texture_2d<i32>;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let texSize = vec2f(textureDimensions(src));
    let coord = vec2i(floor(in.uv * texSize));
    return palette(textureLoad(src, coord, 0).r);
}
)";

constexpr const char* ShaderFromFloat8 = R"(
@group(0) @binding(1) var src: texture_2d<f32>;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let texSize = vec2f(textureDimensions(src));
    let coord = vec2i(floor(in.uv * texSize));
    return palette(i32(textureLoad(src, coord, 0).r * 255.0));
}
)";

// For 4-bit indices spread over 0..1, as the I4 copy conversion writes them: the scale is 15, so
// 1.0 becomes entry 15. Using the 8-bit shader on such a source would look up entry 255 instead.
constexpr const char* ShaderFromFloat4 = R"(
@group(0) @binding(1) var src: texture_2d<f32>;

@fragment
fn fs_main(in: VertexOutput) -> @location(0) vec4f {
    let texSize = vec2f(textureDimensions(src));
    let coord = vec2i(floor(in.uv * texSize));
    return palette(i32(textureLoad(src, coord, 0).r * 15.0));
}
)";

// A pipeline together with the layout it was built from. run needs both, since the bind group must
// be made from a layout that fits the pipeline.
struct PipelineInfo {
  // Released layout first, then the pipeline.
  wgpu::RenderPipeline pipeline;
  wgpu::BindGroupLayout bindGroupLayout;
};

PipelineInfo g_directPipeline;
PipelineInfo g_fromFloat8Pipeline;
PipelineInfo g_fromFloat4Pipeline;
wgpu::Sampler g_sampler;

// sourceType must agree with the type the fragment declares for src: Sint for texture_2d<i32>, a
// float kind for texture_2d<f32>. The pieces are joined without fmt, so their braces stay as
// written.
PipelineInfo create_pipeline(const char* fragment, WGPUTextureSampleType sourceType, const char* label) {
  const WGPUDevice device = webgpu::device().Get();
  const std::string source = std::string(wgsl::kFullscreenTriangle) + kVertex + wgsl::kIntensity + kLookup + fragment;
  wgpu::ShaderModule module = wgpu::ShaderModule::Acquire(webgpu::create_wgsl_module(device, source, label));

  WGPUBindGroupLayoutEntry entries[3]{};
  entries[0].binding = 0;
  entries[0].visibility = WGPUShaderStage_Fragment;
  // Non-filtering, because neither an integer nor an unfilterable float texture may be used with a
  // filtering sampler.
  entries[0].sampler.type = WGPUSamplerBindingType_NonFiltering;
  entries[1].binding = 1;
  entries[1].visibility = WGPUShaderStage_Fragment;
  entries[1].texture.sampleType = sourceType;
  entries[1].texture.viewDimension = WGPUTextureViewDimension_2D;
  entries[2].binding = 2;
  entries[2].visibility = WGPUShaderStage_Fragment;
  entries[2].texture.sampleType = WGPUTextureSampleType_Float;
  entries[2].texture.viewDimension = WGPUTextureViewDimension_2D;
  // Kept in a named string because the descriptor only points at the text, which must last until
  // the layout is created.
  const std::string layoutLabel = fmt::format("{} Bind Group Layout", label);
  WGPUBindGroupLayoutDescriptor layoutDesc{};
  layoutDesc.label = webgpu::string_view(layoutLabel);
  layoutDesc.entryCount = 3;
  layoutDesc.entries = entries;
  PipelineInfo info;
  info.bindGroupLayout = wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(device, &layoutDesc));

  wgpu::PipelineLayout pipelineLayout =
      wgpu::PipelineLayout::Acquire(webgpu::create_single_group_layout(device, info.bindGroupLayout.Get()));
  // The target format is fixed to RGBA8, so run needs a dst texture in that same format.
  info.pipeline = wgpu::RenderPipeline::Acquire(webgpu::create_covering_pipeline(
      device, module.Get(), pipelineLayout.Get(), WGPUTextureFormat_RGBA8Unorm, label));
  return info;
}

}  // namespace

void initialize() {
  g_directPipeline = create_pipeline(ShaderDirect, WGPUTextureSampleType_Sint, "TexPaletteConv Direct");
  // Unfilterable float is enough, as the shader only loads texels, and it does not demand that the
  // source format support filtering.
  g_fromFloat8Pipeline =
      create_pipeline(ShaderFromFloat8, WGPUTextureSampleType_UnfilterableFloat, "TexPaletteConv FromFloat8");
  g_fromFloat4Pipeline =
      create_pipeline(ShaderFromFloat4, WGPUTextureSampleType_UnfilterableFloat, "TexPaletteConv FromFloat4");
  WGPUSamplerDescriptor sampler{};
  sampler.label = webgpu::string_view("TexPaletteConv Sampler");
  sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = WGPUAddressMode_ClampToEdge;
  // All the filters must be nearest, or the sampler would not fit the layout's non-filtering
  // binding.
  sampler.magFilter = sampler.minFilter = WGPUFilterMode_Nearest;
  sampler.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  sampler.lodMinClamp = 0.0f;
  sampler.lodMaxClamp = 32.0f;
  sampler.maxAnisotropy = 1;
  g_sampler = wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(webgpu::device().Get(), &sampler));
}

// Assigning empty values releases the GPU objects, and initialize has to be called again before
// the next run.
void shutdown() {
  g_directPipeline = {};
  g_fromFloat8Pipeline = {};
  g_fromFloat4Pipeline = {};
  g_sampler = {};
}

// Records the conversion of request.src through request.tlut into request.dst. The palette is read
// along row 0 of its texture, so its width is the number of entries.
void run(WGPUCommandEncoder encoder, const ConvRequest& request) {
  const PipelineInfo* info = nullptr;
  switch (request.variant) {
    case Variant::Direct: info = &g_directPipeline; break;
    case Variant::FromFloat8: info = &g_fromFloat8Pipeline; break;
    case Variant::FromFloat4: info = &g_fromFloat4Pipeline; break;
    // Does not go on to the code below, which would use info while it is still null.
    default: Log.fatal("invalid palette conv variant {}", static_cast<uint32_t>(request.variant));
  }
  // Tested before any GPU object is made, so a request lacking a texture records no pass and
  // leaves the target alone. The variant is checked earlier and is fatal if unknown even then.
  if (!request.src || !request.dst || !request.tlut || !request.dst->attachmentTextureView) return;
  // The layout names three bindings, and a bind group must fill all of them.
  WGPUBindGroupEntry entries[3]{};
  entries[0].binding = 0;
  entries[0].sampler = g_sampler.Get();
  entries[1].binding = 1;
  entries[1].textureView = request.src->sampleTextureView.Get();
  entries[2].binding = 2;
  entries[2].textureView = request.tlut->sampleTextureView.Get();
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.layout = info->bindGroupLayout.Get();
  groupDesc.entryCount = 3;
  groupDesc.entries = entries;
  wgpu::BindGroup group = wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &groupDesc));

  WGPURenderPassColorAttachment color = webgpu::color_attachment(request.dst->attachmentTextureView.Get());
  WGPURenderPassDescriptor passDesc{};
  passDesc.label = webgpu::string_view("TexPaletteConv Pass");
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &color;
  passDesc.timestampWrites = webgpu::gpu_prof::pass_writes("Palette convert");
  WGPURenderPassEncoder pass = api().wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  api().wgpuRenderPassEncoderSetPipeline(pass, info->pipeline.Get());
  api().wgpuRenderPassEncoderSetBindGroup(pass, 0, group.Get(), 0, nullptr);
  api().wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  api().wgpuRenderPassEncoderEnd(pass);
  api().wgpuRenderPassEncoderRelease(pass);
}

}  // namespace doredo::gfx::tex_palette_conv
