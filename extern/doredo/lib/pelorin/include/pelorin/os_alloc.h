// The console OS heap: a few heaps over ranges of main memory, each with an
// address-ordered free list and an allocated list of 32-byte-aligned cells, first-fit
// allocation and merging of neighbouring free cells on free.
//
// The cell and descriptor records hold native pointers; every address that the heap
// hands out or is given lies below 4 GB, inside console memory.
#ifndef VASK_PELORIN_OS_ALLOC_H
#define VASK_PELORIN_OS_ALLOC_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int OSHeapHandle;

// The header in front of every cell's bytes; cells start 32-byte aligned.
typedef struct OSAllocCell {
  struct OSAllocCell* prev;
  struct OSAllocCell* next;
  s32 size;  // the whole cell, header included: a multiple of 32, at least 64
  u8 reserved[12];
} OSAllocCell;

typedef struct OSHeapDesc {
  s32 size;  // bytes the heap manages; -1 while the heap is inactive
  OSAllocCell* free;
  OSAllocCell* allocated;
} OSHeapDesc;

#define OS_ALLOC_ALIGNMENT 32
#define OS_ALLOC_HEADER_SIZE 32
#define OS_ALLOC_MIN_CELL 64

// The descriptor array, placed at the arena start by OSInitAlloc.
extern OSHeapDesc* HeapArray;
// The number of descriptors (NumHeaps).
extern s32 lbl_8047A6EC;
// ArenaStart and ArenaEnd: the 32-bit addresses inside which every cell must lie.
extern u32 lbl_8047A6F0;
extern u32 lbl_8047A6F4;
// The current heap; -1 when none is set.
extern volatile OSHeapHandle lbl_80478980;

// Places the descriptor array at arenaStart and returns the arena's new start.
void* OSInitAlloc(void* arenaStart, void* arenaEnd, int maxHeaps);
// A heap over [start, end) trimmed to 32-byte boundaries; -1 when every heap is active.
OSHeapHandle OSCreateHeap(void* start, void* end);
void OSDestroyHeap(OSHeapHandle heap);
OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap);
void* OSAllocFromHeap(OSHeapHandle heap, u32 size);
void OSFreeToHeap(OSHeapHandle heap, void* ptr);
// Free bytes (cell sizes less their headers), or -1 with a report of the first damage.
s32 OSCheckHeap(OSHeapHandle heap);
void OSDumpHeap(OSHeapHandle heap);

// What the heap tells the debug tools: each heap made, each allocation (cellSize 0 when
// it failed) and each release, and, when census_due says so and after every failed
// allocation, a census: one call per cell (the allocated ones first), then one with
// last = 1. Any member may be null. Without a table (the default) the heap records
// nothing and behaves the same.
typedef struct DoredoHeapDiagnostics {
  void (*created)(int heap, u32 heapSize);
  void (*allocated)(int heap, u32 requested, u32 cellSize, void* caller);
  void (*freed)(int heap, u32 cellSize);
  int (*census_due)(void);
  void (*census)(int heap, int isFree, int cellSize, int last);
} DoredoHeapDiagnostics;

// The table stays the caller's and must outlive its registration; null removes it.
void doredo_heap_set_diagnostics(const DoredoHeapDiagnostics* diagnostics);

// Inserts cell into an address-ordered list, merging touching neighbours; returns the
// list's first cell.
OSAllocCell* DLInsert(OSAllocCell* list, OSAllocCell* cell);

// Copies a zero-terminated 16-bit text, the terminator included; returns dst.
u16* fn_800CAA3C(u16* dst, const u16* src);

#ifdef __cplusplus
}
#endif

#endif  // VASK_PELORIN_OS_ALLOC_H
