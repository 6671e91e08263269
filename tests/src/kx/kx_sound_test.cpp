#include "kx/kx_sound.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kx/kx_dvd.h"
#include "kx/kx_log.h"
#include "kx/kx_res.h"
#include "kx_fakes.h"
#include "kx_test_support.h"
#include "pelorin/dvd.h"
#include "support/disc_image_fixture.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr u32 kEffect = 3;  // fx 7
constexpr u32 kSong = 4;  // song 9, wave row 0
constexpr u32 kOtherSong = 5;
constexpr u32 kBadWaveSong = 6;

class SoundLayer : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    EngineHeap::SetUp();
    KXresInit(300);
    pc_kxsnd_reset();
    g_fake_sound = FakeSound{};
    table_ = static_cast<KXsndEntry*>(pc_lowmem_alloc(sizeof(KXsndEntry) * 8));
    set(1, 0x00, 0, 1);
    set(kEffect, KXSND_IS_SE, 0, 7);
    set(kSong, 0x00, 0, 9);
    set(kOtherSong, 0x00, 1, 10);
    set(kBadWaveSong, 0x00, 5, 11);
    snd_data = table_;
    snd_data_number = 8;
    waves_ = static_cast<KXsndWaveSlot*>(pc_lowmem_alloc(sizeof(KXsndWaveSlot) * 2));
    waves_[0].data = __builtin_bswap32(21);
    waves_[1].data = __builtin_bswap32(22);
    _sndWaveTable = waves_;
    _sndWaveCount = 2;
    ASSERT_EQ(soundInit(2, 1, 32, 1, 16), 1u);
    fn_80165F84();
    g_fake_sound.calls.clear();
  }
  void TearDown() override {
    snd_data = nullptr;
    snd_data_number = 0;
    _sndWaveTable = nullptr;
    _sndWaveCount = 0;
    pc_kxsnd_reset();
    pc_kxsnd_read = KXdvdRead;
    EngineHeap::TearDown();
  }
  void set(u32 id, u8 flags, u8 wave, u16 waveId) {
    table_[id] = KXsndEntry{};
    table_[id].flags = flags;
    table_[id].waveIndex = wave;
    table_[id].waveId = __builtin_bswap16(waveId);
  }
  const KXsndWork* work(u32 id) const {
    return reinterpret_cast<const KXsndWork*>(uintptr_t(__builtin_bswap32(table_[id].work)));
  }
  std::vector<std::string> calls_with(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : g_fake_sound.calls) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  KXsndEntry* table_ = nullptr;
  KXsndWaveSlot* waves_ = nullptr;
};

TEST_F(SoundLayer, TheEngineHeapTellsTheDecoderItsBlockSizes) {
  // Every sound group and song is loaded into the engine heap.
  EXPECT_EQ(g_fake_sound.sizeLookup, &KXmemPcBlockExtent);
}

TEST_F(SoundLayer, DucksStackTwoDeepAndUnducksRestoreTheVolumeBeforeTheFirst) {
  ASSERT_EQ(soundStart(kEffect, 0, 100, 0), 1u);
  ASSERT_EQ(soundPlay(kSong, 0, 90, 1), 1u);
  g_fake_sound.calls.clear();
  for (int i = 0; i < 3; ++i) soundDuck(40, 10, 0, 1);
  EXPECT_EQ(work(kEffect)->priority, 40);
  EXPECT_EQ(work(kEffect)->stackDepth, 2);
  for (int i = 0; i < 3; ++i) soundUnduck(10, 0, 1);
  EXPECT_EQ(work(kEffect)->priority, 100);
  EXPECT_EQ(work(kEffect)->stackDepth, 0);
  // Three ducks and two unducks reach the engine; the song was left alone.
  EXPECT_THAT(calls_with("fxctrl"), ElementsAre("fxctrl 107 7 40", "fxctrl 107 7 40", "fxctrl 107 7 40",
                                                "fxctrl 107 7 40", "fxctrl 107 7 100"));
  EXPECT_TRUE(calls_with("seqvolume").empty());
  EXPECT_EQ(work(kSong)->priority, 90);
}

TEST_F(SoundLayer, NewMusicFadesAndKillsTheOldBeforeItsDataLoads) {
  ASSERT_EQ(soundPlay(kSong, 0, 100, 1), 1u);
  g_fake_sound.calls.clear();
  ASSERT_EQ(soundPlay(kOtherSong, 0, 100, 1), 1u);
  const auto& calls = g_fake_sound.calls;
  const auto fade = std::find(calls.begin(), calls.end(), "seqvolume 0 50 209 0");
  const auto kill = std::find(calls.begin(), calls.end(), "seqvolume 0 0 209 1");
  const auto load = std::find(calls.begin(), calls.end(), "load 153 22");
  ASSERT_NE(fade, calls.end());
  ASSERT_NE(kill, calls.end());
  ASSERT_NE(load, calls.end());
  EXPECT_LT(fade, kill);
  EXPECT_LT(kill, load);
  EXPECT_EQ(work(kSong), nullptr);
  EXPECT_EQ(lbl_8047B0AC, kOtherSong);
}

TEST_F(SoundLayer, SongOneIsNeverPaused) {
  ASSERT_EQ(soundPlay(1, 0, 100, 1), 1u);
  g_fake_sound.calls.clear();
  EXPECT_EQ(soundPauseSong(1, 10), 1u);
  EXPECT_TRUE(calls_with("seqstop").empty());
  EXPECT_EQ(KXsndGetStatus(1), 2u);
}

TEST_F(SoundLayer, AFanfareWithAWaveOutsideTheTablePlaysNothing) {
  EXPECT_EQ(soundPlayFanfare(kBadWaveSong, 0, 100), 1u);
  EXPECT_TRUE(g_fake_sound.calls.empty());
  EXPECT_EQ(KXresGetResource(0, 1032), nullptr);
}

int g_reads = 0;
s32 failing_read(KXDVDWork*, void*, s32, s32) {
  ++g_reads;
  return g_reads % 2 ? -1 : -3;
}

// A read of the disc image that fails fails every time: retrying while it reports -1 or
// -3 would hold the game in the engine's upload for ever. After its tries the read counts
// as lost, the disc error shows and the engine gets silence instead of stale bytes.
TEST_F(SoundLayer, AStreamedUploadGivesUpAfterItsRetriesAndShowsTheDiscError) {
  g_reads = 0;
  pc_kxsnd_read = failing_read;
  static u8 chunk[64];
  memset(chunk, 0x5A, sizeof chunk);
  pc_kxsnd_set_stream(nullptr, 0x100, chunk);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  void* got = soundUploadCallback(0, 32);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, chunk);
  EXPECT_EQ(g_reads, KXSND_UPLOAD_RETRIES);
  EXPECT_EQ(chunk[0], 0);  // no stale data goes to the engine
  EXPECT_THAT(out, HasSubstr("[sound] streamed upload at 0x100 (32 bytes) failed"));
  EXPECT_THAT(err, HasSubstr("the disc cannot be read"));
  pc_kxdvd_reset();
}

TEST_F(SoundLayer, AStreamedUploadRetriesAFailedReadAndTakesTheGoodOne) {
  g_reads = 0;
  pc_kxsnd_read = [](KXDVDWork*, void*, s32 length, s32) -> s32 { return ++g_reads < 3 ? -3 : length; };
  static u8 chunk[64];
  pc_kxsnd_set_stream(nullptr, 0, chunk);
  EXPECT_EQ(soundUploadCallback(0, 32), chunk);
  EXPECT_EQ(g_reads, 3);
}

// A disc's table may hold anything in a row's work word; starting the layer takes it as
// no work, so that nothing is written through it and the sound reads as stopped.
TEST_F(SoundLayer, StartingTakesTheTablesWorkWordsAsNoWork) {
  table_[kSong].work = __builtin_bswap32(0xCFDCE9F7u);
  table_[kSong].flags |= KXSND_ACTIVE | KXSND_PAUSED;
  ASSERT_EQ(soundInit(2, 1, 32, 1, 16), 1u);
  EXPECT_EQ(table_[kSong].work, 0u);
  EXPECT_EQ(table_[kSong].flags & (KXSND_ACTIVE | KXSND_PAUSED), 0);
  soundDuck(10, 5, 1, 1);
  EXPECT_EQ(KXsndGetStatus(kSong), 0u);
}

// The layer's lines take the formats the disc's code gives for them; where the build found
// none, or the disc's would read arguments the line does not pass, the layer's own words.
TEST_F(SoundLayer, ItsLinesTakeTheDiscsFormatsWhereTheDiscGivesThem) {
  struct Case {
    const char* disc;
    const char* line;
  };
  const Case cases[] = {
      {nullptr, "sound: wave archive 9 of 0\n"},
      {"WAVE ARCHIVE %d/%d\n", "WAVE ARCHIVE 9/0\n"},
      {"WAVE ARCHIVE %s\n", "sound: wave archive 9 of 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disc != nullptr ? c.disc : "none");
    kx_gamedata_sound_texts.archiveIndex = c.disc;
    const u32 before = KXlogGetLineCount();
    soundOpenWaveArchive(9);
    ASSERT_EQ(KXlogGetLineCount(), before + 1);
    EXPECT_STREQ(KXlogGetLine(before), c.line);
  }
  kx_gamedata_sound_texts.archiveIndex = nullptr;
}

TEST_F(SoundLayer, MasterVolumeChoosesItsGroup) {
  soundMasterVolume(80, 5, 1, 1);
  soundMasterVolume(70, 5, 1, 0);
  soundMasterVolume(60, 5, 0, 1);
  soundMasterVolume(50, 5, 0, 0);
  EXPECT_THAT(calls_with("volume"), ElementsAre("volume 80 5 255", "volume 70 5 253", "volume 60 5 254"));
}


// The wave archive table names each sound group's sample file on the disc: the group goes
// to the engine without sample data, and the engine's upload reads the file from its start.
// A file the disc lacks leaves the group out with a line, and the program goes on.
TEST_F(SoundLayer, AWaveArchiveStreamsItsSamplesFromItsFileOnTheDisc) {
  nodtest::ImageOptions options;
  nodtest::Bytes samples(64);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = u8(0x40 + i);
  options.files = {{"sound/group.smp", samples}};
  const std::string disc = nodtest::write_temp(nodtest::build_image(options).flat(), ".iso");
  struct Remove {
    const std::string& path;
    ~Remove() {
      doredo_dvd_close();
      std::remove(path.c_str());
    }
  } remove_disc{disc};
  ASSERT_EQ(KXdvdInit(2), 1);
  ASSERT_TRUE(doredo_dvd_open(disc.c_str()));
  alignas(32) static u8 pool[32], project[32], directory[32];
  KXresRegisterResource(pool, 9, 1, nullptr);
  KXresRegisterResource(project, 9, 2, nullptr);
  KXresRegisterResource(directory, 9, 3, nullptr);
  auto* rows = static_cast<KXsndArchive*>(pc_lowmem_alloc(2 * sizeof(KXsndArchive)));
  char* names = static_cast<char*>(pc_lowmem_alloc(64));
  strcpy(names, "sound/group.smp");
  strcpy(names + 32, "sound/none.smp");
  for (u32 r = 0; r < 2; ++r) {
    rows[r] = KXsndArchive{};
    rows[r].groupId = __builtin_bswap16(u16(77 + r));
    rows[r].resGroup = __builtin_bswap32(9);
    rows[r].idPool = __builtin_bswap32(1);
    rows[r].idProject = __builtin_bswap32(2);
    rows[r].idSampleDir = __builtin_bswap32(3);
    rows[r].path = __builtin_bswap32(u32(reinterpret_cast<uintptr_t>(names + 32 * r)));
  }
  _sndArchiveTable = rows;
  _sndArchiveCount = 2;

  soundOpenWaveArchive(0);
  EXPECT_EQ(g_fake_sound.pushes, 1);
  EXPECT_EQ(g_fake_sound.pushedSamples, nullptr);
  ASSERT_NE(g_fake_sound.uploaded, nullptr);
  EXPECT_EQ(g_fake_sound.uploadedBytes, std::vector<u8>(samples.begin(), samples.begin() + 32));
  EXPECT_EQ(rows[0].open, 1);

  testing::internal::CaptureStdout();
  soundOpenWaveArchive(1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_fake_sound.pushes, 1);
  EXPECT_EQ(rows[1].open, 0);
  EXPECT_THAT(out, HasSubstr("sound: cannot open wave archive sound/none.smp"));

  _sndArchiveTable = nullptr;
  _sndArchiveCount = 0;
  pc_lowmem_free(names);
  pc_lowmem_free(rows);
  pc_kxdvd_reset();
}

}  // namespace
