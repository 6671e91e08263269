/*
 * Records GPU passes that turn a copied colour or depth image into the RGBA8 layout of a GX copy
 * format, and keeps two helper passes: a plain blit and a depth snapshot. initialize builds one
 * pipeline per table row into g_state, keyed by format, and must run before the other entry points
 * are of use. run looks the format up and takes either the colour path, with a sampler and three
 * bindings, or the depth path, with two. The functions that draw only record into the caller's
 * encoder, and submitting it is left to the caller. shutdown drops all the GPU objects at once.
 */
#include "doredo/gfx/tex_copy_conv.hpp"

#include <string>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_convert.hpp"
#include "doredo/log.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_prof.hpp"
#include "fullscreen_wgsl.hpp"
#include "pelorin/gx_enum.h"

namespace doredo::gfx::tex_copy_conv {
namespace {

using webgpu::api;

constexpr Module Log("doredo::gfx::tex_copy_conv");


// Holds what the colour fragments share. The uniform struct takes 24 bytes in WGSL, since its 20
// bytes round up to the alignment of vec2f, so the buffer range bound for it must be at least that
// long. quantize4 cuts a channel to 16 steps and spreads them over 0..1: 0.5 gives floor(8.0) / 15
// = 0.533. An input of 1.0 gives 16/15, which the unorm target clamps to 1.0.
constexpr const char* kColorPreamble = R"(
struct Uniforms {
    offset: vec2f,
    scale: vec2f,
    opaqueAlpha: u32,
};

@group(0) @binding(0) var efb_samp: sampler;
@group(0) @binding(1) var efb: texture_2d<f32>;
@group(0) @binding(2) var<uniform> xf: Uniforms;

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(positions[vidx], 0.0, 1.0);
    out.uv = uvs[vidx] * xf.scale + xf.offset;
    return out;
}

fn sample_efb(uv: vec2f) -> vec4f {
    var c = textureSampleLevel(efb, efb_samp, uv, 0.0);
    if (xf.opaqueAlpha != 0u) {
        c.a = 1.0;
    }
    return c;
}

fn quantize4(v: f32) -> f32 {
    return floor(v * 16.0) / 15.0;
}
)";

// The depth copies read Z24 values from the depth buffer.
constexpr const char* kDepthPreamble = R"(
struct UVTransform {
    offset: vec2f,
    scale: vec2f,
};

@group(0) @binding(0) var src: texture_depth_2d;
@group(0) @binding(1) var<uniform> uv_xf: UVTransform;

@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> VertexOutput {
    var out: VertexOutput;
    out.pos = vec4f(positions[vidx], 0.0, 1.0);
    out.uv = uvs[vidx] * uv_xf.scale + uv_xf.offset;
    return out;
}

fn gx_z24(uv: vec2f) -> u32 {
    let size = vec2i(textureDimensions(src));
    let coord = clamp(vec2i(floor(uv * vec2f(size))), vec2i(0), size - vec2i(1));
    return gx_z24_from_depth(textureLoad(src, coord, 0));
}

fn z_byte(z: u32, shift: u32) -> f32 {
    return f32((z >> shift) & 0xFFu) / 255.0;
}
)";

// One conversion: the format it serves and the WGSL expression that yields its texel. Both tables
// fill the same pipeline map, so a format may stand in only one of them.
struct Row {
  uint32_t fmt;
  // Goes into the pipeline labels and the fatal message only; lookups use fmt.
  const char* name;
  const char* body;  // the fragment's result, from `c` and `I`, or from `Z`
};

// A single value in vec4f(...) fills all four channels, so I4, I8 and the one-channel formats
// carry their value in alpha as well. Two-channel formats put the first value in rgb and the
// second in alpha: RG8 writes red to rgb and green to a. RGB565 is not cut to 5 or 6 bits here; it
// keeps the target's 8 bits per channel and forces alpha to 1.
constexpr Row kColorRows[] = {
    {GX_TF_I4, "I4", "vec4f(quantize4(I))"},
    {GX_TF_I8, "I8", "vec4f(I)"},
    {GX_TF_IA4, "IA4", "vec4f(vec3f(quantize4(I)), quantize4(c.a))"},
    {GX_TF_IA8, "IA8", "vec4f(vec3f(I), c.a)"},
    {GX_TF_RGB565, "RGB565", "vec4f(c.rgb, 1.0)"},
    {GX_CTF_R4, "R4", "vec4f(quantize4(c.r))"},
    {GX_CTF_RA4, "RA4", "vec4f(vec3f(quantize4(c.r)), quantize4(c.a))"},
    {GX_CTF_RA8, "RA8", "vec4f(vec3f(c.r), c.a)"},
    {GX_CTF_A8, "A8", "vec4f(c.a)"},
    {GX_CTF_R8, "R8", "vec4f(c.r)"},
    {GX_CTF_G8, "G8", "vec4f(c.g)"},
    {GX_CTF_B8, "B8", "vec4f(c.b)"},
    {GX_CTF_RG8, "RG8", "vec4f(vec3f(c.r), c.g)"},
    {GX_CTF_GB8, "GB8", "vec4f(vec3f(c.g), c.b)"},
};

// The expressions pick bytes out of the 24-bit depth Z. With Z = 0x123456, Z8 gives 0x12, Z8M 0x34
// and Z8L 0x56, each divided by 255 so that the unorm target stores the same byte again. Z16 puts
// 0x12 in rgb and 0x34 in alpha, while Z4 takes the top four bits, 1, as 1/15. is_depth_format
// reads this table too, so a row added here also switches the format to the depth path.
constexpr Row kDepthRows[] = {
    {GX_CTF_Z4, "Z4", "vec4f(f32((Z >> 20u) & 0xFu) / 15.0)"},
    {GX_TF_Z8, "Z8", "vec4f(z_byte(Z, 16u))"},
    {GX_CTF_Z8M, "Z8M", "vec4f(z_byte(Z, 8u))"},
    {GX_CTF_Z8L, "Z8L", "vec4f(z_byte(Z, 0u))"},
    {GX_TF_Z16, "Z16", "vec4f(vec3f(z_byte(Z, 16u)), z_byte(Z, 8u))"},
    {GX_CTF_Z16L, "Z16L", "vec4f(vec3f(z_byte(Z, 8u)), z_byte(Z, 0u))"},
    {GX_TF_Z24X8, "Z24X8", "vec4f(z_byte(Z, 16u), z_byte(Z, 8u), z_byte(Z, 0u), 1.0)"},
};

// Needs no uv, because the snapshot fragment addresses its source by pixel position. The fragment
// itself is appended in initialize, once for each source texture type.
constexpr const char* kSnapshotShader = R"(
@vertex
fn vs_main(@builtin(vertex_index) vidx: u32) -> @builtin(position) vec4f {
    var positions = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
    return vec4f(positions[vidx], 0.0, 1.0);
}
)";

// All the GPU objects of this namespace, in one struct so that shutdown can drop them by assigning
// an empty one. The layouts are kept beside the pipelines because a bind group is made from them
// on each draw.
struct State {
  wgpu::BindGroupLayout colorLayout;
  wgpu::BindGroupLayout depthLayout;
  wgpu::Sampler nearest;
  wgpu::Sampler linear;
  wgpu::RenderPipeline blitPipeline;
  // Keyed by GX format. Presence in this map is what needs_conversion reports, so a format without
  // a pipeline counts as needing none.
  absl::flat_hash_map<uint32_t, wgpu::RenderPipeline> pipelines;
  wgpu::BindGroupLayout snapshotLayout;
  wgpu::BindGroupLayout snapshotLayoutMS;
  // Both snapshot pipelines stay empty without core features, and an empty handle is how the
  // snapshot functions know that they can't run.
  wgpu::RenderPipeline snapshotPipeline;
  wgpu::RenderPipeline snapshotPipelineMS;
};
State g_state;

// Acquire takes over the reference that the C call returns. Wrapping the raw handle in a way that
// adds a reference would leak one.
wgpu::ShaderModule make_module(const std::string& source, const std::string& label) {
  return wgpu::ShaderModule::Acquire(webgpu::create_wgsl_module(webgpu::device().Get(), source, label.c_str()));
}

wgpu::BindGroupLayout make_layout(const char* label, const WGPUBindGroupLayoutEntry* entries, size_t count) {
  WGPUBindGroupLayoutDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.entryCount = count;
  desc.entries = entries;
  return wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(webgpu::device().Get(), &desc));
}

// The module and the pipeline layout are only needed while the pipeline is created, so they are
// released on return. The output format is fixed into the pipeline, and the attachment drawn into
// later must have the same one.
wgpu::RenderPipeline make_pipeline(const std::string& source, const std::string& label,
                                   const wgpu::BindGroupLayout& layout, WGPUTextureFormat output) {
  wgpu::ShaderModule module = make_module(source, label);
  const WGPUDevice device = webgpu::device().Get();
  wgpu::PipelineLayout pipelineLayout =
      wgpu::PipelineLayout::Acquire(webgpu::create_single_group_layout(device, layout.Get()));
  return wgpu::RenderPipeline::Acquire(
      webgpu::create_covering_pipeline(device, module.Get(), pipelineLayout.Get(), output, label.c_str()));
}

// Only the tail goes through fmt::format, where braces are doubled to come out single. The
// preambles are joined as they are, since their own single braces would be read as format fields.
// For I8 the last statement becomes "return vec4f(I);".
std::string color_source(const char* body) {
  return std::string(wgsl::kFullscreenTriangle) + wgsl::kIntensity + kColorPreamble +
         fmt::format(
             "\n@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4f {{\n"
             "    let c = sample_efb(in.uv);\n    let I = intensity(c.rgb);\n    return {};\n}}\n",
             body);
}

// The same assembly for depth, except that the body sees only Z, the 24-bit value that gx_z24
// loads. That function floors uv times the size and clamps the result: on a source 640 wide, uv
// 1.0 gives 640 and reads texel 639.
std::string depth_source(const char* body) {
  return std::string(wgsl::kZ24FromDepth) + wgsl::kFullscreenTriangle + kDepthPreamble +
         fmt::format(
             "\n@fragment\nfn fs_main(in: VertexOutput) -> @location(0) vec4f {{\n"
             "    let Z = gx_z24(in.uv);\n    return {};\n}}\n",
             body);
}

// The surface's own format, or RGBA8 while no surface is configured. new_render_texture makes the
// same choice, which lets the blit pipeline draw into its textures. The pipeline is built once in
// initialize, so a later change of surface format needs it built again.
WGPUTextureFormat blit_format() {
  const WGPUTextureFormat surface = webgpu::graphics_config().surfaceConfiguration.format;
  return surface != WGPUTextureFormat_Undefined ? surface : WGPUTextureFormat_RGBA8Unorm;
}

wgpu::Sampler make_sampler(const char* label, WGPUFilterMode filter) {
  WGPUSamplerDescriptor desc{};
  desc.label = webgpu::string_view(label);
  desc.addressModeU = desc.addressModeV = desc.addressModeW = WGPUAddressMode_ClampToEdge;
  desc.magFilter = desc.minFilter = filter;
  desc.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  desc.lodMinClamp = 0.0f;
  desc.lodMaxClamp = 32.0f;
  // WebGPU wants at least 1 here and allows more only when all the filters are linear, which the
  // nearest sampler is not.
  desc.maxAnisotropy = 1;
  return wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(webgpu::device().Get(), &desc));
}

// The texture system must give the same GX format an RGBA8 texture, or a copy would be
// drawn into a texture of another layout than its conversion writes.
void check_output(const Row& row) {
  // The last argument must match the one new_conv_texture passes, as that is the choice of format
  // being checked.
  const WGPUTextureFormat format = gx_texture_format(row.fmt, 4, 4, device_texture_caps(), true);
  if (format != WGPUTextureFormat_RGBA8Unorm) {
    Log.fatal("Output format mismatch for {}", row.name);
  }
}

// Records one pass that clears the target and draws the three-vertex triangle over it. Callers
// have already checked that dst and its attachment view exist. The caller may drop its bind group
// afterwards, since the encoder keeps a reference to what was recorded.
void encode(WGPUCommandEncoder encoder, const ConvRequest& request, const wgpu::RenderPipeline& pipeline,
            WGPUBindGroup group) {
  WGPURenderPassColorAttachment color = webgpu::color_attachment(request.dst->attachmentTextureView.Get());
  color.loadOp = WGPULoadOp_Clear;
  color.storeOp = WGPUStoreOp_Store;
  color.clearValue = {0.0, 0.0, 0.0, 0.0};
  WGPURenderPassDescriptor desc{};
  desc.label = webgpu::string_view("TexCopyConv Pass");
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &color;
  desc.timestampWrites = webgpu::gpu_prof::pass_writes("EFB copy convert");
  WGPURenderPassEncoder pass = api().wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  api().wgpuRenderPassEncoderSetPipeline(pass, pipeline.Get());
  api().wgpuRenderPassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
  api().wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  api().wgpuRenderPassEncoderEnd(pass);
  // The pass is a raw handle with no wrapper, so its reference has to be given back by hand.
  api().wgpuRenderPassEncoderRelease(pass);
}

// Shared by run and blit, which differ here only in the pipeline. When the target, its attachment
// view or the source is absent it returns before anything is recorded, so the target keeps its old
// contents and is not even cleared.
void encode_color(WGPUCommandEncoder encoder, const ConvRequest& request, const wgpu::RenderPipeline& pipeline) {
  if (!request.dst || !request.dst->attachmentTextureView || request.srcView == nullptr) return;
  WGPUBindGroupEntry entries[3]{};
  entries[0].binding = 0;
  entries[0].sampler = (request.sampleFilter == SampleFilter::Linear ? g_state.linear : g_state.nearest).Get();
  entries[1].binding = 1;
  entries[1].textureView = request.srcView;
  entries[2].binding = 2;
  entries[2].buffer = request.uniformBuffer;
  entries[2].offset = request.uniformRange.offset;
  entries[2].size = sizeof(Uniforms);
  WGPUBindGroupDescriptor desc{};
  desc.label = webgpu::string_view("TexCopyConv Bind Group");
  desc.layout = g_state.colorLayout.Get();
  desc.entryCount = 3;
  desc.entries = entries;
  wgpu::BindGroup group = wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
  encode(encoder, request, pipeline, group.Get());
}

}  // namespace

// Answers from the table and not from the pipelines. Without core features a depth format is
// therefore still reported as depth, although needs_conversion then says false for it.
bool is_depth_format(uint32_t fmt) {
  for (const Row& row : kDepthRows) {
    if (row.fmt == fmt) return true;
  }
  return false;
}

// Needs a live device. It may be called again after a device change: the map is cleared and the
// other objects are replaced.
void initialize() {
  WGPUBindGroupLayoutEntry color[3]{};
  color[0].binding = 0;
  color[0].visibility = WGPUShaderStage_Fragment;
  // A filtering binding accepts both samplers, so encode_color can choose nearest or linear per
  // request with the same layout.
  color[0].sampler.type = WGPUSamplerBindingType_Filtering;
  color[1].binding = 1;
  color[1].visibility = WGPUShaderStage_Fragment;
  color[1].texture.sampleType = WGPUTextureSampleType_Float;
  color[1].texture.viewDimension = WGPUTextureViewDimension_2D;
  color[2].binding = 2;
  // Both stages read the uniforms: the vertex stage uses offset and scale, and the fragment stage
  // uses opaqueAlpha.
  color[2].visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
  color[2].buffer.type = WGPUBufferBindingType_Uniform;
  color[2].buffer.minBindingSize = sizeof(Uniforms);
  g_state.colorLayout = make_layout("TexCopyConv Bind Group Layout", color, 3);
  WGPUBindGroupLayoutEntry depth[2]{};
  depth[0].binding = 0;
  depth[0].visibility = WGPUShaderStage_Fragment;
  depth[0].texture.sampleType = WGPUTextureSampleType_Depth;
  depth[0].texture.viewDimension = WGPUTextureViewDimension_2D;
  depth[1].binding = 1;
  depth[1].visibility = WGPUShaderStage_Vertex;
  depth[1].buffer.type = WGPUBufferBindingType_Uniform;
  // Two vec2f, offset and scale, make 16 bytes. The depth shader has no opaqueAlpha, and run binds
  // the same 16 bytes.
  depth[1].buffer.minBindingSize = 16;
  g_state.depthLayout = make_layout("TexCopyConv Depth Bind Group Layout", depth, 2);

  // The body "c" returns the sampled colour unchanged apart from the optional opaque alpha.
  g_state.blitPipeline = make_pipeline(color_source("c"), "TexCopyConv Blit", g_state.colorLayout, blit_format());
  g_state.pipelines.clear();
  for (const Row& row : kColorRows) {
    check_output(row);
    g_state.pipelines[row.fmt] = make_pipeline(color_source(row.body), fmt::format("TexCopyConv {}", row.name),
                                               g_state.colorLayout, WGPUTextureFormat_RGBA8Unorm);
  }
  // Emptied first because the block below is skipped without core features, and handles from an
  // earlier initialize would otherwise still claim support.
  g_state.snapshotPipeline = {};
  g_state.snapshotPipelineMS = {};
  if (webgpu::has_core_features()) {
    for (const Row& row : kDepthRows) {
      check_output(row);
      g_state.pipelines[row.fmt] = make_pipeline(depth_source(row.body), fmt::format("TexCopyConv {}", row.name),
                                                 g_state.depthLayout, WGPUTextureFormat_RGBA8Unorm);
    }
    for (const bool ms : {false, true}) {
      WGPUBindGroupLayoutEntry entry{};
      entry.binding = 0;
      entry.visibility = WGPUShaderStage_Fragment;
      entry.texture.sampleType = WGPUTextureSampleType_Depth;
      entry.texture.viewDimension = WGPUTextureViewDimension_2D;
      // Has to agree with the texture type written into the shader below, or the pipeline will not
      // validate.
      entry.texture.multisampled = ms ? 1 : 0;
      wgpu::BindGroupLayout layout =
          make_layout(ms ? "Depth Snapshot MS Bind Group Layout" : "Depth Snapshot Bind Group Layout", &entry, 1);
      // The pixel position is a centre, such as (10.5, 3.5), so flooring it gives texel (10, 3): a
      // copy without scaling. The last argument of textureLoad is a mip level for the plain
      // texture but a sample index for the multisampled one, so the latter copies sample 0 and
      // does not average.
      const std::string source =
          std::string(kSnapshotShader) +
          fmt::format(
              "@group(0) @binding(0) var src: {};\n"
              "@fragment\nfn fs_main(@builtin(position) pos: vec4f) -> @location(0) vec4f {{\n"
              "    return vec4f(textureLoad(src, vec2i(floor(pos.xy)), 0), 0.0, 0.0, 1.0);\n}}\n",
              ms ? "texture_depth_multisampled_2d" : "texture_depth_2d");
      // Built before the layout is moved into g_state, because the pipeline still needs it.
      wgpu::RenderPipeline pipeline =
          make_pipeline(source, ms ? "Depth Snapshot MS" : "Depth Snapshot", layout, WGPUTextureFormat_R32Float);
      (ms ? g_state.snapshotLayoutMS : g_state.snapshotLayout) = std::move(layout);
      (ms ? g_state.snapshotPipelineMS : g_state.snapshotPipeline) = std::move(pipeline);
    }
  }
  g_state.nearest = make_sampler("TexCopyConv Nearest Sampler", WGPUFilterMode_Nearest);
  g_state.linear = make_sampler("TexCopyConv Linear Sampler", WGPUFilterMode_Linear);
}

void shutdown() { g_state = State{}; }

bool needs_conversion(uint32_t fmt) { return g_state.pipelines.contains(fmt); }

// Callers should ask needs_conversion first, as a format with no pipeline is fatal here. Depth
// formats bind neither a sampler nor opaqueAlpha and so are handled below instead of in
// encode_color.
void run(WGPUCommandEncoder encoder, const ConvRequest& request) {
  auto it = g_state.pipelines.find(request.fmt);
  if (it == g_state.pipelines.end()) {
    Log.fatal("No copy conversion pipeline for format {}", request.fmt);
  }
  if (!is_depth_format(request.fmt)) {
    encode_color(encoder, request, it->second);
    return;
  }
  if (!webgpu::has_core_features() || !request.dst || !request.dst->attachmentTextureView ||
      request.srcView == nullptr) {
    return;
  }
  WGPUBindGroupEntry entries[2]{};
  entries[0].binding = 0;
  entries[0].textureView = request.srcView;
  entries[1].binding = 1;
  entries[1].buffer = request.uniformBuffer;
  entries[1].offset = request.uniformRange.offset;
  entries[1].size = 16;
  WGPUBindGroupDescriptor desc{};
  desc.label = webgpu::string_view("TexCopyConv Depth Bind Group");
  desc.layout = g_state.depthLayout.Get();
  desc.entryCount = 2;
  desc.entries = entries;
  wgpu::BindGroup group = wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
  encode(encoder, request, it->second, group.Get());
}

// Does not read request.fmt. The target must have the format that blit_format returned when the
// pipeline was built.
void blit(WGPUCommandEncoder encoder, const ConvRequest& request) {
  encode_color(encoder, request, g_state.blitPipeline);
}

bool snapshot_depth_supported() { return static_cast<bool>(g_state.snapshotPipeline); }

// Copies depth into dst, which must be an R32Float view because both pipelines write that format.
// A sampleCount of 0 or 1 takes the plain pipeline and 2 or more the multisampled one; src has to
// match that choice. Without the pipeline nothing is recorded and dst stays as it was.
void snapshot_depth(WGPUCommandEncoder encoder, WGPUTextureView src, uint32_t sampleCount, WGPUTextureView dst) {
  const bool ms = sampleCount >= 2;
  const wgpu::RenderPipeline& pipeline = ms ? g_state.snapshotPipelineMS : g_state.snapshotPipeline;
  if (!pipeline) return;
  WGPUBindGroupEntry entry{};
  entry.binding = 0;
  entry.textureView = src;
  WGPUBindGroupDescriptor desc{};
  desc.layout = (ms ? g_state.snapshotLayoutMS : g_state.snapshotLayout).Get();
  desc.entryCount = 1;
  desc.entries = &entry;
  wgpu::BindGroup group = wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
  WGPURenderPassColorAttachment color = webgpu::color_attachment(dst);
  color.loadOp = WGPULoadOp_Clear;
  color.storeOp = WGPUStoreOp_Store;
  WGPURenderPassDescriptor passDesc{};
  passDesc.label = webgpu::string_view("Depth Snapshot Pass");
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &color;
  passDesc.timestampWrites = webgpu::gpu_prof::pass_writes("Depth snapshot");
  WGPURenderPassEncoder pass = api().wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  api().wgpuRenderPassEncoderSetPipeline(pass, pipeline.Get());
  api().wgpuRenderPassEncoderSetBindGroup(pass, 0, group.Get(), 0, nullptr);
  api().wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  api().wgpuRenderPassEncoderEnd(pass);
  api().wgpuRenderPassEncoderRelease(pass);
}

}  // namespace doredo::gfx::tex_copy_conv
