/*
 * Keeps the books of two allocators: a table of resources found by group and id, and a bitmap of
 * blocks in a scratch area. A table row is in use while its data pointer is set; new resources
 * take the lowest free row, and removal first asks the row's release function, which can refuse.
 * KXresInit has to run before the table accepts anything. A scratch run is recorded both in
 * _blockMap and in a _blockTable slot, and the invalid flag closes the area to new runs after
 * telling the owners of existing ones.
 */
#include "kx/kx_res.h"
#include "kx/data_decl.h"

#include <stdint.h>

#include "kx/kx_mem.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"

extern "C" {
KXresEntry* _resTable = nullptr;
u32 _resCount = 0;
u32 _scratchPadBase = 0;
u32 lbl_8047ABD8 = 0;
u32 _blockMap = 0;
KXscratchAllocation _blockTable[KXSCRATCH_BLOCKS];
u8 _scratchInvalid = 0;
u32 _entriesQueued = 0;
}

namespace {

static_assert(sizeof(KXresEntry) == 32, "resource entry");

u16 s_tableHandle = 0;

// Every entry in use lies below this mark (an entry is taken lowest first and the mark
// only moves up): the searches, which the camera makes several times a frame, stop there
// instead of at the table's end. The mark belongs to the table it was kept for; any other
// table put in its place is searched whole.
const KXresEntry* s_markedTable = nullptr;
u32 s_markedCount = 0;
u32 s_usedEnd = 0;

bool marked() { return _resTable == s_markedTable && _resCount == s_markedCount; }
u32 search_end() { return marked() ? s_usedEnd : _resCount; }
// Entry 5 moves the mark to 6, so searches then look at entries 0 to 5. Releasing an entry does
// not lower it.
void mark_used(const KXresEntry* e) {
  if (!marked()) return;
  const u32 end = u32(e - _resTable) + 1;
  if (end > s_usedEnd) s_usedEnd = end;
}

KXresEntry* find(u32 group, u32 id) {
  const u32 end = search_end();
  for (u32 i = 0; i < end; ++i) {
    KXresEntry& e = _resTable[i];
    // A released row keeps its old group and id, so the data pointer has to be tested as well.
    if (e.data != nullptr && e.group == group && e.id == id) return &e;
  }
  return nullptr;
}

// Scans the full table, not just up to the mark, because the row it wants may lie past it.
KXresEntry* first_free() {
  for (u32 i = 0; i < _resCount; ++i) {
    if (_resTable[i].data == nullptr) return &_resTable[i];
  }
  return nullptr;
}

// Fills the row only when the block exists and is locked. A block that cannot be locked is given
// back, and the row stays free.
void* allocate(u16 handle, KXresEntry* e, u32 group, u32 id, KXresReleaseFunc release) {
  if (handle == 0) return nullptr;
  void* data = KXmemLock(handle);
  if (data == nullptr) {
    KXmemFree(handle);
    return nullptr;
  }
  e->memHandle = handle;
  e->data = data;
  e->group = group;
  e->id = id;
  e->release = release;
  mark_used(e);
  return data;
}

void release(KXresEntry* e) {
  // A release function that returns 0 refuses: the row and its memory stay as they are.
  if (e->release != nullptr && e->release(e->data, e->group, e->id) == 0) return;
  // Handle 0 marks data that came through KXresRegisterResource; its memory is not freed here.
  if (e->memHandle != 0) {
    fn_800E24B0(e->memHandle);
    KXmemFree(e->memHandle);
  }
  e->memHandle = 0;
  e->data = nullptr;
}

u8* scratch_address(u32 first_block) {
  const uintptr_t a = uintptr_t(_scratchPadBase) + first_block * KXSCRATCH_BLOCK_BYTES;
  if (a > UINT32_MAX) pc_ptr32_fail(a, "src/game/kx_scratch_800EE928", __LINE__);
  return reinterpret_cast<u8*>(a);
}

// Block 0 is the top bit. Three blocks from block 2 give bits 29, 28 and 27, or 0x38000000.
u32 run_bits(u32 first, u32 count) {
  u32 bits = 0;
  for (u32 n = first; n < first + count && n < KXSCRATCH_BLOCKS; ++n) bits |= 1u << (31 - n);
  return bits;
}

}  // namespace

extern "C" {

// A failure leaves a null table and a count of 0, so later lookups find nothing and allocations
// return null.
void KXresInit(u32 count) {
  _resCount = 0;
  _resTable = nullptr;
  s_tableHandle = _toolentryAlloc(count * sizeof(KXresEntry));
  if (s_tableHandle == 0) return;
  _resTable = static_cast<KXresEntry*>(KXmemLock(s_tableHandle));
  if (_resTable == nullptr) return;
  _resCount = count;
  for (u32 i = 0; i < count; ++i) _resTable[i] = KXresEntry{0, nullptr, 0, 0, nullptr};
  s_markedTable = _resTable;
  s_markedCount = _resCount;
  s_usedEnd = 0;
}

// Returns null when the pair is already in use, instead of handing out the existing block.
void* KXresAllocResource(u32 size, u32 group, u32 id, KXresReleaseFunc release) {
  if (_resTable == nullptr || find(group, id) != nullptr) return nullptr;
  KXresEntry* e = first_free();
  if (e == nullptr) return nullptr;
  return allocate(_toolentryAlloc(size), e, group, id, release);
}

void* KXresAllocResourceAlign(u32 size, u32 align, u32 group, u32 id, KXresReleaseFunc release) {
  if (_resTable == nullptr || find(group, id) != nullptr) return nullptr;
  KXresEntry* e = first_free();
  if (e == nullptr) return nullptr;
  return allocate(KXmemAlloc(size, u16(align)), e, group, id, release);
}

void KXresRegisterResource(void* data, u32 group, u32 id, KXresReleaseFunc release) {
  if (_resTable == nullptr || find(group, id) != nullptr) return;
  KXresEntry* e = first_free();
  if (e == nullptr) return;
  *e = KXresEntry{0, data, group, id, release};
  mark_used(e);
}

void* KXresGetResource(u32 group, u32 id) {
  KXresEntry* e = _resTable != nullptr ? find(group, id) : nullptr;
  return e != nullptr ? e->data : nullptr;
}

// Ignores the group, so the lowest row with the id wins. The hook gets a say only when there is
// none.
void* KXresFindById(u32 id) {
  const u32 end = search_end();
  for (u32 i = 0; i < end; ++i) {
    if (_resTable[i].data != nullptr && _resTable[i].id == id) return _resTable[i].data;
  }
  return VaskHook_ResourceMissing != nullptr ? VaskHook_ResourceMissing(id) : nullptr;
}

void fn_800F9210(u32 group, u32 id) {
  if (_resTable == nullptr) return;
  if (KXresEntry* e = find(group, id)) release(e);
}

void fn_800F915C(u32 group) {
  // A release function may register another resource, past the mark as it stood.
  for (u32 i = 0; i < search_end(); ++i) {
    KXresEntry& e = _resTable[i];
    if (e.data != nullptr && e.group == group) release(&e);
  }
}

// First fit: takes the lowest run of free blocks. It needs a free table slot too, marked by
// firstBlock 255, and gives up if there is none, since a longer search would not produce one.
u8* KXscratchAlloc(u8 blockCount, KXscratchCallback callback) {
  if (_scratchInvalid == 1 || blockCount == 0 || blockCount > KXSCRATCH_BLOCKS) return nullptr;
  for (u32 first = 0; first < KXSCRATCH_BLOCKS; ++first) {
    if (first + blockCount > KXSCRATCH_BLOCKS) break;
    const u32 bits = run_bits(first, blockCount);
    if ((_blockMap & bits) != 0) continue;
    for (KXscratchAllocation& slot : _blockTable) {
      if (slot.firstBlock != 255) continue;
      slot.firstBlock = u8(first);
      slot.blockCount = blockCount;
      slot.callback = callback;
      _blockMap |= bits;
      return scratch_address(first);
    }
    return nullptr;
  }
  return nullptr;
}

void KXscratchFree(void* ptr) {
  // Blocks are 512 bytes here: base + 0x600 is block 3. Only a pointer to the start of a run
  // matches a slot.
  const u8 first = u8((uintptr_t(ptr) - uintptr_t(_scratchPadBase)) >> 9);
  for (KXscratchAllocation& slot : _blockTable) {
    if (slot.firstBlock != first) continue;
    _blockMap &= ~run_bits(slot.firstBlock, slot.blockCount);
    slot.firstBlock = 255;
    return;
  }
}

// Compares only the bits above the low 28, so it tells the region and not whether a block is
// allocated. With a base of 0xE0000000, 0xEFFFFFFF passes and 0xF0000000 does not.
u8 KXscratchIsPtr(void* ptr) {
  return ((uintptr_t(ptr) ^ uintptr_t(_scratchPadBase)) & ~uintptr_t(0x0FFFFFFF)) == 0 ? 1 : 0;
}

// Returns 1 when the transfer queue is too full, 2 when an address or the length is not a multiple
// of 32, and 0 once the copy is queued.
u32 KXscratchStore(void* dest, void* src, u32 len) {
  if (LCQueueLength() > 14) return 1;
  if (uintptr_t(src) % 32 != 0 || uintptr_t(dest) % 32 != 0 || len % 32 != 0) return 2;
  _entriesQueued += LCStoreData(dest, src, len);
  return 0;
}

void KXscratchWaitForCompletion(void) {
  LCQueueWait(_entriesQueued);
  _entriesQueued = 0;
}

// The callbacks run before the flag changes. Runs stay allocated through the invalid time, and
// KXscratchSetValid tells the same owners when it ends.
void KXscratchSetInvalid(void) {
  if (_scratchInvalid) return;
  for (KXscratchAllocation& slot : _blockTable) {
    if (slot.firstBlock != 255 && slot.callback != nullptr) {
      slot.callback(FALSE, scratch_address(slot.firstBlock), slot.blockCount);
    }
  }
  _scratchInvalid = 1;
}

void KXscratchSetValid(void) {
  if (!_scratchInvalid) return;
  for (KXscratchAllocation& slot : _blockTable) {
    if (slot.firstBlock != 255 && slot.callback != nullptr) {
      slot.callback(TRUE, scratch_address(slot.firstBlock), slot.blockCount);
    }
  }
  _scratchInvalid = 0;
}

}  // extern "C"

// Zero-initialised on the console: room modules may import these.
VASK_DATA_ZERO(lbl_8047ABD8, 0x8047ABD8);
