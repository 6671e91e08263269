// A move held in the studio's 3D view, stepped back from frame 90 to frame 89 on the real
// path over the WebGPU device (the software driver here): the writer-made creature plays a
// move whose lead-in runs 60 frames and whose script brings 4 effect models, so that the
// step back replays the move's entries (making the 4 models again) and its particle time
// from its start, then draws the frame (goal: 60 ms).
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <SDL3/SDL.h>

#include "doredo/config.h"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/viewer.h"
#include "support/studio_model_writer.h"
#include "support/temp_folder.h"
#include "support/wzx_writer.h"
#include "vask/formats.hpp"
#include "viewer_impl.hpp"

namespace {

using namespace studio;

uint64_t moves_counter() { return 1'000'000; }
uint64_t moves_frequency() { return 1'000'000; }

struct MovesHost : ViewHost {
  SDL_WindowID view_window() override { return 1; }
  void view_drag_started() override {}
  void view_set_timer(uint32_t) override {}
  void view_kill_timer() override {}
};

VaskWzx* bench_move() {
  wzxw::File f;
  wzxw::Entry lead;
  lead.type = 1;
  lead.own_index = 1;
  lead.timing[1] = 120;
  lead.payload = wzxw::value(1, 0);
  f.entries.push_back(lead);
  for (int i = 0; i < 4; ++i) {
    wzxw::Entry e;
    e.type = 2;
    e.payload = wzxw::model(1, modeltest::creature_model(i % 3), 0, 0, uint32_t(i & 1));
    f.entries.push_back(e);
  }
  const wzxw::Bytes bytes = wzxw::write(f);
  return vask_wzx_read(bytes.data(), bytes.size());
}

struct MovesBench {
  vask_test::TempFolder cache{"studio_view_moves_bench"};
  MovesHost host;
  Viewer view;
  bool ready = false;
  MovesBench() {
    doredo::g_config.cachePath = cache.path().c_str();
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    static const ViewClock clock{moves_counter, moves_frequency};
    set_view_clock(&clock);
    if (!gpu_open() || !view.create(&host)) return;
    view.set_cut(false);
    view.move(0, 0, 320, 240);
    VaskModel m{};
    if (!vask::parse_kpl_model(modeltest::creature_model(0), &m)) return;
    view.set_model(&m);
    view.set_move_effect(bench_move(), nullptr, 7, 1, 1);
    if (!view.play_once(1)) return;
    view.seek(1, 90);
    ready = view.impl()->fx_models.size() == 4 && view.timeline_frames(1) > 91;
    if (!ready)
      fprintf(stderr, "models %zu, timeline %d, starts %d %d\n", view.impl()->fx_models.size(), view.timeline_frames(1),
              view.impl()->moves.seq.start.size() > 1 ? view.impl()->moves.seq.start[1] : -1,
              view.impl()->moves.seq.first_frame);
  }
};

MovesBench& moves_bench() {
  static MovesBench b;
  return b;
}

void BM_HeldMoveStepBack90To89(benchmark::State& state) {
  MovesBench& b = moves_bench();
  if (!b.ready) {
    state.SkipWithError("no WebGPU device or the move did not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    b.view.seek(1, 90);
    state.ResumeTiming();
    b.view.seek(1, 89);
  }
}
BENCHMARK(BM_HeldMoveStepBack90To89)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
BENCHMARK_MAIN();
