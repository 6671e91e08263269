// SHA-1 on the disc layer's hot path and in the card save: MB/s of both word orders on
// 1 MiB, and the time to prepare (digest, scramble, seal) and verify one card save slot.
#include <string.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "doredo/sha1.hpp"
#include "records/card_save.h"

namespace {

const std::vector<uint8_t>& mebibyte() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(1 << 20);
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i * 131 + (i >> 9));
    return d;
  }();
  return data;
}

void BM_Sha1(benchmark::State& state, doredo::Sha1Words words) {
  const std::vector<uint8_t>& d = mebibyte();
  for (auto _ : state) benchmark::DoNotOptimize(doredo::Sha1::of(d.data(), d.size(), words));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK_CAPTURE(BM_Sha1, standard, doredo::Sha1Words::big_endian);
BENCHMARK_CAPTURE(BM_Sha1, legacy, doredo::Sha1Words::little_endian);

std::vector<uint8_t> body_slot() {
  std::vector<uint8_t> slot(CARD_SAVE_SLOT_SIZE);
  for (size_t i = 0; i < CARD_SAVE_BODY_SIZE; ++i) slot[CARD_SAVE_BODY_OFFSET + i] = uint8_t(i * 7 + 1);
  return slot;
}

void BM_SlotPrepare(benchmark::State& state) {
  const std::vector<uint8_t> start = body_slot();
  std::vector<uint8_t> slot(start.size());
  for (auto _ : state) {
    memcpy(slot.data(), start.data(), start.size());
    card_save::prepare_slot(slot.data(), 1, 0, 11);
    benchmark::DoNotOptimize(slot.data());
  }
}
BENCHMARK(BM_SlotPrepare)->Unit(benchmark::kMillisecond);

void BM_SlotVerify(benchmark::State& state) {
  std::vector<uint8_t> sealed = body_slot();
  card_save::prepare_slot(sealed.data(), 1, 0, 11);
  std::vector<uint8_t> slot(sealed.size());
  for (auto _ : state) {
    memcpy(slot.data(), sealed.data(), sealed.size());
    benchmark::DoNotOptimize(card_save::verify_slot(slot.data(), nullptr));
  }
}
BENCHMARK(BM_SlotVerify)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
