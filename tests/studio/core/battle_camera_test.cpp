// The battle camera: motion choice and its draws, the layout of a shot from the owner's
// box and timing points, and the frame-by-frame eye, aim and field of view.
#include <gtest/gtest.h>
#include <math.h>

#include <memory>

#include "vask_core.h"

namespace {

struct CamFree {
  void operator()(VaskBattleCamera* c) const { vask_bcam_free(c); }
};
using CamPtr = std::unique_ptr<VaskBattleCamera, CamFree>;

uint32_t advance(uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed = seed * 214013u + 2531011u;
  return seed;
}

VaskCamOwner creature() {
  VaskCamOwner o{};
  o.box_min[0] = -5, o.box_min[1] = 0, o.box_min[2] = -5;
  o.box_max[0] = 5, o.box_max[1] = 12, o.box_max[2] = 5;
  o.is_vexlorn = 1;
  o.tp_count = 2;
  o.tp[0] = 10, o.tp[1] = 40;
  o.aim[2] = 30;
  return o;
}

struct Debug {
  int motion;
  float p[12], k[8];
  uint32_t seed;
};
Debug debug(const VaskBattleCamera* c) {
  Debug d{};
  d.motion = vask_bcam_debug(c, d.p, d.k, &d.seed);
  return d;
}

TEST(StudioBattleCamera, SpeciesMotionWithoutADraw) {
  for (int last : {-1, 3}) {
    CamPtr c(vask_bcam_create(77));
    VaskCamOwner o = creature();
    o.species = 314;
    vask_bcam_set_last_motion(c.get(), last);
    EXPECT_EQ(vask_bcam_get(c.get(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(vask_bcam_start(c.get(), &o, 1, 0x1 | 0x8), 4);
    const Debug d = debug(c.get());
    EXPECT_EQ(d.seed, advance(77, 1));  // only the field of view's draw
    float eye[3], fov;
    ASSERT_EQ(vask_bcam_get(c.get(), eye, nullptr, &fov), 1);
    EXPECT_FLOAT_EQ(eye[1], 25.0f);
    EXPECT_FLOAT_EQ(sqrtf(eye[0] * eye[0] + eye[2] * eye[2]), 110.0f);
    EXPECT_NEAR(atan2f(eye[0], eye[2]), 0.471238941f, 1e-5f);
    EXPECT_GE(fov, 15.0f);
    EXPECT_LE(fov, 85.0f);
    EXPECT_FLOAT_EQ(d.p[9], 112.805145f);
    // The choice left last_motion alone: of two candidates the other one is taken.
    o.species = 0;
    const int next = vask_bcam_start(c.get(), &o, 1, 0x8 | 0x10);
    EXPECT_NE(next, last);
  }
  CamPtr mirrored(vask_bcam_create(77));
  VaskCamOwner o = creature();
  o.species = 314;
  o.facing = -1;
  vask_bcam_start(mirrored.get(), &o, 0, 0);
  float eye[3];
  vask_bcam_get(mirrored.get(), eye, nullptr, nullptr);
  EXPECT_NEAR(atan2f(eye[0], eye[2]), -0.471238941f, 1e-5f);
}

TEST(StudioBattleCamera, OneFlagPicksItsMotionWithoutADraw) {
  struct Case {
    uint32_t flag;
    int motion;
    int draws;  // of the position and field-of-view shots with two timing points
  } cases[] = {{0x8, 3, 3 + 2}, {0x10, 0, 0}, {0x20, 1, 3 + 2}, {0x40, 2, 4 + 2}, {0x1, 5, 1 + 1}};
  for (const Case& c : cases) {
    CamPtr cam(vask_bcam_create(1234));
    VaskCamOwner o = creature();
    EXPECT_EQ(vask_bcam_start(cam.get(), &o, 1, c.flag), c.motion) << c.flag;
    if (c.draws != 0) {
      EXPECT_EQ(debug(cam.get()).seed, advance(1234, c.draws)) << c.flag;
    }
  }
  // Two starts in a row with two candidates never repeat a motion.
  CamPtr cam(vask_bcam_create(5));
  VaskCamOwner o = creature();
  int prev = vask_bcam_start(cam.get(), &o, 1, 0x8 | 0x40);
  for (int i = 0; i < 10; ++i) {
    const int m = vask_bcam_start(cam.get(), &o, 1, 0x8 | 0x40);
    EXPECT_NE(m, prev);
    EXPECT_TRUE(m == 3 || m == 2);
    prev = m;
  }
  EXPECT_EQ(vask_bcam_start(cam.get(), nullptr, 1, 0), -1);
  EXPECT_EQ(vask_bcam_start(nullptr, &o, 1, 0), -1);
  EXPECT_EQ(vask_bcam_debug(nullptr, nullptr, nullptr, nullptr), -1);
}

TEST(StudioBattleCamera, ShotLayout) {
  // A trainer doubles the timing points; a low box lifts the eye's height range.
  CamPtr c(vask_bcam_create(9));
  VaskCamOwner o = creature();
  o.is_vexlorn = 0;
  o.box_min[1] = 0, o.box_max[1] = 3;
  o.tp_count = 3;
  o.tp[0] = 10, o.tp[1] = 10, o.tp[2] = 30;
  vask_bcam_start(c.get(), &o, 1, 0x8);
  Debug d = debug(c.get());
  EXPECT_EQ(d.k[2], 20.0f);
  EXPECT_EQ(d.p[5], 6.0f);
  EXPECT_EQ(d.p[6], 9.0f);
  EXPECT_GE(d.p[7], 20.0f);
  EXPECT_LE(d.p[7], 48.0f);
  EXPECT_GE(d.p[8], 40.0f);
  EXPECT_LE(d.p[8], 60.0f);
  // The size: a 10 x 3 x 10 box's diagonal over the square root of 3, scaled by 1.2.
  EXPECT_NEAR(d.p[0], sqrtf(209.0f) * 0.57735026f * 1.2f, 1e-3f);
  EXPECT_FLOAT_EQ(d.p[1], 3.0f * 1.2f);
  // A group shot's angle range whatever the flags.
  o.partners = 2;
  vask_bcam_start(c.get(), &o, 1, 0x8 | 0x200000);
  d = debug(c.get());
  EXPECT_EQ(d.p[2], 0.0f);
  EXPECT_EQ(d.p[3], 0.523703516f);
  // Fewer than three timing points: constant keys.
  o = creature();
  vask_bcam_start(c.get(), &o, 1, 0x40);
  d = debug(c.get());
  EXPECT_EQ(d.k[0], d.k[1]);
  EXPECT_EQ(d.k[4], d.k[5]);
}

TEST(StudioBattleCamera, FramesMoveEyeAimAndFieldOfView) {
  for (uint32_t seed = 1; seed < 40; ++seed) {
    CamPtr c(vask_bcam_create(seed));
    VaskCamOwner o = creature();
    o.tp_count = 3;
    o.tp[0] = 5, o.tp[1] = 30, o.tp[2] = 60;
    o.slot = seed % 2 == 0 ? 8 : 1;
    vask_bcam_start(c.get(), &o, 0, 0);
    const float aim[3] = {0, 5, 0};
    for (int f = 0; f < 90; ++f) {
      vask_bcam_update(c.get(), 1 + f % 3, aim);
      float eye[3], fov;
      ASSERT_EQ(vask_bcam_get(c.get(), eye, nullptr, &fov), 1);
      EXPECT_GE(fov, 3.0f);
      EXPECT_LE(fov, 120.0f);
      EXPECT_TRUE(std::isfinite(eye[0]) && std::isfinite(eye[1]) && std::isfinite(eye[2]));
    }
  }
  // Without the battle order a step of 12 frames or more reaches the aim at once.
  CamPtr c(vask_bcam_create(3));
  VaskCamOwner o = creature();
  vask_bcam_set_order(c.get(), 0);
  vask_bcam_start(c.get(), &o, 0, 0);
  const float aim[3] = {7, 8, 9};
  vask_bcam_update(c.get(), 12, aim);
  float interest[3];
  vask_bcam_get(c.get(), nullptr, interest, nullptr);
  EXPECT_FLOAT_EQ(interest[0], 7.0f);
  EXPECT_FLOAT_EQ(interest[2], 9.0f);
  // With it the blend takes 0.2 s from the next update.
  vask_bcam_reset(c.get(), 3);
  vask_bcam_set_order(c.get(), 1);
  vask_bcam_start(c.get(), &o, 0, 0);
  vask_bcam_update(c.get(), 1, aim);
  vask_bcam_get(c.get(), nullptr, interest, nullptr);
  EXPECT_FLOAT_EQ(interest[2], 30.0f);
  for (int i = 0; i < 13; ++i) vask_bcam_update(c.get(), 1, nullptr);
  vask_bcam_get(c.get(), nullptr, interest, nullptr);
  EXPECT_FLOAT_EQ(interest[2], 9.0f);
}

}  // namespace
