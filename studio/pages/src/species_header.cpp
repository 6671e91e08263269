// The species header, the type chips and the era row.
#include "studio/species_header.h"

#include <math.h>

#include <algorithm>
#include <cstdio>

#include "studio/cry.h"
#include "studio/lang.h"
#include "studio/preview.h"
#include "studio/search_rows.h"
#include "studio/species_data.h"

namespace studio {
namespace {

// Draws the top of a species page on a Canvas, recording a hit rectangle for its clickable parts
// whenever look.hits is set. draw_header builds two text rows from left to right with a running x,
// so each item's place follows from the measured widths before it, and whatever no longer fits
// moves or is dropped. It then passes the era and tab held in the global g to the two row
// painters. Text must be measured in the size, weight and style it is drawn in, or its neighbours
// drift.
constexpr uint32_t kTypeDots[18] = {0xA8A77A, 0xC22E28, 0xA98FF3, 0xA33EA1, 0xE2BF65, 0xB6A136,
                                    0xA6B91A, 0x735797, 0xB7B7CE, 0x68A090, 0xEE8130, 0x6390F0,
                                    0x7AC74C, 0xF7D02C, 0xF95587, 0x96D9D6, 0x6F35FC, 0x705746};

// The box is one line high and starts m.baseline above base, so texts of different sizes given the
// same base line up.
void text_base(Canvas& c, std::u16string_view s, float x, float base, float w, float size, Colour colour,
               Weight weight) {
  const LineMetric m = c.line_metric(size, weight);
  c.text(s, Rect{x, base - m.baseline, w, m.height}, size, colour, weight, Align::Leading, false);
}

// Counterpart of text_base for text centred in a taller box. With a baseline of 12 in a line of 16
// and h 26, the box starts 12 + 5 = 17 above base.
float box_top_for_base(Canvas& c, float base, float h, float size, Weight weight) {
  const LineMetric m = c.line_metric(size, weight);
  return base - (m.baseline + (h - m.height) * 0.5f);
}

std::u16string type_label(int type) {
  char key[32];
  snprintf(key, sizeof key, "studio.type.%d", type);
  return tx(key);
}

}  // namespace

// A type outside 0 to 17 takes the first colour instead of reading past the table.
Colour type_dot(int type) { return rgb(kTypeDots[type >= 0 && type < 18 ? type : 0]); }

// The extra width must match type_chip's layout. Large: 12 padding, 9 of dot and a 6 gap start the
// label at 27, and 7 follow it, 34 in all; small: 9 + 8 + 6 + 5 = 28.
float chip_width(Canvas& c, int type, float size) {
  return c.text_width(type_label(type), size, Weight::Medium) + (size > 12.5f ? 34 : 28);
}

// Moves x past the chip and a gap of 6, so successive calls set chips side by side. A negative id
// stands for the type's own hit id.
void type_chip(Canvas& c, const PageLook& look, int type, float& x, float y, float size, float h, int id) {
  const Palette& P = *look.pal;
  if (id < 0) id = HIT_TYPE + type;
  const bool large = size > 12.5f;
  const float w = chip_width(c, type, size), pad = large ? 12 : 9, radius = large ? 4.5f : 4;
  const Rect r{x, y, w, h};
  c.round_fill(r, h / 2, large ? P.card : P.card2);
  c.round_line(r, h / 2, look.hover == id ? P.accent_line : P.line2, 1);
  c.round_fill(Rect{x + pad, y + h / 2 - radius, 2 * radius, 2 * radius}, radius, type_dot(type));
  const float lx = pad + 2 * radius + 6;
  c.text(type_label(type), Rect{x + lx, y, w - lx, h}, size, P.text, Weight::Medium, Align::Leading, false);
  if (look.hits) hit(*look.hits, r, id);
  x += w + 6;
}

std::vector<EraOpt> era_options(int era) {
  std::vector<EraOpt> out;
  out.push_back({tx("studio.era.gen3_brekkaton"), era == 0, false});
  for (int gen = kEraFirstGen; gen < kEraFirstGen + kEraGens; ++gen) {
    // A generation is lit when era is its number less 3, so era 3 lights 6. prev_on marks the one
    // after it, which gives the lit, spelled-out generation a separator on both sides.
    const bool on = era == gen - 3, prev_on = era == gen - 4 && gen > kEraFirstGen;
    const std::u16string n = widen(std::to_string(gen));
    out.push_back({on ? tx("studio.era.gen", {{"n", n}}) : n, on, gen == kEraFirstGen || on || prev_on});
  }
  out.push_back({tx("studio.era.wayfarer"), false, true});
  out.push_back({tx("studio.era.annals_prime"), false, false});
  out.push_back({tx("studio.era.annals_city"), false, false});
  return out;
}

void draw_era_row(Canvas& c, const PageLook& look, float x0, float ey, float right, int era) {
  const Palette& P = *look.pal;
  float ex;
  {
    // The letter spacing covers both drawing and measuring the label; the block ends it before the
    // options are measured.
    const TextStyle spaced(false, 0.17f);
    const std::u16string label = tx("studio.era.label");
    c.text(label, Rect{x0, ey, 80, 30}, 11, P.mute, Weight::SemiBold, Align::Leading, false);
    ex = x0 + c.text_width(label, 11, Weight::SemiBold) + 18;
  }
  std::vector<EraOpt> opts = era_options(era);
  // Fills bws and returns the frame's width. The 2 after each box and the 5 per separator must
  // equal the steps sx takes below.
  const auto width_of = [&](const std::vector<EraOpt>& list, std::vector<float>& bws) {
    bws.clear();
    float w = 4;
    for (const EraOpt& o : list) {
      bws.push_back(std::max(26.0f, c.text_width(o.s, 12.5f, o.on ? Weight::SemiBold : Weight::Normal) + 16));
      w += bws.back() + 2 + (o.sep_before ? 5 : 0);
    }
    return w;
  };
  std::vector<float> bws;
  float w = width_of(opts, bws);
  if (ex + w > right) {
    // Too wide: keep the first seven and measure again, since bws must match opts one to one.
    // Cutting from the end leaves the kept options' HIT_ERA offsets unchanged.
    opts.resize(7);
    w = width_of(opts, bws);
  }
  c.round_fill(Rect{ex, ey, w, 30}, 8, P.bg);
  c.round_line(Rect{ex, ey, w, 30}, 8, P.line2, 1);
  float sx = ex + 2;
  for (size_t k = 0; k < opts.size(); ++k) {
    const EraOpt& o = opts[k];
    if (o.sep_before) {
      c.fill(Rect{sx + 1, ey + 6, 1, 18}, P.line2);
      sx += 5;
    }
    const Rect box{sx, ey + 3, bws[k], 24};
    if (o.on) {
      c.round_fill(box, 6, P.accent_bg);
      c.round_line(box, 6, P.accent_line, 1);
      c.text(o.s, box, 12.5f, P.accent2, Weight::SemiBold, Align::Centre, false);
    } else {
      c.text(o.s, box, 12.5f, alpha(P.faint, 0.85f), Weight::Normal, Align::Centre, false);
      if (look.hits) hit(*look.hits, box, HIT_ERA + int(k));
    }
    sx += bws[k] + 2;
  }
  c.text(tx("studio.era.note"), Rect{ex + w + 14, ey, right - (ex + w + 14), 30}, 12, P.mute, Weight::Normal,
         Align::Leading, false);
}

void draw_tab_row(Canvas& c, const PageLook& look, float x0, float ty, float w, int tab) {
  const Palette& P = *look.pal;
  float tx0 = x0;
  // i is the tab's number, not its place in the row, so changing the display order leaves the hit
  // ids alone.
  for (int i : kTabOrder) {
    const std::u16string s = tx(kTabs[i]);
    const bool active = tab == i;
    const Weight weight = active ? Weight::Medium : Weight::Normal;
    const float tw = c.text_width(s, 14, weight);
    c.text(s, Rect{tx0, ty, tw + 2, 36}, 14, active || look.hover == HIT_TAB + i ? P.text : P.mute, weight,
           Align::Leading, false);
    if (active) c.fill(Rect{tx0, ty + 35, tw, 2}, P.accent);
    if (look.hits) hit(*look.hits, Rect{tx0 - 6, ty, tw + 12, 38}, HIT_TAB + i);
    tx0 += tw + 24;
  }
  c.fill(Rect{x0, ty + 37, w - 56, 1}, P.line);
}

void draw_header(Canvas& c, const PageLook& look, Rect pg, float hero_y, float era_y, float tabs_y, const Entry& e) {
  const Palette& P = *look.pal;
  const float x0 = pg.x + 28, right = pg.x + pg.w - 28;
  const float scale = c.scale();
  // 1. The glow.
  const Colour tint = type_dot(e.s.types[0]);
  // The top is held inside the page, and the height is reckoned from it so that the lower edge
  // stays at hero_y + 218.
  const float top = std::max(hero_y - 22, pg.y);
  c.radial_fill(Rect{pg.x, top, pg.w, hero_y + 218 - top}, Point{pg.x + 0.18f * pg.w, hero_y - 62}, 900, 260,
                Colour{tint.r, tint.g, tint.b, P.dark ? 0.08f : 0.06f}, Colour{tint.r, tint.g, tint.b, 0});
  // 2. The mug shot, at a whole multiple of its pixels and on device pixels.
  const float ms = mug_size(76, scale);
  const Bitmap* pic = nullptr;
  // g.mugs comes first; otherwise by_index turns the species index into the list position
  // entry_mug takes. If neither gives a picture, only the frame is drawn.
  if (!g.mugs.empty()) {
    pic = pic_bitmap(c, g.mugs[0]);
  } else {
    const auto it = g.by_index.find(e.index);
    if (it != g.by_index.end()) pic = entry_mug(c, it->second);
  }
  // At scale 1.5 an x0 of 101 becomes 151.5, rounds to device pixel 152 and returns as 101.33.
  const float mx = roundf(x0 * scale) / scale, my = roundf((hero_y + (76 - ms) * 0.5f) * scale) / scale;
  if (pic) c.fill_rounded_picture(*pic, mx, my, ms, 12, 1);
  c.round_line(Rect{mx, my, ms, ms}, 12, P.line, 1);
  // 3. The name and 4. its type chips.
  const float nx = x0 + ms + 18, name_base = hero_y + 34;
  text_base(c, e.name, nx, name_base, right - nx, 30, P.text, Weight::Bold);
  float x = nx + c.text_width(e.name, 30, Weight::Bold) + 14;
  const float chip_y = box_top_for_base(c, name_base, 26, 13, Weight::Medium);
  type_chip(c, look, e.s.types[0], x, chip_y, 13, 26, -1);
  // Two equal types get a single chip.
  if (e.s.types[1] != e.s.types[0]) type_chip(c, look, e.s.types[1], x, chip_y, 13, 26, -1);
  const float chips_end = x;
  // 5. The info row.
  const float iy = hero_y + 50, ib = iy + 17;
  const std::u16string category = tx("studio.page.category", {{"category", e.category}});
  text_base(c, category, nx, ib, 300, 14, P.text2, Weight::Normal);
  x = nx + c.text_width(category, 14, Weight::Normal) + 10;
  text_base(c, u"\u00B7", x, ib, 10, 14, P.faint, Weight::Normal);
  x += 16;
  {
    const TextStyle figures(true, 0);
    const std::u16string number = tx("studio.page.kiv", {{"national", number3(e.s.national_kiv)}});
    const std::u16string label = tx("studio.page.kiv_label");
    const float dnw = c.text_width(number, 13, Weight::Bold);
    // 26 is 9 before the number, 6 between number and label, and 11 after.
    const float dw = c.text_width(label, 11.5f, Weight::Normal) + dnw + 26;
    c.round_line(Rect{x, iy, dw, 24}, 7, P.line2, 1);
    text_base(c, number, x + 9, ib, dw, 13, P.text, Weight::Bold);
    text_base(c, label, x + 9 + dnw + 6, ib, dw, 11.5f, P.mute, Weight::Normal);
    x += dw + 10;
  }
  text_base(c, u"\u00B7", x, ib, 10, 14, P.faint, Weight::Normal);
  x += 16;
  char inches[8], pounds[16];
  // Height is packed as feet * 100 + inches, so 507 gives 5 and 07; weight is in tenths, so 152
  // gives 15.2.
  snprintf(inches, sizeof inches, "%02d", e.s.height % 100);
  snprintf(pounds, sizeof pounds, "%d.%d", e.s.weight / 10, e.s.weight % 10);
  const std::u16string meas =
      tx("studio.page.measure", {{"height", tx("studio.page.height", {{"feet", widen(std::to_string(e.s.height / 100))},
                                                                      {"inches", widen(inches)}})},
                                 {"weight", tx("studio.page.weight", {{"pounds", widen(pounds)}})}});
  const float mw = c.text_width(meas, 14, Weight::Normal);
  const std::u16string cm = tx("studio.page.create_mod");
  const float w1 = c.text_width(cm, 13, Weight::Normal) + 26;
  // With right 800 and w1 120, the create-mod button keeps its place while the measurements end by
  // 664. Past that they may run on to 800, and the button moves up if chips_end is at most 672,
  // else it is left out.
  const bool narrow_row = x + mw + 4 > right - w1 - 12;
  const float info_right = narrow_row ? right : right - w1 - 12;
  const bool mod_up = narrow_row && right - (chips_end + 8) >= w1;
  const bool mod_shown = !narrow_row || mod_up;
  text_base(c, meas, x, ib, std::max(10.0f, info_right - x), 14, P.text2, Weight::Normal);
  // 6. The cry buttons.
  const std::u16string cry = tx("studio.cries.cry"), faint = tx("studio.cries.faint");
  const float b1 = c.text_width(cry, 13, Weight::Normal) + 40, b2 = c.text_width(faint, 13, Weight::Normal) + 40;
  const float need = b1 + 16 + 8 + b2;
  float bx = x + mw + 10, by = iy;
  bool dot = true;
  // need counts 16 for the dot and 8 between the buttons. When the info row lacks that room, they
  // follow the last chip instead, without a dot.
  if (bx + need > info_right) by = chip_y, bx = chips_end + 4, dot = false;
  const float limit = mod_up ? right - (12 + w1) : right;
  const bool cries_kept = !(bx + need - 16 > limit);
  if (cries_kept && cry_for(e.index)) {
    if (dot) {
      text_base(c, u"\u00B7", bx, ib, 10, 14, P.faint, Weight::Normal);
      bx += 16;
    }
    for (int k = 0; k < 2; ++k) {
      const float b = k ? b2 : b1;
      const int id = k ? HIT_CRY_FAINT : HIT_CRY;
      const bool hovered = look.hover == id;
      const Rect r{bx, by, b, 24};
      if (hovered) c.round_fill(r, 7, P.hover);
      c.round_line(r, 7, hovered ? P.accent_line : P.line2, 1);
      const Point tri[3] = {{bx + 11.8f, by + 8}, {bx + 19, by + 12}, {bx + 11.8f, by + 16}};
      c.fill_polygon(tri, 3, hovered ? P.accent2 : P.text2);
      c.text(k ? faint : cry, Rect{bx + 27, by, b - 30, 24}, 13, hovered ? P.text : P.text2, Weight::Normal,
             Align::Leading, false);
      if (look.hits) hit(*look.hits, r, id);
      bx += b + 8;
    }
  }
  // 7. The create-mod button.
  if (mod_shown) {
    const Rect r{right - w1, mod_up ? hero_y - 4 : hero_y + 23, w1, 30};
    c.round_line(r, 7, alpha(P.line2, 0.6f), 1);
    c.text(cm, r, 13, P.faint, Weight::Normal, Align::Centre, false);
    if (look.hits) hit(*look.hits, r, HIT_CREATE_MOD);
  }
  // 8. The era row and 9. the tabs.
  draw_era_row(c, look, x0, era_y, right, g.era);
  draw_tab_row(c, look, x0, tabs_y, pg.w, g.tab);
}

}  // namespace studio
