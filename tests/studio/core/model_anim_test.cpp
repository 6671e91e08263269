// Frame queries on writer-made animations: branch visibility, particle keys and the scale
// a joint inherits.
#include <gtest/gtest.h>

#include "studio/core/model_test_support.h"

namespace {

using kpltest::Curve;
using kpltest::DisplayList;
using modeltest::Builder;
using vask_test::Model;

uint32_t triangle(Builder& B) {
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  for (int i = 0; i < 3; ++i) dl.f32(float(i)).f32(0).f32(0);
  return B.pobj({{modeltest::kPos, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0}}, dl);
}

Curve constant(uint8_t type, float v) {
  Curve c;
  c.type = type;
  c.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpConstant, {v, v}, 2, false));
  return c;
}

TEST(StudioModelAnim, BranchVisibility) {
  Builder B;
  const int root = B.joint(-1, {});
  const int a = B.joint(root, {});
  const int c = B.joint(a, {});
  const int b = B.joint(root, {});
  for (int j : {root, a, c, b}) B.dobj(j, 0, {triangle(B)});
  B.anims.push_back(B.joint_anim(20, {{a, {constant(12, 0)}}}));
  B.anims.push_back(B.joint_anim(20, {{a, {constant(12, 0)}}, {c, {constant(11, 1)}}}));
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->mesh_count, 4);
  // Shown per joint index (parents before children: root, a, c, b).
  std::vector<int> owner(4);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(vask_model_mesh_owner(m.get(), i, &owner[size_t(i)], nullptr));
  auto shown_by_joint = [&](int anim) {
    uint8_t shown[4] = {9, 9, 9, 9};
    EXPECT_TRUE(vask_model_visibility(m.get(), anim, 5, shown));
    std::vector<int> by(4);
    for (int i = 0; i < 4; ++i) by[size_t(owner[size_t(i)])] = shown[i];
    return by;
  };
  EXPECT_EQ(shown_by_joint(-1), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(shown_by_joint(0), (std::vector<int>{1, 0, 0, 1}));  // a and its child c
  EXPECT_EQ(shown_by_joint(1), (std::vector<int>{1, 0, 1, 1}));  // c shown again by its own track
}

TEST(StudioModelAnim, ParticleKeyNamesBankAndEmitter) {
  Builder B;
  const int root = B.joint(-1, {});
  const int j = B.joint(root, {});
  B.dobj(root, 0, {triangle(B)});
  Curve key;
  key.type = 40;
  key.keys = kpltest::KeyStream().header(kpltest::kOpKey, 1).raw({0x85, 0x00, 0x00, 0x00}).wait(30).bytes();
  B.anims.push_back(B.joint_anim(10, {{j, {key}}}));
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(vask_model_particle_keys(m.get(), 0, nullptr, 0), 1);
  VaskParticleKey k[2] = {};
  ASSERT_EQ(vask_model_particle_keys(m.get(), 0, k, 2), 1);
  EXPECT_EQ(k[0].frame, 0);
  EXPECT_EQ(k[0].joint, 1);
  EXPECT_EQ(k[0].bank, 2);
  EXPECT_EQ(k[0].emitter, 5);
  EXPECT_EQ(vask_model_particle_keys(m.get(), 1, k, 2), 0);
}

TEST(StudioModelAnim, PassScale) {
  for (const bool pass : {true, false}) {
    Builder B;
    kpltest::Joint big;
    big.scale[0] = big.scale[1] = big.scale[2] = 2;
    const int root = B.joint(-1, big);
    kpltest::Joint child;
    child.scale[0] = child.scale[1] = child.scale[2] = 3;
    child.flags = pass ? vask::kJobjPassScale : 0;
    const int c = B.joint(root, child);
    B.joint(c, {});
    B.dobj(root, 0, {triangle(B)});
    Model m;
    ASSERT_TRUE(m.parse(B.finish()));
    ASSERT_EQ(m->joint_count, 3);
    std::vector<float> world(36), scl(9);
    ASSERT_TRUE(vask_model_joint_world(m.get(), -1, 0, world.data(), scl.data()));
    const float want = pass ? 2.0f : 6.0f;
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(scl[size_t(3 + k)], want) << pass;
  }
}

}  // namespace
