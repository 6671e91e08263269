// Stored splines read in place from a parsed archive: points, the ends, the arc-length
// parameter, and control points that the count would put outside the archive.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "kpl/archive.h"
#include "kpl/mtx.h"

namespace {

void put32(uint8_t* b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}
void putf(uint8_t* b, size_t at, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  put32(b, at, v);
}

alignas(32) uint8_t s_buffer[160];

// Data block (96 bytes): a linear spline record at 0 (three control points at 24 along x:
// 0, 1, 3; segment lengths at 60: 0, 0.25, 1), its two pointers relocated.
class KplSpline : public testing::Test {
 protected:
  void SetUp() override {
    memset(s_buffer, 0, sizeof s_buffer);
    uint8_t* d = s_buffer + 32;
    d[0] = 0;
    d[3] = 3;  // numcv
    put32(d, 8, 24);
    putf(d, 12, 1.0f);
    put32(d, 16, 60);
    putf(d, 24 + 12, 1.0f);
    putf(d, 24 + 24, 3.0f);
    putf(d, 64, 0.25f);
    putf(d, 68, 1.0f);
    put32(s_buffer, 128, 8);
    put32(s_buffer, 132, 16);
    put32(s_buffer, 0, 136);
    put32(s_buffer, 4, 96);
    put32(s_buffer, 8, 2);
    ASSERT_EQ(KPL_ArchiveParse(&archive_, s_buffer, 136), 0);
    spline_ = reinterpret_cast<const KPL_Spline*>(archive_.data);
  }
  KPL_Archive archive_;
  const KPL_Spline* spline_ = nullptr;
};

TEST_F(KplSpline, LinearPointsAndTheEnd) {
  Vec p{};
  splGetSplinePoint(&p, spline_, 0.25f);
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  splGetSplinePoint(&p, spline_, 0.75f);
  EXPECT_FLOAT_EQ(p.x, 2.0f);
  splGetSplinePoint(&p, spline_, 1.0f);
  EXPECT_EQ(p.x, 3.0f);
}

TEST_F(KplSpline, ParameterOutsideLeavesThePointAlone) {
  for (f32 u : {1.0001f, -0.1f}) {
    Vec p{7.0f, 8.0f, 9.0f};
    splGetSplinePoint(&p, spline_, u);
    EXPECT_EQ(p.x, 7.0f) << u;
    EXPECT_EQ(p.y, 8.0f) << u;
    EXPECT_EQ(p.z, 9.0f) << u;
  }
}

TEST_F(KplSpline, ArcLengthParameterOfALinearSpline) {
  EXPECT_NEAR(splArcLengthGetParameter(spline_, 0.5f), (1.0f + 0.25f / 0.75f) / 2.0f, 1e-6f);
  EXPECT_EQ(splArcLengthGetParameter(spline_, 0.0f), 0.0f);
  EXPECT_EQ(splArcLengthGetParameter(spline_, 1.0f), 1.0f);
}

TEST_F(KplSpline, ControlPointsPastTheArchiveReadAsZeroWithOneLine) {
  s_buffer[32 + 3] = 100;  // numcv 100: the last point lies far past the data block
  testing::internal::CaptureStdout();
  Vec p{7.0f, 7.0f, 7.0f};
  splGetSplinePoint(&p, spline_, 1.0f);
  splGetSplinePoint(&p, spline_, 1.0f);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(p.x, 0.0f);
  const size_t first = out.find("spline control point out of range");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("spline control point", first + 1), std::string::npos) << out;
}

}  // namespace
