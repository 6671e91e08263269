// Decode throughput of the command processor: a recorded synthetic scene of a few thousand
// draws, with state changes between models, decoded into the GX state and a backend that
// only keeps the recorded bytes.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"

namespace {

using namespace doredo;
using namespace doredo::gx;

class CountingBackend final : public DrawBackend {
public:
  void populate_pipeline_config(uint8_t, uint8_t) override { ++pipelines; }
  bool fog_range_enabled() override { return false; }
  DrawShaderInfo build_shader_info() override { return {false, 1, 0}; }
  gfx::PipelineRef pipeline_ref() override { return pipelines; }
  gfx::Range build_uniform(const DrawShaderInfo&) override {
    static const uint8_t block[256] = {};
    return push(uniforms, block, sizeof block, 256);
  }
  uint64_t current_bind_generation() override { return 1; }
  void resolve_sampled_textures(const DrawShaderInfo&) override {}
  GXBindGroups build_bind_groups(const DrawShaderInfo&) override { return {1}; }
  gfx::Range push_verts(const uint8_t* data, size_t length, size_t alignment) override {
    return push(verts, data, length, alignment);
  }
  gfx::Range push_indices(const uint8_t* data, size_t length, size_t alignment) override {
    return push(indices, data, length, alignment);
  }
  gfx::Range push_storage(const uint8_t* data, size_t length) override { return push(storage, data, length, 256); }
  uint64_t render_target_layout_key() override { return 1; }
  uint32_t render_target_width() override { return 640; }
  uint32_t current_frame() override { return 1; }
  DrawData* get_last_draw_command() override { return draws.empty() ? nullptr : &draws.back(); }
  void push_draw_command(const DrawData& data) override { draws.push_back(data); }
  void increment_merged_draw_count() override { ++merged; }

  void new_frame() {
    verts.clear();
    indices.clear();
    storage.clear();
    uniforms.clear();
    draws.clear();
  }

  std::vector<uint8_t> verts, indices, storage, uniforms;
  std::vector<DrawData> draws;
  uint64_t pipelines = 0;
  uint64_t merged = 0;

private:
  static gfx::Range push(std::vector<uint8_t>& buffer, const uint8_t* data, size_t length, size_t alignment) {
    size_t start = buffer.size();
    if (alignment != 0 && start % alignment != 0) {
      start += alignment - start % alignment;
    }
    buffer.resize(start + length);
    if (length != 0) {
      std::copy(data, data + length, buffer.begin() + static_cast<std::ptrdiff_t>(start));
    }
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
  }
};

class StreamWriter {
public:
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) { u8(static_cast<uint8_t>(v >> 8)), u8(static_cast<uint8_t>(v)); }
  void u32(uint32_t v) { u16(static_cast<uint16_t>(v >> 16)), u16(static_cast<uint16_t>(v)); }
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  void cp(uint8_t address, uint32_t value) { u8(kCpLoadOpcode), u8(address), u32(value); }
  void bp(uint32_t value) { u8(kBpLoadOpcode), u32(value); }

  std::vector<uint8_t> bytes;
};

constexpr uint32_t kModels = 500;
constexpr uint32_t kDrawsPerModel = 8;

// Position xyz f32, colour rgba8, texture coordinate st f32: 24 bytes a vertex.
std::vector<uint8_t> build_scene() {
  StreamWriter s;
  s.cp(0x50, (1u << 9) | (1u << 13));
  s.cp(0x60, 1);
  s.cp(0x70, 1 | (4u << 1) | (5u << 14) | (1u << 21) | (4u << 22));
  for (uint32_t model = 0; model < kModels; ++model) {
    // Per model: a new position matrix (uniform), a new combiner (pipeline) every other
    // model and a new texture image (textures) every fourth.
    s.u8(CP_CMD_LOAD_XF_REG);
    s.u32((11u << 16) | 0);
    for (uint32_t i = 0; i < 12; ++i) {
      s.f32(i % 5 == 0 ? 1.0f : static_cast<float>(model) * 0.01f);
    }
    if (model % 2 == 0) {
      s.bp(0xC0000000 | (model % 4 == 0 ? 0x08F8AF : 0x08FFF0));
    }
    if (model % 4 == 0) {
      s.bp(0x88000000 | ((model % 8) << 10) | 63);
    }
    for (uint32_t d = 0; d < kDrawsPerModel; ++d) {
      const uint8_t prim = d % 3 == 0 ? 0x98 : d % 3 == 1 ? 0x80 : 0x90;  // strip, quads, triangles
      const uint16_t count = prim == 0x98 ? 20 : prim == 0x80 ? 16 : 12;
      s.u8(prim);
      s.u16(count);
      for (uint32_t v = 0; v < count; ++v) {
        s.f32(static_cast<float>(v));
        s.f32(static_cast<float>(d));
        s.f32(static_cast<float>(model));
        s.u32(0xFF8040FF);
        s.f32(0.5f);
        s.f32(0.25f);
      }
    }
  }
  return std::move(s.bytes);
}

void BM_DecodeScene(benchmark::State& state) {
  const std::vector<uint8_t> scene = build_scene();
  CountingBackend backend;
  DrawBackend* previous = set_draw_backend(&backend);
  g_gxState = GXState{};
  fifo::detail::reset_draw_path();
  fifo::CommandHandler& handler = fifo::default_command_handler();
  uint64_t recorded = 0;
  for (auto _ : state) {
    backend.new_frame();
    const fifo::ProcessResult result =
        fifo::process(scene.data(), static_cast<uint32_t>(scene.size()), handler);
    benchmark::DoNotOptimize(result);
    recorded += backend.draws.size();
    fifo::clear_draw_cache();
  }
  set_draw_backend(previous);
  const uint64_t submitted = uint64_t{kModels} * kDrawsPerModel * state.iterations();
  state.SetBytesProcessed(static_cast<int64_t>(scene.size() * state.iterations()));
  state.SetItemsProcessed(static_cast<int64_t>(submitted));
  state.counters["draws/s"] = benchmark::Counter(static_cast<double>(submitted), benchmark::Counter::kIsRate);
  state.counters["merge_ratio"] = static_cast<double>(submitted) / static_cast<double>(recorded);
  state.counters["scene_KiB"] = static_cast<double>(scene.size()) / 1024.0;
}
BENCHMARK(BM_DecodeScene);

}  // namespace

BENCHMARK_MAIN();
