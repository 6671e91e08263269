// The controls screen's layout and drawing on the presenter (see paint_controls.h).
#include "paint_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rml_tree.h"

namespace vask::ui {

namespace {

constexpr float kDesignW = 1340, kDesignH = 800;
constexpr float kRow = 30;     // a side-panel row, dp
constexpr float kGate = 112;   // a stick's gate box, dp

ImU32 colour(uint32_t rgb, float alpha = 1) {
  return IM_COL32((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
}

RmlElement* el(RmlDocument& d, std::string_view id) { return static_cast<RmlElement*>(d.element_by_id(id)); }

// A "12.5dp" property in dp; `fallback` when absent or not a number.
float dp_property(const RmlElement& e, std::string_view name, float fallback) {
  const std::optional<std::string> v = e.property(name);
  if (!v) return fallback;
  char* end = nullptr;
  const float f = std::strtof(v->c_str(), &end);
  return end != v->c_str() && std::isfinite(f) ? f : fallback;
}

std::string own_text(const RmlElement& e) {
  std::string out;
  for (const auto& node : e.nodes()) {
    if (node->is_text()) out += node->text();
  }
  const size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

struct Look {
  UiPresenter& presenter;
  UiCanvas& canvas;
  ControlsFrame f;

  Look(UiPresenter& p, UiCanvas& c) : presenter(p), canvas(c) {}

  void put(RmlElement* e, float x, float y, float w, float h) const {
    if (e != nullptr) e->set_layout({(f.ox + x) * f.k, (f.oy + y) * f.k, w * f.k, h * f.k}, {}, {}, {});
  }
  // Spans inside a placed element cover it, so a click on them walks up to it.
  void cover(RmlElement* e) const {
    if (e == nullptr || !e->laid_out()) return;
    for (const auto& node : e->nodes()) {
      if (node->is_text() || node->laid_out()) continue;
      node->set_layout(e->box(UiBox::Border), {}, {}, {});
      cover(node.get());
    }
  }
  // The children one under the other from (x, y), `row` dp each; the y after them.
  float stack(RmlElement* e, float x, float y, float w, float row) const {
    if (e == nullptr) return y;
    for (const auto& node : e->nodes()) {
      if (node->is_text()) continue;
      put(node.get(), x, y, w, row - 4);
      lay_inner(node.get(), x, y, w, row - 4);
      y += row;
    }
    return y;
  }
  // A row's own parts: its track across the right half (sliders), the rest covering it.
  void lay_inner(RmlElement* e, float x, float y, float w, float h) const {
    for (const auto& node : e->nodes()) {
      if (node->is_text()) continue;
      if (node->has_class("track")) {
        put(node.get(), x + w * 0.5f, y + h / 2 - 4, w * 0.45f, 8);
        lay_track(node.get(), x + w * 0.5f, y + h / 2 - 4, w * 0.45f);
      } else if (!node->laid_out()) {
        put(node.get(), x, y, w, h);
        cover(node.get());
      }
    }
  }
  void lay_track(RmlElement* track, float x, float y, float w) const {
    for (const auto& node : track->nodes()) {
      if (node->is_text()) continue;
      const float pct = dp_property(*node, "left", 0) / 100.0f;  // "left: 60%"
      if (node->has_class("fill")) {
        put(node.get(), x, y, w * dp_property(*node, "width", 0) / 100.0f, 8);
      } else {
        put(node.get(), x + w * pct - 8, y - 4, 16, 16);
      }
      cover(node.get());
    }
  }
  // A gate box's children sit where their "left" and "top" say, in dp.
  void lay_gate(RmlElement* gate, float x, float y) const {
    put(gate, x, y, kGate, kGate);
    for (const auto& node : gate->nodes()) {
      if (node->is_text()) continue;
      float size = 3;
      if (node->has_class("rawc")) size = 13;
      if (node->has_class("sentc")) size = 8;
      const float w = dp_property(*node, "width", size), h = dp_property(*node, "height", size);
      // Dots with no place yet rest on the centre.
      const float left = dp_property(*node, "left", 56 - w / 2), top = dp_property(*node, "top", 56 - h / 2);
      put(node.get(), x + left, y + top, w, h);
    }
  }
  void lay_side(RmlElement* side, float x, float y, float w) const {
    put(side, x, y, w, kDesignH - y - 130);
    float at = y;
    float col_x = x;
    for (const auto& node : side->nodes()) {
      if (node->is_text()) continue;
      RmlElement* e = node.get();
      if (e->has_class("scol")) {
        // The two stick columns side by side.
        const float cw = (w - 16) / 2;
        float cy = at;
        for (const auto& part : e->nodes()) {
          if (part->is_text()) continue;
          if (part->has_class("gbox")) {
            lay_gate(part.get(), col_x + (cw - kGate) / 2, cy);
            cy += kGate + 4;
          } else {
            put(part.get(), col_x, cy, cw, kRow - 4);
            lay_inner(part.get(), col_x, cy, cw, kRow - 4);
            cy += kRow;
          }
        }
        put(e, col_x, at, cw, cy - at);
        col_x += cw + 16;
        if (col_x > x + w - cw) {
          col_x = x;
          at = cy;
        }
        continue;
      }
      put(e, x, at, w, kRow - 4);
      lay_inner(e, x, at, w, kRow - 4);
      at += kRow;
    }
  }
  void lay_stage(RmlDocument& d, float x, float y, float w, float h) const {
    put(el(d, "stage"), x, y, w, h);
    for (const char* id : {"layers", "lits", "rings"}) put(el(d, id), x, y, w, h);
    // The pieces at their places on the controller drawing, as fractions of the stage.
    struct Spot {
      const char* key;
      float fx, fy, fw, fh;
    };
    static constexpr Spot kSpots[] = {
        {"trig-L", 0.12f, 0.10f, 0.22f, 0.10f}, {"trig-R", 0.66f, 0.10f, 0.22f, 0.10f},
        {"btn-Z", 0.64f, 0.20f, 0.14f, 0.05f},  {"btn-START", 0.48f, 0.40f, 0.05f, 0.06f},
        {"btn-A", 0.70f, 0.38f, 0.09f, 0.12f},  {"btn-B", 0.62f, 0.50f, 0.06f, 0.08f},
        {"btn-X", 0.81f, 0.34f, 0.06f, 0.08f},  {"btn-Y", 0.70f, 0.27f, 0.06f, 0.08f},
        {"btn-DPAD", 0.32f, 0.58f, 0.12f, 0.16f},
    };
    const float ph = w * 400.0f / 640.0f, py = y + (h - ph) / 2;
    for (const Spot& s : kSpots) {
      put(el(d, std::string("piece-") + s.key), x + s.fx * w, py + s.fy * ph * 1.6f - 0.2f * ph, s.fw * w, s.fh * ph * 1.6f);
    }
    put(el(d, "dpadwrap"), x + 0.32f * w, py + 0.58f * ph * 1.6f - 0.2f * ph, 0.12f * w, 0.16f * ph * 1.6f);
    put(el(d, "piece-base"), x, py, w, ph);
    put(el(d, "piece-lines"), x, py, w, ph);
  }
  void lay_labels(RmlElement* labels, float x, float y, float w) const {
    if (labels == nullptr) return;
    put(labels, x, y, w, 0);
    float left = y, right = y;
    int n = 0;
    for (const auto& node : labels->nodes()) {
      if (node->is_text()) continue;
      const bool at_right = (n++ % 2) == 1;
      const float lx = at_right ? x + w - 200 : x;
      float& ly = at_right ? right : left;
      if (node->id() == "lab-DPAD") {
        ly = stack(node.get(), lx, ly + kRow, 200, 26);
        put(node.get(), lx, ly - 4 * 26 - kRow, 200, 4 * 26 + kRow);
        continue;
      }
      put(node.get(), lx, ly, 200, 26);
      cover(node.get());
      ly += kRow;
    }
  }

  void layout(RmlDocument& d) {
    const float w = float(presenter.width()), h = float(presenter.height());
    f = controls_frame(w, h, presenter.dp_ratio());
    if (lay_out_window(d, w, h) == nullptr) return;
    put(el(d, "frame"), 0, 0, kDesignW, kDesignH);
    put(el(d, "top"), 24, 16, kDesignW - 48, 48);
    put(el(d, "back"), 24, 20, 40, 40);
    put(el(d, "title"), 76, 24, 220, 32);
    if (RmlElement* pick = el(d, "pick")) {
      put(pick, 320, 20, 700, 40);
      float px = 320;
      for (const auto& node : pick->nodes()) {
        if (node->is_text()) continue;
        put(node.get(), px, 20, 340, 40);
        cover(node.get());
        px += 350;
      }
    }
    put(el(d, "main"), 24, 72, kDesignW - 48, 600);
    lay_stage(d, 24, 72, 760, 560);
    lay_labels(el(d, "labels"), 24, 80, 760);
    if (RmlElement* side = el(d, "side")) lay_side(side, 800, 72, 516);
    put(el(d, "note"), 24, 680, kDesignW - 48, 28);
    if (RmlElement* bot = el(d, "bot")) {
      put(bot, 24, 720, kDesignW - 48, 56);
      cover(bot);
    }
    for (const char* id : {"list", "plist"}) {
      RmlElement* e = el(d, id);
      if (e != nullptr && e->child_count() > 0) {
        const float end = stack(e, id[0] == 'p' ? 670 : 320, 64, 340, 32);
        put(e, id[0] == 'p' ? 670 : 320, 64, 340, end - 64);
      }
    }
    if (RmlElement* prompt = el(d, "prompt"); prompt != nullptr && prompt->child_count() > 0) {
      const float end = stack(prompt, 420, 300, 500, 40);
      put(prompt, 420, 300, 500, end - 300);
    }
  }

  void paint_element(RmlElement& e, ImDrawList& list, bool dark) {
    if (e.is_text() || !e.laid_out()) return;
    const UiRect box = e.box(UiBox::Border);
    const ImVec2 a(box.left, box.top), b(box.left + box.width, box.top + box.height);
    const ImU32 text = colour(dark ? 0xE9EDEA : 0x2A2550);
    if (e.tag() == "img") {
      if (const std::optional<std::string> src = e.attribute("src")) canvas.draw_image(*src, box);
    } else if (e.has_class("rawc")) {
      list.AddCircleFilled(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), box.width / 2, colour(0xF2C318));
    } else if (e.has_class("sentc")) {
      list.AddCircleFilled(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), box.width / 2, colour(0x22B39A));
    } else if (e.has_class("rd") || e.has_class("cd")) {
      if (e.property("visibility").value_or("visible") != "hidden") {
        list.AddCircleFilled(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), box.width / 2, colour(dark ? 0x8C84E6 : 0x4C3FD6));
      }
    } else if (e.has_class("dzc")) {
      list.AddCircle(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), box.width / 2, colour(0xE0262A, 0.7f));
    } else if (e.has_class("track")) {
      list.AddRectFilled(a, b, colour(dark ? 0x3A3570 : 0xD9DCE3), 4 * f.k);
    } else if (e.has_class("fill")) {
      list.AddRectFilled(a, b, colour(0x5A4FCF), 4 * f.k);
    } else if (e.has_class("lit") && e.has_class("on")) {
      list.AddRect(a, b, colour(0xF2C318), 8 * f.k, 0, 2 * f.k);
    } else if (e.has_class("lab") || e.has_class("dr") || e.has_class("srow") || e.has_class("crow") ||
               e.has_class("drow") || e.has_class("opt") || e.has_class("btn") || e.has_class("dsel")) {
      const bool on = e.has_class("f") || e.has_class("listen") || e.has_class("flash") || e.has_class("push");
      list.AddRectFilled(a, b, colour(dark ? 0x2C2856 : 0xE6E4F4, e.has_class("off") ? 0.5f : 1), 8 * f.k);
      if (on) list.AddRect(a, b, colour(0xF2C318), 8 * f.k, 0, 2 * f.k);
    }
    const std::string t = own_text(e);
    if (!t.empty()) {
      const float size = 15 * f.k;
      list.PushClipRect(a, b, true);
      list.AddText(canvas.font(), size, ImVec2(std::floor(box.left + 6 * f.k), std::floor(box.top + (box.height - size) / 2)),
                   text, t.data(), t.data() + t.size());
      list.PopClipRect();
    }
    for (const auto& node : e.nodes()) paint_element(*node, list, dark);
  }

  void paint(RmlDocument& d) {
    ImDrawList* list = canvas.draw_list();
    RmlElement* body = d.body_element();
    if (list == nullptr || body == nullptr) return;
    const bool dark = !body->has_class("light");
    list->AddRectFilled(ImVec2(0, 0), ImVec2(float(presenter.width()), float(presenter.height())),
                        colour(dark ? 0x17142E : 0xF4F3FA, 0.96f));
    paint_element(*body, *list, dark);
  }
};

}  // namespace

ControlsFrame controls_frame(float width_px, float height_px, float dp_ratio) {
  ControlsFrame f;
  f.k = dp_ratio > 0 ? dp_ratio : 1.0f;
  f.ox = std::max(0.0f, (width_px / f.k - kDesignW) / 2);
  f.oy = std::max(0.0f, (height_px / f.k - kDesignH) / 2);
  return f;
}

UiPainter controls_painter(UiPresenter& presenter, UiCanvas& canvas) {
  auto look = std::make_shared<Look>(presenter, canvas);
  UiPainter p;
  p.layout = [look](RmlDocument& d) { look->layout(d); };
  p.paint = [look](RmlDocument& d) { look->paint(d); };
  p.measure = [look](const RmlElement&, std::string_view text) { return look->canvas.text_width(text) * look->f.k; };
  return p;
}

}  // namespace vask::ui
