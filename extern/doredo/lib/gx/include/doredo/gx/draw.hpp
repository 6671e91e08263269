// Draws of the command stream: vertex sizing, index generation, merging of compatible
// draws, the per-draw cache of pipeline, bind group, uniform block and fog-range table,
// and the recording of one DrawData per GPU draw.
//
// Everything that reaches the GPU side (pipelines, shader information, uniform blocks,
// texture resolution, the frame packet) goes through DrawBackend, so that the decoding and
// the draw cache do not depend on how the frame core is built.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "doredo/gx/frame_types.hpp"

namespace doredo::gfx::tex_palette_conv {
struct ConvRequest;
}  // namespace doredo::gfx::tex_palette_conv

namespace doredo::gfx::readback {
struct Job;
}  // namespace doredo::gfx::readback

namespace doredo::gx {

// The texture bind group of a draw.
struct GXBindGroups {
  uint64_t textureBindGroup = 0;
  bool operator==(const GXBindGroups&) const = default;
};

// 64 bytes handed to the shaders of one draw.
struct DrawImmediateData {
  uint32_t vtxStart = 0;  // byte offset of the draw's first vertex in the vertex buffer
  uint32_t currentPnMtx = 0;
  uint32_t fogRangeBase = 0;  // offset of the fog range table in the storage buffer, in words
  uint32_t _pad = 0;
  // Per attribute GX_VA_POS .. GX_VA_TEX7: storage-buffer offset of its uploaded array, 0
  // when the attribute is not indexed.
  std::array<uint32_t, 12> arrayStart{};
  bool operator==(const DrawImmediateData&) const = default;
};
static_assert(sizeof(DrawImmediateData) == 64);

// One recorded GX draw.
struct DrawData {
  gfx::PipelineRef pipeline = 0;
  GXBindGroups bindGroups;
  gfx::Range vertRange;
  gfx::Range idxRange;  // u16 indices; size 0 when not indexed
  gfx::Range uniformRange;
  DrawImmediateData immediateData;
  uint32_t vtxCount = 0;
  uint32_t indexCount = 0;  // 0 = drawn without indices
  uint32_t instanceCount = 1;
  uint32_t dstAlpha = 0;  // 0xFFFFFFFF = off
};

// What the draw path reads of the shader information of a pipeline config.
struct DrawShaderInfo {
  bool ubershader = false;
  uint32_t sampledTextures = 0;  // bit per texture map
  uint32_t sampledIndTextures = 0;  // bit per indirect texture map
  bool operator==(const DrawShaderInfo&) const = default;
};

// What the frame recording says of the target a readback capture would read: whether a
// pass records, whether it is an offscreen one, and the target's size in pixels.
struct ReadbackTarget {
  bool active = false;
  bool offscreen = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The GPU side of the draw path. The pipeline side keeps the pipeline config that
// populate_pipeline_config filled last; the config calls below act on it. Calls run on the
// FIFO processor thread.
class DrawBackend {
 public:
  virtual ~DrawBackend() = default;

  // ---- Pipelines, shader information and uniform blocks ----
  // Fills the pipeline config from the GX state for a draw of `prim` in format `fmt`.
  virtual void populate_pipeline_config(uint8_t prim, uint8_t fmt) = 0;
  // The config asks for the fog range adjustment.
  virtual bool fog_range_enabled() = 0;
  virtual DrawShaderInfo build_shader_info() = 0;
  // The pipeline of the config for the current render-target layout.
  virtual gfx::PipelineRef pipeline_ref() = 0;
  // The uniform block of the current GX state for those shaders, pushed into the frame.
  virtual gfx::Range build_uniform(const DrawShaderInfo& info) = 0;

  // The ubershader. Without it these keep their defaults.
  virtual bool uber_enabled() { return false; }
  virtual bool uber_hybrid() { return false; }
  virtual bool uber_eligible() { return false; }
  // When the specialised pipeline of the config is compiled, sets `ref` and answers true.
  virtual bool find_pipeline_if_ready(uint64_t layoutKey, gfx::PipelineRef& ref) {
    (void)layoutKey;
    (void)ref;
    return false;
  }
  // Turns the config into the shared ubershader config (encode, normalise, canonicalise).
  virtual void uber_convert() {}
  virtual uint32_t uber_texture_mask() { return 0; }

  // ---- Textures ----
  virtual uint64_t current_bind_generation() = 0;
  // Resolves the sampled maps of the GX state into textures, then builds their bind group.
  virtual void resolve_sampled_textures(const DrawShaderInfo& info) = 0;
  virtual GXBindGroups build_bind_groups(const DrawShaderInfo& info) = 0;
  virtual void evict_texture_object(uint32_t id) { (void)id; }
  virtual void evict_tlut_object(uint32_t id) { (void)id; }
  virtual void evict_copy_texture(const void* dest) { (void)dest; }
  virtual void invalidate_bindings() {}
  // Appends a palette conversion to the current render pass; the frame encoder runs it
  // before the pass's draws.
  virtual void queue_palette_conv(const gfx::tex_palette_conv::ConvRequest& request) { (void)request; }

  // ---- Frame recording ----
  // False for a backend that keeps nothing of a draw: its pushes give empty ranges and
  // it holds no commands, so the draw path keeps the GX state but builds no draw for it.
  virtual bool records() { return true; }
  virtual gfx::Range push_verts(const uint8_t* data, size_t length, size_t alignment) = 0;
  virtual gfx::Range push_indices(const uint8_t* data, size_t length, size_t alignment) = 0;
  virtual gfx::Range push_storage(const uint8_t* data, size_t length) = 0;
  virtual uint64_t render_target_layout_key() = 0;
  virtual uint32_t render_target_width() = 0;
  virtual uint32_t current_frame() = 0;
  // The current pass's last command when it is a GX draw, else null.
  virtual DrawData* get_last_draw_command() = 0;
  virtual void push_draw_command(const DrawData& data) = 0;
  virtual void increment_merged_draw_count() = 0;
  virtual void push_debug_group(std::string_view label) { (void)label; }
  virtual void pop_debug_group() {}
  virtual void insert_debug_marker(std::string_view label) { (void)label; }
  virtual void begin_offscreen(uint32_t width, uint32_t height) {
    (void)width;
    (void)height;
  }
  virtual void end_offscreen() {}

  // ---- Readback ----
  virtual ReadbackTarget readback_target() { return {}; }
  virtual gfx::Range push_uniform(const uint8_t* data, size_t length) {
    (void)data, (void)length;
    return {};
  }
  // Queues the job at this point of the frame; see gfx::push_readback_op.
  virtual bool push_readback_op(std::shared_ptr<gfx::readback::Job> job, bool efbSource) {
    (void)job, (void)efbSource;
    return false;
  }

  // ---- Frame smoothing and the draw log ----
  virtual bool keep_steps() { return false; }
  virtual bool vask_draw_log_on() { return false; }
  virtual void vask_draw_log(const char* what) { (void)what; }
  virtual void vask_smooth_camera(uint64_t id, int32_t renderPass, const float* view, const float* interest) {
    (void)id, (void)renderPass, (void)view, (void)interest;
  }
  virtual void vask_smooth_model(uint64_t jobj, uint64_t pobj, uint64_t root, uint32_t slots) {
    (void)jobj, (void)pobj, (void)root, (void)slots;
  }
  virtual void vask_smooth_particle(uint64_t particle, uint32_t guard, uint32_t life) {
    (void)particle, (void)guard, (void)life;
  }
  virtual void vask_smooth_2d(uint32_t kind, uint32_t variant, uint32_t id, float value) {
    (void)kind, (void)variant, (void)id, (void)value;
  }
  virtual bool vask_smooth_particle_active() { return false; }
  virtual void vask_smooth_particle_vertices(const uint8_t* data, uint32_t vtxCount, uint32_t vtxSize, bool plain) {
    (void)data, (void)vtxCount, (void)vtxSize, (void)plain;
  }
  virtual void vask_smooth_particle_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length,
                                          const gfx::VaskSmooth2DLayout& layout) {
    (void)data, (void)vtxOffset, (void)length, (void)layout;
  }
  virtual bool vask_smooth_2d_active() { return false; }
  virtual bool vask_smooth_2d_vertex_mode() { return false; }
  virtual void vask_smooth_2d_vertices(float minX, float maxX, bool ok) { (void)minX, (void)maxX, (void)ok; }
  virtual void vask_smooth_2d_chunk(const uint8_t* data, uint32_t vtxOffset, uint32_t length,
                                    const gfx::VaskSmooth2DLayout& layout) {
    (void)data, (void)vtxOffset, (void)length, (void)layout;
  }
};

// Installs the backend the draw path records into (nullptr: the built-in one) and returns
// the previous one. Only to be changed while the processor is idle.
DrawBackend* set_draw_backend(DrawBackend* backend);
DrawBackend& draw_backend();
// The built-in backend: records nothing (no frame core installed itself).
DrawBackend& default_draw_backend();

// A merged or generated index list may address at most this many vertices: indices are
// 16-bit.
inline constexpr uint32_t kMaxIndexedVertices = 0x10000;

}  // namespace doredo::gx

namespace doredo::gx::fifo {

// Bytes of one vertex of `fmt` under the current vertex descriptor; remembered in the GX
// state until the descriptor or a format changes.
uint32_t calc_vtx_size(uint8_t fmt);
uint32_t vertex_size(uint8_t fmt);

// Appends the u16 indices that draw `vtxCount` vertices of `prim`, numbered from
// `vtxStart`, as a triangle list (or the one quad lines and points are instanced over);
// returns how many were appended.
uint32_t prepare_idx_buffer(std::vector<uint16_t>& buffer, uint8_t prim, uint32_t vtxStart, uint32_t vtxCount);

// Records a draw of `vtxCount` vertices whose bytes are `data`, merging it into the
// previous draw when nothing changed in between.
void draw_prim(uint8_t prim, uint8_t fmt, uint16_t vtxCount, const uint8_t* data, uint32_t len);
// Builds and records one new DrawData.
void push_gx_draw(uint8_t prim, uint8_t fmt, uint32_t vtxCount, gfx::Range vertRange, gfx::Range idxRange,
                  uint32_t numIndices);

// Counters of the ubershader path.
struct UberCounters {
  uint32_t specialized = 0;
  uint32_t uberTaken = 0;
  uint32_t uberLeft = 0;
};
UberCounters uber_counters();

namespace detail {
// Forgets everything the draw path keeps across draws and frames (the whole draw cache,
// the fog tables, the ubershader counters), as at start-up.
void reset_draw_path();
}  // namespace detail

}  // namespace doredo::gx::fifo
