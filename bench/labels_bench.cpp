// A disc label's redraw for one drag step: an 800-pixel working copy of the user's picture
// placed at a new offset and composed under a 400-pixel frame of the bare disc, in eight
// row bands. Goal, on 2 cores (`taskset -c 0,1 labels_bench`): under 16 ms a step.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_run.h"
#include "disc_label.h"

namespace {

// The goal is a multiple of the calibration's walk in the same run, both by the wall (770
// us in the sitting the goals were set from): a drag step within 16 ms on two cores there
// (21 walks).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_LabelDragStep"}, .at_most = 21, .of = {"BM_Calibration"}, .unit = "ms"},
});

disc_label::Rgba bench_picture(int w, int h) {
  disc_label::Rgba p;
  p.w = w, p.h = h;
  p.px.resize(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < p.px.size(); i += 4) {
    p.px[i] = uint8_t(i * 7), p.px[i + 1] = uint8_t(i >> 9), p.px[i + 2] = 90, p.px[i + 3] = (i & 64) ? 255 : 200;
  }
  return p;
}

void BM_LabelDragStep(benchmark::State& state) {
  const disc_label::Rgba pic = bench_picture(800, 600);
  disc_label::Rgba frame = bench_picture(400, 400);
  // The bare disc is clear over the label and opaque round the hole and the rim.
  for (size_t i = 3; i < frame.px.size(); i += 4) frame.px[i] = (i / 4) % 400 < 40 ? 255 : 0;
  disc_label::Rgba out;
  disc_label::Place place{-20, 0, 0, 15};
  for (auto _ : state) {
    place.x += 1.5f;
    if (place.x > 100) place.x = -100;
    disc_label::compose_picture(pic, place, frame, out);
    benchmark::DoNotOptimize(out.px.data());
  }
  // The bytes of a spread of places (every sample count from 1 to 4 a side, turned and
  // not), so that a faster redraw can be seen to draw the same picture.
  uint64_t sum = 1469598103934665603ull;
  for (int i = 0; i < 16; ++i) {
    const disc_label::Place p{-100.0f + 13.0f * float(i), float(i * 7 - 50), float(20 - i * 3), float(i * 23)};
    disc_label::compose_picture(pic, p, frame, out);
    for (const uint8_t b : out.px) sum = (sum ^ b) * 1099511628211ull;
  }
  state.counters["bytes_fnv_low"] = double(sum & 0xFFFFFF);
  state.counters["bytes_fnv_high"] = double((sum >> 24) & 0xFFFFFF);
}
BENCHMARK(BM_LabelDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

VASK_BENCH_MAIN()
