// The screens' report for automated runs.
#include "ui_report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <span>
#include <variant>
#include <vector>

#include "doredo/io.hpp"
#include "doredo/text.hpp"
#include "rml_tree.h"
#include "ui_paint.h"
#include "ui_paint.h"

namespace vask::ui {
namespace {

// A frame number changes every frame; the file is written again at least this often so
// that a reader can wait for frames to pass.
constexpr uint64_t kRewriteFrames = 4;

// A box drawn over another at this much cover or more leaves too little of what is under it
// to read: the controls screen's own backdrop lets the window under it show at 4 %.
constexpr float kHidingCover = 0.9f;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

Rect window_rect(const ReportMapping& m, const UiRect& r) {
  return {m.offset_x + r.left * m.scale_x, m.offset_y + r.top * m.scale_y, r.width * m.scale_x, r.height * m.scale_y};
}

bool inside(const UiRect& outer, const UiRect& inner) {
  return inner.left >= outer.left - 0.5f && inner.top >= outer.top - 0.5f &&
         inner.left + inner.width <= outer.left + outer.width + 0.5f &&
         inner.top + inner.height <= outer.top + outer.height + 0.5f;
}

UiRect meet(const UiRect& a, const UiRect& b) {
  const float l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const float r = std::min(a.left + a.width, b.left + b.width), btm = std::min(a.top + a.height, b.top + b.height);
  return {l, t, std::max(0.0f, r - l), std::max(0.0f, btm - t)};
}

// An element as the report names it: its id, else its nearest ancestor's id and the tag.
std::string name_of(const RmlElement& e) {
  if (!e.id().empty()) return "#" + e.id();
  for (const RmlElement* up = e.parent_element(); up != nullptr; up = up->parent_element()) {
    if (!up->id().empty()) return "#" + up->id() + ">" + e.tag() + (e.classes().empty() ? "" : "." + e.classes()[0]);
  }
  return e.tag();
}

std::string in_quotes(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += (c == '\n' || c == '\r') ? ' ' : c;
  }
  return out + "\"";
}

__attribute__((format(printf, 2, 3))) void line(std::string& out, const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  out += buf;
}

// The box a text must stay in: the content box of the block it flows in.
UiRect text_room(const RmlElement& owner, const DocumentLayout& layout) {
  for (const RmlElement* at = &owner; at != nullptr; at = at->parent_element()) {
    const ComputedStyle* s = layout.style_of(*at);
    if (s != nullptr && s->display != Display::Inline) return at->box(UiBox::Content);
  }
  return owner.box(UiBox::Content);
}

// What is drawn after an element: boxes with a background, and whether it hides what lies under.
struct Cover {
  size_t doc, index;
  const RmlElement* element;
  UiRect box;
  bool opaque;
};

float opacity_chain(const RmlElement& e, const DocumentLayout& layout) {
  float a = 1;
  for (const RmlElement* at = &e; at != nullptr; at = at->parent_element()) {
    if (const ComputedStyle* s = layout.style_of(*at)) a *= s->opacity;
  }
  return a;
}

// A box that blurs what lies behind it by a few pixels or more leaves nothing there to
// read, whatever its own background lets through.
bool blurs_behind(const ComputedStyle& s, const DocumentLayout& layout) {
  if (s.backdrop_filter == 0) return false;
  FilterLengths lengths;
  lengths.dp = layout.dp_ratio();
  lengths.em = s.font_size;
  const float radii[4] = {0, 0, 0, 0};
  for (const doredo::rmlui::FilterDesc& f : parse_filters(layout.style().text(s.backdrop_filter), lengths, {}, radii)) {
    if (const auto* b = std::get_if<doredo::rmlui::BlurFilter>(&f); b != nullptr && b->sigma >= 2) return true;
  }
  return false;
}

}  // namespace

std::string ui_report(UiPresenter& presenter, UiCanvas& canvas, const ReportMapping& m, uint64_t frame) {
  std::string out;
  const std::vector<RmlDocument*> shown = presenter.shown_documents();
  std::vector<const DocumentLayout*> layouts;
  std::vector<Cover> covers;
  for (size_t d = 0; d < shown.size(); ++d) {
    const DocumentLayout* layout = presenter.layout_of(*shown[d]);
    layouts.push_back(layout);
    if (layout == nullptr) continue;
    const std::vector<RmlElement*>& order = layout->paint_order();
    for (size_t i = 0; i < order.size(); ++i) {
      const ComputedStyle* s = layout->style_of(*order[i]);
      if (s == nullptr || !s->visible || s->background.a == 0 || !order[i]->laid_out()) continue;
      const float opacity = opacity_chain(*order[i], *layout);
      if (opacity <= 0.01f) continue;
      covers.push_back({d, i, order[i], meet(order[i]->box(UiBox::Border), layout->clip_of(*order[i])),
                        float(s->background.a) / 255.0f * opacity >= kHidingCover || blurs_behind(*s, *layout)});
    }
  }
  line(out, "window %d %d\n", presenter.width(), presenter.height());
  for (size_t d = 0; d < shown.size(); ++d) {
    const DocumentLayout* layout = layouts[d];
    if (layout == nullptr) continue;
    RmlDocument& doc = *shown[d];
    const RmlElement* body = doc.body_element();
    const std::string& name = doc.name();
    out += "doc " + doredo::text::file_name(name) + " body " + in_quotes(body != nullptr ? body->class_names() : "") +
           "\n";
    const std::vector<RmlElement*>& order = layout->paint_order();
    for (size_t i = 0; i < order.size(); ++i) {
      const RmlElement& e = *order[i];
      const ComputedStyle* s = layout->style_of(e);
      if (s == nullptr || !s->visible || !e.laid_out() || opacity_chain(e, *layout) <= 0.01f) continue;
      const UiRect clip = layout->clip_of(e);
      // Whether a part of this element's is hidden under an opaque box painted after it.
      const auto covered_at = [&](const UiRect& part) {
        for (const Cover& c : covers) {
          if (!c.opaque || c.element == &e || c.element->contains(&e)) continue;
          if ((c.doc > d || (c.doc == d && c.index > i)) && inside(c.box, part)) return true;
        }
        return false;
      };
      // Texts.
      const auto [fragments, count] = layout->fragments_of(e);
      for (size_t k = 0; k < count; ++k) {
        const TextFragment& f = fragments[k];
        const UiRect box{f.x, f.top, f.width, f.height};
        const UiRect shown_part = meet(box, clip);
        if (shown_part.width <= 0.5f || shown_part.height <= 0.5f) continue;
        const bool covered = covered_at(shown_part);
        // The part a scrolled or clipped box lets through, against the whole box it flows in.
        const Rect r = window_rect(m, shown_part), room = window_rect(m, text_room(e, *layout));
        line(out, "text %s %.1f %.1f %.1f %.1f room %.1f %.1f %.1f %.1f %s ", name_of(e).c_str(), r.x, r.y, r.w, r.h,
             room.x, room.y, room.w, room.h, covered ? "covered" : "shown");
        out += in_quotes(f.text) + "\n";
      }
      // Pictures: an img's source, a decorator's pictures (the procedural boxes aside).
      std::vector<std::string> sources;
      if (e.tag() == "img") sources.push_back(e.attribute("src").value_or(""));
      if (s->decorator != 0) {
        for (const DecoratorPicture& p : decorator_pictures(layout->style().text(s->decorator))) {
          if (p.source.rfind("hubring://", 0) == 0 || p.source.rfind("hubfill://", 0) == 0 ||
              p.source.rfind("hubbox://", 0) == 0) {
            continue;
          }
          sources.push_back(p.source);
        }
      }
      for (const std::string& src : sources) {
        const UiRect box = meet(e.box(UiBox::Border), clip);
        if (box.width < 1 || box.height < 1) continue;
        const Rect r = window_rect(m, box);
        line(out, "icon %s %.1f %.1f %.1f %.1f %s %s ", name_of(e).c_str(), r.x, r.y, r.w, r.h,
             canvas.texture(src) != 0 ? "made" : "missing", covered_at(box) ? "covered" : "shown");
        out += in_quotes(src) + "\n";
      }
      // What takes a click: the element the hit test finds at its centre.
      // Only the outermost of elements that take a click: the cursor is inherited.
      const RmlElement* parent = e.parent_element();
      const ComputedStyle* ps = parent != nullptr ? layout->style_of(*parent) : nullptr;
      if (s->pointer_cursor && s->pointer_events && !e.id().empty() && (ps == nullptr || !ps->pointer_cursor)) {
        const UiRect b = meet(e.box(UiBox::Border), clip);
        const float cx = b.left + b.width / 2, cy = b.top + b.height / 2;
        // Under a part drawn over it (a dialog, a veil) an element is not for the pointer
        // in this state.
        bool under = false;
        for (const Cover& c : covers) {
          const bool later = c.doc > d || (c.doc == d && c.index > i);
          if (later && !e.contains(c.element) && c.box.left <= cx && cx < c.box.left + c.box.width && c.box.top <= cy &&
              cy < c.box.top + c.box.height) {
            under = true;
            break;
          }
        }
        if (b.width >= 1 && b.height >= 1 && !under) {
          const RmlElement* at = presenter.hit(cx, cy);
          const Rect r = window_rect(m, b);
          line(out, "click %s %.1f %.1f %.1f %.1f hit %s\n", name_of(e).c_str(), r.x, r.y, r.w, r.h,
               at == nullptr    ? "none"
               : e.contains(at) ? "self"
                                : name_of(*at).c_str());
        }
      }
    }
  }
  // The element under the pointer and the ids of its ancestors, innermost first.
  out += "hover";
  for (const UiElement* at = presenter.hovered_element(); at != nullptr; at = at->parent()) {
    if (!at->id().empty()) out += " #" + at->id();
  }
  out += "\n";
  char head[64];
  std::snprintf(head, sizeof head, "frame %" PRIu64 "\n", frame);
  return head + out;
}

bool write_ui_report(const std::string& path, UiPresenter& presenter, UiCanvas& canvas, const ReportMapping& m,
                     const doredo::rmlui::RenderInterface* renderer) {
  static uint64_t frame = 0;
  static uint64_t written_at = 0;
  static std::string last;
  ++frame;
  std::string text = ui_report(presenter, canvas, m, frame);
  size_t body = text.find('\n');
  if (renderer != nullptr && body != std::string::npos) {
    // On the frame's own line, which is not compared: the counts grow with every frame.
    const doredo::rmlui::RenderInterface::CallCounts& c = renderer->call_counts();
    char calls[320];
    std::snprintf(calls, sizeof calls,
                  " calls PushLayer %" PRIu64 " CompositeLayers %" PRIu64 " CompileFilter %" PRIu64
                  " CompileShader %" PRIu64 " RenderShader %" PRIu64 " EnableClipMask %" PRIu64
                  " RenderToClipMask %" PRIu64,
                  c.pushLayer, c.compositeLayers, c.compileFilter, c.compileShader, c.renderShader, c.enableClipMask,
                  c.renderToClipMask);
    text.insert(body, calls);
    body = text.find('\n');
  }
  const std::string_view content = std::string_view(text).substr(body == std::string::npos ? 0 : body);
  if (content == last && frame - written_at < kRewriteFrames) return true;
  last = std::string(content);
  written_at = frame;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return doredo::io::write_file_atomic(path, std::span<const uint8_t>(bytes, text.size()));
}

}  // namespace vask::ui
