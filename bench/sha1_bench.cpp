// SHA-1 on the disc layer's hot path and in the card save: MB/s of both word orders on
// 1 MiB, through the processor's SHA instructions (where it has them) and the portable
// code, against the system's libcrypto on the same bytes (goal: half its speed); and the
// time to prepare (digest, scramble, seal) and verify one card save slot.
#include <openssl/evp.h>
#include <string.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "doredo/sha1.hpp"
#include "records/card_save.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // Half libcrypto's speed on the same bytes, where the processor's SHA instructions
    // serve both; the portable code is no match for them and is held apart below.
    {.figure = {"BM_Sha1/standard", "bytes_per_second"},
     .at_least = 0.5,
     .of = {"BM_Sha1Libcrypto", "bytes_per_second"}},
    {.figure = {"BM_Sha1/legacy", "bytes_per_second"}, .at_least = 0.5, .of = {"BM_Sha1Libcrypto", "bytes_per_second"}},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_SlotPrepare", 1.1),
    vask_bench::at_most_walks("BM_SlotVerify", 1.1),
    {.figure = {"BM_Sha1/standard_portable", "bytes_per_second"},
     .at_least = 0.07,
     .of = {"BM_Sha1Libcrypto", "bytes_per_second"}},
    {.figure = {"BM_Sha1/legacy_portable", "bytes_per_second"},
     .at_least = 0.071,
     .of = {"BM_Sha1Libcrypto", "bytes_per_second"}},
});

const std::vector<uint8_t>& mebibyte() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(1 << 20);
    for (size_t i = 0; i < d.size(); ++i) d[i] = uint8_t(i * 131 + (i >> 9));
    return d;
  }();
  return data;
}

void BM_Sha1(benchmark::State& state, doredo::Sha1Words words, doredo::Sha1Engine engine) {
  if (engine == doredo::Sha1Engine::best && !doredo::Sha1::cpu_engine_available()) {
    state.SkipWithError("this processor has no SHA instructions");
    return;
  }
  const std::vector<uint8_t>& d = mebibyte();
  for (auto _ : state) benchmark::DoNotOptimize(doredo::Sha1::of(d.data(), d.size(), words, engine));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK_CAPTURE(BM_Sha1, standard, doredo::Sha1Words::big_endian, doredo::Sha1Engine::best);
BENCHMARK_CAPTURE(BM_Sha1, legacy, doredo::Sha1Words::little_endian, doredo::Sha1Engine::best);
BENCHMARK_CAPTURE(BM_Sha1, standard_portable, doredo::Sha1Words::big_endian, doredo::Sha1Engine::portable);
BENCHMARK_CAPTURE(BM_Sha1, legacy_portable, doredo::Sha1Words::little_endian, doredo::Sha1Engine::portable);

void BM_Sha1Libcrypto(benchmark::State& state) {
  const std::vector<uint8_t>& d = mebibyte();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  for (auto _ : state) {
    EVP_Digest(d.data(), d.size(), md, &size, EVP_sha1(), nullptr);
    benchmark::DoNotOptimize(md);
  }
  if (size != 20 || memcmp(md, doredo::Sha1::of(d.data(), d.size()).data(), 20) != 0)
    state.SkipWithError("libcrypto's digest differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_Sha1Libcrypto);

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

VASK_BENCH_MAIN()
