// The studio core's table dumps and its full text scan on a synthetic plain image (420
// species, 360 moves, about 30 MB of archives, 20,000 messages):
// - DumpSpeciesRow / DumpMovesRow: the work of one line of `dump species all` and
//   `dump moves all` with the texts already cached (goal: 5 us a row or less);
// - TextScan: vask_text_count on a fresh handle, in archive bytes per second, against
//   NodReadArchives, a bare read of the same files through nod (goal: half its speed).
#include <stdio.h>

#include <string>

#include <benchmark/benchmark.h>

#include "nod.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"
#include "vask_core.h"

namespace {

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

void json_into(std::string& out, const char* text) {
  out += '"';
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '"' || *p == '\\') out += '\\';
    out += *p;
  }
  out += '"';
}

void DumpSpeciesRow(benchmark::State& state) {
  VaskDisc* d = open_disc();
  const int n = vask_species_count(d);
  for (int i = 0; i < n; ++i) {  // texts cached, as in a run after its first rows
    VaskSpecies s{};
    vask_species_get(d, i, &s);
    vask_text(d, s.name_msg);
    vask_text(d, s.category_msg);
  }
  std::string line;
  int i = 0;
  char buf[256];
  for (auto _ : state) {
    VaskSpecies s{};
    vask_species_get(d, i, &s);
    line.clear();
    json_into(line, vask_text(d, s.name_msg));
    json_into(line, vask_text(d, s.category_msg));
    for (int k = 0; k < 58; ++k) {
      snprintf(buf, sizeof buf, "%u, ", unsigned(s.machines[k]));
      line += buf;
    }
    for (const VaskLevelMove& m : s.level_moves) {
      snprintf(buf, sizeof buf, "[%u, %u]", unsigned(m.level), unsigned(m.move));
      if (m.move != 0) line += buf;
    }
    benchmark::DoNotOptimize(line.data());
    i = (i + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = n;
  vask_disc_close(d);
}

void DumpMovesRow(benchmark::State& state) {
  VaskDisc* d = open_disc();
  const int n = vask_move_count(d);
  for (int i = 0; i < n; ++i) {
    VaskMove m{};
    vask_move_get(d, i, &m);
    vask_text(d, m.name_msg);
    vask_text(d, m.desc_msg);
  }
  std::string line;
  int i = 0;
  char buf[256];
  for (auto _ : state) {
    VaskMove m{};
    vask_move_get(d, i, &m);
    line.clear();
    json_into(line, vask_text(d, m.name_msg));
    snprintf(buf, sizeof buf, "%u %d %u %u %d %u", unsigned(m.type), int(m.power), unsigned(m.accuracy),
             unsigned(m.pp), int(m.priority), unsigned(m.wzx_id));
    line += buf;
    json_into(line, vask_text(d, m.desc_msg));
    benchmark::DoNotOptimize(line.data());
    i = (i + 1) % n;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = n;
  vask_disc_close(d);
}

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

BENCHMARK(DumpSpeciesRow);
BENCHMARK(DumpMovesRow);
BENCHMARK(TextScan)->Unit(benchmark::kMillisecond);
BENCHMARK(NodReadArchives)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  fixture();  // the image is built before any timing starts
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
