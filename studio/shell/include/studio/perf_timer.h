// The studio's one-second timer on the window thread: each tick writes the performance
// row, feeds the hang watchdog, warns when the window thread was held for more than ten
// seconds, notes the place, runs the disc-folder watch, follows the update client and the
// game program, runs the hang test, and counts the windows and tabs (with a summary every
// 30 ticks). What it asks the system and its neighbours goes through a table of sources
// that tests replace.
#pragma once

#include <stdint.h>

#include <string>

#include "pc_update.h"

namespace studio {

struct PerfSources {
  uint64_t (*now_ms)() = nullptr;  // a 64-bit millisecond clock
  int (*update_poll)(PcUpdateStatus*) = nullptr;
  int (*hub_running)(const char* root) = nullptr;
  int (*game_running)(const char* root) = nullptr;
  void (*sleep_ms)(uint32_t ms) = nullptr;
  void (*discs_watch)() = nullptr;  // the disc folders' watch
  bool (*in_front)(uint32_t window) = nullptr;
  void (*start_watchdog)(const volatile uint32_t* heartbeat, unsigned seconds) = nullptr;
};
// Null members (or a null table) use the system's and the neighbours' own.
void set_perf_sources(const PerfSources* sources);

// The run's switches and state the timer follows.
void perf_set_hang_test(bool on);
void perf_set_update_on(bool on);
bool perf_update_on();
void perf_set_apps_root(const std::string& root);
// The product folder the companion-program calls are given; empty outside the portable layout.
const std::string& perf_apps_root();
const PcUpdateStatus& perf_update_status();
// Whether Velmaris's hub, or its game, of this folder was running at the last tick.
bool perf_hub_open();
bool perf_game_running();
// A refused close has just said the game runs: the pages show it before the next tick looks.
void perf_note_game_running();
// Look now was pressed: the pages show the check as running until the updater's status
// next changes, so that a check that ends between two ticks is still seen to happen (at
// most three ticks when the updater writes nothing).
void perf_note_update_asked();
// Whether that sign is still shown.
bool perf_update_asked();

// One tick.
void perf_timer();
// Its id among the window thread's timers, which hold it under window 0 (no window).
inline constexpr int kPerfTimerId = 1;
// The place word of the performance row for the current window.
std::string perf_place_word();
// The heartbeat the watchdog reads.
uint32_t perf_heartbeat();
// Back to a fresh run, the watchdog aside (tests).
void perf_reset();

}  // namespace studio
