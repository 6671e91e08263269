// The LOAD SAVE and short Quit pellets from our own blue Quit pellet: painting out,
// cutting, recolouring, a language's Quit word moved onto the short pellet, the pill
// painter, and the pellet texture made over the services table's fake.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "pc_lowmem.h"
#include "pc_name_keyboard.h"
#include "pc_title_pictures.h"
#include "pc_title_word.h"
#include "support/game_ui_fake.h"

namespace {

using pc_title::Pic;

// Channels go in R, G, B, A order, which the tests below rely on when they index a texel with 0 to
// 3.
void tp_set(Pic& p, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  uint8_t* o = p.at(x, y);
  o[0] = r, o[1] = g, o[2] = b, o[3] = a;
}

// A 143 x 50 Quit pellet: a blue body with a dark grey rim, rows 3 to 46, a white word in
// columns 50-89, rows `wordTop` to 30, and transparency around.
Pic tp_quit(int wordTop = 15) {
  Pic p = pc_title::make_pic(143, 50);
  for (int y = 3; y <= 46; ++y) {
    for (int x = 4; x <= 138; ++x) {
      const bool rim = y < 6 || y > 43 || x < 7 || x > 135;
      if (rim) {
        tp_set(p, x, y, 70, 70, 74, 255);
      } else {
        // Green falls by one every four rows (149 at row 6, 146 at row 20), so a result taken from
        // a distant row shows up as a wrong colour.
        tp_set(p, x, y, 90, uint8_t(149 - (y - 6) / 4), 197, 255);
      }
    }
  }
  for (int y = wordTop; y <= 30; ++y) {
    for (int x = 50; x <= 89; ++x) tp_set(p, x, y, 250, 250, 250, 255);
  }
  return p;
}

TEST(TitlePictures, PaintingOutCuttingAndRecolouring) {
  const Pic quit = tp_quit();
  const Pic plain = pc_title::paint_out(quit);
  // One row of the top rim, one through the word and one of the bottom rim. Columns 34 and 104 are
  // the anchors: each texel between them must be their blend, so x 69 gives e = 0.5, half of each,
  // and the anchors themselves must stay untouched.
  for (int y : {4, 20, 45}) {
    for (int x = 35; x <= 103; ++x) {
      const double e = (x - 34) / 70.0;
      for (int k = 0; k < 4; ++k) {
        const long want = lround(quit.at(34, y)[k] * (1 - e) + quit.at(104, y)[k] * e);
        ASSERT_EQ(plain.at(x, y)[k], want) << x << "," << y;
      }
    }
    EXPECT_EQ(memcmp(plain.at(34, y), quit.at(34, y), 4), 0);
    EXPECT_EQ(memcmp(plain.at(104, y), quit.at(104, y), 4), 0);
  }
  EXPECT_NE(plain.at(60, 20)[0], 250);  // the word is gone

  Pic marked = pc_title::make_pic(143, 1);
  // Each texel's red holds its own column number, which fits a byte as 142 is the highest. After
  // the cut, the red values tell which source columns were kept.
  for (int x = 0; x < 143; ++x) marked.at(x, 0)[0] = uint8_t(x);
  const Pic shorter = pc_title::quit_shorter(marked);
  ASSERT_EQ(shorter.w, 107);
  std::vector<int> kept;
  for (int x = 0; x < 107; ++x) kept.push_back(shorter.at(x, 0)[0]);
  // Two strips go, columns 26-42 (17) and 97-115 (19), and 143 - 36 = 107. The kept runs are 26,
  // 54 and 27 wide, so the joins fall at output columns 26 and 80.
  for (int x : kept) EXPECT_TRUE(x < 26 || (x > 42 && x < 97) || x > 115) << x;
  EXPECT_EQ(kept[25], 25);
  EXPECT_EQ(kept[26], 43);
  EXPECT_EQ(kept[80], 116);
  EXPECT_EQ(kept[106], 142);

  const Pic load = pc_title::load_pellet(quit);
  ASSERT_EQ(load.w, 107);
  ASSERT_EQ(load.h, 50);
  const uint8_t* body = load.at(53, 20);
  EXPECT_GT(body[0], body[1]) << "purple: more red than green";
  EXPECT_GT(body[2], body[0]);
  float h, s, v;
  // The conversion works on channels from 0 to 1 and gives the hue as a fraction of the circle, so
  // 0.7155 is about 258 degrees.
  pc_title::rgb_to_hsv(body[0] / 255.0f, body[1] / 255.0f, body[2] / 255.0f, &h, &s, &v);
  EXPECT_NEAR(h, 0.7155f, 0.01f);
  const uint8_t* rim = load.at(53, 4);
  // The nearly grey rim (70, 70, 74) must come through the recolouring with its values intact.
  EXPECT_EQ(rim[0], 70);
  EXPECT_EQ(rim[2], 74);
  EXPECT_EQ(load.at(0, 0)[3], 0);
  // The ends come from the pellet's ends, the middle from its middle column.
  EXPECT_EQ(memcmp(load.at(106, 20), plain.at(142, 20), 4), 0);

  float r, g, b;
  pc_title::hsv_to_rgb(0.0f, 1.0f, 1.0f, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 0.0f);
  // Hue 2/3 is blue, so blue takes the full value 0.8, and red the lowest channel, 0.8 * (1 - 0.5)
  // = 0.4.
  pc_title::hsv_to_rgb(2.0f / 3.0f, 0.5f, 0.8f, &r, &g, &b);
  EXPECT_NEAR(b, 0.8f, 1e-6);
  EXPECT_NEAR(r, 0.4f, 1e-6);
}

TEST(TitlePictures, ALanguagesQuitWordMovesOntoTheShortPellet) {
  const Pic us = tp_quit();
  Pic out;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(pc_title::quit_shorter_lang(us, tp_quit(), out));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "[load_save] the language's Quit word (40 px wide) on the 107 px pellet at x 32\n");
  ASSERT_EQ(out.w, 107);
  EXPECT_EQ(out.at(32, 20)[0], 250);
  EXPECT_EQ(out.at(71, 20)[0], 250);
  // A plain cut moves source column x of the middle run to x - 17, which would put the word in
  // columns 33 to 72. The moved word stands in 32 to 71, so body colour at 72 shows that no trace
  // of the cut word is left beside it.
  EXPECT_NE(out.at(72, 20)[0], 250);

  // A word touching the top row, or no word at all: the US Quit.
  for (const auto& [what, lang] : {std::pair{"the top row", tp_quit(0)}, std::pair{"no word", tp_quit(99)}}) {
    SCOPED_TRACE(what);
    Pic plain_quit = lang;
    if (std::string(what) == "no word") plain_quit = pc_title::paint_out(lang);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pc_title::quit_shorter_lang(us, plain_quit, out));
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[load_save] the language's Quit pill differs outside its word ("), std::string::npos) << log;
  }
}

// A title texture file as a language disc holds it: header, then tiled RGBA8 texels.
std::vector<uint8_t> tp_texture_file(int w, int h, uint32_t format, const Pic& piece, int px, int py) {
  std::vector<uint8_t> f(128, 0);
  doredo::store_be16(f.data(), uint16_t(w));
  doredo::store_be16(f.data() + 2, uint16_t(h));
  doredo::store_be32(f.data() + 8, format);
  Pic whole = pc_title::make_pic((w + 3) / 4 * 4, (h + 3) / 4 * 4);
  for (int y = 0; y < piece.h; ++y) {
    for (int x = 0; x < piece.w; ++x) {
      if (px + x < whole.w && py + y < whole.h) memcpy(whole.at(px + x, py + y), piece.at(x, y), 4);
    }
  }
  std::vector<uint8_t> tiles(size_t(whole.w / 4) * size_t(whole.h / 4) * 64);
  pc_name_keyboard::write_rgba8_tiles(tiles.data(), whole.px.data(), whole.w, whole.h);
  f.insert(f.end(), tiles.begin(), tiles.end());
  return f;
}

TEST(TitlePictures, ALanguagesQuitTextureIsMeasuredBeforeItIsRead) {
  const Pic quit = tp_quit();
  const std::vector<uint8_t> file = tp_texture_file(160, 120, 0x45, quit, 8, 60);
  const uint16_t rect[4] = {8, 60, 143, 50};
  Pic out;
  ASSERT_TRUE(pc_title::quit_from_texture("fr", file.data(), file.size(), rect, out));
  // Comparing the whole pixel buffer covers the tiling, the offset and the rectangle in one go.
  EXPECT_EQ(out.px, quit.px);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint16_t rect[4];
  };
  std::vector<uint8_t> cut = file;
  cut.resize(file.size() - 1);
  std::vector<uint8_t> wrap = file;
  // In 32 bits, 0xFFFFFF00 + 76,800 wraps to 76,544, which is less than the file's 76,928 bytes. A
  // bounds check on the wrapped sum would therefore accept this file, so the sum has to be made in
  // a wider type.
  doredo::store_be32(wrap.data() + 40, 0xFFFFFF00u);  // with the texels' length, past 4 GB
  std::vector<uint8_t> huge = file;
  doredo::store_be16(huge.data(), 0xFFFF);
  doredo::store_be16(huge.data() + 2, 0xFFFF);
  // Each case changes one thing from the accepted file or rectangle. The piece at x 18 ends at 18
  // + 143 = 161, one column past the width of 160, and the 11-byte header stops inside the format
  // word at bytes 8 to 11.
  const Case cases[] = {
      {"one byte short", cut, {8, 60, 143, 50}},
      {"an offset that wraps", wrap, {8, 60, 143, 50}},
      {"a claimed 65,535 square", huge, {8, 60, 143, 50}},
      {"another format", tp_texture_file(160, 120, 0x90, quit, 8, 60), {8, 60, 143, 50}},
      {"a piece past the edge", file, {18, 60, 143, 50}},
      {"another piece size", file, {8, 60, 142, 50}},
      {"a header only", std::vector<uint8_t>(file.begin(), file.begin() + 11), {8, 60, 143, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pc_title::quit_from_texture("fr", c.bytes.data(), c.bytes.size(), c.rect, out));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[load_save] fr: the language's Quit picture isn't as measured ("), std::string::npos) << log;
  }
}

TEST(TitlePictures, PillsHaveRoundEnds) {
  std::vector<uint8_t> buf(size_t(20) * 18 * 4, 0);
  const uint8_t colour[3] = {173, 128, 0};
  // The zero-width call comes first, while the buffer is still all zero, so a single stray write
  // would be seen.
  pc_title::draw_pill(buf.data(), 20, 2, 0, colour);
  for (uint8_t v : buf) EXPECT_EQ(v, 0);
  // Eight wide from x 2 covers columns 2 to 9, hence the empty texels expected at 1 and 10.
  pc_title::draw_pill(buf.data(), 20, 2, 8, colour);
  auto alpha = [&](int x, int y) { return buf[(size_t(y) * 20 + size_t(x)) * 4 + 3]; };
  EXPECT_EQ(alpha(1, 9), 0);
  EXPECT_EQ(alpha(10, 9), 0);
  EXPECT_EQ(alpha(5, 9), 255);  // the middle
  EXPECT_EQ(alpha(2, 0), 0);  // a rounded corner
  EXPECT_GT(alpha(5, 0), 0);  // the top edge
  EXPECT_LT(alpha(2, 1), alpha(5, 1));
  const uint8_t* mid = &buf[(9 * 20 + 5) * 4];
  EXPECT_EQ(mid[0], 173);
  EXPECT_EQ(mid[2], 0);
  const uint8_t* edge = &buf[(0 * 20 + 5) * 4];
  EXPECT_GT(edge[0], 173) << "the rim is lighter";
}

// The service lambdas capture nothing, so they reach the running fixture through the static
// `g_tp_self`. It must be set before a service is called, and it is cleared last in TearDown.
class TitlePicturesMade : public testing::Test {
 protected:
  void SetUp() override {
    pc_title_disc_done();
    g_tp_self = this;
    // The title texture's record: its size in the header, texels behind it.
    title_ = static_cast<u8*>(pc_lowmem_alloc(128 + 256 * 128 * 4));
    set_size(256, 128, false);
    Pic whole = pc_title::make_pic(256, 128);
    const Pic quit = tp_quit();
    // Copied row by row because the strides differ: 143 texels a row in the pellet, 256 in the
    // title picture.
    for (int y = 0; y < 50; ++y) memcpy(whole.at(1, 60 + y), quit.at(0, y), 143 * 4);
    pc_name_keyboard::write_rgba8_tiles(title_ + 128, whole.px.data(), 256, 128);
    // Besides the title's record, this finds textures the fake has already made. That lets a
    // second make_pictures call come upon the first one's texture by its id.
    pc_game_ui.resource_find = [](u32 id) -> u8* {
      if (id == 0x0C5D1200) return g_tp_self->title_;
      for (const auto& t : g_tp_self->fake_.textures) {
        if (t.id == id) return t.pixels;
      }
      return nullptr;
    };
    // The title's handle is its header, so its texels start 128 bytes on. For a made texture the
    // lookup above already returns the pixels, and the handle is passed back as it is.
    pc_game_ui.texture_lock = [](void* t) -> void* { return t == g_tp_self->title_ ? g_tp_self->title_ + 128 : t; };
  }
  void TearDown() override {
    pc_title_disc_done();
    g_tp_self = nullptr;
  }
  // The record's size and format word, in the disc's order or the host's.
  void set_size(int w, int h, bool swapped, uint32_t format = 0x45) {
    doredo::store_be16(title_, uint16_t(swapped ? (w >> 8 | (w & 0xFF) << 8) : w));
    doredo::store_be16(title_ + 2, uint16_t(swapped ? (h >> 8 | (h & 0xFF) << 8) : h));
    doredo::store_be32(title_ + 8, swapped ? doredo::byte_swapped(format) : format);
  }
  static TitlePicturesMade* g_tp_self;
  vask_test::GameUiFake fake_;
  u8* title_ = nullptr;
};
TitlePicturesMade* TitlePicturesMade::g_tp_self = nullptr;

TEST_F(TitlePicturesMade, PelletsGoSideBySideIntoOneTexture) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(pc_title::make_pictures("pt"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[load_save] title texture 256 x 128 (format word "), std::string::npos) << log;
  EXPECT_NE(log.find("[load_save] the pellets made for the language \"pt\" (LOAD and Quit)\n"), std::string::npos)
      << log;
  EXPECT_EQ(pc_title::pictures_language(), "pt");
  ASSERT_EQ(fake_.textures.size(), 1u);
  const auto& t = fake_.textures[0];
  EXPECT_EQ(t.w, 240);
  EXPECT_EQ(t.h, 52);
  EXPECT_EQ(t.id, 0x564B4C53u);
  EXPECT_EQ(t.group, 0x564Bu);
  // The short Quit at x 120: its pixels as cut, read back from the tiles.
  const Pic shorter = pc_title::quit_shorter(tp_quit());
  // Rows 50 and 51 of the texture are not compared: the pellets are 50 rows high, and 52 is the
  // next whole number of 4-row tiles.
  const Pic back = pc_title::read_rgba8(t.pixels, size_t(240) * 52 * 4, 240, 120, 0);
  for (int y = 0; y < 50; ++y) {
    ASSERT_EQ(memcmp(back.at(0, y), shorter.at(0, y), 107 * 4), 0) << y;
  }

  // Made again for a language of its own without its disc: English, in the same texture;
  // a size stored byte-swapped is taken so.
  set_size(256, 128, true);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(pc_title::make_pictures("de"));
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[load_save] de: LOAD and Quit stay English (the reason is above)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("title texture 256 x 128"), std::string::npos) << log;
  // Still one texture after the second call, so the first was filled again and no other was
  // allocated.
  EXPECT_EQ(fake_.textures.size(), 1u);

  // A texture of another format (RGB5A3, half the bytes) is not read as RGBA8, in either order.
  for (const bool swapped : {false, true}) {
    set_size(256, 128, swapped, 0x90);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pc_title::make_pictures("en"));
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        log.find("[load_save] the title's texture is not the tiled RGBA8 it is cut from (format 90): no LOAD SAVE\n"),
        std::string::npos)
        << log;
  }

  // Neither reading of this size is accepted, and the message gives both: 100 is 0x0064, which
  // swaps to 0x6400 = 25,600, and 50 swaps to 12,800.
  set_size(100, 50, false);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pc_title::make_pictures("en"));
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      log.find("[load_save] the title's texture has an unexpected size (100 x 50 / 25600 x 12800): no LOAD SAVE\n"),
      std::string::npos)
      << log;
  // Kept for the end, as nothing can be looked up after it; SetUp installs the lookup again for
  // another test.
  pc_game_ui.resource_find = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(pc_title::make_pictures("en"));
  log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "[load_save] the title's texture 0x0C5D1200 isn't loaded: no LOAD SAVE\n");
}

}  // namespace
