// The window's composition on the WebGPU device (Dawn on the machine's Vulkan driver, the
// software one here): the page cache, the 3D view's frame and the top layer, read back.
#include "studio/compose.h"

#include <jpeglib.h>
#include <png.h>
#include <stdio.h>
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "doredo/webgpu/api.hpp"
#include "doredo/webgpu/gpu.hpp"
#include "studio/diag.h"
#include "studio/draw.h"
#include "studio/linux/fonts.h"
#include "studio/linux/page_window.h"
#include "studio/log.h"
#include "studio/window.h"
#include "support/scoped_env.h"
#include "support/studio_sample_page.h"
#include "doredo/config.h"
#include "support/temp_folder.h"

using namespace studio;
using vask_test::sample_card;
using vask_test::sample_stage;

namespace {

using Pixel = std::array<int, 4>;

Pixel at(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

Pixel bytes(Colour c) {
  return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255)), 255};
}

// A texture of the device filled with a pattern, standing for the 3D view's frame.
struct FakeView {
  FakeView(int w, int h) : w(w), h(h) {
    WGPUTextureDescriptor d{};
    d.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst | WGPUTextureUsage_RenderAttachment;
    d.dimension = WGPUTextureDimension_2D;
    d.size = {uint32_t(w), uint32_t(h), 1};
    d.format = WGPUTextureFormat_BGRA8Unorm;
    d.mipLevelCount = 1;
    d.sampleCount = 1;
    const auto& a = doredo::webgpu::api();
    texture = wgpu::Texture::Acquire(a.wgpuDeviceCreateTexture(doredo::webgpu::device().Get(), &d));
    const uint32_t row = (uint32_t(w) * 4 + 255) & ~255u;
    std::vector<uint8_t> bgra(size_t(row) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &bgra[size_t(y) * row + size_t(x) * 4];
        p[0] = uint8_t(x * 3), p[1] = uint8_t(y * 5), p[2] = uint8_t(200 - (x + y) % 100), p[3] = 255;
      }
    WGPUTexelCopyTextureInfo dst{};
    dst.texture = texture.Get();
    dst.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{0, row, uint32_t(h)};
    const WGPUExtent3D size{uint32_t(w), uint32_t(h), 1};
    a.wgpuQueueWriteTexture(doredo::webgpu::queue().Get(), &dst, bgra.data(), bgra.size(), &layout, &size);
  }
  Pixel expected(int x, int y) const { return {uint8_t(200 - (x + y) % 100), uint8_t(y * 5), uint8_t(x * 3), 255}; }
  int w, h;
  wgpu::Texture texture;
};

class StudioCompose : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"))
      GTEST_SKIP() << "tools/deps.sh installs the fonts";
    std::filesystem::create_symlink("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf",
                                    fonts_dir_.file("Inter-Variable.ttf"));
    fonts_ = &Fonts::load(fonts_dir_.path(), fonts_dir_.path() + "/cache");
    log_open(logs_.path(), true);
    // Dawn's blob cache of this test, not the working folder's, which other tests share.
    doredo::g_config.cachePath = gpu_cache_.path().c_str();
    if (!gpu_open()) GTEST_SKIP() << "no WebGPU device on this machine";
  }
  void TearDown() override {
    gpu_drop();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Opens SDL's video; false when there is no display.
  bool video() {
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
    video_ = true;
    return true;
  }
  size_t log_count(const std::string& text) const {
    FILE* f = fopen(log_file_path().c_str(), "rb");
    std::string all;
    char buf[4096];
    for (size_t n; f && (n = fread(buf, 1, sizeof buf, f)) > 0;) all.append(buf, n);
    if (f) fclose(f);
    size_t count = 0;
    for (size_t p = all.find(text); p != std::string::npos; p = all.find(text, p + 1)) ++count;
    return count;
  }
  vask_test::TempFolder fonts_dir_{"studio_fonts"};
  vask_test::TempFolder logs_{"studio_logs"};
  vask_test::TempFolder gpu_cache_{"studio_gpu"};
  Fonts* fonts_ = nullptr;
  bool video_ = false;
};

}  // namespace

TEST_F(StudioCompose, CardsAndBackdropInBothPalettes) {
  for (const int theme : {1, 2}) {
    const Palette pal = make_palette(theme);
    PageWindow page(nullptr, *fonts_);
    std::vector<std::unique_ptr<Bitmap>> faces = vask_test::sample_faces(page.canvas());
    ASSERT_TRUE(
        page.full_paint(1360, 840, 1, [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); }, nullptr, {}));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(page.read_back(rgba));
    for (int i = 0; i < 6; ++i) {
      const Rect r = sample_card(i);
      EXPECT_EQ(at(rgba, 1360, int(r.x + r.w / 2), int(r.y + r.h / 2)), bytes(pal.card)) << theme << " card " << i;
    }
    const Rect s = sample_stage();
    const Pixel centre = at(rgba, 1360, int(s.x + s.w / 2), int(s.y + 0.7f * s.h));
    const Pixel hi = bytes(pal.stage_hi);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], hi[k], 1) << theme;
  }
}

// A 42-pixel face in an 84-DIP box is its exact 2x copy on screen at scale 1 and its 3x
// copy at scale 1.5.
TEST_F(StudioCompose, MugShotsReachTheScreenAsExactMultiples) {
  const std::vector<uint8_t> face = vask_test::sample_face(3);
  for (const int k : {2, 3}) {
    const float scale = k == 2 ? 1.0f : 1.5f;
    PageWindow page(nullptr, *fonts_);
    std::unique_ptr<Bitmap> b = page.canvas().make_bitmap(face.data(), 42, 42);
    ASSERT_TRUE(page.full_paint(300, 300, scale,
                                [&](Canvas& c) {
                                  c.fill(Rect{0, 0, 300, 300}, Colour{1, 1, 1, 1});
                                  draw_mug(c, b.get(), 10, 10, 84);
                                },
                                nullptr, {}));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(page.read_back(rgba));
    const int origin = int(10 * scale);
    for (int y = 9; y < 33; ++y)
      for (int x = 9; x < 33; ++x)
        for (int d = 0; d < k * k; ++d) {
          const uint8_t* f = &face[size_t(y * 42 + x) * 4];
          ASSERT_EQ(at(rgba, 300, origin + x * k + d % k, origin + y * k + d / k), (Pixel{f[0], f[1], f[2], 255}))
              << k << "x at " << x << "," << y;
        }
  }
}

// The 3D view's frame composes exactly at the stage's size; after a resize it is drawn
// stretched until a frame of the new size comes, and one Detail line says how long.
TEST_F(StudioCompose, TheViewsFrameComposesExactlyThenStretched) {
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, *fonts_);
  FakeView view(512, 256);
  const Rect stage{100, 50, 300, 200}, clip{0, 40, 380, 400};
  ViewFrame frame{view.texture.Get(), 300, 200, stage, clip};
  const auto base = [&](Canvas& c) { c.fill(Rect{0, 0, 500, 400}, pal.bg); };
  ASSERT_TRUE(page.full_paint(500, 400, 1, base, nullptr, frame));
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(page.read_back(rgba));
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {10, 20}, {279, 199}, {150, 100}})
    EXPECT_EQ(at(rgba, 500, 100 + x, 50 + y), view.expected(x, y)) << x << "," << y;
  EXPECT_EQ(at(rgba, 500, 390, 100), bytes(pal.bg)) << "clipped to the page";
  EXPECT_EQ(at(rgba, 500, 99, 100), bytes(pal.bg));

  // The window grew: the old frame fills the larger stage until the view catches up.
  // Each read-back is one paint, as the screen would show it.
  frame.stage = Rect{100, 50, 360, 240};
  ASSERT_TRUE(page.compose(nullptr, frame));
  ASSERT_TRUE(page.read_back(rgba));
  ASSERT_TRUE(page.read_back(rgba));
  EXPECT_EQ(log_count("after a resize:"), 0u);
  frame.frame_w = 360, frame.frame_h = 240;
  ASSERT_TRUE(page.compose(nullptr, frame));
  ASSERT_TRUE(page.read_back(rgba));
  EXPECT_EQ(log_count("[page view] after a resize: 2 paints showed the last frame stretched"), 1u);
  ASSERT_TRUE(page.read_back(rgba));
  EXPECT_EQ(log_count("after a resize:"), 1u) << "an exact frame after an exact one says nothing";
  EXPECT_EQ(at(rgba, 500, 100 + 200, 50 + 100), view.expected(200, 100));
}

TEST_F(StudioCompose, TheTopLayerLiesOverTheBaseWithinItsBounds) {
  const Palette pal = make_palette(2);
  PageWindow page(nullptr, *fonts_);
  std::vector<std::unique_ptr<Bitmap>> faces = vask_test::sample_faces(page.canvas());
  ASSERT_TRUE(page.full_paint(
      1360, 840, 1, [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); },
      [&](Canvas& c) { return vask_test::draw_sample_top(c, pal); }, {}));
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(page.read_back(rgba));
  EXPECT_EQ(at(rgba, 1360, 300 + 130, 400 + 100), bytes(pal.card2));
  ASSERT_TRUE(page.compose(nullptr, {}));
  ASSERT_TRUE(page.read_back(rgba));
  EXPECT_NE(at(rgba, 1360, 300 + 130, 400 + 100), bytes(pal.card2)) << "a composition without the card shows the base";
}

// A device the driver lost is told with its message and reason, and the next opening makes
// a new one, whose objects are made afresh.
TEST_F(StudioCompose, ALostDeviceIsToldAndMadeAnew) {
  const uint32_t generation = gpu_generation();
  gpu_device_lost("unknown", "the driver was reset");
  EXPECT_TRUE(gpu_lost());
  EXPECT_EQ(log_count("[draw] graphics device lost: the driver was reset, the device's reason unknown; recreating"),
            1u);
  ASSERT_TRUE(gpu_open());
  EXPECT_FALSE(gpu_lost());
  EXPECT_EQ(gpu_generation(), generation + 1);
  gpu_device_lost("", nullptr);
  EXPECT_EQ(log_count("[draw] graphics device lost: no message, the device's reason unknown; recreating"), 1u);
}

TEST_F(StudioCompose, CaptureWritesTheComposedFrame) {
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, *fonts_);
  std::vector<std::unique_ptr<Bitmap>> faces = vask_test::sample_faces(page.canvas());
  ASSERT_TRUE(
      page.full_paint(640, 360, 1, [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); }, nullptr, {}));
  std::vector<uint8_t> composed;
  ASSERT_TRUE(page.read_back(composed));
  const std::string path = logs_.file("shot.png");
  ASSERT_TRUE(page.capture(path));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 360u);
  EXPECT_EQ(decoded, composed);
  EXPECT_EQ(log_count("[shot] 640x360 -> written"), 1u);
}

// A picture of the model alone keeps the 3D view's rectangle inside the client; a view
// that reaches outside is cut to what the client shows, and the log says so.
TEST_F(StudioCompose, CaptureOfTheViewKeepsItsPartOfTheClient) {
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, *fonts_);
  std::vector<std::unique_ptr<Bitmap>> faces = vask_test::sample_faces(page.canvas());
  ASSERT_TRUE(
      page.full_paint(640, 360, 1, [&](Canvas& c) { vask_test::draw_sample_page(c, pal, faces); }, nullptr, {}));
  std::vector<uint8_t> composed;
  ASSERT_TRUE(page.read_back(composed));
  struct Case {
    PixelRect view;
    int x, y, w, h;
    bool cut;
  } cases[] = {
      {{100, 50, 300, 200}, 100, 50, 300, 200, false},
      {{500, -40, 300, 200}, 500, 0, 140, 160, true},  // scrolled partly out at the top right
      {{-10, 300, 100, 100}, 0, 300, 90, 60, true},
  };
  for (const Case& c : cases) {
    const std::string path = logs_.file("view.png");
    const size_t cut_before = log_count("[screenshot] the 3D view (");
    ASSERT_TRUE(page.capture(path, &c.view));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr));
    ASSERT_EQ(int(image.width), c.w) << c.view.x;
    ASSERT_EQ(int(image.height), c.h) << c.view.x;
    for (const auto& [px, py] : std::vector<std::pair<int, int>>{{0, 0}, {c.w - 1, c.h - 1}, {c.w / 2, c.h / 3}})
      EXPECT_EQ(at(decoded, c.w, px, py), at(composed, 640, c.x + px, c.y + py)) << c.view.x << ": " << px << "," << py;
    EXPECT_EQ(log_count("[screenshot] the 3D view ("), cut_before + (c.cut ? 1 : 0)) << c.view.x;
  }
  EXPECT_EQ(log_count("[screenshot] the 3D view (300 x 200 at 500, -40) is cut to 140 x 160 by the 640 x 360 client"),
            1u);
  EXPECT_EQ(log_count("[shot] 640x360 -> written"), 3u);  // the client's size, whatever part is kept
}

TEST(StudioShot, JpegCopiesAreAtMost1920PixelsLong) {
  for (const auto& [w, h, jw, jh] : std::vector<std::array<int, 4>>{{3840, 1080, 1920, 540}, {1280, 720, 1280, 720}}) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 128);
    const std::vector<uint8_t> jpeg = shrink_to_jpeg(rgba.data(), w, h);
    ASSERT_FALSE(jpeg.empty());
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(int(cinfo.image_width), jw);
    EXPECT_EQ(int(cinfo.image_height), jh);
    jpeg_destroy_decompress(&cinfo);
  }
  EXPECT_TRUE(shrink_to_jpeg(nullptr, 10, 10).empty());
}

// A real window under the display: its surface presents, and the display's scale is the
// canvas's (SDL_VIDEO_X11_SCALING_FACTOR stands for a 150 % desktop).
TEST_F(StudioCompose, AWindowPresentsAtItsDisplaysScale) {
  vasktest::ScopedEnv env;
  env.set("SDL_VIDEO_X11_SCALING_FACTOR", "1.5");
  if (!video()) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_Window* window = create_window("Velmaris Studio", 400, 300);
  ASSERT_NE(window, nullptr);
  SDL_ShowWindow(window);
  const float scale = window_scale(window);
  if (scale != 1.5f) {
    SDL_DestroyWindow(window);
    GTEST_SKIP() << "this video driver gives scale " << scale;
  }
  int w = 0, h = 0;
  window_pixels(window, w, h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 450);
  {
    PageWindow page(window, *fonts_);
    const std::vector<uint8_t> face = vask_test::sample_face(9);
    std::unique_ptr<Bitmap> b = page.canvas().make_bitmap(face.data(), 42, 42);
    EXPECT_TRUE(page.full_paint(w, h, scale,
                                [&](Canvas& c) {
                                  c.fill(Rect{0, 0, 400, 300}, Colour{1, 1, 1, 1});
                                  draw_mug(c, b.get(), 10, 10, 84);
                                },
                                nullptr, {}));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(page.read_back(rgba));
    const uint8_t* f = &face[size_t(20 * 42 + 20) * 4];
    EXPECT_EQ(at(rgba, w, 15 + 20 * 3 + 1, 15 + 20 * 3 + 2), (Pixel{f[0], f[1], f[2], 255}));
  }
  SDL_DestroyWindow(window);
}

// After the device goes (a loss lets it go the same way) the next paint opens a new one and
// the window's objects are made anew on it.
TEST_F(StudioCompose, ANewDeviceAfterTheOldOneWent) {
  const Palette pal = make_palette(1);
  PageWindow page(nullptr, *fonts_);
  const auto base = [&](Canvas& c) { c.fill(Rect{0, 0, 64, 64}, pal.accent); };
  ASSERT_TRUE(page.full_paint(64, 64, 1, base, nullptr, {}));
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(page.read_back(rgba));
  const uint32_t first = gpu_generation();
  gpu_drop();
  EXPECT_FALSE(gpu_lost());
  ASSERT_TRUE(page.full_paint(64, 64, 1, base, nullptr, {}));
  ASSERT_TRUE(page.read_back(rgba));
  EXPECT_EQ(gpu_generation(), first + 1);
  EXPECT_EQ(at(rgba, 64, 32, 32), bytes(pal.accent));
}

// The device opens on a named back end, as the game's start opens it. Left open to every
// back end, the GPU library also tries OpenGL ES through Mesa's EGL driver and unloads that
// driver after each adapter request, while threads the driver has just started may not have
// run yet: under load one of them starts in unmapped code and the program dies.
TEST_F(StudioCompose, TheDeviceIsAskedOfTheVulkanBackEndOnly) {
  gpu_drop();
  static std::mutex mutex;
  static std::vector<std::string> requests;
  requests.clear();
  doredo::g_config.logCallback = [](DoredoLogLevel, const char*, const char* message, uint32_t length) {
    const std::string text(message, length);
    const std::lock_guard<std::mutex> hold(mutex);
    if (text.find("Requesting adapter") != std::string::npos) requests.push_back(text);
  };
  const bool opened = gpu_open();
  doredo::g_config.logCallback = nullptr;
  ASSERT_TRUE(opened);
  const std::lock_guard<std::mutex> hold(mutex);
  ASSERT_FALSE(requests.empty());
  for (const std::string& request : requests) EXPECT_NE(request.find("Backend: Vulkan"), std::string::npos) << request;
  EXPECT_EQ(doredo::webgpu::backend_type(), WGPUBackendType_Vulkan);
}

TEST_F(StudioCompose, TheSystemFactsNameTheDevicesAdapter) {
  register_diag_sources();
  char buf[4096];
  const std::string facts(buf, diag_sysinfo(buf, sizeof buf));
  const size_t at = facts.find("gpu 1: ");
  ASSERT_NE(at, std::string::npos) << facts;
  const std::string line = facts.substr(at, facts.find('\n', at) - at);
  EXPECT_NE(line.find(" MB own memory, driver "), std::string::npos) << line;
  if (doredo::webgpu::adapter_info().adapterType == WGPUAdapterType_CPU)
    EXPECT_EQ(line.substr(line.size() - 11), " (software)") << line;
  diag_set_sources(nullptr, nullptr);
}
