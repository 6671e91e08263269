// LZSS decoding of archive-like data against a plain copy of the same output size.
#include <string.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "fsys/fsys_format.h"
#include "support/fsys_test_writer.h"

namespace {

constexpr size_t kSize = 4 << 20;

struct Sample {
  fsys_test::Bytes data;
  fsys_test::Bytes packed;
};

const Sample& sample(int kind) {
  static const Sample text{fsys_test::text_like(kSize, 1), {}};
  static const Sample image{fsys_test::image_like(kSize, 2), {}};
  static Sample packed[2] = {{text.data, fsys_test::lzss_pack(text.data)},
                             {image.data, fsys_test::lzss_pack(image.data)}};
  return packed[kind];
}

void BM_LzssDecode(benchmark::State& state, int kind) {
  const Sample& s = sample(kind);
  std::vector<uint8_t> out(s.data.size());
  uint8_t window[4096] = {};
  for (auto _ : state) {
    fsys_lzss_window_reset(window);
    const FsysLzssResult r = fsys_lzss_unpack(s.packed.data(), s.packed.size(), out.data(), out.size(), window);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  if (memcmp(out.data(), s.data.data(), out.size()) != 0) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.data.size()));
  state.counters["ratio"] = double(s.packed.size()) / double(s.data.size());
}
BENCHMARK_CAPTURE(BM_LzssDecode, text, 0);
BENCHMARK_CAPTURE(BM_LzssDecode, image, 1);

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> in = fsys_test::text_like(kSize, 3);
  std::vector<uint8_t> out(kSize);
  for (auto _ : state) {
    memcpy(out.data(), in.data(), kSize);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_Memcpy);

}  // namespace

BENCHMARK_MAIN();
