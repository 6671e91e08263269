// Flex boxes: rows and columns of items, wrapped into lines when asked, their main sizes
// grown or shrunk by their flex factors within their min and max sizes (never below the
// content's own minimum unless the item scrolls or clips), placed by justify-content and
// auto margins, and aligned across the line.
#include <algorithm>
#include <cmath>

#include "ui_layout_pass.h"

namespace vask::ui {
namespace {

// A text node made of nothing but these five characters makes no item, so line breaks and indents
// between a container's children take neither room nor a gap. A no-break space is not among them
// and counts as text.
bool has_text(const RmlElement& node) {
  for (const char c : node.text()) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') return true;
  }
  return false;
}

// Clipping on either axis is enough: such an item may become smaller than its contents, so the
// automatic minimums below drop to its edges, or to zero in flex_widths.
bool clips(const ComputedStyle& s) { return s.overflow_x != Overflow::Visible || s.overflow_y != Overflow::Visible; }

// One item carried through all the steps of flex(): it gets its main size limits first, then its
// final main size, then its cross size and place. The record of its last layout lets the placing
// step decide between moving it and laying it out again.
struct Item {
  RmlElement* e = nullptr;  // null: an anonymous run of text
  std::vector<RmlElement*> nodes;  // the run's nodes
  const ComputedStyle* s = nullptr;  // the item's style (the container's for a run)
  BoxEdges z;
  // Border-box sizes along the main axis, margins left out: base is the size before limits, hypo
  // is base held within min_main and max_main, and main is what flexing settles on.
  float base = 0, hypo = 0, main = 0, min_main = 0, max_main = 1e9f;
  float cross = 0;  // border box
  float margin_main = 0, margin_cross = 0;  // both sides together
  bool frozen = false;
  Align align = Align::Stretch;
  // The last layout of the item: its fragments and the absolutes it deferred.
  size_t f0 = 0, f1 = 0, d0 = 0, d1 = 0;
  bool laid = false;
  // The border-box sizes the last layout was made with. Placing compares them with the final
  // sizes, so they must be set after each call of lay.
  float laid_main = -1, laid_cross = -1;
  float scroll = 0;  // the item's scroll offset when the pass began
  float x = 0, y = 0;  // margin box, as laid out
};

}  // namespace

// Adds the items' widest and narrowest content widths to max_w and min_w, which the caller must
// have set beforehand. It has to pick items as flex() does, or the container is measured for other
// contents than it gets. The -1 given to resolve and edges stands for a width not known yet.
void DocumentLayout::Pass::flex_widths(RmlElement& e, const ComputedStyle& s, float& max_w, float& min_w) {
  const bool row = s.flex_direction == FlexDirection::Row;
  const float gap = resolve(s.column_gap, -1, 0);
  int count = 0;
  std::vector<RmlElement*> run;
  const auto take = [&](float a, float b) {
    // In a row with a gap of 10, items of 100 and 60 whose minimums are 40 and 30 give a maximum
    // of 170 and a minimum of 80. If the row may wrap, the minimum is 40, since each item can have
    // its own line. A column takes the widest item for both.
    if (row) {
      max_w += a + (count > 0 ? gap : 0);
      min_w = s.flex_wrap == FlexWrap::Wrap ? std::max(min_w, b) : min_w + b + (count > 0 ? gap : 0);
    } else {
      max_w = std::max(max_w, a), min_w = std::max(min_w, b);
    }
    ++count;
  };
  // Neighbouring text nodes are measured together as one item, just as flex() lays them out.
  const auto flush = [&] {
    if (run.empty()) return;
    float a = 0, b = 0;
    inline_widths(run, a, b, depth);
    take(a, b);
    run.clear();
  };
  for (const auto& node : e.nodes()) {
    if (node->is_text()) {
      if (has_text(*node)) run.push_back(node.get());
      continue;
    }
    const ComputedStyle* cs = style(*node);
    // Hidden and out-of-flow children are passed over before the flush, so the texts on both sides
    // of one still join into a single run.
    if (cs == nullptr || cs->display == Display::None || cs->position == Position::Absolute ||
        cs->position == Position::Fixed) {
      continue;
    }
    flush();
    const BoxEdges z = edges(*cs, -1);
    const float m = z.margin[1] + z.margin[3];
    const float mx = max_content(*node), mn = clips(*cs) ? 0 : min_content(*node);
    // A minimum above the maximum is cut down to it, so an item never reports a narrowest width
    // beyond its widest.
    take(mx + m, std::min(mn, mx) + m);
  }
  flush();
}

// Lays the items out from the content box corner (cx, cy) and returns the height they take. A
// negative ch means the height is not set; min_ch is then the least cross size of a single-line
// row. The steps depend on each other in order: main sizes, lines, flexing, cross sizes, placing.
float DocumentLayout::Pass::flex(RmlElement& e, const ComputedStyle& s, float cx, float cy, float cw, float ch,
                                 float min_ch) {
  const bool row = s.flex_direction == FlexDirection::Row;
  const float main_gap = resolve(row ? s.column_gap : s.row_gap, row ? cw : ch, 0);
  const float cross_gap = resolve(row ? s.row_gap : s.column_gap, row ? ch : cw, 0);
  const float avail_main = row ? cw : ch;  // negative: the column's height follows its items

  // ---- The items ----
  std::vector<Item> items;
  std::vector<RmlElement*> run;
  const auto flush = [&] {
    if (run.empty()) return;
    Item it;
    it.nodes = run;
    it.s = &s;
    // A run has no style of its own and so no align-self; it follows the container's align-items.
    it.align = s.align_items;
    items.push_back(std::move(it));
    run.clear();
  };
  for (const auto& node : e.nodes()) {
    if (node->is_text()) {
      if (has_text(*node)) run.push_back(node.get());
      continue;
    }
    const ComputedStyle* cs = style(*node);
    if (cs == nullptr || cs->display == Display::None) continue;
    if (cs->position == Position::Absolute || cs->position == Position::Fixed) {
      // Out-of-flow children are put off with the content box corner and make no item, so they get
      // no gap and no share of the free room.
      defer(*node, cx, cy, cs->position == Position::Fixed);
      continue;
    }
    flush();
    Item it;
    it.e = node.get();
    it.s = cs;
    // Percentages in the edges are taken of the container's width, for the top and bottom sides
    // too.
    it.z = edges(*cs, cw);
    it.align = cs->align_self == Align::Auto ? s.align_items : cs->align_self;
    items.push_back(std::move(it));
  }
  flush();
  if (items.empty()) return 0;

  // Lays an item out with its margin box at (x, y); a second call drops what the first made.
  const auto lay = [&](Item& it, float x, float y, Forced forced, float avail) {
    if (it.laid) {
      // Dropped fragments lose their owner but stay in the list. Erasing them would shift the
      // indices that other items keep in f0 and f1.
      for (size_t i = it.f0; i < it.f1; ++i) fragments()[i].owner = nullptr;
      cancel_deferred(it.d0, it.d1);
    }
    it.f0 = fragment_count(), it.d0 = deferred_count();
    float outer_h = 0;
    if (it.e != nullptr) {
      // A scrolling item measured at its contents' height first would clamp its offset to
      // nothing; each layout starts from the offset it had, and the one at its final size
      // keeps it within its contents.
      if (!it.laid) it.scroll = it.e->scroll_top();
      it.e->set_scroll_top(it.scroll);
      outer_h = block(*it.e, *it.s, x, y, avail, row ? ch : -1, forced, forced.width < 0);
    } else {
      // A run has no box to force: the forced width serves as the width its lines break at, and
      // its height follows from the lines.
      outer_h = lines(e, s, it.nodes, x, y, forced.width >= 0 ? forced.width : avail);
    }
    it.f1 = fragment_count(), it.d1 = deferred_count();
    it.laid = true;
    it.x = x, it.y = y;
    return outer_h;
  };

  // ---- Main sizes before flexing ----
  for (Item& it : items) {
    const float margins_main = row ? it.z.margin[1] + it.z.margin[3] : it.z.margin[0] + it.z.margin[2];
    it.margin_main = margins_main;
    it.margin_cross = row ? it.z.margin[0] + it.z.margin[2] : it.z.margin[1] + it.z.margin[3];
    if (it.e == nullptr) {
      float mx = 0, mn = 0;
      inline_widths(it.nodes, mx, mn, depth);
      if (row) {
        // In a row, text starts at its unbroken width and may shrink to its narrowest one,
        // breaking into more lines on the way.
        it.base = it.hypo = mx, it.min_main = std::min(mn, mx);
      } else {
        it.cross = cw;
        it.base = it.hypo = lay(it, cx, cy, {cw, -1}, cw);
        it.laid_main = it.base, it.laid_cross = cw;
        // In a column, the height of the text at the full width is also its minimum, so shrinking
        // never squeezes its lines.
        it.min_main = it.base;
      }
      it.max_main = 1e9f;
      continue;
    }
    const ComputedStyle& cs = *it.s;
    const float hedge = it.z.horizontal(), vedge = it.z.vertical();
    if (row) {
      // The first source that gives a size wins: flex-basis, then the width, then the contents. A
      // content-box basis of 100 with edges of 24 makes 124; a border-box basis of 10 is raised to
      // 24, as a box cannot be smaller than its edges.
      float base = -1;
      if (!cs.flex_basis.is_auto()) {
        const float b = resolve(cs.flex_basis, cw, -1);
        if (b >= 0) base = cs.box_sizing == BoxSizing::BorderBox ? std::max(b, hedge) : b + hedge;
      }
      if (base < 0) base = specified_width(cs, it.z, cw);
      if (base < 0) base = max_content(*it.e);
      it.base = base;
      // The automatic minimum is capped by the base: an item with a set width of 50 around a word
      // 80 wide may stay at 50. A clipping item can shrink to its padding and borders.
      const float auto_min = clips(cs) ? hedge : std::min(min_content(*it.e), base);
      // Clamping 0 yields the style's lower limit and clamping 1e9 its upper one, both as
      // border-box widths like base.
      it.min_main = cs.min_width.is_auto() ? auto_min : clamp_width(cs, it.z, 0, cw);
      it.max_main = cs.max_width.is_none() ? 1e9f : clamp_width(cs, it.z, 1e9f, cw);
      // The upper limit is raised to the lower where they cross: the minimum wins, and std::clamp
      // is undefined when its bounds are reversed.
      it.hypo = std::clamp(it.base, it.min_main, std::max(it.min_main, it.max_main));
    } else {
      // The cross size first: the item's height follows from its width.
      float w = specified_width(cs, it.z, cw);
      const bool stretch = w < 0 && it.align == Align::Stretch && !it.z.margin_auto[1] && !it.z.margin_auto[3];
      if (w < 0) {
        const float room = std::max(0.0f, cw - it.z.margin[1] - it.z.margin[3]);
        // An item that does not stretch is fitted to its contents. With contents between 80 and
        // 150 wide, a room of 200 gives 150, a room of 100 gives 100 and a room of 50 gives 80.
        w = stretch ? room : std::min(std::max(min_content(*it.e), room), max_content(*it.e));
      }
      w = clamp_width(cs, it.z, w, cw);
      it.cross = w;
      float base = -1;
      if (!cs.flex_basis.is_auto()) {
        const float b = resolve(cs.flex_basis, ch, -1);
        if (b >= 0) base = cs.box_sizing == BoxSizing::BorderBox ? std::max(b, vedge) : b + vedge;
      }
      if (base < 0) base = specified_height(cs, it.z, ch);
      // This layout at a provisional place finds the height. With base still negative the height
      // follows the contents; otherwise it is forced. lay returns the margin box, so the margins
      // come off before it is compared with border-box sizes.
      const float content = lay(it, cx, cy, {w, base}, cw) - margins_main;
      it.laid_main = content, it.laid_cross = w;
      if (base < 0) base = content;
      it.base = base;
      const float auto_min = clips(cs) ? vedge : std::min(content, base);
      it.min_main = cs.min_height.is_auto() ? auto_min : clamp_height(cs, it.z, 0, ch);
      it.max_main = cs.max_height.is_none() ? 1e9f : clamp_height(cs, it.z, 1e9f, ch);
      it.hypo = std::clamp(it.base, it.min_main, std::max(it.min_main, it.max_main));
    }
  }

  // ---- Lines ----
  struct Line {
    size_t first, last;
    float cross = 0;
  };
  // From here on this vector hides the lines() that lay calls for text runs; the lambda stands
  // above it and still reaches the function.
  std::vector<Line> lines;
  {
    size_t first = 0;
    float used = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const float outer = items[i].hypo + items[i].margin_main;
      const bool wraps = s.flex_wrap == FlexWrap::Wrap && avail_main >= 0;
      // With 100 available, a gap of 10 and items of 40, two fit at 90 and the third would reach
      // 140, so it starts a new line. The test i > first keeps an oversized item from leaving an
      // empty line behind, and the 0.01 absorbs rounding.
      if (wraps && i > first && used + main_gap + outer > avail_main + 0.01f) {
        lines.push_back({first, i});
        first = i, used = 0;
      }
      used += (i > first ? main_gap : 0) + outer;
    }
    lines.push_back({first, items.size()});
  }

  // ---- Flexing each line ----
  for (Line& line : lines) {
    const size_t n = line.last - line.first;
    float gaps = main_gap * float(n > 0 ? n - 1 : 0);
    for (size_t i = line.first; i < line.last; ++i) items[i].main = items[i].hypo, items[i].frozen = false;
    // With no known main size there is no room to share, and the items keep hypo.
    if (avail_main < 0) continue;
    float sum_hypo = gaps;
    for (size_t i = line.first; i < line.last; ++i) sum_hypo += items[i].hypo + items[i].margin_main;
    // The direction is settled once for the whole line from the limited sizes, and later rounds
    // keep it even as items freeze.
    const bool grow = sum_hypo < avail_main;
    for (size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      const float factor = grow ? (it.e != nullptr ? it.s->flex_grow : 0) : (it.e != nullptr ? it.s->flex_shrink : 1);
      // Items that cannot move in this direction are fixed at hypo from the start: those with a
      // zero factor, those already cut by their maximum when growing, and those already raised by
      // their minimum when shrinking. Text runs do not grow and shrink with a factor of 1.
      if (factor == 0 || (grow && it.base > it.hypo) || (!grow && it.base < it.hypo)) it.frozen = true;
    }
    // Bases of 300 and 100 in 300 are 100 too wide. Shrinking is weighted by base, so they aim at
    // 225 and 75. If the first has a minimum of 250 it freezes there, and the next round takes the
    // remaining 50 from the second, leaving 50.
    for (int round = 0; round < 8; ++round) {
      float free = avail_main - gaps, factors = 0;
      for (size_t i = line.first; i < line.last; ++i) {
        const Item& it = items[i];
        free -= (it.frozen ? it.main : it.base) + it.margin_main;
        if (!it.frozen) factors += grow ? it.s->flex_grow : (it.e != nullptr ? it.s->flex_shrink : 1) * it.base;
      }
      // Nothing is left to flex, or the bases are all zero; stopping here also avoids dividing by
      // zero below.
      if (factors <= 0) break;
      bool violated = false;
      for (size_t i = line.first; i < line.last; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        const float f = grow ? it.s->flex_grow : (it.e != nullptr ? it.s->flex_shrink : 1) * it.base;
        const float target = it.base + free * f / factors;
        const float clamped = std::clamp(target, it.min_main, std::max(it.min_main, it.max_main));
        it.main = clamped;
        if (clamped != target) violated = true;
      }
      if (!violated) break;
      // Freeze the items that met a bound and share the rest again.
      for (size_t i = line.first; i < line.last; ++i) {
        Item& it = items[i];
        if (it.frozen) continue;
        const float f = grow ? it.s->flex_grow : (it.e != nullptr ? it.s->flex_shrink : 1) * it.base;
        // The target must be computed exactly as above, from the same free and factors, since a
        // difference from main is how an item that met a limit is recognised.
        const float target = it.base + free * f / factors;
        if (it.main != target) it.frozen = true;
      }
    }
  }

  // ---- Cross sizes: rows lay their items out now ----
  const bool single = lines.size() == 1;
  float cross_total = 0;
  for (Line& line : lines) {
    float cross = 0;
    for (size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      if (row) {
        // Row items are laid out at (0, 0) because their place depends on the line's height, which
        // is known once all of them are measured. The placing step moves them.
        const float h = lay(it, 0, 0, {it.main, it.e != nullptr ? specified_height(*it.s, it.z, ch) : -1},
                            it.main + it.margin_main);
        it.laid_main = it.main;
        it.cross = h - it.margin_cross;
        it.laid_cross = it.cross;
      }
      cross = std::max(cross, it.cross + it.margin_cross);
    }
    const float container_cross = row ? ch : cw;
    // A sole line fills the container's set cross size, so that centring and stretching work
    // across the whole container. Lines of a wrapped container stay as large as their largest
    // item.
    if (single && container_cross >= 0) cross = container_cross;
    // With no height set, a minimum of 40 and a tallest item of 24 give a line of 40.
    if (single && row && container_cross < 0) cross = std::max(cross, min_ch);
    line.cross = cross;
    cross_total += cross;
  }
  cross_total += cross_gap * float(lines.size() - 1);

  // ---- Placing ----
  float line_at = row ? cy : cx;
  for (Line& line : lines) {
    const size_t n = line.last - line.first;
    float used = main_gap * float(n > 0 ? n - 1 : 0);
    int auto_margins = 0;
    for (size_t i = line.first; i < line.last; ++i) {
      const Item& it = items[i];
      used += it.main + it.margin_main;
      if (it.e != nullptr) {
        auto_margins += row ? int(it.z.margin_auto[1]) + int(it.z.margin_auto[3])
                            : int(it.z.margin_auto[0]) + int(it.z.margin_auto[2]);
      }
    }
    const float free = avail_main >= 0 ? avail_main - used : 0;
    float start = 0, between = 0;
    // Auto margins take the free room before justify-content does. With 60 free and three items,
    // SpaceBetween puts 30 between them, SpaceAround 20 between and 10 at the ends, SpaceEvenly 15
    // everywhere. When the items overflow, they are packed from the start.
    if (free > 0 && auto_margins == 0) {
      switch (s.justify) {
        case Justify::End: start = free; break;
        case Justify::Center: start = free / 2; break;
        case Justify::SpaceBetween: between = n > 1 ? free / float(n - 1) : 0; break;
        case Justify::SpaceAround: between = free / float(n), start = between / 2; break;
        case Justify::SpaceEvenly: between = free / float(n + 1), start = between; break;
        default: break;
      }
    }
    const float per_auto = free > 0 && auto_margins > 0 ? free / float(auto_margins) : 0;
    float at = (row ? cx : cy) + start;
    for (size_t i = line.first; i < line.last; ++i) {
      Item& it = items[i];
      const bool before_auto = it.e != nullptr && (row ? it.z.margin_auto[3] : it.z.margin_auto[0]);
      const bool after_auto = it.e != nullptr && (row ? it.z.margin_auto[1] : it.z.margin_auto[2]);
      at += before_auto ? per_auto : 0;
      // The cross size and offset on the line.
      const bool stretch =
          it.align == Align::Stretch && (it.e == nullptr || ((row ? it.s->height : it.s->width).is_auto() &&
                                                             !(row ? it.z.margin_auto[0] || it.z.margin_auto[2]
                                                                   : it.z.margin_auto[1] || it.z.margin_auto[3])));
      float cross = it.cross;
      if (stretch && it.e != nullptr) {
        cross = std::max(0.0f, line.cross - it.margin_cross);
        // Stretching still respects the item's own min and max sizes, so it may end smaller or
        // larger than the line.
        cross = row ? clamp_height(*it.s, it.z, cross, ch) : clamp_width(*it.s, it.z, cross, cw);
      }
      float offset = 0;
      // The room is negative when the item is larger than the line: an item of 60 centred on a
      // line of 40 starts 10 before it and sticks out equally on both sides.
      const float room = line.cross - cross - it.margin_cross;
      if (it.align == Align::End) offset = room;
      else if (it.align == Align::Center) offset = room / 2;
      const float mx = row ? at : line_at + offset, my = row ? line_at + offset : at;
      // Differences of up to half a pixel do not count as a new size, which spares a second layout
      // of the item and everything in it.
      const bool resized = std::fabs(it.main - it.laid_main) > 0.5f || std::fabs(cross - it.laid_cross) > 0.5f;
      if (resized) {
        // A new size lays the item out again, so that its own contents follow it.
        const Forced f = row ? Forced{it.main, cross} : Forced{cross, it.main};
        lay(it, mx, my, f, row ? it.main + it.margin_main : cw);
        it.laid_main = it.main, it.laid_cross = cross;
      } else if (mx != it.x || my != it.y) {
        // At an unchanged size a move is enough. The fragments are moved by their index range,
        // apart from the element, and a text run has nothing else to move.
        const float dx = mx - it.x, dy = my - it.y;
        if (it.e != nullptr) shift(*it.e, dx, dy);
        shift_fragments(it.f0, it.f1, dx, dy);
        it.x = mx, it.y = my;
      }
      at += it.main + it.margin_main + main_gap + between + (after_auto ? per_auto : 0);
    }
    line_at += line.cross + cross_gap;
  }
  // Where a single line filled a set height, this is that height rather than the tallest item's.
  if (row) return cross_total;
  // A column is as tall as its items, unless its height is set.
  float total = 0;
  for (Line& line : lines) {
    // Room handed out by justify-content or auto margins is not counted, just sizes, margins and
    // gaps. When the column wrapped, the tallest line decides.
    float sum = main_gap * float(line.last - line.first > 0 ? line.last - line.first - 1 : 0);
    for (size_t i = line.first; i < line.last; ++i) sum += items[i].main + items[i].margin_main;
    total = std::max(total, sum);
  }
  return total;
}

}  // namespace vask::ui
