// The Settings window's layout and paint. Everything is measured in density-independent
// pixels and placed at the presenter's pixel ratio (the window sets that ratio for its
// size). Which parts show follows only the body's classes, so that the look never
// decides what the window does; what is left out of the layout neither shows nor takes
// clicks. Inline pieces inside a placed element (spans, bold words) cover it: their text
// is drawn as part of its text, and a click on them walks up to it.
#include "paint_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "rml_tree.h"

namespace vask::ui {
namespace {

constexpr float kBarDp = 41;
constexpr float kPanelDp = 440;
constexpr float kGapDp = 6;

ImU32 colour(uint32_t rgb, float alpha = 1) {
  return IM_COL32((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)));
}

RmlElement* el(RmlDocument& d, std::string_view id) { return static_cast<RmlElement*>(d.element_by_id(id)); }

RmlElement* child_with_class(const RmlElement& e, std::string_view cls) {
  for (const auto& node : e.nodes()) {
    if (!node->is_text() && node->has_class(cls)) return node.get();
  }
  return nullptr;
}

std::string trimmed(std::string s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Entities the window writes, as their letters.
std::string decoded(std::string_view s) {
  static const struct {
    const char* entity;
    const char* text;
  } kEntities[] = {{"&amp;", "&"},           {"&lt;", "<"},           {"&gt;", ">"},          {"&quot;", "\""},
                   {"&#160;", " "},          {"&#8249;", "\xE2\x80\xB9"}, {"&#8250;", "\xE2\x80\xBA"},
                   {"&#9654;", "\xE2\x96\xB6"}, {"&#10003;", "\xE2\x9C\x93"}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&') {
      for (const auto& e : kEntities) {
        const std::string_view name(e.entity);
        if (s.substr(i, name.size()) == name) {
          out += e.text;
          i += name.size();
          done = true;
          break;
        }
      }
    }
    if (!done) out += s[i++];
  }
  return out;
}

// Every text below the element, in document order.
std::string all_text(const RmlElement& e) {
  std::string out;
  for (const auto& node : e.nodes()) out += node->is_text() ? node->text() : all_text(*node);
  return out;
}

// A number in an inline property ("12.5px", "40%", "0.5"), or `fallback`.
float number(const RmlElement& e, std::string_view name, float fallback) {
  const std::optional<std::string> v = e.property(name);
  if (!v) return fallback;
  char* end = nullptr;
  const float f = std::strtof(v->c_str(), &end);
  return end != v->c_str() && std::isfinite(f) ? f : fallback;
}

float opacity(const RmlElement& e) { return std::clamp(number(e, "opacity", 1), 0.0f, 1.0f); }

// Text sizes (dp) by class or id; the rest is 15.
float text_size(const RmlElement& e) {
  static const struct {
    const char* name;
    float size;
  } kSizes[] = {{"ptitle", 22}, {"fqt", 22}, {"rhead", 22}, {"at", 22}, {"n", 17}, {"cn", 17}, {"s", 13}, {"cs", 13},
                {"gs", 13},     {"gl", 13},  {"kk", 12},    {"rec", 12}, {"mb", 14}, {"mi", 14}, {"val", 14}, {"ttext", 16}};
  for (const auto& s : kSizes) {
    if (e.id() == s.name || e.has_class(s.name)) return s.size;
  }
  return 15;
}

bool dim_text(const RmlElement& e) {
  return e.has_class("s") || e.has_class("cs") || e.has_class("gs") || e.has_class("kk") || e.id() == "phint" ||
         e.id() == "phelp" || e.id() == "rask" || e.id() == "rfilesize" || e.id() == "busystep";
}

bool centred_text(const RmlElement& e) {
  return e.has_class("pbtn") || e.has_class("fqb") || e.has_class("button") || e.has_class("colbtn") ||
         e.id() == "busystep" || e.id() == "live";
}

struct SettingsLook {
  UiPresenter& presenter;
  UiCanvas& canvas;
  float k = 1;  // pixels per dp
  std::unordered_set<const RmlElement*> placed;

  SettingsLook(UiPresenter& p, UiCanvas& c) : presenter(p), canvas(c) {}

  void put(RmlElement* e, float x, float y, float w, float h) {
    if (e == nullptr) return;
    e->set_layout({x * k, y * k, std::max(0.0f, w) * k, std::max(0.0f, h) * k}, {}, {}, {});
    placed.insert(e);
  }
  // The element's box in dp.
  UiRect dp(const RmlElement& e) const {
    const UiRect b = e.box(UiBox::Border);
    return {b.left / k, b.top / k, b.width / k, b.height / k};
  }
  float text_dp(const RmlElement& e, std::string_view text) const {
    return canvas.text_width(text) * text_size(e) / UiCanvas::kFontSize;
  }
  void cover(RmlElement* e);
  void unplace(RmlElement& e);
  void clip_below(RmlElement& e, float top, float bottom);
  void layout(RmlDocument& d);
  void lay_bar(RmlDocument& d, float wd);
  void lay_panel(RmlDocument& d, float x, float y, float w, float h, bool full);
  void lay_column(RmlDocument& d, float x, float y, float w, float h, bool game);
  float lay_list(RmlElement& list, float x, float y, float w, float h);
  float lay_entry(RmlElement& e, float x, float y, float w);
  void lay_row(RmlElement& row, float x, float y, float w, float h);
  void lay_control(RmlElement& c);
  void lay_flow(RmlElement* box, float x, float y, float w);
  void lay_report(RmlDocument& d, float wd, float hd);
  void lay_dialogs(RmlDocument& d, float wd, float hd);
  void paint(RmlDocument& d);
  void paint_element(RmlElement& e, ImDrawList& list, const SettingsColours& c);
  void draw_text(ImDrawList& list, const RmlElement& e, ImU32 col);
};

// Inline pieces take the box of the placed element they sit in; a part of the window's
// own (a block with an id) shows only where the layout placed it.
void SettingsLook::cover(RmlElement* e) {
  if (e == nullptr || !e->laid_out()) return;
  for (const auto& node : e->nodes()) {
    const bool inline_piece = node->tag() == "span" || node->tag() == "img" || node->tag() == "b";
    if (node->is_text() || (!node->id().empty() && !inline_piece)) continue;
    if (!node->laid_out()) node->set_layout(e->box(UiBox::Border), {}, {}, {});
    cover(node.get());
  }
}

void SettingsLook::unplace(RmlElement& e) {
  e.clear_layout();
  placed.erase(&e);
  for (const auto& node : e.nodes()) {
    if (!node->is_text()) unplace(*node);
  }
}

void SettingsLook::layout(RmlDocument& d) {
  placed.clear();
  const float w = float(presenter.width()), h = float(presenter.height());
  k = presenter.dp_ratio() > 0 ? presenter.dp_ratio() : 1.0f;
  const float wd = w / k, hd = h / k;
  RmlElement* body = lay_out_window(d, w, h);
  if (body == nullptr) return;
  placed.insert(body);
  const auto on = [&](const char* c) { return body->has_class(c); };
  const bool bar = on("barup") || on("barhover") || on("baronly") || on("aboutopen");
  const bool closed = on("toastonly") || on("baronly") || on("fadeonly") || on("coveronly") || on("aboutopen");
  if (bar) lay_bar(d, wd);
  const float top = on("barup") ? kBarDp : 0;
  if (!closed) {
    RmlElement* frame = el(d, "frame");
    if (on("reporting")) {
      put(frame, 0, 0, wd, hd);
      lay_report(d, wd, hd);
    } else if (on("panel")) {
      const float ph = hd - top - 48;
      put(frame, 24, top + 24, std::min(kPanelDp, wd - 48), ph);
      lay_panel(d, 24, top + 24, std::min(kPanelDp, wd - 48), ph, false);
    } else {
      const float fw = std::min(wd - 48, 1240.0f), fh = std::min(hd - top - 48, 800.0f);
      const float fx = (wd - fw) / 2, fy = top + (hd - top - fh) / 2;
      put(frame, fx, fy, fw, fh);
      const float cw = std::min(280.0f, fw * 0.3f);
      lay_column(d, fx, fy, cw, fh, on("fullgame"));
      lay_panel(d, fx + cw, fy, fw - cw, fh, true);
    }
    lay_dialogs(d, wd, hd);
  }
  if (on("toastonly")) {
    RmlElement* toast = el(d, "toast");
    const float tw = std::min(560.0f, wd - 48);
    put(toast, (wd - tw) / 2, hd - 112, tw, 72);
    if (toast != nullptr) {
      for (const auto& node : toast->nodes()) {
        if (node->is_text()) continue;
        if (node->id() == "tlogo") put(node.get(), (wd - tw) / 2 + 16, hd - 100, 48, 48);
        if (node->id() == "ttext") put(node.get(), (wd - tw) / 2 + 76, hd - 104, tw - 92, 56);
      }
    }
  }
  if (on("busy") && !closed) {
    const float bw = std::min(480.0f, wd - 48);
    const float bx = (wd - bw) / 2, by = hd / 2 - 48;
    put(el(d, "busy"), bx, by, bw, 96);
    if (RmlElement* fill = el(d, "busybar")) {
      const float pct = std::clamp(number(*fill, "width", 0), 0.0f, 100.0f);
      put(fill, bx + 24, by + 24, (bw - 48) * pct / 100, 8);
    }
    put(el(d, "busystep"), bx + 24, by + 44, bw - 48, 32);
  }
  if (on("covering")) put(el(d, "cover"), 0, 0, wd, hd);
  if (on("quitting")) put(el(d, "fade"), 0, 0, wd, hd);
  // Everything placed lends its box to its inline pieces.
  const std::unordered_set<const RmlElement*> now = placed;
  for (const RmlElement* e : now) cover(const_cast<RmlElement*>(e));
}

void SettingsLook::lay_bar(RmlDocument& d, float wd) {
  RmlElement* bar = el(d, "mbar");
  put(bar, 0, 0, wd, kBarDp);
  if (bar != nullptr) {
    float x = 10;
    for (const auto& node : bar->nodes()) {
      if (node->is_text()) continue;
      const float w = text_dp(*node, trimmed(all_text(*node))) + 28;
      put(node.get(), x, 4, w, kBarDp - 8);
      x += w + 2;
    }
  }
  // The lists' places are the window's (in pixels, from the bar's last layout).
  for (const char* id : {"mdrop", "msub"}) {
    RmlElement* e = el(d, id);
    if (e == nullptr || !e->has_class("show")) continue;
    const float x = number(*e, "left", 10) / k;
    const float y = e->property("top") ? number(*e, "top", 0) / k : kBarDp;
    const float w = e->has_class("wide") ? 460 : 360;
    float h = 8;
    for (const auto& node : e->nodes()) {
      if (node->is_text()) continue;
      const float rh = node->has_class("msep") ? 9 : node->has_class("mhd2") ? 28 : 36;
      put(node.get(), x + 4, y + h, w - 8, rh);
      h += rh;
    }
    put(e, x, y, w, h + 8);
  }
  RmlElement* about = el(d, "about");
  if (about != nullptr && d.body_element()->has_class("aboutopen")) {
    const float aw = 520, ax = (wd - aw) / 2;
    put(about, ax, 120, aw, 320);
    lay_flow(about, ax + 24, 144, aw - 48);
  }
}

// The tab column of the full window: over the hub the gear, then Back, the tabs and, in
// the game, Quit at the foot.
void SettingsLook::lay_column(RmlDocument& d, float x, float y, float w, float h, bool game) {
  RmlElement* column = el(d, "column");
  put(column, x, y, w, h);
  if (column == nullptr) return;
  float at = y + 16;
  const bool hub = !d.body_element()->has_class("ingame");
  if (hub) {
    put(el(d, "hubgear"), x + 16, at, 40, 40);
    at += 52;
  }
  put(el(d, "resume"), x + 16, at, w - 32, 44);
  at += 56;
  for (const auto& node : column->nodes()) {
    if (node->is_text() || !node->has_class("tab")) continue;
    put(node.get(), x + 12, at, w - 24, 48);
    for (const auto& part : node->nodes()) {
      if (part->is_text()) continue;
      if (part->tag() == "img") put(part.get(), x + 24, at + 12, 24, 24);
      else put(part.get(), x + 60, at, w - 84, 48);
    }
    at += 52;
  }
  if (game) put(el(d, "fquit"), x + 16, y + h - 60, w - 32, 44);
}

void SettingsLook::lay_panel(RmlDocument& d, float x, float y, float w, float h, bool full) {
  put(el(d, "panel"), x, y, w, h);
  const float in = 20;
  float at = y + 16;
  if (RmlElement* head = el(d, "phead")) {
    put(head, x + in, at, w - 2 * in, 44);
    float hx = x + in;
    for (const auto& node : head->nodes()) {
      if (node->is_text()) continue;
      const std::string& id = node->id();
      if (id == "plogo") {
        put(node.get(), hx, at + 6, 32, 32), hx += 40;
      } else if (id == "pback") {
        put(node.get(), hx, at, 32, 44), hx += 36;
      } else if (id == "ptitle") {
        const float tw = text_dp(*node, trimmed(all_text(*node))) + 8;
        put(node.get(), hx, at, tw, 44), hx += tw + 12;
      } else if (id == "pgame") {
        put(node.get(), hx, at + 10, std::max(0.0f, x + w - in - hx), 24);
      }
    }
    at += 52;
  }
  if (full) {
    RmlElement* mh = el(d, "mh");
    if (mh != nullptr && !trimmed(all_text(*mh)).empty()) {
      put(mh, x + in, at, w - 2 * in, 32);
      at += 40;
    }
  }
  // From the foot up: the hint bar, the help line, the note line and the buttons.
  float foot = y + h - 12;
  if (RmlElement* hint = el(d, "phint")) {
    put(hint, x + in, foot - 32, w - 2 * in, 32);
    float hx = x + in;
    for (const auto& node : hint->nodes()) {
      if (node->is_text()) continue;
      const float kw = text_dp(*node, trimmed(all_text(*node))) + 20;
      put(node.get(), hx, foot - 28, kw, 24);
      hx += kw + 8;
    }
    foot -= 40;
  }
  RmlElement* help = el(d, "phelp");
  if (help != nullptr && !trimmed(all_text(*help)).empty()) {
    put(help, x + in, foot - 44, w - 2 * in, 44);
    foot -= 52;
  }
  RmlElement* live = el(d, "live");
  if (live != nullptr && !live->has_class("empty")) {
    put(live, x + in, foot - 32, w - 2 * in, 32);
    foot -= 40;
  }
  RmlElement* buttons = el(d, "pbtns");
  if (buttons != nullptr && !full) {
    // Wide buttons take a line of their own; the others go two to a line.
    float rows_h = 0;
    int half = 0;
    for (const auto& node : buttons->nodes()) {
      if (node->is_text()) continue;
      const bool wide = node->has_class("wide") || node->has_class("qask") || node->has_class("resume");
      if (wide || half == 0) rows_h += 50;
      half = wide ? 0 : (half + 1) % 2;
    }
    float by = foot - rows_h, bx = x + in;
    put(buttons, x + in, by, w - 2 * in, rows_h);
    half = 0;
    const float bw = (w - 2 * in - 8) / 2;
    for (const auto& node : buttons->nodes()) {
      if (node->is_text()) continue;
      const bool wide = node->has_class("wide") || node->has_class("qask") || node->has_class("resume");
      if (wide) {
        if (half != 0) by += 50, half = 0;
        put(node.get(), bx, by, w - 2 * in, 44);
        if (node->has_class("qask")) lay_flow(node.get(), bx + 12, by + 4, w - 2 * in - 24);
        by += 50;
      } else {
        put(node.get(), bx + float(half) * (bw + 8), by, bw, 44);
        if (half == 1) by += 50;
        half = (half + 1) % 2;
      }
    }
    foot -= rows_h + 8;
  }
  if (RmlElement* list = el(d, "list")) lay_list(*list, x + in, at, w - 2 * in, std::max(0.0f, foot - at));
}

float SettingsLook::lay_list(RmlElement& list, float x, float y, float w, float h) {
  put(&list, x, y, w, h);
  // The focused entry stays in view: the list scrolls by whole entries' heights.
  float at = 0, focus_top = -1, focus_bottom = -1;
  struct Entry {
    RmlElement* e;
    float top, height;
  };
  std::vector<Entry> entries;
  for (const auto& node : list.nodes()) {
    if (node->is_text()) continue;
    const float eh = lay_entry(*node, x, at, w);  // measured at its place in the unscrolled list
    entries.push_back({node.get(), at, eh});
    const bool focused = node->has_class("f") || (node->query(".f") != nullptr);
    if (focused && focus_top < 0) focus_top = at, focus_bottom = at + eh;
    at += eh + kGapDp;
  }
  // The focused element itself, also one inside a card, as the measuring pass placed it.
  if (const UiElement* f = list.query(".f"); f != nullptr && static_cast<const RmlElement*>(f)->laid_out()) {
    const UiRect fb = dp(*static_cast<const RmlElement*>(f));
    focus_top = fb.top, focus_bottom = fb.top + fb.height;
  }
  float scroll = list.scroll_top() / k;
  if (focus_top >= 0) {
    if (focus_top < scroll) scroll = focus_top;
    if (focus_bottom > scroll + h) scroll = focus_bottom - h;
  }
  scroll = std::clamp(scroll, 0.0f, std::max(0.0f, at - kGapDp - h));
  list.set_scroll_top(scroll * k);
  for (const Entry& en : entries) {
    const float top = y + en.top - scroll;
    // Entries outside the list's box are left out: they neither show nor take clicks.
    if (top + en.height < y || top > y + h) {
      unplace(*en.e);
      continue;
    }
    lay_entry(*en.e, x, top, w);
    clip_below(*en.e, y, y + h);
  }
  return at;
}

// Pieces of an entry that lie wholly outside the list's box (rows of a long card) are
// left out too.
void SettingsLook::clip_below(RmlElement& e, float top, float bottom) {
  for (const auto& node : e.nodes()) {
    if (node->is_text() || !node->laid_out()) continue;
    const UiRect b = dp(*node);
    if (b.top + b.height <= top || b.top >= bottom) {
      unplace(*node);
    } else {
      clip_below(*node, top, bottom);
    }
  }
}

// Places one entry of the list at `y` and answers its height.
float SettingsLook::lay_entry(RmlElement& e, float x, float y, float w) {
  if (e.has_class("row")) {
    const RmlElement* l = child_with_class(e, "l");
    const RmlElement* c = child_with_class(e, "c");
    const bool tall = (l != nullptr && child_with_class(*l, "s") != nullptr) || (c != nullptr && c->has_class("c-ff2"));
    const float h = tall ? 64 : 50;
    lay_row(e, x, y, w, h);
    return h;
  }
  if (e.has_class("cat")) {
    put(&e, x, y, w, 64);
    for (const auto& part : e.nodes()) {
      if (part->is_text()) continue;
      if (part->has_class("ic")) put(part.get(), x + 14, y + 18, 28, 28);
      if (part->has_class("go")) put(part.get(), x + w - 32, y, 24, 64);
      if (part->has_class("txt")) {
        put(part.get(), x + 56, y + 8, w - 96, 48);
        float ty = y + 8;
        for (const auto& t : part->nodes()) {
          if (t->is_text()) continue;
          put(t.get(), x + 56, ty, w - 96, t->has_class("cn") ? 26 : 22);
          ty += 26;
        }
      }
    }
    return 64;
  }
  if (e.has_class("sec")) {
    put(&e, x, y, w, 28);
    return 28;
  }
  if (e.has_class("grp")) {
    const bool sub = child_with_class(e, "gs") != nullptr;
    put(&e, x, y, w, sub ? 52 : 32);
    if (RmlElement* gl = child_with_class(e, "gl")) put(gl, x + 4, y + 4, w - 8, 24);
    if (RmlElement* gs = child_with_class(e, "gs")) put(gs, x + 4, y + 28, w - 8, 20);
    return sub ? 52 : 32;
  }
  if (e.has_class("dd")) {
    float at = y;
    for (const auto& node : e.nodes()) {
      if (node->is_text()) continue;
      put(node.get(), x + 24, at, w - 48, 40);
      at += 42;
    }
    put(&e, x + 16, y, w - 32, at - y);
    return at - y;
  }
  if (e.has_class("card")) {
    float at = y + 6;
    for (const auto& node : e.nodes()) {
      if (node->is_text()) continue;
      at += lay_entry(*node, x + 6, at, w - 12) + 2;
    }
    put(&e, x, y, w, at - y + 4);
    return at - y + 4;
  }
  if (e.has_class("acccard")) {
    put(&e, x, y, w, 112);
    if (RmlElement* l = child_with_class(e, "l")) {
      put(l, x + 16, y + 10, w - 120, 92);
      float ty = y + 10;
      for (const auto& t : l->nodes()) {
        if (t->is_text()) continue;
        put(t.get(), x + 16, ty, w - 120, 28);
        ty += 30;
      }
    }
    if (RmlElement* c = child_with_class(e, "c")) {
      put(c, x + w - 96, y + 10, 80, 40);
      lay_control(*c);
    }
    for (const auto& node : e.nodes()) {
      if (!node->is_text() && node->has_class("what")) put(node.get(), x + w - 200, y + 76, 184, 28);
    }
    return 112;
  }
  put(&e, x, y, w, 44);
  return 44;
}

void SettingsLook::lay_row(RmlElement& row, float x, float y, float w, float h) {
  put(&row, x, y, w, h);
  RmlElement* c = child_with_class(row, "c");
  const float cw = std::min(240.0f, w * 0.45f);
  if (RmlElement* l = child_with_class(row, "l")) {
    put(l, x + 16, y, w - cw - 32, h);
    const RmlElement* s = child_with_class(*l, "s");
    if (RmlElement* n = child_with_class(*l, "n")) put(n, x + 16, y + (s ? 8 : 13), w - cw - 32, 24);
    if (RmlElement* sv = child_with_class(*l, "s")) put(sv, x + 16, y + 34, w - cw - 32, 22);
  }
  if (c != nullptr) {
    put(c, x + w - cw - 12, y + 6, cw, h - 12);
    lay_control(*c);
  }
}

// The control at a row's right end, inside its cell.
void SettingsLook::lay_control(RmlElement& c) {
  const UiRect b = dp(c);
  for (const auto& node : c.nodes()) {
    if (node->is_text()) continue;
    RmlElement& part = *node;
    if (part.has_class("tog")) {
      const float tx = b.left + b.width - 56, ty = b.top + (b.height - 30) / 2;
      put(&part, tx, ty, 52, 30);
      if (RmlElement* knob = child_with_class(part, "knob")) {
        put(knob, part.has_class("on") ? tx + 24 : tx + 2, ty + 2, 26, 26);
      }
    } else if (part.has_class("sl")) {
      put(&part, b.left, b.top, b.width, b.height);
      RmlElement* track = child_with_class(part, "track");
      const float tw = std::max(0.0f, b.width - 56);
      if (track != nullptr) {
        const float ty = b.top + b.height / 2 - 10;
        put(track, b.left, ty, tw, 20);
        if (RmlElement* fill = child_with_class(*track, "fillbar")) {
          put(fill, b.left, ty + 7, tw * std::clamp(number(*fill, "width", 0), 0.0f, 100.0f) / 100, 6);
        }
        if (RmlElement* thumb = child_with_class(*track, "thumb")) {
          put(thumb, b.left + tw * std::clamp(number(*thumb, "left", 0), 0.0f, 100.0f) / 100 - 10, ty, 20, 20);
        }
      }
      if (RmlElement* val = child_with_class(part, "val")) put(val, b.left + tw + 8, b.top, 48, b.height);
    } else if (c.has_class("c-ff2")) {
      // The speed's choice above, the link to its binding below.
      const bool link = part.has_class("dlink");
      put(&part, b.left, link ? b.top + b.height / 2 : b.top, b.width, b.height / 2);
    } else {
      put(&part, b.left, b.top, b.width, b.height);
    }
  }
}

// Children one under the other, each as tall as its kind: titles, lines and a row of
// buttons side by side.
void SettingsLook::lay_flow(RmlElement* box, float x, float y, float w) {
  if (box == nullptr) return;
  float at = y;
  for (const auto& node : box->nodes()) {
    if (node->is_text()) continue;
    RmlElement& e = *node;
    if (e.has_class("fqbtns") || e.id() == "rbuttons" || e.id() == "rsavedbuttons") {
      std::vector<RmlElement*> buttons;
      for (const auto& b : e.nodes()) {
        if (!b->is_text()) buttons.push_back(b.get());
      }
      put(&e, x, at, w, 48);
      const float bw = buttons.empty() ? 0 : (w - 12 * float(buttons.size() - 1)) / float(buttons.size());
      for (size_t i = 0; i < buttons.size(); ++i) put(buttons[i], x + float(i) * (bw + 12), at, bw, 48);
      at += 56;
    } else if (e.id() == "whatlist") {
      const UiRect outer = dp(*box);
      const float lh = std::max(0.0f, outer.top + outer.height - 72 - at);
      put(&e, x, at, w, lh);
      // The window scrolls the list through its "scroll-top" (dp steps).
      const float scroll = std::max(0.0f, number(e, "scroll-top", 0));
      float ly = at - scroll;
      for (const auto& line : e.nodes()) {
        if (line->is_text()) continue;
        if (ly + 30 > at && ly < at + lh) put(line.get(), x, ly, w, 30);
        ly += 32;
      }
      at += lh + 8;
    } else {
      const float h = e.has_class("fqt") || e.has_class("at") ? 40 : e.has_class("fqchk") ? 40 : 30;
      put(&e, x, at, w, h);
      at += h + 4;
    }
  }
}

void SettingsLook::lay_report(RmlDocument& d, float wd, float hd) {
  const float rw = std::min(640.0f, wd - 48), rh = 400;
  const float rx = (wd - rw) / 2, ry = std::max(24.0f, (hd - rh) / 2);
  RmlElement* report = el(d, "report");
  put(report, rx, ry, rw, rh);
  const float x = rx + 28, w = rw - 56;
  put(el(d, "rhead"), x, ry + 24, w, 36);
  const bool saved = d.body_element()->has_class("reportsaved");
  if (!saved) {
    put(el(d, "rask"), x, ry + 68, w, 48);
    put(el(d, "note"), x, ry + 124, w, 140);
    RmlElement* buttons = el(d, "rbuttons");
    put(buttons, x, ry + rh - 76, w, 48);
    if (buttons != nullptr) {
      float bx = x;
      const float bw = (w - 12) / 2;
      for (const auto& b : buttons->nodes()) {
        if (b->is_text()) continue;
        put(b.get(), bx, ry + rh - 76, bw, 48);
        bx += bw + 12;
      }
    }
  } else {
    RmlElement* rsaved = el(d, "rsaved");
    put(rsaved, x, ry + 68, w, rh - 92);
    put(el(d, "rsavedmsg"), x, ry + 72, w, 48);
    put(el(d, "rfile"), x, ry + 128, w, 28);
    if (RmlElement* name = el(d, "rfilename")) {
      const float nw = std::min(w - 120, text_dp(*name, trimmed(all_text(*name))) + 8);
      put(name, x, ry + 128, nw, 28);
      put(el(d, "rfilesize"), x + nw + 8, ry + 128, w - nw - 8, 28);
    }
    RmlElement* big = el(d, "rbig");
    if (big != nullptr && !trimmed(all_text(*big)).empty()) put(big, x, ry + 164, w, 28);
    RmlElement* buttons = el(d, "rsavedbuttons");
    put(buttons, x, ry + rh - 76, w, 48);
    if (buttons != nullptr) {
      float bx = x;
      const float bw = (w - 12) / 2;
      for (const auto& b : buttons->nodes()) {
        if (b->is_text()) continue;
        put(b.get(), bx, ry + rh - 76, bw, 48);
        bx += bw + 12;
      }
    }
  }
}

void SettingsLook::lay_dialogs(RmlDocument& d, float wd, float hd) {
  RmlElement* body = d.body_element();
  if (body->has_class("fq")) {
    const float w = std::min(560.0f, wd - 48), x = (wd - w) / 2, y = hd / 2 - 150;
    put(el(d, "fqdlg"), x, y, w, 300);
    lay_flow(el(d, "fqdlg"), x + 28, y + 24, w - 56);
  }
  if (body->has_class("whatoff")) {
    const float w = std::min(760.0f, wd - 48), h = std::max(200.0f, hd * 0.8f), x = (wd - w) / 2, y = (hd - h) / 2;
    put(el(d, "whatdlg"), x, y, w, h);
    lay_flow(el(d, "whatdlg"), x + 28, y + 24, w - 56);
  }
}

void SettingsLook::draw_text(ImDrawList& list, const RmlElement& e, ImU32 col) {
  // An element whose pieces are placed draws only its own text nodes; one whose pieces
  // merely cover it draws all the text below it.
  bool pieces_placed = false;
  std::string text;
  for (const auto& node : e.nodes()) {
    if (node->is_text()) {
      text += node->text();
    } else if (placed.count(node.get()) != 0) {
      pieces_placed = true;
    } else {
      text += all_text(*node);
    }
  }
  if (!pieces_placed && text.empty()) return;
  text = decoded(trimmed(text));
  if (text.empty()) return;
  const UiRect box = e.box(UiBox::Border);
  const float size = text_size(e) * k;
  const float w = canvas.text_width(text) * size / UiCanvas::kFontSize;
  const float x = centred_text(e) ? box.left + (box.width - w) / 2 : box.left;
  const float y = box.top + (box.height - size) / 2;
  list.PushClipRect(ImVec2(box.left, box.top), ImVec2(box.left + box.width, box.top + box.height), true);
  list.AddText(canvas.font(), size, ImVec2(std::floor(x), std::floor(y)), col, text.data(), text.data() + text.size());
  list.PopClipRect();
}

void SettingsLook::paint_element(RmlElement& e, ImDrawList& list, const SettingsColours& c) {
  if (e.is_text() || !e.laid_out()) return;
  const bool own = placed.count(&e) != 0;
  const UiRect box = e.box(UiBox::Border);
  const ImVec2 a(box.left, box.top), b(box.left + box.width, box.top + box.height);
  const std::string& id = e.id();
  if (own) {
    if (id == "panel" || id == "column" || id == "report" || id == "fqdlg" || id == "whatdlg" || id == "about" ||
        id == "mdrop" || id == "msub" || id == "busy") {
      list.AddRectFilled(a, b, colour(id == "column" ? c.row : c.panel), 14 * k);
    } else if (id == "mbar") {
      list.AddRectFilled(a, b, colour(c.panel));
    } else if (id == "toast") {
      list.AddRectFilled(a, b, colour(c.panel, 0.94f * opacity(e)), 16 * k);
    } else if (id == "busybar") {
      list.AddRectFilled(a, b, colour(c.accent), 4 * k);
    } else if (id == "note") {
      list.AddRectFilled(a, b, colour(c.row), 8 * k);
      list.AddRect(a, b, colour(e.focused() ? c.accent : c.dim), 8 * k, 0, 1.5f * k);
    } else if (e.has_class("row") || e.has_class("cat") || e.has_class("acccard") || e.has_class("opt")) {
      const bool f = e.has_class("f") || e.has_class("cur");
      list.AddRectFilled(a, b, colour(f ? c.row_focus : e.hovered() ? c.row_focus : c.row, e.has_class("disabled") ? 0.5f : 1),
                         10 * k);
    } else if (e.has_class("pbtn") || e.has_class("fqb") || e.has_class("button") || e.has_class("colbtn") ||
               e.has_class("tab") || e.has_class("mb") || e.has_class("mi")) {
      const bool on = e.has_class("on") || e.has_class("open");
      const uint32_t fill = e.has_class("danger") ? c.danger : on || e.has_class("f") ? c.row_focus : c.row;
      if (on || e.hovered() || !(e.has_class("mb") || e.has_class("mi") || e.has_class("tab"))) {
        list.AddRectFilled(a, b, colour(e.hovered() && !on ? c.row_focus : fill), 10 * k);
      }
    } else if (e.has_class("tog")) {
      const bool on = e.has_class("on");
      list.AddRectFilled(a, b, colour(on ? c.accent : c.switch_off), box.height / 2);
    } else if (e.has_class("knob")) {
      list.AddCircleFilled(ImVec2(box.left + box.width / 2, box.top + box.height / 2), box.width / 2, colour(c.knob));
    } else if (e.has_class("track")) {
      const float cy = box.top + box.height / 2;
      list.AddRectFilled(ImVec2(box.left, cy - 3 * k), ImVec2(box.left + box.width, cy + 3 * k), colour(c.switch_off), 3 * k);
    } else if (e.has_class("fillbar")) {
      list.AddRectFilled(a, b, colour(c.accent), 3 * k);
    } else if (e.has_class("thumb")) {
      list.AddCircleFilled(ImVec2(box.left + box.width / 2, box.top + box.height / 2), box.width / 2, colour(c.knob));
    } else if (e.has_class("sel")) {
      list.AddRect(a, b, colour(c.dim), 8 * k, 0, 1.5f * k);
    } else if (e.has_class("k")) {
      list.AddRectFilled(a, b, colour(c.row_focus), 6 * k);
    }
    // The window's focus, whatever the element: a ring just outside its box.
    if (e.has_class("f")) {
      const float pad = 3 * k;
      list.AddRect(ImVec2(a.x - pad, a.y - pad), ImVec2(b.x + pad, b.y + pad), colour(c.accent), 12 * k, 0, 2.5f * k);
    }
  }
  // Pictures: the menu icons and logos; a switch is drawn by its shapes above.
  if (e.tag() == "img" && !(e.parent_element() != nullptr &&
                           (e.parent_element()->has_class("tog") || e.parent_element()->has_class("knob") ||
                            e.parent_element()->has_class("thumb")))) {
    if (const std::optional<std::string> src = e.attribute("src")) canvas.draw_image(*src, box);
  }
  if (own) {
    const bool light_text = e.has_class("danger");
    const ImU32 text = light_text                                ? colour(0xFFFFFF)
                       : e.id() == "live" && e.has_class("err") ? colour(c.danger)
                       : e.has_class("gl") || e.id() == "rbig"   ? colour(c.accent)
                       : dim_text(e)                             ? colour(c.dim)
                                                                 : colour(c.text);
    if (id != "note") draw_text(list, e, text);
  }
  // The list's entries are cut at its edges.
  const bool clip = own && id == "list";
  if (clip) list.PushClipRect(a, b, true);
  for (const auto& node : e.nodes()) paint_element(*node, list, c);
  if (clip) list.PopClipRect();
}

void SettingsLook::paint(RmlDocument& d) {
  ImDrawList* list = canvas.draw_list();
  RmlElement* body = d.body_element();
  if (list == nullptr || body == nullptr) return;
  const SettingsColours& c = body->has_class("light") ? kSettingsLight : kSettingsDark;
  const UiRect page = body->box(UiBox::Border);
  const auto on = [&](const char* cls) { return body->has_class(cls); };
  const bool closed = on("toastonly") || on("baronly") || on("fadeonly") || on("coveronly") || on("aboutopen");
  if (!closed) {
    // The game shows through the side panel's veil; the full window and the hub are solid
    // or nearly so.
    const float veil = on("solid") ? 1.0f : on("panel") ? 0.45f : 0.82f;
    list->AddRectFilled(ImVec2(page.left, page.top), ImVec2(page.left + page.width, page.top + page.height),
                        colour(on("ingame") ? c.veil : c.panel, on("ingame") ? veil : 1.0f));
  }
  for (const auto& node : body->nodes()) {
    if (node->id() == "cover" || node->id() == "fade") continue;
    paint_element(*node, *list, c);
  }
  // The cover and the fade lie over everything, at the opacity the frame work sets.
  for (const char* id : {"cover", "fade"}) {
    RmlElement* e = el(d, id);
    if (e == nullptr || !e->laid_out()) continue;
    const UiRect b = e->box(UiBox::Border);
    list->AddRectFilled(ImVec2(b.left, b.top), ImVec2(b.left + b.width, b.top + b.height), colour(0x000000, opacity(*e)));
  }
}

// ---- The speed badge ----

struct BadgeLook {
  UiPresenter& presenter;
  UiCanvas& canvas;
  BadgeLook(UiPresenter& p, UiCanvas& c) : presenter(p), canvas(c) {}

  float text_px(const RmlElement& badge, std::string_view text) const {
    return canvas.text_width(text) * number(badge, "font-size", 13.5f) / UiCanvas::kFontSize;
  }
  void layout(RmlDocument& d) {
    const float w = float(presenter.width()), h = float(presenter.height());
    if (RmlElement* root = d.root()) root->set_layout({0, 0, w, h}, {}, {}, {});
    if (RmlElement* body = d.body_element()) body->set_layout({0, 0, w, h}, {}, {}, {});
    RmlElement* badge = el(d, "speed_badge");
    if (badge == nullptr) return;
    const std::string text = decoded(trimmed(all_text(*badge)));
    const float bw = text_px(*badge, text) + number(*badge, "padding-left", 10) + number(*badge, "padding-right", 12);
    const float bh = number(*badge, "height", 30);
    float x = number(*badge, "left", 24);
    if (badge->property("transform").value_or("").find("translateX(-50%)") != std::string::npos) x -= bw / 2;
    badge->set_layout({x, number(*badge, "top", 24), bw, bh}, {}, {}, {});
  }
  void paint(RmlDocument& d) {
    ImDrawList* list = canvas.draw_list();
    RmlElement* badge = el(d, "speed_badge");
    if (list == nullptr || badge == nullptr || !badge->laid_out()) return;
    const float alpha = opacity(*badge);
    const UiRect b = badge->box(UiBox::Border);
    const ImVec2 a(b.left, b.top), z(b.left + b.width, b.top + b.height);
    const float r = number(*badge, "border-radius", 15);
    list->AddRectFilled(a, z, IM_COL32(17, 20, 19, int(199 * alpha)), r);
    list->AddRect(a, z, colour(0x2C322F, alpha), r, 0, 1);
    float x = b.left + number(*badge, "padding-left", 10);
    const float size = number(*badge, "font-size", 13.5f);
    const float y = b.top + (b.height - size) / 2;
    for (const auto& node : badge->nodes()) {
      const std::string piece = decoded(trimmed(node->is_text() ? node->text() : all_text(*node)));
      if (piece.empty()) continue;
      const bool arrow = !node->is_text() && node->has_class("ar");
      const float ps = arrow ? number(*node, "font-size", size) : size;
      list->AddText(canvas.font(), ps, ImVec2(std::floor(x), std::floor(y + (size - ps) / 2)),
                    colour(arrow ? 0xE8955A : 0xE9EDEA, alpha), piece.data(), piece.data() + piece.size());
      x += canvas.text_width(piece) * ps / UiCanvas::kFontSize + (arrow ? number(*node, "margin-right", 7) : 0);
    }
  }
};

}  // namespace

UiPainter settings_painter(UiPresenter& presenter, UiCanvas& canvas) {
  auto look = std::make_shared<SettingsLook>(presenter, canvas);
  UiPainter painter;
  painter.layout = [look](RmlDocument& d) { look->layout(d); };
  painter.paint = [look](RmlDocument& d) { look->paint(d); };
  painter.measure = [look](const RmlElement& e, std::string_view text) {
    return look->canvas.text_width(text) * text_size(e) / UiCanvas::kFontSize * look->k;
  };
  return painter;
}

UiPainter badge_painter(UiPresenter& presenter, UiCanvas& canvas) {
  auto look = std::make_shared<BadgeLook>(presenter, canvas);
  UiPainter painter;
  painter.layout = [look](RmlDocument& d) { look->layout(d); };
  painter.paint = [look](RmlDocument& d) { look->paint(d); };
  painter.measure = [look](const RmlElement& e, std::string_view text) {
    return look->canvas.text_width(text) * number(e, "font-size", 13.5f) / UiCanvas::kFontSize;
  };
  return painter;
}

}  // namespace vask::ui
