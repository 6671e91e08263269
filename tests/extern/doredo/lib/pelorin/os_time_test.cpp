#include "pelorin/os_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <string>
#include <vector>

#include "doredo/time.hpp"
#include "pc_os_time.h"
#include "pc_vi.h"
#include "pelorin/os_alarm.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "pelorin/vi.h"

namespace {

using testing::ElementsAre;

// ---- Tick arithmetic --------------------------------------------------------------------------

TEST(OsTime, NanosecondsBecomeTicksWithoutDrift) {
  struct Case {
    s64 ns;
    OSTime ticks;
  };
  const Case cases[] = {
      {0, 0},
      {1000000000, 40500000},
      {999999999, 40499999},
      {-1, -1},  // whole seconds round down, the remainder is positive
      {-1000000000, -40500000},
      {16683333, 675674},  // one real-clock retrace at 100 %
      {(s64{1} << 62) / 40 * 40, s64{(s64{1} << 62) / 40} * 40 / 1000000000 * 40500000 +
                                     ((s64{1} << 62) / 40 * 40 % 1000000000) * 40500000 / 1000000000},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_os_ns_to_ticks(c.ns), c.ticks) << c.ns;
  EXPECT_EQ(OS_TIMER_CLOCK, 40500000u);
}

// ---- The time base ------------------------------------------------------------------------------

std::atomic<s64> g_native_ns{5000000000};
doredo::time::native_clock::time_point fake_native() {
  return doredo::time::native_clock::time_point(doredo::time::native_clock::duration(g_native_ns.load()));
}

// The game clock driven by a fake native clock; restored to the system's afterwards.
class GameClock : public testing::Test {
 protected:
  void SetUp() override { doredo::time::internal::set_now_function(fake_native); }
  void TearDown() override { doredo::time::internal::set_now_function(nullptr); }
  static void advance_ns(s64 ns) { g_native_ns += ns; }
};

TEST_F(GameClock, TheTimeBaseFollowsTheGameClockItsScaleAndItsPauses) {
  OSTime t0 = OSGetTime();
  advance_ns(1000000000);
  EXPECT_EQ(OSGetTime() - t0, 40500000);
  EXPECT_EQ(OSGetTick(), static_cast<OSTick>(OSGetTime()));

  doredo::time::internal::set_pause_reason(doredo::time::PauseReason::Window, true);
  t0 = OSGetTime();
  advance_ns(3000000000);
  EXPECT_EQ(OSGetTime(), t0);
  EXPECT_EQ(OSGetTime(), t0);
  doredo::time::internal::set_pause_reason(doredo::time::PauseReason::Window, false);

  doredo::time::set_scale(2.0f);
  t0 = OSGetTime();
  advance_ns(1000000000);
  EXPECT_EQ(OSGetTime() - t0, 81000000);
  doredo::time::set_scale(1.0f);
}

// The game epoch is fixed once per process, so this runs in a fresh one.
TEST(OsTimeEpoch, WithoutASourceTheTimeBaseStartsAtTheHostsUtcTime) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const OSTime wall = OSGetSystemTime();
        const OSTime base = OSGetTime();
        // The same instant, give or take the moment between the two reads.
        exit(base >= wall && base - wall < 40500000 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

OSTime g_source_time = 0;
OSTime source() { return g_source_time; }
u64 replay_source() { return static_cast<u64>(g_source_time); }

TEST(OsTime, AnInstalledSourceReplacesTheGameClockUntilRemoved) {
  g_source_time = 0x123456789ABCLL;
  DoredoSetTimeSource(source);
  EXPECT_EQ(OSGetTime(), 0x123456789ABCLL);
  EXPECT_EQ(OSGetTick(), 0x56789ABCu);
  DoredoSetTimeSource(nullptr);
  EXPECT_NE(OSGetTime(), 0x123456789ABCLL);

  // The retrace clock's way in.
  pc_vi_install_time_source(replay_source);
  EXPECT_EQ(OSGetTime(), 0x123456789ABCLL);
  pc_vi_install_time_source(nullptr);
  EXPECT_NE(OSGetTime(), 0x123456789ABCLL);
}

constexpr OSTime kSecond = 40500000;

TEST(OsTime, SixHundredRetracesOfAReplaySourceAdvanceTheTimeBaseAndCalendarExactly) {
  // A source that counts like the replay clock: start + retraces x ticks per retrace.
  static u32 retraces = 0;
  static OSTime start = 0x76103D39C33000;  // 2026-01-01 00:00:00 UTC
  retraces = 0;
  pc_vi_install_time_source([]() -> u64 { return static_cast<u64>(start + retraces * PC_OS_TICKS_PER_RETRACE); });
  const OSTime t0 = OSGetTime();
  for (int i = 0; i < 600; ++i) ++retraces;
  const OSTime t1 = OSGetTime();
  pc_vi_install_time_source(nullptr);
  EXPECT_EQ(PC_OS_TICKS_PER_RETRACE, 675675);  // 1/59.94 s
  EXPECT_EQ(t1 - t0, 600 * 675675);
  EXPECT_EQ(t1 - t0, 10 * kSecond + 10 * (kSecond / 1000));

  OSCalendarTime a{}, b{};
  OSTicksToCalendarTime(t0, &a);
  OSTicksToCalendarTime(t1, &b);
  EXPECT_EQ(b.sec - a.sec, 10);
  EXPECT_EQ(b.msec - a.msec, 10);
  EXPECT_EQ(b.usec, a.usec);
}

// The retrace clock's replay mode, started from the environment with a host clock that
// moves only when told; everything is put back afterwards.
class ReplayClock : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the first call makes this the game thread
    for (const char* name : {"VASK_VIRTUAL_CLOCK", "VASK_REPLAY_SPEED", "VASK_VIRTUAL_EPOCH"}) {
      const char* old = getenv(name);
      saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    }
    setenv("VASK_VIRTUAL_CLOCK", "1", 1);
    setenv("VASK_REPLAY_SPEED", "max", 1);
    setenv("VASK_VIRTUAL_EPOCH", "0x76103D39C33000", 1);  // 2026-01-01 00:00:00
    pc_vi_set_host_clock(host_now, host_sleep);
    pc_vi_reset();
  }
  void TearDown() override {
    pc_vi_set_host_clock(nullptr, nullptr);
    for (const Saved& v : saved_) {
      if (v.had) {
        setenv(v.name.c_str(), v.value.c_str(), 1);
      } else {
        unsetenv(v.name.c_str());
      }
    }
    pc_vi_reset();
    EXPECT_EQ(pc_os_interrupt_depth(), 0);
  }
  static u64 host_now() { return 1000000000; }
  static void host_sleep(u64) {}

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

int g_retrace_alarms = 0;
void count_alarm(OSAlarm*, OSContext*) { ++g_retrace_alarms; }

TEST_F(ReplayClock, SixHundredRetracesAdvanceTheTimeBaseBySixHundredFieldsAndFireAPerRetraceAlarmEachTime) {
  ASSERT_EQ(pc_vi_virtual_clock(), 1);
  VIWaitForRetrace();
  const OSTime t0 = OSGetTime();
  EXPECT_GE(t0, 0x76103D39C33000);

  OSAlarm alarm{};
  OSCreateAlarm(&alarm);
  g_retrace_alarms = 0;
  // Phased a little before the field starts: reads within a field add a few ticks.
  OSSetPeriodicAlarm(&alarm, t0 - 100, PC_OS_TICKS_PER_RETRACE, count_alarm);
  for (int i = 0; i < 600; ++i) VIWaitForRetrace();
  const OSTime t1 = OSGetTime();
  OSCancelAlarm(&alarm);

  EXPECT_EQ(t1 - t0, 600 * 675675);
  EXPECT_EQ(g_retrace_alarms, 600);
}

// ---- Calendar ---------------------------------------------------------------------------------

// Sets the host time zone for one test; the one before is restored afterwards.
class TimeZone : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    had_ = tz != nullptr;
    if (had_) old_ = tz;
  }
  void TearDown() override {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void use(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

constexpr OSTime k2026 = 0x76103D39C33000;  // 2026-01-01 00:00:00 UTC

struct CalendarCase {
  const char* tz;
  OSTime ticks;
  // year, mon, mday, hour, min, sec, wday, yday, msec, usec
  int want[10];
};

TEST_F(TimeZone, TicksBecomeTheLocalCalendarAndBack) {
  const CalendarCase cases[] = {
      {"UTC0", 0, {2000, 0, 1, 0, 0, 0, 6, 0, 0, 0}},
      {"UTC0", k2026, {2026, 0, 1, 0, 0, 0, 4, 0, 0, 0}},
      {"ABC-3", k2026, {2026, 0, 1, 3, 0, 0, 4, 0, 0, 0}},
      {"XYZ5", k2026, {2025, 11, 31, 19, 0, 0, 3, 364, 0, 0}},
      // 12,345 microseconds after the second: 499,972.5 ticks, rounded up to a whole one.
      {"UTC0", k2026 + 499973, {2026, 0, 1, 0, 0, 0, 4, 0, 12, 345}},
      // 2024-02-29 12:34:56 UTC, a leap day.
      {"UTC0", (s64{1709210096} - 946684800) * kSecond, {2024, 1, 29, 12, 34, 56, 4, 59, 0, 0}},
      // Summer time of a rule-based zone: UTC-4 in July.
      {"EST5EDT,M3.2.0,M11.1.0", (s64{1783000000} - 946684800) * kSecond, {2026, 6, 2, 9, 46, 40, 4, 182, 0, 0}},
      // Before 2000.
      {"UTC0", -kSecond, {1999, 11, 31, 23, 59, 59, 5, 364, 0, 0}},
  };
  for (const CalendarCase& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " " + std::to_string(c.ticks));
    use(c.tz);
    OSCalendarTime td{};
    OSTicksToCalendarTime(c.ticks, &td);
    EXPECT_THAT(
        (std::vector<int>{td.year, td.mon, td.mday, td.hour, td.min, td.sec, td.wday, td.yday, td.msec, td.usec}),
        testing::ElementsAreArray(c.want));
    // Back to ticks: whole microseconds times 40.5, so at most half a tick is lost.
    const OSTime back = OSCalendarTimeToTicks(&td);
    EXPECT_TRUE(back == c.ticks || back == c.ticks - 1) << back;
  }
}

TEST_F(TimeZone, TheHostsCurrentTimeShowsAsLocalTimeOnce) {
  // The live replay start is the host's UTC time in ticks; only the calendar conversion
  // adds the local offset, so a start that already held it would show 3 hours late here.
  use("ABC-3");
  // time() reads the kernel's coarse clock, which trails the precise one the port reads by up
  // to a tick, so both brackets read the precise clock.
  const auto precise_seconds = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<time_t>(ts.tv_sec);
  };
  for (int attempt = 0; attempt < 5; ++attempt) {
    const time_t before = precise_seconds();
    const OSTime now = OSGetSystemTime();
    if (precise_seconds() != before) continue;  // a second boundary passed in between
    struct tm local {};
    localtime_r(&before, &local);
    OSCalendarTime td{};
    OSTicksToCalendarTime(now, &td);
    EXPECT_EQ(td.year, local.tm_year + 1900);
    EXPECT_EQ(td.mon, local.tm_mon);
    EXPECT_EQ(td.mday, local.tm_mday);
    EXPECT_EQ(td.hour, local.tm_hour);
    EXPECT_EQ(td.min, local.tm_min);
    EXPECT_EQ(td.sec, local.tm_sec);
    EXPECT_EQ(now / kSecond, static_cast<OSTime>(before) - 946684800);
    return;
  }
  FAIL() << "the wall clock never stayed within one second";
}

// ---- Alarms --------------------------------------------------------------------------------------

std::vector<std::string> g_fired;
OSTime g_now = 0;
OSTime now_source() { return g_now; }

// Alarms against a time source the test moves; every alarm of a test is cancelled after it.
class Alarms : public testing::Test {
 protected:
  void SetUp() override {
    g_fired.clear();
    g_now = 1000000;
    DoredoSetTimeSource(now_source);
    OSInitAlarm();
  }
  void TearDown() override {
    EXPECT_TRUE(OSCheckAlarmQueue());
    for (OSAlarm& a : alarms_) OSCancelAlarm(&a);
    DoredoSetTimeSource(nullptr);
  }
  OSAlarm* make(u32 tag = 0) {
    OSAlarm* a = &alarms_[used_++];
    OSCreateAlarm(a);
    OSSetAlarmTag(a, tag);
    return a;
  }
  static void retrace(OSTime advance) {
    g_now += advance;
    pc_os_run_alarms();
  }
  OSAlarm alarms_[8]{};
  int used_ = 0;
};

OSAlarm* g_names[8];
void record(OSAlarm* alarm, OSContext* context) {
  for (int i = 0; i < 8; ++i) {
    if (g_names[i] == alarm) g_fired.push_back("a" + std::to_string(i) + (context == nullptr ? "" : "!ctx"));
  }
}

TEST_F(Alarms, DueAlarmsFireAtTheNextPassInTimeOrderThenArmingOrder) {
  for (int i = 0; i < 4; ++i) g_names[i] = make();
  OSSetAbsAlarm(g_names[0], g_now + 20, record);
  OSSetAbsAlarm(g_names[1], g_now + 10, record);
  OSSetAbsAlarm(g_names[2], g_now + 10, record);  // same tick: after a1
  OSSetAlarm(g_names[3], 0, record);  // due now
  EXPECT_TRUE(OSCheckAlarmQueue());
  EXPECT_TRUE(g_fired.empty());  // nothing fires outside a pass
  retrace(0);
  EXPECT_THAT(g_fired, ElementsAre("a3"));
  retrace(10);
  retrace(5);
  retrace(5);
  retrace(100);
  EXPECT_THAT(g_fired, ElementsAre("a3", "a1", "a2", "a0"));
}

OSAlarm* g_seen_alarm = nullptr;
OSAlarmHandler g_seen_handler = record;
void note_handler(OSAlarm* alarm, OSContext*) {
  g_seen_alarm = alarm;
  g_seen_handler = alarm->handler;
  g_fired.emplace_back("fired");
}

TEST_F(Alarms, AOneShotIsDisarmedBeforeItsHandlerRunsAndFiresOnce) {
  OSAlarm* a = make();
  OSSetAlarm(a, 0, note_handler);
  retrace(0);
  retrace(1000);
  EXPECT_THAT(g_fired, ElementsAre("fired"));
  EXPECT_EQ(g_seen_alarm, a);
  EXPECT_EQ(g_seen_handler, nullptr);
}

TEST_F(Alarms, APeriodicAlarmFiresOncePerPassAndKeepsItsPhaseAfterAStall) {
  g_names[0] = make();
  const OSTime period = PC_OS_TICKS_PER_RETRACE;
  const OSTime start = g_now + 5;
  OSSetPeriodicAlarm(g_names[0], start, period, record);
  retrace(0);
  EXPECT_TRUE(g_fired.empty());  // the start lies ahead
  retrace(period);  // past the start: fires
  EXPECT_EQ(g_fired.size(), 1u);
  EXPECT_EQ(g_names[0]->fire, start + period);
  retrace(10 * period);  // a ten-retrace stall: fires once
  EXPECT_EQ(g_fired.size(), 2u);
  EXPECT_GT(g_names[0]->fire, g_now);
  EXPECT_EQ((g_names[0]->fire - start) % period, 0);
  EXPECT_LE(g_names[0]->fire - g_now, period);
}

TEST_F(Alarms, APeriodicAlarmWhoseStartHasPassedFiresAtTheNextMultiple) {
  OSAlarm* a = make();
  OSSetPeriodicAlarm(a, g_now - 25, 10, record);
  EXPECT_EQ(a->fire, g_now + 5);
  OSAlarm* b = make();
  OSSetPeriodicAlarm(b, g_now + 30, 10, record);
  EXPECT_EQ(b->fire, g_now + 30);
}

OSAlarm* g_chain = nullptr;
void arm_another_due_now(OSAlarm* alarm, OSContext* context) {
  record(alarm, context);
  OSSetAlarm(g_chain, 0, record);  // due at once: waits for the next pass
  OSSetAlarm(alarm, -5, record);  // re-armed in the past: also the next pass
}

TEST_F(Alarms, AlarmsArmedByAHandlerWaitForTheNextPass) {
  g_names[0] = make();
  g_names[1] = g_chain = make();
  OSSetAlarm(g_names[0], 0, arm_another_due_now);
  retrace(0);  // would never end if the new alarms ran in this pass
  EXPECT_THAT(g_fired, ElementsAre("a0"));
  retrace(1);
  EXPECT_THAT(g_fired, ElementsAre("a0", "a1", "a0"));  // armed in that order
}

TEST_F(Alarms, CancellingByAlarmAndByTag) {
  for (int i = 0; i < 4; ++i) g_names[i] = make(i < 2 ? 7 : 0);
  for (int i = 0; i < 4; ++i) OSSetAlarm(g_names[i], i, record);
  OSCancelAlarms(0);  // cancels nothing
  OSCancelAlarm(g_names[3]);
  EXPECT_EQ(g_names[3]->handler, nullptr);
  OSCancelAlarm(g_names[3]);  // not armed: nothing happens
  OSCancelAlarms(7);
  EXPECT_TRUE(OSCheckAlarmQueue());
  retrace(100);
  EXPECT_THAT(g_fired, ElementsAre("a2"));
}

TEST_F(Alarms, TheQueueCheckFindsABrokenList) {
  OSAlarm* a = make();
  OSAlarm* b = make();
  OSSetAlarm(a, 10, record);
  OSSetAlarm(b, 20, record);
  EXPECT_TRUE(OSCheckAlarmQueue());
  const OSTime fire = b->fire;
  b->fire = a->fire - 1;  // out of order
  EXPECT_FALSE(OSCheckAlarmQueue());
  b->fire = fire;
  b->prev = nullptr;  // a broken back link
  EXPECT_FALSE(OSCheckAlarmQueue());
  b->prev = a;
}

}  // namespace
