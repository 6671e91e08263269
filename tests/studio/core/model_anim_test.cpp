// Frame queries on writer-made animations: branch visibility, particle keys and the scale
// a joint inherits.
#include <gtest/gtest.h>

#include "studio/core/model_test_support.h"

namespace {

using kpltest::Bytes;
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

// Particle keys are looked for frame by frame in at most 65,536 frames: an end frame
// from a damaged file (here a billion) would step for ever. A key at frame 70,000 lies
// beyond them.
TEST(StudioModelAnim, ParticleKeysAreSteppedThroughAtMost65536Frames) {
  Builder B;
  const int root = B.joint(-1, {});
  B.dobj(root, 0, {triangle(B)});
  Curve key;
  key.type = 40;
  key.keys = kpltest::KeyStream()
                 .header(kpltest::kOpKey, 3)
                 .raw({0x81, 0, 0, 0})
                 .wait(60000)
                 .raw({0x82, 0, 0, 0})
                 .wait(10000)
                 .raw({0x83, 0, 0, 0})
                 .wait(10)
                 .bytes();
  B.anims.push_back(B.joint_anim(1e9f, {{root, {key}}}));
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  VaskParticleKey k[4] = {};
  ASSERT_EQ(vask_model_particle_keys(m.get(), 0, k, 4), 2);
  EXPECT_EQ(k[0].frame, 0);
  EXPECT_EQ(k[0].emitter, 1);
  EXPECT_EQ(k[1].frame, 60000);
  EXPECT_EQ(k[1].emitter, 2);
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

// A material animation: transparency 0.25 makes alpha 0.75, and an image track of 2.7
// picks the third image of the texture animation.
TEST(StudioModelAnim, TransparencyAndImageTracks) {
  Builder B;
  const int root = B.joint(-1, {});
  const uint32_t still = kpltest::image(B.a, 4, 4, 5, Bytes(64, 0x11));
  kpltest::TObj t;
  t.image = still;
  const uint32_t mat = B.material({kpltest::tobj(B.a, t)});
  DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  for (int i = 0; i < 3; ++i) dl.f32(float(i)).f32(0).f32(0).f32(0).f32(0);
  B.dobj(root, mat,
         {B.pobj({{modeltest::kPos, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0},
                  {modeltest::kTex0, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0}},
                 dl)});
  std::vector<uint32_t> images;
  for (int i = 0; i < 4; ++i) images.push_back(kpltest::image(B.a, 4, 4, 5, Bytes(64, uint8_t(0x20 + i))));
  Builder::MatAnimSpec spec;
  spec.curves = {constant(10, 0.25f)};
  Builder::TexAnimSpec tex;
  tex.id = 0;
  tex.curves = {constant(1, 2.7f)};
  tex.images = images;
  spec.tex = {tex};
  B.mat_anims.push_back(B.mat_anim(20, {{root, {spec}}}));
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->mesh_count, 1);
  ASSERT_EQ(m->animation_count, 1);
  std::vector<float> material(104);
  ASSERT_TRUE(vask_model_material_frame(m.get(), 0, 5, material.data()));
  EXPECT_FLOAT_EQ(material[3], 0.75f);
  int32_t texture[8];
  float blend[8];
  ASSERT_TRUE(vask_model_texture_frame(m.get(), 0, 5, texture, blend));
  VaskTextureSource src{};
  ASSERT_TRUE(vask_model_texture_source(m.get(), texture[0], &src));
  EXPECT_EQ(src.data_offset, vask::be32(B.a.data(), images[2])) << texture[0];
  // Without the animation: the stage's own image.
  ASSERT_TRUE(vask_model_texture_frame(m.get(), -1, 5, texture, blend));
  ASSERT_TRUE(vask_model_texture_source(m.get(), texture[0], &src));
  EXPECT_EQ(src.data_offset, vask::be32(B.a.data(), still));
}

// A position constraint puts its joint at the mean of the joints it names; a reference to
// no joint is not counted.
TEST(StudioModelAnim, PositionReferencesAverage) {
  Builder B;
  const int root = B.joint(-1, {});
  kpltest::Joint far;
  far.position[0] = 2;
  const int j1 = B.joint(root, far);
  const uint32_t nothing = B.a.floats({0, 0, 0, 0});
  const uint32_t kActivePosition = 0x80000000u | 0x10000000u | 1;
  const uint32_t r3 = kpltest::robj_joint(B.a, 0, kActivePosition, nothing);
  const uint32_t r2 = kpltest::robj_joint(B.a, r3, kActivePosition, B.joint_at(j1));
  kpltest::Joint held;
  held.position[0] = held.position[1] = held.position[2] = 5;
  held.robj = kpltest::robj_joint(B.a, r2, kActivePosition, B.joint_at(root));
  B.joint(root, held);
  B.dobj(root, 0, {triangle(B)});
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->joint_count, 3);
  std::vector<float> world(36);
  ASSERT_TRUE(vask_model_joint_world(m.get(), -1, 0, world.data(), nullptr));
  EXPECT_FLOAT_EQ(world[24 + 3], 1.0f);
  EXPECT_FLOAT_EQ(world[24 + 7], 0.0f);
  EXPECT_FLOAT_EQ(world[24 + 11], 0.0f);
}

// A two-bone chain whose target lies beyond both bones points its first bone straight at it.
TEST(StudioModelAnim, ChainOutOfReachPointsAtItsTarget) {
  Builder B;
  const int root = B.joint(-1, {});
  kpltest::Joint aim;
  aim.position[1] = 5;
  const int target = B.joint(root, aim);
  kpltest::Joint first;
  first.flags = vask::kJoint1;
  first.robj = kpltest::robj_hint(B.a, 0, 0xC0000000u, kpltest::ik_hint(B.a, 1, 0));
  const int j1 = B.joint(root, first);
  kpltest::Joint second;
  second.flags = vask::kJoint2;
  second.position[0] = 1;
  second.robj = kpltest::robj_hint(B.a, 0, 0xC0000000u, kpltest::ik_hint(B.a, 1, 0));
  const int j2 = B.joint(j1, second);
  kpltest::Joint eff;
  eff.flags = vask::kEffector;
  eff.position[0] = 1;
  eff.robj = kpltest::robj_joint(B.a, 0, 0x90000001u, B.joint_at(target));
  B.joint(j2, eff);
  B.dobj(root, 0, {triangle(B)});
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->joint_count, 5);
  std::vector<float> world(60);
  ASSERT_TRUE(vask_model_joint_world(m.get(), -1, 0, world.data(), nullptr));
  const float* w = world.data() + 12 * 2;  // the first bone: column 0 along the target
  EXPECT_NEAR(w[0], 0, 1e-6);
  EXPECT_NEAR(w[4], 1, 1e-6);
  EXPECT_NEAR(w[8], 0, 1e-6);
}

}  // namespace

namespace {

// Texture animations whose lists point back at themselves (the joint tree, the material
// animations and the texture animations, 256 animations of 256 images: 26 KB) once
// multiplied the walks' bounds into billions of entries and memory until the allocation
// failed; and lists that share their entries without looping reached as far. Loops end
// where they start again, and one budget bounds the whole model's animations.
TEST(StudioModelAnim, TextureAnimationsThatLoopOrShareAreBounded) {
  for (const bool loops : {true, false}) {
    Builder B;
    const int root = B.joint(-1, {});
    B.dobj(root, 0, {triangle(B)});
    const uint32_t img = kpltest::image(B.a, 4, 4, 5, Bytes(64, 0x11));
    kpltest::TexAnim t;
    t.image_table = kpltest::ptr_list(B.a, std::vector<uint32_t>(256, img));
    t.n_images = 256;
    uint32_t ma = 0, mj = 0;
    if (loops) {
      const uint32_t ta = kpltest::tex_anim(B.a, t);
      B.a.ptr(ta, ta);
      ma = kpltest::mat_anim(B.a, 0, 0, ta);
      B.a.ptr(ma, ma);
      mj = kpltest::mat_anim_joint(B.a, 0, 0, ma);
      B.a.ptr(mj, mj);
      B.a.ptr(mj + 4, mj);
    } else {
      uint32_t ta = 0;
      for (int i = 0; i < 64; ++i) {
        t.next = ta;
        ta = kpltest::tex_anim(B.a, t);
      }
      for (int i = 0; i < 512; ++i) ma = kpltest::mat_anim(B.a, ma, 0, ta);
      mj = kpltest::mat_anim_joint(B.a, 0, 0, ma);
    }
    B.mat_anims.assign(256, mj);
    B.link();
    if (loops) {
      B.a.ptr(B.joint_at(root) + 8, B.joint_at(root));
      B.a.ptr(B.joint_at(root) + 12, B.joint_at(root));
    }
    const Bytes file = B.finish();
    Model m;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m.parse(file)) << loops;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a bound met says nothing
    EXPECT_EQ(m->animation_count, 256) << loops;
    // What the readers kept: a looping list once per animation; shared lists, which would
    // give 256 x 512 x 64 texture animations of 256 images each, up to the budget.
    uint64_t kept = 0;
    for (const auto& an : m.in().anims)
      for (const auto& e : an.tex) kept += 1 + e.images.size();
    if (loops) {
      EXPECT_EQ(kept, 256u * (1 + 256));
    } else {
      EXPECT_LE(kept, uint64_t(1) << 21);
    }
  }
}

}  // namespace
