// What the sound engine's fuzz targets share: memory below 4 GB for everything the engine
// keeps 32-bit addresses of, checked by AddressSanitizer, and an engine started over it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaisynfuzz {

// The harness's memory: one region below 4 GB, outside console memory and below the
// sanitizer's shadow. All of it is poisoned except the exact bytes of each block handed out,
// so a read one byte past a block is reported. Blocks start on 32 bytes, as disc loads do.
void* low_alloc(size_t size);
void low_free(void* block);
// A block holding a copy of `data` (null when there is no room).
void* low_copy(const uint8_t* data, size_t size);
// Forgets every block (all memory poisoned again).
void low_reset();
// Bytes from p to the end of the block holding it; 0 in the region but in no block; the
// back end's "not known" outside the region. Registered as the decoder's block-size lookup.
uint64_t low_block_size(const void* p);

// Starts the engine over the harness's memory with the PC back end and no output device;
// false when it does not start.
bool start_engine();
// Renders `frames` frames of the mix (32,000 per second).
void render(uint32_t frames);
// Stops the engine and forgets everything it allocated.
void stop_engine();

}  // namespace kaisynfuzz
