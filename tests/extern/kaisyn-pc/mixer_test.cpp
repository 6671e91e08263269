// The mixer, the pull renderer, the sample registry, the song cache and the SDL3 output,
// driven through the hardware layer with voices set up directly.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"
#include "support/wait_until.h"

namespace {

// An engine with the hardware layer up but the runtime's own start skipped: the tick
// still runs the runtime's per-millisecond handlers, which have nothing to do.
class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    SND_PC_CONFIG config{32000, 2};
    ASSERT_TRUE(sndPCConfigure(&config));
    u32 frq = 0;
    ASSERT_EQ(hwInit(&frq, 8, 2, 0), 0);
    sndActive = 1;
  }
  void TearDown() override {
    sndActive = 0;
    hwExit();
  }

  // A one-shot voice on studio 0 at the mix rate, full volume, centre.
  void start_voice(u32 v, const SAMPLE_INFO& s, u8 srcType) {
    hwInitSamplePlayback(v, 7, &s, 1, 10, 0, 1, 1);
    hwSetSRCType(v, srcType);
    hwSetPitch(v, 0x1000);
    hwSetVolume(v, 0, 1.0f, 0x400000, 0, 0, 0);
    hwStart(v, 0);
  }
};

bool silent(const std::vector<s16>& out, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (out[i] != 0) return false;
  }
  return true;
}

TEST_F(Engine, VoicePlaysThenTheOutputIsExactlySilent) {
  std::vector<s16> pcm(3200, 8000);  // 100 ms, already native as sample memory holds it
  SAMPLE_INFO s{};
  s.addr = pcm.data();
  s.length = 3200;
  s.compType = KAISYN_SMP_PCM16;
  start_voice(0, s, 2);
  std::vector<s16> out(32000 * 2);
  ASSERT_TRUE(sndPCRender(out.data(), 32000));
  EXPECT_FALSE(silent(out, 0, 3000 * 2));
  EXPECT_TRUE(silent(out, 4000 * 2, out.size()));
  EXPECT_EQ(dspVoice[0].state, 0);
  EXPECT_EQ(sndPCGetRenderInfo().controlTicks, 1000u);
}

TEST_F(Engine, OneShotPcm8WithTheFilterRunsOn32SamplesOfSilence) {
  std::vector<u8> pcm(64, 0x80);  // 0x80 plays as -32768
  SAMPLE_INFO s{};
  s.addr = pcm.data();
  s.length = 64;
  s.compType = KAISYN_SMP_PCM8;
  start_voice(0, s, 0);
  salPCBeginCycle(0);
  salCtrlDsp(nullptr);
  // 64 samples, then 32 of silence: the voice ends within the first cycle of 160 frames.
  EXPECT_EQ(dspVoice[0].state, 0);
  EXPECT_GE(dspVoice[0].playInfo.posHi, 64u);
}

// A second of 16-bit PCM at the mix rate, held in `pcm`.
SAMPLE_INFO one_second_pcm16(std::vector<s16>& pcm) {
  SAMPLE_INFO s{};
  s.addr = pcm.data();
  s.length = 32000;
  s.compType = KAISYN_SMP_PCM16;
  return s;
}

TEST_F(Engine, CutVoiceFadesOutOverOneCycle) {
  std::vector<s16> pcm(32000, 10000);
  const SAMPLE_INFO s = one_second_pcm16(pcm);
  start_voice(0, s, 2);
  std::vector<s16> out(160 * 2 * 3);
  ASSERT_TRUE(sndPCRender(out.data(), 160));
  hwOff(0);
  ASSERT_TRUE(sndPCRender(out.data() + 320, 320));
  EXPECT_NE(out[320], 0);  // the fade starts at the last contribution
  EXPECT_LT(std::abs(out[318 + 320]), std::abs(out[320]));
  EXPECT_TRUE(silent(out, 640, 960));  // and is over after one cycle
}

TEST_F(Engine, AVoiceCutAfterTheFadeRingTurnedWholeStillFadesAndLeavesNothingBehind) {
  std::vector<s16> pcm(32000, 10000);
  const SAMPLE_INFO s = one_second_pcm16(pcm);
  std::vector<s16> out(160 * 2 * 2);
  for (int cut = 0; cut < 2; ++cut) {
    start_voice(0, s, 2);
    ASSERT_TRUE(sndPCRender(out.data(), 160));
    hwOff(0);
    ASSERT_TRUE(sndPCRender(out.data(), 320));
    EXPECT_NE(out[0], 0) << "cut " << cut;
    EXPECT_TRUE(silent(out, 320, 640)) << "cut " << cut;
    // Eight silent cycles: more than the fade ring holds, every frame of it swept.
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(sndPCRender(out.data(), 160));
      EXPECT_TRUE(silent(out, 0, 320)) << "cut " << cut << " cycle " << i;
    }
  }
}

// Sixty voices started together at twice the mix rate through the filtered resampler: each
// is charged the resampling cost of its new pitch, 1,278 + 3,700 + 1,470 cycles and a few
// updates, so the sixtieth passes the 405,000 the console had (at the cost of the rate
// the voice had before, 2,990, all sixty would fit). The one of lowest priority is cut.
TEST(KaisynBudget, AStartingVoiceIsChargedForThePitchItStartsWith) {
  SND_PC_CONFIG config{32000, 2};
  ASSERT_TRUE(sndPCConfigure(&config));
  u32 frq = 0;
  ASSERT_EQ(hwInit(&frq, 64, 1, 0), 0);
  std::vector<s16> pcm(32000, 1000);
  SAMPLE_INFO s{};
  s.addr = pcm.data();
  s.length = 32000;
  s.compType = KAISYN_SMP_PCM16;
  for (u32 v = 0; v < 60; ++v) {
    // First at the mix rate, so that each voice's slot has known a rate of 1.
    hwInitSamplePlayback(v, 7, &s, 1, 1, 0, 1, 1);
    hwSetPitch(v, 0x1000);
    hwSetVolume(v, 0, 1.0f, 0x400000, 0, 0, 0);
    hwStart(v, 0);
  }
  salPCBeginCycle(0);
  salCtrlDsp(nullptr);
  for (u32 v = 0; v < 60; ++v) {
    ASSERT_EQ(dspVoice[v].state, 2) << "voice " << v;
    hwOff(v);
  }
  for (u32 v = 0; v < 60; ++v) {
    std::memset(dspVoice[v].changed, 0, sizeof(dspVoice[v].changed));
    hwInitSamplePlayback(v, 7, &s, 1, 10 + v, 0, 1, 1);
    hwSetPitch(v, 0x2000);
    hwSetVolume(v, 0, 1.0f, 0x400000, 0, 0, 0);
    hwStart(v, 0);
  }
  salPCBeginCycle(5);
  salCtrlDsp(nullptr);
  EXPECT_EQ(dspVoice[0].state, 0);
  for (u32 v = 1; v < 60; ++v) EXPECT_EQ(dspVoice[v].state, 2) << "voice " << v;
  hwExit();
}

TEST(KaisynRender, CyclesAt44100AlternateAndSumToTheSecond) {
  SND_PC_CONFIG config{44100, 2};
  ASSERT_TRUE(sndPCConfigure(&config));
  salPCResetOutput(nullptr);
  sndActive = 1;
  std::vector<s16> out(2);
  std::vector<u64> ends;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(sndPCRender(out.data(), 1));
    ends.push_back(sndPCGetRenderInfo().renderedFrames);
    std::vector<s16> rest((ends.back() - sndPCGetRenderInfo().outputFrames) * 2 + 2);
    ASSERT_TRUE(sndPCRender(rest.data(), ends.back() - sndPCGetRenderInfo().outputFrames));
  }
  EXPECT_EQ(ends[0], 221u);
  EXPECT_EQ(ends[1] - ends[0], 220u);
  EXPECT_EQ(ends.back(), 44100u);
  EXPECT_EQ(sndPCGetRenderInfo().controlTicks, 1000u);
  // The configuration is fixed while the engine runs.
  SND_PC_CONFIG six{48000, 6};
  EXPECT_FALSE(sndPCConfigure(&six));
  sndActive = 0;
  EXPECT_TRUE(sndPCConfigure(&six));
  config = {32000, 2};
  EXPECT_TRUE(sndPCConfigure(&config));
}

TEST(KaisynSamples, ReferencesLoadOnlyWhileTheUploadIsOpen) {
  salPCResetSampleData();
  SDIR_DATA dir[2] = {};
  dir[0].id = 4;
  dir[0].header.length = (2u << 24) | 2;
  dir[1].id = 0xFFFF;
  u8 samples[4] = {0x12, 0x34, 0xFF, 0xFE};
  ASSERT_TRUE(dataInsertSDir(dir, samples));
  salPCFinishSampleUpload();
  EXPECT_FALSE(dataAddSampleReference(4));  // the upload is closed
  ASSERT_TRUE(dataInsertSDir(dir, samples));
  ASSERT_TRUE(dataAddSampleReference(4));
  SAMPLE_INFO info{};
  ASSERT_EQ(dataGetSample(4, &info), 0);
  s16 first;
  std::memcpy(&first, info.addr, 2);
  EXPECT_EQ(first, 0x1234);  // 16-bit PCM is swapped to native order on upload
  EXPECT_EQ(info.compType, 2);
  EXPECT_FALSE(dataRemoveSDir(dir));  // still referenced
  EXPECT_TRUE(dataRemoveSampleReference(4));
  EXPECT_EQ(dataGetSample(4, &info), -1);
  EXPECT_TRUE(dataRemoveSDir(dir));
  aramExit();
}

// A group's sample file as the upload reads it: its one sample lies at offset 4.
const u8 kStreamedSamples[8] = {0, 0, 0, 0, 0x12, 0x34, 0xFF, 0xFE};
u32 g_upload_offset = 0xFFFFFFFFu;
void* streamed_upload(u32 offset, u32 length) {
  static u8 chunk[32];
  g_upload_offset = offset;
  if (offset > sizeof kStreamedSamples || length > sizeof kStreamedSamples - offset) return nullptr;
  std::memcpy(chunk, kStreamedSamples + offset, length);
  return chunk;
}

TEST(KaisynSamples, AGroupPushedToStreamReadsEachSampleThroughTheUploadAtItsOffset) {
  salPCResetSampleData();
  SDIR_DATA dir[2] = {};
  dir[0].id = 4;
  dir[0].offset = 4;
  dir[0].header.length = (2u << 24) | 2;
  dir[1].id = 0xFFFF;
  hwSetSaveSampleCallback(streamed_upload, 32);
  ASSERT_TRUE(dataInsertSDir(dir, nullptr));
  ASSERT_TRUE(dataAddSampleReference(4));
  EXPECT_EQ(g_upload_offset, 4u);
  SAMPLE_INFO info{};
  ASSERT_EQ(dataGetSample(4, &info), 0);
  s16 first;
  std::memcpy(&first, info.addr, 2);
  EXPECT_EQ(first, 0x1234);
  EXPECT_TRUE(dataRemoveSampleReference(4));
  EXPECT_TRUE(dataRemoveSDir(dir));
  // Without an upload callback a group without sample data has nothing to load.
  hwSetSaveSampleCallback(nullptr, 0);
  g_upload_offset = 0xFFFFFFFFu;
  ASSERT_TRUE(dataInsertSDir(dir, nullptr));
  EXPECT_FALSE(dataAddSampleReference(4));
  EXPECT_EQ(g_upload_offset, 0xFFFFFFFFu);
  EXPECT_TRUE(dataRemoveSDir(dir));
  aramExit();
}

int g_live_blocks = 0;
void* counting_alloc(size_t size) {
  ++g_live_blocks;
  return std::malloc(size);
}
void counting_free(void* p) {
  --g_live_blocks;
  std::free(p);
}

std::vector<u8> minimal_song() {
  std::vector<u8> b(24 + 256 + 64, 0);
  auto put32 = [&](size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (24 - 8 * i));
  };
  put32(0, 24);
  put32(8, 280);
  put32(16, 1);
  return b;
}

// The block size lookup of the songs below: the one vector they lie in.
std::vector<u8>* g_song_block = nullptr;
uint64_t song_block_size(const void* p) {
  const auto* at = static_cast<const u8*>(p);
  if (g_song_block == nullptr || at < g_song_block->data() || at >= g_song_block->data() + g_song_block->size()) {
    return SND_PC_SIZE_UNKNOWN;
  }
  return uint64_t(g_song_block->data() + g_song_block->size() - at);
}

TEST(KaisynSongs, CacheIsKeyedByTheSourceAndReleased) {
  sndPCSetHostAllocator(counting_alloc, counting_free);
  std::vector<u8> song = minimal_song();
  g_song_block = &song;
  ASSERT_TRUE(sndPCAddBlockSizeLookup(song_block_size));
  void* a = salPCAcquireSong(song.data());
  ASSERT_NE(a, nullptr);
  const int live = g_live_blocks;
  EXPECT_EQ(salPCAcquireSong(song.data()), a);  // a second play of the raw data: no new copy
  EXPECT_EQ(salPCAcquireSong(a), a);
  EXPECT_EQ(g_live_blocks, live);
  salPCReleaseSong(a);
  salPCReleaseSong(a);
  EXPECT_EQ(g_live_blocks, live);
  salPCReleaseSong(a);  // the last release frees the copy and its node
  EXPECT_EQ(g_live_blocks, 0);
  sndPCRemoveBlockSizeLookup(song_block_size);
  g_song_block = nullptr;
  sndPCSetHostAllocator(nullptr, nullptr);
}

// An arrangement in memory no size lookup knows has no known end: it is refused with a line
// before a byte of it is read, and nothing is allocated.
TEST(KaisynSongs, ASongInNoKnownBlockIsNotRead) {
  sndPCSetHostAllocator(counting_alloc, counting_free);
  std::vector<u8> song = minimal_song();
  testing::internal::CaptureStderr();
  EXPECT_EQ(salPCAcquireSong(song.data()), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("lies in no block the size lookups know: not played"), std::string::npos) << log;
  EXPECT_EQ(g_live_blocks, 0);
  sndPCSetHostAllocator(nullptr, nullptr);
}

TEST(KaisynReader, SampleEncodings) {
  // ADPCM: nibble 8 with scale 0 and no prediction.
  s16 y1 = 0, y2 = 0;
  EXPECT_EQ(salPCDecodeNibble(8, 0, nullptr, &y1, &y2), -8);
  // 16-bit PCM is read as stored in sample memory; 8-bit 0x80 is the most negative value.
  s16 pcm16[2] = {0x1234, -5};
  SAMPLE_INFO s{};
  s.addr = pcm16;
  s.length = 2;
  s.compType = 2;
  KaisynPCMReader r{};
  ASSERT_TRUE(salPCInitReader(&r, &s));
  EXPECT_EQ(salPCReadSample(&r, &s, 0), 0x1234);
  EXPECT_EQ(salPCReadSample(&r, &s, 0), -5);
  EXPECT_EQ(salPCReadSample(&r, &s, 0), 0);
  EXPECT_TRUE(r.ended);
  u8 pcm8[1] = {0x80};
  s.addr = pcm8;
  s.length = 1;
  s.compType = 3;
  ASSERT_TRUE(salPCInitReader(&r, &s));
  EXPECT_EQ(salPCReadSample(&r, &s, 0), -32768);
  s.loop = 1;
  s.loopLength = 1;  // a loop past the end does not start
  EXPECT_FALSE(salPCInitReader(&r, &s));
}

TEST(KaisynHardware, ChangeRecordsAsTheMixerExpects) {
  SND_PC_CONFIG config{32000, 2};
  ASSERT_TRUE(sndPCConfigure(&config));
  u32 frq = 0;
  ASSERT_EQ(hwInit(&frq, 4, 1, 0), 0);
  hwSetPitch(0, 0x5000);
  EXPECT_EQ(dspVoice[0].pitch[0], 0x3FFFu * 16);
  SAMPLE_INFO s{};
  hwInitSamplePlayback(1, 1, &s, 1, 0, 0, 0, 1);
  hwSetVolume(1, 0, 0.5f, 0x400000, 0, 0, 0);
  EXPECT_TRUE(dspVoice[1].changed[0] & DSP_CHG_VOL);
  dspVoice[1].changed[0] = 0;
  hwSetVolume(1, 0, 0.5f, 0x400000, 0, 0, 0);
  EXPECT_FALSE(dspVoice[1].changed[0] & DSP_CHG_VOL);
  SND_STUDIO_INPUT in[8] = {};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(hwAddInput(0, &in[i]));
  EXPECT_FALSE(hwAddInput(0, &in[7]));
  const u8 stream = hwInitStream(16);
  ASSERT_NE(stream, 0xFF);
  static int called = 0;
  u8 data[32] = {1};
  hwFlushStream(
      data, 8, 16, stream, [](size_t) { ++called; }, 0);  // past the buffer
  EXPECT_EQ(called, 0);
  hwFlushStream(
      data, 0, 16, stream, [](size_t) { ++called; }, 0);
  EXPECT_EQ(called, 1);
  hwExitStream(stream);
  hwExit();
}

// The SDL3 output with the dummy driver.
class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    SND_PC_CONFIG want{32000, 2};
    SND_PC_CONFIG got{};
    ASSERT_TRUE(sndPCOpenAudio(&want, &got));
    EXPECT_EQ(got.mixRate, 32000u);
    u32 frq = 0;
    ASSERT_EQ(hwInit(&frq, 4, 1, 0), 0);
    sndActive = 1;
  }
  void TearDown() override {
    sndActive = 0;
    hwExit();
  }
};

u32 le32(const std::vector<u8>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<u32>(b[at + 3]) << 24;
}

std::vector<u8> read_file(const std::string& path) {
  std::vector<u8> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return data;
  u8 buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

TEST_F(Output, ManualRenderingDumpsAWaveAtTheConsoleRate) {
  const std::string path = ::testing::TempDir() + "kaisyn_dump_" + std::to_string(getpid()) + ".wav";
  setenv("VASK_DUMP_AUDIO", path.c_str(), 1);
  sndPCSetManualRender(true);
  ASSERT_TRUE(sndPCStartAudio());
  ASSERT_TRUE(sndPCRenderManual(10));
  sndPCStopAudio();
  sndPCSetManualRender(false);
  const std::vector<u8> wav = read_file(path);
  std::remove(path.c_str());
  ASSERT_EQ(wav.size(), 44u + 10 * 640);  // one 160-frame stereo block per 5 ms
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(le32(wav, 24), 32028u);
  EXPECT_EQ(le32(wav, 40), 6400u);
  EXPECT_EQ(le32(wav, 4), 6400u + 36);
}

// What the render thread prints on standard output, read as it comes.
class PrintedLines {
 public:
  PrintedLines() {
    std::fflush(stdout);
    if (pipe(fds_) != 0) return;
    saved_ = dup(1);
    dup2(fds_[1], 1);
    close(fds_[1]);
  }
  ~PrintedLines() {
    restore();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  PrintedLines(const PrintedLines&) = delete;
  PrintedLines& operator=(const PrintedLines&) = delete;

  // Standard output back where it was (the test's own failures are printed there).
  void restore() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
      saved_ = -1;
    }
  }
  // True once `part` has been printed. Blocks on the pipe; the bound only keeps a line that
  // never comes from hanging the run.
  bool wait_for(const std::string& part) {
    while (text_.find(part) == std::string::npos) {
      pollfd p{fds_[0], POLLIN, 0};
      char buf[512];
      const ssize_t n = fds_[0] >= 0 && poll(&p, 1, 600'000) > 0 ? read(fds_[0], buf, sizeof buf) : -1;
      if (n <= 0) {
        restore();
        ADD_FAILURE() << "\"" << part << "\" was not printed within ten minutes; printed: " << text_;
        return false;
      }
      text_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  std::string text_;
};

TEST_F(Output, RenderThreadSurvivesAFailingRender) {
  sndPCSetManualRender(false);
  ASSERT_TRUE(sndPCStartAudio());
  auto rendered = [] { return sndPCGetRenderInfo().renderedFrames; };
  ASSERT_TRUE(vask_test::wait_until([&] { return rendered() > 0; }, "the first rendered block"));
  u64 before = 0;
  {
    PrintedLines lines;
    sndActive = 0;  // every render now fails
    const bool failed = lines.wait_for("[audio] a block could not be rendered or queued");
    before = rendered();
    sndActive = 1;
    const bool again = failed && lines.wait_for("[audio] the output plays again");
    lines.restore();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(again);
  }
  EXPECT_TRUE(vask_test::wait_until([&] { return rendered() > before; }, "a block rendered after the failures"))
      << "the output stayed silent";
  sndPCStopAudio();
}

}  // namespace
