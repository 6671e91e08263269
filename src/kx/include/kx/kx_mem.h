// The engine heap: one area of console memory handed out in blocks named by 16-bit
// handles. A handle is locked to get its block's address; unlocked blocks may be moved
// by KXmemOptimize. The free list is address-ordered and lives in the free space; the
// handle table sits at the area's top and grows downwards into the free space.
#pragma once

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Header at the start of every free block.
typedef struct KXmemBlock {
  struct KXmemBlock* prev;  // lower address, null for the first
  struct KXmemBlock* next;  // higher address, null for the last
  u32 size;  // whole free block, header included; at least 24
} KXmemBlock;

// One handle-table entry.
typedef struct KXmemEntry {
  u16 handle;  // the entry's own handle; 0 = entry free
  u16 lockCount;  // outstanding locks
  u8* data;  // block start (in guard mode the leading guard word)
  u32 size;  // bytes of the block, guards included
  u16 align;  // placement alignment; 0xFFFF until an allocator completes a carve-out
  u16 checksum;  // guard mode: checksum taken at the last unlock
} KXmemEntry;

#define KXMEM_ERR_NONE 0
#define KXMEM_ERR_BAD_HANDLE 1
#define KXMEM_ERR_NO_BLOCK 2
#define KXMEM_ERR_TABLE_FULL 3
#define KXMEM_ERR_LOCKS_FULL 4
#define KXMEM_ERR_NOT_LOCKED 5
#define KXMEM_ERR_CHECKSUM 6
#define KXMEM_ERR_GUARDS 7
// KXmemFree's answer for a block that is still locked (the block is kept).
#define KXMEM_FREE_LOCKED 8

// The heap's state, readable for diagnostics and tests.
extern u8* _kxmemAreaStart;
extern u8* _kxmemAreaEnd;
extern KXmemEntry* _kxmemEntryTop;
extern KXmemEntry* _kxmemEntryLow;
// The lowest byte given to the table. A growth hands the table a whole number of
// entries and leaves the bytes below them (16 of a full step) to the table as well, so
// the free space ends here and not at the lowest entry.
extern u8* _kxmemTableFloor;
extern KXmemBlock* _kxmemFreeList;
extern s32 _kxmemStrategy;
extern u8 _kxmemGuardMode;
extern u32 _kxmemLastError;
extern u32 _kxmemActiveAllocs;
extern u32 _kxmemActiveLocks;
extern u32 _kxmemTotalAllocs;
extern u32 _kxmemTotalLocks;
extern u32 _kxmemTotalUnlocks;
extern u32 _kxmemTotalFrees;
extern u32 _kxmemTotalResizes;

void KXmemInit(u32 guardMode, void* start, void* end);
void fn_800E3560(s32 strategy);
u16 KXmemAlloc(u32 size, u16 alignment);
u16 _toolentryAlloc(u32 size);
u16 fn_800E2B00(u32 size, u16 alignment);
u16 KXmemShrink(u8* allocation, u32 size);
void* KXmemLock(u16 handle);
s32 fn_800E24B0(u16 handle);
s32 KXmemFree(u16 handle);
u16 KXmemGetHandleByPtr(void* ptr);
s32 fn_800E2AF8(u16 handle);
u32 KXmemOptimize(void);
u32 KXmemGetFreeTotal(void);
u8 KXmemDumpMap(u8 verbose, u8 dumpMap);
void KXmemPcCheck(const char* where);

// The entry of a valid handle, else null.
KXmemEntry* KXmemGetEntry(u16 handle);

// Bytes from p to the end of the live block holding it (guard words excluded): 0 when p
// lies in the heap's area but in no live block, UINT64_MAX when it lies outside the area.
// The sound engine's decoder bounds the data loaded here by it.
uint64_t KXmemPcBlockExtent(const void* p);

#ifdef __cplusplus
}  // extern "C"
#endif
