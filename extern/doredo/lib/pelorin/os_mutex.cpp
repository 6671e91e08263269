// The console SDK's mutex and condition calls; the port's pc_os_sync keeps their state.
#include "pelorin/os_mutex.h"

#include "pc_os_sync.h"

extern "C" {

void OSInitMutex(OSMutex* mutex) { pc_os_mutex_init(mutex); }

void OSLockMutex(OSMutex* mutex) { pc_os_mutex_lock(mutex); }

void OSUnlockMutex(OSMutex* mutex) { pc_os_mutex_unlock(mutex); }

BOOL OSTryLockMutex(OSMutex* mutex) { return pc_os_mutex_try_lock(mutex); }

void OSInitCond(OSCond* /*cond*/) {}

void OSWaitCond(OSCond* cond, OSMutex* mutex) { pc_os_cond_wait(cond, mutex); }

void OSSignalCond(OSCond* cond) { pc_os_cond_signal(cond); }

}  // extern "C"
