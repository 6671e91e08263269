// The camera plan of a step: pairing by id and occurrence, the cut tests in their order with
// the "sudden" rule against the camera's previous move, the counters and the cut record.
#include <gtest/gtest.h>

#include <cmath>

#include "smooth_fixture.hpp"

namespace camera_plan_test {
namespace {

using namespace smooth_fixture;

// Builds small steps of cameras, plans them in pairs with plan(now, before) and checks which cut
// the planner chose for each camera. The verdict is read from the shared planner state,
// sc::state().plan, where a camera's index is the order it was added to the step. The state also
// carries a camera's last move from one plan to the next, so tests of the "sudden" rule plan a
// quiet pair first and then the pair they judge. Loops over cases therefore reset the state at
// each pass. Counters come from sc::stats(), and the record of the last real cut from
// sc::last_cut().
class CameraPlan : public SmoothTest {};

// A null interest makes a camera without a target, which changes the distance its eye move is
// measured against.
Step one_camera(const Mtx& view, const Proj& proj = perspective(), const V3* interest = nullptr) {
  Step s;
  s.camera(1, view, proj, interest);
  return s;
}

// Reads the latest plan, so it has to be called before the next one; at() throws when that plan
// has no camera.
sc::Cut cut0() { return sc::state().plan.at(0).cut; }

TEST_F(CameraPlan, ATurnCutsOnlyWhenItIsSuddenAgainstTheTurnBefore) {
  // A turn of 40 degrees passes after one of 15 but cuts after one of 5. From rest the limit lies
  // between 34 and 36.
  struct Case {
    double before, now;
    sc::Cut cut;
  };
  // Turning in place, without a target: only the rotation test can hold.
  for (const Case& c : {Case{15, 40, sc::Cut::None}, Case{5, 40, sc::Cut::Rotation}, Case{0, 34, sc::Cut::None},
                        Case{0, 36, sc::Cut::Rotation}}) {
    SCOPED_TRACE(testing::Message() << c.now << " after " << c.before);
    sc::reset_for_tests();
    const Step a = one_camera(turned_view(0)), b = one_camera(turned_view(c.before)),
               d = one_camera(turned_view(c.before + c.now));
    // The first plan is there for the turn it leaves behind, which the second plan compares its
    // own turn with.
    plan(b, a);
    plan(d, b);
    EXPECT_EQ(cut0(), c.cut);
    EXPECT_NEAR(sc::state().plan[0].turn, c.now, 1e-3);
  }
}

TEST_F(CameraPlan, EyeAndTargetJumpsAreMeasuredAgainstTheCameraDistance) {
  struct Case {
    double move;
    bool targets;
    double lastMove;
    sc::Cut cut;
  };
  // With targets the distance is 10, so the limit is 2.5. Without them it is 16 and the limit 4,
  // hence 4.1 cuts and 3.9 does not. In the last case 4.1 is over 4 but under 4.4, so it is not
  // sudden. In the first case the target moves 2.6 as well, yet the cut is Eye: the eye is judged
  // before the target.
  const Case cases[] = {
      {2.6, true, 0, sc::Cut::Eye},  // 2.6 > 0.25 x 10 and > 0.5
      {2.4, true, 0, sc::Cut::None},  {4.1, false, 0, sc::Cut::Eye},  // without targets the distance is 16
      {3.9, false, 0, sc::Cut::None}, {4.1, false, 1.2, sc::Cut::None},  // 4.1 < 3 x 1.2 + 0.8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.move << " targets " << c.targets << " last " << c.lastMove);
    sc::reset_for_tests();
    // Eye and interest shift together, so the view never turns and the rotation test stays out of
    // it.
    auto at = [&](double x) {
      const V3 eye{x, 0, 10}, interest{x, 0, 0};
      return one_camera(look(eye, interest), perspective(), c.targets ? &interest : nullptr);
    };
    // The three places make a move of lastMove from a to b and one of c.move from b to d.
    const Step a = at(-c.lastMove), b = at(0), d = at(c.move);
    plan(b, a);
    plan(d, b);
    EXPECT_EQ(cut0(), c.cut);
  }
  // The target alone jumps when the camera turns to a new interest at the same eye.
  sc::reset_for_tests();
  // The target moves 3, over a quarter of the distance of 10, while the view turns only about 17
  // degrees, too little for the rotation test.
  const V3 eye{0, 0, 10}, i0{0, 0, 0}, i1{3, 0, 0.1};
  const Step a = one_camera(look(eye, i0), perspective(), &i0), b = one_camera(look(eye, i1), perspective(), &i1);
  plan(b, a);
  EXPECT_EQ(cut0(), sc::Cut::Target);
}

TEST_F(CameraPlan, TheFirstTestThatHoldsDecides) {
  const V3 target{0, 0, 0};
  const Step base = one_camera(look({0, 0, 10}, target), perspective(), &target);
  Proj wide = perspective(90);
  Proj skewed = perspective();
  skewed[13] = 0.01f;
  Proj flat = perspective();
  flat[0] = 0.0f;
  struct Case {
    const char* what;
    Step now;
    sc::Cut cut;
  };
  Case cases[] = {
      {"same bits, moved interest", Step{}, sc::Cut::Unchanged},
      {"scaled view", one_camera(scale_x(1.01, {0, 0, -10}), perspective(), &target), sc::Cut::NotRigid},
      {"field of view", one_camera(look({0, 0, 10}, target), wide, &target), sc::Cut::Fov},
      {"not a plain perspective", one_camera(look({0, 0, 10}, target), skewed, &target), sc::Cut::Fov},
      {"a zero scale", one_camera(look({0, 0, 10}, target), flat, &target), sc::Cut::Fov},
  };
  const V3 moved{5, 5, 0};
  // The interest moves about 7, far enough for a target cut, but the view and projection are the
  // same, and that is decided first.
  cases[0].now = one_camera(look({0, 0, 10}, target), perspective(), &moved);
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    sc::reset_for_tests();
    plan(c.now, base);
    EXPECT_EQ(cut0(), c.cut);
  }
  // A projection that is not plain gives a cut record without measures.
  const sc::CutInfo cut = sc::last_cut();
  // Each pass resets the state, so the record here is that of the last case, the zero scale.
  EXPECT_EQ(cut.reason, sc::Cut::Fov);
  EXPECT_EQ(cut.degrees, 0.0f);
  EXPECT_EQ(cut.fovRatio, 1.0f);
}

TEST_F(CameraPlan, ANotFiniteViewOrProjectionIsNeverBlended) {
  const Step base = one_camera(turned_view(0));
  Mtx nanView = turned_view(1);
  nanView[3] = NAN;
  Proj nanProj = perspective();
  nanProj[10] = NAN;
  Mtx infView = turned_view(1);
  infView[0] = INFINITY;
  for (const Step& now : {one_camera(nanView), one_camera(turned_view(1), nanProj), one_camera(infView)}) {
    sc::reset_for_tests();
    plan(now, base);
    // A projection with a NaN gets the same verdict as a broken view, even though its own view is
    // rigid.
    EXPECT_EQ(cut0(), sc::Cut::NotRigid);
    // A sequence still at 0 shows that such a step is not recorded as a cut.
    EXPECT_EQ(sc::last_cut().sequence, 0u);
    // With the steps swapped the broken camera is the one blended from, which has to be refused as
    // well.
    plan(base, now);
    EXPECT_EQ(cut0(), sc::Cut::NotRigid) << "nor blended from";
  }
}

TEST_F(CameraPlan, CamerasPairByIdAndOccurrenceAndOnlyScreenPerspectivesCount) {
  Step a, b;
  for (Step* s : {&a, &b}) {
    const double turn = s == &a ? 0 : 10;
    s->camera(7, turned_view(turn));
    s->camera(7, turned_view(turn * 2));  // occurrence 1
    s->camera(8, turned_view(turn), ortho(), nullptr, 0, false);
    s->camera(9, turned_view(turn), perspective(), nullptr, 1);
  }
  b.camera(10, turned_view(0));  // no partner
  plan(b, a);
  const auto& p = sc::state().plan;
  // Every camera of the step keeps an entry, the unplanned ones too, so that the indices match the
  // step's cameras.
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].cut, sc::Cut::None);
  EXPECT_NEAR(p[0].turn, 10, 1e-3);
  EXPECT_NEAR(p[1].turn, 20, 1e-3) << "the second use pairs with the second use";
  EXPECT_EQ(p[2].cut, sc::Cut::Unmatched);
  EXPECT_EQ(p[3].cut, sc::Cut::Unmatched);
  EXPECT_EQ(p[4].cut, sc::Cut::Unmatched);
  const sc::Stats s = sc::stats();
  EXPECT_EQ(s.cameras, 3u) << "the flat camera and the other pass are not planned";
  // These three counters add up to 5 for 3 planned cameras, so their sum is no camera count.
  EXPECT_EQ(s.cuts[int(sc::Cut::None)], 2u);
  EXPECT_EQ(s.cuts[int(sc::Cut::NoTarget)], 2u);
  EXPECT_EQ(s.cuts[int(sc::Cut::Unmatched)], 1u);

  // Without history every planned camera is a reset, partnered or not.
  plan(b, a, false);
  // Reset goes before Unmatched: camera 10 has no partner and still counts here, which makes 3 and
  // not 2.
  EXPECT_EQ(sc::stats().cuts[int(sc::Cut::Reset)], 3u);
  // A step without cameras plans nothing and still runs the model planner.
  plan(Step{}, b);
  EXPECT_TRUE(sc::state().plan.empty());
}

TEST_F(CameraPlan, OnlyRealCutsChangeTheCutRecord) {
  sc::CutInfo none = sc::last_cut();
  EXPECT_EQ(none.sequence, 0u);
  EXPECT_EQ(none.reason, sc::Cut::None);
  EXPECT_EQ(none.fovRatio, 1.0f);

  const V3 target{0, 0, 0};
  const Step base = one_camera(look({0, 0, 10}, target), perspective(), &target);
  Step orbit = one_camera(look({10, 0, 0}, target), perspective(), &target);  // 90 degrees about the interest
  plan(orbit, base, true, 4321);
  sc::CutInfo cut = sc::last_cut();
  EXPECT_EQ(cut.sequence, 1u);
  // The eye also jumps about 14 at a distance of 10, but the rotation is tested first and names
  // the cut.
  EXPECT_EQ(cut.reason, sc::Cut::Rotation);
  EXPECT_EQ(cut.retrace, 4321u);
  EXPECT_NEAR(cut.degrees, 90.0f, 1e-3);
  EXPECT_NEAR(cut.eyeJump, 10.0f * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(cut.targetJump, 0.0f, 1e-4);
  EXPECT_NEAR(cut.distance, 10.0f, 1e-4);
  // An unchanged field of view is recorded as 0; the 1 of an empty record means that nothing was
  // measured.
  EXPECT_NEAR(cut.fovRatio, 0.0f, 1e-6);

  // Unchanged, Reset, Unmatched and NotRigid leave it as it was.
  Step other;
  other.camera(2, turned_view(0));
  // The four plans give Unchanged, Reset, Unmatched and NotRigid in that order. The second swings
  // the camera 90 degrees, which would be a cut if it had history.
  plan(orbit, orbit);
  plan(base, orbit, false);
  plan(other, orbit);
  plan(one_camera(scale_x(2.0)), base);
  cut = sc::last_cut();
  EXPECT_EQ(cut.sequence, 1u);
  EXPECT_EQ(cut.reason, sc::Cut::Rotation);
  EXPECT_EQ(cut.retrace, 4321u);
}

}  // namespace
}  // namespace camera_plan_test
