// The save slots' listing as the hub's Saves page asks for it: pc_saves_list over 64 slots
// that each hold a save made by the game's own writer, read and verified from real files
// in a temporary folder (goal: under 100 ms for all 64 on one core). The first listing of
// a run reads and verifies every save; later ones read again only the files that changed.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "pc_saves.h"
#include "records/card_save.h"
#include "support/card_save_writer.h"
#include "support/temp_folder.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 100 ms for the first listing of the 64 slots (130 walks).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_SavesListFirst64", 130),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_SavesListAgain64", 6.3),
});

constexpr int kSlots = 64;

struct Store {
  vask_test::TempFolder folder{"vask_saves_bench"};
  std::string saves;
  // A store that has read none of its saves yet.
  void open() {
    pc_saves_reset();
    pc_saves_set_facts_reader(cardSaveReadFacts);
    if (pc_saves_init(saves.c_str()) == 0) abort();
  }
  Store() {
    saves = folder.path() + "/Saves/";
    for (int slot = 1; slot <= kSlots; ++slot) {
      cardsavew::Save s;
      s.counter = slot;
      s.play_seconds = float(slot * 3600);
      const std::vector<uint8_t> gci = cardsavew::save_gci({s, s});
      const std::string dir = saves + "Slot " + std::to_string(slot) + "/";
      std::filesystem::create_directories(dir);
      std::ofstream(dir + cardsavew::gci_name(), std::ios::binary)
          .write(reinterpret_cast<const char*>(gci.data()), std::streamsize(gci.size()));
      std::ofstream(dir + "slot.ini") << "name = Slot " << slot << "\ntessaron_accurate = 0\n";
    }
    open();
  }
};

Store& store() {
  static Store s;
  return s;
}

bool listed(benchmark::State& state, std::vector<PcSaveInfo>& list) {
  const int n = pc_saves_list(list.data(), kSlots);
  if (n != kSlots || list[kSlots - 1].has_save == 0 || list[kSlots - 1].damaged != 0) {
    state.SkipWithError("the listing lost a save");
    return false;
  }
  benchmark::DoNotOptimize(list.data());
  return true;
}

void BM_SavesListFirst64(benchmark::State& state) {
  std::vector<PcSaveInfo> list(kSlots);
  for (auto _ : state) {
    state.PauseTiming();
    store().open();
    state.ResumeTiming();
    if (!listed(state, list)) break;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSlots);
}
BENCHMARK(BM_SavesListFirst64)->Unit(benchmark::kMillisecond);

void BM_SavesListAgain64(benchmark::State& state) {
  std::vector<PcSaveInfo> list(kSlots);
  store().open();
  if (!listed(state, list)) return;
  for (auto _ : state) {
    if (!listed(state, list)) break;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSlots);
}
BENCHMARK(BM_SavesListAgain64)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
