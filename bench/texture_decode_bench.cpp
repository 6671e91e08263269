// GX texture decoding on one core: every console format at 512 x 512 from random bytes and
// the CPU palette expansion, in texels and output bytes per second, each with its ratio to
// a memcpy of the same output; then the texture cache's fast path for eight unchanged maps
// and a 256 x 256 CMPR miss (hash, decode, queued upload). Run it from a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "bench_run.h"
#include "doredo/gfx/texture.hpp"
#include "doredo/gfx/texture_convert.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/gx/texture.hpp"
#include "pelorin/gx_enum.h"
#include "pelorin/gx_struct.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_Decode/0", "MB_s"}, .at_least = 0.15, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/1", "MB_s"}, .at_least = 0.17, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/2", "MB_s"}, .at_least = 0.058, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/3", "MB_s"}, .at_least = 0.1, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/4", "MB_s"}, .at_least = 0.1, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/5", "MB_s"}, .at_least = 0.1, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/6", "MB_s"}, .at_least = 0.073, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/8", "MB_s"}, .at_least = 0.13, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/9", "MB_s"}, .at_least = 0.14, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/10", "MB_s"}, .at_least = 0.075, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/14", "MB_s"}, .at_least = 0.067, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/65", "MB_s"}, .at_least = 0.29, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/67", "MB_s"}, .at_least = 0.14, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_Decode/78", "MB_s"}, .at_least = 0.065, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_PaletteExpansion/8", "MB_s"}, .at_least = 0.11, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_PaletteExpansion/9", "MB_s"}, .at_least = 0.12, .of = {"BM_Memcpy", "MB_s"}},
    {.figure = {"BM_PaletteExpansion/10", "MB_s"}, .at_least = 0.1, .of = {"BM_Memcpy", "MB_s"}},
    vask_bench::at_most_steps("BM_FastPathEightMaps", 6.8),
    vask_bench::at_most_steps("BM_CmprMiss", 280),
});

using namespace doredo;

constexpr uint32_t kSide = 512;

std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Bytes per second of a memcpy of `size` bytes (taken once, over a second of copies).
double memcpy_rate(size_t size) {
  std::vector<uint8_t> from(size, 1), to(size);
  const auto start = std::chrono::steady_clock::now();
  uint64_t copies = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
    for (int i = 0; i < 16; ++i, ++copies) {
      std::memcpy(to.data(), from.data(), size);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return static_cast<double>(copies) * static_cast<double>(size) / seconds;
}

// Taken once per output size (RGBA8 and the 16-bit index textures differ).
double memcpy_rate_of(size_t size) {
  static std::map<size_t, double> rates;
  auto it = rates.find(size);
  if (it == rates.end()) it = rates.emplace(size, memcpy_rate(size)).first;
  return it->second;
}

double rgba_memcpy_rate() { return memcpy_rate_of(size_t{kSide} * kSide * 4); }

// Plain figures over the loop's wall time: millions of texels and megabytes of output per
// second, and that output rate as a fraction of a memcpy of the same output.
void report(benchmark::State& state, size_t outputBytes, double seconds) {
  const double iterations = static_cast<double>(state.iterations());
  const double texels = static_cast<double>(kSide) * kSide * iterations;
  const double bytes = static_cast<double>(outputBytes) * iterations;
  state.counters["Mtexel_s"] = texels / seconds / 1e6;
  state.counters["MB_s"] = bytes / seconds / 1e6;
  state.counters["vs_memcpy"] = bytes / seconds / memcpy_rate_of(outputBytes);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Memcpy(benchmark::State& state) {
  const size_t size = size_t{kSide} * kSide * 4;
  std::vector<uint8_t> from(size, 1), to(size);
  rgba_memcpy_rate();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  report(state, size, since(start));
}
BENCHMARK(BM_Memcpy);

void BM_Decode(benchmark::State& state) {
  const auto format = static_cast<uint32_t>(state.range(0));
  const std::vector<uint8_t> src = random_bytes(gfx::gx_source_size(format, kSide, kSide, 1), format + 1);
  const gfx::TextureCaps caps{false, false};  // the PC formats widened, BC1 decoded
  size_t outputBytes = 0;
  memcpy_rate_of(gfx::convert_texture(format, kSide, kSide, 1, src, caps).data.size());  // outside the timing
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gfx::ConvertedTexture out = gfx::convert_texture(format, kSide, kSide, 1, src, caps);
    outputBytes = out.data.size();
    benchmark::DoNotOptimize(out.data.data());
  }
  const double seconds = since(start);
  state.SetLabel(gfx::gx_format_name(format));
  report(state, outputBytes, seconds);
}
BENCHMARK(BM_Decode)
    ->Arg(GX_TF_I4)
    ->Arg(GX_TF_I8)
    ->Arg(GX_TF_IA4)
    ->Arg(GX_TF_IA8)
    ->Arg(GX_TF_RGB565)
    ->Arg(GX_TF_RGB5A3)
    ->Arg(GX_TF_RGBA8)
    ->Arg(GX_TF_C4)
    ->Arg(GX_TF_C8)
    ->Arg(GX_TF_C14X2)
    ->Arg(GX_TF_CMPR)
    ->Arg(GX_TF_R8_PC)
    ->Arg(GX_TF_RG8_PC)
    ->Arg(GX_TF_BC1_PC);

void BM_PaletteExpansion(benchmark::State& state) {
  const auto format = static_cast<uint32_t>(state.range(0));
  const std::vector<uint8_t> src = random_bytes(gfx::gx_source_size(format, kSide, kSide, 1), 7);
  const uint16_t entries = format == GX_TF_C4 ? 16 : format == GX_TF_C8 ? 256 : 16384;
  const std::vector<uint8_t> tlut = random_bytes(size_t{entries} * 2, 8);
  size_t outputBytes = 0;
  rgba_memcpy_rate();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gfx::ConvertedTexture out = gfx::convert_texture_palette(format, kSide, kSide, 1, src, GX_TL_RGB5A3, entries, tlut);
    outputBytes = out.data.size();
    benchmark::DoNotOptimize(out.data.data());
  }
  const double seconds = since(start);
  state.SetLabel(gfx::gx_format_name(format) + " through RGB5A3");
  report(state, outputBytes, seconds);
}
BENCHMARK(BM_PaletteExpansion)->Arg(GX_TF_C4)->Arg(GX_TF_C8)->Arg(GX_TF_C14X2);

// ---- The texture cache (no device: textures are records, uploads go to a staging copy) ----

std::vector<uint8_t> g_staging(size_t{8} << 20);
size_t g_stagingUsed = 0;
// Rows padded to 256 bytes into a staging buffer, as the frame's upload queue copies them.
void stage_upload(const uint8_t* data, uint32_t bytesPerRow, uint32_t rows, const gfx::TexelCopyTexture&,
                  WGPUExtent3D) {
  const uint32_t pitch = (bytesPerRow + 255) / 256 * 256;
  if (g_stagingUsed + size_t{pitch} * rows > g_staging.size()) g_stagingUsed = 0;
  for (uint32_t row = 0; row < rows; ++row) {
    std::memcpy(&g_staging[g_stagingUsed + size_t{row} * pitch], data + size_t{row} * bytesPerRow, bytesPerRow);
  }
  g_stagingUsed += size_t{pitch} * rows;
}

GXTexObj_ texture_object(const void* data, uint32_t side, uint32_t format, uint32_t id) {
  GXTexObj_ obj = gx::unloaded_tex_obj();
  obj.mode0 = 0x90;
  obj.data = data;
  obj.mWidth = side;
  obj.mHeight = side;
  obj.mFormat = format;
  obj.texObjId = id;
  obj.texDataVersion = 1;
  obj.flags = GX_TEXOBJ_FLAG_DIRECT;
  return obj;
}

void BM_FastPathEightMaps(benchmark::State& state) {
  gfx::set_texture_upload_queue(stage_upload);
  gx::texture::shutdown();
  std::vector<std::vector<uint8_t>> texels;
  for (uint32_t map = 0; map < 8; ++map) {
    texels.push_back(random_bytes(gfx::gx_source_size(GX_TF_RGB565, 64, 64, 1), map));
    gx::g_gxState.loadedTextures[map] = texture_object(texels.back().data(), 64, GX_TF_RGB565, 100 + map);
  }
  const gx::DrawShaderInfo info{false, 0xFF, 0};
  gx::resolve_sampled_textures(info);  // the first resolution uploads; the rest are unchanged
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    gx::resolve_sampled_textures(info);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_map"] = since(start) * 1e9 / (8.0 * static_cast<double>(state.iterations()));
  gx::texture::shutdown();
  gfx::set_texture_upload_queue(nullptr);
}
BENCHMARK(BM_FastPathEightMaps);

void BM_CmprMiss(benchmark::State& state) {
  gfx::set_texture_upload_queue(stage_upload);
  gx::texture::shutdown();
  constexpr uint32_t kMissSide = 256;
  std::vector<uint8_t> texels = random_bytes(gfx::gx_source_size(GX_TF_CMPR, kMissSide, kMissSide, 1), 3);
  uint32_t id = 1;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // New bytes under a new identity: nothing cached can answer.
    std::memcpy(texels.data(), &id, sizeof id);
    const GXTexObj_ obj = texture_object(texels.data(), kMissSide, GX_TF_CMPR, id++);
    gfx::TextureHandle handle = gx::texture::resolve_static_texture(obj);
    benchmark::DoNotOptimize(handle.get());
  }
  state.counters["Mtexel_s"] =
      double{kMissSide} * kMissSide * static_cast<double>(state.iterations()) / since(start) / 1e6;
  gx::texture::shutdown();
  gfx::set_texture_upload_queue(nullptr);
}
BENCHMARK(BM_CmprMiss);

}  // namespace

VASK_BENCH_MAIN()
