// The game program's first run on a synthetic disc image, in a real (virtual) display: it
// starts, opens its window on the CPU Vulkan driver, shows the hub, whose third frame
// makes the handover file, and ends cleanly when asked to.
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
        return vask_test::run_program_until_file(argv, ready);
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
  for (const char* line :
       {"[paths] flat layout:", "[gpu] preference software, backend auto (Vulkan first", "  API: Vulkan", "[startup]",
        "graphics start (Doredo)", "window created, graphics device ready", "Doredo ready (pipeline cache, RmlUi)",
        "disc checked, save slots registered", "[hub] showing the hub", "hub: third frame drawn, window shown",
        "[exit] clean: ended by SIGTERM"}) {
    EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
  }
  // The machine's report names the adapter, once the device is up.
  EXPECT_NE(log.find("Detected GPU: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Unable to list graphics adapters"), std::string::npos) << log;
}

}  // namespace
