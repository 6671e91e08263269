/*
 * Draws a fixed page and a card above it through plain canvas calls, with positions worked out
 * from loop counters so that repeated runs lay out the same. The faces have to be made first, on
 * the canvas that will draw them, and are then handed to the page by reference. The page paints
 * from back to front: background, header, cards, clipped list, mug shots and stage. The hover card
 * is a separate call, meant to come after the page because it lies over the list.
 */
#include "support/studio_sample_page.h"

#include <stdio.h>

#include <string>

#include "studio/draw.h"

namespace vask_test {

using namespace studio;

std::vector<uint8_t> sample_face(int seed) {
  std::vector<uint8_t> rgba(42 * 42 * 4);
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 42; ++x) {
      uint8_t* p = &rgba[size_t(y * 42 + x) * 4];
      // Red wraps past 255 for larger seeds, which is harmless to the pattern: a step across still
      // changes it by 6, and a step down changes green by 6.
      p[0] = uint8_t(x * 6 + seed), p[1] = uint8_t(y * 6), p[2] = uint8_t((x * 7 + y * 13 + seed * 31) & 0xFF),
      p[3] = 255;
    }
  return rgba;
}

// Three cards to a row, 12 apart: card 4 is in column 1 of row 1, at 236, 204.
Rect sample_card(int i) { return Rect{24 + float(i % 3) * 212, 72 + float(i / 3) * 132, 200, 120}; }
Rect sample_stage() { return Rect{680, 72, 656, 420}; }
Rect sample_page_area() { return Rect{0, 56, kSamplePageW, kSamplePageH - 56}; }

std::vector<std::unique_ptr<Bitmap>> sample_faces(Canvas& canvas) {
  std::vector<std::unique_ptr<Bitmap>> faces;
  for (int i = 0; i < 40; ++i) {
    const std::vector<uint8_t> rgba = sample_face(i);
    // The pixels last only for this pass, so the canvas must be done with them when make_bitmap
    // returns. A null result is kept, so that index and seed still match.
    faces.push_back(canvas.make_bitmap(rgba.data(), 42, 42));
  }
  return faces;
}

void draw_sample_page(Canvas& c, const Palette& pal, const std::vector<std::unique_ptr<Bitmap>>& faces) {
  c.fill(Rect{0, 0, kSamplePageW, kSamplePageH}, pal.bg);
  // Header.
  c.fill(Rect{0, 0, kSamplePageW, 56}, pal.panel);
  c.fill(Rect{0, 55, kSamplePageW, 1}, pal.line);
  c.text(u"Velmaris Studio", Rect{56, 0, 300, 56}, 16, pal.text, Weight::SemiBold, Align::Leading, false);
  magnifier(c, 420, 18, 20, pal.mute);
  c.round_fill(Rect{448, 12, 360, 32}, 8, pal.chip);
  c.text(u"Search species, moves and items", Rect{460, 12, 340, 32}, 13, pal.faint, Weight::Normal, Align::Leading,
         false);
  draw_gear(c, 1320, 16, 24, pal.text2);
  // Six cards: a title and figures along the top, a bar along the bottom; the centre stays clear.
  for (int i = 0; i < 6; ++i) {
    const Rect r = sample_card(i);
    c.round_fill(r, 10, pal.card);
    c.round_line(r, 10, pal.line2, 1);
    {
      // The inner braces end this style before the figures are drawn, keeping the wide tracking to
      // the title.
      TextStyle spaced(false, 0.12f);
      c.text(u"BASE STATS", Rect{r.x + 14, r.y + 8, 120, 18}, 11, pal.mute, Weight::SemiBold, Align::Leading, false);
    }
    TextStyle figures(true, 0);
    c.text(std::u16string(u"HP ") + char16_t(u'0' + i) + u"45  Atk 1" + char16_t(u'0' + i) + u"0",
           Rect{r.x + 14, r.y + 26, 172, 18}, 12, pal.text, Weight::Normal, Align::Leading, false);
    c.fill(Rect{r.x + 14, r.y + r.h - 18, 120 + float(i) * 8, 6}, pal.accent);
  }
  // Fifty list rows in a scrolled list below the cards.
  c.push_clip(Rect{24, 340, 624, 480});
  for (int i = 0; i < 50; ++i) {
    const float y = 340 + float(i) * 24;
    if (i % 2) c.fill(Rect{24, y, 624, 24}, pal.panel2);
    char number[16];
    snprintf(number, sizeof number, "#%03d", i + 1);
    TextStyle figures(true, 0);
    // The row numbers run from 1 to 50, so the text is always four characters, "#001" to "#050",
    // and the range leaves out the terminator.
    c.text(std::u16string(number, number + 4), Rect{32, y, 48, 24}, 12, pal.mute, Weight::Normal, Align::Trailing,
           false);
    c.text(u"Species name number " + std::u16string(1, char16_t(u'A' + i % 26)), Rect{92, y, 400, 24}, 13, pal.text,
           Weight::Normal, Align::Leading, false);
  }
  c.pop_clip();
  // Forty mug shots in a strip along the bottom of the stage side.
  for (int i = 0; i < 40; ++i) {
    const float x = 680 + float(i % 10) * 64, y = 520 + float(i / 10) * 64;
    // A shorter list of faces leaves the rest of the strip empty.
    if (size_t(i) < faces.size()) draw_mug(c, faces[size_t(i)].get(), x, y, 42);
  }
  stage_backdrop(c, pal, sample_stage(), false);
}

Rect draw_sample_top(Canvas& c, const Palette& pal) {
  const Rect r{300, 400, 260, 120};
  c.round_fill(r, 10, pal.card2);
  c.round_line(r, 10, pal.line2, 1);
  c.text(u"Hover card", Rect{r.x + 12, r.y + 8, r.w - 24, 20}, 13, pal.text, Weight::SemiBold, Align::Leading, false);
  c.para(u"A few lines of text that wrap inside the card, as the hover cards do.", r.x + 12, r.y + 32, r.w - 24, 12,
         pal.text2);
  return r;
}

}  // namespace vask_test
