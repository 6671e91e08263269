// The benchmarks' main and their goals. A benchmark names its goals beside its rows; once
// the rows have run, the main prints a verdict for each goal from the figures that same run
// measured (the median when rows repeat, with its spread), a ratio goal against a reference
// row or counter of the same run, so that a slower host moves the reference with the row.
// Verdicts go to standard error as lines beginning "goal ", e.g.
//   goal met: BM_Position1x16 ns_per_call 0.61, at most 1.3 x BM_CursorInMemory ns_per_call 0.54 = 0.70 (median of 3, cv 0.4 %)
// ("goal missed: ..." when not), and "goal none: ROW" for each row that ran which no goal
// reads, neither as its figure nor as a reference (the calibrations aside).
// The run fails (exit 1) when a row stopped with an error (SkipWithError: its own checks
// failed), when no row ran, or when a goal's row ran without the figure the goal reads; a
// missed goal never fails it, since a loaded host is no broken benchmark.
// With VASK_BENCH_BRIEF set (the test suite's run of every benchmark), rows with a fixed
// count of iterations take only a few (iterations()) and the largest fixtures are made
// smaller (sized()), so that every row runs through once in a short time.
#pragma once

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace vask_bench {

// A figure of a row: the row is its function's name and arguments as printed without the
// run's options ("BM_Smear/8", "BM_ShaderCold/random", "ui_frame_share/1/1/0"); the figure
// one of its counters, or "time" (the time column: wall or manual time where the row asks
// for it) or "cpu" (the processor time column), both in `unit`.
struct Figure {
  std::string row;
  std::string counter = "time";
  // The unit a figure quoted beside a verdict is printed in, when not the goal's (a
  // counter of another kind than the goal's figure).
  std::string unit{};
};

struct Goal {
  Figure figure;
  double at_most = std::numeric_limits<double>::infinity();
  double at_least = -std::numeric_limits<double>::infinity();
  // When given, the bounds are multiples of this figure of the same run.
  Figure of{};
  // When given, what is judged is the figure less this one of the same run, in the same
  // unit: what one row adds to another (keeping a frame's steps to recording it alone).
  Figure less{};
  // The unit of a time figure ("ns", "us", "ms" or "s"; the row's own when empty); for a
  // counter only a word printed after it.
  std::string unit{};
  // What a counter's value is multiplied by to be in `unit` (1e9 for a counter of seconds
  // judged in nanoseconds); a time figure takes its scale from its unit.
  double scale = 1;
  // The reference's multiplier, when not `scale` (a counter of nanoseconds against the
  // calibration's step, a counter of seconds).
  double of_scale = 0;
  // Figures of the same run quoted beside the verdict (what the goal's figure is read
  // against by a reader, not by the verdict).
  std::vector<Figure> beside{};
};

// Adds goals to the run's list; true, so that a file can keep them in a constant:
//   const bool goals = vask_bench::goals({{.figure = {"BM_X"}, .at_most = 10, .unit = "us"}});
bool goals(std::initializer_list<Goal> list);

// Registers the calibration rows where it is called (rows run in the order registered), so
// that a goal can be a multiple of the host's speed in the same run; true, for a constant:
//   const bool calibrated = vask_bench::calibration();
// - BM_Calibration: a fixed walk of 65,536 dependent steps through a 1 MiB ring in a
//   shuffled order with a little arithmetic at each step, within the caches; its counter
//   step_time (seconds of the processor, so judged with .scale = 1e9 in nanoseconds) is one
//   step, the reference of the rows of a few nanoseconds. A slower host shows here first.
//   Its "time" column is the wall's, "cpu" the processor's, as every row's.
// - BM_CalibrationMemory (with `memory`): 65,536 dependent reads, a cache line each,
//   through a 256 MiB ring, far past the last-level cache and its page translations, for
//   the rows that start from memory.
bool calibration(bool memory = false);

// A goal of a row as a multiple of the calibration of the same run, both on the processor
// clock: at most `at_most` steps (the row's processor time, or a counter of seconds, judged
// in nanoseconds), or at most `at_most` walks (its processor time in microseconds).
Goal at_most_steps(const std::string& row, double at_most, const std::string& counter = "cpu");
Goal at_most_walks(const std::string& row, double at_most);

// The main's work: the flags read, every row matched run, the verdicts printed. Its exit
// code (0, 1 as above, or 1 for flags it did not know).
int run(int argc, char** argv);

// Whether this is a brief run (VASK_BENCH_BRIEF set and not "0").
bool brief();
// `count` iterations for a row that fixes its count, or at most two in a brief run.
benchmark::IterationCount iterations(benchmark::IterationCount count);
// A fixture's size: `full`, or `small` in a brief run (the rows then run on less data).
template <typename T>
T sized(T full, T small) {
  return brief() ? small : full;
}

}  // namespace vask_bench

#define VASK_BENCH_MAIN() \
  int main(int argc, char** argv) { return vask_bench::run(argc, argv); }
