// The port's pictures drawn to a width by its own rasteriser: what of the text it reads
// (the root's view box, path tags with a "#rrggbb" fill, their absolute commands), what it
// passes over, how 16 samples a pixel cover it, and the refusals that leave the outputs as
// they were. The expected pixels are worked out from the sample points: pixel (px, py) is
// judged at ((4 px + i + 0.5) / 4, (4 py + j + 0.5) / 4) pixels for i, j = 0..3, so that
// it holds n / 16 of a shape when n of those 16 points lie inside it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/svg_raster.hpp"
#include "pc_icon_draw.h"

namespace {

std::string svg(const std::string& view_box, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + view_box + "\">" + body + "</svg>";
}
std::string path(const std::string& fill, const std::string& d, const std::string& more = "") {
  return "<path fill=\"" + fill + "\"" + more + " d=\"" + d + "\"/>";
}
const std::string kSquareD = "M0 0 L10 0 L10 10 L0 10 Z";
const std::string kSquare = path("#A9C3A3", kSquareD);

uint32_t pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Spot {
  int x, y;
  uint32_t rgba;  // 0xRRGGBBAA
};

// A picture drawn, with the height it must have and pixels worked out by hand.
struct Drawn {
  const char* what;
  std::string text;
  int width;
  std::vector<std::string> skip;
  int height;
  std::vector<Spot> spots;
};

TEST(SvgRender, ThePicturesHoldWhatTheirSamplesCover) {
  const std::string ring = "M0 0 L10 0 L10 10 L0 10 Z M3 3 L7 3 L7 7 L3 7 Z";
  const std::string ring_back = "M0 0 L10 0 L10 10 L0 10 Z M3 3 L3 7 L7 7 L7 3 Z";
  const std::string top = path("#FFCB05", "M0 0 L10 0 L10 5 L0 5 Z");
  const std::string bottom = path("#141A33", "M0 5 L10 5 L10 10 L0 10 Z");
  const std::vector<Drawn> cases = {
      // Every edge lies on a pixel border, so each pixel's 16 samples are all inside.
      {"square",
       svg("0 0 10 10", kSquare),
       20,
       {},
       20,
       {{0, 0, 0xA9C3A3FF}, {19, 0, 0xA9C3A3FF}, {19, 19, 0xA9C3A3FF}}},
      // The comma comes after the four numbers, which are read.
      {"view box, comma after", svg("0 0 10 10,5", kSquare), 10, {}, 10, {{9, 9, 0xA9C3A3FF}}},
      // The view box's origin: user (5, 5) is the top-left pixel's corner.
      {"view box origin",
       svg("5 5 10 10", path("#FF0000", kSquareD)),
       10,
       {},
       10,
       {{2, 2, 0xFF0000FF}, {4, 4, 0xFF0000FF}, {5, 5, 0}, {7, 7, 0}}},
      // Scale 1.5: the square's right side at pixel 7.5 leaves pixel 7 its quarter columns
      // 28 and 29 on each of its 4 sample rows, 8 of 16: alpha round(127.5).
      {"half a pixel",
       svg("0 0 10 10", path("#00FF00", "M0 0 L5 0 L5 5 L0 5 Z")),
       15,
       {},
       15,
       {{6, 2, 0x00FF00FF}, {7, 2, 0x00FF0080}, {8, 2, 0}}},
      // The closing edge of the diagonal: pixel (3, 3) holds 4 + 3 + 2 + 1 of its samples,
      // 10 / 16: alpha round(159.375); its colour stays the fill's.
      {"triangle closed at the end",
       svg("0 0 10 10", path("#3D4F8F", "M0 0 L10 0 L10 10")),
       10,
       {},
       10,
       {{7, 2, 0x3D4F8FFF}, {2, 7, 0}, {3, 3, 0x3D4F8F9F}}},
      {"numbers repeat the command, M's as L",
       svg("0 0 10 10", path("#3D4F8F", "M0,0 10,0 10,10 0,10")),
       10,
       {},
       10,
       {{0, 9, 0x3D4F8FFF}, {9, 0, 0x3D4F8FFF}}},
      {"H and V", svg("0 0 10 10", path("#3D4F8F", "M0 0 H10 V10 H0 Z")), 10, {}, 10, {{5, 5, 0x3D4F8FFF}}},
      // A quadratic curve whose control point lies on its line is that line.
      {"Q on a line",
       svg("0 0 10 10", path("#3D4F8F", "M0 0 Q5 0 10 0 L10 10 L0 10 Z")),
       10,
       {},
       10,
       {{0, 0, 0x3D4F8FFF}, {9, 9, 0x3D4F8FFF}}},
      // The curve from (0, 10) over (5, -10) to (10, 10) reaches y = 0 at x = 5; its 12
      // pieces pass through (5, 0) and the closing line runs along the bottom.
      {"Q as an arch",
       svg("0 0 10 10", path("#3D4F8F", "M0 10 Q5 -10 10 10 Z")),
       10,
       {},
       10,
       {{4, 1, 0x3D4F8FFF}, {5, 1, 0x3D4F8FFF}, {0, 0, 0}, {9, 0, 0}, {5, 9, 0x3D4F8FFF}}},
      // An unknown letter (a relative command here) ends the path where it stands.
      {"relative commands end the path",
       svg("0 0 10 10", path("#E3350D", "M0 0 L10 0 L10 5 L0 5 Z m0 5 l10 0 l0 5 l-10 0 z")),
       10,
       {},
       10,
       {{5, 2, 0xE3350DFF}, {5, 7, 0}}},
      // A number too large for a float is one that cannot be read: the path ends before it.
      {"a number past a float's range ends the path",
       svg("0 0 10 10", path("#E3350D", "M0 0 L10 0 L10 5 L0 5 Z M0 5 L1e999 5 L10 10 L0 10 Z")),
       10,
       {},
       10,
       {{5, 2, 0xE3350DFF}, {5, 7, 0}}},
      // ... and without the closing edge: one edge alone covers nothing, yet the path counts.
      {"an arc ends the path unclosed",
       svg("0 0 10 10", path("#E3350D", "M0 0 L10 0 L10 10 A 5 5 0 0 1 0 0")),
       10,
       {},
       10,
       {{7, 2, 0}, {2, 7, 0}}},
      {"even-odd: the inner square is a hole",
       svg("0 0 10 10", path("#141A33", ring, " fill-rule=\"evenodd\"")),
       10,
       {},
       10,
       {{1, 1, 0x141A33FF}, {5, 5, 0}}},
      {"non-zero: the same way round is filled",
       svg("0 0 10 10", path("#141A33", ring)),
       10,
       {},
       10,
       {{1, 1, 0x141A33FF}, {5, 5, 0x141A33FF}}},
      {"non-zero: the other way round is a hole",
       svg("0 0 10 10", path("#141A33", ring_back)),
       10,
       {},
       10,
       {{1, 1, 0x141A33FF}, {5, 5, 0}}},
      {"a skipped colour", svg("0 0 10 10", top + bottom), 10, {"#FFCB05"}, 10, {{5, 2, 0}, {5, 7, 0x141A33FF}}},
      {"the skip list is exact text",
       svg("0 0 10 10", top + bottom),
       10,
       {"#ffcb05"},
       10,
       {{5, 2, 0xFFCB05FF}, {5, 7, 0x141A33FF}}},
      {"metadata passed over",
       svg("0 0 10 10", "<metadata>" + top + "</metadata>" + bottom),
       10,
       {},
       10,
       {{5, 2, 0}, {5, 7, 0x141A33FF}}},
      // Without its end the walk stops there: what follows is never drawn.
      {"metadata without its end",
       svg("0 0 10 10", top + "<metadata>" + bottom),
       10,
       {},
       10,
       {{5, 2, 0xFFCB05FF}, {5, 7, 0}}},
      {"a path in a comment is drawn",
       svg("0 0 10 10", "<!-- " + top + " -->" + bottom),
       10,
       {},
       10,
       {{5, 2, 0xFFCB05FF}, {5, 7, 0x141A33FF}}},
      // Not a "#rrggbb" fill, single quotes, no blank before the name, or a group's fill:
      // those paths are passed over and the square beside them is drawn.
      {"fills that are not drawn",
       svg("0 0 10 10", "<path fill=\"red\" d=\"" + kSquareD + "\"/><path fill=\"#fff\" d=\"" + kSquareD +
                            "\"/><path fill='#FF0000' d=\"" + kSquareD + "\"/><path d=\"" + kSquareD +
                            "\"/><g fill=\"#FF0000\"><path d=\"" + kSquareD + "\"/></g><path fill=\"#FF0000\"d=\"" +
                            kSquareD + "\"/>" + path("#102030", "M0 0 L5 0 L5 10 L0 10 Z")),
       10,
       {},
       10,
       {{2, 5, 0x102030FF}, {7, 5, 0}}},
      // Over 1 the opacity is 1; below 0 it is 0, and the path still counts as drawn.
      {"fill-opacity 1.5",
       svg("0 0 10 10", path("#E3350D", kSquareD, " fill-opacity=\"1.5\"")),
       10,
       {},
       10,
       {{5, 5, 0xE3350DFF}}},
      {"fill-opacity -1", svg("0 0 10 10", path("#E3350D", kSquareD, " fill-opacity=\"-1\"")), 10, {}, 10, {{5, 5, 0}}},
      {"fill-opacity 0.5",
       svg("0 0 10 10", path("#E3350D", kSquareD, " fill-opacity=\"0.5\"")),
       10,
       {},
       10,
       {{5, 5, 0xE3350D80}}},
      // Blue at half over red: each channel 0.5 of each, alpha 0.5 + 1 x 0.5.
      {"painted over",
       svg("0 0 10 10", path("#FF0000", kSquareD) + path("#0000FF", kSquareD, " fill-opacity=\"0.5\"")),
       10,
       {},
       10,
       {{5, 5, 0x800080FF}}},
      // 300 rows are painted in 8 bands, the first of rows 0 to 36 and the second from 37.
      // The strip from 36.5 to 37.5 gives each of its two rows 2 of their 4 sample rows.
      {"a tall picture in bands",
       svg("0 0 4 300",
           path("#3D4F8F", "M0 36.5 L4 36.5 L4 37.5 L0 37.5 Z") + path("#0C0C0D", "M0 0 L1 0 L1 300 L0 300 Z")),
       4,
       {},
       300,
       {{2, 36, 0x3D4F8F80},
        {2, 37, 0x3D4F8F80},
        {2, 35, 0},
        {2, 38, 0},
        {0, 0, 0x0C0C0DFF},
        {0, 150, 0x0C0C0DFF},
        {0, 299, 0x0C0C0DFF},
        {3, 299, 0}}},
  };
  for (const Drawn& c : cases) {
    int h = -1;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(pc_svg_render(c.text, c.width, h, rgba, c.skip)) << c.what;
    ASSERT_EQ(h, c.height) << c.what;
    ASSERT_EQ(rgba.size(), size_t(c.width) * size_t(c.height) * 4) << c.what;
    for (const Spot& s : c.spots) {
      EXPECT_EQ(pixel(rgba, c.width, s.x, s.y), s.rgba) << c.what << " at " << s.x << "," << s.y;
    }
  }
}

// Width and view box against height; a view box that asks for more than kMaxSide rows, or
// one that is not a number, is refused rather than drawn into gigabytes.
TEST(SvgRender, TheHeightFollowsTheViewBoxWithinItsBound) {
  struct Case {
    const char* view_box;
    int width;
    int height;  // 0: refused
  } cases[] = {
      {"0 0 420 420", 105, 105},
      {"0 0 420 420", 1, 1},
      {"0 0 100 40", 100, 40},
      {"0 0 100 1", 10, 1},
      {"0 0 420 420", 0, 0},
      {"0 0 1 4096", 1, 4096},
      {"0 0 1 4097", 1, 0},
      {"0 0 1 100000", 1000, 0},
      {"0 0 4096 1", 4096, 1},
      {"0 0 1 1", 4097, 0},
      {"0 0 1 16384", 1, 0},
      {"0 0 1 1", 16384, 0},
      {"0 0 nan 10", 10, 0},
      {"0 0 10 inf", 10, 0},
      {"0 0 1e-30 1e30", 10, 0},
      {"0,0,10,10", 10, 0},
      {"0 0 10,10", 10, 0},
      {"0 0 -10 10", 10, 0},
      {"", 10, 0},
      {" 0\t0\n10  10", 10, 10},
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
}

// Every refusal returns false and leaves the height and the pixels as they were.
TEST(SvgRender, ARefusalLeavesHeightAndPixels) {
  const std::string top = path("#FFCB05", "M0 0 L10 0 L10 5 L0 5 Z");
  const struct {
    const char* what;
    std::string text;
    int width;
    std::vector<std::string> skip;
  } cases[] = {
      {"shorter than 4 characters", "<sv", 10, {}},
      {"no <svg", "<html viewBox=\"0 0 10 10\">" + kSquare, 10, {}},
      {"width 0", svg("0 0 10 10", kSquare), 0, {}},
      {"width below 0", svg("0 0 10 10", kSquare), -5, {}},
      {"no view box", "<svg>" + kSquare + "</svg>", 10, {}},
      {"a single-quoted view box", "<svg viewBox='0 0 10 10'>" + kSquare + "</svg>", 10, {}},
      {"the view box's closing quote missing", "<svg viewBox=\"0 0 10 10>" + kSquare + "</svg>", 10, {}},
      {"a view box of no height", svg("0 0 10 0", kSquare), 10, {}},
      {"only skipped paths", svg("0 0 10 10", top), 10, {"#FFCB05"}},
      {"only paths without a colour", svg("0 0 10 10", path("none", kSquareD) + path("red", kSquareD)), 10, {}},
      {"the fill's closing quote missing", svg("0 0 10 10", "<path d=\"" + kSquareD + "\" fill=\"#FF0000/>"), 10, {}},
      {"only horizontal pieces", svg("0 0 10 10", path("#FF0000", "M0 0 H10 M0 5 L10 5")), 10, {}},
      {"an outline that ends at once", svg("0 0 10 10", path("#FF0000", "m0 0 l10 0 l0 10 z")), 10, {}},
      {"numbers before any command", svg("0 0 10 10", path("#FF0000", "0 0 10 0 10 10")), 10, {}},
      {"a path inside unclosed metadata", svg("0 0 10 10", "<metadata>" + kSquare), 10, {}},
  };
  for (const auto& c : cases) {
    int h = -3;
    std::vector<uint8_t> rgba(2, 7);
    EXPECT_FALSE(pc_svg_render(c.text, c.width, h, rgba, c.skip)) << c.what;
    EXPECT_EQ(h, -3) << c.what;
    EXPECT_EQ(rgba, std::vector<uint8_t>(2, 7)) << c.what;
  }
}

TEST(SvgRender, AttributesAreReadOnlyDoubleQuotedAfterABlank) {
  using doredo::svg::attr;
  EXPECT_EQ(attr("<path fill=\"#FFCB05\" d=\"M0 0\"/>", "fill"), "#FFCB05");
  EXPECT_EQ(attr("<path fill=\"#FFCB05\" d=\"M0 0\"/>", "d"), "M0 0");
  EXPECT_EQ(attr("<path fill-rule=\"evenodd\" fill=\"#FFCB05\"/>", "fill"), "#FFCB05");
  EXPECT_EQ(attr("<path fill='#FFCB05'/>", "fill"), "");
  EXPECT_EQ(attr("<path x=\"1\"fill=\"#FFCB05\"/>", "fill"), "");
  EXPECT_EQ(attr("<path fill=\"#FFCB05/>", "fill"), "");
  EXPECT_EQ(attr("<path fill=\"\"/>", "fill"), "");
  EXPECT_EQ(attr("<path d=\"M0 0\"/>", "fill"), "");
}

TEST(SvgRender, AnEdgeIsKeptUnlessHorizontalAndWidensTheBoundsEitherWay) {
  doredo::svg::Shape shape;
  doredo::svg::add_edge(shape, 0, 0, 10, 0);
  EXPECT_TRUE(shape.edges.empty());
  EXPECT_EQ(std::vector<float>({shape.minx, shape.miny, shape.maxx, shape.maxy}), std::vector<float>({0, 0, 10, 0}));
  doredo::svg::add_edge(shape, 2, -3, 4, 5);
  ASSERT_EQ(shape.edges.size(), 1u);
  EXPECT_EQ(std::vector<float>({shape.edges[0].x0, shape.edges[0].y0, shape.edges[0].x1, shape.edges[0].y1}),
            std::vector<float>({2, -3, 4, 5}));
  EXPECT_EQ(std::vector<float>({shape.minx, shape.miny, shape.maxx, shape.maxy}), std::vector<float>({0, -3, 10, 5}));
}

// The port's own artwork holds only what the rasteriser reads: every path filled "#rrggbb"
// and drawn with absolute M, L, H, V, Q and Z, nothing else that would draw. A file drawn
// otherwise (an arc, a relative command, a shape that is not a path) would lose its parts.
TEST(SvgRender, TheArtworkFilesHoldOnlyWhatIsRead) {
  namespace fs = std::filesystem;
  const std::string kept_tags[] = {"<svg", "</svg>", "<path", "</path>", "<title>", "</title>", "<g ", "<g>", "</g>"};
  size_t files = 0;
  for (const char* folder : {"icons", "controls", "discs"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(VASK_SOURCE_DIR) / "ui" / folder)) {
      if (entry.path().extension() != ".svg") continue;
      ++files;
      std::string text;
      ASSERT_TRUE(pc_icon::load_text(entry.path().c_str(), text)) << entry.path();
      const std::string name = entry.path().filename().string();
      size_t paths = 0;
      for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const size_t end = text.find('>', at);
        ASSERT_NE(end, std::string::npos) << name;
        const std::string tag = text.substr(at, end - at + 1);
        bool known = false;
        for (const std::string& k : kept_tags) known = known || tag.compare(0, k.size(), k) == 0;
        EXPECT_TRUE(known) << name << ": " << tag.substr(0, 40);
        if (tag.compare(0, 5, "<path") != 0) continue;
        ++paths;
        const std::string_view fill = doredo::svg::attr(tag, "fill");
        EXPECT_TRUE(fill.size() == 7 && fill[0] == '#') << name << ": fill " << fill;
        const std::string_view d = doredo::svg::attr(tag, "d");
        EXPECT_FALSE(d.empty()) << name;
        EXPECT_EQ(d.find_first_not_of("MLHVQZ0123456789.-eE ,"), std::string_view::npos) << name << ": " << d;
      }
      EXPECT_GT(paths, 0u) << name;
    }
  }
  EXPECT_GT(files, 0u);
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
