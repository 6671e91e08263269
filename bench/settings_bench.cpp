// The Settings window's whole rebuild, which runs on every key press: refresh() of each tab
// into the product's document tree holding ui/settings.rml, with the program's own texts,
// over the hub (the tab column beside the tab's rows), without a painter. Goal: under 1 ms
// a rebuild (6 % of a 60 Hz frame).
#include <stdlib.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "pc_paths.h"
#include "pc_text.h"
#include "rml_tree.h"
#include "settings_rows.h"
#include "settings_window.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 1 ms a rebuild of each tab (1.3 walks).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_walks("BM_SettingsRefresh/0", 1.3),
    vask_bench::at_most_walks("BM_SettingsRefresh/1", 1.3),
    vask_bench::at_most_walks("BM_SettingsRefresh/2", 1.3),
    vask_bench::at_most_walks("BM_SettingsRefresh/3", 1.3),
    vask_bench::at_most_walks("BM_SettingsRefresh/4", 1.3),
    vask_bench::at_most_walks("BM_SettingsRefresh/5", 1.3),
    vask_bench::at_most_walks("BM_SettingsRefresh/6", 1.3),
});

namespace so = settings_overlay;

vask::ui::RmlDocument& document() {
  static vask::ui::RmlDocument* doc = [] {
    setenv("VASK_LANG", "en", 1);
    pc_paths_setup(VASK_SOURCE_DIR "/");
    pc_text_init();
    std::string rml;
    char path[1400];
    pc_paths_get(PC_PLACE_UI, "settings.rml", path, sizeof path);
    FILE* f = fopen(path, "rb");
    if (f == nullptr) abort();
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) rml.append(buffer, n);
    fclose(f);
    return new vask::ui::RmlDocument(rml, "settings.rml");
  }();
  return *doc;
}

void BM_SettingsRefresh(benchmark::State& state) {
  vask::ui::RmlDocument& doc = document();
  so::s_win = so::WindowState{};
  so::s_win.doc = &doc;
  so::s_win.open = true;
  so::s_win.in_hub = true;
  so::s_win.cats = false;
  so::s_win.tab = static_cast<int>(state.range(0));
  for (int i : so::tab_rows()) so::s_win.items.push_back({so::IT_ROW, i});
  so::s_win.focus = static_cast<int>(so::s_win.items.size()) / 2;
  for (auto _ : state) {
    so::refresh();
    benchmark::DoNotOptimize(doc.element_by_id("list"));
  }
  state.SetLabel(std::string("tab ") + std::to_string(state.range(0)) + ", " + std::to_string(so::s_win.items.size()) +
                 " rows");
  so::s_win.doc = nullptr;
}
BENCHMARK(BM_SettingsRefresh)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
