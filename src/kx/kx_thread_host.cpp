/*
 * Runs each scheduler thread on its own fibre, kept under the thread's table slot. The scheduler
 * names the thread and its context in globals, then threadExecute starts or resumes the fibre, and
 * _threadSwitch returns to the fibre that dispatched it. Of the saved registers, only gpr[2], a
 * start marker, and gpr[3] to gpr[10], the arguments, are read here.
 */
#include "kx/kx_thread_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

KxHostThread s_threads[KX_HOST_THREAD_SLOTS];
bool s_switch_outside_reported = false;

template <typename T>
T* from_console(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// The fibre last found in no slot: the scheduler's own, which asks at every thread it
// runs. Forgotten whenever a slot takes a new fibre, which could come back at its address.
PcFibre* s_outside = nullptr;

// The slot whose fibre is running, or -1 on the scheduler's side.
long current_slot() {
  PcFibre* const current = pc_fibre_current();
  if (current == nullptr || current == s_outside) return -1;
  for (long i = 0; i < KX_HOST_THREAD_SLOTS; ++i) {
    if (s_threads[i].fibre == current) return i;
  }
  s_outside = current;
  return -1;
}

}  // namespace

extern "C" {

void threadExecute(void) {
  KXThreadCtx* const ctx = from_console<KXThreadCtx>(_threadRegStatePtr);
  KXThread* const record = from_console<KXThread>(_activeThread);
  KXThread* const list = _threadList;

  const long inside = current_slot();
  if (inside >= 0) {
    fprintf(stderr, "[kx_thread_host] threadExecute called from inside KX thread %ld; ignored\n", inside);
    return;
  }

  // Computed on addresses so that a record before the table gives a negative slot
  // instead of a huge unsigned one.
  const intptr_t offset = reinterpret_cast<intptr_t>(record) - reinterpret_cast<intptr_t>(list);
  const long slot = static_cast<long>(offset / static_cast<intptr_t>(sizeof(KXThread)));
  // Division truncates toward zero: with 56-byte records an offset of -20 gives slot 0, so the
  // sign of the offset is tested too.
  if (offset < 0 || slot > KX_HOST_THREAD_SLOTS - 1 || slot >= _maxThreads) {
    fprintf(stderr, "[kx_thread_host] thread %p is outside the thread array (slot %ld)\n", static_cast<void*>(record),
            slot);
    abort();
  }

  // host.caller must name a fibre to come back to, so the main one has to exist before the first
  // switch.
  if (pc_fibre_current() == nullptr) pc_fibre_init_main();

  KxHostThread& host = s_threads[slot];
  if (ctx->gpr[2] != KX_HOST_START_MAGIC) {
    // A finished thread's fibre stays in its slot until another thread first runs there.
    if (host.fibre != nullptr) {
      pc_fibre_destroy(host.fibre);
      host.fibre = nullptr;
    }
    host.thread = record;
    // Arguments are copied at the first run only; a later change to the context's registers does
    // not reach the entry function.
    for (int i = 0; i < 8; ++i) host.args[i] = ctx->gpr[3 + i];
    s_outside = nullptr;
    host.fibre = pc_fibre_create(KX_HOST_THREAD_STACK, kx_host_fibre_main, &host);
    if (host.fibre == nullptr) {
      fprintf(stderr, "[kx_thread_host] cannot create a fibre for KX thread slot %ld\n", slot);
      abort();
    }
    ctx->gpr[2] = KX_HOST_START_MAGIC;
  }

  host.caller = pc_fibre_current();
  pc_fibre_switch(host.fibre);
}

void _threadSwitch(void) {
  const long inside = current_slot();
  if (inside >= 0) {
    pc_fibre_switch(s_threads[inside].caller);
    return;
  }
  if (!s_switch_outside_reported) {
    s_switch_outside_reported = true;
    fprintf(stderr, "[kx_thread_host] _threadSwitch called outside a KX thread; ignored\n");
  }
}

void threadSaveGPRRegisters(void) {
  KXThreadCtx* const ctx = from_console<KXThreadCtx>(_destRegStatePtr);
  // Clearing gpr[2] drops the start marker, so the next threadExecute makes a new fibre.
  // KXthreadCreate sets gpr[1], lr and ctr after this call, which would otherwise wipe them.
  memset(ctx->gpr, 0, sizeof ctx->gpr);
  ctx->lr = 0;
  ctx->ctr = 0;
}

void threadSaveFPRRegisters(void) {
  KXThreadCtx* const ctx = from_console<KXThreadCtx>(_destRegStatePtr);
  for (double& value : ctx->fpr) value = 0.0;
}

void threadLoadGPRRegisters(void) {}
void threadLoadFPRRegisters(void) {}

void fn_800F02F4(void) { fprintf(stderr, "[kx_thread_host] fn_800F02F4 (Tessaron-only landing pad) was called\n"); }

void kx_host_fibre_main(void* slot) {
  KxHostThread* const host = static_cast<KxHostThread*>(slot);
  const uint32_t* a = host->args;
  const uint32_t result = host->thread->entryFunc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  // Stores the result, marks the thread for removal and switches away through _threadSwitch, so
  // the loop below is reached only if this fibre is resumed.
  fn_800F0F4C(result);
  for (;;) {
    fprintf(stderr, "[kx_thread_host] a finished KX thread was resumed\n");
    pc_fibre_switch(host->caller);
  }
}

}  // extern "C"
