// First-fit allocation in the engine heap when the free list is long: every allocation
// walks past the small holes to the block that fits.
#include <benchmark/benchmark.h>

#include <stdint.h>

#include <vector>

#include "bench_run.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "pc_lowmem.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_FirstFitPastHoles/16", 11),
    vask_bench::at_most_steps("BM_FirstFitPastHoles/256", 170),
    vask_bench::at_most_steps("BM_FirstFitPastHoles/1024", 820),
    vask_bench::at_most_steps("BM_FirstFitPastHoles/4096", 3400),
    vask_bench::at_most_steps("BM_FirstFitIntoFirstHole/4096", 5.8),
});

constexpr size_t kHeapBytes = 16u << 20;

// A heap with `holes` free 64-byte holes at its start, each between two live blocks.
uint8_t* fragmented_heap(int holes) {
  static uint8_t* area = nullptr;
  if (area == nullptr) area = static_cast<uint8_t*>(pc_lowmem_alloc(kHeapBytes));
  KXlogInit(0, 0);
  KXmemInit(0, area, area + kHeapBytes);
  fn_800E3560(0);
  std::vector<uint16_t> gaps;
  for (int i = 0; i < holes; ++i) {
    gaps.push_back(KXmemAlloc(64, 32));
    KXmemAlloc(32, 32);
  }
  for (uint16_t h : gaps) KXmemFree(h);
  return area;
}

void BM_FirstFitPastHoles(benchmark::State& state) {
  fragmented_heap(int(state.range(0)));
  for (auto _ : state) {
    const uint16_t h = KXmemAlloc(96, 32);  // searches 127 bytes: no 64-byte hole fits
    benchmark::DoNotOptimize(h);
    KXmemFree(h);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["holes"] = double(state.range(0));
}
BENCHMARK(BM_FirstFitPastHoles)->Arg(16)->Arg(256)->Arg(1024)->Arg(4096);

void BM_FirstFitIntoFirstHole(benchmark::State& state) {
  fragmented_heap(int(state.range(0)));
  for (auto _ : state) {
    const uint16_t h = KXmemAlloc(32, 32);  // the first hole fits
    benchmark::DoNotOptimize(h);
    KXmemFree(h);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirstFitIntoFirstHole)->Arg(4096);

}  // namespace

VASK_BENCH_MAIN()
