// RenderDoc captures: the frame list's reader, the attach with and without RenderDoc, the
// captures at the listed frames (late ones taken a frame at a time), and the whole path in a
// child of this test that runs with a library named as RenderDoc's preloaded.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_debug.h"
#include "pc_renderdoc.h"
#include "support/child_process.h"

namespace {

// Only the first n entries are copied out, so the zeros that pad the fixed array never reach the
// comparison and a wrong count shows up as a wrong list.
std::vector<uint32_t> RdocFrames(const char* text) {
  uint32_t frames[pc_renderdoc::kFramesMax] = {};
  const size_t n = pc_renderdoc::parse_frames(text, frames);
  return std::vector<uint32_t>(frames, frames + n);
}

TEST(RenderdocFrames, ReadsNumbersUntilTheFirstItemThatIsNone) {
  struct Case {
    const char* text;
    std::vector<uint32_t> want;
  };
  // A bad item ends the list but keeps what came before it: "2,x,9" gives {2}, not {2, 9}.
  // 4294967295 is the largest uint32_t, and one more ends the list instead of wrapping to 0. The
  // last row has eighteen numbers, of which the first sixteen are kept.
  const Case cases[] = {
      {"", {}},
      {"7", {7}},
      {"2,5,9", {2, 5, 9}},
      {" 2 , 5 ,9 ", {2, 5, 9}},
      {"2,x,9", {2}},
      {"2,,9", {2}},
      {"2,5a,9", {2}},
      {"-1,2", {}},
      {"4294967295,1", {4294967295u, 1}},
      {"4294967296,1", {}},
      {"99999999999999999999999999,1", {}},
      {"1,2,", {1, 2}},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) EXPECT_EQ(RdocFrames(c.text), c.want) << '"' << c.text << '"';
  // A null pointer, as getenv gives for an unset variable, reads like empty text.
  EXPECT_TRUE(RdocFrames(nullptr).empty());
}

// What the captures said and called, in order.
std::vector<std::string> g_rdoc_calls;
void RdocSetPath(const char* path) { g_rdoc_calls.push_back(std::string("path ") + path); }
void RdocTrigger() { g_rdoc_calls.push_back("capture"); }
// Stands in for a successful lookup. Both entries write to the same list, so a test can check the
// path against the captures in one sequence.
bool RdocFound(pc_renderdoc::Api* api) {
  api->set_path_template = RdocSetPath;
  api->trigger_capture = RdocTrigger;
  return true;
}
bool RdocMissing(pc_renderdoc::Api*) { return false; }

// The call list is global because the callbacks are plain functions without a context, so it is
// cleared before each test. The log goes to a memory stream that a test can read while the
// captures still hold it.
class RenderdocCaptures : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rdoc_calls.clear();
    log_ = open_memstream(&text_, &size_);
    ASSERT_NE(log_, nullptr);
  }
  // The stream is closed before its buffer is freed, because fclose still writes to the buffer and
  // may move it. The null check matters because TearDown also runs after a failed assertion in
  // SetUp.
  void TearDown() override {
    if (log_ != nullptr) fclose(log_);
    free(text_);
  }
  // The stream updates text_ and size_ only on a flush or close, so reading them without the flush
  // could give an old pointer or length.
  std::string Log() {
    fflush(log_);
    return std::string(text_, size_);
  }
  FILE* log_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

TEST_F(RenderdocCaptures, ListedFramesAreCapturedOneAFrameWithTheFirstAlreadyPassed) {
  pc_renderdoc::Captures captures(log_);
  captures.start("3,5,6", "/tmp/caps/run", RdocFound);
  ASSERT_TRUE(captures.attached());
  // Attached late, at frame 4: the first listed frame is taken at once, frame 5 on the next
  // frame, and 6 (passed together with 5) on the one after.
  std::vector<uint32_t> captured_at;
  for (uint32_t frame = 4; frame < 12; ++frame) {
    // The path was recorded during start, so growth of the list inside this loop can only come
    // from a capture. The frames after 6 show that an exhausted list triggers nothing more.
    const size_t before = g_rdoc_calls.size();
    captures.frame(frame);
    if (g_rdoc_calls.size() != before) captured_at.push_back(frame);
  }
  EXPECT_EQ(captured_at, (std::vector<uint32_t>{4, 5, 6}));
  EXPECT_EQ(g_rdoc_calls, (std::vector<std::string>{"path /tmp/caps/run", "capture", "capture", "capture"}));
  EXPECT_EQ(Log(),
            "[renderdoc] attached; 3 capture frame(s) requested\n"
            "[renderdoc] capture requested at game frame 4\n"
            "[renderdoc] capture requested at game frame 5\n"
            "[renderdoc] capture requested at game frame 6\n");
  EXPECT_EQ(captures.frames_left(), 0u);
}

// Duplicates are not merged: 10, 10 and 11 have all passed by frame 20, and they are taken at 20,
// 21 and 22, leaving nothing for 23. The null path adds no path call to the list.
TEST_F(RenderdocCaptures, ListedFramesReachedTogetherAreTakenOnTheFollowingFrames) {
  pc_renderdoc::Captures captures(log_);
  captures.start("10,10,11", nullptr, RdocFound);
  captures.frame(20);
  captures.frame(21);
  captures.frame(22);
  captures.frame(23);
  EXPECT_EQ(g_rdoc_calls, (std::vector<std::string>{"capture", "capture", "capture"}));
  EXPECT_NE(Log().find("at game frame 22\n"), std::string::npos);
  EXPECT_EQ(Log().find("at game frame 23\n"), std::string::npos);
}

TEST_F(RenderdocCaptures, WithoutRenderdocOneLineAndNothingElse) {
  pc_renderdoc::Captures captures(log_);
  captures.start("1,2", "/tmp/x", RdocMissing);
  // The run is decided once: a second start does not look again.
  captures.start("1,2", "/tmp/x", RdocFound);
  for (uint32_t frame = 0; frame < 5; ++frame) captures.frame(frame);
  EXPECT_FALSE(captures.attached());
  EXPECT_TRUE(g_rdoc_calls.empty());
  EXPECT_EQ(Log(), "[renderdoc] VASK_RDOC_CAPTURE set, but the game is not running under RenderDoc\n");
}

TEST_F(RenderdocCaptures, UnsetOrEmptyListDoesNothingAndSaysNothing) {
  // The cast gives both list elements the type const char*; a bare nullptr beside "" would not let
  // the loop deduce one type. Both passes share one log, which is checked after the loop.
  for (const char* capture : {static_cast<const char*>(nullptr), ""}) {
    pc_renderdoc::Captures captures(log_);
    captures.start(capture, "/tmp/x", RdocFound);
    for (uint32_t frame = 0; frame < 5; ++frame) captures.frame(frame);
    EXPECT_TRUE(captures.started());
    EXPECT_FALSE(captures.attached());
  }
  EXPECT_TRUE(g_rdoc_calls.empty());
  EXPECT_EQ(Log(), "");
}

// Frame 0 is a valid entry, so the very first frame can be captured.
TEST_F(RenderdocCaptures, EmptyPathSetsNoTemplate) {
  pc_renderdoc::Captures captures(log_);
  captures.start("0", "", RdocFound);
  captures.frame(0);
  EXPECT_EQ(g_rdoc_calls, (std::vector<std::string>{"capture"}));
}

// The platform lookup never loads RenderDoc: this test program does not have it.
TEST(RenderdocLookup, FindsNothingWhenRenderdocIsNotInTheProcess) {
  // A preloaded library could be the very one the lookup finds, which would make the expectation
  // below meaningless.
  if (getenv("LD_PRELOAD") != nullptr) GTEST_SKIP() << "run with a preloaded library";
  pc_renderdoc::Api api;
  EXPECT_FALSE(pc_renderdoc::find_loaded_api(&api));
}

// The child's half of the next test: the game's own entry from its environment.
TEST(RenderdocUnderRenderdoc, ChildFrames) {
  if (getenv("VASK_TEST_RDOC_CHILD") == nullptr) GTEST_SKIP() << "runs only in the child of UnderAPreloadedLibrary";
  for (uint32_t frame = 0; frame < 12; ++frame) pc_renderdoc_frame(frame);
}

// Other output on the child's standard error is dropped, so only the tagged lines and their order
// are compared. rfind with position 0 tests for a prefix without searching the rest of the line.
std::vector<std::string> RdocTaggedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[renderdoc]", 0) == 0 || line.rfind("[fake renderdoc]", 0) == 0) lines.push_back(line);
  return lines;
}

// The dynamic loader reads LD_PRELOAD when a program starts, so setting it in a running process is
// not enough: the child sets its variables and then executes this same binary again, filtered to
// ChildFrames.
vask_test::ChildResult RdocRunChild(bool preload) {
  return vask_test::run_child(
      [preload] {
        if (preload) setenv("LD_PRELOAD", VASK_TEST_RENDERDOC_FAKE, 1);
        setenv("VASK_TEST_RDOC_CHILD", "1", 1);
        setenv("VASK_RDOC_CAPTURE", "2,5,9", 1);
        setenv("VASK_RDOC_PATH", "/tmp/vask-rdoc/capture", 1);
        execl("/proc/self/exe", "test_port_debug", "--gtest_filter=RenderdocUnderRenderdoc.ChildFrames",
              static_cast<char*>(nullptr));
        // Reached only when execl fails, since a successful call does not return.
        return 127;
      },
      vask_test::Capture::StandardError);
}

// The path is set before the attach is reported, and each request line comes before its capture.
// The child runs frames 0 to 11, so all of 2, 5 and 9 are reached on time.
TEST(RenderdocUnderRenderdoc, UnderAPreloadedLibraryCapturesAtTheListedFrames) {
  const vask_test::ChildResult child = RdocRunChild(true);
  ASSERT_TRUE(child.exited(0)) << child.out;
  EXPECT_EQ(RdocTaggedLines(child.out), (std::vector<std::string>{
                                            "[fake renderdoc] path /tmp/vask-rdoc/capture",
                                            "[renderdoc] attached; 3 capture frame(s) requested",
                                            "[renderdoc] capture requested at game frame 2",
                                            "[fake renderdoc] capture",
                                            "[renderdoc] capture requested at game frame 5",
                                            "[fake renderdoc] capture",
                                            "[renderdoc] capture requested at game frame 9",
                                            "[fake renderdoc] capture",
                                        }))
      << child.out;
}

// The child calls the frame entry twelve times, yet the message appears once, because the first
// call settles whether the run is attached.
TEST(RenderdocUnderRenderdoc, WithoutTheLibraryTheGameSaysSoOnce) {
  const vask_test::ChildResult child = RdocRunChild(false);
  ASSERT_TRUE(child.exited(0)) << child.out;
  EXPECT_EQ(
      RdocTaggedLines(child.out),
      (std::vector<std::string>{"[renderdoc] VASK_RDOC_CAPTURE set, but the game is not running under RenderDoc"}))
      << child.out;
}

}  // namespace
