// Texture packs: what the FIFO thread pays for a cached lookup and a texture's key, what
// start-up pays for a pack folder, and what a worker pays for a PNG against libpng alone.
#include <benchmark/benchmark.h>
#include <png.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gfx/png_io.hpp"
#include "doredo/gfx/texture_replacement.hpp"
#include "support/png_test_writer.h"
#include "support/temp_folder.h"

namespace {

// The lookup's goal is a multiple of the calibration's step in the same run (11.8 ns in
// the sitting the goals were set from): at most 100 ns there, 8.5 steps, in order and
// striding alike. The
// parse's is libpng's own time on the same bytes. Both on the processor clock, which a
// shared host's other work does not fill.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"BM_CachedSourceLookup/0", "cpu"},
     .at_most = 8.5,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .scale = 1e9},
    {.figure = {"BM_CachedSourceLookup/1", "cpu"},
     .at_most = 8.5,
     .of = {"BM_Calibration", "step_time"},
     .unit = "ns",
     .scale = 1e9},
    {.figure = {"BM_SourceKey/rgba8_256", "vs_xxh64"},
     .at_least = 1,
     .unit = "x XXH64's speed",
     .beside = {{"BM_Xxh64Reference/rgba8_256", "bytes_per_second", "bytes/s"}}},
    {.figure = {"BM_SourceKey/c8_512", "vs_xxh64"},
     .at_least = 1,
     .unit = "x XXH64's speed",
     .beside = {{"BM_Xxh64Reference/c8_512", "bytes_per_second", "bytes/s"}}},
    {.figure = {"BM_ParsePng", "cpu"}, .at_most = 1.1, .of = {"BM_PlainLibpng", "cpu"}, .unit = "ms"},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_walks("BM_LoadFolder", 42),
});

using namespace doredo::texture;
namespace tr = doredo::gfx::texture_replacement;

void quiet() { doredo::g_config.logLevel = LOG_FATAL; }

GXTexObj_ object(const void* data, uint32_t w, uint32_t h, uint32_t format) {
  GXTexObj_ obj{};
  obj.image0 = 0xFFFFFFFFu;
  obj.data = data;
  obj.mWidth = w;
  obj.mHeight = h;
  obj.mFormat = format;
  return obj;
}

// Arg 0: the same texture each time (a texture drawn every frame, its records in the
// processor's caches); arg 1: a stride through all 20,000 keys.
void BM_CachedSourceLookup(benchmark::State& state) {
  quiet();
  static const std::vector<uint8_t> texels(16 * 16 * 4, 1);
  RawTextureReplacement raw;
  raw.bytes = texels;
  raw.width = raw.height = 16;
  raw.mipCount = 1;
  raw.gxFormat = 0x46;
  // The caller has the key in hand (it has just hashed the texture): it is made here from
  // its number rather than read from a table that would cost a miss of its own.
  constexpr uint32_t kKeys = 20000;
  auto key = [](uint32_t i) { return TextureSourceKey{0x9E3779B97F4A7C15ull * (i + 1), 0, 16, 16, 6, false}; };
  for (uint32_t i = 0; i < kKeys; ++i) register_replacement(key(i), raw, {});
  const GXTexObj_ obj = object(texels.data(), 16, 16, 6);
  for (uint32_t i = 0; i < kKeys; ++i) tr::find_source_replacement(obj, key(i));  // cache them all
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tr::find_source_replacement(obj, key(i)));
    if (state.range(0) != 0) i = (i + 7919) % kKeys;
  }
  tr::shutdown();
}
BENCHMARK(BM_CachedSourceLookup)->Arg(0)->Arg(1)->UseRealTime()->MeasureProcessCPUTime();

// The fastest of a few rounds of `calls` calls, in nanoseconds per call.
template <typename F>
double fastest_call(F&& f, int calls) {
  double best = 1e30;
  for (int round = 0; round < 15; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(f());
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return best / calls;
}

// The key of a texture as the upload path takes it (goal: at least libxxhash's XXH64 speed
// on the same texels). Beside the row, `vs_xxh64` is XXH64's time over the key's, the two
// timed by turns in the same run, so that a slow host moves both alike.
void BM_SourceKey(benchmark::State& state, uint32_t side, uint32_t format, uint32_t bytesPerTexel) {
  std::vector<uint8_t> texels(size_t{side} * side * bytesPerTexel);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 131 + (i >> 9));
  std::vector<uint8_t> palette(512, 3);
  const GXTexObj_ obj = object(texels.data(), side, side, format);
  if (texture_base_level_size(obj) != texels.size()) {
    state.SkipWithError("the key does not hash the texels the reference does");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(build_source_key_with_tlut(obj, palette));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texels.size()));
  double key = 0, xxh = 0;
  for (int turn = 0; turn < 3; ++turn) {
    key += fastest_call([&] { return build_source_key_with_tlut(obj, palette).textureHash; }, 40);
    xxh += fastest_call([&] { return XXH64(texels.data(), texels.size(), 0); }, 40);
  }
  state.counters["vs_xxh64"] = xxh / key;
}
BENCHMARK_CAPTURE(BM_SourceKey, rgba8_256, 256, 6, 4);
BENCHMARK_CAPTURE(BM_SourceKey, c8_512, 512, 9, 1);

// The reference for the key (goal: at least its speed): libxxhash's XXH64 alone on the
// same bytes.
void BM_Xxh64Reference(benchmark::State& state, uint32_t side, uint32_t bytesPerTexel) {
  std::vector<uint8_t> texels(size_t{side} * side * bytesPerTexel);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 131 + (i >> 9));
  for (auto _ : state) benchmark::DoNotOptimize(XXH64(texels.data(), texels.size(), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texels.size()));
}
BENCHMARK_CAPTURE(BM_Xxh64Reference, rgba8_256, 256, 4);
BENCHMARK_CAPTURE(BM_Xxh64Reference, c8_512, 512, 1);

void BM_LoadFolder(benchmark::State& state) {
  quiet();
  vask_test::TempFolder folder("texture-pack-bench-pack");
  for (int f = 0; f < 10; ++f) {
    const std::filesystem::path dir = std::filesystem::path(folder.path()) / fmt::format("folder{}", f);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 1000; ++i) std::ofstream(dir / fmt::format("tex1_64x64_{:016x}_6.png", f * 1000 + i + 1));
  }
  for (auto _ : state) {
    const ReplacementGroup group = load_replacement_directory(folder.path(), {});
    if (group.registrations.size() != 10000) state.SkipWithError("not every name was registered");
    state.PauseTiming();
    clear_replacements();
    state.ResumeTiming();
  }
  tr::shutdown();
}
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& picture() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> rgba(size_t{1024} * 1024 * 4);
    uint32_t x = 12345;
    for (size_t i = 0; i < rgba.size(); ++i) {
      x = x * 1103515245u + 12345u;
      rgba[i] = uint8_t((i / 4 % 1024) + (x >> 28));  // gradients with noise: a picture, not white noise
    }
    return vask_test::write_rgba_png(1024, 1024, rgba);
  }();
  return bytes;
}

void BM_ParsePng(benchmark::State& state) {
  quiet();
  const std::vector<uint8_t>& bytes = picture();
  for (auto _ : state) benchmark::DoNotOptimize(doredo::gfx::png::parse_png_bytes(bytes));
}
BENCHMARK(BM_ParsePng)->Unit(benchmark::kMillisecond);

struct Cursor {
  const uint8_t* data;
  size_t size, at;
};
void read_cb(png_structp png, png_bytep out, png_size_t n) {
  auto* c = static_cast<Cursor*>(png_get_io_ptr(png));
  if (n > c->size - c->at) png_error(png, "short");
  std::memcpy(out, c->data + c->at, n);
  c->at += n;
}

// libpng alone, asked for the same 8-bit RGBA.
bool plain_libpng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* pixels, std::vector<png_bytep>* rows) {
  Cursor cursor{bytes.data(), bytes.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &cursor, read_cb);
  png_read_info(png, info);
  png_set_strip_16(png);
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  pixels->resize(size_t{w} * h * 4);
  rows->resize(h);
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = pixels->data() + size_t{y} * w * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void BM_PlainLibpng(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = picture();
  for (auto _ : state) {
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    benchmark::DoNotOptimize(plain_libpng(bytes, &pixels, &rows));
  }
}
BENCHMARK(BM_PlainLibpng)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
