// The frame-smoothing planner on a synthetic step of 4,000 tagged blocks after its
// predecessor: 100 models of 20 moving pieces, 500 particles, 200 value bars, 100 vertex-mode
// 2D pieces with a vertex chunk each and 1,200 untagged blocks, all under a camera that turns
// a little. Its plan, the preparation of the picture half way (the queue writes to the CPU
// Vulkan driver included; a later picture of the step, and the first after its plan) and the
// replay's 4,000 lookups, per block. Goals: plan under 0.5 us a block, prepare under 0.25 us,
// a lookup under 50 ns.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL3/SDL_hints.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/smooth_camera.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/window.hpp"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// a plan within 0.5 us a block (42 steps), a preparation, later or first, within 0.25 us
// (21), a lookup within 50 ns (4.2).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_PlanStep", 42, "ns_per_block"),
    vask_bench::at_most_steps("BM_Prepare", 21, "ns_per_block"),
    vask_bench::at_most_steps("BM_PrepareFirst", 21, "ns_per_block"),
    vask_bench::at_most_steps("BM_OverrideLookups", 4.2, "ns_per_lookup"),
});

namespace gfx = doredo::gfx;
namespace sc = doredo::gfx::smooth_camera;
using gfx::detail::FramePacket;
using gfx::detail::VaskSmoothBlock;

constexpr int kModels = 100, kPieces = 20, kParticles = 500, kBars = 200, kChunks = 100, kPlain = 1200;
constexpr int kBlocks = kModels * kPieces + kParticles + kBars + kChunks + kPlain;
constexpr uint32_t kProjAt = 16, kBlockBytes = 1776;

using M12 = std::array<float, 12>;

M12 place(double x, double y, double z, double degrees) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  return {float(c), 0, float(s), float(x), 0, 1, 0, float(y), float(-s), 0, float(c), float(z)};
}

void put_be(std::vector<uint8_t>& out, float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(w >> s));
}

// Step `t` (0, 1, 2) of the scene: everything a little further along.
FramePacket make_step(int t) {
  FramePacket p;
  p.frameIndex = 10 + static_cast<uint32_t>(t);
  gfx::detail::VaskSmoothCamera cam;
  cam.id = 1;
  cam.perspective = true;
  cam.view = place(0, -1, -30, 0.5 * t);
  cam.proj = {1.3f, 0, 0, 0, 0, 1.7f, 0, 0, 0, 0, -0.001f, -1.0f, 0, 0, -1, 0};
  p.vaskCameras.push_back(cam);
  uint32_t uniform = 0;
  auto block = [&](const M12& pos) -> VaskSmoothBlock& {
    VaskSmoothBlock& b = p.vaskBlocks.emplace_back();
    b.camera = 0;
    b.projIsCamera = true;
    b.uniformOffset = uniform;
    uniform += 2048;
    b.size = b.bytes = kBlockBytes;
    b.projOffset = kProjAt;
    b.bytesOffset = static_cast<uint32_t>(p.vaskBlockBytes.size());
    p.vaskBlockBytes.resize(p.vaskBlockBytes.size() + kBlockBytes, 0);
    uint8_t* bytes = p.vaskBlockBytes.data() + b.bytesOffset;
    std::memcpy(bytes + kProjAt, cam.proj.data(), 64);
    for (int s = 0; s < 10; ++s) {
      std::memcpy(bytes + kProjAt + 64 + 48 * s, pos.data(), 48);
      std::memcpy(bytes + kProjAt + 1024 + 48 * s, pos.data(), 48);
    }
    return b;
  };
  for (int m = 0; m < kModels; ++m) {
    for (int k = 0; k < kPieces; ++k) {
      VaskSmoothBlock& b = block(place(m % 10 - 5.0 + 0.05 * t, k * 0.1, -20.0 - m / 10, 2.0 * t + k));
      b.modelJObj = uint64_t(m) * 100 + k, b.modelPObj = b.modelJObj + 1, b.modelRoot = 0x1000 + m;
      b.modelSlots = 1;
    }
  }
  for (int i = 0; i < kParticles; ++i) {
    VaskSmoothBlock& b = block(place(i % 25 - 12.0, i / 25 * 0.5, -25, 0));
    b.particle = 0x50000 + i, b.particleGuard = 1, b.particleLife = 1000 - t;
    b.particleAtValid = true;
    b.particleAt = {0.02f * t, 0.01f * t, 0};
  }
  for (int i = 0; i < kBars; ++i) {
    VaskSmoothBlock& b = block(place(0, 0, 0, 0));
    b.projIsCamera = false;
    b.piece2dKind = 0x100, b.piece2dId = uint32_t(i), b.piece2dValue = 30.0f + t;
    b.piece2dXValid = true, b.piece2dMinX = -0.9f;
  }
  for (int i = 0; i < kChunks; ++i) {
    VaskSmoothBlock& b = block(place(0, 0, 0, 0));
    b.projIsCamera = false;
    b.piece2dKind = 0x80000200, b.piece2dId = uint32_t(i);
    std::vector<uint8_t> vertices;
    for (int v = 0; v < 4; ++v) {
      put_be(vertices, 0.01f * i + 0.02f * v + 0.003f * t), put_be(vertices, 0.5f), put_be(vertices, 0);
      for (int c = 0; c < 4; ++c) vertices.push_back(200);
    }
    gfx::detail::VaskSmooth2DChunk& c = p.vask2dChunks.emplace_back();
    c.kind = b.piece2dKind, c.id = b.piece2dId;
    c.vtxOffset = 4096 + 64 * uint32_t(i);
    c.length = static_cast<uint32_t>(vertices.size());
    c.bytesOffset = static_cast<uint32_t>(p.vask2dChunkBytes.size());
    c.layout.vtxSize = 16, c.layout.posType = 4, c.layout.posCount = 3, c.layout.clrBytes = 4, c.layout.posBytes = 12;
    p.vask2dChunkBytes.insert(p.vask2dChunkBytes.end(), vertices.begin(), vertices.end());
  }
  for (int i = 0; i < kPlain; ++i) block(place(i % 40 - 20.0, -1, -10.0 - i / 40, 0));
  p.stats.lastVertSize = 4096 + 64 * kChunks;
  return p;
}

struct Steps {
  FramePacket s0 = make_step(0), s1 = make_step(1), s2 = make_step(2);
};
const Steps& steps() {
  static const Steps s;
  return s;
}

void plan(const FramePacket& now, const FramePacket& before, const FramePacket& twoBack) {
  sc::plan_step(now, before.vaskCameras, before.vaskBlocks, before.vaskBlockBytes, true, 1,
                sc::TwoBack{twoBack.vaskCameras, twoBack.vaskBlocks, twoBack.vaskBlockBytes});
}

// The device's caches go to a folder of the run's own, removed at the end, not beside
// wherever the benchmark was started.
std::string& cache_folder() {
  static std::string folder;
  return folder;
}

bool start_device() {
  static const bool ok = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "smooth_planner_bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    cache_folder() = pattern;
    doredo::g_config = DoredoConfig{};
    doredo::g_config.cachePath = cache_folder().c_str();
    doredo::g_config.resourcesPath = cache_folder().c_str();
    doredo::g_config.msaa = 1;
    doredo::g_config.logLevel = LOG_ERROR;
    doredo::g_config.windowWidth = 640;
    doredo::g_config.windowHeight = 480;
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
    if (!doredo::webgpu::initialize(BACKEND_VULKAN, true)) return false;
    gfx::initialize();
    return true;
  }();
  return ok;
}

// Submits what the writes queued and waits for the device, so that no run pays for another's.
void drain_device() {
  using namespace doredo::webgpu;
  api().wgpuQueueSubmit(queue().Get(), 0, nullptr);
  WGPUQueueWorkDoneCallbackInfo info{};
  info.mode = WGPUCallbackMode_AllowSpontaneous;
  info.callback = [](WGPUQueueWorkDoneStatus, WGPUStringView, void*, void*) {};
  WGPUFutureWaitInfo wait{api().wgpuQueueOnSubmittedWorkDone(queue().Get(), info), 0};
  api().wgpuInstanceWaitAny(instance().Get(), 1, &wait, 60'000'000'000ull);
}

void per_block(benchmark::State& state) {
  state.counters["ns_per_block"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlocks,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlanStep(benchmark::State& state) {
  const Steps& s = steps();
  for (auto _ : state) {
    state.PauseTiming();
    plan(s.s1, s.s0, s.s0);  // the step before, so that the chunks of s1 are the history
    state.ResumeTiming();
    plan(s.s2, s.s1, s.s0);
  }
  per_block(state);
  // What one plan of the step blends.
  plan(s.s1, s.s0, s.s0);
  const sc::Stats a = sc::stats();
  plan(s.s2, s.s1, s.s0);
  const sc::Stats b = sc::stats();
  state.SetLabel("pieces " + std::to_string(b.modelMoved - a.modelMoved) + ", particles " +
                 std::to_string(b.particleBlended - a.particleBlended) + ", bars " +
                 std::to_string(b.p2Blended - a.p2Blended) + ", chunks " + std::to_string(b.p2VtxDraws - a.p2VtxDraws));
}
BENCHMARK(BM_PlanStep)->Unit(benchmark::kMicrosecond);

void BM_Prepare(benchmark::State& state) {
  if (!start_device()) {
    state.SkipWithError("no WebGPU device");
    return;
  }
  const Steps& s = steps();
  plan(s.s1, s.s0, s.s0);
  plan(s.s2, s.s1, s.s0);
  uint32_t moved = 0;
  for (auto _ : state) {
    moved = sc::prepare(s.s2, 0.5f);
    benchmark::DoNotOptimize(moved);
    state.PauseTiming();
    drain_device();
    state.ResumeTiming();
  }
  per_block(state);
  state.SetLabel("redirected " + std::to_string(moved));
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMicrosecond);

// The first picture after its plan, which lays the blocks out and copies them whole; the
// pictures after it between the same steps are what BM_Prepare measures.
void BM_PrepareFirst(benchmark::State& state) {
  if (!start_device()) {
    state.SkipWithError("no WebGPU device");
    return;
  }
  const Steps& s = steps();
  uint32_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plan(s.s1, s.s0, s.s0);  // the step before, so that the chunks of s1 are the history
    plan(s.s2, s.s1, s.s0);
    state.ResumeTiming();
    moved = sc::prepare(s.s2, 0.5f);
    benchmark::DoNotOptimize(moved);
    state.PauseTiming();
    drain_device();
    state.ResumeTiming();
  }
  per_block(state);
  state.SetLabel("redirected " + std::to_string(moved));
}
BENCHMARK(BM_PrepareFirst)->Unit(benchmark::kMicrosecond);

void BM_OverrideLookups(benchmark::State& state) {
  if (!start_device()) {
    state.SkipWithError("no WebGPU device");
    return;
  }
  const Steps& s = steps();
  plan(s.s1, s.s0, s.s0);
  plan(s.s2, s.s1, s.s0);
  sc::prepare(s.s2, 0.5f);
  WGPUBindGroup shared = gfx::detail::resources().uniformBindGroup.Get();
  // The draws of the step: each block's offset; the vertex pieces' draws start at their chunk.
  std::vector<std::pair<uint32_t, uint32_t>> draws;
  for (const VaskSmoothBlock& b : s.s2.vaskBlocks) draws.emplace_back(b.uniformOffset, 1u << 30);
  for (size_t i = 0; i < s.s2.vask2dChunks.size(); ++i) {
    draws[kBlocks - kPlain - kChunks + i].second = s.s2.vask2dChunks[i].vtxOffset;
  }
  doredo::gx::DrawImmediateData immediates;
  uint64_t hits = 0;
  for (auto _ : state) {
    sc::begin_override();
    for (const auto& [offset, vtx] : draws) {
      uint32_t uniformOffset = offset, immediateOffset = 0;
      immediates.vtxStart = vtx;
      WGPUBindGroup group = shared;
      hits += sc::override_uniform(uniformOffset, immediateOffset, immediates, group) ? 1 : 0;
    }
    state.PauseTiming();
    sc::end_override();
    drain_device();
    state.ResumeTiming();
  }
  state.counters["ns_per_lookup"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlocks,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("redirected " + std::to_string(hits / std::max<uint64_t>(state.iterations(), 1)) + " of " +
                 std::to_string(kBlocks));
}
BENCHMARK(BM_OverrideLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int code = vask_bench::run(argc, argv);
  if (doredo::gx::initialized()) {
    gfx::shutdown();
    doredo::webgpu::shutdown();
    doredo::window::shutdown();
  }
  if (!cache_folder().empty()) {
    std::error_code error;
    std::filesystem::remove_all(cache_folder(), error);
  }
  return code;
}
