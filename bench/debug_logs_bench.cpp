// The debug logs' and diagnostics' costs on the game's hot paths, through the product's own
// entries: an OS heap allocation and free with the heap diagnostics' table registered and
// every switch off, beside the same pair without a table (goal: the table adds under 10 ns
// to the pair), and the diagnostics' two calls alone.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include "pc_debug.h"
#include "pc_heap.h"
#include "pelorin/os_alloc.h"

namespace {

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

}  // namespace

BENCHMARK_MAIN();
