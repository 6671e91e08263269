// The picture reader: every colour type and depth ends as 8-bit RGBA, the size limits and
// the file's size are checked on the header before any pixel exists, a file is read only as
// far as its picture, and damaged files are refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doredo/png.hpp"
#include "support/bytes_read.h"
#include "support/png_test_writer.h"
#include "support/temp_folder.h"

namespace {

using doredo::png::DecodeStatus;
using doredo::png::Image;
using vask_test::PngSpec;

Image decode_ok(const std::vector<uint8_t>& file) {
  Image image;
  std::string error;
  EXPECT_EQ(doredo::png::decode_rgba(file, image, error), DecodeStatus::Ok) << error;
  return image;
}

TEST(PngRead, RgbaKeepsStraightAlphaAndRows) {
  const std::vector<uint8_t> rgba = {255, 0, 0, 128, 0, 255, 0, 255, 1, 2, 3, 4, 250, 251, 252, 0};
  const Image image = decode_ok(vask_test::write_rgba_png(2, 2, rgba));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 2u);
  EXPECT_EQ(image.rgba, rgba);
}

TEST(PngRead, EveryColourTypeExpandsToRgba8) {
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<uint8_t> want;
  };
  std::vector<Case> cases;
  {
    PngSpec s;  // 16-bit RGB: the high bytes stay, alpha is added opaque
    s.colourType = PNG_COLOR_TYPE_RGB;
    s.bitDepth = 16;
    s.width = 2;
    s.rows = {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x00, 0x01, 0x80, 0xFF, 0x7F, 0x00}};
    cases.push_back({"rgb16", s, {0x12, 0xAB, 0xFF, 255, 0x00, 0x80, 0x7F, 255}});
  }
  {
    PngSpec s;  // 1-bit grey: 0 and 1 become 0 and 255
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 1;
    s.width = 3;
    s.rows = {{0b10100000}};
    cases.push_back({"grey1", s, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
  }
  {
    PngSpec s;  // grey with alpha
    s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    s.rows = {{90, 20}};
    cases.push_back({"grey_alpha", s, {90, 90, 90, 20}});
  }
  {
    PngSpec s;  // 8-bit grey with a transparent key
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.width = 2;
    s.greyKey = true;
    s.keyGrey = 7;
    s.rows = {{7, 8}};
    cases.push_back({"grey_key", s, {7, 7, 7, 0, 8, 8, 8, 255}});
  }
  {
    PngSpec s;  // 4-bit palette with a transparency chunk shorter than the palette
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 4;
    s.width = 3;
    s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    s.paletteAlpha = {0, 128};
    s.rows = {{0x01, 0x20}};
    cases.push_back({"palette4", s, {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}});
  }
  {
    PngSpec s;  // interlaced RGBA over several passes
    s.width = 3;
    s.height = 3;
    s.interlaced = true;
    for (uint8_t y = 0; y < 3; ++y) {
      std::vector<uint8_t> row;
      for (uint8_t x = 0; x < 3; ++x) row.insert(row.end(), {uint8_t(x * 10), uint8_t(y * 10), 5, 255});
      s.rows.push_back(row);
    }
    std::vector<uint8_t> want;
    for (const auto& row : s.rows) want.insert(want.end(), row.begin(), row.end());
    cases.push_back({"interlaced", s, want});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = vask_test::write_png(c.spec);
    ASSERT_FALSE(file.empty());
    const Image image = decode_ok(file);
    EXPECT_EQ(image.width, c.spec.width);
    EXPECT_EQ(image.rgba, c.want);
  }
}

// The limits are read off the header: a file holding nothing but a header that claims a
// size beyond them is refused as too large, not as cut short, so no row was ever asked for.
TEST(PngRead, SizeBeyondTheLimitsIsRefusedOnTheHeader) {
  struct Case {
    uint32_t width, height;
    DecodeStatus want;
  };
  const Case cases[] = {
      {16385, 1, DecodeStatus::TooLarge},     {1, 16385, DecodeStatus::TooLarge},
      {16384, 16384, DecodeStatus::TooLarge},  // 1 GiB decoded
      {8192, 8193, DecodeStatus::TooLarge},  // one row past 256 MiB
      {8192, 8192, DecodeStatus::Damaged},  // within the limits: the missing data is the fault
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Image image;
    image.width = 77;
    std::string error;
    EXPECT_EQ(doredo::png::decode_rgba(vask_test::png_header_only(c.width, c.height), image, error), c.want);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.width, 77u) << "the output is left alone";
    EXPECT_TRUE(image.rgba.empty());
  }
  Image image;
  std::string error;
  ASSERT_EQ(doredo::png::decode_rgba(vask_test::png_header_only(16385, 1), image, error), DecodeStatus::TooLarge);
  EXPECT_NE(error.find("16385x1"), std::string::npos) << error;
}

TEST(PngRead, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = vask_test::write_rgba_png(4, 4, std::vector<uint8_t>(64, 200));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    DecodeStatus want;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, DecodeStatus::NotPng});
  cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, DecodeStatus::NotPng});
  cases.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), DecodeStatus::Damaged});
  cases.push_back({"cut in the data", std::vector<uint8_t>(good.begin(), good.end() - 20), DecodeStatus::Damaged});
  std::vector<uint8_t> badCrc = good;
  badCrc[29] ^= 0xFF;  // the header chunk's checksum
  cases.push_back({"header checksum", badCrc, DecodeStatus::Damaged});
  cases.push_back({"zero width", vask_test::png_header_only(0, 4), DecodeStatus::Damaged});
  cases.push_back({"bad colour type", vask_test::png_header_only(4, 4, 5), DecodeStatus::Damaged});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    std::string error;
    EXPECT_EQ(doredo::png::decode_rgba(c.file, image, error), c.want);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.rgba.empty());
  }
}

TEST(PngRead, ReadsFilesAndReportsMissingOnes) {
  vask_test::TempFolder folder("velmaris-png-read");
  const std::vector<uint8_t> rgba = {1, 2, 3, 4};
  const std::filesystem::path path = std::filesystem::path(folder.path()) / "one.png";
  ASSERT_TRUE(doredo::png::write_rgba(path, rgba.data(), 1, 1));
  Image image;
  std::string error;
  ASSERT_EQ(doredo::png::read_rgba(path, image, error), DecodeStatus::Ok) << error;
  EXPECT_EQ(image.rgba, rgba);
  EXPECT_EQ(doredo::png::read_rgba(std::filesystem::path(folder.path()) / "none.png", image, error),
            DecodeStatus::NoFile);
  EXPECT_FALSE(error.empty());
}

// A sink that counts how often the decoder asked it for the pixels' memory.
struct CountingSink {
  std::vector<uint8_t> pixels;
  int asked = 0;
  doredo::png::PixelSink sink() {
    return {this, [](void* user, size_t bytes) -> uint8_t* {
              auto* self = static_cast<CountingSink*>(user);
              ++self->asked;
              self->pixels.resize(bytes);
              return self->pixels.data();
            }};
  }
};

// A chunk's length is judged as soon as its header arrives, before libpng (which would only
// warn of a length past its limit, then reserve and clear it) sees it: one that runs past the
// end of its file, or one other than the image data larger than any picture's (16 MiB), is
// refused with its name. A text chunk of 373 bytes that claims 2 GiB is the first case.
TEST(PngRead, AChunkPastItsFileOrPastTheChunkBudgetIsRefusedOnItsHeader) {
  std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.resize(373 - 33 - 12, 'x');
  const std::vector<uint8_t> textPastEnd = vask_test::png_with_chunk(16, 16, "tEXt", 0x7FFFFF00u, text);
  ASSERT_EQ(textPastEnd.size(), 373u);
  const std::vector<uint8_t> profile(size_t(17) << 20, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::string why;
  };
  const Case cases[] = {
      {"a text chunk claiming 2 GiB", textPastEnd, "the tEXt chunk (2147483392 bytes) runs past the end of the file"},
      {"a profile claiming 64 KiB", vask_test::png_with_chunk(16, 16, "iCCP", 65536, {'p', 0, 0}),
       "the iCCP chunk (65536 bytes) runs past the end of the file"},
      {"an unknown chunk claiming 1 GiB", vask_test::png_with_chunk(16, 16, "vaSk", 1u << 30, {}),
       "the vaSk chunk (1073741824 bytes) runs past the end of the file"},
      {"a damaged type", vask_test::png_with_chunk(16, 16, "t\x01Xt", 1u << 30, {}),
       "the t?Xt chunk (1073741824 bytes) runs past the end of the file"},
      {"a whole profile of 17 MiB", vask_test::png_with_chunk(16, 16, "iCCP", uint32_t(profile.size()), profile),
       "the iCCP chunk (17825792 bytes) is larger than a picture's chunk takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSink counted;
    uint32_t w = 0, h = 0;
    std::string error;
    EXPECT_EQ(doredo::png::decode_rgba(c.file, counted.sink(), w, h, error), DecodeStatus::Damaged);
    EXPECT_EQ(error, c.why);
    EXPECT_EQ(counted.asked, 0);
  }
}

// A header's claim is judged against the file's size before any pixel memory exists:
// deflate packs at most 1,032 bytes into one, so 69 bytes cannot hold 8192 x 8192 pixels,
// while a picture packed as tightly as deflate allows still decodes. Past 16 MiB of RGBA a
// picture takes a byte of its file for every 4,096 of them: four times the one-bit pixels
// above, in as few bytes again, are refused.
TEST(PngRead, AClaimTheFileCannotHoldIsRefusedBeforeAnyPixel) {
  const std::vector<uint8_t> tiny = vask_test::png_claiming(8192, 8192, std::vector<uint8_t>(1, 0));
  ASSERT_EQ(tiny.size(), 69u);
  CountingSink counted;
  uint32_t w = 0, h = 0;
  std::string error;
  EXPECT_EQ(doredo::png::decode_rgba(tiny, counted.sink(), w, h, error), DecodeStatus::Damaged);
  EXPECT_EQ(counted.asked, 0);
  EXPECT_EQ(error, "the file is too short for 8192x8192 pixels");
  // 2048 x 2048 one-bit grey pixels, all black: 512 KiB of rows in about 600 bytes.
  vask_test::PngSpec spec;
  spec.width = spec.height = 2048;
  spec.bitDepth = 1;
  spec.colourType = PNG_COLOR_TYPE_GRAY;
  spec.rows.assign(2048, std::vector<uint8_t>(256, 0));
  const std::vector<uint8_t> packed = vask_test::write_png(spec);
  ASSERT_LT(packed.size(), 2048u * 256 / 512);
  EXPECT_EQ(doredo::png::decode_rgba(packed, counted.sink(), w, h, error), DecodeStatus::Ok) << error;
  EXPECT_EQ(counted.asked, 1);
  EXPECT_EQ(w, 2048u);
  EXPECT_EQ(counted.pixels[4 * 2047 + 3], 255);
  spec.width = spec.height = 4096;
  spec.rows.assign(4096, std::vector<uint8_t>(512, 0));
  const std::vector<uint8_t> plainer = vask_test::write_png(spec);
  ASSERT_LT(plainer.size(), uint64_t(4096) * 4096 * 4 / 4096);
  counted.asked = 0;
  EXPECT_EQ(doredo::png::decode_rgba(plainer, counted.sink(), w, h, error), DecodeStatus::Damaged);
  EXPECT_EQ(error, "the file is too short for 4096x4096 pixels");
  EXPECT_EQ(counted.asked, 0);
}

// A file is read as the decoder asks: the 64 MiB after a small picture's end are never read
// (a hole in the file, so the test costs no disk), and a file cut inside its data is refused
// as soon as the header of the chunk that runs past its end arrives.
TEST(PngRead, AFileIsReadOnlyAsFarAsItsPicture) {
  vask_test::TempFolder folder("velmaris-png-tail");
  const std::vector<uint8_t> good = vask_test::write_rgba_png(16, 16, std::vector<uint8_t>(16 * 16 * 4, 77));
  const std::filesystem::path tail = std::filesystem::path(folder.path()) / "tail.png";
  {
    std::ofstream(tail, std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
  }
  std::filesystem::resize_file(tail, good.size() + (uint64_t{64} << 20));
  CountingSink counted;
  uint32_t w = 0, h = 0;
  std::string error;
  const uint64_t before = vask_test::bytes_read_so_far();
  ASSERT_EQ(doredo::png::read_png(tail, counted.sink(), w, h, error), DecodeStatus::Ok) << error;
  EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
  EXPECT_EQ(w, 16u);
  EXPECT_EQ(counted.pixels[0], 77);

  const std::filesystem::path cut = std::filesystem::path(folder.path()) / "cut.png";
  std::ofstream(cut, std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size() - 20));
  EXPECT_EQ(doredo::png::read_png(cut, counted.sink(), w, h, error), DecodeStatus::Damaged);
  EXPECT_EQ(error.rfind("the IDAT chunk (", 0), 0u) << error;
  EXPECT_NE(error.find(" bytes) runs past the end of the file"), std::string::npos) << error;
  EXPECT_EQ(doredo::png::read_png(std::filesystem::path(folder.path()) / "none.png", counted.sink(), w, h, error),
            DecodeStatus::NoFile);
}

// Level 0 keeps every byte in stored blocks, so a picture costs its raw size and no more
// work than one pass; the default compresses; both read back exactly.
TEST(PngWrite, StoredLevelKeepsTheRawSizeAndReadsBack) {
  constexpr uint32_t kW = 320, kH = 200;
  std::vector<uint8_t> rgba(size_t{kW} * kH * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>((i / 4) % 7 * 30);
  const uint64_t raw = uint64_t{kH} * (1 + kW * 4);
  std::vector<uint8_t> stored, packed;
  ASSERT_TRUE(doredo::png::encode_rgba(rgba.data(), kW, kH, stored, 0));
  ASSERT_TRUE(doredo::png::encode_rgba(rgba.data(), kW, kH, packed));
  EXPECT_GE(stored.size(), raw);
  EXPECT_LT(stored.size(), raw + raw / 100 + 200);
  EXPECT_LT(packed.size(), raw / 4);
  EXPECT_EQ(decode_ok(stored).rgba, rgba);
  EXPECT_EQ(decode_ok(packed).rgba, rgba);
  std::vector<uint8_t> high;
  ASSERT_TRUE(doredo::png::encode_rgba(rgba.data(), kW, kH, high, 42));  // taken as 9
  EXPECT_EQ(decode_ok(high).rgba, rgba);
}

}  // namespace
