// The move camera's choices with scripted draws: the motion rule (one option, none, the
// move past the last motion), duration modes, pattern rows and their fallback, the
// parameters from bound and size class, framing bands and the motion length.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "sequence/move_camera_shot.h"

namespace {

namespace cam = seq::camera;

// Stands in for the random source. r and below hold the replies in order, ri and bi count how many
// were served, and below_n records each bound asked for.
struct Script {
  std::vector<float> r;
  std::vector<uint32_t> below;
  size_t ri = 0, bi = 0;
  std::vector<uint32_t> below_n;
};

float randf(void* c) {
  Script* s = static_cast<Script*>(c);
  // Past the end of the script the reply is 0 and ri stays put, so ri counts scripted values
  // served, not calls made.
  return s->ri < s->r.size() ? s->r[s->ri++] : 0.0f;
}
uint32_t below(void* c, uint32_t n) {
  Script* s = static_cast<Script*>(c);
  s->below_n.push_back(n);
  return s->bi < s->below.size() ? s->below[s->bi++] : 0;
}

// The returned Draws points at s, so the Script must outlive it. Successive calls on one Script
// carry on from the same cursors.
cam::Draws draws(Script& s) { return {randf, below, &s}; }

TEST(MoveCamera, MotionChoice) {
  struct Case {
    const char* what;
    uint32_t model;
    bool has_sequence;
    uint32_t flags;
    // The motion played before this one, with -1 for none. It matters when there is a choice: with
    // flags 0x20 as the sole option, motion 1 follows motion 1 without a draw.
    int32_t last;
    std::vector<float> r;
    int32_t motion;
    size_t draws;
  } cases[] = {
      {"model 314", 314, true, 0x1, 0, {}, 4, 0},
      {"flag 0x1", 5, true, 0x1 | 0x8, 0, {}, 5, 0},
      {"one option", 5, true, 0x20, 1, {}, 1, 0},
      {"no options: r in motion 3's quarter", 5, true, 0, -1, {0.1f}, 3, 1},
      {"owner shot: r in motion 2's quarter", 5, false, 0x1, -1, {0.9f}, 2, 1},
      {"last 3, r in its quarter: motion 0", 5, false, 0, 3, {0.1f}, 0, 1},
      {"last 2, r in its quarter: draw again", 5, false, 0, 2, {0.9f, 0.3f}, 0, 2},
      {"two options 0x10 and 0x40", 5, true, 0x50, -1, {0.6f}, 2, 1},
      {"two options, last 0: moves to 2", 5, true, 0x50, 0, {0.2f}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script s;
    s.r = c.r;
    EXPECT_EQ(cam::_wazaSequenceCameraSelectMotion(draws(s), c.model, c.has_sequence, c.flags, c.last), c.motion);
    EXPECT_EQ(s.ri, c.draws);
  }
}

// The results fit a mode read as bits: 1, 2, 4 and 8 offer 12, 20, 45 ticks and the whole span.
// With several offers, one draw takes the first whose threshold exceeds r, else the last. Mode 12
// with r 0.8 is under 0.9 and gives 45; mode 9 with r 0.5 is past 0.3 and gives the span of 100.
// Fixed lengths are cut to the span, so mode 2 over 15 gives 15.
TEST(MoveCamera, DurationModes) {
  const float t[3] = {0.3f, 0.6f, 0.9f};
  struct Case {
    uint32_t mode;
    int32_t span;
    float r;
    int32_t ticks;
    size_t draws;
  } cases[] = {
      {1, 100, 0, 12, 0},     {2, 100, 0, 20, 0},       {2, 15, 0, 15, 0},       {3, 100, 0.2f, 12, 1},
      {3, 100, 0.5f, 20, 1},  {4, 100, 0, 45, 0},       {5, 100, 0.5f, 45, 1},   {6, 100, 0.5f, 20, 1},
      {6, 100, 0.7f, 45, 1},  {7, 100, 0.2f, 12, 1},    {7, 100, 0.5f, 20, 1},   {7, 100, 0.95f, 45, 1},
      {9, 100, 0.5f, 100, 1}, {10, 100, 0.5f, 20, 1},   {11, 100, 0.7f, 100, 1}, {12, 100, 0.8f, 45, 1},
      {13, 30, 0.8f, 30, 1},  {14, 100, 0.95f, 100, 1}, {15, 100, 0.65f, 45, 1}, {0, 77, 0, 77, 0},
      {8, 77, 0, 77, 0},      {16, 77, 0, 77, 0},
  };
  for (const Case& c : cases) {
    Script s;
    // One value is scripted even for modes that should not draw, so a needless draw shows up as ri
    // 1 instead of 0.
    s.r = {c.r};
    EXPECT_EQ(cam::_wazaSequenceCameraSelectDuration(draws(s), c.mode, t, c.span), c.ticks)
        << "mode " << c.mode << " r " << c.r;
    EXPECT_EQ(s.ri, c.draws) << "mode " << c.mode;
  }
}

TEST(MoveCamera, PatternRows) {
  // The running sums are 0.1, 0.3, 0.4 and so on up to 0.9, so r 0.25 falls in row 1 and r 0.95
  // lies past every row.
  const float weights[13] = {0.1f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  Script s;
  EXPECT_EQ(cam::pattern_row(draws(s), true, weights, 0x20), 4);
  EXPECT_EQ(cam::pattern_row(draws(s), false, weights, 0x40), 10);
  EXPECT_EQ(cam::pattern_row(draws(s), false, weights, 0x80), 11);
  // Shot flags 0x20, 0x40 and 0x80 name their row directly, so nothing has been drawn up to here.
  EXPECT_EQ(s.ri, 0u);
  s.r = {0.25f, 0.95f, 0.95f};
  s.below = {11, 6};
  EXPECT_EQ(cam::pattern_row(draws(s), true, weights, 0), 1);
  EXPECT_EQ(cam::pattern_row(draws(s), false, weights, 0), 11);  // weights end at 0.9: uniform row
  EXPECT_EQ(cam::pattern_row(draws(s), true, weights, 0), 6);
  // The fallback draws below the size of the table in use: 13 rows when the second argument is
  // false, 8 when it is true.
  EXPECT_EQ(s.below_n, (std::vector<uint32_t>{13, 8}));
}

TEST(MoveCamera, ParametersFromBoundAndSizeClass) {
  cam::Bound b;
  b.extent[0] = 3;
  b.extent[1] = 4;
  b.extent[2] = 12;  // length 13
  b.centre_start_y = 2;
  b.centre_end_y = 5;
  cam::Params p = cam::_wazaSequenceCameraCalculateParams(b, 0.5f, 0, 0);
  // The size is the diagonal, sqrt(9 + 16 + 144) = 13, divided by the square root of 3 and
  // enlarged by 1.2, about 9.007.
  EXPECT_FLOAT_EQ(p.size, 13 * 0.57735026f * 1.2f);
  EXPECT_FLOAT_EQ(p.height, 4 * 1.2f);
  EXPECT_FLOAT_EQ(p.height_min, 6.0f);
  EXPECT_FLOAT_EQ(p.height_max, 9.0f);
  // Yaw limits are in radians: 18 to 63 degrees here. The later calls narrow them to 0 to 30 for
  // 0x20 | 0x1, 54 to 72 for 0x8 and 18 to 36 for 0x4.
  EXPECT_FLOAT_EQ(p.rotation_min, 0.31415927f);
  EXPECT_FLOAT_EQ(p.rotation_max, 1.0995574f);
  EXPECT_FLOAT_EQ(p.distance_min, 20.0f);
  EXPECT_FLOAT_EQ(p.distance_max, 60.0f);
  EXPECT_FLOAT_EQ(p.rotation_base, 0.5f);

  // The new centre heights stay in b for the remaining calls, while the extents are unchanged.
  b.centre_start_y = 10;
  b.centre_end_y = 30;
  p = cam::_wazaSequenceCameraCalculateParams(b, 0, 3, 0x20 | 0x1);  // close shot of a size-3 owner
  EXPECT_FLOAT_EQ(p.rotation_min, 0.0f);
  EXPECT_FLOAT_EQ(p.rotation_max, 0.5237035f);
  EXPECT_FLOAT_EQ(p.distance_min, 48.0f);  // 75 clamped
  EXPECT_FLOAT_EQ(p.distance_max, 60.0f);  // 105 clamped
  EXPECT_FLOAT_EQ(p.height_max, 8.0f);
  EXPECT_FLOAT_EQ(p.height_min, 6.4f);
  EXPECT_FLOAT_EQ(p.height, 4 * 1.5f);

  p = cam::_wazaSequenceCameraCalculateParams(b, 0, -1, 0x8);
  EXPECT_FLOAT_EQ(p.rotation_min, 0.9424779f);
  EXPECT_FLOAT_EQ(p.rotation_max, 1.2566371f);
  EXPECT_FLOAT_EQ(p.distance_min, 20.0f);
  EXPECT_FLOAT_EQ(p.distance_max, 52.5f);
  p = cam::_wazaSequenceCameraCalculateParams(b, 0, 1, 0x4);
  EXPECT_FLOAT_EQ(p.rotation_min, 0.31415927f);
  EXPECT_FLOAT_EQ(p.rotation_max, 0.62831855f);
}

TEST(MoveCamera, FramingBandsAndFieldOfView) {
  // Band 0 has no limits of its own: with true it is the whole range up to 1, with false it
  // returns the band passed in. Bands 3 and 5 ignore that argument.
  EXPECT_FLOAT_EQ(cam::mix_band(0, true, {0.35f, 0.6f}).end, 1.0f);
  EXPECT_FLOAT_EQ(cam::mix_band(0, false, {0.35f, 0.6f}).start, 0.35f);
  EXPECT_FLOAT_EQ(cam::mix_band(5, false, {}).start, 0.75f);
  EXPECT_FLOAT_EQ(cam::mix_band(3, false, {}).end, 0.6f);
  // The framing size b is the larger of the height, 2, and 0.75 times the size, 6. Half of b over
  // the distance gives the low angle and twice b the high one.
  cam::Params p;
  p.size = 8;
  p.height = 2;  // b = 6
  // low = 2 * atan(3 / 20) = 17.06 degrees, high = 2 * atan(12 / 20) = 61.93 degrees
  EXPECT_NEAR(cam::fov(p, 20, {0, 1}, 0), 17.0615f, 1e-3f);
  EXPECT_NEAR(cam::fov(p, 20, {0, 1}, 1), 61.9275f, 1e-3f);
  // r picks a point inside the band, 0.35 + 0.5 * 0.25 = 0.475, and that point mixes low and high
  // to about 38.37 degrees.
  EXPECT_NEAR(cam::fov(p, 20, {0.35f, 0.6f}, 0.5f), 17.0615f + 0.475f * (61.9275f - 17.0615f), 1e-3f);
  EXPECT_FLOAT_EQ(cam::fov(p, 1000, {0, 1}, 0), 15.0f);  // clamped
  EXPECT_FLOAT_EQ(cam::fov(p, 0.01f, {0, 1}, 1), 85.0f);
}

// The third key time is the length unless it is zero or absent, when the last one is used: {10,
// 20, 0, 40} gives 40. The shift then doubles it, 30 to 60, and no keys give 0.
TEST(MoveCamera, MotionLength) {
  struct Case {
    int32_t count_a;
    std::vector<int32_t> keys;
    int32_t shift, length;
  } cases[] = {
      {4, {10, 20, 30, 40}, 0, 30},
      {4, {10, 20, 0, 40}, 0, 40},
      {4, {10, 20, 30, 40}, 1, 60},
      {1, {25}, 0, 25},
      {0, {}, 0, 0},
      {2, {0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    vask::wzx::Motion m;
    m.count_a = c.count_a;
    for (size_t k = 0; k < c.keys.size(); ++k) m.values[k] = c.keys[k];
    EXPECT_EQ(cam::motion_length(m, c.shift), c.length) << c.count_a;
  }
}

}  // namespace

namespace {

// The engine's draws: numbers from 0 to 1, and below n.
TEST(MoveCamera, EngineDrawsAreTheEnginesNumbers) {
  const seq::camera::Draws d = seq::camera::engine_draws();
  ASSERT_NE(d.randf, nullptr);
  ASSERT_NE(d.below, nullptr);
  // The engine's numbers cannot be scripted, so repeated samples check their ranges: randf may
  // reach 1 itself, while below must stay under its bound.
  for (int i = 0; i < 32; ++i) {
    const float r = d.r();
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    EXPECT_LT(d.below(d.context, 8), 8u);
  }
}

}  // namespace

namespace {

// Field-of-view keys from a pattern: b = 6 at length 20 gives low 17.0615 and high 61.9275.
TEST(MoveCamera, FieldOfViewKeysFollowThePattern) {
  cam::Params p;
  p.size = 8;
  p.height = 2;
  // Equal lengths give every key the same low and high, so the expected values differ only through
  // the band and the draw.
  const cam::Lengths l{20, 20, 20};
  const float low = 17.0615f, span = 61.9275f - 17.0615f;
  vask::wzx::Motion m;
  m.count_a = 3;
  m.values[0] = 10;
  m.values[1] = 40;
  m.values[2] = 100;
  cam::Pattern pat;
  pat.first_mix = 1;  // [0, 0.2]
  pat.segment[0] = {3, 3, {0.5f, 0.9f, 0.9f}, 4, 0};  // [0.75, 1], 12 or 20 ticks from the start
  pat.segment[1] = {4, 1, {0, 0, 0}, 0, 2};  // the band before, 12 ticks ending at the end

  Script s;
  // Taken in order: the first value, 0.1 of the way up; segment 0's value at 0.75; its duration,
  // where 0.7 is past 0.5 and gives 20 ticks; segment 1's value at 1. Mode 1 needs no draw for its
  // duration.
  s.r = {0.5f, 0.0f, 0.7f, 1.0f};
  const cam::FovPlan plan = cam::_wazaSequenceCameraDoFOV(draws(s), p, l, 2, m, pat, 0, 1);
  EXPECT_EQ(s.ri, 4u);
  const float v0 = low + 0.1f * span, v1 = low + 0.75f * span, v2 = low + span;
  EXPECT_NEAR(plan.key[0].start, v0, 1e-3f);
  EXPECT_NEAR(plan.key[0].end, v1, 1e-3f);
  // The final argument, 1, doubles times: the key at 10 becomes 20, and 20 ticks become 40, ending
  // at 60. Segment 1 ends at 100 * 2 = 200 and starts 12 * 2 = 24 earlier, at 176.
  EXPECT_EQ(plan.key[0].start_frame, 20);
  EXPECT_EQ(plan.key[0].end_frame, 60);
  EXPECT_NEAR(plan.key[1].start, v1, 1e-3f);
  EXPECT_NEAR(plan.key[1].end, v2, 1e-3f);
  EXPECT_EQ(plan.key[1].start_frame, 176);
  EXPECT_EQ(plan.key[1].end_frame, 200);
  // The counter starts at the first key time, doubled as well, not at zero.
  EXPECT_EQ(plan.counter, 20);
  struct At {
    int32_t counter;
    float fov;
  } at[] = {{0, v0}, {20, v0}, {40, (v0 + v1) / 2}, {100, v1}, {188, (v1 + v2) / 2}, {300, v2}};
  // The samples cover the time before the first key, the middle of both ramps, the hold between
  // them and the time after the last.
  for (const At& a : at) EXPECT_NEAR(cam::fov_at(plan, a.counter), a.fov, 1e-3f) << a.counter;

  // Fewer than three key times: one value for ever.
  m.count_a = 2;
  Script s2;
  s2.r = {0.5f, 0.0f, 0.7f, 1.0f};
  const cam::FovPlan still = cam::_wazaSequenceCameraDoFOV(draws(s2), p, l, 2, m, pat, 0, 1);
  // Only the first value is drawn; the other three scripted numbers stay unused.
  EXPECT_EQ(s2.ri, 1u);
  for (const At& a : at) EXPECT_NEAR(cam::fov_at(still, a.counter), v0, 1e-3f) << a.counter;

  // A segment of another type holds the value over its span, without a draw.
  m.count_a = 3;
  pat.segment[0].type = 1;
  Script s3;
  s3.r = {0.5f, 1.0f};
  const cam::FovPlan held = cam::_wazaSequenceCameraDoFOV(draws(s3), p, l, 3, m, pat, 0, 0);
  EXPECT_EQ(s3.ri, 2u);
  EXPECT_NEAR(held.key[0].end, v0, 1e-3f);
  EXPECT_EQ(held.key[0].end_frame, 40);
  // Without doubling, the 12-tick move ending at 100 starts at 88.
  EXPECT_EQ(held.key[1].start_frame, 88);

  // Motions 0, 4 and 5 take one value from the shot flags' band.
  Script s4;
  s4.r = {0.0f};
  const cam::FovPlan wide = cam::_wazaSequenceCameraDoFOV(draws(s4), p, l, 4, m, pat, 0x80, 0);
  EXPECT_EQ(s4.ri, 1u);
  EXPECT_NEAR(cam::fov_at(wide, 500), v1, 1e-3f);
}

TEST(MoveCamera, PatternRowsReadFromTheTable) {
  // A row is 19 words. Row 0 stays zero and row 1 is filled, so reading with a wrong stride or
  // index would not find these values.
  std::vector<uint32_t> words(19 * 2, 0);
  float w = 0.25f;
  // Weights and thresholds are floats stored in integer words, so their bits are copied rather
  // than converted.
  memcpy(&words[19], &w, 4);
  words[19 + 1] = 3;
  words[19 + 2] = 7;
  float t = 0.4f;
  memcpy(&words[19 + 3], &t, 4);
  // Word 7 holds the first band and sits between segment 0's thresholds and its own band and
  // anchor in words 8 and 9. Segment 1 starts at word 10.
  words[19 + 7] = 5;
  words[19 + 8] = 2;
  words[19 + 9] = 2;
  words[19 + 10] = 4;
  words[19 + 17] = 6;
  const cam::Pattern p = cam::read_pattern(reinterpret_cast<const uint8_t*>(words.data()), 1);
  EXPECT_FLOAT_EQ(p.weight, 0.25f);
  EXPECT_EQ(p.first_mix, 5u);
  EXPECT_EQ(p.segment[0].type, 3);
  EXPECT_EQ(p.segment[0].mode, 7u);
  EXPECT_FLOAT_EQ(p.segment[0].thresholds[0], 0.4f);
  EXPECT_EQ(p.segment[0].mix, 2u);
  EXPECT_EQ(p.segment[0].anchor, 2);
  EXPECT_EQ(p.segment[1].type, 4);
  EXPECT_EQ(p.segment[1].mix, 6u);
}

}  // namespace
