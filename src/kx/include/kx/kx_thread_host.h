// The engine's cooperative threads, each on a fibre of its own. The engine's scheduler
// picks a thread and calls threadExecute; the thread runs until it calls _threadSwitch,
// and control comes back to the scheduler. Everything happens on the game thread.
#pragma once

#include <stdint.h>

#include "kx/kx_thread.h"
#include "vask/bridge/host.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- What the engine provides --------------------------------------------------------
// The thread table, the saved register states (gpr[2] holds the start magic, gpr[3..10]
// the start arguments), the published context and the thread end (fn_800F0F4C), all in
// the engine's thread header.

// ---- The host side ---------------------------------------------------------------------

#define KX_HOST_THREAD_SLOTS 64
#define KX_HOST_THREAD_STACK 0x100000u
// "VASK": gpr[2] of a register state whose slot fibre was started for it.
#define KX_HOST_START_MAGIC 0x5641534Bu

typedef struct KxHostThread {
  PcFibre* fibre;
  PcFibre* caller;
  KXThread* thread;
  uint32_t args[8];
} KxHostThread;

void threadLoadGPRRegisters(void);
void threadLoadFPRRegisters(void);
void fn_800F02F4(void);
void kx_host_fibre_main(void* slot);

#ifdef __cplusplus
}  // extern "C"
#endif
