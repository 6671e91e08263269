// The engine's cooperative threads, each on a fibre of its own. The engine's scheduler
// picks a thread and calls threadExecute; the thread runs until it calls _threadSwitch,
// and control comes back to the scheduler. Everything happens on the game thread.
#pragma once

#include <stdint.h>

#include "pc_fibre.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- What the engine provides (its thread table and scheduler state) -----------------

// The console register state the engine saves per thread. On the PC only two parts
// matter: gpr[2] holds the start magic and gpr[3..10] the thread's start arguments.
typedef struct KXThreadCtx {
  uint32_t gpr[32];
  uint32_t lr;
  uint32_t ctr;
  double fpr[32];
} KXThreadCtx;

typedef uint32_t (*KXThreadEntry)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                  uint32_t, uint32_t);

// Placeholder of the engine's thread record until the engine's thread table is built:
// only the fields the host and the placeholder thread end use.
typedef struct KXThread {
  KXThreadEntry entryFunc;
  uint32_t result;
  uint32_t finished;
} KXThread;

extern KXThread* _threadList;
extern int32_t _maxThreads;
extern uint32_t _activeThread;
extern uint32_t _threadRegStatePtr;
extern uint32_t _destRegStatePtr;

// The engine's thread end: records the result, takes the thread out of the run list and
// yields for good.
void fn_800F0F4C(uint32_t result);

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

void threadExecute(void);
void _threadSwitch(void);
void threadSaveGPRRegisters(void);
void threadSaveFPRRegisters(void);
void threadLoadGPRRegisters(void);
void threadLoadFPRRegisters(void);
void fn_800F02F4(void);
void kx_host_fibre_main(void* slot);

#ifdef __cplusplus
}  // extern "C"
#endif
