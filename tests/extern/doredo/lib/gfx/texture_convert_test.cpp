// GX texel conversion against the reference reader, which finds each texel's bytes from its
// position: every format from random bytes at odd, tiny and mipmapped sizes, palettes in
// each TLUT format, the PC formats with the device's flags both ways, the known values,
// the mip check, and sources shorter than the texture needs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "doredo/gfx/texture_convert.hpp"
#include "gfx_test_support.hpp"
#include "support/gx_texel_reference.h"

namespace texture_convert_test {
namespace {

using namespace doredo::gfx;

struct Size {
  uint32_t w, h, mips;
};
constexpr Size kSizes[] = {{13, 7, 1}, {1, 1, 1}, {64, 32, 4}};
constexpr TextureCaps kNoCaps{false, false};
constexpr TextureCaps kAllCaps{true, true};

std::vector<uint8_t> bytes_of(const ConvertedTexture& t) { return {t.data.data(), t.data.data() + t.data.size()}; }

std::vector<uint8_t> indices_of(const ConvertedTexture& t) { return bytes_of(t); }

std::vector<uint8_t> reference_indices(uint32_t format, const std::vector<uint8_t>& src, const Size& s) {
  std::vector<uint8_t> out;
  for (uint32_t level = 0; level < s.mips; ++level) {
    for (uint32_t y = 0; y < std::max(s.h >> level, 1u); ++y) {
      for (uint32_t x = 0; x < std::max(s.w >> level, 1u); ++x) {
        const uint16_t i = gx_ref::index(format, src, s.w, s.h, level, x, y).value_or(0);
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(i >> 8));
      }
    }
  }
  return out;
}

struct ColourCase {
  const char* name;
  uint32_t format;
};
constexpr ColourCase kColourFormats[] = {{"I4", 0},     {"I8", 1},     {"IA4", 2},   {"IA8", 3},
                                         {"RGB565", 4}, {"RGB5A3", 5}, {"RGBA8", 6}, {"CMPR", 14}};

TEST(TextureConvert, EveryColourFormatDecodesAsTheReference) {
  uint32_t seed = 1;
  for (const ColourCase& c : kColourFormats) {
    for (const Size& s : kSizes) {
      const auto src = gx_ref::random_bytes(gx_ref::source_size(c.format, s.w, s.h, s.mips), seed++);
      const ConvertedTexture out = convert_texture(c.format, s.w, s.h, s.mips, src, kNoCaps);
      EXPECT_EQ(out.format, WGPUTextureFormat_RGBA8Unorm) << c.name;
      EXPECT_EQ(out.mips, s.mips);
      EXPECT_EQ(bytes_of(out), gx_ref::decode_rgba(c.format, src, s.w, s.h, s.mips))
          << c.name << " " << s.w << "x" << s.h << " with " << s.mips << " levels";
    }
  }
}

TEST(TextureConvert, ColourIndexFormatsGiveTheirIndicesAndExpandThroughEachPaletteFormat) {
  struct IndexCase {
    uint32_t format;
    uint32_t entries;  // fewer than the indices reach, so some texels are transparent
  };
  const IndexCase cases[] = {{8, 12}, {9, 200}, {10, 300}};
  uint32_t seed = 100;
  for (const IndexCase& c : cases) {
    for (const Size& s : kSizes) {
      auto src = gx_ref::random_bytes(gx_ref::source_size(c.format, s.w, s.h, s.mips), seed++);
      if (c.format == 10) {
        // Keep most C14X2 indices inside the palette: clear the top bits of the high bytes.
        for (size_t i = 0; i < src.size(); i += 2) src[i] &= 0x01;
      }
      const ConvertedTexture indices = convert_texture(c.format, s.w, s.h, s.mips, src, kNoCaps);
      EXPECT_EQ(indices.format, WGPUTextureFormat_R16Sint);
      EXPECT_FALSE(indices.hasArbitraryMips);
      EXPECT_EQ(indices_of(indices), reference_indices(c.format, src, s)) << c.format;
      for (uint32_t tlutFormat = 0; tlutFormat < 3; ++tlutFormat) {
        const auto tlut = gx_ref::random_bytes(c.entries * 2, seed++);
        const ConvertedTexture rgba = convert_texture_palette(c.format, s.w, s.h, s.mips, src, tlutFormat,
                                                              static_cast<uint16_t>(c.entries), tlut);
        EXPECT_EQ(rgba.format, WGPUTextureFormat_RGBA8Unorm);
        EXPECT_EQ(bytes_of(rgba), gx_ref::decode_palette(c.format, src, s.w, s.h, s.mips, tlutFormat, tlut, c.entries))
            << "format " << c.format << " palette " << tlutFormat << " " << s.w << "x" << s.h;
      }
    }
  }
}

TEST(TextureConvert, PcFormatsFollowTheDeviceFlags) {
  uint32_t seed = 200;
  for (const Size& s : kSizes) {
    // R8_PC and RG8_PC: unchanged with view swizzling, widened to RGBA8 without.
    for (uint32_t format : {65u, 67u}) {
      const auto src = gx_ref::random_bytes(gx_ref::source_size(format, s.w, s.h, s.mips), seed++);
      const ConvertedTexture swizzled = convert_texture(format, s.w, s.h, s.mips, src, kAllCaps);
      EXPECT_TRUE(swizzled.data.empty());
      EXPECT_EQ(swizzled.format, format == 65 ? WGPUTextureFormat_R8Unorm : WGPUTextureFormat_RG8Unorm);
      const ConvertedTexture widened = convert_texture(format, s.w, s.h, s.mips, src, kNoCaps);
      EXPECT_EQ(widened.format, WGPUTextureFormat_RGBA8Unorm);
      EXPECT_FALSE(widened.hasArbitraryMips);
      EXPECT_EQ(bytes_of(widened), gx_ref::decode_rgba(format, src, s.w, s.h, s.mips)) << format;
    }
    // RGBA8_PC is always uploaded as it is.
    const auto rgba = gx_ref::random_bytes(gx_ref::source_size(70, s.w, s.h, s.mips), seed++);
    const ConvertedTexture pc = convert_texture(70, s.w, s.h, s.mips, rgba, kNoCaps);
    EXPECT_TRUE(pc.data.empty());
    EXPECT_EQ(pc.format, WGPUTextureFormat_RGBA8Unorm);
    // BC1_PC: compressed where the device takes it and the size is whole blocks, decoded
    // otherwise.
    const auto bc1 = gx_ref::random_bytes(gx_ref::source_size(78, s.w, s.h, s.mips), seed++);
    const bool aligned = s.w % 4 == 0 && s.h % 4 == 0;
    const ConvertedTexture withBc = convert_texture(78, s.w, s.h, s.mips, bc1, kAllCaps);
    EXPECT_EQ(withBc.format, aligned ? WGPUTextureFormat_BC1RGBAUnorm : WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(withBc.data.empty(), aligned);
    const ConvertedTexture withoutBc = convert_texture(78, s.w, s.h, s.mips, bc1, kNoCaps);
    EXPECT_EQ(withoutBc.format, WGPUTextureFormat_RGBA8Unorm);
    EXPECT_EQ(bytes_of(withoutBc), gx_ref::decode_rgba(78, bc1, s.w, s.h, s.mips)) << s.w << "x" << s.h;
    if (!aligned) {
      EXPECT_EQ(bytes_of(withBc), bytes_of(withoutBc));
    }
  }
}

// One 4x4 block of a 16-bit format holding `value` in every texel.
std::vector<uint8_t> block16(uint16_t value) {
  std::vector<uint8_t> out;
  for (int i = 0; i < 16; ++i)
    out.push_back(static_cast<uint8_t>(value >> 8)), out.push_back(static_cast<uint8_t>(value));
  return out;
}

TEST(TextureConvert, KnownValues) {
  struct Case {
    uint16_t value;
    std::array<uint8_t, 4> rgba;
  };
  for (const Case& c :
       {Case{0x3FFF, {255, 255, 255, 109}}, Case{0x7FFF, {255, 255, 255, 255}}, Case{0x8000, {0, 0, 0, 255}}}) {
    const ConvertedTexture t = convert_texture(5, 4, 4, 1, block16(c.value), kNoCaps);
    EXPECT_EQ(bytes_of(t)[0], c.rgba[0]) << std::hex << c.value;
    EXPECT_EQ(std::vector<uint8_t>(t.data.data(), t.data.data() + 4),
              std::vector<uint8_t>(c.rgba.begin(), c.rgba.end()))
        << std::hex << c.value;
  }

  // CMPR with c0 = c1: the three-colour palette; index 3 keeps the averaged colour at
  // alpha 0. The same block in BC1 gives transparent black.
  std::vector<uint8_t> cmpr(32, 0);
  for (int sub = 0; sub < 4; ++sub) {
    uint8_t* s = &cmpr[8 * sub];
    s[0] = 0xF8, s[1] = 0x00, s[2] = 0xF8, s[3] = 0x00;  // red, twice
    s[4] = s[5] = s[6] = s[7] = 0xFF;  // every index 3
  }
  const ConvertedTexture c = convert_texture(14, 8, 8, 1, cmpr, kNoCaps);
  EXPECT_EQ(std::vector<uint8_t>(c.data.data(), c.data.data() + 4), (std::vector<uint8_t>{255, 0, 0, 0}));
  const std::vector<uint8_t> bc1 = {0x00, 0xF8, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
  const ConvertedTexture b = convert_texture(78, 4, 4, 1, bc1, kNoCaps);
  EXPECT_EQ(std::vector<uint8_t>(b.data.data(), b.data.data() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));

  // An index equal to the entry count is transparent black; one below it is its entry.
  std::vector<uint8_t> c8(32, 0);
  c8[0] = 4, c8[1] = 3;
  const std::vector<uint8_t> tlut = {0x80, 0xFF, 0x80, 0xFF,
                                     0x80, 0xFF, 0x7F, 0xFF};  // IA8: 3 x (255, a 128), last a 127
  const ConvertedTexture p = convert_texture_palette(9, 8, 4, 1, c8, 0, 4, tlut);
  EXPECT_EQ(std::vector<uint8_t>(p.data.data(), p.data.data() + 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 127}));

  // A 4x4 I4 texture still takes a whole 8x8 block; a 1x1 RGBA8 level takes 64 bytes.
  auto i4 = gx_ref::random_bytes(32, 7);
  const ConvertedTexture small = convert_texture(0, 4, 4, 1, i4, kNoCaps);
  EXPECT_EQ(bytes_of(small), gx_ref::decode_rgba(0, i4, 4, 4, 1));
  EXPECT_EQ(gx_source_size(0, 4, 4, 1), 32u);
  EXPECT_EQ(gx_source_size(6, 1, 1, 1), 64u);
}

TEST(TextureConvert, PalettesInEachFormat) {
  const auto tlut = gx_ref::random_bytes(40, 9);
  for (uint32_t tlutFormat = 0; tlutFormat < 3; ++tlutFormat) {
    const ConvertedTexture t = convert_tlut(tlut_texture_format(tlutFormat), 20, tlut);
    EXPECT_EQ(t.width, 20u);
    EXPECT_EQ(t.height, 1u);
    ASSERT_EQ(t.data.size(), 80u);
    for (uint32_t i = 0; i < 20; ++i) {
      const gx_ref::Rgba want = gx_ref::tlut_entry(tlutFormat, tlut, i);
      EXPECT_EQ(0, std::memcmp(t.data.data() + i * 4, want.data(), 4)) << tlutFormat << " entry " << i;
    }
  }
  EXPECT_EQ(tlut_texture_format(0), 3u);
  EXPECT_EQ(tlut_texture_format(1), 4u);
  EXPECT_EQ(tlut_texture_format(2), 5u);
}

// Level 0 smooth, every further level the box filter of the one before (rounded as the
// check does): an ordinary mip chain.
std::vector<uint8_t> box_chain(uint32_t size, uint32_t mips) {
  std::vector<std::vector<uint8_t>> levels(1, std::vector<uint8_t>(size_t{size} * size * 4));
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      uint8_t* p = &levels[0][(size_t{y} * size + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / size), p[1] = static_cast<uint8_t>(y * 255 / size), p[2] = 128, p[3] = 255;
    }
  }
  for (uint32_t l = 1, s = size; l < mips; ++l) {
    const uint32_t n = std::max(s / 2, 1u);
    std::vector<uint8_t> next(size_t{n} * n * 4);
    for (uint32_t y = 0; y < n; ++y) {
      for (uint32_t x = 0; x < n; ++x) {
        for (int c = 0; c < 4; ++c) {
          auto at = [&](uint32_t xx, uint32_t yy) {
            return uint32_t{levels.back()[(size_t{std::min(yy, s - 1)} * s + std::min(xx, s - 1)) * 4 + c]};
          };
          next[(size_t{y} * n + x) * 4 + c] = static_cast<uint8_t>(
              (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) >> 2);
        }
      }
    }
    levels.push_back(std::move(next));
    s = n;
  }
  std::vector<uint8_t> out;
  for (const auto& l : levels) out.insert(out.end(), l.begin(), l.end());
  return out;
}

TEST(TextureConvert, MipCheck) {
  EXPECT_FALSE(arb_mip_check(8, 8, 1, box_chain(8, 1)));
  EXPECT_FALSE(arb_mip_check(8, 8, 2, box_chain(8, 2)));
  std::vector<uint8_t> constant = box_chain(8, 2);
  std::fill(constant.begin() + 8 * 8 * 4, constant.end(), 0);  // level 1 black, far from level 0's average
  EXPECT_TRUE(arb_mip_check(8, 8, 2, constant));

  // A 1024 x 1024 chain has 11 levels. Black throughout but for the last two levels,
  // which are white and transparent: counted over all ten further levels that is enough; a
  // check that stopped at ten levels would see one of them over nine.
  std::vector<uint8_t> chain;
  for (uint32_t l = 0, s = 1024; l < 11; ++l, s = std::max(s / 2, 1u)) {
    for (uint32_t i = 0; i < s * s; ++i) {
      const bool off = l >= 9;
      chain.insert(chain.end(),
                   {uint8_t(off ? 255 : 0), uint8_t(off ? 255 : 0), uint8_t(off ? 255 : 0), uint8_t(off ? 0 : 255)});
    }
  }
  EXPECT_TRUE(arb_mip_check(1024, 1024, 11, chain));
  EXPECT_FALSE(arb_mip_check(1024, 1024, 11, box_chain(1024, 11)));
}

TEST(TextureConvert, ShortSourcesAreReadOnlyAsFarAsTheyGo) {
  // Every format with only part of its bytes: the texels whose bytes are there decode as
  // the reference, the rest are zero, and one warning says so.
  for (uint32_t format : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 14u, 78u, 65u, 67u}) {
    const Size s{64, 32, 4};
    const size_t full = gx_ref::source_size(format, s.w, s.h, s.mips);
    for (size_t given : {size_t{0}, full / 3, full - 1}) {
      const std::vector<uint8_t> src = gx_ref::random_bytes(given, static_cast<uint32_t>(format * 7 + given));
      gfx_test::LogCapture log;
      const ConvertedTexture out = convert_texture(format, s.w, s.h, s.mips, src, kNoCaps);
      EXPECT_EQ(bytes_of(out), gx_ref::decode_rgba(format, src, s.w, s.h, s.mips)) << format << " given " << given;
      EXPECT_EQ(log.count(LOG_WARNING, "missing texels are zero"), 1u) << log.dump();
    }
  }
  // Indices expanded through a palette: missing texels are transparent black, as are
  // entries missing from a short palette.
  const std::vector<uint8_t> c8 = gx_ref::random_bytes(40, 3);
  const std::vector<uint8_t> tlut = gx_ref::random_bytes(300, 4);
  gfx_test::LogCapture log;
  const ConvertedTexture p = convert_texture_palette(9, 16, 8, 1, c8, 1, 256, tlut);
  std::vector<uint8_t> fullTlut = tlut;
  fullTlut.resize(512, 0);
  std::vector<uint8_t> want = gx_ref::decode_palette(9, c8, 16, 8, 1, 1, fullTlut, 256);
  // Entries 150 and up have no bytes: they are (0, 0, 0, 0), not RGB565 black.
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const auto i = gx_ref::index(9, c8, 16, 8, 0, x, y);
      if (i && *i >= 150) std::memset(&want[(y * 16 + x) * 4], 0, 4);
    }
  }
  EXPECT_EQ(bytes_of(p), want);
  EXPECT_EQ(log.count(LOG_WARNING, "missing"), 2u) << log.dump();

  // A format uploaded as it is gets a zero-padded copy instead of a read past the source.
  const std::vector<uint8_t> rgba = gx_ref::random_bytes(10, 5);
  const ConvertedTexture pc = convert_texture(70, 2, 2, 1, rgba, kNoCaps);
  ASSERT_EQ(pc.data.size(), 16u);
  EXPECT_EQ(0, std::memcmp(pc.data.data(), rgba.data(), 10));
  EXPECT_EQ(std::vector<uint8_t>(pc.data.data() + 10, pc.data.data() + 16), std::vector<uint8_t>(6, 0));
}

TEST(TextureConvert, GpuFormatsOfGxFormats) {
  struct Case {
    uint32_t format, w, h;
    TextureCaps caps;
    bool conversion;
    WGPUTextureFormat want;
  };
  const Case cases[] = {
      {8, 8, 8, kNoCaps, false, WGPUTextureFormat_R16Sint},
      {10, 8, 8, kNoCaps, true, WGPUTextureFormat_R16Sint},
      {5, 8, 8, kAllCaps, false, WGPUTextureFormat_RGBA8Unorm},
      {14, 8, 8, kAllCaps, false, WGPUTextureFormat_RGBA8Unorm},
      {65, 8, 8, kAllCaps, false, WGPUTextureFormat_R8Unorm},
      {65, 8, 8, kNoCaps, false, WGPUTextureFormat_RGBA8Unorm},
      {67, 8, 8, kAllCaps, true, WGPUTextureFormat_RG8Unorm},
      {67, 8, 8, kNoCaps, false, WGPUTextureFormat_RGBA8Unorm},
      {78, 8, 8, kAllCaps, false, WGPUTextureFormat_BC1RGBAUnorm},
      {78, 6, 8, kAllCaps, false, WGPUTextureFormat_RGBA8Unorm},
      {78, 8, 8, kNoCaps, false, WGPUTextureFormat_RGBA8Unorm},
      // A conversion texture is rendered into, so never compressed.
      {78, 8, 8, kAllCaps, true, WGPUTextureFormat_RGBA8Unorm},
      {InvalidTextureFormat, 8, 8, kAllCaps, false, WGPUTextureFormat_RGBA8Unorm},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gx_texture_format(c.format, c.w, c.h, c.caps, c.conversion), c.want)
        << c.format << " " << c.w << "x" << c.h << " conversion " << c.conversion;
  }
}

TEST(TextureConvert, FormatNames) {
  EXPECT_EQ(gx_format_name(14), "GX_TF_CMPR");
  EXPECT_EQ(gx_format_name(57), "GX_CTF_Z8M");
  EXPECT_EQ(gx_format_name(78), "GX_TF_BC1_PC");
  EXPECT_EQ(gx_format_name(99), "GXTexFmt(99)");
  EXPECT_EQ(tlut_format_name(1), "GX_TL_RGB565");
  EXPECT_EQ(tlut_format_name(7), "GXTlutFmt(7)");
}

}  // namespace
}  // namespace texture_convert_test
