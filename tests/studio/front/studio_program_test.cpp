// The program vaskstudio from outside, in a portable folder of the test's own under the
// offscreen video driver: its start-up lines, a clean end when the desktop asks it to end,
// and a second copy on the same folder that hands over to the first and ends with 0.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "studio/hit.h"
#include "studio_program_support.h"
#include "support/disc_image_fixture.h"
#include "support/game_disc_writer.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace studio_program;

// The page frames of the performance rows beside the log, one number a row.
std::vector<int> perf_page_frames(const fs::path& root) {
  std::vector<int> frames;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root / "data" / "system" / "logs", ec)) {
    if (e.path().string().size() < 9 || e.path().string().substr(e.path().string().size() - 9) != "_perf.csv") continue;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#' || line.rfind("seconds,", 0) == 0) continue;
      std::stringstream fields(line);
      std::string field;
      for (int i = 0; i < 10 && std::getline(fields, field, ','); ++i) {
        if (i == 9) frames.push_back(std::atoi(field.c_str()));
      }
    }
  }
  return frames;
}

// The small game disc as an ISO image in the test's folder; its path.
std::string game_disc_in(vask_test::TempFolder& tmp) {
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  return tmp.write("game.iso", gamedisc::container(image, "iso"));
}

TEST(StudioProgram, StartsLogsAndHandsASecondCopyOverToTheFirst) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const pid_t first = start_studio(exe, {});
  ASSERT_GT(first, 0);
  const int up = wait_for(first, root, "place (opened)");
  ASSERT_EQ(up, -1) << logs_of(root);
  // The performance row of each second counts the pages drawn in it: the first row has
  // the pages of the start.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (perf_page_frames(root).empty() && std::chrono::steady_clock::now() < limit) {
    int status = 0;
    ASSERT_NE(waitpid(first, &status, WNOHANG), first) << logs_of(root);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(perf_page_frames(root).empty());
  EXPECT_GT(perf_page_frames(root)[0], 0);

  const fs::path err = root / "second-stderr.txt";
  const pid_t second = start_studio(exe, {}, "offscreen", {}, err.string());
  ASSERT_GT(second, 0);
  EXPECT_EQ(wait_for(second, root, ""), 0);
  // The first copy takes the request and comes forward.
  EXPECT_EQ(wait_for(first, root, "this window comes forward"), -1) << logs_of(root);
  // The second copy says why it ended to whoever started it, and leaves no log of its own:
  // the running copy's log stays the newest, and nothing calls that copy a crash.
  {
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(
        said.find("vaskstudio: Studio is already open from this Velmaris folder: brought it forward, this copy ends"),
        std::string::npos)
        << said;
  }
  EXPECT_EQ(log_files(root).size(), 1u) << logs_of(root);

  kill(first, SIGTERM);
  EXPECT_EQ(wait_for(first, root, ""), 0);
  const std::string log = logs_of(root);
  for (const char* want :
       {"[system] cpu: ", "[system] display ", "[app] Velmaris Studio starting (portable layout)",
        "[app] Velmaris's folder: portable", "[app] disc: (none yet); fonts: found; language: ",
        "[settings] studio.ini at start: ", "[app] closed", ": 1 window(s), 0 tab(s);", "[exit] clean at "})
    EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
  EXPECT_EQ(log.find("did not end cleanly"), std::string::npos) << log;
  // The one run the desktop ended has its clean line.
  size_t clean = 0;
  for (size_t at = log.find("[exit] clean at "); at != std::string::npos; at = log.find("[exit] clean at ", at + 1))
    ++clean;
  EXPECT_EQ(clean, 1u);
}

// A second start hands over to the running copy; when that copy then crashes (here it is
// killed), the next start names its log as the run that did not end cleanly and offers the
// report.
TEST(StudioProgram, ACrashOfTheFirstCopyAfterASecondStartIsStillOffered) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const pid_t first = start_studio(exe, {});
  ASSERT_GT(first, 0);
  ASSERT_EQ(wait_for(first, root, "place (opened)"), -1) << logs_of(root);
  const std::vector<fs::path> first_log = log_files(root);
  ASSERT_EQ(first_log.size(), 1u);
  const pid_t second = start_studio(exe, {});
  ASSERT_GT(second, 0);
  EXPECT_EQ(wait_for(second, root, ""), 0);
  kill(first, SIGKILL);
  EXPECT_EQ(wait_for(first, root, ""), 128 + SIGKILL);
  const pid_t third = start_studio(exe, {});
  ASSERT_GT(third, 0);
  const std::string named = "the previous run did not end cleanly (" + first_log[0].filename().string() + ")";
  EXPECT_EQ(wait_for(third, root, named), -1) << logs_of(root);
  // Its own window (the killed copy's log has a place line too).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < limit) {
    const std::string log = logs_of(root);
    const size_t first_at = log.find("place (opened)");
    if (first_at != std::string::npos && log.find("place (opened)", first_at + 1) != std::string::npos) break;
    int status = 0;
    ASSERT_NE(waitpid(third, &status, WNOHANG), third) << logs_of(root);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(third, SIGTERM);
  EXPECT_EQ(wait_for(third, root, ""), 0);
}

// VASK_ROOT names a folder that holds nothing yet (a player's fresh data folder, a test's
// own): the first start writes its log there, and a crash in that run is offered as the
// previous run that did not end cleanly at the next start.
TEST(StudioProgram, AFreshDataRootGetsTheFirstStartsLogAndItsCrashIsOffered) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path product = fs::path(tmp.path()) / "product";
  const fs::path data = fs::path(tmp.path()) / "fresh" / "root";
  const std::string exe = studio_in(product);
  const std::vector<std::string> env = {"VASK_ROOT=" + data.string()};
  const pid_t crashing = start_studio(exe, {"--crash-test"}, "offscreen", env);
  ASSERT_GT(crashing, 0);
  EXPECT_GT(wait_for(crashing, data, ""), 128) << "the crash test ends the run by its fault";
  ASSERT_EQ(log_files(data).size(), 1u) << "no log in " << data;
  EXPECT_NE(logs_of(data).find("[test] crash test: reading a null pointer now"), std::string::npos) << logs_of(data);
  EXPECT_FALSE(fs::exists(product / "data" / "system" / "logs")) << "the log goes with the data, not the program";
  const pid_t next = start_studio(exe, {}, "offscreen", env);
  ASSERT_GT(next, 0);
  const std::string named = "the previous run did not end cleanly (" + log_files(data)[0].filename().string() + ")";
  EXPECT_EQ(wait_for(next, data, named), -1) << logs_of(data);
  EXPECT_EQ(wait_for(next, data, "place (opened)"), -1) << logs_of(data);
  kill(next, SIGTERM);
  EXPECT_EQ(wait_for(next, data, ""), 0);
}

// On a desktop with no program to hand a folder to (no xdg-open on the PATH), the Settings
// page's "Open folder" buttons say so and show the folder's path instead of claiming it
// was opened.
TEST(StudioProgram, AFolderButtonWithoutAFileBrowserShowsThePath) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const std::string disc =
      tmp.write("game.iso", gamedisc::container(nodtest::build_image(gamedisc::game_disc().options), "iso"));
  fs::create_directories(root / "empty-path");
  const fs::path out = root / "stdout.txt";
  const pid_t pid =
      start_studio(exe,
                   {"--no-3d", "--disc", disc, "--click",
                    std::to_string(studio::HIT_SET_LOGS_DIR) + "," + std::to_string(studio::HIT_SET_REPORTS_DIR)},
                   "offscreen", {"PATH=" + (root / "empty-path").string()}, {}, out.string());
  ASSERT_GT(pid, 0);
  const std::string logs = fs::canonical(root).string() + "/data/system/logs";
  ASSERT_EQ(wait_for(pid, root, "[folder] no file browser showed " + logs + ": its path is shown instead"), -1)
      << logs_of(root);
  const std::string reports =
      "[folder] no file browser showed " + fs::canonical(root).string() + "/Vexlorn Brekkaton/Reports";
  EXPECT_EQ(wait_for(pid, root, reports), -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  EXPECT_EQ(log.find("folder opened"), std::string::npos) << log;
  std::ifstream in(out);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("[desktop] the folder " + logs +
                      " was not opened: this desktop has no xdg-open to hand it to a "
                      "file browser"),
            std::string::npos)
      << said;
}

// Without video the studio cannot run: the Error line and exit code 1. It ended by its own
// decision, so the run's log has its clean-exit line and the next start offers no crash
// report for it.
TEST(StudioProgram, NoVideoEndsWithOneAndCleanly) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const fs::path err = root / "stderr.txt";
  const std::string exe = studio_in(root);
  const pid_t pid = start_studio(exe, {}, "no_such_driver", {}, err.string());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_for(pid, root, ""), 1);
  const std::string log = logs_of(root);
  EXPECT_NE(log.find("[app] no video: "), std::string::npos) << log;
  EXPECT_NE(log.find("[exit] clean at "), std::string::npos) << log;
  // A person who started it from a terminal is told why too.
  std::ifstream in(err);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("vaskstudio: no video: "), std::string::npos) << said;
  const pid_t next = start_studio(exe, {}, "no_such_driver");
  ASSERT_GT(next, 0);
  EXPECT_EQ(wait_for(next, root, ""), 1);
  EXPECT_EQ(logs_of(root).find("the previous run did not end cleanly"), std::string::npos) << logs_of(root);
}

// Asked for its usage or its build from a terminal, the studio answers on standard output
// and ends with 0, before any window, log or folder; the same word as an option's value
// starts the studio as usual.
TEST(StudioProgram, HelpAndVersionAnswerWithoutStarting) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  struct Case {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--help"}, "usage: vaskstudio [options]\n"},
      {{"-h"}, "usage: vaskstudio [options]\n"},
      {{"--no-3d", "--version"}, "Velmaris"},
  };
  for (const Case& c : cases) {
    const fs::path out = root / "stdout.txt";
    const pid_t pid = start_studio(exe, c.args, "no_such_driver", {}, {}, out.string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid, root, ""), 0) << c.args.back();
    std::ifstream in(out);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    EXPECT_FALSE(fs::exists(root / "data" / "system" / "logs")) << c.args.back();
  }
  // An option it does not know: named on standard error, exit 1, nothing started.
  {
    const fs::path err = root / "stderr.txt";
    const pid_t pid = start_studio(exe, {"--no-3d", "--bogus"}, "no_such_driver", {}, err.string());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid, root, ""), 1);
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "vaskstudio: unknown option \"--bogus\" (--help lists the options)\n");
    EXPECT_FALSE(fs::exists(root / "data" / "system" / "logs"));
  }
  // "--help" as the disc's path is a path: the studio starts (and here ends for want of video).
  const pid_t pid = start_studio(exe, {"--disc", "--help"}, "no_such_driver");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_for(pid, root, ""), 1);
  EXPECT_NE(logs_of(root).find("[app] no video: "), std::string::npos);
}

// Without --disc, the accepted image in the product's ROM folder is the one the studio
// opens at start, and with it the last session comes back.
TEST(StudioProgram, TheDiscInTheRomFolderOpensAtStart) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  fs::create_directories(root / "Vexlorn Brekkaton" / "ROM");
  {
    std::ofstream out(root / "Vexlorn Brekkaton" / "ROM" / "game.iso", std::ios::binary);
    const std::vector<uint8_t> bytes = gamedisc::container(image, "iso");
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const pid_t pid = start_studio(exe, {"--no-3d"});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_for(pid, root, "[startup] ready "), -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  EXPECT_NE(log.find("[app] disc: game.iso; fonts: "), std::string::npos) << log;
  EXPECT_NE(log.find("Vexlorn list read at "), std::string::npos) << log;
  EXPECT_EQ(log.find("ROM folder: the US disc is now"), std::string::npos) << log;
}

// The development layout (the program in a folder of its own, no product root): on its
// first start the settings folder is made before the device opens its cache there.
TEST(StudioProgram, AFirstStartInTheDevelopmentLayoutMakesItsSettingsFolderForTheDevicesCache) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path dir = fs::path(tmp.path()) / "studio";
  const fs::path portable = fs::path(tmp.path()) / "portable";
  studio_in(portable);  // lays out the program with its files, then moved out of app/
  fs::rename(portable / "app", dir);
  ASSERT_FALSE(fs::exists(dir / "user"));
  const pid_t pid = start_studio((dir / "vaskstudio").string(), {});
  ASSERT_GT(pid, 0);
  const auto logs = [&] {
    std::string all;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "logs", ec)) {
      std::ifstream in(e.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
  };
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (logs().find("place (opened)") == std::string::npos && std::chrono::steady_clock::now() < limit) {
    int status = 0;
    ASSERT_NE(waitpid(pid, &status, WNOHANG), pid) << logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(logs().find("(development layout)"), std::string::npos) << logs();
  EXPECT_TRUE(fs::is_directory(dir / "user"));
  EXPECT_TRUE(fs::exists(dir / "user" / "dawn_cache.db")) << logs();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << logs();
}

// A test run (a screenshot, a chosen species) makes no claim: it runs beside another copy.
TEST(StudioProgram, ATestRunMakesNoClaim) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const pid_t first = start_studio(exe, {});
  ASSERT_GT(first, 0);
  const int up = wait_for(first, root, "place (opened)");
  ASSERT_EQ(up, -1) << logs_of(root);
  const pid_t beside = start_studio(exe, {"--select", "3"});
  ASSERT_GT(beside, 0);
  // It opens its own window: it is still running when its window's place is logged twice.
  const auto opened_twice = [&] {
    std::string log = logs_of(root);
    size_t first_at = log.find("place (opened)");
    return first_at != std::string::npos && log.find("place (opened)", first_at + 1) != std::string::npos;
  };
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status = 0;
  bool ended = false;
  while (!opened_twice() && std::chrono::steady_clock::now() < limit) {
    if (waitpid(beside, &status, WNOHANG) == beside) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(ended);
  EXPECT_TRUE(opened_twice());
  kill(beside, SIGTERM);
  if (!ended) {
    EXPECT_EQ(wait_for(beside, root, ""), 0);
  }
  kill(first, SIGTERM);
  EXPECT_EQ(wait_for(first, root, ""), 0);
  EXPECT_EQ(logs_of(root).find("Studio is already open"), std::string::npos);
}

// On a disc the first window waits hidden: the species list's arrival shows it when there is
// no 3D view, else the one-second limit does (no page is whole before the pages draw), and
// the start-up report then names every step up to the list.
TEST(StudioProgram, ADiscStartShowsTheWindowAtTheListOrTheLimit) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  struct Case {
    std::vector<std::string> args;
    std::vector<const char*> reasons;
  } cases[] = {
      {{"--no-3d", "--disc", disc}, {"(no 3D view)"}},
      // With a view the species page opened from the list shows at the view's first frame,
      // or at the limit on a slow device.
      {{"--disc", disc}, {"(no 3D view)", "(the first full page)", "(a Vexlorn without a model)", "(the 1 s limit)"}},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove_all(root / "data" / "system" / "logs", ec);
    const pid_t pid = start_studio(exe, c.args);
    ASSERT_GT(pid, 0);
    const int up = wait_for(pid, root, "[startup] ready ");
    ASSERT_EQ(up, -1) << logs_of(root);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid, root, ""), 0);
    const std::string log = logs_of(root);
    EXPECT_NE(log.find("[app] disc: game.iso; fonts: "), std::string::npos) << log;
    bool shown = false;
    for (const char* why : c.reasons)
      shown |=
          log.find(std::string("[app] window shown after ")) != std::string::npos && log.find(why) != std::string::npos;
    EXPECT_TRUE(shown) << log;
    for (const char* mark : {"log open at ", "settings read at ", "fonts loaded at ", "window and 3D view made at ",
                             "Vexlorn list read at ", "first page shown at "})
      EXPECT_NE(log.find(mark), std::string::npos) << mark << "\n" << log;
    EXPECT_NE(log.find("[exit] clean at "), std::string::npos);
    // The last window's end kept the session for the next start.
    std::ifstream in(root / "data" / "settings" / "studio-session.ini", std::ios::binary);
    std::stringstream session;
    session << in.rdbuf();
    EXPECT_NE(session.str().find("window = "), std::string::npos) << session.str();
  }
}

// A session that comes back on a page without a species has no model to wait for: the
// window shows when the list has brought the session back, not at the one-second limit.
TEST(StudioProgram, ASessionBackOnSettingsShowsTheWindowAtTheList) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const std::string disc = game_disc_in(tmp);
  std::ofstream(root / "data" / "settings" / "studio-session.ini") << "window = 10,20,1010,720\ntab0 = 1|1|0\n"
                                                                      "tab1 = -2|-2|0\ncurrent_tab = 1\n";
  const pid_t pid = start_studio(exe, {"--disc", disc});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_for(pid, root, "[startup] ready "), -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  EXPECT_NE(log.find("[session] restored: 2 tabs, the shown one 1"), std::string::npos) << log;
  EXPECT_NE(log.find("[app] window shown after "), std::string::npos) << log;
  EXPECT_NE(log.find(" ms (a page without a Vexlorn)"), std::string::npos) << log;
}

// The session's window rectangle places the first window; --size wins over it.
TEST(StudioProgram, TheSessionPlacesTheFirstWindowUnlessASizeIsGiven) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  struct Case {
    std::vector<std::string> args;
    const char* place;
  } cases[] = {
      {{"--no-3d", "--disc", disc}, "place (opened): 1000 x 700 at 10,20"},
      {{"--no-3d", "--size", "960x640", "--disc", disc}, "place (opened): 960 x 640 at "},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove_all(root / "data" / "system" / "logs", ec);
    std::ofstream(root / "data" / "settings" / "studio-session.ini") << "window = 10,20,1010,720\ntab0 = 1\n";
    const pid_t pid = start_studio(exe, c.args);
    ASSERT_GT(pid, 0);
    const int up = wait_for(pid, root, "[startup] ready ");
    ASSERT_EQ(up, -1) << logs_of(root);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid, root, ""), 0);
    EXPECT_NE(logs_of(root).find(c.place), std::string::npos) << c.place << "\n" << logs_of(root);
  }
}

// The last window's close writes the session's lines and the next start brings its tabs,
// histories, current tab and page state back: a tab that is no page stays out. The item
// editor's place comes back too and, its page being the one shown, takes that page's
// scroll as it is drawn.
TEST(StudioProgram, TheSessionComesBackAtTheNextStart) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const fs::path file = root / "data" / "settings" / "studio-session.ini";
  std::ofstream(file) << "window = 10,20,1010,720\ntab0 = 25|1,7,25,30|2\ntab1 = -5|-5|0\ntab2 = -12\n"
                         "current_tab = 1\npage = moves\nturn = 1\nstage = arena\nstyles = 4:1\n"
                         "place_item = -12,40\n";
  const auto session = [&] {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  for (int run = 0; run < 2; ++run) {
    std::error_code ec;
    fs::remove_all(root / "data" / "system" / "logs", ec);
    const pid_t pid = start_studio(exe, {"--no-3d", "--disc", disc});
    ASSERT_GT(pid, 0);
    const int up = wait_for(pid, root, "[session] restored: ");
    ASSERT_EQ(up, -1) << logs_of(root);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid, root, ""), 0);
    const std::string log = logs_of(root);
    EXPECT_NE(log.find("[session] restored: 2 tabs, the shown one 1"), std::string::npos) << log;
    EXPECT_NE(log.find("[session] saved: 2 tabs, the shown one 1"), std::string::npos) << log;
    const std::string text = session();
    for (const char* line : {"\nwindow = 10,20,1010,720\nmaximized = no\n",
                             "\ntab0 = 25|1,7,25,30|2\ntab1 = -12|-12|0\n"
                             "current_tab = 1\npage = moves\n",
                             "\nturn = 1\n", "\nstage = arena\n", "\nstyles = 4:1\n", "\nplace_item = -12,0\n"})
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// The start's scripted tabs open after the species list (whose start species is tab 0) and
// move as the drag would: the session the close writes holds them in their new order.
TEST(StudioProgram, ScriptedTabsOpenAndMoveAfterTheList) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--no-3d", "--disc", disc, "--tabs", "0,25,-12,7", "--tab-move", "1,2>0"});
  ASSERT_GT(pid, 0);
  const int up = wait_for(pid, root, "[startup] ready ");
  ASSERT_EQ(up, -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  std::ifstream in(root / "data" / "settings" / "studio-session.ini", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\ntab0 = -1|-1|0\ntab1 = 25|25|0\ntab2 = 1|1|0\ntab3 = -12|-12|0\ntab4 = 7|7|0\n"
                          "current_tab = 0\n"),
            std::string::npos)
      << ss.str();
}

// The list's query filters the species list, a scripted click on its first row opens the one
// species left, and the start's form is chosen on it, as the log's click trail and page lines say.
TEST(StudioProgram, TheListQueryFiltersAndAScriptedClickOpensTheRowsSpecies) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  struct Case {
    const char* query;
    std::vector<std::string> want, never;
  } cases[] = {
      // One row left: the click opens it and the start's form is chosen on it.
      {"RUNIQ",
       {"[do] click   list: Runiq", "[select] Runiq (A)", "[do] click   form 1", "[select] Runiq (B)",
        "[model] Runiq (B)"},
       {"list: Bul"}},
      // No row left: the click's row is gone, so the start species stays.
      {"nothing-is-called-so", {"[do] click   list row 0"}, {"[select] Runiq", "[do] click   form 1"}},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove_all(root / "data" / "system" / "logs", ec);
    fs::remove(root / "data" / "settings" / "studio-session.ini", ec);
    const pid_t pid =
        start_studio(exe, {"--no-3d", "--disc", disc, "--list-query", c.query, "--click", "1000", "--form", "1"});
    ASSERT_GT(pid, 0);
    const int up = wait_for(pid, root, "[startup] ready ");
    ASSERT_EQ(up, -1) << logs_of(root);
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid, root, ""), 0) << c.query;
    const std::string log = logs_of(root);
    for (const std::string& line : c.want)
      EXPECT_NE(log.find(line), std::string::npos) << c.query << ": " << line << "\n" << log;
    for (const std::string& line : c.never)
      EXPECT_EQ(log.find(line), std::string::npos) << c.query << ": " << line << "\n" << log;
  }
}

// The scripted drag: a tab torn off into a second window, docked back into the first one's
// strip, then every window closes by itself.
TEST(StudioProgram, TheScriptedDragTearsOffAndDocksBack) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--no-3d", "--disc", disc, "--tabs", "0,25,-12", "--drag-test", "1"});
  ASSERT_GT(pid, 0);
  const int up = wait_for(pid, root, "[startup] ready ");
  ASSERT_EQ(up, -1) << logs_of(root);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  for (const char* want : {"[test] drag test: 2 windows after the drop", "[tabs] 1 tab(s) moved to another window",
                           "[test] drag test: 1 window(s) at the end, 4 tabs in the first", "[exit] clean at "})
    EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
  EXPECT_NE(log.find("[test] drag test: over the first window's strip: dock yes at 3"), std::string::npos) << log;
  // The pictures are the windows' own frames composed where they stand, in the logs folder.
  for (const char* name : {"drag_1_torn.png", "drag_3_dock.png"}) {
    EXPECT_TRUE(fs::exists(root / "data" / "system" / "logs" / name)) << name;
    EXPECT_NE(log.find(std::string("[test] drag test: ") + name + " ("), std::string::npos) << name;
  }
  EXPECT_EQ(log.find(") FAILED"), std::string::npos) << log;
  // Every picture covers at least the first window and stays on the screen.
  auto size_of = [&](const std::string& name) {
    const size_t at = log.find("[test] drag test: " + name + " (");
    int w = 0, h = 0;
    if (at != std::string::npos) std::sscanf(log.c_str() + at + 20 + name.size(), "%dx%d", &w, &h);
    return std::pair<int, int>{w, h};
  };
  for (const char* name : {"drag_1_torn.png", "drag_3_dock.png", "drag_4_back.png"}) {
    const auto size = size_of(name);
    EXPECT_GT(size.first, 400) << name;
    EXPECT_GT(size.second, 300) << name;
  }
}

// The menu test runs a command that opens a menu and pictures the window with the menu open
// over it, from their own frames, then the window closes and the studio ends.
TEST(StudioProgram, TheMenuTestPicturesTheOpenMenuAndCloses) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  // A popup menu needs a real display server (the offscreen driver has none).
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for a popup menu";
  const pid_t pid = start_studio(exe, {"--no-3d", "--disc", disc, "--tabs", "0,25,-12", "--menu-test", "7204"}, "x11");
  ASSERT_GT(pid, 0);
  const int up = wait_for(pid, root, "[startup] ready ");
  ASSERT_EQ(up, -1) << logs_of(root);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  for (const char* want : {"[test] drag test: menu_test.png (", ") written", "[exit] clean at "})
    EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
  EXPECT_EQ(log.find("opened no menu"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(root / "data" / "system" / "logs" / "menu_test.png"));
}

// The flash test flips the species page between the Overview and the Moves, judges the
// window's own composed frames, writes its result and pictures, then ends the studio.
TEST(StudioProgram, TheFlashTestJudgesTheWindowsFramesAndEnds) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--disc", disc, "--tabs", "1", "--flash-test", "2"});
  ASSERT_GT(pid, 0);
  const int up = wait_for(pid, root, "[startup] ready ");
  ASSERT_EQ(up, -1) << logs_of(root);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  for (const char* want :
       {"[flash] test: 2 flips, reading ", "[flash] result: 6 screen reads, near-white share",
        "[flash] brightness per read (o Overview, m Moves): ", "[flash] the whitest read (", "[exit] clean at "})
    EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
  // The flips show both tabs: the reads are marked with each.
  const std::string label = "(o Overview, m Moves): ";
  const size_t per = log.find(label);
  ASSERT_NE(per, std::string::npos);
  const std::string marks = log.substr(per + label.size(), log.find('\n', per) - per - label.size());
  EXPECT_NE(marks.find("o "), std::string::npos) << marks;
  EXPECT_NE(marks.find("m "), std::string::npos) << marks;
  EXPECT_TRUE(fs::exists(root / "data" / "system" / "logs" / "flash_whitest.png"));
  // It starts once the 3D view has drawn its first frame of the model, and reads the window
  // at the size it opened with: nothing maximises it.
  const size_t test = log.find("[flash] test: 2 flips, reading ");
  EXPECT_LT(log.find("[viewer] first frame shared with the page"), test) << log;
  int w = 0, h = 0, ow = 0, oh = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + test, "[flash] test: 2 flips, reading %dx%d", &w, &h), 2) << log;
  const size_t opened = log.find("[window] place (opened): ");
  ASSERT_NE(opened, std::string::npos) << log;
  ASSERT_EQ(std::sscanf(log.c_str() + opened, "[window] place (opened): %d x %d", &ow, &oh), 2) << log;
  EXPECT_EQ(w, ow);
  EXPECT_EQ(h, oh);
  EXPECT_EQ(log.find("place (maximised)"), std::string::npos) << log;
}

// The test starts at the 3D view's first frame: without a 3D view it never starts, and the
// run ends by the menu test's close instead.
TEST(StudioProgram, WithoutA3DViewTheFlashTestNeverStarts) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(
      exe, {"--no-3d", "--disc", disc, "--tabs", "1", "--flash-test", "2", "--menu-test", "201"}, "offscreen");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  EXPECT_NE(log.find("[test] menu test: command 201 opened no menu"), std::string::npos) << log;
  EXPECT_EQ(log.find("[flash] "), std::string::npos) << log;
  EXPECT_NE(log.find("[exit] clean at "), std::string::npos) << log;
}

// The window whose clicks the test ran closes itself at the end and the other window stays:
// the desktop's request to end then closes that other one last, the one whose closing
// writes "[app] closed".
TEST(StudioProgram, TheFlashTestClosesOnlyItsOwnWindow) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid =
      start_studio(exe, {"--disc", disc, "--tabs", "1", "--second-window", "4", "--flash-test", "2"}, "offscreen");
  ASSERT_GT(pid, 0);
  const int done = wait_for(pid, root, "[flash] result: ");
  ASSERT_EQ(done, -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  // The window a line was written for, as the log marks it ("w1", "w2").
  const auto window_of = [&](const std::string& text) {
    const size_t at = log.find(text);
    if (at == std::string::npos) return std::string();
    const size_t line = log.rfind('\n', at) + 1;
    const size_t w = log.find(" w", line);
    return w < at ? log.substr(w + 1, log.find(' ', w + 1) - w - 1) : std::string();
  };
  const std::string tested = window_of("[flash] test: 2 flips"), closed = window_of("[app] closed");
  ASSERT_FALSE(tested.empty()) << log;
  ASSERT_FALSE(closed.empty()) << log;
  EXPECT_NE(tested, closed) << log;
  EXPECT_NE(log.find("[exit] clean at "), std::string::npos) << log;
}

// The test's switches: only the stage judged, the kinds of clicks (a bad kind keeps the
// flip) and the clicks made as mouse presses on the window.
TEST(StudioProgram, TheFlashTestsSwitchesChangeWhatIsJudgedAndClicked) {
  struct Case {
    std::string env;
    std::vector<std::string> wants, not_wants;
    bool both_tabs;
  };
  const std::vector<Case> cases = {
      {"VASK_FLASH_KIND=sideways", {"[flash] result: 6 screen reads"}, {"VASK_FLASH_KIND"}, true},
      {"VASK_FLASH_MOUSE=1", {"[flash] result: 6 screen reads", "click   tab Moves", "click   tab Overview"}, {}, true},
      // Each tick steps to the next species down the list, the page staying on the Overview.
      {"VASK_FLASH_KIND=species",
       {"[flash] result: 6 screen reads", "list: Ivy", "list: Venu", "list: Mon4", "list: Mon5"},
       {"VASK_FLASH_KIND \"", "click   tab "},
       false},
      {"VASK_FLASH_STAGE=1", {"[flash] result: 6 screen reads"}, {"reading 1360x840 "}, true},
      // Asked for, the window is maximised (the offscreen driver has no desktop to grow it
      // on) and the test starts after the wait for it.
      {"VASK_FLASH_MAX=1", {"[flash] result: 6 screen reads"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    vask_test::TempFolder tmp("studio_program");
    ASSERT_FALSE(tmp.path().empty());
    const fs::path root = tmp.path();
    const std::string exe = studio_in(root);
    const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
    const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
    const pid_t pid = start_studio(exe, {"--disc", disc, "--tabs", "1", "--flash-test", "2"}, "offscreen", {c.env});
    ASSERT_GT(pid, 0);
    const int up = wait_for(pid, root, "[startup] ready ");
    ASSERT_EQ(up, -1) << logs_of(root);
    EXPECT_EQ(wait_for(pid, root, ""), 0);
    const std::string log = logs_of(root);
    for (const std::string& want : c.wants) EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
    for (const std::string& no : c.not_wants) EXPECT_EQ(log.find(no), std::string::npos) << no << "\n" << log;
    EXPECT_NE(log.find("[exit] clean at "), std::string::npos) << log;
    const std::string label = "(o Overview, m Moves): ";
    const size_t per = log.find(label);
    ASSERT_NE(per, std::string::npos) << log;
    const std::string marks = log.substr(per + label.size(), log.find('\n', per) - per - label.size());
    EXPECT_NE(marks.find("o "), std::string::npos) << marks;
    EXPECT_EQ(marks.find("m ") != std::string::npos, c.both_tabs) << marks;
    // The stage alone: a part of the window's 1360 x 840 pixels, away from its corner.
    if (c.env == "VASK_FLASH_STAGE=1") {
      int w = 0, h = 0;
      long x = 0, y = 0;
      const size_t at = log.find("[flash] test: 2 flips, reading ");
      ASSERT_NE(at, std::string::npos) << log;
      ASSERT_EQ(std::sscanf(log.c_str() + at, "[flash] test: 2 flips, reading %dx%d screen pixels at %ld,%ld", &w, &h,
                            &x, &y),
                4);
      EXPECT_GT(w, 0);
      EXPECT_GT(h, 0);
      EXPECT_LT(w, 1360 / 2);
      EXPECT_LT(h, 840);
      EXPECT_GT(x, -168);
      EXPECT_GT(y, -36);
    }
  }
}

// Watching only judges the frames for its seconds, flips nothing and leaves the studio open.
// A flash watch whose window closes before its seconds are up still writes what it read.
TEST(StudioProgram, AFlashWatchCutShortByTheCloseStillSaysWhatItSaw) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--disc", disc, "--tabs", "1", "--flash-watch", "600"});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_for(pid, root, "[flash] test: 1 flips, reading "), -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  const size_t result = log.find("[flash] result: ");
  EXPECT_NE(result, std::string::npos) << log;
  EXPECT_LT(result, log.find("[app] closed")) << log;
}

TEST(StudioProgram, TheFlashWatchJudgesForItsSecondsAndStaysOpen) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--disc", disc, "--tabs", "1", "--flash-watch", "1"});
  ASSERT_GT(pid, 0);
  const int up = wait_for(pid, root, "[startup] ready ");
  ASSERT_EQ(up, -1) << logs_of(root);
  ASSERT_EQ(wait_for(pid, root, "[flash] one-read brightenings of 10 or more: "), -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  const std::string log = logs_of(root);
  // One read at the start and one a tick for 1000 ms: 6, all of the Overview.
  EXPECT_NE(log.find("[flash] test: 1 flips, reading "), std::string::npos) << log;
  EXPECT_NE(log.find("[flash] result: 6 screen reads"), std::string::npos) << log;
  const std::string label = "(o Overview, m Moves): ";
  const size_t per = log.find(label);
  ASSERT_NE(per, std::string::npos);
  const std::string marks = log.substr(per + label.size(), log.find('\n', per) - per - label.size());
  EXPECT_EQ(marks.find("m "), std::string::npos) << marks;
  EXPECT_NE(marks.find("o "), std::string::npos) << marks;
}

}  // namespace

#include <cmath>

#include "doredo/png.hpp"
#include "studio/theme.h"

namespace {

// A screenshot run writes its window's picture and ends by itself, without a disc and with
// one: the bar, the rail and Home's selected rail button in each theme's colours.
TEST(StudioProgram, AScreenshotRunWritesItsPictureAndEnds) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  struct Case {
    std::vector<std::string> args;
    int theme;
    bool home_label;  // --hover 7200: the rail's label of Home shows beside it
  } cases[] = {
      {{"--theme", "light"}, 1, false},
      {{"--theme", "dark", "--hover", "7200"}, 2, true},
      // The list opens the start species; the scripted Home tab after it is the one shown.
      {{"--theme", "dark", "--no-3d", "--disc", disc, "--tabs", "0"}, 2, false},
  };
  const auto near = [](const uint8_t* p, studio::Colour c) {
    return std::abs(int(p[0]) - int(std::lround(c.r * 255))) <= 5 &&
           std::abs(int(p[1]) - int(std::lround(c.g * 255))) <= 5 &&
           std::abs(int(p[2]) - int(std::lround(c.b * 255))) <= 5;
  };
  for (const Case& c : cases) {
    const fs::path shot = root / "shot.png";
    std::error_code ec;
    fs::remove(shot, ec);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--screenshot", shot.string()});
    const pid_t pid = start_studio(exe, args);
    ASSERT_GT(pid, 0);
    const int rc = wait_for(pid, root, "");
    ASSERT_EQ(rc, 0) << logs_of(root);
    doredo::png::Image picture;
    std::string error;
    ASSERT_EQ(doredo::png::read_rgba(shot, picture, error), doredo::png::DecodeStatus::Ok) << error;
    ASSERT_GT(picture.width, 100u);
    ASSERT_GT(picture.height, 700u);
    const studio::Palette pal = studio::make_palette(c.theme);
    const auto at = [&](uint32_t x, uint32_t y) { return &picture.rgba[(size_t(y) * picture.width + x) * 4]; };
    EXPECT_TRUE(near(at(2, 2), pal.win)) << c.theme;
    EXPECT_TRUE(near(at(20, 650), pal.panel)) << c.theme;
    const float a = pal.accent_bg.a;
    const studio::Colour selected{pal.accent_bg.r * a + pal.panel.r * (1 - a),
                                  pal.accent_bg.g * a + pal.panel.g * (1 - a),
                                  pal.accent_bg.b * a + pal.panel.b * (1 - a), 1};
    EXPECT_TRUE(near(at(28, 45), selected)) << c.theme << ": Home is the selected rail button";
    const studio::Colour label = pal.dark ? studio::Colour{15 / 255.0f, 17 / 255.0f, 15 / 255.0f, 1} : pal.card;
    EXPECT_EQ(near(at(60, 56), label), c.home_label) << c.theme;
    EXPECT_NE(logs_of(root).find("[shot] "), std::string::npos);
  }
}

// A quiet screenshot run's window stands 64 pixels past the desktop's right edge, at its
// top, out of the person's way, and still gives its picture.
TEST(StudioProgram, AQuietScreenshotRunKeepsItsWindowOffTheDesktop) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const fs::path shot = root / "shot.png";
  const pid_t pid = start_studio(exe, {"--no-3d", "--quiet-window", "--screenshot", shot.string()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_for(pid, root, ""), 0) << logs_of(root);
  EXPECT_TRUE(fs::exists(shot));
  const std::string log = logs_of(root);
  // The desktop as the log's system facts give it: every display's bounds.
  int right = INT_MIN, top = INT_MAX;
  for (size_t at = log.find("[system] display "); at != std::string::npos; at = log.find("[system] display ", at + 1)) {
    int n = 0, w = 0, h = 0, scale = 0, x = 0, y = 0;
    if (sscanf(log.c_str() + at, "[system] display %d: %dx%d, scaling %d%%, at %d,%d", &n, &w, &h, &scale, &x, &y) == 6)
      right = std::max(right, x + w), top = std::min(top, y);
  }
  ASSERT_NE(right, INT_MIN) << log;
  const size_t at = log.find("place (opened): ");
  ASSERT_NE(at, std::string::npos) << log;
  int w = 0, h = 0, x = 0, y = 0;
  ASSERT_EQ(sscanf(log.c_str() + at, "place (opened): %d x %d at %d,%d", &w, &h, &x, &y), 4) << log.substr(at, 80);
  EXPECT_EQ(x, right + 64) << log.substr(at, 80);
  EXPECT_EQ(y, top) << log.substr(at, 80);
}

// Without a disc no model arrives, so a screenshot run's scripted clicks run on the first
// painted page: a pause, then the rail's species editor, which says a disc is needed; the
// picture is taken after them.
// The disc dialog's scripted answer: Home's Add button takes it in place of the dialog, and
// the Settings page's disc folders offer to copy that image in.
TEST(StudioProgram, APickedDiscAnswersHomesAddButton) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const std::string disc = game_disc_in(tmp);
  const fs::path shot = root / "shot.png";
  const pid_t pid =
      start_studio(exe, {"--pick-disc", disc, "--click-after-model", "8313", "--screenshot", shot.string()});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(wait_for(pid, root, ""), 0) << logs_of(root);
  const std::string log = logs_of(root);
  EXPECT_NE(log.find("[do] click   Home's Add disc"), std::string::npos) << log;
  EXPECT_NE(log.find("[disc] Add (US row): game.iso is "), std::string::npos) << log;
}

TEST(StudioProgram, AScreenshotRunWithoutADiscRunsItsScriptedClicks) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const fs::path shot = root / "shot.png";
  const pid_t pid = start_studio(exe, {"--click-after-model", "w5,100", "--screenshot", shot.string()});
  ASSERT_GT(pid, 0);
  const int rc = wait_for(pid, root, "");
  ASSERT_EQ(rc, 0) << logs_of(root);
  const std::string log = logs_of(root);
  const size_t needs = log.find("[disc] the Vexlorn editor needs a disc: Home's strip shown");
  ASSERT_NE(needs, std::string::npos) << log;
  EXPECT_NE(log.find("[shot] ", needs), std::string::npos) << "the picture comes after the clicks\n" << log;
  EXPECT_TRUE(fs::exists(shot));
}

// At a display scale of 1.5 the picture is in device pixels: the bar and Home's selected
// rail button stand 1.5 times as far in as at scale 1. The offscreen driver has scale 1
// only; the X11 driver takes a forced content scale, so this runs on an X display.
TEST(StudioProgram, AScreenshotAtScaleOneAndAHalfDrawsInDevicePixels) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display for a scaled window";
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const fs::path shot = root / "shot.png";
  const pid_t pid = start_studio(exe, {"--theme", "dark", "--screenshot", shot.string()}, "x11",
                                 {"SDL_VIDEO_X11_SCALING_FACTOR=1.5"});
  ASSERT_GT(pid, 0);
  const int rc = wait_for(pid, root, "");
  ASSERT_EQ(rc, 0) << logs_of(root);
  const std::string log = logs_of(root);
  ASSERT_NE(log.find("scaling 150%"), std::string::npos) << log;
  doredo::png::Image picture;
  std::string error;
  ASSERT_EQ(doredo::png::read_rgba(shot, picture, error), doredo::png::DecodeStatus::Ok) << error;
  ASSERT_GT(picture.width, 150u);
  ASSERT_GT(picture.height, 700u);
  const studio::Palette pal = studio::make_palette(2);
  const auto near = [&](uint32_t x, uint32_t y, studio::Colour c) {
    const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + x) * 4];
    return std::abs(int(p[0]) - int(std::lround(c.r * 255))) <= 5 &&
           std::abs(int(p[1]) - int(std::lround(c.g * 255))) <= 5 &&
           std::abs(int(p[2]) - int(std::lround(c.b * 255))) <= 5;
  };
  const float a = pal.accent_bg.a;
  const studio::Colour selected{pal.accent_bg.r * a + pal.panel.r * (1 - a),
                                pal.accent_bg.g * a + pal.panel.g * (1 - a),
                                pal.accent_bg.b * a + pal.panel.b * (1 - a), 1};
  struct Point {
    uint32_t x, y;
    studio::Colour want;
    const char* what;
  } points[] = {
      {3, 3, pal.win, "the bar"},
      // At scale 1 this pixel is inside Home's button, the next one below it.
      {8, 50, pal.win, "the bar, 36 points high, still at 50 pixels"},
      // Home's mark (its dark tile) covers the middle of the button: its rim shows below it.
      {42, 127, selected, "Home's selected rail button"},
      {42, 140, pal.panel, "the rail below Home's button"},
  };
  for (const Point& p : points) EXPECT_TRUE(near(p.x, p.y, p.want)) << p.what;
}

// The screenshot shows Home drawn by the pages in English: the heading's ink on the page
// ground, and the body wrapped across its column (its key alone would be a short line).
TEST(StudioProgram, AScreenshotShowsHomeInEnglish) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  ASSERT_TRUE(fs::exists(root / "app" / "lang" / "en.txt"));
  const fs::path shot = root / "shot.png";
  const pid_t pid = start_studio(exe, {"--theme", "light", "--screenshot", shot.string()});
  ASSERT_GT(pid, 0);
  const int rc = wait_for(pid, root, "");
  ASSERT_EQ(rc, 0) << logs_of(root);
  doredo::png::Image picture;
  std::string error;
  ASSERT_EQ(doredo::png::read_rgba(shot, picture, error), doredo::png::DecodeStatus::Ok) << error;
  ASSERT_GT(picture.width, 700u);
  ASSERT_GT(picture.height, 500u);
  const studio::Palette pal = studio::make_palette(1);
  const auto ink = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + x) * 4];
    return std::abs(int(p[0]) - int(std::lround(pal.bg.r * 255))) +
               std::abs(int(p[1]) - int(std::lround(pal.bg.g * 255))) +
               std::abs(int(p[2]) - int(std::lround(pal.bg.b * 255))) >
           60;
  };
  // Without a disc the list column stays and Home fills the page beside it.
  const uint32_t page_x = 56 + 236, page_y = 36;
  const uint32_t page_h = picture.height - page_y;
  const uint32_t cy = page_y + page_h / 2 - 80;
  EXPECT_FALSE(ink(page_x + 20, page_y + 10)) << "the page ground";
  int heading = 0;
  for (uint32_t y = cy; y < cy + 40; ++y)
    for (uint32_t x = page_x + 40; x + 40 < picture.width; ++x) heading += ink(x, y);
  EXPECT_GT(heading, 100) << "the heading's pixels differ from the page ground";
  uint32_t left = picture.width, right = 0;
  for (uint32_t y = cy + 44; y < cy + 44 + 70 && y < picture.height; ++y) {
    for (uint32_t x = page_x; x < picture.width; ++x) {
      if (!ink(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_LT(left, right);
  EXPECT_GT(right - left, 300u) << "the body is the English text, wrapped across its column";
}

}  // namespace

namespace {

// --second-window opens a second window on that species once the list is read; the first
// desktop's request to end then closes both cleanly.
TEST(StudioProgram, ASecondWindowOpensOnTheNamedSpecies) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--no-3d", "--select", "1", "--disc", disc, "--second-window", "4"});
  ASSERT_GT(pid, 0);
  const int up = wait_for(pid, root, "[window] new window (2 open), 1 tabs");
  EXPECT_EQ(up, -1) << logs_of(root);
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid, root, ""), 0);
  EXPECT_NE(logs_of(root).find("[exit] clean at "), std::string::npos);
}

}  // namespace

namespace {

// --window-cycle opens and closes a window on the selected species that many times, then
// ends the run by itself.
TEST(StudioProgram, TheWindowCycleOpensAndClosesWindowsThenEnds) {
  vask_test::TempFolder tmp("studio_program");
  ASSERT_FALSE(tmp.path().empty());
  const fs::path root = tmp.path();
  const std::string exe = studio_in(root);
  const nodtest::Image image = nodtest::build_image(gamedisc::game_disc().options);
  const std::string disc = tmp.write("game.iso", gamedisc::container(image, "iso"));
  const pid_t pid = start_studio(exe, {"--no-3d", "--select", "1", "--disc", disc, "--window-cycle", "2"});
  ASSERT_GT(pid, 0);
  const int rc = wait_for(pid, root, "");
  ASSERT_EQ(rc, 0) << logs_of(root);
  const std::string log = logs_of(root);
  EXPECT_NE(log.find("[test] window cycle: 2 windows opened and closed"), std::string::npos) << log;
  size_t opened = 0;
  for (size_t at = log.find("[window] new window (2 open)"); at != std::string::npos;
       at = log.find("[window] new window (2 open)", at + 1))
    ++opened;
  EXPECT_EQ(opened, 2u);
  EXPECT_NE(log.find("[exit] clean at "), std::string::npos);
}

}  // namespace
