// Pipeline lookup and compilation. Ids are answered at once; builds run on the pipeline
// worker thread, normal and blocking work before background work. Where the back end
// offers no worker thread, at most BuildPipelinesPerFrame objects are built per frame on
// the threads that record it.
#include "doredo/gfx/pipeline_cache.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <xxhash.h>

#include "doredo/gfx/frame_state.hpp"
#include "doredo/gfx/pipeline_cache_db.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "doredo/webgpu/gpu_cache.hpp"

namespace doredo::gfx {

namespace {

using NewPipelineCallback = std::function<CompiledPipeline()>;

// One build waiting in a queue. `hash` is the runtime key, and `create` owns everything the build
// needs, so the item can outlive the lookup that queued it.
struct PendingPipeline {
  PipelineRef hash = 0;
  NewPipelineCallback create;
};

// A record kept apart from the pipelines built from it, so that rebuild_pipeline_cache can build
// it again for another target layout.
struct KnownPipeline {
  ShaderType type = ShaderType::Clear;
  std::vector<uint8_t> config;
  uint32_t firstFrameUsed = 0;
};

// Guards the maps, the pending set, both queues and the layout key below. The atomics are also
// read outside it.
std::mutex g_pipelineMutex;
// By runtime key, which includes the target layout. A build without a main pipeline is stored as
// well, so the same key is not built a second time.
std::unordered_map<PipelineRef, CompiledPipeline> g_pipelines;
// By pipeline_cache_key, which does not depend on the layout.
std::unordered_map<uint64_t, KnownPipeline> g_knownPipelines;
// Keys that are queued or being built by pipeline_worker. A key stays here after its item has left
// the queue, which keeps a second lookup from queueing it again.
std::unordered_set<PipelineRef> g_pendingPipelines;
std::deque<PendingPipeline> g_pipelineQueue;
std::deque<PendingPipeline> g_backgroundPipelineQueue;
std::condition_variable g_pipelineQueueCv;
std::condition_variable g_pipelineReadyCv;
std::atomic<bool> g_pipelineThreadEnd{false};
std::atomic<bool> g_hasPipelineThread{false};
std::thread g_pipelineThread;
// Pipeline objects built this frame on the recording threads (only without a worker).
std::atomic<uint32_t> g_pipelinesPerFrame{0};
// Scene layout key of the last rebuild_pipeline_cache; empty until the first one, so
// begin_pipeline_frame then rebuilds.
std::optional<uint64_t> g_pipelineLayoutKey;
// Set when stored records were loaded; whoever brings queuedPipelines to 0 clears it and prunes
// the GPU cache once.
std::atomic<bool> g_gpuCachePrunePending{false};
// Counts builds waiting or running, plus one hold during initialize_pipeline_cache.
std::atomic<uint32_t> queuedPipelines{0};
std::atomic<uint32_t> createdPipelines{0};

std::mutex g_createMutex;
std::array<PipelineCreateFunction, ShaderTypeCount> g_createFunctions;

constexpr int64_t PipelineCacheSaveIntervalNs = 10'000'000'000;

// Reads the first four bytes as a little-endian number: 05 01 00 00 gives 261. Shorter records
// give 0.
uint32_t record_version(std::span<const uint8_t> config) {
  if (config.size() < 4) {
    return 0;
  }
  return uint32_t(config[0]) | uint32_t(config[1]) << 8 | uint32_t(config[2]) << 16 | uint32_t(config[3]) << 24;
}

// What a build takes from the frame's budget. A count of 0 still costs 1, so builds that yield
// nothing also bring the pipeline_worker loop to its end.
uint32_t objects_built(uint32_t count) { return count == 2 ? 2 : 1; }

// The create function, record bytes and layout are copied into the callback, since it may run
// later on the worker, after the caller's span is gone. A create function set afterwards does not
// affect builds already queued.
NewPipelineCallback make_callback(ShaderType type, std::span<const uint8_t> config, const RenderTargetLayout& layout) {
  PipelineCreateFunction create;
  {
    std::lock_guard<std::mutex> lock(g_createMutex);
    create = g_createFunctions[static_cast<size_t>(type)];
  }
  return [create = std::move(create), config = std::vector<uint8_t>(config.begin(), config.end()),
          layout]() -> CompiledPipeline {
    if (!create) {
      return {};
    }
    return create(config, layout);
  };
}

// Takes the item of `key` out of a queue; false when it is not there.
bool take_from(std::deque<PendingPipeline>& queue, PipelineRef key, PendingPipeline& out) {
  auto it = std::find_if(queue.begin(), queue.end(), [key](const PendingPipeline& p) { return p.hash == key; });
  if (it == queue.end()) {
    return false;
  }
  out = std::move(*it);
  queue.erase(it);
  return true;
}

// Builds in place with the lock held and stores the result; returns the pipeline count.
uint32_t build_locked(PipelineRef key, const NewPipelineCallback& create) {
  // This runs under g_pipelineMutex, which is not recursive: a create function must not look up
  // pipelines itself.
  CompiledPipeline result = create();
  const uint32_t count = result.count();
  if (!g_pipelines.contains(key)) {
    g_pipelines.emplace(key, std::move(result));
  }
  g_pipelinesPerFrame += objects_built(count);
  return count;
}

// Answers with the key at once, except for Blocking, which returns when the pipeline is stored or
// the worker is ending. A key is handled in one of three ways: already pending, where only its
// place in the queues may change; built right here when there is no worker; or queued.
PipelineRef find_pipeline_impl(PipelineRef key, NewPipelineCallback&& create, PipelinePriority priority) {
  std::unique_lock<std::mutex> lock(g_pipelineMutex);
  if (g_pipelines.contains(key)) {
    return key;
  }
  const bool hasThread = g_hasPipelineThread;
  if (g_pendingPipelines.contains(key)) {
    PendingPipeline item;
    switch (priority) {
      case PipelinePriority::Blocking:
        if (!hasThread) {
          // Without a worker the caller does the build itself. The item was counted when it was
          // queued, hence the `true` passed to notify_pipeline_ready, which takes no lock and so
          // may be called with this one held.
          if (take_from(g_pipelineQueue, key, item) || take_from(g_backgroundPipelineQueue, key, item)) {
            g_pendingPipelines.erase(key);
            const uint32_t count = build_locked(key, item.create);
            notify_pipeline_ready(true, count);
            return key;
          }
        } else if (take_from(g_backgroundPipelineQueue, key, item)) {
          // Ahead of all other waiting work, because this caller sleeps until it is done. An item
          // not found in the background queue is left where it is, be it in the normal queue or
          // already being built.
          g_pipelineQueue.push_front(std::move(item));
          g_pipelineQueueCv.notify_one();
        }
        break;
      case PipelinePriority::Normal:
        if (take_from(g_backgroundPipelineQueue, key, item)) {
          g_pipelineQueue.push_back(std::move(item));
          g_pipelineQueueCv.notify_one();
        }
        return key;
      case PipelinePriority::Background: return key;
    }
  } else if (!hasThread && (priority == PipelinePriority::Blocking || g_pipelinesPerFrame < BuildPipelinesPerFrame)) {
    const uint32_t count = build_locked(key, create);
    notify_pipeline_ready(false, count);
    return key;
  } else {
    PendingPipeline item{key, std::move(create)};
    switch (priority) {
      case PipelinePriority::Normal: g_pipelineQueue.push_back(std::move(item)); break;
      case PipelinePriority::Blocking: g_pipelineQueue.push_front(std::move(item)); break;
      case PipelinePriority::Background: g_backgroundPipelineQueue.push_back(std::move(item)); break;
    }
    g_pendingPipelines.insert(key);
    // Raised while the lock is held: the worker cannot take the item before this, so its later
    // decrement never comes first.
    ++queuedPipelines;
    lock.unlock();
    g_pipelineQueueCv.notify_one();
    if (priority != PipelinePriority::Blocking) {
      return key;
    }
    lock.lock();
  }
  // The wait tests its condition before sleeping, so a build that finished while the lock was
  // released above is not missed. After a shutdown the key may have no pipeline, and get_pipeline
  // then returns false.
  g_pipelineReadyCv.wait(lock, [key] { return g_pipelines.contains(key) || g_pipelineThreadEnd; });
  return key;
}

bool is_built(PipelineRef key) {
  std::lock_guard<std::mutex> lock(g_pipelineMutex);
  return g_pipelines.contains(key);
}

PipelineRef resolve_pipeline(ShaderType type, uint64_t cacheKey, std::span<const uint8_t> config,
                             const RenderTargetLayout& layout, PipelinePriority priority) {
  const PipelineRef key = pipeline_runtime_key(type, cacheKey, layout);
  // Most lookups find a built pipeline; they need no copy of the record for a build.
  if (is_built(key)) {
    return key;
  }
  // The lock was released since is_built, so find_pipeline_impl checks again under its own.
  return find_pipeline_impl(key, make_callback(type, config, layout), priority);
}

void remember_with_key(ShaderType type, uint64_t cacheKey, std::span<const uint8_t> config, uint32_t firstFrame,
                       bool persist) {
  {
    std::lock_guard<std::mutex> lock(g_pipelineMutex);
    auto it = g_knownPipelines.find(cacheKey);
    if (it == g_knownPipelines.end()) {
      g_knownPipelines.emplace(cacheKey,
                               KnownPipeline{type, std::vector<uint8_t>(config.begin(), config.end()), firstFrame});
    } else if (it->second.firstFrameUsed <= firstFrame) {
      // Nothing new to store, so the database write is skipped too. With 120 remembered, a call
      // with 300 ends here, while one with 40 lowers the frame to 40 and writes the record again.
      return;
    } else {
      it->second.firstFrameUsed = firstFrame;
    }
  }
  if (persist) {
    PipelineCacheWrite write;
    write.type = type;
    write.hash = cacheKey;
    write.configVersion = record_version(config);
    write.config = ByteBuffer(config.data(), config.size());
    write.firstFrameUsed = firstFrame;
    enqueue_pipeline_cache_write(std::move(write));
  }
}

// Call only when the worker has stopped: it drops queued items without building them. The
// registered create functions stay.
void reset_module_state() {
  std::lock_guard<std::mutex> lock(g_pipelineMutex);
  g_pipelines.clear();
  g_knownPipelines.clear();
  g_pendingPipelines.clear();
  g_pipelineQueue.clear();
  g_backgroundPipelineQueue.clear();
  g_pipelineLayoutKey.reset();
  queuedPipelines = 0;
  createdPipelines = 0;
}

}  // namespace

void set_pipeline_create_function(ShaderType type, PipelineCreateFunction create) {
  std::lock_guard<std::mutex> lock(g_createMutex);
  g_createFunctions.at(static_cast<size_t>(type)) = std::move(create);
}

uint64_t pipeline_cache_key(ShaderType type, std::span<const uint8_t> config) {
  // The type is the seed, so equal bytes under two shader types give different keys.
  return XXH3_64bits_withSeed(config.data(), config.size(), static_cast<uint64_t>(type));
}

// Extends the record's key by the target layout, as one record needs a separate pipeline per
// layout. Rml pipelines ignore the layout and keep the record's key.
PipelineRef pipeline_runtime_key(ShaderType type, uint64_t cacheKey, const RenderTargetLayout& layout) {
  if (type == ShaderType::Rml) {
    return cacheKey;
  }
  std::array<uint8_t, 8> key{};
  for (size_t i = 0; i < key.size(); ++i) {
    // Lowest byte first, so the hash does not depend on the machine's byte order: a key of 0x0102
    // gives 02 01 and six zeros.
    key[i] = static_cast<uint8_t>(layout.key >> (8 * i));
  }
  return XXH3_64bits_withSeed(key.data(), key.size(), cacheKey);
}

void remember_pipeline_config(ShaderType type, std::span<const uint8_t> config, uint32_t firstFrame, bool persist) {
  remember_with_key(type, pipeline_cache_key(type, config), config, firstFrame, persist);
}

PipelineRef find_pipeline(ShaderType type, std::span<const uint8_t> config, const RenderTargetLayout& layout,
                          bool blocking) {
  const uint64_t cacheKey = pipeline_cache_key(type, config);
  remember_with_key(type, cacheKey, config, current_frame(), true);
  return resolve_pipeline(type, cacheKey, config, layout,
                          blocking ? PipelinePriority::Blocking : PipelinePriority::Normal);
}

PipelineRef find_pipeline(const clear::PipelineConfig& config, const RenderTargetLayout& layout, bool blocking) {
  return find_pipeline(ShaderType::Clear, config_bytes(config), layout, blocking);
}

PipelineRef find_ui_pipeline(std::span<const uint8_t> config) {
  const uint64_t cacheKey = pipeline_cache_key(ShaderType::Rml, config);
  // Frame 0 sorts these records before others in rebuild_pipeline_cache.
  remember_with_key(ShaderType::Rml, cacheKey, config, 0, true);
  return resolve_pipeline(ShaderType::Rml, cacheKey, config, RenderTargetLayout{}, PipelinePriority::Blocking);
}

// Never waits for the worker. On false `id` is left as it was and the build has been requested,
// unless it was already pending or stored. Without a worker that build may even finish inside this
// call; the answer is still false, and the next call finds it.
bool find_pipeline_if_ready(std::span<const uint8_t> gxConfig, const RenderTargetLayout& layout, PipelineRef& id) {
  const uint64_t cacheKey = pipeline_cache_key(ShaderType::GX, gxConfig);
  const PipelineRef key = pipeline_runtime_key(ShaderType::GX, cacheKey, layout);
  {
    std::lock_guard<std::mutex> lock(g_pipelineMutex);
    auto it = g_pipelines.find(key);
    if (it != g_pipelines.end() && it->second.main) {
      id = key;
      return true;
    }
  }
  remember_with_key(ShaderType::GX, cacheKey, gxConfig, current_frame(), true);
  find_pipeline_impl(key, make_callback(ShaderType::GX, gxConfig, layout), PipelinePriority::Normal);
  return false;
}

// Copies the pipelines out so that the caller needs no lock to use them; `pipeline` is untouched
// on false.
bool get_pipeline(PipelineRef id, CompiledPipeline& pipeline) {
  std::lock_guard<std::mutex> lock(g_pipelineMutex);
  auto it = g_pipelines.find(id);
  if (it == g_pipelines.end() || !it->second.main) {
    return false;
  }
  pipeline.main = it->second.main;
  pipeline.prepass = it->second.prepass;
  return true;
}

// Call after the result is in g_pipelines, or woken waiters find nothing and sleep again. `queued`
// tells whether the build was counted in queuedPipelines.
void notify_pipeline_ready(bool queued, uint32_t pipelineCount) {
  createdPipelines += pipelineCount;
  // fetch_sub returns the value before the subtraction, so 1 means this was the last build. The
  // exchange lets only one thread prune.
  if (queued && queuedPipelines.fetch_sub(1) == 1 && g_gpuCachePrunePending.exchange(false)) {
    doredo::webgpu::cache_prune_at_close();
  }
  g_pipelineReadyCv.notify_all();
}

// Serves two callers: the worker thread, where it runs until g_pipelineThreadEnd, and
// end_pipeline_frame without a worker, where it returns once the queues are empty or the frame's
// budget is used up.
void pipeline_worker() {
  using Clock = std::chrono::steady_clock;
  static std::optional<Clock::time_point> lastSave;
  while (g_hasPipelineThread || g_pipelinesPerFrame < BuildPipelinesPerFrame) {
    PendingPipeline item;
    {
      std::unique_lock<std::mutex> lock(g_pipelineMutex);
      const auto hasWork = [] { return !g_pipelineQueue.empty() || !g_backgroundPipelineQueue.empty(); };
      if (!g_hasPipelineThread) {
        if (!hasWork()) {
          return;
        }
      } else {
        g_pipelineQueueCv.wait(lock, [&] { return hasWork() || g_pipelineThreadEnd; });
      }
      if (g_pipelineThreadEnd) {
        return;
      }
      // Background items are taken only while the normal queue is empty.
      std::deque<PendingPipeline>& queue = g_pipelineQueue.empty() ? g_backgroundPipelineQueue : g_pipelineQueue;
      item = std::move(queue.front());
      queue.pop_front();
    }
    // Built without the lock, so lookups go on during a slow build.
    CompiledPipeline result = item.create();
    const uint32_t count = result.count();
    bool workRemains;
    {
      std::lock_guard<std::mutex> lock(g_pipelineMutex);
      if (!g_pipelines.contains(item.hash)) {
        g_pipelines.emplace(item.hash, std::move(result));
      }
      // Under the same lock as the insertion, so no lookup can see the key as neither pending nor
      // built and queue it again.
      g_pendingPipelines.erase(item.hash);
      workRemains = !g_pipelineQueue.empty() || !g_backgroundPipelineQueue.empty();
    }
    if (!g_hasPipelineThread) {
      g_pipelinesPerFrame += objects_built(count);
    }
    notify_pipeline_ready(true, count);
    // Saves only when the queues have run dry and over 10 seconds have passed since the last save,
    // so a burst of builds does not save after each one.
    if (g_hasPipelineThread && !workRemains) {
      const Clock::time_point now = Clock::now();
      if (!lastSave || now - *lastSave > std::chrono::nanoseconds(PipelineCacheSaveIntervalNs)) {
        lastSave = now;
        doredo::webgpu::save_pipeline_cache();
      }
    }
  }
}

void begin_pipeline_frame() {
  if (!g_hasPipelineThread) {
    g_pipelinesPerFrame = 0;
  }
  const RenderTargetLayout layout = scene_render_target_layout();
  {
    std::lock_guard<std::mutex> lock(g_pipelineMutex);
    if (g_pipelineLayoutKey && *g_pipelineLayoutKey == layout.key) {
      // The pipelines were already requested for this layout. Otherwise the lock must be released
      // first, as rebuild_pipeline_cache takes it again.
      return;
    }
  }
  rebuild_pipeline_cache();
}

void end_pipeline_frame() {
  if (!g_hasPipelineThread) {
    pipeline_worker();
  }
}

// Requests every known record for the current scene layout and for a single-sampled variant with
// one colour attachment. Keys already built or pending are not built twice, and pipelines of
// earlier layouts stay stored.
void rebuild_pipeline_cache() {
  const RenderTargetLayout scene = scene_render_target_layout();
  RenderTargetLayout offscreen = scene;
  offscreen.colorAttachmentCount = 1;
  offscreen.sampleCount = 1;
  // The copied key still describes the scene layout; it must be computed anew before it is
  // compared or hashed.
  finalize_render_target_layout(offscreen);
  std::vector<KnownPipeline> known;
  {
    std::lock_guard<std::mutex> lock(g_pipelineMutex);
    g_pipelineLayoutKey = scene.key;
    known.reserve(g_knownPipelines.size());
    for (const auto& [key, pipeline] : g_knownPipelines) {
      // Copied because resolve_pipeline takes the mutex for each record.
      known.push_back(pipeline);
    }
  }
  // Records used earliest are queued first, so they are also built first.
  std::stable_sort(known.begin(), known.end(),
                   [](const KnownPipeline& a, const KnownPipeline& b) { return a.firstFrameUsed < b.firstFrameUsed; });
  for (const KnownPipeline& pipeline : known) {
    const uint64_t cacheKey = pipeline_cache_key(pipeline.type, pipeline.config);
    resolve_pipeline(pipeline.type, cacheKey, pipeline.config, scene, PipelinePriority::Background);
    // Rml keys do not contain the layout, so a second request would only repeat the first.
    if (pipeline.type != ShaderType::Rml && offscreen.key != scene.key) {
      resolve_pipeline(pipeline.type, cacheKey, pipeline.config, offscreen, PipelinePriority::Background);
    }
  }
}

void initialize_pipeline_cache() {
  pipeline_cache_reset_broken();
  g_pipelineThreadEnd = false;
  g_gpuCachePrunePending = false;
  if (doredo::webgpu::backend_type() == WGPUBackendType_WebGPU) {
    g_hasPipelineThread = false;
  } else {
    // Set before the thread starts, since pipeline_worker reads it to decide whether to wait for
    // work or return.
    g_hasPipelineThread = true;
    g_pipelineThread = std::thread(pipeline_worker);
  }
  // Held while the stored pipelines are queued: a worker that catches up with the queue
  // part-way must not take that moment for the end of the loaded builds.
  ++queuedPipelines;
  bool usable = prepare_pipeline_cache_db();
  if (usable) {
    prune_old_pipeline_cache_versions();
    uint32_t loaded = 0;
    if (pipeline_cache_usable()) {
      loaded += load_pipeline_cache_entries(RmlPipelineConfigVersion, ShaderType::Rml);
      loaded += load_pipeline_cache_entries(ClearPipelineConfigVersion, ShaderType::Clear);
      loaded += load_pipeline_cache_entries(GXPipelineConfigVersion, ShaderType::GX);
    }
    usable = pipeline_cache_usable();
    if (loaded > 0 && usable) {
      // Set before the rebuild queues anything, so the last of those builds can see it.
      g_gpuCachePrunePending = true;
    }
    rebuild_pipeline_cache();
  } else {
    rebuild_pipeline_cache();
  }
  // Releases the hold taken above. If every build is already done, the prune falls to this thread;
  // otherwise to the one finishing the last build.
  if (queuedPipelines.fetch_sub(1) == 1 && g_gpuCachePrunePending.exchange(false)) {
    doredo::webgpu::cache_prune_at_close();
  }
  if (usable && pipeline_cache_usable()) {
    start_pipeline_cache_writer();
  }
}

void shutdown_pipeline_cache() {
  if (g_hasPipelineThread) {
    {
      std::lock_guard<std::mutex> lock(g_pipelineMutex);
      // Changed under the mutex so that a thread between testing its condition and going to sleep
      // cannot miss the wake-up.
      g_pipelineThreadEnd = true;
    }
    g_pipelineQueueCv.notify_all();
    g_pipelineReadyCv.notify_all();
    if (g_pipelineThread.joinable()) {
      // A build in progress is finished first; items still queued are dropped by
      // reset_module_state below.
      g_pipelineThread.join();
    }
  }
  g_hasPipelineThread = false;
  stop_pipeline_cache_writer();
  pipeline_cache_reset_broken();
  g_pipelinesPerFrame = 0;
  g_gpuCachePrunePending = false;
  reset_module_state();
}

// The two counters are read one after the other, so they may not belong to the same instant.
PipelineCounts pipeline_counts() { return {queuedPipelines.load(), createdPipelines.load()}; }

}  // namespace doredo::gfx
