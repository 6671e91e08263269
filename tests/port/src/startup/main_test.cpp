// The game program's start-up: the command line, the crash dump path, the flag dump and
// the exit paths of the real program.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_game_globals.h"
#include "pc_main.h"
#include "support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

struct ArgsCase {
  std::vector<const char*> args;
  const char* disc;
};

TEST(MainDiscArgument, FindsTheLastCompletePair) {
  const ArgsCase cases[] = {
      {{"vaskbrek"}, nullptr},
      {{"vaskbrek", "--disc"}, nullptr},  // two arguments: nothing is examined
      {{"vaskbrek", "--disc", "a.iso"}, "a.iso"},
      {{"vaskbrek", "--disc", "a.iso", "--disc", "b.rvz"}, "b.rvz"},
      {{"vaskbrek", "--disc", "a.iso", "--disc"}, "a.iso"},  // a last "--disc" has nothing after it
      {{"vaskbrek", "x", "--disk", "a.iso"}, nullptr},
  };
  for (const ArgsCase& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    const char* got = pc_main_disc_argument(static_cast<int>(argv.size()), argv.data());
    if (c.disc == nullptr) {
      EXPECT_EQ(got, nullptr) << c.args.size();
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.disc);
    }
  }
}

TEST(MainDumpPath, ReplacesTheLogSuffixWithinTheLimit) {
  char out[1600];
  ASSERT_EQ(pc_main_dump_path("/x/logs/velmaris_20260101_000000.log", out, sizeof out), 1);
  EXPECT_STREQ(out, "/x/logs/velmaris_20260101_000000.dmp");

  EXPECT_EQ(pc_main_dump_path(nullptr, out, sizeof out), 0);
  EXPECT_EQ(pc_main_dump_path(".log", out, sizeof out), 0);  // not longer than 4
  EXPECT_EQ(pc_main_dump_path("a.txt", out, sizeof out), 0);  // not a log

  std::string longest = "/" + std::string(1494, 'a') + ".log";  // 1,499 characters
  ASSERT_EQ(longest.size(), 1499u);
  EXPECT_EQ(pc_main_dump_path(longest.c_str(), out, sizeof out), 1);
  std::string too_long = "/" + std::string(1495, 'a') + ".log";  // 1,500
  EXPECT_EQ(pc_main_dump_path(too_long.c_str(), out, sizeof out), 0);
}

// The flag store lives in the program's globals, below 4 GB because the test program is
// linked low like the game program.
struct FlagStoreFixture : ::testing::Test {
  struct Area {
    uint32_t wordCount;
    uint32_t buffer;
  };
  static inline Area table[4];
  static inline uint32_t words1[2] = {0x01020304u, 0xA0B0C0D0u};
  static inline uint32_t words3[1] = {0xDEADBEEFu};
  fs::path dir;
  fs::path old_cwd;

  void SetUp() override {
    dir = fs::temp_directory_path() / ("vask_flags_" + std::to_string(getpid()));
    fs::create_directories(dir);
    old_cwd = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old_cwd);
    fs::remove_all(dir);
    lbl_80478EEC = 0;
  }
};

TEST_F(FlagStoreFixture, DumpWritesTheThreeAreasBigEndian) {
  ASSERT_LT(reinterpret_cast<uintptr_t>(table), 0x100000000ull);
  table[1] = {2, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(words1))};
  table[2] = {5, 0};  // no buffer: contributes nothing
  table[3] = {1, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(words3))};
  lbl_80478EEC = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(table));

  flags_frame(1);  // not a multiple of 600
  EXPECT_FALSE(fs::exists("flags_end.bin"));
  flags_frame(600);
  ASSERT_TRUE(fs::exists("flags_end.bin"));
  EXPECT_FALSE(fs::exists("flags_end.bin.tmp"));

  std::ifstream in("flags_end.bin", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  const std::vector<unsigned char> want = {1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0, 0xDE, 0xAD, 0xBE, 0xEF};
  EXPECT_EQ(bytes, want);
}

TEST_F(FlagStoreFixture, NoStoreWritesNothing) {
  lbl_80478EEC = 0;
  flags_dump();
  EXPECT_FALSE(fs::exists("flags_end.bin"));
}

TEST(MainHandlers, CrashLineBeforeTheFirstRoomAndAfterOne) {
  testing::internal::CaptureStderr();
  crash_report();
  std::string before = testing::internal::GetCapturedStderr();
  EXPECT_NE(before.find("last room 0xFFFFFFFF"), std::string::npos) << before;
  EXPECT_NE(before.find(pc_build_stamp), std::string::npos);

  room_entered(0x1234);
  EXPECT_EQ(pc_main_last_room(), 0x1234u);
  testing::internal::CaptureStderr();
  crash_report();
  std::string after = testing::internal::GetCapturedStderr();
  EXPECT_NE(after.find("last room 0x1234,"), std::string::npos) << after;
  EXPECT_EQ(old_cry_index_on(), 1);
}

// Runs the real game program with the given arguments in a root folder of its own.
struct ProgramRun {
  int status = -1;
  std::string output;  // what reached the standard streams the program started with
  std::string log;  // the run's log file, when one was written
};

// `video`: SDL's video driver; null for none named and no display (and no other driver
// that could take its place).
ProgramRun run_program(const fs::path& root, std::vector<std::string> args, rlim_t address_limit = 0,
                       const char* video = "offscreen", bool automated = true) {
  ProgramRun r;
  int pipefd[2];
  if (pipe(pipefd) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    setenv("VASK_ROOT", root.c_str(), 1);
    unsetenv("VASK_PAD_SCRIPT");
    if (automated) setenv("VASK_WINDOW", "minimized", 1);  // an automated run
    else unsetenv("VASK_WINDOW");
    if (video != nullptr && strcmp(video, "offscreen") == 0) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);  // a window without a display
    } else {
      for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_VIDEO_DRIVER"}) unsetenv(v);
      // A machine with a graphics device of its own could draw on it without a desktop.
      if (video == nullptr && fs::exists("/dev/dri")) video = "x11,wayland";
      if (video != nullptr) setenv("SDL_VIDEO_DRIVER", video, 1);
    }
    if (address_limit != 0) {
      struct rlimit lim = {address_limit, address_limit};
      setrlimit(RLIMIT_AS, &lim);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VASK_VASKBREK_PATH));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(VASK_VASKBREK_PATH, argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".log") {
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      r.log = ss.str();
    }
  }
  return r;
}

struct ProgramExit : ::testing::Test {
  fs::path root;
  void SetUp() override {
    root = fs::temp_directory_path() / ("vask_main_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
};

TEST_F(ProgramExit, WithoutADiscTheStartUpEndsWithCodeOne) {
  ProgramRun r = run_program(root, {});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.log.find(pc_build_stamp), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[log] exit line: on"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[exit] clean: the start-up ended (the no-disc hub was closed, or the disc was refused)"),
            std::string::npos)
      << r.log;
  EXPECT_TRUE(fs::exists(root / "user"));  // the settings folder of the flat layout
  // An automated run does not wait in the hub: the empty ROM folder ends the start-up.
  EXPECT_NE(r.log.find("[velmaris] no RQ4E01 disc image in "), std::string::npos) << r.log;
}

TEST_F(ProgramExit, AnImageThatCannotBeOpenedIsRefused) {
  ProgramRun r = run_program(root, {"--disc", (root / "missing.iso").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.log.find("[velmaris] cannot open the disc image " + (root / "missing.iso").string() + "\n"),
            std::string::npos)
      << r.log;
  EXPECT_NE(r.log.find("[exit] clean: the start-up ended"), std::string::npos);
}

TEST_F(ProgramExit, AnUnwritableFolderEndsTheStartUp) {
  // A root below a plain file: no folder can be made there, also not the log's.
  std::ofstream(root / "file") << "x";
  ProgramRun r = run_program(root / "file" / "root", {});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("is not writable; move Velmaris somewhere writable"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[exit] clean: the start-up ended"), std::string::npos) << r.output;
}

TEST_F(ProgramExit, WithoutADisplayTheStartUpSaysSoAndEndsWithCodeOne) {
  for (const char* video : {static_cast<const char*>(nullptr), "no-such-driver"}) {
    SCOPED_TRACE(video != nullptr ? video : "no driver named");
    ProgramRun r = run_program(root, {}, 0, video);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.log.find("[velmaris] no display found ("), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("[exit] clean: the start-up ended (the no-disc hub was closed, or the disc was refused)"),
              std::string::npos)
        << r.log;
    // Neither a crash report nor the platform layer's fatal line.
    EXPECT_EQ(r.log.find("[pc_crash]"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("FATAL"), std::string::npos) << r.log;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
      EXPECT_NE(e.path().extension(), ".dmp") << e.path();
    }
    // The next run does not report this one as unclean.
    ProgramRun next = run_program(root, {}, 0, video);
    EXPECT_NE(next.output.find("[log] exit line: on"), std::string::npos) << next.output;
    EXPECT_EQ(next.output.find("the previous run ended unexpectedly"), std::string::npos) << next.output;
  }
}

TEST_F(ProgramExit, WithoutAGraphicsAdapterTheLogSaysWhyTheWindowStaysEmpty) {
  // No Vulkan driver at all, also not the processor's: the walk can only end on the null
  // back end, on any machine.
  vasktest::ScopedEnv env;
  env.set("VK_DRIVER_FILES", "/nonexistent/vask/none.json");
  env.set("VK_ICD_FILENAMES", "/nonexistent/vask/none.json");
  env.set("VASK_GPU", "software");
  ProgramRun r = run_program(root, {"--disc", (root / "missing.iso").string()});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.log.find("API: Null"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[gpu] no graphics adapter could be started (the adapter walk ended on the null back end): "
                       "the window stays empty"),
            std::string::npos)
      << r.log;
  // An automated run shows no box.
  EXPECT_EQ(r.log.find("[dialog]"), std::string::npos) << r.log;
  // A player's run shows its box, and the settings file the box names by its whole path is
  // there to open, also on the first run.
  const fs::path player = root / "player";
  fs::create_directories(player);
  r = run_program(player, {"--disc", (root / "missing.iso").string()}, 0, "offscreen", false);
  EXPECT_NE(r.output.find("[dialog] Velmaris: no graphics adapter: open until the player answers"), std::string::npos)
      << r.output;
  bool settings = false;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(player, ec)) settings |= e.path().filename() == "settings.ini";
  EXPECT_TRUE(settings) << "no settings.ini under " << player;
}

TEST_F(ProgramExit, ConsoleMemoryThatCannotBeMappedEndsTheStartUp) {
  // With the address space capped below the 1 GiB reservation of main memory.
  ProgramRun r = run_program(root, {}, rlim_t{768} << 20);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.log.find("[pc_mem] RESERVE FAILED at 0x80000000"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("[velmaris] cannot map Tessaron memory below 4 GB; see the messages above"), std::string::npos)
      << r.log;
}

}  // namespace

TEST_F(ProgramExit, HelpAndVersionAnswerAndEndWithoutStartingAnything) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--help"}, "usage: vaskbrek [--disc PATH]"},
      {{"-h"}, "usage: vaskbrek [--disc PATH]"},
      {{"--version"}, pc_build_stamp},
      {{"--disc", "x.iso", "--version"}, pc_build_stamp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ProgramRun r = run_program(root, c.args);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[velmaris]"), std::string::npos) << "no disc was looked for: " << r.output;
    EXPECT_TRUE(fs::is_empty(root)) << "no log, settings or claim were made";
  }
  // A disc named like the question is a path, not the question.
  std::vector<char*> argv = {const_cast<char*>("vaskbrek"), const_cast<char*>("--disc"), const_cast<char*>("--help")};
  EXPECT_EQ(pc_main_answer_alone(int(argv.size()), argv.data(), stdout, stderr), 0);
}

// An option the program does not know is refused with the usage line before anything
// starts, and the program ends with 1; a disc path that begins with "-" is still a path.
TEST_F(ProgramExit, AnUnknownOptionIsRefusedWithTheUsageLine) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--disk", "a.iso"}, {"--disc", "a.iso", "-x"}}) {
    SCOPED_TRACE(args[0]);
    ProgramRun r = run_program(root, args);
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string said = "vaskbrek: unknown option " + (args[0] == "--disc" ? args[2] : args[0]) + "\n" +
                             "usage: vaskbrek [--disc PATH]";
    EXPECT_NE(r.output.find(said), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_empty(root)) << "no log, settings or claim were made";
  }
  std::vector<char*> argv = {const_cast<char*>("vaskbrek"), const_cast<char*>("--disc"), const_cast<char*>("-odd.iso")};
  EXPECT_EQ(pc_main_answer_alone(int(argv.size()), argv.data(), stdout, stderr), 0);
  // The disc option in the last place is no question and no unknown option: the start-up
  // examines nothing there and searches for a disc.
  std::vector<char*> alone = {const_cast<char*>("vaskbrek"), const_cast<char*>("--disc")};
  EXPECT_EQ(pc_main_answer_alone(int(alone.size()), alone.data(), stdout, stderr), 0);
  EXPECT_EQ(pc_main_disc_argument(int(alone.size()), alone.data()), nullptr);
}
