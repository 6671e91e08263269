// The picture reader's other kinds: TGA and PSD through stb_image in each of their layouts,
// a header's size judged against the file's before any pixel exists, and a file cut short
// refused in every kind, never filled in and taken for whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doredo/png.hpp"
#include "support/bytes_read.h"
#include "support/picture_writer.h"
#include "support/temp_folder.h"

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
      static constexpr uint8_t kColours[4][4] = {
          {250, 10, 10, 255}, {10, 250, 10, 255}, {10, 10, 250, 255}, {200, 200, 0, 0}};
      for (int k = 0; k < 4; ++k) p[k] = kColours[q][k];
    }
  }
  return px;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, double keep) {
  bytes.resize(size_t(double(bytes.size()) * keep));
  return bytes;
}

void put_le(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A GIF of a w x h screen holding one frame of fw x fh pixels, all of colour 1 of a two-colour
// table, written by hand so that the screen can claim what the frame does not fill.
std::vector<uint8_t> gif_claim(uint32_t w, uint32_t h, uint32_t fw, uint32_t fh) {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 250, 10, 10};
  put_le(b, 6, w, 2);
  put_le(b, 8, h, 2);
  std::vector<uint8_t> desc = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  put_le(desc, 5, fw, 2);
  put_le(desc, 7, fh, 2);
  b.insert(b.end(), desc.begin(), desc.end());
  // Three-bit codes, least bit first: a clear, then one code (colour 1) a pixel, then the end.
  std::vector<uint8_t> data;
  uint32_t acc = 0;
  int bits = 0;
  auto code = [&](uint32_t c) {
    acc |= c << bits;
    bits += 3;
    while (bits >= 8) data.push_back(uint8_t(acc)), acc >>= 8, bits -= 8;
  };
  for (uint64_t i = 0; i < uint64_t(fw) * fh; ++i) {
    if (i % 2 == 0) code(4);  // a clear now and then keeps the codes three bits wide
    code(1);
  }
  code(5);
  if (bits > 0) data.push_back(uint8_t(acc));
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    b.push_back(uint8_t(n));
    b.insert(b.end(), data.begin() + ptrdiff_t(at), data.begin() + ptrdiff_t(at + n));
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

// An 8-bit run-length packed BMP of w x h pixels claimed, the rows given as (count, index)
// runs and each row's end mark, then the picture's end; a palette of `colours` entries.
std::vector<uint8_t> bmp_rle8(uint32_t w, uint32_t h, uint32_t colours, const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> b(54 + 4 * size_t(colours), 0);
  b[0] = 'B', b[1] = 'M';
  put_le(b, 10, uint32_t(b.size()), 4);
  put_le(b, 14, 40, 4);
  put_le(b, 18, w, 4);
  put_le(b, 22, h, 4);
  put_le(b, 26, 1, 2);
  put_le(b, 28, 8, 2);
  put_le(b, 30, 1, 4);  // run-length packed, 8 bits
  put_le(b, 46, colours, 4);
  if (colours > 1) b[54 + 4 + 2] = 250, b[54 + 4 + 1] = 10, b[54 + 4] = 10;  // colour 1, stored B, G, R
  for (const auto& row : rows) {
    b.insert(b.end(), row.begin(), row.end());
    b.push_back(0), b.push_back(0);
  }
  b.push_back(0), b.push_back(1);
  put_le(b, 2, uint32_t(b.size()), 4);
  return b;
}

// A WebP whose header says w x h over the data of a smaller picture.
std::vector<uint8_t> webp_claim(std::vector<uint8_t> file, uint32_t w, uint32_t h) {
  if (std::memcmp(file.data() + 12, "VP8L", 4) == 0) {
    uint32_t v = uint32_t(file[21]) | uint32_t(file[22]) << 8 | uint32_t(file[23]) << 16 | uint32_t(file[24]) << 24;
    v = (v & 0xF0000000u) | (w - 1) | (h - 1) << 14;
    put_le(file, 21, v, 4);
  } else {
    put_le(file, 26, w, 2);
    put_le(file, 28, h, 2);
  }
  return file;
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
      {"TGA 32-bit packed from the bottom", vask_test::tga_from_rgba(w, h, px, {true, false, true}), PictureKind::Tga,
       &px},
      {"PSD 8-bit with alpha", vask_test::psd_from_rgba(w, h, px), PictureKind::Psd, &px},
      {"PSD 8-bit without alpha, packed", vask_test::psd_from_rgba(w, h, px, {false, 8, true}), PictureKind::Psd,
       &opaque},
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

// GIF, WebP and BMP as they come: every kind decodes to its size and colours.
TEST(PictureRead, GifWebPAndPackedBmpDecode) {
  const int w = 24, h = 10;
  const std::vector<uint8_t> px = quarters(w, h);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    PictureKind kind;
    uint32_t w, h;
    std::vector<uint8_t> first;  // the top left pixel
  };
  const Case cases[] = {
      {"GIF of two frames", vask_test::gif_frames(w, h, {0xFA0A0A, 0x0000FF}), PictureKind::Gif, 24, 10, {0, 0, 0, 0}},
      {"GIF screen its frame fills", gif_claim(30, 20, 30, 20), PictureKind::Gif, 30, 20, {250, 10, 10, 255}},
      {"lossless WebP", vask_test::webp_from_rgba(w, h, px), PictureKind::WebP, 24, 10, {250, 10, 10, 255}},
      {"lossy WebP", vask_test::webp_lossy_from_rgba(w, h, px, 95), PictureKind::WebP, 24, 10, {250, 10, 10, 255}},
      {"stored BMP", vask_test::bmp_solid(w, h, 250, 10, 10), PictureKind::Bmp, 24, 10, {250, 10, 10, 255}},
      {"packed BMP",
       bmp_rle8(300, 2, 2, {{255, 1, 45, 1}, {255, 1, 45, 1}}),
       PictureKind::Bmp,
       300,
       2,
       {250, 10, 10, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(doredo::png::picture_kind(c.file), c.kind);
    Image image;
    std::string error;
    ASSERT_EQ(doredo::png::decode_picture(c.file, image, error), DecodeStatus::Ok) << error;
    EXPECT_EQ(image.width, c.w);
    EXPECT_EQ(image.height, c.h);
    ASSERT_EQ(image.rgba.size(), size_t(c.w) * c.h * 4);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(image.rgba[k], c.first[k], 12) << k;
  }
}

// A GIF's screen or frame, a WebP's header of either kind, a packed BMP's rows: a size the
// file's bytes cannot spell (or a stream that breaks before its last row) is refused before
// the picture's memory exists, each with its reason; past the limits, the size refuses first.
TEST(PictureRead, GifWebPAndBmpClaimsAreJudgedBeforeTheirMemory) {
  const std::vector<uint8_t> px = quarters(16, 16);
  const std::vector<uint8_t> tiny = gif_claim(8192, 8192, 1, 1);
  ASSERT_EQ(tiny.size(), 35u);
  std::vector<uint8_t> wideFrame = gif_claim(2, 2, 2, 2);
  put_le(wideFrame, 19 + 5, 4000, 2);  // the frame too claims 4000 x 4000
  put_le(wideFrame, 19 + 7, 4000, 2);
  const std::vector<uint8_t> rle = bmp_rle8(8192, 8192, 256, {});
  ASSERT_EQ(rle.size(), 1080u);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    DecodeStatus status;
    std::string why;
  };
  const Case cases[] = {
      {"GIF screen of 8192 x 8192, one pixel drawn", tiny, DecodeStatus::Damaged,
       "the file is too short for 8192x8192 pixels"},
      {"GIF frame of 4000 x 4000", wideFrame, DecodeStatus::Damaged, "the file is too short for 4000x4000 pixels"},
      {"GIF screen past the side limit", gif_claim(16385, 8, 1, 1), DecodeStatus::TooLarge, "the picture is too large"},
      {"lossless WebP claiming 8191 x 8191", webp_claim(vask_test::webp_from_rgba(16, 16, px), 8191, 8191),
       DecodeStatus::Damaged, "the file is too short for 8191x8191 pixels"},
      {"lossy WebP claiming 8000 x 8000", webp_claim(vask_test::webp_lossy_from_rgba(16, 16, px), 8000, 8000),
       DecodeStatus::Damaged, "the file is too short for 8000x8000 pixels"},
      {"lossless WebP claiming 2048 x 2048, within what any file pays for",
       webp_claim(vask_test::webp_from_rgba(16, 16, px), 2048, 2048), DecodeStatus::Damaged,
       "the WebP pixels cannot be read"},
      {"lossless WebP past the budget", webp_claim(vask_test::webp_from_rgba(16, 16, px), 16383, 16383),
       DecodeStatus::TooLarge, "the picture is too large"},
      {"packed BMP claiming 8192 x 8192 in 1,080 bytes", rle, DecodeStatus::Damaged,
       "the file is too short for 8192x8192 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    image.width = 3;
    std::string error;
    EXPECT_EQ(doredo::png::decode_picture(c.file, image, error), c.status);
    EXPECT_EQ(error, c.why);
    EXPECT_EQ(image.width, 3u);
    EXPECT_TRUE(image.rgba.empty());
  }
}

// An arithmetic-coded JPEG is whole without its end marker, as a Huffman one is, and refused
// when it is cut before its last row of blocks.
TEST(PictureRead, AnArithmeticJpegWithoutItsEndMarkerDecodes) {
  const int w = 64, h = 48;
  std::vector<uint8_t> noise = quarters(w, h);
  uint32_t seed = 11;
  for (size_t i = 0; i < noise.size(); i += 4) {
    for (int k = 0; k < 3; ++k) noise[i + size_t(k)] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  }
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "sequential");
    const std::vector<uint8_t> whole = vask_test::jpeg_from_rgba(w, h, noise, 90, progressive, true);
    Image image, huffman;
    std::string error;
    ASSERT_EQ(doredo::png::decode_picture(whole, image, error), DecodeStatus::Ok) << error;
    ASSERT_EQ(doredo::png::decode_picture(vask_test::jpeg_from_rgba(w, h, noise, 90, progressive), huffman, error),
              DecodeStatus::Ok);
    EXPECT_EQ(image.width, uint32_t(w));
    std::vector<uint8_t> noEnd = whole;
    noEnd.resize(noEnd.size() - 2);
    Image cutImage;
    EXPECT_EQ(doredo::png::decode_picture(noEnd, cutImage, error), DecodeStatus::Ok) << error;
    EXPECT_EQ(cutImage.rgba, image.rgba);
    cutImage = Image{};
    EXPECT_EQ(doredo::png::decode_picture(cut(whole, 0.6), cutImage, error), DecodeStatus::Damaged);
    EXPECT_EQ(error, "the file ends early");
    EXPECT_TRUE(cutImage.rgba.empty());
  }
}

// A JPEG cut short with an end marker put after the cut is refused whatever its coding: the
// Huffman decoder finds the marker in the middle of its blocks, the arithmetic one, which
// takes the marker for zeros to come, reads more of them than a whole file's ending could
// need. A whole arithmetic file whose last part is plain (its coder leaves out the zero
// bytes that part comes to) decodes, sequential or progressive.
TEST(PictureRead, ACutJpegWithAnEndMarkerAfterTheCutIsRefusedWhateverItsCoding) {
  const int w = 200, h = 149;
  std::vector<uint8_t> noise(size_t(w) * h * 4, 255);
  uint32_t seed = 7;
  for (size_t i = 0; i < noise.size(); i += 4) {
    for (int k = 0; k < 3; ++k) noise[i + size_t(k)] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  }
  for (bool arithmetic : {false, true}) {
    for (bool progressive : {false, true}) {
      const std::vector<uint8_t> whole = vask_test::jpeg_from_rgba(w, h, noise, 90, progressive, arithmetic);
      for (double keep : {0.3, 0.42, 0.6, 0.9}) {
        SCOPED_TRACE(std::string(arithmetic ? "arithmetic" : "Huffman") +
                     (progressive ? " progressive" : " sequential") + ", kept " + std::to_string(keep));
        std::vector<uint8_t> file = cut(whole, keep);
        file.push_back(0xFF);
        file.push_back(0xD9);
        Image image;
        std::string error;
        EXPECT_EQ(doredo::png::decode_picture(file, image, error), DecodeStatus::Damaged);
        EXPECT_EQ(error, "the file ends early");
        EXPECT_TRUE(image.rgba.empty());
      }
    }
  }
  struct Plain {
    const char* name;
    int w, h;
    int noisyRows;  // the rows of noise above one flat colour
  };
  const Plain plain[] = {{"all one colour", 1024, 1024, 0},
                         {"a flat lower half", 200, 149, 74},
                         {"a flat lower seven eighths", 1024, 1024, 128},
                         {"a noisy first row", 640, 480, 8}};
  for (const Plain& p : plain) {
    std::vector<uint8_t> px(size_t(p.w) * p.h * 4, 90);
    for (int y = 0; y < p.noisyRows; ++y) {
      for (int x = 0; x < p.w * 4; ++x)
        px[size_t(y) * p.w * 4 + size_t(x)] = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    }
    for (bool progressive : {false, true}) {
      SCOPED_TRACE(std::string(p.name) + (progressive ? ", progressive" : ", sequential"));
      Image image;
      std::string error;
      EXPECT_EQ(
          doredo::png::decode_picture(vask_test::jpeg_from_rgba(p.w, p.h, px, 90, progressive, true), image, error),
          DecodeStatus::Ok)
          << error;
      EXPECT_EQ(image.height, uint32_t(p.h));
    }
  }
}

// A picture file is read as its kind needs it: whatever its kind, a picture followed by a hole
// (64 MiB of the file, but none of the disc) is its picture alone, read without the hole. A
// WebP, which libwebp wants whole, is read to the end of its RIFF chunk; one claiming more
// than the budget is refused from its claim, with its name.
TEST(PictureRead, AFileIsReadOnlyAsFarAsItsPictureNeeds) {
  vask_test::TempFolder temp{"vask_picture_read"};
  const std::vector<uint8_t> px = quarters(16, 16);
  std::vector<uint8_t> png;
  ASSERT_TRUE(doredo::png::encode_rgba(px.data(), 16, 16, png));
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"a.png", png},
      {"b.webp", vask_test::webp_from_rgba(16, 16, px)},
      {"c.jpg", vask_test::jpeg_from_rgba(16, 16, px)},
      {"c2.jpg", vask_test::jpeg_from_rgba(16, 16, px, 90, true, true)},
      {"d.gif", vask_test::gif_frames(16, 16, {0xFA0A0A})},
      {"e.bmp", vask_test::bmp_solid(16, 16, 250, 10, 10)},
      {"f.tga", vask_test::tga_from_rgba(16, 16, px, {true, true, true})},
      {"g.psd", vask_test::psd_from_rgba(16, 16, px, {true, 8, true})},
  };
  const uint64_t hole = uint64_t(64) << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = std::filesystem::path(temp.path()) / c.name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
    Image whole;
    std::string error;
    ASSERT_EQ(doredo::png::read_picture(path, whole, error), DecodeStatus::Ok) << error;
    EXPECT_EQ(whole.width, 16u);
    std::filesystem::resize_file(path, c.file.size() + hole);
    Image image;
    const uint64_t before = vask_test::bytes_read_so_far();
    ASSERT_EQ(doredo::png::read_picture(path, image, error), DecodeStatus::Ok) << error;
    EXPECT_LT(vask_test::bytes_read_so_far() - before, uint64_t{1} << 20);
    EXPECT_EQ(image.rgba, whole.rgba);
  }
  std::vector<uint8_t> claim = cases[1].file;
  put_le(claim, 4, 1u << 21, 4);
  const std::filesystem::path path = std::filesystem::path(temp.path()) / "claim.webp";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(claim.data()), std::streamsize(claim.size()));
  std::filesystem::resize_file(path, uint64_t{4} << 20);
  Image image;
  std::string error;
  EXPECT_EQ(doredo::png::read_picture(path, image, error, doredo::png::MaxDecodeSide, 4096),
            DecodeStatus::FileTooLarge);
  EXPECT_EQ(error, "claim.webp is " + std::to_string((1u << 21) + 8) +
                       " bytes, more than a picture file takes (at most 4096)");
  EXPECT_TRUE(image.rgba.empty());
  Image none;
  EXPECT_EQ(doredo::png::read_picture(std::filesystem::path(temp.path()) / "none.png", none, error),
            DecodeStatus::NoFile);
}

}  // namespace
