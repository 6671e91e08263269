// The console calls with fixed answers (streaming, drive, disc change, disc ids) and
// the routing of completions through the callback dispatcher.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "dvd_test_support.h"

namespace dvd_interface_test {
namespace {

using dvdtest::Completions;
using dvdtest::DiscTest;

// The struct starts zeroed and is returned by value, so a table row owns its two ids and holds no
// indeterminate bytes.
DVDDiskID id(const char* game, const char* company, u8 disc, u8 version) {
  DVDDiskID d{};
  DVDGenerateDiskID(&d, game, company, disc, version);
  return d;
}

// Disc number and version accept 0xFF as a wildcard: disc 0xFF against disc 1 compares equal,
// while 0 against 1 does not. The rows put the wildcard in the first id.
TEST(DvdDiskId, ComparingFollowsTheConsolesRules) {
  struct Case {
    const char* name;
    DVDDiskID a, b;
    BOOL want;
  };
  const Case cases[] = {
      {"same", id("GAME", "01", 0, 1), id("GAME", "01", 0, 1), TRUE},
      {"other game", id("GAME", "01", 0, 1), id("GAMF", "01", 0, 1), FALSE},
      {"one game name empty", id("", "01", 0, 1), id("GAMF", "01", 0, 1), TRUE},
      {"company starts with zero", id("GAME", "", 0, 1), id("GAME", "", 0, 1), FALSE},
      {"other company", id("GAME", "01", 0, 1), id("GAME", "02", 0, 1), FALSE},
      {"other disc", id("GAME", "01", 0, 1), id("GAME", "01", 1, 1), FALSE},
      {"any disc", id("GAME", "01", 0xFF, 1), id("GAME", "01", 1, 1), TRUE},
      {"other version", id("GAME", "01", 0, 1), id("GAME", "01", 0, 2), FALSE},
      {"any version", id("GAME", "01", 0, 0xFF), id("GAME", "01", 0, 2), TRUE},
  };
  for (const Case& c : cases) EXPECT_EQ(DVDCompareDiskID(&c.a, &c.b), c.want) << c.name;
  const DVDDiskID d = id("GAME", "01", 0, 0);
  EXPECT_FALSE(DVDCompareDiskID(&d, nullptr));
}

TEST(DvdDiskId, GeneratingCopiesOnlyWhatIsGiven) {
  DVDDiskID d;
  // The 0xAB fill gives the zero checks below their meaning: the company and padding bytes can
  // read 0 only if the call wrote them.
  memset(&d, 0xAB, sizeof d);
  EXPECT_EQ(DVDGenerateDiskID(&d, "AB", nullptr, 3, 4), &d);
  // The explicit length keeps the zeros inside the strings. "AB" covers two of the four name
  // bytes, and the other two must come out as zero.
  EXPECT_EQ(std::string(d.gameName, 4), std::string("AB\0\0", 4));
  EXPECT_EQ(d.company[0], 0);
  EXPECT_EQ(d.diskNumber, 3);
  EXPECT_EQ(d.gameVersion, 4);
  EXPECT_EQ(d.padding[21], 0);
  EXPECT_EQ(DVDGenerateDiskID(nullptr, "AB", "01", 0, 0), nullptr);
}

// The completion callbacks are plain functions with no user argument, so they reach the recorder
// through this pointer. It must be set before a call that can complete.
Completions* g_done = nullptr;
void record_block(s32 result, DVDCommandBlock* block) { g_done->add(result, block); }
void record_file(s32 result, DVDFileInfo* fi) { g_done->add(result, fi); }

class Stubs : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    g_done = &done_;
  }
  // The base class closes the disc first, so a completion that arrives during the close still
  // finds a recorder behind g_done.
  void TearDown() override {
    DiscTest::TearDown();
    g_done = nullptr;
  }
  Completions done_;
};

TEST_F(Stubs, StreamingAndDiscChangeAnswerIgnoredAtOnce) {
  EXPECT_EQ(DVDChangeDisk(nullptr, nullptr), DVD_RESULT_IGNORED);
  EXPECT_EQ(DVDGetStreamErrorStatus(nullptr), DVD_RESULT_IGNORED);
  EXPECT_EQ(DVDPrepareStream(nullptr, 0, 0), DVD_RESULT_IGNORED);
  EXPECT_EQ(DVDGetStreamPlayAddr(nullptr), 0);
  EXPECT_EQ(DVDStopMotor(nullptr), 0);
  EXPECT_FALSE(DVDResetRequired());

  struct Case {
    const char* name;
    BOOL (*call)(DVDCommandBlock*);
    u32 command;
  };
  const Case cases[] = {
      {"change disc", [](DVDCommandBlock* b) { return DVDChangeDiskAsync(b, nullptr, record_block); }, 15},
      {"change disc (BS)", [](DVDCommandBlock* b) { return DVDChangeDiskAsyncForBS(b, record_block); }, 15},
      {"stream error", [](DVDCommandBlock* b) { return DVDGetStreamErrorStatusAsync(b, record_block); }, 9},
      {"play address", [](DVDCommandBlock* b) { return DVDGetStreamPlayAddrAsync(b, record_block); }, 10},
      {"start address", [](DVDCommandBlock* b) { return DVDGetStreamStartAddrAsync(b, record_block); }, 11},
      {"stream length", [](DVDCommandBlock* b) { return DVDGetStreamLengthAsync(b, record_block); }, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    done_.done.clear();
    DVDCommandBlock block{};
    // A nonzero start value, so that the 0 expected below proves the call cleared it.
    block.length = 99;
    ASSERT_TRUE(c.call(&block));
    EXPECT_EQ(block.state, DVD_STATE_IGNORED);
    EXPECT_EQ(block.command, c.command);
    EXPECT_EQ(block.length, 0u);
    ASSERT_EQ(done_.done.size(), 1u);  // called back before returning
    EXPECT_EQ(done_.done[0].result, DVD_RESULT_IGNORED);
    EXPECT_EQ(done_.done[0].block, &block);
    // A busy or waiting block, or none, is refused.
    block.state = DVD_STATE_BUSY;
    EXPECT_FALSE(c.call(&block));
    block.state = DVD_STATE_WAITING;
    EXPECT_FALSE(c.call(&block));
    EXPECT_FALSE(c.call(nullptr));
    // The count is still 1, so none of the three refused calls ran the callback.
    EXPECT_EQ(done_.done.size(), 1u);
  }
}

TEST_F(Stubs, DriveCallsCompleteIdleAndCancelsCallBackAtOnce) {
  DVDCommandBlock block{};
  block.state = DVD_STATE_IGNORED;
  DVDDriveInfo info;
  memset(&info, 0x5A, sizeof info);
  ASSERT_TRUE(DVDInquiryAsync(&block, &info, record_block));
  EXPECT_EQ(info.deviceCode, 0);
  EXPECT_EQ(info.padding[23], 0);
  EXPECT_EQ(block.state, DVD_STATE_END);
  DVDDiskID disk{};
  ASSERT_TRUE(DVDReadDiskID(&block, &disk, record_block));
  EXPECT_EQ(std::string(disk.gameName, 4), "TSTE");
  ASSERT_TRUE(DVDCancelAsync(&block, record_block));
  ASSERT_TRUE(DVDCancelAllAsync(record_block));
  ASSERT_TRUE(DVDCancelStreamAsync(&block, record_block));
  // No wait comes before this copy: the five completions must have arrived by the time their calls
  // returned.
  const auto got = done_.done;
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].result, 0);
  EXPECT_EQ(got[1].result, 0);
  EXPECT_EQ(got[2].result, 0);  // cancel: 0 and the block
  EXPECT_EQ(got[2].block, &block);
  EXPECT_EQ(got[3].result, DVD_RESULT_CANCELED);  // cancel all: -6 and no block
  EXPECT_EQ(got[3].block, nullptr);
  EXPECT_EQ(got[4].result, DVD_RESULT_CANCELED);
  EXPECT_EQ(block.state, DVD_STATE_CANCELED);

  // Static storage, because a lambda without captures cannot use an ordinary local.
  static u32 s_word;
  s_word = 99;
  EXPECT_EQ(DVDLowSetResetCoverCallback([](u32 w) { s_word = w; }), nullptr);
  DVDLowReset();
  EXPECT_EQ(s_word, 0u);
  // Clearing hands back the callback that was installed, so the first call gives the lambda and
  // the second gives null.
  EXPECT_NE(DVDLowClearCallback(), nullptr);
  EXPECT_EQ(DVDLowClearCallback(), nullptr);
  EXPECT_EQ(DVDLowGetCoverStatus(), 0u);
  // The setter returns the previous setting: TRUE before the first call, then the FALSE just
  // stored. The second call also puts TRUE back for later tests.
  EXPECT_EQ(DVDSetAutoInvalidation(FALSE), TRUE);
  EXPECT_EQ(DVDSetAutoInvalidation(TRUE), FALSE);
}

// ---- The dispatcher ------------------------------------------------------------------------

struct Dispatched {
  DoredoDvdCallback callback;
  s32 result;
  DVDCommandBlock* block;
};
// Points at a vector local to the test, so it is set before the dispatcher is installed and
// cleared after the dispatcher is removed.
std::vector<Dispatched>* g_dispatched = nullptr;
std::mutex g_dispatched_mutex;
void dispatch(DoredoDvdCallback callback, s32 result, DVDCommandBlock* block) {
  {
    // The lock ends before the user's callback runs. Because the entry is pushed first, a return
    // from done_.wait(n) means that the first n entries are already in the vector.
    std::lock_guard<std::mutex> lock(g_dispatched_mutex);
    g_dispatched->push_back({callback, result, block});
  }
  callback(result, block);  // the block is also the file record
}

TEST_F(Stubs, CompletionsGoThroughTheDispatcherWithTheUsersCallback) {
  std::vector<Dispatched> dispatched;
  g_dispatched = &dispatched;
  doredo_dvd_set_callback_dispatcher(dispatch);
  DVDFileInfo fi{};
  ASSERT_TRUE(DVDOpen("/data/a.bin", &fi));
  u8 buffer[16];
  ASSERT_TRUE(DVDReadAsyncPrio(&fi, buffer, 16, 0, record_file, 0));
  // Both reads share one buffer, and the checks below index the entries by order, so the first
  // read has to finish before the second starts.
  done_.wait(1);
  DVDCommandBlock block{};
  ASSERT_TRUE(DVDReadAbsAsyncPrio(&block, buffer, 16, 0, record_block, 0));
  done_.wait(2);
  // A synchronous read has no user callback: nothing is dispatched.
  EXPECT_EQ(DVDReadPrio(&fi, buffer, 16, 0, 0), 16);
  // Prepare-stream completes at once, through the dispatcher like a worker completion.
  ASSERT_TRUE(DVDPrepareStreamAsync(&fi, 0, 0x100, record_file));
  // The arguments are length, then offset. Length 0 means the rest of the file: 0x12345 - 0x100 =
  // 0x12245 for a.bin.
  EXPECT_EQ(fi.cb.length, fi.length - 0x100);
  done_.wait(3);
  doredo_dvd_set_callback_dispatcher(nullptr);
  ASSERT_EQ(dispatched.size(), 3u);
  EXPECT_EQ(dispatched[0].callback, reinterpret_cast<DoredoDvdCallback>(record_file));
  EXPECT_EQ(dispatched[0].result, 16);
  EXPECT_EQ(dispatched[0].block, &fi.cb);
  EXPECT_EQ(dispatched[1].callback, record_block);
  EXPECT_EQ(dispatched[1].block, &block);
  EXPECT_EQ(dispatched[2].result, DVD_RESULT_IGNORED);
  EXPECT_EQ(fi.cb.state, DVD_STATE_IGNORED);
  EXPECT_FALSE(DVDPrepareStreamAsync(nullptr, 0, 0, record_file));
  DVDClose(&fi);
  EXPECT_FALSE(DVDPrepareStreamAsync(&fi, 0, 0, record_file));  // closed
  g_dispatched = nullptr;
}

TEST(DvdDeathTest, AStreamAreaOutsideTheFileStopsTheProgram) {
  // The threadsafe style starts the test binary afresh for the child instead of going on from a
  // bare fork, which matters in a process that may already have worker threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child, so it opens its own disc there. The offset equals the file's
  // length, 0x12345, so the 0x10 bytes asked for lie wholly outside. The last argument is a
  // regular expression matched against the child's stderr, hence the escaped parentheses.
  EXPECT_DEATH(
      {
        ASSERT_TRUE(doredo_dvd_open(dvdtest::plain_path().c_str()));
        DVDFileInfo fi{};
        ASSERT_TRUE(DVDOpen("/data/a.bin", &fi));
        DVDPrepareStreamAsync(&fi, 0x10, fi.length, nullptr);
      },
      "DVDPrepareStreamAsync\\(\\): The area specified \\(offset\\(0x12345\\), length\\(0x10\\)\\) is out of the file");
}

}  // namespace
}  // namespace dvd_interface_test
