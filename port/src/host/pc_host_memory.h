// The host memory primitives: the only code that talks to the operating system's memory
// interface. Console main memory, the locked cache, the low-memory area and the fibre
// stacks' guard pages are all built from these calls.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Access of a reservation made by pc_os_reserve_at.
enum PcOsAccess {
  PC_OS_NO_ACCESS = 0,
  PC_OS_READ_WRITE = 1,
};

// States of a queried region.
enum PcOsRegionState {
  PC_OS_STATE_FREE = 0,  // nothing mapped
  PC_OS_STATE_RESERVED = 1,  // mapped without access
  PC_OS_STATE_COMMITTED = 2,  // mapped with some access
};

// Protection bits of a queried region (0 = no access).
enum PcOsProtect {
  PC_OS_PROT_READ = 1,
  PC_OS_PROT_WRITE = 2,
  PC_OS_PROT_EXEC = 4,
};

// Kinds of a queried region.
enum PcOsRegionType {
  PC_OS_TYPE_NONE = 0,  // free
  PC_OS_TYPE_PRIVATE = 1,  // private anonymous memory
  PC_OS_TYPE_MAPPED = 2,  // a file, a shared or a named mapping
};

typedef struct PcOsRegion {
  uintptr_t base;  // first byte of the region holding the queried address
  size_t size;  // bytes from base with the same state, protection and kind
  uintptr_t allocation_base;  // start of the reservation it belongs to; 0 when free
  unsigned long state;  // PcOsRegionState
  unsigned long protect;  // PcOsProtect bits
  unsigned long type;  // PcOsRegionType
} PcOsRegion;

// Maps size bytes at base with the given access, never replacing an existing mapping.
// Returns where the system placed it (which may be elsewhere when it ignores the wish),
// or null; a placement elsewhere is left to the caller to release.
void* pc_os_reserve_at(uintptr_t base, size_t size, int access);

// Reserves exactly base..base+size with no access: 1, or 0 with nothing kept.
int pc_os_reserve_fixed(uintptr_t base, size_t size);

// Releases a whole reservation made by pc_os_reserve_at or pc_os_reserve_fixed.
int pc_os_release(void* base, size_t size);

// Makes pages inside a reservation of ours read-write: 1 on success.
int pc_os_commit(uintptr_t address, size_t size);

// Makes pages no-access (guard non-zero) or read-write again: 1 on success.
int pc_os_guard(void* address, size_t size, int guard);

// The region holding address (a free gap counts as a region): 1, or 0 when the system
// cannot tell.
int pc_os_query(uintptr_t address, PcOsRegion* out);

// The error number of the calling thread's last failed primitive.
unsigned long pc_os_last_error(void);

// The start of the program's first loaded segment.
void* pc_os_image_base(void);

// Calls `visit` with the start and size of each loaded segment of the program itself.
void pc_os_image_segments(void (*visit)(uintptr_t start, size_t bytes, void* arg), void* arg);

// Sets up the heap once, at the program's start, before its threads: a small block freed
// is merged with its free neighbours at once, rather than kept aside until the next large
// request sweeps all kept blocks together (which the render worker's command blocks
// otherwise set off every frame). Calls after the first do nothing.
void pc_os_heap_setup(void);

#ifdef __cplusplus
}  // extern "C"
#endif
