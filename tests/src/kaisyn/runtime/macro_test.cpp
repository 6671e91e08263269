// The macro interpreter on the synth's millisecond job.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime_fixture.h"

TEST_F(KaisynRuntime, StartSampleWaitEndRunsOnAVoiceAndEndsOnTime) {
  AddMacro(10, {StartSample(1), WaitMs(100), End()});
  AddFx(1, {Fx(5, 10)});
  const u32 vid = sndFXStartEx(5, 127, 64, 0);
  ASSERT_NE(vid, SND_ID_ERROR);
  const u32 v = VoiceOf(vid);
  fake::tick();
  // The sample starts in the first millisecond, at the macro's pitch and a volume.
  EXPECT_EQ(fake::state().voices[v].starts, 1);
  EXPECT_EQ(fake::state().voices[v].startMs, 0);
  EXPECT_EQ(fake::state().voices[v].pitch, 4096 * 32000 / 32000);
  EXPECT_GT(fake::state().voices[v].vol, 0.0f);
  EXPECT_EQ(sndFXCheck(vid), vid);
  fake::run_ms(95);  // 100 ms of engine time: the macro still waits
  EXPECT_EQ(sndFXCheck(vid), vid);
  fake::tick();  // the millisecond at 100 ms ends the macro
  EXPECT_EQ(sndFXCheck(vid), SND_ID_ERROR);
  EXPECT_EQ(synthVoice[v].id, 0xFFFFFFFFu);
}

TEST_F(KaisynRuntime, FortyStepsWithoutWaitRunThirtyTwoPerMillisecond) {
  std::vector<MSTEP> steps;
  for (int i = 0; i < 40; ++i) steps.push_back(Step(100, 0, 0, 0, 1u << 8));  // variable 0 += 1
  steps.push_back(WaitKeyOff());
  steps.push_back(End());
  AddMacro(11, steps);
  AddFx(1, {Fx(6, 11)});
  const u32 v = VoiceOf(sndFXStartEx(6, 127, 64, 0));
  fake::state().timeOffset = 0;
  synthHandle(256);
  EXPECT_EQ(synthVoice[v].local_vars[0], 32);
  synthHandle(256);
  EXPECT_EQ(synthVoice[v].local_vars[0], 40);
}

TEST_F(KaisynRuntime, KeyOffBeforeFirstRunIsKept) {
  // (A macro that ends in the millisecond it starts its sample never starts it: the
  // voice is idle before the key events run, so it waits a little before ending.)
  AddMacro(12, {StartSample(1), WaitKeyOff(), KeyOff(), WaitMs(10), End()});
  AddFx(1, {Fx(7, 12)});
  const u32 vid = sndFXStartEx(7, 127, 64, 0);
  const u32 v = VoiceOf(vid);
  EXPECT_TRUE(sndFXKeyOff(vid));
  synthHandle(256);
  // The wait for the key-off does not wait: the hardware key-off goes out at once.
  EXPECT_EQ(fake::state().voices[v].starts, 1);
  EXPECT_EQ(fake::state().voices[v].keyOffs, 1);
}

TEST_F(KaisynRuntime, TickWaitsFollowOneAnother) {
  // Two waits of one tick each, then a step that marks the time. The second wait is
  // measured from the end of the first one, not from the millisecond in which the macro
  // woke up, so the two waits add up without drift.
  AddMacro(13, {Step(4, 0, 0, 0, 1u << 16), Step(4, 0, 0, 0, 1u << 16), Step(101, 0, 1, 0, 7), WaitKeyOff(), End()});
  AddFx(1, {Fx(8, 13)});
  const u32 v = VoiceOf(sndFXStartEx(8, 127, 64, 0));
  SYNTH_VOICE fx{};
  fx.midiSet = 0xFF;  // what the voice's channel set becomes at its first step
  u32 each = 1;
  sndConvertTicks(&each, &fx);
  ASSERT_EQ(each, 312u);  // 1/256 ms at the default tempo of effect voices
  int calls = 0;
  while (synthVoice[v].local_vars[1] != 7 && calls < 20) {
    synthHandle(256);
    ++calls;
  }
  // Woken at the first millisecond starting at or after 2 x 312 = 624: the fourth call
  // (a wait measured from the wake-up at 512 would end at 824, in the fifth).
  EXPECT_EQ(calls, 4);
}

TEST_F(KaisynRuntime, PedalHoldsKeyOffUntilReleased) {
  AddMacro(14, {StartSample(1), WaitKeyOff(), Step(101, 0, 2, 0, 9), WaitKeyOff(), End()});
  AddFx(1, {Fx(9, 14)});
  const u32 vid = sndFXStartEx(9, 127, 64, 0);
  const u32 v = VoiceOf(vid);
  fake::tick();
  sndFXCtrl(vid, 64, 127);  // sustain pedal down on the effect's own channel
  fake::tick();
  sndFXKeyOff(vid);
  fake::tick();
  EXPECT_EQ(synthVoice[v].local_vars[2], 0);
  EXPECT_TRUE(synthVoice[v].cFlags & SYNTH_FLAG_KEYOFFHELD);
  sndFXCtrl(vid, 64, 0);
  fake::tick();
  EXPECT_EQ(synthVoice[v].local_vars[2], 9);
}

TEST_F(KaisynRuntime, MessagesQueueFourAndDropTheFifth) {
  // The receiver waits; the sender puts five messages to it (variable 0 holds the value,
  // variable 1 the target's id taken with op 44 from the receiver's own start).
  AddMacro(20, {WaitKeyOff(), Step(43, 3), Step(43, 3), Step(43, 3), Step(43, 3), Step(43, 4), WaitKeyOff(), End()});
  AddFx(1, {Fx(30, 20)});
  const u32 rid = sndFXStartEx(30, 127, 64, 0);
  const u32 rv = VoiceOf(rid);
  synthHandle(256);
  SYNTH_VOICE* r = &synthVoice[rv];
  for (int i = 0; i < 5; ++i) {
    // Deliver through the macro command so the real queue is used.
    std::vector<MSTEP> send = {Step(101, 0, 0, 0, (u32)(i + 1)), Step(101, 0, 1, 0, (u16)rid),
                               Step(42, 1, 0, 0, 1 | 0 << 8), End()};
    AddMacro((u16)(40 + i), send);
    AddFx((u16)(2 + i), {Fx((u16)(40 + i), (u16)(40 + i))});
    sndFXStartEx((u16)(40 + i), 127, 64, 0);
    synthHandle(256);
  }
  EXPECT_EQ(r->mesgNum, 4);
  sndFXKeyOff(rid);
  synthHandle(256);
  EXPECT_EQ(r->local_vars[3], 4);  // the fourth message is the last one kept
  EXPECT_EQ(r->local_vars[4], 0);  // no fifth: an empty queue reads 0
}

TEST_F(KaisynRuntime, GosubFiveDeepKeepsFourReturns) {
  // 50 calls 51, which calls 52, ... down to 55: five levels. The return into 50 is the
  // oldest and is overwritten, so the returns end in 51, which goes on with its own tail.
  AddMacro(50, {Step(37, 0, 51, 0, 0), Step(101, 0, 5, 0, 1), WaitKeyOff(), End()});
  for (u16 m = 51; m <= 54; ++m) {
    AddMacro(m, {Step(37, 0, (u8)(m + 1), 0, 0), Step(36), Step(101, 0, 6, 0, m), WaitKeyOff(), End()});
  }
  AddMacro(55, {Step(36), WaitKeyOff(), End()});
  AddFx(1, {Fx(50, 50)});
  const u32 v = VoiceOf(sndFXStartEx(50, 127, 64, 0));
  synthHandle(256);
  const SYNTH_VOICE* sv = &synthVoice[v];
  EXPECT_EQ(sv->callStackEntryNum, 0);
  EXPECT_EQ(sv->local_vars[5], 0);
  EXPECT_EQ(sv->local_vars[6], 51);
}

TEST_F(KaisynRuntime, OutOfRangeGlobalIndexAndTrapNumbersAreIgnored) {
  for (int i = 0; i < 16; ++i) synthGlobalVariable[i] = 0;
  AddMacro(60, {Step(50, 200, 9), Step(50, 16, 9), Step(40, 7, 60, 0, 0), Step(41, 200), Step(50, 15, 3),
                Step(101, 0, 6, 0, 1), WaitKeyOff(), End()});
  AddFx(1, {Fx(60, 60)});
  const u32 v = VoiceOf(sndFXStartEx(60, 127, 64, 0));
  synthHandle(256);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(synthGlobalVariable[i], 0) << i;
  EXPECT_EQ(synthGlobalVariable[15], 3);
  EXPECT_EQ(synthVoice[v].local_vars[6], 1);  // the macro went on past the refused steps
  EXPECT_EQ(synthVoice[v].trapEventAny, 0);
}

TEST_F(KaisynRuntime, SetPitchOfZeroFrequencyIsDefined) {
  AddMacro(61, {StartSample(1), Step(31, 0, 0, 0, 0), WaitKeyOff(), End()});
  AddFx(1, {Fx(61, 61)});
  const u32 v = VoiceOf(sndFXStartEx(61, 127, 64, 0));
  synthHandle(256);
  EXPECT_EQ(synthVoice[v].curNote, 0);
  EXPECT_EQ(synthVoice[v].curDetune, 0);
}

// The frequency is w0's upper 24 bits with the step's fifth byte joined into its low byte:
// 64,000 | 0xFF against the sample's 32,000 at key 60 is an octave up and a few cents.
TEST_F(KaisynRuntime, SetPitchJoinsTheFifthByteIntoTheFrequency) {
  AddMacro(62, {StartSample(1), Step(31, 0x00, 0xFA, 0x00, 0xFF), WaitKeyOff(), End()});
  AddFx(1, {Fx(62, 62)});
  const u32 v = VoiceOf(sndFXStartEx(62, 127, 64, 0));
  synthHandle(256);
  EXPECT_EQ(synthVoice[v].playFrq, 64255u);
  EXPECT_EQ(synthVoice[v].curNote, 72);
  EXPECT_EQ(synthVoice[v].curDetune, 6);
}

// The portamento switch is the channel's controller 65 itself: a macro that gives the
// portamento input another source (here the full volume controller) does not turn it on,
// so a key moved an octave up sounds there at once rather than gliding from the old key.
TEST_F(KaisynRuntime, ThePortamentoSwitchIsController65WhateverTheInputsSource) {
  AddMacro(63, {StartSample(1), Step(27, 3, 1, 0, (100u << 16) | 0x100), StepH1(69, 7, 100), Step(24, 12), WaitKeyOff(),
                End()});
  AddFx(1, {Fx(63, 63)});
  const u32 v = VoiceOf(sndFXStartEx(63, 127, 64, 0));
  synthHandle(256);
  EXPECT_EQ(synthVoice[v].curNote, 72);
  EXPECT_EQ(fake::state().voices[v].pitch, 8192);
}

TEST_F(KaisynRuntime, EffectNotInstalledFailsAndIsNoted) {
  EXPECT_EQ(sndFXStartEx(999, 127, 64, 0), SND_ID_ERROR);
  EXPECT_EQ(fake::state().fxFail, 1);
  EXPECT_EQ(fake::state().fxFailKnown, 0);
  // A known effect whose macro is missing fails as "no voice".
  AddFx(1, {Fx(70, 4000)});
  EXPECT_EQ(sndFXStartEx(70, 127, 64, 0), SND_ID_ERROR);
  EXPECT_EQ(fake::state().fxFailKnown, 1);
}

TEST_F(KaisynRuntime, MonoOutputSendsCentredWithoutSurround) {
  AddMacro(62, {StartSample(1), Step(14, 0, 0, 0, 0), WaitKeyOff(), End()});  // pan hard left
  AddFx(1, {Fx(62, 62)});
  sndOutputMode(SND_OUTPUTMODE_MONO);
  const u32 v = VoiceOf(sndFXStartEx(62, 127, 0, 0));
  fake::tick();
  EXPECT_EQ(fake::state().voices[v].pan, 0x400000u);
  EXPECT_EQ(fake::state().voices[v].span, 0u);
  sndOutputMode(SND_OUTPUTMODE_STEREO);
  fake::tick();
  EXPECT_EQ(fake::state().voices[v].pan, 0u);
}

// Tables are read for a volume curve (128 bytes) and for envelopes (8 or 20 bytes): a
// shorter table is not read past its end, the step goes on as if it were missing.
TEST_F(KaisynRuntime, TablesShorterThanTheirReaderAreNotUsed) {
  struct Case {
    const char* what;
    u32 bytes;
    MSTEP step;
    bool used;
  };
  const Case cases[] = {
      {"volume curve of 20 bytes", 20, Step(13, 0, 100, 5, 0), false},
      {"volume curve of 128 bytes", 128, Step(13, 0, 100, 5, 0), true},
      {"envelope of 8 bytes read as 20", 8, Step(12, 5, 0, 1), false},
      {"envelope of 8 bytes read as 8", 8, Step(12, 5, 0, 0), true},
      {"pitch envelope of 12 bytes", 12, Step(32, 5, 0, 0, 0), false},
      {"pitch envelope of 20 bytes", 20, Step(32, 5, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (fake::Voice& v : fake::state().voices) v.adsrMode = 0xFF;
    // The table ends where unreadable memory begins.
    u8* table = static_cast<u8*>(fake::guarded_alloc(c.bytes));
    ASSERT_NE(table, nullptr);
    std::memset(table, 0x40, c.bytes);
    ASSERT_EQ(dataInsertCurve(5, table, c.bytes), 1u);
    AddMacro(60, {c.step, WaitMs(20), End()});
    AddFx(9, {Fx(90, 60)});
    const u32 vid = sndFXStartEx(90, 127, 64, 0);
    ASSERT_NE(vid, SND_ID_ERROR);
    fake::run_ms(5);
    const SYNTH_VOICE& sv = synthVoice[VoiceOf(vid)];
    if (c.step.para[0] % 128 == 13) {
      EXPECT_EQ(sv.volume != (100u << 16), c.used);
    } else if (c.step.para[0] % 128 == 12) {
      EXPECT_EQ(fake::state().voices[VoiceOf(vid)].adsrMode != 0xFF, c.used);
    } else {
      EXPECT_EQ((sv.cFlags & SYNTH_FLAG_PITCHENV) != 0, c.used);
    }
    sndFXKeyOff(vid);
    fake::run_ms(40);
    dataRemoveCurve(5);
    dataRemoveMacro(60);
    fake::guarded_free(table, c.bytes);
  }
}


// Jump targets are step numbers of up to 65,535: one outside its macro is not followed, and
// a macro without an end step ends with its last step. The macro ends where unreadable
// memory begins.
TEST_F(KaisynRuntime, JumpsOutsideTheirMacroAndMacrosWithoutAnEndStayInside) {
  constexpr u16 kFar = 60000;
  struct Case {
    const char* what;
    MSTEP step;
    bool endsAtOnce;
  };
  const Case cases[] = {
      {"goto", StepH1(6, 0, 61, kFar), true},
      {"gosub", StepH1(37, 0, 61, kFar), true},
      {"loop", Step(5, 0, 0, 0, 2u << 16 | kFar), true},
      {"compare and jump", Step(112, 0, 0, 0, (u32)kFar << 16), true},
      {"jump by key", StepH1(2, 0, 61, kFar), false},
      {"trap", StepH1(40, 0, 61, kFar), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<MSTEP> steps = {c.step, WaitMs(20), End()};
    for (const std::vector<MSTEP>& body : {steps, std::vector<MSTEP>{WaitMs(1)}}) {
      const size_t bytes = body.size() * sizeof(MSTEP);
      auto* m = static_cast<MSTEP*>(fake::guarded_alloc(bytes));
      ASSERT_NE(m, nullptr);
      std::memcpy(m, body.data(), bytes);
      ASSERT_EQ(dataInsertMacro(61, m, (u32)body.size()), 1u);
      AddFx(9, {Fx(90, 61)});
      const u32 vid = sndFXStartEx(90, 127, 64, 0);
      ASSERT_NE(vid, SND_ID_ERROR);
      const SYNTH_VOICE& sv = synthVoice[VoiceOf(vid)];
      fake::run_ms(5);
      if (body.size() == 1) {
        // Its one step waited, then it ran out of steps.
        EXPECT_EQ(sndFXCheck(vid), SND_ID_ERROR);
      } else {
        EXPECT_EQ(sndFXCheck(vid) == SND_ID_ERROR, c.endsAtOnce);
        EXPECT_EQ(sv.trapEventAddr[0], nullptr);
      }
      fake::run_ms(40);
      EXPECT_EQ(sndFXCheck(vid), SND_ID_ERROR);
      dataRemoveMacro(61);
      fake::guarded_free(m, bytes);
    }
  }
}
