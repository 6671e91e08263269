// The console's controller on the USB adapter, mapping files and remembered ports with SDL
// virtual gamepads, and a pad script recorded through the read hook and played back.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "pelorin/pad.h"

namespace {

using testing::ElementsAre;
using vask_test::PadRig;

class PadConsole : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.ready()) << SDL_GetError(); }

  std::array<PADStatus, 4> read() {
    std::array<PADStatus, 4> s{};
    PADRead(s.data());
    return s;
  }
  // The adapter's pads as SDL's driver lays them out: 12 buttons, 6 axes.
  SDL_JoystickID adapter_pad(const char* name = "Adapter Pad") {
    PadRig::PadShape shape;
    shape.name = name;
    shape.vendor = doredo::gamepad::kTessaronVendor;
    shape.product = doredo::gamepad::kTessaronProduct;
    shape.buttons = 12;
    return rig.attach(shape);
  }

  PadRig rig;
};

TEST_F(PadConsole, TheAdaptersPadReadsAsTheConsolesController) {
  const SDL_JoystickID id = adapter_pad();
  rig.pump();
  PADInit();
  ASSERT_EQ(PADCount(), 1u);
  EXPECT_TRUE(PADIsTSAdapter(0));
  EXPECT_EQ(PADGetControllerType(0), PAD_TYPE_TESSARON);
  EXPECT_EQ(PADGetControllerTypeForIndex(0), PAD_TYPE_TESSARON);
  rig.button(id, 1, true);
  EXPECT_EQ(read()[0].button, PAD_BUTTON_B);
  rig.button(id, 1, false);
  rig.button(id, 11, true);
  const PADStatus s = read()[0];
  EXPECT_EQ(s.button, PAD_TRIGGER_L);
  EXPECT_EQ(s.triggerLeft, 180);
  PADControlMotor(0, PAD_MOTOR_RUMBLE);
  EXPECT_THAT(rig.pad(id).motor, ElementsAre(std::make_pair(uint16_t(1), uint16_t(1))));
  EXPECT_EQ(SIProbe(0), SI_GC_ADAPTER_CONTROLLER);
  EXPECT_FALSE(PADSetRumbleIntensity(0, 1, 2));  // its motors know only on and off
  EXPECT_FALSE(PADSupportsRumbleIntensity(0));
  // The window's start-up asks SDL's adapter driver to brake the motors when they stop.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_JOYSTICK_HIDAPI_GAMECUBE_RUMBLE_BRAKE), "1");
}

// Each added gamepad is logged with its name and ids; only the adapter's vendor and product
// together make the console's controller, and the one device the registry passes over gets
// no record and no line.
TEST_F(PadConsole, AddedGamepadsAreLoggedAndOnlyTheAdaptersIdsMakeTheConsolesController) {
  struct Case {
    const char* name;
    uint16_t vendor, product;
    bool added, tessaron;
  };
  const Case cases[] = {
      {"Adapter Pad", 0x057E, 0x0337, true, true},
      {"Other Pad Of The Maker", 0x057E, 0x0338, true, false},
      {"Same Product Elsewhere", 0x057F, 0x0337, true, false},
      {"Passed Over", 0x05AC, 0x0003, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig::lines().clear();
    PadRig::PadShape shape;
    shape.name = c.name;
    shape.vendor = c.vendor;
    shape.product = c.product;
    shape.buttons = 12;
    const SDL_JoystickID id = rig.attach(shape);
    ASSERT_NE(id, 0u) << SDL_GetError();
    rig.pump();
    EXPECT_EQ(PADCount(), c.added ? 1u : 0u);
    EXPECT_EQ(doredo::gamepad::is_tessaron(id), c.tessaron);
    if (c.added) {
      char want[160];
      snprintf(want, sizeof want, "Added controller '%s' (instance %u, vid %04x, pid %04x, type %d)", c.name,
               unsigned(id), c.vendor, c.product, int(SDL_GetGamepadTypeForID(id)));
      EXPECT_THAT(PadRig::lines(), testing::Contains(std::string(want)));
      EXPECT_EQ(PADIsTSAdapter(0), c.tessaron ? TRUE : FALSE);
    } else {
      EXPECT_EQ(PadRig::count("Added controller"), 0u);
    }
    PadRig::lines().clear();
    rig.detach(id);
    rig.pump();
    EXPECT_EQ(PADCount(), 0u);
    char gone[160];
    snprintf(gone, sizeof gone, "Removed controller '%s' (instance %u)", c.name, unsigned(id));
    EXPECT_EQ(PadRig::count(gone), c.added ? 1u : 0u);
  }
}

// A gamepad moved onto a port that another holds takes it: the other loses its port, the
// moved one's old port is remembered empty and the new one as the moved gamepad's, which
// holds when both come back in the next run.
TEST_F(PadConsole, AGamepadMovedOntoAnotherPadsPortTakesItAndTheChoiceHolds) {
  PadRig::PadShape first, second;
  first.name = "First Pad";
  second.name = "Second Pad";
  SDL_JoystickID a = rig.attach(first);
  SDL_JoystickID b = rig.attach(second);
  rig.pump();
  ASSERT_EQ(doredo::gamepad::player_index(a), 0);
  ASSERT_EQ(doredo::gamepad::player_index(b), 1);
  const s32 indexOfB = PADGetIndexForPort(1);
  ASSERT_GE(indexOfB, 0);
  PADSetPortForIndex(u32(indexOfB), 0);
  EXPECT_EQ(doredo::gamepad::player_index(b), 0);
  EXPECT_EQ(doredo::gamepad::player_index(a), -1);
  EXPECT_EQ(PADGetIndexForPort(1), -1);
  EXPECT_EQ(PADGetIndexForPort(0), indexOfB);
  // The file: port 0 names the moved gamepad, port 1 is to stay empty, ports 2 and 3 unset.
  const std::vector<uint8_t> bytes = vask_test::read_bytes(rig.folder().file("controller_ports.dat"));
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CPRT");
  std::vector<int> states;
  for (size_t at = 8; states.size() < 4 && at < bytes.size();) {
    states.push_back(bytes[at++]);
    for (int k = 0; k < 2 && at + 4 <= bytes.size(); ++k) {
      const uint32_t n = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                         uint32_t(bytes[at + 3]) << 24;
      at += 4 + std::min<size_t>(n, 256);
    }
  }
  EXPECT_EQ(states, (std::vector<int>{2, 1, 0, 0}));
  rig.detach(a);
  rig.detach(b);
  rig.pump();
  doredo::gamepad::detail::forget_port_preferences();  // as in the next run: read from the file
  a = rig.attach(first);
  b = rig.attach(second);
  rig.pump();
  EXPECT_EQ(doredo::gamepad::player_index(b), 0);
  EXPECT_EQ(doredo::gamepad::player_index(a), -1) << "port 1 stays empty";
  // Moving a gamepad to the port it has already changes nobody's port.
  PADSetPortForIndex(u32(PADGetIndexForPort(0)), 0);
  EXPECT_EQ(doredo::gamepad::player_index(b), 0);
  EXPECT_EQ(doredo::gamepad::player_index(a), -1);
}

TEST_F(PadConsole, AnAdapterFileWrittenForPortTwoFallsBackWhenReadForPortZero) {
  adapter_pad();
  rig.pump();
  PADInit();
  PADSetPortForIndex(0, 2);
  read();
  PADSerializeMappings();
  const std::string name = PADGetName(2);
  const std::filesystem::path path = rig.folder().file(doredo::pad::detail::mapping_file_name(name, 0x057E, 0x0337));
  const std::vector<uint8_t> bytes = vask_test::read_bytes(path.string());
  ASSERT_EQ(bytes.size(), 830u);
  EXPECT_TRUE(std::all_of(bytes.begin() + 32, bytes.begin() + 564, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(bytes[8], 1);  // the adapter flag
  doredo::gamepad::GameController fresh;
  fresh.m_isTessaron = true;
  fresh.m_deadZones.stickDeadZone = 5;
  PadRig::lines().clear();
  doredo::pad::detail::read_mapping_file(path, 0, fresh);
  EXPECT_EQ(PadRig::count("corrupt axis data"), 1u);
  EXPECT_EQ(PadRig::count("corrupt button data"), 1u);
  EXPECT_EQ(PadRig::lines().size(), 2u);
  EXPECT_EQ(fresh.m_deadZones.stickDeadZone, 0);
  EXPECT_FALSE(fresh.m_deadZones.emulateTriggers);
  EXPECT_EQ(fresh.m_buttonMapping[6].nativeButton, 22u);  // the adapter's defaults: L on MISC3
}

TEST_F(PadConsole, APadNamedLikeAPathKeepsItsFileInTheUserFolderAndReadsItBack) {
  PadRig::PadShape shape;
  shape.name = "../../pads/x";
  SDL_JoystickID id = rig.attach(shape);
  rig.pump();
  PADInit();
  read();
  PADSetButtonMapping(0, PADButtonMapping{SDL_GAMEPAD_BUTTON_NORTH, PAD_BUTTON_A, {}});
  PADSerializeMappings();
  const std::string file = doredo::pad::detail::mapping_file_name(shape.name, shape.vendor, shape.product);
  EXPECT_EQ(file, ".._.._pads_x_1234_5678.controller");
  EXPECT_TRUE(std::filesystem::exists(rig.folder().file(file)));
  const std::filesystem::path parent = std::filesystem::path(rig.folder().path()).parent_path();
  EXPECT_FALSE(std::filesystem::exists(parent.parent_path() / "pads"));
  rig.detach(id);
  rig.pump();
  id = rig.attach(shape);
  rig.pump();
  u32 count = 0;
  const PADButtonMapping* buttons = PADGetButtonMappings(0, &count);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons[0].padButton, PAD_BUTTON_A);
  EXPECT_EQ(buttons[0].nativeButton, u32(SDL_GAMEPAD_BUTTON_NORTH));
}

TEST_F(PadConsole, RememberedPortsHoldAfterThePadsArePluggedAgain) {
  PadRig::PadShape first, second;
  first.name = "First Pad";
  second.name = "Second Pad";
  SDL_JoystickID a = rig.attach(first);
  SDL_JoystickID b = rig.attach(second);
  rig.pump();
  ASSERT_EQ(doredo::gamepad::player_index(a), 0);
  ASSERT_EQ(doredo::gamepad::player_index(b), 1);
  PADSetPortForIndex(u32(PADGetIndexForPort(0)), 0);
  PADClearPort(1);
  EXPECT_EQ(doredo::gamepad::player_index(b), -1);
  rig.detach(a);
  rig.detach(b);
  rig.pump();
  doredo::gamepad::detail::forget_port_preferences();  // as in the next run: read from the file
  b = rig.attach(second);
  rig.pump();
  EXPECT_EQ(doredo::gamepad::get_controller_for_player(1), nullptr);
  a = rig.attach(first);
  rig.pump();
  EXPECT_EQ(uint32_t(doredo::gamepad::get_instance_for_player(0)), a);
  EXPECT_EQ(doredo::gamepad::get_controller_for_player(1), nullptr);
  EXPECT_EQ(doredo::gamepad::player_index(b), -1);
}

// A pad script: what the game read, record for record.
std::vector<std::array<PADStatus, 4>> g_recorded;

TEST_F(PadConsole, APadScriptPlaysBackTheSameReadsAndAddsToLiveInputWhenNotExclusive) {
  const SDL_JoystickID id = rig.attach({});
  rig.pump();
  PADInit();
  PADSetPortForIndex(0, 1);
  g_recorded.clear();
  PADSetReadHook([](const PADStatus* s) { g_recorded.push_back({s[0], s[1], s[2], s[3]}); });
  for (int i = 0; i < 600; ++i) {
    if (i % 50 == 0) rig.button(id, (i / 50) % 4, (i / 50) % 2 == 0);
    if (i % 7 == 0) rig.axis(id, SDL_GAMEPAD_AXIS_LEFTX, int16_t((i * 997) % 65536 - 32768));
    if (i % 11 == 0) rig.axis(id, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, int16_t((i * 389) % 65536 - 32768));
    PADStatus virtualPad{};
    virtualPad.button = u16(i % 3 == 0 ? PAD_BUTTON_X | PAD_TRIGGER_R : PAD_BUTTON_START);
    virtualPad.stickY = s8(i % 255 - 127);
    virtualPad.triggerLeft = u8(i % 256);
    virtualPad.extButton = i % 5 == 0 ? 0x4000u : 0u;
    PADSetVirtualStatus(3, &virtualPad);
    read();
  }
  PADSetReadHook(nullptr);
  ASSERT_EQ(g_recorded.size(), 600u);

  PADSetVirtualExclusive(TRUE);
  for (const auto& recorded : g_recorded) {
    for (u32 port = 0; port < 4; ++port) {
      if (recorded[port].err == -1) {
        PADClearVirtualStatus(port);
      } else {
        PADSetVirtualStatus(port, &recorded[port]);
      }
    }
    const auto played = read();
    ASSERT_EQ(std::memcmp(played.data(), recorded.data(), sizeof played), 0);
  }

  // Not exclusive, the script adds to what the live pad holds.
  PADClearAllVirtualStatus();
  PADSetVirtualExclusive(FALSE);
  rig.button(id, SDL_GAMEPAD_BUTTON_SOUTH, true);
  PADStatus extra{};
  extra.button = PAD_BUTTON_Y;
  PADSetVirtualStatus(1, &extra);
  EXPECT_EQ(read()[1].button & (PAD_BUTTON_A | PAD_BUTTON_Y), PAD_BUTTON_A | PAD_BUTTON_Y);
}

}  // namespace
