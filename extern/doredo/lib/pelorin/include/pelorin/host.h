// The console SDK's host: what the SDK cannot do by itself and the program it runs in
// gives it. The SDK keeps the game's names, arguments and results; the host keeps the
// state behind them: the scheduler of console threads, the mutexes, conditions and
// message queues on it, the time base and alarms, the video interface's retrace clock
// and window, and two diagnostics. The SDK never includes the host's headers; the host
// fills one table and registers it at start-up, before the game's first SDK call.
//
// Without a table, or with a member left null, the diagnostics do nothing and every
// other call that needs the host stops the program with a line naming the call and
// saying that no host serves it.
#ifndef PELORIN_HOST_H
#define PELORIN_HOST_H

#include "pelorin/os_alarm.h"
#include "pelorin/os_message.h"
#include "pelorin/os_mutex.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PelorinHost {
  // ---- Threads: OSCreateThread and the rest, one member per call --------------------
  BOOL (*thread_create)(OSThread* thread, OSThreadStartFunction func, void* param, OSPriority priority, u16 attr);
  s32 (*thread_resume)(OSThread* thread);
  s32 (*thread_suspend)(OSThread* thread);
  // OSSleepThread sleeps the running thread on the queue's address.
  int (*thread_sleep_on)(const void* key);
  // OSWakeupThread: every thread sleeping on the queue becomes ready.
  void (*thread_wakeup)(OSThreadQueue* queue);
  void (*thread_yield)(void);
  OSThread* (*thread_current)(void);
  void (*thread_exit)(void* val);
  void (*thread_cancel)(OSThread* thread);
  BOOL (*thread_join)(OSThread* thread, void** val);
  void (*thread_detach)(OSThread* thread);
  BOOL (*thread_is_suspended)(OSThread* thread);
  BOOL (*thread_is_terminated)(OSThread* thread);
  BOOL (*thread_set_priority)(OSThread* thread, OSPriority priority);
  OSPriority (*thread_get_priority)(OSThread* thread);
  s32 (*scheduler_disable)(void);
  s32 (*scheduler_enable)(void);
  OSThread* (*idle_set)(OSIdleFunction func, void* param);
  OSThread* (*idle_get)(void);

  // ---- Mutexes, conditions and message queues ----------------------------------------
  void (*mutex_init)(OSMutex* mutex);
  void (*mutex_lock)(OSMutex* mutex);
  BOOL (*mutex_try_lock)(OSMutex* mutex);
  void (*mutex_unlock)(OSMutex* mutex);
  void (*cond_wait)(OSCond* cond, OSMutex* mutex);
  void (*cond_signal)(OSCond* cond);
  void (*queue_init)(OSMessageQueue* mq, s32 count);
  // OSSendMessage (jam FALSE) and OSJamMessage (jam TRUE).
  BOOL (*queue_send)(OSMessageQueue* mq, OSMessage msg, s32 flags, BOOL jam);
  BOOL (*queue_receive)(OSMessageQueue* mq, OSMessage* msg, s32 flags);

  // ---- Time base and alarms -------------------------------------------------------------
  OSTime (*time_get)(void);
  OSTime (*time_system)(void);
  OSTime (*time_native)(void);
  void (*time_set_source)(DoredoTimeSource source);
  void (*time_init_clock)(void);
  void (*time_to_calendar)(OSTime ticks, OSCalendarTime* td);
  OSTime (*time_from_calendar)(const OSCalendarTime* td);
  // Arms the alarm at `fire` (unlinking it first if armed); the SDK works out `fire`.
  void (*alarm_arm)(OSAlarm* alarm, OSTime fire, OSTime period, OSTime start, OSAlarmHandler handler);
  void (*alarm_cancel)(OSAlarm* alarm);
  void (*alarm_cancel_tag)(u32 tag);
  BOOL (*alarm_check)(void);

  // ---- Video interface ----------------------------------------------------------------------
  void (*vi_configure)(const GXRenderModeObj* rm);
  // The whole frame end and retrace wait of VIWaitForRetrace.
  void (*vi_wait_for_retrace)(void);
  void (*vi_set_next_frame_buffer)(void* fb);
  void* (*vi_next_frame_buffer)(void);
  void* (*vi_current_frame_buffer)(void);
  u32 (*vi_retrace_count)(void);
  void (*vi_set_black)(BOOL black);
  // Each setter gives back the previous callback.
  VIRetraceCallback (*vi_set_pre_retrace_callback)(VIRetraceCallback callback);
  VIRetraceCallback (*vi_set_post_retrace_callback)(VIRetraceCallback callback);
  PADSamplingCallback (*vi_set_sampling_callback)(PADSamplingCallback callback);

  // ---- The window -------------------------------------------------------------------------
  void (*window_set_title)(const char* title);
  void (*window_set_fullscreen)(BOOL fullscreen);
  BOOL (*window_get_fullscreen)(void);
  void (*window_set_size)(u32 width, u32 height);
  void (*window_set_position)(u32 x, u32 y);
  void (*window_center)(void);
  void (*window_set_frame_buffer_scale)(float scale);

  // ---- Diagnostics (null: nothing) -----------------------------------------------------------
  // Prints the call stack under a title line: the pointer check stops the program after it.
  void (*print_stack)(const char* title);
  // Writes the log's clean-exit line before the SDK ends the program on the game's reset.
  void (*exit_clean)(const char* reason);
} PelorinHost;

// Registers the host (null removes it). The table stays the caller's and must outlive
// its registration.
void pelorin_set_host(const PelorinHost* host);
// The registered host, or null.
const PelorinHost* pelorin_host(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_HOST_H
