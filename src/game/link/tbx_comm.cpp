// The link channel workers: a console OS thread per serial port, in an engine-heap record
// below 4 GB with its 16 KiB stack, taking one request at a time.
#include "link/tbx_comm.h"

#include <stdint.h>
#include <string.h>

#include "kpl/class.h"
#include "kx/kx_mem.h"
#include "kx/kx_thread.h"
#include "link/tbx_link.h"
#include "link/vurt.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_mutex.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "records/tbx_block.h"
#include "records/vexlorn_grow.h"

namespace {

// Gives each of four channels a worker thread that carries out one link request at a time. Callers
// store the arguments and a request code under the record's mutex and signal the worker, which
// runs the request unlocked and then publishes its result in the status word. A nonzero request
// marks the arguments as taken, so nothing else may write them until the worker clears it. Workers
// drop to a lower priority while they poll, and callers lift them again whenever they queue or
// ask, so a waiting caller must keep asking.
constexpr OSPriority kWorking = 8;
constexpr OSPriority kWaiting = 16;
constexpr u32 kNameBytes = 128;
// The largest counted block the link carries: the header, 50 pairs and one creature.
constexpr u32 kBlockBytes = TBX_COUNTED_HEADER_BYTES + 4 * TBX_PAIRS_MAX + TBX_COUNTED_CREATURE_BYTES;

// The union holds the arguments of the one pending request. The worker reads them without the
// mutex, relying on request staying nonzero until the work is done.
struct TbxCommWork {
  OSMutex mutex;
  OSCond cond;
  OSThread thread;
  u8 stack[TBX_COMM_STACK_BYTES];
  s32 channel;  // at the stack's top, which is the stack base given to the thread
  u32 status;
  u32 request;
  union {
    struct {
      char first[kNameBytes];
      char second[kNameBytes];
    } names;
    struct {
      u32 value;
    } boot;
    struct {
      void* hero;
      u32* result;
    } hero;
    struct {
      TbxLinkRecord* record;
    } counted;
    u8 block[kBlockBytes];
  } args;
};

TbxCommWork* s_work[4] = {};

bool channel_ok(s32 channel) { return channel >= 0 && channel < 4; }

// A larger number is a lower priority. The worker does not raise itself again; that is left to
// raise() in the calls made from outside.
void lower_and_yield() {
  OSSetThreadPriority(OSGetCurrentThread(), kWaiting);
  OSYieldThread();
}

// The result of one request: its code on success, 0x10000 | code on failure.
u32 outcome(u32 code, bool ok) { return ok ? code : (TBX_STATUS_FAILED | code); }

// Probes until the handheld answers, for about five seconds. The time is checked after the probe,
// so at least one is made; a cancel ends the wait at once.
bool run_boot(TbxCommWork* w) {
  const OSTime start = OSGetTime();
  const OSTime window = OSTime(f64(OS_TIMER_CLOCK) * 5.0);
  for (;;) {
    const s32 r = vurtProbeChannel(w->channel);
    if (r == 0) return vurtBoot(w->channel, s32(w->args.boot.value)) == 0;
    if (r == TBX_LINK_CANCELLED) return false;
    if (OSGetTime() - start >= window) return false;
    lower_and_yield();
  }
}

bool run_send(TbxCommWork* w) {
  if (tbxLinkSendCounted(w->channel, w->args.block) != 0) return false;
  tbxLinkClearRetry(w->channel + 1);
  for (;;) {
    // The retry calls count ports from 1, the others channels from 0: channel 0 is port 1 here. A
    // negative answer from either call means poll again, 0 is success and a positive one is
    // failure.
    s32 a = tbxLinkCheckReadyRetry(w->channel + 1);
    if (a == 0) a = tbxLinkWaitDone(w->channel);
    if (a >= 0) return a == 0;
    lower_and_yield();
  }
}

u32 run(TbxCommWork* w, u32 request) {
  switch (request) {
    case TBX_REQ_PREPARE: {
      // A second name whose first byte is zero is passed on as null.
      const bool ok =
          vurtPrepare(w->args.names.first, w->args.names.second[0] != 0 ? w->args.names.second : nullptr) == 0;
      while (tbxLinkUploadDone() == 0) lower_and_yield();
      return outcome(request, ok);
    }
    case TBX_REQ_BOOT: return outcome(request, run_boot(w));
    case TBX_REQ_RECV_HERO: {
      u8 buffer[TBX_HERO_BLOCK_BYTES];
      // On failure neither the hero nor the caller's result word is touched.
      if (tbxLinkRecvHeroKeyed(w->channel, buffer) != 0) return outcome(request, false);
      tbxReceiveHero(w->args.hero.hero, buffer);
      if (w->args.hero.result != nullptr) memcpy(w->args.hero.result, buffer, 4);
      return request;
    }
    case TBX_REQ_RECV_COUNTED: {
      u8 buffer[kBlockBytes];
      if (tbxLinkRecvCountedKeyed(w->channel, buffer, sizeof buffer) != 0) return outcome(request, false);
      fn_80089380(w->args.counted.record, buffer);
      return request;
    }
    case TBX_REQ_SEND_VEXLORN: return outcome(request, run_send(w));
    default: return request;  // accepted and done without work
  }
}

void* worker(void* param) {
  TbxCommWork* w = static_cast<TbxCommWork*>(param);
  // The last request's result: 0 before the first.
  u32 result = 0;
  bool first = true;
  for (;;) {
    OSLockMutex(&w->mutex);
    if (w->request == TBX_REQ_END) {
      OSUnlockMutex(&w->mutex);
      return nullptr;
    }
    // The result is published and the request cleared under one lock, so a caller that finds the
    // channel free also finds its final status.
    if (!first) w->status = result;
    first = false;
    w->request = 0;
    while (w->request == 0) OSWaitCond(&w->cond, &w->mutex);
    const u32 request = w->request;
    OSUnlockMutex(&w->mutex);
    if (request == TBX_REQ_END) return nullptr;
    // Request 3 keeps the previous result, which then stands for it in the status word.
    if (request != 3) result = run(w, request);
  }
}

void raise(TbxCommWork* w) { OSSetThreadPriority(&w->thread, kWorking); }

// Makes the record and its thread on a channel's first use and returns the same one until
// tbxCommEnd frees it.
TbxCommWork* work_of(s32 channel) {
  if (s_work[channel] != nullptr) return s_work[channel];
  const u16 handle = KXmemAlloc(sizeof(TbxCommWork), 32);
  if (handle == 0) KPL_Assert("tbx_comm", __LINE__, "handle");
  void* p = KXmemLock(handle);
  if (reinterpret_cast<uintptr_t>(p) > 0xFFFFFFFFu) pc_ptr32_fail(reinterpret_cast<uintptr_t>(p), __FILE__, __LINE__);
  memset(p, 0, sizeof(TbxCommWork));
  TbxCommWork* w = static_cast<TbxCommWork*>(p);
  s_work[channel] = w;
  w->request = 0;
  w->channel = channel;
  // The hook carries the worker's thread address, by which tbxCommYield tells this worker's polls
  // from those of other threads.
  tbxLinkSetPollHook(channel, u64(reinterpret_cast<uintptr_t>(&w->thread)), tbxCommYield);
  // The mutex and condition must be ready before the thread starts, since the worker locks at
  // once.
  OSInitMutex(&w->mutex);
  OSInitCond(&w->cond);
  // The stack grows down, so its base is the address just past the array, where channel lies.
  OSCreateThread(&w->thread, worker, w, &w->channel, TBX_COMM_STACK_BYTES, kWorking, 0);
  OSResumeThread(&w->thread);
  return w;
}

// Queues a request whose arguments `fill` stores: 0 while one is pending.
template <typename Fill>
s32 start(s32 channel, u32 request, Fill fill) {
  if (!channel_ok(channel)) return 0;
  TbxCommWork* w = work_of(channel);
  OSLockMutex(&w->mutex);
  if (w->request != 0) {
    OSUnlockMutex(&w->mutex);
    // Even a refused call lifts the worker, which helps the pending request along.
    raise(w);
    return 0;
  }
  fill(w);
  w->request = request;
  w->status = TBX_STATUS_QUEUED | request;
  OSUnlockMutex(&w->mutex);
  raise(w);
  // Signalling after the unlock loses nothing: request was set under the mutex and the worker
  // tests it before each wait.
  OSSignalCond(&w->cond);
  return 1;
}

u32 read_status(TbxCommWork* w) {
  OSLockMutex(&w->mutex);
  const u32 status = w->status;
  OSUnlockMutex(&w->mutex);
  raise(w);
  return status;
}

// Blocks the caller until the status no longer has the queued mark in its upper half. Each turn
// raises the worker again, as its polling keeps lowering it.
u32 wait_idle(TbxCommWork* w) {
  for (;;) {
    const u32 status = read_status(w);
    if ((status & 0xFFFF0000u) != TBX_STATUS_QUEUED) return status;
    _threadSwitch();
  }
}

}  // namespace

extern "C" {

s32 tbxCommStartTransferFile(s32 channel, const char* name, const char* second) {
  if (!channel_ok(channel)) return 0;
  work_of(channel);
  // Lengths are checked before anything is queued, because the copy into the record has no bound
  // of its own.
  if (name == nullptr || strlen(name) > TBX_COMM_NAME_MAX) return 0;
  if (second != nullptr && strlen(second) > TBX_COMM_NAME_MAX) return 0;
  return start(channel, TBX_REQ_PREPARE, [&](TbxCommWork* w) {
    strcpy(w->args.names.first, name);
    strcpy(w->args.names.second, second != nullptr ? second : "");
  });
}

s32 tbxCommStartTransferC(s32 channel, u32 value) {
  return start(channel, TBX_REQ_BOOT, [&](TbxCommWork* w) { w->args.boot.value = value; });
}

// Only the pointers are stored, so hero and result must stay valid until the request is done. The
// same goes for the record in tbxCommStartTransferA.
s32 tbxCommStartTransferB(s32 channel, void* hero, u32* result) {
  return start(channel, TBX_REQ_RECV_HERO, [&](TbxCommWork* w) {
    w->args.hero.hero = hero;
    w->args.hero.result = result;
  });
}

s32 tbxCommStartTransferA(s32 channel, TbxLinkRecord* record) {
  return start(channel, TBX_REQ_RECV_COUNTED, [&](TbxCommWork* w) { w->args.counted.record = record; });
}

s32 tbxCommStartSendVexlorn(s32 channel, const void* header, const void* creature) {
  if (!channel_ok(channel) || header == nullptr) return 0;
  TbxCommWork* w = work_of(channel);
  OSLockMutex(&w->mutex);
  s32 built = 0;
  if (w->request == 0) {
    // The block is built straight into the record under the mutex. A failed build leaves request
    // and status untouched, which is why this does not go through start().
    built = fn_80089048(w->args.block, static_cast<const TbxLinkRecord*>(header), creature);
    if (built != 0) {
      w->request = TBX_REQ_SEND_VEXLORN;
      w->status = TBX_STATUS_QUEUED | TBX_REQ_SEND_VEXLORN;
    }
  }
  OSUnlockMutex(&w->mutex);
  raise(w);
  if (built != 0) OSSignalCond(&w->cond);
  return built;
}

// Returns 1 when the channel is free, also when it has no worker yet, and 0 while a request is
// pending or for a bad channel.
s32 tbxCommIsBusy(s32 channel) {
  if (!channel_ok(channel)) return 0;
  TbxCommWork* w = s_work[channel];
  if (w == nullptr) return 1;
  OSLockMutex(&w->mutex);
  const bool idle = w->request == 0;
  OSUnlockMutex(&w->mutex);
  raise(w);
  return idle ? 1 : 0;
}

// A bad channel gives the bare failure bit with no request code; a channel without a worker gives
// 0.
u32 tbxCommGetStatus(s32 channel) {
  if (!channel_ok(channel)) return TBX_STATUS_FAILED;
  return s_work[channel] != nullptr ? read_status(s_work[channel]) : 0;
}

u32 tbxCommWait(s32 channel) {
  if (!channel_ok(channel)) return TBX_STATUS_FAILED;
  return s_work[channel] != nullptr ? wait_idle(s_work[channel]) : 0;
}

u32 fn_80093574(s32 channel) { return tbxCommWait(channel); }
u32 fn_80093610(s32 channel) { return tbxCommGetStatus(channel); }

s32 tbxCommEnd(s32 channel) {
  if (!channel_ok(channel)) return 0;
  TbxCommWork* w = s_work[channel];
  if (w == nullptr) return 1;
  // The cancel comes first so that a running request can give up instead of holding the wait
  // below.
  tbxLinkSetCancel(channel, 1);
  wait_idle(w);
  OSLockMutex(&w->mutex);
  w->request = TBX_REQ_END;
  w->status = TBX_STATUS_QUEUED | TBX_REQ_END;
  OSUnlockMutex(&w->mutex);
  raise(w);
  OSSignalCond(&w->cond);
  // The record holds the thread and its stack, so it is freed only after the join, and after the
  // poll hook that carries the thread's address is removed.
  OSJoinThread(&w->thread, nullptr);
  tbxLinkSetPollHook(channel, 0, nullptr);
  // Cleared again, or the channel's next worker would start out cancelled.
  tbxLinkSetCancel(channel, 0);
  const u16 handle = KXmemGetHandleByPtr(w);
  if (handle == 0) KPL_Assert("tbx_comm", __LINE__, "handle");
  fn_800E24B0(handle);
  KXmemFree(handle);
  s_work[channel] = nullptr;
  return 1;
}

void tbxCommYield(s32, u64 thread) {
  OSThread* self = OSGetCurrentThread();
  // With a thread address given, only that thread gives way; 0 lets whichever thread is polling do
  // so.
  if (thread != 0 && reinterpret_cast<OSThread*>(uintptr_t(thread)) != self) return;
  OSSetThreadPriority(self, kWaiting);
  OSYieldThread();
}

}  // extern "C"
