/*
 * Checks the transform and lighting calls: projection, viewport, matrix loads, point projection,
 * light objects and channel controls. Setters are checked by the lines take() decodes from the
 * stream, and getters by what they return from the stored state. Light objects are filled in by
 * the init calls and reach the stream only when one is loaded. Matrices hold distinct numbers, so
 * the expected words show which elements were picked and in what order.
 */
#include <bit>

#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;

using GXTransform = GXApiTest;

std::string words(std::initializer_list<f32> values) {
  std::string text;
  for (f32 v : values) text += fmt::format(" {:08x}", std::bit_cast<u32>(v));
  return text;
}

TEST_F(GXTransform, ProjectionKeepsTheParametersOfItsType) {
  const Mtx44 m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, 0, 1}};
  GXSetProjection(m, GX_ORTHOGRAPHIC);
  // Orthographic takes the diagonal and the fourth column: 1, 4, 6, 8, 11, 12. Perspective takes
  // the third column in the first two rows instead, giving 3 and 7. The type is the seventh word
  // on the wire but the first value from the getter.
  EXPECT_THAT(take(), ElementsAre("xf 1020 7" + words({1, 4, 6, 8, 11, 12}) + " 00000001"));
  f32 p[7];
  GXGetProjectionv(p);
  EXPECT_THAT(p, ElementsAre(1.0f, 1, 4, 6, 8, 11, 12));
  GXSetProjection(m, GX_PERSPECTIVE);
  EXPECT_THAT(take(), ElementsAre("xf 1020 7" + words({1, 3, 6, 7, 11, 12}) + " 00000000"));
  GXGetProjectionv(p);
  EXPECT_EQ(p[0], 0.0f);
  // Projection is an XF write, so it must leave the BP marker clear.
  EXPECT_EQ(sGXData.bpSent, 0);

  // A nonzero first value selects orthographic, and the stored type is then 1, not the 2 passed
  // in.
  const f32 v[7] = {2.0f, 1, 2, 3, 4, 5, 6};
  GXSetProjectionv(v);
  EXPECT_EQ(sGXData.projType, static_cast<u32>(GX_ORTHOGRAPHIC));
  EXPECT_THAT(take(), ElementsAre("xf 1020 7" + words({1, 2, 3, 4, 5, 6}) + " 00000001"));
}

TEST_F(GXTransform, ViewportCarriesTheGuardBandAndTheFieldShift) {
  GXSetViewport(0, 0, 640, 480, 0, 1);
  // Half sizes 320 and -240 are the scales, y being flipped. The centres 320 and 240 are each
  // moved by 340, giving 660 and 580. Depth is scaled by 16777215.
  EXPECT_THAT(take(), ElementsAre("xf 101a 6" + words({320, -240, 16777215, 660, 580, 16777215})));
  GXSetViewportJitter(0, 0, 640, 480, 0, 1, 0);
  // Field 0 moves the top up by half a line, so 580 becomes 579.5, and the getter returns the
  // moved top.
  EXPECT_THAT(take(), ElementsAre("xf 101a 6" + words({320, -240, 16777215, 660, 579.5f, 16777215})));
  f32 vp[6];
  GXGetViewportv(vp);
  EXPECT_THAT(vp, ElementsAre(0.0f, -0.5f, 640.0f, 480.0f, 0.0f, 1.0f));
}

TEST_F(GXTransform, MatrixLoadsAddressTheirSlots) {
  const Mtx m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  GXLoadPosMtxImm(m, GX_PNMTX1);
  GXLoadNrmMtxImm(m, GX_PNMTX1);
  GXLoadTexMtxImm(m, GX_PTTEXMTX0, GX_MTX3x4);
  GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
  GXLoadPosMtxIndx(7, GX_PNMTX2);
  GXLoadNrmMtxIndx3x3(9, GX_PNMTX2);
  // Position slots hold four words a row, so slot number 3 starts at 12 = 0x00c. Normal slots
  // start at 0x400 with three words a row, 3 * 3 = 9, and drop the fourth column. A 2x4 texture
  // matrix sends only the first two rows. Indexed loads send an index, address and length rather
  // than the values.
  EXPECT_THAT(take(),
              ElementsAre("xf 000c 12" + words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                          "xf 0409 9" + words({1, 2, 3, 5, 6, 7, 9, 10, 11}),
                          "xf 0500 12" + words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                          "xf 0078 8" + words({1, 2, 3, 4, 5, 6, 7, 8}), "indx 21 7 018 12", "indx 22 9 412 9"));
}

TEST_F(GXTransform, CurrentMatrixGoesToCpAndXf) {
  GXSetCurrentMtx(GX_PNMTX3);
  EXPECT_EQ(sGXData.matIdxA & 63, 9u);
  // One word goes to both units, which must agree on the matrix in use.
  EXPECT_THAT(take(), ElementsAre(fmt::format("cp 30 {:08x}", sGXData.matIdxA),
                                  fmt::format("xf 1018 1 {:08x}", sGXData.matIdxA)));
}

TEST_F(GXTransform, ProjectMatchesTheFormula) {
  const f32 mtx[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -10}};
  const f32 persp[7] = {0.0f, 2.0f, 0.0f, 2.0f, 0.0f, -1.0f, -2.0f};
  const f32 vp[6] = {0, 0, 640, 480, 0, 1};
  f32 sx, sy, sz;
  GXProject(5, 5, 0, mtx, persp, vp, &sx, &sy, &sz);
  // e = (5, 5, -10), w = 0.1: x = 10 * 320 * 0.1 + 320.
  EXPECT_FLOAT_EQ(sx, 640.0f);
  // y is flipped: 240 - 10 * 240 * 0.1 = 0.
  EXPECT_FLOAT_EQ(sy, 0.0f);
  EXPECT_FLOAT_EQ(sz, 1.0f * (10 - 2) * 0.1f + 1.0f);
  const f32 ortho[7] = {1.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f};
  GXProject(0, 0, 0, mtx, ortho, vp, &sx, &sy, &sz);
  EXPECT_FLOAT_EQ(sx, 320.0f);
  EXPECT_FLOAT_EQ(sy, 240.0f);
  // Orthographic uses w = 1, so depth is the constant 0.5 plus the far value 1.
  EXPECT_FLOAT_EQ(sz, 1.5f);
}

TEST_F(GXTransform, LightObjectsStoreWhatTheFormulasGive) {
  GXLightObj light{};
  f32 a, b, c;
  // Cutoffs of 0 and above 90 degrees turn the spot off, leaving a constant factor of 1.
  for (f32 cutoff : {0.0f, 95.0f}) {
    GXInitLightSpot(&light, cutoff, GX_SP_SHARP);
    GXGetLightAttnA(&light, &a, &b, &c);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
  }
  GXInitLightSpot(&light, 60.0f, GX_SP_SHARP);
  GXGetLightAttnA(&light, &a, &b, &c);
  // cos 60 = 0.5, so a = 0.5 * (0.5 - 2) = -0.75. The other two are divided by (1 - 0.5) squared:
  // 2 / 0.25 = 8 and -1 / 0.25 = -4.
  EXPECT_THAT(a, FloatNear(-0.75f, 1e-5f));
  EXPECT_THAT(b, FloatNear(8.0f, 1e-4f));
  EXPECT_THAT(c, FloatNear(-4.0f, 1e-4f));
  GXInitLightSpot(&light, 60.0f, GX_SP_COS);
  GXGetLightAttnA(&light, &a, &b, &c);
  EXPECT_THAT(a, FloatNear(-1.0f, 1e-5f));
  EXPECT_THAT(b, FloatNear(2.0f, 1e-5f));

  GXInitLightDistAttn(&light, 100.0f, 0.5f, GX_DA_MEDIUM);
  GXGetLightAttnK(&light, &a, &b, &c);
  EXPECT_EQ(a, 1.0f);
  // 0.5 * (1 - 0.5) / (0.5 * 100) = 0.005; the quadratic term divides by the distance once more. A
  // brightness of 1 means no falloff.
  EXPECT_THAT(b, FloatNear(0.005f, 1e-9f));
  EXPECT_THAT(c, FloatNear(0.00005f, 1e-11f));
  GXInitLightDistAttn(&light, 100.0f, 1.0f, GX_DA_STEEP);
  GXGetLightAttnK(&light, &a, &b, &c);
  EXPECT_THAT((std::array<f32, 3>{a, b, c}), ElementsAre(1.0f, 0.0f, 0.0f));

  GXInitLightDir(&light, 0, 0, 1);
  GXGetLightDir(&light, &a, &b, &c);
  EXPECT_THAT((std::array<f32, 3>{a, b, c}), ElementsAre(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(reinterpret_cast<const f32*>(&light)[12], -1.0f);  // stored negated

  GXInitSpecularDir(&light, 0, 0, 1);
  GXGetLightPos(&light, &a, &b, &c);
  // The light is put 2^20 units away against the direction given. The stored half vector is (0, 0,
  // -1 + 1), all zero, and must not turn into NaN when it is scaled.
  EXPECT_EQ(c, -1048576.0f);
  GXGetLightDir(&light, &a, &b, &c);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(c, 0.0f);
}

TEST_F(GXTransform, LightLoadWritesSixteenWordsAtItsSlot) {
  GXLightObj light{};
  GXInitLightColor(&light, GXColor{1, 2, 3, 4});
  GXInitLightAttn(&light, 1, 2, 3, 4, 5, 6);
  GXInitLightPos(&light, 7, 8, 9);
  GXInitLightDir(&light, -10, -11, -12);
  GXLoadLightObjImm(&light, GX_LIGHT3);
  // Light 3 starts at 0x600 + 3 * 16 = 0x630. Three zero words come before the colour. The
  // direction was passed negative, so its stored negation gives 10, 11, 12.
  EXPECT_THAT(take(), ElementsAre("xf 0630 16 00000000 00000000 00000000 01020304" +
                                  words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})));
  GXColor col;
  GXGetLightColor(&light, &col);
  EXPECT_EQ(col.b, 3);
}

TEST_F(GXTransform, ChannelColoursAndControls) {
  GXSetChanAmbColor(GX_COLOR0A0, GXColor{0x11, 0x22, 0x33, 0x44});
  // The combined channel is written twice, colour first with the old alpha 00 and then alpha.
  // Setting alpha alone keeps the stored colour bytes, here ffffff.
  EXPECT_THAT(take(), ElementsAre("xf 100a 1 11223300", "xf 100a 1 11223344"));
  GXSetChanMatColor(GX_ALPHA1, GXColor{0xAA, 0xBB, 0xCC, 0x80});
  EXPECT_THAT(take(), ElementsAre("xf 100d 1 ffffff80"));
  EXPECT_EQ(sGXData.matColor[1], 0xFFFFFF80u);
  GXSetChanCtrl(GX_COLOR0A0, true, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT0 | GX_LIGHT4, GX_DF_CLAMP, GX_AF_SPOT);
  // Lights 0 to 3 sit at bits 2 to 5 and lights 4 to 7 from bit 11, so light 0 adds 4 and light 4
  // adds 0x800. Colour and alpha get the same word.
  EXPECT_THAT(take(), ElementsAre("xf 100e 1 00000f07", "xf 1010 1 00000f07"));
  GXSetChanCtrl(GX_COLOR1, false, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_SIGN, GX_AF_SPEC);
  GXSetChanCtrl(GX_ALPHA1, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_SIGN, GX_AF_NONE);
  // Specular drops the requested diffuse function: 0x240 has no bit 7, while the channel without
  // attenuation keeps it in 0x480.
  EXPECT_THAT(take(), ElementsAre("xf 100f 1 00000240", "xf 1011 1 00000480"));
  sGXData.dirtyState = 0;
  GXSetNumChans(2);
  EXPECT_EQ((sGXData.genMode >> 4) & 7, 2u);
  EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_GEN_MODE);
  EXPECT_THAT(take(), ElementsAre("xf 1009 1 00000002"));
}

}  // namespace
}  // namespace gxapi_test
