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

// The graphics memory comes from the DRM drivers' own figures in the descriptions of the
// process's open files: every region of a GPU client, each client once (a duplicated
// descriptor shows the same client), the older "memory" keys where no "total" ones stand.
TEST(StudioGpuMemory, TheDriversFiguresOfEachClientOnce) {
  const std::string amd =
      "pos:\t0\nflags:\t02100002\ndrm-driver:\tamdgpu\ndrm-client-id:\t7\ndrm-memory-vram:\t1024 KiB\n"
      "drm-memory-gtt:\t2048 KiB\n";
  const std::string intel =
      "drm-driver:\ti915\ndrm-client-id:\t12\ndrm-total-system0:\t3 MiB\ndrm-total-stolen-system0:\t0\n"
      "drm-resident-system0:\t1 MiB\n";
  const std::string file = "pos:\t0\nflags:\t0100000\nmnt_id:\t22\nino:\t5\n";
  const struct {
    std::vector<std::string> texts;
    bool ok;
    double mb;
  } cases[] = {
      {{}, false, 0},
      {{file, file}, false, 0},  // no GPU among the files
      {{"drm-driver:\tllvmpipe\n"}, false, 0},  // a driver without figures
      {{amd}, true, 3},  // its regions added up
      {{amd, amd, file}, true, 3},  // one client seen twice
      {{amd, intel}, true, 6},  // "total" keys: residency is no extra memory
      {{"drm-driver:\tx\ndrm-total-vram0:\t1073741824\n"}, true, 1024},  // bytes without a unit
  };
  for (const auto& c : cases) {
    double mb = -1;
    EXPECT_EQ(studio::sys::gpu_memory_from_fdinfo(c.texts, mb), c.ok) << c.texts.size();
    if (c.ok) EXPECT_DOUBLE_EQ(mb, c.mb) << c.texts.size();
  }
}

}  // namespace
