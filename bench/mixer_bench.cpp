// The software mixer's cost per 5 ms block: 64 looping voices, each on a sample of its own,
// on one studio whose two aux buses each run a high-quality reverb, with 16-bit PCM voices
// and with 4-bit ADPCM ones (what the game's sound data holds). The counter is seconds of
// audio mixed per second of work (a multiple of real time; goal: 100).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_run.h"
#include "hw_pc_internal.h"
#include "kaisyn/synth.h"
#include "pc_lowmem.h"

namespace {

// The goal as a multiple of the calibration of the same run: a hundred times real time is
// a 5 ms block within 50 us, which over the walk of the sitting the goals were set from
// (770 us) is 0.065 walks, by the wall as the rows are timed; the multiple of real time is
// quoted beside it.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_MixerBlock64Voices2Reverbs"},
     .at_most = 0.065,
     .of = {"BM_Calibration"},
     .unit = "us",
     .beside = {{"BM_MixerBlock64Voices2Reverbs", "audio_s_per_s", "x real time"}}},
    {.figure = {"BM_MixerBlock64AdpcmVoices2Reverbs"},
     .at_most = 0.065,
     .of = {"BM_Calibration"},
     .unit = "us",
     .beside = {{"BM_MixerBlock64AdpcmVoices2Reverbs", "audio_s_per_s", "x real time"}}},
});

// Low memory, or where it cannot be reserved (under valgrind, whose own code lies there) a
// static area of this low-linked program, so that callgrind can count the mixer's work.
alignas(32) u8 g_area[24 << 20];
size_t g_used = 0;
bool g_inArea = false;

void* bench_alloc(size_t n) {
  if (!g_inArea) {
    if (void* p = pc_lowmem_alloc(n)) return p;
    g_inArea = true;
  }
  const size_t at = (g_used + 31) & ~size_t{31};
  if (at + n > sizeof g_area) return nullptr;
  g_used = at + n;
  return g_area + at;
}

void bench_free(void* p) {
  if (!g_inArea) pc_lowmem_free(p);
}

SND_HOOKS g_hooks{bench_alloc, bench_free};
// Every voice plays a sample of its own, each at least twice the size of the processor's
// first-level data cache (read at run time), as the game's voices play different sounds
// from main memory: at least 2 s of ADPCM or 1 s of 16-bit PCM.
constexpr u32 kVoices = 64;

size_t l1_data_bytes() {
  const long n = sysconf(_SC_LEVEL1_DCACHE_SIZE);
  return n > 0 ? size_t(n) : size_t{32} << 10;  // where the system does not say
}

// ADPCM keeps 14 samples in 8 bytes, PCM one in 2.
const u32 kAdpcmSamples = std::max<u32>(64000, static_cast<u32>((2 * l1_data_bytes() / 8 + 1) * 14));
const u32 kPcmSamples = std::max<u32>(32000, static_cast<u32>(l1_data_bytes() + 1));

// A looping sample, in low memory as the game's samples are.
struct BenchSample {
  void* data = nullptr;
  DSPADPCMplusInfo* info = nullptr;
  u32 length = 0;
};

// The same kind of sound encoded as ADPCM, frame by frame with the coefficient pair and
// scale that fit best, as an encoder makes the game's samples: residuals stay small and
// the decoder rarely clamps.
const s16 kCoefs[8][2] = {{2048, 0},   {4096, -2048}, {3600, -1600}, {3900, -1900},
                          {1800, 200}, {3000, -1200}, {3300, -1000}, {2500, -800}};

std::vector<u8> encode_adpcm(u32 samples) {
  const u32 frames = (samples + 13) / 14;
  std::vector<u8> bytes(size_t{frames} * 8, 0);
  s32 yn1 = 0;
  s32 yn2 = 0;
  for (u32 f = 0; f < frames; ++f) {
    s32 target[14];
    for (u32 i = 0; i < 14; ++i) {
      const double t = static_cast<double>(f * 14 + i) / 32000.0;
      target[i] = static_cast<s32>(6000.0 * std::sin(2 * 3.14159265 * 220.0 * t) +
                                   2500.0 * std::sin(2 * 3.14159265 * 587.0 * t + 0.5));
    }
    s64 bestError = INT64_MAX;
    u8 best[8] = {};
    s32 bestY1 = 0;
    s32 bestY2 = 0;
    for (u32 c = 0; c < 8; ++c) {
      for (u32 scale = 0; scale < 13; ++scale) {
        u8 frame[8] = {static_cast<u8>(c << 4 | scale)};
        s32 y1 = yn1;
        s32 y2 = yn2;
        s64 error = 0;
        for (u32 i = 0; i < 14; ++i) {
          const s64 predicted = s64{kCoefs[c][0]} * y1 + s64{kCoefs[c][1]} * y2 + 1024;
          const s64 step = s64{2048} << scale;
          s64 nibble = (s64{target[i]} * 2048 - predicted + step / 2) / step;
          nibble = nibble < -8 ? -8 : nibble > 7 ? 7 : nibble;
          s64 y = (nibble * step + predicted) >> 11;
          y = y < -32768 ? -32768 : y > 32767 ? 32767 : y;
          error += (y - target[i]) * (y - target[i]);
          y2 = y1;
          y1 = static_cast<s32>(y);
          frame[1 + i / 2] |= static_cast<u8>((nibble & 0xF) << (i % 2 == 0 ? 4 : 0));
        }
        if (error < bestError) {
          bestError = error;
          std::memcpy(best, frame, 8);
          bestY1 = y1;
          bestY2 = y2;
        }
      }
    }
    std::memcpy(bytes.data() + size_t{f} * 8, best, 8);
    yn1 = bestY1;
    yn2 = bestY2;
  }
  return bytes;
}

// The voices' samples, made once: voice v's starts v * 97 frames (or samples) into the
// sound, so that no two voices read the same bytes at the same time.
const std::vector<BenchSample>& samples(u8 comp) {
  static std::vector<BenchSample> made[2];
  std::vector<BenchSample>& set = made[comp == KAISYN_SMP_PCM16 ? 0 : 1];
  if (!set.empty()) return set;
  if (comp == KAISYN_SMP_PCM16) {
    for (u32 v = 0; v < kVoices; ++v) {
      auto* pcm = static_cast<s16*>(bench_alloc(kPcmSamples * sizeof(s16)));
      if (pcm == nullptr) break;
      for (u32 i = 0; i < kPcmSamples; ++i) {
        const u32 at = (i + v * 97) % kPcmSamples;
        pcm[i] = static_cast<s16>((at * 37) % 16000 - 8000);
      }
      set.push_back({pcm, nullptr, kPcmSamples});
    }
    return set;
  }
  const std::vector<u8> sound = encode_adpcm(kAdpcmSamples);
  const size_t frames = sound.size() / 8;
  for (u32 v = 0; v < kVoices; ++v) {
    auto* bytes = static_cast<u8*>(bench_alloc(sound.size()));
    auto* info = static_cast<DSPADPCMplusInfo*>(bench_alloc(sizeof(DSPADPCMplusInfo)));
    if (bytes == nullptr || info == nullptr) break;
    const size_t shift = (size_t{v} * 97) % frames;
    std::memcpy(bytes, sound.data() + shift * 8, (frames - shift) * 8);
    std::memcpy(bytes + (frames - shift) * 8, sound.data(), shift * 8);
    std::memset(info, 0, sizeof(DSPADPCMplusInfo));
    std::memcpy(info->coefTab, kCoefs, sizeof(kCoefs));
    info->initialPS = bytes[0];
    info->loopPS = bytes[0];
    set.push_back({bytes, info, kAdpcmSamples});
  }
  return set;
}

void run_mixer(benchmark::State& state, u8 comp) {
  sndSetHooks(&g_hooks);
  const SND_PC_CONFIG config{32000, 2};
  if (!sndPCConfigure(&config)) {
    state.SkipWithError("configure failed");
    return;
  }
  u32 frq = 0;
  if (hwInit(&frq, 64, 2, 0) != 0) {
    state.SkipWithError("hwInit failed");
    return;
  }
  sndActive = 1;
  static SND_AUX_REVERBHI reverbs[2];
  for (SND_AUX_REVERBHI& r : reverbs) {
    r = SND_AUX_REVERBHI{};
    r.coloration = 0.6f;
    r.mix = 0.5f;
    r.time = 2.0f;
    r.damping = 0.4f;
    r.preDelay = 0.02f;
    r.crosstalk = 0.1f;
    sndAuxCallbackPrepareReverbHI(&r);
  }
  hwSetAUXProcessingCallbacks(0, sndAuxCallbackReverbHI, &reverbs[0], sndAuxCallbackReverbHI, &reverbs[1]);
  const std::vector<BenchSample>& set = samples(comp);
  if (set.size() != kVoices) {
    state.SkipWithError("no room for the voices' samples");
    return;
  }
  for (u32 v = 0; v < kVoices; ++v) {
    SAMPLE_INFO s{};
    s.addr = set[v].data;
    s.extraData = set[v].info;
    s.length = set[v].length;
    s.loop = 0;
    s.loopLength = set[v].length;
    s.compType = comp;
    hwInitSamplePlayback(v, 7, &s, 1, 10, 0, 1, 1);
    hwSetPitch(v, static_cast<u16>(0x0C00 + v * 16));
    hwSetVolume(v, 0, 0.5f, (v * 0x2000) & 0x7F0000, 0, 0.3f, 0.3f);
    hwStart(v, 0);
  }
  std::vector<s16> out(160 * 2);
  for (auto _ : state) {
    sndPCRender(out.data(), 160);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["l1_kib"] = static_cast<double>(l1_data_bytes()) / 1024;
  state.counters["sample_kib"] =
      static_cast<double>(comp == KAISYN_SMP_PCM16 ? kPcmSamples * 2 : (kAdpcmSamples + 13) / 14 * 8) / 1024;
  state.counters["audio_s_per_s"] =
      benchmark::Counter(0.005 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  sndActive = 0;
  hwExit();
  for (SND_AUX_REVERBHI& r : reverbs) ReverbHIFree(&r.rv);
}

void BM_MixerBlock64Voices2Reverbs(benchmark::State& state) { run_mixer(state, KAISYN_SMP_PCM16); }
BENCHMARK(BM_MixerBlock64Voices2Reverbs)->UseRealTime()->MeasureProcessCPUTime();

void BM_MixerBlock64AdpcmVoices2Reverbs(benchmark::State& state) { run_mixer(state, KAISYN_SMP_ADPCM); }
BENCHMARK(BM_MixerBlock64AdpcmVoices2Reverbs)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

VASK_BENCH_MAIN()
