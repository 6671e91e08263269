// PLACEHOLDERS for what the scheduler and the interrupt lock call of subsystems that are
// not built yet: the video interface's retrace clock and the crash handler's stack
// print. Each is weak, so the real one replaces it as soon as it is linked; the issue
// that builds the real subsystem deletes its stand-ins from this file. None of them is a
// finished part of the program.
#include <execinfo.h>
#include <stdio.h>

#include <SDL3/SDL_timer.h>

#include "pc_os_thread.h"

#define PC_PLACEHOLDER __attribute__((weak))

namespace {

// Placeholder state of the retrace clock: the real clock only, at 100 % speed.
constexpr u64 kPeriodNs = 16683333;
u32 s_retraces = 0;
u64 s_next_field_ns = 0;

}  // namespace

extern "C" {

// Placeholder for the video interface: the game frame thread and its retrace wait, as
// the mid-frame log reads them.
PC_PLACEHOLDER OSThread* pc_vi_frame_thread = nullptr;
PC_PLACEHOLDER volatile int pc_vi_in_retrace_wait = 0;

// Placeholder for the video interface: the mid-frame log is never on.
PC_PLACEHOLDER int pc_vi_midframe_log_active(void) { return 0; }

// Placeholder for the retrace clock: the replay clock is never chosen (pc_vi_virtual_clock
// itself stands in pc_placeholders.cpp), so no replay retrace is ever requested.
PC_PLACEHOLDER void pc_vi_request_retrace_for(int) {}

// Placeholder for the retrace clock: retraces are due every period of host time.
PC_PLACEHOLDER u64 pc_vi_retrace_due_ns(void) {
  if (s_next_field_ns == 0) s_next_field_ns = SDL_GetTicksNS() + kPeriodNs;
  return s_next_field_ns;
}

PC_PLACEHOLDER u32 pc_vi_retrace_due_now(void) { return SDL_GetTicksNS() >= pc_vi_retrace_due_ns() ? 1 : 0; }

PC_PLACEHOLDER u32 VIGetRetraceCount(void) { return s_retraces; }

// Placeholder for the retrace interrupt: counts the retrace, moves the due time on (never
// more than four periods behind) and wakes the threads that wait for a retrace. No
// callbacks, no alarms.
PC_PLACEHOLDER void pc_vi_retrace_interrupt(void) {
  const u64 now = SDL_GetTicksNS();
  if (s_next_field_ns == 0) s_next_field_ns = now + kPeriodNs;
  ++s_retraces;
  s_next_field_ns = s_next_field_ns + 4 * kPeriodNs < now ? now + kPeriodNs : s_next_field_ns + kPeriodNs;
  pc_os_thread_wakeup(&s_retraces);
}

// Placeholder for the crash handler's stack print.
PC_PLACEHOLDER void pc_crash_print_stack(const char* title) {
  fprintf(stderr, "\n[pc_crash] %s\n", title);
  void* frames[33];
  const int n = backtrace(frames, 33);
  backtrace_symbols_fd(frames, n, fileno(stderr));
  fflush(stderr);
}

}  // extern "C"
