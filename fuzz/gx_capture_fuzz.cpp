// The command stream's two readback captures, as a display list from the disc could carry
// them: the first byte chooses peeks or copies, the rest is the subcommand's payload (stream,
// sequence, count, items). The decoders run against a frame that captures may read (a draw
// backend that takes what they record) and a copy cache of a few destinations, some large
// enough that a capture of several passes the payload limit. A payload whose items run past
// the stream's end stops the program by design (the stream reader's overrun), so such inputs
// are not fed. Run e.g. `gx_capture_fuzz -max_total_time=300 corpus/gx_capture_fuzz`.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <unistd.h>

#include "doredo/byte_order.hpp"
#include "doredo/config.h"
#include "doredo/byte_reader.hpp"
#include "doredo/gfx/readback.hpp"
#include "doredo/gfx/texture.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/readback.hpp"
#include "doredo/gx/viewport.hpp"
#include "pelorin/gx_enum.h"

namespace {

namespace gx = doredo::gx;
namespace gfx = doredo::gfx;

// Takes every push and queued job; a range past the first gigabyte is refused, as a full
// overflow would be.
class CaptureBackend final : public gx::DrawBackend {
 public:
  void populate_pipeline_config(uint8_t, uint8_t) override {}
  bool fog_range_enabled() override { return false; }
  gx::DrawShaderInfo build_shader_info() override { return {}; }
  gfx::PipelineRef pipeline_ref() override { return 0; }
  gfx::Range build_uniform(const gx::DrawShaderInfo&) override { return {}; }
  uint64_t current_bind_generation() override { return 0; }
  void resolve_sampled_textures(const gx::DrawShaderInfo&) override {}
  gx::GXBindGroups build_bind_groups(const gx::DrawShaderInfo&) override { return {}; }
  gfx::Range push_verts(const uint8_t*, size_t, size_t) override { return {}; }
  gfx::Range push_indices(const uint8_t*, size_t, size_t) override { return {}; }
  uint64_t render_target_layout_key() override { return 0; }
  uint32_t render_target_width() override { return 1280; }
  uint32_t current_frame() override { return 0; }
  gx::DrawData* get_last_draw_command() override { return nullptr; }
  void push_draw_command(const gx::DrawData&) override {}
  void increment_merged_draw_count() override {}
  gx::ReadbackTarget readback_target() override { return {true, offscreen, 1280, 960}; }
  gfx::Range push_uniform(const uint8_t*, size_t length) override { return take(length); }
  gfx::Range push_storage(const uint8_t*, size_t length) override { return take(length); }
  bool push_readback_op(std::shared_ptr<gfx::readback::Job> job, bool) override {
    jobs += job != nullptr ? 1 : 0;
    return accept;
  }

  gfx::Range take(size_t length) {
    if (length == 0 || used + length > (1u << 30)) return {};
    const gfx::Range range{static_cast<uint32_t>(used), static_cast<uint32_t>(length)};
    used += length;
    return range;
  }

  bool offscreen = false;
  bool accept = true;
  uint64_t used = 0;
  uint64_t jobs = 0;
};

struct Destination {
  uint32_t width, height, format;
};
// Small ones of several formats, a compressed one (refused), and 8 MiB ones: four of those
// fill the payload limit.
constexpr Destination kDestinations[] = {
    {640, 480, GX_TF_RGBA8},   {32, 16, GX_TF_I8},        {33, 7, GX_TF_IA4},        {64, 64, GX_CTF_Z16L},
    {16, 16, GX_TF_CMPR},      {1, 1, GX_TF_RGB5A3},      {2048, 1024, GX_TF_RGBA8}, {2048, 1024, GX_TF_RGBA8},
    {2048, 1024, GX_TF_RGBA8}, {2048, 1024, GX_TF_RGBA8}, {2048, 1024, GX_TF_RGBA8}, {0, 0, GX_TF_I8},
};
alignas(32) uint8_t sDestinations[std::size(kDestinations)][32];

// The decoders' warnings are what most inputs make; only a fatal line is worth the time.
void log_fatal_only(DoredoLogLevel level, const char*, const char* message, uint32_t length) {
  if (level < LOG_FATAL) return;
  if (::write(STDERR_FILENO, message, length) < 0 || ::write(STDERR_FILENO, "\n", 1) < 0) return;
}

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  doredo::g_config.logCallback = &log_fatal_only;
  gx::set_configured_fb_size_source([](uint32_t* w, uint32_t* h) {
    *w = 640;
    *h = 480;
  });
  for (size_t i = 0; i < std::size(kDestinations); ++i) {
    const Destination& d = kDestinations[i];
    auto texture = std::make_shared<gfx::TextureRef>();
    texture->size = {d.width * 2, d.height * 2, 1};
    gx::CopyTextureRef copy;
    copy.handle = std::move(texture);
    copy.revision = 1;
    copy.key = {sDestinations[i], d.width, d.height, d.format};
    copy.width = d.width;
    copy.height = d.height;
    copy.pixelFormat = i % 2 == 0 ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24;
    gx::g_gxState.copyTextures[sDestinations[i]] = std::move(copy);
  }
}

// The bytes the decoder reads for `count` items, or 0 when the header itself is cut short.
size_t needed(const uint8_t* p, size_t size, bool peeks) {
  constexpr size_t header = 8 + 8 + 4;
  if (size < header) return SIZE_MAX;
  const uint32_t count = doredo::load_be32(p + 16);
  return header + (peeks ? 1 + size_t{count} * 13 : size_t{count} * 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  set_up_once();
  const uint8_t mode = data[0];
  const bool peeks = (mode & 1) != 0;
  std::vector<uint8_t> payload(data + 1, data + size);
  // Addresses name the test's destinations: an item's low byte picks one, or none.
  if (!peeks) {
    for (size_t at = 20; at + 16 <= payload.size(); at += 16) {
      const uint8_t pick = payload[at + 15];
      const uintptr_t address = pick < std::size(kDestinations) ? reinterpret_cast<uintptr_t>(sDestinations[pick])
                                                                : doredo::load_be64(&payload[at + 8]);
      doredo::store_be64(&payload[at + 8], address);
    }
  }
  if (needed(payload.data(), payload.size(), peeks) > payload.size()) return 0;

  CaptureBackend backend;
  backend.offscreen = (mode & 2) != 0;
  backend.accept = (mode & 4) == 0;
  gx::DrawBackend* previous = gx::set_draw_backend(&backend);
  gx::g_gxState.pixelFmt = (mode & 8) != 0 ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24;
  gx::g_gxState.viewportPolicy = (mode & 16) != 0 ? DOREDO_VIEWPORT_NATIVE : DOREDO_VIEWPORT_FIT;
  doredo::ByteReader reader(payload.data(), payload.size());
  if (peeks) {
    gx::readback::handle_capture_peeks(reader);
  } else {
    gx::readback::handle_capture_copies(reader);
  }
  gx::set_draw_backend(previous);
  return 0;
}
