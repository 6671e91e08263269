// The panel's renderer on the platform's device: one pipeline, vertex, index and uniform
// buffers that grow as frames need, and a registry of the panel's textures by id. The
// SDL3 back end brings its events; Dear ImGui's own WebGPU back end calls the WebGPU
// functions by name, which the platform's run-time loading of Dawn rules out.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "doredo/gfx/frame.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "imgui_frozen.hpp"

namespace doredo::imgui {

// Turns a frozen Dear ImGui frame into WebGPU commands. Textures enter a registry through
// create_texture or apply, and draw finds them there by the id stored in each draw command. Draw
// builds the pipeline when it is absent or the surface format has changed, copies the lists into
// one of three rotating buffer sets, then encodes the commands. Texture operations of a frame must
// be applied before it is drawn, because a command whose id is not registered is skipped. One
// State object holds everything, and its mutex guards the registry and the id counter.
DrawData::Impl::~Impl() = default;

namespace renderer {
namespace {

using webgpu::api;

// The binding numbers must match make_layouts, and the vertex locations must match the attributes
// in make_pipeline. Group 0 holds what is constant for a frame and group 1 the picture, so a
// change of texture rebinds group 1 alone.
constexpr const char* kShader = R"(
struct Uniforms { mvp: mat4x4f };
@group(0) @binding(0) var<uniform> u: Uniforms;
@group(0) @binding(1) var s: sampler;
@group(1) @binding(0) var t: texture_2d<f32>;
struct VertexOut { @builtin(position) position: vec4f, @location(0) color: vec4f, @location(1) uv: vec2f };
@vertex
fn vs_main(@location(0) position: vec2f, @location(1) uv: vec2f, @location(2) color: vec4f) -> VertexOut {
  var out: VertexOut;
  out.position = u.mvp * vec4f(position, 0.0, 1.0);
  out.color = color;
  out.uv = uv;
  return out;
}
@fragment
fn fs_main(in: VertexOut) -> @location(0) vec4f { return in.color * textureSample(t, s, in.uv); }
)";

// Copying a Texture copies reference-counted handles, not pixels. A copy therefore keeps the GPU
// objects alive after the registry entry is gone, which apply relies on. The sides are kept to
// check update rectangles.
struct Texture {
  wgpu::Texture texture;
  wgpu::TextureView view;
  wgpu::BindGroup group;
  int width = 0, height = 0;
};

// The buffers of one draw call. The common bind group refers to the uniform buffer, so it has to
// be rebuilt when that buffer is replaced; vertices and indices are bound directly and may grow
// without touching it.
struct BufferSet {
  wgpu::Buffer vertices, indices, uniforms;
  uint64_t vertexSize = 0, indexSize = 0;
  wgpu::BindGroup common;
};

struct State {
  std::mutex mutex;  // the texture registry: textures are made on both threads
  std::unordered_map<uint64_t, Texture> textures;
  // Counting starts at 1, so 0 is never handed out at the start and can stand for no texture.
  // Shutdown does not reset it, so a stale id cannot match a texture made later.
  uint64_t nextId = 1;
  wgpu::RenderPipeline pipeline;
  WGPUTextureFormat format = WGPUTextureFormat_Undefined;
  wgpu::BindGroupLayout commonLayout, imageLayout;
  wgpu::Sampler sampler;
  // Queue writes take effect before the next submission, not at their place in the pass. With
  // three sets, up to three draws can be encoded before one submission without a later one
  // overwriting the data of an earlier one.
  BufferSet sets[3];
  uint32_t nextSet = 0;
};
// The object is allocated once and never deleted, so no destructor releases GPU handles during
// process exit; shutdown releases them instead.
State& state() {
  static auto* s = new State;
  return *s;
}

// WGPU_STRLEN tells WebGPU to measure the text itself, so it must be null-terminated.
WGPUStringView label(const char* text) { return {text, WGPU_STRLEN}; }

// The common layout doubles as the sign that all three shared objects exist. They are made
// together here and cleared together in shutdown, so a later call makes them afresh.
void make_layouts(State& s) {
  if (s.commonLayout) return;
  WGPUBindGroupLayoutEntry common[2]{};
  common[0].binding = 0;
  common[0].visibility = WGPUShaderStage_Vertex;
  common[0].buffer.type = WGPUBufferBindingType_Uniform;
  common[1].binding = 1;
  common[1].visibility = WGPUShaderStage_Fragment;
  common[1].sampler.type = WGPUSamplerBindingType_Filtering;
  WGPUBindGroupLayoutDescriptor desc{};
  desc.label = label("imgui common layout");
  desc.entryCount = 2;
  desc.entries = common;
  s.commonLayout = wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(webgpu::device().Get(), &desc));
  WGPUBindGroupLayoutEntry image{};
  image.binding = 0;
  image.visibility = WGPUShaderStage_Fragment;
  image.texture.sampleType = WGPUTextureSampleType_Float;
  image.texture.viewDimension = WGPUTextureViewDimension_2D;
  desc.label = label("imgui image layout");
  desc.entryCount = 1;
  desc.entries = &image;
  s.imageLayout = wgpu::BindGroupLayout::Acquire(api().wgpuDeviceCreateBindGroupLayout(webgpu::device().Get(), &desc));
  WGPUSamplerDescriptor sampler{};
  sampler.label = label("imgui sampler");
  sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = WGPUAddressMode_ClampToEdge;
  sampler.magFilter = sampler.minFilter = WGPUFilterMode_Linear;
  sampler.mipmapFilter = WGPUMipmapFilterMode_Linear;
  sampler.lodMaxClamp = 32.0f;
  sampler.maxAnisotropy = 1;
  s.sampler = wgpu::Sampler::Acquire(api().wgpuDeviceCreateSampler(webgpu::device().Get(), &sampler));
}

// Rebuilding replaces the pipeline but keeps the layouts, so bind groups made earlier still fit
// the new one.
void make_pipeline(State& s, WGPUTextureFormat format) {
  make_layouts(s);
  const wgpu::ShaderModule module =
      wgpu::ShaderModule::Acquire(webgpu::create_wgsl_module(webgpu::device().Get(), kShader, "imgui shader"));
  // The position in this array is the group number in the shader: 0 for uniforms and sampler, 1
  // for the picture.
  WGPUBindGroupLayout layouts[2] = {s.commonLayout.Get(), s.imageLayout.Get()};
  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.label = label("imgui pipeline layout");
  layoutDesc.bindGroupLayoutCount = 2;
  layoutDesc.bindGroupLayouts = layouts;
  const wgpu::PipelineLayout layout =
      wgpu::PipelineLayout::Acquire(api().wgpuDeviceCreatePipelineLayout(webgpu::device().Get(), &layoutDesc));
  // The offsets follow ImDrawVert: position at byte 0, texture coordinates at 8 and the packed
  // colour at 16. Unorm8x4 turns each colour byte into 0 to 1, so 255 reaches the shader as 1.0.
  const WGPUVertexAttribute attributes[3] = {{nullptr, WGPUVertexFormat_Float32x2, 0, 0},
                                             {nullptr, WGPUVertexFormat_Float32x2, 8, 1},
                                             {nullptr, WGPUVertexFormat_Unorm8x4, 16, 2}};
  WGPUVertexBufferLayout buffer{};
  buffer.stepMode = WGPUVertexStepMode_Vertex;
  buffer.arrayStride = sizeof(ImDrawVert);
  buffer.attributeCount = 3;
  buffer.attributes = attributes;
  // Dear ImGui's colours and pictures are straight alpha.
  const WGPUBlendState blend{{WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha},
                             {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha}};
  const webgpu::PipelineParts parts{.label = "imgui pipeline",
                                    .layout = layout.Get(),
                                    .vertexModule = module.Get(),
                                    .bufferCount = 1,
                                    .buffers = &buffer,
                                    .format = format,
                                    .blend = &blend};
  s.pipeline = wgpu::RenderPipeline::Acquire(webgpu::create_render_pipeline(webgpu::device().Get(), parts));
  // Draw compares this with the current surface format to decide whether the pipeline still fits.
  s.format = format;
}

// The rows must be tightly packed, w * 4 bytes each, and the rectangle must lie inside the
// texture; the callers ensure the latter. The queue copies the pixels before returning, so the
// caller may free them at once.
void upload(const Texture& tex, int x, int y, int w, int h, const uint8_t* rgba) {
  WGPUTexelCopyTextureInfo dst{tex.texture.Get(), 0, {uint32_t(x), uint32_t(y), 0}, WGPUTextureAspect_All};
  WGPUTexelCopyBufferLayout layout{0, uint32_t(w) * 4, uint32_t(h)};
  const WGPUExtent3D size{uint32_t(w), uint32_t(h), 1};
  api().wgpuQueueWriteTexture(webgpu::queue().Get(), &dst, rgba, size_t(w) * h * 4, &layout, &size);
}

// Growth replaces the buffer and loses its contents, so callers write everything again afterwards.
// Half as much again is reserved to avoid a new buffer for each small increase: 5004 bytes needed
// gives 7506, rounded up to 7508, and small requests get 4096.
void ensure_buffer(wgpu::Buffer& buffer, uint64_t& capacity, uint64_t needed, WGPUBufferUsage usage, const char* name) {
  if (buffer && capacity >= needed) return;
  capacity = std::max<uint64_t>(needed + needed / 2, 4096);
  capacity = (capacity + 3) / 4 * 4;
  WGPUBufferDescriptor desc{};
  desc.label = label(name);
  desc.usage = usage | WGPUBufferUsage_CopyDst;
  desc.size = capacity;
  buffer = wgpu::Buffer::Acquire(api().wgpuDeviceCreateBuffer(webgpu::device().Get(), &desc));
}

}  // namespace

uint32_t max_texture_side() {
  const uint32_t limit = gfx::detail::resources().limits.maxTextureDimension2D;
  // A reported limit of 0 would reject every texture, so 8192, the WebGPU default, takes its
  // place.
  return limit != 0 ? limit : 8192u;
}

uint64_t next_texture_id() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.nextId++;
}

// The GPU objects are built and filled before the lock is taken, so other threads never find a
// half-made entry and wait only for the insertion. An id already present gets the new texture.
// Null pixels leave the texture at WebGPU's initial zeros, and sides of 0 or less, or past the
// limit, return false.
bool create_texture(uint64_t id, int width, int height, const uint8_t* rgba) {
  State& s = state();
  const uint32_t limit = max_texture_side();
  if (width <= 0 || height <= 0 || uint32_t(width) > limit || uint32_t(height) > limit) return false;
  make_layouts(s);
  Texture tex;
  WGPUTextureDescriptor desc{};
  desc.label = label("imgui texture");
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {uint32_t(width), uint32_t(height), 1};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  desc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  tex.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(webgpu::device().Get(), &desc));
  WGPUTextureViewDescriptor viewDesc{};
  viewDesc.label = label("imgui texture view");
  viewDesc.format = WGPUTextureFormat_RGBA8Unorm;
  viewDesc.dimension = WGPUTextureViewDimension_2D;
  viewDesc.mipLevelCount = 1;
  viewDesc.arrayLayerCount = 1;
  viewDesc.aspect = WGPUTextureAspect_All;
  tex.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(tex.texture.Get(), &viewDesc));
  WGPUBindGroupEntry entry{};
  entry.binding = 0;
  entry.textureView = tex.view.Get();
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.label = label("imgui texture bind group");
  groupDesc.layout = s.imageLayout.Get();
  groupDesc.entryCount = 1;
  groupDesc.entries = &entry;
  tex.group = wgpu::BindGroup::Acquire(api().wgpuDeviceCreateBindGroup(webgpu::device().Get(), &groupDesc));
  tex.width = width, tex.height = height;
  if (rgba != nullptr) upload(tex, 0, 0, width, height, rgba);
  std::lock_guard lock(s.mutex);
  s.textures[id] = std::move(tex);
  return true;
}

// Operations run in list order, so an update can follow the creation of its texture in the same
// list.
void apply(const std::vector<TextureOp>& ops) {
  State& s = state();
  for (const TextureOp& op : ops) {
    switch (op.kind) {
      case TextureOp::Kind::Create:
        create_texture(op.id, op.width, op.height, op.pixels.empty() ? nullptr : op.pixels.data());
        break;
      case TextureOp::Kind::Update: {
        Texture tex;
        {
          std::lock_guard lock(s.mutex);
          const auto it = s.textures.find(op.id);
          if (it == s.textures.end()) break;
          // The copied handles keep the texture alive, so the upload can run without the lock even
          // if another thread erases the entry.
          tex = it->second;
        }
        // A rectangle that leaves the texture, or has fewer pixels than it claims, is dropped: for
        // a 256-wide texture, x = 250 with w = 10 reaches 260 and is skipped.
        if (op.x >= 0 && op.y >= 0 && op.w > 0 && op.h > 0 && op.x + op.w <= tex.width && op.y + op.h <= tex.height &&
            op.pixels.size() >= size_t(op.w) * op.h * 4) {
          upload(tex, op.x, op.y, op.w, op.h, op.pixels.data());
        }
        break;
      }
      case TextureOp::Kind::Destroy: {
        std::lock_guard lock(s.mutex);
        s.textures.erase(op.id);
        break;
      }
    }
  }
}

// Layouts, textures and buffers stay, since none of them depends on the pipeline.
void invalidate() {
  State& s = state();
  s.pipeline = {};
}

void shutdown() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.textures.clear();
  s.pipeline = {};
  for (BufferSet& set : s.sets) set = BufferSet{};
  s.commonLayout = {};
  s.imageLayout = {};
  s.sampler = {};
}

void draw(WGPURenderPassEncoder pass, const ImDrawData& data) {
  State& s = state();
  const WGPUTextureFormat format = webgpu::graphics_config().surfaceConfiguration.format;
  // This comes before the test for an empty frame, so such a frame also gets the pipeline ready.
  // It also guarantees that the layouts and sampler used below exist.
  if (!s.pipeline || s.format != format) make_pipeline(s, format);
  if (data.TotalVtxCount == 0 || data.TotalIdxCount == 0) return;
  const webgpu::Api& a = api();
  BufferSet& set = s.sets[s.nextSet];
  s.nextSet = (s.nextSet + 1) % 3;
  const uint64_t vertexBytes = uint64_t(data.TotalVtxCount) * sizeof(ImDrawVert);
  // WebGPU requires buffer writes in multiples of 4 bytes. One triangle of 16-bit indices takes 6
  // bytes and is padded to 8.
  const uint64_t indexBytes = (uint64_t(data.TotalIdxCount) * sizeof(ImDrawIdx) + 3) / 4 * 4;
  ensure_buffer(set.vertices, set.vertexSize, vertexBytes, WGPUBufferUsage_Vertex, "imgui vertex buffer");
  ensure_buffer(set.indices, set.indexSize, indexBytes, WGPUBufferUsage_Index, "imgui index buffer");
  if (!set.uniforms) {
    // The capacity can be discarded because the uniform data stays at 64 bytes and the buffer
    // never has to grow.
    uint64_t capacity = 0;
    ensure_buffer(set.uniforms, capacity, 64, WGPUBufferUsage_Uniform, "imgui uniform buffer");
    set.common = {};
  }
  if (!set.common) {
    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].buffer = set.uniforms.Get();
    entries[0].size = 64;
    entries[1].binding = 1;
    entries[1].sampler = s.sampler.Get();
    WGPUBindGroupDescriptor desc{};
    desc.label = label("imgui common bind group");
    desc.layout = s.commonLayout.Get();
    desc.entryCount = 2;
    desc.entries = entries;
    set.common = wgpu::BindGroup::Acquire(a.wgpuDeviceCreateBindGroup(webgpu::device().Get(), &desc));
  }
  // All lists are joined so that one write per buffer suffices. The sizes come from the frame's
  // totals, which must equal the sums over its lists, or the copies below would run past the end.
  std::vector<uint8_t> vertices(vertexBytes), indices(indexBytes, 0);
  size_t vAt = 0, iAt = 0;
  for (const ImDrawList* list : data.CmdLists) {
    std::memcpy(vertices.data() + vAt, list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    std::memcpy(indices.data() + iAt, list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    vAt += size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert);
    iAt += size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
  }
  a.wgpuQueueWriteBuffer(webgpu::queue().Get(), set.vertices.Get(), 0, vertices.data(), vertices.size());
  a.wgpuQueueWriteBuffer(webgpu::queue().Get(), set.indices.Get(), 0, indices.data(), indices.size());
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  // Column by column, this maps display coordinates to clip space with y turned over. For a
  // display of 800 x 600 at the origin, x scales by 0.0025 and shifts by -1, y scales by -1/300
  // and shifts by 1, so (0, 0) lands at (-1, 1) and (800, 600) at (1, -1).
  const float mvp[16] = {2.0f / (r - l),    0,    0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 0.5f, 0, (r + l) / (l - r),
                         (t + b) / (b - t), 0.5f, 1};
  a.wgpuQueueWriteBuffer(webgpu::queue().Get(), set.uniforms.Get(), 0, mvp, sizeof(mvp));

  const float fbW = data.DisplaySize.x * data.FramebufferScale.x, fbH = data.DisplaySize.y * data.FramebufferScale.y;
  if (fbW <= 0 || fbH <= 0) return;
  a.wgpuRenderPassEncoderSetPipeline(pass, s.pipeline.Get());
  a.wgpuRenderPassEncoderSetVertexBuffer(pass, 0, set.vertices.Get(), 0, vertexBytes);
  a.wgpuRenderPassEncoderSetIndexBuffer(
      pass, set.indices.Get(), sizeof(ImDrawIdx) == 2 ? WGPUIndexFormat_Uint16 : WGPUIndexFormat_Uint32, 0, indexBytes);
  a.wgpuRenderPassEncoderSetBindGroup(pass, 0, set.common.Get(), 0, nullptr);
  a.wgpuRenderPassEncoderSetViewport(pass, 0, 0, fbW, fbH, 0, 1);
  // Offsets in a command count from the start of its own list, so the sizes of the lists before it
  // are added. After a list of 100 vertices and 150 indices, a command with IdxOffset 30 starts at
  // index 180 with base vertex 100. The lists must be walked in the order they were copied.
  uint32_t vertexBase = 0, indexBase = 0;
  for (const ImDrawList* list : data.CmdLists) {
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      // Clip rectangles are in display units and the scissor is in pixels inside the target. At
      // scale 2 with the display at the origin, a rectangle from (-5, 10) to (50, 40) becomes x 0
      // to 100 and y 20 to 80. The clamp also keeps negative values out of the unsigned conversion
      // below.
      const float x0 = std::max(0.0f, (cmd.ClipRect.x - l) * data.FramebufferScale.x);
      const float y0 = std::max(0.0f, (cmd.ClipRect.y - t) * data.FramebufferScale.y);
      const float x1 = std::min(fbW, (cmd.ClipRect.z - l) * data.FramebufferScale.x);
      const float y1 = std::min(fbH, (cmd.ClipRect.w - t) * data.FramebufferScale.y);
      if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
      wgpu::BindGroup group;
      {
        std::lock_guard lock(s.mutex);
        // The id is read directly from the reference, which relies on the frozen lists holding
        // resolved ids.
        const auto it = s.textures.find(static_cast<uint64_t>(cmd.TexRef._TexID));
        if (it != s.textures.end()) group = it->second.group;
      }
      if (!group) continue;
      a.wgpuRenderPassEncoderSetBindGroup(pass, 1, group.Get(), 0, nullptr);
      a.wgpuRenderPassEncoderSetScissorRect(pass, uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0), uint32_t(y1 - y0));
      a.wgpuRenderPassEncoderDrawIndexed(pass, cmd.ElemCount, 1, indexBase + cmd.IdxOffset,
                                         int32_t(vertexBase + cmd.VtxOffset), 0);
    }
    vertexBase += uint32_t(list->VtxBuffer.Size);
    indexBase += uint32_t(list->IdxBuffer.Size);
  }
}

}  // namespace renderer
}  // namespace doredo::imgui
