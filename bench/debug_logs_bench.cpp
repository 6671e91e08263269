// The debug logs' and diagnostics' costs on the game's hot paths, through the product's own
// entries: an OS heap allocation and free with the heap diagnostics' table registered and
// every switch off, beside the same pair without a table (goal: the table adds under 10 ns
// to the pair), and the diagnostics' two calls alone; the per-frame game-state logs with every
// switch off (goal: under 200 ns a frame) and their story-flag comparison over four classes of
// 128 words (goal: under 2 us a frame).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "pc_debug.h"
#include "pc_heap.h"
#include "pc_state_log.h"
#include "pelorin/os_alloc.h"

namespace {

// The goals are multiples of the calibration of the same run, on the processor clock: of
// its step (11.8 ns in the sitting the goals were set from) for the rows of nanoseconds and
// microseconds, of its walk (770 us there) for the longer ones. The game-state logs with
// every switch off within 200 ns a frame there (17 steps), their flag comparison within 2
// us (170 steps).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("BM_EventLogFrame_SwitchesOff", 17),
    vask_bench::at_most_steps("BM_StateLogs_FlagComparison", 170),
    // What the heap diagnostics' table adds to an allocation and its free with every switch
    // off: within 10 ns there (0.85 steps).
    {.figure = {"BM_OsHeapAllocFree_HeapDiagnosticsOff", "cpu"},
     .at_most = 0.85,
     .of = {"BM_Calibration", "step_time"},
     .less = {"BM_OsHeapAllocFree_NoTable", "cpu"},
     .unit = "ns",
     .scale = 1e9},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_HeapDiagnostics_AllocatedFreed", 0.67),
});

// Console memory lies below 4 GB, and so does this program's own data.
alignas(32) unsigned char g_bench_arena[0x10000];

OSHeapHandle bench_heap() {
  static const OSHeapHandle heap = [] {
    unsetenv("VASK_HEAP_LOG");
    unsetenv("VASK_HEAP_TRACE");
    void* start = OSInitAlloc(g_bench_arena, g_bench_arena + sizeof g_bench_arena, 1);
    return OSCreateHeap(start, g_bench_arena + sizeof g_bench_arena);
  }();
  return heap;
}

void alloc_free(benchmark::State& state) {
  const OSHeapHandle heap = bench_heap();
  for (auto _ : state) {
    void* p = OSAllocFromHeap(heap, 96);
    benchmark::DoNotOptimize(p);
    OSFreeToHeap(heap, p);
  }
}

void BM_OsHeapAllocFree_NoTable(benchmark::State& state) {
  doredo_heap_set_diagnostics(nullptr);
  alloc_free(state);
}
BENCHMARK(BM_OsHeapAllocFree_NoTable);

void BM_OsHeapAllocFree_HeapDiagnosticsOff(benchmark::State& state) {
  bench_heap();
  pc_heap_start();
  alloc_free(state);
  doredo_heap_set_diagnostics(nullptr);
}
BENCHMARK(BM_OsHeapAllocFree_HeapDiagnosticsOff);

void BM_HeapDiagnostics_AllocatedFreed(benchmark::State& state) {
  unsetenv("VASK_HEAP_LOG");
  unsetenv("VASK_HEAP_TRACE");
  pc_heap::Diagnostics& d = pc_heap::shared();
  for (auto _ : state) {
    d.allocated(0, 90, 96, nullptr);
    d.freed(0, 96);
  }
  benchmark::DoNotOptimize(d.in_use(0));
}
BENCHMARK(BM_HeapDiagnostics_AllocatedFreed);

void BM_EventLogFrame_SwitchesOff(benchmark::State& state) {
  static const char* const kSwitches[] = {
      "VASK_FSYS_LOG",  "VASK_PARTY_LOG", "VASK_SLICE_LOG",  "VASK_CAMERA_LOG",    "VASK_NPC_LOG", "VASK_MSG_LOG",
      "VASK_CACHE_LOG", "VASK_MENU_LOG",  "VASK_FADE_LOG",   "VASK_SOUND_LOG",     "VASK_SFX_LOG", "VASK_WIN_LOG",
      "VASK_FLOOR_LOG", "VASK_ANIM_LOG",  "VASK_OWNERS_LOG", "VASK_CAMPARAMS_LOG", "VASK_VID_LOG", "VASK_RELPTR_LOG"};
  for (const char* name : kSwitches) unsetenv(name);
  setenv("VASK_EVENT_LOG", "0", 1);
  uint32_t frame = 1;
  for (auto _ : state) pc_event_log_frame(frame++);
}
BENCHMARK(BM_EventLogFrame_SwitchesOff);

uint32_t g_bench_flags[4][128];
const char* bench_event_level_one(const char* name) { return strcmp(name, "VASK_EVENT_LOG") == 0 ? "1" : nullptr; }
uint32_t bench_retrace() { return 0; }
int bench_event_log_off() { return 0; }
uint32_t bench_flag_class(uint32_t cls, const uint32_t** words) {
  *words = g_bench_flags[cls];
  return 128;
}

void BM_StateLogs_FlagComparison(benchmark::State& state) {
  for (uint32_t c = 0; c < 4; ++c)
    for (uint32_t w = 0; w < 128; ++w) g_bench_flags[c][w] = c * 0x01000193u ^ w * 0x9E3779B9u;
  FILE* sink = fopen("/dev/null", "w");
  static const PcStateLogGame game = {nullptr, nullptr, bench_flag_class, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr,          nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr,          nullptr, nullptr, nullptr};
  auto* logs =
      new pc_state_log::Logs(pc_state_log::Sources{sink, bench_retrace, bench_event_level_one, bench_event_log_off,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  logs->set_game(&game);
  uint32_t frame = 1;
  for (auto _ : state) logs->frame(frame++);
  delete logs;
  if (sink != nullptr) fclose(sink);
}
BENCHMARK(BM_StateLogs_FlagComparison);

}  // namespace

VASK_BENCH_MAIN()
