// Screenshots and frame dumps against a GPU of the test's own whose readback answers some
// frames late or never: the listed frames' files, screenshot names, a screenshot waiting for
// the capture slots, the drops after 120 frames, the pause capture and the copy's layout.
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/png.hpp"
#include "pc_frame_dump.h"
#include "pc_main.h"
#include "support/temp_folder.h"

namespace {

using pc_frame_dump::Dumper;

// The fake GPU: each capture's readback arrives `delay` frames later (never when negative),
// the one of frame `late` `late_delay` frames later, a copy whose every texel is `texel`.
struct FdCapture {
  uint64_t stream;
  uint64_t key;
  const void* address;
  uint32_t frame;
};
struct FdGpu {
  int delay = 2;
  uint32_t late = UINT32_MAX;
  int late_delay = 0;
  bool refuse = false;
  uint16_t texel = 0xF800;  // red
  uint32_t frame = 0;
  uint64_t streams = 0;
  std::vector<FdCapture> captures;
  std::vector<std::string> full;
};
FdGpu g_fd;

uint64_t fd_create_stream() { return ++g_fd.streams; }
bool fd_capture(uint64_t stream, const void* address, uint64_t key) {
  if (g_fd.refuse) return false;
  g_fd.captures.push_back({stream, key, address, g_fd.frame});
  return true;
}
bool fd_fetch(uint64_t stream, uint64_t key, void* dest, uint32_t size) {
  if (g_fd.delay < 0) return false;
  for (const FdCapture& c : g_fd.captures) {
    const int delay = c.frame == g_fd.late ? g_fd.late_delay : g_fd.delay;
    if (c.stream != stream || c.key != key || g_fd.frame < c.frame + static_cast<uint32_t>(delay)) continue;
    auto* out = static_cast<uint8_t*>(dest);
    for (uint32_t i = 0; i + 1 < size; i += 2) {
      out[i] = static_cast<uint8_t>(g_fd.texel >> 8);
      out[i + 1] = static_cast<uint8_t>(g_fd.texel);
    }
    return true;
  }
  return false;
}
void fd_full(const char* prefix) { g_fd.full.emplace_back(prefix); }
int64_t fd_now() { return 1700000000; }
std::string g_fd_shots;
bool fd_folder(std::string* out) {
  std::filesystem::create_directories(g_fd_shots);
  *out = g_fd_shots;
  return true;
}
const char* fd_stamp() { return "Velmaris 1.0 - 0123456789abcdef (test)"; }

pc_frame_dump::Host FdHost() {
  g_fd = FdGpu();
  pc_frame_dump::Host host;
  host.create_stream = fd_create_stream;
  host.capture = fd_capture;
  host.fetch = fd_fetch;
  host.request_full = fd_full;
  host.now = fd_now;
  host.screenshot_folder = fd_folder;
  host.build_stamp = fd_stamp;
  return host;
}

void FdRun(Dumper& dumper, uint32_t from, uint32_t to) {
  for (uint32_t f = from; f <= to; ++f) {
    g_fd.frame = f;
    dumper.end_of_frame(f);
  }
}

std::vector<std::string> FdFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FrameDump, ListedFramesAndRangesWriteSixDigitNames) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  dumper.set_lists("100-102,200", nullptr);
  g_fd.texel = 0x07E0;  // green
  FdRun(dumper, 1, 260);
  EXPECT_EQ(FdFiles(folder.path() + "/frames"),
            (std::vector<std::string>{"frame_000100.png", "frame_000101.png", "frame_000102.png", "frame_000200.png"}));
  doredo::png::Image image;
  std::string error;
  ASSERT_EQ(doredo::png::read_rgba(folder.path() + "/frames/frame_000101.png", image, error),
            doredo::png::DecodeStatus::Ok);
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  EXPECT_EQ(image.rgba[0], 0);
  EXPECT_EQ(image.rgba[1], 255);
  EXPECT_EQ(image.rgba[2], 0);
  EXPECT_EQ(image.rgba[3], 255);
  // Each slot reads back by its game frame; 100 went out while 101's slot was taken.
  ASSERT_EQ(g_fd.captures.size(), 4u);
  EXPECT_EQ(g_fd.captures[0].key, 100u);
  EXPECT_EQ(g_fd.captures[3].key, 200u);
  EXPECT_NE(g_fd.captures[0].address, g_fd.captures[1].address);
}

// A frame whose readback comes late holds back the frames after it, so the log names the
// frames in order and the last frame's line means all of them are written.
TEST(FrameDump, AFrameReadBackLateIsStillWrittenBeforeTheFramesAfterIt) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  dumper.set_lists("10-13", nullptr);
  g_fd.delay = 1;
  g_fd.late = 11;
  g_fd.late_delay = 4;
  testing::internal::CaptureStderr();
  FdRun(dumper, 1, 14);
  const std::string early = testing::internal::GetCapturedStderr();
  // 12's and 13's results are in, 11's is not yet: only 10 is written.
  EXPECT_EQ(early, "[frame_dump] -> " + folder.path() + "/frames/frame_000010.png\n");
  testing::internal::CaptureStderr();
  FdRun(dumper, 15, 20);
  const std::string log = testing::internal::GetCapturedStderr();
  std::string want;
  for (const char* frame : {"11", "12", "13"})
    want += "[frame_dump] -> " + folder.path() + "/frames/frame_0000" + frame + ".png\n";
  EXPECT_EQ(log, want);
  EXPECT_EQ(FdFiles(folder.path() + "/frames").size(), 4u);
}

TEST(FrameDump, ListsKeepWhatIsReadable) {
  struct Case {
    const char* text;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"100-102,200", {100, 101, 102, 200}},
      {"7,5-3,9", {7, 9}},  // a range that ends before it starts
      {"1,x,3", {1}},  // reading stops at the first item that is no number
      {" 4 , 2 ", {2, 4}},
      {"4294967296,1", {}},  // past 32 bits
      {"3-", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_frame_dump::parse_frame_list(c.text), c.want) << c.text;
  EXPECT_EQ(pc_frame_dump::parse_frame_list("0-4000000000").size(), pc_frame_dump::kFrameListMax);
  EXPECT_EQ(pc_frame_dump::parse_full_list("5,6,abc,9"), (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(pc_frame_dump::parse_full_list("1-3"), (std::vector<uint32_t>{}));
  std::string many;
  for (int i = 0; i < 70; ++i) many += std::to_string(i) + ",";
  EXPECT_EQ(pc_frame_dump::parse_full_list(many.c_str()).size(), pc_frame_dump::kFullListMax);
}

TEST(FrameDump, FullResolutionDumpsConsumeEveryFrameReached) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  dumper.set_lists(nullptr, "5,6,50,52");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/frames"));
  FdRun(dumper, 1, 6);
  g_fd.frame = 60;
  dumper.end_of_frame(60);  // 50 and 52 both passed: one dump
  FdRun(dumper, 61, 70);
  EXPECT_EQ(g_fd.full,
            (std::vector<std::string>{folder.path() + "/frames/full_000005", folder.path() + "/frames/full_000006",
                                      folder.path() + "/frames/full_000060"}));
}

TEST(FrameDump, BuildIdentityInNames) {
  struct Case {
    const char* stamp;
    const char* want;
  };
  const Case cases[] = {
      {"Velmaris 1.0 - 0123456789abcdef (test)", "0123456789ab"},
      {"Velmaris - 0a1b2c3 dirty", "0a1b2c3"},
      {"Velmaris 1.0 (0123abc)", "unknown"},
      {"Velmaris - ABC", "unknown"},
      {"Velmaris - ", "unknown"},
      {nullptr, "unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc_frame_dump::build_identity(c.stamp), c.want) << (c.stamp ? c.stamp : "null");
}

// The program's own stamp names its build in screenshots: the revision it was built from,
// not "unknown" (unless the build had no revision to give).
TEST(FrameDump, TheProgramsStampGivesScreenshotsItsRevision) {
  const std::string stamp = pc_build_stamp;
  const std::string id = pc_frame_dump::build_identity(pc_build_stamp);
  if (stamp.find(" - unknown,") != std::string::npos) GTEST_SKIP() << "built without a revision: " << stamp;
  EXPECT_NE(id, "unknown") << stamp;
  EXPECT_NE(stamp.find(" - " + id), std::string::npos) << stamp;
}

TEST(FrameDump, ScreenshotsInOneSecondTakeTheNextSuffix) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  g_fd_shots = folder.path() + "/shots";
  dumper.set_lists(nullptr, nullptr);
  dumper.request_screenshot(nullptr);
  EXPECT_TRUE(dumper.busy());
  FdRun(dumper, 1, 4);
  EXPECT_FALSE(dumper.busy());
  dumper.request_screenshot(nullptr);
  FdRun(dumper, 5, 8);
  const std::vector<std::string> names = FdFiles(g_fd_shots);
  ASSERT_EQ(names.size(), 2u);
  // The local time of the fixed clock, in the name's own shape.
  const time_t t = static_cast<time_t>(fd_now());
  struct tm local = {};
  localtime_r(&t, &local);
  char stem[64];
  snprintf(stem, sizeof stem, "Velmaris_0123456789ab_%04d%02d%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
           local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  EXPECT_EQ(names[0], std::string(stem) + ".png");
  EXPECT_EQ(names[1], std::string(stem) + "_2.png");
  // A path given by the caller is used as it stands.
  dumper.request_screenshot((folder.path() + "/report.png").c_str());
  FdRun(dumper, 9, 12);
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/report.png"));
  EXPECT_EQ(g_fd.captures.back().key, pc_frame_dump::kScreenshotKeyBase + 3);
}

TEST(FrameDump, ScreenshotWaitsUntilTheSlotsDrain) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  g_fd_shots = folder.path() + "/shots";
  g_fd.delay = 5;
  dumper.set_lists("10-11", nullptr);
  FdRun(dumper, 1, 10);
  dumper.request_screenshot(nullptr);
  FdRun(dumper, 11, 30);
  ASSERT_EQ(g_fd.captures.size(), 3u);
  EXPECT_EQ(g_fd.captures[1].key, 11u);
  // Frame 11's readback comes at 16, when its file is written and its slot freed.
  EXPECT_EQ(g_fd.captures[2].key, pc_frame_dump::kScreenshotKeyBase + 1);
  EXPECT_EQ(g_fd.captures[2].frame, 17u);
  EXPECT_EQ(FdFiles(g_fd_shots).size(), 1u);
  EXPECT_EQ(FdFiles(folder.path() + "/frames").size(), 2u);
}

TEST(FrameDump, MissingReadbackDropsAfter120FramesAndGoesOn) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  g_fd_shots = folder.path() + "/shots";
  g_fd.delay = -1;
  dumper.set_lists(nullptr, nullptr);
  dumper.request_screenshot(nullptr);
  testing::internal::CaptureStderr();
  FdRun(dumper, 1, 121);
  EXPECT_TRUE(dumper.busy());
  FdRun(dumper, 122, 200);
  EXPECT_FALSE(dumper.busy());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "[frame_dump] screenshot: no readback result\n");
  EXPECT_TRUE(FdFiles(g_fd_shots).empty());

  // Frame dumps: the nine listed frames find eight slots, and each slot gives up alone.
  Dumper dumps(FdHost(), folder.path());
  g_fd.delay = -1;
  dumps.set_lists("1-9", nullptr);
  testing::internal::CaptureStderr();
  FdRun(dumps, 1, 130);
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[frame_dump] frame 9: all 8 capture slots busy, skipped\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[frame_dump] frame 1: no readback result (readback unavailable?)\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("frame 9: no readback"), std::string::npos) << log;

  // A device without readback refuses at once.
  Dumper refused(FdHost(), folder.path());
  g_fd.refuse = true;
  refused.set_lists("3", nullptr);
  refused.request_screenshot(nullptr);
  testing::internal::CaptureStderr();
  FdRun(refused, 1, 4);
  log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(refused.busy());
  EXPECT_EQ(log,
            "[frame_dump] screenshot refused (readback unavailable on this GPU?)\n"
            "[frame_dump] frame 3: capture refused (readback unavailable on this GPU?)\n");
}

int g_fd_pause_calls = 0;
uint8_t g_fd_pause_pixel[4] = {};
void FdPause(const uint8_t* rgba, int width, int height) {
  ++g_fd_pause_calls;
  if (width == 640 && height == 480) memcpy(g_fd_pause_pixel, rgba + (479 * 640 + 639) * 4, 4);
}

TEST(FrameDump, PauseCaptureHandsPixelsAndWritesNothing) {
  vask_test::TempFolder folder("vask_frame_dump");
  Dumper dumper(FdHost(), folder.path());
  g_fd_shots = folder.path() + "/shots";
  g_fd.texel = 0x001F;  // blue
  dumper.set_lists(nullptr, nullptr);
  g_fd_pause_calls = 0;
  dumper.request_pause_capture(FdPause);
  FdRun(dumper, 1, 10);
  EXPECT_EQ(g_fd_pause_calls, 1);
  EXPECT_EQ(g_fd_pause_pixel[0], 0);
  EXPECT_EQ(g_fd_pause_pixel[2], 255);
  EXPECT_EQ(g_fd_pause_pixel[3], 255);
  EXPECT_FALSE(std::filesystem::exists(g_fd_shots));
}

// The files are 8-bit RGB: 480 rows of a filter byte and 640 x 3 bytes (922,080 bytes) in 15
// stored blocks under 78 01, so a dump and a screenshot each take 922,218 bytes.
TEST(FrameDump, PngFilesAreRgbRowsInStoredBlocks) {
  vask_test::TempFolder folder("vask_frame_dump");
  g_fd_shots = folder.path() + "/shots";
  Dumper dumper(FdHost(), folder.path());
  dumper.set_lists("5", nullptr);
  g_fd.texel = 0x001F;  // blue
  FdRun(dumper, 1, 10);
  dumper.request_screenshot(nullptr);
  FdRun(dumper, 11, 20);
  const std::vector<std::string> shots = FdFiles(g_fd_shots);
  ASSERT_EQ(shots.size(), 1u);
  for (const std::string& path : {folder.path() + "/frames/frame_000005.png", g_fd_shots + "/" + shots[0]}) {
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr) << path;
    std::vector<uint8_t> bytes(1 << 21);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    ASSERT_EQ(bytes.size(), 922218u) << path;
    EXPECT_EQ(memcmp(&bytes[12], "IHDR", 4), 0);
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type RGB";
    EXPECT_EQ(memcmp(&bytes[37], "IDAT", 4), 0);
    const uint32_t idat = uint32_t(bytes[33]) << 24 | uint32_t(bytes[34]) << 16 | uint32_t(bytes[35]) << 8 | bytes[36];
    EXPECT_EQ(idat, 2u + 922080u + 15u * 5u + 4u);
    EXPECT_EQ(bytes[41], 0x78);
    EXPECT_EQ(bytes[42], 0x01);
    const uint8_t first_block[5] = {0, 0xFF, 0xFF, 0x00, 0x00};
    EXPECT_EQ(memcmp(&bytes[43], first_block, 5), 0);
    // Row 0: its filter byte, then the first pixel.
    EXPECT_EQ(bytes[48], 0);
    EXPECT_EQ(bytes[49], 0);
    EXPECT_EQ(bytes[50], 0);
    EXPECT_EQ(bytes[51], 255);
    doredo::png::Image image;
    std::string error;
    ASSERT_EQ(doredo::png::read_rgba(path, image, error), doredo::png::DecodeStatus::Ok) << error;
    EXPECT_EQ(image.rgba[2], 255);
    EXPECT_EQ(image.rgba[3], 255);
  }
}

TEST(FrameDump, TiledCopyBecomesRowsWithWidenedChannels) {
  std::vector<uint8_t> tiled(pc_frame_dump::kCopyBytes, 0);
  struct Case {
    uint32_t x, y;
    uint16_t texel;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {0, 0, 0xFFFF, 255, 255, 255}, {5, 2, 0x0821, 8, 4, 8},  // 1 in each channel: 255 / 31 and 255 / 63, rounded down
      {639, 479, 0xF800, 255, 0, 0}, {3, 4, 0x07E0, 0, 255, 0}, {320, 241, 0x8410, 131, 129, 131},  // 16, 32, 16
  };
  for (const Case& c : cases) {
    const size_t at = ((c.y / 4) * 160 + c.x / 4) * 32 + ((c.y % 4) * 4 + c.x % 4) * 2;
    tiled[at] = static_cast<uint8_t>(c.texel >> 8);
    tiled[at + 1] = static_cast<uint8_t>(c.texel);
  }
  std::vector<uint8_t> rgba(pc_frame_dump::kRgbaBytes);
  pc_frame_dump::copy_to_rgba(tiled.data(), rgba.data());
  for (const Case& c : cases) {
    const uint8_t* p = &rgba[(size_t{c.y} * 640 + c.x) * 4];
    EXPECT_EQ(p[0], c.r) << c.x << "," << c.y;
    EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
    EXPECT_EQ(p[2], c.b) << c.x << "," << c.y;
    EXPECT_EQ(p[3], 255);
  }
  EXPECT_EQ(rgba[(1 * 640 + 1) * 4], 0);  // untouched texels stay black
}

}  // namespace
