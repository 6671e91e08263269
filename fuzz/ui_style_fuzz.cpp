// Fuzz target: the UI documents' styles and their one layout. The input is loaded as a
// document (its <style> blocks the sheet), laid out in three windows and dp ratios, hit
// tested across, given a change that restyles and one that only repaints, and read as a
// bare style sheet and as decorator and filter texts. Every box must be finite and every
// text fragment must belong to a laid-out element.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rml_tree.h"
#include "ui_layout.h"
#include "ui_paint.h"
#include "ui_style.h"

namespace {

void check(const vask::ui::RmlElement& e, int depth) {
  if (depth > 400) return;
  if (e.laid_out()) {
    const vask::ui::UiRect b = e.box(vask::ui::UiBox::Border);
    if (!std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.width) || !std::isfinite(b.height)) {
      __builtin_trap();
    }
    if (b.width < 0 || b.height < 0) __builtin_trap();
  }
  for (const auto& node : e.nodes()) check(*node, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vask::ui::RmlDocument doc(text, "fuzz");
  vask::ui::DocumentLayout layout(doc);
  doc.set_change_hook([&layout](const vask::ui::RmlElement* e, std::string_view call, std::string_view argument) {
    layout.changed(e, call, argument);
  });
  vask::ui::PlainMeasure measure;
  const float windows[3][3] = {{1280, 720, 1}, {300, 200, 2.5f}, {1, 1, 0.25f}};
  for (const auto& w : windows) {
    layout.lay_out(doc, w[0], w[1], w[2], measure);
    check(*doc.root(), 0);
    for (const vask::ui::TextFragment& f : layout.fragments()) {
      if (f.owner == nullptr || !f.owner->laid_out() || !std::isfinite(f.x) || !std::isfinite(f.width))
        __builtin_trap();
    }
    for (float y = 0; y < w[1]; y += w[1] / 7) {
      for (float x = 0; x < w[0]; x += w[0] / 7) {
        vask::ui::RmlElement* e = layout.hit(x, y);
        if (e != nullptr && !e->laid_out()) __builtin_trap();
      }
    }
  }
  // A change of classes restyles everything; a decorator only the element.
  if (vask::ui::UiElement* body = doc.body()) {
    body->set_class("on", true);
    body->set_property("decorator", "image(a://b contain) padding-box");
    if (body->child_count() > 0) body->child(0)->scroll_into_view();
    layout.lay_out(doc, 640, 480, 1, measure);
    check(*doc.root(), 0);
  }
  vask::ui::StyleSheet sheet;
  vask::ui::StyleReport report;
  sheet.add(text, report);
  (void)vask::ui::decorator_pictures(text);
  const float radii[4] = {1, 2, 3, 4};
  (void)vask::ui::parse_filters(text, {1.5f, 15, 16, 640, 480}, {0, 0, 100, 50}, radii);
  (void)vask::ui::decorator_gradients(text, {0, 0, 100, 50}, 0.5f);
  return 0;
}
