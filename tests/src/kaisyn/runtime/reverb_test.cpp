// The high-quality reverb.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime_fixture.h"

class KaisynReverb : public ::testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
  void TearDown() override { ReverbHIFree(&rev_.rv); }
  bool Prepare(f32 coloration, f32 time, f32 mix, f32 damping, f32 preDelay, f32 crosstalk) {
    rev_.coloration = coloration;
    rev_.time = time;
    rev_.mix = mix;
    rev_.damping = damping;
    rev_.preDelay = preDelay;
    rev_.crosstalk = crosstalk;
    return sndAuxCallbackPrepareReverbHI(&rev_);
  }
  void Process(std::vector<s32>& l, std::vector<s32>& r, std::vector<s32>& s) {
    SND_AUX_INFO info;
    info.data.bufferUpdate.left = l.data();
    info.data.bufferUpdate.right = r.data();
    info.data.bufferUpdate.surround = s.data();
    sndAuxCallbackReverbHI(SND_AUX_REASON_BUFFERUPDATE, &info, &rev_);
  }
  SND_AUX_REVERBHI rev_{};
};

TEST_F(KaisynReverb, SilenceStaysSilentAndImpulseRingsFinitely) {
  ASSERT_TRUE(Prepare(0.5f, 2.0f, 0.5f, 0.5f, 0.02f, 0.3f));
  std::vector<s32> l(160, 0), r(160, 0), s(160, 0);
  for (int f = 0; f < 50; ++f) {
    Process(l, r, s);
    for (int i = 0; i < 160; ++i) ASSERT_EQ(l[i] | r[i] | s[i], 0);
  }
  bool tail = false;
  for (int f = 0; f < 200; ++f) {
    std::fill(l.begin(), l.end(), 0);
    std::fill(r.begin(), r.end(), 0);
    std::fill(s.begin(), s.end(), 0);
    if (f == 0) l[0] = r[0] = s[0] = 1 << 20;
    Process(l, r, s);
    for (int i = 0; i < 160; ++i) {
      ASSERT_LT(std::abs(l[i]), 1 << 22);
      if (f > 2 && (l[i] != 0 || r[i] != 0 || s[i] != 0)) tail = true;
    }
  }
  EXPECT_TRUE(tail);
  for (f32 c : rev_.rv.combCoef) EXPECT_TRUE(std::isfinite(c));
  for (f32 lp : rev_.rv.lpLastout) EXPECT_TRUE(std::isfinite(lp));
}

TEST_F(KaisynReverb, MixZeroIsTheDryPathScaled) {
  ASSERT_TRUE(Prepare(0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f));
  std::vector<s32> l(160, 1000), r(160, -1000), s(160, 500);
  Process(l, r, s);
  for (int i = 0; i < 160; ++i) {
    EXPECT_EQ(l[i], 600);
    EXPECT_EQ(r[i], -600);
    EXPECT_EQ(s[i], 300);
  }
}

TEST_F(KaisynReverb, FullCrosstalkAveragesLeftAndRight) {
  ASSERT_TRUE(Prepare(0.5f, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f));
  std::vector<s32> l(160, 1000), r(160, 0), s(160, 0);
  Process(l, r, s);
  EXPECT_EQ(l[10], 300);  // (1000 + 0) / 2, then the dry scale of 0.6
  EXPECT_EQ(r[10], 300);
}

TEST_F(KaisynReverb, CoefficientsFollowTheDecayTime) {
  ASSERT_TRUE(Prepare(0.5f, 0.01f, 0.5f, 0.5f, 0.1f, 0.0f));
  EXPECT_LT(rev_.rv.combCoef[0], 1e-6f);
  EXPECT_EQ(rev_.rv.preDelayTime, 3200);
  ASSERT_TRUE(sndAuxCallbackUpdateSettingsReverbHI(&rev_));
  rev_.time = 10.0f;
  sndAuxCallbackUpdateSettingsReverbHI(&rev_);
  EXPECT_NEAR(rev_.rv.combCoef[0], std::pow(10.0, -3.0 * 1789 / (10.0 * 32000)), 1e-4);
}

TEST_F(KaisynReverb, RefusalsAndAllocationFailure) {
  EXPECT_FALSE(Prepare(1.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f));
  EXPECT_FALSE(Prepare(0.5f, 20.0f, 0.5f, 0.5f, 0.0f, 0.0f));
  EXPECT_EQ(rev_.rv.C[0].inputs, nullptr);
  ASSERT_TRUE(Prepare(0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f));
  // An update out of range leaves the running reverb untouched.
  f32* before = rev_.rv.C[0].inputs;
  rev_.mix = 3.0f;
  sndAuxCallbackUpdateSettingsReverbHI(&rev_);
  EXPECT_EQ(rev_.rv.C[0].inputs, before);
  ReverbHIFree(&rev_.rv);
  // Without memory the creation fails with nothing held, and processing passes through.
  fake::state().failAllocations = true;
  EXPECT_FALSE(Prepare(0.5f, 1.0f, 0.5f, 0.5f, 0.05f, 0.0f));
  EXPECT_EQ(rev_.rv.C[0].inputs, nullptr);
  std::vector<s32> l(160, 7), r(160, 7), s(160, 7);
  Process(l, r, s);
  EXPECT_EQ(l[0], 7);
  fake::state().failAllocations = false;
}
