// The filters the painter reads from a style's filter and backdrop-filter texts, through the
// function the draw path calls: the glass's values fall through its properties in order,
// a bezel and a refraction need a unit of length, and a glass that can't be read leaves
// the element without filters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "ui_paint.h"

namespace {

namespace rml = doredo::rmlui;
using vask::ui::FilterLengths;
using vask::ui::parse_filters;
using vask::ui::UiRect;

const float kRadii[4] = {1, 2, 3, 4};
const UiRect kBox{10, 20, 300, 120};

struct GlassCase {
  const char* text;
  bool valid;
  float bezel, refraction, specular, saturation, profile, dome, edges;
  rml::Colour tint;
};

// At a dp ratio of 2, a font of 15 px, a root font of 16 px, a window of 1000 x 800.
const FilterLengths kLengths{2, 15, 16, 1000, 800};

TEST(PaintFilters, GlassValuesFallThroughTheirPropertiesInOrder) {
  const rml::Colour none{0, 0, 0, 0};
  const GlassCase cases[] = {
      // Only the name: every default, lengths in dp.
      {"glass()", true, 60, 70, 0.3f, 1, 0, 0, -1, none},
      {"glass(30dp 35dp)", true, 60, 70, 0.3f, 1, 0, 0, -1, none},
      // Two em lengths: the element's font size.
      {"glass(1em 2em)", true, 15, 30, 0.3f, 1, 0, 0, -1, none},
      {"glass(1rem 1vw)", true, 16, 10, 0.3f, 1, 0, 0, -1, none},
      {"glass(10px 0)", true, 10, 0, 0.3f, 1, 0, 0, -1, none},
      {"glass(1in 12pt)", true, 192, 32, 0.3f, 1, 0, 0, -1, none},
      // A number after one length is the specular, not the refraction.
      {"glass(10px 0.5)", true, 10, 70, 0.5f, 1, 0, 0, -1, none},
      // A colour and the keywords find their own properties, the rest keep their defaults.
      {"glass(8px 12px 0.2 #FF000080 1.4 lip 0.25 all)", true, 8, 12, 0.2f, 1.4f, 1, 0.25f, 15, {255, 0, 0, 128}},
      {"glass(8px 12px rgba(0, 0, 255, 64) convex)", true, 8, 12, 0.3f, 1, 0, 0, -1, {0, 0, 255, 64}},
      {"glass(8px 12px 0.4 0.5 0.6 0.7 5)", true, 8, 12, 0.4f, 0.5f, 0.6f, 0.7f, 5, none},
      {"glass(4dp 6dp auto)", true, 8, 12, 0.3f, 1, 0, 0, -1, none},
      // A percentage is read by no property: the glass is void.
      {"glass(30dp 10%)", false, 0, 0, 0, 0, 0, 0, 0, none},
      {"glass(10% 30dp)", false, 0, 0, 0, 0, 0, 0, 0, none},
      // A bare number is no length, and a value after edges has no property left.
      {"glass(12 30dp)", false, 0, 0, 0, 0, 0, 0, 0, none},
      {"glass(8px 12px auto 3)", false, 0, 0, 0, 0, 0, 0, 0, none},
      {"glass(8px 12px 0.2 lip #000000)", false, 0, 0, 0, 0, 0, 0, 0, none},
      {"glass(wobbly)", false, 0, 0, 0, 0, 0, 0, 0, none},
  };
  for (const GlassCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<rml::FilterDesc> out = parse_filters(c.text, kLengths, kBox, kRadii);
    if (!c.valid) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    const auto* g = std::get_if<rml::GlassFilterParams>(&out[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->bezel, c.bezel);
    EXPECT_FLOAT_EQ(g->refraction, c.refraction);
    EXPECT_FLOAT_EQ(g->specular, c.specular);
    EXPECT_FLOAT_EQ(g->saturation, c.saturation);
    EXPECT_FLOAT_EQ(g->profile, c.profile);
    EXPECT_FLOAT_EQ(g->dome, c.dome);
    EXPECT_FLOAT_EQ(g->edges, c.edges);
    EXPECT_EQ(g->tint, c.tint);
    // The element's box and radii go with it.
    EXPECT_FLOAT_EQ(g->rectSize[0], 300);
    EXPECT_FLOAT_EQ(g->rectSize[1], 120);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g->radii[i], kRadii[i]);
  }
}

TEST(PaintFilters, AVoidGlassLeavesTheWholeTextAndTheOthersStand) {
  EXPECT_TRUE(parse_filters("blur(4px) glass(30dp 10%)", kLengths, kBox, kRadii).empty());
  const std::vector<rml::FilterDesc> both = parse_filters("blur(4px) glass(20dp 30dp)", kLengths, kBox, kRadii);
  ASSERT_EQ(both.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<rml::BlurFilter>(both[0]));
  EXPECT_FLOAT_EQ(std::get<rml::BlurFilter>(both[0]).sigma, 4);
  ASSERT_TRUE(std::holds_alternative<rml::GlassFilterParams>(both[1]));
  // A blur it can't read is only left out.
  EXPECT_EQ(parse_filters("blur(4%) opacity(0.5)", kLengths, kBox, kRadii).size(), 1u);
}

TEST(PaintFilters, TheFiltersInkAsFarAsTheyReachTogether) {
  // 35dp at a ratio of 2: 71 pixels on every side; a refraction of 0 still one.
  EXPECT_FLOAT_EQ(vask::ui::filter_ink(parse_filters("glass()", kLengths, kBox, kRadii)), 71);
  EXPECT_FLOAT_EQ(vask::ui::filter_ink(parse_filters("glass(4px 0px)", kLengths, kBox, kRadii)), 1);
  // A blur before it widens the area by its own reach first: the renderer places the glass
  // inside the area by the sum.
  EXPECT_FLOAT_EQ(vask::ui::filter_ink(parse_filters("blur(4px) glass(4px 10px)", kLengths, kBox, kRadii)), 12 + 11);
}

}  // namespace
