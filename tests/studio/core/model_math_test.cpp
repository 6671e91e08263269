// The model code's geometry: inverses, joint matrices, normals, billboards and the node
// matrix of envelope anchors.
#include <math.h>

#include <gtest/gtest.h>

#include "studio/core/model_test_support.h"

namespace {

using vask::M4;
using vask::V3;

M4 diag(double x, double y, double z) {
  M4 m = vask::ident();
  m.m[0][0] = x;
  m.m[1][1] = y;
  m.m[2][2] = z;
  return m;
}

void expect_near(const M4& a, const M4& b, double eps = 1e-12) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << r << "," << c;
}

TEST(StudioModelMath, InverseGivesIdentityBelowTheDeterminantFloor) {
  M4 tiny = diag(1e-13, 1, 1);
  tiny.m[0][3] = 5;
  expect_near(vask::inv(tiny), vask::ident(), 0);
  M4 floor = diag(1e-12, 1, 1);
  floor.m[1][3] = 2;
  const M4 r = vask::inv(floor);
  EXPECT_DOUBLE_EQ(r.m[0][0], 1e12);
  EXPECT_DOUBLE_EQ(r.m[1][3], -2);
  // A general affine matrix times its inverse is the identity.
  const double s[3] = {2, 3, 0.5}, rot[3] = {0.3, -0.7, 1.1}, t[3] = {1, -2, 3};
  const M4 m = vask::srt(s, rot, t, nullptr);
  expect_near(vask::mul(m, vask::inv(m)), vask::ident(), 1e-12);
}

TEST(StudioModelMath, JointMatrices) {
  const double one[3] = {1, 1, 1}, zero[3] = {0, 0, 0}, t[3] = {1, 2, 3};
  M4 want = vask::ident();
  want.m[0][3] = 1;
  want.m[1][3] = 2;
  want.m[2][3] = 3;
  expect_near(vask::srt(one, zero, t, nullptr), want);
  const double quarter[3] = {M_PI / 2, 0, 0};
  const M4 rx = vask::srt(one, quarter, zero, nullptr);
  const V3 y = vask::xf(rx, {0, 1, 0}), z = vask::xf(rx, {0, 0, 1});
  EXPECT_NEAR(y.z, 1, 1e-15);
  EXPECT_NEAR(y.y, 0, 1e-15);
  EXPECT_NEAR(z.y, -1, 1e-15);
  // The parent's scale: row 0 off the diagonal halved, column 0 doubled, diagonal kept.
  const double s[3] = {1.5, 0.5, 2}, r[3] = {0.4, 0.2, -0.3}, ps[3] = {2, 1, 1}, ps0[3] = {0, 1, 1};
  const M4 plain = vask::srt(s, r, zero, nullptr), comp = vask::srt(s, r, zero, ps), cut = vask::srt(s, r, zero, ps0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double f = 1;
      if (i == 0 && j != 0) f = 0.5;
      if (j == 0 && i != 0) f = 2;
      EXPECT_NEAR(comp.m[i][j], plain.m[i][j] * f, 1e-15) << i << j;
      EXPECT_NEAR(cut.m[i][j], i == 0 && j != 0 ? 0 : (j == 0 && i != 0 ? 0 : plain.m[i][j]), 1e-15) << i << j;
    }
}

TEST(StudioModelMath, UnitVectorsAndRotation) {
  const V3 z = vask::unit10({0, 0, 0});
  EXPECT_EQ(z.x, 0);
  EXPECT_EQ(vask::unit10({3, 0, 0}).x, 3 / sqrt(9 + 1e-10));
  const V3 r = vask::rot_axis({0, 0, 2}, M_PI / 2, {1, 0, 0});
  EXPECT_NEAR(r.x, 0, 1e-9);
  EXPECT_NEAR(r.y, 1, 1e-9);
  EXPECT_EQ(vask::kEps, 1.1920929e-07);
  EXPECT_NE(vask::kEps, ldexp(1.0, -23));
}

TEST(StudioModelMath, NormalsFollowTheInverseTranspose) {
  // A mirror turns (1, 0, 0) into (-1, 0, 0), not its opposite.
  const V3 n = vask::normal_xf(diag(-1, 1, 1), {1, 0, 0});
  EXPECT_EQ(n.x, -1);
  // Non-uniform scale: the normal of the plane x = y stays perpendicular to it.
  const V3 s = vask::normal_xf(diag(2, 1, 1), {1, -1, 0});
  EXPECT_NEAR(s.x * 2 + s.y * 1, 0, 1e-12);  // perpendicular to the scaled tangent (2, 1, 0)
  EXPECT_NEAR(vask::mag(s), 1, 1e-12);
  // A normal that a degenerate matrix maps below 1e-12 is left unnormalised.
  const V3 d = vask::normal_xf(diag(1e-7, 1e-7, 1), {0, 0, 1});
  EXPECT_NEAR(d.z, 1e-14, 1e-20);
}

TEST(StudioModelMath, Billboards) {
  const double s[3] = {2, 3, 4}, r[3] = {0.3, 0.5, 0.7}, t[3] = {1, 2, -10};
  const M4 src = vask::srt(s, r, t, nullptr);
  expect_near(vask::billboard(0xA00, 0, src), src, 0);
  // Facing: Z along the view axis, scales and translation kept.
  const M4 f = vask::billboard(0x200, 0, src);
  EXPECT_NEAR(f.m[2][2], 4, 1e-9);
  EXPECT_NEAR(f.m[0][2], 0, 1e-9);
  EXPECT_NEAR(vask::mag(vask::col(f, 0)), 2, 1e-6);
  EXPECT_NEAR(vask::mag(vask::col(f, 1)), 3, 1e-6);
  EXPECT_EQ(f.m[0][3], 1);
  // Upright with Y along the view axis: unchanged.
  const double ry[3] = {-M_PI / 2, 0, 0};
  const M4 along = vask::srt(s, ry, t, nullptr);
  expect_near(vask::billboard(0x400, 0, along), along, 0);
  // Roll: axes of the view rolled by the joint's Z, whatever the rotation.
  const M4 roll = vask::billboard(0x800, 0, src);
  M4 want = diag(2, 3, 4);
  want.m[0][3] = 1;
  want.m[1][3] = 2;
  want.m[2][3] = -10;
  expect_near(roll, want, 1e-12);
  // Perspective facing: Z toward the camera at the origin.
  const M4 p = vask::billboard(0x2200, 0, src);
  const V3 zc = vask::unit10(vask::col(p, 2));
  const V3 back = vask::unit10({-1, -2, 10});
  EXPECT_NEAR(vask::dot(zc, back), 1, 1e-6);
}

TEST(StudioModelMath, NodeMatrixOfEnvelopeAnchors) {
  std::vector<vask::Joint> j(3);
  j[0].flags = vask::kJobjEnvBase;
  j[0].has_inv_bind = true;
  j[0].inv_bind = diag(0.5, 0.5, 0.5);
  j[1].parent = 0;
  j[2].parent = 1;
  j[2].flags = vask::kJobjEnvRoot;
  const std::vector<M4> worlds = {diag(7, 7, 7), diag(1, 2, 3), diag(1, 1, 1)};
  M4 out;
  ASSERT_TRUE(vask::node_matrix(j, worlds, 0, out));
  expect_near(out, diag(2, 2, 2));  // the inverse of its inverse bind matrix, whatever worlds says
  ASSERT_TRUE(vask::node_matrix(j, worlds, 1, out));
  expect_near(out, vask::mul(vask::inv(vask::mul(worlds[0], j[0].inv_bind)), worlds[1]));
  EXPECT_FALSE(vask::node_matrix(j, worlds, 2, out));  // an ENV_ROOT joint itself
  std::vector<vask::Joint> lone(2);
  lone[1].parent = 0;
  EXPECT_FALSE(vask::node_matrix(lone, {diag(1, 1, 1), diag(1, 1, 1)}, 1, out));  // no anchor above
  EXPECT_FALSE(vask::node_matrix(lone, {diag(1, 1, 1), diag(1, 1, 1)}, -1, out));
}

}  // namespace
