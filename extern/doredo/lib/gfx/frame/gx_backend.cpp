/*
 * Joins the GX layer to the frame code: its draws and frame-buffer copies become records in the
 * frame being recorded, and the draw records are later played into a render pass. The draw backend
 * builds up one draw at a time in its members, from pipeline config to shader info to uniform
 * block, until the record is pushed. A refused data push marks the record as dropped, and the
 * render function at the end skips it. That function also chooses between the shared buffers and a
 * frame's overflow buffers. Installing puts the backends and hooks in place, and uninstalling
 * restores the backends that were set before.
 */
#include "doredo/gfx/gx_backend.hpp"

#include <cstring>
#include <vector>

#include "doredo/gfx/encoding.hpp"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/resource_cache.hpp"
#include "doredo/gfx/smooth_camera.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_replacement.hpp"
#include "doredo/gx/texture_keys.hpp"
#include "doredo/gx/copy_tex.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/gx/shader.hpp"
#include "doredo/gx/shader_info.hpp"
#include "doredo/gx/texture.hpp"
#include "doredo/gx/ubershader.hpp"
#include "doredo/gx/viewport.hpp"
#include "doredo/webgpu/api.hpp"

namespace doredo::gfx {
namespace {

using namespace webgpu;

// Holds the state of the draw being built, so the order of calls matters: populate_pipeline_config
// first, then build_shader_info, then build_uniform, and push_draw_command last. Methods that take
// a DrawShaderInfo may still read the fuller m_info instead. There is no lock around this state.
class FrameDrawBackend final : public gx::DrawBackend {
 public:
  void populate_pipeline_config(uint8_t prim, uint8_t fmt) override {
    // Starts from a fresh config because its bytes are what the pipeline lookup receives: a field
    // left over from the last draw would ask for another pipeline.
    m_config = gx::PipelineConfig{};
    gx::populate_pipeline_config(m_config, prim, fmt);
  }
  bool fog_range_enabled() override { return m_config.shaderConfig.fogRangeEnabled != 0; }
  gx::DrawShaderInfo build_shader_info() override {
    // The full info stays in m_info for build_uniform, while the caller gets just the three fields
    // it needs.
    m_info = gx::build_shader_info(m_config.shaderConfig);
    return {m_info.uber, m_info.sampledTextures, m_info.sampledIndTextures};
  }
  // Returns 0 outside a frame. The render target layout goes into the lookup beside the config, so
  // the same GX state drawn to a target of another layout is a separate request.
  PipelineRef pipeline_ref() override {
    if (detail::recording_packet() == nullptr) return 0;
    return find_pipeline(ShaderType::GX, config_bytes(m_config), get_render_target_layout(),
                         gx::g_gxState.drawsBlocking);
  }
  // The ubershader stands in for a specialised pipeline that is not compiled yet (or for
  // every eligible state, as its mode says): the config becomes the shared one, its program
  // the encoding of the state it replaces.
  bool uber_enabled() override { return gx::uber_enabled(); }
  bool uber_hybrid() override { return gx::uber_hybrid(); }
  bool uber_eligible() override { return gx::uber_eligible(m_config.shaderConfig); }
  // The first argument is not used, since the lookup works from the config bytes. Outside a frame
  // it returns false and leaves ref alone.
  bool find_pipeline_if_ready(uint64_t, PipelineRef& ref) override {
    if (detail::recording_packet() == nullptr) return false;
    return gfx::find_pipeline_if_ready(config_bytes(m_config), get_render_target_layout(), ref);
  }
  void uber_convert() override {
    // The program must be encoded first, while the config still describes the real state; the next
    // two calls turn it into the shared one. m_info is not updated here and describes the
    // converted config only after another build_shader_info.
    gx::uber_encode_program(m_config.shaderConfig);
    gx::uber_normalize(m_config.shaderConfig);
    gx::uber_canonicalize_state(m_config);
  }
  uint32_t uber_texture_mask() override { return gx::uber_texture_mask(); }
  // Fills the block from m_info, not from the argument, so build_shader_info must have run for
  // this draw. The result goes through note, and a refused push therefore drops the draw.
  Range build_uniform(const gx::DrawShaderInfo&) override {
    // Clearing keeps the capacity, so later draws can usually fill the vector without an
    // allocation.
    m_uniform.clear();
    m_uniform.reserve(m_info.uniformSize);
    const gx::UniformOffsets offsets = gx::fill_uniform(m_uniform, m_info, gx::g_gxState, gx::uber_program().data());
    const Range range = note(push_uniform(m_uniform.data(), m_uniform.size()), m_uniform.size());
    // The smoothing code needs to find the projection, matrices and colours inside the block, so
    // it gets their offsets along with the bytes.
    if (keep_steps()) {
      vask_smooth_uniform(range, m_uniform.data(), m_uniform.size(), m_info.uniformSize, offsets.projAt,
                          offsets.postMtxAt, offsets.color);
    }
    return range;
  }

  uint64_t current_bind_generation() override { return gx::texture::current_bind_generation(); }
  void resolve_sampled_textures(const gx::DrawShaderInfo& info) override { gx::resolve_sampled_textures(info); }
  // Each sampled map's texture with the sampler its object describes; maps that are not
  // sampled, or have no texture, get the 1x1 empty texture.
  gx::GXBindGroups build_bind_groups(const gx::DrawShaderInfo& info) override {
    // A draw that samples nothing gets no group, and the renderer then leaves group 2 unset. An
    // ubershader draw gets a full group even when it samples no map.
    if (!info.ubershader && info.sampledTextures == 0 && info.sampledIndTextures == 0) {
      return {};
    }
    // Two entries for each of the eight maps, the texture at 2 * i and the sampler at 2 * i + 1:
    // map 3 uses bindings 6 and 7. WebGPU wants an entry for every binding in the layout, so
    // unused ones are filled too.
    WGPUBindGroupEntry entries[16]{};
    for (uint32_t i = 0; i < 8; ++i) {
      entries[2 * i].binding = 2 * i;
      entries[2 * i].textureView = gx::empty_texture_view().Get();
      entries[2 * i + 1].binding = 2 * i + 1;
      entries[2 * i + 1].sampler = gx::empty_sampler().Get();
      const gx::TextureBind& bind = gx::g_gxState.textures[i];
      // With sampledTextures 0b101, maps 0 and 2 go on to their own texture and the others keep
      // the empty one set above.
      if ((info.sampledTextures & (1u << i)) == 0 || !bind.ref || !bind.ref->sampleTextureView) continue;
      entries[2 * i].textureView = bind.ref->sampleTextureView.Get();
      // The sampler cache keeps every sampler for the whole run, so the raw handle stays valid.
      entries[2 * i + 1].sampler = sampler_ref(bind.get_descriptor()).Get();
    }
    WGPUBindGroupDescriptor desc{};
    desc.label = {"GX Texture Bind Group", WGPU_STRLEN};
    desc.layout = gx::texture_bind_group_layout().Get();
    desc.entryCount = 16;
    desc.entries = entries;
    return {bind_group_ref(desc)};
  }

  void evict_texture_object(uint32_t id) override { gx::evict_texture_object(id); }
  void evict_copy_texture(const void* dest) override { gx::evict_copy_texture(dest); }
  void evict_tlut_object(uint32_t id) override { gx::evict_tlut_object(id); }
  void invalidate_bindings() override { gx::texture::invalidate_bindings(); }
  void queue_palette_conv(const tex_palette_conv::ConvRequest& request) override {
    // Outside a frame the request is dropped.
    if (detail::recording_packet() != nullptr) gfx::queue_palette_conv(request);
  }

  Range push_verts(const uint8_t* data, size_t length, size_t alignment) override {
    return note(gfx::push_verts(data, length, alignment), length);
  }
  Range push_indices(const uint8_t* data, size_t length, size_t alignment) override {
    return note(gfx::push_indices(data, length, alignment), length);
  }
  Range push_storage(const uint8_t* data, size_t length) override {
    return note(gfx::push_storage(data, length), length);
  }
  uint64_t render_target_layout_key() override {
    // 0 stands for no layout, either because no frame is being recorded or because the capture is
    // not active.
    return detail::recording_packet() != nullptr && readback_capture().active ? get_render_target_layout().key : 0;
  }
  uint32_t render_target_width() override { return get_render_target_size().width; }
  uint32_t current_frame() override { return gfx::current_frame(); }
  // Offers the last GX draw for merging and remembers it in m_offered, so that pushes made for the
  // merge update its spill state and dropped mark. The pointer is forgotten at the next
  // push_draw_command. Null means there is nothing to merge into.
  gx::DrawData* get_last_draw_command() override {
    auto* record = static_cast<GxDrawRecord*>(get_last_draw_payload(&gx_render_encoder));
    m_offered = record;
    return record != nullptr ? &record->data : nullptr;
  }
  // Finishes the draw: pushes its immediates, stamps the record and queues it for
  // gx_render_encoder. The immediates do not pass through note, as a refusal is written straight
  // into this record.
  void push_draw_command(const gx::DrawData& data) override {
    GxDrawRecord record;
    record.data = data;
    const Range imm =
        gfx::push_uniform(reinterpret_cast<const uint8_t*>(&data.immediateData), sizeof(data.immediateData));
    record.immediateOffset = imm.offset;
    // Dropped if an earlier push for this draw was refused, or if the immediates just now were.
    record.dropped = (m_dropNext || imm.size == 0) ? 1 : 0;
    // Read after the immediates are pushed, because that push can itself spill and the record must
    // name the state that holds its bytes.
    record.spillState = detail::current_spill_state();
    // The refusal has been charged to this record; left set, it would drop the next draw as well.
    m_dropNext = false;
    m_offered = nullptr;
    gfx::push_draw_command(&gx_render_encoder, &record, sizeof(record));
  }
  void increment_merged_draw_count() override { detail::increment_merged_draw_count(); }
  bool keep_steps() override { return gfx::keep_steps(); }
  bool vask_draw_log_on() override { return gfx::vask_draw_log_on(); }
  void vask_draw_log(const char* what) override { gfx::vask_draw_log(what); }
  void vask_smooth_camera(uint64_t id, int32_t renderPass, const float* view, const float* interest) override {
    gfx::vask_smooth_camera(id, renderPass, view, interest);
  }
  void vask_smooth_model(uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots) override {
    gfx::vask_smooth_model(jobj, pobj, root, slots);
  }
  void vask_smooth_particle(uint64_t particle, uint32_t guard, uint32_t life) override {
    gfx::vask_smooth_particle(particle, guard, life);
  }
  void vask_smooth_2d(uint32_t kind, uint32_t variant, uint32_t id, float value) override {
    gfx::vask_smooth_2d(kind, variant, id, value);
  }
  bool vask_smooth_particle_active() override { return gfx::vask_smooth_particle_active(); }
  void vask_smooth_particle_vertices(const uint8_t* data, uint32_t vtxCount, uint32_t vtxSize, bool plain) override {
    gfx::vask_smooth_particle_vertices(data, vtxCount, vtxSize, plain);
  }
  void vask_smooth_particle_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length,
                                  const VaskSmooth2DLayout& layout) override {
    gfx::vask_smooth_particle_chunk(data, vtxOffset, length, layout);
  }
  bool vask_smooth_2d_active() override { return gfx::vask_smooth_2d_active(); }
  bool vask_smooth_2d_vertex_mode() override { return gfx::vask_smooth_2d_vertex_mode(); }
  void vask_smooth_2d_vertices(float minX, float maxX, bool ok) override {
    gfx::vask_smooth_2d_vertices(minX, maxX, ok);
  }
  void vask_smooth_2d_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length,
                            const VaskSmooth2DLayout& layout) override {
    gfx::vask_smooth_2d_chunk(data, vtxOffset, length, layout);
  }
  gx::ReadbackTarget readback_target() override {
    const ReadbackCapture capture = readback_capture();
    return {capture.active, capture.offscreen, capture.width, capture.height};
  }
  // Does not pass through note, unlike the other pushes here: a refusal shows only as an empty
  // range, and no draw is marked.
  Range push_uniform(const uint8_t* data, size_t length) override { return gfx::push_uniform(data, length); }
  bool push_readback_op(std::shared_ptr<readback::Job> job, bool efbSource) override {
    return gfx::push_readback_op(std::move(job), efbSource);
  }
  void begin_offscreen(uint32_t width, uint32_t height) override { gfx::begin_offscreen(width, height); }
  void end_offscreen() override { gfx::end_offscreen(); }

  // Given both when a draw is pushed and when the last one is asked for, so the two calls must
  // name the same function.
  static void gx_render_encoder(const void* payload, WGPURenderPassEncoder pass, const detail::RenderPass& rp) {
    gx::render(payload, pass, rp);
  }

 private:
  // A refused push leaves the draw that needed it without its bytes: that draw (the next
  // one, or the one being merged into) is recorded but skipped when encoded. A draw being
  // merged into may see its new bytes spill, so it takes the newest spill state.
  Range note(Range range, size_t length) {
    if (m_offered != nullptr) m_offered->spillState = detail::current_spill_state();
    // An empty range counts as a refusal only if bytes were asked for and a frame is being
    // recorded. Otherwise a push of length 0, or one made between frames, would drop the next
    // draw.
    if (range.size == 0 && length > 0 && detail::recording_packet() != nullptr) {
      m_dropNext = true;
      if (m_offered != nullptr) m_offered->dropped = 1;
    }
    return range;
  }

  gx::PipelineConfig m_config{};
  gx::ShaderInfo m_info{};
  std::vector<uint8_t> m_uniform;
  // The record last offered for merging, or null. It points at a record already pushed, so it is
  // cleared as soon as a new one is made.
  GxDrawRecord* m_offered = nullptr;
  bool m_dropNext = false;
};

// Frame-buffer copies end the current pass into their copy texture.
class FrameCopyBackend final : public gx::CopyBackend {
 public:
  void resolve_pass_into(const TextureHandle& texture, const ClipRect& rect, bool clearColor, bool clearAlpha,
                         bool clearDepth, const gx::Vec4& clearColorValue, float clearDepthValue,
                         GXTexFmt resolveFormat, GXPixelFmt sourceFormat) override {
    // Outside a frame there is no pass to end, and the copy is ignored.
    if (detail::recording_packet() == nullptr) return;
    gfx::resolve_pass_into(texture, rect, clearColor, clearAlpha, clearDepth, clearColorValue, clearDepthValue,
                           static_cast<uint32_t>(resolveFormat), static_cast<uint32_t>(sourceFormat));
  }
};

FrameDrawBackend sBackend;
FrameCopyBackend sCopyBackend;
// What was set before the install, put back by uninstall_gx_backend.
gx::DrawBackend* sPrevious = nullptr;
gx::CopyBackend* sPreviousCopy = nullptr;
bool sInstalled = false;

}  // namespace

// The hooks and the pipeline functions are set on each call, the two backends only on the first
// one until they are uninstalled.
void install_gx_backend() {
  // The texture packs reach the GX texture cache above them only through these.
  texture_replacement::set_cache_hooks({
      [](uint64_t id) { gx::texture::invalidate_replacement(id); },
      [] { gx::texture::invalidate_bindings(); },
      [] { gx::clear_static_texture_cache(); },
      [](uint32_t slot) -> const GXTlutObj_* {
        // A slot out of range and a slot with no palette loaded both give null, so the caller has
        // one case to check.
        return slot < gx::MaxTluts && gx::g_gxState.loadedTluts[slot].data != nullptr ? &gx::g_gxState.loadedTluts[slot]
                                                                                      : nullptr;
      },
      [](const void* data, uint64_t size) { return gx::texture::source_in_region(data, size); },
  });
  set_pipeline_create_function(ShaderType::GX, [](std::span<const uint8_t> config, const RenderTargetLayout& layout) {
    gx::PipelineConfig c{};
    // The config arrives as plain bytes, so it is copied into a real object and not cast in place.
    // The smaller of the two sizes is used: short input leaves the remaining fields at their
    // defaults, and long input cannot write past c.
    std::memcpy(&c, config.data(), std::min(config.size(), sizeof(c)));
    gx::CompiledPipeline built = gx::create_pipeline(c, layout);
    CompiledPipeline out;
    // The gx result and the cache's entry are different types with the same two handles, which are
    // moved across.
    out.main = std::move(built.main);
    out.prepass = std::move(built.prepass);
    return out;
  });
  // Decodes the bytes the same way as the create function above, so both look at the same config.
  set_pipeline_check_function(ShaderType::GX, [](std::span<const uint8_t> config) {
    gx::PipelineConfig c{};
    std::memcpy(&c, config.data(), std::min(config.size(), sizeof(c)));
    return gx::shader_config_problem(c.shaderConfig);
  });
  // Without this check a second install would store our own backends as the previous ones, and
  // uninstalling would put them back.
  if (!sInstalled) {
    sPrevious = gx::set_draw_backend(&sBackend);
    sPreviousCopy = gx::set_copy_backend(&sCopyBackend);
    sInstalled = true;
  }
  gx::set_render_target_hooks({&is_offscreen, &get_render_target_size, &set_viewport, &set_scissor});
}

void uninstall_gx_backend() {
  texture_replacement::set_cache_hooks({});
  gx::set_render_target_hooks({});
  // Skipped when nothing is installed, as it would otherwise set null backends over the current
  // ones.
  if (sInstalled) {
    gx::set_draw_backend(sPrevious);
    gx::set_copy_backend(sPreviousCopy);
    sPrevious = nullptr;
    sPreviousCopy = nullptr;
    sInstalled = false;
  }
  set_pipeline_create_function(ShaderType::GX, {});
  set_pipeline_check_function(ShaderType::GX, {});
}

gx::DrawBackend& gx_backend() { return sBackend; }

}  // namespace doredo::gfx

namespace doredo::gx {

// Encodes one recorded draw into the pass. Dropped draws, and draws whose pipeline cannot be had,
// return before any pass state is changed. Group 0 is put back at the end if it was replaced,
// since later draws count on it.
void render(const void* payload, WGPURenderPassEncoder pass, const gfx::detail::RenderPass&) {
  gfx::GxDrawRecord record;
  // The payload is an untyped pointer with no promise of alignment, so the record is copied out
  // before it is read.
  std::memcpy(&record, payload, sizeof(record));
  if (record.dropped != 0) {
    return;
  }
  const DrawData& data = record.data;
  gfx::CompiledPipeline pipeline;
  if (!gfx::get_pipeline(data.pipeline, pipeline) || !pipeline.main) {
    return;
  }
  const gfx::detail::Resources& res = gfx::detail::resources();
  gfx::detail::FramePacket* packet = gfx::detail::encoding_packet();
  // Draws recorded after a region spilled read every offset from the overflow buffers,
  // which also hold the region's own bytes.
  WGPUBindGroup staticGroup = nullptr;
  // These are the shared buffers' values, kept when spillState is 0 or no packet is being encoded.
  WGPUBindGroup uniformGroup = res.uniformBindGroup.Get();
  WGPUBuffer indexBuffer = res.indexBuffer.Get();
  if (record.spillState != 0 && packet != nullptr) {
    staticGroup = gfx::detail::spill_static_bind_group(*packet, record.spillState);
    // If there is no overflow uniform group for this state, the shared one stays in use.
    if (WGPUBindGroup group = gfx::detail::spill_uniform_bind_group(*packet, record.spillState)) {
      uniformGroup = group;
    }
    indexBuffer = gfx::detail::spill_buffers(*packet, record.spillState).indices;
  }
  if (staticGroup != nullptr) {
    webgpu::api().wgpuRenderPassEncoderSetBindGroup(pass, 0, staticGroup, 0, nullptr);
  }
  // A blended picture between two steps may take a moved copy of the block, or immediates
  // with a moved vertex start, from the planner.
  uint32_t uniformOffset = data.uniformRange.offset;
  uint32_t immediateOffset = record.immediateOffset;
  // The offsets and the group go in as variables that the planner may replace, so this has to come
  // before they are bound.
  gfx::smooth_camera::override_uniform(uniformOffset, immediateOffset, data.immediateData, uniformGroup);
  // Dynamic offsets follow the order of the bindings: the uniform block is binding 0 and the
  // immediates are binding 1.
  const uint32_t offsets[2] = {uniformOffset, immediateOffset};
  webgpu::api().wgpuRenderPassEncoderSetBindGroup(pass, 1, uniformGroup, 2, offsets);
  if (data.bindGroups.textureBindGroup != 0) {
    const wgpu::BindGroup group = gfx::find_bind_group(data.bindGroups.textureBindGroup);
    if (group) {
      webgpu::api().wgpuRenderPassEncoderSetBindGroup(pass, 2, group.Get(), 0, nullptr);
    }
  }
  if (data.indexCount != 0) {
    webgpu::api().wgpuRenderPassEncoderSetIndexBuffer(pass, indexBuffer, WGPUIndexFormat_Uint16, data.idxRange.offset,
                                                      data.idxRange.size);
  }
  // With 0xFFFFFFFF the blend constant is left as it stands. Any other value is scaled to a
  // fraction, 128 giving about 0.502.
  if (data.dstAlpha != 0xFFFFFFFF) {
    const WGPUColor constant{0.0, 0.0, 0.0, data.dstAlpha / 255.0};
    webgpu::api().wgpuRenderPassEncoderSetBlendConstant(pass, &constant);
  }
  // Zero indices means the vertices are drawn in order, using vtxCount. The index buffer was bound
  // above under the same test.
  auto draw = [&] {
    if (data.indexCount != 0) {
      webgpu::api().wgpuRenderPassEncoderDrawIndexed(pass, data.indexCount, data.instanceCount, 0, 0, 0);
    } else {
      webgpu::api().wgpuRenderPassEncoderDraw(pass, data.vtxCount, data.instanceCount, 0, 0);
    }
  };
  // A pipeline with a prepass draws the same geometry twice, prepass first. Both draws share the
  // groups and index buffer set above.
  if (pipeline.prepass) {
    gfx::bind_pipeline(pipeline.prepass, pass);
    draw();
  }
  gfx::bind_pipeline(pipeline.main, pass);
  draw();
  // Draws that did not spill do not set group 0 themselves, so one left on the overflow buffers
  // would make them read the wrong vertex bytes.
  if (staticGroup != nullptr) {
    webgpu::api().wgpuRenderPassEncoderSetBindGroup(pass, 0, res.staticBindGroup.Get(), 0, nullptr);
  }
}

}  // namespace doredo::gx
