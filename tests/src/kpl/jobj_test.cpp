// Joint trees: loading with instance joints, lazy world matrices and what cuts their
// propagation, the transparency summaries, the animation tracks, the two-bone solver
// (including a target on the root), and the tree's stops.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <vector>

#include "kpl/jobj.h"
#include "kpl/robj.h"
#include "kpl_scene_env.h"

namespace {

using kpltest::Archive;

// Bit 31, combined with the reference type in the flags of each constraint that write_chain makes.
constexpr u32 kActive = 0x80000000u;

// Trees made through load() belong to the fixture, which drops them in TearDown. A test releases
// only the joints it allocates or detaches itself.
class KplJoint : public testing::Test {
 protected:
  void SetUp() override {
    kpltest::init_library();
    // The archive buffer is shared by all tests and is reused from its start, so descriptions of
    // an earlier test are overwritten from here on.
    kpltest::reset_archives();
  }
  void TearDown() override {
    for (KPL_JObj* root : roots_) KPL_JObjUnref(root);
  }
  KPL_JObj* load(const Archive& a, uint32_t root) {
    uint8_t* data = kpltest::parse(a);
    if (data == nullptr) return nullptr;
    // Kept so that joint() can turn an offset into an address. A second load in one test would
    // make joint() resolve offsets against the newer archive only.
    data_ = data;
    KPL_JObj* j = KPL_JObjLoadJoint(reinterpret_cast<const KPL_Joint*>(data + root));
    roots_.push_back(j);
    return j;
  }
  // The loaded joint of a description.
  KPL_JObj* joint(uint32_t desc) const {
    // The loader files each joint under the address of its description. The key has 32 bits, which
    // is enough because the archive buffer lies below 4 GB.
    return static_cast<KPL_JObj*>(KPL_IDGetDataFromTable(nullptr, u32(uintptr_t(data_ + desc)), nullptr));
  }
  // True only when 0x40 is set and 0x800000 is clear: flags of 0x40 count as out of date, 0x800040
  // do not.
  static bool out_of_date(const KPL_JObj* j) { return (j->flags & 0x800040u) == 0x40u; }
  // Reading has a side effect: the set-up brings the joint's matrix up to date, and those of its
  // ancestors with it. Check out_of_date() before calling this, not after.
  static Vec translation(KPL_JObj* j) {
    KPL_JObjSetupMatrix(j);
    return Vec{j->mtx[0][3], j->mtx[1][3], j->mtx[2][3]};
  }

  uint8_t* data_ = nullptr;
  std::vector<KPL_JObj*> roots_;
};

void expect_vec(const Vec& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(KplJoint, ChildMatrixFollowsItsParentWhenRead) {
  Archive a;
  kpltest::Joint b;
  b.position[1] = 2;
  const uint32_t bd = kpltest::joint(a, b);
  kpltest::Joint r;
  r.child = bd;
  r.position[0] = 1;
  // A quarter turn about z carries the child's offset (0, 2) to (-2, 0); with the root at x = 1
  // the child ends at x = -1.
  r.rotation[2] = float(M_PI / 2);
  const uint32_t rd = kpltest::joint(a, r);
  KPL_JObj* root = load(a, rd);
  ASSERT_NE(root, nullptr);
  KPL_JObj* child = joint(bd);
  ASSERT_EQ(child, root->child);
  EXPECT_TRUE(out_of_date(root));
  expect_vec(translation(child), -1, 0, 0);
  EXPECT_FALSE(out_of_date(root));

  KPL_ObjData v;
  v.fv = 10;
  // The update slot is called directly, with no animation object in between. With the root at x =
  // 10 the turned offset puts the child at 10 - 2 = 8.
  kplJObj.update(root, 5, &v);  // translation x of the root
  EXPECT_TRUE(out_of_date(root));
  EXPECT_TRUE(out_of_date(child));
  expect_vec(translation(child), 8, 0, 0);
}

TEST_F(KplJoint, IndependentChildKeepsItsMatrixAndClassicalScaleMarksOnce) {
  Archive a;
  kpltest::Joint c;
  // With this flag a change in the parent does not mark the child, so the child stays at (1, 0, 0)
  // after the root moves.
  c.flags = JOBJ_MTX_INDEP_PARENT;
  c.position[0] = 1;
  const uint32_t cd = kpltest::joint(a, c);
  kpltest::Joint r;
  r.child = cd;
  const uint32_t rd = kpltest::joint(a, r);
  KPL_JObj* root = load(a, rd);
  KPL_JObj* child = joint(cd);
  expect_vec(translation(child), 1, 0, 0);

  KPL_ObjData v;
  v.fv = 5;
  kplJObj.update(root, 6, &v);
  EXPECT_TRUE(out_of_date(root));
  EXPECT_FALSE(out_of_date(child));
  expect_vec(translation(child), 1, 0, 0);

  // The root is still marked from the update above; unless it is set up first, the next check
  // would pass whatever the flag did.
  KPL_JObjSetupMatrix(root);
  KPL_JObjSetFlags(root, JOBJ_CLASSICAL_SCALE);
  EXPECT_TRUE(out_of_date(root));
  KPL_JObjSetupMatrix(root);
  // The flag is already set, so setting it again changes nothing and the matrix stays valid.
  KPL_JObjSetFlags(root, JOBJ_CLASSICAL_SCALE);
  EXPECT_FALSE(out_of_date(root));
}

struct PtclCall {
  s32 a, bank, id;
  KPL_JObj* jobj;
};
// Global because the callback is a plain function pointer, so its lambda cannot capture a local.
std::vector<PtclCall> g_ptcl;

TEST_F(KplJoint, VisibilityAndParticleTracks) {
  Archive a;
  const uint32_t rd = kpltest::joint(a, kpltest::Joint{});
  KPL_JObj* root = load(a, rd);
  KPL_ObjData v;
  // The limit itself still hides the joint: 0.5 sets JOBJ_HIDDEN and 0.51 clears it.
  v.fv = 0.5f;
  kplJObj.update(root, 11, &v);
  EXPECT_TRUE(root->flags & JOBJ_HIDDEN);
  v.fv = 0.51f;
  kplJObj.update(root, 11, &v);
  EXPECT_FALSE(root->flags & JOBJ_HIDDEN);

  g_ptcl.clear();
  KPL_JObjSetPtclCallback([](s32 x, s32 bank, s32 id, KPL_JObj* j) { g_ptcl.push_back({x, bank, id, j}); });
  // One number carries both values: 0x1C5 is 453 = 7 * 64 + 5, so the low six bits give bank 5 and
  // the bits above them id 7.
  v.fv = float(0x1C5);
  kplJObj.update(root, 40, &v);
  // The callback is library-wide and would otherwise stay set for later tests.
  KPL_JObjSetPtclCallback(nullptr);
  ASSERT_EQ(g_ptcl.size(), 1u);
  EXPECT_EQ(g_ptcl[0].a, 0);
  EXPECT_EQ(g_ptcl[0].bank, 5);
  EXPECT_EQ(g_ptcl[0].id, 7);
  EXPECT_EQ(g_ptcl[0].jobj, root);
}

TEST_F(KplJoint, RemovingTheOnlyTranslucentChildClearsTheSummaryUpTheTree) {
  Archive a;
  kpltest::Joint x;
  x.flags = JOBJ_XLU;
  // Descriptions are written from the leaves up, because each one stores the offsets of its child
  // and next, which must exist already.
  const uint32_t xd = kpltest::joint(a, x);
  kpltest::Joint o;
  o.flags = JOBJ_OPA;
  o.next = xd;
  const uint32_t od = kpltest::joint(a, o);
  kpltest::Joint m;
  m.child = od;
  const uint32_t md = kpltest::joint(a, m);
  kpltest::Joint r;
  r.child = md;
  const uint32_t rd = kpltest::joint(a, r);
  KPL_JObj* root = load(a, rd);
  KPL_JObj* mid = joint(md);
  EXPECT_EQ(root->flags & JOBJ_ROOT_MASK, JOBJ_ROOT_OPA | JOBJ_ROOT_XLU);
  EXPECT_EQ(mid->flags & JOBJ_ROOT_MASK, JOBJ_ROOT_OPA | JOBJ_ROOT_XLU);

  KPL_JObj* xlu = joint(xd);
  // A null parent detaches the joint. The opaque sibling keeps ROOT_OPA alive, while ROOT_XLU has
  // to go from the middle joint and then from the root.
  EXPECT_EQ(KPL_JObjReparent(xlu, nullptr), nullptr);
  EXPECT_EQ(mid->flags & JOBJ_ROOT_MASK, JOBJ_ROOT_OPA);
  EXPECT_EQ(root->flags & JOBJ_ROOT_MASK, JOBJ_ROOT_OPA);
  // Once detached, the joint is no longer reached from the root that TearDown releases, so it is
  // released here.
  KPL_JObjUnref(xlu);
}

TEST_F(KplJoint, InstanceJointSharesTheTreeLoadedFromItsChildDescription) {
  Archive a;
  const uint32_t yd = kpltest::joint(a, kpltest::Joint{});
  kpltest::Joint i;
  i.flags = JOBJ_INSTANCE;
  // The same description is the ordinary child of x and the child of the instance joint. It is
  // loaded once: x stays its parent, and the instance adds the one counted reference.
  i.child = yd;
  const uint32_t id = kpltest::joint(a, i);
  kpltest::Joint x;
  x.child = yd;
  x.next = id;
  const uint32_t xd = kpltest::joint(a, x);
  kpltest::Joint r;
  r.child = xd;
  const uint32_t rd = kpltest::joint(a, r);
  KPL_JObj* root = load(a, rd);
  ASSERT_NE(root, nullptr);
  KPL_JObj* shared = joint(yd);
  KPL_JObj* instance = joint(id);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(instance->child, shared);
  EXPECT_EQ(shared->parent, joint(xd));
  EXPECT_EQ(shared->object.ref_count, 1);

  std::vector<std::pair<KPL_JObj*, u32>> visits;
  KPL_JObjWalkTree(
      root,
      [](KPL_JObj* j, void* arg, u32 kind) {
        static_cast<std::vector<std::pair<KPL_JObj*, u32>>*>(arg)->push_back({j, kind});
      },
      &visits);
  // The second value is 0 for the start, 1 for an ordinary joint and 2 for an instance. The walk
  // does not descend through the instance, so the shared joint appears once.
  const std::vector<std::pair<KPL_JObj*, u32>> expected{{root, 0}, {joint(xd), 1}, {shared, 1}, {instance, 2}};
  EXPECT_EQ(visits, expected);
}

// A two-bone chain under a root at the origin: J1 and J2 with bones of length 1, J2's
// effector constrained to a target joint placed at `target`.
struct Chain {
  // Offsets into the archive, not joints; they go through joint() once the tree is loaded.
  uint32_t j1, j2, eff, target;
};
Chain write_chain(Archive& a, const float target[3]) {
  Chain c;
  kpltest::Joint t;
  for (int i = 0; i < 3; ++i) t.position[i] = target[i];
  // Written first, since the effector's constraint refers to it by offset.
  c.target = kpltest::joint(a, t);
  kpltest::Joint e;
  e.flags = JOBJ_EFFECTOR;
  e.robj = kpltest::robj_joint(a, 0, kActive | REFTYPE_JOBJ | ROBJ_POSITION, c.target);
  c.eff = kpltest::joint(a, e);
  kpltest::Joint j2;
  j2.flags = JOBJ_JOINT2;
  j2.child = c.eff;
  j2.robj = kpltest::robj_hint(a, 0, kActive | REFTYPE_IKHINT, kpltest::ik_hint(a, 1, 0));
  c.j2 = kpltest::joint(a, j2);
  kpltest::Joint j1;
  j1.flags = JOBJ_JOINT1;
  j1.child = c.j2;
  // The target is a sibling of the first bone and not below it, so that solving the chain does not
  // move it.
  j1.next = c.target;
  j1.robj = kpltest::robj_hint(a, 0, kActive | REFTYPE_IKHINT, kpltest::ik_hint(a, 1, 0));
  c.j1 = kpltest::joint(a, j1);
  return c;
}

TEST_F(KplJoint, TwoBoneSolverPutsTheEffectorOnItsTarget) {
  Archive a;
  // The target is sqrt(1.44 + 0.64 + 0.09), about 1.47, from the root, within the reach of 2 that
  // two bones of length 1 have.
  const float target[3] = {1.2f, 0.8f, 0.3f};
  const Chain c = write_chain(a, target);
  kpltest::Joint r;
  r.child = c.j1;
  KPL_JObj* root = load(a, kpltest::joint(a, r));
  ASSERT_NE(root, nullptr);
  expect_vec(translation(joint(c.eff)), 1.2f, 0.8f, 0.3f, 1e-4f);
  // Both bones keep their length.
  const Vec elbow = translation(joint(c.j2));
  // The first bone starts at the origin, so the elbow's distance from the origin is that bone's
  // length.
  EXPECT_NEAR(sqrtf(elbow.x * elbow.x + elbow.y * elbow.y + elbow.z * elbow.z), 1.0f, 1e-4f);
}

TEST_F(KplJoint, TargetOnTheRootPointsTheFirstBoneAlongThePoleDirection) {
  Archive a;
  // The distance from root to target is zero, so it gives no direction for the bone; dividing by
  // it would fill the matrix with non-finite values.
  const float target[3] = {0, 0, 0};
  const Chain c = write_chain(a, target);
  kpltest::Joint r;
  r.child = c.j1;
  KPL_JObj* root = load(a, kpltest::joint(a, r));
  ASSERT_NE(root, nullptr);
  KPL_JObj* j1 = joint(c.j1);
  // Setting up the effector brings the chain above it up to date, so the first joint's matrix can
  // be read directly.
  KPL_JObjSetupMatrix(joint(c.eff));
  // Without a pole constraint the pole direction is the joint's own up (Y) axis.
  expect_vec(Vec{j1->mtx[0][0], j1->mtx[1][0], j1->mtx[2][0]}, 0, 1, 0);
  // Runs through the 3 x 4 matrix row by row; i = 6, for instance, is row 1, column 2.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(std::isfinite(j1->mtx[i / 4][i % 4])) << i;
  expect_vec(translation(joint(c.j2)), 0, 1, 0);
}

class KplJointDeathTest : public KplJoint {};

TEST_F(KplJointDeathTest, AddingAChildThatHasAParentStops) {
  Archive a;
  const uint32_t cd = kpltest::joint(a, kpltest::Joint{});
  kpltest::Joint r;
  r.child = cd;
  const uint32_t rd = kpltest::joint(a, r);
  KPL_JObj* root = load(a, rd);
  KPL_JObj* child = joint(cd);
  // Has no parent and no children, so the child's existing parent is the only thing that can stop
  // the call.
  KPL_JObj* other = KPL_JObjAlloc();
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_JObjAddChild(other, child);
      },
      "child should be a orphan.\n(.|\n)*child->parent == NULL");
  (void)root;
  KPL_JObjUnref(other);
}

TEST_F(KplJointDeathTest, AddingAChildThatHasSiblingsStops) {
  KPL_JObj* parent = KPL_JObjAlloc();
  KPL_JObj* child = KPL_JObjAlloc();
  KPL_JObj* sibling = KPL_JObjAlloc();
  child->next = sibling;
  // The text has no line end of its own: the assertion follows it on the same line.
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_JObjAddChild(parent, child);
      },
      "child should not have siblingsassertion \"child->next == NULL\" failed");
  // The hand-made link is cut so that each of the three joints can be released on its own.
  child->next = nullptr;
  KPL_JObjUnref(sibling);
  KPL_JObjUnref(child);
  KPL_JObjUnref(parent);
}

TEST_F(KplJointDeathTest, ABrokenSiblingListStops) {
  KPL_JObj* parent = KPL_JObjAlloc();
  KPL_JObj* stray = KPL_JObjAlloc();
  stray->parent = parent;  // claims a parent whose list lacks it
  EXPECT_DEATH(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        KPL_JObjGetPrev(stray);
      },
      "can not find specified jobj. maybe jobj tree is broken.");
  // The parent never listed this joint, so the false link is cleared before either of them is
  // released.
  stray->parent = nullptr;
  KPL_JObjUnref(stray);
  KPL_JObjUnref(parent);
}

}  // namespace
