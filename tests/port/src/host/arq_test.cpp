#include "pc_arq.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/config.h"
#include "pc_mem.h"
#include "pc_vi.h"
#include "pelorin/ar.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"

namespace {

using testing::ElementsAre;

constexpr u32 kAramSize = 0x20000;

// Main-memory buffers: the test program's data lies below 4 GB like console memory.
alignas(32) u8 g_main[0x10000];
alignas(32) u8 g_back[0x10000];
u32 g_block_lengths[8];
ARQRequest g_requests[3];
std::vector<u32> g_done;

void done(u32 request) { g_done.push_back(request); }
u32 addr(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }

void set_env(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

class Arq : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the game thread
    saved_mem2_ = doredo::g_config.mem2Size;
    doredo::g_config.mem2Size = kAramSize;
    ASSERT_EQ(ARInit(g_block_lengths, 8), 0x4000u);
    pc_ar_set_main_memory_check(pc_mem_console_range_ok);
    for (size_t i = 0; i < sizeof g_main; ++i) g_main[i] = static_cast<u8>(i * 7 + 1);
    memset(g_back, 0, sizeof g_back);
    g_done.clear();
    pc_vi_reset();
    pc_arq_reset();
  }
  void TearDown() override {
    for (const char* name : {"VASK_VIRTUAL_CLOCK", "VASK_REPLAY_SPEED", "VASK_ARQ_LATENCY"}) set_env(name, nullptr);
    pc_arq_reset();
    pc_vi_reset();
    pc_ar_reset();
    pc_ar_set_main_memory_check(nullptr);
    doredo::g_config.mem2Size = saved_mem2_;
  }
  static void replay_clock() {
    set_env("VASK_VIRTUAL_CLOCK", "1");
    set_env("VASK_REPLAY_SPEED", "max");
  }
  // One replay retrace as the scheduler runs it, deliveries included.
  static void retrace() {
    pc_vi_request_retrace();
    OSRestoreInterrupts(OSDisableInterrupts());
  }
  static void write(int i, u32 aram, u32 length, int user = 1) {
    pc_arq_post(&g_requests[i], 0, ARQ_TYPE_MRAM_TO_ARAM, 0, addr(g_main), aram, length, done, user);
  }
  static void read(int i, u32 aram, u32 length, int user = 1) {
    pc_arq_post(&g_requests[i], 0, ARQ_TYPE_ARAM_TO_MRAM, 0, aram, addr(g_back), length, done, user);
  }

  u32 saved_mem2_ = 0;
};

TEST_F(Arq, AllocAndFreeMoveTheStackPointerBack) {
  EXPECT_TRUE(ARCheckInit());
  EXPECT_EQ(ARGetSize(), kAramSize);
  EXPECT_EQ(ARAlloc(0x100), 0x4000u);
  EXPECT_EQ(ARAlloc(0x40), 0x4100u);
  EXPECT_EQ(AR_FreeBlocks, 6u);
  u32 length = 0;
  EXPECT_EQ(ARFree(&length), 0x4100u);
  EXPECT_EQ(length, 0x40u);
  EXPECT_EQ(ARFree(nullptr), 0x4000u);
  EXPECT_EQ(AR_FreeBlocks, 8u);
  EXPECT_EQ(ARInit(g_block_lengths, 8), 0x4000u);  // once only
}

TEST(ArqDeathTest, AllocPastTheEndOfAuxiliaryRamStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        static u32 lengths[2];
        doredo::g_config.mem2Size = kAramSize;
        ARInit(lengths, 2);
        ARAlloc(kAramSize);
      },
      "ARAlloc of 131072 bytes at 0x4000 does not fit");
}

TEST_F(Arq, WithTheRealClockATransferHasCompletedWhenThePostReturns) {
  write(0, 0x4000, 0x1000);
  EXPECT_THAT(g_done, ElementsAre(addr(&g_requests[0])));
  read(1, 0x4000, 0x1000);
  EXPECT_EQ(g_done.size(), 2u);
  EXPECT_EQ(memcmp(g_main, g_back, 0x1000), 0);
  EXPECT_EQ(memcmp(ARGetStorageAddress() + 0x4000, g_main, 0x1000), 0);
}

// A refused transfer copies nothing but completes like any other: whoever waits on its
// callback is not left waiting for ever.
TEST_F(Arq, TransfersThatRunOutsideEitherMemoryCopyNothingAndStillComplete) {
  struct Case {
    u32 type, source, dest, length;
  };
  const Case cases[] = {
      {ARQ_TYPE_MRAM_TO_ARAM, addr(g_main), kAramSize - 0x10, 0x20},  // starts inside, ends past the end
      {ARQ_TYPE_MRAM_TO_ARAM, addr(g_main), kAramSize, 0x20},  // starts at the end
      {ARQ_TYPE_ARAM_TO_MRAM, 0xFFFFFFF0u, addr(g_back), 0x20},  // wraps
      {ARQ_TYPE_ARAM_TO_MRAM, 0x4000, 0, 0x20},  // null main memory
      {ARQ_TYPE_ARAM_TO_MRAM, 0x4000, 0xFFFFFFF0u, 0x20},  // past the 32-bit space
      {ARQ_TYPE_ARAM_TO_MRAM, 0x4000, 0x1000, 0x20},  // nothing mapped there
      {ARQ_TYPE_MRAM_TO_ARAM, 0x1000, 0x4000, 0x20},  // ... nor to read from
      {ARQ_TYPE_ARAM_TO_MRAM, 0x4000, addr(reinterpret_cast<const void*>(&done)), 0x20},  // code is not written
  };
  const std::vector<u8> aram_before(ARGetStorageAddress(), ARGetStorageAddress() + kAramSize);
  for (const Case& c : cases) {
    pc_arq_post(&g_requests[0], 0, c.type, 0, c.source, c.dest, c.length, done, 1);
    ARQPostRequest(&g_requests[0], 0, c.type, 0, c.source, c.dest, c.length, done);
  }
  EXPECT_EQ(g_done, std::vector<u32>(2 * std::size(cases), addr(&g_requests[0])));
  EXPECT_EQ(memcmp(ARGetStorageAddress(), aram_before.data(), kAramSize), 0) << "nothing was copied in";
  EXPECT_EQ(std::count(g_back, g_back + sizeof g_back, 0), static_cast<std::ptrdiff_t>(sizeof g_back));
  // Under the replay clock a refused transfer's completion comes when any other would.
  g_done.clear();
  replay_clock();
  pc_vi_reset();  // the clock is chosen again
  retrace();
  pc_arq_post(&g_requests[1], 0, ARQ_TYPE_MRAM_TO_ARAM, 0, addr(g_main), kAramSize, 0x20, done, 1);
  EXPECT_TRUE(g_done.empty());
  retrace();
  EXPECT_THAT(g_done, ElementsAre(addr(&g_requests[1])));
  g_done.clear();
  // Right up to the end is fine.
  write(0, kAramSize - 0x20, 0x20, 0);
  EXPECT_EQ(g_done.size(), 1u);
  EXPECT_EQ(memcmp(ARGetStorageAddress() + kAramSize - 0x20, g_main, 0x20), 0);

  // Without the port's check only the console's main memory counts, and there is none.
  pc_ar_set_main_memory_check(nullptr);
  EXPECT_FALSE(pc_arq_transfer_ok(ARQ_TYPE_MRAM_TO_ARAM, addr(g_main), 0x4000, 0x20));
  EXPECT_FALSE(pc_ar_main_range_ok(0x1000, 0x20, FALSE));
}

TEST_F(Arq, UnderTheReplayClockCompletionsComeOneRetraceLaterInPostingOrder) {
  replay_clock();
  retrace();
  write(0, 0x4000, 0x100);
  write(1, 0x5000, 0x100);
  write(2, 0x6000, 0x100, 0);  // synchronous: at once
  EXPECT_THAT(g_done, ElementsAre(addr(&g_requests[2])));
  EXPECT_EQ(memcmp(ARGetStorageAddress() + 0x4000, g_main, 0x100), 0);  // the copy itself is done
  EXPECT_EQ(pc_arq_pending(), 2);
  OSRestoreInterrupts(OSDisableInterrupts());  // no retrace yet
  EXPECT_EQ(g_done.size(), 1u);
  retrace();
  EXPECT_THAT(g_done, ElementsAre(addr(&g_requests[2]), addr(&g_requests[0]), addr(&g_requests[1])));
  EXPECT_EQ(pc_arq_pending(), 0);
}

TEST_F(Arq, ALatencyOfZeroCompletesAtOnceUnderTheReplayClock) {
  replay_clock();
  set_env("VASK_ARQ_LATENCY", "0");
  write(0, 0x4000, 0x100);
  EXPECT_EQ(g_done.size(), 1u);
}

TEST_F(Arq, AShortBlockKeepsThePartBeyondItsRoomAside) {
  constexpr u32 kAram = kAramSize - 0x8000;  // room 0x8000 up to the end of auxiliary RAM
  pc_arq_short_block(kAram, 0x8000, 0x9000);
  write(0, kAram, 0x9000);
  EXPECT_EQ(g_done.size(), 1u);
  EXPECT_EQ(memcmp(ARGetStorageAddress() + kAram, g_main, 0x8000), 0);
  read(1, kAram, 0x9000);
  EXPECT_EQ(g_done.size(), 2u);
  EXPECT_EQ(memcmp(g_back, g_main, 0x9000), 0);

  // An overlapping write drops the block: the same read now runs past the end of
  // auxiliary RAM, copies nothing and completes.
  write(2, kAram + 0x100, 0x100);
  memset(g_back, 0, sizeof g_back);
  read(1, kAram, 0x9000);
  EXPECT_EQ(g_done.size(), 4u);
  EXPECT_EQ(std::count(g_back, g_back + sizeof g_back, 0), static_cast<std::ptrdiff_t>(sizeof g_back));
}

}  // namespace
