// The controller store and the controller inputs of voices.
#include <gtest/gtest.h>

#include "runtime_fixture.h"

class KaisynControllers : public KaisynRuntime {
 protected:
  void SetUp() override {
    KaisynRuntime::SetUp();
    inpResetMidiCtrl(2, 1, 1);
    inpResetChannelDefaults(2, 1);
    // A music voice on set 1, channel 2, that has run its first step.
    AddMacro(100, {StartSample(1), WaitKeyOff(), End()});
    const u32 id = macStart(100, 64, 8, 100, 60, 100, 64, 2, 1, 0, 0, 5, 1, 23, 0, 0);
    v_ = id & 0xFF;
    synthHandle(256);
    sv_ = &synthVoice[v_];
  }
  u32 v_ = 0;
  SYNTH_VOICE* sv_ = nullptr;
};

TEST_F(KaisynControllers, DefaultInputsOfAFreshVoice) {
  // Volume: controller 7 (127 << 7 = 16,256) times controller 11 (16,256) >> 14.
  EXPECT_EQ(inpGetVolume(sv_), 16256u * 16256u >> 14);
  // Panning 64 is the centre of a signed controller.
  EXPECT_EQ(inpGetPanning(sv_), 8192);
  EXPECT_EQ(inpGetPitchBend(sv_), 8192);
  EXPECT_EQ(inpGetDoppler(sv_), 8192);
  EXPECT_EQ(inpGetPedal(sv_), 0);
}

TEST_F(KaisynControllers, SettingAControllerMarksItsVoicesStale) {
  EXPECT_EQ(sv_->midiDirtyFlags & SYNTH_DIRTY_VOLUME, 0u);  // read by the first volume job
  const u16 before = inpGetVolume(sv_);
  inpSetMidiCtrl(7, 2, 1, 64);
  EXPECT_EQ(sv_->midiDirtyFlags, SYNTH_DIRTY_ALL);
  EXPECT_NE(sv_->eventJob.jobTabIndex, 0xFF);
  const u16 after = inpGetVolume(sv_);
  EXPECT_LT(after, before);
  EXPECT_EQ(sv_->inpVolume.oldValue, after);
  // Another channel's change does not touch this voice.
  inpGetPanning(sv_);
  sv_->midiDirtyFlags = 0;
  inpSetMidiCtrl(7, 3, 1, 10);
  EXPECT_EQ(sv_->midiDirtyFlags, 0u);
}

TEST_F(KaisynControllers, ValueForms) {
  struct Case {
    u8 ctrl;
    u8 value;
    u8 readAs;
    u16 expect;
  } cases[] = {
      {64, 63, 64, 0},  // switches read as off or fully on
      {64, 64, 64, 0x3FFF},    {69, 127, 69, 0x3FFF}, {98, 5, 98, 0},  // parameter numbers read as 0
      {91, 100, 91, 100 << 7}, {131, 3, 131, 3 << 7},
  };
  for (const Case& c : cases) {
    inpSetMidiCtrl(c.ctrl, 2, 1, c.value);
    EXPECT_EQ(inpGetMidiCtrl(c.readAs, 2, 1), c.expect) << (int)c.ctrl;
  }
  inpSetMidiCtrl14(1, 2, 1, 0x1234);
  EXPECT_EQ(inpGetMidiCtrl(1, 2, 1), 0x1234);
  EXPECT_EQ(inpGetMidiCtrl(33, 2, 1), 0x1234);
  inpSetMidiCtrl14(129, 2, 1, 0x2001);
  EXPECT_EQ(inpGetMidiCtrl(128, 2, 1), 0x2001);
  EXPECT_EQ(inpGetMidiCtrl(7, 0xFF, 1), 0);  // no channel
}

TEST_F(KaisynControllers, PitchBendRangeThroughRegisteredParameter) {
  inpSetMidiCtrl(101, 2, 1, 0);
  inpSetMidiCtrl(100, 2, 1, 0);
  inpSetMidiCtrl(6, 2, 1, 30);
  EXPECT_EQ(inpGetChannelDefaults(2, 1)->pbRange, 24);
  EXPECT_EQ(sv_->pbUpperKeyRange, 24);
  EXPECT_EQ(sv_->pbLowerKeyRange, 24);
  inpSetMidiCtrl(97, 2, 1, 0);  // increment stops at 24
  EXPECT_EQ(inpGetChannelDefaults(2, 1)->pbRange, 24);
  inpSetMidiCtrl(6, 2, 1, 1);
  inpSetMidiCtrl(96, 2, 1, 0);
  inpSetMidiCtrl(96, 2, 1, 0);  // decrement stops at 0
  EXPECT_EQ(inpGetChannelDefaults(2, 1)->pbRange, 0);
  // Another registered parameter leaves the range alone.
  inpSetMidiCtrl(100, 2, 1, 1);
  inpSetMidiCtrl(6, 2, 1, 12);
  EXPECT_EQ(inpGetChannelDefaults(2, 1)->pbRange, 0);
}

TEST_F(KaisynControllers, CombiningSources) {
  CTRL_DEST d{};
  // A signed source set, then an unsigned one added: the centred value moves up.
  inpSetMidiCtrl(10, 2, 1, 64);
  inpSetMidiCtrl(91, 2, 1, 10);
  inpAddCtrl(&d, 10, 0x10000, 0, 0);
  inpAddCtrl(&d, 91, 0x10000, 1, 0);
  sv_->inpReverb = d;
  sv_->midiDirtyFlags |= SYNTH_DIRTY_REVERB;
  EXPECT_EQ(inpGetReverb(sv_), 8192 + (10 << 7));
  // Subtracting more than the range from a centred value gives 0.
  inpSetMidiCtrl(91, 2, 1, 127);
  inpAddCtrl(&sv_->inpReverb, 91, 0x20000, 3, 0);
  inpAddCtrl(&sv_->inpReverb, 91, 0x20000, 3, 0);
  sv_->midiDirtyFlags |= SYNTH_DIRTY_REVERB;
  EXPECT_EQ(inpGetReverb(sv_), 0);
  // A fifth source is dropped.
  EXPECT_EQ(sv_->inpReverb.numSource, 4);
  inpAddCtrl(&sv_->inpReverb, 7, 0x10000, 1, 0);
  EXPECT_EQ(sv_->inpReverb.numSource, 4);
}

TEST_F(KaisynControllers, MacroSelectReplacesTheDefaultSourceFirst) {
  AddMacro(101, {StartSample(1), Step(64, 91, 100, 0, 0), Step(64, 7, 50, 0, 1), WaitKeyOff(), End()});
  const u32 id = macStart(101, 64, 8, 101, 60, 100, 64, 2, 1, 0, 0, 5, 1, 23, 0, 0);
  synthHandle(256);
  SYNTH_VOICE* sv = &synthVoice[id & 0xFF];
  ASSERT_EQ(sv->inpVolume.numSource, 2);
  EXPECT_EQ(sv->inpVolume.source[0].midiCtrl, 91);
  EXPECT_EQ(sv->inpVolume.source[0].combine, 0);
  EXPECT_EQ(sv->inpVolume.source[1].midiCtrl, 7);
  EXPECT_EQ(sv->inpVolume.source[1].combine, 1);
  EXPECT_EQ(sv->inpVolume.source[1].scale, 50 * 65536 / 100);
  EXPECT_TRUE(sv->cFlags & (1ull << 19));
}
