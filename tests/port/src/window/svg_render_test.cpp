// The port's pictures drawn to a width through the one SVG drawing: the height from the
// view box, fills left out by colour, and the refusals that leave the outputs as they were,
// among them a view box that would ask for a picture taller than any screen.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_icon_draw.h"

namespace {

std::string svg(const std::string& view_box, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + view_box + "\">" + body + "</svg>";
}
const std::string kSquare = "<path fill=\"#A9C3A3\" d=\"M0 0 L10 0 L10 10 L0 10 Z\"/>";

uint32_t pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

TEST(SvgRender, ASquareFillsThePictureAndAnEvenOddHoleStaysOpen) {
  int h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(pc_svg_render(svg("0 0 10 10", kSquare), 20, h, rgba));
  EXPECT_EQ(h, 20);
  ASSERT_EQ(rgba.size(), 20u * 20 * 4);
  for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}, {10, 10}}) {
    EXPECT_EQ(pixel(rgba, 20, x, y), 0xA9C3A3FFu) << x << "," << y;
  }
  const std::string two = "M0 0 L10 0 L10 10 L0 10 Z M3 3 L7 3 L7 7 L3 7 Z";
  ASSERT_TRUE(
      pc_svg_render(svg("0 0 10 10", "<path fill=\"#141A33\" fill-rule=\"evenodd\" d=\"" + two + "\"/>"), 40, h, rgba));
  EXPECT_EQ(pixel(rgba, 40, 20, 20) & 0xFF, 0u);  // the hole
  EXPECT_EQ(pixel(rgba, 40, 4, 4), 0x141A33FFu);
  ASSERT_TRUE(pc_svg_render(svg("0 0 10 10", "<path fill=\"#141A33\" d=\"" + two + "\"/>"), 40, h, rgba));
  EXPECT_EQ(pixel(rgba, 40, 20, 20), 0x141A33FFu);  // the same way round: filled
}

TEST(SvgRender, SkippedFillsAndMetadataAreLeftOut) {
  int h = 0;
  std::vector<uint8_t> rgba;
  const std::string label = "<path fill=\"#FFCB05\" d=\"M0 0 L10 0 L10 5 L0 5 Z\"></path>";
  const std::string rest = "<path fill=\"#141A33\" d=\"M0 5 L10 5 L10 10 L0 10 Z\"/>";
  ASSERT_TRUE(pc_svg_render(svg("0 0 10 10", label + rest), 10, h, rgba, {"#FFCB05"}));
  EXPECT_EQ(pixel(rgba, 10, 5, 2) & 0xFF, 0u);
  EXPECT_EQ(pixel(rgba, 10, 5, 7), 0x141A33FFu);
  ASSERT_TRUE(pc_svg_render(svg("0 0 10 10", label + rest), 10, h, rgba));
  EXPECT_EQ(pixel(rgba, 10, 5, 2), 0xFFCB05FFu);
  // Only skipped paths: nothing to draw, and the outputs stay.
  h = -3;
  rgba.assign(2, 7);
  EXPECT_FALSE(pc_svg_render(svg("0 0 10 10", label), 10, h, rgba, {"#FFCB05"}));
  EXPECT_EQ(h, -3);
  EXPECT_EQ(rgba.size(), 2u);
  ASSERT_TRUE(pc_svg_render(svg("0 0 8 4", "<metadata>" + label + "</metadata>" + rest), 8, h, rgba));
  EXPECT_EQ(pixel(rgba, 8, 1, 1) & 0xFF, 0u);
}

// Width and view box against height; a view box that asks for more than kMaxSide rows, or
// one that is not a number, is refused rather than drawn into gigabytes.
TEST(SvgRender, TheHeightFollowsTheViewBoxWithinItsBound) {
  struct Case {
    const char* view_box;
    int width;
    int height;  // 0: refused
  } cases[] = {
      {"0 0 420 420", 105, 105}, {"0 0 420 420", 1, 1},     {"0 0 100 40", 100, 40},
      {"0 0 100 1", 10, 1},      {"0 0 420 420", 0, 0},     {"0 0 1 4096", 1, 4096},
      {"0 0 1 4097", 1, 0},      {"0 0 1 100000", 1000, 0}, {"0 0 4096 1", 4096, 1},
      {"0 0 1 1", 4097, 0},      {"0 0 1 16384", 1, 0},     {"0 0 1 1", 16384, 0},
      {"0 0 nan 10", 10, 0},     {"0 0 10 inf", 10, 0},     {"0 0 1e-30 1e30", 10, 0},
      {"0,0,10,10", 10, 0},      {"0 0 -10 10", 10, 0},     {"", 10, 0},
  };
  for (const Case& c : cases) {
    int h = -1;
    std::vector<uint8_t> rgba;
    const std::string text = c.view_box[0] != '\0' ? svg(c.view_box, kSquare)
                                                   : "<svg xmlns=\"http://www.w3.org/2000/svg\">" + kSquare + "</svg>";
    EXPECT_EQ(pc_svg_render(text, c.width, h, rgba), c.height != 0) << c.view_box << " at " << c.width;
    if (c.height == 0) {
      EXPECT_EQ(h, -1) << c.view_box;
      EXPECT_TRUE(rgba.empty()) << c.view_box;
    } else {
      EXPECT_EQ(h, c.height) << c.view_box;
      EXPECT_EQ(rgba.size(), size_t(c.width) * size_t(c.height) * 4) << c.view_box;
    }
  }
  int h = 0;
  std::vector<uint8_t> rgba;
  EXPECT_FALSE(pc_svg_render("<sv", 10, h, rgba));
  EXPECT_FALSE(pc_svg_render("<html viewBox=\"0 0 1 1\">" + kSquare, 10, h, rgba));
}

// The square pictures stop at the side the pictures drawn to a width stop at (above).
TEST(SvgRender, EveryPictureStopsAtTheOneSide) {
  using Draw = bool (*)(int side, std::vector<uint8_t>& rgba);
  const struct {
    const char* what;
    Draw draw;
  } kinds[] = {
      {"layers", [](int side, std::vector<uint8_t>& rgba) { return doredo::svg::render_layers({}, side, rgba); }},
      {"premultiplied",
       [](int side, std::vector<uint8_t>& rgba) {
         return doredo::svg::render_premultiplied(svg("0 0 10 10", kSquare), side, rgba);
       }},
  };
  constexpr int kSide = doredo::svg::kMaxSide;
  for (const auto& kind : kinds) {
    for (const int side : {kSide, kSide + 1, 0}) {
      std::vector<uint8_t> rgba(3, 9);
      const bool drawn = kind.draw(side, rgba);
      EXPECT_EQ(drawn, side == kSide) << kind.what << " at " << side;
      EXPECT_EQ(rgba.size(), drawn ? size_t(kSide) * kSide * 4 : 3u) << kind.what << " at " << side;
    }
  }
}

}  // namespace
