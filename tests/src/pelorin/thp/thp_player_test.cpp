// The movie player on the port's console threads, with movies of our own writer. The link
// routes the disc calls to a file in memory (support/thp_disc_fake), the retrace callback
// and the sample streams to recorders (the tests play the retraces and the streams'
// consumption themselves), and OSReport to a list of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "thp/thp_player.h"
#include "pelorin/os_thread.h"
#include "support/thp_disc_fake.h"
#include "support/thp_writer.h"
#include "thp_file.h"

namespace {

// One stream given out by the fake sound engine. Its id is its index in g_streams plus one, and
// entries are only marked, not erased, so a test can still inspect a stream after THPPlayerStop.
struct Stream {
  s16* buffer = nullptr;
  u32 samples = 0;
  SND_STREAM_UPDATE_CALLBACK callback = nullptr;
  u32 user = 0;
  u8 pan = 0;
  bool active = false;
  bool freed = false;
};
std::vector<Stream> g_streams;
bool g_noStreams = false;  // the sound engine has no stream to give
VIRetraceCallback g_retrace = nullptr;
std::vector<std::string> g_log;

}  // namespace

extern "C" {

// Returns the callback it replaces, so a caller can put it back. Nothing here fires by itself: the
// callback runs when the fixture's retrace() calls it.
VIRetraceCallback __wrap_VISetPostRetraceCallback(VIRetraceCallback callback) {
  const VIRetraceCallback previous = g_retrace;
  g_retrace = callback;
  return previous;
}

SND_STREAMID __wrap_sndStreamAllocEx(u8, void* buffer, u32 samples, u32, u8, u8 pan, u8, u8, u8, u8, u32,
                                     SND_STREAM_UPDATE_CALLBACK callback, u32 user, SNDADPCMinfo*) {
  // This is the id that movieGetStreamIds also reports for a side that has no stream.
  if (g_noStreams) return 0xFFFFFFFFu;
  Stream s;
  s.buffer = static_cast<s16*>(buffer);
  s.samples = samples;
  s.callback = callback;
  s.user = user;
  s.pan = pan;
  g_streams.push_back(s);
  // The size after the push is the new id, so the first stream gets 1 and 0 is not handed out.
  return SND_STREAMID(g_streams.size());
}
BOOL __wrap_sndStreamActivate(SND_STREAMID id) {
  // at() throws for an id that was not handed out, such as 0xFFFFFFFF, so a wrong id fails the
  // test instead of touching other memory.
  g_streams.at(id - 1).active = true;
  return TRUE;
}
void __wrap_sndStreamDeactivate(SND_STREAMID id) { g_streams.at(id - 1).active = false; }
void __wrap_sndStreamFree(SND_STREAMID id) { g_streams.at(id - 1).freed = true; }
// There is nothing to copy: the tests read the samples straight from the buffer given at
// allocation.
void __wrap_sndStreamARAMUpdate(SND_STREAMID, u32, u32, u32, u32) {}

void __wrap_OSReport(const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  // A line longer than 511 characters is cut here, which matters only to a test that looks for
  // text near its end.
  vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  g_log.emplace_back(text);
}

}  // extern "C"

namespace {

using vask::test::ThpMovieDesc;
using vask::test::ThpMovieLayout;

constexpr u32 kFrequency = 32000;
// The quotient is about 1,067.7 and is rounded up to whole samples, so all frames carry equally
// many.
constexpr u32 kSamplesPerFrame = 1068;  // 32,000 / 29.97

// Builds a movie of 32 x 32 pictures, with a 1 kHz tone as sound unless channels is 0. Two
// channels both carry the same tone.
ThpMovieDesc movie_desc(int frames, u32 channels) {
  ThpMovieDesc desc;
  desc.width = 32;
  desc.height = 32;
  desc.channels = channels;
  desc.frequency = kFrequency;
  for (int f = 0; f < frames; ++f) {
    vask::test::YuvPicture p = vask::test::yuv_gradient(32, 32);
    // Each frame is 3 steps brighter than the one before, so the coded pictures differ. The cast
    // wraps past 255 instead of clamping.
    for (uint8_t& y : p.y) y = uint8_t(y + f * 3);
    desc.pictures.push_back(vask::test::thp_unstuff(vask::test::jpeg_encode(p, 75)));
    if (channels != 0) {
      // The tone starts at the frame's place in the whole movie, for example sample 1,068 for
      // frame 1, so the joined frames make one unbroken wave.
      const auto tone = vask::test::tone(1000, 10000, kFrequency, size_t(f) * kSamplesPerFrame, kSamplesPerFrame);
      // Each track starts from the tone's two samples before it.
      const auto before = vask::test::tone(1000, 10000, kFrequency, f == 0 ? 0 : size_t(f) * kSamplesPerFrame - 2, 2);
      // The nearer earlier sample is passed first: frame 1 gives sample 1,067 and then 1,066.
      // Frame 0 has nothing before it and starts from two zeros; its start position is chosen
      // separately because f * kSamplesPerFrame - 2 would wrap below zero in size_t.
      desc.audio.push_back({vask::test::thp_audio_track(tone, channels == 2 ? &tone : nullptr, f == 0 ? 0 : before[1],
                                                        f == 0 ? 0 : before[0])});
      desc.samplesPerFrame.push_back(kSamplesPerFrame);
    }
  }
  return desc;
}

// A test calls open(), prepare() and THPPlayerPlay() in that order and then retrace() until the
// state leaves 2. The states the tests meet are 0 idle, 1 prepared, 2 playing, 3 finished and 5
// error.
class ThpPlayer : public testing::Test {
 protected:
  void SetUp() override {
    // The recorders and the disc are globals, so they are reset before the player starts.
    // Otherwise a failReadAt or a log line of the previous test would carry over.
    vask::test::g_movieDisc = vask::test::FakeMovieDisc{};
    g_streams.clear();
    g_noStreams = false;
    g_retrace = nullptr;
    g_log.clear();
    ASSERT_TRUE(THPPlayerInit());
  }

  bool open(const std::vector<uint8_t>& file, BOOL onMemory = FALSE) {
    // Only the bytes are replaced, so a failReadAt that a test sets before open() stays in force.
    vask::test::g_movieDisc.file = file;
    return THPPlayerOpen("movie/test.thp", onMemory) != 0;
  }
  // Needs an open movie, since the memory size is asked from the player and is 0 while it is idle.
  bool prepare(s32 frame = 0, u8 flag = 0) {
    // Aligning can skip up to 31 bytes, which the 32 spare ones cover. The buffer is a member so
    // that it outlives this call and lasts through playback.
    buffer_.assign(THPPlayerCalcNeedMemory() + 32, 0);
    // Rounds up to a multiple of 32: an address ending in 0x10 moves on to 0x20, and one already
    // aligned stays.
    u8* aligned = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(buffer_.data()) + 31) & ~uintptr_t{31});
    EXPECT_TRUE(THPPlayerSetBuffer(aligned));
    return THPPlayerPrepare(frame, flag, 0) != 0;
  }
  // One retrace: the post-retrace callback, then the frame drawn and given back.
  void retrace() {
    // A failed assertion leaves only this helper, not the calling test.
    ASSERT_NE(g_retrace, nullptr);
    g_retrace(++retraces_);
    THPPlayerDrawDone();
    // Gives the player's other threads their turn between retraces. The test body would otherwise
    // run on without letting them get the next frames ready.
    OSYieldThread();
  }
  // Matches any part of a line, so a test names only the telling words. An empty part matches
  // every line, which is why silent refusals are checked with g_log.empty() instead.
  bool logged(const std::string& part) const {
    for (const std::string& line : g_log) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // As a member it is constructed before SetUp() calls THPPlayerInit and, being declared first,
  // destroyed after the buffer.
  vask::test::MoviePlayerTurn turn_;
  std::vector<u8> buffer_;
  u32 retraces_ = 0;
};

TEST_F(ThpPlayer, WithoutAudioEndsWhenTheLastFrameShows) {
  ASSERT_TRUE(open(vask::test::thp_write_movie(movie_desc(6, 0))));
  THPVideoInfo video{};
  ASSERT_TRUE(THPPlayerGetVideoInfo(&video));
  EXPECT_EQ(video.xSize, 32u);
  THPAudioInfo audio{};
  EXPECT_FALSE(THPPlayerGetAudioInfo(&audio));
  ASSERT_TRUE(prepare());
  EXPECT_EQ(THPPlayerGetState(), 1);
  // No frame has been shown yet; frame 0 arrives with the first retrace.
  EXPECT_EQ(THPPlayerGetFrame(), -1);
  ASSERT_TRUE(THPPlayerPlay());

  std::vector<s32> shown;
  int lastChange = 0;
  // The limit of 40 makes a player that never finishes fail the state check below instead of
  // hanging the run.
  for (int r = 0; r < 40 && THPPlayerGetState() == 2; ++r) {
    retrace();
    const s32 frame = THPPlayerGetFrame();
    if (shown.empty() || shown.back() != frame) {
      // At 29.97 frames a second a new frame comes every second retrace or so.
      if (!shown.empty()) {
        EXPECT_GE(r - lastChange, 1);
        EXPECT_LE(r - lastChange, 3);
      }
      shown.push_back(frame);
      lastChange = r;
    }
  }
  EXPECT_EQ(THPPlayerGetState(), 3);
  // The list holds each change of the frame number, beginning with the first retrace, so this also
  // proves that frame 0 showed at once and that no frame was skipped or shown out of order.
  EXPECT_EQ(shown, (std::vector<s32>{0, 1, 2, 3, 4, 5}));
  // Six frames at two retraces each take 12, which leaves two to spare.
  EXPECT_LE(retraces_, 14u);
}

TEST_F(ThpPlayer, FrameCountChangesOnAboutEverySecondRetrace) {
  // int(2,997) x n / 5,994 over 600 retraces: 299 or 300 changes.
  int changes = 0;
  s32 previous = 0;
  for (s64 n = 1; n <= 600; ++n) {
    // Checks the arithmetic alone, without the player. If the float product truncates to 2,997,
    // the count is n / 2 and reaches 300 at n = 600; if it fell to 2,996, the last count would be
    // 299.
    const s32 count = s32(s64(s32(29.97f * 100.0f)) * n / 5994);
    if (count != previous) ++changes;
    previous = count;
  }
  EXPECT_GE(changes, 299);
  EXPECT_LE(changes, 300);
}

TEST_F(ThpPlayer, LoopNeverFinishes) {
  ASSERT_TRUE(open(vask::test::thp_write_movie(movie_desc(3, 0))));
  // The flag value 1 asks for looping.
  ASSERT_TRUE(prepare(0, 1));
  ASSERT_TRUE(THPPlayerPlay());
  std::vector<s32> shown;
  for (int r = 0; r < 40; ++r) {
    retrace();
    ASSERT_EQ(THPPlayerGetState(), 2);
    if (shown.empty() || shown.back() != THPPlayerGetFrame()) shown.push_back(THPPlayerGetFrame());
  }
  // Forty retraces give about 20 changes; 9 are enough for three passes over the three frames.
  ASSERT_GE(shown.size(), 9u);
  EXPECT_EQ(shown[3], 3);  // frame numbers count on; the drawn frame wraps
}

TEST_F(ThpPlayer, OnMemoryPlaysTheSameFrames) {
  // TRUE plays from memory instead of reading during play. The result must match the disc case:
  // state 3 on the last frame, number 3.
  ASSERT_TRUE(open(vask::test::thp_write_movie(movie_desc(4, 0)), TRUE));
  ASSERT_TRUE(prepare());
  ASSERT_TRUE(THPPlayerPlay());
  for (int r = 0; r < 30 && THPPlayerGetState() == 2; ++r) retrace();
  EXPECT_EQ(THPPlayerGetState(), 3);
  EXPECT_EQ(THPPlayerGetFrame(), 3);
}

TEST_F(ThpPlayer, StartsAtAFrameOfTheOffsetTable) {
  ASSERT_TRUE(open(vask::test::thp_write_movie(movie_desc(6, 0))));
  // The frames are 0 to 5, so 6 is the first number refused. The refusal must leave the movie
  // open, because prepare(4) follows without a new open().
  EXPECT_FALSE(THPPlayerPrepare(6, 0, 0));  // past the end
  ASSERT_TRUE(prepare(4));
  ASSERT_TRUE(THPPlayerPlay());
  for (int r = 0; r < 20 && THPPlayerGetState() == 2; ++r) retrace();
  EXPECT_EQ(THPPlayerGetState(), 3);
  // The number counts from the start of the movie, not from the starting frame, so the end is 5
  // and not 1.
  EXPECT_EQ(THPPlayerGetFrame(), 5);
}

TEST_F(ThpPlayer, StopWhileIdleDoesNothing) {
  // SetUp() has initialised the player but no movie is open. Stop must then change nothing, and
  // Close has nothing to close and says so.
  THPPlayerStop();
  EXPECT_EQ(THPPlayerGetState(), 0);
  EXPECT_EQ(THPPlayerCalcNeedMemory(), 0u);
  EXPECT_FALSE(THPPlayerClose());
}

TEST_F(ThpPlayer, NeedMemoryCountsEveryBuffer) {
  ThpMovieLayout layout;
  const auto file = vask::test::thp_write_movie(movie_desc(4, 2), &layout);
  ASSERT_TRUE(open(file));
  // The read buffers are sized for the largest frame in the movie, and the sum below takes ten of
  // them, each rounded up to 32 bytes.
  const u32 bufSize = *std::max_element(layout.frameSizes.begin(), layout.frameSizes.end());
  // Three picture sets, each with a full-size luma plane and two chroma planes of half width and
  // height: 3 x 1,536 = 4,608 bytes.
  const u32 textures = 3 * (32 * 32 + 2 * 16 * 16);
  // Each stream holds 40 ms of 16-bit samples: 32,000 x 40 / 500 = 2,560 bytes, already a multiple
  // of 32. Stereo needs two.
  const u32 streams = 2 * ((kFrequency * 40 / 500 + 31) / 32 * 32);
  // Three audio buffers of 4 bytes a sample, a 16-bit pair: 1,068 x 4 = 4,272, rounded up to 4,288
  // each.
  const u32 audio = 3 * ((kSamplesPerFrame * 4 + 31) / 32 * 32);
  EXPECT_EQ(THPPlayerCalcNeedMemory(), 10 * ((bufSize + 31) / 32 * 32) + textures + streams + audio + 4096);
}

TEST_F(ThpPlayer, AudioLeadsVideoAndEndsTheMovie) {
  const int frames = 8;
  ASSERT_TRUE(open(vask::test::thp_write_movie(movie_desc(frames, 1))));
  ASSERT_TRUE(prepare());
  ASSERT_EQ(g_streams.size(), 1u);  // mono: one stream, centred
  EXPECT_EQ(g_streams[0].pan, 64);
  // 40 ms of sound, that is 1,280 samples.
  EXPECT_EQ(g_streams[0].samples, kFrequency * 40 / 1000);
  SND_STREAMID left = 0, right = 0;
  movieGetStreamIds(&left, &right);
  EXPECT_EQ(left, 1u);
  EXPECT_EQ(right, 0xFFFFFFFFu);
  ASSERT_TRUE(THPPlayerPlay());

  // The stream plays 32,000 / 59.94 samples a retrace once active; the callback hears
  // how far it got and refills the half it left.
  const u32 half = kFrequency * 40 / 2000;
  // Kept as a fraction because one retrace plays about 533.9 samples; whole numbers would drift
  // from the real rate.
  double played = 0;
  u64 reported = 0;
  int halfIndex = 0;
  std::vector<s16> heardSound;  // what the stream plays, in order
  for (int r = 0; r < 200 && THPPlayerGetState() == 2; ++r) {
    retrace();
    Stream& s = g_streams[0];
    if (!s.active) continue;
    // Before the first refill the buffer still holds its opening 1,280 samples. They are saved
    // here, since the callback overwrites them half by half.
    if (heardSound.empty()) heardSound.assign(s.buffer, s.buffer + s.samples);
    played += double(kFrequency) / 59.94;
    // Asks again until the callback takes nothing more, so that a retrace in which more than one
    // half ran out is still served completely.
    for (;;) {
      // The samples played but not yet taken by the callback. After two retraces 1,067 are
      // pending; once a half of 640 is taken, 427 remain for the next call.
      const u32 pending = u32(u64(played) - reported);
      const u32 got = s.callback(s.buffer + (halfIndex == 0 ? 0 : half), pending, nullptr, 0, 1);
      if (got == 0) break;
      const s16* refilled = s.buffer + (halfIndex == 0 ? 0 : half);
      // A refilled half is heard after the other half, so appending in refill order keeps the true
      // playing order.
      heardSound.insert(heardSound.end(), refilled, refilled + got);
      reported += got;
      halfIndex ^= 1;
    }
    // Frames whose audio has been heard completely (the markers lie at whole frames).
    const s64 heard = s64(u64(played) / kSamplesPerFrame);
    // The picture may be one frame ahead of the sound heard in full. With 1,067 samples played no
    // frame is complete, so frame 1 is still allowed but frame 2 is not.
    EXPECT_LE(THPPlayerGetFrame(), heard + 1) << "retrace " << r;
  }
  EXPECT_EQ(THPPlayerGetState(), 3);
  EXPECT_EQ(THPPlayerGetFrame(), frames - 1);
  // The stream played the movie's 1 kHz tone (peak within 1 %), then silence.
  const size_t toneSamples = size_t(frames) * kSamplesPerFrame;
  // Demands more than half a buffer beyond the 8,544 tone samples, so that the silence check at
  // the end has something to look at.
  ASSERT_GT(heardSound.size(), toneSamples + half);
  int crossings = 0;
  int peak = 0;
  for (size_t i = 1; i < toneSamples; ++i) {
    crossings += (heardSound[i - 1] < 0) != (heardSound[i] < 0);
    peak = std::max(peak, std::abs(int(heardSound[i])));
  }
  // A sine changes sign twice a period, so 8,544 samples at 32,000 Hz give 534 changes. The 2 %
  // tolerance allows about 10 either way.
  const double expectedCrossings = 2.0 * 1000.0 * double(toneSamples) / kFrequency;
  EXPECT_NEAR(crossings, expectedCrossings, expectedCrossings * 0.02);
  EXPECT_NEAR(peak, 10000, 100);
  for (size_t i = toneSamples; i < heardSound.size(); ++i) ASSERT_EQ(heardSound[i], 0) << i;
  THPPlayerStop();
  EXPECT_TRUE(g_streams[0].freed);
  movieGetStreamIds(&left, &right);
  EXPECT_EQ(left, 0xFFFFFFFFu);
}

// Without sound streams the movie still prepares; it stops in the error state at the
// retrace that would start them.
TEST_F(ThpPlayer, AMovieWithoutSoundStreamsStopsWhereTheyWouldStart) {
  ASSERT_TRUE(open(vask::test::thp_write_movie(movie_desc(8, 1))));
  // Set before prepare(), which is where the player asks for its streams.
  g_noStreams = true;
  ASSERT_TRUE(prepare());
  SND_STREAMID left = 0, right = 0;
  movieGetStreamIds(&left, &right);
  EXPECT_EQ(left, 0xFFFFFFFFu);
  ASSERT_TRUE(THPPlayerPlay());
  retrace();
  EXPECT_EQ(THPPlayerGetState(), 2);
  retrace();
  EXPECT_EQ(THPPlayerGetState(), 5);
  THPPlayerStop();
}

TEST_F(ThpPlayer, ReadErrorInPlayIsTheErrorState) {
  ThpMovieLayout layout;
  const auto file = vask::test::thp_write_movie(movie_desc(6, 0), &layout);
  // Frames 0 to 3 stay readable, so prepare() succeeds and the failure appears only while playing.
  vask::test::g_movieDisc.failReadAt = s32(layout.frameOffsets[4]);
  ASSERT_TRUE(open(file));
  ASSERT_TRUE(prepare());
  ASSERT_TRUE(THPPlayerPlay());
  for (int r = 0; r < 20 && THPPlayerGetState() == 2; ++r) retrace();
  EXPECT_EQ(THPPlayerGetState(), 5);
}

TEST_F(ThpPlayer, ReadErrorOnTheFirstFrameFailsPrepare) {
  ThpMovieLayout layout;
  const auto file = vask::test::thp_write_movie(movie_desc(3, 0), &layout);
  // The same failure on frame 0 is met inside prepare(), which must return false rather than leave
  // it to playback.
  vask::test::g_movieDisc.failReadAt = s32(layout.frameOffsets[0]);
  ASSERT_TRUE(open(file));
  EXPECT_FALSE(prepare());
}

TEST_F(ThpPlayer, MovieDataThatCannotBeReadIntoMemoryFailsPrepareSilently) {
  ThpMovieLayout layout;
  const auto file = vask::test::thp_write_movie(movie_desc(3, 0), &layout);
  vask::test::g_movieDisc.failReadAt = s32(layout.frameOffsets[0]);
  ASSERT_TRUE(open(file, TRUE));
  EXPECT_FALSE(prepare());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(g_log.empty()) << g_log.front();
}

// ---- Damaged movies ----------------------------------------------------------------------

void put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = uint8_t(v >> 24);
  f[at + 1] = uint8_t(v >> 16);
  f[at + 2] = uint8_t(v >> 8);
  f[at + 3] = uint8_t(v);
}

struct Damage {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  std::string name;
  uint32_t channels;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
  // through layout.
  void (*damage)(std::vector<uint8_t>& file, const ThpMovieLayout& layout);
  std::string line;  // what the refusal names; empty: nothing is said
  bool atPlay = false;  // refused in play (state 5) instead of at open
};

class ThpDamagedMovie : public ThpPlayer, public testing::WithParamInterface<Damage> {};

TEST_P(ThpDamagedMovie, IsRefusedWithItsLine) {
  const Damage& d = GetParam();
  ThpMovieLayout layout;
  std::vector<uint8_t> file = vask::test::thp_write_movie(movie_desc(4, d.channels), &layout);
  d.damage(file, layout);
  if (!d.atPlay) {
    EXPECT_FALSE(open(file));
    if (d.line.empty()) {
      EXPECT_TRUE(g_log.empty()) << g_log.front();
    } else {
      EXPECT_TRUE(logged(d.line)) << (g_log.empty() ? "(no line)" : g_log.back());
    }
    // A refused open must also close the disc file again.
    EXPECT_FALSE(vask::test::g_movieDisc.open);
    return;
  }
  ASSERT_TRUE(open(file));
  // The damage may already show while the first frames are prepared. Either way is accepted, but
  // if prepare() succeeds, play must end in state 5; the log is checked in both cases.
  if (prepare()) {
    ASSERT_TRUE(THPPlayerPlay());
    for (int r = 0; r < 40 && THPPlayerGetState() == 2; ++r) retrace();
    EXPECT_EQ(THPPlayerGetState(), 5);
  }
  if (d.line.empty()) {
    EXPECT_TRUE(g_log.empty()) << g_log.front();
  } else {
    EXPECT_TRUE(logged(d.line)) << (g_log.empty() ? "(no line)" : g_log.back());
  }
}

// The fixed offsets are header words: 4 version, 8 buffer size, 16 frame rate, 20 frame count, 24
// first frame size, 28 start of movie data. The component table starts with a count and 16 kind
// bytes, so the picture's width is at + 20. The picture's record takes 12 bytes, which puts the
// audio's channel count at + 32, its frequency at + 36 and its track count at + 44.
INSTANTIATE_TEST_SUITE_P(
    Files, ThpDamagedMovie,
    testing::Values(
        Damage{"Magic", 0, [](auto& f, auto&) { f[0] = 'X'; }, ""},
        Damage{"Version", 0, [](auto& f, auto&) { put32(f, 4, 0x10000); }, ""},
        Damage{"NoFrames", 0, [](auto& f, auto&) { put32(f, 20, 0); }, "no frames"},
        Damage{"FrameRateZero", 0, [](auto& f, auto&) { put32(f, 16, 0); }, "frame rate"},
        Damage{"FrameRateNaN", 0, [](auto& f, auto&) { put32(f, 16, 0x7FC00000); }, "frame rate"},
        Damage{"BufferPastTheFile", 0, [](auto& f, auto&) { put32(f, 8, 0x7FFFFFF0); }, "frame buffer size"},
        Damage{"FirstFrameTooLarge", 0, [](auto& f, auto&) { put32(f, 24, 0x01000000); }, "first frame"},
        Damage{"MovieDataPastTheFile", 0, [](auto& f, auto&) { put32(f, 28, 0xFFFFFF00); }, "movie data outside"},
        Damage{"SeventeenComponents", 0, [](auto& f, auto& l) { put32(f, l.compInfoOffset, 17); }, "component count"},
        Damage{"UnknownComponent", 0, [](auto& f, auto& l) { f[l.compInfoOffset + 4] = 5; }, ""},
        Damage{"NoChannels", 1, [](auto& f, auto& l) { put32(f, l.compInfoOffset + 20 + 12, 0); }, "channel count"},
        Damage{"NoFrequency", 1, [](auto& f, auto& l) { put32(f, l.compInfoOffset + 20 + 16, 0); }, "frequency"},
        Damage{"NoTracks", 1, [](auto& f, auto& l) { put32(f, l.compInfoOffset + 20 + 24, 0); }, "track count"},
        Damage{"PictureTooWide", 0, [](auto& f, auto& l) { put32(f, l.compInfoOffset + 20, 5000); }, "picture size"},
        Damage{"OffsetsOutOfOrder", 0, [](auto& f, auto& l) { put32(f, l.offsetTableOffset + 8, l.frameSizes[0]); },
               "out of order"},
        Damage{"OffsetPastTheBuffer", 0,
               [](auto& f, auto& l) {
                 // Each table entry is the end of a frame, counted from the first one. The fourth
                 // entry now lies 4,096 bytes after the third frame's end, so the order still
                 // rises but the last frame no longer fits the buffer.
                 put32(f, l.offsetTableOffset + 12, l.frameSizes[0] + l.frameSizes[1] + l.frameSizes[2] + 4096);
               },
               "larger than the frame buffer"},
        Damage{"NextFrameSizeHuge", 0, [](auto& f, auto& l) { put32(f, l.frameOffsets[1], 0x7FFFFFFF); },
               "next frame size", true},
        Damage{"ComponentsPastTheFrame", 0, [](auto& f, auto& l) { put32(f, l.frameOffsets[2] + 8, 0x00100000); },
               "components larger", true},
        Damage{"BrokenPicture", 0, [](auto& f, auto& l) { f[l.frameOffsets[2] + 12] = 0x00; }, "", true}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

}  // namespace
