// The engine's resource table (data known by a group and an id) and the scratch
// allocator over the 16 KiB locked cache.
#pragma once

#include <stdbool.h>

#include "pelorin/types.h"
#include "vask/bridge/hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

// Returns non-zero when the resource may go.
typedef u8 (*KXresReleaseFunc)(void* data, u32 group, u32 id);

typedef struct KXresEntry {
  u16 memHandle;  // block the table allocated; 0 for registered data
  void* data;  // null: entry free
  u32 group;
  u32 id;
  KXresReleaseFunc release;
} KXresEntry;

extern KXresEntry* _resTable;
extern u32 _resCount;

// The port's hook VaskHook_ResourceMissing (vask/bridge/hooks.h) is asked by
// KXresFindById for an id that no entry has.

void KXresInit(u32 count);
void* KXresAllocResource(u32 size, u32 group, u32 id, KXresReleaseFunc release);
void* KXresAllocResourceAlign(u32 size, u32 align, u32 group, u32 id, KXresReleaseFunc release);
void KXresRegisterResource(void* data, u32 group, u32 id, KXresReleaseFunc release);
void* KXresGetResource(u32 group, u32 id);
void* KXresFindById(u32 id);
void fn_800F9210(u32 group, u32 id);
void fn_800F915C(u32 group);

// ---- Scratch memory ---------------------------------------------------------------------

typedef void (*KXscratchCallback)(BOOL valid, void* address, u8 blockCount);

typedef struct KXscratchAllocation {
  u8 firstBlock;  // 255: slot free
  u8 blockCount;
  KXscratchCallback callback;
} KXscratchAllocation;

#define KXSCRATCH_BLOCKS 32
#define KXSCRATCH_BLOCK_BYTES 512

extern u32 _scratchPadBase;
// Bytes reserved at the start of the area by KXscratchInit.
extern u32 lbl_8047ABD8;
extern u32 _blockMap;  // bit 31 - n set: block n used
extern KXscratchAllocation _blockTable[KXSCRATCH_BLOCKS];
extern u8 _scratchInvalid;
extern u32 _entriesQueued;

// The console host maps and starts the area (port).
bool KXscratchInit(u8 reservedBlocks);
u8* KXscratchAlloc(u8 blockCount, KXscratchCallback callback);
void KXscratchFree(void* ptr);
u8 KXscratchIsPtr(void* ptr);
u32 KXscratchStore(void* dest, void* src, u32 len);
void KXscratchWaitForCompletion(void);
void KXscratchSetValid(void);
void KXscratchSetInvalid(void);

#ifdef __cplusplus
}  // extern "C"
#endif
