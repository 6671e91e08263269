/*
 * Runs the settings store against real files in a throwaway root folder: parsing, typed reads,
 * saving, merging with another program's edits, and the limits of the table. The fixture points
 * VASK_ROOT at its own temporary folder and resets the store around each test, because the store's
 * state belongs to the process. The usual path is to write a file, load it, change values, save,
 * then compare the file's text or the captured log. Loading also fixes the folder that a save
 * writes to, so it has to come first.
 */
#include "pc_settings.h"

#include "pc_paths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saved files are compared with this text character for character, so a new wording in the store
// has to be repeated here.
constexpr const char* kHeader = "# Velmaris settings (written by the program; edit while it is closed)\n";

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An optional tells a variable that was unset from one set to nothing, so TearDown can restore
    // either state.
    if (const char* old = std::getenv("VASK_ROOT")) saved_root_ = old;
    char tmpl[] = "/tmp/vask_settings_XXXXXX";
    // mkdtemp writes the folder's name over the X's, hence the writable array. If it fails, the
    // assertion ends SetUp and the test body is skipped, but TearDown still runs.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    temp_ = tmpl;
    setenv("VASK_ROOT", temp_.c_str(), 1);
    // The resets follow setenv, so that no path or setting remembered from an earlier root is used
    // under the new one.
    pc_paths_reset();
    pc_settings_reset();
    folder_ = temp_ + "/user/";
    fs::create_directories(folder_);
    file_ = folder_ + "settings.ini";
  }

  void TearDown() override {
    pc_settings_reset();
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not keep the
    // environment from being restored.
    fs::remove_all(temp_, ec);
    if (saved_root_) {
      setenv("VASK_ROOT", saved_root_->c_str(), 1);
    } else {
      unsetenv("VASK_ROOT");
    }
    pc_paths_reset();
  }

  // Replaces the whole file, so a second call after Load plays the part of another program editing
  // it. Binary mode keeps a "\r\n" as the test wrote it.
  void WriteFile(const std::string& text) {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << text;
  }

  std::string ReadFile() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  void Load() { pc_settings_load(folder_.c_str()); }

  static void StartCapture() { testing::internal::CaptureStdout(); }
  static std::string EndCapture() {
    // The capture works on the file descriptor, so lines still in stdio's buffer have to be pushed
    // out before it is read.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  static size_t Count(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    // Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
    // "aaa".
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
  }

  std::string temp_, folder_, file_;
  std::optional<std::string> saved_root_;
};

TEST_F(SettingsTest, ReadsTheFileFormat) {
  // Four rows survive: "key one", both stretch rows and "empty". Comments, blank lines and the
  // line without an equals sign take no row. Only the first equals sign splits a row, and the
  // blanks and the carriage return around the value go.
  WriteFile(
      "# comment = no\n"
      "   ; another = no\n"
      "\n"
      "   \t\n"
      "no equals sign\n"
      "  key one =  value with = signs  \r\n"
      "\tstretch\t=\t1\n"
      "stretch = 0\n"
      "empty =\n");
  Load();
  EXPECT_EQ(pc_settings_count(), 4);
  EXPECT_STREQ(pc_settings_string("key one", "-"), "value with = signs");
  EXPECT_EQ(pc_settings_int("stretch", 9), 1);  // the first row counts
  // A duplicate keeps its own row: index 2 is the second stretch with "0", while a lookup by name
  // stops at index 1 and gives 1.
  EXPECT_STREQ(pc_settings_key_at(2), "stretch");
  EXPECT_STREQ(pc_settings_value_at(2), "0");
  // A key with an empty value reads like an absent one: both getters give the caller's default.
  EXPECT_EQ(pc_settings_int("empty", 3), 3);
  EXPECT_STREQ(pc_settings_string("empty", "fallback"), "fallback");
  EXPECT_EQ(pc_settings_int("absent", 7), 7);
  EXPECT_STREQ(pc_settings_string("# comment", "none"), "none");
  // The indices run from 0 to 3 here; one before and one past them give an empty string, not null.
  EXPECT_STREQ(pc_settings_key_at(-1), "");
  EXPECT_STREQ(pc_settings_value_at(4), "");
}

TEST_F(SettingsTest, IntegersParseLikeStrtolBaseZero) {
  struct Case {
    const char* value;
    int expected;
  };
  // Base zero picks the base from the prefix. "08" is octal and stops at the 8, giving 0; "010"
  // gives 8; "0x10abc" is 65536 + 2748 = 68284. "0xZ" still has its leading 0 as a number, while
  // "abc" and "-" have no digits and give the default, -1.
  const Case cases[] = {
      {"0x1", 1},
      {"08", 0},
      {"010", 8},
      {"-12", -12},
      {"+5", 5},
      {"0x10abc", 68284},
      {"42px", 42},
      {"abc", -1},
      {"-", -1},
      {"0xZ", 0},
      // Numbers past an int's range read as its nearest end, for the key's own range to clamp.
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"999999999999999999999999", INT_MAX},
      {"2147483648", INT_MAX},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  std::string text;
  for (size_t i = 0; i < std::size(cases); ++i) text += "k" + std::to_string(i) + " = " + cases[i].value + "\n";
  WriteFile(text);
  Load();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].value);
    EXPECT_EQ(pc_settings_int(("k" + std::to_string(i)).c_str(), -1), cases[i].expected);
  }
}

TEST_F(SettingsTest, SaveWritesHeaderAndRowsInOrder) {
  Load();  // no file yet
  EXPECT_EQ(pc_settings_count(), 0);
  pc_settings_set_int("msaa", 4);
  pc_settings_set_string("gpu", "high performance = yes");
  pc_settings_set_int("neg", -3);
  pc_settings_save();
  // Rows come out in the order they were first set. The equals sign inside the gpu value needs no
  // escape, since reading splits at the first one.
  EXPECT_EQ(ReadFile(), std::string(kHeader) + "msaa = 4\ngpu = high performance = yes\nneg = -3\n");
  // Any helper file used while writing must be gone once the save returns.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename(), "settings.ini") << "left behind";
}

TEST_F(SettingsTest, DuplicateKeyIsWrittenBackAsItWas) {
  WriteFile("stretch = 1\nstretch = 0\n");
  Load();
  pc_settings_set_int("msaa", 4);
  StartCapture();
  pc_settings_save();
  const std::string log = EndCapture();
  // The save compares the file with what was loaded. Holding the file's second stretch (0) against
  // the first (1) would pass for another program's edit, though nobody touched the file.
  EXPECT_EQ(log.find("changed by another program"), std::string::npos) << log;
  EXPECT_EQ(pc_settings_int("stretch", 9), 1);
  EXPECT_EQ(ReadFile(), std::string(kHeader) + "stretch = 1\nstretch = 0\nmsaa = 4\n");
}

TEST_F(SettingsTest, SaveKeepsWhatAnotherProgramChanged) {
  WriteFile("language = en\nvolume = 5\n");
  Load();
  WriteFile("language = de\nvolume = 5\nstudio_only = 1\nstudio_blank =\n");
  // Only volume is changed here, so its 7 beats the file's 5, while the file's language wins over
  // the loaded one.
  pc_settings_set_int("volume", 7);
  StartCapture();
  pc_settings_save();
  const std::string log = EndCapture();
  EXPECT_NE(log.find("[settings] language: en -> de (changed by another program, kept)\n"), std::string::npos) << log;
  // The key was not in the table before, so the old value prints as nothing and leaves two spaces
  // in a row.
  EXPECT_NE(log.find("[settings] studio_only:  -> 1 (changed by another program, kept)\n"), std::string::npos) << log;
  // A new key with an empty value changes nothing that can be read, so it gets no log line, but
  // its row is kept in the file.
  EXPECT_EQ(log.find("studio_blank"), std::string::npos) << log;
  EXPECT_STREQ(pc_settings_string("language", ""), "de");
  EXPECT_EQ(ReadFile(), std::string(kHeader) + "language = de\nvolume = 7\nstudio_only = 1\nstudio_blank = \n");
}

TEST_F(SettingsTest, ThisProcessesChangeWinsUntilSaved) {
  WriteFile("language = en\n");
  Load();
  pc_settings_set_string("language", "fr");
  WriteFile("language = de\n");
  StartCapture();
  pc_settings_save();
  EXPECT_EQ(EndCapture().find("another program"), std::string::npos);
  EXPECT_EQ(ReadFile(), std::string(kHeader) + "language = fr\n");

  // Saved: the key is no longer this process's change, so the disc wins again.
  WriteFile("language = es\n");
  pc_settings_save();
  EXPECT_STREQ(pc_settings_string("language", ""), "es");
}

TEST_F(SettingsTest, FailedSaveKeepsTheChangesForTheNextSave) {
  const std::string sub = temp_ + "/sub";
  fs::create_directories(sub);
  std::ofstream(sub + "/settings.ini") << "language = en\n";
  // Uses a folder of its own, since the test has to destroy it between two saves.
  pc_settings_load((sub + "/").c_str());
  pc_settings_set_string("language", "fr");

  // A file where the folder was makes the save fail.
  fs::remove_all(sub);
  std::ofstream(sub) << "not a folder";
  pc_settings_save();
  fs::remove(sub);

  fs::create_directories(sub);
  // Another program's value now waits in the file. "fr" can only win if the failed save left the
  // key marked as changed; had the mark been cleared, the merge would take "de".
  std::ofstream(sub + "/settings.ini") << "language = de\n";
  pc_settings_save();
  std::ifstream in(sub + "/settings.ini");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), std::string(kHeader) + "language = fr\n");
}

TEST_F(SettingsTest, SaveBeforeLoadWritesNothing) {
  pc_settings_set_int("msaa", 4);
  EXPECT_EQ(pc_settings_int("msaa", 1), 4);
  pc_settings_save();
  // Without a load there is no folder to write to; the value lives in memory only.
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(SettingsTest, RetiredKeyIsDropped) {
  WriteFile("texture_pack = hd\nstretch = 1\n");
  StartCapture();
  Load();
  const std::string log = EndCapture();
  EXPECT_EQ(log,
            "[settings] dropped the retired key \"texture_pack\" (no longer a setting; gone from the file at "
            "the next save)\n");
  EXPECT_STREQ(pc_settings_string("texture_pack", "none"), "none");
  StartCapture();
  pc_settings_save();
  // The file still holds the retired key at this point. The save must not take it for another
  // program's addition, which would log it and bring it back.
  EXPECT_EQ(EndCapture(), "");
  EXPECT_EQ(ReadFile(), std::string(kHeader) + "stretch = 1\n");
}

TEST_F(SettingsTest, ChangeLinesSkipNoisyKeysAndUnchangedValues) {
  WriteFile("volume = 5\n");
  Load();
  StartCapture();
  for (const char* key : {"window_x", "debug_panel_open", "ff_checked_3", "stick0_cal", "stickL_cx", "stickR_cy"})
    pc_settings_set_int(key, 1);
  // Setting the value a key already has is no change, so even a key that is normally logged stays
  // quiet.
  pc_settings_set_int("volume", 5);
  EXPECT_EQ(EndCapture(), "");

  pc_settings_set_frame_source([]() -> uint32_t { return 42; });
  StartCapture();
  pc_settings_set_int("volume", 6);
  pc_settings_set_int("stick_speed", 2);
  EXPECT_EQ(EndCapture(),
            "[settings] volume: 5 -> 6 (game frame 42)\n"
            "[settings] stick_speed: (not set) -> 2 (game frame 42)\n");

  // Quiet keys are still saved.
  pc_settings_save();
  EXPECT_NE(ReadFile().find("window_x = 1\n"), std::string::npos);
}

TEST_F(SettingsTest, WhenStampBeforeAndDuringTheGame) {
  char buf[48];
  pc_settings_when(buf, sizeof buf);
  // Needs the reset in SetUp to have dropped a frame source set by an earlier test in the same
  // process.
  EXPECT_EQ(std::string(buf).rfind("hub +", 0), 0u) << buf;
  // Frame 0 counts as not yet in the game, so the stamp stays with the hub's clock.
  pc_settings_set_frame_source([]() -> uint32_t { return 0; });
  pc_settings_when(buf, sizeof buf);
  EXPECT_EQ(std::string(buf).rfind("hub +", 0), 0u) << buf;
  // Above INT_MAX, so a stamp printed as a signed number would come out negative.
  pc_settings_set_frame_source([]() -> uint32_t { return 4000000000u; });
  pc_settings_when(buf, sizeof buf);
  EXPECT_STREQ(buf, "game frame 4000000000");
}

TEST_F(SettingsTest, FullTableKeepsItsKeysAndSaysSoOnce) {
  Load();
  char key[32];
  for (int i = 0; i < PC_SETTINGS_MAX_KEYS; ++i) {
    // Keys starting with "window_" are not logged when they change, so the exact comparison below
    // sees the full-table line alone.
    std::snprintf(key, sizeof key, "window_%d", i);
    pc_settings_set_int(key, i);
  }
  StartCapture();
  pc_settings_set_int("window_extra", 1);
  pc_settings_set_int("window_extra2", 1);
  pc_settings_set_int("window_7", 70);  // existing keys still change
  const std::string log = EndCapture();
  EXPECT_EQ(log, "[settings] settings.ini is full (512 keys): \"window_extra\" and any later new key are not kept\n");
  EXPECT_EQ(pc_settings_count(), PC_SETTINGS_MAX_KEYS);
  EXPECT_EQ(pc_settings_int("window_extra", -1), -1);
  EXPECT_EQ(pc_settings_int("window_7", -1), 70);

  pc_settings_save();
  const std::string text = ReadFile();
  // One line for the header and one for each key.
  EXPECT_EQ(Count(text, "\n"), 1u + PC_SETTINGS_MAX_KEYS);
  EXPECT_NE(text.find("window_7 = 70\n"), std::string::npos);
}

TEST_F(SettingsTest, LoadingAnOverfullFileStopsAtTheLimit) {
  std::string text;
  // Three rows too many: k0 to k511 fit, k512 to k514 do not.
  for (int i = 0; i < PC_SETTINGS_MAX_KEYS + 3; ++i) text += "k" + std::to_string(i) + " = 1\n";
  WriteFile(text);
  StartCapture();
  Load();
  pc_settings_set_int("late", 1);
  const std::string log = EndCapture();
  // The load has already reported the full table, so the refused "late" adds no second line.
  EXPECT_EQ(Count(log, "is full"), 1u) << log;
  EXPECT_NE(log.find("\"(the rest of the file)\""), std::string::npos) << log;
  EXPECT_EQ(pc_settings_count(), PC_SETTINGS_MAX_KEYS);
  EXPECT_EQ(pc_settings_int("k511", 0), 1);
  EXPECT_EQ(pc_settings_int("k512", 0), 0);
}

TEST_F(SettingsTest, AFullTableReadsNoFurtherLineOfTheFile) {
  std::string text;
  for (int i = 0; i < PC_SETTINGS_MAX_KEYS; ++i) text += "k" + std::to_string(i) + " = 1\n";
  // Once the table is full, the load stops at the next line without looking at what it holds, so
  // even a comment or a blank line is reported as the unread rest.
  for (const char* rest : {"# a comment after the last key\n", "\n"}) {
    SCOPED_TRACE(rest);
    WriteFile(text + rest);
    // The report comes once until a reset, so each round needs its own.
    pc_settings_reset();
    StartCapture();
    Load();
    const std::string log = EndCapture();
    EXPECT_NE(log.find("settings.ini is full (512 keys): \"(the rest of the file)\""), std::string::npos) << log;
    EXPECT_EQ(pc_settings_count(), PC_SETTINGS_MAX_KEYS);
  }
  // Exactly the keys and nothing after them: nothing is left unread.
  WriteFile(text);
  pc_settings_reset();
  StartCapture();
  Load();
  EXPECT_EQ(EndCapture().find("is full"), std::string::npos);
}

TEST_F(SettingsTest, LongKeysAndValuesAreCut) {
  Load();
  const std::string long_key(60, 'k');
  const std::string long_value(300, 'v');
  StartCapture();
  pc_settings_set_string(long_key.c_str(), long_value.c_str());
  // The key is cut for the lookup as well as for storing. Comparing the full 60 letters with the
  // stored name would miss and add a second row.
  pc_settings_set_string(long_key.c_str(), "short");  // finds its own row again
  EXPECT_EQ(pc_settings_count(), 1);
  EXPECT_EQ(std::string(pc_settings_key_at(0)), long_key.substr(0, PC_SETTINGS_KEY_MAX));
  pc_settings_set_string("v", long_value.c_str());
  EndCapture();
  EXPECT_EQ(std::string(pc_settings_string("v", "")), long_value.substr(0, PC_SETTINGS_VALUE_MAX));
}

}  // namespace
