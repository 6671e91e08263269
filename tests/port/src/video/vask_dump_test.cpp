// Frame and smoothing dumps: PPM files and thumbnail records from read-back bytes, the
// request hand-over and the read-back buffer pool.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doredo/vask_dump.hpp"

namespace fs = std::filesystem;
namespace dump = doredo::dump;

namespace {

// Reads raw bytes through istreambuf_iterator, which does not skip whitespace as a formatted read
// would. A file that cannot be opened gives an empty vector, so the size checks in the tests also
// catch a file that was never written.
std::vector<uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A picture as the GPU hands it back: rows at the copy pitch, pixel (x, y) = (x, y, x ^ y, 255)
// in the byte order given.
struct Picture {
  uint32_t width, height, pitch;
  bool bgra;
  std::vector<uint8_t> bytes;
  Picture(uint32_t w, uint32_t h, bool bgra_order) : width(w), height(h), pitch(dump::row_pitch(w)), bgra(bgra_order) {
    bytes.assign(static_cast<size_t>(pitch) * h, 0xEE);  // padding that must not leak into files
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* p = &bytes[static_cast<size_t>(y) * pitch + x * 4];
        // Coordinates wrap at 256, so large pictures still have a known value at each pixel: x =
        // 300 is stored as 44. The expected values in the tests use the same casts.
        const uint8_t r = static_cast<uint8_t>(x), g = static_cast<uint8_t>(y), b = static_cast<uint8_t>(x ^ y);
        p[0] = bgra ? b : r;
        p[1] = g;
        p[2] = bgra ? r : b;
        p[3] = 255;
      }
    }
  }
  // Holds a pointer into bytes without a copy, so the Picture must outlive the Mapped made from
  // it.
  dump::Mapped mapped() const { return dump::Mapped{bytes.data(), width, height, pitch, bgra}; }
};

// Each test works in its own folder, named after the process and the test. It is removed before it
// is created, because write_mapped appends thumbnail records and a leftover file would shift their
// offsets. The dump requests are global, so TearDown cancels whatever a test left pending.
struct Dumps : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vask_dump_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    doredo_vask_request_frame_dump(nullptr);
    doredo_smooth_request_dump(nullptr);
    fs::remove_all(dir);
  }
};

TEST_F(Dumps, RowPitchFollowsTheCopyAlignment) {
  // A pixel takes 4 bytes and a row is rounded up to a multiple of 256. 640 pixels are 2560 bytes,
  // already a multiple; 100 pixels are 400 bytes and become 512; a single pixel still takes 256.
  EXPECT_EQ(dump::row_pitch(640), 2560u);
  EXPECT_EQ(dump::row_pitch(100), 512u);
  EXPECT_EQ(dump::row_pitch(64), 256u);
  EXPECT_EQ(dump::row_pitch(1), 256u);
}

TEST_F(Dumps, PpmFilesHoldThePictureWithoutPaddingInRgbOrder) {
  for (const bool bgra : {false, true}) {
    // The two widths cover both kinds of row: 640 pixels fill the pitch exactly, while 100 pixels
    // leave 112 bytes of 0xEE after each row.
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{640, 480}, {100, 3}}) {
      const Picture pic(w, h, bgra);
      const fs::path file = dir / ("p_" + std::to_string(w) + (bgra ? "_bgra" : "_rgba") + ".ppm");
      dump::write_mapped(file.string(), pic.mapped());
      const std::vector<uint8_t> bytes = slurp(file);
      const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
      // For 100 × 3 the mapped buffer has 1536 bytes but the file may hold just 900 after its
      // header, so padding written by mistake shows up here. It is an ASSERT because the reads
      // below would run past a shorter file.
      ASSERT_EQ(bytes.size(), header.size() + static_cast<size_t>(w) * h * 3) << file;
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
      const uint8_t* px = bytes.data() + header.size();
      const uint32_t x = w - 1, y = h - 1;  // the last pixel, next to the row padding
      const uint8_t* last = px + (static_cast<size_t>(y) * w + x) * 3;
      // For 100 × 3 the last pixel is (99, 2), stored as 99, 2, 97. For 640 × 480 it is (639,
      // 479), which wraps to 127, 223, 160. Red and blue differ in both, so a swapped byte order
      // cannot pass.
      EXPECT_EQ(last[0], static_cast<uint8_t>(x));
      EXPECT_EQ(last[1], static_cast<uint8_t>(y));
      EXPECT_EQ(last[2], static_cast<uint8_t>(x ^ y));
    }
  }
}

TEST_F(Dumps, AFileThatCannotBeWrittenWarnsAndLeavesNothing) {
  const Picture pic(4, 4, false);
  // Neither parent folder exists, so opening the file fails; write_mapped is expected to report
  // that and not to create the folders.
  const fs::path file = dir / "no" / "such" / "folder.ppm";
  testing::internal::CaptureStderr();
  dump::write_mapped(file.string(), pic.mapped());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("frame dump " + file.string() + ": cannot write"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Dumps, ThumbnailRecordsForStepAndInBetweenPictures) {
  const fs::path thumbs = dir / "smooth_thumbs.bin";
  const Picture pic(320, 240, true);
  // A name that starts with "thumb:" yields records in the file of the third argument instead of a
  // PPM. The three calls add to one file, so the order of the calls is the order of the records
  // checked below.
  dump::write_mapped("thumb:64_step.ppm", pic.mapped(), thumbs.c_str());  // grey, and colour at 64
  dump::write_mapped("thumb:64_ib2.ppm", pic.mapped(), thumbs.c_str());  // grey, kind 2
  dump::write_mapped("thumb:65_step.ppm", pic.mapped(), thumbs.c_str());  // grey only
  const std::vector<uint8_t> b = slurp(thumbs);
  // The 14 bytes before the pixels are the mark (4), frame (4), kind (1), width (2), height (2)
  // and channels (1). A grey record is thus 19,214 bytes, a colour one 230,414, and the whole file
  // 288,056.
  const size_t grey = 14 + 160 * 120, colour = 14 + 320 * 240 * 3;
  ASSERT_EQ(b.size(), 3 * grey + colour);
  // What each record's header must say, with its offset in the file. The colour record has kind
  // 128 and follows the grey one of the same step; the in-between picture has its own number, 2,
  // as its kind.
  struct Rec {
    size_t at;
    uint32_t frame;
    uint8_t kind;
    uint16_t w, h;
    uint8_t channels;
  } recs[] = {{0, 64, 0, 160, 120, 1},
              {grey, 64, 128, 320, 240, 3},
              {grey + colour, 64, 2, 160, 120, 1},
              {2 * grey + colour, 65, 0, 160, 120, 1}};
  for (const Rec& r : recs) {
    const uint8_t* p = b.data() + r.at;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4), "THB1");
    // The numbers are put together from single bytes, lowest first, so the check does not depend
    // on the byte order or alignment of the machine running it.
    EXPECT_EQ(p[4] | p[5] << 8 | p[6] << 16 | p[7] << 24, static_cast<int>(r.frame));
    EXPECT_EQ(p[8], r.kind);
    EXPECT_EQ(p[9] | p[10] << 8, r.w);
    EXPECT_EQ(p[11] | p[12] << 8, r.h);
    EXPECT_EQ(p[13], r.channels);
  }
  // The colour thumbnail of a 320 × 240 picture is the picture itself, in RGB order.
  const uint8_t* c = b.data() + grey + 14 + (static_cast<size_t>(7) * 320 + 300) * 3;
  // Pixel (300, 7) is stored as 44, 7, 43. The picture was made in BGRA order, so this also shows
  // that the thumbnail swaps red and blue.
  EXPECT_EQ(c[0], static_cast<uint8_t>(300));
  EXPECT_EQ(c[1], 7);
  EXPECT_EQ(c[2], static_cast<uint8_t>(300 ^ 7));
}

TEST_F(Dumps, ThumbnailCellsAverageAndStayZeroBeyondASmallPicture) {
  // 4 × 2 picture, left half white, right half (0, 0, 200): 2 × 1 cells of 2 × 2 pixels.
  std::vector<uint8_t> bytes(256 * 2, 0);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // Rows are 256 bytes apart although 4 pixels need 16, the same pitch given to Mapped below.
      uint8_t* p = &bytes[y * 256 + x * 4];
      if (x < 2) {
        p[0] = p[1] = p[2] = 255;
      } else {
        p[2] = 200;
      }
    }
  }
  const dump::Mapped m{bytes.data(), 4, 2, 256, false};
  EXPECT_EQ(dump::thumbnail(m, 2, 1, 1), (std::vector<uint8_t>{255, 22}));  // 200 × 114 ÷ 1000 truncates to 22
  EXPECT_EQ(dump::thumbnail(m, 2, 1, 3), (std::vector<uint8_t>{255, 255, 255, 0, 0, 200}));
  // Asked for more cells than pixels: one pixel a cell, the rest 0.
  const std::vector<uint8_t> big = dump::thumbnail(m, 8, 4, 3);
  ASSERT_EQ(big.size(), 8u * 4 * 3);
  // With one pixel a cell, cell 3 of the top row is the picture's last column and keeps its blue
  // of 200. Cell 5 lies beyond the width of 4 and row 3 beyond the height of 2, so both stay 0.
  EXPECT_EQ(big[(0 * 8 + 3) * 3 + 2], 200);
  EXPECT_EQ(big[(0 * 8 + 5) * 3 + 2], 0);
  EXPECT_EQ(big[(3 * 8 + 0) * 3 + 0], 0);
}

TEST_F(Dumps, TheLastRequestBeforeAFrameEndWins) {
  doredo_vask_request_frame_dump("frames/full_000001");
  doredo_vask_request_frame_dump("frames/full_000002");
  // Taking a request also clears it, so one request leads to one dump; an older request that was
  // not taken yet is overwritten, not queued.
  EXPECT_EQ(dump::take_frame_dump(), "frames/full_000002");
  EXPECT_EQ(dump::take_frame_dump(), "");  // taken
  doredo_vask_request_frame_dump("frames/full_000003");
  doredo_vask_request_frame_dump(nullptr);  // cancels
  EXPECT_EQ(dump::take_frame_dump(), "");
  doredo_smooth_request_dump("thumb:64");
  EXPECT_EQ(dump::take_frame_dump(), "");  // the two requests are separate
  EXPECT_EQ(dump::take_smooth_dump(), "thumb:64");
}

TEST_F(Dumps, FormatsAndTheirNames) {
  EXPECT_TRUE(dump::dumpable_format(WGPUTextureFormat_RGBA8Unorm));
  EXPECT_TRUE(dump::dumpable_format(WGPUTextureFormat_BGRA8UnormSrgb));
  EXPECT_FALSE(dump::dumpable_format(WGPUTextureFormat_RGBA16Float));
  // A name exists for this format even though it cannot be dumped, so having a name says nothing
  // about dumpable_format.
  EXPECT_STREQ(dump::format_name(WGPUTextureFormat_RGBA16Float), "RGBA16Float");
  EXPECT_STREQ(dump::format_name(WGPUTextureFormat_BGRA8Unorm), "BGRA8Unorm");
  EXPECT_STREQ(dump::format_name(static_cast<WGPUTextureFormat>(500)), "");
}

TEST_F(Dumps, PoolReusesBySizeAndDropsOldBuffersOfOtherSizes) {
  std::vector<WGPUBuffer> released;
  dump::BufferPool pool([&](WGPUBuffer b) { released.push_back(b); });
  // The handles are plain numbers made into pointers. That works because the pool merely stores
  // and compares them and leaves the release to the callback given to it.
  const auto buf = [](uintptr_t v) { return reinterpret_cast<WGPUBuffer>(v); };
  pool.give_back(buf(1), 1000, 0);
  pool.give_back(buf(2), 2000, 0);
  pool.give_back(buf(3), 1000, 500'000'000);
  // Times are in nanoseconds. At 0.9 s the oldest buffers have been back for 0.9 s, which is not
  // yet long enough to drop them.
  EXPECT_EQ(pool.take(3000, 900'000'000), nullptr);  // nothing fits; nothing old yet
  EXPECT_TRUE(released.empty());
  // 1.2 s later: the first 1000 is taken; the 2000 (returned 1.2 s ago) goes; the later
  // 1000 stays.
  EXPECT_EQ(pool.take(1000, 1'200'000'000), buf(1));
  // Buffer 3 came back at 0.5 s and is 0.7 s old now, so it survives. Buffer 1 is just as old as
  // buffer 2 but was handed out, and from then on it belongs to the taker; that is why clear()
  // below does not release it either.
  EXPECT_EQ(released, std::vector<WGPUBuffer>{buf(2)});
  EXPECT_EQ(pool.size(), 1u);
  pool.clear();
  EXPECT_EQ(released, (std::vector<WGPUBuffer>{buf(2), buf(3)}));
}

}  // namespace
