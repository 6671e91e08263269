// A movie frame decoded by the player and drawn with its colour conversion through GX, the
// frame core and the device (the CPU Vulkan driver), read back and compared with the picture
// the movie was made from. Without a device the test is skipped. The link routes the disc
// calls to the movie file in memory (support/thp_disc_fake).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "doredo/gfx/frame.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "gx_gpu_support.hpp"
#include "thp/thp_player.h"
#include "pc_lowmem.h"
#include "pc_vi.h"
#include "pelorin/gx.h"
#include "support/thp_disc_fake.h"
#include "support/thp_writer.h"

namespace {

namespace gfx = doredo::gfx;

uint8_t clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0l, 255l)); }

// The picture's colours as full-range (JFIF) YCbCr gives them, chroma shared by 2 x 2 pixels.
std::vector<uint8_t> source_rgb(const vask::test::YuvPicture& p) {
  std::vector<uint8_t> rgb;
  for (uint32_t y = 0; y < p.height; ++y) {
    for (uint32_t x = 0; x < p.width; ++x) {
      const double Y = p.y[y * p.width + x];
      const double U = p.u[(y / 2) * p.chromaWidth() + x / 2] - 128.0;
      const double V = p.v[(y / 2) * p.chromaWidth() + x / 2] - 128.0;
      rgb.push_back(clamp8(Y + 1.402 * V));
      rgb.push_back(clamp8(Y - 0.344136 * U - 0.714136 * V));
      rgb.push_back(clamp8(Y + 1.772 * U));
    }
  }
  return rgb;
}

class ThpGpu : public gx_gpu::GpuTest {
 protected:
  void SetUp() override {
    gx_gpu::GpuTest::SetUp();
    if (IsSkipped()) return;
    gfx::initialize();
    turn_.emplace();
  }
  void TearDown() override {
    if (turn_) {
      turn_.reset();
      if (buffer_ != nullptr) pc_lowmem_free(buffer_);
      gfx::shutdown();
    }
    gx_gpu::GpuTest::TearDown();
  }
  std::optional<vask::test::MoviePlayerTurn> turn_;
  u8* buffer_ = nullptr;
};

TEST_F(ThpGpu, ADrawnMovieFrameShowsThePicture) {
  const uint32_t w = doredo::webgpu::frame_buffer().size.width;
  const uint32_t h = doredo::webgpu::frame_buffer().size.height;
  ASSERT_GE(w, 96u);
  ASSERT_GE(h, 64u);
  constexpr uint32_t kWidth = 96, kHeight = 64;
  const vask::test::YuvPicture picture = vask::test::yuv_gradient(kWidth, kHeight);
  vask::test::ThpMovieDesc desc;
  desc.width = kWidth;
  desc.height = kHeight;
  for (int f = 0; f < 2; ++f) {
    desc.pictures.push_back(vask::test::thp_unstuff(vask::test::jpeg_encode(picture, 90)));
  }
  ASSERT_TRUE(THPPlayerInit());
  buffer_ = vask::test::start_movie(vask::test::thp_write_movie(desc));
  ASSERT_NE(buffer_, nullptr);
  pc_vi_retrace_interrupt();  // the first retrace shows the first frame
  ASSERT_EQ(THPPlayerGetFrame(), 0);

  ASSERT_TRUE(gx_gpu::begin_gx_frame());
  GXRenderModeObj mode{};
  mode.fbWidth = static_cast<u16>(w);
  mode.efbHeight = static_cast<u16>(h);
  mode.xfbHeight = static_cast<u16>(h);
  gx_gpu::ErrorScope errors;
  EXPECT_EQ(THPPlayerDrawCurrentFrame(&mode, 0, 0, kWidth, kHeight), 0);
  gx_gpu::end_gx_frame();
  EXPECT_TRUE(errors.finish().empty());
  THPPlayerDrawDone();

  const gx_gpu::Picture px = gx_gpu::read_frame_buffer();
  ASSERT_EQ(px.rgba.size(), size_t{w} * h * 4);
  std::vector<uint8_t> drawn;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) drawn.insert(drawn.end(), px.at(x, y), px.at(x, y) + 3);
  }
  // The picture went through JPEG at quality 90 and the conversion's 8-bit constants.
  EXPECT_GE(vask::test::psnr(source_rgb(picture), drawn), 30.0);
  // Outside the quad: the clear colour.
  const uint8_t* outside = px.at(kWidth + 8, kHeight + 8);
  EXPECT_LE(outside[0], 1);
  EXPECT_LE(outside[1], 1);
  EXPECT_LE(outside[2], 1);
}

}  // namespace
