// Fuzz target: the UI documents' parser and tree. The input is loaded as a document,
// set as an element's contents (which must read back byte for byte), written back as RML
// and parsed again, and walked by id, class and events.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rml_tree.h"

namespace {

size_t walk(const vask::ui::RmlElement& e, int depth) {
  if (depth > vask::ui::kMaxRmlDepth + 2) __builtin_trap();
  size_t count = 1;
  for (const auto& node : e.nodes()) {
    if (node->parent_element() != &e) __builtin_trap();
    count += walk(*node, depth + (node->is_text() ? 0 : 1));
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vask::ui::RmlDocument doc(text, "fuzz");
  walk(*doc.root(), 0);
  vask::ui::UiElement* body = doc.body();
  if (body->query(".a") != nullptr) (void)body->query(".a")->class_names();
  if (vask::ui::UiElement* e = doc.element_by_id("a")) {
    vask::ui::UiEvent event;
    event.type = "click";
    event.target = e;
    e->add_event_listener("click", [&doc](vask::ui::UiEvent&) { doc.body()->set_inner_rml("<div id='a'>x</div>"); });
    doc.dispatch(event);
  }
  body = doc.body();
  body->set_inner_rml(text);
  if (body->inner_rml() != text) __builtin_trap();
  std::string written;
  static_cast<vask::ui::RmlElement*>(body)->write_rml(written);
  vask::ui::RmlDocument again(written, "again");
  walk(*again.root(), 0);
  return 0;
}
