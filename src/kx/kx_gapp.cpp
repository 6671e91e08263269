/*
 * Runs callbacks from a fixed array of slots, linked into one list in order of priority.
 * KXgappInit builds the array and has to come first; after it KXgappUpdate, the retrace callback
 * and the idle function each walk that one list and call the unblocked tasks of their own state. A
 * background task created while the list has entries waits in a pending list until
 * gappBackgroundStep merges it. Tasks are named outside by slot index plus one, which leaves 0 for
 * no task.
 */
#include "kx/kx_gapp.h"

#include <stdint.h>

#include "kx/kx_gfx.h"
#include "kx/kx_mem.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"

extern "C" {
KXgappTask* _gappStructList = nullptr;
u16 _gappStructHandle = 0;
KXgappTask* _gappListTop = nullptr;
}

namespace {

constexpr u32 kBackgroundStack = 8192;

u32 s_numTasks = 0;
u32 s_numQueues = 0;
u32 s_numSlots = 0;
KXgappTask* s_pending = nullptr;
KXgappTask* s_running = nullptr;
u16 s_stackHandle = 0;
u8* s_stack = nullptr;

u32 id_of(const KXgappTask* t) { return u32(t - _gappStructList) + 1; }
KXgappTask* task_of(u32 id) { return &_gappStructList[id - 1]; }

// Before the first task of equal or greater priority, or at the end.
void insert_by_priority(KXgappTask* t) {
  KXgappTask* at = _gappListTop;
  KXgappTask* last = nullptr;
  // Strictly less, so a new task goes ahead of its equals: with priorities 1, 5, 5 listed, another
  // 5 lands right after the 1.
  while (at != nullptr && at->priority < t->priority) {
    last = at;
    at = at->next;
  }
  if (at != nullptr) {
    t->next = at;
    t->prev = at->prev;
    if (at->prev != nullptr) at->prev->next = t;
    else _gappListTop = t;
    at->prev = t;
  } else if (last != nullptr) {
    last->next = t;
    t->prev = last;
    t->next = nullptr;
  } else {
    _gappListTop = t;
    t->prev = t->next = nullptr;
  }
}

void walk(s32 kind) {
  KXgappTask* next = nullptr;
  for (KXgappTask* t = _gappListTop; t != nullptr; t = next) {
    // Read before the callback, since a task that terminates itself has its links cleared.
    next = t->next;
    if (t->state == kind && t->blocked == 0) {
      s_running = t;
      t->callback(id_of(t), t->param);
    }
  }
  s_running = nullptr;
}

}  // namespace

extern "C" {

void KXgappInit(u32 numTasks, u32 numQueues) {
  s_numTasks = numTasks;
  s_numQueues = numQueues;
  s_numSlots = numTasks + numQueues;
  s_running = nullptr;
  s_pending = nullptr;
  _gappListTop = nullptr;
  _gappStructHandle = _toolentryAlloc(s_numSlots * sizeof(KXgappTask));
  if (_gappStructHandle == 0) {
    _gappStructList = nullptr;
    return;
  }
  _gappStructList = static_cast<KXgappTask*>(KXmemLock(_gappStructHandle));
  for (u32 i = 0; i < s_numSlots; ++i) _gappStructList[i].state = KXGAPP_FREE;
  s_stackHandle = _toolentryAlloc(kBackgroundStack);
  s_stack = static_cast<u8*>(KXmemLock(s_stackHandle));
  // The stack grows down, so the address passed is near its top, 8188 bytes above the base.
  OSSetIdleFunction(gappBackgroundCallback, nullptr, s_stack + kBackgroundStack - 4, kBackgroundStack);
  fn_800D30A0(gappVSyncCallback);
}

u32 KXgappCreate(s32 state, u8 priority, void* param, KXgappCallback callback) {
  // With 16 tasks and 4 queues, background tasks take slots 16 to 19 and the others 0 to 15, so
  // neither group can use up the other's slots.
  const u32 first = state == KXGAPP_BACKGROUND ? s_numTasks : 0;
  const u32 end = state == KXGAPP_BACKGROUND ? s_numSlots : s_numTasks;
  KXgappTask* t = nullptr;
  for (u32 i = first; i < end; ++i) {
    if (_gappStructList[i].state == KXGAPP_FREE) {
      t = &_gappStructList[i];
      break;
    }
  }
  if (t == nullptr) return 0;
  if (reinterpret_cast<uintptr_t>(t) > UINT32_MAX) {
    pc_ptr32_fail(reinterpret_cast<uintptr_t>(t), "src/game/kx_gapp", __LINE__);
  }
  t->prev = t->next = nullptr;
  t->state = state;
  t->priority = priority;
  t->blocked = 0;
  t->param = param;
  t->callback = callback;
  if (_gappListTop == nullptr) {
    _gappListTop = t;
  } else {
    PcInterruptLock lock;
    if (state == KXGAPP_BACKGROUND) {
      t->next = s_pending;
      s_pending = t;
    } else {
      insert_by_priority(t);
    }
  }
  return id_of(t);
}

void KXgappTerminate(u32 taskId) {
  KXgappTask* t = task_of(taskId);
  {
    PcInterruptLock lock;
    // A background task that was never merged sits only in the pending list; leaving
    // it there would merge a free slot into the run list.
    bool pending = false;
    // Pending entries are linked through next alone, so the search holds the link itself, which
    // unhooks the head and an inner entry alike.
    for (KXgappTask** link = &s_pending; *link != nullptr; link = &(*link)->next) {
      if (*link == t) {
        *link = t->next;
        pending = true;
        break;
      }
    }
    if (!pending) {
      if (t->prev != nullptr) t->prev->next = t->next;
      if (t->next != nullptr) t->next->prev = t->prev;
      if (_gappListTop == t) _gappListTop = t->next;
    }
    t->prev = t->next = nullptr;
  }
  // Freed last, after unlinking, so KXgappCreate cannot hand out a slot that a list still holds.
  t->state = KXGAPP_FREE;
}

void KXgappBlock(u32 taskId) { task_of(taskId)->blocked = 1; }
void KXgappUnblock(u32 taskId) { task_of(taskId)->blocked = 0; }

void KXgappUpdate(void) { walk(KXGAPP_FRAME); }

void gappVSyncCallback(u32) { walk(KXGAPP_RETRACE); }

void gappBackgroundStep(void) {
  walk(KXGAPP_BACKGROUND);
  // The retrace callback walks the same list, so the merge runs with interrupts off.
  const BOOL level = OSDisableInterrupts();
  KXgappTask* t = s_pending;
  s_pending = nullptr;
  while (t != nullptr) {
    // Saved first, because the insertion rewrites the link.
    KXgappTask* const next = t->next;
    t->prev = t->next = nullptr;
    insert_by_priority(t);
    t = next;
  }
  OSRestoreInterrupts(level);
}

void gappBackgroundCallback(void*) {
  for (;;) gappBackgroundStep();
}

u32 pc_gapp_current_task(void) {
  if (s_running == nullptr) return 0;
  // Slot 2 with priority 5 has id 3 and gives 0x305.
  return id_of(s_running) << 8 | s_running->priority;
}

s32 pc_gapp_run_task(u32 taskId) {
  // Unlike KXgappTerminate, this checks the id itself and reports a refusal as 0.
  if (taskId == 0 || taskId > s_numSlots || _gappStructList == nullptr) return 0;
  KXgappTask* t = task_of(taskId);
  if (t->state != KXGAPP_FRAME || t->blocked != 0 || t->callback == nullptr) return 0;
  s_running = t;
  t->callback(taskId, t->param);
  s_running = nullptr;
  return 1;
}

u32 KXgetVersionMajor(void) { return 1; }
u32 KXgetVersionMinor(void) { return 6; }

}  // extern "C"
