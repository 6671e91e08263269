// The wipes and the fluid field against the recording drawing layer (effect_fakes.cpp),
// on an engine heap of their own.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/fade_effect.h"
#include "effect/fade_fluid.h"
#include "effect_fakes.h"
#include "kx/kx_mem.h"
#include "pc_lowmem.h"

namespace {

using effecttest::g;

class Wipe : public testing::Test {
 protected:
  void SetUp() override {
    static uint8_t* const area = static_cast<uint8_t*>(pc_lowmem_alloc(kHeapBytes));
    ASSERT_NE(area, nullptr);
    KXmemInit(0, area, area + kHeapBytes);
    g = effecttest::Recorder{};
    fadeInit();
  }
  void TearDown() override { fadeFluidQuit(); }
  static constexpr size_t kHeapBytes = 1u << 20;
};

TEST_F(Wipe, HorizontalSlideReachesItsTargetAfterAbout427Calls) {
  g.randoms = {1};  // not reversed
  fadeSetEX(9, fadeEffectHookFunction_yoko_Init, 1, 1.0f, 10.0f);
  EXPECT_EQ(g.capturesBegun, 1);  // the snapshot
  EXPECT_EQ(_fadeWork.mode, 4);  // untimed: the colour fade's progress stays 0
  int calls = 0;
  while (_fadeCameraWork.value < 42.66f && calls < 1000) {
    fadeDaemon();
    ++calls;
  }
  EXPECT_NEAR(calls, 427, 2);
  EXPECT_FLOAT_EQ(_fadeCameraWork.step, 0.1f);
  EXPECT_NEAR(_fadeCameraWork.target, 42.6667f, 0.001f);
  EXPECT_EQ(_fadeCameraWork.unk0C, 2);
  EXPECT_EQ(g.captures, 1);  // the texture follows the live screen
  // Three picture quads a frame; the second slides along x by the value.
  const std::vector<effecttest::Draw> strips = effecttest::draws_of(4);
  ASSERT_GE(strips.size(), 3u);
  const effecttest::Draw& second = strips[strips.size() - 2];
  EXPECT_NEAR(second.translateX, 320.0f + _fadeCameraWork.value, 0.2f);
  EXPECT_EQ(second.vertices[0].a, 153);  // blend 0.4
  // Past the target it stays there.
  for (int i = 0; i < 10; ++i) fadeDaemon();
  EXPECT_FLOAT_EQ(_fadeCameraWork.value, _fadeCameraWork.target);
}

TEST_F(Wipe, VerticalSlideCanTurn) {
  g.randoms = {0};  // reversed: up instead of down
  fadeSetEX(9, fadeEffectHookFunction_tate_Init, 1, 1.0f, 10.0f);
  for (int i = 0; i < 5; ++i) fadeDaemon();
  EXPECT_EQ(_fadeCameraWork.unk0C, 4);
  EXPECT_LT(_fadeCameraWork.value, 0.0f);
  const effecttest::Draw& second = effecttest::draws_of(4)[effecttest::draws_of(4).size() - 2];
  EXPECT_NEAR(second.translateY, 240.0f + _fadeCameraWork.value, 0.01f);
}

TEST_F(Wipe, WithoutASnapshotPictureWipesDrawNothing) {
  fadeSetEX(9, fadeEffectHookFunction_yoko_Init, 0, 1.0f, 1.0f);
  for (int i = 0; i < 5; ++i) fadeDaemon();
  EXPECT_TRUE(g.draws.empty());
}

// Three picture quads a frame and, with a vertex descriptor, the masked window: a square
// growing from 256 by 1/150 a frame whose second coordinates cover the screen under it; the
// last call frees the descriptor and draws no window.
TEST_F(Wipe, TheTrainerWipeShowsTheScreenThroughAGrowingMaskedSquare) {
  for (bool descriptor : {true, false}) {
    g = effecttest::Recorder{};
    g.noDescriptors = !descriptor;
    static u8 picture[64];
    auto* texture = reinterpret_cast<KXtextureHandle*>(picture);
    _fadeEffectFirstFrame = 1;
    for (int frame = 1; frame <= 75; ++frame) fadeEffectHookFunction_trainer(1, 0.5f, 1.0f, 0.0f, 1.0f, texture);
    const std::vector<effecttest::Draw> strips = effecttest::draws_of(4);
    ASSERT_EQ(strips.size(), descriptor ? 75u * 4 : 75u * 3) << descriptor;
    EXPECT_EQ(g.descriptorsTaken, descriptor ? 1 : 0);
    if (descriptor) {
      const effecttest::Draw& square = strips.back();  // frame 75: scale 1.5
      ASSERT_EQ(square.vertices.size(), 4u);
      EXPECT_FLOAT_EQ(square.vertices[0].x, 320.0f - 192.0f);
      EXPECT_FLOAT_EQ(square.vertices[3].y, 240.0f + 192.0f);
      EXPECT_FLOAT_EQ(square.vertices[0].s1, 128.0f / 640.0f);
      EXPECT_FLOAT_EQ(square.vertices[0].t1, 48.0f / 480.0f);
      EXPECT_FLOAT_EQ(square.vertices[3].s1, 512.0f / 640.0f);
      EXPECT_FLOAT_EQ(square.vertices[3].t1, 432.0f / 480.0f);
      EXPECT_EQ(square.vertices[0].a, 127);  // (1 - 0.5) x 255
      EXPECT_EQ(g.stageCounts.back(), 1);  // back to one stage
    }
    const size_t before = effecttest::draws_of(4).size();
    fadeEffectHookFunction_trainer(0, 1.0f, 1.0f, 0.0f, 1.0f, texture);  // the last call
    EXPECT_EQ(effecttest::draws_of(4).size(), before + 3);
    EXPECT_EQ(g.descriptorsFreed, descriptor ? 1 : 0);
  }
}

TEST_F(Wipe, BallsRollToTheirStops) {
  fadeSetEX(9, fadeEffectHookFunction_ball_Init, 1, 1.0f, 100.0f);
  ASSERT_EQ(_fadeWork.hook, fadeEffectHookFunction_ball);
  for (int i = 0; i < 200; ++i) fadeDaemon();
  EXPECT_FLOAT_EQ(_fadeCameraWork.value, 16.0f);
  EXPECT_FLOAT_EQ(_fadeTrailWork[0].points[0].x, 896.0f);
  EXPECT_FLOAT_EQ(_fadeTrailWork[1].points[0].x, -256.0f);
  // The trail catches up four frames at a time: after 200 frames all are at the stop.
  EXPECT_FLOAT_EQ(_fadeTrailWork[0].points[11].x, 896.0f);
  EXPECT_EQ(_fadeTrailWork[0].points[11].alpha, 255 - 21 * 11);
  EXPECT_GE(_fadeTrailWork[0].points[0].angle, 0.0f);
  EXPECT_LT(_fadeTrailWork[0].points[0].angle, 360.0f);
  // The ball wipe is tagged for frame smoothing.
  ASSERT_GE(g.tags.size(), 2u);
  EXPECT_EQ(g.tags[0], "30000 0 3 0");
  EXPECT_EQ(g.tags[1], "0 0 0 0");
}

TEST_F(Wipe, TrailFollowsEveryFourthFrame) {
  fadeSetEX(9, fadeEffectHookFunction_ball_Init, 1, 1.0f, 100.0f);
  for (int i = 0; i < 3; ++i) fadeDaemon();
  EXPECT_FLOAT_EQ(_fadeTrailWork[0].points[1].x, -128.0f);  // not moved yet
  // After three frames the head is at -128 + 4/3 + 8/3 + 4 = -120; on the fourth the point
  // behind takes that place before the head rolls on by 16/3.
  fadeDaemon();
  EXPECT_NEAR(_fadeTrailWork[0].points[1].x, -120.0f, 1e-4f);
  EXPECT_NEAR(_fadeTrailWork[0].points[0].x, -120.0f + 16.0f / 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(_fadeTrailWork[0].points[2].x, -128.0f);
}

TEST_F(Wipe, PoisonFlashPeaksAndEnds) {
  fadeEffectDokuStart();
  std::vector<int> alphas;
  for (int f = 1; f <= 40 && _fadeWork.hook != nullptr; ++f) {
    const size_t before = g.draws.size();
    fadeDaemon();
    ASSERT_EQ(g.draws.size(), before + 1);
    const effecttest::Vertex& v = g.draws.back().vertices[0];
    EXPECT_EQ(v.r, 31);
    EXPECT_EQ(v.g, 8);
    alphas.push_back(v.a);
  }
  // Brightest from 0.125 s to 0.25 s of its half second (frames 8 to 15 at 60 Hz), gone at 0.5 s.
  // (The frames' seconds add up in floats: the edges may land a frame either way.)
  ASSERT_GE(alphas.size(), 30u);
  ASSERT_LE(alphas.size(), 31u);
  EXPECT_LT(alphas[6], 255);
  for (int f = 8; f <= 14; ++f) EXPECT_EQ(alphas[f - 1], 255) << f;
  EXPECT_GE(alphas[14], 254);
  EXPECT_LT(alphas[16], 255);
  EXPECT_EQ(alphas.back(), 0);
  EXPECT_EQ(_fadeWork.mode, 0);
  EXPECT_EQ(_fadeWork.pending, 0);
  EXPECT_EQ(_fadeWork.hook, nullptr);
}

TEST_F(Wipe, FadeOutThenInShowsTheFrozenScreen) {
  fadeSetEX(2, fadeEffectHookFunction_fadeout_in_Init, 1, 0.5f, 0.25f);
  fadeDaemon();
  // The wipe's black quad and picture, then the fade's own colour quad.
  ASSERT_GE(g.draws.size(), 2u);
  EXPECT_EQ(g.draws[0].primitive, 7);
  EXPECT_EQ(g.draws[1].primitive, 4);
}

// ---- The fluid field ---------------------------------------------------------------------

TEST_F(Wipe, FluidWeightsAndStableSpeed) {
  ASSERT_TRUE(fadeFluidInit(40, 30, 1.0f, 1.0f, 0.7f, 0.001f));
  EXPECT_TRUE(g.log.empty());  // 0.7 is below 0.7073
  EXPECT_NEAR(_fadeFluidWork.accel, 0.03998f, 1e-5f);
  EXPECT_NEAR(_fadeFluidWork.damping, -0.99900f, 1e-5f);
  EXPECT_NEAR(_fadeFluidWork.neighbor, 0.48975f, 1e-5f);
  EXPECT_FLOAT_EQ(_fadeFluidWork.xScale, 16.0f);
  fadeFluidQuit();
  ASSERT_TRUE(fadeFluidInit(40, 30, 1.0f, 1.0f, 0.71f, 0.001f));
  ASSERT_EQ(g.log.size(), 1u);  // above the bound: lowered with a warning
  EXPECT_NEAR(_fadeFluidWork.limit, 0.5f * std::sqrt(2.001f), 1e-5f);
}

TEST_F(Wipe, CornerShockStaysInsideAndBordersKeepTheirHeights) {
  ASSERT_TRUE(fadeFluidInit(40, 30, 1.0f, 1.0f, 0.7f, 0.001f));
  const FadeFluidPoint corner{0.0f, 0.0f, 0.0f};
  fadeFluidSetShock(&corner, 4.0f);
  const FadeFluidPoint* page = _fadeFluidWork.heightPage[_fadeFluidSw];
  EXPECT_FLOAT_EQ(page[0].z, -4.0f);
  EXPECT_FLOAT_EQ(page[1].z, -2.0f);
  EXPECT_FLOAT_EQ(page[41].z, -2.0f);
  EXPECT_FLOAT_EQ(page[42].z, -2.0f);
  int touched = 0;
  for (u32 i = 0; i < 41 * 31; ++i) touched += page[i].z != 0.0f;
  EXPECT_EQ(touched, 4);
  for (int step = 0; step < 20; ++step) fadeFluidEvaluate();
  page = _fadeFluidWork.heightPage[_fadeFluidSw];
  EXPECT_FLOAT_EQ(page[0].z, -4.0f);
  EXPECT_FLOAT_EQ(page[1].z, -2.0f);
  EXPECT_FLOAT_EQ(page[41].z, -2.0f);
  EXPECT_NE(page[42].z, -2.0f);  // an inner point moves
}

TEST_F(Wipe, BossWipeWithoutHeapRoomDrawsOnlyTheBlackQuad) {
  const u32 freeBefore = KXmemGetFreeTotal();
  g.failAllocsFrom = 3;  // the fourth fluid block cannot be had
  fadeSetEX(9, fadeEffectHookFunction_boss_Init, 1, 1.0f, 1.0f);
  fadeDaemon();
  EXPECT_FALSE(fadeFluidReady());
  int warnings = 0;
  for (const std::string& line : g.log) warnings += line.find("fadeFluidInit") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].primitive, 7);
  EXPECT_EQ(KXmemGetFreeTotal(), freeBefore);  // the blocks it got went back
}

TEST_F(Wipe, BossWipeRipplesThePicture) {
  fadeSetEX(9, fadeEffectHookFunction_boss_Init, 1, 1.0f, 1.0f);
  fadeDaemon();
  ASSERT_TRUE(fadeFluidReady());
  // The black quad, then one strip per cell.
  EXPECT_EQ(effecttest::draws_of(4).size(), 1200u);
  // With normals, under a description of its own that goes back after the frame.
  EXPECT_EQ(g.descriptorsTaken, 1);
  EXPECT_EQ(g.descriptorsFreed, 1);
  fadeEffectDokuStop();  // ends the untimed fade
  fadeDaemon();  // the last call releases the field
  EXPECT_FALSE(fadeFluidReady());
}

}  // namespace
