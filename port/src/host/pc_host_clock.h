// The host clock primitives: the only code that asks the operating system for the time.
// The console's time base, the run log's name and its start-up marks are built from them.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A moment in the host's local time zone.
typedef struct PcHostLocalTime {
  int year;  // e.g. 2026
  int month;  // 1-12
  int day;  // 1-31
  int hour;  // 0-23
  int minute;  // 0-59
  int second;  // 0-60
  long utc_offset;  // seconds east of UTC in force at that moment
} PcHostLocalTime;

// Nanoseconds of the host's monotonic clock (from an arbitrary start).
int64_t pc_host_monotonic_ns(void);

// UTC nanoseconds since 1970: 1, or 0 when the host has no time to give.
int pc_host_wall_clock_ns(int64_t* out);

// The local time at `utc_seconds` (seconds since 1970, UTC): 1, or 0 when the host cannot
// tell (then *out is untouched).
int pc_host_local_time(int64_t utc_seconds, PcHostLocalTime* out);

// Seconds from the process's creation to now: 1, or 0 when the host cannot tell.
int pc_host_process_age(double* seconds);

#ifdef __cplusplus
}  // extern "C"
#endif
