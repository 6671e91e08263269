// The controller interface with SDL virtual gamepads through the platform's real event
// pump: ports, rumble and its renewal, pads that arrive holding a button or leave, the
// console's controller on the USB adapter, mapping files and remembered ports.
#include <filesystem>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "doredo/input/router.hpp"
#include "extern/doredo/lib/input/recording_layer.hpp"
#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "pelorin/pad.h"

namespace {

using testing::ElementsAre;
using vask_test::PadRig;
using vask_test::Rumble;

// GoogleTest builds a new fixture object for each test, so the rig's constructor and destructor
// wrap every test body with a new window, clock and set of pads.
class PadGamepad : public testing::Test {
 protected:
  // A fatal failure here skips the test body, so a missing window gives one clear message with
  // SDL's error text.
  void SetUp() override { ASSERT_TRUE(rig.ready()) << SDL_GetError(); }

  std::array<PADStatus, 4> read() {
    std::array<PADStatus, 4> s{};
    // The returned bit mask goes to the fixture because the method's own result is the four port
    // records.
    mask = PADRead(s.data());
    return s;
  }
  uint32_t instance_on(u32 port) { return uint32_t(doredo::gamepad::get_instance_for_player(port)); }

  PadRig rig;
  u32 mask = 0;
};

TEST_F(PadGamepad, RumbleOnPortTwoSetsItsMaskBitAndIsRenewedAfter200Ms) {
  const SDL_JoystickID id = rig.attach({});
  rig.pump();
  ASSERT_EQ(PADCount(), 1u);
  PADSetPortForIndex(0, 2);
  PADInit();
  read();
  // Port 0 has the top bit, so port 2 gives 0x80000000 >> 2 = 0x20000000.
  EXPECT_EQ(mask, 0x20000000u);
  PADControlMotor(2, PAD_MOTOR_RUMBLE);
  EXPECT_THAT(PadRig::rumbles(), ElementsAre(Rumble{id, 0x7FFF, 0x7FFF, 500}));
  // The rig's clock starts at 1000 ms and moves only when a test moves it. At 1199 ms the command
  // is 199 ms old and is not repeated; one more millisecond reaches the 200 ms limit, well before
  // the 500 ms command runs out.
  PadRig::now_ms() += 199;
  read();
  EXPECT_EQ(PadRig::rumbles().size(), 1u);
  PadRig::now_ms() += 1;
  read();
  EXPECT_THAT(PadRig::rumbles(), ElementsAre(Rumble{id, 0x7FFF, 0x7FFF, 500}, Rumble{id, 0x7FFF, 0x7FFF, 500}));
  // The observer saw two commands but the driver saw one, because SDL only extends the running
  // time when the strengths are unchanged.
  EXPECT_THAT(rig.pad(id).motor, ElementsAre(std::make_pair(uint16_t(0x7FFF), uint16_t(0x7FFF))));
  PADControlMotor(2, PAD_MOTOR_STOP);  // stops the renewals
  PadRig::now_ms() += 1000;
  read();
  // The stop is still the last command after another 1000 ms and a read, which shows that no
  // renewal followed it.
  EXPECT_EQ(PadRig::rumbles().back(), (Rumble{id, 0, 0, 1}));
}

TEST_F(PadGamepad, APadPluggedWithAButtonHeldReadsItHeldFromTheStart) {
  vask_test::RecordingLayer layer("Screen");
  layer.add(50);
  const SDL_JoystickID id = rig.attach({});
  // The button goes down before the first pump, so the platform finds it held when it opens the
  // pad. SDL_UpdateJoysticks makes SDL take in the new state first.
  SDL_SetJoystickVirtualButton(SDL_GetJoystickFromID(id), SDL_GAMEPAD_BUTTON_WEST, true);
  SDL_UpdateJoysticks();
  rig.pump();
  PADInit();
  const doredo::input::SourceId source = doredo::input::source_for_gamepad(id);
  ASSERT_NE(source, 0u);
  EXPECT_TRUE(doredo::input::raw_button_pressed(source, SDL_GAMEPAD_BUTTON_WEST));
  EXPECT_EQ(PADGetNativeButtonPressed(0), SDL_GAMEPAD_BUTTON_WEST);
  // The held button shows up as state only; the layer must not be told of it as a button event.
  for (const std::string& line : layer.lines) EXPECT_EQ(line.find("button"), std::string::npos) << line;
}

TEST_F(PadGamepad, UnpluggingCancelsThenDisconnects) {
  vask_test::RecordingLayer layer("Screen");
  layer.add(50);
  const SDL_JoystickID id = rig.attach({});
  rig.pump();
  // The source number is taken while the pad is still attached, since the expected lines need it
  // after the pad has gone.
  const std::string source = std::to_string(doredo::input::source_for_gamepad(id));
  // Drops whatever the layer recorded while the pad connected, because ElementsAre below wants
  // exactly two lines, in this order.
  layer.lines.clear();
  rig.detach(id);
  rig.pump();
  EXPECT_THAT(layer.lines, ElementsAre("Screen cancelled " + source, "Screen disconnected " + source));
  EXPECT_EQ(PADCount(), 0u);
}

}  // namespace

namespace {

TEST_F(PadGamepad, AValueThatIsNotANumberReadsAsZero) {
  const SDL_JoystickID id = rig.attach({});
  rig.pump();
  PADInit();
  // Extra bindings take an axis whole, so a value that is not a number reaches a control.
  using namespace doredo::binding;
  const doredo::pad::Controls& c = doredo::pad::controls();
  Binding stick, trigger;
  stick.input = PhysicalInput{0, PhysicalInput::GamepadAxis{SDL_GAMEPAD_AXIS_RIGHTX, Direction::Full}};
  stick.target = c.leftX;
  trigger.input = PhysicalInput{0, PhysicalInput::GamepadAxis{SDL_GAMEPAD_AXIS_RIGHTY, Direction::Full}};
  trigger.target = c.triggerL;
  doredo::pad::set_action_bindings(0, {stick, trigger});
  read();
  using namespace doredo::input;
  for (const SDL_GamepadAxis axis : {SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY}) {
    // SDL reports axes as 16-bit integers, which cannot hold a NaN, so the event is dispatched
    // directly instead of going through the virtual pad.
    detail::dispatch(
        InputEvent{InputSource{source_for_gamepad(id)}, 0, AxisChanged{axis, std::numeric_limits<float>::quiet_NaN()}},
        nullptr);
  }
  const auto s = read();
  EXPECT_EQ(s[0].err, 0);
  EXPECT_EQ(s[0].stickX, 0);
  EXPECT_EQ(s[0].triggerLeft, 0);
  // The right X axis was given the NaN as well, so the stick it is named for must not pass it on
  // either.
  EXPECT_EQ(s[0].substickX, 0);
}

TEST_F(PadGamepad, AGamepadAddedAgainUnderItsInstanceClosesWithItsRemoval) {
  const SDL_JoystickID id = rig.attach({});
  rig.pump();
  ASSERT_NE(SDL_GetGamepadFromID(id), nullptr);
  // SDL counts how often a gamepad is opened. If this second add opened it once more, the single
  // removal below would leave it open and SDL_GetGamepadFromID would still find it.
  EXPECT_EQ(doredo::gamepad::add_controller(id), int32_t(id));
  EXPECT_EQ(PADCount(), 1u);
  doredo::gamepad::remove_controller(id);
  EXPECT_EQ(SDL_GetGamepadFromID(id), nullptr);
}

TEST_F(PadGamepad, ANewPadRumblesAtHalfStrengthAndReportsSdlsBattery) {
  rig.attach({});
  rig.pump();
  PADInit();
  u16 low = 0, high = 0;
  EXPECT_TRUE(PADSupportsRumbleIntensity(0));
  EXPECT_TRUE(PADGetRumbleIntensity(0, &low, &high));
  EXPECT_EQ(low, 0x7FFF);
  EXPECT_EQ(high, 0x7FFF);
  EXPECT_TRUE(PADSetRumbleIntensity(0, 100, 200));
  PADControlMotor(0, PAD_MOTOR_RUMBLE);
  // The motor command uses the stored intensity, so the low motor gets 100 instead of the default
  // 0x7FFF.
  EXPECT_EQ(PadRig::rumbles().back().low, 100);
  EXPECT_FALSE(PADCanForceDeviceRumble(0));  // this computer has no rumble motor
  float percent = 0.0f;
  EXPECT_EQ(PADGetBatteryState(0, &percent), PAD_BATTERYSTATE_UNKNOWN);
  EXPECT_EQ(percent, -1.0f);
  EXPECT_EQ(SIProbe(0), SI_GC_CONTROLLER);
}

TEST_F(PadGamepad, AnRgbLightStartsWhiteAndAChangedColourIsSentOnTheNextRead) {
  PadRig::PadShape shape;
  shape.led = true;
  const SDL_JoystickID id = rig.attach(shape);
  rig.pump();
  PADInit();
  EXPECT_TRUE(PADHasLED(0));
  read();
  EXPECT_THAT(rig.pad(id).led, ElementsAre(0xFFFFFFu));
  EXPECT_TRUE(PADSetColor(0, 1, 2, 3));
  // PADSetColor has only stored the colour at this point; the driver's list still holds just the
  // white from the first read.
  EXPECT_THAT(rig.pad(id).led, ElementsAre(0xFFFFFFu));
  read();
  read();
  // Two reads follow the change but the driver sees the new colour once. The bytes 1, 2, 3 pack to
  // 0x010203.
  EXPECT_THAT(rig.pad(id).led, ElementsAre(0xFFFFFFu, 0x010203u));
  u8 r = 0, g = 0, b = 0;
  EXPECT_TRUE(PADGetColor(0, &r, &g, &b));
  EXPECT_EQ(b, 3);
  // No pad sits on port 1, so there is nothing to colour.
  EXPECT_FALSE(PADSetColor(1, 1, 2, 3));
}

TEST_F(PadGamepad, ButtonsAndSticksOfAnOrdinaryPadReadThroughItsDefaultMapping) {
  const SDL_JoystickID id = rig.attach({});
  rig.pump();
  PADInit();
  rig.button(id, SDL_GAMEPAD_BUTTON_EAST, true);
  rig.axis(id, SDL_GAMEPAD_AXIS_LEFTX, 32767);
  // -32768 has no positive counterpart in 16 bits, so turning the axis round must still end at 127
  // and not wrap.
  rig.axis(id, SDL_GAMEPAD_AXIS_LEFTY, -32768);
  rig.axis(id, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767);
  auto s = read();
  EXPECT_EQ(s[0].button, PAD_BUTTON_B | PAD_TRIGGER_R);  // the trigger pulled past its zone is R
  EXPECT_EQ(s[0].stickX, 127);
  EXPECT_EQ(s[0].stickY, 127);  // SDL's up is the console's up
  EXPECT_EQ(s[0].triggerRight, 180);
  EXPECT_EQ(PADGetNativeButtonPressed(0), SDL_GAMEPAD_BUTTON_EAST);
  PADSignedNativeAxis pulled = PADGetNativeAxisPulled(0);
  // Three axes are deflected here and the call gives one of them, the left X axis.
  EXPECT_EQ(pulled.nativeAxis, SDL_GAMEPAD_AXIS_LEFTX);
  EXPECT_EQ(pulled.sign, AXIS_SIGN_POSITIVE);
  // Changing the mapping while the button is held cancels it.
  PADSetButtonMapping(0, PADButtonMapping{SDL_GAMEPAD_BUTTON_NORTH, PAD_BUTTON_B, {}});
  // East is still physically down, but the mapping now ties B to North, so B must read as
  // released.
  s = read();
  EXPECT_EQ(s[0].button & PAD_BUTTON_B, 0);
  // The first call reports the cancellation and clears it, so the second finds none.
  EXPECT_TRUE(PADConsumeCancellation(0));
  EXPECT_FALSE(PADConsumeCancellation(0));
}

}  // namespace
