// Reading a disc image through each container nod reads, in 1 MiB pieces, against two
// baselines: plain pread of the same bytes, and one core running ZSTD_decompress over the
// data cut in the RVZ chunk size.
//
// The 256 MiB image is laid out as a game disc is: files one after another behind the
// file table (archives of LZSS-packed tables, texts and textures, sound and movie streams,
// unpacked data), and from each file's end to the next file and from the last file to the
// end of the disc the discs' junk padding, which takes about two fifths of the image.
// RVZ stores that padding as generator seeds and the reader generates it again; the other
// containers store it as data. Three reads: the whole image, every file (what the game
// reads), and the padding after the last file alone. The image is built and written once
// per run into a temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_run.h"
#include "nod.h"
#include "support/disc_image_fixture.h"
#include "support/fsys_test_writer.h"
#include "support/game_like_data.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_NodRead/image_plain", "bytes_per_second"},
     .at_least = 0.66,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/image_ciso", "bytes_per_second"},
     .at_least = 0.75,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/image_gcz", "bytes_per_second"},
     .at_least = 0.061,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/image_wia_lzma2", "bytes_per_second"},
     .at_least = 0.0094,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/image_rvz_zstd", "bytes_per_second"},
     .at_least = 0.54,
     .of = {"BM_ZstdDecompress", "bytes_per_second"}},
    {.figure = {"BM_NodRead/files_plain", "bytes_per_second"},
     .at_least = 0.68,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/files_ciso", "bytes_per_second"},
     .at_least = 0.71,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/files_gcz", "bytes_per_second"},
     .at_least = 0.05,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/files_wia_lzma2", "bytes_per_second"},
     .at_least = 0.0055,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/files_rvz_zstd", "bytes_per_second"},
     .at_least = 0.5,
     .of = {"BM_ZstdDecompress", "bytes_per_second"}},
    {.figure = {"BM_NodRead/padding_plain", "bytes_per_second"},
     .at_least = 0.72,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/padding_ciso", "bytes_per_second"},
     .at_least = 0.93,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/padding_gcz", "bytes_per_second"},
     .at_least = 0.21,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/padding_wia_lzma2", "bytes_per_second"},
     .at_least = 0.42,
     .of = {"BM_PlainPread", "bytes_per_second"}},
    {.figure = {"BM_NodRead/padding_rvz_zstd", "bytes_per_second"},
     .at_least = 0.6,
     .of = {"BM_ZstdDecompress", "bytes_per_second"}},
});

using nodtest::Bytes;

// A brief run reads an image an eighth of the size.
const uint64_t kImageSize = vask_bench::sized(256ull, 32ull) << 20;
const uint64_t kFileBytes = vask_bench::sized(150ull, 19ull) << 20;  // the rest is padding
constexpr size_t kPiece = 1u << 20;
constexpr uint32_t kRvzChunk = 0x20000;
constexpr uint32_t kWiaChunk = 0x200000;  // the smallest chunk WIA allows

// Packed archive entries, made once and used in turn, far enough apart that no
// container's chunk sees one twice.
const std::vector<Bytes>& packed_entries() {
  static const std::vector<Bytes> pool = [] {
    std::vector<Bytes> out;
    game_like::Rng rng(11);
    size_t total = 0;
    while (total < (32u << 20)) {
      const uint32_t pick = rng.below(6);
      const auto kind = pick < 3 ? game_like::Kind::Texture : pick < 5 ? game_like::Kind::Table : game_like::Kind::Text;
      out.push_back(fsys_test::lzss_pack(game_like::make(kind, game_like::entry_size(kind, rng), rng.next())));
      total += out.back().size();
    }
    return out;
  }();
  return pool;
}

// An archive: a table of entry offsets and sizes, then the packed entries 32-byte aligned.
Bytes archive(size_t size, size_t& next_entry) {
  const auto& pool = packed_entries();
  Bytes out(0x800, 0);
  uint32_t count = 0;
  while (out.size() < size) {
    const Bytes& e = pool[next_entry++ % pool.size()];
    if (count < 0x800 / 8 - 1) {
      game_like::put32(&out[8 + 8 * count], uint32_t(out.size()));
      game_like::put32(&out[12 + 8 * count], uint32_t(e.size()));
      ++count;
    }
    out.insert(out.end(), e.begin(), e.end());
    out.resize(fsys_test::align32(out.size()), 0);
  }
  game_like::put32(&out[0], count);
  return out;
}

// Sound or movie data: compressed frames, each with a small header.
Bytes stream(size_t size, uint64_t seed) {
  game_like::Rng rng(seed);
  Bytes out(size);
  for (size_t i = 0; i < size; ++i)
    out[i] = i % 8 == 0 ? uint8_t(rng.below(8) << 4 | rng.below(16)) : uint8_t(rng.next());
  return out;
}

// The disc's files: half archives, a fifth streams, the rest unpacked game data.
std::vector<std::pair<std::string, Bytes>> game_files() {
  std::vector<std::pair<std::string, Bytes>> files;
  game_like::Rng rng(3);
  size_t total = 0, next_entry = 0;
  for (int n = 0; total < kFileBytes; ++n) {
    const uint32_t pick = rng.below(10);
    Bytes data;
    std::string path;
    if (pick < 5) {
      data = archive(size_t(std::exp2(17 + 5 * rng.unit())), next_entry);
      path = "archive/a" + std::to_string(n) + ".fsys";
    } else if (pick < 7) {
      data = stream(size_t(std::exp2(19 + 4 * rng.unit())), rng.next());
      path = "audio/s" + std::to_string(n) + ".str";
    } else {
      const auto kind = game_like::Kind(rng.below(3));
      data = game_like::make(kind, size_t(std::exp2(12 + 6 * rng.unit())), rng.next());
      path = "data/d" + std::to_string(n) + ".bin";
    }
    total += data.size();
    files.emplace_back(std::move(path), std::move(data));
  }
  return files;
}

struct Corpus {
  std::string dir;
  std::vector<std::pair<std::string, std::string>> files;  // (container, path)
  std::vector<Bytes> zstd_chunks;
  std::vector<std::pair<uint64_t, uint64_t>> file_ranges;  // (offset, size)
  uint64_t size = 0;
  uint64_t files_end = 0;

  Corpus() {
    char tmpl[] = "/tmp/vask_disc_bench_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      perror("mkdtemp");
      exit(1);
    }
    dir = tmpl;

    nodtest::ImageOptions opt;
    opt.size = kImageSize;
    opt.padding = true;
    opt.files = game_files();
    const nodtest::Image img = nodtest::build_image(opt);
    size = img.size;
    for (const auto& f : img.files) {
      files_end = std::max<uint64_t>(files_end, f.offset + f.data.size());
      file_ranges.push_back({f.offset, f.data.size()});
    }
    uint64_t padding = 0;
    for (const auto& [begin, end] : img.padding) padding += end - begin;
    std::printf("%zu files, padding %.1f%% of the image, %.1f MiB after the last file\n", img.files.size(),
                100.0 * double(padding) / double(size), double(size - files_end) / 1048576.0);

    const Bytes flat = img.flat();
    write("plain", ".iso", flat);
    for (size_t at = 0; at < flat.size(); at += kRvzChunk) {
      const Bytes chunk(flat.begin() + at, flat.begin() + std::min(flat.size(), at + kRvzChunk));
      zstd_chunks.push_back(nodtest::compress(nodtest::kZstd, chunk));
    }
    write("ciso", ".ciso", nodtest::write_ciso(img, 0x200000));
    write("gcz", ".gcz", nodtest::write_gcz(img, 0x8000));
    // WIA has no zstd (that came with RVZ): it gets LZMA2, its usual method.
    nodtest::WiaOptions wia;
    wia.method = nodtest::kLzma2;
    wia.chunk = kWiaChunk;
    write("wia_lzma2", ".wia", nodtest::write_wia(img, wia));
    nodtest::WiaOptions rvz;
    rvz.rvz = true;
    rvz.method = nodtest::kZstd;
    rvz.chunk = kRvzChunk;
    write("rvz_zstd", ".rvz", nodtest::write_wia(img, rvz));
  }
  ~Corpus() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void write(const char* name, const char* suffix, const Bytes& data) {
    const std::string path = dir + "/disc" + suffix;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
      perror(path.c_str());
      exit(1);
    }
    std::printf("%-9s %10zu bytes (%.1f%% of the image)\n", name, data.size(),
                100.0 * double(data.size()) / double(size));
    files.push_back({name, path});
  }

  const std::string& path(const std::string& name) const {
    for (const auto& f : files)
      if (f.first == name) return f.second;
    std::abort();
  }
};

const Corpus& corpus() {
  static Corpus c;
  return c;
}

enum class Span { Image, Files, Padding };

// The byte ranges a read covers: the whole image, every file, or the padding after the
// last file.
std::vector<std::pair<uint64_t, uint64_t>> ranges(const Corpus& c, Span span) {
  switch (span) {
    case Span::Image: return {{0, c.size}};
    case Span::Files: return c.file_ranges;
    case Span::Padding: return {{c.files_end, c.size - c.files_end}};
  }
  return {};
}

// Through nod: the disc handle's bytes of each range, 1 MiB at a time.
void BM_NodRead(benchmark::State& state, const char* container, Span span) {
  const Corpus& c = corpus();
  NodHandle* disc = nullptr;
  if (nod_disc_open(c.path(container).c_str(), nullptr, &disc) != NOD_RESULT_OK) {
    state.SkipWithError(nod_error_message());
    return;
  }
  const auto todo = ranges(c, span);
  uint64_t want = 0;
  for (const auto& r : todo) want += r.second;
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    uint64_t total = 0;
    for (const auto& [offset, size] : todo) {
      if (nod_seek(disc, int64_t(offset), 0) != int64_t(offset)) {
        state.SkipWithError("seek");
        break;
      }
      for (uint64_t done = 0; done < size;) {
        const int64_t got = nod_read(disc, buffer.data(), size_t(std::min<uint64_t>(buffer.size(), size - done)));
        if (got <= 0) break;
        done += uint64_t(got);
        total += uint64_t(got);
      }
    }
    benchmark::DoNotOptimize(buffer.data());
    if (total != want) {
      state.SkipWithError("short read");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * want));
  nod_free(disc);
}

#define VASK_NOD_READS(span, spanValue)                                                                   \
  BENCHMARK_CAPTURE(BM_NodRead, span##_plain, "plain", spanValue)->Unit(benchmark::kMillisecond);         \
  BENCHMARK_CAPTURE(BM_NodRead, span##_ciso, "ciso", spanValue)->Unit(benchmark::kMillisecond);           \
  BENCHMARK_CAPTURE(BM_NodRead, span##_gcz, "gcz", spanValue)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(BM_NodRead, span##_wia_lzma2, "wia_lzma2", spanValue)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_NodRead, span##_rvz_zstd, "rvz_zstd", spanValue)->Unit(benchmark::kMillisecond);
VASK_NOD_READS(image, Span::Image)
VASK_NOD_READS(files, Span::Files)
VASK_NOD_READS(padding, Span::Padding)

// Baseline: the plain file with pread, no nod in between.
void BM_PlainPread(benchmark::State& state) {
  const Corpus& c = corpus();
  const int fd = open(c.path("plain").c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("open");
    return;
  }
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    uint64_t total = 0;
    for (ssize_t got; (got = pread(fd, buffer.data(), buffer.size(), off_t(total))) > 0;) total += uint64_t(got);
    benchmark::DoNotOptimize(buffer.data());
    if (total != c.size) {
      state.SkipWithError("short read");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.size));
  close(fd);
}
BENCHMARK(BM_PlainPread)->Unit(benchmark::kMillisecond);

// Baseline: the decompression alone, one core, chunk by chunk as RVZ stores them.
void BM_ZstdDecompress(benchmark::State& state) {
  const Corpus& c = corpus();
  std::vector<uint8_t> out(kRvzChunk);
  for (auto _ : state) {
    uint64_t total = 0;
    for (const Bytes& chunk : c.zstd_chunks) {
      const size_t got = ZSTD_decompress(out.data(), out.size(), chunk.data(), chunk.size());
      if (ZSTD_isError(got)) {
        state.SkipWithError(ZSTD_getErrorName(got));
        return;
      }
      total += got;
    }
    benchmark::DoNotOptimize(out.data());
    if (total != c.size) {
      state.SkipWithError("short output");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.size));
}
BENCHMARK(BM_ZstdDecompress)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
