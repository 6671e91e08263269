// The console's mutexes, conditions and message queues on the port's scheduler.
//
// The game's OSMutex, OSCond and OSMessageQueue records are keys only: the state lives in
// two fixed tables of 64 records each, bound to an address on first use and never
// unbound. Waiting is sleeping on an address in the scheduler (pc_os_thread.h): a mutex's
// waiters on the mutex, a condition's on the condition, a queue's receivers on the queue
// and its senders on the queue's address plus 1. Every call holds the interrupt lock for
// its whole duration; the scheduler gives it back around each switch.
//
// The console SDK calls (pelorin/os_mutex.h, pelorin/os_message.h) reach these through
// the SDK's host table (pc_pelorin_host.h).
#pragma once

#include "pelorin/os_message.h"
#include "pelorin/os_mutex.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PC_OS_MAX_MUTEXES 64
#define PC_OS_MAX_QUEUES 64

void pc_os_mutex_init(OSMutex* mutex);
void pc_os_mutex_lock(OSMutex* mutex);
BOOL pc_os_mutex_try_lock(OSMutex* mutex);
void pc_os_mutex_unlock(OSMutex* mutex);
void pc_os_cond_wait(OSCond* cond, OSMutex* mutex);
void pc_os_cond_signal(OSCond* cond);

void pc_os_queue_init(OSMessageQueue* mq, s32 count);
BOOL pc_os_queue_send(OSMessageQueue* mq, OSMessage msg, s32 flags, BOOL jam);
BOOL pc_os_queue_receive(OSMessageQueue* mq, OSMessage* msg, s32 flags);

// Tests only: unbinds every record of both tables.
void pc_os_sync_reset(void);

#ifdef __cplusplus
}  // extern "C"
#endif
