// The script machine's speed: a synthetic function counts a frame variable up to a limit
// in a loop of compare, branch, load, add and store, the shape of most field-script
// loops. Reports machine operations per second.
#include <stdint.h>
#include <string.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "kx/kx_vm.h"
#include "pc_lowmem.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_ScriptLoop/10000", 1.4),
});

constexpr uint8_t kInt = 0x82;
constexpr uint32_t kOpsPerRound = 13;

struct Code {
  std::vector<uint8_t> b;
  void u8(uint8_t v) { b.push_back(v); }
  void u16(uint16_t v) {
    u8(uint8_t(v >> 8));
    u8(uint8_t(v));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v >> 16));
    u16(uint16_t(v));
  }
  void push(uint32_t v) {
    u8(8);
    u8(0);
    u32(v);
  }
};

// One image with one function; the loop runs `rounds` times.
uint8_t* build_image(uint32_t rounds, uint32_t* length) {
  const uint32_t start = 28;
  Code c;
  const uint32_t loop = start;
  c.push(0);
  c.u8(19);
  c.u8(0x42);  // frame cell 0
  c.push(rounds);
  c.u8(25);
  c.u8(kInt);
  c.u8(kInt);  // cell < rounds
  c.u8(7);
  const size_t patch = c.b.size();
  c.u32(0);  // jumpFalse to the end
  c.push(0);  // destination index
  c.push(0);
  c.u8(19);
  c.u8(0x42);
  c.push(1);
  c.u8(23);
  c.u8(kInt);
  c.u8(kInt);
  c.u8(31);
  c.u8(kInt);
  c.u8(0x42);
  c.u8(3);
  c.u8(0);
  c.u16(1);
  c.u8(6);
  c.u32(loop);
  const uint32_t end = start + uint32_t(c.b.size());
  c.u8(1);
  for (int i = 0; i < 4; ++i) c.b[patch + i] = uint8_t(end >> (24 - 8 * i));

  Code image;
  image.u16(0x0042);
  image.u16(0);
  image.u16(1);
  image.u16(0);
  image.u16(0);
  image.u8(0);
  image.u8(0);
  image.u32(start + uint32_t(c.b.size()));  // no relocations
  image.u32(start);  // no globals
  image.u32(0);
  image.u32(start);
  image.b.insert(image.b.end(), c.b.begin(), c.b.end());
  auto* p = static_cast<uint8_t*>(pc_lowmem_alloc(image.b.size()));
  memcpy(p, image.b.data(), image.b.size());
  *length = uint32_t(image.b.size());
  return p;
}

void BM_ScriptLoop(benchmark::State& state) {
  static uint8_t* heap = static_cast<uint8_t*>(pc_lowmem_alloc(1u << 20));
  KXmemInit(0, heap, heap + (1u << 20));
  KXlogInit(0, 0);
  pc_kxvm_reset();
  cms_InitThreadPool(16);
  const uint32_t rounds = uint32_t(state.range(0));
  uint32_t length = 0;
  uint8_t* image = build_image(rounds, &length);
  cms_RegisterScriptSized(reinterpret_cast<KXVMScript*>(image), length);
  for (auto _ : state) {
    KXVMCtx* ctx = cms_ScriptCreateThread(0x00420000u, 0, nullptr);
    benchmark::DoNotOptimize(cms_ScriptExecute(ctx));
  }
  state.counters["ops/s"] =
      benchmark::Counter(double(state.iterations()) * rounds * kOpsPerRound, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptLoop)->Arg(10000);

}  // namespace

VASK_BENCH_MAIN()
