// What page code draws through: a canvas in device-independent pixels (DIPs) with one
// primitive per call, so that pages never see the drawing library under them. The cairo
// canvas (studio/linux/shell) draws windows and pictures; tests draw into a recording
// canvas that logs each call. Also the process-wide text style (tabular figures, tracking)
// that styled text and widths follow.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "studio/theme.h"

namespace studio {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

struct Point {
  float x = 0, y = 0;
};

enum class Weight : int { Normal = 400, Medium = 500, SemiBold = 600, Bold = 700 };
enum class Align : int { Leading = 0, Trailing = 1, Centre = 2 };

struct LineMetric {
  float baseline = 0;
  float height = 0;
};

// One laid-out row of a text: its first code point, how many it holds (a line feed that
// ends it included), its top and height, and the x of each code point's leading edge with
// the row's end after them (count + 1 values).
struct TextRow {
  size_t start = 0, count = 0;
  float y = 0, height = 0;
  std::vector<float> x;
};

// A picture made by one canvas, drawn by the same canvas.
class Bitmap {
 public:
  virtual ~Bitmap() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

struct TextStyleState {
  bool tnum = false;
  float track_em = 0;
};
// The style in force for `text` and `text_width`; paragraphs ignore it.
TextStyleState& text_style();

// Sets the text style for a scope and puts the outer one back at its end.
class TextStyle {
 public:
  TextStyle(bool tnum, float track_em) : saved_(text_style()) { text_style() = TextStyleState{tnum, track_em}; }
  ~TextStyle() { text_style() = saved_; }
  TextStyle(const TextStyle&) = delete;
  TextStyle& operator=(const TextStyle&) = delete;

 private:
  TextStyleState saved_;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Device pixels per DIP.
  virtual float scale() const = 0;

  virtual void fill(Rect r, Colour c) = 0;
  virtual void round_fill(Rect r, float radius, Colour c) = 0;
  // The outline of r inset by half a DIP, at `width`.
  virtual void round_line(Rect r, float radius, Colour c, float width) = 0;
  // One closed, filled figure.
  virtual void fill_polygon(const Point* points, size_t count, Colour c) = 0;
  // An open or closed line through the points, with round caps and joins.
  virtual void stroke_polyline(const Point* points, size_t count, bool closed, Colour c, float width) = 0;
  virtual void stroke_circle(float cx, float cy, float radius, Colour c, float width) = 0;
  virtual void line(float x0, float y0, float x1, float y1, Colour c, float width) = 0;
  // Fills r with an elliptical gradient from `inner` at the centre to `outer` at the
  // radii, interpolated in the colours' own (gamma 2.2) space.
  virtual void radial_fill(Rect r, Point centre, float rx, float ry, Colour inner, Colour outer) = 0;

  // RGBA bytes, rows from the top; null when the picture cannot be made.
  virtual std::unique_ptr<Bitmap> make_bitmap(const uint8_t* rgba, int w, int h) = 0;
  // The whole bitmap into the rounded square, nearest-sampled.
  virtual void fill_rounded_picture(const Bitmap& bmp, float x, float y, float size, float radius, float opacity) = 0;
  // The source rectangle (in the bitmap's pixels) into dst, nearest or linear.
  virtual void draw_bitmap(const Bitmap& bmp, Rect dst, Rect src, float opacity, bool nearest) = 0;

  virtual void push_clip(Rect r) = 0;
  virtual void pop_clip() = 0;

  // One line (or wrapped lines) centred vertically in the box, clipped to it; a line that
  // does not fit ends in an ellipsis.
  virtual void text(std::u16string_view s, Rect box, float size, Colour c, Weight weight, Align align, bool wrap) = 0;
  virtual void para(std::u16string_view s, float x, float y, float w, float size, Colour c) = 0;
  virtual float text_width(std::u16string_view s, float size, Weight weight) = 0;
  virtual float para_height(std::u16string_view s, float w, float size) = 0;
  virtual LineMetric line_metric(float size, Weight weight) = 0;
  // The rows of a text of code points, wrapped at `wrap_width` (0: one row per line).
  virtual std::vector<TextRow> text_rows(std::u32string_view s, float size, float wrap_width) = 0;

  // SVG documents cached by key; a text that cannot be read is cached as an empty
  // document that draws nothing. The viewport is the size given when it was added.
  virtual bool has_svg(const std::u16string& key) const = 0;
  virtual void add_svg(const std::u16string& key, const std::string& text, float size) = 0;
  virtual void draw_svg(const std::u16string& key, float x, float y) = 0;
  virtual void forget_svgs() = 0;
};

}  // namespace studio
