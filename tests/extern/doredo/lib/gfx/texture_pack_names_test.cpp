// Pack file names read into keys and written from them, and the keys of texture objects.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <optional>
#include <string>
#include <vector>

#include "doredo/gfx/texture_replacement.hpp"

namespace {

using namespace doredo::texture;

struct NameCase {
  const char* name;
  std::optional<TextureSourceKey> key;
};

TextureSourceKey key(uint32_t w, uint32_t h, uint64_t tex, uint64_t tlut, uint32_t fmt, bool hasTlut) {
  TextureSourceKey k;
  k.width = w;
  k.height = h;
  k.textureHash = tex;
  k.tlutHash = tlut;
  k.format = fmt;
  k.hasTlut = hasTlut;
  return k;
}

TEST(TexturePackNames, ParsesTheShapesAndRefusesTheRest) {
  const NameCase cases[] = {
      {"tex1_64x32_00000000000000ab_5.png", key(64, 32, 0xAB, 0, 5, false)},
      {"tex1_64x32_00000000000000ab_5.PNG", key(64, 32, 0xAB, 0, 5, false)},
      {"tex1_64x32_00000000000000ab_5.DdS", key(64, 32, 0xAB, 0, 5, false)},
      {"tex1_8x8_m_00000000000000ff_$_9.dds", key(8, 8, 0xFF, kReplacementWildcardTlutHash, 9, true)},
      {"tex1_8x8_$_0000000000000010_9.png", key(8, 8, kReplacementWildcardTextureHash, 0x10, 9, true)},
      {"tex1_8x8_0000000000000001_14_arb.dds", key(8, 8, 1, 0, 14, false)},
      {"tex1_8x8_m_0000000000000001_14_arb.dds", key(8, 8, 1, 0, 14, false)},
      {"tex1_8x8_m_0000000000000001_0000000000000002_9.dds", key(8, 8, 1, 2, 9, true)},
      // The hash is the only part before "arb": it is read as the format too.
      {"tex1_8x8_0000000000000012_arb.png", key(8, 8, 0x12, 0, 12, false)},
      {"tex1_8x8_00000000000000ab_arb.png", std::nullopt},
      // Twenty digits keep the last sixteen.
      {"tex1_8x8_1234abcdef0123456789_5.png", key(8, 8, 0xabcdef0123456789ull, 0, 5, false)},
      {"tex1_008x0008_1_5.png", key(8, 8, 1, 0, 5, false)},
      {"Tex1_8x8_1_5.png", std::nullopt},
      {"TEX1_8x8_1_5.png", std::nullopt},
      {"tex1_8X8_1_5.png", std::nullopt},
      {"tex1_8x8_1_5.jpg", std::nullopt},
      {"tex1_8x8_1_5", std::nullopt},
      {"tex1_8x8_1_5_mip1.png", std::nullopt},
      {"tex1_8x8_0000000000000001_5_MIP1.png", std::nullopt},
      {"tex1_8x8_1_2_3_4_5.png", std::nullopt},
      {"tex1_8x8_m_1_2_3_4.png", std::nullopt},
      {"tex1_x8_1_5.png", std::nullopt},
      {"tex1_8x_1_5.png", std::nullopt},
      {"tex1_88_1_5.png", std::nullopt},
      {"tex1_8x8_1_4294967296.png", std::nullopt},
      {"tex1_8x8_1_4294967295.png", key(8, 8, 1, 0, 4294967295u, false)},
      {"tex1_8x8_1_+5.png", std::nullopt},
      {"tex1_8x8_g_5.png", std::nullopt},
      {"tex1_8x8__5.png", std::nullopt},
      {"tex1_8x8_1.png", std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_replacement_filename(c.name), c.key);
  }
}

TEST(TexturePackNames, WritesHexadecimalNamesThatReadBack) {
  const auto wild = parse_replacement_filename("tex1_8x8_m_$_$_9.dds");
  ASSERT_TRUE(wild);
  EXPECT_EQ(format_replacement_filename(*wild), "tex1_8x8_ffffffffffffffff_fffffffffffffffe_9.dds");
  const TextureSourceKey plain = key(16, 32, 0xAB, 0, 5, false);
  EXPECT_EQ(format_replacement_filename(plain), "tex1_16x32_00000000000000ab_5.dds");
  EXPECT_EQ(parse_replacement_filename(format_replacement_filename(plain)), plain);
  const TextureSourceKey palette = key(8, 8, 1, 0x10, 9, true);
  EXPECT_EQ(parse_replacement_filename(format_replacement_filename(palette)), palette);
  EXPECT_EQ(doredo::gfx::texture_replacement::build_texture_replacement_name(palette),
            "tex1_8x8_0000000000000001_0000000000000010_9.dds");

  EXPECT_EQ(format_source_key_for_log(plain), "16x32 tex=00000000000000ab fmt=5");
  EXPECT_EQ(format_source_key_for_log(*wild), "8x8 tex=$ tlut=$ fmt=9");
  EXPECT_EQ(format_source_key_for_log(palette), "8x8 tex=0000000000000001 tlut=0000000000000010 fmt=9");
}

GXTexObj_ object(const void* data, uint32_t w, uint32_t h, uint32_t format) {
  GXTexObj_ obj{};
  obj.image0 = 0xFFFFFFFFu;
  obj.data = data;
  obj.mWidth = w;
  obj.mHeight = h;
  obj.mFormat = format;
  return obj;
}

TEST(TexturePackNames, SourceKeysHashTheBaseLevelAndTheUsedPalette) {
  // RGBA8 (format 6) 4x4: one 64-byte tile.
  std::vector<uint8_t> texels(64);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7);
  const GXTexObj_ rgba = object(texels.data(), 4, 4, 6);
  EXPECT_EQ(texture_base_level_size(rgba), 64u);
  const TextureSourceKey k = build_source_key_base(rgba);
  EXPECT_EQ(k.textureHash, XXH64(texels.data(), 64, 0));
  EXPECT_FALSE(k.hasTlut);

  // Sizes from the image word when the fields are unset.
  GXTexObj_ packed = object(texels.data(), 0, 0, 0xFFFFFFFFu);
  packed.image0 = (3u) | (3u << 10) | (6u << 20);
  EXPECT_EQ(build_source_key_base(packed), k);

  // The port's linear formats.
  EXPECT_EQ(texture_base_level_size(object(texels.data(), 4, 2, 0x41)), 8u);
  EXPECT_EQ(texture_base_level_size(object(texels.data(), 4, 2, 0x43)), 16u);
  EXPECT_EQ(texture_base_level_size(object(texels.data(), 4, 2, 0x46)), 32u);
  EXPECT_EQ(texture_base_level_size(object(texels.data(), 6, 6, 0x4E)), 32u);
  EXPECT_EQ(texture_base_level_size(object(texels.data(), 0, 6, 0x4E)), 0u);

  // A data address at 0xFFFF or below is not hashed.
  EXPECT_EQ(build_source_key_base(object(reinterpret_cast<const void*>(0xFFFF), 4, 4, 6)).textureHash, 0u);

  // C8 8x4 (one 32-byte tile) using indices 2 to 5: only those palette entries count.
  std::vector<uint8_t> indices(32, 3);
  indices[0] = 2;
  indices[31] = 5;
  const GXTexObj_ c8 = object(indices.data(), 8, 4, 9);
  std::vector<uint8_t> palette(512);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i);
  const auto hash = compute_referenced_tlut_hash(c8, palette);
  ASSERT_TRUE(hash);
  EXPECT_EQ(*hash, XXH64(palette.data() + 4, 8, 0));
  std::vector<uint8_t> edited = palette;
  edited[100] ^= 0xFF;  // outside the used range
  EXPECT_EQ(compute_referenced_tlut_hash(c8, edited), hash);
  EXPECT_FALSE(compute_referenced_tlut_hash(c8, std::span(palette).first(10)));  // falls short
  EXPECT_FALSE(compute_referenced_tlut_hash(rgba, palette));  // not a palette format
  EXPECT_TRUE(build_source_key_base(c8).hasTlut);
  // C4 8x8 (one 32-byte tile): both nibbles count, here 1 to 9 (the scan goes sixteen
  // bytes at a time, the last bytes alone).
  std::vector<uint8_t> nibbles(32, 0x35);
  nibbles[17] = 0x19;
  nibbles[31] = 0x53;
  EXPECT_EQ(compute_referenced_tlut_hash(object(nibbles.data(), 8, 8, 8), palette), XXH64(palette.data() + 2, 18, 0));
  // C14X2 4x4 (one 32-byte tile): the low 14 bits of big-endian pairs, 0x0102 to 0x0105.
  std::vector<uint8_t> pairs(32);
  for (size_t i = 0; i < 32; i += 2) {
    pairs[i] = 0xC1;  // the top two bits are not part of the index
    pairs[i + 1] = uint8_t(2 + (i / 2) % 4);
  }
  std::vector<uint8_t> bigPalette(0x106 * 2 + 2, 1);
  EXPECT_EQ(compute_referenced_tlut_hash(object(pairs.data(), 4, 4, 10), bigPalette),
            XXH64(bigPalette.data() + 0x102 * 2, 8, 0));
  // No slot is loaded without the GX cache: the palette hash stays 0.
  GXTexObj_ slot25 = c8;
  slot25.tlut = static_cast<GXTlut>(25);
  EXPECT_EQ(build_source_key(slot25).tlutHash, 0u);
  EXPECT_TRUE(build_source_key(slot25).hasTlut);
}

// Packs name their files by these keys, so a faster hash must give the very values the
// earlier one gave: a table of textures of every kind of format, large and small sides, odd
// widths and partial tiles, with the key each had before.
struct KeyCase {
  uint32_t format, width, height;
  uint8_t mask, base;  // the texels' bytes: (pattern & mask) + base, so palettes are used in part
  uint64_t textureHash, tlutHash;
};

TEST(TexturePackNames, KeysKeepTheirValuesOnATableOfTextures) {
  const KeyCase cases[] = {
      {6, 256, 256, 0xFF, 0, 0x9d609bb9520aada4ull, 0ull},
      {6, 4, 4, 0xFF, 0, 0x596ee9ac13157509ull, 0ull},
      {6, 5, 3, 0xFF, 0, 0xa0bdd86c59d462a8ull, 0ull},
      {6, 33, 17, 0xFF, 0, 0x9a226384e1885413ull, 0ull},
      {9, 512, 512, 0xFF, 0, 0x47f6a2ce0a4ec2d2ull, 0x56740c319f2c83ull},
      {9, 512, 512, 0x3F, 0x20, 0x7ea13ac61afcb5b7ull, 0xcd15603c4f928060ull},
      {9, 8, 4, 0x07, 0x02, 0xc917bb02a69ef1dull, 0xcd423c2b59762050ull},
      {9, 9, 5, 0x7F, 0x01, 0x6f4323657adedd39ull, 0xa0d421aacd856d98ull},
      {9, 7, 3, 0x0F, 0xF0, 0xa4bdf86ea5ec9996ull, 0x1b66250b66df0440ull},
      {9, 100, 1, 0xFF, 0, 0x27b2eb077f692857ull, 0xe70de0dba05cb4b5ull},
      {8, 8, 8, 0x77, 0x11, 0x77ff4925ed07ab28ull, 0x3175f8ebe5ec1140ull},
      {8, 13, 11, 0xFF, 0, 0x60e63f853252806full, 0xcc6b8aaada790b2dull},
      {8, 64, 64, 0x3C, 0x41, 0xe835f3bebae51d33ull, 0x4ce8075ee3ddfe52ull},
      {10, 4, 4, 0xFF, 0, 0x36ba0f792324ac3ull, 0ull},
      {10, 5, 7, 0x01, 0x00, 0x221407a8b6d1c3ccull, 0xe7a422825749823ull},
      {1, 17, 9, 0xFF, 0, 0x12e687839ebeccc7ull, 0ull},
      {4, 17, 9, 0xFF, 0, 0xf79b7b5a2fdcafb8ull, 0ull},
      {0x41, 3, 3, 0xFF, 0, 0xf847ef8509ad1eaaull, 0ull},
      {0x46, 7, 5, 0xFF, 0, 0xd0d2cfe9a96666abull, 0ull},
      {0x4E, 6, 6, 0xFF, 0, 0x39d9e0a212f61a25ull, 0ull},
  };
  // 512 entries: the C14X2 indices of bytes 0 and 1 reach 0x101.
  std::vector<uint8_t> palette(1024);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 37 + 11);
  for (const KeyCase& c : cases) {
    std::vector<uint8_t> texels(size_t{c.width + 8} * (c.height + 8) * 4 + 64);
    uint64_t x = 0x243F6A8885A308D3ull ^ (uint64_t{c.format} << 40 | uint64_t{c.width} << 20 | c.height);
    for (uint8_t& b : texels) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      b = uint8_t((uint8_t(x >> 56) & c.mask) + c.base);
    }
    const GXTexObj_ obj = object(texels.data(), c.width, c.height, c.format);
    ASSERT_LE(texture_base_level_size(obj), texels.size());
    const TextureSourceKey k = build_source_key_with_tlut(obj, palette);
    EXPECT_EQ(k.textureHash, c.textureHash)
        << "format " << c.format << " " << c.width << "x" << c.height << std::hex << " got 0x" << k.textureHash;
    EXPECT_EQ(k.tlutHash, c.tlutHash) << "format " << c.format << " " << c.width << "x" << c.height << std::hex
                                      << " got 0x" << k.tlutHash;
    // The key of an indexed texture without a palette hashes its texels alike.
    if (k.hasTlut) EXPECT_EQ(build_source_key_with_tlut(obj, {}).textureHash, c.textureHash);
  }
}

}  // namespace
