// Lightning bolts and falling leaves: their timing, replay by seed, fading and the
// drawing records they hand out.
#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <vector>

#include "vask_core.h"

namespace {

struct BoltFree {
  void operator()(VaskBolt* b) const { vask_bolt_free(b); }
};
using BoltPtr = std::unique_ptr<VaskBolt, BoltFree>;
struct LeavesFree {
  void operator()(VaskLeaves* l) const { vask_leaves_free(l); }
};
using LeavesPtr = std::unique_ptr<VaskLeaves, LeavesFree>;

VaskWzxBolt bolt_params(int32_t count, int32_t frames, int32_t depth = 2, float branch = 0.6f) {
  VaskWzxBolt p{};
  for (int a = 0; a < 3; ++a) {
    p.jitter[a] = 0.1f;
    p.spread[a] = 1.0f;
    p.scale[a] = 2.0f;
  }
  p.step[1] = -1.0f;
  p.height = 12.0f;
  p.width = 2.0f;
  p.branch = branch;
  p.count = count;
  p.depth = depth;
  p.frames = frames;
  p.rgba[0] = 200;
  p.rgba[1] = 100;
  p.rgba[2] = 50;
  p.rgba[3] = 255;
  return p;
}

const float kCamera[3] = {0, 5, 40};
const float kOwner[3] = {1, 0, -1};

// Which strikes are shown at each frame: frame by frame, whether any quad is drawn from a
// strike is not asked; the shown set is seen through the quad count of a strike with no
// reveal line (from half its life).
std::vector<float> quads_of(const VaskBolt* b, int* count) {
  *count = vask_bolt_quads(b, kCamera, kOwner, nullptr, nullptr, nullptr, 1 << 20);
  std::vector<float> xyz(size_t(*count) * 12 + 1);
  EXPECT_EQ(vask_bolt_quads(b, kCamera, kOwner, xyz.data(), nullptr, nullptr, 1 << 20), *count);
  return xyz;
}

TEST(StudioBolt, StrikesOverTheFrames) {
  const VaskWzxBolt p = bolt_params(3, 60);
  BoltPtr b(vask_bolt_create(&p, 7));
  ASSERT_TRUE(b);
  // A zero step shows strike 0 at frame 0, whose reveal line is still at the top.
  ASSERT_EQ(vask_bolt_update(b.get(), 0), 1);
  EXPECT_EQ(vask_bolt_quads(b.get(), kCamera, kOwner, nullptr, nullptr, nullptr, 1000), 0);
  // Frame by frame: quads appear once a strike runs; a strike shows from its `from`
  // (nothing drawn yet at its first frame: the reveal line is at the top) to `to`.
  std::vector<int> counts;
  for (int frame = 0; frame < 60; ++frame) {
    ASSERT_EQ(vask_bolt_update(b.get(), 1), 1) << frame;
    int n = 0;
    quads_of(b.get(), &n);
    counts.push_back(n);
  }
  EXPECT_EQ(vask_bolt_update(b.get(), 1), 0);  // the clock has reached 60
  EXPECT_GT(counts[15], 0);  // strike 0, half way (frames 0 to 30)
  EXPECT_GT(counts[45], 0);  // strike 2 (frames 20 to 50)
  EXPECT_EQ(counts[50], 0);  // no strike from frame 50 on
  EXPECT_EQ(counts[59], 0);

  // One strike shown the whole time; never more than `max` quads; the same count with or
  // without buffers.
  const VaskWzxBolt single = bolt_params(1, 20);
  BoltPtr one(vask_bolt_create(&single, 3));
  for (int frame = 0; frame <= 10; ++frame) vask_bolt_update(one.get(), 1);
  int n = 0;
  quads_of(one.get(), &n);
  ASSERT_GT(n, 2);
  std::vector<float> xyz(12 * 2), uv(8 * 2);
  std::vector<uint8_t> rgba(16 * 2);
  EXPECT_EQ(vask_bolt_quads(one.get(), kCamera, kOwner, xyz.data(), uv.data(), rgba.data(), 2), 2);
  EXPECT_EQ(vask_bolt_quads(one.get(), kCamera, kOwner, nullptr, nullptr, nullptr, 2), 2);
  EXPECT_EQ(uv[2], 1.0f);
  EXPECT_EQ(uv[5], 1.0f);
  EXPECT_EQ(vask_bolt_quads(one.get(), nullptr, kOwner, nullptr, nullptr, nullptr, 9), 0);
  EXPECT_EQ(vask_bolt_quads(one.get(), kCamera, nullptr, nullptr, nullptr, nullptr, 9), 0);
  EXPECT_EQ(vask_bolt_quads(nullptr, kCamera, kOwner, nullptr, nullptr, nullptr, 9), 0);
  // At frame 10 of a 20-frame strike the colour has not yet faded; later it falls.
  EXPECT_EQ(rgba[0], 200);
  for (int frame = 0; frame < 4; ++frame) vask_bolt_update(one.get(), 1);
  vask_bolt_quads(one.get(), kCamera, kOwner, nullptr, nullptr, rgba.data(), 1);
  EXPECT_LT(rgba[0], 200);
  EXPECT_GT(rgba[0], 0);

  EXPECT_EQ(vask_bolt_create(nullptr, 1), nullptr);
  const VaskWzxBolt none = bolt_params(0, 20);
  EXPECT_EQ(vask_bolt_create(&none, 1), nullptr);
  EXPECT_EQ(vask_bolt_update(nullptr, 1), 0);
  vask_bolt_free(nullptr);
}

TEST(StudioBolt, SeedsReplay) {
  const VaskWzxBolt p = bolt_params(2, 40, 3, 0.8f);
  auto run = [&](uint32_t seed) {
    BoltPtr b(vask_bolt_create(&p, seed));
    std::vector<float> all;
    for (int frame = 0; frame < 30; ++frame) {
      vask_bolt_update(b.get(), 1);
      int n = 0;
      const std::vector<float> xyz = quads_of(b.get(), &n);
      all.insert(all.end(), xyz.begin(), xyz.end());
    }
    return all;
  };
  EXPECT_EQ(run(0), run(1));
  EXPECT_EQ(run(5), run(5));
  EXPECT_NE(run(5), run(6));
}

TEST(StudioBolt, BranchesNeedDepthAndChance) {
  // Without branches the quads of a strike form one chain: each segment starts where the
  // one before ended, and the main walk ends below the ground (y = 0 in local space maps
  // to the owner).
  for (const auto& [depth, branch] : {std::pair<int, float>{0, 0.9f}, {3, 0.0f}}) {
    const VaskWzxBolt p = bolt_params(1, 20, depth, branch);
    BoltPtr b(vask_bolt_create(&p, 11));
    for (int frame = 0; frame <= 10; ++frame) vask_bolt_update(b.get(), 0);
    // A zero step keeps the clock at 0: shake without reveal; move on to half life.
    for (int frame = 0; frame <= 10; ++frame) vask_bolt_update(b.get(), 1);
    int n = 0;
    const std::vector<float> xyz = quads_of(b.get(), &n);
    ASSERT_GT(n, 1) << depth;
    for (int q = 1; q < n; ++q) {
      // corners c0/c1 of quad q straddle the point where quad q - 1's c2/c3 straddle.
      const float* prev = &xyz[size_t(q - 1) * 12];
      const float* cur = &xyz[size_t(q) * 12];
      for (int a = 0; a < 3; ++a)
        EXPECT_NEAR((cur[a] + cur[3 + a]) * 0.5f, (prev[6 + a] + prev[9 + a]) * 0.5f, 1e-3f) << depth << " " << q;
    }
    // The main walk keeps its width: every quad is as wide as the entry's width, scaled.
    const float dx = xyz[0] - xyz[3], dy = xyz[1] - xyz[4], dz = xyz[2] - xyz[5];
    EXPECT_GT(sqrtf(dx * dx + dy * dy + dz * dz), 0.5f);
  }
}

VaskWzxLeaves leaves_params(int32_t count) {
  VaskWzxLeaves p{};
  p.scale_base = 1.0f;
  p.scale_range = 0.2f;
  p.near_base = 3.0f;
  p.near_range = 0.5f;
  p.far_base = 2.0f;
  p.far_range = 0.5f;
  p.lift = 1.0f;
  p.speed = 0.04f;
  p.first_base = 2.0f;
  p.first_range = 0.5f;
  p.count = count;
  p.fade_start = 40;
  p.frames = 60;
  return p;
}

TEST(StudioLeaves, CountsFadeAndEnd) {
  const float origin[3] = {0, 2, 0};
  const VaskWzxLeaves p = leaves_params(50);
  LeavesPtr l(vask_leaves_create(&p, origin, 1.0f, 9));
  ASSERT_TRUE(l);
  float alpha = -1;
  EXPECT_EQ(vask_leaves_get(l.get(), nullptr, &alpha), 32);
  EXPECT_EQ(alpha, 1.0f);
  std::vector<float> xf(12 * 32);
  ASSERT_EQ(vask_leaves_get(l.get(), xf.data(), nullptr), 32);
  for (int n = 0; n < 32; ++n) {  // every leaf starts at the origin
    EXPECT_FLOAT_EQ(xf[size_t(n) * 12 + 9], 0.0f);
    EXPECT_FLOAT_EQ(xf[size_t(n) * 12 + 10], 2.0f);
  }
  EXPECT_EQ(vask_leaves_update(l.get(), 0), 1);  // a zero step moves nothing
  std::vector<float> same(12 * 32);
  vask_leaves_get(l.get(), same.data(), nullptr);
  EXPECT_EQ(same, xf);
  for (int t = 0; t < 50; ++t) ASSERT_EQ(vask_leaves_update(l.get(), 1), 1);
  vask_leaves_get(l.get(), nullptr, &alpha);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  for (int t = 50; t < 60; ++t) ASSERT_EQ(vask_leaves_update(l.get(), 1), 1);
  vask_leaves_get(l.get(), nullptr, &alpha);
  EXPECT_FLOAT_EQ(alpha, 0.0f);
  EXPECT_EQ(vask_leaves_update(l.get(), 1), 0);  // the update that starts at frame 60

  VaskWzxLeaves zero = leaves_params(0);
  EXPECT_EQ(vask_leaves_create(&zero, origin, 1.0f, 1), nullptr);
  EXPECT_EQ(vask_leaves_create(nullptr, origin, 1.0f, 1), nullptr);
  EXPECT_EQ(vask_leaves_update(nullptr, 1), 0);
  EXPECT_EQ(vask_leaves_get(nullptr, xf.data(), &alpha), 0);
}

TEST(StudioLeaves, StepFactorAndReplay) {
  // One update of 20 ticks before a fade that starts at 40 moves the leaves 1.5 times as
  // far as their speed says: as far as an effect without the speed-up (fade from the
  // start) at 1.5 times the speed. Creation draws the same for both.
  const float origin[3] = {0, 50, 0};  // high enough that no leaf lands
  auto after_20 = [&](float speed, int32_t fade_start) {
    VaskWzxLeaves p = leaves_params(4);
    p.speed = speed;
    p.fade_start = fade_start;
    LeavesPtr l(vask_leaves_create(&p, origin, 1.0f, 4));
    vask_leaves_update(l.get(), 20);
    std::vector<float> xf(12 * 4);
    EXPECT_EQ(vask_leaves_get(l.get(), xf.data(), nullptr), 4);
    return xf;
  };
  const std::vector<float> sped = after_20(0.01f, 40), plain = after_20(0.015f, 0), slow = after_20(0.01f, 0);
  for (size_t k = 0; k < sped.size(); ++k) EXPECT_NEAR(sped[k], plain[k], 1e-4f) << k;
  EXPECT_GT(fabsf(sped[9] - slow[9]) + fabsf(sped[10] - slow[10]) + fabsf(sped[11] - slow[11]), 1e-3f);
  auto run = [&](uint32_t seed) {
    const VaskWzxLeaves q = leaves_params(12);
    LeavesPtr l(vask_leaves_create(&q, origin, 1.5f, seed));
    std::vector<float> all;
    for (int t = 0; t < 60; ++t) {
      vask_leaves_update(l.get(), 1);
      std::vector<float> xf(12 * 32);
      xf.resize(size_t(vask_leaves_get(l.get(), xf.data(), nullptr)) * 12);
      all.insert(all.end(), xf.begin(), xf.end());
    }
    return all;
  };
  EXPECT_EQ(run(0), run(1));
  EXPECT_NE(run(1), run(2));
}

}  // namespace
