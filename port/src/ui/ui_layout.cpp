// The document's layout: the run over the tree, block boxes, absolute placement, the
// painting order and the hit test.
#include "ui_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "rml_tree.h"
#include "ui_layout_pass.h"

namespace vask::ui {
namespace {

// The left and top edges belong to the box, the right and bottom ones do not, so two boxes side by
// side never both hold a point. From 10 with a width of 20, 10 is inside and 30 is outside.
bool contains(const UiRect& r, float x, float y) {
  return r.left <= x && x < r.left + r.width && r.top <= y && y < r.top + r.height;
}

// Boxes that do not overlap give a width or height of 0, never a negative one, and contains() then
// finds no point in the result.
UiRect meet(const UiRect& a, const UiRect& b) {
  const float l = std::max(a.left, b.left), t = std::max(a.top, b.top);
  const float r = std::min(a.left + a.width, b.left + b.width), btm = std::min(a.top + a.height, b.top + b.height);
  return {l, t, std::max(0.0f, r - l), std::max(0.0f, btm - t)};
}

// Overflow hidden on one axis is enough: clip_of() then cuts at the padding box on both.
bool clips(const ComputedStyle& s) { return s.overflow_x != Overflow::Visible || s.overflow_y != Overflow::Visible; }
bool scrolls(const ComputedStyle& s) { return s.overflow_y == Overflow::Auto || s.overflow_y == Overflow::Scroll; }
bool out_of_flow(const ComputedStyle& s) { return s.position == Position::Absolute || s.position == Position::Fixed; }

// The translateX and translateY of a transform, in pixels (percentages of the box's own size).
void translation(const ComputedStyle& s, float w, float h, float dp, float& x, float& y) {
  // Zeroed first, so a unit not handled below means no movement. -50% for a box 80 wide gives -40.
  x = y = 0;
  for (const auto& [l, out, size] : {std::tuple{s.translate_x, &x, w}, std::tuple{s.translate_y, &y, h}}) {
    if (l.unit == Unit::Percent) *out = l.value / 100 * size;
    else if (l.unit == Unit::Px || (l.unit == Unit::Number && l.value == 0)) *out = l.value;
    else if (l.unit == Unit::Dp) *out = l.value * dp;
  }
}

// How far the laid-out contents reach below the top of `e`'s content, scrolled as they are.
float contents_extent(const RmlElement& e, float top) {
  // Starting from `top` makes empty contents 0 high and keeps the result from going negative. A
  // node that was not laid out is left out together with its subtree.
  float bottom = top;
  std::vector<const RmlElement*> work{&e};
  for (size_t i = 0; i < work.size(); ++i) {
    for (const auto& node : work[i]->nodes()) {
      if (node->is_text() || !node->laid_out()) continue;
      const UiRect r = node->box(UiBox::Border);
      bottom = std::max(bottom, r.top + r.height + node->margin().bottom);
      work.push_back(node.get());
    }
  }
  return bottom - top;
}

}  // namespace

// ---- Measures ----

float PlainMeasure::width(std::string_view text, const FontSpec& font) {
  size_t letters = 0;
  // Counts UTF-8 letters by leaving out continuation bytes, so a two-byte letter counts once.
  // Three letters at size 20 measure 30.
  for (const char c : text) letters += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  return float(letters) * font.size * 0.5f;
}

FontLine PlainMeasure::line(const FontSpec& font) { return {font.size * 0.8f, font.size * 0.2f, font.size * 1.2f}; }

DocumentLayout::Pass::Pass(DocumentLayout& owner, TextMeasure& measure, float dp, float w, float h)
    : m_owner(owner), m_measure(measure), m_dp(dp), m_windowW(w), m_windowH(h) {
  // -1 marks a width not yet measured, which works because measured widths are 0 or more. Both
  // tables are indexed by look_slot() and belong to this pass alone, so each round of lay_out()
  // measures afresh.
  m_maxContent.assign(owner.m_style->computed() + 1, -1.0f);
  m_minContent.assign(owner.m_style->computed() + 1, -1.0f);
}

// A negative base means the containing size is not known yet, and a percentage then gives the
// fallback just as auto does. 50% of 300 is 150; 50% of -1 is the fallback.
float DocumentLayout::Pass::resolve(const Length& l, float base, float fallback) {
  switch (l.unit) {
    case Unit::Px: return l.value;
    case Unit::Percent: return base >= 0 ? l.value / 100 * base : fallback;
    default: return fallback;
  }
}

// Sides run top, right, bottom, left. Vertical percentages are taken of the width as well, as CSS
// has it. An auto margin counts as 0 here and is flagged for the caller to share out; padding is
// held at 0 or more, while margins may be negative.
BoxEdges DocumentLayout::Pass::edges(const ComputedStyle& s, float cw) const {
  BoxEdges e;
  const float base = cw >= 0 ? cw : 0;
  for (int i = 0; i < 4; ++i) {
    e.margin_auto[i] = s.margin[i].is_auto();
    e.margin[i] = resolve(s.margin[i], base, 0);
    e.padding[i] = std::max(0.0f, resolve(s.padding[i], base, 0));
    e.border[i] = s.border[i];
  }
  return e;
}

// Gives a border box width, or -1 when the style leaves it open. A width of 100 with 20 of padding
// and borders gives 120 for a content box and 100 for a border box.
float DocumentLayout::Pass::specified_width(const ComputedStyle& s, const BoxEdges& e, float cw) const {
  const float w = resolve(s.width, cw, -1);
  if (w < 0) return -1;
  return s.box_sizing == BoxSizing::BorderBox ? std::max(w, e.horizontal()) : w + e.horizontal();
}

// A percentage against an unknown containing height also comes back as -1, so such a box takes the
// height of its contents.
float DocumentLayout::Pass::specified_height(const ComputedStyle& s, const BoxEdges& e, float ch) const {
  const float h = resolve(s.height, ch, -1);
  if (h < 0) return -1;
  return s.box_sizing == BoxSizing::BorderBox ? std::max(h, e.vertical()) : h + e.vertical();
}

// A border box's size along one axis held between the style's minimum and maximum, and
// never smaller than its own padding and borders.
float DocumentLayout::Pass::clamp_axis(const Length& min_len, const Length& max_len, bool border_box, float edge,
                                       float v, float base) {
  // Limits of a content box leave out padding and borders, so these are added before comparing
  // with a border box size.
  const float extra = border_box ? 0 : edge;
  if (!max_len.is_none()) {
    const float max = resolve(max_len, base, -1);
    if (max >= 0) v = std::min(v, max + extra);
  }
  // The minimum is applied after the maximum and so wins when they cross: a maximum of 100 with a
  // minimum of 150 gives 150.
  v = std::max(v, resolve(min_len, base, 0) + extra);
  return std::max(v, edge);
}

float DocumentLayout::Pass::clamp_width(const ComputedStyle& s, const BoxEdges& e, float w, float cw) const {
  return clamp_axis(s.min_width, s.max_width, s.box_sizing == BoxSizing::BorderBox, e.horizontal(), w, cw);
}

float DocumentLayout::Pass::clamp_height(const ComputedStyle& s, const BoxEdges& e, float h, float ch) const {
  return clamp_axis(s.min_height, s.max_height, s.box_sizing == BoxSizing::BorderBox, e.vertical(), h, ch);
}

// Widths are kept in the owner across passes, by face and text, until lay_out() sees a new measure
// generation. The key holds the size in quarter pixels, so 13.0 and 13.1 both become 52 and share
// the first width measured.
float DocumentLayout::Pass::text_width(std::string_view text, const ComputedStyle& s) {
  if (text.empty()) return 0;
  const FaceKey key{s.family, s.font_weight, s.italic, int(std::lround(s.font_size * 4))};
  FaceCache& face = m_owner.m_faces[key];
  if (const auto it = face.widths.find(text); it != face.widths.end()) return it->second;
  const FontSpec spec{m_owner.m_style->text(s.family), s.font_weight, s.italic, s.font_size};
  const float w = m_measure.width(text, spec);
  // Very long texts are measured each time rather than kept.
  if (text.size() <= 512) face.widths.emplace(std::string(text), w);
  return w;
}

FontLine DocumentLayout::Pass::font_line(const ComputedStyle& s) {
  const FaceKey key{s.family, s.font_weight, s.italic, int(std::lround(s.font_size * 4))};
  FaceCache& face = m_owner.m_faces[key];
  if (!face.has_line) {
    const FontSpec spec{m_owner.m_style->text(s.family), s.font_weight, s.italic, s.font_size};
    face.line = m_measure.line(spec);
    face.has_line = true;
  }
  return face.line;
}

float DocumentLayout::Pass::line_height(const ComputedStyle& s) {
  // A negative line height means that the style gives none. The face's own is used then, but never
  // less than its ascent and descent together.
  if (s.line_height >= 0) return s.line_height;
  const FontLine l = font_line(s);
  return std::max(l.height, l.ascent + l.descent);
}

// ---- Intrinsic widths ----

float DocumentLayout::Pass::max_content(RmlElement& e) {
  // Finds both intrinsic widths in one go, as border boxes without the element's margins, and
  // keeps them for min_content(). No containing width is known at this point, so percentages do
  // not resolve.
  const ComputedStyle* s = style(e);
  if (s == nullptr) return 0;
  // The reference is held across the recursion into children, so m_maxContent must not be resized
  // while widths are being measured.
  float& kept = m_maxContent[e.look_slot()];
  if (kept >= 0) return kept;
  float max_w = 0, min_w = 0;
  const BoxEdges z = edges(*s, -1);
  const float spec = specified_width(*s, z, -1);
  if (spec >= 0) {
    kept = spec;
    m_minContent[e.look_slot()] = spec;
    return spec;
  }
  if (e.tag() == "img") {
    float iw = 0, ih = 0;
    if (image_size(e.attribute("src").value_or(""), iw, ih)) {
      // A fixed height scales the width with it: a 200 by 100 image at height 50 is 100 wide. An
      // image cannot be broken, so its narrowest width is the same.
      const float h = resolve(s->height, -1, -1);
      max_w = h >= 0 && ih > 0 ? iw * h / ih : iw;
    }
    min_w = max_w;
  } else if (s->display == Display::Flex) {
    flex_widths(e, *s, max_w, min_w);
  } else {
    std::vector<RmlElement*> run;
    // A run of neighbouring inline nodes is measured as one piece. The box is as wide as its
    // widest run or block child, since these stand below one another.
    const auto flush = [&] {
      if (run.empty()) return;
      float a = 0, b = 0;
      inline_widths(run, a, b, 0);
      max_w = std::max(max_w, a), min_w = std::max(min_w, b);
      run.clear();
    };
    for (const auto& node : e.nodes()) {
      const ComputedStyle* cs = node->is_text() ? nullptr : style(*node);
      if (node->is_text() ||
          (cs != nullptr && (cs->display == Display::Inline || cs->display == Display::InlineBlock) &&
           !out_of_flow(*cs))) {
        run.push_back(node.get());
        continue;
      }
      flush();
      if (cs == nullptr || cs->display == Display::None || out_of_flow(*cs)) continue;
      const BoxEdges ce = edges(*cs, -1);
      const float m = ce.margin[1] + ce.margin[3];
      max_w = std::max(max_w, max_content(*node) + m);
      min_w = std::max(min_w, min_content(*node) + m);
    }
    flush();
  }
  max_w = clamp_width(*s, z, max_w + z.horizontal(), -1);
  min_w = clamp_width(*s, z, min_w + z.horizontal(), -1);
  kept = max_w;
  // Clamping could leave the narrowest width above the widest; this keeps the order that the
  // shrink to fit in block() relies on.
  m_minContent[e.look_slot()] = std::min(min_w, max_w);
  return kept;
}

float DocumentLayout::Pass::min_content(RmlElement& e) {
  if (style(e) == nullptr) return 0;
  // max_content() fills both tables, so one call there answers this too.
  if (m_minContent[e.look_slot()] < 0) max_content(e);
  return std::max(0.0f, m_minContent[e.look_slot()]);
}

// ---- Blocks ----

float DocumentLayout::Pass::block(RmlElement& e, const ComputedStyle& s, float x, float y, float avail_w, float cb_h,
                                  Forced forced, bool shrink) {
  // x and y are the corner of the margin box, and the result is the height taken with both
  // vertical margins, which flow() adds up without collapsing them. A negative forced size means
  // that the style decides.
  BoxEdges z = edges(s, avail_w);
  const float room = std::max(0.0f, avail_w - z.margin[1] - z.margin[3]);
  float w = forced.width;
  if (w < 0) {
    const float spec = specified_width(s, z, avail_w);
    if (spec >= 0) {
      w = spec;
    } else if (shrink) {
      // Shrink to fit: with a narrowest width of 40 and a widest of 200, a room of 120 gives 120,
      // a room of 20 gives 40 and a room of 500 gives 200.
      w = std::min(std::max(min_content(e), room), max_content(e));
    } else {
      w = room;
    }
    w = clamp_width(s, z, w, avail_w);
    // Auto margins share what is left of a block's line.
    if (!shrink) {
      // Auto margins are still 0 here. A box 300 wide in 500 with both auto gets 100 on each side;
      // a box wider than its room gets 0.
      const float free = avail_w - w - z.margin[1] - z.margin[3];
      if (z.margin_auto[1] && z.margin_auto[3]) {
        z.margin[1] = z.margin[3] = std::max(0.0f, free / 2);
      } else if (z.margin_auto[3]) {
        z.margin[3] = std::max(0.0f, free);
      } else if (z.margin_auto[1]) {
        z.margin[1] = std::max(0.0f, free);
      }
    }
  }
  const float bx = x + z.margin[3], by = y + z.margin[0];
  const float cw = std::max(0.0f, w - z.horizontal());
  float spec_h = forced.height >= 0 ? forced.height : specified_height(s, z, cb_h);
  if (spec_h >= 0 && forced.height < 0) spec_h = clamp_height(s, z, spec_h, cb_h);
  // -1 tells the contents that the height depends on them, so their own percentage heights stay
  // unresolved.
  const float ch_def = spec_h >= 0 ? std::max(0.0f, spec_h - z.vertical()) : -1;
  const float cx = bx + z.border[3] + z.padding[3], cy = by + z.border[0] + z.padding[0];
  const bool positioned = s.position != Position::Static;
  // Both marks must be taken before the contents are laid out: whatever is added after them
  // belongs to this element's subtree, and the steps below pick it out by that.
  const size_t deferred = deferred_count();
  const size_t first_fragment = fragment_count();
  ++depth;
  // Past kMaxLayoutDepth the contents are not laid out and count as 0 high, which bounds the
  // recursion on deeply nested documents. A flex box is also told the least content height that
  // its minimum height allows.
  const float content_h =
      depth > kMaxLayoutDepth ? 0
      : s.display == Display::Flex
          ? flex(e, s, cx, cy, cw, ch_def, std::max(0.0f, clamp_height(s, z, 0, cb_h) - z.vertical()))
          : flow(e, s, cx, cy, cw, ch_def);
  --depth;
  float h = spec_h >= 0 ? spec_h : clamp_height(s, z, content_h + z.vertical(), cb_h);
  // Without a height of its own an image follows its width: 200 by 100 shown 80 wide is 40 high,
  // plus padding and borders.
  if (e.tag() == "img" && spec_h < 0) {
    float iw = 0, ih = 0;
    if (image_size(e.attribute("src").value_or(""), iw, ih) && iw > 0) h = cw * ih / iw + z.vertical();
  }
  // The style's sides run top, right, bottom, left while UiEdges runs left, top, right, bottom,
  // hence the indices 3, 0, 1, 2.
  e.set_layout({bx, by, w, h}, {z.border[3], z.border[0], z.border[1], z.border[2]},
               {z.padding[3], z.padding[0], z.padding[1], z.padding[2]},
               {z.margin[3], z.margin[0], z.margin[1], z.margin[2]});
  const UiRect padding_box = e.box(UiBox::Padding);
  // A positioned element is the containing block for the absolute boxes below it, so its own box
  // must be set first. It comes before the scrolling, so that these boxes count in the extent and
  // move with the contents. Other elements leave the entries to an ancestor.
  if (positioned) lay_deferred(deferred, padding_box);
  if (scrolls(s)) {
    // The contents move up by the offset, which never passes their end.
    const float view = std::max(0.0f, h - z.vertical());
    const float extent = contents_extent(e, cy) + z.padding[2];
    // With contents 500 high in a view of 300, an offset of 350 is cut to 200. The extent is
    // measured before the shift, and the cut value is stored back for the next layout.
    const float scroll = std::clamp(e.scroll_top(), 0.0f, std::max(0.0f, extent - view));
    e.set_scroll_top(scroll);
    if (scroll != 0) {
      for (const auto& node : e.nodes()) {
        if (!node->is_text() && node->laid_out()) shift(*node, 0, -scroll);
      }
      // Only the contents' fragments move: the element's own box stays.
      shift_fragments(first_fragment, fragment_count(), 0, -scroll);
    }
  }
  if (s.position == Position::Relative) {
    // Left wins over right and top over bottom; a right of 10 moves the box 10 to the left. The
    // height returned does not change, so the siblings stay where they would be without the move.
    const float dx = !s.left.is_auto() ? resolve(s.left, avail_w, 0) : -resolve(s.right, avail_w, 0);
    const float dy = !s.top.is_auto() ? resolve(s.top, cb_h, 0) : -resolve(s.bottom, cb_h, 0);
    if (dx != 0 || dy != 0) {
      shift(e, dx, dy);
      shift_fragments(first_fragment, fragment_count(), dx, dy);
    }
  }
  return h + z.margin[0] + z.margin[2];
}

float DocumentLayout::Pass::flow(RmlElement& e, const ComputedStyle& s, float cx, float cy, float cw, float ch) {
  float y = cy;
  std::vector<RmlElement*> run;
  // Lays the gathered inline nodes out as lines and moves y below them. It must run before each
  // block child, so that the text before a block stands above it.
  const auto flush = [&] {
    if (run.empty()) return;
    y += lines(e, s, run, cx, y, cw);
    run.clear();
  };
  for (const auto& node : e.nodes()) {
    if (node->is_text()) {
      run.push_back(node.get());
      continue;
    }
    const ComputedStyle* cs = style(*node);
    if (cs == nullptr || cs->display == Display::None) continue;
    // The box is left for later with the place it would have had, and it does not break the run:
    // text before and after it still shares lines.
    if (out_of_flow(*cs)) {
      defer(*node, cx, y, cs->position == Position::Fixed);
      continue;
    }
    if (cs->display == Display::Inline || cs->display == Display::InlineBlock || node->tag() == "br") {
      run.push_back(node.get());
      continue;
    }
    flush();
    y += block(*node, *cs, cx, y, cw, ch, {}, false);
  }
  flush();
  return y - cy;
}

// ---- Moving what is laid out ----

void DocumentLayout::Pass::shift(RmlElement& e, float dx, float dy) {
  // Moves the boxes of a whole subtree with a work list and no recursion. Text fragments lie in a
  // separate list, so callers move those with shift_fragments() as well.
  std::vector<RmlElement*> work{&e};
  for (size_t i = 0; i < work.size(); ++i) {
    RmlElement* at = work[i];
    if (!at->laid_out()) continue;
    UiRect b = at->box(UiBox::Border);
    b.left += dx, b.top += dy;
    at->set_layout(b, at->border_widths(), at->padding(), at->margin());
    for (const auto& node : at->nodes()) {
      if (!node->is_text() && node->laid_out()) work.push_back(node.get());
    }
  }
}

// The range runs from `from` up to but not including `to`. The baseline moves with the top, since
// both are absolute positions.
void DocumentLayout::Pass::shift_fragments(size_t from, size_t to, float dx, float dy) {
  std::vector<TextFragment>& f = fragments();
  for (size_t i = from; i < to && i < f.size(); ++i) {
    f[i].x += dx, f[i].top += dy, f[i].baseline += dy;
  }
}

// ---- Absolute placement ----

void DocumentLayout::Pass::defer(RmlElement& e, float static_x, float static_y, bool fixed) {
  m_deferred.push_back({&e, static_x, static_y, fixed, false});
}

void DocumentLayout::Pass::lay_deferred(size_t from, const UiRect& cb) {
  // Entries laid out here may defer more of their own; those follow in the same walk.
  for (size_t i = from; i < m_deferred.size(); ++i) {
    if (m_deferred[i].done || m_deferred[i].fixed) continue;
    // Marked before the box is laid out, because block() may come back into this method. Such an
    // inner call starts at a later index and compacts from there, so this entry keeps its place.
    m_deferred[i].done = true;
    RmlElement& e = *m_deferred[i].element;
    const ComputedStyle* s = style(e);
    if (s == nullptr) continue;
    const BoxEdges z = edges(*s, cb.width);
    // NAN stands for a side not given, since 0 and negative offsets are both real values.
    const float left = resolve(s->left, cb.width, NAN), right = resolve(s->right, cb.width, NAN);
    const float top = resolve(s->top, cb.height, NAN), bottom = resolve(s->bottom, cb.height, NAN);
    Forced forced;
    float avail = cb.width;
    // A width of its own is of the containing block, whatever room its left side leaves.
    if (const float spec = specified_width(*s, z, cb.width); spec >= 0) {
      // Clamped here because block() takes a forced width as it is.
      forced.width = clamp_width(*s, z, spec, cb.width);
    } else if (s->width.is_auto() && !std::isnan(left) && !std::isnan(right)) {
      // With both sides given the box fills what lies between: 10 and 20 in a block 300 wide leave
      // 270, less the margins.
      forced.width = std::max(0.0f, cb.width - left - right - z.margin[1] - z.margin[3]);
    } else if (!std::isnan(left)) {
      avail = std::max(0.0f, cb.width - left);
    }
    if (s->height.is_auto() && !std::isnan(top) && !std::isnan(bottom)) {
      forced.height = std::max(0.0f, cb.height - top - bottom - z.margin[0] - z.margin[2]);
    }
    const size_t f0 = fragment_count();
    // Copied out before block() runs, whose own defer() calls may grow the list and move its
    // entries.
    const float sx = m_deferred[i].static_x, sy = m_deferred[i].static_y;
    // Laid out at the origin first, because placing it by its right or bottom side, in the middle
    // or by a percentage needs its size. It is moved into place afterwards.
    block(e, *s, 0, 0, avail, cb.height, forced, forced.width < 0);
    const UiRect b = e.box(UiBox::Border);
    // An axis with neither side given keeps the place noted when the box was deferred.
    float x = sx, y = sy;
    // Both sides given and both margins auto: the box sits in the middle between them.
    if (!std::isnan(left) && !std::isnan(right) && z.margin_auto[1] && z.margin_auto[3]) {
      // A box 100 wide in a block 400 wide, with both sides 0, starts at 150.
      x = cb.left + left + std::max(0.0f, (cb.width - left - right - b.width) / 2);
    } else if (!std::isnan(left)) {
      x = cb.left + left + z.margin[3];
    } else if (!std::isnan(right)) {
      // With a right of 10 and no margin, a box 100 wide in a block 400 wide starts at 290.
      x = cb.left + cb.width - right - z.margin[1] - b.width;
    }
    if (!std::isnan(top) && !std::isnan(bottom) && z.margin_auto[0] && z.margin_auto[2]) {
      y = cb.top + top + std::max(0.0f, (cb.height - top - bottom - b.height) / 2);
    } else if (!std::isnan(top)) {
      y = cb.top + top + z.margin[0];
    } else if (!std::isnan(bottom)) {
      y = cb.top + cb.height - bottom - z.margin[2] - b.height;
    }
    // A box placed by its sides may move by its own size: translateX(-50%) centres it on its
    // left (the speed badge). Other transforms are the painters'.
    float tx = 0, ty = 0;
    translation(*s, b.width, b.height, m_dp, tx, ty);
    // The distance runs from where block() put the box, which already includes its margins, to its
    // final place. Boxes and fragments must move by the same amount.
    shift(e, x + tx - b.left, y + ty - b.top);
    shift_fragments(f0, fragment_count(), x + tx - b.left, y + ty - b.top);
  }
  // Those laid out are done with; the window's own wait for the end.
  size_t keep = from;
  // Moves the waiting entries down in their order and drops the rest, so the list does not fill up
  // with finished ones.
  for (size_t i = from; i < m_deferred.size(); ++i) {
    if (!m_deferred[i].done) m_deferred[keep++] = m_deferred[i];
  }
  m_deferred.resize(keep);
}

void DocumentLayout::Pass::cancel_deferred(size_t from, size_t to) {
  // Marks the entries without erasing them, so indexes already held into the list stay good; a
  // later lay_deferred() over the range drops them.
  for (size_t i = from; i < to && i < m_deferred.size(); ++i) m_deferred[i].done = true;
}

void DocumentLayout::Pass::lay_fixed() {
  // What the window holds: the fixed boxes, and the absolute ones no positioned box holds;
  // laying them out may find more of both, which the next round takes.
  for (int round = 0; round < kMaxLayoutDepth && !m_deferred.empty(); ++round) {
    // lay_deferred() passes over fixed entries, so the flag is cleared to let the window take them
    // as their containing block.
    for (Deferred& d : m_deferred) d.fixed = false;
    lay_deferred(0, {0, 0, m_windowW, m_windowH});
  }
}

// ---- The document's layout ----

DocumentLayout::DocumentLayout(const RmlDocument& document) : m_style(std::make_unique<DocumentStyle>(document)) {}

DocumentLayout::~DocumentLayout() = default;

// Sorts a change by what it costs: nothing, reading one element's style again, or a full restyle
// and layout. Anything not named below takes the last and most costly way.
void DocumentLayout::changed(const RmlElement* element, std::string_view call, std::string_view argument) {
  if (call == "scroll_into_view") {
    m_scrollTarget = element;
    // The count of removals is noted so that scroll_pending() can tell whether the element may
    // have gone in the meantime.
    m_scrollRemovals = element != nullptr && element->document() != nullptr ? element->document()->removals() : 0;
    m_dirty = true;
    return;
  }
  // What only the painters read leaves the boxes as they are.
  if (call == "set_attribute" && (argument.substr(0, 5) == "data-" || argument == "src")) return;
  if (call == "set_value" || call == "select_all" || call == "show" || call == "hide" || call == "pull_to_front")
    return;
  // Focus, hover and press can change styles only when the sheet has selectors that ask for them.
  if ((call == "focus" || call == "blur" || call == "hover" || call == "active") && !m_style->sheet().uses_state()) {
    return;
  }
  const ComputedStyle* style = element != nullptr ? m_style->of(*element) : nullptr;
  const bool placed = style != nullptr && (style->position == Position::Absolute || style->position == Position::Fixed);
  // A transform moves only a box placed by its sides; any other is the painters' (the hub's
  // disc sways through one every frame), so its style has nothing to read again. A change
  // that places the box restyles the whole document, which reads the transform then.
  if ((call == "set_property" || call == "remove_property") && argument == "transform" && style != nullptr && !placed) {
    return;
  }
  if ((call == "set_property" || call == "remove_property") && element != nullptr &&
      (argument == "decorator" || argument == "opacity" || argument == "animation" ||
       argument.substr(0, 6) == "image-")) {
    // The element's own style is read again; its box stays.
    m_restyleOne.push_back(const_cast<RmlElement*>(element));
    return;
  }
  m_dirty = true;
  m_restyle = true;
}

void DocumentLayout::lay_out(RmlDocument& d, float w, float h, float dp, TextMeasure& measure) {
  // Fonts that changed make the kept widths and line heights wrong, so they are dropped and the
  // boxes laid out again.
  if (measure.generation() != m_measureGeneration) {
    m_faces.clear();
    m_measureGeneration = measure.generation();
    m_dirty = true;
  }
  if (w != m_width || h != m_height || dp != m_ratio) m_dirty = m_restyle = true;
  if (!m_dirty) {
    // The boxes still stand, so only the elements noted by changed() have their styles read again.
    for (RmlElement* e : m_restyleOne) m_style->compute(d, dp, e);
    m_restyleOne.clear();
    return;
  }
  // A restyle that waits for hover or focus reads them as they are now.
  if (m_restyle || m_style->sheet().uses_state()) m_style->compute(d, dp);
  m_restyle = false;
  m_restyleOne.clear();
  m_width = w, m_height = h, m_ratio = dp;
  // A second round is needed only for scrolling into view: the first gives the boxes to measure
  // by, scroll_pending() sets an offset, and the second lays out with it.
  for (int round = 0; round < 2; ++round) {
    RmlElement* root = d.root();
    root->clear_layout();
    m_fragments.clear();
    const ComputedStyle* rs = m_style->of(*root);
    if (rs == nullptr) return;
    Pass pass(*this, measure, dp, w, h);
    // The root is forced to the window's size, whatever its style says.
    pass.block(*root, *rs, 0, 0, w, h, {w, h}, false);
    pass.lay_fixed();
    ++m_layouts;
    if (m_scrollTarget == nullptr || round == 1) break;
    scroll_pending(d);
    if (m_scrollTarget != nullptr) break;  // nothing to bring into view
  }
  m_scrollTarget = nullptr;
  // Fragments of layouts made again are dropped; the rest go by the element that owns them.
  m_fragments.erase(
      std::remove_if(m_fragments.begin(), m_fragments.end(), [](const TextFragment& f) { return f.owner == nullptr; }),
      m_fragments.end());
  // Puts each element's fragments side by side, and being stable keeps them in the order they were
  // laid. The ranges below rely on this.
  std::stable_sort(m_fragments.begin(), m_fragments.end(), [](const TextFragment& a, const TextFragment& b) {
    return a.owner->look_slot() < b.owner->look_slot();
  });
  m_ranges.assign(m_style->computed() + 1, {0, 0});
  // Each slot gets a start and a count: owners in slots 2, 2 and 5 give {0, 2} for slot 2 and {2,
  // 1} for slot 5.
  for (size_t i = 0; i < m_fragments.size();) {
    const uint32_t slot = m_fragments[i].owner->look_slot();
    size_t j = i;
    while (j < m_fragments.size() && m_fragments[j].owner->look_slot() == slot) ++j;
    if (slot < m_ranges.size()) m_ranges[slot] = {uint32_t(i), uint32_t(j - i)};
    i = j;
  }
  m_order.clear();
  build_order(*d.root());
  m_dirty = false;
}

// The closest scrolling ancestor of the element moves by the least that brings it in;
// when one moved, the target is cleared and the caller lays out again.
void DocumentLayout::scroll_pending(RmlDocument& d) {
  const RmlElement* target = m_scrollTarget;
  if (target != nullptr && d.removals() != m_scrollRemovals) {
    // Elements went since it was asked for: it must still be in the tree.
    bool found = false;
    std::vector<const RmlElement*> work{d.root()};
    for (size_t i = 0; i < work.size() && !found; ++i) {
      // Compares addresses without reading through the target, which may no longer exist.
      if (work[i] == target) found = true;
      for (const auto& node : work[i]->nodes()) work.push_back(node.get());
    }
    if (!found) target = nullptr;
  }
  if (target == nullptr || !target->visible()) return;
  for (RmlElement* at = target->parent_element(); at != nullptr; at = at->parent_element()) {
    const ComputedStyle* s = m_style->of(*at);
    if (s == nullptr || !scrolls(*s)) continue;
    const UiRect view = at->box(UiBox::Padding);
    const UiRect b = target->box(UiBox::Border);
    float delta = 0;
    if (b.top < view.top) {
      delta = b.top - view.top;
    } else if (b.top + b.height > view.top + view.height) {
      // Aligns the bottoms, but never pushes the target's top out of view. In a view from 0 to
      // 100, a target from 90 to 120 moves by 20, and one from 50 to 250 moves by 50.
      delta = std::min(b.top + b.height - (view.top + view.height), b.top - view.top);
    }
    // The target is already in view. It stays set, which tells lay_out() that no second round is
    // needed.
    if (delta == 0) return;
    // The lower end is held here; block() cuts the upper end in the next round, once it knows the
    // extent.
    at->set_scroll_top(std::max(0.0f, at->scroll_top() + delta));
    m_scrollTarget = nullptr;
    return;
  }
}

// The painting order of CSS in short: an element, then its in-flow descendants in tree
// order, then the positioned ones of its stacking level by z-index (tree order on ties),
// each with its own descendants.
void DocumentLayout::build_order(RmlElement& root) {
  struct Layered {
    int z;
    size_t order;
    RmlElement* element;
  };
  // Within a level an explicit stack walks the tree; only stacking levels recurse.
  const auto collect = [&](RmlElement& context, auto&& self, int depth) -> void {
    m_order.push_back(&context);
    std::vector<Layered> mine;
    std::vector<RmlElement*> work;
    // Pushed in reverse, so that taking from the back of the stack gives tree order.
    for (auto it = context.nodes().rbegin(); it != context.nodes().rend(); ++it) {
      if (!(*it)->is_text()) work.push_back(it->get());
    }
    while (!work.empty()) {
      RmlElement* e = work.back();
      work.pop_back();
      if (!e->laid_out()) continue;
      const ComputedStyle* s = m_style->of(*e);
      if (s == nullptr) continue;
      // A filter opens a level of its own as positioning does. The subtree is not walked here but
      // when its level's turn comes, so it stays together in the order.
      if (s->position != Position::Static || s->filter != 0 || s->backdrop_filter != 0) {
        mine.push_back({s->z_auto ? 0 : s->z_index, mine.size(), e});
        continue;
      }
      m_order.push_back(e);
      for (auto it = e->nodes().rbegin(); it != e->nodes().rend(); ++it) {
        if (!(*it)->is_text()) work.push_back(it->get());
      }
    }
    // Equal values keep tree order: z-indexes 1, 0, 1 paint the second element first, then the
    // first and the third.
    std::stable_sort(mine.begin(), mine.end(), [](const Layered& a, const Layered& b) { return a.z < b.z; });
    for (const Layered& l : mine) {
      // Levels nested deeper than the limit stay out of the order, and hit() does not find them
      // either.
      if (depth < kMaxLayoutDepth) self(*l.element, self, depth + 1);
    }
  };
  if (root.laid_out()) collect(root, collect, 0);
}

// The pointer leads into m_fragments and holds until the next layout rebuilds that list. An
// element without text gives null and 0.
std::pair<const TextFragment*, size_t> DocumentLayout::fragments_of(const RmlElement& e) const {
  const uint32_t slot = e.look_slot();
  if (slot >= m_ranges.size() || m_ranges[slot].second == 0) return {nullptr, 0};
  return {&m_fragments[m_ranges[slot].first], m_ranges[slot].second};
}

UiRect DocumentLayout::clip_of(const RmlElement& e) const {
  // Starts from the window and narrows at each clipping ancestor. The element's own overflow is
  // not counted, as it cuts its contents and not itself.
  UiRect clip{0, 0, m_width, m_height};
  for (const RmlElement* at = e.parent_element(); at != nullptr; at = at->parent_element()) {
    const ComputedStyle* s = m_style->of(*at);
    if (s != nullptr && clips(*s) && at->laid_out()) clip = meet(clip, at->box(UiBox::Padding));
  }
  return clip;
}

RmlElement* DocumentLayout::hit(float x, float y) const {
  if (std::isnan(x) || std::isnan(y)) return nullptr;
  // Walks the painting order backwards, so the topmost element answers first. One that is
  // invisible or takes no pointer events lets the point through to what lies below it.
  for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
    RmlElement* e = *it;
    // The root is passed over, so a point on the bare background gives null.
    if (e->parent_element() == nullptr || !e->laid_out()) continue;
    const ComputedStyle* s = m_style->of(*e);
    if (s == nullptr || !s->visible || !s->pointer_events) continue;
    // The clip test keeps contents scrolled out of their box from answering for a point outside
    // it.
    if (!contains(e->box(UiBox::Border), x, y) || !contains(clip_of(*e), x, y)) continue;
    return e;
  }
  return nullptr;
}

}  // namespace vask::ui
