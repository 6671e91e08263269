// The controller interface without gamepads: the console's clamps, empty and keyboard
// ports, the hooks, scripted input and the device probe.
#include "pelorin/pad.h"

#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "doredo/input/pad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/router.hpp"
#include "pad_impl.hpp"

namespace {

// The interface keeps its state in the process, not in an object, so both halves are reset on each
// side of a test: before, so nothing is inherited, and after, so nothing is left for other suites.
class Pad : public testing::Test {
 protected:
  void SetUp() override {
    doredo::pad::impl::reset();
    doredo::pad::detail::reset_keyboard_bindings();
  }
  void TearDown() override {
    doredo::pad::impl::reset();
    doredo::pad::detail::reset_keyboard_bindings();
  }
};

// Builds a record with err 0, which counts as a connected controller, and no buttons.
PADStatus stick(s8 x, s8 y, s8 cx = 0, s8 cy = 0, u8 l = 0, u8 r = 0) {
  PADStatus s{};
  s.stickX = x;
  s.stickY = y;
  s.substickX = cx;
  s.substickY = cy;
  s.triggerLeft = l;
  s.triggerRight = r;
  return s;
}

TEST(PadClamp, TheOctagonClampOfTheMainStick) {
  const struct {
    s8 x, y, outX, outY;
  } cases[] = {{127, 0, 72, 0}, {-128, 0, -72, 0}, {10, -10, 0, 0}, {127, 127, 40, 40}};
  for (const auto& c : cases) {
    // The clamp takes four records; the three not named here are zero and stay connected with
    // centred sticks.
    std::array<PADStatus, 4> s{stick(c.x, c.y)};
    PADClamp(s.data());
    EXPECT_EQ(s[0].stickX, c.outX) << int(c.x) << "," << int(c.y);
    EXPECT_EQ(s[0].stickY, c.outY) << int(c.x) << "," << int(c.y);
  }
}

TEST(PadClamp, TheCircleClampAndTheTriggersUnderBothClamps) {
  std::array<PADStatus, 4> s{stick(127, 127, 127, 0)};
  PADClampCircle(s.data());
  // The diagonal keeps its direction: 39 on both axes is a length of about 55, a little inside the
  // octagon's 40 and 40.
  EXPECT_EQ(s[0].stickX, 39);
  EXPECT_EQ(s[0].stickY, 39);
  EXPECT_EQ(s[0].substickX, 44);
  // The first 30 steps of a trigger are dropped and the rest moves down by 30: 31 gives 1 and 180
  // gives 150. From there on the result stays at 150, as 255 shows.
  const u8 in[] = {30, 31, 180, 255};
  const u8 out[] = {0, 1, 150, 150};
  for (int i = 0; i < 4; ++i) {
    // Both clamps have one signature, so a function pointer runs the same trigger table through
    // each.
    for (void (*clamp)(PADStatus*) : {&PADClamp, &PADClampCircle}) {
      std::array<PADStatus, 4> t{stick(0, 0, 0, 0, in[i], in[i])};
      clamp(t.data());
      EXPECT_EQ(t[0].triggerLeft, out[i]) << int(in[i]);
      EXPECT_EQ(t[0].triggerRight, out[i]) << int(in[i]);
    }
  }
  // Records without a controller are left as they are.
  std::array<PADStatus, 4> absent{stick(127, 127)};
  absent[0].err = -1;
  PADClamp(absent.data());
  EXPECT_EQ(absent[0].stickX, 127);
}

TEST_F(Pad, EmptyPortsReadAsNoControllerAndAKeyboardPortAsOne) {
  PADInit();
  std::array<PADStatus, 4> s;
  // Filled with non-zero values so that the checks prove PADRead overwrites an empty port's record
  // instead of leaving it alone.
  s.fill(stick(5, 5));
  EXPECT_EQ(PADRead(s.data()), 0u);
  for (const PADStatus& p : s) {
    EXPECT_EQ(p.err, -1);
    EXPECT_EQ(p.button, 0);
    EXPECT_EQ(p.stickX, 0);
    EXPECT_EQ(p.extButton, 0u);
  }
  PADSetKeyboardActive(0, TRUE);
  // The mask stays 0 for a keyboard port although its err becomes 0, so a caller must look at err
  // to learn whether a port can be read.
  EXPECT_EQ(PADRead(s.data()), 0u);
  EXPECT_EQ(s[0].err, 0);
  EXPECT_EQ(s[1].err, -1);
}

TEST_F(Pad, AKeyboardPortSetBeforeInitStaysOnAndItsKeysReadAsButtons) {
  PADSetKeyboardActive(0, TRUE);
  PADDefaultKeyBindings keys{};
  // The entries go in backwards, so unbound entry 0 lands in slot 11 and entry 6 in slot 5. The
  // call must therefore match entries by their pad button and not by position.
  for (int i = 0; i < 12; ++i) keys.buttons[11 - i] = doredo::pad::detail::unbound_keys()[i];  // any order
  for (int i = 0; i < 10; ++i) keys.axes[i] = doredo::pad::detail::unbound_key_axes()[i];
  keys.buttons[11].scancode = SDL_SCANCODE_J;  // A
  keys.axes[0].scancode = SDL_SCANCODE_D;  // left X+
  keys.axes[1].scancode = SDL_SCANCODE_A;  // left X-
  // A mouse button is stored as the complement of its number: ~3 is -4. That stays clear of the
  // keyboard's scancodes and of -1, which marks an unbound entry.
  keys.buttons[5].scancode = ~3;  // L: the right mouse button
  ASSERT_TRUE(PADSetDefaultKeyBindings(0, &keys));
  PADInit();
  EXPECT_FALSE(PADSetDefaultKeyBindings(0, &keys));  // after PADInit the defaults are fixed
  u32 count = 0;
  ASSERT_NE(PADGetKeyButtonBindings(0, &count), nullptr);
  EXPECT_EQ(count, 12u);
  // Port 1 has no keyboard switched on, so it has no bindings to give.
  EXPECT_EQ(PADGetKeyButtonBindings(1, &count), nullptr);

  using namespace doredo::input;
  // Sends the event straight to the input router, so these tests need neither a window nor SDL's
  // event queue.
  const auto key = [](SDL_Scancode sc, bool down) {
    detail::dispatch(InputEvent{keyboard_source(), 0, KeyChanged{sc, 0, 0, down, false}}, nullptr);
  };
  key(SDL_SCANCODE_J, true);
  key(SDL_SCANCODE_D, true);
  key(SDL_SCANCODE_A, true);
  PointerChanged right;
  right.phase = PointerChanged::Phase::Down;
  // The number that the ~3 binding above stands for.
  right.button = 3;
  detail::dispatch(InputEvent{mouse_source(), 0, right}, nullptr);
  std::array<PADStatus, 4> s{};
  PADRead(s.data());
  EXPECT_EQ(s[0].button, PAD_BUTTON_A | PAD_TRIGGER_L);
  EXPECT_EQ(s[0].stickX, 0);  // both directions held
  // A key or mouse button has no travel, so holding L also sets the analogue trigger, to 180.
  EXPECT_EQ(s[0].triggerLeft, 180);
  key(SDL_SCANCODE_A, false);
  PADRead(s.data());
  // Letting go of A leaves D alone, and the stick goes from the balanced 0 to its full 127.
  EXPECT_EQ(s[0].stickX, 127);
  PADClearKeyBindings(0);
  PADRead(s.data());
  EXPECT_EQ(s[0].err, -1);
  // J and the mouse button were still held when the bindings went, so the port reports one
  // cancellation, which the first call uses up.
  EXPECT_TRUE(PADConsumeCancellation(0));
  EXPECT_FALSE(PADConsumeCancellation(0));
}

TEST_F(Pad, DefaultKeyBindingsMissingAButtonAreRefused) {
  PADDefaultKeyBindings keys{};
  for (int i = 0; i < 12; ++i) keys.buttons[i] = doredo::pad::detail::unbound_keys()[i];
  for (int i = 0; i < 10; ++i) keys.axes[i] = doredo::pad::detail::unbound_key_axes()[i];
  keys.buttons[1].padButton = PAD_BUTTON_A;  // two entries for A, none for B
  // A marker value: if it turned up in the stored defaults, the refused table would have been
  // copied in part. The check below finds -1, still unbound.
  keys.buttons[0].scancode = 9;
  EXPECT_FALSE(PADSetDefaultKeyBindings(0, &keys));
  EXPECT_EQ(doredo::pad::detail::default_keyboard_state(0).m_buttonMapping[0].scancode, -1);
}

// The hook is a plain function without captures, so it needs a global to leave its copy in.
std::array<PADStatus, 4> g_seen;
TEST_F(Pad, TheFilterHookChangesWhatTheReadHookAndTheCallerSee) {
  PADInit();
  // Port 3 has no controller, yet the filter runs and its change reaches the caller.
  PADSetFilterHook([](PADStatus* s) { s[3].button = PAD_BUTTON_START; });
  PADSetReadHook([](const PADStatus* s) { std::copy(s, s + 4, g_seen.begin()); });
  std::array<PADStatus, 4> s{};
  PADRead(s.data());
  EXPECT_EQ(s[3].button, PAD_BUTTON_START);
  EXPECT_EQ(g_seen[3].button, PAD_BUTTON_START);
}

TEST_F(Pad, AVirtualPadFeedsItsPortAndProbesAsAController) {
  PADInit();
  EXPECT_EQ(SIProbe(1), SI_ERROR_NO_RESPONSE);
  // The right trigger is given as 255 with no R button, and the left as 0 with the L button, to
  // tell the two paths apart.
  PADStatus v = stick(64, -127, 0, 0, 0, 255);
  v.button = PAD_BUTTON_B | PAD_TRIGGER_L;
  v.extButton = 0x2000;
  PADSetVirtualStatus(1, &v);
  EXPECT_EQ(SIProbe(1), SI_GC_CONTROLLER);
  // A port outside the range gets the answer of an empty port.
  EXPECT_EQ(SIProbe(-1), SI_ERROR_NO_RESPONSE);
  std::array<PADStatus, 4> s{};
  PADRead(s.data());
  EXPECT_EQ(s[1].err, 0);
  EXPECT_EQ(s[1].button, PAD_BUTTON_B | PAD_TRIGGER_L);
  EXPECT_EQ(s[1].extButton, 0x2000u);
  EXPECT_EQ(s[1].stickX, 64);
  EXPECT_EQ(s[1].stickY, -127);
  // The L button alone raises the trigger to 180, whereas the analogue 255 on the right passes
  // through unclamped. Clamping is left to PADClamp.
  EXPECT_EQ(s[1].triggerLeft, 180);
  EXPECT_EQ(s[1].triggerRight, 255);
  PADClearVirtualStatus(1);
  PADRead(s.data());
  EXPECT_EQ(s[1].err, -1);
}

TEST_F(Pad, ControlValuesBecomeBytesHalvesAwayFromZero) {
  PADInit();
  using namespace doredo::binding;
  const doredo::pad::Controls& c = doredo::pad::controls();
  PADSetKeyboardActive(0, TRUE);
  // The virtual pad's values are bytes already, so the rounding is seen through an extra
  // binding of a key with a scale.
  const struct {
    float scale;
    s8 expected;
  } cases[] = {{0.5f, 64}, {-1.0f, -127}, {-2.0f, -127}};
  // A held key is worth 1, then scaled and multiplied by 127: 0.5 gives 63.5, which rounds to 64;
  // -1 gives -127; -2 is limited to -1 first and also gives -127, so -128 does not appear.
  for (const auto& k : cases) {
    Binding b;
    b.input = PhysicalInput{0, PhysicalInput::Key{SDL_SCANCODE_K}};
    b.target = c.leftX;
    b.scale = k.scale;
    doredo::pad::set_action_bindings(0, {b});
    using namespace doredo::input;
    detail::dispatch(InputEvent{keyboard_source(), 0, KeyChanged{SDL_SCANCODE_K, 0, 0, true, false}}, nullptr);
    std::array<PADStatus, 4> s{};
    PADRead(s.data());
    EXPECT_EQ(s[0].stickX, k.expected) << k.scale;
  }
}

TEST_F(Pad, BlockingCapturesEveryPortAndDropsTheVirtualPad) {
  PADInit();
  PADStatus v{};
  v.button = PAD_BUTTON_Y;
  PADSetVirtualStatus(2, &v);
  std::array<PADStatus, 4> s{};
  PADRead(s.data());
  EXPECT_EQ(s[2].button, PAD_BUTTON_Y);
  EXPECT_FALSE(PADIsInputCaptured(2));
  PADBlockInput(true);
  // Capture covers ports with no controller too, but port 4 does not exist and answers false.
  for (u32 port = 0; port < 4; ++port) EXPECT_TRUE(PADIsInputCaptured(port)) << port;
  EXPECT_FALSE(PADIsInputCaptured(4));
  PADRead(s.data());
  // The port still counts as connected while blocked; only its input is emptied.
  EXPECT_EQ(s[2].err, 0);
  EXPECT_EQ(s[2].button, 0);
  EXPECT_TRUE(PADConsumeCancellation(2));
  PADBlockInput(false);
  PADRead(s.data());
  // Blocking did not discard the virtual status, so Y is back without being set again.
  EXPECT_EQ(s[2].button, PAD_BUTTON_Y);
  EXPECT_FALSE(PADConsumeCancellation(4));
}

// One call site, however often it is reached.
[[gnu::noinline]] u32 probe_here(s32 chan) {
  // With a tail call the return address would be that of this function's caller, and the three
  // calls in the test would count as three sites.
  volatile u32 answer = SIProbe(chan);  // not a tail call: the call site stays here
  return answer;
}

TEST_F(Pad, TheProbeWritesOneLinePerPortCallSiteAndAnswer) {
  testing::internal::CaptureStdout();
  probe_here(1);
  probe_here(1);
  probe_here(1);
  // A second call site with the same port and answer. Four calls from two sites must give two
  // lines.
  SIProbe(1);
  const std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (size_t at = out.find("[si] SIProbe port 1 from "); at != std::string::npos;
       at = out.find("[si] SIProbe port 1 from ", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u) << out;
  EXPECT_NE(out.find("-> 0x8 (first)"), std::string::npos) << out;
}

TEST_F(Pad, ThePortsConfigurationCallsAnswerNothingForAnEmptyPort) {
  PADInit();
  // Start at 1 so that the 0 checked below proves the failing call wrote to them.
  u16 low = 1, high = 1;
  EXPECT_FALSE(PADSetRumbleIntensity(0, 5, 5));
  EXPECT_FALSE(PADGetRumbleIntensity(0, &low, &high));
  EXPECT_EQ(low, 0);
  EXPECT_FALSE(PADCanForceDeviceRumble(0));
  EXPECT_EQ(PADGetButtonMappings(0, nullptr), nullptr);
  EXPECT_EQ(PADGetIndexForPort(0), -1);
  EXPECT_EQ(PADGetControllerType(0), PAD_TYPE_UNKNOWN);
  EXPECT_EQ(PADGetButtonName(0x0080), nullptr);
  EXPECT_STREQ(PADGetButtonName(PAD_BUTTON_START), "Start");
  EXPECT_STREQ(PADGetAxisName(8), "Trigger L");
  EXPECT_STREQ(PADGetAxisDirectionLabel(3), "Down");
  float percent = 7.0f;
  EXPECT_EQ(PADGetBatteryState(0, &percent), PAD_BATTERYSTATE_ERROR);
  // Unlike the rumble call, a failing battery query leaves the caller's value as it was.
  EXPECT_EQ(percent, 7.0f);
}

using PadDeathTest = Pad;

TEST_F(PadDeathTest, ReadingBeforeInitAndDefaultMappingsAfterItStopTheProgram) {
  std::array<PADStatus, 4> s{};
  // The statement runs in a child process, so this process is still uninitialised afterwards and
  // can go on to PADInit. The message is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(PADRead(s.data()), "PADRead called before PADInit\\(\\)!");
  PADInit();
  PADDefaultMapping mapping{};
  EXPECT_DEATH(PADSetDefaultMapping(&mapping, PAD_TYPE_STANDARD), "PADSetDefaultMapping called after PADInit\\(\\)!");
}

}  // namespace
