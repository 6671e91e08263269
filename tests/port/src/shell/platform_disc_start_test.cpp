// The game program with a disc image on its command line: the image is opened and its
// main executable checked before anything of the game runs.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pc_disc_check.h"
#include "support/child_process.h"
#include "support/disc_image_fixture.h"

namespace fs = std::filesystem;
using vask_test::has;

namespace {

struct DiscStart : ::testing::Test {
  fs::path root;
  void SetUp() override {
    root = fs::temp_directory_path() / ("vask_disc_start_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs vaskbrek as an automated run without a display; returns its result and its log.
  vask_test::ChildResult run(const std::string& disc, std::string* log) {
    vask_test::ChildResult r = vask_test::run_child(
        [&] {
          setenv("VASK_ROOT", root.c_str(), 1);
          unsetenv("VASK_PAD_SCRIPT");
          setenv("VASK_WINDOW", "minimized", 1);
          setenv("SDL_VIDEODRIVER", "offscreen", 1);
          char* argv[] = {const_cast<char*>(VASK_VASKBREK_PATH), const_cast<char*>("--disc"),
                          const_cast<char*>(disc.c_str()), nullptr};
          execv(VASK_VASKBREK_PATH, argv);
          return 127;
        },
        vask_test::Capture::BothStreams);
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
      if (e.path().extension() == ".log") {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        *log = ss.str();
      }
    }
    return r;
  }
};

TEST_F(DiscStart, ASyntheticImageIsOpenedAndRefusedByTheIdentityCheck) {
  if (USA_MAIN_DOL_SHA1[0] != '\0') GTEST_SKIP() << "this build carries the USA disc's reference data";
  const std::string image = (root / "game.iso").string();
  const nodtest::Bytes flat = nodtest::build_image().flat();
  std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(flat.data()), flat.size());

  std::string log;
  const vask_test::ChildResult r = run(image, &log);
  EXPECT_TRUE(r.exited(1)) << r.out;
  // The image opened: the refusal comes from the main executable, not from the reader.
  EXPECT_FALSE(has(log, "cannot open the disc image")) << log;
  EXPECT_TRUE(has(log, "[disc] this build does not know the main.dol of the USA disc")) << log;
  EXPECT_TRUE(has(log, "RQ4E01")) << log;
  // What the build lacks and how to make it; no comparison with an empty digest.
  EXPECT_TRUE(has(log, "-DVASK_USA_DISC=")) << log;
  EXPECT_FALSE(has(log, "[disc] main.dol's SHA-1 is ")) << log;
  EXPECT_TRUE(has(log, "[exit] clean: the start-up ended (the no-disc hub was closed, or the disc was refused)"))
      << log;
  // Refused before the whole-disc check, the save slots and the console OS.
  EXPECT_FALSE(has(log, "whole-disc check")) << log;
  EXPECT_FALSE(has(log, "disc checked, save slots registered")) << log;
}

TEST_F(DiscStart, AFileThatIsNoDiscImageIsNotOpened) {
  const std::string image = (root / "notes.iso").string();
  std::ofstream(image) << "not a disc image at all";
  std::string log;
  const vask_test::ChildResult r = run(image, &log);
  EXPECT_TRUE(r.exited(1)) << r.out;
  EXPECT_TRUE(has(log, "[velmaris] cannot open the disc image " + image)) << log;
  EXPECT_FALSE(has(log, "main.dol")) << log;
}

// Each way a named image can be unusable gets its own reason on the refusal line.
TEST_F(DiscStart, AnImageThatCannotBeOpenedIsRefusedWithItsReason) {
  const nodtest::Bytes flat = nodtest::build_image().flat();
  const auto write = [&](const std::string& name, const nodtest::Bytes& bytes) {
    const std::string path = (root / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  };
  nodtest::Bytes damaged = flat;
  damaged[0x428] = 0x7F;  // a file table size no disc has
  fs::create_directories(root / "folder.iso");
  const struct {
    const char* name;
    std::string path;
    const char* reason;
  } cases[] = {
      {"missing", (root / "missing.iso").string(), "there is no such file"},
      {"empty", write("empty.iso", {}), "the file is empty"},
      {"random bytes", write("random.iso", nodtest::Bytes(0x10000, 0x5A)),
       "not a disc image of the console (no known container or disc magic)"},
      {"folder", (root / "folder.iso").string(), "it is a folder, not a disc image file"},
      {"damaged", write("damaged.iso", damaged), "damaged image: the file table size 0x"},
  };
  const fs::path images = root;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root = images / ("run" + std::to_string(++n));  // a root folder, and so a log, per run
    fs::create_directories(root);
    std::string log;
    const vask_test::ChildResult r = run(c.path, &log);
    EXPECT_TRUE(r.exited(1)) << r.out;
    EXPECT_TRUE(has(log, "[velmaris] cannot open the disc image " + c.path + "\n[velmaris]   " + c.reason)) << log;
    EXPECT_TRUE(has(log, "[exit] clean: the start-up ended")) << log;
  }
  root = images;
}

}  // namespace
