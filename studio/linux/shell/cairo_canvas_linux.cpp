// The cairo and pango canvas.
#include "studio/linux/cairo_canvas.h"

#include <cairo.h>
#include <math.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "doredo/text.hpp"
#include "studio/lang.h"
#include "studio/linux/fonts.h"

namespace studio {
namespace {

// Turns the studio's drawing calls into cairo operations and its text into Pango layouts. A frame
// runs from begin(), which makes the context cr_, to end(), which flushes and drops it; drawing
// calls made outside a frame return without effect. Coordinates are in unscaled units that begin()
// maps to device pixels. Measuring calls such as text_width(), para_height() and text_rows() need
// no frame, since they shape through the context of fonts_. Gradients, font descriptions, laid-out
// lines, widths, metrics and SVGs are cached in the canvas across frames.
void source(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// Packs a colour into one integer as red, green, blue, alpha from the high byte down, for use in a
// GradientKey. Components are clamped first, so values outside 0 to 1 cannot spill into a
// neighbouring byte. Red at half alpha, (1, 0, 0, 0.5), gives 0xFF000080, because 127.5 rounds to
// 128.
uint32_t hex_key(Colour c) {
  const auto byte = [](float v) { return uint32_t(lroundf(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

// Values other than Trailing and Centre fall through to the left.
PangoAlignment alignment(Align a) {
  return a == Align::Trailing ? PANGO_ALIGN_RIGHT : a == Align::Centre ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT;
}

// Pango reports extents in integer units of 1/1024, so a logical width of 2560 comes back as 2.5.
// The logical rectangle is the one used for spacing, not the tight box around the ink.
float logical_width(PangoLayout* l) {
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  return float(logical.width) / PANGO_SCALE;
}

float logical_height(PangoLayout* l) {
  PangoRectangle logical;
  pango_layout_get_extents(l, nullptr, &logical);
  return float(logical.height) / PANGO_SCALE;
}

}  // namespace

// The bitmap owns its surface: make_bitmap() hands over its only reference, and it is given back
// here.
CairoBitmap::~CairoBitmap() { cairo_surface_destroy(surface_); }
int CairoBitmap::width() const { return cairo_image_surface_get_width(surface_); }
int CairoBitmap::height() const { return cairo_image_surface_get_height(surface_); }

CairoCanvas::CairoCanvas(Fonts& fonts) : fonts_(fonts) {
  measure_surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  measure_ = cairo_create(measure_surface_);
}

// Cairo surfaces, Pango descriptions and layouts are raw references held in containers, so they
// have to be released one by one before the containers go. end() comes first so that a frame still
// open is flushed to its target.
CairoCanvas::~CairoCanvas() {
  end();
  forget_lines();
  for (auto& [key, surface] : gradients_) cairo_surface_destroy(surface);
  for (auto& [key, desc] : fonts_by_key_) pango_font_description_free(desc);
  cairo_destroy(measure_);
  cairo_surface_destroy(measure_surface_);
}

// A frame left open is finished before the new one starts. A scale that is zero, negative or NaN
// becomes 1. With a scale of 2, a rectangle of 100 by 50 units covers 200 by 100 device pixels.
void CairoCanvas::begin(cairo_surface_t* target, float scale) {
  end();
  scale_ = scale > 0 ? scale : 1;
  cr_ = cairo_create(target);
  cairo_scale(cr_, scale_, scale_);
}

// Can be called at any time, also twice in a row. Resetting cr_ to null is what makes later
// drawing calls return early instead of using a destroyed context.
void CairoCanvas::end() {
  if (!cr_) return;
  cairo_surface_flush(cairo_get_target(cr_));
  cairo_destroy(cr_);
  cr_ = nullptr;
}

// Leaves a path on cr_ for the caller to fill, stroke or clip, and does not test cr_ itself. The
// radius is held to half the shorter side: a 100 by 20 box asked for radius 50 gets 10 and becomes
// a pill.
void CairoCanvas::rounded_path(Rect r, float radius) {
  const double rad = std::max(0.0f, std::min(radius, std::min(r.w, r.h) / 2));
  const double x = r.x, y = r.y, w = r.w, h = r.h;
  cairo_new_path(cr_);
  if (rad <= 0) {
    cairo_rectangle(cr_, x, y, w, h);
    return;
  }
  // The y axis points down, so growing angles run clockwise on screen: top right, bottom right,
  // bottom left, top left. Cairo joins each arc to the end of the previous one with a straight
  // line, which draws the sides.
  cairo_arc(cr_, x + w - rad, y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - rad, y + h - rad, rad, 0, M_PI / 2);
  cairo_arc(cr_, x + rad, y + h - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr_, x + rad, y + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void CairoCanvas::fill(Rect r, Colour c) {
  if (!cr_) return;
  source(cr_, c);
  cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  cairo_fill(cr_);
}

void CairoCanvas::round_fill(Rect r, float radius, Colour c) {
  if (!cr_) return;
  rounded_path(r, radius);
  source(cr_, c);
  cairo_fill(cr_);
}

void CairoCanvas::round_line(Rect r, float radius, Colour c, float width) {
  if (!cr_) return;
  // A stroke is centred on its path, so the path moves in by half a unit. For a box from 10 to 110
  // and a width of 1, the path runs from 10.5 to 109.5 and the ink from 10 to 110, inside the box.
  rounded_path(Rect{r.x + 0.5f, r.y + 0.5f, r.w - 1, r.h - 1}, radius);
  source(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

// Fewer than three points enclose no area and draw nothing. The last point need not repeat the
// first, as the path is closed here.
void CairoCanvas::fill_polygon(const Point* points, size_t count, Colour c) {
  if (!cr_ || count < 3) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  cairo_close_path(cr_);
  source(cr_, c);
  cairo_fill(cr_);
}

void CairoCanvas::stroke_polyline(const Point* points, size_t count, bool closed, Colour c, float width) {
  if (!cr_ || count < 2) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (size_t i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  if (closed) cairo_close_path(cr_);
  source(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr_);
  // Cap and join are state of the context and outlast the stroke, so cairo's defaults are put
  // back; otherwise later calls to line() and round_line() would take on the round ends and
  // corners.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

void CairoCanvas::stroke_circle(float cx, float cy, float radius, Colour c, float width) {
  if (!cr_) return;
  // cairo_arc() draws a line from the current point if there is one, and para() leaves one behind
  // with its cairo_move_to(), so the path is emptied first.
  cairo_new_path(cr_);
  cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
  source(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void CairoCanvas::line(float x0, float y0, float x1, float y1, Colour c, float width) {
  if (!cr_) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, x0, y0);
  cairo_line_to(cr_, x1, y1);
  source(cr_, c);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void CairoCanvas::radial_fill(Rect r, Point centre, float rx, float ry, Colour inner, Colour outer) {
  if (!cr_) return;
  // Written as negated comparisons so that NaN takes this branch too. Without two positive radii
  // there is no ellipse to build, and grx / gry below would have no usable value.
  if (!(rx > 0) || !(ry > 0) || !(r.w > 0) || !(r.h > 0)) {
    fill(r, outer);
    return;
  }
  // The gradient is drawn once per size and colours in device pixels and copied from then
  // on: a gradient is the costliest fill there is, and the stage's changes only on a resize
  // or a change of theme.
  double x0 = r.x, y0 = r.y, x1 = double(r.x) + r.w, y1 = double(r.y) + r.h;
  // Both corners are rounded and the size is taken from their difference, so rectangles sharing an
  // edge in user space share it in pixels as well. At scale 1.5, x = 1 with width 1 gives corners
  // 1.5 and 3, hence px = 2 and pw = 1.
  cairo_user_to_device(cr_, &x0, &y0);
  cairo_user_to_device(cr_, &x1, &y1);
  const int px = int(lround(x0)), py = int(lround(y0));
  const int pw = int(lround(x1)) - px, ph = int(lround(y1)) - py;
  if (pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) return;
  const double k = scale_;
  // Centre and radii are relative to the rectangle and kept in sixteenths of a device pixel, so a
  // moved rectangle of the same pixel size finds its gradient again. At scale 2 a radius of 10 is
  // stored as 320.
  const GradientKey key{pw,
                        ph,
                        int(lround((centre.x - r.x) * k * 16)),
                        int(lround((centre.y - r.y) * k * 16)),
                        int(lround(rx * k * 16)),
                        int(lround(ry * k * 16)),
                        hex_key(inner),
                        hex_key(outer)};
  cairo_surface_t* cached = nullptr;
  for (const auto& [k2, surface] : gradients_)
    if (k2 == key) cached = surface;
  if (!cached) {
    cached = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* g = cairo_create(cached);
    const double cx = (centre.x - r.x) * k, cy = (centre.y - r.y) * k, grx = rx * k, gry = ry * k;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, grx);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    // The circle of radius rx stretched to an ellipse with radius ry across.
    cairo_matrix_t m;
    // A pattern matrix maps from the surface to the pattern, the inverse of what is drawn. With
    // grx = 200 and gry = 100, y distances from the centre are doubled, so a pixel 100 below it
    // reads the gradient at 200, its outer edge. The translations keep the centre fixed.
    cairo_matrix_init_translate(&m, cx, cy);
    cairo_matrix_scale(&m, 1, grx / gry);
    cairo_matrix_translate(&m, -cx, -cy);
    cairo_pattern_set_matrix(p, &m);
    if (cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS) {
      cairo_set_source(g, p);
    } else {
      source(g, outer);
    }
    // Pixels are replaced rather than blended, so translucent stops are stored as they are and
    // blend only once, when the surface is copied to the target.
    cairo_set_operator(g, CAIRO_OPERATOR_SOURCE);
    cairo_paint(g);
    cairo_pattern_destroy(p);
    cairo_destroy(g);
    // A few sizes are kept: the windows' stages and the one being resized.
    constexpr size_t kKept = 4;
    // The entry added longest ago goes first, however recently it was used. The new surface joins
    // the vector afterwards, so it cannot be the one destroyed, and from then on the vector owns
    // it.
    if (gradients_.size() >= kKept) {
      cairo_surface_destroy(gradients_.front().second);
      gradients_.erase(gradients_.begin());
    }
    gradients_.emplace_back(key, cached);
  }
  cairo_save(cr_);
  // The cached surface is already in device pixels, so the scale from begin() must not apply a
  // second time. The clip is kept in device space and still holds; cairo_restore() brings the
  // scale back.
  cairo_identity_matrix(cr_);
  cairo_set_source_surface(cr_, cached, px, py);
  cairo_rectangle(cr_, px, py, pw, ph);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Takes tightly packed RGBA rows with straight alpha and copies them, so the caller's buffer is
// not needed afterwards. Null data, an empty size, a side over 16384 or a failed surface gives
// nullptr.
std::unique_ptr<Bitmap> CairoCanvas::make_bitmap(const uint8_t* rgba, int w, int h) {
  if (!rgba || w <= 0 || h <= 0 || w > 16384 || h > 16384) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
      const uint32_t a = p[3];
      // ARGB32 wants colours premultiplied by alpha in one native-endian word. Red 200 at alpha
      // 128 is stored as 200 * 128 / 255 = 100. The memcpy below writes the word without aliasing
      // the byte buffer as integers.
      const uint32_t v = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
      memcpy(data + size_t(y) * size_t(stride) + size_t(x) * 4, &v, 4);
    }
  }
  // Cairo has to be told that the pixels were changed behind its back, or it may go on using what
  // it knew of the surface before.
  cairo_surface_mark_dirty(s);
  return std::make_unique<CairoBitmap>(s);
}

void CairoCanvas::fill_rounded_picture(const Bitmap& bmp, float x, float y, float size, float radius, float opacity) {
  if (!cr_ || !(size > 0)) return;
  // The cast is unchecked: the bitmap must be a CairoBitmap, as make_bitmap() creates.
  const auto& b = static_cast<const CairoBitmap&>(bmp);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(b.surface());
  cairo_matrix_t m;
  // Maps canvas positions to bitmap pixels; the translation added last is applied first. For a
  // bitmap 64 wide drawn at x = 100 with size 32, canvas x 116 reads pixel (116 - 100) * 64 / 32 =
  // 32. A bitmap that is not square is stretched to the square.
  cairo_matrix_init_scale(&m, double(b.width()) / size, double(b.height()) / size);
  cairo_matrix_translate(&m, -x, -y);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_save(cr_);
  rounded_path(Rect{x, y, size, size}, radius);
  cairo_clip(cr_);
  cairo_set_source(cr_, p);
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
  cairo_pattern_destroy(p);
}

void CairoCanvas::draw_bitmap(const Bitmap& bmp, Rect dst, Rect src, float opacity, bool nearest) {
  if (!cr_ || !(dst.w > 0) || !(dst.h > 0) || !(src.w > 0) || !(src.h > 0)) return;
  const auto& b = static_cast<const CairoBitmap&>(bmp);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(b.surface());
  cairo_matrix_t m;
  // Goes from dst to src: subtract the origin of dst, scale, add the origin of src. With dst x 10,
  // width 200 and src x 5, width 50, canvas x 110 reads pixel (110 - 10) * 50 / 200 + 5 = 30.
  cairo_matrix_init_translate(&m, src.x, src.y);
  cairo_matrix_scale(&m, double(src.w) / dst.w, double(src.h) / dst.h);
  cairo_matrix_translate(&m, -dst.x, -dst.y);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_filter(p, nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_save(cr_);
  cairo_rectangle(cr_, dst.x, dst.y, dst.w, dst.h);
  cairo_clip(cr_);
  cairo_set_source(cr_, p);
  cairo_paint_with_alpha(cr_, opacity);
  cairo_restore(cr_);
  cairo_pattern_destroy(p);
}

// The new clip is intersected with the one in force, so nested clips can only shrink. Each call
// saves the context's state and needs its own pop_clip() within the same frame, in reverse order.
void CairoCanvas::push_clip(Rect r) {
  if (!cr_) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
  cairo_clip(cr_);
}

void CairoCanvas::pop_clip() {
  if (cr_) cairo_restore(cr_);
}

// The description returned belongs to fonts_by_key_ and must not be freed by the caller. Sizes are
// keyed in whole tenths, so 13.5 becomes 135. The family list is read when an entry is made and
// stays with that entry.
PangoFontDescription* CairoCanvas::font(float size, Weight weight) {
  const std::pair<int, int> key{int(size * 10), int(weight)};
  auto it = fonts_by_key_.find(key);
  if (it != fonts_by_key_.end()) return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, fonts_.family_list().c_str());
  pango_font_description_set_weight(d, PangoWeight(int(weight)));
  // An absolute size is in device units rather than points, so the resolution of the Pango context
  // does not enter into it: 13 becomes 13312 Pango units.
  pango_font_description_set_absolute_size(d, double(size) * PANGO_SCALE);
  fonts_by_key_.emplace(key, d);
  return d;
}

// Returns a new layout whose reference the caller must release or store. With styled set, the
// current text_style() adds its digit feature and letter spacing; para() and para_height() pass
// false, so that style cannot make them disagree.
PangoLayout* CairoCanvas::layout(std::u16string_view s, float size, Weight weight, bool styled) {
  PangoLayout* l = pango_layout_new(fonts_.context());
  pango_layout_set_font_description(l, font(size, weight));
  const std::string utf8 = narrow(s);
  pango_layout_set_text(l, utf8.data(), int(utf8.size()));
  const TextStyleState& style = text_style();
  if (styled && (style.tnum || style.track_em != 0)) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (style.tnum) pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum 1"));
    if (style.track_em != 0)
      pango_attr_list_insert(attrs,
                             pango_attr_letter_spacing_new(int(lround(double(size) * style.track_em * PANGO_SCALE))));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
  }
  return l;
}

void CairoCanvas::text(std::u16string_view s, Rect box, float size, Colour c, Weight weight, Align align, bool wrap) {
  if (!cr_) return;
  const int width = int(std::max(1.0f, box.w) * PANGO_SCALE);
  const TextStyleState& style = text_style();
  // The key is the raw UTF-16 bytes followed by everything that changes the layout, including the
  // ambient text style. Colour and position are left out, so one layout serves a line drawn in
  // several colours or places. A box 100 wide puts 102400 in the tail.
  std::string key(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t));
  char tail[64];
  snprintf(tail, sizeof tail, "|%g|%d|%d|%g|%d|%d|%d", double(size), int(weight), style.tnum ? 1 : 0,
           double(style.track_em), width, int(align), wrap ? 1 : 0);
  key += tail;
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    PangoLayout* made = layout(s, size, weight, true);
    pango_layout_set_width(made, width);
    pango_layout_set_alignment(made, alignment(align));
    if (wrap) {
      pango_layout_set_wrap(made, PANGO_WRAP_WORD_CHAR);
    } else {
      // Without wrapping, a line too long for the width set above ends in an ellipsis.
      pango_layout_set_ellipsize(made, PANGO_ELLIPSIZE_END);
    }
    // The whole cache is dropped at 2048 lines. This must come before the emplace: the new layout
    // is not in the map yet and so survives, and the iterator is assigned afresh.
    if (lines_.size() >= 2048) forget_lines();
    it = lines_.emplace(std::move(key), LaidLine{made, logical_height(made)}).first;
  }
  PangoLayout* l = it->second.layout;
  const float h = it->second.height;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  cairo_clip(cr_);
  source(cr_, c);
  // Centres the text vertically: a height of 16 in a box of 40 starts 12 below the top. Text
  // taller than the box gets a negative offset and is cut by the clip at both ends.
  cairo_move_to(cr_, box.x, box.y + (box.h - h) / 2);
  pango_cairo_show_layout(cr_, l);
  cairo_restore(cr_);
}

// Layouts are counted references that the map does not release by itself, so clearing lines_ alone
// would leak them.
void CairoCanvas::forget_lines() {
  for (auto& [key, line] : lines_) g_object_unref(line.layout);
  lines_.clear();
}

// Draws downwards from y without a clip, and lays the text out afresh at each call. para_height()
// uses the same font, width and wrapping, so its result is the height this takes up.
void CairoCanvas::para(std::u16string_view s, float x, float y, float w, float size, Colour c) {
  if (!cr_) return;
  PangoLayout* l = layout(s, size, Weight::Normal, false);
  pango_layout_set_width(l, int(std::max(1.0f, w) * PANGO_SCALE));
  // A word longer than the width (a path) breaks between its characters rather than
  // running past the edge, as wrapped text does.
  pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  source(cr_, c);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, l);
  g_object_unref(l);
}

float CairoCanvas::text_width(std::u16string_view s, float size, Weight weight) {
  const TextStyleState& style = text_style();
  std::string key(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t));
  char tail[48];
  snprintf(tail, sizeof tail, "|%g|%d|%d|%g", double(size), int(weight), style.tnum ? 1 : 0, double(style.track_em));
  key += tail;
  if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
  PangoLayout* l = layout(s, size, weight, true);
  float w = logical_width(l);
  // Pango spaces the letters apart; the spacing after the last one counts too.
  const float track = style.track_em;
  // Rounded exactly as in layout(), so the added gap equals the gaps inside the text. At size 20
  // and tracking 0.05 it adds 1 unit. An empty string has no last letter and gets nothing.
  if (track != 0 && !s.empty()) w += float(lround(double(size) * track * PANGO_SCALE)) / PANGO_SCALE;
  g_object_unref(l);
  if (widths_.size() >= 8192) widths_.clear();
  widths_.emplace(std::move(key), w);
  return w;
}

float CairoCanvas::para_height(std::u16string_view s, float w, float size) {
  PangoLayout* l = layout(s, size, Weight::Normal, false);
  pango_layout_set_width(l, int(std::max(1.0f, w) * PANGO_SCALE));
  pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  const float h = logical_height(l);
  g_object_unref(l);
  return h;
}

LineMetric CairoCanvas::line_metric(float size, Weight weight) {
  const std::pair<int, int> key{int(size * 10), int(weight)};
  auto it = metrics_.find(key);
  if (it != metrics_.end()) return it->second;
  // These proportions of the size stand if the layout yields no line to measure.
  LineMetric m{0.8f * size, 1.2f * size};
  PangoLayout* l = layout(u"Ag", size, weight, false);
  if (pango_layout_get_line_count(l) >= 1) {
    PangoLayoutIter* iter = pango_layout_get_iter(l);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    // The iterator's baseline is measured from the top of the layout, so the top of the line is
    // taken off to get the distance within the line.
    m.baseline = float(pango_layout_iter_get_baseline(iter) - logical.y) / PANGO_SCALE;
    m.height = float(logical.height) / PANGO_SCALE;
    pango_layout_iter_free(iter);
  }
  g_object_unref(l);
  metrics_.emplace(key, m);
  return m;
}

// Splits the text into rows for placing a caret: every row has a start and count in code points
// and count + 1 x positions, one before each code point and one at the end. A wrap_width of zero
// or less breaks only at paragraph ends.
std::vector<TextRow> CairoCanvas::text_rows(std::u32string_view s, float size, float wrap_width) {
  // The text as UTF-8, with the byte offset of every code point.
  std::string utf8;
  std::vector<int> offset;
  offset.reserve(s.size() + 1);
  for (char32_t c : s) {
    offset.push_back(int(utf8.size()));
    doredo::text::append_utf8(utf8, c);
  }
  // A closing entry for the end of the text lets a byte index there be looked up as well. The code
  // points a, é, line feed, b give the offsets 0, 1, 3, 4, 5.
  offset.push_back(int(utf8.size()));
  PangoLayout* l = pango_layout_new(fonts_.context());
  pango_layout_set_font_description(l, font(size, Weight::Normal));
  pango_layout_set_text(l, utf8.data(), int(utf8.size()));
  if (wrap_width > 0) {
    pango_layout_set_width(l, int(wrap_width * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  }
  std::vector<TextRow> rows;
  PangoLayoutIter* iter = pango_layout_get_iter(l);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    TextRow row;
    const int first = line->start_index;
    int last = line->start_index + line->length;
    // The line feed that ends a paragraph belongs to its row.
    if (last < int(utf8.size()) && utf8[size_t(last)] == '\n') ++last;
    row.start = size_t(std::lower_bound(offset.begin(), offset.end(), first) - offset.begin());
    const size_t end = size_t(std::lower_bound(offset.begin(), offset.end(), last) - offset.begin());
    row.count = end > row.start ? end - row.start : 0;
    row.y = float(logical.y) / PANGO_SCALE;
    row.height = float(logical.height) / PANGO_SCALE;
    for (size_t i = row.start; i <= row.start + row.count; ++i) {
      int x = 0;
      if (i < row.start + row.count && s[i] != U'\n') {
        pango_layout_line_index_to_x(line, offset[i], 0, &x);
      } else if (i > row.start) {
        pango_layout_line_index_to_x(line, offset[i - 1], 1, &x);
        // The position after a line feed is the same as the one before it, so the caret does not
        // move past the visible end of the row.
        if (s[i - 1] == U'\n') pango_layout_line_index_to_x(line, offset[i - 1], 0, &x);
      }
      row.x.push_back(float(x) / PANGO_SCALE);
    }
    rows.push_back(std::move(row));
  } while (pango_layout_iter_next_line(iter) && rows.size() < 100000);
  pango_layout_iter_free(iter);
  g_object_unref(l);
  return rows;
}

bool CairoCanvas::has_svg(const std::u16string& key) const { return svgs_.count(key) != 0; }

// Replaces an entry already under the key. The entry is stored even when parsing yields no
// document, so has_svg() is true for it and draw_svg() has to test doc before drawing.
void CairoCanvas::add_svg(const std::u16string& key, const std::string& text, float size) {
  svgs_[key] = CachedSvg{doredo::svg::Document::parse(text), size};
}

void CairoCanvas::draw_svg(const std::u16string& key, float x, float y) {
  auto it = svgs_.find(key);
  if (!cr_ || it == svgs_.end() || !it->second.doc) return;
  it->second.doc->draw(cr_, x, y, it->second.size);
}

void CairoCanvas::forget_svgs() { svgs_.clear(); }

}  // namespace studio
