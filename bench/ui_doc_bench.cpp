// The UI documents' tree and presenter on the paths the screens take every frame or every
// change.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "hub_internal.h"
#include "pc_paths.h"
#include "rml_tree.h"
#include "ui_canvas.h"
#include "ui_font_engine.h"
#include "ui_bench_device.h"
#include "ui_presenter.h"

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

// The text of an element's first text node.
const std::string& text_of(const vask::ui::RmlElement& e) {
  static const std::string none;
  for (const auto& node : e.nodes()) {
    if (node->is_text()) return node->text();
  }
  return none;
}

// A frame of the 50-row list through the presenter: every row and its parts laid out, then
// painted as a box, two texts and a picture into the canvas's draw data, with the UI
// renderer on the device making the glyph and picture textures as the program's UI target
// does (the replay on the renderer is ui_render_bench's). Argument 1: the texts shaped by
// the UI font engine over Noto Sans, each letter a quad of its glyph texture; 0: Dear
// ImGui's letters. The pictures are the hub's own icons from the art the program ships.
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
  RmlElement* list = nullptr;
  const auto lay_out = [&](RmlDocument& d) {
    d.root()->set_layout({0, 0, 0, 0}, {}, {}, {});
    static_cast<RmlElement*>(d.body()->parent())->set_layout({0, 0, 0, 0}, {}, {}, {});
    static_cast<RmlElement*>(d.body())->set_layout({0, 0, 1280, 720}, {}, {}, {});
    list->set_layout({100, 60, 600, 600}, {}, {}, {});
    float y = 60 - list->scroll_top();
    for (const auto& row : list->nodes()) {
      if (row->is_text()) continue;
      row->set_layout({100, y, 600, 24}, {}, {}, {});
      float x = 108;
      for (const auto& part : row->nodes()) {
        if (part->is_text()) continue;
        const float w = part->tag() == "img" ? 24 : 240;
        part->set_layout({x, y, w, 24}, {}, {}, {});
        x += w + 8;
      }
      y += 24;
    }
  };
  const auto paint = [&](RmlDocument&) {
    ImDrawList& out = *canvas.draw_list();
    const vask::ui::UiRect l = list->box(vask::ui::UiBox::Border);
    out.PushClipRect(ImVec2(l.left, l.top), ImVec2(l.left + l.width, l.top + l.height));
    for (const auto& row : list->nodes()) {
      if (row->is_text()) continue;
      const vask::ui::UiRect r = row->box(vask::ui::UiBox::Border);
      out.AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.left + r.width, r.top + r.height),
                        row->has_class("odd") ? IM_COL32(30, 30, 40, 255) : IM_COL32(40, 40, 52, 255));
      for (const auto& part : row->nodes()) {
        if (part->is_text()) continue;
        const vask::ui::UiRect p = part->box(vask::ui::UiBox::Border);
        if (part->tag() == "img") {
          canvas.draw_image(*part->attribute("src"), p, {});
        } else {
          canvas.draw_text(p.left, p.top + 4, IM_COL32(230, 230, 230, 255), text_of(*part));
        }
      }
    }
    out.PopClipRect();
  };
  ui.set_painter("list", {lay_out, paint, {}});
  auto* doc = static_cast<RmlDocument*>(
      ui.load_document_from_memory("<body><div id='list' style='overflow-y: auto'>" + fifty_rows() + "</div></body>", "list"));
  list = static_cast<RmlElement*>(doc->element_by_id("list"));
  doc->show();
  int vertices = 0;
  for (auto _ : state) {
    const ImDrawData* data = vask::ui::draw_frame(ui, canvas, {1280, 720, 1}, &renderer);
    vertices = data->TotalVtxCount;
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = vertices;
  state.counters["glyph_textures"] = double(canvas.glyph_texture_count());
  state.counters["pictures"] = double(canvas.texture_count());
  // The canvas's textures go back to the renderer before it goes.
  for (int i = 0; i < 50; ++i) canvas.release_texture("hubicon://state/" + std::to_string(i));
}
BENCHMARK(BM_FrameOf50RowsLaidOutAndPainted)->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) { return ui_bench::run_benchmarks(argc, argv); }
