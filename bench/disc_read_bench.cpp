// Reading a whole disc image end to end through each container nod reads, in 1 MiB
// pieces, against two baselines: plain pread of the same bytes, and one core running
// ZSTD_decompress over the data cut in the RVZ chunk size.
//
// The 256 MiB image is synthetic and mostly filled with data that is neither zeros nor
// disc padding (text, noise and tables in turns), so that the compressed containers do
// real work. It is built and written once per run into a temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "nod.h"
#include "support/disc_image_fixture.h"

namespace {

using nodtest::Bytes;

constexpr uint64_t kImageSize = 256ull << 20;
constexpr size_t kPiece = 1u << 20;
constexpr uint32_t kRvzChunk = 0x20000;
constexpr uint32_t kWiaChunk = 0x200000;  // the smallest chunk WIA allows

// Blocks of 64 KiB in turn: text lines, noise, little tables of counters.
Bytes mixed_data(size_t size) {
  static const char* const kWords[] = {"the", "disc", "of", "creature", "battle", "item", "menu", "colosseum",
                                       "shadow", "snag", "machine", "trainer", "room", "script", "0x8027A500",
                                       "level", "move", "heal", "ball", "purify"};
  Bytes out(size);
  uint32_t x = 0x9E3779B9u;
  auto next = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  constexpr size_t kBlock = 0x10000;
  for (size_t at = 0, block = 0; at < size; at += kBlock, ++block) {
    const size_t end = std::min(size, at + kBlock);
    switch (block % 10) {
      case 0: case 1: case 2: case 3: {  // text
        size_t i = at;
        while (i < end) {
          const char* w = kWords[next() % 20];
          for (const char* c = w; *c != '\0' && i < end; ++c) out[i++] = uint8_t(*c);
          if (i < end) out[i++] = (next() % 9 == 0) ? '\n' : ' ';
        }
        break;
      }
      case 4: case 5: case 6:  // noise
        for (size_t i = at; i < end; ++i) out[i] = uint8_t(next() >> 11);
        break;
      default:  // big-endian records of counters with small changes
        for (size_t i = at, n = 0; i + 8 <= end; i += 8, ++n) {
          nodtest::wr_be32(&out[i], uint32_t(0x80300000u + 12 * n));
          nodtest::wr_be32(&out[i + 4], uint32_t(n * 3 + (next() & 7)));
        }
        break;
    }
  }
  return out;
}

struct Corpus {
  std::string dir;
  std::vector<std::pair<std::string, std::string>> files;  // (container, path)
  std::vector<Bytes> zstd_chunks;
  uint64_t size = kImageSize;

  Corpus() {
    char tmpl[] = "/tmp/vask_disc_bench_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      perror("mkdtemp");
      exit(1);
    }
    dir = tmpl;

    nodtest::ImageOptions opt;
    opt.size = kImageSize;
    opt.padding = false;
    nodtest::Image img = nodtest::build_image(opt);
    // Everything between the fixture's files and the last sector's file is filled.
    const uint64_t fill_from = 0x300000, fill_to = kImageSize - 0x8000;
    img.extents[fill_from] = mixed_data(size_t(fill_to - fill_from));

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
    std::printf("%-9s %10zu bytes (%.1f%% of the image)\n", name, data.size(), 100.0 * double(data.size()) / kImageSize);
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

// Through nod: the disc handle's bytes, start to end, 1 MiB at a time.
void BM_NodRead(benchmark::State& state, const char* container) {
  const Corpus& c = corpus();
  NodHandle* disc = nullptr;
  if (nod_disc_open(c.path(container).c_str(), nullptr, &disc) != NOD_RESULT_OK) {
    state.SkipWithError(nod_error_message());
    return;
  }
  std::vector<uint8_t> buffer(kPiece);
  for (auto _ : state) {
    if (nod_seek(disc, 0, 0) != 0) {
      state.SkipWithError("seek");
      break;
    }
    uint64_t total = 0;
    // CISO stores no size and reports the console's full disc: read the image's bytes.
    while (total < c.size) {
      const int64_t got = nod_read(disc, buffer.data(), size_t(std::min<uint64_t>(buffer.size(), c.size - total)));
      if (got <= 0) break;
      total += uint64_t(got);
    }
    benchmark::DoNotOptimize(buffer.data());
    if (total != c.size) {
      state.SkipWithError("short read");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations() * c.size));
  nod_free(disc);
}
BENCHMARK_CAPTURE(BM_NodRead, plain, "plain")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodRead, ciso, "ciso")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodRead, gcz, "gcz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodRead, wia_lzma2, "wia_lzma2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NodRead, rvz_zstd, "rvz_zstd")->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
