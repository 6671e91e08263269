// The two costs every console thread pays all the time: a fibre switch, and a disabled /
// restored interrupts pair.
#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "pc_fibre.h"
#include "pc_os_thread.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"

namespace {

// The goals are multiples of the calibration's step in the same run (11.8 ns on the
// processor clock, as the switch is, in the sitting the goals were set from): a switch of
// at most 10 ns there is at most 0.85 steps.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_FibreSwitch", "switch_time"},
     .at_most = 0.85,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .scale = 1e9},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_InterruptPairLockOnly", 1.5),
    vask_bench::at_most_steps("BM_InterruptPairNested", 0.47),
    vask_bench::at_most_steps("BM_InterruptPairWithInterruptPoint", 5.4),
});

PcFibre* g_home = nullptr;

void bounce(void*) {
  for (;;) pc_fibre_switch(g_home);
}

// Each iteration switches there and back: two switches. The goal (at most 10 ns) is for
// one switch, printed as `switch_time`; the time column is the round trip.
void BM_FibreSwitch(benchmark::State& state) {
  g_home = pc_fibre_init_main();
  PcFibre* other = pc_fibre_create(PC_FIBRE_STACK_SIZE, bounce, nullptr);
  if (other == nullptr) {
    state.SkipWithError("no fibre");
    return;
  }
  for (auto _ : state) pc_fibre_switch(other);
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["switch_time"] =
      benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pc_fibre_destroy(other);
}
BENCHMARK(BM_FibreSwitch);

// Benchmarks run in the order registered: the lock-only figures come before the
// scheduler is started on this thread, which makes it the game thread for good.

// Before the scheduler has started: the lock and the depth only.
void BM_InterruptPairLockOnly(benchmark::State& state) {
  for (auto _ : state) {
    const BOOL level = OSDisableInterrupts();
    benchmark::DoNotOptimize(level);
    OSRestoreInterrupts(level);
  }
}
BENCHMARK(BM_InterruptPairLockOnly);

// Nested: the inner pair of two, which costs the thread-local depth alone.
void BM_InterruptPairNested(benchmark::State& state) {
  const BOOL outer = OSDisableInterrupts();
  for (auto _ : state) {
    const BOOL level = OSDisableInterrupts();
    benchmark::DoNotOptimize(level);
    OSRestoreInterrupts(level);
  }
  OSRestoreInterrupts(outer);
}
BENCHMARK(BM_InterruptPairNested);

// On the game thread with the scheduler running: the restore reaches depth 0 and runs
// the interrupt point (nothing posted; a retrace is due once per 16.7 ms).
void BM_InterruptPairWithInterruptPoint(benchmark::State& state) {
  OSGetCurrentThread();  // starts the scheduler on this thread
  for (auto _ : state) {
    const BOOL level = OSDisableInterrupts();
    benchmark::DoNotOptimize(level);
    OSRestoreInterrupts(level);
  }
}
BENCHMARK(BM_InterruptPairWithInterruptPoint);

}  // namespace

VASK_BENCH_MAIN()
