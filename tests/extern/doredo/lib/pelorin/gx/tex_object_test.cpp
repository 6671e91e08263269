/*
 * Checks how GX texture and palette objects are built, changed and loaded. The init calls fill
 * register images, identity and data version in the object; the load calls then put register
 * addresses into the words, send them, and follow with a subcommand that describes the object to
 * the decoder. The record tests read the object directly through rec(), while the fixture tests
 * compare the decoded stream and sGXData. Identities come from counters that outlive a test, so a
 * test that needs an id reads it back or sets the counters first.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pelorin/gx.h"
#include "tex_fixture.hpp"

namespace {

using gxtex_test::bp_line;
using gxtex_test::ptrf;
using gxtex_test::sub_line;
using gxtex_test::u16f;
using gxtex_test::u32f;
using gxtex_test::u8f;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using GXTexObject = gxtex_test::GXTexTest;

// The tests view the bytes of the public type as the internal record; the result is a reference
// and shows later changes to the object.
const GXTexObj_& rec(const GXTexObj& obj) { return *reinterpret_cast<const GXTexObj_*>(&obj); }
const GXTlutObj_& rec(const GXTlutObj& obj) { return *reinterpret_cast<const GXTlutObj_*>(&obj); }

alignas(32) const uint8_t kTexels[64] = {};
alignas(32) const uint8_t kPalette[512] = {};

TEST(GXTexObjRecord, InitialisationBuildsTheRegisterImages) {
  GXTexObj obj;
  GXInitTexObj(&obj, kTexels, 256, 128, GX_TF_RGBA8, GX_REPEAT, GX_CLAMP, GX_TRUE);
  const GXTexObj_& t = rec(obj);
  // Wrap S 1, magnification bit 0x10 and minification code 6 shifted by 5 add up to 0xD1. The
  // maximum LOD is kept in sixteenths: log2(256) = 8 gives 128 in bits 8 to 15.
  EXPECT_EQ(t.mode0, 0xD1u);
  EXPECT_EQ(t.mode1, 0x8000u);
  // Width and height are stored minus one: 0xFF, then 0x7F shifted by 10, with format 6 at bit 20.
  // The top byte stays 0xFF until a load writes the register address.
  EXPECT_EQ(t.image0, 0xFF61FCFFu);
  EXPECT_EQ(t.image3, 0u);
  EXPECT_EQ(t.flags, 0x03);
  EXPECT_EQ(t.data, kTexels);
  EXPECT_EQ(t.userData, nullptr);
  EXPECT_EQ(t.mWidth, 256u);
  EXPECT_EQ(t.mHeight, 128u);
  EXPECT_EQ(t.mFormat, static_cast<u32>(GX_TF_RGBA8));
  EXPECT_EQ(t.texDataVersion, 1u);
  EXPECT_NE(t.texObjId, 0u);

  // Without mipmaps: linear filtering, no maximum LOD, direct colour only.
  GXInitTexObj(&obj, kTexels, 640, 480, GX_TF_I8, GX_MIRROR, GX_REPEAT, GX_FALSE);
  EXPECT_EQ(t.mode0, 0x96u);
  EXPECT_EQ(t.mode1, 0u);
  EXPECT_EQ(t.image0, 0xFF177E7Fu);
  EXPECT_EQ(t.flags, 0x02);

  // An empty texture has no LOD to speak of; its size fields wrap as the console's do.
  GXInitTexObj(&obj, nullptr, 0, 0, GX_TF_I4, GX_CLAMP, GX_CLAMP, GX_TRUE);
  EXPECT_EQ(t.mode1, 0u);
  EXPECT_EQ(t.image0, 0xFF0FFFFFu);
  EXPECT_EQ(t.data, nullptr);
}

TEST(GXTexObjRecord, EveryInitialisationTakesAFreshIdentity) {
  // Other tests in this process may have drawn ids already, so the counters are set to get known
  // values.
  doredo::gx::detail::set_next_object_ids(1, 1);
  GXTexObj obj;
  GXInitTexObj(&obj, kTexels, 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  EXPECT_EQ(rec(obj).texObjId, 1u);
  EXPECT_EQ(rec(obj).texDataVersion, 1u);
  // Initialising the same object again draws the next id and starts its data version over at 1.
  GXInitTexObjCI(&obj, kTexels, 8, 8, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
  EXPECT_EQ(rec(obj).texObjId, 2u);
  EXPECT_EQ(rec(obj).texDataVersion, 1u);

  GXTlutObj tlut;
  GXInitTlutObj(&tlut, kPalette, GX_TL_RGB5A3, 16);
  GXInitTlutObj(&tlut, kPalette, GX_TL_RGB5A3, 16);
  EXPECT_EQ(rec(tlut).tlutObjId, 2u);  // its own counter
  EXPECT_EQ(rec(tlut).tlutDataVersion, 1u);
}

TEST(GXTexObjRecord, NewDataRaisesTheVersionEvenForTheSamePointer) {
  GXTexObj obj;
  GXInitTexObj(&obj, kTexels, 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
  const u32 id = rec(obj).texObjId;
  GXInitTexObjData(&obj, kTexels);
  EXPECT_EQ(rec(obj).texDataVersion, 2u);
  GXInitTexObjData(&obj, kTexels + 32);
  EXPECT_EQ(rec(obj).texDataVersion, 3u);
  EXPECT_EQ(rec(obj).data, kTexels + 32);
  EXPECT_EQ(rec(obj).texObjId, id);

  GXTlutObj tlut;
  GXInitTlutObj(&tlut, kPalette, GX_TL_IA8, 4);
  GXInitTlutObjData(&tlut, kPalette);
  EXPECT_EQ(rec(tlut).tlutDataVersion, 2u);
}

TEST(GXTexObjRecord, ColourIndexedObjectsAreNotDirectColour) {
  GXTexObj obj;
  GXInitTexObjCI(&obj, kTexels, 16, 16, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_BIGTLUT1);
  EXPECT_EQ(rec(obj).flags, 0x00);
  EXPECT_EQ(rec(obj).tlut, GX_BIGTLUT1);
  GXInitTexObjCI(&obj, kTexels, 16, 16, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_TRUE, GX_TLUT0);
  EXPECT_EQ(rec(obj).flags, 0x01);
}

TEST(GXTexObjRecord, SettersChangeOnlyTheirBits) {
  GXTexObj obj;
  GXInitTexObj(&obj, kTexels, 64, 64, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_TRUE);
  // The maximum LOD 12.5 is capped at 10 and stored as 160, and the minimum 1.5 as 24. The bias
  // counts in 1/32, so -1.0 is -32, or 0xE0 in eight bits. Switching edge LOD off sets its bit.
  GXInitTexObjLOD(&obj, GX_NEAR_MIP_LIN, GX_NEAR, 1.5f, 12.5f, -1.0f, GX_TRUE, GX_FALSE, GX_ANISO_4);
  // min filter code 2, edge LOD off, bias -32, anisotropy 2, bias clamp; wraps kept.
  EXPECT_EQ(rec(obj).mode0, 0x05u | (2u << 5) | (1u << 8) | (0xE0u << 9) | (2u << 19) | (1u << 21));
  EXPECT_EQ(rec(obj).mode1, (160u << 8) | 24u);

  struct Case {
    const char* what;
    void (*set)(GXTexObj*);
    u32 mode0;
    u32 mode1;
  };
  // A bias of 5.0 stops at 127, the largest signed byte, and -10.0 at -128, stored as 0x80.
  const Case cases[] = {
      {"bias above the range", [](GXTexObj* o) { GXInitTexObjLODBias(o, 5.0f); }, 127u << 9, 0},
      {"bias below the range", [](GXTexObj* o) { GXInitTexObjLODBias(o, -10.0f); }, 0x80u << 9, 0},
      {"max LOD above the range", [](GXTexObj* o) { GXInitTexObjMaxLOD(o, 12.5f); }, 0, 160u << 8},
      {"min LOD below the range", [](GXTexObj* o) { GXInitTexObjMinLOD(o, -3.0f); }, 0, 0},
      {"min LOD", [](GXTexObj* o) { GXInitTexObjMinLOD(o, 2.25f); }, 0, 36},
      {"filter", [](GXTexObj* o) { GXInitTexObjFilter(o, GX_LIN_MIP_NEAR, GX_LINEAR); }, (1u << 4) | (5u << 5), 0},
      {"wrap", [](GXTexObj* o) { GXInitTexObjWrapMode(o, GX_MIRROR, GX_REPEAT); }, 0x6, 0},
      {"bias clamp", [](GXTexObj* o) { GXInitTexObjBiasClamp(o, GX_TRUE); }, 1u << 21, 0},
      {"edge LOD off", [](GXTexObj* o) { GXInitTexObjEdgeLOD(o, GX_FALSE); }, 1u << 8, 0},
      {"anisotropy", [](GXTexObj* o) { GXInitTexObjMaxAniso(o, GX_ANISO_4); }, 2u << 19, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GXTexObj_* t = reinterpret_cast<GXTexObj_*>(&obj);
    // The high bytes act as markers: a setter that overwrote them would be caught, and zero low
    // bits leave just the field it sets.
    t->mode0 = 0xAB000000;
    t->mode1 = 0xCD000000;
    c.set(&obj);
    EXPECT_EQ(t->mode0, 0xAB000000 | c.mode0);
    EXPECT_EQ(t->mode1, 0xCD000000 | c.mode1);
  }

  int cookie = 0;
  GXInitTexObjUserData(&obj, &cookie);
  EXPECT_EQ(GXGetTexObjUserData(&obj), &cookie);
  GXInitTexObjTlut(&obj, GX_TLUT7);
  EXPECT_EQ(rec(obj).tlut, GX_TLUT7);
}

TEST_F(GXTexObject, LoadWritesTheMapRegistersAndDescribesTheObject) {
  GXTexObj obj;
  GXInitTexObj(&obj, kTexels, 256, 128, GX_TF_RGBA8, GX_REPEAT, GX_CLAMP, GX_TRUE);
  GXInitTexObjData(&obj, kTexels);
  const u32 id = rec(obj).texObjId;
  GXLoadTexObj(&obj, GX_TEXMAP5);

  // Loading writes the addresses into the object's own images. Maps 4 to 7 lie in a second group,
  // so map 5 has mode 0 at 0xA1 where map 2 has it at 0x82.
  EXPECT_EQ(rec(obj).mode0, 0xA10000D1u);
  EXPECT_EQ(rec(obj).mode1, 0xA5008000u);
  EXPECT_EQ(rec(obj).image0, 0xA961FCFFu);
  EXPECT_EQ(rec(obj).image3, 0xB5000000u);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0xA10000D1), bp_line(0xA5008000), bp_line(0xA961FCFF), bp_line(0xAD000000),
                                     bp_line(0xB1000000), bp_line(0xB5000000),
                                     sub_line(0x0030, {u8f(5), ptrf(kTexels), u32f(256), u32f(128), u32f(GX_TF_RGBA8),
                                                       u32f(0), u8f(1), u32f(id), u32f(2)})));
  EXPECT_EQ(sGXData.tImage0[5], 0xA961FCFFu);
  EXPECT_EQ(sGXData.tMode0[5], 0xA10000D1u);
  EXPECT_EQ(sGXData.dirtyState & GX_DIRTY_SU_TEX, GX_DIRTY_SU_TEX);
  EXPECT_EQ(sGXData.bpSent, 1);
}

TEST_F(GXTexObject, ColourIndexedLoadAddsTheTlutRegister) {
  GXTexObj obj;
  GXInitTexObjCI(&obj, kTexels, 32, 16, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_BIGTLUT2);
  const u32 id = rec(obj).texObjId;
  GXLoadTexObj(&obj, GX_TEXMAP2);
  // The palette register comes after the six texture registers and before the description, with
  // the palette name 0x12 as its value.
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x82000090), bp_line(0x86000000), bp_line(0x8A903C1F), bp_line(0x8E000000),
                                     bp_line(0x92000000), bp_line(0x96000000), bp_line(0x9A000012),
                                     sub_line(0x0030, {u8f(2), ptrf(kTexels), u32f(32), u32f(16), u32f(GX_TF_C8),
                                                       u32f(GX_BIGTLUT2), u8f(0), u32f(id), u32f(1)})));
}

TEST_F(GXTexObject, AnObjectBuiltFromRegisterWordsDescribesItselfFromImage0) {
  struct Case {
    const char* what;
    u32 image0;
    u32 width, height, format;
  };
  const Case cases[] = {
      {"size and format from image 0", 0xFF40F03F, 64, 61, 4},
      {"an unset image 0 describes nothing", 0xFFFFFFFF, 0, 0, 0xF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GXTexObj obj{};
    GXTexObj_* t = reinterpret_cast<GXTexObj_*>(&obj);
    t->image0 = c.image0;
    // With all ones in mFormat the load takes size and format from image 0 instead of the record:
    // 0x3F + 1 = 64 wide and 60 + 1 = 61 high.
    t->mFormat = 0xFFFFFFFF;
    t->flags = GX_TEXOBJ_FLAG_DIRECT;
    GXLoadTexObj(&obj, GX_TEXMAP0);
    const std::vector<std::string> lines = decoded();
    // An object flagged as direct colour sends no palette register: six register words plus the
    // description make seven lines, and the assertion guards the index 6.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], sub_line(0x0030, {u8f(0), ptrf(nullptr), u32f(c.width), u32f(c.height), u32f(c.format), u32f(0),
                                          u8f(0), u32f(0), u32f(0)}));
  }
}

TEST_F(GXTexObject, TlutLoadSendsTheLoadRegistersBetweenMaskFlushes) {
  GXTlutObj tlut;
  GXInitTlutObj(&tlut, kPalette, GX_TL_RGB5A3, 256);
  EXPECT_EQ(rec(tlut).tlut, 0x800u);
  EXPECT_EQ(rec(tlut).loadTlut0, 0x64000000u);
  EXPECT_EQ(rec(tlut).flags, 0);
  GXInitTlutObjData(&tlut, kPalette);
  const u32 id = rec(tlut).tlutObjId;
  sGXData.bpSent = 0;
  GXLoadTlut(&tlut, GX_TLUT2);
  // The mask word goes out before and after the two load words. In 0x6503FC02 the entry count is
  // stored minus one, 255 shifted by 10, above the palette name 2.
  EXPECT_THAT(
      decoded(),
      ElementsAre(bp_line(0x0F0000FF), bp_line(0x64000000), bp_line(0x6503FC02), bp_line(0x0F0000FF),
                  sub_line(0x0031, {u8f(2), ptrf(kPalette), u32f(GX_TL_RGB5A3), u16f(256), u32f(id), u32f(2)})));
  EXPECT_EQ(sGXData.bpSent, 1);
}

TEST(GXTexBufferSize, FollowsTheConsoleTiles) {
  struct Case {
    u16 width, height;
    u32 format;
    GXBool mips;
    u8 maxLod;
    u32 size;
  };
  // A size is whole tiles times bytes per tile: 9x5 in I8 needs 2 by 2 tiles of 8x4 texels. With
  // mipmaps maxLod limits the number of levels, so 0 gives no bytes, and 5 adds up the levels of
  // side 16, 8, 4, 2 and 1.
  const Case cases[] = {
      {640, 480, GX_TF_RGB565, GX_FALSE, 0, 614400},
      {16, 16, GX_TF_I4, GX_TRUE, 5, 128 + 32 + 32 + 32 + 32},
      {16, 16, GX_TF_I4, GX_TRUE, 0, 0},
      {16, 16, GX_TF_I4, GX_TRUE, 2, 128 + 32},
      {9, 5, GX_TF_I8, GX_FALSE, 0, 2 * 2 * 32},
      {9, 5, GX_TF_CMPR, GX_FALSE, 0, 2 * 1 * 32},
      {8, 8, GX_TF_RGBA8, GX_FALSE, 0, 4 * 64},
      {8, 8, GX_TF_Z24X8, GX_FALSE, 0, 4 * 64},
      {8, 8, GX_CTF_GB8, GX_FALSE, 0, 4 * 32},
      {8, 8, GX_CTF_Z8L, GX_FALSE, 0, 2 * 32},
      {4, 2, GX_CTF_YUVA8, GX_FALSE, 0, 8 * 32},
      {4, 2, 70, GX_FALSE, 0, 8 * 32},
      // A non-square chain keeps halving the long side after the short one reaches 1.
      {4, 1, GX_TF_RGBA8, GX_TRUE, 10, 64 * 3},
      {0, 0, GX_TF_RGBA8, GX_FALSE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " fmt " << c.format);
    EXPECT_EQ(GXGetTexBufferSize(c.width, c.height, c.format, c.mips, c.maxLod), c.size);
  }
}

TEST_F(GXTexObject, ManualCoordinateScalesAreSentOnlyWhileManual) {
  sGXData.bpSent = 0;
  // While the coordinate is not manual these calls only change its stored images; the first manual
  // call sends them along, as bits 16 and 17 of the words show.
  GXSetTexCoordBias(GX_TEXCOORD3, GX_TRUE, GX_FALSE);
  GXSetTexCoordCylWrap(GX_TEXCOORD3, GX_FALSE, GX_TRUE);
  EXPECT_THAT(decoded(), ElementsAre());
  EXPECT_EQ(sGXData.bpSent, 0);

  // One bit per coordinate turns manual on. Sizes are stored minus one, so 64 and 32 become 0x3F
  // and 0x1F.
  GXSetTexCoordScaleManually(GX_TEXCOORD3, GX_TRUE, 64, 32);
  EXPECT_EQ(sGXData.tcsManEnab, 1 << 3);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x3601003F), bp_line(0x3702001F)));
  EXPECT_EQ(sGXData.bpSent, 1);

  GXSetTexCoordCylWrap(GX_TEXCOORD3, GX_TRUE, GX_FALSE);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x3603003F), bp_line(0x3700001F)));
  GXSetTexCoordBias(GX_TEXCOORD3, GX_FALSE, GX_TRUE);
  EXPECT_THAT(decoded(), ElementsAre(bp_line(0x3602003F), bp_line(0x3701001F)));

  GXSetTexCoordScaleManually(GX_TEXCOORD3, GX_FALSE, 0, 0);
  EXPECT_EQ(sGXData.tcsManEnab, 0);
  EXPECT_THAT(decoded(), ElementsAre());
}

TEST(GXTexObjDeathTest, WrappedIdentityCountersAreFatal) {
  // The threadsafe style starts the test program afresh for the dying code, which avoids forking
  // while other threads may hold locks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        doredo::gx::detail::set_next_object_ids(0, 1);
        GXTexObj obj;
        GXInitTexObj(&obj, kTexels, 8, 8, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
      },
      "texObj ID overflow");
  EXPECT_DEATH(
      {
        doredo::gx::detail::set_next_object_ids(1, 0xFFFFFFFF);
        GXTlutObj tlut;
        GXInitTlutObj(&tlut, kPalette, GX_TL_IA8, 16);
        GXInitTlutObj(&tlut, kPalette, GX_TL_IA8, 16);
      },
      "tlutObj ID overflow");
}

}  // namespace
