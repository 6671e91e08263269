// Player 1's controls with a gamepad on port 0 (an SDL virtual gamepad through the
// platform's real event pump): the analog triggers shaped by the filter, and the first-start
// check of the fast-forward defaults for the keyboard and then for the controller.
#include <SDL3/SDL.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "pc_controls.h"
#include "pc_settings.h"
#include "pelorin/pad.h"
#include "support/temp_folder.h"

namespace {

using vask_test::PadRig;

class ControlsGamepad : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.ready()) << SDL_GetError();
    pc_settings_reset();
    pc_settings_load((settings_.path() + "/").c_str());
  }
  void TearDown() override { pc_settings_reset(); }

  // A gamepad that is not the console's own, on port 0.
  SDL_JoystickID attach_player1() {
    const SDL_JoystickID id = rig_.attach({});
    rig_.pump();
    EXPECT_EQ(PADCount(), 1u);
    PADSetPortForIndex(0, 0);
    PADInit();
    return id;
  }
  std::string settings_file() const {
    std::ifstream in(settings_.path() + "/settings.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  PadRig rig_;
  vask_test::TempFolder settings_{"vask_controls_pad"};
};

TEST_F(ControlsGamepad, TriggersTakeTheGamepadsAxesAndClickAtNinetyPercent) {
  const SDL_JoystickID id = attach_player1();
  SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
  ASSERT_NE(pad, nullptr);
  ASSERT_EQ(pc_stick_player1_is_tessaron(), 0);
  // Joystick values of the virtual axes: rest, a little, about half, just below and at the
  // click, full.
  for (const int16_t raw :
       {int16_t(-32768), int16_t(-30000), int16_t(0), int16_t(26000), int16_t(26300), int16_t(32767)}) {
    SCOPED_TRACE(raw);
    rig_.axis(id, 4, raw);
    rig_.axis(id, 5, int16_t(-32768));
    const int16_t left = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
    const float a = std::min(1.0f, std::max(0.0f, float(left) / 32767.0f));
    PADStatus s{};
    s.button = PAD_TRIGGER_R;  // as the controller layer may have left them: the filter decides
    s.triggerLeft = 77;
    s.triggerRight = 200;
    pc_pad_filter_player1(&s);
    const bool click = a >= 0.9f;
    EXPECT_EQ((s.button & PAD_TRIGGER_L) != 0, click) << "left at " << left;
    EXPECT_EQ(s.triggerLeft, click ? 255 : int(std::lround(a * 255.0f))) << "left at " << left;
    EXPECT_EQ(s.button & PAD_TRIGGER_R, 0) << "the right trigger rests";
    EXPECT_EQ(s.triggerRight, 0);
  }
  // Both at full travel: both buttons and both values.
  rig_.axis(id, 4, 32767);
  rig_.axis(id, 5, 32767);
  PADStatus s{};
  pc_pad_filter_player1(&s);
  EXPECT_EQ(s.button & (PAD_TRIGGER_L | PAD_TRIGGER_R), PAD_TRIGGER_L | PAD_TRIGGER_R);
  EXPECT_EQ(s.triggerLeft, 255);
  EXPECT_EQ(s.triggerRight, 255);
}

// One test, because the check's once-per-run mark stays set once both devices are checked:
// the keyboard first (no controller yet), then a controller whose default clashes.
TEST_F(ControlsGamepad, TheFirstStartCheckGivesEachDeviceItsFastForwardDefaultOnce) {
  const std::string tab = pc_controls_key_label(43);
  testing::internal::CaptureStdout();
  pc_ff_first_start_check();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[speed] fast-forward: " + tab + " on the keyboard (the default; it does nothing else)\n");
  EXPECT_EQ(pc_settings_int("ff_checked", 0), 1) << "the keyboard is checked, the controller is not yet";
  EXPECT_NE(settings_file().find("ff_checked"), std::string::npos) << "saved at once";
  PcShortcutMember m;
  ASSERT_EQ(pc_ff_get(1, &m), 1);
  EXPECT_EQ(m.value, 43);

  // Checked keyboards are not asked again; a clash on a fresh install makes it "none".
  testing::internal::CaptureStdout();
  pc_ff_first_start_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no controller yet: nothing to do";
  pc_settings_set_int("ff_checked", 0);
  const PcShortcutMember tabKey{PC_SC_KEY, 43};
  pc_shortcut_set(1, &tabKey, 1);  // Tab opens the menu now
  testing::internal::CaptureStdout();
  pc_ff_first_start_check();
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[speed] fast-forward: " + tab +
                     " on the keyboard is already an Velmaris shortcut, so "
                     "Fast-forward starts with no button there"),
            std::string::npos)
      << out;
  EXPECT_STREQ(pc_settings_string("ff_keys", ""), "none");
  EXPECT_EQ(pc_ff_get(1, &m), 0);

  // A controller arrives whose default shoulder already walks.
  attach_player1();
  pc_stick_set_walk_button(9);
  const std::string shoulder = pc_controls_native_label(9);
  testing::internal::CaptureStdout();
  pc_ff_first_start_check();
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[speed] fast-forward: " + shoulder + " on the controller is already an Velmaris shortcut"),
            std::string::npos)
      << out;
  EXPECT_STREQ(pc_settings_string("ff_pad", ""), "none");
  EXPECT_EQ(pc_settings_int("ff_checked", 0), 3);
  EXPECT_NE(settings_file().find("ff_checked = 3"), std::string::npos) << settings_file();

  // Both checked: the rest of the run does not look again.
  pc_settings_set_int("ff_checked", 0);
  pc_settings_set_string("ff_pad", "");
  testing::internal::CaptureStdout();
  pc_ff_first_start_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(pc_settings_int("ff_checked", 0), 0);
}

}  // namespace
