// The console's threads as the game sees them. Every console thread is a fibre on the
// game thread (the process's main thread); one runs at a time and a switch happens only
// inside these calls or at an interrupt point. The scheduler keys its own bookkeeping on
// the address of the game's OSThread record and never reads or writes the record's
// fields, so the game reads back exactly what it stored there.
#ifndef PELORIN_OS_THREAD_H
#define PELORIN_OS_THREAD_H

#include "pelorin/os_context.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OSThread OSThread;
typedef struct OSMutex OSMutex;

// Threads sleep on a queue's address; nothing is ever linked into it.
typedef struct OSThreadQueue {
  OSThread* head;
  OSThread* tail;
} OSThreadQueue;

typedef struct OSThreadLink {
  OSThread* next;
  OSThread* prev;
} OSThreadLink;

typedef struct OSMutexQueue {
  OSMutex* head;
  OSMutex* tail;
} OSMutexQueue;

struct OSThread {
  OSContext context;
  u16 state;
  u16 attr;
  s32 suspend;
  s32 priority;
  s32 base;
  void* val;
  OSThreadQueue* queue;
  OSThreadLink link;
  OSThreadQueue queueJoin;
  OSMutex* mutex;
  OSMutexQueue queueMutex;
  OSThreadLink linkActive;
  u8* stackBase;
  u32* stackEnd;
  s32 error;
  void* specific[2];
};

typedef s32 OSPriority;

#define OS_PRIORITY_MIN 0
#define OS_PRIORITY_MAX 31
#define OS_PRIORITY_IDLE OS_PRIORITY_MAX

// The attribute bit of a thread that nobody joins: its slot is freed when it ends.
#define OS_THREAD_ATTR_DETACH 0x0001u

typedef void* (*OSThreadStartFunction)(void* param);
typedef void (*OSIdleFunction)(void* param);

// Registers the thread suspended (one OSResumeThread lets it run). The stack arguments
// are ignored: the thread's fibre has a stack of its own. FALSE for a priority outside
// 0 to 31, a record that is still live, or a full thread table.
BOOL OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stack, u32 stackSize,
                    OSPriority priority, u16 attr);
// Lowers the suspend count (not below 0) and returns the count before.
s32 OSResumeThread(OSThread* thread);
// Raises the suspend count and returns the count before; a thread that suspends itself
// from 0 gives way at once.
s32 OSSuspendThread(OSThread* thread);
// The running thread waits until OSWakeupThread is called on the queue.
void OSSleepThread(OSThreadQueue* queue);
// Makes every thread waiting on the queue ready.
void OSWakeupThread(OSThreadQueue* queue);
void OSYieldThread(void);
OSThread* OSGetCurrentThread(void);
// Ends the running thread with a result. Called on the game thread it never returns.
void OSExitThread(void* val);
void OSCancelThread(OSThread* thread);
BOOL OSJoinThread(OSThread* thread, void** val);
void OSDetachThread(OSThread* thread);
BOOL OSIsThreadSuspended(OSThread* thread);
BOOL OSIsThreadTerminated(OSThread* thread);
BOOL OSSetThreadPriority(OSThread* thread, OSPriority priority);
OSPriority OSGetThreadPriority(OSThread* thread);
s32 OSDisableScheduler(void);
s32 OSEnableScheduler(void);
OSThread* OSSetIdleFunction(OSIdleFunction idleFunction, void* param, void* stack, u32 stackSize);
OSThread* OSGetIdleFunction(void);
void OSInitThreadQueue(OSThreadQueue* queue);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_THREAD_H
