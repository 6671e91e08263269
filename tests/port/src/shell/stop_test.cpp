// Ctrl-C and SIGTERM end the game program while a dialog of its start-up waits for the
// player: the program writes its clean-exit line with the signal as the reason, the
// dialog's process ends with it, and no crash report is left behind.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/deadline.h"
#include "support/wait_until.h"

namespace fs = std::filesystem;
using vask_test::children_of;
using vask_test::has;
using vask_test::process_ended;

namespace {

std::string read_logs(const fs::path& root) {
  std::string all;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
    if (e.path().extension() == ".log") {
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      all += ss.str();
    }
  }
  return all;
}

TEST(StopSignals, EndTheProgramAndItsOpenDialog) {
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run the tests under xvfb-run)";
  const vask_test::Deadline deadline("StopSignals.EndTheProgramAndItsOpenDialog");
  struct Case {
    const char* name;
    int sig;
    bool whole_group;  // Ctrl-C in a terminal reaches the program and its dialog alike
    const char* line;
  } cases[] = {
      {"Ctrl-C", SIGINT, true, "[exit] clean: ended by SIGINT (Ctrl-C)"},
      {"SIGTERM", SIGTERM, false, "[exit] clean: ended by SIGTERM (a request to end)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root =
        fs::temp_directory_path() / ("vask_stop_" + std::to_string(getpid()) + "_" + std::to_string(c.sig));
    fs::remove_all(root);
    fs::create_directories(root);
    // A loaded display server may refuse a connection now and then; the program then ends
    // with its no-display line, which says nothing about signals: such a run is tried again.
    for (int attempt = 1;; ++attempt) {
      int out[2];
      ASSERT_EQ(pipe(out), 0);
      fflush(nullptr);
      const pid_t pid = fork();
      if (pid == 0) {
        setpgid(0, 0);  // a group of its own, as a terminal's foreground job
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        setenv("VASK_ROOT", root.c_str(), 1);
        // A player's run: its dialogs are shown.
        for (const char* v : {"VASK_PAD_SCRIPT", "VASK_WINDOW", "SDL_VIDEODRIVER", "SDL_VIDEO_DRIVER"}) unsetenv(v);
        setenv("VASK_GPU", "software", 1);  // the display's only Vulkan device is the CPU one
        // This build has no reference for the synthetic disc: it refuses it with a dialog.
        char* argv[] = {const_cast<char*>(VASK_VASKBREK_PATH), const_cast<char*>("--disc"),
                        const_cast<char*>(VASK_FIXTURE_DISC), nullptr};
        execv(VASK_VASKBREK_PATH, argv);
        _exit(127);
      }
      close(out[1]);
      setpgid(pid, pid);  // whichever of the two runs first

      // The dialog is up once the program says so and its process exists.
      std::string seen;
      char buf[4096];
      while (!has(seen, "[dialog] ")) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        seen.append(buf, static_cast<size_t>(n));
      }
      if (!has(seen, "[dialog] ") && has(seen, "no display found") && attempt < 3) {
        close(out[0]);
        waitpid(pid, nullptr, 0);
        continue;
      }
      ASSERT_TRUE(has(seen, "[dialog] ")) << "the program ended before it showed a dialog:\n" << seen;
      std::vector<pid_t> dialog;
      ASSERT_TRUE(vask_test::wait_until([&] { return !(dialog = children_of(pid)).empty() || process_ended(pid); },
                                        "the dialog's process"));
      ASSERT_FALSE(dialog.empty()) << "the program ended without a dialog process";

      kill(c.whole_group ? -pid : pid, c.sig);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      for (const pid_t d : dialog)
        EXPECT_TRUE(vask_test::wait_until([&] { return process_ended(d); }, "the dialog's end"));
      close(out[0]);

      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;  // a start-up that ended
      const std::string log = read_logs(root);
      EXPECT_TRUE(has(log, c.line)) << log;
      EXPECT_TRUE(has(log, "ending the program and its open dialog")) << log;
      EXPECT_FALSE(has(log, "[pc_crash]")) << log;
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
        EXPECT_NE(e.path().extension(), ".dmp") << "a crash report: " << e.path();
      }
      fs::remove_all(root, ec);
      break;
    }
  }
}

}  // namespace
