// The console's alarms: a handler called at a tick of the time base. They are checked
// once per retrace, so their resolution is one retrace.
#ifndef PELORIN_OS_ALARM_H
#define PELORIN_OS_ALARM_H

#include "pelorin/os_context.h"
#include "pelorin/os_time.h"
#include "pelorin/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OSAlarm OSAlarm;
typedef void (*OSAlarmHandler)(OSAlarm* alarm, OSContext* context);

// The game's own record; the armed list links through it, so it must stay valid while
// armed.
struct OSAlarm {
  OSAlarmHandler handler;  // null: not armed
  u32 tag;
  OSTime fire;
  OSAlarm* prev;
  OSAlarm* next;
  OSTime period;  // above 0: periodic
  OSTime start;
};

void OSInitAlarm(void);
void OSCreateAlarm(OSAlarm* alarm);
// One-shot, ticks from now.
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);
// One-shot at a time of the time base.
void OSSetAbsAlarm(OSAlarm* alarm, OSTime time, OSAlarmHandler handler);
// Fires at start + k * period; a start already passed fires first at the next such time.
void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);
void OSSetAlarmTag(OSAlarm* alarm, u32 tag);
// Disarms every armed alarm with the tag; tag 0 does nothing.
void OSCancelAlarms(u32 tag);
// TRUE when the armed list is sound: handlers set, links matching, fire times in order.
BOOL OSCheckAlarmQueue(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // PELORIN_OS_ALARM_H
