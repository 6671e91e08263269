// The link tests' common ground: the replay clock (so that the link's time-outs cost no
// wall time), an engine heap for the channel records, and every port and channel back at
// rest before and after each test.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include "link/link.h"
#include "link/tbx_comm.h"
#include "link/tbx_link.h"
#include "pc_vi.h"
#include "pelorin/os_thread.h"
#include "pelorin/os_time.h"
#include "src/kx/kx_test_support.h"

namespace linktest {

class LinkTest : public kxtest::EngineHeap {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the game thread
    setenv("VASK_VIRTUAL_CLOCK", "1", 1);
    setenv("VASK_REPLAY_SPEED", "max", 1);
    pc_vi_reset();
    ASSERT_NE(pc_vi_virtual_clock(), 0);  // decided now, before the first time is read
    EngineHeap::SetUp();
    rest();
  }
  void TearDown() override {
    for (s32 c = 0; c < 4; ++c) tbxCommEnd(c);
    rest();
    unsetenv("VASK_VIRTUAL_CLOCK");
    unsetenv("VASK_REPLAY_SPEED");
    pc_vi_reset();
    // A card battle leaves its trainer held; the next test starts with none.
    fn_800896D0(0xFFFF);
    fn_800896D8(0);
    fn_800896E0(nullptr);
    EngineHeap::TearDown();
  }
  static void rest() {
    for (s32 c = 0; c < 4; ++c) {
      tbxLinkSetCancel(c, 0);
      tbxLinkSetPollHook(c, 0, nullptr);
      tbxCommandSetKeyState(c + 1, TBX_PORT_OFF);
    }
  }
  // Seconds of the time base since `start`.
  static double seconds_since(OSTime start) { return double(OSGetTime() - start) / double(OS_TIMER_CLOCK); }
  // Waits until the channel can take a request, as a screen would.
  static void wait_idle(s32 channel) {
    while (tbxCommIsBusy(channel) == 0) OSYieldThread();
  }
};

}  // namespace linktest
