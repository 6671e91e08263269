// A canvas for the studio's drawing tests: it logs every call as one text line (numbers
// with %g, colours as #rrggbbaa) and measures text at a fixed advance of half the size a
// character, plus the tracking after each one.
#pragma once

#include <math.h>
#include <stdio.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studio/canvas.h"
#include "studio/lang.h"

namespace vask_test {

// Holds nothing but a size. The pixels given to make_bitmap are dropped, so two pictures of equal
// size look the same in the log.
class RecordingBitmap final : public studio::Bitmap {
 public:
  RecordingBitmap(int w, int h) : w_(w), h_(h) {}
  int width() const override { return w_; }
  int height() const override { return h_; }

 private:
  int w_, h_;
};

class RecordingCanvas final : public studio::Canvas {
 public:
  explicit RecordingCanvas(float scale = 1) : scale_(scale) {}
  // Grows in call order and is not emptied by any method here, so a test that wants only the later
  // calls clears it first.
  std::vector<std::string> calls;
  std::map<std::u16string, std::pair<std::string, float>> svgs;

  float scale() const override { return scale_; }
  void fill(studio::Rect r, studio::Colour c) override {
    log("fill %g %g %g %g %s", r.x, r.y, r.w, r.h, hex(c).c_str());
  }
  void round_fill(studio::Rect r, float radius, studio::Colour c) override {
    log("round_fill %g %g %g %g r%g %s", r.x, r.y, r.w, r.h, radius, hex(c).c_str());
  }
  void round_line(studio::Rect r, float radius, studio::Colour c, float width) override {
    log("round_line %g %g %g %g r%g %s w%g", r.x, r.y, r.w, r.h, radius, hex(c).c_str(), width);
  }
  // The count is the full n, while points() writes out at most four: a hexagon logs "polygon 6"
  // and four pairs. Each pair ends in a blank, which is why the format has none before the colour.
  void fill_polygon(const studio::Point* p, size_t n, studio::Colour c) override {
    log("polygon %zu %s%s", n, points(p, n).c_str(), hex(c).c_str());
  }
  void stroke_polyline(const studio::Point* p, size_t n, bool closed, studio::Colour c, float width) override {
    log("polyline %zu %s%s%s w%g", n, closed ? "closed " : "", points(p, n).c_str(), hex(c).c_str(), width);
  }
  void stroke_circle(float cx, float cy, float r, studio::Colour c, float width) override {
    log("circle %g %g r%g %s w%g", cx, cy, r, hex(c).c_str(), width);
  }
  void line(float x0, float y0, float x1, float y1, studio::Colour c, float width) override {
    log("line %g %g %g %g %s w%g", x0, y0, x1, y1, hex(c).c_str(), width);
  }
  void radial_fill(studio::Rect r, studio::Point centre, float rx, float ry, studio::Colour inner,
                   studio::Colour outer) override {
    log("radial %g %g %g %g at %g %g radii %g %g %s %s", r.x, r.y, r.w, r.h, centre.x, centre.y, rx, ry,
        hex(inner).c_str(), hex(outer).c_str());
  }
  std::unique_ptr<studio::Bitmap> make_bitmap(const uint8_t* rgba, int w, int h) override {
    // Neither outcome is logged, so making a bitmap leaves no trace in calls.
    if (!rgba || w <= 0 || h <= 0) return nullptr;
    return std::make_unique<RecordingBitmap>(w, h);
  }
  void fill_rounded_picture(const studio::Bitmap& b, float x, float y, float size, float radius,
                            float opacity) override {
    log("picture %dx%d %g %g %g r%g o%g", b.width(), b.height(), x, y, size, radius, opacity);
  }
  void draw_bitmap(const studio::Bitmap& b, studio::Rect d, studio::Rect s, float opacity, bool nearest) override {
    log("bitmap %dx%d %g %g %g %g from %g %g %g %g o%g %s", b.width(), b.height(), d.x, d.y, d.w, d.h, s.x, s.y, s.w,
        s.h, opacity, nearest ? "nearest" : "linear");
  }
  void push_clip(studio::Rect r) override { log("clip %g %g %g %g", r.x, r.y, r.w, r.h); }
  void pop_clip() override { log("unclip"); }
  // The text style in force is not part of the line. Tracking changes what text_width answers but
  // not what is logged here.
  void text(std::u16string_view s, studio::Rect b, float size, studio::Colour c, studio::Weight weight,
            studio::Align align, bool wrap) override {
    log("text '%s' %g %g %g %g s%g %s w%d a%d%s", studio::narrow(s).c_str(), b.x, b.y, b.w, b.h, size, hex(c).c_str(),
        int(weight), int(align), wrap ? " wrap" : "");
  }
  void para(std::u16string_view s, float x, float y, float w, float size, studio::Colour c) override {
    log("para '%s' %g %g %g s%g %s", studio::narrow(s).c_str(), x, y, w, size, hex(c).c_str());
  }
  // Reads the text style at the time of the call, so the same text can measure differently. Ten
  // characters at size 12 give 60 without tracking and 74.4 with a tracking of 0.12. A surrogate
  // pair counts as two characters.
  float text_width(std::u16string_view s, float size, studio::Weight) override {
    return float(s.size()) * (0.5f * size + size * studio::text_style().track_em);
  }
  // Divides the whole length by the line width and rounds up, with no regard to words or tracking:
  // 30 characters at size 12 in a width of 100 need 180 / 100, so two lines and 28.8. Empty text
  // has no height, and a width of zero or less counts as 1 to keep the division valid.
  float para_height(std::u16string_view s, float w, float size) override {
    const float line_w = w > 0 ? w : 1;
    return ceilf(float(s.size()) * 0.5f * size / line_w) * 1.2f * size;
  }
  studio::LineMetric line_metric(float size, studio::Weight) override { return {0.8f * size, 1.2f * size}; }
  // Rows of a fixed advance of half the size, broken at line feeds and, when wrapping, at
  // the last blank that fits (or at the width when there is none).
  std::vector<studio::TextRow> text_rows(std::u32string_view s, float size, float wrap_width) override {
    std::vector<studio::TextRow> rows;
    const float advance = 0.5f * size;
    size_t start = 0;
    // The row is pushed before the end is tested, so an empty text still yields one row, with a
    // single x of 0.
    while (true) {
      studio::TextRow row;
      row.start = start;
      row.y = float(rows.size()) * 1.2f * size;
      row.height = 1.2f * size;
      size_t end = start, blank = std::u32string_view::npos;
      while (end < s.size() && s[end] != U'\n') {
        // The end > start test lets every row take at least one character, however narrow the
        // width; without it the loop would not advance.
        if (wrap_width > 0 && float(end - start + 1) * advance > wrap_width && end > start) break;
        if (s[end] == U' ') blank = end;
        ++end;
      }
      // Reached only after a break for width. The blank stays on the upper row: "ab cd" at an
      // advance of 5 and a width of 22 stops before the d, goes back to the blank, and gives rows
      // of 3 and 2 characters.
      if (end < s.size() && s[end] != U'\n' && blank != std::u32string_view::npos) end = blank + 1;
      // The line feed counts as part of the row it ends, so the rows cover the text without gaps.
      if (end < s.size() && s[end] == U'\n') ++end;
      row.count = end - start;
      // One more position than characters, the last being the right edge: three characters at an
      // advance of 5 give 0, 5, 10 and 15.
      for (size_t i = 0; i <= row.count; ++i) row.x.push_back(float(i) * advance);
      rows.push_back(row);
      if (end >= s.size()) break;
      start = end;
    }
    return rows;
  }
  bool has_svg(const std::u16string& key) const override { return svgs.count(key) != 0; }
  void add_svg(const std::u16string& key, const std::string& text, float size) override {
    // A known key is overwritten. Empty text is stored too, so has_svg then answers true.
    svgs[key] = {text, size};
    log("add_svg %s %g%s", studio::narrow(key).c_str(), size, text.empty() ? " empty" : "");
  }
  void draw_svg(const std::u16string& key, float x, float y) override {
    log("svg %s %g %g", studio::narrow(key).c_str(), x, y);
  }
  void forget_svgs() override { svgs.clear(); }

  // Expects channels from 0 to 1, which give two digits each; 0.5 becomes 127.5 and rounds to 80
  // in hex.
  static std::string hex(studio::Colour c) {
    char buf[16];
    snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", unsigned(lroundf(c.r * 255)), unsigned(lroundf(c.g * 255)),
             unsigned(lroundf(c.b * 255)), unsigned(lroundf(c.a * 255)));
    return buf;
  }

 private:
  // The arguments go straight to snprintf, so callers pass c_str() of strings that live until the
  // call ends. A line longer than 1023 characters is cut.
  template <typename... A>
  void log(const char* format, A... args) {
    char buf[1024];
    snprintf(buf, sizeof buf, format, args...);
    calls.push_back(buf);
  }
  static std::string points(const studio::Point* p, size_t n) {
    std::string out;
    char buf[64];
    for (size_t i = 0; i < n && i < 4; ++i) {
      snprintf(buf, sizeof buf, "(%g,%g) ", p[i].x, p[i].y);
      out += buf;
    }
    return out;
  }
  float scale_;
};

}  // namespace vask_test
