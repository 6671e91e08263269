// The icon files' pictures through the SVG drawing, pc_run_together, the save icon's
// decoding and the window title.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "pc_icon_draw.h"
#include "pc_window.h"
#include "port/src/text/text_fixture.h"
#include "support/temp_folder.h"

namespace {

using doredo::svg::Layer;

// The colour of a surface's pixel at (x, y) of the 512 design space: R, G, B, A.
std::vector<int> pixel(SDL_Surface* s, int x, int y) {
  const int px = x * s->w / 512, py = y * s->h / 512;
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(py) * size_t(s->pitch) + size_t(px) * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::string icon_text() {
  std::string text;
  EXPECT_TRUE(pc_icon::load_text(VASK_SOURCE_DIR "/ui/icons/velmaris-icon-rust.svg", text));
  return text;
}

// An icon file holds at most the SVG text budget; a larger one is left unread and the
// text given stays as it was.
TEST(IconPictures, AFileAboveTheTextBudgetIsLeftUnread) {
  const vask_test::TempFolder folder("vask_icon_text");
  ASSERT_FALSE(folder.path().empty());
  constexpr size_t kBudget = size_t(doredo::svg::kMaxTextBytes);
  for (const size_t bytes : {kBudget, kBudget + 1}) {
    const std::string path = folder.write("icon.svg", std::vector<uint8_t>(bytes, ' '));
    std::string text = "kept";
    const bool read = pc_icon::load_text(path.c_str(), text);
    EXPECT_EQ(read, bytes == kBudget) << bytes;
    EXPECT_EQ(text.size(), read ? bytes : 4u) << bytes;
  }
}

TEST(IconPictures, CoverageAndColourOfOnePixel) {
  // Half of the one pixel covered: alpha lround(0.5 x 255) and the colour back from cairo's
  // premultiplied bytes, within one step of each channel.
  const std::string half = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
                           R"(<rect width="256" height="512" fill="#C86432"/></svg>)";
  SDL_Surface* one = pc_icon::draw({Layer{half, ""}}, 1);
  ASSERT_NE(one, nullptr);
  const std::vector<int> p = pixel(one, 0, 0);
  EXPECT_NEAR(p[0], 0xC8, 1);
  EXPECT_NEAR(p[1], 0x64, 1);
  EXPECT_NEAR(p[2], 0x32, 1);
  EXPECT_NEAR(p[3], 128, 1);
  SDL_DestroySurface(one);
  // No layers, or a text that is not SVG, give a transparent square; no size gives nothing.
  for (const std::vector<Layer>& layers : {std::vector<Layer>{}, std::vector<Layer>{Layer{"<svg", ""}}}) {
    SDL_Surface* none = pc_icon::draw(layers, 4);
    ASSERT_NE(none, nullptr);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(none, x * 128, y * 128)[3], 0);
    }
    SDL_DestroySurface(none);
  }
  EXPECT_EQ(pc_icon::draw({}, 0), nullptr);
}

// The icon file's kinds: the full icon, the mark alone, and the tile in another colour.
TEST(IconPictures, TheFilesTileAndMark) {
  const std::string text = icon_text();
  const std::vector<int> tile = {0x3A, 0x1F, 0x16, 255}, mark = {0xD2, 0x69, 0x3C, 255}, clear = {0, 0, 0, 0};
  struct Case {
    std::vector<Layer> layers;
    std::vector<int> corner, ring, hole, outside;  // (256, 4), (256, 110), (256, 256), (20, 256)
  } cases[] = {
      {{Layer{text, ""}}, tile, mark, tile, tile},
      {{Layer{text, "#mark"}}, clear, mark, clear, clear},
      {{Layer{text, "#tile", 0xE9EDEA}, Layer{text, "#mark"}},
       {0xE9, 0xED, 0xEA, 255},
       mark,
       {0xE9, 0xED, 0xEA, 255},
       {0xE9, 0xED, 0xEA, 255}},
      {{Layer{text, "#nothing"}}, tile, mark, tile, tile},  // an id the file lacks: the whole
  };
  for (int size : {16, 96, 256}) {
    for (const Case& c : cases) {
      SDL_Surface* s = pc_icon::draw(c.layers, size);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(pixel(s, 256, 4), c.corner) << size << " px, " << c.layers.size() << " layers";
      EXPECT_EQ(pixel(s, 256, 110), c.ring) << size;
      EXPECT_EQ(pixel(s, 256, 256), c.hole) << size;
      EXPECT_EQ(pixel(s, 20, 256), c.outside) << size;
      // The rounded tile leaves the very corner (nearly) clear.
      EXPECT_LT(pixel(s, 0, 0)[3], 32) << size;
      SDL_DestroySurface(s);
    }
  }
  const auto doc = doredo::svg::Document::parse(text);
  ASSERT_NE(doc, nullptr);
  double box[4] = {};
  ASSERT_TRUE(doc->element_box("#mark", 512, box));
  EXPECT_NEAR(box[0], 72, 0.01);
  EXPECT_NEAR(box[1], 72, 0.01);
  EXPECT_NEAR(box[2], 368, 0.01);
  EXPECT_NEAR(box[3], 368, 0.01);
  ASSERT_TRUE(doc->element_box("#mark", 32, box));
  EXPECT_NEAR(box[0], 4.5, 0.01);
  EXPECT_FALSE(doc->element_box("#nothing", 32, box));
  EXPECT_FALSE(doc->element_box("mark", 32, box));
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
  }
  // Many jobs: each runs once, on no more threads than the processors the process may use.
  const int processors = pc_usable_processors();
  ASSERT_GE(processors, 1);
  std::vector<std::thread::id> ran(40);
  std::vector<std::atomic<int>> times(40);
  std::vector<std::function<void()>> many;
  for (size_t i = 0; i < ran.size(); ++i) {
    many.emplace_back([&ran, &times, i] {
      ran[i] = std::this_thread::get_id();
      times[i] += 1;
    });
  }
  pc_run_together(many);
  for (size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(times[i].load(), 1) << "job " << i;
  EXPECT_LE(std::set<std::thread::id>(ran.begin(), ran.end()).size(), size_t(processors));
  // The jobs run at once: the first, on the caller, waits for the second, which another
  // thread must take.
  if (processors >= 2) {
    std::mutex m;
    std::condition_variable changed;
    bool second = false;
    std::thread::id second_on;
    pc_run_together({[&] {
                       std::unique_lock lock(m);
                       changed.wait(lock, [&] { return second; });
                     },
                     [&] {
                       std::lock_guard lock(m);
                       second = true;
                       second_on = std::this_thread::get_id();
                       changed.notify_all();
                     }});
    EXPECT_NE(second_on, std::this_thread::get_id());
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
  frame[0] = 1;  // tile (0, 0), row 0, pixel 0 -> (0, 0)
  frame[1 * 128 + 2 * 32 + 3 * 8 + 5] = 2;  // tile row 1, column 2, row 3, pixel 5 -> (21, 7)
  frame[7 * 128 + 3 * 32 + 3 * 8 + 7] = 3;  // the last pixel -> (31, 31)
  raw[0] = 1;  // frame 0 is not used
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
