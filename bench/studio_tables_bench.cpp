// The studio core's table dumps and its full text scan on a synthetic plain image (420
// species, 360 moves, about 30 MB of archives, 20,000 messages):
// - DumpSpeciesRow / DumpMovesRow: vaskstudio-cli's own `dump species all` and
//   `dump moves all` into /dev/null, per row, with the texts already cached (goal: 5 us a
//   row or less);
// - TextScan: vask_text_count on a fresh handle, in archive bytes per second, against
//   NodReadArchives, a bare read of the same files through nod (goal: half its speed).
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "cli.h"
#include "nod.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"
#include "vask_core.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

// The goals as multiples of the calibration, from the absolute goals above over the
// calibration of the sitting the goals were set from (its walk 770 us of processor time, its
// step 11.8 ns):
// 5 us a row dumped (420 steps; the counter is in microseconds); the scan at least half
// the bare read's speed, a ratio of the same run already.
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"DumpSpeciesRow", "us_per_row"},
     .at_most = 420,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .scale = 1e3,
     .of_scale = 1e9},
    {.figure = {"DumpMovesRow", "us_per_row"},
     .at_most = 420,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .scale = 1e3,
     .of_scale = 1e9},
    {.figure = {"TextScan", "bytes_per_second"},
     .at_least = 0.5,
     .of = {"NodReadArchives", "bytes_per_second"},
     .unit = "B/s"},
});

struct Fixture {
  vask_test::TempFolder tmp;
  std::string path;
  std::vector<std::pair<uint32_t, size_t>> archives;  // file-table index, size
  size_t archive_bytes = 0;
  Fixture() {
    const gamedisc::GameDisc disc = gamedisc::game_disc(420, 360, 30, 20000);
    const nodtest::Image img = nodtest::build_image(disc.options);
    path = tmp.write("bench.iso", img.flat());
    for (const nodtest::Image::File& f : img.files)
      if (f.path.size() > 5 && f.path.compare(f.path.size() - 5, 5, ".fsys") == 0) {
        archives.push_back({f.index, f.data.size()});
        archive_bytes += f.data.size();
      }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

VaskDisc* open_disc() { return vask_disc_open(fixture().path.c_str(), nullptr, 0); }

// Standard output goes to /dev/null while it lives, as when the tool's output is piped
// away; what the benchmark library prints comes after.
struct Quiet {
  Quiet() {
    fflush(stdout);
    saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~Quiet() {
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
  }
  int saved;
};

// A whole dump per iteration, reported per row.
void Dump(benchmark::State& state, cli::Command command, int rows) {
  VaskDisc* d = open_disc();
  cli::Run run{d, nullptr, {"all"}};
  {
    Quiet quiet;
    command(run);  // texts cached, as in a run after its first rows
    for (auto _ : state) benchmark::DoNotOptimize(command(run));
  }
  const int n = rows == 0 ? vask_species_count(d) : vask_move_count(d);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["rows"] = n;
  state.counters["us_per_row"] = benchmark::Counter(double(state.iterations()) * n * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  vask_disc_close(d);
}

void DumpSpeciesRow(benchmark::State& state) { Dump(state, cli::cmd_dump_species, 0); }
void DumpMovesRow(benchmark::State& state) { Dump(state, cli::cmd_dump_moves, 1); }

void TextScan(benchmark::State& state) {
  int count = 0;
  for (auto _ : state) {
    VaskDisc* d = open_disc();
    count = vask_text_count(d);
    vask_disc_close(d);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().archive_bytes));
  state.counters["messages"] = count;
}

void NodReadArchives(benchmark::State& state) {
  std::vector<uint8_t> buf;
  for (auto _ : state) {
    NodHandle* disc = nullptr;
    NodHandle* part = nullptr;
    nod_disc_open(fixture().path.c_str(), nullptr, &disc);
    nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &part);
    for (const auto& [index, size] : fixture().archives) {
      NodHandle* f = nullptr;
      nod_partition_open_file(part, index, &f);
      buf.resize(size);
      size_t done = 0;
      while (done < size) {
        const int64_t got = nod_read(f, buf.data() + done, size - done);
        if (got <= 0) break;
        done += size_t(got);
      }
      benchmark::DoNotOptimize(buf.data());
      nod_free(f);
    }
    nod_free(part);
    nod_free(disc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fixture().archive_bytes));
}

BENCHMARK(DumpSpeciesRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(DumpMovesRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextScan)->Unit(benchmark::kMillisecond);
BENCHMARK(NodReadArchives)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  fixture();  // the image is built before any timing starts
  return vask_bench::run(argc, argv);
}
