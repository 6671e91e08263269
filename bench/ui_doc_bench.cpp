// The UI documents' tree on the paths the screens take every frame or every change.
#include <benchmark/benchmark.h>

#include <string>

#include "rml_tree.h"

namespace {

// About 6 KB: fifty rows of a name, a value and a state picture.
std::string fifty_rows() {
  std::string rml;
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    rml += "<div id='row" + n + "' class='row" + (i % 2 ? " odd" : "") + "'><span class='name'>Row " + n +
           "</span><span class='value' style='width: 40dp'>" + n +
           "</span><img src='hubicon://state/" + n + "'/></div>\n";
  }
  return rml;
}

void BM_SetInnerRml50Rows(benchmark::State& state) {
  vask::ui::RmlDocument doc("<body><div id='list'></div></body>", "bench");
  vask::ui::UiElement* list = doc.element_by_id("list");
  const std::string rows = fifty_rows();
  for (auto _ : state) {
    list->set_inner_rml(rows);
    benchmark::DoNotOptimize(list->child_count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rows.size()));
}
BENCHMARK(BM_SetInnerRml50Rows);

void BM_LookupById(benchmark::State& state) {
  vask::ui::RmlDocument doc("<body><div id='list'>" + fifty_rows() + "</div><div id='footer'/></body>", "bench");
  for (auto _ : state) benchmark::DoNotOptimize(doc.element_by_id("row25"));
}
BENCHMARK(BM_LookupById);

void BM_ClickThroughEightAncestors(benchmark::State& state) {
  std::string rml = "<body>";
  for (int i = 0; i < 8; ++i) rml += "<div id='a" + std::to_string(i) + "'>";
  rml += "<span id='target'>x</span>";
  vask::ui::RmlDocument doc(rml, "bench");
  int seen = 0;
  doc.element_by_id("a3")->add_event_listener("click", [&](vask::ui::UiEvent&) { ++seen; });
  doc.add_event_listener("click", [&](vask::ui::UiEvent& e) { seen += e.target != nullptr; });
  vask::ui::UiElement* target = doc.element_by_id("target");
  for (auto _ : state) {
    vask::ui::UiEvent event;
    event.type = "click";
    event.target = target;
    event.mouse_x = 4, event.mouse_y = 5;
    doc.dispatch(event);
  }
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_ClickThroughEightAncestors);

}  // namespace

BENCHMARK_MAIN();
