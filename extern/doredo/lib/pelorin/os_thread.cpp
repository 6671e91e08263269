// The console SDK's thread calls. The scheduler itself is the host's (pelorin/host.h);
// these keep the SDK's names, arguments and results for the game code.
#include "pelorin/os_thread.h"

#include "host_calls.hpp"

using pelorin::host::need;

extern "C" {

BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* /*stack*/, u32 /*stackSize*/,
                    OSPriority priority, u16 attr) {
  return need(&PelorinHost::thread_create, "OSCreateThread")(thread, func, param, priority, attr);
}

s32 OSResumeThread(OSThread* thread) { return need(&PelorinHost::thread_resume, "OSResumeThread")(thread); }

s32 OSSuspendThread(OSThread* thread) { return need(&PelorinHost::thread_suspend, "OSSuspendThread")(thread); }

// Refused (and logged) on any OS thread but the game thread: the SDK gives the caller
// no result to see it by.
void OSSleepThread(OSThreadQueue* queue) { need(&PelorinHost::thread_sleep_on, "OSSleepThread")(queue); }

void OSWakeupThread(OSThreadQueue* queue) { need(&PelorinHost::thread_wakeup, "OSWakeupThread")(queue); }

void OSYieldThread(void) { need(&PelorinHost::thread_yield, "OSYieldThread")(); }

OSThread* OSGetCurrentThread(void) { return need(&PelorinHost::thread_current, "OSGetCurrentThread")(); }

void OSExitThread(void* val) { need(&PelorinHost::thread_exit, "OSExitThread")(val); }

void OSCancelThread(OSThread* thread) { need(&PelorinHost::thread_cancel, "OSCancelThread")(thread); }

BOOL OSJoinThread(OSThread* thread, void** val) { return need(&PelorinHost::thread_join, "OSJoinThread")(thread, val); }

void OSDetachThread(OSThread* thread) { need(&PelorinHost::thread_detach, "OSDetachThread")(thread); }

BOOL OSIsThreadSuspended(OSThread* thread) {
  return need(&PelorinHost::thread_is_suspended, "OSIsThreadSuspended")(thread);
}

BOOL OSIsThreadTerminated(OSThread* thread) {
  return need(&PelorinHost::thread_is_terminated, "OSIsThreadTerminated")(thread);
}

BOOL OSSetThreadPriority(OSThread* thread, OSPriority priority) {
  return need(&PelorinHost::thread_set_priority, "OSSetThreadPriority")(thread, priority);
}

OSPriority OSGetThreadPriority(OSThread* thread) {
  return need(&PelorinHost::thread_get_priority, "OSGetThreadPriority")(thread);
}

s32 OSDisableScheduler(void) { return need(&PelorinHost::scheduler_disable, "OSDisableScheduler")(); }

s32 OSEnableScheduler(void) { return need(&PelorinHost::scheduler_enable, "OSEnableScheduler")(); }

OSThread* OSSetIdleFunction(OSIdleFunction idleFunction, void* param, void* /*stack*/, u32 /*stackSize*/) {
  return need(&PelorinHost::idle_set, "OSSetIdleFunction")(idleFunction, param);
}

OSThread* OSGetIdleFunction(void) { return need(&PelorinHost::idle_get, "OSGetIdleFunction")(); }

void OSInitThreadQueue(OSThreadQueue* /*queue*/) {}

}  // extern "C"
