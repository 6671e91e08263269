/*
 * Checks how vertex descriptors, attribute formats, arrays, texture-coordinate generation and line
 * or point sizes are packed into registers. Descriptor and format calls change sGXData and set
 * dirty bits, and their words go out at a flush; arrays, coordinate generation and sizes are
 * written at once. The tests therefore compare the record first and the decoded stream where
 * output is due. Getters are read back too, because some values are derived from the packed words
 * and flags.
 */
#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using GXGeometry = GXApiTest;

GXAttrType desc(GXAttr attr) {
  GXAttrType type;
  GXGetVtxDesc(attr, &type);
  return type;
}

TEST_F(GXGeometry, ClearLeavesOnlyADirectPosition) {
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX8);
  GXSetVtxDesc(GX_VA_TEX3, GX_INDEX16);
  GXClearVtxDesc();
  // 0x200 is GX_DIRECT in the position field at bit 9.
  EXPECT_EQ(sGXData.vcdLo, 0x200u);
  EXPECT_EQ(sGXData.vcdHi, 0u);
  EXPECT_EQ(sGXData.hasNrms, 0);
  EXPECT_EQ(desc(GX_VA_NRM), GX_NONE);
  EXPECT_EQ(desc(GX_VA_POS), GX_DIRECT);
  EXPECT_NE(sGXData.dirtyState & GX_DIRTY_VCD, 0u);
  EXPECT_THAT(take_bytes(), IsEmpty());  // nothing is written before the flush
}

TEST_F(GXGeometry, NormalBitsFollowBothPresenceFlags) {
  GXSetVtxDesc(GX_VA_NBT, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_NONE);
  EXPECT_FALSE(sGXData.hasNrms);
  EXPECT_TRUE(sGXData.hasBiNrms);
  // NRM and NBT share the field at bit 11, but have a presence flag each. Turning NRM off clears
  // its own flag only, so the INDEX16 (3) of NBT stays in the field.
  EXPECT_EQ((sGXData.vcdLo >> 11) & 3, 3u);
  EXPECT_EQ(desc(GX_VA_NBT), GX_INDEX16);

  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX8);
  GXSetVtxDesc(GX_VA_NRM, GX_NONE);
  EXPECT_EQ((sGXData.vcdLo >> 11) & 3, 0u);
  // nrmType keeps the last type even with both flags clear, so it means nothing without them; the
  // getter reports GX_NONE.
  EXPECT_EQ(sGXData.nrmType, GX_INDEX8);
  EXPECT_EQ(desc(GX_VA_NRM), GX_NONE);
}

TEST_F(GXGeometry, ArrayAttributesChangeNothingButStillMarkTheDescriptor) {
  sGXData.dirtyState = 0;
  const u32 lo = sGXData.vcdLo, hi = sGXData.vcdHi;
  GXSetVtxDesc(GX_LIGHT_ARRAY, GX_INDEX8);
  EXPECT_EQ(sGXData.vcdLo, lo);
  EXPECT_EQ(sGXData.vcdHi, hi);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_VCD);
}

TEST_F(GXGeometry, ListFormsMatchTheSingleCalls) {
  const GXVtxDescList list[] = {{GX_VA_PNMTXIDX, GX_DIRECT},
                                {GX_VA_TEX7MTXIDX, GX_INDEX8},
                                {GX_VA_CLR1, GX_INDEX16},
                                {GX_VA_TEX7, GX_DIRECT},
                                {GX_VA_NULL, GX_NONE}};
  GXClearVtxDesc();
  GXSetVtxDescv(list);
  // GX_INDEX8 is 2, so masking with 1 leaves bit 8 clear for TEX7MTXIDX, while the direct PNMTXIDX
  // sets bit 0 and the INDEX16 colour puts 3 at bit 15.
  EXPECT_EQ(sGXData.vcdLo, 0x200u | 1u | 0u << 8 | 3u << 15);  // matrix indices keep type & 1
  EXPECT_EQ(sGXData.vcdHi, 1u << 14);

  // The caller's array must hold 23 entries: attributes 0 to 20, then NBT and the GX_VA_NULL
  // terminator. The format list below needs 13, twelve attributes from GX_VA_POS on and the
  // terminator.
  GXVtxDescList all[23];
  GXGetVtxDescv(all);
  EXPECT_EQ(all[0].attr, GX_VA_PNMTXIDX);
  EXPECT_EQ(all[20].attr, GX_VA_TEX7);
  EXPECT_EQ(all[20].type, GX_DIRECT);
  EXPECT_EQ(all[21].attr, GX_VA_NBT);
  EXPECT_EQ(all[22].attr, GX_VA_NULL);

  const GXVtxAttrFmtList fmts[] = {
      {GX_VA_POS, GX_POS_XY, GX_S16, 4}, {GX_VA_TEX6, GX_TEX_ST, GX_U8, 7}, {GX_VA_NULL, GX_POS_XY, GX_U8, 0}};
  GXSetVtxAttrFmtv(GX_VTXFMT5, fmts);
  EXPECT_EQ(sGXData.dirtyVAT, 1u << 5);
  GXVtxAttrFmtList read[13];
  GXGetVtxAttrFmtv(GX_VTXFMT5, read);
  EXPECT_EQ(read[0].attr, GX_VA_POS);
  EXPECT_EQ(read[0].type, GX_S16);
  EXPECT_EQ(read[0].frac, 4);
  EXPECT_EQ(read[10].attr, GX_VA_TEX6);
  EXPECT_EQ(read[10].cnt, GX_TEX_ST);
  EXPECT_EQ(read[10].frac, 7);
  EXPECT_EQ(read[12].attr, GX_VA_NULL);
}

TEST_F(GXGeometry, NormalWithThreeIndicesSetsBothCountBits) {
  GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_NBT3, GX_S16, 14);
  // Bit 30 was set beforehand. NBT3 adds bit 9 and bit 31, and GX_S16 puts 3 at bit 10. The
  // fraction has no bits here: the getter derives it from the type, 14 for S16 and 6 for S8.
  EXPECT_EQ(sGXData.vatA[2], 1u << 30 | 1u << 9 | 1u << 31 | 3u << 10);
  GXCompCnt cnt;
  GXCompType type;
  u8 frac;
  GXGetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, &cnt, &type, &frac);
  EXPECT_EQ(cnt, GX_NRM_NBT3);
  EXPECT_EQ(type, GX_S16);
  EXPECT_EQ(frac, 14);
  GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NBT, GX_NRM_NBT, GX_S8, 0);
  GXGetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, &cnt, &type, &frac);
  EXPECT_EQ(cnt, GX_NRM_NBT);
  EXPECT_EQ(frac, 6);
  GXGetVtxAttrFmt(GX_VTXFMT2, GX_VA_PNMTXIDX, &cnt, &type, &frac);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(type, 0);
}

TEST_F(GXGeometry, FourthTextureCoordinateSpansTwoWords) {
  const u32 a = sGXData.vatA[6], b = sGXData.vatB[6], c = sGXData.vatC[6];
  GXSetVtxAttrFmt(GX_VTXFMT6, GX_VA_TEX4, GX_TEX_ST, GX_F32, 31);
  EXPECT_EQ(sGXData.vatA[6], a);
  // Count and type go to bits 27 and 28 of vatB, the fraction to the low bits of vatC; the XOR
  // isolates what changed. The flush still sends the three words of the format, the untouched vatA
  // included.
  EXPECT_EQ(sGXData.vatB[6] ^ b, 1u << 27 | 4u << 28);
  EXPECT_EQ(sGXData.vatC[6] ^ c, 31u);
  GXFlush();
  EXPECT_THAT(take(), ElementsAre("cp 76 40000000", "cp 86 c8000000", "cp 96 0000001f"));
}

TEST_F(GXGeometry, ArraysShareTheNormalSlotWithTheBinormals) {
  static const u8 data[16] = {};
  GXSetArray(GX_VA_NBT, data, sizeof data, 6, true);
  GXSetArray(GX_LIGHT_ARRAY, data, 8, 64, false);
  const std::string ptr = fmt::format("{:016x}", reinterpret_cast<uintptr_t>(data));
  std::string spaced;
  for (size_t i = 0; i < ptr.size(); i += 2) spaced += " " + ptr.substr(i, 2);
  // NBT lands in slot 1, the normal's. The address goes out as eight big-endian bytes, then the
  // size and the flag; the stride is a separate cp load.
  EXPECT_THAT(take(), ElementsAre("sub 0011" + spaced + " 00 00 00 10 01", "cp b1 00000006",
                                  "sub 001f" + spaced + " 00 00 00 08 00", "cp bf 00000040"));
}

TEST_F(GXGeometry, TexCoordGenerationWords) {
  struct Case {
    GXTexCoordID dst;
    GXTexGenType type;
    GXTexGenSrc src;
    u32 gen;
  };
  // The BUMP3 word 0x1A290 is 1 << 4 for the type, 5 << 7 for the source row, 2 << 12 for source
  // coordinate 2 and 3 << 15 for the bump number.
  const Case cases[] = {
      {GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, 0x280},      {GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_POS, 0x006},
      {GX_TEXCOORD2, GX_TG_MTX2x4, GX_TG_TEXCOORD3, 0x280}, {GX_TEXCOORD3, GX_TG_SRTG, GX_TG_COLOR0, 0x120},
      {GX_TEXCOORD4, GX_TG_SRTG, GX_TG_COLOR1, 0x130},      {GX_TEXCOORD5, GX_TG_BUMP3, GX_TG_TEXCOORD2, 0x1A290},
      {GX_TEXCOORD6, GX_TG_MTX3x4, GX_TG_NRM, 0x086},
  };
  for (const Case& c : cases) {
    GXSetTexCoordGen2(c.dst, c.type, c.src, GX_TEXMTX2, GX_TRUE, GX_PTTEXMTX1);
    const auto lines = take();
    ASSERT_EQ(lines.size(), 4u) << c.gen;
    EXPECT_EQ(lines[0], fmt::format("xf {:04x} 1 {:08x}", 0x1040 + c.dst, c.gen));
    // 0x100 is the normalise flag and 3 the distance of GX_PTTEXMTX1 from the first post matrix.
    EXPECT_EQ(lines[1], fmt::format("xf {:04x} 1 {:08x}", 0x1050 + c.dst, 0x100 | 3));
    const bool b = c.dst >= GX_TEXCOORD4;
    EXPECT_EQ(lines[2], fmt::format("cp {} {:08x}", b ? "40" : "30", b ? sGXData.matIdxB : sGXData.matIdxA));
  }
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
  EXPECT_THAT(take(),
              ElementsAre("xf 1040 1 00000280", "xf 1050 1 0000003d", fmt::format("cp 30 {:08x}", sGXData.matIdxA),
                          fmt::format("xf 1018 1 {:08x}", sGXData.matIdxA)));
  // Matrix indices are six bits wide. Bit 6 is coordinate 0 in matIdxA, and coordinate 5 in
  // matIdxB, which starts at coordinate 4.
  EXPECT_EQ((sGXData.matIdxA >> 6) & 63, 60u);
  EXPECT_EQ((sGXData.matIdxB >> 6) & 63, static_cast<u32>(GX_TEXMTX2));  // coordinate 5
}

TEST_F(GXGeometry, TexGenCountGoesOutNowAndTheGenModeLater) {
  sGXData.dirtyState = 0;
  GXSetNumTexGens(3);
  EXPECT_EQ(sGXData.genMode & 15, 3u);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_GEN_MODE);
  EXPECT_THAT(take(), ElementsAre("xf 103f 1 00000003"));
}

TEST_F(GXGeometry, LineAndPointRegisters) {
  GXSetLineWidth(12, GX_TO_HALF);
  GXSetPointSize(9, GX_TO_ONE);
  GXEnableTexOffsets(GX_TEXCOORD2, GX_TRUE, GX_FALSE);
  GXInvalidateVtxCache();
  // Both sizes share one register, so a setter must keep the other's bits: the first word still
  // has point size 6, and the second keeps width 12 (0c) and its offset.
  EXPECT_THAT(take(), ElementsAre("bp 2204060c", "bp 222c090c", "bp 34040000", "inval"));
  u8 size;
  GXTexOffset offs;
  GXGetLineWidth(&size, &offs);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(offs, GX_TO_HALF);
  GXGetPointSize(&size, &offs);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(offs, GX_TO_ONE);
}

}  // namespace
}  // namespace gxapi_test
