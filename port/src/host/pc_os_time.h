// The console time base and alarms on the PC.
//
// Without an installed source the time base is the platform layer's game clock in ticks
// plus an epoch offset fixed once (at DoredoInitClock or the first read), so that it
// starts at the host's wall-clock time (UTC, since 2000) and then runs, scales and stops
// with the game clock. The replay clock installs a source that advances by
// PC_OS_TICKS_PER_RETRACE at each retrace. Ticks are always UTC; only the calendar
// conversion adds the host's local offset.
//
// Alarms are the game's own OSAlarm records, linked into one list in order of their fire
// times and checked once per retrace by pc_os_run_alarms, on the game thread with
// interrupts disabled.
//
// The console SDK calls (pelorin/os_time.h, pelorin/os_alarm.h) reach these through the
// SDK's host table (pc_pelorin_host.h).
#pragma once

#include "pelorin/os_alarm.h"
#include "pelorin/os_time.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Ticks in one retrace at 59.94 Hz (1001/60000 s): exact, whatever the play speed.
#define PC_OS_TICKS_PER_RETRACE ((OSTime)(OS_TIMER_CLOCK / 60000) * 1001)

// Nanoseconds (any sign) to ticks: whole seconds rounded towards minus infinity, then the
// remainder's ticks rounded down, so that no precision is lost for large values.
OSTime pc_os_ns_to_ticks(s64 ns);

OSTime pc_os_time_get(void);
OSTime pc_os_time_system(void);
OSTime pc_os_time_native(void);
void pc_os_time_set_source(DoredoTimeSource source);
// The retrace clock installs the replay time source through this (null removes it).
void pc_vi_install_time_source(u64 (*source)(void));
void pc_os_time_init_clock(void);
void pc_os_time_to_calendar(OSTime ticks, OSCalendarTime* td);
OSTime pc_os_time_from_calendar(const OSCalendarTime* td);

// Arms the alarm at `fire` (unlinking it first if armed).
void pc_os_alarm_arm(OSAlarm* alarm, OSTime fire, OSTime period, OSTime start, OSAlarmHandler handler);
void pc_os_alarm_cancel(OSAlarm* alarm);
void pc_os_alarm_cancel_tag(u32 tag);
BOOL pc_os_alarm_check(void);
// The alarm pass, run by the retrace interrupt on the game thread.
void pc_os_run_alarms(void);

#ifdef __cplusplus
}  // extern "C"
#endif
