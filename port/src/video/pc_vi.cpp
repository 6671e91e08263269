/*
 * Drives the game's frame loop from a counted retrace. The game thread ends its frame, runs the
 * hooks and sleeps on a key, and the retrace interrupt raises the count, runs the callbacks and
 * wakes it. When that interrupt is due comes either from host time or from a cause requested by
 * the replay side. An open picture ends at a retrace until the game makes its first display copy,
 * and mostly at the copies from then on. One State object holds nearly everything, and the clock
 * choice and environment are settled at first use and kept until pc_vi_reset.
 */
#include "pc_vi.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <atomic>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_timer.h>

#include "doredo/doredo.h"
#include "pc_crash.h"
#include "pc_debug.h"
#include "pc_disc_timing.h"
#include "pc_drawdone.h"
#include "pc_log.h"
#include "pc_overlay.h"
#include "pc_os_thread.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_smooth.h"
#include "pc_textures.h"
#include "pc_vi_steps.h"
#include "pelorin/gx_doredo.h"
#include "pelorin/gx_pixel.h"
#include "pelorin/os_interrupt.h"

namespace doredo::vi {
std::optional<GXRenderModeObj> g_renderMode;
}  // namespace doredo::vi

extern "C" {
volatile uint32_t pc_vi_heartbeat = 0;
volatile uint32_t pc_vi_alive = 0;
void (*pc_vi_frame_hook)(unsigned) = nullptr;
void (*pc_vi_mapobj_tick)(u32) = nullptr;
volatile int pc_vi_movie_drew = 0;
OSThread* pc_vi_frame_thread = nullptr;
volatile int pc_vi_in_retrace_wait = 0;
}

namespace {

// Nanoseconds per retrace times 10000, since period_ns divides by two percentages. 100 and 100
// give 16683333 ns, 200 and 100 give 8341666 ns.
constexpr u64 kPeriodNumerator = 166833330000ull;
constexpr u32 kCopyStaleFrames = 32;
constexpr u32 kTimerReadStep = 8;
// A retrace that sees a new game frame sets the count to 0, the next 29 with the same frame are
// let pass, and the 30th starts looking for a close request.
constexpr u32 kStuckRetracesBeforeClose = 29;
constexpr u64 kEpoch2026 = 0x76103D39C33000ull;
constexpr s64 kTicksPerSecond = 40500000;
constexpr s64 kSecondsFrom1970To2000 = 946684800;

// end_frame treats every reason alike and only hands it on to pc_vi_end_frame_steps.
enum FrameEndReason { END_COPY = 0, END_RETRACE = 1, END_MOVIE = 2, END_OVERLAY = 4 };

// Indexed by the PC_VI_CAUSE_ values. Slot 0 stands for a retrace whose cause is outside 1 to 5.
const char* const kCauseNames[] = {"?", "idle loop", "nothing runnable", "spin", "timer", "other"};

u64 platform_now() { return SDL_GetTicksNS(); }
void platform_sleep(u64 ns) { SDL_DelayPrecise(ns); }

struct State {
  u64 (*now)() = platform_now;
  void (*sleep)(u64) = platform_sleep;

  u32 retraces = 0;
  // 0 means no due time has been set yet; due_ns then starts one full period from now.
  u64 next_field_ns = 0;
  u32 speed_percent = 100;
  u32 enh_speed_percent = 100;
  // -1 is undecided, 0 the real clock and 1 the replay clock.
  int virt = -1;
  bool virtual_max_speed = false;
  // The pending replay cause, 0 for none. The first request wins and the retrace interrupt clears
  // it.
  int virtual_request = 0;
  s64 vtime_epoch = 0;
  // The retrace in which vtime_offset was last set to 0. The flag beside it is needed because 0 is
  // also a valid retrace number.
  u32 vtime_field = 0;
  bool vtime_field_set = false;
  u32 vtime_offset = 0;
  int timer_logs = 0;
  u32 vcause[5] = {};

  bool started = false;
  bool in_frame = false;
  bool frame_pending = false;
  void* next_fb = nullptr;
  void* current_fb = nullptr;
  // Goes true at the first display copy and stays so until a reset, which changes how
  // end_frame_at_retrace decides.
  bool copy_ends_frame = false;
  u32 frames_without_copy = 0;
  u32 copies_this_frame = 0;
  u32 presented = 0;
  u32 paused_presents = 0;
  BOOL black = FALSE;
  volatile int exit_requested = 0;
  bool close_ends_program = false;

  PcViRetraceCallback pre = nullptr;
  PcViRetraceCallback post = nullptr;
  PcViSamplingCallback pad_sampling = nullptr;
  void (*port_hook)() = nullptr;

  u32 stuck_frame = 0;
  u32 stuck_retraces = 0;

  // The frame-time log.
  u64 entry_ns = 0;
  u64 return_ns = 0;  // 0: no frame has returned yet
  u32 return_retraces = 0;
  u32 disc_started = 0, disc_bytes = 0, disc_completed = 0;
  u32 slow_lines = 0;

  // The environment, read once.
  bool env_read = false;
  u32 real_from = 0;
  u32 stuck_at = 0;
  bool frame_log = false;
  bool draws_blocking = true;
  bool midframe = false;
  u32 midframe_first = 0, midframe_last = 0;
  bool frame_times = false;
  u32 frame_times_first = 0, frame_times_last = 0;
};

State s;
// The last replay time handed out; other OS threads read the time base too.
std::atomic<u64> s_vtime_last{0};
// The address retrace waiters sleep on.
int s_retrace_key;

// A variable that is set but empty counts as not set.
bool env_set(const char* name) {
  const char* v = getenv(name);
  return v != nullptr && v[0] != '\0';
}

// Both numbers are needed: "100-200" fills the range, while "100" alone returns false and leaves
// the outputs untouched.
bool read_range(const char* name, u32* first, u32* last) {
  const char* v = getenv(name);
  unsigned a = 0, b = 0;
  if (v == nullptr || sscanf(v, "%u-%u", &a, &b) != 2) return false;
  *first = a;
  *last = b;
  return true;
}

void read_env() {
  if (s.env_read) return;
  s.env_read = true;
  if (const char* v = getenv("VASK_REPLAY_REAL_FROM")) s.real_from = static_cast<u32>(strtoul(v, nullptr, 10));
  if (const char* v = getenv("VASK_TEST_STUCK_AT")) s.stuck_at = static_cast<u32>(strtoul(v, nullptr, 10));
  s.frame_log = getenv("VASK_FRAME_LOG") != nullptr;
  const char* blocking = getenv("VASK_DRAWS_BLOCKING");
  // Blocking stays on unless the value is exactly "0"; an empty value or "no" keeps it on.
  s.draws_blocking = !(blocking != nullptr && strcmp(blocking, "0") == 0);
  if (!s.draws_blocking)
    fputs("[vi] draws whose pipeline isn't built yet are skipped (VASK_DRAWS_BLOCKING=0)\n", stderr);
  s.midframe = read_range("VASK_VI_MIDFRAME", &s.midframe_first, &s.midframe_last);
  s.frame_times = read_range("VASK_FRAME_TIMES", &s.frame_times_first, &s.frame_times_last);
  if (s.frame_times) {
    fprintf(stderr,
            "[frametime] frames %u-%u: frame, work ms, wait ms, retraces since the last frame, display copies (0 = "
            "no new picture), disc reads started (bytes) / completed\n",
            s.frame_times_first, s.frame_times_last);
  }
}

constexpr u64 kSlowFrameNs = 25000000;
constexpr u32 kMaxSlowLines = 500;

// The disc timing bumps these on the disc worker thread too.
u32 disc_counter(uint32_t& counter) { return std::atomic_ref<uint32_t>(counter).load(std::memory_order_relaxed); }

// Splits a frame into work, from the last return to this entry, and wait, from entry to now. With
// a return at 100 ms, entry at 112 ms and now at 116 ms, that is 12 ms of work and 4 ms of wait.
// The first call has no earlier return, so it only stores the starting values.
void frame_times_second_half(u32 frame) {
  const u64 now = s.now();
  const u32 started = disc_counter(pc_dvd_reads_started);
  const u32 bytes = disc_counter(pc_dvd_bytes_started);
  const u32 completed = disc_counter(pc_dvd_completions);
  if (s.return_ns != 0) {
    const u64 work = s.entry_ns - s.return_ns;
    const u32 d_started = started - s.disc_started, d_bytes = bytes - s.disc_bytes;
    const u32 d_completed = completed - s.disc_completed;
    if (work > kSlowFrameNs && s.slow_lines < kMaxSlowLines) {
      ++s.slow_lines;
      fprintf(stderr, "[slowframe] game frame %u: work %.1f ms, disc reads started %u (%u B), completed %u%s\n", frame,
              static_cast<double>(work) / 1e6, d_started, d_bytes, d_completed,
              s.slow_lines == kMaxSlowLines ? " (the last [slowframe] line this run)" : "");
    }
    if (pc_vi_frame_times_active()) {
      fprintf(stderr, "[frametime] %u work %.2f wait %.2f retraces %u copies %d disc %u (%u B) / %u\n", frame,
              static_cast<double>(work) / 1e6, static_cast<double>(now - s.entry_ns) / 1e6,
              s.retraces - s.return_retraces, static_cast<int>(s.copies_this_frame), d_started, d_bytes, d_completed);
    }
  }
  s.return_ns = now;
  s.return_retraces = s.retraces;
  s.disc_started = started;
  s.disc_bytes = bytes;
  s.disc_completed = completed;
  s.copies_this_frame = 0;
}

u32 game_frame() { return pc_vi_heartbeat; }

// The setters keep the two factors at or above 10 and 100, so the divisor is at least 1000 and the
// longest period is 166833330 ns.
u64 period_ns() {
  return kPeriodNumerator / (static_cast<u64>(s.speed_percent) * static_cast<u64>(s.enh_speed_percent));
}

// The time base counts UTC; the calendar conversion adds the local offset once. Adding
// it here too would shift every clock the game shows by that offset.
s64 live_epoch() {
  // If the host can't tell the time, the epoch falls back to 0, the start of 2000 in console
  // ticks.
  const time_t now = time(nullptr);
  if (now == static_cast<time_t>(-1)) return 0;
  return (static_cast<s64>(now) - kSecondsFrom1970To2000) * kTicksPerSecond;
}

// Settles the clock once, the first match winning: an explicit VASK_VIRTUAL_CLOCK, then any replay
// variable, then a minimized window (real clock), then the portable layout with a game folder
// (replay clock, live play). Anything else runs on the real clock.
void decide_clock() {
  if (s.virt >= 0) return;
  const char* replay_speed = getenv("VASK_REPLAY_SPEED");
  s.virtual_max_speed = replay_speed != nullptr && strcmp(replay_speed, "max") == 0;
  bool live = false;
  if (env_set("VASK_VIRTUAL_CLOCK")) {
    s.virt = strtol(getenv("VASK_VIRTUAL_CLOCK"), nullptr, 0) != 0 ? 1 : 0;
  } else if (getenv("VASK_DVD_TRACE") || getenv("VASK_REPLAY_FRAMES") || getenv("VASK_PAD_SCRIPT")) {
    s.virt = 1;
  } else {
    const char* window = getenv("VASK_WINDOW");
    if (window != nullptr && strcmp(window, "minimized") == 0) {
      s.virt = 0;
    } else {
      live = pc_paths_is_portable() && pc_paths_game_folder_exists();
      s.virt = live ? 1 : 0;
    }
  }
  if (!s.virt) return;
  // An explicit epoch wins over live play's host time. Other replay runs get a fixed start, so the
  // time the game reads doesn't depend on the day of the run.
  if (env_set("VASK_VIRTUAL_EPOCH")) {
    s.vtime_epoch = static_cast<s64>(strtoll(getenv("VASK_VIRTUAL_EPOCH"), nullptr, 0));
  } else if (live) {
    s.vtime_epoch = live_epoch();
  } else {
    s.vtime_epoch = static_cast<s64>(kEpoch2026);
  }
  pc_vi_install_time_source(pc_vi_replay_time);
  fprintf(stderr,
          "[vi] replay clock: retraces follow the game's own progress, not the host's clock (%s%s; "
          "VASK_VIRTUAL_CLOCK=0 turns it off), start %lld\n",
          s.virtual_max_speed ? "as fast as the CPU allows" : "paced to real time; VASK_REPLAY_SPEED=max",
          live ? ", live play in the portable layout" : "", static_cast<long long>(s.vtime_epoch));
}

u64 due_ns() {
  if (s.next_field_ns == 0) s.next_field_ns = s.now() + period_ns();
  return s.next_field_ns;
}

void hand_over_to_real_time() {
  s.virtual_max_speed = false;
  // At full speed each retrace still moves the due time on by a period, so it runs far ahead of
  // the host: 1000 retraces done in 2 s leave it about 14.7 s away. Without a fresh start the
  // first paced retrace would sleep through all of that.
  s.next_field_ns = s.now() + period_ns();
  fprintf(stderr, "[vi] replay clock: paced to real time from game frame %u (the hand-over)\n", game_frame());
}

[[noreturn]] void end_program_on_close(const char* how) {
  fprintf(stderr, "[vi] the window was closed%s (game frame %u): ending the program\n", how, game_frame());
  fflush(stderr);
  pc_log_exit_clean("the game's window was closed");
  // No exit handlers run after this, so nothing else would flush the exit line.
  fflush(stdout);
  fflush(stderr);
  _Exit(0);
}

void apply_draw_blocking() {
  if (s.in_frame && s.draws_blocking) DoredoSetDrawsBlocking(true);
}

// Does nothing while a frame is open. If the platform can't open one, in_frame stays false and a
// later call tries again.
void begin_frame() {
  if (s.in_frame) return;
  s.in_frame = pc_vi_platform_begin_frame() != 0;
  apply_draw_blocking();
}

// Without an open frame nothing is ended or counted, so callers needn't check first. The steps run
// before the platform ends the frame.
void end_frame(int reason) {
  if (!s.in_frame) return;
  pc_vi_end_frame_steps(reason, s.retraces);
  pc_vi_platform_end_frame();
  pc_smooth_after_end_frame();
  // The start-up's marks end at the game's first picture, the one a player waits for.
  if (++s.presented == 1) pc_startup_mark("game: first frame shown");
  s.in_frame = false;
}

void poll_events() {
  // The list ends at a DOREDO_NONE entry, and a null pointer means there are no events.
  for (const DoredoEvent* e = pc_vi_platform_events(); e != nullptr && e->type != DOREDO_NONE; ++e) {
    if (e->type == DOREDO_EXIT) {
      s.exit_requested = 1;
      if (s.close_ends_program) end_program_on_close("");
    }
    pc_vi_window_event(e);
  }
  pc_vi_window_frame_step();
}

// The debug pause's picture while it holds the game: the last picture again, with the menu
// bar and the debug panel over it. Without the platform layer nothing is drawn and the
// picture still counts, as frames do.
void present_paused() {
  pc_vi_platform_begin_overlay_frame();
  pc_menu_bar_draw();
  pc_debug_ui_draw();
  if (pc_vi_platform_present_overlay_frame()) ++s.paused_presents;
}

// A movie frame or a long run without display copies ends frames at the retrace;
// otherwise the last picture stays on screen, as on the TV.
void end_frame_at_retrace() {
  if (s.copy_ends_frame) {
    // Each display copy sets this back to 0, so it counts the retrace ends since the last copy.
    // The first one does nothing more, which leaves a normal gap between copies alone.
    const u32 n = ++s.frames_without_copy;
    bool movie = false;
    // The exchange takes the flag and clears it in one step, so each movie frame ends at most one
    // picture and a flag set meanwhile on another thread isn't lost.
    if (n >= 2) movie = __atomic_exchange_n(&pc_vi_movie_drew, 0, __ATOMIC_ACQ_REL) != 0;
    if (n == 2) {
      fprintf(stderr, "[vi] no display copy for 2 frames (game frame %u): %s\n", game_frame(),
              movie ? "a movie frame: frames end at the retrace until the next copy"
                    : "the last picture stays (as on the TV) until the next copy");
    }
    if (s.in_frame) {
      if (movie) {
        end_frame(END_MOVIE);
      } else if (n >= kCopyStaleFrames) {
        if (n == kCopyStaleFrames) {
          fprintf(stderr,
                  "[vi] no display copy for %d frames (game frame %u): frames end at the retrace until the "
                  "next copy\n",
                  static_cast<int>(kCopyStaleFrames), game_frame());
        }
        end_frame(END_RETRACE);
      }
    }
  } else {
    end_frame(END_RETRACE);
  }
  s.frame_pending = false;
  // The next buffer becomes the current one even when the old picture was left on screen.
  s.current_fb = s.next_fb;
}

// Runs from the retrace interrupt, so a close request still works when the game thread no longer
// reaches poll_events.
void close_while_stuck() {
  if (!s.started || !s.close_ends_program) return;
  const u32 frame = game_frame();
  if (frame != s.stuck_frame) {
    s.stuck_frame = frame;
    s.stuck_retraces = 0;
    return;
  }
  if (++s.stuck_retraces <= kStuckRetracesBeforeClose) return;
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_PumpEvents();
  SDL_Event events[8];
  // Peeking leaves the events queued, so poll_events still gets them if the program goes on.
  const int quits = SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT);
  const int closes =
      SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_WINDOW_CLOSE_REQUESTED);
  if (quits > 0 || closes > 0) {
    s.exit_requested = 1;
    end_program_on_close(" while no game frame had ended for a while");
  }
}

}  // namespace

extern "C" {

// ---- The retrace clock ----------------------------------------------------------------------

void pc_vi_set_speed_percent(u32 percent) { s.speed_percent = percent < 10 ? 10 : percent > 1000 ? 1000 : percent; }
u32 pc_vi_speed_percent(void) { return s.speed_percent; }
void pc_vi_set_enhancement_speed(u32 percent) {
  s.enh_speed_percent = percent < 100 ? 100 : percent > 500 ? 500 : percent;
}
u32 pc_vi_enhancement_speed(void) { return s.enh_speed_percent; }
u64 pc_vi_retrace_period_ns(void) { return period_ns(); }
double pc_vi_fields_per_second(void) { return 1e9 / static_cast<double>(period_ns()); }
u64 pc_vi_retrace_due_ns(void) { return due_ns(); }

u32 pc_vi_retrace_due_now(void) {
  if (pc_vi_virtual_clock()) return static_cast<u32>(s.virtual_request);
  const u64 due = due_ns();
  return s.now() >= due ? 1 : 0;
}

double pc_vi_retrace_clock(void) {
  if (pc_vi_virtual_clock()) return static_cast<double>(s.retraces);
  const u64 due = due_ns();
  const u64 now = s.now();
  // The fraction stops at 0.999 so the clock can't reach the next whole number before the
  // interrupt raises the count. At count 100 with a quarter of a period left it gives 100.75; an
  // overdue retrace gives 100.999.
  double frac = 0.999;
  if (now < due) {
    frac = 1.0 - static_cast<double>(due - now) / static_cast<double>(period_ns());
    // A due time set under a longer period can lie more than one present period away, which would
    // make the fraction negative.
    if (frac < 0.0) frac = 0.0;
    if (frac > 0.999) frac = 0.999;
  }
  return static_cast<double>(s.retraces) + frac;
}

u32 pc_vi_retrace_count(void) { return s.retraces; }

int pc_vi_virtual_clock(void) {
  decide_clock();
  return s.virt;
}

void pc_vi_request_retrace_for(int cause) {
  if (s.virtual_request == 0) s.virtual_request = cause;
}

// Returns the cause that was already pending, so 0 tells the caller that this call made the
// request.
int pc_vi_request_retrace(void) {
  const int before = s.virtual_request;
  if (before == 0) s.virtual_request = PC_VI_CAUSE_OTHER;
  return before;
}

// Under the replay clock this first accounts for the cause and paces; then both clocks raise the
// count, set the next due time, run the callbacks and wake the sleepers.
void pc_vi_retrace_interrupt(void) {
  read_env();
  const u64 now = s.now();
  const bool replay = pc_vi_virtual_clock() != 0;
  if (replay) {
    const int cause = s.virtual_request;
    const int known = cause >= 1 && cause <= 5 ? cause : 0;
    // A retrace is mid-frame when the game thread isn't inside the wait of pc_vi_wait_for_retrace.
    if (pc_vi_midframe_log_active() && !pc_vi_in_retrace_wait) {
      fprintf(stderr, "[vi] mid-frame retrace %u in game frame %u: %s\n", s.retraces + 1, game_frame(),
              kCauseNames[known]);
      pc_crash_print_stack("VASK_VI_MIDFRAME: the thread running at the retrace");
    }
    // Causes 1 to 5 map to slots 0 to 4, so a timer cause (4) counts in slot 3 and an unknown one
    // joins "other" in slot 4.
    ++s.vcause[(known == 0 ? PC_VI_CAUSE_OTHER : known) - 1];
    if ((s.retraces + 1) % 3600 == 0) {
      fprintf(stderr,
              "[vi] replay clock: last 3600 retraces (to game frame %u): idle loop %u, nothing runnable %u, spin "
              "%u, timer %u, other %u\n",
              game_frame(), s.vcause[0], s.vcause[1], s.vcause[2], s.vcause[3], s.vcause[4]);
      memset(s.vcause, 0, sizeof s.vcause);
    }
    // Cleared before the callbacks run, so a request made by one of them stands for the next
    // retrace.
    s.virtual_request = 0;
    if (!s.virtual_max_speed) {
      const u64 due = due_ns();
      // The time is read again after each sleep, so one that returns early is followed by another
      // for the rest.
      for (u64 t = s.now(); t < due; t = s.now()) s.sleep(due - t);
    }
  } else if (s.next_field_ns == 0) {
    s.next_field_ns = now + period_ns();
  }

  ++s.retraces;
  const u64 period = period_ns();
  // A retrace up to four periods late keeps the schedule, so the missed ones follow quickly;
  // beyond that they are dropped. With a 16.7 ms period and a due time of 100 ms, running at 150
  // ms gives 116.7 ms, but running at 200 ms gives 216.7 ms.
  s.next_field_ns = s.next_field_ns + 4 * period < now ? now + period : s.next_field_ns + period;

  if (replay) pc_vi_draw_done_retrace_step();
  if (s.pre != nullptr) s.pre(s.retraces);
  if (s.pad_sampling != nullptr) s.pad_sampling();
  pc_os_run_alarms();
  if (s.post != nullptr) s.post(s.retraces);
  if (s.port_hook != nullptr) s.port_hook();
  close_while_stuck();
  // The wake-up comes last, so a woken thread finds the new count and the callbacks' and alarms'
  // work done.
  pc_os_thread_wakeup(&s_retrace_key);
}

void pc_vi_sleep_until_retrace(u32 count) {
  const BOOL level = OSDisableInterrupts();
  // The signed difference keeps this right when the counter wraps: target 2 seen from 0xFFFFFFFE
  // is 4 retraces away. A target already reached returns at once.
  while (static_cast<s32>(count - s.retraces) > 0) {
    if (!pc_os_thread_sleep_on(&s_retrace_key)) break;
  }
  OSRestoreInterrupts(level);
}

void pc_vi_pace_real_time(void) {
  if (pc_vi_virtual_clock() && s.virtual_max_speed) hand_over_to_real_time();
}

s64 pc_vi_clock_epoch(void) { return s.vtime_epoch; }

void pc_vi_set_retrace_hook(void (*hook)(void)) { s.port_hook = hook; }

// The time is the retrace count in ticks plus the epoch and a small offset. The game thread's
// first read in a retrace sets the offset to 0 and each later one adds 8 ticks, so a loop that
// polls the time sees it move. Reads from other threads leave the offset alone.
u64 pc_vi_replay_time(void) {
  if (pc_os_on_game_thread()) {
    if (!s.vtime_field_set || s.vtime_field != s.retraces) {
      s.vtime_field = s.retraces;
      s.vtime_field_set = true;
      s.vtime_offset = 0;
    } else {
      s.vtime_offset += kTimerReadStep;
      // Once the reads add up to a whole retrace, roughly 84,000 of them, a retrace is requested;
      // otherwise a loop waiting on the time alone could spin with no retrace coming.
      if (s.vtime_offset > PC_VI_TICKS_PER_RETRACE - 1 && s.virtual_request == 0) {
        pc_vi_request_retrace_for(PC_VI_CAUSE_TIMER);
        if (s.timer_logs < 2) {
          ++s.timer_logs;
          fprintf(stderr, "[vi] replay clock: a field's worth of timer reads at game frame %u\n", game_frame());
          pc_crash_print_stack("replay clock: timer reads");
        }
      }
    }
  }
  const u64 t =
      static_cast<u64>(s.retraces) * PC_VI_TICKS_PER_RETRACE + static_cast<u64>(s.vtime_epoch) + s.vtime_offset;
  u64 last = s_vtime_last.load(std::memory_order_relaxed);
  for (;;) {
    // Every read gives a larger value than the one before, across threads too: with 1000 handed
    // out last, a computed 1000 or 990 becomes 1001. A last value of 0 means none was handed out
    // yet.
    const u64 result = last != 0 && t <= last ? last + 1 : t;
    // A failed exchange reloads last, so the next round works from the value another thread just
    // stored.
    if (s_vtime_last.compare_exchange_weak(last, result, std::memory_order_relaxed)) return result;
  }
}

int pc_vi_frame_times_active(void) {
  read_env();
  const u32 f = game_frame();
  return s.frame_times && f >= s.frame_times_first && f <= s.frame_times_last;
}

int pc_vi_midframe_log_active(void) {
  read_env();
  const u32 f = game_frame();
  return s.midframe && f >= s.midframe_first && f <= s.midframe_last;
}

PcViRetraceCallback pc_vi_set_pre_retrace_callback(PcViRetraceCallback cb) {
  // Interrupts are off so that the retrace interrupt can't come between reading the old callback
  // and storing the new one.
  const BOOL level = OSDisableInterrupts();
  const PcViRetraceCallback old = s.pre;
  s.pre = cb;
  OSRestoreInterrupts(level);
  return old;
}

PcViRetraceCallback pc_vi_set_post_retrace_callback(PcViRetraceCallback cb) {
  const BOOL level = OSDisableInterrupts();
  const PcViRetraceCallback old = s.post;
  s.post = cb;
  OSRestoreInterrupts(level);
  return old;
}

PcViSamplingCallback pc_vi_set_sampling_callback(PcViSamplingCallback cb) {
  const BOOL level = OSDisableInterrupts();
  const PcViSamplingCallback old = s.pad_sampling;
  s.pad_sampling = cb;
  OSRestoreInterrupts(level);
  return old;
}

// ---- Frames ---------------------------------------------------------------------------------

void pc_vi_set_next_frame_buffer(void* fb) {
  s.next_fb = fb;
  // Only a pending buffer makes the next pc_vi_wait_for_retrace consider ending the picture at the
  // retrace.
  s.frame_pending = true;
}
void* pc_vi_next_frame_buffer(void) { return s.next_fb; }
void* pc_vi_current_frame_buffer(void) { return s.current_fb; }
void pc_vi_set_black(BOOL black) { s.black = black; }
u32 pc_vi_presented(void) { return s.presented; }

void pc_vi_begin(void) {
  read_env();
  s.started = true;
  begin_frame();
}

// Goes round end_frame on purpose of the count: neither the end steps run nor does presented rise,
// so this frame isn't taken for the game's first picture.
void pc_vi_close_first_frame(void) {
  if (!s.in_frame) return;
  pc_vi_platform_end_frame();
  s.in_frame = false;
}

void pc_vi_set_close_ends_program(int on) { s.close_ends_program = on != 0; }
int pc_vi_exit_requested(void) { return s.exit_requested; }

void pc_vi_display_copy(void) {
  if (!s.started) return;
  ++s.copies_this_frame;
  s.copy_ends_frame = true;
  s.frames_without_copy = 0;
  end_frame(END_COPY);
  // The Settings overlay holds the game here, inside its display copy. pc_vi_heartbeat stands
  // still while pc_vi_alive keeps rising, and a requested exit also ends the hold.
  if (pc_settings_overlay_wants_pause()) {
    if (pc_debug_audio_pause != nullptr) pc_debug_audio_pause(1);
    pc_smooth_hold(1, "the Settings overlay's pause");
    while (pc_settings_overlay_wants_pause() && !s.exit_requested) {
      pc_vi_alive = pc_vi_alive + 1;
      pc_health_frame();
      poll_events();
      if (pc_vi_platform_begin_frame()) {
        // end_frame ignores a frame that isn't marked open, so each pass marks the one it has just
        // begun.
        s.in_frame = true;
        end_frame(END_OVERLAY);
      }
      s.sleep(16000000);
    }
    pc_smooth_hold(0, "the Settings overlay's pause");
    if (pc_debug_audio_pause != nullptr) pc_debug_audio_pause(0);
  }
  begin_frame();
}

void pc_vi_wait_for_retrace(void) {
  read_env();
  s.entry_ns = s.now();
  // The tick gets the number of the frame being finished; the hooks below get the raised one.
  if (pc_vi_mapobj_tick != nullptr) pc_vi_mapobj_tick(pc_vi_heartbeat);
  const u32 frame = pc_vi_heartbeat + 1;
  pc_vi_heartbeat = frame;
  pc_vi_alive = pc_vi_alive + 1;

  pc_vi_hooks_before(frame);
  if (pc_vi_frame_hook != nullptr) pc_vi_frame_hook(frame);
  pc_vi_hooks_after(frame);

  if (s.real_from != 0 && frame == s.real_from && pc_vi_virtual_clock() && s.virtual_max_speed) {
    hand_over_to_real_time();
  }

  pc_debug_hotkeys();
  pc_debug_pause_point(poll_events, present_paused, &s.exit_requested);
  if (s.paused_presents != 0) {
    if (s.in_frame) pc_vi_platform_begin_overlay_frame();
    pc_smooth_hold(0, "the debug toolkit's pause");
    s.paused_presents = 0;
  }

  // A test aid that holds this thread for good, with interrupts off.
  if (s.stuck_at != 0 && frame == s.stuck_at) {
    OSDisableInterrupts();
    fprintf(stderr, "[vi] VASK_TEST_STUCK_AT: the main thread waits forever from game frame %u\n", frame);
    fflush(stderr);
    for (;;) SDL_Delay(1000);
  }

  if (s.frame_log && frame % 60 == 0) {
    fprintf(stderr, "[vi] game frame %u, retraces %u, presented %u, black %d\n", frame, s.retraces, s.presented,
            s.black);
    fflush(stderr);
  }

  if (s.frame_pending) end_frame_at_retrace();
  if (s.started) poll_events();

  const BOOL level = OSDisableInterrupts();
  // The count is read with interrupts off, so a retrace can't slip in between the reading and the
  // sleep. Retraces that passed during the frame's work don't count: the wait always asks for a
  // new one.
  const u32 seen = s.retraces;
  pc_vi_frame_thread = pc_os_thread_current();
  pc_vi_in_retrace_wait = 1;
  while (s.retraces == seen) {
    if (!pc_os_thread_sleep_on(&s_retrace_key)) break;
  }
  pc_vi_in_retrace_wait = 0;
  OSRestoreInterrupts(level);

  // A picture left open by end_frame_at_retrace carries on into the next game frame; a new one
  // begins only if the last was ended.
  if (s.started && !s.in_frame) begin_frame();
  pc_vi_hooks_after_wait(frame);
  vask_gx_zlog_frame = frame;
  frame_times_second_half(frame);
}

void pc_vi_configure(const GXRenderModeObj* rm) {
  u32 old_w = 0, old_h = 0;
  pc_vi_frame_buffer_size(&old_w, &old_h);
  if (rm != nullptr) {
    doredo::vi::g_renderMode = *rm;
  } else {
    doredo::vi::g_renderMode.reset();
  }
  u32 w = 0, h = 0;
  pc_vi_frame_buffer_size(&w, &h);
  // Only a real change of size asks for a resize. Going from no mode to a 640 x 480 one asks for
  // nothing.
  if (w != old_w || h != old_h) pc_vi_window_request_frame_buffer_resize(w, h);
}

void pc_vi_frame_buffer_size(u32* width, u32* height) {
  const bool have = doredo::vi::g_renderMode.has_value();
  *width = have ? doredo::vi::g_renderMode->fbWidth : 640;
  *height = have ? doredo::vi::g_renderMode->efbHeight : 480;
}

// ---- Tests ----------------------------------------------------------------------------------

void pc_vi_set_host_clock(u64 (*now_ns)(void), void (*sleep_ns)(u64 ns)) {
  s.now = now_ns != nullptr ? now_ns : platform_now;
  s.sleep = sleep_ns != nullptr ? sleep_ns : platform_sleep;
}

void pc_vi_reset(void) {
  // The host clock functions outlive the reset, so a test can install its own clock once and reset
  // as often as it needs.
  const auto now = s.now;
  const auto sleep = s.sleep;
  s = State{};
  s.now = now;
  s.sleep = sleep;
  pc_vi_heartbeat = 0;
  pc_vi_alive = 0;
  pc_vi_frame_hook = nullptr;
  pc_vi_movie_drew = 0;
  pc_vi_frame_thread = nullptr;
  pc_vi_in_retrace_wait = 0;
  // Without this, a new run starting at an earlier time would only get the old last value plus one
  // at each read.
  s_vtime_last.store(0);
  doredo::vi::g_renderMode.reset();
  pc_vi_install_time_source(nullptr);
}

}  // extern "C"
