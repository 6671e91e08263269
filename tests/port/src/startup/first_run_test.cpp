// The game program's first run on a synthetic disc image, in a real (virtual) display: it
// starts, opens its window on the CPU Vulkan driver, presents the frame the start-up
// opened, reaches the hub and ends cleanly when the hub's window is closed.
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

TEST(FirstRun, ASyntheticDiscReachesTheHubAndPresentsAFrame) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const fs::path root = fs::temp_directory_path() / ("vask_first_run_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        setenv("VASK_ROOT", root.c_str(), 1);
        unsetenv("VASK_PAD_SCRIPT");
        unsetenv("SDL_VIDEODRIVER");
        setenv("VASK_WINDOW", "minimized", 1);
        setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
        char* argv[] = {const_cast<char*>(VASK_VASKBREK_FIXTURE_PATH), const_cast<char*>("--disc"),
                        const_cast<char*>(VASK_FIXTURE_DISC), nullptr};
        execv(VASK_VASKBREK_FIXTURE_PATH, argv);
        return 127;
      },
      vask_test::Capture::BothStreams);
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

  EXPECT_TRUE(r.exited(0)) << log;
  for (const char* line : {"[paths] flat layout:", "[gpu] preference software, backend auto (Vulkan first", "  API: Vulkan",
                           "[startup]", "graphics start (Doredo)", "window created, graphics device ready",
                           "Doredo ready (pipeline cache, RmlUi)", "disc checked, save slots registered",
                           "[hub] placeholder: 1 frame(s) presented before the hub",
                           "[exit] clean: the hub's window was closed"}) {
    EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
  }
  // The machine's report names the adapter, once the device is up.
  EXPECT_NE(log.find("Detected GPU: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Unable to list graphics adapters"), std::string::npos) << log;
}

}  // namespace
