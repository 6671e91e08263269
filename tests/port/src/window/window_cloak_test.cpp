// The game program in an ordinary (not automated) run keeps its window hidden until the
// hub has drawn: the frame the start-up presents while the window is hidden must not
// block, so the program reaches the hub and ends cleanly.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

TEST(WindowCloak, AHiddenWindowsPresentDoesNotBlock) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const fs::path root = fs::temp_directory_path() / ("vask_window_cloak_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string ready = (root / "hub.ready").string();
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        setenv("VASK_ROOT", root.c_str(), 1);
        for (const char* v :
             {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_SKIP_HUB", "SDL_VIDEODRIVER", "VASK_HUB_AUTOPLAY"})
          unsetenv(v);
        setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
        setenv("VASK_HANDOVER_READY", ready.c_str(), 1);
        char* argv[] = {const_cast<char*>(VASK_VASKBREK_FIXTURE_PATH), const_cast<char*>("--disc"),
                        const_cast<char*>(VASK_FIXTURE_DISC), nullptr};
        // A present that blocks would hang the program: the alarm ends it instead, and the
        // test names what happened.
        return vask_test::run_program_until_file(argv, ready, 600);
      },
      vask_test::Capture::BothStreams);
  ASSERT_FALSE(r.exited(128 + SIGALRM)) << "the program hung with its window hidden\n" << r.out;
  std::string log;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".log") {
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      log = ss.str();
    }
  }
  fs::remove_all(root, ec);
  EXPECT_TRUE(r.exited(0)) << log << r.out;
  for (const char* line :
       {"[window_icon] icons: ", "[window] title: Velmaris", "[window] cloaked until the hub is drawn",
        "hub: third frame drawn, window shown", "[exit] clean: ended by SIGTERM"}) {
    EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
  }
}

}  // namespace
