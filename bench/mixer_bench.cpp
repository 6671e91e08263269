// The software mixer's cost per 5 ms block: 64 looping voices on one studio whose two aux
// buses each run a high-quality reverb. The counter is seconds of audio mixed per second
// of work (a multiple of real time).
#include <benchmark/benchmark.h>

#include <vector>

#include "hw_pc_internal.h"
#include "kaisyn/synth.h"
#include "pc_lowmem.h"

namespace {

SND_HOOKS g_hooks{pc_lowmem_alloc, pc_lowmem_free};

void BM_MixerBlock64Voices2Reverbs(benchmark::State& state) {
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
  auto* pcm = static_cast<s16*>(pc_lowmem_alloc(32000 * sizeof(s16)));
  for (int i = 0; i < 32000; ++i) pcm[i] = static_cast<s16>((i * 37) % 16000 - 8000);
  for (u32 v = 0; v < 64; ++v) {
    SAMPLE_INFO s{};
    s.addr = pcm;
    s.length = 32000;
    s.loop = 0;
    s.loopLength = 32000;
    s.compType = KAISYN_SMP_PCM16;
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
  pc_lowmem_free(pcm);
}
BENCHMARK(BM_MixerBlock64Voices2Reverbs);

}  // namespace

BENCHMARK_MAIN();
