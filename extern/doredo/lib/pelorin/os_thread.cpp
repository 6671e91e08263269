// The console SDK's thread calls. The scheduler itself is the port's (pc_os_thread);
// these keep the SDK's names, arguments and results for the game code.
#include "pelorin/os_thread.h"

#include "pc_os_thread.h"

extern "C" {

BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* /*stack*/,
                    u32 /*stackSize*/, OSPriority priority, u16 attr) {
  return pc_os_thread_create(thread, func, param, priority, attr);
}

s32 OSResumeThread(OSThread* thread) { return pc_os_thread_resume(thread); }

s32 OSSuspendThread(OSThread* thread) { return pc_os_thread_suspend(thread); }

// Refused (and logged) on any OS thread but the game thread: the SDK gives the caller
// no result to see it by.
void OSSleepThread(OSThreadQueue* queue) { pc_os_thread_sleep_on(queue); }

void OSWakeupThread(OSThreadQueue* queue) { pc_os_thread_wakeup_locked(queue); }

void OSYieldThread(void) { pc_os_thread_yield(); }

OSThread* OSGetCurrentThread(void) { return pc_os_thread_current(); }

void OSExitThread(void* val) { pc_os_thread_exit(val); }

void OSCancelThread(OSThread* thread) { pc_os_thread_cancel(thread); }

BOOL OSJoinThread(OSThread* thread, void** val) { return pc_os_thread_join(thread, val); }

void OSDetachThread(OSThread* thread) { pc_os_thread_detach(thread); }

BOOL OSIsThreadSuspended(OSThread* thread) { return pc_os_thread_is_suspended(thread); }

BOOL OSIsThreadTerminated(OSThread* thread) { return pc_os_thread_is_terminated(thread); }

BOOL OSSetThreadPriority(OSThread* thread, OSPriority priority) {
  return pc_os_thread_set_priority(thread, priority);
}

OSPriority OSGetThreadPriority(OSThread* thread) { return pc_os_thread_get_priority(thread); }

s32 OSDisableScheduler(void) { return pc_os_thread_disable_scheduler(); }

s32 OSEnableScheduler(void) { return pc_os_thread_enable_scheduler(); }

OSThread* OSSetIdleFunction(OSIdleFunction idleFunction, void* param, void* /*stack*/, u32 /*stackSize*/) {
  return pc_os_thread_set_idle(idleFunction, param);
}

OSThread* OSGetIdleFunction(void) { return pc_os_thread_get_idle(); }

void OSInitThreadQueue(OSThreadQueue* /*queue*/) {}

}  // extern "C"
