// The controls screen's model on Player 1's live bindings: the row table, the swapping
// assigns on the keyboard and on a virtual gamepad, the controller kinds SDL's names and ids
// give, the reserved keys, and the default snapshot that leaves the live state alone.
#include <SDL3/SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "pc_controls.h"
#include "pc_controls_ui_model.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "support/temp_folder.h"

namespace controls_ui_model_test {
namespace {

using namespace vask_controls_ui;

// The English texts the controls screen's tests read, written for the test program.
constexpr const char* kModelTestTexts =
    "controls.none = None\n"
    "common.none = None\n"
    "controls.slot.up = Up\n"
    "controls.dir.c_stick = C stick {dir}\n"
    "controls.axis.left = Left stick {axis}\n"
    "controls.axis.right = Right stick {axis}\n"
    "controls.axis.left_trigger = Left trigger\n"
    "controls.profile.default = Default\n"
    "controls.note.using = Using {name}\n"
    "controls.note.saved_to = Saved to {name}\n"
    "controls.note.new = Created {name}\n"
    "controls.note.deleted = Deleted {name}\n"
    "controls.note.save_failed = Could not save {name}\n"
    "controls.note.delete_failed = Could not move {name}\n"
    "label.note.renamed = Renamed to {name}\n"
    "controls.name.empty = Type a name\n"
    "controls.name.taken = {name} already exists\n";

// The tests' program folder with those texts, the user's data in the temporary folder.
void model_test_program(const std::string& temp) {
  const std::filesystem::path program = std::filesystem::path(temp) / "program";
  std::filesystem::create_directories(program / "ui" / "lang");
  // The temporary stream is destroyed at the end of this statement, so the text file is closed on
  // disk before pc_text_init runs below.
  std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary) << kModelTestTexts;
  ::setenv("VASK_LANG", "en", 1);
  ::setenv("VASK_ROOT", (std::filesystem::path(temp) / "user").c_str(), 1);
  pc_paths_reset();
  pc_paths_setup((program.string() + "/").c_str());
  pc_text_init();
}

using vask_test::PadRig;

class ControlsUiModel : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, so it must cope with a
    // setup that stopped at this line.
    ASSERT_TRUE(rig_.ready()) << SDL_GetError();
    model_test_program(settings_.path());
    pc_settings_reset();
    pc_settings_load((settings_.path() + "/").c_str());
    // Key bindings belong to the port, not to the fixture, so they are put back to the defaults
    // here and a test does not start from what an earlier one bound.
    PADSetKeyboardActive(0, 1);
    PADRestoreDefaultKeyBindings(0);
  }
  void TearDown() override {
    pc_settings_reset();
    pc_paths_reset();
    ::unsetenv("VASK_ROOT");
  }

  // Plugs in a virtual gamepad and gives it to port 0. The pump comes before the count so that
  // SDL's events for the new device are handled first. The count is an EXPECT because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  SDL_JoystickID attach_player1(const PadRig::PadShape& shape = {}) {
    const SDL_JoystickID id = rig_.attach(shape);
    rig_.pump();
    EXPECT_EQ(PADCount(), 1u);
    PADSetPortForIndex(0, 0);
    PADInit();
    return id;
  }
  // Writes one entry directly, without the swap that assign_key does, so a test can set an exact
  // starting state. A scancode of -1 leaves the button without a key.
  static void bind_key(uint32_t pad, int32_t scancode) {
    PADKeyButtonBinding b{};
    b.scancode = scancode;
    b.padButton = PADButton(pad);
    PADSetKeyButtonBinding(0, b);
  }

  PadRig rig_;
  vask_test::TempFolder settings_{"vask_controls_ui_model"};
};

TEST_F(ControlsUiModel, RowTableLookups) {
  EXPECT_EQ(slot_of(S_SAVE), 39);
  // Both sticks have a calibration row, and the plain lookup gives the first, 16. The second
  // stick's row, 21, needs slot_of_stick.
  EXPECT_EQ(slot_of(S_CALIB), 16);
  EXPECT_EQ(slot_of_axis(2), 17);
  EXPECT_EQ(slot_of_axis(4), 25);
  // A miss here gives 0, which is also a valid row index, while slot_of_key gives -1 for an
  // unknown key. Callers cannot test both the same way.
  EXPECT_EQ(slot_of_axis(9), 0) << "a trigger has no direction row";
  EXPECT_EQ(slot_of_stick(S_RANGE, 1), 29);
  EXPECT_EQ(slot_of_stick(S_CALIB, 1), 21);
  EXPECT_EQ(slot_of_key("C"), 13);
  EXPECT_EQ(slot_of_key("DPAD"), 2);
  EXPECT_EQ(slot_of_key("nothing"), -1);
  EXPECT_EQ(stick_of(22), 1);
  EXPECT_EQ(stick_of(20), 0);
  EXPECT_EQ(stick_of(28), 1);
  EXPECT_EQ(stick_of(13), 0) << "the stick rows themselves give 0";
  EXPECT_TRUE(is_dpad(5));
  EXPECT_FALSE(is_dpad(6));
  EXPECT_EQ(slot_name(kSlots[6]), "START");
  EXPECT_EQ(slot_name(kSlots[17]), "Up");
  // The label is built from two texts: "Up" goes in place of {dir} in "C stick {dir}".
  EXPECT_EQ(dir_label(6), "C stick Up");
}

TEST_F(ControlsUiModel, OnlyF2F8AndF11AreReserved) {
  // The result is the key of a text, not the text itself, and null means the key is free to bind.
  EXPECT_STREQ(reserved_key_reason(59), "controls.reserved.f2");
  EXPECT_STREQ(reserved_key_reason(65), "controls.reserved.f8");
  EXPECT_STREQ(reserved_key_reason(68), "controls.reserved.f11");
  for (const int key : {58, 60, 69, 4, -1}) EXPECT_EQ(reserved_key_reason(key), nullptr) << key;
}

TEST_F(ControlsUiModel, KeyAssignsSwapWithoutAddingEntries) {
  u32 before = 0;
  ASSERT_NE(PADGetKeyButtonBindings(0, &before), nullptr);
  ASSERT_GT(before, 0u);
  constexpr int32_t kJ = 13, kK = 14;
  bind_key(0x0100, kJ);
  bind_key(0x0200, kK);
  // A holds 13 and B holds 14. Giving 14 to A hands A's old 13 to B, and the return value is the
  // button that lost its key.
  EXPECT_EQ(assign_key(0x0100, kK), 0x0200u) << "the result names B";
  EXPECT_EQ(key_for(0x0100), kK);
  EXPECT_EQ(key_for(0x0200), kJ);
  // A holding nothing: the button that had the key is left unbound.
  bind_key(0x0100, -1);
  EXPECT_EQ(assign_key(0x0100, kJ), 0x0200u);
  EXPECT_EQ(key_for(0x0200), -1);
  u32 after = 0;
  PADGetKeyButtonBindings(0, &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(pad_text(0x0100, vask_controls::KIND_XBOX, true), "J");

  // Stick directions swap among themselves; the triggers' entries stay.
  u32 n = 0;
  const PADKeyAxisBinding* axes = PADGetKeyAxisBindings(0, &n);
  ASSERT_NE(axes, nullptr);
  const int32_t up = 26, down = 22;
  // Both directions are written outright, so the swap below starts from known keys whatever the
  // defaults are.
  for (const auto& [axis, key] : {std::pair<uint16_t, int32_t>{2, up}, {3, down}}) {
    PADKeyAxisBinding e{};
    e.scancode = key;
    e.padAxis = axis;
    PADSetKeyAxisBinding(0, e);
  }
  const int32_t trigger = key_for_axis(8);
  EXPECT_EQ(assign_key_axis(2, down), 3);
  EXPECT_EQ(key_for_axis(2), down);
  EXPECT_EQ(key_for_axis(3), up);
  // The trigger may have no key bound, and a negative scancode would make the refusal below
  // meaningless.
  if (trigger >= 0) {
    EXPECT_EQ(assign_key_axis(0, trigger), -1) << "a trigger's key is never taken from it";
    EXPECT_EQ(key_for_axis(8), trigger);
  }
}

TEST_F(ControlsUiModel, ControllerAssignsSwapAndShowSdlYUpwards) {
  attach_player1();
  const uint32_t a = vask_controls::native_for(0x0100);
  const uint32_t b = vask_controls::native_for(0x0200);
  // 0xFFFFFFFF stands for no native button. Both buttons must hold a real one, or the swap would
  // prove nothing.
  ASSERT_NE(a, 0xFFFFFFFFu);
  ASSERT_NE(b, 0xFFFFFFFFu);
  EXPECT_EQ(assign_native(0x0100, b), 0x0200u);
  EXPECT_EQ(vask_controls::native_for(0x0100), b);
  EXPECT_EQ(vask_controls::native_for(0x0200), a);
  // Unmapping one leaves every other, the unmapped ones too.
  assign_native(0x0400, 0xFFFFFFFFu);
  const Snapshot s = take();
  // 0x0400 already holds none, yet it must not count as the holder of the value being assigned. If
  // it did, the swap would hand it 0x0800's old button. The result 0 says that no button was
  // swapped.
  EXPECT_EQ(assign_native(0x0800, 0xFFFFFFFFu), 0u);
  Snapshot t = take();
  for (uint32_t i = 0; i < t.button_count; ++i) {
    if (t.buttons[i].padButton != 0x0800) {
      EXPECT_EQ(t.buttons[i].nativeButton, s.buttons[i].nativeButton);
    }
  }
  EXPECT_EQ(pad_text(0x0800, vask_controls::KIND_XBOX, false), "None");
  EXPECT_EQ(pad_text(0x0040, vask_controls::KIND_PLAYSTATION, false).empty(), false);

  // Up takes what down holds: the two swap, the triggers stay.
  const PADAxisMapping up = axis_mapping(2);
  const PADAxisMapping down = axis_mapping(3);
  const PADAxisMapping lt = axis_mapping(8);
  EXPECT_EQ(assign_axis(2, down.nativeAxis), 3);
  EXPECT_EQ(axis_mapping(2).nativeAxis.nativeAxis, down.nativeAxis.nativeAxis);
  // Two directions of one stick can share a native axis and differ only in sign, so the sign has
  // to move with the axis number.
  EXPECT_EQ(axis_mapping(2).nativeAxis.sign, down.nativeAxis.sign);
  EXPECT_EQ(axis_mapping(3).nativeAxis.sign, up.nativeAxis.sign);
  const PADAxisMapping lt_after = axis_mapping(8);
  EXPECT_EQ(std::memcmp(&lt_after, &lt, sizeof lt), 0);
  // SDL's Y axes grow downwards, so the sign is turned round for display: -1 on axis 1 reads Y+,
  // and 1 on axis 3 reads Y-. X keeps its sign, and a trigger shows none.
  EXPECT_EQ(native_axis_name({1, -1}), "Left stick Y+");
  EXPECT_EQ(native_axis_name({3, 1}), "Right stick Y-");
  EXPECT_EQ(native_axis_name({0, -1}), "Left stick X-");
  EXPECT_EQ(native_axis_name({4, -1}), "Left trigger");
  EXPECT_EQ(native_axis_name({-1, 1}), "None");
}

struct KindCase {
  const char* name;
  uint16_t vendor, product;
  vask_controls::Kind kind;
};

TEST_F(ControlsUiModel, KindsFromSdlNamesAndIds) {
  // The first two cases share their ids with the last, so the name alone decides them, even inside
  // a longer name. The third has a plain name and is decided by its ids. The last matches neither
  // and falls back to Xbox.
  const KindCase cases[] = {
      {"Steam Deck", 0x1234, 0x5678, vask_controls::KIND_DECK},
      {"My TESSARON adapter pad", 0x1234, 0x5678, vask_controls::KIND_TESSARON},
      {"Wireless pad", 0x054c, 0x0ce6, vask_controls::KIND_PLAYSTATION},
      {"Test Pad", 0x1234, 0x5678, vask_controls::KIND_XBOX},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    PadRig::PadShape shape;
    shape.name = c.name;
    shape.vendor = c.vendor;
    shape.product = c.product;
    const SDL_JoystickID id = rig_.attach(shape);
    rig_.pump();
    SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(vask_controls::kind_of(pad), c.kind);
    // Each pad is removed, and its removal pumped, before the next case attaches another.
    rig_.detach(id);
    rig_.pump();
  }
  EXPECT_EQ(trigger_name(true, vask_controls::KIND_PLAYSTATION), "L2");
  EXPECT_EQ(trigger_name(false, vask_controls::KIND_TESSARON), "R");
  EXPECT_EQ(trigger_name(true, vask_controls::KIND_DECK), "LT");
}

// Only the bindings that were touched are put back: writing every setting back would add
// the keys settings.ini never held, with their defaults, and hold the player to those
// defaults after the program's own change.
TEST_F(ControlsUiModel, ReadDefaultsLeavesBindingsAndSettingsByteForByte) {
  attach_player1();
  // Bindings, rumble and settings are all changed first, so a value that read_defaults fails to
  // put back shows up as a difference.
  bind_key(0x0100, 20);
  assign_native(0x0100, 3);
  PADSetRumbleIntensity(0, 1000, 2000);
  pc_settings_set_int("stick0_range", 77);
  pc_settings_set_string("menu_pad", "g16+g64");
  // Lists the stored keys themselves. A key added with its default value would read the same
  // through a lookup, but here it adds a line.
  auto settings_dump = [] {
    std::string out;
    for (int i = 0; i < pc_settings_count(); ++i) {
      out += std::string(pc_settings_key_at(i)) + "=" + pc_settings_value_at(i) + "\n";
    }
    return out;
  };
  const Snapshot live = take();
  const std::string settings = settings_dump();
  const Snapshot d = read_defaults();
  const Snapshot after = take();
  EXPECT_TRUE(after == live);
  // Compares the whole arrays, including any entries past the counts in use.
  EXPECT_EQ(std::memcmp(after.buttons, live.buttons, sizeof live.buttons), 0);
  EXPECT_EQ(std::memcmp(after.keys, live.keys, sizeof live.keys), 0);
  EXPECT_EQ(settings_dump(), settings);
  // The default of stick0_range, although the live value was set to 77 above.
  EXPECT_EQ(d.ints[0], 101);
  EXPECT_EQ(d.strs[2], "");
  EXPECT_TRUE(d.has_rumble);
  EXPECT_EQ(d.rumble_low, 32767);
  EXPECT_FALSE(d == live);
}

TEST_F(ControlsUiModel, RumblePercentIsTheStrongerMotor) {
  attach_player1();
  if (!PADSetRumbleIntensity(0, 16384, 0)) GTEST_SKIP() << "this gamepad keeps no rumble strength";
  // 16384 of 32767 is just over 50 percent. The other motor is at 0, so an average would give 25.
  EXPECT_EQ(rumble_pct(), 50);
  PADSetRumbleIntensity(0, 0, 32767);
  EXPECT_EQ(rumble_pct(), 100);
  EXPECT_TRUE(rumble_fixed(vask_controls::KIND_TESSARON, false));
  EXPECT_FALSE(rumble_fixed(vask_controls::KIND_TESSARON, true));
}

}  // namespace
}  // namespace controls_ui_model_test
