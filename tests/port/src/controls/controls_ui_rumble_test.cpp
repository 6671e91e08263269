// The controls screen's rumble pulse on a virtual gamepad: it ends at 250 ms, and stopping
// it early (the screen closing) leaves nothing for the controller layer to renew.
#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "pc_controls_ui_rumble.h"
#include "pc_settings.h"
#include "pelorin/pad.h"
#include "support/temp_folder.h"

namespace controls_ui_rumble_test {
namespace {

using vask_test::PadRig;
using vask_test::Rumble;

uint64_t rumble_test_clock() { return PadRig::now_ms(); }

class ControlsUiRumble : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.ready()) << SDL_GetError();
    vask_controls_ui::set_ui_clock(&rumble_test_clock);
    id_ = rig_.attach({});
    rig_.pump();
    ASSERT_EQ(PADCount(), 1u);
    PADSetPortForIndex(0, 0);
    PADInit();
  }
  void TearDown() override {
    vask_controls_ui::rumble_stop();
    vask_controls_ui::set_ui_clock(nullptr);
  }
  void read() {
    PADStatus s[4] = {};
    PADRead(s);
  }
  // Moves both clocks on, reading the pads every 50 ms as the game does.
  void run(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 50) {
      PadRig::now_ms() += 50;
      read();
      vask_controls_ui::rumble_frame();
    }
  }

  PadRig rig_;
  SDL_JoystickID id_ = 0;
};

TEST_F(ControlsUiRumble, ThePulseStopsAt250Ms) {
  vask_controls_ui::rumble_test(true);
  EXPECT_FALSE(vask_controls_ui::rumble_running()) << "nothing in keyboard mode";
  EXPECT_TRUE(PadRig::rumbles().empty());
  vask_controls_ui::rumble_test(false);
  ASSERT_EQ(PadRig::rumbles().size(), 1u);
  EXPECT_EQ(PadRig::rumbles()[0].low, 0x7FFF);
  run(200);
  EXPECT_TRUE(vask_controls_ui::rumble_running());
  EXPECT_NE(PadRig::rumbles().back(), (Rumble{id_, 0, 0, 1}));
  run(50);
  EXPECT_FALSE(vask_controls_ui::rumble_running());
  EXPECT_EQ(PadRig::rumbles().back(), (Rumble{id_, 0, 0, 1}));
  const size_t n = PadRig::rumbles().size();
  run(1000);
  EXPECT_EQ(PadRig::rumbles().size(), n);
}

TEST_F(ControlsUiRumble, StoppingEarlyLeavesNothingToRenew) {
  vask_controls_ui::rumble_test(false);
  run(100);
  vask_controls_ui::rumble_stop();  // what closing the screen does
  EXPECT_EQ(PadRig::rumbles().back(), (Rumble{id_, 0, 0, 1}));
  const size_t n = PadRig::rumbles().size();
  // The screen is closed: no frame step runs, only the game's reads.
  for (int i = 0; i < 20; ++i) {
    PadRig::now_ms() += 50;
    read();
  }
  EXPECT_EQ(PadRig::rumbles().size(), n) << "later reads renew nothing";
}

}  // namespace
}  // namespace controls_ui_rumble_test
