// The request buffer: what recording writes, what replay calls, and what happens when the
// buffer is full.
#include <string.h>

#include <gtest/gtest.h>

#include "kx/kx_gfx.h"
#include "gfx_test_support.h"

namespace {

using gfxtest::calls_named;
using gfxtest::Layer;

class Record : public Layer {};

TEST_F(Record, IndirectMatrixCommandSpansTwentySevenWords) {
  static const f32 m[2][3] = {{0.5f, 0.25f, 0.0f}, {-0.5f, 1.0f, 0.125f}};
  fn_800DB900(2, m, -3);
  gfxSetFlags(0x40);
  const u32* buf = kxgfxState->requestBuffer;
  ASSERT_EQ(kxgfxState->requestBufferPos - buf, 27 + 2);
  EXPECT_EQ(buf[0], 91u);
  EXPECT_EQ(buf[1], 2u);
  f32 first;
  memcpy(&first, &buf[2], 4);
  EXPECT_EQ(first, 0.5f);
  EXPECT_EQ(s32(buf[26]), -3);
  EXPECT_EQ(buf[27], 40u);
  EXPECT_EQ(buf[28], 0x40u);
  // Replay reads the next command from the 28th word.
  gfxtest::Layer::replay(0, 0x10);
  EXPECT_EQ(lbl_80400B28.indMtx[1].scaleExp, -3);
  EXPECT_EQ(lbl_80400B28.indMtx[1].m[1][2], 0.125f);
  EXPECT_EQ(kxgfxState->flags & 0x40, 0x40u);
}

struct IndirectCase {
  u32 code;
  u32 words[10];
};

TEST_F(Record, IndirectStageCommandsReplayTheRecordedCall) {
  const IndirectCase cases[] = {
      {82, {3, 1, 2, 1, 2, 3, 4, 1, 0, 2}},
      {84, {5, 2, 64, 32, 16, 8, 1, 3, 2, 1}},
  };
  for (const IndirectCase& c : cases) {
    SCOPED_TRACE(c.code);
    memset(&lbl_80400B28, 0, sizeof lbl_80400B28);
    gfxResetRequests();
    const u32* w = c.words;
    if (c.code == 82)
      fn_800DBD70(u8(w[0]), u8(w[1]), u8(w[2]), u8(w[3]), u8(w[4]), u8(w[5]), u8(w[6]), u8(w[7]), u8(w[8]), u8(w[9]));
    else
      fn_800DBBFC(u8(w[0]), u8(w[1]), u16(w[2]), u16(w[3]), u16(w[4]), u16(w[5]), u8(w[6]), u8(w[7]), u8(w[8]),
                  u8(w[9]));
    const u32* buf = kxgfxState->requestBuffer;
    ASSERT_EQ(kxgfxState->requestBufferPos - buf, 11);
    EXPECT_EQ(buf[0], c.code);
    for (u32 i = 0; i < 10; ++i) EXPECT_EQ(buf[1 + i], w[i]) << "word " << i;
    EXPECT_EQ(lbl_80400B28.indEnable[w[0]], 0);  // recording only
    Layer::replay(0, 0x10);
    const KXTevInd& ind = lbl_80400B28.ind[w[0]];
    EXPECT_EQ(lbl_80400B28.indEnable[w[0]], 1);
    EXPECT_EQ(ind.indStage, w[1]);
    if (c.code == 82) {
      EXPECT_EQ(ind.type, 0);
      const u8 got[8] = {ind.format, ind.biasSel, ind.mtxSel, ind.wrapS,
                         ind.wrapT,  ind.addPrev, ind.utcLod, ind.alphaSel};
      for (u32 i = 0; i < 8; ++i) EXPECT_EQ(got[i], w[2 + i]) << "argument " << 2 + i;
    } else {
      EXPECT_EQ(ind.type, 2);
      const u32 got[8] = {ind.tileSizeS, ind.tileSizeT, ind.tileSpacingS, ind.tileSpacingT,
                          ind.format,    ind.mtxSel,    ind.biasSel,      ind.alphaSel};
      for (u32 i = 0; i < 8; ++i) EXPECT_EQ(got[i], w[2 + i]) << "argument " << 2 + i;
    }
  }
}

TEST_F(Record, GetMatrixWritesAtEachReplayNotWhenRecorded) {
  static Mtx dst;  // a console address: static storage of the non-PIE test program
  memset(dst, 0, sizeof dst);
  static const Mtx m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  gfxSetMatrix(3, m);
  gfxGetMatrix(3, dst);
  EXPECT_EQ(dst[0][0], 0.0f);
  Layer::replay(0, 0x10);
  EXPECT_EQ(dst[2][3], 12.0f);
  dst[2][3] = 0.0f;
  Layer::replay(1, 0x2000);
  EXPECT_EQ(dst[2][3], 12.0f);
}

TEST_F(Record, TheBufferIsKeptAcrossPassesAndPrimitivesMatchTheirPass) {
  gfxSetBlendMode(0, 0, 0);
  gfxSetPrimitive(6);
  gfxBegin(4);
  const u16 corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const auto& c : corners) {
    gfxVtxPos3u16(c[0], c[1], 0);
    gfxVtxColor4u8(0, 255, 0, 0, 255);
  }
  gfxEnd();
  // Draw group 0x10 (no blending) in layer 0: drawn in both replays of that pass.
  Layer::replay(0, 0x10);
  Layer::replay(0, 0x10);
  EXPECT_EQ(calls_named("GXBegin").size(), 2u);
  EXPECT_EQ(calls_named("GXPosition3u16").size(), 8u);
  gfxtest::gx_calls().clear();
  Layer::replay(0, 0x2000);
  Layer::replay(1, 0x10);
  EXPECT_TRUE(calls_named("GXBegin").empty());
  EXPECT_TRUE(calls_named("GXPosition3u16").empty());
}

TEST_F(Record, AFullBufferCutsThePrimitiveBackToItsBegin) {
  // A fresh buffer of 40 words.
  kxgfxState->requestBuffer = nullptr;
  gfxAllocRequestBuffer(160);
  ASSERT_NE(kxgfxState->requestBuffer, nullptr);
  gfxSetFlags(1);  // 2 words
  gfxSetPrimitive(4);  // 2 words
  gfxBegin(8);  // 2 words: the primitive opens at word 4
  u32 accepted = 0;
  for (u16 i = 0; i < 8; ++i) {  // 4 + 6 words a vertex: three fit in the 34 left (one kept for the end)
    gfxVtxPos3u16(i, i, 0);
    gfxVtxColor4u8(0, 1, 2, 3, 4);
    if (!gfxRequestsOverflowed()) ++accepted;
  }
  gfxEnd();
  EXPECT_EQ(accepted, 3u);
  EXPECT_TRUE(gfxRequestsOverflowed());
  EXPECT_EQ(kxgfxState->requestBufferPos - kxgfxState->requestBuffer, 4);
  // After the dropped primitive, commands that fit are taken again.
  gfxSetFlags(2);
  EXPECT_EQ(kxgfxState->requestBufferPos - kxgfxState->requestBuffer, 6);
  Layer::replay(0, 0x10);
  EXPECT_TRUE(calls_named("GXBegin").empty());
  EXPECT_TRUE(calls_named("GXPosition3u16").empty());
  EXPECT_EQ(kxgfxState->flags & 3, 3u);
  // A primitive that fits is recorded whole, and the end always has its word.
  gfxResetRequests();
  EXPECT_FALSE(gfxRequestsOverflowed());
  gfxBegin(1);
  gfxVtxPos3u16(1, 2, 3);
  gfxEnd();
  Layer::replay(0, 0x10);
  EXPECT_EQ(calls_named("GXBegin").size(), 1u);
  EXPECT_EQ(calls_named("GXEnd").size(), 1u);
}

TEST_F(Record, UnknownCodesAreSkippedAsOneWord) {
  u32* buf = kxgfxState->requestBuffer;
  buf[0] = 0;
  buf[1] = 100;
  buf[2] = 200;
  buf[3] = 40;
  buf[4] = 8;
  kxgfxState->requestBufferPos = buf + 5;
  Layer::replay(0, 0x10);
  EXPECT_EQ(kxgfxState->flags & 8, 8u);
}

}  // namespace
