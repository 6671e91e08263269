// The console SDK's OS interface as the game calls it.
#ifndef PELORIN_OS_H
#define PELORIN_OS_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Main memory and the arena -------------------------------------------------------

// Host pointers to the first byte and one past the last byte of main memory; null until
// OSInit. OSBaseAddress is MEM1Start, the base of the boot information.
extern void* MEM1Start;
extern void* MEM1End;
extern void* OSBaseAddress;

// The free arena lies between these two host pointers.
extern void* ArenaLow;
extern void* ArenaHigh;

// Arena log switch: -1 not yet decided, 0 off, 1 on (VASK_HEAP_LOG set at first use).
extern s32 ArenaLog;

// OSInit's once flag.
extern BOOL AlreadyInitialized;

// Offsets of the boot information words filled at start.
#define OS_BOOT_INFO_MEM_SIZE 0x28
#define OS_BOOT_INFO_BUS_CLOCK 0xF8

// Sets up main memory, the boot information, the clock and the arena, once.
void OSInit(void);

void* OSGetArenaLo(void);
void* OSGetArenaHi(void);
void OSSetArenaLo(void* newLo);
void OSSetArenaHi(void* newHi);
// Blocks carved off either end of the arena; align is a power of two. A request that
// would carry one end past the other gets null from the low end (the arena unchanged)
// and stops the program at the high end.
void* OSAllocFromArenaLo(u32 size, u32 align);
void* OSAllocFromArenaHi(u32 size, u32 align);

// Cached and uncached addresses name the same bytes.
void* OSPhysicalToCached(u32 paddr);
void* OSPhysicalToUncached(u32 paddr);
u32 OSCachedToPhysical(const void* caddr);
u32 OSUncachedToPhysical(const void* ucaddr);
void* OSCachedToUncached(const void* caddr);
void* OSUncachedToCached(const void* ucaddr);

u32 OSGetPhysicalMemSize(void);

// The time base's start: fixes the game epoch and writes the bus clock into the boot
// information. OSInit calls it.
void DoredoInitClock(void);

// ---- Caches and the locked cache -----------------------------------------------------

void DCInvalidateRange(void* addr, u32 nBytes);
void DCFlushRange(void* addr, u32 nBytes);
void DCStoreRange(void* addr, u32 nBytes);
void DCFlushRangeNoSync(void* addr, u32 nBytes);
void DCStoreRangeNoSync(void* addr, u32 nBytes);
void DCTouchRange(void* addr, u32 nBytes);
void DCZeroRange(void* addr, u32 nBytes);
void ICInvalidateRange(void* addr, u32 nBytes);

void LCEnable(void);
void LCDisable(void);
void* LCGetBase(void);
// Block counts are of 32-byte blocks; 0 stands for the console's 128.
void LCLoadBlocks(void* destTag, void* srcAddr, u32 numBlocks);
void LCStoreBlocks(void* destAddr, void* srcTag, u32 numBlocks);
// Return the number of transfers, one per started 128 blocks.
u32 LCLoadData(void* destAddr, void* srcAddr, u32 nBytes);
u32 LCStoreData(void* destAddr, void* srcAddr, u32 nBytes);
u32 LCQueueLength(void);
void LCQueueWait(u32 len);
void LCFlushQueue(void);
void __OSCacheInit(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_H
