// The WGSL generator: time to build one pipeline's shader text from its config. The
// generator runs on the pipeline worker between pipeline creations, which leave none of
// its code or data in the processor's caches; so the figure that matters is the cold one,
// with the caches filled with other data before each shader. A cold shader waits on memory,
// whose speed moves with the host's load, so its goal is a ratio to the same run's warm
// shaders (shader after shader, the generator's own cost): the cold shader at most 2.5
// times the warm one, and the warm one at most 10 us. The cold rows also carry `warm_us`,
// the fastest of five passes over the same shaders warm. The process's first shader (which
// also builds the fixed text shared by all, made afresh in every repetition) is reported
// beside them. Configurations: the shader corpus tests' random ones (1 to 16 TEV
// stages with texgens, lighting, indirect stages and fog) and the one-stage base.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench_run.h"
#include "doredo/gx/shader.hpp"
#include "support/child_process.h"
#include "support/gx_configs.h"

namespace {

namespace gx = doredo::gx;

[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_ShaderCold/random"}, .at_most = 2.5, .of = {"BM_ShaderWarm/random"}, .unit = "us"},
    // Within 10 us in the sitting the goals were set from, whose calibration step was 11.8 ns.
    vask_bench::at_most_steps("BM_ShaderWarm/random", 850),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_FirstShader"}, .at_most = 0.44, .of = {"BM_Calibration"}, .unit = "us"},
    {.figure = {"BM_ShaderCold/one_stage", "time"}, .at_most = 4.2, .of = {"BM_ShaderWarm/one_stage", "time"}},
    vask_bench::at_most_steps("BM_ShaderWarm/one_stage", 190),
});

const std::vector<gx::PipelineConfig>& configs(bool random) {
  static const std::vector<gx::PipelineConfig> corpus = gx_configs::random_configs(0x5eed, 300);
  static const std::vector<gx::PipelineConfig> base{gx_configs::base_config()};
  return random ? corpus : base;
}

// Whether this process has made a shader (then a child of it would not start from nothing).
bool g_generated_here = false;

size_t generate(const gx::PipelineConfig& config) {
  g_generated_here = true;
  const std::string text = gx::build_shader_source(config.shaderConfig, gx::DstAlphaMode::None, gx::NoNormalAttachment);
  benchmark::DoNotOptimize(text.data());
  return text.size();
}

// One iteration is one shader.
void report(benchmark::State& state, size_t bytes) {
  state.counters["text_KiB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1024.0;
}

// A process's first shader, in a child made for it, so that every repetition starts from
// nothing built: the child generates it and sends back its wall time and its text's size.
void BM_FirstShader(benchmark::State& state) {
  if (g_generated_here) {
    state.SkipWithError("this process made a shader before: its first one cannot be measured here");
    return;
  }
  const gx::PipelineConfig& config = configs(true).front();
  size_t bytes = 0;
  for (auto _ : state) {
    const vask_test::ChildResult child = vask_test::run_child(
        [&] {
          const auto start = std::chrono::steady_clock::now();
          const size_t size = generate(config);
          const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          fprintf(stderr, "%.9f %zu\n", seconds, size);
          return 0;
        },
        vask_test::Capture::StandardError);
    double seconds = -1;
    size_t size = 0;
    if (!child.exited(0) || sscanf(child.out.c_str(), "%lf %zu", &seconds, &size) != 2 || seconds < 0) {
      state.SkipWithError("the child made no shader");
      return;
    }
    state.SetIterationTime(seconds);
    bytes += size;
  }
  report(state, bytes);
}
BENCHMARK(BM_FirstShader)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same shaders warm, timed as a whole, in microseconds a shader.
double warm_us(const std::vector<gx::PipelineConfig>& set) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (const gx::PipelineConfig& config : set) generate(config);
    best = std::min(best, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  return best / double(set.size());
}

void BM_ShaderCold(benchmark::State& state, bool random) {
  const auto& set = configs(random);
  std::vector<uint8_t> other(64u << 20);
  uint8_t salt = 0;
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    std::memset(other.data(), ++salt, other.size());
    benchmark::ClobberMemory();
    // Timed by hand around the shader alone: pausing and resuming the benchmark's timer
    // reads the process's CPU clock through two system calls, themselves cold after the
    // fill, which added 2.4 us to every shader here (an iteration with no shader at all
    // took that long).
    const auto start = std::chrono::steady_clock::now();
    bytes += generate(set[i]);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    i = i + 1 == set.size() ? 0 : i + 1;
  }
  report(state, bytes);
  state.counters["warm_us"] = warm_us(set);
}
// Each shader waits for 64 MB of other data to be written first: a fixed count of shaders,
// ten passes over the random ones, keeps a repetition to seconds.
BENCHMARK_CAPTURE(BM_ShaderCold, random, true)
    ->Iterations(vask_bench::iterations(3000))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShaderCold, one_stage, false)
    ->Iterations(vask_bench::iterations(3000))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_ShaderWarm(benchmark::State& state, bool random) {
  const auto& set = configs(random);
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    bytes += generate(set[i]);
    i = i + 1 == set.size() ? 0 : i + 1;
  }
  report(state, bytes);
}
BENCHMARK_CAPTURE(BM_ShaderWarm, random, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShaderWarm, one_stage, false)->Unit(benchmark::kMicrosecond);

}  // namespace

VASK_BENCH_MAIN()
