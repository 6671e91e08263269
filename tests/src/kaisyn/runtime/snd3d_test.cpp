// 3D emitters and listeners.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime_fixture.h"

class Kaisyn3D : public KaisynRuntime {
 protected:
  void SetUp() override {
    KaisynRuntime::SetUp();
    AddMacro(300, {StartSample(1), WaitKeyOff(), KeyOff(), WaitMs(20), End()});
    AddFx(1, {Fx(30, 300, 8)});
  }
  void Listener(SND_LISTENER* li, SND_FVECTOR pos, u8 vol = 127, SND_FVECTOR dir = {0, 0, 0}, f32 speed = 340.0f) {
    SND_FVECTOR heading{0, 0, -1};
    SND_FVECTOR up{0, 1, 0};
    ASSERT_TRUE(s3dSetListener(li, &pos, &dir, &heading, &up, 10.0f, 10.0f, speed, 0, vol, nullptr));
  }
  // Runs one working pass of the 3D layer (it works on every fourth frame).
  void Pass() {
    for (int i = 0; i < 4; ++i) fake::tick();
  }
  // Controller value (7-bit) of an effect voice's own channel.
  static int Ctrl(u32 vid, u8 ctrl) { return inpGetMidiCtrl(ctrl, (u8)VoiceOf(vid), 0xFF) >> 7; }
};

TEST_F(Kaisyn3D, ListenerAtTheEmitter) {
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0}, 127);
  SND_EMITTER em{};
  SND_FVECTOR pos{0, 0, 0};
  SND_FVECTOR dir{0, 0, 0};
  sndAddEmitter(&em, &pos, &dir, 100.0f, 0.0f, 0x1F | 0x20, 30, 100, 0, nullptr);
  EXPECT_TRUE(sndCheckEmitter(&em));
  Pass();
  ASSERT_NE(em.vid, SND_ID_ERROR);
  EXPECT_EQ(Ctrl(em.vid, 7), (int)(100.0f / 127.0f * 127.0f));
  EXPECT_EQ(Ctrl(em.vid, 10), 64);
  EXPECT_EQ(inpGetMidiCtrl(132, (u8)VoiceOf(em.vid), 0xFF), 8192);
}

TEST_F(Kaisyn3D, FrontAndBehindBeyondTheSurroundDistances) {
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0});
  SND_EMITTER front{};
  SND_EMITTER back{};
  SND_FVECTOR fpos{0, 0, -20};
  SND_FVECTOR bpos{0, 0, 20};
  sndAddEmitterEx(&front, &fpos, nullptr, 100.0f, 0.0f, 0x1 | 0x20, 30, 1, 127, 0, nullptr, nullptr, 0);
  sndAddEmitterEx(&back, &bpos, nullptr, 100.0f, 0.0f, 0x1 | 0x20, 30, 2, 127, 0, nullptr, nullptr, 0);
  Pass();
  ASSERT_NE(front.vid, SND_ID_ERROR);
  ASSERT_NE(back.vid, SND_ID_ERROR);
  EXPECT_EQ(Ctrl(front.vid, 10), 64);
  EXPECT_EQ(Ctrl(front.vid, 131), 0);
  EXPECT_EQ(Ctrl(back.vid, 131), 127);
  // Volume falls linearly with distance for a curve shape of 0.
  EXPECT_EQ(Ctrl(front.vid, 7), (int)((1.0f - 0.2f) * 127.0f));
}

TEST_F(Kaisyn3D, TwoListenersAtOneSpotDoubleTheVolumeClipped) {
  SND_LISTENER a{};
  SND_LISTENER b{};
  Listener(&a, {0, 0, 0}, 127);
  Listener(&b, {0, 0, 0}, 127);
  SND_EMITTER em{};
  SND_FVECTOR pos{0, 0, 0};
  sndAddEmitter(&em, &pos, nullptr, 100.0f, 0.0f, 0x1F | 0x20, 30, 127, 0, nullptr);
  Pass();
  ASSERT_NE(em.vid, SND_ID_ERROR);
  EXPECT_EQ(Ctrl(em.vid, 7), 127);
}

TEST_F(Kaisyn3D, SilentEmitterIsSuspendedAndWakes) {
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0});
  SND_EMITTER em{};
  SND_FVECTOR far{0, 0, -500};
  sndAddEmitter(&em, &far, nullptr, 100.0f, 0.0f, 0x1 | 0x2 | 0x4, 30, 127, 0, nullptr);
  Pass();
  EXPECT_EQ(em.vid, SND_ID_ERROR);
  EXPECT_TRUE(em.flags & 0x80000);
  em.pos = SND_FVECTOR{0, 0, -10};
  Pass();  // wakes: pending again
  Pass();  // starts
  EXPECT_NE(em.vid, SND_ID_ERROR);
}

TEST_F(Kaisyn3D, ApproachAtTheSpeedOfSoundGivesADefinedDoppler) {
  // The emitter closes in at exactly the speed of sound: soundSpeed / (soundSpeed - rel)
  // is infinite. The controller takes its top value instead of an undefined conversion.
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0}, 127, {0, 0, 0}, 340.0f);
  SND_EMITTER em{};
  SND_FVECTOR pos{0, 0, -50};
  SND_FVECTOR dir{0, 0, 340};
  sndAddEmitter(&em, &pos, &dir, 100.0f, 0.0f, 0x1F | 0x20, 30, 127, 0, nullptr);
  Pass();
  ASSERT_NE(em.vid, SND_ID_ERROR);
  EXPECT_EQ(inpGetMidiCtrl(132, (u8)VoiceOf(em.vid), 0xFF), 0x3FFF);
}

TEST_F(Kaisyn3D, DirectStartEmitterKeepsOneVoice) {
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0});
  SND_EMITTER em{};
  SND_FVECTOR pos{0, 0, -5};
  // No group flag: the voice starts directly, once.
  sndAddEmitter(&em, &pos, nullptr, 100.0f, 0.0f, 0x2 | 0x20, 30, 127, 0, nullptr);
  for (int i = 0; i < 5; ++i) Pass();
  u32 live[16];
  EXPECT_EQ(pc_kaisyn_live_vids(live, 16), 1);
  EXPECT_FALSE(em.flags & 0x20000);
}

TEST_F(Kaisyn3D, RemovedEmitterIsUnlinkedAndKeyedOff) {
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0});
  SND_EMITTER em{};
  SND_FVECTOR pos{0, 0, -5};
  sndAddEmitter(&em, &pos, nullptr, 100.0f, 0.0f, 0x1F | 0x20, 30, 127, 0, nullptr);
  Pass();
  ASSERT_NE(em.vid, SND_ID_ERROR);
  const u32 v = VoiceOf(em.vid);
  em.flags |= 0x40000;
  Pass();
  EXPECT_FALSE(sndCheckEmitter(&em));
  EXPECT_EQ(fake::state().voices[v].keyOffs, 1);
}

// A pending emitter a little louder than its group's quietest running one waits twenty
// passes before it starts. Its count is not cleared by that start: when its voice has
// ended and it waits again, the count goes on past twenty and it starts at once.
TEST_F(Kaisyn3D, AnEmitterThatWaitedItsTurnOnceStartsAtOnceWhenItWaitsAgain) {
  SND_LISTENER li{};
  Listener(&li, {0, 0, 0});
  SND_EMITTER quiet{};
  SND_EMITTER louder{};
  SND_FVECTOR qpos{0, 0, -50};  // volume 0.5
  SND_FVECTOR lpos{0, 0, -40};  // volume 0.6
  sndAddEmitterEx(&quiet, &qpos, nullptr, 100.0f, 0.0f, 0x1 | 0x2 | 0x20, 30, 7, 127, 0, nullptr, nullptr, 0);
  Pass();
  ASSERT_NE(quiet.vid, SND_ID_ERROR);
  sndAddEmitterEx(&louder, &lpos, nullptr, 100.0f, 0.0f, 0x1 | 0x2 | 0x20, 30, 7, 127, 0, nullptr, nullptr, 0);
  for (int i = 0; i < 19; ++i) Pass();
  EXPECT_EQ(louder.vid, SND_ID_ERROR);
  Pass();
  ASSERT_NE(louder.vid, SND_ID_ERROR);
  EXPECT_EQ(louder.VolLevelCnt, 20);
  EXPECT_TRUE(sndFXKeyOff(louder.vid));
  int passes = 0;
  while (louder.vid != SND_ID_ERROR && passes < 10) {
    Pass();
    ++passes;
  }
  ASSERT_EQ(louder.vid, SND_ID_ERROR) << "the voice never ended";
  EXPECT_TRUE(louder.flags & 0x20000);
  Pass();
  EXPECT_NE(louder.vid, SND_ID_ERROR);
}
