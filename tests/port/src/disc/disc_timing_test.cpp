// Disc reads at console-like times: the formula, fast loading, the recording replay
// and the read-ahead drive, all counted in retraces of the replay clock (which moves
// only when a test asks for a retrace) unless a test says otherwise.
#include "pc_disc_timing.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pc_os_thread.h"
#include "pc_vi.h"
#include "pelorin/dvd.h"
#include "pelorin/os_interrupt.h"
#include "pelorin/os_thread.h"
#include "pelorin/vi.h"
#include "support/disc_image_fixture.h"
#include "support/scoped_env.h"

namespace disc_timing_test {
namespace {

using testing::HasSubstr;
using testing::Not;

u64 g_now = 0;
u64 fake_now() { return g_now; }
void fake_sleep(u64 ns) { g_now += ns; }

using vasktest::ScopedEnv;

const nodtest::Image& image() {
  static const nodtest::Image img = nodtest::build_image();
  return img;
}

const nodtest::Image::File& file(const std::string& path) {
  for (const auto& f : image().files) {
    if (f.path == path) return f;
  }
  throw std::runtime_error(path);
}

int g_fast_loading = 0;
int option(const char* id) { return std::string(id) == "fast_loading" ? g_fast_loading : 0; }

// Completions as the game thread sees them, with the retrace count at that moment.
struct Seen {
  DVDFileInfo* fi;
  s32 result;
  u32 retrace;
};
std::vector<Seen> g_seen;
void on_read(s32 result, DVDFileInfo* fi) { g_seen.push_back({fi, result, VIGetRetraceCount()}); }

class DiscTiming : public testing::Test {
 protected:
  void SetUp() override {
    OSGetCurrentThread();  // the first call makes this the game thread
    g_now = 1000000000;
    g_seen.clear();
    g_fast_loading = 0;
    pc_vi_set_host_clock(fake_now, fake_sleep);
    for (const char* name : {"VASK_DVD_TRACE", "VASK_DVD_TRACE_LOG", "VASK_DVD_DRIVE", "VASK_DVD_READ_FIX",
                             "VASK_DVD_FRAMES", "VASK_DVD_SHORT_MODEL", "VASK_DVD_UNRECORDED_MIN", "VASK_DVD_STACK"}) {
      env_.set(name, nullptr);
    }
    replay_clock();
  }
  void TearDown() override {
    for (DVDFileInfo* fi : opened_) DVDClose(fi);
    doredo_dvd_close();
    doredo_dvd_set_callback_dispatcher(nullptr);
    doredo_dvd_set_poll_hook(nullptr);
    doredo_dvd_set_status_hook(nullptr);
    pc_dvd_set_option_reader(nullptr);
    pc_dvd_reset();
    pc_vi_set_host_clock(nullptr, nullptr);
    env_.restore();
    pc_vi_reset();
    if (!disc_.empty()) remove(disc_.c_str());
    if (!trace_.empty()) remove(trace_.c_str());
  }
  void replay_clock() {
    env_.set("VASK_VIRTUAL_CLOCK", "1");
    env_.set("VASK_REPLAY_SPEED", "max");
    env_.set("VASK_VIRTUAL_EPOCH", "0x1000");
  }
  void real_clock() { env_.set("VASK_VIRTUAL_CLOCK", "0"); }
  // Everything read once is read now, from the environment the test has set.
  void start() {
    pc_vi_reset();
    pc_dvd_reset();
    pc_dvd_set_option_reader(option);
    pc_dvd_install();
    disc_ = nodtest::write_temp(image().flat(), ".iso");
    ASSERT_TRUE(doredo_dvd_open(disc_.c_str()));
  }
  DVDFileInfo* open(const char* path) {
    auto* fi = new DVDFileInfo{};
    files_.emplace_back(fi);
    EXPECT_TRUE(DVDOpen(path, fi)) << path;
    opened_.push_back(fi);
    return fi;
  }
  static void retrace() {
    if (pc_vi_virtual_clock()) pc_vi_request_retrace();
    OSRestoreInterrupts(OSDisableInterrupts());
  }
  // Retraces until `n` completions were seen (at most `limit`).
  static void run_until_seen(size_t n, int limit = 20) {
    for (int i = 0; i < limit && g_seen.size() < n; ++i) retrace();
  }
  void write_trace(const std::string& text) {
    trace_ = nodtest::write_temp(nodtest::Bytes(text.begin(), text.end()), ".csv");
    env_.set("VASK_DVD_TRACE", trace_.c_str());
  }

  ScopedEnv env_;
  std::string disc_;
  std::string trace_;
  std::vector<std::unique_ptr<DVDFileInfo>> files_;
  std::vector<DVDFileInfo*> opened_;
  u8 buffer_[2][83968] = {};
};

double formula(u32 seek, u32 length) { return 0.065 + 0.8 * log2(1 + seek / 1048576.0) + length / 83968.0; }

// Two reads issued in the same retrace: the second starts when the first ends, and a
// read of 82 KiB where the previous one ended takes 1.065 retraces.
TEST_F(DiscTiming, ReadsTakeTheFormulasTimeOneAfterAnother) {
  start();
  DVDFileInfo* fi = open("/big.bin");
  DVDFileInfo* second = open("/big.bin");
  const u32 at = file("big.bin").offset;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(DVDReadAsync(fi, buffer_[0], 83968, 0, on_read));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[dvd] console-like disc timing on (fast loading off)"));
  const double first_due = formula(at, 83968);
  EXPECT_DOUBLE_EQ(pc_dvd_drive_free(), first_due);
  ASSERT_TRUE(DVDReadAsync(second, buffer_[1], 83968, 83968, on_read));
  EXPECT_DOUBLE_EQ(pc_dvd_drive_free() - first_due, 1.065);
  EXPECT_EQ(pc_dvd_reads_started, 2u);
  EXPECT_EQ(pc_dvd_bytes_started, 2u * 83968u);

  // Finished on the disc or not, the first read looks busy until its retrace.
  const u32 D1 = static_cast<u32>(floor(first_due));
  const u32 D2 = static_cast<u32>(floor(first_due + 1.065));
  ASSERT_GT(D1, 0u);
  while (VIGetRetraceCount() + 1 < D1) retrace();
  while (DVDGetFileInfoStatus(fi) != DVD_STATE_END) std::this_thread::yield();
  EXPECT_EQ(DVDGetCommandBlockStatus(&fi->cb), DVD_STATE_BUSY);
  EXPECT_TRUE(g_seen.empty());
  run_until_seen(2);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].fi, fi);
  EXPECT_EQ(g_seen[0].retrace, D1);
  EXPECT_EQ(g_seen[0].result, 83968);
  EXPECT_EQ(g_seen[1].fi, second);
  EXPECT_EQ(g_seen[1].retrace, D2);
  EXPECT_EQ(DVDGetCommandBlockStatus(&fi->cb), DVD_STATE_END);
  const auto& f = file("big.bin");
  EXPECT_TRUE(std::equal(buffer_[1], buffer_[1] + 83968, f.data.begin() + 83968));
  EXPECT_EQ(pc_dvd_completions, 2u);
}

TEST_F(DiscTiming, ASynchronousReadWaitsForItsRetraceAndNeverForLessThanOne) {
  start();
  DVDFileInfo* fi = open("/opening.bnr");
  // A short read near the start of the disc: well under a retrace, still one.
  EXPECT_LT(formula(file("opening.bnr").offset, 32), 1.0);
  EXPECT_EQ(DVDRead(fi, buffer_[0], 32, 0), 32);
  EXPECT_EQ(VIGetRetraceCount(), 1u);
  DVDFileInfo* big = open("/big.bin");
  // Issued at retrace 1, after the drive was free.
  ASSERT_LT(pc_dvd_drive_free(), 1.0);
  const double due = 1.0 + formula(file("big.bin").offset - (file("opening.bnr").offset + 32), 83968);
  EXPECT_EQ(DVDRead(big, buffer_[0], 83968, 0), 83968);
  EXPECT_EQ(VIGetRetraceCount(), static_cast<u32>(floor(due)));
}

// With fast loading, completions reach the game thread as soon as the disc layer has
// the data, on the real clock, without a single retrace.
TEST_F(DiscTiming, FastLoadingCompletesAtOnce) {
  real_clock();
  g_fast_loading = 1;
  start();
  DVDFileInfo* fi = open("/data/a.bin");
  testing::internal::CaptureStderr();
  EXPECT_EQ(DVDRead(fi, buffer_[0], 0x1000, 0), 0x1000);
  ASSERT_TRUE(DVDReadAsync(fi, buffer_[1], 0x1000, 0x1000, on_read));
  for (int i = 0; i < 100 && g_seen.empty(); ++i) pc_os_wait_posted_interrupt(5000);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].result, 0x1000);
  EXPECT_EQ(g_seen[0].retrace, 0u);
  EXPECT_EQ(VIGetRetraceCount(), 0u);
  EXPECT_EQ(pc_dvd_console_timing(), 0);
  EXPECT_EQ(pc_dvd_drive_free(), 0.0);  // the time line never moved
  EXPECT_THAT(err, Not(HasSubstr("console-like")));  // starting off says nothing

  // Turning the option off and on again is told once each way.
  testing::internal::CaptureStderr();
  g_fast_loading = 0;
  EXPECT_EQ(pc_dvd_console_timing(), 1);
  g_fast_loading = 1;
  EXPECT_EQ(pc_dvd_console_timing(), 0);
  EXPECT_EQ(pc_dvd_console_timing(), 0);
  const std::string changes = testing::internal::GetCapturedStderr();
  EXPECT_THAT(changes, HasSubstr("[dvd] console-like disc timing on"));
  EXPECT_THAT(changes, HasSubstr("[dvd] fast loading on: disc reads finish at once (from the next read)\n"));
}

// A recorded read completes when it did on the recording (on the PC's clock); a read
// the recording does not hold falls back to the formula.
TEST_F(DiscTiming, ATraceGivesRecordedReadsTheirRecordedTimes) {
  const u32 at = file("big.bin").offset;
  char text[256];
  snprintf(text, sizeof text, "10,17,0,%x,4096\nnot a row\n40,41,0,%x,4096\n", at, at + 0x8000);
  write_trace(text);
  env_.set("VASK_DVD_TRACE_LOG", "1");
  g_fast_loading = 1;  // a recording times reads whatever the option says
  testing::internal::CaptureStderr();
  start();
  DVDFileInfo* fi = open("/big.bin");
  ASSERT_TRUE(DVDReadAsync(fi, buffer_[0], 4096, 0, on_read));
  EXPECT_EQ(pc_dvd_replaying(), 1);
  EXPECT_EQ(pc_dvd_console_timing(), 1);
  run_until_seen(1);
  // Not on the recording: modelled.
  DVDFileInfo* other = open("/data/a.bin");
  ASSERT_TRUE(DVDReadAsync(other, buffer_[1], 256, 0, on_read));
  run_until_seen(2);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(g_seen.size(), 2u);
  // Issued at retrace 0 where the recording issued it at 10: the PC runs 10 behind.
  EXPECT_EQ(g_seen[0].retrace, 7u);
  EXPECT_THAT(err, HasSubstr("[dvd] VASK_DVD_TRACE: 2 recorded reads from " + trace_));
  EXPECT_THAT(err, HasSubstr("[dvd] trace: first recorded read (entry 0, frame 10) at retrace 0: the PC's clock is "
                             "the recording's -10\n"));
  EXPECT_THAT(err, HasSubstr(": recorded\n"));
  EXPECT_THAT(err, HasSubstr(": not on the recording\n"));
  EXPECT_THAT(err, HasSubstr("[dvd] handed over: due 7+0.00"));
}

TEST_F(DiscTiming, AMissingTraceFileFallsBackToTheModel) {
  env_.set("VASK_DVD_TRACE", "/nonexistent/velmaris/trace.csv");
  testing::internal::CaptureStderr();
  start();
  EXPECT_EQ(pc_dvd_replaying(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[dvd] VASK_DVD_TRACE: cannot open '/nonexistent/velmaris/trace.csv': no recorded "
                             "timings, the model is used\n"));
  EXPECT_EQ(pc_dvd_console_timing(), 1);
}

TEST_F(DiscTiming, TheReadAheadDriveServesASequentialReadFasterThanASeek) {
  env_.set("VASK_DVD_DRIVE", "pelorin");
  start();
  DVDFileInfo* fi = open("/big.bin");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(DVDReadAsync(fi, buffer_[0], 0x8000, 0, on_read));
  const double first = pc_dvd_drive_free();
  ASSERT_TRUE(DVDReadAsync(open("/big.bin"), buffer_[1], 0x8000, 0x8000, on_read));
  const double second = pc_dvd_drive_free() - first;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("[dvd] VASK_DVD_DRIVE=pelorin: reads the recording didn't time follow the read-ahead "
                             "drive\n"));
  // The first read seeks from the inside of the disc (at least 35 ms, two retraces);
  // the next 32 KiB come straight off the head, far under one retrace.
  EXPECT_GT(first, 2.0);
  EXPECT_GT(second, 0.0);
  EXPECT_LT(second, 1.0);
  EXPECT_NE(second, formula(0, 0x8000));
  run_until_seen(2);
  EXPECT_EQ(g_seen.size(), 2u);
}

// The frame-time log shows the reads a game frame started (with their bytes) and the
// completions it saw, from this layer's counters.
TEST_F(DiscTiming, TheFrameTimeLogCountsEachFramesReads) {
  env_.set("VASK_FRAME_TIMES", "1-3");
  start();
  DVDFileInfo* fi = open("/data/a.bin");
  DVDFileInfo* second = open("/data/a.bin");  // a command block carries one read at a time
  testing::internal::CaptureStderr();
  VIWaitForRetrace();  // frame 1: where the counting starts
  ASSERT_TRUE(DVDReadAsync(fi, buffer_[0], 0x1000, 0, on_read));
  ASSERT_TRUE(DVDReadAsync(second, buffer_[1], 0x800, 0x1000, on_read));
  run_until_seen(2);
  ASSERT_EQ(g_seen.size(), 2u);
  VIWaitForRetrace();  // frame 2: both reads
  VIWaitForRetrace();  // frame 3: none
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, testing::ContainsRegex("\\[frametime\\] 2 work [0-9.]+ wait [0-9.]+ retraces [0-9]+ copies 0 "
                                          "disc 2 \\(6144 B\\) / 2\n"));
  EXPECT_THAT(err, testing::ContainsRegex("\\[frametime\\] 3 work [0-9.]+ wait [0-9.]+ retraces 1 copies 0 "
                                          "disc 0 \\(0 B\\) / 0\n"));
}

}  // namespace
}  // namespace disc_timing_test
