// The text engine's paths: the right-to-left pass over a 12-letter Arabic name (joining
// forms, a lam-alef, digits) as the name keyboard calls it, and over its UTF-8; the letter
// tracer on a 16 × 16 letter at scale 3 and the kanji tracer on a 22 × 22 kanji at scale 3,
// as a tracing worker runs them (the kanji without a regional font to review it against).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pc_kanji_trace.h"
#include "pc_letter_trace.h"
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

// A 16 × 16 letter: an "A" with soft edges (ink 15, rims 8).
std::vector<uint8_t> letter_a() {
  std::vector<uint8_t> px(16 * 8, 0);
  auto put = [&](int x, int y, int v) {
    uint8_t& b = px[static_cast<size_t>(y * 8 + x / 2)];
    b = static_cast<uint8_t>((x & 1) ? ((b & 0xF0) | v) : ((b & 0x0F) | (v << 4)));
  };
  for (int y = 1; y < 15; ++y) {
    const int half = y / 2;
    for (int d = -1; d <= 0; ++d) {
      put(7 - half + d, y, 15);
      put(8 + half - d, y, 15);
    }
    put(6 - half, y, 8);
    put(9 + half, y, 8);
  }
  for (int x = 5; x < 11; ++x) put(x, 10, 15);
  return px;
}

void BM_TraceLetter16AtScale3(benchmark::State& state) {
  const std::vector<uint8_t> px = letter_a();
  for (auto _ : state) benchmark::DoNotOptimize(pc_letters::trace(16, 16, px, 3));
}
BENCHMARK(BM_TraceLetter16AtScale3)->Unit(benchmark::kMillisecond);

// A 22 × 22 kanji: a box split by a cross (田) with grey rims and a light valley where
// two strokes run together, as the game's 22-pixel font draws them.
std::vector<uint8_t> kanji_ta() {
  std::vector<uint8_t> px(22 * 11, 0);
  auto put = [&](int x, int y, int v) {
    uint8_t& b = px[static_cast<size_t>(y * 11 + x / 2)];
    b = static_cast<uint8_t>((x & 1) ? ((b & 0xF0) | v) : ((b & 0x0F) | (v << 4)));
  };
  for (int i = 3; i < 19; ++i)
    for (int t : {3, 11, 18}) {
      put(i, t, 15);
      put(t, i, 15);
      put(i, t + 1, 6);
      put(t + 1, i, 6);
    }
  for (int y = 5; y < 10; ++y) put(12, y, 10);
  return px;
}

void BM_TraceKanji22AtScale3(benchmark::State& state) {
  const std::vector<uint8_t> px = kanji_ta();
  for (auto _ : state)
    benchmark::DoNotOptimize(pc_letters::cjk::reduce(pc_letters::cjk::trace16(22, 22, px), 22, 22, 3));
}
BENCHMARK(BM_TraceKanji22AtScale3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
