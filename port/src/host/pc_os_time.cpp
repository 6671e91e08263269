/*
 * Keeps console time as ticks counted from 2000, converts it to and from local calendar dates, and
 * runs the alarms that fire on it. pc_os_time_get reads the installed source if there is one, and
 * otherwise the game clock plus an offset fixed once from the wall clock. Armed alarms sit in one
 * list sorted by fire time, and pc_os_run_alarms takes the due ones off its front. Arming,
 * cancelling, checking and running all hold the interrupt lock, which guards the list and the pass
 * state.
 */
#include "pc_os_time.h"

#include <string.h>

#include <atomic>
#include <mutex>

#include "doredo/time.hpp"
#include "pc_host_clock.h"
#include "pelorin/os.h"
#include "pelorin/os_interrupt.h"

namespace {

constexpr s64 kNsPerSecond = 1000000000;
constexpr s64 kSecondsPerDay = 86400;
constexpr s64 kEpoch2000Ns = OS_TIME_EPOCH_2000_UNIX * kNsPerSecond;

std::atomic<DoredoTimeSource> s_timeSource{nullptr};
// The replay clock's source as the retrace clock hands it over (pc_vi_install_time_source).
std::atomic<u64 (*)(void)> s_replaySource{nullptr};
s64 s_gameEpochOffset = 0;
std::once_flag s_gameEpochOnce;

// Linked through the alarms themselves, so an alarm's storage must stay valid while it is armed. A
// non-null handler marks an alarm as linked.
OSAlarm* s_alarm_head = nullptr;
// Has meaning only while s_alarm_in_pass is true; pc_os_alarm_arm compares new fire times with it.
OSTime s_alarm_run_now = 0;
bool s_alarm_in_pass = false;

// Rounds towards minus infinity where C++ division rounds towards zero, so times before an epoch
// land in the right second or day: floor_div(-1, 86400) is -1, not 0.
s64 floor_div(s64 a, s64 b) {
  const s64 q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// UTC nanoseconds since 1970; false when the host has no time to give.
bool wall_clock_ns(s64* out) {
  int64_t ns = 0;
  if (!pc_host_wall_clock_ns(&ns)) return false;
  *out = static_cast<s64>(ns);
  return true;
}

s64 game_clock_ns() { return doredo::time::game_clock::now().time_since_epoch().count(); }

// Ties the game clock to the wall clock once, so later wall clock changes don't move game time.
// Without a wall clock, game time starts from tick 0 at this call.
void initialize_game_epoch() {
  std::call_once(s_gameEpochOnce, [] {
    s64 wall = 0;
    const OSTime since_2000 = wall_clock_ns(&wall) ? pc_os_ns_to_ticks(wall - kEpoch2000Ns) : 0;
    s_gameEpochOffset = since_2000 - pc_os_ns_to_ticks(game_clock_ns());
  });
}

// The host time zone's offset from UTC, in seconds, at a UTC instant.
s64 local_offset_at(s64 utc_seconds) {
  PcHostLocalTime local{};
  if (!pc_host_local_time(static_cast<int64_t>(utc_seconds), &local)) return 0;
  return static_cast<s64>(local.utc_offset);
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
s64 days_from_civil(s64 y, s64 m, s64 d) {
  // Counts years from March, so a leap day falls at the end of its year. 1970-01-01 becomes year
  // 1969 with doy 306, era 4 and doe 135080; 4 * 146097 + 135080 - 719468 gives day 0.
  y -= m <= 2;
  const s64 era = floor_div(y, 400);
  const s64 yoe = y - era * 400;
  const s64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const s64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of days_from_civil. Here mp counts months from March, so 10 and 11 are January and
// February and belong to the next calendar year.
void civil_from_days(s64 z, s64* year, s32* month, s32* day) {
  z += 719468;
  const s64 era = floor_div(z, 146097);
  const s64 doe = z - era * 146097;
  const s64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const s64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const s64 mp = (5 * doy + 2) / 153;
  const s64 d = doy - (153 * mp + 2) / 5 + 1;
  const s64 m = mp < 10 ? mp + 3 : mp - 9;
  *year = yoe + era * 400 + (m <= 2);
  *month = static_cast<s32>(m);
  *day = static_cast<s32>(d);
}

using IntrLock = PcInterruptLock;

void unlink_alarm(OSAlarm* alarm) {
  if (alarm->prev != nullptr) {
    alarm->prev->next = alarm->next;
  } else if (s_alarm_head == alarm) {
    s_alarm_head = alarm->next;
  }
  if (alarm->next != nullptr) alarm->next->prev = alarm->prev;
  // Cleared links let the alarm be inserted again, but a caller walking the list must save next
  // first.
  alarm->prev = nullptr;
  alarm->next = nullptr;
}

// After every armed alarm whose fire time is not later, so equal times keep arming order.
void insert_alarm(OSAlarm* alarm) {
  OSAlarm* prev = nullptr;
  OSAlarm* next = s_alarm_head;
  while (next != nullptr && next->fire <= alarm->fire) {
    prev = next;
    next = next->next;
  }
  alarm->prev = prev;
  alarm->next = next;
  if (prev != nullptr) {
    prev->next = alarm;
  } else {
    s_alarm_head = alarm;
  }
  if (next != nullptr) next->prev = alarm;
}

// The null check covers a reader that picked up this function just before the source was removed;
// it gets 0.
OSTime replay_source() {
  u64 (*source)(void) = s_replaySource.load(std::memory_order_acquire);
  return source != nullptr ? static_cast<OSTime>(source()) : 0;
}

}  // namespace

extern "C" {

void pc_vi_install_time_source(u64 (*source)(void)) {
  // Stored before replay_source is published, so a reader that finds the function also finds its
  // source.
  s_replaySource.store(source, std::memory_order_release);
  pc_os_time_set_source(source != nullptr ? replay_source : nullptr);
}

OSTime pc_os_ns_to_ticks(s64 ns) {
  // Whole seconds are converted apart from the rest, which keeps the product below small. Flooring
  // leaves the rest non-negative: -1 ns splits into second -1 and 999999999 ns.
  const s64 seconds = floor_div(ns, kNsPerSecond);
  const s64 rest = ns - seconds * kNsPerSecond;
  return seconds * OS_TIMER_CLOCK + rest * OS_TIMER_CLOCK / kNsPerSecond;
}

OSTime pc_os_time_get(void) {
  const DoredoTimeSource source = s_timeSource.load(std::memory_order_acquire);
  if (source != nullptr) return source();
  initialize_game_epoch();
  return pc_os_ns_to_ticks(game_clock_ns()) + s_gameEpochOffset;
}

// Reads the wall clock on each call, so unlike pc_os_time_get it ignores the installed source and
// follows host clock changes.
OSTime pc_os_time_system(void) {
  s64 wall = 0;
  if (!wall_clock_ns(&wall)) return 0;
  return pc_os_ns_to_ticks(wall - kEpoch2000Ns);
}

OSTime pc_os_time_native(void) {
  return pc_os_ns_to_ticks(doredo::time::native_clock::now().time_since_epoch().count());
}

void pc_os_time_set_source(DoredoTimeSource source) { s_timeSource.store(source, std::memory_order_release); }

void pc_os_time_init_clock(void) {
  initialize_game_epoch();
  const u32 bus_clock = OS_BUS_CLOCK;
  if (MEM1Start == nullptr) return;
  if (static_cast<u8*>(MEM1End) - static_cast<u8*>(MEM1Start) < OS_BOOT_INFO_BUS_CLOCK + 4) return;
  memcpy(static_cast<u8*>(MEM1Start) + OS_BOOT_INFO_BUS_CLOCK, &bus_clock, sizeof bus_clock);
}

void pc_os_time_to_calendar(OSTime ticks, OSCalendarTime* td) {
  if (td == nullptr) return;
  // There are 40.5 ticks to a microsecond: 81 ticks give 81 * 8 / 324 = 2.
  const s64 us = ticks * 8 / 324;
  const s64 utc_ns = us * 1000 + kEpoch2000Ns;
  const s64 local_ns = utc_ns + local_offset_at(floor_div(utc_ns, kNsPerSecond)) * kNsPerSecond;
  const s64 seconds = floor_div(local_ns, kNsPerSecond);
  const s64 sub_ns = local_ns - seconds * kNsPerSecond;
  const s64 days = floor_div(seconds, kSecondsPerDay);
  const s64 of_day = seconds - days * kSecondsPerDay;

  s64 year = 0;
  s32 month = 0;
  s32 day = 0;
  civil_from_days(days, &year, &month, &day);
  td->year = static_cast<s32>(year);
  td->mon = month - 1;
  td->mday = day;
  // Day 0 was a Thursday, weekday 4. The second modulo keeps earlier days in 0-6: day -5 gives -1,
  // then 6, a Saturday.
  td->wday = static_cast<s32>(((days + 4) % 7 + 7) % 7);
  td->yday = static_cast<s32>(days - days_from_civil(year, 1, 1));
  td->hour = static_cast<s32>(of_day / 3600);
  td->min = static_cast<s32>(of_day / 60 % 60);
  td->sec = static_cast<s32>(of_day % 60);
  td->msec = static_cast<s32>(sub_ns / 1000000);
  td->usec = static_cast<s32>(sub_ns / 1000 % 1000);
}

OSTime pc_os_time_from_calendar(const OSCalendarTime* td) {
  if (td == nullptr) return 0;
  // A month outside 0-11 moves the year, as the console's own conversion does.
  const s64 year = static_cast<s64>(td->year) + floor_div(td->mon, 12);
  // Month 14 becomes month 2 of the next year, and -1 becomes month 11 of the year before.
  const s64 mon = td->mon - floor_div(td->mon, 12) * 12;
  const s64 local_s = days_from_civil(year, mon + 1, 1) * kSecondsPerDay +
                      (static_cast<s64>(td->mday) - 1) * kSecondsPerDay + static_cast<s64>(td->hour) * 3600 +
                      static_cast<s64>(td->min) * 60 + td->sec;
  // The offset in force at that local time: the one at the instant it names. In a gap or
  // an overlap either side will do.
  s64 offset = local_offset_at(local_s);
  const s64 second_guess = local_offset_at(local_s - offset);
  if (second_guess != offset) offset = second_guess;
  const s64 utc_ns =
      (local_s - offset) * kNsPerSecond + static_cast<s64>(td->msec) * 1000000 + static_cast<s64>(td->usec) * 1000;
  const s64 us = (utc_ns - kEpoch2000Ns) / 1000;
  return us * 324 / 8;
}

void pc_os_alarm_arm(OSAlarm* alarm, OSTime fire, OSTime period, OSTime start, OSAlarmHandler handler) {
  IntrLock lock;
  if (alarm->handler != nullptr) unlink_alarm(alarm);
  alarm->handler = handler;
  alarm->period = period;
  alarm->start = start;
  // Inside a pass, what is already due waits for the next retrace's pass.
  if (s_alarm_in_pass && fire <= s_alarm_run_now) fire = s_alarm_run_now + 1;
  alarm->fire = fire;
  insert_alarm(alarm);
}

void pc_os_alarm_cancel(OSAlarm* alarm) {
  IntrLock lock;
  if (alarm->handler == nullptr) return;
  unlink_alarm(alarm);
  alarm->handler = nullptr;
}

void pc_os_alarm_cancel_tag(u32 tag) {
  // Tag 0 matches nothing, so alarms carrying it are left armed.
  if (tag == 0) return;
  IntrLock lock;
  OSAlarm* alarm = s_alarm_head;
  while (alarm != nullptr) {
    OSAlarm* next = alarm->next;
    if (alarm->tag == tag) {
      unlink_alarm(alarm);
      alarm->handler = nullptr;
    }
    alarm = next;
  }
}

// True when every listed alarm has a handler, a correct back link and a fire time no earlier than
// the one before it.
BOOL pc_os_alarm_check(void) {
  IntrLock lock;
  const OSAlarm* prev = nullptr;
  for (const OSAlarm* alarm = s_alarm_head; alarm != nullptr; alarm = alarm->next) {
    if (alarm->handler == nullptr || alarm->prev != prev) return FALSE;
    if (prev != nullptr && alarm->fire < prev->fire) return FALSE;
    prev = alarm;
  }
  return TRUE;
}

void pc_os_run_alarms(void) {
  IntrLock lock;
  const OSTime now = pc_os_time_get();
  s_alarm_run_now = now;
  s_alarm_in_pass = true;
  // The head is read afresh each round because a handler may arm or cancel any alarm.
  while (s_alarm_head != nullptr && s_alarm_head->fire <= now) {
    OSAlarm* alarm = s_alarm_head;
    const OSAlarmHandler handler = alarm->handler;
    unlink_alarm(alarm);
    if (alarm->period > 0) {
      // Missed periods are skipped: one firing, and the alarm keeps its phase.
      OSTime next = alarm->fire + alarm->period;
      // With fire 100, period 10 and now 135, next starts at 110 and moves by (25 / 10 + 1) * 10
      // to 140.
      if (next <= now) next += ((now - next) / alarm->period + 1) * alarm->period;
      alarm->fire = next;
      insert_alarm(alarm);
    } else {
      alarm->handler = nullptr;
    }
    // Called after the alarm is re-queued or disarmed, so the handler can cancel a periodic alarm
    // or re-arm a one-shot and have that stick. The interrupt lock is still held, so it must nest
    // for such calls.
    if (handler != nullptr) handler(alarm, nullptr);
  }
  s_alarm_in_pass = false;
  s_alarm_run_now = 0;
}

}  // extern "C"
