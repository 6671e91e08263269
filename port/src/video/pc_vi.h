// The video interface and the retrace clock.
//
// VIWaitForRetrace (pelorin/vi.h) ends the game frame, runs the port's per-frame hooks,
// polls the window and sleeps the calling console thread until the next retrace. The
// scheduler runs the retrace interrupt at an interrupt point whenever one is due. The
// SDK's VI and window calls reach the pc_vi_* calls below through its host table
// (pc_pelorin_host.h).
//
// Two clocks decide when a retrace is due. The real clock: every period of host time.
// The replay clock (VASK_VIRTUAL_CLOCK and friends): only when the game has nothing
// left to do in the current retrace, so a run repeats exactly on any machine; it is
// paced down to real time unless VASK_REPLAY_SPEED is "max".
#pragma once

#include <stdint.h>

#include "doredo/doredo.h"
#include "pc_os_time.h"
#include "pelorin/os_thread.h"
#include "pelorin/types.h"
#include "pelorin/vi.h"
#include "vask/bridge/video.h"

#ifdef __cplusplus
extern "C" {
#endif

// Replay retrace causes.
#define PC_VI_CAUSE_IDLE_LOOP 1
#define PC_VI_CAUSE_NOTHING_RUNNABLE 2
#define PC_VI_CAUSE_SPIN 3
#define PC_VI_CAUSE_TIMER 4
#define PC_VI_CAUSE_OTHER 5

// Console ticks per retrace under the replay clock (1/59.94 s at 40.5 MHz): the time
// base's own figure.
#define PC_VI_TICKS_PER_RETRACE ((u32)PC_OS_TICKS_PER_RETRACE)

// ---- Counters shared with the rest of the port -------------------------------------------

// The game frame (pc_vi_heartbeat) is in vask/bridge/video.h.
// Counts the game frames and keeps counting while something holds the game with the
// window alive (the hang watchdog watches it).
extern volatile uint32_t pc_vi_alive;
// The per-frame hook (pc_vi_frame_hook) is in vask/bridge/video.h.
// Set by the movie player when it has drawn a movie frame.
extern volatile int pc_vi_movie_drew;
// The console thread last seen waiting in VIWaitForRetrace, and whether it waits now.
extern OSThread* pc_vi_frame_thread;
extern volatile int pc_vi_in_retrace_wait;

// ---- Frames ---------------------------------------------------------------------------------

void pc_vi_begin(void);
void pc_vi_close_first_frame(void);
// pc_vi_display_copy is in vask/bridge/video.h.
void pc_vi_set_close_ends_program(int on);
int pc_vi_exit_requested(void);
// The whole frame end and retrace wait of VIWaitForRetrace.
void pc_vi_wait_for_retrace(void);
// Frames ended (presented) so far.
u32 pc_vi_presented(void);

// ---- The retrace clock --------------------------------------------------------------------

void pc_vi_set_speed_percent(u32 percent);  // kept within 10..1000
u32 pc_vi_speed_percent(void);
void pc_vi_set_enhancement_speed(u32 percent);  // kept within 100..500
u32 pc_vi_enhancement_speed(void);
u64 pc_vi_retrace_period_ns(void);
double pc_vi_fields_per_second(void);
u64 pc_vi_retrace_due_ns(void);
// Replay clock: the pending cause (0 if none). Real clock: whether the due time is here.
u32 pc_vi_retrace_due_now(void);
double pc_vi_retrace_clock(void);
u32 pc_vi_retrace_count(void);
// Whether the replay clock is on; decided at the first call.
int pc_vi_virtual_clock(void);
void pc_vi_request_retrace_for(int cause);
int pc_vi_request_retrace(void);
void pc_vi_retrace_interrupt(void);
void pc_vi_sleep_until_retrace(u32 count);
void pc_vi_pace_real_time(void);
s64 pc_vi_clock_epoch(void);
void pc_vi_set_retrace_hook(void (*hook)(void));
// What OSGetTime reads while the replay clock is on.
u64 pc_vi_replay_time(void);
int pc_vi_midframe_log_active(void);

// The game's retrace and controller sampling callbacks; each setter gives the previous.
typedef void (*PcViRetraceCallback)(u32 retrace_count);
typedef void (*PcViSamplingCallback)(void);
PcViRetraceCallback pc_vi_set_pre_retrace_callback(PcViRetraceCallback cb);
PcViRetraceCallback pc_vi_set_post_retrace_callback(PcViRetraceCallback cb);
PcViSamplingCallback pc_vi_set_sampling_callback(PcViSamplingCallback cb);

// Frame buffers as the game names them.
void pc_vi_set_next_frame_buffer(void* fb);
void* pc_vi_next_frame_buffer(void);
void* pc_vi_current_frame_buffer(void);
void pc_vi_set_black(BOOL black);

// The game's render mode and the frame-buffer size it gives (640 x 480 without one).
void pc_vi_configure(const GXRenderModeObj* rm);
void pc_vi_frame_buffer_size(u32* width, u32* height);

// The platform layer's frame (pc_vi_platform.cpp): begin (1 when a frame is open),
// end, and the window's events of this frame. While the game is held, overlay frames
// show the last picture with only the overlays drawn anew: begin one, and present it (1
// when it was presented).
int pc_vi_platform_begin_frame(void);
void pc_vi_platform_end_frame(void);
void pc_vi_platform_begin_overlay_frame(void);
int pc_vi_platform_present_overlay_frame(void);
const DoredoEvent* pc_vi_platform_events(void);

// The window layer's calls behind the frame end and the console SDK's window calls.
void pc_vi_window_event(const DoredoEvent* event);
void pc_vi_window_frame_step(void);
void pc_vi_window_request_frame_buffer_resize(u32 width, u32 height);
void pc_vi_window_set_title(const char* title);
void pc_vi_window_set_fullscreen(BOOL fullscreen);
BOOL pc_vi_window_get_fullscreen(void);
void pc_vi_window_set_size(u32 width, u32 height);
void pc_vi_window_set_position(u32 x, u32 y);
void pc_vi_window_center(void);
void pc_vi_window_set_frame_buffer_scale(float scale);

// ---- Tests ----------------------------------------------------------------------------------

// The host clock and the precise delay the clock paces with (null: the platform's).
void pc_vi_set_host_clock(u64 (*now_ns)(void), void (*sleep_ns)(u64 ns));
// Forgets every state, the clock choice and the environment read once.
void pc_vi_reset(void);

#ifdef __cplusplus
}  // extern "C"

#include <optional>

namespace doredo::vi {
// The game's last configured render mode.
extern std::optional<GXRenderModeObj> g_renderMode;
}  // namespace doredo::vi
#endif
