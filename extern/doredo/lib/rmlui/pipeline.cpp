/*
 * Builds the UI's render pipelines and bind groups and turns recorded draws into WebGPU calls. A
 * draw passes through twice: push_draw copies its DrawData into the frame's commands, and
 * render_command later hands that copy to render, which binds the pipeline, groups and buffers on
 * the encoder. Pipelines are looked up by the bytes of their PipelineConfig, and the registered
 * builder turns those bytes back into a config for create_pipeline. Bind group layouts and the
 * sampler live in one shared object used by both pipelines and bind groups, so initialize_pipeline
 * has to run before bind groups are requested.
 */
#include "doredo/rmlui/pipeline.hpp"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/resource_cache.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"

namespace doredo::rmlui {

// The pipeline cache's check refuses a kind past the count it knows.
static_assert(uint32_t(PipelineKind::ImageEffects) + 1 == gfx::RmlPipelineKindCount);

namespace {

using webgpu::api;

// The mutex covers making and dropping these objects. The bind group helpers read the fields
// without it, relying on them staying unchanged between initialize_pipeline and shutdown_pipeline.
struct SharedObjects {
  std::mutex mutex;  // the pipeline worker may build the first pipeline
  bool made = false;
  wgpu::BindGroupLayout common;
  wgpu::BindGroupLayout image;
  wgpu::BindGroupLayout uniform;
  wgpu::Sampler sampler;
};
SharedObjects& shared() {
  static SharedObjects objects;
  return objects;
}

wgpu::BindGroupLayout make_layout(const WGPUBindGroupLayoutEntry* entries, size_t count, const char* name) {
  WGPUBindGroupLayoutDescriptor desc{};
  desc.label = webgpu::string_view(name);
  desc.entryCount = count;
  desc.entries = entries;
  return wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(webgpu::device().Get(), &desc));
}

// With a dynamic offset, one bind group over the uniform buffer serves many draws, each choosing
// its block by offset. A minimum size of 0 leaves the check of the binding against the shader to
// draw time.
WGPUBindGroupLayoutEntry uniform_entry(uint32_t binding) {
  WGPUBindGroupLayoutEntry e{};
  e.binding = binding;
  e.visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
  e.buffer.type = WGPUBufferBindingType_Uniform;
  e.buffer.hasDynamicOffset = true;
  e.buffer.minBindingSize = 0;
  return e;
}

WGPUBindGroupLayoutEntry texture_entry() {
  WGPUBindGroupLayoutEntry e{};
  e.binding = 0;
  e.visibility = WGPUShaderStage_Fragment;
  e.texture.sampleType = WGPUTextureSampleType_Float;
  e.texture.viewDimension = WGPUTextureViewDimension_2D;
  e.texture.multisampled = false;
  return e;
}

gfx::BindGroupRef buffer_group(const wgpu::BindGroupLayout& layout, const WGPUBindGroupEntry* entries, size_t count) {
  WGPUBindGroupDescriptor desc{};
  desc.layout = layout.Get();
  desc.entryCount = count;
  desc.entries = entries;
  return gfx::bind_group_ref(desc);
}

// Binds a window of CommonUniformBindingSize bytes at the start of the buffer, not the whole
// buffer. The dynamic offset given in render() moves that window to the draw's own block, so
// offset plus window must stay within the buffer.
gfx::BindGroupRef common_group_over(WGPUBuffer buffer) {
  WGPUBindGroupEntry entries[2]{};
  entries[0].binding = 0;
  entries[0].buffer = buffer;
  entries[0].offset = 0;
  entries[0].size = CommonUniformBindingSize;
  entries[1].binding = 1;
  entries[1].sampler = shared().sampler.Get();
  return buffer_group(shared().common, entries, 2);
}

// The same moving window for the extra uniforms of effects, with its own size and without a
// sampler. render() also uses it to rebuild a dynamic group over an overflow buffer.
gfx::BindGroupRef uniform_group_over(WGPUBuffer buffer) {
  WGPUBindGroupEntry entry{};
  entry.binding = 0;
  entry.buffer = buffer;
  entry.offset = 0;
  entry.size = ExtraUniformBindingSize;
  return buffer_group(shared().uniform, &entry, 1);
}

WGPUShaderModule module(const char* source, const char* name) {
  return webgpu::create_wgsl_module(webgpu::device().Get(), source, name);
}

// Makes the layouts and the sampler on the current device, replacing what was there. The caller
// holds the mutex.
void make_shared_objects(SharedObjects& s) {
  const WGPUBindGroupLayoutEntry common[2] = {uniform_entry(0), [] {
                                                WGPUBindGroupLayoutEntry e{};
                                                e.binding = 1;
                                                e.visibility = WGPUShaderStage_Fragment;
                                                e.sampler.type = WGPUSamplerBindingType_Filtering;
                                                return e;
                                              }()};
  s.common = make_layout(common, 2, "RmlUi Common Bind Group Layout");
  const WGPUBindGroupLayoutEntry image = texture_entry();
  s.image = make_layout(&image, 1, "RmlUi Image Bind Group Layout");
  const WGPUBindGroupLayoutEntry uniform = uniform_entry(0);
  s.uniform = make_layout(&uniform, 1, "RmlUi Uniform Bind Group Layout");
  WGPUSamplerDescriptor sampler{};
  sampler.label = webgpu::string_view("RmlUi Sampler");
  // Clamping keeps linear filtering at a picture's edge from blending in the opposite edge.
  sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = WGPUAddressMode_ClampToEdge;
  sampler.magFilter = sampler.minFilter = WGPUFilterMode_Linear;
  sampler.mipmapFilter = WGPUMipmapFilterMode_Linear;
  sampler.lodMinClamp = 0.0f;
  // High enough for the longest mip chain GenerateTexture accepts, which is 32 levels.
  sampler.lodMaxClamp = 32.0f;
  sampler.compare = WGPUCompareFunction_Undefined;
  sampler.maxAnisotropy = 1;
  s.sampler = wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(webgpu::device().Get(), &sampler));
  s.made = true;
}

// Makes the objects on first need, for a pipeline built before initialize_pipeline. The reference
// is used after the lock is released, so shutdown_pipeline must not run while a pipeline is being
// built.
SharedObjects& ensure_shared() {
  SharedObjects& s = shared();
  std::lock_guard lock(s.mutex);
  if (!s.made) make_shared_objects(s);
  return s;
}

}  // namespace

// Returns a code for the bind groups after group 0, not a count. 0 means an image in group 1; 1
// means uniforms in group 1 instead; 2 means an image and then uniforms in group 2; 3 means two
// images. create_pipeline turns the code into layouts, and the groups a draw sets must follow the
// same order.
uint32_t layout_groups(uint32_t kind) {
  switch (static_cast<PipelineKind>(kind)) {
    case PipelineKind::Gradient: return 1;
    case PipelineKind::SeedResample:
    case PipelineKind::SimpleFilter:
    case PipelineKind::Blur:
    case PipelineKind::RegionBlit:
    case PipelineKind::DropShadow:
    case PipelineKind::Glass:
    case PipelineKind::ImageEffects: return 2;
    case PipelineKind::MaskImage: return 3;
    default: return 0;
  }
}

void initialize_pipeline() {
  SharedObjects& s = shared();
  {
    std::lock_guard lock(s.mutex);
    // Runs even if the objects exist, so initializing again replaces them with objects of the
    // present device. The lock ends with this block because create_pipeline, which the builder
    // calls, takes the same mutex.
    make_shared_objects(s);
  }
  register_pipeline_builder();
}

// The builder ignores the render target layout it is given, since the config already carries the
// colour format, stencil format and sample count.
void register_pipeline_builder() {
  gfx::set_pipeline_create_function(gfx::ShaderType::Rml,
                                    [](std::span<const uint8_t> bytes, const gfx::RenderTargetLayout&) {
                                      PipelineConfig config;
                                      // Copying avoids relying on the alignment of the byte span,
                                      // and the smaller of the two sizes keeps the copy inside
                                      // both.
                                      std::memcpy(&config, bytes.data(), std::min(bytes.size(), sizeof(config)));
                                      gfx::CompiledPipeline out;
                                      out.main = create_pipeline(config);
                                      return out;
                                    });
}

void shutdown_pipeline() {
  SharedObjects& s = shared();
  std::lock_guard lock(s.mutex);
  s.common = {};
  s.image = {};
  s.uniform = {};
  s.sampler = {};
  // Lets a later ensure_shared make the objects anew instead of handing out the emptied ones.
  s.made = false;
}

gfx::BindGroupRef texture_bind_group_ref(const wgpu::TextureView& view) {
  WGPUBindGroupEntry entry{};
  entry.binding = 0;
  entry.textureView = view.Get();
  return buffer_group(shared().image, &entry, 1);
}

// Refers to the main uniform buffer. Whether the draw's data overflowed into another buffer is
// settled in render(), which then builds a different group.
gfx::BindGroupRef common_bind_group_ref() { return common_group_over(gfx::detail::resources().uniformBuffer.Get()); }

gfx::BindGroupRef uniform_bind_group_ref() { return uniform_group_over(gfx::detail::resources().uniformBuffer.Get()); }

uint32_t sampler_mode() { return webgpu::get_resampler() == SAMPLER_AREA ? 1u : 0u; }

// Builds a pipeline from the config alone. It may run on a worker thread, so it gets the layouts
// through ensure_shared. The shader modules and pipeline layout are released on return; WebGPU
// keeps what the pipeline still needs.
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config) {
  const SharedObjects& s = ensure_shared();
  const wgpu::ShaderModule vertex =
      wgpu::ShaderModule::Acquire(module(vertex_source(config.vertexLayout), "RmlUi Vertex Shader"));
  const wgpu::ShaderModule fragment =
      wgpu::ShaderModule::Acquire(module(fragment_source(config.kind), "RmlUi Fragment Shader"));

  // Starts from the common case of group 0 and one image; the codes of layout_groups replace group
  // 1 or add group 2.
  WGPUBindGroupLayout groups[3] = {s.common.Get(), s.image.Get(), nullptr};
  size_t groupCount = 2;
  switch (layout_groups(config.kind)) {
    case 1: groups[1] = s.uniform.Get(); break;
    case 2: groups[2] = s.uniform.Get(), groupCount = 3; break;
    case 3: groups[2] = s.image.Get(), groupCount = 3; break;
    default: break;
  }
  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.label = webgpu::string_view("RmlUi Pipeline Layout");
  layoutDesc.bindGroupLayoutCount = groupCount;
  layoutDesc.bindGroupLayouts = groups;
  const wgpu::PipelineLayout layout =
      wgpu::PipelineLayout::Acquire(api().wgpuDeviceCreatePipelineLayout(webgpu::device().Get(), &layoutDesc));

  // Colours are already multiplied by alpha, so the source counts in full and the target by one
  // minus alpha. Half-transparent red, stored as (0.5, 0, 0, 0.5), over opaque white gives (1,
  // 0.5, 0.5, 1).
  const WGPUBlendComponent premultiplied{WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
  const WGPUBlendState blend{premultiplied, premultiplied};
  // Position, colour and texture coordinate, 20 bytes a vertex, as the UI's geometry keeps them.
  const WGPUVertexAttribute attributes[3] = {{nullptr, WGPUVertexFormat_Float32x2, 0, 0},
                                             {nullptr, WGPUVertexFormat_Unorm8x4, 8, 2},
                                             {nullptr, WGPUVertexFormat_Float32x2, 12, 1}};
  // Memory order and shader locations differ: colour lies at byte 8 as location 2, the texture
  // coordinate at byte 12 as location 1. A change to Vertex has to be matched in the offsets and
  // the stride.
  WGPUVertexBufferLayout vertexBuffer{};
  vertexBuffer.stepMode = WGPUVertexStepMode_Vertex;
  vertexBuffer.arrayStride = 20;
  vertexBuffer.attributeCount = 3;
  vertexBuffer.attributes = attributes;

  WGPUDepthStencilState depthStencil{};
  // With StencilMode::None the pipeline declares no stencil and fits passes without one. Passes on
  // multisampled layers have a stencil attachment, so pipelines for them need one of the other
  // modes.
  const bool stencil = config.stencilMode != static_cast<uint32_t>(StencilMode::None);
  if (stencil) {
    // This starting state passes everywhere and writes nothing, which is what AlwaysKeep needs;
    // the cases below change just what differs.
    WGPUStencilFaceState face{WGPUCompareFunction_Always, WGPUStencilOperation_Keep, WGPUStencilOperation_Keep,
                              WGPUStencilOperation_Keep};
    switch (static_cast<StencilMode>(config.stencilMode)) {
      case StencilMode::EqualKeep: face.compare = WGPUCompareFunction_Equal; break;
      case StencilMode::ClipReplace: face.passOp = WGPUStencilOperation_Replace; break;
      // Adds one where the value equals the reference, which is how RenderToClipMask narrows the
      // mask by a level.
      case StencilMode::ClipIntersect:
        face.compare = WGPUCompareFunction_Equal;
        face.passOp = WGPUStencilOperation_IncrementClamp;
        break;
      default: break;
    }
    depthStencil.format = static_cast<WGPUTextureFormat>(config.stencilFormat);
    // Stencil8 has no depth part, so the depth fields stay undefined.
    depthStencil.depthWriteEnabled = WGPUOptionalBool_Undefined;
    depthStencil.depthCompare = WGPUCompareFunction_Undefined;
    // Both faces get the same state, so the winding of a clip shape does not change the mask.
    depthStencil.stencilFront = face;
    depthStencil.stencilBack = face;
    depthStencil.stencilReadMask = 0xFF;
    depthStencil.stencilWriteMask = 0xFF;
  }

  const std::string name = fmt::format("RmlUi Pipeline {}", config.kind);
  const bool geometry = config.vertexLayout == static_cast<uint32_t>(VertexLayoutKind::Geometry);
  // The parts point at locals of this function (name, blend, vertexBuffer, depthStencil), so the
  // pipeline has to be created before returning. A null blend state makes the draw overwrite the
  // target, and the fullscreen layout takes no vertex buffer.
  const webgpu::PipelineParts parts{
      .label = name,
      .layout = layout.Get(),
      .vertexModule = vertex.Get(),
      .vertexEntry = "main",
      .fragmentModule = fragment.Get(),
      .fragmentEntry = "main",
      .bufferCount = geometry ? 1u : 0u,
      .buffers = geometry ? &vertexBuffer : nullptr,
      .format = static_cast<WGPUTextureFormat>(config.colorFormat),
      .blend = config.blendMode == static_cast<uint32_t>(BlendMode::Premultiplied) ? &blend : nullptr,
      .writeMask = config.colorWriteMask,
      .frontFace = WGPUFrontFace_CW,
      .depthStencil = stencil ? &depthStencil : nullptr,
      .sampleCount = config.sampleCount};
  return wgpu::RenderPipeline::Acquire(webgpu::create_render_pipeline(webgpu::device().Get(), parts));
}

// The config's bytes are the whole of what the builder receives, so whatever is to change a
// pipeline must be a field of PipelineConfig.
gfx::PipelineRef find_pipeline(const PipelineConfig& config) {
  return gfx::find_ui_pipeline(gfx::config_bytes(config));
}

void push_draw(const DrawData& data) {
  DrawData recorded = data;
  // Taken while recording, because the spill state belongs to the moment the draw's ranges were
  // pushed; by the time render() runs, recording has moved on.
  recorded.spillState = gfx::detail::current_spill_state();
  gfx::push_draw_command(&render_command, &recorded, sizeof(recorded));
}

// Encodes one recorded draw. If its pipeline or the common group cannot be had, the draw is
// skipped, since WebGPU would reject it without them.
void render(const DrawData& data, WGPURenderPassEncoder pass) {
  if (!gfx::bind_pipeline(data.pipeline, pass)) return;
  const webgpu::Api& a = api();
  const gfx::detail::Resources& res = gfx::detail::resources();
  WGPUBuffer uniforms = res.uniformBuffer.Get();
  WGPUBuffer vertices = res.vertexBuffer.Get();
  WGPUBuffer indices = res.indexBuffer.Get();
  gfx::detail::FramePacket* packet = gfx::detail::encoding_packet();
  // Replaces the three buffers together, because the draw's uniform, vertex and index offsets then
  // refer to the overflow buffers.
  if (data.spillState != 0 && packet != nullptr) {
    const gfx::detail::SpillBuffers spill = gfx::detail::spill_buffers(*packet, data.spillState);
    uniforms = spill.uniforms, vertices = spill.verts, indices = spill.indices;
  }
  // Draws recorded after a region spilled read every range from the overflow buffers.
  const bool shared = uniforms == res.uniformBuffer.Get();
  const wgpu::BindGroup common = gfx::find_bind_group(shared ? common_bind_group_ref() : common_group_over(uniforms));
  if (!common) return;
  const uint32_t commonOffset = data.uniformRange.offset;
  a.wgpuRenderPassEncoderSetBindGroup(pass, 0, common.Get(), 1, &commonOffset);
  const auto extra_group = [&](uint32_t index, gfx::BindGroupRef ref, uint32_t offset, uint32_t bit) {
    // A reference of 0 means the draw has no such group, as for geometry without effect uniforms.
    if (ref == 0) return;
    const bool dynamic = (data.dynamicBindGroupMask & bit) != 0;
    // The recorded group points at the main buffer, so an overflowed draw gets the same window
    // over the overflow buffer. That works because a dynamic bit marks a group made with the
    // uniform layout; image groups are left as recorded.
    if (dynamic && !shared) ref = uniform_group_over(uniforms);
    const wgpu::BindGroup group = gfx::find_bind_group(ref);
    if (!group) return;
    a.wgpuRenderPassEncoderSetBindGroup(pass, index, group.Get(), dynamic ? 1 : 0, dynamic ? &offset : nullptr);
  };
  extra_group(1, data.bindGroup1, data.bindGroup1DynamicOffset, DynamicGroup1);
  extra_group(2, data.bindGroup2, data.bindGroup2DynamicOffset, DynamicGroup2);
  // The constant stays set for later draws of the pass, so a draw that leaves the flag at 0
  // inherits the one before.
  if (data.hasBlendConstant != 0) {
    const WGPUColor constant{data.blendConstant[0], data.blendConstant[1], data.blendConstant[2],
                             data.blendConstant[3]};
    a.wgpuRenderPassEncoderSetBlendConstant(pass, &constant);
  }
  // Set for each draw, because the encoder keeps the previous draw's reference and the clip test
  // compares against it.
  a.wgpuRenderPassEncoderSetStencilReference(pass, data.stencilRef);
  if (data.drawKind == static_cast<uint32_t>(DrawKind::Fullscreen)) {
    a.wgpuRenderPassEncoderDraw(pass, data.vertexCount, 1, 0, 0);
    return;
  }
  // The buffers are bound at the draw's own ranges, so its indices count from 0 and the draw needs
  // no base vertex.
  a.wgpuRenderPassEncoderSetVertexBuffer(pass, 0, vertices, data.vertexRange.offset, data.vertexRange.size);
  a.wgpuRenderPassEncoderSetIndexBuffer(pass, indices, WGPUIndexFormat_Uint32, data.indexRange.offset,
                                        data.indexRange.size);
  a.wgpuRenderPassEncoderDrawIndexed(pass, data.indexCount, 1, 0, 0, 0);
}

// The payload is the byte copy made by push_draw, so DrawData has to stay copyable as plain bytes.
// It is copied out rather than cast, which makes its alignment irrelevant.
void render_command(const void* payload, WGPURenderPassEncoder pass, const gfx::detail::RenderPass&) {
  DrawData data;
  std::memcpy(&data, payload, sizeof(data));
  render(data, pass);
}

}  // namespace doredo::rmlui
