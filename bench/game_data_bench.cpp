// The game-data generator as the build runs it on a player's disc: the program reads the
// declarations of the game's sources and headers, the function map and the disc's main
// executable and archives, finds the tables the disc's code places, and writes the tables
// and the report. Over the closure's synthetic disc, and over a 1.4 GB sparse image with
// the same content (the generator reads the executable and the archives, never the whole
// image). Goal: under 10 s each. Timed over the whole run of the program (wall); the
// program's CPU time, every thread, is the "cpu_s" counter. Run pinned, e.g.
// `taskset -c 3 game_data_bench --benchmark_repetitions=3`.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"

extern char** environ;

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 10 s by the wall each (13,000 walks of its time column).
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_GeneratorClosureDisc"}, .at_most = 13000, .of = {"BM_Calibration"}, .unit = "us"},
    {.figure = {"BM_GeneratorLargeImage"}, .at_most = 13000, .of = {"BM_Calibration"}, .unit = "us"},
});

namespace fs = std::filesystem;

constexpr uint64_t kLargeImage = 1400ull * 1024 * 1024;

// A folder of the benchmark's own for the program's output and the large image.
struct Scratch {
  std::string dir;
  Scratch() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vask_game_data_bench.XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// The closure disc's bytes, then a hole up to 1.4 GB: the file takes the disc's blocks only.
std::string large_image() {
  static const std::string path = [] {
    const std::string out = scratch().dir + "/large.iso";
    std::error_code ec;
    fs::copy_file(VASK_CLOSURE_DISC, out, fs::copy_options::overwrite_existing, ec);
    if (ec || truncate(out.c_str(), off_t(kLargeImage)) != 0) return std::string();
    return out;
  }();
  return path;
}

// The program's command line as the build gives it: every source of the game, the engine
// and the start-up, and the two include roots.
std::vector<std::string> arguments(const std::string& image) {
  const std::string out = scratch().dir;
  std::vector<std::string> a = {VASK_GAME_DATA_TOOL,
                                "--out",
                                out + "/pc_game_data.cpp",
                                "--report",
                                out + "/report.txt",
                                "--disc",
                                image,
                                "--functions",
                                VASK_CLOSURE_FUNCTIONS};
  const fs::path root(VASK_SOURCE_DIR);
  for (const char* include : {"src/game/include", "src/kx/include"}) {
    a.push_back("--headers");
    a.push_back((root / include).string());
  }
  std::vector<std::string> sources;
  for (const char* area : {"src/game", "src/kx", "port/src/startup"})
    for (const auto& e : fs::recursive_directory_iterator(root / area))
      if (e.is_regular_file() && e.path().extension() == ".cpp") sources.push_back(e.path().string());
  std::sort(sources.begin(), sources.end());
  a.insert(a.end(), sources.begin(), sources.end());
  return a;
}

double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One run of the program; false when it could not start or did not end with 0.
bool run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& s : args) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (started != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, const std::string& image) {
  if (scratch().dir.empty() || image.empty()) {
    state.SkipWithError("no scratch folder or image");
    return;
  }
  const std::vector<std::string> args = arguments(image);
  double cpu = 0;
  for (auto _ : state) {
    const double c0 = children_cpu_seconds(), t0 = wall_seconds();
    const bool ok = run(args);
    state.SetIterationTime(wall_seconds() - t0);
    cpu += children_cpu_seconds() - c0;
    if (!ok) {
      state.SkipWithError("the generator did not end with 0");
      return;
    }
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_GeneratorClosureDisc(benchmark::State& state) { measure(state, VASK_CLOSURE_DISC); }
void BM_GeneratorLargeImage(benchmark::State& state) { measure(state, large_image()); }

BENCHMARK(BM_GeneratorClosureDisc)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneratorLargeImage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
