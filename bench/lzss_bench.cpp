// LZSS decoding of archive entries as the game meets them: tables, message banks and
// textures in the sizes archives hold, decoded one after another into their own blocks,
// against copying the same entries unpacked (what storing them unpacked would cost) and
// against liblz4 decoding the same entries packed its way (goal: half lz4's speed).
//
// Cold: each run goes through a set of entries several times larger than the processor's
// caches, so every entry's packed bytes and its output block come from memory, as when
// the game loads a room's archives. Warm: one entry of 64 KiB decoded again and again.
#include <lz4.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"
#include "fsys/fsys_format.h"
#include "support/fsys_test_writer.h"
#include "support/game_like_data.h"

namespace {

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_LzssDecodeCold/archive_mix", "bytes_per_second"},
     .at_least = 0.5,
     .of = {"BM_Lz4DecodeCold/archive_mix", "bytes_per_second"},
     .unit = "B/s",
     .beside = {{"BM_MemcpyCold/archive_mix", "bytes_per_second"}}},
    // The same half of lz4's speed on the textures, cold and warm.
    {.figure = {"BM_LzssDecodeCold/textures", "bytes_per_second"},
     .at_least = 0.5,
     .of = {"BM_Lz4DecodeCold/textures", "bytes_per_second"},
     .unit = "B/s"},
    {.figure = {"BM_LzssDecodeWarm/textures", "bytes_per_second"},
     .at_least = 0.5,
     .of = {"BM_Lz4DecodeWarm/textures", "bytes_per_second"},
     .unit = "B/s"},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_LzssDecodeCold/tables", "bytes_per_second"},
     .at_least = 0.085,
     .of = {"BM_MemcpyCold/archive_mix", "bytes_per_second"}},
    {.figure = {"BM_LzssDecodeCold/text", "bytes_per_second"},
     .at_least = 0.11,
     .of = {"BM_MemcpyCold/archive_mix", "bytes_per_second"}},
    {.figure = {"BM_LzssDecodeWarm/tables", "bytes_per_second"},
     .at_least = 0.021,
     .of = {"BM_MemcpyWarm", "bytes_per_second"}},
    {.figure = {"BM_LzssDecodeWarm/text", "bytes_per_second"},
     .at_least = 0.022,
     .of = {"BM_MemcpyWarm", "bytes_per_second"}},
});

using game_like::Kind;

// Twice and more the last-level cache of the machines this runs on (32 MiB a core
// complex), counting the packed bytes and the output blocks; an eighth in a brief run.
const size_t kCorpusBytes = vask_bench::sized(size_t(64) << 20, size_t(8) << 20);
constexpr size_t kWarmEntry = 64u << 10;

struct Entry {
  fsys_test::Bytes data;
  fsys_test::Bytes packed;
  std::vector<uint8_t> out;
  std::vector<char> lz4;  // the same bytes packed by lz4's default compressor
};

std::vector<char> lz4_pack(const fsys_test::Bytes& data) {
  std::vector<char> out(size_t(LZ4_compressBound(int(data.size()))));
  const int n =
      LZ4_compress_default(reinterpret_cast<const char*>(data.data()), out.data(), int(data.size()), int(out.size()));
  out.resize(size_t(n > 0 ? n : 0));
  return out;
}

struct Corpus {
  std::vector<Entry> entries;
  size_t bytes = 0;
  size_t packed = 0;
};

// kind < 0: the three kinds in the proportions an area's archives hold them (about
// half textures, a third tables, the rest text).
Corpus build(int kind, size_t total, uint64_t seed) {
  Corpus c;
  game_like::Rng rng(seed);
  while (c.bytes < total) {
    const uint32_t pick = rng.below(6);
    const Kind k = kind >= 0 ? Kind(kind) : pick < 3 ? Kind::Texture : pick < 5 ? Kind::Table : Kind::Text;
    Entry e;
    e.data = game_like::make(k, game_like::entry_size(k, rng), rng.next());
    e.packed = fsys_test::lzss_pack(e.data);
    e.lz4 = lz4_pack(e.data);
    e.out.resize(e.data.size());
    c.bytes += e.data.size();
    c.packed += e.packed.size();
    c.entries.push_back(std::move(e));
  }
  return c;
}

// One corpus at a time: the benchmarks of a kind run one after another.
Corpus& corpus(int kind) {
  static Corpus cached;
  static int cached_kind = -2;
  if (cached_kind != kind) {
    cached = {};
    cached = build(kind, kCorpusBytes, 0x1000 + uint64_t(kind + 1));
    cached_kind = kind;
  }
  return cached;
}

void decode(Entry& e) {
  uint8_t window[4096];
  fsys_lzss_window_reset(window);
  const FsysLzssResult r = fsys_lzss_unpack(e.packed.data(), e.packed.size(), e.out.data(), e.out.size(), window);
  benchmark::DoNotOptimize(r);
  benchmark::ClobberMemory();
}

void decode_lz4(Entry& e) {
  const int n =
      LZ4_decompress_safe(e.lz4.data(), reinterpret_cast<char*>(e.out.data()), int(e.lz4.size()), int(e.out.size()));
  benchmark::DoNotOptimize(n);
  benchmark::ClobberMemory();
}

void counters(benchmark::State& state, const Corpus& c, size_t bytes_done) {
  state.SetBytesProcessed(int64_t(bytes_done));
  state.counters["ratio"] = double(c.packed) / double(c.bytes);
  state.counters["entry_KiB"] = double(c.bytes) / double(c.entries.size()) / 1024.0;
}

void BM_LzssDecodeCold(benchmark::State& state, int kind) {
  Corpus& c = corpus(kind);
  size_t i = 0, done = 0;
  for (auto _ : state) {
    Entry& e = c.entries[i];
    decode(e);
    done += e.data.size();
    i = i + 1 == c.entries.size() ? 0 : i + 1;
  }
  const size_t decoded = std::min<size_t>(size_t(state.iterations()), c.entries.size());
  for (size_t k = 0; k < decoded; ++k) {
    if (c.entries[k].out != c.entries[k].data) {
      state.SkipWithError("decoded bytes differ");
      break;
    }
  }
  counters(state, c, done);
}

void BM_Lz4DecodeCold(benchmark::State& state, int kind) {
  Corpus& c = corpus(kind);
  size_t i = 0, done = 0;
  for (auto _ : state) {
    Entry& e = c.entries[i];
    decode_lz4(e);
    done += e.data.size();
    i = i + 1 == c.entries.size() ? 0 : i + 1;
  }
  const size_t decoded = std::min<size_t>(size_t(state.iterations()), c.entries.size());
  for (size_t k = 0; k < decoded; ++k) {
    if (c.entries[k].out != c.entries[k].data) {
      state.SkipWithError("lz4's decoded bytes differ");
      break;
    }
  }
  counters(state, c, done);
  size_t lz4_bytes = 0;
  for (const Entry& e : c.entries) lz4_bytes += e.lz4.size();
  state.counters["ratio"] = double(lz4_bytes) / double(c.bytes);
}

void BM_MemcpyCold(benchmark::State& state, int kind) {
  Corpus& c = corpus(kind);
  size_t i = 0, done = 0;
  for (auto _ : state) {
    Entry& e = c.entries[i];
    memcpy(e.out.data(), e.data.data(), e.data.size());
    benchmark::ClobberMemory();
    done += e.data.size();
    i = i + 1 == c.entries.size() ? 0 : i + 1;
  }
  counters(state, c, done);
}

void BM_LzssDecodeWarm(benchmark::State& state, int kind) {
  game_like::Rng rng(0x77 + uint64_t(kind));
  Entry e;
  e.data = game_like::make(Kind(kind), kWarmEntry, rng.next());
  e.packed = fsys_test::lzss_pack(e.data);
  e.out.resize(e.data.size());
  for (auto _ : state) decode(e);
  if (e.out != e.data) state.SkipWithError("decoded bytes differ");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.data.size()));
  state.counters["ratio"] = double(e.packed.size()) / double(e.data.size());
}

void BM_Lz4DecodeWarm(benchmark::State& state, int kind) {
  game_like::Rng rng(0x77 + uint64_t(kind));
  Entry e;
  e.data = game_like::make(Kind(kind), kWarmEntry, rng.next());
  e.lz4 = lz4_pack(e.data);
  e.out.resize(e.data.size());
  for (auto _ : state) decode_lz4(e);
  if (e.out != e.data) state.SkipWithError("lz4's decoded bytes differ");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(e.data.size()));
  state.counters["ratio"] = double(e.lz4.size()) / double(e.data.size());
}

void BM_MemcpyWarm(benchmark::State& state) {
  std::vector<uint8_t> in = game_like::table(kWarmEntry, 5), out(kWarmEntry);
  for (auto _ : state) {
    memcpy(out.data(), in.data(), in.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWarmEntry));
}

constexpr int kMix = -1;
constexpr int kTables = int(Kind::Table);
constexpr int kText = int(Kind::Text);
constexpr int kTextures = int(Kind::Texture);

BENCHMARK_CAPTURE(BM_LzssDecodeCold, archive_mix, kMix);
BENCHMARK_CAPTURE(BM_Lz4DecodeCold, archive_mix, kMix);
BENCHMARK_CAPTURE(BM_MemcpyCold, archive_mix, kMix);
BENCHMARK_CAPTURE(BM_LzssDecodeCold, tables, kTables);
BENCHMARK_CAPTURE(BM_LzssDecodeCold, text, kText);
BENCHMARK_CAPTURE(BM_LzssDecodeCold, textures, kTextures);
BENCHMARK_CAPTURE(BM_Lz4DecodeCold, textures, kTextures);
BENCHMARK_CAPTURE(BM_LzssDecodeWarm, tables, kTables);
BENCHMARK_CAPTURE(BM_LzssDecodeWarm, text, kText);
BENCHMARK_CAPTURE(BM_LzssDecodeWarm, textures, kTextures);
BENCHMARK_CAPTURE(BM_Lz4DecodeWarm, textures, kTextures);
BENCHMARK(BM_MemcpyWarm);

}  // namespace

VASK_BENCH_MAIN()
