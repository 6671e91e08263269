// The mixer's exact output, as a fingerprint: voices of every stored encoding (looped and
// one-shot, from offsets, with and without ADPCM metadata, one with per-ear delay) at pitches
// below and above the mix rate, volume ramps, pitch changes and key-offs mid-run, and two
// high-quality reverbs on the aux buses. Any change of the mixer's arithmetic changes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"

namespace {

constexpr u32 kLength = 3000;

struct Data {
  // The three encodings hold kLength samples each, so a voice can take any of them with the same
  // length. ADPCM packs 14 samples into an 8-byte frame: (3000 + 13) / 14 = 215 frames, or 1720
  // bytes.
  s16 pcm16[kLength];
  s8 pcm8[kLength];
  u8 adpcm[(kLength + 13) / 14 * 8];
  // Raw storage for the metadata header and a six-byte block for each of the 215 frames, aligned
  // so that it can be accessed as the struct.
  alignas(8) u8 info[sizeof(DSPADPCMplusInfo) + 6 * ((kLength + 13) / 14)];
};

Data& data() {
  // Built once, from a fixed seed. The fingerprint depends on the order of the next() calls, so
  // adding, removing or moving one changes the data that follows it.
  static Data d = [] {
    Data x{};
    u32 seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (u32 i = 0; i < kLength; ++i) {
      // The sum is unsigned and wraps; the cast to 16 bits brings the sign back. For i = 0 it
      // gives -10000 plus a noise of 0 to 15.
      x.pcm16[i] = static_cast<s16>((i * 73) % 20000 - 10000 + static_cast<s32>(next() >> 28));
      x.pcm8[i] = static_cast<s8>(next() >> 24);
    }
    for (u32 f = 0; f < (kLength + 13) / 14; ++f) {
      // The frame's first byte has the predictor in its high four bits, 0 to 7, and the scale in
      // the low four, 0 to 11. Frame 9 gets 0x19.
      x.adpcm[f * 8] = static_cast<u8>((f % 8) << 4 | (f % 12));
      for (int b = 1; b < 8; ++b) x.adpcm[f * 8 + b] = static_cast<u8>(next() >> 24);
    }
    auto* info = reinterpret_cast<DSPADPCMplusInfo*>(x.info);
    const s16 coefs[8][2] = {{2048, 0},   {4096, -2048}, {3600, -1600}, {3900, -1900},
                             {1800, 200}, {3000, -1200}, {3300, -1000}, {-32768, -32768}};
    std::memcpy(info->coefTab, coefs, sizeof(coefs));
    info->initialPS = x.adpcm[0];
    info->loopPS = 0x23;
    info->loopY0 = 120;
    info->loopY1 = -340;
    for (u32 f = 0; f < (kLength + 13) / 14; ++f) {
      // A block repeats its frame's header byte next to two history values of 0 to 4095. Braces
      // evaluate their parts from left to right, so the two next() calls have a fixed order; a
      // call with parentheses would not promise that.
      info->blk[f] = DSPADPCMblock{static_cast<s16>(next() >> 20), static_cast<s16>(next() >> 20), x.adpcm[f * 8], 0};
    }
    return x;
  }();
  return d;
}

// comp selects the sample buffer: 2 is 16-bit PCM, 3 is 8-bit PCM, and the other values used read
// the ADPCM frames. A loopLength of 0 makes a one-shot voice.
struct VoiceSetup {
  u8 comp;
  bool meta;
  u32 offset, loop, loopLength;
  u16 pitch;
  u8 itdMode;
};

// The reverbs' delay lines must lie below 4 GB: a static area of the (non-PIE) test program.
alignas(32) u8 g_area[4 << 20];
size_t g_used = 0;
// Hands out the area from front to back in 32-byte steps: with 40 bytes used, the next block
// starts at 64. A request that does not fit gets null and uses nothing up.
void* area_alloc(size_t n) {
  const size_t at = (g_used + 31) & ~size_t{31};
  if (at + n > sizeof g_area) return nullptr;
  g_used = at + n;
  return g_area + at;
}
// Single blocks are not given back; setting g_used to 0 at the start of a run frees the area as a
// whole.
void area_free(void*) {}

// FNV-1a with 64 bits. Passing the last result as h continues the hash, so one value covers the
// whole run in order.
u64 fnv(u64 h, const void* p, size_t n) {
  const auto* b = static_cast<const u8*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
  return h;
}

TEST(KaisynMixer, OutputFingerprintOfEveryEncodingAndTwoReverbs) {
  SND_HOOKS hooks{area_alloc, area_free};
  sndSetHooks(&hooks);
  g_used = 0;
  const SND_PC_CONFIG config{32000, 2};
  ASSERT_TRUE(sndPCConfigure(&config));
  u32 frq = 0;
  ASSERT_EQ(hwInit(&frq, 16, 2, 0), 0);
  sndActive = 1;
  static SND_AUX_REVERBHI reverbs[2];
  for (int i = 0; i < 2; ++i) {
    SND_AUX_REVERBHI& r = reverbs[i];
    r = SND_AUX_REVERBHI{};
    r.coloration = 0.6f;
    r.mix = 0.5f;
    r.time = 1.0f + i;
    r.damping = 0.4f;
    r.preDelay = 0.02f * i;
    r.crosstalk = 0.1f;
    ASSERT_TRUE(sndAuxCallbackPrepareReverbHI(&r));
  }
  hwSetAUXProcessingCallbacks(0, sndAuxCallbackReverbHI, &reverbs[0], sndAuxCallbackReverbHI, &reverbs[1]);
  Data& d = data();
  const VoiceSetup voices[] = {
      {2, false, 0, 0, kLength, 0x0C00, 1},
      {2, false, 100, 500, 1700, 0x1000, 1},
      {2, false, 0, 0, 0, 0x1900, 1},
      {3, false, 40, 0, 0, 0x0E00, 1},
      {3, false, 0, 1000, 999, 0x1100, 1},
      {0, true, 0, 0, kLength, 0x0C40, 1},
      {0, true, 0, 1400, 1600, 0x1000, 1},
      {0, true, 0, 0, 0, 0x2000, 1},
      {0, false, 0, 0, kLength, 0x0D00, 1},
      {1, true, 700, 0, kLength, 0x0F00, 1},
      {1, true, 1500, 0, 0, 0x1300, 1},
      {4, true, 0, 280, 2000, 0x1000, 1},
      {0, true, 0, 14, kLength - 14, 0x0A00, 0},
      {0, true, 0, 0, kLength, 0x3FFF, 1},
      {2, false, 0, 0, kLength, 0x1000, 0},
      {0, true, 0, 0, kLength, 0x0800, 1},
  };
  for (u32 v = 0; v < 16; ++v) {
    const VoiceSetup& c = voices[v];
    SAMPLE_INFO s{};
    s.addr = c.comp == 2 ? static_cast<void*>(d.pcm16) : c.comp == 3 ? static_cast<void*>(d.pcm8) : d.adpcm;
    s.extraData = c.meta ? d.info : nullptr;
    s.offset = c.offset;
    s.length = kLength;
    s.loop = c.loop;
    s.loopLength = c.loopLength;
    s.compType = c.comp;
    hwInitSamplePlayback(v, static_cast<u16>(v), &s, 1, 10, 0, 1, c.itdMode);
    hwSetPitch(v, c.pitch);
    // The masked argument stays within 0x7F0000: voice 14 gets 0x7E0000, and voice 15 wraps from
    // 0x870000 to 0x070000.
    hwSetVolume(v, 0, 0.5f, (v * 0x90000) & 0x7F0000, v * 0x40000, 0.3f, 0.2f);
    hwStart(v, 0);
  }
  u64 hash = 0xCBF29CE484222325ull;
  u32 sounding = 0;
  std::vector<s16> out(160 * 2);
  for (int block = 0; block < 60; ++block) {
    if (block == 12) {
      // The strides differ so that the changes also combine: voice 9 gets a new pitch and a new
      // volume, voice 15 a new pitch and later a key-off.
      for (u32 v = 0; v < 16; v += 3) hwSetPitch(v, static_cast<u16>(voices[v].pitch + 0x0300));
      for (u32 v = 1; v < 16; v += 4) hwSetVolume(v, 0, 0.9f, 0x200000, 0, 0.1f, 0.5f);
    }
    if (block == 30) {
      for (u32 v = 0; v < 16; v += 5) hwKeyOff(static_cast<s32>(v));
    }
    ASSERT_TRUE(sndPCRender(out.data(), 160));
    hash = fnv(hash, out.data(), out.size() * sizeof(s16));
    for (s16 x : out) sounding += x != 0 ? 1 : 0;
    // Positions are hashed as well, so a voice that advances differently is noticed even where the
    // output is the same.
    for (u32 v = 0; v < 16; ++v) {
      const u32 pos = hwGetPos(v);
      hash = fnv(hash, &pos, sizeof pos);
    }
  }
  sndActive = 0;
  hwExit();
  // The reverbs are freed while the area's hooks are still set. Their memory comes from g_area and
  // must not reach the heap's free.
  for (SND_AUX_REVERBHI& r : reverbs) ReverbHIFree(&r.rv);
  SND_HOOKS heap{malloc, free};
  sndSetHooks(&heap);
  // Guards against a fingerprint of near silence: more than 17280 of the 19200 output values must
  // differ from 0.
  EXPECT_GT(sounding, 60u * 160 * 2 * 9 / 10);
  EXPECT_EQ(hash, 0x053B60B6B0C2BB7Aull);
}

// A voice whose pitch holds through the cycle is read and resampled for the whole cycle
// at once, and its segments at one held level mixed as one run; segment by segment gives the same output and the same positions, also where a
// pitch changes, a voice breaks or its one-shot sample ends inside a cycle, under a voice
// gain and with per-ear delay.
float half_for_odd_voices(uint32_t voice) { return voice % 2 != 0 ? 0.5f : 1.0f; }

// Plays one fixed scene in the chosen read mode and returns its output, adding 12 positions per
// block to the caller's vector. Two calls can be compared because each sets up the hooks, area and
// mixer anew and puts the global settings back at the end. The checks are EXPECT, as ASSERT works
// only in functions that return void.
std::vector<s16> render_scene(bool wholeCycle, std::vector<u32>* positions) {
  SND_HOOKS hooks{area_alloc, area_free};
  sndSetHooks(&hooks);
  g_used = 0;
  const SND_PC_CONFIG config{32000, 2};
  EXPECT_TRUE(sndPCConfigure(&config));
  u32 frq = 0;
  EXPECT_EQ(hwInit(&frq, 12, 2, 0), 0);
  sndActive = 1;
  salPCSetWholeCycleReads(wholeCycle);
  sndPCSetVoiceGain(half_for_odd_voices);
  Data& d = data();
  const VoiceSetup voices[] = {
      {0, true, 0, 0, kLength, 0x0C40, 1},
      {0, true, 0, 1400, 1600, 0x1000, 0},
      {0, true, 0, 0, 0, 0x2000, 1},
      {2, false, 0, 0, 0, 0x1900, 0},
      {2, false, 0, 0, kLength, 0x0E00, 1},
      {3, false, 40, 0, 0, 0x1100, 1},
      {3, false, 0, 1000, 999, 0x0D00, 0},
      {1, true, 700, 0, kLength, 0x0F00, 1},
      {0, false, 0, 0, 0, 0x3FFF, 0},
      {2, false, 100, 500, 1700, 0x1000, 1},
      {0, true, 0, 14, kLength - 14, 0x0A00, 0},
      {4, true, 0, 280, 2000, 0x1200, 1},
  };
  constexpr u32 kVoices = sizeof(voices) / sizeof(voices[0]);
  for (u32 v = 0; v < kVoices; ++v) {
    const VoiceSetup& c = voices[v];
    SAMPLE_INFO s{};
    s.addr = c.comp == 2 ? static_cast<void*>(d.pcm16) : c.comp == 3 ? static_cast<void*>(d.pcm8) : d.adpcm;
    s.extraData = c.meta ? d.info : nullptr;
    s.offset = c.offset;
    s.length = kLength;
    s.loop = c.loop;
    s.loopLength = c.loopLength;
    s.compType = c.comp;
    hwInitSamplePlayback(v, static_cast<u16>(v), &s, 1, 10, 0, 1, c.itdMode);
    hwSetPitch(v, c.pitch);
    hwSetVolume(v, 0, 0.6f, (v * 0x90000) & 0x7F0000, v * 0x40000, 0.3f, 0.2f);
    hwStart(v, 0);
  }
  std::vector<s16> all;
  std::vector<s16> out(160 * 2);
  for (int block = 0; block < 50; ++block) {
    // Changes inside a cycle: a pitch at its third millisecond, a break at its fourth.
    if (block == 6) {
      // The offset applies to the calls that follow, so it goes back to 0 at once; otherwise later
      // changes would also land inside their cycle.
      hwSetTimeOffset(2);
      for (u32 v = 0; v < kVoices; v += 3) hwSetPitch(v, static_cast<u16>(voices[v].pitch + 0x0280));
      hwSetTimeOffset(0);
    }
    if (block == 9) {
      hwSetTimeOffset(3);
      hwBreak(4);
      hwSetTimeOffset(0);
    }
    if (block == 14) hwSetVolume(1, 0, 0.9f, 0x200000, 0, 0.1f, 0.5f);
    if (block == 20) hwKeyOff(7);
    EXPECT_TRUE(sndPCRender(out.data(), 160));
    all.insert(all.end(), out.begin(), out.end());
    for (u32 v = 0; v < kVoices; ++v) positions->push_back(hwGetPos(v));
  }
  sndActive = 0;
  hwExit();
  sndPCSetVoiceGain(nullptr);
  // Whole-cycle reading is left switched on for the tests that follow, whichever mode this run
  // used.
  salPCSetWholeCycleReads(true);
  SND_HOOKS heap{malloc, free};
  sndSetHooks(&heap);
  return all;
}

TEST(KaisynMixer, WholeCycleReadsEqualSegmentBySegment) {
  std::vector<u32> wholePositions, segmentPositions;
  const std::vector<s16> whole = render_scene(true, &wholePositions);
  const std::vector<s16> segments = render_scene(false, &segmentPositions);
  ASSERT_EQ(whole.size(), segments.size());
  u32 sounding = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    // Stops at the first difference. A block has 320 values, so value 1000 is in block 3, frame
    // 20.
    ASSERT_EQ(whole[i], segments[i]) << "at output value " << i;
    sounding += whole[i] != 0 ? 1 : 0;
  }
  EXPECT_GT(sounding, whole.size() * 9 / 10);
  EXPECT_EQ(wholePositions, segmentPositions);
}

}  // namespace
