// The render worker's bounded queue and the frame and staging slot pools.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "doredo/gfx/bounded_queue.hpp"
#include "support/wait_until.h"

namespace {

using namespace doredo::gfx::render_worker;

// A bounded first-in, first-out queue passes work items from producers to a consumer, and slot
// pools limit how many slots are in use at once. The tests follow items through push and pop, then
// the cases where a thread has to wait: a full queue, an empty one, a pool with no free slot.
// Closing a queue refuses new items and wakes waiting threads but keeps what is already queued,
// while a reset throws that away and opens the queue again. This helper makes items that differ
// only in their pass index, which is how the tests tell them apart.
QueueItem item(uint32_t pass) { return QueueItem(ItemType::EncodePass, 7, pass, {}); }

TEST(BoundedQueue, HandsItemsOutInOrderWithTheirWork) {
  BoundedQueue queue(4);
  int ran = 0;
  ASSERT_TRUE(queue.push(QueueItem(ItemType::BeginFrame, 1, 0, [&ran] { ran = 1; })));
  ASSERT_TRUE(queue.push(item(2)));
  EXPECT_EQ(queue.size(), 2u);
  // Starts as true so that the check below proves that try_pop wrote false.
  bool closed = true;
  std::optional<QueueItem> first = queue.try_pop(closed);
  ASSERT_TRUE(first);
  EXPECT_FALSE(closed);
  EXPECT_EQ(first->type, ItemType::BeginFrame);
  // Popping does not run the work; the consumer calls it itself.
  first->work();
  EXPECT_EQ(ran, 1);
  std::optional<QueueItem> second = queue.pop_for(1'000'000, closed);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->passIndex, 2u);
  EXPECT_FALSE(queue.try_pop(closed));
  EXPECT_FALSE(closed);
}

TEST(BoundedQueue, PushIntoAFullQueueWaitsForAPop) {
  BoundedQueue queue(QueueCapacity);
  for (uint32_t i = 0; i < QueueCapacity; ++i) {
    ASSERT_TRUE(queue.push(item(i)));
  }
  std::atomic<bool> pushed{false};
  std::atomic<bool> result{false};
  std::thread producer([&] {
    result = queue.push(item(999));
    pushed = true;
  });
  // The 257th push either waits for room (seen by the queue) or gets through at once; only
  // the first is right.
  ASSERT_TRUE(vask_test::wait_until([&] { return queue.waiting_producers() == 1 || pushed.load(); },
                                    "the 257th push waiting or getting through"));
  EXPECT_FALSE(pushed.load()) << "the 257th push did not wait for room";
  EXPECT_EQ(queue.size(), QueueCapacity);
  bool closed = false;
  // Taking one item makes room for exactly the waiting push, so the size is back at QueueCapacity
  // once the producer has finished.
  std::optional<QueueItem> front = queue.try_pop(closed);
  ASSERT_TRUE(front);
  EXPECT_EQ(front->passIndex, 0u);
  producer.join();
  EXPECT_TRUE(pushed.load());
  EXPECT_TRUE(result.load());
  EXPECT_EQ(queue.waiting_producers(), 0u);
  EXPECT_EQ(queue.size(), QueueCapacity);
}

// An item a closed queue refuses never runs, so its waiter is released, whether the push
// came late or was already waiting for room when the queue closed.
TEST(BoundedQueue, ARefusedItemReleasesItsWaiter) {
  BoundedQueue queue(1);
  ASSERT_TRUE(queue.push(item(0)));
  // The test keeps its own reference, so it can still read the state after the refused item is
  // gone.
  auto blocked = std::make_shared<SyncState>();
  bool result = true;
  std::thread producer([&] { result = queue.push(QueueItem(ItemType::Sync, 0, 0, {}, blocked)); });
  ASSERT_TRUE(vask_test::wait_until([&] { return queue.waiting_producers() == 1; }, "the push waiting for room"));
  // The producer has been seen waiting by now, so this covers the push that was already blocked;
  // the one further down comes after the close.
  queue.close();
  producer.join();
  EXPECT_FALSE(result);
  EXPECT_TRUE(blocked->complete);

  auto late = std::make_shared<SyncState>();
  int ran = 0;
  EXPECT_FALSE(queue.push(QueueItem(
      ItemType::Sync, 0, 0, [&ran] { ++ran; }, late)));
  EXPECT_TRUE(late->complete);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(queue.size(), 1u);
}

TEST(BoundedQueue, ClosingFailsABlockedProducer) {
  BoundedQueue queue(1);
  ASSERT_TRUE(queue.push(item(0)));
  std::atomic<bool> done{false};
  bool result = true;
  std::thread producer([&] {
    result = queue.push(item(1));
    done = true;
  });
  // Holds at whatever point the producer thread is, since the queue is full and nothing is popped.
  EXPECT_FALSE(done.load());
  queue.close();
  // result is a plain bool written by the producer, so it may be read only after the join.
  producer.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(queue.push(item(2)));
  EXPECT_EQ(queue.size(), 1u);
}

TEST(BoundedQueue, PopReportsClosedOnlyWhenDrained) {
  BoundedQueue queue(4);
  bool closed = true;
  // Open and empty: times out, not closed.
  EXPECT_FALSE(queue.pop_for(1'000'000, closed));
  EXPECT_FALSE(closed);

  ASSERT_TRUE(queue.push(item(1)));
  ASSERT_TRUE(queue.push(item(2)));
  // Two items are still queued at the close. Both have to come out with closed false before any
  // pop reports true.
  queue.close();
  std::optional<QueueItem> a = queue.pop_for(1'000'000'000, closed);
  ASSERT_TRUE(a);
  EXPECT_FALSE(closed);
  std::optional<QueueItem> b = queue.try_pop(closed);
  ASSERT_TRUE(b);
  EXPECT_FALSE(closed);
  EXPECT_EQ(b->passIndex, 2u);
  // Closed and drained: answers at once, however long the timeout.
  EXPECT_FALSE(queue.pop_for(3'600'000'000'000, closed));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(queue.try_pop(closed));
  EXPECT_TRUE(closed);
}

TEST(BoundedQueue, ClosingWakesAWaitingConsumer) {
  BoundedQueue queue(4);
  bool closed = false;
  // The consumer may begin before or after the close, and has to return in both cases. The long
  // timeout means that only the close can end the wait in reasonable time.
  std::thread consumer([&] { EXPECT_FALSE(queue.pop_for(3'600'000'000'000, closed)); });
  queue.close();
  consumer.join();
  EXPECT_TRUE(closed);
}

TEST(BoundedQueue, ResetDropsItemsUnrunAndReopens) {
  BoundedQueue queue(4);
  int ran = 0;
  auto sync = std::make_shared<SyncState>();
  ASSERT_TRUE(queue.push(QueueItem(
      ItemType::Sync, 0, 0, [&ran] { ++ran; }, sync)));
  queue.close();
  queue.reset();
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_EQ(ran, 0);
  // Only the test's reference is left, so the queue has let go of the item. Unlike a refused item,
  // a dropped one does not signal its waiter.
  EXPECT_EQ(sync.use_count(), 1);
  EXPECT_FALSE(sync->complete);
  EXPECT_TRUE(queue.push(item(3)));
}

TEST(SyncState, WaiterWakesWhenSignalled) {
  auto sync = std::make_shared<SyncState>();
  // The signal may come before the wait starts, so the state has to remember it; a bare
  // notification could be missed and the wait would never end.
  std::thread worker([sync] { sync->signal(); });
  sync->wait();
  worker.join();
  EXPECT_TRUE(sync->complete);
}

TEST(FrameSlotPool, HandsOutTheLowestFreeSlot) {
  FrameSlotPool pool(2);
  EXPECT_EQ(pool.try_acquire(), std::optional<size_t>(0));
  EXPECT_EQ(pool.try_acquire(), std::optional<size_t>(1));
  EXPECT_EQ(pool.try_acquire(), std::nullopt);
  EXPECT_EQ(pool.free_count(), 0u);
  pool.release(7);  // not a slot of this pool
  EXPECT_EQ(pool.free_count(), 0u);
  pool.release(1);
  // Slot 0 is still held, so 1 is the lowest free one.
  EXPECT_EQ(pool.try_acquire(), std::optional<size_t>(1));
  pool.reset();
  EXPECT_EQ(pool.free_count(), 2u);
  EXPECT_EQ(pool.acquire(), 0u);
}

TEST(FrameSlotPool, AcquireWaitsForARelease) {
  FrameSlotPool pool(5);
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(pool.acquire(), i);
  }
  std::atomic<bool> acquired{false};
  size_t slot = 99;
  std::thread recorder([&] {
    slot = pool.acquire();
    acquired = true;
  });
  // All five slots are held, so this is false however far the recorder thread has got.
  EXPECT_FALSE(acquired.load());
  pool.release(3);
  recorder.join();
  EXPECT_EQ(slot, 3u);
  // The released slot went straight to the waiting thread, so none is left over.
  EXPECT_EQ(pool.free_count(), 0u);
}

}  // namespace
