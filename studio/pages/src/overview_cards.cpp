// The card frame and the Overview tab's cards.
#include "studio/overview_cards.h"

#include <math.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "studio/lang.h"
#include "studio/search_rows.h"
#include "studio/species_header.h"
#include "studio/species_data.h"

namespace studio {
namespace {

// Paints the cards of a species page onto a Canvas: base stats, training facts, abilities,
// matchups, forms and evolution. Each draw function lays down the frame with card(), places its
// rows at fixed offsets from the card's rectangle, and registers clickable areas through hit()
// when look.hits is set; the same ids are compared with look.hover to choose the highlight.
// Helpers such as chip_lines and match_height repeat the drawing arithmetic so that a card can be
// measured before it is painted, which means both sides must change together. The forms card reads
// the shared g.forms and g.form, and its pictures are built on first use and kept in g.form_mugs.
constexpr const char* kTrainKeys[8] = {"studio.train.exp_group",  "studio.train.catch_rate", "studio.train.gender",
                                       "studio.train.friendship", "studio.train.exp_given",  "studio.train.effort",
                                       "studio.train.held",       "studio.train.eggs"};
constexpr int kEditorItem = 2;

std::u16string decimal(long long n) { return widen(std::to_string(n)); }

// The dot goes in only once there is text before it, so the result has no leading or trailing
// separator. An empty list gives an empty string, which is why train_rows puts its own "none" text
// in that case.
std::u16string joined(const std::vector<std::u16string>& parts) {
  std::u16string out;
  for (const std::u16string& p : parts) {
    if (!out.empty()) out += u" \u00B7 ";
    out += p;
  }
  return out;
}

// Item and friend methods are the ones that get an icon and can be clicked; method_label and
// method_chip both reserve 17 units for the icon on this answer.
bool is_link(int kind) { return method_is_item(kind) || method_is_friend(kind); }

}  // namespace

// Title and note share one strip that ends 32 below the card's top, so callers start their content
// at r.y + 36 or lower. An empty note is skipped.
void card(Canvas& c, const Palette& pal, Rect r, std::u16string_view title, std::u16string_view note) {
  c.round_fill(r, 12, pal.card);
  c.round_line(r, 12, pal.line, 1);
  const Rect head{r.x + 16, r.y + 12, r.w - 32, 20};
  {
    // The style works through its lifetime: the inner braces end the wide letter spacing before
    // the note is drawn.
    const TextStyle spaced(false, 0.17f);
    c.text(title, head, 11, pal.mute, Weight::SemiBold, Align::Leading, false);
  }
  if (!note.empty()) c.text(note, head, 11.5f, pal.mute, Weight::Normal, Align::Trailing, false);
}

void draw_stats_card(Canvas& c, const PageLook& look, Rect r, const Entry& e) {
  const Palette& P = *look.pal;
  card(c, P, r, tx("studio.card.stats"), tx("studio.era.brekkaton"));
  float lw = 62;
  // The label column grows to the widest translated name plus 8, so that numbers and bars line up
  // in all six rows whatever the language.
  for (const char* key : kStatKeys) lw = std::max(lw, c.text_width(tx(key), 13.5f, Weight::Normal) + 8);
  long long total = 0;
  for (int i = 0; i < 6; ++i) {
    const float y = r.y + 40 + 28 * float(i);
    const int v = e.s.base_stats[i];
    total += v;
    c.text(tx(kStatKeys[i]), Rect{r.x + 16, y, lw, 28}, 13.5f, P.text2, Weight::Normal, Align::Leading, false);
    {
      const TextStyle figures(true, 0);
      c.text(decimal(v), Rect{r.x + 16 + lw, y, 34, 28}, 13.5f, P.text, Weight::SemiBold, Align::Trailing, false);
    }
    // The bar takes what is left after label, number and gaps. In a card 400 wide at x 0 with lw
    // 62, bx is 16 + 62 + 34 + 12 = 124 and bw is 400 - 16 - 124 = 260.
    const float bx = r.x + 16 + lw + 34 + 12, bw = r.x + r.w - 16 - bx;
    c.round_fill(Rect{bx, y + 11, bw, 6}, 3, P.dark ? Colour{42 / 255.0f, 47 / 255.0f, 42 / 255.0f, 1} : P.line);
    // A stat of 170 fills the track, so 85 fills half of it; higher values are held at full width
    // so the bar can't run out of the card.
    c.round_fill(Rect{bx, y + 11, std::min(float(v) / 170, 1.0f) * bw, 6}, 3, P.accent);
  }
  // The six rows of 28 end at r.y + 208, so the rule and the total below it sit at fixed offsets;
  // another row would mean moving both.
  c.fill(Rect{r.x + 16, r.y + 216, r.w - 32, 1}, P.line);
  const float y = r.y + 222;
  c.text(tx("studio.statname.total"), Rect{r.x + 16, y, 120, 28}, 13.5f, P.mute, Weight::Normal, Align::Leading, false);
  const TextStyle figures(true, 0);
  c.text(decimal(total), Rect{r.x + 16, y, r.w - 32, 28}, 14, P.text, Weight::SemiBold, Align::Trailing, false);
}

// Works out the text without a Canvas, so the rows can be had without drawing. Values and
// kTrainKeys are paired by position, and draw_train_card picks rows by number too, so a change of
// order has to be made in all three places.
TrainRows train_rows(const VaskSpecies& s) {
  TrainRows out;
  char key[40];
  // Growth rates from 6 up share the text of group 0: 7 gives the key studio.growth.0, while 3
  // gives studio.growth.3.
  snprintf(key, sizeof key, "studio.growth.%d", s.growth_rate >= 6 ? 0 : s.growth_rate);
  const std::u16string growth = tx(key);
  const int rate = s.catch_rate;
  // The bounds belong to the harder side: 75 is still hard, 76 to 150 is medium, and 151 and up is
  // easy.
  const std::u16string catch_rate = tx("studio.catch.value", {{"rate", decimal(rate)},
                                                              {"how", tx(rate <= 75    ? "studio.catch.hard"
                                                                         : rate <= 150 ? "studio.catch.medium"
                                                                                       : "studio.catch.easy")}});
  std::u16string gender;
  const int g_ratio = s.gender_ratio;
  // The special values have to be caught before the formula. 255 would otherwise round to a male
  // share of 0 and read as a percentage instead of "none". Here male_share keeps the value
  // TrainRows starts with.
  if (g_ratio == 255) {
    gender = tx("studio.gender.none");
  } else if (g_ratio == 254) {
    gender = tx("studio.gender.female_only"), out.male_share = 0;
  } else if (g_ratio == 0) {
    gender = tx("studio.gender.male_only"), out.male_share = 1;
  } else {
    // The share is rounded to the nearest eighth. A ratio of 31 gives 225 / 256 * 8 = 7.03, so 7 /
    // 8 or 87.5 percent; 127 gives 4.03, so exactly 50 percent.
    out.male_share = roundf(float(256 - g_ratio) / 256 * 8) / 8;
    const float percent = out.male_share * 100;
    char n[16];
    // Eighths make steps of 12.5 percent, so one decimal is enough to be exact, and whole results
    // drop it: "50" but "87.5".
    snprintf(n, sizeof n, percent == floorf(percent) ? "%.0f" : "%.1f", double(percent));
    gender = tx("studio.gender.male", {{"percent", widen(n)}});
  }
  std::vector<std::u16string> effort, held;
  for (int i = 0; i < 6; ++i) {
    if (s.effort[i] != 0)
      effort.push_back(tx("studio.effort.item", {{"n", decimal(s.effort[i])}, {"stat", tx(kStatKeys[i])}}));
  }
  for (uint16_t item : s.held_items) {
    // Item 0 is an empty slot and is never looked up. An item without a name is left out as well,
    // so the row can fall back to "none".
    const std::u16string name = item ? item_name(item) : std::u16string();
    if (!name.empty()) held.push_back(name);
  }
  const std::u16string values[8] = {growth,
                                    catch_rate,
                                    gender,
                                    decimal(s.base_friendship),
                                    decimal(s.exp_yield),
                                    effort.empty() ? tx("studio.held.none") : joined(effort),
                                    held.empty() ? tx("studio.held.none") : joined(held),
                                    tx("studio.eggs.outside")};
  for (int k = 0; k < 8; ++k) out.rows.emplace_back(tx(kTrainKeys[k]), values[k]);
  return out;
}

void draw_train_card(Canvas& c, const PageLook& look, Rect r, const Entry& e) {
  const Palette& P = *look.pal;
  card(c, P, r, tx("studio.card.training"), tx("studio.card.training_src"));
  const TrainRows t = train_rows(e.s);
  float lw = 80;
  // Label widths are measured over all rows first, with a minimum of 80, so every value starts at
  // the same x.
  for (const auto& row : t.rows) lw = std::max(lw, c.text_width(row.first, 13, Weight::Normal) + 14);
  for (int k = 0; k < 8; ++k) {
    const float y = r.y + 36 + 27.5f * float(k);
    const Rect band{r.x + 10, y, r.w - 20, 27.5f};
    // The hover band goes down before the rule and the text, which would otherwise be covered by
    // it.
    if (look.hover == HIT_TRAIN + k) c.round_fill(band, 6, P.hover);
    if (k) c.fill(Rect{r.x + 16, y, r.w - 32, 1}, P.line);
    const auto& [label, value] = t.rows[size_t(k)];
    c.text(label, Rect{r.x + 16, y, lw, 27.5f}, 13, P.mute, Weight::Normal, Align::Leading, false);
    const bool eggs = k == 7;
    {
      // The figures style applies to rows 1 to 4, catch rate to experience given.
      const TextStyle figures(k >= 1 && k <= 4, 0);
      c.text(value, Rect{r.x + 16 + lw, y, r.w - 32 - lw, 27.5f}, 13, eggs ? P.faint : P.text,
             eggs ? Weight::Normal : Weight::SemiBold, Align::Leading, false);
      // Only the gender row has a bar, and a negative male_share means there is no split to show.
      if (k == 2 && t.male_share >= 0) {
        const float bx = r.x + 16 + lw + c.text_width(value, 13, Weight::SemiBold) + 12;
        // The bar follows the text by 12 and is at most 90 wide; with 20 or less left before the
        // card's margin it is dropped rather than squeezed.
        const float bw = std::min(r.x + r.w - 16 - bx, 90.0f);
        if (bw > 20) {
          // The first colour fills the whole bar and the second is laid over its left part. A
          // share of 0.875 on a 90 wide bar covers 78.75; a share of 0 skips the second fill.
          c.round_fill(Rect{bx, y + 10.75f, bw, 6}, 3, rgb(0xF95587));
          if (t.male_share > 0) c.round_fill(Rect{bx, y + 10.75f, bw * t.male_share, 6}, 3, rgb(0x6390F0));
        }
      }
    }
    if (look.hits) hit(*look.hits, band, HIT_TRAIN + k);
  }
}

void draw_abil_card(Canvas& c, const PageLook& look, Rect r, const Entry& e) {
  const Palette& P = *look.pal;
  card(c, P, r, tx("studio.card.abilities"), u"");
  const char* const labels[3] = {"studio.ability.slot1", "studio.ability.slot2", "studio.ability.hidden"};
  for (int k = 0; k < 3; ++k) {
    const float y = r.y + 40 + 46 * float(k);
    const Rect box{r.x + 14, y, r.w - 28, 38};
    // The species data is read for the first two slots only, so the third box always takes the
    // branch for an empty slot and shows its note. The test also keeps the index inside the two
    // abilities read here.
    const int ability = k < 2 ? e.s.abilities[k] : 0;
    // An empty slot keeps the plain outline even when the pointer is over it.
    c.round_line(box, 9, ability && look.hover == HIT_ABILITY + k ? P.accent_line : P.line, 1);
    c.text(tx(labels[k]), Rect{r.x + 26, y, 64, 38}, 11, P.mute, Weight::Normal, Align::Leading, false);
    if (ability) {
      c.text(ability_name(ability), Rect{r.x + 94, y, r.w - 200, 38}, 14, P.text, Weight::SemiBold, Align::Leading,
             false);
      const std::u16string since = tx("studio.ability.since");
      const float bw = c.text_width(since, 11.5f, Weight::Normal) + 14;
      // The badge is sized from its text and hangs from the right, 10 inside the box's edge; 9
      // above and below its height of 20 centres it in the 38.
      const Rect badge{r.x + r.w - 24 - bw, y + 9, bw, 20};
      c.round_line(badge, 5, P.line2, 1);
      c.text(since, badge, 11.5f, P.text2, Weight::Normal, Align::Centre, false);
      if (look.hits) hit(*look.hits, box, HIT_ABILITY + k);
    } else {
      c.text(tx(k < 2 ? "studio.ability.none_brek" : "studio.ability.hidden_note"), Rect{r.x + 94, y, r.w - 120, 38},
             13.5f, P.faint, Weight::Normal, Align::Leading, false);
    }
    // The hidden slot has an id of its own, registered although no ability is there, so its box
    // can still be pointed at.
    if (k == 2 && look.hits) hit(*look.hits, box, HIT_ABILITY_HIDDEN);
  }
}

// Empty lists are kept, because the position in the result is what ties a list to its row in
// kMatchRows.
MatchLists match_lists(const VaskSpecies& s) {
  MatchLists out;
  for (const MatchRow& row : kMatchRows) out.push_back(matchups(s, row.want));
  return out;
}

// Counts lines by the wrap rule draw_match_card uses. With x0 0, x1 100 and three chips 40 wide,
// the first two reach 92 and the third would reach 138, so the answer is 2. A chip wider than the
// room stays alone on its line instead of wrapping for ever. An empty list still counts as 1, so
// callers skip those first.
int chip_lines(Canvas& c, const std::vector<int>& types, float x0, float x1) {
  int lines = 1;
  float x = x0;
  for (int t : types) {
    const float w = chip_width(c, t, 12);
    if (x + w + 6 > x1 && x > x0) {
      ++lines;
      x = x0;
    }
    x += w + 6;
  }
  return lines;
}

// Only rows that have chips count towards the label column, so a long label of an absent row
// doesn't push the chips to the right.
float match_label_w(Canvas& c, const MatchLists& lists) {
  float lw = 100;
  for (size_t k = 0; k < lists.size() && k < std::size(kMatchRows); ++k) {
    if (!lists[k].empty()) lw = std::max(lw, c.text_width(tx(kMatchRows[k].key), 13, Weight::Normal) + 14);
  }
  return lw;
}

// The card's height for a width w, with the same margins as the drawing but taken from x 0. Two
// lists of one and two lines give 48 + 36 + 66 = 150.
float match_height(Canvas& c, const MatchLists& lists, float w) {
  const float lw = match_label_w(c, lists);
  float h = 48;
  for (const std::vector<int>& list : lists) {
    if (!list.empty()) h += float(chip_lines(c, list, lw + 16, w - 14)) * 30 + 6;
  }
  return h;
}

void draw_match_card(Canvas& c, const PageLook& look, Rect r, const Entry& e, const MatchLists& lists) {
  const Palette& P = *look.pal;
  std::u16string note = type_name(e.s.types[0]);
  // A species with a single type has it in both slots, so the second name is added only when it
  // differs.
  if (e.s.types[1] != e.s.types[0]) note += u" \u00B7 " + type_name(e.s.types[1]);
  card(c, P, r, tx("studio.card.matchups"), note);
  const float lw = match_label_w(c, lists);
  const float x_start = r.x + 16 + lw, x_end = r.x + r.w - 14;
  float y = r.y + 40;
  for (size_t k = 0; k < lists.size() && k < std::size(kMatchRows); ++k) {
    if (lists[k].empty()) continue;
    c.text(tx(kMatchRows[k].key), Rect{r.x + 16, y, lw, 24}, 13, P.mute, Weight::Medium, Align::Leading, false);
    float x = x_start, chip_y = y + 1;
    for (int t : lists[k]) {
      const float w = chip_width(c, t, 12);
      if (x + w + 6 > x_end && x > x_start) {
        x = x_start;
        chip_y += 30;
      }
      // Nothing in this loop moves x on, so the wrap depends on type_chip advancing it by the same
      // w + 6 that chip_lines counts.
      type_chip(c, look, t, x, chip_y, 12, 22, HIT_MATCH + t);
    }
    y += float(chip_lines(c, lists[k], x_start, x_end)) * 30 + 6;
  }
}

void method_label(Canvas& c, const PageLook& look, int kind, int param, float x, float y, int id, bool centre, bool lit,
                  float maxw) {
  const Palette& P = *look.pal;
  const std::u16string s = evo_method(kind, param);
  const bool link = is_link(kind);
  const float icon = link ? 17 : 0;
  const float w = c.text_width(s, 11.5f, Weight::Normal) + icon + 2;
  const Colour colour = link && look.hover == id ? P.text : lit ? P.accent2 : P.text2;
  // A maxw of 0 turns wrapping off. Text that is too wide is set in a box of exactly maxw, 36 tall
  // and without its icon, and the whole box becomes the click area.
  if (maxw > 0 && w > maxw) {
    const float xl = centre ? x - maxw / 2 : x;
    const Rect box{xl, y - 15, maxw, 36};
    c.text(s, box, 11.5f, colour, Weight::Normal, Align::Centre, true);
    if (link && id >= 0 && look.hits) hit(*look.hits, box, id);
    return;
  }
  const float xl = centre ? x - w / 2 : x;
  if (method_is_item(kind)) {
    draw_symbol(c, look, kEditorItem, xl, y + 3, 13, colour);
  } else if (method_is_friend(kind)) {
    c.text(u"\u2665", Rect{xl, y, 14, 20}, 10.5f, colour, Weight::Normal, Align::Leading, false);
  }
  c.text(s, Rect{xl + icon, y, w - icon + 4, 20}, 11.5f, colour, Weight::Normal, Align::Leading, false);
  // An id of -1 draws the label without a click area; draw_evo_card passes it when the ids run
  // out.
  if (link && id >= 0 && look.hits) hit(*look.hits, Rect{xl - 3, y - 2, w + 6, 22}, id);
}

void method_chip(Canvas& c, const PageLook& look, int kind, int param, float cx, float y0, int id, bool lit) {
  const Palette& P = *look.pal;
  const std::u16string s = method_text(kind, param, true);
  const bool link = is_link(kind);
  const float icon = link ? 17 : 0;
  const float w = c.text_width(s, 11.5f, Weight::Normal) + icon + 20;
  const Rect chip{cx - w / 2, y0 - 11, w, 22};
  const bool hovered = link && look.hover == id;
  // The card colour goes first to cover the arrow line that was drawn just before, and the lit
  // tint is laid over it.
  c.round_fill(chip, 11, P.card);
  if (lit) c.round_fill(chip, 11, P.accent_bg);
  c.round_line(chip, 11, hovered || lit ? P.accent_line : P.line2, 1);
  const Colour ink = hovered ? P.text : lit ? P.accent2 : P.text2;
  if (method_is_friend(kind)) {
    // Among the friend kinds, 2 shows a sun and 3 a moon; the rest share the heart.
    c.text(kind == 2   ? u"\u2600"
           : kind == 3 ? u"\u263E"
                       : u"\u2665",
           Rect{chip.x + 8, chip.y, 14, 22}, 11, ink, Weight::Normal, Align::Leading, false);
  } else if (method_is_item(kind)) {
    draw_symbol(c, look, kEditorItem, chip.x + 9, chip.y + 4, 13, ink);
  }
  c.text(s, Rect{chip.x + 10 + icon, chip.y, w - 10 - icon, 22}, 11.5f, ink, Weight::Normal, Align::Leading, false);
  if (link && id >= 0 && look.hits) hit(*look.hits, chip, id);
}

namespace {

// The page's width as the form strip counts it: always less the rail and the list, also
// when the list is hidden.
float page_width(float client_w) { return std::max(200.0f, client_w - 56 - 236); }

}  // namespace

// A tile is 48 wide with a gap of 8, and the added 8 makes up for the last tile needing no gap. A
// client width of 1000 gives a page of 708, then 628 / 56, so 11 tiles.
int forms_per_line(float client_w) { return std::max(1, int((page_width(client_w) - 56 - 32 + 8) / 56)); }

// Returns a borrowed pointer: g.form_mugs owns the bitmap and lets go of it when the forms change,
// so callers must not keep it. Null means a bad index or no usable picture.
const Bitmap* form_mug_bitmap(Canvas& c, int i) {
  // The cache is emptied when the forms' serial or their number changes. This has to come before
  // the index check, since that tests g.forms and the slot is then taken from g.form_mugs.
  if (g.form_mugs_serial != g.forms_serial || g.form_mugs.size() != g.forms.size()) {
    g.form_mugs.assign(g.forms.size(), nullptr);
    g.form_mugs_serial = g.forms_serial;
  }
  if (i < 0 || size_t(i) >= g.forms.size()) return nullptr;
  const FormCard& f = g.forms[size_t(i)];
  std::shared_ptr<Bitmap>& bmp = g.form_mugs[size_t(i)];
  // A picture is built only if its buffer holds exactly four bytes a pixel, so 40 by 40 needs
  // 6400. Otherwise the slot stays empty and is tried again on the next call.
  if (!bmp && f.mug_w > 0 && f.mug_h > 0 && f.mug.size() == size_t(f.mug_w) * size_t(f.mug_h) * 4) {
    bmp = c.make_bitmap(f.mug.data(), f.mug_w, f.mug_h);
  }
  return bmp.get();
}

void draw_forms_card(Canvas& c, const PageLook& look, Rect r, const Entry& e, float client_w) {
  const Palette& P = *look.pal;
  card(c, P, r, tx("studio.card.forms"), tx(e.index == kQuellox ? "studio.form.quellox.note" : "studio.form.hint"));
  const int per = forms_per_line(client_w);
  for (size_t i = 0; i < g.forms.size(); ++i) {
    const FormCard& f = g.forms[i];
    // Tiles run by rows at a pitch of 56 by 74. With 11 per line, form 12 lands in column 1 of row
    // 1. The count comes from client_w, not from the card's width.
    const float x = r.x + 16 + float(int(i) % per) * 56, y = r.y + 40 + float(int(i) / per) * 74;
    const Rect tile{x, y, 48, 48};
    const bool current = int(i) == g.form;
    const int id = HIT_FORM + int(i);
    if (current) {
      c.round_line(Rect{x + 0.25f, y + 0.25f, 47.5f, 47.5f}, 9, P.accent, 1.5f);
    } else if (look.hover == id && f.available) {
      c.round_fill(tile, 9, P.hover);
    } else {
      c.round_line(tile, 9, P.line, 1);
    }
    if (const Bitmap* bmp = form_mug_bitmap(c, int(i))) {
      if (f.available) {
        draw_mug(c, bmp, x + 4, y + 4, 40);
      } else {
        fill_rounded_picture(c, bmp, x + 4, y + 4, 40, 8, 0.3f);
      }
    }
    c.text(f.label, Rect{x - 12, y + 51, 72, 18}, 11,
           current       ? P.text
           : f.available ? P.mute
                         : P.faint,
           current ? Weight::SemiBold : Weight::Normal, Align::Centre, false);
    // The click area is 68 tall to take in the label. The current form and unavailable ones get
    // none, and ids past HIT_FORM_END are not registered, so they can't be taken for another
    // control.
    if (f.available && !current && look.hits && id <= HIT_FORM_END) hit(*look.hits, Rect{x, y, 48, 68}, id);
  }
}

void draw_evo_card(Canvas& c, const PageLook& look, Rect r, const Entry& e) {
  const Palette& P = *look.pal;
  const std::vector<EvoStep> fam = evolution_family(e.index);
  std::u16string line;
  if (!fam.empty()) {
    if (const Entry* first = evo_member(fam[0].index)) line = tx("studio.evo.line", {{"name", first->name}});
  }
  card(c, P, r, tx("studio.card.evolution"), fam.size() >= 2 ? tx("studio.evo.hint", {{"line", line}}) : u"");
  if (fam.size() < 2) {
    c.text(tx("studio.evo.none"), Rect{r.x + 16, r.y + 40, r.w - 32, 26}, 13.5f, P.mute, Weight::Normal, Align::Leading,
           false);
    return;
  }
  // Stays -1 when the family doesn't contain this entry; evo_plan is given that value as it is.
  int cur = -1;
  for (size_t k = 0; k < fam.size(); ++k) {
    if (fam[k].index == e.index) cur = int(k);
  }
  const EvoPlan plan = evo_plan(c, fam, cur, r.x + 16, r.y + 46, r.w - 32);
  // Two passes, faint first, so that lit segments lie on top where they share a stretch with unlit
  // ones.
  for (bool lit : {false, true}) {
    for (const EvoSeg& s : plan.segs) {
      if (s.lit == lit) c.line(s.x0, s.y0, s.x1, s.y1, lit ? P.accent : P.faint, 1.5f);
    }
  }
  for (const EvoArrow& a : plan.arrows) {
    const Colour ink = a.lit ? P.accent : P.faint;
    if (a.style == 1) {
      // The elbow: a cubic curve, drawn as a fine polyline.
      Point pts[17];
      const Point p0{a.x0, a.y0}, p1{a.x0, a.y0 + 0.8f * (a.y1 - a.y0)}, p2{a.x0 + 0.35f * (a.x1 - a.x0), a.y1},
          p3{a.x1, a.y1};
      // Sixteen steps give 17 points, and t of 0 and 1 hit both ends exactly, so the arrowhead
      // meets the curve. From (0, 0) to (100, 100) the middle point is about (25.6, 80): the curve
      // drops first and then turns right.
      for (int k = 0; k <= 16; ++k) {
        const float t = float(k) / 16, u = 1 - t;
        pts[k] = Point{u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                       u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
      }
      c.stroke_polyline(pts, 17, false, ink, 1.5f);
    } else {
      c.line(a.x0, a.y0, a.x1, a.y1, ink, 1.5f);
    }
    // The head always points right, which suits the elbow too, because its last control point is
    // level with its end.
    c.line(a.x1 - 6, a.y1 - 5, a.x1, a.y1, ink, 1.5f);
    c.line(a.x1 - 6, a.y1 + 5, a.x1, a.y1, ink, 1.5f);
    // An arrow whose index names no family member keeps its line but gets no label.
    if (a.i < 0 || size_t(a.i) >= fam.size()) continue;
    const EvoStep& s = fam[size_t(a.i)];
    const int id = HIT_EVO_METHOD + a.i <= HIT_EVO_METHOD_END ? HIT_EVO_METHOD + a.i : -1;
    if (a.style == 0) {
      method_label(c, look, s.kind, s.param, (a.x0 + a.x1) / 2, a.y0 - 24, id, true, a.lit, a.label_w);
    } else if (a.style == 1) {
      method_label(c, look, s.kind, s.param, a.x0 + 12, a.y0 + 0.3f * (a.y1 - a.y0) - 9, id, false, a.lit, 0);
    } else {
      method_chip(c, look, s.kind, s.param, (a.x0 + a.x1) / 2, a.y0, id, a.lit);
    }
  }
  // Nodes come after all lines and labels, so their boxes cover whatever runs under them.
  for (const EvoNode& n : plan.nodes) {
    const Entry* m = evo_member(fam[size_t(n.i)].index);
    if (!m) continue;
    const bool current = m->index == e.index;
    const int id = HIT_EVO + n.i;
    c.round_fill(n.r, 10, current ? P.accent_bg : P.card2);
    c.round_line(n.r, 10, current || look.hover == id ? P.accent_line : P.line, 1);
    // The subtraction turns the pointer into an index, which holds only while evo_member returns
    // entries that live inside g.all.
    draw_mug(c, entry_mug(c, int(m - g.all.data())), n.r.x + 8, n.r.y + 8, 42);
    c.text(m->name, Rect{n.r.x + 62, n.r.y + 9, n.r.w - 66, 20}, 13.5f, P.text, Weight::SemiBold, Align::Leading,
           false);
    {
      const TextStyle figures(true, 0);
      c.text(n.sub, Rect{n.r.x + 62, n.r.y + 30, n.r.w - 66, 18}, 11.5f, P.mute, Weight::Normal, Align::Leading, false);
    }
    if (!current && look.hits && id <= HIT_EVO_END) hit(*look.hits, n.r, id);
  }
}

}  // namespace studio
