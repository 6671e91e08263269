// The studio core's models, as the 3D view uses them every frame, on synthetic models of
// 2,000 to 50,000 corners:
// - Parse: vask::parse_kpl_model, per corner (goal: 300 ns or less);
// - PoseEnvelope / PoseRigid: vask_model_pose_view per corner, for corners of four
//   envelope influences (goal: 60 ns) and rigid ones (goal: 20 ns);
// - JointWorld: vask_model_joint_world per joint of a 100-joint model with chains and
//   animated joints.
// Run it from a Release build.
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "support/studio_model_writer.h"
#include "vask/formats.hpp"
#include "vask_core.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 300 ns a corner parsed (25 steps), 60 ns an enveloped corner posed (5.1), 20 ns a
// rigid one (1.7).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    vask_bench::at_most_steps("Parse/2000/0", 25, "per_corner"),
    vask_bench::at_most_steps("Parse/10000/0", 25, "per_corner"),
    vask_bench::at_most_steps("Parse/50000/0", 25, "per_corner"),
    vask_bench::at_most_steps("Parse/2000/1", 25, "per_corner"),
    vask_bench::at_most_steps("Parse/10000/1", 25, "per_corner"),
    vask_bench::at_most_steps("Parse/50000/1", 25, "per_corner"),
    vask_bench::at_most_steps("PoseEnvelope/2000", 5.1, "per_corner"),
    vask_bench::at_most_steps("PoseEnvelope/10000", 5.1, "per_corner"),
    vask_bench::at_most_steps("PoseEnvelope/50000", 5.1, "per_corner"),
    vask_bench::at_most_steps("PoseRigid/2000", 1.7, "per_corner"),
    vask_bench::at_most_steps("PoseRigid/10000", 1.7, "per_corner"),
    vask_bench::at_most_steps("PoseRigid/50000", 1.7, "per_corner"),
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("JointWorld", 25, "per_joint"),
});

struct Loaded {
  VaskModel m{};
  std::vector<std::vector<VaskVertex>> buffers;
  std::vector<VaskVertex*> out;
  int64_t corners = 0;
  explicit Loaded(const std::vector<uint8_t>& file) {
    vask::parse_kpl_model(file, &m);
    for (int32_t i = 0; i < m.mesh_count; ++i) {
      buffers.emplace_back(size_t(m.meshes[i].vertex_count));
      corners += m.meshes[i].vertex_count;
    }
    for (auto& b : buffers) out.push_back(b.data());
  }
  ~Loaded() { vask_model_free(&m); }
};

void Parse(benchmark::State& state) {
  const std::vector<uint8_t> file = modeltest::bench_model(int(state.range(0)), state.range(1) != 0);
  int64_t corners = 0;
  for (auto _ : state) {
    VaskModel m{};
    benchmark::DoNotOptimize(vask::parse_kpl_model(file, &m));
    corners = 0;
    for (int32_t i = 0; i < m.mesh_count; ++i) corners += m.meshes[i].vertex_count;
    vask_model_free(&m);
  }
  state.SetItemsProcessed(state.iterations() * corners);
  state.counters["per_corner"] = benchmark::Counter(double(corners) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Pose(benchmark::State& state, bool envelope) {
  Loaded l(modeltest::bench_model(int(state.range(0)), envelope));
  const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10};
  for (auto _ : state) benchmark::DoNotOptimize(vask_model_pose_view(&l.m, -1, 0, view, l.out.data()));
  state.SetItemsProcessed(state.iterations() * l.corners);
  state.counters["per_corner"] = benchmark::Counter(double(l.corners) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PoseEnvelope(benchmark::State& state) { Pose(state, true); }
void PoseRigid(benchmark::State& state) { Pose(state, false); }

void JointWorld(benchmark::State& state) {
  VaskModel m{};
  vask::parse_kpl_model(modeltest::chain_model(100), &m);
  std::vector<float> world(12 * size_t(m.joint_count)), scl(3 * size_t(m.joint_count));
  float frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vask_model_joint_world(&m, 0, frame, world.data(), scl.data()));
    frame = frame > 29 ? 0 : frame + 0.5f;
  }
  state.SetItemsProcessed(state.iterations() * m.joint_count);
  state.counters["per_joint"] = benchmark::Counter(double(m.joint_count) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["joints"] = m.joint_count;
  vask_model_free(&m);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int corners : {2000, 10000, 50000}) b->Args({corners});
}

void ParseSizes(benchmark::internal::Benchmark* b) {
  for (int envelope : {0, 1})
    for (int corners : {2000, 10000, 50000}) b->Args({corners, envelope});
}

}  // namespace

BENCHMARK(Parse)->Apply(ParseSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(PoseEnvelope)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(PoseRigid)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(JointWorld)->Unit(benchmark::kMicrosecond);

VASK_BENCH_MAIN()
