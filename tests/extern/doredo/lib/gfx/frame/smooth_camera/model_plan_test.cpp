// Model pieces between two steps: matching by joint, shape, pass and occurrence, the rigid
// piece that borrows its joint's slot, the jump that snaps a whole model, the model depth,
// cut cameras holding models, pieces of other passes, and the lock of a model that moves
// with its camera.
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "smooth_fixture.hpp"

namespace model_plan_test {
namespace {

using namespace smooth_fixture;

class ModelPlan : public SmoothTest {
 protected:
  // Both steps under one unmoving camera (its cut is Unchanged: models may blend).
  Step a, b;
  uint32_t ca = 0, cb = 0;
  void SetUp() override {
    SmoothTest::SetUp();
    ca = a.camera(1, look({0, 0, 10}, {0, 0, 0}));
    cb = b.camera(1, look({0, 0, 10}, {0, 0, 0}));
  }
  int32_t model_of(uint32_t block) { return sc::state().blockModel.at(block); }
  const sc::ModelBlend& blend_of(uint32_t block) { return sc::state().models.at(size_t(model_of(block))); }
};

TEST_F(ModelPlan, DrawsOfOneShapeMatchTheirOwnOccurrence) {
  a.model(ca, 0x10, 0x20, 0x30, translate({0, 0, -10}), 1, 0);
  a.model(ca, 0x10, 0x20, 0x30, translate({1, 0, -10}), 1, 1);
  const uint32_t second = b.model(cb, 0x10, 0x20, 0x30, translate({1.2, 0, -10}), 1, 1);
  const uint32_t first = b.model(cb, 0x10, 0x20, 0x30, translate({0.1, 0, -10}), 1, 0);
  plan(b, a);
  ASSERT_GE(model_of(first), 0);
  ASSERT_GE(model_of(second), 0);
  EXPECT_EQ(blend_of(first).fromPos[0], translate({0, 0, -10}));
  EXPECT_EQ(blend_of(second).fromPos[0], translate({1, 0, -10}));
  EXPECT_EQ(blend_of(first).mask, 1u);
  const sc::Stats s = sc::stats();
  EXPECT_EQ(s.modelTagged, 2u);
  EXPECT_EQ(s.modelMatched, 2u);
  EXPECT_EQ(s.modelMoved, 2u);
}

TEST_F(ModelPlan, ARigidPieceNewThisStepBorrowsItsJointsSlot) {
  a.model(ca, 0x10, 0x21, 0x30, translate({0, 0, -10}));
  const uint32_t fresh = b.model(cb, 0x10, 0x22, 0x30, translate({0.5, 0, -10}));  // new shape, same joint
  const uint32_t skinned = b.model(cb, 0x11, 0x23, 0x31, translate({0.5, 0, -10}), 3);
  plan(b, a);
  ASSERT_GE(model_of(fresh), 0);
  EXPECT_EQ(blend_of(fresh).fromPos[0], translate({0, 0, -10}));
  EXPECT_EQ(model_of(skinned), -1) << "only a rigid piece borrows";
  EXPECT_EQ(sc::stats().modelBorrowed, 1u);
}

TEST_F(ModelPlan, OneJumpedPieceSnapsItsWholeModel) {
  // Model 0x30: two rigid pieces at depth 10; one moves 0.5, the other 8 (> 0.75 x 10).
  a.model(ca, 1, 1, 0x30, translate({0, 0, -10}));
  a.model(ca, 2, 2, 0x30, translate({0, 0, -10}));
  a.model(ca, 3, 3, 0x40, translate({0, 0, -10}));
  const uint32_t calm = b.model(cb, 1, 1, 0x30, translate({0.5, 0, -10}));
  const uint32_t jumper = b.model(cb, 2, 2, 0x30, translate({8, 0, -10}));
  const uint32_t other = b.model(cb, 3, 3, 0x40, translate({0.5, 0, -10}));
  plan(b, a);
  EXPECT_EQ(model_of(calm), -1);
  EXPECT_EQ(model_of(jumper), -1);
  EXPECT_GE(model_of(other), 0);
  const sc::Stats s = sc::stats();
  EXPECT_EQ(s.modelSnapped, 2u);
  EXPECT_EQ(s.modelsSnapped, 1u);
  EXPECT_EQ(s.modelMoved, 1u);
}

TEST_F(ModelPlan, TheModelDepthIsTheUpperMiddleOfItsRigidPieces) {
  // Depths 10 and 20: the depth is 20, so a move of 8 (> 7.5, < 15) blends.
  a.model(ca, 1, 1, 0x30, translate({0, 0, -10}));
  a.model(ca, 2, 2, 0x30, translate({0, 0, -20}));
  a.model(ca, 3, 3, 0x30, translate({0, 0, -1}), 3);  // not rigid: not a sample while rigid ones exist
  const uint32_t mover = b.model(cb, 1, 1, 0x30, translate({8, 0, -10}));
  b.model(cb, 2, 2, 0x30, translate({0, 0, -20}));
  b.model(cb, 3, 3, 0x30, translate({0, 0, -1}), 3);
  plan(b, a);
  EXPECT_GE(model_of(mover), 0);
  EXPECT_EQ(sc::stats().modelSnapped, 0u);
}

TEST_F(ModelPlan, APieceNewThisStepSnapsAModelThatWasDrawnBefore) {
  a.model(ca, 1, 1, 0x30, translate({0, 0, -10}), 3);
  const uint32_t kept = b.model(cb, 1, 1, 0x30, translate({0.5, 0, -10}), 3);
  const uint32_t fresh = b.model(cb, 9, 9, 0x30, translate({0, 0, -10}), 3);
  const uint32_t newModel = b.model(cb, 5, 5, 0x50, translate({0, 0, -10}), 3);
  plan(b, a);
  EXPECT_EQ(model_of(kept), -1);
  EXPECT_EQ(model_of(fresh), -1);
  EXPECT_EQ(model_of(newModel), -1);
  EXPECT_EQ(sc::stats().modelSnapped, 2u) << "the new model needs nothing";
  // Without history nothing blends and new pieces snap nothing: the camera is a reset, the
  // pieces are held.
  sc::reset_for_tests();
  plan(b, a, false);
  EXPECT_EQ(sc::stats().modelSnapped, 0u);
  EXPECT_EQ(sc::stats().modelHeld, 1u);
  EXPECT_EQ(model_of(kept), -1);
}

TEST_F(ModelPlan, ACutCameraHoldsItsModelsEverywhere) {
  Step c;
  const uint32_t turned = c.camera(1, look({10, 0, 0}, {0, 0, 0}));  // 90 degrees: a cut
  const uint32_t other = c.camera(2, look({0, 0, 10}, {0, 0, 0}));
  a.camera(2, look({0, 0, 10}, {0, 0, 0}));
  a.model(ca, 1, 1, 0x30, translate({0, 0, -10}));
  a.model(1, 2, 2, 0x30, translate({0, 0, -10}));
  a.model(1, 3, 3, 0x40, translate({0, 0, -10}));
  const uint32_t onCut = c.model(turned, 1, 1, 0x30, translate({0.5, 0, -10}));
  const uint32_t sameModel = c.model(other, 2, 2, 0x30, translate({0.5, 0, -10}));
  const uint32_t free = c.model(other, 3, 3, 0x40, translate({0.5, 0, -10}));
  plan(c, a);
  EXPECT_EQ(sc::state().plan[turned].cut, sc::Cut::Rotation);
  EXPECT_EQ(model_of(onCut), -1);
  EXPECT_EQ(model_of(sameModel), -1) << "planned, then held with its model";
  EXPECT_GE(model_of(free), 0);
  EXPECT_EQ(sc::stats().modelHeld, 2u);
}

TEST_F(ModelPlan, PiecesOfAnotherPassBlendOnlyUnderRigidViews) {
  struct Case {
    const char* what;
    Mtx casterView;
    bool history;
    const char* noCasters;
    bool blends;
  };
  const Case cases[] = {
      {"rigid, moved", turned_view(5, {0, 20, 0}), true, nullptr, true},
      {"scaled and changed", scale_x(1.5, {0, -20, 0}), true, nullptr, false},
      {"the test switch", turned_view(5, {0, 20, 0}), true, "1", false},
      {"no history", turned_view(5, {0, 20, 0}), false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vasktest::ScopedEnv env;
    env.set("VASK_SMOOTH_TEST_NOCASTERS", c.noCasters);
    sc::reset_for_tests();
    Step x, y;
    const uint32_t cx = x.camera(5, turned_view(0, {0, 20, 0}), perspective(), nullptr, 1);
    const uint32_t cy = y.camera(5, c.casterView, perspective(), nullptr, 1);
    x.model(cx, 1, 1, 0x30, translate({0, 0, -10}));
    const uint32_t piece = y.model(cy, 1, 1, 0x30, translate({0.5, 0, -10}));
    plan(y, x, c.history);
    EXPECT_EQ(sc::state().blockModel.at(piece) >= 0, c.blends);
    EXPECT_EQ(sc::stats().modelHeld, c.blends ? 0u : 1u);
  }
}

TEST_F(ModelPlan, AModelMovingWithItsCameraIsLockedToIt) {
  // The camera moves 9 a step, the model 10 (1 relative to the camera) at depth 12. The first
  // pair's eye move of 9 is sudden (a cut); the second one is not.
  Step s[3];
  uint32_t blocks[3];
  for (int i = 0; i < 3; ++i) {
    const double x = 9.0 * i;
    const uint32_t cam = s[i].camera(1, look({x, 0, 0}, {x, 0, -1}));
    // The model's world place is (10 i, 0, -12); in the view it stands at (10 i - x, 0, -12).
    blocks[i] = s[i].model(cam, 1, 1, 0x30, translate({10.0 * i - x, 0, -12}));
  }
  plan(s[1], s[0]);
  EXPECT_EQ(sc::state().plan[0].cut, sc::Cut::Eye);
  plan(s[2], s[1]);
  EXPECT_EQ(sc::state().plan[0].cut, sc::Cut::None);
  EXPECT_EQ(sc::state().blockLocked.at(blocks[2]), 1);
  EXPECT_EQ(model_of(blocks[2]), -1);
  EXPECT_EQ(sc::stats().lockedBlocks, 1u);

  // A model that moves through the world by itself (the camera still) is not locked.
  sc::reset_for_tests();
  a.model(ca, 1, 1, 0x30, translate({0, 0, -12}));
  const uint32_t walker = b.model(cb, 1, 1, 0x30, translate({7, 0, -12}));
  plan(b, a);
  EXPECT_EQ(sc::state().blockLocked.at(walker), 0);
  EXPECT_GE(model_of(walker), 0);
}

TEST_F(ModelPlan, AnUnchangedPieceGetsNoPlanAndAShortOneStaysAsDrawn) {
  a.model(ca, 1, 1, 0x30, translate({0, 0, -10}));
  a.model(ca, 2, 2, 0x40, translate({0, 0, -10}));
  const uint32_t still = b.model(cb, 1, 1, 0x30, translate({0, 0, -10}));
  const uint32_t shortOne = b.block(cb, 16 + 1000);
  b.b(shortOne).modelJObj = 2, b.b(shortOne).modelPObj = 2, b.b(shortOne).modelRoot = 0x40;
  b.b(shortOne).modelSlots = 1;
  plan(b, a);
  EXPECT_EQ(model_of(still), -1);
  EXPECT_EQ(model_of(shortOne), -1);
  EXPECT_TRUE(sc::state().models.empty());
  EXPECT_EQ(sc::stats().modelMatched, 2u);
}

}  // namespace
}  // namespace model_plan_test
