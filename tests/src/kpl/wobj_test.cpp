// World objects: a set position reads back unchanged and marked changed; a path track
// clamps its parameter in place and places the object on the target joint's spline,
// carried through that joint's matrix when read.
#include <gtest/gtest.h>

#include "kpl/archive.h"
#include "kpl/jobj.h"
#include "kpl_scene_env.h"

namespace {

using kpltest::Archive;

class KplWorld : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
  }
};

TEST_F(KplWorld, SetPositionReadsBackMarkedChanged) {
  KPL_WObj* w = KPL_WObjAlloc();
  const Vec p{1.5f, -2.0f, 3.25f};
  // Set beforehand so that the last check proves something: setting a position must drop a pending
  // path as well as raise WOBJ_CHANGED.
  w->flags = WOBJ_PATH_PENDING;
  KPL_WObjSetPosition(w, &p);
  Vec q{};
  KPL_WObjGetPosition(w, &q);
  EXPECT_EQ(q.x, p.x);
  EXPECT_EQ(q.y, p.y);
  EXPECT_EQ(q.z, p.z);
  // Masking with both flags and comparing with one checks the two results together: changed is set
  // and pending is clear.
  EXPECT_EQ(w->flags & (WOBJ_PATH_PENDING | WOBJ_CHANGED), WOBJ_CHANGED);
  KPL_WObjUnref(w);
}

TEST_F(KplWorld, PathTrackClampsAndFollowsTheSplineThroughItsJoint) {
  Archive a;
  kpltest::Spline s;
  s.numcv = 3;
  s.total = 1.0f;
  // Three points along x, at 0, 1 and 3, so the end of the path is x = 3.
  s.cv = {0, 0, 0, 1, 0, 0, 3, 0, 0};
  s.seg = {0, 0.25f, 1};
  kpltest::Joint path;
  path.flags = JOBJ_SPLINE;
  path.u = kpltest::spline(a, s);
  path.position[1] = 10.0f;
  const uint32_t pd = kpltest::joint(a, path);
  const uint32_t anim = a.reserve(8);
  a.ptr(anim, kpltest::aobj(a, 0, 10, 0, pd));
  const uint32_t wd = a.reserve(20);
  // Offset 4 of the description is what loads as pos.x, checked below.
  a.f32(wd + 4, 7.0f);
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  KPL_WObj* w = KPL_WObjLoadDesc(reinterpret_cast<const KPL_WObjDesc*>(data + wd));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pos.x, 7.0f);
  KPL_WObjAddAnim(w, reinterpret_cast<const KPL_WObjAnim*>(data + anim));
  ASSERT_NE(w->aobj, nullptr);
  ASSERT_NE(w->aobj->kpl_obj, nullptr);

  KPL_ObjData v;
  // Past the end of the path: 1.5 is cut to 1.0, and the caller's own value is overwritten with
  // it.
  v.fv = 1.5f;
  kplWObj.update(w, 4, &v);
  EXPECT_EQ(v.fv, 1.0f);
  EXPECT_TRUE(w->flags & WOBJ_PATH_PENDING);
  Vec q{};
  // The read does the pending work and clears the flag. Parameter 1.0 gives the last point, x = 3,
  // and the joint's own position adds y = 10.
  KPL_WObjGetPosition(w, &q);
  EXPECT_NEAR(q.x, 3.0f, 1e-5f);
  EXPECT_NEAR(q.y, 10.0f, 1e-5f);
  EXPECT_FALSE(w->flags & WOBJ_PATH_PENDING);
  KPL_WObjUnref(w);
}

}  // namespace
