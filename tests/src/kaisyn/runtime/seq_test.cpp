// The sequencer: a small song built in memory.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime_fixture.h"

namespace {

// A native arrangement: header, track table, pattern table, channel table, two tracks
// and two patterns. Tempo: 1/1024 beats per minute given directly (info bit 30).
class Song {
 public:
  explicit Song(u32 tempo) : buf_(static_cast<u8*>(fake::low_alloc(4096))) {
    std::memset(buf_, 0, 4096);
    put32(16, 0x40000000u | tempo);
    put32(0, kTracks);
    put32(4, kPatterns);
    put32(8, kChannels);
    put32(12, 0);
  }
  // One track playing one pattern at `time`, then ending.
  void Track(int track, u32 time, u16 pattern, u8 channel) {
    const u32 at = kTrackData + (u32)track * 32;
    put32(kTracks + 4 * track, at);
    put32(at, time);
    buf_[at + 4] = 255;  // no program change
    buf_[at + 5] = 255;  // no volume
    put16(at + 8, pattern);
    put16(at + 12 + 8, 0xFFFF);
    buf_[kChannels + track] = channel;
  }
  // A pattern of one note: delta time, key, velocity, length.
  void Pattern(u16 pattern, u16 delta, u8 key, u8 vel, u16 length) {
    const u32 at = kPatternData + (u32)pattern * 64;
    put32(kPatterns + 4 * pattern, at);
    put16(at + 12, delta);
    buf_[at + 14] = key;
    buf_[at + 15] = vel;
    put16(at + 16, length);
    put16(at + 18, 0);
    buf_[at + 20] = 0xFF;
    buf_[at + 21] = 0xFF;
  }
  ~Song() { fake::low_free(buf_); }
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;
  void* data() { return buf_; }

 private:
  static constexpr u32 kTracks = 0x100, kPatterns = 0x200, kChannels = 0x300, kTrackData = 0x400, kPatternData = 0x800;
  void put32(u32 at, u32 v) { std::memcpy(&buf_[at], &v, 4); }
  void put16(u32 at, u16 v) { std::memcpy(&buf_[at], &v, 2); }
  u8* buf_;
};

}  // namespace

class KaisynSequencer : public KaisynRuntime {
 protected:
  void SetUp() override {
    KaisynRuntime::SetUp();
    // Program 0 plays macro 200, which starts the sample and keys it off on the note's end.
    AddMacro(200, {StartSample(1), WaitKeyOff(), KeyOff(), WaitMs(50), End()});
    page_[0] = PAGE{200, 64, 8, 0, 0};
    page_[1] = PAGE{0, 0, 0, 255, 0};
    std::memset(&setup_, 0, sizeof(setup_));
    for (auto& c : setup_.channel) {
      c.program = 0;
      c.volume = 127;
      c.panning = 64;
    }
  }
  PAGE page_[2];
  MIDISETUP setup_;
};

TEST_F(KaisynSequencer, TwoTracksGiveNotesAndKeyOffsAtTheirTicks) {
  // 307,200 / 1024 = 300 beats per minute: 384 ticks per beat give 1.92 ticks per ms.
  Song song(307200);
  song.Track(0, 0, 0, 0);
  song.Pattern(0, 0, 60, 100, 96);  // ticks 0..96
  song.Track(1, 192, 1, 1);
  song.Pattern(1, 48, 64, 100, 96);  // ticks 240..336
  const u32 id = seqStartPlay(page_, nullptr, &setup_, song.data(), nullptr, 0, 1);
  ASSERT_NE(id, SND_ID_ERROR);
  EXPECT_TRUE(sndSeqGetValid(id));
  fake::run_ms(300);
  auto ms_of = [](const char* what, int nth) {
    int seen = 0;
    for (const fake::Event& e : fake::state().events) {
      if (e.what == what && seen++ == nth) return e.ms;
    }
    return -1L;
  };
  const double ticksPerMs = 307200.0 * 256 * 2.4414062e-8;
  auto expect_at = [&](const char* what, int nth, double tick) {
    const long ms = ms_of(what, nth);
    EXPECT_NEAR((double)ms, tick / ticksPerMs, 1.0) << what << " " << nth;
  };
  expect_at("start", 0, 0);
  expect_at("keyoff", 0, 96);
  expect_at("start", 1, 240);
  expect_at("keyoff", 1, 336);
  EXPECT_EQ(fake::count("start", 0) + fake::count("start", 1), 2);
  // With no events and no sounding notes left the song ended and gave its data back.
  EXPECT_FALSE(sndSeqGetValid(id));
  EXPECT_EQ(fake::state().songReleases, 1);
}

TEST_F(KaisynSequencer, MutedTrackAndMissingProgramStartNothing) {
  Song song(307200);
  song.Track(0, 0, 0, 0);
  song.Pattern(0, 0, 60, 100, 10);
  song.Track(1, 0, 1, 1);
  song.Pattern(1, 0, 62, 100, 10);
  SND_PLAYPARA para{};
  para.flags = SND_PLAYPARA_TRACKMUTE;
  para.trackMute[0] = 1u << 1;  // only track 1 plays
  setup_.channel[1].program = 7;  // not in the table: the channel keeps its program
  const u32 id = seqStartPlay(page_, nullptr, &setup_, song.data(), &para, 0, 1);
  ASSERT_NE(id, SND_ID_ERROR);
  fake::run_ms(20);
  int starts = 0;
  for (const fake::Event& e : fake::state().events) starts += e.what == "start";
  // Track 0 is muted; channel 1 has no program at all, so track 1 starts nothing either.
  EXPECT_EQ(starts, 0);
}

TEST_F(KaisynSequencer, PauseContinueStopAndIds) {
  Song song(307200);
  song.Track(0, 0, 0, 0);
  song.Pattern(0, 0, 60, 100, 5000);
  const u32 a = seqStartPlay(page_, nullptr, &setup_, song.data(), nullptr, 0, 1);
  const u32 b = seqStartPlay(page_, nullptr, &setup_, song.data(), nullptr, 0, 1);
  EXPECT_EQ(b, a + 1);
  fake::run_ms(10);
  sndSeqStop(a);  // pauses: the song stays valid, its voices are killed
  EXPECT_TRUE(sndSeqGetValid(a));
  sndSeqContinue(a);
  seqStop(a);
  EXPECT_FALSE(sndSeqGetValid(a));
  EXPECT_TRUE(sndSeqGetValid(b));
  // Unknown ids are ignored.
  seqStop(12345);
  sndSeqVolume(10, 0, 12345, 0);
}

TEST_F(KaisynSequencer, SongVolumeFadeRunsOnTheFaderPass) {
  Song song(307200);
  song.Track(0, 0, 0, 0);
  song.Pattern(0, 0, 60, 100, 5000);
  const u32 id = seqStartPlay(page_, nullptr, &setup_, song.data(), nullptr, 0, 1);
  const u8 group = 23;  // the first instance's volume group
  EXPECT_FLOAT_EQ(synthMasterFader[group].volume, 1.0f);
  sndSeqVolume(0, 1000, id, 1);  // fade out over 1 s, then stop
  fake::tick();
  EXPECT_FLOAT_EQ(synthMasterFader[group].volume, 1.0f);  // the first pass yields the start
  EXPECT_TRUE(synthIsFadeOutActive(group));
  fake::run_ms(1000);
  EXPECT_FLOAT_EQ(synthMasterFader[group].volume, 0.0f);
  EXPECT_FALSE(sndSeqGetValid(id));
}

TEST_F(KaisynSequencer, UnreadableSongDoesNotStartAndKeepsItsInstance) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(seqStartPlay(page_, nullptr, &setup_, nullptr, nullptr, 0, 3), SND_ID_ERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");  // nothing is said
  Song song(307200);
  song.Track(0, 0, 0, 0);
  song.Pattern(0, 0, 60, 100, 5000);
  for (int i = 0; i < 8; ++i)
    EXPECT_NE(seqStartPlay(page_, nullptr, &setup_, song.data(), nullptr, 0, 1), SND_ID_ERROR);
  EXPECT_EQ(seqStartPlay(page_, nullptr, &setup_, song.data(), nullptr, 0, 1), SND_ID_ERROR);
}

TEST_F(KaisynSequencer, SyncCrossFadeOfASongThatDoesNotPlayStoresNothing) {
  SND_CROSSFADE ci{};
  ci.seqId1 = 4242;
  ci.flags = SND_CROSSFADE_SYNC;
  u32 out = 0;
  seqCrossFade(&ci, &out, 0);
  EXPECT_EQ(out, SND_ID_ERROR);
}
