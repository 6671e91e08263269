// Console main memory and the locked cache, mapped at their console addresses so that a
// console address is also the host address of the byte.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vask/bridge/host.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reserves the gigabyte at 0x80000000 and commits `commit` bytes from its start: 1, or
// 0 after logging why (nothing is kept then).
int pc_mem_reserve(size_t commit);

// Grows the committed part of main memory to `size` bytes; never shrinks.
int pc_mem_commit(size_t size);

// Bytes of main memory committed; 0 until the reservation succeeds.
uint64_t pc_mem_committed(void);

// pc_mem_map_locked_cache, which the game calls, is in vask/bridge/host.h.

// Whether [address, address + length) is memory mapped for the game that may be read,
// and written when `written` is non-zero: committed main memory, or any other mapping
// below 4 GB with that access (the program's own data, the low-memory area, the locked
// cache). Registered as the auxiliary-RAM copies' check of main-memory ranges.
int pc_mem_console_range_ok(uint32_t address, uint32_t length, int written);

// Prints a report of the mapping on standard output, each line tagged with `label`:
// 1 when all is well.
int pc_mem_check(const char* label);

#ifdef __cplusplus
}  // extern "C"
#endif
