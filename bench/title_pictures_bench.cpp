// The pictures the game thread waits for when the title menu opens, and the party screen's
// stand-in portraits: the LOAD word made from synthetic English and Japanese word sheets
// through the product's word code (goal: under 100 ms a language), and six stand-ins made
// from a face archive in memory through the product's walk, unpacking and low-memory copy
// (goal: under 0.3 ms a stand-in).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_run.h"
#include "pc_party_ui.h"
#include "pc_title_word.h"
#include "support/fsys_test_writer.h"
#include "support/word_sheet_writer.h"
#include "vask/bridge/game_ui.h"

namespace {

// The goals are multiples of the calibration of the same run, on the processor clock: of
// its step (11.8 ns in the sitting the goals were set from) for the rows of nanoseconds and
// microseconds, of its walk (770 us there) for the longer ones. The LOAD word within 100 ms
// a language there (130 walks), the six stand-ins within 0.3 ms each (2.3 walks for the
// six).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_TitleWordEnglish", 130),
    vask_bench::at_most_walks("BM_TitleWordJapanese", 130),
    vask_bench::at_most_walks("BM_PartyStandIns", 2.3),
});

void title_word(benchmark::State& state, const char* lang, const wordsheet::Sheet& sheet) {
  const std::vector<uint8_t> entry = wordsheet::entry(sheet);
  std::vector<uint8_t> rgba;
  int width = 0;
  for (auto _ : state) {
    const bool ok = pc_title::word_from_sheet(lang, entry.data(), entry.size(), 74, rgba, &width, nullptr);
    if (!ok) state.SkipWithError("no word");
    benchmark::DoNotOptimize(rgba.data());
  }
}

void BM_TitleWordEnglish(benchmark::State& state) { title_word(state, "en", wordsheet::english()); }
void BM_TitleWordJapanese(benchmark::State& state) { title_word(state, "ja", wordsheet::japanese()); }

// The game takes the file data as the texture, as its loader keeps the header in front.
void* bench_texture_load(u8* data, u32) { return data; }

void BM_PartyStandIns(benchmark::State& state) {
  std::vector<fsys_test::Entry> faces;
  for (uint32_t i = 0; i < 6; ++i) {
    fsys_test::Bytes face(128, 0);
    for (size_t k = 0; k < 28224; ++k) face.push_back(uint8_t((k / 7 + i * 13) & 0xFF));
    fsys_test::Entry e;
    e.id = 0x5000 + i;
    e.data = face;
    e.packed = i % 2 == 0;  // faces are stored both ways
    e.name = "face";
    faces.push_back(e);
  }
  const fsys_test::Bytes arc = fsys_test::build_archive(0x51, faces);
  pc_game_ui.texture_load = bench_texture_load;
  for (auto _ : state) {
    state.PauseTiming();
    pc_party_ui::reset();
    pc_party_ui::take_archive(arc);
    state.ResumeTiming();
    for (uint32_t i = 0; i < 6; ++i) benchmark::DoNotOptimize(pc_party_ui::stand_in(0x5000 + i));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 6);
}

}  // namespace

BENCHMARK(BM_TitleWordEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleWordJapanese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartyStandIns)->Unit(benchmark::kMicrosecond);
VASK_BENCH_MAIN()
