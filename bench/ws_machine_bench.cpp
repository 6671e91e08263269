// The move-script machine's speed: a script loops 256 times over a byte add, a bit set
// and clear, a store and a compare with a branch back, the flow, compare and store
// opcodes the rule scripts combine. Reports dispatched opcodes per second.
#include <stdint.h>
#include <string.h>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "moves/ws_machine.h"
#include "pc_mem.h"
#include "pelorin/ar.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_FlowCompareStoreLoop", 0.041),
});

constexpr uint32_t kScript = 0x80378000u;
constexpr uint32_t kVars = 0x80379000u;
constexpr uint32_t kRounds = 256;
constexpr uint32_t kOpsPerRound = 5;

struct Code {
  uint32_t at = kScript;
  void u8(uint8_t v) { *reinterpret_cast<uint8_t*>(uintptr_t(at++)) = v; }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (24 - 8 * i)));
  }
};

bool prepare() {
  if (pc_mem_committed() == 0 && pc_mem_reserve(0x1800000) != 1) return false;
  pc_ar_set_main_memory_check(pc_mem_console_range_ok);
  Code c;
  c.u8(0x2F), c.u32(kVars), c.u8(1);  // add 1 to the counter byte
  c.u8(0x33), c.u32(kVars + 1), c.u8(0x81);  // set bits
  c.u8(0x36), c.u32(kVars + 1), c.u8(0x01);  // clear bits
  c.u8(0x2E), c.u32(kVars + 2), c.u8(5);  // store
  c.u8(0x29), c.u8(1), c.u32(kVars), c.u8(0), c.u32(kScript);  // back while the counter is not 0
  c.u8(0x3C);
  return true;
}

void BM_FlowCompareStoreLoop(benchmark::State& state) {
  if (!prepare()) {
    state.SkipWithError("console memory could not be reserved");
    return;
  }
  for (auto _ : state) {
    *reinterpret_cast<uint8_t*>(uintptr_t(kVars)) = 0;
    wsRunScript(nullptr, kScript, 0);
    benchmark::DoNotOptimize(*reinterpret_cast<volatile uint8_t*>(uintptr_t(kVars + 1)));
  }
  state.counters["ops"] =
      benchmark::Counter(double(state.iterations()) * (kRounds * kOpsPerRound + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlowCompareStoreLoop);

}  // namespace

VASK_BENCH_MAIN()
