// Fibres: stacks of their own on the game thread, entered and left only by an explicit
// switch. The console threads and the engine's cooperative threads all run on them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*PcFibreFunc)(void* arg);

typedef struct PcFibre {
  // Where the fibre's switch frame lies while it is not running.
  void* sp;
  // The low-memory block holding the stack; null for the main fibre.
  void* stack_block;
  // Highest address of the usable stack (exclusive), 4 KiB aligned.
  void* stack_top;
  PcFibreFunc entry;
  void* arg;
  int32_t is_main;
} PcFibre;

// Console threads and engine threads ask for this much stack.
#define PC_FIBRE_STACK_SIZE 0x100000u

// The fibre that stands for the thread's own stack. The first call makes it current if
// nothing is current yet.
PcFibre* pc_fibre_init_main(void);

// A fibre that will call entry(arg) when first switched to, or null. It starts with the
// creating thread's MXCSR and x87 control word. entry must never return.
PcFibre* pc_fibre_create(size_t stack_size, PcFibreFunc entry, void* arg);

// Continues the target; returns when a later switch comes back to the caller. Before
// any initialisation the caller is taken as the main fibre.
void pc_fibre_switch(PcFibre* target);

PcFibre* pc_fibre_current(void);

// Frees a fibre that is not running. Null and the main fibre are ignored; the running
// fibre is refused with a line on standard error.
void pc_fibre_destroy(PcFibre* fibre);

void* pc_fibre_stack_top(const PcFibre* fibre);

#ifdef __cplusplus
}  // extern "C"
#endif
