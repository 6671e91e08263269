// Renames that never replace their target, on each of the ways the Linux half can take
// (the one-step rename, a hard link, a claimed placeholder), with files and folders, a
// taken name, failures that must leave nothing behind, and a race for one name.
#include "doredo/io.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_thread.h>

#include "linux/io_sys_linux.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using doredo::io::RenameOutcome;
using doredo::io::sys::RenameFallback;
using testing::HasSubstr;

namespace {

// A file that cannot be opened reads as empty text, just like an empty file, so the tests compare
// against text that is not empty.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the text is on file before the
// caller goes on. An existing file is overwritten.
void spit(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Subfolders
// are listed but not entered.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each parameter the last part of its test's name, which GoogleTest requires to be unique
// and free of punctuation.
const char* fallback_name(const testing::TestParamInfo<RenameFallback>& info) {
  switch (info.param) {
    case RenameFallback::None: return "OneStep";
    case RenameFallback::NoRenameFlag: return "HardLinkOrPlaceholder";
    case RenameFallback::NoRenameFlagNorLinks: return "Placeholder";
  }
  return "?";
}

// Runs each test in its own temporary folder with one way of renaming forced. The forced way is
// set through a free function and outlives the fixture, so TearDown puts it back to None for
// whatever runs next in the process.
class RenameNoReplace : public testing::TestWithParam<RenameFallback> {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, which would otherwise work with an empty dir_ and
    // so in the current directory.
    ASSERT_FALSE(tmp_.path().empty());
    dir_ = tmp_.path();
    doredo::io::sys::force_rename_fallback(GetParam());
    // Error text left by an earlier test must not satisfy a check in this one.
    SDL_ClearError();
  }
  void TearDown() override { doredo::io::sys::force_rename_fallback(RenameFallback::None); }
  vask_test::TempFolder tmp_{"vask_rename"};
  fs::path dir_;
};

TEST_P(RenameNoReplace, FilesAndFoldersMoveToAFreeName) {
  spit(dir_ / "save.tmp", "new save");
  EXPECT_EQ(doredo::io::rename_noreplace(dir_ / "save.tmp", dir_ / "save.bin"), RenameOutcome::Renamed);
  EXPECT_EQ(slurp(dir_ / "save.bin"), "new save");

  fs::create_directories(dir_ / "v2.new" / "sub");
  spit(dir_ / "v2.new" / "sub" / "a.txt", "a");
  EXPECT_EQ(doredo::io::rename_noreplace(dir_ / "v2.new", dir_ / "v2"), RenameOutcome::Renamed);
  EXPECT_EQ(slurp(dir_ / "v2" / "sub" / "a.txt"), "a");
  // The full listing proves that both old names are gone and that no placeholder or other helper
  // file stays.
  EXPECT_THAT(names_in(dir_), testing::ElementsAre("save.bin", "v2"));
}

TEST_P(RenameNoReplace, ATakenNameIsAnswerAndChangesNothing) {
  struct Case {
    const char* what;
    bool source_folder, target_folder;
  };
  // An empty folder is the case a plain rename would replace without a word.
  const Case cases[] = {{"file over a file", false, false},
                        {"folder over an empty folder", true, true},
                        {"file over a folder", false, true},
                        {"folder over a file", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path from = dir_ / "from", to = dir_ / "to";
    // The cases share the same two names, and both still exist after a refused rename. On the
    // first pass there is nothing to remove, which remove_all accepts.
    fs::remove_all(from);
    fs::remove_all(to);
    if (c.source_folder) {
      fs::create_directory(from);
      spit(from / "inside", "mine");
    } else {
      spit(from, "mine");
    }
    if (c.target_folder) {
      fs::create_directory(to);
    } else {
      spit(to, "theirs");
    }
    // A marker text: if the refused rename set or cleared the error, the comparison below would no
    // longer find it.
    SDL_SetError("earlier");
    EXPECT_EQ(doredo::io::rename_noreplace(from, to), RenameOutcome::TargetExists);
    EXPECT_STREQ(SDL_GetError(), "earlier");  // an answer, not an error
    // Both sides are checked, since a refusal must neither move the source nor alter the target.
    EXPECT_EQ(slurp(c.source_folder ? from / "inside" : from), "mine");
    if (c.target_folder) {
      EXPECT_TRUE(fs::is_empty(to));
    } else {
      EXPECT_EQ(slurp(to), "theirs");
    }
  }
}

TEST_P(RenameNoReplace, AFailureSaysWhyAndLeavesNothingBehind) {
  EXPECT_EQ(doredo::io::rename_noreplace(dir_ / "missing", dir_ / "to"), RenameOutcome::Failed);
  EXPECT_THAT(SDL_GetError(), HasSubstr("missing"));
  EXPECT_FALSE(fs::exists(dir_ / "to"));

  // A folder cannot move into itself: no placeholder may stay where it was to go.
  fs::create_directory(dir_ / "folder");
  SDL_ClearError();
  EXPECT_EQ(doredo::io::rename_noreplace(dir_ / "folder", dir_ / "folder" / "inner"), RenameOutcome::Failed);
  EXPECT_THAT(SDL_GetError(), HasSubstr("Failed to rename"));
  // The target lies inside the source here, so a placeholder left at "inner" would make the folder
  // non-empty.
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));

  // The target's folder does not exist.
  spit(dir_ / "file", "x");
  EXPECT_EQ(doredo::io::rename_noreplace(dir_ / "file", dir_ / "nowhere" / "file"), RenameOutcome::Failed);
  EXPECT_EQ(slurp(dir_ / "file"), "x");
  // Neither "to" nor "nowhere" may appear: a failed rename does not create the target's missing
  // parent.
  EXPECT_THAT(names_in(dir_), testing::ElementsAre("file", "folder"));
}

// Eight threads rename their own files to one name at once. One must win, and the other seven must
// be told the name is taken and keep their files. Twenty rounds give a rare interleaving more
// chances to show.
TEST_P(RenameNoReplace, OfManyRacingForOneNameExactlyOneGetsIt) {
  constexpr int kRacers = 8;
  for (int round = 0; round < 20; ++round) {
    // A new name each round, because the last winner's file still holds the old one.
    const fs::path target = dir_ / ("slot" + std::to_string(round));
    for (int r = 0; r < kRacers; ++r) spit(dir_ / ("racer" + std::to_string(r)), "racer " + std::to_string(r));
    std::atomic<int> ready{0};
    // Each thread writes only its own element and the results are read after the joins, so no lock
    // is needed. Starting from Failed means an element never written cannot pass for a result.
    std::vector<RenameOutcome> outcomes(kRacers, RenameOutcome::Failed);
    std::vector<std::thread> threads;
    for (int r = 0; r < kRacers; ++r) {
      // The racer's number is captured by value because the loop goes on changing r while the
      // threads run.
      threads.emplace_back([&, r] {
        // Each thread counts itself in and then waits for all eight, so the renames start close
        // together instead of in the order the threads were created.
        ++ready;
        while (ready.load() < kRacers) std::this_thread::yield();
        outcomes[size_t(r)] = doredo::io::rename_noreplace(dir_ / ("racer" + std::to_string(r)), target);
        SDL_CleanupTLS();  // a thread SDL did not start frees its error text itself
      });
    }
    for (auto& t : threads) t.join();
    int winner = -1, taken = 0;
    for (int r = 0; r < kRacers; ++r) {
      if (outcomes[size_t(r)] == RenameOutcome::Renamed) {
        EXPECT_EQ(winner, -1) << "two racers got the name";
        winner = r;
      } else {
        EXPECT_EQ(outcomes[size_t(r)], RenameOutcome::TargetExists);
        // A loser's file must still hold its own text, which shows that losing moved or emptied
        // nothing.
        EXPECT_EQ(slurp(dir_ / ("racer" + std::to_string(r))), "racer " + std::to_string(r));
        ++taken;
        fs::remove(dir_ / ("racer" + std::to_string(r)));
      }
    }
    // Fatal, because the checks below make the expected text from the winner's number.
    ASSERT_NE(winner, -1);
    EXPECT_EQ(taken, kRacers - 1);
    EXPECT_EQ(slurp(target), "racer " + std::to_string(winner));
  }
}

// Runs the four tests once for each of the three ways, twelve in all, with names such as
// EachWay/RenameNoReplace.FilesAndFoldersMoveToAFreeName/OneStep.
INSTANTIATE_TEST_SUITE_P(EachWay, RenameNoReplace,
                         testing::Values(RenameFallback::None, RenameFallback::NoRenameFlag,
                                         RenameFallback::NoRenameFlagNorLinks),
                         fallback_name);

}  // namespace
