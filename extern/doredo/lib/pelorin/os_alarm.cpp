// The console SDK's alarm calls; the port's pc_os_time keeps the armed list.
#include "pelorin/os_alarm.h"

#include "pc_os_time.h"

extern "C" {

void OSInitAlarm(void) {}

void OSCreateAlarm(OSAlarm* alarm) {
  alarm->handler = nullptr;
  alarm->tag = 0;
}

void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler) {
  pc_os_alarm_arm(alarm, OSGetTime() + tick, 0, 0, handler);
}

void OSSetAbsAlarm(OSAlarm* alarm, OSTime time, OSAlarmHandler handler) { pc_os_alarm_arm(alarm, time, 0, 0, handler); }

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
  OSTime fire = start;
  const OSTime now = OSGetTime();
  if (period > 0 && start < now) fire = start + ((now - start) / period + 1) * period;
  pc_os_alarm_arm(alarm, fire, period, start, handler);
}

void OSCancelAlarm(OSAlarm* alarm) { pc_os_alarm_cancel(alarm); }

void OSSetAlarmTag(OSAlarm* alarm, u32 tag) { alarm->tag = tag; }

void OSCancelAlarms(u32 tag) { pc_os_alarm_cancel_tag(tag); }

BOOL OSCheckAlarmQueue(void) { return pc_os_alarm_check(); }

}  // extern "C"
