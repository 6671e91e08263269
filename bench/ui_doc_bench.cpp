// The UI documents' tree and presenter on the paths the screens take every frame or every
// change.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench_run.h"
#include "hub_internal.h"
#include "pc_paths.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_font_engine.h"
#include "ui_paint.h"
#include "ui_bench_device.h"
#include "ui_presenter.h"

namespace {

// The goals are multiples of the calibration in the same run (770 us in the sitting the
// goals were set from): the 50 rows' contents set anew within 100 us there (0.13 x), their
// frame laid out again with its glyph quads within 500 us (0.65 x); the contents on the processor clock,
// the frame (whose processor time is every thread's) on the wall's, each against the
// calibration's same clock. The tag of 50,000 attributes well within 100 ms (130 x).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_SetInnerRml50Rows", "cpu"}, .at_most = 0.13, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"BM_ParseTagOf50000Attributes"}, .at_most = 130, .of = {"BM_Calibration"}, .unit = "ms"},
    {.figure = {"BM_FrameOf50RowsLaidOutAndPainted/1/1"}, .at_most = 0.65, .of = {"BM_Calibration"}, .unit = "us"},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_LookupById", 2.1),
    vask_bench::at_most_steps("BM_ClickThroughEightAncestors", 11),
    vask_bench::at_most_walks("BM_FrameOf50RowsLaidOutAndPainted/0/0", 0.048),
    vask_bench::at_most_walks("BM_FrameOf50RowsLaidOutAndPainted/0/1", 0.5),
    vask_bench::at_most_walks("BM_FrameOf50RowsLaidOutAndPainted/1/0", 0.15),
});

// About 6 KB: fifty rows of a name, a value and a state picture.
std::string fifty_rows() {
  std::string rml;
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    rml += "<div id='row" + n + "' class='row" + (i % 2 ? " odd" : "") + "'><span class='name'>Row " + n +
           "</span><span class='value' style='width: 40dp'>" + n + "</span><img src='hubicon://state/" + n +
           "'/></div>\n";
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

// One tag of 50,000 attributes, as a damaged or hostile page may hold (goal: linear, well
// under 100 ms).
void BM_ParseTagOf50000Attributes(benchmark::State& state) {
  std::string rml = "<body><div";
  for (int i = 0; i < 50000; ++i) rml += " a" + std::to_string(i) + "='v'";
  rml += "/></body>";
  for (auto _ : state) {
    vask::ui::RmlDocument doc(rml, "bench");
    benchmark::DoNotOptimize(doc.root());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rml.size()));
}
BENCHMARK(BM_ParseTagOf50000Attributes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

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

// The hub's pictures drawn from the source tree's art, and its providers serving them, as
// the program's hub does at start-up.
void use_hub_pictures() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vask_ui_doc_bench";
  std::filesystem::create_directories(root);
  setenv("VASK_ROOT", root.c_str(), 1);
  pc_paths_setup(VASK_SOURCE_DIR "/");
  hub::draw_pictures(1.0f);
  hub::register_picture_providers();
}

// The 50 rows' look: a list that scrolls, rows of a name, a value and a picture side by
// side, the odd rows darker.
const char kListStyle[] =
    "#list { position: absolute; left: 100px; top: 60px; width: 600px; height: 600px; overflow-y: auto; }"
    ".row { display: flex; flex-direction: row; height: 24px; padding-left: 8px; background-color: #28283a; }"
    ".row.odd { background-color: #1e1e28; }"
    ".row.hot { background-color: #3a3a52; }"
    ".name { width: 240px; margin-right: 8px; color: #e6e6e6; font-size: 16px; }"
    ".value { margin-right: 8px; color: #e6e6e6; font-size: 16px; }"
    "img { width: 24px; height: 24px; }";

// A frame of the 50-row list as the program draws it: the presenter lays the document out
// from its style sheet and the styled painter draws it through paint_document (each row's
// box, its two texts and its picture into the canvas's draw data), with the UI renderer on
// the device making the glyph and picture textures as the program's UI target does (the
// replay on the renderer is ui_render_bench's). Argument 0: 1, the texts shaped by the UI
// font engine over Noto Sans, each letter a quad of its glyph texture; 0, Dear ImGui's
// letters. Argument 1: 1, a row's class changes every frame, so every frame styles and lays
// the document out again (the goal's frame); 0, nothing changes and the presenter keeps the
// layout (the steady frame). Goal: the frame laid out again, with its glyph quads, within
// 500 us. The pictures are the hub's own icons from the art the program ships.
void BM_FrameOf50RowsLaidOutAndPainted(benchmark::State& state) {
  using vask::ui::RmlDocument;
  using vask::ui::RmlElement;
  vask::ui_text::FontEngine engine;
  if (!ui_bench::start_device(1280, 720)) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  use_hub_pictures();
  doredo::rmlui::RenderInterface renderer;
  renderer.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
  renderer.CreateDeviceObjects();
  vask::ui::UiPresenter ui(1280, 720);
  vask::ui::UiCanvas canvas(state.range(0) != 0 ? &engine : nullptr);
  vask::ui::connect(ui, canvas);
  if (state.range(0) != 0 && !canvas.load_font_face("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", false)) {
    state.SkipWithError("Noto Sans is not installed (tools/deps.sh installs it)");
    return;
  }
  ui.set_painter("list", vask::ui::styled_painter(ui, canvas));
  auto* doc = static_cast<RmlDocument*>(ui.load_document_from_memory(std::string("<rml><head><style>") + kListStyle +
                                                                         "</style></head><body><div id='list'>" +
                                                                         fifty_rows() + "</div></body></rml>",
                                                                     "list"));
  doc->show();
  vask::ui::UiElement* row = doc->element_by_id("row3");
  const bool change = state.range(1) != 0;
  bool hot = false;
  int vertices = 0;
  for (auto _ : state) {
    if (change) row->set_class("hot", hot = !hot);
    const ImDrawData* data = vask::ui::draw_frame(ui, canvas, {1280, 720, 1}, &renderer);
    vertices = data->TotalVtxCount;
    benchmark::DoNotOptimize(vertices);
  }
  // A frame that drew less than the rows' boxes, texts and pictures did not measure them.
  const auto* list = static_cast<const RmlElement*>(doc->element_by_id("list"));
  const vask::ui::UiRect last = doc->element_by_id("row24")->box(vask::ui::UiBox::Border);
  if (list->box(vask::ui::UiBox::Border).width != 600 || last.height != 24 || last.top != 60 + 24 * 24) {
    state.SkipWithError("the rows were not laid out by their style");
  }
  state.counters["vertices"] = vertices;
  state.counters["glyph_textures"] = double(canvas.glyph_texture_count());
  state.counters["pictures"] = double(canvas.texture_count());
  // The canvas's textures go back to the renderer before it goes.
  for (int i = 0; i < 50; ++i) canvas.release_texture("hubicon://state/" + std::to_string(i));
}
BENCHMARK(BM_FrameOf50RowsLaidOutAndPainted)->ArgsProduct({{0, 1}, {0, 1}})->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return ui_bench::run_benchmarks(argc, argv); }
