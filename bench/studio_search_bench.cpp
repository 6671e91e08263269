// The studio's search through the product's own code over a synthetic list of 420 species:
// a keystroke's search for a three-word query with one misspelt word (goal: at most 1 ms)
// and the index rebuilt for a newly loaded list (goal: at most 10 ms). Run pinned, e.g.
// `taskset -c 2 studio_search_bench --benchmark_repetitions=3`.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_run.h"
#include "studio/lang.h"
#include "studio/search.h"
#include "studio/win_state.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 1 ms a keystroke (1.3 walks), 10 ms an index (13).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_SearchKeystroke420", 1.3),
    vask_bench::at_most_walks("BM_BuildSearchDocs420", 13),
});

const char16_t* const kSyllables[] = {u"pik", u"ka",  u"lo", u"ran", u"sev", u"el",  u"bul", u"bo",  u"mi",  u"tor",
                                      u"zu",  u"bat", u"ne", u"vo",  u"dra", u"gon", u"fla", u"rex", u"qui", u"lux"};
constexpr int kSyl = 20;

std::u16string capital(std::u16string s) {
  if (!s.empty() && s[0] >= u'a' && s[0] <= u'z') s[0] = char16_t(s[0] - 32);
  return s;
}

void load_list() {
  if (studio::g.all.size() == 420) return;
  studio::lang_load(VASK_STUDIO_LANG_DIR, "en");
  studio::g.all.clear();
  for (int k = 0; k < 420; ++k) {
    studio::Entry e;
    e.index = k + 1;
    e.name = capital(std::u16string(kSyllables[k % kSyl]) + kSyllables[(k / kSyl) % kSyl] + kSyllables[(k * 7) % kSyl]);
    e.category = capital(std::u16string(kSyllables[(k * 3) % kSyl]) + kSyllables[(k * 11) % kSyl] + u"ling");
    e.s.national_kiv = uint16_t(k + 1);
    e.s.types[0] = uint8_t(k % 18);
    e.s.types[1] = uint8_t((k / 3) % 18);
    e.s.abilities[0] = uint8_t(k % 77 + 1);
    e.s.abilities[1] = uint8_t(k % 5 ? 0 : k % 31 + 1);
    studio::g.all.push_back(std::move(e));
  }
  studio::g.disc_serial = 1;
}

void BM_SearchKeystroke420(benchmark::State& state) {
  load_list();
  // The species' name, a type, and its category with one letter left out.
  const studio::Entry& e = studio::g.all[137];
  std::u16string category = e.category;
  category.erase(3, 1);
  const std::u16string query = e.name + u" " + studio::tx("studio.type.10") + u" " + category;
  studio::run_search(query);
  if (studio::g.snote.empty() || studio::g.sres.empty()) state.SkipWithError("the query wasn't corrected");
  for (auto _ : state) {
    studio::run_search(query);
    benchmark::DoNotOptimize(studio::g.sres.data());
  }
  state.counters["results"] = double(studio::g.sres.size());
}
BENCHMARK(BM_SearchKeystroke420)->Unit(benchmark::kMicrosecond);

void BM_BuildSearchDocs420(benchmark::State& state) {
  load_list();
  for (auto _ : state) {
    ++studio::g.disc_serial;  // a newly loaded list
    studio::build_search_docs();
    benchmark::DoNotOptimize(studio::search_index().docs.data());
  }
  state.counters["words"] = double(studio::search_index().vocab.size());
}
BENCHMARK(BM_BuildSearchDocs420)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
