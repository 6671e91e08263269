// The port's sound glue over the real engine: a synthetic group through load, effect start
// and render; the decoder bounded by the loaded blocks; the volumes; the replay clock's
// block count; and the sound split mirroring calls into the audible copy.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kaisyn/aud.h"
#include "kaisyn/kaisyn.h"
#include "kaisyn/pc.h"
#include "kx/kx_mem.h"
#include "pc_audio.h"
#include "pc_lowmem.h"
#include "pc_sound_split.h"
#include "pc_vi.h"
#include "pelorin/os_alloc.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

constexpr uint16_t kGroup = 1;
constexpr uint16_t kEffect = 7;
constexpr uint32_t kPcmSamples = 3200;  // 100 ms at 32 kHz

// A sound group as it lies on the disc (big-endian): one effect whose macro starts a
// 16-bit PCM sample, waits 100 ms and ends, and an ADPCM sample beside it.
struct DiscGroup {
  Bytes project, pool, directory, samples;

  DiscGroup() {
    put32(project, 0, 0xFFFFFFFFu);
    put16(project, 4, kGroup);
    put16(project, 6, 1);  // an effect group
    put32(project, 8, 38);  // macros
    put32(project, 12, 32);  // samples
    for (int i = 0; i < 3; ++i) put32(project, 16 + 4 * i, 42);  // no tables, keymaps, layers
    put32(project, 28, 44);  // effect table
    put16(project, 32, 1);
    put16(project, 34, 2);
    put16(project, 36, 0xFFFF);
    put16(project, 38, 10);
    put16(project, 40, 0xFFFF);
    put16(project, 42, 0xFFFF);
    put16(project, 44, 1);
    put16(project, 46, 0);
    put16(project, 48, kEffect);
    put16(project, 50, 10);
    project.resize(58);
    project[52] = 1;  // voices
    project[53] = 64;  // priority
    project[54] = 127;  // volume
    project[55] = 64;  // pan
    project[56] = 60;  // key
    project[57] = 0;  // volume group

    put32(pool, 0, 16);
    put32(pool, 4, 0);
    put32(pool, 8, 0);
    put32(pool, 12, 0);
    const uint32_t steps[][2] = {{16u | 1u << 8, 0}, {4, 100u << 16 | 0x100}, {0, 0}};
    put32(pool, 16, 8 + 8 * 3);
    put16(pool, 20, 10);
    put16(pool, 22, 0);
    for (int i = 0; i < 3; ++i) {
      put32(pool, 24 + 8 * i, steps[i][0]);
      put32(pool, 28 + 8 * i, steps[i][1]);
    }
    put32(pool, 48, 0xFFFFFFFFu);

    entry(0, 1, 0, (2u << 24) | kPcmSamples, 0);
    entry(1, 2, kPcmSamples * 2, (0u << 24) | 28, 96);
    put16(directory, 64, 0xFFFF);
    directory.resize(136);
    put16(directory, 96, 8);
    directory[98] = 0x00;
    put16(directory, 104, 0x0800);

    for (uint32_t i = 0; i < kPcmSamples; ++i) put16(samples, 2 * i, 8000);
    const uint8_t adpcm[16] = {0x02, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE,
                               0x02, 0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED};
    samples.insert(samples.end(), adpcm, adpcm + 16);
  }

  void entry(int i, uint16_t id, uint32_t offset, uint32_t length, uint32_t meta) {
    const size_t at = static_cast<size_t>(i) * 32;
    put16(directory, at, id);
    put32(directory, at + 4, offset);
    put32(directory, at + 12, 60u << 24 | 32000u);
    put32(directory, at + 16, length);
    put32(directory, at + 28, meta);
  }
};

constexpr uint16_t kSongGroup = 2;
constexpr uint16_t kSong = 5;

// A song group as it lies on the disc: program 0 plays the effect group's macro 10; one
// MIDI setup for song kSong. It uses DiscGroup's pool, directory and samples.
Bytes song_project() {
  Bytes p;
  put32(p, 0, 0xFFFFFFFFu);
  put16(p, 4, kSongGroup);
  put16(p, 6, 0);  // a song group
  put32(p, 8, 48);  // macros
  put32(p, 12, 52);  // samples
  for (int i = 0; i < 3; ++i) put32(p, 16 + 4 * i, 56);  // no tables, keymaps, layers
  put32(p, 28, 60);  // program pages
  put32(p, 32, 72);  // drum pages
  put32(p, 36, 80);  // MIDI setups
  put16(p, 48, 10);
  put16(p, 50, 0xFFFF);
  put16(p, 52, 1);
  put16(p, 54, 0xFFFF);
  put16(p, 56, 0xFFFF);
  put16(p, 60, 10);  // program 0: macro 10, priority 64, 8 voices
  p.resize(78);
  p[62] = 64;
  p[63] = 8;
  p[64] = 0;
  p[70] = 0xFF;  // end of the program pages
  p[76] = 0xFF;  // no drum pages
  put16(p, 80, kSong);
  put16(p, 82, 0);
  p.resize(164);
  for (int c = 0; c < 16; ++c) {
    p[84 + 5 * c] = 0;  // program
    p[85 + 5 * c] = 127;  // volume
    p[86 + 5 * c] = 64;  // panning
  }
  put16(p, 164, 0xFFFF);
  return p;
}

// A disc arrangement (big-endian) of two tracks on channels 0 and 1, one note each, at a
// tempo of 300 beats per minute given directly.
Bytes song_arrangement() {
  constexpr uint32_t kTracks = 0x100, kPatterns = 0x200, kChannels = 0x300, kTrackData = 0x400, kPatternData = 0x800;
  Bytes a(0x900, 0);
  put32(a, 0, kTracks);
  put32(a, 4, kPatterns);
  put32(a, 8, kChannels);
  put32(a, 12, 0);
  put32(a, 16, 0x40000000u | 307200u);
  for (uint32_t t = 0; t < 2; ++t) {
    const uint32_t at = kTrackData + t * 32;
    put32(a, kTracks + 4 * t, at);
    put32(a, at, t * 192);
    a[at + 4] = 255;
    a[at + 5] = 255;
    put16(a, at + 8, static_cast<uint16_t>(t));
    put16(a, at + 12 + 8, 0xFFFF);
    a[kChannels + t] = static_cast<uint8_t>(t);
    const uint32_t pat = kPatternData + t * 64;
    put32(a, kPatterns + 4 * t, pat);
    put16(a, pat + 12, 0);
    a[pat + 14] = static_cast<uint8_t>(60 + t);
    a[pat + 15] = 100;
    put16(a, pat + 16, 96);
    put16(a, pat + 18, 0);
    a[pat + 20] = 0xFF;
    a[pat + 21] = 0xFF;
  }
  return a;
}

// A console heap over a static buffer (the test program lies below 4 GB), so that the
// group's pieces sit in heap cells as the game's loads do. The heap globals are put back.
constexpr size_t kArenaBytes = 0x10000;
alignas(32) unsigned char g_arena[kArenaBytes];

class ConsoleHeap {
 public:
  ConsoleHeap()
      : saved_array_(HeapArray),
        saved_num_(lbl_8047A6EC),
        saved_start_(lbl_8047A6F0),
        saved_end_(lbl_8047A6F4),
        saved_current_(lbl_80478980) {
    void* start = OSInitAlloc(g_arena, g_arena + kArenaBytes, 1);
    heap_ = OSCreateHeap(start, g_arena + kArenaBytes);
  }
  ~ConsoleHeap() {
    HeapArray = saved_array_;
    lbl_8047A6EC = saved_num_;
    lbl_8047A6F0 = saved_start_;
    lbl_8047A6F4 = saved_end_;
    lbl_80478980 = saved_current_;
  }
  void* load(const Bytes& b, size_t extra = 0) {
    void* p = OSAllocFromHeap(heap_, static_cast<u32>(b.size() + extra));
    if (p != nullptr) std::memcpy(p, b.data(), b.size());
    return p;
  }

 private:
  OSHeapDesc* saved_array_;
  s32 saved_num_;
  u32 saved_start_, saved_end_;
  OSHeapHandle saved_current_;
  OSHeapHandle heap_ = -1;
};

struct Loaded {
  void *project, *pool, *directory, *samples;
};

Loaded load(ConsoleHeap& heap, const DiscGroup& g) {
  return Loaded{heap.load(g.project), heap.load(g.pool), heap.load(g.directory), heap.load(g.samples)};
}

// Every buffer the game may see lies below 4 GB, as in the program.
SND_HOOKS g_low_hooks{pc_lowmem_alloc, pc_lowmem_free};

bool silent(const std::vector<int16_t>& out, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (out[i] != 0) return false;
  }
  return true;
}

class WholeEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_kaisyn_attach();
    sndPCSetHostAllocator(pc_lowmem_alloc, pc_lowmem_free);
    sndSetHooks(&g_low_hooks);
    const SND_PC_CONFIG config{32000, 2};
    ASSERT_TRUE(sndPCConfigure(&config));
    ASSERT_EQ(sndInit(16, 8, 8, 1, 0, 0), 0);
  }
  void TearDown() override {
    sndQuit();
    sndPCSetHostAllocator(nullptr, nullptr);
  }
};

TEST_F(WholeEngine, EffectPlaysThenTheMixIsExactlySilent) {
  ConsoleHeap heap;
  DiscGroup g;
  Loaded l = load(heap, g);
  ASSERT_TRUE(sndPushGroup(l.project, kGroup, l.samples, l.directory, l.pool));
  sndMasterVolume(127, 0, 1, 1);
  sndVolume(127, 0, 31);  // effects play in volume group 31
  const SND_VOICEID vid = sndFXStartEx(kEffect, 127, 64, 0);
  ASSERT_NE(vid, SND_ID_ERROR);
  std::vector<int16_t> out(32000 * 2);
  ASSERT_TRUE(sndPCRender(out.data(), 32000));
  // Sounding in its first 100 ms, exactly nothing once the voice has ended.
  EXPECT_FALSE(silent(out, 0, 3200 * 2));
  EXPECT_TRUE(silent(out, 8000 * 2, out.size()));
  EXPECT_EQ(sndFXCheck(vid), SND_ID_ERROR);
}

// Pushes groups damaged to run past one of their loaded blocks, each loaded by `load`
// (a piece to a block of its own): each is refused by the decoder; the whole group goes in.
template <typename Load>
void expect_bounded_by_blocks(Load load) {
  struct Case {
    const char* what;
    void (*damage)(DiscGroup&);
  };
  const Case cases[] = {
      {"sample payload past the samples block", [](DiscGroup& g) { g.samples.resize(1000); }},
      {"macro section past the pool block", [](DiscGroup& g) { put32(g.pool, 0, 4000); }},
      {"effect table past the project block", [](DiscGroup& g) { put32(g.project, 28, 3000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscGroup g;
    c.damage(g);
    Loaded l{load(g.project), load(g.pool), load(g.directory), load(g.samples)};
    ASSERT_NE(l.samples, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sndPushGroup(l.project, kGroup, l.samples, l.directory, l.pool));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[kaisyn] group decode failed: "), std::string::npos) << err;
  }
  // The same data, whole, goes in: the refusals came from the block sizes.
  DiscGroup g;
  Loaded l{load(g.project), load(g.pool), load(g.directory), load(g.samples)};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(sndPushGroup(l.project, kGroup, l.samples, l.directory, l.pool));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("push group 1 -> ok"), std::string::npos);
}

// The game's engine heap over a static buffer (the test program lies below 4 GB), where
// the game loads every sound group and song, with its block sizes known to the decoder
// as the game's sound layer makes them known.
alignas(32) unsigned char g_engine_area[0x40000];

class EngineHeapData {
 public:
  EngineHeapData() {
    KXmemInit(0, g_engine_area, g_engine_area + sizeof g_engine_area);
    (void)sndPCAddBlockSizeLookup(KXmemPcBlockExtent);
  }
  ~EngineHeapData() {
    sndPCRemoveBlockSizeLookup(KXmemPcBlockExtent);
    _kxmemEntryTop = _kxmemEntryLow = nullptr;
  }
  void* load(const Bytes& b) {
    const u16 h = KXmemAlloc(static_cast<u32>(b.size()), 32);
    void* p = h != 0 ? KXmemLock(h) : nullptr;
    if (p != nullptr) std::memcpy(p, b.data(), b.size());
    return p;
  }
};

TEST_F(WholeEngine, GroupRunningPastItsLoadedBlockIsRefused) {
  ConsoleHeap heap;
  expect_bounded_by_blocks([&](const Bytes& b) { return heap.load(b); });
}

TEST_F(WholeEngine, GroupInTheEngineHeapIsBoundedByItsBlocks) {
  EngineHeapData heap;
  expect_bounded_by_blocks([&](const Bytes& b) { return heap.load(b); });
}

TEST_F(WholeEngine, SongRunningPastItsBlockIsRefused) {
  EngineHeapData heap;
  DiscGroup g;
  void* prj = heap.load(song_project());
  ASSERT_TRUE(sndPushGroup(prj, kSongGroup, heap.load(g.samples), heap.load(g.directory), heap.load(g.pool)));
  const Bytes arr = song_arrangement();
  void* whole = heap.load(arr);
  // The second track's pattern lies past the block.
  void* cut = heap.load(Bytes(arr.begin(), arr.begin() + 0x840));
  ASSERT_NE(cut, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(sndSeqPlayEx(kSongGroup, kSong, cut, nullptr, 0), SND_ID_ERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "");  // refused without a word
  EXPECT_NE(sndSeqPlayEx(kSongGroup, kSong, whole, nullptr, 0), SND_ID_ERROR);
}

TEST(PortSound, BlockExtentComesFromTheHeapCell) {
  ConsoleHeap heap;
  Bytes b(100, 1);
  auto* p = static_cast<unsigned char*>(heap.load(b));
  ASSERT_NE(p, nullptr);
  const uint64_t whole = pc_kaisyn_block_extent(p);
  EXPECT_GE(whole, 100u);
  EXPECT_LT(whole, 100u + 64u);
  EXPECT_EQ(pc_kaisyn_block_extent(p + 40), whole - 40);
  // In console memory but in no live cell: nothing may be read.
  EXPECT_EQ(pc_kaisyn_block_extent(g_arena + kArenaBytes - 8), 0u);
  // Host memory: only the offset limit applies.
  int local = 0;
  EXPECT_EQ(pc_kaisyn_block_extent(&local), SND_PC_SIZE_UNKNOWN);
}

TEST(PortSound, VolumesAreClampedAndTheHookOnlyWhenNeeded) {
  struct Case {
    int master, music, effects;
    float music_scale, effect_scale;
    bool hook;
  };
  const Case cases[] = {
      {100, 100, 100, 1.0f, 1.0f, false},
      {100, 150, 100, 1.0f, 1.0f, false},  // above the range counts as 100
      {80, 50, -20, 0.5f, 0.0f, true},
      {-5, 250, 30, 1.0f, 0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    pc_audio_set_volumes(c.master, c.music, c.effects);
    EXPECT_FLOAT_EQ(sound_volume_scale(0), c.music_scale);
    EXPECT_FLOAT_EQ(sound_volume_scale(1), c.effect_scale);
    EXPECT_EQ(VaskHook_SoundVolumeScale != nullptr, c.hook);
  }
  pc_audio_set_volumes(100, 100, 100);
}

TEST(PortSound, ReplayClockBlocksFollowTheConsoleRate) {
  // One console second per 59.94 retraces: 100 seconds are 20,017.5 blocks of 160 frames
  // at 32,028 Hz; a divisor of 200 halves the rate.
  EXPECT_EQ(pc_audio_due_blocks(0, 5994, 32000, 100), 20017u);
  EXPECT_EQ(pc_audio_due_blocks(0, 5994, 32000, 200), 10008u);
  EXPECT_EQ(pc_audio_due_blocks(500, 0, 32000, 200), 500u);
}

TEST(PortSound, NotesWriteTheirLines) {
  testing::internal::CaptureStderr();
  pc_kaisyn_note_output_mode(3);
  pc_kaisyn_note_output_mode(9);
  pc_kaisyn_note_reverb("create", 0.5f, 3.0f, 0.5f, 0.5f, 0.05f, 0.0f);
  pc_kaisyn_note_reverb("create", 0.5f, 30.0f, 0.5f, 0.5f, 0.05f, 0.0f);
  pc_kaisyn_note_fx_fail(4321, 0);
  pc_kaisyn_note_fx_fail(4321, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[kaisyn] output mode 3 (Dolby Pro Logic II)\n"), std::string::npos);
  EXPECT_NE(err.find("[kaisyn] output mode 9 (not a mode)\n"), std::string::npos);
  EXPECT_NE(err.find("-> accepted\n"), std::string::npos);
  EXPECT_NE(err.find("-> REFUSED (out of range)\n"), std::string::npos);
  const std::string fail = "[kaisyn] effect 4321 did not start: not in any pushed group";
  EXPECT_EQ(err.find(fail), err.rfind(fail));
  EXPECT_NE(err.find(fail), std::string::npos);
}

// The split over SDL's dummy output with the replay clock on.
class Split : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
    setenv("VASK_VIRTUAL_CLOCK", "1", 1);
    setenv("VASK_SOUND_SPLIT", "1", 1);
    pc_vi_reset();
    pc_kaisyn_attach();
    sndPCSetHostAllocator(pc_lowmem_alloc, pc_lowmem_free);
    sndSetHooks(&g_low_hooks);
    const SND_PC_CONFIG config{32000, 2};
    ASSERT_TRUE(sndPCConfigure(&config));
    testing::internal::CaptureStdout();
    opened_ = pc_sound_split_open();
    out_ = testing::internal::GetCapturedStdout();
    ASSERT_EQ(opened_, 1) << out_;
    sndSetHooks(&g_low_hooks);
  }
  void TearDown() override {
    sndQuit();
    pc_sound_split_stop();
    pc_sound_split_reset();
    sndPCSetHostAllocator(nullptr, nullptr);
    unsetenv("VASK_VIRTUAL_CLOCK");
    unsetenv("VASK_SOUND_SPLIT");
    pc_vi_reset();
  }
  int opened_ = 0;
  std::string out_;
};

TEST_F(Split, EffectStartReachesBothEngines) {
  EXPECT_NE(out_.find("[sound_split] on (VASK_SOUND_SPLIT (a test override))"), std::string::npos) << out_;
  ASSERT_EQ(sndInit(16, 8, 8, 1, 0, 0), 0);
  ASSERT_TRUE(pc_sound_split_active());
  ASSERT_TRUE(aud_sndIsInstalled());
  ConsoleHeap heap;
  DiscGroup g;
  Loaded l = load(heap, g);
  ASSERT_TRUE(sndPushGroup(l.project, kGroup, l.samples, l.directory, l.pool));
  u32 before[16];
  const s32 copies = aud_pc_kaisyn_live_vids(before, 16);
  const SND_VOICEID vid = sndFXStartEx(kEffect, 127, 64, 0);
  ASSERT_NE(vid, SND_ID_ERROR);
  u32 live[16];
  EXPECT_EQ(aud_pc_kaisyn_live_vids(live, 16), copies + 1);
  // A push that fails in the game instance does not reach the copy.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(sndPushGroup(l.project, 99, l.samples, l.directory, l.pool));
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("the audible copy could not push"), std::string::npos);
}

TEST_F(Split, SongStartReachesBothEngines) {
  ASSERT_EQ(sndInit(16, 8, 8, 1, 0, 0), 0);
  ASSERT_TRUE(aud_sndIsInstalled());
  ConsoleHeap heap;
  DiscGroup g;
  Bytes project = song_project();
  void* prj = heap.load(project);
  void* pool = heap.load(g.pool);
  void* dir = heap.load(g.directory);
  void* smp = heap.load(g.samples);
  void* arr = heap.load(song_arrangement());
  ASSERT_NE(arr, nullptr);
  ASSERT_TRUE(sndPushGroup(prj, kSongGroup, smp, dir, pool));
  // Unknown songs start in neither engine.
  EXPECT_EQ(sndSeqPlayEx(kSongGroup, kSong + 1, arr, nullptr, 0), SND_ID_ERROR);
  const SND_SEQID seq = sndSeqPlayEx(kSongGroup, kSong, arr, nullptr, 0);
  ASSERT_NE(seq, SND_ID_ERROR);
  EXPECT_TRUE(sndSeqGetValid(seq));
  // Both instances start from the same state, so the copy hands out the same id.
  EXPECT_TRUE(aud_sndSeqGetValid(seq));
  EXPECT_FALSE(aud_sndSeqGetValid(seq + 1));
}

// The audible copy has an output of its own: when the game instance's output cannot start
// at the retrace (here it already runs by hand), the copy's mixer still starts there.
TEST(SplitStart, TheCopysMixerStartsWhenTheGameOutputCannot) {
  SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
  setenv("VASK_VIRTUAL_CLOCK", "1", 1);
  setenv("VASK_SOUND_SPLIT", "1", 1);
  pc_vi_reset();
  testing::internal::CaptureStdout();
  const int opened = pc_audio_init();
  sndSetHooks(&g_low_hooks);
  const s32 init = sndInit(16, 8, 8, 1, 0, 0);
  const bool active = pc_sound_split_active() != 0;
  sndPCSetManualRender(true);
  const bool byHand = sndPCStartAudio();
  testing::internal::CaptureStderr();
  pc_vi_retrace_interrupt();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(opened, 1) << out;
  EXPECT_EQ(init, 0);
  EXPECT_TRUE(active) << out;
  EXPECT_TRUE(byHand);
  EXPECT_NE(err.find("[pc_audio] cannot start the audio device\n"), std::string::npos) << err;
  EXPECT_FALSE(pc_audio_started());
  EXPECT_NE(out.find("[sound_split] the audible copy's mixer started at retrace"), std::string::npos) << out;
  sndQuit();
  pc_audio_stop();
  pc_sound_split_reset();
  sndPCSetManualRender(false);
  sndPCSetHostAllocator(nullptr, nullptr);
  unsetenv("VASK_VIRTUAL_CLOCK");
  unsetenv("VASK_SOUND_SPLIT");
  pc_vi_reset();
}

}  // namespace
