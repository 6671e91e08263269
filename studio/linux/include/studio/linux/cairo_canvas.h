// The canvas that draws with cairo and lays out text with pango: the window's page layers
// and any picture the studio renders. It draws into a surface the caller owns, in DIPs at
// the given scale. SVG documents are cached per canvas (one per window).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "studio/canvas.h"
#include "doredo/svg.hpp"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;

namespace studio {

class Fonts;

// A premultiplied ARGB32 picture of the canvas.
class CairoBitmap final : public Bitmap {
 public:
  explicit CairoBitmap(cairo_surface_t* surface) : surface_(surface) {}
  ~CairoBitmap() override;
  int width() const override;
  int height() const override;
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

class CairoCanvas final : public Canvas {
 public:
  explicit CairoCanvas(Fonts& fonts);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  // Starts drawing into the surface at the scale; ends the previous drawing.
  void begin(cairo_surface_t* target, float scale);
  void end();
  cairo_t* context() const { return cr_; }

  float scale() const override { return scale_; }
  void fill(Rect r, Colour c) override;
  void round_fill(Rect r, float radius, Colour c) override;
  void round_line(Rect r, float radius, Colour c, float width) override;
  void fill_polygon(const Point* points, size_t count, Colour c) override;
  void stroke_polyline(const Point* points, size_t count, bool closed, Colour c, float width) override;
  void stroke_circle(float cx, float cy, float radius, Colour c, float width) override;
  void line(float x0, float y0, float x1, float y1, Colour c, float width) override;
  void radial_fill(Rect r, Point centre, float rx, float ry, Colour inner, Colour outer) override;
  std::unique_ptr<Bitmap> make_bitmap(const uint8_t* rgba, int w, int h) override;
  void fill_rounded_picture(const Bitmap& bmp, float x, float y, float size, float radius, float opacity) override;
  void draw_bitmap(const Bitmap& bmp, Rect dst, Rect src, float opacity, bool nearest) override;
  void push_clip(Rect r) override;
  void pop_clip() override;
  void text(std::u16string_view s, Rect box, float size, Colour c, Weight weight, Align align, bool wrap) override;
  void para(std::u16string_view s, float x, float y, float w, float size, Colour c) override;
  float text_width(std::u16string_view s, float size, Weight weight) override;
  float para_height(std::u16string_view s, float w, float size) override;
  LineMetric line_metric(float size, Weight weight) override;
  std::vector<TextRow> text_rows(std::u32string_view s, float size, float wrap_width) override;
  bool has_svg(const std::u16string& key) const override;
  void add_svg(const std::u16string& key, const std::string& text, float size) override;
  void draw_svg(const std::u16string& key, float x, float y) override;
  void forget_svgs() override;

 private:
  struct CachedSvg {
    std::shared_ptr<doredo::svg::Document> doc;  // null: the text could not be read
    float size = 0;
  };
  PangoFontDescription* font(float size, Weight weight);
  // A layout of the text in the size and weight; `styled` applies the text style.
  PangoLayout* layout(std::u16string_view s, float size, Weight weight, bool styled);
  void rounded_path(Rect r, float radius);

  Fonts& fonts_;
  cairo_t* cr_ = nullptr;
  cairo_t* measure_ = nullptr;  // a context of its own for measuring outside begin/end
  cairo_surface_t* measure_surface_ = nullptr;
  float scale_ = 1;
  std::map<std::pair<int, int>, PangoFontDescription*> fonts_by_key_;
  std::map<std::pair<int, int>, LineMetric> metrics_;
  std::map<std::u16string, CachedSvg> svgs_;
  // One-line widths already measured, by text, size, weight and text style: pages measure
  // the same labels on every paint. Emptied when it grows past its bound.
  std::unordered_map<std::string, float> widths_;
  // Text boxes already laid out, by text, size, weight, style, width, alignment and wrapping,
  // with their height; the canvas holds a reference to each layout until it lets them go.
  struct LaidLine {
    PangoLayout* layout = nullptr;
    float height = 0;
  };
  std::unordered_map<std::string, LaidLine> lines_;
  void forget_lines();
  // Gradients drawn once: pixel size, centre, radii (in 1/16 pixels) and the two colours.
  using GradientKey = std::tuple<int, int, int, int, int, int, uint32_t, uint32_t>;
  std::vector<std::pair<GradientKey, cairo_surface_t*>> gradients_;
};

}  // namespace studio
