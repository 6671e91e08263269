// The byte-budgeted cache: eviction order, pinning, replacement, the idle sweep and
// clearing, with the removal callback counting every entry that goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doredo/gfx/lru_cache.hpp"

namespace {

using doredo::gfx::LruCache;
using doredo::gfx::LruCacheLimits;

struct Fixture {
  std::vector<int> removed;
  LruCache<int, int> cache;
  explicit Fixture(LruCacheLimits limits) : cache(limits, [this](int& v) { removed.push_back(v); }) {}
  std::vector<int> keys() const {
    std::vector<int> out;
    for (const auto& e : cache.entries()) out.push_back(e.key);
    return out;
  }
};

TEST(LruCache, BudgetEvictsTheLeastRecentlyUsedUnpinnedEntry) {
  Fixture f({100, std::nullopt, 1});
  f.cache.insert(1, 10, 40);
  f.cache.insert(2, 20, 40);
  ASSERT_NE(f.cache.find(1), nullptr);  // 1 is now the most recent
  f.cache.insert(3, 30, 40);  // 120 > 100: 2 goes
  EXPECT_EQ(f.removed, (std::vector<int>{20}));
  EXPECT_EQ(f.keys(), (std::vector<int>{3, 1}));
  EXPECT_EQ(f.cache.bytes(), 80u);
}

TEST(LruCache, AnEntryLargerThanTheBudgetGoesAtOnce) {
  Fixture f({100, std::nullopt, 1});
  f.cache.insert(1, 10, 30);
  f.cache.insert(2, 20, 101);
  EXPECT_EQ(f.removed, (std::vector<int>{20}));
  EXPECT_EQ(f.keys(), (std::vector<int>{1}));
}

TEST(LruCache, ReplacingAKeyRemovesTheOldEntryThroughTheCallback) {
  Fixture f({100, std::nullopt, 1});
  f.cache.insert(1, 10, 30);
  f.cache.insert(1, 11, 20);
  EXPECT_EQ(f.removed, (std::vector<int>{10}));
  EXPECT_EQ(f.cache.size(), 1u);
  EXPECT_EQ(f.cache.bytes(), 20u);
  EXPECT_EQ(f.cache.find(1)->value, 11);
}

TEST(LruCache, PinnedEntriesCostNoBudgetAndAreNeverEvicted) {
  Fixture f({100, std::nullopt, 1});
  f.cache.insert_pinned(1, 10, 90);
  f.cache.insert(2, 20, 60);
  f.cache.insert(3, 30, 60);  // unpinned 120 > 100: 2 goes, pinned 1 stays
  EXPECT_EQ(f.removed, (std::vector<int>{20}));
  EXPECT_EQ(f.cache.pinned_bytes(), 90u);
  EXPECT_EQ(f.cache.pinned_count(), 1u);
  // Unpinned, 1 counts again: 150 > 100 and it is the least recently used.
  f.cache.unpin(1);
  EXPECT_EQ(f.removed, (std::vector<int>{20, 10}));
  EXPECT_EQ(f.cache.pinned_count(), 0u);
  // An entry over the budget is removed as soon as it is unpinned.
  f.cache.insert_pinned(4, 40, 150);
  f.cache.unpin(4);
  EXPECT_EQ(f.removed.back(), 40);
  EXPECT_EQ(f.keys(), (std::vector<int>{3}));
  // Pinning again moves the bytes into the pinned sums.
  f.cache.pin(*f.cache.find(3));
  EXPECT_EQ(f.cache.pinned_bytes(), 60u);
}

TEST(LruCache, IdleSweepRunsEverySixteenthFrame) {
  Fixture f({1000, 32, 16});
  f.cache.insert(1, 10, 1);
  f.cache.insert_pinned(2, 20, 1);
  for (int frame = 1; frame <= 32; ++frame) f.cache.sweep();
  EXPECT_TRUE(f.removed.empty());  // 32 frames old is not older than 32
  f.cache.sweep();  // frame 33: no sweep frame
  EXPECT_TRUE(f.removed.empty());
  for (int frame = 34; frame <= 48; ++frame) f.cache.sweep();
  // At frame 48 the unpinned entry is 48 frames old; the pinned one is stepped over.
  EXPECT_EQ(f.removed, (std::vector<int>{10}));
  EXPECT_EQ(f.keys(), (std::vector<int>{2}));
  EXPECT_EQ(f.cache.frame(), 48u);
}

TEST(LruCache, AFindKeepsAnEntryFromTheSweep) {
  Fixture f({1000, 32, 16});
  f.cache.insert(1, 10, 1);
  for (int frame = 1; frame <= 31; ++frame) f.cache.sweep();
  f.cache.find(1);  // last used at frame 31
  for (int frame = 32; frame <= 63; ++frame) f.cache.sweep();
  EXPECT_TRUE(f.removed.empty());  // at 48 it is 17 frames old
  f.cache.sweep();  // 64: 33 frames old
  EXPECT_EQ(f.removed, (std::vector<int>{10}));
}

TEST(LruCache, WithoutAnIdleLimitTheFrameStaysAtZero) {
  Fixture f({1000, std::nullopt, 1});
  f.cache.insert(1, 10, 1);
  for (int frame = 0; frame < 100; ++frame) f.cache.sweep();
  EXPECT_EQ(f.cache.frame(), 0u);
  EXPECT_TRUE(f.removed.empty());
}

TEST(LruCache, ClearAndBudgetChanges) {
  Fixture f({1000, 32, 16});
  f.cache.insert(1, 10, 100);
  f.cache.insert(2, 20, 100);
  f.cache.insert_pinned(3, 30, 100);
  f.cache.set_budget(150);  // 200 unpinned: the older one goes
  EXPECT_EQ(f.removed, (std::vector<int>{10}));
  f.cache.sweep();
  f.cache.clear();
  EXPECT_EQ(f.removed, (std::vector<int>{10, 30, 20}));  // front to back
  EXPECT_EQ(f.cache.size(), 0u);
  EXPECT_EQ(f.cache.frame(), 0u);
  EXPECT_EQ(f.cache.bytes(), 0u);
  EXPECT_EQ(f.cache.pinned_bytes(), 0u);
}

}  // namespace
