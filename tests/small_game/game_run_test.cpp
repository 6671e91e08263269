// The runs of the game program that the small game's tests make: a run is over once the
// program has ended, whatever it started and left behind, so that a leftover process
// neither holds the test nor the machine.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

TEST(GameRunBounds, AProgramThatEndsWhileItsChildHoldsItsOutputEndsTheRunAndTheChild) {
  vask_test::TempFolder folder;
  const std::string root = folder.path();
  const std::string program = root + "/program.sh";
  // The child keeps the program's output open for ten minutes after the program ends.
  std::ofstream(program) << "#!/bin/sh\nsleep 600 &\necho $! > child.pid\necho started\n";
  chmod(program.c_str(), 0755);

  const vask_test::GameRun run = vask_test::run_game(program, "disc.iso", root, {});

  EXPECT_TRUE(run.exited(0)) << run.log;
  EXPECT_TRUE(vask_test::has(run.log, "started")) << run.log;
  EXPECT_FALSE(run.overran);
  pid_t child = 0;
  std::ifstream(root + "/child.pid") >> child;
  ASSERT_GT(child, 0);
  EXPECT_TRUE(vask_test::wait_until([&] { return vask_test::process_ended(child); }, "the left-behind child ending"));
}

}  // namespace
