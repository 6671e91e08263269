// The video interface's overlay step on the headless device: an overlay frame that
// pc_vi_platform_begin_overlay_frame begins takes the panel's drawing of that frame, and
// the window picture shows it over the last game picture, which stays elsewhere.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "doredo/gfx/platform.hpp"
#include "doredo/gfx/render_worker.hpp"
#include "doredo/gfx/ui_hooks.hpp"
#include "doredo/imgui.hpp"
#include "doredo/rmlui/ui_target.hpp"
#include "doredo/webgpu/api.hpp"
#include "pc_vi.h"
#include "ui_gpu_support.hpp"

namespace {

namespace present = doredo::present;
using namespace doredo::webgpu;

// Adds the panel's context and ImGui to the base GPU fixture. installed_ is set last, so it tells
// TearDown whether there is anything to undo.
class OverlayFrameGpuTest : public ui_gpu::UiGpuTest {
 protected:
  void SetUp() override {
    ui_gpu::UiGpuTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked again
    // here.
    if (IsSkipped()) return;
    if (graphics_config().surfaceConfiguration.format == WGPUTextureFormat_Undefined || !present_source().texture) {
      GTEST_SKIP() << "no picture to present";
    }
    // The configuration is global to the program; its paths are kept here and put back in
    // TearDown.
    user_ = doredo::g_config.userPath, cache_ = doredo::g_config.cachePath;
    // The panel's files stay out of the tree: no folders, no files.
    doredo::g_config.userPath = nullptr;
    doredo::g_config.cachePath = nullptr;
    doredo::rmlui::install();
    // ImGui needs a current context, so the panel's is created before ImGui is initialized.
    present::ui_hooks().createPanelContext();
    doredo::imgui::initialize();
    installed_ = true;
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp. Without this check the saved paths, still null,
    // would overwrite the real ones.
    if (!installed_) return;
    doredo::imgui::shutdown();
    present::set_ui_hooks({});
    doredo::g_config.userPath = user_;
    doredo::g_config.cachePath = cache_;
  }

  const char* user_ = nullptr;
  const char* cache_ = nullptr;
  bool installed_ = false;
};

TEST_F(OverlayFrameGpuTest, BegunByTheVideoInterfaceItDrawsThePanelOverTheLastPicture) {
  const TextureWithSampler& source = present_source();
  const uint32_t w = source.size.width, h = source.size.height;
  // The last game picture: opaque blue.
  const bool bgra = source.format == WGPUTextureFormat_BGRA8Unorm || source.format == WGPUTextureFormat_BGRA8UnormSrgb;
  // The cast comes before the product, so that the size is not computed in 32 bits.
  std::vector<uint8_t> blue(size_t(w) * h * 4);
  // Blue is byte 0 in BGRA and byte 2 in RGBA; alpha is byte 3 in both.
  for (size_t i = 0; i < blue.size(); i += 4) blue[i + (bgra ? 0 : 2)] = 255, blue[i + 3] = 255;
  ui_gpu::fill(source, blue);

  pc_vi_platform_begin_overlay_frame();
  // A fresh ImGui context counts 0 frames until its first NewFrame, so a higher count proves that
  // a frame was begun.
  ASSERT_GT(ImGui::GetFrameCount(), 0) << "the overlay step began a panel frame";
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(8, 8), IM_COL32(0, 255, 0, 255));
  const present::PanelFrame panel = present::ui_hooks().freezePanel();
  ASSERT_TRUE(panel);

  TextureWithSampler target;
  WGPUTextureDescriptor desc{};
  // CopySrc is needed to read the pixels back after drawing.
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {w, h, 1};
  desc.format = graphics_config().surfaceConfiguration.format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  // Acquire takes over the reference that the C call returned, so the target releases the texture
  // itself.
  target.texture = wgpu::Texture::Acquire(api().wgpuDeviceCreateTexture(device().Get(), &desc));
  target.view = wgpu::TextureView::Acquire(api().wgpuTextureCreateView(target.texture.Get(), nullptr));
  target.size = desc.size;
  const Viewport whole{0, 0, float(w), float(h), 0, 1};
  // The work captures locals by reference and runs on the render worker. synchronize() must
  // therefore come before they go out of scope and before the pixels are read.
  doredo::gfx::render_worker::enqueue_work([&] {
    wgpu::CommandEncoder encoder =
        wgpu::CommandEncoder::Acquire(api().wgpuDeviceCreateCommandEncoder(device().Get(), nullptr));
    present::encode_window_layers(encoder, target.view, w, h, {whole, {}, panel, true});
    wgpu::CommandBuffer commands = wgpu::CommandBuffer::Acquire(api().wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    // A borrowed handle: commands still owns the buffer while it is submitted.
    WGPUCommandBuffer handle = commands.Get();
    api().wgpuQueueSubmit(queue().Get(), 1, &handle);
  });
  doredo::gfx::render_worker::synchronize();
  ui_gpu::Pixels px = ui_gpu::read(target);
  ASSERT_FALSE(px.rgba.empty());
  if (desc.format == WGPUTextureFormat_BGRA8Unorm || desc.format == WGPUTextureFormat_BGRA8UnormSrgb) {
    // Puts the bytes in RGBA order, so that below index 1 is green and index 2 is blue for either
    // format.
    for (size_t i = 0; i + 3 < px.rgba.size(); i += 4) std::swap(px.rgba[i], px.rgba[i + 2]);
  }
  // Pixel (4, 4) lies inside the green 8x8 square, and the centre of the picture lies outside it.
  EXPECT_EQ(px.at(4, 4)[1], 255);
  EXPECT_EQ(px.at(4, 4)[2], 0) << "the panel over the picture";
  EXPECT_EQ(px.at(w / 2, h / 2)[2], 255) << "the last picture elsewhere";
  EXPECT_EQ(px.at(w / 2, h / 2)[1], 0);
}

}  // namespace
