/*
 * Checks how the program's folder and the VASK_ROOT variable decide where program files and the
 * user's data lie. A test sets or clears the variable, hands a folder to pc_paths_setup, then
 * reads places back through Get and Dir or calls the C functions directly with short and null
 * buffers. The variable is changed before setup, so that setup meets the new value. Environment
 * and paths belong to the whole process, so the fixture resets both around each test.
 */
#include "pc_paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept before setenv replaces it; TearDown could not recover the value later.
    if (const char* old = std::getenv("VASK_ROOT")) saved_root_ = old;
    char tmpl[] = "/tmp/vask_paths_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    temp_ = tmpl;
    setenv("VASK_ROOT", temp_.c_str(), 1);
    // Drops the folders an earlier test set up. FirstUseTakesTheExecutablesFolder depends on this,
    // as it never calls pc_paths_setup.
    pc_paths_reset();
  }

  void TearDown() override {
    // With an error code a failed removal does not throw, so the variable is still restored below.
    std::error_code ec;
    fs::remove_all(temp_, ec);
    if (saved_root_) {
      setenv("VASK_ROOT", saved_root_->c_str(), 1);
    } else {
      unsetenv("VASK_ROOT");
    }
    pc_paths_reset();
  }

  // The place is an int so that tests can pass values outside the enum, such as 25 or -1. The text
  // is copied into the string before buf goes away.
  static std::string Get(int place, const char* name = nullptr) {
    char buf[2048];
    return pc_paths_get(static_cast<PcPlace>(place), name, buf, sizeof buf);
  }

  static std::string Dir(int place) {
    char buf[2048];
    return pc_paths_dir(static_cast<PcPlace>(place), buf, sizeof buf);
  }

  std::string temp_;
  // Empty means the variable was unset, which TearDown must tell apart from one set to an empty
  // text.
  std::optional<std::string> saved_root_;
};

TEST_F(PathsTest, LayoutFollowsTheProgramFolderName) {
  unsetenv("VASK_ROOT");
  struct Case {
    const char* program;
    bool portable;
    const char* root;
  };
  // Portable needs a last folder named exactly "app" in any case, with a separator on both sides.
  // "/games/velmaris/app/" therefore gives the root "/games/velmaris/", while "app/" and a path
  // without its final separator stay flat and are their own root.
  const Case cases[] = {
      {"/games/velmaris/", false, "/games/velmaris/"},
      {"/games/velmaris/app/", true, "/games/velmaris/"},
      {"/games/velmaris/App/", true, "/games/velmaris/"},
      {"/games/velmaris/APP/", true, "/games/velmaris/"},
      {"D:\\Games\\Velmaris\\App\\", true, "D:\\Games\\Velmaris\\"},
      {"/games/velmaris/apps/", false, "/games/velmaris/apps/"},
      {"/games/velmaris/xapp/", false, "/games/velmaris/xapp/"},
      {"/games/velmaris/app", false, "/games/velmaris/app"},
      {"/app/", true, "/"},
      {"app/", false, "app/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    pc_paths_setup(c.program);
    EXPECT_EQ(pc_paths_is_portable(), c.portable ? 1 : 0);
    EXPECT_STREQ(pc_paths_layout_name(), c.portable ? "portable" : "flat");
    EXPECT_EQ(Get(PC_PLACE_ROOT), c.root);
    EXPECT_EQ(Get(PC_PLACE_PROGRAM), c.program);
  }
}

TEST_F(PathsTest, PlacesOfBothLayouts) {
  unsetenv("VASK_ROOT");
  pc_paths_setup("/opt/v/");
  EXPECT_EQ(Get(PC_PLACE_SETTINGS, "settings.ini"), "/opt/v/user/settings.ini");
  EXPECT_EQ(Get(PC_PLACE_UI), "/opt/v/ui/");
  EXPECT_EQ(Get(PC_PLACE_TEST, "x"), "/opt/v/x");
  EXPECT_EQ(Get(PC_PLACE_TEXTURES), "/opt/v/user/textures/RQ4E01/");
  EXPECT_EQ(Get(PC_PLACE_GAME_CACHE), "/opt/v/Brekkaton/");

  // In the portable layout user data goes below data/ beside app/, while ui and Fonts stay inside
  // app/. The game cache folder also has a longer name here than in the flat layout.
  pc_paths_setup("/opt/v/app/");
  EXPECT_EQ(Get(PC_PLACE_SETTINGS, "settings.ini"), "/opt/v/data/settings/settings.ini");
  EXPECT_EQ(Get(PC_PLACE_UI), "/opt/v/app/ui/");
  EXPECT_EQ(Get(PC_PLACE_FONTS, "a.ttf"), "/opt/v/app/Fonts/a.ttf");
  EXPECT_EQ(Get(PC_PLACE_RECORDINGS), "/opt/v/data/system/recordings/Vexlorn Brekkaton/");
  EXPECT_EQ(Get(PC_PLACE_GAME_CACHE), "/opt/v/data/system/cache/Vexlorn Brekkaton/");
}

TEST_F(PathsTest, VaskRootMovesOnlyTheUsersData) {
  // The value has no final separator; the root must come back with one, or names would be glued to
  // "run1".
  setenv("VASK_ROOT", "C:/test/run1", 1);
  pc_paths_setup("/opt/v/");
  EXPECT_EQ(Get(PC_PLACE_ROOT), "C:/test/run1/");
  EXPECT_EQ(Get(PC_PLACE_LOGS), "C:/test/run1/logs/");
  EXPECT_EQ(Get(PC_PLACE_PROGRAM), "/opt/v/");

  pc_paths_setup("/opt/v/app/");
  EXPECT_EQ(pc_paths_is_portable(), 1);
  EXPECT_EQ(Get(PC_PLACE_LOGS), "C:/test/run1/data/system/logs/");
  EXPECT_EQ(Get(PC_PLACE_UI), "/opt/v/app/ui/");

  // The product's own folder, where the launchers lie, stays where the programs are.
  char product[64];
  EXPECT_STREQ(pc_paths_product_dir(product, sizeof product), "/opt/v/");
  pc_paths_setup("/opt/v/");
  EXPECT_STREQ(pc_paths_product_dir(product, sizeof product), "/opt/v/");
  // Four bytes hold three characters and the terminator, so "/opt/v/" is cut to "/op".
  EXPECT_STREQ(pc_paths_product_dir(product, 4), "/op");
  EXPECT_STREQ(pc_paths_product_dir(nullptr, 0), "");

  setenv("VASK_ROOT", "/already/ends/", 1);
  pc_paths_setup("/opt/v/");
  EXPECT_EQ(Get(PC_PLACE_ROOT), "/already/ends/");

  setenv("VASK_ROOT", "", 1);  // empty counts as unset
  pc_paths_setup("/opt/v/");
  EXPECT_EQ(Get(PC_PLACE_ROOT), "/opt/v/");
}

TEST_F(PathsTest, PlaceOutOfRangeIsTheRoot) {
  pc_paths_setup("/opt/v/");
  const std::string root = Get(PC_PLACE_ROOT, "f");
  EXPECT_EQ(Get(25, "f"), root);
  EXPECT_EQ(Get(PC_PLACE_COUNT, "f"), root);
  EXPECT_EQ(Get(-1, "f"), root);
}

TEST_F(PathsTest, DirDropsTheFinalSeparator) {
  pc_paths_setup("/opt/v/");
  EXPECT_EQ(Dir(PC_PLACE_ROOT), temp_);
  EXPECT_EQ(Dir(PC_PLACE_PROGRAM), "/opt/v");
  EXPECT_EQ(Dir(PC_PLACE_LOGS), temp_ + "/logs");

  setenv("VASK_ROOT", "/", 1);
  pc_paths_setup("/opt/v/");
  // Dropping the separator here would leave an empty path, so "/" stays whole.
  EXPECT_EQ(Dir(PC_PLACE_ROOT), "/");
}

TEST_F(PathsTest, GetCutsToTheBuffer) {
  setenv("VASK_ROOT", "/r", 1);
  pc_paths_setup("/opt/v/");
  char buf[6] = "xxxxx";
  // The full path "/r/logs/a.log" is cut to five characters, as the sixth byte holds the
  // terminator.
  EXPECT_STREQ(pc_paths_get(PC_PLACE_LOGS, "a.log", buf, sizeof buf), "/r/lo");

  EXPECT_STREQ(pc_paths_get(PC_PLACE_LOGS, "a.log", nullptr, 10), "");
  // With size 0 not even a terminator may be written, and the answer is still an empty string
  // rather than null.
  char untouched[4] = "abc";
  EXPECT_STREQ(pc_paths_get(PC_PLACE_LOGS, "a.log", untouched, 0), "");
  EXPECT_STREQ(untouched, "abc");
}

TEST_F(PathsTest, GameFolderInTheFlatLayoutIsNeverCreated) {
  pc_paths_setup("/opt/v/");
  // Asking must not create the folder: the answer turns to 1 only after the test makes it.
  EXPECT_EQ(pc_paths_game_folder_exists(), 0);
  EXPECT_FALSE(fs::exists(temp_ + "/Brekkaton"));
  fs::create_directory(temp_ + "/Brekkaton");
  EXPECT_EQ(pc_paths_game_folder_exists(), 1);
}

TEST_F(PathsTest, GameFolderInThePortableLayoutIsCreated) {
  pc_paths_setup("/opt/v/app/");
  EXPECT_EQ(pc_paths_game_folder_exists(), 1);
  EXPECT_TRUE(fs::is_directory(temp_ + "/Vexlorn Brekkaton"));
}

TEST_F(PathsTest, LogLineNamesLayoutAndFolders) {
  pc_paths_setup("/opt/v/");
  testing::internal::CaptureStdout();
  pc_paths_log();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[paths] flat layout: program /opt/v/, Velmaris folder " + temp_ +
                                                        "/ (VASK_ROOT, a test run's own folder)\n");

  // Without the variable the root is the parent of app/, and the line loses its remark about a
  // test run.
  unsetenv("VASK_ROOT");
  pc_paths_setup("/opt/v/app/");
  testing::internal::CaptureStdout();
  pc_paths_log();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[paths] portable layout: program /opt/v/app/, Velmaris folder /opt/v/\n");
}

TEST_F(PathsTest, FirstUseTakesTheExecutablesFolder) {
  const std::string exe_dir = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(Get(PC_PLACE_PROGRAM), exe_dir);
  EXPECT_EQ(Get(PC_PLACE_ROOT), temp_ + "/");
}

}  // namespace
