// A start of the pipeline cache with a device: the stored GX configurations are loaded
// and every pipeline is built on the worker thread, shader generation and the device's
// pipeline creation included, until none is queued. Cold: configurations the device has
// never compiled (a new set each start, so Dawn's blob cache cannot answer); warm: the
// same set a previous start built, so Dawn's blob cache answers every pipeline's lookups
// (`cached` counts its entries when the start begins; the row stops when it holds fewer
// than the pipelines). The device is the CPU Vulkan driver, whose compiler is far slower
// than a graphics card's: the figures bound what a machine without a graphics card meets,
// and the share of generation in them. On this driver the warm start costs what the cold
// one does: what Dawn's cache gives back (the translated shaders and the driver's pipeline
// cache data) still leaves the driver compiling every pipeline's shaders to machine code,
// which is nearly all of a pipeline's time, so the warm row measures a start whose device
// cache answered and the driver compiled again, and says so in its label.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL_hints.h>
#include <sqlite3.h>

#include "bench_run.h"
#include "doredo/config.h"
#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/gx_backend.hpp"
#include "doredo/gfx/pipeline_cache.hpp"
#include "doredo/gx/pipeline.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"
#include "doredo/window.hpp"
#include "support/gx_configs.h"

namespace {

// The host's speed in the same run, the reference of this file's goals.
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();

[[maybe_unused]] const bool kGoals = vask_bench::goals({
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"BM_StartAndBuildPipelines/0"}, .at_most = 8700, .of = {"BM_Calibration"}, .unit = "us"},
    {.figure = {"BM_StartAndBuildPipelines/1"}, .at_most = 7300, .of = {"BM_Calibration"}, .unit = "us"},
});

using namespace doredo::gfx;
namespace gx = doredo::gx;

// Configurations per start: of the order a room's first visit brings (a tenth in a brief
// run).
const int kConfigs = vask_bench::sized(120, 12);

struct Folder {
  explicit Folder(const char* stem) {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / (stem + std::to_string(random()));
    std::filesystem::create_directories(path);
    text = path.string();
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
  std::string text;
};

// The device, once per process, with Dawn's blob cache in its own folder.
bool start_device() {
  static Folder dawnCache("velmaris-pstart-dawn-");
  static const bool ok = [] {
    doredo::g_config = DoredoConfig{};
    doredo::g_config.msaa = 1;
    doredo::g_config.logLevel = LOG_ERROR;
    doredo::g_config.windowWidth = 640;
    doredo::g_config.windowHeight = 480;
    doredo::g_config.cachePath = dawnCache.text.c_str();
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    if (!doredo::window::initialize() || !doredo::window::create_window(BACKEND_VULKAN)) return false;
    if (!doredo::webgpu::initialize(BACKEND_VULKAN, true)) return false;
    gx::initialize();
    install_gx_backend();
    return true;
  }();
  return ok;
}

// The GX configurations of set `n`: valid for the generator and the check alike.
std::vector<std::vector<uint8_t>> config_set(uint32_t n) {
  std::vector<std::vector<uint8_t>> records;
  for (const gx::PipelineConfig& c : gx_configs::random_configs(0x5eed + n, kConfigs)) {
    const auto bytes = config_bytes(c);
    if (!check_pipeline_config(ShaderType::GX, bytes).empty()) continue;
    records.emplace_back(bytes.begin(), bytes.end());
  }
  return records;
}

// Stores `records` in the pipeline database of `folder`, as a previous run would have.
void store(const Folder& folder, const std::vector<std::vector<uint8_t>>& records) {
  doredo::g_config.cachePath = folder.text.c_str();
  initialize_pipeline_cache();
  uint32_t frame = 0;
  for (const auto& record : records) remember_pipeline_config(ShaderType::GX, record, frame++, true);
  shutdown_pipeline_cache();
}

// The entries Dawn's blob cache holds in `folder` (-1 when it cannot be read).
int64_t cached_entries(const Folder& folder) {
  int64_t n = -1;
  sqlite3* db = nullptr;
  const std::string path = (folder.path / "dawn_cache.db").string();
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM cache", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
      n = sqlite3_column_int64(count, 0);
    }
    sqlite3_finalize(count);
  }
  sqlite3_close(db);
  return n;
}

// Starts the cache over `folder` and waits until nothing is queued; the pipelines built.
uint32_t start_and_build(const Folder& folder) {
  doredo::g_config.cachePath = folder.text.c_str();
  const uint32_t before = pipeline_counts().created;
  initialize_pipeline_cache();
  while (pipeline_counts().queued != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const uint32_t built = pipeline_counts().created - before;
  shutdown_pipeline_cache();
  return built;
}

void BM_StartAndBuildPipelines(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  if (!start_device()) {
    state.SkipWithError("no Vulkan device");
    return;
  }
  static uint32_t nextSet = 0;
  uint64_t pipelines = 0;
  int64_t cached = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    // Dawn's blob cache opens in the folder the start names: this start's, not the one an
    // earlier start (or the device's own start-up) opened it in.
    doredo::webgpu::cache_shutdown();
    Folder folder("velmaris-pstart-");
    const std::vector<std::vector<uint8_t>> set = config_set(nextSet++);
    store(folder, set);
    if (warm) {
      start_and_build(folder);  // the previous run, which compiled them
      const int64_t entries = cached_entries(folder);
      if (entries < int64_t(set.size())) {
        state.SkipWithError("Dawn's cache holds fewer entries than the set's pipelines: no warm start");
        return;
      }
      cached += entries;
    }
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    pipelines += start_and_build(folder);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    doredo::webgpu::cache_shutdown();  // Dawn's blob cache lives in the folder that goes
    state.ResumeTiming();
  }
  state.counters["pipelines"] = static_cast<double>(pipelines) / static_cast<double>(state.iterations());
  state.counters["ms_per_pipeline"] = pipelines != 0 ? seconds * 1000.0 / static_cast<double>(pipelines) : 0.0;
  state.counters["cached"] = static_cast<double>(cached) / static_cast<double>(state.iterations());
  state.SetLabel(warm ? "warm: Dawn's cache answers, the driver compiles again" : "cold: never compiled");
}
BENCHMARK(BM_StartAndBuildPipelines)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(vask_bench::iterations(3))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int code = vask_bench::run(argc, argv);
  if (doredo::gx::initialized()) {
    uninstall_gx_backend();
    gx::shutdown();
    doredo::webgpu::shutdown();
    doredo::window::shutdown();
  }
  return code;
}
