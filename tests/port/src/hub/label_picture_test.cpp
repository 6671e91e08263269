// Label pictures: the names that count, decoding each kind the reader knows from a
// synthetic folder with the reasons of its refusals, the shrink, and a place's limits.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <SDL3/SDL_surface.h>
#include <gtest/gtest.h>

#include "disc_label.h"
#include "doredo/png.hpp"
#include "pc_paths.h"
#include "pc_text.h"
#include "support/bytes_read.h"
#include "support/picture_writer.h"
#include "support/png_test_writer.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace label_picture_test {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// decode straight after it finds every byte.
void lp_write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Fills the picture with one opaque colour, (250, 10, 10, 255). The decode tests look for that 250
// in the red byte, so changing it here means changing them too.
std::vector<uint8_t> lp_pixels(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 250, px[i + 1] = 10, px[i + 2] = 10, px[i + 3] = 255;
  return px;
}

std::vector<uint8_t> lp_png(int w, int h) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(doredo::png::encode_rgba(lp_pixels(w, h).data(), uint32_t(w), uint32_t(h), out));
  return out;
}

// The seed is fixed, so the noise is the same on each run. Each colour byte is the top byte of the
// next generator step, and every fourth byte stays 255 to keep the picture opaque. Noise packs
// badly, so cutting a file made from it takes away real pixel data.
std::vector<uint8_t> lp_noise(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
  uint32_t seed = 3;
  for (size_t i = 0; i < px.size(); ++i) {
    if (i % 4 != 3) px[i] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  }
  return px;
}

// Keeps the first 60 percent, rounded down: 1000 bytes become 600. The headers survive in files of
// the sizes used here, so a decoder gets as far as the pixels before the data runs out. The vector
// is taken by value, and the caller's bytes stay whole.
std::vector<uint8_t> lp_cut(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() * 6 / 10);
  return bytes;
}

// Counts pixels row by row from the top left, with no bounds check: in a picture 40 wide, index 41
// is the second pixel of the second row.
std::vector<uint8_t> lp_px(const disc_label::Rgba& p, size_t i) {
  return {p.px.begin() + i * 4, p.px.begin() + i * 4 + 4};
}

// Gives each test its own program folder, holding just the English texts, and its own user root.
// Expected messages are built with tx(), so the text table has to be loaded before a test body
// runs.
struct LabelPicture : ::testing::Test {
  vask_test::TempFolder temp{"vask_label_picture"};
  vasktest::ScopedEnv env;
  fs::path dir;

  void SetUp() override {
    dir = temp.path();
    const fs::path program = dir / "program";
    fs::create_directories(program / "ui" / "lang");
    fs::copy_file(VASK_SOURCE_DIR "/ui/lang/en.txt", program / "ui" / "lang" / "en.txt");
    // The language and the root are set before the paths and texts are initialised, so that both
    // start from this test's values and not from those of the machine.
    env.set("VASK_LANG", "en");
    env.set("VASK_ROOT", (dir / "user").c_str());
    pc_paths_reset();
    pc_paths_setup((program.string() + "/").c_str());
    pc_text_init();
  }
  void TearDown() override { pc_paths_reset(); }

  // Goes through a real file because the name takes part in the result: the extension decides
  // whether the file is accepted at all, and the bytes then choose the decoder.
  bool decode(const std::string& name, const std::vector<uint8_t>& bytes, disc_label::Rgba& out, std::string& why) {
    lp_write(dir / name, bytes);
    return disc_label::decode((dir / name).string(), out, why);
  }
};

TEST_F(LabelPicture, NamesThatArePictures) {
  for (const char* yes : {"A.JPEG", "a.webp", "b.png", "c.gif", "d.tga", "e.psd", "f.bmp", "/x/y/g.jpg"}) {
    EXPECT_TRUE(disc_label::is_picture_name(yes)) << yes;
  }
  // A bare ".png" has an extension but no stem, and in "a.png.txt" the last extension is the one
  // that counts.
  for (const char* no : {".png", "a.jpe", "a.png.txt", "x.dat", ""})
    EXPECT_FALSE(disc_label::is_picture_name(no)) << no;
  EXPECT_EQ(disc_label::dialog_extensions().size(), 8u);
  EXPECT_NE(disc_label::formats_text().find("WebP"), std::string::npos);
  std::string why;
  // Both limits are inclusive: a side may be 8 to 16384 pixels, and one side out of range is
  // enough to refuse the picture.
  EXPECT_TRUE(disc_label::size_ok(8, 8, why));
  EXPECT_TRUE(disc_label::size_ok(16384, 16384, why));
  EXPECT_FALSE(disc_label::size_ok(7, 100, why));
  EXPECT_EQ(why, tx("label.error.size"));
  // Cleared so that the next check cannot pass on the message left by the previous refusal.
  why.clear();
  EXPECT_FALSE(disc_label::size_ok(16385, 10, why));
  EXPECT_EQ(why, tx("label.error.size"));
}

TEST_F(LabelPicture, EachKindDecodesByItsBytesAndRefusalsSayWhy) {
  disc_label::Rgba out;
  std::string why;
  ASSERT_TRUE(decode("a.png", lp_png(20, 10), out, why)) << why;
  EXPECT_EQ(out.w, 20);
  EXPECT_EQ(out.h, 10);
  EXPECT_EQ(out.px[0], 250);
  ASSERT_TRUE(decode("b.jpg", vask_test::jpeg_from_rgba(32, 16, lp_pixels(32, 16)), out, why)) << why;
  EXPECT_EQ(out.w, 32);
  // JPEG is lossy, so the red byte may be off by a few steps. It also stores no alpha here, and
  // the decoder has to fill in 255.
  EXPECT_NEAR(out.px[0], 250, 8);
  EXPECT_EQ(out.px[3], 255);
  ASSERT_TRUE(decode("c.webp", vask_test::webp_from_rgba(12, 9, lp_pixels(12, 9)), out, why)) << why;
  EXPECT_EQ(out.w, 12);
  EXPECT_EQ(out.px[0], 250);
  {
    // RGBA32 means the byte order R, G, B, A on any machine, which is the order the decoded pixels
    // are compared in.
    SDL_Surface* surface = SDL_CreateSurface(11, 9, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, 250, 10, 10, 255));
    ASSERT_TRUE(SDL_SaveBMP(surface, (dir / "d.bmp").string().c_str())) << SDL_GetError();
    SDL_DestroySurface(surface);
    ASSERT_TRUE(disc_label::decode((dir / "d.bmp").string(), out, why)) << why;
    EXPECT_EQ(out.w, 11);
    EXPECT_EQ(out.h, 9);
    EXPECT_EQ(lp_px(out, 0), (std::vector<uint8_t>{250, 10, 10, 255}));
  }
  // A moving GIF gives its first frame, its clear pixel clear.
  ASSERT_TRUE(decode("e.gif", vask_test::gif_frames(10, 8, {0xFA0A0A, 0x0000FF}), out, why)) << why;
  EXPECT_EQ(out.w, 10);
  EXPECT_EQ(out.h, 8);
  // Pixel 0 is the clear one, and its colour comes out as zero along with its alpha. Pixel 1 holds
  // 0xFA0A0A, the first frame's colour; had the second frame been drawn over it, it would be (0,
  // 0, 255).
  EXPECT_EQ(lp_px(out, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(lp_px(out, 1), (std::vector<uint8_t>{250, 10, 10, 255}));
  // TGA and PSD, which the dialog offers, through stb_image.
  ASSERT_TRUE(decode("f.tga", vask_test::tga_from_rgba(13, 9, lp_pixels(13, 9), {true, false, true}), out, why)) << why;
  EXPECT_EQ(out.w, 13);
  EXPECT_EQ(lp_px(out, 0), (std::vector<uint8_t>{250, 10, 10, 255}));
  ASSERT_TRUE(decode("g.psd", vask_test::psd_from_rgba(10, 12, lp_pixels(10, 12), {false, 8, true}), out, why)) << why;
  EXPECT_EQ(out.h, 12);
  EXPECT_EQ(lp_px(out, 0), (std::vector<uint8_t>{250, 10, 10, 255}));
  // The content chooses the decoder, not the name.
  ASSERT_TRUE(decode("x.webp", lp_png(9, 9), out, why)) << why;
  EXPECT_EQ(out.w, 9);
  // Each row pairs a file with the exact message it must give. "x.dat" holds a valid PNG, which
  // shows that an unknown extension is refused however good the content is.
  struct Refusal {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string why;
  } refusals[] = {
      {"moving.webp", vask_test::webp_from_rgba(12, 9, lp_pixels(12, 9), 3), tx("label.error.webp_moving")},
      {"x.dat", lp_png(9, 9), tx("label.error.format", {{"formats", disc_label::formats_text()}})},
      {"small.png", lp_png(7, 100), tx("label.error.size")},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, tx("label.error.read_why", {{"error", "unknown image type"}})},
      {"broken.webp", {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P'}, tx("label.error.webp")},
      // Cut short: refused with the reason, never shown with a grey band or an empty one.
      {"cut.jpg", lp_cut(vask_test::jpeg_from_rgba(64, 64, lp_noise(64, 64))),
       tx("label.error.read_why", {{"error", "the file ends early"}})},
      {"cut.bmp", lp_cut(vask_test::bmp_solid(32, 32, 250, 10, 10)),
       tx("label.error.read_why", {{"error", "the file ends early"}})},
      {"cut.tga", lp_cut(vask_test::tga_from_rgba(32, 32, lp_noise(32, 32), {true, true, true})),
       tx("label.error.read_why", {{"error", "the file ends early"}})},
  };
  for (const Refusal& r : refusals) {
    disc_label::Rgba kept;
    // A marker value: it must still be 3 after the refusal, because a failed decode leaves the
    // caller's picture as it was.
    kept.w = 3;
    EXPECT_FALSE(decode(r.name, r.bytes, kept, why)) << r.name;
    EXPECT_EQ(why, r.why) << r.name;
    EXPECT_EQ(kept.w, 3) << r.name;
  }
  EXPECT_FALSE(disc_label::decode((dir / "none.png").string(), out, why));
  EXPECT_NE(why.find("could not be opened"), std::string::npos) << why;
  // A name that is no UTF-8 (a folder may hold one) is a file that cannot be opened.
  why.clear();
  // The byte 0xFF occurs nowhere in valid UTF-8. The file is really written under this name and
  // holds a good PNG, so the refusal comes from the name and not from a missing or broken file.
  lp_write(dir / "bad\xFF.png", lp_png(9, 9));
  EXPECT_FALSE(disc_label::decode((dir / "bad\xFF.png").string(), out, why));
  EXPECT_NE(why.find("could not be opened"), std::string::npos) << why;
}

TEST_F(LabelPicture, AnOversizedHeaderIsRefusedBeforeAnyPixel) {
  // A PNG signature and header chunk claiming 16,385 x 8, and nothing behind it: the
  // refusal comes from the header alone.
  std::vector<uint8_t> head = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                               0,    0x40, 0x01, 0,   0,    0,    8,    8,    6, 0, 0, 0,  0,   0,   0,   0};
  disc_label::Rgba out;
  std::string why;
  // The size message, and not a read error, is the proof of order: a decoder that went for pixels
  // first would complain about the missing data.
  EXPECT_FALSE(decode("huge.png", head, out, why));
  EXPECT_EQ(why, tx("label.error.size"));
  // A BMP's info header claiming 8 x 16,385.
  std::vector<uint8_t> bmp(54, 0);
  // BMP numbers are little-endian. Offset 14 holds the info header's length, 40; offset 18 the
  // width, 8; offset 22 the height, 0x01 + 0x40 * 256 = 16385; then one plane and 24 bits a pixel.
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 8, bmp[22] = 0x01, bmp[23] = 0x40, bmp[26] = 1, bmp[28] = 24;
  EXPECT_FALSE(decode("huge.bmp", bmp, out, why));
  EXPECT_EQ(why, tx("label.error.size"));
  // Just the signature and the screen descriptor, 13 bytes. The width is little-endian, 0x4001 =
  // 16385, and the height is 8.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x40, 8, 0, 0, 0, 0};
  EXPECT_FALSE(decode("huge.gif", gif, out, why));
  EXPECT_EQ(why, tx("label.error.size"));
}

// A picture followed by a hole costs its picture, whatever its kind: the reader reads as far
// as the picture needs and the hole is never read.
TEST_F(LabelPicture, AFileLargerThanItsPictureIsReadOnlyAsFarAsItNeeds) {
  // 1 GiB, a thousand times the reading allowed below, so a reader that takes in the whole file
  // fails clearly.
  const uint64_t hole = uint64_t(1) << 30;
  for (const char* name : {"hole.png", "hole.jpg"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> file =
        std::string(name) == "hole.png" ? lp_png(16, 16) : vask_test::jpeg_from_rgba(16, 16, lp_pixels(16, 16));
    lp_write(dir / name, file);
    // Growing a file this way adds zeros after the picture. Where the file system supports holes
    // they take no disc space, which keeps the test quick.
    fs::resize_file(dir / name, file.size() + hole);
    disc_label::Rgba out;
    std::string why;
    // The counter runs on across the process, so the cost of one decode is the difference between
    // two readings, taken right before and right after it.
    const uint64_t before = vask_test::bytes_read_so_far();
    ASSERT_TRUE(disc_label::decode((dir / name).string(), out, why)) << why;
    EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
    EXPECT_EQ(out.w, 16);
    // The tolerance is there for the JPEG; the PNG gives 250 exactly and passes as well.
    EXPECT_NEAR(out.px[0], 250, 8);
  }
}

// The bad files a player's folder may hold cost what their size allows, and each refusal says
// why: a PNG of 373 bytes whose text chunk claims 2 GiB, an arithmetic-coded JPEG cut short
// with an end marker put after the cut, a JPEG of 2 KiB claiming 8192 x 8192 pixels. A GIF
// of 40 x 40 pixels followed by 250 MB (a hole: no disc) is its picture, read without the rest.
TEST_F(LabelPicture, BadFilesAreRefusedOnWhatTheyClaimAndAPictureWithATailIsItsPicture) {
  // A tEXt chunk starts with a keyword closed by a zero byte, and the text follows.
  std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  // The 33 bytes are the PNG signature (8) and the IHDR chunk (25); the 12 are this chunk's
  // length, type and checksum. That leaves 328 bytes of text for a file of 373, while the length
  // field claims 0x7FFFFF00 = 2147483392.
  text.resize(373 - 33 - 12, 'x');
  const std::vector<uint8_t> chunk = vask_test::png_with_chunk(16, 16, "tEXt", 0x7FFFFF00u, text);
  std::vector<uint8_t> cut = lp_cut(vask_test::jpeg_from_rgba(200, 149, lp_noise(200, 149), 90, false, true));
  // FF D9 is the JPEG end marker. With it in place the file looks complete at its end, so the
  // refusal has to come from the coded data running out.
  cut.push_back(0xFF);
  cut.push_back(0xD9);
  // A small arithmetic-coded picture whose frame header claims 8192 x 8192.
  std::vector<uint8_t> huge = vask_test::jpeg_from_rgba(64, 64, lp_noise(64, 64), 90, false, true);
  // Looks for FF C9, the frame header of an arithmetic-coded JPEG. The margin of 9 keeps the
  // writes up to frame + 8 inside the file, and a search that finds nothing stops at the assertion
  // below.
  size_t frame = 0;
  while (frame + 9 < huge.size() && !(huge[frame] == 0xFF && huge[frame + 1] == 0xC9)) ++frame;
  ASSERT_LT(frame + 9, huge.size());
  // After the marker come two bytes of length and one of precision, so the height sits at offset 5
  // and the width at 7, both big-endian: 0x2000 = 8192.
  huge[frame + 5] = 0x20, huge[frame + 6] = 0, huge[frame + 7] = 0x20, huge[frame + 8] = 0;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::string error;
  };
  const Case cases[] = {
      {"chunk.png", chunk, "the tEXt chunk (2147483392 bytes) runs past the end of the file"},
      {"cut.jpg", cut, "the file ends early"},
      {"huge.jpg", huge, "the file is too short for 8192x8192 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    disc_label::Rgba out;
    std::string why;
    EXPECT_FALSE(decode(c.name, c.file, out, why));
    EXPECT_EQ(why, tx("label.error.read_why", {{"error", c.error}}));
    // A refusal must not leave a pixel buffer behind, least of all one sized by the false claim.
    EXPECT_TRUE(out.px.empty());
  }
  const std::vector<uint8_t> gif = vask_test::gif_frames(40, 40, {0xFA0A0A});
  lp_write(dir / "tail.gif", gif);
  fs::resize_file(dir / "tail.gif", gif.size() + 250000000);
  disc_label::Rgba out;
  std::string why;
  const uint64_t before = vask_test::bytes_read_so_far();
  ASSERT_TRUE(disc_label::decode((dir / "tail.gif").string(), out, why)) << why;
  EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
  EXPECT_EQ(out.w, 40);
  // Pixel 41 lies in the second row, clear of pixel 0, which this GIF writer makes transparent.
  EXPECT_EQ(lp_px(out, 41), (std::vector<uint8_t>{250, 10, 10, 255}));
}

// 5000 x 3000 is within the accepted size, so it is shrunk and not refused. The longer side
// becomes 4096 and the other follows: 3000 * 4096 / 5000 = 2457.6, rounded to 2458.
TEST_F(LabelPicture, ALargePictureComesOutAtMost4096ASide) {
  disc_label::Rgba out;
  std::string why;
  ASSERT_TRUE(decode("big.png", lp_png(5000, 3000), out, why)) << why;
  EXPECT_EQ(out.w, 4096);
  EXPECT_EQ(out.h, 2458);
  EXPECT_EQ(out.px[0], 250);
}

TEST(LabelShrink, ColourFollowsAlphaAndHalvesRoundAway) {
  disc_label::Rgba in;
  in.w = 2, in.h = 1;
  // An opaque red pixel beside a fully clear green one. Colours are weighted by alpha, so the
  // green adds nothing and red stays 255; a plain mean would give a muddy 128, 128. Alpha itself
  // is averaged: 127.5 rounds up to 128.
  in.px = {255, 0, 0, 255, 0, 255, 0, 0};
  disc_label::Rgba out;
  disc_label::shrink(in, 1, out);
  ASSERT_EQ(out.w, 1);
  ASSERT_EQ(out.h, 1);
  EXPECT_EQ(out.px, (std::vector<uint8_t>{255, 0, 0, 128}));
  // The longer side already equals the limit, so the pixels come through unchanged.
  disc_label::shrink(in, 2, out);
  EXPECT_EQ(out.px, in.px);
  // 3 x 1 into 2: boxes of one and two pixels.
  in.w = 3;
  // The height is still 1. The first output pixel takes the 10 alone, the second the mean of 20
  // and 40, which is 30.
  in.px = {10, 0, 0, 255, 20, 0, 0, 255, 40, 0, 0, 255};
  disc_label::shrink(in, 2, out);
  ASSERT_EQ(out.w, 2);
  EXPECT_EQ(out.px[0], 10);
  EXPECT_EQ(out.px[4], 30);
}

TEST(LabelPlace, FitZoomAndClamp) {
  disc_label::Rgba square;
  // No pixels are set, since the fit and the clamp work from the sides alone.
  square.w = square.h = 2;
  // The expected values agree with a scale of 2^(zoom / 50) and a picture whose short side spans
  // the disc at zoom 0. A square's corners then fit the circle at 1/√2, which is -25; a 2:1
  // picture needs 1/√5, which is -58.05. The long strip would need far less and stops at the lower
  // bound, -100.
  EXPECT_NEAR(disc_label::fit_zoom(square), -25.0, 1e-4);
  disc_label::Rgba wide;
  wide.w = 800, wide.h = 400;
  EXPECT_NEAR(disc_label::fit_zoom(wide), -58.05, 0.01);
  disc_label::Rgba strip;
  strip.w = 16384, strip.h = 8;
  EXPECT_EQ(disc_label::fit_zoom(strip), -100.0f);
  // Zoom is held to -100..100. Rotation wraps into -180 up to but not including 180: 190 becomes
  // -170, 180 becomes -180, -181 becomes 179.
  struct Case {
    float zoom, rot, zoom_after, rot_after;
  } cases[] = {{150, 0, 100, 0}, {0, 190, 0, -170}, {0, 180, 0, -180}, {-300, -540, -100, -180}, {0, -181, 0, 179}};
  for (const Case& c : cases) {
    disc_label::Place p{c.zoom, 0, 0, c.rot};
    disc_label::clamp(square, p);
    EXPECT_EQ(p.zoom, c.zoom_after) << c.zoom << " " << c.rot;
    EXPECT_NEAR(p.rot, c.rot_after, 1e-4) << c.zoom << " " << c.rot;
  }
  disc_label::Rgba pic;
  pic.w = 816, pic.h = 408;
  // At zoom 0 this picture measures 816 x 408 units, and the quarter turn swaps its sides. An
  // offset may reach half the turned side plus 153: 204 + 153 = 357 across and 408 + 153 = 561
  // down, so part of the picture still overlaps the disc.
  disc_label::Place p{0, 1000, -1000, 90};
  disc_label::clamp(pic, p);
  EXPECT_NEAR(p.x, 357, 0.01);
  EXPECT_NEAR(p.y, -561, 0.01);
}

// labels.txt may say "nan" or "inf" for a number: the place still lands on the disc, and
// the picture composes as it would at that place instead of sampling at no pixel.
TEST(LabelPlace, NumbersThatAreNoNumberLandOnTheDisc) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  disc_label::Rgba pic;
  pic.w = pic.h = 408;
  pic.px.assign(size_t(408) * 408 * 4, 200);
  // NaN falls back to 0 in any field, and so does an endless rotation, which has no angle to wrap
  // to. An infinite zoom or offset goes to its bound, 100 or 357 for this square.
  const struct {
    disc_label::Place in, out;
  } cases[] = {
      {{nan, 0, 0, 0}, {0, 0, 0, 0}},     {{0, nan, nan, 0}, {0, 0, 0, 0}},       {{0, 0, 0, nan}, {0, 0, 0, 0}},
      {{0, 0, 0, inf}, {0, 0, 0, 0}},     {{0, 0, 0, -inf}, {0, 0, 0, 0}},        {{inf, 0, 0, 0}, {100, 0, 0, 0}},
      {{-inf, 0, 0, 0}, {-100, 0, 0, 0}}, {{0, inf, -inf, 0}, {0, 357, -357, 0}},
  };
  const disc_label::Rgba frame = [] {
    disc_label::Rgba f;
    f.w = f.h = 64;
    f.px.assign(size_t(64) * 64 * 4, 0);
    return f;
  }();
  for (const auto& c : cases) {
    disc_label::Place p = c.in;
    disc_label::clamp(pic, p);
    // These comparisons also catch a NaN that survives the clamp, because a difference with NaN is
    // within no tolerance.
    EXPECT_NEAR(p.zoom, c.out.zoom, 1e-3) << c.in.zoom;
    EXPECT_NEAR(p.x, c.out.x, 1e-3) << c.in.x;
    EXPECT_NEAR(p.y, c.out.y, 1e-3) << c.in.y;
    EXPECT_NEAR(p.rot, c.out.rot, 1e-3) << c.in.rot;
    disc_label::Rgba got, want;
    // Composing gets the raw place, not the clamped copy, so it has to bring the numbers in range
    // by itself to match the second call.
    disc_label::compose_picture(pic, c.in, frame, got);
    disc_label::compose_picture(pic, c.out, frame, want);
    EXPECT_EQ(got.px, want.px) << c.in.zoom << " " << c.in.x << " " << c.in.y << " " << c.in.rot;
  }
}

disc_label::Rgba lp_clear_frame(int side) {
  disc_label::Rgba f;
  f.w = f.h = side;
  f.px.assign(size_t(side) * size_t(side) * 4, 0);
  return f;
}

std::vector<uint8_t> lp_at(const disc_label::Rgba& p, int x, int y) {
  const size_t i = (size_t(y) * size_t(p.w) + size_t(x)) * 4;
  return {p.px[i], p.px[i + 1], p.px[i + 2], p.px[i + 3]};
}

TEST(LabelCompose, APictureSitsUnderTheFrameInsideTheCircle) {
  const disc_label::Rgba frame = lp_clear_frame(420);
  disc_label::Rgba out;
  // With no picture and a clear frame there is nothing to draw: every byte of the result stays
  // zero.
  disc_label::compose_picture(disc_label::Rgba{}, disc_label::Place{}, frame, out);
  EXPECT_EQ(out.w, 420);
  EXPECT_EQ(std::count(out.px.begin(), out.px.end(), 0), long(out.px.size()));
  // Pixel (x, y) of the picture holds (x, y, 77): the centre shows which one it lands on.
  disc_label::Rgba pic;
  pic.w = pic.h = 408;
  for (int y = 0; y < 408; ++y) {
    // The casts wrap above 255, but 204 still names a single column and row, since 204 + 256 lies
    // outside the 408.
    for (int x = 0; x < 408; ++x) pic.px.insert(pic.px.end(), {uint8_t(x), uint8_t(y), 77, 255});
  }
  disc_label::compose_picture(pic, disc_label::Place{}, frame, out);
  // The 408-wide disc sits in the 420-wide frame with a margin of 6 on each side, so frame pixel
  // 210 shows picture pixel 204.
  EXPECT_EQ(lp_at(out, 210, 210), (std::vector<uint8_t>{204, 204, 77, 255}));
  EXPECT_EQ(lp_at(out, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(lp_at(out, 419, 419), (std::vector<uint8_t>{0, 0, 0, 0}));
  // This point is about 142 pixels from the centre, inside the radius of 204, whereas the two
  // corners above lie outside it and stay clear.
  EXPECT_EQ(lp_at(out, 100, 300)[3], 255);
  // An opaque frame pixel shows alone.
  disc_label::Rgba covered = frame;
  const size_t mid = (size_t(210) * 420 + 210) * 4;
  covered.px[mid] = 9, covered.px[mid + 1] = 8, covered.px[mid + 2] = 7, covered.px[mid + 3] = 255;
  disc_label::compose_picture(pic, disc_label::Place{}, covered, out);
  EXPECT_EQ(lp_at(out, 210, 210), (std::vector<uint8_t>{9, 8, 7, 255}));
}

TEST(LabelCompose, TheBannerSitsAcrossTheDiscTwoUnitsAPixel) {
  std::vector<uint8_t> banner(96 * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 96; ++x) {
      uint8_t* b = &banner[(size_t(y) * 96 + size_t(x)) * 4];
      // Each banner pixel carries its own column and row, so a sample from the disc tells which
      // one was drawn there.
      b[0] = uint8_t(x), b[1] = uint8_t(y), b[2] = 200, b[3] = 255;
    }
  }
  const disc_label::Rgba frame = lp_clear_frame(420);
  disc_label::Rgba out;
  disc_label::compose_banner(banner.data(), frame, out);
  // At two units a pixel the 96 x 32 banner covers 192 x 64, from column 114 to 305 and row 63 to
  // 126. The last sample is banner pixel (95, 31); one column further right the plain disc colour
  // shows.
  EXPECT_EQ(lp_at(out, 114, 63), (std::vector<uint8_t>{0, 0, 200, 255}));
  EXPECT_EQ(lp_at(out, 305, 126), (std::vector<uint8_t>{95, 31, 200, 255}));
  EXPECT_EQ(lp_at(out, 306, 63), (std::vector<uint8_t>{12, 12, 13, 255}));
  // A null banner is allowed and leaves the plain disc colour where the banner would be, still cut
  // to the circle.
  disc_label::compose_banner(nullptr, frame, out);
  EXPECT_EQ(lp_at(out, 114, 63), (std::vector<uint8_t>{12, 12, 13, 255}));
  EXPECT_EQ(lp_at(out, 0, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace label_picture_test
