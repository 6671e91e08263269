#include <gtest/gtest.h>

#include "doredo/byte_order.hpp"

#include "studio/core/core_test_support.h"

namespace particles_test {
namespace {

using gamedisc::Bytes;

struct BankFree {
  void operator()(VaskParticleBank* b) const { vask_particle_bank_free(b); }
};
using BankPtr = std::unique_ptr<VaskParticleBank, BankFree>;

BankPtr read(const Bytes& b) { return BankPtr(vask_particle_bank_read(b.data(), b.size())); }

gamedisc::ParticleGroup rgb_group(uint32_t num, uint32_t images) {
  gamedisc::ParticleGroup g;
  g.num = num;
  for (uint32_t k = 0; k < images; ++k) g.images.push_back(Bytes(32, uint8_t(0x80 + k)));
  return g;
}

TEST(StudioParticles, RefusedFiles) {
  const Bytes good = gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, {})}, {});
  EXPECT_TRUE(read(good));
  EXPECT_FALSE(read(Bytes(good.begin(), good.begin() + 19)));
  Bytes magic = good;
  magic[0] = 'X';
  EXPECT_FALSE(read(magic));
  Bytes desc0 = good;
  gamedisc::be32(desc0, 4, 0);
  EXPECT_FALSE(read(desc0));
  Bytes same = good;
  gamedisc::be32(same, 8, 0x20);
  EXPECT_FALSE(read(same));
  EXPECT_EQ(vask_particle_bank_read(nullptr, 100), nullptr);
  Bytes many = good;
  gamedisc::be32(many, 0x20 + 4, 4097);
  EXPECT_FALSE(read(many));
  const Bytes groups = gamedisc::particle_file(0, 0, {}, {});
  Bytes too_many = groups;
  gamedisc::be32(too_many, gamedisc::Bytes::size_type(nodtest::rd_be32(groups.data() + 8)), 1025);
  EXPECT_FALSE(read(too_many));
}

TEST(StudioParticles, EmittersAndTheirPrograms) {
  const Bytes file = gamedisc::particle_file(
      64, 100, {gamedisc::emitter_record(3, 1, Bytes(8, 0xAA)), {}, gamedisc::emitter_record(4, 0, Bytes(12, 0xBB))},
      {rgb_group(1, 1)}, {11, 22, 33, 44});
  BankPtr b = read(file);
  ASSERT_TRUE(b);
  int32_t first = 0;
  EXPECT_EQ(vask_particle_bank_count(b.get(), &first), 3u);
  EXPECT_EQ(first, 100);
  VaskParticleEmitter e{};
  ASSERT_EQ(vask_particle_emitter(b.get(), 0, &e), 1);
  EXPECT_EQ(e.id, 100);
  EXPECT_EQ(e.present, 1);
  EXPECT_EQ(e.type, 3);
  EXPECT_EQ(e.tex_group, 1);
  EXPECT_FLOAT_EQ(e.gravity, -0.5f);
  EXPECT_FLOAT_EQ(e.param[2], 3.5f);
  EXPECT_EQ(e.code_size, 8);  // runs to the next record by position
  ASSERT_EQ(vask_particle_emitter(b.get(), 1, &e), 1);
  EXPECT_EQ(e.present, 0);
  EXPECT_EQ(vask_particle_emitter_code(b.get(), 1), nullptr);
  ASSERT_EQ(vask_particle_emitter(b.get(), 2, &e), 1);
  EXPECT_GE(e.code_size, 12);  // the last record ends at the texture bank
  EXPECT_EQ(vask_particle_emitter_code(b.get(), 2)[0], 0xBB);
  EXPECT_EQ(vask_particle_emitter(b.get(), 3, &e), 0);
  EXPECT_EQ(vask_particle_bank_ref(b.get(), 2), 33u);
  EXPECT_EQ(vask_particle_bank_ref(b.get(), 3), 0u);  // the emitter count bounds the table

  // Version 0: the count right after the version word, no first id.
  BankPtr v0 = read(gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, {})}, {}));
  ASSERT_TRUE(v0);
  EXPECT_EQ(vask_particle_bank_count(v0.get(), &first), 1u);
  EXPECT_EQ(first, 0);
}

TEST(StudioParticles, ARecordAtTheTextureBankHasNoProgram) {
  Bytes file =
      gamedisc::particle_file(0, 0, {gamedisc::emitter_record(1, 0, {}), gamedisc::emitter_record(2, 0, {})}, {});
  const uint32_t tex = nodtest::rd_be32(file.data() + 8);
  gamedisc::be32(file, 0x20 + 8 + 4, tex - 0x20);  // slot 1 starts at the texture bank
  BankPtr b = read(file);
  ASSERT_TRUE(b);
  VaskParticleEmitter e{};
  ASSERT_EQ(vask_particle_emitter(b.get(), 1, &e), 1);
  EXPECT_EQ(e.code_size, 0);
}

TEST(StudioParticles, TextureGroups) {
  gamedisc::ParticleGroup c8;
  c8.fmt = 9;
  c8.w = 8;
  c8.h = 4;
  c8.num = 2;
  c8.images = {Bytes(32, 2), Bytes(32, 1)};
  c8.palette = Bytes(512, 0);
  gamedisc::be16(c8.palette, 2, 0xFFFF);
  gamedisc::ParticleGroup wide = rgb_group(2, 2);
  wide.w = 0;
  BankPtr b = read(gamedisc::particle_file(0, 0, {}, {rgb_group(300, 300), c8, wide}));
  ASSERT_TRUE(b);
  EXPECT_EQ(vask_particle_group_count(b.get()), 3);
  int32_t fmt = 0, w = 0, h = 0, images = 0;
  ASSERT_EQ(vask_particle_group(b.get(), 0, &fmt, &w, &h, &images), 1);
  EXPECT_EQ(images, 256);
  EXPECT_EQ(fmt, 5);
  ASSERT_NE(vask_particle_group_image(b.get(), 0, 255), nullptr);
  EXPECT_EQ(vask_particle_group_image(b.get(), 0, 256), nullptr);
  // One shared palette for every image of the C8 group.
  const VaskImage* img = vask_particle_group_image(b.get(), 1, 1);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->rgba[3], 255);
  EXPECT_EQ(vask_particle_group_image(b.get(), 2, 0), nullptr);  // width 0: present, no pixels
  ASSERT_EQ(vask_particle_group(b.get(), 2, nullptr, nullptr, nullptr, &images), 1);
  EXPECT_EQ(images, 2);
  EXPECT_EQ(vask_particle_group(b.get(), 3, &fmt, &w, &h, &images), 0);
  EXPECT_EQ(vask_particle_group_count(nullptr), 0);
  vask_particle_bank_free(nullptr);
}

// A bank whose table names one picture's data for all 256 images of a group: the pixels
// one bank decodes are bounded by its size (16 bytes for each of its bytes, and 16 MiB),
// so a file of half a megabyte does not unpack to a gigabyte; the rest keep their place,
// undecoded, as a picture that does not decode does.
TEST(StudioParticles, DecodedPicturesHaveABudget) {
  gamedisc::ParticleGroup i4;
  i4.fmt = 0;
  i4.w = i4.h = 1024;
  i4.num = 256;
  i4.images = {Bytes(1024 * 1024 / 2, 0x5A)};
  Bytes file = gamedisc::particle_file(0, 0, {}, {i4});
  const uint32_t tex = doredo::load_be32(file.data() + 8);
  const uint32_t entries = tex + doredo::load_be32(file.data() + tex + 4) + 24;
  const uint32_t first = doredo::load_be32(file.data() + entries);
  ASSERT_NE(first, 0u);
  for (uint32_t k = 1; k < 256; ++k) gamedisc::be32(file, entries + 4 * k, first);
  BankPtr b = read(file);
  ASSERT_TRUE(b);
  int32_t images = 0;
  ASSERT_EQ(vask_particle_group(b.get(), 0, nullptr, nullptr, nullptr, &images), 1);
  EXPECT_EQ(images, 256);
  uint64_t decoded = 0;
  int with_pixels = 0;
  for (int k = 0; k < 256; ++k) {
    const VaskImage* img = vask_particle_group_image(b.get(), 0, k);
    if (img == nullptr) continue;
    ++with_pixels;
    decoded += uint64_t(img->width) * uint64_t(img->height) * 4;
    EXPECT_EQ(img->rgba[0], 0x55) << k;
  }
  EXPECT_GE(with_pixels, 1);
  EXPECT_LT(with_pixels, 256);
  EXPECT_LE(decoded, 16 * uint64_t(file.size()) + (uint64_t(16) << 20));
}

}  // namespace
}  // namespace particles_test
