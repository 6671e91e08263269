// The drawing primitives, each a few canvas calls.
#include "studio/draw.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

#include "studio/lang.h"

namespace studio {
namespace {

// Indexed by the `editor` number of draw_symbol, whose 0 to 7 check must follow the size of this
// table. The digits in the file names are no index: entry 5 is 04-type.svg.
const char* const kSymbols[8] = {"01-vexlorn.svg", "02-move.svg", "06-item.svg",    "07-trainer.svg",
                                 "09-people.svg",  "04-type.svg", "03-ability.svg", "21-battle-swords.svg"};

// x0 is the flat side and x1 the tip, so x1 < x0 points the triangle left.
void tri(Canvas& c, float x0, float x1, float cy, float s, Colour colour) {
  const Point pts[3] = {{x0, cy - s / 2}, {x1, cy}, {x0, cy + s / 2}};
  c.fill_polygon(pts, 3, colour);
}

// t = 0 gives a and t = 1 gives b; the result is opaque whatever the alpha of the two.
Colour mix(Colour a, Colour b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

}  // namespace

// One state for the whole program, built on the first call; a change made through the reference
// stays for later callers.
TextStyleState& text_style() {
  static TextStyleState style;
  return style;
}

Colour alpha(Colour c, float factor) {
  c.a *= factor;
  return c;
}

std::string hex_colour(Colour c) {
  char buf[8];
  // The mask holds each channel to two digits, so `#`, six digits and the terminator fill buf
  // exactly. 0.5 gives 127.5, rounded to 128, written as 80.
  snprintf(buf, sizeof buf, "#%02X%02X%02X", unsigned(lroundf(c.r * 255)) & 0xFF, unsigned(lroundf(c.g * 255)) & 0xFF,
           unsigned(lroundf(c.b * 255)) & 0xFF);
  return buf;
}

// The multiple of 42 device pixels nearest to the box, but at least one, given back in page units.
// Box 50 at scale 2 is 100 pixels, about 2.4 multiples, so 2: 84 pixels, or 42 units. scale must
// not be 0.
float mug_size(float box, float scale) {
  const int n = int(floorf(box * scale / 42.0f + 0.5f));
  return 42.0f * float(std::max(n, 1)) / scale;
}

float mug_radius(float size) { return std::max(3.0f, 0.2f * size); }

void draw_mug(Canvas& c, const Bitmap* bmp, float x, float y, float box, float opacity) {
  if (!bmp) return;
  const float scale = c.scale();
  const float s = mug_size(box, scale);
  // The one-multiple minimum can exceed a small box. At scale 1, box 32 still takes 42 (limit
  // 42.88) and overhangs by 5 on each side; box 20 (limit 26.8) gets the picture fitted to the box
  // instead.
  if (s > 1.34f * box) {
    fill_rounded_picture(c, bmp, x, y, box, mug_radius(box), opacity);
    return;
  }
  const float o = (box - s) / 2;
  // The corner is rounded to a whole device pixel; a fraction there would undo the whole-pixel
  // size from mug_size.
  const float xs = roundf((x + o) * scale) / scale, ys = roundf((y + o) * scale) / scale;
  fill_rounded_picture(c, bmp, xs, ys, s, mug_radius(s), opacity);
}

void fill_rounded_picture(Canvas& c, const Bitmap* bmp, float x, float y, float size, float radius, float opacity) {
  if (!bmp) return;
  c.fill_rounded_picture(*bmp, x, y, size, radius, opacity);
}

// s is the full height, centred on cy. Any kind other than 0, 1 and 2 gets the mirror image of 2,
// triangle first and bar at the right.
void media_symbol(Canvas& c, int kind, float cx, float cy, float s, Colour colour) {
  const float top = cy - s / 2;
  switch (kind) {
    case 0: tri(c, cx - 0.4f * s, cx + 0.5f * s, cy, s, colour); break;
    case 1:
      c.fill(Rect{cx - 0.4f * s, top, 0.28f * s, s}, colour);
      c.fill(Rect{cx + 0.12f * s, top, 0.28f * s, s}, colour);
      break;
    case 2:
      c.fill(Rect{cx - 0.5f * s, top, 0.18f * s, s}, colour);
      tri(c, cx + 0.45f * s, cx - 0.25f * s, cy, s, colour);
      break;
    default:
      c.fill(Rect{cx + 0.32f * s, top, 0.18f * s, s}, colour);
      tri(c, cx - 0.45f * s, cx + 0.25f * s, cy, s, colour);
      break;
  }
}

// Laid out on a 24-unit grid scaled by u. Each of the eight teeth adds four points (root, tip,
// tip, root), which is why pts holds 32.
void draw_gear(Canvas& c, float x, float y, float size, Colour colour) {
  const float u = size / 24, cx = x + 12 * u, cy = y + 12 * u;
  const float pi = 3.1415927f;
  Point pts[32];
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * pi / 4;
    const float angles[4] = {a - 0.3f, a - 0.17f, a + 0.17f, a + 0.3f};
    const float radii[4] = {7.4f * u, 9.8f * u, 9.8f * u, 7.4f * u};
    for (int k = 0; k < 4; ++k)
      pts[i * 4 + k] = Point{cx + cosf(angles[k]) * radii[k], cy + sinf(angles[k]) * radii[k]};
  }
  c.fill_polygon(pts, 32, alpha(colour, 0.3f));
  c.stroke_polyline(pts, 32, true, colour, 2.2f * u);
  c.stroke_circle(cx, cy, 3 * u, colour, 2.2f * u);
}

void magnifier(Canvas& c, float x, float y, float s, Colour colour) {
  c.stroke_circle(x + 0.42f * s, y + 0.42f * s, 0.3f * s, colour, 1.4f);
  // The handle starts just outside the rim: along the diagonal the circle ends at 0.42 + 0.3 *
  // 0.707, about 0.63.
  c.line(x + 0.64f * s, y + 0.64f * s, x + 0.9f * s, y + 0.9f * s, colour, 1.6f);
}

void stage_backdrop(Canvas& c, const Palette& pal, Rect s, bool plain) {
  if (plain) {
    c.fill(s, Colour{127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1});
    return;
  }
  c.radial_fill(s, Point{s.x + 0.5f * s.w, s.y + 0.7f * s.h}, 0.7f * s.w, 0.5f * s.w, pal.stage_hi, pal.stage_lo);
}

// Path, size and substitutions all go into the key, so one icon in two colours makes two entries.
// The size counts by its whole part only.
std::u16string svg_key(const std::filesystem::path& file, float size, const Substitutions& subs) {
  std::u16string key = widen(file.string()) + u"|" + widen(std::to_string(int(size)));
  for (const auto& [find, replacement] : subs) key += u"|" + widen(find) + u">" + widen(replacement);
  return key;
}

void draw_svg(Canvas& c, const std::filesystem::path& file, const Substitutions& subs, float x, float y, float size) {
  const std::u16string key = svg_key(file, size, subs);
  // The file is read and rewritten only for a key the canvas doesn't hold yet; later draws go
  // straight to the stored picture. Substitutions run in order, each on the text left by the one
  // before.
  if (!c.has_svg(key)) {
    std::string text = load_text_file(file);
    for (const auto& [find, replacement] : subs)
      if (!find.empty()) replace_all(text, find, replacement);
    svg_fit(text);
    c.add_svg(key, text, size);
  }
  c.draw_svg(key, x, y);
}

void draw_o(Canvas& c, const PageLook& look, float x, float y, float size) {
  const bool dark = look.pal && look.pal->dark;
  draw_svg(c, look.ui_dir / "icons" / icon_file_big(dark), {{"#C8452E", "#8FA98A"}, {"#642217", "#485445"}}, x, y,
           size);
}

void draw_symbol(Canvas& c, const PageLook& look, int editor, float x, float y, float size, Colour colour) {
  // An editor number outside the table draws nothing.
  if (editor < 0 || editor > 7) return;
  draw_svg(c, look.ui_dir / "symbols" / kSymbols[editor], {{"currentColor", hex_colour(colour)}}, x, y, size);
}

// Laid out from its right edge; the returned left edge lets a row be built leftwards. right = 300
// covers 244 to 300 and returns 244.
float icon_button(Canvas& c, const PageLook& look, float right, float y, const char* icon, int id, bool active) {
  const float bx = right - 56;
  const Rect box{bx, y, 56, 32};
  const Palette& p = *look.pal;
  Colour fill = p.bg, outline = p.line2, colour = p.text2;
  if (active && look.hover == id) {
    fill = p.hover, colour = p.text;
  } else if (!active) {
    outline = mix(p.card, p.line2, 0.35f);
    colour = mix(p.card, p.text2, 0.35f);
  }
  c.round_fill(box, 8, fill);
  c.round_line(box, 8, outline, 1);
  // Centres the 20-unit icon in the 56 by 32 box: (56 - 20) / 2 = 18 and (32 - 20) / 2 = 6.
  draw_svg(c, look.ui_dir / "icons" / icon, {{"#FFFFFF", hex_colour(colour)}}, bx + 18, y + 6, 20);
  // An inactive button adds no area, so a click there finds whatever lies beneath.
  if (active && look.hits) hit(*look.hits, box, id);
  return bx;
}

}  // namespace studio
