// Fibres: stacks of their own on the game thread, entered and left only by an explicit
// switch. The console threads and the engine's cooperative threads all run on them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vask/bridge/host.h"

#ifdef __cplusplus
extern "C" {
#endif

// The fibre record and the calls the game makes (create, switch, current, destroy) are in
// vask/bridge/host.h.

void* pc_fibre_stack_top(const PcFibre* fibre);

#ifdef __cplusplus
}  // extern "C"
#endif
