#include "pc_os_thread.h"

#include <stdio.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_timer.h>

#include "pc_crash.h"
#include "pc_fibre.h"
#include "pc_vi.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/vi.h"

namespace {

constexpr int kMaxThreads = 32;
constexpr OSPriority kDefaultPriority = 16;
constexpr u32 kThreadStack = PC_FIBRE_STACK_SIZE;
constexpr int kMaxDeliverHooks = 4;
constexpr u64 kBlockSleepSliceNs = 1000000;
constexpr u64 kPostedPollNs = 50000;

constexpr u32 kIdlePointsPerRetrace = 255;
constexpr u32 kFieldPointsPerRetrace = 199999;

enum ThreadState : s32 { T_FREE = 0, T_READY = 1, T_RUNNING = 2, T_WAITING = 3, T_MORIBUND = 4 };

struct PcThread {
  OSThread* key;
  PcFibre* fibre;
  // Where the thread continues: its own fibre, or whatever fibre ran inside it (an
  // engine thread) when it was switched away.
  PcFibre* resume_at;
  OSThreadStartFunction func;
  void* param;
  void* val;
  const void* wait_key;
  s64 seq;
  s32 priority;
  s32 suspend;
  s32 state;
  s32 started;
  s32 detached;
  s32 intr_depth;
  s32 in_interrupt;
};

// ---- Game-thread state: touched only on the game thread (apart from the wake-ups the
// sound engine's mixer makes under the interrupt lock). ----
PcThread s_threads[kMaxThreads];
OSThread s_default_thread;
int s_current = 0;
s64 s_seq_back = 0;
s64 s_seq_front = 0;
s32 s_reschedule = 0;
int s_in_interrupt = 0;
int s_need_preempt = 0;
PcFibre* s_zombie = nullptr;
OSThread s_idle_thread;
OSIdleFunction s_idle_func = nullptr;
void* s_idle_param = nullptr;
u32 s_idle_points = 0;
u32 s_field_points = 0;
void (*s_deliver_hooks[kMaxDeliverHooks])(void) = {};

std::atomic<bool> s_started{false};
std::once_flag s_start_once;
constinit thread_local bool t_is_game_thread = false;
std::atomic<int> s_foreign_preempt{0};
std::atomic<bool> s_logged_foreign_wake{false};
bool s_logged_blocked_in_handler = false;

// ---- Posted work, shared with every OS thread under s_posted_lock. ----

// One kind of posted work: a fixed ring in posting order and, behind it, the work that
// found the ring full and could not wait for room, kept in posting order (only ever
// non-empty while the ring is full).
template <typename T, u32 N>
class PostedRing {
 public:
  [[nodiscard]] bool has_room() const { return n_ < N && aside_.empty(); }
  void push(const T& item) {
    items_[(head_ + n_) % N] = item;
    ++n_;
  }
  void keep_aside(const T& item) { aside_.push_back(item); }
  // Whether the item is pending, in the ring or aside.
  [[nodiscard]] bool contains(const T& item) const {
    for (u32 i = 0; i < n_; ++i) {
      if (items_[(head_ + i) % N] == item) return true;
    }
    for (const T& kept : aside_) {
      if (kept == item) return true;
    }
    return false;
  }
  // Empties the ring into `out` (room for N) and what was kept aside into `more`, in
  // posting order; the number of items put into `out`.
  u32 take(T* out, std::vector<T>& more) {
    const u32 taken = n_;
    for (u32 i = 0; i < taken; ++i) out[i] = items_[(head_ + i) % N];
    head_ = (head_ + taken) % N;
    n_ = 0;
    more.swap(aside_);
    return taken;
  }

 private:
  T items_[N];
  u32 head_ = 0;
  u32 n_ = 0;
  std::vector<T> aside_;
};

SDL_SpinLock s_posted_lock = 0;
PostedRing<PcPostedInterrupt, PC_OS_MAX_POSTED_INTERRUPTS> s_posted;
PostedRing<PcPostedCall, PC_OS_MAX_POSTED_CALLS> s_calls;
int s_room_waiters = 0;
std::atomic<int> s_posted_pending{0};
// Posters that wait for room sleep here; the game thread wakes them when it empties
// the rings.
std::mutex s_room_mutex;
std::condition_variable s_room_cv;

std::atomic<bool> s_logged_foreign_wait{false};

void refuse_foreign_wait() {
  if (!s_logged_foreign_wait.exchange(true)) {
    fputs("[pc_os_thread] a blocking wait from another OS thread was refused\n", stderr);
  }
}

int find_slot(const OSThread* thread) {
  for (int i = 0; i < kMaxThreads; ++i) {
    if (s_threads[i].state != T_FREE && s_threads[i].key == thread) return i;
  }
  return -1;
}

bool eligible(const PcThread& t) { return (t.state == T_READY || t.state == T_RUNNING) && t.suspend <= 0; }

int choose_next() {
  int best = -1;
  for (int i = 0; i < kMaxThreads; ++i) {
    const PcThread& t = s_threads[i];
    if (!eligible(t)) continue;
    if (best < 0 || t.priority < s_threads[best].priority ||
        (t.priority == s_threads[best].priority && t.seq < s_threads[best].seq)) {
      best = i;
    }
  }
  return best;
}

void free_slot(int i) { s_threads[i] = PcThread{}; }

void free_zombie() {
  if (s_zombie != nullptr && s_zombie != pc_fibre_current()) {
    pc_fibre_destroy(s_zombie);
    s_zombie = nullptr;
  }
}

// A fibre cannot free itself; the running one is left to the next fibre that runs.
void release_fibre(PcFibre* f) {
  if (f == nullptr) return;
  if (f != pc_fibre_current()) {
    pc_fibre_destroy(f);
    return;
  }
  free_zombie();
  s_zombie = f;
}

// Marks every thread waiting on the key ready, behind the others of its priority.
bool mark_woken(const void* key) {
  bool any = false;
  for (PcThread& t : s_threads) {
    if (t.state == T_WAITING && t.wait_key == key) {
      t.wait_key = nullptr;
      t.state = T_READY;
      t.seq = ++s_seq_back;
      any = true;
    }
  }
  return any;
}

// Interrupt handlers run with interrupts disabled and with s_in_interrupt set, so that
// a switch they cause waits for the end of the interrupt point.
struct InHandler {
  BOOL level;
  InHandler() : level(OSDisableInterrupts()) { s_in_interrupt = 1; }
  ~InHandler() {
    // Giving back the last level runs the interrupt point again; it sees the handler
    // still running and returns.
    OSRestoreInterrupts(level);
    s_in_interrupt = 0;
  }
  InHandler(const InHandler&) = delete;
  InHandler& operator=(const InHandler&) = delete;
};

void thread_entry(void* arg) {
  free_zombie();
  const int i = static_cast<int>(reinterpret_cast<intptr_t>(arg));
  void* result = s_threads[i].func(s_threads[i].param);
  pc_os_thread_exit(result);
}

void switch_to(int n) {
  const int p = s_current;
  PcThread& P = s_threads[p];
  PcThread& N = s_threads[n];
  if (n == p) {
    P.state = T_RUNNING;
    return;
  }
  if (P.state == T_RUNNING) P.state = T_READY;
  if (s_in_interrupt && !s_logged_blocked_in_handler) {
    s_logged_blocked_in_handler = true;
    fprintf(stderr,
            "[pc_os_thread] a thread blocked inside an interrupt handler (thread %p); its "
            "interrupt state stays with it\n",
            static_cast<void*>(P.key));
  }
  P.in_interrupt = s_in_interrupt;
  s_in_interrupt = N.started ? N.in_interrupt : 0;
  P.resume_at = pc_fibre_current();
  P.intr_depth = pc_os_intr_release_all();
  if (!N.started) {
    N.started = 1;
    N.fibre = pc_fibre_create(kThreadStack, thread_entry, reinterpret_cast<void*>(static_cast<intptr_t>(n)));
    if (N.fibre == nullptr) {
      fprintf(stderr, "[pc_os_thread] cannot create a fibre for thread %p\n", static_cast<void*>(N.key));
      N.state = T_MORIBUND;
      N.val = nullptr;
      s_in_interrupt = P.in_interrupt;
      pc_os_intr_reacquire(P.intr_depth);
      P.state = T_RUNNING;
      return;
    }
    N.resume_at = N.fibre;
  }
  N.state = T_RUNNING;
  s_current = n;
  pc_fibre_switch(N.resume_at);
  // P runs again.
  free_zombie();
  pc_os_intr_reacquire(s_threads[p].intr_depth);
}

void preempt_check() {
  if (!t_is_game_thread) {
    if (!s_logged_foreign_wake.exchange(true)) {
      fputs(
          "[pc_os_thread] a thread was woken from another OS thread (the audio mixer's "
          "callbacks); the switch waits for the game thread's next interrupt point\n",
          stderr);
    }
    s_foreign_preempt.store(1, std::memory_order_release);
    s_posted_pending.store(1, std::memory_order_release);
    return;
  }
  if (s_in_interrupt) {
    s_need_preempt = 1;
    return;
  }
  s_need_preempt = 0;
  if (s_reschedule > 0) return;
  const int n = choose_next();
  if (n < 0 || n == s_current) return;
  PcThread& P = s_threads[s_current];
  if (eligible(P) && !(s_threads[n].priority < P.priority)) return;
  if (P.state == T_RUNNING) {
    P.state = T_READY;
    P.seq = --s_seq_front;
  }
  switch_to(n);
}

void run_posted() {
  if (!s_posted_pending.load(std::memory_order_acquire)) return;
  PcPostedInterrupt handlers[PC_OS_MAX_POSTED_INTERRUPTS];
  PcPostedCall calls[PC_OS_MAX_POSTED_CALLS];
  std::vector<PcPostedInterrupt> more_handlers;
  std::vector<PcPostedCall> more_calls;

  SDL_LockSpinlock(&s_posted_lock);
  const u32 nh = s_posted.take(handlers, more_handlers);
  const u32 nc = s_calls.take(calls, more_calls);
  s_posted_pending.store(0, std::memory_order_relaxed);
  const int waiters = s_room_waiters;
  SDL_UnlockSpinlock(&s_posted_lock);

  // Room is made before interrupts are disabled: a poster that waits for room may hold
  // nothing, but the game thread must not need anything it could hold.
  if (waiters > 0) {
    std::lock_guard<std::mutex> room(s_room_mutex);
    s_room_cv.notify_all();
  }
  if (nh == 0 && nc == 0 && more_handlers.empty() && more_calls.empty()) return;

  InHandler handler;
  for (u32 i = 0; i < nh; ++i) handlers[i]();
  for (PcPostedInterrupt h : more_handlers) h();
  for (u32 i = 0; i < nc; ++i) calls[i].fn(calls[i].result, calls[i].block);
  for (const PcPostedCall& c : more_calls) c.fn(c.result, c.block);
}

void interrupt_point() {
  if (!t_is_game_thread || s_in_interrupt || !s_started.load(std::memory_order_relaxed)) return;
  run_posted();
  const bool replay = pc_vi_virtual_clock() != 0;
  if (replay) {
    if (s_threads[s_current].priority > OS_PRIORITY_IDLE - 1 && ++s_idle_points > kIdlePointsPerRetrace) {
      pc_vi_request_retrace_for(PC_VI_CAUSE_IDLE_LOOP);
    }
    if (++s_field_points > kFieldPointsPerRetrace) pc_vi_request_retrace_for(PC_VI_CAUSE_SPIN);
  }
  if (pc_vi_retrace_due_now()) {
    {
      InHandler handler;
      pc_vi_retrace_interrupt();
    }
    s_idle_points = 0;
    s_field_points = 0;
  }
  if (replay && s_deliver_hooks[0] != nullptr) {
    InHandler handler;
    for (auto* hook : s_deliver_hooks) {
      if (hook == nullptr) break;
      hook();
    }
  }
  if (s_foreign_preempt.exchange(0, std::memory_order_acq_rel)) s_need_preempt = 1;
  if (s_need_preempt) preempt_check();
}

void ensure_started() {
  if (s_started.load(std::memory_order_acquire)) return;
  std::call_once(s_start_once, [] {
    t_is_game_thread = true;
    pc_fibre_init_main();
    PcThread& t = s_threads[0];
    t = PcThread{};
    t.key = &s_default_thread;
    t.priority = kDefaultPriority;
    t.started = 1;
    t.state = T_RUNNING;
    s_current = 0;
    pc_os_set_interrupt_hook(interrupt_point);
    s_started.store(true, std::memory_order_release);
  });
}

// The running thread has made itself waiting, ended or suspended, or must give way.
// Returns when it may run again: 1, or 0 when called on another OS thread (refused).
int block() {
  if (!t_is_game_thread) {
    refuse_foreign_wait();
    return 0;
  }
  const int self = s_current;
  if (pc_vi_frame_thread != nullptr && pc_vi_frame_thread == s_threads[self].key && !pc_vi_in_retrace_wait &&
      pc_vi_midframe_log_active()) {
    fprintf(stderr, "[vi] the frame thread blocks mid-frame (retrace %u)\n", VIGetRetraceCount());
    pc_crash_print_stack("VASK_VI_MIDFRAME: the frame thread blocks");
  }
  for (;;) {
    const int n = choose_next();
    if (n >= 0) {
      switch_to(n);
      if (eligible(s_threads[self])) return 1;
      if (s_threads[self].state == T_MORIBUND) fputs("[pc_os_thread] a finished thread ran again\n", stderr);
      continue;
    }
    // Nothing can run: time has to move on to the next retrace.
    if (pc_vi_virtual_clock()) {
      pc_vi_request_retrace_for(PC_VI_CAUSE_NOTHING_RUNNABLE);
    } else if (!pc_vi_retrace_due_now()) {
      const int depth = pc_os_intr_release_all();
      for (;;) {
        if (s_posted_pending.load(std::memory_order_acquire)) break;
        const u64 now = SDL_GetTicksNS();
        const u64 due = pc_vi_retrace_due_ns();
        if (now >= due) break;
        SDL_DelayPrecise(due - now < kBlockSleepSliceNs ? due - now : kBlockSleepSliceNs);
      }
      pc_os_intr_reacquire(depth);
    }
    if (!s_in_interrupt) interrupt_point();
  }
}

void* idle_entry(void*) {
  for (;;) {
    const OSIdleFunction f = s_idle_func;
    if (f != nullptr) f(s_idle_param);
    interrupt_point();
  }
}

// A poster may wait for room only when someone will make it: the scheduler runs, the
// poster is not the game thread, and it does not hold the interrupt lock, which the
// game thread may be waiting for.
bool may_wait_for_room() {
  return s_started.load(std::memory_order_acquire) && !t_is_game_thread && pc_os_interrupt_depth() == 0;
}

// Called with s_posted_lock held and the ring full: either keeps the work aside (returns
// true, the lock released) or registers the caller as a waiter and releases the lock
// (returns false); the caller then waits on s_room_cv. Nothing is dropped: a posted call
// is the completion of a disc read or a card call, and losing one would leave whoever
// waits on it waiting for ever. Each post that finds the ring full is logged.
template <typename T, u32 N>
bool full(bool may_wait, std::unique_lock<std::mutex>& room, PostedRing<T, N>& ring, const char* what, const T& item) {
  if (!may_wait) {
    ring.keep_aside(item);
    SDL_UnlockSpinlock(&s_posted_lock);
    fprintf(stderr, "[pc_os_thread] more than %d posted %s pending\n", static_cast<int>(N), what);
    return true;
  }
  ++s_room_waiters;
  SDL_UnlockSpinlock(&s_posted_lock);
  fprintf(stderr, "[pc_os_thread] more than %d posted %s pending\n", static_cast<int>(N), what);
  s_posted_pending.store(1, std::memory_order_release);
  s_room_cv.wait(room);
  SDL_LockSpinlock(&s_posted_lock);
  --s_room_waiters;
  SDL_UnlockSpinlock(&s_posted_lock);
  return false;
}

// Posts one item; with kOnce, an item already pending is not posted again.
template <bool kOnce, typename T, u32 N>
void post(PostedRing<T, N>& ring, const T& item, const char* what) {
  const bool may_wait = may_wait_for_room();
  // Held from the check that finds the ring full until the wait, so that the game
  // thread's wake-up cannot slip in between.
  std::unique_lock<std::mutex> room(s_room_mutex, std::defer_lock);
  for (;;) {
    SDL_LockSpinlock(&s_posted_lock);
    if constexpr (kOnce) {
      if (ring.contains(item)) {
        SDL_UnlockSpinlock(&s_posted_lock);
        break;
      }
    }
    if (ring.has_room()) {
      ring.push(item);
      SDL_UnlockSpinlock(&s_posted_lock);
      break;
    }
    if (may_wait && !room.owns_lock()) {
      SDL_UnlockSpinlock(&s_posted_lock);
      room.lock();
      continue;
    }
    if (full(may_wait, room, ring, what, item)) break;
  }
  s_posted_pending.store(1, std::memory_order_release);
}

}  // namespace

extern "C" {

// ---- Posted work ----------------------------------------------------------------------------

void pc_os_post_interrupt(PcPostedInterrupt handler) { post<true>(s_posted, handler, "interrupts"); }

void pc_os_post_call(PcPostedCallFn fn, s32 result, void* block) {
  post<false>(s_calls, PcPostedCall{fn, result, block}, "calls");
}

void pc_os_set_deliver_hook(void (*hook)(void)) {
  if (hook == nullptr) return;
  for (auto*& slot : s_deliver_hooks) {
    if (slot == hook) return;
    if (slot == nullptr) {
      slot = hook;
      return;
    }
  }
}

int pc_os_wait_posted_interrupt(u32 timeout_ms) {
  ensure_started();
  if (!t_is_game_thread) {
    refuse_foreign_wait();
    return 0;
  }
  const u64 deadline = SDL_GetTicksNS() + static_cast<u64>(timeout_ms) * 1000000u;
  while (!s_posted_pending.load(std::memory_order_acquire)) {
    if (SDL_GetTicksNS() >= deadline) return 0;
    const int depth = pc_os_intr_release_all();
    interrupt_point();
    SDL_DelayPrecise(kPostedPollNs);
    pc_os_intr_reacquire(depth);
  }
  const int depth = pc_os_intr_release_all();
  interrupt_point();
  pc_os_intr_reacquire(depth);
  return 1;
}

// ---- Game thread ------------------------------------------------------------------------------

int pc_os_thread_sleep_on(const void* key) {
  ensure_started();
  if (!t_is_game_thread) {
    refuse_foreign_wait();
    return 0;
  }
  const BOOL level = OSDisableInterrupts();
  PcThread& self = s_threads[s_current];
  self.state = T_WAITING;
  self.wait_key = key;
  block();
  OSRestoreInterrupts(level);
  return 1;
}

void pc_os_thread_wakeup(const void* key) {
  if (mark_woken(key)) preempt_check();
}

int pc_os_on_game_thread(void) { return t_is_game_thread ? 1 : 0; }

int pc_os_thread_count(void) {
  int n = 0;
  for (const PcThread& t : s_threads) n += t.state != T_FREE;
  return n;
}

// ---- The console SDK's thread calls ---------------------------------------------------------

BOOL pc_os_thread_create(OSThread* thread, OSThreadStartFunction func, void* param, OSPriority priority, u16 attr) {
  ensure_started();
  if (static_cast<u32>(priority) > OS_PRIORITY_MAX) return FALSE;
  int i = find_slot(thread);
  if (i >= 0) {
    // An ended thread's record may be used again; slot 0 is the game thread's own.
    if (i == 0 || s_threads[i].state != T_MORIBUND) {
      fprintf(stderr, "[pc_os_thread] OSCreateThread on live thread %p\n", static_cast<void*>(thread));
      return FALSE;
    }
    release_fibre(s_threads[i].fibre);
  } else {
    for (i = 1; i < kMaxThreads && s_threads[i].state != T_FREE; ++i) {
    }
    if (i == kMaxThreads) {
      fprintf(stderr, "[pc_os_thread] more than %d threads\n", kMaxThreads);
      return FALSE;
    }
  }
  PcThread& t = s_threads[i];
  t = PcThread{};
  t.key = thread;
  t.func = func;
  t.param = param;
  t.priority = priority;
  t.suspend = 1;
  t.state = T_READY;
  t.seq = ++s_seq_back;
  t.detached = (attr & OS_THREAD_ATTR_DETACH) != 0;
  return TRUE;
}

s32 pc_os_thread_resume(OSThread* thread) {
  const BOOL level = OSDisableInterrupts();
  const int i = find_slot(thread);
  if (i < 0) {
    OSRestoreInterrupts(level);
    return 0;
  }
  PcThread& t = s_threads[i];
  const s32 before = t.suspend;
  t.suspend = before - 1;
  if (t.suspend == 0) {
    if (t.state == T_READY) t.seq = ++s_seq_back;
    preempt_check();
  } else if (t.suspend < 0) {
    t.suspend = 0;
  }
  OSRestoreInterrupts(level);
  return before;
}

s32 pc_os_thread_suspend(OSThread* thread) {
  const BOOL level = OSDisableInterrupts();
  const int i = find_slot(thread);
  if (i < 0) {
    OSRestoreInterrupts(level);
    return 0;
  }
  PcThread& t = s_threads[i];
  const s32 before = t.suspend++;
  if (before == 0 && i == s_current) {
    t.state = T_READY;
    t.seq = ++s_seq_back;
    block();
  }
  OSRestoreInterrupts(level);
  return before;
}

void pc_os_thread_wakeup_locked(OSThreadQueue* queue) {
  const BOOL level = OSDisableInterrupts();
  pc_os_thread_wakeup(queue);
  OSRestoreInterrupts(level);
}

void pc_os_thread_yield(void) {
  ensure_started();
  if (!t_is_game_thread) {
    refuse_foreign_wait();
    return;
  }
  if (!s_in_interrupt) interrupt_point();
  const BOOL level = OSDisableInterrupts();
  PcThread& self = s_threads[s_current];
  if (self.state == T_RUNNING) {
    self.state = T_READY;
    self.seq = ++s_seq_back;
  }
  const int n = choose_next();
  if (n >= 0) {
    switch_to(n);
  } else {
    block();
  }
  OSRestoreInterrupts(level);
}

OSThread* pc_os_thread_current(void) {
  ensure_started();
  return s_threads[s_current].key;
}

void pc_os_thread_exit(void* val) {
  ensure_started();
  if (!t_is_game_thread) {
    refuse_foreign_wait();
    return;
  }
  OSDisableInterrupts();
  const int self = s_current;
  PcThread& t = s_threads[self];
  t.val = val;
  t.state = T_MORIBUND;
  t.wait_key = nullptr;
  mark_woken(&t);
  if (t.detached && self != 0) {
    release_fibre(t.fibre);
    free_slot(self);
  }
  for (;;) block();
}

void pc_os_thread_cancel(OSThread* thread) {
  const int i = find_slot(thread);
  if (i < 0) return;
  if (i == s_current) {
    pc_os_thread_exit(nullptr);
    return;
  }
  const BOOL level = OSDisableInterrupts();
  PcThread& t = s_threads[i];
  if (t.state != T_MORIBUND) {
    t.val = nullptr;
    t.state = T_MORIBUND;
    t.wait_key = nullptr;
    const bool woke = mark_woken(&t);
    if (t.detached && i != 0) {
      release_fibre(t.fibre);
      free_slot(i);
    }
    if (woke) preempt_check();
  }
  OSRestoreInterrupts(level);
}

BOOL pc_os_thread_join(OSThread* thread, void** val) {
  const int i = find_slot(thread);
  if (i < 0 || s_threads[i].detached || i == s_current) return FALSE;
  const BOOL level = OSDisableInterrupts();
  while (s_threads[i].key == thread && s_threads[i].state != T_MORIBUND) {
    if (!t_is_game_thread) {
      refuse_foreign_wait();
      OSRestoreInterrupts(level);
      return FALSE;
    }
    PcThread& self = s_threads[s_current];
    self.state = T_WAITING;
    self.wait_key = &s_threads[i];
    block();
  }
  // A detach while we waited freed the slot; there is no result to give.
  if (s_threads[i].key != thread || s_threads[i].state != T_MORIBUND) {
    OSRestoreInterrupts(level);
    return FALSE;
  }
  if (val != nullptr) *val = s_threads[i].val;
  release_fibre(s_threads[i].fibre);
  free_slot(i);
  OSRestoreInterrupts(level);
  return TRUE;
}

void pc_os_thread_detach(OSThread* thread) {
  const int i = find_slot(thread);
  if (i <= 0) return;
  const BOOL level = OSDisableInterrupts();
  PcThread& t = s_threads[i];
  t.detached = 1;
  if (t.state == T_MORIBUND) {
    const bool woke = mark_woken(&t);
    release_fibre(t.fibre);
    free_slot(i);
    if (woke) preempt_check();
  }
  OSRestoreInterrupts(level);
}

BOOL pc_os_thread_is_suspended(OSThread* thread) {
  const int i = find_slot(thread);
  return i >= 0 && s_threads[i].suspend > 0;
}

BOOL pc_os_thread_is_terminated(OSThread* thread) {
  const int i = find_slot(thread);
  return i < 0 || s_threads[i].state == T_MORIBUND;
}

BOOL pc_os_thread_set_priority(OSThread* thread, OSPriority priority) {
  ensure_started();
  if (static_cast<u32>(priority) > OS_PRIORITY_MAX) return FALSE;
  const BOOL level = OSDisableInterrupts();
  const int i = find_slot(thread);
  if (i < 0) {
    OSRestoreInterrupts(level);
    return FALSE;
  }
  s_threads[i].priority = priority;
  preempt_check();
  OSRestoreInterrupts(level);
  return TRUE;
}

OSPriority pc_os_thread_get_priority(OSThread* thread) {
  ensure_started();
  const int i = find_slot(thread);
  return i >= 0 ? s_threads[i].priority : -1;
}

s32 pc_os_thread_disable_scheduler(void) { return s_reschedule++; }

s32 pc_os_thread_enable_scheduler(void) { return s_reschedule--; }

OSThread* pc_os_thread_set_idle(OSIdleFunction func, void* param) {
  ensure_started();
  if (func == nullptr) {
    // Forgotten first: the idle thread may be the one asking, and then the cancel
    // does not come back.
    s_idle_func = nullptr;
    s_idle_param = nullptr;
    pc_os_thread_cancel(&s_idle_thread);
    return nullptr;
  }
  if (s_idle_func != nullptr) return nullptr;
  s_idle_func = func;
  s_idle_param = param;
  if (!pc_os_thread_create(&s_idle_thread, idle_entry, nullptr, OS_PRIORITY_IDLE, OS_THREAD_ATTR_DETACH)) {
    s_idle_func = nullptr;
    s_idle_param = nullptr;
    return nullptr;
  }
  pc_os_thread_resume(&s_idle_thread);
  return &s_idle_thread;
}

OSThread* pc_os_thread_get_idle(void) { return s_idle_func != nullptr ? &s_idle_thread : nullptr; }

}  // extern "C"
