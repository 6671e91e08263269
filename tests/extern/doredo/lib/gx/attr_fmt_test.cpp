#include <cstdint>

#include <gtest/gtest.h>

#include "doredo/gx/attr_fmt.hpp"
#include "doredo/gx/command_processor.hpp"
#include "doredo/gx/command_stream.hpp"
#include "doredo/gx/fifo.hpp"

namespace doredo::gx {
namespace {

struct SizeCase {
  uint32_t vcdLo;
  uint32_t vcdHi;
  uint32_t vatA;
  uint32_t vatB;
  uint32_t vatC;
  uint32_t size;
};

TEST(VertexLayout, SizesFollowDescriptorAndFormat) {
  constexpr uint32_t kPosXyzF32 = 1 | (4 << 1);
  const SizeCase cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1u << 9, 0, kPosXyzF32, 0, 0, 12},  // position xyz f32
      {1u << 9, 0, 0, 0, 0, 2},  // position xy u8
      {1 | (1u << 2) | (1u << 9), 0, kPosXyzF32, 0, 0, 14},  // two matrix indices
      {(1u << 9) | (2u << 11) | (1u << 13), 0, kPosXyzF32 | (5u << 14) | (1u << 13), 0, 0, 17},  // idx8 normal, rgba8
      {(3u << 9) | (3u << 11), 0, 1u << 31, 0, 0, 8},  // idx16 position, idx16 NBT3 normal
      {(2u << 11), 0, 1u << 31, 0, 0, 3},  // idx8 NBT3 normal
      {(1u << 11), 0, (4u << 10) | (1u << 9), 0, 0, 36},  // direct NBT f32
      {(1u << 15), 0, (0u << 18), 0, 0, 2},  // clr1 rgb565
      {0, 1 | (3u << 2), (1u << 21) | (3u << 22), 0, 0, 6},  // tex0 st s16, tex1 idx16
      {0, 1u << 8, 0, 4u << 28, 0, 4},  // tex4 s f32 (format B)
      {0, 1u << 14, 0, 0, (1u << 23) | (2u << 24), 4},  // tex7 st u16 (format C)
  };
  for (const SizeCase& c : cases) {
    VertexLayout layout;
    layout.load_cp(0x50, c.vcdLo);
    layout.load_cp(0x60, c.vcdHi);
    layout.load_cp(0x73, c.vatA);
    layout.load_cp(0x83, c.vatB);
    layout.load_cp(0x93, c.vatC);
    EXPECT_EQ(layout.vertex_size(3), c.size) << std::hex << c.vcdLo << " " << c.vcdHi << " " << c.vatA;
  }
}

TEST(VertexLayout, CachedSizeIsForgottenOnEveryLayoutLoad) {
  VertexLayout layout;
  layout.load_cp(0x50, 1u << 9);
  EXPECT_EQ(layout.vertex_size(0), 2u);
  EXPECT_TRUE(layout.load_cp(0x70, 1 | (4 << 1)));
  EXPECT_EQ(layout.vertex_size(0), 12u);
  EXPECT_EQ(layout.vertex_size(1), 2u);
  EXPECT_FALSE(layout.load_cp(0x30, 5));
  EXPECT_FALSE(layout.load_cp(0x78, 5));
}

TEST(VertexLayout, NormalFractionFollowsItsType) {
  VertexLayout layout;
  layout.load_cp(0x70, 1u << 10);
  EXPECT_EQ(layout.vtxFmts[0].attrs[kAttrNrm].frac, 6);
  layout.load_cp(0x70, 3u << 10);
  EXPECT_EQ(layout.vtxFmts[0].attrs[kAttrNrm].frac, 14);
  layout.load_cp(0x70, 4u << 10);
  EXPECT_EQ(layout.vtxFmts[0].attrs[kAttrNrm].frac, 0);
}

TEST(VertexLayoutDeath, UnsupportedFormatsAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(comp_type_size(kAttrClr0, 6), "comp_type_size: Unsupported component type 6");
  EXPECT_DEATH(comp_type_size(kAttrPos, 5), "comp_type_size: Unsupported component type 5");
  EXPECT_DEATH(comp_cnt_count(kAttrPos, 2), "comp_cnt_count: Unsupported attr/cnt GX_VA_POS GX_NRM_NBT3");
  EXPECT_DEATH(comp_cnt_count(kAttrTex0, 3), "comp_cnt_count: Unsupported attr/cnt GX_VA_TEX0 GXCompCnt\\(3\\)");
  // A colour format the hardware does not have, as a display list from the disc could load.
  EXPECT_DEATH(
      {
        VertexLayout layout;
        layout.load_cp(0x50, 1u << 13);
        layout.load_cp(0x70, 7u << 14);
        layout.vertex_size(0);
      },
      "comp_type_size: Unsupported component type 7");
}

TEST(VertexLayout, BuiltInHandlerSizesDrawsFromTheStream) {
  const uint8_t stream[] = {
      kCpLoadOpcode, 0x50, 0x00, 0x00, 0x02, 0x00,  // position direct
      kCpLoadOpcode, 0x72, 0x00, 0x00, 0x00, 0x09,  // format 2: xyz f32
      0x92,          0x00, 0x01, 0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0,
      kCpLoadOpcode, 0x50, 0x00, 0x00, 0x00, 0x00,  // back to nothing
      0x48,
  };
  const fifo::ProcessResult result = fifo::process(stream, sizeof stream, fifo::default_command_handler());
  EXPECT_EQ(result.bytesProcessed, sizeof stream);
}

}  // namespace
}  // namespace doredo::gx
