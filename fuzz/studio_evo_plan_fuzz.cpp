// The evolution diagram over families of any shape: either families made directly from the
// input (stages whose parents point forward, at themselves or round in circles) or species
// lists whose evolution entries name each other in cycles, name missing species and branch
// wide, turned into families by the studio's own family builder. The plan's height stays
// finite and every node lies inside the plan, 58 high. The first byte chooses the way.
#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "studio/evo_plan.h"
#include "studio/win_state.h"

namespace {

// Measures text as a fixed advance of half the size a character; draws nothing.
class MeasureCanvas final : public studio::Canvas {
 public:
  float scale() const override { return 1; }
  void fill(studio::Rect, studio::Colour) override {}
  void round_fill(studio::Rect, float, studio::Colour) override {}
  void round_line(studio::Rect, float, studio::Colour, float) override {}
  void fill_polygon(const studio::Point*, size_t, studio::Colour) override {}
  void stroke_polyline(const studio::Point*, size_t, bool, studio::Colour, float) override {}
  void stroke_circle(float, float, float, studio::Colour, float) override {}
  void line(float, float, float, float, studio::Colour, float) override {}
  void radial_fill(studio::Rect, studio::Point, float, float, studio::Colour, studio::Colour) override {}
  std::unique_ptr<studio::Bitmap> make_bitmap(const uint8_t*, int, int) override { return nullptr; }
  void fill_rounded_picture(const studio::Bitmap&, float, float, float, float, float) override {}
  void draw_bitmap(const studio::Bitmap&, studio::Rect, studio::Rect, float, bool) override {}
  void push_clip(studio::Rect) override {}
  void pop_clip() override {}
  void text(std::u16string_view, studio::Rect, float, studio::Colour, studio::Weight, studio::Align, bool) override {}
  void para(std::u16string_view, float, float, float, float, studio::Colour) override {}
  float text_width(std::u16string_view s, float size, studio::Weight) override { return float(s.size()) * 0.5f * size; }
  float para_height(std::u16string_view, float, float) override { return 0; }
  studio::LineMetric line_metric(float size, studio::Weight) override { return {0.8f * size, 1.2f * size}; }
  std::vector<studio::TextRow> text_rows(std::u32string_view, float, float) override { return {}; }
  bool has_svg(const std::u16string&) const override { return false; }
  void add_svg(const std::u16string&, const std::string&, float) override {}
  void draw_svg(const std::u16string&, float, float) override {}
  void forget_svgs() override {}
};

struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t next() { return at < size ? data[at++] : 0; }
};

void check(const studio::EvoPlan& p, float y0) {
  if (!isfinite(p.h) || p.h < 0) __builtin_trap();
  for (const studio::EvoNode& n : p.nodes) {
    if (!isfinite(n.r.x) || !isfinite(n.r.y) || !isfinite(n.r.w) || n.r.h != studio::kEvoNodeH) __builtin_trap();
    if (n.r.y < y0 || n.r.y + n.r.h > y0 + p.h + 0.01f) __builtin_trap();
  }
  for (const studio::EvoArrow& a : p.arrows) {
    if (!isfinite(a.x0) || !isfinite(a.y0) || !isfinite(a.x1) || !isfinite(a.y1) || !isfinite(a.label_w))
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  MeasureCanvas canvas;
  const bool from_list = in.next() & 1;
  const float width = float(16 + ((in.next() << 8 | in.next()) % 2000));
  studio::g.all.clear();
  studio::g.by_index.clear();
  // A few species with names of their own; the rest of the numbers are missing.
  const int listed = in.next() % 24;
  for (int k = 0; k < listed; ++k) {
    studio::Entry e;
    e.index = 1 + k;
    e.name = std::u16string(size_t(in.next() % 40), u'w');
    e.s.national_kiv = uint16_t(in.next() * 7);
    for (VaskEvolution& ev : e.s.evolutions) {
      ev.kind = uint8_t(in.next() % 16);
      ev.param = in.next();
      ev.target = uint16_t(in.next() % 30);
    }
    studio::g.by_index[e.index] = int(studio::g.all.size());
    studio::g.all.push_back(std::move(e));
  }
  std::vector<studio::EvoStep> family;
  int cur = int(int8_t(in.next()));
  if (from_list) {
    if (studio::g.all.empty()) return 0;
    const int species = 1 + int(in.next()) % int(studio::g.all.size());
    family = studio::evolution_family(species);
  } else {
    const size_t n = in.next() % 24;
    for (size_t k = 0; k < n; ++k) {
      studio::EvoStep s;
      s.index = in.next() % 30;
      s.kind = in.next() % 16;
      s.param = in.next();
      s.parent = int(int8_t(in.next())) % 26;
      family.push_back(s);
    }
  }
  check(studio::evo_plan(canvas, family, cur, 16, 46, width), 46);
  return 0;
}
