/*
 * Feeds made-up graphics cards and displays into the diagnostic texts through diag_set_sources and
 * compares what lands in the caller's buffer. The sources are shared by the whole program, so each
 * test that sets them puts null back at its end.
 */
#include "studio/diag.h"

#include <gtest/gtest.h>

#include <string>

using namespace studio;

namespace {

std::vector<GpuFacts> two_gpus() {
  GpuFacts a;
  a.name = "Card A";
  a.memory_mb = 8192;
  a.driver = "25.0.7";
  GpuFacts b;
  b.name = "llvmpipe";
  b.memory_mb = 0;
  b.software = true;
  return {a, b};
}

// Each display leaves out more than the one before: the second has no scaling and prints 100%, the
// third has no rate either and loses its "@ Hz" part.
std::vector<DisplayFacts> displays() {
  DisplayFacts main;
  main.w = 2560, main.h = 1440, main.hz = 144, main.scaling = 150, main.main = true;
  DisplayFacts left;
  left.w = 1920, left.h = 1080, left.hz = 60, left.x = -1920;
  DisplayFacts unknown;
  unknown.w = 800, unknown.h = 600;
  return {main, left, unknown};
}

}  // namespace

TEST(StudioDiag, BuildStampNamesTheBuild) {
  const std::string stamp = diag_build_stamp();
  EXPECT_EQ(stamp.rfind("Velmaris Studio MAIN BUILD - ", 0), 0u) << stamp;
  const size_t built = stamp.find(" built ");
  ASSERT_NE(built, std::string::npos);
  // The 7 is the length of " built ", which leaves 16 characters for the stamp: 10 for the date, a
  // space and 5 for the time.
  EXPECT_EQ(stamp.size() - built - 7, 16u) << "year-month-day hours:minutes";
}

TEST(StudioDiag, SystemLinesInOrderAndCutToTheBuffer) {
  diag_set_sources(two_gpus, nullptr);
  char buf[4096];
  const size_t n = diag_sysinfo(buf, sizeof buf);
  const std::string text(buf, n);
  EXPECT_EQ(text.rfind("cpu: ", 0), 0u);
  EXPECT_NE(text.find(" logical processors\nmemory: "), std::string::npos) << text;
  EXPECT_NE(text.find("\nos: Linux "), std::string::npos);
  EXPECT_NE(text.find("\ngpu 1: Card A, 8192 MB own memory, driver 25.0.7\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ngpu 2: llvmpipe, 0 MB own memory, driver unknown (software)\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // Ten bytes hold nine characters and the closing zero, which the returned length leaves out.
  char small[10];
  EXPECT_EQ(diag_sysinfo(small, sizeof small), 9u);
  EXPECT_EQ(std::string(small), text.substr(0, 9));
  EXPECT_EQ(diag_sysinfo(nullptr, 0), 0u);
  diag_set_sources(nullptr, nullptr);
}

TEST(StudioDiag, OneLinePerDisplay) {
  char buf[512];
  // Without a source there are no lines at all, so this must run before displays is set.
  EXPECT_EQ(diag_displays(buf, sizeof buf), 0u);
  diag_set_sources(nullptr, displays);
  const size_t n = diag_displays(buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n),
            "display 1: 2560x1440 @ 144 Hz, scaling 150%, at 0,0, main\n"
            "display 2: 1920x1080 @ 60 Hz, scaling 100%, at -1920,0\n"
            "display 3: 800x600, scaling 100%, at 0,0\n");
  diag_set_sources(nullptr, nullptr);
}
