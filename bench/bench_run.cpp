#include "bench_run.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vask_bench {

namespace {

std::vector<Goal>& goal_list() {
  static std::vector<Goal> list;
  return list;
}

using Run = benchmark::BenchmarkReporter::Run;

// What a row gave: its median over the repetitions (or its one run) and the spread.
struct Row {
  std::optional<Run> median, single, cv;
  const Run* value() const { return median ? &*median : single ? &*single : nullptr; }
};

std::string row_name(const Run& run) {
  const benchmark::BenchmarkName& n = run.run_name;
  return n.args.empty() ? n.function_name : n.function_name + "/" + n.args;
}

// Every row's figures as the display reporter is given them, the display left to the
// reporter the flags ask for.
class Keeper : public benchmark::BenchmarkReporter {
 public:
  Keeper() : display_(benchmark::CreateDefaultDisplayReporter()) {}
  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = row_name(run);
      if (run.error_occurred) {
        errors.push_back(name + ": " + run.error_message);
        continue;
      }
      Row& row = rows[name];
      if (run.run_type == Run::RT_Iteration) {
        row.single = run;
      } else if (run.aggregate_name == "median") {
        row.median = run;
      } else if (run.aggregate_name == "cv") {
        row.cv = run;
      }
    }
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }

  std::map<std::string, Row> rows;
  std::vector<std::string> errors;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
};

double unit_scale(const std::string& unit) {
  if (unit == "ns") return 1e9;
  if (unit == "us") return 1e6;
  if (unit == "ms") return 1e3;
  return 1;
}

bool is_time(const std::string& counter) { return counter == "time" || counter == "cpu"; }

// A figure's value in a row's run, in `unit` for a time, times `scale` for a counter;
// nothing when the run lacks it.
std::optional<double> value_of(const Run& run, const std::string& counter, const std::string& unit, double scale) {
  if (is_time(counter)) {
    const double t = counter == "time" ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    if (unit.empty()) return t;
    return t / benchmark::GetTimeUnitMultiplier(run.time_unit) * unit_scale(unit);
  }
  const auto it = run.counters.find(counter);
  if (it == run.counters.end()) return std::nullopt;
  return it->second.value * scale;
}

// The spread of a figure over the repetitions (a fraction), when they were repeated.
std::optional<double> spread_of(const Row& row, const std::string& counter) {
  if (!row.cv) return std::nullopt;
  if (counter == "time") return row.cv->real_accumulated_time;
  if (counter == "cpu") return row.cv->cpu_accumulated_time;
  const auto it = row.cv->counters.find(counter);
  if (it == row.cv->counters.end()) return std::nullopt;
  return it->second.value;
}

std::string unit_of(const Run& run, const Figure& f, const std::string& unit) {
  if (!is_time(f.counter)) return unit;
  if (!unit.empty()) return unit;
  return benchmark::GetTimeUnitString(run.time_unit);
}

std::string number(double v) {
  char text[32];
  snprintf(text, sizeof text, "%.4g", v);
  return text;
}

std::string how_measured(const Row& row, const Figure& f) {
  if (!row.median) return "one run";
  std::string text = "median of " + std::to_string(row.median->repetitions);
  // A figure whose mean is 0 (no allocations) has no spread to quote.
  const std::optional<double> cv = spread_of(row, f.counter);
  if (cv && std::isfinite(*cv)) text += ", cv " + number(*cv * 100) + " %";
  return text;
}

// One goal's verdict line; false when a row that ran lacks a figure the goal reads (the
// benchmark's own output broke).
bool judge(const Goal& goal, const std::map<std::string, Row>& rows) {
  const auto row = rows.find(goal.figure.row);
  if (row == rows.end() || row->second.value() == nullptr) return true;  // not run (a filter)
  const Run& run = *row->second.value();
  std::optional<double> v = value_of(run, goal.figure.counter, goal.unit, goal.scale);
  if (!v) {
    fprintf(stderr, "goal unjudged: %s gave no %s\n", goal.figure.row.c_str(), goal.figure.counter.c_str());
    return false;
  }
  const std::string unit = unit_of(run, goal.figure, goal.unit);
  std::string line = goal.figure.row + " " + goal.figure.counter;
  if (!goal.less.row.empty()) {
    const auto base = rows.find(goal.less.row);
    if (base == rows.end() || base->second.value() == nullptr) {
      fprintf(stderr, "goal unjudged: %s, its base %s did not run\n", line.c_str(), goal.less.row.c_str());
      return true;
    }
    const std::optional<double> b = value_of(*base->second.value(), goal.less.counter, goal.unit, goal.scale);
    if (!b) {
      fprintf(stderr, "goal unjudged: %s gave no %s\n", goal.less.row.c_str(), goal.less.counter.c_str());
      return false;
    }
    line += " less " + goal.less.row + " " + goal.less.counter + " " + number(*b);
    v = *v - *b;
  }
  line += " " + number(*v) + (unit.empty() ? "" : " " + unit);
  double scale = 1;
  std::string bound_text;
  if (!goal.of.row.empty()) {
    const auto ref = rows.find(goal.of.row);
    if (ref == rows.end() || ref->second.value() == nullptr) {
      fprintf(stderr, "goal unjudged: %s, its reference %s did not run\n", line.c_str(), goal.of.row.c_str());
      return true;
    }
    const Run& ref_run = *ref->second.value();
    const std::optional<double> r =
        value_of(ref_run, goal.of.counter, goal.unit, goal.of_scale != 0 ? goal.of_scale : goal.scale);
    if (!r) {
      fprintf(stderr, "goal unjudged: %s gave no %s\n", goal.of.row.c_str(), goal.of.counter.c_str());
      return false;
    }
    scale = *r;
    bound_text = " x " + goal.of.row + " " + goal.of.counter + " " + number(*r) + " = ";
  }
  bool met = true;
  if (std::isfinite(goal.at_most)) {
    met = met && *v <= goal.at_most * scale;
    line += ", at most " + number(goal.at_most) + bound_text + (bound_text.empty() ? "" : number(goal.at_most * scale));
  }
  if (std::isfinite(goal.at_least)) {
    met = met && *v >= goal.at_least * scale;
    line +=
        ", at least " + number(goal.at_least) + bound_text + (bound_text.empty() ? "" : number(goal.at_least * scale));
  }
  line += " (" + how_measured(row->second, goal.figure) + ")";
  bool ok = true;
  for (const Figure& b : goal.beside) {
    const auto other = rows.find(b.row);
    if (other == rows.end() || other->second.value() == nullptr) continue;
    const Run& other_run = *other->second.value();
    const std::string& b_unit = b.unit.empty() ? goal.unit : b.unit;
    const std::optional<double> bv = value_of(other_run, b.counter, b_unit, b.unit.empty() ? goal.scale : 1);
    if (!bv) {
      fprintf(stderr, "goal unjudged: %s gave no %s\n", b.row.c_str(), b.counter.c_str());
      ok = false;
      continue;
    }
    const std::string bu = unit_of(other_run, b, b_unit);
    line += "; beside it " + b.row + " " + b.counter + " " + number(*bv) + (bu.empty() ? "" : " " + bu) + " (" +
            how_measured(other->second, b) + ")";
  }
  fprintf(stderr, "goal %s: %s\n", met ? "met" : "missed", line.c_str());
  return ok;
}

// A ring of `slots` places `stride` words apart, each holding the index of the next in one
// fixed shuffled order: a walk through it reads every place once a lap, each read waiting
// on the one before.
std::vector<uint32_t> shuffled_ring(uint32_t slots, uint32_t stride) {
  std::vector<uint32_t> order(slots);
  for (uint32_t i = 0; i < slots; ++i) order[i] = i;
  uint32_t x = 2463534242u;
  for (uint32_t i = slots - 1; i > 0; --i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    std::swap(order[i], order[x % (i + 1)]);
  }
  std::vector<uint32_t> next(size_t(slots) * stride);
  for (uint32_t i = 0; i < slots; ++i) next[size_t(order[i]) * stride] = order[(i + 1) % slots] * stride;
  return next;
}

constexpr uint32_t kCalibrationSteps = 65536;

// The battle's state spread over console memory is read the same way, a record at a time.
void calibration_walk(benchmark::State& state) {
  static const std::vector<uint32_t> ring = shuffled_ring((1u << 20) / sizeof(uint32_t), 1);
  uint32_t at = 0, sum = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCalibrationSteps; ++i) {
      at = ring[at];
      sum = sum * 31u + at;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["step_time"] = benchmark::Counter(
      kCalibrationSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each read waits on memory as a cold frame's misses do; the walk above stays within the
// caches and cannot show a host whose memory alone became slower.
void calibration_memory_walk(benchmark::State& state) {
  static const std::vector<uint32_t> ring = shuffled_ring((256u << 20) / 64, 64 / sizeof(uint32_t));
  uint32_t at = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCalibrationSteps; ++i) at = ring[at];
    benchmark::DoNotOptimize(at);
  }
  state.counters["ns_per_read"] = benchmark::Counter(
      kCalibrationSteps * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

bool calibration(bool memory) {
  // Both columns are kept (a shared host's other work shows in the time column alone), and
  // the counters are the processor's: a row timed on its processor clock is judged
  // against "cpu" or step_time, a row timed by the wall against "time".
  benchmark::RegisterBenchmark("BM_Calibration", calibration_walk)->Unit(benchmark::kMicrosecond);
  if (memory)
    benchmark::RegisterBenchmark("BM_CalibrationMemory", calibration_memory_walk)->Unit(benchmark::kMicrosecond);
  return true;
}

Goal at_most_steps(const std::string& row, double at_most, const std::string& counter) {
  return {
      .figure = {row, counter}, .at_most = at_most, .of = {"BM_Calibration", "step_time"}, .unit = "ns", .scale = 1e9};
}

Goal at_most_walks(const std::string& row, double at_most) {
  return {.figure = {row, "cpu"}, .at_most = at_most, .of = {"BM_Calibration", "cpu"}, .unit = "us"};
}

bool goals(std::initializer_list<Goal> list) {
  goal_list().insert(goal_list().end(), list.begin(), list.end());
  return true;
}

bool brief() {
  const char* v = getenv("VASK_BENCH_BRIEF");
  return v != nullptr && *v != 0 && strcmp(v, "0") != 0;
}

benchmark::IterationCount iterations(benchmark::IterationCount count) {
  return brief() ? std::min<benchmark::IterationCount>(count, 2) : count;
}

int run(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Keeper keeper;
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&keeper);
  benchmark::Shutdown();
  fflush(stdout);
  bool ok = ran != 0;
  if (ran == 0) fprintf(stderr, "no benchmark ran\n");
  for (const Goal& goal : goal_list()) ok = judge(goal, keeper.rows) && ok;
  // The rows no goal reads, so that a table of verdicts shows which rows have none; the
  // calibrations are the references of the goals, printed beside them by a sitting.
  for (const auto& [name, row] : keeper.rows) {
    bool read = name.rfind("BM_Calibration", 0) == 0;
    for (const Goal& goal : goal_list()) {
      read = read || goal.figure.row == name || goal.of.row == name || goal.less.row == name;
      for (const Figure& b : goal.beside) read = read || b.row == name;
    }
    if (!read) fprintf(stderr, "goal none: %s\n", name.c_str());
  }
  for (const std::string& e : keeper.errors) fprintf(stderr, "error: %s\n", e.c_str());
  return ok && keeper.errors.empty() ? 0 : 1;
}

}  // namespace vask_bench
