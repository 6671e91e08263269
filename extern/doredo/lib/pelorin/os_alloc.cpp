// The console OS heap. The lists and the checks follow the console library so that the
// game sees the same cells, the same first fits and the same merges.
#include "pelorin/os_alloc.h"

#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// Null until OSInitAlloc places the table at the very start of the arena; heap handles are indexes
// into it.
OSHeapDesc* HeapArray;
s32 lbl_8047A6EC;
u32 lbl_8047A6F0;
u32 lbl_8047A6F4;
// -1 means that no heap is current.
volatile OSHeapHandle lbl_80478980 = -1;
}

// Cell and payload pointers are converted into each other by adding or subtracting this constant,
// so the struct must match it exactly.
static_assert(sizeof(OSAllocCell) == OS_ALLOC_HEADER_SIZE, "a cell header is 32 bytes");

namespace {

constexpr const char* kSource = "extern/doredo/lib/pelorin/os_alloc";

// The release store and the acquire load pair up, so a thread that sees the pointer also sees the
// table filled in before it was set. The table itself is not copied and must outlive its use.
constinit std::atomic<const DoredoHeapDiagnostics*> s_diagnostics{nullptr};

const DoredoHeapDiagnostics* diagnostics() { return s_diagnostics.load(std::memory_order_acquire); }

// Marks a cell header as handed out by a heap, so that a free of anything else is
// caught before it rewrites links. Kept in the header's reserved bytes.
constexpr u32 kAllocatedTag = 0x4F534143u;

// Other names for the exported variables, not copies: a write through either name is seen by both.
s32& NumHeaps = lbl_8047A6EC;
u32& ArenaStart = lbl_8047A6F0;
u32& ArenaEnd = lbl_8047A6F4;

// 33 becomes 64 and 32 stays 32; the version below takes 63 down to 32.
uintptr_t round_up32(uintptr_t v) { return (v + 31) & ~uintptr_t{31}; }
uintptr_t round_down32(uintptr_t v) { return v & ~uintptr_t{31}; }

u32 addr32(const void* p) { return static_cast<u32>(reinterpret_cast<uintptr_t>(p)); }

// A console address kept in a 32-bit field.
u32 console_addr(uintptr_t v, int line) {
  if (v >> 32) pc_ptr32_fail(v, kSource, line);
  return static_cast<u32>(v);
}

[[noreturn]] void heap_stop(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  // Flushed by hand because abort need not write out buffered text.
  std::fflush(stderr);
  std::abort();
}

OSHeapDesc* heap_desc(const char* who, OSHeapHandle heap) {
  // Checks the handle's range only. A destroyed heap passes, and its empty free list then makes
  // OSAllocFromHeap answer null.
  if (HeapArray == nullptr || heap < 0 || heap >= NumHeaps)
    heap_stop("%s: heap %d does not exist (%d heaps)\n", who, heap, HeapArray ? NumHeaps : 0);
  return &HeapArray[heap];
}

bool in_arena(const void* p) {
  // The upper half is tested before the casts cut it off; otherwise a pointer above 4 GB could
  // pass by its low 32 bits alone. The arena's end is exclusive.
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return (v >> 32) == 0 && ArenaStart <= static_cast<u32>(v) && static_cast<u32>(v) < ArenaEnd;
}

bool aligned32(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 31) == 0; }

// A cell pointer whose header may be read: an aligned cell inside the arena (whose end
// is 32-byte aligned) has its whole header inside it.
bool readable(const OSAllocCell* c) { return in_arena(c) && aligned32(c); }

u32 cell_tag(const OSAllocCell* c) {
  u32 t;
  std::memcpy(&t, c->reserved, sizeof t);
  return t;
}

void set_cell_tag(OSAllocCell* c, u32 t) { std::memcpy(c->reserved, &t, sizeof t); }

OSAllocCell* dl_add_front(OSAllocCell* list, OSAllocCell* cell) {
  cell->next = list;
  cell->prev = nullptr;
  if (list) list->prev = cell;
  return cell;
}

// Returns the list's new head, which differs only when the first cell is taken. The removed cell
// keeps its old links, so the caller must relink it at once.
OSAllocCell* dl_extract(OSAllocCell* list, OSAllocCell* cell) {
  if (cell->next) cell->next->prev = cell->prev;
  if (cell->prev == nullptr) return cell->next;
  cell->prev->next = cell->next;
  return list;
}

// Sends the allocated cells marked 0, then the free ones marked 1, and closes with a call whose
// last argument is 1.
void send_census(const DoredoHeapDiagnostics* d, OSHeapHandle heap, const OSHeapDesc* hd) {
  if (d == nullptr || d->census == nullptr) return;
  for (const OSAllocCell* c = hd->allocated; c; c = c->next) d->census(heap, 0, c->size, 0);
  for (const OSAllocCell* c = hd->free; c; c = c->next) d->census(heap, 1, c->size, 0);
  d->census(heap, 0, 0, 1);
}

void dump_cells(const OSAllocCell* c) {
  for (; c; c = c->next)
    OSReport("%x\t%d\t%x\t%x\t%x\n", addr32(c), c->size, addr32(reinterpret_cast<const char*>(c) + c->size),
             addr32(c->prev), addr32(c->next));
}

}  // namespace

extern "C" {

void doredo_heap_set_diagnostics(const DoredoHeapDiagnostics* diagnostics) {
  s_diagnostics.store(diagnostics, std::memory_order_release);
}

// Keeps the free list in address order and joins cells that touch, so the list must already be
// sorted. Returns the new head.
OSAllocCell* DLInsert(OSAllocCell* list, OSAllocCell* cell) {
  OSAllocCell* prev = nullptr;
  OSAllocCell* next = list;
  while (next && next < cell) {
    prev = next;
    next = next->next;
  }
  cell->prev = prev;
  cell->next = next;
  if (next) {
    next->prev = cell;
    // Joins with the cell above. A cell at 0x1000 of 0x40 bytes meets one at 0x1040 of 0x80 and
    // grows to 0xC0; next moves on past the swallowed cell.
    if (reinterpret_cast<char*>(cell) + cell->size == reinterpret_cast<char*>(next)) {
      cell->size += next->size;
      cell->next = next = next->next;
      if (next) next->prev = cell;
    }
  }
  if (prev == nullptr) return cell;
  prev->next = cell;
  // Runs after the join above, so cell->size may already include its upper neighbour and all three
  // become one. The swallowed cell's header is then just payload of prev.
  if (reinterpret_cast<char*>(prev) + prev->size == reinterpret_cast<char*>(cell)) {
    prev->size += cell->size;
    prev->next = next;
    if (next) next->prev = prev;
  }
  return list;
}

void* OSInitAlloc(void* arenaStart, void* arenaEnd, int maxHeaps) {
  const uintptr_t lo = reinterpret_cast<uintptr_t>(arenaStart);
  const uintptr_t hi = reinterpret_cast<uintptr_t>(arenaEnd);
  // Dividing the room rather than multiplying the count avoids an overflow, and the negative test
  // comes first because the cast would turn -1 into a huge number.
  if (maxHeaps < 0 || hi < lo || (hi - lo) / sizeof(OSHeapDesc) < static_cast<size_t>(maxHeaps))
    heap_stop("OSInitAlloc: %d heaps do not fit between %p and %p\n", maxHeaps, arenaStart, arenaEnd);
  HeapArray = static_cast<OSHeapDesc*>(arenaStart);
  NumHeaps = maxHeaps;
  for (int i = 0; i < maxHeaps; ++i) {
    // A negative size marks a slot as unused; OSCreateHeap looks for it.
    HeapArray[i].size = -1;
    HeapArray[i].free = nullptr;
    HeapArray[i].allocated = nullptr;
  }
  lbl_80478980 = -1;
  // Heaps may only use what lies behind the table, from the next 32-byte boundary on. The caller
  // gets this address as the new start of its memory.
  const uintptr_t start = round_up32(lo + sizeof(OSHeapDesc) * static_cast<size_t>(maxHeaps));
  ArenaStart = console_addr(start, __LINE__);
  ArenaEnd = console_addr(round_down32(hi), __LINE__);
  return reinterpret_cast<void*>(start);
}

OSHeapHandle OSCreateHeap(void* start, void* end) {
  const uintptr_t lo = round_up32(reinterpret_cast<uintptr_t>(start));
  const uintptr_t hi = round_down32(reinterpret_cast<uintptr_t>(end));
  // The first cell's header is written at the start: a range that cannot hold one cell
  // would have it written past the end.
  if (hi < lo || hi - lo < OS_ALLOC_MIN_CELL || hi - lo > 0x7FFFFFFF)
    heap_stop("OSCreateHeap: %p to %p cannot hold a heap\n", start, end);
  for (OSHeapHandle heap = 0; heap < NumHeaps; ++heap) {
    OSHeapDesc* hd = &HeapArray[heap];
    // A size of zero or more means the slot is taken.
    if (hd->size >= 0) continue;
    OSAllocCell* cell = reinterpret_cast<OSAllocCell*>(lo);
    hd->size = static_cast<s32>(hi - lo);
    cell->prev = nullptr;
    cell->next = nullptr;
    cell->size = hd->size;
    // The memory may still hold an old tag from earlier use, which must not make this free cell
    // look allocated.
    set_cell_tag(cell, 0);
    hd->free = cell;
    hd->allocated = nullptr;
    if (const DoredoHeapDiagnostics* d = diagnostics(); d != nullptr && d->created != nullptr) {
      d->created(heap, static_cast<u32>(hd->size));
    }
    return heap;
  }
  // No slot is unused; the range was not written to.
  return -1;
}

void OSDestroyHeap(OSHeapHandle heap) {
  OSHeapDesc* hd = heap_desc("OSDestroyHeap", heap);
  // Only the descriptor is reset, which frees the slot. The cells stay in memory as they were, and
  // the current heap is not changed even if it is this one.
  hd->size = -1;
  hd->free = nullptr;
  hd->allocated = nullptr;
}

OSHeapHandle OSSetCurrentHeap(OSHeapHandle heap) {
  const OSHeapHandle prev = lbl_80478980;
  lbl_80478980 = heap;
  return prev;
}

void* OSAllocFromHeap(OSHeapHandle heap, u32 size) {
  void* const caller = __builtin_return_address(0);
  OSHeapDesc* hd = heap_desc("OSAllocFromHeap", heap);
  // Worked out wide: a size near 4 GB must not wrap round to a small cell. A request of
  // no bytes still takes a minimum cell: a header-only cell would break the minimum
  // size that OSCheckHeap holds every cell to.
  uint64_t want = (uint64_t{size} + OS_ALLOC_HEADER_SIZE + 31) & ~uint64_t{31};
  // 100 bytes need 132 with the header and take a cell of 160.
  if (want < OS_ALLOC_MIN_CELL) want = OS_ALLOC_MIN_CELL;
  OSAllocCell* cell = nullptr;
  // Cell sizes are signed 32-bit, so nothing larger can be met and the search is skipped.
  if (want <= 0x7FFFFFFF) {
    // The free list is in address order, so the first fit is also the lowest one.
    for (cell = hd->free; cell; cell = cell->next)
      if (static_cast<int64_t>(cell->size) >= static_cast<int64_t>(want)) break;
  }
  // Diagnostics take 32 bits, so larger sizes are capped: a request of 0xFFFFFFFF works out as
  // 0x100000020 and is reported as 0xFFFFFFE0.
  const u32 asked = want > 0xFFFFFFE0u ? 0xFFFFFFE0u : static_cast<u32>(want);
  const DoredoHeapDiagnostics* const d = diagnostics();
  if (cell == nullptr) {
    // A given size of 0 reports the failure; the census that follows shows how the heap was
    // divided at that moment.
    if (d != nullptr && d->allocated != nullptr) d->allocated(heap, asked, 0, caller);
    send_census(d, heap, hd);
    return nullptr;
  }
  const s32 cellSize = static_cast<s32>(want);
  const s32 rest = cell->size - cellSize;
  // Splits only if the remainder can be a cell of its own. Otherwise the whole cell is handed out,
  // and its size stays larger than asked so that no bytes are lost to the heap's total.
  if (rest >= OS_ALLOC_MIN_CELL) {
    // The tail takes the cell's place between the same neighbours, which keeps the address order
    // without a search. From 0x1000 bytes with 0xA0 wanted, it starts at +0xA0 and holds 0xF60.
    OSAllocCell* tail = reinterpret_cast<OSAllocCell*>(reinterpret_cast<char*>(cell) + cellSize);
    tail->size = rest;
    tail->prev = cell->prev;
    tail->next = cell->next;
    set_cell_tag(tail, 0);
    if (tail->next) tail->next->prev = tail;
    if (tail->prev) tail->prev->next = tail;
    else hd->free = tail;
    cell->size = cellSize;
  } else {
    hd->free = dl_extract(hd->free, cell);
  }
  hd->allocated = dl_add_front(hd->allocated, cell);
  // Mixing in the handle makes OSFreeToHeap refuse a cell that belongs to another heap.
  set_cell_tag(cell, kAllocatedTag ^ static_cast<u32>(heap));
  if (d != nullptr && d->allocated != nullptr) d->allocated(heap, asked, static_cast<u32>(cell->size), caller);
  if (d != nullptr && d->census_due != nullptr && d->census_due()) send_census(d, heap, hd);
  return reinterpret_cast<char*>(cell) + OS_ALLOC_HEADER_SIZE;
}

void OSFreeToHeap(OSHeapHandle heap, void* ptr) {
  OSHeapDesc* hd = heap_desc("OSFreeToHeap", heap);
  OSAllocCell* cell = reinterpret_cast<OSAllocCell*>(static_cast<char*>(ptr) - OS_ALLOC_HEADER_SIZE);
  // Only a cell this heap handed out and has not taken back may be relinked: anything
  // else would have the links below write through foreign pointers.
  const bool ok = ptr != nullptr && readable(cell) && cell_tag(cell) == (kAllocatedTag ^ static_cast<u32>(heap)) &&
                  (cell->prev ? readable(cell->prev) && cell->prev->next == cell : hd->allocated == cell) &&
                  (cell->next == nullptr || (readable(cell->next) && cell->next->prev == cell));
  // Null stops the program too, unlike the C library's free.
  if (!ok) heap_stop("OSFreeToHeap: %p is not an allocated cell of heap %d\n", ptr, heap);
  if (const DoredoHeapDiagnostics* d = diagnostics(); d != nullptr && d->freed != nullptr) {
    // Reported before DLInsert, which may join the cell with a neighbour and change its size.
    d->freed(heap, static_cast<u32>(cell->size));
  }
  // Without this a second free of the same pointer would still find a valid tag.
  set_cell_tag(cell, 0);
  hd->allocated = dl_extract(hd->allocated, cell);
  hd->free = DLInsert(hd->free, cell);
}

// Returns from OSCheckHeap itself, so the first broken rule ends the check with -1.
#define CHECK_HEAP(line, cond, text)                        \
  do {                                                      \
    if (!(cond)) {                                          \
      OSReport("OSCheckHeap: Failed " text " in %d", line); \
      return -1;                                            \
    }                                                       \
  } while (0)

// Links are only followed once the cell they lead to lies inside the arena; a link that
// leads elsewhere is reported by the range test of the next round instead of crashing.
s32 OSCheckHeap(OSHeapHandle heap) {
  CHECK_HEAP(893, HeapArray, "HeapArray");
  CHECK_HEAP(894, 0 <= heap && heap < NumHeaps, "0 <= heap && heap < NumHeaps");
  const OSHeapDesc* hd = &HeapArray[heap];
  CHECK_HEAP(897, 0 <= hd->size, "0 <= hd->size");

  CHECK_HEAP(899, hd->allocated == nullptr || !readable(hd->allocated) || hd->allocated->prev == nullptr,
             "hd->allocated == NULL || hd->allocated->prev == NULL");
  // Wide enough that adding one more cell cannot overflow before the limit is tested.
  int64_t total = 0;
  for (const OSAllocCell* cell = hd->allocated; cell; cell = cell->next) {
    CHECK_HEAP(902, in_arena(cell), "InRange(cell, ArenaStart, ArenaEnd)");
    CHECK_HEAP(903, aligned32(cell), "OFFSET(cell, ALIGNMENT) == 0");
    CHECK_HEAP(904, cell->next == nullptr || !readable(cell->next) || cell->next->prev == cell,
               "cell->next == NULL || cell->next->prev == cell");
    CHECK_HEAP(905, OS_ALLOC_MIN_CELL <= cell->size, "MINOBJSIZE <= cell->size");
    CHECK_HEAP(906, (cell->size & 31) == 0, "OFFSET(cell->size, ALIGNMENT) == 0");
    total += cell->size;
    // Also ends the walk when links form a ring: each cell adds at least the minimum size, so the
    // total soon passes the heap's size.
    CHECK_HEAP(909, 0 < total && total <= hd->size, "0 < total && total <= hd->size");
  }

  CHECK_HEAP(917, hd->free == nullptr || !readable(hd->free) || hd->free->prev == nullptr,
             "hd->free == NULL || hd->free->prev == NULL");
  s32 freeBytes = 0;
  for (const OSAllocCell* cell = hd->free; cell; cell = cell->next) {
    CHECK_HEAP(920, in_arena(cell), "InRange(cell, ArenaStart, ArenaEnd)");
    CHECK_HEAP(921, aligned32(cell), "OFFSET(cell, ALIGNMENT) == 0");
    CHECK_HEAP(922, cell->next == nullptr || !readable(cell->next) || cell->next->prev == cell,
               "cell->next == NULL || cell->next->prev == cell");
    CHECK_HEAP(923, OS_ALLOC_MIN_CELL <= cell->size, "MINOBJSIZE <= cell->size");
    CHECK_HEAP(924, (cell->size & 31) == 0, "OFFSET(cell->size, ALIGNMENT) == 0");
    // Strictly less: free cells that touch should have been joined by DLInsert, so equality counts
    // as damage, as does a wrong order.
    CHECK_HEAP(925,
               cell->next == nullptr || reinterpret_cast<uintptr_t>(cell) + static_cast<uintptr_t>(cell->size) <
                                            reinterpret_cast<uintptr_t>(cell->next),
               "cell->next == NULL || (char*) cell + cell->size < (char*) cell->next");
    total += cell->size;
    // Counts payload only: a single free cell of 0x1000 bytes yields 0xFE0.
    freeBytes += cell->size - OS_ALLOC_HEADER_SIZE;
    CHECK_HEAP(929, 0 < total && total <= hd->size, "0 < total && total <= hd->size");
  }

  // Together both lists must cover the whole heap; a smaller total means a cell was lost from
  // them.
  CHECK_HEAP(936, total == hd->size, "total == hd->size");
  return freeBytes;
}

#undef CHECK_HEAP

void OSDumpHeap(OSHeapHandle heap) {
  OSReport("\nOSDumpHeap(%d):\n", heap);
  const OSHeapDesc* hd = heap_desc("OSDumpHeap", heap);
  if (hd->size < 0) {
    OSReport("--------Inactive\n");
    return;
  }
  OSReport("addr\tsize\t\tend\tprev\tnext\n");
  OSReport("--------Allocated\n");
  dump_cells(hd->allocated);
  OSReport("--------Free\n");
  dump_cells(hd->free);
}

// Copies 16-bit units up to and including the zero, so dst needs room for the terminator as well.
// Returns the start of dst, not its end.
u16* fn_800CAA3C(u16* dst, const u16* src) {
  u16* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

}  // extern "C"
