// Control profiles on the settings place of a test folder: the file text and its reader
// (damaged files apply their good lines), names, the deleted folder that never replaces a
// file, and writes that fail without claiming success.
#include <SDL3/SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "extern/doredo/lib/pelorin/pad_rig.hpp"
#include "pc_controls_ui_profiles.h"
#include "pc_paths.h"
#include "pc_paths.h"
#include "pc_settings.h"
#include "pc_text.h"
#include "pelorin/pad.h"
#include "support/temp_folder.h"

namespace controls_ui_profiles_test {
namespace {

using namespace vask_controls_ui;

// The English texts the controls screen's tests read, written for the test program.
constexpr const char* kProfilesTestTexts =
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
void profiles_test_program(const std::string& temp) {
  const std::filesystem::path program = std::filesystem::path(temp) / "program";
  std::filesystem::create_directories(program / "ui" / "lang");
  std::ofstream(program / "ui" / "lang" / "en.txt", std::ios::binary) << kProfilesTestTexts;
  ::setenv("VASK_LANG", "en", 1);
  ::setenv("VASK_ROOT", (std::filesystem::path(temp) / "user").c_str(), 1);
  pc_paths_reset();
  pc_paths_setup((program.string() + "/").c_str());
  pc_text_init();
}

namespace fs = std::filesystem;

std::string profiles_test_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ControlsUiProfiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.ready()) << SDL_GetError();
    profiles_test_program(folder_.path());
    char out[1400];
    settings_place_ = pc_paths_get(PC_PLACE_SETTINGS, nullptr, out, sizeof out);
    fs::create_directories(settings_place_);
    pc_settings_reset();
    pc_settings_load(settings_place_.c_str());
    PADSetKeyboardActive(0, 1);
    PADRestoreDefaultKeyBindings(0);
    profile_state() = ProfileState{};
    profile_state().defaults = read_defaults();
  }
  void TearDown() override {
    profile_state() = ProfileState{};
    pc_settings_reset();
    pc_paths_reset();
    ::unsetenv("VASK_ROOT");
  }

  // A keyboard snapshot whose every field is set by hand.
  static Snapshot keyboard_snapshot() {
    Snapshot s;
    s.key_count = 2;
    s.keys[0] = {4, 0x0100, {}};
    s.keys[1] = {-1, 0x0200, {}};
    s.key_axis_count = 1;
    s.key_axes[0] = {26, 2, -3};
    s.ints.assign(kIntDefaults, kIntDefaults + kIntCount);
    s.strs.assign(kStrCount, std::string());
    s.strs[3] = "k41 + spaces";
    return s;
  }

  vask_test::PadRig rig_;
  vask_test::TempFolder folder_{"vask_controls_ui_profiles"};
  std::string settings_place_;
};

TEST_F(ControlsUiProfiles, TextIsExactAndReadsBack) {
  const Snapshot s = keyboard_snapshot();
  std::string expected =
      "Velmaris keyboard profile 1\n"
      "key 256 4\n"
      "key 512 -1\n"
      "keyaxis 2 26 -3\n";
  for (int i = 0; i < kIntCount; ++i)
    expected += std::string("int ") + kIntKeys[i] + " " + std::to_string(kIntDefaults[i]) + "\n";
  for (int i = 0; i < kStrCount; ++i)
    expected += std::string("str ") + kStrKeys[i] + " " + (i == 3 ? "k41 + spaces" : "") + "\n";
  EXPECT_EQ(profile_text(s, true), expected);

  Snapshot back = s;
  back.keys[0].scancode = back.keys[1].scancode = 7;
  back.key_axes[0] = {0, 2, 0};
  back.ints.assign(kIntCount, 5);
  back.strs.assign(kStrCount, "x");
  apply_profile_text(expected, back);
  EXPECT_TRUE(back == s);

  // A controller's native button of none is written unsigned.
  Snapshot c;
  c.button_count = 1;
  c.buttons[0] = {0xFFFFFFFFu, 0x0010, {}};
  c.axis_count = 1;
  c.axes[0] = {{1, -1}, -1, 2, {}};
  c.has_rumble = true;
  c.rumble_low = 100;
  c.rumble_high = 32767;
  EXPECT_EQ(profile_text(c, false),
            "Velmaris controller profile 1\nbutton 16 4294967295\naxis 2 1 -1 -1\nrumble 100 32767\n");
  Snapshot cb = c;
  cb.buttons[0].nativeButton = 3;
  cb.axes[0].nativeAxis = {0, 1};
  cb.has_rumble = false;
  apply_profile_text(profile_text(c, false), cb);
  EXPECT_TRUE(cb == c);
}

TEST_F(ControlsUiProfiles, DamagedFileAppliesItsGoodLines) {
  Snapshot s = keyboard_snapshot();
  const std::string text = std::string(
                               "garbage\r\n"
                               "key 256 9\r\n"  // good, with a carriage return
                               "key 512\n"  // a field short
                               "key 4096 30\n"  // a console button the snapshot lacks
                               "keyaxis 2 x 1\n"  // not a keyaxis line, and not a key line either
                               "int stick0_range 999\n"  // out of the usual range, kept
                               "int nosuchkey 3\n"
                               "str menu_keys\n"  // ends after its key: empty
                               "str ff_keys a b  c\n"
                               "str\n") +
                           std::string("\xff\xfe\0int walk_pct 1\n", 18) +
                           "int walk_pct 70";  // no line feed at the end
  apply_profile_text(text, s);
  EXPECT_EQ(s.keys[0].scancode, 9);
  EXPECT_EQ(s.keys[1].scancode, -1);
  EXPECT_EQ(s.key_axes[0].scancode, 26);
  EXPECT_EQ(s.ints[0], 999);
  EXPECT_EQ(s.ints[7], 70);
  EXPECT_EQ(s.strs[3], "");
  EXPECT_EQ(s.strs[6], "a b  c");
}

TEST_F(ControlsUiProfiles, WrittenProfileLoadsBackToTheSameSnapshot) {
  ProfileState& st = profile_state();
  st.profile = "Work";
  pc_settings_set_int("walk_pct", 35);
  pc_settings_set_string("menu_keys", "k41+k42");
  ASSERT_TRUE(save());
  const Snapshot saved = take();
  EXPECT_EQ(profiles_test_read(profiles_dir() + "Work.txt"), profile_text(saved, true));
  EXPECT_EQ(st.note.rfind("&#10003; ", 0), 0u);
  EXPECT_EQ(pc_settings_string("profile_keyboard", ""), std::string("Work"));
  EXPECT_EQ(pc_settings_string("profile_active_keyboard", ""), std::string("profile_keyboard=Work"));

  pc_settings_set_int("walk_pct", 90);
  load_profile("Work");
  EXPECT_TRUE(take() == saved);
  EXPECT_FALSE(st.dirty);
  EXPECT_EQ(st.note, "&#10003; Using <b>Work</b>");

  // A profile without a file loads the defaults.
  load_profile("Nothing here");
  EXPECT_EQ(pc_settings_int("walk_pct", 0), 50);
}

TEST_F(ControlsUiProfiles, NamesAreCleanedFreedAndChecked) {
  const std::pair<const char*, const char*> cases[] = {
      {"  Work. .", "Work"},
      {"\xc3\xa9t\xc3\xa9", "t"},
      {"\xc3\xa9\xc3\xa9", ""},
      {"a/b\\c<d>", "abcd"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},
      {"It's (mine)_-1", "It's (mine)_-1"},
  };
  for (const auto& [typed, want] : cases) EXPECT_EQ(clean_name(typed), want) << typed;

  ProfileState& st = profile_state();
  st.profiles = {"Default", "Work"};
  EXPECT_EQ(free_name("Work"), "Work 2");
  st.profiles = {"Default", "work 2", "Work"};
  EXPECT_EQ(free_name("Work"), "Work 3");
  EXPECT_EQ(free_name("Profile"), "Profile");

  list_profiles();
  st.profile = "Default";
  EXPECT_FALSE(name_confirm("default", false));
  EXPECT_EQ(st.name_error, "Default already exists");
  EXPECT_FALSE(name_confirm(" . ", false));
  EXPECT_EQ(st.name_error, "Type a name");
  ASSERT_TRUE(name_confirm("  Work. .", false));
  EXPECT_EQ(st.profile, "Work");
  EXPECT_EQ(st.note, "&#10003; Created <b>Work</b>");
  EXPECT_TRUE(fs::exists(profiles_dir() + "Work.txt"));
  ASSERT_EQ(st.profiles.size(), 2u);
  // Renaming to another case of the same name is allowed.
  ASSERT_TRUE(name_confirm("WORK", true));
  EXPECT_TRUE(fs::exists(profiles_dir() + "WORK.txt"));
  EXPECT_EQ(pc_settings_string("profile_keyboard", ""), std::string("WORK"));
}

// A file that took the new name after the list was read (another program, another window)
// is never replaced: the rename is refused as a taken name and both files stay as they were.
TEST_F(ControlsUiProfiles, ARenameNeverReplacesAFileThatCameSinceTheList) {
  ProfileState& st = profile_state();
  st.profile = "Work";
  ASSERT_TRUE(save());
  list_profiles();
  std::ofstream(profiles_dir() + "Home.txt") << "someone else's";
  EXPECT_FALSE(name_confirm("Home", true));
  EXPECT_EQ(st.name_error, "Home already exists");
  EXPECT_EQ(profiles_test_read(profiles_dir() + "Home.txt"), "someone else's");
  EXPECT_TRUE(fs::exists(profiles_dir() + "Work.txt"));
  EXPECT_EQ(st.profile, "Work");
}

TEST_F(ControlsUiProfiles, DeletingTwiceKeepsBothFilesAndNeverReplaces) {
  ProfileState& st = profile_state();
  for (int round = 0; round < 2; ++round) {
    st.profile = "Work";
    ASSERT_TRUE(save());
    ASSERT_TRUE(delete_profile());
    EXPECT_EQ(st.profile, "Default");
  }
  EXPECT_TRUE(fs::exists(deleted_dir() + "Work.txt"));
  EXPECT_TRUE(fs::exists(deleted_dir() + "Work (2).txt"));
  EXPECT_EQ(st.note, "&#10003; Deleted <b>Work</b>");

  // With every numbered name taken, the move fails and the file stays where it was.
  for (int n = 3; n <= 999; ++n) std::ofstream(deleted_dir() + "Work (" + std::to_string(n) + ").txt") << n;
  st.profile = "Work";
  ASSERT_TRUE(save());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(delete_profile());
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("[controls_ui] profile \"Work\" moved to " + deleted_dir() + "Work (999).txt: FAILED\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(fs::exists(profiles_dir() + "Work.txt"));
  EXPECT_EQ(profiles_test_read(deleted_dir() + "Work (999).txt"), "999");
  EXPECT_EQ(st.note.find("&#10003;"), std::string::npos);
  EXPECT_EQ(st.profile, "Work");
}

TEST_F(ControlsUiProfiles, AFailedWriteClaimsNothing) {
  ProfileState& st = profile_state();
  st.profile = "Work";
  ASSERT_TRUE(save());
  const Snapshot before = st.before;
  fs::remove(profiles_dir() + "Work.txt");
  fs::create_directories(profiles_dir() + "Work.txt");  // the target is a folder
  pc_settings_set_int("walk_pct", 12);
  st.dirty = true;
  st.note.clear();
  pc_settings_set_string("profile_keyboard", "Other");
  EXPECT_FALSE(save());
  EXPECT_EQ(st.note.find("&#10003;"), std::string::npos);
  EXPECT_FALSE(st.note.empty());
  EXPECT_FALSE(st.note_ok);
  EXPECT_TRUE(st.dirty);
  EXPECT_TRUE(st.before == before);
  EXPECT_EQ(st.profile, "Work");
  EXPECT_EQ(pc_settings_string("profile_keyboard", ""), std::string("Other")) << "nothing committed";

  // A new profile whose file cannot be written stays the old one.
  fs::create_directories(profiles_dir() + "New.txt");
  list_profiles();
  EXPECT_FALSE(name_confirm("New", false));
  EXPECT_EQ(st.profile, "Work");
}

TEST_F(ControlsUiProfiles, EachDeviceGetsItsRememberedProfile) {
  ProfileState& st = profile_state();
  st.profile = "Work";
  pc_settings_set_int("walk_pct", 44);
  ASSERT_TRUE(save());
  st.profile = "Default";
  pc_settings_set_int("walk_pct", 50);
  commit_live();
  pc_settings_set_string("profile_keyboard", "Work");
  // The last committed was another profile: the remembered one's file is loaded.
  pick_device_profile();
  EXPECT_EQ(st.profile, "Work");
  EXPECT_EQ(pc_settings_int("walk_pct", 0), 44);
  // Committed already: it is only named.
  pc_settings_set_int("walk_pct", 61);
  pick_device_profile();
  EXPECT_EQ(pc_settings_int("walk_pct", 0), 61);
  // A remembered name without a listed file falls back to the built-in profile.
  pc_settings_set_string("profile_keyboard", "Gone");
  pick_device_profile();
  EXPECT_EQ(st.profile, "Default");

  vask_test::PadRig::PadShape shape;
  shape.vendor = 0x054c;
  shape.product = 0x0ce6;
  rig_.attach(shape);
  rig_.pump();
  PADSetPortForIndex(0, 0);
  PADInit();
  st.kb = false;
  EXPECT_EQ(remember_key(), "profile_pad_054c_0ce6");
  EXPECT_EQ(profiles_dir(), settings_place_ + "profiles/controller/");
}

}  // namespace
}  // namespace controls_ui_profiles_test
