// Pipeline-cache lookups of built pipelines, and a start of the pipeline database holding
// a few thousand configurations: cold (merged from the shipped seed into an empty cache)
// and warm (already in the cache). Builds use a create function that makes nothing: the
// database alone. pipeline_start_bench measures starts that build every pipeline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "gpu_internal.hpp"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    vask_bench::at_most_steps("BM_FindBuiltPipeline", 31),
    vask_bench::at_most_steps("BM_GetPipeline", 1.5),
    vask_bench::at_most_walks("BM_StartPipelineDatabase/0", 170),
    vask_bench::at_most_walks("BM_StartPipelineDatabase/1", 29),
});

using namespace doredo::gfx;

constexpr int kRows = 3000;

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
}

// A valid GX record; `n` varies the vertex stride and the alpha references.
std::vector<uint8_t> gx_record(uint32_t n) {
  std::vector<uint8_t> r(GXPipelineConfigSize, 0);
  put32(r, 0, GXPipelineConfigVersion);
  put32(r, 4, 1);
  r[9] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < 26; ++i) {
    r[12 + i * 8 + 1] = 0xFF;
    r[12 + i * 8 + 2] = 0xFF;
    r[12 + i * 8 + 6] = 1;
  }
  for (size_t t = 0; t < 4; ++t) {
    for (size_t c = 0; c < 4; ++c) {
      put32(r, 8 + 212 + t * 16 + c * 4, static_cast<uint32_t>(c));
    }
  }
  for (size_t i = 0; i < 16; ++i) {
    const size_t at = 8 + 276 + i * 132;
    for (size_t a = 0; a < 4; ++a) {
      put32(r, at + a * 4, 15);
      put32(r, at + 16 + a * 4, 7);
    }
    r[at + 48] = 1;
    r[at + 68] = 1;
    put32(r, at + 80, 0xFF);
    put32(r, at + 84, 0xFF);
    put32(r, at + 88, 0xFF);
  }
  for (size_t i = 0; i < 4; ++i) {
    put32(r, 8 + 2392 + i * 20 + 12, 2);
  }
  for (size_t i = 0; i < 8; ++i) {
    const size_t at = 8 + 2472 + i * 20;
    put32(r, at, 1);
    put32(r, at + 4, 21);
    put32(r, at + 8, 60);
    put32(r, at + 12, 125);
  }
  put32(r, 8 + 2632, 7);
  put32(r, 8 + 2632 + 4, n & 0xFF);
  put32(r, 8 + 2632 + 12, 7);
  put32(r, 8 + 2632 + 16, (n >> 8) & 0xFF);
  put32(r, 2752, 0xFFFFFFFF);
  return r;
}

struct Folder {
  Folder() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("velmaris-pcbench-" + std::to_string(random()));
    std::filesystem::create_directories(path);
    text = path.string();
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
  std::string text;
};

void write_seed(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.string().c_str(), &db);
  sqlite3_exec(db,
               "CREATE TABLE doredo_schema(value INTEGER); INSERT INTO doredo_schema VALUES (1);"
               "CREATE TABLE pipeline_cache (type INTEGER NOT NULL, hash INTEGER NOT NULL, config_version INTEGER "
               "NOT NULL, config_size INTEGER NOT NULL, config BLOB NOT NULL, first_frame_used INTEGER NOT NULL, "
               "PRIMARY KEY (type, hash)); BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO pipeline_cache VALUES (1, ?, 13, 2772, ?, ?)", -1, &stmt, nullptr);
  for (int i = 0; i < kRows; ++i) {
    const std::vector<uint8_t> record = gx_record(static_cast<uint32_t>(i));
    sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(pipeline_cache_key(ShaderType::GX, record)));
    sqlite3_bind_blob(stmt, 2, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 3, i);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void setup_module(const Folder& folder) {
  doredo::g_config = DoredoConfig{};
  doredo::g_config.logLevel = LOG_ERROR;
  doredo::g_config.cachePath = folder.text.c_str();
  doredo::g_config.resourcesPath = folder.text.c_str();
  doredo::webgpu::g_backendType = WGPUBackendType_WebGPU;  // no worker thread
  doredo::webgpu::g_graphicsConfig.msaaSamples = 1;
  g_frameIndex = 0;
  set_pipeline_create_function(ShaderType::GX,
                               [](std::span<const uint8_t>, const RenderTargetLayout&) { return CompiledPipeline{}; });
}

void BM_FindBuiltPipeline(benchmark::State& state) {
  Folder folder;
  setup_module(folder);
  initialize_pipeline_cache();
  std::vector<std::vector<uint8_t>> records;
  for (uint32_t i = 0; i < 64; ++i) {
    records.push_back(gx_record(i));
  }
  const RenderTargetLayout layout = scene_render_target_layout();
  for (const auto& record : records) {
    find_pipeline(ShaderType::GX, record, layout, true);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_pipeline(ShaderType::GX, records[i++ & 63], layout, false));
  }
  shutdown_pipeline_cache();
  doredo::webgpu::cache_shutdown();
}
BENCHMARK(BM_FindBuiltPipeline);

void BM_GetPipeline(benchmark::State& state) {
  Folder folder;
  setup_module(folder);
  initialize_pipeline_cache();
  const RenderTargetLayout layout = scene_render_target_layout();
  const PipelineRef id = find_pipeline(ShaderType::GX, gx_record(1), layout, true);
  CompiledPipeline pipeline;
  for (auto _ : state) {
    benchmark::DoNotOptimize(get_pipeline(id, pipeline));
  }
  shutdown_pipeline_cache();
  doredo::webgpu::cache_shutdown();
}
BENCHMARK(BM_GetPipeline);

// One start and stop of the module with 3000 stored GX configurations.
void BM_StartPipelineDatabase(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Folder folder;
    write_seed(folder.path / "initial_pipeline_cache.db");
    setup_module(folder);
    if (warm) {
      // A previous run merged the seed; this one finds the rows in its own cache.
      initialize_pipeline_cache();
      shutdown_pipeline_cache();
      std::filesystem::remove(folder.path / "initial_pipeline_cache.db");
    }
    state.ResumeTiming();
    initialize_pipeline_cache();
    shutdown_pipeline_cache();
    state.PauseTiming();
    doredo::webgpu::cache_shutdown();
    state.ResumeTiming();
  }
  state.SetLabel(warm ? "warm: rows in the cache" : "cold: merged from the seed");
}
BENCHMARK(BM_StartPipelineDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

VASK_BENCH_MAIN()
