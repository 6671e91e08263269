// The low-memory area: 512 MiB at 0x40000000 from which the port allocates everything
// the game may point at, so that every such address fits a 32-bit console field.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Reserves the area (the first allocation does it too): 1, or 0 after a log line.
int pc_lowmem_init(void);

// size bytes, zeroed and 32-byte aligned, below 0x60000000; null when there is no room.
void* pc_lowmem_alloc(size_t size);

// Returns a block; null is ignored, anything that is not a live block is logged and
// left alone.
void pc_lowmem_free(void* ptr);

// A stack of size bytes (rounded up to 4 KiB) above a no-access guard page. Writes the
// stack's top (its highest address, exclusive) to *top and returns the block, or null.
void* pc_lowmem_alloc_stack(size_t size, void** top);

// Lifts the guard page of a stack block and frees it; null is ignored.
void pc_lowmem_free_stack(void* block);

// Bytes in use, block headers included.
size_t pc_lowmem_used(void);

#ifdef __cplusplus
}  // extern "C"
#endif
