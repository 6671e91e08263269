#include "doredo/gfx/render_worker.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <thread>

#include "doredo/thread.hpp"
#include "doredo/webgpu/render_worker_hooks.hpp"

namespace doredo::gfx::render_worker {
namespace {

BoundedQueue g_queue{QueueCapacity};
std::jthread g_thread;
std::atomic<bool> g_running{false};
std::atomic<size_t> g_pendingItems{0};
std::atomic<std::thread::id> g_workerThreadId{std::thread::id{}};
std::atomic<IdleHook> g_idleHook{nullptr};
std::atomic<int> g_idleHookPaused{0};
std::array<std::atomic<int64_t>, ItemTypeCount> g_itemMaxNs{};
std::array<std::atomic<int64_t>, ItemTypeCount> g_itemTotalNs{};
std::array<std::atomic<uint64_t>, ItemTypeCount> g_itemCount{};
std::atomic<int64_t> g_lastItemStartNs{0};
std::atomic<int64_t> g_lastItemEndNs{0};
std::atomic<uint8_t> g_lastItemType{0};

size_t timing_slot(ItemType type) {
  const auto slot = static_cast<size_t>(type);
  return slot < ItemTypeCount ? slot : 0;
}

void complete(const std::shared_ptr<SyncState>& sync) {
  if (sync) {
    sync->signal();
  }
}

void enqueue(QueueItem&& item) {
  if (!is_worker_thread() && g_running.load(std::memory_order_acquire)) {
    g_pendingItems.fetch_add(1, std::memory_order_acq_rel);
    if (!g_queue.push(std::move(item))) {
      g_pendingItems.fetch_sub(1, std::memory_order_acq_rel);
    }
    return;
  }
  // On the worker itself (or with no worker) the item runs now: nested work keeps its
  // order and can never wait for the item that queued it.
  if (item.work) {
    item.work();
  }
  complete(item.sync);
}

// Work is not guarded: an item that throws leaves its frame half encoded, and ends the
// program through the crash report rather than carrying on.
void run_item(QueueItem& item) {
  if (item.work) {
    const int64_t start = steady_now_ns();
    item.work();
    const int64_t end = steady_now_ns();
    const int64_t elapsed = end - start;
    const size_t slot = timing_slot(item.type);
    int64_t seen = g_itemMaxNs[slot].load(std::memory_order_relaxed);
    while (elapsed > seen && !g_itemMaxNs[slot].compare_exchange_weak(seen, elapsed, std::memory_order_relaxed)) {
    }
    g_itemTotalNs[slot].fetch_add(elapsed, std::memory_order_relaxed);
    g_itemCount[slot].fetch_add(1, std::memory_order_relaxed);
    g_lastItemStartNs.store(start, std::memory_order_relaxed);
    g_lastItemEndNs.store(end, std::memory_order_relaxed);
    g_lastItemType.store(static_cast<uint8_t>(item.type), std::memory_order_relaxed);
  }
  complete(item.sync);
}

void worker_main(std::stop_token stop) {
  thread::set_current({"Doredo render worker", thread::Priority::Normal, thread::Affinity::SharedCache});
  g_workerThreadId.store(std::this_thread::get_id(), std::memory_order_release);
  for (;;) {
    bool closed = false;
    std::optional<QueueItem> item;
    const IdleHook hook = g_idleHook.load(std::memory_order_acquire);
    int64_t again = 0;
    if (hook != nullptr && g_idleHookPaused.load(std::memory_order_acquire) == 0) {
      again = hook();
    }
    if (again > 0 && again < 2'000'000) {
      item = g_queue.try_pop(closed);
    } else {
      // Never longer than the pump interval, hook or not: a stop asked for without a
      // shutdown is noticed here, and a hook set meanwhile starts at the next pass.
      item = g_queue.pop_for(IdlePumpIntervalNs, closed);
    }
    if (item) {
      run_item(*item);
      g_pendingItems.fetch_sub(1, std::memory_order_acq_rel);
      if (item->type == ItemType::Shutdown) {
        break;
      }
      continue;
    }
    if (closed || stop.stop_requested()) {
      break;
    }
  }
  g_workerThreadId.store(std::thread::id{}, std::memory_order_release);
}

bool pausing_disabled() {
  static const bool disabled = [] {
    const char* value = std::getenv("VASK_RESIZE_STRESS_NOPAUSE");
    return value != nullptr && value[0] == '1';
  }();
  return disabled;
}

}  // namespace

void initialize() {
  if (g_running.exchange(true, std::memory_order_acq_rel)) {
    return;
  }
  // The device code (and the GX FIFO processor) wait for and ask about the worker through
  // these; they stay registered after shutdown, when they answer as if there were none.
  webgpu::render_worker::set_hooks({&synchronize, &is_worker_thread, &pause_idle_hook, &resume_idle_hook});
  g_queue.reset();
  g_pendingItems.store(0, std::memory_order_release);
  g_thread = std::jthread(worker_main);
}

void shutdown() {
  if (!g_running.load(std::memory_order_acquire)) {
    return;
  }
  enqueue(QueueItem(ItemType::Shutdown, 0, 0, {}));
  if (g_thread.joinable()) {
    g_thread.join();
  }
  g_running.store(false, std::memory_order_release);
  g_queue.close();
  g_queue.reset();
  g_pendingItems.store(0, std::memory_order_release);
}

void enqueue_begin_frame(uint64_t frameId, WorkCallback work) {
  enqueue(QueueItem(ItemType::BeginFrame, frameId, 0, std::move(work)));
}

void enqueue_encode_pass(uint64_t frameId, uint32_t passIndex, WorkCallback work) {
  enqueue(QueueItem(ItemType::EncodePass, frameId, passIndex, std::move(work)));
}

void enqueue_end_frame(uint64_t frameId, WorkCallback work) {
  enqueue(QueueItem(ItemType::EndFrame, frameId, 0, std::move(work)));
}

void enqueue_work(WorkCallback work) { enqueue(QueueItem(ItemType::Sync, 0, 0, std::move(work))); }

void synchronize() {
  if (is_worker_thread()) {
    return;
  }
  // One record per waiting thread, used again: the wait ends only once the record is
  // complete, after which the worker does no more with it than wake its (now absent)
  // waiters and drop its copy, neither of which a new wait minds.
  thread_local const std::shared_ptr<SyncState> sync = std::make_shared<SyncState>();
  {
    std::lock_guard<std::mutex> lock(sync->mutex);
    sync->complete = false;
  }
  enqueue(QueueItem(ItemType::Sync, 0, 0, {}, sync));
  sync->wait();
}

bool is_worker_thread() {
  const std::thread::id worker = g_workerThreadId.load(std::memory_order_acquire);
  return worker != std::thread::id{} && worker == std::this_thread::get_id();
}

bool is_idle() { return g_pendingItems.load(std::memory_order_acquire) == 0; }

void set_idle_hook(IdleHook hook) { g_idleHook.store(hook, std::memory_order_release); }

bool pause_idle_hook() {
  if (pausing_disabled()) {
    return false;
  }
  g_idleHookPaused.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

void resume_idle_hook() { g_idleHookPaused.fetch_sub(1, std::memory_order_acq_rel); }

ItemTiming item_timing(bool reset) {
  ItemTiming timing;
  for (size_t i = 0; i < ItemTypeCount; ++i) {
    if (reset) {
      timing.maxNs[i] = g_itemMaxNs[i].exchange(0);
      timing.totalNs[i] = g_itemTotalNs[i].exchange(0);
      timing.count[i] = g_itemCount[i].exchange(0);
    } else {
      timing.maxNs[i] = g_itemMaxNs[i].load();
      timing.totalNs[i] = g_itemTotalNs[i].load();
      timing.count[i] = g_itemCount[i].load();
    }
  }
  return timing;
}

LastItem last_item() {
  return {g_lastItemStartNs.load(), g_lastItemEndNs.load(), static_cast<ItemType>(g_lastItemType.load())};
}

int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace doredo::gfx::render_worker
