// The launcher's swap of the program folder: updates, rollbacks, refused requests, a
// folder in use, and a launcher stopped after any step of a swap.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/product_folder.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/wait_until.h"
#include "vask_launcher.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using launcher::Swap;
using launcher_test::Product;
using launcher_test::put;
using launcher_test::slurp;
using launcher_test::snapshot;

struct LauncherSwap : ::testing::Test {
  vasktest::ScopedEnv env;
  Product p;
  void SetUp() override { env.set("VASK_ROOT", nullptr); }  // the folder's own places
  // app at version 1, an older previous folder, and version 2 prepared and asked for.
  void prepared_update() {
    p.program_folder(p.app, "1", "one");
    p.program_folder(p.update + "previous/app", "0", "zero");
    put(p.update + "previous/version.txt", "0\n");
    p.program_folder(p.update + "2/app", "2", "two");
    put(p.update + "ready", "2");  // the client writes no line feed
  }
  // app at version 2 after an update from version 1, and a rollback asked for.
  void requested_rollback() {
    p.program_folder(p.app, "2", "two");
    p.program_folder(p.update + "previous/app", "1", "one");
    put(p.update + "previous/version.txt", "1\n");
    put(p.update + "rollback", "1");
  }
  bool gone(const std::string& path) const { return !fs::exists(fs::symlink_status(path)); }
};

TEST_F(LauncherSwap, AnUpdateMovesTheVersionInAndKeepsTheOutgoingOneAsPrevious) {
  prepared_update();
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Updated);
  EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("two"));
  EXPECT_EQ(Product::tag_of(p.update + "previous/app"), Product::expected_tag("one"));
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "1\n");
  EXPECT_TRUE(gone(p.update + "ready"));
  EXPECT_TRUE(gone(p.update + "2"));  // what was left of the download
  EXPECT_TRUE(gone(p.update + "previous.new"));
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Nothing);  // nothing more to do
}

TEST_F(LauncherSwap, AReplacedFolderWithoutAVersionIsNamedWithAQuestionMark) {
  p.program_folder(p.app, "", "unnamed");
  p.program_folder(p.update + "3.10/app", "3.10", "three");
  put(p.update + "ready", "3.10\r\nmore");
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Updated);
  EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("three"));
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "?\n");
}

TEST_F(LauncherSwap, TwoRollbacksRestoreAndARollbackGoesBeforeAnUpdate) {
  requested_rollback();
  p.program_folder(p.update + "3/app", "3", "three");
  put(p.update + "ready", "3\n");
  EXPECT_EQ(launcher::try_swap(p.root), Swap::RolledBack);
  EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("one"));
  EXPECT_EQ(Product::tag_of(p.update + "previous/app"), Product::expected_tag("two"));
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "2\n");
  EXPECT_TRUE(gone(p.update + "rollback"));
  EXPECT_TRUE(gone(p.update + "swap"));
  EXPECT_EQ(slurp(p.update + "ready"), "3\n");  // the update waits for a later start

  put(p.update + "rollback", "1");
  fs::remove(p.update + "ready");
  EXPECT_EQ(launcher::try_swap(p.root), Swap::RolledBack);
  EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("two"));
  EXPECT_EQ(Product::tag_of(p.update + "previous/app"), Product::expected_tag("one"));
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "1\n");

  // Without a previous folder a rollback request stays for later, and the update goes on.
  fs::remove_all(p.update + "previous");
  put(p.update + "rollback", "1");
  put(p.update + "ready", "3");
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Updated);
  EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("three"));
  EXPECT_EQ(slurp(p.update + "rollback"), "1");
}

// A request that names no version of the client's form, or a version whose folder is not
// whole, goes; nothing else changes, inside the product folder or beside it.
TEST_F(LauncherSwap, AnUnsafeOrIncompleteRequestIsDeletedAndNothingElseChanges) {
  p.program_folder(p.app, "1", "one");
  // A whole program folder where a request that climbs out of the update folder reaches:
  // taken in, its remains would have been removed with everything beside them.
  p.program_folder(p.root + "data/system/x/app", "../x", "outside");
  const struct {
    const char* what;
    const char* ready;
    void (*lay)(const Product&);
  } cases[] = {
      {"a parent folder", "../x", [](const Product&) {}},
      {"the product folder", "../../..", [](const Product&) {}},
      {"a version with a folder part", "2/../../x", [](const Product&) {}},
      {"a version of another form", "2.x",
       [](const Product& p) { p.program_folder(p.update + "2.x/app", "2.x", "x"); }},
      {"a version without a folder", "4", [](const Product&) {}},
      {"a folder without app", "4", [](const Product& p) { put(p.update + "4/readme", "x"); }},
      {"a folder without the studio", "4",
       [](const Product& p) {
         p.program_folder(p.update + "4/app", "4", "four");
         fs::remove(p.update + "4/app/vaskstudio");
       }},
      {"a program that may not run", "4",
       [](const Product& p) {
         p.program_folder(p.update + "4/app", "4", "four");
         chmod((p.update + "4/app/vaskbrek").c_str(), 0644);
       }},
      {"a folder of another version", "4", [](const Product& p) { p.program_folder(p.update + "4/app", "5", "five"); }},
      {"a folder without its version", "4", [](const Product& p) { p.program_folder(p.update + "4/app", "", "four"); }},
      {"a link to a whole folder", "4",
       [](const Product& p) {
         p.program_folder(p.update + "elsewhere", "4", "four");
         fs::create_directories(p.update + "4");
         fs::create_directory_symlink(p.update + "elsewhere", p.update + "4/app");
       }},
  };
  for (const auto& c : cases) {
    c.lay(p);
    put(p.update + "ready", c.ready);
    const auto before = snapshot(p.root);
    EXPECT_EQ(launcher::try_swap(p.root), Swap::Refused) << c.what;
    auto expected = before;
    expected.erase("data/system/update/ready");
    EXPECT_EQ(snapshot(p.root), expected) << c.what;
    // The next case starts clean.
    for (const char* v : {"2.x", "4", "elsewhere"}) fs::remove_all(p.update + v);
  }
  // No request, or an empty one: nothing at all.
  const auto before = snapshot(p.root);
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Nothing);
  put(p.update + "ready", "\n");
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Nothing);
  fs::remove(p.update + "ready");
  EXPECT_EQ(snapshot(p.root), before);
}

// A launcher killed while it wrote previous/version.txt (or a client while it wrote a
// request) leaves the writer's temporary; the next start removes it and nothing else.
TEST_F(LauncherSwap, UnfinishedLinesOfAStoppedRunAreRemovedAtStart) {
  requested_rollback();
  fs::remove(p.update + "rollback");
  put(p.update + "previous/version.txt.tmp-4", "2");
  put(p.update + "ready.tmp-17", "3");
  put(p.update + "previous/notes.txt.tmp-1", "the player's");
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Nothing);
  EXPECT_TRUE(gone(p.update + "previous/version.txt.tmp-4"));
  EXPECT_TRUE(gone(p.update + "ready.tmp-17"));
  EXPECT_TRUE(fs::exists(p.update + "previous/notes.txt.tmp-1"));
  EXPECT_EQ(slurp(p.update + "previous/version.txt"), "1\n");
}

TEST_F(LauncherSwap, WhileAProgramRunsFromAppTheRequestWaits) {
  prepared_update();
  fs::copy_file(VASK_LAUNCHER_TEST_PROGRAM, p.app + "/vaskstudio", fs::copy_options::overwrite_existing);
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  const std::string program = p.app + "/vaskstudio";
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--hold"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // The program has run from app/ once the system names it so.
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  vask_test::wait_until(
      [&] {
        std::error_code ec;
        return fs::read_symlink(exe, ec).string() == fs::canonical(program).string();
      },
      "the held program's start");
  EXPECT_TRUE(launcher::app_in_use(p.root));
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Nothing);
  EXPECT_EQ(Product::tag_of(p.update + "2/app"), Product::expected_tag("two"));
  EXPECT_EQ(slurp(p.update + "ready"), "2");
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(launcher::app_in_use(p.root));
  EXPECT_EQ(launcher::try_swap(p.root), Swap::Updated);
}

// The names of the steps a swap takes from the given state, run on a copy of it.
std::vector<std::string> steps_of(const Product& p) {
  std::vector<std::string> steps;
  const launcher::SwapWatch watch{
      [](void* user, const char* step) { static_cast<std::vector<std::string>*>(user)->push_back(step); }, &steps};
  Product copy;
  fs::remove_all(copy.root);
  fs::copy(p.root, copy.root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  launcher::try_swap(copy.root, &watch);
  return steps;
}

// Runs a swap in a child that is killed right after step `k` (counting from 1).
void swap_killed_after(const Product& p, size_t k) {
  static size_t s_kill_at;
  static size_t s_seen;
  s_kill_at = k;
  s_seen = 0;
  const vask_test::ChildResult r = vask_test::run_child(
      [&] {
        const launcher::SwapWatch watch{[](void*, const char*) {
                                          if (++s_seen == s_kill_at) raise(SIGKILL);
                                        },
                                        nullptr};
        launcher::try_swap(p.root, &watch);
        return 0;
      },
      vask_test::Capture::StandardError);
  EXPECT_TRUE(r.killed_by(SIGKILL)) << "step " << k << ": " << r.out;
}

TEST_F(LauncherSwap, AStopAfterAnyStepOfAnUpdateIsFinishedOrUndoneAtTheNextStart) {
  prepared_update();
  const std::vector<std::string> steps = steps_of(p);
  ASSERT_GE(steps.size(), 6u);
  for (size_t k = 1; k <= steps.size(); ++k) {
    const std::string at = "after \"" + steps[k - 1] + "\"";
    fs::remove_all(p.root + "app");
    fs::remove_all(p.update);
    prepared_update();
    swap_killed_after(p, k);
    // Until the new version is in place, the way back stays whole.
    if (slurp(p.app + "/version.txt") != "2\n") {
      EXPECT_EQ(Product::tag_of(p.update + "previous/app"), Product::expected_tag("zero")) << at;
      EXPECT_EQ(slurp(p.update + "previous/version.txt"), "0\n") << at;
    }
    // The next start: whatever the stop left, app and previous/app are whole and nothing
    // transient is left; the update is done, or waits and is done by the same start.
    const Swap next = launcher::try_swap(p.root);
    EXPECT_TRUE(next == Swap::Updated || next == Swap::Nothing) << at;
    EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("two")) << at;
    EXPECT_EQ(slurp(p.app + "/version.txt"), "2\n") << at;
    EXPECT_EQ(Product::tag_of(p.update + "previous/app"), Product::expected_tag("one")) << at;
    EXPECT_EQ(slurp(p.update + "previous/version.txt"), "1\n") << at;
    EXPECT_TRUE(gone(p.update + "previous.new")) << at;
    EXPECT_TRUE(gone(p.update + "swap")) << at;
    EXPECT_TRUE(gone(p.update + "ready")) << at;
    EXPECT_TRUE(gone(p.update + "2")) << at;
  }
}

TEST_F(LauncherSwap, AStopAfterAnyStepOfARollbackIsFinishedOrUndoneAtTheNextStart) {
  requested_rollback();
  const std::vector<std::string> steps = steps_of(p);
  ASSERT_GE(steps.size(), 5u);
  for (size_t k = 1; k <= steps.size(); ++k) {
    const std::string at = "after \"" + steps[k - 1] + "\"";
    fs::remove_all(p.root + "app");
    fs::remove_all(p.update);
    requested_rollback();
    swap_killed_after(p, k);
    const std::string app_before = Product::tag_of(p.app);
    const Swap next = launcher::try_swap(p.root);
    EXPECT_TRUE(next == Swap::RolledBack || next == Swap::Nothing) << at;
    // Done exactly once: a stop never leaves a request that would swap the folders back.
    EXPECT_EQ(Product::tag_of(p.app), Product::expected_tag("one")) << at << " (before: " << app_before << ")";
    EXPECT_EQ(Product::tag_of(p.update + "previous/app"), Product::expected_tag("two")) << at;
    EXPECT_EQ(slurp(p.update + "previous/version.txt"), "2\n") << at;
    EXPECT_TRUE(gone(p.update + "swap")) << at;
    EXPECT_TRUE(gone(p.update + "previous.new")) << at;
    EXPECT_TRUE(gone(p.update + "rollback")) << at;
  }
}

}  // namespace
