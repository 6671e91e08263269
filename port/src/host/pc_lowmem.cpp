#include "pc_lowmem.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

#include "pc_host_memory.h"

namespace {

constexpr uintptr_t kBase = 0x40000000u;
constexpr uintptr_t kLimit = 0x60000000u;
constexpr size_t kAreaSize = kLimit - kBase;
constexpr unsigned kAreaMb = 512;
constexpr uintptr_t kCommitStep = 0x100000;  // 1 MiB
constexpr uint64_t kHeader = 32;
constexpr uint64_t kKeepWhole = 63;  // a rest this small stays inside the block handed out
constexpr uint32_t kMagic = 0x4C4F574D;
constexpr uintptr_t kPage = 4096;

// Blocks lie back to back from kBase to the end of the list; each starts with this
// header and finds its lower neighbour through prev_size.
struct BlockHeader {
  uint64_t size;  // the whole block, header included; a multiple of 32
  uint64_t prev_size;  // the block just below; 0 for the first
  uint32_t free;  // 1 free, 0 in use
  uint32_t magic;
  uint8_t reserved[8];
};
static_assert(sizeof(BlockHeader) == kHeader);

// Guards everything below. Taken by exchange, released by a store; nothing sleeps or
// takes another lock while holding it.
std::atomic<uint8_t> s_lock{0};

bool s_ready = false;
uintptr_t s_commit_end = kBase;
uintptr_t s_list_end = kBase;
uint64_t s_last_size = 0;  // size of the block that ends at s_list_end; 0 for none
std::atomic<size_t> s_used{0};

void lock() {
  while (s_lock.exchange(1, std::memory_order_acquire) != 0) {
    while (s_lock.load(std::memory_order_relaxed) != 0) {
    }
  }
}

void unlock() { s_lock.store(0, std::memory_order_release); }

BlockHeader* header(uintptr_t address) { return reinterpret_cast<BlockHeader*>(address); }

uintptr_t round_up(uintptr_t value, uintptr_t step) { return (value + step - 1) & ~(step - 1); }

enum class Failure { kNone, kReserve, kOutOfMemory, kCommit };

void report(Failure failure, size_t requested) {
  switch (failure) {
    case Failure::kNone: break;
    case Failure::kReserve:
      fprintf(stderr, "[pc_lowmem] cannot reserve %u MB at 0x%08X\n", kAreaMb, unsigned(kBase));
      break;
    case Failure::kOutOfMemory:
      fprintf(stderr, "[pc_lowmem] out of low memory (%zu bytes requested)\n", requested);
      break;
    case Failure::kCommit: fputs("[pc_lowmem] commit failed\n", stderr); break;
  }
}

// Lock held.
bool reserve_locked() {
  if (s_ready) return true;
  if (!pc_os_reserve_fixed(kBase, kAreaSize)) return false;
  s_ready = true;
  return true;
}

// The header address of the live block whose bytes start at ptr, or 0. Lock held.
uintptr_t live_block_locked(const void* ptr) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
  if (p < kBase + kHeader || (p & (kHeader - 1)) != 0) return 0;
  const uintptr_t block = p - kHeader;
  if (block >= s_list_end) return 0;
  const BlockHeader* h = header(block);
  if (h->free != 0 || h->magic != kMagic) return 0;
  // A header that lies about its size would send the merges into foreign memory.
  if (h->size < kHeader || h->size % kHeader != 0 || h->size > s_list_end - block) return 0;
  return block;
}

void* alloc_locked(size_t size, Failure* failure) {
  if (!reserve_locked()) {
    *failure = Failure::kReserve;
    return nullptr;
  }
  if (size > kAreaSize) {  // could never fit, and would overflow the sums below
    *failure = Failure::kOutOfMemory;
    return nullptr;
  }
  const uint64_t len = round_up(size, kHeader);
  const uint64_t need = len + kHeader;

  for (uintptr_t block = kBase; block < s_list_end; block += header(block)->size) {
    BlockHeader* h = header(block);
    if (h->free == 0 || h->size < need) continue;
    const uint64_t rest = h->size - need;
    if (rest > kKeepWhole) {
      BlockHeader* split = header(block + need);
      *split = BlockHeader{rest, need, 1, kMagic, {}};
      const uintptr_t after = block + h->size;
      if (after < s_list_end) header(after)->prev_size = rest;
      h->size = need;
    }
    h->free = 0;
    s_used.fetch_add(h->size, std::memory_order_relaxed);
    memset(h + 1, 0, h->size - kHeader);
    return h + 1;
  }

  const uintptr_t block = s_list_end;
  const uintptr_t end = block + need;
  if (end > kLimit) {
    *failure = Failure::kOutOfMemory;
    return nullptr;
  }
  if (end > s_commit_end) {
    const uintptr_t commit_end = round_up(end, kCommitStep);
    if (!pc_os_commit(s_commit_end, commit_end - s_commit_end)) {
      *failure = Failure::kCommit;
      return nullptr;
    }
    s_commit_end = commit_end;
  }
  BlockHeader* h = header(block);
  *h = BlockHeader{need, s_last_size, 0, kMagic, {}};
  s_last_size = need;
  s_list_end = end;
  s_used.fetch_add(need, std::memory_order_relaxed);
  memset(h + 1, 0, len);
  return h + 1;
}

// Marks a live block free and merges it with free neighbours. Lock held.
void free_locked(uintptr_t block) {
  BlockHeader* h = header(block);
  h->free = 1;
  s_used.fetch_sub(h->size, std::memory_order_relaxed);

  const uintptr_t next = block + h->size;
  if (next < s_list_end && header(next)->free != 0) {
    h->size += header(next)->size;
    header(next)->magic = 0;
    const uintptr_t after = block + h->size;
    if (after < s_list_end) header(after)->prev_size = h->size;
  }
  if (h->prev_size != 0) {
    const uintptr_t prev = block - h->prev_size;
    BlockHeader* p = header(prev);
    if (p->free != 0) {
      p->size += h->size;
      h->magic = 0;
      const uintptr_t after = prev + p->size;
      if (after < s_list_end) header(after)->prev_size = p->size;
      block = prev;
      h = p;
    }
  }
  // A free block at the tail gives its room back to the list; the pages stay committed.
  if (block + h->size == s_list_end) {
    s_list_end = block;
    s_last_size = h->prev_size;
  }
}

// The guard page of a stack block: the first whole page after its header.
uintptr_t guard_page(const void* block) { return round_up(reinterpret_cast<uintptr_t>(block), kPage); }

}  // namespace

extern "C" {

int pc_lowmem_init(void) {
  lock();
  const bool ok = reserve_locked();
  unlock();
  if (!ok) report(Failure::kReserve, 0);
  return ok ? 1 : 0;
}

void* pc_lowmem_alloc(size_t size) {
  Failure failure = Failure::kNone;
  lock();
  void* result = alloc_locked(size, &failure);
  unlock();
  report(failure, size);
  return result;
}

void pc_lowmem_free(void* ptr) {
  if (ptr == nullptr) return;
  lock();
  const uintptr_t block = live_block_locked(ptr);
  if (block != 0) free_locked(block);
  unlock();
  if (block == 0) fprintf(stderr, "[pc_lowmem] bad free of %p\n", ptr);
}

void* pc_lowmem_alloc_stack(size_t size, void** top) {
  if (size > kAreaSize) {
    report(Failure::kOutOfMemory, size);
    return nullptr;
  }
  const size_t usable = round_up(size, kPage);
  void* block = pc_lowmem_alloc(usable + 2 * kPage);
  if (block == nullptr) return nullptr;
  const uintptr_t guard = guard_page(block);
  if (!pc_os_guard(reinterpret_cast<void*>(guard), kPage, 1)) {
    pc_lowmem_free(block);
    return nullptr;
  }
  if (top != nullptr) *top = reinterpret_cast<void*>(guard + kPage + usable);
  return block;
}

void pc_lowmem_free_stack(void* block) {
  if (block == nullptr) return;
  // Lifting the guard of something that is not a live stack block would open a page of
  // another block, or another stack's guard.
  lock();
  const uintptr_t h = live_block_locked(block);
  const bool stack = h != 0 && h + header(h)->size >= guard_page(block) + kPage;
  unlock();
  if (!stack) {
    fprintf(stderr, "[pc_lowmem] bad free of %p\n", block);
    return;
  }
  pc_os_guard(reinterpret_cast<void*>(guard_page(block)), kPage, 0);
  pc_lowmem_free(block);
}

size_t pc_lowmem_used(void) { return s_used.load(std::memory_order_relaxed); }

}  // extern "C"
