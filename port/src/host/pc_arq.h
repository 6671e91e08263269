// The game's auxiliary-RAM transfers. Every copy is done at once; under the replay clock
// the completion of a request with a game callback is handed over a fixed number of
// retraces later (VASK_ARQ_LATENCY, 1 by default), so transfers take the same time on
// every machine. Short blocks let an archive-cache entry be larger than its room in
// auxiliary RAM: the part beyond the room is kept in host memory.
#pragma once

#include "pelorin/ar.h"
#include "pelorin/types.h"
#include "vask/bridge/host.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PC_ARQ_MAX_PENDING 64
#define PC_ARQ_MAX_SHORT_BLOCKS 32

// The game's transfer entry, pc_arq_post, is in vask/bridge/host.h.
// Registers an entry at `aram` of `size` bytes of which only `room` live in auxiliary RAM.
void pc_arq_short_block(u32 aram, u32 room, u32 size);
// Completions waiting to be handed over.
int pc_arq_pending(void);
// Forgets pending completions, short blocks and the environment read once (tests).
void pc_arq_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
