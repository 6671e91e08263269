// Drawing a laid-out document in its style.
#include "ui_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "doredo/rmlui/ui_target.hpp"
#include "rml_tree.h"

namespace vask::ui {
namespace {

namespace rml = doredo::rmlui;

// Dear ImGui rounds corners with one radius: the largest, on the corners that have one.
void rounding(const ComputedStyle& s, const UiRect& b, float& r, ImDrawFlags& flags) {
  r = std::max({s.radius[0], s.radius[1], s.radius[2], s.radius[3]});
  r = std::min(r, std::min(b.width, b.height) / 2);
  flags = ImDrawFlags_None;
  if (r <= 0) return;
  if (s.radius[0] > 0) flags |= ImDrawFlags_RoundCornersTopLeft;
  if (s.radius[1] > 0) flags |= ImDrawFlags_RoundCornersTopRight;
  if (s.radius[2] > 0) flags |= ImDrawFlags_RoundCornersBottomRight;
  if (s.radius[3] > 0) flags |= ImDrawFlags_RoundCornersBottomLeft;
}

void draw_box(ImDrawList& list, const ComputedStyle& s, const UiRect& b, float alpha) {
  if (b.width <= 0 || b.height <= 0) return;
  float r = 0;
  ImDrawFlags flags = 0;
  rounding(s, b, r, flags);
  const ImVec2 a(b.left, b.top), z(b.left + b.width, b.top + b.height);
  if (s.background.a > 0) list.AddRectFilled(a, z, draw_colour(s.background, alpha), r, flags);
  if (s.border_colour.a == 0) return;
  const float* w = s.border;
  if (w[0] <= 0 && w[1] <= 0 && w[2] <= 0 && w[3] <= 0) return;
  const ImU32 c = draw_colour(s.border_colour, alpha);
  if (w[0] == w[1] && w[1] == w[2] && w[2] == w[3]) {
    // The stroke runs along the middle of the border's width.
    const float h = w[0] / 2;
    list.AddRect(ImVec2(a.x + h, a.y + h), ImVec2(z.x - h, z.y - h), c, std::max(0.0f, r - h), flags, w[0]);
    return;
  }
  if (w[0] > 0) list.AddRectFilled(a, ImVec2(z.x, a.y + w[0]), c);
  if (w[2] > 0) list.AddRectFilled(ImVec2(a.x, z.y - w[2]), z, c);
  if (w[3] > 0) list.AddRectFilled(ImVec2(a.x, a.y + w[0]), ImVec2(a.x + w[3], z.y - w[2]), c);
  if (w[1] > 0) list.AddRectFilled(ImVec2(z.x - w[1], a.y + w[0]), ImVec2(z.x, z.y - w[2]), c);
}

FontSpec font_of(const DocumentLayout& layout, const ComputedStyle& s) {
  return FontSpec{layout.style().text(s.family),      s.font_weight,    s.italic, s.font_size,
                  layout.style().text(s.font_effect), layout.dp_ratio()};
}

// A text field's value, or its placeholder dimmed, on one line of its content box.
void draw_field(ImDrawList& list, UiCanvas& canvas, const DocumentLayout& layout, const RmlElement& e,
                const ComputedStyle& s, float alpha) {
  // The focused field is Dear ImGui's own, drawn by the canvas.
  if (e.focused()) return;
  // Read where they are kept: a long note left in a field would otherwise be copied at
  // every frame it shows.
  std::string_view text = e.field_value();
  float shade = 1;
  if (text.empty()) {
    const std::string* placeholder = e.find_attribute("placeholder");
    text = placeholder != nullptr ? std::string_view(*placeholder) : std::string_view();
    shade = 0.55f;
  }
  if (text.empty()) return;
  const UiRect c = e.box(UiBox::Content);
  const FontSpec font = font_of(layout, s);
  const FontLine line = canvas.line(font);
  const float y = c.top + (c.height - (line.ascent + line.descent)) / 2;
  list.PushClipRect(ImVec2(c.left, c.top), ImVec2(c.left + c.width, c.top + c.height), true);
  canvas.draw_text(list, font, std::floor(c.left), std::floor(y), draw_colour(s.colour, alpha * shade), text);
  list.PopClipRect();
}

// Layers opened for filters, closed when the painting leaves the element's subtree.
struct Open {
  const RmlElement* element;
  rml::UiCommand close;
  UiRect clip;
  // A backdrop goes back only inside the element's box, its rounded corners cut by the
  // clip mask: the filters read around the box, but what they made there is not the
  // element's.
  bool masked = false;
  float radii[4] = {0, 0, 0, 0};
};

// What a paint keeps from frame to frame so that painting an unchanged page allocates
// nothing: its working lists, and what the decorators' texts were read into, by the text
// (and, for gradients and filters, the box, opacity and lengths they were laid into).
// Painting runs on the UI's thread; a paint started inside another's hook works on lists
// of its own.
struct PaintMemory {
  // A text is known by its style's serial and its index in the style, the numbers it was
  // laid out with by their bits: a key made of the text itself would copy and hash it for
  // every decorated element at every frame.
  template <size_t N>
  struct Key {
    uint32_t words[3 + N];
    Key(const DocumentStyle& style, uint16_t text, const float (&place)[N]) {
      words[0] = uint32_t(style.serial()), words[1] = uint32_t(style.serial() >> 32), words[2] = text;
      std::memcpy(words + 3, place, sizeof place);
    }
    bool operator==(const Key& other) const { return std::memcmp(words, other.words, sizeof words) == 0; }
  };
  struct KeyHash {
    template <size_t N>
    size_t operator()(const Key<N>& k) const {
      return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(k.words), sizeof k.words));
    }
  };
  // A style's text, for what is read from the text alone.
  static uint64_t text_key(const DocumentStyle& style, uint16_t text) { return style.serial() << 16 | text; }
  // Texts kept; past it they are read again. Forgotten only between paints, so what a
  // paint holds stays where it is.
  static constexpr size_t kMaxKept = 256;
  bool busy = false;
  std::vector<float> alphas;
  std::vector<Open> open;
  std::unordered_map<uint64_t, std::vector<DecoratorPicture>> pictures;
  std::unordered_map<Key<5>, std::vector<rml::UiCommand>, KeyHash> gradients;
  std::unordered_map<Key<13>, std::vector<rml::FilterDesc>, KeyHash> filters;
  const std::vector<rml::FilterDesc> none{};

  const std::vector<DecoratorPicture>& pictures_of(const DocumentStyle& style, uint16_t decorator) {
    const uint64_t key = text_key(style, decorator);
    if (const auto it = pictures.find(key); it != pictures.end()) return it->second;
    return pictures.emplace(key, decorator_pictures(style.text(decorator))).first->second;
  }
  const std::vector<rml::UiCommand>& gradients_of(const DocumentStyle& style, uint16_t decorator, const UiRect& box,
                                                  float alpha) {
    const Key<5> key(style, decorator, {box.left, box.top, box.width, box.height, alpha});
    if (const auto it = gradients.find(key); it != gradients.end()) return it->second;
    return gradients.emplace(key, decorator_gradients(style.text(decorator), box, alpha)).first->second;
  }
  const std::vector<rml::FilterDesc>& filters_of(const DocumentStyle& style, uint16_t text,
                                                 const FilterLengths& lengths, const UiRect& box,
                                                 const float radii[4]) {
    const Key<13> key(style, text,
                      {lengths.dp, lengths.em, lengths.rem, lengths.vw, lengths.vh, box.left, box.top, box.width,
                       box.height, radii[0], radii[1], radii[2], radii[3]});
    if (const auto it = filters.find(key); it != filters.end()) return it->second;
    return filters.emplace(key, parse_filters(style.text(text), lengths, box, radii)).first->second;
  }
};

PaintMemory& paint_memory() {
  static thread_local PaintMemory memory;
  return memory;
}

}  // namespace

void paint_document(RmlDocument&, const DocumentLayout& layout, UiCanvas& canvas, const PaintHooks& hooks) {
  ImDrawList* list = canvas.draw_list();
  if (list == nullptr) return;
  const DocumentStyle& style = layout.style();
  const float dp = layout.dp_ratio();
  PaintMemory& kept = paint_memory();
  // Lists of its own only for a paint started inside another's hook.
  std::optional<PaintMemory> own;
  PaintMemory& memory = kept.busy ? own.emplace() : kept;
  memory.busy = true;
  if (memory.pictures.size() > PaintMemory::kMaxKept) memory.pictures.clear();
  if (memory.gradients.size() > PaintMemory::kMaxKept) memory.gradients.clear();
  if (memory.filters.size() > PaintMemory::kMaxKept) memory.filters.clear();
  struct Release {
    PaintMemory& memory;
    ~Release() { memory.busy = false; }
  } release{memory};
  std::vector<float>& alphas = memory.alphas;
  alphas.assign(style.computed() + 1, -1.0f);
  const auto alpha_of = [&](const RmlElement& e, const ComputedStyle& s) {
    float a = s.opacity;
    // The ancestors' opacity multiplies in; they come first in the order or lie above it.
    for (const RmlElement* up = e.parent_element(); up != nullptr; up = up->parent_element()) {
      const uint32_t slot = up->look_slot();
      if (slot < alphas.size() && alphas[slot] >= 0) {
        a *= alphas[slot];
        break;
      }
      if (const ComputedStyle* us = layout.style_of(*up)) a *= us->opacity;
    }
    if (e.look_slot() < alphas.size()) alphas[e.look_slot()] = a;
    return a;
  };
  std::vector<Open>& open = memory.open;
  open.clear();
  const auto mask_command = [&](bool enable) {
    rml::UiCommand c;
    c.kind = rml::UiCommandKind::EnableClipMask;
    c.enable = enable;
    rml::add_command(*list, c);
  };
  const auto close_layer = [&] {
    const Open& o = open.back();
    const bool round = o.masked && (o.radii[0] > 0 || o.radii[1] > 0 || o.radii[2] > 0 || o.radii[3] > 0);
    if (round) {
      mask_command(true);
      rml::UiCommand mask;
      mask.kind = rml::UiCommandKind::ClipMask;
      mask.rect[0] = o.clip.left, mask.rect[1] = o.clip.top;
      mask.rect[2] = o.clip.left + o.clip.width, mask.rect[3] = o.clip.top + o.clip.height;
      for (int i = 0; i < 4; ++i) mask.radii[i] = o.radii[i];
      rml::add_command(*list, mask);
    }
    list->PushClipRect(ImVec2(o.clip.left, o.clip.top), ImVec2(o.clip.left + o.clip.width, o.clip.top + o.clip.height),
                       false);
    rml::add_command(*list, o.close);
    list->PopClipRect();
    if (round) mask_command(false);
    open.pop_back();
  };
  // What the filters' lengths count from: the root's font size and box (the window).
  FilterLengths lengths;
  lengths.dp = dp;
  if (!layout.paint_order().empty()) {
    const RmlElement& root = *layout.paint_order().front();
    if (const ComputedStyle* rs = layout.style_of(root)) lengths.rem = rs->font_size;
    const UiRect r = root.box(UiBox::Border);
    lengths.vw = r.width, lengths.vh = r.height;
  }
  for (RmlElement* e : layout.paint_order()) {
    while (!open.empty() && !open.back().element->contains(e)) close_layer();
    const ComputedStyle* s = layout.style_of(*e);
    if (s == nullptr || !e->laid_out()) continue;
    const float alpha = alpha_of(*e, *s);
    const UiRect box = e->box(UiBox::Border);
    UiRect clip = layout.clip_of(*e);
    if ((s->filter != 0 || s->backdrop_filter != 0) && s->visible && alpha > 0) {
      // The filters read and write the element's box grown by how far they ink.
      lengths.em = s->font_size;
      const std::vector<rml::FilterDesc>& back =
          s->backdrop_filter != 0 ? memory.filters_of(style, s->backdrop_filter, lengths, box, s->radius) : memory.none;
      const std::vector<rml::FilterDesc>& front =
          s->filter != 0 ? memory.filters_of(style, s->filter, lengths, box, s->radius) : memory.none;
      const float ink = std::max(filter_ink(back), filter_ink(front));
      UiRect area{box.left - ink, box.top - ink, box.width + 2 * ink, box.height + 2 * ink};
      const float l = std::max(area.left, clip.left), t = std::max(area.top, clip.top);
      area = {l, t, std::max(0.0f, std::min(area.left + area.width, clip.left + clip.width) - l),
              std::max(0.0f, std::min(area.top + area.height, clip.top + clip.height) - t)};
      if (!back.empty()) {
        rml::UiCommand c;
        c.kind = rml::UiCommandKind::Composite;
        c.backdrop = true;
        c.filterCount = uint32_t(std::min(back.size(), size_t(rml::MaxCommandFilters)));
        for (uint32_t i = 0; i < c.filterCount; ++i) c.filters[i] = back[i];
        list->PushClipRect(ImVec2(area.left, area.top), ImVec2(area.left + area.width, area.top + area.height), false);
        rml::add_command(*list, c);
        list->PopClipRect();
        rml::UiCommand lay_back;
        lay_back.kind = rml::UiCommandKind::Composite;
        // The box as far as the element shows; a box cut by what clips it keeps square
        // corners there.
        const float bl = std::max(box.left, clip.left), bt = std::max(box.top, clip.top);
        const UiRect shown{bl, bt, std::max(0.0f, std::min(box.left + box.width, clip.left + clip.width) - bl),
                           std::max(0.0f, std::min(box.top + box.height, clip.top + clip.height) - bt)};
        Open o{e, lay_back, shown};
        o.masked =
            shown.left == box.left && shown.top == box.top && shown.width == box.width && shown.height == box.height;
        for (int i = 0; i < 4; ++i) o.radii[i] = s->radius[i];
        open.push_back(o);
      }
      if (!front.empty()) {
        rml::UiCommand push;
        push.kind = rml::UiCommandKind::PushLayer;
        rml::add_command(*list, push);
        rml::UiCommand c;
        c.kind = rml::UiCommandKind::Composite;
        c.filterCount = uint32_t(std::min(front.size(), size_t(rml::MaxCommandFilters)));
        for (uint32_t i = 0; i < c.filterCount; ++i) c.filters[i] = front[i];
        open.push_back({e, c, area});
      }
    }
    if (!s->visible || alpha <= 0 || clip.width <= 0 || clip.height <= 0) continue;
    list->PushClipRect(ImVec2(clip.left, clip.top), ImVec2(clip.left + clip.width, clip.top + clip.height), false);
    const unsigned own = hooks.before ? hooks.before(*e, *s, alpha) : 0;
    if (!(own & kPaintBox)) draw_box(*list, *s, box, alpha);
    if (!(own & kPaintDecorator) && s->decorator != 0) {
      const std::vector<rml::UiCommand>& gradients = memory.gradients_of(style, s->decorator, box, alpha);
      if (!gradients.empty()) {
        // A rounded box keeps its gradient inside its corners through the clip mask.
        const bool round = s->radius[0] > 0 || s->radius[1] > 0 || s->radius[2] > 0 || s->radius[3] > 0;
        if (round) {
          rml::UiCommand on;
          on.kind = rml::UiCommandKind::EnableClipMask;
          on.enable = true;
          rml::add_command(*list, on);
          rml::UiCommand mask;
          mask.kind = rml::UiCommandKind::ClipMask;
          mask.clip = rml::ClipMaskOperation::Set;
          mask.rect[0] = box.left, mask.rect[1] = box.top;
          mask.rect[2] = box.left + box.width, mask.rect[3] = box.top + box.height;
          for (int i = 0; i < 4; ++i) mask.radii[i] = s->radius[i];
          rml::add_command(*list, mask);
        }
        for (const rml::UiCommand& g : gradients) rml::add_command(*list, g);
        if (round) {
          rml::UiCommand off;
          off.kind = rml::UiCommandKind::EnableClipMask;
          off.enable = false;
          rml::add_command(*list, off);
        }
      }
      for (const DecoratorPicture& p : memory.pictures_of(style, s->decorator)) {
        UiCanvas::ImageLook look;
        look.fit = p.fit;
        look.opacity = alpha;
        look.colour = s->image_colour;
        // Every picture takes the element's fade and desaturation; by default they change
        // nothing.
        look.fade_start = s->image_fade_start, look.fade_end = s->image_fade_end;
        look.desaturation = s->image_desaturation;
        canvas.draw_image(p.source, e->box(p.padding_box ? UiBox::Padding : UiBox::Border), look);
      }
    }
    if (!(own & kPaintImage)) {
      if (e->tag() == "img") {
        if (const std::string* src = e->find_attribute("src")) {
          UiCanvas::ImageLook look;
          look.opacity = alpha;
          look.colour = s->image_colour;
          look.fade_start = s->image_fade_start, look.fade_end = s->image_fade_end;
          look.desaturation = s->image_desaturation;
          canvas.draw_image(*src, e->box(UiBox::Content), look);
        }
      } else if (e->tag() == "input") {
        draw_field(*list, canvas, layout, *e, *s, alpha);
      }
    }
    if (!(own & kPaintText)) {
      const auto [fragments, count] = layout.fragments_of(*e);
      if (count > 0) {
        const FontSpec font = font_of(layout, *s);
        const ImU32 colour = draw_colour(s->colour, alpha);
        for (size_t i = 0; i < count; ++i) {
          const TextFragment& f = fragments[i];
          canvas.draw_text(*list, font, std::floor(f.x + 0.5f), std::floor(f.top + 0.5f), colour, f.text);
        }
      }
    }
    if (hooks.after) hooks.after(*e, *s, alpha);
    list->PopClipRect();
  }
  while (!open.empty()) close_layer();
}

UiPainter styled_painter(UiPresenter& presenter, UiCanvas& canvas) {
  UiPainter painter;
  painter.paint = [&presenter, &canvas](RmlDocument& d) {
    if (const DocumentLayout* layout = presenter.layout_of(d)) paint_document(d, *layout, canvas);
  };
  return painter;
}

}  // namespace vask::ui
