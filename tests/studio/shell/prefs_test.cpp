// studio.ini and the shared settings: the one key = value reader, the preference lines and
// keys, the atomic replacement with its refusals, and one shared key changed in a file
// that the game's own settings reader then reads.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pc_settings.h"
#include "studio/ini.h"
#include "studio/log.h"
#include "studio/prefs.h"
#include "studio/services/services_test_support.h"
#include "support/refuse_writes.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;
using studio_test::read_all;

// The first tests work on text alone: they parse lines, read numbers, build the file's text and
// shorten the disc's path. Those on the fixture go through real files in a temporary folder,
// saving with save_prefs or shared_setting_set and then reading back the file and the log. This
// helper writes in binary mode so that carriage returns and a missing last line end reach the file
// as given.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(StudioIni, LinesCommentsBlanksAndRepeats) {
  // Blanks and the carriage return around key and value are dropped, and a line is split at its
  // first "=", so "k=a=b" gives "a=b". The line without "=" is skipped, which leaves five keys:
  // theme, #k, k, k2 and rate.
  const IniMap m =
      parse_ini(" \ttheme \t= dark \t\r\n#rate = 60\n;x=1\n #k = v\nnoequals\n\nk=a=b\nk2=\nrate=60\nrate=144");
  EXPECT_EQ(m.at("theme"), "dark");
  EXPECT_EQ(m.at("#k"), "v");  // a blank first: not a comment
  EXPECT_EQ(m.at("k"), "a=b");
  EXPECT_EQ(m.at("k2"), "");
  EXPECT_EQ(m.at("rate"), "144");  // the later line wins, and the last needs no line end
  EXPECT_EQ(m.count(";x"), 0u);
  EXPECT_EQ(m.size(), 5u);
  // A file that can't be opened gives an empty map, the same as an empty file.
  EXPECT_TRUE(read_ini("/nonexistent/studio.ini").empty());
}

// Leading blanks and a sign are accepted and reading stops at the first character that is no
// digit, so "  -7x" is -7. Text without digits is 0, while a number outside the int range gives no
// value, which lets a caller tell the two apart.
TEST(StudioIni, DecimalsAreCheckedAgainstTheIntRange) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"42", 42},
      {"  -7x", -7},
      {"+3", 3},
      {"abc", 0},
      {"", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_decimal(c.text), c.value) << c.text;
}

TEST(StudioPrefs, KeysReadAsTheyMean) {
  Prefs p;
  // "12abc" counts as 12 by its leading digits. In the recent list the empty piece between two
  // commas is skipped and the rest is cut after five, so 6 and 7 are lost.
  prefs_read(parse_ini("theme = light\nparticles = off\nlighting = studio\nbattle_camera = no\nrate = 75\n"
                       "target = 12abc\ntarget_recent = 1,2,,3,4,5,6,7\ndisc = a/b.iso\n"),
             p, false);
  EXPECT_EQ(p.studio_theme, 1);
  EXPECT_FALSE(p.particles_on);
  EXPECT_FALSE(p.game_light);
  EXPECT_TRUE(p.battle_cam);  // only "off" turns it off
  EXPECT_EQ(p.preview_rate, 0);  // 75 is no rate the preview offers
  EXPECT_EQ(p.target_species, 12);
  EXPECT_EQ(p.target_recent, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(p.disc_pref, "a/b.iso");
  // This reads into the same Prefs again, to show what bad values do to fields already set: an
  // unknown theme goes back to -1, the value for none chosen, but a target too large for an int
  // leaves the old 12.
  prefs_read(parse_ini("rate = 144\ntheme = purple\ntarget = 99999999999"), p, false);
  EXPECT_EQ(p.preview_rate, 144);
  EXPECT_EQ(p.studio_theme, -1);
  EXPECT_EQ(p.target_species, 12);  // out of range: the field keeps its value
  Prefs shot;
  // With the last argument true the theme line is ignored, while the disc is still taken.
  prefs_read(parse_ini("theme = dark\ndisc = x.iso"), shot, true);
  EXPECT_EQ(shot.studio_theme, -1);
  EXPECT_EQ(shot.disc_pref, "x.iso");
}

TEST(StudioPrefs, TheFileHoldsOnlyWhatDiffers) {
  const std::string first =
      "# Velmaris Studio's preferences (the language is shared with Velmaris, in its settings.ini)\n";
  Prefs p;
  // Default preferences write nothing but the heading, so a line in the file means a choice that
  // differs from the default.
  EXPECT_EQ(prefs_text(p, ""), first);
  p.studio_theme = 2;
  p.preview_rate = 144;
  p.target_recent = {3, 1};
  EXPECT_EQ(
      prefs_text(p, "ROM/x.iso"),
      first +
          "disc = ROM/x.iso\n"
          "# theme: windows (follow Windows), light or dark; without this line, Velmaris's Theme setting\n"
          "theme = dark\n"
          "# the 3D views' rate in Hz, smoothed between the game's frames (without this line: the game's own rate)\n"
          "rate = 144\n"
          "# the Moves preview's target: a species number (without this line: the box), and the last few chosen\n"
          "target_recent = 3,1\n");
  // A line break in the disc's path would add keys of its own: the line is left out.
  EXPECT_EQ(prefs_text(Prefs{}, "ROM/a\ntheme = light.iso"), first);
  // A lone carriage return counts as a line break too.
  EXPECT_EQ(prefs_text(Prefs{}, "ROM/a\r.iso"), first);
}

TEST(StudioPrefs, TheDiscUnderTheRootIsRelativeOnlyWithTheRootsExactCase) {
  Prefs p;
  p.disc_pref = "remembered.iso";
  // A slash at the end of the root makes no difference. The path stays whole when the case
  // differs, when the disc lies elsewhere, when nothing follows the root and when the root is
  // empty. With no disc open, the remembered preference is written instead.
  struct Case {
    const char* disc;
    const char* root;
    const char* text;
  } cases[] = {
      {"/home/u/Velmaris/ROM/game.iso", "/home/u/Velmaris", "ROM/game.iso"},
      {"/home/u/Velmaris/ROM/game.iso", "/home/u/Velmaris/", "ROM/game.iso"},
      {"/home/u/velmaris/ROM/game.iso", "/home/u/Velmaris", "/home/u/velmaris/ROM/game.iso"},
      {"/elsewhere/game.iso", "/home/u/Velmaris", "/elsewhere/game.iso"},
      {"/home/u/Velmaris/", "/home/u/Velmaris", "/home/u/Velmaris/"},
      {"/home/u/Velmaris/x.iso", "", "/home/u/Velmaris/x.iso"},
      {"", "/home/u/Velmaris", "remembered.iso"},
  };
  for (const Case& c : cases) EXPECT_EQ(prefs_disc_text(p, c.disc, c.root), c.text) << c.disc << " in " << c.root;
}

class StudioPrefsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    log_open(dir_.path() + "/logs", false);
    // The log of changes compares with what was saved before. The reset makes the next save log
    // the full "at start" line, whichever test ran earlier.
    prefs_log_reset();
    // The settings folder isn't created here; the first save has to do it.
    place_.settings_dir = dir_.path() + "/settings";
    place_.root_dir = dir_.path();
  }
  std::string log() { return read_all(log_file_path().string()); }
  vask_test::TempFolder dir_{"studio_prefs"};
  PrefsPlace place_;
};

TEST_F(StudioPrefsFiles, AThemeClickReplacesTheFileAndLogsTheChange) {
  Prefs p;
  // This first save sets the starting point: it writes a file of defaults and logs the values that
  // later changes are compared with.
  save_prefs(p, place_);
  const std::string file = place_.settings_dir.string() + "/studio.ini";
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  p.studio_theme = 1;
  save_prefs(p, place_);
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // The new file is written while the old one still exists, so the two can't share an inode
  // number. Rewriting the file in place would keep the number and fail here.
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file moved over the old one
  EXPECT_NE(read_all(file).find("theme = light\n"), std::string::npos);
  p.particles_on = false;
  save_prefs(p, place_);
  // Back at its default the key must vanish from the file, though the log still shows both
  // changes.
  p.particles_on = true;
  save_prefs(p, place_);
  const std::string text = log();
  EXPECT_NE(text.find("studio.ini at start: disc none, theme Velmaris's, particles on, lighting the game's, "
                      "battle_camera on, rate the game's, target the box"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("theme: Velmaris's -> light"), std::string::npos);
  EXPECT_NE(text.find("particles: on -> off"), std::string::npos);
  EXPECT_NE(text.find("particles: off -> on"), std::string::npos);
  EXPECT_EQ(read_all(file).find("particles"), std::string::npos);
}

TEST_F(StudioPrefsFiles, AFolderThatRefusesWritesKeepsTheOldFileSilently) {
  Prefs p;
  p.studio_theme = 2;
  // This save has to succeed, as it makes the file that must survive the refused one.
  save_prefs(p, place_);
  const std::string file = place_.settings_dir.string() + "/studio.ini";
  const std::string old = read_all(file);
  ASSERT_NE(old.find("theme = dark"), std::string::npos);
  {
    // The refusal lasts until the end of this block, so the file is read under normal permissions
    // afterwards.
    vask_test::RefuseWrites refuse(place_.settings_dir.string());
    if (!refuse.held()) GTEST_SKIP() << "the folder can't be made to refuse writes here";
    p.studio_theme = 1;
    save_prefs(p, place_);
  }
  EXPECT_EQ(read_all(file), old);
  // The change itself is logged; the failed write is not.
  const std::string text = log();
  EXPECT_NE(text.find("[settings] theme: dark -> light"), std::string::npos) << text;
  EXPECT_EQ(text.find("studio.ini couldn't"), std::string::npos) << text;
  EXPECT_EQ(text.find(" warn "), std::string::npos) << text;
}

TEST_F(StudioPrefsFiles, ADiscPathWithALineBreakIsNotWritten) {
  Prefs p;
  place_.disc_path = dir_.path() + "/ROM/a\ntheme = light.iso";
  save_prefs(p, place_);
  // Had the path been written as it is, its second line would be read back as a theme key. The
  // whole disc line is left out, not just the part after the break.
  const IniMap back = read_ini(place_.settings_dir / "studio.ini");
  EXPECT_EQ(back.count("disc"), 0u);
  EXPECT_EQ(back.count("theme"), 0u);
  EXPECT_NE(log().find("the disc's path holds a line break"), std::string::npos);
}

TEST_F(StudioPrefsFiles, SharedSettingsReadWithTheirDefaults) {
  const std::string shared = dir_.file("settings.ini");
  Prefs p;
  // The file doesn't exist yet, so these are the values that a missing file gives; the empty
  // language becomes "auto".
  read_shared_settings(shared, p);
  EXPECT_EQ(p.theme_setting, 0);
  EXPECT_EQ(p.lang_code, "auto");
  EXPECT_TRUE(p.update_check);
  EXPECT_FALSE(p.update_auto);
  put(shared, "ui_appearance = 2\nlanguage = de\nupdate_check = 0\nupdate_auto_download = 1\n");
  Prefs q;
  q.lang_code = "fr";
  read_shared_settings(shared, q);
  EXPECT_EQ(q.theme_setting, 2);
  EXPECT_EQ(q.lang_code, "fr");  // taken only while empty
  EXPECT_FALSE(q.update_check);
  EXPECT_TRUE(q.update_auto);
  // The theme is taken from the first of three places that holds one: the forced theme, Studio's
  // own choice, then the shared setting. -1 means not set, whereas 0 is a real choice, so a
  // studio_theme of 0 wins over the shared 2.
  q.theme_forced = -1;
  EXPECT_EQ(theme_in_force(q), 2);
  q.studio_theme = 0;
  EXPECT_EQ(theme_in_force(q), 0);
  q.theme_forced = 1;
  EXPECT_EQ(theme_in_force(q), 1);
}

// One key changed, every other byte kept; the game program reads the result.
TEST_F(StudioPrefsFiles, OneSharedKeyChangesAndTheGameReadsIt) {
  // A changed line keeps its own line end, and a last line without one gets it before a new line
  // is added. Only the first of repeated lines changes, which is enough because the game's reader
  // must then return 0, so there the first line counts, while parse_ini takes the last. Keys are
  // matched by exact case, and a commented line is no match.
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"# head\r\nupdate_check = 1\r\nlanguage=en\r\n", "# head\r\nupdate_check = 0\r\nlanguage=en\r\n"},
      {"language = en", "language = en\nupdate_check = 0\n"},
      {"", "update_check = 0\n"},
      {"update_check=1\nupdate_check=1\n", "update_check = 0\nupdate_check=1\n"},
      {"  update_check\t= 1\n#update_check = 1\n", "update_check = 0\n#update_check = 1\n"},
      {"Update_Check = 1\n", "Update_Check = 1\nupdate_check = 0\n"},
  };
  const std::string shared = dir_.file("settings.ini");
  for (const Case& c : cases) {
    // The edit is checked as plain text first and then through the file, so a failure shows which
    // of the two went wrong.
    EXPECT_EQ(shared_settings_edit(c.before, "update_check", "0"), c.after) << c.before;
    put(shared, c.before);
    ASSERT_TRUE(shared_setting_set(shared, "update_check", "0"));
    EXPECT_EQ(read_all(shared), c.after);
    // The settings loaded for the row before must be gone, or their 0 could hide a key that this
    // file fails to give.
    pc_settings_reset();
    pc_settings_load((dir_.path() + "/").c_str());
    // The fallback is 7, so a key the game can't find doesn't pass for the expected 0.
    EXPECT_EQ(pc_settings_int("update_check", 7), 0) << c.before;
  }
  pc_settings_reset();
  // The file's folder refuses the replacement: false, the file as it was, no ".tmp" left.
  const std::string folder = dir_.path() + "/shared";
  std::filesystem::create_directories(folder);
  put(folder + "/settings.ini", "update_check = 1\n");
  // The flag carries the result out of the block. Where the folder can't be made to refuse writes,
  // only this last part is passed over and the rows above still count.
  bool refused = false;
  {
    vask_test::RefuseWrites refuse(folder);
    refused = refuse.held();
    if (refused) EXPECT_FALSE(shared_setting_set(folder + "/settings.ini", "update_check", "0"));
  }
  if (refused) {
    EXPECT_EQ(read_all(folder + "/settings.ini"), "update_check = 1\n");
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
  }
}

}  // namespace
