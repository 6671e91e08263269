// One layout for every UI document, so that a screen's look lives in its document and a
// layout fault is mended once for every screen: each element's box comes from its computed
// style (block and inline flow with line breaking, flex rows and columns, margins, padding,
// borders, min and max sizes, absolute and relative placement, scrolled overflow), a hidden
// element takes no room, and the texts are placed as lines the painters draw. The painting
// order follows the documents' z-order, and the hit test takes the topmost element drawn at
// a point. Painters keep only what is theirs: colours, decorators and animation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui_doc.h"
#include "ui_style.h"

namespace vask::ui {

class RmlDocument;
class RmlElement;

struct FontSpec {
  std::string_view family;  // lower-cased; empty for the main face
  uint16_t weight = 400;
  bool italic = false;
  float size = 16;  // pixels
  // The letters' effects as the style writes them, their lengths at the dp ratio; the
  // measures never depend on them.
  std::string_view effects;
  float dp = 1;
};

struct FontLine {
  float ascent = 0;  // above the baseline, pixels
  float descent = 0;  // below it, positive
  float height = 0;  // the face's own line height
};

// What the layout needs of the fonts and pictures the canvas draws with.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual float width(std::string_view text, const FontSpec& font) = 0;
  virtual FontLine line(const FontSpec& font) = 0;
  // The picture's own size in pixels, when it is known.
  virtual bool image_size(std::string_view source, float& width, float& height) = 0;
  // Raised whenever the faces change, so that kept widths go.
  virtual uint64_t generation() const = 0;
};

// An estimate for documents laid out without a canvas (tests of the screens' logic, tools):
// every letter half the font size wide.
class PlainMeasure final : public TextMeasure {
 public:
  float width(std::string_view text, const FontSpec& font) override;
  FontLine line(const FontSpec& font) override;
  bool image_size(std::string_view, float&, float&) override { return false; }
  uint64_t generation() const override { return 0; }
};

// One line's run of one text node, as the painters draw it.
struct TextFragment {
  const RmlElement* owner = nullptr;  // the element whose style the text takes
  std::string text;  // as drawn: spaces collapsed, cut with "…" where asked
  float x = 0, top = 0, width = 0, height = 0;  // the letters' box: ascent above the baseline, descent below
  float baseline = 0;
  bool cut = false;  // ended by an ellipsis: the text did not fit
};

class DocumentLayout {
 public:
  explicit DocumentLayout(const RmlDocument& document);
  ~DocumentLayout();
  DocumentLayout(const DocumentLayout&) = delete;
  DocumentLayout& operator=(const DocumentLayout&) = delete;

  // A change the document reported: what it touches decides how much is done again.
  void changed(const RmlElement* element, std::string_view call, std::string_view argument);
  void invalidate() { m_dirty = true; }
  bool dirty() const { return m_dirty; }
  // Lays the document out in a window of `width` x `height` pixels at the dp ratio, unless
  // nothing changed since the last time.
  void lay_out(RmlDocument& document, float width, float height, float dp_ratio, TextMeasure& measure);

  const DocumentStyle& style() const { return *m_style; }
  const ComputedStyle* style_of(const RmlElement& e) const { return m_style->of(e); }
  // Elements laid out, in the order they are drawn.
  const std::vector<RmlElement*>& paint_order() const { return m_order; }
  // The texts an element's own text nodes put on screen, line by line.
  std::pair<const TextFragment*, size_t> fragments_of(const RmlElement& e) const;
  const std::vector<TextFragment>& fragments() const { return m_fragments; }
  // The part of the window where the element shows: the padding boxes of the ancestors
  // that cut their contents, met with the window.
  UiRect clip_of(const RmlElement& e) const;
  // The topmost element drawn at the point that takes the pointer; null for none.
  RmlElement* hit(float x, float y) const;
  float dp_ratio() const { return m_ratio > 0 ? m_ratio : 1.0f; }
  // How many times the boxes were made: tests and benchmarks tell work from none.
  uint64_t layouts() const { return m_layouts; }

  // One run of the layout; internal (ui_layout_pass.h).
  class Pass;

 private:
  void build_order(RmlElement& root);
  void scroll_pending(RmlDocument& document);

  std::unique_ptr<DocumentStyle> m_style;
  std::vector<RmlElement*> m_order;
  std::vector<TextFragment> m_fragments;
  std::vector<std::pair<uint32_t, uint32_t>> m_ranges;  // fragments by look slot
  // Text widths by face, kept while the faces stay.
  struct FaceKey {
    uint16_t family;
    uint16_t weight;
    bool italic;
    int size_q;  // size in quarter pixels
    bool operator==(const FaceKey&) const = default;
  };
  struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const {
      return (size_t(k.family) << 40) ^ (size_t(k.weight) << 24) ^ (size_t(k.italic) << 20) ^ size_t(k.size_q);
    }
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct FaceCache {
    std::unordered_map<std::string, float, TextHash, std::equal_to<>> widths;
    FontLine line;
    bool has_line = false;
  };
  std::unordered_map<FaceKey, FaceCache, FaceKeyHash> m_faces;
  uint64_t m_measureGeneration = ~0ull;
  const RmlElement* m_scrollTarget = nullptr;
  uint64_t m_scrollRemovals = 0;
  float m_width = -1, m_height = -1, m_ratio = -1;
  bool m_dirty = true;
  bool m_restyle = true;
  std::vector<RmlElement*> m_restyleOne;
  uint64_t m_layouts = 0;
};

}  // namespace vask::ui
