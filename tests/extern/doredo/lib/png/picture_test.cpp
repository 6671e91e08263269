// The picture reader's other kinds: TGA and PSD through stb_image in each of their layouts,
// a header's size judged against the file's before any pixel exists, and a file cut short
// refused in every kind, never filled in and taken for whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "doredo/png.hpp"
#include "support/picture_writer.h"

namespace {

using doredo::png::DecodeStatus;
using doredo::png::Image;
using doredo::png::PictureKind;

// Four quarters of different colours, the bottom right one clear: a picture that shows
// flipped rows, swapped channels and lost alpha. (A PSD's colours of partly clear pixels are
// matted with white, which the reader takes out again: clear or opaque here.)
std::vector<uint8_t> quarters(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const int q = (y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0);
      static constexpr uint8_t kColours[4][4] = {{250, 10, 10, 255}, {10, 250, 10, 255}, {10, 10, 250, 255}, {200, 200, 0, 0}};
      for (int k = 0; k < 4; ++k) p[k] = kColours[q][k];
    }
  }
  return px;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, double keep) {
  bytes.resize(size_t(double(bytes.size()) * keep));
  return bytes;
}

TEST(PictureRead, TgaAndPsdDecodeInEachLayout) {
  const int w = 24, h = 10;
  const std::vector<uint8_t> px = quarters(w, h);
  std::vector<uint8_t> opaque = px;
  for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    PictureKind kind;
    const std::vector<uint8_t>* want;
  };
  const Case cases[] = {
      {"TGA 32-bit from the top", vask_test::tga_from_rgba(w, h, px), PictureKind::Tga, &px},
      {"TGA 32-bit from the bottom", vask_test::tga_from_rgba(w, h, px, {true, false, false}), PictureKind::Tga, &px},
      {"TGA 24-bit packed", vask_test::tga_from_rgba(w, h, px, {false, true, true}), PictureKind::Tga, &opaque},
      {"TGA 32-bit packed from the bottom", vask_test::tga_from_rgba(w, h, px, {true, false, true}), PictureKind::Tga, &px},
      {"PSD 8-bit with alpha", vask_test::psd_from_rgba(w, h, px), PictureKind::Psd, &px},
      {"PSD 8-bit without alpha, packed", vask_test::psd_from_rgba(w, h, px, {false, 8, true}), PictureKind::Psd, &opaque},
      {"PSD 16-bit", vask_test::psd_from_rgba(w, h, px, {true, 16, false}), PictureKind::Psd, &px},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(doredo::png::picture_kind(c.file), c.kind);
    uint32_t sw = 0, sh = 0;
    std::string error;
    ASSERT_EQ(doredo::png::picture_size(std::span<const uint8_t>(c.file).first(64), sw, sh, error), DecodeStatus::Ok);
    EXPECT_EQ(sw, uint32_t(w));
    EXPECT_EQ(sh, uint32_t(h));
    Image image;
    ASSERT_EQ(doredo::png::decode_picture(c.file, image, error), DecodeStatus::Ok) << error;
    EXPECT_EQ(image.width, uint32_t(w));
    EXPECT_EQ(image.rgba, *c.want);
  }
}

// Each kind cut short is refused with the reason that it is cut (SDL's BMP loader, which
// gives no reason of its own for some refusals, included); the whole file still decodes.
TEST(PictureRead, ACutFileIsRefusedInEveryKind) {
  const int w = 64, h = 48;
  std::vector<uint8_t> noise = quarters(w, h);
  uint32_t seed = 7;
  for (size_t i = 0; i < noise.size(); i += 4) {
    for (int k = 0; k < 3; ++k) noise[i + size_t(k)] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> whole;
    std::string why;
  };
  // Stored pixels show the cut on the header already; packed ones as the decoder runs out.
  const std::string early = "the file ends early", shorter = "the file is too short for 64x48 pixels";
  const Case cases[] = {
      {"JPEG", vask_test::jpeg_from_rgba(w, h, noise), early},
      {"progressive JPEG", vask_test::jpeg_from_rgba(w, h, noise, 90, true), early},
      {"BMP", vask_test::bmp_solid(w, h, 250, 10, 10), early},
      {"TGA", vask_test::tga_from_rgba(w, h, noise), shorter},
      {"packed TGA", vask_test::tga_from_rgba(w, h, noise, {true, true, true}), early},
      {"PSD", vask_test::psd_from_rgba(w, h, noise), shorter},
      {"packed PSD", vask_test::psd_from_rgba(w, h, noise, {true, 8, true}), early},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    std::string error;
    ASSERT_EQ(doredo::png::decode_picture(c.whole, image, error), DecodeStatus::Ok) << error;
    image = Image{};
    EXPECT_EQ(doredo::png::decode_picture(cut(c.whole, 0.6), image, error), DecodeStatus::Damaged);
    EXPECT_EQ(error, c.why);
    EXPECT_TRUE(image.rgba.empty());
  }
  // A JPEG whose rows (or scans) are all there but whose end marker is not is whole all the
  // same; a progressive one cut between two scans is not.
  for (int i : {0, 1}) {
    std::vector<uint8_t> noEnd = cases[i].whole;
    noEnd.resize(noEnd.size() - 2);
    Image image;
    std::string error;
    EXPECT_EQ(doredo::png::decode_picture(noEnd, image, error), DecodeStatus::Ok) << cases[i].name << ": " << error;
  }
  std::vector<uint8_t> scans = cases[1].whole;
  size_t lastScan = 0;
  for (size_t i = 2; i + 1 < scans.size(); ++i) {
    if (scans[i] == 0xFF && scans[i + 1] == 0xDA) lastScan = i;
  }
  ASSERT_NE(lastScan, 0u);
  scans.resize(lastScan);
  Image image;
  std::string error;
  EXPECT_EQ(doredo::png::decode_picture(scans, image, error), DecodeStatus::Damaged);
  EXPECT_EQ(error, "the file ends early");
}

// A header claiming more than its file can hold is refused on the header, with no pixel
// memory: a JPEG needs a bit a block, a TGA or PSD packs at most 128 pixels into a packet.
// Each reason names the size claimed.
TEST(PictureRead, AClaimTheFileCannotHoldIsRefusedOnTheHeader) {
  const std::vector<uint8_t> grey(size_t(1024) * 1024 * 4, 128);
  std::vector<uint8_t> jpeg = vask_test::jpeg_from_rgba(1024, 1024, grey, 90, true);
  ASSERT_GT(jpeg.size(), 1024u * 1024 / 64 / 8) << "a whole file holds a bit a block";
  Image image;
  std::string error;
  ASSERT_EQ(doredo::png::decode_picture(jpeg, image, error), DecodeStatus::Ok) << error;
  jpeg.resize(663);
  EXPECT_EQ(doredo::png::decode_picture(jpeg, image, error), DecodeStatus::Damaged);
  EXPECT_EQ(error, "the file is too short for 1024x1024 pixels");

  std::vector<uint8_t> tga = vask_test::tga_from_rgba(8, 8, std::vector<uint8_t>(256, 9), {true, true, true});
  tga[12] = 0, tga[13] = 0x20, tga[14] = 0, tga[15] = 0x20;  // 8192 x 8192
  EXPECT_EQ(doredo::png::decode_picture(tga, image, error), DecodeStatus::Damaged);
  EXPECT_EQ(error, "the file is too short for 8192x8192 pixels");
  std::vector<uint8_t> psd = vask_test::psd_from_rgba(8, 8, std::vector<uint8_t>(256, 9), {true, 8, true});
  psd[14] = 0, psd[15] = 0, psd[16] = 0x20, psd[17] = 0;  // 8192 rows
  psd[18] = 0, psd[19] = 0, psd[20] = 0x20, psd[21] = 0;
  EXPECT_EQ(doredo::png::decode_picture(psd, image, error), DecodeStatus::Damaged);
  EXPECT_EQ(error, "the file is too short for 8192x8192 pixels");
  // Past the reader's own limits, the size refuses first.
  psd[16] = 0x40, psd[17] = 0x01;
  EXPECT_EQ(doredo::png::decode_picture(psd, image, error), DecodeStatus::TooLarge);
}

}  // namespace
