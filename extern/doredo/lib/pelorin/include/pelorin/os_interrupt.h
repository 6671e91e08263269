// Disabled interrupts on the PC: one process-wide lock, held as often as the calling OS
// thread has disabled them (its depth). The game thread and the sound engine's mixing
// thread share it. When the thread that installed the interrupt hook (the game thread)
// brings its depth back to 0, the hook runs: the scheduler's interrupt point.
#ifndef PELORIN_OS_INTERRUPT_H
#define PELORIN_OS_INTERRUPT_H

#include <stdint.h>

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// TRUE when interrupts were enabled (the depth was 0).
BOOL OSDisableInterrupts(void);
// Gives back one level (whatever `level` says); at depth 0 a FALSE level takes one. TRUE
// when the depth was 0 on entry.
BOOL OSRestoreInterrupts(BOOL level);
// Gives back every level. TRUE when the depth was 0 on entry.
BOOL OSEnableInterrupts(void);

// A fibre switch keeps the leaving fibre's depth and gives the next one its own.
int pc_os_intr_release_all(void);
void pc_os_intr_reacquire(int depth);

// The sound engine's synchronisation pair.
void pc_os_audio_enter(void);
void pc_os_audio_leave(void);

int pc_os_interrupt_depth(void);
void pc_os_set_interrupt_hook(void (*hook)(void));
// Runs the hook when the calling thread is the hook thread at depth 0.
void pc_os_interrupt_point(void);

// Stops the program: a native pointer was about to be stored into a 32-bit console
// field. `file` is the source path as the build names it (may be null).
#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void pc_ptr32_fail(uintptr_t value, const char* file, int line);

#ifdef __cplusplus
}  // extern "C"

// Holds interrupts disabled for a scope: the port's console services keep their state
// consistent with the game thread's interrupt point this way.
class PcInterruptLock {
 public:
  PcInterruptLock() : level_(OSDisableInterrupts()) {}
  ~PcInterruptLock() { OSRestoreInterrupts(level_); }
  PcInterruptLock(const PcInterruptLock&) = delete;
  PcInterruptLock& operator=(const PcInterruptLock&) = delete;

 private:
  BOOL level_;
};
#endif

#endif  // PELORIN_OS_INTERRUPT_H
