// The console SDK's alarm calls; the host keeps the armed list (pelorin/host.h).
#include "pelorin/os_alarm.h"

#include "host_calls.hpp"

using pelorin::host::need;

extern "C" {

void OSInitAlarm(void) {}

// Resets only the handler and the tag. The host is not told, so this does not cancel an alarm that
// is already armed.
void OSCreateAlarm(OSAlarm* alarm) {
  alarm->handler = nullptr;
  alarm->tag = 0;
}

void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler) {
  // Turns the delay into an absolute time, which alarm_arm takes. The zero period makes it a
  // single shot.
  need(&PelorinHost::alarm_arm, "OSSetAlarm")(alarm, OSGetTime() + tick, 0, 0, handler);
}

void OSSetAbsAlarm(OSAlarm* alarm, OSTime time, OSAlarmHandler handler) {
  need(&PelorinHost::alarm_arm, "OSSetAbsAlarm")(alarm, time, 0, 0, handler);
}

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
  OSTime fire = start;
  const OSTime now = OSGetTime();
  // A start already past moves to the next step of its own grid, strictly after now. With start
  // 100, period 30 and now 170, 70 / 30 is 2, so it fires at 100 + 3 * 30 = 190. The period test
  // also prevents a division by zero.
  if (period > 0 && start < now) fire = start + ((now - start) / period + 1) * period;
  need(&PelorinHost::alarm_arm, "OSSetPeriodicAlarm")(alarm, fire, period, start, handler);
}

void OSCancelAlarm(OSAlarm* alarm) { need(&PelorinHost::alarm_cancel, "OSCancelAlarm")(alarm); }

void OSSetAlarmTag(OSAlarm* alarm, u32 tag) { alarm->tag = tag; }

void OSCancelAlarms(u32 tag) { need(&PelorinHost::alarm_cancel_tag, "OSCancelAlarms")(tag); }

BOOL OSCheckAlarmQueue(void) { return need(&PelorinHost::alarm_check, "OSCheckAlarmQueue")(); }

}  // extern "C"
