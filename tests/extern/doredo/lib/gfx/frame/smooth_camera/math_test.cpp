// The planner's maths: inverses, the blend that keeps axis lengths, and the console's
// big-endian vertex components with rounding away from zero.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "smooth_fixture.hpp"

namespace math_test {
namespace {

using namespace smooth_fixture;

// Checks the planner's maths by calling its functions directly on small matrices and byte buffers,
// without planning a step. Matrices are three rows of four with the translation in the last
// column, at indices 3, 7 and 11 of the flat form. The first tests cover inverses, products and
// the matrix blend, the next ones the vertex components and the vertex blend built on their
// formats, and the last one the checks that tell a rigid view and a jump. Refused input matters as
// much as results: output buffers are filled beforehand so that a write, or the lack of one,
// shows.
TEST(SmoothMath, AffineInverseRefusesSingularMatricesAndUndoesTranslations) {
  sc::Aff out = sc::aff_identity();
  // A marker value: the refused inverses below must leave it in place.
  out[0][3] = 42.0;
  const float zeroColumn[12] = {0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
  EXPECT_FALSE(sc::aff_inverse(sc::aff_from_floats(zeroColumn), out));
  EXPECT_EQ(out[0][3], 42.0) << "a refused inverse leaves its output alone";
  const float infinite[12] = {INFINITY, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_FALSE(sc::aff_inverse(sc::aff_from_floats(infinite), out));

  const Mtx moved = translate({3, -4, 5});
  ASSERT_TRUE(sc::aff_inverse(sc::aff_from_floats(moved.data()), out));
  EXPECT_DOUBLE_EQ(out[0][3], -3.0);
  EXPECT_DOUBLE_EQ(out[1][3], 4.0);
  EXPECT_DOUBLE_EQ(out[2][3], -5.0);

  // A general matrix times its inverse is the identity; the rigid inverse agrees on a rigid one.
  const Mtx m = mul(yaw(30, {1, 2, 3}), scale_x(2.0));
  ASSERT_TRUE(sc::aff_inverse(sc::aff_from_floats(m.data()), out));
  // The scale of 2 makes the matrix not rigid, so only the general inverse is asked to undo it.
  const sc::Aff id = sc::aff_mul(sc::aff_from_floats(m.data()), out);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id[r][c], r == c ? 1.0 : 0.0, 1e-6) << r << c;
  }
  const Mtx rigid = yaw(30, {1, 2, 3});
  ASSERT_TRUE(sc::aff_inverse(sc::aff_from_floats(rigid.data()), out));
  // The rigid inverse reports no failure and is compared only for a matrix without scale.
  const sc::Aff ri = sc::rigid_inverse(sc::aff_from_floats(rigid.data()));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(ri[r][c], out[r][c], 1e-6);
  }
}

TEST(SmoothMath, ProductsKeepTheTranslationTheirNameSays) {
  const sc::Aff a = sc::aff_from_floats(yaw(90, {1, 0, 0}).data());
  const sc::Aff b = sc::aff_from_floats(translate({0, 0, 2}).data());
  // a turns the z axis onto x and moves 1 along x; b moves 2 along z. The full product gives 2 + 1
  // = 3 in x, aff_mul3 keeps b's translation as it is, and aff_mul_rot keeps a's.
  const sc::Aff full = sc::aff_mul(a, b), rot3 = sc::aff_mul3(a, b), rot = sc::aff_mul_rot(a, b);
  EXPECT_NEAR(full[0][3], 3.0, 1e-6);  // a applied to b's translation, plus a's
  EXPECT_NEAR(rot3[2][3], 2.0, 1e-12);
  EXPECT_NEAR(rot3[0][3], 0.0, 1e-12);
  EXPECT_NEAR(rot[0][3], 1.0, 1e-12);
  sc::Mat4d x{}, y{};
  // x doubles and y shifts by one column, so row 0 of the product has its 2 in column 1.
  for (int i = 0; i < 4; ++i) x[i][i] = 2.0, y[i][(i + 1) % 4] = 1.0;
  const sc::Mat4d xy = sc::mul(x, y);
  EXPECT_EQ(xy[0][1], 2.0);
  EXPECT_EQ(xy[0][0], 0.0);
}

TEST(SmoothMath, TheMatrixBlendKeepsAxisLengths) {
  const Mtx from = identity(), to = yaw(90, {10, 0, 0});
  Mtx out{};
  sc::blend_matrix(from.data(), to.data(), 0.5, out.data());
  // A plain linear blend halfway through a quarter turn would shorten the turned axes to about
  // 0.71; they are scaled back to 1.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(sc::column_length(out.data(), c), 1.0, 1e-6) << c;
  EXPECT_NEAR(out[3], 5.0f, 1e-6) << "the translation is not rescaled";
  // A growing axis takes the blended length.
  sc::blend_matrix(scale_x(1.0).data(), scale_x(3.0).data(), 0.25, out.data());
  // 1 + 0.25 x (3 - 1) = 1.5.
  EXPECT_NEAR(sc::column_length(out.data(), 0), 1.5, 1e-6);
  // A column that collapses stays the linear blend.
  Mtx flipped = identity();
  flipped[0] = -1.0f;
  sc::blend_matrix(identity().data(), flipped.data(), 0.5, out.data());
  // Halfway between 1 and -1 the column is zero and has no direction to stretch, so it stays zero
  // instead of turning into NaN.
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(sc::column_length(out.data(), 1), 1.0);
}

TEST(SmoothMath, ComponentsReadAndWriteTheConsoleFormats) {
  struct Case {
    uint32_t type, frac;
    double value;
    std::vector<uint8_t> bytes;
  };
  // Values are scaled by 2 to the power of frac, rounded and clamped to the type's range. 1.5 x
  // 256 = 384 is 0x0180, 2.53125 x 16 = 40.5 rounds to 41 or 0x29, and -0.5 becomes -1. 300.4 and
  // 70000 stop at the top of their ranges, -200 and -40000 at the bottom.
  const Case writes[] = {
      {0, 0, 300.4, {0xFF}},         {0, 0, -3.0, {0x00}},
      {1, 0, -0.5, {0xFF}},          {1, 0, 0.5, {0x01}},
      {1, 0, -200, {0x80}},          {3, 8, 1.5, {0x01, 0x80}},
      {2, 0, 70000, {0xFF, 0xFF}},   {3, 0, -40000, {0x80, 0x00}},
      {2, 4, 2.53125, {0x00, 0x29}}, {4, 0, 1.0, {0x3F, 0x80, 0x00, 0x00}},
      {7, 0, 2.5, {0x03}},
  };
  for (const Case& c : writes) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " frac " << c.frac << " value " << c.value);
    std::vector<uint8_t> out(c.bytes.size(), 0xAA);
    sc::write_component(out.data(), c.type, c.frac, c.value);
    EXPECT_EQ(out, c.bytes);
  }
  const uint8_t minusTwo[] = {0xFF, 0xFE};
  // The same two bytes are -2 signed and 65534 unsigned; one fraction bit halves both. The
  // one-byte types read just the first byte.
  EXPECT_EQ(sc::read_component(minusTwo, 3, 1), -1.0);
  EXPECT_EQ(sc::read_component(minusTwo, 2, 1), 32767.0);
  EXPECT_EQ(sc::read_component(minusTwo, 1, 0), -1.0);
  EXPECT_EQ(sc::read_component(minusTwo, 0, 33), 127.5) << "the fraction bits count modulo 32";
  const uint8_t one[] = {0x3F, 0x80, 0x00, 0x00};
  EXPECT_EQ(sc::read_component(one, 4, 7), 1.0) << "floats are not scaled";
}

TEST(SmoothMath, VertexBlendsTouchOnlyWholeVerticesThatMoved) {
  const gfx::VaskSmooth2DLayout layout = float_layout(4);
  const std::vector<uint8_t> from = float_vertices({{0, 0, 0}, {4, 4, 4}}, 4, 0.25f);
  std::vector<uint8_t> to = float_vertices({{2, 0, 0}, {4, 4, 4}}, 4, 0.25f);
  to[12] = 0x00, to[13] = 0xFF;  // the first vertex's colour changes too
  // The destination starts as a copy of the new vertices, and the blend overwrites only what
  // moved.
  std::vector<uint8_t> dst = to;
  sc::blend_vertices(dst.data(), from.data(), to.data(), static_cast<uint32_t>(dst.size()), layout, 0.5);
  EXPECT_EQ(sc::read_component(dst.data(), 4, 0), 1.0);
  // Both colour results fit a start byte of 0x80: halfway from 128 to 0 is 64, and halfway from
  // 128 to 255 is 191.5, written as 192 or 0xC0.
  EXPECT_EQ(dst[12], 0x40);
  EXPECT_EQ(dst[13], 0xC0);  // 127.5 rounds up
  EXPECT_TRUE(std::equal(dst.begin() + layout.vtxSize, dst.end(), to.begin() + layout.vtxSize));
  // Shorter than one vertex: nothing changes.
  std::vector<uint8_t> shortDst = to;
  sc::blend_vertices(shortDst.data(), from.data(), to.data(), layout.vtxSize - 1, layout, 0.5);
  EXPECT_EQ(shortDst, to);

  // Mends: a layout that can't be walked leaves the run as copied, and a value that is no
  // number writes the low end of its range.
  struct Bad {
    const char* what;
    gfx::VaskSmooth2DLayout layout;
  } bad[] = {{"no stride", layout}, {"colour past the vertex", layout}, {"components overlap", layout}};
  // The three layouts are broken in turn: a stride of zero, position and colour together one byte
  // longer than the vertex, and two bytes for each position component where a float takes four.
  bad[0].layout.vtxSize = 0;
  bad[1].layout.clrBytes = uint8_t(layout.vtxSize - layout.posBytes + 1);
  bad[2].layout.posBytes = uint16_t(layout.posCount * 2);
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::vector<uint8_t> d = to;
    sc::blend_vertices(d.data(), from.data(), to.data(), static_cast<uint32_t>(d.size()), b.layout, 0.5);
    EXPECT_EQ(d, to);
  }
  uint8_t nan[2] = {0xAA, 0xAA};
  // The low end is -128 for the signed byte, 0x80, and -32768 for the signed 16-bit type, 0x80
  // 0x00.
  sc::write_component(nan, 1, 0, std::nan(""));
  EXPECT_EQ(nan[0], 0x80);
  sc::write_component(nan, 3, 0, std::nan(""));
  EXPECT_EQ(nan[0], 0x80);
  EXPECT_EQ(nan[1], 0x00);
}

TEST(SmoothMath, ViewsAndJumps) {
  EXPECT_TRUE(sc::rigid_view(turned_view(33, {1, 2, 3}).data()));
  EXPECT_FALSE(sc::rigid_view(scale_x(1.01).data()));
  Mtx nan = identity();
  nan[5] = NAN;
  EXPECT_FALSE(sc::rigid_view(nan.data()));
  int why = 0;
  EXPECT_TRUE(sc::jumped(identity().data(), nan.data(), 10, &why));
  // The reason is 3 for a matrix that is not finite, 1 for a move and 2 for a turn. At depth 10 a
  // move may reach 0.75 x 10 = 7.5, and the turn limit lies between 89 and 91 degrees.
  EXPECT_EQ(why, 3);
  EXPECT_TRUE(sc::jumped(identity().data(), translate({7.6, 0, 0}).data(), 10, &why));
  EXPECT_EQ(why, 1);
  EXPECT_FALSE(sc::jumped(identity().data(), translate({7.4, 0, 0}).data(), 10, &why));
  EXPECT_TRUE(sc::jumped(identity().data(), yaw(91).data(), 10, &why));
  EXPECT_EQ(why, 2);
  EXPECT_FALSE(sc::jumped(identity().data(), yaw(89).data(), 10, nullptr));
  // Depth 0 counts as 0.001, which gives a limit of 0.00075, just under this move.
  EXPECT_TRUE(sc::jumped(identity().data(), translate({0.0008, 0, 0}).data(), 0, nullptr)) << "depth at least 0.001";
}

}  // namespace
}  // namespace math_test
