#include "kx/kx_thread.h"

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "kx/kx_log.h"
#include "kx/kx_mem.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "vask/bridge/crash.h"

static_assert(sizeof(KXThread) == 56, "thread table slot");
static_assert(sizeof(KXThreadCtx) == KXTHREAD_CTX_FPU_BYTES, "thread context");
static_assert(offsetof(KXThreadCtx, fpr) == KXTHREAD_CTX_BYTES, "context without floating point");

extern "C" {
KXThread* _threadList = nullptr;
s32 _maxThreads = 0;
u16 _threadListHandle = 0;
KXThread* _threadListTop = nullptr;
u32 _activeThread = 0;
u8 _rescan = 0;
u32 _threadRegStatePtr = 0;
u8 _threadRegStateFPU = 0;
u32 _destRegStatePtr = 0;
}

namespace {

constexpr const char* kSource = "src/game/kx_thread_exact_800F0424";

KXThread* s_lookAhead = nullptr;
const char* s_lastOperation = "KXthread";
bool s_badLinkReported = false;
bool s_scanReported = false;
bool s_loopReported = false;
// One past the last slot a thread has been made in since the table was made. A slot past it
// has never been linked (a thread's links are set when it is made), so the link check after
// every thread run looks at the slots below it only.
s32 s_slotsUsed = 0;

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

u32 to32(const void* p, int line) {
  if (addr(p) > UINT32_MAX) pc_ptr32_fail(addr(p), kSource, line);
  return u32(addr(p));
}

// Every thread is a slot of the table, so a link anywhere else (a damaged table, or one a bad
// disc's code wrote over) is no thread: following it would read and write game memory that
// belongs to something else.
bool in_table(const KXThread* link) {
  if (_threadList == nullptr || link == nullptr) return false;
  const uintptr_t a = addr(link);
  const uintptr_t base = addr(_threadList);
  return a >= base && a - base < uintptr_t(_maxThreads) * sizeof(KXThread) && (a - base) % sizeof(KXThread) == 0;
}

// A link that cannot be a thread ends the walk there; it is reported once per table.
KXThread* follow(KXThread* link, const KXThread* after) {
  if (link == nullptr) return nullptr;
  if (in_table(link)) return link;
  if (!s_badLinkReported) {
    s_badLinkReported = true;
    OSReport("[thread] bad link %p after thread %p (entry %p, active %u, prio %u, stack %u, handles %u/%u)\n",
             static_cast<void*>(link), static_cast<const void*>(after),
             after != nullptr ? reinterpret_cast<void*>(after->entryFunc) : nullptr,
             after != nullptr ? unsigned(after->active) : 0u, after != nullptr ? unsigned(after->priority) : 0u,
             after != nullptr ? unsigned(after->stackSize) : 0u, after != nullptr ? unsigned(after->stackHandle) : 0u,
             after != nullptr ? unsigned(after->ctxHandle) : 0u);
    pc_crash_print_stack("[thread] the scheduler's caller:");
  }
  return nullptr;
}

// The list holds no more threads than the table has slots, so a walk that takes more links
// than that goes round a loop of damaged links: it ends there, reported once per table.
void report_loop(const KXThread* after) {
  if (s_loopReported) return;
  s_loopReported = true;
  OSReport("[thread] the run list loops back after thread %p (slot %d, entry %p, prio %u)\n",
           static_cast<const void*>(after), after != nullptr ? s32(after - _threadList) : -1,
           after != nullptr ? reinterpret_cast<void*>(after->entryFunc) : nullptr,
           after != nullptr ? unsigned(after->priority) : 0u);
  pc_crash_print_stack("[thread] the scheduler's caller:");
}

KXThread* step(KXThread* link, const KXThread* after, s32& steps) {
  if (link == nullptr) return nullptr;
  if (++steps > _maxThreads) {
    report_loop(after);
    return nullptr;
  }
  return follow(link, after);
}

// Whether the list from t on runs round a loop.
bool loops_from(KXThread* t) {
  s32 steps = 0;
  while (t != nullptr) {
    if (steps >= _maxThreads) return true;
    ++steps;
    t = in_table(t->next) ? t->next : nullptr;
  }
  return false;
}

bool runnable(const KXThread* t, u32 group, bool only_group) {
  return t->active == 1 && t->suspended == 0 && t->sleeping == 0 && t->pad1 == 0 &&
         (!only_group || t->priority == group);
}

KXThread* first_runnable(KXThread* from, const KXThread* after, u32 group, bool only_group) {
  s32 steps = 0;
  for (KXThread* t = step(from, after, steps); t != nullptr; t = step(t->next, t, steps)) {
    // Back at the thread the walk set out from: the links go round a loop, and the thread
    // after the running one would be the running one itself.
    if (t == after) {
      report_loop(after);
      return nullptr;
    }
    if (runnable(t, group, only_group)) return t;
  }
  return nullptr;
}

// Takes a thread out of the run list. Its own links stay as they are, so that a walk
// standing on it can still go on. A neighbour link that is no slot is not written through.
void unlink(KXThread* t) {
  if (in_table(t->prev)) t->prev->next = t->next;
  if (in_table(t->next)) t->next->prev = t->prev;
  if (_threadListTop == t) _threadListTop = t->next;
}

void remove(KXThread* t) {
  t->pad0 = 0;
  t->active = 0;
  unlink(t);
  KXmemFree(t->stackHandle);
  KXmemFree(t->ctxHandle);
}

KXThreadCtx* lock_ctx(KXThread* t) { return static_cast<KXThreadCtx*>(KXmemLock(t->ctxHandle)); }
u8* lock_stack(KXThread* t) { return static_cast<u8*>(KXmemLock(t->stackHandle)); }
u8* stack_of(KXThread* t) { return static_cast<u8*>(KXmemGetEntry(t->stackHandle)->data); }
KXThreadCtx* ctx_of(KXThread* t) { return reinterpret_cast<KXThreadCtx*>(KXmemGetEntry(t->ctxHandle)->data); }

void unlock_blocks(KXThread* t) {
  fn_800E24B0(t->ctxHandle);
  fn_800E24B0(t->stackHandle);
}

void terminate(KXThread* t) {
  // A slot out of use was removed already and gave its blocks back, which may be another
  // thread's by now; a damaged link can lead a group's walk to it.
  if (t->active == 0) return;
  if (to32(t, __LINE__) == _activeThread) {
    t->pad1 = 1;
  } else if (t == s_lookAhead) {
    t->pad1 = 1;
    _rescan = 1;
  } else {
    remove(t);
  }
}

}  // namespace

extern "C" {

s32 KXthread(u32 maxThreads) {
  _maxThreads = s32(maxThreads);
  _threadListHandle = _toolentryAlloc(maxThreads * sizeof(KXThread));
  _threadList = _threadListHandle != 0 ? static_cast<KXThread*>(KXmemLock(_threadListHandle)) : nullptr;
  _activeThread = 0;
  _threadListTop = nullptr;
  s_lookAhead = nullptr;
  _rescan = 0;
  s_slotsUsed = 0;
  // A new table is a new run: its first damaged link is reported again.
  s_badLinkReported = false;
  s_scanReported = false;
  s_loopReported = false;
  if (_threadList == nullptr) return 0;
  for (u32 i = 0; i < maxThreads; ++i) _threadList[i].active = 0;
  KXlogWrite("KXthread: %d threads\n", maxThreads);
  return 1;
}

KXThread* KXthreadCreate(u32 affinity, u32 priority, u32 stackSize, u8 usesFPU, u32 autoStart, void* entryFunc) {
  if (usesFPU == 0) {
    KXlogWrite("KXthreadCreate: group %d, stack %d, no floating point (%d)\n", priority, stackSize, usesFPU);
  }
  KXThread* t = nullptr;
  for (s32 i = 0; i < _maxThreads; ++i) {
    if (_threadList[i].active == 0) {
      t = &_threadList[i];
      break;
    }
  }
  if (t == nullptr) return nullptr;
  const u16 stack = KXmemAlloc(stackSize, 32);
  if (stack == 0) return nullptr;
  const u16 ctx = _toolentryAlloc(usesFPU ? KXTHREAD_CTX_FPU_BYTES : KXTHREAD_CTX_BYTES);
  if (ctx == 0) {
    KXmemFree(stack);
    return nullptr;
  }
  t->stackHandle = stack;
  t->ctxHandle = ctx;
  t->active = 1;
  t->priority = priority;
  t->stackSize = stackSize;
  t->pad0 = 0;
  t->pad1 = 0;
  t->usesFPU = usesFPU;
  t->entryFunc = reinterpret_cast<KXThreadEntry>(entryFunc);
  t->suspended = 0;
  t->sleeping = 0;
  t->affinity = u8(affinity);
  t->prev = t->next = nullptr;
  t->autoStart = u8(autoStart);
  if (t - _threadList >= s_slotsUsed) s_slotsUsed = s32(t - _threadList) + 1;

  KXThreadCtx* c = lock_ctx(t);
  u8* s = lock_stack(t);
  _destRegStatePtr = to32(c, __LINE__);
  threadSaveGPRRegisters();
  if (usesFPU) threadSaveFPRRegisters();
  c->gpr[1] = stackSize - 8;
  c->lr = to32(reinterpret_cast<void*>(t->entryFunc), __LINE__);
  c->ctr = to32(reinterpret_cast<void*>(&fn_800F0F4C), __LINE__);
  const u32 chain_end = 0xFFFFFFFFu;
  memcpy(s + stackSize - 8, &chain_end, 4);
  unlock_blocks(t);

  // The thread goes in before the walk's stop and after the thread the walk came from,
  // which in a sound list is the stop's prev link, and in a damaged one a slot still.
  s32 steps = 0;
  KXThread* at = step(_threadListTop, nullptr, steps);
  KXThread* last = nullptr;
  while (at != nullptr && at->affinity < t->affinity) {
    last = at;
    at = step(at->next, at, steps);
  }
  if (at != nullptr) {
    t->next = at;
    t->prev = last;
    if (last != nullptr) last->next = t;
    else _threadListTop = t;
    at->prev = t;
  } else if (last != nullptr) {
    last->next = t;
    t->prev = last;
  } else {
    _threadListTop = t;
  }
  to32(t, __LINE__);
  _rescan = 1;
  s_lastOperation = "KXthreadCreate";
  pc_thread_scan(nullptr);
  return t;
}

void KXthreadSetArgs(void* thread, s32 count, ...) {
  KXThread* t = static_cast<KXThread*>(thread);
  if (t->pad0 == 1) return;
  KXThreadCtx* c = lock_ctx(t);
  u8* s = lock_stack(t);
  va_list args;
  va_start(args, count);
  for (s32 i = 0; i < count && i < 8; ++i) c->gpr[3 + i] = va_arg(args, u32);
  // Each call lowers the stack pointer for the arguments past eight, so calls again and
  // again would write below the stack: those that no longer fit are left out.
  if (count > 8 && u64(count - 8) * 4 > c->gpr[1]) {
    KXlogWrite("KXthreadSetArgs: no room on the stack for %d arguments\n", count - 8);
  } else if (count > 8) {
    c->gpr[1] -= u32(count - 8) * 4;
    for (s32 i = 8; i < count; ++i) {
      const u32 value = va_arg(args, u32);
      memcpy(s + c->gpr[1] + 8 + u32(i - 8) * 4, &value, 4);
    }
  }
  va_end(args);
  unlock_blocks(t);
}

void KXthreadBlock(void* thread) {
  static_cast<KXThread*>(thread)->suspended = 1;
  _rescan = 1;
}

void KXthreadUnblock(void* thread) {
  static_cast<KXThread*>(thread)->suspended = 0;
  _rescan = 1;
}

void KXthreadBlockGroup(u32 group) {
  if (group == 0) return;
  for (s32 i = 0; i < _maxThreads; ++i) {
    if (_threadList[i].priority == group) _threadList[i].sleeping = 1;
  }
  _rescan = 1;
}

void KXthreadUnblockGroup(u32 group) {
  if (group == 0) return;
  for (s32 i = 0; i < _maxThreads; ++i) {
    if (_threadList[i].priority == group) _threadList[i].sleeping = 0;
  }
  _rescan = 1;
}

void KXthreadTerminate(u32 thread) {
  terminate(reinterpret_cast<KXThread*>(uintptr_t(thread)));
  s_lastOperation = "KXthreadTerminate";
  pc_thread_scan(nullptr);
}

void KXthreadTerminateGroup(u32 group) {
  s32 steps = 0;
  for (KXThread* t = step(_threadListTop, nullptr, steps); t != nullptr; t = step(t->next, t, steps)) {
    if (t->priority == group) terminate(t);
  }
  s_lastOperation = "KXthreadTerminateGroup";
  pc_thread_scan(nullptr);
}

u32 KXthreadClose(KXThread* thread) {
  if (thread->autoStart != 0) return 0;
  thread->active = 0;
  return thread->unused;
}

u8 KXthreadIsRunning(void* thread) { return static_cast<KXThread*>(thread)->pad0; }
u32 KXthreadGetCurrentThread(void) { return _activeThread; }
u8 fn_800F036C(KXThread* thread) { return thread->affinity; }
u32 fn_800F0374(u32 thread) { return reinterpret_cast<KXThread*>(uintptr_t(thread))->priority; }

void KXthreadExecuteAll(void) {
  s_lastOperation = "KXthreadExecuteAll";
  pc_thread_scan(nullptr);
  fn_800F0A74(0, 0);
}

void KXthreadExecuteGroup(u32 group) { fn_800F0A74(group, 1); }

void fn_800F0A74(u32 group, u32 onlyGroup) {
  const bool only = onlyGroup != 0;
  KXThread* cur = first_runnable(_threadListTop, nullptr, group, only);
  if (cur == nullptr) return;
  lock_ctx(cur);
  lock_stack(cur);
  // A pass runs each thread once. More runs than the table has slots come from threads made
  // behind the running one, or from damaged links that lead back to threads that ran
  // already: then the pass ends there.
  s32 runs = 0;
  while (cur != nullptr) {
    if (++runs > _maxThreads) {
      runs = 0;
      if (loops_from(cur)) {
        report_loop(cur);
        unlock_blocks(cur);
        break;
      }
    }
    KXThread* la = first_runnable(cur->next, cur, group, only);
    s_lookAhead = la;
    if (la != nullptr) lock_stack(la);

    KXThreadCtx* const c = ctx_of(cur);
    const u32 stack = to32(stack_of(cur), __LINE__);
    _activeThread = to32(cur, __LINE__);
    cur->pad0 = 1;
    c->gpr[1] += stack;
    _threadRegStatePtr = to32(c, __LINE__);
    _threadRegStateFPU = cur->usesFPU;
    threadExecute();
    pc_thread_scan(cur);
    c->gpr[1] -= stack;
    _activeThread = 0;

    unlock_blocks(cur);
    if (cur->pad1 != 0) remove(cur);

    if (_rescan == 0) {
      cur = la;
      if (cur != nullptr) lock_ctx(cur);
      continue;
    }
    KXThread* next = first_runnable(cur->next, cur, group, only);
    if (next == la) {
      cur = la;
      if (cur != nullptr) lock_ctx(cur);
      continue;
    }
    if (la != nullptr) {
      fn_800E24B0(la->stackHandle);
      if (la->pad1 != 0) {
        s_lookAhead = nullptr;
        remove(la);
      }
    }
    cur = first_runnable(cur->next, cur, group, only);
    if (cur == nullptr) break;
    lock_ctx(cur);
    lock_stack(cur);
    _rescan = 0;
  }
  s_lookAhead = nullptr;
  _rescan = 0;
}

void fn_800F0F4C(u32 result) {
  KXThread* t = reinterpret_cast<KXThread*>(uintptr_t(_activeThread));
  if (t != nullptr) {
    t->unused = result;
    t->pad1 = 1;
    if (t->autoStart != 0) {
      if (t == s_lookAhead) _rescan = 1;
    } else {
      t->pad0 = 0;
      unlink(t);
      _rescan = 1;
    }
  }
  _threadSwitch();
}

void pc_thread_scan(const KXThread* ran) {
  if (s_scanReported || _threadList == nullptr) return;
  auto good = [](const KXThread* link) { return link == nullptr || in_table(link); };
  const s32 slots = s_slotsUsed < _maxThreads ? s_slotsUsed : _maxThreads;
  for (s32 i = 0; i < slots; ++i) {
    const KXThread& t = _threadList[i];
    const bool prev_ok = good(t.prev);
    if (prev_ok && good(t.next)) continue;
    s_scanReported = true;
    OSReport("[thread] slot %u has a bad %s link %p (active %u, prio %u, entry %p, handles %u/%u)\n", unsigned(i),
             prev_ok ? "next" : "prev", static_cast<void*>(prev_ok ? t.next : t.prev), unsigned(t.active),
             unsigned(t.priority), reinterpret_cast<void*>(t.entryFunc), unsigned(t.stackHandle),
             unsigned(t.ctxHandle));
    if (ran != nullptr) {
      OSReport("[thread] found right after slot %u ran (entry %p, prio %u)\n", unsigned(ran - _threadList),
               reinterpret_cast<void*>(ran->entryFunc), unsigned(ran->priority));
    } else {
      OSReport("[thread] found at the end of %s\n", s_lastOperation);
    }
    pc_crash_print_stack("[thread] found before this dispatch; the caller:");
    return;
  }
}

}  // extern "C"
