// The sharp copies of the game's letter atlases: the scale and thread tables, letters drawn
// blocky until traced and sharp at their next draw, the registered copy changing only when
// the GX layer takes its dirty rectangle, warm-up overtaken by a drawn letter, pictures
// handed over by the open-font drawing, and letters the copy refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc_kanji_trace.h"
#include "pc_letter_trace.h"
#include "pc_sharp_atlas.h"
#include "pc_text_atlas.h"
#include "vask/bridge/hooks.h"
#include "vask/bridge/text.h"

namespace {

constexpr int S = 3;
constexpr int kSide = S * 512;
// Stand for the game's two atlas images: only their addresses matter.
const uint8_t kImage0[16] = {};
const uint8_t kImage1[16] = {};

// An 8 × 8 letter whose pixel (x, y) has level (x + 2y + seed) % 16, rows of 4 bytes.
std::vector<uint8_t> letter(int seed, int w = 8, int h = 8) {
  const int row = (w + 1) / 2;
  std::vector<uint8_t> px(static_cast<size_t>(row * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x + 2 * y + seed) % 16;
      px[static_cast<size_t>(y * row + x / 2)] |= static_cast<uint8_t>((x & 1) ? v : v << 4);
    }
  return px;
}

int level(const std::vector<uint8_t>& px, int w, int x, int y) {
  const uint8_t b = px[static_cast<size_t>(y * ((w + 1) / 2) + x / 2)];
  return (x & 1) ? (b & 0x0F) : (b >> 4);
}

struct Rect {
  uint32_t r[4] = {0, 0, 0, 0};
};

Rect take(const void* image) {
  Rect r;
  pc_sharp::take_dirty(image, r.r);
  return r;
}

void drain() {
  while (pc_sharp::run_one()) {
  }
}

class TextAtlas : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_sharp::start(kImage0, kImage1, S, 0);
    ASSERT_EQ(pc_text_atlas_scale(), S);
    drain();
    take(kImage0);
    take(kImage1);
  }

  const uint8_t* copy(const void* image) {
    int size = 0;
    const uint8_t* p = pc_sharp::registered_pixels(image, &size);
    EXPECT_EQ(size, kSide);
    return p;
  }

  // Draws a letter as the message engine does: the code through the hook, then the cell.
  void draw(const void* image, int ax, int ay, const std::vector<uint8_t>& px, uint16_t code, int w = 8, int h = 8) {
    ASSERT_NE(VaskHook_GlyphCode, nullptr);
    VaskHook_GlyphCode(code);
    pc_text_atlas_glyph(image, ax, ay, w, h, px.data());
  }
};

TEST(TextAtlasTables, ScalesOfFrameBuffers) {
  struct Case {
    uint32_t w, h;
    int S;
  } cases[] = {{1280, 960, 2},  {1280, 720, 2},  {800, 600, 2},    {1366, 768, 3}, {1920, 1080, 3},
               {2560, 1440, 4}, {3840, 2160, 6}, {7680, 4320, 12}, {640, 480, 1},  {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(pc_sharp::scale_for(c.w, c.h), c.S) << c.w << "x" << c.h;
}

TEST(TextAtlasTables, TracingThreadsOfProcessors) {
  const int cases[][2] = {{1, 2},  {4, 2},  {7, 2},  {8, 2},  {11, 2}, {12, 3},
                          {16, 4}, {20, 5}, {24, 6}, {27, 6}, {28, 6}, {128, 6}};
  for (const auto& c : cases) EXPECT_EQ(pc_sharp::threads_for(c[0]), c[1]) << c[0];
}

TEST(TextAtlasTables, JapaneseCodesAndKeys) {
  const struct {
    uint16_t code;
    bool jp;
  } cases[] = {{0x2FFF, false}, {0x3000, true},  {0x30FF, true},  {0x3100, false}, {0x33FF, false}, {0x3400, true},
               {0x9FFF, true},  {0xA000, false}, {0xFEFF, false}, {0xFF00, true},  {0xFFEF, true},  {0xFFF0, false}};
  for (const auto& c : cases) EXPECT_EQ(pc_sharp::is_japanese(c.code), c.jp) << std::hex << c.code;
  // The key starts from the picture's size, so equal bytes of another shape differ, and
  // one byte of the basis hashed by hand gives the first step.
  const std::vector<uint8_t> px = letter(1);
  EXPECT_NE(pc_sharp::hash_picture(8, 8, px.data()), pc_sharp::hash_picture(16, 4, px.data()));
  const uint8_t one = 0x5A;
  const uint64_t basis = static_cast<uint64_t>(1 * 131 + 1) ^ 0x14650fb0739d0383ull;
  EXPECT_EQ(pc_sharp::hash_picture(1, 1, &one), (basis ^ 0x5A) * 0x100000001b3ull);
}

TEST_F(TextAtlas, LetterIsBlockyUntilTracedThenSharp) {
  const std::vector<uint8_t> px = letter(3);
  const uint64_t untraced = pc_text_atlas_untraced();
  draw(kImage0, 10, 20, px, 'A');
  draw(kImage0, 10, 20, px, 'A');
  EXPECT_EQ(pc_sharp::queued_drawn(), 1u) << "the same letter twice queues one trace";
  EXPECT_EQ(pc_text_atlas_untraced(), untraced + 2);

  const Rect r = take(kImage0);
  EXPECT_EQ(r.r[0], static_cast<uint32_t>((10 - 2) * S));
  EXPECT_EQ(r.r[1], static_cast<uint32_t>((20 - 1) * S));
  EXPECT_EQ(r.r[2], static_cast<uint32_t>((10 + 8 + 2) * S));
  EXPECT_EQ(r.r[3], static_cast<uint32_t>((20 + 8 + 1) * S));
  const uint8_t* c = copy(kImage0);
  const auto at = [&](int x, int y) { return c[static_cast<size_t>((20 * S + y) * kSide + 10 * S + x)]; };
  EXPECT_EQ(at(5, 7), level(px, 8, 1, 2) * 17);
  for (int y = 0; y < 8 * S; ++y)
    for (int x = 0; x < 8 * S; ++x) ASSERT_EQ(at(x, y), level(px, 8, x / S, y / S) * 17) << x << "," << y;

  ASSERT_TRUE(pc_sharp::run_one());
  EXPECT_FALSE(pc_sharp::run_one());
  draw(kImage0, 10, 20, px, 'A');
  EXPECT_EQ(pc_text_atlas_untraced(), untraced + 2);
  EXPECT_EQ(pc_sharp::queued_drawn(), 0u);
  take(kImage0);
  const std::vector<uint8_t> sharp = pc_letters::trace(8, 8, px, S);
  for (int y = 0; y < 8 * S; ++y)
    for (int x = 0; x < 8 * S; ++x) ASSERT_EQ(at(x, y), sharp[static_cast<size_t>(y * 8 * S + x)]) << x << "," << y;
}

// The GX layer reads the registered copy after take_dirty returns, on its own thread:
// a letter drawn meanwhile must not reach those bytes before the next take.
TEST_F(TextAtlas, RegisteredCopyChangesOnlyWhenTaken) {
  const std::vector<uint8_t> px = letter(5);
  const uint8_t* c = copy(kImage1);
  const size_t cell = static_cast<size_t>(40 * S * kSide + 40 * S);
  draw(kImage1, 40, 40, px, 'B');
  const uint8_t first = static_cast<uint8_t>(level(px, 8, 0, 0) * 17);
  ASSERT_NE(first, 0);
  EXPECT_EQ(c[cell], 0) << "drawn straight into the copy the GX layer reads";
  const Rect r = take(kImage1);
  EXPECT_LT(r.r[0], r.r[2]);
  EXPECT_EQ(c[cell], first);
  // Nothing drawn since: the next take is empty, as is any take of another image.
  const Rect again = take(kImage1);
  for (uint32_t v : again.r) EXPECT_EQ(v, 0u);
  const uint8_t other = 0;
  const Rect none = take(&other);
  for (uint32_t v : none.r) EXPECT_EQ(v, 0u);
  drain();
}

TEST_F(TextAtlas, MarginClampedAtTheEdgeAndOutsideLettersRefused) {
  draw(kImage0, 0, 0, letter(7), 'C');
  const Rect r = take(kImage0);
  EXPECT_EQ(r.r[0], 0u);
  EXPECT_EQ(r.r[1], 0u);
  EXPECT_EQ(r.r[2], static_cast<uint32_t>(10 * S));
  EXPECT_EQ(r.r[3], static_cast<uint32_t>(9 * S));
  draw(kImage0, 508, 0, letter(8), 'D');
  draw(kImage0, -1, 4, letter(9), 'E');
  const Rect none = take(kImage0);
  for (uint32_t v : none.r) EXPECT_EQ(v, 0u);
  // An unknown image leaves the announced code for the next letter: nothing is queued.
  drain();
  const uint8_t stranger = 0;
  pc_text_atlas_glyph(&stranger, 0, 0, 8, 8, letter(10).data());
  EXPECT_EQ(pc_sharp::queued_drawn(), 0u);
  drain();
}

TEST_F(TextAtlas, LargeLettersStayMagnified) {
  const std::vector<uint8_t> big = letter(2, 65, 8);
  draw(kImage0, 100, 100, big, 'F', 65, 8);
  pc_text_atlas_warm(8, 65, big.data(), 'F');
  EXPECT_EQ(pc_sharp::queued_drawn(), 0u);
  EXPECT_EQ(pc_sharp::queued_warm(), 0u);
  take(kImage0);
  const uint8_t* c = copy(kImage0);
  EXPECT_EQ(c[static_cast<size_t>(100 * S * kSide + 100 * S + 64 * S)], level(big, 65, 64, 0) * 17);
}

TEST_F(TextAtlas, DrawnLetterOvertakesTheWarmUp) {
  const std::vector<uint8_t> a = letter(11), b = letter(12), c = letter(13);  // c is drawn
  const uint64_t done = pc_sharp::warm_done();
  pc_text_atlas_warm(8, 8, a.data(), 'a');
  pc_text_atlas_warm(8, 8, b.data(), 'b');
  pc_text_atlas_warm(8, 8, c.data(), 'c');
  pc_text_atlas_warm(8, 8, b.data(), 'b');
  EXPECT_EQ(pc_sharp::queued_warm(), 3u);
  draw(kImage0, 200, 200, c, 'c');
  EXPECT_EQ(pc_sharp::queued_drawn(), 1u);
  EXPECT_EQ(pc_sharp::queued_warm(), 2u);
  // The drawn letter goes first: tracing one job makes it sharp, a still waits.
  ASSERT_TRUE(pc_sharp::run_one());
  EXPECT_EQ(pc_sharp::queued_warm(), 2u);
  const uint64_t untraced = pc_text_atlas_untraced();
  draw(kImage0, 200, 200, c, 'c');
  EXPECT_EQ(pc_text_atlas_untraced(), untraced);
  drain();
  EXPECT_EQ(pc_sharp::warm_done(), done + 2) << "the overtaken letter is not a warm-up letter";
}

TEST_F(TextAtlas, ProvidedPictures) {
  const std::vector<uint8_t> latin = letter(14), kana = letter(15), kanji = letter(4);
  std::vector<uint8_t> hi(static_cast<size_t>(8 * S * 8 * S));
  for (size_t i = 0; i < hi.size(); ++i) hi[i] = static_cast<uint8_t>(i * 7);
  pc_text_atlas_provide(8, 8, latin.data(), hi.data(), S);
  pc_text_atlas_provide(8, 8, kana.data(), hi.data(), S);
  pc_text_atlas_provide(8, 8, kanji.data(), hi.data(), S + 1);  // another scale: ignored
  const uint64_t untraced = pc_text_atlas_untraced();
  draw(kImage1, 300, 300, latin, 'x');
  draw(kImage1, 320, 300, kana, 0x3042);
  EXPECT_EQ(pc_sharp::queued_drawn(), 0u);
  EXPECT_EQ(pc_text_atlas_untraced(), untraced);
  take(kImage1);
  const uint8_t* c = copy(kImage1);
  for (int y = 0; y < 8 * S; ++y)
    for (int x = 0; x < 8 * S; ++x) {
      const uint8_t want = hi[static_cast<size_t>(y * 8 * S + x)];
      ASSERT_EQ(c[static_cast<size_t>((300 * S + y) * kSide + 300 * S + x)], want);
      ASSERT_EQ(c[static_cast<size_t>((300 * S + y) * kSide + 320 * S + x)], want);
    }
  // A traced, not provided, entry under the plain key is not used for a Japanese letter.
  draw(kImage1, 340, 300, kanji, 'k');
  drain();
  draw(kImage1, 360, 300, kanji, 0x4E00);
  EXPECT_EQ(pc_sharp::queued_drawn(), 1u);
  drain();
}

}  // namespace
