// The high-quality reverb.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime_fixture.h"

// Runs the reverb on blocks of 160 samples per channel, in place, and checks its output and its
// internal lines. Tests share rev_: Prepare stores the settings there and creates the reverb,
// Process then needs that state, and a later update rereads the settings. The last test also
// compares it with a plain per-sample model. TearDown frees the lines even where a test has freed
// them already or the creation failed.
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
  // 8,000 silent samples pass the pre-delay of 640 and go round the first comb's delay of 1,789
  // more than four times, so a stray value in those lines would surface.
  for (int f = 0; f < 50; ++f) {
    Process(l, r, s);
    for (int i = 0; i < 160; ++i) ASSERT_EQ(l[i] | r[i] | s[i], 0);
  }
  bool tail = false;
  for (int f = 0; f < 200; ++f) {
    // Process leaves its output in these buffers; without clearing them, each block would feed the
    // last one's output back in.
    std::fill(l.begin(), l.end(), 0);
    std::fill(r.begin(), r.end(), 0);
    std::fill(s.begin(), s.end(), 0);
    if (f == 0) l[0] = r[0] = s[0] = 1 << 20;
    Process(l, r, s);
    for (int i = 0; i < 160; ++i) {
      ASSERT_LT(std::abs(l[i]), 1 << 22);
      // The dry impulse leaves in block 0, so a non-zero sample from block 3 on can only come from
      // the delay lines.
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
  // The exponent is -3 * 1789 / (0.01 * 32000), about -16.8, so the feedback all but vanishes.
  EXPECT_LT(rev_.rv.combCoef[0], 1e-6f);
  EXPECT_EQ(rev_.rv.preDelayTime, 3200);
  ASSERT_TRUE(sndAuxCallbackUpdateSettingsReverbHI(&rev_));
  rev_.time = 10.0f;
  sndAuxCallbackUpdateSettingsReverbHI(&rev_);
  // A comb's gain per pass is chosen to lose 60 dB (a factor of 10^-3) over the decay time: about
  // 0.962 for 10 seconds.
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
  // The same pointer shows that the refused update did not rebuild the lines.
  EXPECT_EQ(rev_.rv.C[0].inputs, before);
  ReverbHIFree(&rev_.rv);
  // Without memory the creation fails with nothing held, and processing passes through.
  fake::state().failAllocations = true;
  EXPECT_FALSE(Prepare(0.5f, 1.0f, 0.5f, 0.5f, 0.05f, 0.0f));
  EXPECT_EQ(rev_.rv.C[0].inputs, nullptr);
  std::vector<s32> l(160, 7), r(160, 7), s(160, 7);
  Process(l, r, s);
  // Even the dry path alone would have scaled 7 to 4, so 7 means the block was not touched.
  EXPECT_EQ(l[0], 7);
  fake::state().failAllocations = false;
}

// The reverb one sample at a time, each stage stepping its line as the console does (byte
// cursors, the output read after the input is written): the block form must give the same
// bits, block after block, while every line wraps several times.
namespace {

// Length is in bytes like the cursors, so a line of 8 bytes steps 0, 4, 0. The distance between
// the cursors sets the delay.
f32 line_step(_SND_REVHI_DELAYLINE& dl, f32 value) {
  dl.inputs[dl.inPoint / 4] = value;
  const f32 o = dl.inputs[dl.outPoint / 4];
  dl.inPoint += 4;
  if (dl.inPoint >= dl.length) dl.inPoint = 0;
  dl.outPoint += 4;
  if (dl.outPoint >= dl.length) dl.outPoint = 0;
  return o;
}

// Feedback and output both use the value the line gave one sample earlier, so it is read before
// line_step replaces it. An impulse of 1 into an empty line gives -g at once.
f32 all_pass(_SND_REVHI_DELAYLINE& dl, f32 g, f32 x) {
  const f32 o = dl.lastOutput;
  const f32 v = g * o + x;
  dl.lastOutput = line_step(dl, v);
  return o - v * g;
}

// Works in place and advances the cursors and filters in rv, so blocks must be passed in order.
// Channel k owns the combs and all-passes 3k to 3k + 2.
void reference_block(s32* channel[3], _SND_REVHI_WORK& rv) {
  if (rv.crosstalk != 0.0f) {
    const f32 keep = 1.0f - rv.crosstalk * 0.5f;
    const f32 give = rv.crosstalk * 0.5f;
    for (int i = 0; i < 160; ++i) {
      const f32 l = (f32)channel[0][i];
      const f32 r = (f32)channel[1][i];
      // The cast drops the fraction before the reverb reads the sample again; keeping it as a
      // float would change the resulting bits.
      channel[0][i] = (s32)(l * keep + r * give);
      channel[1][i] = (s32)(l * give + r * keep);
    }
  }
  // Wet and dry weights add up to 0.6: a level of 0.5 gives 0.3 to each.
  const f32 w = rv.level * 0.6f;
  for (int i = 0; i < 160; ++i) {
    for (int k = 0; k < 3; ++k) {
      const f32 dry = (f32)channel[k][i];
      f32 x = dry;
      if (rv.preDelayTime > 0 && rv.preDelayLine[k] != nullptr) {
        // The old sample is taken before the new one overwrites its slot, which makes the delay
        // exactly preDelayTime samples.
        x = *rv.preDelayPtr[k];
        *rv.preDelayPtr[k] = dry;
        if (++rv.preDelayPtr[k] >= rv.preDelayLine[k] + rv.preDelayTime) rv.preDelayPtr[k] = rv.preDelayLine[k];
      }
      f32 sum = 0.0f;
      for (int j = 0; j < 3; ++j) {
        _SND_REVHI_DELAYLINE& c = rv.C[3 * k + j];
        // The three combs run side by side on the same x. Their order in the sum matters, since
        // float addition rounds at each step.
        c.lastOutput = line_step(c, rv.combCoef[3 * k + j] * c.lastOutput + x);
        sum = sum + c.lastOutput;
      }
      f32 y = all_pass(rv.AP[3 * k], rv.allPassCoeff, sum);
      y = all_pass(rv.AP[3 * k + 1], rv.allPassCoeff, y);
      // The filtered value is both the state for the next sample and the input of the third
      // all-pass.
      rv.lpLastout[k] = rv.damping * rv.lpLastout[k] + y * 0.3f;
      y = all_pass(rv.AP[3 * k + 2], rv.allPassCoeff, rv.lpLastout[k]);
      channel[k][i] = (s32)(y * w + dry * (0.6f - w));
    }
  }
}

// Comparing bytes tells 0.0 from -0.0, which == would not. The lengths are checked first, so
// memcmp stays within both lines.
bool same_line(const _SND_REVHI_DELAYLINE& a, const _SND_REVHI_DELAYLINE& b) {
  return a.inPoint == b.inPoint && a.outPoint == b.outPoint && a.length == b.length &&
         std::memcmp(&a.lastOutput, &b.lastOutput, sizeof(f32)) == 0 &&
         std::memcmp(a.inputs, b.inputs, (size_t)a.length) == 0;
}

}  // namespace

TEST_F(KaisynReverb, BlocksEqualTheReverbOneSampleAtATime) {
  struct Case {
    f32 coloration, time, mix, damping, preDelay, crosstalk;
  };
  const Case cases[] = {{0.6f, 2.0f, 0.5f, 0.4f, 0.02f, 0.1f},
                        {0.9f, 10.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                        {0.3f, 0.5f, 0.7f, 1.0f, 0.1f, 1.0f},
                        // A pre-delay of 393 samples, which wraps inside a block.
                        {0.5f, 1.0f, 0.4f, 0.3f, 0.0123f, 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coloration);
    ASSERT_TRUE(Prepare(c.coloration, c.time, c.mix, c.damping, c.preDelay, c.crosstalk));
    // The product is truncated: 0.0123 * 32000 = 393.6 gives 393.
    EXPECT_EQ(rev_.rv.preDelayTime, (s32)(c.preDelay * 32000.0f));
    SND_AUX_REVERBHI plain{};
    ASSERT_TRUE(ReverbHICreate(&plain.rv, c.coloration, c.time, c.mix, c.damping, c.preDelay, c.crosstalk));
    u32 seed = 12345;
    std::vector<s32> l(160), r(160), s(160);
    for (int block = 0; block < 80; ++block) {
      for (int i = 0; i < 160; ++i) {
        // Loud noise, and a silent stretch where the tails ring on their own.
        const bool quiet = block >= 40 && block < 50;
        // The u32 product wraps, so the noise is the same on every run.
        seed = seed * 1664525u + 1013904223u;
        l[i] = quiet ? 0 : (s32)(seed >> 8) - (1 << 23);
        r[i] = quiet ? 0 : (s32)(seed >> 12) - (1 << 19);
        s[i] = quiet ? 0 : (s32)(seed % 20001) - 10000;
      }
      // Copies are taken before Process overwrites the input, so both forms start from the same
      // samples.
      std::vector<s32> pl = l, pr = r, ps = s;
      s32* channels[3] = {pl.data(), pr.data(), ps.data()};
      reference_block(channels, plain.rv);
      Process(l, r, s);
      ASSERT_EQ(l, pl) << "block " << block;
      ASSERT_EQ(r, pr) << "block " << block;
      ASSERT_EQ(s, ps) << "block " << block;
    }
    // Equal lines and cursors also rule out a difference that has not reached the output yet.
    for (int i = 0; i < 9; ++i) {
      EXPECT_TRUE(same_line(rev_.rv.C[i], plain.rv.C[i])) << "comb " << i;
      EXPECT_TRUE(same_line(rev_.rv.AP[i], plain.rv.AP[i])) << "all-pass " << i;
    }
    EXPECT_EQ(std::memcmp(rev_.rv.lpLastout, plain.rv.lpLastout, sizeof plain.rv.lpLastout), 0);
    // TearDown knows only rev_, so plain is freed here; rev_ is freed too because the next case
    // prepares it again.
    ReverbHIFree(&plain.rv);
    ReverbHIFree(&rev_.rv);
  }
}
