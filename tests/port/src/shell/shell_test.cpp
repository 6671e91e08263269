// The platform shell: the start-up's settings, the window's place and size records, the
// single-instance claim, the options and the settings snapshot's options line.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "doredo/window.hpp"
#include "pc_options.h"
#include "pc_paths.h"
#include "pc_platform.h"
#include "pc_settings.h"
#include "pc_single_instance.h"
#include "support/child_process.h"

namespace fs = std::filesystem;
using vask_test::has;

namespace {

// A folder of its own with a settings.ini of the given text, loaded; the environment of
// a normal (not automated) run.
struct ShellFixture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vask_shell_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_PRESET", "VASK_PLAYER_DEFAULTS", "VASK_FAST_LOADING",
                          "VASK_INFINITE_TMS", "VASK_TEXTURE_REPORT", "VASK_RUN_WHY"}) {
      unsetenv(v);
    }
    pc_options_reset();
  }
  void TearDown() override {
    pc_options_reset();
    pc_settings_reset();
    for (const char* v : {"VASK_WINDOW", "VASK_PRESET", "VASK_FAST_LOADING", "VASK_RUN_WHY"}) unsetenv(v);
    fs::remove_all(dir);
  }
  void settings(const std::string& text) {
    std::ofstream(dir / "settings.ini") << text;
    pc_settings_load((dir.string() + "/").c_str());
  }
};

TEST_F(ShellFixture, SettingsMakeTheStartConfiguration) {
  struct Case {
    const char* ini;
    bool automated;
    uint32_t msaa;
    uint16_t aniso;
    bool vsync, fullscreen;
  };
  const Case cases[] = {
      {"", false, 1, 1, false, false},
      {"msaa = 4\nanisotropy = 8\nvsync = 1\nfullscreen = 1\n", false, 4, 8, true, true},
      {"msaa = 2\nanisotropy = 3\n", false, 1, 1, false, false},
      {"anisotropy = -4\n", false, 1, 1, false, false},
      {"anisotropy = 16\n", false, 1, 16, false, false},
      // Automated runs ignore the player's choices.
      {"msaa = 4\nanisotropy = 2\nvsync = 1\nfullscreen = 1\n", true, 1, 16, false, false},
  };
  for (const Case& c : cases) {
    settings(c.ini);
    DoredoConfig cfg;
    pc_platform_fill_config(&cfg, c.automated, "/s/", "/c/", BACKEND_VULKAN, "software", 10, 20, 800, 600);
    EXPECT_EQ(cfg.msaa, c.msaa) << c.ini;
    EXPECT_EQ(cfg.maxTextureAnisotropy, c.aniso) << c.ini;
    EXPECT_EQ(cfg.vsync, c.vsync) << c.ini;
    EXPECT_EQ(cfg.startFullscreen, c.fullscreen) << c.ini;
    EXPECT_STREQ(cfg.appName, "Velmaris");
    EXPECT_STREQ(cfg.userPath, "/s/");
    EXPECT_EQ(cfg.resourcesPath, nullptr);
    EXPECT_TRUE(cfg.allowCpuAdapter);
    EXPECT_EQ(cfg.windowPosX, 10);
    EXPECT_EQ(cfg.windowHeight, 600u);
    EXPECT_EQ(cfg.logLevel, LOG_DEBUG);
    EXPECT_EQ(cfg.mem1Size, 0x1800000u);
    EXPECT_EQ(cfg.mem2Size, 0x1000000u);
    EXPECT_EQ(cfg.arenaLoOffset, 0x48E740u);
    EXPECT_EQ(cfg.arenaHiOffset, 0x17F0560u);
    EXPECT_NE(cfg.windowCreatedCallback, nullptr);
  }
  DoredoConfig cfg;
  pc_platform_fill_config(&cfg, 0, "/s/", "/c/", BACKEND_VULKAN, "high-performance", -1, -1, 0, 0);
  EXPECT_FALSE(cfg.allowCpuAdapter);
}

TEST(PlatformBackend, NamesAndTheAutomaticChoice) {
  struct Case {
    const char* setting;
    DoredoBackend backend;
    const char* label;
  } cases[] = {
#ifdef _WIN32
      {"d3d12", BACKEND_D3D12, "d3d12"},
      {"d3d11", BACKEND_D3D11, "d3d11"},
#else
      // Only Vulkan and the null back end start here; a Windows setting reads as Vulkan.
      {"d3d12", BACKEND_VULKAN, "vulkan (d3d12 cannot start here)"},
      {"d3d11", BACKEND_VULKAN, "vulkan (d3d11 cannot start here)"},
      {"null", BACKEND_NULL, "null"},
#endif
      {"vulkan", BACKEND_VULKAN, "vulkan"},
      {"Vulkan", BACKEND_VULKAN, "auto (Vulkan first, A14 workaround)"},  // names are exact
      {"auto", BACKEND_VULKAN, "auto (Vulkan first, A14 workaround)"},
  };
  for (const Case& c : cases) {
    const char* label = nullptr;
    EXPECT_EQ(pc_platform_backend(c.setting, &label), c.backend) << c.setting;
    EXPECT_STREQ(label, c.label) << c.setting;
  }
}

TEST(PlatformWindowPlace, FitsTheSavedPlaceIntoTheUsableArea) {
  struct Case {
    int x, y, w, h;
    int ex, ey, ew, eh;
  } cases[] = {
      {100, 100, 3000, 2000, 0, 0, 1920, 1040},  // too big: the whole usable area
      {-10, 50, 800, 600, -10, 50, 800, 600},  // within the 16-pixel allowance on the left
      {-20, 50, 800, 600, 0, 50, 800, 600},
      {100, -5, 800, 600, 100, 0, 800, 600},  // never above the top
      {1200, 500, 800, 600, 1120, 440, 800, 600},
      {1130, 450, 800, 600, 1130, 450, 800, 600},  // 10 pixels past the right and bottom: kept
      {-1, -1, 800, 600, 0, -1, 800, 600},  // a real place never reads as the default one
  };
  for (const Case& c : cases) {
    int x = c.x, y = c.y, w = c.w, h = c.h;
    const int top = c.y == -1 ? -1 : 0;  // the last case's area starts at y = -1
    pc_platform_fit_place(&x, &y, &w, &h, 0, top, 1920, 1040);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    EXPECT_EQ(w, c.ew);
    EXPECT_EQ(h, c.eh);
  }
}

TEST(PlatformWindowPlace, TheDefaultWindowFitsASmallScreen) {
  struct Case {
    int ux, uy, uw, uh;
    int ex, ey, ew, eh;
  } cases[] = {
      {0, 0, 1920, 1080, -1, -1, 0, 0},  // it fits: the system's place and size
      {0, 0, 1280, 960, -1, -1, 0, 0},  // exactly
      {0, 0, 1280, 720, 160, 0, 960, 720},  // the 720-line screen: 4:3, centred, not above the top
      {0, 27, 1366, 741, 189, 27, 988, 741},  // a panel at the top
      {1920, 0, 1024, 768, 1920, 0, 1024, 768},  // a second display, the whole area
      {0, 0, 2000, 900, 400, 0, 1200, 900},  // wide but short
      {0, 0, 1000, 2000, 0, 625, 1000, 750},  // tall but narrow
      {-1, -1, 960, 720, 0, -1, 960, 720},  // a real place never reads as the default one
      {0, 0, 0, 0, -1, -1, 0, 0},  // no usable area known
  };
  for (const Case& c : cases) {
    int x = 0, y = 0, w = 0, h = 0;
    pc_platform_default_place(&x, &y, &w, &h, c.ux, c.uy, c.uw, c.uh);
    EXPECT_EQ(x, c.ex) << c.uw << "x" << c.uh;
    EXPECT_EQ(y, c.ey) << c.uw << "x" << c.uh;
    EXPECT_EQ(w, c.ew) << c.uw << "x" << c.uh;
    EXPECT_EQ(h, c.eh) << c.uw << "x" << c.uh;
  }
}

// With SDL's own display: the start's place for a window never saved lies inside the main
// display's usable area, at 4:3 when the default size does not fit.
TEST_F(ShellFixture, TheDefaultWindowStaysInsideTheMainDisplay) {
  settings("");
  const vask_test::ChildResult r = vask_test::run_child(
      [] {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
        int32_t x, y;
        uint32_t w, h;
        pc_platform_window_place(&x, &y, &w, &h);
        if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return 2;
        SDL_Rect usable;
        if (!SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &usable)) return 3;
        fprintf(stderr, "usable %dx%d at %d,%d; window %ux%u at %d,%d\n", usable.w, usable.h, usable.x, usable.y, w, h,
                x, y);
        if (usable.w >= 1280 && usable.h >= 960) return x == -1 && y == -1 && w == 0 && h == 0 ? 0 : 4;
        const bool inside = x >= usable.x && y >= usable.y && x + static_cast<int>(w) <= usable.x + usable.w &&
                            y + static_cast<int>(h) <= usable.y + usable.h;
        const bool four_three = w * 3 == h * 4 || (w * 3 < h * 4 + 4 && w * 3 + 4 > h * 4);
        return inside && four_three ? 0 : 5;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  // SDL's offscreen display is smaller than the default window: the fit is what ran.
  EXPECT_TRUE(has(r.out, "is smaller than the default 1280x960 window")) << r.out;
}

// The start's line tells where the window's place came from: a saved place that no display
// holds any more gives way to the default place, and the line says so, not "settings.ini".
TEST_F(ShellFixture, TheWindowLineNamesTheDefaultPlaceWhenTheSavedOneIsOffEveryDisplay) {
  struct Case {
    const char* ini;
    const char* source;
  } cases[] = {
      {"window_x = 999999\nwindow_y = 12\nwindow_w = 320\nwindow_h = 240\n", "default place"},
      {"window_x = 10\nwindow_y = 10\nwindow_w = 320\nwindow_h = 240\n", "settings.ini"},
  };
  for (const Case& c : cases) {
    settings(c.ini);
    const std::string expected = c.source;
    const vask_test::ChildResult r = vask_test::run_child(
        [&] {
          SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
          int32_t x, y;
          uint32_t w, h;
          pc_platform_window_place(&x, &y, &w, &h);
          const char* source = pc_platform_place_source(x, 0);
          fprintf(stderr, "window at %d,%d: %s\n", x, y, source);
          return expected == source ? 0 : 1;
        },
        vask_test::Capture::BothStreams);
    EXPECT_TRUE(r.exited(0)) << c.ini << r.out;
  }
  EXPECT_STREQ(pc_platform_place_source(0, 1), "default place, fitted to the display");
}

TEST(WindowSizeRecord, RenderScaleAndTheFourThreeFit) {
  // Render scale 2 on a 640 x 480 console and a 1920 x 1080 window.
  DoredoWindowSize s = doredo::window::compute_window_size(1920, 1080, 1920, 1080, 1.f, 2.f, false, 640, 480);
  EXPECT_EQ(s.fb_width, 1707u);
  EXPECT_EQ(s.fb_height, 960u);
  EXPECT_EQ(s.native_fb_width, 1920u);
  // The 4:3 fit of a 1920 x 1080 target.
  s = doredo::window::compute_window_size(1920, 1080, 1920, 1080, 1.f, 0.f, true, 640, 480);
  EXPECT_EQ(s.fb_width, 1440u);
  EXPECT_EQ(s.fb_height, 1080u);
  // A tall window under the scale: the width comes from the console.
  s = doredo::window::compute_window_size(600, 1200, 600, 1200, 1.f, 1.f, false, 640, 480);
  EXPECT_EQ(s.fb_width, 640u);
  EXPECT_EQ(s.fb_height, 1280u);
  // No scale and no fit: the window's own pixels.
  s = doredo::window::compute_window_size(960, 540, 1920, 1080, 2.f, 0.f, false, 640, 480);
  EXPECT_EQ(s.fb_width, 1920u);
  EXPECT_EQ(s.fb_height, 1080u);
  EXPECT_EQ(s.width, 960u);
  EXPECT_FLOAT_EQ(s.scale, 2.f);
  // No usable console size under a scale: at least 1 x 1.
  s = doredo::window::compute_window_size(0, 0, 0, 0, 1.f, 2.f, false, 0, 0);
  EXPECT_EQ(s.fb_width, 1u);
  EXPECT_EQ(s.fb_height, 1u);
}

TEST_F(ShellFixture, AutomatedTitle) {
  char out[96];
  pc_platform_title_for("Velmaris", out, sizeof out);
  EXPECT_STREQ(out, "Velmaris");
  setenv("VASK_WINDOW", "minimized", 1);
  setenv("VASK_RUN_WHY", "replay:case 12", 1);
  pc_platform_title_for("Velmaris", out, sizeof out);
  EXPECT_STREQ(out, "Velmaris AUTOMATED TEST RUN (replay) - do not play");
  setenv("VASK_RUN_WHY", "abcdefghijklmnopqrstuvwxyzabcd:x", 1);
  pc_platform_title_for("Velmaris", out, sizeof out);
  EXPECT_STREQ(out, "Velmaris AUTOMATED TEST RUN (test) - do not play");
}

TEST(RootHash, BothSchemes) {
  EXPECT_EQ(pc_single_instance_hash(""), 0x14650fb0739d0383ull);
  EXPECT_EQ(pc_single_instance_hash("/home/ana/velmaris"), 0x6a2cb4a02f21c6d2ull);
  // Letter case does not matter, the kind of slash does.
  EXPECT_EQ(pc_single_instance_hash("/Home/ANA/Velmaris"), pc_single_instance_hash("/home/ana/velmaris"));
  EXPECT_NE(pc_single_instance_hash("c:/games/velmaris"), pc_single_instance_hash("c:\\games\\velmaris"));
  // The companion scheme drops final separators and reads "/" as "\".
  EXPECT_EQ(pc_apps_hash("C:/Games/Velmaris/"), 0x643f7fa48136882aull);
  EXPECT_EQ(pc_apps_hash("c:\\games\\velmaris\\\\"), 0x643f7fa48136882aull);
  EXPECT_EQ(pc_apps_hash(nullptr), 0x14650fb0739d0383ull);
  EXPECT_EQ(pc_apps_hash("///"), 0x14650fb0739d0383ull);
}

TEST_F(ShellFixture, SecondCopyBringsTheFirstForwardAndEnds) {
  const fs::path runtime = dir / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("VASK_ROOT", dir.c_str(), 1);
  pc_paths_reset();
  pc_single_instance_reset();
  ASSERT_EQ(pc_single_instance_claim(), 1);
  pc_single_instance_set_has_window(1);

  // The real program from the same folder.
  vask_test::ChildResult r = vask_test::run_child(
      [&] {
        unsetenv("VASK_HANDOVER");
        setenv("VASK_WINDOW", "minimized", 1);
        execl(VASK_VASKBREK_PATH, VASK_VASKBREK_PATH, static_cast<char*>(nullptr));
        return 127;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(r.out, "[single_instance] Velmaris is already running from " + dir.string() +
                             ": its window brought to the front; this launch exits"))
      << r.out;
  EXPECT_TRUE(has(r.out, "[exit] clean: another Velmaris is open from this folder: it was brought forward")) << r.out;
  EXPECT_EQ(pc_single_instance_take_forward(), 1);
  EXPECT_EQ(pc_single_instance_take_forward(), 0);

  // A quit-to-hub handover goes on beside the first copy.
  r = vask_test::run_child(
      [] {
        setenv("VASK_HANDOVER", "1", 1);
        return pc_single_instance_claim() == 1 ? 0 : 1;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(r.out, "[single_instance] handover: going on")) << r.out;

  // Once the first copy lets go, the next one is the first.
  pc_single_instance_reset();
  r = vask_test::run_child([] { return pc_single_instance_claim() == 1 ? 0 : 1; }, vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("VASK_ROOT");
  pc_paths_reset();
}

// The running copy's log is open and has no exit line yet: a second copy started from the
// same folder neither takes it for a run that ended unexpectedly nor leaves a clean log of
// its own after it, which would hide a later crash of the first copy from the next start.
TEST_F(ShellFixture, ASecondCopyLeavesTheFirstCopysLogTheNewestAndUnjudged) {
  const fs::path runtime = dir / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("VASK_ROOT", dir.c_str(), 1);
  pc_paths_reset();
  pc_single_instance_reset();
  ASSERT_EQ(pc_single_instance_claim(), 1);
  pc_single_instance_set_has_window(1);
  char logs_text[1200];
  pc_paths_dir(PC_PLACE_LOGS, logs_text, sizeof logs_text);
  const fs::path logs = logs_text;
  fs::create_directories(logs);
  // Named for a time long after now: whatever the clock says, it is the newest log.
  const fs::path first = logs / "velmaris_29991231_235959.log";
  std::ofstream(first) << "Velmaris test build\n[log] exit line: on\n[hub] showing the hub\n";

  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        unsetenv("VASK_HANDOVER");
        setenv("VASK_WINDOW", "minimized", 1);
        execl(VASK_VASKBREK_PATH, VASK_VASKBREK_PATH, static_cast<char*>(nullptr));
        return 127;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.out;
  EXPECT_TRUE(has(r.out, "this launch exits")) << r.out;
  EXPECT_FALSE(has(r.out, "the previous run ended unexpectedly")) << r.out;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(logs)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u) << "only the first copy's log is left";
  EXPECT_EQ(names[0], first.filename().string());

  // Once the first copy is gone without its exit line, the next start finds its log.
  pc_single_instance_reset();
  const vask_test::ChildResult next = vask_test::run_child(
      [&] {
        pc_paths_reset();
        return pc_single_instance_held_elsewhere() == 0 ? 0 : 1;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(next.exited(0)) << next.out;
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("VASK_ROOT");
  pc_paths_reset();
}

TEST_F(ShellFixture, CompanionRecords) {
  const fs::path runtime = dir / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  pc_single_instance_reset();
  const char* root = "/games/Velmaris";
  EXPECT_EQ(pc_apps_running(PC_APP_STUDIO, root), 0);
  EXPECT_EQ(pc_apps_claim(PC_APP_HUB, root), 1);
  EXPECT_EQ(pc_apps_claim(PC_APP_HUB, root), 1);  // a second call does nothing
  EXPECT_EQ(pc_apps_claim(static_cast<PcApp>(7), root), 1);
  // Seen from another process, and under the other slash form of the same root.
  vask_test::ChildResult r = vask_test::run_child(
      [] {
        pc_single_instance_reset();
        return pc_apps_running(PC_APP_HUB, "\\games\\velmaris\\") * 10 + pc_apps_claim(PC_APP_HUB, "/games/Velmaris");
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(10)) << r.status;
  // The hub is never closed from outside while its game runs.
  pc_apps_game_begin(root);
  r = vask_test::run_child(
      [] {
        pc_single_instance_reset();
        return pc_apps_close(PC_APP_HUB, "/games/Velmaris") == -1 ? 0 : 1;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.exited(0));
  // A process that ended leaves nothing running.
  pc_single_instance_reset();
  EXPECT_EQ(pc_apps_running(PC_APP_HUB, root), 0);
  EXPECT_EQ(pc_apps_game_running(root), 0);
  unsetenv("XDG_RUNTIME_DIR");
  pc_single_instance_reset();
}

// The studio's launcher started from the hub (and the hub's from the studio) is a program
// of its own: what it writes does not reach the starting program's output, it runs in a
// session of its own, and once it ends it leaves no zombie while the starter runs on.
TEST_F(ShellFixture, AStartedCompanionKeepsItsOwnOutputAndIsTakenBackWhenItEnds) {
  const std::string launcher = (dir / "Velmaris Studio").string();
  std::ofstream(launcher) << "#!/bin/sh\n"
                             "echo \"the companion's own line\"\n"
                             "echo \"the companion's error line\" >&2\n"
                             "o=$(readlink /proc/$$/fd/1); echo \"$o\" > out.txt\n"
                             "echo $$ > pid.tmp && mv pid.tmp pid.txt\n"
                             "while [ ! -e go ]; do sleep 0.02; done\n";
  fs::permissions(launcher, fs::perms::owner_all);
  const std::string folder = dir.string() + "/";
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        pc_paths_setup(folder.c_str());
        if (pc_apps_start(PC_APP_STUDIO, folder.c_str()) != 1) return 2;
        // Waits for the companion's word; the bound only ends a run that would never get it.
        const fs::path pid_file = dir / "pid.txt";
        for (int i = 0; i < 12000 && !fs::exists(pid_file); ++i) usleep(10000);
        long pid = 0;
        std::ifstream(pid_file) >> pid;
        if (pid <= 0) return 3;
        std::string stat;
        std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
        // The session id is the fourth field after the program's name in parentheses.
        long session = -1;
        if (const size_t close = stat.rfind(')'); close != std::string::npos)
          sscanf(stat.c_str() + close + 1, " %*c %*d %*d %ld", &session);
        printf("session %ld of %ld\n", session, pid);
        std::ofstream(dir / "go") << "";
        // Taken back: no entry left for it, not even a zombie's.
        for (int i = 0; i < 12000 && fs::exists("/proc/" + std::to_string(pid)); ++i) usleep(10000);
        if (!fs::exists("/proc/" + std::to_string(pid))) printf("taken back\n");
        fflush(stdout);
        return 0;
      },
      vask_test::Capture::BothStreams);
  EXPECT_TRUE(r.exited(0)) << r.status << r.out;
  EXPECT_FALSE(has(r.out, "the companion's")) << r.out;
  long session = 0, pid = 0;
  ASSERT_EQ(sscanf(r.out.c_str() + r.out.find("session "), "session %ld of %ld", &session, &pid), 2) << r.out;
  EXPECT_EQ(session, pid);
  EXPECT_TRUE(has(r.out, "taken back")) << r.out;
  std::string out;
  std::getline(std::ifstream(dir / "out.txt"), out);
  EXPECT_EQ(out, "/dev/null");
  pc_paths_reset();
}

TEST_F(ShellFixture, OptionsInNormalAndAutomatedRuns) {
  settings("continue_yes = 0\ninfinite_tms = 0\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_option("continue_yes"), 1);  // built in: the setting is ignored
  EXPECT_EQ(pc_option("continue_yes"), 1);
  EXPECT_EQ(pc_option("infinite_tms"), 0);
  EXPECT_EQ(pc_option("cstick_walk"), 1);
  EXPECT_EQ(pc_option("smooth_battle_start"), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[options] continue_yes: settings.ini's continue_yes=0 is ignored: this tweak is built in now"));
  EXPECT_EQ(out.find("is ignored"), out.rfind("is ignored"));  // once
  EXPECT_TRUE(has(out, "[options] infinite_tms off (settings.ini, or the normal preset's default)")) << out;

  testing::internal::CaptureStderr();
  EXPECT_EQ(pc_option("no_such_option"), 0);
  EXPECT_EQ(pc_option("no_such_option"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("unknown option 'no_such_option'"), err.rfind("unknown option 'no_such_option'"));

  pc_options_reset();
  setenv("VASK_WINDOW", "minimized", 1);
  setenv("VASK_FAST_LOADING", "0", 1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_option("fast_loading"), 0);
  EXPECT_EQ(pc_option("continue_yes"), 0);  // the automated value
  unsetenv("VASK_FAST_LOADING");
  pc_options_reset();
  EXPECT_EQ(pc_option("fast_loading"), 1);
  pc_settings_log_options("at start");
  out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out, "[options] fast_loading off (VASK_FAST_LOADING)")) << out;
  EXPECT_TRUE(has(out, "continue_yes off (built in, test value)")) << out;
  EXPECT_TRUE(has(out, "fast_loading on (built in)")) << out;
}

TEST_F(ShellFixture, AccuratePresetForcesOffAndIsFixed) {
  settings("infinite_tms = 1\npreset = accurate\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(pc_option_tessaron_accurate(), 1);
  EXPECT_EQ(pc_option_choice("infinite_tms"), 1);
  pc_option_accurate_lock();
  EXPECT_EQ(pc_option_accurate_locked(), 1);
  EXPECT_EQ(pc_option("infinite_tms"), 0);
  EXPECT_EQ(pc_option("infinite_tms"), 0);
  pc_option_set("cstick_walk", 0);  // ignored once fixed in accurate mode
  EXPECT_EQ(pc_option_choice("cstick_walk"), 1);
  // The preset no longer follows a change of the setting.
  pc_settings_set_string("preset", "normal");
  EXPECT_EQ(pc_option_tessaron_accurate(), 1);
  pc_settings_log_options("in this run");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(has(out,
                  "[options] preset Tessaron-accurate (settings.ini preset (no save slots: not the portable "
                  "layout)): every enhancement off; fixed for this run"))
      << out;
  EXPECT_TRUE(has(out, "infinite_tms off (chosen on)")) << out;
  const std::string told = "[options] infinite_tms off (Tessaron-accurate mode forces it off";
  EXPECT_EQ(out.find(told), out.rfind(told));
  EXPECT_FALSE(has(out, "cstick_walk off (menu bar")) << out;

  // A test run's override wins over the setting.
  pc_options_reset();
  setenv("VASK_PRESET", "normal", 1);
  EXPECT_EQ(pc_option_tessaron_accurate(), 0);
  EXPECT_EQ(pc_option_accurate_new_saves(), 0);  // follows the preset setting, "normal" by now
  pc_settings_set_int("accurate_new_saves", 1);
  EXPECT_EQ(pc_option_accurate_new_saves(), 1);
}

TEST(OptionTables, Sizes) {
  EXPECT_EQ(pc_option_count(), 10);
  EXPECT_EQ(pc_option_at(10), nullptr);
  EXPECT_STREQ(pc_option_at(9)->id, "cstick_walk");
  EXPECT_EQ(pc_accurate_list_count(), 33);
  EXPECT_EQ(pc_accurate_list_at(19)->kind, PC_ACCURATE_TS);
  EXPECT_STREQ(pc_accurate_list_at(32)->key, "accurate.what_off.same_cheats");
  EXPECT_EQ(pc_accurate_list_at(33), nullptr);
}

}  // namespace
