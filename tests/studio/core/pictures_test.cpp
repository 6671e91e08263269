#include <png.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"
#include "doredo/png.hpp"
#include "studio/core/core_test_support.h"
#include "vask/formats.hpp"

namespace {

using gamedisc::Bytes;

uint32_t px(const Bytes& rgba, int w, int x, int y) {
  uint32_t v;
  memcpy(&v, rgba.data() + (size_t(y) * w + x) * 4, 4);
  return v;
}

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t p[4] = {r, g, b, a};
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

TEST(StudioGx, I8TilesAndEdges) {
  Bytes texels(128);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i);
  Bytes out;
  EXPECT_FALSE(vask::decode_gx(texels.data(), 127, 1, 10, 6, nullptr, out));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(vask::decode_gx(texels.data(), 128, 1, 10, 6, nullptr, out));
  ASSERT_EQ(out.size(), 10u * 6 * 4);
  EXPECT_EQ(px(out, 10, 0, 0), rgba(0, 0, 0, 0));
  EXPECT_EQ(px(out, 10, 7, 3), rgba(31, 31, 31, 31));  // last texel of tile 0
  EXPECT_EQ(px(out, 10, 8, 0), rgba(32, 32, 32, 32));  // tile 1
  EXPECT_EQ(px(out, 10, 9, 5), rgba(32 * 3 + 8 + 1, 32 * 3 + 8 + 1, 32 * 3 + 8 + 1, 32 * 3 + 8 + 1));
  EXPECT_FALSE(vask::decode_gx(texels.data(), 128, 7, 4, 4, nullptr, out));
  EXPECT_FALSE(vask::decode_gx(texels.data(), 128, 1, 0, 4, nullptr, out));
}

TEST(StudioGx, ColourFormats) {
  struct Case {
    uint16_t v;
    uint32_t want;
  };
  for (const Case c : {Case{0x7000, rgba(0, 0, 0, 255)}, Case{0x0FFF, rgba(255, 255, 255, 0)},
                       Case{0x8000, rgba(0, 0, 0, 255)}, Case{0xFFFF, rgba(255, 255, 255, 255)}}) {
    Bytes t(32);
    t[0] = uint8_t(c.v >> 8);
    t[1] = uint8_t(c.v);
    Bytes out;
    ASSERT_TRUE(vask::decode_gx(t.data(), t.size(), 5, 1, 1, nullptr, out));
    EXPECT_EQ(px(out, 1, 0, 0), c.want) << std::hex << c.v;
  }
  // C4 without a palette: all zero; C8 beyond a 16-entry palette: transparent black.
  Bytes c4(32, 0x11), out;
  ASSERT_TRUE(vask::decode_gx(c4.data(), c4.size(), 8, 8, 8, nullptr, out));
  EXPECT_EQ(out, Bytes(8 * 8 * 4, 0));
  Bytes pal(32, 0xFF);
  const auto tlut = vask::decode_tlut(pal.data(), pal.size(), 7, 16);  // format 7: RGB5A3
  ASSERT_EQ(tlut.size(), 16u);
  Bytes c8(32, 20);
  c8[0] = 3;
  ASSERT_TRUE(vask::decode_gx(c8.data(), c8.size(), 9, 8, 4, &tlut, out));
  EXPECT_EQ(px(out, 8, 0, 0), rgba(255, 255, 255, 255));
  EXPECT_EQ(px(out, 8, 1, 0), 0u);
  EXPECT_TRUE(vask::decode_tlut(pal.data(), pal.size(), 0, 0).empty());
  EXPECT_EQ(vask::decode_tlut(pal.data(), 7, 1, 16).size(), 3u);
}

TEST(StudioGx, CmprColours) {
  Bytes t(32, 0);
  // Sub-tile 0: c1 = white, c2 = black, row 0 indices 0, 1, 2, 3.
  t[0] = 0xFF;
  t[1] = 0xFF;
  t[4] = 0x1B;
  // Sub-tile 1: c1 = c2: the three-colour rule, index 3 transparent with c1's colour.
  t[8] = 0x12;
  t[9] = 0x34;
  t[10] = 0x12;
  t[11] = 0x34;
  t[12] = 0xFF;
  Bytes out;
  ASSERT_TRUE(vask::decode_gx(t.data(), t.size(), 14, 8, 8, nullptr, out));
  EXPECT_EQ(px(out, 8, 0, 0), rgba(255, 255, 255, 255));
  EXPECT_EQ(px(out, 8, 1, 0), rgba(0, 0, 0, 255));
  EXPECT_EQ(px(out, 8, 2, 0), rgba(159, 159, 159, 255));
  EXPECT_EQ(px(out, 8, 3, 0), rgba(95, 95, 95, 255));
  const uint32_t c = px(out, 8, 4, 0);
  EXPECT_EQ(c >> 24, 0u);  // alpha 0
  EXPECT_EQ(c & 0xFFFFFF, px(out, 8, 4, 1) & 0xFFFFFF);
}

TEST(StudioGx, TextureFiles) {
  Bytes file = gamedisc::texture_file(4, 4, 160, Bytes(32, 0x80));
  int w = 0, h = 0;
  Bytes out;
  ASSERT_TRUE(vask::decode_texture_file(file, &w, &h, out));  // code 160 is I8
  EXPECT_EQ(w, 4);
  EXPECT_EQ(px(out, 4, 3, 3), rgba(0x80, 0x80, 0x80, 0x80));
  gamedisc::be32(file, 40, 0);  // 0 means 128
  EXPECT_TRUE(vask::decode_texture_file(file, &w, &h, out));
  gamedisc::be32(file, 8, 2);
  EXPECT_FALSE(vask::decode_texture_file(file, &w, &h, out));
  EXPECT_FALSE(vask::decode_texture_file(Bytes(127, 0), &w, &h, out));
  EXPECT_EQ(vask::kx_to_gx_format(176), 14);
}

// Decodes a PNG file with libpng into RGBA.
bool read_png(const std::string& path, int* w, int* h, Bytes& rgba) {
  png_image img;
  memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  rgba.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr) != 0;
  *w = int(img.width);
  *h = int(img.height);
  return ok;
}

// The standard CRC-32 of PNG chunks, bit by bit.
uint32_t chunk_crc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) != 0 ? 0xEDB88320u : 0);
  }
  return ~c;
}

// A picture export calls no compressor: after the signature, IHDR, one IDAT and IEND, each
// with its CRC; the stream is the header 78 01, then each row as a filter byte 0 and the
// row's pixels as they are, in stored blocks of 65,535 bytes but the last, then the
// Adler-32 of those bytes.
void expect_stored(const Bytes& file, const Bytes& pixels, int w, int h) {
  Bytes raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels.begin() + std::ptrdiff_t(size_t(y) * w * 4),
               pixels.begin() + std::ptrdiff_t(size_t(y + 1) * w * 4));
  }
  const size_t blocks = (raw.size() + 65534) / 65535;
  EXPECT_EQ(file.size(), raw.size() + 5 * blocks + 63);
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
  std::vector<std::string> types;
  Bytes ihdr, idat;
  uint32_t iend_crc = 0;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t n = doredo::load_be32(file.data() + at);
    ASSERT_LE(at + 12 + n, file.size());
    types.emplace_back(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    const uint32_t stored_crc = doredo::load_be32(file.data() + at + 8 + n);
    EXPECT_EQ(stored_crc, chunk_crc(file.data() + at + 4, 4 + n)) << types.back();
    const Bytes data(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + n));
    if (types.back() == "IHDR") ihdr = data;
    if (types.back() == "IDAT") idat = data;
    if (types.back() == "IEND") iend_crc = stored_crc;
    at += 12 + n;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(iend_crc, 0xAE426082u);
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(doredo::load_be32(ihdr.data()), uint32_t(w));
  EXPECT_EQ(doredo::load_be32(ihdr.data() + 4), uint32_t(h));
  EXPECT_EQ(Bytes(ihdr.begin() + 8, ihdr.end()), (Bytes{8, 6, 0, 0, 0}));
  ASSERT_GE(idat.size(), 6u);
  EXPECT_EQ(idat[0], 0x78);
  EXPECT_EQ(idat[1], 0x01);
  Bytes data;
  size_t at = 2, seen = 0;
  for (bool last = false; !last;) {
    ASSERT_LE(at + 5, idat.size());
    ASSERT_LE(idat[at], 1) << "a block that is not stored";
    last = idat[at] == 1;
    const uint16_t len = uint16_t(idat[at + 1] | idat[at + 2] << 8);
    EXPECT_EQ(uint16_t(~len), uint16_t(idat[at + 3] | idat[at + 4] << 8));
    if (!last) {
      EXPECT_EQ(len, 65535u);
    }
    ASSERT_LE(at + 5 + len, idat.size());
    data.insert(data.end(), idat.begin() + std::ptrdiff_t(at + 5), idat.begin() + std::ptrdiff_t(at + 5 + len));
    at += 5 + len;
    ++seen;
  }
  EXPECT_EQ(seen, blocks);
  EXPECT_EQ(data, raw);
  ASSERT_EQ(at + 4, idat.size());
  uint32_t s1 = 1, s2 = 0;
  for (uint8_t b : raw) {
    s1 = (s1 + b) % 65521;
    s2 = (s2 + s1) % 65521;
  }
  EXPECT_EQ(doredo::load_be32(idat.data() + at), s2 << 16 | s1);
}

TEST(StudioPng, PicturesAreTheirRowsInStoredBlocks) {
  vask_test::TempFolder tmp;
  struct Case {
    int w, h;
    size_t file_size;
  };
  // 1 x 1; 65,535 bytes of raw image data (3 rows of a filter byte and 5,461 pixels), one
  // final block; 65,540 (4 rows of 4,096 pixels), a full block and one of 5 bytes; a
  // million pixels in 62 blocks.
  for (const Case c :
       {Case{1, 1, 73}, Case{5461, 3, 65535 + 5 + 63}, Case{4096, 4, 65540 + 10 + 63}, Case{1000, 1000, 4001373}}) {
    Bytes pixels(size_t(c.w) * c.h * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 5);
    VaskImage img{c.w, c.h, pixels.data()};
    const std::string path = tmp.file("p" + std::to_string(c.w) + ".png");
    ASSERT_EQ(vask_png_write(path.c_str(), &img), 1);
    int w = 0, h = 0;
    Bytes back;
    ASSERT_TRUE(read_png(path, &w, &h, back));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(back, pixels);
    const Bytes file = vask_test::read_bytes(path);
    EXPECT_EQ(file.size(), c.file_size) << c.w << " x " << c.h;
    expect_stored(file, pixels, c.w, c.h);
  }
  uint8_t one[4] = {1, 2, 3, 4};
  VaskImage zero{0, 1, one};
  EXPECT_EQ(vask_png_write(tmp.file("zero.png").c_str(), &zero), 0);
  VaskImage flat{1, 0, one};
  EXPECT_EQ(vask_png_write(tmp.file("flat.png").c_str(), &flat), 0);
  VaskImage none{1, 1, nullptr};
  EXPECT_EQ(vask_png_write(tmp.file("none.png").c_str(), &none), 0);
  EXPECT_EQ(vask_png_write(nullptr, &none), 0);
  EXPECT_EQ(vask_png_write(tmp.file("null.png").c_str(), nullptr), 0);
  for (const char* name : {"zero.png", "flat.png", "none.png", "null.png"})
    EXPECT_FALSE(std::filesystem::exists(tmp.file(name))) << name;
  VaskImage ok{1, 1, one};
  EXPECT_EQ(vask_png_write(tmp.file("no/such/folder/x.png").c_str(), &ok), 0);  // no folders made
  EXPECT_FALSE(std::filesystem::exists(tmp.file("no")));
  tmp.write("plain", {1});
  EXPECT_EQ(vask_png_write(tmp.file("plain/x.png").c_str(), &ok), 0);  // a file is no folder
}

// An export that cannot be finished (here the process may write no file past 4 KiB) leaves
// the file it was to replace as it was, where writing over it in place would leave a cut
// picture and lose the old one.
TEST(StudioPng, AFailedExportKeepsTheFileItWouldReplace) {
  vask_test::TempFolder tmp;
  const std::string path = tmp.file("shot.png");
  const Bytes old = {'o', 'l', 'd'};
  tmp.write("shot.png", old);
  Bytes pixels(size_t(100) * 100 * 4, 0x5A);
  VaskImage img{100, 100, pixels.data()};
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*was)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int written = vask_png_write(path.c_str(), &img);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, was);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(vask_test::read_bytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), std::filesystem::directory_iterator()), 1);
}

TEST(StudioPng, DataTooLargeForOneChunkIsRefused) {
  // Sizes count in 64 bits: 2^29 pixels a row make a row of 2^31 + 1 bytes. The pixels
  // are never read, so one byte stands in for them.
  uint8_t px[4] = {};
  std::vector<uint8_t> out = {7};
  EXPECT_FALSE(doredo::png::encode_rgba(px, 0x20000000u, 1, out));
  EXPECT_FALSE(doredo::png::encode_rgba(px, 0x4000u, 0x8000u, out));
  EXPECT_EQ(out, std::vector<uint8_t>{7});
  VaskImage huge{0x7FFFFFFF, 0x7FFFFFFF, px};
  vask_test::TempFolder tmp;
  EXPECT_EQ(vask_png_write(tmp.file("huge.png").c_str(), &huge), 0);
  EXPECT_FALSE(std::filesystem::exists(tmp.file("huge.png")));
}

class StudioPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    disc_ = vask_test::open_game_disc(tmp_);
    ASSERT_TRUE(disc_);
  }
  VaskDisc* d() { return disc_.get(); }
  vask_test::TempFolder tmp_;
  vask_test::DiscPtr disc_;
};

TEST_F(StudioPictures, MugShots) {
  VaskImage img{};
  ASSERT_EQ(vask_species_mug_shot(d(), 1, 0, 1, &img), 1);  // cell 1 of the 84-wide face
  EXPECT_EQ(img.width, 42);
  EXPECT_EQ(img.height, 42);
  vask_image_free(&img);
  EXPECT_EQ(img.rgba, nullptr);
  EXPECT_EQ(img.width, 0);
  // A face 30 rows tall: the lowest 12 rows are transparent black.
  ASSERT_EQ(vask_species_mug_shot(d(), 2, 0, 0, &img), 1);
  const Bytes pixels(img.rgba, img.rgba + 42 * 42 * 4);
  EXPECT_EQ(Bytes(pixels.begin() + 30 * 42 * 4, pixels.end()), Bytes(12 * 42 * 4, 0));
  EXPECT_NE(Bytes(pixels.begin(), pixels.begin() + 42 * 4), Bytes(42 * 4, 0));
  vask_image_free(&img);
  // A face only 42 wide has no second cell, and the picture is left untouched.
  EXPECT_EQ(vask_species_mug_shot(d(), 3, 0, 1, &img), 0);
  EXPECT_EQ(img.rgba, nullptr);
  EXPECT_EQ(vask_species_mug_shot(d(), 3, 0, 0, &img), 1);
  vask_image_free(&img);
  // The shiny face of species 1 is cut 42 rows down.
  ASSERT_EQ(vask_species_mug_shot(d(), 1, 1, 0, &img), 1);
  vask_image_free(&img);
  EXPECT_EQ(vask_species_form_mug_shot(d(), 201, 3, 0, 0, &img), 0);
  vask_image_free(nullptr);
}

TEST_F(StudioPictures, PcPictures) {
  VaskImage a{}, b{};
  ASSERT_EQ(vask_species_pc_picture(d(), 1, 0, &a), 1);
  EXPECT_EQ(a.width, 20);  // vexl_body's texture wins over vexl_face's of the same id
  EXPECT_EQ(a.height, 12);
  ASSERT_EQ(vask_species_form_pc_picture(d(), 2, 0, 0, &b), 1);
  vask_image_free(&b);
  EXPECT_EQ(vask_species_form_pc_picture(d(), 2, 1, 0, &b), 0);
  EXPECT_EQ(vask_species_form_pc_picture(d(), 201, 3, 0, &b), 0);
  ASSERT_EQ(vask_species_form_pc_picture(d(), 201, 2, 1, &b), 1);
  EXPECT_EQ(b.width, 12);
  vask_image_free(&a);
  vask_image_free(&b);
  VaskModel m{};
  m.slot_count = 2;
  m.slot_animation[0] = 4;
  m.slot_animation[1] = 6;
  EXPECT_EQ(vask_model_slot_animation(&m, 13), 6);
  EXPECT_EQ(vask_model_slot_animation(&m, 11), 4);
  m.slot_count = 1;
  EXPECT_EQ(vask_model_slot_animation(&m, 13), -1);
  EXPECT_EQ(vask_model_slot_animation(&m, 17), -1);
  EXPECT_EQ(vask_model_slot_animation(nullptr, 0), -1);
}

}  // namespace
