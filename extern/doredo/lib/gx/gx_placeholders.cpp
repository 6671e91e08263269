// Placeholders for neighbours of the command FIFO that are not built yet. Each one is
// replaced when its owner arrives.
#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/readback.hpp"
#include "gx_internal.hpp"

namespace doredo::gx {
namespace {

// Placeholder: the GPU frame core is not built yet. Draws are decoded into the GX state and
// sized, but nothing is recorded, as outside an active frame.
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

namespace doredo::gx::readback {
// Placeholders of the readback captures: the payload is consumed and the capture dropped.
__attribute__((weak)) void handle_capture_peeks(ByteReader& reader) {
  reader.skip(8 + 8);
  const uint32_t count = reader.read_u32();
  reader.skip(1 + size_t{count} * 13);
}

__attribute__((weak)) void handle_capture_copies(ByteReader& reader) {
  reader.skip(8 + 8);
  const uint32_t count = reader.read_u32();
  reader.skip(size_t{count} * 16);
}
}  // namespace doredo::gx::readback

namespace doredo::gx::fifo {

namespace detail {
// Placeholder: frame smoothing is not built yet, so it never keeps steps.
bool smoothing_keeps_steps() { return false; }
// Stands in where the frame core is not linked (GX-only programs and tests); the render
// worker's own answer replaces it.
__attribute__((weak)) bool on_render_worker() { return false; }
}  // namespace detail

}  // namespace doredo::gx::fifo

// ---- Placeholders of the viewport mapping's neighbours -----------------------------------
// Each is replaced when its owner (the video interface, the frame recording, the window
// layer) arrives. Until then the frame buffer is the console's 640 x 480, nothing is
// rendered off-screen, and the render target is as large as the frame buffer.
#include "doredo/doredo.h"
#include "doredo/gx/viewport.hpp"

namespace doredo::vi {
__attribute__((weak)) gx::FbSize configured_fb_size() { return {640, 480}; }
}  // namespace doredo::vi
namespace doredo::gfx {
__attribute__((weak)) bool is_offscreen() { return false; }
__attribute__((weak)) gx::FbSize get_render_target_size() { return {640, 480}; }
__attribute__((weak)) void set_viewport(const webgpu::Viewport&) {}
__attribute__((weak)) void set_scissor(const ClipRect&) {}
}  // namespace doredo::gfx
