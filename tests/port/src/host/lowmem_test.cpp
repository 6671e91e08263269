// The low-memory allocator at 0x40000000.
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_host_memory.h"
#include "pc_lowmem.h"
#include "pc_mem.h"

namespace lowmem_test {
namespace {

constexpr uintptr_t kBase = 0x40000000u;
constexpr uintptr_t kLimit = 0x60000000u;

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The committed part of the area: the read-write region that starts at its base.
size_t committed_size() {
  PcOsRegion r{};
  if (!pc_os_query(kBase, &r) || r.state != PC_OS_STATE_COMMITTED) return 0;
  return r.size;
}

// The allocator is one per process and other tests of this program may keep blocks in
// it, so the checks of exact placement run in a fresh copy of the program, where the
// area starts empty. Inside such a child a failed check ends it with the reason on
// standard error, which the parent's EXPECT_EXIT prints.
#define CHILD_CHECK(cond)                                                      \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      _exit(1);                                                                \
    }                                                                          \
  } while (0)

template <class Body>
void in_fresh_process(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        fflush(nullptr);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LowMem, BlocksAreAlignedZeroedAndInTheArea) {
  ASSERT_EQ(pc_lowmem_init(), 1);
  ASSERT_EQ(pc_lowmem_init(), 1);
  for (size_t size : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{5000}}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(pc_lowmem_alloc(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(addr(p) % 32, 0u);
    EXPECT_GE(addr(p), kBase + 32);
    EXPECT_LE(addr(p) + size, kLimit);
    EXPECT_TRUE(std::all_of(p, p + size, [](unsigned char c) { return c == 0; }));
    memset(p, 0xEE, size);  // the next user of these bytes must get them zeroed again
    pc_lowmem_free(p);
  }
  pc_lowmem_free(nullptr);
}

TEST(LowMem, ZeroByteBlocksAreDistinctAndFreeable) {
  const size_t used = pc_lowmem_used();
  void* a = pc_lowmem_alloc(0);
  void* b = pc_lowmem_alloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  ::testing::internal::CaptureStderr();
  pc_lowmem_free(b);
  pc_lowmem_free(a);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(pc_lowmem_used(), used);
}

TEST(LowMem, FreshAreaPlacesBlocksBackToBack) {
  in_fresh_process([] {
    CHILD_CHECK(pc_lowmem_used() == 0);
    void* a = pc_lowmem_alloc(100);  // 128 + header
    void* b = pc_lowmem_alloc(0);
    CHILD_CHECK(addr(a) == kBase + 32);
    CHILD_CHECK(addr(b) == kBase + 160 + 32);
    CHILD_CHECK(pc_lowmem_used() == 192);
    CHILD_CHECK(committed_size() == 0x100000);  // committed in 1 MiB steps

    void* big = pc_lowmem_alloc(0x100000);
    CHILD_CHECK(big != nullptr);
    CHILD_CHECK(committed_size() == 0x200000);
    PcOsRegion rest{};
    CHILD_CHECK(pc_os_query(kBase + 0x200000, &rest) && rest.state == PC_OS_STATE_RESERVED);
    CHILD_CHECK(rest.base + rest.size == kLimit);
    pc_lowmem_free(big);
    pc_lowmem_free(a);
    pc_lowmem_free(b);
    CHILD_CHECK(pc_lowmem_used() == 0);
  });
}

TEST(LowMem, FirstFitSplitsOnlyWhenTheRestIsWorthABlock) {
  in_fresh_process([] {
    // A hole of 288 bytes (256 + header) below a live block.
    struct Case {
      size_t request;
      uint64_t taken;  // bytes in use added by the request
      bool split;
    } const cases[] = {
        {160, 192, true},  // rest 96
        {192, 224, true},  // rest 64, the smallest that is split
        {193, 288, false},  // rest 32: handed out whole
        {224, 288, false},  // rest 32
        {250, 288, false},  // rest 0
    };
    for (const Case& c : cases) {
      fprintf(stderr, "request %zu\n", c.request);
      void* hole = pc_lowmem_alloc(256);
      void* barrier = pc_lowmem_alloc(0);
      pc_lowmem_free(hole);
      CHILD_CHECK(pc_lowmem_used() == 32);

      void* p = pc_lowmem_alloc(c.request);
      CHILD_CHECK(p == hole);
      CHILD_CHECK(pc_lowmem_used() == 32 + c.taken);
      void* next = pc_lowmem_alloc(0);
      if (c.split) {
        CHILD_CHECK(addr(next) == addr(p) + c.taken);  // the rest became a free block
      } else {
        CHILD_CHECK(addr(next) > addr(barrier));  // nothing left in the hole
      }
      pc_lowmem_free(next);
      pc_lowmem_free(p);
      pc_lowmem_free(barrier);
      CHILD_CHECK(pc_lowmem_used() == 0);
      CHILD_CHECK(pc_lowmem_alloc(0) == reinterpret_cast<void*>(kBase + 32));
      pc_lowmem_free(reinterpret_cast<void*>(kBase + 32));
    }
  });
}

TEST(LowMem, FreeingInAnyOrderEmptiesTheList) {
  in_fresh_process([] {
    const size_t sizes[] = {32, 100, 0, 4000, 64};
    const size_t committed = [] {
      void* warm = pc_lowmem_alloc(0);  // commits the first MiB
      pc_lowmem_free(warm);
      return committed_size();
    }();
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    do {
      for (int resplit = 0; resplit < 2; ++resplit) {
        void* blocks[5];
        for (int i = 0; i < 5; ++i) blocks[i] = pc_lowmem_alloc(sizes[i]);
        if (resplit) {
          // Reuse the freed 4000-byte block for a smaller one, leaving a free rest
          // between two live blocks, so the frees also merge across a split.
          pc_lowmem_free(blocks[3]);
          blocks[3] = pc_lowmem_alloc(500);
        }
        for (int i : order) pc_lowmem_free(blocks[i]);
        CHILD_CHECK(pc_lowmem_used() == 0);
        void* first = pc_lowmem_alloc(0);
        CHILD_CHECK(addr(first) == kBase + 32);  // the list is empty again
        pc_lowmem_free(first);
        CHILD_CHECK(committed_size() == committed);  // nothing given back
      }
    } while (std::next_permutation(order.begin(), order.end()));
  });
}

TEST(LowMem, RequestsPastTheAreaFailWithoutHarm) {
  ASSERT_EQ(pc_lowmem_init(), 1);
  const size_t used = pc_lowmem_used();
  for (size_t size : {size_t{0x20000000}, size_t{0x7FFFFFFF}, SIZE_MAX}) {
    SCOPED_TRACE(size);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pc_lowmem_alloc(size), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[pc_lowmem] out of low memory (" + std::to_string(size) + " bytes requested)\n");
  }
  EXPECT_EQ(pc_lowmem_used(), used);
  void* fits = pc_lowmem_alloc(0x100000);
  EXPECT_NE(fits, nullptr);
  pc_lowmem_free(fits);
  EXPECT_EQ(pc_lowmem_used(), used);
}

TEST(LowMem, BadFreesChangeNothingAndAreLogged) {
  auto* live = static_cast<unsigned char*>(pc_lowmem_alloc(64));
  ASSERT_NE(live, nullptr);
  live[0] = 0x11;
  int on_stack = 0;
  const size_t used = pc_lowmem_used();
  void* const bad[] = {
      live + 32,  // inside a block
      live + 1,  // not on a block boundary
      reinterpret_cast<void*>(0x1000),  // below the area
      reinterpret_cast<void*>(kBase),  // its header would lie below the area
      reinterpret_cast<void*>(kLimit - 0x20),  // beyond the end of the list
      &on_stack,  // not low memory at all
  };
  for (void* p : bad) {
    char line[64];
    snprintf(line, sizeof line, "[pc_lowmem] bad free of %p\n", p);
    ::testing::internal::CaptureStderr();
    pc_lowmem_free(p);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(pc_lowmem_used(), used);
  }
  EXPECT_EQ(live[0], 0x11);

  pc_lowmem_free(live);
  const size_t after_free = pc_lowmem_used();
  char line[64];
  snprintf(line, sizeof line, "[pc_lowmem] bad free of %p\n", static_cast<void*>(live));
  ::testing::internal::CaptureStderr();
  pc_lowmem_free(live);  // a second time
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
  EXPECT_EQ(pc_lowmem_used(), after_free);
}

TEST(LowMem, StackSitsAboveAGuardPage) {
  void* top = nullptr;
  void* block = pc_lowmem_alloc_stack(0x100000 - 100, &top);
  ASSERT_NE(block, nullptr);
  const uintptr_t guard = (addr(block) + 4095) & ~uintptr_t{4095};
  EXPECT_EQ(addr(top), guard + 4096 + 0x100000);
  EXPECT_LT(addr(top), kLimit);

  // The whole usable range takes writes.
  auto* low = reinterpret_cast<volatile unsigned char*>(guard + 4096);
  auto* high = reinterpret_cast<volatile unsigned char*>(addr(top) - 1);
  *low = 1;
  *high = 2;
  EXPECT_EQ(*low + *high, 3);

  // The page below it does not.
  EXPECT_EXIT(*reinterpret_cast<volatile unsigned char*>(guard + 4095) = 1, ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(*reinterpret_cast<volatile unsigned char*>(guard) = 1, ::testing::KilledBySignal(SIGSEGV), "");

  pc_lowmem_free_stack(block);
  EXPECT_EQ(*reinterpret_cast<volatile unsigned char*>(guard), 0);  // readable again
  pc_lowmem_free_stack(nullptr);
}

TEST(LowMem, StackOfOneMegabyteTakesItPlusTwoPages) {
  in_fresh_process([] {
    void* top = nullptr;
    void* block = pc_lowmem_alloc_stack(0x100000, &top);
    CHILD_CHECK(block != nullptr);
    CHILD_CHECK(pc_lowmem_used() == 0x100000 + 8192 + 32);
    pc_lowmem_free_stack(block);
    CHILD_CHECK(pc_lowmem_used() == 0);
  });
}

TEST(LowMem, FreeStackRefusesWhatIsNotALiveStack) {
  void* small = pc_lowmem_alloc(64);
  ASSERT_NE(small, nullptr);
  const size_t used = pc_lowmem_used();
  char line[64];
  snprintf(line, sizeof line, "[pc_lowmem] bad free of %p\n", small);
  ::testing::internal::CaptureStderr();
  pc_lowmem_free_stack(small);  // too small to hold a guard page: its neighbours keep theirs
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
  EXPECT_EQ(pc_lowmem_used(), used);
  pc_lowmem_free(small);

  void* top = nullptr;
  void* stack = pc_lowmem_alloc_stack(4096, &top);
  ASSERT_NE(stack, nullptr);
  pc_lowmem_free_stack(stack);
  snprintf(line, sizeof line, "[pc_lowmem] bad free of %p\n", stack);
  ::testing::internal::CaptureStderr();
  pc_lowmem_free_stack(stack);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
}

TEST(LowMem, ThreadsShareTheAreaWithoutTrampling) {
  ASSERT_EQ(pc_lowmem_init(), 1);
  const size_t used = pc_lowmem_used();
  std::vector<std::thread> threads;
  std::vector<int> broken(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &broken] {
      std::vector<std::pair<unsigned char*, size_t>> mine;
      for (int i = 0; i < 2000; ++i) {
        const size_t size = static_cast<size_t>((i * 37 + t * 11) % 700);
        auto* p = static_cast<unsigned char*>(pc_lowmem_alloc(size));
        if (p == nullptr) {
          ++broken[t];
          continue;
        }
        memset(p, 0x40 + t, size);
        mine.emplace_back(p, size);
        if (i % 3 == 2) {
          // Free an older one, checking nobody wrote into it.
          auto [q, n] = mine[mine.size() / 2];
          mine.erase(mine.begin() + static_cast<long>(mine.size() / 2));
          if (!std::all_of(q, q + n, [t](unsigned char c) { return c == 0x40 + t; })) ++broken[t];
          pc_lowmem_free(q);
        }
      }
      for (auto [q, n] : mine) {
        if (!std::all_of(q, q + n, [t](unsigned char c) { return c == 0x40 + t; })) ++broken[t];
        pc_lowmem_free(q);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(broken, std::vector<int>(4, 0));
  EXPECT_EQ(pc_lowmem_used(), used);
}

TEST(LowMem, ReservationFailureIsRetriedByTheNextCall) {
  in_fresh_process([] {
    // A page of the area taken away: the area cannot be had whole.
    munmap(reinterpret_cast<void*>(kBase + 0x10000000), 0x1000);
    ::testing::internal::CaptureStderr();
    CHILD_CHECK(pc_lowmem_init() == 0);
    CHILD_CHECK(pc_lowmem_alloc(16) == nullptr);
    const std::string err = ::testing::internal::GetCapturedStderr();
    CHILD_CHECK(err ==
                "[pc_lowmem] cannot reserve 512 MB at 0x40000000\n"
                "[pc_lowmem] cannot reserve 512 MB at 0x40000000\n");
    munmap(reinterpret_cast<void*>(kBase), kLimit - kBase);
    CHILD_CHECK(pc_lowmem_init() == 1);
    CHILD_CHECK(pc_lowmem_alloc(16) == reinterpret_cast<void*>(kBase + 32));
  });
}

// The kernel starts the C library's heap at a random place up to 1 GiB above the
// program image, which can be inside the low-memory area; every fresh start must still
// get all three console ranges. Enough starts to meet that layout.
TEST(LowMem, ConsoleRangesAreFreeAtEveryStart) {
  for (int run = 0; run < 16; ++run) {
    in_fresh_process([] {
      std::vector<void*> heap;
      for (int i = 0; i < 64; ++i) heap.push_back(malloc(4096));
      CHILD_CHECK(pc_mem_reserve(0x1800000) == 1);
      CHILD_CHECK(pc_mem_map_locked_cache() == 1);
      CHILD_CHECK(pc_lowmem_init() == 1);
      for (void* p : heap) {
        CHILD_CHECK(addr(p) < kBase || addr(p) >= kLimit);
        free(p);
      }
    });
  }
}

}  // namespace
}  // namespace lowmem_test
