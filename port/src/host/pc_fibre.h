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

// The switch routine: pushes the callee-saved state on the current stack, stores the
// stack pointer into `from`, loads `to_sp` and returns into the fibre saved there.
void pc_fibre_switch_ctx(PcFibre* from, void* to_sp);

// The first return address of a new fibre (no ordinary function: never call it).
void pc_fibre_trampoline(void);

// Runs the fibre's entry function; reached from the trampoline.
void pc_fibre_entry(PcFibre* fibre);

#ifdef __cplusplus
}  // extern "C"
#endif
