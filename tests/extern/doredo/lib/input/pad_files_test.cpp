// The three input files as the user may have left them: mapping files of other versions
// and damaged ones, a short keyboard_bindings.dat, an older controller_ports.dat, and the
// mapping file's name, which keeps every gamepad's file inside the user folder.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/config.h"
#include "doredo/input/gamepad.hpp"
#include "doredo/input/pad_keyboard.hpp"
#include "doredo/input/pad_mapping.hpp"
#include "support/temp_folder.h"

namespace {

using namespace doredo::pad::detail;
using doredo::gamepad::GameController;

// Writes mapping, keyboard and port files byte by byte into a temporary user folder, runs the
// loaders on them, and checks both the loaded state and the exact log output. The log callback
// appends each message to the list returned here, so a test can demand silence or a single
// warning. Bindings and port preferences live outside the fixture, which is why it resets them
// before and after each test. The Bytes builder lays out the formats field by field, and the last
// test checks how a gamepad's name becomes a file name.
std::vector<std::string>& lines() {
  static std::vector<std::string> list;
  return list;
}
// The text is taken by its length, without relying on a terminating zero.
void capture(DoredoLogLevel, const char*, const char* message, uint32_t length) {
  lines().emplace_back(message, length);
}

class InputFiles : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = doredo::g_config;
    doredo::g_config.userPath = folder.path().c_str();
    doredo::g_config.logCallback = &capture;
    doredo::g_config.logLevel = LOG_INFO;
    lines().clear();
    reset_keyboard_bindings();
    // Forgetting the preferences makes the next query read the port file from this test's folder
    // instead of answering from an earlier one.
    doredo::gamepad::detail::forget_port_preferences();
  }
  void TearDown() override {
    reset_keyboard_bindings();
    doredo::gamepad::detail::forget_port_preferences();
    doredo::g_config = saved_;
  }

  vask_test::TempFolder folder{"vask_input_files"};
  DoredoConfig saved_{};
};

// Builds file contents as a chain of calls. Numbers are written low byte first whatever the host's
// order, so u16(0x1234) appends 34 12.
struct Bytes {
  std::vector<uint8_t> data;
  Bytes& u8(uint8_t v) {
    data.push_back(v);
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  Bytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  Bytes& text(const std::string& s) {
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  // Takes the total length, not the number of bytes to add: after a 9-byte header, pad_to(32)
  // appends 23 zeros. A length below the current one would cut data off.
  Bytes& pad_to(size_t n) {
    data.resize(n, 0);
    return *this;
  }
};

// A gamepad block in the console's order, axes by their positions.
Bytes& gamepad_block(Bytes& b, uint16_t stickDeadZone) {
  // Appends 266 bytes: 10 of flags and dead zones, 12 buttons of 8 bytes and 10 axes of 16. The
  // offsets and sizes in the tests below rely on this layout.
  b.u8(1).u8(1).u16(stickDeadZone).u16(9000).u16(100).u16(200);
  const PADButton buttons[12] = {0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x0010,
                                 0x0040, 0x0020, 0x0008, 0x0004, 0x0001, 0x0002};
  // Entry i maps native button i, so entry 7 pairs button 7 with 0x0020, the right trigger. Axis
  // entries come in pairs on one native axis, positive first: entry 3 is axis 1 with sign -1.
  for (int i = 0; i < 12; ++i) b.u32(uint32_t(i)).u16(buttons[i]).u16(0);
  for (int i = 0; i < 10; ++i)
    b.u32(uint32_t(i / 2)).u32(i % 2 == 0 ? 1u : uint32_t(-1)).u32(uint32_t(-1)).u16(uint16_t(i)).u16(0);
  return b;
}

TEST_F(InputFiles, AVersionThreeGamepadFileLoadsAndKeepsTheForceFlag) {
  Bytes b;
  b.text("CTRL").u32(3).u8(0).pad_to(32);
  gamepad_block(b, 1234).u16(0x1111).u16(0x2222);
  // 32 bytes of header, the 266-byte block and two 16-bit rumble strengths.
  ASSERT_EQ(b.data.size(), 302u);
  const std::string path = folder.write("pad.controller", b.data);
  GameController c;
  // A version 3 file ends without this flag, so it is set beforehand to show that loading leaves
  // it alone. Version 4 stores it as one more byte at the end.
  c.m_forceDeviceRumble = true;
  read_mapping_file(path, 0, c);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(c.m_deadZones.stickDeadZone, 1234);
  EXPECT_EQ(c.m_buttonMapping[7].padButton, PAD_TRIGGER_R);
  EXPECT_EQ(c.m_buttonMapping[7].nativeButton, 7u);
  EXPECT_EQ(c.m_axisMapping[3].nativeAxis.sign, -1);
  EXPECT_EQ(c.m_rumbleIntensityLow, 0x1111);
  EXPECT_EQ(c.m_rumbleIntensityHigh, 0x2222);
  EXPECT_TRUE(c.m_forceDeviceRumble);
}

TEST_F(InputFiles, AxesInAnotherOrderAreReadThenResetToTheDefaults) {
  Bytes b;
  b.text("CTRL").u32(4).u8(0).pad_to(32);
  gamepad_block(b, 10).u16(1).u16(2).u8(1);
  // The axes begin at 32 + 10 + 96 = 138 and take 16 bytes each, so this exchanges the first two
  // records whole. Each is still well formed, but its identifier no longer matches its position.
  std::swap_ranges(b.data.begin() + 138, b.data.begin() + 154, b.data.begin() + 154);  // axes 0 and 1
  GameController c;
  read_mapping_file(folder.write("pad.controller", b.data), 0, c);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "__PADLoadMapping port=0: corrupt axis data in file, resetting axes to defaults");
  EXPECT_EQ(std::memcmp(c.m_axisMapping, default_axes(), sizeof c.m_axisMapping), 0);
  // Only the axes are reset. The dead zone before them and the flag after them keep the values
  // from the file.
  EXPECT_EQ(c.m_deadZones.stickDeadZone, 10);
  EXPECT_TRUE(c.m_forceDeviceRumble);
}

TEST_F(InputFiles, DamagedMappingFilesChangeNothingAndWarnOnce) {
  // Each case gets one step further than the one before: the magic, the version, the 32-byte
  // header, then the data. The last has 100 bytes where 32 + 266 and more are needed.
  const struct {
    const char* name;
    Bytes bytes;
    const char* warning;
  } cases[] = {
      {"wrong magic", Bytes().text("CTRX").u32(4), "Invalid controller mapping magic!"},
      {"too short for a magic", Bytes().text("CT"), "Invalid controller mapping magic!"},
      {"version 5", Bytes().text("CTRL").u32(5), "Invalid controller mapping version! (Expected 3..4, found 5)"},
      {"no header", Bytes().text("CTRL").u32(4), "Unable to read controller bindings header!"},
      {"short data", Bytes().text("CTRL").u32(4).u8(0).pad_to(100), "Unable to read controller bindings!"},
  };
  for (const auto& c : cases) {
    lines().clear();
    GameController pad;
    // A value the loader would overwrite, so a partly applied file would show.
    pad.m_deadZones.stickDeadZone = 77;
    read_mapping_file(folder.write("bad.controller", c.bytes.data), 0, pad);
    ASSERT_EQ(lines().size(), 1u) << c.name;
    // Position 0 means the message starts with the expected text, so details may follow it.
    EXPECT_EQ(lines()[0].find(c.warning), 0u) << c.name << ": " << lines()[0];
    EXPECT_EQ(pad.m_deadZones.stickDeadZone, 77) << c.name;
  }
}

TEST_F(InputFiles, AShortKeyboardFileChangesNothing) {
  // Port 2 starts with a binding of its own, so the comparison also notices a loader that falls
  // back to defaults.
  live_keyboard_state(2).m_mappingsSet = true;
  live_keyboard_state(2).m_buttonMapping[0].scancode = 4;
  const PADKeyboardState before[4] = {keyboard_state(0), keyboard_state(1), keyboard_state(2), keyboard_state(3)};
  Bytes b;
  b.text("KBND").u32(3).pad_to(32);
  for (int port = 0; port < 4; ++port) {
    b.u8(1);
    for (int i = 0; i < 12; ++i) b.u32(uint32_t(10 + i)).u16(unbound_keys()[i].padButton).u16(0);
    for (int i = 0; i < 10; ++i) b.u32(uint32_t(30 + i)).u16(uint16_t(i)).u16(1);
  }
  // 32 bytes of header and four ports of 1 + 12 * 8 + 10 * 8 = 177 bytes.
  ASSERT_EQ(b.data.size(), 740u);
  // One missing byte damages only the last axis of port 3. Ports 0 to 2 are complete in the file
  // and still must not be applied, so nothing may be stored until all four are read.
  b.data.pop_back();
  folder.write("keyboard_bindings.dat", b.data);
  load_keyboard_bindings();
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "keyboard_bindings.dat: truncated bindings for port 3");
  for (int port = 0; port < 4; ++port) {
    EXPECT_EQ(std::memcmp(&keyboard_state(port), &before[port], sizeof before[port]), 0) << port;
  }
  // The whole file is taken.
  b.data.push_back(0);
  folder.write("keyboard_bindings.dat", b.data);
  load_keyboard_bindings();
  // The count is still the one from the short file: the complete file adds no warning.
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(keyboard_state(3).m_mappingsSet);
  EXPECT_EQ(keyboard_state(3).m_buttonMapping[0].scancode, 10);
  EXPECT_EQ(keyboard_state(3).m_axisMapping[9].influence, 1);
}

TEST_F(InputFiles, AKeyboardPortInUseWithEveryKeyUnboundIsNotInUse) {
  Bytes b;
  b.text("KBND").u32(3).pad_to(32);
  // Port 0 is marked in use but binds no key. Port 1 has the identifier 9 where axis 4 belongs,
  // which gives the only warning.
  for (int port = 0; port < 4; ++port) {
    b.u8(port == 0 ? 1 : 0);
    for (int i = 0; i < 12; ++i) b.u32(uint32_t(-1)).u16(unbound_keys()[i].padButton).u16(0);
    for (int i = 0; i < 10; ++i) b.u32(uint32_t(-1)).u16(uint16_t(port == 1 && i == 4 ? 9 : i)).u16(0);
  }
  folder.write("keyboard_bindings.dat", b.data);
  load_keyboard_bindings();
  EXPECT_FALSE(keyboard_state(0).m_mappingsSet);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "keyboard_bindings.dat port=1: corrupt axis identifiers, resetting to defaults");
}

TEST_F(InputFiles, AVersionTwoPortFileKeepsTheDeviceStrengths) {
  Bytes b;
  b.text("CPRT").u32(2);
  // Each port is a state byte followed by two texts, each with a 32-bit length in front. Port 0
  // fills both, so the later comparison covers texts of some length as well as empty ones.
  b.u8(2).u32(32).text(std::string(32, 'a')).u32(4).text("ab-C");
  for (int port = 1; port < 4; ++port) b.u8(port == 1 ? 1 : 0).u32(0).u32(0);
  folder.write("controller_ports.dat", b.data);
  uint16_t low = 0, high = 0;
  doredo::gamepad::get_device_rumble_intensity(&low, &high);
  // Version 2 has no strengths, so both come back as 32768, and the older version is not worth a
  // warning.
  EXPECT_EQ(low, 32768);
  EXPECT_EQ(high, 32768);
  EXPECT_TRUE(lines().empty());
  // Writing keeps the ports read and adds the strengths: version 3.
  doredo::gamepad::set_device_rumble_intensity(100, 200);
  const std::vector<uint8_t> written = vask_test::read_bytes(folder.file("controller_ports.dat"));
  // The two 16-bit strengths are the only growth. The magic and version take the first 8 bytes,
  // and everything after them must match the bytes that were read.
  ASSERT_EQ(written.size(), b.data.size() + 4);
  EXPECT_EQ(written[4], 3);
  EXPECT_TRUE(std::equal(b.data.begin() + 8, b.data.end(), written.begin() + 8));
}

TEST_F(InputFiles, ADamagedPortFileIsIgnoredWholeWithOneWarning) {
  Bytes b;
  b.text("CPRT").u32(3);
  // Port 0's entry is valid on its own, but the bad state in port 1 rejects the file as a whole.
  b.u8(0).u32(0).u32(0).u8(3).u32(0).u32(0);  // port 1 has state 3
  folder.write("controller_ports.dat", b.data);
  doredo::gamepad::detail::apply_port_preferences();
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].find("Ignoring invalid controller port preference file '"), 0u);
}

TEST(MappingFileName, KeepsEveryNameInsideTheUserFolder) {
  // Separators, reserved characters and control characters each become one underscore, while an
  // empty name, "." and ".." are replaced by "controller". The tab case passes its length of 10 so
  // that the final zero byte is part of the name.
  const struct {
    std::string name;
    std::string file;
  } cases[] = {
      {"Foo", "Foo_045E_028E.controller"},
      {"Pad Pro (wired)", "Pad Pro (wired)_045E_028E.controller"},
      {"../../x", ".._.._x_045E_028E.controller"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i_045E_028E.controller"},
      {std::string("tab\there\x7f\0", 10), "tab_here___045E_028E.controller"},
      {"", "controller_045E_028E.controller"},
      {".", "controller_045E_028E.controller"},
      {"..", "controller_045E_028E.controller"},
  };
  for (const auto& c : cases) EXPECT_EQ(mapping_file_name(c.name, 0x045E, 0x028E), c.file) << c.name;
  // At most 200 bytes, never half a character: 199 bytes and a two-byte letter keep 199.
  const std::string longName = std::string(199, 'a') + "\xC3\xA9" + "tail";
  // The limit applies to the name alone, and the two ids and the extension are added after the
  // cut. A plain cut at 200 bytes would keep the first byte of the two-byte letter and leave
  // invalid UTF-8.
  EXPECT_EQ(mapping_file_name(longName, 1, 2), std::string(199, 'a') + "_0001_0002.controller");
  EXPECT_EQ(mapping_file_name(std::string(300, 'b'), 1, 2), std::string(200, 'b') + "_0001_0002.controller");
}

}  // namespace
