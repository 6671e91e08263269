// The console's mutexes and condition variables. All console threads are fibres on the
// game thread, so these never contend with real parallelism: they only decide who waits
// and who is woken. The game's records are identified by their addresses; none of their
// fields is read or written, the state lives in the port's own tables.
#ifndef PELORIN_OS_MUTEX_H
#define PELORIN_OS_MUTEX_H

#include "pelorin/os_thread.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OSMutexLink {
  OSMutex* next;
  OSMutex* prev;
} OSMutexLink;

struct OSMutex {
  OSThreadQueue queue;
  OSThread* thread;
  s32 count;
  OSMutexLink link;
};

typedef struct OSCond {
  OSThreadQueue queue;
} OSCond;

void OSInitMutex(OSMutex* mutex);
// Recursive: the owner may lock again and needs as many unlocks.
void OSLockMutex(OSMutex* mutex);
// Lowers the count of a mutex the caller owns; at 0 frees it and wakes its waiters.
// Ignored for a non-owner.
void OSUnlockMutex(OSMutex* mutex);
// TRUE when the mutex was free or already the caller's.
BOOL OSTryLockMutex(OSMutex* mutex);

void OSInitCond(OSCond* cond);
// Releases the mutex completely, waits for the condition and takes the mutex back at
// its old count. Returns at once when the caller does not own the mutex.
void OSWaitCond(OSCond* cond, OSMutex* mutex);
// Wakes every thread waiting on the condition.
void OSSignalCond(OSCond* cond);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_MUTEX_H
