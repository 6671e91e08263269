// The resource watch's written and read totals come from what reached storage: the window
// system's socket moves gigabytes through write() while the studio sits idle, and counting
// those would warn of disk writes that never happened.
#include <gtest/gtest.h>

#include <string>

#include "services_sys.h"

namespace {

TEST(StudioIoCounters, OnlyWhatReachedStorageCounts) {
  const struct {
    const char* text;
    bool ok;
    double read_mb, written_mb;
  } cases[] = {
      // An idle studio under X: 3.5 GB through the socket, 2 MB written to the disc cache.
      {"rchar: 3858759680\nwchar: 3858759680\nsyscr: 1\nsyscw: 1\nread_bytes: 1048576\nwrite_bytes: 2097152\n"
       "cancelled_write_bytes: 0\n",
       true, 1, 2},
      // A truncated file's writes are taken back, never below nothing.
      {"rchar: 0\nwchar: 0\nread_bytes: 0\nwrite_bytes: 1048576\ncancelled_write_bytes: 4194304\n", true, 0, 0},
      {"rchar: 10\nwchar: 20\n", false, 0, 0},  // a kernel without the storage counters
  };
  for (const auto& c : cases) {
    double r = 0, w = 0;
    EXPECT_EQ(studio::sys::io_from_proc(c.text, r, w), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(r, c.read_mb) << c.text;
    EXPECT_DOUBLE_EQ(w, c.written_mb) << c.text;
  }
}

}  // namespace
