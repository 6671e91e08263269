/* What the game calls of the port's crash handling: the call stack of a stop, and the
 * write watch that catches stray writes to a word. The port's crash service provides
 * these (port/src/crash). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Prints "\n[pc_crash] <title>" and the calling thread's stack. */
void pc_crash_print_stack(const char* title);

/* Adds one write watch on the calling (game) thread. Non-zero when it is armed. The first
 * call checks that a watch fires at all (a write to a word of its own under a watch); when
 * it does not, or the kernel refuses watches, it logs that they are unavailable. */
int pc_crash_watch_add(uintptr_t address, unsigned length);

#ifdef __cplusplus
} /* extern "C" */
#endif
