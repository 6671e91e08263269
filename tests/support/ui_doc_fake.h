// The recording fake of the document interface, for the screens' tests: the product's
// own tree, a log of every call a screen makes, geometry the test gives per element id,
// events the test injects as the presenter would send them, and text that is a fixed
// advance per letter. No device and no painter are needed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "rml_tree.h"
#include "ui_doc.h"

namespace vask_test {

class FakeUiContext final : public vask::ui::UiContext {
 public:
  float advance = 8.0f;  // per code point
  int width_px = 1280;
  int height_px = 720;
  float ratio = 1.0f;
  std::vector<std::string> calls;
  std::map<std::string, vask::ui::UiRect> geometry;  // border boxes by id
  std::set<std::string> unplaced;  // ids the layout leaves out, with their subtrees

  vask::ui::UiDocument* load_document(std::string_view path) override {
    calls.push_back("load_document " + std::string(path));
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    return add(text.str(), path);
  }
  bool font_loads = true;  // what load_font_face answers
  vask::ui::UiDocument* load_document_from_memory(std::string_view rml, std::string_view name) override {
    calls.push_back("load_document_from_memory " + std::string(name));
    return add(rml, name);
  }
  int width() const override { return width_px; }
  int height() const override { return height_px; }
  float dp_ratio() const override { return ratio; }
  vask::ui::UiElement* hovered_element() const override { return hovered; }
  void release_texture(std::string_view source) override { calls.push_back("release_texture " + std::string(source)); }
  bool load_font_face(std::string_view path, bool fallback, int face, int weight) override {
    calls.push_back("load_font_face " + std::string(path) + (fallback ? " fallback" : "") + " face " +
                    std::to_string(face) + " weight " + std::to_string(weight));
    return font_loads;
  }

  // Recorded, and sent to the first document's body as the presenter's mouse event.
  void drive_pointer(Pointer step, float x, float y) override {
    const char* type = step == Pointer::Move ? "mousemove" : step == Pointer::Down ? "mousedown" : "mouseup";
    char line[96];
    std::snprintf(line, sizeof line, "pointer %s %.1f %.1f", type, x, y);
    calls.push_back(line);
    if (documents.empty()) return;
    if (auto* body = static_cast<vask::ui::RmlElement*>(document().body())) inject(type, *body, x, y);
  }

  vask::ui::RmlDocument& document(size_t index = 0) { return *documents.at(index); }

  // The presenter's click: down, up and click on the element of `id`, at its box's centre.
  bool click(std::string_view id, size_t doc = 0) {
    for (const char* type : {"mousedown", "mouseup", "click"}) {
      // A listener may have removed the element on the way.
      auto* e = static_cast<vask::ui::RmlElement*>(document(doc).element_by_id(id));
      if (!e) return false;
      const vask::ui::UiRect r = e->box(vask::ui::UiBox::Border);
      inject(type, *e, r.left + r.width / 2, r.top + r.height / 2);
    }
    return true;
  }
  vask::ui::UiEvent inject(std::string_view type, vask::ui::RmlElement& target, float x, float y, float wheel = 0) {
    vask::ui::UiEvent event;
    event.type = std::string(type);
    event.target = &target;
    event.mouse_x = x, event.mouse_y = y, event.wheel_delta_y = wheel;
    target.document()->dispatch(event);
    return event;
  }

  vask::ui::UiElement* hovered = nullptr;

 private:
  vask::ui::UiDocument* add(std::string_view rml, std::string_view name) {
    auto doc = std::make_unique<vask::ui::RmlDocument>(rml, std::string(name));
    doc->set_change_hook([this](const vask::ui::RmlElement* e, std::string_view call, std::string_view arg) {
      std::string line(call);
      if (e) line += " #" + e->id();
      if (!arg.empty()) line += " " + std::string(arg);
      calls.push_back(std::move(line));
    });
    doc->set_text_measure([this](const vask::ui::RmlElement&, std::string_view text) {
      size_t letters = 0;
      for (const char c : text) letters += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
      return advance * static_cast<float>(letters);
    });
    // Every element is laid out; those the test placed get their boxes.
    doc->set_layout_step([this](vask::ui::RmlDocument& d) {
      d.root()->clear_layout();
      place(*d.root());
    });
    doc->layout_now();
    documents.push_back(std::move(doc));
    return documents.back().get();
  }
  void place(vask::ui::RmlElement& e) {
    if (!e.id().empty() && unplaced.count(e.id())) return;
    const auto it = geometry.find(e.id());
    e.set_layout(it != geometry.end() && !e.id().empty() ? it->second : vask::ui::UiRect{}, {}, {}, {});
    for (const auto& node : e.nodes()) {
      if (!node->is_text()) place(*node);
    }
  }

  std::vector<std::unique_ptr<vask::ui::RmlDocument>> documents;
};

}  // namespace vask_test
