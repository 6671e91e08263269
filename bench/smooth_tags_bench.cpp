// Frame smoothing's tag hooks as the game calls them while smoothing runs, each one call
// into the GX stream (goal: under 20 ns a call): a camera set, a model piece's draw at a
// shallow and a deep joint and its closing call, a particle's draw, and a 2D piece opened
// and closed, at the top and inside another piece, through the hook and through the game's
// own tag call, drawn at once, recorded into the request buffer and replayed from it.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gx/fifo.hpp"
#include "game/main.h"
#include "kpl/types.h"
#include "kx/kx_gfx.h"
#include "pc_lowmem.h"
#include "pc_mem.h"
#include "pc_smooth_core.h"
#include "pelorin/os.h"
#include "shell/pc_platform.h"
#include "smooth/smooth_services.h"
#include "vask/bridge/hooks.h"

namespace {

// The goals are multiples of the calibration's step in the same run, on the processor clock
// (11.8 ns in the sitting the goals were set from): every tag call within 20 ns there (1.7
// steps).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_CameraTag", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_ModelTag/1", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_ModelTag/12", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_ModelTagClose", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_ParticleTag", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_2DPieceTag", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_2DPieceTagNested", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_Game2DTagDirect", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_Game2DTagRecorded", 1.7, "per_call"),
    vask_bench::at_most_steps("BM_Game2DTagReplayed", 1.7, "per_call"),
});

namespace fifo = doredo::gx::fifo;

// The stream is emptied this often, as a frame's end would: its cost is shared by the calls.
constexpr unsigned kCallsPerClear = 4096;

// GX's stream and the hooks, as smoothing's start installs them with the scene graph's
// answers. The hooks need no console memory, so they also run under callgrind.
struct SmoothLayer {
  SmoothLayer() {
    fifo::init();
    pc_smooth_game_register();
    pc_smooth::install_hooks(true);
  }
  ~SmoothLayer() {
    pc_smooth::reset_tags();
    fifo::shutdown();
  }
};

SmoothLayer& smooth_layer() {
  static SmoothLayer l;
  return l;
}

// The engine's request buffer for the game's own tag call, in console memory laid out as
// the program does.
struct EngineLayer {
  EngineLayer() {
    smooth_layer();
    if (!pc_mem_reserve(0x1800000) || !pc_mem_map_locked_cache() || !pc_lowmem_init()) abort();
    pc_platform_fill_config(&doredo::g_config, 1, "", "", BACKEND_NULL, nullptr, -1, -1, 0, 0);
    OSInit();
    mainMemoryInit(0, nullptr);
    KXgfxInit(1u << 20, 16, 8, 32, 1, 480);
  }
};

void engine_layer() { static EngineLayer l; }

// Counts the calls and empties the stream at a frame's size.
struct StreamKeeper {
  unsigned calls = 0;
  void after(unsigned n) {
    calls += n;
    if (calls >= kCallsPerClear) {
      calls = 0;
      fifo::clear_buffer();
    }
  }
};

void per_call(benchmark::State& state, unsigned callsPerIteration) {
  state.counters["per_call"] = benchmark::Counter(
      double(callsPerIteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  fifo::clear_buffer();
}

void BM_CameraTag(benchmark::State& state) {
  smooth_layer();
  float view[3][4] = {{1, 0, 0, 10}, {0, 1, 0, 20}, {0, 0, 1, -300}};
  const float interest[3] = {0.0f, 5.0f, -40.0f};
  static int camera = 0;
  StreamKeeper keeper;
  for (auto _ : state) {
    benchmark::DoNotOptimize(VaskHook_CameraSet(&camera, 0, view, interest));
    keeper.after(1);
  }
  per_call(state, 1);
}
BENCHMARK(BM_CameraTag);

// A model piece whose joint sits `depth` joints below its model's root: the tag names the
// root, so the hook climbs to it.
void BM_ModelTag(benchmark::State& state) {
  smooth_layer();
  const int depth = static_cast<int>(state.range(0));
  std::vector<KPL_JObj> joints(static_cast<size_t>(depth) + 1);
  for (size_t i = 1; i < joints.size(); ++i) joints[i].parent = &joints[i - 1];
  KPL_PObj polygon{};
  polygon.flags = 0x1000;  // one matrix
  StreamKeeper keeper;
  for (auto _ : state) {
    VaskHook_ModelDraw(&joints.back(), &polygon);
    keeper.after(1);
  }
  per_call(state, 1);
}
BENCHMARK(BM_ModelTag)->Arg(1)->Arg(12);

void BM_ModelTagClose(benchmark::State& state) {
  smooth_layer();
  StreamKeeper keeper;
  for (auto _ : state) {
    VaskHook_ModelDraw(nullptr, nullptr);
    keeper.after(1);
  }
  per_call(state, 1);
}
BENCHMARK(BM_ModelTagClose);

void BM_ParticleTag(benchmark::State& state) {
  smooth_layer();
  static int particle = 0;
  StreamKeeper keeper;
  for (auto _ : state) {
    VaskHook_ParticleDraw(&particle, 0x00030011u, 90);
    keeper.after(1);
  }
  per_call(state, 1);
}
BENCHMARK(BM_ParticleTag);

// A menu piece opened and closed: two calls.
void BM_2DPieceTag(benchmark::State& state) {
  smooth_layer();
  pc_smooth::reset_2d();
  StreamKeeper keeper;
  for (auto _ : state) {
    VaskHook_2DPiece(0x10041u, 2, 0x80400000u, 0x3F800000u);
    VaskHook_2DPiece(0, 0, 0, 0);
    keeper.after(2);
  }
  per_call(state, 2);
}
BENCHMARK(BM_2DPieceTag);

// A sprite piece inside an open window: closing it tags the window again.
void BM_2DPieceTagNested(benchmark::State& state) {
  smooth_layer();
  pc_smooth::reset_2d();
  VaskHook_2DPiece(0x10041u, 0, 0x80400000u, 0);
  StreamKeeper keeper;
  for (auto _ : state) {
    VaskHook_2DPiece(0x30000u, 0, 2, 0x3F000000u);
    VaskHook_2DPiece(0, 0, 0, 0);
    keeper.after(2);
  }
  per_call(state, 2);
  pc_smooth::reset_2d();
}
BENCHMARK(BM_2DPieceTagNested);

// The game's own tag call (a fade's tag and untag) drawn at once.
void BM_Game2DTagDirect(benchmark::State& state) {
  engine_layer();
  pc_smooth::reset_2d();
  kxgfxState->recordMode = 2;
  StreamKeeper keeper;
  for (auto _ : state) {
    pc_vask_2d_tag(0x30000, 0, 2, 0.5f);
    pc_vask_2d_tag(0, 0, 0, 0.0f);
    keeper.after(2);
  }
  per_call(state, 2);
  kxgfxState->recordMode = 1;
}
BENCHMARK(BM_Game2DTagDirect);

// The same call while the engine records its requests: into the request buffer, not GX.
void BM_Game2DTagRecorded(benchmark::State& state) {
  engine_layer();
  kxgfxState->recordMode = 1;
  unsigned calls = 0;
  gfxResetRequests();
  for (auto _ : state) {
    pc_vask_2d_tag(0x30000, 0, 2, 0.5f);
    pc_vask_2d_tag(0, 0, 0, 0.0f);
    calls += 2;
    if (calls >= kCallsPerClear) {
      calls = 0;
      gfxResetRequests();
    }
  }
  per_call(state, 2);
  gfxResetRequests();
}
BENCHMARK(BM_Game2DTagRecorded);

// A recorded frame of 2,048 tags (1,024 pieces opened and closed) replayed into the hook.
constexpr unsigned kReplayedTags = 2048;

void BM_Game2DTagReplayed(benchmark::State& state) {
  engine_layer();
  pc_smooth::reset_2d();
  kxgfxState->recordMode = 1;
  gfxResetRequests();
  for (unsigned i = 0; i < kReplayedTags / 2; ++i) {
    pc_vask_2d_tag(0x30000, 0, 2, 0.5f);
    pc_vask_2d_tag(0, 0, 0, 0.0f);
  }
  kxgfxState->recordMode = 2;
  kxgfxState->drawMask = 0x10;
  for (auto _ : state) {
    gfxPlayAll();
    fifo::clear_buffer();
  }
  per_call(state, kReplayedTags);
  kxgfxState->recordMode = 1;
  gfxResetRequests();
}
BENCHMARK(BM_Game2DTagReplayed);

}  // namespace

VASK_BENCH_MAIN()
