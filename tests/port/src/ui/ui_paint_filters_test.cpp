// The filters the painter reads from a style's filter and backdrop-filter texts, through the
// function the draw path calls: the glass's values fall through its properties in order,
// a bezel and a refraction need a unit of length, and a glass that can't be read leaves
// the element without filters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "doredo/config.h"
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

struct Warning {
  std::string module, message;
};
std::vector<Warning> g_warnings;

void keep_warning(DoredoLogLevel level, const char* module, const char* message, uint32_t length) {
  if (level == LOG_WARNING) g_warnings.push_back({module, std::string(message, length)});
}

TEST(PaintFilters, AFilterNameTheRendererDoesNotKnowIsReportedAndLeftOut) {
  const DoredoConfig saved = doredo::g_config;
  doredo::g_config.logCallback = &keep_warning;
  doredo::g_config.logLevel = LOG_DEBUG;
  struct Case {
    const char* text;
    const char* unsupported;  // the name the warning carries, or none
    size_t kept;
  } cases[] = {
      {"frobnicate(3) blur(2px)", "frobnicate", 1},
      {"opacity(0.5) Blur(2px)", "Blur", 1},
      {"url(#mask)", "url", 0},
      // Known names whose values can't be read are left out without that warning.
      {"blur(4%) opacity(0.5)", nullptr, 1},
      {"hue-rotate(90deg) invert(2)", nullptr, 2},
      // Read again for another box, a name already reported is not reported again.
      {"frobnicate(4)", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_warnings.clear();
    EXPECT_EQ(parse_filters(c.text, kLengths, kBox, kRadii).size(), c.kept);
    if (c.unsupported == nullptr) {
      EXPECT_TRUE(g_warnings.empty());
      continue;
    }
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0].module, "doredo::rmlui::RenderInterface");
    EXPECT_EQ(g_warnings[0].message, std::string("Unsupported RmlUi filter '") + c.unsupported + "'");
  }
  doredo::g_config = saved;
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

namespace {

TEST(PaintGradients, ALinearGradientRunsThroughTheBoxAsItsDirectionSays) {
  const UiRect box{10, 20, 200, 100};
  struct Case {
    const char* text;
    float a[2], b[2];
  } cases[] = {
      // Downwards by default and "to bottom": from the top edge's middle to the foot's.
      {"linear-gradient(#000, #fff)", {110, 20}, {110, 120}},
      {"linear-gradient(to bottom, #000, #fff)", {110, 20}, {110, 120}},
      {"linear-gradient(180deg, #000, #fff)", {110, 20}, {110, 120}},
      {"linear-gradient(to right, #000, #fff)", {10, 70}, {210, 70}},
      {"linear-gradient(0deg, #000, #fff)", {110, 120}, {110, 20}},
      // Diagonal: long enough that the corners meet its ends (|w sin| + |h cos|).
      {"linear-gradient(90deg, #000, #fff)", {10, 70}, {210, 70}},
      {"linear-gradient(1.5707964rad, #000, #fff)", {10, 70}, {210, 70}},
      // To a corner: square to the diagonal between the other two, so that they share the
      // middle of the line.
      {"linear-gradient(to top right, #000, #fff)", {70, 150}, {150, -10}},
      {"linear-gradient(to left bottom, #000, #fff)", {150, -10}, {70, 150}},
      {"linear-gradient(to bottom right, #000, #fff)", {70, -10}, {150, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<rml::UiCommand> g = vask::ui::decorator_gradients(c.text, box);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].kind, rml::UiCommandKind::Gradient);
    EXPECT_NEAR(g[0].a[0], c.a[0], 1e-3);
    EXPECT_NEAR(g[0].a[1], c.a[1], 1e-3);
    EXPECT_NEAR(g[0].b[0], c.b[0], 1e-3);
    EXPECT_NEAR(g[0].b[1], c.b[1], 1e-3);
    EXPECT_FLOAT_EQ(g[0].rect[0], 10);
    EXPECT_FLOAT_EQ(g[0].rect[3], 120);
  }
  const std::vector<rml::UiCommand> d = vask::ui::decorator_gradients("linear-gradient(45deg, #000, #fff)", box);
  ASSERT_EQ(d.size(), 1u);
  const float half = (200 + 100) * std::sqrt(0.5f) / 2;
  EXPECT_NEAR(d[0].b[0] - d[0].a[0], 2 * half * std::sqrt(0.5f), 1e-3);
}

TEST(PaintGradients, StopsArePremultipliedAndPlacedInOrder) {
  const UiRect box{0, 0, 100, 100};
  const std::vector<rml::UiCommand> g = vask::ui::decorator_gradients(
      "linear-gradient(to bottom, rgba(255, 0, 0, 0.5), #00FF00 30%, #0000FF, #FFFFFF 20%)", box, 0.5f);
  ASSERT_EQ(g.size(), 1u);
  ASSERT_EQ(g[0].stopCount, 4u);
  // Half red at half the element's opacity: a quarter.
  EXPECT_EQ(g[0].stops[0].colour.a, 64);
  EXPECT_EQ(g[0].stops[0].colour.r, 64);
  EXPECT_FLOAT_EQ(g[0].stops[0].position, 0);
  EXPECT_FLOAT_EQ(g[0].stops[1].position, 0.3f);
  // A stop without a place lies between its neighbours; a place before the last one's
  // stays at it.
  EXPECT_FLOAT_EQ(g[0].stops[2].position, 0.3f);
  EXPECT_FLOAT_EQ(g[0].stops[3].position, 0.3f);
  EXPECT_FLOAT_EQ(vask::ui::decorator_gradients("linear-gradient(#000, #111, #222)", box)[0].stops[1].position, 0.5f);
}

TEST(PaintGradients, WhatCanNotBeReadIsLeftOut) {
  const UiRect box{0, 0, 100, 100};
  EXPECT_TRUE(vask::ui::decorator_gradients("linear-gradient(#000)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("linear-gradient(sideways, #000, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("linear-gradient(to top bottom, #000, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("linear-gradient(to top top, #000, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("linear-gradient(#000 10em, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("linear-gradient(#000, #fff)", UiRect{0, 0, 0, 10}).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("image(a://b contain)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("radial-gradient(circle 10%, #000, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("radial-gradient(ellipse 10px, #000, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("radial-gradient(circle at nowhere, #000, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("conic-gradient(from sideways, #000, #fff)", box).empty());
  // Around a cone a stop's place is an angle or a share, not a length.
  EXPECT_TRUE(vask::ui::decorator_gradients("conic-gradient(#000 10px, #fff)", box).empty());
  EXPECT_TRUE(vask::ui::decorator_gradients("elliptic-gradient(#000, #fff)", box).empty());
  // A list longer than any style needs is not read at all.
  std::string endless = "linear-gradient(#000";
  for (int i = 0; i < 100; ++i) endless += ", #fff";
  EXPECT_TRUE(vask::ui::decorator_gradients(endless + ")", box).empty());
  // A picture beside it is not its business; the gradient still comes.
  EXPECT_EQ(vask::ui::decorator_gradients("image(a://b), linear-gradient(#000, #fff)", box).size(), 1u);
}

TEST(PaintGradients, BeyondTheStopsTheRendererTakesTheFirstAreDrawnInTheirPlaces) {
  const UiRect box{0, 0, 100, 100};
  std::string many = "linear-gradient(#000";
  for (int i = 1; i < 20; ++i) many += ", #fff";
  const std::vector<rml::UiCommand> g = vask::ui::decorator_gradients(many + ")", box);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].stopCount, rml::MaxCommandStops);
  // The places are shared out over all twenty, not over the sixteen drawn.
  EXPECT_FLOAT_EQ(g[0].stops[15].position, 15.0f / 19);
  EXPECT_EQ(g[0].stops[0].colour.r, 0);
  EXPECT_EQ(g[0].stops[15].colour.r, 255);
}

TEST(PaintGradients, RadialAndConicGradientsAreDrawnAboutTheirCentres) {
  const UiRect box{10, 20, 200, 100};
  const float root2 = std::sqrt(2.0f);
  struct Case {
    const char* text;
    uint32_t shape;
    bool repeating;
    float a[2], b[2];  // centre; radii (radial)
    float angle;  // conic
  } cases[] = {
      // An ellipse through the farthest corner about the centre, unless the text says else.
      {"radial-gradient(#000, #fff)", 1, false, {110, 70}, {100 * root2, 50 * root2}, 0},
      {"radial-gradient(circle, #000, #fff)",
       1,
       false,
       {110, 70},
       {std::hypot(100.0f, 50.0f), std::hypot(100.0f, 50.0f)},
       0},
      {"radial-gradient(circle 30px at 20px 10px, #000, #fff)", 1, false, {30, 30}, {30, 30}, 0},
      {"radial-gradient(40px 20%, #000, #fff)", 1, false, {110, 70}, {40, 20}, 0},
      {"radial-gradient(ellipse closest-side at 25% 75%, #000, #fff)", 1, false, {60, 95}, {50, 25}, 0},
      {"radial-gradient(circle farthest-side at top, #000, #fff)", 1, false, {110, 20}, {100, 100}, 0},
      {"radial-gradient(farthest-corner at right bottom, #000, #fff)",
       1,
       false,
       {210, 120},
       {200 * root2, 100 * root2},
       0},
      {"repeating-radial-gradient(circle 10px, #000, #fff)", 1, true, {110, 70}, {10, 10}, 0},
      // Up and about the centre by default; "from" turns the start clockwise.
      {"conic-gradient(#000, #fff)", 2, false, {110, 70}, {0, 0}, 0},
      {"conic-gradient(from 90deg at left, #000, #fff)", 2, false, {10, 70}, {0, 0}, 3.14159265f / 2},
      {"repeating-conic-gradient(from 1rad, #000, #fff)", 2, true, {110, 70}, {0, 0}, 1},
      {"repeating-linear-gradient(to right, #000, #fff 10px)", 0, true, {10, 70}, {210, 70}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<rml::UiCommand> g = vask::ui::decorator_gradients(c.text, box);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].kind, rml::UiCommandKind::Gradient);
    EXPECT_EQ(g[0].gradient, c.shape);
    EXPECT_EQ(g[0].repeating, c.repeating);
    EXPECT_NEAR(g[0].a[0], c.a[0], 1e-3);
    EXPECT_NEAR(g[0].a[1], c.a[1], 1e-3);
    if (c.shape != 2) {
      EXPECT_NEAR(g[0].b[0], c.b[0], 1e-3);
      EXPECT_NEAR(g[0].b[1], c.b[1], 1e-3);
    }
    if (c.shape == 2) EXPECT_NEAR(g[0].angle, c.angle, 1e-5);
    EXPECT_FLOAT_EQ(g[0].rect[0], 10);
    EXPECT_FLOAT_EQ(g[0].rect[3], 120);
    ASSERT_EQ(g[0].stopCount, 2u);
  }
  // A radius of no size still gives the shader one it can divide by.
  const std::vector<rml::UiCommand> edge =
      vask::ui::decorator_gradients("radial-gradient(circle closest-side at left, #000, #fff)", box);
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_GT(edge[0].b[0], 0);
  EXPECT_TRUE(std::isfinite(1 / edge[0].b[0]));
}

TEST(PaintGradients, StopsOfRadialAndConicGradientsArePlacedAlongTheirRayAndTurn) {
  const UiRect box{0, 0, 200, 100};
  // Along the ray to the ending shape: 15px of a 30px radius is half way.
  const std::vector<rml::UiCommand> r =
      vask::ui::decorator_gradients("radial-gradient(circle 30px, #000, #fff 15px, #f00 100%)", box);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FLOAT_EQ(r[0].stops[1].position, 0.5f);
  EXPECT_FLOAT_EQ(r[0].stops[2].position, 1);
  // Around the cone: degrees, radians and shares of a turn.
  const std::vector<rml::UiCommand> c =
      vask::ui::decorator_gradients("conic-gradient(#000, #fff 90deg, #f00 50%, #0f0 4.712389rad)", box);
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(c[0].stopCount, 4u);
  EXPECT_FLOAT_EQ(c[0].stops[0].position, 0);
  EXPECT_NEAR(c[0].stops[1].position, 0.25f, 1e-5);
  EXPECT_FLOAT_EQ(c[0].stops[2].position, 0.5f);
  EXPECT_NEAR(c[0].stops[3].position, 0.75f, 1e-5);
}

}  // namespace
