/*
 * Maps main memory and the locked cache at fixed addresses and answers whether a range may be
 * accessed. The whole main range is first reserved without access, then committed from its start
 * upwards. s_committed holds the size of that usable prefix; the range check and the self-check
 * both rely on it, so it changes only once the system has done the work. No lock guards this
 * state.
 */
#include "pc_mem.h"

#include <stdio.h>

#include "pc_host_memory.h"

namespace {

constexpr uintptr_t kMainBase = 0x80000000u;
constexpr size_t kMainReserve = 0x40000000u;  // 1 GiB, up to 0xBFFFFFFF
constexpr unsigned kMainReserveMb = 1024;
constexpr uintptr_t kLockedCacheBase = 0xE0000000u;
constexpr size_t kLockedCacheSize = 0x4000;

uint64_t s_committed = 0;
bool s_locked_cache_mapped = false;

}  // namespace

extern "C" {

int pc_mem_reserve(size_t commit) {
  if (commit == 0 || commit > kMainReserve) {
    fprintf(stderr, "[pc_mem] bad commit size %zu\n", commit);
    return 0;
  }
  void* got = pc_os_reserve_at(kMainBase, kMainReserve, PC_OS_NO_ACCESS);
  // A mapping anywhere else is useless, because console addresses are used unchanged as host
  // addresses.
  if (got != reinterpret_cast<void*>(kMainBase)) {
    // Read before the logging and the query below, which could replace the error code.
    const unsigned long error = pc_os_last_error();
    fprintf(stderr, "[pc_mem] RESERVE FAILED at 0x%08X (%u MB): got %p, error %lu\n", unsigned(kMainBase),
            kMainReserveMb, got, error);
    PcOsRegion there;
    if (pc_os_query(kMainBase, &there)) {
      fprintf(stderr, "[pc_mem]   already there: base %p, size 0x%zX, state 0x%lX, type 0x%lX\n",
              reinterpret_cast<void*>(there.allocation_base), there.size, there.state, there.type);
    }
    if (got != nullptr) pc_os_release(got, kMainReserve);
    return 0;
  }
  if (!pc_mem_commit(commit)) {
    pc_os_release(got, kMainReserve);
    s_committed = 0;
    return 0;
  }
  return 1;
}

int pc_mem_commit(size_t size) {
  if (size <= s_committed) return 1;
  if (size > kMainReserve) {
    fprintf(stderr, "[pc_mem] commit of %zu MB exceeds the %u MB reservation\n", size >> 20, kMainReserveMb);
    return 0;
  }
  // Commits from the base each time, so the part already committed is covered again.
  if (!pc_os_commit(kMainBase, size)) {
    fprintf(stderr, "[pc_mem] COMMIT FAILED (%zu MB): error %lu\n", size >> 20, pc_os_last_error());
    return 0;
  }
  s_committed = size;
  return 1;
}

uint64_t pc_mem_committed(void) { return s_committed; }

int pc_mem_console_range_ok(uint32_t address, uint32_t length, int written) {
  if (address == 0) return 0;
  // The sum is made in 64 bits so that it cannot wrap, and a zero length is checked as one byte.
  // Address 0xFFFFFFFF passes this limit with length 1 but not with length 2.
  const uint64_t end = uint64_t(address) + (length != 0 ? length : 1);
  if (end > 0x100000000ull) return 0;
  // The game's own heaps lie in main memory: answered without asking the system.
  if (address >= kMainBase && end <= kMainBase + s_committed) return 1;
  const unsigned long need = PC_OS_PROT_READ | (written != 0 ? PC_OS_PROT_WRITE : 0);
  // A range may span several regions, and each must grant the access. With 16 MiB committed, 0x20
  // bytes at 0x80FFFFF0 reach 0x81000010, so the walk finds the merely reserved region and
  // refuses.
  for (uint64_t at = address; at < end;) {
    PcOsRegion r;
    if (!pc_os_query(uintptr_t(at), &r) || r.state != PC_OS_STATE_COMMITTED || (r.protect & need) != need ||
        r.size == 0) {
      return 0;
    }
    at = uint64_t(r.base) + r.size;
  }
  return 1;
}

int pc_mem_map_locked_cache(void) {
  // Set only on success, so a failed mapping can be tried again.
  if (s_locked_cache_mapped) return 1;
  void* got = pc_os_reserve_at(kLockedCacheBase, kLockedCacheSize, PC_OS_READ_WRITE);
  if (got != reinterpret_cast<void*>(kLockedCacheBase)) {
    fprintf(stderr, "[pc_mem] cannot map the locked cache at 0x%08X: got %p, error %lu\n", unsigned(kLockedCacheBase),
            got, pc_os_last_error());
    if (got != nullptr) pc_os_release(got, kLockedCacheSize);
    return 0;
  }
  s_locked_cache_mapped = true;
  return 1;
}

int pc_mem_check(const char* label) {
  if (s_committed == 0) {
    printf("[%s] memory: NOT RESERVED\n", label);
    return 0;
  }
  bool ok = true;
  bool committed_usable = true;
  const uintptr_t committed_end = kMainBase + s_committed;
  const uintptr_t reserve_end = kMainBase + kMainReserve;

  for (uintptr_t at = kMainBase; at < reserve_end;) {
    PcOsRegion r;
    if (!pc_os_query(at, &r)) {
      printf("[%s] memory: VirtualQuery failed at %p (error %lu)\n", label, reinterpret_cast<void*>(at),
             pc_os_last_error());
      // Without a region size the walk cannot go on, so it ends here without the summary line.
      return 0;
    }
    // Every region in the range must belong to the one reservation made at kMainBase.
    if (r.allocation_base != kMainBase) {
      printf("[%s] memory: FOREIGN region at %p (size 0x%zX, allocation base %p)\n", label,
             reinterpret_cast<void*>(r.base), r.size, reinterpret_cast<void*>(r.allocation_base));
      ok = false;
    }
    // Only regions that start inside the committed prefix need read and write access; the rest may
    // stay merely reserved.
    if (r.base < committed_end &&
        (r.state != PC_OS_STATE_COMMITTED || r.protect != (PC_OS_PROT_READ | PC_OS_PROT_WRITE))) {
      printf("[%s] memory: committed part at %p has state 0x%lX, protect 0x%lX\n", label,
             reinterpret_cast<void*>(r.base), r.state, r.protect);
      ok = false;
      committed_usable = false;
    }
    if (r.size == 0) break;  // cannot happen, but must not loop for ever
    at = r.base + r.size;
  }

  // Touching a committed part that lost its access would fault instead of reporting.
  if (committed_usable) {
    volatile uint32_t* first = reinterpret_cast<volatile uint32_t*>(kMainBase);
    // The last aligned word of the prefix: 0x1000000 bytes give offset 0xFFFFFC. Below 8 bytes it
    // falls back to the first word, and one pattern is tested.
    const uint64_t last_offset = s_committed >= 8 ? (s_committed - 4) & ~uint64_t{3} : 0;
    volatile uint32_t* last = reinterpret_cast<volatile uint32_t*>(kMainBase + last_offset);
    // Both words may hold live data, so they are put back after the test; a write by another
    // thread in between would be lost.
    const uint32_t saved_first = *first;
    const uint32_t saved_last = *last;
    *first = 0x5AA5C33Cu;
    if (last != first) *last = 0xA55A3CC3u;
    const bool readback = *first == 0x5AA5C33Cu && (last == first || *last == 0xA55A3CC3u);
    *last = saved_last;
    *first = saved_first;
    if (!readback) {
      printf("[%s] memory: READBACK FAILED\n", label);
      ok = false;
    }
  }

  printf("[%s] memory: %u MB reserved at 0x%08X, %zu MB committed, exe image at %p: %s\n", label, kMainReserveMb,
         unsigned(kMainBase), size_t(s_committed >> 20), pc_os_image_base(), ok ? "OK" : "FAILED");
  return ok ? 1 : 0;
}

}  // extern "C"
