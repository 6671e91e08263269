// The console thread scheduler and the game thread's doors.
//
// All game code runs on one OS thread, the game thread: the thread that first calls
// into the scheduler. Console threads are fibres on it (pc_fibre.h), switched only at a
// blocking call, a yield, a suspension, an exit or an interrupt point. Other OS threads
// reach the game only by posting work, which runs on the game thread at its next
// interrupt point in posting order; nothing posted is ever dropped.
//
// The console SDK calls (OSCreateThread and the rest, pelorin/os_thread.h) reach the
// pc_os_thread_* calls below through the SDK's host table (pc_pelorin_host.h).
#pragma once

#include <stdint.h>

#include "pelorin/os_thread.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Posted work (any OS thread) -------------------------------------------------------

// At most this many distinct posted interrupt handlers and posted calls are pending at
// once. A poster on another OS thread waits for room when they are full; the game
// thread (and a poster that holds the interrupt lock, which the game thread may need to
// make room) goes on at once and its work is kept aside, after everything already
// pending.
#define PC_OS_MAX_POSTED_INTERRUPTS 64
#define PC_OS_MAX_POSTED_CALLS 256

typedef void (*PcPostedInterrupt)(void);
typedef void (*PcPostedCallFn)(s32 result, void* block);

typedef struct PcPostedCall {
  PcPostedCallFn fn;
  s32 result;
  void* block;
} PcPostedCall;

// The handler runs once on the game thread at its next interrupt point, however often
// it was posted before that.
void pc_os_post_interrupt(PcPostedInterrupt handler);
// fn(result, block) runs on the game thread at its next interrupt point, after the
// posted interrupt handlers, in posting order.
void pc_os_post_call(PcPostedCallFn fn, s32 result, void* block);

// Hooks called at every interrupt point under the replay clock, in the order added. Up
// to four; adding one twice keeps one.
void pc_os_set_deliver_hook(void (*hook)(void));

// Waits on the game thread until something is posted, running interrupt points
// meanwhile: 1 when something was posted (and delivered), 0 at the time-out and when
// called on another OS thread (refused, nothing waited).
int pc_os_wait_posted_interrupt(u32 timeout_ms);

// ---- Game thread ------------------------------------------------------------------------

// Sleeps the running console thread on any address until pc_os_thread_wakeup on it:
// 1 when it slept and was woken, 0 when called on another OS thread (refused, nothing
// waited).
int pc_os_thread_sleep_on(const void* key);
// Makes every thread sleeping on the key ready. Does not take the interrupt lock.
void pc_os_thread_wakeup(const void* key);

// Whether the caller is the game thread (0 before the scheduler has started).
int pc_os_on_game_thread(void);
// Thread slots in use (the game thread's own default thread included).
int pc_os_thread_count(void);

// ---- The console SDK's thread calls -------------------------------------------------------

BOOL pc_os_thread_create(OSThread* thread, OSThreadStartFunction func, void* param, OSPriority priority, u16 attr);
s32 pc_os_thread_resume(OSThread* thread);
s32 pc_os_thread_suspend(OSThread* thread);
void pc_os_thread_wakeup_locked(OSThreadQueue* queue);
void pc_os_thread_yield(void);
OSThread* pc_os_thread_current(void);
void pc_os_thread_exit(void* val);
void pc_os_thread_cancel(OSThread* thread);
BOOL pc_os_thread_join(OSThread* thread, void** val);
void pc_os_thread_detach(OSThread* thread);
BOOL pc_os_thread_is_suspended(OSThread* thread);
BOOL pc_os_thread_is_terminated(OSThread* thread);
BOOL pc_os_thread_set_priority(OSThread* thread, OSPriority priority);
OSPriority pc_os_thread_get_priority(OSThread* thread);
s32 pc_os_thread_disable_scheduler(void);
s32 pc_os_thread_enable_scheduler(void);
OSThread* pc_os_thread_set_idle(OSIdleFunction func, void* param);
OSThread* pc_os_thread_get_idle(void);

#ifdef __cplusplus
}  // extern "C"
#endif
