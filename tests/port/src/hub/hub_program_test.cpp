// The hub in the game program on a synthetic disc image, in a real (virtual) display:
// the window's UI context draws the page, the third drawn frame makes the handover file,
// and a start after a run that was killed offers a report through the crash bar.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace fs = std::filesystem;

namespace {

struct HubProgramRun {
  vask_test::ChildResult child;
  std::string logs;  // every log of the root so far, oldest first
};

// One run of the program until the hub is on screen, then ended with `stop`.
HubProgramRun run_hub_program(const fs::path& root, int stop) {
  const std::string ready = (root / "hub.ready").string();
  std::error_code ec;
  fs::remove(ready, ec);
  HubProgramRun run;
  run.child = vask_test::run_child(
      [&] {
        setenv("VASK_ROOT", root.c_str(), 1);
        for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "VASK_SKIP_HUB", "SDL_VIDEODRIVER", "VASK_HUB_AUTOPLAY",
                              "VASK_TEST_RUN", "VASK_HANDOVER"}) {
          unsetenv(v);
        }
        setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
        setenv("VASK_HANDOVER_READY", ready.c_str(), 1);
        char* argv[] = {const_cast<char*>(VASK_VASKBREK_FIXTURE_PATH), const_cast<char*>("--disc"),
                        const_cast<char*>(VASK_FIXTURE_DISC), nullptr};
        return vask_test::run_program_until_file(argv, ready, 0, stop);
      },
      vask_test::Capture::BothStreams);
  std::vector<fs::path> logs;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".log") logs.push_back(e.path());
  }
  std::sort(logs.begin(), logs.end());
  for (const fs::path& p : logs) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    run.logs += ss.str();
  }
  return run;
}

struct HubProgram : ::testing::Test {
  fs::path root;
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
    root = fs::temp_directory_path() / ("vask_hub_program_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

TEST_F(HubProgram, TheHandoverFileIsMadeAtTheThirdFrame) {
  const HubProgramRun run = run_hub_program(root, SIGTERM);
  EXPECT_TRUE(run.child.exited(0)) << run.logs << run.child.out;
  const std::string& log = run.logs;
  const size_t second = log.find("hub: second frame drawn");
  const size_t third = log.find("hub: third frame drawn, window shown");
  const size_t handover = log.find("[platform] quit to hub: the hub is on screen; the previous Velmaris may end");
  ASSERT_NE(third, std::string::npos) << log;
  ASSERT_NE(handover, std::string::npos) << log;
  EXPECT_LT(second, third);
  EXPECT_LT(third, handover) << "the file comes with the third frame, not before";
  EXPECT_EQ(log.find("the window has no UI context"), std::string::npos) << log;
  EXPECT_EQ(log.find("[hub] placeholder"), std::string::npos);
  EXPECT_NE(log.find("[hub] showing the hub"), std::string::npos) << log;
}

TEST_F(HubProgram, AStartAfterAKilledRunShowsTheCrashBar) {
  const HubProgramRun first = run_hub_program(root, SIGKILL);
  ASSERT_TRUE(first.child.exited(128 + SIGKILL)) << first.logs << first.child.out;
  EXPECT_EQ(first.logs.find("offering a report"), std::string::npos) << "the first start has nothing to report";
  const HubProgramRun second = run_hub_program(root, SIGTERM);
  EXPECT_TRUE(second.child.exited(0)) << second.logs << second.child.out;
  const size_t offer = second.logs.find("[hub] the previous run ended unexpectedly (");
  ASSERT_NE(offer, std::string::npos) << second.logs;
  EXPECT_NE(second.logs.find("): offering a report", offer), std::string::npos) << second.logs;
}

}  // namespace
