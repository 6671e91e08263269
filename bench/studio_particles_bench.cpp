// The studio's particle simulator as the 3D view drives it, on a seeded system held at
// 2,000 and 10,000 live particles of a mixed program (colour ramps, loops of size ramps,
// child particles):
// - Step: vask_particles_step per live particle (goal: 150 ns or less);
// - Quads: vask_particles_quads per quad (goal: 60 ns or less);
// - RunTicks: vask_wzx_run_ticks of a 40-entry script over 600 ticks.
// Run it from a Release build.
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"
#include "support/wzx_writer.h"
#include "vask_core.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 150 ns a live particle stepped (13 steps), 60 ns a quad (5.1).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("Step/2000", 13, "per_particle"),
    vask_bench::at_most_steps("Step/10000", 13, "per_particle"),
    vask_bench::at_most_steps("Quads/2000", 5.1, "per_quad"),
    vask_bench::at_most_steps("Quads/10000", 5.1, "per_quad"),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("RunTicks", 80),
});

// A parent of life 60 emitted `rate` a frame from a disc that makes one child of life 20
// after its first loops: about 80 x rate particles live once the system is warm.
std::vector<uint8_t> mixed_bank(float rate) {
  ptcl::Emitter parent;
  parent.type = 0;
  parent.gen_life = 0;
  parent.life = 60;
  parent.random = -rate;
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

constexpr float kView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -100};

struct Warm {
  std::vector<uint8_t> file;
  VaskParticleBank* bank;
  VaskParticleSystem* s;
  explicit Warm(int live) : file(mixed_bank(float(live) / 80.0f)) {
    bank = vask_particle_bank_read(file.data(), file.size());
    s = vask_particles_create();
    vask_particles_set_bank(s, 0, bank);
    vask_particles_reset(s, 1);
    vask_particles_start(s, 0, 0);
    for (int i = 0; i < 240; ++i) vask_particles_step(s);
  }
  ~Warm() {
    vask_particles_free(s);
    vask_particle_bank_free(bank);
  }
};

void Step(benchmark::State& state) {
  Warm w(int(state.range(0)));
  int64_t items = 0;
  for (auto _ : state) {
    items += vask_particles_count(w.s);
    vask_particles_step(w.s);
  }
  state.SetItemsProcessed(items);
  state.counters["per_particle"] =
      benchmark::Counter(double(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["live"] = vask_particles_count(w.s);
}
BENCHMARK(Step)->Arg(2000)->Arg(10000);

void Quads(benchmark::State& state) {
  Warm w(int(state.range(0)));
  std::vector<VaskParticleQuad> q(size_t(state.range(0)) * 2);
  int64_t items = 0;
  for (auto _ : state) {
    const int32_t n = vask_particles_quads(w.s, kView, nullptr, q.data(), int32_t(q.size()));
    benchmark::DoNotOptimize(q.data());
    items += n;
  }
  state.SetItemsProcessed(items);
  state.counters["per_quad"] =
      benchmark::Counter(double(items), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Quads)->Arg(2000)->Arg(10000);

void RunTicks(benchmark::State& state) {
  const std::vector<uint8_t> bank = mixed_bank(2);
  wzxw::File f;
  for (int i = 0; i < 40; ++i) {
    wzxw::Entry e;
    e.type = 3;
    e.length_index = 9;  // the time point the reader fills is not the start's
    e.timing[0] = -(i * 5);  // staggered starts
    e.payload = wzxw::particles(0, 0, bank);
    f.entries.push_back(e);
  }
  const std::vector<uint8_t> bytes = wzxw::write(f);
  VaskWzx* w = vask_wzx_read(bytes.data(), bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(vask_wzx_run_ticks(w, nullptr, 600));
  vask_wzx_free(w);
}
BENCHMARK(RunTicks)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
