// Inline content: texts broken into lines at spaces (and inside a word too long for a line),
// inline-block boxes set on the lines, the lines aligned and their texts kept as fragments.
#include <algorithm>
#include <cmath>

#include "ui_layout_pass.h"

namespace vask::ui {
namespace {

enum class Kind : uint8_t { Word, Space, Break, Atom, Marker };

struct Token {
  Kind kind;
  RmlElement* owner;  // a text's element, or the atom or marker itself
  const ComputedStyle* style;
  uint32_t text = 0;  // the token's text in the run's pool
  uint32_t begin = 0, end = 0;
  float width = 0;
  // Atoms, once laid out: the margin box and its baseline from its top.
  float height = 0, baseline = 0;
  size_t f0 = 0, f1 = 0;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

constexpr size_t kMaxTokens = 200000;
constexpr size_t kMaxLettersPerLine = 1024;

struct Run {
  std::vector<std::string> pool;
  std::vector<Token> tokens;

  std::string_view text(const Token& t) const {
    return std::string_view(pool[t.text]).substr(t.begin, t.end - t.begin);
  }

  void add_text(RmlElement& owner, const ComputedStyle& s, const std::string& raw) {
    std::string collapsed;
    collapsed.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '\n' && s.white_space == WhiteSpace::PreLine) {
        collapsed += '\n';
      } else if (is_space(c)) {
        if (collapsed.empty() || (collapsed.back() != ' ' && collapsed.back() != '\n')) collapsed += ' ';
      } else {
        collapsed += (s.text_transform == TextTransform::Uppercase && c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
      }
    }
    pool.push_back(std::move(collapsed));
    const uint32_t index = uint32_t(pool.size() - 1);
    const std::string& t = pool.back();
    for (size_t i = 0; i < t.size() && tokens.size() < kMaxTokens;) {
      if (t[i] == '\n') {
        tokens.push_back({Kind::Break, &owner, &s});
        ++i;
      } else if (t[i] == ' ') {
        tokens.push_back({Kind::Space, &owner, &s, index, uint32_t(i), uint32_t(i + 1)});
        ++i;
      } else {
        size_t end = i;
        while (end < t.size() && t[end] != ' ' && t[end] != '\n') ++end;
        tokens.push_back({Kind::Word, &owner, &s, index, uint32_t(i), uint32_t(end)});
        i = end;
      }
    }
  }
};

// The tokens of the nodes, through inline elements; atoms, breaks and markers as they come.
void gather(DocumentLayout::Pass& pass, const std::vector<RmlElement*>& nodes, Run& run, int depth, float cx, float cy,
            bool place) {
  for (RmlElement* node : nodes) {
    if (run.tokens.size() >= kMaxTokens) return;
    if (node->is_text()) {
      RmlElement* owner = node->parent_element();
      const ComputedStyle* s = owner != nullptr ? pass.style(*owner) : nullptr;
      if (s != nullptr) run.add_text(*owner, *s, node->text());
      continue;
    }
    const ComputedStyle* s = pass.style(*node);
    if (s == nullptr || s->display == Display::None) continue;
    if (s->position == Position::Absolute || s->position == Position::Fixed) {
      if (place) pass.defer(*node, cx, cy, s->position == Position::Fixed);
      continue;
    }
    if (node->tag() == "br") {
      run.tokens.push_back({Kind::Break, node, s});
    } else if (s->display == Display::Inline && depth < kMaxLayoutDepth) {
      run.tokens.push_back({Kind::Marker, node, s});
      std::vector<RmlElement*> inner;
      for (const auto& child : node->nodes()) inner.push_back(child.get());
      gather(pass, inner, run, depth + 1, cx, cy, place);
    } else {
      run.tokens.push_back({Kind::Atom, node, s});
    }
  }
}

// Where a word may be cut when it is wider than a whole line: after each letter.
size_t next_letter(std::string_view s, size_t at) {
  ++at;
  while (at < s.size() && (static_cast<uint8_t>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

struct LineMetrics {
  float above = 0, below = 0;
  void take(float a, float b) { above = std::max(above, a), below = std::max(below, b); }
};

// What a text of this style puts above and below the baseline, with its half leading.
void text_extent(DocumentLayout::Pass& pass, const ComputedStyle& s, float& above, float& below, float& ascent,
                 float& descent) {
  const FontLine l = pass.font_line(s);
  const float lh = pass.line_height(s);
  ascent = l.ascent, descent = l.descent;
  const float leading = (lh - (l.ascent + l.descent)) / 2;
  above = l.ascent + leading;
  below = lh - above;
}

// A line's width as it will be drawn: the words and spaces one element puts side by side
// are one text, measured whole (kerning and rounding as the drawing has them), the rest
// added up.
class LineWidth {
 public:
  explicit LineWidth(DocumentLayout::Pass& pass) : m_pass(pass) {}
  float total() const { return m_fixed + run_width(); }
  // The width with `space` (may be empty) and then `word` of `owner` after what is there.
  float with(const Token* space, const RmlElement* owner, const ComputedStyle& s, std::string_view word) const {
    float fixed = m_fixed;
    std::string run = m_run;
    const RmlElement* at = m_owner;
    const ComputedStyle* st = m_style;
    const auto append = [&](const RmlElement* o, const ComputedStyle& os, std::string_view text) {
      if (o != at) {
        if (!run.empty()) fixed += m_pass.text_width(run, *st);
        run.clear();
        at = o, st = &os;
      }
      run += text;
    };
    if (space != nullptr) append(space->owner, *space->style, " ");
    append(owner, s, word);
    return fixed + (run.empty() ? 0 : m_pass.text_width(run, *st));
  }
  void add(const Token* space, const RmlElement* owner, const ComputedStyle& s, std::string_view word) {
    if (space != nullptr) append(space->owner, *space->style, " ");
    append(owner, s, word);
  }
  void add_box(float w) {
    close();
    m_fixed += w;
  }
  void reset() { m_fixed = 0, m_run.clear(), m_owner = nullptr, m_style = nullptr; }

 private:
  float run_width() const { return m_run.empty() ? 0 : m_pass.text_width(m_run, *m_style); }
  void close() {
    m_fixed += run_width();
    m_run.clear();
    m_owner = nullptr;
  }
  void append(const RmlElement* o, const ComputedStyle& s, std::string_view text) {
    if (o != m_owner) {
      close();
      m_owner = o, m_style = &s;
    }
    m_run += text;
  }
  DocumentLayout::Pass& m_pass;
  float m_fixed = 0;
  std::string m_run;
  const RmlElement* m_owner = nullptr;
  const ComputedStyle* m_style = nullptr;
};

}  // namespace

void DocumentLayout::Pass::inline_widths(const std::vector<RmlElement*>& nodes, float& max_w, float& min_w, int d) {
  Run run;
  gather(*this, nodes, run, d, 0, 0, false);
  LineWidth line(*this);
  const Token* pending = nullptr;
  bool empty = true;
  float nowrap_from = 0;  // where the words that may not wrap began on this line
  for (const Token& t : run.tokens) {
    switch (t.kind) {
      case Kind::Word: {
        const float before = line.total();
        line.add(empty ? nullptr : pending, t.owner, *t.style, run.text(t));
        pending = nullptr;
        if (empty || t.style->white_space != WhiteSpace::NoWrap) nowrap_from = before;
        empty = false;
        // Words of a line that may not wrap stay together.
        min_w = std::max(min_w, t.style->white_space == WhiteSpace::NoWrap ? line.total() - nowrap_from
                                                                           : text_width(run.text(t), *t.style));
        break;
      }
      case Kind::Space:
        if (!empty) pending = &t;
        break;
      case Kind::Break:
        max_w = std::max(max_w, line.total());
        line.reset();
        pending = nullptr;
        empty = true;
        break;
      case Kind::Atom: {
        const BoxEdges z = edges(*t.style, -1);
        const float m = z.margin[1] + z.margin[3];
        if (!empty && pending != nullptr) line.add(nullptr, pending->owner, *pending->style, " ");
        pending = nullptr;
        const float before = line.total();
        line.add_box(max_content(*t.owner) + m);
        if (empty || t.style->white_space != WhiteSpace::NoWrap) nowrap_from = before;
        empty = false;
        min_w = std::max(
            min_w, t.style->white_space == WhiteSpace::NoWrap ? line.total() - nowrap_from : min_content(*t.owner) + m);
        break;
      }
      case Kind::Marker: break;
    }
  }
  max_w = std::max(max_w, line.total());
  min_w = std::min(min_w, max_w);
}

float DocumentLayout::Pass::lines(RmlElement& container, const ComputedStyle& cs, const std::vector<RmlElement*>& nodes,
                                  float cx, float cy, float cw) {
  Run run;
  gather(*this, nodes, run, depth, cx, cy, true);
  if (run.tokens.empty()) return 0;
  bool any_content = false;
  for (Token& t : run.tokens) {
    if (t.kind == Kind::Word) {
      t.width = text_width(run.text(t), *t.style), any_content = true;
    } else if (t.kind == Kind::Space) {
      t.width = text_width(" ", *t.style);
    } else if (t.kind == Kind::Atom) {
      // Laid out at the origin, moved onto its line below.
      t.f0 = fragment_count();
      t.height = block(*t.owner, *t.style, 0, 0, cw, -1, {}, true);
      t.f1 = fragment_count();
      const UiRect b = t.owner->box(UiBox::Border);
      const UiEdges m = t.owner->margin();
      t.width = b.width + m.left + m.right;
      float base = -1;
      for (size_t i = t.f0; i < t.f1; ++i)
        base = base < 0 ? fragments()[i].baseline : std::min(base, fragments()[i].baseline);
      t.baseline = base >= 0 ? base : t.height;
      any_content = true;
    } else if (t.kind == Kind::Break) {
      any_content = true;
    }
  }
  // Inline elements with nothing in them still get a place on the line.
  if (!any_content) {
    bool markers = false;
    for (const Token& t : run.tokens) markers = markers || t.kind == Kind::Marker;
    if (!markers) return 0;
  }

  // ---- Breaking into lines ----
  struct Line {
    size_t first, last;  // tokens [first, last)
  };
  std::vector<Line> lines;
  std::vector<Token> placed;  // the tokens again, words cut where they had to be
  placed.reserve(run.tokens.size());
  size_t line_start = 0;
  LineWidth line_w(*this);
  const Token* pending = nullptr;
  bool empty = true;
  const auto end_line = [&] {
    lines.push_back({line_start, placed.size()});
    line_start = placed.size();
    line_w.reset();
    pending = nullptr;
    empty = true;
  };
  for (const Token& t : run.tokens) {
    const bool wraps = t.style->white_space != WhiteSpace::NoWrap;
    switch (t.kind) {
      case Kind::Space:
        if (!empty) pending = &t, placed.push_back(t);
        break;
      case Kind::Break:
        placed.push_back(t);
        end_line();
        break;
      case Kind::Marker: placed.push_back(t); break;
      case Kind::Word:
      case Kind::Atom: {
        const float after = t.kind == Kind::Word ? line_w.with(pending, t.owner, *t.style, run.text(t))
                                                 : line_w.total() + (pending != nullptr ? pending->width : 0) + t.width;
        if (!empty && wraps && after > cw + 0.01f) {
          // The space before the word ends the line and is not drawn.
          if (!placed.empty() && placed.back().kind == Kind::Space) placed.pop_back();
          end_line();
        }
        if (t.kind == Kind::Word && wraps && t.width > cw + 0.01f && cw > 0) {
          // Wider than a whole line: cut after the last letter that fits, line by line.
          const std::string_view all = run.text(t);
          std::vector<size_t> bounds;
          size_t at = 0;
          while (at < all.size()) {
            // The longest prefix from `at` that fits a line, one letter at least; no line
            // holds more than a few hundred letters, so no more are looked at.
            bounds.clear();
            for (size_t k = next_letter(all, at); bounds.size() < kMaxLettersPerLine; k = next_letter(all, k)) {
              bounds.push_back(std::min(k, all.size()));
              if (k >= all.size()) break;
            }
            size_t lo = 0, hi = bounds.size() - 1;
            while (lo < hi) {
              const size_t mid = (lo + hi + 1) / 2;
              if (text_width(all.substr(at, bounds[mid] - at), *t.style) <= cw) lo = mid;
              else hi = mid - 1;
            }
            const size_t fit = bounds[lo];
            Token piece = t;
            piece.begin = t.begin + uint32_t(at), piece.end = t.begin + uint32_t(fit);
            piece.width = text_width(all.substr(at, fit - at), *t.style);
            placed.push_back(piece);
            line_w.add(nullptr, t.owner, *t.style, all.substr(at, fit - at));
            empty = false;
            at = fit;
            if (at < all.size()) end_line();
          }
          pending = nullptr;
          break;
        }
        if (t.kind == Kind::Word) {
          line_w.add(empty ? nullptr : pending, t.owner, *t.style, run.text(t));
        } else {
          if (!empty && pending != nullptr) line_w.add(nullptr, pending->owner, *pending->style, " ");
          line_w.add_box(t.width);
        }
        pending = nullptr;
        placed.push_back(t);
        empty = false;
        break;
      }
    }
  }
  if (line_start < placed.size() || lines.empty()) end_line();

  // ---- Placing the lines ----
  float strut_above = 0, strut_below = 0, strut_ascent = 0, strut_descent = 0;
  text_extent(*this, cs, strut_above, strut_below, strut_ascent, strut_descent);
  const float middle = (strut_ascent - strut_descent) / 2;
  struct Inline {
    RmlElement* element;
    UiRect box;
    bool has;
  };
  std::vector<Inline> inlines;
  const auto grow = [&](RmlElement* from, const UiRect& r) {
    for (RmlElement* at = from; at != nullptr && at != &container; at = at->parent_element()) {
      const ComputedStyle* s = style(*at);
      if (s == nullptr || s->display != Display::Inline) break;
      auto it = std::find_if(inlines.begin(), inlines.end(), [&](const Inline& i) { return i.element == at; });
      if (it == inlines.end()) {
        inlines.push_back({at, r, true});
        continue;
      }
      const float l = std::min(it->box.left, r.left), t = std::min(it->box.top, r.top);
      const float rr = std::max(it->box.left + it->box.width, r.left + r.width);
      const float b = std::max(it->box.top + it->box.height, r.top + r.height);
      it->box = {l, t, rr - l, b - t};
    }
  };
  const bool ellipsis = cs.text_overflow == TextOverflow::Ellipsis;
  float y = cy;
  for (const Line& line : lines) {
    // Trailing spaces take no room.
    size_t last = line.last;
    while (last > line.first && placed[last - 1].kind == Kind::Space) --last;
    LineMetrics m;
    m.take(strut_above, strut_below);
    float width = 0;
    for (size_t i = line.first; i < last; ++i) {
      const Token& t = placed[i];
      if (t.kind == Kind::Word) {
        float a, b, asc, desc;
        text_extent(*this, *t.style, a, b, asc, desc);
        m.take(a, b);
      } else if (t.kind == Kind::Atom) {
        switch (t.style->vertical_align) {
          case VerticalAlign::Middle: m.take(middle + t.height / 2, t.height / 2 - middle); break;
          case VerticalAlign::Top:
          case VerticalAlign::Bottom: m.take(t.height - strut_below, strut_below); break;
          default: m.take(t.baseline, t.height - t.baseline);
        }
      }
      if (t.kind != Kind::Marker && t.kind != Kind::Break) width += t.width;
    }
    // A line wider than its box ends with an ellipsis where the style asks for one: the
    // tokens that fit stay, the first that does not gives the letters that still fit.
    size_t cut_at = last;
    float cut_room = 0;
    // Measured as the box's own width was (each element's run of text as one), the line
    // may fit where its words measured one by one do not: "T F G H" in a box as wide as it
    // lost its last letter to an ellipsis.
    const auto as_runs = [&] {
      LineWidth runs(*this);
      const Token* space = nullptr;
      bool any = false;
      for (size_t i = line.first; i < last; ++i) {
        const Token& t = placed[i];
        if (t.kind == Kind::Space) {
          if (any) space = &t;
        } else if (t.kind == Kind::Word) {
          runs.add(space, t.owner, *t.style, run.text(t));
          space = nullptr, any = true;
        } else if (t.kind == Kind::Atom) {
          if (space != nullptr) runs.add(nullptr, space->owner, *space->style, " ");
          runs.add_box(t.width);
          space = nullptr, any = true;
        }
      }
      return runs.total();
    };
    if (ellipsis && width > cw + 0.5f && as_runs() > cw + 0.5f) {
      float used = 0;
      for (size_t i = line.first; i < last; ++i) {
        const Token& t = placed[i];
        if (t.kind == Kind::Marker || t.kind == Kind::Break) continue;
        const float dots = text_width("\xE2\x80\xA6", t.kind == Kind::Atom ? cs : *t.style);
        if (used + t.width + dots > cw) {
          cut_at = i, cut_room = std::max(0.0f, cw - used - dots);
          break;
        }
        used += t.width;
      }
      width = std::min(width, cw);
    }
    const float slack = std::max(0.0f, cw - width);
    float x = cx + (cs.text_align == TextAlign::Center ? slack / 2 : cs.text_align == TextAlign::Right ? slack : 0);
    const float baseline = y + m.above;
    const float line_h = m.above + m.below;
    const auto emit = [&](RmlElement* owner, const ComputedStyle& st, std::string text, bool cut) {
      if (text.empty()) return;
      float a, b, asc, desc;
      text_extent(*this, st, a, b, asc, desc);
      TextFragment f;
      f.owner = owner;
      f.width = text_width(text, st);
      f.text = std::move(text);
      f.x = x, f.top = baseline - asc, f.height = asc + desc, f.baseline = baseline, f.cut = cut;
      grow(owner, {f.x, f.top, f.width, f.height});
      x += f.width;
      fragments().push_back(std::move(f));
    };
    for (size_t i = line.first; i < last;) {
      Token& t = placed[i];
      if (t.kind == Kind::Marker) {
        grow(t.owner, {x, baseline - strut_ascent, 0, strut_ascent + strut_descent});
        ++i;
        continue;
      }
      if (t.kind == Kind::Break) {
        ++i;
        continue;
      }
      if (i == cut_at) {
        std::string rest;
        if (t.kind == Kind::Word) {
          const std::string_view word = run.text(t);
          size_t keep = 0;
          for (size_t k = next_letter(word, 0); k <= word.size(); k = next_letter(word, k)) {
            if (text_width(word.substr(0, k), *t.style) > cut_room) break;
            keep = k;
            if (k >= word.size()) break;
          }
          rest = std::string(word.substr(0, keep));
        }
        rest += "\xE2\x80\xA6";
        emit(t.kind == Kind::Word ? t.owner : &container, t.kind == Kind::Word ? *t.style : cs, std::move(rest), true);
        // What the ellipsis stands for is not drawn: the inline boxes after it neither.
        for (size_t k = i; k < last; ++k) {
          if (placed[k].kind != Kind::Atom) continue;
          placed[k].owner->clear_layout();
          for (size_t f = placed[k].f0; f < placed[k].f1; ++f) fragments()[f].owner = nullptr;
        }
        break;
      }
      if (t.kind == Kind::Atom) {
        float top = baseline - t.baseline;
        if (t.style->vertical_align == VerticalAlign::Middle) top = baseline - middle - t.height / 2;
        if (t.style->vertical_align == VerticalAlign::Top) top = y;
        if (t.style->vertical_align == VerticalAlign::Bottom) top = y + line_h - t.height;
        shift(*t.owner, x, top);
        shift_fragments(t.f0, t.f1, x, top);
        grow(t.owner->parent_element(), t.owner->box(UiBox::Border));
        x += t.width;
        ++i;
        continue;
      }
      // A run of one element's words and spaces is one fragment.
      std::string text;
      size_t j = i;
      while (j < last && j < cut_at && (placed[j].kind == Kind::Word || placed[j].kind == Kind::Space) &&
             placed[j].owner == t.owner) {
        text += run.text(placed[j]);
        ++j;
      }
      emit(t.owner, *t.style, std::move(text), false);
      i = j;
    }
    y += line_h;
  }
  for (const Inline& i : inlines) i.element->set_layout(i.box, {}, {}, {});
  return y - cy;
}

}  // namespace vask::ui
