// Crash handling, the divide-fault emulation, write watches and the hang watchdog.
//
// Everything is printed to standard error, which the run's log copies. Addresses in the
// program's own code are printed as the linker placed them (the load offset taken off),
// so that `addr2line -f -e <program>` decodes them.
#pragma once

#include <stdint.h>

#include "vask/bridge/crash.h"

#ifdef __cplusplus
extern "C" {
#endif

// Installs the fault handlers on a stack of their own (on Linux: SIGSEGV, SIGBUS, SIGILL,
// SIGFPE and SIGABRT), and the divide-fault emulation unless VASK_DIVZERO is "0". The
// first thing the platform start does.
void pc_crash_install(void);

// Where the crash report is written besides standard error (the path main derives from
// the log's). Null or empty clears it. Non-zero when a report file will be written.
int pc_crash_set_dump_path(const char* path);

// Called after a crash report and after a hang report (main sets it).
extern void (*pc_crash_report_hook)(void);

// pc_crash_print_stack and pc_crash_watch_add, which the game calls, are in
// vask/bridge/crash.h.

// Arms the watches listed in VASK_WATCH ("addr[:len],..."). Called on the game thread.
void pc_crash_watch_install(void);

// Replaces that check (tests): `probe` answers null when a watched write was seen, else
// why watches are unavailable. Null restores the real check; either way it runs again.
void pc_crash_watch_set_probe(const char* (*probe)(void));

// Starts the hang watchdog once: a report when `*heartbeat` stands still for `seconds`
// (5 when 0). The calling thread is the one watched. Later calls and null are ignored.
void pc_crash_watchdog(const volatile uint32_t* heartbeat, unsigned seconds);

// Asks the watchdog for `count` stack samples of the game thread, one a second. 0 when no
// watchdog runs.
int pc_crash_request_samples(unsigned count);

// Emulated divide faults so far.
long pc_crash_divide_hits(void);

#ifdef __cplusplus
}
#endif
