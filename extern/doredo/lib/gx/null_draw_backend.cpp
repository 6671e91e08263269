// The draw path's built-in backend, in force while no other is installed (set_draw_backend):
// draws are decoded into the GX state and sized, but nothing is recorded, as outside an
// active frame.
#include "doredo/gx/draw.hpp"

namespace doredo::gx {
namespace {

class NullDrawBackend final : public DrawBackend {
 public:
  void populate_pipeline_config(uint8_t, uint8_t) override {}
  bool fog_range_enabled() override { return false; }
  DrawShaderInfo build_shader_info() override { return {}; }
  gfx::PipelineRef pipeline_ref() override { return 0; }
  gfx::Range build_uniform(const DrawShaderInfo&) override { return {}; }
  uint64_t current_bind_generation() override { return 0; }
  void resolve_sampled_textures(const DrawShaderInfo&) override {}
  GXBindGroups build_bind_groups(const DrawShaderInfo&) override { return {}; }
  bool records() override { return false; }
  gfx::Range push_verts(const uint8_t*, size_t, size_t) override { return {}; }
  gfx::Range push_indices(const uint8_t*, size_t, size_t) override { return {}; }
  gfx::Range push_storage(const uint8_t*, size_t) override { return {}; }
  uint64_t render_target_layout_key() override { return 0; }
  uint32_t render_target_width() override { return 0; }
  uint32_t current_frame() override { return 0; }
  DrawData* get_last_draw_command() override { return nullptr; }
  void push_draw_command(const DrawData&) override {}
  void increment_merged_draw_count() override {}
};

}  // namespace

DrawBackend& default_draw_backend() {
  static NullDrawBackend backend;
  return backend;
}

}  // namespace doredo::gx
