// The studio's command line as the UI tests drive it: values, clamps, the last argument
// without a value, the lists that add up, and the folders and disc that follow from it.
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "studio/ini.h"
#include "studio/prefs.h"
#include "studio/start_options.h"
#include "support/temp_folder.h"

namespace {

using namespace studio;

// Puts a program name in front, so the tables below can list options alone while the reader still
// gets a list shaped like a real argv. The list is taken by value, so the insertion changes this
// function's copy and not the caller's table row.
StartOptions start_with(std::vector<std::string> args) {
  args.insert(args.begin(), "vaskstudio");
  return read_start_options(args);
}

// Reading skips leading blanks, takes a sign only when it touches the digits and stops at the
// first character that is no digit: "  -7x" gives -7, while "- 4" gives 0 like any text without a
// number. A number too large for int ends at the nearer limit instead of wrapping round.
TEST(StudioStartOptions, NumbersReadCheckedAndSaturated) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"12", 12},
               {"  -7x", -7},
               {"+3", 3},
               {"x", 0},
               {"", 0},
               {"- 4", 0},
               {"99999999999", INT_MAX},
               {"-99999999999999999999", INT_MIN},
               {"2147483647", INT_MAX},
               {"-2147483648", INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(read_whole(c.text), c.want) << c.text;
}

TEST(StudioStartOptions, ClampsAndWords) {
  struct Case {
    std::vector<std::string> args;
    // A pointer to a data member, so that one table can check a different int field in each row. A
    // field that is not an int, such as the optional rate, cannot stand here and is checked after
    // the loop.
    int StartOptions::*field;
    int want;
  } cases[] = {
      {{"--tab", "9"}, &StartOptions::tab, 5},
      {{"--tab", "-3"}, &StartOptions::tab, 0},
      {{"--era", "9"}, &StartOptions::era, 6},
      {{"--parts", "-1"}, &StartOptions::parts, 0},
      {{"--learn-group", "7"}, &StartOptions::learn_group, 3},
      {{"--ov-stage", "5"}, &StartOptions::ov_stage, 2},
      {{"--window-cycle", "0"}, &StartOptions::window_cycle, 1},
      {{"--flip-turns", "0"}, &StartOptions::flip_turns, 1},
      {{"--drag-test", "-5"}, &StartOptions::drag_test, 0},
      {{"--turn", "1"}, &StartOptions::turn, 1},
      {{"--turn", "2"}, &StartOptions::turn, 2},
      {{"--turn", "one"}, &StartOptions::turn, 2},
      {{"--theme", "light"}, &StartOptions::theme_forced, 1},
      {{"--theme", "dark"}, &StartOptions::theme_forced, 2},
      {{"--theme", "Dark"}, &StartOptions::theme_forced, 0},
      {{"--theme", "auto"}, &StartOptions::theme_forced, 0},
      {{}, &StartOptions::theme_forced, -1},
      {{"--hover"}, &StartOptions::hover, 0},
      {{}, &StartOptions::hover, -1},
      {{"--select", "40"}, &StartOptions::select_at_start, 40},
      {{"--tab", "1", "--tab", "3"}, &StartOptions::tab, 3},
  };
  for (const Case& c : cases) {
    StartOptions o = start_with(c.args);
    // The dot binds tighter than .*, so this reads the field of o that c.field names. The message
    // guards both indexes because some rows have no argument and "--hover" has one.
    EXPECT_EQ(o.*c.field, c.want) << (c.args.empty() ? "(none)"
                                                     : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
  }
  // The rate is an optional: a negative value is raised to 0 and still counts as given, while
  // leaving the option out keeps it empty. Code that reads it must keep those two cases apart.
  EXPECT_EQ(*start_with({"--rate", "-5"}).rate, 0);
  EXPECT_FALSE(start_with({}).rate.has_value());
}

TEST(StudioStartOptions, LastArgumentGetsAnEmptyValueAndUnknownOnesAreIgnored) {
  // The unknown word is skipped alone. Were the word after it taken as its value, "--select" would
  // be lost and 3 would never reach select_at_start.
  StartOptions o = start_with({"--frobnicate", "--select", "3", "--disc"});
  EXPECT_TRUE(o.disc.empty());
  EXPECT_TRUE(o.select_given);
  EXPECT_EQ(o.select_at_start, 3);
  // Choosing a species is enough to make a test run; neither a screenshot nor --no-session is
  // given here.
  EXPECT_TRUE(o.test_run());
  // An option's value is taken whole, even when it looks like an option.
  StartOptions v = start_with({"--disc", "--no-3d"});
  EXPECT_EQ(v.disc, "--no-3d");
  // Still false because "--no-3d" was used up as the disc's path and is not read again as a
  // switch.
  EXPECT_FALSE(v.no_3d);
  // Names compare with case.
  EXPECT_FALSE(start_with({"--NO-3D"}).no_3d);
  EXPECT_FALSE(start_with({}).test_run());
  EXPECT_TRUE(start_with({"--screenshot", "a.png"}).test_run());
  EXPECT_TRUE(start_with({"--no-session"}).test_run());
}

TEST(StudioStartOptions, ListsAddUpAcrossOccurrences) {
  // Entries that are not positive numbers are dropped, so "5,0,-2,x,7" leaves 5 and 7, and the
  // later --click appends 9 instead of replacing them. After the model a wait is kept in the same
  // list as a negative number: "w" becomes -1 and "w3" becomes -3, which is why a typed 0 or
  // negative must not get in.
  StartOptions o = start_with({"--click", "5,0,-2,x,7", "--click-after-model", "5,w,w3,0", "--click", "9",
                               "--pick-disc", "a.iso", "--pick-disc", "b.iso"});
  EXPECT_EQ(o.clicks, (std::vector<int>{5, 7, 9}));
  EXPECT_EQ(o.clicks_model, (std::vector<int>{5, -1, -3}));
  // Fatal on failure, since the next line indexes the second element.
  ASSERT_EQ(o.picks.size(), 2u);
  EXPECT_EQ(o.picks[1], "b.iso");
}

TEST(StudioStartOptions, SwitchesAndTheirPairs) {
  StartOptions o = start_with({"--arena", "--no-particles", "--no-battle-camera", "--studio-lighting", "--target", "25",
                               "--style", "2", "--flash-watch", "4", "--yaw", "1.5"});
  EXPECT_TRUE(o.plain && o.arena);
  // particles_on is an optional, and an empty one does not equal false, so this also proves that
  // the switch set a value.
  EXPECT_EQ(o.particles_on, false);
  EXPECT_EQ(o.battle_cam, false);
  EXPECT_EQ(o.game_light, false);
  EXPECT_EQ(o.target_species, 25);
  EXPECT_EQ(o.style, 2);
  EXPECT_EQ(o.flash_watch, 4);
  // No --flash-test was given: --flash-watch turns the test on by itself, with a count of 1.
  EXPECT_EQ(o.flash_test, 1);
  EXPECT_TRUE(o.has_yaw);
  EXPECT_FLOAT_EQ(o.yaw, 1.5f);
  // "inf" is a number to the usual float parsers, so this needs a check of its own: a yaw that is
  // not finite becomes 0.
  EXPECT_FLOAT_EQ(start_with({"--yaw", "inf"}).yaw, 0.0f);
  EXPECT_EQ(start_with({"--game-lighting"}).game_light, true);
  // A screenshot of the model alone is asked for by its switch only.
  EXPECT_TRUE(start_with({"--screenshot", "a.png", "--shot-model"}).shot_model);
  EXPECT_FALSE(start_with({"--screenshot", "a.png"}).shot_model);
}

TEST(StudioStartOptions, SizeAndShotCamera) {
  EXPECT_EQ(parse_size("1600x900"), std::make_pair(1600, 900));
  // Blanks before either number and a negative height both pass, so a parsed size is not yet a
  // usable window size.
  EXPECT_EQ(parse_size(" 800x -600"), std::make_pair(800, -600));
  for (const char* bad : {"", "1600", "1600x", "x900", "1600*900", "ax9"}) EXPECT_FALSE(parse_size(bad)) << bad;
  auto cam = parse_shot_camera("1,2,3,4,5,6,7.5");
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ((*cam)[6], 7.5f);
  // Six numbers are one too few, and a single bad field refuses the whole camera. "nan" is refused
  // too, although float parsers commonly accept it.
  for (const char* bad : {"1,2,3,4,5,6", "1,2,3,4,5,6,x", "1,2,3,nan,5,6,7", ""})
    EXPECT_FALSE(parse_shot_camera(bad)) << bad;
}

TEST(StudioStartOptions, TabListsAndMoves) {
  auto m = read_tab_move("0,2>1");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->tabs, (std::vector<int>{0, 2}));
  EXPECT_EQ(m->target, 1);
  // An empty target after ">" reads as 0, so the tabs move to the front. Without any ">" there is
  // no move at all, as the next line shows.
  EXPECT_EQ(read_tab_move("3>")->target, 0);
  EXPECT_FALSE(read_tab_move("0,2"));
}

// The command line is read first; studio.ini's keys then replace the options that name the
// same choice, except in a screenshot run.
TEST(StudioStartOptions, StudioIniOverridesTheSameChoices) {
  StartOptions o = start_with({"--no-particles", "--rate", "60"});
  Prefs prefs;
  // The command line's values are copied in before the ini is read, so a key that is missing or
  // refused leaves them standing. That is how the rate stays 60 below.
  prefs.particles_on = *o.particles_on;
  prefs.preview_rate = *o.rate;
  prefs_read(parse_ini("particles = on\nrate = 90\ntheme = auto\ntarget_recent = 1,2,3,4,5,6,7\n"), prefs, false);
  EXPECT_TRUE(prefs.particles_on);
  EXPECT_EQ(prefs.preview_rate, 60);  // 90 is no rate the preview offers
  // The same word gives 0 as the value of --theme, so studio_theme and theme_forced do not share
  // one numbering.
  EXPECT_EQ(prefs.studio_theme, -1);
  // Seven entries were given: the first five are kept and the rest dropped.
  EXPECT_EQ(prefs.target_recent, (std::vector<int>{1, 2, 3, 4, 5}));
  Prefs shot;
  shot.particles_on = true;
  // The last argument marks a screenshot run. The particles key is then passed over, but the disc
  // key is still read.
  prefs_read(parse_ini("particles = off\ndisc = d.iso\n"), shot, true);
  EXPECT_TRUE(shot.particles_on);
  EXPECT_EQ(shot.disc_pref, "d.iso");
}

TEST(StudioStartFolders, PortableRootOnlyForAnAppFolder) {
  // The last folder's name decides, compared without case and with a trailing slash ignored.
  // "/opt/V/apps" is another name, "/app" has only the file system's root above it and "app" has
  // no parent, so each gives an empty root.
  struct Case {
    const char* exe;
    const char* root;
  } cases[] = {{"/opt/V/app", "/opt/V"},
               {"/opt/V/APP", "/opt/V"},
               {"/opt/V/App/", "/opt/V"},
               {"/opt/V/apps", ""},
               {"/app", ""},
               {"app", ""}};
  for (const Case& c : cases) EXPECT_EQ(portable_root(c.exe), c.root) << c.exe;
}

TEST(StudioStartFolders, LayoutsAndTheProductRoot) {
  vask_test::TempFolder tmp("studio_front");
  ASSERT_FALSE(tmp.path().empty());
  const std::filesystem::path base = tmp.path();
  // Nothing under V exists on the disk: the name "app" alone selects the portable layout.
  StartFolders portable = start_folders(base / "V" / "app", {});
  EXPECT_EQ(portable.settings_dir, base / "V" / "data" / "settings");
  EXPECT_EQ(portable.logs_dir, base / "V" / "data" / "system" / "logs");
  EXPECT_EQ(portable.velmaris_root, base / "V");

  // A development build beside nothing of the product has no product root.
  std::filesystem::create_directories(base / "dev" / "bin");
  StartFolders dev = start_folders(base / "dev" / "bin", {});
  EXPECT_EQ(dev.settings_dir, base / "dev" / "bin" / "user");
  EXPECT_EQ(dev.velmaris_dir, base / "dev");
  EXPECT_TRUE(dev.velmaris_root.empty());
  // ... and one whose parent holds the product's settings file has.
  std::filesystem::create_directories(base / "dev" / "data" / "settings");
  // The stream is a temporary that closes at the end of this statement, so the file is there when
  // the next line looks for it.
  std::ofstream(base / "dev" / "data" / "settings" / "settings.ini") << "\n";
  EXPECT_EQ(start_folders(base / "dev" / "bin", {}).velmaris_root, base / "dev");

  StartOptions named = start_with({"--velmaris", (base / "elsewhere").string()});
  // --velmaris changes velmaris_dir alone; the product root still comes from where the program
  // lies.
  EXPECT_EQ(start_folders(base / "V" / "app", named).velmaris_root, base / "V");
  EXPECT_EQ(start_folders(base / "V" / "app", named).velmaris_dir, base / "elsewhere");
}

// A run's own folder (VASK_ROOT) takes the user's data in both layouts, as the game
// program's does; the program's own files stay beside it.
TEST(StudioStartFolders, ARunsOwnFolderTakesTheUsersData) {
  vask_test::TempFolder tmp("studio_front");
  ASSERT_FALSE(tmp.path().empty());
  const std::filesystem::path base = tmp.path(), run = base / "run";
  std::filesystem::create_directories(base / "build" / "studio");
  // The folder is handed in as an argument, so the test need not change its own environment. It is
  // not created first either: the paths are worked out from its name.
  const StartFolders dev = start_folders(base / "build" / "studio", {}, run.c_str());
  EXPECT_EQ(dev.settings_dir, run / "user");
  EXPECT_EQ(dev.logs_dir, run / "logs");
  EXPECT_EQ(dev.velmaris_dir, run);
  EXPECT_EQ(dev.exe_dir, base / "build" / "studio");
  const StartFolders portable = start_folders(base / "V" / "app", {}, run.c_str());
  EXPECT_EQ(portable.settings_dir, run / "data" / "settings");
  EXPECT_EQ(portable.logs_dir, run / "data" / "system" / "logs");
  EXPECT_EQ(portable.velmaris_root, run);
  // velmaris_root follows the run's folder while root_dir stays with the program, so the two
  // differ here and must not be used for one another.
  EXPECT_EQ(portable.root_dir, base / "V");
  // An empty value is no folder.
  EXPECT_EQ(start_folders(base / "V" / "app", {}, "").settings_dir, base / "V" / "data" / "settings");
}

TEST(StudioStartOptions, HelpAndVersionAreAnsweredAloneAndNeverTakenAsAValue) {
  struct Case {
    std::vector<std::string> args;
    const char* starts;  // nullptr: the studio starts
  } cases[] = {
      {{"vaskstudio", "--help"}, "usage: vaskstudio [options]\n"},
      {{"vaskstudio", "--no-3d", "-h"}, "usage: vaskstudio [options]\n"},
      {{"vaskstudio", "--version"}, "stamp\n"},
      {{"vaskstudio", "--disc", "--help"}, nullptr},
      {{"vaskstudio", "--screenshot", "--version", "--no-3d"}, nullptr},
      {{"vaskstudio"}, nullptr},
      {{"vaskstudio", "help"}, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> said = answer_alone(c.args, "stamp");
    // Fatal, because the next line uses c.starts whenever there is an answer; past this check an
    // answer means that pointer is not null.
    ASSERT_EQ(said.has_value(), c.starts != nullptr) << c.args.back();
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    if (said) EXPECT_EQ(said->rfind(c.starts, 0), 0u) << *said;
  }
  // The usage names every option a person would give.
  const std::string usage = *answer_alone({"vaskstudio", "--help"}, "stamp");
  for (const char* option : {"--disc", "--velmaris", "--lang", "--theme", "--no-session", "--screenshot", "--version"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// A word the studio does not know, or an option without its value, is refused by name
// before anything starts; a word without "-" is no option, and an option's value is never
// taken for an option.
TEST(StudioStartOptions, AnUnknownOptionOrAMissingValueIsRefusedByName) {
  struct Case {
    std::vector<std::string> args;
    const char* said;  // nullptr: the studio starts
  } cases[] = {
      {{"vaskstudio", "--bogus"}, "vaskstudio: unknown option \"--bogus\" (--help lists the options)\n"},
      {{"vaskstudio", "--no-3d", "-x"}, "vaskstudio: unknown option \"-x\""},
      {{"vaskstudio", "--disc"}, "vaskstudio: the option \"--disc\" needs a value"},
      {{"vaskstudio", "--no-3d", "--lang"}, "vaskstudio: the option \"--lang\" needs a value"},
      {{"vaskstudio", "--disc", "--bogus"}, nullptr},
      {{"vaskstudio", "--disc", "game.iso", "--no-3d"}, nullptr},
      {{"vaskstudio", "game.iso"}, nullptr},
      {{"vaskstudio"}, nullptr},
  };
  for (const Case& c : cases) {
    // "--disc" as the last word is refused here, whereas read_start_options gives it an empty
    // value. The reader is the lenient one, so the refusal has to be asked for separately.
    const std::optional<std::string> said = refusal_alone(c.args);
    ASSERT_EQ(said.has_value(), c.said != nullptr) << c.args.back();
    if (said) EXPECT_EQ(said->rfind(c.said, 0), 0u) << *said;
  }
}

TEST(StudioStartDisc, CommandLineThenEnvironmentThenStudioIni) {
  vask_test::TempFolder tmp("studio_front");
  ASSERT_FALSE(tmp.path().empty());
  const std::filesystem::path base = tmp.path();
  std::filesystem::create_directories(base / "bin" / "discs");
  std::ofstream(base / "bin" / "discs" / "g.iso") << "x";
  StartFolders f;
  f.exe_dir = base / "bin";

  // The command line's path is taken as given, without a look at whether the file exists: no a.iso
  // is made here.
  DiscChoice c = choose_disc(start_with({"--disc", "a.iso"}), "b.iso", f, "discs/g.iso");
  EXPECT_EQ(c.path, "a.iso");
  EXPECT_TRUE(c.forced);
  // An empty --disc counts as none, so the environment's disc is next in line.
  EXPECT_EQ(choose_disc(start_with({"--disc"}), "b.iso", f, {}).path, "b.iso");
  const std::string too_long(1024, 'x');
  // An environment value of 1024 characters is passed over, not cut short, and the choice falls to
  // studio.ini. Its relative path starts from the program's folder, and its backslash is read as a
  // folder separator.
  EXPECT_EQ(choose_disc({}, too_long.c_str(), f, "discs\\g.iso").path, base / "bin" / "discs" / "g.iso");
  EXPECT_TRUE(choose_disc({}, nullptr, f, "discs/g.iso").forced);
  // A studio.ini disc that is not there, or a product root (its disc folders decide): none.
  EXPECT_FALSE(choose_disc({}, nullptr, f, "discs/missing.iso").forced);
  StartFolders rooted = f;
  rooted.velmaris_root = base;
  EXPECT_TRUE(choose_disc({}, nullptr, rooted, "discs/g.iso").path.empty());
  // An absolute path in studio.ini is used as it stands, not joined to the program's folder.
  EXPECT_EQ(choose_disc({}, nullptr, f, (base / "bin" / "discs" / "g.iso")).path, base / "bin" / "discs" / "g.iso");
}

// The numbers are left, top, right and bottom. The least width is 200: 210 - 10 is taken and 209 -
// 10 = 199 is not. A height of 169 - 20 = 149 is too small. Negative places are fine, as on a
// screen left of the main one: -10 - -1210 is 1200 wide.
TEST(StudioStartSession, TheWindowRectangleOnlyWhenWholeAndLargeEnough) {
  struct Case {
    const char* window;
    bool tab0;
    bool taken;
  } cases[] = {{"10,20,1210,820", true, true},     {"10,20,209,820", true, false},
               {"10,20,210,820", true, true},      {"10,20,1210,169", true, false},
               {"10,20,1210,820", false, false},   {"10,20,1210", true, false},
               {"10;20;1210;820", true, false},    {"10,20,99999999999,820", true, false},
               {"-1210,-820,-10,-20", true, true}, {"x,20,1210,820", true, false}};
  for (const Case& c : cases) {
    IniMap s{{"window", c.window}};
    // Without a first tab the map holds no session to bring back, so even a good rectangle is
    // refused.
    if (c.tab0) s["tab0"] = "25";
    EXPECT_EQ(session_rect(s).has_value(), c.taken) << c.window << (c.tab0 ? "" : " without tab0");
  }
  IniMap m{{"window", "0,0,800,600"}, {"tab0", "1"}, {"maximized", "yes"}};
  EXPECT_TRUE(session_rect(m)->maximized);
  m["maximized"] = "no";
  EXPECT_FALSE(session_rect(m)->maximized);
  EXPECT_EQ(session_rect(m)->right, 800);

  EXPECT_TRUE(session_wanted({}, true));
  EXPECT_FALSE(session_wanted({}, false));
  EXPECT_FALSE(session_wanted(start_with({"--no-session"}), true));
  EXPECT_FALSE(session_wanted(start_with({"--screenshot", "a.png"}), true));
  // A screenshot run leaves the session out unless --restore-session asks for it, as here.
  EXPECT_TRUE(session_wanted(start_with({"--screenshot", "a.png", "--restore-session"}), true));
}

// An unclean end is needed in every case. An ordinary run then offers the bar by itself, while a
// test run also needs the environment's request, so that scripted pictures do not change after a
// crash. The request alone offers nothing.
TEST(StudioStartCrashBar, OfferedAfterAnUncleanEndAndInATestRunOnlyWhenAsked) {
  struct Case {
    std::vector<std::string> args;
    bool unclean, env, offered;
  };
  const Case cases[] = {
      {{}, true, false, true},
      {{}, false, true, false},
      {{"--select", "3"}, true, false, false},
      {{"--select", "3"}, true, true, true},
      {{"--screenshot", "a.png"}, true, false, false},
      {{"--screenshot", "a.png"}, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crash_bar_wanted(start_with(c.args), c.unclean, c.env), c.offered)
        << c.args.size() << " " << c.unclean << " " << c.env;
  }
}

}  // namespace
