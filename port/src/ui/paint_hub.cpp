// The hub page's layout and paint. The page is designed on 1,600 x 960 density-independent
// pixels and placed at the presenter's pixel ratio; a taller or wider window gives the
// extra room to the margins. Nothing here decides what the hub does: a hidden element is
// one whose class says so, and it is left out of the layout, so it neither shows nor
// takes clicks.
#include "paint_hub.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "doredo/rmlui/ui_target.hpp"
#include "doredo/time.hpp"
#include "rml_tree.h"

namespace vask::ui {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDesignW = 1600, kDesignH = 960;
constexpr float kDiscDp = 540;
constexpr float kWordmarkDp = 278;
constexpr float kHitchLiftDp = 10, kPlayLiftDp = 46;
constexpr uint64_t kLiftMs = 700;
// Past about one and a half turns a second the eye no longer follows the label's printing:
// the spinning smear fades in over it, and covers it from three turns a second.
constexpr float kSmearFromDps = 540, kSmearFullDps = 1080;
// The spin is read from the turns the disc was drawn at, smoothed over about this long.
constexpr float kSpinSmoothMs = 50;

// ---- The page's style: text sizes (dp) by element id; the rest is 15 dp ----
struct TextStyle {
  const char* id;
  float size;
  bool dim;
  bool centred;
};
constexpr TextStyle kTextStyles[] = {
    {"status", 24, false, false},  {"sub", 15, true, false},        {"note", 15, true, false},
    {"droptitle", 22, false, false}, {"dropsub", 15, true, false},  {"dropsub2", 15, true, false},
    {"playa", 30, false, true},     {"playslot", 15, false, false}, {"curslot", 20, false, false},
    {"cursub", 14, true, false},    {"uh", 22, false, false},       {"rh", 22, false, false},
    {"cbtext", 15, false, false},   {"updnote", 14, false, true},   {"b-studio", 14, true, true},
    {"b-lang", 14, true, true},     {"b-report", 14, true, true},   {"rfilename", 14, true, false},
    {"rfilesize", 14, true, false}, {"rbig", 14, true, false},      {"rsavedmsg", 15, false, false},
};

const TextStyle* text_style(std::string_view id) {
  for (const TextStyle& s : kTextStyles) {
    if (id == s.id) return &s;
  }
  return nullptr;
}

float text_size(const RmlElement& e) {
  if (e.has_class("tag")) return 12;
  const TextStyle* s = text_style(e.id());
  return s != nullptr ? s->size : 15;
}

ImU32 colour(uint32_t rgb, float alpha = 1) {
  return IM_COL32((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
}

RmlElement* el(RmlDocument& d, std::string_view id) { return static_cast<RmlElement*>(d.element_by_id(id)); }

// The element's own text: its text nodes, not its children's.
std::string own_text(const RmlElement& e) {
  std::string out;
  for (const auto& node : e.nodes()) {
    if (node->is_text()) out += node->text();
  }
  const size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = out.find_last_not_of(" \t\r\n");
  return out.substr(first, last - first + 1);
}

// Every text below the element, in document order.
std::string all_text(const RmlElement& e) {
  std::string out;
  for (const auto& node : e.nodes()) out += node->is_text() ? node->text() : all_text(*node);
  return out;
}

// The number after `name(` in a transform, or `fallback` when there is none.
float transform_value(std::string_view transform, std::string_view name, float fallback) {
  const size_t at = transform.find(name);
  if (at == std::string_view::npos || at + name.size() >= transform.size() || transform[at + name.size()] != '(') {
    return fallback;
  }
  const std::string rest(transform.substr(at + name.size() + 1, 32));
  float v = 0;
  return std::sscanf(rest.c_str(), "%f", &v) == 1 && std::isfinite(v) ? v : fallback;
}

uint64_t clock_ms() {
  const auto since = doredo::time::native_clock::now().time_since_epoch();
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// What the painter remembers between frames.
struct HubLook {
  UiPresenter& presenter;
  UiCanvas& canvas;
  float k = 1;           // pixels per dp
  float ox = 0, oy = 0;  // where the design's origin lies, in dp
  bool was_playing = false;
  uint64_t playing_since = 0;
  bool prelifted = false;
  bool turn_seen = false;
  float last_turn = 0;  // degrees, as last drawn
  uint64_t last_turn_ms = 0;
  float spin_dps = 0;  // the disc's spin as drawn, degrees per second

  HubLook(UiPresenter& p, UiCanvas& c) : presenter(p), canvas(c) {}

  void put(RmlElement* e, float x, float y, float w, float h) const {
    if (e == nullptr) return;
    e->set_layout({(ox + x) * k, (oy + y) * k, w * k, h * k}, {}, {}, {});
  }
  // An element's own text, its width in dp.
  float text_dp(const RmlElement& e, std::string_view text) const {
    // Shaped text is measured at the size it is drawn at: hinting keeps widths from scaling.
    if (canvas.shaped() && k > 0) return canvas.text_width(text, text_size(e) * k) / k;
    return canvas.text_width(text) * text_size(e) / UiCanvas::kFontSize;
  }
  void layout(RmlDocument& d);
  void lay_page(RmlDocument& d, float wd, float hd);
  void lay_children_as(RmlElement* e) const;
  void lay_stack(RmlElement* e, float x, float y, float w, float row) const;
  void lay_labels(RmlDocument& d, float wd, float hd);
  void lay_tiles(RmlElement* row, float x, float y, float w) const;
  void lay_buttons(RmlDocument& d, std::initializer_list<const char*> ids, float x, float y, float w, float h) const;
  void paint(RmlDocument& d);
  void paint_disc(RmlDocument& d, ImDrawList& list, const HubColours& c);
  float spin(float turn, uint64_t now);
  void paint_wordmark(ImDrawList& list, bool light);
  void paint_element(RmlElement& e, ImDrawList& list, const HubColours& c);
  void draw_text(ImDrawList& list, const RmlElement& e, const UiRect& box, ImU32 col, bool centred);
};

// Spans and the like inside a placed element cover it: they show, and a click on them is
// walked up to the element by its id.
void HubLook::lay_children_as(RmlElement* e) const {
  if (e == nullptr || !e->laid_out()) return;
  for (const auto& node : e->nodes()) {
    if (node->is_text() || node->laid_out()) continue;
    node->set_layout(e->box(UiBox::Border), {}, {}, {});
    lay_children_as(node.get());
  }
}

// The children one under the other, `row` dp each (a page the hub fills).
void HubLook::lay_stack(RmlElement* e, float x, float y, float w, float row) const {
  if (e == nullptr) return;
  float at = y;
  for (const auto& node : e->nodes()) {
    if (node->is_text()) continue;
    put(node.get(), x, at, w, row - 4);
    lay_children_as(node.get());
    at += row;
  }
}

void HubLook::layout(RmlDocument& d) {
  const float w = float(presenter.width()), h = float(presenter.height());
  k = presenter.dp_ratio() > 0 ? presenter.dp_ratio() : 1.0f;
  const float wd = w / k, hd = h / k;
  // The design is centred in the window; the extra room goes to the margins.
  ox = std::max(0.0f, (wd - kDesignW) / 2);
  oy = std::max(0.0f, (hd - kDesignH) / 2);
  if (lay_out_window(d, w, h) == nullptr) return;
  lay_page(d, std::min(wd, kDesignW), std::min(hd, kDesignH));
}

void HubLook::lay_page(RmlDocument& d, float wd, float hd) {
  RmlElement* body = d.body_element();
  const auto on = [&](const char* c) { return body->has_class(c); };
  const bool nodisc = on("nodisc"), offer = on("offer"), copying = on("copying");
  const bool pages = on("saves") || on("langs") || on("labels");

  put(el(d, "gear"), wd - 72, 24, 48, 48);
  put(el(d, "right"), 0, 0, wd, hd);

  // The disc on the left, as large as the height allows.
  const float disc = std::min({kDiscDp, hd - 260, wd * 0.42f});
  const float dx = wd * 0.33f - disc / 2, dy = (hd - disc) / 2 - 24;
  for (const char* id : {"discfloat", "disc", "discdrag"}) put(el(d, id), dx, dy, disc, disc);
  if (!nodisc) put(el(d, "b-label"), dx + disc / 2 - 90, dy + disc + 28, 180, 40);

  // The column on the right.
  const float x = wd * 0.58f, top = hd / 2 - 230;
  const float col = std::min(560.0f, wd - x - 40);
  put(el(d, "status"), x, top, col, 34);
  if (RmlElement* status = el(d, "status")) {
    for (const auto& node : status->nodes()) {
      if (!node->is_text() && node->has_class("dot")) put(node.get(), x, top + 11, 12, 12);
    }
    lay_children_as(status);
  }
  put(el(d, "sub"), x, top + 40, col, 24);
  put(el(d, "note"), x, top + 70, col, 24);
  lay_children_as(el(d, "note"));

  if (nodisc) {
    put(el(d, "drop"), x, top + 110, col, 250);
    put(el(d, "droptitle"), x + 24, top + 130, col - 48, 30);
    put(el(d, "dropsub"), x + 24, top + 168, col - 48, 22);
    put(el(d, "dropsub2"), x + 24, top + 194, col - 48, 22);
    const char* row = offer ? "dropchoice" : copying ? nullptr : "dropbuttons";
    if (row != nullptr) {
      put(el(d, row), x + 24, top + 290, col - 48, 48);
      float bx = x + 24;
      RmlElement* buttons = el(d, row);
      for (size_t i = 0; buttons != nullptr && i < buttons->nodes().size(); ++i) {
        RmlElement* node = buttons->nodes()[i].get();
        if (node->is_text()) continue;
        const float bw = std::max(120.0f, text_dp(*node, all_text(*node)) + 40);
        put(node, bx, top + 290, bw, 44);
        lay_children_as(node);
        bx += bw + 12;
      }
    }
    for (const char* id : {"droptitle", "dropsub", "dropsub2"}) lay_children_as(el(d, id));
  } else {
    const float ring = std::min(340.0f, col);
    put(el(d, "playring"), x, top + 120, ring, 112);
    put(el(d, "play"), x + 8, top + 128, ring - 16, 96);
    if (RmlElement* playa = el(d, "playa")) {
      const float pw = std::min(text_dp(*playa, own_text(*playa)) + 36, ring - 60);
      put(playa, x + 30, top + 159, pw, 34);
      put(el(d, "playslot"), x + 42 + pw, top + 163, std::max(0.0f, ring - 16 - pw - 40), 26);
    }
    lay_children_as(el(d, "play"));
    put(el(d, "curring"), x, top + 252, std::min(460.0f, col), 116);
    put(el(d, "cur"), x + 8, top + 260, std::min(460.0f, col) - 16, 100);
    put(el(d, "curname"), x + 26, top + 276, std::min(460.0f, col) - 52, 30);
    float tx = x + 26;
    if (RmlElement* slot = el(d, "curslot")) {
      const float sw = text_dp(*slot, own_text(*slot));
      put(slot, tx, top + 276, sw, 30);
      tx += sw + 10;
    }
    const bool vask = on("vasksave");
    const std::pair<const char*, bool> tags[] = {
        {"curtag-gci", !vask}, {"curtag-vask", vask}, {"curtag-acc", on("accsave")}, {"curtag-auto", on("autosavecur")}};
    for (const auto& [id, shown] : tags) {
      RmlElement* tag = el(d, id);
      if (tag == nullptr || !shown) continue;
      const float w = std::max(36.0f, text_dp(*tag, own_text(*tag)) + 14);
      put(tag, tx, top + 281, w, 20);
      tx += w + 6;
    }
    put(el(d, "cursub"), x + 26, top + 316, std::min(460.0f, col) - 52, 26);
    lay_children_as(el(d, "cursub"));
  }

  // The links along the bottom.
  put(el(d, "links"), 32, hd - 64, wd - 64, 40);
  if (RmlElement* links = el(d, "links")) {
    float lx = 32;
    for (const auto& node : links->nodes()) {
      if (node->is_text() || node->has_class("hidden")) continue;
      const float lw = text_dp(*node, all_text(*node)) + 28;
      put(node.get(), lx, hd - 60, lw, 32);
      lx += lw + 8;
    }
  }

  if (on("upd")) put(el(d, "updnote"), wd / 2 - 220, 20, 440, 36);
  if (on("updating")) {
    const float px = wd / 2 - 300, py = hd / 2 - 200;
    put(el(d, "updpanel"), px, py, 600, 400);
    lay_stack(el(d, "updpanel"), px + 28, py + 24, 544, 44);
    put(el(d, "unotes"), px + 28, py + 72, 544, 180);
    put(el(d, "uinfo"), px + 28, py + 258, 544, 24);
    put(el(d, "uwarn"), px + 28, py + 286, 544, 24);
    put(el(d, "ugo"), px + 28, py + 330, 260, 44);
    put(el(d, "ulater"), px + 312, py + 330, 260, 44);
  }
  if (on("crashed")) {
    put(el(d, "crashbar"), 0, 0, wd, 56);
    put(el(d, "cbtext"), 24, 16, wd - 420, 24);
    put(el(d, "cb-report"), wd - 380, 8, 200, 40);
    put(el(d, "cb-dismiss"), wd - 168, 8, 144, 40);
  }
  if (on("reporting")) {
    const float px = wd / 2 - 320, py = hd / 2 - 190;
    put(el(d, "reportpanel"), px, py, 640, 380);
    put(el(d, "rh"), px + 28, py + 24, 584, 32);
    if (on("reportsaved")) {
      put(el(d, "rsaved"), px + 28, py + 70, 584, 290);
      lay_stack(el(d, "rsaved"), px + 28, py + 70, 584, 40);
      put(el(d, "ropen"), px + 28, py + 312, 270, 44);
      put(el(d, "rdone"), px + 314, py + 312, 270, 44);
    } else {
      put(el(d, "rnote"), px + 28, py + 76, 584, 40);
      put(el(d, "rsave"), px + 28, py + 312, 270, 44);
      put(el(d, "rcancel"), px + 314, py + 312, 270, 44);
    }
  }
  if (on("labels")) lay_labels(d, wd, hd);
  if (pages) {
    for (const char* id : {"saves", "langs"}) {
      if (!on(id)) continue;
      put(el(d, id), 120, 96, wd - 240, hd - 184);
      lay_stack(el(d, id), 148, 120, wd - 296, 40);
    }
  }
  for (const char* id : {"gear", "b-label", "sub", "updnote", "cbtext", "cb-report", "cb-dismiss", "uh", "unotes", "uinfo",
                         "uwarn", "ugo", "ulater", "rh", "rsave", "rcancel", "ropen", "rdone", "b-studio", "b-lang",
                         "b-report"}) {
    lay_children_as(el(d, id));
  }
}

// Buttons side by side across `w`, a gap of 8 dp between them.
void HubLook::lay_buttons(RmlDocument& d, std::initializer_list<const char*> ids, float x, float y, float w,
                          float h) const {
  const float n = float(ids.size());
  const float bw = (w - 8 * (n - 1)) / n;
  float at = x;
  for (const char* id : ids) {
    RmlElement* e = el(d, id);
    put(e, at, y, bw, h);
    lay_children_as(e);
    at += bw + 8;
  }
}

// The shelf's round tiles in rows: each a ring of 96 dp with its picture, edge and badge,
// and the name under it.
void HubLook::lay_tiles(RmlElement* row, float x, float y, float w) const {
  if (row == nullptr) return;
  constexpr float kTile = 104, kRing = 96, kName = 24, kRowH = kRing + kName + 12;
  const int per_row = std::max(1, int((w + 8) / (kTile + 8)));
  int i = 0;
  for (const auto& node : row->nodes()) {
    if (node->is_text()) continue;
    const float tx = x + float(i % per_row) * (kTile + 8), ty = y + float(i / per_row) * kRowH;
    ++i;
    put(node.get(), tx, ty, kTile, kRing + kName);
    for (const auto& part : node->nodes()) {
      if (part->is_text()) continue;
      if (part->has_class("ring")) {
        put(part.get(), tx + (kTile - kRing) / 2, ty, kRing, kRing);
        for (const auto& inner : part->nodes()) {
          if (inner->is_text()) continue;
          if (inner->has_class("onhub")) {
            put(inner.get(), tx + 12, ty + kRing - 22, kTile - 24, 20);
          } else {
            put(inner.get(), tx + (kTile - kRing) / 2, ty, kRing, kRing);
          }
          lay_children_as(inner.get());
        }
      } else if (part->has_class("ln")) {
        put(part.get(), tx, ty + kRing + 2, kTile, kName);
      }
    }
  }
}

// The disc-label page: the editor on the left with its zoom track and buttons, the status,
// note and shelf (or the grid) on the right, and the name box or the question over both.
void HubLook::lay_labels(RmlDocument& d, float wd, float hd) {
  RmlElement* body = d.body_element();
  const auto on = [&](const char* c) { return body->has_class(c); };
  const float px = 120, py = 96, pw = wd - 240, ph = hd - 184;
  put(el(d, "labels"), px, py, pw, ph);
  put(el(d, "ltop"), px + pw - 148, py + 20, 120, 40);
  put(el(d, "ldone"), px + pw - 148, py + 20, 120, 40);
  lay_children_as(el(d, "ldone"));
  const float e = std::max(120.0f, std::min(400.0f, ph - 220));
  const float ex = px + 28, ey = py + 72;
  put(el(d, "leditor"), ex, ey, e, e + 140);
  put(el(d, "leditbox"), ex, ey, e, e);
  lay_children_as(el(d, "leditbox"));
  const float zy = ey + e + 12;
  put(el(d, "lzoomrow"), ex, zy, e, 36);
  put(el(d, "l-zoomout"), ex, zy, 40, 36);
  put(el(d, "l-zoomin"), ex + e - 40, zy, 40, 36);
  const float track = std::max(1.0f, e - 96);
  put(el(d, "lzoom"), ex + 48, zy + 12, track, 12);
  const auto percent = [&](const char* id, const char* property) {
    const RmlElement* x = el(d, id);
    const std::optional<std::string> v = x != nullptr ? x->property(property) : std::nullopt;
    return v ? std::clamp(float(std::atof(v->c_str())), 0.0f, 100.0f) / 100 : 0.5f;
  };
  put(el(d, "lzoomfill"), ex + 48, zy + 12, track * percent("lzoomfill", "width"), 12);
  put(el(d, "lzoomknob"), ex + 48 + track * percent("lzoomknob", "left") - 8, zy + 6, 16, 24);
  put(el(d, "ltools"), ex, zy + 44, e, 36);
  lay_buttons(d, {"l-turnl", "l-turnr", "l-fit", "l-reset"}, ex, zy + 44, e, 36);
  put(el(d, "lactions"), ex, zy + 88, e, 36);
  lay_buttons(d, {"l-save", "l-rename", "l-remove"}, ex, zy + 88, e, 36);

  const float rx = ex + e + 32, rw = std::max(120.0f, px + pw - 28 - rx);
  put(el(d, "lstatus"), rx, py + 72, rw, 28);
  if (RmlElement* status = el(d, "lstatus")) {
    for (const auto& node : status->nodes()) {
      if (!node->is_text() && node->has_class("lsdot")) put(node.get(), rx, py + 80, 12, 12);
    }
  }
  put(el(d, "lnote"), rx, py + 104, rw, 24);
  lay_children_as(el(d, "lnote"));
  if (on("labelsall")) {
    put(el(d, "lgridpage"), rx, py + 140, rw, ph - 280);
    put(el(d, "l-allback"), rx, py + 140, 120, 36);
    lay_children_as(el(d, "l-allback"));
    put(el(d, "lcount"), rx + 136, py + 146, rw - 136, 24);
    put(el(d, "lgrid"), rx, py + 188, rw, ph - 328);
    lay_tiles(el(d, "lgrid"), rx, py + 188, rw);
  } else {
    put(el(d, "lshelf"), rx, py + 140, rw, 264);
    lay_tiles(el(d, "lshelf"), rx, py + 140, rw);
  }
  const float fy = py + ph - 124;
  put(el(d, "lfoot"), rx, fy, rw, 96);
  put(el(d, "lformats"), rx, fy, rw, 40);
  lay_children_as(el(d, "lformats"));
  lay_buttons(d, {"l-template", "l-folder"}, rx, fy + 52, std::min(rw, 520.0f), 40);

  const float bw = 520, bx = px + (pw - bw) / 2, by = py + (ph - 220) / 2;
  if (on("lnaming")) {
    put(el(d, "lnamebox"), bx, by, bw, 220);
    put(el(d, "lnamet"), bx + 28, by + 24, bw - 56, 32);
    put(el(d, "lnamein"), bx + 28, by + 72, bw - 56, 40);
    lay_buttons(d, {"ln-ok", "ln-cancel"}, bx + 28, by + 152, bw - 56, 44);
  } else if (on("lleaving")) {
    put(el(d, "lleavebox"), bx, by, bw, 220);
    put(el(d, "lleavet"), bx + 28, by + 24, bw - 56, 32);
    put(el(d, "lleaves"), bx + 28, by + 64, bw - 56, 60);
    lay_buttons(d, {"lv-save", "lv-discard", "lv-cancel"}, bx + 28, by + 152, bw - 56, 44);
  }
  for (const char* id : {"lnamet", "lleavet", "lleaves", "lstatus", "lcount"}) lay_children_as(el(d, id));
}

void HubLook::draw_text(ImDrawList& list, const RmlElement& e, const UiRect& box, ImU32 col, bool centred) {
  const std::string text = own_text(e);
  if (text.empty()) return;
  const float size = text_size(e) * k;
  const float w = canvas.text_width(text, size);
  float x = box.left;
  if (centred) x = box.left + (box.width - w) / 2;
  if (e.id() == "status" || e.id() == "note") {
    // After the dot of the status line.
    for (const auto& node : e.nodes()) {
      if (!node->is_text() && node->has_class("dot") && node->laid_out()) x = node->box(UiBox::Border).left + 22 * k;
    }
  }
  const float y = box.top + (box.height - size) / 2;
  list.PushClipRect(ImVec2(box.left, box.top), ImVec2(box.left + box.width, box.top + box.height), true);
  canvas.draw_text(list, size, std::floor(x), std::floor(y), col, text);
  list.PopClipRect();
}

// Draws the picture of each image(...) of the element's decorator over its border or
// padding box.
void draw_decorator(UiCanvas& canvas, const RmlElement& e) {
  const std::optional<std::string> decorator = e.property("decorator");
  if (!decorator) return;
  const std::string& d = *decorator;
  size_t at = 0;
  for (int n = 0; n < 8; ++n) {
    const size_t open = d.find("image(", at);
    if (open == std::string::npos) return;
    const size_t close = d.find(')', open);
    if (close == std::string::npos) return;
    const std::string url = d.substr(open + 6, close - open - 6);
    const size_t next = d.find("image(", close);
    const std::string_view tail = std::string_view(d).substr(close, next == std::string::npos ? std::string::npos : next - close);
    canvas.draw_image(url, e.box(tail.find("padding-box") != std::string_view::npos ? UiBox::Padding : UiBox::Border));
    at = close;
  }
}

void HubLook::paint_element(RmlElement& e, ImDrawList& list, const HubColours& c) {
  if (e.is_text() || !e.laid_out()) return;
  const UiRect box = e.box(UiBox::Border);
  const std::string& id = e.id();
  const ImVec2 a(box.left, box.top), b(box.left + box.width, box.top + box.height);
  if (id == "drop") {
    list.AddRect(a, b, colour(c.dim, 0.6f), 18 * k, 0, 2 * k);
  } else if (id == "updpanel" || id == "reportpanel" || id == "saves" || id == "langs" || id == "labels") {
    list.AddRectFilled(a, b, colour(c.panel), 18 * k);
  } else if (id == "lnamebox" || id == "lleavebox") {
    list.AddRectFilled(a, b, colour(c.page), 16 * k);
    list.AddRect(a, b, colour(c.accent), 16 * k, 0, 2 * k);
  } else if (id == "lzoom" || id == "lnamein") {
    list.AddRectFilled(a, b, colour(c.button), 6 * k);
  } else if (id == "lzoomfill") {
    list.AddRectFilled(a, b, colour(c.accent), 6 * k);
  } else if (id == "lzoomknob" || e.has_class("lsdot")) {
    list.AddCircleFilled(ImVec2(box.left + box.width / 2, box.top + box.height / 2), std::min(box.width, box.height) / 2,
                         colour(c.accent));
  } else if (e.has_class("lph")) {
    list.AddCircleFilled(ImVec2(box.left + box.width / 2, box.top + box.height / 2), box.width / 2, colour(c.button));
  } else if (e.has_class("lt") && e.has_class("on")) {
    list.AddRect(a, b, colour(c.accent), 12 * k, 0, 2.5f * k);
  } else if (e.has_class("onhub")) {
    list.AddRectFilled(a, b, colour(c.accent), 10 * k);
  } else if (e.tag() == "img") {
    // The editor's picture, a tile's disc and its edge, from the hub's picture providers.
    if (const std::optional<std::string> src = e.attribute("src")) canvas.draw_image(*src, box);
  } else if (id == "crashbar") {
    list.AddRectFilled(a, b, colour(0x8A3A2A));
  } else if (id == "updnote") {
    list.AddRectFilled(a, b, colour(c.button), 18 * k);
  } else if (id == "cur") {
    list.AddRectFilled(a, b, colour(e.hovered() ? c.button_hover : c.button), 14 * k);
  } else if (id == "rnote") {
    list.AddRectFilled(a, b, colour(c.page), 8 * k);
    list.AddRect(a, b, colour(c.dim), 8 * k, 0, 1.5f * k);
  } else if (e.has_class("dot")) {
    list.AddCircleFilled(ImVec2(box.left + box.width / 2, box.top + box.height / 2), box.width / 2, colour(c.accent));
  } else if (e.has_class("button") && !e.property("decorator") && !e.parent_element()->has_class("button") &&
             e.parent_element()->id() != "links" && id != "gear") {
    list.AddRectFilled(a, b, colour(e.active() ? c.button : e.hovered() ? c.button_hover : c.button, e.has_class("off") ? 0.5f : 1),
                       12 * k);
  } else if (id == "gear") {
    list.AddCircle(ImVec2(box.left + box.width / 2, box.top + box.height / 2), box.width * 0.32f,
                   colour(e.hovered() ? c.text : c.dim), 0, 3 * k);
  }
  // Rings show only on the element that holds the focus.
  const bool ring = id == "playring" || id == "curring";
  if (!ring || e.has_class("on")) draw_decorator(canvas, e);
  // The pad's and keyboard's focus on the links, the gear, the label's pencil and a page's row.
  if (e.has_class("kfocus") || e.has_class("sfocus")) {
    const float pad = 3 * k;
    list.AddRect(ImVec2(a.x - pad, a.y - pad), ImVec2(b.x + pad, b.y + pad), colour(c.accent), 10 * k, 0, 2.5f * k);
  }
  const TextStyle* style = text_style(id);
  const bool centred = (style != nullptr && style->centred) || e.has_class("button") || e.has_class("tag") ||
                       (e.parent_element() != nullptr && e.parent_element()->has_class("button") && e.tag() == "span");
  const bool light_text = id == "playa" || e.has_class("tag") || id == "cbtext";
  const ImU32 text = light_text ? colour(0xFFFFFF)
                     : id == "playslot" ? colour(0x1F2A1E)
                     : (style != nullptr && style->dim) || (e.parent_element() != nullptr && e.parent_element()->id() == "links")
                         ? colour(e.hovered() ? c.text : c.dim)
                         : colour(c.text);
  if (id != "rnote") draw_text(list, e, box, text, centred);
  for (const auto& node : e.nodes()) paint_element(*node, list, c);
}

// The disc's spin from the turn it is drawn at now and the one before. No frame turns the
// disc half a turn, so a larger step is the hub putting a disc at rest back to 0 (a whole
// number of turns), not a spin.
float HubLook::spin(float turn, uint64_t now) {
  if (!turn_seen) {
    turn_seen = true, last_turn = turn, last_turn_ms = now;
    return 0;
  }
  if (now <= last_turn_ms) return spin_dps;
  float step = turn - last_turn;
  if (std::fabs(step) > 180) step -= 360 * std::round(step / 360);
  const float dt = float(now - last_turn_ms);
  spin_dps += (step * 1000 / dt - spin_dps) * std::min(1.0f, dt / kSpinSmoothMs);
  last_turn = turn, last_turn_ms = now;
  return spin_dps;
}

void HubLook::paint_disc(RmlDocument& d, ImDrawList& list, const HubColours&) {
  RmlElement* body = d.body_element();
  RmlElement* floating = el(d, "discfloat");
  RmlElement* disc = el(d, "disc");
  if (floating == nullptr || disc == nullptr || !disc->visible()) return;
  const uint64_t now = clock_ms();
  const bool still = body->has_class("noanim");
  // The sway: drawn from the clock unless the hub holds a pose ("animation: none"), and
  // written back so that holding it reads the pose that was on screen.
  float bob = 0, tilt = 0;
  const bool held = floating->property("animation").value_or("") == "none";
  if (held) {
    bob = transform_value(floating->property("transform").value_or(""), "translateY", 0);
    tilt = transform_value(disc->property("transform").value_or(""), "rotate", 0);
  } else {
    if (!still) hub_sway(now, bob, tilt);
    char t[64];
    std::snprintf(t, sizeof t, "translateY(%.2fdp)", bob);
    if (floating->property("transform").value_or("") != t) floating->set_property("transform", t);
    std::snprintf(t, sizeof t, "rotate(%.3fdeg)", tilt);
    if (disc->property("transform").value_or("") != t) disc->set_property("transform", t);
  }
  // The lift: a held PLAY raises the disc a little, an accepted one all the way.
  const bool playing = body->has_class("playing");
  if (playing && !was_playing) playing_since = now, prelifted = body->has_class("prelifted");
  was_playing = playing;
  float lift = body->has_class("hitched") ? kHitchLiftDp : 0;
  float grow = 0;
  if (playing) {
    const float from = prelifted ? kHitchLiftDp : 0;
    const float p = still ? 1.0f : std::min(1.0f, float(now - playing_since) / float(kLiftMs));
    const float eased = 1 - (1 - p) * (1 - p) * (1 - p);
    lift = from + (kPlayLiftDp - from) * eased;
    grow = 0.04f * eased;
  }
  RmlElement* drag = el(d, "discdrag");
  const float turn = drag != nullptr ? transform_value(drag->property("transform").value_or(""), "rotate", 0) : 0;
  const UiRect box = disc->box(UiBox::Border);
  const bool nodisc = body->has_class("nodisc");
  const doredo::rmlui::TextureHandle texture = canvas.texture(nodisc ? "disc://blank" : "disc://label");
  const float fast = std::clamp((std::fabs(spin(turn, now)) - kSmearFromDps) / (kSmearFullDps - kSmearFromDps), 0.0f, 1.0f);
  const doredo::rmlui::TextureHandle smear = !nodisc && fast > 0 ? canvas.texture("disc://smear") : 0;
  if (texture == 0 && smear == 0) return;
  const float cx = box.left + box.width / 2, cy = box.top + box.height / 2 + (bob - lift) * k;
  const float r = box.width / 2 * (1 + grow);
  const float angle = (turn + tilt) * kPi / 180;
  const float cs = std::cos(angle) * r, sn = std::sin(angle) * r;
  // Corners of the square turned clockwise on screen (y grows downwards).
  const auto corner = [&](float ux, float uy) { return ImVec2(cx + ux * cs - uy * sn, cy + ux * sn + uy * cs); };
  // The smear has the label's proportions (its margin is the same share of its side), so
  // both fill the same square; between the two speeds one fades into the other.
  const auto quad = [&](doredo::rmlui::TextureHandle t, float alpha) {
    if (t == 0 || alpha <= 0) return;
    list.AddImageQuad(ImTextureRef(static_cast<ImTextureID>(t)), corner(-1, -1), corner(1, -1), corner(1, 1),
                      corner(-1, 1), ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), colour(0xFFFFFF, alpha));
  };
  quad(texture, smear != 0 ? 1 - fast : 1);
  quad(smear, fast);
}

// The program's wordmark in the page's top left corner, kept to its picture's shape.
void HubLook::paint_wordmark(ImDrawList& list, bool light) {
  const doredo::rmlui::TextureHandle texture = canvas.texture(light ? "brand://wordmark-light" : "brand://wordmark");
  if (texture == 0) return;
  doredo::rmlui::UiCommand command;
  command.kind = doredo::rmlui::UiCommandKind::Image;
  command.rect[0] = (ox + 40) * k, command.rect[1] = (oy + 28) * k;
  command.rect[2] = (ox + 40 + kWordmarkDp) * k, command.rect[3] = (oy + 28 + kWordmarkDp / 4) * k;
  command.texture = texture;
  command.fit = doredo::rmlui::ImageFit::Contain;
  doredo::rmlui::add_command(list, command);
}

void HubLook::paint(RmlDocument& d) {
  ImDrawList* list = canvas.draw_list();
  RmlElement* body = d.body_element();
  if (list == nullptr || body == nullptr) return;
  const HubColours& c = body->has_class("light") ? kHubLight : kHubDark;
  const UiRect page = body->box(UiBox::Border);
  list->AddRectFilled(ImVec2(page.left, page.top), ImVec2(page.left + page.width, page.top + page.height), colour(c.page));
  paint_wordmark(*list, body->has_class("light"));
  paint_disc(d, *list, c);
  for (const auto& node : body->nodes()) {
    // The disc's own elements are drawn as the picture above.
    if (node->id() == "right") {
      for (const auto& inner : node->nodes()) {
        if (inner->id() != "discfloat") paint_element(*inner, *list, c);
      }
      continue;
    }
    paint_element(*node, *list, c);
  }
}

}  // namespace

void hub_sway(uint64_t ms, float& bob_dp, float& tilt_deg) {
  const float t = float(ms % 36000) / 1000.0f;
  bob_dp = 6.0f * std::sin(2 * kPi * t / 6.0f);
  tilt_deg = 1.2f * std::sin(2 * kPi * t / 9.0f);
}

UiPainter hub_painter(UiPresenter& presenter, UiCanvas& canvas) {
  auto look = std::make_shared<HubLook>(presenter, canvas);
  UiPainter painter;
  painter.layout = [look](RmlDocument& d) { look->layout(d); };
  painter.paint = [look](RmlDocument& d) { look->paint(d); };
  painter.measure = [look](const RmlElement& e, std::string_view text) {
    if (look->canvas.shaped()) return look->canvas.text_width(text, text_size(e) * look->k);
    return look->canvas.text_width(text) * text_size(e) / UiCanvas::kFontSize * look->k;
  };
  return painter;
}

}  // namespace vask::ui
