// The movie player with the real sound engine behind its streams, over SDL's dummy output:
// under the replay clock the mix is rendered on the game thread at each retrace, as the
// game program does it, and the WAV dump of the mix is read back; with the real clock the
// "Kaisyn Audio" render thread mixes on its own and calls the stream callback from there.
// The link routes the disc calls to a movie file in memory (support/thp_disc_fake).
#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "thp/thp_player.h"
#include "pc_audio.h"
#include "pc_lowmem.h"
#include "pc_vi.h"
#include "pelorin/os_thread.h"
#include "support/deadline.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "support/thp_disc_fake.h"
#include "support/thp_writer.h"
#include "support/wait_until.h"

namespace {

constexpr u32 kFrequency = 32000;
constexpr u32 kSamplesPerFrame = 1068;  // 32,000 / 29.97
constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 10000.0;

// A mono movie of `frames` 32 x 32 pictures whose sound is one unbroken 1 kHz tone.
std::vector<uint8_t> tone_movie(int frames) {
  vask::test::ThpMovieDesc desc;
  desc.channels = 1;
  desc.frequency = kFrequency;
  const std::vector<uint8_t> picture =
      vask::test::thp_unstuff(vask::test::jpeg_encode(vask::test::yuv_gradient(32, 32), 75));
  for (int f = 0; f < frames; ++f) {
    const size_t start = size_t(f) * kSamplesPerFrame;
    const auto tone = vask::test::tone(kToneHz, kToneAmplitude, kFrequency, start, kSamplesPerFrame);
    // Each track's history is the tone's two samples before it.
    const auto before = vask::test::tone(kToneHz, kToneAmplitude, kFrequency, f == 0 ? 0 : start - 2, 2);
    desc.pictures.push_back(picture);
    desc.audio.push_back({vask::test::thp_audio_track(tone, nullptr, f == 0 ? 0 : before[1], f == 0 ? 0 : before[0])});
    desc.samplesPerFrame.push_back(kSamplesPerFrame);
  }
  return vask::test::thp_write_movie(desc);
}

SND_HOOKS g_lowHooks{pc_lowmem_alloc, pc_lowmem_free};

class ThpSound : public testing::Test {
 protected:
  void start_engine(bool replayClock, const std::string& dump) {
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    env_.set("VASK_VIRTUAL_CLOCK", replayClock ? "1" : nullptr);
    env_.set("VASK_REPLAY_SPEED", replayClock ? "max" : nullptr);
    env_.set("VASK_SOUND_SPLIT", "0");
    env_.set("VASK_DUMP_AUDIO", dump.empty() ? nullptr : dump.c_str());
    pc_vi_reset();
    ASSERT_EQ(pc_audio_init(), 1);
    sndSetHooks(&g_lowHooks);
    ASSERT_EQ(sndInit(16, 8, 8, 1, 0, 0), 0);
    // The first retrace starts the output (the game's first frame does the same).
    pc_vi_retrace_interrupt();
    ASSERT_TRUE(pc_audio_started());
    turn_.emplace();
    ASSERT_TRUE(THPPlayerInit());
  }
  void TearDown() override {
    turn_.reset();  // the player and its streams go before the engine
    if (buffer_ != nullptr) pc_lowmem_free(buffer_);
    pc_audio_stop();
    if (sndIsInstalled()) sndQuit();
    pc_vi_reset();
  }

  void play(const std::vector<uint8_t>& file) {
    buffer_ = vask::test::start_movie(file);
    ASSERT_NE(buffer_, nullptr);
  }
  // One retrace as the game sees it: the retrace interrupt (the player's callback, then
  // the port's audio work), the frame drawn and given back, the decoders' turn.
  void retrace() {
    pc_vi_retrace_interrupt();
    THPPlayerDrawDone();
    OSYieldThread();
  }
  static u64 rendered() { return sndPCGetRenderInfo().renderedFrames; }

  vasktest::ScopedEnv env_;
  std::optional<vask::test::MoviePlayerTurn> turn_;
  u8* buffer_ = nullptr;
};

int16_t le16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST_F(ThpSound, UnderTheReplayClockTheMixHoldsTheMoviesToneThenSilence) {
  vask_test::Deadline deadline("the replay-clock movie");
  vask_test::TempFolder folder("thp_sound");
  ASSERT_FALSE(folder.path().empty());
  const std::string wav = folder.file("mix.wav");
  start_engine(true, wav);
  const int frames = 24;
  play(tone_movie(frames));

  // The video never runs ahead of the sound mixed so far by more than the frame playing.
  u64 streamStart = 0;
  int retraces = 0;
  for (; retraces < 400 && THPPlayerGetState() == 2; ++retraces) {
    retrace();
    if (streamStart == 0) {
      SND_STREAMID left = 0, right = 0;
      movieGetStreamIds(&left, &right);
      ASSERT_NE(left, 0xFFFFFFFFu);
      EXPECT_EQ(right, 0xFFFFFFFFu);
      streamStart = rendered();
    }
    const s64 heard = s64((rendered() - streamStart) / kSamplesPerFrame);
    EXPECT_LE(THPPlayerGetFrame(), heard + 2) << "retrace " << retraces;
  }
  ASSERT_EQ(THPPlayerGetState(), 3) << "after " << retraces << " retraces";
  EXPECT_EQ(THPPlayerGetFrame(), frames - 1);
  // The movie ends as its sound does: 24 frames of 1,068 samples at 534 a retrace, with
  // the stream's 40 ms ahead of it.
  EXPECT_GE(retraces, frames * 2 - 1);
  EXPECT_LE(retraces, frames * 2 + 6);
  THPPlayerStop();
  for (int r = 0; r < 30; ++r) retrace();  // silence after the movie
  pc_audio_stop();

  const std::vector<uint8_t> bytes = vask_test::read_bytes(wav);
  ASSERT_GT(bytes.size(), 44u);
  ASSERT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  ASSERT_EQ(le32(bytes, 40), bytes.size() - 44);
  const uint32_t channels = uint32_t(bytes[22]);
  ASSERT_EQ(channels, 2u);
  std::vector<int16_t> left, right;
  for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
    left.push_back(le16(bytes, at));
    right.push_back(le16(bytes, at + 2));
  }
  // The tone: from its first sounding sample, the movie's length of it.
  const auto first = std::find_if(left.begin(), left.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, left.end()) << "the mix is silent";
  const size_t start = size_t(first - left.begin());
  const size_t toneSamples = size_t(frames) * kSamplesPerFrame;
  ASSERT_GT(left.size(), start + toneSamples + 3200);
  // Mono sounds on both sides.
  const int rightPeak =
      std::abs(int(*std::max_element(right.begin() + long(start), right.begin() + long(start + toneSamples))));
  int cycles = 0;  // rises through the middle, past a margin either side of it
  bool low = false;
  int peak = 0;
  int firstPeak = 0;
  for (size_t i = start; i < start + toneSamples; ++i) {
    if (left[i] < -1000) low = true;
    if (low && left[i] > 1000) {
      ++cycles;
      low = false;
    }
    peak = std::max(peak, std::abs(int(left[i])));
    if (i < start + kSamplesPerFrame) firstPeak = peak;
  }
  // 1 kHz at the mix rate.
  const double expectedCycles = kToneHz * double(toneSamples) / kFrequency;
  EXPECT_NEAR(cycles, expectedCycles, expectedCycles * 0.01);
  // The movie's level, centred (1/sqrt 2 a side), from the first frame to the last.
  const double centred = kToneAmplitude / std::sqrt(2.0);
  EXPECT_NEAR(firstPeak, centred, centred * 0.01);
  EXPECT_NEAR(peak, centred, centred * 0.01);
  EXPECT_NEAR(rightPeak, centred, centred * 0.01);
  // Then silence: nothing of the tone after its length (the resampler's tail aside).
  for (size_t i = start + toneSamples + 64; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << "sample " << i;
}

TEST_F(ThpSound, OnTheRenderThreadSixHundredRetracesCountEveryAudioFrameOnce) {
  vask_test::Deadline deadline("the render-thread movie");
  start_engine(false, "");
  // 600 retraces at 29.97 frames a second are 299 frames: a movie of 200 ends within them,
  // with room for the render thread running dry while a loaded machine holds the game
  // thread (the stream then plays silence, and the movie's sound comes later).
  const int frames = 200;
  play(tone_movie(frames));

  // A retrace each time the render thread has mixed a retrace's worth of sound: the
  // stream callback (on the render thread) then sees the sound the retraces see.
  const u64 perRetrace = kFrequency * 100 / 5994;
  const u64 begin = rendered();
  int retraces = 0;
  u64 endedAt = 0;
  for (; retraces < 600; ++retraces) {
    const u64 due = begin + u64(retraces + 1) * perRetrace;
    // Waiting at the game thread's interrupt points lets the decoders refill at once.
    const auto mixed = [&] {
      OSYieldThread();
      return rendered() >= due;
    };
    if (!vask_test::wait_until(mixed, "the render thread's mix")) return;
    retrace();
    if (THPPlayerGetState() != 2) {
      endedAt = rendered() - begin;
      break;
    }
  }
  // A marker counted twice ends the movie early, one missed never: it ends within the 600
  // retraces, and not before its last audio frame has been mixed (the stream's 40 ms ahead).
  ASSERT_EQ(THPPlayerGetState(), 3) << "after " << retraces << " retraces";
  EXPECT_EQ(THPPlayerGetFrame(), frames - 1);
  EXPECT_GE(endedAt + kFrequency * 40 / 1000, u64(frames) * kSamplesPerFrame);
}

}  // namespace
