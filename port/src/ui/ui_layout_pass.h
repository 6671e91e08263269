// One run of the layout over a document, shared by the files that lay out blocks, lines
// and flex boxes: the sizes an element's style resolves to, the intrinsic widths, the
// texts' measures (kept by the document's layout between runs), and the absolutely placed
// elements waiting for their containing box. Internal to the layout.
#pragma once

#include <vector>

#include "rml_tree.h"
#include "ui_layout.h"

namespace vask::ui {

// The resolved edges of a box, in pixels.
struct BoxEdges {
  float margin[4] = {0, 0, 0, 0};  // top, right, bottom, left
  bool margin_auto[4] = {false, false, false, false};
  float border[4] = {0, 0, 0, 0};
  float padding[4] = {0, 0, 0, 0};
  float horizontal() const { return border[1] + border[3] + padding[1] + padding[3]; }
  float vertical() const { return border[0] + border[2] + padding[0] + padding[2]; }
};

// Sizes a parent sets on a child (a flex item's resolved sizes, a stretched cross size):
// border-box pixels, negative for none.
struct Forced {
  float width = -1;
  float height = -1;
};

class DocumentLayout::Pass {
 public:
  Pass(DocumentLayout& owner, TextMeasure& measure, float dp_ratio, float window_w, float window_h);

  const ComputedStyle* style(const RmlElement& e) const { return m_owner.m_style->of(e); }
  BoxEdges edges(const ComputedStyle& s, float containing_width) const;
  // A length against a base (percentages; a negative base makes them `fallback`).
  static float resolve(const Length& l, float base, float fallback);
  static float clamp_axis(const Length& min_len, const Length& max_len, bool border_box, float edge, float v,
                          float base);
  // The border-box width or height the style asks for; negative for auto.
  float specified_width(const ComputedStyle& s, const BoxEdges& e, float containing_width) const;
  float specified_height(const ComputedStyle& s, const BoxEdges& e, float containing_height) const;
  float clamp_width(const ComputedStyle& s, const BoxEdges& e, float w, float containing_width) const;
  float clamp_height(const ComputedStyle& s, const BoxEdges& e, float h, float containing_height) const;

  // Text measures in the style's face, kept between runs.
  float text_width(std::string_view text, const ComputedStyle& s);
  FontLine font_line(const ComputedStyle& s);
  float line_height(const ComputedStyle& s);
  bool image_size(std::string_view source, float& w, float& h) { return m_measure.image_size(source, w, h); }

  // The border-box widths the element's content asks for at most and at least.
  float max_content(RmlElement& e);
  float min_content(RmlElement& e);

  // Lays out a block-level box with its margin box's top left at (x, y) inside a
  // containing box `avail_w` wide (and `cb_h` tall, negative when not known); answers the
  // height of its margin box. `shrink` sizes an auto width to its content.
  float block(RmlElement& e, const ComputedStyle& s, float x, float y, float avail_w, float cb_h, Forced forced,
              bool shrink);
  // The element's in-flow children in its content box; the height they take.
  float flow(RmlElement& e, const ComputedStyle& s, float cx, float cy, float cw, float ch);
  // Consecutive inline-level nodes of `container` as lines; the height of the lines.
  float lines(RmlElement& container, const ComputedStyle& cs, const std::vector<RmlElement*>& nodes, float cx, float cy,
              float cw);
  // A flex container's items in its content box; the content height.
  // `ch` is the content height when the box has one (else negative), `min_ch` the least
  // its min-height leaves for the content: a single row's items align across that much.
  float flex(RmlElement& e, const ComputedStyle& s, float cx, float cy, float cw, float ch, float min_ch);
  // The intrinsic widths of inline content, and of a flex container's content.
  void inline_widths(const std::vector<RmlElement*>& nodes, float& max_w, float& min_w, int depth);
  void flex_widths(RmlElement& e, const ComputedStyle& s, float& max_w, float& min_w);

  // Moves a laid-out subtree and the fragments it made.
  void shift(RmlElement& e, float dx, float dy);
  void shift_fragments(size_t from, size_t to, float dx, float dy);
  size_t fragment_count() const { return m_owner.m_fragments.size(); }
  std::vector<TextFragment>& fragments() { return m_owner.m_fragments; }

  // An absolutely placed element waits for its containing box to be laid out.
  void defer(RmlElement& e, float static_x, float static_y, bool fixed);
  void lay_deferred(size_t from, const UiRect& padding_box);
  // Entries of a layout that is being made again: they come anew with it.
  void cancel_deferred(size_t from, size_t to);
  size_t deferred_count() const { return m_deferred.size(); }
  void lay_fixed();

  int depth = 0;

 private:
  struct Deferred {
    RmlElement* element;
    float static_x, static_y;
    bool fixed;
    bool done;
  };
  DocumentLayout& m_owner;
  TextMeasure& m_measure;
  float m_dp;
  float m_windowW, m_windowH;
  std::vector<float> m_maxContent, m_minContent;
  std::vector<Deferred> m_deferred;
};

// The layout's own bound on nesting, past which elements are left out.
inline constexpr int kMaxLayoutDepth = 200;

}  // namespace vask::ui
