// The software mixer's cost per 5 ms block: 64 looping voices on one studio whose two aux
// buses each run a high-quality reverb, with 16-bit PCM voices and with 4-bit ADPCM ones
// (what the game's sound data holds). The counter is seconds of audio mixed per second of
// work (a multiple of real time).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"
#include "pc_lowmem.h"

namespace {

// Low memory, or where it cannot be reserved (under valgrind, whose own code lies there) a
// static area of this low-linked program, so that callgrind can count the mixer's work.
alignas(32) u8 g_area[8 << 20];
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
constexpr u32 kSamples = 32000;

// A looping sample of each encoding, in low memory as the game's samples are.
struct BenchSample {
  void* data = nullptr;
  DSPADPCMplusInfo* info = nullptr;
};

BenchSample make_sample(u8 comp) {
  BenchSample s;
  if (comp == KAISYN_SMP_PCM16) {
    auto* pcm = static_cast<s16*>(bench_alloc(kSamples * sizeof(s16)));
    for (u32 i = 0; i < kSamples; ++i) pcm[i] = static_cast<s16>((i * 37) % 16000 - 8000);
    s.data = pcm;
    return s;
  }
  // The same kind of sound encoded as ADPCM, frame by frame with the coefficient pair and
  // scale that fit best, as an encoder makes the game's samples: residuals stay small and
  // the decoder rarely clamps.
  const s16 coefs[8][2] = {{2048, 0},   {4096, -2048}, {3600, -1600}, {3900, -1900},
                           {1800, 200}, {3000, -1200}, {3300, -1000}, {2500, -800}};
  const u32 frames = (kSamples + 13) / 14;
  auto* bytes = static_cast<u8*>(bench_alloc(frames * 8));
  std::memset(bytes, 0, frames * 8);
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
          const s64 predicted = s64{coefs[c][0]} * y1 + s64{coefs[c][1]} * y2 + 1024;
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
    std::memcpy(bytes + f * 8, best, 8);
    yn1 = bestY1;
    yn2 = bestY2;
  }
  s.info = static_cast<DSPADPCMplusInfo*>(bench_alloc(sizeof(DSPADPCMplusInfo)));
  std::memset(s.info, 0, sizeof(DSPADPCMplusInfo));
  std::memcpy(s.info->coefTab, coefs, sizeof(coefs));
  s.info->initialPS = bytes[0];
  s.info->loopPS = bytes[0];
  s.data = bytes;
  return s;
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
  const BenchSample sample = make_sample(comp);
  for (u32 v = 0; v < 64; ++v) {
    SAMPLE_INFO s{};
    s.addr = sample.data;
    s.extraData = sample.info;
    s.length = kSamples;
    s.loop = 0;
    s.loopLength = kSamples;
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
  state.counters["audio_s_per_s"] =
      benchmark::Counter(0.005 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  sndActive = 0;
  hwExit();
  for (SND_AUX_REVERBHI& r : reverbs) ReverbHIFree(&r.rv);
  bench_free(sample.data);
  bench_free(sample.info);
}

void BM_MixerBlock64Voices2Reverbs(benchmark::State& state) { run_mixer(state, KAISYN_SMP_PCM16); }
BENCHMARK(BM_MixerBlock64Voices2Reverbs);

void BM_MixerBlock64AdpcmVoices2Reverbs(benchmark::State& state) { run_mixer(state, KAISYN_SMP_ADPCM); }
BENCHMARK(BM_MixerBlock64AdpcmVoices2Reverbs);

}  // namespace

BENCHMARK_MAIN();
