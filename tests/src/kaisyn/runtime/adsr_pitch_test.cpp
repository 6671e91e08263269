// Envelopes and pitch conversion.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

static ADSR_VARS Linear(u32 a, u32 d, u16 s, u32 r) {
  ADSR_VARS v{};
  v.mode = ADSR_MODE_LINEAR;
  v.data.linear.aTime = a;
  v.data.linear.dTime = d;
  v.data.linear.sLevel = s;
  v.data.linear.rTime = r;
  return v;
}

TEST(KaisynAdsr, LinearWithoutPhasesEndsAtSetup) {
  ADSR_VARS v = Linear(0, 0, 0, 0);
  EXPECT_EQ(adsrSetup(&v), 1u);
  EXPECT_EQ(v.currentVolume, 0);
}

// The level sits in the upper 16 bits of currentVolume and times count adsrHandle calls. Attack
// adds 0x7FFF0000 / 4 = 0x1FFFC000 per call, so the fourth call lands exactly on the peak and
// switches to decay.
TEST(KaisynAdsr, LinearAttackDecaySustainRelease) {
  ADSR_VARS v = Linear(4, 2, 0x4000, 3);
  ASSERT_EQ(adsrSetup(&v), 0u);
  EXPECT_EQ(v.state, ADSR_STATE_ATTACK);
  EXPECT_EQ(v.currentDelta, (s32)(0x7FFF0000u / 4));
  s16 start;
  s16 delta;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(adsrHandle(&v, &start, &delta), 0u);
  EXPECT_EQ(v.state, ADSR_STATE_DECAY);
  EXPECT_EQ(v.currentVolume, 0x7FFF0000);
  adsrHandle(&v, &start, &delta);
  adsrHandle(&v, &start, &delta);
  EXPECT_EQ(v.state, ADSR_STATE_SUSTAIN);
  EXPECT_EQ(v.currentVolume, 0x4000 << 16);
  adsrHandle(&v, &start, &delta);
  EXPECT_EQ(delta, 0);
  EXPECT_EQ(start, 0x4000);
  EXPECT_EQ(adsrRelease(&v), 0u);
  // 0x40000000 / 3 rounds down to 357913941, so three steps leave a remainder of 1; the zero
  // expected below shows that the end of the release sets the volume rather than just subtracting.
  EXPECT_EQ(v.currentDelta, -((0x4000 << 16) / 3));
  EXPECT_EQ(adsrHandle(&v, &start, &delta), 0u);
  EXPECT_EQ(adsrHandle(&v, &start, &delta), 0u);
  EXPECT_EQ(adsrHandle(&v, &start, &delta), 1u);
  EXPECT_EQ(v.currentVolume, 0);
}

TEST(KaisynAdsr, DecibelReleaseDuringLinearAttackTakesIndexFromLevel) {
  ADSR_VARS v{};
  v.mode = ADSR_MODE_DLS;
  v.data.dls.aTime = 10;
  v.data.dls.dTime = 10;
  v.data.dls.sLevel = 100;
  v.data.dls.rTime = 1000;
  v.data.dls.aMode = 0;
  ASSERT_EQ(adsrSetup(&v), 0u);
  s16 s;
  s16 d;
  for (int i = 0; i < 5; ++i) adsrHandle(&v, &s, &d);
  // Shifting by 21 turns the 31-bit volume into a table index of 0..1023; the peak 0x7FFF0000
  // gives 1023.
  const u32 level = (u32)v.currentVolume >> 21;
  const s32 index = (193 - dspScale2IndexTab[level]) << 16;
  EXPECT_EQ(adsrStartRelease(&v, 1000), 0u);
  EXPECT_EQ(v.currentIndex, index);
  // The release time shrinks with the distance left to fall. The full index 193 << 16 would give
  // 12648448 * 1000 / 3088 >> 12 = 1000, the whole time; the product needs 64 bits.
  EXPECT_EQ(v.cnt, (u32)(((u64)index * 1000 / 3088) >> 12));
}

TEST(KaisynAdsr, Tables) {
  EXPECT_EQ(kaisynDecibelTab[0], 32767);
  EXPECT_EQ(kaisynDecibelTab[31], 5500);
  EXPECT_EQ(dspScale2IndexTab[0], 193);
  EXPECT_EQ(dspScale2IndexTab[1023], 0);
  EXPECT_EQ(adsrConvertTimeCents(0), 1000u);
  EXPECT_EQ(adsrConvertTimeCents(1200 * 65536), 2000u);
  EXPECT_FLOAT_EQ(kaisynVolCurve[127], 1.0f);
  EXPECT_FLOAT_EQ(kaisynVolCurve[128], 1.0f);
}

// The info word holds the base key in its top byte and the rate below it; 4096 is unity. A
// semitone up is 4096 * 2^(1/12) = 4339.56, cut to 4339.
TEST_F(KaisynRuntime, PitchOfOwnKeyAtMixRateIsUnity) {
  EXPECT_EQ(sndGetPitch(60, 60u << 24 | 32000), 4096u);
  EXPECT_EQ(sndGetPitch(72, 60u << 24 | 32000), 8192u);
  EXPECT_EQ(sndGetPitch(64, 0xFFFFFFFFu), 22050u * 4096u / 32000u);
  EXPECT_EQ(sndPitchUpOne(4096), 4339u);
}

TEST_F(KaisynRuntime, FrequencyToKey) {
  struct Case {
    u32 frq;
    u16 key;
    s8 detune;
  } cases[] = {
      {16000, 60, 0},  // the base rate
      {32000, 72, 0},  // twice: an octave up
      {8000, 48, 0},  // half: an octave down
      {24000, 67, 1},  // a fifth up: 1.5 lies one cent above the tempered fifth's table entry
      {0, 0, 0},  // no frequency: the lowest key rather than a divide by zero
      {1, 0, 0},  // far below the sample's range
  };
  // Key 0 lies 60 semitones, five octaves, under the base key, which is 500 Hz here; 1 Hz is
  // therefore held at key 0.
  for (const Case& c : cases) {
    SYNTH_VOICE v{};
    v.sInfo = 60u << 24 | 16000;
    v.playFrq = c.frq;
    DoSetPitch(&v);
    EXPECT_EQ(v.curNote, c.key) << c.frq;
    EXPECT_EQ(v.curDetune, c.detune) << c.frq;
  }
}
