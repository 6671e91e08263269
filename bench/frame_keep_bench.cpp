// Recording one frame of 4,000 draws through the frame recorder, each with a 512-byte
// uniform block and a model tag under one camera, with frame smoothing's keeping off and
// on: what keeping adds per draw (the goal is at most 200 ns). No device: the frame packet
// borrows a staging buffer in memory, as it borrows the mapped one in a frame. Each frame goes
// the frame core's way: a new packet (given the room of the records a kept step let go, when
// keeping), recorded, then handed to the kept-step frame end, which keeps or drops it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench_run.h"
#include "doredo/gfx/kept_steps.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gx/gx.hpp"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// What keeping adds to a draw, at most 200 ns over the calibration step of 11.8 ns of the
// sitting the goals were set from (17 steps).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"record_frame/keep:1", "ns_per_draw"},
     .at_most = 17,
     .of = {"BM_Calibration", "step_time"},
     .less = {"record_frame/keep:0", "ns_per_draw"},
     .unit = "ns",
     .scale = 1e9},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("record_frame/keep:0", 7.4, "ns_per_draw"),
});

namespace gfx = doredo::gfx;

constexpr int kDraws = 4000;
constexpr size_t kBlockBytes = 512;

void encode_nothing(const void*, WGPURenderPassEncoder, const gfx::detail::RenderPass&) {}

void record_frame(benchmark::State& state) {
  const bool keep = state.range(0) != 0;
  gfx::set_keep_steps(keep);
  doredo::gx::g_gxState.projType = GX_PERSPECTIVE;
  std::vector<uint8_t> block(kBlockBytes);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7);
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5};
  const float interest[3] = {0, 0, 0};
  std::array<uint8_t, 96> draw{};
  // One staging buffer for every run, touched once, so that no run pays its first use.
  static std::vector<uint8_t> staging(gfx::StagingBufferSize, 1);
  gfx::detail::FramePacket packet;
  for (auto _ : state) {
    packet = gfx::detail::FramePacket{};
    if (keep) gfx::detail::adopt_spare_records(packet);
    packet.borrow_staging(staging.data());
    gfx::detail::begin_recording(packet, 0);
    if (keep) gfx::vask_smooth_camera(1, 0, view, interest);
    for (int d = 0; d < kDraws; ++d) {
      if (keep) gfx::vask_smooth_model(0x1000 + d % 50, 0x2000 + d % 200, 0x3000, 4);
      const gfx::Range range = gfx::push_uniform(block.data(), block.size());
      if (keep) {
        gfx::vask_smooth_uniform(range, block.data(), block.size(), kBlockBytes, 0, 0,
                                 doredo::gx::VaskSmoothColorSpan{});
      }
      std::memcpy(draw.data(), &range, sizeof range);
      gfx::push_draw_command(&encode_nothing, draw.data(), draw.size());
    }
    benchmark::DoNotOptimize(packet.vaskBlocks.data());
    gfx::detail::shutdown_recording();
    gfx::detail::kept_steps_frame_end(packet);
  }
  gfx::set_keep_steps(false);
  gfx::detail::drop_kept_steps();
  state.SetItemsProcessed(state.iterations() * kDraws);
  state.counters["ns_per_draw"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDraws,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(record_frame)->ArgNames({"keep"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
