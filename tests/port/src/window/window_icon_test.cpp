// The icon files' SVG subset and its rasteriser, pc_run_together, the save icon's decoding
// and the window title.
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "pc_icon_shapes.h"
#include "pc_window.h"
#include "port/src/text/text_fixture.h"

namespace {

using pc_icon::Shape;
using Points = std::vector<std::pair<float, float>>;

TEST(IconShapes, OnlyHexFillsOfSixDigitsAreDrawn) {
  struct Case {
    const char* tag;
    bool kept;
  } cases[] = {
      {R"(<path d="M 0 0 L 10 0 L 0 10" fill="#102030"/>)", true},
      {R"(<path d="M 0 0 L 10 0 L 0 10" fill="red"/>)", false},
      {R"(<path d="M 0 0 L 10 0 L 0 10" fill="#123"/>)", false},
      {R"(<path d="M 0 0 L 10 0 L 0 10" fill="#11223344"/>)", false},
      {R"(<path d="M 0 0 L 10 0 L 0 10"/>)", false},
      {R"(<path d="M 0 0 L 10 0 L 0 10" style="fill:#102030"/>)", false},
      {"<path d=\"M 0 0 L 10 0\"\nfill=\"#102030\"/>", false},  // a line break before the attribute
      {R"(<path d="M 0 0 L 10 0" fill='#102030'/>)", false},
      {R"(<path d="M 0 0 L 10 0" fill = "#102030"/>)", false},
      {R"(<rect width="4" height="4" fill="#FFFFFF"/>)", true},
      {R"(<circle r="4" fill="#FFFFFF"/>)", false},
  };
  for (const Case& c : cases) {
    const std::vector<Shape> shapes = pc_icon::parse(std::string("<svg>") + c.tag + "</svg>");
    EXPECT_EQ(shapes.size(), c.kept ? 1u : 0u) << c.tag;
  }
  const std::vector<Shape> one = pc_icon::parse(R"(<path fill="#102030" d="M 1 2"/>)");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].r, 0x10);
  EXPECT_EQ(one[0].g, 0x20);
  EXPECT_EQ(one[0].b, 0x30);
}

TEST(IconShapes, PathDataKeepsOnlyExplicitMoveAndLineTo) {
  struct Case {
    const char* d;
    std::vector<Points> rings;
  } cases[] = {
      {"M 10 20 L 100 20 L 100 200 Z", {{{10, 20}, {100, 20}, {100, 200}}}},
      {"M10,20 L100,20", {{{10, 0}, {100, 0}}}},
      {"M 0 0 L 10 0 10 10", {{{0, 0}, {10, 0}}}},
      {"M 0 0 l 5 5 C 1 2 3 4 5 6 H 9 V 9 L 3 3", {{{0, 0}, {3, 3}}}},
      {"L 5 5 M 1 1", {{{1, 1}}}},
      {"M 0 0 L 4 0 M 1 1 L 2 1", {{{0, 0}, {4, 0}}, {{1, 1}, {2, 1}}}},
  };
  for (const Case& c : cases) {
    const std::vector<Shape> s = pc_icon::parse(std::string(R"(<path fill="#000000" d=")") + c.d + "\"/>");
    ASSERT_EQ(s.size(), 1u) << c.d;
    EXPECT_EQ(s[0].rings, c.rings) << c.d;
  }
}

TEST(IconShapes, PointTests) {
  const Shape tile = pc_icon::parse(R"(<rect x="100" y="100" width="512" height="512" rx="96" fill="#000000"/>)")[0];
  const Shape bare = pc_icon::parse(R"(<rect rx="3" fill="#000000"/>)")[0];
  const Shape edge = pc_icon::parse(R"(<rect width="10" height="10" fill="#000000"/>)")[0];
  const Shape holed = pc_icon::parse(
      R"(<path fill="#000000" d="M 0 0 L 100 0 L 100 100 L 0 100 M 25 25 L 25 75 L 75 75 L 75 25"/>)")[0];
  struct Case {
    const Shape* s;
    float x, y;
    bool in;
  } cases[] = {
      {&tile, 256, 256, true},  {&tile, 1, 1, false},    {&tile, 96, 0, true},   {&tile, 28.2f, 28.2f, true},
      {&tile, 511, 256, true},  {&bare, 0, 0, false},    {&edge, 10, 5, true},   {&edge, 10.01f, 5, false},
      {&holed, 10, 10, true},   {&holed, 50, 50, false}, {&holed, 90, 50, true}, {&holed, 150, 50, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_icon::inside(*c.s, c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST(IconShapes, RasteriserCoverageAndBands) {
  // Half of the one pixel covered: alpha lround(0.5 x 255) and the exact colour.
  const std::vector<Shape> half = pc_icon::parse(R"(<rect width="256" height="512" fill="#C86432"/>)");
  SDL_Surface* one = pc_icon::draw(half, 1);
  ASSERT_NE(one, nullptr);
  const uint8_t* p = static_cast<const uint8_t*>(one->pixels);
  EXPECT_EQ(p[0], 0xC8);
  EXPECT_EQ(p[1], 0x64);
  EXPECT_EQ(p[2], 0x32);
  EXPECT_EQ(p[3], 128);
  SDL_DestroySurface(one);
  SDL_Surface* none = pc_icon::draw({}, 4);
  for (int i = 0; i < 4 * 4; ++i) EXPECT_EQ(static_cast<const uint32_t*>(none->pixels)[i], 0u);
  SDL_DestroySurface(none);
  // Banded drawing (96 and up) gives the rows of one pass.
  std::string text;
  ASSERT_TRUE(pc_icon::load_text(VASK_SOURCE_DIR "/ui/icons/velmaris-icon-rust.svg", text));
  const std::vector<Shape> icon = pc_icon::parse(text);
  ASSERT_EQ(icon.size(), 2u);
  for (int size : {95, 96}) {
    SDL_Surface* banded = pc_icon::draw(icon, size);
    SDL_Surface* whole = SDL_CreateSurface(size, size, SDL_PIXELFORMAT_ABGR8888);
    pc_icon::draw_rows(icon, size, whole, 0, size);
    for (int y = 0; y < size; ++y) {
      ASSERT_EQ(memcmp(static_cast<uint8_t*>(banded->pixels) + y * banded->pitch,
                       static_cast<uint8_t*>(whole->pixels) + y * whole->pitch, size_t(size) * 4),
                0)
          << "size " << size << ", row " << y;
    }
    SDL_DestroySurface(banded);
    SDL_DestroySurface(whole);
  }
}

TEST(RunTogether, RunsEveryJobAndTheFirstOnTheCaller) {
  for (int n : {0, 1, 3}) {
    std::vector<std::thread::id> ran(static_cast<size_t>(n));
    std::vector<std::function<void()>> jobs;
    for (int i = 0; i < n; ++i) jobs.emplace_back([&ran, i] { ran[size_t(i)] = std::this_thread::get_id(); });
    pc_run_together(jobs);
    for (int i = 0; i < n; ++i) EXPECT_NE(ran[size_t(i)], std::thread::id()) << n << " jobs, job " << i;
    if (n > 0) {
      EXPECT_EQ(ran[0], std::this_thread::get_id()) << n << " jobs";
    }
    if (n == 3) {
      EXPECT_NE(ran[1], std::this_thread::get_id());
      EXPECT_NE(ran[2], std::this_thread::get_id());
      EXPECT_NE(ran[1], ran[2]);
    }
  }
  // Nested runs, as the icon sizes that split into bands make.
  std::atomic<int> count{0};
  std::vector<std::function<void()>> inner(4, [&count] { count += 1; });
  std::vector<std::function<void()>> outer(3, [&inner] { pc_run_together(inner); });
  pc_run_together(outer);
  EXPECT_EQ(count.load(), 12);
}

TEST(SaveIcon, DecodesFrameThreeThroughItsPalette) {
  std::vector<uint8_t> raw(8704, 0);
  // Palette: 1 = RGB555 (31, 0, 16), 2 = ARGB3444 (alpha 7, 0xF, 0x8, 0x1), 3 = alpha 3.
  const uint16_t palette[4] = {0, 0x8000 | 31 << 10 | 16, 0x7F81, 0x3123};
  for (int i = 0; i < 4; ++i) {
    raw[8192 + i * 2] = uint8_t(palette[i] >> 8);
    raw[8192 + i * 2 + 1] = uint8_t(palette[i]);
  }
  uint8_t* frame = raw.data() + 3 * 1024;
  frame[0] = 1;                              // tile (0, 0), row 0, pixel 0 -> (0, 0)
  frame[1 * 128 + 2 * 32 + 3 * 8 + 5] = 2;  // tile row 1, column 2, row 3, pixel 5 -> (21, 7)
  frame[7 * 128 + 3 * 32 + 3 * 8 + 7] = 3;  // the last pixel -> (31, 31)
  raw[0] = 1;                                // frame 0 is not used
  std::vector<uint8_t> rgba(4096, 0xEE);
  pc_window_save_icon_decode(raw.data(), rgba.data());
  auto px = [&](int x, int y) {
    const uint8_t* p = &rgba[size_t(y * 32 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(0, 0), (std::vector<int>{255, 0, 131, 255}));
  EXPECT_EQ(px(21, 7), (std::vector<int>{255, 136, 17, 255}));
  EXPECT_EQ(px(31, 31), (std::vector<int>{17, 34, 51, 109}));
  EXPECT_EQ(px(1, 0), (std::vector<int>{0, 0, 0, 0}));
  // The build carries no disc reference: the save icon is never offered.
  EXPECT_EQ(pc_window_icon_game_available(), 0);
}

class WindowTitle : public vask_text_test::TextFolder {};

TEST_F(WindowTitle, IsTheProgramAndTheGame) {
  lang("en", "hub.game.brekkaton.title = Game\n");
  init();
  EXPECT_STREQ(pc_window_title(), "Velmaris \xC2\xB7 Game");
}

}  // namespace
