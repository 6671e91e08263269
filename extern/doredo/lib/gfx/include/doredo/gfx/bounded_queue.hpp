// The records that move work to the render worker: the bounded item queue, the completion
// record of a synchronisation item, and the numbered slot pools that limit how many frames
// and staging buffers are in flight.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace doredo::gfx::render_worker {

enum class ItemType : uint8_t {
  BeginFrame = 0,
  EncodePass = 1,
  EndFrame = 2,
  Sync = 3,
  Shutdown = 4,
};
inline constexpr size_t ItemTypeCount = 5;

// Bounds how far recording may run ahead of the worker: producers block instead of
// allocating further.
inline constexpr size_t QueueCapacity = 256;

using WorkCallback = std::function<void()>;

// Shared by a waiting thread and the worker; `complete` is read and written under `mutex`.
struct SyncState {
  std::mutex mutex;
  std::condition_variable cv;
  bool complete = false;

  // Marks the state complete and wakes every waiter.
  void signal();
  void wait();
};

struct QueueItem {
  ItemType type = ItemType::Sync;
  uint64_t frameId = 0;
  uint32_t passIndex = 0;
  WorkCallback work;
  std::shared_ptr<SyncState> sync;

  QueueItem() = default;
  QueueItem(ItemType itemType, uint64_t frame, uint32_t pass, WorkCallback callback,
            std::shared_ptr<SyncState> syncState = {})
      : type(itemType), frameId(frame), passIndex(pass), work(std::move(callback)), sync(std::move(syncState)) {}
  QueueItem(QueueItem&&) noexcept = default;
  QueueItem& operator=(QueueItem&&) noexcept = default;
  QueueItem(const QueueItem&) = delete;
  QueueItem& operator=(const QueueItem&) = delete;
};

// Many producers, one consumer. A full queue blocks its producers; closing it wakes
// everyone and refuses further pushes.
class BoundedQueue {
 public:
  explicit BoundedQueue(size_t capacity);
  BoundedQueue(const BoundedQueue&) = delete;
  BoundedQueue& operator=(const BoundedQueue&) = delete;

  // False when the queue is or becomes closed; the item is then not taken, and its waiter
  // (a synchronisation item's) is released, since the item will never run.
  bool push(QueueItem&& item);
  // Waits up to `timeoutNs` for an item. `closed` reports whether the queue is closed and
  // drained; a closed queue still hands out what it holds.
  std::optional<QueueItem> pop_for(int64_t timeoutNs, bool& closed);
  std::optional<QueueItem> try_pop(bool& closed);
  void close();
  // Drops every queued item without running it and opens the queue again.
  void reset();
  size_t size() const;
  // Producers waiting for room right now: a full queue is holding recording back.
  size_t waiting_producers() const;

 private:
  QueueItem take_front_locked();

  size_t m_capacity;
  mutable std::mutex m_mutex;
  std::condition_variable m_notEmpty;
  std::condition_variable m_notFull;
  // A ring of `m_capacity` items made once: passing items allocates nothing.
  std::vector<QueueItem> m_ring;
  size_t m_head = 0;
  size_t m_count = 0;
  bool m_closed = false;
  size_t m_waitingProducers = 0;
};

// Numbered slots handed out lowest first.
class FrameSlotPool {
 public:
  explicit FrameSlotPool(size_t slotCount);
  FrameSlotPool(const FrameSlotPool&) = delete;
  FrameSlotPool& operator=(const FrameSlotPool&) = delete;

  size_t acquire();
  std::optional<size_t> try_acquire();
  // A number outside the pool is ignored (a waiter is still woken).
  void release(size_t slot);
  void reset();
  size_t free_count() const;

 private:
  std::optional<size_t> take_lowest_locked();

  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<bool> m_freeSlots;
};

struct ItemTiming {
  std::array<int64_t, ItemTypeCount> maxNs{};
  std::array<int64_t, ItemTypeCount> totalNs{};
  std::array<uint64_t, ItemTypeCount> count{};
};

struct LastItem {
  int64_t startNs = 0;
  int64_t endNs = 0;
  ItemType type = ItemType::BeginFrame;
};

}  // namespace doredo::gfx::render_worker
