// The console's time base: 40,500,000 ticks a second (a quarter of the bus clock) from
// 2000-01-01 00:00:00. On the PC it follows the platform layer's game clock (scaled and
// paused with it), or an installed source such as the replay clock's.
#ifndef PELORIN_OS_TIME_H
#define PELORIN_OS_TIME_H

#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef s64 OSTime;
typedef u32 OSTick;

#define OS_BUS_CLOCK 162000000u
#define OS_TIMER_CLOCK (OS_BUS_CLOCK / 4)

// Seconds from 1970-01-01 to 2000-01-01 00:00:00 UTC.
#define OS_TIME_EPOCH_2000_UNIX 946684800LL

typedef struct OSCalendarTime {
  s32 sec;
  s32 min;
  s32 hour;
  s32 mday;  // 1-31
  s32 mon;  // 0-11
  s32 year;  // the full year
  s32 wday;  // 0 = Sunday
  s32 yday;  // 0-365
  s32 msec;  // within the second
  s32 usec;  // within the millisecond
} OSCalendarTime;

typedef OSTime (*DoredoTimeSource)(void);

// The installed source's time if there is one, else game time since the game epoch.
OSTime OSGetTime(void);
OSTick OSGetTick(void);
// The host's wall clock (UTC) since 2000-01-01 00:00:00, whatever the source; 0 when
// the host has no time to give. Being UTC, it is also the right start for a clock that
// should begin at "now": the calendar conversion adds the local offset itself.
OSTime OSGetSystemTime(void);
// The platform layer's native clock, without offset.
OSTime OSGetNativeTime(void);
// Installs the source of OSGetTime (null removes it).
void DoredoSetTimeSource(DoredoTimeSource source);

// Ticks are UTC; the calendar shows the host's local time.
void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
OSTime OSCalendarTimeToTicks(const OSCalendarTime* td);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_TIME_H
