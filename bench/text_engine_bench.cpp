// The text engine's paths on names: the right-to-left pass over a 12-letter Arabic name
// (joining forms, a lam-alef, digits) as the name keyboard calls it, and over its UTF-8.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pc_rtl.h"

namespace {

// "بلال محمد 12": beh lam alef lam, a blank, meem hah meem dal, a blank, two digits.
const uint32_t kName[] = {0x0628, 0x0644, 0x0627, 0x0644, 0x0020, 0x0645,
                          0x062D, 0x0645, 0x062F, 0x0020, 0x0031, 0x0032};

void BM_RtlDisplayName(benchmark::State& state) {
  uint32_t out[12];
  int32_t map[12];
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc_rtl_display(kName, 12, out, map, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RtlDisplayName);

void BM_RtlDisplayNameUtf8(benchmark::State& state) {
  const char* name = "\xD8\xA8\xD9\x84\xD8\xA7\xD9\x84 \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF 12";
  char out[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(pc_rtl_display_utf8(name, out, sizeof out, 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RtlDisplayNameUtf8);

}  // namespace

BENCHMARK_MAIN();
