// The console SDK's memory calls: OSInit, the arena, address conversions and the cache
// calls. Main memory is wherever g_config says it is (at its console address in the
// game program), so a console address converts to a host pointer by adding MEM1Start.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "doredo/config.h"
#include "doredo/log.hpp"
#include "pelorin/os.h"

extern "C" {
void* MEM1Start = nullptr;
void* MEM1End = nullptr;
void* OSBaseAddress = nullptr;
void* ArenaLow = nullptr;
void* ArenaHigh = nullptr;
s32 ArenaLog = -1;
BOOL AlreadyInitialized = FALSE;
}

namespace {

constexpr doredo::Module OsLog{"doredo::os"};

constexpr uintptr_t kConsoleMainBase = 0x80000000u;
constexpr uint32_t kDefaultArenaLoOffset = 0x4000;
constexpr uint32_t kBlock = 32;
constexpr uint32_t kBlocksPerTransfer = 128;

alignas(32) u8 s_locked_cache[0x4000];

bool arena_log() {
  if (ArenaLog < 0) ArenaLog = getenv("VASK_HEAP_LOG") != nullptr ? 1 : 0;
  return ArenaLog == 1;
}

// The console address of a host pointer into main memory; 0 while there is none.
u32 console_address(const void* p) {
  if (MEM1Start == nullptr) return 0;
  return static_cast<u32>(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(MEM1Start) + kConsoleMainBase);
}

// A request that would carry one arena end past the other cannot be answered without
// handing out memory outside the arena or on top of the other end's blocks.
void arena_refused(const char* end, u32 size, u32 align) {
  fprintf(stderr, "[arena] alloc %u bytes (align %u) from %s does not fit the arena 0x%08X-0x%08X\n", size, align, end,
          console_address(ArenaLow), console_address(ArenaHigh));
  fflush(stderr);
}

// No caller of the high end checks its answer, so the program stops there rather than
// corrupt memory later.
[[noreturn]] void arena_overrun(const char* end, u32 size, u32 align) {
  arena_refused(end, size, align);
  abort();
}

void put_boot_word(uint32_t offset, u32 value) {
  if (MEM1Start == nullptr) return;
  if (static_cast<size_t>(static_cast<u8*>(MEM1End) - static_cast<u8*>(MEM1Start)) < offset + sizeof value) return;
  memcpy(static_cast<u8*>(MEM1Start) + offset, &value, sizeof value);
}

}  // namespace

extern "C" {

void OSInit(void) {
  if (AlreadyInitialized) return;
  AlreadyInitialized = TRUE;

  const DoredoConfig& config = doredo::g_config;
  if (config.mem1Size == 0) {
    DoredoInitClock();
    return;
  }

  u8* start = static_cast<u8*>(config.mem1Base);
  if (start == nullptr) {
    start = static_cast<u8*>(calloc(1, config.mem1Size));
    if (start == nullptr) OsLog.fatal("cannot allocate 0x{:X} bytes of MEM1", config.mem1Size);
  }
  MEM1Start = start;
  MEM1End = start + config.mem1Size;
  OSBaseAddress = start;

  put_boot_word(OS_BOOT_INFO_MEM_SIZE, config.mem1Size);

  DoredoInitClock();

  const uint64_t lo_offset = config.arenaLoOffset != 0 ? config.arenaLoOffset : kDefaultArenaLoOffset;
  const uint64_t hi_offset = config.arenaHiOffset != 0 ? config.arenaHiOffset : config.mem1Size;
  if (lo_offset >= hi_offset || hi_offset > config.mem1Size) {
    OsLog.fatal("arena bounds 0x{:X}-0x{:X} do not fit MEM1", lo_offset, hi_offset);
  }
  OSSetArenaLo(start + lo_offset);
  OSSetArenaHi(start + hi_offset);
}

void* OSGetArenaLo(void) { return ArenaLow; }
void* OSGetArenaHi(void) { return ArenaHigh; }

void OSSetArenaLo(void* newLo) {
  if (arena_log()) {
    printf("[arena] lo 0x%08X -> 0x%08X (called from %p)\n", console_address(ArenaLow), console_address(newLo),
           __builtin_return_address(0));
  }
  ArenaLow = newLo;
}

void OSSetArenaHi(void* newHi) {
  if (arena_log()) {
    printf("[arena] hi 0x%08X -> 0x%08X (called from %p)\n", console_address(ArenaHigh), console_address(newHi),
           __builtin_return_address(0));
  }
  ArenaHigh = newHi;
}

void* OSAllocFromArenaLo(u32 size, u32 align) {
  if (arena_log()) {
    printf("[arena] alloc %u bytes (align %u) from lo 0x%08X (called from %p)\n", size, align,
           console_address(ArenaLow), __builtin_return_address(0));
  }
  const uintptr_t mask = uintptr_t{align} - 1;
  const uintptr_t lo = reinterpret_cast<uintptr_t>(ArenaLow);
  const uintptr_t hi = reinterpret_cast<uintptr_t>(ArenaHigh);
  const uintptr_t start = (lo + mask) & ~mask;
  const uintptr_t new_lo = (start + size + mask) & ~mask;
  // The scene graph takes its frame buffers and FIFO from the low end and stops with its
  // own line on a null answer.
  if (start < lo || new_lo < start || new_lo > hi) {
    arena_refused("lo", size, align);
    return nullptr;
  }
  OSSetArenaLo(reinterpret_cast<void*>(new_lo));
  return reinterpret_cast<void*>(start);
}

void* OSAllocFromArenaHi(u32 size, u32 align) {
  if (arena_log()) {
    printf("[arena] alloc %u bytes (align %u) from hi 0x%08X (called from %p)\n", size, align,
           console_address(ArenaHigh), __builtin_return_address(0));
  }
  const uintptr_t mask = uintptr_t{align} - 1;
  const uintptr_t lo = reinterpret_cast<uintptr_t>(ArenaLow);
  const uintptr_t top = reinterpret_cast<uintptr_t>(ArenaHigh) & ~mask;
  if (top < size) arena_overrun("hi", size, align);
  const uintptr_t new_hi = (top - size) & ~mask;
  if (new_hi < lo) arena_overrun("hi", size, align);
  OSSetArenaHi(reinterpret_cast<void*>(new_hi));
  return reinterpret_cast<void*>(new_hi);
}

void* OSPhysicalToCached(u32 paddr) { return static_cast<u8*>(MEM1Start) + paddr; }
void* OSPhysicalToUncached(u32 paddr) { return static_cast<u8*>(MEM1Start) + paddr; }

u32 OSCachedToPhysical(const void* caddr) {
  return static_cast<u32>(reinterpret_cast<uintptr_t>(caddr)) -
         static_cast<u32>(reinterpret_cast<uintptr_t>(MEM1Start));
}

u32 OSUncachedToPhysical(const void* ucaddr) { return OSCachedToPhysical(ucaddr); }
void* OSCachedToUncached(const void* caddr) { return const_cast<void*>(caddr); }
void* OSUncachedToCached(const void* ucaddr) { return const_cast<void*>(ucaddr); }

u32 OSGetPhysicalMemSize(void) {
  if (MEM1Start == nullptr) return 0;
  u32 size;
  memcpy(&size, static_cast<const u8*>(MEM1Start) + OS_BOOT_INFO_MEM_SIZE, sizeof size);
  return size;
}

// The PC's caches need no maintenance.
void DCInvalidateRange(void*, u32) {}
void DCFlushRange(void*, u32) {}
void DCStoreRange(void*, u32) {}
void DCFlushRangeNoSync(void*, u32) {}
void DCStoreRangeNoSync(void*, u32) {}
void DCTouchRange(void*, u32) {}
void ICInvalidateRange(void*, u32) {}

void DCZeroRange(void* addr, u32 nBytes) {
  if (nBytes != 0) memset(addr, 0, nBytes);
}

void LCEnable(void) {}
void LCDisable(void) {}
void LCQueueWait(u32) {}
void LCFlushQueue(void) {}
void __OSCacheInit(void) {}
u32 LCQueueLength(void) { return 0; }

void* LCGetBase(void) { return s_locked_cache; }

void LCLoadBlocks(void* destTag, void* srcAddr, u32 numBlocks) {
  const size_t blocks = numBlocks == 0 ? kBlocksPerTransfer : numBlocks;
  memmove(destTag, srcAddr, blocks * kBlock);
}

void LCStoreBlocks(void* destAddr, void* srcTag, u32 numBlocks) { LCLoadBlocks(destAddr, srcTag, numBlocks); }

u32 LCLoadData(void* destAddr, void* srcAddr, u32 nBytes) {
  if (nBytes == 0) return 0;
  const uint64_t blocks = (uint64_t{nBytes} + kBlock - 1) / kBlock;
  memmove(destAddr, srcAddr, blocks * kBlock);
  return static_cast<u32>((blocks + kBlocksPerTransfer - 1) / kBlocksPerTransfer);
}

u32 LCStoreData(void* destAddr, void* srcAddr, u32 nBytes) { return LCLoadData(destAddr, srcAddr, nBytes); }

}  // extern "C"
