// The model reader on writer-made archives: header, relocation and public tables, root
// joints, the joint walk with its reference objects and splines, the result and the
// release, and the bounds on damaged polygon chains and on a model's corners.
#include <math.h>

#include <gtest/gtest.h>

#include "studio/core/core_test_support.h"
#include "studio/core/model_test_support.h"

namespace {

using kpltest::Archive;
using kpltest::Bytes;
using kpltest::Curve;
using modeltest::Builder;
using vask_test::Model;
using vask_test::stderr_of;

// One triangle on `joint`, positions given directly.
uint32_t triangle_pobj(Builder& B, float y = 0) {
  kpltest::DisplayList dl;
  dl.prim(modeltest::kTriangles, 3);
  dl.f32(0).f32(y).f32(0);
  dl.f32(1).f32(y).f32(0);
  dl.f32(0).f32(y).f32(1);
  return B.pobj({{modeltest::kPos, modeltest::kDirect, 1, modeltest::kF32, 0, 0, 0}}, dl);
}

TEST(StudioModelReader, EmptyArchive) {
  Model m;
  Bytes file(32, 0);
  kpltest::put32(file, 0, 32);
  EXPECT_FALSE(m.parse(file));
  ASSERT_NE(m->internal, nullptr);
  EXPECT_EQ(m->mesh_count, 0);
  EXPECT_EQ(m->texture_count, 0);
  EXPECT_EQ(m->joint_count, 0);
  EXPECT_EQ(m->animation_count, 0);
  EXPECT_EQ(m->idle_animation, -1);
  EXPECT_NE(m->meshes, nullptr);
  EXPECT_EQ(m->bounds_min[0], 1e30f);
  EXPECT_EQ(m->bounds_max[2], -1e30f);
  vask_model_free(m.get());
  EXPECT_EQ(m->internal, nullptr);
  vask_model_free(m.get());  // a zero record: nothing happens
  vask_model_free(nullptr);
  // Shorter than the header, or than the header's data: nothing at all.
  EXPECT_FALSE(m.parse(Bytes(31, 0)));
  EXPECT_EQ(m->internal, nullptr);
  kpltest::put32(file, 4, 1);
  EXPECT_FALSE(m.parse(file));
  EXPECT_EQ(m->internal, nullptr);
}

TEST(StudioModelReader, PublicNamesAndRelocation) {
  Archive a;
  const uint32_t first = a.reserve(64), second = a.reserve(64);
  a.add_public("thing", first);
  a.add_public("other", 8);
  a.add_public("thing", second);
  const Bytes file = a.finish();
  vasktest::ScopedEnv env;
  env.set("VASK_DEBUG_KPL_ROOTS", "");
  Model m;
  const std::string err = stderr_of([&] { m.parse(file); });
  char want[200];
  snprintf(want, sizeof want, "[kpl] root thing at 0x%X (data %u bytes)\n[kpl] root other at 0x28 (data %u bytes)\n",
           second + 32, unsigned(a.data().size()), unsigned(a.data().size()));
  EXPECT_EQ(err, want);

  // A relocation entry outside the data is skipped; one past the file's end ends the table.
  Archive r;
  const uint32_t slot = r.reserve(8);
  r.u32(slot, 4);
  r.reloc(slot);
  r.reloc(0x7FFFFFF0);
  r.reloc(slot + 4);
  Bytes rf = r.finish();
  Model rm;
  rm.parse(rf);
  EXPECT_EQ(vask::be32(rm.in().data, 32 + slot), 36u);
  EXPECT_EQ(vask::be32(rm.in().data, 32 + slot + 4), 32u);
  // Cut the table: the third entry lies past the end of the file.
  rf.resize(32 + r.data().size() + 8);
  Model cut;
  cut.parse(rf);
  EXPECT_EQ(vask::be32(cut.in().data, 32 + slot + 4), 0u);
}

TEST(StudioModelReader, RootJointsByName) {
  Archive a;
  kpltest::Joint jd;
  jd.position[0] = 1;
  const uint32_t body = kpltest::joint(a, jd);
  jd.position[0] = 2;
  const uint32_t bare = kpltest::joint(a, jd);
  jd.position[0] = 3;
  const uint32_t plain = kpltest::joint(a, jd);
  a.add_public("body_joint", body);
  a.add_public("_joint", bare);
  a.add_public("joint", plain);
  Model m;
  EXPECT_FALSE(m.parse(a.finish()));  // joints without meshes or animations
  ASSERT_EQ(m->joint_count, 2);
  EXPECT_EQ(m.in().joints[0].offset, body + 32);
  EXPECT_EQ(m.in().joints[1].offset, bare + 32);
  EXPECT_EQ(m.in().joints[1].t[0], 2);
  EXPECT_EQ(m->animation_count, 0);
}

// A symbol stops after 255 bytes: every entry of the public table could name a run of
// its own as long as the file. So a name of 300 bytes that ends in "_joint" is no root
// joint's name, while one of 255 bytes is.
TEST(StudioModelReader, SymbolsStopAfter255Bytes) {
  Archive a;
  kpltest::Joint jd;
  jd.position[0] = 1;
  const uint32_t long_one = kpltest::joint(a, jd);
  jd.position[0] = 2;
  const uint32_t fitting = kpltest::joint(a, jd);
  a.add_public(std::string(294, 'x') + "_joint", long_one);
  a.add_public(std::string(249, 'y') + "_joint", fitting);
  Model m;
  EXPECT_FALSE(m.parse(a.finish()));  // joints without meshes or animations
  ASSERT_EQ(m->joint_count, 1);
  EXPECT_EQ(m.in().joints[0].offset, fitting + 32);
}

TEST(StudioModelReader, ModelSetsAndAnimations) {
  // The first model set has no joint; the second one's joint is the only root, and the
  // animations come from the first set, walked against that root.
  Builder B;
  kpltest::Joint jd;
  const int root = B.joint(-1, jd);
  B.link();
  Archive& a = B.a;
  Curve c;
  c.type = 5;
  c.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpLinear, {0, 3}, 10));
  const uint32_t anim = B.joint_anim(12, {{root, {c}}});
  kpltest::ModelSet first;
  first.anims = {anim};
  kpltest::ModelSet second;
  second.joint = B.joint_at(root);
  kpltest::scene(a, {kpltest::model_set(a, first), kpltest::model_set(a, second)});
  Model m;
  EXPECT_TRUE(m.parse(a.finish()));  // a skeleton with motion
  EXPECT_EQ(m->mesh_count, 0);
  EXPECT_EQ(m->joint_count, 1);
  EXPECT_EQ(m->animation_count, 1);
  EXPECT_EQ(m->idle_animation, 0);
  EXPECT_EQ(vask_model_animation_length(m.get(), 0), 12.0f);
  EXPECT_EQ(vask_model_animation_length(m.get(), -1), 0.0f);
  EXPECT_EQ(vask_model_animation_length(m.get(), 1), 0.0f);
  float v[9];
  ASSERT_EQ(vask_model_joint_values(m.get(), 0, 5, v), 1);
  EXPECT_EQ(v[6], 1.5f);
}

TEST(StudioModelReader, AnimationListsStopAt256) {
  Builder B;
  const int root = B.joint(-1, {});
  B.link();
  Curve c;
  c.type = 1;
  c.keys = kpltest::encode_keys(0, 0, kpltest::keys_of(kpltest::kOpConstant, {1}, 1));
  const uint32_t anim = B.joint_anim(1, {{root, {c}}});
  B.anims.assign(300, anim);
  Model m;
  EXPECT_TRUE(m.parse(B.finish()));
  EXPECT_EQ(m->animation_count, 256);
}

TEST(StudioModelReader, SiblingLoopsAndSharedJoints) {
  Archive a;
  const uint32_t A = kpltest::joint(a, {}), Bj = kpltest::joint(a, {});
  a.ptr(A + 12, Bj);
  a.ptr(Bj + 12, A);
  a.ptr(Bj + 8, A);  // a child that is an ancestor's sibling: read once as well
  a.add_public("a_joint", A);
  Model m;
  m.parse(a.finish());
  ASSERT_EQ(m->joint_count, 2);
  EXPECT_EQ(m.in().joints[0].offset, A + 32);
  EXPECT_EQ(m.in().joints[1].offset, Bj + 32);
  EXPECT_EQ(m.in().joints[1].parent, -1);
}

TEST(StudioModelReader, DepthLimit) {
  Archive a;
  std::vector<uint32_t> chain;
  for (int i = 0; i < 210; ++i) chain.push_back(kpltest::joint(a, {}));
  for (int i = 0; i + 1 < 210; ++i) a.ptr(chain[size_t(i)] + 8, chain[size_t(i) + 1]);
  a.add_public("deep_joint", chain[0]);
  Model m;
  m.parse(a.finish());
  EXPECT_EQ(m->joint_count, 200);
}

TEST(StudioModelReader, ReferenceObjectsAndSplines) {
  Archive a;
  kpltest::Joint target;
  const uint32_t t = kpltest::joint(a, target);
  const uint32_t hint = kpltest::ik_hint(a, 2.5f, 0.25f);
  uint32_t robj = kpltest::robj_joint(a, 0, 0x90000001, 0x7FFFFF00);  // no walked joint there
  robj = kpltest::robj_hint(a, robj, 0xC0000000, hint);
  robj = kpltest::robj_limit(a, robj, 0x20000007, 90);
  robj = kpltest::robj_limit(a, robj, 0xA0000003, 90);
  robj = kpltest::robj_joint(a, robj, 0x90000001, t);
  kpltest::Joint jd;
  jd.robj = robj;
  jd.next = t;
  const uint32_t j = kpltest::joint(a, jd);
  // Splines: numcv 1 and -5 are dropped; a Bezier curve of 4 reads 13 points.
  kpltest::Spline one;
  one.numcv = 1;
  one.cv = {0, 0, 0, 1, 1, 1};
  kpltest::Spline neg = one;
  neg.numcv = -5;
  kpltest::Spline bez;
  bez.type = 1;
  bez.numcv = 4;
  for (int i = 0; i < 20; ++i) bez.cv.insert(bez.cv.end(), {float(i), 0, 0});
  bez.seg = {0, 0.25f, 0.5f, 0.75f, 1, 9};
  bez.poly = std::vector<float>(25, 1);
  uint32_t prev = t;
  for (const kpltest::Spline* s : {&one, &neg, &bez}) {
    kpltest::Joint sj;
    sj.flags = 0x4000;
    sj.u = kpltest::spline(a, *s);
    const uint32_t at = kpltest::joint(a, sj);
    a.ptr(prev + 12, at);
    prev = at;
  }
  a.add_public("j_joint", j);
  Model m;
  m.parse(a.finish());
  ASSERT_EQ(m->joint_count, 5);
  const std::vector<vask::RObj>& r = m.in().joints[0].robj;
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].joint, 1);
  EXPECT_EQ(r[1].value, 90 * 0.017453292);
  EXPECT_NEAR(r[1].value, 1.57079628, 1e-15);
  EXPECT_EQ(r[2].value, 90.0);
  EXPECT_EQ(r[3].bone, 2.5);
  EXPECT_EQ(r[3].rotate_x, 0.25);
  EXPECT_EQ(r[4].target, 0u);  // past the data: read as none
  EXPECT_EQ(r[4].joint, -1);
  EXPECT_FALSE(m.in().joints[2].spline);
  EXPECT_FALSE(m.in().joints[3].spline);
  ASSERT_TRUE(m.in().joints[4].spline);
  EXPECT_EQ(m.in().joints[4].spline->cv.size(), 13u);
  EXPECT_EQ(m.in().joints[4].spline->seg.size(), 5u);
  EXPECT_EQ(m.in().joints[4].spline->poly.size(), 4u);
  EXPECT_EQ(m.in().joints[4].dobj, 0u);
}

TEST(StudioModelReader, BoundsOwnersAndSurvey) {
  Builder B;
  kpltest::Joint hidden;
  hidden.flags = 0x10 | 0x80000;
  const int root = B.joint(-1, hidden);
  kpltest::Joint other;
  other.flags = 0x10 | 0x200;
  const int j1 = B.joint(root, other);
  B.dobj(root, 0, {triangle_pobj(B, 0)});
  B.dobj(root, 0, {triangle_pobj(B, 2), triangle_pobj(B, 4)});
  B.dobj(j1, 0, {triangle_pobj(B, -3)});
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  ASSERT_EQ(m->mesh_count, 4);
  // Every mesh hidden: the box covers them all.
  EXPECT_EQ(m->bounds_min[1], -3.0f);
  EXPECT_EQ(m->bounds_max[1], 4.0f);
  int32_t joint = -9, dobj = -9;
  EXPECT_EQ(vask_model_mesh_owner(m.get(), 2, &joint, &dobj), 1);
  EXPECT_EQ(joint, 0);
  EXPECT_EQ(dobj, 1);
  EXPECT_EQ(m.in().skins[2].pobj, 1);
  EXPECT_EQ(vask_model_mesh_owner(m.get(), 3, nullptr, nullptr), 1);
  EXPECT_EQ(vask_model_mesh_owner(m.get(), 4, &joint, &dobj), 0);
  EXPECT_EQ(vask_model_mesh_owner(m.get(), -1, &joint, &dobj), 0);
  EXPECT_EQ(vask_model_mesh_owner(nullptr, 0, &joint, &dobj), 0);
  VaskModelSurvey s{};
  ASSERT_EQ(vask_model_survey(m.get(), &s), 1);
  EXPECT_EQ(s.billboard_joints, 1);
  EXPECT_EQ(s.xlu_joints, 1);
  EXPECT_EQ(s.max_uv_set, 0);
  EXPECT_EQ(vask_model_survey(m.get(), nullptr), 0);
}

// Fault: a polygon chain that links back kept the reader busy for ever.
TEST(StudioModelReader, PolygonChainsThatLinkBackEnd) {
  Builder B;
  const int root = B.joint(-1, {});
  const uint32_t p0 = triangle_pobj(B, 0), p1 = triangle_pobj(B, 1);
  B.dobj(root, 0, {p0, p1});
  B.a.ptr(p1 + 4, p0);  // p1 -> p0 again
  Model m;
  ASSERT_TRUE(m.parse(B.finish()));
  EXPECT_EQ(m->mesh_count, 2);
  // A chain of 5,000 distinct polygons stops after 4,096.
  Builder L;
  const int r = L.joint(-1, {});
  std::vector<uint32_t> many;
  for (int i = 0; i < 5000; ++i) many.push_back(triangle_pobj(L, float(i)));
  L.dobj(r, 0, many);
  Model big;
  ASSERT_TRUE(big.parse(L.finish()));
  EXPECT_EQ(big->mesh_count, 4096);
}

// Fault: polygons sharing a display list multiplied a small file into gigabytes.
TEST(StudioModelReader, CornersHaveABudget) {
  // Four polygons share one display list of a 60,000-vertex strip of one-byte vertices.
  Builder B;
  const int root = B.joint(-1, {});
  kpltest::DisplayList dl;
  dl.prim(modeltest::kStrip, 60000);
  for (int i = 0; i < 60000; ++i) dl.u8(uint8_t(i));
  const uint32_t pos = B.a.floats(std::vector<float>(3 * 256, 1.0f));
  const uint32_t first = B.pobj({{modeltest::kPos, modeltest::kIndex8, 1, modeltest::kF32, 0, 12, pos}}, dl);
  std::vector<uint32_t> polys = {first};
  for (int i = 0; i < 3; ++i) {
    kpltest::PObj p;
    p.verts = vask::be32(B.a.data(), first + 8);
    p.display = vask::be32(B.a.data(), first + 16);
    p.n_display = vask::be16(B.a.data(), first + 14);
    polys.push_back(kpltest::pobj(B.a, p));
  }
  B.dobj(root, 0, polys);
  const Bytes file = B.finish();
  EXPECT_LT(file.size(), 70000u);
  const uint64_t per = 3 * 59998;
  Model m;
  ASSERT_TRUE(vask::parse_kpl_model_capped(file, m.get(), 2 * per + per / 2));
  EXPECT_EQ(m->mesh_count, 2);  // the model keeps what it made
  EXPECT_EQ(m.in().skins.size(), 2u);
  Model whole;
  ASSERT_TRUE(whole.parse(file));
  EXPECT_EQ(whole->mesh_count, 4);
  EXPECT_EQ(whole->meshes[3].vertex_count, int32_t(per));
  EXPECT_EQ(vask::kMaxCorners, 16000000u);
}

TEST(StudioModelReader, ArchiveEntries) {
  // A model read from an archive entry of the game disc, and the failures.
  vask_test::TempFolder tmp;
  vask_test::DiscPtr d = vask_test::open_game_disc(tmp);
  ASSERT_TRUE(d);
  Model m;
  EXPECT_EQ(vask_fsys_model(d.get(), "pkx_bulba", 1, m.get()), 1);
  EXPECT_GT(m->mesh_count, 0);
  Model none;
  none->mesh_count = 77;
  EXPECT_EQ(vask_fsys_model(d.get(), "pkx_bulba", 5, none.get()), 0);
  EXPECT_EQ(none->mesh_count, 77);  // untouched
  none->mesh_count = 0;
  EXPECT_EQ(vask_fsys_model(d.get(), nullptr, 1, none.get()), 0);
  EXPECT_EQ(vask_fsys_model(nullptr, "pkx_bulba", 1, none.get()), 0);
  EXPECT_EQ(vask_fsys_model(d.get(), "pkx_bulba", 1, nullptr), 0);
  EXPECT_EQ(vask_fsys_model(d.get(), "pkx_bulba", 0, none.get()), 0);  // a species file is no bare model
}

}  // namespace
