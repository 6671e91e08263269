// The interrupt lock. The depth is counted per OS thread and the mutex underneath is
// taken only by the first level and given back only by the last, which makes it a
// recursive lock whose inner levels cost a thread-local counter and nothing more.
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>

#include "host_calls.hpp"
#include "pelorin/os_interrupt.h"

namespace {

// Constant-initialised, so it exists before any thread can reach it.
constinit std::mutex s_intr_lock;
constinit thread_local int s_intr_depth = 0;
constinit thread_local bool s_is_hook_thread = false;
constinit std::atomic<void (*)(void)> s_intr_hook{nullptr};

inline void run_hook() {
  if (!s_is_hook_thread) return;
  void (*hook)(void) = s_intr_hook.load(std::memory_order_relaxed);
  if (hook != nullptr) hook();
}

}  // namespace

extern "C" {

BOOL OSDisableInterrupts(void) {
  const int depth = s_intr_depth;
  if (depth == 0) s_intr_lock.lock();
  s_intr_depth = depth + 1;
  return depth == 0;
}

BOOL OSRestoreInterrupts(BOOL level) {
  const int depth = s_intr_depth;
  if (depth > 0) {
    s_intr_depth = depth - 1;
    if (depth == 1) {
      s_intr_lock.unlock();
      run_hook();
    }
    return FALSE;
  }
  if (!level) {
    s_intr_lock.lock();
    s_intr_depth = 1;
  }
  return TRUE;
}

BOOL OSEnableInterrupts(void) {
  const int depth = s_intr_depth;
  if (depth == 0) return TRUE;
  s_intr_depth = 0;
  s_intr_lock.unlock();
  run_hook();
  return FALSE;
}

int pc_os_intr_release_all(void) {
  const int depth = s_intr_depth;
  if (depth > 0) {
    s_intr_depth = 0;
    s_intr_lock.unlock();
  }
  return depth;
}

void pc_os_intr_reacquire(int depth) {
  if (s_intr_depth >= depth) return;
  if (s_intr_depth == 0) s_intr_lock.lock();
  s_intr_depth = depth;
}

void pc_os_audio_enter(void) {
  if (s_intr_depth == 0) s_intr_lock.lock();
  ++s_intr_depth;
}

void pc_os_audio_leave(void) { OSRestoreInterrupts(FALSE); }

int pc_os_interrupt_depth(void) { return s_intr_depth; }

void pc_os_set_interrupt_hook(void (*hook)(void)) {
  s_intr_hook.store(hook, std::memory_order_relaxed);
  s_is_hook_thread = true;
}

void pc_os_interrupt_point(void) {
  if (s_intr_depth == 0) run_hook();
}

void pc_ptr32_fail(uintptr_t value, const char* file, int line) {
  fprintf(stderr,
          "[pc_ptr32] pointer 0x%016llX does not fit in 32 bits at %s:%d\n"
          "           (something the game can see was allocated above 4 GB; see "
          "docs/port/low-memory.md)\n",
          static_cast<unsigned long long>(value), file != nullptr ? file : "?", line);
  fflush(stderr);
  if (auto print_stack = pelorin::host::optional(&PelorinHost::print_stack)) {
    print_stack("pointer check failed; the call stack:");
  }
  abort();
}

}  // extern "C"
