// Warp draws matched by their camera and order, and menu models that change every second
// step blended half a change per step (standing half way at fraction 1 the step they change).
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "smooth_fixture.hpp"

namespace warp_two_step_test {
namespace {

using namespace smooth_fixture;
// The fixture's matrix, not the console SDK's of the same name.
using smooth_fixture::Mtx;

class TwoStep : public SmoothTest {
 protected:
  // A model drawn into another pass (a menu's), standing at x in each of three steps.
  static uint32_t menu_step(Step& s, double x, bool alsoOnScreen = false, bool draw = true) {
    s.camera(9, turned_view(0, {0, 0, 5}), perspective(), nullptr, 1);
    if (alsoOnScreen) {
      s.camera(1, turned_view(0));
      s.model(1, 2, 2, 0x70, translate({0, 0, -10}));
    }
    return draw ? s.model(0, 1, 1, 0x70, translate({x, 0, -10})) : 0;
  }
  // A negative model means the block has no plan. Otherwise the blend runs at f * fScale + fBias,
  // so 0.5 and 0 cover the first half of a change, 0.5 and 0.5 the second.
  struct Outcome {
    int32_t model;
    double fScale, fBias;
  };
  static Outcome three(double x0, double x1, double x2, bool alsoOnScreen = false, bool drawTwoBack = true) {
    // One test calls this repeatedly, so the planner starts afresh for each trio of steps.
    sc::reset_for_tests();
    Step s0, s1, s2;
    menu_step(s0, x0, alsoOnScreen, drawTwoBack);
    menu_step(s1, x1, alsoOnScreen);
    const uint32_t i = menu_step(s2, x2, alsoOnScreen);
    plan(s1, s0);
    // The last argument hands over the step two back, without which a held model could not be told
    // from one that is between changes.
    plan(s2, s1, true, 1, &s0);
    const int32_t m = sc::state().blockModel.at(i);
    if (m < 0) return {m, 0, 0};
    return {m, sc::state().models[size_t(m)].fScale, sc::state().models[size_t(m)].fBias};
  }
};

TEST_F(TwoStep, AModelThatChangesEverySecondStepMovesHalfWayInEach) {
  Outcome o = three(0, 0, 2);
  ASSERT_GE(o.model, 0);
  EXPECT_EQ(o.fScale, 0.5);
  EXPECT_EQ(o.fBias, 0.0);
  EXPECT_TRUE(sc::two_step_at_one());
  EXPECT_EQ(sc::stats().twoStepModels, 1u);
  EXPECT_EQ(sc::stats().twoStepBlocks, 1u);

  o = three(0, 2, 2);
  ASSERT_GE(o.model, 0);
  EXPECT_EQ(o.fBias, 0.5) << "held after a change: the second half";
  // At fraction 1 the second half gives 0.5 + 0.5 = 1, the step as it stands, so nothing has to be
  // drawn again.
  EXPECT_FALSE(sc::two_step_at_one());
}

TEST_F(TwoStep, AtFractionOneOnlyTheFirstHalfIsWritten) {
  Step s0, s1, s2;
  menu_step(s0, 0);
  menu_step(s1, 0);
  const uint32_t i = menu_step(s2, 2);
  s2.camera(1, turned_view(5));  // a screen camera that moves is not re-aimed at 1
  s1.camera(1, turned_view(0));
  const uint32_t onScreen = s2.block(1);
  plan(s1, s0);
  plan(s2, s1, true, 1, &s0);
  ASSERT_TRUE(sc::two_step_at_one());
  // At 1 just the menu model is written: its block gets a copy, while the block on the moving
  // screen camera has none, shown by -1.
  ASSERT_EQ(sc::prepare(s2.packet, 1.0f), 1u);
  EXPECT_EQ(copy_of(s2.b(onScreen).uniformOffset), -1);
  const Mtx m = copy_mtx(uint32_t(copy_of(s2.b(i).uniformOffset)), 16 + 64);
  EXPECT_FLOAT_EQ(m[3], 1.0f) << "half way at the step's end";
  // Now both blocks are written. The model is at a quarter of its change, 0.5 * 0.5, so x is 2 *
  // 0.25 = 0.5.
  ASSERT_EQ(sc::prepare(s2.packet, 0.5f), 2u);
  EXPECT_FLOAT_EQ(copy_mtx(uint32_t(copy_of(s2.b(i).uniformOffset)), 16 + 64)[3], 0.5f);
}

TEST_F(TwoStep, ModelsThatAreNotTwoStepKeepTheirPlan) {
  struct Case {
    const char* what;
    double x0, x1, x2;
    bool alsoOnScreen, drawTwoBack;
  };
  const Case cases[] = {
      {"changed in both steps", 0, 1, 2, false, true},
      {"also drawn in the screen pass", 0, 0, 2, true, true},
      {"missing two steps back", 0, 0, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = three(c.x0, c.x1, c.x2, c.alsoOnScreen, c.drawTwoBack);
    ASSERT_GE(o.model, 0) << "the ordinary plan of the piece";
    // A scale of 1 is the ordinary blend, which completes the change within one step.
    EXPECT_EQ(o.fScale, 1.0);
    EXPECT_FALSE(sc::two_step_at_one());
    EXPECT_EQ(sc::stats().twoStepModels, 0u);
  }
}

class Warp : public SmoothTest {
 protected:
  static constexpr uint32_t kInd = 16 + 1504;
  static uint32_t warp(Step& s, double x, float texOffset, float ind) {
    // The camera is added with the first draw and shared by later ones, so draws in a step differ
    // by their order alone.
    if (s.packet.vaskCameras.empty()) s.camera(1, look({0, 0, 10}, {0, 0, 0}));
    const uint32_t i = s.block(0, kInd + 96);
    VaskSmoothBlock& b = s.b(i);
    b.indStages = 1, b.indAt = kInd, b.piece2dSlot = 0, b.texUvMtxMask = 1;
    s.set_pos(i, 0, translate({x, 0, -10}));
    Mtx t = identity();
    t[3] = texOffset;
    s.set_tex(i, 0, t);
    // Fills the 96 bytes reserved behind kInd: 24 floats of 4 bytes.
    for (int k = 0; k < 24; ++k) s.set_float(i, kInd + 4 * k, ind);
    return i;
  }
};

TEST_F(Warp, WarpDrawsMatchInOrderOnTheirCamera) {
  Step before, now;
  // These draws carry no model tag, so order is what pairs them. The x positions 0 and 5 lie far
  // enough apart to show a swapped pair.
  warp(before, 0, 0.0f, 0.1f);
  warp(before, 5, 0.0f, 0.1f);
  const uint32_t first = warp(now, 0.2, 0.1f, 0.2f);
  const uint32_t second = warp(now, 5.2, 0.6f, 0.2f);
  plan(now, before);
  ASSERT_GE(sc::state().blockModel.at(first), 0);
  ASSERT_GE(sc::state().blockModel.at(second), 0);
  const sc::ModelBlend& a = sc::state().models[size_t(sc::state().blockModel[first])];
  const sc::ModelBlend& b = sc::state().models[size_t(sc::state().blockModel[second])];
  EXPECT_EQ(a.fromPos[0], translate({0, 0, -10}));
  EXPECT_EQ(b.fromPos[0], translate({5, 0, -10})) << "the second draw pairs with the second";
  EXPECT_EQ(a.uvMtxMask, 1u);
  EXPECT_EQ(b.uvMtxMask, 0u) << "a texture offset that moved 0.6 is not blended";
  EXPECT_TRUE(a.indBlend);
  EXPECT_TRUE(b.indBlend);
  EXPECT_EQ(a.fromInd[0], 0.1f);

  ASSERT_EQ(sc::prepare(now.packet, 0.5f), 2u);
  const uint32_t copy = uint32_t(copy_of(now.b(first).uniformOffset));
  EXPECT_NEAR(copy_float(copy, kInd), 0.15f, 1e-7);
  // The byte offset 12 reaches the fourth float, the t[3] set in warp(). It goes from 0 to 0.1, so
  // half way it is 0.05; the indirect values go from 0.1 to 0.2 and give 0.15.
  EXPECT_NEAR(copy_float(copy, 16 + 544 + 12), 0.05f, 1e-7);
}

TEST_F(Warp, TheSwitchesTurnWarpDrawsOff) {
  for (auto [name, value] : {std::pair{"VASK_SMOOTH_CAPTURE", "0"}, std::pair{"VASK_SMOOTH_TEST_NOWARP", "1"}}) {
    SCOPED_TRACE(name);
    // Declared inside the loop so that the switches are tried one at a time, and set before the
    // planner is reset and the steps are planned.
    vasktest::ScopedEnv env;
    env.set(name, value);
    sc::reset_for_tests();
    Step before, now;
    warp(before, 0, 0.0f, 0.1f);
    const uint32_t i = warp(now, 0.2, 0.1f, 0.2f);
    plan(now, before);
    EXPECT_EQ(sc::state().blockModel.at(i), -1);
  }
}

}  // namespace
}  // namespace warp_two_step_test
