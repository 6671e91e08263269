// Voice allocation by priority and the public voice ids.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

class KaisynVoices : public KaisynRuntime {
 protected:
  void SetUp() override {
    KaisynRuntime::SetUp();
    AddMacro(100, {StartSample(1), WaitKeyOff(), End()});
  }
  // Starts macro 100 directly as a sound effect (key bit 7) with its own allocation id.
  u32 Start(u8 prio, u8 maxVoices, u16 allocId = 100) {
    return macStart(100, prio, maxVoices, allocId, 0x80 | 60, 127, 64, 0xFF, 0xFF, 0, 0, 0xFF, 1, 31, 0, 0);
  }
  void RunFirstSteps() { synthHandle(256); }
};

TEST_F(KaisynVoices, SoundLimitReplacesItsOwnVoiceButNotAStartingOne) {
  const u32 a = Start(64, 1);
  ASSERT_NE(a, SND_ID_ERROR);
  // The first start has not run its first step yet: it may not be replaced.
  EXPECT_EQ(Start(64, 1), SND_ID_ERROR);
  RunFirstSteps();
  const u32 va = VoiceOf(a);
  const u32 b = Start(64, 1);
  ASSERT_NE(b, SND_ID_ERROR);
  EXPECT_EQ(VoiceOf(b), va);
  EXPECT_EQ(sndFXCheck(a), SND_ID_ERROR);
  EXPECT_EQ(sndFXCheck(b), b);
}

TEST_F(KaisynVoices, FreeVoicesAreTakenLongestFreeFirst) {
  const u32 a = Start(64, 8);
  const u32 b = Start(64, 8);
  EXPECT_EQ(VoiceOf(a), 0u);
  EXPECT_EQ(VoiceOf(b), 1u);
  voiceKillSound(a);
  const u32 c = Start(64, 8);
  EXPECT_EQ(VoiceOf(c), 2u);  // voice 0 went to the tail of the free list
}

TEST_F(KaisynVoices, StealingTakesLowestPriorityThenYoungestAge) {
  synthInfo.maxSFX = 16;
  u32 ids[16];
  for (int i = 0; i < 16; ++i) {
    ids[i] = Start((u8)(i < 2 ? 10 : 50), 16, (u16)(200 + i));
    ASSERT_NE(ids[i], SND_ID_ERROR);
  }
  RunFirstSteps();
  // Both voices at priority 10 have the same age: the one given that priority last
  // (voice 1) goes first.
  const u32 n = Start(40, 16, 300);
  ASSERT_NE(n, SND_ID_ERROR);
  EXPECT_EQ(VoiceOf(n), 1u);
  // A request below every busy priority gets nothing.
  EXPECT_EQ(Start(5, 16, 301), SND_ID_ERROR);
}

TEST_F(KaisynVoices, KillingTheFirstVoiceKeepsTheSoundId) {
  // A layer of three entries starts three voices under one public id.
  static u8 layerData[3 * sizeof(LAYER)];
  LAYER* l = reinterpret_cast<LAYER*>(layerData);
  for (int i = 0; i < 3; ++i) {
    l[i] = LAYER{};
    l[i].id = 100;
    l[i].keyLow = 0;
    l[i].keyHigh = 127;
    l[i].volume = 127;
    l[i].panning = 64;
    l[i].prioOffset = 1;
  }
  dataInsertLayer(0x8001, layerData, 3);
  const u32 vid = synthStartSound(0x8001, 10, 8, 0x80 | 60, 127, 64, 0xFF, 0xFF, 0, 0, 0xFF, 31, 0, 0, 0);
  ASSERT_NE(vid, SND_ID_ERROR);
  u32 first = vidGetInternalId(vid);
  const u32 second = synthVoice[first & 0xFF].child;
  const u32 third = synthVoice[second & 0xFF].child;
  ASSERT_NE(second, 0xFFFFFFFFu);
  ASSERT_NE(third, 0xFFFFFFFFu);
  // Priority offsets add up entry by entry.
  EXPECT_EQ(synthVoice[first & 0xFF].prio, 11);
  EXPECT_EQ(synthVoice[second & 0xFF].prio, 12);
  EXPECT_EQ(synthVoice[third & 0xFF].prio, 13);
  EXPECT_EQ(synthVoice[first & 0xFF].block, 0);
  voiceKill(first & 0xFF);
  EXPECT_EQ(vidGetInternalId(vid), second);
  EXPECT_EQ(synthVoice[second & 0xFF].parent, 0xFFFFFFFFu);
  EXPECT_EQ(voiceKillSound(vid), 0);
  EXPECT_EQ(synthVoice[second & 0xFF].id, 0xFFFFFFFFu);
  EXPECT_EQ(synthVoice[third & 0xFF].id, 0xFFFFFFFFu);
  EXPECT_EQ(voiceKillSound(vid), -1);
}

TEST_F(KaisynVoices, PublicIdsRiseAndAreListedInOrder) {
  const u32 a = Start(64, 8);
  const u32 b = Start(64, 8);
  const u32 c = Start(64, 8);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  voiceKillSound(b);
  u32 out[8];
  ASSERT_EQ(pc_kaisyn_live_vids(out, 8), 2);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(out[1], c);
  EXPECT_EQ(pc_kaisyn_live_vids(out, 0), 0);
  // The freed id is not reused before the counter comes round.
  EXPECT_EQ(Start(64, 8), c + 1);
}
