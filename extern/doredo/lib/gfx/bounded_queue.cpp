/*
 * Passes work items from producer threads to a consumer through a fixed ring and hands out
 * numbered frame slots. A full queue blocks producers and an empty one blocks the consumer up to a
 * timeout; closing wakes both sides, yet items already queued can still be popped. Each object
 * guards its state with its own mutex, and helpers ending in _locked expect the caller to hold it.
 */
#include "doredo/gfx/bounded_queue.hpp"

#include <algorithm>
#include <chrono>

namespace doredo::gfx::render_worker {

void SyncState::signal() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    complete = true;
  }
  cv.notify_all();
}

void SyncState::wait() {
  std::unique_lock<std::mutex> lock(mutex);
  // The flag is tested before sleeping, so a signal sent before the wait is not lost.
  cv.wait(lock, [this] { return complete; });
}

// The ring has at least one cell, which keeps the modulo by its size defined.
BoundedQueue::BoundedQueue(size_t capacity) : m_capacity(capacity), m_ring(std::max<size_t>(capacity, 1)) {}

bool BoundedQueue::push(QueueItem&& item) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_closed && m_count >= m_capacity) {
    ++m_waitingProducers;
    m_notFull.wait(lock);
    --m_waitingProducers;
  }
  if (m_closed) {
    lock.unlock();
    // The item will never run: whoever waits for it must not wait for ever.
    if (item.sync) {
      item.sync->signal();
    }
    return false;
  }
  // The free cell follows the last item and wraps: with 4 cells, head 3 and count 2, the item goes
  // into cell 1.
  m_ring[(m_head + m_count) % m_ring.size()] = std::move(item);
  ++m_count;
  lock.unlock();
  m_notEmpty.notify_one();
  return true;
}

QueueItem BoundedQueue::take_front_locked() {
  QueueItem item = std::move(m_ring[m_head]);
  // Overwriting the cell drops whatever the moved-from item still holds now, not when the cell is
  // next used.
  m_ring[m_head] = QueueItem();
  m_head = (m_head + 1) % m_ring.size();
  --m_count;
  return item;
}

std::optional<QueueItem> BoundedQueue::pop_for(int64_t timeoutNs, bool& closed) {
  using Clock = std::chrono::steady_clock;
  std::unique_lock<std::mutex> lock(m_mutex);
  // Fixed once, so early wakeups do not lengthen the total wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::nanoseconds(timeoutNs);
  if (m_closed) {
    // Closed is reported only once nothing is left: the pop that takes the last item still gives
    // false, and the next one true.
    closed = m_count == 0;
  } else {
    closed = false;
    while (m_count == 0) {
      m_notEmpty.wait_until(lock, deadline);
      if (m_closed) {
        closed = m_count == 0;
        break;
      }
      if (m_count == 0 && Clock::now() >= deadline) {
        break;
      }
    }
  }
  if (m_count == 0) {
    return std::nullopt;
  }
  QueueItem item = take_front_locked();
  lock.unlock();
  m_notFull.notify_one();
  return item;
}

std::optional<QueueItem> BoundedQueue::try_pop(bool& closed) {
  std::unique_lock<std::mutex> lock(m_mutex);
  closed = m_count == 0 && m_closed;
  if (m_count == 0) {
    return std::nullopt;
  }
  QueueItem item = take_front_locked();
  lock.unlock();
  m_notFull.notify_one();
  return item;
}

void BoundedQueue::close() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
  }
  m_notEmpty.notify_all();
  m_notFull.notify_all();
}

void BoundedQueue::reset() {
  std::vector<QueueItem> dropped;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reserving first keeps the vector from reallocating while items are moved over.
    dropped.reserve(m_count);
    while (m_count > 0) dropped.push_back(take_front_locked());
    m_head = 0;
    m_closed = false;
  }
  m_notFull.notify_all();
  // The items die outside the lock: their callbacks may own anything.
}

size_t BoundedQueue::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_count;
}

size_t BoundedQueue::waiting_producers() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_waitingProducers;
}

FrameSlotPool::FrameSlotPool(size_t slotCount) : m_freeSlots(slotCount, true) {}

std::optional<size_t> FrameSlotPool::take_lowest_locked() {
  for (size_t slot = 0; slot < m_freeSlots.size(); ++slot) {
    if (m_freeSlots[slot]) {
      m_freeSlots[slot] = false;
      return slot;
    }
  }
  return std::nullopt;
}

size_t FrameSlotPool::acquire() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (std::optional<size_t> slot = take_lowest_locked()) {
      return *slot;
    }
    // Another thread may take the slot before this one wakes, so the loop searches again.
    m_cv.wait(lock);
  }
}

std::optional<size_t> FrameSlotPool::try_acquire() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return take_lowest_locked();
}

void FrameSlotPool::release(size_t slot) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A slot number outside the pool is ignored.
    if (slot < m_freeSlots.size()) {
      m_freeSlots[slot] = true;
    }
  }
  m_cv.notify_one();
}

void FrameSlotPool::reset() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_freeSlots.assign(m_freeSlots.size(), true);
  }
  m_cv.notify_all();
}

size_t FrameSlotPool::free_count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t count = 0;
  for (bool free : m_freeSlots) {
    count += free ? 1 : 0;
  }
  return count;
}

}  // namespace doredo::gfx::render_worker
