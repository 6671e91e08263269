// The console SDK's mutex and condition calls; the host keeps their state
// (pelorin/host.h).
#include "pelorin/os_mutex.h"

#include "host_calls.hpp"

using pelorin::host::need;

extern "C" {

void OSInitMutex(OSMutex* mutex) { need(&PelorinHost::mutex_init, "OSInitMutex")(mutex); }

void OSLockMutex(OSMutex* mutex) { need(&PelorinHost::mutex_lock, "OSLockMutex")(mutex); }

void OSUnlockMutex(OSMutex* mutex) { need(&PelorinHost::mutex_unlock, "OSUnlockMutex")(mutex); }

BOOL OSTryLockMutex(OSMutex* mutex) { return need(&PelorinHost::mutex_try_lock, "OSTryLockMutex")(mutex); }

void OSInitCond(OSCond* /*cond*/) {}

void OSWaitCond(OSCond* cond, OSMutex* mutex) { need(&PelorinHost::cond_wait, "OSWaitCond")(cond, mutex); }

void OSSignalCond(OSCond* cond) { need(&PelorinHost::cond_signal, "OSSignalCond")(cond); }

}  // extern "C"
