// Data registry, group install, master faders, streams and engine start.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime_fixture.h"

TEST_F(KaisynRuntime, SharedKeymapIsRegisteredOnceWithTwoReferences) {
  static KEYMAP km[128];
  EXPECT_EQ(dataInsertKeymap(0x4005, km), 1u);
  EXPECT_EQ(dataInsertKeymap(0x4005, km), 0u);
  EXPECT_EQ(dataGetKeymapRefCount(0x4005), 2);
  EXPECT_EQ(dataRemoveKeymap(0x4005), 0u);
  EXPECT_EQ(dataRemoveKeymap(0x4005), 1u);
  EXPECT_EQ(dataGetKeymap(0x4005), nullptr);
}

TEST_F(KaisynRuntime, MacrosInBlocksStayFoundAcrossInserts) {
  static MSTEP m[8];
  // Ids in two blocks of 64, inserted out of order.
  const u16 ids[] = {130, 5, 70, 64, 0, 127, 131};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dataInsertMacro(ids[i], &m[i], 1), 1u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dataGetMacro(ids[i], nullptr), &m[i]) << ids[i];
  EXPECT_EQ(dataGetMacro(6, nullptr), nullptr);
  dataRemoveMacro(70);
  EXPECT_EQ(dataGetMacro(70, nullptr), nullptr);
  EXPECT_EQ(dataGetMacro(130, nullptr), &m[0]);
  EXPECT_EQ(dataGetMacro(131, nullptr), &m[6]);
}

TEST_F(KaisynRuntime, EffectsAnswerFromTheFirstGroupAndPlayInGroup31) {
  AddFx(10, {Fx(3, 1), Fx(9, 2)});
  AddFx(11, {Fx(9, 5)});
  ASSERT_NE(dataGetFX(9), nullptr);
  EXPECT_EQ(dataGetFX(9)->macro, 2);
  EXPECT_EQ(dataGetFX(9)->vGroup, 31);
  EXPECT_EQ(dataInsertFX(10, fx_.front(), 1), 0u);  // a group id once only
  EXPECT_EQ(pc_kaisyn_fx_group_count(), 2);
  EXPECT_EQ(synthFXGetMaxVoices(3), 4);
  EXPECT_EQ(synthFXGetMaxVoices(77), 0);
}

// A native project of one effect group and a pool of one macro.
TEST_F(KaisynRuntime, PushGroupRegistersItsObjects) {
  alignas(4) static u8 prj[256];
  alignas(4) static u8 pool[256];
  std::memset(prj, 0, sizeof(prj));
  std::memset(pool, 0xFF, sizeof(pool));
  auto p32 = [](u8* b, u32 at, u32 v) { std::memcpy(b + at, &v, 4); };
  auto p16 = [](u8* b, u32 at, u16 v) { std::memcpy(b + at, &v, 2); };
  p32(prj, 0, 0xFFFFFFFFu);
  p16(prj, 4, 77);
  p16(prj, 6, 1);
  p32(prj, 8, 64);  // macros: 500
  p32(prj, 12, 68);  // samples: none
  p32(prj, 16, 70);  // tables: none
  p32(prj, 20, 72);  // keymaps: none
  p32(prj, 24, 74);  // layers: none
  p32(prj, 28, 80);  // effect table
  p16(prj, 64, 500);
  p16(prj, 66, 0xFFFF);
  p16(prj, 68, 0xFFFF);
  p16(prj, 70, 0xFFFF);
  p16(prj, 72, 0xFFFF);
  p16(prj, 74, 0xFFFF);
  p16(prj, 80, 1);
  FX_TAB fx = Fx(40, 500);
  std::memcpy(prj + 84, &fx, sizeof(fx));
  p32(pool, 0, 16);  // macro section
  p32(pool, 4, 0);
  p32(pool, 8, 0);
  p32(pool, 12, 0);
  p32(pool, 16, 8 + 3 * 8);
  p16(pool, 20, 500);
  const MSTEP steps[3] = {StartSample(1), WaitMs(10), End()};
  std::memcpy(pool + 24, steps, sizeof(steps));
  EXPECT_TRUE(sndPushGroup(prj, 77, nullptr, nullptr, pool));
  EXPECT_EQ(fake::state().lastPushOk, 1);
  u32 count = 0;
  EXPECT_NE(dataGetMacro(500, &count), nullptr);
  EXPECT_EQ(count, 3u);
  const u32 vid = sndFXStartEx(40, 127, 64, 0);
  EXPECT_NE(vid, SND_ID_ERROR);
  EXPECT_FALSE(sndPushGroup(prj, 78, nullptr, nullptr, pool));  // no such group: noted
  EXPECT_EQ(fake::state().lastPushOk, 0);
}

// The last group's MIDI set-ups may run to the project's end without an end marker (the
// decoder accepts that): a song looked up there must not be searched for past the end.
TEST_F(KaisynRuntime, SongSetupsOfTheLastGroupStopAtTheProjectsEnd) {
  constexpr u32 kSetups = 64, kBytes = kSetups + 2 * sizeof(MIDISETUP);
  u8* prj = static_cast<u8*>(fake::guarded_alloc(kBytes));
  ASSERT_NE(prj, nullptr);
  std::memset(prj, 0, kBytes);
  auto p32 = [&](u32 at, u32 v) { std::memcpy(prj + at, &v, 4); };
  auto p16 = [&](u32 at, u16 v) { std::memcpy(prj + at, &v, 2); };
  p32(0, 0xFFFFFFFFu);
  p16(4, 5);
  p16(6, 0);  // a song group
  for (u32 i = 0; i < 5; ++i) {
    p32(8 + 4 * i, 40 + 2 * i);  // empty id lists
    p16(40 + 2 * i, 0xFFFF);
  }
  p32(28, 50);  // program pages: empty
  prj[54] = 0xFF;
  p32(32, 56);  // drum pages: empty
  prj[60] = 0xFF;
  p32(36, kSetups);
  p16(kSetups, 1);
  p16(kSetups + sizeof(MIDISETUP), 2);
  fake::state().projectBytes = kBytes;
  ASSERT_TRUE(sndPushGroup(prj, 5, nullptr, nullptr, nullptr));
  EXPECT_EQ(sndSeqPlayEx(5, 3, prj, nullptr, 0), SND_ID_ERROR);
  fake::guarded_free(prj, kBytes);
}

// Tables come with their length (the native pool notes each record's padding), and a
// reader asking for more than a table holds does not get it.
TEST_F(KaisynRuntime, TablesAreRegisteredWithTheirLength) {
  alignas(4) static u8 prj[128];
  alignas(4) static u8 pool[128];
  std::memset(prj, 0, sizeof(prj));
  std::memset(pool, 0, sizeof(pool));
  auto p32 = [](u8* b, u32 at, u32 v) { std::memcpy(b + at, &v, 4); };
  auto p16 = [](u8* b, u32 at, u16 v) { std::memcpy(b + at, &v, 2); };
  p32(prj, 0, 0xFFFFFFFFu);
  p16(prj, 4, 60);
  p16(prj, 6, 1);
  for (u32 i = 0; i < 5; ++i) p32(prj, 8 + 4 * i, 64);  // every list empty but the tables'
  p32(prj, 16, 40);
  p16(prj, 40, 0x8000 | 7);  // tables 7..8
  p16(prj, 42, 8);
  p16(prj, 44, 0xFFFF);
  p16(prj, 64, 0xFFFF);
  p32(prj, 28, 68);  // an empty effect table
  p32(pool, 4, 16);  // the table section
  p32(pool, 16, 28);  // table 7: 20 bytes
  p16(pool, 20, 7);
  p32(pool, 44, 24);  // table 8: 13 bytes and 3 of padding
  p16(pool, 48, 8);
  p16(pool, 50, 3);
  p32(pool, 68, 0xFFFFFFFFu);
  ASSERT_TRUE(sndPushGroup(prj, 60, nullptr, nullptr, pool));
  struct Case {
    u16 id;
    u32 bytes;
    bool given;
  };
  const Case cases[] = {{7, 20, true}, {7, 21, false}, {7, 128, false}, {8, 13, true}, {8, 14, false}, {9, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(dataGetCurve(c.id, c.bytes) != nullptr, c.given) << c.id << " " << c.bytes;
  }
}

TEST_F(KaisynRuntime, PushWhoseDecodeFailsIsNotedAsFailed) {
  alignas(4) static u8 prj[16];
  alignas(4) static u8 pool[16];
  fake::state().failDecode = true;
  const int pushesBefore = fake::state().pushes;
  EXPECT_FALSE(sndPushGroup(prj, 91, nullptr, nullptr, pool));
  EXPECT_EQ(fake::state().pushes, pushesBefore + 1);
  EXPECT_EQ(fake::state().lastPushOk, 0);
  EXPECT_EQ(fake::state().lastPushGid, 91);
}

TEST_F(KaisynRuntime, FaderFadeOfOneSecondRunsTwoHundredFrames) {
  synthVolume(0, 1000, 5, 0, 0xFFFFFFFFu);
  synthMasterFader[5].volume = 1.0f;
  synthVolume(0, 1000, 5, 0, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(synthMasterFader[5].deltaTime, 0.005f);
  synthHandleFaders();
  EXPECT_FLOAT_EQ(synthMasterFader[5].volume, 1.0f);
  int frames = 1;
  while (synthMasterFader[5].volume > 0.0f && frames < 400) {
    synthHandleFaders();
    ++frames;
  }
  EXPECT_NEAR(frames, 201, 1);
}

TEST_F(KaisynRuntime, SelectorFadesTouchOnlyTheirTypes) {
  synthMasterFader[3].type = 4;
  synthVolume(64, 0, 253, 0, 0xFFFFFFFFu);  // all groups of type 0 (23..30)
  EXPECT_FLOAT_EQ(synthMasterFader[23].volume, 64.0f / 127.0f);
  EXPECT_FLOAT_EQ(synthMasterFader[30].volume, 64.0f / 127.0f);
  EXPECT_FLOAT_EQ(synthMasterFader[31].volume, 1.0f);  // type 1
  EXPECT_FLOAT_EQ(synthMasterFader[3].volume, 0.0f);  // type 4: never selected
}

TEST_F(KaisynRuntime, MasterVolumeScalesEffectVoices) {
  AddMacro(10, {StartSample(1), WaitKeyOff(), End()});
  AddFx(1, {Fx(5, 10)});
  const u32 v = VoiceOf(sndFXStartEx(5, 127, 64, 0));
  fake::tick();
  const f32 full = fake::state().voices[v].vol;
  ASSERT_GT(full, 0.0f);
  sndMasterVolume(0, 0, 0, 0);  // both flags 0: nothing changes
  fake::tick();
  EXPECT_FLOAT_EQ(fake::state().voices[v].vol, full);
  sndMasterVolume(0, 0, 0, 1);
  fake::tick();
  EXPECT_FLOAT_EQ(fake::state().voices[v].vol, 0.0f);
}

static u32 g_streamCalls;
static u32 stream_update(void*, u32 len1, void*, u32 len2, u32) {
  ++g_streamCalls;
  return len1 + len2;
}

TEST_F(KaisynRuntime, InactiveStreamStartsOnlyAfterActivation) {
  static s16 ring[1024];
  g_streamCalls = 0;
  const u32 id =
      sndStreamAllocEx(100, ring, 1024, 32000, 127, 64, 0, 0, 0, 0, SND_STREAM_INACTIVE, stream_update, 0, nullptr);
  ASSERT_NE(id, SND_ID_ERROR);
  for (int i = 0; i < 8; ++i) fake::tick();
  int starts = 0;
  for (const fake::Event& e : fake::state().events) starts += e.what == "start";
  EXPECT_EQ(starts, 0);
  ASSERT_TRUE(sndStreamActivate(id));
  for (int i = 0; i < 4; ++i) fake::tick();  // the next service, at most 20 ms later
  starts = 0;
  u32 voice = 0;
  for (const fake::Event& e : fake::state().events) {
    if (e.what == "start") {
      ++starts;
      voice = e.voice;
    }
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(synthVoice[voice].block, 1);
  EXPECT_EQ(fake::state().voices[voice].pitch, 4096);
  sndStreamFree(id);
  EXPECT_EQ(synthVoice[voice].block, 0);
}

TEST(KaisynStart, FailedVoiceAllocationRefusesTheEngine) {
  fake::reset();
  fake::state().failAllocations = true;
  testing::internal::CaptureStderr();
  EXPECT_NE(sndInit(16, 8, 8, 1, 0, 0), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[kaisyn] no memory for 16 synth voices"), std::string::npos);
  EXPECT_FALSE(sndIsInstalled());
  fake::state().failAllocations = false;
}
