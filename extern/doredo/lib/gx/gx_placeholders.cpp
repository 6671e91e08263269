// Placeholders for neighbours of the command FIFO that are not built yet. Each one is
// replaced when its owner arrives.
#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/command_processor.hpp"
#include "gx_internal.hpp"

namespace doredo::gx::fifo {
namespace {

// Placeholder: the emulated GX state and the draw recording are not built yet. Only the
// vertex layout is kept, so that draws are sized right; everything else is decoded and
// dropped.
class PlaceholderHandler final : public CommandHandler {
public:
  void load_cp(uint8_t address, uint32_t value) override { mLayout.load_cp(address, value); }
  void load_xf(uint16_t, uint32_t, const uint8_t*) override {}
  void load_xf_indexed(uint8_t, uint16_t, uint16_t, uint32_t) override {}
  void invalidate_vertex_cache() override {}
  void load_bp(uint32_t) override {}
  uint32_t vertex_size(uint8_t fmt) override { return mLayout.vertex_size(fmt); }
  void draw(uint8_t, uint8_t, uint16_t, const uint8_t*, uint32_t) override {}
  void draw_indexed(uint8_t, uint16_t, const uint8_t*, uint32_t, const uint8_t*, uint32_t) override {}
  void subcommand(uint16_t, ByteReader&) override {}
  void capture(uint16_t, ByteReader&) override {}

private:
  gx::VertexLayout mLayout;
};

}  // namespace

CommandHandler& default_command_handler() {
  static PlaceholderHandler handler;
  return handler;
}

// Placeholder: the command processor's per-frame draw cache is not built yet.
void clear_draw_cache() {}

namespace detail {
// Placeholder: frame smoothing is not built yet, so it never keeps steps.
bool smoothing_keeps_steps() { return false; }
// Placeholder: the render worker is not built yet.
bool on_render_worker() { return false; }
}  // namespace detail

}  // namespace doredo::gx::fifo
