// The learnset card.
#include "studio/learnset_card.h"

#include <algorithm>

#include "studio/anim_cards.h"
#include "studio/lang.h"
#include "studio/model_card.h"
#include "studio/overview_cards.h"
#include "studio/preview.h"
#include "studio/species_data.h"
#include "studio/species_header.h"

namespace studio {
namespace {

float head_w(Canvas& c, const char* key, float minw) {
  return std::max(minw, 10 + 1.15f * c.text_width(tx(key), 11, Weight::SemiBold));
}

}  // namespace

// Any value under the limit becomes an em dash. The rows pass 2 for power, so both 0 and 1 show a
// dash, and 1 for accuracy, so 1 is still printed.
std::u16string move_number(int v, int below) { return v < below ? u"\u2014" : widen(std::to_string(v)); }

// Fits the columns into iw. Each takes the larger of its heading and its contents, the move name
// gets what is left, and a width of 0 for anim or kind means the column is not drawn. The widths
// add up to iw unless the move column had to be held at its minimum.
LearnColumns learn_columns(Canvas& c, float iw, int group) {
  LearnColumns k;
  k.lv = head_w(c, group == 1 ? "studio.moves.col_tm" : "studio.moves.col_level", 48);
  float anim = head_w(c, "studio.moves.col_animation", 90);
  for (const LearnRow& r : g.learn) {
    // Rows of the other groups don't count, so the widths can change when the group is switched.
    if (r.group != group) continue;
    k.lv = std::max(k.lv, c.text_width(learn_how(r), 13, Weight::Normal) + 14);
    const int a = move_anim(r);
    // A negative animation is drawn as a single dash, which the heading's minimum width already
    // covers.
    if (a >= 0) anim = std::max(anim, c.text_width(anim_name(a), 12.5f, Weight::Normal) + 14);
  }
  float kind = head_w(c, "studio.moves.col_kind", 70);
  // All three kinds are measured whether or not the group uses them, so this width doesn't depend
  // on the rows.
  for (const char* key : {"studio.moves.kind_physical", "studio.moves.kind_special", "studio.moves.kind_status"}) {
    kind = std::max(kind, c.text_width(tx(key), 12.5f, Weight::Normal) + 12);
  }
  k.type = head_w(c, "studio.moves.col_type", 96);
  k.pow = head_w(c, "studio.moves.col_power", 52);
  k.acc = head_w(c, "studio.moves.col_acc", 48);
  k.pp = head_w(c, "studio.moves.col_pp", 38);
  const float rest = iw - k.lv - k.type;
  // The animation column stays only if the move name keeps at least 120. With iw 600, lv 60 and
  // type 96, rest is 444; anim 100, power 52, accuracy 48 and PP 38 leave 206, so it stays.
  k.anim = rest - anim - k.pow - k.acc - k.pp >= 120 ? anim : 0;
  const float m = rest - k.anim;
  // Kind is tested after animation, against what that column left. Continuing the example, m is
  // 344 and a kind of 80 would leave 126, under 130, so kind becomes 0 and the move name gets 206.
  k.kind = m - kind - k.pow - k.acc - k.pp >= 130 ? kind : 0;
  k.move = std::max(60.0f, m - k.kind - k.pow - k.acc - k.pp);
  return k;
}

void draw_learnset_card(Canvas& c, const PageLook& look, Rect lc, const Entry& e) {
  const Palette& P = *look.pal;
  card(c, P, lc, tx("studio.moves.learnset"), tx("studio.era.gen3_brekkaton"));
  const float cx = lc.x + 16, iw = lc.w - 32;
  const std::vector<SegOption> groups = {{tx("studio.moves.group_level"), HIT_LGROUP},
                                         {tx("studio.moves.group_tm"), HIT_LGROUP + 1},
                                         {tx("studio.moves.group_egg"), HIT_LGROUP + 2}};
  const float gw = segmented_width(c, groups);
  // segmented takes its right edge, so passing cx + gw puts the left edge at cx. Group 3 has no
  // option here, so no segment is marked for it.
  segmented(c, look, cx + gw, lc.y + 44, groups, HIT_LGROUP + g.learn_group);
  const std::u16string edit = tx("studio.moves.edit");
  const float ew = c.text_width(edit, 12.5f, Weight::Normal) + 24;
  // The button is left out when it can't keep 12 clear of the group switch.
  if (cx + iw >= cx + gw + 12 + ew) faded_button(c, look, edit, cx + iw - ew, lc.y + 44, HIT_LATER);
  const float hy = lc.y + 84, ry = hy + 30;
  const int group = g.learn_group;
  if (group == 3) {
    // The animation-slot table's heads only.
    const TextStyle spaced(false, 0.12f);
    c.text(tx("studio.moves.col_anim"), Rect{cx, hy, iw / 2, 30}, 11, P.mute, Weight::SemiBold, Align::Leading, false);
    c.text(tx("studio.moves.col_slot"), Rect{cx + iw / 2, hy, iw / 4, 30}, 11, P.mute, Weight::SemiBold,
           Align::Trailing, false);
    c.text(tx("studio.moves.col_frames"), Rect{cx + iw * 0.75f, hy, iw / 4, 30}, 11, P.mute, Weight::SemiBold,
           Align::Trailing, false);
    c.fill(Rect{cx - 8, ry - 1, iw + 16, 1}, P.line);
    return;
  }
  const LearnColumns k = learn_columns(c, iw, group);
  // Each column starts where the one before it ends. A dropped column has width 0, so the next one
  // moves into its place without a special case.
  const float x_move = cx + k.lv, x_type = x_move + k.move, x_anim = x_type + k.type, x_kind = x_anim + k.anim;
  const float x_pow = x_kind + k.kind, x_acc = x_pow + k.pow, x_pp = x_acc + k.acc;
  {
    const TextStyle spaced(false, 0.12f);
    const auto head = [&](const char* key, float x, float w, Align a) {
      c.text(tx(key), Rect{x, hy, w, 30}, 11, P.mute, Weight::SemiBold, a, false);
    };
    // Egg moves have no heading over the first column, though their rows still draw the learn_how
    // text there.
    if (group <= 1) head(group == 1 ? "studio.moves.col_tm" : "studio.moves.col_level", cx, k.lv, Align::Leading);
    head("studio.moves.col_move", x_move, k.move, Align::Leading);
    head("studio.moves.col_type", x_type, k.type, Align::Leading);
    if (k.anim > 0) head("studio.moves.col_animation", x_anim, k.anim, Align::Leading);
    if (k.kind > 0) head("studio.moves.col_kind", x_kind, k.kind, Align::Leading);
    head("studio.moves.col_power", x_pow, k.pow - 8, Align::Trailing);
    head("studio.moves.col_acc", x_acc, k.acc - 8, Align::Trailing);
    head("studio.moves.col_pp", x_pp, k.pp, Align::Trailing);
  }
  c.fill(Rect{cx - 8, ry - 1, iw + 16, 1}, P.line);
  float y = ry;
  bool any = false;
  for (size_t i = 0; i < g.learn.size(); ++i) {
    const LearnRow& r = g.learn[i];
    if (r.group != group) continue;
    any = true;
    // The id carries the index in g.learn, not the position on screen, so it names the same row
    // whichever group is shown.
    const int id = HIT_LROW + int(i);
    // The selection is matched by move, not by row, so two rows of one group with the same move
    // both light up. It also takes precedence over the hover fill.
    if (r.move == g.learn_move) {
      c.fill(Rect{cx - 8, y, iw + 16, 32}, P.accent_bg);
      c.fill(Rect{cx - 8, y, 2, 32}, P.accent);
    } else if (look.hover == id) {
      c.fill(Rect{cx - 8, y, iw + 16, 32}, P.hover);
    }
    c.fill(Rect{cx - 8, y + 31, iw + 16, 1}, P.line);
    {
      const TextStyle figures(true, 0);
      c.text(learn_how(r), Rect{cx, y, k.lv - 6, 32}, 13, P.text2, Weight::Normal, Align::Leading, false);
    }
    c.text(r.name, Rect{x_move, y, k.move - 8, 32}, 13, P.text, Weight::SemiBold, Align::Leading, false);
    c.round_fill(Rect{x_type, y + 11.5f, 9, 9}, 4.5f, type_dot(r.mv.type));
    c.text(type_name(r.mv.type), Rect{x_type + 15, y, k.type - 17, 32}, 12.5f, P.text2, Weight::Normal, Align::Leading,
           false);
    if (k.anim > 0) {
      const int a = move_anim(r);
      c.text(a < 0 ? u"\u2014" : anim_name(a), Rect{x_anim, y, k.anim - 6, 32}, 12.5f, a < 0 ? P.faint : P.text2,
             Weight::Normal, Align::Leading, false);
    }
    if (k.kind > 0)
      c.text(move_kind(r.mv), Rect{x_kind, y, k.kind - 4, 32}, 12.5f, P.text2, Weight::Normal, Align::Leading, false);
    {
      const TextStyle figures(true, 0);
      c.text(move_number(r.mv.power, 2), Rect{x_pow, y, k.pow - 8, 32}, 13, P.text2, Weight::Normal, Align::Trailing,
             false);
      c.text(move_number(r.mv.accuracy, 1), Rect{x_acc, y, k.acc - 8, 32}, 13, P.text2, Weight::Normal, Align::Trailing,
             false);
      c.text(widen(std::to_string(r.mv.pp)), Rect{x_pp, y, k.pp, 32}, 13, P.text2, Weight::Normal, Align::Trailing,
             false);
    }
    // Rows whose id would pass HIT_LROW_END are still drawn but can't be hovered or clicked, which
    // keeps their ids out of the range beyond it.
    if (look.hits && id <= HIT_LROW_END) hit(*look.hits, Rect{cx - 8, y, iw + 16, 32}, id);
    y += 32;
  }
  if (!any) {
    const char* none = group == 2   ? "studio.moves.none_egg"
                       : group == 1 ? "studio.moves.none_tm"
                                    : "studio.moves.none_level";
    c.text(tx(none, {{"name", e.name}}), Rect{cx, ry, iw, 32}, 13, P.mute, Weight::Normal, Align::Leading, false);
  }
}

}  // namespace studio
