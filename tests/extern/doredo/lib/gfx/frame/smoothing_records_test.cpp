// Frame smoothing's records of a frame, recorded into a packet without a device: camera and
// particle occurrences, which uniform blocks are kept, 2D chunks, and the draw log.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/recording.hpp"
#include "doredo/gfx/smoothing.hpp"
#include "doredo/gx/gx.hpp"
#include "doredo/smooth.hpp"

namespace {

namespace gfx = doredo::gfx;
using gfx::detail::FramePacket;

// The sink is a plain function pointer and cannot capture, so the lines are gathered in a global
// that SetUp() empties.
std::vector<std::string> g_drawLog;
void sink(const char* line) { g_drawLog.emplace_back(line); }

const float kView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

class SmoothingRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording functions read the global GX state and the tests write to it, so a copy is put
    // back in TearDown() to keep one test's projection out of the next.
    saved_ = std::make_unique<doredo::gx::GXState>(doredo::gx::g_gxState);
    g_drawLog.clear();
    gfx::detail::set_draw_log_sink(&sink);
    gfx::detail::set_draw_log_ranges({});
    begin(0);
  }
  void TearDown() override {
    // Recording is stopped while packet_ still exists, since begin_recording() was given that
    // object to record into.
    gfx::detail::shutdown_recording();
    gfx::detail::set_draw_log_sink(nullptr);
    gfx::detail::set_draw_log_ranges({});
    doredo::gx::g_gxState = *saved_;
  }
  void begin(uint32_t frameIndex) {
    // The recorder is stopped before its packet is replaced. GX state is not touched here, so a
    // projection set earlier carries over into the new frame.
    gfx::detail::shutdown_recording();
    packet_ = FramePacket{};
    packet_.frameIndex = frameIndex;
    gfx::detail::begin_recording(packet_, 0);
  }
  void perspective(bool on) { doredo::gx::g_gxState.projType = on ? GX_PERSPECTIVE : GX_ORTHOGRAPHIC; }
  // A uniform block of `length` bytes whose projection (at 0) is the GX state's.
  void uniform(size_t length = 128) {
    std::vector<uint8_t> block(length, 0);
    // The copy is capped by the block's length, so a block shorter than the 64-byte projection is
    // not written past its end.
    std::memcpy(block.data(), &doredo::gx::g_gxState.proj, std::min<size_t>(64, length));
    // The offset follows the number of blocks kept so far, giving kept blocks separate ranges of
    // 256 bytes; one that is turned away uses no range.
    gfx::vask_smooth_uniform({static_cast<uint32_t>(packet_.vaskBlocks.size() * 256), 256}, block.data(), length, 128,
                             0, 0, {});
  }

  FramePacket packet_;

 private:
  std::unique_ptr<doredo::gx::GXState> saved_;
};

TEST_F(SmoothingRecords, CamerasCountTheirOccurrencesAndOnlyQualifyingOnesBecomeCurrent) {
  perspective(true);
  gfx::vask_smooth_camera(7, 0, kView, nullptr);
  gfx::vask_smooth_camera(7, 0, kView, nullptr);
  ASSERT_EQ(packet_.vaskCameras.size(), 2u);
  EXPECT_EQ(packet_.vaskCameras[0].occurrence, 0u);
  EXPECT_EQ(packet_.vaskCameras[1].occurrence, 1u);
  // The current camera is an index into vaskCameras, not the camera's id: the second tag for id 7
  // sits at index 1.
  EXPECT_EQ(packet_.vaskCurrentCamera, 1);
  // An orthographic camera of the screen pass is not current, and a block without a 2D
  // piece is then not kept.
  perspective(false);
  gfx::vask_smooth_camera(8, 0, kView, nullptr);
  EXPECT_EQ(packet_.vaskCurrentCamera, -1);
  uniform();
  EXPECT_TRUE(packet_.vaskBlocks.empty());
  // The next frame counts again from 0.
  begin(1);
  // Needed again because the orthographic setting from above outlives the frame.
  perspective(true);
  gfx::vask_smooth_camera(7, 0, kView, nullptr);
  EXPECT_EQ(packet_.vaskCameras[0].occurrence, 0u);
}

TEST_F(SmoothingRecords, UniformBlocksAreKeptByTheirCameraLengthAndProjection) {
  struct Case {
    const char* name;
    bool perspective;
    int32_t pass;
    size_t length;
    bool changeProjection;
    bool kept;
    bool projIsCamera;
  };
  // A block is kept when a current camera exists and the block can hold a whole projection, so 63
  // bytes is one too few. An orthographic camera counts in a pass other than 0. A projection that
  // differs from the camera's is kept but noted as its own.
  const Case cases[] = {
      {"perspective screen camera", true, 0, 128, false, true, true},
      {"shorter than the projection", true, 0, 63, false, false, false},
      {"own projection", true, 0, 128, true, true, false},
      {"flat camera of another pass", false, 2, 128, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin(0);
    perspective(c.perspective);
    doredo::gx::g_gxState.proj = {};
    gfx::vask_smooth_camera(1, c.pass, kView, nullptr);
    // Changed after the camera was recorded, so the block's projection no longer equals the one
    // seen with the camera.
    if (c.changeProjection) {
      float m[16];
      std::memcpy(m, &doredo::gx::g_gxState.proj, sizeof m);
      m[5] = 0.5f;
      std::memcpy(&doredo::gx::g_gxState.proj, m, sizeof m);
    }
    uniform(c.length);
    ASSERT_EQ(packet_.vaskBlocks.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      EXPECT_EQ(packet_.vaskBlocks[0].projIsCamera, c.projIsCamera);
      EXPECT_EQ(packet_.vaskBlocks[0].camera, 0u);
      EXPECT_EQ(packet_.vaskBlocks[0].bytes, c.length);
    }
  }
}

TEST_F(SmoothingRecords, ParticlesAndTwoDPiecesAreClosedByTheirNextTag) {
  perspective(true);
  gfx::vask_smooth_camera(1, 0, kView, nullptr);
  // Writes floats with the high byte first, as GX vertex data is stored: 1.0 becomes 3F 80 00 00.
  auto vertices = [](std::vector<float> xyz) {
    std::vector<uint8_t> out;
    for (float v : xyz) {
      const uint32_t w = std::bit_cast<uint32_t>(v);
      for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(w >> s));
    }
    return out;
  };
  // A particle with finite vertices gets its mean; one with a NaN gets none.
  gfx::vask_smooth_particle(0x55, 1, 2);
  std::vector<uint8_t> good = vertices({1, 2, 3, 3, 4, 5});
  // Two vertices, 12 bytes apart, with big-endian data. The mean of (1, 2, 3) and (3, 4, 5) is (2,
  // 3, 4).
  gfx::vask_smooth_particle_vertices(good.data(), 2, 12, true);
  uniform();
  // This tag closes the particle before it, and the tag of zeros further down closes this one, so
  // the blocks are checked after both.
  gfx::vask_smooth_particle(0x66, 1, 2);
  std::vector<uint8_t> bad = vertices({1, 2, 3, std::numeric_limits<float>::quiet_NaN(), 0, 0});
  gfx::vask_smooth_particle_vertices(bad.data(), 2, 12, true);
  uniform();
  gfx::vask_smooth_particle(0, 0, 0);
  ASSERT_EQ(packet_.vaskBlocks.size(), 2u);
  EXPECT_TRUE(packet_.vaskBlocks[0].particleAtValid);
  EXPECT_EQ(packet_.vaskBlocks[0].particleAt, (std::array<float, 3>{2, 3, 4}));
  EXPECT_FALSE(packet_.vaskBlocks[1].particleAtValid);

  // Chunks: only vertex-mode kinds (top bit) record; two chunks get ordinals 0 and 1.
  const uint8_t bytes[8] = {};
  // The same kind without its top bit: the chunk that follows must leave no record.
  gfx::vask_smooth_2d(5, 0, 9, 1.0f);
  gfx::vask_smooth_2d_chunk(bytes, 0, 8, {});
  EXPECT_TRUE(packet_.vask2dChunks.empty());
  gfx::vask_smooth_2d(0x80000005u, 0, 9, 1.0f);
  gfx::vask_smooth_2d_chunk(bytes, 0, 8, {});
  gfx::vask_smooth_2d_chunk(bytes, 8, 8, {});
  ASSERT_EQ(packet_.vask2dChunks.size(), 2u);
  EXPECT_EQ(packet_.vask2dChunks[0].ordinal, 0u);
  EXPECT_EQ(packet_.vask2dChunks[1].ordinal, 1u);
  // The piece's smallest x reaches its blocks when it is closed.
  gfx::vask_smooth_2d_vertices(4.0f, 9.0f, true);
  uniform();
  // Arrives after the block was recorded and still counts for it, because the minimum is handed to
  // the blocks at the closing tag. Of 4 and -2 the result is -2.
  gfx::vask_smooth_2d_vertices(-2.0f, 1.0f, true);
  gfx::vask_smooth_2d(0, 0, 0, 0.0f);
  EXPECT_TRUE(packet_.vaskBlocks.back().piece2dXValid);
  EXPECT_EQ(packet_.vaskBlocks.back().piece2dMinX, -2.0f);
}

TEST_F(SmoothingRecords, TheDrawLogNamesItsRetracesAndStopsAt4000LinesAFrame) {
  struct Case {
    const char* text;
    std::vector<gfx::detail::RetraceRange> ranges;
  };
  // An entry needs both ends: a lone number yields no range, and a part that cannot be read does
  // not spoil the good one before it.
  const Case cases[] = {
      {"100-120,300-300", {{100, 120}, {300, 300}}},
      {"7", {}},
      {"", {}},
      {"5-6,x", {{5, 6}}},
  };
  for (const Case& c : cases) EXPECT_EQ(gfx::detail::parse_draw_log_ranges(c.text), c.ranges) << c.text;

  gfx::detail::set_draw_log_ranges(gfx::detail::parse_draw_log_ranges("100-120,300-300"));
  // Both ends of a range are included, so 100 and 120 log while 99 and 121 do not, and 300-300
  // picks a single retrace.
  for (const uint32_t retrace : {99u, 100u, 120u, 121u, 300u}) {
    gfx::vask_draw_log_stamp(retrace);
    EXPECT_EQ(gfx::vask_draw_log_on(), retrace != 99 && retrace != 121) << retrace;
  }
  gfx::vask_draw_log_stamp(110);
  // One call more than the limit, so the last line must be dropped.
  for (int i = 0; i < 4001; ++i) gfx::vask_draw_log("x");
  ASSERT_EQ(g_drawLog.size(), 4000u);
  EXPECT_EQ(g_drawLog.front(), "[drawlog] after 110 draw 1 pass 0 cam -1 2d 0/0 pobj 0 particle 0: x\n");
  // A new frame starts the line limit and the draw number over, while the stamped retrace, 110,
  // stays in force.
  begin(1);
  gfx::vask_draw_log("y");
  EXPECT_EQ(g_drawLog.back(), "[drawlog] after 110 draw 1 pass 0 cam -1 2d 0/0 pobj 0 particle 0: y\n");
  // The retrace is still within a range, so it is the missing recording that turns the log off.
  gfx::detail::shutdown_recording();
  EXPECT_FALSE(gfx::vask_draw_log_on()) << "no frame records";
}

// Each game step the smoothing is told of names the draw log's retrace, so that a range of
// the setting picks the frames it names and every line says which step it follows.
TEST_F(SmoothingRecords, EachSmoothingStepMovesTheDrawLogsRetrace) {
  doredo::present::register_smoothing_hooks();
  gfx::detail::set_draw_log_ranges(gfx::detail::parse_draw_log_ranges("5-6"));
  doredo_smooth_step(5, 0, 0);
  EXPECT_TRUE(gfx::vask_draw_log_on());
  gfx::vask_draw_log("a");
  doredo_smooth_step(9, 0, 0);
  EXPECT_FALSE(gfx::vask_draw_log_on());
  // A step flagged as a pause moves the retrace too, and the stamp holds across the start of the
  // next frame.
  doredo_smooth_step(6, DOREDO_SMOOTH_STEP_PAUSE, 0);
  begin(1);
  EXPECT_TRUE(gfx::vask_draw_log_on());
  gfx::vask_draw_log("b");
  ASSERT_EQ(g_drawLog.size(), 2u);
  // rfind() with position 0 can match at the start alone, which makes this a test of the prefix.
  EXPECT_EQ(g_drawLog[0].rfind("[drawlog] after 5 draw 1 ", 0), 0u) << g_drawLog[0];
  EXPECT_EQ(g_drawLog[1].rfind("[drawlog] after 6 draw 1 ", 0), 0u) << g_drawLog[1];
  // Takes the stamp left by the steps and clears the hooks, which are global and would otherwise
  // reach later tests.
  doredo::smooth::take_stamp();
  doredo::smooth::set_hooks({});
}

}  // namespace
