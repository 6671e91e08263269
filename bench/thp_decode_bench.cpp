// One 640 x 480 movie picture (libjpeg-turbo quality 90, in the movie's raw-scan form)
// decoded into its planes, and one frame's stereo audio. The counter "x_realtime" is how
// many such frames one core decodes in a frame's time at 29.97 frames per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_run.h"
#include "pelorin/thp.h"
#include "support/thp_writer.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_VideoFrame640x480", 4.1),
    vask_bench::at_most_steps("BM_AudioFrameStereo", 1300),
});

void BM_VideoFrame640x480(benchmark::State& state) {
  const vask::test::YuvPicture source = vask::test::yuv_edges(640, 480);
  const std::vector<uint8_t> data = vask::test::thp_unstuff(vask::test::jpeg_encode(source, 90));
  std::vector<uint8_t> y(640 * 480), u(320 * 240), v(320 * 240);
  for (auto _ : state) {
    const s32 r = THPVideoDecode(data.data(), u32(data.size()), y.data(), u.data(), v.data(), 640, 480);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.counters["x_realtime"] = benchmark::Counter(1.0 / 29.97, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_VideoFrame640x480)->Unit(benchmark::kMillisecond);

void BM_AudioFrameStereo(benchmark::State& state) {
  const auto tone = vask::test::tone(1000, 12000, 32000, 0, 1068);
  const auto track = vask::test::thp_audio_track(tone, &tone);
  std::vector<s16> out(1068 * 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(THPAudioDecode(out.data(), track.data(), u32(track.size()), 1068, 0));
  }
}
BENCHMARK(BM_AudioFrameStereo);

}  // namespace

VASK_BENCH_MAIN()
