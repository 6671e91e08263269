// A move held in the studio's 3D view on the real path over the WebGPU device (the software
// driver here): the writer-made creature plays a move whose lead-in runs 60 frames and
// whose script brings 4 effect models, a bolt and a particle entry that keeps about 1,500
// particles alive.
// - HeldMoveStepBack90To89: the step back replays the move's entries (making the 4 models
//   again), its particle time and its battle camera from its start, then draws the frame,
//   timed until the device has drawn it (goal: 60 ms);
// - ParticleRuns: the frame's quads become the particle program's vertices and runs
//   (goal: 60 ns a quad); ParticleLayers adds the system's quads and the upload.
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <SDL3/SDL.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/webgpu/gpu.hpp"
#include "studio/compose.h"
#include "studio/viewer.h"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"
#include "support/studio_model_writer.h"
#include "support/studio_view_bench_host.h"
#include "support/temp_folder.h"
#include "support/wzx_writer.h"
#include "vask/formats.hpp"
#include "viewer_impl.hpp"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 60 ms by the wall for the step back until the device has drawn it (78 walks of the
// time column), 60 ns a quad made into runs (5.1 steps).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_HeldMoveStepBack90To89"}, .at_most = 78, .of = {"BM_Calibration"}, .unit = "us"},
    vask_bench::at_most_steps("BM_ParticleRuns", 5.1, "per_quad"),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_ParticleLayers", 1.1),
});

using namespace studio;

uint64_t moves_counter() { return 1'000'000; }
uint64_t moves_frequency() { return 1'000'000; }

struct MovesHost : ViewHost {
  SDL_WindowID view_window() override { return 1; }
  void view_drag_started() override {}
  void view_set_timer(uint32_t) override {}
  void view_kill_timer() override {}
  bool view_minimised() override { return false; }
};

// A parent of life 60 emitted about 19 a frame, each making one child of life 20 after its
// first loops: some 1,500 particles live once the move has run for a while.
gamedisc::Bytes bench_bank() {
  ptcl::Emitter parent;
  parent.gen_life = 0;
  parent.life = 60;
  parent.random = -19;
  parent.radius = 5;
  parent.angle = 0.5f;
  parent.vel[1] = 0.5f;
  parent.program = ptcl::Program()
                       .prim(30, 255, 64, 0, 200)
                       .gravity(0.01f)
                       .friction(0.98f)
                       .loop(3)
                       .size(4, 2)
                       .wait(4)
                       .loop_end()
                       .child(1)
                       .raw({0x3F, 0xFF});
  ptcl::Emitter child;
  child.life = 20;
  child.program = ptcl::Program().raw({0xDF}).time(10).raw({0, 0, 255, 0}).raw({0x98 | 2}).f(0.2f).raw({0x3F, 0xFF});
  gamedisc::ParticleGroup g;
  g.images = {std::vector<uint8_t>(32, 0x80)};
  return gamedisc::particle_file(0, 0, {ptcl::record(parent), ptcl::record(child)}, {g});
}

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
  wzxw::Entry particles;
  particles.type = 3;
  particles.attach = 16;
  particles.payload = wzxw::particles(0, 0, bench_bank());
  f.entries.push_back(particles);
  wzxw::Entry bolt;
  bolt.type = 4;
  bolt.payload = wzxw::bolt(400, wzxw::BoltParams{});
  f.entries.push_back(bolt);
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
    vask_test::bench_events_up();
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
    // The frame at 90 is drawn before the clock starts, and the step's own frame is timed to
    // its end: the step's whole work, the replay on this thread and the drawing on the
    // driver's, and nothing of the frame before it.
    state.PauseTiming();
    b.view.seek(1, 90);
    vask_test::gpu_idle();
    state.ResumeTiming();
    b.view.seek(1, 89);
    vask_test::gpu_idle();
  }
  // The frame the battle camera was replayed to (89 while it follows the move).
  state.counters["camera_frame"] = double(b.view.impl()->cam_live ? b.view.impl()->cam_frame : -1);
}
BENCHMARK(BM_HeldMoveStepBack90To89)->Unit(benchmark::kMillisecond)->Iterations(vask_bench::iterations(40));

void BM_ParticleRuns(benchmark::State& state) {
  MovesBench& b = moves_bench();
  if (!b.ready) {
    state.SkipWithError("no WebGPU device or the move did not load");
    return;
  }
  b.view.seek(1, 90);
  Viewer::Impl& m = *b.view.impl();
  PGroups groups;
  groups.white = m.pwhite.Get();
  groups.find = [](const void* ctx, uint32_t key) -> const void* {
    const auto& ptex = *static_cast<const std::map<uint32_t, wgpu::BindGroup>*>(ctx);
    const auto found = ptex.find(key);
    return found == ptex.end() ? nullptr : found->second.Get();
  };
  groups.ctx = &m.ptex;
  std::vector<ParticleVertex> verts;
  std::vector<PRun> runs;
  for (auto _ : state) {
    verts.clear();
    runs.clear();
    particle_runs(m.quads.data(), m.quads.size(), m.kUserX, groups, verts, runs);
    benchmark::DoNotOptimize(verts.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.quads.size()));
  state.counters["per_quad"] = benchmark::Counter(double(state.iterations()) * double(m.quads.size()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["quads"] = double(m.quads.size());
  state.counters["live"] = double(vask_particles_count(m.ps));
  state.counters["runs"] = double(runs.size());
}
BENCHMARK(BM_ParticleRuns);

void BM_ParticleLayers(benchmark::State& state) {
  MovesBench& b = moves_bench();
  if (!b.ready) {
    state.SkipWithError("no WebGPU device or the move did not load");
    return;
  }
  b.view.seek(1, 90);
  Viewer::Impl& m = *b.view.impl();
  for (auto _ : state) m.particle_layers(m.last_view, 0.7f, 320.0f / 240.0f, false, 0);
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.quads.size()));
  state.counters["quads"] = double(m.quads.size());
}
BENCHMARK(BM_ParticleLayers);

}  // namespace
VASK_BENCH_MAIN()
