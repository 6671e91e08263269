// Our share of a UI frame, apart from the driver's: the hub's page and the Settings window
// (its side panel over the hub) as the program ships them, each laid out by the presenter,
// painted by its own painter into the canvas and replayed on the UI renderer and the frame
// core on the device (the CPU Vulkan driver), a frame as the UI target records it.
// Rows `ui_frame_share/<page>/<apart>/0`, page 0 the hub and 1 the Settings panel over it:
// - apart 1, the goal's rows: our two threads (the recording thread, the benchmark's own,
//   and the render worker) on the first core the benchmark was given, and every other
//   thread of the process (the driver's rasteriser and queue, the device library's and the
//   window layer's) on the second, placed through /proc/self/task once the device is up and
//   again after the warm-up frames, which start threads of their own. On a graphics card
//   the rasteriser is no thread of this process; sharing our core, it runs between our
//   frames and empties the caches our next frame needs, so that our threads' time would
//   count the cache misses the driver causes, which a graphics card's driver does not.
// - apart 0: every thread on that first core, as a run pinned to one core has it: our
//   threads' time with those misses in it, kept to be quoted beside the other.
// Given one core only, both rows run as apart 0 and say so in `apart`.
// Per frame, as counters:
// - recording_us: the recording thread's processor time, from the frame core's begin to its
//   hand-over to the render worker (layout, paint, replay, the frame's recording);
// - worker_us: the render worker's processor time for the frame, its queue submission left
//   out (submit_us: where the device's back end and the driver record and take the frame);
// - share_us: the two together;
// - cpu_us: every thread's processor time, the driver's rasteriser included;
// - allocs: the heap allocations our code made in a frame (goal: 0 in the steady state),
//   and device_allocs the device library's own, told apart by who called operator new;
// - apart: 1 when the other threads ran on a core of their own, 0 when on ours; cores: how
//   many cores the benchmark was given; others: how many other threads were placed.
// Each of those frames begins after the device's end of the one before: on the CPU driver,
// 30-200 ms in which its rasteriser streamed the frame's pixels through the cache that all
// cores share, so that our code and data come from memory again, apart or not. A graphics
// card's rasteriser leaves that cache alone. So each timed frame is followed by another,
// begun as soon as the worker has taken the first (before the device's end of it, as frames
// follow each other where the device keeps up), whose share is counted apart:
// - share_next_us: on even iterations, begun straight away, the caches as the frame before
//   left them;
// - share_swept_us: on odd iterations, begun after the recording thread swept a buffer of
//   twice the core's L2 cache, so that the core's own caches hold none of our frame, as a
//   core that slept between two frames has them (a deep sleep state empties them).
// The row `ui_frame_share/1/1/1` (a third argument of 1; the others have 0) begins every
// second frame after the recording thread read a buffer of twice the last-level cache,
// which the cores share, instead: every cache empty of our frame, as the timed frame finds
// them after the CPU driver's rasteriser. Its share_emptied_us beside the goal's row's
// share_us and share_swept_us shows what of share_us is that emptied cache. It is a row of
// its own because the sweep, among the others' frames, slowed them too; its own share_us
// is no goal's figure for the same reason.
// The goal (goal's rows, apart 1): share_swept_us at most 0.25 ms, our share of a frame as a
// graphics card leaves the caches to a core that slept, with share_us (after the driver's
// frame) and the emptied row's share_emptied_us quoted beside it; and 0 allocations.
// The wall time is a frame's, to the GPU's end of its work: each iteration's two frames
// over two.
// With VASK_ALLOC_STACKS=N in the environment the benchmark prints, after each run, the N
// call stacks that made the most of our allocations in the timed frames (addr2line names
// their lines), so that what is left of the churn can be found.
// With VASK_PERF_CONTROL=<fifo> the benchmark writes "enable" to that fifo before its timed
// frames and "disable" after them, so that a `perf record -D -1 --control fifo:<fifo>`
// beside it samples those frames only, not the setting up around them.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "bench_run.h"
#include "bench_threads.h"
#include "doredo/gfx/frame.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/rmlui/render_interface.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "hub_internal.h"
#include "paint_hub.h"
#include "paint_settings.h"
#include "pc_host_memory.h"
#include "pc_paths.h"
#include "pc_ui_look.h"
#include "support/studio_view_bench_host.h"
#include "ui_bench_device.h"
#include "ui_canvas.h"
#include "ui_presenter.h"
#include "ui_window.h"

// ---- The allocation counter: every operator new of the process, counted while a frame is
// timed, by whether the device library (Dawn) called it.
namespace {

struct Range {
  uintptr_t lo = 0, hi = 0;
};
constexpr int kMaxRanges = 64;
Range g_deviceRanges[kMaxRanges];
std::atomic<int> g_deviceRangeCount{0};
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_ourAllocs{0}, g_deviceAllocs{0};

bool from_device(const void* caller) {
  const auto a = reinterpret_cast<uintptr_t>(caller);
  const int n = g_deviceRangeCount.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) {
    if (a >= g_deviceRanges[i].lo && a < g_deviceRanges[i].hi) return true;
  }
  return false;
}

// The executable segments of the loaded device library, found once it is loaded.
int note_device_library(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "webgpu") == nullptr) return 0;
  int n = g_deviceRangeCount.load();
  for (int i = 0; i < info->dlpi_phnum && n < kMaxRanges; ++i) {
    const ElfW(Phdr)& p = info->dlpi_phdr[i];
    if (p.p_type != PT_LOAD || (p.p_flags & PF_X) == 0) continue;
    g_deviceRanges[n].lo = info->dlpi_addr + p.p_vaddr;
    g_deviceRanges[n].hi = g_deviceRanges[n].lo + p.p_memsz;
    ++n;
  }
  g_deviceRangeCount.store(n, std::memory_order_release);
  return 0;
}

// ---- The allocating stacks, when asked for: a fixed table, so that noting a stack
// allocates nothing itself.
constexpr int kStackDepth = 20, kMaxStacks = 1024;
struct Stack {
  uint64_t hash = 0;
  int depth = 0;
  void* frames[kStackDepth] = {};
  uint64_t count = 0;
};
Stack g_stacks[kMaxStacks];
int g_stackCount = 0;
std::atomic_flag g_stackLock = ATOMIC_FLAG_INIT;
int g_stackReport = 0;  // how many stacks to print; 0: none are noted
thread_local bool t_inBacktrace = false;

// `caller` is the return address operator new was given: the stack is noted from the
// frame that holds it, the allocating function, whatever the counter's own frames above it
// (the compiler inlines some and turns operator new's call into a jump).
void note_stack(const void* caller) {
  if (t_inBacktrace) return;
  t_inBacktrace = true;
  constexpr int kOwnFrames = 4;
  void* frames[kStackDepth + kOwnFrames];
  const int depth = backtrace(frames, kStackDepth + kOwnFrames);
  int skip = 0;
  while (skip < depth && frames[skip] != caller) ++skip;
  if (skip == depth) skip = 0;  // not found (an unwinder that differs): every frame kept
  const int kept = std::min(depth - skip, kStackDepth);
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < kept; ++i) hash = (hash ^ reinterpret_cast<uintptr_t>(frames[skip + i])) * 1099511628211ull;
  while (g_stackLock.test_and_set(std::memory_order_acquire)) {
  }
  int at = 0;
  while (at < g_stackCount && g_stacks[at].hash != hash) ++at;
  if (at == g_stackCount && g_stackCount < kMaxStacks) {
    Stack& s = g_stacks[g_stackCount++];
    s.hash = hash;
    s.depth = kept;
    std::copy(frames + skip, frames + skip + kept, s.frames);
  }
  if (at < g_stackCount) ++g_stacks[at].count;
  g_stackLock.clear(std::memory_order_release);
  t_inBacktrace = false;
}

// Prints the most frequent stacks, their frames named by addr2line where it is installed.
void print_stacks(const char* name, double frames) {
  std::vector<Stack*> order;
  for (int i = 0; i < g_stackCount; ++i) order.push_back(&g_stacks[i]);
  std::sort(order.begin(), order.end(), [](const Stack* a, const Stack* b) { return a->count > b->count; });
  std::fprintf(stderr, "%s: %d allocating stacks\n", name, g_stackCount);
  for (int i = 0; i < std::min<int>(g_stackReport, int(order.size())); ++i) {
    const Stack& s = *order[size_t(i)];
    std::fprintf(stderr, "-- %.2f per frame\n", double(s.count) / frames);
    for (int f = 0; f < s.depth; ++f) {
      Dl_info info{};
      link_map* module = nullptr;
      const auto address = reinterpret_cast<uintptr_t>(s.frames[f]);
      if (dladdr1(s.frames[f], &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 ||
          info.dli_fname == nullptr || module == nullptr) {
        std::fprintf(stderr, "   %#lx\n", static_cast<unsigned long>(address));
        continue;
      }
      // The address in the file's own terms (a fixed-address program has no load bias); a
      // return address less one lies in the call.
      const auto offset = static_cast<unsigned long>(address - module->l_addr - 1);
      char hex[24];
      std::snprintf(hex, sizeof hex, "%#lx", offset);
      const std::string command =
          "addr2line -C -f -i -p -e '" + std::string(info.dli_fname) + "' " + hex + " 2>/dev/null";
      std::string line;
      if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) line += buffer;
        pclose(pipe);
      }
      if (line.empty() || line.starts_with("??")) line = std::string(info.dli_fname) + "+" + hex + "\n";
      std::fprintf(stderr, "   %s", line.c_str());
    }
  }
  g_stackCount = 0;
}

inline void count(const void* caller) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  const bool device = from_device(caller);
  (device ? g_deviceAllocs : g_ourAllocs).fetch_add(1, std::memory_order_relaxed);
  if (g_stackReport > 0 && !device) note_stack(caller);
}

void* allocate(size_t size, const void* caller) {
  count(caller);
  void* p = malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* allocate_aligned(size_t size, std::align_val_t align, const void* caller) {
  count(caller);
  const size_t a = std::max(size_t(align), sizeof(void*));
  void* p = aligned_alloc(a, (std::max<size_t>(size, 1) + a - 1) / a * a);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new[](size_t size) { return allocate(size, __builtin_return_address(0)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  count(__builtin_return_address(0));
  return malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  count(__builtin_return_address(0));
  return malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t align) {
  return allocate_aligned(size, align, __builtin_return_address(0));
}
void* operator new[](size_t size, std::align_val_t align) {
  return allocate_aligned(size, align, __builtin_return_address(0));
}
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { free(p); }

namespace {

namespace gfx = doredo::gfx;
namespace rml = doredo::rmlui;
using namespace doredo::webgpu;

// Our share with only our own core's caches emptied before the frame, on each page's
// goal's row, with the share after the driver's frame and the frame after every cache was
// emptied quoted beside it; and the steady frame's allocations. The share is a multiple of
// the calibration's processor time in the same run: within 250 us in the sitting the goals
// were set from, whose walk took 770 us (0.325 walks).
[[maybe_unused]] const bool kCalibrated = vask_bench::calibration();
[[maybe_unused]] const bool kGoals = vask_bench::goals({
    {.figure = {"ui_frame_share/0/1/0", "share_swept_us"},
     .at_most = 0.325,
     .of = {"BM_Calibration", "cpu"},
     .unit = "us",
     .beside = {{"ui_frame_share/0/1/0", "share_us"}}},
    {.figure = {"ui_frame_share/1/1/0", "share_swept_us"},
     .at_most = 0.325,
     .of = {"BM_Calibration", "cpu"},
     .unit = "us",
     .beside = {{"ui_frame_share/1/1/0", "share_us"}, {"ui_frame_share/1/1/1", "share_emptied_us"}}},
    {.figure = {"ui_frame_share/0/1/0", "allocs"}, .at_most = 0},
    {.figure = {"ui_frame_share/1/1/0", "allocs"}, .at_most = 0},
    // No goal was given for the rows below: each is held at half again what it measured
    // against the same run's reference when its goal was set, a guard against a slowdown.
    {.figure = {"ui_frame_share/0/0/0", "share_us"}, .at_most = 0.51, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_share/1/0/0", "share_us"}, .at_most = 0.94, .of = {"BM_Calibration", "cpu"}, .unit = "us"},
    {.figure = {"ui_frame_share/0/0/0", "allocs"}, .at_most = 0},
    {.figure = {"ui_frame_share/1/0/0", "allocs"}, .at_most = 0},
});

using ui_bench::clock_seconds;

// The program's window at its usual size; the page at the hub's fit of 1,600 x 960 dp.
constexpr int kWidth = 1280, kHeight = 768;
constexpr float kRatio = 0.8f;

// The render worker's processor clock and thread, read from the benchmark's thread; and
// what the worker spent in the queue submission of the frames so far.
clockid_t g_workerClock{};
pid_t g_workerThread = 0;
double g_submitSeconds = 0;

bool find_worker_clock() {
  bool ok = false;
  gfx::render_worker::enqueue_work([&ok] {
    ok = pthread_getcpuclockid(pthread_self(), &g_workerClock) == 0;
    g_workerThread = gettid();
  });
  gfx::synchronize();
  return ok;
}

// The cores the benchmark was given, read at its start.
vask_bench::Cores g_cores;

// Places every thread of the process: ours (the recording thread and the render worker) on
// our core, the others on theirs when `apart` and there is a second core, else on ours.
// The number of other threads placed.
int place_threads(bool apart) {
  const pid_t recording = gettid();
  return vask_bench::place_threads(
      g_cores, apart, [recording](pid_t thread) { return thread == recording || thread == g_workerThread; });
}

// Writes a byte in every line of a buffer of twice the core's L2 cache (as the system tells
// it at run time; 4 MiB when it does not), so that the core's own caches hold that buffer
// and nothing of the frame before.
void sweep_caches() {
  static std::vector<uint8_t> buffer = [] {
    const long l2 = sysconf(_SC_LEVEL2_CACHE_SIZE);
    return std::vector<uint8_t>(l2 > 0 ? size_t(l2) * 2 : size_t(4) << 20);
  }();
  for (size_t i = 0; i < buffer.size(); i += 64) buffer[i] = uint8_t(buffer[i] + 1);
  benchmark::DoNotOptimize(buffer.data());
  benchmark::ClobberMemory();
}

// Reads every line of a buffer of twice the last-level cache (64 MiB when the system does
// not tell its size), so that no cache holds anything of the frame before. Read, not
// written: written lines would still be going back to memory in the frames after.
void empty_shared_cache() {
  static std::vector<uint8_t> buffer = [] {
    const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return std::vector<uint8_t>(l3 > 0 ? size_t(l3) * 2 : size_t(64) << 20, 1);
  }();
  uint8_t sum = 0;
  for (size_t i = 0; i < buffer.size(); i += 64) sum = uint8_t(sum + buffer[i]);
  benchmark::DoNotOptimize(sum);
}

void submit(wgpu::CommandEncoder& encoder, std::vector<std::function<void()>> afterSubmit) {
  wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
  WGPUCommandBuffer handle = commands.Get();
  const double s0 = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
  api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  g_submitSeconds += clock_seconds(CLOCK_THREAD_CPUTIME_ID) - s0;
  gfx::after_present();
  for (auto& work : afterSubmit) work();
}

TextureWithSampler make_target() {
  return ui_bench::make_target(uint32_t(kWidth), uint32_t(kHeight),
                               WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst);
}

// The program's folders over the source tree's ui/, the hub's pictures and their
// providers, as the program makes them at start-up.
void use_program_folders() {
  static bool done = false;
  if (done) return;
  done = true;
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vask_ui_share_bench";
  std::filesystem::create_directories(root);
  setenv("VASK_ROOT", root.c_str(), 1);
  pc_paths_setup(VASK_SOURCE_DIR "/");
  hub::draw_pictures(kRatio);
  hub::register_picture_providers();
}

// Tells a waiting profiler to start or stop sampling, when one was named.
void perf_control(const char* command) {
  const char* fifo = getenv("VASK_PERF_CONTROL");
  if (fifo == nullptr || *fifo == 0) return;
  if (FILE* control = std::fopen(fifo, "w")) {
    std::fprintf(control, "%s\n", command);
    std::fclose(control);
  }
}

// Arguments: the page (0: the hub's page; 1: the Settings window's side panel over it), and
// whether the other threads run apart from ours (see the head comment).
void ui_frame_share(benchmark::State& state) {
  if (!ui_bench::start_device(uint32_t(kWidth), uint32_t(kHeight))) {
    state.SkipWithError("no WebGPU adapter");
    return;
  }
  if (g_deviceRangeCount.load() == 0) dl_iterate_phdr(note_device_library, nullptr);
  if (!find_worker_clock()) {
    state.SkipWithError("the render worker's clock could not be read");
    return;
  }
  use_program_folders();
  if (const char* stacks = getenv("VASK_ALLOC_STACKS")) {
    g_stackReport = std::max(atoi(stacks), 0);
    // The unwinder loads itself at its first call, which allocates: not in a timed frame.
    void* frames[4];
    backtrace(frames, 4);
  }
  const bool settings = state.range(0) != 0;
  const bool apart = state.range(1) != 0 && g_cores.others >= 0;
  const bool emptied = state.range(2) != 0;
  place_threads(apart);
  {
    rml::RenderInterface renderer;
    renderer.SetRenderTargetFormat(WGPUTextureFormat_RGBA8Unorm);
    renderer.CreateDeviceObjects();
    vask::ui::UiCanvas canvas;
    vask::ui::UiPresenter presenter(kWidth, kHeight);
    vask::ui::connect(presenter, canvas);
    vask::ui::set_window_context(&presenter);
    pc_ui_load_fonts();
    char hub_page[1400], settings_page[1400];
    pc_paths_get(PC_PLACE_UI, "hub.rml", hub_page, sizeof hub_page);
    pc_paths_get(PC_PLACE_UI, "settings.rml", settings_page, sizeof settings_page);
    presenter.set_painter(hub_page, vask::ui::hub_painter(presenter, canvas));
    presenter.set_painter(settings_page, vask::ui::settings_painter(presenter, canvas));
    vask::ui::UiDocument* hub = presenter.load_document(hub_page);
    vask::ui::UiDocument* window = settings ? presenter.load_document(settings_page) : nullptr;
    if (hub == nullptr || (settings && window == nullptr)) {
      vask::ui::set_window_context(nullptr);
      state.SkipWithError("the program's pages were not found under ui/");
      return;
    }
    hub->show();
    if (window != nullptr) {
      // The side panel the window opens with over the hub, in the dark look.
      if (vask::ui::UiElement* body = window->element_by_id("body")) {
        for (const char* c : {"dark", "inhub", "panel", "lvl0"}) body->set_class(c, true);
      }
      window->show();
    }
    const TextureWithSampler target = make_target(), scene = make_target();
    const rml::Metrics metrics{kWidth, kHeight, kRatio};
    double recording = 0, worker = 0, cpu = 0, submitted = 0;
    uint64_t ours = 0, devices = 0;
    // A frame as the UI target records it, and its clocks. Left to the next frame, the
    // device's end of it would be waited for by the frame core in its staging map on the
    // render worker, a wait of the device library's that costs the worker tens of
    // microseconds a frame and that a device which keeps up with the frames never asks
    // for; so a frame `waited` ends with the device idle.
    struct Clocks {
      double recording = 0, worker = 0, cpu = 0, submitted = 0;
      uint64_t ours = 0, devices = 0;
    };
    const auto frame = [&](bool counted, bool waited) {
      Clocks c;
      const double submit0 = g_submitSeconds;
      const double w0 = clock_seconds(g_workerClock), c0 = clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
      const double r0 = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
      const uint64_t ours0 = g_ourAllocs.load(), devices0 = g_deviceAllocs.load();
      g_counting.store(counted);
      gfx::begin_frame();
      const ImDrawData* data = vask::ui::draw_frame(presenter, canvas, metrics, &renderer);
      const rml::BaseLayerContent base = data != nullptr && rml::has_backdrop(*data)
                                             ? rml::BaseLayerContent::Scene
                                             : rml::BaseLayerContent::Transparent;
      renderer.SetWindowSize(kWidth, kHeight);
      renderer.BeginFrame(target, scene, base);
      if (data != nullptr) rml::replay(renderer, *data);
      renderer.EndFrame();
      gfx::finish();
      gfx::end_frame(submit);
      const double r1 = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
      gfx::synchronize();
      g_counting.store(false);
      if (waited) vask_test::gpu_idle();
      c.recording = r1 - r0;
      c.submitted = g_submitSeconds - submit0;
      c.worker = clock_seconds(g_workerClock) - w0 - c.submitted;
      c.cpu = clock_seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
      c.ours = g_ourAllocs.load() - ours0;
      c.devices = g_deviceAllocs.load() - devices0;
      return c;
    };
    // The first frames make the glyphs, pictures, pipelines and buffers a page needs once.
    for (int i = 0; i < vask_bench::sized(20, 2); ++i) frame(false, true);
    const int others = place_threads(apart);
    sweep_caches();
    perf_control("enable");
    // The second frames' share and count: [0] begun straight away (in the emptied row,
    // after every cache was emptied), [1] after the sweep of our core's caches.
    double following[2] = {0, 0};
    int64_t followed[2] = {0, 0};
    if (emptied) empty_shared_cache();
    for (auto _ : state) {
      const double wall0 = clock_seconds(CLOCK_MONOTONIC);
      const Clocks first = frame(true, false);
      recording += first.recording, worker += first.worker, submitted += first.submitted;
      ours += first.ours, devices += first.devices;
      const bool sweep = !emptied && (followed[0] + followed[1]) % 2 != 0;
      if (emptied) empty_shared_cache();
      if (sweep) sweep_caches();
      const Clocks second = frame(false, true);
      // The device's work of both frames ran during the second's wait: its processor time
      // is the pair's, over two.
      cpu += (first.cpu + second.cpu) / 2;
      following[sweep] += second.recording + second.worker;
      ++followed[sweep];
      state.SetIterationTime((clock_seconds(CLOCK_MONOTONIC) - wall0) / 2);
    }
    perf_control("disable");
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["recording_us"] = recording * 1e6 / n;
    state.counters["worker_us"] = worker * 1e6 / n;
    state.counters["share_us"] = (recording + worker) * 1e6 / n;
    if (emptied) {
      state.counters["share_emptied_us"] = following[0] * 1e6 / double(std::max<int64_t>(followed[0], 1));
    } else {
      state.counters["share_next_us"] = following[0] * 1e6 / double(std::max<int64_t>(followed[0], 1));
      state.counters["share_swept_us"] = following[1] * 1e6 / double(std::max<int64_t>(followed[1], 1));
    }
    state.counters["submit_us"] = submitted * 1e6 / n;
    state.counters["cpu_us"] = cpu * 1e6 / n;
    state.counters["allocs"] = double(ours) / n;
    state.counters["device_allocs"] = double(devices) / n;
    state.counters["apart"] = apart ? 1 : 0;
    state.counters["cores"] = double(CPU_COUNT(&g_cores.given));
    state.counters["others"] = others;
    if (g_stackReport > 0) print_stacks(settings ? "settings" : "hub", n);
    vask::ui::set_window_context(nullptr);
  }
}
BENCHMARK(ui_frame_share)
    ->ArgsProduct({{0, 1}, {0, 1}, {0}})
    ->Args({1, 1, 1})
    ->UseManualTime()
    ->Iterations(vask_bench::iterations(100))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The heap as the game sets it up before its threads start.
  pc_os_heap_setup();
  g_cores = vask_bench::given_cores();
  return ui_bench::run_benchmarks(argc, argv);
}
