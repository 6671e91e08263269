// Engine services and the volume conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime_fixture.h"

TEST(KaisynService, RandomSequenceStartsFromOne) {
  const u32 saved = last_rnd;
  last_rnd = 1;
  EXPECT_EQ(sndRand(), 0xD475);
  last_rnd = saved;
}

TEST(KaisynService, SineQuadrants) {
  struct Case {
    u32 angle;
    s16 value;
  } cases[] = {{0, 0}, {0x400, 4095}, {0x800, 0}, {0xC00, -4095}, {0x1400, 4095}, {0x200, 2896}};
  for (const Case& c : cases) EXPECT_EQ(sndSin(c.angle), c.value) << c.angle;
}

static s32 cmp_u16(void* key, void* elem) { return (s32) * (u16*)key - (s32) * (u16*)elem; }

TEST(KaisynService, BinarySearch) {
  u16 items[] = {2, 5, 9, 12, 40};
  for (u16 k : {2, 5, 9, 12, 40}) {
    u16* r = (u16*)sndBSearch(&k, items, 5, sizeof(u16), cmp_u16);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(*r, k);
  }
  u16 missing = 10;
  EXPECT_EQ(sndBSearch(&missing, items, 5, sizeof(u16), cmp_u16), nullptr);
  EXPECT_EQ(sndBSearch(&missing, items, 0, sizeof(u16), cmp_u16), nullptr);
}

TEST_F(KaisynRuntime, TickTimeConversionAndUnsetTempo) {
  SYNTH_VOICE v{};
  v.midiSet = 0xFF;
  v.section = 0;
  u32 t = 100;
  sndConvertTicks(&t, &v);  // row 8 section 0 starts at 6,144 ticks per second
  EXPECT_EQ(t, ((100u << 16) / 6144u * 1000u) >> 5);
  u32 ms = 3;
  sndConvertMs(&ms);
  EXPECT_EQ(ms, 768u);
  EXPECT_EQ(sndConvert2Ms(768), 3u);

  // A set whose tempo was never set (or a tempo below 1,024) has 0 ticks per second:
  // the conversion gives 0 instead of dividing by zero.
  v.midiSet = 3;
  t = 100;
  sndConvertTicks(&t, &v);
  EXPECT_EQ(t, 0u);
  synthSetBpm(0, 3, 0);
  t = 100;
  sndConvertTicks(&t, &v);
  EXPECT_EQ(t, 0u);
}

TEST(KaisynVolume, PanningGains) {
  SAL_VOLINFO vi;
  const f32 g = 1.0f;  // full scale, main table
  salCalcVolume(0, &vi, 1.0f, 0x400000, 0, 0, 0, 0, 0);
  EXPECT_NEAR(vi.volL, 0.7079f * g, 1e-5);
  EXPECT_NEAR(vi.volR, 0.7079f * g, 1e-5);
  EXPECT_NEAR(vi.volS, 0.0f, 1e-6);

  salCalcVolume(0, &vi, 1.0f, 0x10000, 0, 0, 0, 0, 0);
  EXPECT_NEAR(vi.volL, 1.0f, 1e-5);
  EXPECT_NEAR(vi.volR, 0.0f, 1e-6);

  SAL_VOLINFO below;
  salCalcVolume(0, &below, 1.0f, 0x100, 0, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(below.volL, vi.volL);
  EXPECT_FLOAT_EQ(below.volR, vi.volR);

  // Full rear: only the surround channel, scaled by 0.7079.
  salCalcVolume(0, &vi, 1.0f, 0x400000, 0x7F0000, 0, 0, 0, 0);
  EXPECT_NEAR(vi.volS, 0.7079f, 1e-4);
  EXPECT_NEAR(vi.volL, 0.0f, 1e-4);

  // The squared table at half level.
  salCalcVolume(1, &vi, 64.0f / 127.0f, 0x10000, 0, 0, 0, 0, 0);
  EXPECT_NEAR(vi.volL, (64.0f / 127.0f) * (64.0f / 127.0f), 1e-4);
}
