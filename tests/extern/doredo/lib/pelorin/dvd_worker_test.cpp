// The disc worker: one command at a time in arrival order, and what canceling,
// closing and stopping do to queued and running commands. A gated overlay file holds
// the worker inside a read for as long as a test needs it busy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "dvd_test_support.h"

namespace dvd_worker_test {
namespace {

using dvdtest::Bytes;
using dvdtest::Completions;
using dvdtest::DiscTest;
using dvdtest::OverlayData;

using doredo::dvd::impl::s_worker;

Completions* g_done = nullptr;
void record_file(s32 result, DVDFileInfo* fi) { g_done->add(result, fi); }
void record_block(s32 result, DVDCommandBlock* block) { g_done->add(result, block); }

class Worker : public DiscTest {
 protected:
  void SetUp() override {
    DiscTest::SetUp();
    g_done = &done_;
    slow_.bytes = std::string(0x100, 'S');
    slow_.gated = true;
    const DoredoOverlayFile files[] = {{"/slow.bin", &slow_, slow_.bytes.size()}};
    doredo_dvd_overlay_files(files, 1, nullptr);
    ASSERT_TRUE(DVDOpen("/slow.bin", &slow_file_));
  }
  void TearDown() override {
    dvdtest::gate().release();
    DVDClose(&slow_file_);
    DiscTest::TearDown();
    g_done = nullptr;
  }
  // Starts a read of the gated file and waits until the worker is inside it.
  void hold_worker() {
    ASSERT_TRUE(DVDReadAsyncPrio(&slow_file_, slow_buffer_, 0x100, 0, record_file, 0));
    dvdtest::gate().wait_entered();
  }
  void open(const char* path, DVDFileInfo* fi) { ASSERT_TRUE(DVDOpen(path, fi)) << path; }

  Completions done_;
  OverlayData slow_;
  DVDFileInfo slow_file_{};
  u8 slow_buffer_[0x100] = {};
};

TEST_F(Worker, CommandsCompleteInArrivalOrderWhateverTheirPriority) {
  hold_worker();
  DVDFileInfo files[4] = {};
  open("/data/a.bin", &files[0]);
  open("/big.bin", &files[1]);
  open("/opening.bnr", &files[2]);
  open("/data/sub/deep.txt", &files[3]);
  u8 buffers[4][64];
  const s32 priorities[4] = {3, 0, 2, 1};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(DVDReadAsyncPrio(&files[i], buffers[i], 64, 0, record_file, priorities[i]));
    EXPECT_EQ(DVDGetFileInfoStatus(&files[i]), DVD_STATE_WAITING);
  }
  EXPECT_EQ(DVDGetFileInfoStatus(&slow_file_), DVD_STATE_BUSY);
  dvdtest::gate().release();
  const auto got = done_.wait(5);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].block, &slow_file_);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got[i + 1].block, &files[i]) << i;
    EXPECT_EQ(got[i + 1].result, 64);
    EXPECT_NE(got[i + 1].thread, std::this_thread::get_id());
    DVDClose(&files[i]);
  }
}

TEST_F(Worker, CancelingAQueuedCommandDeliversItAtOnceAndDropsOnlyIt) {
  hold_worker();
  DVDFileInfo a{}, b{};
  open("/data/a.bin", &a);
  open("/big.bin", &b);
  u8 ba[16], bb[16];
  ASSERT_TRUE(DVDReadAsyncPrio(&a, ba, 16, 0, record_file, 0));
  ASSERT_TRUE(DVDReadAsyncPrio(&b, bb, 16, 0, record_file, 0));
  EXPECT_EQ(DVDCancel(&a.cb), 0);
  // Delivered on this thread before the cancel returned.
  ASSERT_EQ(done_.done.size(), 1u);
  EXPECT_EQ(done_.done[0].block, &a);
  EXPECT_EQ(done_.done[0].result, DVD_RESULT_CANCELED);
  EXPECT_EQ(done_.done[0].thread, std::this_thread::get_id());
  EXPECT_EQ(a.cb.state, DVD_STATE_CANCELED);
  EXPECT_EQ(a.cb.transferredSize, 0u);
  dvdtest::gate().release();
  const auto got = done_.wait(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].block, &slow_file_);
  EXPECT_EQ(got[1].result, 0x100);
  EXPECT_EQ(got[2].block, &b);
  EXPECT_EQ(got[2].result, 16);
  DVDClose(&a);
  DVDClose(&b);
}

TEST_F(Worker, CancelingTheRunningCommandWaitsAndReportsItCanceledEvenWhenItsReadSucceeded) {
  hold_worker();
  std::thread canceler([&] { DVDCancel(&slow_file_.cb); });
  while (!s_worker.cancel_marked(&slow_file_.cb)) std::this_thread::yield();
  dvdtest::gate().release();
  canceler.join();
  // The cancel returned only after the delivery.
  ASSERT_EQ(done_.done.size(), 1u);
  EXPECT_EQ(done_.done[0].result, DVD_RESULT_CANCELED);
  EXPECT_EQ(slow_file_.cb.state, DVD_STATE_CANCELED);
  EXPECT_EQ(slow_file_.cb.transferredSize, 0u);
}

TEST_F(Worker, CancelingOrClosingAFinishedCommand) {
  DVDFileInfo a{};
  open("/data/a.bin", &a);
  u8 buffer[16];
  ASSERT_EQ(DVDReadPrio(&a, buffer, 16, 0, 0), 16);
  // A cancel of a finished block marks it canceled without a callback.
  static int s_calls;
  s_calls = 0;
  a.callback = [](s32, DVDFileInfo*) { ++s_calls; };
  EXPECT_EQ(DVDCancel(&a.cb), 0);
  EXPECT_EQ(a.cb.state, DVD_STATE_CANCELED);
  EXPECT_EQ(s_calls, 0);
  // A close sets it back to idle.
  EXPECT_TRUE(DVDClose(&a));
  EXPECT_EQ(a.cb.state, DVD_STATE_END);
  EXPECT_EQ(a.doredoHandle, nullptr);
  EXPECT_FALSE(DVDClose(nullptr));
}

TEST_F(Worker, CancelAllTakesQueuedCommandsInOrderAndTheRunningOne) {
  hold_worker();
  DVDFileInfo a{}, b{};
  open("/data/a.bin", &a);
  open("/big.bin", &b);
  u8 ba[16], bb[16];
  ASSERT_TRUE(DVDReadAsyncPrio(&a, ba, 16, 0, record_file, 0));
  ASSERT_TRUE(DVDReadAsyncPrio(&b, bb, 16, 0, record_file, 0));
  std::thread canceler([&] { DVDCancelAllAsync(record_block); });
  // The canceling thread hands back the queued reads itself; only then is the running read
  // let go, so its delivery on the worker cannot overtake them.
  EXPECT_EQ(done_.wait(2).size(), 2u);
  EXPECT_TRUE(s_worker.cancel_marked(&slow_file_.cb));
  dvdtest::gate().release();
  canceler.join();
  const auto got = done_.wait(4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].block, &a);
  EXPECT_EQ(got[1].block, &b);
  EXPECT_EQ(got[2].block, &slow_file_);
  EXPECT_EQ(got[3].block, nullptr);  // the CancelAllAsync callback
  for (const auto& d : got) EXPECT_EQ(d.result, DVD_RESULT_CANCELED);
  DVDClose(&a);
  DVDClose(&b);
}

TEST_F(Worker, ClosingTheDiscCancelsEverythingQueuedAndRunning) {
  hold_worker();
  DVDFileInfo a{};
  open("/data/a.bin", &a);
  u8 buffer[16];
  ASSERT_TRUE(DVDReadAsyncPrio(&a, buffer, 16, 0, record_file, 0));
  std::thread closer([] { doredo_dvd_close(); });
  // The closing thread hands back the queued read itself, without the worker; only then is
  // the running read let go, so the two deliveries cannot cross.
  EXPECT_EQ(done_.wait(1).size(), 1u);
  EXPECT_TRUE(s_worker.cancel_marked(&slow_file_.cb));
  dvdtest::gate().release();
  closer.join();
  const auto got = done_.wait(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].block, &a);
  EXPECT_EQ(got[1].block, &slow_file_);
  EXPECT_EQ(got[0].result, DVD_RESULT_CANCELED);
  EXPECT_EQ(got[1].result, DVD_RESULT_CANCELED);
  EXPECT_FALSE(s_worker.running());
  DVDClose(&a);
}

// Without a worker (no disc open) a command runs on the caller's thread and is
// delivered before the hand-over returns; files opened before the close still read.
TEST_F(Worker, WithoutAWorkerCommandsRunAtOnceOnTheCallersThread) {
  DVDFileInfo a{};
  open("/data/a.bin", &a);
  doredo_dvd_close();
  u8 buffer[32];
  ASSERT_TRUE(DVDReadAsyncPrio(&a, buffer, 32, 0, record_file, 0));
  ASSERT_EQ(done_.done.size(), 1u);
  EXPECT_EQ(done_.done[0].result, 32);
  EXPECT_EQ(done_.done[0].thread, std::this_thread::get_id());
  const auto& f = dvdtest::file("data/a.bin");
  EXPECT_EQ(Bytes(buffer, buffer + 32), Bytes(f.data.begin(), f.data.begin() + 32));

  DVDCommandBlock block{};
  ASSERT_TRUE(DVDReadAbsAsyncPrio(&block, buffer, 32, 0, record_block, 0));
  ASSERT_EQ(done_.done.size(), 2u);
  EXPECT_EQ(done_.done[1].result, -1);  // no disc: nothing to read through
  EXPECT_EQ(block.state, DVD_STATE_FATAL_ERROR);
  DVDClose(&a);
}

// A synchronous read from a completion callback runs on the worker itself: the worker
// must not wait for its own queue.
TEST_F(Worker, ASynchronousReadFromACompletionCallbackDoesNotHang) {
  static DVDFileInfo s_other;
  static s32 s_inner;
  static u8 s_inner_buffer[16];
  s_other = DVDFileInfo{};
  s_inner = 0;
  open("/big.bin", &s_other);
  DVDFileInfo a{};
  open("/data/a.bin", &a);
  u8 buffer[16];
  ASSERT_TRUE(DVDReadAsyncPrio(
      &a, buffer, 16, 0,
      [](s32 result, DVDFileInfo* fi) {
        s_inner = DVDReadPrio(&s_other, s_inner_buffer, 16, 0, 0);
        g_done->add(result, fi);
      },
      0));
  done_.wait(1);
  EXPECT_EQ(s_inner, 16);
  const auto& f = dvdtest::file("big.bin");
  EXPECT_EQ(Bytes(s_inner_buffer, s_inner_buffer + 16), Bytes(f.data.begin(), f.data.begin() + 16));
  DVDClose(&a);
  DVDClose(&s_other);
}

// A callback that closes and reopens the disc: the old worker lets go of itself and
// the new one serves the following reads alone.
TEST_F(Worker, ACallbackMayCloseAndReopenTheDisc) {
  static bool s_reopened;
  s_reopened = false;
  DVDFileInfo a{};
  open("/data/a.bin", &a);
  u8 buffer[16];
  ASSERT_TRUE(DVDReadAsyncPrio(
      &a, buffer, 16, 0,
      [](s32 result, DVDFileInfo* fi) {
        doredo_dvd_close();
        s_reopened = doredo_dvd_open(dvdtest::plain_path().c_str());
        g_done->add(result, fi);
      },
      0));
  done_.wait(1);
  EXPECT_TRUE(s_reopened);
  EXPECT_TRUE(s_worker.running());
  DVDFileInfo b{};
  open("/big.bin", &b);
  EXPECT_EQ(DVDReadPrio(&b, buffer, 16, 0, 0), 16);
  DVDClose(&a);
  DVDClose(&b);
}

}  // namespace
}  // namespace dvd_worker_test
