// What a fibre back end provides to the fibres' front (pc_fibre.cpp): the switch routine
// and the first switch frame of a new fibre. Both keep what the system's calling
// convention keeps across a call, so they are written once per system.
#pragma once

#include <stddef.h>

#include "pc_fibre.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Provided by the back end ------------------------------------------------------------

// The switch routine: pushes the callee-saved state on the current stack, stores the
// stack pointer into `from`, loads `to_sp` and returns into the fibre saved there.
void pc_fibre_switch_ctx(PcFibre* from, void* to_sp);

// Lays the first switch frame of `fibre` below its stack top (its stack is `stack_size`
// bytes), so that the first switch to it calls pc_fibre_entry(fibre) with the creating
// thread's floating-point control state. The fibre's saved stack pointer.
void* pc_fibre_sys_first_frame(PcFibre* fibre, size_t stack_size);

// ---- Provided by the front, for the back end ------------------------------------------------

// Runs the fibre's entry function; reached from the first switch to a new fibre.
void pc_fibre_entry(PcFibre* fibre);

#ifdef __cplusplus
}  // extern "C"
#endif
