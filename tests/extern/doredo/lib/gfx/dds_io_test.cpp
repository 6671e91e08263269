// DDS reading: the accepted formats and flags, the refusals, whole chains and their tails,
// from bytes and from a file; and the RGBA writer reading back.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "doredo/gfx/dds_io.hpp"
#include "support/temp_folder.h"
#include "texture_pack_support.hpp"

namespace {

using namespace doredo::gfx;
using texture_pack_test::chain_bytes;
using texture_pack_test::DdsSpec;
using texture_pack_test::write_dds;

// Sizes follow BC1's 8 bytes per 4x4 block, with at least one block a level: 32768 + 8192 + 2048 +
// 512 + 128 + 32 + 8 + 8 + 8 = 43704 for 256x256 down to 1x1. The refusals below each change one
// thing in this accepted spec or its data.
TEST(DdsIo, ADxt1ChainOf256WithNineLevels) {
  DdsSpec spec;
  spec.width = spec.height = 256;
  spec.mips = 9;
  // Checks the support helper against the hand count first, since the tail test takes its expected
  // offsets and sizes from it.
  EXPECT_EQ(chain_bytes(256, 256, 9, true), 43704u);
  std::vector<uint8_t> data(43704);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  std::vector<uint8_t> file = write_dds(spec, data);
  file.push_back(0xEE);  // extra bytes at the end are ignored
  const auto t = dds::parse_dds_bytes(file);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->format, WGPUTextureFormat_BC1RGBAUnorm);
  EXPECT_EQ(t->mips, 9u);
  ASSERT_EQ(t->data.size(), 43704u);
  EXPECT_EQ(std::vector<uint8_t>(t->data.data(), t->data.data() + t->data.size()), data);

  // 256 halves down to 1 in nine levels, so a header that claims ten cannot be a real chain.
  DdsSpec tooMany = spec;
  tooMany.mips = 10;
  EXPECT_FALSE(dds::parse_dds_bytes(write_dds(tooMany, data)));
  // The count of nine stays in the header but the flags that announce a chain are gone; the reader
  // refuses this rather than falling back to one level.
  DdsSpec noCaps = spec;
  noCaps.mipFlags = false;
  EXPECT_FALSE(dds::parse_dds_bytes(write_dds(noCaps, data)));
  // With a count of one the remaining 10936 bytes are trailing data: the file is accepted and only
  // the 32768 bytes of the base level are kept.
  DdsSpec one = spec;
  one.mips = 1;
  const auto single = dds::parse_dds_bytes(write_dds(one, data));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->mips, 1u);
  EXPECT_EQ(single->data.size(), 32768u);
  // Short of its levels.
  EXPECT_FALSE(dds::parse_dds_bytes(write_dds(spec, std::vector<uint8_t>(43703))));
}

TEST(DdsIo, FormatsAndRefusals) {
  struct Case {
    DdsSpec spec;
    WGPUTextureFormat format;  // Undefined: refused
  };
  // The three builders change only the fields that select a format, so a refusal in the table
  // comes from that field and not from the rest of the header.
  auto code = [](const char* c) {
    DdsSpec s;
    s.fourcc = c;
    return s;
  };
  auto dx10 = [](uint32_t dxgi) {
    DdsSpec s;
    s.dx10 = true;
    s.dxgiFormat = dxgi;
    return s;
  };
  // The masks apply to a little-endian 32-bit pixel: a red mask of 0x000000FF puts red in the
  // first byte, which is RGBA order, and 0x00FF0000 puts it in the third, which is BGRA.
  auto raw = [](uint32_t r, uint32_t b) {
    DdsSpec s;
    s.fourcc = nullptr;
    s.rMask = r;
    s.bMask = b;
    return s;
  };
  // These four start from formats the table accepts on their own, DXT1 and 71, so it is the added
  // cube, volume, array or dimension field that gets them refused.
  DdsSpec cube = code("DXT1");
  cube.caps2 = 0x200;
  DdsSpec volume = code("DXT1");
  volume.caps2 = 0x200000;
  DdsSpec array6 = dx10(71);
  array6.arraySize = 6;
  DdsSpec dim4 = dx10(71);
  dim4.resourceDimension = 4;
  // The ASTC rows count from 134 in steps of four per block size, with the sRGB variant one above
  // the linear one: 134 + 4 * 13 + 1 = 187 is the fourteenth size, 12x12, in sRGB. 136 falls
  // between two sizes and is refused.
  const Case cases[] = {
      {code("DXT1"), WGPUTextureFormat_BC1RGBAUnorm},
      {code("DXT3"), WGPUTextureFormat_BC2RGBAUnorm},
      {code("DXT5"), WGPUTextureFormat_BC3RGBAUnorm},
      {code("ATI1"), WGPUTextureFormat_BC4RUnorm},
      {code("BC4U"), WGPUTextureFormat_BC4RUnorm},
      {code("ATI2"), WGPUTextureFormat_BC5RGUnorm},
      {code("DXT2"), WGPUTextureFormat_Undefined},
      {raw(0x000000FF, 0x00FF0000), WGPUTextureFormat_RGBA8Unorm},
      {raw(0x00FF0000, 0x000000FF), WGPUTextureFormat_BGRA8Unorm},
      {raw(0x0000FFFF, 0x00FF0000), WGPUTextureFormat_Undefined},
      {dx10(28), WGPUTextureFormat_RGBA8Unorm},
      {dx10(71), WGPUTextureFormat_BC1RGBAUnorm},
      {dx10(72), WGPUTextureFormat_Undefined},  // sRGB
      {dx10(74), WGPUTextureFormat_BC2RGBAUnorm},
      {dx10(77), WGPUTextureFormat_BC3RGBAUnorm},
      {dx10(80), WGPUTextureFormat_BC4RUnorm},
      {dx10(83), WGPUTextureFormat_BC5RGUnorm},
      {dx10(87), WGPUTextureFormat_BGRA8Unorm},
      {dx10(95), WGPUTextureFormat_Undefined},  // BC6H
      {dx10(98), WGPUTextureFormat_BC7RGBAUnorm},
      {dx10(134), WGPUTextureFormat_ASTC4x4Unorm},
      {dx10(135), WGPUTextureFormat_ASTC4x4UnormSrgb},
      {dx10(134 + 4 * 13 + 1), WGPUTextureFormat_ASTC12x12UnormSrgb},
      {dx10(136), WGPUTextureFormat_Undefined},
      {cube, WGPUTextureFormat_Undefined},
      {volume, WGPUTextureFormat_Undefined},
      {array6, WGPUTextureFormat_Undefined},
      {dim4, WGPUTextureFormat_Undefined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dxgi " << c.spec.dxgiFormat << " code "
                                    << (c.spec.fourcc ? c.spec.fourcc : "-"));
    // The file carries no pixels, so this also holds the header parser to not asking for them;
    // only the byte parsers check the data's length.
    const auto parsed = dds::parse_dds_header(write_dds(c.spec, {}));
    if (c.format == WGPUTextureFormat_Undefined) {
      EXPECT_FALSE(parsed);
    } else {
      ASSERT_TRUE(parsed);
      EXPECT_EQ(parsed->format, c.format);
      // Pixels start after the 4-byte magic and the 124-byte header, at 128; the DX10 extension
      // adds 20 bytes, which gives 148.
      EXPECT_EQ(parsed->dataOffset, c.spec.dx10 ? 148u : 128u);
    }
  }
  // A DX10 file shorter than its extra header; bytes that are no DDS at all.
  std::vector<uint8_t> shortDx10 = write_dds(dx10(71), {});
  // 140 lies between 128 and 148: the plain header is whole and the extension it announces is cut.
  shortDx10.resize(140);
  EXPECT_FALSE(dds::parse_dds_header(shortDx10));
  // 200 bytes would hold both headers, so the length is not what gets this refused.
  EXPECT_FALSE(dds::parse_dds_header(std::vector<uint8_t>(200, 0)));
  // BGRA comes back unswapped.
  const std::vector<uint8_t> px = {1, 2, 3, 4};
  DdsSpec bgra = raw(0x00FF0000, 0x000000FF);
  bgra.width = bgra.height = 1;
  const auto t = dds::parse_dds_bytes(write_dds(bgra, px));
  ASSERT_TRUE(t);
  EXPECT_EQ(std::vector<uint8_t>(t->data.data(), t->data.data() + 4), px);
}

TEST(DdsIo, MipTails) {
  // The limit of 64 is first met at level 4 (1024, 512, 256, 128, 64), which leaves 11 - 4 = 7
  // levels. The tail's offset is the 128-byte header plus the four larger levels, and its size is
  // the sum of the seven that remain.
  dds::ParsedDDS big{WGPUTextureFormat_RGBA8Unorm, 128, 1024, 1024, 11};
  auto layout = dds::mip_tail_layout(big, 64);
  ASSERT_TRUE(layout);
  EXPECT_EQ(*dds::mip_tail_start(big, 64), 4u);
  EXPECT_EQ(layout->width, 64u);
  EXPECT_EQ(layout->mips, 7u);
  EXPECT_FALSE(layout->includesBase);
  EXPECT_EQ(layout->dataOffset, 128 + chain_bytes(1024, 1024, 4, false));
  EXPECT_EQ(layout->dataSize, chain_bytes(64, 64, 7, false));
  // 32 is already within the limit, so the tail is the whole chain of six levels and includes the
  // base.
  dds::ParsedDDS small{WGPUTextureFormat_BC1RGBAUnorm, 128, 32, 32, 6};
  layout = dds::mip_tail_layout(small, 64);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->includesBase);
  EXPECT_EQ(layout->mips, 6u);
  // A lone 1024x1024 level has nothing that fits in 64, so there is no tail; a limit of 0 gives
  // none either.
  EXPECT_FALSE(dds::mip_tail_layout({WGPUTextureFormat_RGBA8Unorm, 128, 1024, 1024, 1}, 64));
  EXPECT_FALSE(dds::mip_tail_layout(small, 0));

  // From bytes and from a file: a 256x256 DXT1 chain's tail from level 2 (64x64).
  DdsSpec spec;
  spec.width = spec.height = 256;
  spec.mips = 9;
  std::vector<uint8_t> data(43704);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13);
  const std::vector<uint8_t> file = write_dds(spec, data);
  const auto tail = dds::parse_dds_mip_tail(file, 64);
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->texture.width, 64u);
  EXPECT_EQ(tail->texture.mips, 7u);
  // Levels 0 and 1 come before the tail, 40960 bytes in all, which leaves 43704 - 40960 = 2744
  // bytes for the seven levels from 64x64 down.
  const size_t prefix = 32768 + 8192;
  ASSERT_EQ(tail->texture.data.size(), data.size() - prefix);
  EXPECT_EQ(tail->texture.data.data()[0], data[prefix]);
  vask_test::TempFolder folder("texture-pack-dds");
  const auto fromFile = dds::load_dds_mip_tail(folder.write("a.dds", file), 64);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(std::vector<uint8_t>(fromFile->texture.data.data(),
                                 fromFile->texture.data.data() + fromFile->texture.data.size()),
            std::vector<uint8_t>(data.begin() + prefix, data.end()));
  // A file cut inside its tail.
  std::vector<uint8_t> cut = file;
  // One missing byte falls in the last 1x1 level. Both readers must refuse the file, although the
  // larger tail levels are complete.
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(dds::load_dds_mip_tail(folder.write("cut.dds", cut), 64));
  EXPECT_FALSE(dds::parse_dds_mip_tail(cut, 64));
  // A file that cannot be opened gives an empty result, the same as a malformed one.
  EXPECT_FALSE(dds::load_dds_mip_tail(folder.file("missing.dds"), 64));
  // A 1x1 single level is its own tail.
  DdsSpec tiny;
  tiny.width = tiny.height = 1;
  // Eight bytes are one BC1 block, the least a level can take even at 1x1.
  const auto one = dds::parse_dds_mip_tail(write_dds(tiny, std::vector<uint8_t>(8, 7)), 64);
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->includesBase);
}

TEST(DdsIo, TheWriterReadsBack) {
  std::vector<uint8_t> px(3 * 2 * 4);
  // The values 1 to 24 are all different, so a swapped channel, pixel or row would show in the
  // comparison.
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i + 1);
  const doredo::ByteBuffer file = dds::encode_rgba8_dds(3, 2, px);
  // The writer uses the plain 128-byte header without the DX10 extension, followed by the pixels
  // with no row padding.
  ASSERT_EQ(file.size(), 128 + px.size());
  const auto t = dds::parse_dds_bytes({file.data(), file.size()});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->format, WGPUTextureFormat_RGBA8Unorm);
  EXPECT_EQ(t->width, 3u);
  EXPECT_EQ(t->height, 2u);
  EXPECT_EQ(t->mips, 1u);
  EXPECT_EQ(std::vector<uint8_t>(t->data.data(), t->data.data() + t->data.size()), px);
  vask_test::TempFolder folder("texture-pack-ddsw");
  // Nothing here creates "sub", so the writer has to make the missing parent folder itself.
  const std::filesystem::path path = std::filesystem::path(folder.path()) / "sub" / "x.dds";
  ASSERT_TRUE(dds::write_rgba8_dds(path, 3, 2, px));
  EXPECT_TRUE(dds::load_dds_file(path));
}

}  // namespace
