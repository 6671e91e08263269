// The frame's layers and passes, the end of the frame, screen filters, back frame-buffer
// captures and the sprite environment.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kx/kx_gfx.h"
#include "kx/kx_math.h"
#include "kx/kx_sprite.h"
#include "kx/kx_texture.h"
#include "gfx_test_support.h"
#include "vask/bridge/hooks.h"

namespace {

using gfxtest::calls_named;
using gfxtest::Layer;

class Layers : public Layer {};

// A quad of the given colour recorded in the current layer and blend mode.
void record_quad(u8 red, u16 depth) {
  gfxSetPrimitive(4);
  gfxBegin(4);
  const u16 corners[4][2] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
  for (const auto& c : corners) {
    gfxVtxPos3u16(c[0], c[1], depth);
    gfxVtxColor4u8(0, red, 0, 0, 255);
  }
  gfxEnd();
}

TEST_F(Layers, TheOverlayLayerIsDrawnAfterTheDepthReset) {
  gfxSetFlags(1);
  fn_800D9ED8(1);
  record_quad(1, 100);  // overlay, far away
  fn_800D9ED8(0);
  record_quad(2, 10);  // scene, near
  KXgfxRenderLayer(nullptr, 0);
  KXgfxDrawScene(0xFFFFFFFFu, 0, 1);
  // Order of colours: the scene's quad, the reset quad (alpha 196), then the overlay's.
  std::vector<int> order;
  for (const GxCall& c : calls_named("GXColor4u8")) {
    const int key = int(c.args[0] + c.args[3] * 1000);  // red and alpha
    if (order.empty() || order.back() != key) order.push_back(key);
  }
  const std::vector<int> want = {2 + 255000, 196000, 1 + 255000};
  EXPECT_EQ(order, want);
  // The reset quad covers the screen at depth 29,999.
  bool reset = false;
  for (const GxCall& c : calls_named("GXPosition3u16"))
    if (c.args[0] == 640 && c.args[1] == 480 && c.args[2] == 29999) reset = true;
  EXPECT_TRUE(reset);
  EXPECT_EQ(kxgfxState->requestBufferPos, kxgfxState->requestBuffer);  // the queue was reset
  EXPECT_EQ(kxgfxState->recordMode, 1);
  KXgfxRenderEnd();
}

TEST_F(Layers, DrawFlagsChooseTheGroupsAndTheirReplays) {
  gfxSetFlags(1);
  gfxSetBlendMode(1, 4, 5);
  record_quad(3, 0);  // blended: group 0x2000
  struct Case {
    u32 flags;
    u32 blendedQuads;  // across both layers: the quad is in layer 0
  };
  for (const Case c : {Case{0x10, 0}, Case{0xFFFFFFFFu, 1}}) {
    SCOPED_TRACE(c.flags);
    gfxtest::gx_calls().clear();
    KXgfxRenderLayer(nullptr, 0);
    KXgfxDrawScene(c.flags, 0, 0);
    KXgfxRenderEnd();
    u32 quads = 0;
    for (const GxCall& g : calls_named("GXColor4u8"))
      if (g.args[0] == 3) ++quads;
    EXPECT_EQ(quads, c.blendedQuads * 4);
  }
}

TEST_F(Layers, OverlayColourUpdateDecidesWhetherTheResetWritesColour) {
  for (u8 update : {u8(0), u8(1)}) {
    fn_800D4610(update);
    gfxtest::gx_calls().clear();
    KXgfxRenderLayer(nullptr, 0);
    KXgfxDrawScene(0x10, 0, 1);
    KXgfxRenderEnd();
    // The colour-update setting in effect when the reset quad begins.
    double colourUpdate = -1;
    for (const GxCall& c : gfxtest::gx_calls()) {
      if (c.name == "GXSetColorUpdate") colourUpdate = c.args[0];
      if (c.name == "GXBegin" && c.args[2] == 4) break;
    }
    EXPECT_EQ(colourUpdate, double(update));
  }
}

TEST_F(Layers, ASecondLayerWhileOpenChangesNothingAndTheEndAdvances) {
  KXgfxRenderLayer(nullptr, 1);
  void* target = kxgfxState->frameTarget;
  KXgfxRenderLayer(reinterpret_cast<void*>(0x1234), 1);
  EXPECT_EQ(kxgfxState->frameTarget, target);
  EXPECT_EQ(kxgfxState->frameBegun, 0);
  KXgfxRenderEnd();
  EXPECT_EQ(kxgfxState->frameTarget, KXGFX_NO_FRAME);
  EXPECT_EQ(KXgfxDrawDoneTimeouts(), 0u);
  // With no frame open the swap does nothing; the next layer hands the screen frame out once.
  gfxtest::kpl_calls().clear();
  KXgfxSwapBuffers(0);
  EXPECT_EQ(std::count(gfxtest::kpl_calls().begin(), gfxtest::kpl_calls().end(), "hand out 0"), 0);
  KXgfxRenderLayer(nullptr, 0);
  EXPECT_EQ(std::count(gfxtest::kpl_calls().begin(), gfxtest::kpl_calls().end(), "hand out 0"), 1);
  KXgfxRenderEnd();
}

TEST_F(Layers, ADrawDoneThatNeverComesIsCountedAndTheFrameGoesOn) {
  gfxtest::draw_done_arrives() = false;
  KXgfxRenderLayer(nullptr, 0);
  KXgfxRenderEnd();
  EXPECT_EQ(KXgfxDrawDoneTimeouts(), 1u);
  EXPECT_EQ(kxgfxState->frameTarget, KXGFX_NO_FRAME);
}

TEST_F(Layers, TheEraseColour) {
  const f32 black[4] = {0, 0, 0, 0};
  fn_800D36B4(black);
  EXPECT_EQ(kxgfxState->eraseEnabled, 0);
  const f32 grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  fn_800D36B4(grey);
  EXPECT_EQ(kxgfxState->eraseEnabled, 1);
  EXPECT_EQ(kxgfxState->eraseColor[0], 127);
  EXPECT_EQ(kxgfxState->eraseColor[3], 255);
}

// ---- Filters

TEST_F(Layers, FiltersDrawOneQuadEachInSlotOrder) {
  fn_80168638(8);
  ASSERT_NE(lbl_8047B100, nullptr);
  EXPECT_EQ(lbl_8047B100->drawing, 0);
  const u8 half[4] = {0, 0, 0, 128};
  KXFilter* a = KXfilterCreate(half);
  KXFilter* b = KXfilterCreate(half);
  KXFilter* c = KXfilterCreate(half);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a->index, 1);
  const u8 clear[4] = {0, 0, 0, 0};
  KXfilterSetColor(b, clear);  // slot 2 stops drawing
  EXPECT_EQ(lbl_804526E0.drawingCount, 2);
  KXfilterRelease(lbl_8047B100);
  EXPECT_EQ(KXfilterCreate(clear), lbl_8047B100);  // the freed slot is taken again
}

// The filters' task: with no filter drawing it sets no drawing state and draws nothing;
// otherwise one primitive of four corner points per drawing filter, in place order, each
// point in the filter's own colour index.
TEST_F(Layers, TheFilterTaskDrawsEachDrawingFilterOverTheWholeScreen) {
  fn_80168638(8);
  const u32* const before = kxgfxState->requestBufferPos;
  fn_80168284(0, nullptr);  // filter 0 exists but is clear
  EXPECT_EQ(kxgfxState->requestBufferPos, before) << "nothing was recorded";

  const u8 half[4] = {0, 0, 0, 128};
  const u8 clear[4] = {0, 0, 0, 0};
  KXfilterSetColor(lbl_8047B100, half);  // place 0
  KXFilter* one = KXfilterCreate(half);
  KXFilter* two = KXfilterCreate(half);
  ASSERT_NE(KXfilterCreate(half), nullptr);  // place 3
  KXfilterSetColor(one, clear);
  KXfilterSetColor(two, clear);
  fn_80168284(0, nullptr);
  gfxtest::gx_calls().clear();
  KXgfxRenderLayer(nullptr, 0);
  KXgfxDrawScene(0xFFFFFFFFu, 0, 1);
  const std::vector<GxCall> begins = calls_named("GXBegin");
  std::vector<double> corners, colours;
  for (const GxCall& c : calls_named("GXPosition1x8")) corners.push_back(c.args[0]);
  for (const GxCall& c : calls_named("GXColor1x8")) colours.push_back(c.args[0]);
  KXgfxRenderEnd();
  ASSERT_FALSE(begins.empty());
  EXPECT_EQ(begins.back().args.back(), 8.0);
  EXPECT_EQ(corners, (std::vector<double>{0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(colours, (std::vector<double>{0, 0, 0, 0, 3, 3, 3, 3}));
}

// ---- Back frame-buffer captures

u8 end_at_once(KXtextureHandle*, u32 frame, void* user) {
  static_cast<std::vector<u32>*>(user)->push_back(frame);
  return 0;
}

TEST_F(Layers, ACaptureWhoseCallbackEndsItDeliversFrameZeroOnce) {
  KXtextureInit(4);
  KXtextureHandle* t = KXtextureCreate(64, 64, 68, 0, 0);
  ASSERT_NE(t, nullptr);
  std::vector<u32> frames;
  ASSERT_EQ(KXgfxBeginBackFBCapture(t, end_at_once, &frames), 1);
  EXPECT_EQ(KXgfxBeginBackFBCapture(t, end_at_once, &frames), 0);  // already captured
  KXgfxBackFBDoFrame();
  KXgfxBackFBDoFrame();
  EXPECT_EQ(frames, std::vector<u32>{0});
  EXPECT_EQ(lbl_8047AAE0, 0);
  EXPECT_EQ(calls_named("GXCopyTex").size(), 1u);
  KXtextureHandle* c8 = KXtextureCreate(16, 16, 1, 2, 0);
  EXPECT_EQ(KXgfxBeginBackFBCapture(c8, nullptr, nullptr), 0);  // not a copy format
}

TEST_F(Layers, MovieCaptureHoldsTheFrameStepFixed) {
  KXgfxCaptureMovieStart(5);
  EXPECT_EQ(fn_80175FFC(), 1);
  EXPECT_EQ(kxgfxState->waitRetrace, 0);
  KXgfxCaptureMovieStop();
  EXPECT_EQ(fn_80175FFC(), 0);
  EXPECT_EQ(kxgfxState->waitRetrace, 1);
}

// ---- Sprites

TEST_F(Layers, SpriteRectanglesScissorInsideTheScreen) {
  kxgfxState->recordMode = 2;
  struct Case {
    s16 ox, oy;
    f32 sx, sy;
    s32 x, y, w, h;
    u16 want[4];
  };
  const Case cases[] = {
      {0, 0, 1, 1, 600, 470, 100, 50, {600, 470, 639, 479}},
      {0, 0, 1, 1, -20, -5, 50, 30, {0, 0, 30, 25}},
      {10, 20, 2, 2, 5, 5, 10, 10, {30, 50, 50, 70}},
  };
  for (const Case& c : cases) {
    fn_800FE6D0(c.ox, c.oy);
    fn_800FE6A0(c.sx, c.sy);
    fn_800FE38C(c.x, c.y, c.w, c.h);
    u16 got[4];
    fn_800D9B24(&got[0], &got[1], &got[2], &got[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.want[i]) << c.x << " " << i;
  }
  fn_800FE6D0(0, 0);
  fn_800FE6A0(1, 1);
}

TEST_F(Layers, TheSpriteEnvironmentTellsThePort) {
  static VaskUi2DPiece s_piece;
  static int s_calls = 0;
  s_calls = 0;
  VaskHook_Ui2DDraw = [](const VaskUi2DPiece* p) {
    s_piece = *p;
    ++s_calls;
  };
  fn_800FE6D0(12, -4);
  fn_800FE6A0(2, 2);
  kxgfxState->recordMode = 2;
  spriteSetEnv();
  VaskHook_Ui2DDraw = nullptr;
  EXPECT_EQ(s_calls, 1);
  EXPECT_EQ(s_piece.source, u32(VASK_UI2D_ENV));
  EXPECT_EQ(s_piece.x, 12);
  EXPECT_EQ(s_piece.y, -4);
  EXPECT_EQ(s_piece.recordMode, -1);
  // The perspective's aspect is -(320 / 240).
  const auto proj = calls_named("GXSetProjection");
  ASSERT_EQ(proj.size(), 1u);
  Mtx44 want;
  KXmtx44Perspective(want, 30.0f, -(320.0f / 240.0f), 0.1f, 30000.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(proj[0].args[size_t(i)], double(want[i / 4][i % 4])) << i;
  fn_800FE6D0(0, 0);
  fn_800FE6A0(1, 1);
}

}  // namespace
