/*
 * Drives the controller layer with fake pads. A test fills a pad's record, inputPadCallback
 * latches it as a retrace would, and KXinputRead turns the latched record into the values that the
 * getters return, so the three steps must come in that order. Tests that stop after the callback
 * look at the engine's own pad records instead.
 */
#include "kx/kx_input.h"

#include <gtest/gtest.h>

#include "kx_fakes.h"

namespace {

class EngineInput : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake_pads = FakePads{};
    // An error of -1 stands for an absent controller, so a port stays silent until a test clears
    // it.
    for (PADStatus& s : g_fake_pads.status) s.err = -1;
    KXinputInit();
    for (s32 id = 1; id <= 4; ++id) ASSERT_EQ(KXinputOpen(id), 0);
  }
  // The hook is a global pointer; left set, it would change the sticks of the tests that follow.
  void TearDown() override { VaskHook_PadSticks = nullptr; }

  // Pad 1 answers with these sticks; one retrace, then the frame's read.
  void frame(s8 x, s8 y, s8 cx = 0, s8 cy = 0, u16 buttons = 0) {
    PADStatus& s = g_fake_pads.status[0];
    s.err = 0;
    s.stickX = x;
    // Negating here lets a test give the Y it expects back from the getter. The value -128 has no
    // positive counterpart in s8, so tests keep away from it.
    s.stickY = s8(-y);  // the callback turns the console's Y round
    s.substickX = cx;
    s.substickY = s8(-cy);
    s.button = buttons;
    g_fake_pads.probe[0] = 0x09000000u;
    inputPadCallback();
    KXinputRead(1);
  }
};

struct ClampCase {
  s8 x, y;
  s8 outX, outY;
};

class Clamping : public EngineInput, public testing::WithParamInterface<ClampCase> {};

TEST_P(Clamping, DeadZoneThenCircle) {
  const ClampCase& c = GetParam();
  KXinputSetClamping(1, 2);
  frame(c.x, c.y);
  EXPECT_EQ(KXinputGetLeftStickXData(1, 0), c.outX);
  EXPECT_EQ(KXinputGetLeftStickYData(1, 0), c.outY);
}

// The dead zone takes 10 off each axis, so 11 gives 1. The circle then limits the length to 56:
// (90, 90) becomes (80, 80), about 113 long, and scaling by 56 / 113 gives 39.6, cut to 39.
INSTANTIATE_TEST_SUITE_P(Cases, Clamping,
                         testing::Values(ClampCase{9, 0, 0, 0}, ClampCase{10, 0, 0, 0}, ClampCase{11, 0, 1, 0},
                                         ClampCase{-11, 0, -1, 0}, ClampCase{127, 0, 56, 0}, ClampCase{90, 90, 39, 39},
                                         ClampCase{-90, 90, -39, 39}),
                         [](const testing::TestParamInfo<ClampCase>& info) {
                           // The stick's input: (-11, 0) reads "Xm11_Y0".
                           const auto part = [](int v) { return v < 0 ? "m" + std::to_string(-v) : std::to_string(v); };
                           return "X" + part(info.param.x) + "_Y" + part(info.param.y);
                         });

TEST_F(EngineInput, TheSubstickUsesTheSmallerCircle) {
  KXinputSetClamping(1, 2);
  frame(0, 0, 127, 0);
  EXPECT_EQ(KXinputGetRightStickXData(1, 0), 44);
}

TEST_F(EngineInput, HalvingStepsApproachTheTargetWithoutPassingIt) {
  KXinputSetSmoothingRate(1, 7);
  KXinputSetSmoothingFunc(1, 1);
  const InputPad& pad = _inputPads[0];
  frame(100, 0);
  EXPECT_EQ(int(pad.stickX), 57);
  frame(100, 0);
  EXPECT_EQ(int(pad.stickX), 85);
  // The second step, from 57 to 85, is about half as long as the first. These five frames make
  // seven in all, after which the value must equal the target exactly and not just come near it.
  for (int i = 0; i < 5; ++i) {
    frame(100, 0);
    EXPECT_LE(pad.stickX, 100.0f);
  }
  EXPECT_EQ(pad.stickX, 100.0f);
  EXPECT_EQ(KXinputGetLeftStickXData(1, 1), 100);  // clamping 0 passes the smoothed value
}

TEST_F(EngineInput, ButtonsHeldAndChanged) {
  frame(0, 0, 0, 0, 0x0101);
  frame(0, 0, 0, 0, 0x0110);
  EXPECT_EQ(fn_800F7BC4(1), 0x0110);
  // Changed buttons are those that differ between the two reads: 0x0101 ^ 0x0110 is 0x0011, and
  // the button held throughout drops out.
  EXPECT_EQ(KXinputButtonsChanged(1), 0x0011u);
  EXPECT_EQ(fn_800F7B5C(1), ~0x0110u);
  EXPECT_EQ(KXinputIsConnected(1), 1);
  EXPECT_EQ(KXinputGetSubType(1), 0u);
}

TEST_F(EngineInput, APadThatWasNeverOpenedAnswersTwoAndChangesNothing) {
  // SetUp opened all four pads, so they have to be put back to unused first.
  KXinputInit();  // every record unused again
  EXPECT_EQ(KXinputRead(3), 2u);
  EXPECT_EQ(KXinputGetSubType(3), 2u);
  EXPECT_EQ(fn_800F7BC4(3), 0);
  EXPECT_EQ(KXinputOpen(0), 1);
  EXPECT_EQ(KXinputOpen(5), 1);
}

TEST_F(EngineInput, AMissingControllerIsProbedAndReset) {
  frame(0, 0);
  g_fake_pads.status[0].err = -1;
  g_fake_pads.probe[0] = 8;
  inputPadCallback();
  EXPECT_EQ(_inputPads[0].status, 3);
  // The first port is the top bit of the reset mask.
  EXPECT_EQ(_inputResetMask & 0x80000000u, 0x80000000u);
}

TEST_F(EngineInput, RumbleAtStrength120RunsTheMotorEveryThirdCallback) {
  frame(0, 0);
  KXinputMotorStart(1, 0, 120, 0, 0);
  g_fake_pads.motors.clear();
  std::vector<u32> on;
  for (int i = 0; i < 9; ++i) {
    inputPadCallback();
    on.push_back(u32(_inputMotorCommands[0]));
  }
  // Strength becomes a share of time: at 120 the motor is off for two callbacks and on for the
  // third.
  EXPECT_EQ(on, (std::vector<u32>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST_F(EngineInput, EachPadTakesItsPortFromTheFourRecordsPADReadWrites) {
  for (int port = 0; port < 4; ++port) {
    PADStatus& s = g_fake_pads.status[port];
    s.err = 0;
    // Each port gets its own button and stick value, such as 0x0400 and 30 for port 2, so a record
    // read at the wrong offset shows up.
    s.button = u16(0x0100 << port);
    s.stickX = s8(10 * (port + 1));
    s.extButton = 0xFFFFFFFFu;  // the bytes the engine does not keep
    g_fake_pads.probe[port] = 0x09000000u;
  }
  inputPadCallback();
  for (int port = 0; port < 4; ++port) {
    EXPECT_EQ(_inputPads[port].latched.button, u16(0x0100 << port)) << port;
    EXPECT_EQ(_inputPads[port].latched.stickX, s8(10 * (port + 1))) << port;
    EXPECT_EQ(_inputPads[port].latched.err, 0) << port;
  }
}

TEST_F(EngineInput, TheStickHookMayChangeTheFramesValues) {
  VaskHook_PadSticks = [](s32, s8* x, s8*, s8*, s8*) { *x = 33; };
  frame(0, 0);
  // The pad reports a centred stick, so 33 can only come from the hook.
  EXPECT_EQ(KXinputGetLeftStickXData(1, 0), 33);
}

}  // namespace
