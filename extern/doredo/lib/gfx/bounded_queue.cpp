#include "doredo/gfx/bounded_queue.hpp"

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
  cv.wait(lock, [this] { return complete; });
}

BoundedQueue::BoundedQueue(size_t capacity) : m_capacity(capacity) {}

bool BoundedQueue::push(QueueItem&& item) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_closed && m_items.size() >= m_capacity) {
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
  m_items.push_back(std::move(item));
  lock.unlock();
  m_notEmpty.notify_one();
  return true;
}

QueueItem BoundedQueue::take_front_locked() {
  QueueItem item = std::move(m_items.front());
  m_items.pop_front();
  return item;
}

std::optional<QueueItem> BoundedQueue::pop_for(int64_t timeoutNs, bool& closed) {
  using Clock = std::chrono::steady_clock;
  std::unique_lock<std::mutex> lock(m_mutex);
  const Clock::time_point deadline = Clock::now() + std::chrono::nanoseconds(timeoutNs);
  if (m_closed) {
    closed = m_items.empty();
  } else {
    closed = false;
    while (m_items.empty()) {
      m_notEmpty.wait_until(lock, deadline);
      if (m_closed) {
        closed = m_items.empty();
        break;
      }
      if (m_items.empty() && Clock::now() >= deadline) {
        break;
      }
    }
  }
  if (m_items.empty()) {
    return std::nullopt;
  }
  QueueItem item = take_front_locked();
  lock.unlock();
  m_notFull.notify_one();
  return item;
}

std::optional<QueueItem> BoundedQueue::try_pop(bool& closed) {
  std::unique_lock<std::mutex> lock(m_mutex);
  closed = m_items.empty() && m_closed;
  if (m_items.empty()) {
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
  std::deque<QueueItem> dropped;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_items);
    m_closed = false;
  }
  m_notFull.notify_all();
  // The items die outside the lock: their callbacks may own anything.
}

size_t BoundedQueue::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_items.size();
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
