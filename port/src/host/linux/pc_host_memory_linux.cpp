// Linux host memory primitives: fixed, non-replacing anonymous mappings stand for
// reservations, mprotect for commits and guard pages, /proc/self/maps for queries.
#include "pc_host_memory.h"

#include <errno.h>
#include <link.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <atomic>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace {

thread_local unsigned long t_last_error = 0;

// The reservations this process made, so that a query can tell its own regions from
// foreign ones and a commit can refuse memory that is not ours. A slot is 0 empty,
// 1 being filled, 2 live; no lock, because the low-memory allocator reserves and
// commits while it holds its own spin lock.
struct Reservation {
  std::atomic<int> state{0};
  std::atomic<uintptr_t> base{0};
  std::atomic<size_t> size{0};
};
Reservation s_reservations[32];

bool remember(uintptr_t base, size_t size) {
  for (Reservation& r : s_reservations) {
    int expected = 0;
    if (r.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
      r.base.store(base, std::memory_order_relaxed);
      r.size.store(size, std::memory_order_relaxed);
      r.state.store(2, std::memory_order_release);
      return true;
    }
  }
  return false;
}

void forget(uintptr_t base, size_t size) {
  for (Reservation& r : s_reservations) {
    if (r.state.load(std::memory_order_acquire) == 2 && r.base.load(std::memory_order_relaxed) == base &&
        r.size.load(std::memory_order_relaxed) == size) {
      r.state.store(0, std::memory_order_release);
      return;
    }
  }
}

// Visits every live reservation until fn returns true.
template <class F>
bool any_reservation(F fn) {
  for (Reservation& r : s_reservations) {
    if (r.state.load(std::memory_order_acquire) != 2) continue;
    if (fn(r.base.load(std::memory_order_relaxed), r.size.load(std::memory_order_relaxed))) return true;
  }
  return false;
}

bool inside_reservation(uintptr_t address, size_t size) {
  return any_reservation([&](uintptr_t base, size_t length) {
    return address >= base && size <= length && address - base <= length - size;
  });
}

int fail(int error) {
  t_last_error = static_cast<unsigned long>(error);
  return 0;
}

// One line of /proc/self/maps.
struct Mapping {
  uintptr_t start = 0;
  uintptr_t end = 0;
  char perms[5] = {};
  unsigned long inode = 0;
  bool named = false;
};

bool parse_mapping(const char* line, Mapping* m) {
  unsigned long start = 0, end = 0, offset = 0, inode = 0;
  unsigned dev_major = 0, dev_minor = 0;
  int used = 0;
  if (sscanf(line, "%lx-%lx %4s %lx %x:%x %lu%n", &start, &end, m->perms, &offset, &dev_major, &dev_minor, &inode,
             &used) != 7) {
    return false;
  }
  const char* rest = line + used;
  while (*rest == ' ' || *rest == '\t') ++rest;
  m->start = start;
  m->end = end;
  m->inode = inode;
  m->named = *rest != '\0' && *rest != '\n';
  return true;
}

// Whether line b continues the anonymous region that line a ends.
bool same_region(const Mapping& a, const Mapping& b) {
  return a.end == b.start && a.inode == 0 && b.inode == 0 && !a.named && !b.named && strcmp(a.perms, b.perms) == 0;
}

// The console's fixed ranges (low-memory area, main memory, locked cache). The kernel
// starts the heap of a program linked at a fixed address anywhere up to 1 GiB above its
// image, which from 0x10000000 reaches into the low-memory area, and the C library's
// heap is in use long before main. So the ranges are taken without access before any
// library starts (the executable's pre-init hook) and handed over whole to the first
// reservation that asks for exactly one of them; the heap then grows elsewhere.
struct EarlyRange {
  uintptr_t base;
  size_t size;
  std::atomic<int> state;  // 0 not held, 1 held, 2 handed over or given up
};
EarlyRange s_early[] = {
    {0x40000000u, 0x20000000u, {0}},
    {0x80000000u, 0x40000000u, {0}},
    {0xE0000000u, 0x4000u, {0}},
};

void take_early_ranges(int, char**, char**) {
  for (EarlyRange& e : s_early) {
    void* got = mmap(reinterpret_cast<void*>(e.base), e.size, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == reinterpret_cast<void*>(e.base)) {
      e.state.store(1, std::memory_order_relaxed);
    } else if (got != MAP_FAILED) {
      munmap(got, e.size);
    }
  }
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const s_take_early_ranges)(int, char**,
                                                                                char**) = take_early_ranges;

// The held range base..base+size with the given protection, or null when there is none.
void* hand_over_early_range(uintptr_t base, size_t size, int prot) {
  for (EarlyRange& e : s_early) {
    if (e.base != base || e.size != size) continue;
    int held = 1;
    if (!e.state.compare_exchange_strong(held, 2, std::memory_order_acq_rel)) return nullptr;
    // Fails when someone has unmapped part of it; what is left then stays in the way.
    if (mprotect(reinterpret_cast<void*>(base), size, prot) != 0) return nullptr;
    if (!remember(base, size)) {
      munmap(reinterpret_cast<void*>(base), size);
      return nullptr;
    }
    return reinterpret_cast<void*>(base);
  }
  return nullptr;
}

// The end of user address space on x86-64 with 4-level page tables; only the size of
// the last free gap depends on it.
constexpr uintptr_t kUserSpaceEnd = uintptr_t{1} << 47;

}  // namespace

extern "C" {

void* pc_os_reserve_at(uintptr_t base, size_t size, int access) {
  const int prot = access == PC_OS_READ_WRITE ? PROT_READ | PROT_WRITE : PROT_NONE;
  if (void* early = hand_over_early_range(base, size, prot)) return early;
  void* got = mmap(reinterpret_cast<void*>(base), size, prot,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
  if (got == MAP_FAILED) {
    fail(errno);
    return nullptr;
  }
  if (!remember(reinterpret_cast<uintptr_t>(got), size)) {
    munmap(got, size);
    fail(ENOMEM);
    return nullptr;
  }
  // A kernel that does not know the no-replace flag takes the address as a hint only.
  if (reinterpret_cast<uintptr_t>(got) != base) t_last_error = EEXIST;
  return got;
}

int pc_os_reserve_fixed(uintptr_t base, size_t size) {
  void* got = pc_os_reserve_at(base, size, PC_OS_NO_ACCESS);
  if (got == nullptr) return 0;
  if (reinterpret_cast<uintptr_t>(got) != base) {
    pc_os_release(got, size);
    return fail(EEXIST);
  }
  return 1;
}

int pc_os_release(void* base, size_t size) {
  forget(reinterpret_cast<uintptr_t>(base), size);
  if (munmap(base, size) != 0) return fail(errno);
  return 1;
}

int pc_os_commit(uintptr_t address, size_t size) {
  if (!inside_reservation(address, size)) return fail(ENOMEM);
  if (mprotect(reinterpret_cast<void*>(address), size, PROT_READ | PROT_WRITE) != 0) return fail(errno);
  return 1;
}

int pc_os_guard(void* address, size_t size, int guard) {
  if (mprotect(address, size, guard ? PROT_NONE : PROT_READ | PROT_WRITE) != 0) return fail(errno);
  return 1;
}

int pc_os_query(uintptr_t address, PcOsRegion* out) {
  FILE* maps = fopen("/proc/self/maps", "re");
  if (maps == nullptr) return fail(errno);

  // The kernel keeps neighbouring anonymous mappings apart when their histories differ
  // (a fork, faulted pages), so a run of lines with equal access is one region.
  Mapping found;
  bool have = false;
  Mapping run;
  bool in_run = false;
  uintptr_t gap_end = kUserSpaceEnd;
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, maps) > 0) {
    Mapping m;
    if (!parse_mapping(line, &m)) continue;
    const bool continues = in_run && same_region(run, m);
    if (have) {
      if (!continues) break;
      found.end = m.end;
    }
    if (continues) {
      run.end = m.end;
    } else {
      run = m;
      in_run = true;
    }
    if (!have && address >= run.start && address < run.end) {
      found = run;
      have = true;
      continue;
    }
    if (!have && m.start > address) {
      gap_end = m.start;
      break;  // the list is in address order
    }
  }
  free(line);
  fclose(maps);

  PcOsRegion r{};
  if (have) {
    r.base = found.start;
    r.size = found.end - found.start;
    r.state = strncmp(found.perms, "---", 3) == 0 ? PC_OS_STATE_RESERVED : PC_OS_STATE_COMMITTED;
    r.protect = (found.perms[0] == 'r' ? PC_OS_PROT_READ : 0) | (found.perms[1] == 'w' ? PC_OS_PROT_WRITE : 0) |
                (found.perms[2] == 'x' ? PC_OS_PROT_EXEC : 0);
    r.type = found.inode == 0 && found.perms[3] == 'p' ? PC_OS_TYPE_PRIVATE : PC_OS_TYPE_MAPPED;
    r.allocation_base = found.start;
  } else {
    r.base = address & ~uintptr_t{0xFFF};
    r.size = gap_end - r.base;
    r.state = PC_OS_STATE_FREE;
  }

  // The kernel merges neighbouring mappings of equal flags, so a line may run across the
  // edge of a reservation; the reservations of this process bound the region instead.
  uintptr_t start = r.base;
  uintptr_t end = r.base + r.size;
  bool ours = false;
  uintptr_t ours_base = 0;
  any_reservation([&](uintptr_t base, size_t size) {
    const uintptr_t limit = base + size;
    if (address >= base && address < limit) {
      if (start < base) start = base;
      if (end > limit) end = limit;
      ours = true;
      ours_base = base;
    } else if (base > address && base < end) {
      end = base;
    } else if (limit <= address && limit > start) {
      start = limit;
    }
    return false;
  });
  r.base = start;
  r.size = end - start;
  if (ours && have && r.type == PC_OS_TYPE_PRIVATE && !found.named) r.allocation_base = ours_base;
  *out = r;
  return 1;
}

unsigned long pc_os_last_error(void) { return t_last_error; }

void* pc_os_image_base(void) {
  uintptr_t base = 0;
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) -> int {
        uintptr_t lowest = UINTPTR_MAX;
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest) {
            lowest = info->dlpi_phdr[i].p_vaddr;
          }
        }
        if (lowest != UINTPTR_MAX) *static_cast<uintptr_t*>(data) = info->dlpi_addr + lowest;
        return 1;  // the program itself is always the first object
      },
      &base);
  return reinterpret_cast<void*>(base);
}

void pc_os_image_segments(void (*visit)(uintptr_t start, size_t bytes, void* arg), void* arg) {
  struct Visit {
    void (*visit)(uintptr_t, size_t, void*);
    void* arg;
  } v{visit, arg};
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void* data) -> int {
        const auto* v = static_cast<const Visit*>(data);
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type == PT_LOAD && ph.p_memsz != 0) v->visit(info->dlpi_addr + ph.p_vaddr, ph.p_memsz, v->arg);
        }
        return 1;  // the program itself is always the first object
      },
      &v);
}

void pc_os_heap_setup(void) {
  static std::atomic<bool> done{false};
  if (done.exchange(true)) return;
  // glibc's fast lists off: the thread caches still keep the hot sizes, and what they
  // cannot hold is merged as it is freed, so a large request no longer pays for every small
  // block freed since the last one.
  mallopt(M_MXFAST, 0);
}

}  // extern "C"
