/*
 * Hands out blocks of one fixed memory area through 16-bit handles, so that a block's address can
 * change while its handle stays. Free blocks carry their own headers in an address-ordered list,
 * and a table of entries grows down from the area's top by taking space from the last free block.
 * An allocation searches for an aligned address, KXmemShrink carves the block there and fills an
 * entry, and KXmemFree merges the region back into the list. Callers lock a handle to get its
 * address and unlock it afterwards. KXmemInit must run before any allocation, as it sets up the
 * shared list, table and counters.
 */
#include "kx/kx_mem.h"

#include <stdint.h>
#include <string.h>

#include "kx/kx_log.h"
#include "pelorin/os_alloc.h"
#include "pelorin/os_interrupt.h"
#include "vask/bridge/debug.h"

extern "C" {
u8* _kxmemAreaStart = nullptr;
u8* _kxmemAreaEnd = nullptr;
// The table is indexed downwards: this entry is handle 1, the one below it in memory is handle 2,
// and so on to _kxmemEntryLow.
KXmemEntry* _kxmemEntryTop = nullptr;
KXmemEntry* _kxmemEntryLow = nullptr;
// The lowest byte that belongs to the table. It can lie a few bytes below _kxmemEntryLow, since a
// growth is rarely a whole number of entries. Free and allocated blocks must end at or below it.
u8* _kxmemTableFloor = nullptr;
// Sorted by rising address, with no two touching blocks; release_region keeps both rules and the
// merging depends on them.
KXmemBlock* _kxmemFreeList = nullptr;
// Chooses the block in find_low_candidate: 0 takes the first that fits, 1 the smallest, any other
// value the largest.
s32 _kxmemStrategy = 0;
// When set, each block has 4 zero bytes at both ends, and a checksum covers it while it is
// unlocked.
u8 _kxmemGuardMode = 0;
u32 _kxmemLastError = 0;
u32 _kxmemActiveAllocs = 0;
u32 _kxmemActiveLocks = 0;
u32 _kxmemTotalAllocs = 0;
u32 _kxmemTotalLocks = 0;
u32 _kxmemTotalUnlocks = 0;
u32 _kxmemTotalFrees = 0;
u32 _kxmemTotalResizes = 0;
}

namespace {

constexpr const char* kSource = "src/game/kx_mem";
constexpr u32 kEntryBytes = sizeof(KXmemEntry);
// A free block holds its own header, so a leftover smaller than this can't go into the list and
// has to join an allocated block.
constexpr u32 kMinBlock = sizeof(KXmemBlock);
constexpr u32 kGrowStep = 16384;
// Bounds the diagnostic walks, so a list that loops back on itself can't hang them.
constexpr u32 kMaxWalk = 100000;
// Stands in `align` from the carve until the allocator stores the real alignment. Being nonzero,
// it also keeps KXmemOptimize from moving the block.
constexpr u16 kCarving = 0xFFFF;

static_assert(sizeof(KXmemBlock) == 24, "free-block header");
static_assert(sizeof(KXmemEntry) == 24, "handle-table entry");

// The OS heap array and its count as KXmemGetFreeTotal last read them.
OSHeapDesc* s_osHeaps = nullptr;
s32 s_osHeapCount = 0;

// Set when a table growth took the space a carve-out was asked for; the allocators then
// search again, now that the table has a free entry.
bool s_lostToGrowth = false;

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
u32 round_up(u32 v, u32 to) { return (v + to - 1) / to * to; }
uintptr_t round_up_addr(uintptr_t v, u32 to) { return (v + to - 1) / to * to; }
uintptr_t round_down_addr(uintptr_t v, u32 to) { return v / to * to; }
u8* end_of(const KXmemBlock* b) { return reinterpret_cast<u8*>(const_cast<KXmemBlock*>(b)) + b->size; }

// Addresses get cut to 32 bits for the logs and reports here, so the area has to lie within the
// low 4 GB.
void check32(const void* p, int line) {
  if (addr(p) > UINT32_MAX) pc_ptr32_fail(addr(p), kSource, line);
}

u16 handle_of(const KXmemEntry* e) { return u16((_kxmemEntryTop - e) + 1); }

// Returns null for handle 0, for a slot below the table and for a free slot. A slot reused after a
// free gets the same number again, so an old handle can then name a new block.
KXmemEntry* entry_of(u16 handle) {
  if (handle == 0 || _kxmemEntryTop == nullptr) return nullptr;
  KXmemEntry* e = _kxmemEntryTop - (handle - 1);
  if (e < _kxmemEntryLow || e->handle != handle) return nullptr;
  return e;
}

// Adds the bytes as big-endian 16-bit words, with an odd last byte added alone, and keeps the low
// 16 bits. Bytes 01 02 03 give 0x3D94 + 0x0102 + 0x03 = 0x3E99.
u16 checksum(const KXmemEntry* e) {
  u32 sum = 0x3D94;
  const u8* p = e->data;
  u32 i = 0;
  for (; i + 1 < e->size; i += 2) sum += u32(p[i] << 8 | p[i + 1]);
  if (i < e->size) sum += p[i];
  return u16(sum);
}

// True when both guard words are still zero; clears them either way.
bool guards_intact(KXmemEntry* e) {
  // The guards lie inside the entry's size and so count in the checksum. Clearing them here,
  // before callers take a checksum, keeps an overwritten guard from also showing up as changed
  // contents.
  u8* head = e->data;
  u8* tail = e->data + e->size - 4;
  bool ok = true;
  for (int i = 0; i < 4; ++i) ok = ok && head[i] == 0 && tail[i] == 0;
  memset(head, 0, 4);
  memset(tail, 0, 4);
  return ok;
}

void unlink_block(KXmemBlock* b) {
  if (b->prev != nullptr) b->prev->next = b->next;
  else _kxmemFreeList = b->next;
  if (b->next != nullptr) b->next->prev = b->prev;
}

// Puts a region back into the free list in address order and merges it with touching
// neighbours.
void release_region(u8* start, u32 size) {
  // The header is written into the region itself, so its old contents are lost and it needs at
  // least kMinBlock bytes.
  KXmemBlock* b = reinterpret_cast<KXmemBlock*>(start);
  b->size = size;
  KXmemBlock* prev = nullptr;
  KXmemBlock* next = _kxmemFreeList;
  while (next != nullptr && next < b) {
    prev = next;
    next = next->next;
  }
  b->prev = prev;
  b->next = next;
  if (prev != nullptr) prev->next = b;
  else _kxmemFreeList = b;
  if (next != nullptr) next->prev = b;
  // The upper neighbour is merged first, so the merge below passes on a size and link that already
  // include it. With 64 free bytes before and 128 after, releasing 32 leaves one block of 224.
  if (next != nullptr && end_of(b) == reinterpret_cast<u8*>(next)) {
    b->size += next->size;
    b->next = next->next;
    if (b->next != nullptr) b->next->prev = b;
  }
  if (prev != nullptr && end_of(prev) == reinterpret_cast<u8*>(b)) {
    prev->size += b->size;
    prev->next = b->next;
    if (prev->next != nullptr) prev->next->prev = prev;
  }
}

// The whole range must lie in a single free block; null means that some of it is in use.
KXmemBlock* block_holding(const u8* start, u32 length) {
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr; b = b->next) {
    if (reinterpret_cast<u8*>(b) <= start && end_of(b) >= start + length) return b;
  }
  return nullptr;
}

// Gives the table the end of the last free block. Returns the new free entry or null
// (last error 3).
KXmemEntry* grow_table() {
  // Only the free block that touches the table can give it space, and in a sorted list that can
  // only be the last.
  KXmemBlock* last = _kxmemFreeList;
  while (last != nullptr && last->next != nullptr) last = last->next;
  if (last == nullptr || end_of(last) != _kxmemTableFloor) {
    _kxmemLastError = KXMEM_ERR_TABLE_FULL;
    return nullptr;
  }
  u32 given;
  if (last->size > kGrowStep) {
    given = kGrowStep;
  } else {
    given = last->size & ~15u;
    if (last->size < 16) {
      _kxmemLastError = KXMEM_ERR_TABLE_FULL;
      return nullptr;
    }
  }
  // The bytes below the lowest entry that an earlier growth left over count too, so
  // that every growth can follow the last one.
  u8* const region = _kxmemTableFloor - given;
  KXmemEntry* const old_low = _kxmemEntryLow;
  // From a table with no leftover, 16384 bytes hold 682 entries of 24 bytes and leave 16 over. The
  // next growth then has 16400 bytes and gets 683.
  const u32 count = u32((reinterpret_cast<u8*>(old_low) - region) / kEntryBytes);
  // The refusals all come before the first change, so a failed growth leaves list and table as
  // they were.
  if (count == 0) {
    _kxmemLastError = KXMEM_ERR_TABLE_FULL;
    return nullptr;
  }
  if (last->size > kGrowStep) last->size -= kGrowStep;
  else unlink_block(last);
  for (u32 i = 1; i <= count; ++i) memset(old_low - i, 0, kEntryBytes);
  _kxmemEntryLow = old_low - count;
  _kxmemTableFloor = region;
  ++_kxmemTotalResizes;
  // The slot just below the old low end, so handles continue without a gap. Existing entries stay
  // where they are and keep their handles.
  return old_low - 1;
}

KXmemEntry* free_entry() {
  // Searches from the top, so the lowest free handle number is used first.
  for (KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
    if (e->handle == 0) return e;
  }
  return nullptr;
}

// The allocated entry whose block starts highest below `below`.
KXmemEntry* entry_below(const u8* below) {
  KXmemEntry* best = nullptr;
  for (KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
    if (e->handle != 0 && e->data < below && (best == nullptr || e->data > best->data)) best = e;
  }
  return best;
}

KXmemEntry* entry_at(const u8* data) {
  for (KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
    if (e->handle != 0 && e->data == data) return e;
  }
  return nullptr;
}

// Grows an allocated block by `extra` bytes at its end, moving its trailing guard.
void extend_block(KXmemEntry* e, u32 extra) {
  // The old trailing guard becomes ordinary contents. An unlocked block needs a new checksum for
  // its new size; a locked one gets it at its last unlock.
  e->size += extra;
  if (_kxmemGuardMode) {
    memset(e->data + e->size - 4, 0, 4);
    if (e->lockCount == 0) e->checksum = checksum(e);
  }
}

void heap_report(u32 failed_size) {
  u32 total = 0, largest = 0, blocks = 0;
  uintptr_t lowest = 0, highest = 0;
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr && blocks < kMaxWalk; b = b->next, ++blocks) {
    total += b->size;
    if (b->size > largest) largest = b->size;
    if (lowest == 0 || addr(b) < lowest) lowest = addr(b);
    if (addr(end_of(b)) > highest) highest = addr(end_of(b));
  }
  pc_heap_kxmem_report(total, largest, blocks, failed_size, u32(lowest), u32(highest));
}

// Returns the alignment to place with, or 0 when it is refused.
u32 usable_alignment(u16 alignment) {
  // Rounds up to a multiple of 4 and then accepts only nonzero multiples of 32: 30 becomes 32 and
  // passes, 33 becomes 36 and is refused.
  const u32 a = (u32(alignment) + 3) & ~3u;
  if (a == 0 || a % 32 != 0) return 0;
  return a;
}

// Finds an address near the low end of a free block. It returns the address the caller will see,
// which is the aligned one, even in guard mode.
u8* find_low_candidate(u32 size, u32 a) {
  const u32 s = round_up(size, 32) + (_kxmemGuardMode ? 8 : 0);
  // Asks for the worst-case alignment loss on top of the size, although `c` is aligned already.
  // For 100 bytes at alignment 32 without guards, s is 128 and search 159, so 160 bytes must be
  // free from `c` on.
  const u32 search = a + s - 1 > kMinBlock ? a + s - 1 : kMinBlock;
  // In guard mode the block starts 4 bytes before the address handed out.
  const u32 lead = _kxmemGuardMode ? 4 : 0;
  KXmemBlock* chosen = nullptr;
  u8* candidate = nullptr;
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr; b = b->next) {
    u8* c = reinterpret_cast<u8*>(round_up_addr(addr(b) + lead, a));
    if (!(c + search < end_of(b))) continue;
    if (chosen == nullptr) {
      chosen = b;
      candidate = c;
      // The list is sorted, so the first fit is also the lowest address.
      if (_kxmemStrategy == 0) break;
      continue;
    }
    const bool better = _kxmemStrategy == 1 ? b->size < chosen->size : b->size > chosen->size;
    if (better) {
      chosen = b;
      candidate = c;
    }
  }
  return candidate;
}

// `from` gets the free block the candidate is carved from.
u8* find_high_candidate(u32 size, u32 a, KXmemBlock** from) {
  // Works down from the end of each block. For 40 bytes at alignment 128 without guards, l is 64;
  // a block ending at 0x1000 gives 0xFC0, rounded down to 0xF80.
  const u32 l0 = round_up(size, 32) + (_kxmemGuardMode ? 8 : 0);
  const u32 l = l0 > kMinBlock ? l0 : kMinBlock;
  u8* candidate = nullptr;
  *from = nullptr;
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr; b = b->next) {
    if (b->size < l) continue;
    const uintptr_t c = round_down_addr(addr(end_of(b)) - l, a);
    // There is no break: later blocks lie higher, so the last fit found is the highest.
    if (c >= addr(b)) {
      candidate = reinterpret_cast<u8*>(c);
      *from = b;
    }
  }
  return candidate;
}

}  // namespace

extern "C" {

// Shrinks the area inwards to 32-byte bounds, then makes one empty entry at the top and one free
// block of the rest. From 0x1005 to 0x2010 the area is 0x1020 to 0x2000, the entry sits at 0x1FE8
// and 4040 bytes are free. Running it again forgets every block handed out.
void KXmemInit(u32 guardMode, void* start, void* end) {
  _kxmemGuardMode = u8(guardMode);
  u8* s = reinterpret_cast<u8*>((addr(start) + 31) & ~uintptr_t(31));
  u8* e = reinterpret_cast<u8*>(addr(end) & ~uintptr_t(31));
  check32(s, __LINE__);
  check32(e, __LINE__);
  _kxmemAreaStart = s;
  _kxmemAreaEnd = e;
  _kxmemLastError = 0;
  _kxmemActiveAllocs = _kxmemActiveLocks = _kxmemTotalAllocs = 0;
  _kxmemTotalLocks = _kxmemTotalUnlocks = _kxmemTotalFrees = _kxmemTotalResizes = 0;
  _kxmemEntryTop = reinterpret_cast<KXmemEntry*>(e - kEntryBytes);
  _kxmemEntryLow = _kxmemEntryTop;
  _kxmemTableFloor = reinterpret_cast<u8*>(_kxmemEntryLow);
  memset(_kxmemEntryTop, 0, kEntryBytes);
  _kxmemFreeList = reinterpret_cast<KXmemBlock*>(s);
  _kxmemFreeList->prev = nullptr;
  _kxmemFreeList->next = nullptr;
  _kxmemFreeList->size = u32(reinterpret_cast<u8*>(_kxmemEntryLow) - s);
  KXlogWrite("KXmem: area %08Xh -> %08Xh (%d bytes)\n", u32(addr(s)), u32(addr(e)), u32(e - s));
}

void fn_800E3560(s32 strategy) { _kxmemStrategy = strategy; }

// Allocates from the low end of a free block, as _kxmemStrategy selects. Returns 0 for size 0, a
// refused alignment or lack of space.
u16 KXmemAlloc(u32 size, u16 alignment) {
  if (size == 0) return 0;
  KXmemPcCheck("before KXmemAlloc's search");
  if (pc_heap_kxmem_due()) heap_report(0);
  const u32 a = usable_alignment(alignment);
  if (a == 0) return 0;
  // KXmemShrink may grow the table into the very space just found. That growth also adds free
  // entries, so a second search needs no growth and two attempts are enough.
  for (int attempt = 0; attempt < 2; ++attempt) {
    u8* candidate = find_low_candidate(size, a);
    if (candidate == nullptr) {
      _kxmemLastError = KXMEM_ERR_NO_BLOCK;
      heap_report(size);
      return 0;
    }
    const u16 h = KXmemShrink(candidate, round_up(size, 32));
    if (h != 0) {
      // Replaces the kCarving mark that KXmemShrink left.
      entry_of(h)->align = u16(a);
      return h;
    }
    if (!s_lostToGrowth) return 0;
  }
  return 0;
}

u16 _toolentryAlloc(u32 size) { return KXmemAlloc(round_up(size, 32), 32); }

// Allocates from the high end of the highest free block that fits, which keeps such blocks apart
// from those of KXmemAlloc.
u16 fn_800E2B00(u32 size, u16 alignment) {
  if (size == 0) return 0;
  KXmemPcCheck("before fn_800E2B00's search");
  const u32 a = usable_alignment(alignment);
  if (a == 0) return 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    KXmemBlock* block = nullptr;
    u8* candidate = find_high_candidate(size, a, &block);
    if (candidate == nullptr) {
      _kxmemLastError = KXMEM_ERR_NO_BLOCK;
      return 0;
    }
    if (addr(candidate) > UINT32_MAX) {
      // The block's size can't be right; the entries before it show where the list went wrong.
      pc_heap_kxmem_bad(block, block->size, size);
      u32 i = 0;
      for (KXmemBlock* b = _kxmemFreeList; b != nullptr && i < 8; b = b->next, ++i) {
        pc_heap_kxmem_chain(i, b, b->size, b->next);
        if (b == block) break;
      }
      check32(candidate, __LINE__);
    }
    const u16 h = KXmemShrink(candidate, round_up(size, 32));
    if (h != 0) {
      entry_of(h)->align = u16(a);
      return h;
    }
    if (!s_lostToGrowth) return 0;
  }
  return 0;
}

// Carves `size` bytes, rounded up to 32, at the given address out of the free block around it, and
// returns the new handle or 0. `allocation` is the address the caller will see, so in guard mode
// the block starts 4 bytes lower and is 8 bytes longer.
u16 KXmemShrink(u8* allocation, u32 size) {
  s_lostToGrowth = false;
  if (size == 0) return 0;
  pc_heap_kxmem_watch(allocation, size, 65);
  u32 a = round_up(size, 32);
  if (_kxmemGuardMode) {
    a += 8;
    allocation -= 4;
  }
  const u32 length = a > kMinBlock ? a : kMinBlock;
  KXmemBlock* b = block_holding(allocation, length);
  if (b == nullptr) {
    _kxmemLastError = KXMEM_ERR_NO_BLOCK;
    return 0;
  }
  KXmemEntry* entry = free_entry();
  if (entry == nullptr) {
    entry = grow_table();
    if (entry == nullptr) return 0;
    // The growth may have taken the end of the very block the carve-out was to use;
    // carving there anyway would lay the block over the new table entries.
    b = block_holding(allocation, length);
    if (b == nullptr) {
      KXlogWrite("KXmem: table growth took the space at %08Xh; allocation refused\n", u32(addr(allocation)));
      _kxmemLastError = KXMEM_ERR_NO_BLOCK;
      s_lostToGrowth = true;
      return 0;
    }
  }

  u8* const block_start = reinterpret_cast<u8*>(b);
  u8* const block_end = end_of(b);
  // A free block at 0x1000 of 0x200 bytes, with 0x80 bytes carved at 0x1040, leaves 64 bytes below
  // and 320 above. Both are big enough to stay in the list.
  const u32 prefix = u32(allocation - block_start);
  const u32 suffix = u32(block_end - (allocation + length));
  KXmemBlock* tail = suffix >= kMinBlock ? reinterpret_cast<KXmemBlock*>(allocation + length) : nullptr;
  // The header of `b` lies in the prefix, so it stays in place and only its size shrinks.
  if (prefix >= kMinBlock) {
    b->size = prefix;
    if (tail != nullptr) {
      tail->size = suffix;
      tail->prev = b;
      tail->next = b->next;
      if (b->next != nullptr) b->next->prev = tail;
      b->next = tail;
    }
  } else {
    // The links are saved first, because the new block, or the guard that extend_block writes, can
    // cover this header.
    KXmemBlock* const prev = b->prev;
    KXmemBlock* const next = b->next;
    if (tail != nullptr) {
      tail->size = suffix;
      tail->prev = prev;
      tail->next = next;
      if (prev != nullptr) prev->next = tail;
      else _kxmemFreeList = tail;
      if (next != nullptr) next->prev = tail;
    } else {
      if (prev != nullptr) prev->next = next;
      else _kxmemFreeList = next;
      if (next != nullptr) next->prev = prev;
    }
    if (prefix > 0) {
      // The prefix is too small for a header. Touching free blocks are always merged, so the block
      // right below is an allocated one, and it takes these bytes.
      if (KXmemEntry* below = entry_below(block_start)) {
        extend_block(below, prefix);
      } else {
        KXlogWrite("KXmem: %d bytes at %08Xh left out\n", prefix, u32(addr(block_start)));
      }
    }
  }

  entry->handle = handle_of(entry);
  entry->lockCount = 0;
  entry->data = allocation;
  // A suffix too small for a header goes to this block: 128 bytes carved from the start of a
  // 140-byte free block give an entry of 140.
  entry->size = suffix < kMinBlock ? length + suffix : length;
  entry->align = kCarving;
  entry->checksum = 0;
  // Clears the whole block, so callers get zeroed memory and both guard words start out as zero.
  // It must follow the list work above, since the old header may be in this range.
  memset(entry->data, 0, entry->size);
  if (_kxmemGuardMode) entry->checksum = checksum(entry);
  _kxmemLastError = 0;
  ++_kxmemActiveAllocs;
  ++_kxmemTotalAllocs;
  KXmemPcCheck("after KXmemShrink");
  return entry->handle;
}

// Counts one more lock and returns the address, which stays valid until the matching unlock. Locks
// nest. A damaged guard or checksum is logged and kept in _kxmemLastError, but the lock still
// succeeds.
void* KXmemLock(u16 handle) {
  KXmemEntry* e = entry_of(handle);
  if (e == nullptr) {
    KXlogWrite("KXmemLock: bad handle %d\n", handle);
    _kxmemLastError = KXMEM_ERR_BAD_HANDLE;
    return nullptr;
  }
  // One more lock would wrap the count to 0 and make the block look unlocked.
  if (e->lockCount == 0xFFFF) {
    KXlogWrite("KXmemLock: handle %d is locked too often\n", handle);
    _kxmemLastError = KXMEM_ERR_LOCKS_FULL;
    return nullptr;
  }
  _kxmemLastError = 0;
  if (_kxmemGuardMode) {
    if (!guards_intact(e)) {
      KXlogWrite("KXmemLock: guard words of handle %d overwritten\n", handle);
      _kxmemLastError = KXMEM_ERR_GUARDS;
    }
    // Only the first lock compares checksums; while a lock is held, the contents may change
    // freely.
    if (e->lockCount == 0 && checksum(e) != e->checksum) {
      KXlogWrite("KXmemLock: handle %d changed while unlocked\n", handle);
      _kxmemLastError = KXMEM_ERR_CHECKSUM;
    }
  }
  ++e->lockCount;
  ++_kxmemTotalLocks;
  ++_kxmemActiveLocks;
  return e->data + (_kxmemGuardMode ? 4 : 0);
}

// Gives back one lock. Returns 0, or the error code for a bad handle, a block that isn't locked or
// damaged guards; with damaged guards the lock is still given back.
s32 fn_800E24B0(u16 handle) {
  KXmemEntry* e = entry_of(handle);
  if (e == nullptr) {
    KXlogWrite("KXmemUnlock: bad handle %d\n", handle);
    _kxmemLastError = KXMEM_ERR_BAD_HANDLE;
    return KXMEM_ERR_BAD_HANDLE;
  }
  if (e->lockCount == 0) {
    KXlogWrite("KXmemUnlock: handle %d is not locked\n", handle);
    _kxmemLastError = KXMEM_ERR_NOT_LOCKED;
    return KXMEM_ERR_NOT_LOCKED;
  }
  _kxmemLastError = 0;
  s32 result = 0;
  if (_kxmemGuardMode) {
    if (!guards_intact(e)) {
      KXlogWrite("KXmemUnlock: guard words of handle %d overwritten\n", handle);
      _kxmemLastError = KXMEM_ERR_GUARDS;
      result = KXMEM_ERR_GUARDS;
    }
    // This is the last lock, so the contents now must stay as they are until the next one.
    if (e->lockCount == 1) e->checksum = checksum(e);
  }
  --e->lockCount;
  --_kxmemActiveLocks;
  ++_kxmemTotalUnlocks;
  return result;
}

// Returns the block's bytes to the free list and its slot to the table. Guard damage is reported
// but doesn't stop the free.
s32 KXmemFree(u16 handle) {
  KXmemEntry* e = entry_of(handle);
  if (e == nullptr) {
    KXlogWrite("KXmemFree: bad handle %d\n", handle);
    _kxmemLastError = KXMEM_ERR_BAD_HANDLE;
    return KXMEM_ERR_BAD_HANDLE;
  }
  if (e->lockCount != 0) {
    // Whoever holds the lock still uses the block: freeing it would hand the same
    // bytes out twice.
    KXlogWrite("KXmemFree: handle %d is still locked (%d); not freed\n", handle, e->lockCount);
    return KXMEM_FREE_LOCKED;
  }
  s32 result = 0;
  if (_kxmemGuardMode) {
    if (!guards_intact(e)) {
      KXlogWrite("KXmemFree: guard words of handle %d overwritten\n", handle);
      _kxmemLastError = KXMEM_ERR_GUARDS;
      result = KXMEM_ERR_GUARDS;
    }
    if (checksum(e) != e->checksum) {
      KXlogWrite("KXmemFree: handle %d changed while unlocked\n", handle);
      _kxmemLastError = KXMEM_ERR_CHECKSUM;
    }
  }
  // Only the handle is cleared; `data` and `size` are still read from the entry below.
  e->handle = 0;
  pc_heap_kxmem_watch(e->data, e->size, 70);
  release_region(e->data, e->size);
  ++_kxmemTotalFrees;
  --_kxmemActiveAllocs;
  KXmemPcCheck("after KXmemFree");
  return result;
}

// Matches only the exact address that KXmemLock returns; a pointer into the middle of a block
// gives 0.
u16 KXmemGetHandleByPtr(void* ptr) {
  if (_kxmemEntryTop == nullptr) return 0;
  const u32 lead = _kxmemGuardMode ? 4 : 0;
  for (KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
    if (e->handle != 0 && e->data + lead == ptr) return e->handle;
  }
  return 0;
}

// Tells how many usable bytes follow `p` in its block. UINT64_MAX means that `p` is outside the
// area, 0 that it is inside but not in a block's contents, such as in a free block, a guard or the
// table. In a 128-byte block at 0x1000 without guards, 0x1010 gives 112.
uint64_t KXmemPcBlockExtent(const void* p) {
  const u8* at = static_cast<const u8*>(p);
  if (_kxmemEntryTop == nullptr || at < _kxmemAreaStart || at >= _kxmemAreaEnd) return UINT64_MAX;
  const u32 guard = _kxmemGuardMode ? 4 : 0;
  for (const KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
    if (e->handle == 0 || e->size < 2 * guard) continue;
    const u8* start = e->data + guard;
    const u8* end = e->data + e->size - guard;
    if (at >= start && at < end) return uint64_t(end - at);
  }
  return 0;
}

s32 fn_800E2AF8(u16) { return 1; }

KXmemEntry* KXmemGetEntry(u16 handle) { return entry_of(handle); }

// Closes holes by moving blocks whose lock count and `align` are both 0. Their handles stay valid,
// but any address taken from an earlier lock does not.
u32 KXmemOptimize(void) {
  if (_kxmemFreeList == nullptr) return 0;
  auto largest = [] {
    u32 l = 0;
    for (KXmemBlock* b = _kxmemFreeList; b != nullptr; b = b->next) l = b->size > l ? b->size : l;
    return l;
  };
  const u32 before = largest();
  if (_kxmemFreeList->next == nullptr) return 0;

  KXmemBlock* b = _kxmemFreeList;
  while (b != nullptr) {
    u8* const hole_end = end_of(b);
    // This hole already touches the table, so there is nothing above it to move down.
    if (hole_end == _kxmemTableFloor) {
      b = b->next;
      continue;
    }
    // Free blocks never touch, so an allocated block must start where the hole ends; if none does,
    // the work stops.
    KXmemEntry* above = entry_at(hole_end);
    if (above == nullptr) {
      KXlogWrite("KXmemOptimize: no block after the free block at %08Xh\n", u32(addr(b)));
      return 0;
    }
    if (above->lockCount == 0 && above->align == 0) {
      // Slide the block down; the hole moves up behind it.
      const u32 hole = b->size;
      KXmemBlock* const prev = b->prev;
      KXmemBlock* const next = b->next;
      u8* const dst = reinterpret_cast<u8*>(b);
      // The ranges overlap when the block is larger than the hole, hence memmove. It also
      // overwrites the hole's header, which is why its size and links were read before.
      memmove(dst, above->data, above->size);
      above->data = dst;
      KXmemBlock* moved = reinterpret_cast<KXmemBlock*>(dst + above->size);
      moved->size = hole;
      moved->prev = prev;
      moved->next = next;
      if (prev != nullptr) prev->next = moved;
      else _kxmemFreeList = moved;
      if (next != nullptr) next->prev = moved;
      if (next != nullptr && end_of(moved) == reinterpret_cast<u8*>(next)) {
        moved->size += next->size;
        moved->next = next->next;
        if (moved->next != nullptr) moved->next->prev = moved;
      }
      // Starts over from the lowest hole, as the list has changed.
      b = _kxmemFreeList;
      continue;
    }

    // The block above cannot move: fill the hole with up to four movable blocks from
    // higher up, as much of it as they can fill.
    const u32 hole = b->size;
    KXmemEntry* taken[4];
    u32 count = 0;
    u32 total = 0;
    for (KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
      // Only blocks above the hole that fit in it count, so each move goes downwards and the copy
      // below never overlaps its source.
      if (e->handle == 0 || e->lockCount != 0 || e->align != 0 || e->data < hole_end || e->size > hole) continue;
      if (count < 4 && total + e->size <= hole) {
        taken[count++] = e;
        total += e->size;
        continue;
      }
      int swap = -1;
      u32 best = total;
      for (u32 i = 0; i < count; ++i) {
        // When a block can't be added, it may replace one already taken if that fills more. With a
        // hole of 256 and blocks of 96 and 64 taken, a 128 replaces the 64: 160 - 64 + 128 = 224.
        const u32 t = total - taken[i]->size + e->size;
        if (t > best && t <= hole) {
          best = t;
          swap = int(i);
        }
      }
      if (swap >= 0) {
        taken[swap] = e;
        total = best;
      }
    }
    if (count == 0) {
      b = b->next;
      continue;
    }
    // The hole leaves the list before the copies overwrite its header.
    unlink_block(b);
    u8* dst = reinterpret_cast<u8*>(b);
    for (u32 i = 0; i < count; ++i) {
      KXmemEntry* e = taken[i];
      u8* const old = e->data;
      memcpy(dst, old, e->size);
      e->data = dst;
      dst += e->size;
      release_region(old, e->size);
    }
    const u32 rest = hole - total;
    // A rest too small for a header is added to the last block moved in, which ends right where
    // the rest begins.
    if (rest > 0 && rest < kMinBlock) extend_block(taken[count - 1], rest);
    else if (rest > 0) release_region(dst, rest);
    b = _kxmemFreeList;
  }
  return largest() - before;
}

// Adds up the free cells of the OS allocator's heap 0, not the free list of this area. Returns 0
// while there is no heap array.
u32 KXmemGetFreeTotal(void) {
  s_osHeaps = HeapArray;
  s_osHeapCount = lbl_8047A6EC;
  if (s_osHeaps == nullptr || s_osHeapCount <= 0) return 0;
  u32 total = 0;
  for (OSAllocCell* c = s_osHeaps[0].free; c != nullptr; c = c->next) total += u32(c->size);
  return total;
}

// Checks the list, the entries and then the area as a whole. Returns 1 when all agree and 0
// otherwise; faults are logged even with both flags off. It isn't read-only: it clears the guard
// words and resets the last error.
u8 KXmemDumpMap(u8 verbose, u8 dumpMap) {
  bool bad = false;
  auto fault = [&bad](const char* text) {
    KXlogWrite(text);
    bad = true;
  };
  u8* const table = _kxmemTableFloor;
  if (verbose) KXlogWrite("--[ KXmem state check ]--------------------------\n");

  if (_kxmemFreeList != nullptr && _kxmemFreeList->prev != nullptr)
    fault("!!! first block's previous pointer is not NULL\n");
  u32 free_blocks = 0, free_total = 0, largest = 0;
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr && free_blocks < kMaxWalk; b = b->next) {
    ++free_blocks;
    free_total += b->size;
    if (b->size > largest) largest = b->size;
    u8* const p = reinterpret_cast<u8*>(b);
    if (p < _kxmemAreaStart || p >= _kxmemAreaEnd) {
      fault("!!! Free block is outside of KXmem area\n");
      break;
    }
    if (p >= table) fault("!!! Free block exists in memory entry table\n");
    else if (end_of(b) > table) fault("!!! Free block includes space in memory entry table\n");
    if (b->next != nullptr) {
      if (b->next->prev != b) fault("!!! Free block list pointers inconsistent\n");
      if (reinterpret_cast<u8*>(b->next) == end_of(b)) fault("!!! Free blocks have not been merged correctly\n");
      // A link that goes back down could loop, so the walk ends here.
      if (b->next < b) {
        fault("!!! Free block list pointers not linear\n");
        break;
      }
    }
  }

  u32 allocated = 0;
  for (KXmemEntry* e = _kxmemEntryTop; e >= _kxmemEntryLow; --e) {
    if (e->handle == 0) continue;
    ++allocated;
    if (e->data < _kxmemAreaStart || e->data + e->size > table) {
      fault("!!! Block exists in an invalid memory area\n");
      continue;
    }
    if (_kxmemGuardMode) {
      if (!guards_intact(e)) {
        KXlogWrite("!!! Padding bytes overwritten in handle %d\n", e->handle);
        bad = true;
      }
      if (e->lockCount == 0 && checksum(e) != e->checksum) {
        KXlogWrite("!!! Block modified without lock in handle %d\n", e->handle);
        bad = true;
      }
    }
  }

  if (dumpMap) KXlogWrite("Memory map dump:\n");
  // Walks the area from its start, where each address must begin either an allocated or a free
  // block. In a sound heap the walk ends exactly at the table.
  u8* p = _kxmemAreaStart;
  u32 walked = 0;
  while (p != nullptr && p < table && walked++ < kMaxWalk * 2) {
    if (KXmemEntry* e = entry_at(p)) {
      if (dumpMap) {
        KXlogWrite("  %08Xh -> %08Xh: allocated block (size=%d, handle=%d, locks=%d, align=%d)\n", u32(addr(p)),
                   u32(addr(p + e->size)), e->size, e->handle, e->lockCount, e->align);
      }
      p += e->size;
      continue;
    }
    KXmemBlock* b = reinterpret_cast<KXmemBlock*>(p);
    const auto outside = [](const KXmemBlock* link) {
      return link != nullptr && (reinterpret_cast<const u8*>(link) < _kxmemAreaStart ||
                                 reinterpret_cast<const u8*>(link) >= _kxmemAreaEnd);
    };
    // Whatever isn't an allocated block is read as a free header, so its links and size are tested
    // before the walk goes on by that size.
    if (outside(b->prev) || outside(b->next)) {
      KXlogWrite("!!! pointer at %08Xh does not appear to be a valid free block\n", u32(addr(p)));
      bad = true;
      break;
    }
    if (b->size == 0 || p + b->size > table) {
      KXlogWrite("!!! pointer at %08Xh has invalid size %08Xh\n", u32(addr(p)), b->size);
      bad = true;
      break;
    }
    if (dumpMap) {
      KXlogWrite("  %08Xh -> %08Xh: free block (size=%d, prev=%08Xh, next=%08Xh)\n", u32(addr(p)), u32(addr(end_of(b))),
                 b->size, u32(addr(b->prev)), u32(addr(b->next)));
    }
    p = end_of(b);
  }
  if (p != table) {
    KXlogWrite("!!! End of memory map does not line up with last block! [last:%08X != end:%08X]\n", u32(addr(p)),
               u32(addr(table)));
    bad = true;
  }
  if (allocated != _kxmemActiveAllocs) fault("!!! Used block count does not match internal counter\n");

  if (verbose) {
    KXlogWrite("KXmem memory area:   %08Xh -> %08Xh\n", u32(addr(_kxmemAreaStart)), u32(addr(_kxmemAreaEnd)));
    KXlogWrite("Active allocations:  %d\n", _kxmemActiveAllocs);
    KXlogWrite("Active locks:        %d\n", _kxmemActiveLocks);
    KXlogWrite("Entry table size:    %d bytes\n", u32(addr(_kxmemEntryTop) + 16 - addr(_kxmemEntryLow)));
    KXlogWrite("Largest free space:  %d bytes\n", largest);
    KXlogWrite("Total free space:    %d bytes\n", free_total);
    KXlogWrite("Total free blocks:   %d\n", free_blocks);
    KXlogWrite("Total allocations:   %d\n", _kxmemTotalAllocs);
    KXlogWrite("Total locks:         %d\n", _kxmemTotalLocks);
    KXlogWrite("Total unlocks:       %d\n", _kxmemTotalUnlocks);
    KXlogWrite("Total frees:         %d\n", _kxmemTotalFrees);
    KXlogWrite("Total entry resizes: %d\n", _kxmemTotalResizes);
    const u32 blocks = free_blocks + allocated;
    // With 3 free and 7 allocated blocks this is 2 / 10, or 20.0%. A single free block counts as
    // no fragmentation.
    const double fragmentation = blocks != 0 ? (double(free_blocks) - 1.0) / double(blocks) * 100.0 : 0.0;
    KXlogWritef("Fragmentation:       %.1f%%\n", fragmentation);
    KXlogWrite("-------------------------------------------------\n");
  }
  _kxmemLastError = 0;
  return bad ? 0 : 1;
}

// Tests the free list only and changes nothing, so it can run around every allocation and free.
// The first broken block is reported with its position in the list.
void KXmemPcCheck(const char* where) {
  if (!pc_heap_kxmem_check_on(where)) return;
  u32 index = 0;
  for (KXmemBlock* b = _kxmemFreeList; b != nullptr && index < kMaxWalk; b = b->next, ++index) {
    u8* const p = reinterpret_cast<u8*>(b);
    const bool outside = p < _kxmemAreaStart || p >= _kxmemAreaEnd;
    // `outside` is tested first, so the header of a block outside the area is never read; the
    // report below passes 0 and null for it.
    if (outside || end_of(b) > _kxmemAreaEnd || (b->next != nullptr && b->next <= b)) {
      pc_heap_kxmem_check_fail(where, b, outside ? 0 : b->size, outside ? nullptr : b->next, index);
      return;
    }
  }
}

}  // extern "C"
