// The Animations tab's list and used-by cards.
#include "studio/anim_cards.h"

#include <algorithm>
#include <set>

#include "studio/lang.h"
#include "studio/overview_cards.h"
#include "studio/preview.h"
#include "studio/species_data.h"

namespace studio {
namespace {

// Slots are tried in the order of kAnimNameOrder, so when several use the animation the table
// decides which is returned; -1 when none does.
int anim_first_use(int anim) {
  for (int slot : kAnimNameOrder) {
    if (g.viewer.slot_own(slot) == anim) return slot;
  }
  return -1;
}

}  // namespace

// An animation counts only with at least one frame. Rows without an effect or a slot, and slots
// without an animation, give -1; 0 is a valid result.
int move_anim(const LearnRow& r) {
  if (!r.has_effect || r.slot < 0) return -1;
  const int a = g.viewer.slot_animation(r.slot);
  return a >= 0 && g.viewer.animation_frames(a) > 0 ? a : -1;
}

// Lays the chips left to right and wraps them at `width`. Positions are relative to the list's top
// left before scrolling, and each chip keeps its index in g.learn, from which the drawing takes
// its texts and click id. `rows` may be null; it gets 0 when there are no chips.
std::vector<UsedChip> used_chips(Canvas& c, float width, int* rows) {
  std::vector<UsedChip> out;
  std::set<int> seen;
  float x = 0, y = 0;
  int lines = 0;
  for (size_t i = 0; i < g.learn.size(); ++i) {
    const LearnRow& r = g.learn[i];
    // A move without an animation uses none: it never matches "nothing chosen" (-1).
    const int anim = move_anim(r);
    // The insert must stay last: it marks the move as seen, and any earlier it would also mark
    // rows that are then left out, hiding a later row of the same move that qualifies.
    if (r.group > 2 || anim < 0 || anim != g.anim_sel || !seen.insert(r.move).second) continue;
    const float w = c.text_width(r.name, 12.5f, Weight::Normal) + c.text_width(chip_how(r), 11, Weight::Normal) + 30;
    // A row's first chip stays put however wide it is; its stored width is cut to `width` below.
    // In a width of 300, a chip of 200 goes at 0 and one of 150 starts the next row.
    if (x > 0 && x + w > width) {
      x = 0;
      y += kChipH + kChipGap;
      ++lines;
    }
    if (lines == 0) lines = 1;
    out.push_back(UsedChip{int(i), x, y, std::min(w, width)});
    x += w + kChipGap;
  }
  if (rows) *rows = lines;
  return out;
}

void draw_anim_cards(Canvas& c, const PageLook& look, Rect lc, Rect uc, const Entry& e) {
  const Palette& P = *look.pal;
  const int n = g.viewer.animation_count();
  card(c, P, lc, tx("studio.anim.title", {{"n", widen(std::to_string(n))}}), u"");
  const float cx = lc.x + 16, iw = lc.w - 32;
  const std::u16string frames_head = tx("studio.moves.col_frames");
  // The heading is measured before the spaced style is set, with 1.15 and 16 as allowance: 60
  // gives 85, raised to 90, and 100 gives 131.
  const float c_len = std::max(90.0f, 1.15f * c.text_width(frames_head, 11, Weight::SemiBold) + 16);
  const float hy = lc.y + 44;
  {
    const TextStyle spaced(false, 0.12f);
    c.text(tx("studio.anim.col_name"), Rect{cx, hy, iw - c_len, 30}, 11, P.mute, Weight::SemiBold, Align::Leading,
           false);
    c.text(frames_head, Rect{cx + iw - c_len, hy, c_len, 30}, 11, P.mute, Weight::SemiBold, Align::Trailing, false);
  }
  float y = hy + 30;
  c.fill(Rect{cx - 8, y - 1, iw + 16, 1}, P.line);
  if (n < 1) c.text(tx("studio.model.loading"), Rect{cx, y, iw, 32}, 13, P.mute, Weight::Normal, Align::Leading, false);
  for (int a : anim_order()) {
    bool unused = false, noted = false;
    const std::u16string name = anim_name(a, &unused, &noted);
    if (a == g.anim_sel) {
      c.fill(Rect{cx - 8, y, iw + 16, 32}, P.accent_bg);
      c.fill(Rect{cx - 8, y, 2, 32}, P.accent);
    } else if (look.hover == HIT_AROW + a) {
      c.fill(Rect{cx - 8, y, iw + 16, 32}, P.hover);
    }
    c.fill(Rect{cx - 8, y + 31, iw + 16, 1}, P.line);
    c.text(name, Rect{cx, y, iw - c_len - 8, 32}, 13, unused ? P.faint : P.text, Weight::SemiBold, Align::Leading,
           false);
    const char* chip = noted ? "studio.anim.unused_known" : unused ? "studio.anim.unused" : nullptr;
    if (chip) {
      const std::u16string s = tx(chip);
      const float nw = c.text_width(name, 13, Weight::SemiBold), d = c.text_width(s, 11, Weight::Normal) + 12;
      // The chip is left out rather than cut when it doesn't fit between the name and the frames
      // column.
      if (iw - c_len > nw + 10 + d) {
        c.round_fill(Rect{cx + nw + 10, y + 6, d, 20}, 5, P.chip);
        c.text(s, Rect{cx + nw + 10, y + 6, d, 20}, 11, P.text2, Weight::Normal, Align::Centre, false);
      }
    }
    {
      const TextStyle figures(true, 0);
      c.text(tx("studio.anim.frames", {{"n", widen(std::to_string(g.viewer.animation_frames(a)))}}),
             Rect{cx + iw - c_len, y, c_len, 32}, 12.5f, P.text2, Weight::Normal, Align::Trailing, false);
    }
    // Rows past the end of the id range are still drawn but take no click.
    if (look.hits && HIT_AROW + a <= HIT_AROW_END) hit(*look.hits, Rect{cx - 8, y, iw + 16, 32}, HIT_AROW + a);
    y += 32;
  }
  c.text(tx("studio.anim.add"), Rect{cx, y, iw, 32}, 13, P.faint, Weight::Normal, Align::Leading, false);

  if (uc.h <= 0 || n <= 0) return;
  const std::u16string chosen = anim_name(g.anim_sel);
  int rows = 0;
  // The width must equal `bw` below, or the chips wrap for another width than they are drawn in.
  const std::vector<UsedChip> chips = used_chips(c, uc.w - 32, &rows);
  card(c, P, uc, tx("studio.anim.used_title"),
       chips.empty() ? chosen
                     : tx("studio.anim.used_count",
                          {{"anim", chosen}, {"n", widen(std::to_string(chips.size()))}, {"name", e.name}}));
  const float bx = uc.x + 16, by = uc.y + 40, bw = uc.w - 32;
  const float total = float(rows) * (kChipH + kChipGap);
  const float view = (kChipH + kChipGap) * float(std::min(kUsedRows, std::max(1, rows)));
  const float maxs = std::max(0.0f, total - view);
  // The scroll is shared state and may stem from a longer list, so each paint pulls it back into
  // range. When all rows fit, `maxs` is 0 and so is the scroll.
  g.used_scroll = std::clamp(g.used_scroll, 0.0f, maxs);
  if (chips.empty()) {
    c.text(tx("studio.anim.used_none", {{"name", e.name}}), Rect{bx, by, bw, 26}, 13, P.mute, Weight::Normal,
           Align::Leading, false);
  } else {
    c.push_clip(Rect{bx - 2, by - 2, bw + 4, view + 2});
    for (const UsedChip& ch : chips) {
      const LearnRow& r = g.learn[size_t(ch.row)];
      const float x = bx + ch.x, yy = by + ch.y - g.used_scroll;
      if (yy + kChipH < by || yy > by + view) continue;
      const Rect pill{x, yy, ch.w, kChipH};
      const int id = HIT_USED + ch.row;
      if (look.hover == id) {
        c.round_fill(pill, 14, P.hover);
        c.round_line(pill, 14, P.accent_line, 1);
      } else {
        c.round_line(pill, 14, P.line2, 1);
      }
      c.text(r.name, Rect{x + 12, yy, ch.w - 16, kChipH}, 12.5f, P.accent2, Weight::Normal, Align::Leading, false);
      const float nw = c.text_width(r.name, 12.5f, Weight::Normal);
      c.text(chip_how(r), Rect{x + 12 + nw + 6, yy, std::max(4.0f, ch.w - nw - 22), kChipH}, 11, P.mute, Weight::Normal,
             Align::Leading, false);
      // Only the part of a chip inside the view takes clicks, so one half scrolled out isn't hit
      // above or below the list.
      const float top = std::max(by, yy), bottom = std::min(by + view, yy + kChipH);
      if (look.hits && bottom > top && id <= HIT_USED_END) hit(*look.hits, Rect{x, top, ch.w, bottom - top}, id);
    }
    c.pop_clip();
  }
  // This test also means `maxs` is above 0, which the division below needs. The thumb is the
  // view's share of the whole: a view of 90 in 180 gives 45, and it is never under 16.
  if (total > view) {
    const float th = std::max(16.0f, view * view / total);
    c.round_fill(Rect{uc.x + uc.w - 8, by + g.used_scroll / maxs * (view - th), 3, th}, 1.5f, alpha(P.mute, 0.45f));
  }
  // An animation used by several slots is described by the first one found. Slots without a text
  // of their own, and -1 for no use, leave the line out.
  const int s = anim_first_use(g.anim_sel);
  const char* role = s == 0               ? "studio.anim.role.idle"
                     : s == 8             ? "studio.anim.role.hit"
                     : s == 10            ? "studio.anim.role.faint"
                     : s == 11 || s == 16 ? "studio.anim.role.idle_more"
                                          : nullptr;
  if (role) {
    c.text(tx(role, {{"name", e.name}}), Rect{bx, uc.y + uc.h - 34, bw, 26}, 12, P.mute, Weight::Normal, Align::Leading,
           false);
  }
}

}  // namespace studio
