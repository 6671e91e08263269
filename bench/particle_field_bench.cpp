// The game's particle system held at about 10,000 live particles (textured camera-facing
// squares with trails, lit, orbiting their generators), from a bank of the test-side
// particle writer. Each frame 100 particles are born and 100 reach the end of their
// 100-frame life, so every frame's lists change and are sorted again, and every particle's
// program runs a size and a colour change each frame:
// - Step: one frame of the interpreter, motion, births, deaths and the draw-order sort of
//   every list (goal: 0.5 ms or less a frame);
// - Draw: both draw passes into the GX FIFO, per particle (goal: 200 ns or less).
// Times are wall time and the CPU time of every thread (the FIFO's worker among them).
// Run it from a Release build.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "doredo/gx/fifo.hpp"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_particle.h"
#include "particle/particle.h"
#include "particle/ps_disp.h"
#include "particle/ps_generator.h"
#include "particle/ps_interpret.h"
#include "particle/ps_types.h"
#include "kpl/class.h"
#include "kpl/cobj.h"
#include "pelorin/gx.h"
#include "pelorin/mtx.h"
#include "pc_lowmem.h"
#include "support/game_disc_writer.h"
#include "support/particle_emitter_writer.h"

namespace {

[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // Multiples of the calibration of the same run: in the sitting the goals were set from
    // (its walk 770 us, its step 11.8 ns) a step within 0.5 ms and a particle drawn within
    // 200 ns.
    {.figure = {"Step", "ms_per_frame"}, .at_most = 0.65, .of = {"BM_Calibration", "cpu"}, .unit = "ms"},
    {.figure = {"Draw", "ns_per_particle"},
     .at_most = 17,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .of_scale = 1e9},
});

namespace fifo = doredo::gx::fifo;

constexpr u16 kPerFrame = 100;
constexpr u16 kLife = 100;
constexpr u16 kLive = kPerFrame * kLife;

// The scene graph's records lie in console memory, zeroed as the library expects.
void* lib_alloc(u32 size, u32, u32) {
  void* p = pc_lowmem_alloc(size);
  if (p != nullptr) memset(p, 0, size);
  return p;
}
void lib_free(void* p) { pc_lowmem_free(p); }

// One endless emitter: 100 particles a frame, each living 100 frames; the program grows
// and shrinks the particle and changes its colour, one command pair each frame.
std::vector<uint8_t> bank_file() {
  ptcl::Emitter e;
  e.type = 0;
  e.gen_life = 0;  // a generator of no life never ends
  e.life = kLife;
  e.random = -float(kPerFrame);
  e.radius = 4;
  e.angle = 0.5f;
  e.vel[1] = 0.05f;
  e.kind = PS_KIND_TEXTURED | PS_KIND_TRAIL | PS_KIND_LIT | PS_KIND_ORBIT | PS_KIND_FIRST_PASS;
  e.program = ptcl::Program()
                  .raw({0xFC})
                  .size(2, 1.5f)
                  .prim(2, 255, 200, 120, 255)
                  .wait(1)
                  .size(2, 1.0f)
                  .prim(2, 120, 200, 255, 200)
                  .wait(1)
                  .raw({0xFD})
                  .b;
  gamedisc::ParticleGroup g;
  g.images = {std::vector<uint8_t>(32, 0x80)};
  return gamedisc::particle_file(67, 0, {ptcl::record(e)}, {g});
}

struct System {
  System() {
    fifo::init();
    constexpr size_t kHeap = 16u << 20;
    auto* area = static_cast<u8*>(pc_lowmem_alloc(kHeap));
    KXlogInit(0, 0);
    KXmemInit(0, area, area + kHeap);
    static const __mem_cb callbacks{lib_alloc, lib_free, nullptr, nullptr, nullptr};
    _KPL_MemSetCallbacks(&callbacks, sizeof callbacks);
    kxParticleInit(32, 128);
    psSetConstantsPC(1.0e-4f, 1.0e-6f);
    // The drawer faces the current camera: at (0, 0, 40) looking at the emitter.
    KPL_CObj* camera = KPL_CObjAlloc();
    const Vec eye = {0, 0, 40}, at = {0, 0, 0};
    KPL_CObjSetEyePosition(camera, &eye);
    KPL_CObjSetInterest(camera, &at);
    Mtx44 projection;
    C_MTXPerspective(projection, 60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    GXSetProjection(projection, GX_PERSPECTIVE);
    KPL_CObjSetCurrent(camera);
    const std::vector<uint8_t> file = bank_file();
    const u16 h = KXmemAlloc(u32(file.size()), 32);
    auto* data = static_cast<u8*>(KXmemLock(h));
    memcpy(data, file.data(), file.size());
    bank = kxParticleBankLoad(data, 0);
    if (bank == nullptr || kxParticleCreate(bank, 0, 0) == nullptr) abort();
    // Two lives: the births and deaths are in balance from then on.
    for (int i = 0; i < 2 * kLife; ++i) step();
    if (psGetActiveParticleCountPC() < kLive) abort();
  }
  ~System() { fifo::shutdown(); }
  static void step() {
    psInterpretParticles(0);
    psExecGenerator(0);
    for (s32 l = 0; l < PS_NUM_LINK; ++l) {
      KPL_Particle* first;
      KPL_Particle* second;
      particleSort(l, &first, &second);
    }
  }
  void* bank = nullptr;
};

System& system_() {
  static System s;
  return s;
}

void Step(benchmark::State& state) {
  System& s = system_();
  (void)s;
  const u16 peak = psGetPeakParticleCountPC();
  for (auto _ : state) System::step();
  if (psGetActiveParticleCountPC() < kLive || psGetPeakParticleCountPC() != peak) {
    state.SkipWithError("the births and deaths fell out of balance");
  }
  state.counters["live"] = psGetActiveParticleCountPC();
  state.counters["ms_per_frame"] =
      benchmark::Counter(double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Step)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

void Draw(benchmark::State& state) {
  System& s = system_();
  (void)s;
  for (auto _ : state) {
    psDispMain(0xFFFF, 1);
    psDispMain(0xFFFF, 2);
    fifo::drain();
  }
  const double live = psGetActiveParticleCountPC();
  state.counters["live"] = live;
  state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * live * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Draw)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

VASK_BENCH_MAIN()
