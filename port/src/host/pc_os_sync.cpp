#include "pc_os_sync.h"

#include <stdio.h>
#include <string.h>

#include "pc_os_thread.h"
#include "pelorin/os_interrupt.h"

namespace {

struct PcMutex {
  const void* key;  // the game's OSMutex; null = free
  OSThread* owner;
  s32 count;
};

struct PcQueue {
  const void* key;  // the game's OSMessageQueue; null = free
  s32 capacity;
  s32 first;
  s32 used;
  // False after an initialisation the table could not serve: sends and receives fail.
  bool usable;
  OSMessage messages[OS_MESSAGE_QUEUE_MAX];
};

PcMutex s_mutexes[PC_OS_MAX_MUTEXES];
PcQueue s_queues[PC_OS_MAX_QUEUES];

// Every call holds disabled interrupts for its whole duration, waits included.
using IntrLock = PcInterruptLock;

PcMutex* find_mutex(const OSMutex* mutex, bool bind) {
  for (PcMutex& m : s_mutexes) {
    if (m.key == mutex) return &m;
  }
  if (!bind) return nullptr;
  for (PcMutex& m : s_mutexes) {
    if (m.key == nullptr) {
      m = PcMutex{mutex, nullptr, 0};
      return &m;
    }
  }
  fprintf(stderr, "[pc_os_sync] more than %d mutexes\n", PC_OS_MAX_MUTEXES);
  return nullptr;
}

PcQueue* find_queue(const OSMessageQueue* mq) {
  for (PcQueue& q : s_queues) {
    if (q.key == mq) return &q;
  }
  return nullptr;
}

const void* sender_key(const OSMessageQueue* mq) { return reinterpret_cast<const char*>(mq) + 1; }

// Sleeps until the mutex is free or the caller's. False when the scheduler refused the
// wait (another OS thread): the caller must not take the mutex then.
bool wait_for_mutex(PcMutex* m, const OSMutex* mutex, OSThread* self) {
  while (m->owner != nullptr && m->owner != self) {
    if (!pc_os_thread_sleep_on(mutex)) return false;
  }
  return true;
}

}  // namespace

extern "C" {

void pc_os_mutex_init(OSMutex* mutex) {
  IntrLock lock;
  PcMutex* m = find_mutex(mutex, true);
  if (m == nullptr) return;
  m->owner = nullptr;
  m->count = 0;
}

void pc_os_mutex_lock(OSMutex* mutex) {
  IntrLock lock;
  PcMutex* m = find_mutex(mutex, true);
  if (m == nullptr) return;
  OSThread* self = pc_os_thread_current();
  if (!wait_for_mutex(m, mutex, self)) return;
  m->owner = self;
  ++m->count;
}

BOOL pc_os_mutex_try_lock(OSMutex* mutex) {
  IntrLock lock;
  PcMutex* m = find_mutex(mutex, true);
  if (m == nullptr) return FALSE;
  OSThread* self = pc_os_thread_current();
  if (m->owner != nullptr && m->owner != self) return FALSE;
  m->owner = self;
  ++m->count;
  return TRUE;
}

void pc_os_mutex_unlock(OSMutex* mutex) {
  IntrLock lock;
  PcMutex* m = find_mutex(mutex, false);
  if (m == nullptr || m->owner == nullptr || m->owner != pc_os_thread_current()) return;
  if (--m->count > 0) return;
  m->count = 0;
  m->owner = nullptr;
  // Every waiter retries; the first to run takes it, the others sleep again.
  pc_os_thread_wakeup(mutex);
}

void pc_os_cond_wait(OSCond* cond, OSMutex* mutex) {
  IntrLock lock;
  PcMutex* m = find_mutex(mutex, false);
  OSThread* self = pc_os_thread_current();
  if (m == nullptr || m->owner == nullptr || m->owner != self) return;
  const s32 count = m->count;
  m->owner = nullptr;
  m->count = 0;
  pc_os_thread_wakeup(mutex);
  if (!pc_os_thread_sleep_on(cond)) {
    // Refused (another OS thread): nothing waited; give the mutex back as it was, if
    // no one took it meanwhile.
    if (m->owner == nullptr) {
      m->owner = self;
      m->count = count;
    }
    return;
  }
  if (!wait_for_mutex(m, mutex, self)) return;
  m->owner = self;
  m->count = count;
}

void pc_os_cond_signal(OSCond* cond) {
  IntrLock lock;
  pc_os_thread_wakeup(cond);
}

void pc_os_queue_init(OSMessageQueue* mq, s32 count) {
  IntrLock lock;
  PcQueue* q = find_queue(mq);
  const bool fits = count > 0 && count <= OS_MESSAGE_QUEUE_MAX;
  if (q == nullptr && fits) {
    for (PcQueue& free_q : s_queues) {
      if (free_q.key == nullptr) {
        q = &free_q;
        break;
      }
    }
  }
  if (q == nullptr || !fits) {
    fprintf(stderr, "[pc_os_sync] message queue %p: no room (%d messages)\n", static_cast<void*>(mq),
            static_cast<int>(count));
    // A queue bound before stays bound, but is unusable now.
    if (q != nullptr) q->usable = false;
    return;
  }
  memset(q, 0, sizeof *q);
  q->key = mq;
  q->capacity = count;
  q->usable = true;
}

BOOL pc_os_queue_send(OSMessageQueue* mq, OSMessage msg, s32 flags, BOOL jam) {
  IntrLock lock;
  PcQueue* q = find_queue(mq);
  if (q == nullptr) return FALSE;
  for (;;) {
    if (!q->usable) return FALSE;
    if (q->used < q->capacity) break;
    if ((flags & OS_MESSAGE_BLOCK) == 0) return FALSE;
    if (!pc_os_thread_sleep_on(sender_key(mq))) return FALSE;
  }
  if (jam) {
    q->first = (q->first + q->capacity - 1) % q->capacity;
    q->messages[q->first] = msg;
  } else {
    q->messages[(q->first + q->used) % q->capacity] = msg;
  }
  ++q->used;
  pc_os_thread_wakeup(mq);
  return TRUE;
}

BOOL pc_os_queue_receive(OSMessageQueue* mq, OSMessage* msg, s32 flags) {
  IntrLock lock;
  PcQueue* q = find_queue(mq);
  if (q == nullptr) return FALSE;
  for (;;) {
    if (!q->usable) return FALSE;
    if (q->used > 0) break;
    if ((flags & OS_MESSAGE_BLOCK) == 0) return FALSE;
    if (!pc_os_thread_sleep_on(mq)) return FALSE;
  }
  if (msg != nullptr) *msg = q->messages[q->first];
  q->first = (q->first + 1) % q->capacity;
  --q->used;
  pc_os_thread_wakeup(sender_key(mq));
  return TRUE;
}

void pc_os_sync_reset(void) {
  IntrLock lock;
  memset(s_mutexes, 0, sizeof s_mutexes);
  memset(s_queues, 0, sizeof s_queues);
}

}  // extern "C"
