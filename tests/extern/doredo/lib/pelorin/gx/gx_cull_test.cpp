/*
 * Checks what scissor, culling, clipping, display-list and texture-object calls leave in the
 * shared record sGXData and in the command stream. take() decodes the stream to text and
 * take_bytes() gives it raw; both empty it, so a later check sees new commands alone. The cull
 * mode waits as a dirty bit while other setters write at once, so an empty stream can be the
 * expected result. Where the extent of a recording matters, the buffer starts filled with 0xEE to
 * show which bytes were written.
 */
#include <cstring>

#include "gx_api_fixture.hpp"

namespace gxapi_test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using GXCull = GXApiTest;

TEST_F(GXCull, ScissorCornersAndReadBack) {
  // Corners are stored with 342 (0x156) added, and right and bottom are inclusive: 640 + 342 - 1 =
  // 0x3D5 and 480 + 342 - 1 = 0x335. Vertical values take the low bits, horizontal ones start at
  // bit 12.
  GXSetScissor(0, 0, 640, 480);
  EXPECT_EQ(sGXData.suScis0 & 0x7FF, 0x156u);
  EXPECT_EQ((sGXData.suScis0 >> 12) & 0x7FF, 0x156u);
  EXPECT_EQ(sGXData.suScis1 & 0x7FF, 0x335u);
  EXPECT_EQ((sGXData.suScis1 >> 12) & 0x7FF, 0x3D5u);
  EXPECT_THAT(take(), ElementsAre("bp 20156156", "bp 213d5335"));
  GXSetScissor(10, 20, 30, 40);
  u32 l, t, w, h;
  GXGetScissor(&l, &t, &w, &h);
  EXPECT_THAT((std::array<u32, 4>{l, t, w, h}), ElementsAre(10u, 20u, 30u, 40u));
}

TEST_F(GXCull, ScissorBoxOffset) {
  // 342 is subtracted and the rest halved into a ten-bit field: 0 gives -171, which wraps to 0x355
  // in both fields, 342 gives 0, and 346 gives 2.
  GXSetScissorBoxOffset(0, 0);
  GXSetScissorBoxOffset(342, 342);
  GXSetScissorBoxOffset(346, 342);
  EXPECT_THAT(take(), ElementsAre("bp 590d5755", "bp 59000000", "bp 59000002"));
}

TEST_F(GXCull, CullModeExchangesFrontAndBack) {
  for (GXCullMode mode : {GX_CULL_NONE, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_ALL}) {
    sGXData.dirtyState = 0;
    GXSetCullMode(mode);
    const u32 code = (sGXData.genMode >> 14) & 3;
    EXPECT_EQ(code, mode == GX_CULL_FRONT ? 2u : mode == GX_CULL_BACK ? 1u : static_cast<u32>(mode));
    EXPECT_EQ(sGXData.dirtyState, GX_DIRTY_GEN_MODE);
    GXCullMode back;
    GXGetCullMode(&back);
    EXPECT_EQ(back, mode);
  }
  EXPECT_THAT(take_bytes(), IsEmpty());
}

TEST_F(GXCull, CoPlanarAndClipMode) {
  sGXData.dirtyState = 0;
  GXSetCoPlanar(GX_TRUE);
  GXSetClipMode(GX_CLIP_DISABLE);
  // The fe load masks the genMode word after it so that bit 19 alone takes effect. Both go out at
  // once, which is why no dirty bit remains.
  EXPECT_THAT(take(), ElementsAre("bp fe080000", fmt::format("bp {:08x}", sGXData.genMode), "xf 1005 1 00000001"));
  EXPECT_NE(sGXData.genMode & (1u << 19), 0u);
  EXPECT_EQ(sGXData.dirtyState, 0u);
}

TEST_F(GXCull, DisplayListRecordsLoadsAndRestoresTheRecord) {
  alignas(32) u8 list[128];
  std::memset(list, 0xEE, sizeof list);
  const u32 cmode0 = sGXData.cmode0;
  const u32 genMode = sGXData.genMode;
  GXBeginDisplayList(list, sizeof list);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
  EXPECT_NE(sGXData.cmode0, cmode0);
  const u32 listCmode0 = sGXData.cmode0;
  GXSetCullMode(GX_CULL_NONE);
  const u32 listGenMode = sGXData.genMode;
  // Ending the list flushes the pending cull mode into it, so it holds two five-byte loads, padded
  // from 10 to 32 bytes. The record then returns to its values from before the list.
  EXPECT_EQ(GXEndDisplayList(), 32u);
  EXPECT_EQ(sGXData.cmode0, cmode0);
  EXPECT_EQ(sGXData.genMode, genMode);
  EXPECT_EQ(sGXData.inDispList, 0);
  EXPECT_THAT(take_bytes(), IsEmpty());
  EXPECT_THAT(decode(Bytes(list, list + 32)),
              ElementsAre(fmt::format("bp {:08x}", listCmode0), fmt::format("bp {:08x}", listGenMode)));
  EXPECT_THAT(Bytes(list + 32, list + 128), Each(0xEE));
}

TEST_F(GXCull, DisplayListPadsToThirtyTwoWithinTheBuffer) {
  alignas(32) u8 list[128];
  std::memset(list, 0xEE, sizeof list);
  GXBeginDisplayList(list, sizeof list);
  for (int i = 0; i < 14; ++i) GXSetScissorBoxOffset(0, 0);  // 14 x 5 = 70 bytes
  EXPECT_EQ(GXEndDisplayList(), 96u);
  EXPECT_THAT(Bytes(list + 70, list + 96), Each(0));
  EXPECT_THAT(Bytes(list + 96, list + 128), Each(0xEE));
}

// A buffer whose size is not a multiple of 32 is never reported larger than it is, so a
// later call of the list never reads past it.
TEST_F(GXCull, DisplayListSizeNeverExceedsItsBuffer) {
  struct Case {
    u32 size;
    int loads;
    u32 expected;
  };
  // The size is rounded up to 32, then capped at the buffer: 7 loads are 35 bytes, which would
  // round to 64 but report 40, while 3 loads are 15 bytes and report 32. In the 10-byte buffer the
  // third load has no room.
  for (const Case c : {Case{40, 7, 40}, Case{40, 3, 32}, Case{50, 10, 50}, Case{10, 3, 10}}) {
    std::vector<u8> list(c.size + 16, 0xEE);
    GXBeginDisplayList(list.data(), c.size);
    for (int i = 0; i < c.loads; ++i) GXSetScissorBoxOffset(0, 0);
    EXPECT_EQ(GXEndDisplayList(), c.expected) << c.size << " " << c.loads;
    EXPECT_THAT(Bytes(list.begin() + c.size, list.end()), Each(0xEE)) << c.size;
  }
}

TEST_F(GXCull, CallCopiesTheListAndHandsItOver) {
  alignas(32) u8 list[32] = {};
  for (int i = 0; i < 6; ++i) {
    const u8 load[5] = {0x61, 0x59, 0x0D, 0x57, 0x55};
    std::memcpy(list + 5 * i, load, 5);
  }
  fifo::begin_frame();
  sGXData.bpSent = 1;
  GXCallDisplayList(list, sizeof list);
  // The called bytes may end in any register load, so the record of the last BP write is reset.
  EXPECT_EQ(sGXData.bpSent, 0);
  fifo::drain();
  EXPECT_THAT(handler.log(),
              ElementsAre("bp 590d5755", "bp 590d5755", "bp 590d5755", "bp 590d5755", "bp 590d5755", "bp 590d5755"));
}

TEST_F(GXCull, CallInsideAListCopiesOnlyWhenItFits) {
  alignas(32) u8 inner[32] = {0x61, 0x59, 0, 0, 0};
  alignas(32) u8 outer[48] = {};
  GXBeginDisplayList(outer, sizeof outer);
  GXCallDisplayList(inner, sizeof inner);
  GXCallDisplayList(inner, sizeof inner);  // 16 bytes left: dropped whole
  EXPECT_EQ(GXEndDisplayList(), 32u);
  EXPECT_THAT(Bytes(outer, outer + 32), ElementsAreArray(inner));
}

TEST_F(GXCull, ReleaseCallsWriteOnceAndForgetTheId) {
  GXTexObj tex{};
  GXTexObj_* texView = reinterpret_cast<GXTexObj_*>(&tex);
  texView->texObjId = 0x1234;
  GXDestroyTexObj(&tex);
  GXDestroyTexObj(&tex);
  // The first call clears the id, so the second finds 0 and writes nothing; a null copy address is
  // skipped as well.
  EXPECT_EQ(texView->texObjId, 0u);
  GXTlutObj tlut{};
  GXTlutObj_* tlutView = reinterpret_cast<GXTlutObj_*>(&tlut);
  tlutView->tlutObjId = 7;
  GXDestroyTlutObj(&tlut);
  GXDestroyCopyTex(nullptr);
  GXDestroyCopyTex(reinterpret_cast<void*>(uintptr_t{0x1122334455667788}));
  EXPECT_THAT(take(), ElementsAre("sub 0032 00 00 12 34", "sub 0033 00 00 00 07", "sub 0034 11 22 33 44 55 66 77 88"));
}

TEST_F(GXCull, TextureObjectGetters) {
  GXTexObj tex{};
  auto* t = reinterpret_cast<GXTexObj_*>(&tex);
  t->image0 = 0x000FFC00;  // width - 1 = 0, height - 1 = 0x3FF
  t->mFormat = 0xFFFFFFFF;
  t->mode0 = GX_MIRROR | GX_REPEAT << 2;
  t->flags = 1;
  EXPECT_EQ(GXGetTexObjWidth(&tex), 1);
  EXPECT_EQ(GXGetTexObjHeight(&tex), 1024);
  EXPECT_EQ(GXGetTexObjFmt(&tex), 0);
  EXPECT_EQ(GXGetTexObjWrapS(&tex), GX_MIRROR);
  EXPECT_EQ(GXGetTexObjWrapT(&tex), GX_REPEAT);
  EXPECT_EQ(GXGetTexObjMipMap(&tex), 1);
  // With image0 all ones the size comes from mWidth and mHeight, still 0 here; decoded as usual,
  // the low ten bits would give 1024.
  t->image0 = 0xFFFFFFFF;
  EXPECT_EQ(GXGetTexObjWidth(&tex), 0);
  t->mWidth = 300;
  t->mHeight = 200;
  t->mFormat = GX_TF_CMPR;
  void* data;
  u16 w, h;
  GXTexFmt fmt;
  GXTexWrapMode s, tw;
  u8 mip;
  GXGetTexObjAll(&tex, &data, &w, &h, &fmt, &s, &tw, &mip);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(fmt, GX_TF_CMPR);
}

}  // namespace
}  // namespace gxapi_test
