// The walk over a tree's animations: the selected kinds get the call with its argument,
// the others are left alone, and unknown objects or argument formats stop the program.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include "kpl/aobj.h"
#include "kpl/jobj.h"
#include "kpl/robj.h"
#include "kpl_scene_env.h"

namespace {

using kpltest::Archive;

// Builds a two-joint tree in an archive, attaches animations and lets KPL_ForeachAnim call a
// setter on them, then reads the result straight from the animation objects. Each test starts from
// reset archives and hands root_ to the unref in TearDown, so an assertion that ends a test early
// still releases the tree.
class KplAnimWalk : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    kpltest::reset_archives();
  }
  void TearDown() override { KPL_JObjUnref(root_); }
  KPL_JObj* root_ = nullptr;
};

TEST_F(KplAnimWalk, SetsTheRateOfEverySelectedAnimation) {
  Archive a;
  // A root and its child, each with a joint animation; the child's limit animated too.
  const uint32_t limit = kpltest::robj_limit(a, 0, 0x80000000u | REFTYPE_LIMIT | 1, 10.0f);
  kpltest::Joint c;
  c.robj = limit;
  const uint32_t cd = kpltest::joint(a, c);
  kpltest::Joint r;
  r.child = cd;
  const uint32_t rd = kpltest::joint(a, r);
  const uint32_t robj_anim = a.reserve(8);
  // The limit's animation pointer goes at byte 4 of the eight reserved; records are built child
  // first because a parent stores their offsets.
  a.ptr(robj_anim + 4, kpltest::aobj(a, 0, 10, 0));
  const uint32_t child_anim = kpltest::anim_joint(a, 0, 0, kpltest::aobj(a, 0, 10, 0), robj_anim);
  const uint32_t root_anim = kpltest::anim_joint(a, child_anim, 0, kpltest::aobj(a, 0, 10, 0));
  uint8_t* data = kpltest::parse(a);
  ASSERT_NE(data, nullptr);
  root_ = KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(data + rd));
  ASSERT_NE(root_, nullptr);
  fn_801A2B5C(root_, reinterpret_cast<const KPL_AnimJoint*>(data + root_anim), nullptr, nullptr);
  KPL_JObj* child = root_->child;
  ASSERT_NE(root_->aobj, nullptr);
  ASSERT_NE(child->aobj, nullptr);
  ASSERT_NE(child->robj, nullptr);
  ASSERT_NE(child->robj->aobj, nullptr);

  // The void pointer drops the setter's type, so the format constant must match its parameters.
  // The limit's rate stays 1.0 because the mask selects joints only.
  KPL_ForeachAnim(root_, JOBJ_TYPE, JOBJ_MASK, reinterpret_cast<void*>(&KPL_AObjSetRate), AOBJ_ARG_AF, 2.0);
  EXPECT_EQ(root_->aobj->framerate, 2.0f);
  EXPECT_EQ(child->aobj->framerate, 2.0f);
  EXPECT_EQ(child->robj->aobj->framerate, 1.0f);

  KPL_ForeachAnim(root_, JOBJ_TYPE, ROBJ_MASK, reinterpret_cast<void*>(&KPL_AObjSetEndFrame), AOBJ_ARG_AF, 4.0);
  EXPECT_EQ(child->robj->aobj->end_frame, 4.0f);
  EXPECT_EQ(child->aobj->end_frame, 10.0f);
}

TEST_F(KplAnimWalk, UnknownTypeAndFormatStop) {
  static KPL_AObj* unused = nullptr;
  // Death tests match stderr only, so the child process points stdout there and unbuffers it, or
  // the message could be lost when the program stops.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_ForeachAnim(&unused, KPL_Type(4), ALL_TYPE_MASK, reinterpret_cast<void*>(&KPL_AObjReqAnim), AOBJ_ARG_AF,
                        0.0);
      },
      "unexpected type of object.");
  // The type is valid here, so the format 12 alone must cause the stop.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_ForeachAnim(&unused, JOBJ_TYPE, ALL_TYPE_MASK, reinterpret_cast<void*>(&KPL_AObjReqAnim), 12, 0.0);
      },
      "unexpected argument format.");
}

}  // namespace
