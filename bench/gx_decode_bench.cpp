// Decode throughput of the command processor: a recorded synthetic scene of a few thousand
// draws, with state changes between models, decoded into the GX state and a backend that
// only keeps the recorded bytes in staging ranges of the frame core's sizes. The first
// decode after a room change, the program's first decode (its staging pages untouched)
// and the steady state of frame after frame are reported apart.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_run.h"
#include "doredo/gfx/frame_packet.hpp"
#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/draw.hpp"
#include "doredo/gx/gx.hpp"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_DecodeSceneWarm", 0.62),
    vask_bench::at_most_walks("BM_DecodeSceneCold/room_change", 0.65),
    vask_bench::at_most_walks("BM_DecodeSceneCold/first_frame", 3.2),
});

using namespace doredo;
using namespace doredo::gx;

// A staging range of the size the frame core maps for its kind of data, in memory of its
// own, so that the first frame can meet untouched pages as the program's first frame does.
class Region {
 public:
  explicit Region(size_t capacity) : capacity_(capacity) {
    void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    data_ = static_cast<uint8_t*>(p);
  }
  ~Region() { munmap(data_, capacity_); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  gfx::Range push(const uint8_t* data, size_t length, size_t alignment) {
    size_t start = size_;
    if (alignment != 0 && start % alignment != 0) start += alignment - start % alignment;
    if (start + length > capacity_) std::abort();  // the scene is sized to fit a frame
    if (length != 0) std::memcpy(data_ + start, data, length);
    size_ = start + length;
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(length)};
  }
  void clear() { size_ = 0; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_;
};

class CountingBackend final : public DrawBackend {
 public:
  CountingBackend() { draws.reserve(kMaxDraws); }
  void populate_pipeline_config(uint8_t, uint8_t) override { ++pipelines; }
  bool fog_range_enabled() override { return false; }
  DrawShaderInfo build_shader_info() override { return {false, 1, 0}; }
  gfx::PipelineRef pipeline_ref() override { return pipelines; }
  gfx::Range build_uniform(const DrawShaderInfo&) override {
    static const uint8_t block[256] = {};
    return uniforms.push(block, sizeof block, 256);
  }
  uint64_t current_bind_generation() override { return 1; }
  void resolve_sampled_textures(const DrawShaderInfo&) override {}
  GXBindGroups build_bind_groups(const DrawShaderInfo&) override { return {1}; }
  gfx::Range push_verts(const uint8_t* data, size_t length, size_t alignment) override {
    return verts.push(data, length, alignment);
  }
  gfx::Range push_indices(const uint8_t* data, size_t length, size_t alignment) override {
    return indices.push(data, length, alignment);
  }
  gfx::Range push_storage(const uint8_t* data, size_t length) override { return storage.push(data, length, 256); }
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

  static constexpr size_t kMaxDraws = 1u << 14;
  Region verts{gfx::VertexStagingSize}, indices{gfx::IndexStagingSize}, storage{gfx::StorageStagingSize},
      uniforms{gfx::UniformStagingSize};
  std::vector<DrawData> draws;
  uint64_t pipelines = 0;
  uint64_t merged = 0;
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

void report(benchmark::State& state, size_t sceneBytes, uint64_t recorded) {
  const uint64_t submitted = uint64_t{kModels} * kDrawsPerModel * state.iterations();
  state.SetBytesProcessed(static_cast<int64_t>(sceneBytes * state.iterations()));
  state.SetItemsProcessed(static_cast<int64_t>(submitted));
  state.counters["draws/s"] = benchmark::Counter(static_cast<double>(submitted), benchmark::Counter::kIsRate);
  state.counters["merge_ratio"] = static_cast<double>(submitted) / static_cast<double>(recorded);
  state.counters["scene_KiB"] = static_cast<double>(sceneBytes) / 1024.0;
}

uint64_t decode(const std::vector<uint8_t>& scene, CountingBackend& backend) {
  backend.new_frame();
  const fifo::ProcessResult result =
      fifo::process(scene.data(), static_cast<uint32_t>(scene.size()), fifo::default_command_handler());
  benchmark::DoNotOptimize(result);
  fifo::clear_draw_cache();
  return backend.draws.size();
}

// Steady state: the same scene again and again into the same backend, as frame after
// frame of one room.
void BM_DecodeSceneWarm(benchmark::State& state) {
  const std::vector<uint8_t> scene = build_scene();
  CountingBackend backend;
  DrawBackend* previous = set_draw_backend(&backend);
  g_gxState = GXState{};
  fifo::detail::reset_draw_path();
  uint64_t recorded = 0;
  for (auto _ : state) recorded += decode(scene, backend);
  set_draw_backend(previous);
  report(state, scene.size(), recorded);
}
BENCHMARK(BM_DecodeSceneWarm)->Unit(benchmark::kMicrosecond);

// A first decode: a fresh GX state and draw path, the processor's caches holding other
// data. After a room change (`fresh_memory` false) the staging ranges have been written
// before; in the program's first frame (true) their pages are touched for the first time.
void BM_DecodeSceneCold(benchmark::State& state, bool fresh_memory) {
  const std::vector<uint8_t> scene = build_scene();
  std::vector<uint8_t> other(64u << 20);
  auto backend = std::make_unique<CountingBackend>();
  DrawBackend* previous = set_draw_backend(backend.get());
  decode(scene, *backend);  // the staging ranges' pages are in
  uint64_t recorded = 0;
  uint8_t salt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (fresh_memory) {
      backend = std::make_unique<CountingBackend>();
      set_draw_backend(backend.get());
    }
    g_gxState = GXState{};
    fifo::detail::reset_draw_path();
    std::memset(other.data(), ++salt, other.size());
    benchmark::ClobberMemory();
    state.ResumeTiming();
    recorded += decode(scene, *backend);
  }
  set_draw_backend(previous);
  report(state, scene.size(), recorded);
}
BENCHMARK_CAPTURE(BM_DecodeSceneCold, room_change, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeSceneCold, first_frame, true)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
