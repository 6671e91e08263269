/*
 * Checks that SDK calls are handed to the program's registered host table, and that a call no host
 * serves ends the program with a message naming it. The host functions here log to g_calls or
 * return fixed values, so one vector shows the order, the arguments and the SDK's own arithmetic.
 * Calls meant to end the program run in a child process, whose output and exit status the test
 * reads. The fixture restores the host found at SetUp, because the table a test registers is local
 * to it.
 */
#include "pelorin/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pelorin/os_interrupt.h"
#include "pelorin/os_stubs.h"
#include "support/child_process.h"

namespace {

// The SDK calls that reached the test's host, in order.
std::vector<std::string> g_calls;

// The fixed time lets the alarm checks expect exact fire times.
OSTime host_time() {
  g_calls.push_back("time_get");
  return 1234;
}
BOOL host_queue_send(OSMessageQueue*, OSMessage msg, s32 flags, BOOL jam) {
  g_calls.push_back("queue_send " + std::to_string(reinterpret_cast<uintptr_t>(msg)) + " " + std::to_string(flags) +
                    (jam ? " jam" : ""));
  return TRUE;
}
void host_alarm_arm(OSAlarm*, OSTime fire, OSTime period, OSTime, OSAlarmHandler) {
  g_calls.push_back("alarm_arm " + std::to_string(fire) + " " + std::to_string(period));
}
// Not logged, so reading it adds nothing to the expected list.
u32 host_retrace_count() { return 7; }

// Puts a host in place for one test and the one before it back afterwards.
class SdkHost : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = pelorin_host();
    g_calls.clear();
  }
  void TearDown() override { pelorin_set_host(saved_); }

 private:
  const PelorinHost* saved_ = nullptr;
};

TEST_F(SdkHost, CallsReachTheRegisteredMembersWithTheSdksArguments) {
  PelorinHost host{};
  host.time_get = host_time;
  host.queue_send = host_queue_send;
  host.alarm_arm = host_alarm_arm;
  host.vi_retrace_count = host_retrace_count;
  pelorin_set_host(&host);
  EXPECT_EQ(pelorin_host(), &host);

  EXPECT_EQ(OSGetTime(), 1234);
  EXPECT_EQ(OSGetTick(), 1234u);
  OSMessageQueue queue{};
  EXPECT_TRUE(OSSendMessage(&queue, reinterpret_cast<OSMessage>(uintptr_t{5}), OS_MESSAGE_BLOCK));
  EXPECT_TRUE(OSJamMessage(&queue, reinterpret_cast<OSMessage>(uintptr_t{6}), OS_MESSAGE_NOBLOCK));
  OSAlarm alarm{};
  // A plain alarm counts from now: 1234 + 100 = 1334, with period 0.
  OSSetAlarm(&alarm, 100, nullptr);
  OSSetPeriodicAlarm(&alarm, 2000, 300, nullptr);  // starts ahead: fires at its start
  // Multiples of 300 are added to 100 until the time lies past 1234, which gives 1300.
  OSSetPeriodicAlarm(&alarm, 100, 300, nullptr);  // started before now: its next period
  EXPECT_EQ(VIGetNextField(), 1u);
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "time_get", "time_get", "queue_send 5 " + std::to_string(OS_MESSAGE_BLOCK),
                         "queue_send 6 " + std::to_string(OS_MESSAGE_NOBLOCK) + " jam", "time_get", "alarm_arm 1334 0",
                         "time_get", "alarm_arm 2000 300", "time_get", "alarm_arm 1300 300"}));
}

TEST_F(SdkHost, ACallNoHostServesStopsTheProgramNamingIt) {
  struct Case {
    const char* call;
    void (*run)();
    bool with_table;  // a table without the member, rather than no table at all
  };
  // No table and a table whose member is null must end with the same message.
  const Case cases[] = {
      {"OSGetTime", [] { OSGetTime(); }, false},
      {"OSCreateThread", [] { OSCreateThread(nullptr, nullptr, nullptr, nullptr, 0, 16, 0); }, false},
      {"VIWaitForRetrace", [] { VIWaitForRetrace(); }, true},
      {"OSLockMutex", [] { OSLockMutex(nullptr); }, true},
  };
  for (const Case& c : cases) {
    const vask_test::ChildResult child = vask_test::run_child(
        [&] {
          static const PelorinHost empty{};
          pelorin_set_host(c.with_table ? &empty : nullptr);
          c.run();
          return 0;
        },
        vask_test::Capture::StandardError);
    EXPECT_TRUE(child.aborted()) << c.call;
    EXPECT_EQ(child.out, std::string("[pelorin] ") + c.call +
                             " needs the program's host, and no registered host serves it (the program's "
                             "start-up registers one with pelorin_set_host)\n")
        << c.call;
  }
}

TEST_F(SdkHost, WithoutDiagnosticsThePointerCheckAndTheResetStillEndTheProgram) {
  const vask_test::ChildResult check = vask_test::run_child(
      [] {
        pelorin_set_host(nullptr);
        // 2 to the power 40 serves as the address because it needs 41 bits.
        pc_ptr32_fail(uintptr_t{1} << 40, "here.cpp", 12);
        return 0;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(check.aborted());
  // The text must stand at position 0; what follows it is left open.
  EXPECT_EQ(check.out.find("[pc_ptr32] pointer 0x0000010000000000 does not fit in 32 bits at here.cpp:12"), 0u)
      << check.out;

  const vask_test::ChildResult reset = vask_test::run_child(
      []() -> int {
        pelorin_set_host(nullptr);
        // The offset of 40 shows that the exit came from this handler with code 0 and not from an
        // ordinary return.
        pc_os_set_reset_exit([](int code) { _exit(40 + code); });
        OSResetSystem(0, 0, FALSE);
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(reset.exited(40)) << reset.out;
  EXPECT_EQ(reset.out, "[velmaris] the game asked for a restart (code 0x00000000): ending the program\n");
}

}  // namespace
